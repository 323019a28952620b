// Pixel transfer, maps, zoom and the pixel rectangles, seen through what
// glReadPixels gives back.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

// An 8x8 surface whose raster positions are pixel corners.
struct Pixels : glfix::GLContext {
    explicit Pixels(unsigned mode = OGL_RGBA | OGL_ALPHA) : GLContext(mode, 8, 8)
    {
        glfix::pixelSpace(8, 8);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    std::array<int, 4> at(int x, int y)
    {
        GLubyte p[4];
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
        return {p[0], p[1], p[2], p[3]};
    }
};

void drawRGBA(int x, int y, int w, int h, const std::vector<GLubyte> &px)
{
    glRasterPos2i(x, y);
    glDrawPixels(w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
}

TEST(PixelTransfer, ScaleBiasAndColourMapsOnRead)
{
    Pixels g;
    glClearColor(0.5f, 0.25f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glPixelTransferf(GL_RED_SCALE, 2.0f);
    glPixelTransferf(GL_GREEN_BIAS, 0.25f);
    glPixelTransferi(GL_ALPHA_SCALE, 0);
    auto p = g.at(0, 0);
    EXPECT_EQ(p[0], 255);
    EXPECT_NEAR(p[1], 128, 1);
    EXPECT_EQ(p[2], 255);
    EXPECT_EQ(p[3], 0);
    // The colour maps come after scale and bias: blue 1 picks the last entry.
    const GLfloat b2b[2] = {1.0f, 0.25f};
    glPixelMapfv(GL_PIXEL_MAP_B_TO_B, 2, b2b);
    glPixelTransferi(GL_MAP_COLOR, GL_TRUE);
    p = g.at(0, 0);
    EXPECT_NEAR(p[2], 64, 1);
    GLfloat f[4];
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, f);
    EXPECT_FLOAT_EQ(f[0], 0.0f);  // the initial maps hold one entry, 0
    EXPECT_FLOAT_EQ(f[2], 0.25f);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Colour indices drawn into an RGBA visual go through shift, offset and the
// I_TO_* maps.
TEST(PixelTransfer, IndicesThroughShiftOffsetAndMaps)
{
    Pixels g;
    const GLfloat r[4] = {0.0f, 0.25f, 0.5f, 1.0f};
    const GLfloat gg[4] = {1.0f, 0.0f, 0.0f, 0.5f};
    const GLfloat one[1] = {1.0f};
    glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 4, r);
    glPixelMapfv(GL_PIXEL_MAP_I_TO_G, 4, gg);
    glPixelMapfv(GL_PIXEL_MAP_I_TO_B, 1, one);
    glPixelMapfv(GL_PIXEL_MAP_I_TO_A, 1, one);
    glPixelTransferi(GL_INDEX_SHIFT, 1);
    glPixelTransferi(GL_INDEX_OFFSET, 1);
    // (i << 1) + 1, then masked by the map size: 0 -> 1, 1 -> 3, 2 -> 5 -> 1.
    const GLubyte idx[3] = {0, 1, 2};
    glRasterPos2i(0, 0);
    glDrawPixels(3, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, idx);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    auto a = g.at(0, 0), b = g.at(1, 0), c = g.at(2, 0);
    EXPECT_NEAR(a[0], 64, 1);
    EXPECT_EQ(a[1], 0);
    EXPECT_EQ(b[0], 255);
    EXPECT_NEAR(b[1], 128, 1);
    EXPECT_EQ(b[2], 255);
    EXPECT_EQ(c, a);
    // A negative shift moves right: 3 >> 1 = 1, + 1 = 2.
    glPixelTransferi(GL_INDEX_SHIFT, -1);
    const GLubyte three = 3;
    glRasterPos2i(4, 4);
    glDrawPixels(1, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, &three);
    EXPECT_NEAR(g.at(4, 4)[0], 128, 1);
}

TEST(PixelTransfer, ZoomLuminanceAndPackLayout)
{
    Pixels g;
    const std::vector<GLubyte> two = {255, 0, 0, 255, 0, 255, 0, 255};
    // A negative x zoom lays the columns out leftwards from the raster position.
    glPixelZoom(-1.0f, 2.0f);
    drawRGBA(4, 0, 2, 1, two);
    EXPECT_EQ(g.at(3, 0)[0], 255);
    EXPECT_EQ(g.at(3, 1)[0], 255);
    EXPECT_EQ(g.at(2, 0)[1], 255);
    EXPECT_EQ(g.at(4, 0)[0], 0);
    EXPECT_EQ(g.at(3, 2)[0], 0);
    glPixelZoom(1.0f, 1.0f);

    glClearColor(0.2f, 0.3f, 0.1f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    GLubyte lum = 0;
    glReadPixels(0, 0, 1, 1, GL_LUMINANCE, GL_UNSIGNED_BYTE, &lum);
    EXPECT_NEAR(lum, 153, 1);

    // Row length 4, two skipped rows and one skipped pixel: a 2x2 read lands at
    // rows 2 and 3, columns 1 and 2; the bytes around it are left alone.
    glPixelStorei(GL_PACK_ROW_LENGTH, 4);
    glPixelStorei(GL_PACK_SKIP_ROWS, 2);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 1);
    std::vector<GLubyte> buf(4 * 4, 0xEE);
    glReadPixels(0, 0, 2, 2, GL_ALPHA, GL_UNSIGNED_BYTE, buf.data());
    const std::vector<GLubyte> want = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE,
                                       0xEE, 255,  255,  0xEE, 0xEE, 255,  255,  0xEE};
    EXPECT_EQ(buf, want);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// An overlapping copy takes the source as it was before the copy began.
TEST(PixelTransfer, OverlappingCopyPixels)
{
    Pixels g;
    std::vector<GLubyte> row;
    for (int i = 0; i < 4; i++)
        row.insert(row.end(), {(GLubyte)(40 * (i + 1)), 0, 0, 255});
    drawRGBA(0, 0, 4, 1, row);
    glRasterPos2i(1, 0);
    glCopyPixels(0, 0, 4, 1, GL_COLOR);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    const int want[5] = {40, 40, 80, 120, 160};
    for (int x = 0; x < 5; x++)
        EXPECT_EQ(g.at(x, 0)[0], want[x]) << x;
}

TEST(PixelTransfer, DepthAndStencilRectangles)
{
    Pixels g(OGL_RGBA | OGL_DEPTH | OGL_STENCIL);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    const GLfloat quarter[2] = {0.25f, 0.25f};
    glRasterPos2i(0, 0);
    // Depth reaches the buffer only through the depth test.
    glDrawPixels(2, 1, GL_DEPTH_COMPONENT, GL_FLOAT, quarter);
    GLfloat d[2];
    glReadPixels(0, 0, 2, 1, GL_DEPTH_COMPONENT, GL_FLOAT, d);
    EXPECT_FLOAT_EQ(d[0], 1.0f);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDrawPixels(2, 1, GL_DEPTH_COMPONENT, GL_FLOAT, quarter);
    glReadPixels(0, 0, 2, 1, GL_DEPTH_COMPONENT, GL_FLOAT, d);
    EXPECT_NEAR(d[1], 0.25f, 1e-6);
    glDisable(GL_DEPTH_TEST);
    glPixelTransferf(GL_DEPTH_SCALE, 2.0f);
    glReadPixels(0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, d);
    EXPECT_NEAR(d[0], 0.5f, 1e-6);
    glPixelTransferf(GL_DEPTH_SCALE, 1.0f);

    // Stencil values through offset and the S_TO_S map, read back as indices
    // and as a bitmap.
    const GLubyte s[4] = {1, 2, 3, 0};
    const GLuint s2s[4] = {0, 9, 1, 7};
    glPixelMapuiv(GL_PIXEL_MAP_S_TO_S, 4, s2s);
    glPixelTransferi(GL_MAP_STENCIL, GL_TRUE);
    glPixelTransferi(GL_INDEX_OFFSET, 1);
    glDrawPixels(4, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, s);
    glPixelTransferi(GL_MAP_STENCIL, GL_FALSE);
    glPixelTransferi(GL_INDEX_OFFSET, 0);
    GLubyte got[4];
    glReadPixels(0, 0, 4, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, got);
    EXPECT_EQ(std::vector<GLubyte>(got, got + 4), (std::vector<GLubyte>{1, 7, 0, 9}));
    GLubyte bits = 0;
    glReadPixels(0, 0, 4, 1, GL_STENCIL_INDEX, GL_BITMAP, &bits);
    EXPECT_EQ(bits & 0xF0, 0xD0);  // the low bits of 1, 7, 0, 9
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(PixelTransfer, Accumulation)
{
    Pixels g(OGL_RGBA | OGL_ALPHA | OGL_ACCUM);
    glClearColor(0.5f, 0.5f, 0.5f, 0.5f);
    glClear(GL_COLOR_BUFFER_BIT);
    glAccum(GL_LOAD, 1.0f);    // 0.5
    glAccum(GL_ACCUM, 0.5f);   // 0.75
    glAccum(GL_MULT, 0.5f);    // 0.375
    glAccum(GL_ADD, 0.25f);    // 0.625
    glAccum(GL_RETURN, 1.0f);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_NEAR(g.at(0, 0)[0], 159, 2);
    glAccum(GL_RETURN, 2.0f);  // clamped
    EXPECT_EQ(g.at(0, 0)[0], 255);
}

TEST(PixelMaps, LimitsRoundingAndQueries)
{
    Pixels g;
    GLint max = 0;
    glGetIntegerv(GL_MAX_PIXEL_MAP_TABLE, &max);
    ASSERT_GT(max, 1);
    const GLfloat first[2] = {0.25f, 0.75f};
    glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 2, first);
    std::vector<GLfloat> big((size_t)max + 1, 0.5f);
    struct Bad {
        GLenum map;
        GLsizei size;
    } bad[] = {{GL_PIXEL_MAP_R_TO_R, 0}, {GL_PIXEL_MAP_R_TO_R, -1}, {GL_PIXEL_MAP_R_TO_R, max + 1},
               {GL_PIXEL_MAP_I_TO_I, 0}, {GL_PIXEL_MAP_I_TO_I, 3}, {GL_PIXEL_MAP_I_TO_I, max * 2}};
    for (const Bad &b : bad) {
        glPixelMapfv(b.map, b.size, big.data());
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE) << std::hex << b.map << " " << std::dec << b.size;
    }
    // The refused calls left the map as it was.
    GLint n = 0;
    glGetIntegerv(GL_PIXEL_MAP_R_TO_R_SIZE, &n);
    EXPECT_EQ(n, 2);
    // A query writes the map and nothing beyond it.
    GLfloat out[3] = {-7, -7, -7};
    glGetPixelMapfv(GL_PIXEL_MAP_R_TO_R, out);
    EXPECT_FLOAT_EQ(out[0], 0.25f);
    EXPECT_FLOAT_EQ(out[1], 0.75f);
    EXPECT_EQ(out[2], -7.0f);
    glPixelMapfv(GL_PIXEL_MAP_R_TO_R, max, big.data());
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);

