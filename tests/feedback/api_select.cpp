// Selection through the public API: the name-stack commands and their
// errors, hit records with their depths for points, lines and polygons,
// culled and clipped geometry, buffer overflow, the switches in and out
// of selection mode, and what raster positions, pixel commands and
// evaluator meshes hit.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "eval_fixture.h"

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct Ctx : glfix::GLContext {
    Ctx() : GLContext(OGL_RGBA | OGL_DEPTH, 32, 32) { glViewport(0, 0, 32, 32); }
};

// Window depth z scaled as a hit record holds it.
GLuint scaled(float z) { return (GLuint)(unsigned long long)((long double)z * 4294967295.0L + 0.5L); }
// The window depth of a vertex at normalized depth z, under the default
// depth range, as single-precision arithmetic gives it.
GLuint hitDepth(float z) { return scaled(z * 0.5f + 0.5f); }

struct Hit {
    std::vector<GLuint> names;
    GLuint zmin, zmax;
};

std::vector<Hit> parse(const std::vector<GLuint> &buf, GLint hits)
{
    std::vector<Hit> out;
    size_t p = 0;
    for (GLint h = 0; h < hits; h++) {
        if (p + 3 > buf.size())
            break;
        Hit r;
        GLuint n = buf[p];
        r.zmin = buf[p + 1];
        r.zmax = buf[p + 2];
        p += 3;
        for (GLuint i = 0; i < n && p < buf.size(); i++)
            r.names.push_back(buf[p++]);
        out.push_back(r);
    }
    return out;
}

struct Pass {
    std::vector<GLuint> buf;
    explicit Pass(GLsizei cap = 256) : buf((size_t)cap + 1, 0xDEADBEEFu)
    {
        glSelectBuffer(cap, buf.data());
        EXPECT_EQ(glRenderMode(GL_SELECT), 0);
    }
    GLint end()
    {
        GLint n = glRenderMode(GL_RENDER);
        EXPECT_EQ(buf.back(), 0xDEADBEEFu) << "written past the end";
        return n;
    }
};

void point(float x, float y, float z)
{
    glBegin(GL_POINTS);
    glVertex3f(x, y, z);
    glEnd();
}

