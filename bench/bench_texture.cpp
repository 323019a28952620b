// Texture names: generating, binding and deleting many of them, where the
// name store's cost per operation shows.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <benchmark/benchmark.h>
#include "../tests/gl_fixture.h"

#include <vector>

namespace {

void BM_GenBindDeleteNames(benchmark::State &state)
{
    glfix::GLContext g(OGL_RGBA);
    const GLsizei n = (GLsizei)state.range(0);
    std::vector<GLuint> names((size_t)n);
    for (auto _ : state) {
        glGenTextures(n, names.data());
        for (GLuint name : names)
            glBindTexture(GL_TEXTURE_2D, name);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDeleteTextures(n, names.data());
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_GenBindDeleteNames)->Arg(1 << 10)->Arg(1 << 16)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
