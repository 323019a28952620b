// Evaluators used as an OpenGL 1.1 programmer would: curves and surfaces
// against Bernstein values computed here, grids and meshes against the
// equivalent loops of glEvalCoord, automatic normals seen through lighting,
// colour and texture-coordinate maps, and the errors of the map commands.
#include "eval_fixture.h"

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
using evalfix::win;

// Builds the binomial coefficient as a running product. After step i, r is the coefficient of n -
// k + i over i, so each division comes out whole. For n = 4 and k = 2, r goes 1, 3, 6. With k = 0
// the loop is skipped and the result is 1.
double binom(int n, int k)
{
    double r = 1;
    for (int i = 1; i <= k; i++)
        r = r * (n - k + i) / i;
    return r;
}
double bern(int n, int i, double t) { return binom(n, i) * std::pow(t, i) * std::pow(1 - t, n - i); }

// The curve of order `order` with k-component points at parameter t of [0, 1].
std::vector<double> curve(const float *pts, int order, int k, double t)
{
    std::vector<double> p((size_t)k, 0.0);
    // The points must be packed, k floats apart, and t already scaled from the map's domain to [0,
    // 1]. For four-component points the result is still homogeneous, so the caller divides by w.
    for (int i = 0; i < order; i++)
        for (int c = 0; c < k; c++)
            p[(size_t)c] += bern(order - 1, i, t) * pts[i * k + c];
    return p;
}

// The surface with uorder x vorder points, point (i, j) at pts[(i * vorder + j) * k].
std::vector<double> surface(const float *pts, int uo, int vo, int k, double s, double t)
{
    std::vector<double> p((size_t)k, 0.0);
    // Each point is weighted by the product of its u and v Bernstein values. With vo = 2 and k =
    // 3, point (2, 1) starts at float (2 * 2 + 1) * 3 = 15.
    for (int i = 0; i < uo; i++)
        for (int j = 0; j < vo; j++)
            for (int c = 0; c < k; c++)
                p[(size_t)c] += bern(uo - 1, i, s) * bern(vo - 1, j, t) * pts[(i * vo + j) * k + c];
    return p;
}

// Colours reach feedback with eight bits each.
constexpr double kColour = 0.5 / 255 + 1e-6;

// Flattens the feedback records into one list of vertices, so that a test drawing GL_POINTS can
// match v[i] with its i-th evaluation.
std::vector<FbVertex> points(const std::function<void()> &draw)
{
    return evalfix::allVertices(feedback(draw));
}

// All coordinates lie within [-1, 1]. A Bezier curve stays inside the hull of its points over its
// own domain, so under the default matrices none of it is clipped and each evaluated point reaches
// feedback.
const float kCubic[4][3] = {{-0.8f, -0.6f, 0.1f}, {-0.2f, 0.9f, -0.3f}, {0.4f, -0.7f, 0.5f}, {0.9f, 0.3f, 0.0f}};

