// Pixel rectangles used as an OpenGL 1.1 programmer would: draw/read round
// trips in every format and type, pack and unpack layouts, zoom, bitmaps and
// the raster position, overlapping copies, and the errors of these commands.
#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int W = 8, H = 8;

struct Px : glfix::GLContext {
    explicit Px(unsigned mode = OGL_RGBA | OGL_ALPHA | OGL_DEPTH | OGL_STENCIL) : GLContext(mode, W, H)
    {
        glViewport(0, 0, W, H);
        glfix::pixelSpace(W, H);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

// The whole colour buffer as RGBA bytes, tightly packed.
std::vector<GLubyte> readAll()
{
    std::vector<GLubyte> p(W * H * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}
const GLubyte *at(const std::vector<GLubyte> &p, int x, int y) { return &p[(size_t)(y * W + x) * 4]; }

GLint getInt(GLenum pname)
{
    GLint v = -12345;
    glGetIntegerv(pname, &v);
    return v;
}

// Each type's encoding of the 8-bit colour k / 255, and back.
double encode(GLenum type, int k)
{
    switch (type) {
    case GL_UNSIGNED_BYTE: return k;
    case GL_BYTE: return (k - 1) / 2.0;               // (2c + 1) / 255
    case GL_UNSIGNED_SHORT: return k * 257.0;
    case GL_SHORT: return (k * 257.0 - 1) / 2;
    case GL_UNSIGNED_INT: return k * 16843009.0;
    case GL_INT: return (k * 16843009.0 - 1) / 2;
    default: return k / 255.0;
    }
}

void putValue(GLenum type, void *dst, size_t i, double v)
{
    switch (type) {
    case GL_UNSIGNED_BYTE: ((GLubyte *)dst)[i] = (GLubyte)v; break;
    case GL_BYTE: ((GLbyte *)dst)[i] = (GLbyte)v; break;
    case GL_UNSIGNED_SHORT: ((GLushort *)dst)[i] = (GLushort)v; break;
    case GL_SHORT: ((GLshort *)dst)[i] = (GLshort)v; break;
    case GL_UNSIGNED_INT: ((GLuint *)dst)[i] = (GLuint)v; break;
    case GL_INT: ((GLint *)dst)[i] = (GLint)v; break;
    default: ((GLfloat *)dst)[i] = (GLfloat)v; break;
    }
}
double getValue(GLenum type, const void *src, size_t i)
{
    switch (type) {
    case GL_UNSIGNED_BYTE: return ((const GLubyte *)src)[i];
    case GL_BYTE: return ((const GLbyte *)src)[i];
    case GL_UNSIGNED_SHORT: return ((const GLushort *)src)[i];
    case GL_SHORT: return ((const GLshort *)src)[i];
    case GL_UNSIGNED_INT: return ((const GLuint *)src)[i];
    case GL_INT: return ((const GLint *)src)[i];
    default: return ((const GLfloat *)src)[i];
    }
}

const GLenum kTypes[] = {GL_UNSIGNED_BYTE, GL_BYTE, GL_UNSIGNED_SHORT, GL_SHORT, GL_UNSIGNED_INT, GL_INT, GL_FLOAT};

// Odd 8-bit values, so that every signed encoding is exact.
int sample(int i) { return (37 * i + 11) % 254 | 1; }

TEST(QaPixel, DrawThenReadInEveryTypeIsExact)
{
    Px g;
    for (GLenum type : kTypes) {
        glClear(GL_COLOR_BUFFER_BIT);
        GLubyte img[3 * 2 * 4 * 4];
        for (int i = 0; i < 24; i++)
            putValue(type, img, (size_t)i, encode(type, sample(i)));
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glRasterPos2i(1, 2);
        glDrawPixels(3, 2, GL_RGBA, type, img);
        ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << std::hex << type;
        auto fb = readAll();
        for (int i = 0; i < 24; i++) {
            int px = i / 4, x = 1 + px % 3, y = 2 + px / 3;
            EXPECT_EQ(at(fb, x, y)[i % 4], sample(i)) << "type " << std::hex << type << " i " << std::dec << i;
        }
        GLubyte back[3 * 2 * 4 * 4] = {};
        glReadPixels(1, 2, 3, 2, GL_RGBA, type, back);
        for (int i = 0; i < 24; i++) {
            double want = encode(type, sample(i)), got = getValue(type, back, (size_t)i);
            double tol = type == GL_FLOAT ? 1e-6 : type == GL_UNSIGNED_INT || type == GL_INT ? 512 : 0;
            EXPECT_NEAR(got, want, tol) << "type " << std::hex << type << " i " << std::dec << i;
        }
    }
}

// Formats with fewer components fill in the rest (0 for colour, 1 for
// alpha; luminance into all three); reading luminance sums R, G and B.
TEST(QaPixel, FormatsFillAndReadComponents)
{
    Px g;
    struct Case {
        GLenum format;
        int n;
        GLubyte in[4];
        GLubyte fb[4];
    } cases[] = {
        {GL_RGBA, 4, {10, 20, 30, 40}, {10, 20, 30, 40}},
        {GL_RGB, 3, {10, 20, 30}, {10, 20, 30, 255}},
        {GL_LUMINANCE, 1, {70}, {70, 70, 70, 255}},
        {GL_LUMINANCE_ALPHA, 2, {70, 9}, {70, 70, 70, 9}},
        {GL_RED, 1, {50}, {50, 0, 0, 255}},
        {GL_GREEN, 1, {50}, {0, 50, 0, 255}},
        {GL_BLUE, 1, {50}, {0, 0, 50, 255}},
        {GL_ALPHA, 1, {50}, {0, 0, 0, 50}},
    };
    for (const Case &k : cases) {
        glClear(GL_COLOR_BUFFER_BIT);
        glRasterPos2i(0, 0);
        glDrawPixels(1, 1, k.format, GL_UNSIGNED_BYTE, k.in);
        auto fb = readAll();
        for (int c = 0; c < 4; c++)
            EXPECT_EQ(at(fb, 0, 0)[c], k.fb[c]) << std::hex << k.format << " c" << c;
        // Reading back the same format gives the input again, but for
        // luminance, which is the clamped sum of the three colours.
        GLubyte back[4] = {};
        glReadPixels(0, 0, 1, 1, k.format, GL_UNSIGNED_BYTE, back);
        int want0 = k.format == GL_LUMINANCE || k.format == GL_LUMINANCE_ALPHA ? 210 : k.in[0];
        EXPECT_EQ(back[0], want0) << std::hex << k.format;
        for (int c = 1; c < k.n; c++)
            EXPECT_EQ(back[c], k.in[c]) << std::hex << k.format << " c" << c;
    }
    GLubyte rgb[3] = {200, 100, 50}, l = 0;
    glRasterPos2i(0, 0);
    glDrawPixels(1, 1, GL_RGB, GL_UNSIGNED_BYTE, rgb);
    glReadPixels(0, 0, 1, 1, GL_LUMINANCE, GL_UNSIGNED_BYTE, &l);
    EXPECT_EQ(l, 255);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Unpack: row length, skipped rows and pixels, alignment. Pack: the same on
// the way out; bytes outside the rows written stay as they were.
TEST(QaPixel, PackAndUnpackLayouts)
{
    Px g;
    // A 5-pixel-wide RGB source with rows padded to 16 bytes, of which the
    // 3 x 2 block at (1, 1) is drawn.
    GLubyte src[4 * 16] = {};
    for (int r = 0; r < 4; r++)
        for (int p = 0; p < 5; p++)
            for (int c = 0; c < 3; c++)
                src[r * 16 + p * 3 + c] = (GLubyte)(100 + r * 30 + p * 5 + c);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 5);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 1);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    glRasterPos2i(2, 3);
    glDrawPixels(3, 2, GL_RGB, GL_UNSIGNED_BYTE, src);
    auto fb = readAll();
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++)
            for (int c = 0; c < 3; c++)
                EXPECT_EQ(at(fb, 2 + x, 3 + y)[c], 100 + (y + 1) * 30 + (x + 1) * 5 + c) << x << "," << y;
    EXPECT_EQ(at(fb, 1, 3)[0], 0);
    EXPECT_EQ(at(fb, 5, 3)[0], 0);
    // Read the block back into a layout of 4-pixel rows aligned to 2, skipping one row and two pixels.
    glPixelStorei(GL_PACK_ROW_LENGTH, 4);
    glPixelStorei(GL_PACK_SKIP_ROWS, 1);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 2);
    GLubyte dst[4 * 12];
    std::memset(dst, 0xEE, sizeof dst);
    glReadPixels(2, 3, 3, 2, GL_RGB, GL_UNSIGNED_BYTE, dst);
    for (int y = 0; y < 3; y++)
        for (int b = 0; b < 12; b++) {
            bool inside = y >= 1 && b >= 3 && b < 12;
            int want = inside ? 100 + y * 30 + ((b - 3) / 3 + 1) * 5 + (b % 3) : 0xEE;
            EXPECT_EQ(dst[y * 12 + b], want) << "row " << y << " byte " << b;
        }
    EXPECT_EQ(dst[36], 0xEE);  // beyond the last row
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(QaPixel, SwapBytesOnShortsBothWays)
{
    Px g;
    GLushort in[4] = {0x00FF, 0x00FF, 0x00FF, 0x00FF}; // swapped: 0xFF00
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_TRUE);
    glRasterPos2i(0, 0);
    glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_SHORT, in);
    auto fb = readAll();
    EXPECT_NEAR(at(fb, 0, 0)[0], 0xFF00 / 257.0, 0.51);
    glPixelStorei(GL_PACK_SWAP_BYTES, GL_TRUE);
    GLushort out[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_SHORT, out);
    GLushort plain = (GLushort)(at(fb, 0, 0)[0] * 257);
    EXPECT_EQ(out[0], (GLushort)((plain >> 8) | (plain << 8)));
}

