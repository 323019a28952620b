// Antialiased points, lines and polygons through the public API: each is
// drawn white, blended with GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA over
// black, so that a pixel's red byte is its coverage times 255 and the sum
// over the picture is the primitive's area; and in colour-index mode, where
// coverage sets the low bits of the index.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "draw_paths.h"
#include "gl_fixture.h"

#include <cmath>
#include <vector>

namespace {

constexpr int S = 96;
constexpr double kPi = 3.14159265358979323846;

// A surface of S x S in pixel space, cleared to black, blending on.
struct Smooth : glfix::GLContext {
    explicit Smooth(unsigned mode = OGL_RGBA | OGL_ALPHA | OGL_DEPTH) : GLContext(mode, S, S)
    {
        glViewport(0, 0, S, S);
        glfix::pixelSpace(S, S);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        if (mode & OGL_RGBA) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glColor4f(1, 1, 1, 1);
        }
    }
};

// The red bytes of the picture: the sum in pixels, and how many pixels are
// partly and how many fully covered.
struct Coverage {
    double area = 0;
    int partial = 0, full = 0;
    std::vector<GLubyte> red;
    int at(int x, int y) const { return red[(size_t)y * S + (size_t)x]; }
};

Coverage coverage()
{
    Coverage c;
    const std::vector<GLubyte> px = glfix::readRGBA(S, S);
    for (size_t i = 0; i < px.size(); i += 4) {
        const int r = px[i];
        c.red.push_back((GLubyte)r);
        c.area += r / 255.0;
        c.partial += r > 0 && r < 255;
        c.full += r == 255;
    }
    return c;
}

float getf(GLenum pname, int i = 0)
{
    GLfloat v[2] = {-1, -1};
    glGetFloatv(pname, v);
    return v[i];
}

// --- lines ---------------------------------------------------------------------------------

struct LineCase {
    const char *name;
    float x0, y0, x1, y1, width;
    double area; // length times the width drawn
};

TEST(SmoothLine, BlendedOverBlackSumsToLengthTimesWidth)
{
    const LineCase cases[] = {
        {"shallow", 5.3f, 10.2f, 60.7f, 31.9f, 1.0f, std::hypot(55.4, 21.7)},
        {"steep", 40.1f, 3.6f, 29.8f, 80.2f, 1.0f, std::hypot(10.3, 76.6)},
        {"diagonal", 10.0f, 10.0f, 70.0f, 70.0f, 1.0f, 60.0 * std::sqrt(2.0)},
        {"between rows", 8.0f, 20.0f, 72.0f, 20.0f, 1.0f, 64.0},
        {"wide", 12.2f, 70.7f, 81.4f, 44.3f, 3.5f, 3.5 * std::hypot(69.2, 26.4)},
    };
    for (const LineCase &lc : cases) {
        SCOPED_TRACE(lc.name);
        Smooth s;
        glEnable(GL_LINE_SMOOTH);
        glLineWidth(lc.width);
        glBegin(GL_LINES);
        glVertex2f(lc.x0, lc.y0);
        glVertex2f(lc.x1, lc.y1);
        glEnd();
        const Coverage c = coverage();
        EXPECT_NEAR(c.area, lc.area, 0.01 * lc.area + 0.5);
        // the two rows a line between rows halves, every other line's edges
        EXPECT_GT(c.partial, (int)(lc.area / lc.width));
    }
}

// A width-1 line along the middle of a row covers that row fully; its
// stipple keeps or drops pieces one pixel long from its start, so that a
// line starting half a pixel in leaves half-covered pixels where a kept
// piece meets a dropped one. The counter goes on through a strip.
TEST(SmoothLine, StippleKeepsPiecesOnePixelLong)
{
    Smooth s;
    glEnable(GL_LINE_SMOOTH);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0x00FF);
    glBegin(GL_LINE_STRIP);
    glVertex2f(0.5f, 10.5f);
    glVertex2f(12.5f, 10.5f); // pieces 0..11
    glVertex2f(32.5f, 10.5f); // pieces 12..31
    glEnd();
    const Coverage c = coverage();
    const int expect[33] = {128, 255, 255, 255, 255, 255, 255, 255, 128, 0,   0,   0,   0,   0,   0,   0,  128,
                            255, 255, 255, 255, 255, 255, 255, 128, 0,   0,   0,   0,   0,   0,   0,   0};
    for (int x = 0; x < 33; x++)
        EXPECT_NEAR(c.at(x, 10), expect[x], 1) << "x " << x;
    EXPECT_EQ(c.partial, 4);
}

