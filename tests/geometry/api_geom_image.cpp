// Whole scenes drawn to an off-screen surface and read back: overlapping
// smooth-shaded triangles under the depth test against a per-pixel model of
// what they should leave, and meshes drawn with additive blending, which
// show every pixel that two triangles sharing an edge both drew (or that
// neither drew).
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int W = 32, H = 32;

struct Ctx : glfix::GLContext {
    Ctx() : GLContext(OGL_RGBA | OGL_DEPTH, W, H)
    {
        // One unit is one pixel; pixel (x, y) has its centre at x + 0.5, y + 0.5.
        glViewport(0, 0, W, H);
        glfix::pixelSpace(W, H);
        glDisable(GL_DITHER);
        glClearColor(0, 0, 0, 0);
        glClearDepth(1.0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

// The colour buffer, bottom row first, RGBA bytes.
glfix::Image readImage() { return glfix::readColour(W, H); }

const GLubyte *pixel(const glfix::Image &img, int x, int y) { return img.at(x, y); }

struct V {
    float x, y, z;
    float r, g, b;
};

// Barycentric weights of point (px, py) in triangle t, and the distance of
// the point from the nearest edge line (in pixels).
struct Bary {
    double w[3];
    double edgeDist;
    bool inside() const { return w[0] > 0 && w[1] > 0 && w[2] > 0; }
};

Bary bary(const V t[3], double px, double py)
{
    Bary b{};
    const double area = (t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y);
    b.edgeDist = 1e9;
    for (int i = 0; i < 3; ++i) {
        const V &a = t[(i + 1) % 3], &c = t[(i + 2) % 3];
        const double e = (c.x - a.x) * (py - a.y) - (c.y - a.y) * (px - a.x);
        b.w[i] = e / area;
        b.edgeDist = std::min(b.edgeDist, std::fabs(e) / std::hypot(c.x - a.x, c.y - a.y));
    }
    return b;
}

double lerp(const V t[3], const Bary &b, float V::*f) { return b.w[0] * t[0].*f + b.w[1] * t[1].*f + b.w[2] * t[2].*f; }

void drawTriangle(const V t[3])
{
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 3; ++i) {
        glColor3f(t[i].r, t[i].g, t[i].b);
        glVertex3f(t[i].x, t[i].y, t[i].z);
    }
    glEnd();
}

TEST(GeomImage, OverlappingShadedTrianglesWithDepthTest)
{
    Ctx ctx;
    ASSERT_NE(ctx.c, nullptr);
    // A lies flat at z = 0; B is tilted through it, in front of A towards
    // its first vertex and behind it towards the other two (greater z is
    // nearer with this projection).
    const V A[3] = {{2.3f, 2.1f, 0.0f, 1, 0, 0}, {29.7f, 3.2f, 0.0f, 0, 1, 0}, {6.2f, 29.4f, 0.0f, 0, 0, 1}};
    const V B[3] = {{26.6f, 27.8f, 0.8f, 1, 1, 1}, {3.4f, 12.3f, -0.6f, 1, 1, 0}, {28.9f, 5.7f, -0.4f, 0, 1, 1}};
    glEnable(GL_DEPTH_TEST);
    drawTriangle(A);
    drawTriangle(B);
    const glfix::Image img = readImage();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);

    // Model: depth test GL_LESS in drawing order; depth = (1 - z) / 2. Each
    // pixel the model decides is expected empty or within 3 of the winner's
    // interpolated colour; near an edge, and where the surfaces meet, any
    // colour will do.
    struct Model {
        bool any = true;
        double rgb[3] = {0, 0, 0};
    };
    std::vector<Model> model((size_t)W * H);
    glfix::Image want(W, H);
    int checked = 0, coveredMin = 0, coveredMax = 0, covered = 0, fromB = 0, fromBExpected = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            const Bary ba = bary(A, px, py), bb = bary(B, px, py);
            const bool ambiguous = (ba.edgeDist < 0.05 && ba.w[0] > -0.1 && ba.w[1] > -0.1 && ba.w[2] > -0.1) ||
                                   (bb.edgeDist < 0.05 && bb.w[0] > -0.1 && bb.w[1] > -0.1 && bb.w[2] > -0.1);
            const GLubyte *p = pixel(img, x, y);
            const bool isCovered = p[0] || p[1] || p[2];
            covered += isCovered;
            const bool inA = ba.inside(), inB = bb.inside();
            coveredMin += (inA || inB) && !ambiguous;
            coveredMax += (inA || inB) || ambiguous;
            if (ambiguous)
                continue;
            const V *winner = nullptr;
            Bary wb{};
            if (inA) {
                winner = A;
                wb = ba;
            }
            if (inB) {
                const double zb = lerp(B, bb, &V::z);
                if (inA && std::fabs(zb) < 0.05)
                    continue;  // the two surfaces meet here: either may win
                if (!inA || zb > 0.0) {
                    winner = B;
                    wb = bb;
                }
            }
            ++checked;
            Model &m = model[(size_t)y * W + (size_t)x];
            m.any = false;
            if (!winner)
                continue;
            fromBExpected += winner == B;
            m.rgb[0] = lerp(winner, wb, &V::r) * 255;
            m.rgb[1] = lerp(winner, wb, &V::g) * 255;
            m.rgb[2] = lerp(winner, wb, &V::b) * 255;
            for (int c = 0; c < 3; c++)
                want.at(x, y)[c] = (GLubyte)std::lround(m.rgb[c]);
            if (winner == B && std::fabs(p[0] - m.rgb[0]) <= 3 && std::fabs(p[1] - m.rgb[1]) <= 3 &&
                std::fabs(p[2] - m.rgb[2]) <= 3)
                ++fromB;
        }
    }
    EXPECT_TRUE(glfix::samePicture("", want, img, [&](int x, int y, const GLubyte *p) {
        const Model &m = model[(size_t)y * W + (size_t)x];
        if (m.any)
            return glfix::Px::Any;
        for (int c = 0; c < 3; c++)
            if (std::fabs(p[c] - m.rgb[c]) > 3.0)
                return glfix::Px::Wrong;
        return glfix::Px::Right;
    }));
    EXPECT_GT(checked, W * H * 9 / 10);
    EXPECT_GE(covered, coveredMin);
    EXPECT_LE(covered, coveredMax);
    // Both outcomes of the depth test occur in the overlap.
    EXPECT_GT(fromBExpected, 50);
    EXPECT_EQ(fromB, fromBExpected);

    // A few points checked by hand: A's red corner, B's white corner in
    // front of A, and A showing through where B lies behind it.
    const GLubyte *red = pixel(img, 3, 2);
    EXPECT_GT(red[0], 220);
    EXPECT_LT(red[1], 40);
    EXPECT_LT(red[2], 30);
    const GLubyte *white = pixel(img, 25, 26);
    EXPECT_GT(white[0], 220);
    EXPECT_GT(white[1], 220);
    EXPECT_GT(white[2], 180);
    const GLubyte *behind = pixel(img, 8, 13);  // inside B, but A is nearer
    const Bary bA = bary(A, 8.5, 13.5), bB = bary(B, 8.5, 13.5);
    ASSERT_TRUE(bA.inside() && bB.inside());
    ASSERT_LT(lerp(B, bB, &V::z), -0.1);
    EXPECT_NEAR(behind[2], lerp(A, bA, &V::b) * 255, 3.0);
    EXPECT_NEAR(behind[0], lerp(A, bA, &V::r) * 255, 3.0);
}

