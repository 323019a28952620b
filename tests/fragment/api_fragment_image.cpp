// What the fragment and rasterization state does to pixels, read back with
// glReadPixels: stencil, blending, the alpha test, write masks, logic op,
// line and polygon stipple, wide lines, large points, polygon modes, and
// the clear of every buffer.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int W = 16, H = 16;

struct Ctx : glfix::GLContext {
    explicit Ctx(unsigned mode = glfix::kAllBuffers) : GLContext(mode, W, H)
    {
        // One unit is one pixel; pixel (x, y) has its centre at x + 0.5, y + 0.5.
        glViewport(0, 0, W, H);
        glfix::pixelSpace(W, H);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
};

struct RGBA {
    int r, g, b, a;
    bool operator==(const RGBA &o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

std::ostream &operator<<(std::ostream &o, const RGBA &c)
{
    return o << "(" << c.r << "," << c.g << "," << c.b << "," << c.a << ")";
}

// The whole colour buffer, bottom row first.
std::vector<RGBA> image()
{
    std::vector<GLubyte> px((size_t)W * H * 4, 0x77);
    glFinish();
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    std::vector<RGBA> out;
    for (size_t i = 0; i < (size_t)W * H; i++)
        out.push_back({px[4 * i], px[4 * i + 1], px[4 * i + 2], px[4 * i + 3]});
    return out;
}

RGBA at(const std::vector<RGBA> &img, int x, int y) { return img[(size_t)y * W + (size_t)x]; }

bool near(const RGBA &a, const RGBA &b, int tol = 1)
{
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol &&
           std::abs(a.a - b.a) <= tol;
}

// Which pixels are not the clear colour, as rows of '#' and '.', top row
// first (for messages and for pattern comparisons).
std::string coverage(const std::vector<RGBA> &img, const RGBA &bg = {0, 0, 0, 0})
{
    std::string s;
    for (int y = H - 1; y >= 0; y--) {
        for (int x = 0; x < W; x++)
            s += at(img, x, y) == bg ? '.' : '#';
        s += '\n';
    }
    return s;
}

// The set pixels of the rectangle [x0, x1) x [y0, y1), in the same form.
std::string rect(int x0, int y0, int x1, int y1)
{
    std::string s;
    for (int y = H - 1; y >= 0; y--) {
        for (int x = 0; x < W; x++)
            s += (x >= x0 && x < x1 && y >= y0 && y < y1) ? '#' : '.';
        s += '\n';
    }
    return s;
}

void quad(float x0, float y0, float x1, float y1, float z = 0)
{
    glBegin(GL_QUADS);
    glVertex3f(x0, y0, z);
    glVertex3f(x1, y0, z);
    glVertex3f(x1, y1, z);
    glVertex3f(x0, y1, z);
    glEnd();
}

TEST(FragmentImage, StencilMarksAndTests)
{
    Ctx g;
    glEnable(GL_STENCIL_TEST);
    // Mark the left half with 1 without drawing colour.
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    quad(0, 0, 8, 16);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Draw only where the mark is.
    glStencilFunc(GL_EQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glColor4ub(0, 255, 0, 255);
    quad(0, 0, 16, 16);
    std::vector<RGBA> img = image();
    EXPECT_EQ(coverage(img), rect(0, 0, 8, 16));
    EXPECT_EQ(at(img, 3, 3), (RGBA{0, 255, 0, 255}));

    // Where the test fails, the fail operation runs: increment the right
    // half, then draw where the value is 1 again.
    glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
    glStencilOp(GL_INCR, GL_KEEP, GL_KEEP);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    quad(0, 0, 16, 16); // fails on the left (1), passes on the right (0): the left becomes 2
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glStencilFunc(GL_EQUAL, 2, 0xFF);
    glColor4ub(255, 0, 0, 255);
    quad(0, 0, 16, 16);
    img = image();
    EXPECT_EQ(at(img, 3, 3), (RGBA{255, 0, 0, 255}));
    EXPECT_EQ(at(img, 12, 3), (RGBA{0, 0, 0, 0}));
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(FragmentImage, StencilDepthPassAndFailOperations)
{
    Ctx g;
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_STENCIL_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    quad(0, 0, 16, 16, 0); // depth 0.5 everywhere
    // A nearer quad on the left, a farther one on the right: zpass on the
    // left writes 5, zfail on the right writes the inverted 0.
    glStencilFunc(GL_ALWAYS, 5, 0xFF);
    glStencilOp(GL_KEEP, GL_INVERT, GL_REPLACE);
    quad(0, 0, 8, 16, 0.5f);  // window depth 0.25: passes
    quad(8, 0, 16, 16, -0.5f); // 0.75: fails
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDisable(GL_DEPTH_TEST);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glStencilFunc(GL_EQUAL, 5, 0xFF);
    glColor4ub(0, 0, 255, 255);
    quad(0, 0, 16, 16);
    glStencilFunc(GL_EQUAL, 0xFF, 0xFF);
    glColor4ub(255, 255, 0, 255);
    quad(0, 0, 16, 16);
    std::vector<RGBA> img = image();
    EXPECT_EQ(at(img, 2, 2), (RGBA{0, 0, 255, 255}));
    EXPECT_EQ(at(img, 13, 2), (RGBA{255, 255, 0, 255}));
}

TEST(FragmentImage, StencilClearHonoursTheWriteMask)
{
    Ctx g;
    glClearStencil(0xFF);
    glStencilMask(0x0F);
    glClear(GL_STENCIL_BUFFER_BIT); // 0x0F: only the low planes written
    glStencilMask(0xFF);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 0x0F, 0xFF);
    glColor4ub(255, 255, 255, 255);
    quad(0, 0, 16, 16);
    std::vector<RGBA> img = image();
    EXPECT_EQ(coverage(img), rect(0, 0, 16, 16));
    // The comparison mask: only bit 2 is compared.
    glClear(GL_COLOR_BUFFER_BIT);
    glStencilFunc(GL_EQUAL, 0x04, 0x04);
    quad(0, 0, 4, 4);
    img = image();
    EXPECT_EQ(coverage(img), rect(0, 0, 4, 4));
}

struct BlendCase {
    GLenum src, dst;
    RGBA fragment, framebuffer, want;
};

TEST(FragmentImage, BlendFactors)
{
    const BlendCase cases[] = {
        {GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, {255, 0, 0, 128}, {0, 0, 255, 255}, {128, 0, 127, 191}},
        {GL_ONE, GL_ONE, {200, 100, 0, 100}, {100, 100, 100, 200}, {255, 200, 100, 255}},
        {GL_DST_COLOR, GL_ZERO, {255, 128, 64, 255}, {128, 128, 128, 128}, {128, 64, 32, 128}},
        {GL_ZERO, GL_SRC_COLOR, {255, 128, 0, 255}, {200, 200, 200, 200}, {200, 100, 0, 200}},
        {GL_ONE_MINUS_DST_COLOR, GL_ZERO, {255, 255, 255, 255}, {255, 0, 64, 0}, {0, 255, 191, 255}},
        {GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, {255, 255, 255, 255}, {0, 0, 0, 64}, {64, 64, 64, 112}},
        {GL_ONE_MINUS_DST_ALPHA, GL_ONE, {100, 100, 100, 100}, {0, 0, 0, 255}, {0, 0, 0, 255}},
        {GL_SRC_ALPHA_SATURATE, GL_ONE, {200, 200, 200, 128}, {0, 0, 0, 192}, {49, 49, 49, 255}},
        {GL_ONE, GL_ONE_MINUS_SRC_COLOR, {0, 128, 255, 0}, {200, 200, 200, 200}, {200, 228, 255, 200}},
    };
    for (const BlendCase &c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hex << c.src << " " << c.dst);
        Ctx g;
        glClearColor(c.framebuffer.r / 255.0f, c.framebuffer.g / 255.0f, c.framebuffer.b / 255.0f,
                     c.framebuffer.a / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(c.src, c.dst);
        glColor4ub((GLubyte)c.fragment.r, (GLubyte)c.fragment.g, (GLubyte)c.fragment.b, (GLubyte)c.fragment.a);
        quad(0, 0, 4, 4);
        std::vector<RGBA> img = image();
        EXPECT_TRUE(near(at(img, 1, 1), c.want)) << at(img, 1, 1) << " want " << c.want;
        EXPECT_TRUE(near(at(img, 8, 8), c.framebuffer)) << "outside the quad";
    }
}

TEST(FragmentImage, BlendEquations)
{
    struct Case {
        GLenum eq;
        RGBA want;
    } cases[] = {{GL_FUNC_SUBTRACT_EXT, {100, 0, 0, 0}},
                 {GL_FUNC_REVERSE_SUBTRACT_EXT, {0, 100, 50, 0}},
                 {GL_MIN_EXT, {100, 150, 50, 100}},
                 {GL_MAX_EXT, {200, 250, 100, 100}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.eq);
        Ctx g;
        glClearColor(100 / 255.0f, 250 / 255.0f, 100 / 255.0f, 100 / 255.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glBlendEquationEXT(c.eq);
        glColor4ub(200, 150, 50, 100);
        quad(0, 0, 4, 4);
        EXPECT_TRUE(near(at(image(), 1, 1), c.want)) << at(image(), 1, 1) << " want " << c.want;
    }
}

TEST(FragmentImage, AlphaTest)
{
    Ctx g;
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.5f);
    glColor4ub(255, 255, 255, 102); // 0.4: refused
    quad(0, 0, 8, 16);
    glColor4ub(255, 255, 255, 153); // 0.6: kept
    quad(8, 0, 16, 16);
    EXPECT_EQ(coverage(image()), rect(8, 0, 16, 16));
    glAlphaFunc(GL_LEQUAL, 0.4f);
    glColor4ub(0, 255, 0, 102);
    quad(0, 0, 4, 4);
    EXPECT_EQ(at(image(), 1, 1), (RGBA{0, 255, 0, 102}));
}

TEST(FragmentImage, ColourAndDepthMasks)
{
    Ctx g;
    glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
    glColor4ub(255, 255, 255, 255);
    quad(0, 0, 16, 16);
    EXPECT_EQ(at(image(), 5, 5), (RGBA{255, 0, 255, 0}));

    // The clear honours the mask too.
    glColorMask(GL_FALSE, GL_TRUE, GL_FALSE, GL_TRUE);
    glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(at(image(), 5, 5), (RGBA{255, 255, 255, 255}));
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    // A depth mask off keeps the depth buffer as it is: the farther quad
    // still passes where the nearer one was drawn.
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glColor4ub(255, 0, 0, 255);
    quad(0, 0, 16, 16, 0.5f);
    glColor4ub(0, 0, 255, 255);
    quad(0, 0, 16, 16, -0.5f);
    EXPECT_EQ(at(image(), 5, 5), (RGBA{0, 0, 255, 255}));
    glDepthMask(GL_TRUE);
    glColor4ub(255, 0, 0, 255);
    quad(0, 0, 16, 16, 0.5f);
    glColor4ub(0, 255, 0, 255);
    quad(0, 0, 16, 16, -0.5f);
    EXPECT_EQ(at(image(), 5, 5), (RGBA{255, 0, 0, 255}));
}

TEST(FragmentImage, LogicOp)
{
    Ctx g;
    glClearColor(0x0F / 255.0f, 0xF0 / 255.0f, 0x55 / 255.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_COLOR_LOGIC_OP);
    glLogicOp(GL_XOR);
    glColor4ub(0xFF, 0xFF, 0x0F, 0xFF);
    quad(0, 0, 4, 4);
    EXPECT_EQ(at(image(), 1, 1), (RGBA{0xF0, 0x0F, 0x5A, 0x00}));
}

TEST(FragmentImage, LineStipple)
{
    Ctx g;
    glColor4ub(255, 255, 255, 255);
    glEnable(GL_LINE_STIPPLE);
    glLineStipple(1, 0x00FF); // eight on, eight off
    glBegin(GL_LINES);
    glVertex2f(0, 2.5f);
    glVertex2f(16, 2.5f);
    glEnd();
    glLineStipple(2, 0x0005); // on, off, on, then off: each bit twice
    glBegin(GL_LINES);
    glVertex2f(0, 5.5f);
    glVertex2f(16, 5.5f);
    glEnd();
    // A strip continues the pattern across its segments; a new strip
    // starts it again.
    glLineStipple(1, 0x0F0F);
    for (int k = 0; k < 2; k++) {
        glBegin(GL_LINE_STRIP);
        glVertex2f(0, 8.5f + 2 * k);
        glVertex2f(6, 8.5f + 2 * k);
        glVertex2f(16, 8.5f + 2 * k);
        glEnd();
    }
    std::vector<RGBA> img = image();
    std::string row2, row5, row8, row10;
    for (int x = 0; x < 16; x++) {
        row2 += at(img, x, 2).r ? '#' : '.';
        row5 += at(img, x, 5).r ? '#' : '.';
        row8 += at(img, x, 8).r ? '#' : '.';
        row10 += at(img, x, 10).r ? '#' : '.';
    }
    EXPECT_EQ(row2, "########........");
    EXPECT_EQ(row5, "##..##..........");
    EXPECT_EQ(row8, "####....####....");
    EXPECT_EQ(row10, row8);
}

TEST(FragmentImage, PolygonStipple)
{
    Ctx g;
    GLubyte pattern[128];
    // Row i: a checkerboard of 2x2 cells shifted by the row.
    for (int row = 0; row < 32; row++)
        for (int k = 0; k < 4; k++)
            pattern[row * 4 + k] = (row / 2) % 2 ? 0x33 : 0xCC;
    glPolygonStipple(pattern);
    glEnable(GL_POLYGON_STIPPLE);
    glColor4ub(255, 255, 255, 255);
    quad(0, 0, 16, 16);
    std::vector<RGBA> img = image();
    std::string want, got;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            GLubyte byte = pattern[(y % 32) * 4 + (x % 32) / 8];
            want += (byte >> (7 - x % 8)) & 1 ? '#' : '.';
            got += at(img, x, y).r ? '#' : '.';
        }
    EXPECT_EQ(got, want);
    // Lines and points are not stippled by it.
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_LINES);
    glVertex2f(0, 0.5f);
    glVertex2f(16, 0.5f);
    glEnd();
    img = image();
    for (int x = 0; x < 16; x++)
        EXPECT_EQ(at(img, x, 0).r, 255) << x;
}

TEST(FragmentImage, WideLinesAndLargePoints)
{
    Ctx g;
    glColor4ub(255, 255, 255, 255);
    glLineWidth(3);
    glBegin(GL_LINES); // x-major: three rows around y = 8.5
    glVertex2f(2, 8.5f);
    glVertex2f(12, 8.5f);
    glEnd();
    EXPECT_EQ(coverage(image()), rect(2, 7, 12, 10));

    glClear(GL_COLOR_BUFFER_BIT);
    glLineWidth(2);
    glBegin(GL_LINES); // y-major: two columns around x = 8
    glVertex2f(8, 1);
    glVertex2f(8, 15);
    glEnd();
    EXPECT_EQ(coverage(image()), rect(7, 1, 9, 15));

    glClear(GL_COLOR_BUFFER_BIT);
    glPointSize(4); // even size: a 4x4 square around the nearest pixel corner
    glBegin(GL_POINTS);
    glVertex2f(8.2f, 7.9f);
    glEnd();
    EXPECT_EQ(coverage(image()), rect(6, 6, 10, 10));

    glClear(GL_COLOR_BUFFER_BIT);
    glPointSize(3); // odd size: a 3x3 square around the pixel holding the point
    glBegin(GL_POINTS);
    glVertex2f(4.7f, 11.2f);
    glEnd();
    EXPECT_EQ(coverage(image()), rect(3, 10, 6, 13));
}

TEST(FragmentImage, PolygonModes)
{
    Ctx g;
    glColor4ub(255, 255, 255, 255);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    quad(2.5f, 2.5f, 12.5f, 12.5f);
    std::vector<RGBA> img = image();
    EXPECT_EQ(at(img, 7, 7), (RGBA{0, 0, 0, 0})) << "the inside stays clear\n" << coverage(img);
    EXPECT_EQ(at(img, 7, 2).r, 255) << coverage(img);
    EXPECT_EQ(at(img, 2, 7).r, 255) << coverage(img);

    glClear(GL_COLOR_BUFFER_BIT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
    glPointSize(1);
    quad(2.5f, 2.5f, 12.5f, 12.5f);
    img = image();
    std::string want = rect(0, 0, 0, 0);
    for (int y : {2, 12})
        for (int x : {2, 12})
            want[(size_t)(H - 1 - y) * (W + 1) + (size_t)x] = '#';
    EXPECT_EQ(coverage(img), want);

    // Front and back drawn differently: the back face (clockwise) as lines.
    glClear(GL_COLOR_BUFFER_BIT);
    glPolygonMode(GL_FRONT, GL_FILL);
    glPolygonMode(GL_BACK, GL_LINE);
    glBegin(GL_QUADS);
    glVertex2f(2.5f, 2.5f);
    glVertex2f(2.5f, 12.5f);
    glVertex2f(12.5f, 12.5f);
    glVertex2f(12.5f, 2.5f);
    glEnd();
    img = image();
    EXPECT_EQ(at(img, 7, 7), (RGBA{0, 0, 0, 0}));
    EXPECT_EQ(at(img, 7, 2).r, 255);
}

TEST(FragmentImage, ClearOfAccumulationAndStencil)
{
    Ctx g;
    glClearAccum(0.5f, 0.25f, -1.0f, 1.0f);
    glClear(GL_ACCUM_BUFFER_BIT);
    glAccum(GL_RETURN, 1.0f);
    EXPECT_TRUE(near(at(image(), 3, 3), RGBA{128, 64, 0, 255})) << at(image(), 3, 3);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);

    glClearStencil(3);
    glClear(GL_STENCIL_BUFFER_BIT);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 3, 0xFF);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor4ub(9, 9, 9, 9);
    quad(0, 0, 16, 16);
    EXPECT_EQ(coverage(image()), rect(0, 0, 16, 16));
}

TEST(FragmentImage, ColourIndexClearAndMask)
{
    Ctx g(OGL_INDEX);
    ASSERT_NE(g.c, nullptr);
    glClearIndex(5);
    glClear(GL_COLOR_BUFFER_BIT);
    glIndexMask(0x3);
    glIndexi(0xF);
    quad(0, 0, 4, 4);
    GLubyte px[2] = {0, 0};
    glFinish();
    glReadPixels(1, 1, 1, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, &px[0]);
    glReadPixels(8, 8, 1, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, &px[1]);
    EXPECT_EQ(px[0], 7) << "(5 & ~3) | (15 & 3)";
    EXPECT_EQ(px[1], 5);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Vertices given before a state command are drawn with the state before it.
TEST(FragmentImage, BufferedVerticesSeeTheOldState)
{
    Ctx g;
    glColor4ub(255, 255, 255, 255);
    glBegin(GL_POINTS);
    glVertex2f(8.5f, 8.5f);
    glEnd();
    glPointSize(5);
    glBegin(GL_QUADS);
    glVertex2f(0, 0);
    glVertex2f(2, 0);
    glVertex2f(2, 2);
    glVertex2f(0, 2);
    glEnd();
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    std::string want = rect(0, 0, 2, 2);
    want[(size_t)(H - 1 - 8) * (W + 1) + 8] = '#';
    EXPECT_EQ(coverage(image()), want);
}

} // namespace
