// Clipping through the public API: geometry drawn with glBegin/glVertex
// under projections that cut it, compared with an independent
// double-precision clipper, as it reaches the rasterizer.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/raster_test.h"

#include "clip_reference.h"
#include "draw_paths.h"
#include "gl_fixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using clipref::RV;

struct Fix : ::testing::Test, glfix::GLContext {
    Fix() : GLContext(OGL_RGBA | OGL_DEPTH, 64, 64) {}
    void SetUp() override
    {
        ASSERT_NE(s, nullptr);
        ASSERT_NE(c, nullptr);
        glfix::startRecording();
    }
};

using Call = glfix::DrawCall;

// The render calls since the last clear, and clears.
std::vector<Call> takeDraws()
{
    glFlush();
    std::vector<Call> out = glfix::drawCalls();
    for (Call &c : out)
        for (__glVertexRec &v : c.v)
            v.frontColor = v.color ? *v.color : v.frontColor;
    RenRecordClear();
    return out;
}

double uni(std::mt19937 &rng, double lo, double hi)
{
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}

struct Vtx {
    float x, y, z, w;
    GLubyte r, g, b, a;
};

Vtx randomVtx(std::mt19937 &rng, double wlo, double whi, bool unitW)
{
    double w = unitW ? 1.0 : uni(rng, wlo, whi);
    double s = 2.5 * std::max(std::fabs(w), 0.5);
    return {(float)uni(rng, -s, s), (float)uni(rng, -s, s), (float)uni(rng, -s, s), (float)w,
            (GLubyte)(rng() & 0xFF), (GLubyte)(rng() & 0xFF), (GLubyte)(rng() & 0xFF), (GLubyte)(rng() & 0xFF)};
}

void emit(const Vtx &v, bool four)
{
    glColor4ub(v.r, v.g, v.b, v.a);
    if (four)
        glVertex4f(v.x, v.y, v.z, v.w);
    else
        glVertex3f(v.x, v.y, v.z);
}

// Clip coordinates under identity matrices.
RV toRV(const Vtx &v)
{
    RV r;
    r.c[0] = r.e[0] = v.x;
    r.c[1] = r.e[1] = v.y;
    r.c[2] = r.e[2] = v.z;
    r.c[3] = r.e[3] = v.w;
    r.att[0] = v.b, r.att[1] = v.g, r.att[2] = v.r, r.att[3] = v.a;
    return r;
}

std::vector<clipref::Plane> frustum()
{
    const clipref::Plane *f = clipref::frustumPlanes();
    return std::vector<clipref::Plane>(f, f + 6);
}

std::vector<std::array<double, 2>> outline(const std::vector<__glVertexRec> &v)
{
    std::vector<std::array<double, 2>> p;
    for (const __glVertexRec &x : v)
        p.push_back({x.ndc.x, x.ndc.y});
    return p;
}

bool insideNdc(const __glVertexRec &v, double tol = 1e-5)
{
    return v.ndc.w > 0 && std::fabs(v.ndc.x) <= 1 + tol && std::fabs(v.ndc.y) <= 1 + tol &&
           std::fabs(v.ndc.z) <= 1 + tol;
}

// The polygon that reached the rasterizer against the reference one: the
// same vertices (by projected position) with the same colours, the same
// area.
void expectSamePolygon(const std::vector<__glVertexRec> &got, const std::vector<RV> &ref, double colourTol)
{
    auto nd = [](const RV &r, int k) { return r.c[k] / r.c[3]; };
    for (size_t i = 0; i < got.size(); i++) {
        EXPECT_TRUE(insideNdc(got[i])) << "vertex " << i;
        double best = 1e300;
        size_t bj = 0;
        for (size_t j = 0; j < ref.size(); j++) {
            double d = std::max({std::fabs(got[i].ndc.x - nd(ref[j], 0)), std::fabs(got[i].ndc.y - nd(ref[j], 1)),
                                 std::fabs(got[i].ndc.z - nd(ref[j], 2))});
            if (d < best)
                best = d, bj = j;
        }
        EXPECT_LT(best, 1e-4) << "vertex " << i << " not in the reference";
        if (best >= 1e-4)
            continue;
        EXPECT_NEAR(got[i].ndc.w, 1.0 / ref[bj].c[3], 1e-4 / ref[bj].c[3]);
        for (int k = 0; k < 4; k++)
            EXPECT_NEAR((double)((got[i].frontColor.Pack >> (8 * k)) & 0xFF), ref[bj].att[k], colourTol)
                << "vertex " << i << " byte " << k;
    }
    for (size_t j = 0; j < ref.size(); j++) {
        double best = 1e300;
        for (const __glVertexRec &g : got)
            best = std::min(best, std::max({std::fabs(g.ndc.x - nd(ref[j], 0)), std::fabs(g.ndc.y - nd(ref[j], 1)),
                                            std::fabs(g.ndc.z - nd(ref[j], 2))}));
        EXPECT_LT(best, 1e-4) << "reference vertex " << j << " missing";
    }
    double ar = clipref::area(clipref::projected(ref));
    EXPECT_NEAR(clipref::area(outline(got)), ar, 1e-4 * (1 + std::fabs(ar)));
}

