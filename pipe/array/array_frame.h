/* The vertex-array family: one fetch template, the source policies and one
 * batch frame, shared by glArrayElement, glDrawArrays and glDrawElements.
 * The formats, names and sources are in array_formats.h, the fetches in
 * array_fetch.h; this header holds the one-element form and the frame.
 *
 * How the pieces fit, and how a family is added (the display-list replays
 * of array records, plain and bounded, are built this way, without a second
 * copy of any routine):
 *
 *  - An ArraySet says where element e of each array lies: base + e * skip.
 *    clientArrays() makes one from the client state. A packed block of a
 *    list record is just another ArraySet: point the bases at the blocks
 *    (normal, colour, index, texture, edge flag, vertex, each after the
 *    72-byte head) and make each skip the block's packed element size.
 *  - A source policy says which element the k-th vertex of a call is:
 *    SequentialSource (first + k: DrawArrays, and a packed block with first
 *    0) or IndexSource<T> (an index list, read with memcpy). A new source
 *    only needs `ptrdiff_t operator()(ptrdiff_t k) const`.
 *  - A fetch stores one element into a buffer entry and updates the
 *    current values as the attribute commands would: FastFetch<Lit, V, C,
 *    T, N> for the fixed float formats, GeneralFetch for every format,
 *    decoded once per call from the slow format word. Both also serve a
 *    list record: GeneralFetch takes the slow word and the ArraySet as
 *    arguments, FastFetch needs nothing but the ArraySet.
 *  - A transform policy says what happens to a batch of fetched vertices:
 *    TestXform (clip codes, user planes, projection of the inside ones:
 *    the buffer transformers' own per-vertex step, four vertices at a time
 *    on the plain path, kgl_geom::transformRun) or InsideXform (projection
 *    only, for a batch whose bounding box is wholly inside).
 *  - drawFrame<Fetch, Xform>(gc, mode, count, fetch, arrays, source) runs
 *    Begin, the batches of the buffer's size less the carried vertices
 *    (each fetched whole by Fetch::run, then transformed whole), the count
 *    of inside vertices that lets a flush take a whole batch at once, the
 *    flushes, End and the last flush.
 *    appendElement<Fetch>(gc, fetch, arrays, e, four) is the one-vertex form of
 *    glArrayElement.
 *
 *  Bounded replay (array/bounded_replay.cpp) classifies the record's box
 *  once per call with the buffer transformers' own classifyBox (assembly.h):
 *  outside, Begin and End only (drawNothing); inside, drawFrame<Fetch,
 *  InsideXform>; straddling, drawFrame<Fetch, TestXform<...>>, the normal
 *  loop. Each family's table comes from the same slot rule (fastCanonical,
 *  makeRoutineName) with its own prefix.
 */
#ifndef KELPAN_ARRAY_FRAME_H
#define KELPAN_ARRAY_FRAME_H

#include "kelpan/context.h"
#include "array/array_fetch.h"
#include "array/array_formats.h"
#include "geometry/assembly.h"
#include "geometry/geometry.h"

#include <cstddef>

