// Polygons in point mode draw each polygon's vertices: a vertex that
// several polygons of a strip or fan share is drawn once for each of them,
// and a vertex of an independent triangle, quad or polygon only when its
// edge flag marks it as starting a boundary edge (strips and fans have no
// edge flags, as in line mode). The same through every path (immediate,
// arrays, elements, display lists), on the pixels and in feedback.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"

#include <string>
#include <vector>

namespace {

constexpr int kSize = 16;

struct Case {
    const char *name;
    GLenum kind;
    std::vector<std::pair<int, int>> at; // the vertices' pixels
    std::vector<GLboolean> edge;         // their edge flags
    std::vector<int> drawn;              // how often each is drawn as a point
    bool cullFront = false;              // with front faces culled
};

const GLboolean T = GL_TRUE, F = GL_FALSE;

// The strips run clockwise (back faces), the fan counter-clockwise.
const std::vector<std::pair<int, int>> kStrip = {{1, 1}, {1, 5}, {5, 1}, {5, 5}, {9, 1}, {9, 5}};
const std::vector<std::pair<int, int>> kFan = {{8, 8}, {14, 8}, {12, 13}, {4, 13}, {2, 8}, {4, 3}};

const Case kCases[] = {
    {"strip of 6: 4 triangles", GL_TRIANGLE_STRIP, kStrip, {T, F, T, F, T, F}, {1, 2, 3, 3, 2, 1}},
    {"fan of 6: 4 triangles", GL_TRIANGLE_FAN, kFan, {F, T, F, T, F, T}, {4, 1, 2, 2, 2, 1}},
    {"quad strip of 6: 2 quads", GL_QUAD_STRIP, kStrip, {F, F, T, T, F, F}, {1, 1, 2, 2, 1, 1}},
    {"triangles", GL_TRIANGLES, {{1, 1}, {5, 1}, {1, 5}, {9, 1}, {13, 1}, {9, 5}}, {T, F, T, T, T, F},
     {1, 0, 1, 1, 1, 0}},
    {"quads", GL_QUADS, {{1, 1}, {5, 1}, {5, 5}, {1, 5}, {9, 1}, {13, 1}, {13, 5}, {9, 5}}, {T, T, F, T, T, T, T, T},
     {1, 1, 0, 1, 1, 1, 1, 1}},
    {"polygon", GL_POLYGON, {{2, 2}, {12, 2}, {14, 8}, {8, 14}, {2, 10}}, {T, F, T, F, T}, {1, 0, 1, 0, 1}},
    {"strip of back faces, front culled", GL_TRIANGLE_STRIP, kStrip, {T, T, T, T, T, T}, {1, 2, 3, 3, 2, 1}, true},
    {"fan of front faces, culled", GL_TRIANGLE_FAN, kFan, {T, T, T, T, T, T}, {0, 0, 0, 0, 0, 0}, true},
};

enum class Path { Immediate, Arrays, Elements, List };
const Path kPaths[] = {Path::Immediate, Path::Arrays, Path::Elements, Path::List};
const char *pathName(Path p)
{
    static const char *const names[] = {"immediate", "arrays", "elements", "list"};
    return names[(int)p];
}

void draw(const Case &c, Path path)
{
    std::vector<GLfloat> xy;
    std::vector<GLuint> idx;
    for (size_t i = 0; i < c.at.size(); i++) {
        xy.push_back((GLfloat)c.at[i].first + 0.5f);
        xy.push_back((GLfloat)c.at[i].second + 0.5f);
        idx.push_back((GLuint)i);
    }
    const GLsizei n = (GLsizei)c.at.size();
    auto immediate = [&] {
        glBegin(c.kind);
        for (GLsizei i = 0; i < n; i++) {
            glEdgeFlag(c.edge[(size_t)i]);
            glVertex2fv(&xy[2 * (size_t)i]);
        }
        glEnd();
    };
    switch (path) {
    case Path::Immediate:
        immediate();
        break;
    case Path::Arrays:
    case Path::Elements:
        glVertexPointer(2, GL_FLOAT, 0, xy.data());
        glEdgeFlagPointer(0, c.edge.data());
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_EDGE_FLAG_ARRAY);
        if (path == Path::Arrays)
            glDrawArrays(c.kind, 0, n);
        else
            glDrawElements(c.kind, n, GL_UNSIGNED_INT, idx.data());
        glDisableClientState(GL_VERTEX_ARRAY);
        glDisableClientState(GL_EDGE_FLAG_ARRAY);
        break;
    case Path::List:
        glNewList(1, GL_COMPILE);
        immediate();
        glEndList();
        glCallList(1);
        glDeleteLists(1, 1);
        break;
    }
    glEdgeFlag(GL_TRUE);
}

void setUp(const Case &c)
{
    glfix::pixelSpace(kSize, kSize);
    glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
    if (c.cullFront) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
    } else {
        glDisable(GL_CULL_FACE);
    }
}

} // namespace

// Each point adds 1 to red where it lands: the pixel of a vertex counts
// how often it was drawn.
TEST(PolygonPointMode, EachPolygonDrawsItsVertices)
{
    glfix::GLContext g(OGL_RGBA, kSize, kSize);
    ASSERT_NE(g.gc, nullptr);
    glDisable(GL_DITHER);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    for (const Case &c : kCases)
        for (Path path : kPaths) {
            SCOPED_TRACE(std::string(c.name) + ", " + pathName(path));
            setUp(c);
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            glColor3ub(1, 0, 0);
            draw(c, path);
            GLubyte px[kSize * kSize * 4];
            glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px);
            std::vector<int> want(kSize * kSize, 0), got(kSize * kSize, 0);
            for (size_t i = 0; i < c.at.size(); i++)
                want[(size_t)(c.at[i].second * kSize + c.at[i].first)] = c.drawn[i];
            for (int i = 0; i < kSize * kSize; i++)
                got[(size_t)i] = px[4 * i];
            EXPECT_EQ(got, want);
            EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        }
}

// In feedback each point is a GL_POINT_TOKEN with its vertex.
TEST(PolygonPointMode, FeedbackHasAPointTokenPerPolygonVertex)
{
    glfix::GLContext g(OGL_RGBA, kSize, kSize);
    ASSERT_NE(g.gc, nullptr);
    for (const Case &c : kCases)
        for (Path path : kPaths) {
            SCOPED_TRACE(std::string(c.name) + ", " + pathName(path));
            setUp(c);
            GLfloat buf[256];
            glFeedbackBuffer(256, GL_2D, buf);
            glRenderMode(GL_FEEDBACK);
            draw(c, path);
            const GLint len = glRenderMode(GL_RENDER);
            ASSERT_GE(len, 0);
            std::vector<int> got(c.at.size(), 0);
            ASSERT_EQ(len % 3, 0);
            for (GLint k = 0; k < len; k += 3) {
                ASSERT_EQ(buf[k], (GLfloat)GL_POINT_TOKEN);
                bool found = false;
                for (size_t i = 0; i < c.at.size(); i++)
                    if (buf[k + 1] == (GLfloat)c.at[i].first + 0.5f && buf[k + 2] == (GLfloat)c.at[i].second + 0.5f) {
                        got[i]++;
                        found = true;
                    }
                EXPECT_TRUE(found) << "a point at " << buf[k + 1] << ", " << buf[k + 2];
            }
            EXPECT_EQ(got, c.drawn);
            EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        }
}
