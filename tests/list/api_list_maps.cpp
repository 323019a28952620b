// Evaluator maps in display lists through the public API: a map compiled
// and replayed is the map the immediate command builds (its points, orders,
// domain and the vertices evaluated from it), errors found while compiling
// are raised when the list runs, a map record replayed between Begin and End
// is refused, and GL_COMPILE_AND_EXECUTE sets the map at once.
#include "eval_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using evalfix::Ctx;
using evalfix::FbRecord;
using evalfix::feedback;
using evalfix::sameStream;

// Everything that can be queried about one map. The comparison is exact, without a tolerance, so a
// replayed map must give back the very same numbers.
struct MapState {
    std::vector<float> points;
    std::vector<double> order, domain;
    bool operator==(const MapState &o) const { return points == o.points && order == o.order && domain == o.domain; }
};

// Number of floats in one control point. The GL_MAP1 and GL_MAP2 targets follow the same order
// 0x20 apart, so the low four bits of the distance serve both: GL_MAP2_VERTEX_3 is 0x27 away,
// which masks to 7 and gives 3. The default covers colour, four-component texture coordinates and
// four-component vertices.
int components(GLenum target)
{
    switch ((target - GL_MAP1_COLOR_4) & 0x0F) {
    case 1: case 3: return 1;
    case 4: return 2;
    case 2: case 5: case 7: return 3;
    default: return 4;
    }
}

MapState readMap(GLenum target)
{
    // The GL_MAP2 targets all have higher values than the GL_MAP1 ones, so one comparison tells
    // the dimension.
    const bool two = target >= GL_MAP2_COLOR_4;
    MapState s;
    // A one-dimensional target writes only the first order; the second stays 1.
    GLint o[2] = {1, 1};
    glGetMapiv(target, GL_ORDER, o);
    s.order = {(double)o[0], two ? (double)o[1] : 1.0};
    // The query returns the points packed, whatever strides they were given with, so a 2 x 3
    // colour map needs 4 * 2 * 3 = 24 floats. The filler -99 lies far from the control points used
    // here, so an entry the query did not write stands out.
    s.points.assign((size_t)(components(target) * o[0] * (two ? o[1] : 1)), -99.0f);
    glGetMapfv(target, GL_COEFF, s.points.data());
    GLdouble d[4] = {0, 0, 0, 0};
    glGetMapdv(target, GL_DOMAIN, d);
    // A curve has two domain limits, a surface four.
    s.domain.assign(d, d + (two ? 4 : 2));
    return s;
}

// Repeats every 11 entries, since 7 and 11 have no common factor, and neighbours differ. With
// scale 1 the values run from -0.4 to about 0.51, which keeps evaluated vertices inside the
// default view.
std::vector<GLfloat> values(int n, float scale)
{
    std::vector<GLfloat> v((size_t)n);
    for (int i = 0; i < n; i++)
        v[(size_t)i] = scale * (float)((i * 7) % 11) / 11.0f - 0.4f;
    return v;
}

const std::vector<GLfloat> kF = values(16 * 16 * 4, 1.0f);
// Widened from the same floats, so the double commands supply equal control points and narrowing
// them again loses nothing. This must stay below kF, because objects in one file are initialised
// in the order they are written.
const std::vector<GLdouble> kD(kF.begin(), kF.end());

// Vertex maps for the targets that give no vertex themselves, a grid, and
// the enables of every map.
void scene()
{
    const GLfloat line[] = {-0.5f, -0.5f, 0, 0.5f, 0.25f, 0};
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, line);
    const GLfloat quad[] = {-0.5f, -0.5f, 0, -0.5f, 0.5f, 0, 0.5f, -0.5f, 0, 0.5f, 0.5f, 0};
    // The u stride of 6 steps through x and the v stride of 3 through y.
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 0, 1, 3, 2, quad);
    // Seven steps here and 4 x 3 below are the ranges that draw() passes to the mesh commands.
    glMapGrid1f(7, 0, 1);
    glMapGrid2f(4, 0, 1, 3, 0, 1);
}

