// Line clipping: one segment whose endpoints are not both inside is cut by
// the enabled user planes, then by the frustum planes, one plane at a time,
// and what is left goes to the rasterizer as a two-vertex line strip.
#include "kelpan/context.h"
#include "kelpan/os.h"
#include "clip/clip_util.h"
#include "clip/clip.h"

using namespace kgl_clip;

namespace {

// Projected coordinates of a drawn endpoint from its clip coordinates. What
// survives every plane has w >= |x|, |y|, |z|, so w is positive except at
// the clip-space origin, which gets finite values.
inline void projectFromClip(__glContextRec *gc, __glVertexRec *v, const __glCoord &c)
{
    if (c.w > 0.0f) {
        GLfloat q = gc->fone / c.w;
        v->ndc.x = c.x * q;
        v->ndc.y = c.y * q;
        v->ndc.z = c.z * q;
        v->ndc.w = q;
    } else {
        v->ndc.x = v->ndc.y = v->ndc.z = v->ndc.w = 0.0f;
    }
}

inline void validateEndpoint(__glContextRec *gc, __glVertexRec *v)
{
    if (v->state.Select.validated)
        return;
    gc->methods.validateVertex[(gc->vertex.needs | __GL_NEED_FRONT) & 0x7F](gc, v, 1);
    v->state.Select.validated = 1;
}

inline void markTemp(__glVertexRec *t)
{
    t->state.Select.validated = 1;
    t->clipCode = 0;
    t->color = &t->frontColor;
}

// The point new = in + t (out - in) of the segment from the inside endpoint
// in to the outside one out, into the temporary dst (which may be out
// itself), with its eye coordinates for user planes.
template <bool User>
inline void cutSegment(__glContextRec *gc, __glVertexRec *dst, __glVertexRec *out, __glVertexRec *in, GLfloat t)
{
    __glVertexMachineRec *vx = &gc->vertex;
    // Eye coordinates are read first: the fog interpolation writes the
    // temporary's eye z.
    __glCoord eo{}, ei{};
    if constexpr (User) {
        eo = vx->eye[out->gindex];
        ei = vx->eye[in->gindex];
    }
    gc->methods.lineClipParam(gc, dst, out, in, t);
    if constexpr (User)
        lerpCoord(vx->eye[dst->gindex], ei, eo, t);
    markTemp(dst);
}

// One plane. p and q are the current endpoints, t0 and t1 the temporaries
// that replace the first and the second. Returns false when the segment
// lies wholly outside.
template <bool User>
bool clipToPlane(__glContextRec *gc, const __glCoord &plane, __glVertexRec *&p, __glVertexRec *&q,
                 __glVertexRec *t0, __glVertexRec *t1)
{
    __glVertexMachineRec *vx = &gc->vertex;
    const __glCoord *coords = User ? vx->eye : vx->clip;
    GLfloat d0 = planeDistance(plane, coords[p->gindex]);
    GLfloat d1 = planeDistance(plane, coords[q->gindex]);
    // A distance that is not a number (infinite coordinates) counts as
    // outside, as in the transform and the polygon clipper: such an
    // endpoint must not reach the rasterizer.
    const bool out0 = !(d0 >= 0.0f), out1 = !(d1 >= 0.0f);
    if (out0 && out1)
        return false;
    if (out0) {
        // The first endpoint is outside: new = q + t (p - q).
        cutSegment<User>(gc, t0, p, q, clampParam(d1 / (d1 - d0)));
        p = t0;
    } else if (out1) {
        // The second endpoint is outside: new = p + t (q - p).
        cutSegment<User>(gc, t1, q, p, clampParam(d0 / (d0 - d1)));
        q = t1;
    }
    return true;
}

} // namespace

extern "C" {

void __glClipLine(__glContextRec *gc, __glVertexRec *a, __glVertexRec *b)
{
    if (a->clipCode & b->clipCode)
        return;
    __glVertexMachineRec *vx = &gc->vertex;
    restoreClipCoords(gc, a);
    restoreClipCoords(gc, b);
    // Both endpoints are finished before any cut, so the interpolation
    // reads final colours, fog and texture coordinates.
    validateEndpoint(gc, a);
    validateEndpoint(gc, b);

    // The temporaries use the first two slots of the polygon pool; a line
    // and a polygon are never clipped at the same time.
    __glVertexRec t0{}, t1{};
    t0.gindex = 61;
    t1.gindex = 62;
    t0.color = &t0.frontColor;
    t1.color = &t1.frontColor;

    __glVertexRec *p = a, *q = b;
    GLuint codes = a->clipCode | b->clipCode;
    if (codes) {
        const __glTransformState *ts = &gc->state.transform;
        for (int i = 0; i < 6; i++)
            if ((codes & (0x40u << i)) && !clipToPlane<true>(gc, ts->eyeClipPlanes[i], p, q, &t0, &t1))
                return;
        for (int i = 0; i < 6; i++)
            if ((codes & (1u << i)) && !clipToPlane<false>(gc, ts->clipPlanes[i], p, q, &t0, &t1))
                return;
    }

    // The rasterizer gets copies: a buffered endpoint that the transform
    // marked outside but that every plane kept gets its projection here,
    // and flat shading takes the second vertex's colour without touching
    // the buffered records.
    __glVertexRec out[2] = {*p, *q};
    for (int i = 0; i < 2; i++) {
        __glVertexRec &o = out[i];
        if (o.clipCode)
            projectFromClip(gc, &o, vx->clip[o.gindex]);
        if (gc->state.light.shadingModel == GL_FLAT)
            o.frontColor = b->frontColor;
        o.color = &o.frontColor;
    }
    // The piece goes as a strip of one segment; a segment of GL_LINES
    // still restarts the stipple pattern, as every separate line does.
    if (gc->lastmode.s.prim == 1)
        gc->rasterContext->Misc.ResetStipple = 1;
    __kglLock();
    (*gc->methods.PrenderLine[gc->constcolor ? 1 : 0])(gc->rasterContext, 2, out, GL_LINE_STRIP);
    __kglUnlock();
}

} // extern "C"
