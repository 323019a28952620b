// The rasterizer's queue seen through the public API: every command that
// reads the framebuffer (or the images queued work samples) sees all the
// drawing issued before it and none issued after it, and the queue stays
// within its bound however much one frame hands over. The worker threads
// are held back meanwhile, so that queued work stays queued until a drain
// fills it: a command that forgot to drain would find the buffers as they
// were before the drawing.
#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/ogl.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int S = 16;

// The queue on and its workers held back, for the life of the object.
struct Queued {
    Queued()
    {
        RenTestSetQueue(1);
        RenTestQueueHold(1);
    }
    ~Queued()
    {
        RenTestQueueHold(0);
        RenTestSetQueue(-1);
    }
};

void rect(float x0, float y0, float x1, float y1, GLubyte r, GLubyte g, GLubyte b)
{
    glColor3ub(r, g, b);
    glBegin(GL_QUADS);
    glVertex2f(x0, y0);
    glVertex2f(x1, y0);
    glVertex2f(x1, y1);
    glVertex2f(x0, y1);
    glEnd();
}

// A textured quad over [x0, x1] x [y0, y1], white, modulated.
void texturedRect(float x0, float y0, float x1, float y1)
{
    glEnable(GL_TEXTURE_2D);
    glColor3ub(255, 255, 255);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(x0, y0);
    glTexCoord2f(1, 0);
    glVertex2f(x1, y0);
    glTexCoord2f(1, 1);
    glVertex2f(x1, y1);
    glTexCoord2f(0, 1);
    glVertex2f(x0, y1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
}

uint32_t rgbAt(int x, int y)
{
    GLubyte p[4];
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return (uint32_t)p[0] << 16 | (uint32_t)p[1] << 8 | p[2];
}

void setUpTexture(GLuint &tex, GLubyte r, GLubyte g, GLubyte b)
{
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const GLubyte texel[4 * 4] = {r, g, b, 255, r, g, b, 255, r, g, b, 255, r, g, b, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
}

constexpr uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kYellow = 0xFFFF00;

// The surface's front buffer, taken before the drawing: read through it,
// the pixels are as they are, without a drain.
const unsigned *gFront;
uint32_t frontAt(int x, int y) { return gFront[y * S + x] & 0xFFFFFFu; }

// Each case draws red on the left half, runs the command between, then
// draws green over the left half, and says what it expects to find.
struct Case {
    const char *name;
    unsigned mode;
    std::function<void(glfix::GLContext &)> between;
    std::function<void(glfix::GLContext &)> check;
};

TEST(RasterQueue, EachCommandSeesTheDrawingBeforeItAndNoneAfter)
{
    const Case cases[] = {
        {"glReadPixels", OGL_RGBA,
         [](glfix::GLContext &) {
             std::vector<GLubyte> px = glfix::readRGBA(S, S);
             EXPECT_EQ(px[(4 * S + 2) * 4], 255) << "red drawn before";
             EXPECT_EQ(px[(4 * S + 2) * 4 + 1], 0);
         },
         [](glfix::GLContext &) { EXPECT_EQ(rgbAt(2, 4), kGreen); }},
        {"glCopyPixels", OGL_RGBA,
         [](glfix::GLContext &) {
             glRasterPos2i(S / 2, 0);
             glCopyPixels(0, 0, S / 2, S, GL_COLOR);
         },
         [](glfix::GLContext &) {
             EXPECT_EQ(rgbAt(S / 2 + 2, 4), kRed);
             EXPECT_EQ(rgbAt(2, 4), kGreen);
         }},
        {"glCopyTexSubImage2D", OGL_RGBA,
         [](glfix::GLContext &) {
             GLuint tex;
             setUpTexture(tex, 0, 0, 255);
             glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 2, 2, 2);
         },
         [](glfix::GLContext &) {
             texturedRect(S / 2, 0, S, S);
             EXPECT_EQ(rgbAt(S / 2 + 2, 4), kRed) << "the copy took the red";
         }},
        {"glCopyTexImage2D", OGL_RGBA,
         [](glfix::GLContext &) {
             GLuint tex;
             setUpTexture(tex, 0, 0, 255);
             glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 2, 2, 0);
         },
         [](glfix::GLContext &) {
             texturedRect(S / 2, 0, S, S);
             EXPECT_EQ(rgbAt(S / 2 + 2, 4), kRed);
         }},
        {"glTexSubImage2D of a texture in use", OGL_RGBA,
         [](glfix::GLContext &) {
             GLuint tex;
             setUpTexture(tex, 0, 0, 255);
             texturedRect(S / 2, 0, S, S / 2); // queued, sampling blue
             const GLubyte texel[4 * 4] = {255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255, 255, 255, 0, 255};
             glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, texel);
             texturedRect(S / 2, S / 2, S, S); // sampling yellow
         },
         [](glfix::GLContext &) {
             EXPECT_EQ(rgbAt(S / 2 + 2, 2), kBlue) << "drawn before the change";
             EXPECT_EQ(rgbAt(S / 2 + 2, S - 2), kYellow) << "drawn after it";
         }},
        {"glAccum", OGL_RGBA | OGL_ACCUM,
         [](glfix::GLContext &) { glAccum(GL_LOAD, 1.0f); },
         [](glfix::GLContext &) {
             glAccum(GL_RETURN, 1.0f);
             EXPECT_EQ(rgbAt(2, 4), kRed) << "the accumulation buffer took the red";
         }},
        {"oglSurfacePixels", OGL_RGBA,
         [](glfix::GLContext &c) {
             int w = 0, h = 0;
             const unsigned *p = oglSurfacePixels(c.s, &w, &h);
             ASSERT_NE(p, nullptr);
             EXPECT_EQ(p[4 * S + 2] & 0xFFFFFFu, kRed);
         },
         [](glfix::GLContext &) { EXPECT_EQ(rgbAt(2, 4), kGreen); }},
        {"oglSwapBuffers", OGL_RGBA | OGL_DOUBLE,
         [](glfix::GLContext &c) { oglSwapBuffers(c.s); },
         [](glfix::GLContext &) {
             glReadBuffer(GL_FRONT);
             EXPECT_EQ(rgbAt(2, 4), kRed) << "the front buffer shows what was drawn before the swap";
             glReadBuffer(GL_BACK);
             EXPECT_EQ(rgbAt(2, 4), kGreen);
         }},
        {"glFinish", OGL_RGBA,
         [](glfix::GLContext &) {
             glFinish();
             EXPECT_EQ(frontAt(2, 4), kRed);
         },
         [](glfix::GLContext &) { EXPECT_EQ(rgbAt(2, 4), kGreen); }},
        {"glFlush", OGL_RGBA,
         [](glfix::GLContext &) {
             glFlush();
             EXPECT_EQ(frontAt(2, 4), kRed);
         },
         [](glfix::GLContext &) { EXPECT_EQ(rgbAt(2, 4), kGreen); }},
        {"oglResizeSurface", OGL_RGBA | OGL_DEPTH,
         [](glfix::GLContext &c) {
             // the red goes into the old buffers before they are freed
             oglResizeSurface(c.s, 2 * S, 2 * S);
         },
         [](glfix::GLContext &) {
             EXPECT_EQ(rgbAt(2, 4), kGreen);
             EXPECT_EQ(rgbAt(S + 2, S + 4), 0u) << "nothing queued for the old size lands in the new buffers";
         }},
        {"oglMakeCurrent releasing", OGL_RGBA,
         [](glfix::GLContext &c) {
             oglMakeCurrent(nullptr, nullptr);
             EXPECT_EQ(frontAt(2, 4), kRed);
             ASSERT_TRUE(c.current());
         },
         [](glfix::GLContext &) { EXPECT_EQ(rgbAt(2, 4), kGreen); }},
        {"oglMakeCurrent switching", OGL_RGBA,
         [](glfix::GLContext &c) {
             OGLContext *other = oglCreateContext(c.s, nullptr);
             ASSERT_TRUE(oglMakeCurrent(other, c.s));
             EXPECT_EQ(frontAt(2, 4), kRed);
             ASSERT_TRUE(c.current());
             oglDestroyContext(other);
         },
         [](glfix::GLContext &) { EXPECT_EQ(rgbAt(2, 4), kGreen); }},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        glfix::GLContext c(k.mode, S, S);
        ASSERT_NE(c.gc, nullptr);
        glfix::pixelSpace(S, S);
        glDisable(GL_DITHER);
        glClear(GL_COLOR_BUFFER_BIT);
        gFront = oglSurfacePixels(c.s, nullptr, nullptr);
        const Queued q;
        rect(0, 0, S / 2, S, 255, 0, 0);
        k.between(c);
        rect(0, 0, S / 2, S, 0, 255, 0);
        k.check(c);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
}