// Draws the whole grid through the given map and returns the feedback. A mesh yields no vertices
// without a vertex map, so the one from scene() is enabled too; where the target is
// GL_MAP1_VERTEX_4 or GL_MAP2_VERTEX_4, that map takes precedence over it.
std::vector<FbRecord> draw(GLenum target)
{
    glEnable(target);
    glEnable(target >= GL_MAP2_COLOR_4 ? GL_MAP2_VERTEX_3 : GL_MAP1_VERTEX_3);
    const auto r = feedback([&] {
        if (target >= GL_MAP2_COLOR_4)
            glEvalMesh2(GL_FILL, 0, 4, 0, 3);
        else
            glEvalMesh1(GL_LINE, 0, 7);
    });
    glDisable(target);
    return r;
}

// The target must be the one cmd sets, since readMap() and draw() look only there.
struct Case {
    const char *what;
    GLenum target;
    std::function<void()> cmd;
};

// The strides differ in kind on purpose of coverage: packed, with gaps between points, and with v
// as the slow index. In the 2 x 3 colour map point (i, j) starts at 12 * i + 4 * j, so the last
// one ends at element 23. A reversed domain is legal; only equal limits are refused.
const Case kCases[] = {
    {"Map1f vertex, order 4", GL_MAP1_VERTEX_3, [] { glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 4, kF.data()); }},
    {"Map1d colour, stride 6", GL_MAP1_COLOR_4, [] { glMap1d(GL_MAP1_COLOR_4, -1, 2, 6, 3, kD.data()); }},
    {"Map1f texture 2, reversed domain", GL_MAP1_TEXTURE_COORD_2,
     [] { glMap1f(GL_MAP1_TEXTURE_COORD_2, 1, 0, 2, 5, kF.data()); }},
    {"Map2f vertex, v-major strides", GL_MAP2_VERTEX_3,
     [] { glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, 3, 0, 1, 12, 4, kF.data()); }},
    {"Map2d colour, 2 x 3", GL_MAP2_COLOR_4,
     [] { glMap2d(GL_MAP2_COLOR_4, 0, 1, 12, 2, 0.25, 0.75, 4, 3, kD.data()); }},
    {"Map2f vertex 4, wide strides", GL_MAP2_VERTEX_4,
     [] { glMap2f(GL_MAP2_VERTEX_4, 0, 1, 40, 3, 0, 1, 5, 2, kF.data()); }},
    {"Map2d texture 4, order 16 x 1", GL_MAP2_TEXTURE_COORD_4,
     [] { glMap2d(GL_MAP2_TEXTURE_COORD_4, 0, 1, 4, 16, 0, 1, 64, 1, kD.data()); }},
};

TEST(ListMaps, ReplayedMapsEqualImmediateOnes)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.what);
        Ctx g;
        ASSERT_NE(g.c, nullptr);
        scene();
        c.cmd();
        ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        const MapState immediate = readMap(c.target);
        const auto drawn = draw(c.target);
        // An empty stream would let the later comparisons succeed without drawing anything.
        EXPECT_FALSE(drawn.empty());

        Ctx h;
        ASSERT_NE(h.c, nullptr);
        scene();
        // For the two GL_MAP*_VERTEX_3 cases this is the map from scene(), not the initial one.
        const MapState before = readMap(c.target);
        glNewList(1, GL_COMPILE);
        c.cmd();
        glEndList();
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        EXPECT_TRUE(readMap(c.target) == before); // compiling changes nothing
        glCallList(1);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        EXPECT_TRUE(readMap(c.target) == immediate);
        EXPECT_TRUE(sameStream(draw(c.target), drawn));

        // Compiled and executed: in effect at once, and the list sets it
        // again after it was changed.
        Ctx k;
        ASSERT_NE(k.c, nullptr);
        scene();
        glNewList(2, GL_COMPILE_AND_EXECUTE);
        c.cmd();
        // Queries are not compiled but answered at once, so this sees the map while the list is
        // still open.
        EXPECT_TRUE(readMap(c.target) == immediate);
        glEndList();
        // A map of a single point differs in order from every case in the table, so the match
        // after glCallList can only come from the list.
        const GLfloat one[4] = {0, 0, 0, 1};
        if (c.target >= GL_MAP2_COLOR_4)
            glMap2f(c.target, 0, 1, 4, 1, 0, 1, 4, 1, one);
        else
            glMap1f(c.target, 0, 1, 4, 1, one);
        glCallList(2);
        EXPECT_TRUE(readMap(c.target) == immediate);
        EXPECT_TRUE(sameStream(draw(c.target), drawn));
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
}