// Zoom: each pixel covers the window pixels whose centres fall in its
// zoomed square; a negative factor draws to the left of (or below) the
// raster position.
TEST(QaPixel, ZoomCoversTheRightPixels)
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

// A bitmap is drawn in the colour the raster position took when it was set,
// at floor(raster - origin), bit order as stored; the position moves by the
// given offsets.
TEST(QaPixel, BitmapColourPlacementAndAdvance)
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

TEST(QaPixel, InvalidRasterPositionDrawsAndMovesNothing)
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
TEST(QaPixel, OverlappingCopyPixels)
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

// Depth and stencil round trips and copies.
TEST(QaPixel, DepthAndStencilRoundTrips)
{
    Px g;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    const GLfloat depth[3] = {0.0f, 0.5f, 1.0f};
    glRasterPos2i(0, 0);
    glDrawPixels(3, 1, GL_DEPTH_COMPONENT, GL_FLOAT, depth);
    GLfloat back[3] = {};
    glReadPixels(0, 0, 3, 1, GL_DEPTH_COMPONENT, GL_FLOAT, back);
    for (int i = 0; i < 3; i++)
        EXPECT_NEAR(back[i], depth[i], 1e-5) << i;
    GLuint ui[3] = {};
    glReadPixels(0, 0, 3, 1, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, ui);
    EXPECT_EQ(ui[0], 0u);
    EXPECT_EQ(ui[2], 0xFFFFFFFFu);
    const GLubyte st[3] = {1, 2, 3};
    glDrawPixels(3, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, st);
    glRasterPos2i(1, 1);
    glCopyPixels(0, 0, 3, 1, GL_STENCIL);
    GLubyte sb[4] = {};
    glReadPixels(0, 1, 4, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, sb);
    EXPECT_EQ(sb[0], 0);
    EXPECT_EQ(sb[1], 1);
    EXPECT_EQ(sb[3], 3);
    glPixelTransferi(GL_INDEX_OFFSET, 4);
    GLubyte so[3] = {};
    glReadPixels(0, 0, 3, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, so);
    EXPECT_EQ(so[0], 5);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Scale, bias and the colour maps on the way in.
TEST(QaPixel, TransferScaleBiasAndMaps)
{
    Px g;
    glPixelTransferf(GL_RED_SCALE, 0.5f);
    glPixelTransferf(GL_GREEN_BIAS, 0.25f);
    const GLubyte in[4] = {200, 0, 0, 255};
    glRasterPos2i(0, 0);
    glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, in);
    // Reading applies the transfer too: once more on the way out.
    GLubyte twice[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, twice);
    EXPECT_NEAR(twice[0], 50, 1);
    EXPECT_NEAR(twice[1], 128, 1);
    glPixelTransferf(GL_RED_SCALE, 1);
    glPixelTransferf(GL_GREEN_BIAS, 0);
    auto fb = readAll();
    EXPECT_NEAR(at(fb, 0, 0)[0], 100, 1);
    EXPECT_NEAR(at(fb, 0, 0)[1], 64, 1);
    const GLfloat inv[2] = {1.0f, 0.0f};
    glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 2, inv);
    glPixelTransferi(GL_MAP_COLOR, GL_TRUE);
    const GLubyte two[8] = {200, 10, 10, 10, 0, 10, 10, 10};
    glDrawPixels(2, 1, GL_RGBA, GL_UNSIGNED_BYTE, two);
    glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
    fb = readAll();
    EXPECT_EQ(at(fb, 0, 0)[0], 0);    // 200/255 picks entry 1 of 2
    EXPECT_EQ(at(fb, 1, 0)[0], 255);  // 0 picks entry 0
    for (int c = 1; c < 4; c++)
        EXPECT_EQ(at(fb, 0, 0)[c], 0) << c;  // the other maps are one entry of 0
    GLint size = 0;
    glGetIntegerv(GL_PIXEL_MAP_R_TO_R_SIZE, &size);
    EXPECT_EQ(size, 2);
    GLfloat m[2] = {};
    glGetPixelMapfv(GL_PIXEL_MAP_R_TO_R, m);
    EXPECT_EQ(m[0], 1.0f);
    EXPECT_EQ(m[1], 0.0f);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(QaPixel, ErrorsChangeNothing)
{
    Px g;
    GLubyte buf[64] = {};
    struct Case {
        const char *what;
        std::function<void()> call;
        GLenum err;
    } cases[] = {
        {"PixelStore bad name", [] { glPixelStorei(0x1234, 1); }, GL_INVALID_ENUM},
        {"PixelStore alignment 3", [] { glPixelStorei(GL_UNPACK_ALIGNMENT, 3); }, GL_INVALID_VALUE},
        {"PixelStore alignment 0", [] { glPixelStorei(GL_PACK_ALIGNMENT, 0); }, GL_INVALID_VALUE},
        {"PixelStore negative row length", [] { glPixelStorei(GL_UNPACK_ROW_LENGTH, -1); }, GL_INVALID_VALUE},
        {"PixelStore negative skip", [] { glPixelStoref(GL_PACK_SKIP_ROWS, -1.0f); }, GL_INVALID_VALUE},
        {"PixelTransfer bad name", [] { glPixelTransferf(0x1234, 1); }, GL_INVALID_ENUM},
        {"PixelMap size 0", [&] { glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 0, (GLfloat *)buf); }, GL_INVALID_VALUE},
        {"PixelMap I_TO_I size 3", [&] { glPixelMapuiv(GL_PIXEL_MAP_I_TO_I, 3, (GLuint *)buf); }, GL_INVALID_VALUE},
        {"PixelMap bad map", [&] { glPixelMapfv(0x1234, 1, (GLfloat *)buf); }, GL_INVALID_ENUM},
        {"PixelMap too big", [&] { glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 1 << 20, (GLfloat *)buf); }, GL_INVALID_VALUE},
        {"GetPixelMap bad map", [&] { glGetPixelMapfv(0x1234, (GLfloat *)buf); }, GL_INVALID_ENUM},
        {"DrawPixels negative height", [&] { glDrawPixels(1, -1, GL_RGBA, GL_UNSIGNED_BYTE, buf); }, GL_INVALID_VALUE},
        {"ReadPixels negative width", [&] { glReadPixels(0, 0, -1, 1, GL_RGBA, GL_UNSIGNED_BYTE, buf); }, GL_INVALID_VALUE},
        {"CopyPixels bad type", [] { glCopyPixels(0, 0, 1, 1, GL_RGBA); }, GL_INVALID_ENUM},
        {"CopyPixels negative width", [] { glCopyPixels(0, 0, -1, 1, GL_COLOR); }, GL_INVALID_VALUE},
        {"Bitmap negative width", [&] { glBitmap(-1, 1, 0, 0, 5, 5, buf); }, GL_INVALID_VALUE},
        {"DrawPixels bitmap type with RGBA", [&] { glDrawPixels(1, 1, GL_RGBA, GL_BITMAP, buf); }, GL_INVALID_ENUM},
        {"ReadPixels colour index in RGBA", [&] { glReadPixels(0, 0, 1, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, buf); },
         GL_INVALID_OPERATION},
    };
    GLfloat rp0[4];
    glRasterPos2i(1, 1);
    glGetFloatv(GL_CURRENT_RASTER_POSITION, rp0);
    for (const Case &k : cases) {
        glPixelZoom(1, 1);
        k.call();
        EXPECT_EQ(glGetError(), k.err) << k.what;
        EXPECT_EQ(getInt(GL_UNPACK_ALIGNMENT), 4) << k.what;
        EXPECT_EQ(getInt(GL_PACK_ALIGNMENT), 4) << k.what;
        EXPECT_EQ(getInt(GL_UNPACK_ROW_LENGTH), 0) << k.what;
        EXPECT_EQ(getInt(GL_PACK_SKIP_ROWS), 0) << k.what;
        EXPECT_EQ(getInt(GL_PIXEL_MAP_R_TO_R_SIZE), 1) << k.what;
        EXPECT_EQ(getInt(GL_PIXEL_MAP_I_TO_I_SIZE), 1) << k.what;
        GLfloat rp[4];
        glGetFloatv(GL_CURRENT_RASTER_POSITION, rp);
        EXPECT_EQ(rp[0], rp0[0]) << k.what;
    }
    for (GLubyte b : readAll())
        ASSERT_EQ(b, 0);
    // Inside Begin/End every pixel command is refused.
    struct Inside {
        const char *what;
        std::function<void()> call;
    } inside[] = {
        {"PixelStore", [] { glPixelStorei(GL_UNPACK_ALIGNMENT, 1); }},
        {"PixelTransfer", [] { glPixelTransferf(GL_RED_SCALE, 2); }},
        {"PixelZoom", [] { glPixelZoom(2, 2); }},
        {"PixelMap", [] { GLfloat v = 0; glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 1, &v); }},
        {"GetPixelMap", [] { GLfloat v[1]; glGetPixelMapfv(GL_PIXEL_MAP_R_TO_R, v); }},
        {"DrawPixels", [&] { glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, buf); }},
        {"ReadPixels", [&] { glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, buf); }},
        {"CopyPixels", [] { glCopyPixels(0, 0, 1, 1, GL_COLOR); }},
        {"Bitmap", [&] { glBitmap(1, 1, 0, 0, 1, 1, buf); }},
    };
    for (const Inside &k : inside) {
        glBegin(GL_POINTS);
        k.call();
        glEnd();
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION) << k.what;
    }
    GLfloat zx = 0;
    glGetFloatv(GL_ZOOM_X, &zx);
    EXPECT_EQ(zx, 1);
    GLfloat scale = 0;
    glGetFloatv(GL_RED_SCALE, &scale);
    EXPECT_EQ(scale, 1);
    EXPECT_EQ(getInt(GL_UNPACK_ALIGNMENT), 4);
    GLfloat rp[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, rp);
    EXPECT_EQ(rp[0], rp0[0]);
    EXPECT_EQ(rp[1], rp0[1]);
}

