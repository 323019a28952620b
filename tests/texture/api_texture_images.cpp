// Texture images through the API: every image command's argument checks as
// one table, what a good command hands the rasterizer, and images read back
// with glGetTexImage and the level queries.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/raster_test.h"
#include "gl_fixture.h"

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Each test builds its own and issues commands straight after, so the base must leave a context
// current; the tests assert that c is not null before going on.
struct Ctx : glfix::GLContext {
    Ctx() : GLContext(OGL_RGBA) {}
};

using glfix::countOps;
using glfix::lastOp;

// A texel buffer large enough for every image of the table.
std::vector<GLubyte> &pixels()
{
    // 78400 bytes. Even a refused row stays inside it should its pixels be read: width 2048 by
    // height 4 in RGBA bytes takes 32768, and 512x4x4 in 3D takes the same. Being static, the
    // buffer outlives every command that is given its address.
    static std::vector<GLubyte> p(70 * 70 * 4 * 4, 0x7F);
    return p;
}

// The arguments of one image command; each row changes some of them.
struct A {
    // Has no default, so it must be set from targetOf() before a row's change runs or the command
    // is issued.
    GLenum target;
    GLint level = 0;
    GLint internal = GL_RGBA;
    // Powers of two with no border, so an unchanged set of arguments is valid for the commands
    // that define an image.
    GLsizei w = 4, h = 4, d = 4;
    GLint border = 0;
    GLenum format = GL_RGBA, type = GL_UNSIGNED_BYTE;
    GLint xo = 0, yo = 0, zo = 0;
};

// The values index kOpName, so both lists must keep the same order.
enum Cmd { TI1, TI2, TI3, TS1, TS2, TS3, CT1, CT2, CS1, CS2, CS3 };
// The names under which the recorder logs the rasterizer's operations. They carry no EXT suffix,
// even where the GL entry point has one.
const char *const kOpName[] = {"TexImage1D",    "TexImage2D",     "TexImage3D",        "TexSubImage1D",
                               "TexSubImage2D", "TexSubImage3D",  "CopyTexImage1D",    "CopyTexImage2D",
                               "CopyTexSubImage1D", "CopyTexSubImage2D", "CopyTexSubImage3D"};

// Passes on just the fields the command takes: a change to h does nothing for a 1D command, and
// format and type do nothing for a copy. That is why the rows name the commands they apply to.
void issue(Cmd c, const A &a)
{
    const void *p = pixels().data();
    switch (c) {
    case TI1: glTexImage1D(a.target, a.level, a.internal, a.w, a.border, a.format, a.type, p); break;
    case TI2: glTexImage2D(a.target, a.level, a.internal, a.w, a.h, a.border, a.format, a.type, p); break;
    case TI3: glTexImage3DEXT(a.target, a.level, (GLenum)a.internal, a.w, a.h, a.d, a.border, a.format, a.type, p); break;
    case TS1: glTexSubImage1D(a.target, a.level, a.xo, a.w, a.format, a.type, p); break;
    case TS2: glTexSubImage2D(a.target, a.level, a.xo, a.yo, a.w, a.h, a.format, a.type, p); break;
    case TS3: glTexSubImage3DEXT(a.target, a.level, a.xo, a.yo, a.zo, a.w, a.h, a.d, a.format, a.type, p); break;
    // Copies read the framebuffer from its origin and take no pixel pointer.
    case CT1: glCopyTexImage1D(a.target, a.level, (GLenum)a.internal, 0, 0, a.w, a.border); break;
    case CT2: glCopyTexImage2D(a.target, a.level, (GLenum)a.internal, 0, 0, a.w, a.h, a.border); break;
    case CS1: glCopyTexSubImage1D(a.target, a.level, a.xo, 0, 0, a.w); break;
    case CS2: glCopyTexSubImage2D(a.target, a.level, a.xo, a.yo, 0, 0, a.w, a.h); break;
    // Takes no depth: a framebuffer copy fills part of one slice, the one at zo.
    case CS3: glCopyTexSubImage3DEXT(a.target, a.level, a.xo, a.yo, a.zo, 0, 0, a.w, a.h); break;
    }
}

