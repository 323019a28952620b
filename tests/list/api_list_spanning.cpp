// Begin and End that do not pair up inside one list, drawn with the
// optimiser's boxes (the default) and without (_OGL_DL_OPT_LVL=0): a list
// that leaves a primitive open for the caller or for the next list, one
// that ends a primitive it did not begin, and mismatched pairs that must
// keep their errors. The lists are large enough to be boxed, and their
// groups lie outside the view, so that a group stepped over would show.
#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using Drawn = std::vector<std::vector<float>>;

// 600 separate triangles and a few strips around (cx, cy), with attribute
// records between them.
void mesh(float cx, float cy)
{
    for (int i = 0; i < 600; i++) {
        const float x = cx + 0.5f * ((i % 30) / 15.0f - 1.0f), y = cy + 0.5f * ((i / 30) / 10.0f - 1.0f);
        glColor3ub((GLubyte)i, (GLubyte)(i * 7), 200);
        glBegin(GL_TRIANGLES);
        glVertex3f(x, y, 0);
        glVertex3f(x + 0.05f, y, 0.2f);
        glVertex3f(x, y + 0.05f, -0.2f);
        glEnd();
        if (i % 50 == 0) {
            glNormal3f(0.1f * (float)(i % 5), 0.5f, 0.7f);
            glBegin(GL_TRIANGLE_STRIP);
            for (int k = 0; k < 8; k++)
                glVertex2f(x + 0.02f * k, y + 0.03f * (k & 1));
            glEnd();
        }
    }
}

// n strip vertices along a line from (x, y): a strip handed from the list
// to the caller crosses into the view from outside.
void stripRun(float x, float y, int n)
{
    for (int k = 0; k < n; k++) {
        glColor3ub((GLubyte)(3 * k), 90, (GLubyte)(255 - k));
        glVertex2f(x - 0.03f * (float)k, y + 0.04f * (float)(k & 1));
    }
}

// Client arrays of 600 triangles around (cx, cy), and the draw records of
// them: draw-arrays records form their own groups.
struct Arrays {
    std::vector<GLfloat> pos;
    std::vector<GLubyte> col;
    explicit Arrays(float cx, float cy) : pos(3 * 1800), col(4 * 1800)
    {
        for (int k = 0; k < 1800; k++) {
            const int t = k / 3;
            pos[3 * k] = cx + 0.5f * ((t % 30) / 15.0f - 1.0f) + (k % 3 == 1 ? 0.05f : 0.0f);
            pos[3 * k + 1] = cy + 0.5f * ((t / 30) / 10.0f - 1.0f) + (k % 3 == 2 ? 0.05f : 0.0f);
            pos[3 * k + 2] = 0.1f;
            col[4 * k] = (GLubyte)k;
            col[4 * k + 1] = (GLubyte)(k >> 3);
            col[4 * k + 2] = 17;
            col[4 * k + 3] = 255;
        }
    }
    void draw(GLint first, GLsizei count) const
    {
        glVertexPointer(3, GL_FLOAT, 0, pos.data());
        glColorPointer(4, GL_UNSIGNED_BYTE, 0, col.data());
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glDrawArrays(GL_TRIANGLES, first, count);
        glDisableClientState(GL_COLOR_ARRAY);
        glDisableClientState(GL_VERTEX_ARRAY);
    }
};

const Arrays &inside()
{
    static const Arrays a(0, 0);
    return a;
}
const Arrays &outside()
{
    static const Arrays a(5, 5);
    return a;
}

struct Case {
    const char *what;
    std::function<void()> list1, list2;  // list 2 may be null
    std::function<void()> call;          // what the caller does
};

void callBoth()
{
    glCallList(1);
    glCallList(2);
}

// Everything that reached the rasterizer, the errors after the call, and
// the current values left.
Drawn draw(const Case &c, const char *level)
{
    if (level)
        setenv("_OGL_DL_OPT_LVL", level, 1);
    else
        unsetenv("_OGL_DL_OPT_LVL");
    glfix::GLContext g(OGL_RGBA | OGL_DEPTH, 32, 32);
    unsetenv("_OGL_DL_OPT_LVL");
    glNewList(1, GL_COMPILE);
    c.list1();
    glEndList();
    if (c.list2) {
        glNewList(2, GL_COMPILE);
        c.list2();
        glEndList();
    }
    Drawn out;
    // Compiling records no error of a list's contents.
    out.push_back({(float)glGetError()});
    glfix::startRecording();
    // Twice: the second call meets the state the first left.
    for (int pass = 0; pass < 2; pass++) {
        c.call();
        glFlush();
        for (GLenum e; (e = glGetError()) != GL_NO_ERROR;)
            out.push_back({(float)e});
        out.push_back({-1.0f});
    }
    for (auto &v : glfix::drawnVertices())
        out.push_back(v);
    for (GLenum p : {GL_CURRENT_COLOR, GL_CURRENT_NORMAL, GL_CURRENT_TEXTURE_COORDS}) {
        GLfloat v[4] = {};
        glGetFloatv(p, v);
        out.push_back({v[0], v[1], v[2], v[3]});
    }
    return out;
}

