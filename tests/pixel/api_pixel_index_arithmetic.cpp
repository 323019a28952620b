// Index and stencil arithmetic of pixel rectangles: the shift and offset
// are exact in 64-bit two's complement whatever their size, and an index
// read into a client type keeps the low bits that type holds without a
// sign (2^7 - 1 for GL_BYTE, 2^8 - 1 for GL_UNSIGNED_BYTE, ...). Drawn and
// copied values keep the low bits of the buffer.
#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr int W = 16, H = 16;

struct Surface : glfix::GLContext {
    explicit Surface(unsigned mode) : GLContext(mode, W, H)
    {
        glViewport(0, 0, W, H);
        glfix::pixelSpace(W, H);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }
};

// What the shift and offset make of value v.
uint64_t shifted(int64_t v, int shift, int offset)
{
    uint64_t u = (uint64_t)v;
    if (shift > 0)
        u = shift >= 64 ? 0 : u << shift;
    else if (shift < 0)
        u = shift <= -63 ? (v < 0 ? ~0ull : 0) : (uint64_t)(v >> -shift);
    return u + (uint64_t)(int64_t)offset;
}

// The index u as an element of type t, widened to 64 bits for comparing:
// the low bits the type holds without a sign, or the value itself as a float.
int64_t asElement(GLenum t, uint64_t u)
{
    switch (t) {
    case GL_UNSIGNED_BYTE: return (int64_t)(u & 0xFF);
    case GL_BYTE: return (int64_t)(u & 0x7F);
    case GL_UNSIGNED_SHORT: return (int64_t)(u & 0xFFFF);
    case GL_SHORT: return (int64_t)(u & 0x7FFF);
    case GL_UNSIGNED_INT: return (int64_t)(u & 0xFFFFFFFFu);
    case GL_INT: return (int64_t)(u & 0x7FFFFFFF);
    default: return 0;
    }
}

// Element i of a client image of type t, as read back.
int64_t elementAt(GLenum t, const std::vector<unsigned char> &buf, size_t i)
{
    switch (t) {
    case GL_UNSIGNED_BYTE: return buf[i];
    case GL_BYTE: return (GLbyte)buf[i];
    case GL_UNSIGNED_SHORT: { GLushort v; std::memcpy(&v, &buf[i * 2], 2); return v; }
    case GL_SHORT: { GLshort v; std::memcpy(&v, &buf[i * 2], 2); return v; }
    case GL_UNSIGNED_INT: { GLuint v; std::memcpy(&v, &buf[i * 4], 4); return v; }
    case GL_INT: { GLint v; std::memcpy(&v, &buf[i * 4], 4); return v; }
    default: return 0;
    }
}

float floatAt(const std::vector<unsigned char> &buf, size_t i)
{
    float f;
    std::memcpy(&f, &buf[i * 4], 4);
    return f;
}

const GLenum kTypes[] = {GL_UNSIGNED_BYTE, GL_BYTE, GL_UNSIGNED_SHORT, GL_SHORT, GL_UNSIGNED_INT, GL_INT, GL_FLOAT};

// Reads one value back as each type after the given shift and offset and
// checks it against the arithmetic above.
void expectReads(GLenum format, int64_t v, int shift, int offset)
{
    glPixelTransferi(GL_INDEX_SHIFT, shift);
    glPixelTransferi(GL_INDEX_OFFSET, offset);
    const uint64_t u = shifted(v, shift, offset);
    for (GLenum t : kTypes) {
        std::vector<unsigned char> buf(4, 0xA5);
        glReadPixels(0, 0, 1, 1, format, t, buf.data());
        ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        if (t == GL_FLOAT)
            EXPECT_EQ(floatAt(buf, 0), (float)(int64_t)u) << v << " " << shift << " " << offset;
        else
            EXPECT_EQ(elementAt(t, buf, 0), asElement(t, u)) << std::hex << t << std::dec << " " << v << " " << shift
                                                             << " " << offset;
    }
    glPixelTransferi(GL_INDEX_SHIFT, 0);
    glPixelTransferi(GL_INDEX_OFFSET, 0);
}

