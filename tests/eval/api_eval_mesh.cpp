// Evaluator meshes through the public API: each mesh mode's feedback
// against the same grid points given with glEvalCoord as OpenGL defines the
// mesh, the facing of filled quads, line meshes as one strip per grid line,
// the current values after a mesh, ranges at the ends of the index range,
// and a fill mesh on a small thread stack.
#include "eval_fixture.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <climits>
#include <functional>
#include <vector>

namespace {

using evalfix::countToken;
using evalfix::Ctx;
using evalfix::FbRecord;
using evalfix::feedback;
using evalfix::sameStream;
using evalfix::win;

// The parameter of grid index i, as glMapGrid defines the grid (the last
// index lands on the grid's finish exactly).
float gridParam(float start, float finish, int n, long long i)
{
    const float d = (finish - start) / (float)n;
    return i == n ? finish : (float)i * d + start;
}

struct Grid2 {
    int nu, nv;
    float u(long long i) const { return gridParam(0, 1, nu, i); }
    float v(long long j) const { return gridParam(0, 1, nv, j); }
};

// A bilinear patch over (-0.8, -0.8) ... (0.8, 0.8), x along u and y along
// v, so that increasing u and v run counterclockwise on screen; with the
// grid nu x nv over 0 ... 1.
Grid2 patch(int nu, int nv)
{
    const GLfloat p[] = {-0.8f, -0.8f, 0, -0.8f, 0.8f, 0, 0.8f, -0.8f, 0, 0.8f, 0.8f, 0};
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 0, 1, 3, 2, p);
    glEnable(GL_MAP2_VERTEX_3);
    glMapGrid2f(nu, 0, 1, nv, 0, 1);
    return {nu, nv};
}

// Colour and texture maps that vary over the patch, and automatic normals
// lit by one light, so that every evaluated field reaches the feedback.
void everyField()
{
    const GLfloat col[] = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 0.5f};
    glMap2f(GL_MAP2_COLOR_4, 0, 1, 8, 2, 0, 1, 4, 2, col);
    const GLfloat tex[] = {0, 0, 0, 1, 1, 0, 1, 1};
    glMap2f(GL_MAP2_TEXTURE_COORD_2, 0, 1, 4, 2, 0, 1, 2, 2, tex);
    glEnable(GL_MAP2_COLOR_4);
    glEnable(GL_MAP2_TEXTURE_COORD_2);
    glEnable(GL_AUTO_NORMAL);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
}

// The meshes point by point. A fill mesh runs one strip per row of u with v
// descending, which draws the quads of OpenGL's own definition (glFillAsDefined)
// with the same winding.
void fillByHand(const Grid2 &g, int i1, int i2, int j1, int j2)
{
    for (int i = i1; i < i2; i++) {
        glBegin(GL_QUAD_STRIP);
        for (int j = j2; j >= j1; j--) {
            glEvalCoord2f(g.u(i), g.v(j));
            glEvalCoord2f(g.u(i + 1), g.v(j));
        }
        glEnd();
    }
}

// OpenGL's definition of a fill mesh: a strip per row of v, u across, each
// pair at v and then at v + dv.
void glFillAsDefined(const Grid2 &g, int i1, int i2, int j1, int j2)
{
    for (int j = j1; j < j2; j++) {
        glBegin(GL_QUAD_STRIP);
        for (int i = i1; i <= i2; i++) {
            glEvalCoord2f(g.u(i), g.v(j));
            glEvalCoord2f(g.u(i), g.v(j + 1));
        }
        glEnd();
    }
}

void lineByHand(const Grid2 &g, int i1, int i2, int j1, int j2)
{
    for (int i = i1; i <= i2; i++) {
        glBegin(GL_LINE_STRIP);
        for (int j = j1; j <= j2; j++)
            glEvalCoord2f(g.u(i), g.v(j));
        glEnd();
    }
    for (int j = j1; j <= j2; j++) {
        glBegin(GL_LINE_STRIP);
        for (int i = i1; i <= i2; i++)
            glEvalCoord2f(g.u(i), g.v(j));
        glEnd();
    }
}

void pointByHand(const Grid2 &g, int i1, int i2, int j1, int j2)
{
    glBegin(GL_POINTS);
    for (int i = i1; i <= i2; i++)
        for (int j = j1; j <= j2; j++)
            glEvalCoord2f(g.u(i), g.v(j));
    glEnd();
}

