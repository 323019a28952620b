// Evaluator maps through the public API: the errors of glMap1, glMap2 and
// glMapGrid with the map left as it was, the packing of strided control
// points, the defaults, and what glEvalCoord and glEvalPoint issue (seen in
// feedback) and leave current (seen with glGet).
#include "eval_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

using evalfix::Ctx;
using evalfix::FbRecord;
using evalfix::FbVertex;
using evalfix::feedback;
using evalfix::win;

// The query writes as many values as the map holds, whatever n is, so n must be at least the
// product of the orders and the component count or the vector overflows. Entries that were not
// written keep -99 and fail a comparison.
std::vector<float> coeff(GLenum target, int n)
{
    std::vector<float> v((size_t)n, -99.0f);
    glGetMapfv(target, GL_COEFF, v.data());
    return v;
}

// Here too n must cover what pname returns: 4 for the current colour, 3 for the current normal.
std::vector<float> getf(GLenum pname, int n)
{
    std::vector<float> v((size_t)n, -99.0f);
    glGetFloatv(pname, v.data());
    return v;
}

// For a 1D target the queries fill order[0] and domain[0..1]. The other entries keep the start
// values readMap gives them, so two snapshots of one target still compare equal.
struct MapState {
    GLint order[2];
    GLfloat domain[4];
    std::vector<float> points;
    bool operator==(const MapState &o) const
    {
        return order[0] == o.order[0] && order[1] == o.order[1] && points == o.points &&
               std::equal(domain, domain + 4, o.domain);
    }
};

// The count n is passed on to coeff and has to fit the map as it stands: 6 for two 3-component
// points, 12 for a 2 x 2 patch of them.
MapState readMap(GLenum target, int n)
{
    MapState s{{-1, -1}, {-9, -9, -9, -9}, coeff(target, n)};
    glGetMapiv(target, GL_ORDER, s.order);
    glGetMapfv(target, GL_DOMAIN, s.domain);
    return s;
}

// The grid of the 1D or the 2D maps: its segment counts and its domain.
struct Grid {
    std::vector<GLint> n;
    std::vector<GLfloat> domain;
};

// The arrays have room for two dimensions and are cut to dims on return, so a 1D grid yields one
// count and two domain values, and a 2D grid two counts and u1, u2, v1, v2.
Grid grid(int dims)
{
    GLint n[2] = {-1, -1};
    GLfloat d[4] = {-9, -9, -9, -9};
    glGetIntegerv(dims == 1 ? GL_MAP1_GRID_SEGMENTS : GL_MAP2_GRID_SEGMENTS, n);
    glGetFloatv(dims == 1 ? GL_MAP1_GRID_DOMAIN : GL_MAP2_GRID_DOMAIN, d);
    return {std::vector<GLint>(n, n + dims), std::vector<GLfloat>(d, d + 2 * dims)};
}

