// A texture object shared by two contexts on two threads: one context draws
// with it while the other changes it. Every quad drawn must come out whole,
// as the object was before a change or as it is after it, and the drawing
// must never sample what is not there.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/raster_test.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSize = 64;     // the drawing surface
constexpr int kQuad = 16;     // a quad's side in pixels: a 64x64 texture is minified
constexpr GLubyte kTexel[3] = {200, 40, 90};

// A's loop stops once both sides have done this much, or after kRun at
// the most (or at a fault). A yields after each frame: drawing holds the
// process lock, which B's changes wait for.
constexpr long kEnough = 400;
constexpr auto kRun = std::chrono::milliseconds(1500);

// A grid of quads over the whole surface, each textured with the whole
// texture once; one batch of vertices holds whole quads only.
void quadGrid()
{
    glBegin(GL_QUADS);
    for (int y = 0; y < kSize; y += kQuad)
        for (int x = 0; x < kSize; x += kQuad) {
            const float x0 = -1.0f + 2.0f * (float)x / kSize, x1 = -1.0f + 2.0f * (float)(x + kQuad) / kSize;
            const float y0 = -1.0f + 2.0f * (float)y / kSize, y1 = -1.0f + 2.0f * (float)(y + kQuad) / kSize;
            glTexCoord2f(0, 0), glVertex2f(x0, y0);
            glTexCoord2f(1, 0), glVertex2f(x1, y0);
            glTexCoord2f(1, 1), glVertex2f(x1, y1);
            glTexCoord2f(0, 1), glVertex2f(x0, y1);
        }
    glEnd();
}

// Level 0 only, one colour: complete with GL_NEAREST, not with a mipmapped
// minification filter.
void levelZeroImage()
{
    std::vector<GLubyte> img((size_t)kSize * kSize * 4);
    for (size_t i = 0; i < img.size(); i += 4)
        img[i] = kTexel[0], img[i + 1] = kTexel[1], img[i + 2] = kTexel[2], img[i + 3] = 255;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kSize, kSize, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.data());
}

// What is wrong with a picture of the grid, "" when nothing: every quad is
// one colour, either the texture's (complete) or the untextured white.
std::string gridFault(const std::vector<GLubyte> &px)
{
    for (int qy = 0; qy < kSize; qy += kQuad)
        for (int qx = 0; qx < kSize; qx += kQuad) {
            const GLubyte *first = &px[((size_t)qy * kSize + (size_t)qx) * 4];
            const bool textured = first[0] == kTexel[0] && first[1] == kTexel[1] && first[2] == kTexel[2];
            const bool white = first[0] == 255 && first[1] == 255 && first[2] == 255;
            if (!textured && !white)
                return "quad at " + std::to_string(qx) + "," + std::to_string(qy) + " has colour " +
                       std::to_string(first[0]) + " " + std::to_string(first[1]) + " " + std::to_string(first[2]);
            for (int y = qy; y < qy + kQuad; y++)
                for (int x = qx; x < qx + kQuad; x++) {
                    const GLubyte *p = &px[((size_t)y * kSize + (size_t)x) * 4];
                    if (p[0] != first[0] || p[1] != first[1] || p[2] != first[2])
                        return "quad at " + std::to_string(qx) + "," + std::to_string(qy) + " is torn at " +
                               std::to_string(x) + "," + std::to_string(y);
                }
        }
    return "";
}

struct Pair {
    OGLSurface *sa = oglCreateSurface(kSize, kSize, OGL_RGBA);
    OGLSurface *sb = oglCreateSurface(4, 4, OGL_RGBA);
    OGLContext *a = oglCreateContext(sa, nullptr);
    OGLContext *b = oglCreateContext(sb, a);
    ~Pair()
    {
        oglMakeCurrent(nullptr, nullptr);
        oglDestroyContext(b);
        oglDestroyContext(a);
        oglDestroySurface(sb);
        oglDestroySurface(sa);
    }
};

// Context A draws minified quads with a shared level-0-only texture while
// B flips its minification filter between GL_NEAREST (complete) and a
// mipmapped filter (incomplete), and sets its priority; A also asks for the
// filter and saves and restores the texture state. Repeating wrap takes the
// span sampler, clamping the per-fragment one.
TEST(ShareTextureThreads, FilterFlipsWhileAnotherContextDraws)
{
    for (const GLint wrap : {GL_REPEAT, GL_CLAMP}) {
        SCOPED_TRACE(wrap == GL_REPEAT ? "GL_REPEAT" : "GL_CLAMP");
        Pair p;
        ASSERT_NE(p.b, nullptr);
        ASSERT_EQ(oglMakeCurrent(p.a, p.sa), 1);
        const GLuint tex = 5;
        glBindTexture(GL_TEXTURE_2D, tex);
        levelZeroImage();
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glEnable(GL_TEXTURE_2D);
        glDisable(GL_DITHER);
        glColor3ub(255, 255, 255);
        glViewport(0, 0, kSize, kSize);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);

        std::atomic<bool> stop{false}, started{false};
        std::string faultB;
        std::atomic<long> flips{0};
        std::thread other([&] {
            if (!oglMakeCurrent(p.b, p.sb)) {
                faultB = "B not current";
                started = true;
                return;
            }
            glBindTexture(GL_TEXTURE_2D, tex);
            started = true;
            while (!stop.load()) {
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST_MIPMAP_NEAREST);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
                if (++flips % 16 == 0) {
                    const GLclampf pri = (GLclampf)(flips % 3) * 0.5f;
                    glPrioritizeTextures(1, &tex, &pri);
                    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, 1.0f - pri);
                }
            }
            if (glGetError() != GL_NO_ERROR)
                faultB = "error in B";
            oglMakeCurrent(nullptr, nullptr);
        });
        while (!started.load())
            std::this_thread::yield();

        std::vector<GLubyte> px((size_t)kSize * kSize * 4);
        std::string fault;
        long frames = 0;
        const auto end = Clock::now() + kRun;
        while (fault.empty() && Clock::now() < end && (frames < kEnough || flips.load() < kEnough)) {
            glClear(GL_COLOR_BUFFER_BIT);
            quadGrid();
            glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
            fault = gridFault(px);
            GLint minF = 0;
            glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minF);
            if (minF != GL_NEAREST && minF != GL_LINEAR_MIPMAP_LINEAR && minF != GL_NEAREST_MIPMAP_NEAREST)
                fault = "min filter reads " + std::to_string(minF);
            if (++frames % 8 == 0) {
                glPushAttrib(GL_TEXTURE_BIT);
                glPopAttrib();
            }
            std::this_thread::yield();
        }
        stop = true;
        other.join();
        EXPECT_EQ(fault, "");
        EXPECT_EQ(faultB, "");
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        EXPECT_GT(frames, 10);
        EXPECT_GT(flips, 10);
    }
}

