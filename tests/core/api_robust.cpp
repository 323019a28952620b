// Every gl entry point called with arguments a careless or hostile program
// might send: odd enums, negative and zero sizes, NaN and infinities,
// inside and outside Begin/End, in each render mode and visual kind. The
// library must record errors and carry on; under the sanitizers any
// overrun or undefined conversion fails the test.
#include "gl_fixture.h"
#include "kelpan/slots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <type_traits>

namespace {

// Big enough for any answer the small sizes below can produce; reads of
// client data stay inside it too.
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
                            std::numeric_limits<T>::infinity(), -std::numeric_limits<T>::infinity()});
        } else if constexpr (std::is_same_v<T, GLuint>) {
            // Enums, masks, names and counts all arrive as unsigned words.
            return pick<GLuint>({0, 1, 2, 3, 4, 7, 0x0B71, 0x0B50, 0x0B44, 0x0BE2, 0x0C11, 0x0B60, 0x1700, 0x1701,
                                 0x1702, 0x0DE0, 0x0DE1, 0x1B00, 0x1B01, 0x1400, 0x1401, 0x1406, 0x1900, 0x1907,
                                 0x1908, 0x1902, 0x1901, 0x2600, 0x2601, 0x2703, 0x2801, 0x2802, 0x2901, 0x2900,
                                 0x2400, 0x2402, 0x2000, 0x2001, 0x2500, 0x2300, 0x2200, 0x0C60, 0x0C61, 0x1200,
                                 0x1201, 0x1203, 0x1206, 0x0404, 0x0405, 0x0408, 0x0B65, 0x0800, 0x0C70, 0x0C71,
                                 0x1C00, 0x1C01, 0x1C02, 0x0600, 0x0601, 0x0602, 0x0603, 0x8000, 0x806F, 0x4000,
                                 0x4001, 0x3000, 0x1E00, 0x1E01, 0x0100, 0x0104, 0x8037, 0x803A, 0x19262,
                                 0xFFFFFFFFu, 0x12345678u});
        } else if constexpr (std::is_same_v<T, GLint>) {
            // GLint and GLsizei are one type: sizes stay small, so that a size the
            // library accepts never outgrows the client buffer.
            return pick<GLint>({-1, 0, 1, 2, 3, 7, std::numeric_limits<GLint>::min()});
        } else if constexpr (std::is_same_v<T, GLshort> || std::is_same_v<T, GLbyte>) {
            return pick<T>({0, 1, -1, 7, std::numeric_limits<T>::max(), std::numeric_limits<T>::min()});
        } else {
            return pick<T>({0, 1, 2, std::numeric_limits<T>::max()});
        }
    }

    template <typename R, typename... A>
    void call(R (*f)(A...))
    {
        // Sizes other than the small ones would make the caller's own buffer
        // too small, which is the caller's fault, not ours: keep them small.
        f(get<A>()...);
    }
};

using Entry = void (*)(Gen &);

// The array drawing entries read client memory at the element numbers they
// are given; the array tests storm them with numbers inside their arrays.
constexpr bool drawsArrays(int slot) { return slot == 333 || slot == 334 || slot == 346 || slot == 349 || slot == 350; }

#define KGL_ROBUST_ENTRY_(index, Name, glname, Ret, params, args, flags) \
    KGL_IF_API(flags, [](Gen &g) { if (!drawsArrays(index)) g.call(&glname); },)
const Entry kEntries[] = {KGL_SLOTS(KGL_ROBUST_ENTRY_)};
#undef KGL_ROBUST_ENTRY_

void storm(unsigned seed, int rounds)
{
    Gen g(seed);
    for (int r = 0; r < rounds; r++) {
        // Keep the client's buffers in place for whatever a call may keep.
        glFeedbackBuffer(sizeof gClient / sizeof(GLfloat) / 2, GL_4D_COLOR_TEXTURE,
                         reinterpret_cast<GLfloat *>(gClient));
        for (const Entry &e : kEntries) {
            if (g.rng() % 8 == 0)
                glBegin(g.pick<GLenum>({GL_POINTS, GL_LINES, GL_LINE_LOOP, GL_TRIANGLE_STRIP, GL_POLYGON}));
            e(g);
            if (g.rng() % 8 == 0)
                glEnd();
            // Keep the pixel store sane: large row lengths would make any
            // later image larger than the client buffer.
            glPixelStorei(GL_PACK_ROW_LENGTH, 0);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            glPixelStorei(GL_PACK_SKIP_ROWS, 0);
            glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
            glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
            glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
        }
        glEnd();
        glRenderMode(GL_RENDER);
        while (glGetError() != GL_NO_ERROR) {
        }
    }
}

// KELPAN_ROBUST_SEEDS=N runs N more seeds, for a longer search by hand.
int extraSeeds()
{
    const char *v = getenv("KELPAN_ROBUST_SEEDS");
    return v ? atoi(v) : 0;
}

TEST(Robust, EveryEntryWithOddArgumentsRgba)
{
    glfix::GLContext g(glfix::kAllBuffers | OGL_DOUBLE, 16, 16);
    ASSERT_NE(g.c, nullptr);
    storm(1, 30);
    for (int i = 0; i < extraSeeds(); i++)
        storm(1000 + i, 3);
    // Still a working context afterwards.
    glRenderMode(GL_RENDER);
    glGetError();
    EXPECT_STREQ((const char *)glGetString(GL_VENDOR), "ZOR");
}

TEST(Robust, EveryEntryWithOddArgumentsColourIndex)
{
    glfix::GLContext g(OGL_INDEX | OGL_DEPTH, 16, 16);
    ASSERT_NE(g.c, nullptr);
    storm(2, 30);
    for (int i = 0; i < extraSeeds(); i++)
        storm(5000 + i, 3);
    glGetError();
    EXPECT_STREQ((const char *)glGetString(GL_VERSION), "1.1.0");
}

} // namespace
