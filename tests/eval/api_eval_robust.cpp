// The evaluator entries with every map enabled and arguments a careless
// program might send: NaN, infinities and huge values as parameters,
// domains and control points, index ranges at the ends of GLint, in each
// render mode and visual kind, inside and outside Begin/End, directly and
// from display lists. Errors are recorded and the context goes on; under
// the sanitizers any overrun or undefined arithmetic fails the test.
#include "eval_fixture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

struct Storm {
    std::mt19937 rng;
    std::vector<GLfloat> points;
    std::vector<GLdouble> dpoints;
    std::vector<GLfloat> fb;
    std::vector<GLuint> sel;

    explicit Storm(unsigned seed) : rng(seed), points(16 * 16 * 4 * 4), dpoints(points.size()), fb(1 << 16), sel(256)
    {
        const float odd[] = {0, 1, -1, 0.5f, 1e30f, -1e30f, kNaN, kInf, -kInf, 3};
        for (size_t i = 0; i < points.size(); i++) {
            points[i] = (rng() % 4 == 0) ? odd[rng() % 10] : (float)(rng() % 200) / 100.0f - 1.0f;
            dpoints[i] = points[i];
        }
    }
    float value()
    {
        const float v[] = {0, 1, -1, 0.5f, 2, 1e30f, -1e30f, kNaN, kInf, -kInf};
        return v[rng() % 10];
    }
    GLint order() { return (GLint)(rng() % 18); } // 0 and 17 are refused
    GLint index()
    {
        const GLint v[] = {0, 1, 2, -3, INT_MAX, INT_MAX - 2, INT_MIN, INT_MIN + 2};
        return v[rng() % 8];
    }
    // A range of at most a few indices, somewhere in GLint.
    void range(GLint *a, GLint *b)
    {
        *a = index();
        const long long end = (long long)*a + (long long)(rng() % 5) - 1;
        *b = (GLint)std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, end));
    }
    GLenum mode()
    {
        const GLenum m[] = {GL_POINT, GL_LINE, GL_FILL, GL_POINTS, 0};
        return m[rng() % 5];
    }

    void round()
    {
        const GLenum render[] = {GL_RENDER, GL_FEEDBACK, GL_SELECT};
        glFeedbackBuffer((GLsizei)fb.size(), GL_4D_COLOR_TEXTURE, fb.data());
        glSelectBuffer((GLsizei)sel.size(), sel.data());
        glRenderMode(render[rng() % 3]);
        // Now and then the maps come from a display list.
        const bool list = rng() % 3 == 0;
        if (list)
            glNewList(5, rng() % 2 ? GL_COMPILE : GL_COMPILE_AND_EXECUTE);
        for (GLenum t = 0; t < 9; t++) {
            const GLint k = t == 0 || t == 6 || t == 8 ? 4 : t == 1 || t == 3 ? 1 : t == 4 ? 2 : 3;
            const GLint o = order(), o2 = order();
            if (rng() % 2)
                glMap1f(GL_MAP1_COLOR_4 + t, value(), value(), k + (GLint)(rng() % 3), o, points.data());
            else
                glMap1d(GL_MAP1_COLOR_4 + t, value(), value(), k, o, dpoints.data());
            if (rng() % 2)
                glMap2f(GL_MAP2_COLOR_4 + t, value(), value(), k * o2, o, value(), value(), k, o2, points.data());
            else
                glMap2d(GL_MAP2_COLOR_4 + t, 0, 1, k, o, -1, 1, k * o, o2, dpoints.data());
            glEnable(GL_MAP1_COLOR_4 + t);
            glEnable(GL_MAP2_COLOR_4 + t);
        }
        if (list) {
            glEndList();
            glCallList(5);
        }
        if (rng() % 2)
            glEnable(GL_AUTO_NORMAL);
        else
            glDisable(GL_AUTO_NORMAL);
        if (rng() % 2)
            glEnable(GL_LIGHTING);
        else
            glDisable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glMapGrid1f((GLint)(rng() % 3) - 1 + (rng() % 2 ? 0 : INT_MAX / 2), value(), value());
        glMapGrid2d((GLint)(rng() % 4), value(), value(), (GLint)(rng() % 4) - 1, value(), value());
        for (int n = 0; n < 20; n++) {
            const bool inside = rng() % 3 == 0;
            if (inside)
                glBegin(GL_TRIANGLE_STRIP);
            GLint a, b, c, d;
            switch (rng() % 6) {
            case 0: glEvalCoord1f(value()); break;
            case 1: glEvalCoord2f(value(), value()); break;
            case 2: glEvalPoint1(index()); break;
            case 3: glEvalPoint2(index(), index()); break;
            case 4:
                range(&a, &b);
                glEvalMesh1(mode(), a, b);
                break;
            default:
                range(&a, &b);
                range(&c, &d);
                glEvalMesh2(mode(), a, b, c, d);
                break;
            }
            if (inside)
                glEnd();
        }
        glRenderMode(GL_RENDER);
        while (glGetError() != GL_NO_ERROR) {
        }
    }
};

TEST(EvalRobust, OddArgumentsRgba)
{
    evalfix::Ctx g(glfix::kAllBuffers);
    ASSERT_NE(g.c, nullptr);
    Storm s(11);
    for (int r = 0; r < 60; r++)
        s.round();
    EXPECT_STREQ((const char *)glGetString(GL_VENDOR), "ZOR");
}

TEST(EvalRobust, OddArgumentsColourIndex)
{
    evalfix::Ctx g(OGL_INDEX | OGL_DEPTH);
    ASSERT_NE(g.c, nullptr);
    Storm s(12);
    for (int r = 0; r < 60; r++)
        s.round();
    EXPECT_STREQ((const char *)glGetString(GL_VERSION), "1.1.0");
}

} // namespace