TEST(QaPixel, CopyAndReadOfMissingBuffersAreInvalidOperations)
{
    Px g(OGL_RGBA);
    GLfloat buf[4];
    glCopyPixels(0, 0, 1, 1, GL_DEPTH);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    glCopyPixels(0, 0, 1, 1, GL_STENCIL);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    glReadPixels(0, 0, 1, 1, GL_STENCIL_INDEX, GL_FLOAT, buf);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
}

// Pixel rectangles and bitmaps in feedback mode give a token with the
// raster position's vertex; the bitmap still moves the position.
TEST(QaPixel, PixelCommandsInFeedback)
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

namespace {

// A copy applies the transfer once; zoom applies to copies but not to bitmaps.
TEST(QaPixel, CopyTransfersOnceAndBitmapsIgnoreZoom)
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

// Colour indices drawn into RGBA go through the index-to-colour maps after
// the shift and offset; a GL_BITMAP image is indices 0 and 1.
TEST(QaPixel, ColourIndicesIntoRgba)
{
    Px g;
    const GLfloat toR[4] = {0.0f, 1.0f, 0.5f, 0.25f};
    const GLfloat toA[4] = {1, 1, 1, 1};
    glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 4, toR);
    glPixelMapfv(GL_PIXEL_MAP_I_TO_A, 4, toA);
    const GLubyte idx[3] = {0, 1, 5};  // 5 + 1 wraps to entry 2 of a 4-entry map
    glPixelTransferi(GL_INDEX_OFFSET, 1);
    glRasterPos2i(0, 0);
    glDrawPixels(3, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, idx);
    glPixelTransferi(GL_INDEX_OFFSET, 0);
    auto fb = readAll();
    EXPECT_EQ(at(fb, 0, 0)[0], 255);
    EXPECT_EQ(at(fb, 1, 0)[0], 128);
    EXPECT_EQ(at(fb, 2, 0)[0], 128);
    EXPECT_EQ(at(fb, 2, 0)[3], 255);
    const GLubyte bm = 0xA0;  // 1 0 1
    glRasterPos2i(0, 1);
    glDrawPixels(3, 1, GL_COLOR_INDEX, GL_BITMAP, &bm);
    fb = readAll();
    EXPECT_EQ(at(fb, 0, 1)[0], 255);
    EXPECT_EQ(at(fb, 1, 1)[0], 0);
    EXPECT_EQ(at(fb, 2, 1)[0], 255);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Integer map values: colour maps scale them to [0, 1]; index maps keep them.
TEST(QaPixel, PixelMapIntegerForms)
{
    Px g;
    const GLushort us[2] = {0, 65535};
    glPixelMapusv(GL_PIXEL_MAP_I_TO_G, 2, us);
    const GLuint ui[2] = {0xFFFFFFFFu, 0};
    glPixelMapuiv(GL_PIXEL_MAP_B_TO_B, 2, ui);
    const GLushort ius[2] = {3, 700};
    glPixelMapusv(GL_PIXEL_MAP_I_TO_I, 2, ius);
    GLfloat f[2] = {};
    glGetPixelMapfv(GL_PIXEL_MAP_I_TO_G, f);
    EXPECT_EQ(f[0], 0);
    EXPECT_EQ(f[1], 1);
    glGetPixelMapfv(GL_PIXEL_MAP_B_TO_B, f);
    EXPECT_EQ(f[0], 1);
    EXPECT_EQ(f[1], 0);
    glGetPixelMapfv(GL_PIXEL_MAP_I_TO_I, f);
    EXPECT_EQ(f[0], 3);
    EXPECT_EQ(f[1], 700);
    const GLfloat half[1] = {0.5f};
    glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 1, half);
    GLushort gus = 0;
    glGetPixelMapusv(GL_PIXEL_MAP_R_TO_R, &gus);
    EXPECT_NEAR(gus, 32767.5, 0.5);
    GLuint gui[2] = {};
    glGetPixelMapuiv(GL_PIXEL_MAP_I_TO_I, gui);
    EXPECT_EQ(gui[1], 700u);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Colour-index visuals: indices round trip with the shift, offset and map.
TEST(QaPixel, IndexVisualRoundTrip)
{
    Px g(OGL_INDEX);
    const GLubyte idx[4] = {1, 2, 3, 4};
    glRasterPos2i(0, 0);
    glDrawPixels(4, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, idx);
    GLubyte back[4] = {};
    glReadPixels(0, 0, 4, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, back);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(back[i], idx[i]) << i;
    glPixelTransferi(GL_INDEX_SHIFT, 1);
    glPixelTransferi(GL_INDEX_OFFSET, -1);
    glReadPixels(0, 0, 4, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, back);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(back[i], idx[i] * 2 - 1) << i;
    GLfloat fl[4] = {};
    glPixelTransferi(GL_INDEX_SHIFT, -1);
    glPixelTransferi(GL_INDEX_OFFSET, 0);
    glReadPixels(0, 0, 4, 1, GL_COLOR_INDEX, GL_FLOAT, fl);
    EXPECT_EQ(fl[0], 0);
    EXPECT_EQ(fl[3], 2);
    glPixelTransferi(GL_INDEX_SHIFT, 0);
    const GLuint map[4] = {10, 11, 12, 13};
    glPixelMapuiv(GL_PIXEL_MAP_I_TO_I, 4, map);
    glPixelTransferi(GL_MAP_COLOR, GL_TRUE);
    glReadPixels(0, 0, 4, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, back);
    EXPECT_EQ(back[0], 11);
    EXPECT_EQ(back[3], 10);  // 4 & 3 = 0
    // Bitmaps draw the raster index.
    glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
    glIndexi(9);
    glRasterPos2i(0, 2);
    const GLubyte one = 0x80;
    glBitmap(1, 1, 0, 0, 0, 0, &one);
    glReadPixels(0, 2, 1, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, back);
    EXPECT_EQ(back[0], 9);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(QaPixel, DepthScaleBiasAndZoomedDepth)
{
    Px g;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glClear(GL_DEPTH_BUFFER_BIT);
    glPixelTransferf(GL_DEPTH_SCALE, 0.5f);
    glPixelTransferf(GL_DEPTH_BIAS, 0.25f);
    const GLfloat d[1] = {1.0f};
    glRasterPos2i(0, 0);
    glPixelZoom(2, 1);
    glDrawPixels(1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, d);
    glPixelTransferf(GL_DEPTH_SCALE, 1);
    glPixelTransferf(GL_DEPTH_BIAS, 0);
    GLfloat back[3] = {};
    glReadPixels(0, 0, 3, 1, GL_DEPTH_COMPONENT, GL_FLOAT, back);
    EXPECT_NEAR(back[0], 0.75f, 1e-5);
    EXPECT_NEAR(back[1], 0.75f, 1e-5);
    EXPECT_NEAR(back[2], 1.0f, 1e-5);  // the clear value
    glPixelTransferf(GL_DEPTH_BIAS, 0.5f);
    glReadPixels(0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, back);
    EXPECT_NEAR(back[0], 1.0f, 1e-5);  // clamped
}

// Drawing partly outside the window writes the visible part only; reading
// partly outside leaves the inside pixels right.
TEST(QaPixel, RectanglesAtTheWindowEdge)
{
    Px g;
    GLubyte img[4 * 4 * 4];
    for (int i = 0; i < 16; i++)
        for (int c = 0; c < 4; c++)
            img[i * 4 + c] = (GLubyte)(i * 10 + 10);
    glRasterPos2i(6, 6);
    glDrawPixels(4, 4, GL_RGBA, GL_UNSIGNED_BYTE, img);
    auto fb = readAll();
    EXPECT_EQ(at(fb, 6, 6)[0], 10);
    EXPECT_EQ(at(fb, 7, 7)[0], 60);
    GLubyte back[4 * 4 * 4];
    std::memset(back, 0, sizeof back);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(6, 6, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE, back);
    EXPECT_EQ(back[0], 10);
    EXPECT_EQ(back[(1 * 4 + 1) * 4], 60);
    // A raster position left of the window with a valid position (via glBitmap's move).
    glClear(GL_COLOR_BUFFER_BIT);
    glRasterPos2i(0, 0);
    glBitmap(0, 0, 0, 0, -2, 0, nullptr);
    glDrawPixels(4, 1, GL_RGBA, GL_UNSIGNED_BYTE, img);
    fb = readAll();
    EXPECT_EQ(at(fb, 0, 0)[0], 30);
    EXPECT_EQ(at(fb, 1, 0)[0], 40);
    EXPECT_EQ(at(fb, 2, 0)[0], 0);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

} // namespace

namespace {

// Bitmaps honour the unpack layout to the bit: skipped pixels, row length,
// alignment and bit order.
TEST(QaPixel, BitmapUnpackLayoutToTheBit)
{
    Px g;
    glColor3f(1, 1, 1);
    // Rows of 16 pixels (2 bytes, aligned to 1); skip 3 pixels and 1 row; 4 x 2 drawn.
    const GLubyte src[3][2] = {{0xFF, 0xFF}, {0x15, 0x00}, {0x0A, 0x80}};
    // row 1 bits: 0001 0101 -> from bit 3: 1 0 1 0 ; row 2: 0000 1010 -> 0 1 0 1
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 16);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 3);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 1);
    glRasterPos2i(0, 0);
    glBitmap(4, 2, 0, 0, 0, 0, &src[0][0]);
    auto fb = readAll();
    const int want[2][4] = {{1, 0, 1, 0}, {0, 1, 0, 1}};
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 4; x++)
            EXPECT_EQ(at(fb, x, y)[0], want[y][x] ? 255 : 0) << x << "," << y;
    // The same with least significant bit first: row 1 bits from bit 3 upwards.
    glClear(GL_COLOR_BUFFER_BIT);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_TRUE);
    glBitmap(4, 2, 0, 0, 0, 0, &src[0][0]);
    fb = readAll();
    // 0x15 = 0001 0101: bits 3..6 = 0 1 0 0 ; 0x0A = 0000 1010: bits 3..6 = 1 0 0 0
    const int lsb[2][4] = {{0, 1, 0, 0}, {1, 0, 0, 0}};
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 4; x++)
            EXPECT_EQ(at(fb, x, y)[0], lsb[y][x] ? 255 : 0) << "lsb " << x << "," << y;
}