TEST(EvalMesh, BadModesAreRefused)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    patch(2, 2);
    const GLfloat line[] = {0, 0, 0, 1, 0, 0};
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, line);
    glEnable(GL_MAP1_VERTEX_3);
    const auto r = feedback([] {
        glEvalMesh1(GL_FILL, 0, 1);
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
        glEvalMesh1(GL_LINE_STRIP, 0, 1);
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
        glEvalMesh2(GL_LINE_STRIP, 0, 1, 0, 1);
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
        glEvalMesh2(GL_POINTS, 0, 1, 0, 1);
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
        glBegin(GL_POINTS);
        glEvalMesh2(GL_FILL, 0, 1, 0, 1);
        glEvalMesh1(GL_POINT, 0, 1);
        glEnd();
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    });
    EXPECT_TRUE(r.empty());
}

TEST(EvalMesh, OneDimensionalMeshes)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    const GLfloat line[] = {-0.5f, 0, 0, 0.5f, 0.25f, 0};
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, line);
    glEnable(GL_MAP1_VERTEX_3);
    glEnable(GL_LINE_STIPPLE);
    // The default grid: one segment from the map's start to its end.
    auto r = feedback([] { glEvalMesh1(GL_LINE, 0, 1); });
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].token, (GLenum)GL_LINE_RESET_TOKEN);
    EXPECT_EQ(r[0].v[0].x, win(-0.5f));
    EXPECT_EQ(r[0].v[1].x, win(0.5f));
    EXPECT_EQ(r[0].v[1].y, win(0.25f));

    glMapGrid1f(4, 0, 1);
    r = feedback([] { glEvalMesh1(GL_POINT, 1, 3); });
    const auto ref = feedback([] {
        glBegin(GL_POINTS);
        for (int i = 1; i <= 3; i++)
            glEvalCoord1f(gridParam(0, 1, 4, i));
        glEnd();
    });
    EXPECT_EQ(r.size(), 3u);
    EXPECT_TRUE(sameStream(r, ref));
    r = feedback([] { glEvalMesh1(GL_LINE, 0, 4); });
    EXPECT_EQ(r.size(), 4u);
    EXPECT_EQ(countToken(r, GL_LINE_RESET_TOKEN), 1);
    EXPECT_TRUE(feedback([] { glEvalMesh1(GL_LINE, 3, 2); }).empty());
}

TEST(EvalMesh, PointMeshOrder)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    const Grid2 grid = patch(3, 2);
    const auto r = feedback([] { glEvalMesh2(GL_POINT, 0, 1, 0, 1); });
    ASSERT_EQ(r.size(), 4u);
    // (U0, V0), (U0, V1), (U1, V0), (U1, V1).
    const float x0 = win(-0.8f + 1.6f * grid.u(0)), x1 = win(-0.8f + 1.6f * grid.u(1));
    const float y0 = win(-0.8f + 1.6f * grid.v(0)), y1 = win(-0.8f + 1.6f * grid.v(1));
    const float want[4][2] = {{x0, y0}, {x0, y1}, {x1, y0}, {x1, y1}};
    for (int k = 0; k < 4; k++) {
        EXPECT_NEAR(r[(size_t)k].v[0].x, want[k][0], 1e-4f) << k;
        EXPECT_NEAR(r[(size_t)k].v[0].y, want[k][1], 1e-4f) << k;
    }
    // The entry's argument order is (i1, i2, j1, j2).
    EXPECT_TRUE(sameStream(feedback([] { glEvalMesh2(GL_POINT, 1, 3, 0, 2); }),
                           feedback([&] { pointByHand(grid, 1, 3, 0, 2); })));
}

TEST(EvalMesh, EachModeIsTheMeshOpenGLDefines)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    const Grid2 grid = patch(4, 3);
    everyField();
    // With a stipple the feedback marks where each strip starts.
    glEnable(GL_LINE_STIPPLE);
    struct Case {
        GLenum mode;
        int i1, i2, j1, j2;
        void (*byHand)(const Grid2 &, int, int, int, int);
        size_t records;
    };
    const Case cases[] = {
        {GL_FILL, 0, 2, 0, 1, fillByHand, 2},   // two strips of one quad each
        {GL_FILL, 0, 4, 0, 3, fillByHand, 12},
        {GL_FILL, 1, 3, 2, 3, fillByHand, 2},
        {GL_FILL, 1, 1, 0, 3, fillByHand, 0},   // i1 = i2: nothing
        {GL_FILL, 2, 1, 0, 3, fillByHand, 0},
        {GL_FILL, 0, 2, 3, 1, fillByHand, 0},
        {GL_LINE, 0, 2, 0, 2, lineByHand, 12},  // 3 + 3 grid lines of two segments
        {GL_LINE, 1, 1, 0, 3, lineByHand, 3},   // the one line at U(1)
        {GL_LINE, 0, 3, 2, 2, lineByHand, 3},   // the one line at V(2)
        {GL_LINE, 2, 1, 0, 3, lineByHand, 0},
        {GL_LINE, 1, 1, 2, 2, lineByHand, 0},
        {GL_POINT, 0, 4, 0, 3, pointByHand, 20},
        {GL_POINT, 3, 2, 0, 3, pointByHand, 0},
    };
    for (const Case &c : cases) {
        const auto mesh = feedback([&] { glEvalMesh2(c.mode, c.i1, c.i2, c.j1, c.j2); });
        const auto ref = feedback([&] { c.byHand(grid, c.i1, c.i2, c.j1, c.j2); });
        EXPECT_EQ(mesh.size(), c.records) << c.mode << " " << c.i1 << " " << c.i2 << " " << c.j1 << " " << c.j2;
        EXPECT_TRUE(sameStream(mesh, ref)) << c.mode << " " << c.i1 << " " << c.i2 << " " << c.j1 << " " << c.j2;
        if (c.mode == GL_LINE) { // one reset per grid line
            EXPECT_EQ(countToken(mesh, GL_LINE_RESET_TOKEN),
                      (c.j2 > c.j1 ? c.i2 - c.i1 + 1 : 0) + (c.i2 > c.i1 ? c.j2 - c.j1 + 1 : 0));
        }
    }
}

