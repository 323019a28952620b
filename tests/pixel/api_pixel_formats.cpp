// Pixel rectangles drawn and read back in every format and type: exact
// round trips, the components a format fills in, the pack and unpack
// layouts (rows, skips, alignment, swapped bytes, bits of a bitmap), depth
// and stencil, rectangles at the window's edge, the draw and read buffers,
// and the polygon stipple and texture images under the same pixel store.
#include "pixel/pixel_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using pixfix::at;
using pixfix::getInt;
using pixfix::Px;
using pixfix::readAll;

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

TEST(PixelFormats, DrawThenReadInEveryTypeIsExact)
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
TEST(PixelFormats, FormatsFillAndReadComponents)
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
TEST(PixelStore, PackAndUnpackLayouts)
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

TEST(PixelStore, SwapBytesOnShortsBothWays)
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

// Bitmaps honour the unpack layout to the bit: skipped pixels, row length,
// alignment and bit order.
TEST(PixelStore, BitmapUnpackLayoutToTheBit)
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

// The polygon stipple and texture images pass through the pack and unpack state.
TEST(PixelStore, StippleAndTextureImagesUseThePixelStore)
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

// Depth and stencil round trips and copies.
TEST(PixelFormats, DepthAndStencilRoundTrips)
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

// Stencil values as bitmaps: drawing sets 0 or 1, reading keeps the low bit.
TEST(PixelFormats, StencilAsBitmap)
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

// Drawing partly outside the window writes the visible part only; reading
// partly outside leaves the inside pixels right.
TEST(PixelFormats, RectanglesAtTheWindowEdge)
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

// Double-buffered surfaces: pixels go to and come from the chosen buffers.
TEST(PixelFormats, DrawAndReadBuffers)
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
