// Surfaces and contexts: memory drawables and the contexts that draw into
// them, on top of the pipeline's context exports.
#include <GL/ogl.h>

#include "kelpan/context.h"
#include "kelpan/os.h"
#include "opengl.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The memory of a surface, all of one size.
struct Buffers {
    int width = 0, height = 0;
    uint32_t *front = nullptr, *back = nullptr;
    float *depth = nullptr;
    uint8_t *stencil = nullptr;
    int16_t *accum = nullptr;
};

} // namespace

// Surfaces and contexts are used from any thread: every field that another
// thread may change (the buffers, `doomed`, and a context's `surface`,
// `use` and `doomed`) and the list of contexts are read and written under
// the process lock. The drawing that goes into the buffers holds that lock
// too, so whoever holds it knows no drawing command is in flight.
struct OGLSurface {
    Buffers buf;
    unsigned mode;
    void *window;            // the toolkit's window, if any
    bool doomed;             // destroyed while a context is current on it
};

struct OGLContext {
    __glContextRec *gc;
    __glXVisualConfigRec visual;  // the pipeline keeps a pointer to it
    OGLSurface *surface;          // last surface it was made current with
    OGLContext *next;
    int use;                      // kFree, kCurrent or kCopied
    bool doomed;                  // destroyed while taken: goes when let go
};

// A context is free, current on one thread, or taken by a copy into it.
// Destroyed while taken, it is doomed and goes when it is let go (as a
// window system defers it), since its taker may be using it now. A surface
// destroyed while a context is current on it is doomed likewise: its
// buffers go at once, its record when no context is current on it any more.
enum { kFree, kCurrent, kCopied };

// Every context, for the surface operations. The current one is the
// calling thread's.
static OGLContext *allContexts;
static KGL_THREAD_LOCAL OGLContext *currentContext;

