// Surfaces and contexts used from several threads: a surface resized or
// destroyed while another thread's context draws into it, swapped with two
// contexts bound to it, made current on anew while another thread
// destroys the old one; a copy into a context current elsewhere; a thread
// that ends with its context still current.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "kelpan/raster_test.h"

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

void waitFor(const std::atomic<int> &step, int n)
{
    while (step.load() < n)
        std::this_thread::yield();
}

void fullQuad()
{
    glBegin(GL_QUADS);
    glVertex2f(-1, -1), glVertex2f(1, -1), glVertex2f(1, 1), glVertex2f(-1, 1);
    glEnd();
}

// Whether every pixel of the w x h picture at the origin is (r, g, b).
std::string allOf(int w, int h, GLubyte r, GLubyte g, GLubyte b)
{
    const std::vector<GLubyte> px = glfix::readRGBA(w, h);
    for (size_t i = 0; i < px.size(); i += 4)
        if (px[i] != r || px[i + 1] != g || px[i + 2] != b)
            return "pixel " + std::to_string(i / 4) + " is " + std::to_string(px[i]) + "," +
                   std::to_string(px[i + 1]) + "," + std::to_string(px[i + 2]);
    return "";
}

// Frames large enough for the rasterizer to share them among its workers,
// drawn on one thread while another resizes the surface between two sizes
// again and again: each resize waits for the drawing in flight, and the
// frames after it go whole into the new buffers.
TEST(SurfaceThreads, ResizeWhileAnotherThreadDraws)
{
    OGLSurface *s = oglCreateSurface(320, 320, OGL_RGBA | OGL_DEPTH);
    OGLContext *c = oglCreateContext(s, nullptr);
    ASSERT_NE(c, nullptr);
    std::atomic<int> step{0};
    std::string fault;
    std::thread drawer([&] {
        if (!oglMakeCurrent(c, s)) {
            fault = "not current";
            step = 1;
            return;
        }
        glEnable(GL_DEPTH_TEST);
        step = 1;
        for (int f = 0; step.load() < 2; f++) {
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glColor3ub(0, (GLubyte)f, 255);
            fullQuad();
            glFlush();
            std::this_thread::yield();
        }
        // The resizes are over: this frame is the last size's, whole.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glColor3ub(255, 0, 0);
        fullQuad();
        fault = allOf(200, 288, 255, 0, 0);
        if (fault.empty() && glGetError() != GL_NO_ERROR)
            fault = "GL error";
        oglMakeCurrent(nullptr, nullptr);
    });
    waitFor(step, 1);
    for (int i = 0; i < 40; i++) {
        oglResizeSurface(s, i % 2 ? 200 : 320, i % 2 ? 288 : 320);
        std::this_thread::yield();
    }
    step = 2;
    drawer.join();
    EXPECT_EQ(fault, "");
    int w = 0, h = 0;
    ASSERT_NE(oglSurfacePixels(s, &w, &h), nullptr);
    EXPECT_EQ(w, 200);
    EXPECT_EQ(h, 288);
    oglDestroyContext(c);
    oglDestroySurface(s);
}

