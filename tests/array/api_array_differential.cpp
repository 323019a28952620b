// The array commands against immediate mode: the same elements drawn through
// glBegin/glEdgeFlag/glTexCoord/glColor/glNormal/glVertex and through the
// array paths must reach the rasterizer and the feedback buffer identically.
#include "array/array_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

using namespace arrtest;

namespace {

// The ten primitive kinds of GL 1.1, walked by the two tests that vary kind and count together.
const GLenum kModes[] = {GL_POINTS,    GL_LINES,          GL_LINE_LOOP,  GL_LINE_STRIP, GL_TRIANGLES,
                         GL_TRIANGLE_STRIP, GL_TRIANGLE_FAN, GL_QUADS, GL_QUAD_STRIP, GL_POLYGON};

// Every fast format: two or three floats, four colour formats, three
// texture formats, with and without normals.
std::vector<Format> fastFormats()
{
    // Gives 2 * 4 * 3 * 2 = 48 formats. Normals change fastest, then texture, colour and vertex
    // size, and the sampling in generalAndSampledFast depends on that order: with an odd step,
    // neighbouring samples alternate between having normals and not.
    std::vector<Format> out;
    // The empty first entry stands for no array of that kind, here and in the texture list, so the
    // plain vertex-only format is among the results.
    const Attr colors[] = {{}, {4, GL_UNSIGNED_BYTE}, {3, GL_FLOAT}, {4, GL_FLOAT}};
    const Attr texs[] = {{}, {2, GL_FLOAT}, {4, GL_FLOAT}};
    for (int v = 2; v <= 3; v++)
        for (const Attr &c : colors)
            for (const Attr &t : texs)
                for (int n = 0; n < 2; n++) {
                    Format f;
                    f.vertex = {v, GL_FLOAT};
                    f.color = c;
                    f.tex = t;
                    if (n)
                        f.normal = {3, GL_FLOAT};
                    out.push_back(f);
                }
    return out;
}

// Formats only the general routines serve.
std::vector<Format> generalFormats()
{
    // Tests pick entries from this list by position: 0 for the all-double format and 3 for
    // four-component vertices. Add new formats at the end, or those tests will silently run
    // something else.
    std::vector<Format> out;
    // The arguments are in the order vertex, colour, normal, texture, which is not the memory
    // order of the interleaved GL formats.
    auto add = [&](Attr v, Attr c, Attr n, Attr t, bool e, GLint pad = 0) { out.push_back(fmt(v, c, n, t, e, pad)); };
    add({3, GL_DOUBLE}, {4, GL_DOUBLE}, {3, GL_DOUBLE}, {2, GL_DOUBLE}, false, 3);
    add({2, GL_SHORT}, {3, GL_UNSIGNED_BYTE}, {3, GL_SHORT}, {1, GL_SHORT}, false);
    add({3, GL_INT}, {4, GL_BYTE}, {3, GL_INT}, {3, GL_INT}, false, 1);
    add({4, GL_FLOAT}, {4, GL_UNSIGNED_SHORT}, {3, GL_BYTE}, {4, GL_FLOAT}, false);
    add({4, GL_SHORT}, {3, GL_SHORT}, {}, {}, true);
    add({3, GL_FLOAT}, {4, GL_INT}, {}, {2, GL_INT}, true, 1);
    add({2, GL_DOUBLE}, {4, GL_UNSIGNED_INT}, {3, GL_FLOAT}, {}, false);
    add({3, GL_FLOAT}, {4, GL_FLOAT}, {3, GL_FLOAT}, {2, GL_FLOAT}, false, 1); // fast format, odd stride
    return out;
}

// The general formats, then every step-th fast one.
std::vector<Format> generalAndSampledFast(size_t step)
{
    std::vector<Format> formats = generalFormats();
    const std::vector<Format> fast = fastFormats();
    // step must be at least 1, because 0 would loop forever. Step 7 takes entries 0, 7, 14 and so
    // on to 42, which makes 7 fast formats after the 8 general ones; step 5 takes 10.
    for (size_t i = 0; i < fast.size(); i += step)
        formats.push_back(fast[i]);
    return formats;
}

struct StateRow {
    const char *name;
    // Used for the reference run and for the path under test alike, so both draw in the same GL
    // state. The initializers give the context flags, whether to run in feedback mode, and a setup
    // function that may be null.
    RunState run;
    // Goes with the state: rows that need a different comparison set its flags here, and {} keeps
    // the defaults.
    Compare cmp;
};

std::vector<StateRow> stateRows()
{
    // Callers index the returned rows: 0 is plain, 1 is lit and 6 is colour material. Put new rows
    // after the last one so that these positions hold.
    std::vector<StateRow> rows;
    rows.push_back({"plain", {}, {}});
    rows.push_back({"lit", {OGL_RGBA | OGL_DEPTH, false, lightOn}, {}});
    rows.push_back({"fog",
                    {OGL_RGBA | OGL_DEPTH, false, linearFog},
                    {false, true, false, false}});
    rows.push_back({"texgen",
                    {OGL_RGBA | OGL_DEPTH, false, [] { textureGeneration(GL_EYE_LINEAR); }},
                    {true, false, false, false}});
    rows.push_back({"texture, no generation",
                    {OGL_RGBA | OGL_DEPTH, false, [] { glEnable(GL_TEXTURE_2D); }},
                    {true, false, false, false}});
    rows.push_back({"positional light, local viewer",
                    {OGL_RGBA | OGL_DEPTH, false,
                     [] {
                         positionalLight();
                         // A cutoff below the default of 180 degrees turns the light into a spot,
                         // so the lighting of a vertex also depends on where it lies in the cone.
                         glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 60.0f);
                     }},
                    {}});
    rows.push_back({"colour material",
                    {OGL_RGBA | OGL_DEPTH, false,
                     [] {
                         lightOn();
                         // With lighting on, glColor has no effect on the result unless colour
                         // material is enabled. This is what lets the colour array influence lit
                         // vertices.
                         glEnable(GL_COLOR_MATERIAL);
                     }},
                    {}});
    rows.push_back({"two-sided, culled",
                    {OGL_RGBA | OGL_DEPTH, false,
                     [] {
                         lightOn();
                         // Enabled for the same reason as in the row above: otherwise the array's
                         // colours would not reach the lit result.
                         glEnable(GL_COLOR_MATERIAL);
                         twoSidedCulled();
                     }},
                    {false, false, false, true}});
    rows.push_back({"user clip plane",
                    {OGL_RGBA | OGL_DEPTH, false, clipPlaneOn},
                    {}});
    rows.push_back({"polygon mode line, edge flag off",
                    {OGL_RGBA | OGL_DEPTH, false, outlinedNoEdges},
                    {false, false, true, false}});
    rows.push_back({"feedback", {OGL_RGBA | OGL_DEPTH, true, nullptr}, {true, false, false, false}});
    rows.push_back({"lit feedback", {OGL_RGBA | OGL_DEPTH, true, lightOn}, {true, false, false, false}});
    return rows;
}

