// Vertex arrays against immediate mode on the same vertices, side by side:
// glArrayElement, glDrawArrays and glDrawElements, fast and general
// routines, lit and unlit. Both faces are culled, so the pipeline alone is
// measured. Items are vertices.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <benchmark/benchmark.h>

#include "../tests/gl_fixture.h"

#include <cmath>
#include <vector>

namespace {

// Made anew in each benchmark, so enables and array pointers set for one run do not carry over to
// the next.
struct Ctx : glfix::GLContext {
    Ctx() : GLContext(OGL_RGBA | OGL_DEPTH, 256, 256) {}
};

// Separate triangles over the view, each vertex with its own colour and
// normal.
struct Mesh {
    // Parallel arrays indexed by vertex: three floats of xyz and of normal, four bytes of rgba.
    // Vertex i starts at 3 * i in the first two and at 4 * i in the last.
    std::vector<GLfloat> xyz, normal;
    std::vector<GLdouble> xyzd;
    std::vector<GLubyte> rgba;
    std::vector<GLushort> grid;       // a 64 x 64 grid as u16 triangles
    // gridXyz and gridNormal hold the 4096 distinct grid points. The expanded pair holds one entry
    // per index, so expanded vertex i is grid point grid[i] and both forms draw the same
    // triangles.
    std::vector<GLfloat> gridXyz, gridNormal, gridExpanded, gridExpandedNormal;
    int vertices = 0;

    explicit Mesh(int triangles)
    {
        vertices = 3 * triangles;
        for (int i = 0; i < triangles; ++i) {
            // 40 columns by 25 rows give 1000 places; triangle 1000 lands on triangle 0 again. The
            // largest x is 0.855 + 0.01, so nothing reaches the edge of the view and no clipping
            // is measured.
            const float x = -0.9f + 1.8f * (float)(i % 40) / 40.0f;
            const float y = -0.9f + 1.8f * (float)(i / 40 % 25) / 25.0f;
            const float p[9] = {x, y, 0, x + 0.01f, y, 0, x, y + 0.01f, 0};
            xyz.insert(xyz.end(), p, p + 9);
            for (int k = 0; k < 3; ++k) {
                const float a = 0.001f * (float)(3 * i + k);
                // Unit length, since 0.36 + 0.64 = 1, so lighting needs no GL_NORMALIZE.
                const float n[3] = {std::sin(a) * 0.6f, std::cos(a) * 0.6f, 0.8f};
                normal.insert(normal.end(), n, n + 3);
                const GLubyte c[4] = {(GLubyte)i, (GLubyte)(i >> 8), (GLubyte)k, 255};
                rgba.insert(rgba.end(), c, c + 4);
            }
        }
        xyzd.assign(xyz.begin(), xyz.end());
        const int n = 64;
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i) {
                // Dividing by n - 1 puts the first and last points exactly at the ends, -0.9 and
                // 0.9.
                const float p[3] = {-0.9f + 1.8f * i / (n - 1), -0.9f + 1.8f * j / (n - 1), 0.0f};
                gridXyz.insert(gridXyz.end(), p, p + 3);
                const float q[3] = {0.0f, 0.6f, 0.8f};
                gridNormal.insert(gridNormal.end(), q, q + 3);
            }
        // Both loops stop one short because a cell also uses the next column and row: 63 * 63
        // cells of 6 indices make 23814.
        for (int j = 0; j + 1 < n; ++j)
            for (int i = 0; i + 1 < n; ++i) {
                // Corners of one cell, c and d being a row above a and b. For j = 1, i = 2 they
                // are 66, 67, 130 and 131, giving triangles 66 67 130 and 67 131 130, both wound
                // the same way. The highest index is 4095, well within a GLushort.
                const GLushort a = (GLushort)(j * n + i), b = (GLushort)(a + 1), c = (GLushort)(a + n),
                               d = (GLushort)(c + 1);
                const GLushort t[6] = {a, b, c, b, d, c};
                grid.insert(grid.end(), t, t + 6);
            }
        for (GLushort k : grid) {
            gridExpanded.insert(gridExpanded.end(), &gridXyz[3 * k], &gridXyz[3 * k] + 3);
            gridExpandedNormal.insert(gridExpandedNormal.end(), &gridNormal[3 * k], &gridNormal[3 * k] + 3);
        }
    }
};

constexpr int kTriangles = 300000;

const Mesh &mesh()
{
    // Built on the first call and kept until the program ends, so the pointers given to GL stay
    // valid. setUp makes that first call, which keeps the building out of the timed loops.
    static const Mesh m(kTriangles);
    return m;
}

