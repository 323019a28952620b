// Primitive assembly through the public API: what reaches the rasterizer for
// each primitive kind, across buffer boundaries, with and without clipped
// neighbours, with four-component vertices, culling and polygon modes.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/raster_test.h"
#include "draw_paths.h"
#include "gl_fixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

struct Fix : glfix::GLContext {
    Fix() : GLContext(OGL_RGBA | OGL_DEPTH, 64, 64) { glfix::startRecording(); }
};

using Call = glfix::DrawCall;
using glfix::drawCalls;

// Vertex i of a test primitive lies at x = -0.9 + 0.001 i, so the index
// comes back from the projected x of whatever reached the rasterizer.
float vx(int i) { return -0.9f + 0.001f * (float)i; }
float vy(int i) { return (i % 3 == 0) ? 0.4f : ((i % 3 == 1) ? -0.3f : 0.1f); }
int indexOf(const __glVertexRec &v) { return (int)std::lround(((double)v.ndc.x + 0.9) / 0.001); }

void vertex(int /* index */, bool w, float x, float y)
{
    if (w)
        glVertex4f(x * 2.0f, y * 2.0f, 0.0f, 2.0f);
    else
        glVertex3f(x, y, 0.0f);
}

using Prim = std::vector<int>;

// The primitives that a run of vertices of one GL primitive kind makes, in
// drawing order; polygons as the fan of triangles from their first vertex,
// which is also what pieces sharing that vertex add up to.
std::vector<Prim> expand(int mode, const std::vector<int> &ix)
{
    std::vector<Prim> out;
    const int m = (int)ix.size();
    switch (mode) {
    case GL_POINTS:
        for (int i = 0; i < m; ++i)
            out.push_back({ix[i]});
        break;
    case GL_LINES:
        for (int i = 0; i + 1 < m; i += 2)
            out.push_back({ix[i], ix[i + 1]});
        break;
    case GL_LINE_STRIP:
    case GL_LINE_LOOP:
        for (int i = 0; i + 1 < m; ++i)
            out.push_back({ix[i], ix[i + 1]});
        if (mode == GL_LINE_LOOP && m >= 2)
            out.push_back({ix[m - 1], ix[0]});
        break;
    case GL_TRIANGLES:
        for (int i = 0; i + 2 < m; i += 3)
            out.push_back({ix[i], ix[i + 1], ix[i + 2]});
        break;
    case GL_TRIANGLE_STRIP:
        for (int i = 0; i + 2 < m; ++i)
            out.push_back((i & 1) ? Prim{ix[i + 1], ix[i], ix[i + 2]} : Prim{ix[i], ix[i + 1], ix[i + 2]});
        break;
    case GL_TRIANGLE_FAN:
    case GL_POLYGON:
        for (int i = 1; i + 1 < m; ++i)
            out.push_back({ix[0], ix[i], ix[i + 1]});
        break;
    case GL_QUADS:
        for (int i = 0; i + 3 < m; i += 4)
            out.push_back({ix[i], ix[i + 1], ix[i + 2], ix[i + 3]});
        break;
    case GL_QUAD_STRIP:
        for (int i = 0; i + 3 < m; i += 2)
            out.push_back({ix[i], ix[i + 1], ix[i + 3], ix[i + 2]});
        break;
    }
    return out;
}

