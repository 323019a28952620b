// What evaluators give besides positions, seen through feedback and
// lighting: automatic normals (of plain and rational surfaces), normal,
// colour, texture-coordinate and colour-index maps, and evaluated colours
// feeding the material.
#include "eval_fixture.h"
#include "eval_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using evalfix::Ctx;
using evalfix::FbVertex;
using evalfix::feedback;
using evalfix::kColour;
using evalfix::points;
using evalref::surface;

// Lit with one light straight down -z, the red of a vertex is the z of its
// unit normal: automatic normals are dP/du x dP/dv, the normal map is used
// without them, the current normal without either.
TEST(EvalAttributes, AutomaticNormalsSeenThroughLighting)
{
    Ctx g;
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE);
    const GLfloat black[4] = {0, 0, 0, 1}, dir[4] = {0, 0, 1, 0};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_POSITION, dir);
    const GLfloat white[4] = {1, 1, 1, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    // P(u, v) = (u, v, a u): a plane tilted about y; normal (-a, 0, 1).
    const float a = 1.0f;
    const float plane[2][2][3] = {{{0, 0, 0}, {0, 0.5f, 0}}, {{0.5f, 0, 0.5f * a}, {0.5f, 0.5f, 0.5f * a}}};
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 0, 1, 3, 2, &plane[0][0][0]);
    glEnable(GL_MAP2_VERTEX_3);
    const float nmap[2][2][3] = {{{0, 0, 1}, {0, 0, 1}}, {{0, 0.6f, 0.8f}, {0, 0.6f, 0.8f}}};
    glMap2f(GL_MAP2_NORMAL, 0, 1, 6, 2, 0, 1, 3, 2, &nmap[0][0][0]);
    auto red = [] {
        auto v = points([] {
            glBegin(GL_POINTS);
            glEvalCoord2f(0.5f, 0.5f);
            glEnd();
        });
        return v.size() == 1 ? v[0].c[0] : -1.0f;
    };
    glNormal3f(0, 0.8f, 0.6f);
    EXPECT_NEAR(red(), 0.6f, kColour);  // current normal
    glEnable(GL_MAP2_NORMAL);
    EXPECT_NEAR(red(), std::sqrt(0.9), kColour);  // the normal map at u = 0.5: (0, 0.3, 0.9), normalised
    glEnable(GL_AUTO_NORMAL);
    EXPECT_NEAR(red(), 1 / std::sqrt(1 + a * a), kColour);  // wins over the normal map
    // Swapping u and v turns the normal round: no light on the front.
    const float swapped[2][2][3] = {{{0, 0, 0}, {0.5f, 0, 0.5f * a}}, {{0, 0.5f, 0}, {0.5f, 0.5f, 0.5f * a}}};
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 0, 1, 3, 2, &swapped[0][0][0]);
    EXPECT_NEAR(red(), 0.0f, kColour);
    // The current normal is left as it was.
    GLfloat n[3];
    glGetFloatv(GL_CURRENT_NORMAL, n);
    EXPECT_EQ(n[1], 0.8f);
    EXPECT_EQ(n[2], 0.6f);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Colour and texture-coordinate maps reach the vertex; of several texture
// maps the one of most components is used; missing components are 0 (1 for q).
TEST(EvalAttributes, ColourAndTextureCoordinateMaps)
{
    Ctx g;
    const float line[2][3] = {{-0.5f, 0, 0}, {0.5f, 0, 0}};
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, &line[0][0]);
    glEnable(GL_MAP1_VERTEX_3);
    const float col[2][4] = {{1, 0, 0, 1}, {0, 1, 0.5f, 0}};
    glMap1f(GL_MAP1_COLOR_4, 0, 1, 4, 2, &col[0][0]);
    glEnable(GL_MAP1_COLOR_4);
    const float t1[2] = {0.0f, 1.0f};
    const float t2[2][2] = {{0, 1}, {1, 0}};
    glMap1f(GL_MAP1_TEXTURE_COORD_1, 0, 1, 1, 2, t1);
    glMap1f(GL_MAP1_TEXTURE_COORD_2, 0, 1, 2, 2, &t2[0][0]);
    glEnable(GL_MAP1_TEXTURE_COORD_1);
    auto at = [] {
        auto v = points([] {
            glBegin(GL_POINTS);
            glEvalCoord1f(0.25f);
            glEnd();
        });
        return v.size() == 1 ? v[0] : FbVertex{};
    };
    glTexCoord4f(9, 9, 9, 9);
    FbVertex v = at();
    EXPECT_NEAR(v.c[0], 0.75f, kColour);
    EXPECT_NEAR(v.c[1], 0.25f, kColour);
    EXPECT_NEAR(v.c[2], 0.125f, kColour);
    EXPECT_NEAR(v.c[3], 0.75f, kColour);
    EXPECT_NEAR(v.tex[0], 0.25f, 1e-6);
    EXPECT_EQ(v.tex[1], 0);
    EXPECT_EQ(v.tex[2], 0);
    EXPECT_EQ(v.tex[3], 1);
    glEnable(GL_MAP1_TEXTURE_COORD_2);
    v = at();
    EXPECT_NEAR(v.tex[0], 0.25f, 1e-6);
    EXPECT_NEAR(v.tex[1], 0.75f, 1e-6);
    EXPECT_EQ(v.tex[2], 0);
    EXPECT_EQ(v.tex[3], 1);
    GLfloat cur[4];
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, cur);
    EXPECT_EQ(cur[0], 9);
    // Without a vertex map nothing is drawn.
    glDisable(GL_MAP1_VERTEX_3);
    EXPECT_TRUE(points([] {
        glBegin(GL_POINTS);
        glEvalCoord1f(0.5f);
        glEnd();
    }).empty());
}

