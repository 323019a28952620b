// Pixel rectangles and bitmaps are textured like every other fragment, with
// the raster position's texture coordinates: glDrawPixels on each of its
// row paths, glCopyPixels, glBitmap, the raster colour of a depth
// rectangle, and the same commands replayed from a display list.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int W = 16, H = 16;

struct Ctx : glfix::GLContext {
    Ctx() : GLContext(OGL_RGBA | OGL_ALPHA | OGL_DEPTH, W, H)
    {
        glViewport(0, 0, W, H);
        glfix::pixelSpace(W, H);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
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

RGBA pixel(int x, int y)
{
    GLubyte p[4] = {};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

const GLubyte kColour[4] = {200, 100, 50, 255};

// A w x h image of kColour in the given format and type (RGBA or RGB bytes,
// or RGB floats).
std::vector<unsigned char> image(int w, int h, GLenum format, GLenum type)
{
    const int nc = format == GL_RGBA ? 4 : 3;
    std::vector<unsigned char> out;
    for (int i = 0; i < w * h; i++)
        for (int k = 0; k < nc; k++) {
            if (type == GL_FLOAT) {
                const float f = kColour[k] / 255.0f;
                const unsigned char *b = (const unsigned char *)&f;
                out.insert(out.end(), b, b + sizeof f);
            } else {
                out.push_back(kColour[k]);
            }
        }
    return out;
}

// The raster position at pixel (x, y), with kColour as its colour.
void rasterAt(int x, int y)
{
    glColor4ubv(kColour);
    glRasterPos2f(x + 0.5f, y + 0.5f);
}

// Pixel (2, 2) made kColour by untextured drawing, for the copies to read.
void untexturedSource()
{
    glDisable(GL_TEXTURE_2D);
    rasterAt(0, 0);
    const std::vector<unsigned char> img = image(W, H, GL_RGBA, GL_UNSIGNED_BYTE);
    glDrawPixels(W, H, GL_RGBA, GL_UNSIGNED_BYTE, img.data());
    glEnable(GL_TEXTURE_2D);
}

// Every command that makes pixel fragments, each leaving one at pixel
// (2, 2) whose own colour is kColour: the straight copy of RGBA bytes, the
// byte tables of a large rectangle, the general conversion, copies small
// and large, a bitmap, a depth rectangle (which takes the raster colour),
// and the rectangle and bitmap compiled into a display list.
TEST(PixelTexture, RectanglesAndBitmapsAreTextured)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    const GLubyte texel[4] = {0, 255, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    const GLubyte bit = 0x80;
    const GLfloat depth = 0.5f;
    struct Case {
        const char *name;
        std::function<void()> draw;
    } cases[] = {
        {"DrawPixels RGBA bytes",
         [] {
             rasterAt(2, 2);
             glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, image(1, 1, GL_RGBA, GL_UNSIGNED_BYTE).data());
         }},
        {"DrawPixels large, RGB bytes",
         [] {
             rasterAt(0, 0);
             glDrawPixels(W, H, GL_RGB, GL_UNSIGNED_BYTE, image(W, H, GL_RGB, GL_UNSIGNED_BYTE).data());
         }},
        {"DrawPixels RGB floats",
         [] {
             rasterAt(2, 2);
             glDrawPixels(1, 1, GL_RGB, GL_FLOAT, image(1, 1, GL_RGB, GL_FLOAT).data());
         }},
        {"DrawPixels depth",
         [&] {
             rasterAt(2, 2);
             glDrawPixels(1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &depth);
         }},
        {"CopyPixels one pixel",
         [] {
             untexturedSource();
             rasterAt(2, 2);
             glCopyPixels(2, 2, 1, 1, GL_COLOR);
         }},
        {"CopyPixels whole buffer",
         [] {
             untexturedSource();
             rasterAt(0, 0);
             glCopyPixels(0, 0, W, H, GL_COLOR);
         }},
        {"Bitmap",
         [&] {
             rasterAt(2, 2);
             glBitmap(1, 1, 0, 0, 0, 0, &bit);
         }},
        {"lists: DrawPixels and Bitmap",
         [&] {
             glNewList(1, GL_COMPILE);
             rasterAt(2, 2);
             glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, image(1, 1, GL_RGBA, GL_UNSIGNED_BYTE).data());
             rasterAt(3, 3);
             glBitmap(1, 1, 0, 0, 0, 0, &bit);
             glEndList();
             glCallList(1);
             glDeleteLists(1, 1);
             EXPECT_EQ(pixel(3, 3), (RGBA{0, 100, 0, 255}));
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        glDisable(GL_TEXTURE_2D);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_TEXTURE_2D);
        c.draw();
        EXPECT_EQ(pixel(2, 2), (RGBA{0, 100, 0, 255}));
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
    // Without texturing the same rectangle keeps its own colour.
    glDisable(GL_TEXTURE_2D);
    cases[0].draw();
    EXPECT_EQ(pixel(2, 2), (RGBA{200, 100, 50, 255}));
}

// The texture is sampled where the raster position's coordinates point,
// taken through q as every fragment's are.
TEST(PixelTexture, RectanglesTakeTheRasterPositionsCoordinates)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    const GLubyte texels[8] = {255, 0, 0, 255, 0, 0, 255, 255}; // red | blue
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glEnable(GL_TEXTURE_2D);
    const GLubyte white[4] = {255, 255, 255, 255};
    struct {
        GLfloat s, q;
        RGBA want;
    } rows[] = {
        {0.25f, 1.0f, {255, 0, 0, 255}},
        {0.75f, 1.0f, {0, 0, 255, 255}},
        {1.5f, 2.0f, {0, 0, 255, 255}}, // s / q = 0.75
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(::testing::Message() << "s " << r.s << " q " << r.q);
        glColor4ubv(white);
        glTexCoord4f(r.s, 0.5f * r.q, 0.0f, r.q);
        glRasterPos2f(4.5f, 4.5f);
        glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, white);
        EXPECT_EQ(pixel(4, 4), r.want);
    }
}

} // namespace
