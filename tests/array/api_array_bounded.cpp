// Draw records of lists with bounding boxes: one list, compiled once and
// called under modelviews that put its boxes inside the view, outside one
// plane, outside several, across it, or leave a group without a box, must
// draw what the same list draws with the optimiser off (_OGL_DL_OPT_LVL=0)
// and what immediate mode draws.
#include "array/array_paths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace arrtest;

namespace {

// The environment is read when a context is made.
struct Optimiser {
    explicit Optimiser(const char *level)
    {
        if (level)
            setenv("_OGL_DL_OPT_LVL", level, 1);
    }
    ~Optimiser() { unsetenv("_OGL_DL_OPT_LVL"); }
};

// The modelviews a test calls its list under, after the harness's scale
// of 1/20: the data lies in [-24, 24] on each axis.
void inside() { glScalef(0.6f, 0.6f, 0.6f); }
void outsideRight() { glTranslatef(60, 0, 0); }
void outsideBelow()
{
    glTranslatef(0, -70, 0);
    glScalef(0.5f, 0.5f, 0.5f);
}
// Corners beyond different planes and none beyond one plane they share.
void sheared()
{
    const GLfloat m[16] = {0.2f, 0, 0, 0, 0, 0.2f, 0, 0, 2.0f, -2.0f, 0.02f, 0, 0, 0, 0, 1};
    glMultMatrixf(m);
}
void across() {}

using Modelview = void (*)();
const Modelview kModelviews[] = {inside, outsideRight, outsideBelow, sheared, across};

// Records that change nothing a draw shows, enough for a list of the draw
// to reach the optimiser's size: current normals of 16 bytes each, the
// same on every path.
int paddingFor(const Format &f, long n)
{
    auto bytes = [](const Attr &a) { return a.size ? a.size * typeSize(a.type) : 0; };
    const long record = 80 + n * (bytes(f.vertex) + bytes(f.color) + bytes(f.normal) + bytes(f.tex) + bytes(f.index) +
                                  (f.edge ? 1 : 0));
    return record >= 9000 ? 0 : (int)((9000 - record) / 16) + 1;
}

// The draw under every modelview, through a list (optimised as the
// context's level says) or immediately.
Result runScene(const RunState &run, const char *level, Path p, const Format &f, const Data &d, GLenum mode,
                const std::vector<GLuint> &order)
{
    const int padding = paddingFor(f, (long)order.size());
    Optimiser opt(level);
    auto draw = [&](Path q) {
        for (int k = 0; k < padding; ++k)
            glNormal3f(0.0f, 0.6f, 0.8f);
        drawPath(q, f, d, mode, order);
    };
    if (p == Path::Immediate)
        return runDraw(run, [] {}, [&] {
            for (Modelview m : kModelviews) {
                glPushMatrix();
                m();
                draw(Path::Immediate);
                glPopMatrix();
            }
        });
    return runDraw(
        run,
        [&] {
            glNewList(1, GL_COMPILE);
            draw(p);
            glEndList();
        },
        [&] {
            for (Modelview m : kModelviews) {
                glPushMatrix();
                m();
                glCallList(1);
                glPopMatrix();
            }
        });
}

void expectBoundedMatches(const RunState &run, const Compare &cmp, Path p, const Format &f, const Data &d,
                          GLenum mode, const std::vector<GLuint> &order, const std::string &what)
{
    const std::string where = std::string(pathName(p)) + ", " + describe(f) + ", mode " + std::to_string(mode) +
                              ", " + std::to_string(order.size()) + " elements, " + what;
    const Result ref = runScene(run, nullptr, Path::Immediate, f, d, mode, order);
    const Result plain = runScene(run, "0", p, f, d, mode, order);
    const Result boxed = runScene(run, nullptr, p, f, d, mode, order);
    EXPECT_EQ(difference(ref, plain, cmp), "") << "optimiser off: " << where;
    EXPECT_EQ(difference(plain, boxed, cmp), "") << "bounded: " << where;
    EXPECT_FALSE(ref.verts.empty() && ref.feedback.empty()) << "nothing drawn: " << where;
}

const Path kDrawPaths[] = {Path::DrawArrays, Path::Elements16};

} // namespace

