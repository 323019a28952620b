/* The context record's lifecycle, the dispatch tables, queries, the rasterizer
 * switch and tracing: what the other folders call of core/. */
#ifndef KELPAN_PIPE_CORE_CORE_H
#define KELPAN_PIPE_CORE_CORE_H

#include "kelpan/context.h"

extern "C" {

/* context */
void __glInitAttributeState(__glContextRec *gc);
void __glFreeAttributeState(__glContextRec *gc);
void __glInitPolygonState(__glContextRec *gc);
__glProcTable *__glApiTable(__glContextRec *gc);
void __glFillOpPtrs(__glContextRec *gc, OpPtrs *o);
// The context this thread lets go of draws and finishes what it was given.
void __glFinishLetGo(__glContextRec *gc);
void __glMakeCmapProcTable(__glProcTable *t);
void ChangeColorProcTable(void);
void __glNopContextProc(__glContextRec *gc);
void __glFreePixelMaps(__glContextRec *gc, RasterMisc *m);
/* Whether vertices keep edge flags: for faces drawn as points or lines, and
 * for antialiased fills, which tell the cuts the pipeline makes in a
 * polygon by them. */
inline bool __glKeepsEdgeFlags(const __glContextRec *gc)
{
    return gc->state.polygon.frontMode != GL_FILL || gc->state.polygon.backMode != GL_FILL ||
           (gc->rasterContext->Attrs.Enable.bits & RENABLE_PolySmooth);
}

/* state core: queries, move and draw, the rasterizer switch, tracing */
void __glDoGet(GLenum pname, void *params, GLint resultType);
void __glConvertResult(__glContextRec *gc, GLint srcClass, const void *values, GLint resultType, void *params,
                       GLint count);
int __glSwitchContext(__glContextRec *gc, __glXVisualConfigRec *drawable, RenCreateContextFn create,
                      unsigned type);
TexObject *__glConvertTextureObject(__glContextRec *gc, TexObject *obj, GLenum target);
void __glInitTrace(__glContextRec *gc);

}

#endif
