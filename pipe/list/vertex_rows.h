/* Record kinds of the vertex and attribute commands: one record per family
 * and component count, replayed through the command's vector form.
 *   V(opcode, Slot, element type, count, LEARN, BOUNDS)
 * Every type form has its opcode; the compile functions write only the
 * float forms and the byte, integer-index and edge-flag kinds (see
 * vertex_records.cpp), the others replay like them. */
#ifndef KELPAN_LIST_VERTEX_ROWS_H
#define KELPAN_LIST_VERTEX_ROWS_H

#include "list/records.h"

/* The four number types of the coordinate families, in opcode order. */
#define KGL_VTYPES_(V, op, Fam, N, LEARN, BOUNDS) \
    V(op + 0, Fam##dv, GLdouble, N, LEARN, BOUNDS) \
    V(op + 1, Fam##fv, GLfloat, N, LEARN, BOUNDS)  \
    V(op + 2, Fam##iv, GLint, N, LEARN, BOUNDS)    \
    V(op + 3, Fam##sv, GLshort, N, LEARN, BOUNDS)

#define KGL_VERTEX_RECORD_ROWS(V) \
    V( 5, Color3bv , GLbyte  , 3, NONE, NONE) \
    V( 6, Color3dv , GLdouble, 3, NONE, NONE) \
    V( 7, Color3fv , GLfloat , 3, NONE, NONE) \
    V( 8, Color3iv , GLint   , 3, NONE, NONE) \
    V( 9, Color3sv , GLshort , 3, NONE, NONE) \
    V(10, Color3ubv, GLubyte , 3, NONE, NONE) \
    V(11, Color3uiv, GLuint  , 3, NONE, NONE) \
    V(12, Color3usv, GLushort, 3, NONE, NONE) \
    V(13, Color4bv , GLbyte  , 4, NONE, NONE) \
    V(14, Color4dv , GLdouble, 4, NONE, NONE) \
    V(15, Color4fv , GLfloat , 4, NONE, NONE) \
    V(16, Color4iv , GLint   , 4, NONE, NONE) \
    V(17, Color4sv , GLshort , 4, NONE, NONE) \
    V(18, Color4ubv, GLubyte , 4, NONE, NONE) \
    V(19, Color4uiv, GLuint  , 4, NONE, NONE) \
    V(20, Color4usv, GLushort, 4, NONE, NONE) \
    V(21, EdgeFlagv, GLboolean, 1, NONE, NONE) \
    V(23, Indexdv  , GLdouble, 1, NONE, NONE) \
    V(24, Indexfv  , GLfloat , 1, NONE, NONE) \
    V(25, Indexiv  , GLint   , 1, NONE, NONE) \
    V(26, Indexsv  , GLshort , 1, NONE, NONE) \
    V(27, Normal3bv, GLbyte  , 3, NONE, NONE) \
    V(28, Normal3dv, GLdouble, 3, NONE, NONE) \
    V(29, Normal3fv, GLfloat , 3, NONE, NONE) \
    V(30, Normal3iv, GLint   , 3, NONE, NONE) \
    V(31, Normal3sv, GLshort , 3, NONE, NONE) \
    KGL_VTYPES_(V, 32, RasterPos2, 2, NONE, NONE) \
    KGL_VTYPES_(V, 36, RasterPos3, 3, NONE, NONE) \
    KGL_VTYPES_(V, 40, RasterPos4, 4, NONE, NONE) \
    KGL_VTYPES_(V, 44, Rect, 4, RECT, RECT) \
    KGL_VTYPES_(V, 48, TexCoord1, 1, NONE, NONE) \
    KGL_VTYPES_(V, 52, TexCoord2, 2, NONE, NONE) \
    KGL_VTYPES_(V, 56, TexCoord3, 3, NONE, NONE) \
    KGL_VTYPES_(V, 60, TexCoord4, 4, NONE, NONE) \
    KGL_VTYPES_(V, 64, Vertex2, 2, VERTEX2, POINT) \
    KGL_VTYPES_(V, 68, Vertex3, 3, VERTEX3, POINT) \
    KGL_VTYPES_(V, 72, Vertex4, 4, VERTEX4, NONE)

namespace kgl_list {

/* Replays a vector record straight from the list; doubles are copied out
 * first, since they lie on 4-byte boundaries only. */
template <class MP, MP M, class T, int N>
struct VectorReplay;

template <class T, void (*__glProcTable::*M)(const T *), int N>
struct VectorReplay<void (*__glProcTable::*)(const T *), M, T, N> {
    static void replay(__glContextRec *gc, const GLubyte *p, GLuint)
    {
        if constexpr (alignof(T) <= 4) {
            (__glExecTable(gc)->*M)(reinterpret_cast<const T *>(p));
        } else {
            T v[N];
            memcpy(v, p, sizeof v);
            (__glExecTable(gc)->*M)(v);
        }
    }
};

/* Rectangles take their two corners as two pointers. */
template <class T, void (*__glProcTable::*M)(const T *, const T *), int N>
struct VectorReplay<void (*__glProcTable::*)(const T *, const T *), M, T, N> {
    static void replay(__glContextRec *gc, const GLubyte *p, GLuint)
    {
        T v[4];
        memcpy(v, p, sizeof v);
        (__glExecTable(gc)->*M)(v, v + 2);
    }
};

/* What the optimiser reads from a coordinate record. */
template <class T, int N>
GLboolean boundsPoint(struct __glBoxScan *s, const GLubyte *p, GLuint)
{
    T v[N];
    memcpy(v, p, sizeof v);
    __glBoxAddVertex(s, (GLfloat)v[0], (GLfloat)v[1], N >= 3 ? (GLfloat)v[2] : 0.0f);
    return GL_TRUE;
}
template <class T>
GLboolean boundsRect(struct __glBoxScan *s, const GLubyte *p, GLuint)
{
    T v[4];
    memcpy(v, p, sizeof v);
    __glBoxAddVertex(s, (GLfloat)v[0], (GLfloat)v[1], 0.0f);
    __glBoxAddVertex(s, (GLfloat)v[2], (GLfloat)v[3], 0.0f);
    return GL_TRUE;
}

} // namespace kgl_list

#endif
