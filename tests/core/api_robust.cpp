// Every gl entry point called with arguments a careless or hostile program
// might send: odd enums, negative and zero sizes, NaN and infinities,
// inside and outside Begin/End, in each render mode and visual kind. The
// library must record errors and carry on; under the sanitizers any
// overrun or undefined conversion fails the test.
#include "gl_fixture.h"
#include "robust_storm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

using robust::gClient;
using robust::Gen;

constexpr double kReals[] = {0, 1, -1, 0.5, 2, 1e30, -1e30, std::numeric_limits<double>::quiet_NaN(),
                             std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
constexpr GLuint kWords[] = {0, 1, 2, 3, 4, 7, 0x0B71, 0x0B50, 0x0B44, 0x0BE2, 0x0C11, 0x0B60, 0x1700, 0x1701,
                             0x1702, 0x0DE0, 0x0DE1, 0x1B00, 0x1B01, 0x1400, 0x1401, 0x1406, 0x1900, 0x1907,
                             0x1908, 0x1902, 0x1901, 0x2600, 0x2601, 0x2703, 0x2801, 0x2802, 0x2901, 0x2900,
                             0x2400, 0x2402, 0x2000, 0x2001, 0x2500, 0x2300, 0x2200, 0x0C60, 0x0C61, 0x1200,
                             0x1201, 0x1203, 0x1206, 0x0404, 0x0405, 0x0408, 0x0B65, 0x0800, 0x0C70, 0x0C71,
                             0x1C00, 0x1C01, 0x1C02, 0x0600, 0x0601, 0x0602, 0x0603, 0x8000, 0x806F, 0x4000,
                             0x4001, 0x3000, 0x1E00, 0x1E01, 0x0100, 0x0104, 0x8037, 0x803A, 0x19262,
                             0xFFFFFFFFu, 0x12345678u};
constexpr int kSmalls[] = {0, 1, -1, 7};
const robust::Values kValues{kReals, kWords, kSmalls};

void storm(unsigned seed, int rounds)
{
    Gen g(seed, kValues);
    for (int r = 0; r < rounds; r++) {
        // Keep the client's buffers in place for whatever a call may keep.
        glFeedbackBuffer(sizeof gClient / sizeof(GLfloat) / 2, GL_4D_COLOR_TEXTURE,
                         reinterpret_cast<GLfloat *>(gClient));
        for (const robust::Entry &e : robust::kEntries) {
            if (g.rng() % 8 == 0)
                glBegin(g.pick<GLenum>({GL_POINTS, GL_LINES, GL_LINE_LOOP, GL_TRIANGLE_STRIP, GL_POLYGON}));
            if (!robust::drawsArrays(e.slot))
                e.run(g);
            if (g.rng() % 8 == 0)
                glEnd();
            robust::resetPixelStore();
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
