/* Internal interfaces between the pipeline's modules. */
#ifndef KELPAN_PIPE_H
#define KELPAN_PIPE_H

#include "kelpan/context.h"

extern "C" {

/* context */
void __glInitAttributeState(__glContextRec *gc);
void __glFreeAttributeState(__glContextRec *gc);
void __glInitPolygonState(__glContextRec *gc);
__glProcTable *__glApiTable(__glContextRec *gc);
void __glFillOpPtrs(__glContextRec *gc, OpPtrs *o);
void __glMakeCmapProcTable(__glProcTable *t);
void __glNopContextProc(__glContextRec *gc);

/* vertex machine, Begin/End, buffer transformation and assembly */
void __glInitVertexState(__glContextRec *gc);
void __glInitTransformersAndFlushers(__glContextRec *gc);
void ResetVertexBuffer(__glContextRec *gc, GLint n);
void TransformVertex(__glContextRec *gc, GLint n);
void TransformBBoxVertex(__glContextRec *gc, GLint n);
void TransformVertexW(__glContextRec *gc, GLint n);
void TransformClipVertex(__glContextRec *gc, GLint n);
void TransformBBoxClipVertex(__glContextRec *gc, GLint n);
void TransformClipVertexW(__glContextRec *gc, GLint n);
void TransformMoveDrawVertex(__glContextRec *gc, GLint n);
void TransformVertex_UDCP(__glContextRec *gc, GLint n);
void TransformBBoxVertex_UDCP(__glContextRec *gc, GLint n);
void TransformVertexW_UDCP(__glContextRec *gc, GLint n);
void TransformClipVertex_UDCP(__glContextRec *gc, GLint n);
void TransformBBoxClipVertex_UDCP(__glContextRec *gc, GLint n);
void TransformClipVertexW_UDCP(__glContextRec *gc, GLint n);
void FlushPointVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushPointVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushLinesVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushLinesVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushLLoopVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushLLoopVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushLStripVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushLStripVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushStippleLLoopVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushStippleLLoopVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushStippleLStripVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushStippleLStripVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushTrianglesVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushTrianglesVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushTStripVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushTStripVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushTFanVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushTFanVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushQuadsVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushQuadsVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushQStripVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushQStripVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushPolygonVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushPolygonVertexW(__glContextRec *gc, GLint nInside, GLint n);
extern __glCopyVertexProc const copyProcs[8];

/* triangle path */
void __glNopTriangles(__glContextRec *gc, GLint n, __glVertexRec *first, GLint mode);
void __glFlushFrontTriangles(__glContextRec *gc, GLint n, __glVertexRec *first, GLint mode);
void __glFlushBackTwoSidedTriangles(__glContextRec *gc, GLint n, __glVertexRec *first, GLint mode);
void __glFlushBackTriangles(__glContextRec *gc, GLint n, __glVertexRec *first, GLint mode);
void __glCullTriangles(__glContextRec *gc, GLint n, __glVertexRec *first, GLint mode);

/* render-mode selection */
void __glGenericPickRenderModeProcs(__glContextRec *gc);
void __glGenericPickAllProcs(__glContextRec *gc);
void __glComputeNeeds(__glContextRec *gc);

/* matrices, viewport */
void __glInitTransformState(__glContextRec *gc);
void __glSetViewport(__glContextRec *gc, GLint x, GLint y, GLsizei w, GLsizei h);
void __glSetDepthRange(__glContextRec *gc, GLdouble zNear, GLdouble zFar);

/* clipping */
void __glConfigureClipState(__glContextRec *gc);
void __glGenericPickParameterClipProcs(__glContextRec *gc);
void __glClipLine(__glContextRec *gc, __glVertexRec *a, __glVertexRec *b);
void __glClipTriangle(__glContextRec *gc, __glVertexRec *a, __glVertexRec *b, __glVertexRec *c);
void __glClipPolygon(__glContextRec *gc, __glVertexRec *vertices, GLint n);

/* lighting and fog */
void __glInitLightState(__glContextRec *gc);
void __glValidateLighting(__glContextRec *gc, GLuint mask);
void __glGenericPickLightVertexProcs(__glContextRec *gc);
void __glInitFogState(__glContextRec *gc);

/* textures */
void __glInitTextureState(__glContextRec *gc);
void __glFreeTextureMachine(__glContextRec *gc);
void ValidateTextureMachine(__glTexObjectMachineRec *m);
void __glPickTexGenProcs(__glContextRec *gc);
void __glPickTexVertexNeeds(__glContextRec *gc);

/* evaluators, feedback, selection */
void __glInitEvaluatorState(__glContextRec *gc);
void __glFreeEvaluatorState(__glContextRec *gc);
void __glInitFeedback(__glContextRec *gc);
void __glInitSelect(__glContextRec *gc);
void __glFeedbackPoint(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);
void __glFeedbackLine(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);
void __glFeedbackTriangle(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);
void __glSelectPoint(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);
void __glSelectLine(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);
void __glSelectTriangle(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);

/* display lists */
void __glInitListState(__glContextRec *gc);
__glListMachineSharedRec *__glCreateListSharedState(__glContextRec *gc);
__glListMachineSharedRec *__glShareListSharedState(__glContextRec *share);
void __glFreeListState(__glContextRec *gc);

/* vertex arrays */
void __glInitVertexArrayState(__glContextRec *gc);

}

#endif