// A frame of two million tiny triangles in one glBegin: the calling thread
// waits for the workers whenever the queue holds its most, so the memory
// it takes stays within its bound, and the picture is the one drawn at once.
TEST(RasterQueue, AFrameOfTwoMillionTrianglesStaysWithinTheBound)
{
    constexpr int W = 64, N = 2000000;
    // each a third of a pixel or so: (x, y), (x + 0.5, y), (x + 1, y + 1)
    std::vector<float> v((size_t)N * 6);
    uint32_t r = 1;
    for (size_t i = 0; i < v.size(); i += 6) {
        r = r * 1664525u + 1013904223u;
        const float x = (float)(r >> 8) / 16777216.0f * (W - 1), y = (float)((r >> 4) & 0xFFFF) / 65536.0f * (W - 1);
        const float f[6] = {x, y, x + 0.5f, y, x + 1.0f, y + 1.0f};
        for (int k = 0; k < 6; k++)
            v[i + (size_t)k] = f[k];
    }
    auto frame = [&](int mode) {
        RenTestSetQueue(mode);
        glfix::GLContext c(OGL_RGBA, W, W);
        glfix::pixelSpace(W, W);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE);
        glClear(GL_COLOR_BUFFER_BIT);
        glColor3ub(1, 2, 3);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, v.data());
        RenTestQueuePeakBytes(1);
        glDrawArrays(GL_TRIANGLES, 0, N * 3);
        std::vector<GLubyte> px = glfix::readRGBA(W, W);
        RenTestSetQueue(-1);
        return px;
    };
    const std::vector<GLubyte> atOnce = frame(0);
    const std::vector<GLubyte> queued = frame(1);
    const long peak = RenTestQueuePeakBytes(0);
    RecordProperty("peak_bytes", std::to_string(peak));
    EXPECT_GT(peak, 0) << "the frame went through the queue";
    EXPECT_LE(peak, 6l << 20) << "a few MB per context";
    const glfix::ByteDifference d = glfix::byteDifference(atOnce, queued);
    EXPECT_EQ(d.changed, 0u);
}

} // namespace