std::vector<Prim> expandCalls(const std::vector<Call> &calls)
{
    std::vector<Prim> out;
    for (const Call &c : calls) {
        std::vector<int> ix;
        for (const __glVertexRec &v : c.v)
            ix.push_back(indexOf(v));
        // The clipper hands on what it cut as one polygon.
        std::vector<Prim> p = expand(c.mode, ix);
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

std::vector<int> iota(int from, int n)
{
    std::vector<int> v;
    for (int i = 0; i < n; ++i)
        v.push_back(from + i);
    return v;
}

const char *kindName(GLenum k)
{
    static const char *const names[] = {"points", "lines", "loop", "lstrip", "triangles",
                                        "tstrip", "fan",   "quads", "qstrip", "polygon"};
    return k <= GL_POLYGON ? names[k] : "?";
}

// One primitive of the kind, then (optionally first) a prefix primitive of
// the same kind that shares the buffer: inside (drawn) or wholly right of
// the view volume (dropped, but it sends the buffer down the per-primitive
// path of the flush procedures).
struct Case {
    GLenum kind;
    int prefix;          // vertices of the prefix primitive, 0 for none
    bool prefixOutside;
    int n;               // vertices of the main primitive
    bool w;              // four-component vertices, w = 2
};

std::string caseName(const Case &c)
{
    return std::string(kindName(c.kind)) + " n=" + std::to_string(c.n) + " prefix=" + std::to_string(c.prefix) +
           (c.prefixOutside ? " outside" : "") + (c.w ? " w" : "");
}

void runCase(const Case &c)
{
    SCOPED_TRACE(caseName(c));
    Fix f;
    ASSERT_NE(f.c, nullptr);
    std::vector<Prim> ref;
    if (c.prefix > 0) {
        glBegin(c.kind);
        for (int i = 0; i < c.prefix; ++i) {
            if (c.prefixOutside)
                vertex(i, c.w, 3.0f + 0.01f * (float)i, vy(i));
            else
                vertex(i, c.w, vx(i), vy(i));
        }
        glEnd();
        if (!c.prefixOutside)
            ref = expand(c.kind, iota(0, c.prefix));
    }
    const int base = c.prefixOutside ? 1000 : c.prefix;
    glBegin(c.kind);
    for (int i = 0; i < c.n; ++i)
        vertex(base + i, c.w, vx(base + i), vy(base + i));
    glEnd();
    glFlush();
    std::vector<Prim> main = expand(c.kind, iota(base, c.n));
    ref.insert(ref.end(), main.begin(), main.end());
    const std::vector<Call> calls = drawCalls();
    EXPECT_EQ(expandCalls(calls), ref);
    for (const Call &call : calls) {
        for (const __glVertexRec &v : call.v) {
            EXPECT_FLOAT_EQ(v.ndc.w, c.w ? 0.5f : 1.0f);
            EXPECT_NEAR(v.ndc.y, vy(indexOf(v)), 1e-6);
        }
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(GeomAssembly, EveryKindAcrossBufferBoundaries)
{
    const GLenum kinds[] = {GL_POINTS,         GL_LINES,        GL_LINE_LOOP, GL_LINE_STRIP, GL_TRIANGLES,
                            GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_QUADS,     GL_QUAD_STRIP, GL_POLYGON};
    for (GLenum k : kinds)
        for (int n : {59, 60, 61, 100, 150})
            for (bool w : {false, true}) {
                runCase({k, 0, false, n, w});
                runCase({k, 7, false, n, w});
                runCase({k, 8, false, n, w});
                runCase({k, 4, true, n, w});
                runCase({k, 3, true, n, w});
            }
}

// The primitive that begins with the 60th vertex of the buffer: a fan or
// polygon carried over with only its first vertex, strips carried with an
// odd and an even piece, on both flush paths.
TEST(GeomAssembly, PrimitiveStartingAtTheLastBufferEntry)
{
    const GLenum kinds[] = {GL_LINE_LOOP,      GL_LINE_STRIP,   GL_TRIANGLE_STRIP,
                            GL_TRIANGLE_FAN,   GL_POLYGON,      GL_QUAD_STRIP};
    for (GLenum k : kinds)
        for (bool w : {false, true})
            for (int prefix : {57, 58, 59}) {
                runCase({k, prefix, false, 70, w});
                runCase({k, prefix, true, 70, w});
            }
}

TEST(GeomAssembly, TrianglesDrawnAtFlushWithIncompleteOneDropped)
{
    Fix f;
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 4; ++i)
        vertex(i, false, vx(i), vy(i));
    glEnd();
    EXPECT_TRUE(drawCalls().empty());
    glFlush();
    std::vector<Call> calls = drawCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].op, "Polygons");
    EXPECT_EQ(calls[0].n, 3);
    EXPECT_EQ(calls[0].mode, GL_TRIANGLES);
    EXPECT_EQ(expandCalls(calls), (std::vector<Prim>{{0, 1, 2}}));
}

TEST(GeomAssembly, ConsecutivePrimitivesOfOneKindShareOneFlush)
{
    Fix f;
    for (int t = 0; t < 2; ++t) {
        glBegin(GL_TRIANGLES);
        for (int i = 0; i < 3; ++i)
            vertex(3 * t + i, false, vx(3 * t + i), vy(3 * t + i));
        glEnd();
    }
    glFlush();
    std::vector<Call> calls = drawCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].n, 6);
}

