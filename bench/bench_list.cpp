// Display lists against immediate mode: a lit mesh of 300,000 triangles
// with back faces culled, drawn by immediate calls and by one compiled
// list, side by side; and the same list placed wholly outside the view,
// with the optimiser's boxes (the default) and without (level 0); and what
// compiling the list costs, with the optimiser's vertex runs (the default)
// and with boxes alone (level 4,3ff). The rasterizer's polygon operation is
// replaced by one that draws nothing.
// On a busy machine compare with --benchmark_repetitions=8
// --benchmark_enable_random_interleaving=true on one pinned core.
#include "../tests/gl_fixture.h"

#include <GL/gl.h>
#include <GL/ogl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

constexpr int kTriangles = 300000;
constexpr int kVerts = 3 * kTriangles;

struct Mesh {
    std::vector<GLfloat> pos, normal;
    Mesh() : pos(3 * kVerts), normal(3 * kVerts)
    {
        for (int k = 0; k < kVerts; k++) {
            const int t = k / 3, c = k % 3;
            const float x = -1.8f + 3.6f * (float)(t % 600) / 600.0f;
            const float y = -1.8f + 3.6f * (float)(t / 600) / 500.0f;
            // Every other triangle faces away and is culled.
            const float dx = (c == 1) ? 0.006f : 0.0f, dy = (c == 2) ? ((t & 1) ? -0.007f : 0.007f) : 0.0f;
            pos[3 * k] = x + dx;
            pos[3 * k + 1] = y + dy;
            pos[3 * k + 2] = 0.3f * std::sin(3.0f * x) * std::cos(2.0f * y);
            const float a = 0.37f * (float)k;
            normal[3 * k] = 0.3f * std::cos(a);
            normal[3 * k + 1] = 0.3f * std::sin(a);
            normal[3 * k + 2] = 0.9f;
        }
    }
    void draw() const
    {
        glBegin(GL_TRIANGLES);
        for (int k = 0; k < kVerts; k++) {
            glNormal3fv(&normal[3 * k]);
            glVertex3fv(&pos[3 * k]);
        }
        glEnd();
    }
};

const Mesh &mesh()
{
    static const Mesh m;
    return m;
}

void noPolygons(RasterContext *, GLint, __glVertexRec *, GLint) {}

struct Scene : glfix::GLContext {
    explicit Scene(const char *level) : GLContext(OGL_RGBA | OGL_DEPTH, 64, 64)
    {
        glMatrixMode(GL_PROJECTION);
        glOrtho(-2, 2, -2, 2, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        const GLfloat p[4] = {0.3f, 0.4f, 1.0f, 0.0f};
        glLightfv(GL_LIGHT0, GL_POSITION, p);
        glEnable(GL_CULL_FACE);
        glFlush();
        gc->methods.renderTriangle = noPolygons;
        (void)level;
    }
};

// The optimisation level is read when a context is made.
std::unique_ptr<Scene> makeScene(const char *level)
{
    if (level)
        setenv("_OGL_DL_OPT_LVL", level, 1);
    else
        unsetenv("_OGL_DL_OPT_LVL");
    auto s = std::make_unique<Scene>(level);
    unsetenv("_OGL_DL_OPT_LVL");
    return s;
}

void compile(GLuint name)
{
    glNewList(name, GL_COMPILE);
    mesh().draw();
    glEndList();
}

void BM_MeshImmediate(benchmark::State &state)
{
    auto s = makeScene(nullptr);
    for (auto _ : state) {
        mesh().draw();
        glFlush();
    }
    state.SetItemsProcessed(state.iterations() * kVerts);
}

void BM_MeshList(benchmark::State &state)
{
    auto s = makeScene(nullptr);
    compile(1);
    for (auto _ : state) {
        glCallList(1);
        glFlush();
    }
    state.SetItemsProcessed(state.iterations() * kVerts);
}

// range(0): 1 with the optimiser, 0 at level 0.
void BM_MeshListOutside(benchmark::State &state)
{
    const bool boxes = state.range(0) != 0;
    auto s = makeScene(boxes ? nullptr : "0");
    state.SetLabel(boxes ? "boxes" : "level 0");
    compile(1);
    glTranslatef(10, 0, 0);
    for (auto _ : state) {
        glCallList(1);
        glFlush();
    }
    state.SetItemsProcessed(state.iterations() * kVerts);
}

// One glCallList of an empty list among range(0) defined lists: what the
// name lookup costs as the store grows. range(1) names, spread over the
// whole store, are called in turn (0: every list); range(2) 1 calls them in
// name order, 0 in a scattered order, so that no cache of the last one
// found helps. With a fixed count of names called, the lists' own memory
// stays the same whatever the store's size.
void BM_CallAmong(benchmark::State &state)
{
    glfix::GLContext g(OGL_RGBA, 16, 16);
    const GLuint n = (GLuint)state.range(0);
    const GLuint called = state.range(1) ? (GLuint)state.range(1) : n;
    const bool inOrder = state.range(2) != 0;
    const GLuint base = glGenLists((GLsizei)n);
    for (GLuint i = 0; i < n; i++) {
        glNewList(base + i, GL_COMPILE);
        glEndList();
    }
    std::vector<GLuint> names(called);
    for (GLuint i = 0; i < called; i++) {
        const uint64_t k = inOrder ? i : (uint64_t)i * 7919u % called;
        names[i] = base + (GLuint)(k * n / called);
    }
    GLuint k = 0;
    for (auto _ : state) {
        glCallList(names[k]);
        if (++k == called)
            k = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

// glCallLists over range(0) lists of one triangle each, all different.
void BM_CallListsTriangles(benchmark::State &state)
{
    glfix::GLContext g(OGL_RGBA, 16, 16);
    g.gc->methods.renderTriangle = noPolygons;
    const GLsizei n = (GLsizei)state.range(0);
    const GLuint base = glGenLists(n);
    std::vector<GLuint> names((size_t)n);
    for (GLsizei i = 0; i < n; i++) {
        names[(size_t)i] = base + (GLuint)i;
        glNewList(base + (GLuint)i, GL_COMPILE);
        glBegin(GL_TRIANGLES);
        glVertex2f(-0.5f, -0.5f);
        glVertex2f(0.5f, -0.5f);
        glVertex2f(0.0f, 0.5f + (float)(i % 100) * 0.001f);
        glEnd();
        glEndList();
    }
    for (auto _ : state) {
        glCallLists(n, GL_UNSIGNED_INT, names.data());
        glFlush();
    }
    state.SetItemsProcessed(state.iterations() * n);
}

BENCHMARK(BM_CallAmong)
    ->Args({1000, 0, 0})
    ->Args({200000, 0, 0})
    ->Args({1000, 0, 1})
    ->Args({200000, 0, 1})
    ->Args({200000, 1000, 0});
BENCHMARK(BM_CallListsTriangles)->Arg(100000)->Unit(benchmark::kMillisecond);
// range(0): 1 with vertex runs, 0 with boxes alone.
void BM_MeshCompile(benchmark::State &state)
{
    const bool runs = state.range(0) != 0;
    auto s = makeScene(runs ? nullptr : "4,3ff");
    state.SetLabel(runs ? "runs" : "boxes alone");
    for (auto _ : state)
        compile(1);
    state.SetItemsProcessed(state.iterations() * kVerts);
}

BENCHMARK(BM_MeshImmediate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshListOutside)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MeshCompile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