// ---------------------------------------------------------------------------

TEST_F(Fix, RandomTrianglesReachTheRasterizerClipped)
{
    // Three rounds: glVertex3f, glVertex4f with positive w, and w of either
    // sign (points behind the eye).
    const struct {
        bool four;
        double wlo;
        unsigned seed;
    } rounds[] = {{false, 1.0, 11u}, {true, 0.2, 12u}, {true, -2.0, 13u}};
    for (const auto &round : rounds) {
        std::mt19937 rng(round.seed);
        int clipped = 0, inside = 0, outside = 0;
        for (int iter = 0; iter < 1500; iter++) {
            Vtx v[3];
            for (Vtx &x : v)
                x = randomVtx(rng, round.wlo, 2.0, !round.four);
            if (iter % 4 == 0) // a small one, often wholly inside
                for (Vtx &x : v)
                    x.x *= 0.1f, x.y *= 0.1f, x.z *= 0.1f;
            glBegin(GL_TRIANGLES);
            for (const Vtx &x : v)
                emit(x, round.four);
            glEnd();
            std::vector<Call> calls = takeDraws();
            std::vector<RV> ref = clipref::clipPolygon({toRV(v[0]), toRV(v[1]), toRV(v[2])}, frustum());
            SCOPED_TRACE(::testing::Message() << "seed " << round.seed << " iteration " << iter);
            bool allIn = true;
            for (const Vtx &x : v)
                allIn = allIn && std::fabs(x.x) <= x.w && std::fabs(x.y) <= x.w && std::fabs(x.z) <= x.w;
            if (allIn) {
                // Wholly inside: drawn as it came, not through the clipper.
                ASSERT_EQ(calls.size(), 1u);
                EXPECT_EQ(calls[0].mode, GL_TRIANGLES);
                ASSERT_EQ(calls[0].v.size(), 3u);
                for (int k = 0; k < 3; k++) {
                    EXPECT_FLOAT_EQ(calls[0].v[k].ndc.x, v[k].x * (1.0f / v[k].w));
                    EXPECT_EQ(calls[0].v[k].frontColor.Pack,
                              (GLuint)v[k].a << 24 | (GLuint)v[k].r << 16 | (GLuint)v[k].g << 8 | v[k].b);
                }
                inside++;
                continue;
            }
            double ar = ref.empty() ? 0.0 : std::fabs(clipref::area(clipref::projected(ref)));
            if (ar < 1e-6) {
                // Nothing of it inside: nothing visible reaches the rasterizer.
                for (const Call &c : calls)
                    EXPECT_LT(std::fabs(clipref::area(outline(c.v))), 1e-4);
                outside += calls.empty();
                continue;
            }
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].op, "Polygons");
            EXPECT_EQ(calls[0].mode, GL_POLYGON);
            expectSamePolygon(calls[0].v, ref, 6.0);
            clipped++;
        }
        EXPECT_GT(clipped, 300);
        EXPECT_GT(inside, 20);
        EXPECT_GT(outside, 50);
    }
}

