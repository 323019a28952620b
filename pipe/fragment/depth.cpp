// Depth-buffer state: the clear value, the comparison and the write mask,
// kept in the rasterizer's record.
#include "kelpan/context.h"
#include "core/entries.h"
#include "pipe.h"

extern "C" {

// No flush: a clear value does not change how anything buffered is drawn.
void _out_ClearDepth(GLclampd depth)
{
    __GL_SETUP();
    // Replaced only beyond a bound, so a NaN passes as it is.
    if (depth < 0.0)
        depth = 0.0;
    else if (depth > 1.0)
        depth = 1.0;
    gc->rasterContext->Attrs.Depth.Clear = (GLfloat)depth;
}

void _out_DepthFunc(GLenum func)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    if (!__glIsCompareFunc(func)) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    RasterContext *rc = gc->rasterContext;
    rc->Attrs.Depth.Func = (GLushort)func;
    rc->Misc.Dirty |= RDIRTY_Depth;
}

void _out_DepthMask(GLboolean flag)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    RasterContext *rc = gc->rasterContext;
    rc->Attrs.Depth.WriteEnable = flag;
    rc->Misc.Dirty |= RDIRTY_Depth;
}

} // extern "C"
