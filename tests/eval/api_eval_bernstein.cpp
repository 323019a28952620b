// Evaluated curves and surfaces against Bernstein values computed here:
// over the whole domain, rational maps, strides larger than a point, the
// queried coefficients, and the highest order there is.
#include "eval_fixture.h"
#include "eval_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using evalfix::Ctx;
using evalfix::points;
using evalfix::win;
using evalref::curve;
using evalref::kCubic;
using evalref::surface;

// The polynomial runs in t = (u - 2) / 4, so u = 3 is checked at t = 0.25 and u = 5.25 at 0.8125.
// The last two samples give t = -0.05 and 1.025, where the curve has to continue past its ends
// instead of being clamped to them.
TEST(EvalBernstein, CurveOverItsDomain)
{
    Ctx g;
    glMap1f(GL_MAP1_VERTEX_3, 2.0f, 6.0f, 3, 4, &kCubic[0][0]);
    glEnable(GL_MAP1_VERTEX_3);
    const float us[] = {2.0f, 3.0f, 4.5f, 5.25f, 6.0f, 1.8f, 6.1f};  // the last two extrapolate
    auto v = points([&] {
        glBegin(GL_POINTS);
        for (float u : us)
            glEvalCoord1f(u);
        glEnd();
    });
    // The loop below pairs v[i] with us[i], so a missing or extra vertex has to stop the test
    // here.
    ASSERT_EQ(v.size(), std::size(us));
    for (size_t i = 0; i < v.size(); i++) {
        auto p = curve(&kCubic[0][0], 4, 3, (us[i] - 2.0) / 4.0);
        EXPECT_NEAR(v[i].x, win((float)p[0]), 2e-4) << "u " << us[i];
        EXPECT_NEAR(v[i].y, win((float)p[1]), 2e-4) << "u " << us[i];
        // Depth goes through the default depth range, which turns z into (z + 1) / 2: a z of 0 is
        // expected at 0.5.
        EXPECT_NEAR(v[i].z, (p[2] + 1) / 2, 2e-6) << "u " << us[i];
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// A rational curve: VERTEX_4 divides by w; with both vertex maps enabled the
// four-component one is used.
TEST(EvalBernstein, HomogeneousCurveAndTheLargerMapWins)
{
    Ctx g;
    // The points are stored already multiplied by w, so {0, 1, 0, 2} stands for (0, 0.5, 0). At u
    // = 0.5 the weights are 1/4, 1/2 and 1/4, giving x = 0.125, y = 0.5 and w = 1.5, which divides
    // to about (0.083, 0.333).
    const float p4[3][4] = {{-0.5f, 0, 0, 1}, {0, 1, 0, 2}, {1, 0, 0, 1}};
    glMap1f(GL_MAP1_VERTEX_4, 0, 1, 4, 3, &p4[0][0]);
    // The smaller map is defined and enabled last, so an evaluator that followed the most recent
    // call instead of the component count would evaluate kCubic here.
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 4, &kCubic[0][0]);
    glEnable(GL_MAP1_VERTEX_4);
    glEnable(GL_MAP1_VERTEX_3);
    auto v = points([] {
        glBegin(GL_POINTS);
        glEvalCoord1f(0.5f);
        glEnd();
    });
    ASSERT_EQ(v.size(), 1u);
    auto h = curve(&p4[0][0], 3, 4, 0.5);
    EXPECT_NEAR(v[0].x, win((float)(h[0] / h[3])), 1e-4);
    EXPECT_NEAR(v[0].y, win((float)(h[1] / h[3])), 1e-4);
    EXPECT_NEAR(v[0].w, h[3], 1e-6);
}

// Control points read with strides larger than the point; the queried
// coefficients come back packed.
TEST(EvalBernstein, SurfaceWithStrides)
{
    Ctx g;
    // 3 (u) x 2 (v) points of 3 components; a point every 4 floats along v, rows of 10 floats along u.
    float raw[3 * 10] = {};
    float packed[3 * 2 * 3];
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 2; j++)
            for (int c = 0; c < 3; c++) {
                // The same rounded float goes into both arrays, which is what lets the queried
                // coefficients be compared exactly. Point (1, 1), for example, gets y = 0.3 - 0.3
                // + 0.4 + 0.1 - 0.2 = 0.3.
                float val = (float)(0.3 * i - 0.3 + 0.4 * j * (c == 1) + 0.1 * c * (i == 1) - 0.2 * (c == 1));
                if (c == 2)
                    val = 0.2f * (float)(i - j);
                // Point (2, 1) lies at raw[24..26] and at packed[15..17]. The floats between
                // points stay zero, so reading with a wrong stride brings zeros or shifted values
                // into the coefficients.
                raw[i * 10 + j * 4 + c] = val;
                packed[(i * 2 + j) * 3 + c] = val;
            }
    glMap2f(GL_MAP2_VERTEX_3, -1, 1, 10, 3, 0, 2, 4, 2, raw);
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    float back[18];
    glGetMapfv(GL_MAP2_VERTEX_3, GL_COEFF, back);
    for (int i = 0; i < 18; i++)
        EXPECT_EQ(back[i], packed[i]) << i;
    GLint order[2];
    glGetMapiv(GL_MAP2_VERTEX_3, GL_ORDER, order);
    EXPECT_EQ(order[0], 3);
    EXPECT_EQ(order[1], 2);
    GLdouble dom[4];
    glGetMapdv(GL_MAP2_VERTEX_3, GL_DOMAIN, dom);
    EXPECT_EQ(dom[0], -1);
    EXPECT_EQ(dom[1], 1);
    EXPECT_EQ(dom[2], 0);
    EXPECT_EQ(dom[3], 2);
    glEnable(GL_MAP2_VERTEX_3);
    const float uv[][2] = {{-1, 0}, {0, 1}, {0.5f, 0.5f}, {1, 2}, {-0.25f, 1.5f}};
    auto v = points([&] {
        glBegin(GL_POINTS);
        for (auto &p : uv)
            glEvalCoord2fv(p);
        glEnd();
    });
    ASSERT_EQ(v.size(), std::size(uv));
    for (size_t i = 0; i < v.size(); i++) {
        // The reference takes parameters from 0 to 1 and gets no strides, hence the packed copy
        // and the two different scalings: (-0.25, 1.5) becomes (0.375, 0.75).
        auto p = surface(packed, 3, 2, 3, (uv[i][0] + 1) / 2, uv[i][1] / 2);
        EXPECT_NEAR(v[i].x, win((float)p[0]), 2e-4) << i;
        EXPECT_NEAR(v[i].y, win((float)p[1]), 2e-4) << i;
    }
}