TEST(QaEval, CurveMatchesBernsteinOverItsDomain)
{
    Ctx g;
    glMap1f(GL_MAP1_VERTEX_3, 2.0f, 6.0f, 3, 4, &kCubic[0][0]);
    glEnable(GL_MAP1_VERTEX_3);
    // The domain [2, 6] maps to t = (u - 2) / 4, so 3 becomes 0.25 and 5.25 becomes 0.8125. The
    // last two become -0.05 and 1.025.
    const float us[] = {2.0f, 3.0f, 4.5f, 5.25f, 6.0f, 1.8f, 6.1f};  // the last two extrapolate
    auto v = points([&] {
        glBegin(GL_POINTS);
        for (float u : us)
            glEvalCoord1f(u);
        glEnd();
    });
    // The loop below indexes us by the size of v, so a wrong count has to stop the test here.
    ASSERT_EQ(v.size(), std::size(us));
    for (size_t i = 0; i < v.size(); i++) {
        auto p = curve(&kCubic[0][0], 4, 3, (us[i] - 2.0) / 4.0);
        EXPECT_NEAR(v[i].x, win((float)p[0]), 2e-4) << "u " << us[i];
        EXPECT_NEAR(v[i].y, win((float)p[1]), 2e-4) << "u " << us[i];
        // The default depth range turns z from [-1, 1] into [0, 1]. The first point has z = 0.1
        // and so depth 0.55.
        EXPECT_NEAR(v[i].z, (p[2] + 1) / 2, 2e-6) << "u " << us[i];
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// A rational curve: VERTEX_4 divides by w; with both vertex maps enabled the
// four-component one is used.
TEST(QaEval, HomogeneousCurveAndTheLargerMapWins)
{
    Ctx g;
    // At u = 0.5 the weights are 0.25, 0.5 and 0.25, giving (0.125, 0.5, 0, 1.5) and a y of 1/3
    // after the divide. The three-component curve has y = 0.0375 and w = 1 there, so the y and w
    // checks tell which map was used.
    const float p4[3][4] = {{-0.5f, 0, 0, 1}, {0, 1, 0, 2}, {1, 0, 0, 1}};
    glMap1f(GL_MAP1_VERTEX_4, 0, 1, 4, 3, &p4[0][0]);
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 4, &kCubic[0][0]);
    glEnable(GL_MAP1_VERTEX_4);
    glEnable(GL_MAP1_VERTEX_3);
    auto v = points([] {
        glBegin(GL_POINTS);
        glEvalCoord1f(0.5f);
        glEnd();
    });
    ASSERT_EQ(v.size(), 1u);
    auto h = curve(&p4[0][0], 3, 4, 0.5);
    EXPECT_NEAR(v[0].x, win((float)(h[0] / h[3])), 1e-4);
    EXPECT_NEAR(v[0].y, win((float)(h[1] / h[3])), 1e-4);
    EXPECT_NEAR(v[0].w, h[3], 1e-6);
}

// Control points read with strides larger than the point; the queried
// coefficients come back packed.
TEST(QaEval, SurfaceWithStridesMatchesBernstein)
{
    Ctx g;
    // 3 (u) x 2 (v) points of 3 components; a point every 4 floats along v, rows of 10 floats along u.
    float raw[3 * 10] = {};
    float packed[3 * 2 * 3];
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 2; j++)
            for (int c = 0; c < 3; c++) {
                // The comparisons act as factors of 0 or 1, so each component gets its own
                // formula. For i = 1, j = 1 the y value is 0 + 0.4 + 0.1 - 0.2 = 0.3. The z value
                // is replaced just below.
                float val = (float)(0.3 * i - 0.3 + 0.4 * j * (c == 1) + 0.1 * c * (i == 1) - 0.2 * (c == 1));
                if (c == 2)
                    val = 0.2f * (float)(i - j);
                // The same point goes to both layouts: (1, 1) lands at floats 14-16 of raw and
                // 9-11 of packed. The last float used in raw is 2 * 10 + 4 + 2 = 26, and the gaps
                // between points stay zero.
                raw[i * 10 + j * 4 + c] = val;
                packed[(i * 2 + j) * 3 + c] = val;
            }
    // The u arguments are stride 10 and order 3 over [-1, 1], the v arguments stride 4 and order 2
    // over [0, 2]. The differing orders, strides and domains let a mix-up of u and v show.
    glMap2f(GL_MAP2_VERTEX_3, -1, 1, 10, 3, 0, 2, 4, 2, raw);
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    float back[18];
    glGetMapfv(GL_MAP2_VERTEX_3, GL_COEFF, back);
    // Exact comparison is right here, since the floats are only stored and read back without
    // arithmetic.
    for (int i = 0; i < 18; i++)
        EXPECT_EQ(back[i], packed[i]) << i;
    GLint order[2];
    glGetMapiv(GL_MAP2_VERTEX_3, GL_ORDER, order);
    EXPECT_EQ(order[0], 3);
    EXPECT_EQ(order[1], 2);
    GLdouble dom[4];
    glGetMapdv(GL_MAP2_VERTEX_3, GL_DOMAIN, dom);
    EXPECT_EQ(dom[0], -1);
    EXPECT_EQ(dom[1], 1);
    EXPECT_EQ(dom[2], 0);
    EXPECT_EQ(dom[3], 2);
    glEnable(GL_MAP2_VERTEX_3);
    const float uv[][2] = {{-1, 0}, {0, 1}, {0.5f, 0.5f}, {1, 2}, {-0.25f, 1.5f}};
    auto v = points([&] {
        glBegin(GL_POINTS);
        for (auto &p : uv)
            glEvalCoord2fv(p);
        glEnd();
    });
    ASSERT_EQ(v.size(), std::size(uv));
    for (size_t i = 0; i < v.size(); i++) {
        // Both parameters are brought to [0, 1] first: (-0.25, 1.5) becomes s = 0.375, t = 0.75,
        // and (1, 2) becomes the far corner, the last control point.
        auto p = surface(packed, 3, 2, 3, (uv[i][0] + 1) / 2, uv[i][1] / 2);
        EXPECT_NEAR(v[i].x, win((float)p[0]), 2e-4) << i;
        EXPECT_NEAR(v[i].y, win((float)p[1]), 2e-4) << i;
    }
}

