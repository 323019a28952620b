// Textured drawing read back with glReadPixels: the nearest and linear
// filters, repeat and clamp (with the border colour), the four environment
// modes over the base formats, and mipmap level selection.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "picture.h"

#include <cmath>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

constexpr int W = 16;

struct Ctx : glfix::GLContext {
    Ctx() : GLContext(OGL_RGBA | OGL_ALPHA, W, W)
    {
        if (c) {
            glViewport(0, 0, W, W);
            glDisable(GL_DITHER);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glEnable(GL_TEXTURE_2D);
        }
    }
};

struct RGBA {
    int r, g, b, a;
};

// The window covered by one quad, texture coordinates (s0, t0) at the
// lower left to (s1, t1) at the upper right.
void drawQuad(float s0, float t0, float s1, float t1)
{
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_QUADS);
    glTexCoord2f(s0, t0);
    glVertex2f(-1, -1);
    glTexCoord2f(s1, t0);
    glVertex2f(1, -1);
    glTexCoord2f(s1, t1);
    glVertex2f(1, 1);
    glTexCoord2f(s0, t1);
    glVertex2f(-1, 1);
    glEnd();
}

std::vector<RGBA> readWindow()
{
    std::vector<unsigned char> p(W * W * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, W, W, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    std::vector<RGBA> out(W * W);
    for (int i = 0; i < W * W; i++)
        out[(size_t)i] = {p[(size_t)i * 4], p[(size_t)i * 4 + 1], p[(size_t)i * 4 + 2], p[(size_t)i * 4 + 3]};
    return out;
}

// The texture coordinate at the centre of pixel x of a quad spanning c0..c1.
double coordAt(int x, double c0, double c1) { return c0 + (c1 - c0) * (x + 0.5) / W; }

// A 4x4 RGBA image with a different colour in every texel.
std::vector<unsigned char> checker4()
{
    std::vector<unsigned char> t(4 * 4 * 4);
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 4; i++) {
            unsigned char *p = &t[(size_t)(j * 4 + i) * 4];
            p[0] = (unsigned char)(i * 80 + 10);
            p[1] = (unsigned char)(j * 80 + 20);
            p[2] = (unsigned char)((i + j) * 30);
            p[3] = 255;
        }
    return t;
}

// GL's filter for one axis of a 4-texel image, in double precision: the
// texel weights of a coordinate, with -1 and 4 standing for the border.
struct Tap {
    int i;
    double w;
};
std::vector<Tap> taps(double s, bool linear, bool clamp, int n)
{
    if (clamp)
        s = s < 0 ? 0 : (s > 1 ? 1 : s);
    double u = s * n;
    auto wrap = [&](long i) { return clamp ? (int)i : (int)(((i % n) + n) % n); };
    if (!linear) {
        long i = (long)std::floor(u);
        if (clamp)
            i = i < 0 ? 0 : (i >= n ? n - 1 : i);
        return {{wrap(i), 1.0}};
    }
    double x = u - 0.5, f = x - std::floor(x);
    long i0 = (long)std::floor(x);
    return {{wrap(i0), 1 - f}, {wrap(i0 + 1), f}};
}

RGBA expectFiltered(const std::vector<unsigned char> &tex, const double border[4], double s, double t, bool linear,
                    bool clampS, bool clampT)
{
    double c[4] = {0, 0, 0, 0};
    for (const Tap &a : taps(s, linear, clampS, 4))
        for (const Tap &b : taps(t, linear, clampT, 4))
            for (int k = 0; k < 4; k++) {
                bool out = a.i < 0 || a.i > 3 || b.i < 0 || b.i > 3;
                double v = out ? border[k] : tex[(size_t)(b.i * 4 + a.i) * 4 + (size_t)k] / 255.0;
                c[k] += a.w * b.w * v;
            }
    auto b = [](double v) { return (int)std::floor(v * 255.0 + 0.5); };
    return {b(c[0]), b(c[1]), b(c[2]), b(c[3])};
}

