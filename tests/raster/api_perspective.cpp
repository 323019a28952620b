// Colours and texture coordinates over primitives seen in perspective, and
// projective texture coordinates: every covered pixel is compared with a
// double-precision model that interpolates the data where the primitive
// lies in clip space (so across the plane of the primitive, not across the
// window), whatever clipping made of the primitive on the way.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr int W = 96, H = 80;
constexpr int T = 16; // texels each way

using Vec4 = std::array<double, 4>;

// The projection every scene draws with (modelview identity), in double.
struct Frustum {
    double m[16]; // column-major, as glLoadMatrixd takes it
    Frustum(double l, double r, double b, double t, double n, double f) : m{}
    {
        m[0] = 2 * n / (r - l);
        m[5] = 2 * n / (t - b);
        m[8] = (r + l) / (r - l);
        m[9] = (t + b) / (t - b);
        m[10] = -(f + n) / (f - n);
        m[11] = -1;
        m[14] = -2 * f * n / (f - n);
    }
    Vec4 clip(const Vec4 &o) const
    {
        Vec4 c{};
        for (int r = 0; r < 4; r++)
            for (int k = 0; k < 4; k++)
                c[r] += m[k * 4 + r] * o[k];
        return c;
    }
};

const Frustum kView(-0.6, 0.6, -0.5, 0.5, 1.0, 30.0);

// A surface with its clear colour at alpha 0: a covered pixel shows alpha 255.
struct Scene : glfix::GLContext {
    Scene() : GLContext(OGL_RGBA | OGL_ALPHA | OGL_DEPTH, W, H)
    {
        glViewport(0, 0, W, H);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    void perspective()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixd(kView.m);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    std::vector<GLubyte> pixels()
    {
        std::vector<GLubyte> px((size_t)W * H * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }
};

// A NEAREST, repeating texture whose texel (i, j) reads red 16 i + 8 and
// green 16 j + 8, replacing the fragment colour.
void indexTexture()
{
    std::vector<GLubyte> tex((size_t)T * T * 4);
    for (int j = 0; j < T; j++)
        for (int i = 0; i < T; i++) {
            GLubyte *p = &tex[((size_t)j * T + i) * 4];
            p[0] = (GLubyte)(16 * i + 8);
            p[1] = (GLubyte)(16 * j + 8);
            p[2] = 77;
            p[3] = 255;
        }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, T, T, 0, GL_RGBA, GL_UNSIGNED_BYTE, tex.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(GL_TEXTURE_2D);
}

// The normalized device coordinates of a window position.
double ndcX(double x) { return x * 2.0 / W - 1.0; }
double ndcY(double y) { return y * 2.0 / H - 1.0; }

// The rasterizer places vertices on a grid of sixteenths of a pixel, so a
// pixel shows the data of a point up to a 32nd of a pixel from its centre
// (a little more where a vertex is made by clipping): the model is
// evaluated at the centre of pixel (x, y) and at nine points around it,
// and fn(X, Y) called with the normalized device coordinates of each.
template <class F>
void aroundCentre(int x, int y, F &&fn)
{
    constexpr double d = 1.0 / 24.0;
    for (int j = -1; j <= 1; j++)
        for (int i = -1; i <= 1; i++)
            fn(ndcX(x + 0.5 + i * d), ndcY(y + 0.5 + j * d));
}

// The least and the greatest of what the model gives around a pixel centre.
struct Range {
    double lo = HUGE_VAL, hi = -HUGE_VAL;
    void add(double v)
    {
        lo = std::fmin(lo, v);
        hi = std::fmax(hi, v);
    }
};

// Where the line of sight through ndc (X, Y) meets the plane of the clip
// space triangle c: its weights b of the three vertices (adding up to 1),
// from sum b_i (x_i - X w_i) = 0 and sum b_i (y_i - Y w_i) = 0. False
// where the sight line runs along the plane.
bool sightWeights(const Vec4 c[3], double X, double Y, double b[3])
{
    double m[3][3];
    for (int i = 0; i < 3; i++) {
        m[0][i] = c[i][0] - X * c[i][3];
        m[1][i] = c[i][1] - Y * c[i][3];
        m[2][i] = 1.0;
    }
    auto det = [](const double a[3][3]) {
        return a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
               a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    };
    const double d = det(m);
    if (std::fabs(d) < 1e-300)
        return false;
    for (int k = 0; k < 3; k++) {
        double mk[3][3];
        for (int r = 0; r < 3; r++)
            for (int i = 0; i < 3; i++)
                mk[r][i] = i == k ? (r == 2 ? 1.0 : 0.0) : m[r][i];
        b[k] = det(mk) / d;
    }
    return true;
}

// Whether a texel index along one axis is one that the model's
// coordinates (in texels) around the pixel centre fall in.
bool texelMatches(const Range &u, int got)
{
    auto wrap = [](long long i) { return (int)(((i % T) + T) % T); };
    for (long long i = (long long)std::floor(u.lo); i <= (long long)std::floor(u.hi); i++)
        if (wrap(i) == got)
            return true;
    return false;
}

// Fragment states that send a triangle down each fill path: the plain
// one, the depth-tested one, and the general one (an alpha test that
// passes everything), all of which must give the model's picture.
struct FillPath {
    const char *name;
    void (*set)();
};
const FillPath kPaths[] = {
    {"plain", [] {}},
    {"depth tested",
     [] {
         glEnable(GL_DEPTH_TEST);
         glDepthFunc(GL_LESS);
     }},
    {"general",
     [] {
         glEnable(GL_ALPHA_TEST);
         glAlphaFunc(GL_ALWAYS, 0.0f);
     }},
};

struct TexVertex {
    Vec4 obj, tex; // object x, y, z, w and s, t, r, q
};

void drawTriangle(const TexVertex v[3])
{
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 3; i++) {
        glTexCoord4d(v[i].tex[0], v[i].tex[1], v[i].tex[2], v[i].tex[3]);
        glVertex4d(v[i].obj[0], v[i].obj[1], v[i].obj[2], v[i].obj[3]);
    }
    glEnd();
}

// Every covered pixel of one textured triangle against the model; the
// count of pixels covered.
int checkTexturedTriangle(const TexVertex v[3], const std::vector<GLubyte> &px, const std::string &what)
{
    const Vec4 c[3] = {kView.clip(v[0].obj), kView.clip(v[1].obj), kView.clip(v[2].obj)};
    int covered = 0, wrong = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            const GLubyte *p = &px[((size_t)y * W + x) * 4];
            if (p[3] != 255)
                continue;
            ++covered;
            Range us, ut;
            aroundCentre(x, y, [&](double X, double Y) {
                double b[3];
                if (!sightWeights(c, X, Y, b))
                    return;
                double s = 0, t = 0, q = 0;
                for (int i = 0; i < 3; i++) {
                    s += b[i] * v[i].tex[0];
                    t += b[i] * v[i].tex[1];
                    q += b[i] * v[i].tex[3];
                }
                us.add(s / q * T);
                ut.add(t / q * T);
            });
            const int gi = p[0] / 16, gj = p[1] / 16;
            if (!texelMatches(us, gi) || !texelMatches(ut, gj)) {
                if (wrong++ < 5)
                    ADD_FAILURE() << what << ": pixel " << x << "," << y << " shows texel " << gi << "," << gj
                                  << ", the model " << us.lo << ".." << us.hi << "," << ut.lo << ".." << ut.hi;
            }
        }
    EXPECT_EQ(wrong, 0) << what << " of " << covered << " covered";
    return covered;
}