namespace {

class ProcessLock {
public:
    ProcessLock() { __kglLock(); }
    ~ProcessLock() { __kglUnlock(); }
    ProcessLock(const ProcessLock &) = delete;
    ProcessLock &operator=(const ProcessLock &) = delete;
};

bool allocBuffers(Buffers *b, unsigned mode, int w, int h)
{
    size_t n = (size_t)w * (size_t)h;
    if (n == 0)
        n = 1;
    b->width = w;
    b->height = h;
    b->front = (uint32_t *)calloc(n, sizeof(uint32_t));
    b->back = (mode & OGL_DOUBLE) ? (uint32_t *)calloc(n, sizeof(uint32_t)) : nullptr;
    b->depth = (mode & OGL_DEPTH) ? (float *)calloc(n, sizeof(float)) : nullptr;
    b->stencil = (mode & OGL_STENCIL) ? (uint8_t *)calloc(n, 1) : nullptr;
    b->accum = (mode & OGL_ACCUM) ? (int16_t *)calloc(n, 4 * sizeof(int16_t)) : nullptr;
    return b->front && (!(mode & OGL_DOUBLE) || b->back) && (!(mode & OGL_DEPTH) || b->depth) &&
           (!(mode & OGL_STENCIL) || b->stencil) && (!(mode & OGL_ACCUM) || b->accum);
}

void freeBuffers(Buffers *b)
{
    free(b->front);
    free(b->back);
    free(b->depth);
    free(b->stencil);
    free(b->accum);
    *b = Buffers();
}

__glBufferInfoRec bufferInfo(const OGLSurface *s)
{
    __glBufferInfoRec bi;
    memset(&bi, 0, sizeof bi);
    bi.bufferWidth = s->buf.width;
    bi.bufferHeight = s->buf.height;
    bi.windowWidth = s->buf.width;
    bi.frontBuffer = s->buf.front;
    bi.backBuffer = s->buf.back;
    bi.accumulationBuffer = s->buf.accum;
    bi.depthBuffer = s->buf.depth;
    bi.stencilBuffer = s->buf.stencil;
    return bi;
}

// Under the lock: the surface's buffers as they are now go to a context
// bound to it. A context of this thread, or of none, is told as of a
// resize; one taken by another thread gets only the rasterizer's record of
// its buffers, which nothing reads outside the lock: its other state is
// its thread's to change. Either way the record then names these buffers
// and no other, none that a surface had before.
void handOver(OGLContext *c, OGLSurface *s)
{
    __glBufferInfoRec bi = bufferInfo(s);
    if (c == currentContext || c->use == kFree)
        __glResizeNotify(c->gc, &bi);
    __glReplaceBuffers(c->gc, &bi);
}

// Under the lock: whatever the contexts bound to s have handed their
// rasterizers is in its buffers when this returns.
void drainAll(const OGLSurface *s)
{
    for (OGLContext *c = allContexts; c; c = c->next)
        if (c->surface == s)
            __glDrainRasterizer(c->gc);
}

// Under the lock: s takes the buffers `fresh` and the old ones go to
// `old`, for the caller to free once the lock is let go. Holding the lock
// means that the drawing command in flight has finished; every context
// bound to s draws into the new buffers from its next command on.
void replaceBuffers(OGLSurface *s, const Buffers &fresh, Buffers *old)
{
    // Work the rasterizers have queued for the old buffers goes into them
    // first.
    drainAll(s);
    *old = s->buf;
    s->buf = fresh;
    for (OGLContext *c = allContexts; c; c = c->next)
        if (c->surface == s)
            handOver(c, s);
}

bool anyCurrentOn(const OGLSurface *s)
{
    for (OGLContext *c = allContexts; c; c = c->next)
        if (c->use == kCurrent && c->surface == s)
            return true;
    return false;
}

// Under the lock, once a context current on `from` is current there no
// more: a doomed surface goes with the last context current on it.
void forget(OGLSurface *from)
{
    if (from && from->doomed && !anyCurrentOn(from))
        delete from;
}

void unlink(OGLContext *ctx)
{
    for (OGLContext **p = &allContexts; *p; p = &(*p)->next)
        if (*p == ctx) {
            *p = ctx->next;
            break;
        }
}

// Under the lock: the calling thread lets go of a context it took. Returns
// whether it was doomed meanwhile; it is then out of the list, and the
// caller destroys it once the lock is let go.
bool letGo(OGLContext *ctx)
{
    OGLSurface *on = ctx->use == kCurrent ? ctx->surface : nullptr;
    ctx->use = kFree;
    if (on && on->doomed) {
        ctx->surface = nullptr;  // free contexts never name a doomed surface
        forget(on);
    }
    if (!ctx->doomed)
        return false;
    unlink(ctx);
    return true;
}

void destroyNow(OGLContext *ctx)
{
    __glDestroyContext(ctx->gc);
    delete ctx;
}

void release(OGLContext *ctx)
{
    if (!ctx)
        return;
    bool doomed;
    {
        ProcessLock hold;
        doomed = letGo(ctx);
    }
    if (doomed)
        destroyNow(ctx);
}

// A thread that ends with a context current lets go of it, so that
// another thread can take it up and destroying it frees it.
struct ReleaseAtThreadEnd {
    bool armed = false;
    ~ReleaseAtThreadEnd()
    {
        if (currentContext)
            oglMakeCurrent(nullptr, nullptr);
    }
};
thread_local ReleaseAtThreadEnd releaseAtThreadEnd;

} // namespace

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
    s->mode = mode;
    if (!allocBuffers(&s->buf, mode, width, height)) {
        freeBuffers(&s->buf);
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
    ProcessLock hold;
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
    bool rebound;
    {
        ProcessLock hold;
        if (surface->doomed)
            return 0;
        // A context is current on one thread at a time: one taken by
        // another thread is refused, and this thread keeps what it had.
        if (ctx != old) {
            if (ctx->use != kFree)
                return 0;
            ctx->use = kCurrent;
        }
        OGLSurface *from = ctx->surface;
        rebound = from != surface;
        ctx->surface = surface;
        if (rebound && ctx == old)
            forget(from);
    }
    releaseAtThreadEnd.armed = true;
    __glSetTableVariables(ctx->gc, &__oglVex7Table, &__oglGlobalTable);
    int r = __glMakeCurrent(ctx->gc, old ? old->gc : nullptr, surface, nullptr);
    currentContext = ctx;
    bool oldDoomed = false;
    {
        ProcessLock hold;
        if (old && old != ctx)
            oldDoomed = letGo(old);
        // Destroyed meanwhile, the surface has handed over its nothing.
        if (rebound && !surface->doomed)
            handOver(ctx, surface);
    }
    if (oldDoomed)
        destroyNow(old);
    return r ? 1 : 0;
}

