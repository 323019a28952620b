// Every array command with arguments a careless program might send, in both
// visual kinds, inside and outside Begin/End and in every render mode. The
// element numbers stay inside the client arrays (no library can check
// those); everything else is fair game. Errors are recorded, nothing
// crashes, and under the sanitizers nothing is read out of bounds or
// converted undefinedly.
#include "gl_fixture.h"
#include "robust_storm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace {

constexpr int kMaxElement = 32;
constexpr int kMaxStride = 64;
// Room for element kMaxElement at the largest stride and element size.
alignas(16) unsigned char gArrays[(kMaxElement + 1) * kMaxStride + 64];
GLuint gIndices[64];
GLfloat gFeedback[4096];
GLuint gSelect[256];

void storm(unsigned seed, int steps)
{
    // Only the generator's picks are used: every value is chosen here.
    static const robust::Values kNone{};
    robust::Gen g(seed, kNone);
    std::mt19937 &r = g.rng;
    // Bit patterns of every kind, NaN and infinities included, as array data.
    for (unsigned char &b : gArrays)
        b = (unsigned char)r();
    for (GLuint &i : gIndices)
        i = r() % (kMaxElement - 24);
    const GLenum types[] = {GL_BYTE,  GL_UNSIGNED_BYTE, GL_SHORT,  GL_UNSIGNED_SHORT, GL_INT,
                            GL_UNSIGNED_INT, GL_FLOAT, GL_DOUBLE, GL_BITMAP, 0x1234};
    const GLenum arrays[] = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_INDEX_ARRAY,
                             GL_TEXTURE_COORD_ARRAY, GL_EDGE_FLAG_ARRAY, GL_LIGHTING};
    const GLenum formats[] = {GL_V2F, GL_V3F, GL_C4UB_V2F, GL_C4UB_V3F, GL_C3F_V3F, GL_N3F_V3F, GL_C4F_N3F_V3F,
                              GL_T2F_V3F, GL_T4F_V4F, GL_T2F_C4UB_V3F, GL_T2F_C3F_V3F, GL_T2F_N3F_V3F,
                              GL_T2F_C4F_N3F_V3F, GL_T4F_C4F_N3F_V4F, GL_RGBA};
    for (int s = 0; s < steps; s++) {
        const GLenum type = types[r() % 10];
        const GLint size = (GLint)(r() % 6);
        const GLsizei stride = g.pick<GLsizei>({0, 0, 1, 3, 7, 16, 33, kMaxStride - 1, -1});
        const GLsizei count = g.pick<GLsizei>({0, 1, 2, 3, 5, 13, 24, -1});
        const GLint first = (GLint)(r() % 8);
        const GLenum mode = (GLenum)(r() % 12);
        const unsigned char *p = gArrays + r() % 4;
        switch (r() % 20) {
        case 0: glVertexPointer(size, type, stride, p); break;
        case 1: glNormalPointer(type, stride, p); break;
        case 2: glColorPointer(size, type, stride, p); break;
        case 3: glIndexPointer(type, stride, p); break;
        case 4: glTexCoordPointer(size, type, stride, p); break;
        case 5: glEdgeFlagPointer(stride, p); break;
        case 6: glVertexPointerEXT(size, type, stride, count, p); break;
        case 7: glColorPointerEXT(size, type, stride, count, p); break;
        case 8: glTexCoordPointerEXT(size, type, stride, count, p); break;
        case 9: glNormalPointerEXT(type, stride, count, p); break;
        case 10: glIndexPointerEXT(type, stride, count, p); break;
        case 11: glEdgeFlagPointerEXT(stride, count, p); break;
        case 12: glEnableClientState(arrays[r() % 7]); break;
        case 13: glDisableClientState(arrays[r() % 7]); break;
        case 14: glInterleavedArrays(formats[r() % 15], g.pick<GLsizei>({0, 61, -2}), p); break;
        case 15:
            if (r() % 2)
                glArrayElement((GLint)(r() % kMaxElement));
            else
                glArrayElementEXT((GLint)(r() % kMaxElement));
            break;
        case 16:
            if (r() % 2)
                glDrawArrays(mode, first, count);
            else
                glDrawArraysEXT(mode, first, count);
            break;
        case 17: {
            const GLenum itype = g.pick<GLenum>({GL_UNSIGNED_BYTE, GL_UNSIGNED_SHORT, GL_UNSIGNED_INT, GL_INT});
            // The index list holds small values whatever its type is read as.
            static GLubyte small[64];
            for (int k = 0; k < 64; k++)
                small[k] = (GLubyte)gIndices[k];
            const void *ix = itype == GL_UNSIGNED_INT ? (const void *)gIndices : (const void *)small;
            if (itype == GL_UNSIGNED_SHORT) {
                static GLushort shorts[64];
                for (int k = 0; k < 64; k++)
                    shorts[k] = (GLushort)gIndices[k];
                ix = shorts;
            }
            glDrawElements(mode, count, itype, ix);
            break;
        }
        case 18:
            if (r() % 2)
                glBegin(mode);
            else
                glEnd();
            break;
        case 19:
            switch (r() % 6) {
            case 0: glRenderMode(GL_FEEDBACK); break;
            case 1: glRenderMode(GL_SELECT); break;
            case 2: glRenderMode(GL_RENDER); break;
            case 3: {
                const GLdouble pl[] = {1, -1, 0, 0.2};
                glClipPlane(GL_CLIP_PLANE0, pl);
                r() % 2 ? glEnable(GL_CLIP_PLANE0) : glDisable(GL_CLIP_PLANE0);
                break;
            }
            case 4: glPolygonMode(GL_FRONT_AND_BACK, g.pick<GLenum>({GL_FILL, GL_LINE, GL_POINT})); break;
            default: glVertex4f(0.1f, 0.2f, 0.3f, (GLfloat)(r() % 3)); break;
            }
            break;
        }
    }
    glEnd();
    glRenderMode(GL_RENDER);
    while (glGetError() != GL_NO_ERROR) {
    }
}

