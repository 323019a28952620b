// Process-wide record, errors, heap wrappers and internal-error reports.
#include "kelpan/context.h"
#include "kelpan/os.h"
#include "core/entries.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>

// Errors, memory and fatal reports share one route through the thread's current context. The heap
// wrappers turn a failed allocation into GL_OUT_OF_MEMORY via __glSetError, which keeps the first
// code and notifies the callback. The two printf-style reporters format to stderr and then abort,
// so they do not return to their caller.
KGL_THREAD_LOCAL __glContextRec *__glGlobal::context = nullptr;

extern "C" {

// Both rows follow the numeric order of the GL primitive modes, GL_POINTS = 0 to GL_POLYGON = 9,
// with the move/draw strip as entry 10; keep them parallel.
KGL_EXPORT __glGlobal __gl = {
    nullptr,
    {__glBeginPoints, __glBeginLines, __glBeginLLoop, __glBeginLStrip, __glBeginTriangles, __glBeginTStrip,
     __glBeginTFan, __glBeginQuads, __glBeginQStrip, __glBeginPolygon, __glBeginMoveDrawLStrip},
    {__glEndPoints, __glEndLines, __glEndLLoop, __glEndLStrip, __glEndTriangles, __glEndTStrip, __glEndTFan,
     __glEndQuads, __glEndQStrip, __glEndPolygon, __glEndMoveDrawLStrip},
};
// A const object at namespace scope has internal linkage in C++; this extern declaration gives it
// external linkage.
KGL_EXPORT extern const char hello[];
const char hello[] = "hello";

void __glNop(void) {}

void __glSetError(__glContextRec *gc, GLenum code)
{
    if (!gc)
        return;
    if (gc->error == GL_NO_ERROR)
        gc->error = (GLint)code;
    // The callback hears of every error, not only the one that sticks.
    if (gc->methods.error)
        gc->methods.error(gc->Q7GCbackptr, code);
}

void glSetError(GLenum code) { __glSetError(__gl.context, code); }

void InvalidOp(void) { __glSetError(__gl.context, GL_INVALID_OPERATION); }

void *__glMalloc(__glContextRec *gc, size_t size)
{
    // Zero bytes yields null without an error, so null alone does not mean failure.
    if (size == 0)
        return nullptr;
    void *p = malloc(size);
    if (!p)
        __glSetError(gc, GL_OUT_OF_MEMORY);
    return p;
}

void *__glCalloc(__glContextRec *gc, size_t count, size_t size)
{
    if (count == 0 || size == 0)
        return nullptr;
    // A product that does not fit is a request no heap can meet.
    void *p = count > SIZE_MAX / size ? nullptr : calloc(count, size);
    if (!p)
        __glSetError(gc, GL_OUT_OF_MEMORY);
    return p;
}

void *__glRealloc(__glContextRec *gc, void *old, size_t size)
{
    if (old && size == 0) {
        free(old);
        return nullptr;
    }
    if (!old && size == 0)
        return nullptr;
    void *p = realloc(old, size);
    // On failure the old block is still allocated and still the caller's, so keep the old pointer
    // until the result is checked.
    if (!p)
        __glSetError(gc, GL_OUT_OF_MEMORY);
    return p;
}

void __glFree(__glContextRec *, void *p)
{
    if (p)
        free(p);
}

static void report(const char *what, const char *fmt, va_list ap)
{
    char buf[2000];
    // Longer messages are cut to 1999 characters plus the terminator.
    vsnprintf(buf, sizeof buf, fmt, ap);
    fprintf(stderr, what, buf);
}

void __glImplementationError(__glContextRec *, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    report("GL: implementation error: %s\n", fmt, ap);
    va_end(ap);
    abort();
}

void __glError(__glContextRec *, const char *fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    report("GL: error: %s\n", fmt, ap);
    va_end(ap);
    abort();
}

void __glDrawBuffered(__glContextRec *gc)
{
    GLint n = gc->vertex.nV;
    if (n > 0) {
        __kglLock();
        gc->methods.transformBuffer(gc, n);
        __kglUnlock();
    }
}

} // extern "C"