TEST(EvalMaps, RefusedCommandsLeaveTheMapAsItWas)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    // The array is longer than the valid maps need, so that the cases with 17 points of 3 floats,
    // 51 values, would stay inside it even if a command read them before refusing.
    const GLfloat p[64] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    const GLdouble pd[64] = {1, 2, 3};
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, p);
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 2, 3, 3, 2, p);
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    // Both snapshots are taken after the maps were accepted and serve as the reference for all the
    // cases, so the cases do not depend on their order.
    const MapState one = readMap(GL_MAP1_VERTEX_3, 6), two = readMap(GL_MAP2_VERTEX_3, 12);

    struct Case {
        const char *what;
        std::function<void()> call;
        GLenum error;
    };
    // The refused orders sit just outside the range 1 to 16. In the case of the domain equal as
    // floats, 1.0 + 1e-12 differs from 1.0 as a double but rounds to 1.0f, because floats near 1
    // are about 1.2e-7 apart; the check has to follow the conversion.
    const Case cases[] = {
        {"1D stride below k", [&] { glMap1f(GL_MAP1_VERTEX_3, 0, 1, 2, 4, p); }, GL_INVALID_VALUE},
        {"1D order 0", [&] { glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 0, p); }, GL_INVALID_VALUE},
        {"1D order 17", [&] { glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 17, p); }, GL_INVALID_VALUE},
        {"1D empty domain", [&] { glMap1f(GL_MAP1_VERTEX_3, 0.5f, 0.5f, 3, 2, p); }, GL_INVALID_VALUE},
        {"1D domain equal as floats", [&] { glMap1d(GL_MAP1_VERTEX_3, 1.0, 1.0 + 1e-12, 3, 1, pd); },
         GL_INVALID_VALUE},
        {"1D with a 2D target", [&] { glMap1f(GL_MAP2_VERTEX_3, 0, 1, 3, 2, p); }, GL_INVALID_ENUM},
        {"1D with no target", [&] { glMap1f(GL_LINE, 0, 1, 3, 2, p); }, GL_INVALID_ENUM},
        {"2D uorder 17", [&] { glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, 17, 0, 1, 3, 2, p); }, GL_INVALID_VALUE},
        {"2D vorder 0", [&] { glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, 2, 0, 1, 3, 0, p); }, GL_INVALID_VALUE},
        {"2D ustride below k", [&] { glMap2f(GL_MAP2_VERTEX_3, 0, 1, 2, 2, 0, 1, 3, 2, p); }, GL_INVALID_VALUE},
        {"2D vstride below k", [&] { glMap2d(GL_MAP2_VERTEX_3, 0, 1, 3, 2, 0, 1, 1, 1, pd); }, GL_INVALID_VALUE},
        {"2D empty u domain", [&] { glMap2f(GL_MAP2_VERTEX_3, 1, 1, 3, 2, 0, 1, 6, 2, p); }, GL_INVALID_VALUE},
        {"2D empty v domain", [&] { glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, 2, 2, 2, 6, 2, p); }, GL_INVALID_VALUE},
        {"2D with a 1D target", [&] { glMap2f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, 0, 1, 6, 2, p); }, GL_INVALID_ENUM},
        // No points to read: nothing changes, and there is no error to give.
        {"1D without points", [&] { glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 4, nullptr); }, GL_NO_ERROR},
        {"2D without points", [&] { glMap2d(GL_MAP2_VERTEX_3, 0, 1, 3, 4, 0, 1, 12, 2, nullptr); }, GL_NO_ERROR},
        {"1D inside Begin/End",
         [&] {
             // The arguments are valid by themselves, so the error can come from the Begin/End
             // pair alone. It is read after glEnd because glGetError is not allowed between the
             // two.
             glBegin(GL_POINTS);
             glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 1, p);
             glEnd();
         },
         GL_INVALID_OPERATION},
        {"2D inside Begin/End",
         [&] {
             glBegin(GL_POINTS);
             glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, 1, 0, 1, 3, 1, p);
             glEnd();
         },
         GL_INVALID_OPERATION},
    };
    for (const Case &c : cases) {
        c.call();
        EXPECT_EQ(glGetError(), c.error) << c.what;
        // The first glGetError cleared the flag, so this second one shows that the call left
        // exactly one error and that none leaks into the next case.
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << c.what;
        // Both maps are read after each case, whichever one it aims at, so a refused command that
        // wrote to the map of the other dimension is noticed too.
        EXPECT_TRUE(readMap(GL_MAP1_VERTEX_3, 6) == one) << c.what;
        EXPECT_TRUE(readMap(GL_MAP2_VERTEX_3, 12) == two) << c.what;
    }
}

TEST(EvalMaps, GridsRefuseEmptyCountsAndTakeAnyDomain)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    glMapGrid1f(4, 1, 0);   // reversed: accepted
    glMapGrid2d(3, 0, 2, 5, 7, 7);  // equal ends: accepted
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    glMapGrid1f(0, 0, 1);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    glMapGrid1d(-1, 0, 1);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    // The u count is valid and the v count is not. A command that stored u before checking v would
    // leave 1 where the final check expects 3.
    glMapGrid2f(1, 0, 1, 0, 0, 1);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    glMapGrid2f(0, 0, 1, 1, 0, 1);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    glBegin(GL_POINTS);
    glMapGrid1f(9, 0, 1);
    glEnd();
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);

    // One read at the end covers all the refused calls, since each of them carried values that
    // differ from the accepted grids.
    const Grid one = grid(1), two = grid(2);
    EXPECT_EQ(one.n, (std::vector<GLint>{4}));
    // A reversed domain comes back in the order it was given, not sorted.
    EXPECT_EQ(one.domain, (std::vector<GLfloat>{1, 0}));
    EXPECT_EQ(two.n, (std::vector<GLint>{3, 5}));
    EXPECT_EQ(two.domain, (std::vector<GLfloat>{0, 2, 7, 7}));
}

