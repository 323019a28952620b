// Line state kept in the rasterizer's record: width and stipple.
#include "kelpan/context.h"
#include "core/entries.h"

extern "C" {

// Only widths that are not above 0 are refused (a NaN is not refused); the
// rasterizer limits the width to what it can draw.
void _out_LineWidth(GLfloat width)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    // Not a number is no positive size either.
    if (!(width > 0.0f)) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    RasterContext *rc = gc->rasterContext;
    rc->Attrs.Line.Width = width;
    rc->Misc.Dirty |= RDIRTY_Line;
}

void _out_LineStipple(GLint factor, GLushort pattern)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    if (factor < 1)
        factor = 1;
    else if (factor > 256)
        factor = 256;
    RasterContext *rc = gc->rasterContext;
    rc->Attrs.Line.StippleFactor = (GLushort)factor;
    rc->Attrs.Line.StipplePattern = pattern;
    rc->Misc.Dirty |= RDIRTY_Line;
}

} // extern "C"
