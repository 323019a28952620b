// Client image packing: sizes, and client images under every unpack
// setting copied into the tightly packed form. Every source buffer holds
// exactly the bytes the image needs, so a read past the last one fails
// under the address sanitizer.
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "pixel/pixel.h"

#include <climits>
#include <cstring>
#include <cstdint>
#include <vector>

namespace {

// Expected sizes are for tightly packed images, so no unpack setting is applied here. A zero or
// negative dimension gives 0, and a product too big for 64 bits gives UINT64_MAX instead of
// wrapping. Bitmap rows round up to whole bytes: 9 pixels by 3 rows is 2 * 3 = 6.
TEST(ImageSize, PackedBytesAndOverflow)
{
    struct Case {
        GLsizei w, h, d;
        GLenum format, type;
        // 65536 cubed at 16 bytes a pixel is 2^48 * 2^4 = 2^52 and still fits, while INT_MAX
        // squared at 16 bytes is about 2^66 and saturates.
        uint64_t bytes;
    } cases[] = {
        {10, 2, 1, GL_RGB, GL_UNSIGNED_SHORT, 120},
        {9, 3, 1, GL_COLOR_INDEX, GL_BITMAP, 6},
        {4, 4, 1, GL_LUMINANCE_ALPHA, GL_FLOAT, 128},
        {3, 1, 1, GL_RGB, GL_UNSIGNED_BYTE, 9},
        {5, 5, 1, GL_ABGR_EXT, GL_BYTE, 100},
        {0, 5, 1, GL_RGBA, GL_FLOAT, 0},
        {5, -1, 1, GL_RGBA, GL_FLOAT, 0},
        {INT_MAX, 2, 1, GL_RGBA, GL_FLOAT, 16ull * INT_MAX * 2},
        {INT_MAX, INT_MAX, 1, GL_RGBA, GL_FLOAT, UINT64_MAX},
        {INT_MAX, INT_MAX, 1, GL_COLOR_INDEX, GL_BITMAP, ((INT_MAX + 7ull) / 8) * INT_MAX},
        {2, 2, 3, GL_RGBA, GL_UNSIGNED_BYTE, 48},
        {2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0},
        {2, 2, INT_MIN, GL_RGBA, GL_UNSIGNED_BYTE, 0},
        {65536, 65536, 65536, GL_RGBA, GL_FLOAT, 1ull << 52},
        {65536, 65536, INT_MAX, GL_RGBA, GL_FLOAT, UINT64_MAX},
    };
    for (const Case &c : cases) {
        // Depth 1 goes through the 2D entry point, so the 3D one sees just the other depths,
        // including 0 and INT_MIN.
        uint64_t got = c.d == 1 ? __glGetImageSize(c.w, c.h, c.format, c.type)
                                : __glGetImageSize3D(c.w, c.h, c.d, c.format, c.type);
        EXPECT_EQ(got, c.bytes) << c.w << "x" << c.h << "x" << c.d << " " << std::hex << c.format << " " << c.type;
    }
}

TEST(ImageSize, BitReversalTable)
{
    EXPECT_EQ(__glBitReverse[1], 128);
    EXPECT_EQ(__glBitReverse[2], 64);
    EXPECT_EQ(__glBitReverse[3], 192);
    // 0xB3 is 10110011, which read backwards is 11001101, or 0xCD.
    EXPECT_EQ(__glBitReverse[0xB3], 0xCD);
    // Reversing twice must give the index back. A table that maps each byte to itself would pass
    // this too, so the fixed values above are needed as well.
    for (int i = 0; i < 256; i++)
        EXPECT_EQ(__glBitReverse[__glBitReverse[i]], i);
}

// Unpack settings for one case. A row length or image height of 0 means the image's own width or
// height is used. Alignment starts at 1, not GL's default of 4, so rows are unpadded unless a case
// asks. Designated initializers must follow the order of these fields.
struct Store {
    GLint align = 1, rowLength = 0, skipRows = 0, skipPixels = 0, skipImages = 0, imageHeight = 0;
    bool swap = false, lsb = false;
};

// Sets every field of the store, defaults included, so nothing carries over from the case before.
// Needs a current context.
void apply(const Store &s)
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, s.align);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, s.rowLength);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, s.skipRows);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, s.skipPixels);
    glPixelStorei(GL_UNPACK_SKIP_IMAGES_EXT, s.skipImages);
    glPixelStorei(GL_UNPACK_IMAGE_HEIGHT_EXT, s.imageHeight);
    glPixelStorei(GL_UNPACK_SWAP_BYTES, s.swap);
    glPixelStorei(GL_UNPACK_LSB_FIRST, s.lsb);
    // GL keeps an error until it is read, so one check covers all the calls above. A failed ASSERT
    // returns from this function alone; the calling test carries on.
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Returns n consecutive byte values starting at from, so a wanted range such as seq(15, 6) names
// the source offsets it was copied from.
std::vector<GLubyte> seq(int from, int n)
{
    std::vector<GLubyte> v;
    for (int i = 0; i < n; i++)
        v.push_back((GLubyte)(from + i));
    return v;
}

