// Evaluator grids and meshes against the glEvalCoord loops OpenGL defines
// them by, seen in feedback: glEvalMesh1 and glEvalPoint1, glEvalMesh2 in
// every mode, and a compiled mesh reading the grid of its run.
#include "eval_fixture.h"
#include "eval_reference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

namespace {

using evalfix::Ctx;
using evalfix::FbRecord;
using evalfix::FbVertex;
using evalfix::feedback;
using evalfix::points;
using evalref::kCubic;

// glEvalMesh1 and glEvalPoint1 are glEvalCoord1 at u1 + i (u2 - u1) / n.
TEST(EvalMesh, Mesh1AndPoint1AgreeWithEvalCoord)
{
    Ctx g;
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 4, &kCubic[0][0]);
    glEnable(GL_MAP1_VERTEX_3);
    glMapGrid1f(8, 0.25f, 0.75f);  // grid parameter need not match the map's domain
    GLint segs = 0;
    glGetIntegerv(GL_MAP1_GRID_SEGMENTS, &segs);
    EXPECT_EQ(segs, 8);
    for (GLenum mode : {GL_POINT, GL_LINE}) {
        auto mesh = feedback([&] { glEvalMesh1(mode, 2, 6); });
        auto byPoint = feedback([&] {
            glBegin(mode == GL_POINT ? GL_POINTS : GL_LINE_STRIP);
            for (int i = 2; i <= 6; i++)
                glEvalPoint1(i);
            glEnd();
        });
        auto byCoord = feedback([&] {
            glBegin(mode == GL_POINT ? GL_POINTS : GL_LINE_STRIP);
            for (int i = 2; i <= 6; i++)
                glEvalCoord1f(0.25f + i * (0.5f / 8));
            glEnd();
        });
        EXPECT_TRUE(evalfix::sameStream(mesh, byPoint)) << mode;
        EXPECT_TRUE(evalfix::sameStream(mesh, byCoord)) << mode;
        EXPECT_EQ(evalfix::allVertices(mesh).size(), mode == GL_POINT ? 5u : 8u) << mode;
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// The vertices of a stream, sorted: the same points in any order compare equal.
std::vector<std::vector<float>> vertexSet(const std::vector<FbRecord> &rs)
{
    std::vector<std::vector<float>> out;
    for (const FbVertex &v : evalfix::allVertices(rs))
        out.push_back({v.x, v.y, v.z, v.w});
    std::sort(out.begin(), out.end());
    return out;
}

// The line segments of a stream, each with its ends in order, sorted.
std::vector<std::vector<float>> segmentSet(const std::vector<FbRecord> &rs)
{
    std::vector<std::vector<float>> out;
    for (const FbRecord &r : rs) {
        if (r.v.size() != 2)
            continue;
        std::vector<float> a{r.v[0].x, r.v[0].y, r.v[0].z}, b{r.v[1].x, r.v[1].y, r.v[1].z};
        if (b < a)
            std::swap(a, b);
        a.insert(a.end(), b.begin(), b.end());
        out.push_back(a);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// glEvalMesh2 in each mode against the loops OpenGL defines it by: the same
// points, segments and polygons (the order of the primitives is left aside).
TEST(EvalMesh, Mesh2AgreesWithItsDefiningLoops)
{
    Ctx g;
    float pts[3][3][3];
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            pts[i][j][0] = -0.8f + 0.8f * (float)i;
            pts[i][j][1] = -0.8f + 0.8f * (float)j;
            pts[i][j][2] = 0.3f * (float)((i + j) % 2);
        }
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 9, 3, 0, 1, 3, 3, &pts[0][0][0]);
    glEnable(GL_MAP2_VERTEX_3);
    glMapGrid2f(4, 0, 1, 2, 0, 1);
    const int i1 = 1, i2 = 3, j1 = 0, j2 = 2;
    auto P = [](int i, int j) { glEvalPoint2(i, j); };
    auto fill = feedback([&] { glEvalMesh2(GL_FILL, i1, i2, j1, j2); });
    auto fillRef = feedback([&] {
        for (int j = j1; j < j2; j++) {
            glBegin(GL_QUAD_STRIP);
            for (int i = i1; i <= i2; i++) {
                P(i, j);
                P(i, j + 1);
            }
            glEnd();
        }
    });
    EXPECT_EQ(fill.size(), fillRef.size());
    EXPECT_EQ(vertexSet(fill), vertexSet(fillRef));
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);  // the outlines show the quads' sides
    EXPECT_EQ(segmentSet(feedback([&] { glEvalMesh2(GL_FILL, i1, i2, j1, j2); })),
              segmentSet(feedback([&] {
                  for (int j = j1; j < j2; j++) {
                      glBegin(GL_QUAD_STRIP);
                      for (int i = i1; i <= i2; i++) {
                          P(i, j);
                          P(i, j + 1);
                      }
                      glEnd();
                  }
              })));
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    auto line = feedback([&] { glEvalMesh2(GL_LINE, i1, i2, j1, j2); });
    auto lineRef = feedback([&] {
        for (int j = j1; j <= j2; j++) {
            glBegin(GL_LINE_STRIP);
            for (int i = i1; i <= i2; i++)
                P(i, j);
            glEnd();
        }
        for (int i = i1; i <= i2; i++) {
            glBegin(GL_LINE_STRIP);
            for (int j = j1; j <= j2; j++)
                P(i, j);
            glEnd();
        }
    });
    EXPECT_EQ(segmentSet(line), segmentSet(lineRef));
    EXPECT_EQ(line.size(), (size_t)((j2 - j1 + 1) * (i2 - i1) + (i2 - i1 + 1) * (j2 - j1)));
    auto pnt = feedback([&] { glEvalMesh2(GL_POINT, i1, i2, j1, j2); });
    auto pntRef = feedback([&] {
        glBegin(GL_POINTS);
        for (int j = j1; j <= j2; j++)
            for (int i = i1; i <= i2; i++)
                glEvalCoord2f(i * 0.25f, j * 0.5f);
        glEnd();
    });
    EXPECT_EQ(vertexSet(pnt), vertexSet(pntRef));
    EXPECT_EQ(pnt.size(), 9u);
    // Empty ranges draw nothing.
    EXPECT_TRUE(feedback([] { glEvalMesh2(GL_FILL, 2, 1, 0, 2); }).empty());
    EXPECT_TRUE(feedback([] { glEvalMesh1(GL_LINE, 3, 2); }).empty());
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// The grid is read when a compiled mesh runs, not when it was compiled.
TEST(EvalMesh, CompiledMeshUsesTheGridOfItsRun)
{
    Ctx g;
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 4, &kCubic[0][0]);
    glEnable(GL_MAP1_VERTEX_3);
    glMapGrid1f(2, 0, 1);
    glNewList(1, GL_COMPILE);
    glEvalMesh1(GL_POINT, 0, 2);
    glEndList();
    glMapGrid1f(4, 0, 1);
    auto listed = feedback([] { glCallList(1); });
    auto direct = feedback([] {
        glBegin(GL_POINTS);
        glEvalCoord1f(0);
        glEvalCoord1f(0.25f);
        glEvalCoord1f(0.5f);
        glEnd();
    });
    EXPECT_TRUE(evalfix::sameStream(listed, direct));
}

} // namespace
