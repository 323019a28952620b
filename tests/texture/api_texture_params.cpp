// Texture parameters, environment and generation state through the API:
// what each command stores, what it refuses, and what the queries answer.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/raster_test.h"
#include "gl_fixture.h"

#include <climits>
#include <string>

namespace {

// extensions: what the rasterizer offers this context (null: the default).
struct Ctx : glfix::GLContext {
    // The override is set inside the base initializer's argument, so it is in force before the
    // GLContext constructor runs, and the body takes it back once the context exists. A context
    // made later in the same process therefore does not inherit the list.
    explicit Ctx(const char *extensions = nullptr) : GLContext(withExtensions(extensions))
    {
        if (extensions)
            RenTestSetExtensions(nullptr);
    }
    // Static because it is called while the base is still unconstructed and no member may be
    // touched. The override is a side effect; the return value is the flags handed to GLContext.
    static unsigned withExtensions(const char *extensions)
    {
        if (extensions)
            RenTestSetExtensions(extensions);
        return OGL_RGBA;
    }
};

// Reads one integer parameter. A query that writes nothing shows as -1, and any GL error stays
// pending for the caller to read.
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

// A call that must be refused with GL_INVALID_ENUM.
struct Refused {
    // Trace label, so a failure in the shared loop names its case.
    const char *what;
    // A plain function pointer, so the lambdas in the tables cannot capture; they act on the
    // current context alone.
    void (*call)();
};

// Runs the cases in order. glGetError hands over the pending error and clears it, so each case
// starts with none, but an error left pending before the call would be taken for the first case's.
template <size_t N> void expectRefused(const Refused (&cases)[N])
{
    for (const Refused &r : cases) {
        SCOPED_TRACE(r.what);
        r.call();
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    }
}

// A refused query must leave the caller's values as they were.
void expectUnwritten(void (*query)(GLenum, GLenum, GLint *), GLenum target, GLenum pname)
{
    // Four values because a colour query can write four; a single-valued query must leave them
    // alone too.
    GLint keep[4] = {77, 77, 77, 77};
    // The error is deliberately not read here: it stays pending for expectRefused, which checks it
    // after the lambda returns.
    query(target, pname, keep);
    for (GLint v : keep)
        EXPECT_EQ(v, 77);
}

// A bound 2D object made while recording, with the rasterizer's record.
struct Bound {
    TexObject *obj = nullptr;
    RasterContext *rc = nullptr;
};
Bound bindNew2D(GLuint name)
{
    // Cleared before recording starts, so the entry looked up below belongs to this bind and not
    // to an earlier one.
    RenRecordClear();
    RenRecordEnable(1);
    glBindTexture(GL_TEXTURE_2D, name);
    RenRecordEnable(0);
    Bound b;
    // With no creation entry both pointers stay null, which is why the caller asserts on obj
    // before using it.
    if (const RenRecordEntry *e = glfix::lastOp("CreateTextureObject")) {
        // Points at the live object, not a copy: the tests watch later API calls change its
        // fields, and must not free it.
        b.obj = (TexObject *)e->ptr;
        b.rc = e->rc;
    }
    return b;
}

// One context and one object serve the whole test, so later steps rely on what earlier ones
// stored; the trilinear minification filter set first is checked again near the end.
TEST(TexParams, StoredInTheBoundObject)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    Bound b = bindNew2D(3);
    ASSERT_NE(b.obj, nullptr);
    // Both the object's and the context's dirty marks are cleared, so whatever is set afterwards
    // comes from the next call alone.
    b.obj->Dirty = 0;
    b.rc->Misc.Dirty = 0;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(b.obj->MinFilter, GL_LINEAR_MIPMAP_LINEAR);
    EXPECT_EQ(b.obj->Dirty & 1, 1);
    EXPECT_NE(b.rc->Misc.Dirty & RDIRTY_Texture, 0u);
    EXPECT_EQ(geti(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);

    // A refused value stores nothing and marks nothing.
    b.obj->Dirty = 0;
    b.rc->Misc.Dirty = 0;
    // A mipmap filter is valid for minification only. The field must keep GL_LINEAR, the initial
    // magnification filter.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    EXPECT_EQ(b.obj->MagFilter, GL_LINEAR);
    EXPECT_EQ(b.obj->Dirty, 0);
    EXPECT_EQ(b.rc->Misc.Dirty & RDIRTY_Texture, 0u);

    // Rounding would give 10498, which is no wrap mode. GL_REPEAT is also the initial wrap, so the
    // error check is what shows that the call was accepted.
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
    // Scaled as a colour component, 1 would become 3 / (2^32 - 1), almost 0; stored unscaled it is
    // the full priority.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, 1);
    EXPECT_EQ(b.obj->Priority, 1.0f);
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, 2.5f);
    EXPECT_EQ(geti(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY), 1);

