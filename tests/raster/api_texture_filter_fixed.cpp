// The linear texture filter of the plain textured fill works in fixed
// point; the general fill (taken whenever a per-fragment test such as the
// alpha test is on) keeps the exact filter. For every environment, base
// format and linear filter, in orthographic and perspective views, the two
// pictures are within one step of each other in every component, and a
// NEAREST texture gives the very same picture both ways.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int W = 83, H = 61;

struct Rng {
    uint32_t s;
    float next()
    {
        s = s * 1664525u + 1013904223u;
        return (float)(s >> 8) / 16777216.0f;
    }
};

// A 32x32 texture with every level down to 1x1, each level its own
// pattern, of the given internal format.
void mipTexture(GLint internal, GLenum minF)
{
    for (int lv = 0, n = 32; n >= 1; lv++, n /= 2) {
        std::vector<GLubyte> px((size_t)n * n * 4);
        for (int y = 0; y < n; y++)
            for (int x = 0; x < n; x++) {
                GLubyte *p = &px[((size_t)y * n + x) * 4];
                p[0] = (GLubyte)(x * 41 + y * 7 + lv * 60);
                p[1] = (GLubyte)(((x ^ y) & 2) ? 240 : 15 + lv * 20);
                p[2] = (GLubyte)(y * 23 + x * 3);
                p[3] = (GLubyte)(x * 11 + y * 19 + 30);
            }
        glTexImage2D(GL_TEXTURE_2D, lv, internal, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, (GLint)minF);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, minF == GL_NEAREST ? GL_NEAREST : GL_LINEAR);
    const GLfloat env[4] = {0.3f, 0.6f, 0.9f, 0.5f};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, env);
    glEnable(GL_TEXTURE_2D);
}

// Smooth random triangles in pixel space, magnified and minified, then a
// floor in perspective; depth tested.
void scene(bool general)
{
    glEnable(GL_DEPTH_TEST);
    if (general) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(GL_ALWAYS, 0.0f);
    }
    glfix::pixelSpace(W, H);
    Rng r{11};
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 30; i++) {
        const float scale = i % 3 == 0 ? 9.0f : 0.7f;
        for (int k = 0; k < 3; k++) {
            glColor4f(r.next(), r.next(), r.next(), r.next());
            glTexCoord2f((r.next() * 2 - 0.5f) * scale, (r.next() * 2 - 0.5f) * scale);
            glVertex3f(r.next() * W, r.next() * H, r.next() * 1.8f - 0.9f);
        }
    }
    glEnd();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-1, 1, -0.7, 0.7, 1, 30);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(-72.0f, 1, 0, 0);
    glTranslatef(0.2f, 0.0f, -1.2f);
    glBegin(GL_QUADS);
    for (int j = 0; j < 8; j++)
        for (int i = -4; i < 4; i++) {
            const float x0 = (float)i, y0 = (float)j * 3;
            glColor3f(0.9f, 0.3f + 0.08f * (float)j, 0.6f);
            glTexCoord2f(x0 * 2, y0);
            glVertex3f(x0, y0, 0);
            glTexCoord2f(x0 * 2 + 2, y0);
            glVertex3f(x0 + 1, y0, 0);
            glTexCoord2f(x0 * 2 + 2, y0 + 3);
            glVertex3f(x0 + 1, y0 + 3, 0);
            glTexCoord2f(x0 * 2, y0 + 3);
            glVertex3f(x0, y0 + 3, 0);
        }
    glEnd();
}

std::vector<GLubyte> draw(GLint internal, GLenum minF, GLenum env, bool general)
{
    glfix::GLContext ctx(OGL_RGBA | OGL_ALPHA | OGL_DEPTH, W, H);
    glViewport(0, 0, W, H);
    glClearColor(0.1f, 0.2f, 0.3f, 0.4f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    mipTexture(internal, minF);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, (GLint)env);
    scene(general);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    return glfix::readRGBA(W, H);
}

TEST(TextureFilterFixedPoint, WithinOneStepOfTheExactFilter)
{
    const GLint formats[] = {GL_RGB, GL_RGBA, GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_INTENSITY, GL_ALPHA};
    const GLenum envs[] = {GL_MODULATE, GL_DECAL, GL_BLEND, GL_REPLACE};
    struct Filter {
        GLenum minF;
        int most; // largest difference allowed
    };
    const Filter filters[] = {
        {GL_LINEAR, 1}, {GL_LINEAR_MIPMAP_NEAREST, 1}, {GL_LINEAR_MIPMAP_LINEAR, 1}, {GL_NEAREST, 0}};
    for (const Filter &f : filters)
        for (GLint fmt : formats)
            for (GLenum env : envs) {
                const std::vector<GLubyte> fast = draw(fmt, f.minF, env, false), exact = draw(fmt, f.minF, env, true);
                const glfix::ByteDifference d = glfix::byteDifference(fast, exact);
                EXPECT_LE(d.most, f.most) << "filter 0x" << std::hex << f.minF << " format 0x" << fmt << " env 0x"
                                        << env << std::dec << ": " << d.changed << " components differ";
            }
}

} // namespace