// Stencil values as bitmaps: drawing sets 0 or 1, reading keeps the low bit.
TEST(QaPixel, StencilAsBitmap)
{
    Px g;
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    const GLubyte bits = 0xB0;  // 1 0 1 1
    glRasterPos2i(0, 0);
    glDrawPixels(4, 1, GL_STENCIL_INDEX, GL_BITMAP, &bits);
    GLubyte s[4] = {};
    glReadPixels(0, 0, 4, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, s);
    EXPECT_EQ(s[0], 1);
    EXPECT_EQ(s[1], 0);
    EXPECT_EQ(s[3], 1);
    const GLubyte three[4] = {3, 2, 5, 4};
    glDrawPixels(4, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, three);
    GLubyte back = 0;
    glReadPixels(0, 0, 4, 1, GL_STENCIL_INDEX, GL_BITMAP, &back);
    EXPECT_EQ(back, 0xA0);  // 1 0 1 0
    glPixelStorei(GL_PACK_LSB_FIRST, GL_TRUE);
    back = 0;
    glReadPixels(0, 0, 4, 1, GL_STENCIL_INDEX, GL_BITMAP, &back);
    EXPECT_EQ(back, 0x05);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// The polygon stipple and texture images pass through the pack and unpack state.
TEST(QaPixel, StippleAndTextureImagesUseThePixelStore)
{
    Px g;
    GLubyte pat[32 * 4 * 2] = {};  // rows of 8 bytes (row length 64 bits), only the first 4 used
    for (int r = 0; r < 32; r++)
        for (int b = 0; b < 4; b++)
            pat[r * 8 + b] = (GLubyte)(r * 4 + b);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 64);
    glPolygonStipple(pat);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    GLubyte out[32 * 4] = {};
    glGetPolygonStipple(out);
    for (int r = 0; r < 32; r++)
        for (int b = 0; b < 4; b++)
            ASSERT_EQ(out[r * 4 + b], r * 4 + b) << r << " " << b;
    // Texture image in, packed out with a skip.
    const GLubyte texel[2 * 2 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
    GLubyte tout[3 * 8] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 3);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, tout);
    // rows of 9 bytes padded to 12; each row starts 3 bytes in
    EXPECT_EQ(tout[3], 1);
    EXPECT_EQ(tout[8], 6);
    EXPECT_EQ(tout[12 + 3], 7);
    EXPECT_EQ(tout[12 + 8], 12);
    EXPECT_EQ(tout[0], 0);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

} // namespace

