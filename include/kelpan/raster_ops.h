/* The rasterizer's operations: the function type of each of the 40 slots
 * it fills, the OpPtrs block through which it fills them, and its one
 * creation entry. Every operation takes the rasterizer's context first. */
#ifndef KELPAN_RASTER_OPS_H
#define KELPAN_RASTER_OPS_H

#include <GL/gl.h>
#include "kelpan/export.h"
#include "kelpan/vertex.h"
#include "kelpan/visual.h"
#include "kelpan/raster_state.h"

/* Render operations: n consecutive validated vertices from first; mode is
 * the GL primitive number (0 points; 1 segments, 2 loop, 3 strip; 4..9 the
 * polygon kinds, which Lines and Points also take for the polygon modes
 * GL_LINE and GL_POINT). The CC forms are used while the colour is constant. */
typedef void (*RenPointsFn)(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);
typedef void (*RenPointsCCFn)(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);
typedef void (*RenLinesFn)(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);
typedef void (*RenLinesCCFn)(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);
typedef void (*RenPolygonsFn)(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);

/* Framebuffer and pixel operations. R is the raster-position vertex and
 * Rwin its window coordinates (the vertex machine's window[0]), which is
 * where the image goes: glBitmap moves the window position only. A null
 * Rwin makes the rasterizer derive the position from R->ndc. */
typedef void (*RenAccumFn)(RasterContext *rc, GLenum op, GLfloat value);
typedef void (*RenBitmapFn)(RasterContext *rc, GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig,
                            const GLubyte *bitmap, __glVertexRec *R, const __glCoord *Rwin);
typedef void (*RenClearFn)(RasterContext *rc, GLbitfield mask);
typedef void (*RenCopyPixelsFn)(RasterContext *rc, GLint x, GLint y, GLsizei width, GLsizei height, GLenum type,
                                __glVertexRec *R, const __glCoord *Rwin);
typedef void (*RenDrawPixelsFn)(RasterContext *rc, GLsizei width, GLsizei height, GLenum format, GLenum type,
                                const GLvoid *pixels, __glVertexRec *R, const __glCoord *Rwin);
typedef void (*RenReadPixelsFn)(RasterContext *rc, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format,
                                GLenum type, GLvoid *pixels);

/* Context and window-system operations. */
typedef void (*RenDestroyContextFn)(RasterContext *rc);
typedef int (*RenDDPassToRasterizerFn)(RasterContext *rc, int opcode, void *data);
typedef void (*RenDrainThreadsFn)(RasterContext *rc);
typedef void (*RenFinishFn)(RasterContext *rc, int unused);
typedef void (*RenFlushFn)(RasterContext *rc, int unused);
typedef GLenum (*RenGetErrorFn)(RasterContext *rc);
typedef int (*RenMakeCurrentFn)(RasterContext *rc, RasterContext *old, void *pDraw, void *error, int unused);
typedef void (*RenNotifyFn)(RasterContext *rc, int kind);
typedef void (*RenSwapBuffersFn)(RasterContext *rc, void *window);
typedef int (*RenValidateRasterizerFn)(RasterContext *rc, GLuint flags);
typedef int (*RenWaitGLFn)(RasterContext *rc, int kind);
typedef int (*RenWaitWindowFn)(RasterContext *rc);

/* Texture objects: CreateTextureObject returns a zero-filled object (or
 * null when out of memory); the caller names it and sets its defaults. */
typedef TexObject *(*RenCreateTextureObjectFn)(RasterContext *rc);
typedef void (*RenDestroyTextureObjectFn)(RasterContext *rc, TexObject *obj);
typedef GLuint (*RenIsTextureResidentFn)(RasterContext *rc, TexObject *obj);

/* Texture images: the GL command's arguments, in GL order, after rc. They
 * act on the object bound in Attrs.Texture for the target. */
typedef void (*RenTexImage1DFn)(RasterContext *rc, GLenum target, GLint level, GLint internalformat, GLsizei width,
                                GLint border, GLenum format, GLenum type, const GLvoid *pixels);
typedef void (*RenTexImage2DFn)(RasterContext *rc, GLenum target, GLint level, GLint internalformat, GLsizei width,
                                GLsizei height, GLint border, GLenum format, GLenum type, const GLvoid *pixels);
typedef void (*RenTexImage3DFn)(RasterContext *rc, GLenum target, GLint level, GLint internalformat, GLsizei width,
                                GLsizei height, GLsizei depth, GLint border, GLenum format, GLenum type,
                                const GLvoid *pixels);
typedef void (*RenTexSubImage1DFn)(RasterContext *rc, GLenum target, GLint level, GLint xoffset, GLsizei width,
                                   GLenum format, GLenum type, const GLvoid *pixels);
typedef void (*RenTexSubImage2DFn)(RasterContext *rc, GLenum target, GLint level, GLint xoffset, GLint yoffset,
                                   GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid *pixels);
typedef void (*RenTexSubImage3DFn)(RasterContext *rc, GLenum target, GLint level, GLint xoffset, GLint yoffset,
                                   GLint zoffset, GLsizei width, GLsizei height, GLsizei depth, GLenum format,
                                   GLenum type, const GLvoid *pixels);
typedef void (*RenCopyTexImage1DFn)(RasterContext *rc, GLenum target, GLint level, GLenum internalformat, GLint x,
                                    GLint y, GLsizei width, GLint border);
