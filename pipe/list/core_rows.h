/* Record kinds of the list machinery itself and of the state commands whose
 * record is not a plain copy of their arguments. Row format: see records.h. */
#ifndef KELPAN_LIST_CORE_ROWS_H
#define KELPAN_LIST_CORE_ROWS_H

#include "list/records.h"

extern "C" {
/* The replay functions share one signature, so a row table can hold any of them as the same kind
   of pointer. They are declared with C linkage because the rows below name them directly, and a
   definition with another linkage or signature would not match. */
void __glle_CallList(__glContextRec *gc, const GLubyte *p, GLuint len);
void __glle_CallLists(__glContextRec *gc, const GLubyte *p, GLuint len);
void __glle_Error(__glContextRec *gc, const GLubyte *p, GLuint len);
void __glle_BoundingBox(__glContextRec *gc, const GLubyte *p, GLuint len);
void __glle_ClipPlane(__glContextRec *gc, const GLubyte *p, GLuint len);
void __glle_Enable(__glContextRec *gc, const GLubyte *p, GLuint len);
void __glle_Disable(__glContextRec *gc, const GLubyte *p, GLuint len);
void __glle_MapGrid1d(__glContextRec *gc, const GLubyte *p, GLuint len);
void __glle_MapGrid2d(__glContextRec *gc, const GLubyte *p, GLuint len);
void __glle_EvalCoord1dv(__glContextRec *gc, const GLubyte *p, GLuint len);
void __glle_EvalCoord1fv(__glContextRec *gc, const GLubyte *p, GLuint len);
void __glle_EvalCoord2dv(__glContextRec *gc, const GLubyte *p, GLuint len);
void __glle_EvalCoord2fv(__glContextRec *gc, const GLubyte *p, GLuint len);
void __glle_PixelMapfv(__glContextRec *gc, const GLubyte *p, GLuint len);
void __glle_PixelMapuiv(__glContextRec *gc, const GLubyte *p, GLuint len);
void __glle_PixelMapusv(__glContextRec *gc, const GLubyte *p, GLuint len);
void __glle_LoadMatrixf(__glContextRec *gc, const GLubyte *p, GLuint len);
void __glle_LoadMatrixd(__glContextRec *gc, const GLubyte *p, GLuint len);
void __glle_MultMatrixf(__glContextRec *gc, const GLubyte *p, GLuint len);
void __glle_MultMatrixd(__glContextRec *gc, const GLubyte *p, GLuint len);
void __glle_PrioritizeTextures(__glContextRec *gc, const GLubyte *p, GLuint len);
/* Turns one parameter-vector row into the declaration of its replay function and uses only the
   Name column: the row of opcode 80 gives void __glle_Fogfv(gc, p, len). The semicolon is part of
   the macro because the row list puts nothing between its rows. */
#define KGL_VEC_REPLAY_DECL_(op, Name, T, lead) void __glle_##Name(__glContextRec *gc, const GLubyte *p, GLuint len);
}

/* The parameter-vector records: R(opcode, Name, value type, leading words). */
#define KGL_PARAM_VECTOR_ROWS(R) \
    R( 80, Fogfv         , GLfloat , 1) \
    R( 82, Fogiv         , GLint   , 1) \
    R( 86, Lightfv       , GLfloat , 2) \
    R( 88, Lightiv       , GLint   , 2) \
    R( 90, LightModelfv  , GLfloat , 1) \
    R( 92, LightModeliv  , GLint   , 1) \
    R( 96, Materialfv    , GLfloat , 2) \
    R( 98, Materialiv    , GLint   , 2) \
    R(105, TexParameterfv, GLfloat , 2) \
    R(107, TexParameteriv, GLint   , 2) \
    R(111, TexEnvfv      , GLfloat , 2) \
    R(113, TexEnviv      , GLint   , 2) \
    R(115, TexGendv      , GLdouble, 2) \
    R(117, TexGenfv      , GLfloat , 2) \
    R(119, TexGeniv      , GLint   , 2)

extern "C" {
/* Declares the fifteen parameter-vector replay functions from the row list, so a row added there
   gets its declaration here. The expansion has to stay inside extern "C" to give them the same
   linkage as the functions declared by hand above. */
KGL_PARAM_VECTOR_ROWS(KGL_VEC_REPLAY_DECL_)
}