TEST(EvalMaps, StridedPointsArePackedUMajor)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    // Each float equals its own index, so a coefficient tells directly which element of the client
    // array it was read from.
    std::vector<float> src(64);
    for (size_t i = 0; i < src.size(); i++)
        src[i] = (float)i;

    // u-major client array, contiguous: the same 18 values in the same order.
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 3, 0, 1, 3, 2, src.data());
    std::vector<float> want(18);
    for (int i = 0; i < 18; i++)
        want[(size_t)i] = (float)i;
    EXPECT_EQ(coeff(GL_MAP2_VERTEX_3, 18), want);

    // v-major client array (ustride 3, vstride 12): point (i, j) from
    // i * 3 + j * 12, stored u-major.
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, 2, 0, 1, 12, 3, src.data());
    // The first u row is points (0, 0), (0, 1) and (0, 2), read from offsets 0, 12 and 24: the
    // list starts 0, 1, 2, 12, 13, 14, 24, 25, 26. The second row starts at 3.
    want.clear();
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 3; j++)
            for (int m = 0; m < 3; m++)
                want.push_back((float)(i * 3 + j * 12 + m));
    EXPECT_EQ(coeff(GL_MAP2_VERTEX_3, 18), want);

    // A stride above k skips the values in between; doubles become floats.
    std::vector<double> dsrc(src.begin(), src.end());
    glMap1d(GL_MAP1_TEXTURE_COORD_2, -1, 3, 5, 3, dsrc.data());
    EXPECT_EQ(coeff(GL_MAP1_TEXTURE_COORD_2, 6), (std::vector<float>{0, 1, 5, 6, 10, 11}));
    GLdouble dom[2];
    glGetMapdv(GL_MAP1_TEXTURE_COORD_2, GL_DOMAIN, dom);
    // Both ends are exact as floats, so they can be compared exactly even if the map keeps its
    // domain in single precision.
    EXPECT_EQ(dom[0], -1.0);
    EXPECT_EQ(dom[1], 3.0);
    GLint order = 0;
    glGetMapiv(GL_MAP1_TEXTURE_COORD_2, GL_ORDER, &order);
    EXPECT_EQ(order, 3);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(EvalMaps, NewContextDefaults)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    // The rows follow the GL target values, which are consecutive from COLOR_4: colour, index,
    // normal, texture coordinates 1 to 4, then vertices of 3 and 4 components. Entries left out
    // are zero, so {1} is the default index and {0, 0, 1} the default normal.
    const float def[9][4] = {{1, 1, 1, 1}, {1}, {0, 0, 1}, {0}, {0, 0}, {0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0}, {0, 0, 0, 1}};
    const int k[9] = {4, 1, 3, 1, 2, 3, 4, 3, 4};
    for (int t = 0; t < 9; t++) {
        for (GLenum base : {(GLenum)GL_MAP1_COLOR_4, (GLenum)GL_MAP2_COLOR_4}) {
            // Passing k[t] alone as the size is right because a default map holds a single point.
            // With t = 2 this reads the normal map's 3 values.
            const MapState s = readMap(base + (GLenum)t, k[t]);
            EXPECT_EQ(s.order[0], 1) << t;
            EXPECT_EQ(s.domain[0], 0.0f);
            EXPECT_EQ(s.domain[1], 1.0f);
            if (base == GL_MAP2_COLOR_4) {
                EXPECT_EQ(s.order[1], 1);
                EXPECT_EQ(s.domain[2], 0.0f);
                EXPECT_EQ(s.domain[3], 1.0f);
            }
            EXPECT_EQ(s.points, std::vector<float>(def[t], def[t] + k[t])) << t;
        }
    }
    const Grid two = grid(2);
    EXPECT_EQ(two.n, (std::vector<GLint>{1, 1}));
    EXPECT_EQ(two.domain, (std::vector<GLfloat>{0, 1, 0, 1}));
    GLint max = 0;
    glGetIntegerv(GL_MAX_EVAL_ORDER, &max);
    // The cases with order 17 in the refusal test depend on this exact limit; with a larger one
    // those orders would be valid.
    EXPECT_EQ(max, 16);
}

// --- evaluation ------------------------------------------------------------------

// The one point `eval` issues between Begin and End, seen in feedback.
FbVertex onePoint(const std::function<void()> &eval)
{
    const auto r = feedback([&] {
        glBegin(GL_POINTS);
        eval();
        glEnd();
    });
    // This is a non-fatal check because gtest's fatal assertions need a function returning void.
    // With no record the caller gets a zeroed vertex, and the test goes on as failed instead of
    // indexing an empty list.
    EXPECT_EQ(r.size(), 1u);
    return r.empty() ? FbVertex{} : r[0].v.at(0);
}

