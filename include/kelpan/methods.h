/* Per-context operation slots. The rasterizer fills 40 of them through the
 * OpPtrs block; the pipeline's pickers fill the rest when state changes, so
 * the per-vertex code never tests state itself. */
#ifndef KELPAN_METHODS_H
#define KELPAN_METHODS_H

#include <GL/gl.h>
#include "kelpan/vertex.h"
#include "kelpan/raster_ops.h"

typedef struct __glContextRec __glContextRec;

typedef void (*__glColorProc)(__glContextRec *gc, __glVertexRec *first, GLint n);
typedef void (*__glTexProc)(__glContextRec *gc, __glVertexRec *first, GLint n);
typedef void (*__glErrorCallback)(void *backptr, GLenum code);
typedef void (*__glTransformProc)(__glContextRec *gc, GLint n);
typedef void (*__glFlushProc)(__glContextRec *gc, GLint nInside, GLint n);
/* Triangle path: same shape as the rasterizer's render operations, with the
 * context first, so culling can sit in front of them. */
typedef void (*__glTriangleProc)(__glContextRec *gc, GLint n, __glVertexRec *first, GLint mode);
typedef void (*__glClipParamProc)(__glContextRec *gc, __glVertexRec *dst, const __glVertexRec *a,
                                  const __glVertexRec *b, GLfloat t);
typedef void (*__glCopyVertexProc)(__glContextRec *gc, const __glVertexRec *from, __glVertexRec *to);
typedef void (*__glContextProc)(__glContextRec *gc);
/* Validation of a run of consecutive buffer entries whose coordinate slots
 * are consecutive. */
typedef void (*__glValidateProc)(__glContextRec *gc, __glVertexRec *first, GLint n);

typedef struct __glTransformers {
    __glTransformProc transformPrim[11];
    __glTransformProc transformBBoxPrim[11];
    __glTransformProc transformPrimW[11];
} __glTransformers;

typedef struct __glFlushers {
    __glFlushProc flushPrim[11];
    __glFlushProc flushPrimW[11];
} __glFlushers;

typedef struct __glMethodsRec {
    __glColorProc *calcFrontColors;   /* four-slot groups, indexed by sparseIndex */
    __glColorProc *calcBothColors;
    __glTexProc calcTexture;
    __glErrorCallback error;

    __glTransformers transformers;
    __glTransformers transformersUserClip;
    __glTransformers *curr_transformers;
    __glFlushers flushers;
    __glTransformProc transformBuffer;
    __glFlushProc flushBuffer;

    RenPointsFn renderPoint;
    RenPointsCCFn renderPointCC;
    RenLinesFn renderLine;
    RenLinesCCFn renderLineCC;
    RenPolygonsFn renderTriangle;

    /* Each holds the address of another slot; the assembly code calls the
     * function found there, so a rasterizer re-bind needs no re-pick. */
    RenPointsFn *PrenderPoint[2];
    RenLinesFn *PrenderLine[2];
    __glTriangleProc cullTriangle;
    __glTriangleProc flushFrontTriangle;
    __glTriangleProc flushBackTriangle;
    RenPolygonsFn *PrenderFrontTriangle;
    RenPolygonsFn *PrenderBackTriangle;
    RenPolygonsFn *PrenderTriangle;

    __glTriangleProc FlushFrontTriangles;
    __glTriangleProc FlushBackTwoSidedTriangles;
    __glTriangleProc FlushBackTriangles;
    __glTriangleProc CullTriangles;
    __glTriangleProc NopTriangles;
    RenPointsFn SelectPoint;
    RenLinesFn SelectLine;
    RenPolygonsFn SelectTriangle;
    RenPointsFn FeedbackPoint;
    RenLinesFn FeedbackLine;
    RenPolygonsFn FeedbackTriangle;
    RenPolygonsFn PolygonPoints;   /* polygons in point mode: each one's vertices to PrenderPoint[0] */

    __glClipParamProc lineClipParam;
    __glClipParamProc polyClipParam;
    __glCopyVertexProc qcopy;
    __glContextProc applyViewport;

    /* Filled by the rasterizer through OpPtrs. */
    RenAccumFn Accum;
    RenBitmapFn Bitmap;
    RenClearFn Clear;
    RenCopyPixelsFn CopyPixels;
    RenDestroyContextFn DestroyContext;
    RenDDPassToRasterizerFn DDPassToRasterizer;
    RenDrawPixelsFn DrawPixels;
    RenFlushFn Flush;
    RenFinishFn Finish;
    RenGetErrorFn GetError;
    RenGetTexImageFn GetTexImage;
    RenGetTexLevelParameterfvFn GetTexLevelParameterfv;
    RenGetTexLevelParameterivFn GetTexLevelParameteriv;
    RenMakeCurrentFn MakeCurrent;
    RenReadPixelsFn ReadPixels;
    RenSwapBuffersFn SwapBuffers;
    RenTexImage1DFn TexImage1D;
    RenTexImage2DFn TexImage2D;
    RenValidateRasterizerFn ValidateRasterizer;
    RenWaitGLFn WaitGL;
    RenWaitWindowFn WaitWindow;
    RenCreateTextureObjectFn CreateTextureObject;
    RenDestroyTextureObjectFn DestroyTextureObject;
    RenIsTextureResidentFn IsTextureResident;
    RenTexSubImage1DFn TexSubImage1D;
    RenTexSubImage2DFn TexSubImage2D;
    RenTexImage3DFn TexImage3D;
    RenTexSubImage3DFn TexSubImage3D;
    RenDrainThreadsFn DrainThreads;
    RenNotifyFn Notify;
    RenCopyTexImage1DFn CopyTexImage1D;
    RenCopyTexImage2DFn CopyTexImage2D;
    RenCopyTexSubImage1DFn CopyTexSubImage1D;
    RenCopyTexSubImage2DFn CopyTexSubImage2D;
    RenCopyTexSubImage3DFn CopyTexSubImage3D;

    /* The previous rasterizer's texture operations after a drawable switch. */
    RenCreateTextureObjectFn Alt_CreateTextureObject;
    RenDestroyTextureObjectFn Alt_DestroyTextureObject;
    RenTexImage1DFn Alt_TexImage1D;
    RenTexImage2DFn Alt_TexImage2D;
    RenTexImage3DFn Alt_TexImage3D;
    RenGetTexImageFn Alt_GetTexImage;
    RenGetTexLevelParameterivFn Alt_GetTexLevelParameteriv;
    RenGetTexLevelParameterfvFn Alt_GetTexLevelParameterfv;
    RenDestroyContextFn Alt_DestroyContext;

    /* The pickers and the validation table of the vertex machine, set when
     * it is initialised: the folders whose state feeds them (lighting, fog,
     * clipping) re-pick and validate through these, so that they never call
     * back into the folders that drive them. */
    __glContextProc computeNeeds;
    __glContextProc pickRenderModeProcs;
    __glContextProc pickParameterClipProcs;
    const __glValidateProc *validateVertex; /* 128 entries, by need bits */
} __glMethodsRec;

#endif
