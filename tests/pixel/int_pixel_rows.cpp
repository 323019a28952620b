// The row routines of pixel rectangles against the general conversion:
// for a table of formats, types, pixel-store and transfer states, each of
// glReadPixels, glDrawPixels and glCopyPixels gives the same bytes with the
// routines picked per call as with every pixel sent through the general
// path (the rasterizer's test switch).
#include "gl_fixture.h"
#include "../../raster/rpriv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int W = 40, H = 28;
// A rectangle partly outside the window, large enough for the tables.
constexpr int RX = -3, RY = 2, RW = 37, RH = 23;

// Viewport and matrices are set in the constructor, so an integer raster position names a pixel of
// the 40 by 28 window in each test that follows.
struct Surface : glfix::GLContext {
    explicit Surface(unsigned mode) : GLContext(mode, W, H)
    {
        glViewport(0, 0, W, H);
        glfix::pixelSpace(W, H);
    }
};

// Scoped setting of the switch. The destructor clears it instead of restoring the earlier value,
// so guards do not nest: once snapshot() returns inside an operation, the switch is off even in a
// general run. An operation must therefore do its own drawing before it calls snapshot().
struct General {
    explicit General(bool on) { ras::gPixelRowsGeneral = on; }
    ~General() { ras::gPixelRowsGeneral = false; }
};

// A linear congruential step that wraps modulo 2^32. The low byte of the state is dropped because
// the low bits of such a generator repeat quickly. The caller owns the state, so a fixed seed
// gives both runs the same sequence.
uint32_t hashStep(uint32_t &s)
{
    s = s * 1664525u + 1013904223u;
    return s >> 8;
}

// Every buffer of the surface filled with varied values, the same each time.
void fillBuffers(bool rgba, bool stencil)
{
    // The starting contents go through the general path in both runs, so a fault in a row routine
    // cannot alter the picture the comparison starts from.
    General g(true);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    std::vector<GLubyte> img(W * H * 4);
    uint32_t s = 5;
    for (GLubyte &b : img)
        b = (GLubyte)hashStep(s);
    // Corners of the byte range, where rounding and clamps show.
    const GLubyte edge[] = {0, 1, 127, 128, 254, 255};
    for (size_t i = 0; i < std::size(edge); i++)
        img[i] = edge[i];
    glRasterPos2i(0, 0);
    if (rgba) {
        // Depth pixels write the raster colour too, and the depth only where
        // the depth test lets them: the colours come after.
        std::vector<GLfloat> depth(W * H);
        // Values run from -0.1 (remainder 0) to 1.099 (remainder 1199), so some depths fall
        // outside 0..1 on either side and have to be clamped.
        for (GLfloat &d : depth)
            d = (float)(hashStep(s) % 1200) / 1000.0f - 0.1f;
        depth[0] = -0.0f;
        // Depth is written only while the depth test is enabled, and GL_ALWAYS lets each value
        // through. Both settings go back to their GL defaults afterwards, so the table's states
        // start from a known point.
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_ALWAYS);
        glDrawPixels(W, H, GL_DEPTH_COMPONENT, GL_FLOAT, depth.data());
        glDisable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        if (stencil)
            glDrawPixels(W, H, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, img.data() + 7);
    }
    glDrawPixels(W, H, rgba ? GL_RGBA : GL_COLOR_INDEX, GL_UNSIGNED_BYTE, img.data());
}