// Fast and general formats, four-component vertices included.
TEST(BoundedReplay, Formats)
{
    const Format formats[] = {
        fmt({3, GL_FLOAT}),
        fmt({2, GL_FLOAT}, {4, GL_UNSIGNED_BYTE}, {}, {2, GL_FLOAT}),
        fmt({3, GL_FLOAT}, {4, GL_FLOAT}, {3, GL_FLOAT}, {4, GL_FLOAT}),
        fmt({3, GL_DOUBLE}, {4, GL_DOUBLE}, {3, GL_DOUBLE}, {2, GL_DOUBLE}, false, 4),
        fmt({2, GL_SHORT}, {3, GL_UNSIGNED_BYTE}, {3, GL_SHORT}, {1, GL_SHORT}),
        fmt({4, GL_FLOAT}, {4, GL_UNSIGNED_SHORT}, {3, GL_BYTE}, {4, GL_FLOAT}),
        fmt({4, GL_SHORT}, {3, GL_SHORT}, {}, {}, true),
    };
    unsigned seed = 9000;
    for (int lit = 0; lit < 2; ++lit)
        for (const Format &f : formats) {
            const Data d = makeData(f, 130, seed++);
            const RunState run{OGL_RGBA | OGL_DEPTH, false, lit ? StateSetup(lightOn) : StateSetup()};
            for (Path p : kDrawPaths)
                expectBoundedMatches(run, {false, false, true, false}, p, f, d, GL_TRIANGLE_STRIP, iota(130),
                                     lit ? "lit" : "unlit");
        }
}

// Primitives whose batches carry vertices into the next; a fan too small
// for a box of its own (its group has none unless the whole list is
// decided).
TEST(BoundedReplay, KindsWithCarries)
{
    const Format f = fmt({3, GL_FLOAT}, {4, GL_FLOAT}, {}, {2, GL_FLOAT});
    const Format g = fmt({3, GL_DOUBLE}, {4, GL_DOUBLE}, {3, GL_DOUBLE}, {2, GL_DOUBLE}, true, 4);
    const struct {
        GLenum mode;
        long n;
    } kinds[] = {{GL_TRIANGLE_STRIP, 130}, {GL_LINE_LOOP, 61}, {GL_POLYGON, 62}, {GL_QUAD_STRIP, 62},
                 {GL_TRIANGLES, 60}, {GL_POINTS, 61}, {GL_TRIANGLE_FAN, 40}};
    const RunState feedback{OGL_RGBA | OGL_DEPTH, true, nullptr};
    unsigned seed = 9100;
    for (const auto &k : kinds)
        for (const Format *fm : {&f, &g}) {
            const Data d = makeData(*fm, k.n, seed++);
            for (Path p : kDrawPaths) {
                expectBoundedMatches({}, {false, false, true, false}, p, *fm, d, k.mode, iota(k.n), "plain");
                expectBoundedMatches(feedback, {true, false, true, false}, p, *fm, d, k.mode, iota(k.n), "feedback");
            }
        }
}

// The states that read what the vertices carry, and a user clip plane that
// cuts a box the frustum holds whole.
TEST(BoundedReplay, States)
{
    struct Row {
        const char *name;
        StateSetup setup;
        Compare cmp;
    } rows[] = {
        {"fog", linearFog, {false, true, true, false}},
        {"texture generation", [] { textureGeneration(GL_EYE_LINEAR); }, {true, false, true, false}},
        {"positional light", positionalLight, {false, false, true, false}},
        {"colour material",
         [] {
             lightOn();
             glEnable(GL_COLOR_MATERIAL);
         },
         {false, false, true, false}},
        {"two-sided, culled",
         [] {
             lightOn();
             twoSidedCulled();
         },
         {false, false, true, true}},
        {"user clip plane", clipPlaneOn, {false, false, true, false}},
        {"polygon mode line, edge flag off", outlinedNoEdges, {false, false, true, false}},
    };
    const Format formats[] = {fmt({3, GL_FLOAT}, {4, GL_UNSIGNED_BYTE}, {3, GL_FLOAT}, {2, GL_FLOAT}),
                              fmt({3, GL_DOUBLE}, {3, GL_FLOAT}, {3, GL_SHORT}, {4, GL_DOUBLE}, true, 4)};
    unsigned seed = 9200;
    for (const Row &row : rows)
        for (const Format &f : formats) {
            const Data d = makeData(f, 130, seed++);
            const RunState run{OGL_RGBA | OGL_DEPTH, false, row.setup};
            for (Path p : kDrawPaths)
                expectBoundedMatches(run, row.cmp, p, f, d, GL_TRIANGLE_STRIP, iota(130), row.name);
        }
}

