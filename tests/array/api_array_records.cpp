// Array commands compiled into display lists: a GL_COMPILE list called, and
// a GL_COMPILE_AND_EXECUTE list both while it is compiled and when it is
// called, must draw what the same commands draw immediately, and leave the
// same current values.
#include "array/array_paths.h"

#include <gtest/gtest.h>


using namespace arrtest;

namespace {

// Fast formats of each kind of member and formats only the general routines
// serve: shorts, doubles at odd alignment, four-component vertices, an
// edge-flag array.
std::vector<Format> sampleFormats()
{
    return {
        fmt({3, GL_FLOAT}),
        fmt({2, GL_FLOAT}, {4, GL_UNSIGNED_BYTE}, {}, {2, GL_FLOAT}),
        fmt({3, GL_FLOAT}, {3, GL_FLOAT}, {3, GL_FLOAT}, {4, GL_FLOAT}),
        fmt({3, GL_FLOAT}, {4, GL_FLOAT}, {3, GL_FLOAT}, {}, false, 4),
        fmt({3, GL_DOUBLE}, {4, GL_DOUBLE}, {3, GL_DOUBLE}, {2, GL_DOUBLE}, false, 4),
        fmt({2, GL_SHORT}, {3, GL_UNSIGNED_BYTE}, {3, GL_SHORT}, {1, GL_SHORT}),
        fmt({4, GL_FLOAT}, {4, GL_UNSIGNED_SHORT}, {3, GL_BYTE}, {4, GL_FLOAT}),
        fmt({4, GL_SHORT}, {3, GL_SHORT}, {}, {}, true),
        fmt({3, GL_INT}, {4, GL_INT}, {3, GL_INT}, {3, GL_INT}, true, 1),
    };
}

enum class Listed { Compile, CompileAndExecute };

// The same drawing through a list: GL_COMPILE then glCallList; or
// GL_COMPILE_AND_EXECUTE, whose execution is *executed and whose later call
// is returned.
Result runListed(const RunState &run, Listed how, Path p, const Format &f, const Data &d, GLenum mode,
                 const std::vector<GLuint> &order, Result *executed = nullptr)
{
    const GLenum listMode = how == Listed::Compile ? GL_COMPILE : GL_COMPILE_AND_EXECUTE;
    auto compile = [&] {
        glNewList(1, listMode);
        drawPath(p, f, d, mode, order);
        glEndList();
    };
    if (executed)
        *executed = runDraw(run, [] {}, compile);
    return runDraw(
        run,
        [&] {
            compile();
            glFinish(); // what the execution left buffered is not the call's
        },
        [] { glCallList(1); });
}

// The reference is immediate mode; every list path must match it. The
// current values afterwards are those the same call leaves on the client
// arrays (after a glDrawArrays some are undefined in GL; ours are the
// same on both paths).
void expectListsMatch(const RunState &run, const Compare &cmp, Path p, const Format &f, const Data &d, GLenum mode,
                      const std::vector<GLuint> &order, const std::string &what, bool andExecute = true)
{
    const Result ref = runPath(run, Path::Immediate, f, d, mode, order);
    const Result client = p == Path::ArrayElement ? ref : runPath(run, p, f, d, mode, order);
    const std::string where = std::string(pathName(p)) + ", " + describe(f) + ", mode " + std::to_string(mode) +
                              ", " + std::to_string(order.size()) + " elements, " + what;
    const Result called = runListed(run, Listed::Compile, p, f, d, mode, order);
    EXPECT_EQ(difference(ref, called, cmp), "") << "GL_COMPILE: " << where;
    EXPECT_EQ(client.current, called.current) << "current values, GL_COMPILE: " << where;
    if (!andExecute)
        return;
    Result executed;
    const Result replayed = runListed(run, Listed::CompileAndExecute, p, f, d, mode, order, &executed);
    EXPECT_EQ(difference(ref, executed, cmp), "") << "GL_COMPILE_AND_EXECUTE, executed: " << where;
    EXPECT_EQ(difference(executed, replayed, cmp), "") << "GL_COMPILE_AND_EXECUTE, called: " << where;
    EXPECT_EQ(client.current, replayed.current) << "current values, GL_COMPILE_AND_EXECUTE: " << where;
}

const Path kRecordPaths[] = {Path::ArrayElement, Path::DrawArrays, Path::Elements8, Path::Elements16,
                             Path::Elements32};

} // namespace

