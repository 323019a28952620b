// The fixed-point values the fragment operations work on, read back with
// glReadPixels: the alpha test compares in the alpha's own fixed point, a
// colour index is rounded to the nearest integer without dithering, and a
// clear index is masked, not clamped.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"

#include <functional>
#include <vector>

namespace {

constexpr int W = 8, H = 8;

struct Ctx : glfix::GLContext {
    explicit Ctx(unsigned mode) : GLContext(mode, W, H)
    {
        glViewport(0, 0, W, H);
        glfix::pixelSpace(W, H);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
    }
};

// The fragments of each primitive kind at pixel (2, 2).
void point()
{
    glBegin(GL_POINTS);
    glVertex2f(2.5f, 2.5f);
    glEnd();
}
void line()
{
    glBegin(GL_LINES);
    glVertex2f(2.0f, 2.5f);
    glVertex2f(3.0f, 2.5f);
    glEnd();
}
void polygon()
{
    glRectf(2.0f, 2.0f, 3.0f, 3.0f);
}

// Alpha 128/255 against the reference that stands for the same value,
// given as bytes, as 0.5 (which is 128 once converted), and from a pixel
// rectangle: equal, so GL_EQUAL, GL_LEQUAL and GL_GEQUAL pass.
TEST(FragmentRounding, AlphaTestComparesInTheAlphasFixedPoint)
{
    Ctx g(OGL_RGBA | OGL_ALPHA);
    ASSERT_NE(g.c, nullptr);
    const GLubyte px[4] = {255, 255, 255, 128};
    struct Source {
        const char *name;
        GLfloat ref;
        std::function<void()> draw;
    } const sources[] = {
        {"bytes, point", 128 / 255.0f, [] { glColor4ub(255, 255, 255, 128); point(); }},
        {"bytes, polygon", 128 / 255.0f, [] { glColor4ub(255, 255, 255, 128); polygon(); }},
        {"0.5, point", 0.5f, [] { glColor4f(1, 1, 1, 0.5f); point(); }},
        {"0.5, line", 0.5f, [] { glColor4f(1, 1, 1, 0.5f); line(); }},
        {"0.5, polygon", 0.5f, [] { glColor4f(1, 1, 1, 0.5f); polygon(); }},
        {"pixel rectangle", 128 / 255.0f,
         [&] {
             glRasterPos2f(2.5f, 2.5f);
             glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
         }},
    };
    const struct {
        GLenum func;
        bool passes;
    } funcs[] = {{GL_EQUAL, true},    {GL_LESS, false},    {GL_GEQUAL, true},
                 {GL_LEQUAL, true},   {GL_GREATER, false}, {GL_NOTEQUAL, false}};
    glEnable(GL_ALPHA_TEST);
    for (const Source &s : sources)
        for (const auto &f : funcs) {
            SCOPED_TRACE(::testing::Message() << s.name << ", func 0x" << std::hex << f.func);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            glAlphaFunc(f.func, s.ref);
            s.draw();
            GLubyte got[4] = {};
            glReadPixels(2, 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, got);
            EXPECT_EQ(got[0], f.passes ? 255 : 0);
        }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

GLubyte indexAt(int x, int y)
{
    GLubyte i = 0x77;
    glReadPixels(x, y, 1, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, &i);
    return i;
}

// Without dithering a colour index is rounded to the nearest integer: the
// current index, a lit index, and the index of a raster position or of a
// fogged rectangle.
TEST(FragmentRounding, IndicesRoundWithoutDithering)
{
    Ctx g(OGL_INDEX | OGL_DEPTH);
    ASSERT_NE(g.c, nullptr);
    glDisable(GL_DITHER);
    const GLubyte bit = 0x80;
    const GLfloat depth = 0.5f;
    const GLubyte five = 5;
    const GLfloat litIndexes[3] = {33.6f, 40.0f, 50.0f};
    struct Case {
        const char *name;
        GLubyte want;
        std::function<void()> draw;
    } const cases[] = {
        {"point", 6, [] { glIndexf(5.6f); point(); }},
        {"line", 6, [] { glIndexf(5.6f); line(); }},
        {"polygon", 6, [] { glIndexf(5.6f); polygon(); }},
        {"bitmap",
         6,
         [&] {
             glIndexf(5.6f);
             glRasterPos2f(2.5f, 2.5f);
             glBitmap(1, 1, 0, 0, 0, 0, &bit);
         }},
        {"depth rectangle",
         6,
         [&] {
             glIndexf(5.6f);
             glRasterPos2f(2.5f, 2.5f);
             glDrawPixels(1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
         }},
        {"fogged index rectangle",
         6,
         [&] {
             // Eye distance 0.75 of 1 leaves a quarter: 5 + 0.75 * 0.8.
             glFogi(GL_FOG_MODE, GL_LINEAR);
             glFogf(GL_FOG_START, 0.0f);
             glFogf(GL_FOG_END, 1.0f);
             glFogf(GL_FOG_INDEX, 0.8f);
             glEnable(GL_FOG);
             glRasterPos3f(2.5f, 2.5f, -0.75f);
             glDrawPixels(1, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, &five);
             glDisable(GL_FOG);
         }},
        {"lit point",
         34,
         [&] {
             glMaterialfv(GL_FRONT, GL_COLOR_INDEXES, litIndexes);
             glEnable(GL_LIGHTING);
             point();
             glDisable(GL_LIGHTING);
         }},
        {"lit polygon",
         34,
         [&] {
             glMaterialfv(GL_FRONT, GL_COLOR_INDEXES, litIndexes);
             glEnable(GL_LIGHTING);
             polygon();
             glDisable(GL_LIGHTING);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        glClearIndex(0);
        glClear(GL_COLOR_BUFFER_BIT);
        c.draw();
        EXPECT_EQ(indexAt(2, 2), c.want);
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// The clear index is rounded like a fragment's and then masked to the
// buffer's bits, so a negative one wraps as a drawn one does.
TEST(FragmentRounding, ClearIndexIsMaskedNotClamped)
{
    Ctx g(OGL_INDEX);
    ASSERT_NE(g.c, nullptr);
    glDisable(GL_DITHER);
    const struct {
        GLfloat index;
        GLubyte want;
    } rows[] = {{-1.0f, 255}, {-2.0f, 254}, {5.6f, 6}, {-256.0f, 0}, {257.0f, 1}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.index);
        glClearIndex(r.index);
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_EQ(indexAt(0, 0), r.want);
        glIndexf(r.index);
        point();
        EXPECT_EQ(indexAt(2, 2), r.want) << "drawn";
    }
}

} // namespace