void expectSame(const RunState &run, const Compare &cmp, Path p, const Format &f, const Data &d, GLenum mode,
                const std::vector<GLuint> &order, const std::string &what)
{
    // Immediate mode serves as the expected result, so no stored values are needed. Both runs get
    // the same data, element order and state, and differ only in the path.
    const Result ref = runPath(run, Path::Immediate, f, d, mode, order);
    const Result got = runPath(run, p, f, d, mode, order);
    // An empty string means the two results agree; otherwise the text says what differs and ends
    // up in the failure message.
    const std::string diff = difference(ref, got, cmp);
    EXPECT_EQ(diff, "") << pathName(p) << ", " << describe(f) << ", mode " << mode << ", " << order.size()
                        << " elements, " << what;
    // Two runs that both drew nothing would compare equal, so this fails when the reference is
    // empty although something was due. Four elements complete at least one primitive of any kind
    // in kModes, quads included, so shorter orders are excused. Points and polygons are excused at
    // any length. Looking at ref alone is enough, as got has just been compared with it.
    EXPECT_FALSE(ref.verts.empty() && ref.feedback.empty() && !order.empty() && mode != GL_POINTS && mode != GL_POLYGON &&
                 order.size() >= 4)
        << "nothing drawn: " << what << ", " << describe(f) << ", mode " << mode << ", " << pathName(p);
}

} // namespace

