// Evaluator throughput: a bicubic patch drawn as a filled and as a line
// mesh with automatic normals, lighting and a colour map, both faces culled
// so that evaluation and the pipeline alone are measured. Items are the
// vertices issued.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <benchmark/benchmark.h>

#include "../tests/gl_fixture.h"

namespace {

struct Ctx : glfix::GLContext {
    Ctx() : GLContext(OGL_RGBA | OGL_DEPTH, 256, 256) {}
};

constexpr int kGrid = 32;

void setUpPatch()
{
    GLfloat p[4][4][3];
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            p[i][j][0] = -0.9f + 0.6f * (float)i;
            p[i][j][1] = -0.9f + 0.6f * (float)j;
            p[i][j][2] = ((i + j) & 1) ? 0.5f : -0.5f;
        }
    glMap2f(GL_MAP2_VERTEX_3, 0, 1, 12, 4, 0, 1, 3, 4, &p[0][0][0]);
    const GLfloat c[] = {1, 0, 0, 1, 0, 1, 0, 1, 0, 0, 1, 1, 1, 1, 1, 1};
    glMap2f(GL_MAP2_COLOR_4, 0, 1, 8, 2, 0, 1, 4, 2, c);
    glEnable(GL_MAP2_VERTEX_3);
    glEnable(GL_MAP2_COLOR_4);
    glEnable(GL_AUTO_NORMAL);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glMapGrid2f(kGrid, 0, 1, kGrid, 0, 1);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT_AND_BACK);
}

void BM_EvalMeshFill(benchmark::State &state)
{
    Ctx ctx;
    if (!ctx.c) {
        state.SkipWithError("no context");
        return;
    }
    setUpPatch();
    for (auto _ : state) {
        glEvalMesh2(GL_FILL, 0, kGrid, 0, kGrid);
        glFlush();
    }
    state.SetItemsProcessed(state.iterations() * kGrid * (kGrid + 1) * 2);
}
BENCHMARK(BM_EvalMeshFill);

void BM_EvalMeshLine(benchmark::State &state)
{
    Ctx ctx;
    if (!ctx.c) {
        state.SkipWithError("no context");
        return;
    }
    setUpPatch();
    glDisable(GL_CULL_FACE);
    glViewport(0, 0, 1, 1); // lines of a pixel or less
    for (auto _ : state) {
        glEvalMesh2(GL_LINE, 0, kGrid, 0, kGrid);
        glFlush();
    }
    state.SetItemsProcessed(state.iterations() * (kGrid + 1) * (kGrid + 1) * 2);
}
BENCHMARK(BM_EvalMeshLine);

} // namespace

BENCHMARK_MAIN();
