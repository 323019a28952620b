// Texture parameters, environment and generation state through the API:
// what each command stores, what it refuses, and what the queries answer.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/rtest.h"
#include "gl_fixture.h"

#include <climits>
#include <string>

namespace {

// extensions: what the rasterizer offers this context (null: the default).
struct Ctx : glfix::GLContext {
    explicit Ctx(const char *extensions = nullptr) : GLContext(withExtensions(extensions))
    {
        if (extensions)
            RenTestSetExtensions(nullptr);
    }
    static unsigned withExtensions(const char *extensions)
    {
        if (extensions)
            RenTestSetExtensions(extensions);
        return OGL_RGBA;
    }
};

GLint geti(GLenum target, GLenum pname)
{
    GLint v = -1;
    glGetTexParameteriv(target, pname, &v);
    return v;
}

GLfloat getf(GLenum target, GLenum pname)
{
    GLfloat v = -1;
    glGetTexParameterfv(target, pname, &v);
    return v;
}

// A bound 2D object made while recording, with the rasterizer's record.
struct Bound {
    TexObject *obj = nullptr;
    RasterContext *rc = nullptr;
};
Bound bindNew2D(GLuint name)
{
    RenRecordClear();
    RenRecordEnable(1);
    glBindTexture(GL_TEXTURE_2D, name);
    RenRecordEnable(0);
    Bound b;
    if (const RenRecordEntry *e = glfix::lastOp("CreateTextureObject")) {
        b.obj = (TexObject *)e->ptr;
        b.rc = e->rc;
    }
    return b;
}

TEST(TexParams, StoredInTheBoundObject)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    Bound b = bindNew2D(3);
    ASSERT_NE(b.obj, nullptr);
    b.obj->Dirty = 0;
    b.rc->Misc.Dirty = 0;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(b.obj->MinFilter, 0x2703);
    EXPECT_EQ(b.obj->Dirty & 1, 1);
    EXPECT_NE(b.rc->Misc.Dirty & RDIRTY_Texture, 0u);
    EXPECT_EQ(geti(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);

    // A refused value stores nothing and marks nothing.
    b.obj->Dirty = 0;
    b.rc->Misc.Dirty = 0;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    EXPECT_EQ(b.obj->MagFilter, GL_LINEAR);
    EXPECT_EQ(b.obj->Dirty, 0);
    EXPECT_EQ(b.rc->Misc.Dirty & RDIRTY_Texture, 0u);

    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, 10497.9f); // truncated: GL_REPEAT
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(b.obj->WrapS, GL_REPEAT);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (GLfloat)GL_CLAMP);
    EXPECT_EQ(geti(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T), GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_LINEAR);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);

    // Priority: clamped to [0, 1]; the integer form is unscaled.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, -3.0f);
    EXPECT_EQ(b.obj->Priority, 0.0f);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, 0.25f);
    EXPECT_EQ(getf(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY), 0.25f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, 1);
    EXPECT_EQ(b.obj->Priority, 1.0f);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, 2.5f);
    EXPECT_EQ(geti(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY), 1);

    // The border colour: vector forms only, converted and clamped.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, 1);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    const GLint ic[4] = {INT_MAX, 0, INT_MIN, 1073741823};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, ic);
    EXPECT_EQ(b.obj->BorderRed, 1.0f);
    EXPECT_NEAR(b.obj->BorderGreen, 0.0f, 1e-9);
    EXPECT_EQ(b.obj->BorderBlue, 0.0f);
    EXPECT_NEAR(b.obj->BorderAlpha, 0.5f, 1e-6);
    const GLfloat fc[4] = {1.5f, 0.25f, -1.0f, 0.75f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, fc);
    GLfloat got[4];
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, got);
    EXPECT_EQ(got[0], 1.0f);
    EXPECT_EQ(got[1], 0.25f);
    EXPECT_EQ(got[2], 0.0f);
    EXPECT_EQ(got[3], 0.75f);
    GLint igot[4];
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, igot);
    EXPECT_EQ(igot[0], INT_MAX);
    EXPECT_EQ(igot[2], 0);

    // Other targets and names.
    glTexParameteri(GL_TEXTURE_ENV, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_ENV_MODE, GL_LINEAR);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    EXPECT_EQ(geti(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(geti(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    GLint keep = 77;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_ENV_MODE, &keep);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    EXPECT_EQ(keep, 77);
    glGetTexParameteriv(GL_PROXY_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &keep);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);

    // With the 3D extension the third target and wrap are taken.
    glTexParameteri(GL_TEXTURE_3D_EXT, GL_TEXTURE_WRAP_R_EXT, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R_EXT, GL_CLAMP);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(geti(GL_TEXTURE_3D_EXT, GL_TEXTURE_WRAP_R_EXT), GL_CLAMP);
    EXPECT_EQ(b.obj->WrapR, GL_CLAMP);
}

TEST(TexParams, ThirdDimensionNeedsItsExtension)
{
    Ctx g("GL_EXT_abgr GL_EXT_subtexture");
    ASSERT_NE(g.c, nullptr);
    glTexParameteri(GL_TEXTURE_3D_EXT, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R_EXT, GL_CLAMP);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R_EXT, nullptr);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glBindTexture(GL_TEXTURE_3D_EXT, 1);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    GLint v = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_DEPTH_EXT, &v);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
}