// Everything the buffers hold, read through the general path.
std::vector<unsigned char> snapshot(bool rgba, bool stencil)
{
    // Transfer and store state is neutralised before reading: a scale or clamp left on could map
    // two different stored values to the same byte and hide a difference.
    General g(true);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    // This bit saves the transfer scales, biases and map switches but not the map tables; with
    // mapping off, the tables do not affect the reads below.
    glPushAttrib(GL_PIXEL_MODE_BIT);
    glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
    glPixelTransferi(GL_MAP_STENCIL, GL_FALSE);
    glPixelTransferi(GL_INDEX_SHIFT, 0);
    glPixelTransferi(GL_INDEX_OFFSET, 0);
    for (GLenum p : {GL_RED_SCALE, GL_GREEN_SCALE, GL_BLUE_SCALE, GL_ALPHA_SCALE, GL_DEPTH_SCALE})
        glPixelTransferf(p, 1.0f);
    for (GLenum p : {GL_RED_BIAS, GL_GREEN_BIAS, GL_BLUE_BIAS, GL_ALPHA_BIAS, GL_DEPTH_BIAS})
        glPixelTransferf(p, 0.0f);
    // Nine bytes a pixel: four of colour, four of float depth, one of stencil. With 1120 pixels,
    // depth starts at byte 4480 and stencil at 8960. Parts that a visual lacks stay zero in both
    // runs and compare equal.
    std::vector<unsigned char> out(W * H * 9);
    if (rgba) {
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        glReadPixels(0, 0, W, H, GL_DEPTH_COMPONENT, GL_FLOAT, out.data() + W * H * 4);
        if (stencil)
            glReadPixels(0, 0, W, H, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, out.data() + W * H * 8);
    } else {
        glReadPixels(0, 0, W, H, GL_COLOR_INDEX, GL_UNSIGNED_INT, out.data());
    }
    glPopAttrib();
    glPopClientAttrib();
    return out;
}

// The transfer and store states of the table; each is set on a fresh
// context, so none needs undoing.
struct State {
    const char *name;
    std::function<void()> set;
};

const GLfloat kRamp[4] = {0.9f, 0.1f, 0.6f, 0.3f};

const State kStates[] = {
    {"default", [] {}},
    {"scale and bias",
     [] {
         glPixelTransferf(GL_RED_SCALE, 0.5f);
         glPixelTransferf(GL_GREEN_BIAS, 0.25f);
         // Scale -1 with bias 1 inverts blue: 0.25 becomes 0.75. Alpha times 3 saturates for
         // anything above a third.
         glPixelTransferf(GL_BLUE_SCALE, -1.0f);
         glPixelTransferf(GL_BLUE_BIAS, 1.0f);
         glPixelTransferf(GL_ALPHA_SCALE, 3.0f);
         glPixelTransferf(GL_DEPTH_SCALE, 0.5f);
         glPixelTransferf(GL_DEPTH_BIAS, 0.3f);
     }},
    {"maps, shift and offset",
     [] {
         // The component maps may have any size, hence the 3 entries for alpha; the maps indexed
         // by colour index or stencil must have a power of two.
         glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 4, kRamp);
         glPixelMapfv(GL_PIXEL_MAP_A_TO_A, 3, kRamp);
         glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 4, kRamp);
         glPixelMapfv(GL_PIXEL_MAP_I_TO_G, 2, kRamp);
         glPixelMapfv(GL_PIXEL_MAP_I_TO_A, 4, kRamp + 0);
         const GLuint ii[4] = {3, 200, 7, 0xFFFFFFFFu};
         glPixelMapuiv(GL_PIXEL_MAP_I_TO_I, 4, ii);
         glPixelMapuiv(GL_PIXEL_MAP_S_TO_S, 4, ii);
         glPixelTransferi(GL_MAP_COLOR, GL_TRUE);
         glPixelTransferi(GL_MAP_STENCIL, GL_TRUE);
         glPixelTransferi(GL_INDEX_SHIFT, 3);
         // After the shift, the offset takes index 0 to -5, so negative indices reach the map
         // lookup as well.
         glPixelTransferi(GL_INDEX_OFFSET, -5);
     }},
    {"pack and unpack layout",
     [] {
         for (GLenum a : {GL_PACK_ALIGNMENT, GL_UNPACK_ALIGNMENT})
             glPixelStorei(a, 8);
         for (GLenum a : {GL_PACK_SWAP_BYTES, GL_UNPACK_SWAP_BYTES, GL_PACK_LSB_FIRST, GL_UNPACK_LSB_FIRST})
             glPixelStorei(a, GL_TRUE);
         glPixelStorei(GL_PACK_ROW_LENGTH, RW + 3);
         // Row length 42 with alignment 8 forces padding: a row of RGB bytes takes 126 bytes and
         // is stepped by 128.
         glPixelStorei(GL_UNPACK_ROW_LENGTH, RW + 5);
         glPixelStorei(GL_PACK_SKIP_PIXELS, 2);
         glPixelStorei(GL_UNPACK_SKIP_PIXELS, 1);
         glPixelStorei(GL_PACK_SKIP_ROWS, 1);
         glPixelStorei(GL_UNPACK_SKIP_ROWS, 2);
     }},
    {"fog, zoom and scissor",
     [] {
         glEnable(GL_FOG);
         const GLfloat fc[4] = {0.2f, 0.7f, 0.4f, 0.9f};
         glFogfv(GL_FOG_COLOR, fc);
         glFogf(GL_FOG_INDEX, 9.0f);
         glFogi(GL_FOG_MODE, GL_LINEAR);
         glFogf(GL_FOG_START, 0.0f);
         glFogf(GL_FOG_END, 2.0f);
         // Draws and copies run leftwards from raster column 20 and, at 37 * 1.5 = 55.5 columns,
         // pass the left edge; 23 rows shrink to 17.25, so some source rows give no pixels. Reads
         // ignore the zoom.
         glPixelZoom(-1.5f, 0.75f);
         glEnable(GL_SCISSOR_TEST);
         glScissor(2, 1, W - 5, H - 3);
     }},
    {"masks and fragment operations",
     [] {
         glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_TRUE);
         glIndexMask(0x5A);
         // Blending and XOR combine with what is already stored, so the result also depends on the
         // contents fillBuffers() left.
         glEnable(GL_BLEND);
         glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
         glEnable(GL_DEPTH_TEST);
         glDepthFunc(GL_LEQUAL);
         glEnable(GL_LOGIC_OP);
         glLogicOp(GL_XOR);
         glStencilMask(0x3C);
     }},
};

