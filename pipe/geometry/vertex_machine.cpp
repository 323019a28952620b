// The vertex machine, Begin and End.
#include "kelpan/context.h"
#include "kelpan/os.h"
#include "core/entries.h"
#include "geometry/assembly.h"
#include "geometry/geometry.h"
#include "clip/clip.h"

extern "C" {

void ResetVertexBuffer(__glContextRec *gc, GLint n)
{
    gc->vertex.nV = (GLubyte)n;
    gc->vertex.num_copied_back = (GLubyte)n;
    gc->vertex.v0 = &gc->vertex.vbuf[n];
}

void __glInitVertexState(__glContextRec *gc)
{
    __glVertexMachineRec *vx = &gc->vertex;
    __glVertexRec *rp = &gc->state.current.rasterPos;
    __glMethodsRec *m = &gc->methods;
    m->computeNeeds = __glComputeNeeds;
    m->pickRenderModeProcs = __glGenericPickRenderModeProcs;
    m->pickParameterClipProcs = __glGenericPickParameterClipProcs;
    m->validateVertex = __glValidateVertexTable;
    vx->window[0].x = vx->window[0].y = vx->window[0].z = 0.0f;
    vx->clip[0].w = 1.0f;
    rp->gindex = 0;
    rp->cindex = 64;
    rp->nindex = 64;
    rp->frontColor.Pack = gc->raster.rgbMode ? 0xFFFFFFFFu : 16u;
    rp->texture.w = 1.0f;
    rp->color = &rp->frontColor;
    gc->state.current.validRasterPos = GL_TRUE;

    gc->vertexstate = 0;
    vx->v0 = &vx->vbuf[0];
    vx->nV = vx->nC = vx->nN = vx->num_copied_back = vx->sparseIndex = 0;
    vx->materialNeeds = 1;
    vx->needs = 0;
    gc->methods.qcopy = copyProcs[0];
    gc->inProc = gc->procTables.in[0];
    gc->outProc = gc->procTables.out[gc->state.enables.lighting.lighting ? 1 : 0];
    gc->constcolor = gc->state.enables.lighting.lighting ? GL_FALSE : GL_TRUE;

    __glVertArrayStateRec *va = &gc->state.vertArray;
    va->slow_va_flags = 0;
    va->slow_va_flags_mask = 0;
    va->fast_va_flags = 0;
    va->fast_va_flags_mask = 128;

    for (int i = 0; i < __GL_VERTEX_BUFFER_SIZE; i++)
        vx->vbuf[i].color = &vx->vbuf[i].frontColor;
}

void _inv_EdgeFlag(GLboolean flag)
{
    __glContextRec *gc = __gl.context;
    gc->state.current.edgeTag = flag;
}

void _inv_EdgeFlagv(const GLboolean *flag)
{
    __glContextRec *gc = __gl.context;
    gc->state.current.edgeTag = *flag;
}

} // extern "C"

// --- Begin and End -------------------------------------------------------------
enum { PRIM_POINTS, PRIM_LINES, PRIM_LLOOP, PRIM_LSTRIP, PRIM_TRIANGLES, PRIM_TSTRIP, PRIM_TFAN, PRIM_QUADS,
       PRIM_QSTRIP, PRIM_POLYGON, PRIM_MOVEDRAW };

static inline void setApiTables(__glContextRec *gc, __glProcTable *t)
{
    *gc->execGlobalProcPtr = t;
    *gc->execVex7ProcPtr = t;
}

// Whether a face of a polygon is drawn as its edges. The edge-flag bit of
// the vertex state says cheaply whether any face is not filled.
static inline bool outlinesPolygons(const __glContextRec *gc)
{
    return (gc->vertexstate & __GL_VS_EDGE) &&
           (gc->state.polygon.frontMode == GL_LINE || gc->state.polygon.backMode == GL_LINE);
}

template <int Kind>
static void beginPrim(GLenum mode)
{
    __glContextRec *gc = __gl.context;
    if (mode == gc->lastmode.s.state) {
        // Same kind as the last primitive: keep sharing the buffer.
        __glVertexMachineRec *vx = &gc->vertex;
        // Polygons drawn as outlines restart the line stipple at each Begin.
        // The restart marks the first edge drawn after it, so what earlier
        // Begins left in the buffer is drawn first: in one batch with them
        // this primitive's edges would go on with their stipple.
        if (Kind >= PRIM_TRIANGLES && Kind <= PRIM_POLYGON && outlinesPolygons(gc) && vx->nV)
            __glDrawBuffered(gc);
        gc->lastmode.s.state = __GL_INSIDE_BEGIN_END;
        setApiTables(gc, gc->inProc);
        if (Kind == PRIM_LLOOP || Kind == PRIM_LSTRIP || Kind == PRIM_TSTRIP || Kind == PRIM_TFAN ||
            Kind == PRIM_POLYGON) {
            vx->PrimStart = vx->v0;
            vx->v0->count = (GLbyte)-(GLint)vx->nV;
        }
        if (Kind >= PRIM_TRIANGLES && Kind <= PRIM_POLYGON)
            gc->rasterContext->Misc.ResetStipple = 1;
        RasterContext *rc = gc->rasterContext;
        if (rc->Misc.ValidationMask & rc->Misc.Dirty)
            gc->methods.ValidateRasterizer(rc, rc->Misc.ValidationMask & rc->Misc.Dirty);
        return;
    }
    if (insideBeginEnd(gc)) {
        __glSetError(gc, GL_INVALID_OPERATION);
        return;
    }
    if (mode > GL_POLYGON) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    // Quad strips are drawn at their End, so the buffer is empty after one.
    if (Kind != PRIM_QSTRIP)
        __glDrawBuffered(gc);
    kgl_geom::beginNewKind(gc, mode);
}