// --- meshes: every pixel exactly once -------------------------------------------------

constexpr int kLevel = 40;  // one coverage adds this much red
constexpr float kX0 = 3, kY0 = 3, kX1 = 29, kY1 = 29;

// Whether the centre of pixel (x, y) lies inside the rectangle.
bool insideRectangle(int x, int y) { return x + 0.5 > kX0 && x + 0.5 < kX1 && y + 0.5 > kY0 && y + 0.5 < kY1; }

// The pixels of the rectangle drawn once ('1'), none ('0') or more ('2')
// times, top row first; '.' outside when untouched, '!' outside when drawn.
std::string coverageMap(const glfix::Image &img, int *wrong)
{
    std::string s;
    *wrong = 0;
    for (int y = H - 1; y >= 0; --y) {
        for (int x = 0; x < W; ++x) {
            const int r = pixel(img, x, y)[0];
            const bool in = insideRectangle(x, y);
            const int times = (r + kLevel / 2) / kLevel;
            char c;
            if (in)
                c = times == 1 ? '1' : (times == 0 ? '0' : '2');
            else
                c = r == 0 ? '.' : '!';
            *wrong += in ? (times != 1 || std::abs(r - kLevel) > 2) : (r != 0);
            s += c;
        }
        s += '\n';
    }
    return s;
}

// What a mesh over the rectangle must leave: kLevel of red on every pixel
// whose centre is inside, within 2, and nothing outside.