// glEvalMesh1 and glEvalPoint1 are glEvalCoord1 at u1 + i (u2 - u1) / n.
TEST(QaEval, Mesh1AndPoint1AgreeWithEvalCoord)
{
    Ctx g;
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 4, &kCubic[0][0]);
    glEnable(GL_MAP1_VERTEX_3);
    glMapGrid1f(8, 0.25f, 0.75f);  // grid parameter need not match the map's domain
    GLint segs = 0;
    glGetIntegerv(GL_MAP1_GRID_SEGMENTS, &segs);
    EXPECT_EQ(segs, 8);
    for (GLenum mode : {GL_POINT, GL_LINE}) {
        // One grid step is 0.5 / 8 = 0.0625, so indices 2 to 6 cover u from 0.375 to 0.625.
        // Starting above 0 shows that the index counts from the start of the grid and not from the
        // start of the range.
        auto mesh = feedback([&] { glEvalMesh1(mode, 2, 6); });
        auto byPoint = feedback([&] {
            glBegin(mode == GL_POINT ? GL_POINTS : GL_LINE_STRIP);
            for (int i = 2; i <= 6; i++)
                glEvalPoint1(i);
            glEnd();
        });
        auto byCoord = feedback([&] {
            glBegin(mode == GL_POINT ? GL_POINTS : GL_LINE_STRIP);
            // The step and the start are exact in binary, so this loop adds no rounding of its own
            // before the streams are compared.
            for (int i = 2; i <= 6; i++)
                glEvalCoord1f(0.25f + i * (0.5f / 8));
            glEnd();
        });
        EXPECT_TRUE(evalfix::sameStream(mesh, byPoint)) << mode;
        EXPECT_TRUE(evalfix::sameStream(mesh, byCoord)) << mode;
        // Five grid points give five point vertices, or four separate segments with two ends each,
        // hence 8.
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
    // Vectors sort by x, then y, z and w. Repeated vertices are kept, so two streams must also
    // agree on how often each one occurs. The comparison is exact, with no tolerance.
    std::sort(out.begin(), out.end());
    return out;
}

