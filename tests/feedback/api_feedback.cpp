// Feedback mode through the public API: the token streams of every
// primitive kind in every polygon mode and vertex layout, clipped
// primitives, glPassThrough, buffer sizes and overflow, and the switches
// between render modes.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/raster_test.h"
#include "draw_paths.h"
#include "gl_fixture.h"
#include "eval_fixture.h"

#include <cmath>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 100; // viewport: window = 50 * ndc + 50

struct Ctx : glfix::GLContext {
    explicit Ctx(unsigned mode = OGL_RGBA | OGL_DEPTH) : GLContext(mode, kSize, kSize) { glViewport(0, 0, kSize, kSize); }
};

// A vertex as the application gives it (object = clip coordinates: every
// matrix is the identity).
struct MV {
    float x, y, z;
    GLubyte c[4];
    float s, t, r, q;
    bool edge = true;
};

const float kByte = 1.0f / 255.0f;

// The floats of one vertex in a layout, from OpenGL's definition of the
// feedback vertex: window coordinates, clip w, colour, texture coordinates.
void vertexFloats(std::vector<float> &out, GLenum type, const MV &v, float w = 1.0f)
{
    out.push_back(v.x * 50.0f + 50.0f);
    out.push_back(v.y * 50.0f + 50.0f);
    if (type == GL_2D)
        return;
    out.push_back(v.z * 0.5f + 0.5f);
    if (type == GL_4D_COLOR_TEXTURE)
        out.push_back(w);
    if (type == GL_3D)
        return;
    for (int k = 0; k < 4; k++)
        out.push_back((float)v.c[k] * kByte);
    if (type == GL_3D_COLOR)
        return;
    out.push_back(v.s);
    out.push_back(v.t);
    out.push_back(v.r);
    out.push_back(v.q);
}

// An expected stream, built record by record.
struct Stream {
    GLenum type;
    std::vector<float> f;
    void token(GLenum t) { f.push_back((float)t); }
    void point(const MV &v)
    {
        token(GL_POINT_TOKEN);
        vertexFloats(f, type, v);
    }
    void line(bool reset, const MV &a, const MV &b)
    {
        token(reset ? GL_LINE_RESET_TOKEN : GL_LINE_TOKEN);
        vertexFloats(f, type, a);
        vertexFloats(f, type, b);
    }
    void polygon(std::initializer_list<const MV *> vs)
    {
        token(GL_POLYGON_TOKEN);
        f.push_back((float)vs.size());
        for (const MV *v : vs)
            vertexFloats(f, type, *v);
    }
};

std::string dump(const std::vector<float> &v)
{
    std::ostringstream o;
    for (size_t i = 0; i < v.size(); i++)
        o << (i ? " " : "") << v[i];
    return o.str();
}

void expectStream(const std::vector<float> &want, const std::vector<float> &got)
{
    ASSERT_EQ(want.size(), got.size()) << "want " << dump(want) << "\n got " << dump(got);
    for (size_t i = 0; i < want.size(); i++)
        ASSERT_NEAR(want[i], got[i], 1e-5f * (1.0f + std::fabs(want[i])))
            << "float " << i << "\nwant " << dump(want) << "\n got " << dump(got);
}

void issue(const MV &v)
{
    glEdgeFlag(v.edge ? GL_TRUE : GL_FALSE);
    glColor4ub(v.c[0], v.c[1], v.c[2], v.c[3]);
    glTexCoord4f(v.s, v.t, v.r, v.q);
    glVertex3f(v.x, v.y, v.z);
}

// Runs draw in feedback mode with a buffer of cap floats; returns what
// glRenderMode reported and the floats written.
std::vector<float> runFeedback(GLenum type, const std::function<void()> &draw, GLint *ret = nullptr,
                               GLsizei cap = 4096)
{
    std::vector<float> buf((size_t)cap + 1, -12345.0f);
    glFeedbackBuffer(cap, type, buf.data());
    EXPECT_EQ(glRenderMode(GL_FEEDBACK), 0);
    draw();
    GLint n = glRenderMode(GL_RENDER);
    if (ret)
        *ret = n;
    EXPECT_EQ(buf[(size_t)cap], -12345.0f) << "written past the end";
    buf.resize(n >= 0 ? (size_t)n : (size_t)cap);
    return buf;
}

// The vertices of each primitive kind: distinct positions, colours and
// texture coordinates, inside the view volume; one vertex of each
// independent polygon kind has its edge flag off.
std::vector<MV> verticesFor(GLenum prim)
{
    int n = 0;
    switch (prim) {
    case GL_POINTS: n = 3; break;
    case GL_LINES: case GL_LINE_STRIP: case GL_LINE_LOOP: n = 4; break;
    case GL_TRIANGLES: n = 6; break;
    case GL_TRIANGLE_STRIP: case GL_TRIANGLE_FAN: case GL_POLYGON: n = 5; break;
    case GL_QUADS: n = 8; break;
    case GL_QUAD_STRIP: n = 6; break;
    }
    std::vector<MV> v;
    for (int i = 0; i < n; i++) {
        MV m;
        m.x = -0.75f + 0.25f * (float)(i % 4) + 0.03125f * (float)i;
        m.y = -0.5f + 0.25f * (float)((i * 3) % 5);
        m.z = -0.5f + 0.125f * (float)i;
        m.c[0] = (GLubyte)(10 * i + 5);
        m.c[1] = (GLubyte)(255 - 20 * i);
        m.c[2] = (GLubyte)(128 + i);
        m.c[3] = (GLubyte)(200 - i);
        m.s = 0.125f * (float)i;
        m.t = 1.0f - 0.0625f * (float)i;
        m.r = 0.5f + (float)i;
        m.q = 1.0f + 0.25f * (float)i;
        v.push_back(m);
    }
    if (prim == GL_TRIANGLES)
        v[1].edge = false;
    if (prim == GL_QUADS)
        v[6].edge = false;
    if (prim == GL_POLYGON)
        v[3].edge = false;
    return v;
}