// A box wholly outside reads nothing: the record's colours never become
// current, and nothing reaches the rasterizer.
TEST(BoundedReplay, OutsideBoxReadsNothing)
{
    const Format f = fmt({3, GL_FLOAT}, {4, GL_FLOAT});
    const Data d = makeData(f, 400, 9300);
    for (const char *level : {"0", (const char *)nullptr}) {
        Optimiser opt(level);
        const Result r = runDraw(
            {},
            [&] {
                glNewList(1, GL_COMPILE);
                drawPath(Path::DrawArrays, f, d, GL_TRIANGLES, iota(400));
                glEndList();
                glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
            },
            [] {
                glTranslatef(80, 0, 0);
                glCallList(1);
            });
        EXPECT_TRUE(r.verts.empty());
        const bool untouched = r.current[0] == 0.25f && r.current[1] == 0.5f && r.current[2] == 0.75f;
        EXPECT_EQ(untouched, level == nullptr) << (level ? "optimiser off" : "bounded");
    }
}

namespace {

// The same scene through a list called with boxes, the list with the
// optimiser off, and immediate mode; scene(path) issues the commands.
// Returns how many vertices immediate mode drew.
template <class Scene, class Call>
size_t expectSameOnEveryPath(const RunState &run, Scene &&scene, Call &&call, const std::string &what,
                             const char *maxVerts = nullptr)
{
    if (maxVerts)
        setenv("_OGL_MAX_BBOX_VERTS", maxVerts, 1);
    const Result ref = runDraw(run, [] {}, [&] { call([&] { scene(Path::Immediate); }); });
    Result listed[2];
    for (int boxed = 0; boxed < 2; ++boxed) {
        Optimiser opt(boxed ? nullptr : "0");
        listed[boxed] = runDraw(
            run,
            [&] {
                glNewList(1, GL_COMPILE);
                scene(Path::DrawArrays);
                glEndList();
            },
            [&] { call([] { glCallList(1); }); });
    }
    unsetenv("_OGL_MAX_BBOX_VERTS");
    EXPECT_EQ(difference(ref, listed[0], {}), "") << "optimiser off: " << what;
    EXPECT_EQ(difference(listed[0], listed[1], {}), "") << "bounded: " << what;
    return ref.verts.size();
}

} // namespace

// A box copied in the wrong field order would misclassify: lopsided
// geometry swept across the right and the bottom planes.
TEST(BoundedReplay, AsymmetricBoxesSweptAcrossPlanes)
{
    Format f = fmt({3, GL_FLOAT});
    Data d = makeData(f, 600, 9400);
    for (long i = 0; i < 600; ++i) {
        GLfloat *v = (GLfloat *)d.vertex.at(i);
        v[0] = 4 + std::fabs(v[0]) / 3;    // x in [4, 12]
        v[1] = -18 + std::fabs(v[1]) / 8;  // y in [-18, -15]
        v[2] = 10 + std::fabs(v[2]) / 12;  // z in [10, 12]
    }
    size_t drawn = 0;
    for (float t = -30; t <= 30; t += 7.5f) {
        drawn += expectSameOnEveryPath(
            {}, [&](Path p) { drawPath(p, f, d, GL_TRIANGLES, iota(600)); },
            [&](auto draw) {
                glPushMatrix();
                glTranslatef(t, 0, 0);
                draw();
                glLoadIdentity();
                glScalef(0.05f, 0.05f, 0.05f);
                glTranslatef(0, -t, 0);
                draw();
                glPopMatrix();
            },
            "shift " + std::to_string(t));
    }
    EXPECT_GT(drawn, 0u);
}