// A 1D vertex map must be enabled beforehand, or a 2D one for the function below; otherwise no
// vertex is issued and onePoint reports a failure.
FbVertex evalPoint1(float u) { return onePoint([&] { glEvalCoord1f(u); }); }
FbVertex evalPoint2(float u, float v) { return onePoint([&] { glEvalCoord2f(u, v); }); }

TEST(EvalCoord, CubicAndConstantMaps)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    // At u = 0.5 the four weights are 1/8, 3/8, 3/8 and 1/8. That gives x = 3/8 + 3/8 = 0.75 and y
    // = 3/8 + 1/8 = 0.5, and z = 0 lands at depth 0.5.
    const GLfloat cubic[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 4, cubic);
    glEnable(GL_MAP1_VERTEX_3);
    FbVertex v = evalPoint1(0.5f);
    EXPECT_FLOAT_EQ(v.x, win(0.75f));
    EXPECT_FLOAT_EQ(v.y, win(0.5f));
    EXPECT_FLOAT_EQ(v.z, 0.5f);
    // The ends are the end points.
    v = evalPoint1(1.0f);
    // At u = 1 the last control point has weight 1 and the others 0, so exact equality is asked
    // for here, unlike at the midpoint.
    EXPECT_EQ(v.x, win(0.0f));
    EXPECT_EQ(v.y, win(1.0f));

    // Order 1 yields its one point anywhere, also outside the domain.
    const GLfloat one[] = {0.25f, -0.5f, 0.0f};
    // This replaces the cubic on the same target. The enable belongs to the target, not to the
    // definition, so it stays in force.
    glMap1f(GL_MAP1_VERTEX_3, 2, 3, 3, 1, one);
    for (float u : {2.0f, 2.7f, -40.0f}) {
        v = evalPoint1(u);
        EXPECT_EQ(v.x, win(0.25f)) << u;
        EXPECT_EQ(v.y, win(-0.5f)) << u;
    }
    // A 2D map of orders 1 x 1 and the four-component vertex.
    const GLfloat p4[] = {0.5f, 0.5f, 0.0f, 2.0f};
    glMap2f(GL_MAP2_VERTEX_4, 0, 1, 4, 1, 0, 1, 4, 1, p4);
    glEnable(GL_MAP2_VERTEX_4);
    v = evalPoint2(0.3f, 0.9f);
    // The position is divided by w, 0.5 / 2 = 0.25, while feedback still reports w itself as 2.
    EXPECT_EQ(v.x, win(0.25f));
    EXPECT_EQ(v.w, 2.0f);
    // The double and vector forms evaluate at the same place.
    const GLdouble uv[2] = {0.3, 0.9};
    const auto r = feedback([&] {
        glBegin(GL_POINTS);
        glEvalCoord2dv(uv);
        glEvalCoord2d(0.3, 0.9);
        glEnd();
    });
    ASSERT_EQ(r.size(), 2u);
    EXPECT_TRUE(r[0].v[0] == v);
    EXPECT_TRUE(r[1].v[0] == v);
}