TEST(PerspectiveTexture, NearestTexelOfEveryPixelIsTheModelOne)
{
    // A floor going away from the eye, and the same kind of triangle
    // crossing the near plane and the sides, so that clipping makes the
    // vertices the rasterizer gets.
    struct Case {
        const char *name;
        TexVertex v[3];
        int minCovered;
    };
    const Case cases[] = {
        {"receding",
         {{{-1.2, -0.8, -1.5, 1}, {0, 0, 0, 1}}, {{1.2, -0.8, -1.5, 1}, {2, 0, 0, 1}}, {{0.3, -0.8, -9, 1}, {1, 5, 0, 1}}},
         1500},
        {"clipped near and sides",
         {{{-3, -0.7, 0.5, 1}, {0, 0, 0, 1}}, {{3, -0.7, 0.5, 1}, {3, 0, 0, 1}}, {{0.2, -0.7, -12, 1}, {1.5, 6, 0, 1}}},
         1500},
        {"projective q too",
         {{{-1.2, -0.8, -1.5, 1}, {0, 0, 0, 1}}, {{1.2, -0.8, -1.5, 1}, {3, 0, 0, 1.5}}, {{0.3, -0.8, -9, 1}, {0.5, 2, 0, 0.5}}},
         1500},
        {"object w",
         {{{-2.4, -1.6, -3, 2}, {0, 0, 0, 1}}, {{1.2, -0.8, -1.5, 1}, {2, 0, 0, 1}}, {{0.6, -1.6, -18, 2}, {1, 5, 0, 1}}},
         1500},
    };
    for (const FillPath &path : kPaths)
        for (const Case &k : cases) {
            const std::string what = std::string(k.name) + ", " + path.name;
            Scene sc;
            sc.perspective();
            indexTexture();
            path.set();
            drawTriangle(k.v);
            EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << what;
            EXPECT_GE(checkTexturedTriangle(k.v, sc.pixels(), what), k.minCovered) << what;
        }
}

