// Immediate-mode triangle throughput: vertex entries, buffer transformation
// and assembly for unlit triangles. With both faces culled nothing reaches
// the rasterizer, so the pipeline alone is measured; the tiny-triangle cases
// add the hand-over and a minimal rasterization. Items are vertices.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <benchmark/benchmark.h>

#include "../tests/gl_fixture.h"

namespace {

struct Ctx : glfix::GLContext {
    Ctx() : GLContext(OGL_RGBA | OGL_DEPTH, 256, 256) {}
};

constexpr int kTriangles = 1000;

void drawTriangles(float size)
{
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < kTriangles; ++i) {
        const float x = -0.9f + 1.8f * (float)(i % 40) / 40.0f;
        const float y = -0.9f + 1.8f * (float)(i / 40 % 25) / 25.0f;
        glVertex3f(x, y, 0.0f);
        glVertex3f(x + size, y, 0.0f);
        glVertex3f(x, y + size, 0.0f);
    }
    glEnd();
    glFlush();
}

void BM_TrianglesCulled(benchmark::State &state)
{
    Ctx ctx;
    if (!ctx.c) {
        state.SkipWithError("no context");
        return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT_AND_BACK);
    for (auto _ : state)
        drawTriangles(0.01f);
    state.SetItemsProcessed(state.iterations() * kTriangles * 3);
}
BENCHMARK(BM_TrianglesCulled);

void BM_TrianglesTiny(benchmark::State &state)
{
    Ctx ctx;
    if (!ctx.c) {
        state.SkipWithError("no context");
        return;
    }
    for (auto _ : state)
        drawTriangles(0.004f);
    state.SetItemsProcessed(state.iterations() * kTriangles * 3);
}
BENCHMARK(BM_TrianglesTiny);

// The same triangles through an 8 x 8 viewport: each covers a small
// fraction of a pixel, so the rasterizer does almost nothing per triangle.
void BM_TrianglesSmallViewport(benchmark::State &state)
{
    Ctx ctx;
    if (!ctx.c) {
        state.SkipWithError("no context");
        return;
    }
    glViewport(0, 0, 8, 8);
    for (auto _ : state)
        drawTriangles(0.01f);
    state.SetItemsProcessed(state.iterations() * kTriangles * 3);
}
BENCHMARK(BM_TrianglesSmallViewport);

// Half of every triangle lies right of the view volume: the per-primitive
// path and the clipper.
void BM_TrianglesHalfClipped(benchmark::State &state)
{
    Ctx ctx;
    if (!ctx.c) {
        state.SkipWithError("no context");
        return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT_AND_BACK);
    for (auto _ : state) {
        glBegin(GL_TRIANGLES);
        for (int i = 0; i < kTriangles; ++i) {
            const float y = -0.9f + 1.8f * (float)(i % 50) / 50.0f;
            glVertex3f(0.95f, y, 0.0f);
            glVertex3f(1.05f, y, 0.0f);
            glVertex3f(0.95f, y + 0.02f, 0.0f);
        }
        glEnd();
        glFlush();
    }
    state.SetItemsProcessed(state.iterations() * kTriangles * 3);
}
BENCHMARK(BM_TrianglesHalfClipped);

} // namespace

BENCHMARK_MAIN();