TEST(Select, DepthScale)
{
    Ctx g;
    Pass p;
    glPushName(1);
    point(0, 0, -1); // window depth 0
    glLoadName(2);
    point(0, 0, 1); // 1
    glLoadName(3);
    point(0, 0, 0); // 0.5
    GLint n = p.end();
    ASSERT_EQ(n, 3);
    std::vector<Hit> h = parse(p.buf, n);
    EXPECT_EQ(h[0].zmin, 0u);
    EXPECT_EQ(h[0].zmax, 0u);
    EXPECT_EQ(h[1].zmin, 4294967295u);
    EXPECT_EQ(h[2].zmin, 2147483648u);
    EXPECT_EQ(h[2].names, std::vector<GLuint>{3});
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// One record per unchanged name stack, spanning every vertex that hit.
TEST(Select, RecordSpansPointsLinesAndPolygons)
{
    Ctx g;
    Pass p;
    glPushName(7);
    glPushName(8);
    glBegin(GL_TRIANGLES);
    const float z[9] = {0.1f, -0.2f, 0.3f, 0.4f, 0.5f, -0.6f, 0.7f, 0.2f, 0.0f};
    for (int t = 0; t < 3; t++) {
        glVertex3f(-0.5f, -0.5f, z[3 * t]);
        glVertex3f(0.5f, -0.5f, z[3 * t + 1]);
        glVertex3f(0.0f, 0.5f, z[3 * t + 2]);
    }
    glEnd();
    glLoadName(9);
    glBegin(GL_LINES);
    glVertex3f(0, 0, -0.25f);
    glVertex3f(0.5f, 0.5f, 0.75f);
    glEnd();
    glPopName();
    point(0, 0, 0.5f);
    GLint n = p.end();
    ASSERT_EQ(n, 3);
    std::vector<Hit> h = parse(p.buf, n);
    EXPECT_EQ(h[0].names, (std::vector<GLuint>{7, 8}));
    EXPECT_EQ(h[0].zmin, hitDepth(-0.6f));
    EXPECT_EQ(h[0].zmax, hitDepth(0.7f));
    EXPECT_EQ(h[1].names, (std::vector<GLuint>{7, 9}));
    EXPECT_EQ(h[1].zmin, hitDepth(-0.25f));
    EXPECT_EQ(h[1].zmax, hitDepth(0.75f));
    EXPECT_EQ(h[2].names, (std::vector<GLuint>{7}));
    EXPECT_EQ(h[2].zmin, hitDepth(0.5f));
    EXPECT_EQ(h[2].zmin, h[2].zmax);
}

// Culled and clipped-away geometry records nothing; what clipping keeps
// records the depths of the clipped vertices.
TEST(Select, CulledAndClippedGeometry)
{
    Ctx g;
    {
        Pass p;
        glPushName(1);
        point(2, 0, 0);
        glBegin(GL_TRIANGLES);
        glVertex3f(2, 2, 0);
        glVertex3f(3, 2, 0);
        glVertex3f(2, 3, 0);
        glEnd();
        glEnable(GL_CULL_FACE);
        glBegin(GL_TRIANGLES); // clockwise: a back face
        glVertex3f(0, 0, 0);
        glVertex3f(0, 0.5f, 0);
        glVertex3f(0.5f, 0, 0);
        glEnd();
        EXPECT_EQ(p.end(), 0);
        glDisable(GL_CULL_FACE);
    }
    {
        Pass p;
        glPushName(2);
        // From depth -2 (behind the near plane) to 0: cut at z = -1.
        glBegin(GL_LINES);
        glVertex3f(0, 0, -2);
        glVertex3f(0, 0, 0);
        glEnd();
        GLint n = p.end();
        ASSERT_EQ(n, 1);
        std::vector<Hit> h = parse(p.buf, n);
        EXPECT_EQ(h[0].zmin, 0u);
        EXPECT_EQ(h[0].zmax, 2147483648u);
    }
    {
        Pass p;
        glPushName(3);
        // A triangle reaching past the far plane: its far part is cut at 1.
        glBegin(GL_TRIANGLES);
        glVertex3f(-0.5f, -0.5f, 0);
        glVertex3f(0.5f, -0.5f, 3);
        glVertex3f(0, 0.5f, 0);
        glEnd();
        GLint n = p.end();
        ASSERT_EQ(n, 1);
        std::vector<Hit> h = parse(p.buf, n);
        EXPECT_EQ(h[0].zmin, 2147483648u);
        EXPECT_EQ(h[0].zmax, 4294967295u);
    }
}

TEST(Select, NameStackErrors)
{
    Ctx g;
    // Outside selection mode the commands do nothing and record nothing.
    glPushName(1);
    glPopName();
    glPopName();
    glLoadName(4);
    glInitNames();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);

    Pass p(1024);
    glPopName();
    EXPECT_EQ(glGetError(), (GLenum)GL_STACK_UNDERFLOW);
    glLoadName(4);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    for (GLuint i = 0; i < 128; i++)
        glPushName(i);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    glPushName(128);
    EXPECT_EQ(glGetError(), (GLenum)GL_STACK_OVERFLOW);
    point(0, 0, 0);
    glInitNames();
    point(0, 0, 0);
    GLint n = p.end();
    ASSERT_EQ(n, 2);
    std::vector<Hit> h = parse(p.buf, n);
    ASSERT_EQ(h[0].names.size(), 128u) << "the refused push left the stack as it was";
    EXPECT_EQ(h[0].names[127], 127u);
    EXPECT_TRUE(h[1].names.empty());
}

TEST(Select, OverflowCutsTheRecordAndTheNextPassStartsClean)
{
    Ctx g;
    {
        Pass p(4);
        glPushName(5);
        glPushName(6);
        point(0, 0, 0);
        EXPECT_EQ(p.end(), -1);
        EXPECT_EQ(p.buf[0], 2u);
        EXPECT_EQ(p.buf[1], 2147483648u);
        EXPECT_EQ(p.buf[2], 2147483648u);
        EXPECT_EQ(p.buf[3], 5u);
    }
    {
        // A record exactly filling the buffer is no overflow.
        Pass p(4);
        glPushName(5);
        point(0, 0, 0);
        EXPECT_EQ(p.end(), 1);
    }
    {
        Pass p(0);
        point(0, 0, 0);
        EXPECT_EQ(p.end(), -1);
    }
    {
        // Re-entering selection mode restarts at the buffer's start with an
        // empty stack, and reports the pass it ends.
        std::vector<GLuint> buf(16, 0);
        glSelectBuffer(2, buf.data());
        glRenderMode(GL_SELECT);
        point(0, 0, 0);
        EXPECT_EQ(glRenderMode(GL_SELECT), -1);
        glSelectBuffer(16, buf.data());
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION) << "not in selection mode";
        glPushName(9);
        point(0, 0, -1);
        EXPECT_EQ(glRenderMode(GL_SELECT), -1) << "the 2-word buffer is still in force";
        glRenderMode(GL_RENDER);
        glSelectBuffer(16, buf.data());
        glRenderMode(GL_SELECT);
        glPushName(9);
        point(0, 0, -1);
        EXPECT_EQ(glRenderMode(GL_SELECT), 1);
        EXPECT_EQ(buf[0], 1u);
        EXPECT_EQ(buf[3], 9u);
        point(0, 0, 1);
        EXPECT_EQ(glRenderMode(GL_RENDER), 1);
        EXPECT_EQ(buf[0], 0u) << "restarted with an empty stack";
        EXPECT_EQ(buf[1], 4294967295u);
    }
}

