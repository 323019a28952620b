// Render-mode procedure selection: which render operation the assembly code
// calls, whether triangles are culled, and what each vertex needs.
#include "kelpan/context.h"
#include "geometry/geometry.h"
#include "clip/clip.h"
#include "texture/texture.h"

extern "C" {

void __glComputeNeeds(__glContextRec *gc)
{
    __glVertexMachineRec *vx = &gc->vertex;
    GLuint needs = gc->useW ? __GL_NEED_W : 0;
    vx->materialNeeds = __GL_NEED_FRONT;
    if (gc->state.enables.lighting.lighting) {
        vx->materialNeeds = gc->state.light.model.twoSided ? (__GL_NEED_FRONT | __GL_NEED_BOTH) : __GL_NEED_FRONT;
        if (!gc->state.light.fastlighting)
            needs |= __GL_NEED_NORM | __GL_NEED_EYE;
        else if (gc->state.enables.transform.normalize)
            needs |= __GL_NEED_NORM;
        else
            needs |= __GL_NEED_FRONT;
    }
    GLuint en = gc->rasterContext->Attrs.Enable.bits;
    if (en & RENABLE_Fog)
        needs |= __GL_NEED_FOG | __GL_NEED_EYE;
    if (gc->state.enables.transform.clipPlanesMask)
        needs |= __GL_NEED_EYE;
    vx->needs = needs;
    // The texture part (the Tex bit and what generation reads) is the
    // texture state's own rule.
    __glPickTexVertexNeeds(gc);
}

// Polygons in point mode: each polygon's vertices are drawn as points, so
// a vertex that several polygons of a strip or fan share is drawn once for
// each of them (a strip of 6 vertices is 4 triangles, 12 points). The
// point renderer of the render mode gets one polygon at a time, on copies
// in one block (a fan's are not), with the run's own primitive number: an
// independent triangle's, quad's or polygon's vertex is drawn only when
// its edge flag marks it as starting a boundary edge, as in line mode.
static void polygonPoints(RasterContext *rc, GLint n, __glVertexRec *v, GLint mode)
{
    __glContextRec *gc = __gl.context;
    const RenPointsFn point = gc ? *gc->methods.PrenderPoint[0] : nullptr;
    if (!point)
        return;
    if (mode == GL_POLYGON) {
        point(rc, n, v, mode);
        return;
    }
    kgl_geom::forEachPolygon(n, v, mode, [&](__glVertexRec *const *p, GLint count) {
        __glVertexRec poly[4];
        for (GLint k = 0; k < count; k++) {
            poly[k] = *p[k];
            poly[k].color = p[k]->color == &p[k]->backColor ? &poly[k].backColor : &poly[k].frontColor;
        }
        point(rc, count, poly, mode);
    });
}

static RenPolygonsFn *byMode(__glMethodsRec *m, GLenum mode)
{
    // Lines take the same arguments as triangles; a polygon in line mode
    // reaches them with its own primitive number, and the line renderer
    // draws each polygon's edges.
    switch (mode) {
    case GL_LINE:
        return (RenPolygonsFn *)m->PrenderLine[0];
    case GL_POINT:
        return &m->PolygonPoints;
    default:
        return m->PrenderTriangle;
    }
}

void __glGenericPickRenderModeProcs(__glContextRec *gc)
{
    __glMethodsRec *m = &gc->methods;
    switch (gc->renderMode) {
    case GL_FEEDBACK:
        m->PrenderPoint[0] = m->PrenderPoint[1] = &m->FeedbackPoint;
        m->PrenderLine[0] = m->PrenderLine[1] = &m->FeedbackLine;
        m->PrenderTriangle = &m->FeedbackTriangle;
        break;
    case GL_SELECT:
        m->PrenderPoint[0] = m->PrenderPoint[1] = &m->SelectPoint;
        m->PrenderLine[0] = m->PrenderLine[1] = &m->SelectLine;
        m->PrenderTriangle = &m->SelectTriangle;
        break;
    default:
        m->PrenderPoint[0] = &m->renderPoint;
        m->PrenderPoint[1] = &m->renderPointCC;
        m->PrenderLine[0] = &m->renderLine;
        m->PrenderLine[1] = &m->renderLineCC;
        m->PrenderTriangle = &m->renderTriangle;
        break;
    }
    m->PolygonPoints = polygonPoints;
    const __glPolygonState *p = &gc->state.polygon;
    bool lit2 = gc->state.enables.lighting.lighting && gc->state.light.model.twoSided;
    bool cull = gc->state.enables.polygon.cullFace;
    if (cull || lit2 || p->frontMode != p->backMode) {
        m->cullTriangle = m->CullTriangles;
        m->PrenderFrontTriangle = byMode(m, p->frontMode);
        m->PrenderBackTriangle = byMode(m, p->backMode);
        __glTriangleProc back = lit2 ? m->FlushBackTwoSidedTriangles : m->FlushBackTriangles;
        if (!cull) {
            m->flushFrontTriangle = m->FlushFrontTriangles;
            m->flushBackTriangle = back;
        } else if (p->cull == GL_BACK) {
            m->flushFrontTriangle = m->FlushFrontTriangles;
            m->flushBackTriangle = m->NopTriangles;
        } else if (p->cull == GL_FRONT) {
            m->flushFrontTriangle = m->NopTriangles;
            m->flushBackTriangle = back;
        } else {
            m->flushFrontTriangle = m->NopTriangles;
            m->flushBackTriangle = m->NopTriangles;
        }
    } else {
        m->cullTriangle = m->FlushFrontTriangles;
        m->PrenderFrontTriangle = byMode(m, p->frontMode);
    }
    __glComputeNeeds(gc);
}

void __glGenericPickAllProcs(__glContextRec *gc)
{
    __glGenericPickParameterClipProcs(gc);
    __glComputeNeeds(gc);
}

} // extern "C"