namespace kgl_array {

/* --- glArrayElement --------------------------------------------------------------- */

/* One element, as its attribute commands and a glVertex would give it.
 * Outside Begin/End only the current values change. */
template <class Fetch>
[[gnu::always_inline]] inline void appendElement(__glContextRec *gc, const Fetch &f, const ArraySet &a, ptrdiff_t e,
                                                 bool four)
{
    __glVertexMachineRec *vx = &gc->vertex;
    if (!insideBeginEnd(gc)) {
        f.template attributes<false>(gc, vx, a, e, nullptr);
        return;
    }
    if (four)
        kgl_geom::enterWPath(gc);
    __glVertexRec *v = vx->v0;
    vx->v0 = v + 1;
    const GLint n = ++vx->nV;
    f.vertex(gc, vx, v, a, e);
    if (n >= kBufferSize)
        gc->methods.transformBuffer(gc, n);
}

/* --- the batch frame --------------------------------------------------------------- */

/* The switches of the transform policies: the object's w or w = 1, user
 * clip planes tested or not. */
using kgl_geom::ObjectW;
using kgl_geom::kW1;
using kgl_geom::kObjectW;
using kgl_geom::PlaneTest;
using kgl_geom::kNoUserPlanes;
using kgl_geom::kUserPlanes;

/* A transform policy: n consecutive buffer entries from v (fresh: just
 * fetched); returns how many are inside. */
template <ObjectW W, PlaneTest UDCP>
struct TestXform {
    static constexpr bool kW = W;
    [[gnu::always_inline]] static GLint run(__glContextRec *gc, __glVertexRec *v, GLint n,
                                            const kgl_geom::RunMatrix &m, GLuint mask, bool fresh)
    {
        return kgl_geom::transformRun<kgl_geom::kClipCoords, W, UDCP>(gc, v, n, m, mask, fresh);
    }
};

template <ObjectW W>
struct InsideXform {
    static constexpr bool kW = W;
    [[gnu::always_inline]] static GLint run(__glContextRec *gc, __glVertexRec *v, GLint n,
                                            const kgl_geom::RunMatrix &m, GLuint, bool fresh)
    {
        if constexpr (W) {
            for (GLint i = 0; i < n; ++i)
                kgl_geom::transformInside<kgl_geom::kClipCoords, W>(gc, v + i, m.m);
        } else {
            kgl_geom::transformRunInside(gc, v, n, m, fresh);
        }
        return n;
    }
};

/* A primitive that draws nothing (its box is outside): Begin and End. */
inline void drawNothing(__glContextRec *gc, GLenum mode) { __glBeginEndNothing(gc, mode); }

/* Begin; batches of the buffer's size less the vertices the last flush
 * carried; each vertex fetched, transformed and counted when inside; a
 * flush per full batch; End, then the flush of what End left; the buffer
 * empty on return. */
template <class Fetch, class Xform, class Source>
inline void drawFrame(__glContextRec *gc, GLenum mode, GLsizei count, const Fetch &f, const ArraySet &a,
                      Source src)
{
    __glVertexMachineRec *vx = &gc->vertex;
    gc->outProc->Begin(mode);
    // Array vertices never mix with a four-component run left by glVertex4:
    // the buffer is empty here, so the path is chosen afresh.
    if constexpr (Xform::kW)
        kgl_geom::enterWPath(gc);
    else
        kgl_geom::leaveWPath(gc);
    if (count <= 0) {
        gc->inProc->End();
        return;
    }
    const kgl_geom::RunMatrix m(gc->transform.modelView->mvp);
    const GLuint mask = gc->state.enables.transform.clipPlanesMask;
    GLint carried = vx->nV;
    GLint inside = 0;
    ptrdiff_t k = 0;
    ptrdiff_t left = count;
    for (;;) {
        const ptrdiff_t room = kBufferSize - carried;
        const GLint cnt = (GLint)(left < room ? left : room);
        // The batch is fetched, then transformed: no transform reads what
        // a later fetch writes, and a loop of transforms alone runs faster.
        __glVertexRec *const first = vx->v0;
        f.run(gc, vx, first, a, src, k, cnt);
        k += cnt;
        // Every fetch stores the object w of a vertex it serves with the
        // plain path as 1.
        inside += Xform::run(gc, first, cnt, m, mask, true);
        left -= cnt;
        vx->v0 = first + cnt;
        vx->nV = (GLubyte)(carried + cnt);
        // A full buffer is flushed as an open primitive even when it holds
        // the last vertex, as immediate mode does when its buffer fills:
        // the pieces handed over (and a polygon's split) are then the same
        // on every path.
        if (left == 0 && vx->nV < kBufferSize)
            break;
        gc->methods.flushBuffer(gc, inside, vx->nV);
        carried = vx->nV;
        // The carried vertices go through the transform again, as the
        // buffer transformers treat every vertex of a buffer: their eye
        // coordinates (user planes) and codes are those of their new slots.
        inside = Xform::run(gc, vx->vbuf, carried, m, mask, false);
        if (left == 0)
            break;
    }
    f.finish(gc, a, src(k - 1));
    const GLint before = vx->nV;
    gc->inProc->End();
    // End may have dropped an incomplete primitive, or (quad strips) drawn
    // the buffer itself: flush only what it left.
    const GLint n = vx->nV;
    if (n > 0) {
        if (n != before || inside != before) {
            inside = 0;
            for (GLint j = 0; j < n; ++j)
                inside += vx->vbuf[j].clipCode == 0;
        }
        gc->methods.flushBuffer(gc, inside, n);
    }
    ResetVertexBuffer(gc, 0);
    gc->constcolor = gc->state.enables.lighting.lighting ? GL_FALSE : GL_TRUE;
}

} // namespace kgl_array

#endif
