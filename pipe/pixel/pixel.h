/* Pixel rectangles, bitmaps and client image packing: what the other
 * folders call of pixel/. */
#ifndef KELPAN_PIPE_PIXEL_PIXEL_H
#define KELPAN_PIPE_PIXEL_PIXEL_H

#include "kelpan/context.h"

#include <cstddef>
#include <cstdint>

extern "C" {

/* pixel rectangles, bitmaps and client image packing */
GLboolean __glCheckDrawPixelArgs(__glContextRec *gc, GLsizei width, GLsizei height, GLenum format, GLenum type);
GLboolean __glCheckReadPixelArgs(__glContextRec *gc, GLsizei width, GLsizei height, GLenum format, GLenum type);
/* The header of a stored bitmap: the six arguments of glBitmap but the image. */
typedef struct __glBitmap {
    GLint width, height;
    GLfloat xorig, yorig, xmove, ymove;
} __glBitmap;
static_assert(sizeof(__glBitmap) == 24, "bitmap header layout");
/* A new header from the heap (free it with __glFree), or null after
 * GL_OUT_OF_MEMORY was recorded. */
__glBitmap *__glAllocBitmap(__glContextRec *gc, GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig,
                            GLfloat xmove, GLfloat ymove);
/* Entry i is i with its eight bits in reverse order. */
extern const GLubyte __glBitReverse[256];
/* Bytes of a tightly packed image (3D: depth such images), computed in 64
 * bits; UINT64_MAX when even that overflows. Negative sizes count as 0. */
uint64_t __glGetImageSize(GLsizei width, GLsizei height, GLenum format, GLenum type);
uint64_t __glGetImageSize3D(GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type);
/* Copies a client image, read under the unpack state of rc, tightly packed
 * into newimage, which holds __glGetImageSize bytes (3D: __glGetImageSize3D).
 * A null client image gives zeros; a size of 0 or less copies nothing. False
 * (nothing written) for an unknown format or type, or a client image whose
 * bytes could lie in no address space. */
GLboolean __glFillImage(RasterContext *rc, GLsizei width, GLsizei height, GLenum format, GLenum type,
                        const GLvoid *userdata, GLubyte *newimage);
GLboolean __glFillImage3D(RasterContext *rc, GLsizei width, GLsizei height, GLsizei depth, GLenum format,
                          GLenum type, const GLvoid *userdata, GLubyte *newimage);
/* rows of rowBytes from src to dst, swapping the bytes of each element of
 * elementSize (2, 4 or 8) when swap is set; any addresses. */
void __glblockcopy(GLubyte *dst, const GLubyte *src, size_t rowBytes, size_t rows, size_t srcStride,
                   size_t dstStride, GLboolean swap, size_t elementSize);

}

#endif