TEST_F(Fix, RandomSegmentsReachTheRasterizerClipped)
{
    std::mt19937 rng(21u);
    int drawn = 0;
    for (int iter = 0; iter < 2000; iter++) {
        bool four = iter & 1;
        Vtx a = randomVtx(rng, -1.5, 2.0, !four), b = randomVtx(rng, 0.2, 2.0, !four);
        glBegin(GL_LINES);
        emit(a, four);
        emit(b, four);
        glEnd();
        std::vector<Call> calls = takeDraws();
        clipref::Segment ref = clipref::clipSegment(toRV(a), toRV(b), frustum());
        SCOPED_TRACE(::testing::Message() << "iteration " << iter);
        double len = 0;
        if (ref.drawn)
            for (int k = 0; k < 3; k++)
                len = std::max(len, std::fabs(ref.a.c[k] / ref.a.c[3] - ref.b.c[k] / ref.b.c[3]));
        if (!ref.drawn || len < 1e-5) {
            if (!ref.drawn) {
                EXPECT_TRUE(calls.empty());
            }
            continue;
        }
        ASSERT_EQ(calls.size(), 1u);
        ASSERT_EQ(calls[0].v.size(), 2u);
        const RV *r[2] = {&ref.a, &ref.b};
        for (int k = 0; k < 2; k++) {
            const __glVertexRec &g = calls[0].v[k];
            double w = r[k]->c[3];
            EXPECT_TRUE(insideNdc(g)) << "end " << k;
            EXPECT_NEAR(g.ndc.x, r[k]->c[0] / w, 1e-4);
            EXPECT_NEAR(g.ndc.y, r[k]->c[1] / w, 1e-4);
            EXPECT_NEAR(g.ndc.z, r[k]->c[2] / w, 1e-4);
            for (int j = 0; j < 4; j++)
                EXPECT_NEAR((double)((g.frontColor.Pack >> (8 * j)) & 0xFF), r[k]->att[j], 3.0);
        }
        drawn++;
    }
    EXPECT_GT(drawn, 500);
}

// The colour of a vertex the clipper makes is the interpolated colour
// rounded to the nearest step (within half a step of the exact value), on
// lines and on polygons, whichever end is inside.
TEST_F(Fix, NewVertexColoursAreRoundedToTheNearestStep)
{
    auto byte = [](GLuint pack, int k) { return (double)((pack >> (8 * k)) & 0xFF); };
    // Red at x = 0.6, blue at x = 1.6: cut at x = 1, 0.4 of the way.
    glBegin(GL_LINES);
    glColor3ub(255, 0, 0);
    glVertex2f(0.6f, 0.0f);
    glColor3ub(0, 0, 255);
    glVertex2f(1.6f, 0.0f);
    glEnd();
    std::vector<Call> calls = takeDraws();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].v.size(), 2u);
    EXPECT_EQ(byte(calls[0].v[1].frontColor.Pack, 2), 153.0);
    EXPECT_EQ(byte(calls[0].v[1].frontColor.Pack, 0), 102.0);

    std::mt19937 rng(31u);
    for (int iter = 0; iter < 200; iter++) {
        SCOPED_TRACE(::testing::Message() << "iteration " << iter);
        Vtx in{(float)uni(rng, -0.9, 0.9), (float)uni(rng, -0.9, 0.9), 0, 1, (GLubyte)(rng() & 0xFF),
               (GLubyte)(rng() & 0xFF), (GLubyte)(rng() & 0xFF), (GLubyte)(rng() & 0xFF)};
        Vtx out = in;
        out.x = (float)uni(rng, 1.1, 3.0);
        out.r = (GLubyte)(rng() & 0xFF), out.g = (GLubyte)(rng() & 0xFF), out.b = (GLubyte)(rng() & 0xFF);
        out.a = (GLubyte)(rng() & 0xFF);
        const double f = (1.0 - in.x) / ((double)out.x - in.x); // of the way from in to out
        const double want[4] = {in.b + f * (out.b - in.b), in.g + f * (out.g - in.g), in.r + f * (out.r - in.r),
                                in.a + f * (out.a - in.a)};
        const bool inFirst = iter & 1;
        glBegin(GL_LINES);
        emit(inFirst ? in : out, false);
        emit(inFirst ? out : in, false);
        glEnd();
        // A triangle with the same cut edge; its third vertex is inside
        // and has the colour of the inside one.
        glBegin(GL_TRIANGLES);
        emit(in, false);
        emit(out, false);
        Vtx third = in;
        third.y = in.y > 0 ? in.y - 0.5f : in.y + 0.5f;
        emit(third, false);
        glEnd();
        calls = takeDraws();
        ASSERT_EQ(calls.size(), 2u);
        int checked = 0;
        for (const Call &c : calls)
            for (const __glVertexRec &v : c.v) {
                if (std::fabs(v.ndc.x - 1.0f) > 1e-5f || std::fabs(v.ndc.y - in.y) > 1e-4f)
                    continue; // not the cut point of the edge from in to out
                for (int k = 0; k < 4; k++)
                    EXPECT_NEAR(byte(v.frontColor.Pack, k), want[k], 0.5 + 1e-3) << c.op << " byte " << k;
                checked++;
            }
        EXPECT_EQ(checked, 2);
    }
}

