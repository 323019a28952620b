/* Small pieces shared by the line and the polygon clipper. All inline: they
 * run once per clipped vertex or per plane crossing. */
#ifndef KELPAN_PIPE_CLIPUTIL_H
#define KELPAN_PIPE_CLIPUTIL_H

#include "kelpan/context.h"

namespace kgl_clip {

/* Signed distance of v from plane p (positive inside). */
inline GLfloat planeDistance(const __glCoord &p, const __glCoord &v)
{
    return p.x * v.x + p.y * v.y + p.z * v.z + p.w * v.w;
}

/* t in [0, 1]: rounding or an infinite distance must not push the new
 * point past either endpoint, and a NaN distance keeps the inside one. */
inline GLfloat clampParam(GLfloat t)
{
    if (!(t >= 0.0f))
        return 0.0f;
    return t > 1.0f ? 1.0f : t;
}

/* to = from + t (toward - from), every component; at t = 0 exactly from,
 * also when toward is infinite. */
inline void lerpCoord(__glCoord &to, const __glCoord &from, const __glCoord &toward, GLfloat t)
{
    if (t == 0.0f) {
        to = from;
        return;
    }
    to.x = from.x + t * (toward.x - from.x);
    to.y = from.y + t * (toward.y - from.y);
    to.z = from.z + t * (toward.z - from.z);
    to.w = from.w + t * (toward.w - from.w);
}

/* The clip coordinates the clippers work on: the non-w transformers leave
 * w in the object slot, and an inside vertex keeps only its projection. An
 * inside vertex with w = 0 can only be the clip-space origin. */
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

} // namespace kgl_clip

#endif
