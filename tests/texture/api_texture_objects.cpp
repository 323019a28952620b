// Texture objects through the API: names are generated, bound, deleted and
// rebound, alone and across two contexts that share their objects, with
// every query answer checked and the rasterizer's object count balanced.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/raster_test.h"
#include "gl_fixture.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Ctx : glfix::GLContext {
    Ctx() : GLContext(OGL_RGBA) {}
};

GLint binding(GLenum pname)
{
    GLint v = -1;
    glGetIntegerv(pname, &v);
    return v;
}

GLfloat param(GLenum target, GLenum pname)
{
    GLfloat v = -1.0f;
    glGetTexParameterfv(target, pname, &v);
    return v;
}

// Objects alive in the rasterizer now, counted from the totals.
long liveObjects() { return RenTestTexObjectsCreated() - RenTestTexObjectsDestroyed(); }

// The object the rasterizer made in the last CreateTextureObject it recorded.
const TexObject *lastCreated()
{
    const RenRecordEntry *e = glfix::lastOp("CreateTextureObject");
    return e ? (const TexObject *)e->ptr : nullptr;
}

TEST(TexObjects, OneContextLifecycle)
{
    const long live0 = liveObjects();
    {
        Ctx g;
        ASSERT_NE(g.c, nullptr);
        EXPECT_EQ(liveObjects(), live0 + 3); // the three default objects

        GLuint n[4] = {0, 0, 0, 0};
        glGenTextures(3, n);
        EXPECT_EQ(n[0], 1u);
        EXPECT_EQ(n[1], 2u);
        EXPECT_EQ(n[2], 3u);
        // Texture objects only once bound.
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(glIsTexture(n[i]), GL_FALSE) << n[i];
        EXPECT_EQ(glIsTexture(0), GL_FALSE);
        EXPECT_EQ(glIsTexture(4), GL_FALSE);

        // Binding a free name makes it; later generation skips it.
        glBindTexture(GL_TEXTURE_2D, 5);
        EXPECT_EQ(binding(GL_TEXTURE_BINDING_2D), 5);
        EXPECT_EQ(glIsTexture(5), GL_TRUE);
        GLuint m[4];
        glGenTextures(4, m);
        EXPECT_EQ(m[0], 4u);
        EXPECT_EQ(m[1], 6u);
        EXPECT_EQ(m[2], 7u);
        EXPECT_EQ(m[3], 8u);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);

        // A name keeps the target it was first bound to.
        glBindTexture(GL_TEXTURE_1D, 1);
        EXPECT_EQ(binding(GL_TEXTURE_BINDING_1D), 1);
        glBindTexture(GL_TEXTURE_2D, 1);
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
        EXPECT_EQ(binding(GL_TEXTURE_BINDING_2D), 5);

        // Parameters stay with the object across rebinding.
        glBindTexture(GL_TEXTURE_2D, 2);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glBindTexture(GL_TEXTURE_2D, 5);
        EXPECT_EQ(param(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), (GLfloat)GL_REPEAT);
        glBindTexture(GL_TEXTURE_2D, 2);
        EXPECT_EQ(param(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), (GLfloat)GL_CLAMP);

        // Deleting the bound object falls back to the default object, whose
        // parameters are its own.
        const long before = liveObjects();
        glDeleteTextures(1, &n[1]);
        EXPECT_EQ(binding(GL_TEXTURE_BINDING_2D), 0);
        EXPECT_EQ(glIsTexture(2), GL_FALSE);
        EXPECT_EQ(liveObjects(), before - 1);
        EXPECT_EQ(param(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), (GLfloat)GL_REPEAT);

        // Rebinding the deleted name makes a new object with the defaults.
        glBindTexture(GL_TEXTURE_2D, 2);
        EXPECT_EQ(glIsTexture(2), GL_TRUE);
        EXPECT_EQ(param(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S), (GLfloat)GL_REPEAT);
        EXPECT_EQ(param(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), (GLfloat)GL_NEAREST_MIPMAP_LINEAR);
        EXPECT_EQ(param(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER), (GLfloat)GL_LINEAR);
        EXPECT_EQ(param(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY), 1.0f);

        // Names 5 and 133 share a chain: removing one leaves the other.
        glBindTexture(GL_TEXTURE_2D, 133);
        glDeleteTextures(1, (const GLuint[]){133});
        EXPECT_EQ(glIsTexture(133), GL_FALSE);
        EXPECT_EQ(glIsTexture(5), GL_TRUE);

        // Bad counts change nothing; name 0 and unknown names are skipped.
        GLuint keep[2] = {77, 77};
        glGenTextures(-1, keep);
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
        EXPECT_EQ(keep[0], 77u);
        glDeleteTextures(-1, keep);
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
        glDeleteTextures(2, (const GLuint[]){0, 999});
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        glBindTexture(GL_TEXTURE_3D_EXT + 1, 1);
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);

        // Between Begin and End the commands are refused.
        glBindTexture(GL_TEXTURE_2D, 2);
        glBegin(GL_POINTS);
        glBindTexture(GL_TEXTURE_2D, 0);
        glEnd();
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
        EXPECT_EQ(binding(GL_TEXTURE_BINDING_2D), 2);

        // Deleting everything leaves the defaults only.
        GLuint all[] = {1, 2, 3, 4, 5, 6, 7, 8};
        glDeleteTextures(8, all);
        EXPECT_EQ(binding(GL_TEXTURE_BINDING_1D), 0);
        EXPECT_EQ(binding(GL_TEXTURE_BINDING_2D), 0);
        EXPECT_EQ(liveObjects(), live0 + 3);
    }
    EXPECT_EQ(liveObjects(), live0);
}

