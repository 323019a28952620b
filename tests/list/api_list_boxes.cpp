// Large lists drawn with the optimiser's boxes (the default) and without
// (_OGL_DL_OPT_LVL=0) hand the same vertices to the rasterizer: lists
// inside, outside and across the view, with rectangles, with a matrix
// change inside, under a user clip plane.
#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <vector>

namespace {

// 600 triangles and strips around (cx, cy), `spread` wide.
void mesh(float cx, float cy, float spread)
{
    for (int i = 0; i < 600; i++) {
        // Thirty columns by twenty rows: x runs from cx - spread to cx + 0.93 * spread, y from cy
        // - spread to cy + 0.9 * spread. For mesh(0.5f, 0, 1.5f) that is x from -1 to 1.9, so the
        // grid crosses the right edge of the view at 1.
        const float x = cx + spread * ((i % 30) / 15.0f - 1.0f), y = cy + spread * ((i / 30) / 10.0f - 1.0f);
        glColor3ub((GLubyte)i, (GLubyte)(i * 7), 200);
        glBegin(GL_TRIANGLES);
        glVertex3f(x, y, 0);
        glVertex3f(x + 0.05f, y, 0.2f);
        glVertex3f(x, y + 0.05f, -0.2f);
        glEnd();
        // Attributes change between primitives, outside Begin/End. The last change is at i = 595,
        // which leaves texture coordinate 595 and a true edge flag behind for run() to read back.
        if (i % 7 == 0) {
            glNormal3f(0.1f * (float)(i % 5), 0.5f, 0.7f);
            glTexCoord2f((float)i, 1.0f);
            glEdgeFlag((i & 1) != 0);
        }
        if (i % 50 == 0) {
            glBegin(GL_TRIANGLE_STRIP);
            for (int k = 0; k < 8; k++)
                glVertex2f(x + 0.02f * k, y + 0.03f * (k & 1));
            glEnd();
        }
    }
}

// `list` runs between glNewList and glEndList, so its commands are recorded. `before` runs after
// glEndList, so its state belongs to the caller; null means there is nothing to set.
struct Scene {
    const char *what;
    std::function<void()> list;    // compiled
    std::function<void()> before;  // run before the call
};

std::vector<std::vector<float>> drawn()
{
    // The diffuse material goes in as one more row, since under GL_COLOR_MATERIAL the colours in a
    // list change it as well.
    std::vector<std::vector<float>> out = glfix::drawnVertices();
    GLfloat m[4] = {};
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, m);
    out.push_back({m[0], m[1], m[2], m[3]});
    return out;
}

std::vector<std::vector<float>> run(const Scene &s, const char *level)
{
    if (level)
        setenv("_OGL_DL_OPT_LVL", level, 1);
    else
        unsetenv("_OGL_DL_OPT_LVL");
    // The level is in the environment only while the context is constructed; it is unset again
    // before the list is compiled.
    glfix::GLContext g(OGL_RGBA | OGL_DEPTH, 32, 32);
    unsetenv("_OGL_DL_OPT_LVL");
    glNewList(1, GL_COMPILE);
    s.list();
    glEndList();
    if (s.before)
        s.before();
    glfix::startRecording();
    glCallList(1);
    // Drawing after the list must not be tested against its boxes.
    glPushMatrix();
    // With the identity this triangle lies in the view even when the list was moved out of it. The
    // pop brings back the matrix the list left, so in "matrix inside" the second call starts 1.2
    // further right.
    glLoadIdentity();
    glBegin(GL_TRIANGLES);
    glVertex3f(-0.9f, -0.9f, 0);
    glVertex3f(-0.8f, -0.9f, 0);
    glVertex3f(-0.9f, -0.8f, 0);
    glEnd();
    glPopMatrix();
    glCallList(1);
    glFlush();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    auto out = drawn();
    // A group stepped over still leaves the attributes it sets.
    for (GLenum p : {GL_CURRENT_COLOR, GL_CURRENT_NORMAL, GL_CURRENT_TEXTURE_COORDS, GL_EDGE_FLAG}) {
        // Zeroed because some of these queries write fewer than four values: three for the normal,
        // one for the edge flag.
        GLfloat v[4] = {};
        glGetFloatv(p, v);
        out.push_back({v[0], v[1], v[2], v[3]});
    }
    GLfloat m[4] = {};
    glGetMaterialfv(GL_FRONT, GL_DIFFUSE, m);
    out.push_back({m[0], m[1], m[2], m[3]});
    return out;
}

TEST(ListBoxes, OptimisedListsDrawWhatPlainListsDraw)
{
    // Keeps x >= -0.2. Static storage lets the lambdas use it without a capture.
    static const GLdouble plane[4] = {1, 0, 0, 0.2};
    const Scene scenes[] = {
        {"inside", [] { mesh(0, 0, 0.5f); }, nullptr},
        {"outside", [] { mesh(5, 5, 0.5f); }, nullptr},
        {"across", [] { mesh(0.5f, 0, 1.5f); }, nullptr},
        {"lit, colour material, across", [] { mesh(0.5f, 0.5f, 1.5f); },
         [] {
             glEnable(GL_LIGHTING);
             glEnable(GL_LIGHT0);
             glEnable(GL_COLOR_MATERIAL);
         }},
        {"moved outside by the caller", [] { mesh(0, 0, 0.5f); }, [] { glTranslatef(0, 3, 0); }},
        {"with rectangles", [] { mesh(0.3f, 0.3f, 0.4f); glRectf(-2, -0.5f, 0.5f, 2); mesh(0, 0, 0.2f); }, nullptr},
        {"matrix inside", [] { mesh(0, 0, 0.5f); glTranslatef(1.2f, 0, 0); mesh(0, 0, 0.5f); }, nullptr},
        {"clip plane on", [] { mesh(0, 0, 0.8f); },
         [] {
             glClipPlane(GL_CLIP_PLANE0, plane);
             glEnable(GL_CLIP_PLANE0);
         }},
        {"clip plane inside", [] { mesh(0, 0, 0.8f); glClipPlane(GL_CLIP_PLANE0, plane); glEnable(GL_CLIP_PLANE0); mesh(0.1f, 0, 0.8f); },
         nullptr},
    };
    for (const Scene &s : scenes) {
        SCOPED_TRACE(s.what);
        const auto plain = run(s, "0");
        const auto boxed = run(s, nullptr);
        EXPECT_EQ(boxed, plain);
        EXPECT_FALSE(plain.empty());
    }
}

// A list that leaves its last primitive open for the caller to finish.
TEST(ListBoxes, ListEndingInsideAPrimitive)
{
    auto draw = [](const char *level) {
        if (level)
            setenv("_OGL_DL_OPT_LVL", level, 1);
        glfix::GLContext g(OGL_RGBA | OGL_DEPTH, 32, 32);
        unsetenv("_OGL_DL_OPT_LVL");
        glNewList(1, GL_COMPILE);
        mesh(0.5f, 0, 1.5f);
        glBegin(GL_TRIANGLES);
        glVertex2f(-0.5f, -0.5f);
        glVertex2f(3.0f, -0.5f);
        // Allowed here because GL_COMPILE only records the glBegin; no primitive is open in the
        // context yet.
        glEndList();
        glfix::startRecording();
        glCallList(1);
        glVertex2f(-0.5f, 0.5f);
        glEnd();
        glFlush();
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        return drawn();
    };
    const auto plain = draw("0");
    // The run at level 0 comes first and leaves the variable unset, so this one gets the default.
    EXPECT_EQ(draw(nullptr), plain);
    ASSERT_GE(plain.size(), 3u);
}

} // namespace