TEST(GeomAssembly, BeginOfAnotherKindDrawsTheBufferFirst)
{
    Fix f;
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 3; ++i)
        vertex(i, false, vx(i), vy(i));
    glEnd();
    glBegin(GL_LINES);
    {
        std::vector<Call> calls = drawCalls();
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].op, "Polygons");
    }
    vertex(3, false, vx(3), vy(3));
    vertex(4, false, vx(4), vy(4));
    glEnd();
    glFlush();
    std::vector<Call> calls = drawCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].op.substr(0, 5), "Lines");
    EXPECT_EQ(calls[1].mode, GL_LINES);
    EXPECT_EQ(expandCalls(calls), (std::vector<Prim>{{0, 1, 2}, {3, 4}}));
}

TEST(GeomAssembly, QuadStripDrawnAtEnd)
{
    Fix f;
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i < 6; ++i)
        vertex(i, false, vx(i), vy(i));
    glEnd();
    std::vector<Call> calls = drawCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].mode, GL_QUAD_STRIP);
    EXPECT_EQ(calls[0].n, 6);
}

TEST(GeomAssembly, SixtyFirstPointWaitsForTheNextFlush)
{
    Fix f;
    glBegin(GL_POINTS);
    for (int i = 0; i < 61; ++i)
        vertex(i, false, vx(i), vy(i));
    std::vector<Call> calls = drawCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].n, 60);
    glEnd();
    glFlush();
    calls = drawCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].n, 1);
    EXPECT_EQ(indexOf(calls[1].v[0]), 60);
}

// --- culling -------------------------------------------------------------

struct CullCase {
    bool enable;
    GLenum face;
    GLenum front;
    bool ccwDrawn, cwDrawn;
};

TEST(GeomCulling, FacesAndFrontFaceDirection)
{
    const CullCase cases[] = {
        {false, GL_BACK, GL_CCW, true, true},       {true, GL_BACK, GL_CCW, true, false},
        {true, GL_FRONT, GL_CCW, false, true},      {true, GL_FRONT_AND_BACK, GL_CCW, false, false},
        {true, GL_BACK, GL_CW, false, true},        {true, GL_FRONT, GL_CW, true, false},
    };
    for (const CullCase &cc : cases) {
        SCOPED_TRACE(std::to_string(cc.enable) + " " + std::to_string(cc.face) + " " + std::to_string(cc.front));
        Fix f;
        if (cc.enable)
            glEnable(GL_CULL_FACE);
        glCullFace(cc.face);
        glFrontFace(cc.front);
        glBegin(GL_TRIANGLES);
        // Counter-clockwise, then clockwise, then a degenerate one, which
        // counts as counter-clockwise.
        glVertex2f(-0.5f, -0.5f), glVertex2f(0.5f, -0.5f), glVertex2f(0.0f, 0.5f);
        glVertex2f(-0.5f, -0.5f), glVertex2f(0.0f, 0.6f), glVertex2f(0.5f, -0.5f);
        glVertex2f(-0.5f, 0.0f), glVertex2f(0.0f, 0.0f), glVertex2f(0.5f, 0.0f);
        glEnd();
        glFlush();
        int ccw = 0, cw = 0, deg = 0;
        for (const Call &c : drawCalls())
            for (size_t t = 0; t + 2 < c.v.size(); t += 3) {
                const float y1 = c.v[t + 1].ndc.y;
                if (y1 == -0.5f)
                    ++ccw;
                else if (y1 > 0.55f)
                    ++cw;
                else
                    ++deg;
            }
        EXPECT_EQ(ccw, cc.ccwDrawn ? 1 : 0);
        EXPECT_EQ(cw, cc.cwDrawn ? 1 : 0);
        EXPECT_EQ(deg, cc.ccwDrawn ? 1 : 0);
    }
}

