// Every primitive kind at every interesting vertex count, seen as the
// segments and triangles that reached the rasterizer: whatever way the
// pipeline cut the vertex list into rasterizer calls (buffer flushes,
// carried-over strip and fan vertices, loop closure), the calls must add up
// to exactly the points, segments and triangles that the kind makes of the
// submitted list, in submission order and with the submitted winding.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Vertex i lies at a position of its own: x grows with i, y zigzags (so no
// three consecutive vertices are collinear) and drifts with i.
float posX(int i) { return -0.95f + 0.006f * (float)i; }
float posY(int i)
{
    static const float zig[3] = {0.5f, -0.5f, 0.1f};
    return zig[i % 3] + 0.0005f * (float)(i % 11);
}

// The submitted vertex a recorded vertex stands for, from its position;
// -1 when the position is not one that was submitted.
int identify(const __glVertexRec &v, int count)
{
    const long i = std::lround(((double)v.ndc.x + 0.95) / 0.006);
    if (i < 0 || i >= count)
        return -1;
    if (std::fabs(v.ndc.x - posX((int)i)) > 1e-5f || std::fabs(v.ndc.y - posY((int)i)) > 1e-5f)
        return -1;
    return (int)i;
}

// A point (1 vertex), a directed segment (2) or a triangle (3).
using Piece = std::vector<int>;

// Triangles keep their winding but not their starting vertex: rotate the
// smallest index to the front.
Piece triangle(int a, int b, int c)
{
    if (b < a && b < c)
        return {b, c, a};
    if (c < a && c < b)
        return {c, a, b};
    return {a, b, c};
}

// A convex outline as the fan from its first vertex.
void fan(const std::vector<int> &v, std::vector<Piece> &out)
{
    for (size_t i = 1; i + 1 < v.size(); ++i)
        out.push_back(triangle(v[0], v[i], v[i + 1]));
}

// What a primitive of the given kind makes of the vertex list v, as OpenGL
// defines each kind.
std::vector<Piece> pieces(GLenum kind, const std::vector<int> &v)
{
    std::vector<Piece> out;
    const size_t m = v.size();
    switch (kind) {
    case GL_POINTS:
        for (int i : v)
            out.push_back({i});
        break;
    case GL_LINES:
        for (size_t i = 0; i + 1 < m; i += 2)
            out.push_back({v[i], v[i + 1]});
        break;
    case GL_LINE_STRIP:
    case GL_LINE_LOOP:
        for (size_t i = 0; i + 1 < m; ++i)
            out.push_back({v[i], v[i + 1]});
        if (kind == GL_LINE_LOOP && m >= 2)
            out.push_back({v[m - 1], v[0]});
        break;
    case GL_TRIANGLES:
        for (size_t i = 0; i + 2 < m; i += 3)
            out.push_back(triangle(v[i], v[i + 1], v[i + 2]));
        break;
    case GL_TRIANGLE_STRIP:
        // Every second triangle is turned round so that all face one way.
        for (size_t i = 0; i + 2 < m; ++i)
            out.push_back((i & 1) ? triangle(v[i + 1], v[i], v[i + 2]) : triangle(v[i], v[i + 1], v[i + 2]));
        break;
    case GL_TRIANGLE_FAN:
    case GL_POLYGON:
        fan(v, out);
        break;
    case GL_QUADS:
        for (size_t i = 0; i + 3 < m; i += 4)
            fan({v[i], v[i + 1], v[i + 2], v[i + 3]}, out);
        break;
    case GL_QUAD_STRIP:
        // Quad k is 2k, 2k+1, 2k+3, 2k+2 around its outline.
        for (size_t i = 0; i + 3 < m; i += 2)
            fan({v[i], v[i + 1], v[i + 3], v[i + 2]}, out);
        break;
    default:
        break;
    }
    return out;
}

std::string show(const std::vector<Piece> &p)
{
    std::ostringstream o;
    o << p.size() << " pieces:";
    for (size_t i = 0; i < p.size() && i < 400; ++i) {
        o << " (";
        for (size_t k = 0; k < p[i].size(); ++k)
            o << (k ? "," : "") << p[i][k];
        o << ")";
    }
    return o.str();
}

const char *kindName(GLenum k)
{
    static const char *const names[] = {"POINTS",    "LINES",          "LINE_LOOP",    "LINE_STRIP",
                                        "TRIANGLES", "TRIANGLE_STRIP", "TRIANGLE_FAN", "QUADS",
                                        "QUAD_STRIP", "POLYGON"};
    return k <= GL_POLYGON ? names[k] : "?";
}

// The op that draws each kind, and the modes it may be given for it (the
// CC form of the op while the colour is constant).
struct Op {
    const char *name;
    int modeLo, modeHi;
};

Op opFor(GLenum k)
{
    if (k == GL_POINTS)
        return {"Points", 0, 0};
    if (k <= GL_LINE_STRIP)
        return {"Lines", 1, 3};
    return {"Polygons", 4, 9};
}

// One primitive of n vertices in a fresh context; w: four-component
// vertices (w = 2), which take the pipeline's homogeneous path.
void runCase(GLenum kind, int n, bool w)
{
    SCOPED_TRACE(std::string(kindName(kind)) + " with " + std::to_string(n) + (w ? " xyzw" : " xyz") + " vertices");
    glfix::GLContext f(OGL_RGBA | OGL_DEPTH, 64, 64);
    ASSERT_NE(f.c, nullptr);
    glfix::startRecording();

    std::vector<int> submitted;
    glBegin(kind);
    for (int i = 0; i < n; ++i) {
        if (w)
            glVertex4f(2.0f * posX(i), 2.0f * posY(i), 0.0f, 2.0f);
        else
            glVertex3f(posX(i), posY(i), 0.0f);
        submitted.push_back(i);
    }
    glEnd();
    glFinish();

    const Op op = opFor(kind);
    std::vector<Piece> drawn;
    bool known = true;
    for (const glfix::DrawCall &c : glfix::drawCalls()) {
        EXPECT_EQ(c.op.rfind(op.name, 0), 0u) << c.op;
        EXPECT_GE(c.mode, op.modeLo) << c.op;
        EXPECT_LE(c.mode, op.modeHi) << c.op;
        EXPECT_EQ((size_t)c.n, c.v.size()) << c.op;
        std::vector<int> ix;
        for (const __glVertexRec &v : c.v) {
            ix.push_back(identify(v, n));
            known = known && ix.back() >= 0;
        }
        const std::vector<Piece> p = pieces((GLenum)c.mode, ix);
        drawn.insert(drawn.end(), p.begin(), p.end());
    }
    EXPECT_TRUE(known) << "a vertex reached the rasterizer at a position never submitted";
    const std::vector<Piece> expected = pieces(kind, submitted);
    EXPECT_EQ(drawn, expected) << "drawn    " << show(drawn) << "\nexpected " << show(expected);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(GeomExpansion, EveryKindAndCountAddsUpToItsPieces)
{
    const GLenum kinds[] = {GL_POINTS,         GL_LINES,        GL_LINE_LOOP, GL_LINE_STRIP, GL_TRIANGLES,
                            GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_QUADS,     GL_QUAD_STRIP, GL_POLYGON};
    const int counts[] = {0, 1, 2, 3, 4, 5, 59, 60, 61, 119, 120, 121, 300};
    for (GLenum kind : kinds)
        for (int n : counts)
            for (bool w : {false, true})
                runCase(kind, n, w);
}

} // namespace