::testing::AssertionResult coversEachPixelOnce(const std::string &label)
{
    const glfix::Image img = readImage();
    int wrong = 0;
    const std::string map = coverageMap(img, &wrong);
    glfix::Image want(W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            want.at(x, y)[0] = insideRectangle(x, y) ? kLevel : 0;
    ::testing::AssertionResult same =
        glfix::samePicture(label, want, img, [](int x, int y) { return insideRectangle(x, y) ? 2 : 0; });
    if (!same || wrong != 0)
        return ::testing::AssertionFailure() << same.message() << map;
    return same;
}

void additive()
{
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    glColor3ub(kLevel, 0, 0);
}

// Grid vertex (i, j) of an n x n cell mesh over the rectangle: the border
// stays on the rectangle, interior vertices are moved by quarter pixels, many
// onto pixel centres, so that shared edges run at many slopes and often
// through pixel centres.
void gridVertex(int i, int j, int n, float *x, float *y)
{
    static const float jitter[] = {0.5f, -0.75f, 0.25f, 0.0f, -0.5f, 0.75f, -0.25f, 0.5f, 0.0f, -0.5f, 0.25f};
    *x = kX0 + (kX1 - kX0) * (float)i / (float)n;
    *y = kY0 + (kY1 - kY0) * (float)j / (float)n;
    if (i > 0 && i < n)
        *x = std::floor(*x) + 0.5f + jitter[(i * 7 + j * 3) % 11];
    if (j > 0 && j < n)
        *y = std::floor(*y) + 0.5f + jitter[(i * 5 + j * 2 + 4) % 11];
}

TEST(GeomImage, TriangleMeshCoversEachPixelOnce)
{
    for (int n : {1, 3, 6, 13}) {
        SCOPED_TRACE("mesh of " + std::to_string(n) + " x " + std::to_string(n) + " cells");
        Ctx ctx;
        ASSERT_NE(ctx.c, nullptr);
        additive();
        float x[4], y[4];
        // Even rows as separate triangles, diagonals alternating; odd rows
        // as one strip, which shares every interior edge inside the strip.
        for (int j = 0; j < n; ++j) {
            if (j % 2 == 0) {
                glBegin(GL_TRIANGLES);
                for (int i = 0; i < n; ++i) {
                    gridVertex(i, j, n, &x[0], &y[0]);
                    gridVertex(i + 1, j, n, &x[1], &y[1]);
                    gridVertex(i + 1, j + 1, n, &x[2], &y[2]);
                    gridVertex(i, j + 1, n, &x[3], &y[3]);
                    const int a[6] = {0, 1, 2, 0, 2, 3}, b[6] = {0, 1, 3, 1, 2, 3};
                    const int *o = (i % 2) ? b : a;
                    for (int k = 0; k < 6; ++k)
                        glVertex2f(x[o[k]], y[o[k]]);
                }
                glEnd();
            } else {
                glBegin(GL_TRIANGLE_STRIP);
                for (int i = 0; i <= n; ++i) {
                    gridVertex(i, j + 1, n, &x[0], &y[0]);
                    gridVertex(i, j, n, &x[1], &y[1]);
                    glVertex2f(x[0], y[0]);
                    glVertex2f(x[1], y[1]);
                }
                glEnd();
            }
        }
        EXPECT_TRUE(coversEachPixelOnce("mesh" + std::to_string(n)));
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
}

// A fan, a polygon and a quad strip over the same rectangle: the pieces the
// pipeline cuts them into (across buffer boundaries too) must share their
// edges as exactly as triangles drawn one by one.
TEST(GeomImage, FansPolygonsAndQuadStripsCoverEachPixelOnce)
{
    // The rim of the rectangle walked anticlockwise in steps of 1.25 pixels,
    // so the fan gets many thin triangles.
    std::vector<std::pair<float, float>> rim;
    const float step = 1.25f;
    for (float t = kX0; t < kX1; t += step)
        rim.push_back({t, kY0});
    for (float t = kY0; t < kY1; t += step)
        rim.push_back({kX1, t});
    for (float t = kX1; t > kX0; t -= step)
        rim.push_back({t, kY1});
    for (float t = kY1; t > kY0; t -= step)
        rim.push_back({kX0, t});
    ASSERT_GT(rim.size(), 61u);  // beyond one vertex buffer

    struct Case {
        const char *name;
        void (*draw)(const std::vector<std::pair<float, float>> &);
    } cases[] = {
        {"fan around a pixel centre",
         [](const std::vector<std::pair<float, float>> &r) {
             glBegin(GL_TRIANGLE_FAN);
             glVertex2f(16.5f, 15.5f);
             for (const auto &p : r)
                 glVertex2f(p.first, p.second);
             glVertex2f(r[0].first, r[0].second);
             glEnd();
         }},
        {"convex polygon",
         [](const std::vector<std::pair<float, float>> &r) {
             glBegin(GL_POLYGON);
             for (const auto &p : r)
                 glVertex2f(p.first, p.second);
             glEnd();
         }},
        {"quad strip of thin columns",
         [](const std::vector<std::pair<float, float>> &) {
             glBegin(GL_QUAD_STRIP);
             for (int i = 0; i <= 80; ++i) {
                 // Columns a third of a pixel wide, leaning alternately at the top.
                 const float x = kX0 + (kX1 - kX0) * (float)i / 80.0f;
                 const float lean = (i > 0 && i < 80) ? 0.125f * (float)(i % 2) : 0.0f;
                 glVertex2f(x, kY0);
                 glVertex2f(x + lean, kY1);
             }
             glEnd();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Ctx ctx;
        ASSERT_NE(ctx.c, nullptr);
        additive();
        c.draw(rim);
        EXPECT_TRUE(coversEachPixelOnce(c.name));
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
}

} // namespace
