// The 142 vertex and attribute commands: what a replayed list leaves (the
// current values, the raster position, the vertices drawn) equals what the
// command called directly leaves; and the same scene drawn immediately,
// from a GL_COMPILE list and from a GL_COMPILE_AND_EXECUTE list.
#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using glfix::GLContext;

// Arguments by type: colour-like values exercise the normalisations,
// coordinate values stay inside the view.
template <class T>
std::array<T, 4> vals();
// The arguments are constants, so the direct call and the replayed one get the same input. Values
// near the ends of each integer range, of both signs where the type has them, show a stored value
// that was cut short.
template <> std::array<GLbyte, 4> vals() { return {100, -50, 7, 127}; }
template <> std::array<GLshort, 4> vals() { return {1000, -2000, 30000, 5}; }
template <> std::array<GLint, 4> vals() { return {100000, -7, 2000000000, 3}; }
template <> std::array<GLfloat, 4> vals() { return {0.25f, -1.5f, 3.0f, 0.75f}; }
// 0.1, 1e-3 and 0.6 have no exact float. The results are compared for equality, so a list must
// narrow a double to the same value as the direct call does.
template <> std::array<GLdouble, 4> vals() { return {0.1, -1.25, 1e-3, 0.6}; }
template <> std::array<GLubyte, 4> vals() { return {200, 7, 128, 255}; }
template <> std::array<GLushort, 4> vals() { return {65535, 0, 32768, 1}; }
template <> std::array<GLuint, 4> vals() { return {4294967295u, 0, 2147483648u, 12345}; }
template <class T>
std::array<T, 4> coords()
{
    // The floating-point values are exact in binary, so the f and d forms of a command name the
    // same point. An integer has only -1, 0 and 1 inside the default view, which gives (1, 0, 0,
    // 1); the last value is w, and 1 leaves the position as it is.
    if constexpr (std::is_floating_point_v<T>)
        return {(T)0.25, (T)-0.5, (T)0.75, (T)1};
    else
        return {1, 0, 0, 1};
}

struct Cmd {
    const char *name;
    // False for the attributes, which are legal outside a primitive, and for glRasterPos and
    // glRect, which raise GL_INVALID_OPERATION between glBegin and glEnd.
    bool vertex;  // needs Begin/End around it
    std::function<void()> run;
};