// Every fast format, lit and unlit, as triangles across a buffer boundary.
TEST(ArrayDifferential, ArrayElementEveryFastFormat)
{
    // Positions 0 and 1 are the plain and the lit row.
    const StateRow rows[] = {stateRows()[0], stateRows()[1]};
    // Counting up from a fixed start gives each format its own data while keeping a failure
    // repeatable from run to run.
    unsigned seed = 1;
    for (const StateRow &row : rows)
        for (const Format &f : fastFormats()) {
            // 61 elements make 20 whole triangles and one spare vertex, which GL drops. The spare
            // must not turn up in the output of either path.
            const Data d = makeData(f, 61, seed++);
            expectSame(row.run, row.cmp, Path::ArrayElement, f, d, GL_TRIANGLES, iota(61), row.name);
        }
}

// The general formats in every state row; the fast formats sampled.
TEST(ArrayDifferential, ArrayElementStatesAndGeneralFormats)
{
    // 8 general and 7 sampled fast formats, so the 12 state rows run over 15 formats and not over
    // the full 48 fast ones.
    const std::vector<Format> formats = generalAndSampledFast(7);
    unsigned seed = 100;
    for (const StateRow &row : stateRows())
        for (const Format &f : formats) {
            const Data d = makeData(f, 130, seed++);
            expectSame(row.run, row.cmp, Path::ArrayElement, f, d, GL_TRIANGLE_STRIP, iota(130), row.name);
            // Reuses the data of the strip but draws only its first 59 elements, one fewer than
            // the buffer size of 60 that the counts in these tests surround.
            expectSame(row.run, row.cmp, Path::ArrayElement, f, d, GL_POLYGON, iota(59), row.name);
        }
}

// Every primitive kind at the counts around the buffer size.
TEST(ArrayDifferential, ArrayElementKindsAndCounts)
{
    // The vertex attribute is left at the default that Format gives it; only colour and texture
    // are added.
    Format f;
    f.color = {4, GL_FLOAT};
    f.tex = {2, GL_FLOAT};
    // The all-double format, so the loop below covers a general routine next to a fast one.
    Format g = generalFormats()[0];
    const RunState run{OGL_RGBA | OGL_DEPTH, true, nullptr};
    const Compare cmp{true, false, false, false};
    unsigned seed = 500;
    // 59, 60 and 61 lie just below, at and just above one buffer, and 130 runs through two full
    // ones with 10 left over. The single element checks that an incomplete primitive yields the
    // same as in immediate mode.
    for (GLenum mode : kModes)
        for (long n : {1L, 59L, 60L, 61L, 130L}) {
            const Data d = makeData(f, n, seed++);
            expectSame(run, cmp, Path::ArrayElement, f, d, mode, iota(n), "feedback");
            const Data e = makeData(g, n, seed++);
            expectSame({}, {}, Path::ArrayElement, g, e, mode, iota(n), "general");
        }
}

// Colour-index mode: index arrays of every type, with and without an
// edge-flag array, lit and unlit.
TEST(ArrayDifferential, ArrayElementColourIndex)
{
    // A fan of 61 elements has 59 triangles that all share the first vertex, so that vertex has to
    // be carried along wherever the fan is split.
    forEachColourIndexCase(900, [](const Format &f, const Data &d, const RunState &run) {
        expectSame(run, {}, Path::ArrayElement, f, d, GL_TRIANGLE_FAN, iota(61), "colour index");
    });
}

// --- glDrawArrays and glDrawElements ---------------------------------------------

namespace {

// The highest element number sent through these paths is 129, which still fits an unsigned byte
// index. Larger data sets would need a limit for the 8-bit path.
const Path kDrawPaths[] = {Path::DrawArrays, Path::Elements8, Path::Elements16, Path::Elements32};

std::vector<GLuint> reversed(long n)
{
    // Descending order, so a path that ignored the index list and walked the arrays forwards would
    // give a different picture.
    std::vector<GLuint> v = iota(n);
    std::reverse(v.begin(), v.end());
    return v;
}

// Revisits elements in a scattered order: 0, 7, 14, 21, 5, 12 and so on. As 7 and 23 share no
// factor, 23 steps in a row hit each of 0 to 22 once, so the corners of a triangle are distinct
// elements. The data must hold at least 23 elements whatever n is.
std::vector<GLuint> repeating(long n)
{
    std::vector<GLuint> v((size_t)n);
    for (long i = 0; i < n; i++)
        v[(size_t)i] = (GLuint)((i * 7) % 23);
    return v;
}

} // namespace

