// Polygon assembly: triangles, strips, fans, quads, quad strips and
// polygons. Runs of inside primitives go to the triangle path (culling or
// straight to the front flusher), primitives that cross the view volume to
// the triangle and polygon clippers, and primitives wholly outside one
// plane are dropped. Strips, fans, quad strips and polygons that the full
// buffer cut carry what they still need to the buffer start.
#include "kelpan/context.h"
#include "geometry/assembly.h"
#include "geometry/geometry.h"
#include "clip/clip.h"

using namespace kgl_geom;

namespace {

inline bool triOutside(const __glVertexRec *a, const __glVertexRec *b, const __glVertexRec *c)
{
    return (a->clipCode & b->clipCode & c->clipCode) != 0;
}

inline bool triInside(const __glVertexRec *a, const __glVertexRec *b, const __glVertexRec *c)
{
    return (a->clipCode | b->clipCode | c->clipCode) == 0;
}

// One inside triangle whose vertices are not in drawing order in the
// buffer (an odd triangle of a strip that cannot start a strip run): drawn
// from a three-entry copy, validated beforehand because the copies' slots
// are not consecutive.
void drawLoneTriangle(__glContextRec *gc, __glVertexRec *a, __glVertexRec *b, __glVertexRec *c)
{
    const GLuint idx = polyNeeds(gc);
    validateOne(gc, a, idx);
    validateOne(gc, b, idx);
    validateOne(gc, c, idx);
    __glVertexRec tri[3] = {*a, *b, *c};
    for (__glVertexRec &t : tri) {
        t.color = &t.frontColor;
        t.state.Select.boundaryEdge = 1; // every edge of a strip triangle is drawn
    }
    cullRun(gc, tri, 3, GL_TRIANGLES);
}

// The carry of a fan or polygon that goes on: the first vertex of the last
// piece (at last, lastLen long) and, unless it is alone, the last vertex so
// far travel validated to entries 0 and 1. Returns how many were carried.
GLint carryFirstAndLast(__glContextRec *gc, GLint last, GLint lastLen, GLint n)
{
    __glVertexRec *vbuf = gc->vertex.vbuf;
    const GLuint idx = polyNeeds(gc);
    __glVertexRec *first = vbuf + last;
    validateOne(gc, first, idx);
    if (first != &vbuf[0])
        gc->methods.qcopy(gc, first, &vbuf[0]);
    if (lastLen <= 1)
        return 1;
    validateOne(gc, &vbuf[n - 1], idx);
    gc->methods.qcopy(gc, &vbuf[n - 1], &vbuf[1]);
    return 2;
}

// Separate triangles (K = 3) or quads (K = 4).
template <int K>
void flushSeparate(__glContextRec *gc, GLint nInside, GLint n)
{
    __glVertexRec *vbuf = gc->vertex.vbuf;
    setSparseIndex(gc);
    const GLint mode = K == 3 ? GL_TRIANGLES : GL_QUADS;
    const GLint whole = n - n % K;
    if (nInside == n) {
        cullRun(gc, vbuf, whole, mode);
        return;
    }
    GLint start = -1;
    for (GLint i = 0; i < whole; i += K) {
        __glVertexRec *v = vbuf + i;
        GLuint orCodes = 0, andCodes = ~0u;
        for (int k = 0; k < K; ++k) {
            orCodes |= v[k].clipCode;
            andCodes &= v[k].clipCode;
        }
        if (orCodes == 0) {
            if (start < 0)
                start = i;
            continue;
        }
        if (start >= 0) {
            cullRun(gc, vbuf + start, i - start, mode);
            start = -1;
        }
        if (andCodes)
            continue;
        if constexpr (K == 3) {
            __glClipTriangle(gc, &v[0], &v[1], &v[2]);
        } else {
            // Two triangles that share the diagonal v1-v3, which is no edge.
            const GLubyte e1 = v[1].state.Select.boundaryEdge, e3 = v[3].state.Select.boundaryEdge;
            v[1].state.Select.boundaryEdge = 0;
            __glClipTriangle(gc, &v[0], &v[1], &v[3]);
            v[1].state.Select.boundaryEdge = e1;
            v[3].state.Select.boundaryEdge = 0;
            __glClipTriangle(gc, &v[1], &v[2], &v[3]);
            v[3].state.Select.boundaryEdge = e3;
        }
    }
    if (start >= 0)
        cullRun(gc, vbuf + start, whole - start, mode);
}

// The triangles of a strip piece of len vertices from f, some clipped. A
// run handed on as a strip must start at an even triangle, or culling
// would see every triangle of it with the wrong facing.
void drawStripPieces(__glContextRec *gc, __glVertexRec *f, GLint len)
{
    GLint start = -1;
    const GLint tris = len - 2;
    for (GLint i = 0; i < tris; ++i) {
        __glVertexRec *a = &f[i], *b = &f[i + 1], *c = &f[i + 2];
        if (triInside(a, b, c)) {
            if (start >= 0)
                continue;
            if ((i & 1) == 0)
                start = i;
            else
                drawLoneTriangle(gc, b, a, c);
            continue;
        }
        if (start >= 0) {
            cullRun(gc, f + start, i + 2 - start, GL_TRIANGLE_STRIP);
            start = -1;
        }
        if (triOutside(a, b, c))
            continue;
        // Every edge of a strip triangle is a boundary edge.
        a->state.Select.boundaryEdge = b->state.Select.boundaryEdge = c->state.Select.boundaryEdge = 1;
        if (i & 1)
            __glClipTriangle(gc, b, a, c);
        else
            __glClipTriangle(gc, a, b, c);
    }
    if (start >= 0)
        cullRun(gc, f + start, tris + 2 - start, GL_TRIANGLE_STRIP);
}

template <bool W>
void flushTStrip(__glContextRec *gc, GLint nInside, GLint n)
{
    __glVertexMachineRec *vx = &gc->vertex;
    __glVertexRec *vbuf = vx->vbuf;
    setSparseIndex(gc);
    const bool whole = nInside == n;
    GLint last, lastLen;
    forEachPiece(vbuf, n, last, lastLen, [&](__glVertexRec *f, GLint p, GLint len) {
        // Of a strip that goes on in the next buffer only an even number of
        // vertices is drawn here: the triangles after them are drawn from
        // the carried vertices, so none is drawn twice.
        const GLint drawn = primOpen(vbuf, p, len, n) ? (len & ~1) : len;
        if (drawn >= 3) {
            if (whole || allInside(f, drawn))
                cullRun(gc, f, drawn, GL_TRIANGLE_STRIP);
            else
                drawStripPieces(gc, f, drawn);
        }
    });
    if (n > 0 && primOpen(vbuf, last, lastLen, n)) {
        // Carry 1 (a lone vertex), 2 (even length) or 3 (odd length)
        // vertices, so that the first carried one has an even position in
        // the strip and the orientation goes on.
        const GLint k = lastLen == 1 ? 1 : ((lastLen & 1) ? 3 : 2);
        const GLuint idx = polyNeeds(gc);
        for (GLint j = 0; j < k; ++j) {
            __glVertexRec *from = &vbuf[n - k + j];
            validateOne(gc, from, idx);
            if (from != &vbuf[j])
                gc->methods.qcopy(gc, from, &vbuf[j]);
        }
        finishBufferOpen<W>(gc, k);
        return;
    }
    finishBuffer<W>(gc, 0);
}

// The triangles (centre, v_i, v_i+1) of a fan piece, some clipped. An
// inside run that does not begin at the centre gets a copy of the centre
// in the slot before it (a vertex of the clipped triangle before, which is
// done with).
void drawFanPieces(__glContextRec *gc, __glVertexRec *f, GLint len)
{
    validateOne(gc, &f[0], polyNeeds(gc));
    GLint start = -1;
    auto submit = [&](GLint lastVertex) {
        if (start == 1) {
            cullRun(gc, f, lastVertex + 1, GL_TRIANGLE_FAN);
        } else {
            copyVertexRecord(&f[0], &f[start - 1]);
            cullRun(gc, f + start - 1, lastVertex - start + 2, GL_TRIANGLE_FAN);
        }
        start = -1;
    };
    for (GLint i = 1; i + 1 < len; ++i) {
        __glVertexRec *c = &f[0], *a = &f[i], *b = &f[i + 1];
        if (triInside(c, a, b)) {
            if (start < 0)
                start = i;
            continue;
        }
        if (start >= 0)
            submit(i);
        if (triOutside(c, a, b))
            continue;
        c->state.Select.boundaryEdge = a->state.Select.boundaryEdge = b->state.Select.boundaryEdge = 1;
        __glClipTriangle(gc, c, a, b);
    }
    if (start >= 0)
        submit(len - 1);
}

template <bool W>
void flushTFan(__glContextRec *gc, GLint nInside, GLint n)
{
    __glVertexMachineRec *vx = &gc->vertex;
    __glVertexRec *vbuf = vx->vbuf;
    setSparseIndex(gc);
    const bool whole = nInside == n;
    GLint last, lastLen;
    forEachPiece(vbuf, n, last, lastLen, [&](__glVertexRec *f, GLint, GLint len) {
        if (len >= 3) {
            if (whole || allInside(f, len))
                cullRun(gc, f, len, GL_TRIANGLE_FAN);
            else
                drawFanPieces(gc, f, len);
        }
    });
    if (n > 0 && primOpen(vbuf, last, lastLen, n)) {
        // The centre and the last vertex go on; a piece of the centre alone
        // carries only the centre.
        finishBufferOpen<W>(gc, carryFirstAndLast(gc, last, lastLen, n));
        return;
    }
    finishBuffer<W>(gc, 0);
}

template <bool W>
void flushQuadsT(__glContextRec *gc, GLint nInside, GLint n)
{
    flushSeparate<4>(gc, nInside, n);
    finishBuffer<W>(gc, 0);
}

template <bool W>
void flushTrianglesT(__glContextRec *gc, GLint nInside, GLint n)
{
    flushSeparate<3>(gc, nInside, n);
    finishBuffer<W>(gc, 0);
}

// A clipped quad of a strip, boundary order a, b, d, c, as the triangles
// (a, b, d) and (c, a, d): both end at d, the quad's provoking vertex, and
// their shared diagonal a-d is no edge.
void clipStripQuad(__glContextRec *gc, __glVertexRec *a, __glVertexRec *b, __glVertexRec *c, __glVertexRec *d)
{
    const GLubyte ea = a->state.Select.boundaryEdge, eb = b->state.Select.boundaryEdge;
    const GLubyte ec = c->state.Select.boundaryEdge, ed = d->state.Select.boundaryEdge;
    a->state.Select.boundaryEdge = 1;
    b->state.Select.boundaryEdge = 1;
    d->state.Select.boundaryEdge = 0;
    __glClipTriangle(gc, a, b, d);
    c->state.Select.boundaryEdge = 1;
    a->state.Select.boundaryEdge = 0;
    d->state.Select.boundaryEdge = 1;
    __glClipTriangle(gc, c, a, d);
    a->state.Select.boundaryEdge = ea;
    b->state.Select.boundaryEdge = eb;
    c->state.Select.boundaryEdge = ec;
    d->state.Select.boundaryEdge = ed;
}

template <bool W>
void flushQStrip(__glContextRec *gc, GLint nInside, GLint n)
{
    __glVertexRec *vbuf = gc->vertex.vbuf;
    setSparseIndex(gc);
    const GLint quads = n >= 4 ? (n - 2) / 2 : 0;
    if (quads > 0) {
        if (nInside == n) {
            cullRun(gc, vbuf, 2 * quads + 2, GL_QUAD_STRIP);
        } else {
            GLint start = -1;
            for (GLint j = 0; j < quads; ++j) {
                __glVertexRec *v = vbuf + 2 * j;
                const GLuint orCodes = v[0].clipCode | v[1].clipCode | v[2].clipCode | v[3].clipCode;
                const GLuint andCodes = v[0].clipCode & v[1].clipCode & v[2].clipCode & v[3].clipCode;
                if (orCodes == 0) {
                    if (start < 0)
                        start = j;
                    continue;
                }
                if (start >= 0) {
                    cullRun(gc, vbuf + 2 * start, 2 * (j - start) + 2, GL_QUAD_STRIP);
                    start = -1;
                }
                if (!andCodes)
                    clipStripQuad(gc, &v[0], &v[1], &v[2], &v[3]);
            }
            if (start >= 0)
                cullRun(gc, vbuf + 2 * start, 2 * (quads - start) + 2, GL_QUAD_STRIP);
        }
    }
    if (n == kBufferSize) {
        // A quad strip fills the buffer alone: its last two vertices begin
        // the next quad.
        const GLuint idx = polyNeeds(gc);
        validateOne(gc, &vbuf[n - 2], idx);
        validateOne(gc, &vbuf[n - 1], idx);
        CopyVertex(gc, &vbuf[n - 2], &vbuf[0]);
        CopyVertex(gc, &vbuf[n - 1], &vbuf[1]);
        finishBuffer<W>(gc, 2);
        return;
    }
    finishBuffer<W>(gc, 0);
}

template <bool W>
void flushPolygon(__glContextRec *gc, GLint nInside, GLint n)
{
    __glVertexMachineRec *vx = &gc->vertex;
    __glVertexRec *vbuf = vx->vbuf;
    setSparseIndex(gc);
    const bool whole = nInside == n;
    GLint last, lastLen;
    forEachPiece(vbuf, n, last, lastLen, [&](__glVertexRec *f, GLint p, GLint len) {
        const bool open = primOpen(vbuf, p, len, n);
        // Of a polygon that goes on in the next buffer the last vertex is
        // left to the next piece, so that the edge from it (perhaps the
        // closing one) is drawn there: a piece never ends on a cut edge
        // that nothing would draw.
        if (open)
            --len;
        if (len >= 3) {
            // A piece that the buffer end cut closes back to its first
            // vertex along a line inside the polygon: no edge.
            __glVertexRec *z = &f[len - 1];
            const GLubyte ez = z->state.Select.boundaryEdge;
            if (open)
                z->state.Select.boundaryEdge = 0;
            GLuint orCodes = 0, andCodes = ~0u;
            if (!whole)
                for (GLint i = 0; i < len; ++i) {
                    orCodes |= f[i].clipCode;
                    andCodes &= f[i].clipCode;
                }
            if (orCodes == 0)
                cullRun(gc, f, len, GL_POLYGON);
            else if (andCodes == 0)
                __glClipPolygon(gc, f, len);
            z->state.Select.boundaryEdge = ez;
        }
    });
    if (n > 0 && primOpen(vbuf, last, lastLen, n)) {
        // Pieces share the polygon's first vertex; the next piece starts
        // with it and the last two vertices so far (the last one alone
        // when the piece holds two or fewer).
        if (lastLen <= 2) {
            finishBufferOpen<W>(gc, carryFirstAndLast(gc, last, lastLen, n));
            return;
        }
        const GLuint idx = polyNeeds(gc);
        __glVertexRec *first = vbuf + last;
        validateOne(gc, first, idx);
        validateOne(gc, &vbuf[n - 2], idx);
        validateOne(gc, &vbuf[n - 1], idx);
        if (first != &vbuf[0])
            gc->methods.qcopy(gc, first, &vbuf[0]);
        gc->methods.qcopy(gc, &vbuf[n - 2], &vbuf[1]);
        gc->methods.qcopy(gc, &vbuf[n - 1], &vbuf[2]);
        // Once a piece was drawn, the edge from the first vertex to the
        // next carried one runs inside the polygon.
        if (lastLen > 3)
            vbuf[0].state.Select.boundaryEdge = 0;
        finishBufferOpen<W>(gc, 3);
        return;
    }
    finishBuffer<W>(gc, 0);
}

} // namespace

