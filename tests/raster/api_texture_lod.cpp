// The level of detail of every fragment. Surfaces seen in perspective, a
// floor and a line going away from the eye, are textured with a mipmap
// whose every level but the first is one flat colour (red 50 times the
// level); each covered pixel is compared with a double-precision model
// that finds, for the pixel's centre, the point of the surface it shows,
// the rates of change of the texel coordinates there, the level of detail
// from them, and what the filters give at that level of detail. Near a
// level boundary either side is taken, and nowhere else.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"

#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

// The surface; the floor of the checksum scenes is seen in theirs.
int W = 128, H = 96;

using Vec4 = std::array<double, 4>;
using Mat4 = std::array<double, 16>; // column-major, as glLoadMatrixd takes it

Mat4 identity()
{
    Mat4 m{};
    m[0] = m[5] = m[10] = m[15] = 1;
    return m;
}

Mat4 frustum(double l, double r, double b, double t, double n, double f)
{
    Mat4 m{};
    m[0] = 2 * n / (r - l);
    m[5] = 2 * n / (t - b);
    m[8] = (r + l) / (r - l);
    m[9] = (t + b) / (t - b);
    m[10] = -(f + n) / (f - n);
    m[11] = -1;
    m[14] = -2 * f * n / (f - n);
    return m;
}

Mat4 operator*(const Mat4 &a, const Mat4 &b)
{
    Mat4 m{};
    for (int c = 0; c < 4; c++)
        for (int r = 0; r < 4; r++)
            for (int k = 0; k < 4; k++)
                m[c * 4 + r] += a[k * 4 + r] * b[c * 4 + k];
    return m;
}

Vec4 apply(const Mat4 &m, const Vec4 &o)
{
    Vec4 c{};
    for (int r = 0; r < 4; r++)
        for (int k = 0; k < 4; k++)
            c[r] += m[k * 4 + r] * o[k];
    return c;
}

// The matrices of glRotatef(deg, 1, 0, 0) and glTranslatef(x, y, z).
Mat4 rotateX(double deg)
{
    const double a = deg * M_PI / 180.0;
    Mat4 m = identity();
    m[5] = std::cos(a);
    m[6] = std::sin(a);
    m[9] = -std::sin(a);
    m[10] = std::cos(a);
    return m;
}

Mat4 translate(double x, double y, double z)
{
    Mat4 m = identity();
    m[12] = x;
    m[13] = y;
    m[14] = z;
    return m;
}

double ndcX(double x) { return x * 2.0 / W - 1.0; }
double ndcY(double y) { return y * 2.0 / H - 1.0; }

// ---- the texture and what its filters give ----

// A size-texel texture (1D or 2D) with every level: level 0 a checker of
// green 0 and 250 (by texel) on red 0, level L > 0 red 50 L and green 230
// or 30 as L is odd or even; blue 60 and alpha 255 throughout.
struct MipTexture {
    int dims, size, last;
};

void levelColour(int level, long long i, long long j, double out[2])
{
    if (level == 0) {
        out[0] = 0;
        out[1] = ((i + j) & 1) ? 250 : 0;
    } else {
        out[0] = 50.0 * level;
        out[1] = (level & 1) ? 230 : 30;
    }
}

