// White-box checks of the evaluators: control-point storage that cannot
// grow, a map left without storage, the basis cache of each context, and
// the row cache in colour-index mode.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/context.h"
#include "eval/eval.h"
#include "eval_fixture.h"

#include <cmath>
#include <vector>

namespace {

using evalfix::Ctx;
using evalfix::feedback;
using evalfix::win;

void *failingRealloc(void *, size_t) { return nullptr; }

struct NoGrowth {
    NoGrowth() { __glSetEvalReallocator(failingRealloc); }
    ~NoGrowth() { __glSetEvalReallocator(nullptr); }
};

std::vector<float> coeff(GLenum target, int n)
{
    std::vector<float> v((size_t)n, -99.0f);
    glGetMapfv(target, GL_COEFF, v.data());
    return v;
}

float evalX1(float u)
{
    const auto r = feedback([&] {
        glBegin(GL_POINTS);
        glEvalCoord1f(u);
        glEnd();
    });
    return r.size() == 1 ? r[0].v[0].x : -1.0f;
}

TEST(EvalStorage, AMapThatCannotGrowKeepsEverything)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    const GLfloat line[] = {0, 0, 0, 0.5f, 0, 0};
    std::vector<GLfloat> other(64 * 16, 0.25f);
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, line);
    glMap2f(GL_MAP2_COLOR_4, 0, 1, 8, 2, 0, 1, 4, 1, other.data());
    glEnable(GL_MAP1_VERTEX_3);
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    {
        NoGrowth ng;
        glMap1f(GL_MAP1_VERTEX_3, 5, 6, 3, 16, other.data());
        EXPECT_EQ(glGetError(), (GLenum)GL_OUT_OF_MEMORY);
        glMap2f(GL_MAP2_COLOR_4, 2, 3, 64, 16, 4, 5, 4, 16, other.data());
        EXPECT_EQ(glGetError(), (GLenum)GL_OUT_OF_MEMORY);
        GLint order[2] = {0, 0};
        GLfloat dom[4] = {0, 0, 0, 0};
        glGetMapiv(GL_MAP1_VERTEX_3, GL_ORDER, order);
        glGetMapfv(GL_MAP1_VERTEX_3, GL_DOMAIN, dom);
        EXPECT_EQ(order[0], 2);
        EXPECT_EQ(dom[0], 0.0f);
        EXPECT_EQ(dom[1], 1.0f);
        EXPECT_EQ(coeff(GL_MAP1_VERTEX_3, 6), std::vector<float>(line, line + 6));
        glGetMapiv(GL_MAP2_COLOR_4, GL_ORDER, order);
        glGetMapfv(GL_MAP2_COLOR_4, GL_DOMAIN, dom);
        EXPECT_EQ(order[0], 2);
        EXPECT_EQ(order[1], 1);
        EXPECT_EQ(dom[2], 0.0f);
        EXPECT_EQ(dom[3], 1.0f);
        // Evaluation still reads the old map, within its storage.
        EXPECT_EQ(evalX1(1.0f), win(0.5f));
        // A map of the same size needs no new storage.
        const GLfloat moved[] = {0, 0, 0, -0.5f, 0, 0};
        glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, moved);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        EXPECT_EQ(evalX1(1.0f), win(-0.5f));
    }
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 16, other.data());
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(evalX1(0.3f), win(0.25f));
}

// A map whose first storage could not be had evaluates as its default
// point until a glMap gives it storage.
TEST(EvalStorage, AMapWithoutStorageIsItsDefault)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    __glEvaluatorMachine *e = &g.gc->eval;
    __glFree(g.gc, e->eval1Data[GL_MAP1_COLOR_4 - GL_MAP1_COLOR_4]);
    e->eval1Data[0] = nullptr;
    const GLfloat v3[] = {0, 0, 0};
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 1, v3);
    glEnable(GL_MAP1_VERTEX_3);
    glEnable(GL_MAP1_COLOR_4);
    glColor3f(0, 0, 0);
    auto colourAt = [](float u) {
        const auto r = feedback([&] {
            glBegin(GL_POINTS);
            glEvalCoord1f(u);
            glEnd();
        });
        return r.size() == 1 ? r[0].v[0].c[1] : -1.0f;
    };
    EXPECT_EQ(colourAt(0.5f), 1.0f);
    const GLfloat grey[] = {0.4f, 0.4f, 0.4f, 1.0f};
    {
        NoGrowth ng;
        glMap1f(GL_MAP1_COLOR_4, 0, 1, 4, 1, grey);
        EXPECT_EQ(glGetError(), (GLenum)GL_OUT_OF_MEMORY);
        EXPECT_EQ(e->eval1Data[0], nullptr);
        EXPECT_EQ(colourAt(0.5f), 1.0f);
    }
    glMap1f(GL_MAP1_COLOR_4, 0, 1, 4, 1, grey);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_NEAR(colourAt(0.5f), 0.4f, 0.003f);
}