GLenum targetOf(Cmd c)
{
    switch (c) {
    case TI1: case TS1: case CT1: case CS1: return GL_TEXTURE_1D;
    case TI2: case TS2: case CT2: case CS2: return GL_TEXTURE_2D;
    default: return GL_TEXTURE_3D_EXT;
    }
}

// A defined 4x4(x4) level 0 for the sub-image commands to write into.
void defineImages()
{
    // Runs again before every command, because an earlier row may have left level 0 empty,
    // bordered or in another format. Only level 0 is defined; the "empty level" row relies on
    // level 1 having no image.
    const void *p = pixels().data();
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, p);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, p);
    glTexImage3DEXT(GL_TEXTURE_3D_EXT, 0, GL_RGBA, 4, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, p);
}

struct Row {
    const char *what;
    std::vector<Cmd> cmds;
    // Gets the arguments after the command's own defaults are in place, so it can build on them,
    // as the proxy row does when it picks the proxy that matches a.target.
    std::function<void(A &)> change;
    GLenum error;
    // True together with an error means that the rasterizer refused the call, not the API layer:
    // "copy outside" expects GL_INVALID_VALUE and one recorded call.
    bool reaches; // the rasterizer's operation is called (its own checks may still refuse)
};

TEST(TexImages, ArgumentChecks)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    // Rows of the source image follow each other without padding, whatever the format and width of
    // a table row.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const std::vector<Cmd> all = {TI1, TI2, TI3, TS1, TS2, TS3, CT1, CT2, CS1, CS2, CS3};
    const std::vector<Cmd> images = {TI1, TI2, TI3};
    const std::vector<Cmd> subs = {TS1, TS2, TS3};
    const std::vector<Cmd> copies = {CT1, CT2};
    const std::vector<Cmd> copySubs = {CS1, CS2, CS3};
    const std::vector<Cmd> withPixels = {TI1, TI2, TI3, TS1, TS2, TS3};
    // The commands that take an internal format and a border, and whose sizes must be a power of
    // two once the border is taken off.
    const std::vector<Cmd> defining = {TI1, TI2, TI3, CT1, CT2};
    const std::vector<Cmd> twoD = {TI2, TI3, CT2};
    // Sizes are judged without the border: 6 with border 1 leaves 6 - 2 = 4 and passes, 5 with
    // border 0 fails, and 0 is a valid empty image. INT_MIN has a single bit set, so a bit test
    // for powers of two would accept it without a sign check. The plain counts 3 and 5 differ
    // because 1 to 4 are legal component counts, though not for copies. The two "bad target and"
    // rows fix the order of the checks: the wrong level or width is reported, not the wrong
    // target.
    const Row rows[] = {
        {"good", all, [](A &) {}, GL_NO_ERROR, true},
        {"other target", all, [](A &a) { a.target = GL_TEXTURE_ENV; }, GL_INVALID_ENUM, false},
        {"proxy target", images,
         [](A &a) { a.target = a.target == GL_TEXTURE_1D ? GL_PROXY_TEXTURE_1D
                               : a.target == GL_TEXTURE_2D ? GL_PROXY_TEXTURE_2D : GL_PROXY_TEXTURE_3D_EXT; },
         GL_NO_ERROR, true},
        {"proxy sub-image", {TS2}, [](A &a) { a.target = GL_PROXY_TEXTURE_2D; }, GL_INVALID_ENUM, false},
        {"proxy copy", {CT2, CS2}, [](A &a) { a.target = GL_PROXY_TEXTURE_2D; }, GL_INVALID_ENUM, false},
        {"type", withPixels, [](A &a) { a.type = GL_DOUBLE; }, GL_INVALID_ENUM, false},
        {"bitmap of RGBA", withPixels, [](A &a) { a.type = GL_BITMAP; }, GL_INVALID_ENUM, false},
        {"bitmap of indices", {TI2}, [](A &a) { a.type = GL_BITMAP; a.format = GL_COLOR_INDEX; }, GL_NO_ERROR, true},
        {"format depth", withPixels, [](A &a) { a.format = GL_DEPTH_COMPONENT; }, GL_INVALID_ENUM, false},
        {"format stencil", withPixels, [](A &a) { a.format = GL_STENCIL_INDEX; }, GL_INVALID_ENUM, false},
        {"format abgr", withPixels, [](A &a) { a.format = GL_ABGR_EXT; }, GL_NO_ERROR, true},
        {"format luminance alpha", withPixels, [](A &a) { a.format = GL_LUMINANCE_ALPHA; }, GL_NO_ERROR, true},
        {"level -1", all, [](A &a) { a.level = -1; }, GL_INVALID_VALUE, false},
        {"level above the limit", all, [](A &a) { a.level = 12; }, GL_INVALID_VALUE, false},
        {"internal 3", images, [](A &a) { a.internal = 3; }, GL_NO_ERROR, true},
        {"internal 3 copied", copies, [](A &a) { a.internal = 3; }, GL_INVALID_VALUE, false},
        {"internal 5", defining, [](A &a) { a.internal = 5; }, GL_INVALID_VALUE, false},
        {"internal RGB2", defining, [](A &a) { a.internal = 0x804E; }, GL_INVALID_VALUE, false},
        {"internal R3_G3_B2", defining, [](A &a) { a.internal = GL_R3_G3_B2; }, GL_NO_ERROR, true},
        {"internal INTENSITY16", defining, [](A &a) { a.internal = GL_INTENSITY16; }, GL_NO_ERROR, true},
        {"internal as a format", defining, [](A &a) { a.internal = GL_COLOR_INDEX; }, GL_INVALID_VALUE, false},
        {"border 2", defining, [](A &a) { a.border = 2; }, GL_INVALID_VALUE, false},
        {"border -1", defining, [](A &a) { a.border = -1; }, GL_INVALID_VALUE, false},
        {"width with border", defining, [](A &a) { a.w = 6; a.h = 6; a.d = 6; a.border = 1; }, GL_NO_ERROR, true},
        {"width 5", defining, [](A &a) { a.w = 5; }, GL_INVALID_VALUE, false},
        {"width 0", defining, [](A &a) { a.w = 0; }, GL_NO_ERROR, true},
        {"width above the limit", {TI1, TI2, CT2}, [](A &a) { a.w = 2048; }, GL_INVALID_VALUE, false},
        {"3D width above its limit", {TI3}, [](A &a) { a.w = 512; }, GL_INVALID_VALUE, false},
        {"width negative", defining, [](A &a) { a.w = -4; }, GL_INVALID_VALUE, false},
        {"width most negative", defining, [](A &a) { a.w = INT_MIN; }, GL_INVALID_VALUE, false},
        {"width most positive", defining, [](A &a) { a.w = INT_MAX; a.border = 1; }, GL_INVALID_VALUE, false},
        {"height 3", twoD, [](A &a) { a.h = 3; }, GL_INVALID_VALUE, false},
        {"height ignored in 1D", {TI1, CT1}, [](A &a) { a.h = 3; }, GL_NO_ERROR, true},
        {"depth 3", {TI3}, [](A &a) { a.d = 3; }, GL_INVALID_VALUE, false},
        {"bad target and width", {TI1, CT2}, [](A &a) { a.target = GL_TEXTURE_3D_EXT; a.w = 3; }, GL_INVALID_VALUE,
         false},
        {"bad target and level", {TS2}, [](A &a) { a.target = 0; a.level = -1; }, GL_INVALID_VALUE, false},
        // Sub-image places are the rasterizer's to judge.
        {"sub-image outside", subs, [](A &a) { a.xo = 3; }, GL_INVALID_VALUE, true},
        {"sub-image negative size", subs, [](A &a) { a.w = -1; }, GL_INVALID_VALUE, true},
        {"copy outside", copySubs, [](A &a) { a.w = 8; }, GL_INVALID_VALUE, true},
        {"copy of a huge area", {CS2, CS3}, [](A &a) { a.w = a.h = 1 << 30; }, GL_INVALID_VALUE, true},
        {"sub-image of an empty level", {TS2, CS2}, [](A &a) { a.level = 1; a.w = a.h = 1; }, GL_INVALID_OPERATION,
         true},
    };
    for (const Row &r : rows)
        for (Cmd c : r.cmds) {
            // The same few expectations run for every pair of row and command, so a failure needs
            // this label to tell which pair it was.
            SCOPED_TRACE(::testing::Message() << kOpName[c] << ": " << r.what);
            defineImages();
            // Also empties the error state. GL keeps the first error until it is read, so one left
            // over here would be blamed on the command under test.
            ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
            A a;
            a.target = targetOf(c);
            // Sub-image commands get a region smaller than the 4-wide image, so the good row fits
            // and one changed field is enough to break it: offset 3 plus width 2 ends at 5, past
            // 4.
            if (c == CS1 || c == CS2 || c == CS3 || c == TS1 || c == TS2 || c == TS3) {
                a.w = a.h = 2;
                a.d = 1;
                // A 2x2x2 block, so that more than one slice is written.
                if (c == TS3)
                    a.d = 2;
            }
            if (c == TI1 || c == CT1 || c == TS1 || c == CS1)
                a.h = 1;
            // Comes after all the defaults, so that the row has the last word.
            r.change(a);
            // Recording starts after defineImages(), whose own TexImage calls would otherwise be
            // counted.
            RenRecordClear();
            RenRecordEnable(1);
            issue(c, a);
            RenRecordEnable(0);
            EXPECT_EQ(glGetError(), r.error);
            // Exactly one call for an accepted command, and none for one the API layer must stop
            // itself.
            EXPECT_EQ(countOps(kOpName[c]), r.reaches ? 1 : 0);
        }
}

