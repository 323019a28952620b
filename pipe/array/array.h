/* Vertex arrays: what the other folders call of array/. */
#ifndef KELPAN_PIPE_ARRAY_ARRAY_H
#define KELPAN_PIPE_ARRAY_ARRAY_H

#include "kelpan/context.h"

extern "C" {

/* vertex arrays */
void __glInitVertexArrayState(__glContextRec *gc);
GLint __glTypeSize(GLenum type);
typedef void (*__glArrayElementProc)(__glContextRec *gc, GLint index);
typedef void (*__glDrawArrayProc)(__glContextRec *gc, GLenum mode, GLint first, GLsizei count);
typedef void (*__glDrawElementsProc)(__glContextRec *gc, GLenum mode, GLsizei count, GLenum type,
                                     const GLvoid *indices);
/* Slot = V + 4C + 16N + 32T + 128Lit of the fast format index. */
extern const __glArrayElementProc __glArrayElementTable[256];
extern const __glDrawArrayProc __glDrawArrayTable[256];
extern const __glDrawElementsProc __glDrawElementsTable[256];
void __glArrayElementGeneral(__glContextRec *gc, GLint index);
void __glDrawArrayGeneral(__glContextRec *gc, GLenum mode, GLint first, GLsizei count);
void __glDrawElementsGeneral(__glContextRec *gc, GLenum mode, GLsizei count, GLenum type, const GLvoid *indices);
void __glDrawArrayNoOp(__glContextRec *gc, GLenum mode, GLint first, GLsizei count);
void __glDrawElementsNoOp(__glContextRec *gc, GLenum mode, GLsizei count, GLenum type, const GLvoid *indices);
/* The routine name of a slot, for tracing and messages. */
const char *__glArrayElementRoutineName(unsigned slot);
const char *__glDrawArrayRoutineName(unsigned slot);
const char *__glDrawElementsRoutineName(unsigned slot);

}

#endif
