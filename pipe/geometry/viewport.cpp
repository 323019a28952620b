// Viewport, depth range, scissor box and user clip planes. The viewport and
// depth range are kept for the pipeline's own mapping (raster position,
// feedback, selection) and copied into the rasterizer's record; the scissor
// box lives in the rasterizer's record only; clip planes are kept in eye
// space for the outcodes.
#include "kelpan/context.h"
#include "core/entries.h"
#include "geometry/geometry.h"

namespace {

// [0, 1] without branches: |(|v| - |v - 1|) / 2 + 1/2|. The limit to
// [-2, 2] first keeps NaN (to 0) and the infinities (inf - inf) out of it.
double clamp01(double v)
{
    v = __glSelMin(__glSelMax(v, -2.0), 2.0);
    return __builtin_fabs((__builtin_fabs(v) - __builtin_fabs(v - 1.0)) * 0.5 + 0.5);
}

} // namespace

extern "C" {

void __glSetViewport(__glContextRec *gc, GLint x, GLint y, GLsizei w, GLsizei h)
{
    __glDrawBuffered(gc);
    if (w < 0 || h < 0) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    RasterContext *rc = gc->rasterContext;
    if ((GLuint)w > rc->Properties.ViewportWidthMax)
        w = (GLsizei)rc->Properties.ViewportWidthMax;
    if ((GLuint)h > rc->Properties.ViewportHeightMax)
        h = (GLsizei)rc->Properties.ViewportHeightMax;

    __glViewport *vp = &gc->state.viewport;
    vp->x = (GLfloat)x;
    vp->y = (GLfloat)y;
    vp->width = (GLfloat)w;
    vp->height = (GLfloat)h;
    vp->xScale = vp->width * 0.5f;
    vp->xCenter = vp->x + vp->width * 0.5f;
    vp->yScale = vp->height * 0.5f;
    vp->yCenter = vp->y + vp->height * 0.5f;

    rc->Attrs.Viewport.X = x;
    rc->Attrs.Viewport.Y = y;
    rc->Attrs.Viewport.Width = (GLuint)w;
    rc->Attrs.Viewport.Height = (GLuint)h;
    rc->Misc.Dirty |= RDIRTY_Viewport;
}

void __glSetDepthRange(__glContextRec *gc, GLdouble zNear, GLdouble zFar)
{
    __glDrawBuffered(gc);
    const double n = clamp01(zNear), f = clamp01(zFar);
    __glViewport *vp = &gc->state.viewport;
    vp->zNear = n;
    vp->zFar = f;
    // Unordered ranges are allowed: far < near gives a negative scale.
    vp->zScale = (GLfloat)((f - n) * 0.5);
    vp->zCenter = (GLfloat)((f + n) * 0.5);
    RasterContext *rc = gc->rasterContext;
    rc->Attrs.Viewport.Near = (GLfloat)n;
    rc->Attrs.Viewport.Far = (GLfloat)f;
    rc->Misc.Dirty |= RDIRTY_Viewport;
}

void _out_Viewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    __GL_SETUP();
    __glSetViewport(gc, x, y, width, height);
}

void _out_DepthRange(GLclampd zNear, GLclampd zFar)
{
    __GL_SETUP();
    __glSetDepthRange(gc, zNear, zFar);
}

void _out_Scissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    if (width < 0 || height < 0) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    RasterContext *rc = gc->rasterContext;
    rc->Attrs.Scissor.X = x;
    rc->Attrs.Scissor.Y = y;
    rc->Attrs.Scissor.Width = (GLuint)width;
    rc->Attrs.Scissor.Height = (GLuint)height;
    rc->Misc.Dirty |= RDIRTY_Scissor;
}

void _out_ClipPlane(GLenum plane, const GLdouble *equation)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    if (plane < GL_CLIP_PLANE0 || plane > GL_CLIP_PLANE0 + 5) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    const __glCoord e = {(__glFloat)equation[0], (__glFloat)equation[1], (__glFloat)equation[2],
                         (__glFloat)equation[3]};
    // A plane maps into eye space by the inverse transpose of the
    // modelview: the plane as a row vector times it.
    __glTransformRec *mv = gc->transform.modelView;
    if (!mv->inverseTransposeDone)
        inlineCalcInverseTranspose(gc, mv);
    inlineTransform4(&gc->state.transform.eyeClipPlanes[plane - GL_CLIP_PLANE0], &e, &mv->inverseTranspose);
}

} // extern "C"
