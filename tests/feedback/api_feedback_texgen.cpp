// Feedback with texturing off still reports generated texture coordinates,
// also for the vertices that clipping makes.
#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <vector>

TEST(FeedbackTexGen, ClippedVerticesCarryGeneratedCoordinates)
{
    glfix::GLContext g(OGL_RGBA, 16, 16);
    ASSERT_NE(g.c, nullptr);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // s = eye x, with texturing itself off.
    GLfloat plane[4] = {1, 0, 0, 0};
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR);
    glTexGenfv(GL_S, GL_EYE_PLANE, plane);
    glEnable(GL_TEXTURE_GEN_S);
    std::vector<GLfloat> buf(512, -99.0f);
    glFeedbackBuffer((GLsizei)buf.size(), GL_3D_COLOR_TEXTURE, buf.data());
    glRenderMode(GL_FEEDBACK);
    glBegin(GL_TRIANGLES);
    glVertex3f(-3.0f, 0.0f, 0.0f);  // outside the left plane: clipped away
    glVertex3f(0.5f, -0.5f, 0.0f);
    glVertex3f(0.5f, 0.5f, 0.0f);
    glEnd();
    GLint n = glRenderMode(GL_RENDER);
    ASSERT_GT(n, 2);
    ASSERT_EQ(buf[0], (GLfloat)GL_POLYGON_TOKEN);
    int count = (int)buf[1];
    ASSERT_GE(count, 3);
    // Each vertex: x, y, z, r, g, b, a, s, t, r, q.
    const int stride = 11;
    for (int i = 0; i < count; i++) {
        const GLfloat *v = &buf[2 + i * stride];
        // Window x of 16 pixels maps back to eye x in [-1, 1].
        GLfloat eyeX = v[0] / 8.0f - 1.0f;
        EXPECT_NEAR(v[7], eyeX, 1e-4f) << "vertex " << i;
        EXPECT_GE(v[7], -1.0001f) << "vertex " << i;
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}
