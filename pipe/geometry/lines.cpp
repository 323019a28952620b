// Line assembly: separate lines, strips and loops. Runs of inside segments
// go to the rasterizer in one call each, segments that cross the view
// volume to the line clipper, and segments wholly outside one plane are
// dropped. A strip or loop that the full buffer cut carries its end (and a
// loop its first vertex) to the buffer start.
#include "kelpan/context.h"
#include "geometry/assembly.h"
#include "geometry/geometry.h"
#include "clip/clip.h"

using namespace kgl_geom;

namespace {

inline void clipSegment(__glContextRec *gc, __glVertexRec *a, __glVertexRec *b)
{
    if ((a->clipCode & b->clipCode) == 0)
        __glClipLine(gc, a, b);
}

// The segments of a strip of len vertices from f, some of them clipped:
// inside segments extend a run (mode 3), the others are clipped or dropped.
void drawStripPieces(__glContextRec *gc, __glVertexRec *f, GLint len)
{
    GLint start = -1;
    for (GLint q = 0; q + 1 < len; ++q) {
        __glVertexRec *a = &f[q], *b = &f[q + 1];
        if ((a->clipCode | b->clipCode) == 0) {
            if (start < 0)
                start = q;
            continue;
        }
        if (start >= 0) {
            renderLineRun(gc, f + start, q - start + 1, GL_LINE_STRIP);
            start = -1;
        }
        clipSegment(gc, a, b);
    }
    if (start >= 0)
        renderLineRun(gc, f + start, len - start, GL_LINE_STRIP);
}

inline void drawStrip(__glContextRec *gc, __glVertexRec *f, GLint len)
{
    if (len < 2)
        return;
    if (allInside(f, len))
        renderLineRun(gc, f, len, GL_LINE_STRIP);
    else
        drawStripPieces(gc, f, len);
}

template <bool W>
void flushLines(__glContextRec *gc, GLint nInside, GLint n)
{
    __glVertexRec *vbuf = gc->vertex.vbuf;
    setSparseIndex(gc);
    const GLint pairs = n & ~1;
    if (nInside == n) {
        renderLineRun(gc, vbuf, pairs, GL_LINES);
    } else {
        GLint start = -1;
        for (GLint i = 0; i < pairs; i += 2) {
            __glVertexRec *a = &vbuf[i], *b = &vbuf[i + 1];
            if ((a->clipCode | b->clipCode) == 0) {
                if (start < 0)
                    start = i;
                continue;
            }
            if (start >= 0) {
                renderLineRun(gc, vbuf + start, i - start, GL_LINES);
                start = -1;
            }
            clipSegment(gc, a, b);
        }
        if (start >= 0)
            renderLineRun(gc, vbuf + start, pairs - start, GL_LINES);
    }
    finishBuffer<W>(gc, 0);
}

template <bool W>
void flushLStrip(__glContextRec *gc, GLint nInside, GLint n)
{
    __glVertexMachineRec *vx = &gc->vertex;
    __glVertexRec *vbuf = vx->vbuf;
    setSparseIndex(gc);
    const bool continued = vx->num_copied_back > 0;
    const bool whole = nInside == n;
    if (whole)
        validateRun(gc, vbuf, n, lineNeeds(gc));
    GLint p = 0, last = 0;
    while (p < n) {
        const GLint len = primLength(vbuf, p, n);
        // The stipple counter restarts with each strip, stippled or not (so
        // feedback marks every strip's start alike), but goes on along a
        // strip that the previous buffer cut.
        if (!(p == 0 && continued))
            gc->rasterContext->Misc.ResetStipple = 1;
        if (whole) {
            if (len >= 2)
                renderLocked(gc, gc->methods.PrenderLine[gc->constcolor ? 1 : 0], len, vbuf + p, GL_LINE_STRIP);
        } else {
            drawStripPieces(gc, vbuf + p, len);
        }
        last = p;
        p += len;
    }
    if (n > 0 && primOpen(vbuf, last, n - last, n)) {
        // The strip goes on from its last vertex, which travels validated.
        validateOne(gc, &vbuf[n - 1], lineNeeds(gc));
        if (n - 1 != 0)
            gc->methods.qcopy(gc, &vbuf[n - 1], &vbuf[0]);
        finishBufferOpen<W>(gc, 1);
        vbuf[0].state.Select.validated = 1;
        return;
    }
    finishBuffer<W>(gc, 0);
}

template <bool W>
void flushLLoop(__glContextRec *gc, GLint nInside, GLint n)
{
    __glVertexMachineRec *vx = &gc->vertex;
    __glVertexRec *vbuf = vx->vbuf;
    setSparseIndex(gc);
    const bool whole = nInside == n;
    GLint p = 0;
    bool markedOpen = false;
    if (n > 0 && vbuf[0].state.Select.validated == kLoopMark) {
        // A loop begun in an earlier buffer: vbuf[0] is its first vertex and
        // vbuf[1] the last one drawn so far. The segment between them was
        // never a segment of the loop.
        const GLint c = vbuf[0].count;
        if (c > 0 || n < kBufferSize) {
            const GLint len = (c > 0 && c < n) ? c : n;
            drawStrip(gc, vbuf + 1, len - 1);
            if (len >= 2)
                clipSegment(gc, &vbuf[len - 1], &vbuf[0]);
            vbuf[0].state.Select.validated = 1;
            p = len;
        } else {
            drawStrip(gc, vbuf + 1, n - 1);
            markedOpen = true;
            p = n;
        }
    }
    GLint last = -1;
    while (p < n) {
        const GLint len = primLength(vbuf, p, n);
        __glVertexRec *f = vbuf + p;
        gc->rasterContext->Misc.ResetStipple = 1;
        if (primOpen(vbuf, p, len, n)) {
            drawStrip(gc, f, len);
            last = p;
        } else if (len >= 2) {
            if (whole || allInside(f, len)) {
                renderLineRun(gc, f, len, GL_LINE_LOOP);
            } else {
                drawStripPieces(gc, f, len);
                clipSegment(gc, &f[len - 1], &f[0]);
            }
        }
        p += len;
    }
    if (markedOpen) {
        validateOne(gc, &vbuf[n - 1], lineNeeds(gc));
        gc->methods.qcopy(gc, &vbuf[n - 1], &vbuf[1]);
        finishBuffer<W>(gc, 2);
        vbuf[1].state.Select.validated = 1;
        return;
    }
    if (last >= 0) {
        // The loop goes on: its first vertex and its last one so far travel,
        // validated, to the buffer start.
        __glVertexRec *start = vbuf + last;
        validateOne(gc, start, lineNeeds(gc));
        validateOne(gc, &vbuf[n - 1], lineNeeds(gc));
        if (start != &vbuf[0])
            gc->methods.qcopy(gc, start, &vbuf[0]);
        gc->methods.qcopy(gc, &vbuf[n - 1], &vbuf[1]);
        finishBufferOpen<W>(gc, 2);
        vbuf[0].state.Select.validated = kLoopMark;
        vbuf[1].state.Select.validated = 1;
        return;
    }
    finishBuffer<W>(gc, 0);
}

} // namespace