TEST(EvalCoord, TextureMapPriority)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    // No value occurs twice across the four maps, so the result shows which map was used.
    const GLfloat t1[] = {0.1f}, t2[] = {0.2f, 0.3f}, t3[] = {0.4f, 0.5f, 0.6f}, t4[] = {0.7f, 0.8f, 0.9f, 2.0f};
    glMap1f(GL_MAP1_TEXTURE_COORD_1, 0, 1, 1, 1, t1);
    glMap1f(GL_MAP1_TEXTURE_COORD_2, 0, 1, 2, 1, t2);
    glMap1f(GL_MAP1_TEXTURE_COORD_3, 0, 1, 3, 1, t3);
    glMap1f(GL_MAP1_TEXTURE_COORD_4, 0, 1, 4, 1, t4);
    glMap2f(GL_MAP2_TEXTURE_COORD_1, 0, 1, 1, 1, 0, 1, 1, 1, t1);
    glMap2f(GL_MAP2_TEXTURE_COORD_2, 0, 1, 2, 1, 0, 1, 2, 1, t2);
    glMap2f(GL_MAP2_TEXTURE_COORD_3, 0, 1, 3, 1, 0, 1, 3, 1, t3);
    glMap2f(GL_MAP2_TEXTURE_COORD_4, 0, 1, 4, 1, 0, 1, 4, 1, t4);
    // The vertex maps are enabled but not defined: their default single point at the origin is
    // enough for a vertex to be issued, and without one there would be no texture coordinates to
    // look at.
    glEnable(GL_MAP1_VERTEX_3);
    glEnable(GL_MAP2_VERTEX_3);
    // These current coordinates are what a vertex carries when no texture map is enabled, as in
    // the first case.
    glTexCoord4f(9, 9, 9, 9);

    struct Case {
        unsigned enabled; // bit n: GL_MAPx_TEXTURE_COORD_(n + 1)
        float want[4];
    };
    // The enabled map with the most components wins, and components it lacks become 0, 0, 1 rather
    // than the current 9s. The set 1 | 4 therefore uses the 3-component map and expects {0.4, 0.5,
    // 0.6, 1}.
    const Case cases[] = {
        {0, {9, 9, 9, 9}},           {1, {0.1f, 0, 0, 1}},        {2, {0.2f, 0.3f, 0, 1}},
        {4, {0.4f, 0.5f, 0.6f, 1}},  {8, {0.7f, 0.8f, 0.9f, 2}},  {2 | 8, {0.7f, 0.8f, 0.9f, 2}},
        {1 | 4, {0.4f, 0.5f, 0.6f, 1}}, {15, {0.7f, 0.8f, 0.9f, 2}}, {1 | 2, {0.2f, 0.3f, 0, 1}},
    };
    for (const Case &c : cases) {
        for (int dim = 1; dim <= 2; dim++) {
            // The four texture targets have consecutive values in both dimensions, so base + b
            // reaches the map with b + 1 components.
            const GLenum base = dim == 1 ? GL_MAP1_TEXTURE_COORD_1 : GL_MAP2_TEXTURE_COORD_1;
            for (unsigned b = 0; b < 4; b++) {
                if (c.enabled & (1u << b))
                    glEnable(base + b);
                else
                    glDisable(base + b);
            }
            const FbVertex v = dim == 1 ? evalPoint1(0.5f) : evalPoint2(0.5f, 0.5f);
            for (int i = 0; i < 4; i++)
                EXPECT_EQ(v.tex[i], c.want[i]) << "set " << c.enabled << " dim " << dim << " component " << i;
            // Switching the set off again keeps the maps of this dimension out of the pass over
            // the other one.
            glDisable(base), glDisable(base + 1), glDisable(base + 2), glDisable(base + 3);
        }
    }
}