typedef void (*RenCopyTexImage2DFn)(RasterContext *rc, GLenum target, GLint level, GLenum internalformat, GLint x,
                                    GLint y, GLsizei width, GLsizei height, GLint border);
typedef void (*RenCopyTexSubImage1DFn)(RasterContext *rc, GLenum target, GLint level, GLint xoffset, GLint x, GLint y,
                                       GLsizei width);
typedef void (*RenCopyTexSubImage2DFn)(RasterContext *rc, GLenum target, GLint level, GLint xoffset, GLint yoffset,
                                       GLint x, GLint y, GLsizei width, GLsizei height);
typedef void (*RenCopyTexSubImage3DFn)(RasterContext *rc, GLenum target, GLint level, GLint xoffset, GLint yoffset,
                                       GLint zoffset, GLint x, GLint y, GLsizei width, GLsizei height);
typedef void (*RenGetTexImageFn)(RasterContext *rc, GLenum target, GLint level, GLenum format, GLenum type,
                                 GLvoid *pixels);
typedef void (*RenGetTexLevelParameterfvFn)(RasterContext *rc, GLenum target, GLint level, GLenum pname,
                                            GLfloat *params);
typedef void (*RenGetTexLevelParameterivFn)(RasterContext *rc, GLenum target, GLint level, GLenum pname,
                                            GLint *params);

/* The 40 operations in OpPtrs order: X(slot name, function-pointer type). */
#define KGL_RASTER_OPS(X)                                          \
    X(Accum, RenAccumFn)                                           \
    X(Bitmap, RenBitmapFn)                                         \
    X(Clear, RenClearFn)                                           \
    X(CopyPixels, RenCopyPixelsFn)                                 \
    X(DestroyContext, RenDestroyContextFn)                         \
    X(DDPassToRasterizer, RenDDPassToRasterizerFn)                 \
    X(DrainThreads, RenDrainThreadsFn)                             \
    X(DrawPixels, RenDrawPixelsFn)                                 \
    X(Finish, RenFinishFn)                                         \
    X(Flush, RenFlushFn)                                           \
    X(GetError, RenGetErrorFn)                                     \
    X(GetTexImage, RenGetTexImageFn)                               \
    X(GetTexLevelParameterfv, RenGetTexLevelParameterfvFn)         \
    X(GetTexLevelParameteriv, RenGetTexLevelParameterivFn)         \
    X(Lines, RenLinesFn)                                           \
    X(LinesCC, RenLinesCCFn)                                       \
    X(MakeCurrent, RenMakeCurrentFn)                               \
    X(Notify, RenNotifyFn)                                         \
    X(Points, RenPointsFn)                                         \
    X(PointsCC, RenPointsCCFn)                                     \
    X(Polygons, RenPolygonsFn)                                     \
    X(ReadPixels, RenReadPixelsFn)                                 \
    X(SwapBuffers, RenSwapBuffersFn)                               \
    X(TexImage1D, RenTexImage1DFn)                                 \
    X(TexImage2D, RenTexImage2DFn)                                 \
    X(TexImage3D, RenTexImage3DFn)                                 \
    X(ValidateRasterizer, RenValidateRasterizerFn)                 \
    X(WaitGL, RenWaitGLFn)                                         \
    X(WaitWindow, RenWaitWindowFn)                                 \
    X(CreateTextureObject, RenCreateTextureObjectFn)               \
    X(DestroyTextureObject, RenDestroyTextureObjectFn)             \
    X(IsTextureResident, RenIsTextureResidentFn)                   \
    X(TexSubImage1D, RenTexSubImage1DFn)                           \
    X(TexSubImage2D, RenTexSubImage2DFn)                           \
    X(TexSubImage3D, RenTexSubImage3DFn)                           \
    X(CopyTexImage1D, RenCopyTexImage1DFn)                         \
    X(CopyTexImage2D, RenCopyTexImage2DFn)                         \
    X(CopyTexSubImage1D, RenCopyTexSubImage1DFn)                   \
    X(CopyTexSubImage2D, RenCopyTexSubImage2DFn)                   \
    X(CopyTexSubImage3D, RenCopyTexSubImage3DFn)

#define KGL_RASTER_OPS_COUNT 40

/* The addresses of the 40 method slots the rasterizer fills; Lines, LinesCC,
 * Points, PointsCC and Polygons point at renderLine, renderLineCC,
 * renderPoint, renderPointCC and renderTriangle. */
typedef struct OpPtrs {
#define KGL_OPPTRS_MEMBER(name, type) type *name;
    KGL_RASTER_OPS(KGL_OPPTRS_MEMBER)
#undef KGL_OPPTRS_MEMBER
} OpPtrs;

/* The creation entry's type, for callers that create through a pointer. */
typedef RasterContext *(*RenCreateContextFn)(__glXVisualConfigRec *visual, OpPtrs *ops);

#ifdef __cplusplus
extern "C" {
#endif

/* Allocates a rasterizer context for the visual, fills its Properties,
 * Visual and Version and all 40 slots named in ops. Null on failure. */
KGL_EXPORT RasterContext *RenCreateContext(__glXVisualConfigRec *visual, OpPtrs *ops);

#ifdef __cplusplus
}
#endif

#endif
