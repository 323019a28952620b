// What the vertex, colour, matrix and rectangle entries store must draw:
// primitives given through the gl entry points reach the rasterizer with the
// coordinates and colours they were given, through the current matrices.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/raster_test.h"
#include "gl_fixture.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

struct Ctx : glfix::GLContext {
    explicit Ctx(unsigned mode = OGL_RGBA | OGL_DEPTH) : GLContext(mode, 32, 32) { glfix::startRecording(); }
};

struct V {
    float x, y, z, w;
    unsigned color;
};

// Every vertex handed to one render operation, in order.
std::vector<V> renderedVertices(const char *op)
{
    std::vector<V> out;
    for (const glfix::RecordedVertex &r : glfix::verticesOf(op)) // "Points" takes "PointsCC" too
        out.push_back({r.v.ndc.x, r.v.ndc.y, r.v.ndc.z, r.v.ndc.w, r.v.color ? r.v.color->Pack : 0u});
    return out;
}

std::vector<V> polygonVertices() { return renderedVertices("Polygons"); }

bool contains(const std::vector<V> &vs, float x, float y)
{
    for (const V &v : vs)
        if (std::fabs(v.x - x) < 1e-6f && std::fabs(v.y - y) < 1e-6f)
            return true;
    return false;
}

TEST(GeomFrontDraw, TriangleReachesTheRasterizer)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    glColor3f(1, 0, 0.5f);
    glBegin(GL_TRIANGLES);
    glVertex2f(-0.5f, -0.5f);
    glVertex3d(0.5, -0.5, 0.25);
    glVertex4f(0, 1, 0, 2);  // w = 2: lands at (0, 0.5)
    glEnd();
    glFlush();
    const std::vector<V> vs = polygonVertices();
    ASSERT_EQ(vs.size(), 3u);
    EXPECT_TRUE(contains(vs, -0.5f, -0.5f));
    EXPECT_TRUE(contains(vs, 0.5f, -0.5f));
    EXPECT_TRUE(contains(vs, 0.0f, 0.5f));
    for (const V &v : vs) {
        EXPECT_EQ(v.color, 0xFFFF0080u);
        if (v.x == 0.5f) {
            EXPECT_FLOAT_EQ(v.z, 0.25f);
        }
        if (v.x == 0.0f) {
            EXPECT_FLOAT_EQ(v.w, 0.5f);
        }
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(GeomFrontDraw, MatricesMoveWhatIsDrawn)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    glMatrixMode(GL_PROJECTION);
    glOrtho(0, 4, 0, 4, -1, 1);  // (0..4) -> (-1..1)
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1, 0, 0);
    glPushMatrix();
    glScalef(2, 2, 1);
    glBegin(GL_TRIANGLES);
    glVertex2i(0, 0);
    glVertex2i(1, 0);
    glVertex2i(0, 1);
    glEnd();
    glPopMatrix();  // a state command: draws the triangle with the old matrix
    const std::vector<V> vs = polygonVertices();
    ASSERT_EQ(vs.size(), 3u);
    // x: (1 + 2x) / 2 - 1, y: 2y / 2 - 1
    EXPECT_TRUE(contains(vs, -0.5f, -1.0f));
    EXPECT_TRUE(contains(vs, 0.5f, -1.0f));
    EXPECT_TRUE(contains(vs, -0.5f, 0.0f));
}

TEST(GeomFrontDraw, RectangleIsOneQuad)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    glColor4ub(0, 255, 0, 255);
    glRectf(-0.5f, -0.25f, 0.5f, 0.75f);
    glFlush();
    const std::vector<V> vs = polygonVertices();
    ASSERT_GE(vs.size(), 4u);
    EXPECT_TRUE(contains(vs, -0.5f, -0.25f));
    EXPECT_TRUE(contains(vs, 0.5f, -0.25f));
    EXPECT_TRUE(contains(vs, 0.5f, 0.75f));
    EXPECT_TRUE(contains(vs, -0.5f, 0.75f));
    for (const V &v : vs)
        EXPECT_EQ(v.color, 0xFF00FF00u);
}

// A three-component vertex after a full buffer of four-component ones
// takes w = 1, not the w its slot held in the earlier round.
TEST(GeomFrontDraw, ThreeComponentsAfterAFullWRound)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    glBegin(GL_POINTS);
    for (int i = 0; i < 60; i++)
        glVertex4f(0, 0, 0, 2);
    glVertex3f(0.5f, 0.5f, 0);
    glEnd();
    glFlush();
    const std::vector<V> vs = renderedVertices("Points");
    ASSERT_EQ(vs.size(), 61u);
    EXPECT_EQ(vs.back().x, 0.5f);
    EXPECT_EQ(vs.back().y, 0.5f);
    EXPECT_EQ(vs.back().w, 1.0f);
}

} // namespace