TEST(TexParams, Environment)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    GLint mode = -1;
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, 0x1E01);
    glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, (GLfloat)GL_BLEND);
    GLfloat fmode = -1;
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &fmode);
    EXPECT_EQ(fmode, (GLfloat)GL_BLEND);

    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, 0);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glTexEnvi(0, GL_TEXTURE_ENV_MODE, GL_DECAL);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
    EXPECT_EQ(mode, GL_BLEND);

    const GLfloat c[4] = {1.5f, 0.5f, -1.0f, 0.0f};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c);
    GLfloat got[4];
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, got);
    EXPECT_EQ(got[0], 1.0f);
    EXPECT_EQ(got[1], 0.5f);
    EXPECT_EQ(got[2], 0.0f);
    EXPECT_EQ(got[3], 0.0f);
    const GLint ic[4] = {INT_MAX, INT_MAX, 0, -5};
    glTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, ic);
    GLint igot[4];
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, igot);
    EXPECT_EQ(igot[0], INT_MAX);
    EXPECT_EQ(igot[3], 0);
    glGetTexEnviv(GL_TEXTURE_2D, GL_TEXTURE_ENV_COLOR, igot);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_MIN_FILTER, igot);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
}

TEST(TexGenState, StoredRefusedAndQueried)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    GLint mode = -1;
    glGetTexGeniv(GL_Q, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_EYE_LINEAR);
    GLfloat p[4];
    glGetTexGenfv(GL_S, GL_OBJECT_PLANE, p);
    EXPECT_EQ(p[0], 1.0f);
    EXPECT_EQ(p[1], 0.0f);
    glGetTexGenfv(GL_T, GL_EYE_PLANE, p);
    EXPECT_EQ(p[1], 1.0f);
    glGetTexGenfv(GL_R, GL_EYE_PLANE, p);
    EXPECT_EQ(p[0] + p[1] + p[2] + p[3], 0.0f);

    struct Bad {
        GLenum coord, pname;
        GLint value;
    } const bad[] = {
        {GL_R, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP},
        {GL_Q, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP},
        {GL_S, GL_TEXTURE_GEN_MODE, GL_LINEAR},
        {GL_S, GL_EYE_PLANE, 1},
        {GL_S, GL_OBJECT_PLANE, 1},
        {GL_S + 4, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR},
    };
    for (const Bad &b : bad) {
        glTexGeni(b.coord, b.pname, b.value);
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM) << b.coord << " " << b.pname;
    }
    glGetTexGeniv(GL_R, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_EYE_LINEAR);

    glTexGenf(GL_S, GL_TEXTURE_GEN_MODE, 9217.7f);
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_OBJECT_LINEAR);
    glTexGend(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    GLdouble dmode = 0;
    glGetTexGendv(GL_T, GL_TEXTURE_GEN_MODE, &dmode);
    EXPECT_EQ(dmode, (GLdouble)GL_SPHERE_MAP);

    // The object plane is kept as given; integers convert toward zero on
    // the way back.
    const GLdouble op[4] = {1.75, -2.5, 3.0, 0.5};
    glTexGendv(GL_R, GL_OBJECT_PLANE, op);
    GLint ip[4];
    glGetTexGeniv(GL_R, GL_OBJECT_PLANE, ip);
    EXPECT_EQ(ip[0], 1);
    EXPECT_EQ(ip[1], -2);
    EXPECT_EQ(ip[3], 0);
    GLdouble dp[4];
    glGetTexGendv(GL_R, GL_OBJECT_PLANE, dp);
    EXPECT_EQ(dp[1], -2.5);

    // The eye plane is fixed with the modelview of the call.
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(0.0f, 0.0f, -5.0f);
    const GLint ep[4] = {0, 0, 1, 0};
    glTexGeniv(GL_Q, GL_EYE_PLANE, ep);
    glLoadIdentity();
    glGetTexGenfv(GL_Q, GL_EYE_PLANE, p);
    EXPECT_EQ(p[0], 0.0f);
    EXPECT_EQ(p[1], 0.0f);
    EXPECT_EQ(p[2], 1.0f);
    EXPECT_EQ(p[3], 5.0f);
    glGetTexGenfv(GL_Q, GL_TEXTURE_ENV_MODE, p);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glGetTexGenfv(0, GL_EYE_PLANE, p);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

} // namespace