bool isPolygonKind(GLenum p) { return p >= GL_TRIANGLES; }
bool independent(GLenum p) { return p == GL_TRIANGLES || p == GL_QUADS || p == GL_POLYGON; }

// The polygons of a primitive, each as its vertices in order.
std::vector<std::vector<int>> polygonsOf(GLenum prim, int n)
{
    std::vector<std::vector<int>> out;
    switch (prim) {
    case GL_TRIANGLES:
        for (int i = 0; i + 2 < n; i += 3) out.push_back({i, i + 1, i + 2});
        break;
    case GL_TRIANGLE_STRIP: // odd triangles swap their first two so that all share the strip's winding
        for (int i = 0; i + 2 < n; i++) out.push_back(i & 1 ? std::vector<int>{i + 1, i, i + 2} : std::vector<int>{i, i + 1, i + 2});
        break;
    case GL_TRIANGLE_FAN:
        for (int i = 1; i + 1 < n; i++) out.push_back({0, i, i + 1});
        break;
    case GL_QUADS:
        for (int i = 0; i + 3 < n; i += 4) out.push_back({i, i + 1, i + 2, i + 3});
        break;
    case GL_QUAD_STRIP:
        for (int i = 0; i + 3 < n; i += 2) out.push_back({i, i + 1, i + 3, i + 2});
        break;
    case GL_POLYGON: {
        std::vector<int> all;
        for (int i = 0; i < n; i++) all.push_back(i);
        out.push_back(all);
        break;
    }
    }
    return out;
}

// Segments of a polygon kind drawn in line mode. The independent kinds
// follow their boundary edges (an edge is drawn when the vertex it starts
// from has its flag set); strips and fans draw every edge of every
// triangle or quad, beginning with the edge from the first vertex.
std::vector<std::pair<int, int>> edgesOf(GLenum prim, const std::vector<MV> &v)
{
    const int n = (int)v.size();
    std::vector<std::pair<int, int>> e;
    switch (prim) {
    case GL_TRIANGLES: case GL_QUADS: case GL_POLYGON:
        for (const auto &p : polygonsOf(prim, n))
            for (size_t k = 0; k < p.size(); k++)
                if (v[(size_t)p[k]].edge) e.push_back({p[k], p[(k + 1) % p.size()]});
        break;
    case GL_TRIANGLE_STRIP: // each triangle's edges in its own vertex order
        for (const auto &p : polygonsOf(prim, n)) e.insert(e.end(), {{p[0], p[1]}, {p[1], p[2]}, {p[2], p[0]}});
        break;
    case GL_TRIANGLE_FAN:
        for (int i = 0; i + 2 < n; i++) e.insert(e.end(), {{0, i + 1}, {i + 1, i + 2}, {i + 2, 0}});
        break;
    case GL_QUAD_STRIP:
        for (int j = 0; j + 3 < n; j += 2) e.insert(e.end(), {{j, j + 1}, {j + 1, j + 3}, {j + 3, j + 2}, {j + 2, j}});
        break;
    }
    return e;
}

Stream expected(GLenum type, GLenum prim, GLenum mode, const std::vector<MV> &v)
{
    Stream s{type, {}};
    const int n = (int)v.size();
    if (prim == GL_POINTS) {
        for (const MV &m : v) s.point(m);
    } else if (prim == GL_LINES) {
        for (int i = 0; i + 1 < n; i += 2) s.line(true, v[(size_t)i], v[(size_t)i + 1]);
    } else if (prim == GL_LINE_STRIP || prim == GL_LINE_LOOP) {
        // Line stipple is on: the stipple restarts with each strip.
        for (int i = 0; i + 1 < n; i++) s.line(i == 0, v[(size_t)i], v[(size_t)i + 1]);
        if (prim == GL_LINE_LOOP) s.line(false, v[(size_t)n - 1], v[0]);
    } else if (mode == GL_FILL) {
        for (const auto &p : polygonsOf(prim, n)) {
            s.token(GL_POLYGON_TOKEN);
            s.f.push_back((float)p.size());
            for (int i : p) vertexFloats(s.f, type, v[(size_t)i]);
        }
    } else if (mode == GL_LINE) {
        bool first = true; // the stipple restarts at the Begin of a polygon kind
        for (const auto &e : edgesOf(prim, v)) {
            s.line(first, v[(size_t)e.first], v[(size_t)e.second]);
            first = false;
        }
    } else {
        // Each polygon's vertices, in its own order: a vertex that several
        // polygons share is a point of each.
        for (const auto &p : polygonsOf(prim, n))
            for (int i : p)
                if (!independent(prim) || v[(size_t)i].edge) s.point(v[(size_t)i]);
    }
    return s;
}