TEST(TexObjects, BindingMarksTheRasterizerAndCountsUses)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    RenRecordClear();
    RenRecordEnable(1);
    glBindTexture(GL_TEXTURE_2D, 9);
    RenRecordEnable(0);
    const TexObject *o = lastCreated();
    ASSERT_NE(o, nullptr);
    RasterContext *rc = glfix::lastOp("CreateTextureObject")->rc;
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(o->Name, 9u);
    EXPECT_EQ(o->Dimension, GL_TEXTURE_2D);
    EXPECT_EQ(o->UseCount, 1u);
    EXPECT_EQ(o->Dirty, 3);
    EXPECT_EQ(rc->Attrs.Texture.Object2D, o);
    EXPECT_NE(rc->Misc.Dirty & RDIRTY_Texture, 0u);

    // Binding what is bound keeps the count and marks again.
    rc->Misc.Dirty = 0;
    glBindTexture(GL_TEXTURE_2D, 9);
    EXPECT_EQ(o->UseCount, 1u);
    EXPECT_NE(rc->Misc.Dirty & RDIRTY_Texture, 0u);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(o->UseCount, 0u);
    EXPECT_NE(rc->Attrs.Texture.Object2D, o);
    EXPECT_EQ(glIsTexture(9), GL_TRUE); // unbound, not deleted
    RenRecordClear();
}

