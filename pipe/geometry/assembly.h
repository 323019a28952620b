/* Helpers shared by the buffer transformers, the flush procedures, the
 * vertex copies and the triangle path. Private to those modules. */
#ifndef KELPAN_ASSEMBLY_H
#define KELPAN_ASSEMBLY_H

#include "kelpan/context.h"
#include "kelpan/os.h"
#include "pipe.h"

namespace kgl_geom {

constexpr GLint kBufferSize = __GL_VERTEX_BUFFER_SIZE;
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

} // namespace kgl_geom

#endif