namespace {

// Reading a colour format from a colour-index visual looks each index (after
// shift and offset) up in the index-to-colour maps.
TEST(QaPixel, IndexVisualReadsColourFormatsThroughTheMaps)
{
    Px g(OGL_INDEX);
    const GLubyte idx[3] = {0, 1, 2};
    glRasterPos2i(0, 0);
    glDrawPixels(3, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, idx);
    const GLfloat toR[4] = {0.0f, 0.2f, 0.4f, 0.6f}, toG[4] = {1, 0, 0.5f, 0}, toB[4] = {0, 0, 0.8f, 0.2f};
    const GLfloat toA[4] = {0.25f, 0.5f, 0.75f, 1};
    glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 4, toR);
    glPixelMapfv(GL_PIXEL_MAP_I_TO_G, 4, toG);
    glPixelMapfv(GL_PIXEL_MAP_I_TO_B, 4, toB);
    glPixelMapfv(GL_PIXEL_MAP_I_TO_A, 4, toA);
    GLubyte rgba[12] = {};
    glReadPixels(0, 0, 3, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(rgba[i * 4 + 0], (GLubyte)std::lround(toR[i] * 255)) << i;
        EXPECT_EQ(rgba[i * 4 + 1], (GLubyte)std::lround(toG[i] * 255)) << i;
        EXPECT_EQ(rgba[i * 4 + 2], (GLubyte)std::lround(toB[i] * 255)) << i;
        EXPECT_EQ(rgba[i * 4 + 3], (GLubyte)std::lround(toA[i] * 255)) << i;
    }
    glPixelTransferi(GL_INDEX_OFFSET, 1);  // 0, 1, 2 -> 1, 2, 3
    GLfloat lum[3] = {};
    glReadPixels(0, 0, 3, 1, GL_LUMINANCE, GL_FLOAT, lum);
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_NEAR(lum[0], 0.2f, 1e-6);
    EXPECT_NEAR(lum[1], 1.0f, 1e-6);  // 0.4 + 0.5 + 0.8, clamped
    EXPECT_NEAR(lum[2], 0.8f, 1e-6);
    // Drawing a colour format there is still refused.
    glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
}

