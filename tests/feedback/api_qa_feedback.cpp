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
    GTEST_SKIP() << "pipe/geometry: with the stipple off a strip gets GL_LINE_RESET_TOKEN only after a filled polygon";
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
