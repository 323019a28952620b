// Flush and finish, and the window-system requests that pass through to
// the rasterizer.
#include "kelpan/context.h"
#include "kelpan/os.h"
#include "core/entries.h"
#include "core/core.h"
#include "geometry/geometry.h"

extern "C" {

static void drainAnd(void (*op)(RasterContext *, int), __glContextRec *gc)
{
    GLint n = gc->vertex.nV;
    __kglLock();
    if (n > 0)
        gc->methods.transformBuffer(gc, n);
    if (op)
        op(gc->rasterContext, 0);
    __kglUnlock();
}

void _out_Flush(void)
{
    __glContextRec *gc = __gl.context;
    drainAnd(gc->methods.Flush, gc);
}

void _out_Finish(void)
{
    __glContextRec *gc = __gl.context;
    drainAnd(gc->methods.Finish, gc);
}

// The vertices gc has buffered are drawn, when gc is this thread's current
// context: a primitive still between Begin and End cannot be drawn yet,
// and a context that is not current keeps its buffer until it is current
// again.
static void drawBuffered(__glContextRec *gc)
{
    if (gc == __gl.context && !insideBeginEnd(gc) && gc->vertex.nV > 0) {
        __kglLock();
        gc->methods.transformBuffer(gc, gc->vertex.nV);
        __kglUnlock();
    }
}

KGL_EXPORT void __glSwapBuffers(__glContextRec *gc, void *window)
{
    if (!gc)
        return;
    // A swap shows everything drawn so far: the current context's buffered
    // vertices go to the back buffer first.
    drawBuffered(gc);
    __kglLock();
    gc->methods.SwapBuffers(gc->rasterContext, window);
    __kglUnlock();
}

// The context this thread lets go of (or leaves for another) draws what
// it has buffered and finishes its rasterizer's queued work, so that any
// thread that takes the context or its surface next sees all of it (a
// primitive still between Begin and End stays buffered).
void __glFinishLetGo(__glContextRec *gc)
{
    drawBuffered(gc);
    __glDrainRasterizer(gc);
}

KGL_EXPORT void __glDrainRasterizer(__glContextRec *gc)
{
    if (!gc || !gc->methods.DrainThreads)
        return;
    // Under the process lock, so that no hand-over of another thread is
    // half appended.
    __kglLock();
    gc->methods.DrainThreads(gc->rasterContext);
    __kglUnlock();
}

KGL_EXPORT int __glWaitWindow(void)
{
    __glContextRec *gc = __gl.context;
    if (!gc)
        return 0;
    return gc->methods.WaitWindow(gc->rasterContext);
}

KGL_EXPORT int __glValidateRasterizer(__glContextRec *gc)
{
    RasterContext *rc = gc->rasterContext;
    GLuint flags = rc->Misc.ValidationMask & rc->Misc.Dirty;
    if (!flags)
        return 0;
    return gc->methods.ValidateRasterizer(rc, flags);
}

KGL_EXPORT int __glPassToRasterizer(__glContextRec *gc, int opcode, void *data)
{
    return gc->methods.DDPassToRasterizer(gc->rasterContext, opcode, data);
}

static bool isFront(GLuint db)
{
    return db == GL_FRONT_LEFT || db == GL_FRONT || db == GL_LEFT || db == GL_FRONT_AND_BACK;
}

static bool isBack(GLuint db) { return db == GL_BACK_LEFT || db == GL_BACK; }

KGL_EXPORT void __glResizeNotify(__glContextRec *gc, __glBufferInfoRec *bi)
{
    if (!gc || !bi)
        return;
    RasterContext *rc = gc->rasterContext;
    RasterBuffers *b = &rc->Buffers;
    // The stipple pattern is anchored to the window's top row: a height
    // change that is not a multiple of 32 rows moves it.
    if (((GLuint)bi->bufferHeight - b->PixmapHeight) & 31u)
        rc->Misc.Dirty |= RDIRTY_PolyStipple;
    b->WindowWidth = (GLuint)bi->windowWidth;
    b->PixmapWidth = (GLuint)bi->bufferWidth;
    b->PixmapHeight = (GLuint)bi->bufferHeight;
    rc->Misc.Dirty |= RDIRTY_Viewport | RDIRTY_Scissor;
    if (gc->state.viewport.width == -1.0f) {
        __glSetViewport(gc, 0, 0, (GLsizei)bi->bufferWidth, (GLsizei)bi->bufferHeight);
        rc->Attrs.Scissor.X = 0;
        rc->Attrs.Scissor.Y = 0;
        rc->Attrs.Scissor.Width = (GLuint)bi->bufferWidth;
        rc->Attrs.Scissor.Height = (GLuint)bi->bufferHeight;
    }
    if (bi->accumulationBuffer)
        b->AccumBuffer = bi->accumulationBuffer;
    GLuint db = rc->Attrs.Color.DrawBuffer;
    if (bi->frontAlphaBuffer) {
        b->AlphaBufferPtrs[0] = bi->frontAlphaBuffer;
        if (isFront(db))
            b->AlphaBuffer = bi->frontAlphaBuffer;
    }
    if (bi->backAlphaBuffer) {
        b->AlphaBufferPtrs[1] = bi->backAlphaBuffer;
        if (isBack(db))
            b->AlphaBuffer = bi->backAlphaBuffer;
    } else if (bi->frontAlphaBuffer) {
        b->AlphaBufferPtrs[1] = bi->frontAlphaBuffer;
        if (isBack(db))
            b->AlphaBuffer = bi->frontAlphaBuffer;
    }
    if (bi->depthBuffer)
        b->DepthBuffer = (GLfloat *)bi->depthBuffer;
    if (bi->stencilBuffer)
        b->StencilBuffer = (GLubyte *)bi->stencilBuffer;
    if (bi->windowClipBuffer)
        b->WindowClip = (GLubyte *)bi->windowClipBuffer;
    if (bi->frontBuffer) {
        b->ColorBufferPtrs[0] = bi->frontBuffer;
        if (isFront(db))
            b->ColorBuffer = bi->frontBuffer;
    }
    if (bi->backBuffer) {
        b->ColorBufferPtrs[1] = bi->backBuffer;
        if (isBack(db))
            b->ColorBuffer = bi->backBuffer;
    }
    rc->Misc.Dirty |= RDIRTY_Buffers | RDIRTY_Geometry;
}

// The drawable's buffers replaced while the context may be current on
// another thread, by a caller that holds the process lock: only the
// rasterizer's record of the buffers changes, which the rasterizer reads
// afresh at every operation and only under that lock; the context's own
// state (viewport, dirty groups, draw buffer) is its thread's alone. Every
// pointer is replaced, null ones too, so that a buffer taken away is
// forgotten; the buffers drawn into and read follow the ones they were.
KGL_EXPORT void __glReplaceBuffers(__glContextRec *gc, const __glBufferInfoRec *bi)
{
    if (!gc || !bi)
        return;
    RasterBuffers *b = &gc->rasterContext->Buffers;
    void *const colour[2] = {bi->frontBuffer, bi->backBuffer};
    void *const alpha[2] = {bi->frontAlphaBuffer, bi->backAlphaBuffer ? bi->backAlphaBuffer : bi->frontAlphaBuffer};
    auto follow = [](void *current, void *const *was, void *const *now) -> void * {
        if (current && current == was[0])
            return now[0];
        if (current && current == was[1])
            return now[1];
        return nullptr;
    };
    b->ColorBuffer = follow(b->ColorBuffer, b->ColorBufferPtrs, colour);
    b->AlphaBuffer = follow(b->AlphaBuffer, b->AlphaBufferPtrs, alpha);
    b->ColorBufferPtrs[0] = colour[0];
    b->ColorBufferPtrs[1] = colour[1];
    b->AlphaBufferPtrs[0] = alpha[0];
    b->AlphaBufferPtrs[1] = alpha[1];
    b->DepthBuffer = (GLfloat *)bi->depthBuffer;
    b->StencilBuffer = (GLubyte *)bi->stencilBuffer;
    b->AccumBuffer = bi->accumulationBuffer;
    b->WindowClip = (GLubyte *)bi->windowClipBuffer;
    b->WindowWidth = (GLuint)bi->windowWidth;
    b->PixmapWidth = (GLuint)bi->bufferWidth;
    b->PixmapHeight = (GLuint)bi->bufferHeight;
}

} // extern "C"
