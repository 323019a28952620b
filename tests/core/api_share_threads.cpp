// Two contexts of one share group used from two threads at once: lists and
// texture objects are compiled, called, bound and deleted concurrently.
// Each thread keeps a range of names of its own, whose answers must be
// exactly what it did with them, and both fight over a few common names
// (a list run on one thread while the other deletes or replaces it, a
// texture deleted while bound in the other context), which must never
// crash or leave the store inconsistent.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr GLuint kCommon = 8;        // names 1 .. kCommon: both threads
constexpr GLuint kOwn = 64;          // per thread, from ownBase(t)
GLuint ownBase(int t) { return 1000u * (GLuint)(t + 1); }

// A small deterministic generator per thread.
struct Rng {
    uint32_t s;
    uint32_t next()
    {
        s = s * 1664525u + 1013904223u;
        return s >> 8;
    }
};

// The colour a list of the thread's own draws: from its name and version.
void colourOf(GLuint name, unsigned version, GLubyte out[3])
{
    out[0] = (GLubyte)(name * 37u);
    out[1] = (GLubyte)(version * 11u);
    out[2] = (GLubyte)(name >> 3);
}

void fullQuad()
{
    glBegin(GL_QUADS);
    glVertex2f(-1, -1), glVertex2f(1, -1), glVertex2f(1, 1), glVertex2f(-1, 1);
    glEnd();
}

// A long list, so that a call of it takes a while: many small triangles.
void longList(GLuint name, GLubyte shade)
{
    glNewList(name, GL_COMPILE);
    glColor3ub(shade, shade, shade);
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < 300; i++) {
        const float x = -1.0f + (float)(i % 20) * 0.1f, y = -1.0f + (float)(i / 20) * 0.13f;
        glVertex2f(x, y), glVertex2f(x + 0.1f, y), glVertex2f(x, y + 0.1f);
    }
    glEnd();
    glEndList();
}

struct Shared {
    std::atomic<int> ready{0};
    std::atomic<bool> stop{false};
};

struct Outcome {
    std::string fault;
    std::map<GLuint, bool> lists;      // own list names: defined or not
    std::vector<GLuint> textures;      // own texture names still alive
    long rounds = 0;
};

void work(int t, OGLContext *c, OGLSurface *s, Shared &sh, Outcome &out)
{
    if (!oglMakeCurrent(c, s)) {
        out.fault = "not current";
        return;
    }
    glViewport(0, 0, 4, 4);
    glDisable(GL_DITHER);
    Rng rng{(uint32_t)(t * 7919 + 1)};
    std::map<GLuint, unsigned> version;
    sh.ready++;
    while (sh.ready.load() < 2)
        std::this_thread::yield();
    const GLubyte texel[4 * 4] = {9, 9, 9, 255, 9, 9, 9, 255, 9, 9, 9, 255, 9, 9, 9, 255};
    GLubyte px[4];
    while (!sh.stop.load() && out.fault.empty()) {
        out.rounds++;
        const uint32_t r = rng.next();
        const GLuint own = ownBase(t) + r % kOwn;
        const GLuint common = 1 + (r >> 8) % kCommon;
        switch ((r >> 16) % 8) {
        case 0: {  // define (or redefine) an own list, and see it
            const unsigned v = ++version[own];
            GLubyte col[3];
            colourOf(own, v, col);
            glNewList(own, GL_COMPILE);
            glColor3ub(col[0], col[1], col[2]);
            fullQuad();
            glEndList();
            out.lists[own] = true;
            glCallList(own);
            glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
            if (px[0] != col[0] || px[1] != col[1] || px[2] != col[2])
                out.fault = "own list " + std::to_string(own) + " drew another colour";
            break;
        }
        case 1:  // delete an own list (defined or not)
            glDeleteLists(own, 1);
            out.lists[own] = false;
            break;
        case 2:
            if (glIsList(own) != (out.lists.count(own) && out.lists[own] ? GL_TRUE : GL_FALSE))
                out.fault = "glIsList(" + std::to_string(own) + ") is not what this thread did";
            break;
        case 3:  // replace a common list that the other may be running
            longList(common, (GLubyte)(r & 0xFF));
            break;
        case 4:  // run common lists, some deleted meanwhile
            glCallList(common);
            glCallList(1 + (common % kCommon));
            break;
        case 5:
            glDeleteLists(common, 2);
            break;
        case 6: {  // an own texture: made, filled, bound, kept or deleted
            GLuint tex = 0;
            glGenTextures(1, &tex);
            glBindTexture(GL_TEXTURE_2D, tex);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
            if (!glIsTexture(tex))
                out.fault = "own texture " + std::to_string(tex) + " is not a texture";
            out.textures.push_back(tex);
            if (out.textures.size() > 6) {
                glDeleteTextures(1, &out.textures.front());
                if (glIsTexture(out.textures.front()))
                    out.fault = "deleted own texture is still a texture";
                out.textures.erase(out.textures.begin());
            }
            break;
        }
        case 7: {  // common texture names: bound here, deleted there (far
                   // above what glGenTextures hands out for the own ones, which
                   // the other thread must never bind by chance)
            const GLuint name = 1000000 + common;
            glBindTexture(GL_TEXTURE_2D, name);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
            glEnable(GL_TEXTURE_2D);
            fullQuad();
            glDisable(GL_TEXTURE_2D);
            if (r & 0x100)
                glDeleteTextures(1, &name);
            break;
        }
        }
        const GLenum e = glGetError();
        if (out.fault.empty() && e != GL_NO_ERROR)
            out.fault = "error " + std::to_string(e) + " in step " + std::to_string((r >> 16) % 8);
    }
    glFinish();
    oglMakeCurrent(nullptr, nullptr);
}