// Automatic normals of a rational surface come from the surface itself: a
// plane given with varying weights keeps the plane's normal.
TEST(EvalAttributes, AutomaticNormalOfARationalSurface)
{
    Ctx g;
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE);
    const GLfloat black[4] = {0, 0, 0, 1}, white[4] = {1, 1, 1, 1}, dir[4] = {0, 0, 1, 0};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_POSITION, dir);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    glEnable(GL_AUTO_NORMAL);
    const float a = 0.75f;
    const float w[2][2] = {{1, 3}, {2, 0.5f}};
    float pts[2][2][4];
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 2; j++) {
            const float x = 0.5f * (float)i, y = 0.5f * (float)j, z = a * x;
            pts[i][j][0] = x * w[i][j];
            pts[i][j][1] = y * w[i][j];
            pts[i][j][2] = z * w[i][j];
            pts[i][j][3] = w[i][j];
        }
    glMap2f(GL_MAP2_VERTEX_4, 0, 1, 8, 2, 0, 1, 4, 2, &pts[0][0][0]);
    glEnable(GL_MAP2_VERTEX_4);
    for (float u : {0.25f, 0.5f, 0.8f}) {
        auto v = points([&] {
            glBegin(GL_POINTS);
            glEvalCoord2f(u, 0.3f);
            glEnd();
        });
        ASSERT_EQ(v.size(), 1u);
        EXPECT_NEAR(v[0].c[0], 1 / std::sqrt(1 + a * a), kColour) << u;
    }
}

// Colour-index maps drive the index in colour-index mode.
TEST(EvalAttributes, IndexMapInColourIndexMode)
{
    Ctx g(OGL_INDEX | OGL_DEPTH);
    const float line[2][3] = {{-0.5f, 0, 0}, {0.5f, 0, 0}};
    const float idx[3] = {2, 10, 4};
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, &line[0][0]);
    glMap1f(GL_MAP1_INDEX, 0, 1, 1, 3, idx);
    glEnable(GL_MAP1_VERTEX_3);
    glEnable(GL_MAP1_INDEX);
    glIndexf(1);
    auto fb = feedback(
        [] {
            glBegin(GL_POINTS);
            glEvalCoord1f(0.5f);
            glEnd();
        },
        true);
    ASSERT_EQ(fb.size(), 1u);
    EXPECT_NEAR(fb[0].v[0].c[0], 0.25 * 2 + 0.5 * 10 + 0.25 * 4, 1e-4);
    GLfloat cur = 0;
    glGetFloatv(GL_CURRENT_INDEX, &cur);
    EXPECT_EQ(cur, 1);
}

// An evaluated colour feeds the material as glColor does under
// GL_COLOR_MATERIAL, and an evaluated normal is lit.
TEST(EvalAttributes, EvaluatedColourAndNormalAreLit)
{
    Ctx g;
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    const GLfloat black[4] = {0, 0, 0, 1}, dir[4] = {0, 0, 1, 0};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_POSITION, dir);
    const float line[2][3] = {{-0.5f, 0, 0}, {0.5f, 0, 0}};
    const float col[2][4] = {{1, 0.5f, 0, 1}, {0, 0.5f, 1, 1}};
    const float nrm[2][3] = {{0, 0, 1}, {0, 0.6f, 0.8f}};
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, &line[0][0]);
    glMap1f(GL_MAP1_COLOR_4, 0, 1, 4, 2, &col[0][0]);
    glMap1f(GL_MAP1_NORMAL, 0, 1, 3, 2, &nrm[0][0]);
    glEnable(GL_MAP1_VERTEX_3);
    glEnable(GL_MAP1_COLOR_4);
    glEnable(GL_MAP1_NORMAL);
    glColor3f(0, 0, 0);
    glNormal3f(0, 0, -1);
    auto v = points([] {
        glBegin(GL_POINTS);
        glEvalCoord1f(0);
        glEvalCoord1f(1);
        glEnd();
    });
    ASSERT_EQ(v.size(), 2u);
    EXPECT_NEAR(v[0].c[0], 1, kColour);
    EXPECT_NEAR(v[0].c[1], 0.5f, kColour);
    EXPECT_NEAR(v[1].c[2], 0.8f, kColour);  // n.l = 0.8
    EXPECT_NEAR(v[1].c[1], 0.4f, kColour);
}

} // namespace
