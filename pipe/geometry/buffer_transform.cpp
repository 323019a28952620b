// Buffer transformation: the whole vertex buffer to clip coordinates, an
// outcode per vertex, projected coordinates for the vertices inside, and on
// to the flush procedure of the primitive kind. One template makes the
// family: points or primitives that get clipped, object w or w = 1, a
// bounding box tested first, user clip planes.
#include "kelpan/context.h"
#include "geometry/assembly.h"
#include "geometry/geometry.h"

using namespace kgl_geom;

namespace {

template <ClipCoords Clip, ObjectW W, BoxTest BBox, PlaneTest UDCP>
void transformT(__glContextRec *gc, GLint n)
{
    __glVertexMachineRec *vx = &gc->vertex;
    if (n > kBufferSize)
        n = kBufferSize;
    if (n < 0)
        n = 0;
    const __glMatrixRec m = gc->transform.modelView->mvp;
    const GLuint mask = UDCP ? gc->state.enables.transform.clipPlanesMask : 0;
    GLint nInside = 0;
    GLint i = 0;
    if constexpr (BBox) {
        // The box covers the vertices given under it; vertices carried over
        // from an earlier batch may lie outside it and are tested alone. A
        // box is classified by the first record or batch that meets it and
        // keeps its class for its group: every new box clears the class, and
        // a matrix change closes the group, so the class is never stale.
        __glBoundingBox &b = gc->localBBox;
        if (!(b.flags & 2u)) {
            classifyBox(m, b.x, b.y, b.z, &b.accept, &b.reject);
            b.flags |= 2u;
        }
        const GLuint accept = b.accept, reject = b.reject;
        const GLint carried = vx->num_copied_back < n ? vx->num_copied_back : n;
        if (accept == 0) {
            for (; i < carried; ++i)
                nInside += transformOne<Clip, W, kNoUserPlanes>(gc, &vx->vbuf[i], m, 0);
            // The plain clipping path takes them four at a time, as the
            // array frame's inside batches do.
            if constexpr (Clip && !W)
                transformRunInside(gc, &vx->vbuf[i], n - i, RunMatrix(m));
            else
                for (; i < n; ++i)
                    transformInside<Clip, W>(gc, &vx->vbuf[i], m);
            nInside += n - carried;
            gc->methods.flushBuffer(gc, nInside, n);
            return;
        }
        if (reject) {
            if (!Clip && carried == 0) {
                gc->methods.flushBuffer(gc, -1, n);
                return;
            }
            for (; i < carried; ++i)
                nInside += transformOne<Clip, W, kNoUserPlanes>(gc, &vx->vbuf[i], m, 0);
            for (; i < n; ++i)
                vx->vbuf[i].clipCode = reject;
            gc->methods.flushBuffer(gc, nInside, n);
            return;
        }
    }
    // The plain clipping path takes the batch four vertices at a time, as
    // the array frame does; the other paths go one by one.
    if constexpr (Clip && !W && !UDCP)
        nInside += transformRun<Clip, W, UDCP>(gc, vx->vbuf, n, RunMatrix(m), 0);
    else
        for (; i < n; ++i)
            nInside += transformOne<Clip, W, UDCP>(gc, &vx->vbuf[i], m, mask);
    gc->methods.flushBuffer(gc, nInside, n);
}

} // namespace

