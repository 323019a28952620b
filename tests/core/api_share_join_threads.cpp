// A context joins a share group (it is created to share with the group's
// only context) while that context is in the middle of a command on another
// thread. The command must finish on the objects as they were, and the
// newcomer must see them as the command left them: it may delete or
// redefine at once what the command was using.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr GLuint kLong = 1;
constexpr GLuint kScattered = 40;

// A list whose call takes a while (many small triangles), ending in a quad
// over the whole surface in one shade, so that what a call drew tells which
// definition it ran.
void defineLong(GLubyte shade)
{
    glNewList(kLong, GL_COMPILE);
    glColor3ub(shade, 0, 0);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 3000; i++) {
        const float x = -1.0f + (float)(i % 50) * 0.04f, y = -1.0f + (float)(i / 50) * 0.03f;
        glVertex2f(x, y), glVertex2f(x + 0.03f, y), glVertex2f(x, y + 0.03f);
    }
    glEnd();
    glColor3ub(shade, shade, 0);
    glBegin(GL_QUADS);
    glVertex2f(-1, -1), glVertex2f(1, -1), glVertex2f(1, 1), glVertex2f(-1, 1);
    glEnd();
    glEndList();
}

struct Pair {
    OGLSurface *sa = oglCreateSurface(4, 4, OGL_RGBA), *sb = oglCreateSurface(4, 4, OGL_RGBA);
    OGLContext *a = sa ? oglCreateContext(sa, nullptr) : nullptr;
    ~Pair()
    {
        oglDestroyContext(a);
        oglDestroySurface(sa);
        oglDestroySurface(sb);
    }
};

// The group's only context calls a long list over and over; meanwhile
// contexts join the group one after another, and each deletes and redefines
// that list at once, then leaves (so that the next one joins a group of one
// again). Every call draws one whole definition, and no error is made.
TEST(ShareJoinThreads, JoinDuringACallOfTheOnlyContextWaitsForIt)
{
    Pair p;
    ASSERT_NE(p.a, nullptr);
    ASSERT_EQ(oglMakeCurrent(p.a, p.sa), 1);
    defineLong(10);
    oglMakeCurrent(nullptr, nullptr);

    std::atomic<bool> stop{false};
    std::atomic<long> calls{0};
    std::string fault;
    std::thread runner([&] {
        if (!oglMakeCurrent(p.a, p.sa)) {
            fault = "not current";
            return;
        }
        glViewport(0, 0, 4, 4);
        glDisable(GL_DITHER);
        GLubyte px[4];
        while (!stop.load() && fault.empty()) {
            glCallList(kLong);
            glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
            // Shades 10, 20, ... : red and green alike, blue none.
            if (px[0] != px[1] || px[0] % 10 != 0 || px[0] == 0 || px[2] != 0)
                fault = "a call drew " + std::to_string(px[0]) + "," + std::to_string(px[1]) + "," +
                        std::to_string(px[2]);
            if (const GLenum e = glGetError())
                fault = "error " + std::to_string(e);
            calls++;
        }
        oglMakeCurrent(nullptr, nullptr);
    });
    while (calls.load() == 0 && fault.empty())
        std::this_thread::yield();
    for (int round = 0; round < 12 && fault.empty(); round++) {
        OGLContext *b = oglCreateContext(p.sb, p.a);
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(oglMakeCurrent(b, p.sb), 1);
        glDeleteLists(kLong, 1);
        defineLong((GLubyte)(20 + 10 * (round % 20)));
        EXPECT_EQ(glIsList(kLong), GL_TRUE);
        oglMakeCurrent(nullptr, nullptr);
        oglDestroyContext(b);
    }
    stop = true;
    runner.join();
    EXPECT_EQ(fault, "");
}

// The same for the list names: the only context reserves, checks and frees
// names of its own while contexts join and do the same with theirs. Each
// finds its own names reserved until it frees them: none is handed out
// twice, or freed by the other. Many one-name ranges below make every
// glGenLists walk a while.
TEST(ShareJoinThreads, NamesStayConsistentAcrossAJoin)
{
    Pair p;
    ASSERT_NE(p.a, nullptr);
    ASSERT_EQ(oglMakeCurrent(p.a, p.sa), 1);
    for (GLuint n = 2; n <= 2 * kScattered; n += 2) {
        glNewList(n, GL_COMPILE);
        glEndList();
    }
    oglMakeCurrent(nullptr, nullptr);
    std::atomic<bool> stop{false}, started{false};
    std::string fault;
    std::thread runner([&] {
        if (!oglMakeCurrent(p.a, p.sa)) {
            fault = "not current";
            return;
        }
        while (!stop.load() && fault.empty()) {
            const GLuint n = glGenLists(4);
            if (n == 0 || !glIsList(n) || !glIsList(n + 3))
                fault = "names " + std::to_string(n) + " not reserved";
            glDeleteLists(n, 4);
            started = true;
        }
        oglMakeCurrent(nullptr, nullptr);
    });
    while (!started.load() && fault.empty())
        std::this_thread::yield();
    for (int round = 0; round < 200 && fault.empty(); round++) {
        OGLContext *b = oglCreateContext(p.sb, p.a);
        ASSERT_NE(b, nullptr);
        ASSERT_EQ(oglMakeCurrent(b, p.sb), 1);
        std::vector<GLuint> mine;
        for (int i = 0; i < 3; i++)
            mine.push_back(glGenLists(2));
        const std::set<GLuint> distinct(mine.begin(), mine.end());
        EXPECT_EQ(distinct.size(), mine.size()) << "round " << round;
        for (GLuint n : mine) {
            EXPECT_NE(n, 0u);
            EXPECT_EQ(glIsList(n) && glIsList(n + 1), GL_TRUE) << "round " << round << " name " << n;
            glDeleteLists(n, 2);
        }
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        oglMakeCurrent(nullptr, nullptr);
        oglDestroyContext(b);
    }
    stop = true;
    runner.join();
    EXPECT_EQ(fault, "");
}

} // namespace
