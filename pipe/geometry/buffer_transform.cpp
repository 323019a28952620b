// Buffer transformation: the whole vertex buffer to clip coordinates, an
// outcode per vertex, projected coordinates for the vertices inside, and on
// to the flush procedure of the primitive kind. One template makes the
// family: points or primitives that get clipped, object w or w = 1, a
// bounding box tested first, user clip planes.
#include "kelpan/context.h"
#include "geometry/assembly.h"
#include "pipe.h"

using namespace kgl_geom;

namespace {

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

// The box's eight corners against the frustum: accept collects every bit a
// corner has (0: the box is inside), reject the bits all corners share
// (nonzero: the box is wholly outside one plane).
inline void classifyBox(__glContextRec *gc, const __glMatrixRec &m, GLuint *accept, GLuint *reject)
{
    const __glBoundingBox &b = gc->localBBox;
    GLuint acc = 0, rej = 0x3F;
    for (int k = 0; k < 8; ++k) {
        __glCoord p, c;
        p.x = b.x[k & 1];
        p.y = b.y[(k >> 1) & 1];
        p.z = b.z[(k >> 2) & 1];
        p.w = 1.0f;
        inlineTransform3(&c, &p, &m);
        const GLuint code = frustumCode(c);
        acc |= code;
        rej &= code;
    }
    *accept = acc;
    *reject = rej;
}

template <bool Clip, bool W, bool BBox, bool UDCP>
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
        // from an earlier batch may lie outside it and are tested alone. The
        // classification is redone for every batch, so it can never be stale
        // after a change of box or matrix.
        GLuint accept, reject;
        classifyBox(gc, m, &accept, &reject);
        gc->localBBox.flags |= 2u;
        const GLint carried = vx->num_copied_back < n ? vx->num_copied_back : n;
        if (accept == 0) {
            for (; i < carried; ++i)
                nInside += transformOne<Clip, W, false>(gc, &vx->vbuf[i], m, 0);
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
                nInside += transformOne<Clip, W, false>(gc, &vx->vbuf[i], m, 0);
            for (; i < n; ++i)
                vx->vbuf[i].clipCode = reject;
            gc->methods.flushBuffer(gc, nInside, n);
            return;
        }
    }
    for (; i < n; ++i)
        nInside += transformOne<Clip, W, UDCP>(gc, &vx->vbuf[i], m, mask);
    gc->methods.flushBuffer(gc, nInside, n);
}

} // namespace

extern "C" {

GLuint __glComputeUserClipCodes(__glContextRec *gc, __glVertexRec *v, GLuint mask)
{
    return gc->useW ? userClipCodes<true>(gc, v, mask) : userClipCodes<false>(gc, v, mask);
}

void TransformVertex(__glContextRec *gc, GLint n) { transformT<false, false, false, false>(gc, n); }
void TransformVertexW(__glContextRec *gc, GLint n) { transformT<false, true, false, false>(gc, n); }
void TransformBBoxVertex(__glContextRec *gc, GLint n) { transformT<false, false, true, false>(gc, n); }
void TransformClipVertex(__glContextRec *gc, GLint n) { transformT<true, false, false, false>(gc, n); }
void TransformClipVertexW(__glContextRec *gc, GLint n) { transformT<true, true, false, false>(gc, n); }
void TransformBBoxClipVertex(__glContextRec *gc, GLint n) { transformT<true, false, true, false>(gc, n); }
void TransformVertex_UDCP(__glContextRec *gc, GLint n) { transformT<false, false, false, true>(gc, n); }
void TransformVertexW_UDCP(__glContextRec *gc, GLint n) { transformT<false, true, false, true>(gc, n); }
void TransformClipVertex_UDCP(__glContextRec *gc, GLint n) { transformT<true, false, false, true>(gc, n); }
void TransformClipVertexW_UDCP(__glContextRec *gc, GLint n) { transformT<true, true, false, true>(gc, n); }
// With user planes the box is not tested: the box says nothing about them.
void TransformBBoxVertex_UDCP(__glContextRec *gc, GLint n) { transformT<false, false, false, true>(gc, n); }
void TransformBBoxClipVertex_UDCP(__glContextRec *gc, GLint n) { transformT<true, false, false, true>(gc, n); }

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