// Stencil values and colour indices read into every type, with shifts and
// offsets up to and beyond the width of the arithmetic.
TEST(PixelIndexArithmetic, ReadsMaskToTheirType)
{
    struct Case {
        int value, shift, offset;
    } cases[] = {
        {200, 0, 0},        // GL_BYTE reads 72, not -56
        {200, 8, 0},        // beyond every short: the low bits
        {200, 0, -201},     // -1: every bit the type holds
        {200, -3, 0},       // 25
        {200, 32, 7},       // nothing of 200 is left in 32 bits
        {200, 39, 1},
        {200, 40, 5},
        {200, -40, 9},
        {255, 63, 0},
        {255, 64, 3},
        {200, INT_MAX, 1},
        {200, INT_MIN, 2},
        {200, 0, INT_MAX},  // wraps the signed word, not the arithmetic
        {200, 1, INT_MIN},
        {0, 0, -1},
    };
    {
        Surface g(OGL_RGBA | OGL_STENCIL);
        for (const Case &k : cases) {
            glClearStencil(k.value);
            glClear(GL_STENCIL_BUFFER_BIT);
            expectReads(GL_STENCIL_INDEX, k.value, k.shift, k.offset);
        }
    }
    Surface g(OGL_INDEX);
    for (const Case &k : cases) {
        glClearIndex((float)k.value);
        glClear(GL_COLOR_BUFFER_BIT);
        expectReads(GL_COLOR_INDEX, k.value, k.shift, k.offset);
    }
}

// An offset given as a float of any size is stored saturated, and the
// arithmetic with it stays exact.
TEST(PixelIndexArithmetic, HugeFloatOffsets)
{
    Surface g(OGL_RGBA | OGL_STENCIL);
    glClearStencil(200);
    glClear(GL_STENCIL_BUFFER_BIT);
    for (float off : {1e30f, -1e30f, 3e9f, -3e9f}) {
        glPixelTransferf(GL_INDEX_OFFSET, off);
        GLint stored = 0;
        glGetIntegerv(GL_INDEX_OFFSET, &stored);
        EXPECT_EQ(stored, off > 0 ? INT_MAX : INT_MIN);
        expectReads(GL_STENCIL_INDEX, 200, 40, stored);
    }
}

// Values drawn and copied keep the low bits of the arithmetic, not a value
// saturated on the way: into the stencil buffer, into colour indices.
TEST(PixelIndexArithmetic, DrawnAndCopiedValuesKeepTheLowBits)
{
    struct Case {
        int value, shift, offset;
    } cases[] = {
        {3, 39, 1}, {3, 33, -1}, {5, 0, -6}, {7, 62, 0x1234}, {9, -2, -3}, {200, INT_MIN, 17}, {1, INT_MAX, -1},
    };
    for (unsigned mode : {(unsigned)(OGL_RGBA | OGL_STENCIL), (unsigned)OGL_INDEX}) {
        Surface g(mode);
        const bool stencil = mode & OGL_STENCIL;
        const GLenum format = stencil ? GL_STENCIL_INDEX : GL_COLOR_INDEX;
        for (const Case &k : cases) {
            const uint64_t want = shifted(k.value, k.shift, k.offset) & 0xFF;
            const GLubyte v = (GLubyte)k.value;
            glPixelTransferi(GL_INDEX_SHIFT, k.shift);
            glPixelTransferi(GL_INDEX_OFFSET, k.offset);
            glRasterPos2i(0, 0);
            glDrawPixels(1, 1, format, GL_UNSIGNED_BYTE, &v);
            glPixelTransferi(GL_INDEX_SHIFT, 0);
            glPixelTransferi(GL_INDEX_OFFSET, 0);
            // The same value copied from (0, 0) to (1, 0) with the transfer.
            glRasterPos2i(2, 0);
            glDrawPixels(1, 1, format, GL_UNSIGNED_BYTE, &v);
            glPixelTransferi(GL_INDEX_SHIFT, k.shift);
            glPixelTransferi(GL_INDEX_OFFSET, k.offset);
            glRasterPos2i(1, 0);
            glCopyPixels(2, 0, 1, 1, stencil ? GL_STENCIL : GL_COLOR);
            glPixelTransferi(GL_INDEX_SHIFT, 0);
            glPixelTransferi(GL_INDEX_OFFSET, 0);
            GLubyte back[2] = {};
            glReadPixels(0, 0, 2, 1, format, GL_UNSIGNED_BYTE, back);
            EXPECT_EQ(back[0], want) << k.value << " " << k.shift << " " << k.offset;
            EXPECT_EQ(back[1], want) << k.value << " " << k.shift << " " << k.offset;
            EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        }
    }
}

