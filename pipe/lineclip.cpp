// Line clipping: one segment whose endpoints are not both inside is cut by
// the enabled user planes, then by the frustum planes, one plane at a time,
// and what is left goes to the rasterizer as a two-vertex line strip.
#include "kelpan/context.h"
#include "kelpan/os.h"
#include "pipe.h"

namespace {

inline GLfloat planeDistance(const __glCoord &p, const __glCoord &v)
{
    return p.x * v.x + p.y * v.y + p.z * v.z + p.w * v.w;
}

// The clip coordinates the clipper works on: the non-w transformers leave w
// in the object slot, and an inside vertex keeps only its projection. An
// inside vertex with w = 0 can only be the clip-space origin.
inline void restoreClipCoords(__glContextRec *gc, const __glVertexRec *v)
{
    __glVertexMachineRec *vx = &gc->vertex;
    __glCoord &c = vx->clip[v->gindex];
    if (!gc->useW)
        c.w = vx->obj[v->gindex].w;
    if (v->clipCode == 0) {
        if (c.w != 0.0f) {
            c.x = v->ndc.x * c.w;
            c.y = v->ndc.y * c.w;
            c.z = v->ndc.z * c.w;
        } else {
            c.x = c.y = c.z = 0.0f;
        }
    }
}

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

// t in [0, 1]: rounding or an infinite distance must not push the new
// point past either endpoint, and a NaN distance keeps the inside one.
inline GLfloat clampParam(GLfloat t)
{
    if (!(t >= 0.0f))
        return 0.0f;
    return t > 1.0f ? 1.0f : t;
}

inline void validateEndpoint(__glContextRec *gc, __glVertexRec *v)
{
    if (v->state.Select.validated)
        return;
    __glValidateVertexTable[(gc->vertex.needs | __GL_NEED_FRONT) & 0x7F](gc, v, 1);
    v->state.Select.validated = 1;
}

inline void markTemp(__glVertexRec *t)
{
    t->state.Select.validated = 1;
    t->clipCode = 0;
    t->color = &t->frontColor;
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
    if (d0 < 0.0f && d1 < 0.0f)
        return false;
    if (d0 < 0.0f) {
        // The first endpoint is outside: new = q + t (p - q).
        GLfloat t = clampParam(d1 / (d1 - d0));
        // Eye coordinates are read first: the fog interpolation writes the
        // temporary's eye z, and the temporary may be p itself.
        __glCoord ep{}, eq{};
        if constexpr (User) {
            ep = vx->eye[p->gindex];
            eq = vx->eye[q->gindex];
        }
        gc->methods.lineClipParam(gc, t0, p, q, t);
        if constexpr (User) {
            __glCoord &e = vx->eye[t0->gindex];
            e.x = eq.x + t * (ep.x - eq.x);
            e.y = eq.y + t * (ep.y - eq.y);
            e.z = eq.z + t * (ep.z - eq.z);
            e.w = eq.w + t * (ep.w - eq.w);
        }
        markTemp(t0);
        p = t0;
    } else if (d1 < 0.0f) {
        // The second endpoint is outside: new = p + t (q - p).
        GLfloat t = clampParam(d0 / (d0 - d1));
        __glCoord ep{}, eq{};
        if constexpr (User) {
            ep = vx->eye[p->gindex];
            eq = vx->eye[q->gindex];
        }
        gc->methods.lineClipParam(gc, t1, q, p, t);
        if constexpr (User) {
            __glCoord &e = vx->eye[t1->gindex];
            e.x = ep.x + t * (eq.x - ep.x);
            e.y = ep.y + t * (eq.y - ep.y);
            e.z = ep.z + t * (eq.z - ep.z);
            e.w = ep.w + t * (eq.w - ep.w);
        }
        markTemp(t1);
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