const GLenum kTypes[] = {GL_2D, GL_3D, GL_3D_COLOR, GL_3D_COLOR_TEXTURE, GL_4D_COLOR_TEXTURE};
const GLenum kPrims[] = {GL_POINTS,         GL_LINES,        GL_LINE_STRIP, GL_LINE_LOOP,  GL_TRIANGLES,
                         GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_QUADS,      GL_QUAD_STRIP, GL_POLYGON};
const GLenum kModes[] = {GL_FILL, GL_LINE, GL_POINT};

TEST(Feedback, EveryKindModeAndLayout)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    glEnable(GL_LINE_STIPPLE);
    for (GLenum type : kTypes)
        for (GLenum prim : kPrims)
            for (GLenum mode : kModes) {
                if (!isPolygonKind(prim) && mode != GL_FILL)
                    continue; // the polygon mode does not touch points and lines
                SCOPED_TRACE(::testing::Message() << "type 0x" << std::hex << type << " prim " << prim
                                                  << " mode 0x" << mode);
                glPolygonMode(GL_FRONT_AND_BACK, mode);
                const std::vector<MV> v = verticesFor(prim);
                GLint ret = 0;
                std::vector<float> got = runFeedback(type, [&] {
                    glBegin(prim);
                    for (const MV &m : v) issue(m);
                    glEnd();
                }, &ret);
                const Stream want = expected(type, prim, mode, v);
                EXPECT_EQ(ret, (GLint)want.f.size());
                expectStream(want.f, got);
                ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
            }
}

TEST(Feedback, QuadStripAndTriangleStripOrder)
{
    Ctx g;
    // A quad strip of six vertices gives two quads, v0 v1 v3 v2 and
    // v2 v3 v5 v4; the second triangle of a strip is v2 v1 v3.
    MV v[6];
    for (int i = 0; i < 6; i++) v[i] = MV{0.1f * (float)i, 0.05f * (float)(i * i % 7), 0, {0, 0, 0, 255}, 0, 0, 0, 1};
    std::vector<float> got = runFeedback(GL_3D, [&] {
        glBegin(GL_QUAD_STRIP);
        for (const MV &m : v) glVertex3f(m.x, m.y, m.z);
        glEnd();
    });
    Stream s{GL_3D, {}};
    s.polygon({&v[0], &v[1], &v[3], &v[2]});
    s.polygon({&v[2], &v[3], &v[5], &v[4]});
    expectStream(s.f, got);

    got = runFeedback(GL_3D, [&] {
        glBegin(GL_TRIANGLE_STRIP);
        for (int i = 0; i < 4; i++) glVertex3f(v[i].x, v[i].y, v[i].z);
        glEnd();
    });
    Stream t{GL_3D, {}};
    t.polygon({&v[0], &v[1], &v[2]});
    t.polygon({&v[2], &v[1], &v[3]});
    expectStream(t.f, got);
}

// A strip whose facing changes is split by the triangle path (here for
// two-sided lighting, or for culling of neither face) into runs that may
// start at an odd triangle: every triangle is reported as on the plain
// path, odd ones as (v_i+1, v_i, v_i+2), in fill and in line mode.
TEST(Feedback, SplitStripKeepsEachTrianglesVertexOrder)
{
    Ctx g;
    // Triangles 0 and 1 face one way, 2 the other, 3 and 4 the first way
    // again: the last run starts at an odd triangle.
    const float xy[7][2] = {{-0.8f, -0.5f}, {-0.6f, 0.5f}, {-0.4f, -0.5f}, {-0.2f, 0.5f},
                            {-0.5f, 0.1f},  {0.3f, 0.6f},  {0.4f, -0.4f}};
    MV v[7];
    for (int i = 0; i < 7; i++) v[i] = MV{xy[i][0], xy[i][1], 0, {0, 0, 0, 255}, 0, 0, 0, 1};
    const std::vector<MV> mv(v, v + 7);
    enum Split { Plain, TwoSided, FrontModeDiffers };
    for (GLenum mode : {GL_FILL, GL_LINE})
        for (Split split : {Plain, TwoSided, FrontModeDiffers}) {
            SCOPED_TRACE(::testing::Message() << "mode 0x" << std::hex << mode << " split " << split);
            if (split == TwoSided) {
                glEnable(GL_LIGHTING);
                glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
            }
            glPolygonMode(GL_FRONT, mode);
            glPolygonMode(GL_BACK, split == FrontModeDiffers && mode == GL_FILL ? GL_LINE : mode);
            std::vector<float> got = runFeedback(GL_3D, [&] {
                glBegin(GL_TRIANGLE_STRIP);
                for (const MV &m : v) glVertex3f(m.x, m.y, m.z);
                glEnd();
            });
            glDisable(GL_LIGHTING);
            glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 0);
            if (split == FrontModeDiffers && mode == GL_FILL) {
                // Front faces filled, back faces as lines.
                Stream s{GL_3D, {}};
                bool firstLine = true;
                for (const auto &p : polygonsOf(GL_TRIANGLE_STRIP, 7)) {
                    const MV &a = v[p[0]], &b = v[p[1]], &c = v[p[2]];
                    if ((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y) > 0) {
                        s.polygon({&a, &b, &c});
                        continue;
                    }
                    s.line(firstLine, a, b), s.line(false, b, c), s.line(false, c, a);
                    firstLine = false;
                }
                expectStream(s.f, got);
                continue;
            }
            expectStream(expected(GL_3D, GL_TRIANGLE_STRIP, mode, mv).f, got);
        }
}

