// Every gl entry point with odd arguments while a display list is being
// compiled (in both modes), the lists so made run again and again, and the
// list commands themselves with odd arguments. Errors are recorded and the
// library carries on; under the sanitizers any overrun fails the test.
#include "gl_fixture.h"
#include "kelpan/slots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <type_traits>

namespace {

alignas(16) unsigned char gClient[1 << 16];

struct Gen {
    std::mt19937 rng;
    explicit Gen(unsigned seed) : rng(seed) {}

    template <typename T>
    T pick(std::initializer_list<T> v)
    {
        return v.begin()[rng() % v.size()];
    }

    template <typename T>
    T get()
    {
        if constexpr (std::is_pointer_v<T>) {
            return reinterpret_cast<T>(gClient);
        } else if constexpr (std::is_same_v<T, GLfloat> || std::is_same_v<T, GLdouble>) {
            return pick<T>({0, 1, -1, 0.5, 2, 1e30, -1e30, std::numeric_limits<T>::quiet_NaN(),
                            std::numeric_limits<T>::infinity()});
        } else if constexpr (std::is_same_v<T, GLuint>) {
            return pick<GLuint>({0, 1, 2, 3, 7, 0x0B50, 0x0B44, 0x0BE2, 0x0C11, 0x1400, 0x1401, 0x1406, 0x1409,
                                 0x1900, 0x1907, 0x1908, 0x0DE0, 0x0DE1, 0x1B00, 0x1B01, 0x1300, 0x1301, 0x0B70,
                                 0x0B71, 0x2601, 0x2801, 0x3000, 0x4000, 0x0100, 0x0104, 0x8074, 0x8079, 0x0B60,
                                 0x1700, 0x1701, 0x0C60, 0x0B66, 0x4001, 0x1200, 0x1201, 0x1203, 0x1206, 0x0C70,
                                 0x0C71, 0x0C72, 0x0C73, 0xFFFFFFFFu});
        } else if constexpr (std::is_same_v<T, GLint>) {
            return pick<GLint>({-1, 0, 1, 2, 3, 7, std::numeric_limits<GLint>::min()});
        } else if constexpr (std::is_same_v<T, GLshort> || std::is_same_v<T, GLbyte>) {
            return pick<T>({0, 1, -1, std::numeric_limits<T>::max(), std::numeric_limits<T>::min()});
        } else {
            return pick<T>({0, 1, 2, std::numeric_limits<T>::max()});
        }
    }

    template <typename R, typename... A>
    void call(R (*f)(A...))
    {
        f(get<A>()...);
    }
};

struct Entry {
    int slot;
    void (*run)(Gen &);
};

#define KGL_ROBUST_ENTRY_(index, Name, glname, Ret, params, args, flags) \
    KGL_IF_API(flags, Entry{index, [](Gen &g) { g.call(&glname); }},)
const Entry kEntries[] = {KGL_SLOTS(KGL_ROBUST_ENTRY_)};
#undef KGL_ROBUST_ENTRY_

bool callsLists(int slot) { return slot == 39 || slot == 40; }

// The array commands read client memory at the element numbers they are
// given, which no library can check: they have their own storm, with
// element numbers inside the arrays (tests/array/api_array_robust.cpp).
bool drawsArrays(int slot) { return slot == 333 || slot == 334 || slot == 346 || slot == 349 || slot == 350; }

void stormInLists(unsigned seed, int rounds)
{
    Gen g(seed);
    for (int r = 0; r < rounds; r++) {
        glFeedbackBuffer(sizeof gClient / sizeof(GLfloat) / 2, GL_4D_COLOR_TEXTURE,
                         reinterpret_cast<GLfloat *>(gClient));
        const GLuint name = 1 + (GLuint)(g.rng() % 4);
        glNewList(name, g.rng() % 2 ? GL_COMPILE : GL_COMPILE_AND_EXECUTE);
        for (const Entry &e : kEntries) {
            // A list calling lists it may itself be: breadth at every level
            // of the nesting limit would make the run take forever.
            if (callsLists(e.slot) || drawsArrays(e.slot))
                continue;
            if (g.rng() % 8 == 0)
                glBegin(g.pick<GLenum>({GL_POINTS, GL_LINES, GL_TRIANGLE_STRIP, GL_QUADS, GL_POLYGON, 42}));
            e.run(g);
            if (g.rng() % 8 == 0)
                glEnd();
            glPixelStorei(GL_PACK_ROW_LENGTH, 0);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            glPixelStorei(GL_PACK_SKIP_ROWS, 0);
            glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
            glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
            glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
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
