/* The queue of rasterizer work of one context. A hand-over of triangles,
 * points, lines or a clear is appended with a copy of the state its fill
 * reads (the record, the bound texture objects' parameters, the
 * framebuffer as it was), and the calling thread goes back to geometry.
 * The worker threads fill the queue group of eight rows by group: a
 * group's rows belong to one thread at a time, and within a group the
 * work is filled in the order it was issued, so every pixel sees its
 * fragments in the same order as when drawn at once.
 *
 * Whatever reads the framebuffer, or replaces the buffers queued work
 * writes, drains first. State changes need nothing, since queued work
 * carries its own, and neither do texture image changes: queued work
 * holds the images it samples, and a change goes to a copy. */
#ifndef RASTER_QUEUE_H
#define RASTER_QUEUE_H

#include "spans.h"

namespace ras {

/* Polygons: the vertices are copied, and the workers set the triangles
 * up (polygonSetup) and fill them; false when they are to be drawn at
 * once. */
bool queuePolygons(RasterContext *rc, GLint n, const __glVertexRec *first, GLint mode);
/* The set-up of a hand-over of polygons with the state of rc, as drawn at
 * once, into v (n copies) and out (at most n triangles); their count
 * (prims.cpp). */
size_t polygonSetup(RasterContext *rc, GLint n, const __glVertexRec *first, GLint mode, WV *v, Tri *out);
/* The framebuffer view, texture snapshot and span routines that polygons
 * drawn with rc's state are filled with; ss points at fb and snap. True
 * when they are textured (prims.cpp). */
bool polygonSpans(RasterContext *rc, FB &fb, TexSnap &snap, SpanSet &ss);

/* Points and lines: the whole operation runs later, on one thread, with
 * copies of the vertices; false when it is to be drawn at once. Lines
 * take the record's stipple restart with them. */
using PrimFn = void (*)(RasterContext *, GLint, __glVertexRec *, GLint);
bool queuePrims(RasterContext *rc, PrimFn fn, GLint n, const __glVertexRec *first, GLint mode, bool lines);

/* A clear, filled group by group; false when it is to be done at once. */
bool queueClear(RasterContext *rc, GLbitfield mask);
/* The clear of the buffers of fb (fragment.cpp); the queue calls it on
 * the rows of one group. */
void clearBuffers(const FB &fb, RasterContext *rc, GLbitfield mask);

/* Everything queued for rc is filled when it returns; any thread may
 * drain (the workers fill, the caller helps). */
void queueDrain(RasterContext *rc);
/* Drains and frees the queue of a context being destroyed. */
void queueRelease(RasterContext *rc);
/* An operation wrapped for the queue: rc's queue is drained before it
 * runs (it reads the framebuffer, or its caller waits for what was
 * drawn). */
template <auto Op> struct Drained;
template <class R, class... A, R (*Op)(RasterContext *, A...)> struct Drained<Op> {
    static R call(RasterContext *rc, A... a) {
        queueDrain(rc);
        return Op(rc, a...);
    }
};
/* glDeleteTextures and the like: no queue keeps the object's address to
 * tell a change by (queued work holds copies of what it samples). */
void queuedDestroyTextureObject(RasterContext *rc, TexObject *obj);

} // namespace ras

#endif
