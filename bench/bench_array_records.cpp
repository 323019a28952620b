// Display lists of arrays against the client arrays they were compiled from:
// a lit mesh of 300,000 triangles with both faces culled, so the pipeline
// alone is measured. Items are vertices. The list as the optimiser leaves it
// is replayed under its box (inside the view); with the optimiser off
// (_OGL_DL_OPT_LVL=0) the plain replay is measured.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <benchmark/benchmark.h>

#include "../tests/gl_fixture.h"

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kTriangles = 300000;

struct Mesh {
    std::vector<GLfloat> v, n;
    Mesh() : v(kTriangles * 9), n(kTriangles * 9)
    {
        for (int i = 0; i < kTriangles; ++i) {
            const float x = -0.9f + 1.8f * (float)(i % 500) / 500.0f;
            const float y = -0.9f + 1.8f * (float)(i / 500 % 600) / 600.0f;
            const float p[9] = {x, y, 0, x + 0.003f, y, 0, x, y + 0.003f, 0};
            for (int k = 0; k < 9; ++k) {
                v[i * 9 + k] = p[k];
                n[i * 9 + k] = (k % 3 == 2) ? 1.0f : 0.0f;
            }
        }
    }
};

// The optimiser level is read when a context is made.
inline unsigned optimiser(bool on)
{
    if (on)
        unsetenv("_OGL_DL_OPT_LVL");
    else
        setenv("_OGL_DL_OPT_LVL", "0", 1);
    return OGL_RGBA | OGL_DEPTH;
}

struct LitScene : glfix::GLContext {
    Mesh mesh;
    explicit LitScene(bool optimised = true) : GLContext(optimiser(optimised), 256, 256)
    {
        unsetenv("_OGL_DL_OPT_LVL");
        if (!c)
            return;
        glEnable(GL_LIGHTING);
        glEnable(GL_LIGHT0);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT_AND_BACK);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, mesh.v.data());
        glNormalPointer(GL_FLOAT, 0, mesh.n.data());
    }
};

void BM_LitCulledClientDrawArrays(benchmark::State &state)
{
    LitScene s;
    if (!s.c) {
        state.SkipWithError("no context");
        return;
    }
    for (auto _ : state) {
        glDrawArrays(GL_TRIANGLES, 0, kTriangles * 3);
        glFlush();
    }
    state.SetItemsProcessed(state.iterations() * kTriangles * 3);
}
BENCHMARK(BM_LitCulledClientDrawArrays)->Unit(benchmark::kMillisecond);

void listed(benchmark::State &state, bool optimised)
{
    LitScene s(optimised);
    if (!s.c) {
        state.SkipWithError("no context");
        return;
    }
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glDrawArrays(GL_TRIANGLES, 0, kTriangles * 3);
    glEndList();
    for (auto _ : state) {
        glCallList(list);
        glFlush();
    }
    state.SetItemsProcessed(state.iterations() * kTriangles * 3);
}
void BM_LitCulledDrawArraysList(benchmark::State &state) { listed(state, true); }
void BM_LitCulledDrawArraysListUnoptimised(benchmark::State &state) { listed(state, false); }
BENCHMARK(BM_LitCulledDrawArraysList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LitCulledDrawArraysListUnoptimised)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
