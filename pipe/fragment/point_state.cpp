// Point state kept in the rasterizer's record.
#include "kelpan/context.h"
#include "core/entries.h"

extern "C" {

// Only sizes that are not above 0 are refused (a NaN is not refused); the
// rasterizer limits the size to what it can draw.
void _out_PointSize(GLfloat size)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    // Not a number is no positive size either.
    if (!(size > 0.0f)) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    RasterContext *rc = gc->rasterContext;
    rc->Attrs.Point.Size = size;
    rc->Misc.Dirty |= RDIRTY_Point;
}

} // extern "C"
