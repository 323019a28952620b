// Contexts current on several threads at once: each thread draws, clears,
// reads back and queries through its own context and gets only its own
// answers; a thread with nothing current gets the no-context behaviour
// meanwhile; a context is current on one thread at a time, may move to
// another thread once released there, and is destroyed only once no
// thread has it current.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "kelpan/raster_test.h"

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

// What one thread does differently from the others: its surface size, its
// colours and the primitive kind it fills its surface with (each kind has
// its own Begin and End, so kinds that leaked between threads would drop or
// misplace vertices).
struct Job {
    int w, h;
    GLenum mode;
    GLubyte clear[3], fill[3];
};

const Job kJobs[4] = {
    {8, 6, GL_TRIANGLES, {255, 0, 0}, {0, 0, 255}},
    {10, 4, GL_QUADS, {0, 255, 0}, {255, 255, 0}},
    {5, 9, GL_TRIANGLE_STRIP, {0, 0, 255}, {255, 0, 255}},
    {7, 7, GL_POLYGON, {255, 255, 255}, {0, 255, 255}},
};

// The whole viewport, as the job's kind gives it: two triangles, a quad, a
// strip of two triangles, a polygon.
void fillViewport(const Job &j)
{
    glColor3ub(j.fill[0], j.fill[1], j.fill[2]);
    glBegin(j.mode);
    switch (j.mode) {
    case GL_TRIANGLES:
        glVertex2f(-1, -1), glVertex2f(1, -1), glVertex2f(1, 1);
        glVertex2f(-1, -1), glVertex2f(1, 1), glVertex2f(-1, 1);
        break;
    case GL_TRIANGLE_STRIP:
        glVertex2f(-1, -1), glVertex2f(1, -1), glVertex2f(-1, 1), glVertex2f(1, 1);
        break;
    default:
        glVertex2f(-1, -1), glVertex2f(1, -1), glVertex2f(1, 1), glVertex2f(-1, 1);
        break;
    }
    glEnd();
}

bool pixelIs(const GLubyte *p, const GLubyte *c) { return p[0] == c[0] && p[1] == c[1] && p[2] == c[2]; }

