// Evaluator state: the default maps and grids, maps copied into display
// lists when compiled, the eval attribute group, and the errors of the map
// commands, each changing nothing.
#include "eval_fixture.h"
#include "eval_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using evalfix::Ctx;
using evalfix::feedback;
using evalfix::points;
using evalfix::win;
using evalref::curve;
using evalref::kCubic;

// Maps and grids in display lists: the points are copied when compiled.
TEST(EvalState, MapsInListsAreCopiedAtCompileTime)
{
    Ctx g;
    float pts[4][3];
    // The list is compiled from this writable copy, so the points can be changed later while
    // kCubic stays intact as the reference for the expected vertex. Twelve floats are four points
    // of three components.
    std::copy(&kCubic[0][0], &kCubic[0][0] + 12, &pts[0][0]);
    glNewList(1, GL_COMPILE);
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 4, &pts[0][0]);
    glEnable(GL_MAP1_VERTEX_3);
    glMapGrid1f(4, 0, 1);
    glEvalMesh1(GL_POINT, 0, 4);
    glEndList();
    GLint order = 0;
    glGetMapiv(GL_MAP1_VERTEX_3, GL_ORDER, &order);
    EXPECT_EQ(order, 1);  // not run while compiling
    // This must come after glEndList and before glCallList. A list that kept only the pointer
    // would read 99 here and move the first vertex far from its expected place.
    pts[0][0] = 99;
    auto v = points([] { glCallList(1); });
    ASSERT_EQ(v.size(), 5u);
    // At t = 0 a Bezier curve passes through its first control point, so the expected vertex is
    // simply the unchanged kCubic[0].
    auto p0 = curve(&kCubic[0][0], 4, 3, 0.0);
    EXPECT_NEAR(v[0].x, win((float)p0[0]), 1e-4);
    glGetMapiv(GL_MAP1_VERTEX_3, GL_ORDER, &order);
    EXPECT_EQ(order, 4);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// The 1D grid is set before the push and must return to 3 segments ending at 2. The 2D grid and
// the two enables are touched only after the push, so they must fall back to their initial values:
// one segment each way and disabled.
TEST(EvalState, PushedAndPopped)
{
    Ctx g;
    glMapGrid1f(3, 0, 2);
    glPushAttrib(GL_EVAL_BIT);
    glEnable(GL_MAP1_VERTEX_3);
    glEnable(GL_AUTO_NORMAL);
    glMapGrid1f(7, 1, 5);
    glMapGrid2f(5, 0, 1, 6, 0, 1);
    glPopAttrib();
    EXPECT_FALSE(glIsEnabled(GL_MAP1_VERTEX_3));
    EXPECT_FALSE(glIsEnabled(GL_AUTO_NORMAL));
    GLint n = 0, n2[2] = {};
    GLfloat d[2] = {};
    glGetIntegerv(GL_MAP1_GRID_SEGMENTS, &n);
    glGetFloatv(GL_MAP1_GRID_DOMAIN, d);
    glGetIntegerv(GL_MAP2_GRID_SEGMENTS, n2);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(d[1], 2);
    EXPECT_EQ(n2[0], 1);
    EXPECT_EQ(n2[1], 1);
}