// Every fast format, lit and unlit, through every draw path.
TEST(ArrayDifferential, DrawEveryFastFormat)
{
    const StateRow rows[] = {stateRows()[0], stateRows()[1]};
    unsigned seed = 2000;
    for (const StateRow &row : rows)
        for (const Format &f : fastFormats()) {
            // The data holds 130 elements although 61 are drawn, which leaves room for the
            // glDrawArrays run to start past element 0.
            const Data d = makeData(f, 130, seed++);
            // glDrawArrays can only draw a consecutive run, so it gets an ascending order. The
            // element paths take the reversed one, which only an index list can express.
            for (Path p : kDrawPaths)
                expectSame(row.run, row.cmp, p, f, d, GL_TRIANGLE_STRIP,
                           p == Path::DrawArrays ? iota(61, 3) : reversed(61), row.name);
        }
}

TEST(ArrayDifferential, DrawStatesAndGeneralFormats)
{
    // Step 5 adds 10 fast formats to the 8 general ones. Its samples mostly differ from those the
    // step of 7 gives the ArrayElement test.
    const std::vector<Format> formats = generalAndSampledFast(5);
    unsigned seed = 3000;
    for (const StateRow &row : stateRows())
        for (const Format &f : formats) {
            const Data d = makeData(f, 130, seed++);
            for (Path p : kDrawPaths) {
                // 130 elements are 43 triangles and one spare vertex. The element paths draw them
                // from only 23 different elements, so a vertex is used again long after its first
                // appearance.
                expectSame(row.run, row.cmp, p, f, d, GL_TRIANGLES, p == Path::DrawArrays ? iota(130) : repeating(130),
                           row.name);
                // A strip shares a vertex between neighbouring segments, so here the last vertex
                // before a split is needed again after it.
                expectSame(row.run, row.cmp, p, f, d, GL_LINE_STRIP, iota(61), row.name);
            }
        }
}

// Every kind at the counts around the buffer size (quad strips of 6 and 62
// among them, drawn exactly once), fast and general.
TEST(ArrayDifferential, DrawKindsAndCounts)
{
    Format f;
    f.color = {4, GL_UNSIGNED_BYTE};
    f.tex = {4, GL_FLOAT};
    const Format g = generalFormats()[3]; // four-component vertices
    const RunState fb{OGL_RGBA | OGL_DEPTH, true, nullptr};
    const Compare cmp{true, false, false, false};
    unsigned seed = 4000;
    // 121 is two buffers and one element more. With 6 and 62 elements a quad strip has 2 and 30
    // quads, and one drawn twice would show as extra output against the reference.
    for (GLenum mode : kModes)
        for (long n : {0L, 1L, 6L, 59L, 60L, 61L, 62L, 121L, 130L}) {
            // One element more than is drawn, so that the count of 0 still gets arrays with
            // something in them. A count of 0 must draw nothing on any path, which expectSame
            // accepts for such a short order.
            const Data d = makeData(f, n + 1, seed++);
            const Data e = makeData(g, n + 1, seed++);
            for (Path p : kDrawPaths) {
                expectSame({}, {}, p, f, d, mode, iota(n), "plain");
                expectSame(fb, cmp, p, f, d, mode, iota(n), "feedback");
                expectSame({}, {}, p, g, e, mode, iota(n), "general");
            }
        }
}