void loadTexture(const MipTexture &tx, GLenum minF, GLenum magF)
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const GLenum target = tx.dims == 1 ? GL_TEXTURE_1D : GL_TEXTURE_2D;
    for (int lv = 0, n = tx.size; n >= 1; lv++, n /= 2) {
        const int rows = tx.dims == 1 ? 1 : n;
        std::vector<GLubyte> px((size_t)n * rows * 4);
        for (int j = 0; j < rows; j++)
            for (int i = 0; i < n; i++) {
                double c[2];
                levelColour(lv, i, j, c);
                GLubyte *p = &px[((size_t)j * n + i) * 4];
                p[0] = (GLubyte)c[0];
                p[1] = (GLubyte)c[1];
                p[2] = 60;
                p[3] = 255;
            }
        if (tx.dims == 1)
            glTexImage1D(target, lv, GL_RGBA, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        else
            glTexImage2D(target, lv, GL_RGBA, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    }
    glTexParameteri(target, GL_TEXTURE_MIN_FILTER, (GLint)minF);
    glTexParameteri(target, GL_TEXTURE_MAG_FILTER, (GLint)magF);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glEnable(target);
}

// Red and green of one level at (u, v), in texels of level 0, repeating.
void sampleLevel(const MipTexture &tx, int level, double u, double v, bool linear, double out[2])
{
    const long long n = tx.size >> level;
    const double x = u / (double)(1 << level), y = tx.dims == 1 ? 0.0 : v / (double)(1 << level);
    auto wrap = [n](long long i) { return ((i % n) + n) % n; };
    if (!linear) {
        levelColour(level, wrap((long long)std::floor(x)), tx.dims == 1 ? 0 : wrap((long long)std::floor(y)), out);
        return;
    }
    const double fx = x - 0.5, fy = y - 0.5;
    const long long i0 = (long long)std::floor(fx), j0 = (long long)std::floor(fy);
    const double a = fx - (double)i0, b = fy - (double)j0;
    out[0] = out[1] = 0;
    for (int dj = 0; dj < (tx.dims == 1 ? 1 : 2); dj++)
        for (int di = 0; di < 2; di++) {
            const double wt = (di ? a : 1 - a) * (tx.dims == 1 ? 1.0 : (dj ? b : 1 - b));
            double c[2];
            levelColour(level, wrap(i0 + di), tx.dims == 1 ? 0 : wrap(j0 + dj), c);
            out[0] += wt * c[0];
            out[1] += wt * c[1];
        }
}

// The filtered colour at level of detail lambda, by the rules of
// magnification and minification; the answer tells the choices apart (the
// first level, whether a second is blended in, the filter).
int filtered(const MipTexture &tx, GLenum minF, GLenum magF, double u, double v, double lambda, double out[2])
{
    const bool nearestWithin = minF == GL_NEAREST_MIPMAP_NEAREST || minF == GL_NEAREST_MIPMAP_LINEAR;
    const double c = magF == GL_LINEAR && nearestWithin ? 0.5 : 0.0;
    if (lambda <= c) {
        sampleLevel(tx, 0, u, v, magF == GL_LINEAR, out);
        return magF == GL_LINEAR;
    }
    const bool linear = minF == GL_LINEAR || minF == GL_LINEAR_MIPMAP_NEAREST || minF == GL_LINEAR_MIPMAP_LINEAR;
    int d = 0;
    switch (minF) {
    case GL_NEAREST:
    case GL_LINEAR:
        break;
    case GL_NEAREST_MIPMAP_NEAREST:
    case GL_LINEAR_MIPMAP_NEAREST:
        d = lambda <= 0.5 ? 0 : (int)std::fmin(tx.last, std::ceil(lambda + 0.5) - 1);
        break;
    default: {
        if (lambda >= tx.last) {
            d = tx.last;
            break;
        }
        d = (int)std::floor(lambda);
        const double f = lambda - d;
        double a[2], b[2];
        sampleLevel(tx, d, u, v, linear, a);
        sampleLevel(tx, d + 1, u, v, linear, b);
        for (int k = 0; k < 2; k++)
            out[k] = (1 - f) * a[k] + f * b[k];
        return d * 4 + 2 + linear;
    }
    }
    sampleLevel(tx, d, u, v, linear, out);
    return d * 4 + linear;
}

// ---- the model of a scene ----

// What the model finds at one point of the window: the texel coordinates
// of level 0 there and the level of detail. ok is false off the surface.
struct Sample {
    bool ok = false;
    double u = 0, v = 0, lambda = 0;
};

// The rasterizer places vertices on a grid of sixteenths of a pixel, so
// a pixel shows the surface up to a 32nd of a pixel from where the model
// looks: the model looks at the centre and at eight points around it.
constexpr double kAround = 1.0 / 24.0;
// How far the rasterizer's level of detail may be from the model's, from
// the vertices' places on that grid and the rounding of both.
constexpr double kLodSlack = 0.01;

// A plane in object space, P(a, b) = o + a e1 + b e2 over [a0, a1] x
// [b0, b1], drawn as na x nb quads, with texture coordinates s = sa a +
// sb b, t = ta a + tb b; seen through projection * modelview.
struct Floor {
    Mat4 projection, modelview;
    Vec4 o, e1, e2; // e1, e2 with w 0
    double a0, a1, b0, b1;
    int na, nb;
    double sa, sb, ta, tb;

    void draw() const
    {
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixd(projection.data());
        glMatrixMode(GL_MODELVIEW);
        glLoadMatrixd(modelview.data());
        glBegin(GL_QUADS);
        for (int j = 0; j < nb; j++)
            for (int i = 0; i < na; i++) {
                const double ga[2] = {a0 + (a1 - a0) * i / na, a0 + (a1 - a0) * (i + 1) / na};
                const double gb[2] = {b0 + (b1 - b0) * j / nb, b0 + (b1 - b0) * (j + 1) / nb};
                const int corner[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (const auto &k : corner) {
                    const double a = ga[k[0]], b = gb[k[1]];
                    glTexCoord2d(sa * a + sb * b, ta * a + tb * b);
                    glVertex4d(o[0] + a * e1[0] + b * e2[0], o[1] + a * e1[1] + b * e2[1],
                               o[2] + a * e1[2] + b * e2[2], 1.0);
                }
            }
        glEnd();
    }

    // The texel coordinates of level 0 (of a texture of size texels) at
    // window point (x, y) on the plane (past its edges too); false behind
    // the eye.
    bool texel(double x, double y, int size, int dims, double &u, double &v) const
    {
        const Mat4 pm = projection * modelview;
        const Vec4 c0 = apply(pm, o), c1 = apply(pm, e1), c2 = apply(pm, e2);
        const double X = ndcX(x), Y = ndcY(y);
        // x_c - X w_c = 0 and y_c - Y w_c = 0, linear in a and b
        const double m00 = c1[0] - X * c1[3], m01 = c2[0] - X * c2[3], r0 = -(c0[0] - X * c0[3]);
        const double m10 = c1[1] - Y * c1[3], m11 = c2[1] - Y * c2[3], r1 = -(c0[1] - Y * c0[3]);
        const double det = m00 * m11 - m01 * m10;
        if (std::fabs(det) < 1e-300)
            return false;
        const double a = (r0 * m11 - m01 * r1) / det, b = (m00 * r1 - m10 * r0) / det;
        if (c0[3] + a * c1[3] + b * c2[3] <= 0)
            return false;
        u = (sa * a + sb * b) * size;
        v = dims == 1 ? 0.0 : (ta * a + tb * b) * size;
        return true;
    }

    Sample at(double x, double y, int size, int dims) const
    {
        Sample s;
        if (!texel(x, y, size, dims, s.u, s.v))
            return s;
        // the rates by central differences, a 64th of a pixel each way
        constexpr double h = 1.0 / 64.0;
        double ux[2], vx[2], uy[2], vy[2];
        if (!texel(x + h, y, size, dims, ux[0], vx[0]) || !texel(x - h, y, size, dims, ux[1], vx[1]) ||
            !texel(x, y + h, size, dims, uy[0], vy[0]) || !texel(x, y - h, size, dims, uy[1], vy[1]))
            return s;
        const double dudx = (ux[0] - ux[1]) / (2 * h), dvdx = (vx[0] - vx[1]) / (2 * h);
        const double dudy = (uy[0] - uy[1]) / (2 * h), dvdy = (vy[0] - vy[1]) / (2 * h);
        const double rho = std::fmax(std::hypot(dudx, dvdx), std::hypot(dudy, dvdy));
        s.lambda = std::log2(rho);
        s.ok = true;
        return s;
    }
};

// A line in object space from p to q (modelview identity), texture
// coordinates (s0, t0) + k (s1 - s0, t1 - t0) at the point p + k (q - p),
// y-major in the window: the rates are those along the major axis, per row.
struct Line {
    Mat4 projection;
    Vec4 p, q;
    double s0, s1, t0, t1;

    void draw() const
    {
        glMatrixMode(GL_PROJECTION);
        glLoadMatrixd(projection.data());
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glBegin(GL_LINES);
        glTexCoord2d(s0, t0);
        glVertex4d(p[0], p[1], p[2], p[3]);
        glTexCoord2d(s1, t1);
        glVertex4d(q[0], q[1], q[2], q[3]);
        glEnd();
    }

    // The texel coordinates where the line (or its extension) crosses
    // window row y.
    bool texel(double y, int size, int dims, double &u, double &v) const
    {
        const Vec4 cp = apply(projection, p), cq = apply(projection, q);
        const double Y = ndcY(y);
        const double fp = cp[1] - Y * cp[3], fq = cq[1] - Y * cq[3];
        if (fp == fq)
            return false;
        const double k = fp / (fp - fq);
        u = (s0 + (s1 - s0) * k) * size;
        v = dims == 1 ? 0.0 : (t0 + (t1 - t0) * k) * size;
        return true;
    }

    Sample at(double, double y, int size, int dims) const
    {
        Sample r;
        constexpr double h = 1.0 / 64.0;
        double u1, v1, u0, v0;
        if (!texel(y, size, dims, r.u, r.v) || !texel(y + h, size, dims, u1, v1) ||
            !texel(y - h, size, dims, u0, v0))
            return r;
        r.lambda = std::log2(std::hypot((u1 - u0) / (2 * h), (v1 - v0) / (2 * h)));
        r.ok = true;
        return r;
    }
};

// The model at the nine points around each pixel's centre, around apart.
template <class Scene>
std::vector<std::array<Sample, 9>> modelOf(const Scene &sc, const MipTexture &tx, double around = kAround)
{
    std::vector<std::array<Sample, 9>> m((size_t)W * H);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            for (int j = -1, k = 0; j <= 1; j++)
                for (int i = -1; i <= 1; i++, k++)
                    m[(size_t)y * W + x][(size_t)k] =
                        sc.at(x + 0.5 + i * around, y + 0.5 + j * around, tx.size, tx.dims);
    return m;
}

struct FilterPair {
    GLenum minF, magF;
};
// Every mipmapped minification filter with either magnification filter,
// and the two plain filters that differ between the two sides of the
// switch-over.
const FilterPair kFilters[] = {
    {GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST}, {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR},
    {GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST},  {GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR},
    {GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST},  {GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR},
    {GL_LINEAR_MIPMAP_LINEAR, GL_NEAREST},   {GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR},
    {GL_NEAREST, GL_LINEAR},                 {GL_LINEAR, GL_NEAREST},
};

std::string filterName(const FilterPair &f)
{
    auto name = [](GLenum e) -> std::string {
        switch (e) {
        case GL_NEAREST: return "NEAREST";
        case GL_LINEAR: return "LINEAR";
        case GL_NEAREST_MIPMAP_NEAREST: return "NEAREST_MIPMAP_NEAREST";
        case GL_LINEAR_MIPMAP_NEAREST: return "LINEAR_MIPMAP_NEAREST";
        case GL_NEAREST_MIPMAP_LINEAR: return "NEAREST_MIPMAP_LINEAR";
        default: return "LINEAR_MIPMAP_LINEAR";
        }
    };
    return name(f.minF) + "/" + name(f.magF);
}

// Fragment states that send a primitive down each fill path: the plain
// one, the depth-tested one (also with every fourth column hidden by a
// nearer, uncovered bar, so that the fragments left of a row are not all
// side by side), the general one (an alpha test that passes everything),
// and the antialiased one (whose pixels inside show alpha 255).
struct FillPath {
    const char *name;
    void (*set)();
    bool anywhere = false; // a pixel may show the surface anywhere within it
};
const FillPath kPaths[] = {
    {"plain", [] {}},
    {"depth tested",
     [] {
         glEnable(GL_DEPTH_TEST);
         glDepthFunc(GL_LESS);
     }},
    {"depth tested behind bars",
     [] {
         glEnable(GL_DEPTH_TEST);
         glDepthFunc(GL_LESS);
         glPushAttrib(GL_ENABLE_BIT);
         glDisable(GL_TEXTURE_1D);
         glDisable(GL_TEXTURE_2D);
         glfix::pixelSpace(W, H);
         glColor4f(0, 0, 0, 0);
         glBegin(GL_QUADS);
         for (int x = 0; x < W; x += 4) {
             glVertex3f((float)x, 0, 0.99f);
             glVertex3f((float)x + 1, 0, 0.99f);
             glVertex3f((float)x + 1, (float)H, 0.99f);
             glVertex3f((float)x, (float)H, 0.99f);
         }
         glEnd();
         glPopAttrib();
     }},
    {"general",
     [] {
         glEnable(GL_ALPHA_TEST);
         glAlphaFunc(GL_ALWAYS, 0.0f);
     }},
    {"antialiased", [] { glEnable(GL_POLYGON_SMOOTH); }, true},
};
// An antialiased pixel that two triangles of a polygon share shows the
// surface at the middle of the samples of one: up to this far from its
// centre either way.
constexpr double kAnywhere = 0.4;

// What a picture showed, for the checks on the scene itself.
struct Seen {
    int covered = 0, checked = 0, wrong = 0;
    int level[16] = {};    // covered pixels by the flat level their red shows
    int magnified = 0;     // covered pixels the model magnifies throughout
    double lo = HUGE_VAL, hi = -HUGE_VAL; // the model's levels of detail
};

// Every covered pixel (alpha 255) of px against the model: red and green
// within two steps of what the filters give somewhere around the centre,
// at the model's level of detail there give or take the slack. Between
// the nine points a filtered pattern can rise or fall past them (its
// extremes are at texel centres), by at most the largest change from one
// point to the next under the same choice of levels and filter, which is
// allowed for too. Where level 0 (the patterned one) is sampled with the
// points more than a sixth of its texels apart, the pixel is passed over:
// they cannot tell what it shows.
Seen check(const std::vector<GLubyte> &px, const std::vector<std::array<Sample, 9>> &model, const MipTexture &tx,
           const FilterPair &f, const std::string &what, double around = kAround)
{
    // the level of detail below which level 0 is resolved: the points a
    // sixth of a texel apart or less
    const double resolvedBelow = std::log2(1.0 / (6.0 * around));
    Seen seen;
    const bool nearestWithin = f.minF == GL_NEAREST_MIPMAP_NEAREST || f.minF == GL_NEAREST_MIPMAP_LINEAR;
    const double c = f.magF == GL_LINEAR && nearestWithin ? 0.5 : 0.0;
    const bool mipmapped = f.minF != GL_NEAREST && f.minF != GL_LINEAR;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            const GLubyte *p = &px[((size_t)y * W + x) * 4];
            if (p[3] != 255)
                continue;
            ++seen.covered;
            if (p[0] % 50 == 0 && p[0] > 0 && (p[1] == 230 || p[1] == 30))
                ++seen.level[p[0] / 50];
            const std::array<Sample, 9> &m = model[(size_t)y * W + x];
            double lo[2] = {HUGE_VAL, HUGE_VAL}, hi[2] = {-HUGE_VAL, -HUGE_VAL}, reach[2] = {0, 0};
            bool magnified = true, resolved = true;
            for (const Sample &s : m) {
                if (!s.ok)
                    continue;
                resolved = resolved && ((mipmapped && s.lambda >= 1.0) || s.lambda < resolvedBelow);
                seen.lo = std::fmin(seen.lo, s.lambda);
                seen.hi = std::fmax(seen.hi, s.lambda);
                magnified = magnified && s.lambda < c - kLodSlack;
            }
            for (double slack : {-kLodSlack, 0.0, kLodSlack}) {
                double col[9][2];
                int key[9];
                for (size_t k = 0; k < 9; k++) {
                    key[k] = -1;
                    if (!m[k].ok)
                        continue;
                    key[k] = filtered(tx, f.minF, f.magF, m[k].u, m[k].v, m[k].lambda + slack, col[k]);
                    for (int ch = 0; ch < 2; ch++) {
                        lo[ch] = std::fmin(lo[ch], col[k][ch]);
                        hi[ch] = std::fmax(hi[ch], col[k][ch]);
                    }
                }
                // neighbours in the 3 x 3 grid: along rows, then columns
                for (size_t k = 0; k < 9; k++)
                    for (size_t n : {k % 3 < 2 ? k + 1 : 9, k + 3})
                        if (n < 9 && key[k] >= 0 && key[k] == key[n])
                            for (int ch = 0; ch < 2; ch++)
                                reach[ch] = std::fmax(reach[ch], std::fabs(col[k][ch] - col[n][ch]));
            }
            seen.magnified += magnified;
            if (!resolved)
                continue;
            ++seen.checked;
            bool ok = lo[0] <= hi[0];
            for (int ch = 0; ch < 2 && ok; ch++)
                ok = p[ch] >= lo[ch] - reach[ch] - 2.0 && p[ch] <= hi[ch] + reach[ch] + 2.0;
            if (!ok && seen.wrong++ < 5)
                ADD_FAILURE() << what << ": pixel " << x << "," << y << " shows red " << (int)p[0] << " green "
                              << (int)p[1] << ", the model red " << lo[0] << ".." << hi[0] << " green " << lo[1]
                              << ".." << hi[1] << " (give or take " << reach[0] << ", " << reach[1]
                              << ") at level of detail " << m[4].lambda;
        }
    EXPECT_EQ(seen.wrong, 0) << what << " of " << seen.checked << " checked";
    return seen;
}

struct Picture : glfix::GLContext {
    Picture() : GLContext(OGL_RGBA | OGL_ALPHA | OGL_DEPTH, W, H)
    {
        glViewport(0, 0, W, H);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

const Mat4 kView = frustum(-0.6, 0.6, -0.5, 0.5, 1.0, 60.0);

// The floor y = -1 from depth 1.5 to 50, the texture repeating along the
// depth every 1 / k: seen from above, the level of detail rises from the
// bottom row to the horizon.
Floor receding(double k)
{
    return Floor{kView, identity(), {0, -1, 0, 1}, {1, 0, 0, 0}, {0, 0, -1, 0}, -5, 5, 1.5, 50, 1, 1,
                 0, k, k, 0};
}

TEST(TextureLevelOfDetail, RecedingFloorRunsThroughTheLevels)
{
    struct Case {
        const char *name;
        Floor floor;
        MipTexture tex;
        double nearLod, farLod; // the model's extremes must lie beyond these
        int minCovered;
        int w = 128, h = 96;
    };
    // a 32x32 texture from level 1 near to past level 5 far; the same
    // repeating less, magnified near and minified far; a 1D texture; and
    // the floor of the checksum scenes with its 16x16 texture
    const Case cases[] = {
        {"floor", receding(1.5), {2, 32, 5}, 1.1, 5.5, 128 * 96 / 4},
        {"magnified near", receding(0.25), {2, 32, 5}, -1.0, 5.5, 128 * 96 / 4},
        {"1D", receding(1.5), {1, 32, 5}, 1.1, 5.5, 128 * 96 / 4},
        {"checksum floor",
         Floor{frustum(-1, 1, -0.8, 0.8, 1, 40), rotateX(-70) * translate(0.3, 0, -1.5), {0, 0, 0, 1},
               {1, 0, 0, 0}, {0, 1, 0, 0}, -6, 6, 0, 24, 12, 12, 1.5, 0, 0, 1.5},
         {2, 16, 4}, 1.0, 4.5, 67 * 53 / 4, 67, 53},
    };
    for (const Case &k : cases) {
        W = k.w;
        H = k.h;
        const auto model = modelOf(k.floor, k.tex), modelAnywhere = modelOf(k.floor, k.tex, kAnywhere);
        for (const FilterPair &f : kFilters)
            for (const FillPath &path : kPaths) {
                const std::string what = std::string(k.name) + ", " + filterName(f) + ", " + path.name;
                Picture pic;
                loadTexture(k.tex, f.minF, f.magF);
                path.set();
                k.floor.draw();
                ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << what;
                const Seen seen = path.anywhere ? check(glfix::readRGBA(W, H), modelAnywhere, k.tex, f, what, kAnywhere)
                                                : check(glfix::readRGBA(W, H), model, k.tex, f, what);
                EXPECT_GE(seen.covered, k.minCovered * 3 / 4) << what;
                const bool mipmapped = f.minF != GL_NEAREST && f.minF != GL_LINEAR;
                if (mipmapped || !path.anywhere) { // else level 0 is resolved only well magnified
                    EXPECT_GE(seen.checked, k.minCovered / 8) << what;
                }
                EXPECT_LT(seen.lo, k.nearLod) << what;
                EXPECT_GT(seen.hi, k.farLod) << what;
                if (k.nearLod < 0) { // both sides of the switch-over shown
                    EXPECT_GE(seen.magnified, W * H / 16) << what;
                }
                if (f.minF == GL_NEAREST_MIPMAP_NEAREST && k.nearLod > 0) {
                    for (int lv = 1; lv <= k.tex.last; lv++)
                        EXPECT_GE(seen.level[lv], 40) << what << ": level " << lv;
                }
            }
    }
}

TEST(TextureLevelOfDetail, RecedingLineRunsThroughTheLevels)
{
    // On the floor y = -1 from depth 1.2 to 40, where the eye sees it at
    // the window column 40.5: x is that column's ndc times depth over the
    // projection's x scale.
    const double X = ndcX(40.5) * 0.6;
    const Line line{kView, {X * 1.2, -1, -1.2, 1}, {X * 40, -1, -40, 1}, 0.3, 0.3, 0, 60};
    const Line shortLine{kView, {X * 1.2, -1, -1.2, 1}, {X * 40, -1, -40, 1}, 0.3, 0.3, 0, 8};
    const Line line1D{kView, {X * 1.2, -1, -1.2, 1}, {X * 40, -1, -40, 1}, 0, 60, 0.3, 0.3};
    struct Case {
        const char *name;
        const Line &line;
        MipTexture tex;
        double nearLod, farLod;
        bool smooth = false; // antialiased, 3 pixels wide: its middle column shows alpha 255
    };
    const Case cases[] = {
        {"line", line, {2, 32, 5}, 1.1, 5.5},
        {"line magnified near", shortLine, {2, 32, 5}, -0.5, 4.0},
        {"line 1D", line1D, {1, 32, 5}, 1.1, 5.5},
        {"line antialiased", line, {2, 32, 5}, 1.1, 5.5, true},
    };
    W = 128;
    H = 96;
    for (const Case &k : cases) {
        const auto model = modelOf(k.line, k.tex);
        for (const FilterPair &f : kFilters) {
            const std::string what = std::string(k.name) + ", " + filterName(f);
            Picture pic;
            loadTexture(k.tex, f.minF, f.magF);
            if (k.smooth) {
                glEnable(GL_LINE_SMOOTH);
                glLineWidth(3.0f);
            }
            k.line.draw();
            ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << what;
            const Seen seen = check(glfix::readRGBA(W, H), model, k.tex, f, what);
            EXPECT_GE(seen.covered, 30) << what;
            EXPECT_GE(seen.checked, 8) << what;
            EXPECT_LT(seen.lo, k.nearLod) << what;
            EXPECT_GT(seen.hi, k.farLod) << what;
        }
    }
}

} // namespace
