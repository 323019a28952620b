// Move and Draw: connected lines without glBegin/glEnd. Move starts a new
// strip at a point, Draw extends it; the strip is primitive kind 10 of the
// vertex buffer and is drawn by the line-strip flush procedure.
#include "kelpan/context.h"
#include "kelpan/os.h"
#include "core/entries.h"
#include "geometry/geometry.h"
#include "core/state_core.h"

namespace {

constexpr unsigned kMoveDraw = 10;

void enterMoveDraw(__glContextRec *gc)
{
    if (gc->lastmode.s.prim == kMoveDraw && gc->lastmode.s.state == kMoveDraw)
        return;
    __glDrawBuffered(gc);
    gc->useW = GL_FALSE;
    gc->constcolor = gc->state.enables.lighting.lighting ? GL_FALSE : GL_TRUE;
    gc->outProc->Begin = __gl.beginPrim[kMoveDraw];
    gc->lastmode.s.state = gc->lastmode.s.prim = (GLubyte)kMoveDraw;
    gc->methods.transformBuffer = gc->methods.curr_transformers->transformPrim[kMoveDraw];
    gc->methods.flushBuffer = gc->methods.flushers.flushPrim[kMoveDraw];
}

// Appends the last point as a vertex, through the store of the vertex
// variant in force, with that variant's current attributes. That entry
// stores only between Begin and End, which the strip stands for while the
// vertex goes in.
void appendLast(__glContextRec *gc)
{
    const GLfloat v[3] = {gc->raster.lastmovedraw[0], gc->raster.lastmovedraw[1], gc->raster.lastmovedraw[2]};
    const GLubyte state = gc->lastmode.s.state;
    gc->lastmode.s.state = __GL_INSIDE_BEGIN_END;
    gc->inProc->Vertex3fv(v);
    gc->lastmode.s.state = state;
}

// A strip still open keeps, like one between Begin and End, minus the
// buffer index of its first vertex in that vertex's count: its length is
// then "up to the end of the buffer", and the line-strip flush carries it
// on into the next buffer when the buffer fills.
void startStrip(__glContextRec *gc)
{
    __glVertexMachineRec *vx = &gc->vertex;
    vx->PrimStart = vx->v0;
    vx->PrimStart->count = (GLbyte)-(GLint)vx->nV;
}

// Closes the open strip at its current length, before another one starts
// behind it in the same buffer.
void closeStrip(__glContextRec *gc)
{
    __glVertexMachineRec *vx = &gc->vertex;
    if (gc->raster.movedrawstate && vx->PrimStart && vx->PrimStart->count <= 0)
        vx->PrimStart->count = (GLbyte)(vx->v0 - vx->PrimStart);
}

} // namespace

extern "C" {

void _out_Move(GLfloat x, GLfloat y, GLfloat z)
{
    __glContextRec *gc = __gl.context;
    enterMoveDraw(gc);
    // The stipple pattern restarts at each Move.
    gc->rasterContext->Misc.ResetStipple = 1;
    closeStrip(gc);
    startStrip(gc);
    gc->raster.lastmovedraw[0] = x;
    gc->raster.lastmovedraw[1] = y;
    gc->raster.lastmovedraw[2] = z;
    gc->raster.movedrawstate = 1;
    appendLast(gc);
}

void _out_Draw(GLfloat x, GLfloat y, GLfloat z)
{
    __glContextRec *gc = __gl.context;
    enterMoveDraw(gc);
    RasterContext *rc = gc->rasterContext;
    GLuint flags = rc->Misc.ValidationMask & rc->Misc.Dirty;
    if (flags)
        gc->methods.ValidateRasterizer(rc, flags);
    if (!gc->raster.movedrawstate) {
        // No strip is open: it restarts at the last point given.
        startStrip(gc);
        appendLast(gc);
    }
    gc->raster.movedrawstate = 1;
    gc->raster.lastmovedraw[0] = x;
    gc->raster.lastmovedraw[1] = y;
    gc->raster.lastmovedraw[2] = z;
    appendLast(gc);
}

void TransformMoveDrawVertex(__glContextRec *gc, GLint n)
{
    __glVertexMachineRec *vx = &gc->vertex;
    // User clip planes apply to these strips as to any other line.
    __glTransformProc clipXform =
        gc->methods.curr_transformers == &gc->methods.transformersUserClip ? TransformClipVertex_UDCP
                                                                           : TransformClipVertex;
    if (n == __GL_VERTEX_BUFFER_SIZE) {
        // Full in the middle of a strip: the line-strip flush carries the
        // last vertex to the buffer start, where the strip goes on.
        clipXform(gc, n);
        if (vx->nV == 0)
            gc->raster.movedrawstate = 0;
    } else {
        // A state command or a Begin: the strip ends here.
        gc->raster.movedrawstate = 0;
        clipXform(gc, n);
    }
}

void __glBeginMoveDrawLStrip(GLenum mode)
{
    __glContextRec *gc = __gl.context;
    __glVertexMachineRec *vx = &gc->vertex;
    gc->raster.movedrawstate = 0;
    if (gc->state.enables.lighting.lighting && vx->nV > vx->num_copied_back) {
        GLint k = vx->nV - vx->num_copied_back - 1;
        const __glVertexRec *f = &vx->vbuf[vx->num_copied_back];
        GLubyte s = 0;
        if (((k + f->cindex) & 0x3F) != vx->nC)
            s |= 1;
        if (((k + f->nindex) & 0x3F) != vx->nN)
            s |= 2;
        vx->sparseIndex = s;
    }
    if (mode > GL_POLYGON) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    __glDrawBuffered(gc);
    gc->useW = GL_FALSE;
    gc->constcolor = gc->state.enables.lighting.lighting ? GL_FALSE : GL_TRUE;
    gc->lastmode.s.state = gc->lastmode.s.prim = (GLubyte)mode;
    gc->outProc->Begin = __gl.beginPrim[mode];
    gc->inProc->End = __gl.endPrim[mode];
    gc->methods.transformBuffer = gc->methods.curr_transformers->transformPrim[mode];
    gc->methods.flushBuffer = gc->methods.flushers.flushPrim[mode];
    __gl.beginPrim[mode](mode);
}

} // extern "C"