// Texture coordinates given with q going from 1 at the left to 2 at the
// right of an orthographic quad: s, t and q are each affine over the quad,
// so each pixel's texel is the one s/q, t/q give there, however the quad is
// cut into triangles.
TEST(PerspectiveTexture, ProjectiveCoordinatesAreDividedAtEachPixel)
{
    Scene sc;
    glfix::pixelSpace(W, H);
    indexTexture();
    glBegin(GL_QUADS);
    glTexCoord4f(0, 0, 0, 1);
    glVertex2f(0, 0);
    glTexCoord4f(2, 0, 0, 2);
    glVertex2f(W, 0);
    glTexCoord4f(2, 1, 0, 2);
    glVertex2f(W, H);
    glTexCoord4f(0, 1, 0, 1);
    glVertex2f(0, H);
    glEnd();
    const std::vector<GLubyte> px = sc.pixels();
    int wrong = 0;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            const GLubyte *p = &px[((size_t)y * W + x) * 4];
            ASSERT_EQ(p[3], 255) << x << "," << y;
            Range us, ut;
            aroundCentre(x, y, [&](double X, double Y) {
                const double u = (X + 1) / 2, v = (Y + 1) / 2, q = 1 + u;
                us.add(2 * u / q * T);
                ut.add(v / q * T);
            });
            if (!texelMatches(us, p[0] / 16) || !texelMatches(ut, p[1] / 16)) {
                if (wrong++ < 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " shows texel " << p[0] / 16 << "," << p[1] / 16
                                  << ", the model " << us.lo << ".." << us.hi << "," << ut.lo << ".." << ut.hi;
            }
        }
    EXPECT_EQ(wrong, 0);
}

// A smooth colour over a wall seen obliquely: each pixel within one step of
// the colour at the point of the wall it shows.
TEST(PerspectiveColour, SmoothColourFollowsTheWall)
{
    struct ColVertex {
        Vec4 obj;
        double rgb[3];
    };
    struct Case {
        const char *name;
        ColVertex v[3];
    };
    const Case cases[] = {
        {"wall", {{{-0.5, -1, -1.2, 1}, {1, 0, 0}}, {{-0.5, 1.2, -1.2, 1}, {0, 1, 0}}, {{-0.5, 0, -20, 1}, {0, 0, 1}}}},
        {"wall clipped", {{{-0.5, -3, 0.4, 1}, {1, 0.2, 0}}, {{-0.5, 3, 0.4, 1}, {0, 1, 0.2}}, {{-0.5, 0, -25, 1}, {0.1, 0, 1}}}},
    };
    for (const FillPath &path : kPaths)
    for (const Case &k : cases) {
        Scene sc;
        sc.perspective();
        path.set();
        glShadeModel(GL_SMOOTH);
        glBegin(GL_TRIANGLES);
        for (const ColVertex &v : k.v) {
            glColor4d(v.rgb[0], v.rgb[1], v.rgb[2], 1.0);
            glVertex4d(v.obj[0], v.obj[1], v.obj[2], v.obj[3]);
        }
        glEnd();
        const std::vector<GLubyte> px = sc.pixels();
        const Vec4 c[3] = {kView.clip(k.v[0].obj), kView.clip(k.v[1].obj), kView.clip(k.v[2].obj)};
        int covered = 0, wrong = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                const GLubyte *p = &px[((size_t)y * W + x) * 4];
                if (p[3] != 255)
                    continue;
                ++covered;
                Range want[3];
                aroundCentre(x, y, [&](double X, double Y) {
                    double b[3];
                    if (!sightWeights(c, X, Y, b))
                        return;
                    for (int ch = 0; ch < 3; ch++)
                        want[ch].add(255.0 * (b[0] * k.v[0].rgb[ch] + b[1] * k.v[1].rgb[ch] + b[2] * k.v[2].rgb[ch]));
                });
                for (int ch = 0; ch < 3; ch++)
                    if ((p[ch] < want[ch].lo - 1.0 || p[ch] > want[ch].hi + 1.0) && wrong++ < 5)
                        ADD_FAILURE() << k.name << ": pixel " << x << "," << y << " channel " << ch << " is "
                                      << (int)p[ch] << ", the model " << want[ch].lo << ".." << want[ch].hi;
            }
        EXPECT_EQ(wrong, 0) << k.name;
        EXPECT_GE(covered, 800) << k.name;
    }
}

