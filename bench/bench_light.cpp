// Per-vertex lighting cost: the fast routine the state selects against the
// general routine, for one and for eight directional lights, one-sided and
// two-sided, over a full vertex buffer with a normal per vertex; and lit
// immediate-mode vertices through the whole front end (glNormal, glVertex,
// transform, lighting, assembly) with the rasterizer's polygon operation
// replaced by one that draws nothing. (Culling every polygon would not do:
// a culled polygon's vertices are never lit.)
#include "../pipe/light/light.h"
#include "../tests/gl_fixture.h"

#include <GL/gl.h>
#include <GL/ogl.h>
#include <benchmark/benchmark.h>

#include <cmath>

namespace {

// Sets lights and material through GL, then fills the vertex buffer by hand, so a lighting routine
// can be called on it without any vertex having been issued or transformed.
struct Setup : glfix::GLContext {
    Setup(int lights, bool twoSided) : GLContext(OGL_RGBA | OGL_DEPTH, 16, 16)
    {
        glEnable(GL_LIGHTING);
        for (int i = 0; i < lights; i++) {
            // The last component 0 makes the light directional. Steps of 0.7 radians give each of
            // the eight lights its own direction.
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
            // Unit length for any a and b, so the routines get normals that need no scaling.
            const __glCoord3 n = {std::cos(a) * std::sin(b), std::sin(a) * std::sin(b), std::cos(b)};
            // Both the given and the transformed normal are written, as no transform runs to
            // derive the second. The mask keeps the slot in 0..63, the range nindex uses below; k
            // = 64 would come back to slot 0.
            vm->normal[k & 63] = n;
            vm->transformed_normal[k & 63] = n;
            // Points on a unit sphere around z = -5, in front of the eye. The slot k + 1 must
            // agree with gindex below, which is a GLubyte, so k + 1 may not exceed 255.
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
        // Skips instead of timing some other routine under the fast name.
        if (!gc->state.light.fastlighting) {
            state.SkipWithError("the state did not select the fast path");
            return;
        }
        proc = two ? gc->methods.calcBothColors[0] : gc->methods.calcFrontColors[0];
    } else {
        proc = two ? __glCalcBothRGBColorsSlow : __glCalcFrontRGBColorsSlow;
    }
    // Shows in the results which routine was really timed.
    state.SetLabel(__glLightRoutineName(proc));
    for (auto _ : state) {
        proc(gc, gc->vertex.vbuf, __GL_VERTEX_BUFFER_SIZE);
        // Together with the clobber this makes the compiler treat the colours as used, so the
        // stores cannot be dropped.
        benchmark::DoNotOptimize(gc->vertex.vbuf[__GL_VERTEX_BUFFER_SIZE - 1].frontColor.Pack);
        benchmark::ClobberMemory();
    }
    // A vertex counts once even when both its sides are lit, so the two-sided rate shows the full
    // extra cost.
    state.SetItemsProcessed(state.iterations() * __GL_VERTEX_BUFFER_SIZE);
}

void BM_LightFast(benchmark::State &state) { run(state, true); }
void BM_LightGeneral(benchmark::State &state) { run(state, false); }

// Four runs: one and eight lights, each one-sided and two-sided.
BENCHMARK(BM_LightFast)->ArgsProduct({{1, 8}, {0, 1}});
BENCHMARK(BM_LightGeneral)->ArgsProduct({{1, 8}, {0, 1}});

// --- immediate mode --------------------------------------------------------------------

enum ImmKind { kUnlit, kDirectional, kDirectionalTwoSided, kFourPositional };

constexpr int kImmVerts = 3 * 1024; // vertices per iteration: 1024 triangles

// The vertex data is computed once here, so no sine or cosine falls in the timed loop. The arrays
// are members: 3072 vertices * 24 bytes, about 72 KB inside the object.
struct ImmSetup : glfix::GLContext {
    GLfloat normal[kImmVerts][3];
    GLfloat pos[kImmVerts][3];