TEST(EvalCoord, CurrentValuesStayWhileTheVertexCarriesTheEvaluatedOnes)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    // All the maps here are constant, so the four ways of evaluating must give the same vertex
    // although they use different parameters and grid positions.
    const GLfloat col[] = {0.2f, 0.4f, 0.6f, 0.8f}, nrm[] = {1, 0, 0}, tex[] = {0.5f, 0.25f};
    const GLfloat v3[] = {0.5f, 0.5f, 0.0f};
    glMap1f(GL_MAP1_COLOR_4, 0, 1, 4, 1, col);
    glMap1f(GL_MAP1_NORMAL, 0, 1, 3, 1, nrm);
    glMap1f(GL_MAP1_TEXTURE_COORD_2, 0, 1, 2, 1, tex);
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 1, v3);
    glMap2f(GL_MAP2_COLOR_4, 0, 1, 4, 1, 0, 1, 4, 1, col);
    glMap2f(GL_MAP2_NORMAL, 0, 1, 3, 1, 0, 1, 3, 1, nrm);
    glMap2f(GL_MAP2_TEXTURE_COORD_2, 0, 1, 2, 1, 0, 1, 2, 1, tex);
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, 1, 0, 1, 3, 1, v3);
    for (GLenum cap : {GL_MAP1_COLOR_4, GL_MAP1_NORMAL, GL_MAP1_TEXTURE_COORD_2, GL_MAP1_VERTEX_3, GL_MAP2_COLOR_4,
                       GL_MAP2_NORMAL, GL_MAP2_TEXTURE_COORD_2, GL_MAP2_VERTEX_3})
        glEnable(cap);

    const std::function<void()> evals[] = {
        [] { glEvalCoord1f(0.5f); }, [] { glEvalCoord2f(0.5f, 0.5f); }, [] { glEvalPoint1(0); },
        [] { glEvalPoint2(1, 0); },
    };
    for (int lit = 0; lit < 2; lit++) {
        // In the lit pass the feedback colour comes from lighting, so the colour checks below are
        // skipped, while the texture and current-value checks still apply.
        if (lit)
            glEnable(GL_LIGHTING);
        for (const auto &ev : evals) {
            // The current values are set again for each evaluator and differ from what the maps
            // yield, so a value left behind by evaluation cannot pass for the application's own.
            glColor4f(1, 0, 0, 1);
            glNormal3f(0, 1, 0);
            glTexCoord4f(0, 0, 1, 1);
            // The plain vertex follows in the same Begin/End pair, so it shows the current values
            // as they are directly after the evaluation, before glEnd could restore anything.
            const auto r = feedback([&] {
                glBegin(GL_POINTS);
                ev();
                glVertex3f(-0.5f, 0, 0);
                glEnd();
            });
            ASSERT_EQ(r.size(), 2u);
            const FbVertex &e = r[0].v[0], &after = r[1].v[0];
            EXPECT_EQ(e.x, win(0.5f));
            EXPECT_EQ(e.tex[0], 0.5f);
            EXPECT_EQ(e.tex[1], 0.25f);
            EXPECT_EQ(e.tex[3], 1.0f);
            if (!lit) {
                // The tolerance leaves room for a colour rounded to 8 bits, which is off by up to
                // half of 1/255, about 0.002.
                EXPECT_NEAR(e.c[0], 0.2f, 0.003f);
                EXPECT_NEAR(e.c[3], 0.8f, 0.003f);
                // The next plain vertex has the application's colour again.
                EXPECT_EQ(after.c[0], 1.0f);
                EXPECT_EQ(after.c[1], 0.0f);
            }
            // The third coordinate tells the two sources apart: the application set 1, while a
            // 2-component map yields 0.
            EXPECT_EQ(after.tex[2], 1.0f);
            EXPECT_EQ(getf(GL_CURRENT_COLOR, 4), (std::vector<float>{1, 0, 0, 1}));
            EXPECT_EQ(getf(GL_CURRENT_NORMAL, 3), (std::vector<float>{0, 1, 0}));
            EXPECT_EQ(getf(GL_CURRENT_TEXTURE_COORDS, 4), (std::vector<float>{0, 0, 1, 1}));
        }
    }
}

TEST(EvalCoord, WithoutAVertexMapNothingIsDrawnAndNothingChanges)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    // An enabled map still has its default point, which is white for the colour and (0, 0, 0, 1)
    // for the texture. Had evaluation stored those, they would replace the current values set
    // below.
    glEnable(GL_MAP1_COLOR_4);
    glEnable(GL_MAP2_TEXTURE_COORD_4);
    glColor4f(0.5f, 0, 0, 1);
    glTexCoord2f(3, 4);
    const auto r = feedback([] {
        glBegin(GL_POINTS);
        glEvalCoord1f(0.5f);
        glEvalCoord2f(0.5f, 0.5f);
        glEvalPoint1(1);
        glEnd();
    });
    EXPECT_TRUE(r.empty());
    EXPECT_EQ(getf(GL_CURRENT_COLOR, 4), (std::vector<float>{0.5f, 0, 0, 1}));
    EXPECT_EQ(getf(GL_CURRENT_TEXTURE_COORDS, 4), (std::vector<float>{3, 4, 0, 1}));
}

// Outside Begin/End an evaluated vertex goes nowhere, not even into the
// primitive still buffered.
TEST(EvalCoord, OutsideBeginEndAddsNoVertex)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    const GLfloat v4[] = {0.1f, 0.1f, 0.0f, 1.0f};
    glMap1f(GL_MAP1_VERTEX_4, 0, 1, 4, 1, v4);
    glEnable(GL_MAP1_VERTEX_4);
    // The two evaluations fall between a complete triangle and one that is a vertex short. A
    // vertex that slipped into the second would complete it and raise the count to 2; the first
    // alone gives the one record expected.
    const auto r = feedback([] {
        glBegin(GL_TRIANGLES);
        glVertex2f(0, 0), glVertex2f(0.5f, 0), glVertex2f(0, 0.5f);
        glEnd();
        glEvalCoord1f(0.5f);
        glEvalPoint1(0);
        glBegin(GL_TRIANGLES);
        glVertex2f(0, 0), glVertex2f(-0.5f, 0);
        glEnd();
    });
    EXPECT_EQ(r.size(), 1u);
}