    // The border colour: vector forms only, converted and clamped.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, 1);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    // A component c maps to (2c + 1) / (2^32 - 1): INT_MAX gives 1, 0 gives about 2.3e-10, INT_MIN
    // gives -1 and is clamped to 0, and 1073741823 gives just under 0.5. Hence the tolerances on
    // green and alpha.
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

    // Other targets and names are refused and store nothing; a refused query
    // writes nothing back.
    const Refused otherNames[] = {
        {"a parameter of the environment target",
         [] { glTexParameteri(GL_TEXTURE_ENV, GL_TEXTURE_MIN_FILTER, GL_LINEAR); }},
        {"the environment mode as a parameter", [] { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_ENV_MODE, GL_LINEAR); }},
        {"a query of the environment mode",
         [] { expectUnwritten(glGetTexParameteriv, GL_TEXTURE_2D, GL_TEXTURE_ENV_MODE); }},
        {"a query of a proxy target",
         [] { expectUnwritten(glGetTexParameteriv, GL_PROXY_TEXTURE_2D, GL_TEXTURE_MIN_FILTER); }},
    };
    expectRefused(otherNames);
    EXPECT_EQ(geti(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);
    // Each target has its own bound object, so the 1D filter changes while the 2D one stays.
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    EXPECT_EQ(geti(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER), GL_NEAREST);
    EXPECT_EQ(geti(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER), GL_LINEAR_MIPMAP_LINEAR);

    // With the 3D extension the third target and wrap are taken.
    glTexParameteri(GL_TEXTURE_3D_EXT, GL_TEXTURE_WRAP_R_EXT, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R_EXT, GL_CLAMP);
    // An error stays pending until read, so this one check covers both calls above.
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(geti(GL_TEXTURE_3D_EXT, GL_TEXTURE_WRAP_R_EXT), GL_CLAMP);
    EXPECT_EQ(b.obj->WrapR, GL_CLAMP);
}

// Without the 3D extension its target and names are unknown enums.
TEST(TexParams, ThirdDimensionNeedsItsExtension)
{
    Ctx g("GL_EXT_abgr GL_EXT_subtexture");
    ASSERT_NE(g.c, nullptr);
    const Refused refused[] = {
        {"a parameter of the 3D target", [] { glTexParameteri(GL_TEXTURE_3D_EXT, GL_TEXTURE_MIN_FILTER, GL_LINEAR); }},
        {"the third wrap", [] { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R_EXT, GL_CLAMP); }},
        {"a query of the third wrap", [] { glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_R_EXT, nullptr); }},
        {"binding the 3D target", [] { glBindTexture(GL_TEXTURE_3D_EXT, 1); }},
        {"a query of the depth",
         [] {
             GLint v = -1;
             glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_DEPTH_EXT, &v);
             // Checked inside the lambda, where v still exists; the GL error is left for
             // expectRefused.
             EXPECT_EQ(v, -1);
         }},
    };
    expectRefused(refused);
}

