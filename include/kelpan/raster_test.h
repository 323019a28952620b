/* Test controls of the rasterizer. Tests use them to make creation fail,
 * to choose what a new context offers, to count texture objects and
 * contexts, and to see exactly what the pipeline handed to each operation. */
#ifndef KELPAN_RASTER_TEST_H
#define KELPAN_RASTER_TEST_H

#include "kelpan/export.h"
#include "kelpan/vertex.h"
#include "kelpan/raster_state.h"

#ifdef __cplusplus
extern "C" {
#endif

/* One logged operation. Vertices are deep copies: each copy's `color`
 * points at the copy's own frontColor or backColor (colorIsBack[i] tells
 * which; -1 when the original pointed at neither, and the copy's pointer is
 * then null). Operations with a raster position log it as the one vertex. */
typedef struct RenRecordEntry {
    const char *op;              /* slot name, e.g. "Polygons", "Clear" */
    RasterContext *rc;
    int nargs;                   /* integer arguments, in order (enums, sizes, masks, flags) */
    long args[12];
    int nfargs;                  /* float arguments (Accum value; Bitmap origin; then the
                                    raster position's window x, y, z, w when given) */
    double fargs[8];
    const void *ptr;             /* the pointer argument (pixels, window, data, object), or null */
    int nverts;
    const __glVertexRec *verts;
    const int *colorIsBack;
} RenRecordEntry;

/* The next n creations fail (return null, leave nothing behind). */
KGL_EXPORT void RenTestFailNextCreate(int n);
/* Extension string of contexts created from now on; null = the default
 * "GL_EXT_abgr GL_EXT_blend_logic_op GL_EXT_blend_minmax GL_EXT_blend_subtract
 * GL_EXT_polygon_offset GL_EXT_subtexture GL_EXT_texture3D". Copied. */
KGL_EXPORT void RenTestSetExtensions(const char *ext);
/* Zero-terminated notifier list of contexts created from now on (copied);
 * null = none. */
KGL_EXPORT void RenTestSetNotifiers(const unsigned *list);
/* Running totals since the library was loaded. */
KGL_EXPORT long RenTestTexObjectsCreated(void);
KGL_EXPORT long RenTestTexObjectsDestroyed(void);
KGL_EXPORT long RenTestLiveContexts(void);

/* Recording: while on, every operation of every context appends an entry.
 * Entries stay valid until RenRecordClear. */
KGL_EXPORT void RenRecordEnable(int on);
KGL_EXPORT void RenRecordClear(void);
KGL_EXPORT int RenRecordCount(void);
KGL_EXPORT const RenRecordEntry *RenRecordGet(int i);   /* null when out of range */

/* The queue of rasterizer work: -1 as the environment says
 * (KELPAN_RASTER_QUEUE: unset, on with more than one processor; "on";
 * "off" or 0; "drain": queued, and drained after every hand-over), 0 off
 * (everything drawn at once), 1 on, 2 drained after every hand-over. */
KGL_EXPORT void RenTestSetQueue(int mode);
/* While on, the worker threads leave queued work alone: it is filled only
 * where a drain asks for it, on the draining thread. */
KGL_EXPORT void RenTestQueueHold(int on);
/* The most memory the queues of all contexts held at once since the last
 * reset (the count restarts from what they hold now when reset is 1). */
KGL_EXPORT long RenTestQueuePeakBytes(int reset);

#ifdef __cplusplus
}
#endif

#endif