// A vertex on a face of its box that lies on a frustum plane is inside.
TEST(BoundedReplay, VertexOnABoxFaceOnAFrustumPlane)
{
    Format f = fmt({3, GL_FLOAT});
    Data d = makeData(f, 600, 9500);
    for (long i = 0; i < 600; ++i) {
        GLfloat *v = (GLfloat *)d.vertex.at(i);
        v[0] = (i % 3 == 0) ? 1.0f : std::fabs(v[0]) / 24; // x in [0, 1], some exactly 1
        v[1] = v[1] / 48;
        v[2] = v[2] / 48;
    }
    EXPECT_GT(expectSameOnEveryPath(
                  {}, [&](Path p) { drawPath(p, f, d, GL_TRIANGLES, iota(600)); },
                  [](auto draw) {
                      glLoadIdentity();
                      draw();
                  },
                  "x = w"),
              0u);
}

// A group with a vertex that is not a number or infinite gets no box; its
// other vertices are drawn as without boxes.
TEST(BoundedReplay, NonFiniteVerticesInAGroup)
{
    for (GLfloat bad : {NAN, INFINITY, -INFINITY}) {
        for (int size : {3, 4}) {
            Format f = fmt({size, GL_FLOAT}, {4, GL_UNSIGNED_BYTE});
            Data d = makeData(f, 600, 9600);
            ((GLfloat *)d.vertex.at(301))[1] = bad;
            if (size == 4) {
                ((GLfloat *)d.vertex.at(450))[3] = -1.0f; // w <= 0
                ((GLfloat *)d.vertex.at(200))[3] = 0.0f;
            }
            for (Modelview m : kModelviews)
                expectSameOnEveryPath(
                    {}, [&](Path p) { drawPath(p, f, d, GL_TRIANGLES, iota(600)); },
                    [&](auto draw) {
                        glPushMatrix();
                        m();
                        draw();
                        glPopMatrix();
                    },
                    "value " + std::to_string(bad) + ", size " + std::to_string(size));
        }
    }
}

// 100 records, each behind its own translation, alternately on and off the
// screen: a group per record until the box budget runs out (then one last
// box without bounds), and with _OGL_MAX_BBOX_VERTS=60 a group per record.
TEST(BoundedReplay, TranslatedRecordsSpendTheBudget)
{
    const Format f = fmt({3, GL_FLOAT}, {4, GL_UNSIGNED_BYTE});
    const Data d = makeData(f, 70, 9700);
    auto scene = [&](Path p) {
        for (int i = 0; i < 100; ++i) {
            glTranslatef(i % 2 ? 60.0f : -60.0f, (float)(i % 5) - 2.0f, 0);
            drawPath(p, f, d, GL_TRIANGLE_STRIP, iota(70));
        }
    };
    auto call = [](auto draw) {
        glPushMatrix();
        glScalef(0.3f, 0.3f, 0.3f);
        draw();
        glPopMatrix();
    };
    expectSameOnEveryPath({}, scene, call, "default group size");
    expectSameOnEveryPath({}, scene, call, "groups of 60", "60");
}

// Immediate vertices and a draw record in one group, under every modelview.
TEST(BoundedReplay, BeginEndVerticesAndARecordShareAGroup)
{
    const Format f = fmt({3, GL_FLOAT}, {3, GL_FLOAT});
    const Data d = makeData(f, 300, 9800);
    auto scene = [&](Path p) {
        drawPath(Path::Immediate, f, d, GL_TRIANGLES, iota(300));
        drawPath(p, f, d, GL_TRIANGLE_FAN, iota(300));
    };
    for (Modelview m : kModelviews)
        expectSameOnEveryPath({OGL_RGBA | OGL_DEPTH, false, lightOn}, scene,
                              [&](auto draw) {
                                  glPushMatrix();
                                  m();
                                  draw();
                                  glPopMatrix();
                              },
                              "shared group");
}