extern "C" {
void FlushTrianglesVertex(__glContextRec *gc, GLint nInside, GLint n) { flushTrianglesT<false>(gc, nInside, n); }
void FlushTrianglesVertexW(__glContextRec *gc, GLint nInside, GLint n) { flushTrianglesT<true>(gc, nInside, n); }
void FlushQuadsVertex(__glContextRec *gc, GLint nInside, GLint n) { flushQuadsT<false>(gc, nInside, n); }
void FlushQuadsVertexW(__glContextRec *gc, GLint nInside, GLint n) { flushQuadsT<true>(gc, nInside, n); }
void FlushTStripVertex(__glContextRec *gc, GLint nInside, GLint n) { flushTStrip<false>(gc, nInside, n); }
void FlushTStripVertexW(__glContextRec *gc, GLint nInside, GLint n) { flushTStrip<true>(gc, nInside, n); }
void FlushTFanVertex(__glContextRec *gc, GLint nInside, GLint n) { flushTFan<false>(gc, nInside, n); }
void FlushTFanVertexW(__glContextRec *gc, GLint nInside, GLint n) { flushTFan<true>(gc, nInside, n); }
void FlushQStripVertex(__glContextRec *gc, GLint nInside, GLint n) { flushQStrip<false>(gc, nInside, n); }
void FlushQStripVertexW(__glContextRec *gc, GLint nInside, GLint n) { flushQStrip<true>(gc, nInside, n); }
void FlushPolygonVertex(__glContextRec *gc, GLint nInside, GLint n) { flushPolygon<false>(gc, nInside, n); }
void FlushPolygonVertexW(__glContextRec *gc, GLint nInside, GLint n) { flushPolygon<true>(gc, nInside, n); }
}
