// Stencil state: clear value, test, operations and write mask, kept in the
// rasterizer's record. Values are confined to the stencil planes the
// rasterizer has (StencilMax: all its stencil bits set).
#include "kelpan/context.h"
#include "core/entries.h"
#include "pipe.h"

namespace {

bool isStencilOp(GLenum op)
{
    switch (op) {
    case GL_ZERO:
    case GL_INVERT:
    case GL_KEEP:
    case GL_REPLACE:
    case GL_INCR:
    case GL_DECR:
        return true;
    default:
        return false;
    }
}

} // namespace

extern "C" {

// No flush: a clear value does not change how anything buffered is drawn.
void _out_ClearStencil(GLint s)
{
    __GL_SETUP();
    RasterContext *rc = gc->rasterContext;
    rc->Attrs.Stencil.Clear = (GLuint)s & rc->Properties.StencilMax;
}

void _out_StencilFunc(GLenum func, GLint ref, GLuint mask)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    if (!__glIsCompareFunc(func)) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    RasterContext *rc = gc->rasterContext;
    const GLuint max = rc->Properties.StencilMax;
    // The reference is clamped to what the planes can hold: negative
    // values to 0, large ones to the largest stencil value.
    GLuint r = (GLuint)ref;
    if (r > max)
        r = ref < 0 ? 0 : max;
    rc->Attrs.Stencil.Reference = r;
    rc->Attrs.Stencil.Func = (GLushort)func;
    rc->Attrs.Stencil.CmpMask = mask & max;
    rc->Misc.Dirty |= RDIRTY_Stencil;
}

// Pass holds the operation of a failing depth test, ZPass that of a
// passing one.
void _out_StencilOp(GLenum fail, GLenum zfail, GLenum zpass)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    if (!isStencilOp(fail) || !isStencilOp(zfail) || !isStencilOp(zpass)) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    RasterContext *rc = gc->rasterContext;
    rc->Attrs.Stencil.Fail = (GLushort)fail;
    rc->Attrs.Stencil.Pass = (GLushort)zfail;
    rc->Attrs.Stencil.ZPass = (GLushort)zpass;
    rc->Misc.Dirty |= RDIRTY_Stencil;
}

void _out_StencilMask(GLuint mask)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    RasterContext *rc = gc->rasterContext;
    rc->Attrs.Stencil.WriteMask = mask & rc->Properties.StencilMax;
    rc->Misc.Dirty |= RDIRTY_Stencil;
}

} // extern "C"
