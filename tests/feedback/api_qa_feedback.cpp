// Feedback tokens as an OpenGL 1.1 programmer reads them.
#include "eval_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using evalfix::Ctx;
using evalfix::feedback;

const float kSquare[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};

void draw(GLenum mode)
{
    glBegin(mode);
    for (const auto &p : kSquare)
        glVertex2fv(p);
    glEnd();
}

std::vector<GLenum> tokens(void (*what)())
{
    std::vector<GLenum> t;
    for (const evalfix::FbRecord &r : feedback([&] { what(); }))
        t.push_back(r.token);
    return t;
}

// The stipple counter restarts at every Begin, so the first segment of a line
// strip or loop is a reset token, and the others are not, whatever was drawn
// before and whether or not stippling is enabled.
TEST(QaFeedback, LineStripStartsWithAResetTokenWhateverCameBefore)
{
    for (int stipple = 0; stipple < 2; stipple++) {
        Ctx g;
        if (stipple)
            glEnable(GL_LINE_STIPPLE);
        const std::vector<GLenum> strip = {GL_LINE_RESET_TOKEN, GL_LINE_TOKEN, GL_LINE_TOKEN};
        const std::vector<GLenum> loop = {GL_LINE_RESET_TOKEN, GL_LINE_TOKEN, GL_LINE_TOKEN, GL_LINE_TOKEN};
        EXPECT_EQ(tokens([] { draw(GL_LINE_STRIP); }), strip) << stipple;
        EXPECT_EQ(tokens([] { draw(GL_LINE_LOOP); }), loop) << stipple;
        std::vector<GLenum> afterPolygon = {GL_POLYGON_TOKEN};
        afterPolygon.insert(afterPolygon.end(), strip.begin(), strip.end());
        EXPECT_EQ(tokens([] {
                      draw(GL_POLYGON);
                      draw(GL_LINE_STRIP);
                  }),
                  afterPolygon)
            << stipple;
        EXPECT_EQ(tokens([] { draw(GL_LINE_STRIP); }), strip) << stipple;
    }
}

} // namespace

namespace {

std::vector<GLuint> selectHits(void (*what)())
{
    static GLuint buf[256];
    glSelectBuffer(256, buf);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(5);
    what();
    const GLint hits = glRenderMode(GL_RENDER);
    std::vector<GLuint> out{(GLuint)hits};
    for (GLint i = 0; i < hits * 4 && i < 256; i++)
        out.push_back(buf[i]);
    return out;
}

// In selection mode a valid raster position is a hit, pixel rectangles and
// bitmaps are not, and evaluated meshes hit like the points they stand for.
TEST(QaFeedback, SelectionOfPixelsAndEvaluators)
{
    Ctx g;
    auto raster = selectHits([] { glRasterPos3f(0, 0, 0.5f); });
    ASSERT_EQ(raster[0], 1u);
    EXPECT_EQ(raster[2], raster[3]);  // one depth
    const std::vector<GLuint> none{0};
    glRasterPos3f(0, 0, 0.5f);
    EXPECT_EQ(selectHits([] {
                  static const GLubyte px[4] = {};
                  glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
                  glCopyPixels(0, 0, 1, 1, GL_COLOR);
                  glBitmap(0, 0, 0, 0, 2, 0, nullptr);
              }),
              none);
    GLfloat rp[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, rp);
    EXPECT_EQ(rp[0], 52);  // the bitmap still moved it
    static const float line[2][3] = {{-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}};
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, &line[0][0]);
    glEnable(GL_MAP1_VERTEX_3);
    glMapGrid1f(4, 0, 1);
    auto mesh = selectHits([] { glEvalMesh1(GL_POINT, 1, 3); });
    auto coords = selectHits([] {
        glBegin(GL_POINTS);
        for (int i = 1; i <= 3; i++)
            glEvalCoord1f(0.25f * (float)i);
        glEnd();
    });
    ASSERT_EQ(mesh[0], 1u);
    EXPECT_EQ(mesh, coords);
    EXPECT_LT(mesh[2], mesh[3]);
}

} // namespace
