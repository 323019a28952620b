// glHint: every hint goes straight into the rasterizer's hint attributes;
// the rasterizer picks it up at its next validation. Nothing is drawn first
// and no lock is taken: a hint changes no pixel of what is buffered.
#include "kelpan/context.h"
#include "core/entries.h"
#include "core/state_core.h"

extern "C" {

void _out_Hint(GLenum target, GLenum mode)
{
    __glContextRec *gc = __gl.context;
    if ((GLuint)(mode - GL_DONT_CARE) > 2u) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    HintAttrs *h = &gc->rasterContext->Attrs.Hint;
    GLushort *field;
    switch (target) {
    case GL_POINT_SMOOTH_HINT: field = &h->PointSmooth; break;
    case GL_LINE_SMOOTH_HINT: field = &h->LineSmooth; break;
    case GL_POLYGON_SMOOTH_HINT: field = &h->PolygonSmooth; break;
    case GL_FOG_HINT: field = &h->Fog; break;
    case GL_PERSPECTIVE_CORRECTION_HINT: field = &h->Perspective; break;
    case __GL_SUBPIXEL_HINT_ZOR: field = &h->Subpixel; break;
    default:
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    *field = (GLushort)mode;
    gc->rasterContext->Misc.Dirty |= RDIRTY_Hint;
}

} // extern "C"
