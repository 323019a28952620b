// Every extension the library offers can be called: the entry points each
// one defines are exported by libOPENGL (looked up as a program loading it
// would), those that are core commands under another name are that very
// command, and each behaves as its core counterpart.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"

#include <dlfcn.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Ties each extension name to the functions a program may look up for it, then checks both the
// exports and what the commands do. The first test walks the names in GL_EXTENSIONS, finds the
// table row for each and resolves its entries with dlsym; an entry with a core name must have that
// command's address, while one with null only has to exist. The later tests call the commands with
// a fixture context current and read state, texels or recorded vertices back. A newly offered
// extension needs a row in the table, or the first test stops at its name.
struct Entry {
    const char *name;
    const char *core; // the core command it is the same as, or null: a slot of its own
};

// Two rows may list the same function, as GL_EXT_blend_minmax and GL_EXT_blend_subtract both do
// with glBlendEquationEXT, so a function name does not identify its extension.
struct Extension {
    const char *name;
    std::vector<Entry> entries; // none: the extension adds enumerants or behaviour only
};

// Every extension the library can offer, with the entry points it defines.
const Extension kExtensions[] = {
    {"GL_EXT_texture_object",
     {{"glAreTexturesResidentEXT", "glAreTexturesResident"},
      {"glBindTextureEXT", "glBindTexture"},
      {"glDeleteTexturesEXT", "glDeleteTextures"},
      {"glGenTexturesEXT", "glGenTextures"},
      {"glIsTextureEXT", "glIsTexture"},
      {"glPrioritizeTexturesEXT", "glPrioritizeTextures"}}},
    {"GL_EXT_vertex_array",
     {{"glArrayElementEXT", nullptr},
      {"glDrawArraysEXT", nullptr},
      {"glVertexPointerEXT", nullptr},
      {"glNormalPointerEXT", nullptr},
      {"glColorPointerEXT", nullptr},
      {"glIndexPointerEXT", nullptr},
      {"glTexCoordPointerEXT", nullptr},
      {"glEdgeFlagPointerEXT", nullptr},
      {"glGetPointervEXT", nullptr}}},
    {"GL_EXT_rescale_normal", {}},
    {"GL_ZOR_rasterpos_clip", {}},
    {"GL_EXT_abgr", {}},
    {"GL_EXT_blend_logic_op", {}},
    {"GL_EXT_blend_minmax", {{"glBlendEquationEXT", nullptr}}},
    {"GL_EXT_blend_subtract", {{"glBlendEquationEXT", nullptr}}},
    {"GL_EXT_polygon_offset", {{"glPolygonOffsetEXT", nullptr}}},
    {"GL_EXT_subtexture", {{"glTexSubImage1DEXT", "glTexSubImage1D"}, {"glTexSubImage2DEXT", "glTexSubImage2D"}}},
    {"GL_EXT_texture3D", {{"glTexImage3DEXT", nullptr}, {"glTexSubImage3DEXT", nullptr}}},
};

// Compares whole names, so a name that is only a prefix of another does not match. The result
// points into the constant table and stays valid for the whole run; it is null for an unknown
// name, which the caller has to check.
const Extension *findExtension(const std::string &name)
{
    for (const Extension &e : kExtensions)
        if (name == e.name)
            return &e;
    return nullptr;
}

void *lookUp(const char *name)
{
    // RTLD_NOLOAD gives a handle only if the library is already in the process, so the lookup
    // never loads a second copy. If it is not loaded under that name, the handle is null and the
    // search falls back to the global symbols. Being static, the handle is opened once and kept.
    static void *lib = dlopen("libOPENGL.so", RTLD_NOW | RTLD_NOLOAD);
    return dlsym(lib ? lib : RTLD_DEFAULT, name);
}

} // namespace

TEST(ExtensionEntries, EveryOfferedExtensionHasItsEntryPoints)
{
    glfix::GLContext g(OGL_RGBA | OGL_DEPTH, 8, 8);
    ASSERT_NE(g.gc, nullptr);
    std::istringstream offered((const char *)glGetString(GL_EXTENSIONS));
    std::set<std::string> seen;
    for (std::string name; offered >> name;) {
        SCOPED_TRACE(name);
        // A set, so a name offered twice counts once. As each name must also have a row, equal
        // sizes at the end mean that all eleven rows were offered.
        seen.insert(name);
        const Extension *e = findExtension(name);
        ASSERT_NE(e, nullptr) << "an offered extension this test does not know";
        for (const Entry &en : e->entries) {
            void *p = lookUp(en.name);
            EXPECT_NE(p, nullptr) << en.name << " is not exported";
            if (en.core) {
                // Two missing functions would compare equal as null, but the check above has
                // already failed in that case.
                EXPECT_EQ(p, lookUp(en.core)) << en.name << " is not " << en.core;
            }
        }
    }
    // The default rasterizer supports every one of them, so each row was offered.
    EXPECT_EQ(seen.size(), sizeof kExtensions / sizeof kExtensions[0]);
}