// A counter-clockwise zigzag strip, cut by the buffer end and (optionally)
// interrupted by one vertex far above the view volume: every inside
// triangle keeps its facing, also those after the clipped ones, which start
// at an odd position of the strip.
TEST(GeomCulling, StripFacingSurvivesBufferAndClipBoundaries)
{
    for (int prefix : {0, 3})
        for (int far : {-1, 20, 21}) {
            SCOPED_TRACE("prefix " + std::to_string(prefix) + " far " + std::to_string(far));
            for (GLenum face : {GL_BACK, GL_FRONT}) {
                Fix f;
                glEnable(GL_CULL_FACE);
                glCullFace(face);
                if (prefix) {
                    glBegin(GL_TRIANGLE_STRIP); // wholly right of the volume
                    for (int i = 0; i < prefix; ++i)
                        glVertex2f(3.0f + (float)i, (i & 1) ? -0.5f : 0.5f);
                    glEnd();
                }
                const int n = 101;
                glBegin(GL_TRIANGLE_STRIP);
                for (int i = 0; i < n; ++i) {
                    const float x = -0.9f + 0.017f * (float)(i / 2);
                    glVertex2f(x, i == far ? 5.0f : ((i & 1) ? -0.5f : 0.5f));
                }
                glEnd();
                glFlush();
                int tris = 0;
                for (const Call &c : drawCalls())
                    if (c.mode != GL_POLYGON)
                        tris += (int)expand(c.mode, iota(0, c.n)).size();
                const int expected = far < 0 ? n - 2 : n - 2 - 3;
                EXPECT_EQ(tris, face == GL_BACK ? expected : 0);
            }
        }
}

TEST(GeomCulling, TwoSidedLightingDrawsBackFacesWithBackColours)
{
    Fix f;
    glEnable(GL_LIGHTING);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glBegin(GL_TRIANGLES);
    glVertex2f(-0.5f, -0.5f), glVertex2f(0.5f, -0.5f), glVertex2f(0.0f, 0.5f);
    glVertex2f(-0.5f, -0.5f), glVertex2f(0.0f, 0.6f), glVertex2f(0.5f, -0.5f);
    glEnd();
    glFlush();
    int front = 0, back = 0;
    for (int i = 0; i < RenRecordCount(); ++i) {
        const RenRecordEntry *e = RenRecordGet(i);
        if (std::strcmp(e->op, "Polygons") != 0)
            continue;
        for (int k = 0; k < e->nverts; ++k) {
            const bool cw = e->nverts == 3 && e->verts[1].ndc.y > 0.55f;
            EXPECT_EQ(e->colorIsBack[k], cw ? 1 : 0);
            (cw ? back : front)++;
        }
    }
    EXPECT_EQ(front, 3);
    EXPECT_EQ(back, 3);
}

// --- polygon modes -------------------------------------------------------

TEST(GeomPolygonMode, LineAndPointModesReachLinesAndPoints)
{
    struct {
        GLenum mode;
        const char *op;
    } cases[] = {{GL_LINE, "Lines"}, {GL_POINT, "Points"}};
    const GLenum kinds[] = {GL_TRIANGLES, GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_QUADS, GL_QUAD_STRIP, GL_POLYGON};
    for (const auto &pc : cases)
        for (GLenum k : kinds) {
            SCOPED_TRACE(std::string(pc.op) + " " + kindName(k));
            Fix f;
            glPolygonMode(GL_FRONT_AND_BACK, pc.mode);
            glBegin(k);
            for (int i = 0; i < 12; ++i)
                vertex(i, false, vx(i), vy(i));
            glEnd();
            glFlush();
            std::vector<Call> calls = drawCalls();
            if (pc.mode == GL_LINE) {
                ASSERT_EQ(calls.size(), 1u);
                EXPECT_EQ(calls[0].op, pc.op);
                EXPECT_EQ(calls[0].mode, (int)k);
                EXPECT_EQ(expandCalls(calls), expand(k, iota(0, 12)));
                continue;
            }
            // In point mode each polygon is handed over on its own, its
            // vertices in its own order; a polygon is one polygon.
            const std::vector<Prim> want = k == GL_POLYGON ? std::vector<Prim>{iota(0, 12)} : expand(k, iota(0, 12));
            std::vector<Prim> got;
            for (const Call &c : calls) {
                EXPECT_EQ(c.op, pc.op);
                EXPECT_EQ(c.mode, (int)k);
                got.emplace_back();
                for (const __glVertexRec &v : c.v)
                    got.back().push_back(indexOf(v));
            }
            EXPECT_EQ(got, want);
        }
}