TEST(FillImage, ClientLayoutsPackTightly)
{
    glfix::GLContext g;
    ASSERT_TRUE(g.gc);
    struct Case {
        const char *what;
        GLsizei w, h, d;
        GLenum format, type;
        // Worked offset for "row length and skips": 4 RGB pixels make a 12-byte stride, so one
        // skipped row and one skipped pixel start the copy at 12 + 3 = 15. With 3D images, height
        // 3 and 2-byte rows put images 6 bytes apart, so skipping one starts at 6.
        Store store;
        // The last row in src has no padding: 9 + 3 + 9 = 21 bytes for the first case. For a
        // bitmap skipping 3 pixels, F6 7F is 11110110 01111111, and the 8 bits after the first
        // three are 10110011, or B3.
        std::vector<GLubyte> src, want;
    } cases[] = {
        {"rgb rows padded to 4", 3, 2, 1, GL_RGB, GL_UNSIGNED_BYTE, {.align = 4},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 0xEE, 0xEE, 0xEE, 11, 12, 13, 14, 15, 16, 17, 18, 19},
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17, 18, 19}},
        {"row length and skips", 2, 1, 1, GL_RGB, GL_UNSIGNED_BYTE,
         {.align = 1, .rowLength = 4, .skipRows = 1, .skipPixels = 1}, seq(0, 21), seq(15, 6)},
        {"shorts swapped", 2, 2, 1, GL_LUMINANCE, GL_UNSIGNED_SHORT, {.align = 2, .swap = true},
         {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0xDE, 0xF0}, {0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0xF0, 0xDE}},
        {"bytes never swapped", 3, 1, 1, GL_LUMINANCE, GL_UNSIGNED_BYTE, {.swap = true}, {1, 2, 3}, {1, 2, 3}},
        {"floats swapped", 1, 2, 1, GL_LUMINANCE_ALPHA, GL_FLOAT, {.align = 8, .swap = true}, seq(0, 16),
         {3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12}},
        {"short rows padded to 8", 1, 2, 1, GL_RGB, GL_SHORT, {.align = 8}, seq(0, 14),
         {0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13}},
        {"bitmap rows, bits past the width cleared", 9, 3, 1, GL_COLOR_INDEX, GL_BITMAP, {},
         {0xFF, 0x80, 0xAA, 0x7F, 0x01, 0xFF}, {0xFF, 0x80, 0xAA, 0x00, 0x01, 0x80}},
        {"bitmap skip pixels 3", 8, 2, 1, GL_COLOR_INDEX, GL_BITMAP, {.rowLength = 16, .skipPixels = 3},
         {0xF6, 0x7F, 0x0B, 0x40}, {0xB3, 0x5A}},
        {"bitmap lsb first", 8, 2, 1, GL_STENCIL_INDEX, GL_BITMAP, {.lsb = true}, {0x01, 0xCD}, {0x80, 0xB3}},
        {"bitmap lsb first with skip", 8, 1, 1, GL_COLOR_INDEX, GL_BITMAP,
         {.rowLength = 16, .skipPixels = 3, .lsb = true}, {0x68, 0x06}, {0xB3}},
        {"bitmap rows padded to 4", 8, 2, 1, GL_COLOR_INDEX, GL_BITMAP, {.align = 4}, {0x12, 0, 0, 0, 0x34},
         {0x12, 0x34}},
        {"3d with skip images and taller images", 2, 2, 2, GL_LUMINANCE, GL_UNSIGNED_BYTE,
         {.skipImages = 1, .imageHeight = 3}, seq(0, 16), {6, 7, 8, 9, 12, 13, 14, 15}},
        {"3d back to back", 2, 2, 2, GL_LUMINANCE, GL_UNSIGNED_BYTE, {}, seq(0, 8), seq(0, 8)},
        {"3d bitmap with taller images", 8, 1, 2, GL_COLOR_INDEX, GL_BITMAP, {.imageHeight = 2}, {0xA5, 0, 0x5A},
         {0xA5, 0x5A}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        apply(c.store);
        const uint64_t size = c.d == 1 ? __glGetImageSize(c.w, c.h, c.format, c.type)
                                       : __glGetImageSize3D(c.w, c.h, c.d, c.format, c.type);
        // This has to stop the test on a mismatch, because the output buffer and the comparison
        // below both depend on size.
        ASSERT_EQ(size, c.want.size());
        // Exactly sized, on the heap, so that the sanitizer sees any stray read.
        std::vector<GLubyte> src(c.src);
        // The extra bytes past the image hold a marker, which makes out[size] valid to read and
        // shows an overrun.
        std::vector<GLubyte> out(size + 4, 0xCC);
        GLboolean ok = c.d == 1 ? __glFillImage(g.gc->rasterContext, c.w, c.h, c.format, c.type, src.data(),
                                                out.data())
                                : __glFillImage3D(g.gc->rasterContext, c.w, c.h, c.d, c.format, c.type, src.data(),
                                                  out.data());
        EXPECT_TRUE(ok);
        EXPECT_EQ(std::vector<GLubyte>(out.begin(), out.begin() + (ptrdiff_t)size), c.want);
        EXPECT_EQ(out[size], 0xCC) << "wrote past the packed image";
    }
}