TEST(Feedback, ColourForms)
{
    {
        Ctx g;
        std::vector<float> got = runFeedback(GL_3D_COLOR, [] {
            glBegin(GL_POINTS);
            glColor4ub(255, 0, 128, 255);
            glVertex2f(0, 0);
            glEnd();
        });
        expectStream({(float)GL_POINT_TOKEN, 50, 50, 0.5f, 1.0f, 0.0f, 128.0f * kByte, 1.0f}, got);
    }
    {
        Ctx g(OGL_INDEX | OGL_DEPTH);
        ASSERT_NE(g.c, nullptr);
        std::vector<float> got = runFeedback(GL_3D_COLOR, [] {
            glBegin(GL_POINTS);
            glIndexi(5);
            glVertex2f(0, 0);
            glEnd();
        });
        expectStream({(float)GL_POINT_TOKEN, 50, 50, 0.5f, 5.0f}, got);
    }
}

TEST(Feedback, PointReportsItsClipW)
{
    Ctx g;
    std::vector<float> got = runFeedback(GL_4D_COLOR_TEXTURE, [] {
        glBegin(GL_POINTS);
        glColor4ub(0, 0, 0, 255);
        glTexCoord2f(0.5f, 0.25f);
        glVertex4f(0.2f, 0.4f, 0.6f, 2.0f);
        glEnd();
    });
    expectStream({(float)GL_POINT_TOKEN, 55, 60, 0.65f, 2.0f, 0, 0, 0, 1, 0.5f, 0.25f, 0, 1}, got);
}

// With texturing off, generated coordinates are still reported.
TEST(Feedback, GeneratedTextureCoordinates)
{
    Ctx g;
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    std::vector<float> got = runFeedback(GL_3D_COLOR_TEXTURE, [] {
        glBegin(GL_POINTS);
        glColor4ub(0, 0, 0, 255);
        glTexCoord4f(9, 9, 0.5f, 1);
        glVertex2f(0.25f, -0.5f); // s = x by the default object plane, t = y by the default eye plane
        glEnd();
    });
    expectStream({(float)GL_POINT_TOKEN, 62.5f, 25, 0.5f, 0, 0, 0, 1, 0.25f, -0.5f, 0.5f, 1}, got);
}

// Shared vertices: each of them is written several times, and every time
// with the texture matrix applied once.
TEST(Feedback, TextureMatrixAppliedOncePerVertex)
{
    Ctx g;
    glMatrixMode(GL_TEXTURE);
    glScalef(2, 3, 4);
    glMatrixMode(GL_MODELVIEW);
    std::vector<MV> v = verticesFor(GL_TRIANGLE_STRIP);
    std::vector<MV> scaled = v;
    for (MV &m : scaled) {
        m.s *= 2;
        m.t *= 3;
        m.r *= 4;
    }
    for (GLenum mode : kModes) {
        SCOPED_TRACE(mode);
        glPolygonMode(GL_FRONT_AND_BACK, mode);
        for (int pass = 0; pass < 2; pass++) {
            std::vector<float> got = runFeedback(GL_3D_COLOR_TEXTURE, [&] {
                glBegin(GL_TRIANGLE_STRIP);
                for (const MV &m : v) issue(m);
                glEnd();
            });
            expectStream(expected(GL_3D_COLOR_TEXTURE, GL_TRIANGLE_STRIP, mode, scaled).f, got);
        }
    }
}

// The part of a polygon inside the view volume arrives as one polygon.
TEST(Feedback, ClippedPolygonAndLine)
{
    Ctx g;
    std::vector<float> got = runFeedback(GL_3D_COLOR, [] {
        glBegin(GL_TRIANGLES);
        glColor4ub(255, 0, 0, 255);
        glVertex2f(-0.5f, -0.5f);
        glColor4ub(0, 255, 0, 255);
        glVertex2f(1.5f, -0.5f);
        glColor4ub(0, 0, 255, 255);
        glVertex2f(-0.5f, 0.5f);
        glEnd();
    });
    ASSERT_EQ(got.size(), 2u + 4u * 7u);
    EXPECT_EQ(got[0], (float)GL_POLYGON_TOKEN);
    EXPECT_EQ(got[1], 4.0f);
    // The cut points: x = 1 on the edge v0 v1 (3/4 of the way) and on the
    // edge v1 v2 (1/4 of the way).
    struct W {
        float x, y, r, g, b;
    } want[4] = {{25, 25, 1, 0, 0},
                 {100, 25, 0.25f, 0.75f, 0},
                 {100, 37.5f, 0, 0.75f, 0.25f},
                 {25, 75, 0, 0, 1}};
    // Any vertex may come first; the cyclic order is fixed.
    int start = -1;
    for (int k = 0; k < 4; k++)
        if (std::fabs(got[2 + 7 * (size_t)k] - 25) < 1e-3f && std::fabs(got[3 + 7 * (size_t)k] - 25) < 1e-3f)
            start = k;
    ASSERT_GE(start, 0);
    for (int k = 0; k < 4; k++) {
        const float *f = &got[2 + 7 * (size_t)((start + k) % 4)];
        SCOPED_TRACE(k);
        EXPECT_NEAR(f[0], want[k].x, 1e-3f);
        EXPECT_NEAR(f[1], want[k].y, 1e-3f);
        EXPECT_NEAR(f[2], 0.5f, 1e-5f);
        EXPECT_NEAR(f[3], want[k].r, 2.5f / 255);
        EXPECT_NEAR(f[4], want[k].g, 2.5f / 255);
        EXPECT_NEAR(f[5], want[k].b, 2.5f / 255);
        EXPECT_NEAR(f[6], 1.0f, 1e-6f);
    }

    // A point outside gives nothing; a line is cut at the boundary.
    got = runFeedback(GL_2D, [] {
        glBegin(GL_POINTS);
        glVertex2f(1.5f, 0);
        glEnd();
        glBegin(GL_LINES);
        glVertex2f(0, 0);
        glVertex2f(0, 3);
        glEnd();
    });
    expectStream({(float)GL_LINE_RESET_TOKEN, 50, 50, 50, 100}, got);

    // A polygon wholly outside gives nothing.
    got = runFeedback(GL_2D, [] {
        glBegin(GL_TRIANGLES);
        glVertex2f(2, 2);
        glVertex2f(3, 2);
        glVertex2f(2, 3);
        glEnd();
    });
    EXPECT_TRUE(got.empty());
}