#define ARGS1 v[0]
#define ARGS2 v[0], v[1]
#define ARGS3 v[0], v[1], v[2]
#define ARGS4 v[0], v[1], v[2], v[3]
// Expands to two entries joined by a comma, the plain form and the pointer form, so it fits only
// inside an initialiser list. PAIR(glVertex2s, GLshort, 2, coords, true) gives glVertex2s(v[0],
// v[1]) and glVertex2sv(v.data()).
#define PAIR(F, T, N, src, vtx)                                            \
    Cmd{#F, vtx, [] { using T_ = T; auto v = src<T_>(); F(ARGS##N); }},   \
        Cmd{#F "v", vtx, [] { using T_ = T; auto v = src<T_>(); F##v(v.data()); }}
#define COORD4(Fam, N, src, vtx) \
    PAIR(Fam##s, GLshort, N, src, vtx), PAIR(Fam##i, GLint, N, src, vtx), PAIR(Fam##f, GLfloat, N, src, vtx), \
        PAIR(Fam##d, GLdouble, N, src, vtx)
#define COLOR8(Fam, N)                                                                                       \
    PAIR(Fam##b, GLbyte, N, vals, false), PAIR(Fam##s, GLshort, N, vals, false),                            \
        PAIR(Fam##i, GLint, N, vals, false), PAIR(Fam##f, GLfloat, N, vals, false),                         \
        PAIR(Fam##d, GLdouble, N, vals, false), PAIR(Fam##ub, GLubyte, N, vals, false),                     \
        PAIR(Fam##us, GLushort, N, vals, false), PAIR(Fam##ui, GLuint, N, vals, false)
// The lower left corner comes first: (-0.5, -0.5) to (0.25, 0.25) for the floating-point types and
// (0, 0) to (1, 1) for the integer ones.
#define RECT(S, T)                                                                          \
    Cmd{"Rect" #S, false, [] { auto v = coords<T>(); glRect##S(v[1], v[1], v[0], v[0]); }}, \
        Cmd{"Rect" #S "v", false, [] {                                                    \
                auto v = coords<T>();                                                      \
                const T a[2] = {v[1], v[1]}, b[2] = {v[0], v[0]};                          \
                glRect##S##v(a, b);                                                        \
            }}

std::vector<Cmd> commands()
{
    // The ten COORD4 families give 80 entries, glNormal3 and glIndex 10 each, the two COLOR8
    // families 32, the rectangles 8 and the edge flag 2: 142 in all, the number the test checks.
    std::vector<Cmd> c = {
        COORD4(glVertex2, 2, coords, true),    COORD4(glVertex3, 3, coords, true),
        COORD4(glVertex4, 4, coords, true),    COORD4(glTexCoord1, 1, vals, false),
        COORD4(glTexCoord2, 2, vals, false),   COORD4(glTexCoord3, 3, vals, false),
        COORD4(glTexCoord4, 4, vals, false),   COORD4(glRasterPos2, 2, coords, false),
        COORD4(glRasterPos3, 3, coords, false), COORD4(glRasterPos4, 4, coords, false),
        PAIR(glNormal3b, GLbyte, 3, vals, false), PAIR(glNormal3s, GLshort, 3, vals, false),
        PAIR(glNormal3i, GLint, 3, vals, false), PAIR(glNormal3f, GLfloat, 3, vals, false),
        PAIR(glNormal3d, GLdouble, 3, vals, false), PAIR(glIndexs, GLshort, 1, vals, false),
        PAIR(glIndexi, GLint, 1, vals, false), PAIR(glIndexf, GLfloat, 1, vals, false),
        PAIR(glIndexd, GLdouble, 1, vals, false), PAIR(glIndexub, GLubyte, 1, vals, false),
        COLOR8(glColor3, 3),                   COLOR8(glColor4, 4),
        RECT(s, GLshort),                      RECT(i, GLint),
        RECT(f, GLfloat),                      RECT(d, GLdouble),
        Cmd{"glEdgeFlag", false, [] { glEdgeFlag(GL_FALSE); }},
        Cmd{"glEdgeFlagv", false, [] { static const GLboolean f = GL_FALSE; glEdgeFlagv(&f); }},
    };
    return c;
}

// Everything a vertex command can leave behind.
struct Snapshot {
    std::vector<double> current;
    std::vector<std::vector<float>> drawn;
    bool operator==(const Snapshot &o) const { return current == o.current && drawn == o.drawn; }
};

Snapshot snapshot()
{
    Snapshot s;
    auto add = [&](GLenum p, int n) {
        double v[4];
        glGetDoublev(p, v);
        s.current.insert(s.current.end(), v, v + n);
    };
    add(GL_CURRENT_COLOR, 4);
    add(GL_CURRENT_INDEX, 1);
    add(GL_CURRENT_NORMAL, 3);
    add(GL_CURRENT_TEXTURE_COORDS, 4);
    add(GL_EDGE_FLAG, 1);
    add(GL_CURRENT_RASTER_POSITION, 4);
    add(GL_CURRENT_RASTER_POSITION_VALID, 1);
    s.drawn = glfix::drawnVertices();
    return s;
}

void runCmd(const Cmd &c)
{
    if (c.vertex)
        glBegin(GL_POINTS);
    c.run();
    if (c.vertex)
        glEnd();
}

TEST(ListVertex, EveryVertexAndAttributeCommandReplaysLikeTheCall)
{
    const auto cmds = commands();
    EXPECT_EQ(cmds.size(), 142u);
    for (const Cmd &c : cmds) {
        SCOPED_TRACE(c.name);
        Snapshot direct;
        {
            // A new context for each run starts from the default current values, so nothing left
            // by the command before can hide a lost one.
            GLContext g;
            glfix::startRecording();
            runCmd(c);
            glFlush();
            direct = snapshot();
        }
        for (GLenum mode : {GL_COMPILE, GL_COMPILE_AND_EXECUTE}) {
            GLContext g;
            // Recording starts before the list is opened because GL_COMPILE_AND_EXECUTE already
            // draws during compilation.
            glfix::startRecording();
            glNewList(1, mode);
            runCmd(c);
            glEndList();
            // In the other mode the command has already run once; a call would draw its vertices a
            // second time and differ from the direct run.
            if (mode == GL_COMPILE)
                glCallList(1);
            glFlush();
            EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
            Snapshot got = snapshot();
            EXPECT_EQ(got.current, direct.current) << (mode == GL_COMPILE ? "compile" : "compile and execute");
            EXPECT_EQ(got.drawn, direct.drawn);
        }
    }
}

// --- one scene, three ways -----------------------------------------------------------------

void scene()
{
    glShadeModel(GL_SMOOTH);
    glBegin(GL_TRIANGLE_STRIP);
    // x runs from -1.2 to 1.14, past both sides of the view, so the clipper has to work on the
    // strip as well.
    for (int i = 0; i < 40; i++) {
        glColor3ub((GLubyte)(i * 6), (GLubyte)(255 - i * 6), 128);
        glTexCoord2f(i / 40.0f, (float)(i & 1));
        glEdgeFlag(i % 3 != 0);
        glVertex3f(-1.2f + i * 0.06f, (i & 1) ? 0.5f : -0.5f, 0.1f * (i % 5));
    }
    glEnd();
    glPushMatrix();
    glRotatef(30, 0, 0, 1);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glBegin(GL_QUADS);
    // The flag set before a vertex marks the side that starts there, and in line mode only marked
    // sides are drawn: here the bottom one and the left one. The strip above ends with the flag
    // false (39 % 3 is 0), so it is set again first.
    glEdgeFlag(GL_TRUE);
    glVertex2f(-0.5f, -0.5f);
    glEdgeFlag(GL_FALSE);
    glVertex2f(0.5f, -0.5f);
    glVertex2f(0.5f, 0.5f);
    glEdgeFlag(GL_TRUE);
    glVertex2f(-0.5f, 0.5f);
    glEnd();
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glPopMatrix();
    glRectf(0.6f, 0.6f, 1.4f, 0.9f);
    glBegin(GL_LINE_LOOP);
    glVertex3d(0.1, 0.1, 0);
    glVertex3d(-0.9, 0.3, 0);
    glVertex3d(-0.3, -0.9, 0);
    glEnd();
}

struct Drawn {
    std::vector<glfix::DrawCall> calls;
    std::vector<GLfloat> feedback;
};

// how is 0 for direct calls, 1 for compiling and then calling, 2 for drawing while compiling. Each
// way draws the scene twice in one context, first to the recorder and then to the feedback buffer.
Drawn drawScene(int how)
{
    Drawn d;
    GLContext g;
    glfix::startRecording();
    if (how == 1) {
        glNewList(1, GL_COMPILE);
        scene();
        glEndList();
        glCallList(1);
    } else if (how == 2) {
        glNewList(1, GL_COMPILE_AND_EXECUTE);
        scene();
        glEndList();
    } else {
        scene();
    }
    glFlush();
    d.calls = glfix::drawCalls();
    // The same again, into a feedback buffer.
    std::vector<GLfloat> fb(4096);
    glFeedbackBuffer((GLsizei)fb.size(), GL_3D_COLOR_TEXTURE, fb.data());
    glRenderMode(GL_FEEDBACK);
    // For 2 this is the first replay of the list, so both what it drew while compiling and what it
    // stored are compared.
    if (how == 0)
        scene();
    else
        glCallList(1);
    // Leaving feedback mode returns the number of values written, or a negative number if the
    // buffer was too small; then the copy stays empty and the check fails.
    const GLint n = glRenderMode(GL_RENDER);
    EXPECT_GT(n, 0);
    d.feedback.assign(fb.begin(), fb.begin() + (n > 0 ? n : 0));
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    return d;
}

TEST(ListVertex, SceneDrawnImmediatelyAndFromListsIsTheSame)
{
    const Drawn ref = drawScene(0);
    // Two empty recordings would compare equal and prove nothing.
    ASSERT_FALSE(ref.calls.empty());
    for (int how : {1, 2}) {
        SCOPED_TRACE(how);
        const Drawn got = drawScene(how);
        ASSERT_EQ(got.calls.size(), ref.calls.size());
        for (size_t i = 0; i < ref.calls.size(); i++) {
            EXPECT_EQ(got.calls[i].op, ref.calls[i].op);
            ASSERT_EQ(got.calls[i].v.size(), ref.calls[i].v.size());
            for (size_t k = 0; k < ref.calls[i].v.size(); k++) {
                const __glVertexRec &a = got.calls[i].v[k], &b = ref.calls[i].v[k];
                EXPECT_EQ(a.ndc.x, b.ndc.x);
                EXPECT_EQ(a.ndc.y, b.ndc.y);
                EXPECT_EQ(a.ndc.z, b.ndc.z);
                EXPECT_EQ(a.frontColor.Pack, b.frontColor.Pack);
                EXPECT_EQ(a.texture.x, b.texture.x);
                EXPECT_EQ(a.texture.y, b.texture.y);
                EXPECT_EQ(a.state.Select.boundaryEdge, b.state.Select.boundaryEdge);
            }
        }
        EXPECT_EQ(got.feedback, ref.feedback);
    }
}

} // namespace