extern "C" {

GLuint __glComputeUserClipCodes(__glContextRec *gc, __glVertexRec *v, GLuint mask)
{
    return gc->useW ? userClipCodes<kObjectW>(gc, v, mask) : userClipCodes<kW1>(gc, v, mask);
}

void TransformVertex(__glContextRec *gc, GLint n) { transformT<kPointCoords, kW1, kNoBox, kNoUserPlanes>(gc, n); }
void TransformVertexW(__glContextRec *gc, GLint n) { transformT<kPointCoords, kObjectW, kNoBox, kNoUserPlanes>(gc, n); }
void TransformBBoxVertex(__glContextRec *gc, GLint n) { transformT<kPointCoords, kW1, kBoxFirst, kNoUserPlanes>(gc, n); }
void TransformClipVertex(__glContextRec *gc, GLint n) { transformT<kClipCoords, kW1, kNoBox, kNoUserPlanes>(gc, n); }
void TransformClipVertexW(__glContextRec *gc, GLint n) { transformT<kClipCoords, kObjectW, kNoBox, kNoUserPlanes>(gc, n); }
void TransformBBoxClipVertex(__glContextRec *gc, GLint n) { transformT<kClipCoords, kW1, kBoxFirst, kNoUserPlanes>(gc, n); }
void TransformVertex_UDCP(__glContextRec *gc, GLint n) { transformT<kPointCoords, kW1, kNoBox, kUserPlanes>(gc, n); }
void TransformVertexW_UDCP(__glContextRec *gc, GLint n) { transformT<kPointCoords, kObjectW, kNoBox, kUserPlanes>(gc, n); }
void TransformClipVertex_UDCP(__glContextRec *gc, GLint n) { transformT<kClipCoords, kW1, kNoBox, kUserPlanes>(gc, n); }
void TransformClipVertexW_UDCP(__glContextRec *gc, GLint n) { transformT<kClipCoords, kObjectW, kNoBox, kUserPlanes>(gc, n); }
// With user planes the box is not tested: the box says nothing about them.
void TransformBBoxVertex_UDCP(__glContextRec *gc, GLint n) { transformT<kPointCoords, kW1, kNoBox, kUserPlanes>(gc, n); }
void TransformBBoxClipVertex_UDCP(__glContextRec *gc, GLint n) { transformT<kClipCoords, kW1, kNoBox, kUserPlanes>(gc, n); }

void __glInitTransformersAndFlushers(__glContextRec *gc)
{
    __glMethodsRec *m = &gc->methods;
    __glTransformers *t = &m->transformers, *u = &m->transformersUserClip;
    for (int k = 1; k <= 9; ++k) {
        t->transformPrim[k] = TransformClipVertex;
        t->transformBBoxPrim[k] = TransformBBoxClipVertex;
        t->transformPrimW[k] = TransformClipVertexW;
        u->transformPrim[k] = TransformClipVertex_UDCP;
        u->transformBBoxPrim[k] = TransformBBoxClipVertex_UDCP;
        u->transformPrimW[k] = TransformClipVertexW_UDCP;
    }
    t->transformPrim[0] = TransformVertex;
    t->transformBBoxPrim[0] = TransformBBoxVertex;
    t->transformPrimW[0] = TransformVertexW;
    u->transformPrim[0] = TransformVertex_UDCP;
    u->transformBBoxPrim[0] = TransformBBoxVertex_UDCP;
    u->transformPrimW[0] = TransformVertexW_UDCP;
    // Polygons get no box test.
    t->transformBBoxPrim[9] = TransformClipVertex;
    u->transformBBoxPrim[9] = TransformClipVertex_UDCP;
    t->transformPrim[10] = t->transformBBoxPrim[10] = t->transformPrimW[10] = TransformMoveDrawVertex;
    u->transformPrim[10] = u->transformBBoxPrim[10] = u->transformPrimW[10] = TransformMoveDrawVertex;
    m->curr_transformers = t;

    __glFlushers *f = &m->flushers;
    static const __glFlushProc plain[11] = {FlushPointVertex,     FlushLinesVertex, FlushLLoopVertex,
                                            FlushLStripVertex,    FlushTrianglesVertex, FlushTStripVertex,
                                            FlushTFanVertex,      FlushQuadsVertex, FlushQStripVertex,
                                            FlushPolygonVertex,   FlushLStripVertex};
    static const __glFlushProc withW[11] = {FlushPointVertexW,     FlushLinesVertexW, FlushLLoopVertexW,
                                            FlushLStripVertexW,    FlushTrianglesVertexW, FlushTStripVertexW,
                                            FlushTFanVertexW,      FlushQuadsVertexW, FlushQStripVertexW,
                                            FlushPolygonVertexW,   FlushLStripVertex};
    for (int k = 0; k < 11; ++k) {
        f->flushPrim[k] = plain[k];
        f->flushPrimW[k] = withW[k];
    }
    m->flushBuffer = FlushPointVertex;
    m->transformBuffer = TransformVertex;
}

} // extern "C"
