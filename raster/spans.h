/* Filling triangles row by row: the span routines, chosen once per
 * operation (and the texture sampler once per triangle) from tables of
 * template instances, so that the inner loops carry no test of state the
 * primitive cannot change. */
#ifndef RASTER_SPANS_H
#define RASTER_SPANS_H

#include "rpriv.h"

#include <cstdint>

namespace ras {

/* A vertex in window space with everything a fragment interpolates. */
struct WV {
    double x, y, z;
    double c[4];      /* bytes as reals (RGBA) */
    double idx;       /* colour index (RGBA: unused) */
    double fog;
    double s, t, r;   /* texture coordinates divided by q */
    double tc[4];     /* s, t, r, q as given, q 1 where it is 0 or not a number */
    double oow;       /* 1 / clip w, which weighs everything but depth */
    const __glVertexRec *src;
    long long qx, qy; /* x and y in sixteenths of a pixel */
};

/* A triangle ready to fill: counter-clockwise vertices, its edges in
 * sixteenths of a pixel, the pixel rectangle it may touch (inside the
 * drawable rectangle) and what its fragments interpolate with. */
struct Tri {
    const WV *a, *b, *c;
    const WV *prov;                 /* colour of a flat triangle; null when smooth */
    bool ties[3];                   /* edge b-c, c-a, a-b owns samples on it */
    bool small;                     /* vertices within 64 pixels both ways: edge functions fit 32 bits */
    long long need[3];              /* least value of its edge function inside: 0 with ties, else 1 */
    long long step[3];              /* change of each edge function from one pixel to the next */
    long long row0[3];              /* the edge functions at the sample of (px0, py0) */
    long long rowStep[3];           /* their change from one row to the next */
    long long px0, px1, py0, py1;
    bool persp;                     /* 1/w differs between the vertices: weights corrected per fragment */
    bool proj;                      /* q differs between the vertices: s, t, r divided by q per fragment */
    double inv;                     /* 1 / twice the area, in sixteenths squared */
    double zoff;
    TexDeriv td;
};

/* Texturing of one primitive: the level or the two levels it samples and
 * how, decided once from its rates of change. */
struct TexView {
    const GLubyte *texels = nullptr;
    long long w = 1, h = 1;          /* without the border */
    long long b = 0, stride = 0;     /* border; texels from one row to the next, border included */
};
struct TexPrim {
    bool fast = false;               /* 2D, repeating both ways: the span sampler */
    bool linear = false;
    bool two = false;                /* two levels blended by fr */
    TexView lv[2];
    double fr = 0.0;
    int env = 0;                     /* 0 modulate, 1 decal, 2 blend, 3 replace */
    int base = 0;                    /* 0 alpha, 1 luminance, 2 luminance-alpha, 3 intensity, 4 rgb, 5 rgba */
    double cc[4] = {0, 0, 0, 0};     /* environment colour */
};
/* Fills p for a snapshot that texActive accepted and a primitive's rates. */
void texPrepare(const TexSnap &snap, const TexDeriv &d, TexPrim &p);

using PutFn = void (*)(FB &, int x, int y, const Frag &, FragKind);

/* The routines of one operation's triangles (and the fragment writer of
 * its points and lines). */
struct SpanSet {
    RasterContext *rc = nullptr;
    const FB *fb = nullptr;
    const TexSnap *snap = nullptr;   /* what the triangles sample, when tex */
    bool tex = false, fog = false, flat = false;
    bool fast = false;               /* depth first, then colour, then the plain or blended write */
    /* Each by Tri::persp: the second corrects the weights of a triangle
     * whose vertices differ in 1/w, the first is the linear one. */
    void (*depth[2])(const SpanSet &, struct Chunk &, const Tri &, long long py, long long x0, long long x1,
                     long long w0, long long w1, long long w2) = {nullptr, nullptr};
    void (*write)(const SpanSet &, const struct Chunk &, long long py) = nullptr;
    /* the whole triangle in one routine, where one fits the state; else null */
    void (*fill[2])(const SpanSet &, const Tri &, int band, int bands) = {nullptr, nullptr};
    /* the same for a triangle with a linear filter on a repeating 2D texture */
    void (*texFill[2])(const SpanSet &, const Tri &, const TexPrim &, int band, int bands) = {nullptr, nullptr};
    /* a point or line fragment, inside the drawable rectangle, textured and fogged */
    PutFn put = nullptr;
};
/* tex: the snapshot the triangles sample; null when they are untextured. */
void spanSetInit(SpanSet &ss, RasterContext *rc, const FB &fb, const TexSnap *tex, bool fog, bool flat);

/* Fills the rows of t in band band of bands (bands of eight rows dealt
 * out in turn; all rows for band 0 of 1). */
void fillTriangle(const SpanSet &ss, const Tri &t, int band = 0, int bands = 1);
/* Runs fn(arg, band, bands) for every band, on the worker threads and the
 * caller, and returns when all are done; false (nothing run) when the
 * workers are busy or absent. */
bool runBands(void (*fn)(void *, int, int), void *arg);
/* Fills n triangles in order; a large batch is shared by the workers. */
void fillTriangles(const SpanSet &ss, const Tri *t, size_t n);
/* One cache line asked for. The compiler's prefetch builtin may be dropped
 * once inlined into a loop that does nothing else, so the instruction is
 * given directly where there is one. */
inline void prefetchLine(const void *p) {
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 %0" : : "m"(*(const char *)p));
#else
    __builtin_prefetch(p, 1);
#endif
}

/* Asks for the framebuffer lines of a small triangle's rows ahead of its
 * fill (random small triangles over a large buffer otherwise wait on every
 * line they touch); set-up calls it as each triangle is made, so the rest
 * of the batch's set-up and fill cover the wait. */
inline void prefetchTriangle(const SpanSet &ss, const Tri &t) {
    if (t.py1 - t.py0 > 16 || t.px1 - t.px0 > 64) return;
    const FB &fb = *ss.fb;
    const size_t width = (size_t)fb.w;
    const int ndraw = fb.ndraw;
    const char *const d0 = (const char *)fb.draw[0], *const d1 = (const char *)fb.draw[1];
    const char *const z = (const char *)fb.depth;
    const size_t lo = (size_t)t.px0 * 4, hi = (size_t)t.px1 * 4;
    /* the first and the last pixel of the row, the second only when it
     * lies on another line of 64 bytes */
    auto lines = [lo, hi](const char *row) __attribute__((always_inline)) {
        prefetchLine(row + lo);
        if (((uintptr_t)(row + lo) ^ (uintptr_t)(row + hi)) >= 64) prefetchLine(row + hi);
    };
    for (long long y = t.py0; y <= t.py1; ++y) {
        const size_t row = (size_t)y * width * 4;
        if (ndraw >= 1) lines(d0 + row);
        if (ndraw == 2) lines(d1 + row);
        if (z) lines(z + row);
    }
}


} // namespace ras

#endif