TEST(TexParams, Environment)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    // The mode, stored through every form; a refused call keeps the last
    // one. Both queries answer after each step.
    struct ModeStep {
        const char *what;
        void (*set)();
        GLenum error;
        // The mode in force after the step, whether newly stored or kept from the step before.
        GLint mode;
    };
    // The order matters: the first entry must see the untouched default, and the refused ones at
    // the end expect the GL_BLEND stored just before them.
    const ModeStep modes[] = {
        {"the default", [] {}, GL_NO_ERROR, GL_MODULATE},
        {"GL_REPLACE through glTexEnvi", [] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE); },
         GL_NO_ERROR, GL_REPLACE},
        {"GL_DECAL through glTexEnviv",
         [] {
             const GLint m = GL_DECAL;
             glTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &m);
         },
         GL_NO_ERROR, GL_DECAL},
        {"GL_MODULATE through glTexEnvfv",
         [] {
             const GLfloat m = (GLfloat)GL_MODULATE;
             glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &m);
         },
         GL_NO_ERROR, GL_MODULATE},
        {"GL_BLEND through glTexEnvf", [] { glTexEnvf(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, (GLfloat)GL_BLEND); },
         GL_NO_ERROR, GL_BLEND},
        {"the colour through the scalar form", [] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, 0); },
         GL_INVALID_ENUM, GL_BLEND},
        {"no target", [] { glTexEnvi(0, GL_TEXTURE_ENV_MODE, GL_DECAL); }, GL_INVALID_ENUM, GL_BLEND},
        {"GL_ADD, not an OpenGL 1.1 mode", [] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_ADD); },
         GL_INVALID_ENUM, GL_BLEND},
    };
    for (const ModeStep &m : modes) {
        SCOPED_TRACE(m.what);
        m.set();
        EXPECT_EQ(glGetError(), m.error);
        GLint mode = -1;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
        EXPECT_EQ(mode, m.mode);
        GLfloat fmode = -1;
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &fmode);
        EXPECT_EQ(fmode, (GLfloat)m.mode);
    }

    // The colour, clamped to [0, 1] from either form (an integer 0 maps to
    // 1 / (2^32 - 1), a hair above 0); the integer query gives 0 and 1 as 0
    // and the largest integer.
    struct ColourStep {
        const char *what;
        void (*set)();
        GLfloat want[4];
    };
    const ColourStep colours[] = {
        {"floats",
         [] {
             const GLfloat c[4] = {1.5f, 0.5f, -1.0f, 0.0f};
             glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c);
         },
         {1.0f, 0.5f, 0.0f, 0.0f}},
        {"integers",
         [] {
             // -5 maps to -9 / (2^32 - 1), slightly below 0, and is clamped to 0.
             const GLint c[4] = {INT_MAX, INT_MAX, 0, -5};
             glTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c);
         },
         {1.0f, 1.0f, 0.0f, 0.0f}},
    };
    for (const ColourStep &c : colours) {
        SCOPED_TRACE(c.what);
        c.set();
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        GLfloat got[4];
        glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, got);
        GLint igot[4];
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, igot);
        for (int i = 0; i < 4; i++) {
            EXPECT_NEAR(got[i], c.want[i], 1e-9) << "component " << i;
            // Only the end points have an exact integer answer to compare; a value such as 0.5
            // would depend on rounding.
            if (c.want[i] == 0.0f || c.want[i] == 1.0f) {
                EXPECT_EQ(igot[i], c.want[i] == 1.0f ? INT_MAX : 0) << "component " << i;
            }
        }
    }
    // One case has a wrong target with a valid name, the other a valid target with a wrong name.
    const Refused queries[] = {
        {"the colour of a texture target",
         [] { expectUnwritten(glGetTexEnviv, GL_TEXTURE_2D, GL_TEXTURE_ENV_COLOR); }},
        {"a texture parameter of the environment",
         [] { expectUnwritten(glGetTexEnviv, GL_TEXTURE_ENV, GL_TEXTURE_MIN_FILTER); }},
    };
    expectRefused(queries);
}

TEST(TexGenState, StoredRefusedAndQueried)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    GLint mode = -1;
    glGetTexGeniv(GL_Q, GL_TEXTURE_GEN_MODE, &mode);
    EXPECT_EQ(mode, GL_EYE_LINEAR);
    GLfloat p[4];
    // The initial planes are (1, 0, 0, 0) for S, (0, 1, 0, 0) for T, and all zero for R and Q.
    glGetTexGenfv(GL_S, GL_OBJECT_PLANE, p);
    EXPECT_EQ(p[0], 1.0f);
    EXPECT_EQ(p[1], 0.0f);
    glGetTexGenfv(GL_T, GL_EYE_PLANE, p);
    EXPECT_EQ(p[1], 1.0f);
    glGetTexGenfv(GL_R, GL_EYE_PLANE, p);
    EXPECT_EQ(p[0] + p[1] + p[2] + p[3], 0.0f);

    // Sphere mapping exists for S and T only, planes need a vector form, and GL_S + 4 is one past
    // GL_Q.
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

    // Truncated to 9217, GL_OBJECT_LINEAR. Rounding would give 9218, GL_SPHERE_MAP, which S
    // accepts without an error, so the mode itself has to be compared.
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
    // 1.75, -2.5 and 0.5 become 1, -2 and 0; rounding to nearest would turn the first into 2.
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
    // The plane is multiplied by the inverse modelview as it is stored. The inverse moves z by +5,
    // so (0, 0, 1, 0) becomes (0, 0, 1, 5).
    glTexGeniv(GL_Q, GL_EYE_PLANE, ep);
    // Reset before the query: a plane transformed only when read would come back with 0 in its
    // last component instead of 5.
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
    // Reading the error above cleared it, and no other call has left one behind.
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

} // namespace