// The range and granularity glGet reports are what a smooth line is drawn
// with: the narrowest, a step above it, a width between steps (drawn at
// the nearer), and below and above the range.
TEST(SmoothLine, WidthsFollowTheReportedRange)
{
    Smooth s;
    const double lo = getf(GL_LINE_WIDTH_RANGE, 0), hi = getf(GL_LINE_WIDTH_RANGE, 1);
    const double step = getf(GL_LINE_WIDTH_GRANULARITY);
    ASSERT_EQ(lo, 1.0);
    ASSERT_GT(step, 0.0);
    ASSERT_LT(step, 0.5);
    ASSERT_GE(hi, 8.0);
    struct {
        double asked, drawn;
    } widths[] = {{lo, lo},
                  {lo + step, lo + step},
                  {lo + 2 * step + 0.3 * step, lo + 2 * step},
                  {0.25, lo},
                  {hi + 10, hi}};
    for (const auto &w : widths) {
        SCOPED_TRACE(w.asked);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_LINE_SMOOTH);
        glLineWidth((float)w.asked);
        glBegin(GL_LINES);
        glVertex2f(10.3f, 48.2f);
        glVertex2f(85.1f, 47.1f);
        glEnd();
        const double len = std::hypot(74.8, 1.1), area = coverage().area;
        // a tenth of a step of width on this length is over 1.5 pixels
        EXPECT_NEAR(area / len, w.drawn, 0.1 * step);
    }
}

// Colour index: the low four bits of the index are the coverage, so a line
// of index 32 over a clear index of 32 leaves indices 33 to 47 along it.
TEST(SmoothLine, IndexModeSetsTheLowFourBits)
{
    Smooth s(OGL_INDEX | OGL_DEPTH);
    glClearIndex(32);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_LINE_SMOOTH);
    glIndexi(32);
    glBegin(GL_LINES);
    glVertex2f(4.5f, 10.5f); // along a row's middle: full coverage
    glVertex2f(40.5f, 10.5f);
    glVertex2f(5.3f, 30.2f); // slanted: partial coverage at its edges
    glVertex2f(80.7f, 61.9f);
    glEnd();
    std::vector<GLuint> idx((size_t)S * S);
    glReadPixels(0, 0, S, S, GL_COLOR_INDEX, GL_UNSIGNED_INT, idx.data());
    int partial = 0, full = 0, other = 0;
    for (GLuint i : idx) {
        partial += i > 32 && i < 47;
        full += i == 47;
        other += i < 32 || i > 47;
    }
    EXPECT_EQ(other, 0);
    EXPECT_EQ(full, 35); // 5 to 39; 4 and 40 half
    EXPECT_GT(partial, 60);
    EXPECT_EQ(idx[(size_t)10 * S + 20], 47u);
}

// --- points --------------------------------------------------------------------------------

// A smooth point covers the disc of its size, not rounded to whole pixels:
// its coverage sums to pi d^2 / 4 wherever its centre lies.
TEST(SmoothPoint, BlendedOverBlackSumsToTheDiscArea)
{
    Smooth s;
    const double lo = getf(GL_POINT_SIZE_RANGE, 0), hi = getf(GL_POINT_SIZE_RANGE, 1);
    const double step = getf(GL_POINT_SIZE_GRANULARITY);
    ASSERT_EQ(lo, 1.0);
    ASSERT_GT(step, 0.0);
    ASSERT_LT(step, 0.5);
    ASSERT_GE(hi, 16.0);
    struct {
        double asked, drawn;
        float x, y;
    } sizes[] = {{1.0, 1.0, 40.5f, 40.5f},
                 {lo + step, lo + step, 40.3f, 40.9f},
                 {2.5, 2.5, 40.0f, 40.0f},
                 {3.0, 3.0, 40.5f, 40.5f},
                 {7.25 + 0.4 * step, 7.25, 41.27f, 39.61f},
                 {0.3, lo, 40.7f, 40.2f},
                 {hi + 5, hi, 48.0f, 48.0f}};
    glEnable(GL_POINT_SMOOTH);
    for (const auto &p : sizes) {
        SCOPED_TRACE(p.asked);
        glClear(GL_COLOR_BUFFER_BIT);
        glPointSize((float)p.asked);
        glBegin(GL_POINTS);
        glVertex2f(p.x, p.y);
        glEnd();
        const Coverage c = coverage();
        const double d = p.drawn;
        EXPECT_NEAR(c.area, kPi * d * d / 4, 0.002 * d * d + 0.2);
        EXPECT_GT(c.partial, 0);
    }
}