// Polygons that end exactly at, or run past, the end of the vertex buffer
// (60 entries): in line mode every boundary edge is reported once, the
// closing one included; in point mode every vertex once. A three-vertex
// polygon before moves the end within the buffer; a vertex outside the
// view volume sends the pieces through the clipper.
TEST(Feedback, LargePolygonsKeepEveryEdgeAndVertexAtTheBufferEnd)
{
    Ctx g;
    struct Case {
        int prefix; // vertices of a polygon given first, 0 or 3
        int n;
        bool clipped;
        bool w = false;      // four-component vertices, w = 2
        bool arrays = false; // glDrawArrays instead of glBegin/glVertex/glEnd
    } cases[] = {{0, 60, false},        {0, 118, false},      {3, 57, false},  {0, 59, false},
                 {0, 61, false},        {0, 176, false},      {3, 115, false}, {0, 60, true},
                 {0, 118, true},        {3, 57, true},        {0, 60, false, true}, {3, 57, true, true},
                 {0, 60, false, false, true}, {0, 118, true, false, true}, {3, 57, false, true, true}};
    for (const Case &c : cases)
        for (GLenum mode : {GL_LINE, GL_POINT}) {
            SCOPED_TRACE(::testing::Message() << "prefix " << c.prefix << " n " << c.n << (c.clipped ? " clipped" : "")
                                              << (c.w ? " w" : "") << (c.arrays ? " arrays" : "")
                                              << (mode == GL_LINE ? " line" : " point"));
            auto vertex = [&](const std::pair<float, float> &p) {
                if (c.w)
                    glVertex4f(2 * p.first, 2 * p.second, 0.0f, 2.0f);
                else
                    glVertex2f(p.first, p.second);
            };
            // Vertex i of the big polygon on a circle; vertex 5 (clipped
            // case) far to the right. Prefix vertices near the centre.
            std::vector<std::pair<float, float>> pos;
            for (int i = 0; i < c.prefix; i++)
                pos.push_back({0.01f * (float)i, 0.02f * (float)(i * i)});
            for (int i = 0; i < c.n; i++) {
                const double a = 2.0 * M_PI * i / c.n;
                pos.push_back({(float)(0.8 * std::cos(a)), (float)(0.8 * std::sin(a))});
            }
            const int clippedIx = c.clipped ? c.prefix + 5 : -1;
            if (clippedIx >= 0)
                pos[(size_t)clippedIx].first = 3.0f;
            glPolygonMode(GL_FRONT_AND_BACK, mode);
            std::vector<float> got = runFeedback(
                GL_2D,
                [&] {
                    if (c.arrays) {
                        std::vector<GLfloat> xyzw;
                        for (const auto &p : pos) {
                            const float k = c.w ? 2.0f : 1.0f;
                            xyzw.insert(xyzw.end(), {k * p.first, k * p.second, 0.0f, k});
                        }
                        glVertexPointer(4, GL_FLOAT, 0, xyzw.data());
                        glEnableClientState(GL_VERTEX_ARRAY);
                        if (c.prefix)
                            glDrawArrays(GL_POLYGON, 0, c.prefix);
                        glDrawArrays(GL_POLYGON, c.prefix, c.n);
                        glDisableClientState(GL_VERTEX_ARRAY);
                        return;
                    }
                    if (c.prefix) {
                        glBegin(GL_POLYGON);
                        for (int i = 0; i < c.prefix; i++)
                            vertex(pos[(size_t)i]);
                        glEnd();
                    }
                    glBegin(GL_POLYGON);
                    for (int i = c.prefix; i < c.prefix + c.n; i++)
                        vertex(pos[(size_t)i]);
                    glEnd();
                },
                nullptr, 8192);
            // Which given vertex a reported position is, or -1 (a point the
            // clipper made).
            auto which = [&](float x, float y) {
                for (size_t i = 0; i < pos.size(); i++)
                    if (std::fabs(x - (pos[i].first * 50 + 50)) < 1e-3f && std::fabs(y - (pos[i].second * 50 + 50)) < 1e-3f)
                        return (int)i;
                return -1;
            };
            std::multiset<std::pair<int, int>> reported;
            for (size_t k = 0; k < got.size();) {
                const GLenum t = (GLenum)got[k];
                if (t == GL_POINT_TOKEN) {
                    reported.insert({which(got[k + 1], got[k + 2]), -1});
                    k += 3;
                } else {
                    ASSERT_TRUE(t == GL_LINE_TOKEN || t == GL_LINE_RESET_TOKEN) << "token " << t;
                    reported.insert({which(got[k + 1], got[k + 2]), which(got[k + 3], got[k + 4])});
                    k += 5;
                }
            }
            std::multiset<std::pair<int, int>> want;
            auto add = [&](int from, int count) {
                for (int i = 0; i < count; i++) {
                    const int a = from + i, b = from + (i + 1) % count;
                    if (a == clippedIx || (mode == GL_LINE && b == clippedIx))
                        continue;
                    want.insert(mode == GL_LINE ? std::pair<int, int>{a, b} : std::pair<int, int>{a, -1});
                }
            };
            add(0, c.prefix);
            add(c.prefix, c.n);
            // What the clipper made is not looked at.
            std::multiset<std::pair<int, int>> seen;
            for (const auto &e : reported)
                if (e.first >= 0 && (mode == GL_POINT || e.second >= 0))
                    seen.insert(e);
            EXPECT_EQ(seen, want);
            ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        }
}