/* Widens a four-column parameter-vector row to the six columns of the other tables. R is not a
   parameter here: it is whatever macro of that name is defined where the rows are expanded, so the
   user must define R first and then expand KGL_PARAM_VECTOR_ROWS(KGL_VEC_ROW_). Opcode 86 then
   becomes R(86, Lightfv, SHORT, NONE, __glle_Lightfv, nullptr). */
#define KGL_VEC_ROW_(op, Name, T, lead) R(op, Name, SHORT, NONE, __glle_##Name, nullptr)
/* The parameter-vector records are not in this list and have to be expanded separately. The
   opcodes have gaps because the numbers are shared with the other row headers, 141 to 144 being
   evaluator maps for example, so a new row needs a number that is free in all of them. The last
   column is null throughout: no record here supplies drawn positions for the optimiser's boxes. */
#define KGL_CORE_RECORD_ROWS(R) \
    R(  0, CallList          , SHORT, CALL     , __glle_CallList, nullptr) \
    R(  1, CallLists         , AUTO , CALL     , __glle_CallLists, nullptr) \
    R( 76, ClipPlane         , SHORT, TRANSFORM, __glle_ClipPlane, nullptr) \
    R(137, Disable           , SHORT, NONE     , __glle_Disable, nullptr) \
    R(138, Enable            , SHORT, NONE     , __glle_Enable, nullptr) \
    R(145, MapGrid1d         , SHORT, NONE     , __glle_MapGrid1d, nullptr) \
    R(147, MapGrid2d         , SHORT, NONE     , __glle_MapGrid2d, nullptr) \
    R(149, EvalCoord1dv      , SHORT, EVAL     , __glle_EvalCoord1dv, nullptr) \
    R(150, EvalCoord1fv      , SHORT, EVAL     , __glle_EvalCoord1fv, nullptr) \
    R(151, EvalCoord2dv      , SHORT, EVAL     , __glle_EvalCoord2dv, nullptr) \
    R(152, EvalCoord2fv      , SHORT, EVAL     , __glle_EvalCoord2fv, nullptr) \
    R(166, PixelMapfv        , AUTO , NONE     , __glle_PixelMapfv, nullptr) \
    R(167, PixelMapuiv       , AUTO , NONE     , __glle_PixelMapuiv, nullptr) \
    R(168, PixelMapusv       , AUTO , NONE     , __glle_PixelMapusv, nullptr) \
    R(175, LoadMatrixf       , SHORT, TRANSFORM, __glle_LoadMatrixf, nullptr) \
    R(176, LoadMatrixd       , SHORT, TRANSFORM, __glle_LoadMatrixd, nullptr) \
    R(178, MultMatrixf       , SHORT, TRANSFORM, __glle_MultMatrixf, nullptr) \
    R(179, MultMatrixd       , SHORT, TRANSFORM, __glle_MultMatrixd, nullptr) \
    R(190, Error             , SHORT, NONE     , __glle_Error, nullptr) \
    R(194, PrioritizeTextures, LONG , NONE     , __glle_PrioritizeTextures, nullptr) \
    R(202, BoundingBox       , SHORT, BOX      , __glle_BoundingBox, nullptr)

/* The box record the optimiser writes. */
struct __glBoxRecord {
    /* The low half is the opcode, 0xCA = 202, the BoundingBox row above. The high half is the size
       after this word, 0x1C = 28 bytes: 4 for flags and 24 for the six floats. */
    GLuint header;    /* 0x001C00CA */
    /* To be tested before min and max are used, since with a low byte of 0 they describe no box. */
    GLuint flags;     /* low byte: 1 the box is valid, 0 no box for this group */
    GLfloat min[3];
    GLfloat max[3];
};
/* 4 bytes of header, 4 of flags and two times 12 of corners make 32. A field added to the struct
   changes this sum and also the 28 coded in the header word, so both have to be changed together. */
static_assert(sizeof(__glBoxRecord) == 32, "box record layout");
/* Has to agree with the opcode of the BoundingBox row and with the size of __glBoxRecord less its
   header word. */
#define __GL_BOX_HEADER 0x001C00CAu

#endif