GLAPI int oglCopyContext(OGLContext *src, OGLContext *dst, unsigned mask)
{
    if (!src || !dst)
        return 0;
    // The copy writes dst's state: a context current on another thread is
    // that thread's, and one free is taken for the copy, so that no thread
    // takes it up meanwhile.
    const bool mine = dst == currentContext;
    if (!mine) {
        ProcessLock hold;
        if (dst->use != kFree)
            return 0;
        dst->use = kCopied;
    }
    int r = __glCopyContext(src->gc, dst->gc, mask);
    if (!mine)
        release(dst);
    return r;
}

GLAPI void oglSwapBuffers(OGLSurface *surface)
{
    if (!surface)
        return;
    ProcessLock hold;
    // The calling thread's context draws what it has buffered first; no
    // other thread's context is touched.
    OGLContext *c = currentContext;
    if (c && c->surface == surface) {
        __glSwapBuffers(c->gc, surface->window);
        return;
    }
    // As the rasterizer swaps: the front buffer shows the finished frame,
    // the back buffer keeps its content.
    const Buffers &b = surface->buf;
    if (b.front && b.back)
        memcpy(b.front, b.back, (size_t)b.width * (size_t)b.height * sizeof(uint32_t));
}

GLAPI void oglResizeSurface(OGLSurface *surface, int width, int height)
{
    if (!surface || width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return;
    Buffers fresh;
    if (!allocBuffers(&fresh, surface->mode, width, height)) {
        freeBuffers(&fresh);
        return;
    }
    Buffers old;
    {
        ProcessLock hold;
        if (surface->doomed)
            old = fresh;
        else
            replaceBuffers(surface, fresh, &old);
    }
    freeBuffers(&old);
}

GLAPI void oglDestroyContext(OGLContext *ctx)
{
    if (!ctx)
        return;
    if (ctx == currentContext)
        oglMakeCurrent(nullptr, nullptr);
    // Free: out of the list and destroyed now. Taken by another thread:
    // doomed, and that thread destroys it when it lets go.
    {
        ProcessLock hold;
        ctx->doomed = true;
        if (ctx->use != kFree)
            return;
        unlink(ctx);
    }
    destroyNow(ctx);
}

GLAPI void oglDestroySurface(OGLSurface *surface)
{
    if (!surface)
        return;
    // This thread's context lets go of it first (which may destroy the
    // context, so before the lock is taken).
    OGLContext *c = currentContext;
    bool mine;
    {
        ProcessLock hold;
        mine = c && c->surface == surface;
    }
    if (mine)
        oglMakeCurrent(nullptr, nullptr);
    Buffers old;
    bool inUse;
    {
        ProcessLock hold;
        // Contexts still bound to it draw into nothing from now on.
        replaceBuffers(surface, Buffers(), &old);
        surface->doomed = true;
        for (OGLContext *k = allContexts; k; k = k->next)
            if (k->surface == surface && k->use != kCurrent)
                k->surface = nullptr;
        inUse = anyCurrentOn(surface);
    }
    freeBuffers(&old);
    if (!inUse)
        delete surface;
}

GLAPI const unsigned *oglSurfacePixels(OGLSurface *surface, int *width, int *height)
{
    if (!surface)
        return nullptr;
    ProcessLock hold;
    // The current context's drawing into this surface is finished first,
    // as glFinish would, so that the pixels show every command given so
    // far. Between glBegin and glEnd the primitive being given cannot be
    // drawn yet, and a finish there would be an error: nothing is done.
    OGLContext *c = currentContext;
    if (c && c->surface == surface) {
        __glContextRec *gc = c->gc;
        if (gc && !insideBeginEnd(gc) && gc->outProc && gc->outProc->Finish)
            gc->outProc->Finish();
    }
    if (width)
        *width = surface->buf.width;
    if (height)
        *height = surface->buf.height;
    return surface->buf.front;
}

GLAPI unsigned oglSurfaceMode(OGLSurface *surface) { return surface ? surface->mode : 0; }

} // extern "C"