struct Visual {
    unsigned mode;
    bool rgba;
    std::vector<GLenum> formats;
};

// The formats serve reads and draws alike, and each test skips the pairs GL rejects. The index
// visual lists colour formats because its indices can be read as colours through the
// index-to-component maps.
const Visual kVisuals[] = {
    {OGL_RGBA | OGL_ALPHA | OGL_DEPTH | OGL_STENCIL, true,
     {GL_RGBA, GL_RGB, GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA, GL_ABGR_EXT,
      GL_COLOR_INDEX, GL_DEPTH_COMPONENT, GL_STENCIL_INDEX}},
    {OGL_RGBA | OGL_DEPTH, true, {GL_RGBA, GL_RGB, GL_LUMINANCE_ALPHA, GL_ABGR_EXT}},
    {OGL_INDEX, false, {GL_COLOR_INDEX, GL_RGBA, GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_GREEN}},
};

const GLenum kTypes[] = {GL_UNSIGNED_BYTE, GL_BYTE,  GL_UNSIGNED_SHORT, GL_SHORT,
                         GL_UNSIGNED_INT,  GL_INT,   GL_FLOAT,          GL_BITMAP};

// Filters out pairs for which glDrawPixels raises an error, since runOnce() expects none: bitmaps
// of anything but indices, and non-index formats on an index surface.
bool drawable(bool rgba, GLenum format, GLenum type)
{
    if (type == GL_BITMAP && format != GL_COLOR_INDEX && format != GL_STENCIL_INDEX)
        return false;
    return rgba || format == GL_COLOR_INDEX;
}

// What one operation leaves behind: the client's bytes or the buffers.
using Run = std::function<std::vector<unsigned char>()>;

// A fresh context per run, so that both paths start from the same state.
std::vector<unsigned char> runOnce(const Visual &v, const State &st, bool general, const Run &op)
{
    Surface s(v.mode);
    EXPECT_NE(s.gc, nullptr);
    fillBuffers(v.rgba, v.mode & OGL_STENCIL);
    glRasterPos2i(W / 2, 1);
    // The state must come after fillBuffers(), whose own glDrawPixels calls would otherwise be
    // scaled, mapped or masked by it.
    st.set();
    General g(general);
    std::vector<unsigned char> out = op();
    // A call rejected in both runs would leave equal bytes and pass the comparison, so errors are
    // checked separately.
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << st.name << " visual " << std::hex << v.mode;
    return out;
}