// A row wider than the row cache: the columns past it are evaluated
// twice, the result is the same.
TEST(EvalMesh, WideFillMeshMatchesPointByPoint)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    const Grid2 grid = patch(3, 1500);
    everyField();
    const auto mesh = feedback([] { glEvalMesh2(GL_FILL, 0, 3, 0, 1500); });
    const auto ref = feedback([&] { fillByHand(grid, 0, 3, 0, 1500); });
    EXPECT_EQ(mesh.size(), 3u * 1500u);
    EXPECT_TRUE(sameStream(mesh, ref));
}

// OpenGL's fill mesh winds its quads clockwise when u and v run
// counterclockwise on screen; the mesh and the definition face alike.
TEST(EvalMesh, FilledQuadsWindAsOpenGLDefinesThem)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    const Grid2 grid = patch(2, 2);
    glEnable(GL_CULL_FACE);
    for (GLenum front : {GL_CCW, GL_CW}) {
        glFrontFace(front);
        for (GLenum cull : {GL_BACK, GL_FRONT}) {
            glCullFace(cull);
            const size_t kept = (front == GL_CCW) == (cull == GL_FRONT) ? 4u : 0u;
            EXPECT_EQ(feedback([] { glEvalMesh2(GL_FILL, 0, 2, 0, 2); }).size(), kept) << front << " " << cull;
            EXPECT_EQ(feedback([&] { glFillAsDefined(grid, 0, 2, 0, 2); }).size(), kept) << front << " " << cull;
        }
    }
}

// With a line stipple each grid line reaches the rasterizer as one strip,
// so the pattern runs along the whole line.
TEST(EvalMesh, StippledLineMeshDrawsEachGridLineAsOneStrip)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    patch(3, 3);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0x0F0F);
    glFlush();
    glfix::startRecording();
    glEvalMesh2(GL_LINE, 0, 3, 0, 3);
    glFlush();
    const auto lines = glfix::lineOps();
    ASSERT_EQ(lines.size(), 8u);
    for (const RenRecordEntry *e : lines) {
        EXPECT_EQ(e->nverts, 4);
        EXPECT_EQ(e->args[1], (long)GL_LINE_STRIP);
    }
    glfix::startRecording();
    glEvalMesh2(GL_LINE, 2, 2, 0, 3);
    glFlush();
    ASSERT_EQ(glfix::lineOps().size(), 1u);
    EXPECT_EQ(glfix::lineOps()[0]->nverts, 4);
    RenRecordEnable(0);
}