// An index turned into a colour by the index-to-colour maps has passed the
// colour scale, bias and colour-to-colour maps already: they do not touch it,
// whether it is drawn, read, or made into a texture.
TEST(QaPixel, IndicesTurnedIntoColoursSkipTheColourTransfer)
{
    const GLfloat toR[2] = {0.2f, 0.6f}, toA[2] = {1, 1};
    const GLfloat zero[1] = {0};
    auto setTransfer = [&] {
        glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 2, toR);
        glPixelMapfv(GL_PIXEL_MAP_I_TO_A, 2, toA);
        glPixelTransferf(GL_RED_SCALE, 0.5f);
        glPixelTransferf(GL_GREEN_BIAS, 0.5f);
        glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 1, zero);
        glPixelTransferi(GL_MAP_COLOR, GL_TRUE);
    };
    auto clearTransfer = [] {
        glPixelTransferf(GL_RED_SCALE, 1);
        glPixelTransferf(GL_GREEN_BIAS, 0);
        glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
    };
    const GLubyte idx[2] = {0, 1};
    {
        Px g;
        setTransfer();
        glRasterPos2i(0, 0);
        glDrawPixels(2, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, idx);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, idx);
        clearTransfer();
        auto fb = readAll();
        EXPECT_EQ(at(fb, 0, 0)[0], 51);
        EXPECT_EQ(at(fb, 1, 0)[0], 153);
        EXPECT_EQ(at(fb, 0, 0)[1], 0);
        GLubyte tex[8] = {};
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, tex);
        EXPECT_EQ(tex[0], 51);
        EXPECT_EQ(tex[4], 153);
        EXPECT_EQ(tex[1], 0);
    }
    {
        Px g(OGL_INDEX);
        glRasterPos2i(0, 0);
        glDrawPixels(2, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, idx);
        setTransfer();
        glPixelTransferi(GL_MAP_COLOR, GL_FALSE);  // the index-to-index map would apply to the indices
        GLubyte rgba[8] = {};
        glReadPixels(0, 0, 2, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        EXPECT_EQ(rgba[0], 51);
        EXPECT_EQ(rgba[4], 153);
        EXPECT_EQ(rgba[1], 0);
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, 2, 1, 0);
        clearTransfer();
        GLubyte tex[8] = {};
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, tex);
        EXPECT_EQ(tex[0], 51);
        EXPECT_EQ(tex[4], 153);
        EXPECT_EQ(tex[1], 0);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
}

} // namespace

