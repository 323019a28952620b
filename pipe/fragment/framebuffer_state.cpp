// Framebuffer and fragment state: clear values, write masks, the alpha test,
// blending, the logic op, the colour and read buffers, and glClear. Their
// values live only in the rasterizer's record; each writer marks the group
// it changed in Misc.Dirty so that the rasterizer picks it up.
#include "kelpan/context.h"
#include "kelpan/os.h"
#include "core/entries.h"
#include "pipe.h"

namespace {

// GL's clamp of clear values and references: a value is replaced only when
// it lies strictly beyond a bound, so a NaN passes unchanged.
inline GLfloat clampf(GLfloat v, GLfloat lo, GLfloat hi)
{
    if (v < lo)
        return lo;
    if (v > hi)
        return hi;
    return v;
}

// What glDrawBuffer and glReadBuffer accept for mode with this visual:
// GL_NO_ERROR, or the error the mode earns. Both commands share the
// single-buffer and auxiliary rules; they differ only in GL_NONE and
// GL_FRONT_AND_BACK, which only drawing accepts.
GLenum checkBuffer(const __glContextRec *gc, GLenum mode, bool draw)
{
    switch (mode) {
    case GL_FRONT_LEFT:
    case GL_FRONT:
    case GL_LEFT:
        return GL_NO_ERROR;
    case GL_NONE:
    case GL_FRONT_AND_BACK:
        return draw ? GL_NO_ERROR : GL_INVALID_ENUM;
    case GL_BACK_LEFT:
    case GL_BACK:
        return gc->raster.haveBackBuffer ? GL_NO_ERROR : GL_INVALID_OPERATION;
    case GL_FRONT_RIGHT:
    case GL_BACK_RIGHT:
    case GL_RIGHT:
        return GL_INVALID_OPERATION;
    case GL_AUX0:
    case GL_AUX1:
    case GL_AUX2:
    case GL_AUX3:
        return (GLint)(mode - GL_AUX0) < gc->raster.auxBuffers ? GL_NO_ERROR : GL_INVALID_OPERATION;
    default:
        return GL_INVALID_ENUM;
    }
}

bool isBlendSrc(GLenum f) { return f == GL_ZERO || f == GL_ONE || (f >= GL_SRC_ALPHA && f <= GL_SRC_ALPHA_SATURATE); }
bool isBlendDst(GLenum f)
{
    return f == GL_ZERO || f == GL_ONE || (f >= GL_SRC_COLOR && f <= GL_ONE_MINUS_DST_ALPHA);
}

} // namespace

extern "C" {

// --- clear values: nothing is drawn first, no group is marked --------------
void _out_ClearIndex(GLfloat c)
{
    __GL_SETUP();
    gc->rasterContext->Attrs.Color.ClearI = c;
}

void _out_ClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a)
{
    __GL_SETUP();
    ColorAttrs *c = &gc->rasterContext->Attrs.Color;
    c->ClearR = clampf(r, 0.0f, 1.0f);
    c->ClearG = clampf(g, 0.0f, 1.0f);
    c->ClearB = clampf(b, 0.0f, 1.0f);
    c->ClearA = clampf(a, 0.0f, 1.0f);
}

// --- glClear -----------------------------------------------------------------
void _out_Clear(GLbitfield mask)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    // Feedback and selection draw nothing, so there is nothing to clear and
    // nothing to check.
    if (gc->renderMode != GL_RENDER)
        return;
    const GLbitfield all = GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT;
    if (mask & ~all) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    mask &= gc->raster.clearmask;
    __kglLock();
    gc->methods.Clear(gc->rasterContext, mask);
    __kglUnlock();
}

// --- write masks -------------------------------------------------------------
void _out_IndexMask(GLuint mask)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    RasterContext *rc = gc->rasterContext;
    rc->Attrs.Color.MaskI = mask;
    rc->Misc.Dirty |= RDIRTY_Color;
}

void _out_ColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    RasterContext *rc = gc->rasterContext;
    GLuint m = 0;
    if (red)
        m |= rc->Visual.RedMask;
    if (green)
        m |= rc->Visual.GreenMask;
    if (blue)
        m |= rc->Visual.BlueMask;
    if (alpha)
        m |= rc->Visual.AlphaMask;
    rc->Attrs.Color.MaskRGBA = m;
    rc->Misc.Dirty |= RDIRTY_Color;
}

