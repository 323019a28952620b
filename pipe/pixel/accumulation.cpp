// Accumulation-buffer state kept in the rasterizer's record.
#include "kelpan/context.h"
#include "core/entries.h"

namespace {

// Replaced only beyond a bound, so a NaN passes as it is.
inline GLfloat clampAccum(GLfloat v)
{
    if (v < -1.0f)
        return -1.0f;
    if (v > 1.0f)
        return 1.0f;
    return v;
}

} // namespace

extern "C" {

// No flush: a clear value does not change how anything buffered is drawn.
void _out_ClearAccum(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    __GL_SETUP();
    RasterContext *rc = gc->rasterContext;
    AccumAttrs *ac = &rc->Attrs.Accum;
    ac->ClearR = clampAccum(r);
    ac->ClearG = clampAccum(g);
    ac->ClearB = clampAccum(b);
    ac->ClearA = clampAccum(a);
    rc->Misc.Dirty |= RDIRTY_Accum;
}

} // extern "C"