TEST_F(Fix, NearAndFarPlanesOfAPerspective)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -1, 1, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    // Eye-space triangles around the near and far planes, some vertices
    // behind the eye.
    std::mt19937 rng(31u);
    int crossed = 0;
    for (int iter = 0; iter < 1000; iter++) {
        Vtx v[3];
        for (Vtx &x : v) {
            x = randomVtx(rng, 1, 1, true);
            x.z = (float)uni(rng, -13.0, 3.0);
            x.x = (float)uni(rng, -1.0, 1.0) * std::max(1.0f, std::fabs(x.z));
            x.y = (float)uni(rng, -1.0, 1.0) * std::max(1.0f, std::fabs(x.z));
        }
        glBegin(GL_TRIANGLES);
        for (const Vtx &x : v)
            emit(x, false);
        glEnd();
        std::vector<Call> calls = takeDraws();
        std::vector<RV> poly;
        for (const Vtx &x : v) {
            RV r = toRV(x);
            r.c[2] = -(11.0 / 9.0) * x.z - 20.0 / 9.0;
            r.c[3] = -x.z;
            poly.push_back(r);
        }
        std::vector<RV> ref = clipref::clipPolygon(poly, frustum());
        SCOPED_TRACE(::testing::Message() << "iteration " << iter);
        for (const Call &c : calls)
            for (const __glVertexRec &o : c.v)
                EXPECT_TRUE(insideNdc(o, 1e-4));
        double ar = ref.empty() ? 0.0 : std::fabs(clipref::area(clipref::projected(ref)));
        if (ar < 1e-4)
            continue;
        ASSERT_EQ(calls.size(), 1u);
        if (calls[0].mode != GL_POLYGON)
            continue;
        // The perspective matrix rounds in single precision: looser here.
        double got = std::fabs(clipref::area(outline(calls[0].v)));
        EXPECT_NEAR(got, ar, 2e-3 * (1 + ar));
        for (const __glVertexRec &o : calls[0].v)
            crossed += std::fabs(std::fabs(o.ndc.z) - 1.0f) < 1e-4f;
    }
    EXPECT_GT(crossed, 100); // vertices made on the near or far plane
}

TEST_F(Fix, AllSixUserClipPlanesAtOnce)
{
    std::mt19937 rng(41u);
    std::vector<clipref::Plane> planes;
    for (int i = 0; i < 6; i++) {
        double a = uni(rng, -1, 1), b = uni(rng, -1, 1), c = uni(rng, -1, 1);
        double l = std::sqrt(a * a + b * b + c * c);
        GLdouble eq[4] = {a / l, b / l, c / l, 0.8};
        glClipPlane(GL_CLIP_PLANE0 + i, eq);
        glEnable(GL_CLIP_PLANE0 + i);
        planes.push_back({{(float)eq[0], (float)eq[1], (float)eq[2], (float)eq[3]}, true});
    }
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    std::vector<clipref::Plane> all = planes;
    for (const clipref::Plane &f : frustum())
        all.push_back(f);
    int clipped = 0;
    for (int iter = 0; iter < 1500; iter++) {
        Vtx v[3];
        for (Vtx &x : v)
            x = randomVtx(rng, 1, 1, true);
        glBegin(GL_TRIANGLES);
        for (const Vtx &x : v)
            emit(x, false);
        glEnd();
        std::vector<Call> calls = takeDraws();
        std::vector<RV> ref = clipref::clipPolygon({toRV(v[0]), toRV(v[1]), toRV(v[2])}, all);
        SCOPED_TRACE(::testing::Message() << "iteration " << iter);
        // With identity matrices eye = clip, and w = 1: every drawn vertex
        // on the kept side of every plane.
        for (const Call &c : calls)
            for (const __glVertexRec &o : c.v) {
                ASSERT_EQ(o.ndc.w, 1.0f);
                for (const clipref::Plane &p : planes)
                    EXPECT_GE(p.p[0] * o.ndc.x + p.p[1] * o.ndc.y + p.p[2] * o.ndc.z + p.p[3], -1e-5);
            }
        double ar = ref.empty() ? 0.0 : std::fabs(clipref::area(clipref::projected(ref)));
        if (ar < 1e-6)
            continue;
        ASSERT_EQ(calls.size(), 1u);
        if (calls[0].mode == GL_POLYGON) {
            expectSamePolygon(calls[0].v, ref, 6.0);
            clipped++;
        }
    }
    EXPECT_GT(clipped, 300);
}