    // Stencil entries round half away from zero, as glPixelStoref does.
    const GLfloat s[4] = {1.5f, -1.2f, -1.5f, 2.4f};
    glPixelMapfv(GL_PIXEL_MAP_S_TO_S, 4, s);
    GLuint u[5] = {0, 0, 0, 0, 77};
    glGetPixelMapuiv(GL_PIXEL_MAP_S_TO_S, u);
    EXPECT_EQ(u[0], 2u);
    EXPECT_EQ((GLint)u[1], -1);
    EXPECT_EQ((GLint)u[2], -2);
    EXPECT_EQ(u[3], 2u);
    EXPECT_EQ(u[4], 77u);
    const GLushort us[1] = {65535};
    glPixelMapusv(GL_PIXEL_MAP_A_TO_A, 1, us);
    GLfloat a = 0;
    glGetPixelMapfv(GL_PIXEL_MAP_A_TO_A, &a);
    EXPECT_FLOAT_EQ(a, 1.0f);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// A colour-index visual takes no colour components (it gives them, through
// the index-to-colour maps) and has no accumulation buffer, even when one
// was asked for.
TEST(PixelModes, ColourIndexVisual)
{
    Pixels g(OGL_INDEX | OGL_ACCUM);
    ASSERT_TRUE(g.gc);
    GLubyte buf[16] = {};
    for (GLenum f : {GL_RGBA, GL_RED, GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_RGB, GL_ALPHA}) {
        glReadPixels(0, 0, 1, 1, f, GL_UNSIGNED_BYTE, buf);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << std::hex << f;
        glDrawPixels(1, 1, f, GL_UNSIGNED_BYTE, buf);
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION) << std::hex << f;
    }
    glReadPixels(0, 0, 1, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, buf);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    glAccum(GL_LOAD, 1.0f);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    GLint bits = -1;
    glGetIntegerv(GL_ACCUM_RED_BITS, &bits);
    EXPECT_EQ(bits, 0);
}

} // namespace