// Three directional lights along x, y and z in red, green and blue, with
// no ambient light: a vertex's colour shows the positive part of its
// normal. Ambient `a` is added to every channel.
void normalProbe(float a)
{
    // With white diffuse material and no specular part, each channel is the normal's component
    // along one axis, cut off at 0, plus a. A normal of (0.6, 0.8, 0) with a = 0 gives red 0.6,
    // green 0.8 and blue 0.
    glEnable(GL_LIGHTING);
    const GLfloat zero[] = {0, 0, 0, 1}, white[] = {1, 1, 1, 1}, amb[] = {a, a, a, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, amb);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, zero);
    const GLfloat dirs[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    const GLfloat cols[3][4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
    for (int i = 0; i < 3; i++) {
        glEnable(GL_LIGHT0 + i);
        // A w of 0 makes the light directional. GL transforms the position by the modelview matrix
        // in force at this call, so the axes match the object's only while that matrix is the
        // identity.
        glLightfv(GL_LIGHT0 + i, GL_POSITION, dirs[i]);
        // The diffuse colour has to be set for all three lights because the defaults differ: light
        // 0 starts white, the others black.
        glLightfv(GL_LIGHT0 + i, GL_DIFFUSE, cols[i]);
        glLightfv(GL_LIGHT0 + i, GL_SPECULAR, zero);
        glLightfv(GL_LIGHT0 + i, GL_AMBIENT, zero);
    }
}

TEST(EvalCoord, AutomaticNormals)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    normalProbe(0.0f);
    // A flat patch in z = 0, x growing along u and y along v.
    const GLfloat flat[] = {0, 0, 0, 0, 1, 0, 1, 0, 0, 1, 1, 0};
    // With a u stride of 6 and a v stride of 3, the second point, (0, 1, 0), is the next one along
    // v and the third, (1, 0, 0), the next along u. The partials are (1, 0, 0) and (0, 1, 0),
    // whose cross product is (0, 0, 1).
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 0, 1, 3, 2, flat);
    const GLfloat side[] = {1, 0, 0};
    glMap2f(GL_MAP2_NORMAL, 0, 1, 3, 1, 0, 1, 3, 1, side);
    glEnable(GL_MAP2_VERTEX_3);
    glEnable(GL_MAP2_NORMAL);

    // Without automatic normals the normal map speaks: +x, red.
    FbVertex v = evalPoint2(0.5f, 0.5f);
    EXPECT_NEAR(v.c[0], 1.0f, 0.01f);
    EXPECT_NEAR(v.c[2], 0.0f, 0.01f);
    // With them the normal map is ignored: du x dv = +z, blue.
    glEnable(GL_AUTO_NORMAL);
    v = evalPoint2(0.5f, 0.5f);
    EXPECT_NEAR(v.c[0], 0.0f, 0.01f);
    EXPECT_NEAR(v.c[1], 0.0f, 0.01f);
    EXPECT_NEAR(v.c[2], 1.0f, 0.01f);

    // The same plane with w = 2 everywhere: the projected partials keep +z.
    const GLfloat flat4[] = {0, 0, 0, 2, 0, 2, 0, 2, 2, 0, 0, 2, 2, 2, 0, 2};
    // Dividing these points by w = 2 gives the same unit square as before. The 3-component map
    // stays enabled, and the 4-component one takes precedence over it.
    glMap2f(GL_MAP2_VERTEX_4, 0, 1, 8, 2, 0, 1, 4, 2, flat4);
    glEnable(GL_MAP2_VERTEX_4);
    v = evalPoint2(0.25f, 0.75f);
    EXPECT_NEAR(v.c[2], 1.0f, 0.01f);
    EXPECT_NEAR(v.c[0], 0.0f, 0.01f);
}

