/* Vertex-array state: the client arrays, their enables and the two format
 * words whose AND with their masks picks an array routine. */
#ifndef KELPAN_VERTEX_ARRAYS_H
#define KELPAN_VERTEX_ARRAYS_H

#include <GL/gl.h>

/* vertexArrayEnables */
enum {
    __GL_VA_VERTEX = 0x01, __GL_VA_EDGEFLAG = 0x02, __GL_VA_TEXCOORD = 0x04,
    __GL_VA_INDEX = 0x08, __GL_VA_COLOR = 0x10, __GL_VA_NORMAL = 0x20
};

/* The edge-flag array's type code (one byte per element). */
#define __GL_EDGEFLAG_TYPE 0x13FF

typedef struct __glVertArrayStateRec {
    GLuint fast_va_flags, fast_va_flags_mask;
    GLuint slow_va_flags, slow_va_flags_mask;
    GLuint vertexArrayEnables;
    const GLvoid *vertexPtr;
    GLint vertexSize;
    GLenum vertexType;
    GLsizei vertexStride, vertexCount;
    const GLvoid *normalPtr;
    GLenum normalType;
    GLsizei normalStride, normalCount;
    const GLvoid *colorPtr;
    GLint colorSize;
    GLenum colorType;
    GLsizei colorStride, colorCount;
    const GLvoid *indexPtr;
    GLenum indexType;
    GLsizei indexStride, indexCount;
    const GLvoid *texCoordPtr;
    GLint texCoordSize;
    GLenum texCoordType;
    GLsizei texCoordStride, texCoordCount;
    const GLvoid *edgeFlagPtr;
    GLsizei edgeFlagStride, edgeFlagCount;
    /* Byte step between elements: the stride, or the packed element size
     * for stride 0. */
    GLint vertexSkip, normalSkip, colorSkip, indexSkip, texCoordSkip, edgeFlagSkip;
} __glVertArrayStateRec;

#endif