void expectNear(const RGBA &got, const RGBA &want, int tol, int x, int y)
{
    EXPECT_LE(std::abs(got.r - want.r), tol) << "x " << x << " y " << y << " r " << got.r << " want " << want.r;
    EXPECT_LE(std::abs(got.g - want.g), tol) << "x " << x << " y " << y << " g " << got.g << " want " << want.g;
    EXPECT_LE(std::abs(got.b - want.b), tol) << "x " << x << " y " << y << " b " << got.b << " want " << want.b;
    EXPECT_LE(std::abs(got.a - want.a), tol) << "x " << x << " y " << y << " a " << got.a << " want " << want.a;
}

TEST(TexRender, FiltersAndWrapModes)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    const std::vector<unsigned char> tex = checker4();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, tex.data());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const double border[4] = {0.2, 0.4, 0.6, 0.8};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, (const GLfloat[]){0.2f, 0.4f, 0.6f, 0.8f});
    struct Case {
        GLenum filter, wrapS, wrapT;
        float s0, t0, s1, t1;
        int tol;
    } const cases[] = {
        {GL_NEAREST, GL_REPEAT, GL_REPEAT, 0, 0, 1, 1, 0},
        {GL_NEAREST, GL_REPEAT, GL_REPEAT, -1, 0.5f, 1, 2.5f, 0},
        {GL_NEAREST, GL_CLAMP, GL_REPEAT, -0.5f, 0, 1.5f, 2, 0},
        {GL_NEAREST, GL_CLAMP, GL_CLAMP, -0.5f, -0.5f, 1.5f, 1.5f, 0},
        {GL_LINEAR, GL_REPEAT, GL_REPEAT, 0, 0, 1, 1, 1},
        {GL_LINEAR, GL_REPEAT, GL_REPEAT, -0.25f, 0.1f, 1.75f, 1.9f, 1},
        // Clamped and linear: the edge texels blend with the border colour.
        {GL_LINEAR, GL_CLAMP, GL_CLAMP, -0.25f, -0.25f, 1.25f, 1.25f, 1},
        {GL_LINEAR, GL_CLAMP, GL_REPEAT, 0, 0, 1, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "filter 0x" << std::hex << c.filter << " wrap 0x" << c.wrapS << "/0x"
                                          << c.wrapT << std::dec << " s " << c.s0 << ".." << c.s1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, (GLint)c.filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, (GLint)c.filter);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (GLint)c.wrapS);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (GLint)c.wrapT);
        drawQuad(c.s0, c.t0, c.s1, c.t1);
        glfix::Image want(W, W);
        for (int y = 0; y < W; y++)
            for (int x = 0; x < W; x++) {
                const RGBA e = expectFiltered(tex, border, coordAt(x, c.s0, c.s1), coordAt(y, c.t0, c.t1),
                                              c.filter == GL_LINEAR, c.wrapS == GL_CLAMP, c.wrapT == GL_CLAMP);
                GLubyte *w = want.at(x, y);
                w[0] = (GLubyte)e.r;
                w[1] = (GLubyte)e.g;
                w[2] = (GLubyte)e.b;
                w[3] = (GLubyte)e.a;
            }
        EXPECT_TRUE(glfix::samePicture("case" + std::to_string(&c - cases), want, glfix::readColour(W, W),
                                       [&](int, int) { return c.tol; }, 4));
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(TexRender, BorderTexelsAreSampled)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    // A 2x2 image inside a border of its own: green inside, red around.
    std::vector<unsigned char> t(4 * 4 * 3);
    for (int j = 0; j < 4; j++)
        for (int i = 0; i < 4; i++) {
            bool in = i >= 1 && i <= 2 && j >= 1 && j <= 2;
            unsigned char *p = &t[(size_t)(j * 4 + i) * 3];
            p[0] = in ? 0 : 255;
            p[1] = in ? 255 : 0;
            p[2] = 0;
        }
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 4, 4, 1, GL_RGB, GL_UNSIGNED_BYTE, t.data());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    drawQuad(0, 0, 1, 1);
    std::vector<RGBA> px = readWindow();
    // The corner pixel is a quarter texel in: its taps reach into the border.
    // s = t = 1/32 over two inner texels: u - 0.5 = -0.4375, so per axis the
    // border texel weighs 0.4375 and the first inner one 0.5625.
    const double inside = 0.5625 * 0.5625;
    expectNear(px[0], {(int)std::floor((1 - inside) * 255 + 0.5), (int)std::floor(inside * 255 + 0.5), 0, 255}, 1, 0,
               0);
    // The centre is all inside.
    expectNear(px[(size_t)(8 * W + 8)], {0, 255, 0, 255}, 0, 8, 8);
    // With repeat the border is never used.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    drawQuad(0, 0, 1, 1);
    px = readWindow();
    for (const RGBA &c : px)
        expectNear(c, {0, 255, 0, 255}, 0, -1, -1);
}