TEST(TexObjects, SharedContextsSeeOneStore)
{
    const long live0 = liveObjects();
    {
        Ctx g;
        ASSERT_NE(g.c, nullptr);
        OGLContext *b = oglCreateContext(g.s, g.c);
        ASSERT_NE(b, nullptr);

        // Names made in either context are seen by the other, however often
        // the two take turns.
        glBindTexture(GL_TEXTURE_2D, 7);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        oglMakeCurrent(b, g.s);
        EXPECT_EQ(glIsTexture(7), GL_TRUE);
        GLuint made = 0;
        glGenTextures(1, &made);
        EXPECT_EQ(made, 1u); // the first free name: 7 came from a bind
        glBindTexture(GL_TEXTURE_2D, made);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
        for (int round = 0; round < 3; round++) {
            oglMakeCurrent(g.c, g.s);
            EXPECT_EQ(glIsTexture(7), GL_TRUE) << round;
            EXPECT_EQ(glIsTexture(made), GL_TRUE) << round;
            oglMakeCurrent(b, g.s);
            EXPECT_EQ(glIsTexture(7), GL_TRUE) << round;
            EXPECT_EQ(glIsTexture(made), GL_TRUE) << round;
        }
        // B binds A's object and sees A's parameter.
        glBindTexture(GL_TEXTURE_2D, 7);
        EXPECT_EQ(param(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), (GLfloat)GL_LINEAR);
        oglMakeCurrent(g.c, g.s);
        glBindTexture(GL_TEXTURE_2D, made);
        EXPECT_EQ(param(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T), (GLfloat)GL_CLAMP);
        glBindTexture(GL_TEXTURE_2D, 7);

        // A deletes 7 while B still binds it: A falls back, and the name is
        // free at once, while the object lives on with B.
        const long before = liveObjects();
        glDeleteTextures(1, (const GLuint[]){7});
        EXPECT_EQ(binding(GL_TEXTURE_BINDING_2D), 0);
        EXPECT_EQ(glIsTexture(7), GL_FALSE);
        EXPECT_EQ(liveObjects(), before);
        GLuint next[7] = {};
        glGenTextures(7, next);
        EXPECT_EQ(next[5], 7u); // 2 to 8: 7 is free again
        glDeleteTextures(7, next);
        // B lets go of it: now it goes.
        oglMakeCurrent(b, g.s);
        EXPECT_EQ(binding(GL_TEXTURE_BINDING_2D), 7);
        glBindTexture(GL_TEXTURE_2D, made);
        EXPECT_EQ(glIsTexture(7), GL_FALSE);
        EXPECT_EQ(glIsTexture(made), GL_TRUE);
        EXPECT_EQ(liveObjects(), before - 1);

        // An object deleted in A while B binds it goes with B.
        oglMakeCurrent(g.c, g.s);
        glDeleteTextures(1, &made);
        EXPECT_EQ(glIsTexture(made), GL_FALSE);
        const long withB = liveObjects();
        oglMakeCurrent(g.c, g.s);
        oglDestroyContext(b);
        EXPECT_EQ(glIsTexture(made), GL_FALSE);
        EXPECT_EQ(liveObjects(), withB - 1 - 3); // the object and B's defaults
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
    EXPECT_EQ(liveObjects(), live0);
}

// The red component of what a full-surface quad textured with the bound
// 2D object draws (GL_REPLACE).
int drawnRed()
{
    glBegin(GL_QUADS);
    glVertex2f(-1, -1), glVertex2f(1, -1), glVertex2f(1, 1), glVertex2f(-1, 1);
    glEnd();
    GLubyte px[4] = {};
    glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return px[0];
}

void onePixelImage(GLubyte red)
{
    const GLubyte texel[4] = {red, 0, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
}

// A texture bound in A and deleted in B: the name is free at once for
// both, binding it again makes a new, empty object, and A draws with the
// old one until it binds another, when the old one goes.
TEST(TexObjects, DeletedNameIsFreeWhileAnotherContextBindsIt)
{
    const long live0 = liveObjects();
    {
        Ctx g;
        ASSERT_NE(g.c, nullptr);
        OGLContext *b = oglCreateContext(g.s, g.c);
        ASSERT_NE(b, nullptr);
        for (OGLContext *c : {b, g.c}) {
            oglMakeCurrent(c, g.s);
            glEnable(GL_TEXTURE_2D);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        }
        glBindTexture(GL_TEXTURE_2D, 7);
        onePixelImage(200);
        EXPECT_EQ(drawnRed(), 200);

        oglMakeCurrent(b, g.s);
        const long withOld = liveObjects();
        glDeleteTextures(1, (const GLuint[]){7});
        EXPECT_EQ(glIsTexture(7), GL_FALSE);
        EXPECT_EQ(liveObjects(), withOld); // A still draws with it
        glBindTexture(GL_TEXTURE_2D, 7);
        EXPECT_EQ(glIsTexture(7), GL_TRUE);
        EXPECT_EQ(liveObjects(), withOld + 1);
        GLint width = -1;
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
        EXPECT_EQ(width, 0);
        EXPECT_EQ(param(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), (GLfloat)GL_NEAREST_MIPMAP_LINEAR);
        onePixelImage(90);
        EXPECT_EQ(drawnRed(), 90);

        oglMakeCurrent(g.c, g.s);
        EXPECT_EQ(glIsTexture(7), GL_TRUE); // B's new object
        EXPECT_EQ(binding(GL_TEXTURE_BINDING_2D), 7);
        EXPECT_EQ(param(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), (GLfloat)GL_NEAREST);
        EXPECT_EQ(drawnRed(), 200);
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(liveObjects(), withOld); // the old one went
        glBindTexture(GL_TEXTURE_2D, 7);
        EXPECT_EQ(drawnRed(), 90);

        // Deleted in B while bound in both: the same for each.
        oglMakeCurrent(b, g.s);
        glDeleteTextures(1, (const GLuint[]){7});
        EXPECT_EQ(binding(GL_TEXTURE_BINDING_2D), 0);
        EXPECT_EQ(glIsTexture(7), GL_FALSE);
        oglMakeCurrent(g.c, g.s);
        EXPECT_EQ(glIsTexture(7), GL_FALSE);
        EXPECT_EQ(drawnRed(), 90);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        oglDestroyContext(b);
    }
    // A's last binding of the old object ended with A.
    EXPECT_EQ(liveObjects(), live0);
}

// A generated name is only reserved: no texture object until it is bound.
TEST(TexObjects, GeneratedNameIsATextureOnceBound)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    GLuint n[3] = {};
    glGenTextures(3, n);
    for (GLuint x : n)
        EXPECT_EQ(glIsTexture(x), GL_FALSE) << x;
    // Still never handed out twice.
    GLuint more[3] = {};
    glGenTextures(3, more);
    for (GLuint x : more)
        for (GLuint y : n)
            EXPECT_NE(x, y);

    // Residence asks for texture objects; a priority of a name that is none
    // is ignored.
    GLboolean res[1] = {0x55};
    EXPECT_EQ(glAreTexturesResident(1, n, res), GL_FALSE);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    EXPECT_EQ(res[0], 0x55);
    const GLclampf low = 0.25f;
    glPrioritizeTextures(1, n, &low);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);

    glBindTexture(GL_TEXTURE_2D, n[0]);
    EXPECT_EQ(glIsTexture(n[0]), GL_TRUE);
    EXPECT_EQ(param(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY), 1.0f);
    EXPECT_EQ(glAreTexturesResident(1, n, res), GL_TRUE);
    glBindTexture(GL_TEXTURE_2D, 0);
    EXPECT_EQ(glIsTexture(n[0]), GL_TRUE); // unbound, still an object

    // Deleting a name not bound yet frees it quietly; binding makes it.
    glDeleteTextures(1, &n[1]);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(glIsTexture(n[1]), GL_FALSE);
    glBindTexture(GL_TEXTURE_1D, n[1]);
    EXPECT_EQ(glIsTexture(n[1]), GL_TRUE);
    EXPECT_EQ(binding(GL_TEXTURE_BINDING_1D), (GLint)n[1]);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(TexObjects, SharedStoreOutlivesTheFirstContext)
{
    const long live0 = liveObjects();
    OGLSurface *s = oglCreateSurface(8, 8, OGL_RGBA);
    OGLContext *a = oglCreateContext(s, nullptr);
    OGLContext *b = oglCreateContext(s, a);
    ASSERT_NE(b, nullptr);
    oglMakeCurrent(a, s);
    glBindTexture(GL_TEXTURE_1D, 3);
    oglMakeCurrent(nullptr, nullptr);
    oglDestroyContext(a);
    oglMakeCurrent(b, s);
    EXPECT_EQ(glIsTexture(3), GL_TRUE);
    glBindTexture(GL_TEXTURE_1D, 3);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    oglMakeCurrent(nullptr, nullptr);
    oglDestroyContext(b);
    oglDestroySurface(s);
    EXPECT_EQ(liveObjects(), live0);
}

// A million names: generated, bound (generated ones and names an
// application picks with a stride), deleted. Every name is distinct, known
// while it lives and unknown after; the rasterizer's object count comes
// back to where it was. (Its speed is measured in bench/.)
TEST(TexObjects, AMillionNames)
{
    const long before = RenTestTexObjectsCreated() - RenTestTexObjectsDestroyed();
    {
        Ctx g;
        ASSERT_NE(g.c, nullptr);
        const GLsizei n = 1 << 20;
        std::vector<GLuint> names((size_t)n);
        glGenTextures(n, names.data());
        ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        for (GLsizei i = 0; i < n; i++)
            ASSERT_EQ(names[(size_t)i], (GLuint)i + 1) << i; // a fresh store hands out 1, 2, 3 ...
        for (GLsizei i = 0; i < n; i += 97)
            glBindTexture(GL_TEXTURE_2D, names[(size_t)i]);
        for (GLuint k = 0; k < 4096; k++)
            glBindTexture(GL_TEXTURE_1D, 0x40000000u + (k << 12));
        EXPECT_EQ(glIsTexture(names[97 * 127]), (GLboolean)GL_TRUE);
        EXPECT_EQ(glIsTexture(names[12345]), (GLboolean)GL_FALSE); // generated, never bound
        EXPECT_EQ(glIsTexture(0x40000000u + (17u << 12)), (GLboolean)GL_TRUE);
        glDeleteTextures(n, names.data());
        EXPECT_EQ(glIsTexture(names[97 * 127]), (GLboolean)GL_FALSE);
        EXPECT_EQ(glIsTexture(names[(size_t)n - 1]), (GLboolean)GL_FALSE);
        EXPECT_EQ(binding(GL_TEXTURE_BINDING_2D), 0);
        EXPECT_EQ(binding(GL_TEXTURE_BINDING_1D), (GLint)(0x40000000u + (4095u << 12)));
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
    EXPECT_EQ(RenTestTexObjectsCreated() - RenTestTexObjectsDestroyed(), before);
}

TEST(TexObjects, ResidenceAndPriority)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    GLuint n[3];
    glGenTextures(3, n);
    for (GLuint x : n)
        glBindTexture(GL_TEXTURE_2D, x);
    GLboolean res[3];
    memset(res, 0x55, sizeof res);
    // All resident: the answer alone, the residences untouched.
    EXPECT_EQ(glAreTexturesResident(3, n, res), GL_TRUE);
    for (GLboolean r : res)
        EXPECT_EQ(r, 0x55);
    // A name without an object: GL_INVALID_VALUE, nothing written.
    const GLuint bad[3] = {n[0], 0, n[1]};
    EXPECT_EQ(glAreTexturesResident(3, bad, res), GL_FALSE);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    for (GLboolean r : res)
        EXPECT_EQ(r, 0x55);
    EXPECT_EQ(glAreTexturesResident(-1, n, res), GL_FALSE);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);

    // Priorities are clamped to [0, 1]; unknown names are skipped.
    const GLuint names[4] = {n[0], n[1], 4000, n[2]};
    const GLclampf pri[4] = {2.5f, -3.0f, 0.5f, 0.25f};
    glPrioritizeTextures(4, names, pri);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    const GLfloat want[3] = {1.0f, 0.0f, 0.25f};
    for (int i = 0; i < 3; i++) {
        glBindTexture(GL_TEXTURE_2D, n[i]);
        EXPECT_EQ(param(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY), want[i]) << i;
        GLint resident = -1;
        glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_RESIDENT, &resident);
        EXPECT_EQ(resident, GL_TRUE);
    }
    glPrioritizeTextures(-2, names, pri);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
}

} // namespace