TEST(Select, BufferCommandAndSwitchErrors)
{
    Ctx g;
    GLuint buf[8];
    glSelectBuffer(-1, buf);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    EXPECT_EQ(glRenderMode(GL_SELECT), 0);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION) << "no buffer yet";
    // Still rendering: the name stack keeps nothing.
    glPushName(1);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    GLint v = -1;
    glGetIntegerv(GL_NAME_STACK_DEPTH, &v);
    EXPECT_EQ(v, 0);
    glGetIntegerv(GL_RENDER_MODE, &v);
    EXPECT_EQ(v, GL_RENDER);

    glSelectBuffer(8, buf);
    glRenderMode(GL_SELECT);
    glPushName(4);
    point(0, 0, 0);
    // A refused switch into feedback keeps the selection pass going.
    EXPECT_EQ(glRenderMode(GL_FEEDBACK), 0);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    glGetIntegerv(GL_NAME_STACK_DEPTH, &v);
    EXPECT_EQ(v, 1) << "the stack of the pass is kept";
    glLoadName(5);
    point(0, 0, 0);
    EXPECT_EQ(glRenderMode(GL_RENDER), 2);
    EXPECT_EQ(buf[3], 4u);
    EXPECT_EQ(buf[7], 5u);
}

// A depth that is not a number counts as 0 rather than turning into an
// arbitrary word.
TEST(Select, DepthThatIsNotANumber)
{
    Ctx g;
    Pass p;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    point(0, 0, nan);
    GLint n = p.end();
    ASSERT_LE(n, 1);
    if (n == 1) {
        EXPECT_EQ(p.buf[1], 0u);
        EXPECT_EQ(p.buf[2], 0u);
    }
}

TEST(Select, RasterPositionIsAHit)
{
    Ctx g;
    Pass p;
    glPushName(11);
    glRasterPos3f(0, 0, 0.5f);
    GLint n = p.end();
    ASSERT_EQ(n, 1);
    EXPECT_EQ(p.buf[1], hitDepth(0.5f));
    EXPECT_EQ(p.buf[3], 11u);
}

} // namespace

namespace {

std::vector<GLuint> selectHits(void (*what)())
{
    static GLuint buf[256];
    glSelectBuffer(256, buf);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(5);
    what();
    const GLint hits = glRenderMode(GL_RENDER);
    std::vector<GLuint> out{(GLuint)hits};
    for (GLint i = 0; i < hits * 4 && i < 256; i++)
        out.push_back(buf[i]);
    return out;
}

// In selection mode a valid raster position is a hit, pixel rectangles and
// bitmaps are not, and evaluated meshes hit like the points they stand for.
TEST(Select, PixelsAndEvaluators)
{
    evalfix::Ctx g; // 100 x 100: the raster position at the origin is pixel 50
    auto raster = selectHits([] { glRasterPos3f(0, 0, 0.5f); });
    ASSERT_EQ(raster[0], 1u);
    EXPECT_EQ(raster[2], raster[3]);  // one depth
    const std::vector<GLuint> none{0};
    glRasterPos3f(0, 0, 0.5f);
    EXPECT_EQ(selectHits([] {
                  static const GLubyte px[4] = {};
                  glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
                  glCopyPixels(0, 0, 1, 1, GL_COLOR);
                  glBitmap(0, 0, 0, 0, 2, 0, nullptr);
              }),
              none);
    GLfloat rp[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, rp);
    EXPECT_EQ(rp[0], 52);  // the bitmap still moved it
    static const float line[2][3] = {{-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}};
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, &line[0][0]);
    glEnable(GL_MAP1_VERTEX_3);
    glMapGrid1f(4, 0, 1);
    auto mesh = selectHits([] { glEvalMesh1(GL_POINT, 1, 3); });
    auto coords = selectHits([] {
        glBegin(GL_POINTS);
        for (int i = 1; i <= 3; i++)
            glEvalCoord1f(0.25f * (float)i);
        glEnd();
    });
    ASSERT_EQ(mesh[0], 1u);
    EXPECT_EQ(mesh, coords);
    EXPECT_LT(mesh[2], mesh[3]);
}

} // namespace
