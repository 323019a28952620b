/* Clipping of lines and polygons and the interpolation of clipped
 * vertices: what the other folders call of clip/. */
#ifndef KELPAN_PIPE_CLIP_CLIP_H
#define KELPAN_PIPE_CLIP_CLIP_H

#include "kelpan/context.h"

extern "C" {

/* clipping */
void __glConfigureClipState(__glContextRec *gc);
void __glGenericPickParameterClipProcs(__glContextRec *gc);
void __glClipLine(__glContextRec *gc, __glVertexRec *a, __glVertexRec *b);
void __glClipTriangle(__glContextRec *gc, __glVertexRec *a, __glVertexRec *b, __glVertexRec *c);
void __glClipPolygon(__glContextRec *gc, __glVertexRec *vertices, GLint n);
void __glDoPolygonClip(__glContextRec *gc, __glVertexRec **list, GLint n, GLuint codes);
GLint ClipToUserPlane(__glContextRec *gc, __glVertexRec *const *in, GLint n, __glVertexRec **out,
                      const __glCoord *plane);
GLint ClipToFrustumPlane(__glContextRec *gc, __glVertexRec *const *in, GLint n, __glVertexRec **out,
                         const __glCoord *plane);
/* index: colour part (0 flat, 1 index, 2 RGBA, 3 and 4 the same with back
 * colours) + 5 with fog + 10 with texture */
extern const __glClipParamProc __glParameterClipTable[20];

}

#endif