// The border colour blends in as a texel of the texture's base format,
// as the texels themselves do: luminance and intensity take its red, a
// format without alpha has alpha 1. A point, a polygon and a pixel
// rectangle each sample a 1x1 texture at (0, 0), where the linear filter
// weighs the texel a quarter and the border three quarters.
TEST(TexRender, BorderColourTakesTheBaseFormat)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, (const GLfloat[]){0.2f, 0.6f, 1.0f, 0.4f});
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    const unsigned char texel[4] = {64, 128, 192, 96};
    const double t[4] = {64 / 255.0, 128 / 255.0, 192 / 255.0, 96 / 255.0};
    const double r = 0.2, gr = 0.6, b = 1.0, a = 0.4; // the border colour
    struct Fmt {
        GLenum internal, format;
        double texel[4], border[4]; // as the base format has them
        bool colour, alpha;         // what the format gives the fragment
    } const fmts[] = {
        {GL_LUMINANCE, GL_LUMINANCE, {t[0], t[0], t[0], 1}, {r, r, r, 1}, true, false},
        {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA, {t[0], t[0], t[0], t[1]}, {r, r, r, a}, true, true},
        {GL_INTENSITY, GL_LUMINANCE, {t[0], t[0], t[0], t[0]}, {r, r, r, r}, true, true},
        {GL_ALPHA, GL_ALPHA, {0, 0, 0, t[0]}, {0, 0, 0, a}, false, true},
        {GL_RGB, GL_RGB, {t[0], t[1], t[2], 1}, {r, gr, b, 1}, true, false},
        {GL_RGBA, GL_RGBA, {t[0], t[1], t[2], t[3]}, {r, gr, b, a}, true, true},
    };
    // Pixel (7, 5), whose centre lies at (-0.0625, -0.3125).
    const GLfloat x = -0.0625f, y = -0.3125f;
    const GLubyte white[4] = {255, 255, 255, 255};
    struct Path {
        const char *name;
        std::function<void()> draw;
    } const paths[] = {
        {"point",
         [&] {
             glBegin(GL_POINTS);
             glTexCoord2f(0, 0);
             glVertex2f(x, y);
             glEnd();
         }},
        {"polygon", [] { drawQuad(0, 0, 0, 0); }},
        {"pixel rectangle",
         [&] {
             glTexCoord2f(0, 0);
             glRasterPos2f(x, y);
             glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, white);
         }},
    };
    for (const Fmt &f : fmts)
        for (const Path &p : paths) {
            SCOPED_TRACE(::testing::Message() << p.name << ", internal 0x" << std::hex << f.internal);
            glTexImage2D(GL_TEXTURE_2D, 0, (GLint)f.internal, 1, 1, 0, f.format, GL_UNSIGNED_BYTE, texel);
            glColor4ubv(white);
            glClear(GL_COLOR_BUFFER_BIT);
            p.draw();
            int want[4];
            for (int k = 0; k < 4; k++) {
                const bool given = k < 3 ? f.colour : f.alpha;
                want[k] = given ? (int)std::floor((0.25 * f.texel[k] + 0.75 * f.border[k]) * 255.0 + 0.5) : 255;
            }
            expectNear(readWindow()[(size_t)(5 * W + 7)], {want[0], want[1], want[2], want[3]}, 1, 7, 5);
        }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// The environment modes of GL 1.1 over each base format, with a fragment