// Targeted cases: odd coordinates, colours at and past the ends of [0, 1],
// a glVertex4 run before the draw, a culled fan.
TEST(ArrayDifferential, DrawTargetedCases)
{
    // Shared by the vertex and the colour cases below.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Four-component vertices with NaN and w = 0 among them.
    {
        Format f;
        f.vertex = {4, GL_FLOAT};
        Data d = makeData(f, 12, 7);
        const float odd[][4] = {{nan, 0, 0, 1}, {0, 0, 0, 0}, {1, 1, 0, 0}, {0, nan, 0, 1}, {0, 0, 0, nan}};
        // Overwrites elements 1, 3, 5, 7 and 9 and leaves the even ones ordinary. As lines, each
        // of the first five pairs then has one normal and one odd end; as triangles, 3-4-5 has two
        // odd corners and the others one.
        for (int i = 0; i < 5; i++)
            std::memcpy(d.vertex.bytes.data() + (i * 2 + 1) * d.vertex.stride, odd[i], sizeof odd[i]);
        for (Path p : {Path::ArrayElement, Path::DrawArrays, Path::Elements16})
            for (GLenum mode : {GL_POINTS, GL_LINES, GL_TRIANGLES})
                expectSame({}, {}, p, f, d, mode, iota(12), "NaN and w = 0");
        // The three-float fast path with NaN.
        Format g;
        Data e = makeData(g, 12, 8);
        const float n3[3] = {nan, 0, 0};
        // Puts the NaN in x of element 4, the middle corner of the second triangle, with ordinary
        // triangles before and after it.
        std::memcpy(e.vertex.bytes.data() + 4 * e.vertex.stride, n3, sizeof n3);
        for (Path p : {Path::ArrayElement, Path::DrawArrays, Path::Elements32})
            expectSame({}, {}, p, g, e, GL_TRIANGLES, iota(12), "NaN");
    }
    // Colours at and past the ends of [0, 1], identical on every path.
    {
        // 1e30 does not fit an integer, so a path that converted before clamping would go wrong on
        // it, and NaN fails ordinary range comparisons. Both have to come out as they do in
        // immediate mode.
        const float values[] = {-0.2f, 0.0f, 0.5f, 1.0f, 1.5f, nan, 1e30f};
        // Runs once with three colour components and once with four.
        for (int four = 0; four < 2; four++) {
            Format f;
            f.color = {3 + four, GL_FLOAT};
            Data d = makeData(f, 49, 9);
            // The shift of 3 per component mixes the values within one colour: element 0 gets
            // -0.2, 1, 1e30 and, with four components, 0.5. Over any seven elements in a row a
            // component takes each of the seven values once.
            for (int i = 0; i < 49; i++)
                for (int k = 0; k < f.color.size; k++)
                    std::memcpy(d.color.bytes.data() + i * d.color.stride + 4 * k, &values[(i + k * 3) % 7], 4);
            // Rows 0 and 6 are the plain and the colour material state, so the values are tried
            // both as direct colours and as material colours under lighting.
            for (Path p : {Path::ArrayElement, Path::DrawArrays, Path::Elements8})
                for (const StateRow &row : {stateRows()[0], stateRows()[6]})
                    expectSame(row.run, row.cmp, p, f, d, GL_TRIANGLES, iota(48), row.name);
        }
    }
    // A glVertex4 primitive still buffered when the draw starts.
    {
        // The primitive is complete, and its w of 2 applies to these three vertices only. Those
        // drawn from the arrays afterwards must come out as if it had not been there.
        const RunState w{OGL_RGBA | OGL_DEPTH, false, [] {
                             glBegin(GL_TRIANGLES);
                             glVertex4f(0.1f, 0.1f, 0, 2);
                             glVertex4f(0.5f, 0.1f, 0, 2);
                             glVertex4f(0.1f, 0.5f, 0, 2);
                             glEnd();
                         }};
        Format f;
        const Data d = makeData(f, 61, 10);
        for (Path p : {Path::ArrayElement, Path::DrawArrays, Path::Elements8, Path::Elements16, Path::Elements32})
            expectSame(w, {}, p, f, d, GL_TRIANGLES, iota(61), "after glVertex4");
    }
    // A fan of 130 whose first triangles are culled.
    {
        // Lighting and colour material are on so that the array's normals and colours take part.
        // Vertices of culled triangles may still be needed by visible ones, above all the fan's
        // first vertex.
        const RunState cull{OGL_RGBA | OGL_DEPTH, false, [] {
                                glEnable(GL_CULL_FACE);
                                lightOn();
                                glEnable(GL_COLOR_MATERIAL);
                            }};
        Format f;
        f.color = {4, GL_FLOAT};
        f.normal = {3, GL_FLOAT};
        Data d = makeData(f, 130, 11);
        // Vertex 0 is the hub at the origin and the others lie on a circle of radius 20. Vertices
        // 1 to 19 run clockwise, from -0.05 to -0.95 radians, so the first 18 triangles face away.
        // Vertex 20 jumps to +1.0, and from there the fan turns counterclockwise and is visible.
        for (int i = 0; i < 130; i++) {
            const float a = (i < 20 ? -1.0f : 1.0f) * 0.05f * (float)i;
            const float xyz[3] = {i ? 20 * std::cos(a) : 0.0f, i ? 20 * std::sin(a) : 0.0f, 0};
            std::memcpy(d.vertex.bytes.data() + i * d.vertex.stride, xyz, sizeof xyz);
        }
        for (Path p : kDrawPaths)
            expectSame(cull, {}, p, f, d, GL_TRIANGLE_FAN, iota(130), "culled fan");
    }
}

