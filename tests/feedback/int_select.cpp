// White-box check of the selection depth: a window depth outside [0, 1]
// (which clipping round-off or a NaN coordinate can produce) is clamped
// before it is scaled, so it never wraps around the 32-bit range.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/context.h"
#include "feedback/feedback.h"
#include "gl_fixture.h"

#include <limits>

namespace {

TEST(SelectDepth, ClampedBeforeScaling)
{
    glfix::GLContext g(OGL_RGBA, 4, 4, glfix::Current::No);
    ASSERT_TRUE(g.current());
    __glContextRec *gc = glfix::currentGc();
    GLuint buf[32];
    glSelectBuffer(32, buf);
    glRenderMode(GL_SELECT);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float z;
        GLuint want;
    } cases[] = {{1.0000001f, 4294967295u}, {2.0f, 4294967295u}, {inf, 4294967295u}, {-1e-7f, 0u},
                 {-3.0f, 0u},               {-inf, 0u},          {nan, 0u},           {0.25f, 1073741824u}};
    for (const Case &k : cases) {
        glInitNames(); // a fresh record per case
        __glSelectHit(gc, k.z);
    }
    EXPECT_EQ(glRenderMode(GL_RENDER), 8);
    for (int i = 0; i < 8; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(buf[3 * i], 0u);
        EXPECT_EQ(buf[3 * i + 1], cases[i].want);
        EXPECT_EQ(buf[3 * i + 2], cases[i].want);
    }
}

} // namespace
