// Fog: the pipeline keeps mode, density, start and end and computes one fog
// factor per vertex (1 no fog, 0 fully fogged); the fog colour and index go
// to the rasterizer's record, and the rasterizer blends each fragment with
// the factor interpolated between the vertices.
#include "kelpan/context.h"
#include "core/entries.h"
#include "light/light.h"

#include <cmath>

namespace {

// Clamped to [0, 1]; a NaN counts as fully fogged.
inline __glFloat clamp01(__glFloat v) { return __glSelMin(__glSelMax(v, 0.0f), 1.0f); }

// A float parameter as an enum: saturated, NaN to 0 (which no mode is).
inline GLenum enumOf(GLfloat v)
{
    // The negated test sends NaN the same way as negative values, since an ordered comparison with
    // NaN is false.
    if (!(v >= 0.0f))
        return 0;
    // As a float this constant rounds up to 2^32, one past the largest GLenum. What gets past the
    // test is at most 4294967040, so the cast below stays in range.
    if (v >= 4294967295.0f)
        return 0xFFFFFFFFu;
    return (GLenum)v;
}

// Shared by the float and integer setters. modeValue is read only for GL_FOG_MODE and color only
// for GL_FOG_COLOR, so callers may pass placeholders otherwise. A refused value returns before any
// fog state is written.
void fogCommon(__glContextRec *gc, GLenum pname, const GLfloat *v, GLenum modeValue, const __glColor *color)
{
    __glFogState *f = &gc->state.fog;
    RasterContext *rc = gc->rasterContext;
    switch (pname) {
    case GL_FOG_INDEX:
        f->index = v[0];
        rc->Attrs.Fog.Index = v[0];
        rc->Misc.Dirty |= RDIRTY_Fog;
        break;
    case GL_FOG_DENSITY:
        if (!(v[0] >= 0.0f)) {
            __glSetError(gc, GL_INVALID_VALUE);
            return;
        }
        // No dirty bit here: density, like start, end and mode, is used by __glFogVertices and is
        // not copied into the rasterizer's record.
        f->density = v[0];
        break;
    case GL_FOG_START:
    case GL_FOG_END:
        if (pname == GL_FOG_START)
            f->start = v[0];
        else
            f->end = v[0];
        // Depends on both ends, so a change of either forms it again. Equal ends store 0 instead
        // of dividing by zero.
        f->oneOverEMinusS = f->end != f->start ? gc->fone / (f->end - f->start) : 0.0f;
        break;
    case GL_FOG_MODE:
        if (modeValue != GL_EXP && modeValue != GL_EXP2 && modeValue != GL_LINEAR) {
            __glSetError(gc, GL_INVALID_ENUM);
            return;
        }
        f->mode = modeValue;
        break;
    case GL_FOG_COLOR:
        f->color = *color;
        rc->Attrs.Fog.Red = color->r;
        rc->Attrs.Fog.Green = color->g;
        rc->Attrs.Fog.Blue = color->b;
        rc->Attrs.Fog.Alpha = color->a;
        rc->Misc.Dirty |= RDIRTY_Fog;
        break;
    default:
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
}

GLint fogValueCount(GLenum pname)
{
    switch (pname) {
    case GL_FOG_INDEX:
    case GL_FOG_DENSITY:
    case GL_FOG_START:
    case GL_FOG_END:
    case GL_FOG_MODE:
        return 1;
    case GL_FOG_COLOR:
        return 4;
    default:
        return -(GLint)GL_INVALID_ENUM;
    }
}

// Relies on the GL values running without a gap from GL_FOG_INDEX (0x0B61) to GL_FOG_MODE
// (0x0B65); GL_FOG_COLOR (0x0B66) falls just outside.
inline bool isSingleFogPname(GLenum pname) { return pname >= GL_FOG_INDEX && pname <= GL_FOG_MODE; }

void fogfv(__glContextRec *gc, GLenum pname, const GLfloat *params)
{
    __glColor c = {0.0f, 0.0f, 0.0f, 0.0f};
    GLenum mode = 0;
    if (pname == GL_FOG_COLOR)
        __glClampAndScaleColorf(params, &c);
    else if (pname == GL_FOG_MODE)
        mode = enumOf(params[0]);
    fogCommon(gc, pname, params, mode, &c);
}

void fogiv(__glContextRec *gc, GLenum pname, const GLint *params)
{
    __glColor c = {0.0f, 0.0f, 0.0f, 0.0f};
    GLfloat v = 0.0f;
    GLenum mode = 0;
    if (pname == GL_FOG_COLOR)
        __glClampAndScaleColori(params, &c);
    else if (fogValueCount(pname) == 1) {
        // params is read only for known names; an unknown one gets its error from fogCommon. The
        // mode is cast straight from the integer, so a negative one becomes a huge enum and fails
        // the mode check.
        v = (GLfloat)params[0];
        mode = (GLenum)params[0];
    }
    fogCommon(gc, pname, &v, mode, &c);
}

} // namespace

extern "C" {

void __glInitFogState(__glContextRec *gc)
{
    __glFogState *f = &gc->state.fog;
    f->mode = GL_EXP;
    f->density = 1.0f;
    f->end = 1.0f;
    f->oneOverEMinusS = f->end != f->start ? 1.0f / (f->end - f->start) : 0.0f;
}

// The fog factor of each vertex from its eye-space distance, taken as |z|.
void __glFogVertices(__glContextRec *gc, __glVertexRec *vx, GLint n)
{
    if (n <= 0)
        return;
    const __glFogState *f = &gc->state.fog;
    const __glCoord *eye = gc->vertex.eye;
    switch (f->mode) {
    case GL_EXP: {
        // Density 0.5 at z = -2 gives exp(-1), about 0.37. The eye coordinates are found through
        // gindex, not through the loop counter.
        const __glFloat d = f->density;
        for (GLint k = 0; k < n; k++, vx++)
            vx->fog = clamp01(std::exp(-d * std::fabs(eye[vx->gindex].z)));
        break;
    }
    case GL_EXP2: {
        const __glFloat d = f->density;
        for (GLint k = 0; k < n; k++, vx++) {
            const __glFloat z = std::fabs(eye[vx->gindex].z);
            // The exponent is -(d z)^2: density 0.5 at distance 4 gives exp(-4), about 0.018.
            vx->fog = clamp01(std::exp(z * (z * -d * d)));
        }
        break;
    }
    case GL_LINEAR: {
        // Without a span to interpolate over, every vertex counts as fully fogged, and the
        // division below is never reached with a zero divisor.
        if (f->end == f->start) {
            for (GLint k = 0; k < n; k++, vx++)
                vx->fog = 0.0f;
            break;
        }
        const __glFloat s = gc->fone / (f->end - f->start);
        const __glFloat e = f->end;
        if (gc->raster.isGL32) {
            // In this mode the distance is the NDC depth mapped from [-1, 1] to [0, 1], so start
            // and end are measured on that scale: ndc.z = 0 counts as 0.5.
            for (GLint k = 0; k < n; k++, vx++)
                vx->fog = clamp01(s * (e - std::fabs(0.5f * (1.0f + vx->ndc.z))));
        } else {
            for (GLint k = 0; k < n; k++, vx++)
                vx->fog = clamp01(s * (e - std::fabs(eye[vx->gindex].z)));
        }
        break;
    }
    default:
        break;
    }
}

GLint __glFogfv_size(GLenum pname) { return fogValueCount(pname); }
GLint __glFogiv_size(GLenum pname) { return fogValueCount(pname); }

void _out_Fogfv(GLenum pname, const GLfloat *params)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    fogfv(gc, pname, params);
}

void _out_Fogiv(GLenum pname, const GLint *params)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    fogiv(gc, pname, params);
}

void _out_Fogf(GLenum pname, GLfloat param)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    // Only one value is at hand here, while GL_FOG_COLOR reads four, so it must be refused before
    // &param is passed on as an array.
    if (!isSingleFogPname(pname)) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    fogfv(gc, pname, &param);
}

void _out_Fogi(GLenum pname, GLint param)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    if (!isSingleFogPname(pname)) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    fogiv(gc, pname, &param);
}

} // extern "C"
