// Surfaces and contexts: memory drawables and the contexts that draw into
// them, on top of the pipeline's context exports.
#include <GL/ogl.h>

#include "kelpan/context.h"
#include "opengl.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

struct OGLSurface {
    int width, height;
    unsigned mode;
    uint32_t *front, *back;
    float *depth;
    uint8_t *stencil;
    int16_t *accum;
    void *window;            // the toolkit's window, if any
};

struct OGLContext {
    __glContextRec *gc;
    __glXVisualConfigRec visual;  // the pipeline keeps a pointer to it
    OGLSurface *surface;          // last surface it was made current with
    OGLContext *next;
    std::atomic<int> use;         // kFree, kCurrent or kDoomed
};

// A context is free, current on one thread, or doomed: destroyed while
// current on another thread, it goes when that thread releases it (as a
// window system defers it), since that thread may be drawing with it now.
enum { kFree, kCurrent, kDoomed };

// Every context, for the surface operations; contexts are made and
// destroyed on any thread. The current one is the calling thread's.
static std::mutex allContextsLock;
static OGLContext *allContexts;
static KGL_THREAD_LOCAL OGLContext *currentContext;

static bool allocBuffers(OGLSurface *s, int w, int h)
{
    size_t n = (size_t)w * (size_t)h;
    if (n == 0)
        n = 1;
    s->front = (uint32_t *)calloc(n, sizeof(uint32_t));
    s->back = (s->mode & OGL_DOUBLE) ? (uint32_t *)calloc(n, sizeof(uint32_t)) : nullptr;
    s->depth = (s->mode & OGL_DEPTH) ? (float *)calloc(n, sizeof(float)) : nullptr;
    s->stencil = (s->mode & OGL_STENCIL) ? (uint8_t *)calloc(n, 1) : nullptr;
    s->accum = (s->mode & OGL_ACCUM) ? (int16_t *)calloc(n, 4 * sizeof(int16_t)) : nullptr;
    return s->front && (!(s->mode & OGL_DOUBLE) || s->back) && (!(s->mode & OGL_DEPTH) || s->depth) &&
           (!(s->mode & OGL_STENCIL) || s->stencil) && (!(s->mode & OGL_ACCUM) || s->accum);
}

static void freeBuffers(OGLSurface *s)
{
    free(s->front);
    free(s->back);
    free(s->depth);
    free(s->stencil);
    free(s->accum);
    s->front = s->back = nullptr;
    s->depth = nullptr;
    s->stencil = nullptr;
    s->accum = nullptr;
}

static void notifyBuffers(OGLContext *c, OGLSurface *s)
{
    __glBufferInfoRec bi;
    memset(&bi, 0, sizeof bi);
    bi.bufferWidth = s->width;
    bi.bufferHeight = s->height;
    bi.windowWidth = s->width;
    bi.frontBuffer = s->front;
    bi.backBuffer = s->back;
    bi.accumulationBuffer = s->accum;
    bi.depthBuffer = s->depth;
    bi.stencilBuffer = s->stencil;
    __glResizeNotify(c->gc, &bi);
}

static void destroyNow(OGLContext *ctx)
{
    {
        std::lock_guard<std::mutex> hold(allContextsLock);
        for (OGLContext **p = &allContexts; *p; p = &(*p)->next)
            if (*p == ctx) {
                *p = ctx->next;
                break;
            }
    }
    __glDestroyContext(ctx->gc);
    delete ctx;
}

// The calling thread lets go of the context it had current.
static void release(OGLContext *ctx)
{
    if (!ctx)
        return;
    int expected = kCurrent;
    if (!ctx->use.compare_exchange_strong(expected, kFree, std::memory_order_acq_rel))
        destroyNow(ctx);  // doomed meanwhile
}

