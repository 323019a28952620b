// The modes an off-screen surface is made with: what is refused, what a
// mode naming no colour kind means, and what the surface holds for alpha.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"

TEST(SurfaceModes, ModesAreTakenOrRefusedWhole)
{
    struct Case {
        unsigned mode;
        bool made;
        unsigned kept; // oglSurfaceMode of the surface made
        GLboolean rgba;
    };
    const Case cases[] = {
        {0, true, OGL_RGBA, GL_TRUE},
        {OGL_DEPTH | OGL_DOUBLE, true, OGL_RGBA | OGL_DEPTH | OGL_DOUBLE, GL_TRUE},
        {OGL_RGBA | OGL_ALPHA | OGL_ACCUM, true, OGL_RGBA | OGL_ALPHA | OGL_ACCUM, GL_TRUE},
        {OGL_INDEX | OGL_STENCIL, true, OGL_INDEX | OGL_STENCIL, GL_FALSE},
        {OGL_INDEX | OGL_ACCUM, true, OGL_INDEX, GL_FALSE},
        {OGL_RGBA | OGL_INDEX, false, 0, GL_FALSE},
        {OGL_RGBA | OGL_INDEX | OGL_DEPTH, false, 0, GL_FALSE},
        {OGL_RGBA | 0x80, false, 0, GL_FALSE},
        {OGL_INDEX | 0x80000000u, false, 0, GL_FALSE},
        {0x100, false, 0, GL_FALSE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "mode 0x" << std::hex << c.mode);
        OGLSurface *s = oglCreateSurface(4, 4, c.mode);
        ASSERT_EQ(s != nullptr, c.made);
        if (!s)
            continue;
        EXPECT_EQ(oglSurfaceMode(s), c.kept);
        OGLContext *ctx = oglCreateContext(s, nullptr);
        ASSERT_NE(ctx, nullptr);
        ASSERT_EQ(oglMakeCurrent(ctx, s), 1);
        GLboolean rgba = GL_FALSE;
        glGetBooleanv(GL_RGBA_MODE, &rgba);
        EXPECT_EQ(rgba, c.rgba);
        oglMakeCurrent(nullptr, nullptr);
        oglDestroyContext(ctx);
        oglDestroySurface(s);
    }
}

// Without OGL_ALPHA nothing drawn reaches the alpha byte of the words
// oglSurfacePixels hands out; with it, the alpha drawn is there.
TEST(SurfaceModes, AlphaByteHoldsAlphaOnlyWhenAskedFor)
{
    for (unsigned mode : {(unsigned)(OGL_RGBA | OGL_ACCUM), (unsigned)(OGL_RGBA | OGL_ALPHA | OGL_ACCUM)}) {
        const bool alpha = (mode & OGL_ALPHA) != 0;
        SCOPED_TRACE(alpha ? "with alpha" : "without alpha");
        glfix::GLContext g(mode, 4, 4);
        ASSERT_NE(g.gc, nullptr);
        const unsigned *px = oglSurfacePixels(g.s, nullptr, nullptr);
        ASSERT_NE(px, nullptr);
        auto alphaByte = [&](int i) { return (oglSurfacePixels(g.s, nullptr, nullptr)[i] >> 24) & 0xFF; };
        glClearColor(1.0f, 0.5f, 0.25f, 0.5f);
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_EQ(alphaByte(0), alpha ? 0x80u : 0u) << "clear";
        glColor4f(0.0f, 1.0f, 0.0f, 0.25f);
        glRectf(-1, -1, 0, 0);
        EXPECT_EQ(alphaByte(0), alpha ? 0x40u : 0u) << "polygon";
        const GLubyte one[4] = {10, 20, 30, 200};
        glRasterPos2f(0.25f, 0.25f); // pixel (2, 2)
        glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, one);
        EXPECT_EQ(alphaByte(2 * 4 + 2), alpha ? 200u : 0u) << "pixel rectangle";
        glAccum(GL_LOAD, 1.0f);
        glAccum(GL_RETURN, 1.0f);
        EXPECT_EQ(alphaByte(0), alpha ? 0x40u : 0u) << "accumulation return";
        // What glReadPixels gives is alpha 1 where the surface keeps none.
        GLubyte back[4];
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, back);
        EXPECT_EQ(back[3], alpha ? 0x40 : 0xFF);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
}