// colour and an environment colour that tell the terms apart.
TEST(TexRender, EnvironmentModes)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const double cf[4] = {0.8, 0.4, 0.2, 0.6};
    const double cc[4] = {0.1, 0.9, 0.5, 0.3};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, (const GLfloat[]){0.1f, 0.9f, 0.5f, 0.3f});
    const unsigned char texel[4] = {64, 128, 192, 96}; // as given; each format takes its components
    const double tv[4] = {64 / 255.0, 128 / 255.0, 192 / 255.0, 96 / 255.0};
    struct Fmt {
        GLenum internal, format;
    } const fmts[] = {{GL_RGB, GL_RGB},           {GL_RGBA, GL_RGBA},
                      {GL_LUMINANCE, GL_LUMINANCE}, {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA},
                      {GL_ALPHA, GL_ALPHA},       {GL_INTENSITY, GL_LUMINANCE}};
    const GLenum modes[] = {GL_MODULATE, GL_DECAL, GL_BLEND, GL_REPLACE};
    for (const Fmt &f : fmts)
        for (GLenum mode : modes) {
            SCOPED_TRACE(::testing::Message() << "internal 0x" << std::hex << f.internal << " mode 0x" << mode);
            glTexImage2D(GL_TEXTURE_2D, 0, (GLint)f.internal, 1, 1, 0, f.format, GL_UNSIGNED_BYTE, texel);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, (GLint)mode);
            glColor4d(cf[0], cf[1], cf[2], cf[3]);
            drawQuad(0, 0, 1, 1);
            const std::vector<RGBA> px = readWindow();
            // The texture's colour and alpha by base format.
            double ct[3] = {0, 0, 0}, at = 1;
            bool hasC = true, hasA = false;
            switch (f.internal) {
            case GL_RGB: ct[0] = tv[0]; ct[1] = tv[1]; ct[2] = tv[2]; break;
            case GL_RGBA: ct[0] = tv[0]; ct[1] = tv[1]; ct[2] = tv[2]; at = tv[3]; hasA = true; break;
            case GL_LUMINANCE: ct[0] = ct[1] = ct[2] = tv[0]; break;
            case GL_LUMINANCE_ALPHA: ct[0] = ct[1] = ct[2] = tv[0]; at = tv[1]; hasA = true; break;
            case GL_ALPHA: at = tv[0]; hasC = false; hasA = true; break;
            default: ct[0] = ct[1] = ct[2] = at = tv[0]; hasA = true; break; // intensity
            }
            double o[4] = {cf[0], cf[1], cf[2], cf[3]};
            switch (mode) {
            case GL_REPLACE:
                if (hasC) for (int k = 0; k < 3; k++) o[k] = ct[k];
                if (hasA) o[3] = at;
                break;
            case GL_MODULATE:
                if (hasC) for (int k = 0; k < 3; k++) o[k] = cf[k] * ct[k];
                if (hasA) o[3] = cf[3] * at;
                break;
            case GL_DECAL: // defined for RGB and RGBA only
                if (f.internal == GL_RGB) for (int k = 0; k < 3; k++) o[k] = ct[k];
                if (f.internal == GL_RGBA) for (int k = 0; k < 3; k++) o[k] = cf[k] * (1 - at) + ct[k] * at;
                if (f.internal != GL_RGB && f.internal != GL_RGBA) continue;
                break;
            case GL_BLEND:
                if (hasC) for (int k = 0; k < 3; k++) o[k] = cf[k] * (1 - ct[k]) + cc[k] * ct[k];
                if (f.internal == GL_INTENSITY) o[3] = cf[3] * (1 - at) + cc[3] * at;
                else if (hasA) o[3] = cf[3] * at;
                break;
            }
            // The fragment colour itself arrives as bytes.
            RGBA want;
            int *w[4] = {&want.r, &want.g, &want.b, &want.a};
            for (int k = 0; k < 4; k++)
                *w[k] = (int)std::floor(o[k] * 255.0 + 0.5);
            expectNear(px[(size_t)(5 * W + 7)], want, 2, 7, 5);
        }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// A chain of 64x64 down to 1x1, each level one colour.