TEST(TexImages, GoodImagesReachTheRasterizerAsGiven)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    // A row is 64 * 3 = 192 bytes, a multiple of 4, so the default unpack alignment adds no
    // padding.
    std::vector<GLubyte> img(64 * 32 * 3, 9);
    // Buffered vertices are drawn before the image is handed over.
    glBegin(GL_TRIANGLES);
    glVertex2f(0, 0);
    glVertex2f(1, 0);
    glVertex2f(0, 1);
    glEnd();
    // The triangle was ended before recording began. A Polygons entry can therefore show up only
    // if the vertices were still buffered and the image command flushed them.
    RenRecordClear();
    RenRecordEnable(1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 64, 32, 0, GL_RGB, GL_UNSIGNED_BYTE, img.data());
    RenRecordEnable(0);
    const RenRecordEntry *e = lastOp("TexImage2D");
    ASSERT_NE(e, nullptr);
    // In the order of the recorded arguments; the pixel pointer is kept apart from them and
    // compared below.
    const long want[] = {GL_TEXTURE_2D, 0, GL_RGB, 64, 32, 0, GL_RGB, GL_UNSIGNED_BYTE};
    ASSERT_EQ(e->nargs, 8);
    for (int i = 0; i < 8; i++)
        EXPECT_EQ(e->args[i], want[i]) << i;
    // The same address, not equal bytes: the caller's image is handed on without a copy in
    // between.
    EXPECT_EQ(e->ptr, img.data());
    // Ends up with the first Polygons and the last TexImage2D in the record.
    int polys = -1, image = -1;
    for (int i = 0; i < RenRecordCount(); i++) {
        std::string op = RenRecordGet(i)->op;
        if (op == "Polygons" && polys < 0)
            polys = i;
        if (op == "TexImage2D")
            image = i;
    }
    // Needed beside the next check: with no Polygons entry polys stays -1, which would still be
    // less than image.
    EXPECT_GE(polys, 0);
    EXPECT_LT(polys, image);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(TexImages, ImagesReadBack)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    // The 2x2 luminance image below has rows of two bytes. At the default alignment of 4 its
    // second row would be read from beyond the four-byte array.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);

    // 2D with a border: 6x6 stored, read back whole.
    std::vector<GLubyte> rgba(6 * 6 * 4);
    // A step of 7 gives 144 different bytes, since 7 is odd and there are fewer than 256 of them.
    // A shifted or swapped texel therefore shows.
    for (size_t i = 0; i < rgba.size(); i++)
        rgba[i] = (GLubyte)(i * 7 + 3);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 6, 6, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    std::vector<GLubyte> back(rgba.size(), 0);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, back.data());
    EXPECT_EQ(back, rgba);
    GLint v = -1;
    // The queried width counts the border: 4 inside plus one texel on each side.
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &v);
    EXPECT_EQ(v, 6);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_BORDER, &v);
    EXPECT_EQ(v, 1);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_COMPONENTS, &v);
    EXPECT_EQ(v, GL_RGBA);

    // A sub-image lands where it is put (inside the border).
    const GLubyte patch[4] = {1, 2, 3, 4};
    glTexSubImage2D(GL_TEXTURE_2D, 0, 1, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, patch);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, back.data());
    // Offsets count from the inner corner, while the image read back starts at the border. Offset
    // (1, 2) is thus column 2 of row 3, texel 3 * 6 + 2 = 20, at byte 80.
    EXPECT_EQ(0, memcmp(&back[((2 + 1) * 6 + (1 + 1)) * 4], patch, 4));

    // A mipmap level of its own, as luminance.
    const GLubyte lum[4] = {10, 20, 30, 40};
    glTexImage2D(GL_TEXTURE_2D, 1, GL_LUMINANCE, 2, 2, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, lum);
    GLubyte lback[4] = {};
    glGetTexImage(GL_TEXTURE_2D, 1, GL_LUMINANCE, GL_UNSIGNED_BYTE, lback);
    EXPECT_EQ(0, memcmp(lback, lum, 4));
    GLfloat fw = -1;
    glGetTexLevelParameterfv(GL_TEXTURE_2D, 1, GL_TEXTURE_HEIGHT, &fw);
    EXPECT_EQ(fw, 2.0f);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 1, GL_TEXTURE_LUMINANCE_SIZE, &v);
    // GL leaves the stored resolution to the implementation, so no exact number of bits is
    // expected.
    EXPECT_GT(v, 0);

    // 1D with a border, and its height of 1.
    const GLubyte line[6 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, 6, 1, GL_RGB, GL_UNSIGNED_BYTE, line);
    GLubyte lineBack[18] = {};
    glGetTexImage(GL_TEXTURE_1D, 0, GL_RGB, GL_UNSIGNED_BYTE, lineBack);
    EXPECT_EQ(0, memcmp(lineBack, line, sizeof line));
    const GLubyte dot[3] = {99, 98, 97};
    // With a border of 1 the valid offsets start at -1, which is the first texel of the image read
    // back.
    glTexSubImage1D(GL_TEXTURE_1D, 0, -1, 1, GL_RGB, GL_UNSIGNED_BYTE, dot); // the border texel
    glGetTexImage(GL_TEXTURE_1D, 0, GL_RGB, GL_UNSIGNED_BYTE, lineBack);
    EXPECT_EQ(0, memcmp(lineBack, dot, 3));
    glGetTexLevelParameteriv(GL_TEXTURE_1D, 0, GL_TEXTURE_HEIGHT, &v);
    EXPECT_EQ(v, 1);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_DEPTH_EXT, &v);
    EXPECT_EQ(v, 1);

    // 3D, two slices.
    std::vector<GLubyte> vol(2 * 2 * 2 * 4);
    // Counts down from 200 to 169, so no two bytes agree and swapped slices would be noticed.
    for (size_t i = 0; i < vol.size(); i++)
        vol[i] = (GLubyte)(200 - i);
    glTexImage3DEXT(GL_TEXTURE_3D_EXT, 0, GL_RGBA, 2, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, vol.data());
    std::vector<GLubyte> volBack(vol.size(), 0);
    glGetTexImage(GL_TEXTURE_3D_EXT, 0, GL_RGBA, GL_UNSIGNED_BYTE, volBack.data());
    EXPECT_EQ(volBack, vol);
    glGetTexLevelParameteriv(GL_TEXTURE_3D_EXT, 0, GL_TEXTURE_DEPTH_EXT, &v);
    EXPECT_EQ(v, 2);

    // A proxy answers the size it would take, and stores nothing.
    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA, 64, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &v);
    EXPECT_EQ(v, 64);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &v);
    // Still the bordered image from the start of the test, so this check must come before the copy
    // below replaces level 0.
    EXPECT_EQ(v, 6);

    // An image copied from the framebuffer.
    glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    // Redefines level 0 as 4x4 RGB without a border, so three bytes per texel are read back.
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, 4, 4, 0);
    std::vector<GLubyte> copied(4 * 4 * 3, 0);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, copied.data());
    for (size_t i = 0; i < copied.size(); i += 3) {
        EXPECT_EQ(copied[i], 255) << i;
        EXPECT_EQ(copied[i + 1], 0) << i;
    }
    // No error was read since the context was made, so this one check covers every command of the
    // test.
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(TexImages, QueryChecks)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    GLubyte buf[64];
    GLint v = 0;
    // The calls capture buf and v by reference and run in the loop below, while both are still
    // alive. No image is ever defined here, so the GL_ABGR_EXT row also shows that reading an
    // empty level is no error. Proxies are refused by glGetTexImage but accepted by the level
    // query, and a bad level is reported ahead of a bad target.
    struct Q {
        std::function<void()> call;
        GLenum error;
    } const qs[] = {
        {[&] { glGetTexImage(GL_PROXY_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, buf); }, GL_INVALID_ENUM},
        {[&] { glGetTexImage(GL_TEXTURE_2D, -1, GL_RGBA, GL_UNSIGNED_BYTE, buf); }, GL_INVALID_VALUE},
        {[&] { glGetTexImage(GL_TEXTURE_2D, 12, GL_RGBA, GL_UNSIGNED_BYTE, buf); }, GL_INVALID_VALUE},
        {[&] { glGetTexImage(GL_TEXTURE_2D, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, buf); }, GL_INVALID_ENUM},
        {[&] { glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_BITMAP, buf); }, GL_INVALID_ENUM},
        {[&] { glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr); }, GL_INVALID_VALUE},
        {[&] { glGetTexImage(GL_TEXTURE_2D, 0, GL_ABGR_EXT, GL_UNSIGNED_BYTE, buf); }, GL_NO_ERROR},
        {[&] { glGetTexLevelParameteriv(0, -1, GL_TEXTURE_WIDTH, &v); }, GL_INVALID_VALUE},
        {[&] { glGetTexLevelParameteriv(GL_TEXTURE_ENV, 0, GL_TEXTURE_WIDTH, &v); }, GL_INVALID_ENUM},
        {[&] { glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WRAP_S, &v); }, GL_INVALID_ENUM},
        {[&] { glGetTexLevelParameteriv(GL_PROXY_TEXTURE_1D, 3, GL_TEXTURE_RED_SIZE, &v); }, GL_NO_ERROR},
    };
    for (size_t i = 0; i < sizeof qs / sizeof qs[0]; i++) {
        qs[i].call();
        // Reading the error also clears it for the next entry; the index printed on failure is the
        // position in the table.
        EXPECT_EQ(glGetError(), qs[i].error) << i;
    }
}

} // namespace
