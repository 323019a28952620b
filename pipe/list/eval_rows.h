/* Record kinds of the evaluator map commands (Map1d, Map1f, Map2d, Map2f).
 * Row format and how to add one: see records.h. */
#ifndef KELPAN_LIST_EVAL_ROWS_H
#define KELPAN_LIST_EVAL_ROWS_H

#include "list/records.h"

extern "C" {
void __glle_Map1d(__glContextRec *gc, const GLubyte *p, GLuint len);
void __glle_Map1f(__glContextRec *gc, const GLubyte *p, GLuint len);
void __glle_Map2d(__glContextRec *gc, const GLubyte *p, GLuint len);
void __glle_Map2f(__glContextRec *gc, const GLubyte *p, GLuint len);
/* Load a map from packed control points (k floats per point, u-major):
 * the bytes copied, 0 when the set-up refused the arguments. */
GLsizei __gllei_Map1d(__glContextRec *gc, GLenum target, GLint order, GLdouble u1, GLdouble u2,
                      const GLubyte *points);
GLsizei __gllei_Map1f(__glContextRec *gc, GLenum target, GLint order, GLfloat u1, GLfloat u2,
                      const GLubyte *points);
GLsizei __gllei_Map2d(__glContextRec *gc, GLenum target, GLint uorder, GLint vorder, GLdouble u1, GLdouble u2,
                      GLdouble v1, GLdouble v2, const GLubyte *points);
GLsizei __gllei_Map2f(__glContextRec *gc, GLenum target, GLint uorder, GLint vorder, GLfloat u1, GLfloat u2,
                      GLfloat v1, GLfloat v2, const GLubyte *points);
}

/* Target, orders, the domain in the command's precision, then the control
 * points as dense floats: Map1 +0 target, +4 order, +8 u1, u2, points;
 * Map2 +0 target, +4 uorder, +8 vorder, +12 u1, u2, v1, v2, points. */
#define KGL_EVAL_RECORD_ROWS(R) \
    R(141, Map1d, LONG, NONE, __glle_Map1d, nullptr) \
    R(142, Map1f, LONG, NONE, __glle_Map1f, nullptr) \
    R(143, Map2d, LONG, NONE, __glle_Map2d, nullptr) \
    R(144, Map2f, LONG, NONE, __glle_Map2f, nullptr)

#endif