TEST_F(Fix, WZeroAndBehindTheEyeStayFinite)
{
    const float tris[][3][4] = {
        {{0.5f, 0.2f, 0, 0}, {-0.5f, -0.5f, 0, 1}, {0.5f, -0.5f, 0, 1}},   // w = 0
        {{0, 0, 0, 0}, {-0.5f, -0.5f, 0, 1}, {0.5f, -0.5f, 0, 1}},         // the clip-space origin
        {{0.2f, 0.2f, 0, -1}, {-0.5f, -0.5f, 0, 1}, {0.5f, -0.5f, 0, 1}},  // behind the eye
        {{0.2f, 0.2f, 0, -1}, {-0.5f, 0.5f, 0, -1}, {0.5f, -0.5f, 0, 1}},
        {{0.2f, 0.2f, 0, -1}, {-0.5f, 0.5f, 0, -1}, {0.5f, -0.5f, 0, -1}}, // wholly behind
    };
    for (const auto &t : tris) {
        glBegin(GL_TRIANGLES);
        for (const auto &p : t)
            glVertex4f(p[0], p[1], p[2], p[3]);
        glEnd();
        glBegin(GL_LINES);
        glVertex4fv(t[0]);
        glVertex4fv(t[1]);
        glEnd();
        for (const Call &c : takeDraws())
            for (const __glVertexRec &o : c.v) {
                EXPECT_TRUE(std::isfinite(o.ndc.x) && std::isfinite(o.ndc.y) && std::isfinite(o.ndc.z) &&
                            std::isfinite(o.ndc.w));
                EXPECT_TRUE(std::fabs(o.ndc.x) <= 1.0001f && std::fabs(o.ndc.y) <= 1.0001f);
            }
    }
}

// Drawn edges of polygon-mode GL_LINE calls: vertex i's flag draws edge i -> i+1.
std::vector<std::array<double, 4>> drawnEdges(const std::vector<Call> &calls)
{
    std::vector<std::array<double, 4>> e;
    for (const Call &c : calls) {
        EXPECT_EQ(c.op.substr(0, 5), "Lines");
        for (size_t i = 0; i < c.v.size(); i++) {
            if (!c.v[i].state.Select.boundaryEdge)
                continue;
            const __glVertexRec &a = c.v[i], &b = c.v[(i + 1) % c.v.size()];
            e.push_back({a.ndc.x, a.ndc.y, b.ndc.x, b.ndc.y});
        }
    }
    return e;
}

double length(const std::array<double, 4> &e) { return std::hypot(e[2] - e[0], e[3] - e[1]); }

double perimeter(const std::vector<std::array<double, 2>> &p)
{
    double s = 0;
    for (size_t i = 0; i < p.size(); i++)
        s += std::hypot(p[(i + 1) % p.size()][0] - p[i][0], p[(i + 1) % p.size()][1] - p[i][1]);
    return s;
}

