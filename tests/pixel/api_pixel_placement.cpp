// Where pixel rectangles, copies and bitmaps land: zoom (zero and mirroring
// included), bitmaps at the raster position with its colour and their
// advance, an invalid raster position, overlapping copies, and pixel
// commands in feedback mode.
#include "pixel/pixel_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using pixfix::at;
using pixfix::H;
using pixfix::Px;
using pixfix::readAll;
using pixfix::W;

// Zoom: each pixel covers the window pixels whose centres fall in its
// zoomed square; a negative factor draws to the left of (or below) the
// raster position.
TEST(PixelZoom, ZoomCoversTheRightPixels)
{
    Px g;
    const GLubyte img[2 * 2] = {10, 20, 30, 40};  // luminance; rows bottom up
    struct Case {
        float zx, zy;
        float rx, ry;
        // for every window pixel of row y (0..H-1): the luminance, 0 outside
        std::vector<std::vector<int>> rows;  // rows listed from y = 0
    } cases[] = {
        {2, 3, 1, 1, {{0, 0, 0, 0, 0}, {0, 10, 10, 20, 20}, {0, 10, 10, 20, 20}, {0, 10, 10, 20, 20},
                      {0, 30, 30, 40, 40}, {0, 30, 30, 40, 40}, {0, 30, 30, 40, 40}, {0, 0, 0, 0, 0}}},
        {-1, 1, 4, 0, {{0, 0, 20, 10, 0}, {0, 0, 40, 30, 0}, {0, 0, 0, 0, 0}}},
        {1, -2, 0, 4, {{30, 40}, {30, 40}, {10, 20}, {10, 20}, {0, 0}}},
        {0.5f, 0.5f, 0.25f, 0.25f, {{10, 0}, {0, 0}}},  // only (0, 0) has its centre in a zoomed pixel
    };
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (const Case &k : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        glPixelZoom(k.zx, k.zy);
        glRasterPos2f(k.rx, k.ry);
        glDrawPixels(2, 2, GL_LUMINANCE, GL_UNSIGNED_BYTE, img);
        auto fb = readAll();
        for (size_t y = 0; y < k.rows.size(); y++)
            for (size_t x = 0; x < k.rows[y].size(); x++)
                EXPECT_EQ(at(fb, (int)x, (int)y)[1], k.rows[y][x]) << "zoom " << k.zx << "," << k.zy << " at " << x
                                                                  << "," << y;
    }
    GLfloat z[2];
    glGetFloatv(GL_ZOOM_X, &z[0]);
    glGetFloatv(GL_ZOOM_Y, &z[1]);
    EXPECT_EQ(z[0], 0.5f);
    EXPECT_EQ(z[1], 0.5f);
}