TEST(ShareThreads, ListsAndTexturesStayConsistentUnderConcurrentUse)
{
    OGLSurface *s[2] = {oglCreateSurface(4, 4, OGL_RGBA), oglCreateSurface(4, 4, OGL_RGBA)};
    OGLContext *a = oglCreateContext(s[0], nullptr);
    OGLContext *b = oglCreateContext(s[1], a);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    Shared sh;
    Outcome out[2];
    std::thread ta(work, 0, a, s[0], std::ref(sh), std::ref(out[0]));
    std::thread tb(work, 1, b, s[1], std::ref(sh), std::ref(out[1]));
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    sh.stop = true;
    ta.join();
    tb.join();
    // Both got far enough to have fought, and each got its own answers.
    for (int t = 0; t < 2; t++) {
        EXPECT_EQ(out[t].fault, "") << "thread " << t;
        EXPECT_GT(out[t].rounds, 100) << "thread " << t;
    }
    // Seen from either context afterwards, the store holds exactly what
    // each thread left of its own names.
    for (int k = 0; k < 2; k++) {
        ASSERT_EQ(oglMakeCurrent(k ? b : a, s[k]), 1);
        for (int t = 0; t < 2; t++) {
            for (GLuint n = ownBase(t); n < ownBase(t) + kOwn; n++) {
                const bool defined = out[t].lists.count(n) && out[t].lists.at(n);
                EXPECT_EQ(glIsList(n), defined ? GL_TRUE : GL_FALSE) << "list " << n;
            }
            for (GLuint tex : out[t].textures)
                EXPECT_EQ(glIsTexture(tex), GL_TRUE) << "texture " << tex;
        }
        // The common names still work: define, call, delete.
        longList(1, 50);
        glCallList(1);
        glDeleteLists(1, kCommon);
        for (GLuint n = 1; n <= kCommon; n++)
            EXPECT_EQ(glIsList(n), GL_FALSE);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
    oglMakeCurrent(nullptr, nullptr);
    oglDestroyContext(b);
    oglDestroyContext(a);
    oglDestroySurface(s[0]);
    oglDestroySurface(s[1]);
}

// The group outlives the context that made it: lists defined through the
// first context are called through the second on another thread after the
// first is gone, and the second then runs alone, without the lock.
TEST(ShareThreads, GroupOutlivesTheContextThatMadeIt)
{
    OGLSurface *s = oglCreateSurface(4, 4, OGL_RGBA);
    OGLContext *a = oglCreateContext(s, nullptr);
    OGLContext *b = oglCreateContext(s, a);
    ASSERT_EQ(oglMakeCurrent(a, s), 1);
    const GLuint base = glGenLists(3);
    for (GLuint i = 0; i < 3; i++) {
        glNewList(base + i, GL_COMPILE);
        glColor3ub((GLubyte)(40 * (i + 1)), 0, 0);
        fullQuad();
        glEndList();
    }
    GLuint tex = 0;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    oglMakeCurrent(nullptr, nullptr);
    oglDestroyContext(a);
    GLubyte px[4] = {};
    GLboolean isTex = GL_FALSE;
    std::thread other([&] {
        if (!oglMakeCurrent(b, s))
            return;
        glViewport(0, 0, 4, 4);
        glCallList(base + 1);
        glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        isTex = glIsTexture(tex);
        oglMakeCurrent(nullptr, nullptr);
    });
    other.join();
    EXPECT_EQ(px[0], 80);
    EXPECT_EQ(isTex, GL_TRUE);
    oglDestroyContext(b);
    oglDestroySurface(s);
}

} // namespace
