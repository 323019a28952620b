/* Helpers shared by the state-core modules (enables, attribute stacks and
 * context copy, queries, move-and-draw, the rasterizer switch). */
#ifndef KELPAN_STATECORE_H
#define KELPAN_STATECORE_H

#include "kelpan/context.h"

#include <cmath>
#include <cstdint>

/* The system's own capability and hint names. */
#define __GL_RASTERPOS_UNCLIPPED_ZOR 103010 /* glEnable: keep a raster position outside the view volume */
#define __GL_SUBPIXEL_HINT_ZOR 103001       /* glHint: the rasterizer's subpixel hint */

/* The attribute groups a mask may name; other bits are ignored. */
#define __GL_ATTRIB_GROUPS 0x000FFFFFu

namespace kgl_state {

/* The saturated answer for a v that no 32-bit integer holds: 0 for NaN,
 * else the nearer limit. False (r untouched) when v is within range. */
inline bool outsideInt32(double v, GLint &r)
{
    if (!(v == v))
        r = 0;
    else if (v >= 2147483647.0)
        r = 2147483647;
    else if (v <= -2147483648.0)
        r = (GLint)-2147483647 - 1;
    else
        return false;
    return true;
}

/* Float to 32-bit integer, rounded to nearest (halves away from zero),
 * saturating at the type's limits; NaN gives 0. */
inline GLint roundSat(double v)
{
    GLint r;
    return outsideInt32(v, r) ? r : (GLint)std::lround(v);
}

/* Float to 32-bit integer toward zero, saturating; NaN gives 0. */
inline GLint truncSat(double v)
{
    GLint r;
    return outsideInt32(v, r) ? r : (GLint)v;
}

/* A colour, normal or depth component on the integer scale: [-1, 1] spans
 * the integer range, 1.0 reads as 2147483647 and -1.0 as -2147483648, the
 * scale of the light and material queries. */
inline GLint colorToInt(double v) { return truncSat(std::floor((v * 4294967295.0 - 1.0) * 0.5 + 0.5)); }

/* The parameters of a texture object (border colour, filters, wraps,
 * priority) from another; nothing else, no dirty bit. */
inline void copyTexObjectParams(TexObject *to, const TexObject *from)
{
    to->BorderRed = from->BorderRed;
    to->BorderGreen = from->BorderGreen;
    to->BorderBlue = from->BorderBlue;
    to->BorderAlpha = from->BorderAlpha;
    to->MinFilter = from->MinFilter;
    to->MagFilter = from->MagFilter;
    to->WrapS = from->WrapS;
    to->WrapT = from->WrapT;
    to->WrapR = from->WrapR;
    to->Priority = from->Priority;
}

} // namespace kgl_state

extern "C" {

/* Table variables: the exec pointers address the API library's variables,
 * except while a list is compiled (or the trace table is in force), when
 * they point at the context's own execProc. Only the current context may
 * write the API library's variables. */
void __glSetExecTables(__glContextRec *gc, __glProcTable *t);

/* Re-pick the line-loop and line-strip flushers from the rasterizer's line
 * stipple enable, and re-read flushBuffer for the current primitive. */
void __glPickLineStippleFlushers(__glContextRec *gc);

/* Choose the plain or user-clip transformers from clipPlanesMask and
 * re-read transformBuffer for the current primitive. */
void __glPickUserClipTransformers(__glContextRec *gc);

/* Rebuilds the packed current colour from the current colour ring entry
 * (what glDisable(GL_LIGHTING) leaves). */
void __glRebuildCurrentColor(__glContextRec *gc);

/* Enable queries shared by glIsEnabled and the state queries: 1 or 0, or
 * -1 for a capability that is not recognised. */
GLint __glIsEnabledCap(__glContextRec *gc, GLenum cap);

/* Releases the alternate rasterizer record of a context (after a drawable
 * switch) and the pixel maps it owns. */
void __glFreeAlternateRaster(__glContextRec *gc);

}

#endif