// Coverage multiplies the alpha the fragment has after texturing, and the
// fragment tests see that alpha: a point of size 1 on a pixel centre
// covers pi / 4 of it.
TEST(SmoothPoint, CoverageMultipliesTexturedAlphaBeforeTheTests)
{
    Smooth s;
    glDisable(GL_BLEND);
    const GLubyte texel[4] = {200, 100, 50, 128};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_POINT_SMOOTH);
    glBegin(GL_POINTS);
    glVertex2f(10.5f, 10.5f);
    glEnd();
    // size 3 on a pixel centre: the centre pixel full, its edge
    // neighbours 0.97 of it, its corners 0.55; an alpha test of 0.35
    // keeps the centre and edges only
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.35f);
    glPointSize(3);
    glBegin(GL_POINTS);
    glVertex2f(30.5f, 30.5f);
    glEnd();
    const std::vector<GLubyte> px = glfix::readRGBA(S, S);
    auto at = [&](int x, int y) { return &px[((size_t)y * S + x) * 4]; };
    EXPECT_EQ(at(10, 10)[0], 200);
    EXPECT_NEAR(at(10, 10)[3], 128 * kPi / 4, 0.6);
    EXPECT_EQ(at(11, 10)[3], 0);
    EXPECT_EQ(at(30, 30)[3], 128);
    EXPECT_GT(at(31, 30)[3], 128 / 2);
    EXPECT_LT(at(31, 30)[3], 128);
    EXPECT_EQ(at(31, 31)[3], 0); // corner: tested away
    EXPECT_EQ(at(31, 31)[0], 0);
}

// --- polygons ------------------------------------------------------------------------------

void polygonArea(const std::vector<std::pair<float, float>> &v, double &area)
{
    area = 0;
    for (size_t i = 0; i < v.size(); i++) {
        const auto &p = v[i], &q = v[(i + 1) % v.size()];
        area += 0.5 * ((double)p.first * q.second - (double)q.first * p.second);
    }
}

// A square half a pixel off the grid: its edge pixels half covered, its
// corners a quarter, its inside full, and the sum its area.
TEST(SmoothPolygon, HalfPixelSquareCoversItsEdgesInPart)
{
    Smooth s;
    glEnable(GL_POLYGON_SMOOTH);
    glRectf(10.5f, 20.5f, 30.5f, 30.5f);
    const Coverage c = coverage();
    EXPECT_NEAR(c.area, 200.0, 0.2);
    EXPECT_EQ(c.at(10, 20), 64);
    EXPECT_EQ(c.at(30, 30), 64);
    EXPECT_EQ(c.at(10, 25), 128);
    EXPECT_EQ(c.at(20, 30), 128);
    EXPECT_EQ(c.full, 19 * 9);
    EXPECT_EQ(c.partial, 2 * (19 + 9) + 4);
    EXPECT_EQ(c.at(9, 25), 0);
    EXPECT_EQ(c.at(31, 25), 0);
}

// Pixels inside a surface (all eight neighbours covered too) that are not
// full: where its triangles or pieces meet on a seam.
int seams(const Coverage &c)
{
    int n = 0;
    for (int y = 1; y + 1 < S; y++)
        for (int x = 1; x + 1 < S; x++) {
            bool inside = true;
            for (int dy = -1; dy <= 1 && inside; dy++)
                for (int dx = -1; dx <= 1; dx++)
                    inside = inside && c.at(x + dx, y + dy) > 0;
            n += inside && c.at(x, y) != 255;
        }
    return n;
}

// A polygon is sampled as one: the inner edges its triangles meet on
// leave no seam (every pixel inside is full), however the polygon is
// given; a strip's triangles are polygons of their own.
TEST(SmoothPolygon, InnerEdgesLeaveNoSeam)
{
    const std::vector<std::pair<float, float>> diamond = {{48.3f, 6.2f}, {86.1f, 47.7f}, {47.6f, 88.9f}, {9.2f, 46.1f}};
    std::vector<std::pair<float, float>> circle;
    for (int i = 0; i < 40; i++)
        circle.push_back({48.0f + 37.3f * (float)std::cos(i * 2 * kPi / 40), 47.6f + 37.3f * (float)std::sin(i * 2 * kPi / 40)});
    struct {
        const char *name;
        GLenum mode;
        const std::vector<std::pair<float, float>> *v;
    } cases[] = {{"quad", GL_QUADS, &diamond}, {"polygon", GL_POLYGON, &circle}, {"fan polygon", GL_POLYGON, &diamond}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        Smooth s;
        glEnable(GL_POLYGON_SMOOTH);
        glBegin(k.mode);
        for (const auto &p : *k.v)
            glVertex2f(p.first, p.second);
        glEnd();
        const Coverage c = coverage();
        double area;
        polygonArea(*k.v, area);
        EXPECT_NEAR(c.area, area, 0.002 * area);
        EXPECT_EQ(seams(c), 0);
        EXPECT_GT(c.partial, 40);
    }
    // two triangles of a strip over the same diagonal: each is a polygon,
    // the pixels on the diagonal get two fragments, neither full
    Smooth s;
    glEnable(GL_POLYGON_SMOOTH);
    glBegin(GL_TRIANGLE_STRIP);
    glVertex2f(10.0f, 10.0f);
    glVertex2f(50.0f, 10.0f);
    glVertex2f(10.0f, 50.0f);
    glVertex2f(50.0f, 50.0f);
    glEnd();
    const Coverage c = coverage();
    EXPECT_EQ(c.at(20, 20), 255);
    EXPECT_LT(c.at(30, 29), 255);
    EXPECT_GT(c.at(30, 29), 128);
}