// A zero zoom draws nothing; a copy mirrored by a negative zoom reads the
// source before it writes.
TEST(PixelZoom, ZeroAndMirroringZoom)
{
    Px g;
    GLubyte row[4 * 4];
    for (int x = 0; x < 4; x++)
        for (int c = 0; c < 4; c++)
            row[x * 4 + c] = (GLubyte)(x * 50 + 10);
    glPixelZoom(0, 1);
    glRasterPos2i(0, 0);
    glDrawPixels(4, 1, GL_RGBA, GL_UNSIGNED_BYTE, row);
    for (GLubyte b : readAll())
        ASSERT_EQ(b, 0);
    glPixelZoom(1, 1);
    glDrawPixels(4, 1, GL_RGBA, GL_UNSIGNED_BYTE, row);
    // Mirror the row onto itself: x -> 3 - x.
    glPixelZoom(-1, 1);
    glRasterPos2i(4, 0);
    glCopyPixels(0, 0, 4, 1, GL_COLOR);
    auto fb = readAll();
    for (int x = 0; x < 4; x++)
        EXPECT_EQ(at(fb, x, 0)[0], (3 - x) * 50 + 10) << x;
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// A bitmap is drawn in the colour the raster position took when it was set,
// at floor(raster - origin), bit order as stored; the position moves by the
// given offsets.
TEST(PixelBitmap, BitmapColourPlacementAndAdvance)
{
    Px g;
    glColor3f(1, 0, 0);
    glRasterPos2f(2.5f, 3.5f);
    glColor3f(0, 1, 0);  // too late for the raster colour
    const GLubyte bits[2] = {0xA0, 0xC0};  // rows bottom up: x o x / x x
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glBitmap(3, 2, 1.0f, 0.0f, 4.0f, -1.0f, bits);
    GLfloat rp[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, rp);
    EXPECT_EQ(rp[0], 6.5f);
    EXPECT_EQ(rp[1], 2.5f);
    auto fb = readAll();
    // floor(2.5 - 1) = 1, floor(3.5 - 0) = 3
    const int want[2][4] = {{1, 0, 1, 0}, {1, 1, 0, 0}};
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 4; x++) {
            EXPECT_EQ(at(fb, 1 + x, 3 + y)[0], want[y][x] ? 255 : 0) << x << "," << y;
            EXPECT_EQ(at(fb, 1 + x, 3 + y)[1], 0) << x << "," << y;
        }
    // LSB first reads each byte from its low bit.
    glClear(GL_COLOR_BUFFER_BIT);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_TRUE);
    const GLubyte lsb = 0x05;  // x o x
    glRasterPos2i(0, 0);
    glBitmap(3, 1, 0, 0, 0, 0, &lsb);
    fb = readAll();
    EXPECT_EQ(at(fb, 0, 0)[1], 255);  // the raster colour now is green
    EXPECT_EQ(at(fb, 1, 0)[1], 0);
    EXPECT_EQ(at(fb, 2, 0)[1], 255);
    // A null bitmap of no size only moves the position.
    glBitmap(0, 0, 0, 0, 1.5f, 2, nullptr);
    glGetFloatv(GL_CURRENT_RASTER_POSITION, rp);
    EXPECT_EQ(rp[0], 1.5f);
    EXPECT_EQ(rp[1], 2);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(PixelBitmap, InvalidRasterPositionDrawsAndMovesNothing)
{
    Px g;
    glColor3f(1, 1, 1);
    glRasterPos3f(1, 1, 5);  // outside the near/far planes of glOrtho(-1, 1)
    GLboolean valid = GL_TRUE;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    ASSERT_FALSE(valid);
    const GLubyte bits[1] = {0xFF};
    glBitmap(8, 1, 0, 0, 3, 3, bits);
    const GLubyte img[4] = {255, 255, 255, 255};
    glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, img);
    glCopyPixels(0, 0, 2, 2, GL_COLOR);
    auto fb = readAll();
    for (GLubyte b : fb)
        ASSERT_EQ(b, 0);
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    EXPECT_FALSE(valid);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// An overlapping copy reads the whole source before it writes.
TEST(PixelCopy, OverlappingCopyPixels)
{
    Px g;
    GLubyte row[W * 4];
    for (int x = 0; x < W; x++)
        for (int c = 0; c < 4; c++)
            row[x * 4 + c] = (GLubyte)(x * 20 + c + 1);
    glRasterPos2i(0, 0);
    glDrawPixels(W, 1, GL_RGBA, GL_UNSIGNED_BYTE, row);
    glRasterPos2i(0, 1);
    glDrawPixels(W, 1, GL_RGBA, GL_UNSIGNED_BYTE, row);
    glRasterPos2i(2, 0);
    glCopyPixels(0, 0, 5, 1, GL_COLOR);  // to the right, over itself
    glRasterPos2i(0, 1);
    glCopyPixels(2, 1, 5, 1, GL_COLOR);  // to the left, over itself
    auto fb = readAll();
    for (int x = 0; x < W; x++) {
        int right = x < 2 ? x : x < 7 ? x - 2 : x;
        int left = x < 5 ? x + 2 : x;
        EXPECT_EQ(at(fb, x, 0)[0], right * 20 + 1) << "right, x " << x;
        EXPECT_EQ(at(fb, x, 1)[0], left * 20 + 1) << "left, x " << x;
    }
    // Vertically: rows 0..1 up by one.
    glRasterPos2i(0, 1);
    glCopyPixels(0, 0, W, 2, GL_COLOR);
    auto fb2 = readAll();
    for (int x = 0; x < W; x++) {
        EXPECT_EQ(at(fb2, x, 1)[0], at(fb, x, 0)[0]) << x;
        EXPECT_EQ(at(fb2, x, 2)[0], at(fb, x, 1)[0]) << x;
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// A copy applies the transfer once; zoom applies to copies but not to bitmaps.
TEST(PixelCopy, CopyTransfersOnceAndBitmapsIgnoreZoom)
{
    Px g;
    const GLubyte in[4] = {200, 100, 40, 255};
    glRasterPos2i(0, 0);
    glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, in);
    glPixelTransferf(GL_RED_SCALE, 0.5f);
    glPixelZoom(2, 2);
    glRasterPos2i(2, 2);
    glCopyPixels(0, 0, 1, 1, GL_COLOR);
    glPixelTransferf(GL_RED_SCALE, 1);
    auto fb = readAll();
    for (int y = 2; y < 4; y++)
        for (int x = 2; x < 4; x++) {
            EXPECT_NEAR(at(fb, x, y)[0], 100, 1) << x << "," << y;
            EXPECT_EQ(at(fb, x, y)[1], 100) << x << "," << y;
        }
    EXPECT_EQ(at(fb, 4, 2)[1], 0);
    glColor3f(0, 1, 0);
    glRasterPos2i(5, 5);
    const GLubyte one = 0x80;
    glBitmap(1, 1, 0, 0, 0, 0, &one);
    fb = readAll();
    EXPECT_EQ(at(fb, 5, 5)[1], 255);
    EXPECT_EQ(at(fb, 6, 5)[1], 0);
    EXPECT_EQ(at(fb, 5, 6)[1], 0);
}

// Pixel rectangles and bitmaps in feedback mode give a token with the
// raster position's vertex; the bitmap still moves the position.
TEST(PixelFeedback, PixelCommandsInFeedback)
{
    Px g;
    glColor3f(1, 0, 0);
    glRasterPos2i(2, 3);
    GLfloat fb[64] = {};
    glFeedbackBuffer(64, GL_2D, fb);
    glRenderMode(GL_FEEDBACK);
    const GLubyte px[4] = {};
    glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glCopyPixels(0, 0, 1, 1, GL_COLOR);
    glBitmap(0, 0, 0, 0, 1, 1, nullptr);
    GLint n = glRenderMode(GL_RENDER);
    ASSERT_EQ(n, 9);
    EXPECT_EQ(fb[0], GL_DRAW_PIXEL_TOKEN);
    EXPECT_EQ(fb[1], 2);
    EXPECT_EQ(fb[2], 3);
    EXPECT_EQ(fb[3], GL_COPY_PIXEL_TOKEN);
    EXPECT_EQ(fb[6], GL_BITMAP_TOKEN);
    EXPECT_EQ(fb[7], 2);
    GLfloat rp[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, rp);
    EXPECT_EQ(rp[0], 3);
    EXPECT_EQ(rp[1], 4);
    for (GLubyte b : readAll())
        ASSERT_EQ(b, 0);
}

} // namespace
