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

/* The rates of change of the texture coordinates at any fragment of a
 * triangle whose vertices differ in 1/w or q. Each coordinate is N / D,
 * with N (the coordinate weighed by the vertices' 1/w, and given as is
 * when projective) and D (the weights times q) affine in window space, so
 * its rate along x is (dN/dx - c dD/dx) / D at a fragment of coordinate
 * c; 1 / D is, from a fragment's weights l (corrected ones where 1/w
 * differs), sum l w over sum l q. */
struct TexLod {
    double nx[3], ny[3]; /* dN/dx, dN/dy of s, t, r */
    double dx, dy;       /* dD/dx, dD/dy */
    double w[3];         /* each vertex's clip w (1 when 1/w is not corrected) */
    double q[3];         /* each vertex's q (1 when not projective) */
};
/* The rates of change of the window-space weights of a, b and c along x
 * and y, from the vertices where they are; false (nothing set) for three
 * vertices on a line. */
bool weightRates(const WV &a, const WV &b, const WV &c, double gx[3], double gy[3]);
/* g for the triangle a, b, c whose weights change by gx, gy; persp and
 * proj as a Tri has them. */
void texLodPlanes(const WV &a, const WV &b, const WV &c, const double gx[3], const double gy[3], bool persp,
                  bool proj, TexLod &g);
/* The rates of change of s, t and r at a fragment of weights l0, l1, l2
 * (corrected where the triangle's are) and coordinates s, t, r. */
[[gnu::always_inline]] inline TexDeriv texRatesAt(const TexLod &g, double l0, double l1, double l2, double s,
                                                  double t, double r) {
    const double invD = (l0 * g.w[0] + l1 * g.w[1] + l2 * g.w[2]) / (l0 * g.q[0] + l1 * g.q[1] + l2 * g.q[2]);
    TexDeriv d;
    d.dsdx = (g.nx[0] - s * g.dx) * invD;
    d.dtdx = (g.nx[1] - t * g.dx) * invD;
    d.drdx = (g.nx[2] - r * g.dx) * invD;
    d.dsdy = (g.ny[0] - s * g.dy) * invD;
    d.dtdy = (g.ny[1] - t * g.dy) * invD;
    d.drdy = (g.ny[2] - r * g.dy) * invD;
    return d;
}

/* The same for a segment p -> q: each coordinate is N / D with N and D
 * linear in the window's fraction t of the way (as on a triangle), so its
 * rate along the major axis, a change of da from p to q, is (dN/dt - c
 * dD/dt) / (D da). */
struct LineLod {
    double hq0 = 1, hq1 = 1; /* D at p and q */
    double dn[3] = {0, 0, 0}; /* dN/dt of s, t, r */
    double da = 1;
    bool xmajor = true;
    LineLod() = default;
    LineLod(const WV &p, const WV &q, bool persp, bool proj, bool xmajorAxis, double change)
        : da(change), xmajor(xmajorAxis) {
        const double h0 = persp ? p.oow : 1.0, h1 = persp ? q.oow : 1.0;
        hq0 = h0 * (proj ? p.tc[3] : 1.0);
        hq1 = h1 * (proj ? q.tc[3] : 1.0);
        const double n0[3] = {proj ? p.tc[0] : p.s, proj ? p.tc[1] : p.t, proj ? p.tc[2] : p.r};
        const double n1[3] = {proj ? q.tc[0] : q.s, proj ? q.tc[1] : q.t, proj ? q.tc[2] : q.r};
        for (int c = 0; c < 3; ++c) dn[c] = h1 * n1[c] - h0 * n0[c];
    }
    /* the rates at fraction t of the way, where the coordinates are s, tt, r */
    void rates(double t, double s, double tt, double r, TexDeriv &d) const {
        const double scale = 1.0 / (((1.0 - t) * hq0 + t * hq1) * da), dd = hq1 - hq0;
        (xmajor ? d.dsdx : d.dsdy) = (dn[0] - s * dd) * scale;
        (xmajor ? d.dtdx : d.dtdy) = (dn[1] - tt * dd) * scale;
        (xmajor ? d.drdx : d.drdy) = (dn[2] - r * dd) * scale;
    }
};

/* Texturing of one primitive: the level or the two levels it samples and
 * how, decided once from its rates of change; or, where those vary
 * (varies), every level and the rule the span samplers choose by at each
 * fragment. texPrepare writes what the samplers read; the rest (views of
 * levels not taken, the rates of a primitive whose rates do not vary) is
 * left as it was, so that making one costs nothing per triangle. */
struct TexView {
    const GLubyte *texels;
    long long w, h;                  /* without the border */
    long long b, stride;             /* border; texels from one row to the next, border included */
    double ws, hs;                   /* w and h as reals */
};
struct TexPrim {
    bool fast = false;               /* 2D, repeating both ways: the span sampler */
    bool linear = false;             /* (varies: at every fragment) */
    bool two = false;                /* two levels blended by fr (varies: at some fragments) */
    TexView lv[2];
    double fr = 0.0;
    int env = 0;                     /* 0 modulate, 1 decal, 2 blend, 3 replace */
    int base = 0;                    /* 0 alpha, 1 luminance, 2 luminance-alpha, 3 intensity, 4 rgb, 5 rgba */
    double cc[4] = {0, 0, 0, 0};     /* environment colour */
    bool varies = false;             /* the level chosen per fragment */
    LodRule rule;
    double size[3];                  /* level 0 in texels along each axis the target has, else 0 */
    TexLod lod;
    TexView levels[kMaxLevels];      /* fast and varies: levels 0 .. rule.last */
    LevelChoice choice;              /* without varies: the level or levels and filter (texGeneral's too) */
};
/* Fills p for a snapshot that texActive accepted and a triangle. */
void texPrepare(const TexSnap &snap, const Tri &t, TexPrim &p);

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