TEST(EvalErrors, ChangeNothing)
{
    Ctx g;
    const float p[64] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, p);
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 0, 1, 3, 2, p);
    glMapGrid1f(4, 0, 1);
    glMapGrid2f(4, 0, 1, 4, 0, 1);
    GLint maxOrder = 0;
    glGetIntegerv(GL_MAX_EVAL_ORDER, &maxOrder);
    EXPECT_GE(maxOrder, 8);
    // The calls capture p and maxOrder by reference, so they may only run while this test's locals
    // are alive. The text names the failing row.
    struct Case {
        const char *what;
        std::function<void()> call;
        GLenum err;
    } cases[] = {
        {"Map1 2D target", [&] { glMap1f(GL_MAP2_VERTEX_3, 0, 1, 3, 2, p); }, GL_INVALID_ENUM},
        {"Map1 bad target", [&] { glMap1f(GL_VERTEX_ARRAY, 0, 1, 3, 2, p); }, GL_INVALID_ENUM},
        {"Map1 u1 == u2", [&] { glMap1f(GL_MAP1_VERTEX_3, 1, 1, 3, 2, p); }, GL_INVALID_VALUE},
        {"Map1 stride < k", [&] { glMap1f(GL_MAP1_VERTEX_3, 0, 1, 2, 2, p); }, GL_INVALID_VALUE},
        {"Map1 order 0", [&] { glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 0, p); }, GL_INVALID_VALUE},
        {"Map1 order too big", [&] { glMap1d(GL_MAP1_VERTEX_3, 0, 1, 3, maxOrder + 1, (const double *)p); },
         GL_INVALID_VALUE},
        {"Map2 1D target", [&] { glMap2f(GL_MAP1_VERTEX_3, 0, 1, 6, 2, 0, 1, 3, 2, p); }, GL_INVALID_ENUM},
        {"Map2 v1 == v2", [&] { glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 2, 2, 3, 2, p); }, GL_INVALID_VALUE},
        {"Map2 vstride < k", [&] { glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 0, 1, 2, 2, p); }, GL_INVALID_VALUE},
        {"Map2 ustride < k", [&] { glMap2f(GL_MAP2_VERTEX_3, 0, 1, 1, 2, 0, 1, 3, 2, p); }, GL_INVALID_VALUE},
        {"Map2 vorder 0", [&] { glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 0, 1, 3, 0, p); }, GL_INVALID_VALUE},
        {"MapGrid1 n 0", [] { glMapGrid1f(0, 0, 1); }, GL_INVALID_VALUE},
        {"MapGrid2 vn -1", [] { glMapGrid2d(3, 0, 1, -1, 0, 1); }, GL_INVALID_VALUE},
        {"EvalMesh1 fill", [] { glEvalMesh1(GL_FILL, 0, 1); }, GL_INVALID_ENUM},
        {"EvalMesh2 bad mode", [] { glEvalMesh2(GL_LINE_STRIP, 0, 1, 0, 1); }, GL_INVALID_ENUM},
        {"GetMap bad query", [] { GLfloat f[4]; glGetMapfv(GL_MAP1_VERTEX_3, GL_ORDER + 7, f); }, GL_INVALID_ENUM},
        {"GetMap bad target", [] { GLfloat f[4]; glGetMapfv(GL_TEXTURE_2D, GL_ORDER, f); }, GL_INVALID_ENUM},
    };
    // Packs the watched state into 29 floats: 0-5 the 1D points (2 x 3), 6-17 the 2D points (2 x 2
    // x 3), 18-19 and 20-23 the map domains, 24-26 the grid segments, 27-28 the 1D grid domain.
    // The offsets hold only for maps of order 2, since a coefficient query writes order times
    // components values and a larger map would run into the next slots.
    auto snapshot = [] {
        std::vector<float> s(29, -7);
        glGetMapfv(GL_MAP1_VERTEX_3, GL_COEFF, &s[0]);
        glGetMapfv(GL_MAP2_VERTEX_3, GL_COEFF, &s[6]);
        glGetMapfv(GL_MAP1_VERTEX_3, GL_DOMAIN, &s[18]);
        glGetMapfv(GL_MAP2_VERTEX_3, GL_DOMAIN, &s[20]);
        GLint i[3];
        glGetIntegerv(GL_MAP1_GRID_SEGMENTS, &i[0]);
        glGetIntegerv(GL_MAP2_GRID_SEGMENTS, &i[1]);
        s[24] = (float)i[0];
        s[25] = (float)i[1];
        s[26] = (float)i[2];
        glGetFloatv(GL_MAP1_GRID_DOMAIN, &s[27]);
        return s;
    };
    const auto before = snapshot();
    // Without an enabled vertex map a mesh would draw nothing anyway, and the check for empty
    // feedback would prove little. The enable flag is not part of the snapshot, so it may change
    // after the first one is taken.
    glEnable(GL_MAP1_VERTEX_3);
    for (const Case &k : cases) {
        auto drawn = feedback([&] { k.call(); });
        EXPECT_EQ(glGetError(), k.err) << k.what;
        EXPECT_TRUE(drawn.empty()) << k.what;
        EXPECT_EQ(snapshot(), before) << k.what;
    }
    // These arguments would be accepted outside glBegin/glEnd, so the error comes from the place
    // of the call alone. Values such as domain end 2 or 9 segments differ from the current state,
    // so a call that took effect would show in the snapshot.
    struct Inside {
        const char *what;
        std::function<void()> call;
    } inside[] = {
        {"Map1", [&] { glMap1f(GL_MAP1_VERTEX_3, 0, 2, 3, 2, p); }},
        {"Map2", [&] { glMap2f(GL_MAP2_VERTEX_3, 0, 2, 6, 2, 0, 1, 3, 2, p); }},
        {"MapGrid1", [] { glMapGrid1f(9, 0, 1); }},
        {"MapGrid2", [] { glMapGrid2f(9, 0, 1, 9, 0, 1); }},
        {"EvalMesh1", [] { glEvalMesh1(GL_POINT, 0, 1); }},
        {"EvalMesh2", [] { glEvalMesh2(GL_POINT, 0, 1, 0, 1); }},
        {"GetMap", [] { GLfloat f[4]; glGetMapfv(GL_MAP1_VERTEX_3, GL_DOMAIN, f); }},
    };
    for (const Inside &k : inside) {
        glBegin(GL_POINTS);
        k.call();
        // The primitive has to be closed first, because glGetError and the queries in snapshot are
        // themselves not allowed between glBegin and glEnd.
        glEnd();
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION) << k.what;
        EXPECT_EQ(snapshot(), before) << k.what;
    }
}

