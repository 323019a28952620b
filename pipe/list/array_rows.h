/* Record kinds of the vertex-array commands (ArrayElement, DrawArrays,
 * DrawElements). Row format and how to add one: see records.h. The
 * records' layout and their replay: array/array_records.h. */
#ifndef KELPAN_LIST_ARRAY_ROWS_H
#define KELPAN_LIST_ARRAY_ROWS_H

#include "list/records.h"

extern "C" {
void __glle_ArrayElement(__glContextRec *gc, const GLubyte *p, GLuint len);
void __glle_DrawArrays(__glContextRec *gc, const GLubyte *p, GLuint len);
void __glle_DrawElements(__glContextRec *gc, const GLubyte *p, GLuint len);
void __glle_VertexRun(__glContextRec *gc, const GLubyte *p, GLuint len);
void __glLeaveVertexRun(__glContextRec *gc, const GLubyte *p, GLuint len);
/* The positions a record draws, for the optimiser's boxes. */
GLboolean __glBoundsArrayElement(struct __glBoxScan *s, const GLubyte *p, GLuint len);
GLboolean __glBoundsDrawArrays(struct __glBoxScan *s, const GLubyte *p, GLuint len);
GLboolean __glBoundsVertexRun(struct __glBoxScan *s, const GLubyte *p, GLuint len);
}

/* A draw record is a primitive by itself; an array element is one vertex
 * of the primitive it is replayed in. Draw-elements records hold their
 * elements in index order, so they are bounded like draw-arrays records. */
/* Draw records change no state when their box is outside the view (they
 * read nothing then): a group of them may be stepped over. */
#define KGL_ARRAY_DRAWS_ONLY(X) X(197) X(208)
/* A vertex run (array/vertex_runs.h) is a whole Begin/End group of vertex
 * records stored as arrays: bounded like a draw record, it leaves the
 * current attributes of its last vertex, which is what a group stepped
 * over runs of it. */
#define KGL_ARRAY_LEAVES(X) X(209, &__glLeaveVertexRun)

#define KGL_ARRAY_RECORD_ROWS(R) \
    R(197, DrawArrays  , LONG , ARRAY  , __glle_DrawArrays  , __glBoundsDrawArrays) \
    R(198, ArrayElement, SHORT, VERTEX3, __glle_ArrayElement, __glBoundsArrayElement) \
    R(208, DrawElements, LONG , ARRAY  , __glle_DrawElements, __glBoundsDrawArrays) \
    R(209, VertexRun   , LONG , ARRAY  , __glle_VertexRun   , __glBoundsVertexRun)

#endif