// The draws transform four vertices at a time: odd vertices (w = 0 inside
// and outside, w < 0, NaN, infinity, negative zeros) in every lane of the
// four, runs that end short of a multiple of four, an affine and a
// projective matrix (the two lane loops), against immediate mode's one
// vertex at a time.
TEST(ArrayDifferential, DrawBatchLanes)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Under the projective matrix below, z = 20 is the eye origin (w = 0).
    const float odd[][3] = {{0, 0, 20},    {-0.0f, -0.0f, 20}, {10, 0, 20}, {0, 0, 40},
                            {nan, 0, 20},  {inf, 0, 0},        {-0.0f, 3, -0.0f}, {1, 2, -10}};
    // The array is column-major, so the -1 at index 11 lies in the w row and the 0 at index 15
    // removes the constant part. Together with the translation by -20 below, w = 20 - z: z = 40
    // gives -20, and z = -10 gives 30.
    const GLfloat projective[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -1, 0, 0, 0, 0}; // w = -z
    const RunState affine{OGL_RGBA | OGL_DEPTH, true, nullptr};
    // The matrix mode is set back to modelview before the translation, so vertices are moved first
    // and projected second. The lambda refers to the local matrix, which has to live as long as
    // this run state is used.
    const RunState perspective{OGL_RGBA | OGL_DEPTH, true, [&] {
                                   glMatrixMode(GL_PROJECTION);
                                   glLoadMatrixf(projective);
                                   glMatrixMode(GL_MODELVIEW);
                                   glTranslatef(0, 0, -20);
                               }};
    const Compare cmp{false, false, false, false};
    Format f;
    f.color = {4, GL_UNSIGNED_BYTE};
    // The odd vertices are spaced three apart and come in eight kinds, so a kind returns after 24
    // elements, in the same lane of four. Only by shifting the start through 0 to 3 does a kind
    // reach the other lanes. The counts leave tails: 23 is five groups and 3 vertices, 62 is
    // fifteen groups and 2.
    for (int lane = 0; lane < 4; lane++)
        for (long n : {23L, 62L}) {
            Data d = makeData(f, n, 50u + (unsigned)lane);
            // Starting at lane 0 this changes elements 0, 3, 6 and 9, which sit in lanes 0, 3, 2
            // and 1. A group of four thus mixes one or two odd vertices with ordinary ones, and an
            // odd one must not disturb its neighbours.
            for (long i = lane, k = 0; i < n; i += 3, k++)
                std::memcpy(d.vertex.bytes.data() + i * d.vertex.stride, odd[k % 8], sizeof odd[0]);
            // Pointers avoid copying the run states and let the failure text tell the two apart by
            // address.
            for (const RunState *run : {&affine, &perspective})
                for (GLenum mode : {GL_POINTS, GL_LINE_STRIP, GL_TRIANGLES, GL_TRIANGLE_STRIP})
                    for (Path p : {Path::DrawArrays, Path::Elements16})
                        expectSame(*run, cmp, p, f, d, mode, iota(n),
                                   std::string(run == &affine ? "affine" : "projective") + ", lane " +
                                       std::to_string(lane));
        }
}