void run(unsigned mode, unsigned seed)
{
    glfix::GLContext g(mode, 16, 16);
    ASSERT_NE(g.gc, nullptr);
    glFeedbackBuffer(4096, GL_4D_COLOR_TEXTURE, gFeedback);
    glSelectBuffer(256, gSelect);
    for (int k = 0; k < 20; k++)
        storm(seed + k, 400);
    glFinish();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// The same storm compiled into lists in both modes (the lists grow large
// enough to be optimised), each list then called outside and inside
// Begin/End, in whatever render mode the storm left.
void runInLists(unsigned mode, unsigned seed)
{
    glfix::GLContext g(mode, 16, 16);
    ASSERT_NE(g.gc, nullptr);
    glFeedbackBuffer(4096, GL_4D_COLOR_TEXTURE, gFeedback);
    glSelectBuffer(256, gSelect);
    for (int k = 0; k < 12; k++) {
        glNewList(1 + k % 3, k % 2 ? GL_COMPILE : GL_COMPILE_AND_EXECUTE);
        storm(seed + k, 300);
        glEndList();
        for (GLuint list = 1; list <= 3; list++) {
            glCallList(list);
            glBegin(GL_TRIANGLE_STRIP);
            glCallList(list);
            glEnd();
        }
        while (glGetError() != GL_NO_ERROR) {
        }
    }
    glFinish();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(ArrayRobust, EveryArrayCommandRgba) { run(OGL_RGBA | OGL_DEPTH | OGL_ALPHA, 1); }
TEST(ArrayRobust, EveryArrayCommandColourIndex) { run(OGL_INDEX | OGL_DEPTH, 100); }
TEST(ArrayRobust, EveryArrayCommandInListsRgba) { runInLists(OGL_RGBA | OGL_DEPTH | OGL_ALPHA, 200); }
TEST(ArrayRobust, EveryArrayCommandInListsColourIndex) { runInLists(OGL_INDEX | OGL_DEPTH, 300); }

// Argument errors of the drawing commands record their error and leave
// the buffered vertices buffered.
TEST(ArrayRobust, DrawingErrorsLeaveTheBufferAlone)
{
    glfix::GLContext g;
    static const GLfloat v[] = {0, 0, 0, 0.5f, 0, 0, 0, 0.5f, 0};
    glVertexPointer(3, GL_FLOAT, 0, v);
    glEnableClientState(GL_VERTEX_ARRAY);
    const GLuint ix[] = {0, 1, 2};
    struct Case {
        const char *name;
        void (*call)(const GLuint *);
        GLenum error;
    } cases[] = {
        {"DrawArrays mode 10", [](const GLuint *) { glDrawArrays(10, 0, 3); }, GL_INVALID_ENUM},
        {"DrawArrays mode 10, count -1", [](const GLuint *) { glDrawArrays(10, 0, -1); }, GL_INVALID_ENUM},
        {"DrawArrays count -1", [](const GLuint *) { glDrawArrays(GL_POINTS, 0, -1); }, GL_INVALID_VALUE},
        {"DrawElements mode", [](const GLuint *i) { glDrawElements(0x1234, 3, GL_UNSIGNED_INT, i); },
         GL_INVALID_ENUM},
        {"DrawElements count", [](const GLuint *i) { glDrawElements(GL_POINTS, -3, GL_UNSIGNED_INT, i); },
         GL_INVALID_VALUE},
        {"DrawElements type", [](const GLuint *i) { glDrawElements(GL_POINTS, 3, GL_INT, i); }, GL_INVALID_ENUM},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        glBegin(GL_TRIANGLES);
        glVertex3f(0, 0, 0);
        glVertex3f(0.5f, 0, 0);
        glVertex3f(0, 0.5f, 0);
        glEnd();
        const GLubyte before = g.gc->vertex.nV;
        ASSERT_EQ(before, 3);
        k.call(ix);
        EXPECT_EQ(glGetError(), k.error);
        EXPECT_EQ(g.gc->vertex.nV, before);
        glFinish();
    }
    // Inside Begin/End the drawing commands are invalid operations.
    glBegin(GL_POINTS);
    glDrawArrays(GL_POINTS, 0, 3);
    glDrawElements(GL_POINTS, 3, GL_UNSIGNED_INT, ix);
    glEnd();
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
}

} // namespace