// The line segments of a stream, each with its ends in order, sorted.
std::vector<std::vector<float>> segmentSet(const std::vector<FbRecord> &rs)
{
    std::vector<std::vector<float>> out;
    for (const FbRecord &r : rs) {
        // Only records of two vertices count as segments; points and filled polygons are passed
        // over.
        if (r.v.size() != 2)
            continue;
        std::vector<float> a{r.v[0].x, r.v[0].y, r.v[0].z}, b{r.v[1].x, r.v[1].y, r.v[1].z};
        // Puts the smaller end first, so a segment drawn from either end gives the same six
        // floats: (0.5, 0, 0) to (0, 0, 0) is stored as 0, 0, 0, 0.5, 0, 0.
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
TEST(QaEval, Mesh2AgreesWithItsDefiningLoops)
{
    Ctx g;
    float pts[3][3][3];
    // A 3 x 3 net spanning -0.8 to 0.8 in x and y, with z raised to 0.3 where i + j is odd. The
    // surface is therefore curved, and points at different grid places do not coincide.
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            pts[i][j][0] = -0.8f + 0.8f * (float)i;
            pts[i][j][1] = -0.8f + 0.8f * (float)j;
            pts[i][j][2] = 0.3f * (float)((i + j) % 2);
        }
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 9, 3, 0, 1, 3, 3, &pts[0][0][0]);
    glEnable(GL_MAP2_VERTEX_3);
    glMapGrid2f(4, 0, 1, 2, 0, 1);
    // With 4 x 2 grid segments, i stands for u = i / 4 and j for v = j / 2. The ranges cover 2 x 2
    // cells, leaving out the first and last columns of the grid.
    const int i1 = 1, i2 = 3, j1 = 0, j2 = 2;
    auto P = [](int i, int j) { glEvalPoint2(i, j); };
    auto fill = feedback([&] { glEvalMesh2(GL_FILL, i1, i2, j1, j2); });
    auto fillRef = feedback([&] {
        // Each strip joins row j to row j + 1, so the loop ends before j2. Three values of i give
        // six vertices and two quads a strip.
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
    // Comparing vertices alone would not show which corners are joined. As outlines, the sides
    // become two-vertex records that segmentSet can compare, and sides shared by two quads must
    // appear equally often on both sides.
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
    // Each segment is its own record: 3 rows of 2 segments plus 3 columns of 2 make 12.
    EXPECT_EQ(line.size(), (size_t)((j2 - j1 + 1) * (i2 - i1) + (i2 - i1 + 1) * (j2 - j1)));
    auto pnt = feedback([&] { glEvalMesh2(GL_POINT, i1, i2, j1, j2); });
    auto pntRef = feedback([&] {
        glBegin(GL_POINTS);
        // The factors 0.25 and 0.5 are the grid steps written out, so this reference does not go
        // through the grid at all. For example i = 3, j = 1 is (0.75, 0.5).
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
    // Also shows that the reversed ranges above are accepted quietly and raise no error.
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Lit with one light straight down -z, the red of a vertex is the z of its
// unit normal: automatic normals are dP/du x dP/dv, the normal map is used
// without them, the current normal without either.
TEST(QaEval, AutomaticNormalsSeenThroughLighting)
{
    Ctx g;
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_NORMALIZE);
    // A w of 0 makes the light directional, towards +z. With no ambient light and a white diffuse
    // material, red is then the normal's z, clamped at 0.
    const GLfloat black[4] = {0, 0, 0, 1}, dir[4] = {0, 0, 1, 0};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_POSITION, dir);
    const GLfloat white[4] = {1, 1, 1, 1};
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, white);
    // P(u, v) = (u, v, a u): a plane tilted about y; normal (-a, 0, 1).
    const float a = 1.0f;
    // The tangents are (0.5, 0, 0.5 a) along u and (0, 0.5, 0) along v. Their cross product is
    // 0.25 (-a, 0, 1), whose unit z is 0.707 for a = 1.
    const float plane[2][2][3] = {{{0, 0, 0}, {0, 0.5f, 0}}, {{0.5f, 0, 0.5f * a}, {0.5f, 0.5f, 0.5f * a}}};
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 0, 1, 3, 2, &plane[0][0][0]);
    glEnable(GL_MAP2_VERTEX_3);
    const float nmap[2][2][3] = {{{0, 0, 1}, {0, 0, 1}}, {{0, 0.6f, 0.8f}, {0, 0.6f, 0.8f}}};
    glMap2f(GL_MAP2_NORMAL, 0, 1, 6, 2, 0, 1, 3, 2, &nmap[0][0][0]);
    // Returns -1 when anything but one vertex comes back. No lit colour has that value, so the
    // check fails without indexing an empty vector.
    auto red = [] {
        auto v = points([] {
            glBegin(GL_POINTS);
            glEvalCoord2f(0.5f, 0.5f);
            glEnd();
        });
        return v.size() == 1 ? v[0].c[0] : -1.0f;
    };
    // The three normal sources give clearly different reds, 0.6, 0.949 and 0.707. They are
    // switched on one at a time, with the earlier ones left in place, so each check shows which
    // source takes over.
    glNormal3f(0, 0.8f, 0.6f);
    EXPECT_NEAR(red(), 0.6f, kColour);  // current normal
    glEnable(GL_MAP2_NORMAL);
    EXPECT_NEAR(red(), std::sqrt(0.9), kColour);  // the normal map at u = 0.5: (0, 0.3, 0.9), normalised
    glEnable(GL_AUTO_NORMAL);
    EXPECT_NEAR(red(), 1 / std::sqrt(1 + a * a), kColour);  // wins over the normal map
    // Swapping u and v turns the normal round: no light on the front.
    const float swapped[2][2][3] = {{{0, 0, 0}, {0.5f, 0, 0.5f * a}}, {{0, 0.5f, 0}, {0.5f, 0.5f, 0.5f * a}}};
    // Redefining the map keeps it enabled. The cross product is now 0.25 (a, 0, -1), which points
    // away from the light, so the diffuse term is clamped to 0.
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
TEST(QaEval, ColourAndTextureCoordinateMaps)
{
    Ctx g;
    const float line[2][3] = {{-0.5f, 0, 0}, {0.5f, 0, 0}};
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, &line[0][0]);
    glEnable(GL_MAP1_VERTEX_3);
    const float col[2][4] = {{1, 0, 0, 1}, {0, 1, 0.5f, 0}};
    glMap1f(GL_MAP1_COLOR_4, 0, 1, 4, 2, &col[0][0]);
    glEnable(GL_MAP1_COLOR_4);
    const float t1[2] = {0.0f, 1.0f};
    // At u = 0.25 both texture maps give s = 0.25, but only this one gives a t of 0.75. The t
    // component therefore tells which map was used.
    const float t2[2][2] = {{0, 1}, {1, 0}};
    glMap1f(GL_MAP1_TEXTURE_COORD_1, 0, 1, 1, 2, t1);
    glMap1f(GL_MAP1_TEXTURE_COORD_2, 0, 1, 2, 2, &t2[0][0]);
    // The two-component map is already defined but not yet enabled, so the first evaluation must
    // still use this smaller one.
    glEnable(GL_MAP1_TEXTURE_COORD_1);
    auto at = [] {
        auto v = points([] {
            glBegin(GL_POINTS);
            glEvalCoord1f(0.25f);
            glEnd();
        });
        return v.size() == 1 ? v[0] : FbVertex{};
    };
    // The current coordinates are set to 9 so that a component left over from them cannot pass for
    // the expected 0 or 1. The same value shows later that evaluation leaves the current state
    // alone.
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
    // The colour map and both texture maps are still enabled here, so this shows that they alone
    // do not produce a vertex.
    EXPECT_TRUE(points([] {
        glBegin(GL_POINTS);
        glEvalCoord1f(0.5f);
        glEnd();
    }).empty());
}

// Maps and grids in display lists: the points are copied when compiled.
TEST(QaEval, MapsInListsAreCopiedAtCompileTime)
{
    Ctx g;
    float pts[4][3];
    std::copy(&kCubic[0][0], &kCubic[0][0] + 12, &pts[0][0]);
    glNewList(1, GL_COMPILE);
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 4, &pts[0][0]);
    glEnable(GL_MAP1_VERTEX_3);
    glMapGrid1f(4, 0, 1);
    glEvalMesh1(GL_POINT, 0, 4);
    glEndList();
    GLint order = 0;
    glGetMapiv(GL_MAP1_VERTEX_3, GL_ORDER, &order);
    EXPECT_EQ(order, 1);  // not run while compiling
    // A list holding only the pointer would now start at x = 99 and not at -0.8.
    pts[0][0] = 99;
    auto v = points([] { glCallList(1); });
    ASSERT_EQ(v.size(), 5u);
    auto p0 = curve(&kCubic[0][0], 4, 3, 0.0);
    EXPECT_NEAR(v[0].x, win((float)p0[0]), 1e-4);
    glGetMapiv(GL_MAP1_VERTEX_3, GL_ORDER, &order);
    // The glMap1f in the list takes effect when the list is called, so the order goes from the
    // initial 1 to 4.
    EXPECT_EQ(order, 4);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(QaEval, EvalStateIsPushedAndPopped)
{
    Ctx g;
    glMapGrid1f(3, 0, 2);
    glPushAttrib(GL_EVAL_BIT);
    glEnable(GL_MAP1_VERTEX_3);
    glEnable(GL_AUTO_NORMAL);
    glMapGrid1f(7, 1, 5);
    // The 2D grid is first set after the push, so the pop has to bring back its initial 1 x 1
    // segments, not a value chosen by this test.
    glMapGrid2f(5, 0, 1, 6, 0, 1);
    glPopAttrib();
    EXPECT_FALSE(glIsEnabled(GL_MAP1_VERTEX_3));
    EXPECT_FALSE(glIsEnabled(GL_AUTO_NORMAL));
    GLint n = 0, n2[2] = {};
    GLfloat d[2] = {};
    glGetIntegerv(GL_MAP1_GRID_SEGMENTS, &n);
    glGetFloatv(GL_MAP1_GRID_DOMAIN, d);
    glGetIntegerv(GL_MAP2_GRID_SEGMENTS, n2);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(d[1], 2);
    EXPECT_EQ(n2[0], 1);
    EXPECT_EQ(n2[1], 1);
}

TEST(QaEval, ErrorsChangeNothing)
{
    Ctx g;
    const float p[64] = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, p);
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 0, 1, 3, 2, p);
    glMapGrid1f(4, 0, 1);
    glMapGrid2f(4, 0, 1, 4, 0, 1);
    GLint maxOrder = 0;
    glGetIntegerv(GL_MAX_EVAL_ORDER, &maxOrder);
    EXPECT_GE(maxOrder, 8);
    struct Case {
        const char *what;
        std::function<void()> call;
        GLenum err;
    } cases[] = {
        {"Map1 2D target", [&] { glMap1f(GL_MAP2_VERTEX_3, 0, 1, 3, 2, p); }, GL_INVALID_ENUM},
        {"Map1 bad target", [&] { glMap1f(GL_VERTEX_ARRAY, 0, 1, 3, 2, p); }, GL_INVALID_ENUM},
        {"Map1 u1 == u2", [&] { glMap1f(GL_MAP1_VERTEX_3, 1, 1, 3, 2, p); }, GL_INVALID_VALUE},
        {"Map1 stride < k", [&] { glMap1f(GL_MAP1_VERTEX_3, 0, 1, 2, 2, p); }, GL_INVALID_VALUE},
        {"Map1 order 0", [&] { glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 0, p); }, GL_INVALID_VALUE},
        {"Map1 order too big", [&] { glMap1d(GL_MAP1_VERTEX_3, 0, 1, 3, maxOrder + 1, (const double *)p); },
         GL_INVALID_VALUE},
        {"Map2 1D target", [&] { glMap2f(GL_MAP1_VERTEX_3, 0, 1, 6, 2, 0, 1, 3, 2, p); }, GL_INVALID_ENUM},
        {"Map2 v1 == v2", [&] { glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 2, 2, 3, 2, p); }, GL_INVALID_VALUE},
        {"Map2 vstride < k", [&] { glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 0, 1, 2, 2, p); }, GL_INVALID_VALUE},
        {"Map2 ustride < k", [&] { glMap2f(GL_MAP2_VERTEX_3, 0, 1, 1, 2, 0, 1, 3, 2, p); }, GL_INVALID_VALUE},
        {"Map2 vorder 0", [&] { glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 0, 1, 3, 0, p); }, GL_INVALID_VALUE},
        {"MapGrid1 n 0", [] { glMapGrid1f(0, 0, 1); }, GL_INVALID_VALUE},
        {"MapGrid2 vn -1", [] { glMapGrid2d(3, 0, 1, -1, 0, 1); }, GL_INVALID_VALUE},
        {"EvalMesh1 fill", [] { glEvalMesh1(GL_FILL, 0, 1); }, GL_INVALID_ENUM},
        {"EvalMesh2 bad mode", [] { glEvalMesh2(GL_LINE_STRIP, 0, 1, 0, 1); }, GL_INVALID_ENUM},
        {"GetMap bad query", [] { GLfloat f[4]; glGetMapfv(GL_MAP1_VERTEX_3, GL_ORDER + 7, f); }, GL_INVALID_ENUM},
        {"GetMap bad target", [] { GLfloat f[4]; glGetMapfv(GL_TEXTURE_2D, GL_ORDER, f); }, GL_INVALID_ENUM},
    };
    auto snapshot = [] {
        // The 29 slots hold 6 and 12 coefficients, 2 and 4 domain values, 3 segment counts and 2
        // grid limits, in that order. The filler -7 is not a value the test sets, so a query that
        // writes nothing is easy to spot.
        std::vector<float> s(29, -7);
        glGetMapfv(GL_MAP1_VERTEX_3, GL_COEFF, &s[0]);
        glGetMapfv(GL_MAP2_VERTEX_3, GL_COEFF, &s[6]);
        glGetMapfv(GL_MAP1_VERTEX_3, GL_DOMAIN, &s[18]);
        glGetMapfv(GL_MAP2_VERTEX_3, GL_DOMAIN, &s[20]);
        GLint i[3];
        glGetIntegerv(GL_MAP1_GRID_SEGMENTS, &i[0]);
        // This query writes two integers, filling i[1] and i[2].
        glGetIntegerv(GL_MAP2_GRID_SEGMENTS, &i[1]);
        s[24] = (float)i[0];
        s[25] = (float)i[1];
        s[26] = (float)i[2];
        glGetFloatv(GL_MAP1_GRID_DOMAIN, &s[27]);
        return s;
    };
    const auto before = snapshot();
    glEnable(GL_MAP1_VERTEX_3);
    for (const Case &k : cases) {
        auto drawn = feedback([&] { k.call(); });
        // Reading the error also clears it, so each case starts with no error pending.
        EXPECT_EQ(glGetError(), k.err) << k.what;
        EXPECT_TRUE(drawn.empty()) << k.what;
        EXPECT_EQ(snapshot(), before) << k.what;
    }
    struct Inside {
        const char *what;
        std::function<void()> call;
    } inside[] = {
        {"Map1", [&] { glMap1f(GL_MAP1_VERTEX_3, 0, 2, 3, 2, p); }},
        {"Map2", [&] { glMap2f(GL_MAP2_VERTEX_3, 0, 2, 6, 2, 0, 1, 3, 2, p); }},
        {"MapGrid1", [] { glMapGrid1f(9, 0, 1); }},
        {"MapGrid2", [] { glMapGrid2f(9, 0, 1, 9, 0, 1); }},
        {"EvalMesh1", [] { glEvalMesh1(GL_POINT, 0, 1); }},
        {"EvalMesh2", [] { glEvalMesh2(GL_POINT, 0, 1, 0, 1); }},
        {"GetMap", [] { GLfloat f[4]; glGetMapfv(GL_MAP1_VERTEX_3, GL_DOMAIN, f); }},
    };
    for (const Inside &k : inside) {
        glBegin(GL_POINTS);
        // Each call is valid by its arguments and wrong only by its place. The checks wait until
        // glEnd, because queries are not allowed inside the primitive either.
        k.call();
        glEnd();
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION) << k.what;
        EXPECT_EQ(snapshot(), before) << k.what;
    }
}

} // namespace