// Each context keeps its own basis: evaluating in one leaves the other's
// as it was.
TEST(EvalBasis, EachContextHasItsOwn)
{
    Ctx a;
    Ctx b;
    ASSERT_NE(a.c, nullptr);
    ASSERT_NE(b.c, nullptr);
    const GLfloat cubic[] = {0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0};
    for (Ctx *c : {&a, &b}) {
        ASSERT_TRUE(c->current());
        glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 4, cubic);
        glEnable(GL_MAP1_VERTEX_3);
    }
    ASSERT_TRUE(a.current());
    EXPECT_NEAR(evalX1(0.5f), win(0.75f), 1e-4f);
    ASSERT_TRUE(b.current());
    glBegin(GL_POINTS);
    glEvalCoord1f(0.25f);
    glEnd();
    EXPECT_EQ(a.gc->eval.u.param, 0.5f);
    EXPECT_EQ(a.gc->eval.u.order, 4);
    EXPECT_EQ(b.gc->eval.u.param, 0.25f);
    // Back in the first context its cached basis is still its own.
    ASSERT_TRUE(a.current());
    EXPECT_NEAR(evalX1(0.5f), win(0.75f), 1e-4f);
}

// In colour-index mode a replayed mesh point carries its index alone: no
// RGBA colour is taken from the record into the colour ring.
TEST(EvalRowCache, ColourIndexReplaysTakeNoRgbaColour)
{
    Ctx g(OGL_INDEX | OGL_DEPTH);
    ASSERT_NE(g.c, nullptr);
    const GLfloat p[] = {-0.8f, -0.8f, 0, -0.8f, 0.8f, 0, 0.8f, -0.8f, 0, 0.8f, 0.8f, 0};
    const GLfloat idx[] = {1, 2, 3, 4};
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 0, 1, 3, 2, p);
    glMap2f(GL_MAP2_INDEX, 0, 1, 2, 2, 0, 1, 1, 2, idx);
    glEnable(GL_MAP2_VERTEX_3);
    glEnable(GL_MAP2_INDEX);
    glMapGrid2f(3, 0, 1, 3, 0, 1);
    __glVertexMachineRec *vx = &g.gc->vertex;
    for (__glColor &c : vx->matcolor)
        c = {0.5f, 0.5f, 0.5f, 0.5f};
    for (EvalPointRec &r : g.gc->eval.rowCache)
        for (float &c : r.color)
            c = NAN;
    const auto fb = feedback([] { glEvalMesh2(GL_FILL, 0, 3, 0, 3); }, true);
    EXPECT_EQ(fb.size(), 9u);
    for (const __glColor &c : vx->matcolor)
        EXPECT_EQ(c.r, 0.5f);
    // The replayed points have their indices: the middle rows match the
    // evaluated ones of the row before.
    for (const auto &rec : fb)
        for (const auto &v : rec.v)
            EXPECT_TRUE(v.c[0] >= 1.0f && v.c[0] <= 4.0f) << v.c[0];
}

TEST(EvalServices, ComponentCounts)
{
    EXPECT_EQ(__glEvalComputeK(GL_MAP2_TEXTURE_COORD_2), 2);
    EXPECT_EQ(__glEvalComputeK(GL_MAP1_VERTEX_4), 4);
    EXPECT_EQ(__glEvalComputeK(GL_MAP1_INDEX), 1);
    EXPECT_EQ(__glEvalComputeK(GL_MAP2_NORMAL), 3);
    EXPECT_EQ(__glEvalComputeK(0x0D99), -1);
    EXPECT_EQ(__glEvalComputeK(0x0DAF), -1);
    EXPECT_EQ(__glMap2f_size(4, 2, 3), 24);
}

} // namespace