    explicit ImmSetup(ImmKind kind) : GLContext(OGL_RGBA | OGL_DEPTH, 64, 64)
    {
        glMatrixMode(GL_PROJECTION);
        // x and y of the vertices stay within 1 and z, after the translation, within -2.5..-1.5,
        // so all of them lie inside this box and nothing is clipped.
        glOrtho(-2, 2, -2, 2, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        // Has to come before the lights, whose positions are transformed by the modelview matrix
        // current at glLightfv. A positional light at z = 1 ends at -1, nearer the eye than the
        // mesh; a directional one is not moved.
        glTranslatef(0, 0, -2);
        if (kind != kUnlit) {
            glEnable(GL_LIGHTING);
            const GLfloat w[4] = {0.6f, 0.6f, 0.6f, 1.0f};
            const GLfloat spec[4] = {0.5f, 0.5f, 0.5f, 1.0f};
            glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, spec);
            glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 16.0f);
            const int lights = kind == kFourPositional ? 4 : 1;
            for (int i = 0; i < lights; i++) {
                const GLenum l = GL_LIGHT0 + (GLenum)i;
                const GLfloat p[4] = {std::cos(1.3f * (float)i), std::sin(1.3f * (float)i), 1.0f,
                                      kind == kFourPositional ? 1.0f : 0.0f};
                glLightfv(l, GL_POSITION, p);
                glLightfv(l, GL_DIFFUSE, w);
                glLightfv(l, GL_SPECULAR, w);
                // The constant term stays at its default of 1, so at distance 2 the factor is 1 /
                // (1 + 0.5), about 0.67.
                if (kind == kFourPositional)
                    glLightf(l, GL_LINEAR_ATTENUATION, 0.25f);
                glEnable(l);
            }
            glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, kind == kDirectionalTwoSided ? 1 : 0);
        }
        for (int k = 0; k < kImmVerts; k++) {
            const float a = 0.37f * (float)k, b = 0.21f * (float)k;
            normal[k][0] = std::cos(a) * std::sin(b);
            normal[k][1] = std::sin(a) * std::sin(b);
            normal[k][2] = std::cos(b);
            pos[k][0] = std::cos(0.11f * (float)k);
            pos[k][1] = std::sin(0.13f * (float)k);
            pos[k][2] = 0.5f * std::sin(0.07f * (float)k);
        }
    }

    // Does not flush; the caller decides when. Normals are issued for the unlit kind too, so its
    // entry calls are the same as those of the lit kinds.
    void draw()
    {
        glBegin(GL_TRIANGLES);
        for (int k = 0; k < kImmVerts; k++) {
            glNormal3fv(normal[k]);
            glVertex3fv(pos[k]);
        }
        glEnd();
    }
};

// Counts calls of the empty operation, which shows that the triangles got that far.
int g_polygonCalls = 0;
void noPolygons(RasterContext *, GLint, __glVertexRec *, GLint) { g_polygonCalls++; }

// range(0): ImmKind.
void BM_LitImmediate(benchmark::State &state)
{
    const ImmKind kind = (ImmKind)state.range(0);
    ImmSetup st(kind);
    // Indexed by ImmKind, so the order must follow the enum.
    static const char *const labels[] = {"unlit", "1 directional, one-sided", "1 directional, two-sided",
                                         "4 positional, one-sided"};
    state.SetLabel(labels[kind]);
    // Every triangle reaches the (empty) polygon operation lit: the state is
    // complete, so nothing re-picks the operation while the loop runs.
    glFlush();
    st.gc->methods.renderTriangle = noPolygons;
    g_polygonCalls = 0;
    // A marker for the check below: if it is still there after one draw, lighting never wrote the
    // colour of entry 0. That draw is outside the timed loop.
    st.gc->vertex.vbuf[0].frontColor.Pack = 0xDEADBEEFu;
    st.draw();
    glFlush();
    // glGetError also reports an error left by the set-up, so a run with bad state is skipped too.
    if (g_polygonCalls == 0 || glGetError() != GL_NO_ERROR) {
        state.SkipWithError("the triangles did not reach the polygon operation");
        return;
    }
    if (kind != kUnlit && st.gc->vertex.vbuf[0].frontColor.Pack == 0xDEADBEEFu) {
        state.SkipWithError("the vertices were not lit");
        return;
    }
    for (auto _ : state) {
        st.draw();
        benchmark::ClobberMemory();
    }
    // After the loop, so its cost is not in the time.
    glFinish();
    state.SetItemsProcessed(state.iterations() * kImmVerts);
}

// Both ends are included: one run for each kind.
BENCHMARK(BM_LitImmediate)->DenseRange(kUnlit, kFourPositional);

} // namespace

BENCHMARK_MAIN();