#ifdef GL_EXT_texture_object
TEST(ExtensionEntries, TextureObjectCommandsUnderTheirExtensionNames)
{
    glfix::GLContext g(OGL_RGBA, 8, 8);
    ASSERT_NE(g.gc, nullptr);
    GLuint n[2] = {0, 0};
    glGenTexturesEXT(2, n);
    ASSERT_NE(n[0], 0u);
    ASSERT_NE(n[1], n[0]);
    // The binding query and glGetTexParameterfv below both look at the bound texture, and a
    // generated name becomes a texture only once it is bound, so this has to come before the
    // checks.
    glBindTextureEXT(GL_TEXTURE_2D, n[0]);
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_2D_BINDING_EXT, &bound);
    EXPECT_EQ((GLuint)bound, n[0]);
    EXPECT_EQ(glIsTextureEXT(n[0]), GL_TRUE);
    const GLclampf prio = 0.25f;
    glPrioritizeTexturesEXT(1, &n[0], &prio);
    GLfloat got = 0;
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY_EXT, &got);
    // 0.25 is exact in binary, so it can be compared without a tolerance.
    EXPECT_EQ(got, 0.25f);
    GLboolean res[2] = {GL_FALSE, GL_FALSE};
    const GLuint bad[2] = {n[0], 0};
    // Name 0 is no texture: an error, as for the core command.
    EXPECT_EQ(glAreTexturesResidentEXT(2, bad, res), GL_FALSE);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    // n[1] was generated but never bound, and deleting it must still raise no error. Deleting n[0]
    // while it is bound puts the binding back to 0.
    glDeleteTexturesEXT(2, n);
    EXPECT_EQ(glIsTextureEXT(n[0]), GL_FALSE);
    glGetIntegerv(GL_TEXTURE_2D_BINDING_EXT, &bound);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}
#endif

#ifdef GL_EXT_subtexture
TEST(ExtensionEntries, SubtextureCommandsReplaceTexels)
{
    glfix::GLContext g(OGL_RGBA, 8, 8);
    ASSERT_NE(g.gc, nullptr);
    // Sixteen bytes serve both images: four RGBA texels in a row, or two rows of two.
    const GLubyte zero[4 * 4] = {};
    const GLubyte red[4] = {255, 0, 0, 255};
    GLubyte back[4 * 4];
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, zero);
    // Replaces one texel at offset 2, which is bytes 8 to 11 of the image read back. Byte 0 must
    // stay zero, so the rest was not overwritten from the start.
    glTexSubImage1DEXT(GL_TEXTURE_1D, 0, 2, 1, GL_RGBA, GL_UNSIGNED_BYTE, red);
    glGetTexImage(GL_TEXTURE_1D, 0, GL_RGBA, GL_UNSIGNED_BYTE, back);
    EXPECT_EQ(std::vector<GLubyte>(back + 8, back + 12), std::vector<GLubyte>(red, red + 4));
    EXPECT_EQ(back[0], 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, zero);
    // Offset (1, 1) in a 2 by 2 image is texel 1 * 2 + 1 = 3, so bytes 12 to 15.
    glTexSubImage2DEXT(GL_TEXTURE_2D, 0, 1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, red);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, back);
    EXPECT_EQ(std::vector<GLubyte>(back + 12, back + 16), std::vector<GLubyte>(red, red + 4));
    EXPECT_EQ(back[0], 0);
    // Out of the image: the core command's error.
    glTexSubImage2DEXT(GL_TEXTURE_2D, 0, 2, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, red);
    // Offset 2 plus width 1 reaches 3, past the image's width of 2.
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
}
#endif