// A smooth line from near to far, whole and cut by the near plane: along
// the major axis each pixel's colour is within one step of the colour at
// the point of the line in eye space.
TEST(PerspectiveColour, LineColourFollowsTheLineInEyeSpace)
{
    struct Case {
        const char *name;
        Vec4 a, b;     // object coordinates
        double ra, rb; // red at each end
    };
    const Case cases[] = {
        {"receding", {-0.55, -0.3, -1.1, 1}, {0.4, 0.1, -25, 1}, 0.0, 1.0},
        {"cut by the near plane", {-0.3, -0.2, 0.5, 1}, {0.5, 0.05, -25, 1}, 1.0, 0.0},
    };
    for (const Case &k : cases) {
        Scene sc;
        sc.perspective();
        glBegin(GL_LINES);
        glColor4d(k.ra, 1, 0, 1);
        glVertex4d(k.a[0], k.a[1], k.a[2], k.a[3]);
        glColor4d(k.rb, 1, 0, 1);
        glVertex4d(k.b[0], k.b[1], k.b[2], k.b[3]);
        glEnd();
        const std::vector<GLubyte> px = sc.pixels();
        const Vec4 ca = kView.clip(k.a), cb = kView.clip(k.b);
        int lit = 0, wrong = 0;
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                const GLubyte *p = &px[((size_t)y * W + x) * 4];
                if (p[3] != 255)
                    continue;
                ++lit;
                // the point of the segment in clip space whose projection
                // has this pixel centre's x (both lines are x-major)
                Range want;
                aroundCentre(x, y, [&](double X, double) {
                    const double u = (ca[0] - X * ca[3]) / ((ca[0] - X * ca[3]) - (cb[0] - X * cb[3]));
                    want.add(255.0 * ((1 - u) * k.ra + u * k.rb));
                });
                if ((p[0] < want.lo - 1.0 || p[0] > want.hi + 1.0) && wrong++ < 5)
                    ADD_FAILURE() << k.name << ": pixel " << x << "," << y << " red " << (int)p[0] << ", the model "
                                  << want.lo << ".." << want.hi;
            }
        EXPECT_EQ(wrong, 0) << k.name;
        EXPECT_GE(lit, 15) << k.name;
    }
}

// Many small smooth triangles in perspective, depth tested: the fill made
// for small triangles (tiny ones and short runs) and the general path give
// the same picture, bit for bit.
TEST(PerspectiveColour, SmallTrianglesMatchTheGeneralPath)
{
    auto draw = [](bool general) {
        Scene sc;
        sc.perspective();
        glEnable(GL_DEPTH_TEST);
        if (general) {
            glEnable(GL_ALPHA_TEST);
            glAlphaFunc(GL_ALWAYS, 0.0f);
        }
        uint32_t r = 7;
        auto next = [&r] {
            r = r * 1664525u + 1013904223u;
            return (double)(r >> 8) / 16777216.0;
        };
        glBegin(GL_TRIANGLES);
        for (int i = 0; i < 600; i++) {
            const double x = next() * 2.4 - 1.2, y = next() * 2 - 1, z = -1.2 - next() * 3;
            const double size = i % 2 ? 0.03 : 0.25; // a few pixels, or a few dozen
            for (int k = 0; k < 3; k++) {
                glColor4d(next(), next(), next(), 1.0);
                // depth spread so that 1/w differs a lot across each one
                const double zk = z * (1.0 + next() * 3.0);
                glVertex3d((x + next() * size) * -zk, (y + next() * size) * -zk, zk);
            }
        }
        glEnd();
        return sc.pixels();
    };
    const std::vector<GLubyte> fast = draw(false), general = draw(true);
    size_t covered = 0, differ = 0;
    for (size_t i = 0; i < fast.size(); i += 4) {
        covered += fast[i + 3] == 255;
        for (int c = 0; c < 4; c++)
            differ += fast[i + c] != general[i + c];
    }
    EXPECT_GT(covered, (size_t)W * H / 5);
    EXPECT_EQ(differ, 0u);
}

} // namespace
