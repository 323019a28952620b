// SwapTmesh: turns the parity of a triangle strip by repeating the vertex
// two places back.
#include "kelpan/context.h"
#include "geometry/assembly.h"
#include "core/entries.h"
#include "geometry/geometry.h"

extern "C" void _in_SwapTmesh(void)
{
    __glContextRec *gc = __gl.context;
    __glVertexMachineRec *vx = &gc->vertex;
    const GLint n = vx->nV;
    if (n < 2 || n >= kgl_geom::kBufferSize)
        return;
    // The repeated vertex must belong to the primitive being specified, not
    // to one that ended before its Begin.
    const GLubyte prim = gc->lastmode.s.prim;
    const bool hasStart = prim == 2 || prim == 3 || prim == 5 || prim == 6 || prim == 9 || prim == 10;
    if (hasStart && vx->PrimStart && n - (GLint)(vx->PrimStart - vx->vbuf) < 2)
        return;
    CopyVertex(gc, &vx->vbuf[n - 2], &vx->vbuf[n]);
    vx->v0 = &vx->vbuf[n + 1];
    vx->nV = (GLubyte)(n + 1);
    if (vx->nV >= kgl_geom::kBufferSize)
        gc->methods.transformBuffer(gc, vx->nV);
}