#ifdef GL_EXT_vertex_array
TEST(ExtensionEntries, VertexArrayCommandsDrawAsTheCoreOnes)
{
    glfix::GLContext g(OGL_RGBA, 8, 8);
    ASSERT_NE(g.gc, nullptr);
    const GLfloat v[3 * 2] = {-0.5f, -0.5f, 0.5f, -0.5f, 0.0f, 0.5f};
    const GLfloat n[3 * 3] = {0, 0, 1, 0, 1, 0, 1, 0, 0};
    const GLubyte c[3 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};
    const GLfloat idx[3] = {1, 2, 3};
    const GLfloat t[3 * 2] = {0, 0, 1, 0, 0, 1};
    const GLboolean e[3] = {GL_TRUE, GL_FALSE, GL_TRUE};
    // Unlike the core commands, these take a count, here 3, between the stride and the pointer. A
    // stride of 0 means tightly packed elements.
    glVertexPointerEXT(2, GL_FLOAT, 0, 3, v);
    glNormalPointerEXT(GL_FLOAT, 0, 3, n);
    glColorPointerEXT(4, GL_UNSIGNED_BYTE, 0, 3, c);
    glIndexPointerEXT(GL_FLOAT, 0, 3, idx);
    glTexCoordPointerEXT(2, GL_FLOAT, 0, 3, t);
    glEdgeFlagPointerEXT(0, 3, e);
    // Pairs the two queries for one array with the address that was set, so that a single loop can
    // check all six.
    struct Row {
        GLenum pointer, count;
        const void *data;
    };
    const Row rows[] = {
        {GL_VERTEX_ARRAY_POINTER_EXT, GL_VERTEX_ARRAY_COUNT_EXT, v},
        {GL_NORMAL_ARRAY_POINTER_EXT, GL_NORMAL_ARRAY_COUNT_EXT, n},
        {GL_COLOR_ARRAY_POINTER_EXT, GL_COLOR_ARRAY_COUNT_EXT, c},
        {GL_INDEX_ARRAY_POINTER_EXT, GL_INDEX_ARRAY_COUNT_EXT, idx},
        {GL_TEXTURE_COORD_ARRAY_POINTER_EXT, GL_TEXTURE_COORD_ARRAY_COUNT_EXT, t},
        {GL_EDGE_FLAG_ARRAY_POINTER_EXT, GL_EDGE_FLAG_ARRAY_COUNT_EXT, e},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.pointer);
        GLvoid *p = nullptr, *q = nullptr;
        glGetPointervEXT(r.pointer, &p);
        // The core query must return the pointer set by the extension command: both names work on
        // the same state.
        glGetPointerv(r.pointer, &q);
        EXPECT_EQ(p, r.data);
        EXPECT_EQ(q, r.data);
        GLint count = 0;
        glGetIntegerv(r.count, &count);
        EXPECT_EQ(count, 3);
    }
    // Only positions and colours are switched on; the other four arrays were set just for the
    // queries above and take no part in the draws.
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);

    // The same triangle through the extension's and the core's commands.
    auto drawn = [](auto draw) {
        glfix::startRecording();
        draw();
        // Vertices may still be buffered when draw returns, so they are pushed through to the
        // recorder before the list is read.
        glFinish();
        std::vector<std::vector<float>> d = glfix::drawnVertices();
        RenRecordEnable(0);
        return d;
    };
    const auto core = drawn([] { glDrawArrays(GL_TRIANGLES, 0, 3); });
    // Without this, two empty recordings would compare equal and the checks below would prove
    // nothing.
    ASSERT_EQ(core.size(), 3u);
    EXPECT_EQ(drawn([] { glDrawArraysEXT(GL_TRIANGLES, 0, 3); }), core);
    EXPECT_EQ(drawn([] {
                  glBegin(GL_TRIANGLES);
                  for (int i = 0; i < 3; i++)
                      glArrayElementEXT(i);
                  glEnd();
              }),
              core);
    // A negative count is refused with an error, as glDrawArrays does.
    glDrawArraysEXT(GL_TRIANGLES, 0, -1);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
}
#endif

TEST(ExtensionEntries, BlendPolygonOffsetAndTexture3DCommandsSetTheirState)
{
    glfix::GLContext g(OGL_RGBA, 8, 8);
    ASSERT_NE(g.gc, nullptr);
#ifdef GL_EXT_blend_minmax
    glBlendEquationEXT(GL_MIN_EXT);
    GLint eq = 0;
    glGetIntegerv(GL_BLEND_EQUATION_EXT, &eq);
    EXPECT_EQ(eq, GL_MIN_EXT);
#endif
#ifdef GL_EXT_blend_subtract
    glBlendEquationEXT(GL_FUNC_REVERSE_SUBTRACT_EXT);
    glGetIntegerv(GL_BLEND_EQUATION_EXT, &eq);
    EXPECT_EQ(eq, GL_FUNC_REVERSE_SUBTRACT_EXT);
#endif
#ifdef GL_EXT_polygon_offset
    glPolygonOffsetEXT(2.0f, 0.0f);
    GLfloat factor = 0;
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR_EXT, &factor);
    EXPECT_EQ(factor, 2.0f);
#endif
#ifdef GL_EXT_texture3D
    const GLubyte texels[2 * 2 * 2 * 4] = {};
    const GLubyte red[4] = {255, 0, 0, 255};
    glTexImage3DEXT(GL_TEXTURE_3D_EXT, 0, GL_RGBA, 2, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    GLint depth = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_3D_EXT, 0, GL_TEXTURE_DEPTH_EXT, &depth);
    EXPECT_EQ(depth, 2);
    // In a 2 by 2 by 2 image, offset (1, 1, 1) with size 1 is the last texel, the furthest one
    // still inside.
    glTexSubImage3DEXT(GL_TEXTURE_3D_EXT, 0, 1, 1, 1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, red);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    // Here x offset 2 plus width 1 is 3, beyond the width of 2. The error flag was read just
    // before, so the error found next comes from this call.
    glTexSubImage3DEXT(GL_TEXTURE_3D_EXT, 0, 2, 0, 0, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, red);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
#endif
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}