// A polygon of 100 vertices drawn in line mode: its pieces together draw
// exactly the polygon's own edges, none inside it.
TEST(GeomPolygonMode, LargePolygonInLineModeDrawsOnlyItsEdges)
{
    for (bool w : {false, true}) {
        Fix f;
        glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
        const int n = 100;
        glBegin(GL_POLYGON);
        for (int i = 0; i < n; ++i) {
            const double a = 2.0 * M_PI * i / n;
            const float x = (float)(0.8 * std::cos(a)), y = (float)(0.8 * std::sin(a));
            if (w)
                glVertex4f(x * 2.0f, y * 2.0f, 0.0f, 2.0f);
            else
                glVertex2f(x, y);
        }
        glEnd();
        glFlush();
        auto idx = [&](const __glVertexRec &v) {
            double a = std::atan2((double)v.ndc.y, (double)v.ndc.x);
            if (a < 0)
                a += 2.0 * M_PI;
            return (int)std::lround(a * n / (2.0 * M_PI)) % n;
        };
        std::multiset<std::pair<int, int>> edges;
        for (const Call &c : drawCalls()) {
            EXPECT_EQ(c.mode, GL_POLYGON);
            for (int j = 0; j < c.n; ++j)
                if (c.v[j].state.Select.boundaryEdge)
                    edges.insert({idx(c.v[j]), idx(c.v[(j + 1) % c.n])});
        }
        std::multiset<std::pair<int, int>> expected;
        for (int i = 0; i < n; ++i)
            expected.insert({i, (i + 1) % n});
        EXPECT_EQ(edges, expected);
    }
}

// Every edge of every triangle of a fan is a boundary edge, so in line mode
// the spokes from the centre are drawn as well as the rim, and feedback
// lists them: through each path, in pixels every edge shows and nothing
// lies off the edges, and every spoke is a feedback segment.
TEST(GeomPolygonMode, FanInLineModeDrawsItsSpokes)
{
    Fix f;
    glfix::pixelSpace(64, 64);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    drawpaths::Prim fan{GL_TRIANGLE_FAN, {{32.5f, 32.5f, 0}}};
    for (int k = 0; k < 4; ++k) {
        const double a = (10.0 + 50.0 * k) * M_PI / 180.0;
        fan.v.push_back({(float)(32.5 + 24 * std::cos(a)), (float)(32.5 + 24 * std::sin(a)), 0});
    }
    std::vector<std::array<int, 2>> edges = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {0, 2}, {0, 3}, {0, 4}};
    // The distance of (x, y) from edge e.
    auto distance = [&](const std::array<int, 2> &e, double x, double y) {
        const auto &p = fan.v[(size_t)e[0]], &q = fan.v[(size_t)e[1]];
        const double dx = q[0] - p[0], dy = q[1] - p[1];
        const double t = std::clamp(((x - p[0]) * dx + (y - p[1]) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
        return std::hypot(x - (p[0] + t * dx), y - (p[1] + t * dy));
    };
    for (drawpaths::Path path : drawpaths::kPaths) {
        SCOPED_TRACE(drawpaths::name(path));
        glClear(GL_COLOR_BUFFER_BIT);
        drawpaths::draw(path, {fan});
        const std::vector<GLubyte> px = glfix::readRGBA(64, 64);
        std::vector<int> lit(edges.size(), 0);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                if (!px[((size_t)y * 64 + (size_t)x) * 4])
                    continue;
                double nearest = 1e9;
                for (size_t e = 0; e < edges.size(); ++e) {
                    const double d = distance(edges[e], x + 0.5, y + 0.5);
                    nearest = std::min(nearest, d);
                    lit[e] += d < 0.75;
                }
                EXPECT_LT(nearest, 0.75) << "pixel " << x << ", " << y << " off every edge";
            }
        for (size_t e = 0; e < edges.size(); ++e)
            EXPECT_GT(lit[e], 15) << "edge " << edges[e][0] << "-" << edges[e][1];

        std::vector<GLfloat> fb(1024);
        glFeedbackBuffer((GLsizei)fb.size(), GL_2D, fb.data());
        glRenderMode(GL_FEEDBACK);
        drawpaths::draw(path, {fan});
        const GLint n = glRenderMode(GL_RENDER);
        std::set<std::pair<int, int>> segments;
        auto vertexAt = [&](GLint i) {
            for (size_t k = 0; k < fan.v.size(); ++k)
                if (std::fabs(fb[(size_t)i] - fan.v[k][0]) < 1e-3 && std::fabs(fb[(size_t)i + 1] - fan.v[k][1]) < 1e-3)
                    return (int)k;
            return -1;
        };
        for (GLint i = 0; i + 4 < n; i += 5) {
            const int a = vertexAt(i + 1), b = vertexAt(i + 3);
            segments.insert({std::min(a, b), std::max(a, b)});
        }
        for (int k = 2; k <= 4; ++k)
            EXPECT_EQ(segments.count({0, k}), 1u) << "spoke to " << k;
    }
}