TEST(EvalMesh, CurrentValuesAreRestoredAfterEveryMode)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    patch(2, 2);
    everyField();
    const GLfloat n1[] = {0, 0, 1};
    const GLfloat l1[] = {0, 0, 0, 1, 1, 0};
    const GLfloat c1[] = {0, 1, 0, 1, 0, 0, 1, 1};
    glMap1f(GL_MAP1_NORMAL, 0, 1, 3, 1, n1);
    glMap1f(GL_MAP1_COLOR_4, 0, 1, 4, 2, c1);
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, l1);
    glEnable(GL_MAP1_NORMAL);
    glEnable(GL_MAP1_COLOR_4);
    glEnable(GL_MAP1_VERTEX_3);
    glEnable(GL_MAP2_NORMAL);
    const std::function<void()> meshes[] = {
        [] { glEvalMesh1(GL_POINT, 0, 1); },    [] { glEvalMesh1(GL_LINE, 0, 1); },
        [] { glEvalMesh2(GL_POINT, 0, 2, 0, 2); }, [] { glEvalMesh2(GL_LINE, 0, 2, 0, 2); },
        [] { glEvalMesh2(GL_FILL, 0, 2, 0, 2); }, [] { glEvalMesh2(GL_FILL, 0, 1, 0, 1200); },
    };
    for (int k = 0; k < 6; k++) {
        glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
        glNormal3f(0.6f, 0.8f, 0);
        glTexCoord4f(5, 6, 7, 8);
        meshes[k]();
        GLfloat c[4], n[3], t[4];
        glGetFloatv(GL_CURRENT_COLOR, c);
        glGetFloatv(GL_CURRENT_NORMAL, n);
        glGetFloatv(GL_CURRENT_TEXTURE_COORDS, t);
        EXPECT_EQ(c[0], 0.25f) << k;
        EXPECT_EQ(c[2], 0.75f) << k;
        EXPECT_EQ(n[0], 0.6f) << k;
        EXPECT_EQ(n[1], 0.8f) << k;
        EXPECT_EQ(t[0], 5.0f) << k;
        EXPECT_EQ(t[3], 8.0f) << k;
        // And the next plain vertex carries them.
        glDisable(GL_LIGHTING);
        const auto r = feedback([] {
            glBegin(GL_POINTS);
            glVertex2f(0, 0);
            glEnd();
        });
        glEnable(GL_LIGHTING);
        ASSERT_EQ(r.size(), 1u);
        EXPECT_EQ(r[0].v[0].tex[1], 6.0f) << k;
        EXPECT_NEAR(r[0].v[0].c[1], 0.5f, 0.003f) << k;
    }
}

// Ranges ending at the largest index end, and ranges starting at the
// smallest start: the grid is tiny so the far indices stay in view.
TEST(EvalMesh, RangesAtTheEndsOfTheIndexRange)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    const GLfloat line[] = {0, 0, 0, 1, 1, 0};
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, line);
    glEnable(GL_MAP1_VERTEX_3);
    glMapGrid1f(1, 0, 1e-10f);
    EXPECT_EQ(feedback([] { glEvalMesh1(GL_POINT, INT_MAX - 1, INT_MAX); }).size(), 2u);
    EXPECT_EQ(feedback([] { glEvalMesh1(GL_POINT, INT_MIN, INT_MIN + 1); }).size(), 2u);
    EXPECT_TRUE(feedback([] { glEvalMesh1(GL_LINE, INT_MAX, INT_MIN); }).empty());

    const GLfloat p[] = {-0.8f, -0.8f, 0, -0.8f, 0.8f, 0, 0.8f, -0.8f, 0, 0.8f, 0.8f, 0};
    glMap2f(GL_MAP2_VERTEX_3, -1, 1, 6, 2, -1, 1, 3, 2, p);
    glEnable(GL_MAP2_VERTEX_3);
    glMapGrid2f(1, 0, 1e-10f, 1, 0, 1e-10f);
    EXPECT_EQ(feedback([] { glEvalMesh2(GL_POINT, INT_MAX - 1, INT_MAX, INT_MAX - 2, INT_MAX); }).size(), 6u);
    EXPECT_EQ(feedback([] { glEvalMesh2(GL_POINT, INT_MIN, INT_MIN + 1, INT_MIN, INT_MIN); }).size(), 2u);
    // Filled and line meshes there terminate too (their points coincide).
    glEvalMesh2(GL_FILL, INT_MAX - 1, INT_MAX, INT_MAX - 2, INT_MAX);
    glEvalMesh2(GL_LINE, INT_MAX - 1, INT_MAX, INT_MAX - 1, INT_MAX);
    glEvalMesh2(GL_FILL, INT_MIN, INT_MIN + 1, INT_MIN, INT_MIN + 1);
    glEvalMesh2(GL_LINE, INT_MIN, INT_MIN + 1, INT_MAX, INT_MAX);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

void *fillOnSmallStack(void *)
{
    glEvalMesh2(GL_FILL, 0, 2, 0, 1000);
    return nullptr;
}

// The mesh's row cache is not on the caller's stack: a thread with a
// 64 KiB stack can draw a wide mesh.
TEST(EvalMesh, FillMeshRunsOnASmallThreadStack)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    patch(2, 1000);
    everyField();
    pthread_attr_t attr;
    pthread_attr_init(&attr);
    pthread_attr_setstacksize(&attr, 64 * 1024);
    pthread_t t;
    ASSERT_EQ(pthread_create(&t, &attr, fillOnSmallStack, nullptr), 0);
    pthread_join(t, nullptr);
    pthread_attr_destroy(&attr);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

} // namespace
