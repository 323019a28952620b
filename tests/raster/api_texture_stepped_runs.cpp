// Along a run of an orthographic textured fill the texel positions step on
// from the run's first fragment in fixed point. Over whole-width runs, with
// the texture repeated from a few times up to so often that each fragment
// moves many texels (and past the point where the positions no longer fit
// the stepping, so each fragment takes its own), forwards and backwards,
// the picture stays within one step of the exact general fill (taken with
// an alpha test that passes everything).
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr int W = 300, H = 9;

struct Case {
    int size;        // texture width and height
    float s0, s1;    // s at the left and right edge
    float t0, t1;    // t at the bottom and top edge
    GLenum minF;
};

// A size x size texture with every level, each level its own pattern.
void texture(int size, GLenum minF)
{
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1); // the small levels' rows are tightly packed
    for (int lv = 0, n = size; n >= 1; lv++, n /= 2) {
        std::vector<GLubyte> px((size_t)n * n * 3);
        for (int y = 0; y < n; y++)
            for (int x = 0; x < n; x++) {
                GLubyte *p = &px[((size_t)y * n + x) * 3];
                p[0] = (GLubyte)(x * 37 + y * 5 + lv * 50);
                p[1] = (GLubyte)(((x ^ y) & 1) ? 250 : 10 + lv * 30);
                p[2] = (GLubyte)(y * 29 + x * 13);
            }
        glTexImage2D(GL_TEXTURE_2D, lv, GL_RGB, n, n, 0, GL_RGB, GL_UNSIGNED_BYTE, px.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, (GLint)minF);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
}

std::vector<GLubyte> draw(const Case &c, bool general)
{
    glfix::GLContext ctx(OGL_RGBA, W, H);
    glViewport(0, 0, W, H);
    glfix::pixelSpace(W, H);
    glClearColor(0.1f, 0.2f, 0.3f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    texture(c.size, c.minF);
    if (general) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_ALWAYS, 0.0f);
    }
    glBegin(GL_QUADS);
    glColor3f(1.0f, 0.8f, 0.6f);
    glTexCoord2f(c.s0, c.t0);
    glVertex2f(0, 0);
    glColor3f(0.5f, 1.0f, 0.9f);
    glTexCoord2f(c.s1, c.t0);
    glVertex2f(W, 0);
    glColor3f(0.7f, 0.4f, 1.0f);
    glTexCoord2f(c.s1, c.t1);
    glVertex2f(W, H);
    glColor3f(1.0f, 1.0f, 1.0f);
    glTexCoord2f(c.s0, c.t1);
    glVertex2f(0, H);
    glEnd();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    return glfix::readRGBA(W, H);
}

TEST(TextureSteppedRuns, WithinOneStepOfTheExactFilterOverWholeRuns)
{
    const Case cases[] = {
        {64, 0.0f, 3.7f, 0.0f, 0.4f, GL_LINEAR},              // magnified: many fragments per texel
        {64, 5.3f, -2.1f, 1.0f, -0.3f, GL_LINEAR},            // backwards both ways
        {16, -40.0f, 37.5f, 0.0f, 9.0f, GL_LINEAR},           // a few texels per fragment
        {64, 0.0f, 1100.0f, 0.0f, 2.0f, GL_LINEAR},           // many texels per fragment, still stepped
        {64, 3000.0f, -2000.0f, 0.0f, 1.0f, GL_LINEAR},       // too far for the stepping
        {32, 0.25f, 61.0f, 0.0f, 5.0f, GL_LINEAR_MIPMAP_LINEAR}, // two levels stepped together
        {256, -7.0f, 2.0f, 0.0f, 0.2f, GL_LINEAR_MIPMAP_LINEAR},
    };
    for (const Case &c : cases) {
        const std::vector<GLubyte> fast = draw(c, false), exact = draw(c, true);
        const glfix::ByteDifference d = glfix::byteDifference(fast, exact);
        EXPECT_LE(d.most, 1) << "size " << c.size << " s " << c.s0 << ".." << c.s1 << " t " << c.t0 << ".." << c.t1
                           << " filter 0x" << std::hex << c.minF << std::dec << ": " << d.changed
                           << " components differ";
    }
}

} // namespace