// A depth of 0 or less, or an empty row, copies nothing; impossible
// offsets are refused for a real image and ignored for a null one.
TEST(FillImage, EmptyAndImpossibleImages)
{
    glfix::GLContext g;
    ASSERT_TRUE(g.gc);
    RasterContext *rc = g.gc->rasterContext;
    // Far smaller than the RGBA images requested below, so those calls must be refused, or treated
    // as null, before src is read.
    GLubyte src[4] = {1, 2, 3, 4};
    GLubyte out[16];
    memset(out, 0xCC, sizeof out);
    for (GLenum type : {GL_UNSIGNED_BYTE, GL_FLOAT, GL_BITMAP}) {
        EXPECT_TRUE(__glFillImage3D(rc, 1, 1, 0, GL_COLOR_INDEX, type, src, out));
        EXPECT_TRUE(__glFillImage3D(rc, 1, 1, -5, GL_COLOR_INDEX, type, src, out));
        EXPECT_TRUE(__glFillImage(rc, 0, 4, GL_COLOR_INDEX, type, src, out));
    }
    EXPECT_EQ(out[0], 0xCC);

    // A row of INT_MAX pixels at 16 bytes is about 2^35 bytes, and skipping INT_MAX of them gives
    // about 2^66, beyond a 64-bit offset.
    Store huge{.rowLength = INT_MAX, .skipRows = INT_MAX, .skipPixels = INT_MAX};
    apply(huge);
    EXPECT_FALSE(__glFillImage(rc, 1, 1, GL_RGBA, GL_FLOAT, src, out));
    EXPECT_EQ(out[0], 0xCC);
    // The huge skips are still set, but with no source there is no offset to compute. The call
    // succeeds and zeroes the 16 bytes of one RGBA float pixel.
    EXPECT_TRUE(__glFillImage(rc, 1, 1, GL_RGBA, GL_FLOAT, nullptr, out));
    EXPECT_EQ(std::vector<GLubyte>(out, out + 16), std::vector<GLubyte>(16, 0));
    Store images{.skipImages = INT_MAX, .imageHeight = INT_MAX};
    apply(images);
    // The null image left zeros in out, so the marker is put back before checking that nothing is
    // written.
    memset(out, 0xCC, sizeof out);
    // The packed result would be 2 * 2 * 2 * 8 = 64 bytes and out holds 16, so the refusal must
    // come before the first write.
    EXPECT_FALSE(__glFillImage3D(rc, 2, 2, 2, GL_RGBA, GL_UNSIGNED_SHORT, src, out));
    EXPECT_EQ(out[0], 0xCC);
    EXPECT_FALSE(__glFillImage(rc, 1, 1, 0x1234, GL_UNSIGNED_BYTE, src, out));
    EXPECT_FALSE(__glFillImage(rc, 1, 1, GL_RGBA, 0x1234, src, out));
}

TEST(FillImage, BlockCopyAtAnyAddress)
{
    // Rows of 6 bytes at odd addresses and strides, three 16-bit elements each.
    alignas(8) GLubyte src[1 + 7 * 2];
    // Each byte holds its own index, so the output shows which source offset it came from.
    for (int i = 0; i < (int)sizeof src; i++)
        src[i] = (GLubyte)i;
    alignas(8) GLubyte dst[3 + 6 * 2] = {};
    // Copies 2 rows of 6 bytes, with source rows 7 apart and destination rows 6 apart, swapping
    // within 2-byte elements. The rows start at src[1] and src[8], so byte 7 is skipped and the
    // first pair 1, 2 becomes 2, 1.
    __glblockcopy(dst + 3, src + 1, 6, 2, 7, 6, GL_TRUE, 2);
    const GLubyte want[12] = {2, 1, 4, 3, 6, 5, 9, 8, 11, 10, 13, 12};
    EXPECT_EQ(0, memcmp(dst + 3, want, 12));
    __glblockcopy(dst + 3, src + 1, 6, 2, 7, 6, GL_FALSE, 2);
    const GLubyte plain[12] = {1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 13};
    EXPECT_EQ(0, memcmp(dst + 3, plain, 12));
    GLubyte eight[9] = {0, 1, 2, 3, 4, 5, 6, 7, 8}, back[8];
    // With 8-byte elements the whole row is a single element, so its bytes come out fully
    // reversed.
    __glblockcopy(back, eight + 1, 8, 1, 8, 8, GL_TRUE, 8);
    const GLubyte rev8[8] = {8, 7, 6, 5, 4, 3, 2, 1};
    EXPECT_EQ(0, memcmp(back, rev8, 8));
    // Bytes asked to swap as one-byte elements are copied unchanged.
    GLubyte one[8] = {};
    __glblockcopy(one, eight + 1, 8, 1, 8, 8, GL_TRUE, 1);
    EXPECT_EQ(0, memcmp(one, eight + 1, 8));
}

} // namespace