// A sample of formats under the states that read what a vertex carries
// (lighting, fog, sphere-map texture generation with its normals), in
// strips long enough to carry vertices across batches.
TEST(ArrayRecords, FormatsAndStates)
{
    struct Row {
        const char *name;
        StateSetup setup;
        Compare cmp;
    } rows[] = {
        {"unlit", nullptr, {false, false, true, false}},
        {"lit", lightOn, {false, false, true, false}},
        {"fog", linearFog, {false, true, true, false}},
        {"sphere map", [] { textureGeneration(GL_SPHERE_MAP); }, {true, false, true, false}},
        {"positional light, colour material",
         [] {
             positionalLight();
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
    unsigned seed = 7000;
    for (const Row &row : rows) {
        const RunState run{OGL_RGBA | OGL_DEPTH, false, row.setup};
        for (const Format &f : sampleFormats()) {
            const Data d = makeData(f, 130, seed++);
            for (Path p : kRecordPaths)
                expectListsMatch(run, row.cmp, p, f, d, GL_TRIANGLE_STRIP, iota(130), row.name);
        }
    }
}

// Every primitive kind around the buffer size, with feedback.
TEST(ArrayRecords, KindsAndCounts)
{
    const GLenum modes[] = {GL_POINTS,         GL_LINES,        GL_LINE_LOOP, GL_LINE_STRIP, GL_TRIANGLES,
                            GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_QUADS,     GL_QUAD_STRIP, GL_POLYGON};
    const Format f = fmt({3, GL_FLOAT}, {4, GL_FLOAT}, {}, {2, GL_FLOAT});
    const Format g = sampleFormats()[4];
    const RunState feedback{OGL_RGBA | OGL_DEPTH, true, nullptr};
    unsigned seed = 7100;
    for (GLenum mode : modes)
        for (long n : {1L, 59L, 60L, 61L, 130L}) {
            const Data d = makeData(f, n, seed++);
            const Data e = makeData(g, n, seed++);
            for (Path p : kRecordPaths) {
                expectListsMatch(feedback, {true, false, false, false}, p, f, d, mode, iota(n), "feedback");
                expectListsMatch({}, {}, p, g, e, mode, iota(n), "general", false);
            }
        }
}

// Colour-index visuals: index arrays of every type, lit and unlit.
TEST(ArrayRecords, ColourIndex)
{
    forEachColourIndexCase(7300, [](const Format &f, const Data &d, const RunState &run) {
        for (Path p : kRecordPaths)
            expectListsMatch(run, {}, p, f, d, GL_TRIANGLE_FAN, iota(61), "colour index");
    });
}

// Lighting is execution state: a record draws lit or unlit as lighting
// stands when it runs, whatever it was at compile time, also when the list
// enables lighting itself.
TEST(ArrayRecords, LightingIsTakenWhenTheListRuns)
{
    const Format formats[] = {fmt({3, GL_FLOAT}, {4, GL_UNSIGNED_BYTE}, {3, GL_FLOAT}),
                              fmt({3, GL_DOUBLE}, {4, GL_FLOAT}, {3, GL_SHORT}, {}, false, 4)};
    unsigned seed = 7400;
    for (const Format &f : formats) {
        const Data d = makeData(f, 61, seed++);
        for (Path p : kRecordPaths)
            for (int atCompile = 0; atCompile < 2; ++atCompile)
                for (int atCall = 0; atCall < 2; ++atCall) {
                    const RunState run{OGL_RGBA | OGL_DEPTH, false, [] {
                                           lightOn();
                                           glEnable(GL_COLOR_MATERIAL);
                                           glDisable(GL_LIGHTING);
                                       }};
                    const Result ref = runDraw(
                        run, [&] { atCall ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING); },
                        [&] { drawPath(Path::Immediate, f, d, GL_TRIANGLES, iota(61)); });
                    const Result got = runDraw(
                        run,
                        [&] {
                            atCompile ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
                            glNewList(1, GL_COMPILE);
                            drawPath(p, f, d, GL_TRIANGLES, iota(61));
                            glEndList();
                            atCall ? glEnable(GL_LIGHTING) : glDisable(GL_LIGHTING);
                        },
                        [] { glCallList(1); });
                    EXPECT_EQ(difference(ref, got, {}), "")
                        << pathName(p) << ", " << describe(f) << ", compiled " << (atCompile ? "lit" : "unlit")
                        << ", called " << (atCall ? "lit" : "unlit");
                }
        // A list that turns lighting on itself before the draw.
        const RunState run{OGL_RGBA | OGL_DEPTH, false, [] {
                               lightOn();
                               glDisable(GL_LIGHTING);
                           }};
        const Result ref = runDraw(run, [] { glEnable(GL_LIGHTING); },
                                   [&] { drawPath(Path::Immediate, f, d, GL_TRIANGLES, iota(61)); });
        for (Path p : kRecordPaths) {
            const Result got = runDraw(
                run,
                [&] {
                    glNewList(1, GL_COMPILE);
                    glEnable(GL_LIGHTING);
                    drawPath(p, f, d, GL_TRIANGLES, iota(61));
                    glEndList();
                },
                [] { glCallList(1); });
            EXPECT_EQ(difference(ref, got, {}), "") << pathName(p) << ", " << describe(f) << ", list lights itself";
        }
    }
}

// A list keeps copies: client arrays changed, repointed or freed after
// glEndList change nothing it draws.
TEST(ArrayRecords, ClientArraysChangedAfterEndListHaveNoEffect)
{
    const Format f = sampleFormats()[4];
    const Data d = makeData(f, 61, 7500);
    for (Path p : kRecordPaths) {
        const Result ref = runPath({}, Path::Immediate, f, d, GL_TRIANGLES, iota(61));
        Data mine = d;
        const Result got = runDraw(
            {},
            [&] {
                glNewList(1, GL_COMPILE);
                drawPath(p, f, mine, GL_TRIANGLES, iota(61));
                glEndList();
                for (Array *a : {&mine.vertex, &mine.color, &mine.normal, &mine.tex})
                    std::fill(a->bytes.begin(), a->bytes.end(), 0x7F);
                const GLfloat other[4] = {};
                glVertexPointer(2, GL_FLOAT, 0, other);
                glDisableClientState(GL_COLOR_ARRAY);
                for (Array *a : {&mine.vertex, &mine.color, &mine.normal, &mine.tex})
                    std::vector<unsigned char>().swap(a->bytes);
            },
            [] { glCallList(1); });
        EXPECT_EQ(difference(ref, got, {}), "") << pathName(p);
    }
}

// A draw record replayed between Begin and End is refused and leaves what
// is buffered alone.
TEST(ArrayRecords, DrawRecordInsideBeginEndIsRefused)
{
    const Format f = fmt({3, GL_FLOAT}, {4, GL_UNSIGNED_BYTE});
    const Data d = makeData(f, 9, 7600);
    const RunState run{};
    const Result ref = runPath(run, Path::Immediate, f, d, GL_TRIANGLES, iota(3));
    for (Path p : kRecordPaths) {
        if (p == Path::ArrayElement) // a list of glBegin, elements, glEnd
            continue;
        const Result got = runDraw(
            run,
            [&] {
                glNewList(1, GL_COMPILE);
                drawPath(p, f, d, GL_TRIANGLES, iota(6, 3));
                glEndList();
            },
            [&] {
                glBegin(GL_TRIANGLES);
                immediateElement(f, d, 0);
                immediateElement(f, d, 1);
                glCallList(1);
                immediateElement(f, d, 2);
                glEnd();
            });
        EXPECT_EQ(got.error, (GLenum)GL_INVALID_OPERATION) << pathName(p);
        Result same = got;
        same.error = ref.error;
        EXPECT_EQ(difference(ref, same, {}), "") << pathName(p);
    }
}

// An element record replayed outside Begin/End sets the current values
// and adds no vertex to the next primitive, with or without a vertex array.
TEST(ArrayRecords, ElementRecordOutsideBeginSetsCurrentValuesOnly)
{
    const Format formats[] = {fmt({3, GL_FLOAT}, {4, GL_FLOAT}, {3, GL_FLOAT}, {2, GL_FLOAT}),
                              fmt({}, {4, GL_FLOAT}, {3, GL_FLOAT}, {2, GL_FLOAT}),
                              fmt({3, GL_DOUBLE}, {3, GL_SHORT}, {3, GL_BYTE}, {3, GL_INT}, true),
                              fmt({}, {3, GL_SHORT}, {3, GL_BYTE}, {3, GL_INT}, true)};
    unsigned seed = 7700;
    for (const Format &f : formats) {
        Format g = f;
        g.vertex = {3, GL_FLOAT};
        const Data d = makeData(g, 4, seed++);
        auto tail = [&] {
            glBegin(GL_TRIANGLES);
            for (int i = 1; i <= 3; ++i)
                immediateElement(g, d, i);
            glEnd();
        };
        const Result ref = runDraw({}, [] {}, [&] {
            setArrays(f, d);
            immediateElement(f, d, 0);
            tail();
        });
        const Result got = runDraw(
            {},
            [&] {
                setArrays(f, d);
                glNewList(1, GL_COMPILE);
                glArrayElement(0);
                glEndList();
            },
            [&] {
                glCallList(1);
                tail();
            });
        EXPECT_EQ(difference(ref, got, {}), "") << describe(f);
        EXPECT_EQ(ref.current, got.current) << describe(f);
        EXPECT_FALSE(ref.verts.empty()) << describe(f);
    }
}

// An enabled array whose pointer was never given is left out of a record
// (as if disabled), never read through null; so is an array the visual does
// not read (a colour array in a colour-index context).
TEST(ArrayRecords, EnabledArrayWithoutPointerIsLeftOut)
{
    for (unsigned visual : {(unsigned)(OGL_RGBA | OGL_DEPTH), (unsigned)(OGL_INDEX | OGL_DEPTH)}) {
        const Format f = fmt({3, GL_FLOAT}, {}, {3, GL_FLOAT});
        const Data d = makeData(f, 6, 7800);
        const RunState run{visual, false, nullptr};
        for (Path p : kRecordPaths) {
            const Result ref = runPath(run, Path::Immediate, f, d, GL_TRIANGLES, iota(6));
            const Result got = runDraw(
                run,
                [&] {
                    glEnableClientState(GL_COLOR_ARRAY);
                    if (visual & OGL_RGBA)
                        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
                    glNewList(1, GL_COMPILE);
                    drawPath(p, f, d, GL_TRIANGLES, iota(6));
                    glEndList();
                },
                [] { glCallList(1); });
            EXPECT_EQ(difference(ref, got, {}), "") << pathName(p) << ", visual " << visual;
        }
    }
    // Nothing behind the vertex array either: an element outside Begin/End
    // still sets the current values, a draw draws nothing.
    glfix::GLContext g(OGL_RGBA | OGL_DEPTH, 16, 16);
    ASSERT_NE(g.gc, nullptr);
    // Three elements, as the draw reads three.
    const GLfloat normal[9] = {0, 1, 0, 0, 1, 0, 0, 1, 0};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glNormalPointer(GL_FLOAT, 0, normal);
    glNewList(1, GL_COMPILE);
    glArrayElement(0);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEndList();
    glfix::startRecording();
    glCallList(1);
    glFinish();
    EXPECT_EQ(glfix::drawCalls().size(), 0u);
    GLfloat n[3];
    glGetFloatv(GL_CURRENT_NORMAL, n);
    EXPECT_EQ(n[1], 1.0f);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// A list shared with a context of the other visual kind: its colours of the
// other kind are dropped there, and the vertices take that context's
// current colour or index, as the same draw without that array would.
TEST(ArrayRecords, SharedListFollowsTheVisualThatRunsIt)
{
    OGLSurface *rgbaSurface = oglCreateSurface(32, 32, OGL_RGBA | OGL_DEPTH);
    OGLSurface *indexSurface = oglCreateSurface(32, 32, OGL_INDEX | OGL_DEPTH);
    OGLContext *rgba = rgbaSurface ? oglCreateContext(rgbaSurface, nullptr) : nullptr;
    OGLContext *index = indexSurface ? oglCreateContext(indexSurface, rgba) : nullptr;
    ASSERT_TRUE(rgba && index);
    const GLfloat v[18] = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0, 0.5f, 0, -0.9f, 0, 0, -0.2f, 0, 0, -0.5f, 0.8f, 0};
    // Room for six colours of four shorts.
    alignas(4) const GLubyte c[48] = {255, 0,  0,  255, 0,  255, 0,  255, 0,  0,  255, 255, 9,  9,  9,  9,
                                      8,   8,  8,  8,   7,  7,   7,  7,   1,  2,  3,   4,   5,  6,  7,  8,
                                      9,   10, 11, 12,  13, 14,  15, 16,  17, 18, 19,  20,  21, 22, 23, 24};
    const GLfloat ix[6] = {3, 5, 7, 9, 11, 13};
    const GLenum generalColor[2] = {GL_UNSIGNED_BYTE, GL_SHORT}; // fast and general colour formats
    auto arrays = [&](int variant) {
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_INDEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, v);
        glColorPointer(4, generalColor[variant], 0, c);
        glIndexPointer(GL_FLOAT, 0, ix);
    };
    auto drawn = [] {
        glFinish();
        std::vector<unsigned> out;
        for (const glfix::DrawCall &call : glfix::drawCalls())
            for (const __glVertexRec &w : call.v) {
                unsigned xy[2];
                memcpy(xy, &w.ndc, sizeof xy);
                out.insert(out.end(), {w.frontColor.Pack, xy[0], xy[1]});
            }
        return out;
    };
    auto immediate = [&] {
        glfix::startRecording();
        glBegin(GL_TRIANGLES);
        for (int i = 0; i < 6; ++i)
            glVertex3fv(v + 3 * i);
        glEnd();
        return drawn();
    };
    auto compile = [&](GLuint list, int variant) {
        arrays(variant);
        glNewList(list, GL_COMPILE);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        glBegin(GL_TRIANGLES);
        for (int i = 0; i < 6; ++i)
            glArrayElement(i);
        glEnd();
        glEndList();
    };
    for (int variant = 0; variant < 2; ++variant) {
        // Compiled in the RGBA context (list 1) and in the index one (list 2),
        // each list called in the other.
        ASSERT_TRUE(oglMakeCurrent(rgba, rgbaSurface));
        compile(1, variant);
        ASSERT_TRUE(oglMakeCurrent(index, indexSurface));
        compile(2, variant);

        glIndexf(21);
        std::vector<unsigned> want = immediate();
        want.insert(want.end(), want.begin(), want.end());
        glfix::startRecording();
        glCallList(1);
        EXPECT_EQ(drawn(), want) << "RGBA list in the index context, variant " << variant;

        ASSERT_TRUE(oglMakeCurrent(rgba, rgbaSurface));
        glColor4ub(1, 2, 3, 4);
        want = immediate();
        want.insert(want.end(), want.begin(), want.end());
        glfix::startRecording();
        glCallList(2);
        EXPECT_EQ(drawn(), want) << "index list in the RGBA context, variant " << variant;
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
    RenRecordEnable(0);
    RenRecordClear();
    oglMakeCurrent(nullptr, nullptr);
    oglDestroyContext(index);
    oglDestroyContext(rgba);
    oglDestroySurface(indexSurface);
    oglDestroySurface(rgbaSurface);
}

// What an immediate primitive of the same kind left buffered is drawn as
// that primitive before a draw record adds its own, as before the same
// draw on the client arrays.
TEST(ArrayRecords, BufferedVerticesAreDrawnFirst)
{
    const Format f = fmt({3, GL_FLOAT}, {4, GL_UNSIGNED_BYTE});
    const Data d = makeData(f, 100, 7900);
    for (GLenum mode : {GL_TRIANGLE_STRIP, GL_LINE_LOOP, GL_POLYGON, GL_QUAD_STRIP}) {
        auto first = [&] {
            setArrays(f, d);
            glBegin(mode);
            for (int i = 0; i < 41; ++i)
                immediateElement(f, d, i);
            glEnd();
        };
        for (Path p : {Path::DrawArrays, Path::Elements16}) {
            // The client draw hands the buffer over first too.
            const Result ref = runDraw({}, [] {}, [&] {
                first();
                drawPath(p, f, d, mode, iota(50, 41));
            });
            const Result got = runDraw(
                {},
                [&] {
                    glNewList(1, GL_COMPILE);
                    drawPath(p, f, d, mode, iota(50, 41));
                    glEndList();
                },
                [&] {
                    first();
                    glCallList(1);
                });
            EXPECT_EQ(difference(ref, got, {}), "") << pathName(p) << ", mode " << mode;
        }
    }
}

// A draw record after an immediate primitive of its own kind drawn with
// four-component vertices starts on the three-component path, as the same
// draw on the client arrays does.
TEST(ArrayRecords, FourComponentPathIsLeftAtTheStart)
{
    const Format f = fmt({3, GL_FLOAT}, {4, GL_FLOAT});
    const Data d = makeData(f, 61, 8000);
    const RunState run{OGL_RGBA | OGL_DEPTH, true, [] {
                           glBegin(GL_TRIANGLE_STRIP);
                           glVertex4f(0.1f, 0.2f, 0.3f, 2.0f);
                           glVertex4f(0.5f, 0.2f, 0.3f, 2.0f);
                           glVertex4f(0.1f, 0.6f, 0.3f, 0.5f);
                           glEnd();
                       }};
    for (Path p : {Path::DrawArrays, Path::Elements32}) {
        const Result ref = runPath(run, p, f, d, GL_TRIANGLE_STRIP, iota(61));
        const Result got = runListed(run, Listed::Compile, p, f, d, GL_TRIANGLE_STRIP, iota(61));
        EXPECT_EQ(difference(ref, got, {true, false, false, false}), "") << pathName(p);
    }
}