// B deletes a texture that A binds and draws with, makes a new object of
// the same name and fills it; A goes on drawing with the old object, which
// B can no longer reach, until A binds something else, and then it goes.
TEST(ShareTextureThreads, DeletedNameIsFreeAtOnceWhileAnotherContextDraws)
{
    const long live0 = RenTestTexObjectsCreated() - RenTestTexObjectsDestroyed();
    {
        Pair p;
        ASSERT_NE(p.b, nullptr);
        ASSERT_EQ(oglMakeCurrent(p.a, p.sa), 1);
        const GLuint tex = 9;
        const GLubyte red[4] = {255, 0, 0, 255}, green[4] = {0, 255, 0, 255};
        glBindTexture(GL_TEXTURE_2D, tex);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, red);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        glViewport(0, 0, kSize, kSize);

        std::atomic<bool> stop{false}, started{false}, failedB{false};
        std::string faultB;
        std::atomic<long> rounds{0};
        std::thread other([&] {
            if (!oglMakeCurrent(p.b, p.sb)) {
                faultB = "B not current";
                failedB = started = true;
                return;
            }
            glViewport(0, 0, 4, 4);
            glEnable(GL_TEXTURE_2D);
            glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
            started = true;
            GLubyte px[4];
            while (!stop.load() && faultB.empty()) {
                rounds++;
                glDeleteTextures(1, &tex);
                if (glIsTexture(tex))
                    faultB = "deleted name is still a texture";
                glBindTexture(GL_TEXTURE_2D, tex);
                GLint w = -1;
                glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
                if (w != 0)
                    faultB = "the name brought back an image of width " + std::to_string(w);
                glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, green);
                glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
                glBegin(GL_QUADS);
                glVertex2f(-1, -1), glVertex2f(1, -1), glVertex2f(1, 1), glVertex2f(-1, 1);
                glEnd();
                glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
                if (px[0] != 0 || px[1] != 255)
                    faultB = "B's new object drew " + std::to_string(px[0]) + " " + std::to_string(px[1]);
            }
            failedB = !faultB.empty();
            oglMakeCurrent(nullptr, nullptr);
        });
        while (!started.load())
            std::this_thread::yield();

        std::string fault;
        long frames = 0;
        GLubyte px[4];
        const auto end = Clock::now() + kRun;
        while (fault.empty() && !failedB.load() && Clock::now() < end &&
               (frames < kEnough || rounds.load() < kEnough)) {
            frames++;
            glBegin(GL_QUADS);
            glVertex2f(-1, -1), glVertex2f(1, -1), glVertex2f(1, 1), glVertex2f(-1, 1);
            glEnd();
            glReadPixels(7, 7, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
            if (px[0] != 255 || px[1] != 0)
                fault = "A's object drew " + std::to_string(px[0]) + " " + std::to_string(px[1]);
            // B takes the lock several times a round: a yield is too short.
            std::this_thread::sleep_for(std::chrono::microseconds(20));
        }
        stop = true;
        other.join();
        EXPECT_EQ(fault, "");
        EXPECT_EQ(faultB, "");
        EXPECT_GT(frames, 10);
        EXPECT_GT(rounds, 10);
        // A lets go of the old object: only B's object keeps the name.
        const long before = RenTestTexObjectsCreated() - RenTestTexObjectsDestroyed();
        glBindTexture(GL_TEXTURE_2D, 0);
        EXPECT_EQ(RenTestTexObjectsCreated() - RenTestTexObjectsDestroyed(), before - 1);
        glBindTexture(GL_TEXTURE_2D, tex);
        glBegin(GL_QUADS);
        glVertex2f(-1, -1), glVertex2f(1, -1), glVertex2f(1, 1), glVertex2f(-1, 1);
        glEnd();
        glReadPixels(7, 7, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        EXPECT_EQ(px[1], 255);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
    EXPECT_EQ(RenTestTexObjectsCreated() - RenTestTexObjectsDestroyed(), live0);
}

} // namespace
