// Polygon state: the drawing mode of each face, the front face, the face
// culled and the polygon offset. Mode, face and culling stay in the
// context, since the geometry pipeline culls and picks the point, line or
// triangle path itself; the offset goes to the rasterizer's record.
#include "kelpan/context.h"
#include "core/entries.h"
#include "core/core.h"
#include "geometry/geometry.h"

extern "C" {

void _out_PolygonMode(GLenum face, GLenum mode)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    if (mode < GL_POINT || mode > GL_FILL) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    __glPolygonState *p = &gc->state.polygon;
    switch (face) {
    case GL_FRONT:
        p->frontMode = mode;
        break;
    case GL_BACK:
        p->backMode = mode;
        break;
    case GL_FRONT_AND_BACK:
        p->frontMode = p->backMode = mode;
        break;
    default:
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    // The inside table changes with the vertex state; the End entry that
    // the last Begin installed must stay in force. Only the edge bit
    // changes here: the texture bit may be held by feedback mode.
    GLubyte vs = gc->vertexstate;
    if (__glKeepsEdgeFlags(gc))
        vs = (GLubyte)(vs | __GL_VS_EDGE);
    else
        vs = (GLubyte)(vs & ~__GL_VS_EDGE);
    gc->vertexstate = vs;
    __glProcTable *in = gc->procTables.in[vs & 0xF];
    if (gc->inProc && in != gc->inProc)
        in->End = gc->inProc->End;
    gc->inProc = in;
    __glGenericPickRenderModeProcs(gc);
}

void _out_FrontFace(GLenum mode)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    if (mode != GL_CW && mode != GL_CCW) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    gc->state.polygon.frontFaceDirection = mode;
    // Culling reads the direction when it runs; the re-pick only keeps
    // every path derived from the polygon state in step.
    __glGenericPickRenderModeProcs(gc);
}

void _out_CullFace(GLenum mode)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    if (mode != GL_FRONT && mode != GL_BACK && mode != GL_FRONT_AND_BACK) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    gc->state.polygon.cull = mode;
    __glGenericPickRenderModeProcs(gc);
}

// units count steps of the smallest depth difference the rasterizer
// resolves.
void _out_PolygonOffset(GLfloat factor, GLfloat units)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    RasterContext *rc = gc->rasterContext;
    rc->Attrs.Polygon.Factor = factor;
    rc->Attrs.Polygon.Bias = units * rc->Properties.ResolvableZ;
    rc->Misc.Dirty |= RDIRTY_Polygon;
}

// The extension's bias is a depth value already.
void _out_PolygonOffsetEXT(GLfloat factor, GLfloat bias)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    RasterContext *rc = gc->rasterContext;
    rc->Attrs.Polygon.Factor = factor;
    rc->Attrs.Polygon.Bias = bias;
    rc->Misc.Dirty |= RDIRTY_Polygon;
}

} // extern "C"