// Each map starts with one control point, its target's default.
TEST(EvalState, DefaultMapsAndGrids)
{
    Ctx g;
    struct Case {
        GLenum target;
        std::vector<float> point;
    } cases[] = {
        {GL_MAP1_COLOR_4, {1, 1, 1, 1}},       {GL_MAP1_INDEX, {1}},
        {GL_MAP1_NORMAL, {0, 0, 1}},           {GL_MAP1_TEXTURE_COORD_1, {0}},
        {GL_MAP1_TEXTURE_COORD_2, {0, 0}},     {GL_MAP1_TEXTURE_COORD_3, {0, 0, 0}},
        {GL_MAP1_TEXTURE_COORD_4, {0, 0, 0, 1}}, {GL_MAP1_VERTEX_3, {0, 0, 0}},
        {GL_MAP1_VERTEX_4, {0, 0, 0, 1}},
    };
    for (const Case &k : cases)
        for (GLenum target : {k.target, k.target + (GL_MAP2_COLOR_4 - GL_MAP1_COLOR_4)}) {
            // Filled with -5, which is no target's default, so a query that writes nothing fails
            // the comparison.
            std::vector<float> c(k.point.size(), -5);
            glGetMapfv(target, GL_COEFF, c.data());
            EXPECT_EQ(c, k.point) << std::hex << target;
            GLint order[2] = {-1, -1};
            // A 1D target writes one order and a 2D target two, which is why order[1] is looked at
            // only in the 2D branch below.
            glGetMapiv(target, GL_ORDER, order);
            EXPECT_EQ(order[0], 1) << std::hex << target;
            GLfloat dom[4] = {-1, -1, -1, -1};
            glGetMapfv(target, GL_DOMAIN, dom);
            EXPECT_EQ(dom[0], 0);
            EXPECT_EQ(dom[1], 1);
            if (target >= GL_MAP2_COLOR_4) {
                EXPECT_EQ(order[1], 1) << std::hex << target;
                EXPECT_EQ(dom[2], 0);
                EXPECT_EQ(dom[3], 1);
            }
            EXPECT_FALSE(glIsEnabled(target));
        }
    GLfloat d[4] = {-1, -1, -1, -1};
    glGetFloatv(GL_MAP2_GRID_DOMAIN, d);
    EXPECT_EQ(d[0], 0);
    EXPECT_EQ(d[1], 1);
    EXPECT_EQ(d[2], 0);
    EXPECT_EQ(d[3], 1);
    // Integer queries round the coefficients.
    const float pts[2][3] = {{0.4f, 1.6f, -2.5f}, {7.49f, -0.6f, 3}};
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, &pts[0][0]);
    GLint ic[6];
    // The results are 0.4 to 0, 1.6 to 2, 7.49 to 7 and -0.6 to -1. Truncation would give 1 and 0
    // for the second and last of these. The tie at -2.5 is left unchecked.
    glGetMapiv(GL_MAP1_VERTEX_3, GL_COEFF, ic);
    EXPECT_EQ(ic[0], 0);
    EXPECT_EQ(ic[1], 2);
    EXPECT_EQ(ic[3], 7);
    EXPECT_EQ(ic[4], -1);
    // A grid of zero length is no error.
    glMapGrid1f(3, 0.5f, 0.5f);
    glMapGrid2f(2, 1, 0, 2, 1, 1);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

} // namespace