const unsigned char kLevelColour[7][3] = {{255, 0, 0},   {0, 255, 0},   {0, 0, 255},  {255, 255, 255},
                                          {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};

void loadChain(int skipLevel = -1)
{
    for (int level = 0, size = 64; size >= 1; level++, size /= 2) {
        if (level == skipLevel)
            continue;
        std::vector<unsigned char> img((size_t)size * size * 3);
        for (size_t i = 0; i < img.size(); i += 3)
            for (int k = 0; k < 3; k++)
                img[i + (size_t)k] = kLevelColour[level][k];
        glTexImage2D(GL_TEXTURE_2D, level, GL_RGB, size, size, 0, GL_RGB, GL_UNSIGNED_BYTE, img.data());
    }
}

RGBA levelColour(int level) { return {kLevelColour[level][0], kLevelColour[level][1], kLevelColour[level][2], 255}; }

RGBA mix(const RGBA &a, const RGBA &b, double f)
{
    auto m = [&](int x, int y) { return (int)std::floor(x * (1 - f) + y * f + 0.5); };
    return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), 255};
}

TEST(TexRender, MipmapLevelSelection)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    loadChain();
    // A quad over 16 pixels showing r texture widths of 64 texels has
    // lambda = log2(4 r).
    struct Case {
        GLenum minF, magF;
        double lambda;
        RGBA want;
    } const cases[] = {
        {GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, 2.0, levelColour(2)},
        {GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, 4.0, levelColour(4)},
        {GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, 2.4, levelColour(2)},
        {GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, 2.6, levelColour(3)},
        {GL_LINEAR_MIPMAP_NEAREST, GL_NEAREST, 1.0, levelColour(1)},
        {GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST, 2.25, mix(levelColour(2), levelColour(3), 0.25)},
        {GL_LINEAR_MIPMAP_LINEAR, GL_NEAREST, 1.75, mix(levelColour(1), levelColour(2), 0.75)},
        {GL_LINEAR_MIPMAP_LINEAR, GL_NEAREST, 9.0, levelColour(6)}, // past the last level
        // Filters without mipmaps use level 0 when minifying.
        {GL_NEAREST, GL_NEAREST, 3.0, levelColour(0)},
        {GL_LINEAR, GL_NEAREST, 3.0, levelColour(0)},
        // Magnification uses level 0 and the magnification filter.
        {GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST, -1.0, levelColour(0)},
        // With a linear magnification and a nearest-level minification the
        // switch-over moves to 0.5.
        {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR, 0.4, levelColour(0)},
        {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR, 0.75, levelColour(1)},
        {GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, 0.25, levelColour(0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(::testing::Message() << "min 0x" << std::hex << c.minF << " mag 0x" << c.magF << std::dec
                                          << " lambda " << c.lambda);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, (GLint)c.minF);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, (GLint)c.magF);
        const float r = (float)(std::pow(2.0, c.lambda) / 4.0);
        drawQuad(0, 0, r, r);
        const std::vector<RGBA> px = readWindow();
        for (int i = 0; i < W * W; i += 37)
            expectNear(px[(size_t)i], c.want, 1, i % W, i / W);
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(TexRender, IncompleteMipmapTurnsTexturingOff)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    loadChain(3);
    glColor3f(0.0f, 0.0f, 0.0f);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    drawQuad(0, 0, 1, 1);
    std::vector<RGBA> px = readWindow();
    expectNear(px[(size_t)(8 * W + 8)], {0, 0, 0, 255}, 0, 8, 8);
    // Without mipmaps the same object textures again.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    drawQuad(0, 0, 1, 1);
    px = readWindow();
    expectNear(px[(size_t)(8 * W + 8)], levelColour(0), 0, 8, 8);
    // Defining the missing level completes it.
    std::vector<unsigned char> img(8 * 8 * 3, 255);
    glTexImage2D(GL_TEXTURE_2D, 3, GL_RGB, 8, 8, 0, GL_RGB, GL_UNSIGNED_BYTE, img.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
    drawQuad(0, 0, 1, 1);
    px = readWindow();
    expectNear(px[(size_t)(8 * W + 8)], levelColour(2), 0, 8, 8);
}

TEST(TexRender, OneDimensionalTexture)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    glDisable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_1D);
    const unsigned char line[4 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, 4, 0, GL_RGB, GL_UNSIGNED_BYTE, line);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    drawQuad(0, 0, 1, 1);
    const std::vector<RGBA> px = readWindow();
    for (int y = 0; y < W; y += 5)
        for (int x = 0; x < W; x++) {
            const unsigned char *t = &line[(x / 4) * 3];
            expectNear(px[(size_t)(y * W + x)], {t[0], t[1], t[2], 255}, 0, x, y);
        }
}

} // namespace