// A whole evaluated patch in one list: maps, grid, enables and mesh.
TEST(ListMaps, AListThatBuildsAndDrawsAPatchDrawsWhatImmediateModeDraws)
{
    // Sets up all the maps and enables it draws with, so it can be run again in the same context.
    // The 3 x 4 vertex map replaces the 2 x 2 one from scene() before the first mesh.
    auto patch = [] {
        scene();
        glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, 3, 0, 1, 12, 4, kF.data());
        glMap2d(GL_MAP2_COLOR_4, 0, 1, 12, 2, 0.25, 0.75, 4, 3, kD.data());
        glEnable(GL_MAP2_VERTEX_3);
        glEnable(GL_MAP2_COLOR_4);
        glEnable(GL_AUTO_NORMAL);
        glEvalMesh2(GL_FILL, 0, 4, 0, 3);
        glEvalMesh2(GL_LINE, 1, 3, 0, 2);
    };
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    // Not part of patch(), so each of the three contexts has to enable it for the streams to
    // agree.
    glEnable(GL_LINE_STIPPLE);
    const auto immediate = feedback(patch);
    EXPECT_GT(immediate.size(), 20u);
    Ctx h;
    ASSERT_NE(h.c, nullptr);
    glEnable(GL_LINE_STIPPLE);
    glNewList(1, GL_COMPILE);
    patch();
    glEndList();
    EXPECT_TRUE(sameStream(feedback([] { glCallList(1); }), immediate));
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    // Compiled and executed: drawn while compiling, and again from the list.
    Ctx k;
    ASSERT_NE(k.c, nullptr);
    glEnable(GL_LINE_STIPPLE);
    EXPECT_TRUE(sameStream(feedback([&] {
                               glNewList(1, GL_COMPILE_AND_EXECUTE);
                               patch();
                               glEndList();
                           }),
                           immediate));
    EXPECT_TRUE(sameStream(feedback([] { glCallList(1); }), immediate));
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(ListMaps, CompileErrorsAreRaisedWhenTheListRuns)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    scene();
    // Both vertex maps are watched, because some of the commands below name a target of the other
    // dimension.
    const MapState v1 = readMap(GL_MAP1_VERTEX_3), v2 = readMap(GL_MAP2_VERTEX_3);
    struct Bad {
        const char *what;
        std::function<void()> cmd;
        GLenum error;
    };
    // Each command breaks one rule: three components need a stride of at least 3, orders run from
    // 1 to 16, and the domain limits must differ. The limits 1.0 and 1.0 + 1e-12 collapse to the
    // same float, as floats just above 1 are about 1.2e-7 apart.
    const Bad bad[] = {
        {"Map1d stride below k", [] { glMap1d(GL_MAP1_VERTEX_3, 0, 1, 2, 4, kD.data()); }, GL_INVALID_VALUE},
        {"Map1f order 17", [] { glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 17, kF.data()); }, GL_INVALID_VALUE},
        {"Map1f order 0", [] { glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 0, kF.data()); }, GL_INVALID_VALUE},
        {"Map1d empty domain", [] { glMap1d(GL_MAP1_VERTEX_3, 0.5, 0.5, 3, 2, kD.data()); }, GL_INVALID_VALUE},
        {"Map1f no target", [] { glMap1f(GL_LINE, 0, 1, 3, 2, kF.data()); }, GL_INVALID_ENUM},
        {"Map2f vstride below k", [] { glMap2f(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 0, 1, 2, 2, kF.data()); },
         GL_INVALID_VALUE},
        {"Map2d empty v domain", [] { glMap2d(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 1, 1, 3, 2, kD.data()); },
         GL_INVALID_VALUE},
        {"Map2f vorder 17", [] { glMap2f(GL_MAP2_VERTEX_3, 0, 1, 3, 2, 0, 1, 6, 17, kF.data()); }, GL_INVALID_VALUE},
        // The dimension is not checked while compiling: the set-up refuses
        // the target when the list runs.
        {"Map1f with a 2D target", [] { glMap1f(GL_MAP2_VERTEX_3, 0, 1, 3, 2, kF.data()); }, GL_INVALID_ENUM},
        {"Map2d with a 1D target", [] { glMap2d(GL_MAP1_VERTEX_3, 0, 1, 6, 2, 0, 1, 3, 2, kD.data()); },
         GL_INVALID_ENUM},
        // Equal as floats, not as doubles: stored, refused at the set-up.
        {"Map1d domain equal as floats", [] { glMap1d(GL_MAP1_VERTEX_3, 1.0, 1.0 + 1e-12, 3, 2, kD.data()); },
         GL_INVALID_VALUE},
    };
    // The eleven cases use names 10 to 20, and 110 to 120 for the lists that also execute, so no
    // list replaces another.
    GLuint name = 10;
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.what);
        glNewList(name, GL_COMPILE);
        b.cmd();
        glEndList();
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        glCallList(name);
        EXPECT_EQ(glGetError(), b.error);
        // glGetError clears what it returns, so this second read shows that the run raised just
        // one kind of error.
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        EXPECT_TRUE(readMap(GL_MAP1_VERTEX_3) == v1);
        EXPECT_TRUE(readMap(GL_MAP2_VERTEX_3) == v2);
        // Compiled and executed: the error at once, and again from the list.
        glNewList(name + 100, GL_COMPILE_AND_EXECUTE);
        b.cmd();
        glEndList();
        EXPECT_EQ(glGetError(), b.error);
        glCallList(name + 100);
        EXPECT_EQ(glGetError(), b.error);
        EXPECT_TRUE(readMap(GL_MAP1_VERTEX_3) == v1);
        EXPECT_TRUE(readMap(GL_MAP2_VERTEX_3) == v2);
        name++;
    }
}