extern "C" {
void FlushLinesVertex(__glContextRec *gc, GLint nInside, GLint n) { flushLines<false>(gc, nInside, n); }
void FlushLinesVertexW(__glContextRec *gc, GLint nInside, GLint n) { flushLines<true>(gc, nInside, n); }
// Every strip restarts the stipple counter, stippled or not, so the stipple
// flushers keep their names in the tables but share the plain bodies.
void FlushLStripVertex(__glContextRec *gc, GLint nInside, GLint n) { flushLStrip<false>(gc, nInside, n); }
void FlushLStripVertexW(__glContextRec *gc, GLint nInside, GLint n) { flushLStrip<true>(gc, nInside, n); }
void FlushStippleLStripVertex(__glContextRec *gc, GLint nInside, GLint n) { flushLStrip<false>(gc, nInside, n); }
void FlushStippleLStripVertexW(__glContextRec *gc, GLint nInside, GLint n) { flushLStrip<true>(gc, nInside, n); }
void FlushLLoopVertex(__glContextRec *gc, GLint nInside, GLint n) { flushLLoop<false>(gc, nInside, n); }
void FlushLLoopVertexW(__glContextRec *gc, GLint nInside, GLint n) { flushLLoop<true>(gc, nInside, n); }
void FlushStippleLLoopVertex(__glContextRec *gc, GLint nInside, GLint n) { flushLLoop<false>(gc, nInside, n); }
void FlushStippleLLoopVertexW(__glContextRec *gc, GLint nInside, GLint n) { flushLLoop<true>(gc, nInside, n); }
}