namespace {

// Each map starts with one control point, its target's default.
TEST(QaEval, DefaultMapsAndGrids)
{
    Ctx g;
    struct Case {
        GLenum target;
        std::vector<float> point;
    } cases[] = {
        {GL_MAP1_COLOR_4, {1, 1, 1, 1}},       {GL_MAP1_INDEX, {1}},
        {GL_MAP1_NORMAL, {0, 0, 1}},           {GL_MAP1_TEXTURE_COORD_1, {0}},
        {GL_MAP1_TEXTURE_COORD_2, {0, 0}},     {GL_MAP1_TEXTURE_COORD_3, {0, 0, 0}},
        {GL_MAP1_TEXTURE_COORD_4, {0, 0, 0, 1}}, {GL_MAP1_VERTEX_3, {0, 0, 0}},
        {GL_MAP1_VERTEX_4, {0, 0, 0, 1}},
    };
    // The 2D targets follow the same order as the 1D ones at a fixed distance, so adding the
    // difference of the colour targets turns each table entry into its 2D twin.
    for (const Case &k : cases)
        for (GLenum target : {k.target, k.target + (GL_MAP2_COLOR_4 - GL_MAP1_COLOR_4)}) {
            std::vector<float> c(k.point.size(), -5);
            glGetMapfv(target, GL_COEFF, c.data());
            EXPECT_EQ(c, k.point) << std::hex << target;
            GLint order[2] = {-1, -1};
            glGetMapiv(target, GL_ORDER, order);
            EXPECT_EQ(order[0], 1) << std::hex << target;
            GLfloat dom[4] = {-1, -1, -1, -1};
            glGetMapfv(target, GL_DOMAIN, dom);
            EXPECT_EQ(dom[0], 0);
            EXPECT_EQ(dom[1], 1);
            if (target >= GL_MAP2_COLOR_4) {
                EXPECT_EQ(order[1], 1) << std::hex << target;
                EXPECT_EQ(dom[2], 0);
                EXPECT_EQ(dom[3], 1);
            }
            EXPECT_FALSE(glIsEnabled(target));
        }
    GLfloat d[4] = {-1, -1, -1, -1};
    glGetFloatv(GL_MAP2_GRID_DOMAIN, d);
    EXPECT_EQ(d[0], 0);
    EXPECT_EQ(d[1], 1);
    EXPECT_EQ(d[2], 0);
    EXPECT_EQ(d[3], 1);
    // Integer queries round the coefficients.
    const float pts[2][3] = {{0.4f, 1.6f, -2.5f}, {7.49f, -0.6f, 3}};
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, &pts[0][0]);
    GLint ic[6];
    // Rounding is to the nearest integer, so 1.6 becomes 2 and -0.6 becomes -1. ic[2], from the
    // tie -2.5, is not compared.
    glGetMapiv(GL_MAP1_VERTEX_3, GL_COEFF, ic);
    EXPECT_EQ(ic[0], 0);
    EXPECT_EQ(ic[1], 2);
    EXPECT_EQ(ic[3], 7);
    EXPECT_EQ(ic[4], -1);
    // A grid of zero length is no error.
    glMapGrid1f(3, 0.5f, 0.5f);
    // In u the grid runs backwards from 1 to 0, and in v it has no length. Unlike map domains,
    // grid limits may be equal.
    glMapGrid2f(2, 1, 0, 2, 1, 1);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Automatic normals of a rational surface come from the surface itself: a
// plane given with varying weights keeps the plane's normal.
TEST(QaEval, AutomaticNormalOfARationalSurface)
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
    // Each point is stored multiplied by its weight, so (0.5, 0.5, 0.375) with weight 0.5 becomes
    // (0.25, 0.25, 0.1875, 0.5). After the divide z is still a * x everywhere, and the unit
    // normal's z is 1 / 1.25 = 0.8 whatever the weights.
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
    // Since w changes over the surface, a normal taken from the undivided x, y and z would change
    // with it. The same red is expected at each u.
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

// The grid is read when a compiled mesh runs, not when it was compiled.
TEST(QaEval, CompiledMeshUsesTheGridOfItsRun)
{
    Ctx g;
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 4, &kCubic[0][0]);
    glEnable(GL_MAP1_VERTEX_3);
    glMapGrid1f(2, 0, 1);
    glNewList(1, GL_COMPILE);
    glEvalMesh1(GL_POINT, 0, 2);
    glEndList();
    // With this grid the indices 0 to 2 mean u = 0, 0.25 and 0.5. The grid in force at compile
    // time would have given 0, 0.5 and 1.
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

// Colour-index maps drive the index in colour-index mode.
TEST(QaEval, IndexMapInColourIndexMode)
{
    Ctx g(OGL_INDEX | OGL_DEPTH);
    const float line[2][3] = {{-0.5f, 0, 0}, {0.5f, 0, 0}};
    // Three one-component points, so the stride is 1. At u = 0.5 the index is 0.5 + 5 + 1 = 6.5,
    // and the fraction is expected to survive into feedback.
    const float idx[3] = {2, 10, 4};
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, &line[0][0]);
    glMap1f(GL_MAP1_INDEX, 0, 1, 1, 3, idx);
    glEnable(GL_MAP1_VERTEX_3);
    glEnable(GL_MAP1_INDEX);
    // The current index differs from the evaluated 6.5, so the checks can tell the map's value
    // from the current one and see that the latter is kept.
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

} // namespace