// Indices looked up in the index-to-colour maps after a huge shift and
// offset take the entry of their low bits.
TEST(PixelIndexArithmetic, MapLookUpsAfterHugeShifts)
{
    Surface g(OGL_RGBA | OGL_ALPHA);
    const GLfloat toR[4] = {0.0f, 0.2f, 0.6f, 1.0f}, one[1] = {1.0f};
    glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 4, toR);
    glPixelMapfv(GL_PIXEL_MAP_I_TO_A, 1, one);
    struct Case {
        int shift, offset, entry;
    } cases[] = {{40, 2, 2}, {62, 3, 3}, {-50, 1, 1}, {INT_MIN, -1, 3}, {33, INT_MAX, 3}};
    for (const Case &k : cases) {
        const GLubyte idx = 1;
        glPixelTransferi(GL_INDEX_SHIFT, k.shift);
        glPixelTransferi(GL_INDEX_OFFSET, k.offset);
        glRasterPos2i(0, 0);
        glDrawPixels(1, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, &idx);
        glPixelTransferi(GL_INDEX_SHIFT, 0);
        glPixelTransferi(GL_INDEX_OFFSET, 0);
        GLubyte px[4] = {};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        EXPECT_EQ(px[0], (GLubyte)(toR[k.entry] * 255 + 0.5f)) << k.shift << " " << k.offset;
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// A storm of shifts up to +-40 and beyond, offsets up to +-1e30, with the
// maps on and off, through every pixel command and both visuals: only the
// arithmetic decides what is read back, and nothing overflows (the
// sanitizer build fails on any undefined operation).
TEST(PixelIndexArithmetic, Storm)
{
    const float offsets[] = {0, 1, -1, 255, -256, 3e9f, -3e9f, 1e30f, -1e30f, 123456.7f};
    for (unsigned mode : {(unsigned)(OGL_RGBA | OGL_STENCIL), (unsigned)OGL_INDEX}) {
        Surface g(mode);
        const bool stencil = mode & OGL_STENCIL;
        const GLenum format = stencil ? GL_STENCIL_INDEX : GL_COLOR_INDEX;
        std::vector<GLubyte> img(W * H);
        for (size_t i = 0; i < img.size(); i++)
            img[i] = (GLubyte)(i * 37 + 11);
        std::mt19937 rng(stencil ? 7 : 8);
        const GLuint smap[4] = {5, 6, 7, 0xFFFFFFFFu};
        glPixelMapuiv(stencil ? GL_PIXEL_MAP_S_TO_S : GL_PIXEL_MAP_I_TO_I, 4, smap);
        for (int round = 0; round < 200; round++) {
            int shift = (int)(rng() % 83) - 41;
            if (rng() % 10 == 0)
                shift = rng() % 2 ? INT_MAX : INT_MIN;
            glPixelTransferi(GL_INDEX_SHIFT, shift);
            glPixelTransferf(GL_INDEX_OFFSET, offsets[rng() % std::size(offsets)]);
            glPixelTransferi(stencil ? GL_MAP_STENCIL : GL_MAP_COLOR, rng() % 4 == 0);
            glPixelZoom(rng() % 3 == 0 ? -1.5f : 1.0f, 1.0f);
            glRasterPos2i((int)(rng() % W), (int)(rng() % H));
            switch (rng() % 3) {
            case 0: glDrawPixels(W, H, format, GL_UNSIGNED_BYTE, img.data()); break;
            case 1: glCopyPixels(0, 0, W, H, stencil ? GL_STENCIL : GL_COLOR); break;
            default: glBitmap(8, 1, 0, 0, 1, 0, img.data()); break;
            }
            // Read back through the same transfer, with the maps off, and
            // compare with a read without it.
            glPixelTransferi(stencil ? GL_MAP_STENCIL : GL_MAP_COLOR, GL_FALSE);
            GLint offset = 0;
            glGetIntegerv(GL_INDEX_OFFSET, &offset);
            const GLenum t = kTypes[rng() % std::size(kTypes)];
            std::vector<unsigned char> got(W * H * 4), plain(W * H);
            glReadPixels(0, 0, W, H, format, t, got.data());
            glPixelTransferi(GL_INDEX_SHIFT, 0);
            glPixelTransferi(GL_INDEX_OFFSET, 0);
            glReadPixels(0, 0, W, H, format, GL_UNSIGNED_BYTE, plain.data());
            ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << round;
            for (size_t i = 0; i < plain.size(); i++) {
                const uint64_t u = shifted(plain[i], shift, offset);
                if (t == GL_FLOAT)
                    ASSERT_EQ(floatAt(got, i), (float)(int64_t)u) << round << " " << i;
                else
                    ASSERT_EQ(elementAt(t, got, i), asElement(t, u)) << round << " " << i << " " << std::hex << t;
            }
        }
    }
}

} // namespace