// Texture coordinates of a clipped vertex are interpolated like its
// colour, whether or not texturing is on.
TEST(Feedback, ClippedVertexCarriesTextureCoordinates)
{
    Ctx g;
    glEnable(GL_LINE_STIPPLE);
    std::vector<float> got = runFeedback(GL_3D_COLOR_TEXTURE, [] {
        glBegin(GL_LINE_STRIP);
        glColor4ub(0, 0, 0, 255);
        glTexCoord4f(0, 1, 2, 1);
        glVertex2f(0, 0);
        glTexCoord4f(1, 0, 4, 1);
        glVertex2f(2, 0);
        glEnd();
    });
    expectStream({(float)GL_LINE_RESET_TOKEN, 50, 50, 0.5f, 0, 0, 0, 1, 0, 1, 2, 1, 100, 50, 0.5f, 0, 0, 0, 1, 0.5f,
                  0.5f, 3, 1},
                 got);
}

// A separate line keeps restarting the stipple when clipping cuts it.
TEST(Feedback, ClippedSeparateLineRestartsTheStipple)
{
    Ctx g;
    std::vector<float> got = runFeedback(GL_2D, [] {
        glBegin(GL_LINES);
        glVertex2f(0, 0);
        glVertex2f(0.5f, 0);
        glVertex2f(0, 0);
        glVertex2f(3, 0);
        glEnd();
    });
    expectStream({(float)GL_LINE_RESET_TOKEN, 50, 50, 75, 50, (float)GL_LINE_RESET_TOKEN, 50, 50, 100, 50}, got);
}

// State changes during a pass that re-pick the dispatch tables keep the
// texture coordinates flowing into the records.
TEST(Feedback, TextureCoordinatesSurviveTableChanges)
{
    Ctx g;
    std::vector<float> got = runFeedback(GL_3D_COLOR_TEXTURE, [] {
        glEnable(GL_FOG);
        glDisable(GL_FOG);
        glEnable(GL_LIGHTING);
        glDisable(GL_LIGHTING);
        glBegin(GL_POINTS);
        glColor4ub(0, 0, 0, 255);
        glTexCoord4f(0.5f, 0.25f, 0.125f, 2);
        glVertex2f(0, 0);
        glEnd();
    });
    expectStream({(float)GL_POINT_TOKEN, 50, 50, 0.5f, 0, 0, 0, 1, 0.5f, 0.25f, 0.125f, 2}, got);
}