// The whole list outside: the whole-list test steps over its groups. Part
// of it inside: each group is tested by its own box.
const Case kCases[] = {
    {"list leaves a strip open, whole list outside",
     [] { mesh(5, 5); glBegin(GL_TRIANGLE_STRIP); stripRun(5, 5, 70); }, nullptr,
     [] { glCallList(1); glVertex2f(0, 0); glVertex2f(0.2f, 0.1f); glEnd(); }},
    {"list leaves a strip open, its group outside",
     [] { mesh(0, 0); mesh(5, 5); glBegin(GL_TRIANGLE_STRIP); stripRun(5, 5, 70); }, nullptr,
     [] { glCallList(1); glVertex2f(0, 0); glVertex2f(0.2f, 0.1f); glEnd(); }},
    {"list leaves a short primitive open after its groups",
     [] { mesh(5, 5); glBegin(GL_TRIANGLES); glVertex2f(5, 5); glVertex2f(5.1f, 5); }, nullptr,
     [] { glCallList(1); glVertex2f(0, 0); glEnd(); }},
    {"draw records, then a primitive left open, whole list outside",
     [] { outside().draw(0, 600); outside().draw(600, 600); outside().draw(1200, 90);
          glBegin(GL_TRIANGLE_FAN); stripRun(5, 5, 3); }, nullptr,
     [] { glCallList(1); glVertex2f(0, 0); glVertex2f(0.3f, 0.3f); glEnd(); }},
    {"draw records, then a primitive left open, its group outside",
     [] { inside().draw(0, 600); outside().draw(600, 600); outside().draw(1200, 90);
          glBegin(GL_TRIANGLE_FAN); stripRun(5, 5, 3); }, nullptr,
     [] { glCallList(1); glVertex2f(0, 0); glVertex2f(0.3f, 0.3f); glEnd(); }},
    {"a matrix in the list, then a primitive left open",
     [] { mesh(5, 5); glTranslatef(0, 0, 0.5f); mesh(5, 5); glBegin(GL_LINE_STRIP); stripRun(5, 5, 65); },
     nullptr, [] { glCallList(1); glVertex2f(0, 0); glEnd(); }},
    {"a primitive begun by one list and ended by the next",
     [] { mesh(5, 5); glBegin(GL_TRIANGLE_STRIP); stripRun(5, 5, 70); },
     [] { stripRun(0.2f, 0, 4); stripRun(5, 5, 64); glEnd(); mesh(5, 5); }, callBoth},
    {"the next list goes on with it, then leaves another open",
     [] { mesh(5, 5); glBegin(GL_LINE_LOOP); stripRun(5, 5, 70); },
     [] { stripRun(5, 5, 64); glEnd(); mesh(5, 5); glBegin(GL_POLYGON); stripRun(5, 5, 80); },
     [] { callBoth(); glVertex2f(0, 0); glEnd(); }},
    {"the caller's Begin, ended in the list",
     [] { stripRun(5, 5, 64); glEnd(); mesh(5, 5); }, nullptr,
     [] { glBegin(GL_TRIANGLE_STRIP); glVertex2f(0, 0); glVertex2f(0.1f, 0.2f); glCallList(1); }},
    {"a glEnd without its Begin in a group",
     [] { mesh(5, 5); glEnd(); mesh(5, 5); }, nullptr, [] { glCallList(1); }},
    {"a glEnd without its Begin after a pair, in one group",
     [] { glBegin(GL_TRIANGLES); stripRun(5, 5, 63); glEnd(); stripRun(5, 5, 3); glEnd(); mesh(5, 5); },
     nullptr, [] { glCallList(1); }},
    {"a glBegin inside a primitive",
     [] { mesh(5, 5); glBegin(GL_TRIANGLES); stripRun(5, 5, 30); glBegin(GL_LINES); stripRun(5, 5, 34); glEnd();
          mesh(5, 5); }, nullptr, [] { glCallList(1); }},
    {"a rectangle inside a primitive",
     [] { mesh(5, 5); glBegin(GL_POINTS); stripRun(5, 5, 70); glRectf(5, 5, 6, 6); glEnd(); mesh(5, 5); },
     nullptr, [] { glCallList(1); }},
    {"a draw record inside a primitive",
     [] { outside().draw(0, 600); glBegin(GL_POINTS); stripRun(5, 5, 10); outside().draw(600, 90); glEnd();
          // (A draw record under a box outside leaves the current colour
          // as it found it: what glDrawArrays leaves is not defined.)
          outside().draw(0, 600); glColor3ub(1, 2, 3); }, nullptr, [] { glCallList(1); }},
    {"the whole list called inside the caller's primitive",
     [] { mesh(5, 5); }, nullptr,
     [] { glBegin(GL_POINTS); glVertex2f(0, 0); glCallList(1); glVertex2f(0.5f, 0); glEnd(); }},
};

TEST(ListSpanning, BoxedListsKeepPrimitivesThatSpanThem)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        const Drawn plain = draw(c, "0");
        EXPECT_EQ(draw(c, nullptr), plain);
        ASSERT_GT(plain.size(), 6u);
    }
}

// The caller's vertices reach the rasterizer and its glEnd is no error.
TEST(ListSpanning, CallerFinishesTheListsPrimitive)
{
    glfix::GLContext g(OGL_RGBA | OGL_DEPTH, 32, 32);
    glNewList(1, GL_COMPILE);
    mesh(5, 5);
    glBegin(GL_TRIANGLES);
    glVertex2f(5, 5);
    glVertex2f(5.5f, 5);
    glEndList();
    glfix::startRecording();
    glCallList(1);
    glVertex2f(0, 0);
    glEnd();
    glFlush();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    // The triangle reaches into the view: clipped, it is drawn.
    EXPECT_EQ(glfix::countOps("Polygons"), 1);
}

} // namespace
