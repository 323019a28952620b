// Which colour buffers and which part of the surface drawing reaches: the
// draw buffer names, GL_LEFT among them, for glClear and for primitives; and
// a viewport as wide as the widest surface.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"

#include <vector>

namespace {

GLubyte redAt(GLenum buffer, int x, int y)
{
    GLubyte p[4] = {};
    glReadBuffer(buffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return p[0];
}

// GL_LEFT names the front-left and the back-left buffer: on a
// double-buffered surface it reaches both, as GL_FRONT_AND_BACK does.
TEST(DrawBuffers, LeftReachesFrontAndBack)
{
    glfix::GLContext g(OGL_RGBA | OGL_DOUBLE, 8, 8);
    ASSERT_NE(g.c, nullptr);
    glViewport(0, 0, 8, 8);
    glfix::pixelSpace(8, 8);
    const struct {
        GLenum mode;
        bool front, back;
    } rows[] = {{GL_LEFT, true, true}, {GL_FRONT_AND_BACK, true, true}, {GL_FRONT, true, false},
                {GL_FRONT_LEFT, true, false}, {GL_BACK, false, true}, {GL_BACK_LEFT, false, true}};
    for (const auto &r : rows) {
        SCOPED_TRACE(::testing::Message() << "mode 0x" << std::hex << r.mode);
        glDrawBuffer(GL_FRONT_AND_BACK);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glDrawBuffer(r.mode);
        glClearColor(0.5f, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3f(1, 1, 1);
        glBegin(GL_POINTS);
        glVertex2f(2.5f, 2.5f);
        glEnd();
        EXPECT_EQ(redAt(GL_FRONT, 0, 0), r.front ? 128 : 0) << "front, cleared";
        EXPECT_EQ(redAt(GL_BACK, 0, 0), r.back ? 128 : 0) << "back, cleared";
        EXPECT_EQ(redAt(GL_FRONT, 2, 2), r.front ? 255 : 0) << "front, drawn";
        EXPECT_EQ(redAt(GL_BACK, 2, 2), r.back ? 255 : 0) << "back, drawn";
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// The largest viewport is at least the largest surface, and the first one
// covers the whole surface: every column of a 6000-pixel surface can be
// drawn.
TEST(DrawBuffers, ViewportCoversAWideSurface)
{
    constexpr int W = 6000, H = 2;
    glfix::GLContext g(OGL_RGBA, W, H);
    ASSERT_NE(g.c, nullptr);
    GLint dims[2] = {};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, dims);
    EXPECT_GE(dims[0], 16384);
    EXPECT_GE(dims[1], 16384);
    GLint vp[4] = {};
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[2], W);
    EXPECT_EQ(vp[3], H);
    glfix::pixelSpace(W, H);
    glColor3f(1, 1, 1);
    glBegin(GL_POINTS);
    glVertex2f(5000.5f, 0.5f);
    glVertex2f(W - 0.5f, 1.5f);
    glEnd();
    const std::vector<GLubyte> px = glfix::readRGBA(W, H);
    EXPECT_EQ(px[(size_t)5000 * 4], 255);
    EXPECT_EQ(px[((size_t)W + W - 1) * 4], 255);
    // A larger request is held to the largest.
    glViewport(0, 0, 100000, 100000);
    glGetIntegerv(GL_VIEWPORT, vp);
    EXPECT_EQ(vp[2], dims[0]);
    EXPECT_EQ(vp[3], dims[1]);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

} // namespace
