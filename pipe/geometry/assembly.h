/* Helpers shared by the buffer transformers, the flush procedures, the
 * vertex copies and the triangle path. Private to those modules. */
#ifndef KELPAN_ASSEMBLY_H
#define KELPAN_ASSEMBLY_H

#include "kelpan/context.h"
#include "kelpan/os.h"
#include "geometry/geometry.h"

namespace kgl_geom {

constexpr GLint kBufferSize = __GL_VERTEX_BUFFER_SIZE;

/* The switches of the transformation templates, named so that each use says
 * what it asks for. An enum of bool reads as a bool inside a template; the
 * families that take these types (the buffer transformers, the array
 * frame's transform policies) let no bare bool or other switch in. */
enum ClipCoords : bool { kPointCoords = false, kClipCoords = true }; /* clip coordinates kept for the clipper, or not (points) */
enum ObjectW : bool { kW1 = false, kObjectW = true };                /* w taken as 1, or the object's w read */
enum BoxTest : bool { kNoBox = false, kBoxFirst = true };            /* the bounding box tested before the vertices */
enum PlaneTest : bool { kNoUserPlanes = false, kUserPlanes = true }; /* the user clip planes tested */
constexpr GLubyte kLoopMark = 13; /* `validated` of a line loop's first vertex carried from an earlier buffer */

/* Eye coordinates of one slot: the one place where object coordinates meet
 * the modelview matrix, so that validation and the user clip codes agree to
 * the bit. Without W the object w is taken as 1 and not read. */
template <bool W>
[[gnu::always_inline]] inline void eyeTransform(__glCoord *eye, const __glCoord *obj, const __glMatrixRec *m)
{
    if constexpr (W)
        inlineTransform4(eye, obj, m);
    else
        inlineTransform3(eye, obj, m);
}

/* Validation index of points and lines (they always want the front colour)
 * and of polygons (front, or front and back with two-sided lighting). */
inline GLuint lineNeeds(const __glContextRec *gc) { return (gc->vertex.needs | __GL_NEED_FRONT) & 0x7Fu; }
inline GLuint polyNeeds(const __glContextRec *gc)
{
    return (gc->vertex.needs | gc->vertex.materialNeeds) & 0x7Fu;
}

/* Validates the run from its first vertex not yet validated and marks what
 * it validated. The entries of a run are consecutive buffer entries, so
 * their coordinate slots are consecutive too. */
inline void validateRun(__glContextRec *gc, __glVertexRec *first, GLint n, GLuint index)
{
    if (!gc->vertex.needs)
        return;
    GLint k = 0;
    while (k < n && first[k].state.Select.validated)
        ++k;
    if (k >= n)
        return;
    __glValidateVertexTable[index](gc, first + k, n - k);
    for (GLint i = k; i < n; ++i)
        first[i].state.Select.validated = 1;
}

/* One vertex, whatever its neighbours: for vertices that are carried to
 * the next buffer (their eye coordinates, normal and colour ring entries
 * do not travel with them) or copied out of order. */
inline void validateOne(__glContextRec *gc, __glVertexRec *v, GLuint index)
{
    if (!gc->vertex.needs || v->state.Select.validated)
        return;
    __glValidateVertexTable[index](gc, v, 1);
    v->state.Select.validated = 1;
}

/* Tells the colour routines whether the vertices of this batch were given
 * their own colours and normals: the ring indices advance by one per vertex
 * exactly when they were. */
inline void setSparseIndex(__glContextRec *gc)
{
    if (!gc->state.enables.lighting.lighting)
        return;
    __glVertexMachineRec *vx = &gc->vertex;
    const GLint ncb = vx->num_copied_back < kBufferSize ? vx->num_copied_back : 0;
    const GLint k = (GLint)vx->nV - ncb - 1;
    const __glVertexRec *f = &vx->vbuf[ncb];
    GLubyte s = 0;
    if (((k + f->cindex) & 0x3F) != vx->nC)
        s |= 1;
    if (((k + f->nindex) & 0x3F) != vx->nN)
        s |= 2;
    vx->sparseIndex = s;
}

/* The w path keeps object w in the slots: every slot that is not carried
 * into the next buffer goes back to w = 1, so that a later two- or
 * three-component vertex in it is not read with a stale w. The carried
 * ones keep theirs. */
inline void resetObjectW(__glContextRec *gc, GLint carried)
{
    __glVertexMachineRec *vx = &gc->vertex;
    for (GLint i = carried; i < kBufferSize; ++i)
        vx->obj[vx->vbuf[i].gindex].w = 1.0f;
}

/* The end of every flush: the carried vertices stay at the buffer start. */
template <bool W>
inline void finishBuffer(__glContextRec *gc, GLint carried)
{
    ResetVertexBuffer(gc, carried);
    if constexpr (W)
        resetObjectW(gc, carried);
    if (carried == 0)
        gc->constcolor = gc->state.enables.lighting.lighting ? GL_FALSE : GL_TRUE;
}

/* The end of a flush whose last primitive goes on in the next buffer: the
 * carried vertices stay at the buffer start, and the primitive starts
 * again at entry 0, still open. */
template <bool W>
inline void finishBufferOpen(__glContextRec *gc, GLint carried)
{
    finishBuffer<W>(gc, carried);
    gc->vertex.vbuf[0].count = 0;
    gc->vertex.PrimStart = &gc->vertex.vbuf[0];
}

/* Length of the strip, loop, fan or polygon that starts at entry p: its
 * count once End has run, else (still open) up to the end of the buffer.
 * Never 0 and never past the buffer end, whatever the count holds. */
inline GLint primLength(const __glVertexRec *vbuf, GLint p, GLint n)
{
    GLint c = vbuf[p].count;
    GLint len = c > 0 ? c : n + c;
    if (len <= 0 || len > n - p)
        len = n - p;
    return len;
}

/* Whether the primitive at entry p is the one still open when the buffer
 * filled, so that it continues in the next buffer. */
inline bool primOpen(const __glVertexRec *vbuf, GLint p, GLint len, GLint n)
{
    return n == kBufferSize && p + len == n && vbuf[p].count <= 0;
}

/* Calls draw(f, p, len) for each strip, fan or polygon in the n entries of
 * vbuf in turn (f = vbuf + p); last and lastLen get where the last one
 * starts and its length (both 0 when n is 0). */
template <class Draw>
inline void forEachPiece(__glVertexRec *vbuf, GLint n, GLint &last, GLint &lastLen, Draw &&draw)
{
    last = lastLen = 0;
    for (GLint p = 0; p < n;) {
        const GLint len = primLength(vbuf, p, n);
        draw(vbuf + p, p, len);
        last = p;
        lastLen = len;
        p += len;
    }
}

inline bool allInside(const __glVertexRec *v, GLint n)
{
    GLuint codes = 0;
    for (GLint i = 0; i < n; ++i)
        codes |= v[i].clipCode;
    return codes == 0;
}

/* A copy of the record only, for a vertex that is already validated: the
 * target keeps its own coordinate slot and count, and nothing in the
 * coordinate arrays moves, so a copy into an array of the clipper cannot
 * overwrite the coordinates of a buffered vertex. */
inline void copyVertexRecord(const __glVertexRec *from, __glVertexRec *to)
{
    const GLubyte g = to->gindex;
    const GLbyte c = to->count;
    *to = *from;
    to->gindex = g;
    to->count = c;
    to->color = &to->frontColor;
}

/* Hands a run to a render operation under the process lock. */
template <class Fn>
inline void renderLocked(__glContextRec *gc, Fn *slot, GLint n, __glVertexRec *first, GLint mode)
{
    if (!slot || !*slot)
        return;
    __kglLock();
    (*slot)(gc->rasterContext, n, first, mode);
    __kglUnlock();
}

/* A run of lines: validated from its first unvalidated vertex, marked. */
inline void renderLineRun(__glContextRec *gc, __glVertexRec *first, GLint n, GLint mode)
{
    if (n < 2)
        return;
    validateRun(gc, first, n, lineNeeds(gc));
    renderLocked(gc, gc->methods.PrenderLine[gc->constcolor ? 1 : 0], n, first, mode);
}

inline void renderPointRun(__glContextRec *gc, __glVertexRec *first, GLint n)
{
    if (n < 1)
        return;
    validateRun(gc, first, n, lineNeeds(gc));
    renderLocked(gc, gc->methods.PrenderPoint[gc->constcolor ? 1 : 0], n, first, 0);
}

/* A run of polygons: to culling, or straight to the front flusher. */
inline void cullRun(__glContextRec *gc, __glVertexRec *first, GLint n, GLint mode)
{
    if (n >= 3 && gc->methods.cullTriangle)
        gc->methods.cullTriangle(gc, n, first, mode);
}

/* The per-vertex steps of the buffer transformers, shared with the vertex
 * arrays so that every path gives the same clip codes and coordinates. */

// The six frustum bits. Written as "not inside" so that a NaN coordinate
// counts as outside every plane it is compared with and never reaches the
// rasterizer as an inside vertex.
[[gnu::always_inline]] inline GLuint frustumCode(const __glCoord &c)
{
    const __glFloat w = c.w;
    GLuint code = 0;
    if (!(c.x >= -w))
        code |= 0x01;
    if (!(c.x <= w))
        code |= 0x02;
    if (!(c.y >= -w))
        code |= 0x04;
    if (!(c.y <= w))
        code |= 0x08;
    if (!(c.z >= -w))
        code |= 0x10;
    if (!(c.z <= w))
        code |= 0x20;
    return code;
}

// Four floats or four comparison results, one per lane: a batch of four
// vertices, or four corners of a box.
typedef __glFloat LaneF __attribute__((vector_size(16)));
typedef GLint LaneI __attribute__((vector_size(16)));

[[gnu::always_inline]] inline LaneF splat(__glFloat f) { return LaneF{f, f, f, f}; }

// frustumCode's bits, one point per lane: "not inside" tests, so that NaN
// is outside.
[[gnu::always_inline]] inline LaneI frustumCodes(const LaneF &cx, const LaneF &cy, const LaneF &cz, const LaneF &cw)
{
    const LaneF nw = -cw;
    return (~(cx >= nw) & 0x01) | (~(cx <= cw) & 0x02) | (~(cy >= nw) & 0x04) | (~(cy <= cw) & 0x08) |
           (~(cz >= nw) & 0x10) | (~(cz <= cw) & 0x20);
}

// A box's eight corners against the frustum of m, each transformed as a
// vertex is (so a vertex on a face of its box gets the code of that face):
// accept gathers every bit a corner has (0: the box is inside), reject the
// bits all corners share (nonzero: it is wholly outside one plane). The
// buffer transformers, the bounded array replay and the list executor's
// whole-list test all classify through this one routine.
inline void classifyBox(const __glMatrixRec &m, const GLfloat x[2], const GLfloat y[2], const GLfloat z[2],
                        GLuint *accept, GLuint *reject)
{
    // Four corners to a vector, one vector per z, each lane through the
    // one transform of a vertex.
    const LaneF xs = {x[0], x[1], x[0], x[1]}, ys = {y[0], y[0], y[1], y[1]};
    LaneI codes[2];
    for (int k = 0; k < 2; ++k) {
        LaneF cx, cy, cz, cw;
        transformLanes3(xs, ys, splat(z[k]), m.matrix, m.wColIs0001 != 0, cx, cy, cz, cw);
        codes[k] = frustumCodes(cx, cy, cz, cw);
    }
    LaneI any = codes[0] | codes[1], all = codes[0] & codes[1];
    any |= __builtin_shufflevector(any, any, 2, 3, 0, 1);
    all &= __builtin_shufflevector(all, all, 2, 3, 0, 1);
    any |= __builtin_shufflevector(any, any, 1, 0, 3, 2);
    all &= __builtin_shufflevector(all, all, 1, 0, 3, 2);
    *accept = (GLuint)any[0];
    *reject = (GLuint)all[0];
}

// The user-plane bits of one vertex. Its eye coordinates are refreshed first
// (also with no plane enabled), from the true object w on the w path.
template <bool W>
[[gnu::always_inline]] inline GLuint userClipCodes(__glContextRec *gc, __glVertexRec *v, GLuint mask)
{
    __glVertexMachineRec *vx = &gc->vertex;
    __glCoord *e = &vx->eye[v->gindex];
    eyeTransform<W>(e, &vx->obj[v->gindex], &gc->transform.modelView->matrix);
    GLuint code = 0;
    for (GLuint i = 0; i < 6 && (mask >> i); ++i) {
        if (!(mask & (1u << i)))
            continue;
        const __glCoord &p = gc->state.transform.eyeClipPlanes[i];
        if (p.x * e->x + p.y * e->y + p.z * e->z + p.w * e->w < 0.0f)
            code |= 0x40u << i;
    }
    return code;
}

// Projected coordinates of an inside vertex. Inside means w >= |x|, |y|,
// |z|, so w = 0 only at the clip-space origin, which gets finite values.
template <bool Point>
[[gnu::always_inline]] inline void project(__glContextRec *gc, __glVertexRec *v, const __glCoord &c)
{
    const __glFloat fone = gc->fone;
    if (Point && c.w == fone) {
        v->ndc = c;
        return;
    }
    if (c.w == 0.0f) {
        v->ndc.x = v->ndc.y = v->ndc.z = v->ndc.w = 0.0f;
        return;
    }
    const __glFloat s = fone / c.w;
    v->ndc.x = c.x * s;
    v->ndc.y = c.y * s;
    v->ndc.z = c.z * s;
    v->ndc.w = s;
}

// Where the clip w goes: the plain path keeps it in the object slot (its
// object w is 1 by construction), the w path in the clip slot.
template <bool Clip, bool W>
[[gnu::always_inline]] inline void storeW(__glVertexMachineRec *vx, GLubyte g, __glFloat w)
{
    if constexpr (Clip) {
        if constexpr (W)
            vx->clip[g].w = w;
        else
            vx->obj[g].w = w;
    }
}

// One vertex, all tests. Returns 1 when it is inside.
template <bool Clip, bool W, bool UDCP>
[[gnu::always_inline]] inline GLint transformOne(__glContextRec *gc, __glVertexRec *v, const __glMatrixRec &m,
                                                 GLuint mask)
{
    __glVertexMachineRec *vx = &gc->vertex;
    const GLubyte g = v->gindex;
    __glCoord c;
    if constexpr (W)
        inlineTransform4(&c, &vx->obj[g], &m);
    else
        inlineTransform3(&c, &vx->obj[g], &m);
    GLuint code = frustumCode(c);
    if constexpr (UDCP)
        code |= userClipCodes<W>(gc, v, mask);
    storeW<Clip, W>(vx, g, c.w);
    v->clipCode = code;
    if (code == 0) {
        project<!Clip>(gc, v, c);
        return 1;
    }
    if constexpr (Clip) {
        vx->clip[g].x = c.x;
        vx->clip[g].y = c.y;
        vx->clip[g].z = c.z;
    }
    return 0;
}

// One vertex known to be inside (its bounding box is).
template <bool Clip, bool W>
[[gnu::always_inline]] inline void transformInside(__glContextRec *gc, __glVertexRec *v, const __glMatrixRec &m)
{
    __glVertexMachineRec *vx = &gc->vertex;
    const GLubyte g = v->gindex;
    __glCoord c;
    if constexpr (W)
        inlineTransform4(&c, &vx->obj[g], &m);
    else
        inlineTransform3(&c, &vx->obj[g], &m);
    storeW<Clip, W>(vx, g, c.w);
    v->clipCode = 0;
    project<!Clip>(gc, v, c);
}

/* Batches of vertices, four at a time, one per lane of a vector: each lane
 * goes through the operations of transformOne in the same order, so each
 * vertex gets the bits transformOne would give it. */
template <class T>
[[gnu::always_inline]] inline T loadLanes(const void *p)
{
    T v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

// Whether any lane of a comparison's result is set.
[[gnu::always_inline]] inline bool anyLane(const LaneI &m)
{
#if defined(__SSE2__)
    return _mm_movemask_ps((__m128)m) != 0;
#else
    return (m[0] | m[1] | m[2] | m[3]) != 0;
#endif
}

// Whether every lane of a comparison's result is set.
[[gnu::always_inline]] inline bool allLanes(const LaneI &m)
{
#if defined(__SSE2__)
    return _mm_movemask_ps((__m128)m) == 0xF;
#else
    return (m[0] & m[1] & m[2] & m[3]) == -1;
#endif
}

[[gnu::always_inline]] inline LaneI splatI(GLint i) { return LaneI{i, i, i, i}; }

// |c| per lane: the sign bit cleared (NaN stays NaN).
[[gnu::always_inline]] inline LaneF absLanes(const LaneF &c, const LaneI &signless)
{
    return (LaneF)((LaneI)c & signless);
}

/* A matrix for a run: as it is for the vertices taken one by one, and
 * each element repeated across the lanes for those taken four at a time.
 * Made once per call of the batch frame. */
struct RunMatrix {
    __glMatrixRec m;
    LaneF a[4][4];
    explicit RunMatrix(const __glMatrixRec &from) : m(from)
    {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                a[r][c] = splat(from.matrix[r][c]);
    }
};

// What transformOne stores for lane K of four on the plain clipping path:
// the clip w in the object slot (storeW), the code, and the projection
// (inside) or the clip coordinates (outside). The slots are consecutive.
template <int K, bool StoreW>
[[gnu::always_inline]] inline void storeInsideLane(__glVertexRec *q, __glCoord *o, const LaneF &cw, const LaneF &nd)
{
    if constexpr (StoreW)
        o[K].w = cw[K];
    q[K].clipCode = 0;
    __builtin_memcpy(&q[K].ndc, &nd, sizeof nd);
}

template <int K>
[[gnu::always_inline]] inline GLint storeLane(__glVertexMachineRec *vx, __glVertexRec *q, __glCoord *o,
                                              const LaneI &code, const LaneF &cx, const LaneF &cy, const LaneF &cz,
                                              const LaneF &cw, const LaneF &nd)
{
    o[K].w = cw[K];
    q[K].clipCode = (GLuint)code[K];
    if (code[K] == 0) {
        __builtin_memcpy(&q[K].ndc, &nd, sizeof nd);
        return 1;
    }
    __glCoord *c = &vx->clip[q[K].gindex];
    c->x = cx[K];
    c->y = cy[K];
    c->z = cz[K];
    return 0;
}

// transformOne<kClipCoords, kW1, kNoUserPlanes> of the four entries from q. W1: the
// matrix's last column is (0, 0, 0, 1). StoreW false: the slots hold w = 1
// already, which is the clip w an inside vertex stores under W1. Returns
// how many are inside.
// Test false: the four are known to be inside (their bounding box is), as
// transformInside takes them: no clip test, every lane projected.
template <bool W1, bool StoreW, bool Test = true>
[[gnu::always_inline]] inline GLint transformFour(__glVertexMachineRec *vx, __glVertexRec *q, const LaneF (&a)[4][4],
                                                  const LaneF &one)
{
    __glCoord *o = &vx->obj[q->gindex];
    // Four slots, transposed to one vector per component.
    const LaneF r0 = loadLanes<LaneF>(&o[0]), r1 = loadLanes<LaneF>(&o[1]);
    const LaneF r2 = loadLanes<LaneF>(&o[2]), r3 = loadLanes<LaneF>(&o[3]);
    const LaneF t0 = __builtin_shufflevector(r0, r1, 0, 4, 1, 5); // x0 x1 y0 y1
    const LaneF t1 = __builtin_shufflevector(r2, r3, 0, 4, 1, 5); // x2 x3 y2 y3
    const LaneF t2 = __builtin_shufflevector(r0, r1, 2, 6, 2, 6); // z0 z1 . .
    const LaneF t3 = __builtin_shufflevector(r2, r3, 2, 6, 2, 6); // z2 z3 . .
    const LaneF x = __builtin_shufflevector(t0, t1, 0, 1, 4, 5);
    const LaneF y = __builtin_shufflevector(t0, t1, 2, 3, 6, 7);
    const LaneF z = __builtin_shufflevector(t2, t3, 0, 1, 4, 5);
    LaneF cx, cy, cz, cw;
    transformLanes3(x, y, z, a, W1, cx, cy, cz, cw);
    // project<false>: w = 0 gives zeros (and divides by nothing).
    LaneF px, py, pz, ps;
    const LaneI w0 = cw == 0.0f;
    if constexpr (W1) {
        // w is 1: each quotient is the coordinate itself in every lane
        // whose projection is kept (an inside one is finite).
        ps = one;
        px = cx;
        py = cy;
        pz = cz;
    } else if (anyLane(w0)) {
        const LaneF zero = LaneF{};
        ps = one / (w0 ? one : cw);
        px = w0 ? zero : cx * ps;
        py = w0 ? zero : cy * ps;
        pz = w0 ? zero : cz * ps;
        ps = w0 ? zero : ps;
    } else {
        ps = one / cw;
        px = cx * ps;
        py = cy * ps;
        pz = cz * ps;
    }
    const LaneF u0 = __builtin_shufflevector(px, py, 0, 4, 1, 5);
    const LaneF u1 = __builtin_shufflevector(pz, ps, 0, 4, 1, 5);
    const LaneF u2 = __builtin_shufflevector(px, py, 2, 6, 3, 7);
    const LaneF u3 = __builtin_shufflevector(pz, ps, 2, 6, 3, 7);
    const LaneF nd0 = __builtin_shufflevector(u0, u1, 0, 1, 4, 5);
    const LaneF nd1 = __builtin_shufflevector(u0, u1, 2, 3, 6, 7);
    const LaneF nd2 = __builtin_shufflevector(u2, u3, 0, 1, 4, 5);
    const LaneF nd3 = __builtin_shufflevector(u2, u3, 2, 3, 6, 7);
    // -w <= c <= w holds exactly when |c| <= w (for any sign of w or of
    // zero), and fails for NaN either way: three tests say whether all four
    // are inside, the common case.
    const LaneI signless = splatI(0x7FFFFFFF);
    const LaneI in = (absLanes(cx, signless) <= cw) & (absLanes(cy, signless) <= cw) & (absLanes(cz, signless) <= cw);
    if (!Test || allLanes(in)) {
        storeInsideLane<0, StoreW || !W1>(q, o, cw, nd0);
        storeInsideLane<1, StoreW || !W1>(q, o, cw, nd1);
        storeInsideLane<2, StoreW || !W1>(q, o, cw, nd2);
        storeInsideLane<3, StoreW || !W1>(q, o, cw, nd3);
        return 4;
    }
    const LaneI code = frustumCodes(cx, cy, cz, cw);
    return storeLane<0>(vx, q, o, code, cx, cy, cz, cw, nd0) + storeLane<1>(vx, q, o, code, cx, cy, cz, cw, nd1) +
           storeLane<2>(vx, q, o, code, cx, cy, cz, cw, nd2) + storeLane<3>(vx, q, o, code, cx, cy, cz, cw, nd3);
}

/* A run of n consecutive buffer entries from v, all tests, as transformOne
 * does them one by one; returns how many are inside. The plain clipping
 * path (no object w, no user plane) takes four at a time, the rest go one
 * by one. The entries' coordinate slots are consecutive, as the entries
 * are. slotsHoldW1: every slot's object w is 1 (vertices just fetched by
 * the array frame), so the plain path need not store a clip w of 1. */
/* The entries from v + i on, four at a time while four are left, with
 * transformFour's tests (Test) or as known inside; i is left at the first
 * entry not taken. Returns how many are inside. */
template <bool Test>
[[gnu::always_inline]] inline GLint transformFours(__glVertexMachineRec *vx, __glVertexRec *v, GLint n, GLint &i,
                                                   const RunMatrix &rm, const LaneF &one, bool slotsHoldW1)
{
    GLint inside = 0;
    if (rm.m.wColIs0001 && slotsHoldW1) {
        for (; i + 4 <= n; i += 4)
            inside += transformFour<true, false, Test>(vx, v + i, rm.a, one);
    } else if (rm.m.wColIs0001) {
        for (; i + 4 <= n; i += 4)
            inside += transformFour<true, true, Test>(vx, v + i, rm.a, one);
    } else {
        for (; i + 4 <= n; i += 4)
            inside += transformFour<false, true, Test>(vx, v + i, rm.a, one);
    }
    return inside;
}

/* A run of n consecutive buffer entries from v, all tests, as transformOne
 * does them one by one; returns how many are inside. The plain clipping
 * path (no object w, no user plane) takes four at a time, the rest go one
 * by one. The entries' coordinate slots are consecutive, as the entries
 * are. slotsHoldW1: every slot's object w is 1 (vertices just fetched by
 * the array frame), so the plain path need not store a clip w of 1. */
template <bool Clip, bool W, bool UDCP>
inline GLint transformRun(__glContextRec *gc, __glVertexRec *v, GLint n, const RunMatrix &rm, GLuint mask,
                          bool slotsHoldW1 = false)
{
    GLint inside = 0;
    GLint i = 0;
    if constexpr (Clip && !W && !UDCP)
        inside = transformFours<true>(&gc->vertex, v, n, i, rm, splat(gc->fone), slotsHoldW1);
    for (; i < n; ++i)
        inside += transformOne<Clip, W, UDCP>(gc, v + i, rm.m, mask);
    return inside;
}

/* transformInside<kClipCoords, kW1> of a run of n consecutive entries, four at
 * a time in vector lanes. */
inline void transformRunInside(__glContextRec *gc, __glVertexRec *v, GLint n, const RunMatrix &rm,
                               bool slotsHoldW1 = false)
{
    GLint i = 0;
    transformFours<false>(&gc->vertex, v, n, i, rm, splat(gc->fone), slotsHoldW1);
    for (; i < n; ++i)
        transformInside<kClipCoords, kW1>(gc, v + i, rm.m);
}

/* The four-component path: from the first vertex with its own w on, every
 * slot's w is read, so the slots stored before it (and the free ones) get
 * w = 1; the primitive takes the w transformer, flusher and vertex copy.
 * Cheap to call again while the path is active. */
inline void enterWPath(__glContextRec *gc)
{
    __glVertexMachineRec *vx = &gc->vertex;
    if (!gc->useW) {
        for (int k = 1; k <= __GL_VERTEX_BUFFER_SIZE; k++)
            vx->obj[k].w = 1.0f;
        gc->useW = GL_TRUE;
    }
    gc->methods.qcopy = copyProcs[gc->vertexcopystate | __GL_VC_W];
    vx->needs |= __GL_NEED_W;
    const GLuint p = gc->lastmode.s.prim;
    gc->methods.transformBuffer = gc->methods.curr_transformers->transformPrimW[p];
    gc->methods.flushBuffer = gc->methods.flushers.flushPrimW[p];
}

/* Begin of a primitive of another kind than the last, once the buffer is
 * drawn: the three-component path, the kind's Begin, End, transformer and
 * flusher, then the kind's own Begin. */
inline void beginNewKind(__glContextRec *gc, GLenum mode)
{
    gc->useW = GL_FALSE;
    gc->vertex.needs &= ~(GLuint)__GL_NEED_W;
    gc->constcolor = gc->state.enables.lighting.lighting ? GL_FALSE : GL_TRUE;
    gc->lastmode.s.state = gc->lastmode.s.prim = (GLubyte)mode;
    gc->outProc->Begin = __gl.beginPrim[mode];
    gc->inProc->End = __gl.endPrim[mode];
    __glTransformers *t = gc->methods.curr_transformers;
    gc->methods.transformBuffer = (gc->useBBox && (gc->localBBox.flags & 1)) ? t->transformBBoxPrim[mode]
                                                                            : t->transformPrim[mode];
    gc->methods.flushBuffer = gc->methods.flushers.flushPrim[mode];
    __gl.beginPrim[mode](mode);
}

/* Back to the three-component path, as Begin of a new primitive kind does;
 * only while nothing is buffered. */
inline void leaveWPath(__glContextRec *gc)
{
    if (!gc->useW)
        return;
    gc->useW = GL_FALSE;
    gc->vertex.needs &= ~(GLuint)__GL_NEED_W;
    gc->vertexcopystate = (GLubyte)(gc->vertexcopystate & ~__GL_VC_W);
    gc->methods.qcopy = copyProcs[gc->vertexcopystate];
    const GLuint p = gc->lastmode.s.prim;
    __glTransformers *t = gc->methods.curr_transformers;
    gc->methods.transformBuffer =
        (gc->useBBox && (gc->localBBox.flags & 1)) ? t->transformBBoxPrim[p] : t->transformPrim[p];
    gc->methods.flushBuffer = gc->methods.flushers.flushPrim[p];
}

} // namespace kgl_geom

#endif