// A draw record between Begin and End is refused under a box wholly
// outside as anywhere else, and the primitive around it goes on; in a group
// that is walked (a glPassThrough in it) and in one that is not.
TEST(BoundedReplay, DrawRecordInsideBeginEnd)
{
    const Format f = fmt({3, GL_FLOAT});
    const Data d = makeData(f, 300, 9810);
    for (bool walked : {true, false}) {
        auto scene = [&](Path p) {
            drawPath(p, f, d, GL_TRIANGLES, iota(300));
            if (walked)
                glPassThrough(1.0f);
            glBegin(GL_LINES);
            glVertex3f(-20, -20, 0);
            drawPath(Path::DrawArrays, f, d, GL_TRIANGLES, iota(30));
            glVertex3f(20, 20, 0);
            glEnd();
        };
        for (Modelview m : kModelviews)
            expectSameOnEveryPath({}, scene,
                                  [&](auto draw) {
                                      glPushMatrix();
                                      m();
                                      draw();
                                      glPopMatrix();
                                  },
                                  walked ? "walked group" : "group that only draws");
    }
}

// A lit fan whose first triangles are culled: the vertices carried into the
// next batch are lit before they are copied, also on the inside path.
TEST(BoundedReplay, LitFanWithCulledFirstTriangles)
{
    Format f = fmt({3, GL_FLOAT}, {}, {3, GL_FLOAT});
    Data d = makeData(f, 700, 9900);
    for (long i = 0; i < 700; ++i) {
        GLfloat *v = (GLfloat *)d.vertex.at(i);
        const float a = (i < 40 ? -1.0f : 1.0f) * 0.01f * (float)i; // the first triangles wind backwards
        v[0] = i ? 10 * std::cos(a) : 0;
        v[1] = i ? 10 * std::sin(a) : 0;
        v[2] = 0;
    }
    expectSameOnEveryPath({OGL_RGBA | OGL_DEPTH, false,
                           [] {
                               lightOn();
                               glEnable(GL_CULL_FACE);
                           }},
                          [&](Path p) { drawPath(p, f, d, GL_TRIANGLE_FAN, iota(700)); },
                          [](auto draw) { draw(); }, "lit fan");
}

// A group holding a record that is not a primitive cannot be stepped over:
// its draw records take the outside path themselves (Begin and End only).
// The list turns lighting on between two draws compiled unlit, so the
// second is lit as lighting stands when it runs; a draw record without a
// vertex array in the same group draws nothing and bounds nothing.
TEST(BoundedReplay, GroupThatCannotBeSteppedOver)
{
    const Format f = fmt({3, GL_FLOAT}, {4, GL_UNSIGNED_BYTE}, {3, GL_FLOAT});
    const Format noVertex = fmt({}, {4, GL_FLOAT});
    const Data d = makeData(f, 900, 9960);
    const Data c = makeData(noVertex, 50, 9961);
    auto scene = [&](Path p) {
        drawPath(p, f, d, GL_TRIANGLE_STRIP, iota(300));
        if (p != Path::Immediate)
            drawPath(p, noVertex, c, GL_TRIANGLES, iota(50));
        glEnable(GL_LIGHTING);
        drawPath(p, f, d, GL_TRIANGLE_STRIP, iota(300, 300));
        glDisable(GL_LIGHTING);
        drawPath(p, f, d, GL_TRIANGLES, iota(300, 600));
    };
    for (Modelview m : kModelviews)
        expectSameOnEveryPath({OGL_RGBA | OGL_DEPTH, false,
                               [] {
                                   lightOn();
                                   glDisable(GL_LIGHTING);
                               }},
                              scene,
                              [&](auto draw) {
                                  glPushMatrix();
                                  m();
                                  draw();
                                  glPopMatrix();
                              },
                              "walked group");
}