// --- four-component vertices --------------------------------------------

// After a primitive of four-component vertices, the next kind's vertices
// are three-component again: their eye coordinates (here seen through the
// fog factor) take w = 1, not whatever the transform left in the slot.
TEST(GeomW, PlainVerticesAfterAWPrimitiveUseWOne)
{
    for (bool before : {false, true}) {
        Fix f;
        glMatrixMode(GL_PROJECTION);
        glFrustum(-1.0, 1.0, -1.0, 1.0, 1.0, 10.0);
        glMatrixMode(GL_MODELVIEW);
        glTranslatef(0.0f, 0.0f, -5.0f);
        glEnable(GL_FOG);
        glFogi(GL_FOG_MODE, GL_LINEAR);
        glFogf(GL_FOG_START, 0.0f);
        glFogf(GL_FOG_END, 10.0f);
        if (before) {
            glBegin(GL_POINTS);
            glVertex4f(0.0f, 0.0f, 0.0f, 1.0f);
            glEnd();
        }
        glBegin(GL_LINES);
        glVertex3f(-0.1f, 0.0f, 0.0f);
        glVertex3f(0.1f, 0.0f, 0.0f);
        glEnd();
        glFlush();
        std::vector<Call> calls = drawCalls();
        ASSERT_FALSE(calls.empty());
        const Call &lines = calls.back();
        ASSERT_EQ(lines.mode, GL_LINES);
        for (const __glVertexRec &v : lines.v)
            EXPECT_NEAR(v.fog, 0.5f, 1e-5) << before;
    }
}

// A user plane x_e - 0.5 w_e >= 0 keeps a homogeneous point exactly when its
// projected x is at least 0.5: the plane sees the true eye w.
TEST(GeomUserClip, HomogeneousVerticesUseTheirEyeW)
{
    for (GLenum kind : {GL_POINTS, GL_LINES}) {
        Fix f;
        const GLdouble plane[4] = {1.0, 0.0, 0.0, -0.5};
        glClipPlane(GL_CLIP_PLANE0, plane);
        glEnable(GL_CLIP_PLANE0);
        glBegin(kind);
        glVertex4f(0.6f, 0.0f, 0.0f, 2.0f);  // x/w = 0.3: outside
        glVertex4f(0.6f, 0.2f, 0.0f, 2.0f);  // outside
        glVertex4f(1.6f, 0.0f, 0.0f, 2.0f);  // x/w = 0.8: inside
        glVertex4f(1.6f, 0.2f, 0.0f, 2.0f);  // inside
        glEnd();
        glFlush();
        std::vector<Call> calls = drawCalls();
        int drawn = 0;
        for (const Call &c : calls)
            for (const __glVertexRec &v : c.v) {
                EXPECT_GE(v.ndc.x, 0.5f - 1e-6f);
                ++drawn;
            }
        EXPECT_EQ(drawn, 2);
    }
}

} // namespace