namespace {

// The largest order there is, in both map dimensions.
TEST(QaEval, HighestOrderMatchesBernstein)
{
    Ctx g;
    GLint maxOrder = 0;
    glGetIntegerv(GL_MAX_EVAL_ORDER, &maxOrder);
    // Stops the test early, since the point formulas below divide by maxOrder - 1.
    ASSERT_GE(maxOrder, 8);
    std::vector<float> pts((size_t)maxOrder * 3);
    for (int i = 0; i < maxOrder; i++) {
        // x runs evenly from -0.9 to 0.9, while y and z stay within 0.8 and 0.5. The curve thus
        // keeps inside the view volume at any order.
        pts[(size_t)i * 3] = -0.9f + 1.8f * (float)i / (float)(maxOrder - 1);
        pts[(size_t)i * 3 + 1] = 0.8f * std::sin(1.3f * (float)i);
        pts[(size_t)i * 3 + 2] = 0.5f * std::cos(0.7f * (float)i);
    }
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, maxOrder, pts.data());
    glEnable(GL_MAP1_VERTEX_3);
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    for (float u : {0.0f, 0.1f, 0.5f, 0.77f, 1.0f}) {
        auto v = points([&] {
            glBegin(GL_POINTS);
            glEvalCoord1f(u);
            glEnd();
        });
        ASSERT_EQ(v.size(), 1u);
        auto p = curve(pts.data(), maxOrder, 3, u);
        EXPECT_NEAR(v[0].x, win((float)p[0]), 1e-3) << u;
        EXPECT_NEAR(v[0].y, win((float)p[1]), 1e-3) << u;
    }
    std::vector<float> grid((size_t)maxOrder * maxOrder * 3);
    for (int i = 0; i < maxOrder; i++)
        for (int j = 0; j < maxOrder; j++) {
            float *q = &grid[((size_t)i * maxOrder + j) * 3];
            q[0] = -0.9f + 1.8f * (float)i / (float)(maxOrder - 1);
            // The ripple adds at most 0.05 to a range of 0.9, so y also stays inside the view
            // volume.
            q[1] = -0.9f + 1.8f * (float)j / (float)(maxOrder - 1) + 0.05f * std::sin((float)(i + j));
            q[2] = 0.3f * std::cos((float)(i * j));
        }
    // Neighbours in v are 3 floats apart and rows in u are maxOrder points apart, the packed
    // layout that surface expects.
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3 * maxOrder, maxOrder, 0, 1, 3, maxOrder, grid.data());
    glEnable(GL_MAP2_VERTEX_3);
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    for (auto uv : {std::pair{0.3f, 0.6f}, std::pair{1.0f, 0.0f}, std::pair{0.55f, 0.45f}}) {
        auto v = points([&] {
            glBegin(GL_POINTS);
            // The 1D vertex map is still enabled, but glEvalCoord2f uses only the 2D maps.
            glEvalCoord2f(uv.first, uv.second);
            glEnd();
        });
        ASSERT_EQ(v.size(), 1u);
        auto p = surface(grid.data(), maxOrder, maxOrder, 3, uv.first, uv.second);
        EXPECT_NEAR(v[0].x, win((float)p[0]), 1e-3) << uv.first << "," << uv.second;
        EXPECT_NEAR(v[0].y, win((float)p[1]), 1e-3) << uv.first << "," << uv.second;
    }
}

} // namespace

