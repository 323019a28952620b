// The image records as they lie in a list: header, length, arguments and
// the packed image; images too large for a record become error records,
// and the client's memory is never read for them.
#include "gl_fixture.h"
#include "list/records.h"
#include "pixel/pixel.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// The header word is kept undecoded, so a test can check form bit, opcode and inline length in one
// comparison. The payload is a copy and stays valid when the list is compiled again.
struct Rec {
    GLuint header = 0, length = 0;
    std::vector<GLubyte> payload;
};

// Walks the chain of data items and, inside each, steps from record to record by the length that
// __glRecordPayload reports. A name without a list gives an empty vector, which the size
// assertions then catch.
std::vector<Rec> records(GLuint name)
{
    std::vector<Rec> out;
    __glListRec **s = __glLookupList(__gl.context, name);
    if (!s)
        return out;
    for (const __glListItemRec *b = (*s)->headdata; b; b = b->nextitem) {
        const GLubyte *p = __glItemData(b), *end = p + b->size;
        while (p < end) {
            Rec r;
            r.header = __glLoad32(p);
            const GLubyte *q = __glRecordPayload(p, &r.length);
            r.payload.assign(q, q + r.length);
            out.push_back(r);
            // Nothing is skipped between records, so a stored length has to include the image's
            // padding: 9 RGB bytes after 24 bytes of arguments count as 12, giving 36.
            p = q + r.length;
        }
    }
    return out;
}

GLuint u32(const std::vector<GLubyte> &v, size_t at)
{
    // Copied rather than cast, since a byte offset promises no alignment. The caller must leave
    // four bytes after it.
    GLuint w;
    memcpy(&w, v.data() + at, 4);
    return w;
}

TEST(ImageRecordLayout, HeadersLengthsAndPackedImages)
{
    glfix::GLContext g;
    ASSERT_TRUE(g.gc);
    const GLubyte rgb[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const GLushort shorts[3] = {0x1234, 0x5678, 0x9ABC};
    const GLubyte bits[6] = {0x01, 0x80, 0x03, 0x00, 0xFF, 0xFF};
    struct Case {
        const char *what;
        std::function<void()> cmd;
        // A header with the top bit set is followed by a separate length word; the others carry
        // the length in their upper 16 bits, as in 101 | 128 << 16.
        GLuint header, length;
        size_t imageAt;                 // in the payload
        std::vector<GLubyte> image;     // the packed bytes expected there
    } cases[] = {
        {"TexSubImage1D of 3 RGB bytes", [&] { glTexSubImage1D(GL_TEXTURE_1D, 0, 0, 3, GL_RGB, GL_UNSIGNED_BYTE, rgb); },
         0x800000C3u, 36, 24, {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0, 0}},
        {"Bitmap 9x3, lsb first", [&] {
             // Nine pixels take two bytes a row. Read from the low bit, 0x01 becomes 0x80 and 0x03
             // becomes 0xC0; in the last row the ninth pixel becomes 0x80 and the seven unused
             // bits are cleared. Six bytes are padded to eight.
             glPixelStorei(GL_UNPACK_LSB_FIRST, GL_TRUE);
             glBitmap(9, 3, 0.5f, 1, 10, 0, bits);
         },
         0x80000004u, 32, 24, {0x80, 0x00, 0xC0, 0x00, 0xFF, 0x80, 0, 0}},
        {"Bitmap 0x0", [&] { glBitmap(0, 0, 0, 0, 5, 7, nullptr); }, 0x80000004u, 24, 24, {}},
        {"DrawPixels of swapped shorts, one skipped",
         [&] {
             glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_TRUE);
             // The skip passes over 0x1234. The two shorts left are stored with their bytes
             // exchanged, so 0x5678 lies as 56 78 on a little-endian host.
             glPixelStorei(GL_UNPACK_SKIP_PIXELS, 1);
             glDrawPixels(2, 1, GL_LUMINANCE, GL_UNSIGNED_SHORT, shorts);
         },
         0x800000ABu, 20, 16, {0x56, 0x78, 0x9A, 0xBC}},
        {"PolygonStipple", [&] { glPolygonStipple(std::vector<GLubyte>(128, 0x5A).data()); }, 101u | (128u << 16),
         128, 0, std::vector<GLubyte>(128, 0x5A)},
        {"CopyTexImage1D", [] { glCopyTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, 0, 0, 4, 0); }, 203u | (28u << 16), 28,
         28, {}},
        {"CopyTexSubImage3DEXT", [] { glCopyTexSubImage3DEXT(GL_TEXTURE_3D_EXT, 0, 0, 0, 0, 0, 0, 1, 1); },
         207u | (36u << 16), 36, 36, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // With the default alignment of 4 the bitmap's two-byte rows would be read four bytes
        // apart, past the end of the six-byte array.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glNewList(1, GL_COMPILE);
        c.cmd();
        glEndList();
        // The modes a case sets are undone here, or the skip of one pixel would carry over into
        // the stipple case.
        glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
        glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
        glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        std::vector<Rec> r = records(1);
        // Pixel store calls take effect at once and are not compiled, so even the cases that make
        // them leave a single record.
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].header, c.header);
        EXPECT_EQ(r[0].length, c.length);
        // This has to stop the test on a mismatch, because the iterator arithmetic below needs at
        // least imageAt bytes.
        ASSERT_EQ(r[0].payload.size(), c.imageAt + c.image.size());
        EXPECT_EQ(std::vector<GLubyte>(r[0].payload.begin() + (ptrdiff_t)c.imageAt, r[0].payload.end()), c.image);
    }
    // The bitmap's six values are the bitmap header.
    glNewList(2, GL_COMPILE);
    glBitmap(9, 3, 0.5f, 1, 10, 2.5f, bits);
    glEndList();
    std::vector<Rec> b = records(2);
    ASSERT_EQ(b.size(), 1u);
    __glBitmap h;
    memcpy(&h, b[0].payload.data(), sizeof h);
    EXPECT_EQ(h.width, 9);
    EXPECT_EQ(h.height, 3);
    EXPECT_EQ(h.xorig, 0.5f);
    EXPECT_EQ(h.ymove, 2.5f);
}

