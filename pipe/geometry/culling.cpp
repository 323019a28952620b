// The triangle path: culling splits a run of polygons into sub-runs of one
// facing; the front, back and two-sided flushers validate a sub-run and
// hand it to the render operation chosen for that face.
#include "kelpan/context.h"
#include "geometry/assembly.h"
#include "geometry/geometry.h"

using namespace kgl_geom;

namespace {

// Counter-clockwise on the projected x and y; ties count as
// counter-clockwise.
inline bool isCCW(const __glVertexRec *a, const __glVertexRec *b, const __glVertexRec *c)
{
    return (a->ndc.x - c->ndc.x) * (b->ndc.y - c->ndc.y) >= (b->ndc.x - c->ndc.x) * (a->ndc.y - c->ndc.y);
}

inline bool degenerate(const __glVertexRec *a, const __glVertexRec *b, const __glVertexRec *c)
{
    return (a->ndc.x - c->ndc.x) * (b->ndc.y - c->ndc.y) == (b->ndc.x - c->ndc.x) * (a->ndc.y - c->ndc.y);
}

// Sense of a quad in boundary order q0..q3: from (q1, q2, q3), or from
// (q0, q1, q3) when that one has no area.
inline bool quadCCW(const __glVertexRec *q0, const __glVertexRec *q1, const __glVertexRec *q2,
                    const __glVertexRec *q3)
{
    if (degenerate(q1, q2, q3))
        return isCCW(q0, q1, q3);
    return isCCW(q1, q2, q3);
}

inline void flushFacing(__glContextRec *gc, bool front, GLint n, __glVertexRec *first, GLint mode)
{
    __glTriangleProc p = front ? gc->methods.flushFrontTriangle : gc->methods.flushBackTriangle;
    if (p && n > 0)
        p(gc, n, first, mode);
}

// Splits primitives 0 .. count-1 into the longest runs of one facing and
// hands each on in order: flush(front, s, e) for primitives s .. e-1.
template <class Facing, class Flush>
inline void forEachFacingRun(GLint count, Facing &&facing, Flush &&flush)
{
    GLint s = 0;
    bool cur = facing(0);
    for (GLint t = 1; t < count; ++t) {
        const bool f = facing(t);
        if (f == cur)
            continue;
        flush(cur, s, t);
        s = t;
        cur = f;
    }
    flush(cur, s, count);
}

// Primitives of `size` vertices every `step` (triangles 3/3, quads 4/4,
// quad strips 4/2): consecutive ones of one facing make a
// sub-run.
template <class Facing>
void cullConsecutive(__glContextRec *gc, GLint n, __glVertexRec *first, GLint mode, GLint size, GLint step,
                     Facing facing)
{
    forEachFacingRun((n - size) / step + 1, facing, [&](bool front, GLint s, GLint e) {
        flushFacing(gc, front, (e - s - 1) * step + size, first + s * step, mode);
    });
}

// Strips: as cullConsecutive with size 3 and step 1, except that a
// sub-run never starts at an odd triangle. A strip run always begins with
// an even one, so such a triangle goes alone, from copies in its own
// vertex order (v_t+1, v_t, v_t+2), and the sub-run goes on from the next
// (even) triangle.
void cullStrip(__glContextRec *gc, GLint n, __glVertexRec *first, bool ccw)
{
    const GLint count = n - 2;
    auto facing = [&](GLint t) {
        return (isCCW(&first[t], &first[t + 1], &first[t + 2]) != ((t & 1) != 0)) == ccw;
    };
    auto flush = [&](bool front, GLint s, GLint e) { // triangles s .. e-1
        if ((s & 1) != 0) {
            const GLuint idx = polyNeeds(gc);
            for (GLint k = 0; k < 3; ++k)
                validateOne(gc, &first[s + k], idx);
            __glVertexRec tri[3] = {first[s + 1], first[s], first[s + 2]};
            for (__glVertexRec &t : tri) {
                t.color = &t.frontColor;
                t.state.Select.boundaryEdge = 1; // every edge of a strip triangle is drawn
            }
            flushFacing(gc, front, 3, tri, GL_TRIANGLES);
            ++s;
        }
        if (s < e)
            flushFacing(gc, front, e - s + 2, first + s, GL_TRIANGLE_STRIP);
    };
    forEachFacingRun(count, facing, flush);
}

// Fans and polygons: triangles (v0, v_i-1, v_i). When the facing changes,
// the finished sub-run is flushed and the next one starts in the slot
// before the current triangle with a copy of v0. That slot holds a vertex
// the finished sub-run is done with. v0 is validated first, so the copy
// needs no coordinate slot of its own. Polygon cuts are no edges.
void cullFan(__glContextRec *gc, GLint n, __glVertexRec *first, GLint mode, bool ccw)
{
    const bool polygon = mode == GL_POLYGON;
    __glVertexRec *v0 = first;
    bool cur = isCCW(v0, &first[1], &first[2]) == ccw;
    for (GLint i = 3; i < n; ++i) {
        const bool f = isCCW(v0, &first[i - 1], &first[i]) == ccw;
        if (f == cur)
            continue;
        __glVertexRec *cut = &first[i - 1];
        const GLubyte ecut = cut->state.Select.boundaryEdge;
        if (polygon)
            cut->state.Select.boundaryEdge = 0;
        flushFacing(gc, cur, (GLint)(cut - v0) + 1, v0, mode);
        cut->state.Select.boundaryEdge = ecut;
        __glVertexRec *slot = &first[i - 2];
        validateOne(gc, v0, polyNeeds(gc));
        copyVertexRecord(v0, slot);
        if (polygon)
            slot->state.Select.boundaryEdge = 0;
        v0 = slot;
        cur = f;
    }
    flushFacing(gc, cur, (GLint)(&first[n] - v0), v0, mode);
}

// The front flusher (Back 0), the back flusher (1) and the two-sided back
// flusher (2), which draws with the back colours.
template <int Back>
void flushSide(__glContextRec *gc, GLint n, __glVertexRec *first, GLint mode)
{
    if (n <= 0)
        return;
    if constexpr (Back == 2)
        for (GLint i = 0; i < n; ++i)
            first[i].color = &first[i].backColor;
    validateRun(gc, first, n, polyNeeds(gc));
    renderLocked(gc, Back ? gc->methods.PrenderBackTriangle : gc->methods.PrenderFrontTriangle, n, first, mode);
    if constexpr (Back == 2)
        for (GLint i = 0; i < n; ++i)
            first[i].color = &first[i].frontColor;
}

} // namespace