namespace {

// Float forms of the integer and boolean parameters: integers round to the
// nearest, booleans are true when not zero.
TEST(QaPixel, FloatFormsOfPixelParameters)
{
    Px g;
    glPixelStoref(GL_UNPACK_ROW_LENGTH, 2.6f);
    glPixelStoref(GL_PACK_SKIP_PIXELS, 3.4f);
    glPixelStoref(GL_UNPACK_SWAP_BYTES, 0.5f);
    glPixelStoref(GL_PACK_ALIGNMENT, 8.0f);
    EXPECT_EQ(getInt(GL_UNPACK_ROW_LENGTH), 3);
    EXPECT_EQ(getInt(GL_PACK_SKIP_PIXELS), 3);
    EXPECT_EQ(getInt(GL_UNPACK_SWAP_BYTES), 1);
    EXPECT_EQ(getInt(GL_PACK_ALIGNMENT), 8);
    glPixelTransferf(GL_INDEX_OFFSET, 2.7f);
    glPixelTransferf(GL_MAP_STENCIL, 0.25f);
    glPixelTransferi(GL_RED_SCALE, 2);
    EXPECT_EQ(getInt(GL_INDEX_OFFSET), 3);
    GLboolean b = GL_FALSE;
    glGetBooleanv(GL_MAP_STENCIL, &b);
    EXPECT_TRUE(b);
    GLfloat f = 0;
    glGetFloatv(GL_RED_SCALE, &f);
    EXPECT_EQ(f, 2);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Double-buffered surfaces: pixels go to and come from the chosen buffers.
TEST(QaPixel, DrawAndReadBuffers)
{
    Px g(OGL_RGBA | OGL_ALPHA | OGL_DOUBLE);
    EXPECT_EQ(getInt(GL_READ_BUFFER), GL_BACK);
    EXPECT_EQ(getInt(GL_DRAW_BUFFER), GL_BACK);
    const GLubyte red[4] = {255, 0, 0, 255}, blue[4] = {0, 0, 255, 255};
    glRasterPos2i(0, 0);
    glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, red);
    glDrawBuffer(GL_FRONT);
    glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, blue);
    GLubyte px[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 255);
    glReadBuffer(GL_FRONT);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[2], 255);
    // A copy from the front to the back.
    glDrawBuffer(GL_BACK);
    glRasterPos2i(1, 0);
    glCopyPixels(0, 0, 1, 1, GL_COLOR);
    glReadBuffer(GL_BACK);
    glReadPixels(1, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[2], 255);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    Px s(OGL_RGBA);
    glReadBuffer(GL_BACK);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    EXPECT_EQ(getInt(GL_READ_BUFFER), GL_FRONT);
}

} // namespace