namespace {

// An evaluated colour feeds the material as glColor does under
// GL_COLOR_MATERIAL, and an evaluated normal is lit.
TEST(QaEval, EvaluatedColourAndNormalAreLit)
{
    Ctx g;
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    // By default this lets the colour drive both ambient and diffuse material. Ambient light is
    // black, so only the diffuse part shows.
    glEnable(GL_COLOR_MATERIAL);
    const GLfloat black[4] = {0, 0, 0, 1}, dir[4] = {0, 0, 1, 0};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, black);
    glLightfv(GL_LIGHT0, GL_POSITION, dir);
    const float line[2][3] = {{-0.5f, 0, 0}, {0.5f, 0, 0}};
    const float col[2][4] = {{1, 0.5f, 0, 1}, {0, 0.5f, 1, 1}};
    // Both normals have length 1 (0.36 + 0.64 = 1 for the second), so the test needs no
    // GL_NORMALIZE at the two ends it evaluates.
    const float nrm[2][3] = {{0, 0, 1}, {0, 0.6f, 0.8f}};
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, &line[0][0]);
    glMap1f(GL_MAP1_COLOR_4, 0, 1, 4, 2, &col[0][0]);
    glMap1f(GL_MAP1_NORMAL, 0, 1, 3, 2, &nrm[0][0]);
    glEnable(GL_MAP1_VERTEX_3);
    glEnable(GL_MAP1_COLOR_4);
    glEnable(GL_MAP1_NORMAL);
    // Black and a normal facing away from the light would each leave the vertices unlit, so any
    // brightness has to come from the maps.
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
    // At u = 1 the colour is (0, 0.5, 1) and the diffuse factor 0.8, giving 0.4 in green and 0.8
    // in blue.
    EXPECT_NEAR(v[1].c[1], 0.4f, kColour);
}

} // namespace