// The outer graphics-context layer's colour mask: component values shifted
// into their pixel positions; the alpha bits end up cleared.
void _out_BitColorMask(GLint red, GLint green, GLint blue)
{
    __GL_SETUP();
    RasterContext *rc = gc->rasterContext;
    const __glRasterMachineRec *r = &gc->raster;
    // A shift of a word's width or more would be undefined: such a
    // component has no place in the pixel.
    auto place = [](GLint v, GLuint shift, GLuint mask) -> GLuint {
        return shift < 32 ? ((GLuint)v << shift) & mask : 0u;
    };
    GLuint m = place(red, (GLuint)r->redShift, rc->Visual.RedMask) |
               place(green, (GLuint)r->greenShift, rc->Visual.GreenMask) |
               place(blue, (GLuint)r->blueShift, rc->Visual.BlueMask);
    rc->Attrs.Color.MaskRGBA = m;
    rc->Misc.Dirty |= RDIRTY_Color;
}

// The raster position takes the current colour as it is now.
void _out_RasposColor(void)
{
    __GL_SETUP();
    gc->state.current.rasterPos.frontColor.Pack = gc->state.current.color;
}

// --- buffers -----------------------------------------------------------------
void _out_DrawBuffer(GLenum mode)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    GLenum err = checkBuffer(gc, mode, true);
    if (err != GL_NO_ERROR) {
        __glSetError(gc, err);
        return;
    }
    RasterContext *rc = gc->rasterContext;
    rc->Attrs.Color.DrawBuffer = (GLushort)mode;
    // A rasterizer that asked to be told hears of the change directly and
    // gets no dirty bit for it.
    if (gc->notifierFlags.drawBuffer && gc->methods.Notify)
        gc->methods.Notify(rc, 1);
    else
        rc->Misc.Dirty |= RDIRTY_Color;
}

void _out_ReadBuffer(GLenum mode)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    GLenum err = checkBuffer(gc, mode, false);
    if (err != GL_NO_ERROR) {
        __glSetError(gc, err);
        return;
    }
    RasterContext *rc = gc->rasterContext;
    rc->Attrs.Pixel.ReadBuffer = (GLushort)mode;
    rc->Misc.Dirty |= RDIRTY_Pixel;
}

// --- fragment tests and colour combination --------------------------------
void _out_AlphaFunc(GLenum func, GLclampf ref)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    if (!__glIsCompareFunc(func)) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    RasterContext *rc = gc->rasterContext;
    rc->Attrs.Color.AlphaFunc = (GLushort)func;
    rc->Attrs.Color.AlphaRef = clampf(ref, 0.0f, 1.0f);
    rc->Misc.Dirty |= RDIRTY_Color;
}

void _out_BlendFunc(GLenum sfactor, GLenum dfactor)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    if (!isBlendSrc(sfactor) || !isBlendDst(dfactor)) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    RasterContext *rc = gc->rasterContext;
    rc->Attrs.Color.BlendSrcOp = (GLushort)sfactor;
    rc->Attrs.Color.BlendDstOp = (GLushort)dfactor;
    rc->Misc.Dirty |= RDIRTY_Color;
}

// Only in the tables of contexts whose rasterizer offers one of the blend
// extensions; each mode beyond addition needs its own extension.
void _out_BlendEquation(GLenum mode)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    bool ok;
    switch (mode) {
    case GL_FUNC_ADD_EXT:
        ok = true;
        break;
    case GL_MIN_EXT:
    case GL_MAX_EXT:
        ok = gc->extensionFlags.blendMinMax;
        break;
    case GL_FUNC_SUBTRACT_EXT:
    case GL_FUNC_REVERSE_SUBTRACT_EXT:
        ok = gc->extensionFlags.blendSubtract;
        break;
    case GL_LOGIC_OP:
        ok = gc->extensionFlags.blendLogicop;
        break;
    default:
        ok = false;
        break;
    }
    if (!ok) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    RasterContext *rc = gc->rasterContext;
    rc->Attrs.Color.BlendEqu = (GLushort)mode;
    rc->Misc.Dirty |= RDIRTY_Color;
}

void _out_LogicOp(GLenum opcode)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    if (opcode < GL_CLEAR || opcode > GL_SET) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    RasterContext *rc = gc->rasterContext;
    rc->Attrs.Color.LogicOpFunc = (GLushort)opcode;
    rc->Misc.Dirty |= RDIRTY_Color;
}

} // extern "C"