// One surface in pieces: the pipeline hands a long polygon on over several
// batches, and a quad crossing the edge of the view as its two clipped
// halves; an application may give a surface as triangles with false edge
// flags between them. The pieces are sampled as one surface, whether given
// one by one, from arrays or from a display list.
TEST(SmoothPolygon, PiecesOfOneSurfaceLeaveNoSeam)
{
    struct Shape {
        const char *name;
        GLenum mode;
        std::vector<std::pair<float, float>> v;
        std::vector<GLboolean> edge;
        double area; // of what the view shows
    };
    std::vector<Shape> shapes;
    {
        Shape circle{"long polygon", GL_POLYGON, {}, {}, 0};
        for (int i = 0; i < 150; i++)
            circle.v.push_back({48.0f + 40.0f * (float)std::cos(i * 2 * kPi / 150), 48.0f + 40.0f * (float)std::sin(i * 2 * kPi / 150)});
        polygonArea(circle.v, circle.area);
        shapes.push_back(circle);
        // only its first corner lies left of the view: the part cut off
        // is the triangle (-20, 30), (0, 30 - 25 * 2 / 7), (0, 60)
        Shape quad{"clipped quad", GL_QUADS, {{-20, 30}, {50, 5}, {85, 60}, {20, 90}}, {}, 0};
        polygonArea(quad.v, quad.area);
        quad.area -= 0.5 * 20 * (60 - (30 - 25.0 * 2 / 7));
        shapes.push_back(quad);
        Shape tess{"flagged triangles", GL_TRIANGLES,
                   {{48.3f, 6.2f}, {86.1f, 47.7f}, {47.6f, 88.9f}, {48.3f, 6.2f}, {47.6f, 88.9f}, {9.2f, 46.1f}},
                   {GL_TRUE, GL_TRUE, GL_FALSE, GL_FALSE, GL_TRUE, GL_TRUE}, 0};
        polygonArea({tess.v[0], tess.v[1], tess.v[2], tess.v[5]}, tess.area);
        shapes.push_back(tess);
    }
    for (const Shape &sh : shapes)
        for (drawpaths::Path path : drawpaths::kPaths) {
            SCOPED_TRACE(std::string(sh.name) + ", " + drawpaths::name(path));
            Smooth s;
            glEnable(GL_POLYGON_SMOOTH);
            drawpaths::Prim prim{sh.mode, {}, sh.edge};
            for (const auto &p : sh.v)
                prim.v.push_back({p.first, p.second, 0});
            prim.edge.resize(sh.v.size(), GL_TRUE);
            drawpaths::draw(path, {prim});
            const Coverage c = coverage();
            EXPECT_EQ(seams(c), 0);
            EXPECT_NEAR(c.area, sh.area, 0.002 * sh.area);
            // its outline partly covered all round, as any smooth polygon's
            EXPECT_GT(c.partial, 200);
        }
}

// Smooth enables follow the primitive drawn: a polygon in line mode takes
// the line's, in point mode the point's, filled the polygon's.
TEST(SmoothPolygon, PolygonModesFollowThePointAndLineEnables)
{
    struct {
        const char *name;
        GLenum mode, enable;
        bool partial;
    } cases[] = {{"line, line smooth", GL_LINE, GL_LINE_SMOOTH, true},
                 {"line, polygon smooth", GL_LINE, GL_POLYGON_SMOOTH, false},
                 {"point, point smooth", GL_POINT, GL_POINT_SMOOTH, true},
                 {"point, polygon smooth", GL_POINT, GL_POLYGON_SMOOTH, false},
                 {"fill, line smooth", GL_FILL, GL_LINE_SMOOTH, false},
                 {"fill, polygon smooth", GL_FILL, GL_POLYGON_SMOOTH, true}};
    for (const auto &k : cases) {
        SCOPED_TRACE(k.name);
        Smooth s;
        glPolygonMode(GL_FRONT_AND_BACK, k.mode);
        glEnable(k.enable);
        glPointSize(2.6f);
        glBegin(GL_TRIANGLES);
        glVertex2f(10.3f, 12.1f);
        glVertex2f(70.6f, 20.8f);
        glVertex2f(33.7f, 81.4f);
        glEnd();
        const Coverage c = coverage();
        EXPECT_EQ(c.partial > 0, k.partial) << c.partial;
    }
}

} // namespace