// On false the run is already marked as skipped and the caller must return without drawing. All
// three pointers are set, but only the normal or the colour array is enabled beside the positions,
// so lit and unlit runs each fetch two arrays.
bool setUp(benchmark::State &state, Ctx &ctx, bool lit)
{
    if (!ctx.c) {
        state.SkipWithError("no context");
        return false;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT_AND_BACK);
    if (lit) {
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
    }
    const Mesh &m = mesh();
    glVertexPointer(3, GL_FLOAT, 0, m.xyz.data());
    glColorPointer(4, GL_UNSIGNED_BYTE, 0, m.rgba.data());
    glNormalPointer(GL_FLOAT, 0, m.normal.data());
    glEnableClientState(GL_VERTEX_ARRAY);
    if (lit)
        glEnableClientState(GL_NORMAL_ARRAY);
    else
        glEnableClientState(GL_COLOR_ARRAY);
    return true;
}

void immediate(bool lit)
{
    const Mesh &m = mesh();
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < m.vertices; ++i) {
        // The normal or colour has to come before glVertex3fv, which issues the vertex with the
        // current values.
        if (lit)
            glNormal3fv(&m.normal[3 * i]);
        else
            glColor4ubv(&m.rgba[4 * i]);
        glVertex3fv(&m.xyz[3 * i]);
    }
    glEnd();
    // Inside the timed call, so work still buffered at glEnd is charged to this iteration.
    glFlush();
}

void BM_Immediate(benchmark::State &state)
{
    Ctx ctx;
    const bool lit = state.range(0) != 0;
    if (!setUp(state, ctx, lit))
        return;
    for (auto _ : state)
        immediate(lit);
    state.SetItemsProcessed(state.iterations() * mesh().vertices);
}
BENCHMARK(BM_Immediate)->Arg(0)->Arg(1)->ArgName("lit");

// One call per vertex, as in immediate mode, but GL fetches the attributes from the enabled
// arrays.
void BM_ArrayElement(benchmark::State &state)
{
    Ctx ctx;
    if (!setUp(state, ctx, state.range(0) != 0))
        return;
    const int n = mesh().vertices;
    for (auto _ : state) {
        glBegin(GL_TRIANGLES);
        for (int i = 0; i < n; ++i)
            glArrayElement(i);
        glEnd();
        glFlush();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ArrayElement)->Arg(0)->Arg(1)->ArgName("lit");

void BM_DrawArrays(benchmark::State &state)
{
    Ctx ctx;
    if (!setUp(state, ctx, state.range(0) != 0))
        return;
    const int n = mesh().vertices;
    for (auto _ : state) {
        glDrawArrays(GL_TRIANGLES, 0, n);
        glFlush();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DrawArrays)->Arg(0)->Arg(1)->ArgName("lit");

// The same vertices as doubles: the general routine.
void BM_DrawArraysGeneral(benchmark::State &state)
{
    Ctx ctx;
    if (!setUp(state, ctx, state.range(0) != 0))
        return;
    // Must follow setUp, which points the vertex array at the floats. Only the positions change
    // type; the normals or colours stay as they were.
    glVertexPointer(3, GL_DOUBLE, 0, mesh().xyzd.data());
    const int n = mesh().vertices;
    for (auto _ : state) {
        glDrawArrays(GL_TRIANGLES, 0, n);
        glFlush();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_DrawArraysGeneral)->Arg(0)->Arg(1)->ArgName("lit");

// A 64 x 64 grid: u16 indices against the expanded vertices.
void BM_GridDrawElements(benchmark::State &state)
{
    Ctx ctx;
    if (!setUp(state, ctx, true))
        return;
    const Mesh &m = mesh();
    // Positions and normals must be replaced together, since one index selects from both arrays.
    glVertexPointer(3, GL_FLOAT, 0, m.gridXyz.data());
    glNormalPointer(GL_FLOAT, 0, m.gridNormal.data());
    const GLsizei n = (GLsizei)m.grid.size();
    for (auto _ : state) {
        for (int k = 0; k < 10; ++k)
            glDrawElements(GL_TRIANGLES, n, GL_UNSIGNED_SHORT, m.grid.data());
        glFlush();
    }
    // Counts indices, not distinct points: 23814 * 10 = 238140 items per iteration, the same as in
    // the expanded run, so the two rates compare directly.
    state.SetItemsProcessed(state.iterations() * n * 10);
}
BENCHMARK(BM_GridDrawElements);

void BM_GridDrawArraysExpanded(benchmark::State &state)
{
    Ctx ctx;
    if (!setUp(state, ctx, true))
        return;
    const Mesh &m = mesh();
    // No index array here: every shared corner is stored and read again, 23814 vertices in place
    // of 4096.
    glVertexPointer(3, GL_FLOAT, 0, m.gridExpanded.data());
    glNormalPointer(GL_FLOAT, 0, m.gridExpandedNormal.data());
    const GLsizei n = (GLsizei)m.grid.size();
    for (auto _ : state) {
        for (int k = 0; k < 10; ++k)
            glDrawArrays(GL_TRIANGLES, 0, n);
        glFlush();
    }
    state.SetItemsProcessed(state.iterations() * n * 10);
}
BENCHMARK(BM_GridDrawArraysExpanded);

} // namespace

BENCHMARK_MAIN();