// The largest order there is, in both map dimensions.
TEST(EvalBernstein, HighestOrder)
{
    Ctx g;
    GLint maxOrder = 0;
    glGetIntegerv(GL_MAX_EVAL_ORDER, &maxOrder);
    // This also keeps maxOrder - 1, a divisor below, away from zero.
    ASSERT_GE(maxOrder, 8);
    std::vector<float> pts((size_t)maxOrder * 3);
    for (int i = 0; i < maxOrder; i++) {
        // Evenly spaced control values make x linear in u: whatever the order, x is -0.9 + 1.8u,
        // so u = 0.5 gives 0. The y and z values are the ones that bend.
        pts[(size_t)i * 3] = -0.9f + 1.8f * (float)i / (float)(maxOrder - 1);
        pts[(size_t)i * 3 + 1] = 0.8f * std::sin(1.3f * (float)i);
        pts[(size_t)i * 3 + 2] = 0.5f * std::cos(0.7f * (float)i);
    }
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, maxOrder, pts.data());
    glEnable(GL_MAP1_VERTEX_3);
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    for (float u : {0.0f, 0.1f, 0.5f, 0.77f, 1.0f}) {
        auto v = points([&] {
            glBegin(GL_POINTS);
            glEvalCoord1f(u);
            glEnd();
        });
        ASSERT_EQ(v.size(), 1u);
        auto p = curve(pts.data(), maxOrder, 3, u);
        EXPECT_NEAR(v[0].x, win((float)p[0]), 1e-3) << u;
        EXPECT_NEAR(v[0].y, win((float)p[1]), 1e-3) << u;
    }
    std::vector<float> grid((size_t)maxOrder * maxOrder * 3);
    for (int i = 0; i < maxOrder; i++)
        for (int j = 0; j < maxOrder; j++) {
            float *q = &grid[((size_t)i * maxOrder + j) * 3];
            q[0] = -0.9f + 1.8f * (float)i / (float)(maxOrder - 1);
            q[1] = -0.9f + 1.8f * (float)j / (float)(maxOrder - 1) + 0.05f * std::sin((float)(i + j));
            q[2] = 0.3f * std::cos((float)(i * j));
        }
    // The u stride is one whole row of maxOrder points, matching the index (i * maxOrder + j) * 3
    // used to fill the grid. The 1D map is still enabled, but glEvalCoord2f uses the 2D maps
    // alone.
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3 * maxOrder, maxOrder, 0, 1, 3, maxOrder, grid.data());
    glEnable(GL_MAP2_VERTEX_3);
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    for (auto uv : {std::pair{0.3f, 0.6f}, std::pair{1.0f, 0.0f}, std::pair{0.55f, 0.45f}}) {
        auto v = points([&] {
            glBegin(GL_POINTS);
            glEvalCoord2f(uv.first, uv.second);
            glEnd();
        });
        ASSERT_EQ(v.size(), 1u);
        auto p = surface(grid.data(), maxOrder, maxOrder, 3, uv.first, uv.second);
        EXPECT_NEAR(v[0].x, win((float)p[0]), 1e-3) << uv.first << "," << uv.second;
        EXPECT_NEAR(v[0].y, win((float)p[1]), 1e-3) << uv.first << "," << uv.second;
    }
}

} // namespace