namespace {

// The pixel-mode group holds the transfer values, the zoom and the read
// buffer; the pixel store is client state and stays out.
TEST(QaPixel, PixelModeAttributeGroup)
{
    Px g(OGL_RGBA | OGL_DOUBLE);
    glPushAttrib(GL_PIXEL_MODE_BIT);
    glPixelTransferf(GL_RED_SCALE, 2);
    glPixelTransferf(GL_ALPHA_BIAS, 0.5f);
    glPixelTransferf(GL_DEPTH_SCALE, 3);
    glPixelTransferi(GL_INDEX_SHIFT, 2);
    glPixelTransferi(GL_INDEX_OFFSET, 7);
    glPixelTransferi(GL_MAP_COLOR, GL_TRUE);
    glPixelTransferi(GL_MAP_STENCIL, GL_TRUE);
    glPixelZoom(2, -3);
    glReadBuffer(GL_FRONT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPopAttrib();
    GLfloat f[2];
    glGetFloatv(GL_RED_SCALE, f);
    EXPECT_EQ(f[0], 1);
    glGetFloatv(GL_ALPHA_BIAS, f);
    EXPECT_EQ(f[0], 0);
    glGetFloatv(GL_DEPTH_SCALE, f);
    EXPECT_EQ(f[0], 1);
    EXPECT_EQ(getInt(GL_INDEX_SHIFT), 0);
    EXPECT_EQ(getInt(GL_INDEX_OFFSET), 0);
    EXPECT_EQ(getInt(GL_MAP_COLOR), 0);
    EXPECT_EQ(getInt(GL_MAP_STENCIL), 0);
    glGetFloatv(GL_ZOOM_X, &f[0]);
    glGetFloatv(GL_ZOOM_Y, &f[1]);
    EXPECT_EQ(f[0], 1);
    EXPECT_EQ(f[1], 1);
    EXPECT_EQ(getInt(GL_READ_BUFFER), GL_BACK);
    EXPECT_EQ(getInt(GL_UNPACK_ALIGNMENT), 1);
    // The restored transfer is the one in force.
    const GLubyte in[4] = {100, 0, 0, 255};
    glRasterPos2i(0, 0);
    glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, in);
    GLubyte out[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, out);
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

} // namespace

namespace {

// A zero zoom draws nothing; a copy mirrored by a negative zoom reads the
// source before it writes.
TEST(QaPixel, ZeroAndMirroringZoom)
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

} // namespace
