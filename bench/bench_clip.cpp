// Throughput of the clippers: triangles (and segments) that cross one plane
// or several, handed straight to the clipper with the triangle path and the
// line operation replaced by sinks, so the figure is the clipping alone.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <benchmark/benchmark.h>

#include "kelpan/context.h"
#include "../pipe/clip/clip.h"
#include "../tests/gl_fixture.h"

namespace {

// Running total of the counts passed to the sinks, not reset between benchmarks.
long gSunk;

void sinkTriangles(__glContextRec *, GLint n, __glVertexRec *first, GLint)
{
    gSunk += n;
    benchmark::DoNotOptimize(first);
}

void sinkLines(RasterContext *, GLint n, __glVertexRec *first, GLint)
{
    gSunk += n;
    benchmark::DoNotOptimize(first);
}

// Writes the state straight into gc instead of going through GL calls. The state comes first, then
// the pick of the clip routines, and the sinks last, so that they are what stays in the method
// table.
struct Bench : glfix::GLContext {
    explicit Bench(bool textureAndFog) : GLContext(OGL_RGBA | OGL_DEPTH, 64, 64)
    {
        // A point is inside a plane when the dot product with its clip coordinates is not
        // negative: {1, 0, 0, 1} gives x + w >= 0. The order matches the bits set in put, plane i
        // going with 1 << i.
        const __glCoord frustum[6] = {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1},
                                      {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}};
        for (int i = 0; i < 6; i++)
            gc->state.transform.clipPlanes[i] = frustum[i];
        gc->state.light.shadingModel = GL_SMOOTH;
        gc->useW = GL_TRUE;
        if (textureAndFog)
            gc->rasterContext->Attrs.Enable.bits |= RENABLE_Texture2D;
        __glGenericPickParameterClipProcs(gc);
        gc->methods.cullTriangle = sinkTriangles;
        gc->methods.renderLine = gc->methods.renderLineCC = sinkLines;
    }

    // Buffer entry i as the transform leaves it.
    __glVertexRec *put(int i, float x, float y, float z, float w, GLuint colour)
    {
        __glVertexMachineRec *vx = &gc->vertex;
        __glVertexRec *v = &vx->vbuf[i];
        // One bit per plane the vertex is outside of. With a negative w opposite bits can be set
        // together: (0.2, 3, 0.5, -0.5) is both below -w and above w in x, and gets 0x2B.
        GLuint code = 0;
        if (x < -w) code |= 0x01;
        if (x > w) code |= 0x02;
        if (y < -w) code |= 0x04;
        if (y > w) code |= 0x08;
        if (z < -w) code |= 0x10;
        if (z > w) code |= 0x20;
        v->clipCode = code;
        v->state.Clear = 0;
        v->state.Select.boundaryEdge = 1;
        v->state.Select.validated = 1;
        v->frontColor.Pack = colour;
        v->color = &v->frontColor;
        v->texture = {x, y, 0.0f, 1.0f};
        // gindex is read, not set, here: the slot is the one the entry already names.
        vx->clip[v->gindex] = {x, y, z, w};
        // Only a vertex inside all six planes gets window-ready coordinates. A zero code also
        // means w is not negative.
        if (!code)
            v->ndc = {x / w, y / w, z / w, 1.0f / w};
        return v;
    }
};

// Crossing x = w only.
void BM_ClipTriangleOnePlane(benchmark::State &state)
{
    Bench b(state.range(0) != 0);
    // Only v1 is outside, with code 0x02. Both edges to it run from x = -0.5 to 1.5 at w = 1, so
    // each is cut three quarters of the way along and a quad remains.
    __glVertexRec *v0 = b.put(0, -0.5f, -0.5f, 0.0f, 1.0f, 0xFF0000FFu);
    __glVertexRec *v1 = b.put(1, 1.5f, 0.0f, 0.2f, 1.0f, 0xFF00FF00u);
    __glVertexRec *v2 = b.put(2, -0.5f, 0.5f, -0.2f, 1.0f, 0xFFFF0000u);
    for (auto _ : state)
        __glClipTriangle(b.gc, v0, v1, v2);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClipTriangleOnePlane)->Arg(0)->Arg(1);

// A large triangle through the four side planes and the near plane, with a
// vertex behind the eye.
void BM_ClipTriangleSeveralPlanes(benchmark::State &state)
{
    Bench b(state.range(0) != 0);
    // The codes are 0x05, 0x16 and 0x2B. They share no bit, so no single plane rejects the whole
    // triangle and it has to be cut.
    __glVertexRec *v0 = b.put(0, -3.0f, -2.0f, 0.5f, 1.5f, 0xFF0000FFu);
    __glVertexRec *v1 = b.put(1, 3.0f, -2.5f, -2.0f, 1.0f, 0xFF00FF00u);
    __glVertexRec *v2 = b.put(2, 0.2f, 3.0f, 0.5f, -0.5f, 0xFFFF0000u);
    for (auto _ : state)
        __glClipTriangle(b.gc, v0, v1, v2);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClipTriangleSeveralPlanes)->Arg(0)->Arg(1);

// The same triangle against two user planes as well.
void BM_ClipTriangleUserPlanes(benchmark::State &state)
{
    Bench b(false);
    b.gc->state.transform.eyeClipPlanes[0] = {1, 1, 0, 1};
    b.gc->state.transform.eyeClipPlanes[1] = {-1, 0.5f, 0, 1};
    __glVertexRec *v[3] = {b.put(0, -3.0f, -2.0f, 0.5f, 1.5f, 0xFF0000FFu),
                           b.put(1, 3.0f, -2.5f, -2.0f, 1.0f, 0xFF00FF00u),
                           b.put(2, 0.2f, 3.0f, 0.5f, -0.5f, 0xFFFF0000u)};
    // Eye coordinates are made equal to clip coordinates, so the user planes can be tested on the
    // same numbers. Their bits follow the six of the frustum: v[0] gives -3.5 on the first plane
    // and gains 0x40, v[1] gives -3.25 on the second and gains 0x80, and v[2] is inside both.
    for (__glVertexRec *p : v) {
        const __glCoord &c = b.gc->vertex.clip[p->gindex];
        b.gc->vertex.eye[p->gindex] = c;
        for (int i = 0; i < 2; i++) {
            const __glCoord &pl = b.gc->state.transform.eyeClipPlanes[i];
            if (pl.x * c.x + pl.y * c.y + pl.z * c.z + pl.w * c.w < 0)
                p->clipCode |= 0x40u << i;
        }
    }
    for (auto _ : state)
        __glClipTriangle(b.gc, v[0], v[1], v[2]);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClipTriangleUserPlanes);

void BM_ClipLine(benchmark::State &state)
{
    Bench b(false);
    __glVertexRec *a = b.put(0, 0.0f, 0.0f, 0.0f, 1.0f, 0xFF0000FFu);
    // With 0 the far end is outside x = w only and the cut is at 1/3 of the segment. With 1 it is
    // outside three planes (code 0x1A), met at 1/3, 1/6 and 1/4; the y plane at 1/6 decides the
    // visible end.
    __glVertexRec *e = state.range(0) ? b.put(1, 3.0f, 6.0f, -4.0f, 1.0f, 0xFF00FF00u)
                                      : b.put(1, 3.0f, 0.5f, 0.0f, 1.0f, 0xFF00FF00u);
    for (auto _ : state)
        __glClipLine(b.gc, a, e);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ClipLine)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