TEST_F(Fix, LineModeShowsTheCutOutlineAndNoInnerEdge)
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);

    // Flags (1, 0, 1), the second vertex beyond x = w: the rest of its edge
    // stays undrawn, the edge along the plane is drawn.
    glBegin(GL_TRIANGLES);
    glVertex3f(0, 0, 0);
    glEdgeFlag(GL_FALSE);
    glVertex3f(2, 0.5f, 0);
    glEdgeFlag(GL_TRUE);
    glVertex3f(0, 1, 0);
    glEnd();
    std::vector<Call> calls = takeDraws();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].mode, GL_POLYGON);
    auto edges = drawnEdges(calls);
    ASSERT_EQ(edges.size(), 3u);
    const std::array<double, 4> want[3] = {{0, 0, 1, 0.25}, {1, 0.25, 1, 0.75}, {0, 1, 0, 0}};
    for (const auto &w : want) {
        bool found = false;
        for (const auto &e : edges)
            found = found || (std::fabs(e[0] - w[0]) + std::fabs(e[1] - w[1]) + std::fabs(e[2] - w[2]) +
                                  std::fabs(e[3] - w[3]) <
                              1e-5);
        EXPECT_TRUE(found) << w[0] << "," << w[1] << " -> " << w[2] << "," << w[3];
    }

    // A quad through the near plane: two clipped triangles, and their
    // shared diagonal is drawn by neither.
    glBegin(GL_QUADS);
    glVertex3f(-0.5f, -0.5f, -2);
    glVertex3f(0.5f, -0.5f, 0);
    glVertex3f(0.5f, 0.5f, 0);
    glVertex3f(-0.5f, 0.5f, -2);
    glEnd();
    calls = takeDraws();
    ASSERT_EQ(calls.size(), 2u);
    edges = drawnEdges(calls);
    double total = 0;
    for (const auto &e : edges) {
        total += length(e);
        // The diagonal runs from (0.5, -0.5) towards (-0.5, 0.5): x + y = 0.
        EXPECT_FALSE(std::fabs(e[0] + e[1]) < 1e-5 && std::fabs(e[2] + e[3]) < 1e-5 && length(e) > 1e-6)
            << "diagonal drawn";
    }
    // The outline of the kept part: x from 0 (z = -1) to 0.5, y from -0.5 to 0.5.
    EXPECT_NEAR(total, 3.0, 1e-4);

    // A polygon of 100 vertices, bigger than the view: the pieces the
    // buffer splits it into and the clipper's cuts show only its outline.
    std::vector<RV> ref;
    glBegin(GL_POLYGON);
    for (int i = 0; i < 100; i++) {
        double a = 2 * M_PI * i / 100;
        Vtx x{(float)(1.3 * std::cos(a)), (float)(1.3 * std::sin(a)), 0, 1, 255, 255, 255, 255};
        emit(x, false);
        ref.push_back(toRV(x));
    }
    glEnd();
    calls = takeDraws();
    EXPECT_GE(calls.size(), 2u);
    edges = drawnEdges(calls);
    total = 0;
    for (const auto &e : edges)
        total += length(e);
    std::vector<RV> clipped = clipref::clipPolygon(ref, frustum());
    EXPECT_NEAR(total, perimeter(clipref::projected(clipped)), 1e-3);
}

TEST_F(Fix, FilledPolygonOfMoreThanSixtyVertices)
{
    std::vector<RV> ref;
    glBegin(GL_POLYGON);
    for (int i = 0; i < 100; i++) {
        double a = 2 * M_PI * i / 100;
        // Planar (z follows x), through the near and far planes as well.
        Vtx x{(float)(1.2 * std::cos(a)), (float)(1.1 * std::sin(a)), (float)(1.2 * 1.2 * std::cos(a) + 0.1), 1,
              255, 0, 0, 255};
        emit(x, false);
        ref.push_back(toRV(x));
    }
    glEnd();
    std::vector<Call> calls = takeDraws();
    ASSERT_FALSE(calls.empty());
    double total = 0;
    for (const Call &c : calls) {
        EXPECT_EQ(c.op, "Polygons");
        for (const __glVertexRec &o : c.v)
            EXPECT_TRUE(insideNdc(o));
        total += clipref::area(outline(c.v));
    }
    EXPECT_NEAR(total, clipref::area(clipref::projected(clipref::clipPolygon(ref, frustum()))), 1e-3);
}

TEST_F(Fix, FlatShadingKeepsTheProvokingColour)
{
    glShadeModel(GL_FLAT);
    struct Case {
        GLenum mode;
        int n;
        int provoking;
    } cases[] = {{GL_TRIANGLES, 3, 2}, {GL_POLYGON, 4, 0}, {GL_QUADS, 4, 3}, {GL_TRIANGLE_FAN, 3, 2},
                 {GL_LINES, 2, 1}, {GL_LINE_STRIP, 2, 1}};
    const float pos[4][2] = {{0, 0}, {2, 0.3f}, {0.5f, 1.8f}, {-0.2f, 0.9f}};
    const GLubyte col[4][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}};
    for (const Case &k : cases) {
        glBegin(k.mode);
        for (int i = 0; i < k.n; i++) {
            glColor3ub(col[i][0], col[i][1], col[i][2]);
            glVertex2f(pos[i][0], pos[i][1]);
        }
        glEnd();
        std::vector<Call> calls = takeDraws();
        ASSERT_FALSE(calls.empty()) << "mode " << k.mode;
        GLuint want = 0xFF000000u | (GLuint)col[k.provoking][0] << 16 | (GLuint)col[k.provoking][1] << 8 |
                      col[k.provoking][2];
        for (const Call &c : calls) {
            // The rasterizer takes a flat polygon's colour from its first
            // vertex and a flat line's from its last; after clipping every
            // vertex carries the provoking one's.
            for (const __glVertexRec &o : c.v)
                EXPECT_EQ(o.frontColor.Pack, want) << "mode " << k.mode;
        }
    }
}