void expectSame(const Visual &v, const State &st, const char *what, GLenum format, GLenum type, const Run &op)
{
    const std::vector<unsigned char> a = runOnce(v, st, true, op), b = runOnce(v, st, false, op);
    // The scan below indexes both vectors by the length of the first, so a size mismatch has to
    // stop here.
    ASSERT_EQ(a.size(), b.size());
    size_t first = 0;
    while (first < a.size() && a[first] == b[first])
        first++;
    // For draws and copies on an RGBA visual the offset can be decoded from snapshot()'s layout:
    // byte 1000 is pixel 250, that is x 10, y 6, in the colour part.
    EXPECT_EQ(first, a.size()) << what << " " << st.name << " visual " << std::hex << v.mode << " format " << format
                               << " type " << type << std::dec << ": first difference at byte " << first;
}

TEST(PixelRows, ReadsMatchTheGeneralPath)
{
    for (const Visual &v : kVisuals)
        for (const State &st : kStates)
            for (GLenum format : v.formats)
                for (GLenum type : kTypes) {
                    if (type == GL_BITMAP && format != GL_COLOR_INDEX && format != GL_STENCIL_INDEX)
                        continue;
                    // An RGBA colour buffer holds no indices to read, and GL reports an error for
                    // the request.
                    if (format == GL_COLOR_INDEX && v.rgba)
                        continue;
                    // The largest layout, 40 pixels of 16 bytes over 24 rows including the skipped
                    // one, needs 15360 of the 17712 bytes. The 0xA5 fill makes a write into row
                    // padding or past the image show up if only one path does it.
                    expectSame(v, st, "read", format, type, [&] {
                        std::vector<unsigned char> out(RW * RH * 4 * 4 + 4096, 0xA5);
                        glReadPixels(RX, RY, RW, RH, format, type, out.data());
                        return out;
                    });
                }
}

TEST(PixelRows, DrawsMatchTheGeneralPath)
{
    // With row length 42 and two skipped rows, the largest image spans 25 rows of 672 bytes, 16800
    // of the 21808 here.
    std::vector<unsigned char> img(RW * RH * 4 * 4 + 8192);
    uint32_t s = 9;
    for (unsigned char &b : img)
        b = (unsigned char)hashStep(s);
    for (const Visual &v : kVisuals)
        for (const State &st : kStates)
            for (GLenum format : v.formats)
                for (GLenum type : kTypes) {
                    if (!drawable(v.rgba, format, type) || type == GL_FLOAT)
                        continue;  // float images of random bytes hold NaNs; the read test covers floats
                    // snapshot() reads through the general path in both runs, so a mismatch comes
                    // from the draw alone.
                    expectSame(v, st, "draw", format, type, [&] {
                        glDrawPixels(RW, RH, format, type, img.data());
                        return snapshot(v.rgba, v.mode & OGL_STENCIL);
                    });
                }
}

TEST(PixelRows, CopiesMatchTheGeneralPath)
{
    for (const Visual &v : kVisuals)
        for (const State &st : kStates)
            for (GLenum type : {GL_COLOR, GL_DEPTH, GL_STENCIL}) {
                if (!v.rgba && type != GL_COLOR)
                    continue;
                // Copying stencil without a stencil buffer is a GL error, which runOnce() would
                // report.
                if (type == GL_STENCIL && !(v.mode & OGL_STENCIL))
                    continue;
                // Source columns -3..33 and rows 2..24 overlap the unzoomed destination, which
                // starts at column 20, row 1. The result can therefore depend on the order in
                // which rows are read and written, and both paths must agree on it.
                expectSame(v, st, "copy", type, 0, [&] {
                    glCopyPixels(RX, RY, RW, RH, type);
                    return snapshot(v.rgba, v.mode & OGL_STENCIL);
                });
            }
}

} // namespace