TEST(Feedback, PassThroughKeepsItsPlace)
{
    Ctx g;
    std::vector<float> got = runFeedback(GL_2D, [] {
        glBegin(GL_POINTS);
        glVertex2f(0, 0);
        glEnd();
        glPassThrough(7.5f);
        glBegin(GL_POINTS);
        glVertex2f(0.5f, 0);
        glEnd();
    });
    expectStream({(float)GL_POINT_TOKEN, 50, 50, (float)GL_PASS_THROUGH_TOKEN, 7.5f, (float)GL_POINT_TOKEN, 75, 50},
                 got);
    // Outside feedback mode it does nothing at all.
    glPassThrough(1.0f);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(Feedback, BufferSizesAndOverflow)
{
    Ctx g;
    auto triangle = [] {
        glBegin(GL_TRIANGLES);
        glVertex2f(0, 0);
        glVertex2f(0.5f, 0);
        glVertex2f(0, 0.5f);
        glEnd();
    };
    const std::vector<float> full = {(float)GL_POLYGON_TOKEN, 3, 50, 50, 0.5f, 75, 50, 0.5f, 50, 75, 0.5f};
    GLint ret = 0;

    std::vector<float> got = runFeedback(GL_3D, triangle, &ret, (GLsizei)full.size());
    EXPECT_EQ(ret, (GLint)full.size()) << "an exactly filled buffer has not overflowed";
    expectStream(full, got);

    got = runFeedback(GL_3D, triangle, &ret, (GLsizei)full.size() - 1);
    EXPECT_EQ(ret, -1);
    expectStream(std::vector<float>(full.begin(), full.end() - 1), got);

    got = runFeedback(GL_3D, triangle, &ret, 0);
    EXPECT_EQ(ret, -1);

    // Nothing drawn in a pass with an empty buffer is no overflow.
    got = runFeedback(GL_3D, [] {}, &ret, 0);
    EXPECT_EQ(ret, 0);

    // After an overflow the next pass starts clean, with or without a new
    // glFeedbackBuffer.
    std::vector<float> buf(6, -1.0f);
    glFeedbackBuffer(4, GL_3D, buf.data());
    glRenderMode(GL_FEEDBACK);
    triangle();
    EXPECT_EQ(glRenderMode(GL_FEEDBACK), -1);
    glBegin(GL_POINTS);
    glVertex2f(0, 0);
    glEnd();
    EXPECT_EQ(glRenderMode(GL_RENDER), 4);
    expectStream({(float)GL_POINT_TOKEN, 50, 50, 0.5f}, std::vector<float>(buf.begin(), buf.begin() + 4));
    EXPECT_EQ(buf[4], -1.0f);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(Feedback, SecondSwitchReturnsTheFirstPassAndRestarts)
{
    Ctx g;
    std::vector<float> buf(64, 0);
    glFeedbackBuffer(64, GL_2D, buf.data());
    EXPECT_EQ(glRenderMode(GL_FEEDBACK), 0);
    glBegin(GL_POINTS);
    glVertex2f(0, 0);
    glVertex2f(0.5f, 0.5f);
    glEnd();
    EXPECT_EQ(glRenderMode(GL_FEEDBACK), 6);
    glBegin(GL_POINTS);
    glVertex2f(-0.5f, 0);
    glEnd();
    EXPECT_EQ(glRenderMode(GL_RENDER), 3);
    expectStream({(float)GL_POINT_TOKEN, 25, 50}, std::vector<float>(buf.begin(), buf.begin() + 3));
}

TEST(Feedback, BufferCommandErrors)
{
    Ctx g;
    GLfloat a[8], b[8];
    glFeedbackBuffer(8, GL_2D - 1, a);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glFeedbackBuffer(8, GL_4D_COLOR_TEXTURE + 1, a);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glFeedbackBuffer(-1, GL_2D, a);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    glRenderMode(GL_FEEDBACK);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION) << "no buffer has been given yet";

    glFeedbackBuffer(8, GL_2D, a);
    glRenderMode(GL_FEEDBACK);
    glFeedbackBuffer(8, GL_3D, b);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION) << "not while in feedback mode";
    glBegin(GL_POINTS);
    glVertex2f(0, 0);
    glEnd();
    EXPECT_EQ(glRenderMode(GL_RENDER), 3) << "the first buffer and type stay in force";
    EXPECT_EQ(a[0], (float)GL_POINT_TOKEN);

    EXPECT_EQ(glRenderMode(GL_RENDER + 3), 0);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    EXPECT_EQ(glRenderMode(GL_RENDER - 1), 0);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
}

// A switch into a mode without its buffer leaves the context wholly in the
// mode it was in: pass, renderers and buffers.
TEST(Feedback, FailedSwitchKeepsTheOldMode)
{
    Ctx g;
    RenRecordClear();
    RenRecordEnable(1);
    EXPECT_EQ(glRenderMode(GL_FEEDBACK), 0);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    glBegin(GL_POINTS);
    glVertex2f(0, 0);
    glEnd();
    glFlush();
    RenRecordEnable(0);
    int drawn = 0;
    for (int i = 0; i < RenRecordCount(); i++)
        if (std::string(RenRecordGet(i)->op).rfind("Points", 0) == 0)
            drawn++;
    EXPECT_EQ(drawn, 1) << "still rendering";
    GLint mode = 0;
    glGetIntegerv(GL_RENDER_MODE, &mode);
    EXPECT_EQ(mode, GL_RENDER);
    GLfloat buf[16];
    glFeedbackBuffer(16, GL_2D, buf);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << "not taken for feedback mode";

    // In feedback mode, a refused switch into selection keeps the pass.
    EXPECT_EQ(glRenderMode(GL_FEEDBACK), 0);
    glBegin(GL_POINTS);
    glVertex2f(0, 0);
    glEnd();
    EXPECT_EQ(glRenderMode(GL_SELECT), 0);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    glGetIntegerv(GL_RENDER_MODE, &mode);
    EXPECT_EQ(mode, GL_FEEDBACK);
    glBegin(GL_POINTS);
    glVertex2f(0.5f, 0);
    glEnd();
    EXPECT_EQ(glRenderMode(GL_RENDER), 6);
    expectStream({(float)GL_POINT_TOKEN, 50, 50, (float)GL_POINT_TOKEN, 75, 50}, std::vector<float>(buf, buf + 6));
}

// glBitmap, glDrawPixels and glCopyPixels report the raster position as it
// stands, moved by earlier bitmaps.
TEST(Feedback, RasterPositionRecords)
{
    Ctx g;
    const GLubyte px[4] = {0, 0, 0, 0};
    std::vector<float> got = runFeedback(GL_2D, [&] {
        glRasterPos2f(0, 0);
        glBitmap(0, 0, 0, 0, 5, 7, nullptr);
        glBitmap(0, 0, 0, 0, 5, 7, nullptr);
        glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glCopyPixels(0, 0, 1, 1, GL_COLOR);
    });
    expectStream({(float)GL_BITMAP_TOKEN, 50, 50, (float)GL_BITMAP_TOKEN, 55, 57, (float)GL_DRAW_PIXEL_TOKEN, 60, 64,
                  (float)GL_COPY_PIXEL_TOKEN, 60, 64},
                 got);
}

} // namespace