// A surface destroyed while another thread's context draws into it: its
// buffers go once the drawing in flight is done, the context draws into
// nothing from then on, and the surface itself goes when that context is
// current on it no more. The context stays whole for another surface.
TEST(SurfaceThreads, DestroyWhileAnotherThreadDraws)
{
    OGLSurface *s = oglCreateSurface(320, 320, OGL_RGBA | OGL_DEPTH | OGL_DOUBLE);
    OGLSurface *next = oglCreateSurface(8, 8, OGL_RGBA | OGL_DEPTH | OGL_DOUBLE);
    OGLContext *c = oglCreateContext(s, nullptr);
    ASSERT_NE(c, nullptr);
    std::atomic<int> step{0};
    std::string fault;
    std::thread drawer([&] {
        if (!oglMakeCurrent(c, s)) {
            fault = "not current";
            step = 1;
            return;
        }
        step = 1;
        // Frames until the destroy, and a few after it.
        for (int f = 0, after = 0; after < 8; f++) {
            after += step.load() == 2;
            glClear(GL_COLOR_BUFFER_BIT);
            glColor3ub(0, (GLubyte)f, 255);
            fullQuad();
            oglSwapBuffers(s);
        }
        GLubyte px[4] = {1, 2, 3, 4};
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        int w = -1, h = -1;
        if (px[0] != 1 || px[3] != 4)
            fault = "read from a destroyed surface";
        else if (oglSurfacePixels(s, &w, &h) != nullptr || w != 0 || h != 0)
            fault = "a destroyed surface still shows pixels";
        else if (glGetError() != GL_NO_ERROR)
            fault = "GL error";
        else if (!oglMakeCurrent(c, next))
            fault = "not current on the next surface";
        else {
            glViewport(0, 0, 8, 8);
            glClear(GL_COLOR_BUFFER_BIT);
            glColor3ub(0, 255, 0);
            fullQuad();
            fault = allOf(8, 8, 0, 255, 0);
        }
        oglMakeCurrent(nullptr, nullptr);
    });
    waitFor(step, 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    oglDestroySurface(s);
    step = 2;
    drawer.join();
    EXPECT_EQ(fault, "");
    oglDestroyContext(c);
    oglDestroySurface(next);
}

// A context that another thread is making current on a new surface while
// this thread destroys the one it was on before: the new surface's
// buffers stay the context's.
TEST(SurfaceThreads, DestroyOfTheOldSurfaceLeavesTheNewOneAlone)
{
    std::vector<OGLSurface *> olds(200), news(200);
    for (size_t i = 0; i < olds.size(); i++) {
        olds[i] = oglCreateSurface(4, 4, OGL_RGBA);
        news[i] = oglCreateSurface(4, 4, OGL_RGBA);
    }
    OGLContext *c = oglCreateContext(olds[0], nullptr);
    ASSERT_NE(c, nullptr);
    std::atomic<int> round{0}, ready{0}, done{0};
    std::string fault;
    std::thread mover([&] {
        for (int r = 0; r < (int)olds.size() && fault.empty(); r++) {
            waitFor(round, r + 1);
            if (!oglMakeCurrent(c, olds[(size_t)r])) {
                fault = "not current on the old surface";
            } else {
                ready = r + 1;
                while (round.load() < r + 2)
                    ;  // the destroy starts now
                if (!oglMakeCurrent(c, news[(size_t)r])) {
                    fault = "not current on the new surface";
                } else {
                    glClearColor(0, 1, 0, 1);
                    glClear(GL_COLOR_BUFFER_BIT);
                    const std::string f = allOf(4, 4, 0, 255, 0);
                    if (!f.empty())
                        fault = "round " + std::to_string(r) + ": " + f;
                }
            }
            oglMakeCurrent(nullptr, nullptr);
            done = r + 1;
        }
        ready = 1 << 20;
        done = 1 << 20;
    });
    for (int r = 0; r < (int)olds.size(); r++) {
        round = r + 1;
        waitFor(ready, r + 1);
        round = r + 2;
        oglDestroySurface(olds[(size_t)r]);
        waitFor(done, r + 1);
        oglDestroySurface(news[(size_t)r]);
    }
    mover.join();
    EXPECT_EQ(fault, "");
    oglDestroyContext(c);
}

// A render thread and a second thread, each with a context bound to one
// double-buffered surface. The swap of the render thread shows what it
// had still buffered; a swap from a thread with no context on the surface
// shows the back buffer and leaves the other thread's context alone.
TEST(SurfaceThreads, SwapActsThroughTheCallingThreadsContext)
{
    OGLSurface *s = oglCreateSurface(16, 16, OGL_RGBA | OGL_DOUBLE);
    OGLContext *mine = oglCreateContext(s, nullptr);
    OGLContext *other = oglCreateContext(s, nullptr);  // made later: first in any list
    ASSERT_NE(other, nullptr);
    std::atomic<int> step{0};
    RasterContext *otherRc = nullptr;
    std::thread holder([&] {
        if (oglMakeCurrent(other, s)) {
            otherRc = glfix::currentRc();
            // Buffered, and to stay so until this thread finishes.
            glColor3ub(0, 255, 0);
            fullQuad();
        }
        step = 1;
        waitFor(step, 2);
        glFinish();
        oglMakeCurrent(nullptr, nullptr);
    });
    waitFor(step, 1);
    ASSERT_NE(otherRc, nullptr);
    ASSERT_EQ(oglMakeCurrent(mine, s), 1);
    glClearColor(0, 0, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3ub(255, 0, 0);
    glBegin(GL_TRIANGLES);
    glVertex2f(-1, -1), glVertex2f(1, -1), glVertex2f(-1, 1);
    glEnd();
    oglSwapBuffers(s);
    oglMakeCurrent(nullptr, nullptr);
    const unsigned *front = oglSurfacePixels(s, nullptr, nullptr);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(front[1 * 16 + 1] & 0xFFFFFFu, 0xFF0000u) << "the rectangle just drawn";
    EXPECT_EQ(front[14 * 16 + 14] & 0xFFFFFFu, 0x0000FFu);

    // The back buffer changes; no context is current here.
    ASSERT_EQ(oglMakeCurrent(mine, s), 1);
    glClearColor(1, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    oglMakeCurrent(nullptr, nullptr);
    glfix::startRecording();
    oglSwapBuffers(s);
    RenRecordEnable(0);
    for (int i = 0; i < RenRecordCount(); i++)
        EXPECT_NE(RenRecordGet(i)->rc, otherRc) << RenRecordGet(i)->op << " on the other thread's context";
    RenRecordClear();
    EXPECT_EQ(front[14 * 16 + 14] & 0xFFFFFFu, 0xFFFF00u);
    step = 2;
    holder.join();
    oglDestroyContext(mine);
    oglDestroyContext(other);
    oglDestroySurface(s);
}

// A copy into a context current on another thread is refused and changes
// nothing there; once that thread lets it go, the copy is made.
TEST(SurfaceThreads, CopyIntoAContextCurrentElsewhereIsRefused)
{
    glfix::GLContext src(OGL_RGBA, 4, 4);
    ASSERT_NE(src.gc, nullptr);
    glClearColor(1, 0, 0, 1);
    OGLSurface *s = oglCreateSurface(4, 4, OGL_RGBA);
    OGLContext *dst = oglCreateContext(s, nullptr);
    ASSERT_NE(dst, nullptr);
    std::atomic<int> step{0};
    GLfloat seen[4] = {};
    std::thread holder([&] {
        if (oglMakeCurrent(dst, s))
            glClearColor(0, 0, 1, 1);
        step = 1;
        waitFor(step, 2);
        glGetFloatv(GL_COLOR_CLEAR_VALUE, seen);
        oglMakeCurrent(nullptr, nullptr);
    });
    waitFor(step, 1);
    EXPECT_EQ(oglCopyContext(src.c, dst, GL_COLOR_BUFFER_BIT), 0);
    step = 2;
    holder.join();
    EXPECT_EQ(seen[0], 0.0f);
    EXPECT_EQ(seen[2], 1.0f);
    EXPECT_EQ(oglCopyContext(src.c, dst, GL_COLOR_BUFFER_BIT), 1);
    ASSERT_EQ(oglMakeCurrent(dst, s), 1);
    GLfloat now[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, now);
    EXPECT_EQ(now[0], 1.0f);
    EXPECT_EQ(now[2], 0.0f);
    oglMakeCurrent(nullptr, nullptr);
    oglDestroyContext(dst);
    oglDestroySurface(s);
}

// A thread that ends with its context current lets go of it: another
// thread can make it current, and destroying it frees it, also when it
// was destroyed while that thread still had it.
TEST(SurfaceThreads, AThreadThatEndsLetsGoOfItsContext)
{
    OGLSurface *s = oglCreateSurface(4, 4, OGL_RGBA);
    OGLContext *c = oglCreateContext(s, nullptr);
    ASSERT_NE(c, nullptr);
    const long live = RenTestLiveContexts();
    std::thread([&] {
        if (oglMakeCurrent(c, s))
            glClearColor(0, 1, 0, 1);
    }).join();
    ASSERT_EQ(oglMakeCurrent(c, s), 1);
    GLfloat cc[4] = {};
    glGetFloatv(GL_COLOR_CLEAR_VALUE, cc);
    EXPECT_EQ(cc[1], 1.0f);
    oglMakeCurrent(nullptr, nullptr);

    // Destroyed while current on a thread that then ends.
    std::atomic<int> step{0};
    std::thread ender([&] {
        oglMakeCurrent(c, s);
        step = 1;
        waitFor(step, 2);
    });
    waitFor(step, 1);
    oglDestroyContext(c);
    EXPECT_EQ(RenTestLiveContexts(), live);
    step = 2;
    ender.join();
    EXPECT_EQ(RenTestLiveContexts(), live - 1);

    // Destroyed after the thread ended.
    c = oglCreateContext(s, nullptr);
    ASSERT_NE(c, nullptr);
    std::thread([&] { oglMakeCurrent(c, s); }).join();
    oglDestroyContext(c);
    EXPECT_EQ(RenTestLiveContexts(), live - 1);
    oglDestroySurface(s);
}

} // namespace

namespace {

// Copies of the framebuffer into a texture read the surface's buffers as
// drawing does: a resize on another thread waits for the copy in flight,
// and the copy never reads buffers already freed.
TEST(SurfaceThreads, ResizeWhileAnotherThreadCopiesIntoATexture)
{
    OGLSurface *s = oglCreateSurface(256, 256, OGL_RGBA);
    OGLContext *c = oglCreateContext(s, nullptr);
    ASSERT_NE(c, nullptr);
    std::atomic<int> step{0};
    std::string fault;
    std::thread copier([&] {
        if (!oglMakeCurrent(c, s)) {
            fault = "not current";
            step = 1;
            return;
        }
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 128, 128, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        step = 1;
        // A pause after each copy: the process lock is not fair, and a
        // thread that takes it back at once would starve the resizes.
        while (step.load() < 2) {
            glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, 128, 128);
            glCopyTexImage2D(GL_TEXTURE_2D, 1, GL_RGBA, 0, 0, 64, 64, 0);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        if (glGetError() != GL_NO_ERROR)
            fault = "GL error";
        oglMakeCurrent(nullptr, nullptr);
    });
    waitFor(step, 1);
    for (int i = 0; i < 60; i++) {
        oglResizeSurface(s, i % 2 ? 160 : 256, i % 2 ? 144 : 256);
        std::this_thread::yield();
    }
    step = 2;
    copier.join();
    EXPECT_EQ(fault, "");
    oglDestroyContext(c);
    oglDestroySurface(s);
}

} // namespace
