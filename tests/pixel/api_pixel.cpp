// Pixel rectangle commands: their argument checks and a read-back.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"

namespace {

// Runs the pixel rectangle, accumulation, pixel store and pixel map commands on 8 x 8 contexts and
// checks the error each one leaves, and in three tests the colours read back. Every test makes its
// own context with just the buffers named in its mode, so a missing buffer is part of what a case
// tests. GL holds an error until glGetError takes it, so each check must come before the next
// command that may fail. Full-surface reads are packed bottom row first, which puts pixel (x, y)
// at byte 4 * (8 * y + x).
struct Surface : glfix::GLContext {
    explicit Surface(unsigned mode) : GLContext(mode, 8, 8) {}
};

TEST(Pixels, ReadBackOfAClear)
{
    Surface g(OGL_RGBA);
    glClearColor(1.0f, 0.5f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    GLubyte px[8 * 8 * 4] = {};
    glReadPixels(0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(px[0], 255);
    // 0.5 * 255 is 127.5, so both 127 and 128 are accepted.
    EXPECT_NEAR(px[1], 128, 1);
    EXPECT_EQ(px[2], 0);
    // Byte 255 is the alpha of pixel (7, 7), the last of the array, so the read must have reached
    // the far corner.
    EXPECT_EQ(px[4 * 63 + 3], 255);
}

TEST(Pixels, ArgumentChecks)
{
    // read and draw are the errors expected of glReadPixels and glDrawPixels for the same
    // arguments. They differ where only one direction is legal: colour indices can be drawn to an
    // RGBA surface through the pixel maps but not read from it. Rows with two mistakes pin down
    // which check comes first: GL_DEPTH_COMPONENT with GL_BITMAP and no depth buffer is
    // GL_INVALID_OPERATION for a read but GL_INVALID_ENUM for a draw.
    struct Case {
        unsigned mode;
        GLsizei w, h;
        GLenum format, type, read, draw;
    } cases[] = {
        {OGL_RGBA, -1, 1, GL_RGBA, GL_UNSIGNED_BYTE, GL_INVALID_VALUE, GL_INVALID_VALUE},
        {OGL_RGBA, 1, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, GL_INVALID_OPERATION, GL_NO_ERROR},
        {OGL_RGBA, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, GL_INVALID_OPERATION, GL_INVALID_OPERATION},
        {OGL_RGBA, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, GL_INVALID_OPERATION, GL_NO_ERROR},
        {OGL_RGBA | OGL_DEPTH, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, GL_NO_ERROR, GL_NO_ERROR},
        {OGL_RGBA, 1, 1, 0x190B, GL_UNSIGNED_BYTE, GL_INVALID_ENUM, GL_INVALID_ENUM},
        {OGL_RGBA, 1, 1, GL_RGBA, GL_BITMAP, GL_INVALID_ENUM, GL_INVALID_ENUM},
        {OGL_RGBA | OGL_STENCIL, 1, 1, GL_STENCIL_INDEX, GL_BITMAP, GL_NO_ERROR, GL_NO_ERROR},
        {OGL_RGBA, 1, 1, GL_RGBA, 0x1234, GL_INVALID_ENUM, GL_INVALID_ENUM},
        {OGL_RGBA, 1, 1, 0x1234, GL_UNSIGNED_BYTE, GL_INVALID_ENUM, GL_INVALID_ENUM},
        {OGL_INDEX, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, GL_NO_ERROR, GL_INVALID_OPERATION},
        {OGL_INDEX, 1, 1, GL_LUMINANCE, GL_FLOAT, GL_NO_ERROR, GL_INVALID_OPERATION},
        {OGL_INDEX, 1, 1, GL_COLOR_INDEX, GL_BITMAP, GL_NO_ERROR, GL_NO_ERROR},
        {OGL_INDEX, 1, 1, GL_RGBA, GL_BITMAP, GL_INVALID_ENUM, GL_INVALID_OPERATION},
        {OGL_INDEX, 1, 1, GL_LUMINANCE, GL_BITMAP, GL_INVALID_ENUM, GL_INVALID_OPERATION},
        {OGL_INDEX, 1, 1, GL_DEPTH_COMPONENT, GL_BITMAP, GL_INVALID_OPERATION, GL_INVALID_ENUM},
        {OGL_INDEX | OGL_DEPTH, 1, 1, GL_DEPTH_COMPONENT, GL_BITMAP, GL_INVALID_ENUM, GL_INVALID_ENUM},
        {OGL_INDEX | OGL_STENCIL, 1, 1, GL_STENCIL_INDEX, GL_BITMAP, GL_NO_ERROR, GL_NO_ERROR},
    };
    for (const Case &k : cases) {
        Surface g(k.mode);
        GLubyte buf[64] = {};
        glReadPixels(0, 0, k.w, k.h, k.format, k.type, buf);
        EXPECT_EQ(glGetError(), k.read) << std::hex << k.format << " " << k.type;
        glDrawPixels(k.w, k.h, k.format, k.type, buf);
        EXPECT_EQ(glGetError(), k.draw) << std::hex << k.format << " " << k.type;
    }
}

TEST(Pixels, AccumNeedsAnAccumulationBuffer)
{
    {
        // The operation itself is valid here, so the error can only come from the missing
        // accumulation buffer. The inner scope ends this context before the next one is made.
        Surface g(OGL_RGBA);
        glAccum(GL_ACCUM, 1.0f);
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    }
    Surface g(OGL_RGBA | OGL_ACCUM);
    glAccum(0x99, 1.0f);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glAccum(GL_LOAD, 1.0f);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(Pixels, CopyPixelsTypes)
{
    Surface g(OGL_RGBA);
    // The surface was made without OGL_DEPTH, so a valid type still fails for want of its buffer.
    glCopyPixels(0, 0, 1, 1, GL_DEPTH);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    glCopyPixels(0, 0, 1, 1, 0x1234);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glCopyPixels(0, 0, -1, 1, GL_COLOR);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    glCopyPixels(0, 0, 2, 2, GL_COLOR);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

} // namespace

namespace {

TEST(PixelStore, StoreTransferAndMapEdges)
{
    Surface g(OGL_RGBA);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 3);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    // A float is rounded to the nearest integer before the range check: -0.4 becomes 0 and passes,
    // -0.6 becomes -1 and is refused.
    glPixelStoref(GL_PACK_ROW_LENGTH, -0.4f);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    glPixelStoref(GL_PACK_ROW_LENGTH, -0.6f);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    glPixelStoref(GL_PACK_ROW_LENGTH, 1e30f);  // saturates, no undefined conversion
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    // Back to 0, meaning rows as long as the rectangle; the huge length would otherwise still
    // apply to the read at the end.
    glPixelStoref(GL_PACK_ROW_LENGTH, 0.0f);
    glPixelStorei(0x1234, 1);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    // GL_ZOOM_X is state that glPixelZoom sets, not a transfer parameter.
    glPixelTransferf(GL_ZOOM_X, 1.0f);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glPixelTransferf(GL_INDEX_SHIFT, 2.5f);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    GLfloat v[3] = {0, 0.5f, 1};
    // Maps looked up by an index need a power-of-two size, so 3 entries fail here yet pass for
    // GL_PIXEL_MAP_R_TO_R below.
    glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 3, v);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 3, v);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 0, v);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    // One below the lowest map name; the size of 1 is valid, so only the name can be at fault.
    glPixelMapfv(GL_PIXEL_MAP_I_TO_I - 1, 1, v);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    // A read with a row length and alignment still lands where it should.
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Two rows of 6 bytes fill this exactly. With an alignment of 4 the second row would start at
    // byte 8 and run past the end.
    GLubyte px[3 * 2 * 2] = {};
    glReadPixels(0, 0, 2, 2, GL_RGB, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    // Byte 10 is the green of pixel (1, 1): 6 bytes of first row, 3 of pixel (0, 1), then red.
    EXPECT_EQ(px[3 * 3 + 1], 255);
}

} // namespace

namespace {

TEST(PixelFog, RectanglesAndBitmapsTakeTheRasterPositionsFog)
{
    Surface g(OGL_RGBA);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // Maps -1..1 onto the 8 pixels, so (-1, -1) lands on pixel (0, 0) and (0, 0) on pixel (4, 4).
    // The depth range keeps z = -3 inside the view volume; a clipped raster position would draw
    // nothing.
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    GLfloat red[4] = {1, 0, 0, 1};
    glFogfv(GL_FOG_COLOR, red);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 0.0f);
    glFogf(GL_FOG_END, 4.0f);
    glEnable(GL_FOG);
    // Eye distance 3 of 4: a quarter of the fragment's own colour stays.
    glRasterPos3f(-1.0f, -1.0f, -3.0f);
    GLubyte white[4] = {255, 255, 255, 255};
    glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, white);
    // Must precede glRasterPos3f: the bitmap takes the colour stored with the raster position, not
    // the one current at glBitmap.
    glColor3f(0, 0, 1);
    glRasterPos3f(0.0f, 0.0f, -3.0f);
    // The top bit is the leftmost pixel, the only one in this 1 x 1 bitmap.
    GLubyte bit = 0x80;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBitmap(1, 1, 0, 0, 0, 0, &bit);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    GLubyte px[8 * 8 * 4];
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_NEAR(px[0], 255, 1);      // 0.25 * 255 + 0.75 * 255
    EXPECT_NEAR(px[1], 64, 2);       // 0.25 * 255
    EXPECT_NEAR(px[2], 64, 2);
    const GLubyte *b = &px[4 * (4 * 8 + 4)];
    EXPECT_NEAR(b[0], 191, 2);       // 0.75 of the fog red
    EXPECT_NEAR(b[2], 64, 2);        // a quarter of the blue
    glDisable(GL_FOG);
}

} // namespace
