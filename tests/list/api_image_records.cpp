// Image commands in display lists: what a list draws and loads is what the
// immediate commands draw and load, whatever the client does to its memory
// and its unpack state in between; errors come when the command runs;
// render modes, the raster position and other visuals are honoured at
// replay.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "kelpan/raster_test.h"

#include <climits>
#include <cstring>
#include <vector>

namespace {

// Every surface here is this many pixels on a side, so a frame read back as RGBA bytes takes 16 *
// 16 * 4 = 1024 bytes. Coordinates in the tests are chosen against it: row 8 is inside, x = 31 is
// outside.
constexpr int kSize = 16;

// The pixel-space setup runs only when a context was made, so a failed creation reaches the test's
// own check of gc instead of issuing gl calls first.
struct Surface : glfix::GLContext {
    explicit Surface(unsigned mode = OGL_RGBA | OGL_ALPHA | OGL_STENCIL) : GLContext(mode, kSize, kSize)
    {
        if (gc)
            pixelSpace();
    }
    // Static, so that a test can give the same setup to a context it created by hand; it acts on
    // whichever context is current.
    static void pixelSpace()
    {
        glfix::pixelSpace(kSize, kSize);
        // Rows of client data are tightly packed. With the default alignment of 4, a 2x2 image of
        // single bytes would have its second row at byte 4, past the end of a four-byte array.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
};

// An unpack state with every setting away from its default.
void oddUnpack()
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    // With these values the 5x3 RGB short image in imageCommands has rows of 40 * 6 = 240 bytes,
    // begins at 240 + 3 * 6 = 258 and ends at 258 + 2 * 240 + 30 = 768. Changing a setting or an
    // offset there means checking again that the reads stay within the Client buffer.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 40);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 1);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 3);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_TRUE);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_TRUE);
}

// Another one, in force while a list runs.
void otherUnpack()
{
    // Each value differs from the one in oddUnpack, so a replay that read its images under the
    // state in force would pick up different pixels.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 5);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 2);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 1);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
}

struct Client {
    std::vector<GLubyte> bytes = std::vector<GLubyte>(8192);
    // The i >> 7 term stops the pattern repeating every 256 bytes: with seed 1, byte 0 is 11 and
    // byte 256 is 13. Seeds 1 and 2 differ in every byte, by 11, so an image read from refilled
    // memory cannot match the earlier one.
    void fill(int seed)
    {
        for (size_t i = 0; i < bytes.size(); i++)
            bytes[i] = (GLubyte)(i * 37 + seed * 11 + (i >> 7));
    }
};

// The image commands, each reading the client memory under the unpack
// state in force.
void imageCommands(const GLubyte *m)
{
    glRasterPos2i(0, 0);
    glDrawPixels(5, 3, GL_RGB, GL_UNSIGNED_SHORT, m);
    glColor3f(1, 0, 1);
    // The raster position latches the current colour, so the colour has to be set before this call
    // for the bitmaps to be drawn in it.
    glRasterPos2i(0, 8);
    glBitmap(11, 4, 0, 0, 2, 1, m + 100);
    // Drawn at (2, 9), because the bitmap before it moved the raster position by (2, 1); a lost
    // move shows up in the frame.
    glBitmap(11, 4, 0, 0, 0, 0, m + 300);
    glPolygonStipple(m + 500);
    glBindTexture(GL_TEXTURE_2D, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_SHORT, m + 1000);
    // Replaces columns 1 to 2 and rows 1 to 3 of the 4x4 image just loaded, so it depends on
    // running after that load.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 1, 1, 2, 3, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, m + 3000);
    glBindTexture(GL_TEXTURE_2D, 2);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 2, 0, GL_COLOR_INDEX, GL_BITMAP, m + 4000);
}

struct Result {
    std::vector<GLubyte> frame, tex1, tex2;
    GLubyte stipple[128];
    bool operator==(const Result &o) const
    {
        return frame == o.frame && tex1 == o.tex1 && tex2 == o.tex2 && !memcmp(stipple, o.stipple, 128);
    }
};

