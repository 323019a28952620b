/* Vertex-array state. */
#ifndef KELPAN_VERTARR_H
#define KELPAN_VERTARR_H

#include <GL/gl.h>

typedef struct __glArrayRec {
    GLint size;
    GLenum type;
    GLsizei stride;
    GLsizei count;
    const GLvoid *pointer;
} __glArrayRec;

typedef struct __glVertArrayStateRec {
    GLuint vertexArrayEnables;    /* vertex 0x01, edge 0x02, tex 0x04, index 0x08, colour 0x10, normal 0x20 */
    GLuint fast_va_flags, fast_va_flags_mask;
    GLuint slow_va_flags, slow_va_flags_mask;
    __glArrayRec vertexPtr, normalPtr, colorPtr, indexPtr, texCoordPtr, edgeFlagPtr;
} __glVertArrayStateRec;

#endif