// An image no record can hold is an error record of GL_OUT_OF_MEMORY; the
// list goes on, and the client's few bytes are never read.
TEST(ImageRecordLayout, TooLargeForARecord)
{
    glfix::GLContext g;
    ASSERT_TRUE(g.gc);
    // Room for a single RGBA float pixel, so reading any further would leave the buffer.
    std::vector<GLubyte> few(16);
    glNewList(1, GL_COMPILE);
    // 65536 x 65536 pixels is 2^32, which wraps to 0 in 32 bits; the size arithmetic must not take
    // this for an empty image.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 65536, 65536, GL_RGBA, GL_FLOAT, few.data());
    // At 16 bytes a pixel this comes to about 2^66 bytes, beyond 64 bits as well.
    glDrawPixels(INT_MAX, INT_MAX, GL_RGBA, GL_FLOAT, few.data());
    glBitmap(INT_MAX, INT_MAX, 0, 0, 0, 0, few.data());
    glTexImage3DEXT(GL_TEXTURE_3D_EXT, 0, GL_RGBA, 4, 4, 0, 0, GL_RGBA, GL_FLOAT, few.data());
    glEndList();
    // Compiling stores the errors without raising them; they appear when the list is called below.
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    std::vector<Rec> r = records(1);
    ASSERT_EQ(r.size(), 4u);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(r[i].header & 0xFFFF, 190u) << i;
        EXPECT_EQ(u32(r[i].payload, 0), (GLuint)GL_OUT_OF_MEMORY) << i;
    }
    // A depth of 0 stores the command with no image at all.
    EXPECT_EQ(r[3].header, 0x800000C7u);
    // Nine arguments of four bytes and nothing after them.
    EXPECT_EQ(r[3].length, 36u);
    glCallList(1);
    EXPECT_EQ(glGetError(), (GLenum)GL_OUT_OF_MEMORY);
}

} // namespace