template <int Kind>
static void endPrim(void)
{
    __glContextRec *gc = __gl.context;
    setApiTables(gc, gc->outProc);
    if (!insideBeginEnd(gc)) {
        __glSetError(gc, GL_INVALID_OPERATION);
        return;
    }
    gc->lastmode.s.state = (GLubyte)Kind;
    __glVertexMachineRec *vx = &gc->vertex;
    GLint drop = 0;
    if (Kind == PRIM_LINES)
        drop = vx->nV & 1;
    else if (Kind == PRIM_TRIANGLES)
        drop = vx->nV % 3;
    else if (Kind == PRIM_QUADS)
        drop = vx->nV & 3;
    vx->nV = (GLubyte)(vx->nV - drop);
    vx->v0 -= drop;
    // A dropped four-component vertex must not leave its w behind for the
    // next vertex stored in its slot.
    if (gc->useW)
        for (GLint i = 0; i < drop; i++)
            vx->obj[vx->v0[i].gindex].w = 1.0f;
    if (Kind == PRIM_LLOOP || Kind == PRIM_LSTRIP || Kind == PRIM_TSTRIP || Kind == PRIM_TFAN ||
        Kind == PRIM_POLYGON || Kind == PRIM_MOVEDRAW) {
        if (vx->PrimStart)
            vx->PrimStart->count = (GLbyte)(vx->PrimStart->count + vx->nV);
    }
    if (Kind == PRIM_QSTRIP)
        gc->methods.transformBuffer(gc, vx->nV);
}

// Begin and End with nothing between them, for a draw whose box is outside
// the view. When Begin would only go on with the last primitive's kind on an
// empty buffer and the rasterizer wants nothing validated, the pair leaves
// what is written here; anything else goes through the pair itself.
static inline bool continuesKind(const __glContextRec *gc, GLenum mode)
{
    if (mode > GL_POLYGON || mode == GL_QUAD_STRIP || mode != gc->lastmode.s.state || gc->vertex.nV != 0)
        return false;
    if (gc->outProc->Begin != __gl.beginPrim[mode] || gc->inProc->End != __gl.endPrim[mode])
        return false;
    const RasterContext *rc = gc->rasterContext;
    return !(rc->Misc.ValidationMask & rc->Misc.Dirty);
}

extern "C" void __glBeginEndNothing(__glContextRec *gc, GLenum mode)
{
    if (!continuesKind(gc, mode)) {
        gc->outProc->Begin(mode);
        gc->inProc->End();
        return;
    }
    setApiTables(gc, gc->outProc);
    __glVertexMachineRec *vx = &gc->vertex;
    if (mode == PRIM_LLOOP || mode == PRIM_LSTRIP || mode == PRIM_TSTRIP || mode == PRIM_TFAN ||
        mode == PRIM_POLYGON) {
        // The primitive that started here has no vertex.
        vx->PrimStart = vx->v0;
        vx->v0->count = 0;
    }
    if (mode >= PRIM_TRIANGLES)
        gc->rasterContext->Misc.ResetStipple = 1;
}

extern "C" {
void __glBeginPoints(GLenum m) { beginPrim<PRIM_POINTS>(m); }
void __glBeginLines(GLenum m) { beginPrim<PRIM_LINES>(m); }
void __glBeginLLoop(GLenum m) { beginPrim<PRIM_LLOOP>(m); }
void __glBeginLStrip(GLenum m) { beginPrim<PRIM_LSTRIP>(m); }
void __glBeginTriangles(GLenum m) { beginPrim<PRIM_TRIANGLES>(m); }
void __glBeginTStrip(GLenum m) { beginPrim<PRIM_TSTRIP>(m); }
void __glBeginTFan(GLenum m) { beginPrim<PRIM_TFAN>(m); }
void __glBeginQuads(GLenum m) { beginPrim<PRIM_QUADS>(m); }
void __glBeginQStrip(GLenum m) { beginPrim<PRIM_QSTRIP>(m); }
void __glBeginPolygon(GLenum m) { beginPrim<PRIM_POLYGON>(m); }
void __glEndPoints(void) { endPrim<PRIM_POINTS>(); }
void __glEndLines(void) { endPrim<PRIM_LINES>(); }
void __glEndLLoop(void) { endPrim<PRIM_LLOOP>(); }
void __glEndLStrip(void) { endPrim<PRIM_LSTRIP>(); }
void __glEndTriangles(void) { endPrim<PRIM_TRIANGLES>(); }
void __glEndTStrip(void) { endPrim<PRIM_TSTRIP>(); }
void __glEndTFan(void) { endPrim<PRIM_TFAN>(); }
void __glEndQuads(void) { endPrim<PRIM_QUADS>(); }
void __glEndQStrip(void) { endPrim<PRIM_QSTRIP>(); }
void __glEndPolygon(void) { endPrim<PRIM_POLYGON>(); }
void __glEndMoveDrawLStrip(void) { endPrim<PRIM_MOVEDRAW>(); }

} // extern "C"