namespace {

const float kResetSquare[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

void drawSquare(GLenum mode)
{
    glBegin(mode);
    for (const auto &p : kResetSquare)
        glVertex2fv(p);
    glEnd();
}

std::vector<GLenum> tokensOf(void (*what)())
{
    std::vector<GLenum> t;
    for (const evalfix::FbRecord &r : evalfix::feedback([&] { what(); }))
        t.push_back(r.token);
    return t;
}

// The stipple counter restarts at every Begin, so the first segment of a line
// strip or loop is a reset token, and the others are not, whatever was drawn
// before and whether or not stippling is enabled.
TEST(Feedback, LineStripStartsWithAResetTokenWhateverCameBefore)
{
    for (int stipple = 0; stipple < 2; stipple++) {
        Ctx g;
        if (stipple)
            glEnable(GL_LINE_STIPPLE);
        const std::vector<GLenum> strip = {GL_LINE_RESET_TOKEN, GL_LINE_TOKEN, GL_LINE_TOKEN};
        const std::vector<GLenum> loop = {GL_LINE_RESET_TOKEN, GL_LINE_TOKEN, GL_LINE_TOKEN, GL_LINE_TOKEN};
        EXPECT_EQ(tokensOf([] { drawSquare(GL_LINE_STRIP); }), strip) << stipple;
        EXPECT_EQ(tokensOf([] { drawSquare(GL_LINE_LOOP); }), loop) << stipple;
        std::vector<GLenum> afterPolygon = {GL_POLYGON_TOKEN};
        afterPolygon.insert(afterPolygon.end(), strip.begin(), strip.end());
        EXPECT_EQ(tokensOf([] {
                      drawSquare(GL_POLYGON);
                      drawSquare(GL_LINE_STRIP);
                  }),
                  afterPolygon)
            << stipple;
        EXPECT_EQ(tokensOf([] { drawSquare(GL_LINE_STRIP); }), strip) << stipple;
    }
}

// Every glBegin restarts the line stipple, whichever path gives the
// primitives and however many Begin/End groups then share one batch: in
// feedback the first segment of each group is a reset token and no other is
// (but for separate lines, which restart at every segment), and in pixels
// the stipple pattern starts afresh at the first edge of each group.
TEST(Feedback, EveryBeginRestartsTheStipple)
{
    Ctx g;
    glfix::pixelSpace(kSize, kSize);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0x00FF); // 8 pixels on, 8 off
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    struct Kind {
        GLenum mode;
        int segments; // in feedback, of one group
        const char *order; // of the corners A B C D; the first edge is always A to B
    } kinds[] = {{GL_LINES, 2, "ABCD"},         {GL_LINE_STRIP, 3, "ABCD"}, {GL_LINE_LOOP, 4, "ABCD"},
                 {GL_TRIANGLES, 3, "ABC"},      {GL_TRIANGLE_STRIP, 6, "ABDC"}, {GL_TRIANGLE_FAN, 6, "ABCD"},
                 {GL_QUADS, 4, "ABCD"},         {GL_QUAD_STRIP, 4, "ABDC"}, {GL_POLYGON, 4, "ABCD"}};
    // Group k is the rectangle from (10, y) to (30, y + 10), y = 20 + 40 k;
    // its edge A-B covers the pixels 10 to 29 of row y.
    auto group = [](const Kind &kd, int k) {
        const float y = 20.5f + 40.0f * (float)k;
        drawpaths::Prim p{kd.mode, {}};
        for (const char *c = kd.order; *c; c++)
            p.v.push_back({*c == 'A' || *c == 'D' ? 10.0f : 30.0f, *c == 'A' || *c == 'B' ? y : y + 10.0f, 0});
        return p;
    };
    for (drawpaths::Path path : drawpaths::kPaths)
        for (const Kind &kd : kinds) {
            SCOPED_TRACE(::testing::Message() << drawpaths::name(path) << ", mode " << kd.mode);
            const std::vector<drawpaths::Prim> prims = {group(kd, 0), group(kd, 1)};
            std::vector<GLenum> want;
            for (int k = 0; k < 2; k++)
                for (int i = 0; i < kd.segments; i++)
                    want.push_back(i == 0 || kd.mode == GL_LINES ? GL_LINE_RESET_TOKEN : GL_LINE_TOKEN);
            std::vector<GLenum> got;
            for (const evalfix::FbRecord &r : evalfix::feedback([&] { drawpaths::draw(path, prims); }))
                got.push_back(r.token);
            EXPECT_EQ(got, want);

            glClear(GL_COLOR_BUFFER_BIT);
            drawpaths::draw(path, prims);
            const std::vector<GLubyte> px = glfix::readRGBA(kSize, kSize);
            for (int k = 0; k < 2; k++)
                for (int x = 10; x < 26; x++) {
                    const int y = 20 + 40 * k;
                    EXPECT_EQ(px[((size_t)y * kSize + (size_t)x) * 4] != 0, x < 18) << "group " << k << ", x " << x;
                }
        }
}

} // namespace