// A patch whose u edge collapses at v = 0 has no normal there: the normal
// is zero, and the lit colour is the ambient part alone, never NaN.
TEST(EvalCoord, DegeneratePatchGetsAZeroNormal)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    // The ambient 0.25 sets a lit vertex with a zero normal apart from one that was not lit or
    // came out black.
    normalProbe(0.25f);
    // At (u, v) the partials are (v, 0, 0) and (u, 1, 0), and their cross product is (0, 0, v). It
    // vanishes at v = 0 and points along +z elsewhere on the patch.
    const GLfloat collapsed[] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0};
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 0, 1, 3, 2, collapsed);
    glEnable(GL_MAP2_VERTEX_3);
    glEnable(GL_AUTO_NORMAL);
    // The second pass has GL normalize the normal as well, where dividing a zero vector by its
    // length would produce NaN.
    for (int normalize = 0; normalize < 2; normalize++) {
        if (normalize)
            glEnable(GL_NORMALIZE);
        const FbVertex v = evalPoint2(0.5f, 0.0f);
        for (int i = 0; i < 3; i++) {
            EXPECT_TRUE(std::isfinite(v.c[i])) << normalize;
            EXPECT_NEAR(v.c[i], 0.25f, 0.01f) << normalize << " " << i;
        }
        // Away from the collapsed edge the patch has its normal again.
        EXPECT_NEAR(evalPoint2(0.5f, 1.0f).c[2], 1.0f, 0.01f);
    }
    // The same with a four-component map.
    const GLfloat collapsed4[] = {0, 0, 0, 1, 0, 1, 0, 1, 0, 0, 0, 1, 1, 1, 0, 1};
    glMap2f(GL_MAP2_VERTEX_4, 0, 1, 8, 2, 0, 1, 4, 2, collapsed4);
    glEnable(GL_MAP2_VERTEX_4);
    // GL_NORMALIZE is still on from the last pass of the loop, so the zero normal of the
    // 4-component map goes through normalization too.
    const FbVertex v = evalPoint2(0.5f, 0.0f);
    for (int i = 0; i < 3; i++)
        EXPECT_NEAR(v.c[i], 0.25f, 0.01f);
}

TEST(EvalCoord, ColourIndex)
{
    Ctx g(OGL_INDEX | OGL_DEPTH);
    ASSERT_NE(g.c, nullptr);
    const GLfloat idx[] = {2.5f}, ramp[] = {0.0f, 8.0f}, v3[] = {0, 0, 0};
    glMap1f(GL_MAP1_INDEX, 0, 1, 1, 1, idx);
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 1, v3);
    // This map has two points along u and one along v, so the index is 8u for any v: at (0.25,
    // 0.5) it is 2.
    glMap2f(GL_MAP2_INDEX, 0, 1, 1, 2, 0, 1, 1, 1, ramp);
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, 1, 0, 1, 3, 1, v3);
    // The colour maps are not for colour-index mode.
    glEnable(GL_MAP1_COLOR_4);
    glEnable(GL_MAP1_VERTEX_3);
    glEnable(GL_MAP2_VERTEX_3);
    // The current index 3 differs from both evaluated values, 2.5 and 2, so each vertex shows
    // where its index came from.
    glIndexi(3);
    auto r = feedback(
        [] {
            glBegin(GL_POINTS);
            glEvalCoord1f(0.5f);
            glEnd();
        },
        true);
    ASSERT_EQ(r.size(), 1u);
    // The index maps are still off at this point, so the evaluated vertex carries the current
    // index, and the enabled colour map has no say.
    EXPECT_EQ(r[0].v[0].c[0], 3.0f);
    glEnable(GL_MAP1_INDEX);
    glEnable(GL_MAP2_INDEX);
    r = feedback(
        [] {
            glBegin(GL_POINTS);
            glEvalCoord1f(0.5f);
            glEvalCoord2f(0.25f, 0.5f);
            glVertex2f(0, 0);
            glEnd();
        },
        true);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].v[0].c[0], 2.5f);  // 40 in 12.4
    EXPECT_EQ(r[1].v[0].c[0], 2.0f);
    // The plain vertex after the two evaluated ones has the application's index again, which the
    // query below confirms for the current state.
    EXPECT_EQ(r[2].v[0].c[0], 3.0f);
    GLfloat cur = 0;
    glGetFloatv(GL_CURRENT_INDEX, &cur);
    EXPECT_EQ(cur, 3.0f);
}

TEST(EvalPoint, GridEndsAreExact)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    const GLfloat line[] = {0, 0, 0, 1, 0, 0};
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, line);
    glEnable(GL_MAP1_VERTEX_3);
    // The map yields x = u, so the window position shows the grid parameter directly. The step is
    // (0.7 - 0.1) / 3 = 0.2, which puts index -1 at -0.1.
    glMapGrid1f(3, 0.1f, 0.7f);
    const auto r = feedback([] {
        glBegin(GL_POINTS);
        glEvalPoint1(0);
        glEvalPoint1(3);
        glEvalPoint1(-1); // outside the grid: extrapolated
        glEnd();
    });
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].v[0].x, win(0.1f));
    // Computing 3 * step + 0.1 in floats may miss 0.7f by a rounding error. Exact equality
    // therefore needs the last index to take the grid's end value itself.
    EXPECT_EQ(r[1].v[0].x, win(0.7f));
    EXPECT_NEAR(r[2].v[0].x, win(-0.1f), 1e-4f);
}

} // namespace
