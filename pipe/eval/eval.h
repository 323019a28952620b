/* Evaluator maps, evaluation and meshes: what the other folders call of
 * eval/. */
#ifndef KELPAN_PIPE_EVAL_EVAL_H
#define KELPAN_PIPE_EVAL_EVAL_H

#include "kelpan/context.h"

#include <cstddef>

extern "C" {

/* evaluators */
void __glInitEvaluatorState(__glContextRec *gc);
void __glFreeEvaluatorState(__glContextRec *gc);
/* Components per control point of a GL_MAP1_ or GL_MAP2_ target; -1 for
 * anything else. */
GLint __glEvalComputeK(GLenum target);
/* Floats of a dense control-point array. */
GLint __glMap1f_size(GLint k, GLint order);
GLint __glMap1d_size(GLint k, GLint order);
GLint __glMap2f_size(GLint k, GLint majorOrder, GLint minorOrder);
GLint __glMap2d_size(GLint k, GLint majorOrder, GLint minorOrder);
/* Strided client control points into a dense float array, point (i, j)
 * of a 2D map at (i * minorOrder + j) * k. */
void __glFillMap1f(GLint k, GLint order, GLint stride, const GLfloat *points, GLfloat *data);
void __glFillMap1d(GLint k, GLint order, GLint stride, const GLdouble *points, GLfloat *data);
void __glFillMap2f(GLint k, GLint majorOrder, GLint minorOrder, GLint majorStride, GLint minorStride,
                   const GLfloat *points, GLfloat *data);
void __glFillMap2d(GLint k, GLint majorOrder, GLint minorOrder, GLint majorStride, GLint minorStride,
                   const GLdouble *points, GLfloat *data);
/* Checks target, orders and domain and gives the target's storage its new
 * size; only then stores orders and domain. Null after recording an error
 * (GL_INVALID_ENUM, GL_INVALID_VALUE or GL_OUT_OF_MEMORY), with the map as
 * it was. The caller fills eval1Data / eval2Data of the target. */
__glEval1Map *__glSetUpMap1(__glContextRec *gc, GLenum target, GLint order, GLfloat u1, GLfloat u2);
__glEval2Map *__glSetUpMap2(__glContextRec *gc, GLenum target, GLint majorOrder, GLint minorOrder, GLfloat u1,
                            GLfloat u2, GLfloat v1, GLfloat v2);
/* The default control point of target index t (0 colour ... 8 vertex 4). */
const GLfloat *__glEvalDefaultPoint(int t);
/* Tests only: the reallocator of control-point storage (null: the heap
 * wrappers). */
void __glSetEvalReallocator(void *(*realloc)(void *, size_t));
/* Evaluate the enabled maps at a parameter and issue the vertex, leaving
 * the current colour, normal and texture coordinates as they were. */
void __glDoEvalCoord1(__glContextRec *gc, GLfloat u);
void __glDoEvalCoord2(__glContextRec *gc, GLfloat u, GLfloat v);
/* The same without keeping the current values (the meshes keep them
 * around a whole primitive); DoEvalCoord2 also fills point when given. */
void DoEvalCoord1(__glContextRec *gc, GLfloat u);
void DoEvalCoord2(__glContextRec *gc, GLfloat u, GLfloat v, EvalPointRec *point);
/* The parameter of grid index i: finish at i = n, else i * (finish - start)
 * / n + start. */
GLfloat __glEvalGridParam(const __glEvaluatorGrid *g, long long i);
/* Issues a cached point again. */
void EmitEvalVertex(__glContextRec *gc, const EvalPointRec *point);
/* The meshes; the 2D ones take (i1, j1, i2, j2), unlike glEvalMesh2. */
void __glEvalMesh1Point(__glContextRec *gc, GLint i1, GLint i2);
void __glEvalMesh1Line(__glContextRec *gc, GLint i1, GLint i2);
void __glEvalMesh2Point(__glContextRec *gc, GLint i1, GLint j1, GLint i2, GLint j2);
void __glEvalMesh2Line(__glContextRec *gc, GLint i1, GLint j1, GLint i2, GLint j2);
void __glEvalMesh2Fill(__glContextRec *gc, GLint i1, GLint j1, GLint i2, GLint j2);
/* The current values an evaluation changes, and their restoration into
 * fresh ring slots. */
typedef struct __glEvalSavedState {
    GLuint color;
    __glCoord3 normal;
    __glColor matcolor;
    __glCoord texture;
} __glEvalSavedState;
void __glEvalSaveCurrent(__glContextRec *gc, __glEvalSavedState *s);
void __glEvalRestoreCurrent(__glContextRec *gc, const __glEvalSavedState *s);

}

#endif
