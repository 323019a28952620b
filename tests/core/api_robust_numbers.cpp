// Numbers that are no numbers, or too large for the window: geometry whose
// window coordinates are infinite, a raster position at w = 0, sizes that
// are NaN. Drawn into a real surface, so that the rasterizer sees them too;
// under the sanitizers any undefined conversion or division fails the test.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

using Ctx = glfix::GLContext;

const float kInf = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

std::vector<GLubyte> readAll(int w, int h)
{
    std::vector<GLubyte> px((size_t)w * (size_t)h * 4);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

// A scale of 1e30 takes vertices at +-1e30 to infinite clip coordinates:
// the lines and polygons between them reach the rasterizer's edge walks
// with infinite ends. Whatever is drawn, it is drawn without undefined
// behaviour and leaves no error.
TEST(RobustNumbers, InfiniteWindowCoordinatesDrawSafely)
{
    Ctx g(OGL_RGBA | OGL_DEPTH, 32, 32);
    ASSERT_NE(g.c, nullptr);
    glViewport(0, 0, 32, 32);
    for (GLfloat width : {1.0f, 3.0f}) {
        glLineWidth(width);
        glPointSize(width);
        glLoadIdentity();
        glScalef(1e30f, 1e30f, 1.0f);
        glBegin(GL_LINES);
        glVertex2f(1e30f, 1e30f);
        glVertex2f(-1e30f, -1e30f);
        glVertex2f(1e30f, 0.0f);
        glVertex2f(0.0f, 0.0f);
        glVertex2f(0.0f, 1e30f);
        glVertex2f(0.0f, -1e30f);
        glEnd();
        glBegin(GL_TRIANGLES);
        glVertex2f(1e30f, 1e30f);
        glVertex2f(-1e30f, 0.0f);
        glVertex2f(0.0f, -1e30f);
        glEnd();
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        glBegin(GL_POLYGON);
        glVertex2f(1e30f, 1e30f);
        glVertex2f(-1e30f, 1e30f);
        glVertex2f(-1e30f, -1e30f);
        glEnd();
        glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
        // Infinite and not-a-number coordinates given directly.
        glLoadIdentity();
        glBegin(GL_LINES);
        glVertex2f(kInf, 0.0f);
        glVertex2f(-kInf, 0.5f);
        glVertex2f(0.0f, 0.0f);
        glVertex4f(1.0f, 1.0f, 0.0f, 0.0f);
        glVertex2f(kNaN, 0.0f);
        glVertex2f(0.5f, 0.5f);
        glEnd();
        glBegin(GL_POINTS);
        glVertex2f(kInf, kInf);
        glVertex2f(kNaN, 0.0f);
        glEnd();
        glFinish();
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
    readAll(32, 32);
}

// What the clippers hand on lies inside the view volume and is finite,
// whatever infinite or not-a-number coordinates the primitives had: no
// such vertex reaches the rasterizer.
TEST(RobustNumbers, NonFiniteVerticesNeverReachTheRasterizer)
{
    Ctx g(OGL_RGBA | OGL_DEPTH, 32, 32);
    ASSERT_NE(g.c, nullptr);
    glfix::startRecording();
    for (GLenum mode : {GL_FILL, GL_LINE}) {
        glPolygonMode(GL_FRONT_AND_BACK, mode);
        glLoadIdentity();
        glScalef(1e30f, 1e30f, 1.0f);
        glBegin(GL_LINES);
        glVertex2f(1e30f, 1e30f);
        glVertex2f(-1e30f, -1e30f);
        glVertex2f(1e30f, 0.0f);
        glVertex2f(0.0f, 0.0f);
        glEnd();
        glBegin(GL_TRIANGLES);
        glVertex2f(1e30f, 1e30f);
        glVertex2f(-1e30f, 0.0f);
        glVertex2f(0.0f, -1e30f);
        glEnd();
        glLoadIdentity();
        glBegin(GL_LINES);
        glVertex2f(kInf, 0.0f);
        glVertex2f(0.5f, 0.5f);
        glVertex2f(kNaN, 0.0f);
        glVertex2f(0.5f, 0.5f);
        glVertex2f(-kInf, kInf);
        glVertex2f(kInf, -kInf);
        glEnd();
        glBegin(GL_TRIANGLES);
        glVertex2f(kInf, 0.0f);
        glVertex2f(0.5f, 0.5f);
        glVertex2f(0.0f, 0.5f);
        glVertex2f(kNaN, kNaN);
        glVertex2f(0.5f, -0.5f);
        glVertex2f(0.0f, 0.5f);
        glEnd();
        glFlush();
    }
    int vertices = 0;
    for (const glfix::DrawCall &c : glfix::drawCalls())
        for (const __glVertexRec &v : c.v) {
            SCOPED_TRACE(c.op);
            const float f[4] = {v.ndc.x, v.ndc.y, v.ndc.z, v.ndc.w};
            for (float x : f)
                EXPECT_TRUE(std::isfinite(x)) << x;
            for (int k = 0; k < 3; k++)
                EXPECT_LE(std::fabs(f[k]), 1.0f + 1e-6f);
            vertices++;
        }
    EXPECT_GT(vertices, 0); // the finite parts are still drawn
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// glRasterPos4f(0, 0, 0, 0) is the clip-space origin: a valid position with
// finite window coordinates (the viewport's centre), from which pixel
// rectangles and bitmaps draw without trouble. With x and y unclipped a
// w of 0 gives the same.
TEST(RobustNumbers, RasterPositionAtWZero)
{
    Ctx g(OGL_RGBA | OGL_DEPTH, 32, 32);
    ASSERT_NE(g.c, nullptr);
    glViewport(0, 0, 32, 32);
    const GLubyte bits[16] = {0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0, 0, 0}; // rows of 4 bytes
    const GLubyte px[16] = {};
    glRasterPos4f(0.0f, 0.0f, 0.0f, 0.0f);
    GLint valid = 0;
    glGetIntegerv(GL_CURRENT_RASTER_POSITION_VALID, &valid);
    EXPECT_EQ(valid, 1);
    GLfloat pos[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, pos);
    for (GLfloat f : pos)
        EXPECT_TRUE(std::isfinite(f));
    EXPECT_FLOAT_EQ(pos[0], 16.0f);
    EXPECT_FLOAT_EQ(pos[1], 16.0f);
    glBitmap(8, 4, 0, 0, 1, 1, bits);
    glDrawPixels(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glCopyPixels(0, 0, 2, 2, GL_COLOR);
    glFinish();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Sizes and widths that are not numbers are no positive numbers: refused
// like zero, the old value kept.
TEST(RobustNumbers, PointSizeAndLineWidthOfNaNAreRefused)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    glPointSize(2.0f);
    glLineWidth(3.0f);
    for (GLfloat bad : {kNaN, -kNaN, 0.0f, -1.0f, -kInf}) {
        glPointSize(bad);
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
        glLineWidth(bad);
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    }
    GLfloat f = 0.0f;
    glGetFloatv(GL_POINT_SIZE, &f);
    EXPECT_EQ(f, 2.0f);
    glGetFloatv(GL_LINE_WIDTH, &f);
    EXPECT_EQ(f, 3.0f);
}

} // namespace