TEST_F(Fix, NewVerticesCarryFogAndTextureCoordinates)
{
    // Fog and texture coordinates chosen linear in position, so that every
    // vertex, new or not, must show s = 0.5 x + 0.25, t = y, and the linear
    // fog factor of its eye z (= z under identity matrices).
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 0.0f);
    glFogf(GL_FOG_END, 10.0f);
    glEnable(GL_TEXTURE_2D);
    const float pos[3][3] = {{-0.5f, -0.5f, -0.8f}, {2.0f, 0.2f, -0.1f}, {-0.3f, 1.6f, -0.4f}}; // in front: z < 0
    glBegin(GL_TRIANGLES);
    for (const auto &p : pos) {
        glTexCoord2f(0.5f * p[0] + 0.25f, p[1]);
        glVertex3fv(p);
    }
    glEnd();
    glBegin(GL_LINES);
    glTexCoord2f(0.5f * pos[0][0] + 0.25f, pos[0][1]);
    glVertex3fv(pos[0]);
    glTexCoord2f(0.5f * pos[1][0] + 0.25f, pos[1][1]);
    glVertex3fv(pos[1]);
    glEnd();
    std::vector<Call> calls = takeDraws();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].v.size(), 5u);
    for (const Call &c : calls)
        for (const __glVertexRec &o : c.v) {
            EXPECT_NEAR(o.texture.x, 0.5f * o.ndc.x + 0.25f, 1e-5);
            EXPECT_NEAR(o.texture.y, o.ndc.y, 1e-5);
            EXPECT_NEAR(o.texture.w, 1.0f, 1e-6);
            EXPECT_NEAR(o.fog, (10.0f + o.ndc.z) / 10.0f, 1e-5);
        }
}

TEST_F(Fix, ColourIndicesOfNewVertices)
{
    RenRecordEnable(0);
    oglMakeCurrent(nullptr, nullptr);
    oglDestroyContext(c);
    oglDestroySurface(s);
    s = oglCreateSurface(64, 64, OGL_INDEX);
    ASSERT_NE(s, nullptr);
    c = oglCreateContext(s, nullptr);
    ASSERT_NE(c, nullptr);
    oglMakeCurrent(c, s);
    RenRecordClear();
    RenRecordEnable(1);
    // Index linear in x: 100 + 50 x, in 12.4 fixed point.
    const float pos[3][2] = {{-0.5f, -0.5f}, {2.0f, 0.2f}, {-0.3f, 0.6f}};
    glBegin(GL_TRIANGLES);
    for (const auto &p : pos) {
        glIndexf(100.0f + 50.0f * p[0]);
        glVertex2fv(p);
    }
    glEnd();
    std::vector<Call> calls = takeDraws();
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].v.size(), 4u);
    for (const __glVertexRec &o : calls[0].v)
        EXPECT_NEAR(o.frontColor.Pack / 16.0, 100.0 + 50.0 * o.ndc.x, 0.1);
}

using drawpaths::Path;
using drawpaths::Prim;

// The most any pixel's red reads, and how many read exactly `level`.
std::pair<int, int> coverage(int level)
{
    const std::vector<GLubyte> px = glfix::readRGBA(64, 64);
    int most = 0, at = 0;
    for (size_t i = 0; i < px.size(); i += 4) {
        most = std::max(most, (int)px[i]);
        at += px[i] == level;
    }
    return {most, at};
}