// A list wholly outside the view steps over its groups, however many follow
// one another; the current values it leaves are those of the last colour,
// normal, texture coordinate, edge flag and index set in it, as without
// boxes.
TEST(BoundedReplay, ListOutsideLeavesTheLastAttributesOfItsGroups)
{
    const Format f = fmt({3, GL_FLOAT});
    const Data d = makeData(f, 300, 9970);
    auto scene = [&](Path p) {
        for (int g = 0; g < 6; ++g) {
            drawPath(p, f, d, GL_TRIANGLES, iota(300));
            if (g % 2 == 0)
                glColor4f(0.1f * (float)g, 0.2f, 0.3f, 0.4f);
            if (g == 1)
                glEdgeFlag(GL_FALSE);
            if (g == 2)
                glNormal3f(0.6f, 0.0f, 0.8f);
            if (g == 3)
                glTexCoord2f(0.25f, 0.75f);
            if (g == 4)
                glIndexf(5.0f);
            drawPath(p, f, d, GL_TRIANGLES, iota(300));
        }
    };
    for (Modelview m : {outsideRight, inside, across}) {
        auto call = [&](auto draw) {
            glPushMatrix();
            m();
            draw();
            glPopMatrix();
        };
        const Result ref = runDraw({}, [] {}, [&] { call([&] { scene(Path::Immediate); }); });
        for (const char *level : {"0", (const char *)nullptr}) {
            Optimiser opt(level);
            const Result got = runDraw(
                {},
                [&] {
                    glNewList(1, GL_COMPILE);
                    scene(Path::DrawArrays);
                    glEndList();
                },
                [&] { call([] { glCallList(1); }); });
            EXPECT_EQ(difference(ref, got, {}), "") << (level ? "optimiser off" : "bounded");
            EXPECT_EQ(ref.current, got.current) << (level ? "optimiser off" : "bounded");
        }
        EXPECT_EQ(ref.verts.empty(), m == outsideRight);
    }
}

// A list wholly outside the view that is one run of groups is stepped over
// at once, but not what comes before its first group, and not when it is
// called between the caller's Begin and End (its draw records are refused
// there, as anywhere).
TEST(BoundedReplay, ListOutsideSteppedOverAtOnce)
{
    const Format f = fmt({3, GL_FLOAT});
    const Data d = makeData(f, 300, 9975);
    auto scene = [&](Path p) {
        glColor4f(0.5f, 0.25f, 0.125f, 1.0f);
        glNormal3f(0.0f, 0.6f, 0.8f);
        drawPath(p, f, d, GL_TRIANGLES, iota(300));
        drawPath(p, f, d, GL_TRIANGLES, iota(300));
    };
    for (Modelview m : {outsideRight, inside}) {
        auto call = [&](auto draw) {
            glPushMatrix();
            m();
            draw();
            glPopMatrix();
        };
        const Result ref = runDraw({}, [] {}, [&] { call([&] { scene(Path::Immediate); }); });
        for (const char *level : {"0", (const char *)nullptr}) {
            Optimiser opt(level);
            const Result got = runDraw(
                {},
                [&] {
                    glNewList(1, GL_COMPILE);
                    scene(Path::DrawArrays);
                    glEndList();
                    glColor4f(1, 1, 1, 1);
                    glNormal3f(0, 0, 1);
                },
                [&] { call([] { glCallList(1); }); });
            EXPECT_EQ(difference(ref, got, {}), "") << (level ? "optimiser off" : "bounded");
            EXPECT_EQ(ref.current, got.current) << (level ? "optimiser off" : "bounded");
        }
    }
    const Data many = makeData(f, 900, 9976);
    auto draws = [&](Path) { drawPath(Path::DrawArrays, f, many, GL_TRIANGLES, iota(900)); };
    for (Modelview m : kModelviews)
        expectSameOnEveryPath({}, draws,
                              [&](auto draw) {
                                  glPushMatrix();
                                  m();
                                  glBegin(GL_POINTS);
                                  glVertex3f(0, 0, 0);
                                  draw();
                                  glVertex3f(0.5f, 0, 0);
                                  glEnd();
                                  glPopMatrix();
                              },
                              "called between Begin and End");
}
