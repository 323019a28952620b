// Every gl entry point with odd arguments while a display list is being
// compiled (in both modes), the lists so made run again and again, and the
// list commands themselves with odd arguments. Errors are recorded and the
// library carries on; under the sanitizers any overrun fails the test.
#include "gl_fixture.h"
#include "robust_storm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using robust::gClient;
using robust::Gen;

constexpr double kReals[] = {0, 1, -1, 0.5, 2, 1e30, -1e30, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity()};
constexpr GLuint kWords[] = {0, 1, 2, 3, 7, 0x0B50, 0x0B44, 0x0BE2, 0x0C11, 0x1400, 0x1401, 0x1406, 0x1409,
                             0x1900, 0x1907, 0x1908, 0x0DE0, 0x0DE1, 0x1B00, 0x1B01, 0x1300, 0x1301, 0x0B70,
                             0x0B71, 0x2601, 0x2801, 0x3000, 0x4000, 0x0100, 0x0104, 0x8074, 0x8079, 0x0B60,
                             0x1700, 0x1701, 0x0C60, 0x0B66, 0x4001, 0x1200, 0x1201, 0x1203, 0x1206, 0x0C70,
                             0x0C71, 0x0C72, 0x0C73, 0xFFFFFFFFu};
constexpr int kSmalls[] = {0, 1, -1};
const robust::Values kValues{kReals, kWords, kSmalls};

bool callsLists(int slot) { return slot == 39 || slot == 40; }

void stormInLists(unsigned seed, int rounds)
{
    Gen g(seed, kValues);
    for (int r = 0; r < rounds; r++) {
        glFeedbackBuffer(sizeof gClient / sizeof(GLfloat) / 2, GL_4D_COLOR_TEXTURE,
                         reinterpret_cast<GLfloat *>(gClient));
        const GLuint name = 1 + (GLuint)(g.rng() % 4);
        glNewList(name, g.rng() % 2 ? GL_COMPILE : GL_COMPILE_AND_EXECUTE);
        for (const robust::Entry &e : robust::kEntries) {
            // A list calling lists it may itself be: breadth at every level
            // of the nesting limit would make the run take forever.
            if (callsLists(e.slot) || robust::drawsArrays(e.slot))
                continue;
            if (g.rng() % 8 == 0)
                glBegin(g.pick<GLenum>({GL_POINTS, GL_LINES, GL_TRIANGLE_STRIP, GL_QUADS, GL_POLYGON, 42}));
            e.run(g);
            if (g.rng() % 8 == 0)
                glEnd();
            robust::resetPixelStore();
        }
        glEnd();
        glEndList();
        for (int k = 0; k < 3; k++) {
            glCallList(1 + (GLuint)(g.rng() % 5));
            glEnd();
            const GLubyte names[16] = {1, 2, 3, 4};
            glCallLists(4, g.pick<GLenum>({GL_UNSIGNED_BYTE, GL_2_BYTES, GL_FLOAT, GL_BYTE}), names);
            glEnd();
        }
        glRenderMode(GL_RENDER);
        while (glGetError() != GL_NO_ERROR) {
        }
    }
}

TEST(ListRobust, EveryEntryInsideListsRgba)
{
    glfix::GLContext g(glfix::kAllBuffers | OGL_DOUBLE, 16, 16);
    ASSERT_NE(g.c, nullptr);
    stormInLists(11, 20);
    glRenderMode(GL_RENDER);
    glGetError();
    EXPECT_STREQ((const char *)glGetString(GL_VENDOR), "ZOR");
}

TEST(ListRobust, EveryEntryInsideListsColourIndex)
{
    glfix::GLContext g(OGL_INDEX | OGL_DEPTH, 16, 16);
    ASSERT_NE(g.c, nullptr);
    stormInLists(12, 20);
    glGetError();
    EXPECT_STREQ((const char *)glGetString(GL_VERSION), "1.1.0");
}

// The list commands with names and counts at the edges of their ranges.
TEST(ListRobust, ListCommandsAtTheEdges)
{
    glfix::GLContext g;
    const GLuint names[] = {0, 1, 2, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFEu, 0xFFFFFFFFu};
    const GLsizei ranges[] = {-1, 0, 1, 2, 0x7FFFFFFF, std::numeric_limits<GLsizei>::min()};
    for (GLuint n : names) {
        glNewList(n, GL_COMPILE);
        glColor3f(1, 0, 0);
        glEndList();
        for (GLsizei r : ranges) {
            glGenLists(r);
            glIsList(n);
            glCallList(n);
            glDeleteLists(n, r);
            glListBase(n);
            glCallLists(r > 8 ? 8 : r, GL_4_BYTES, gClient);
        }
    }
    glNewList(3, GL_COMPILE);
    glCallLists(std::numeric_limits<GLsizei>::max(), 0x1234, gClient);
    glCallLists(-5, GL_FLOAT, gClient);
    glEndList();
    glCallList(3);
    while (glGetError() != GL_NO_ERROR) {
    }
    glListBase(0);
    glNewList(4, GL_COMPILE);
    glColor3f(0, 1, 0);
    glEndList();
    glCallList(4);
    GLfloat c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_EQ(c[1], 1.0f);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

} // namespace
