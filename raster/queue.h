/* The queue of rasterizer work of one context. A hand-over of triangles,
 * points, lines or a clear is appended with a copy of the state its fill
 * reads (the record, the bound texture objects' parameters, the
 * framebuffer as it was), and the calling thread goes back to geometry.
 * The worker threads fill the queue group of eight rows by group: a
 * group's rows belong to one thread at a time, and within a group the
 * work is filled in the order it was issued, so every pixel sees its
 * fragments in the same order as when drawn at once.
 *
 * Whatever reads the framebuffer, or changes what queued work reads (the
 * buffers, a texture image), drains first; state changes need nothing,
 * since queued work carries its own. */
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
/* The framebuffer view and span routines that polygons drawn with rc's
 * state are filled with; ss points at fb (prims.cpp). */
void polygonSpans(RasterContext *rc, FB &fb, SpanSet &ss);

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
/* Every queue whose pending work samples images is drained: the images
 * are about to change or go. */
void queueImagesChanging(const RenTexImages *images);
/* The images of the object bound to target (null for another target). */
const RenTexImages *boundImages(RasterContext *rc, GLenum target);

/* Operations wrapped for the queue: each of the first kind drains rc's
 * queue before it runs (it reads or replaces the framebuffer, or the
 * caller waits for it); the second drains the queues that sample the
 * image it changes; the third both (it reads the framebuffer into an
 * image). */
template <auto Op> struct Drained;
template <class R, class... A, R (*Op)(RasterContext *, A...)> struct Drained<Op> {
    static R call(RasterContext *rc, A... a) {
        queueDrain(rc);
        return Op(rc, a...);
    }
};
template <auto Op> struct ImageChange;
template <class... A, void (*Op)(RasterContext *, GLenum, A...)> struct ImageChange<Op> {
    static void call(RasterContext *rc, GLenum target, A... a) {
        queueImagesChanging(boundImages(rc, target));
        Op(rc, target, a...);
    }
};
template <auto Op> struct ImageCopy;
template <class... A, void (*Op)(RasterContext *, GLenum, A...)> struct ImageCopy<Op> {
    static void call(RasterContext *rc, GLenum target, A... a) {
        queueDrain(rc);
        queueImagesChanging(boundImages(rc, target));
        Op(rc, target, a...);
    }
};
/* glDeleteTextures and the like: queued work sampling the object's images
 * is filled before they are freed. */
void queuedDestroyTextureObject(RasterContext *rc, TexObject *obj);

} // namespace ras

#endif