// One thread's run; an empty string when every answer was its own.
std::string run(const Job &j, int rounds, std::atomic<int> &ready)
{
    OGLSurface *s = oglCreateSurface(j.w, j.h, OGL_RGBA);
    OGLContext *c = s ? oglCreateContext(s, nullptr) : nullptr;
    if (!c || !oglMakeCurrent(c, s))
        return "no context";
    glViewport(0, 0, j.w, j.h);
    glClearColor(j.clear[0] / 255.0f, j.clear[1] / 255.0f, j.clear[2] / 255.0f, 1);
    ready++;
    while (ready.load() < 4)
        std::this_thread::yield();
    std::string fault;
    std::vector<GLubyte> px((size_t)j.w * (size_t)j.h * 4);
    for (int r = 0; r < rounds && fault.empty(); r++) {
        glClear(GL_COLOR_BUFFER_BIT);
        glReadPixels(0, 0, j.w, j.h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        for (size_t i = 0; i < px.size() && fault.empty(); i += 4)
            if (!pixelIs(&px[i], j.clear))
                fault = "clear: not its own colour at round " + std::to_string(r);
        fillViewport(j);
        glReadPixels(0, 0, j.w, j.h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        for (size_t i = 0; i < px.size() && fault.empty(); i += 4)
            if (!pixelIs(&px[i], j.fill))
                fault = "fill: pixel " + std::to_string(i / 4) + " not covered at round " + std::to_string(r);
        GLint vp[4];
        glGetIntegerv(GL_VIEWPORT, vp);
        if (fault.empty() && (vp[2] != j.w || vp[3] != j.h))
            fault = "viewport of another context";
        GLfloat cc[4];
        glGetFloatv(GL_COLOR_CLEAR_VALUE, cc);
        if (fault.empty() && (cc[0] != j.clear[0] / 255.0f || cc[1] != j.clear[1] / 255.0f))
            fault = "clear colour of another context";
        // Each thread provokes its own error now and then: only it sees it.
        if (r % 3 == 0)
            glEnable(0x1234);
        const GLenum e = glGetError();
        if (fault.empty() && e != (r % 3 == 0 ? (GLenum)GL_INVALID_ENUM : (GLenum)GL_NO_ERROR))
            fault = "error " + std::to_string(e) + " at round " + std::to_string(r);
    }
    oglMakeCurrent(nullptr, nullptr);
    oglDestroyContext(c);
    oglDestroySurface(s);
    return fault;
}

TEST(Threads, FourContextsOnFourThreadsGetOnlyTheirOwnAnswers)
{
    std::atomic<int> ready{0};
    std::string faults[4];
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back([&, t] { faults[t] = run(kJobs[t], 3000, ready); });
    // Meanwhile this thread has nothing current: commands do nothing and
    // report nothing.
    while (ready.load() < 4)
        std::this_thread::yield();
    GLint vp[4] = {-7, -7, -7, -7};
    for (int i = 0; i < 200; i++) {
        glEnable(0x1234);
        glGetIntegerv(GL_VIEWPORT, vp);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
    EXPECT_EQ(vp[0], -7);
    for (auto &th : threads)
        th.join();
    for (int t = 0; t < 4; t++)
        EXPECT_EQ(faults[t], "") << "thread " << t;
}

// A context made on one thread draws on another; current on that one, it
// cannot be made current here too, and once released there it comes back.
TEST(Threads, AContextIsCurrentOnOneThreadAtATime)
{
    glfix::GLContext g(OGL_RGBA, 4, 4, glfix::Current::No);
    OGLSurface *s = g.s;
    OGLContext *c = g.c;
    ASSERT_NE(c, nullptr);
    std::atomic<int> step{0};
    GLenum otherError = 0;
    GLboolean otherIsList = GL_FALSE;
    std::thread other([&] {
        if (!oglMakeCurrent(c, s))
            return;
        // Compiling switches the tables this thread dispatches through.
        glNewList(5, GL_COMPILE);
        glEnable(0x1234);  // compiled, not reported
        glEndList();
        otherIsList = glIsList(5);
        otherError = glGetError();
        step = 1;
        while (step.load() != 2)
            std::this_thread::yield();
        oglMakeCurrent(nullptr, nullptr);
        step = 3;
    });
    while (step.load() != 1)
        std::this_thread::yield();
    EXPECT_EQ(oglMakeCurrent(c, s), 0);
    EXPECT_EQ(glIsList(5), GL_FALSE);  // nothing current here
    step = 2;
    while (step.load() != 3)
        std::this_thread::yield();
    other.join();
    EXPECT_EQ(otherIsList, GL_TRUE);
    EXPECT_EQ(otherError, (GLenum)GL_NO_ERROR);
    ASSERT_EQ(oglMakeCurrent(c, s), 1);
    EXPECT_EQ(glIsList(5), GL_TRUE);
    glCallList(5);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
}

// A list opened on one thread is finished on another: the compile table,
// then the execute table, are installed in the variables of the thread the
// context is current on, and the first thread is left with nothing.
TEST(Threads, AListBegunOnOneThreadIsFinishedOnAnother)
{
    glfix::GLContext g(OGL_RGBA, 4, 4);
    OGLSurface *s = g.s;
    OGLContext *c = g.c;
    ASSERT_NE(g.gc, nullptr);
    glNewList(9, GL_COMPILE);
    glColor3ub(10, 20, 30);
    oglMakeCurrent(nullptr, nullptr);
    glColor3ub(1, 1, 1);  // nothing current: neither compiled nor run
    GLfloat colour[4] = {};
    GLint listIndex = -1;
    std::thread other([&] {
        if (!oglMakeCurrent(c, s))
            return;
        glBegin(GL_POINTS);  // compiled
        glVertex2f(0, 0);
        glEnd();
        glEndList();
        glGetIntegerv(GL_LIST_INDEX, &listIndex);
        glColor3ub(0, 0, 0);
        glCallList(9);
        glGetFloatv(GL_CURRENT_COLOR, colour);
        oglMakeCurrent(nullptr, nullptr);
    });
    other.join();
    EXPECT_EQ(listIndex, 0);
    EXPECT_EQ((int)(colour[0] * 255 + 0.5f), 10);
    EXPECT_EQ((int)(colour[2] * 255 + 0.5f), 30);
    ASSERT_EQ(oglMakeCurrent(c, s), 1);
    EXPECT_EQ(glIsList(9), GL_TRUE);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// A context destroyed while current on another thread stays usable there
// until that thread lets it go, and is destroyed then.
TEST(Threads, DestroyingAContextCurrentElsewhereWaitsForItsRelease)
{
    OGLSurface *s = oglCreateSurface(4, 4, OGL_RGBA);
    OGLContext *c = oglCreateContext(s, nullptr);
    ASSERT_NE(c, nullptr);
    const long live = RenTestLiveContexts();
    std::atomic<int> step{0};
    GLubyte px[4] = {};
    std::thread other([&] {
        if (!oglMakeCurrent(c, s))
            return;
        step = 1;
        while (step.load() != 2)
            std::this_thread::yield();
        // Destroyed meanwhile, still current here.
        glViewport(0, 0, 4, 4);
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        oglMakeCurrent(nullptr, nullptr);
    });
    while (step.load() != 1)
        std::this_thread::yield();
    oglDestroyContext(c);
    EXPECT_EQ(RenTestLiveContexts(), live);  // not yet
    EXPECT_EQ(oglMakeCurrent(c, s), 0);      // doomed: nobody takes it up again
    step = 2;
    other.join();
    EXPECT_EQ(px[1], 255);
    EXPECT_EQ(RenTestLiveContexts(), live - 1);
    oglDestroySurface(s);
}

} // namespace
