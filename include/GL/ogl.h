/* Surfaces and contexts of libOPENGL: the small window-system interface that
 * programs, tests and the toolkit use to get something to draw into. */
#ifndef OGL_H
#define OGL_H

#ifndef GLAPI
#define GLAPI extern __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef struct OGLSurface OGLSurface;   /* a drawable: memory, or a toolkit window */
typedef struct OGLContext OGLContext;

enum { OGL_RGBA = 0x1, OGL_INDEX = 0x2, OGL_DOUBLE = 0x4, OGL_DEPTH = 0x8,
       OGL_STENCIL = 0x10, OGL_ACCUM = 0x20, OGL_ALPHA = 0x40 };

/* An off-screen surface of width x height pixels (1 to 16384 each), null on
 * failure. mode is OGL_RGBA or OGL_INDEX, or'ed with the buffers wanted;
 * a mode naming neither colour kind (0 among them) is RGBA. A mode naming
 * both kinds, or holding a bit not defined above, is refused (null). An
 * index surface has no accumulation buffer, even when OGL_ACCUM is asked. */
GLAPI OGLSurface *oglCreateSurface(int width, int height, unsigned mode);
GLAPI OGLContext *oglCreateContext(OGLSurface *surface, OGLContext *share); /* visual from the surface's mode */
/* ctx null: no context current; 1 on success. A context is current on one
 * thread at a time: one current on another thread (or being copied into
 * there) is refused, as is a destroyed surface, and the calling thread
 * keeps what it had. A thread that ends with a context current lets go of
 * it, as if it had made none current. */
GLAPI int  oglMakeCurrent(OGLContext *ctx, OGLSurface *surface);
/* 1 when copied. A copy into a context current on another thread is
 * refused (0) and changes nothing, as a window system refuses it. */
GLAPI int  oglCopyContext(OGLContext *src, OGLContext *dst, unsigned mask);
/* When the calling thread's current context draws into the surface, what
 * it has buffered is drawn first; otherwise the back buffer is shown as it
 * is, and no other thread's context is touched. */
GLAPI void oglSwapBuffers(OGLSurface *surface);
/* New buffers of the new size: drawing that another thread's context has
 * in flight is finished into the old ones first, and every context on the
 * surface draws into the new ones from then on. */
GLAPI void oglResizeSurface(OGLSurface *surface, int width, int height);
/* Destroyed while current on another thread, a context goes when that
 * thread lets go of it (or ends). */
GLAPI void oglDestroyContext(OGLContext *ctx);
/* The calling thread's context on the surface is made not current first.
 * Destroyed while another thread's context is current on it, the surface
 * gives up its buffers once that context's drawing in flight is done; the
 * context draws into nothing from then on, and the surface itself goes
 * when no context is current on it any more. */
GLAPI void oglDestroySurface(OGLSurface *surface);

/* What a surface holds, for the toolkit that shows it: the colour buffer
 * currently displayed (front after a swap), as 32-bit 0xAARRGGBB words for
 * RGBA surfaces or colour indices for index surfaces, bottom row first.
 * Without OGL_ALPHA an RGBA surface keeps no alpha: the AA byte of every
 * word stays 0, whatever is drawn (glReadPixels gives alpha 1 for it, as
 * for any visual without alpha bits).
 * When the current context draws into the surface, its pending drawing is
 * finished first (as by glFinish), except between glBegin and glEnd; what
 * a context that is not current has buffered shows once it finishes.
 * Of a surface destroyed while a context is still current on it: null,
 * and sizes of 0. */
GLAPI const unsigned *oglSurfacePixels(OGLSurface *surface, int *width, int *height);
/* The mode the surface was made with, as kept: OGL_RGBA added where no
 * colour kind was named, OGL_ACCUM taken from an index surface. */
GLAPI unsigned oglSurfaceMode(OGLSurface *surface);

#ifdef __cplusplus
}
#endif
#endif