TEST(ListMaps, CompileAndExecuteRecordsTheImmediateErrorAtOnce)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    glNewList(1, GL_COMPILE_AND_EXECUTE);
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 2, 4, kF.data());
    // Read before glEndList, which shows that the error belongs to the command itself and not to
    // closing the list.
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    glMap2f(GL_MAP1_VERTEX_3, 0, 1, 3, 2, 0, 1, 6, 2, kF.data());
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glEndList();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(ListMaps, AMapRecordBetweenBeginAndEndIsRefused)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    scene();
    const MapState v1 = readMap(GL_MAP1_VERTEX_3), v2 = readMap(GL_MAP2_VERTEX_3);
    glNewList(1, GL_COMPILE);
    glMap1f(GL_MAP1_VERTEX_3, 0, 1, 3, 4, kF.data());
    glEndList();
    glNewList(2, GL_COMPILE);
    glMap2d(GL_MAP2_VERTEX_3, 0, 1, 6, 2, 0, 1, 3, 2, kD.data());
    glEndList();
    for (GLuint list : {1u, 2u}) {
        // glCallList itself is allowed between Begin and End, so the error comes from the map
        // record inside the list. It is read after glEnd, since glGetError is not allowed in
        // between.
        glBegin(GL_POINTS);
        glCallList(list);
        glEnd();
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION) << list;
    }
    EXPECT_TRUE(readMap(GL_MAP1_VERTEX_3) == v1);
    EXPECT_TRUE(readMap(GL_MAP2_VERTEX_3) == v2);
    // Outside, the same lists set the maps.
    glCallList(1);
    glCallList(2);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    GLint order[2];
    glGetMapiv(GL_MAP1_VERTEX_3, GL_ORDER, order);
    // The map from scene() has order 2, so 4 proves that list 1 took effect this time.
    EXPECT_EQ(order[0], 4);
}

} // namespace