extern "C" {

void __glNopTriangles(__glContextRec *, GLint, __glVertexRec *, GLint) {}

void __glFlushFrontTriangles(__glContextRec *gc, GLint n, __glVertexRec *first, GLint mode)
{
    flushSide<0>(gc, n, first, mode);
}

void __glFlushBackTriangles(__glContextRec *gc, GLint n, __glVertexRec *first, GLint mode)
{
    flushSide<1>(gc, n, first, mode);
}

void __glFlushBackTwoSidedTriangles(__glContextRec *gc, GLint n, __glVertexRec *first, GLint mode)
{
    flushSide<2>(gc, n, first, mode);
}

void __glCullTriangles(__glContextRec *gc, GLint n, __glVertexRec *first, GLint mode)
{
    const bool ccw = gc->state.polygon.frontFaceDirection == GL_CCW;
    __glVertexRec *v = first;
    switch (mode) {
    case GL_TRIANGLES:
        if (n < 3)
            return;
        cullConsecutive(gc, n - n % 3, first, mode, 3, 3,
                        [&](GLint t) { return isCCW(&v[3 * t], &v[3 * t + 1], &v[3 * t + 2]) == ccw; });
        break;
    case GL_TRIANGLE_STRIP:
        if (n < 3)
            return;
        cullStrip(gc, n, first, ccw);
        break;
    case GL_QUADS:
        if (n < 4)
            return;
        cullConsecutive(gc, n - n % 4, first, mode, 4, 4, [&](GLint t) {
            const __glVertexRec *q = &v[4 * t];
            return quadCCW(&q[0], &q[1], &q[2], &q[3]) == ccw;
        });
        break;
    case GL_QUAD_STRIP:
        if (n < 4)
            return;
        // Quad t is v2t, v2t+1, v2t+3, v2t+2 in boundary order.
        cullConsecutive(gc, n - (n & 1), first, mode, 4, 2, [&](GLint t) {
            const __glVertexRec *q = &v[2 * t];
            return quadCCW(&q[0], &q[1], &q[3], &q[2]) == ccw;
        });
        break;
    case GL_TRIANGLE_FAN:
    case GL_POLYGON:
        if (n < 3)
            return;
        cullFan(gc, n, first, mode, ccw);
        break;
    default:
        break;
    }
}

} // extern "C"
