// Display lists under the optimiser's bounding boxes: what the commands
// between boxed primitives leave behind.
#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using glfix::GLContext;

// Large lists whose geometry lies outside the view, with commands between
// the primitives that draw nothing but change state or report something:
// with the optimiser's boxes (the default) and without, the same comes out.
TEST(ListBoxes, KeepWhatLiesBetweenTheirPrimitives)
{
    // The index i runs from 0 to 7, so the PushAttrib probe pushes on the even groups and pops on
    // the odd ones. Its four pairs balance, and the attribute stack is back at its old depth after
    // each run of the list.
    struct Probe {
        const char *what;
        std::function<void(int)> cmd;  // placed after primitive group i
    } probes[] = {
        {"PassThrough", [](int i) { glPassThrough((GLfloat)i); }},
        {"LoadName", [](int i) { glLoadName((GLuint)i); }},
        {"RasterPos and Bitmap", [](int i) { glRasterPos2f(0.1f * (float)(i % 5), 0); glBitmap(0, 0, 0, 0, 1, (GLfloat)i, nullptr); }},
        {"Enable", [](int i) { if (i & 1) glEnable(GL_CULL_FACE); else glDisable(GL_CULL_FACE); }},
        {"LineWidth", [](int i) { glLineWidth((GLfloat)(i % 4 + 1)); }},
        {"Light", [](int i) { GLfloat d[4] = {(float)i / 10, 0, 0, 1}; glLightfv(GL_LIGHT0, GL_DIFFUSE, d); }},
        {"PushAttrib", [](int i) { if (i % 2 == 0) glPushAttrib(GL_CURRENT_BIT); else glPopAttrib(); glColor3f(0, (float)i / 10, 0); }},
        {"Rect", [](int i) { glRectf(4, 4, 5 + (float)i, 5); glColor3f((float)i / 10, 0, 1); }},
        {"Texture", [](int i) { glBindTexture(GL_TEXTURE_2D, (GLuint)(i + 1)); }},
        {"Error", [](int i) { if (i == 3) glEnable(0x1234); }},
    };
    // Each of the 100 triangles has its own Begin/End pair. With x from 3 to 4.04 and y from 3
    // upwards they miss the -1 to 1 clip volume of the default matrices, so whatever reaches the
    // results comes from the probe's commands.
    auto outside = [](int g) {
        for (int t = 0; t < 100; t++) {
            const float x = 3 + 0.01f * (float)t, y = 3 + 0.1f * (float)g;
            glBegin(GL_TRIANGLES);
            glVertex3f(x, y, 0);
            glVertex3f(x + 0.05f, y, 0);
            glVertex3f(x, y + 0.05f, 0);
            glEnd();
        }
    };
    auto run = [&](const Probe &p, const char *level) {
        // The variable is set only while the context is created. A null level leaves it alone,
        // which gives the default.
        if (level)
            setenv("_OGL_DL_OPT_LVL", level, 1);
        GLContext g(OGL_RGBA | OGL_DEPTH, 16, 16);
        unsetenv("_OGL_DL_OPT_LVL");
        glNewList(1, GL_COMPILE);
        for (int i = 0; i < 8; i++) {
            outside(i);
            p.cmd(i);
        }
        glEndList();
        std::vector<float> out;
        static GLfloat fb[4096];
        glFeedbackBuffer(4096, GL_3D, fb);
        glRenderMode(GL_FEEDBACK);
        glCallList(1);
        GLint n = glRenderMode(GL_RENDER);
        // glRenderMode returns a negative count when the buffer overflowed; the clamp then adds no
        // values. The -1 and -2 pushed later keep the feedback and selection parts apart.
        out.insert(out.end(), fb, fb + std::max(n, 0));
        out.push_back(-1);
        static GLuint sel[256];
        glSelectBuffer(256, sel);
        glRenderMode(GL_SELECT);
        glInitNames();
        // glLoadName is an error on an empty name stack, so one name has to be pushed first.
        glPushName(99);
        glCallList(1);
        // A point inside the view forces a hit record carrying the name the list left on top: 7
        // for the LoadName probe, 99 if no name was loaded.
        glBegin(GL_POINTS);
        glVertex2f(0, 0);
        glEnd();
        GLint hits = glRenderMode(GL_RENDER);
        out.push_back((float)hits);
        // One name on the stack makes a record of four words: name count, minimum depth, maximum
        // depth and the name.
        for (GLint i = 0; i < 4 * hits && i < 256; i++)
            out.push_back((float)sel[i]);
        out.push_back(-2);
        glCallList(1);
        // This single read covers all three runs of the list.
        out.push_back((float)glGetError());
        GLfloat v[4];
        for (GLenum q : {GL_CURRENT_RASTER_POSITION, GL_CURRENT_COLOR, GL_LINE_WIDTH, GL_TEXTURE_BINDING_2D,
                         GL_ATTRIB_STACK_DEPTH}) {
            glGetFloatv(q, v);
            out.insert(out.end(), v, v + (q == GL_CURRENT_RASTER_POSITION || q == GL_CURRENT_COLOR ? 4 : 1));
        }
        glGetLightfv(GL_LIGHT0, GL_DIFFUSE, v);
        out.insert(out.end(), v, v + 4);
        out.push_back(glIsEnabled(GL_CULL_FACE));
        return out;
    };
    for (const Probe &p : probes) {
        // The plain run comes first because it ends by unsetting the variable, so the boxed run
        // cannot inherit a level from the environment.
        const auto plain = run(p, "0");
        const auto boxed = run(p, nullptr);
        EXPECT_EQ(boxed, plain) << p.what;
    }
}

} // namespace