extern "C" {

GLAPI OGLSurface *oglCreateSurface(int width, int height, unsigned mode)
{
    // Sizes whose pixel count overflows are refused before any allocation.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return nullptr;
    // A mode is one of the two colour kinds and some of the known buffers;
    // a bit this library does not know asks for something it cannot give.
    const unsigned known = OGL_RGBA | OGL_INDEX | OGL_DOUBLE | OGL_DEPTH | OGL_STENCIL | OGL_ACCUM | OGL_ALPHA;
    if ((mode & ~known) || ((mode & OGL_RGBA) && (mode & OGL_INDEX)))
        return nullptr;
    if (!(mode & OGL_INDEX))
        mode |= OGL_RGBA;  // neither kind named: RGBA, the usual one
    else
        mode &= ~(unsigned)OGL_ACCUM;  // accumulation needs colour components
    OGLSurface *s = new (std::nothrow) OGLSurface();
    if (!s)
        return nullptr;
    s->width = width;
    s->height = height;
    s->mode = mode;
    if (!allocBuffers(s, width, height)) {
        freeBuffers(s);
        delete s;
        return nullptr;
    }
    return s;
}

GLAPI OGLContext *oglCreateContext(OGLSurface *surface, OGLContext *share)
{
    if (!surface)
        return nullptr;
    OGLContext *c = new (std::nothrow) OGLContext();
    if (!c)
        return nullptr;
    __glXVisualConfigRec *v = &c->visual;
    unsigned m = surface->mode;
    bool rgba = !(m & OGL_INDEX);
    v->rgba = rgba ? GL_TRUE : GL_FALSE;
    if (rgba) {
        v->redSize = v->greenSize = v->blueSize = 8;
        v->alphaSize = (m & OGL_ALPHA) ? 8 : 0;
        v->bufferSize = 32;
    } else {
        v->bufferSize = 8;
    }
    if ((m & OGL_ACCUM) && rgba) {
        v->accumRedSize = v->accumGreenSize = v->accumBlueSize = 16;
        v->accumAlphaSize = (m & OGL_ALPHA) ? 16 : 0;
    }
    v->doubleBuffer = (m & OGL_DOUBLE) ? GL_TRUE : GL_FALSE;
    v->depthSize = (m & OGL_DEPTH) ? 24 : 0;
    v->stencilSize = (m & OGL_STENCIL) ? 8 : 0;
    c->gc = __glCreateContext(v, share ? share->gc : nullptr, &__oglVex7Table, &__oglGlobalTable, nullptr);
    if (!c->gc) {
        delete c;
        return nullptr;
    }
    std::lock_guard<std::mutex> hold(allContextsLock);
    c->next = allContexts;
    allContexts = c;
    return c;
}

GLAPI int oglMakeCurrent(OGLContext *ctx, OGLSurface *surface)
{
    OGLContext *old = currentContext;
    if (!ctx) {
        __glMakeCurrent(nullptr, old ? old->gc : nullptr, nullptr, nullptr);
        __oglGlobalTable = __noopProcTable;
        __oglVex7Table = __noopProcTable;
        currentContext = nullptr;
        release(old);
        return 1;
    }
    if (!surface)
        return 0;
    // A colour-index context cannot draw into an RGBA surface or back.
    if (((ctx->visual.rgba != 0) != !(surface->mode & OGL_INDEX)))
        return 0;
    // A context is current on one thread at a time: one current on another
    // thread is refused, and this thread keeps what it had.
    if (ctx != old) {
        int expected = kFree;
        if (!ctx->use.compare_exchange_strong(expected, kCurrent, std::memory_order_acquire))
            return 0;
    }
    __glSetTableVariables(ctx->gc, &__oglVex7Table, &__oglGlobalTable);
    int r = __glMakeCurrent(ctx->gc, old ? old->gc : nullptr, surface, nullptr);
    currentContext = ctx;
    if (old != ctx)
        release(old);
    if (ctx->surface != surface) {
        ctx->surface = surface;
        notifyBuffers(ctx, surface);
    }
    return r ? 1 : 0;
}

GLAPI int oglCopyContext(OGLContext *src, OGLContext *dst, unsigned mask)
{
    if (!src || !dst)
        return 0;
    return __glCopyContext(src->gc, dst->gc, mask);
}

GLAPI void oglSwapBuffers(OGLSurface *surface)
{
    if (!surface)
        return;
    std::lock_guard<std::mutex> hold(allContextsLock);
    for (OGLContext *c = allContexts; c; c = c->next)
        if (c->surface == surface) {
            __glSwapBuffers(c->gc, surface->window);
            return;
        }
}

GLAPI void oglResizeSurface(OGLSurface *surface, int width, int height)
{
    if (!surface || width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return;
    OGLSurface fresh = *surface;
    fresh.width = width;
    fresh.height = height;
    if (!allocBuffers(&fresh, width, height)) {
        freeBuffers(&fresh);
        return;
    }
    std::lock_guard<std::mutex> hold(allContextsLock);
    // Work queued for the old buffers is filled into them before they go.
    for (OGLContext *c = allContexts; c; c = c->next)
        if (c->surface == surface)
            __glDrainRasterizer(c->gc);
    freeBuffers(surface);
    *surface = fresh;
    for (OGLContext *c = allContexts; c; c = c->next)
        if (c->surface == surface)
            notifyBuffers(c, surface);
}

GLAPI void oglDestroyContext(OGLContext *ctx)
{
    if (!ctx)
        return;
    if (ctx == currentContext)
        oglMakeCurrent(nullptr, nullptr);
    // Free: taken for destruction now. Current on another thread: doomed,
    // and that thread destroys it on release. Already doomed: nothing more.
    for (;;) {
        int seen = kFree;
        if (ctx->use.compare_exchange_strong(seen, kDoomed, std::memory_order_acquire)) {
            destroyNow(ctx);
            return;
        }
        if (seen == kDoomed)
            return;
        if (ctx->use.compare_exchange_strong(seen, kDoomed, std::memory_order_acq_rel))
            return;
    }
}

GLAPI void oglDestroySurface(OGLSurface *surface)
{
    if (!surface)
        return;
    // Contexts still bound to it must not draw into freed memory. This
    // thread's lets go first (which may destroy it, so before the list is
    // held).
    if (currentContext && currentContext->surface == surface)
        oglMakeCurrent(nullptr, nullptr);
    std::lock_guard<std::mutex> hold(allContextsLock);
    for (OGLContext *c = allContexts; c; c = c->next)
        if (c->surface == surface) {
            __glDrainRasterizer(c->gc);
            c->surface = nullptr;
            // A resize can only hand new buffers over (null means keep), so
            // the old ones are taken out of the record here.
            RasterBuffers *b = &c->gc->rasterContext->Buffers;
            memset(b->ColorBufferPtrs, 0, sizeof b->ColorBufferPtrs);
            memset(b->AlphaBufferPtrs, 0, sizeof b->AlphaBufferPtrs);
            b->ColorBuffer = b->AlphaBuffer = nullptr;
            b->DepthBuffer = nullptr;
            b->StencilBuffer = nullptr;
            b->AccumBuffer = nullptr;
            b->PixmapWidth = b->PixmapHeight = 0;
        }
    freeBuffers(surface);
    delete surface;
}

GLAPI const unsigned *oglSurfacePixels(OGLSurface *surface, int *width, int *height)
{
    if (!surface)
        return nullptr;
    // The current context's drawing into this surface is finished first,
    // as glFinish would, so that the pixels show every command given so
    // far. Between glBegin and glEnd the primitive being given cannot be
    // drawn yet, and a finish there would be an error: nothing is done.
    if (currentContext && currentContext->surface == surface) {
        __glContextRec *gc = currentContext->gc;
        if (gc && !insideBeginEnd(gc) && gc->outProc && gc->outProc->Finish)
            gc->outProc->Finish();
    }
    // What other contexts have handed their rasterizers for this surface
    // is in its pixels too.
    {
        std::lock_guard<std::mutex> hold(allContextsLock);
        for (OGLContext *c = allContexts; c; c = c->next)
            if (c->surface == surface && c != currentContext)
                __glDrainRasterizer(c->gc);
    }
    if (width)
        *width = surface->width;
    if (height)
        *height = surface->height;
    return surface->front;
}

GLAPI unsigned oglSurfaceMode(OGLSurface *surface) { return surface ? surface->mode : 0; }

} // extern "C"
