// Per-vertex lighting cost: the fast routine the state selects against the
// general routine, for one and for eight directional lights, one-sided and
// two-sided, over a full vertex buffer with a normal per vertex.
#include "../pipe/pipe.h"
#include "../tests/gl_fixture.h"

#include <GL/gl.h>
#include <GL/ogl.h>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

struct Setup : glfix::GLContext {
    Setup(int lights, bool twoSided) : GLContext(OGL_RGBA | OGL_DEPTH, 16, 16)
    {
        glEnable(GL_LIGHTING);
        for (int i = 0; i < lights; i++) {
            const GLfloat p[4] = {std::cos(0.7f * (float)i), std::sin(0.7f * (float)i), 1.5f, 0.0f};
            const GLfloat w[4] = {0.5f, 0.5f, 0.5f, 1.0f};
            glLightfv(GL_LIGHT0 + (GLenum)i, GL_POSITION, p);
            glLightfv(GL_LIGHT0 + (GLenum)i, GL_DIFFUSE, w);
            glLightfv(GL_LIGHT0 + (GLenum)i, GL_SPECULAR, w);
            glEnable(GL_LIGHT0 + (GLenum)i);
        }
        const GLfloat spec[4] = {0.6f, 0.6f, 0.6f, 1.0f};
        glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, spec);
        glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 20.0f);
        glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, twoSided ? 1 : 0);
        // A buffer of vertices, each with a normal of its own.
        __glVertexMachineRec *vm = &gc->vertex;
        for (int k = 0; k < __GL_VERTEX_BUFFER_SIZE; k++) {
            const float a = 0.37f * (float)k, b = 0.21f * (float)k;
            const __glCoord3 n = {std::cos(a) * std::sin(b), std::sin(a) * std::sin(b), std::cos(b)};
            vm->normal[k & 63] = n;
            vm->transformed_normal[k & 63] = n;
            vm->eye[k + 1] = {n.x, n.y, n.z - 5.0f, 1.0f};
            vm->vbuf[k].nindex = (GLubyte)(k & 63);
            vm->vbuf[k].cindex = 0;
            vm->vbuf[k].gindex = (GLubyte)(k + 1);
        }
    }
};

// range(0): lights; range(1): 1 two-sided.
void run(benchmark::State &state, bool fast)
{
    const bool two = state.range(1) != 0;
    Setup st((int)state.range(0), two);
    __glContextRec *gc = st.gc;
    __glColorProc proc;
    if (fast) {
        if (!gc->state.light.fastlighting) {
            state.SkipWithError("the state did not select the fast path");
            return;
        }
        proc = two ? gc->methods.calcBothColors[0] : gc->methods.calcFrontColors[0];
    } else {
        proc = two ? __glCalcBothRGBColorsSlow : __glCalcFrontRGBColorsSlow;
    }
    state.SetLabel(__glLightRoutineName(proc));
    for (auto _ : state) {
        proc(gc, gc->vertex.vbuf, __GL_VERTEX_BUFFER_SIZE);
        benchmark::DoNotOptimize(gc->vertex.vbuf[__GL_VERTEX_BUFFER_SIZE - 1].frontColor.Pack);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * __GL_VERTEX_BUFFER_SIZE);
}

void BM_LightFast(benchmark::State &state) { run(state, true); }
void BM_LightGeneral(benchmark::State &state) { run(state, false); }

BENCHMARK(BM_LightFast)->ArgsProduct({{1, 8}, {0, 1}});
BENCHMARK(BM_LightGeneral)->ArgsProduct({{1, 8}, {0, 1}});

} // namespace

BENCHMARK_MAIN();