// A triangle with a vertex just beyond the far plane and one far outside
// the view: the clipper cuts the far corner off close to that vertex, and
// the polygon it makes has a sliver there, three vertices almost in a line.
// Drawn with additive blending at 32 over black, every pixel it covers reads
// 32: none is covered twice. So too for polygons and quads given with such a
// sliver.
TEST_F(Fix, PolygonsWithASliverCoverEachPixelOnce)
{
    RenRecordEnable(0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glColor4ub(32, 32, 32, 32);
    std::mt19937 rng(1);
    std::uniform_real_distribution<float> u(-1.0f, 1.0f);
    std::vector<Prim> clipped;
    for (int i = 0; i < 100; i++)
        clipped.push_back({GL_TRIANGLES,
                           {{u(rng), u(rng), 1.0f + 1e-3f * (u(rng) + 1.0f)},
                            {50 * u(rng), 50 * u(rng), u(rng)},
                            {u(rng), u(rng), u(rng)}}});
    for (Path path : drawpaths::kPaths)
        for (size_t k = 0; k < clipped.size(); k++) {
            glClear(GL_COLOR_BUFFER_BIT);
            drawpaths::draw(path, {clipped[k]});
            const auto [most, at] = coverage(32);
            EXPECT_EQ(most, 32) << drawpaths::name(path) << ", triangle " << k;
            EXPECT_GT(at, 0) << drawpaths::name(path) << ", triangle " << k;
        }

    // Such a polygon as the clipper made it once, in window coordinates, and
    // a quad of its first four vertices (a quad strip in its own order): in
    // sixteenths of a pixel the second vertex falls just inside the line
    // from the first to the third.
    glfix::pixelSpace(64, 64);
    const std::array<GLfloat, 3> p0{48.16296f, 27.40961f, 0}, p1{52.02118f, 23.32855f, 0},
        p2{63.99f, 10.64347f, 0}, p3{63.99f, 5.87884f, 0}, p4{31.87898f, 39.78852f, 0};
    const Prim given[] = {{GL_POLYGON, {p0, p1, p2, p3, p4}},
                          {GL_QUADS, {p0, p1, p2, p3}},
                          {GL_QUAD_STRIP, {p0, p1, p3, p2}}};
    for (Path path : drawpaths::kPaths)
        for (const Prim &g : given) {
            glClear(GL_COLOR_BUFFER_BIT);
            drawpaths::draw(path, {g});
            const auto [most, at] = coverage(32);
            EXPECT_EQ(most, 32) << drawpaths::name(path) << ", mode " << g.mode;
            EXPECT_GT(at, 0) << drawpaths::name(path) << ", mode " << g.mode;
        }
}

// Fog GL_EXP under a perspective (|eye z| = 1 / ndc.w): every vertex that
// reaches the rasterizer, the ones clipping makes included, has the fog of
// its own eye distance. A vertex that a full buffer carries into the next
// one keeps what it was validated with; the edges cut from it there must
// not take the eye distance its new slot held for another vertex (the lone
// vertex of a strip drawn before, or an earlier one of the same strip).
TEST_F(Fix, FogOfVerticesCutFromACarriedVertex)
{
    glMatrixMode(GL_PROJECTION);
    glFrustum(-1, 1, -1, 1, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_EXP);
    glFogf(GL_FOG_DENSITY, 0.3f);
    // A strip of 64 vertices going away from the eye, inside but for
    // vertices 58 and 60, which lie far to the right: whether the buffer
    // carries vertex 58 or 59, an edge from the carried vertex is cut.
    Prim strip{GL_LINE_STRIP, {}};
    for (int i = 0; i < 64; i++) {
        const float z = -1.5f - 0.05f * (float)i;
        strip.v.push_back({i == 58 || i == 60 ? -3 * z : 0.3f * std::sin(0.15f * (float)i) * -z, 0.1f, z});
    }
    const Prim lone{GL_LINE_STRIP, {{0.1f, 0.1f, -2}}};
    // A polygon of 100 vertices larger than the view, leaning away.
    Prim polygon{GL_POLYGON, {}};
    for (int i = 0; i < 100; i++) {
        const double a = 2 * M_PI * i / 100;
        const float z = -3.0f - (float)std::sin(a);
        polygon.v.push_back({(float)(1.2 * std::cos(a)) * -z, (float)(1.2 * std::sin(a)) * -z, z});
    }
    const std::vector<Prim> cases[] = {{lone, strip}, {strip}, {polygon}};
    for (Path path : drawpaths::kPaths)
        for (size_t k = 0; k < std::size(cases); k++) {
            drawpaths::draw(path, cases[k]);
            const std::vector<Call> calls = takeDraws();
            size_t n = 0;
            for (const Call &c : calls)
                for (const __glVertexRec &o : c.v) {
                    n++;
                    EXPECT_NEAR(o.fog, std::exp(-0.3f / o.ndc.w), 1e-5f)
                        << drawpaths::name(path) << ", case " << k << ", vertex at " << o.ndc.x << ", "
                        << o.ndc.y;
                }
            EXPECT_GT(n, 20u) << drawpaths::name(path) << ", case " << k;
        }
}

} // namespace