// Expects textures 1 and 2 to hold the 4x4 and 8x2 images of imageCommands, since the buffers are
// sized for them. It changes the pack alignment and leaves texture 2 bound, so checks of client
// state belong before it.
Result readBack()
{
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    Result r;
    r.frame.resize(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, r.frame.data());
    r.tex1.resize(4 * 4 * 4);
    glBindTexture(GL_TEXTURE_2D, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, r.tex1.data());
    r.tex2.resize(8 * 2 * 4);
    glBindTexture(GL_TEXTURE_2D, 2);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, r.tex2.data());
    glGetPolygonStipple(r.stipple);
    return r;
}

TEST(ImageRecords, ListsDrawAndLoadWhatTheCommandsDo)
{
    Client client;
    client.fill(1);
    Result immediate;
    {
        Surface g;
        ASSERT_TRUE(g.gc);
        oddUnpack();
        imageCommands(client.bytes.data());
        otherUnpack();
        immediate = readBack();
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
    for (GLenum mode : {GL_COMPILE, GL_COMPILE_AND_EXECUTE}) {
        SCOPED_TRACE(mode == GL_COMPILE ? "compile" : "compile and execute");
        Surface g;
        ASSERT_TRUE(g.gc);
        // The previous pass left the memory filled with seed 2, so the original bytes are put back
        // before compiling.
        client.fill(1);
        oddUnpack();
        glNewList(1, mode);
        imageCommands(client.bytes.data());
        glEndList();
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        if (mode == GL_COMPILE_AND_EXECUTE) {
            otherUnpack();
            EXPECT_TRUE(readBack() == immediate) << "executed while compiled";
        }
        // The client's memory and unpack state change; the list does not.
        client.fill(2);
        otherUnpack();
        // Wipes what the compile-and-execute pass has already drawn, so that the frame compared
        // below comes from the replay.
        glClear(GL_COLOR_BUFFER_BIT);
        RasterContext *rc = g.gc->rasterContext;
        const PixelClientAttrs before = rc->Client.Pixel;
        // Cleared first, so that finding the bit set after glCallList shows that the replay raised
        // it, not the glPixelStorei calls above.
        rc->Misc.DirtyPix &= ~(GLuint)RDIRTYPIX_Unpack;
        glCallList(1);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        EXPECT_EQ(0, memcmp(&before, &rc->Client.Pixel, sizeof before)) << "the unpack state came back";
        EXPECT_TRUE(rc->Misc.DirtyPix & RDIRTYPIX_Unpack);
        Result replayed = readBack();
        // Compared piece by piece rather than with operator==, so a failure tells which kind of
        // image went wrong.
        EXPECT_TRUE(replayed.frame == immediate.frame);
        EXPECT_TRUE(replayed.tex1 == immediate.tex1);
        EXPECT_TRUE(replayed.tex2 == immediate.tex2);
        EXPECT_EQ(0, memcmp(replayed.stipple, immediate.stipple, 128));
    }
}

// Each bad call raises its error when it runs: at once in
// GL_COMPILE_AND_EXECUTE, and every time the list is called.
TEST(ImageRecords, ErrorsArriveWhenTheCommandRuns)
{
    GLubyte px[64] = {};
    struct Case {
        const char *what;
        // A plain function pointer is enough because the lambdas capture nothing; the pixel
        // pointer comes in as the argument.
        void (*cmd)(const GLubyte *);
        GLenum code;
    } cases[] = {
        {"bad target",
         [](const GLubyte *p) { glTexImage2D(GL_TEXTURE_1D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, p); },
         GL_INVALID_ENUM},
        {"wrong proxy",
         [](const GLubyte *p) {
             // Although a proxy target, it does not belong to the 2D call, so it is expected to
             // wait in the list like other bad calls instead of failing during GL_COMPILE.
             glTexImage2D(GL_PROXY_TEXTURE_1D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, p);
         },
         GL_INVALID_ENUM},
        {"bad level",
         [](const GLubyte *p) { glTexImage2D(GL_TEXTURE_2D, 99, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, p); },
         GL_INVALID_VALUE},
        {"huge width",
         [](const GLubyte *p) {
             // px has only 64 bytes, so the size must be refused before the image is copied, at
             // compile time too. At four bytes a pixel the row would be 2^32 bytes, which wraps to
             // 0 in 32-bit arithmetic.
             glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1 << 30, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, p);
         },
         GL_INVALID_VALUE},
        {"width INT_MIN",
         [](const GLubyte *p) {
             // INT_MIN has no positive counterpart in an int, so negating it or multiplying it on
             // the way to the check would overflow.
             glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, INT_MIN, 0, GL_RGBA, GL_UNSIGNED_BYTE, p);
         },
         GL_INVALID_VALUE},
        {"internal format 0x804E",
         [](const GLubyte *p) { glTexImage2D(GL_TEXTURE_2D, 0, 0x804E, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, p); },
         GL_INVALID_VALUE},
        {"copy with internal format 3", [](const GLubyte *) { glCopyTexImage2D(GL_TEXTURE_2D, 0, 3, 0, 0, 1, 1, 0); },
         GL_INVALID_VALUE},
        {"sub-image level", [](const GLubyte *p) {
             glTexSubImage2D(GL_TEXTURE_2D, 99, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
         },
         GL_INVALID_VALUE},
        {"draw format", [](const GLubyte *p) { glDrawPixels(1, 1, 0x190B, GL_UNSIGNED_BYTE, p); }, GL_INVALID_ENUM},
        {"draw rgb bitmap", [](const GLubyte *p) { glDrawPixels(1, 1, GL_RGB, GL_BITMAP, p); }, GL_INVALID_ENUM},
        {"bitmap width", [](const GLubyte *p) { glBitmap(-1, 1, 0, 0, 0, 0, p); }, GL_INVALID_VALUE},
    };
    for (GLenum mode : {GL_COMPILE, GL_COMPILE_AND_EXECUTE})
        for (const Case &c : cases) {
            SCOPED_TRACE(c.what);
            Surface g;
            // Issued outside the list, which then holds nothing but the bad command, and gives the
            // draw cases a valid position.
            glRasterPos2i(0, 0);
            glNewList(1, mode);
            c.cmd(px);
            // glGetError is never compiled into a list; it runs at once, even between glNewList
            // and glEndList.
            EXPECT_EQ(glGetError(), mode == GL_COMPILE ? (GLenum)GL_NO_ERROR : c.code);
            glEndList();
            EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
            for (int run = 0; run < 2; run++) {
                glCallList(1);
                EXPECT_EQ(glGetError(), c.code);
                // The first read returned and cleared the error, so a second one here would mean
                // the command had raised more than one.
                EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
            }
        }
}

// A proxy is asked at once and leaves nothing in the list.
TEST(ImageRecords, ProxiesRunAtOnce)
{
    Surface g;
    glNewList(1, GL_COMPILE);
    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA, 64, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // The border of 7 is an error rather than an unsupported size, so it is reported while the
    // list is still open, and the width of 64 from the call before must survive it.
    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA, 64, 32, 7, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    glEndList();
    GLint w = 0;
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    EXPECT_EQ(w, 64);
    // Sets a different answer before the replay: had the list kept the proxy calls, the width
    // would return to 64 and the bad border would raise its error again.
    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glCallList(1);
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    EXPECT_EQ(w, 8);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Bitmaps move the raster position in every render mode, invalid positions
// excepted; feedback sees the records in the order of the commands.
TEST(ImageRecords, RenderModesAndTheRasterPosition)
{
    Surface g;
    const GLubyte bits[8] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    glNewList(1, GL_COMPILE);
    glBitmap(8, 8, 0, 0, 10, 0, bits);
    glEndList();
    GLfloat pos[4];
    for (GLenum rm : {GL_RENDER, GL_FEEDBACK, GL_SELECT}) {
        GLfloat fb[64];
        GLuint sel[16];
        // Both buffers must be given before their mode is entered, and GL refuses a new one while
        // that mode is active. They are locals of the loop body, so the return to GL_RENDER below
        // also has to come before they go out of scope.
        glFeedbackBuffer(64, GL_2D, fb);
        glSelectBuffer(16, sel);
        glRenderMode(rm);
        glRasterPos2i(1, 1);
        for (int i = 0; i < 3; i++)
            glCallList(1);
        glGetFloatv(GL_CURRENT_RASTER_POSITION, pos);
        glRenderMode(GL_RENDER);
        // Three moves of 10 from x = 1. The result lies beyond the 16-pixel surface, which is
        // allowed because glBitmap moves the position without clipping it.
        EXPECT_FLOAT_EQ(pos[0], 31.0f) << std::hex << rm;
    }
    glRasterPos2i(-100, 1);  // outside the view: invalid
    glCallList(1);
    GLboolean valid = GL_TRUE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    EXPECT_FALSE(valid);

    // A point and then a bitmap and pixels from a list: feedback in that order.
    const GLubyte px[4] = {};
    glNewList(2, GL_COMPILE);
    glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    // An empty bitmap reads no memory, hence the null pointer, but it still moves the raster
    // position and leaves a feedback token.
    glBitmap(0, 0, 0, 0, 5, 7, nullptr);
    glEndList();
    GLfloat fb[64];
    glFeedbackBuffer(64, GL_2D, fb);
    glRenderMode(GL_FEEDBACK);
    glRasterPos2i(2, 3);
    glBegin(GL_POINTS);
    glVertex2f(4, 4);
    glEnd();
    glCallList(2);
    glNewList(3, GL_COMPILE_AND_EXECUTE);
    glBegin(GL_POINTS);
    glVertex2f(6, 6);
    glEnd();
    glBitmap(0, 0, 0, 0, 1, 1, nullptr);
    glEndList();
    const GLint n = glRenderMode(GL_RENDER);
    // Each entry is a token with x and y, 15 values in all. A bitmap reports the position before
    // its own move, so the first gives (2, 3) and the next gives (2 + 5, 3 + 7) = (7, 10).
    const std::vector<GLfloat> want = {GL_POINT_TOKEN,  4, 4, GL_DRAW_PIXEL_TOKEN, 2, 3, GL_BITMAP_TOKEN, 2, 3,
                                       GL_POINT_TOKEN,  6, 6, GL_BITMAP_TOKEN,     7, 10};
    // glRenderMode returns a negative count when the feedback buffer overflowed; the guard turns
    // that into an empty vector, which fails the comparison cleanly.
    EXPECT_EQ(std::vector<GLfloat>(fb, fb + (n > 0 ? n : 0)), want);
}

// A list shared with a context of another visual is judged by that context:
// stencil data where there is no stencil buffer is refused at replay.
TEST(ImageRecords, ReplayChecksTheVisual)
{
    Surface a(OGL_RGBA | OGL_STENCIL);
    ASSERT_TRUE(a.gc);
    const GLubyte s[4] = {1, 2, 3, 4};
    glNewList(5, GL_COMPILE);
    glRasterPos2i(0, 0);
    glDrawPixels(2, 2, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, s);
    glEndList();
    glCallList(5);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    OGLSurface *bs = oglCreateSurface(kSize, kSize, OGL_RGBA);
    OGLContext *bc = oglCreateContext(bs, a.c);
    ASSERT_TRUE(bs && bc);
    ASSERT_TRUE(oglMakeCurrent(bc, bs));
    // Matrices and unpack state belong to a context and are not shared with the lists, so the
    // second one needs its own setup.
    Surface::pixelSpace();
    glCallList(5);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    // The context is released before it is destroyed, and its surface goes last, after the context
    // that was drawing to it.
    oglMakeCurrent(nullptr, nullptr);
    oglDestroyContext(bc);
    oglDestroySurface(bs);
}

// Without the 3D extension the 3D records are refused as the commands are.
TEST(ImageRecords, ThreeDWithoutTheExtension)
{
    RenTestSetExtensions("GL_EXT_abgr");
    Surface g;
    // The override is needed only while g is created. It is withdrawn before the assertion, so
    // that an early return cannot carry it into later tests.
    RenTestSetExtensions(nullptr);
    ASSERT_TRUE(g.gc);
    GLubyte texel[4] = {};
    glNewList(1, GL_COMPILE);
    glTexImage3DEXT(GL_TEXTURE_3D_EXT, 0, GL_RGBA, 1, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexSubImage3DEXT(GL_TEXTURE_3D_EXT, 0, 0, 0, 0, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glCopyTexSubImage3DEXT(GL_TEXTURE_3D_EXT, 0, 0, 0, 0, 0, 0, 1, 1);
    glEndList();
    // Started after compiling, so the counts below cover the replays alone.
    glfix::startRecording();
    for (int i = 0; i < 3; i++) {
        glCallList(1);
        // All three commands are refused with the same code, and GL holds the first error until it
        // is read, so one read per replay is enough.
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    }
    EXPECT_EQ(glfix::countOpsStartingWith("TexImage3D") + glfix::countOpsStartingWith("TexSubImage3D") +
                  glfix::countOpsStartingWith("CopyTexSubImage3D"),
              0);
}

} // namespace
