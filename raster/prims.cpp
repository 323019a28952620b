/* Points, lines and polygons: the vertices the pipeline hands over, mapped
 * through the viewport and scan-converted into fragments. */
#include "queue.h"
#include "smooth.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <stdexcept>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ras {

namespace {

struct Ctx {
    RasterContext *rc;
    FB fb;
    bool flat;
    bool tex;
    bool fog;
    bool offset;      /* polygon offset of filled polygons */
    /* the vertices of the call differ in 1/w, every one usable: only then
     * may a primitive's data need the perspective correction (a vertex at
     * the clip-space origin, whose 1/w is 0, leaves the call linear) */
    bool persp;
    bool lodMatters;  /* the level of detail can change what the texture gives */
    bool lodVaries;   /* td is the fragment's own, not the primitive's (never for points) */
    TexDeriv td;      /* of the primitive being drawn, or of its fragment */
    TexSnap snap;     /* what it samples, when tex */
    SpanSet spans;    /* triangle fill; points at fb and snap, so a Ctx stays where it is made */
};

void ctxInit(Ctx &cx, RasterContext *rc) {
    cx.rc = rc;
    cx.flat = rc->Attrs.Lighting.ShadeModel == GL_FLAT;
    cx.fog = (rc->Attrs.Enable.bits & RENABLE_Fog) != 0;
    cx.offset = (rc->Attrs.Enable.bits & RENABLE_PolyOffset) != 0;
    cx.persp = false;
    cx.tex = polygonSpans(rc, cx.fb, cx.snap, cx.spans);
    cx.lodMatters = cx.tex && texLodMatters(cx.snap);
    cx.lodVaries = false;
}

/* satll(floor(c * 16 + 0.5), -2^28, 2^28), NaN giving 0: a window
 * coordinate in the sixteenths of a pixel triangles are set up in; x and
 * y of a vertex at once. */
void sixteenths(double cx, double cy, long long &qx, long long &qy) {
#if defined(__SSE2__)
    const double lim = (double)(1ll << 28);
    const __m128d x = _mm_add_pd(_mm_mul_pd(_mm_setr_pd(cx, cy), _mm_set1_pd(16.0)), _mm_set1_pd(0.5));
    /* clamped into [-2^28, 2^28] first, where the floor of each bound is
     * the bound and every value truncates within 32 bits */
    const __m128d xc = _mm_min_pd(_mm_max_pd(x, _mm_set1_pd(-lim)), _mm_set1_pd(lim));
    const __m128i i = _mm_cvttpd_epi32(xc);
    /* truncation rounds a negative value up: one less there */
    const __m128i up = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpgt_pd(_mm_cvtepi32_pd(i), xc)), _MM_SHUFFLE(3, 1, 2, 0));
    const __m128i nan = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpunord_pd(x, x)), _MM_SHUFFLE(3, 1, 2, 0));
    const __m128i q = _mm_andnot_si128(nan, _mm_add_epi32(i, up));
    qx = _mm_cvtsi128_si32(q);
    qy = _mm_cvtsi128_si32(_mm_shuffle_epi32(q, 1));
#else
    auto one = [](double c) -> long long {
        const double x = c * 16.0 + 0.5;
        if (!(x == x)) return 0;
        if (x >= (double)(1ll << 28)) return 1ll << 28;
        if (x < (double)(-(1ll << 28) + 1)) return -(1ll << 28);
        long long i = (long long)x; /* floor, x being well inside the range */
        return (double)i > x ? i - 1 : i;
    };
    qx = one(cx);
    qy = one(cy);
#endif
}

/* The viewport as the window mapping reads it. */
struct ViewMap {
    double x, y, w, h, n, range;
    explicit ViewMap(const ViewportAttrs &vp)
        : x((double)vp.X), y((double)vp.Y), w((double)vp.Width), h((double)vp.Height), n((double)vp.Near),
          range((double)vp.Far - (double)vp.Near) {}
};

void toWindow(const Ctx &cx, const ViewMap &vm, const __glVertexRec *v, WV &o) {
    o.x = vm.x + ((double)v->ndc.x + 1.0) * vm.w / 2.0;
    o.y = vm.y + ((double)v->ndc.y + 1.0) * vm.h / 2.0;
    o.z = vm.n + ((double)v->ndc.z + 1.0) * vm.range / 2.0;
    GLuint w = v->color ? v->color->Pack : v->frontColor.Pack;
    o.c[0] = (double)((w >> 16) & 0xFF);
    o.c[1] = (double)((w >> 8) & 0xFF);
    o.c[2] = (double)(w & 0xFF);
    o.c[3] = (double)(w >> 24);
    o.idx = cx.fb.rgba ? 0.0 : (double)w / 16.0; /* read in colour-index mode only */
    o.fog = v->fog;
    o.oow = v->ndc.w;
    if (cx.tex) {
        double q = v->texture.w;
        if (q == 0.0 || !(q == q)) q = 1.0;
        o.tc[0] = v->texture.x;
        o.tc[1] = v->texture.y;
        o.tc[2] = v->texture.z;
        o.tc[3] = q;
        o.s = v->texture.x / q;
        o.t = v->texture.y / q;
        o.r = v->texture.z / q;
    } else {
        o.s = o.t = o.r = 0.0; /* read by nothing, as tc */
    }
    o.src = v;
    sixteenths(o.x, o.y, o.qx, o.qy);
}

/* Interpolated values at one fragment. */
struct Val {
    double z, c[4], idx, fog, s, t, r;
};

/* The fragment of an interpolated value: colour (or index), texturing
 * and fog. Every pixel a point or a wide line's step covers gets the same
 * one, so it is made once for all of them. */
void shade(const Ctx &cx, const Val &v, Frag &f) {
    f.z = v.z;
    if (cx.fb.rgba) {
        f.r = roundByte(v.c[0]);
        f.g = roundByte(v.c[1]);
        f.b = roundByte(v.c[2]);
        f.a = roundByte(v.c[3]);
        if (cx.tex) (cx.lodVaries ? texApplyAt : texApply)(cx.snap, v.s, v.t, v.r, cx.td, f);
        if (cx.fog) {
            const FogAttrs &fa = cx.rc->Attrs.Fog;
            double ff = v.fog < 0.0 ? 0.0 : (v.fog > 1.0 ? 1.0 : v.fog);
            if (!(ff == ff)) ff = 1.0;
            f.r = toByte(ff * f.r / 255.0 + (1.0 - ff) * fa.Red);
            f.g = toByte(ff * f.g / 255.0 + (1.0 - ff) * fa.Green);
            f.b = toByte(ff * f.b / 255.0 + (1.0 - ff) * fa.Blue);
        }
    } else {
        double i = v.idx;
        if (cx.fog) {
            double ff = v.fog < 0.0 ? 0.0 : (v.fog > 1.0 ? 1.0 : v.fog);
            if (!(ff == ff)) ff = 1.0;
            i += (1.0 - ff) * cx.rc->Attrs.Fog.Index;
        }
        f.index = fragmentIndex(i, cx.fb.dither);
    }
}

void emit(Ctx &cx, int x, int y, const Frag &f, FragKind kind) {
    if (fbInside(cx.fb, x, y)) cx.spans.put(cx.fb, x, y, f, kind);
}

/* The antialiased primitives, each taking over where its smooth enable is
 * on (defined with the polygon operations below). */
void smoothPoint(Ctx &cx, const WV &p, double zoff);
void smoothLine(Ctx &cx, const WV &p, const WV &q, const WV *flatColor, double zoff);
void smoothPolygons(Ctx &cx, const std::vector<WV> &v, GLint mode);

/* ---- points ---- */

void drawPoint(Ctx &cx, const WV &p, double zoff) {
    double sz = cx.rc->Attrs.Point.Size;
    int s = (int)satll(std::floor(sz + 0.5), 1, 64);
    double px = std::clamp(p.x, -1e7, 1e7), py = std::clamp(p.y, -1e7, 1e7);
    if (!(px == px) || !(py == py)) return;
    long long x0, y0;
    if (s & 1) {
        x0 = (long long)std::floor(px) - (s - 1) / 2;
        y0 = (long long)std::floor(py) - (s - 1) / 2;
    } else {
        x0 = (long long)std::floor(px + 0.5) - s / 2;
        y0 = (long long)std::floor(py + 0.5) - s / 2;
    }
    Val v{p.z + zoff, {p.c[0], p.c[1], p.c[2], p.c[3]}, p.idx, p.fog, p.s, p.t, p.r};
    cx.td = TexDeriv{};
    Frag f;
    shade(cx, v, f);
    /* the square cut to the drawable rectangle once, not tested per pixel */
    const long long xa = std::max(x0, (long long)cx.fb.x0), xb = std::min(x0 + s, (long long)cx.fb.x1);
    const long long ya = std::max(y0, (long long)cx.fb.y0), yb = std::min(y0 + s, (long long)cx.fb.y1);
    const PutFn put = cx.spans.put;
    for (long long y = ya; y < yb; ++y)
        for (long long x = xa; x < xb; ++x) put(cx.fb, (int)x, (int)y, f, FRAG_POINT);
}

/* ---- lines ---- */

bool stippleBit(Ctx &cx) {
    const LineAttrs &la = cx.rc->Attrs.Line;
    RenPrivate *p = priv(cx.rc);
    GLuint factor = la.StippleFactor ? la.StippleFactor : 1;
    GLuint bit = (p->stippleCounter / factor) & 15u;
    p->stippleCounter++;
    return (la.StipplePattern >> bit) & 1u;
}

void resetStipple(Ctx &cx) { priv(cx.rc)->stippleCounter = 0; }

/* The texture rates of segment p -> q, whose major axis changes by da:
 * the coordinates change along that axis only. Where 1/w or q differs
 * between the ends (persp, proj) and the level of detail matters, each
 * fragment has rates of its own, from the LineLod returned. */
__attribute__((always_inline)) inline LineLod lineRates(Ctx &cx, const WV &p, const WV &q, bool xmajor, double da,
                                                         bool persp, bool proj) {
    cx.td = TexDeriv{};
    (xmajor ? cx.td.dsdx : cx.td.dsdy) = (q.s - p.s) / da;
    (xmajor ? cx.td.dtdx : cx.td.dtdy) = (q.t - p.t) / da;
    (xmajor ? cx.td.drdx : cx.td.drdy) = (q.r - p.r) / da;
    cx.lodVaries = cx.lodMatters && (persp || proj);
    return cx.lodVaries ? LineLod(p, q, persp, proj, xmajor, da) : LineLod();
}

/* What a smooth line's fragment at the window's fraction t of the segment
 * p-q interpolates (only what shade reads): depth linear in the window,
 * the rest at the segment's point in eye space where 1/w differs; the
 * fragment's own texture rates where they vary. */
inline Val lineValue(Ctx &cx, const WV &p, const WV &q, double t, const WV *flatColor, bool persp, bool proj,
                     double zoff, const LineLod &lod) {
    Val v{};
    v.z = p.z + t * (q.z - p.z) + zoff;
    const double tw = t;
    if (persp) {
        const double a = (1.0 - t) * p.oow, c = t * q.oow;
        t = c / (a + c);
    }
    const WV *cs = flatColor;
    if (cx.fb.rgba)
        for (int c = 0; c < 4; ++c) v.c[c] = cs ? cs->c[c] : p.c[c] + t * (q.c[c] - p.c[c]);
    else
        v.idx = cs ? cs->idx : p.idx + t * (q.idx - p.idx);
    if (cx.fog) v.fog = p.fog + t * (q.fog - p.fog);
    if (cx.tex) {
        if (proj) {
            const double iq = 1.0 / (p.tc[3] + t * (q.tc[3] - p.tc[3]));
            v.s = (p.tc[0] + t * (q.tc[0] - p.tc[0])) * iq;
            v.t = (p.tc[1] + t * (q.tc[1] - p.tc[1])) * iq;
            v.r = (p.tc[2] + t * (q.tc[2] - p.tc[2])) * iq;
        } else {
            v.s = p.s + t * (q.s - p.s);
            v.t = p.t + t * (q.t - p.t);
            v.r = p.r + t * (q.r - p.r);
        }
        if (cx.lodVaries) lod.rates(tw, v.s, v.t, v.r, cx.td);
    }
    return v;
}

/* Half-open segment p -> q: the pixel of q is left to the next segment.
 * flatColor (null when smooth) supplies the colour. */
void drawLine(Ctx &cx, const WV &p, const WV &q, const WV *flatColor, double zoff) {
    if (cx.rc->Attrs.Enable.bits & RENABLE_LineSmooth) return smoothLine(cx, p, q, flatColor, zoff);
    double x0 = p.x, y0 = p.y, x1 = q.x, y1 = q.y;
    if (!(x0 == x0) || !(y0 == y0) || !(x1 == x1) || !(y1 == y1)) return;
    double dx = x1 - x0, dy = y1 - y0;
    if (dx == 0.0 && dy == 0.0) return;
    int w = (int)satll(std::floor((double)cx.rc->Attrs.Line.Width + 0.5), 1, 64);
    bool stipple = (cx.rc->Attrs.Enable.bits & RENABLE_LineStipple) != 0;
    bool xmajor = std::fabs(dx) >= std::fabs(dy);
    double a0 = xmajor ? x0 : y0, a1 = xmajor ? x1 : y1; /* major axis */
    double b0 = xmajor ? y0 : x0, db = xmajor ? dy : dx;
    double da = a1 - a0;
    /* Pixel centres i + 0.5 on the major axis in [a0, a1) (or (a1, a0]). */
    long long first, last, step;
    if (da > 0) {
        first = (long long)std::ceil(std::clamp(a0 - 0.5, -1e9, 1e9));
        last = (long long)std::ceil(std::clamp(a1 - 0.5, -1e9, 1e9)) - 1;
        step = 1;
    } else {
        first = (long long)std::floor(std::clamp(a0 - 0.5, -1e9, 1e9));
        last = (long long)std::floor(std::clamp(a1 - 0.5, -1e9, 1e9)) + 1;
        step = -1;
    }
    long long count = step > 0 ? last - first + 1 : first - last + 1;
    if (count <= 0) return;
    /* Only the part that can reach the buffer is walked; the stipple
     * counter still advances over the part before it. */
    long long lo = (xmajor ? cx.fb.x0 : cx.fb.y0) - w, hi = (long long)(xmajor ? cx.fb.x1 : cx.fb.y1) + w;
    long long klo, khi;
    if (step > 0) {
        klo = std::max(0ll, lo - first);
        khi = std::min(count - 1, hi - first);
    } else {
        klo = std::max(0ll, first - hi);
        khi = std::min(count - 1, first - lo);
    }
    if (stipple && klo > 0) priv(cx.rc)->stippleCounter += (GLuint)std::min(klo, count);
    const bool persp = cx.persp && p.oow != q.oow, proj = cx.tex && p.tc[3] != q.tc[3];
    const LineLod lod = lineRates(cx, p, q, xmajor, da, persp, proj);
    for (long long k = klo; k <= khi; ++k) {
        long long i = first + k * step;
        if (stipple && !stippleBit(cx)) continue;
        double ac = (double)i + 0.5;
        double t = (ac - a0) / da;
        if (t < 0.0) t = 0.0;
        if (t > 1.0) t = 1.0;
        double b = b0 + t * db;
        Val v{};
        v.z = p.z + t * (q.z - p.z) + zoff;
        const double tw = t; /* the window's fraction, which N and D are linear in */
        /* the other data at the point of the segment in eye space */
        if (persp) {
            const double a = (1.0 - t) * p.oow, c = t * q.oow;
            t = c / (a + c);
        }
        const WV *cs = flatColor;
        /* Infinite ends leave no minor coordinate (NaN): no pixel. */
        const double mb = std::floor(b - (w - 1) / 2.0);
        if (!(mb == mb)) continue;
        long long m0 = satll(mb, -1000000000ll, 1000000000ll);
        /* only what shade reads: lineValue's sums, written out here,
         * where the compiler keeps the aliased walk faster that way */
        if (cx.fb.rgba)
            for (int c = 0; c < 4; ++c) v.c[c] = cs ? cs->c[c] : p.c[c] + t * (q.c[c] - p.c[c]);
        else
            v.idx = cs ? cs->idx : p.idx + t * (q.idx - p.idx);
        if (cx.fog) v.fog = p.fog + t * (q.fog - p.fog);
        if (cx.tex) {
            if (proj) {
                const double iq = 1.0 / (p.tc[3] + t * (q.tc[3] - p.tc[3]));
                v.s = (p.tc[0] + t * (q.tc[0] - p.tc[0])) * iq;
                v.t = (p.tc[1] + t * (q.tc[1] - p.tc[1])) * iq;
                v.r = (p.tc[2] + t * (q.tc[2] - p.tc[2])) * iq;
            } else {
                v.s = p.s + t * (q.s - p.s);
                v.t = p.t + t * (q.t - p.t);
                v.r = p.r + t * (q.r - p.r);
            }
        }
        if (cx.lodVaries) lod.rates(tw, v.s, v.t, v.r, cx.td);
        Frag f;
        shade(cx, v, f);
        for (long long m = m0; m < m0 + w; ++m) {
            if (xmajor)
                emit(cx, (int)i, (int)std::clamp(m, -1ll << 30, 1ll << 30), f, FRAG_LINE);
            else
                emit(cx, (int)std::clamp(m, -1ll << 30, 1ll << 30), (int)i, f, FRAG_LINE);
        }
    }
}

/* ---- triangles ---- */

struct Fixed {
    long long x, y;
};

Fixed toFixed(const WV &v) { return Fixed{v.qx, v.qy}; }

long long edgeFn(const Fixed &p, const Fixed &q, long long cx, long long cy) {
    return (q.x - p.x) * (cy - p.y) - (q.y - p.y) * (cx - p.x);
}

/* Samples exactly on an edge belong to its triangle when the edge is a
 * left edge or a top edge (counter-clockwise, y up), so a shared edge is
 * owned by exactly one of its two triangles. */
bool ownsTies(const Fixed &p, const Fixed &q) {
    long long dy = q.y - p.y, dx = q.x - p.x;
    /* without a branch: the edges of random triangles go every way */
    return (dy < 0) | ((dy == 0) & (dx < 0));
}

/* min and max of coordinates in sixteenths (below 2^30 in size, so the
 * difference cannot overflow) without a branch. */
inline long long minFixed(long long a, long long b) {
    const long long d = a - b;
    return b + (d & (d >> 63));
}
inline long long maxFixed(long long a, long long b) {
    const long long d = a - b;
    return a - (d & (d >> 63));
}

/* floor(a / 16): the arithmetic shift rounds toward minus infinity. */
long long floor16(long long a) { return a >> 4; }

/* Depth slope term of polygon offset for the plane through three vertices. */
double offsetSlope(const WV &a, const WV &b, const WV &c) {
    double ux = b.x - a.x, uy = b.y - a.y, uz = b.z - a.z;
    double vx = c.x - a.x, vy = c.y - a.y, vz = c.z - a.z;
    double nz = ux * vy - uy * vx;
    if (nz == 0.0 || !(nz == nz)) return 0.0;
    double nx = uy * vz - uz * vy;
    double ny = uz * vx - ux * vz;
    double dzdx = std::fabs(nx / nz), dzdy = std::fabs(ny / nz);
    return dzdx > dzdy ? dzdx : dzdy;
}

double polygonOffset(const Ctx &cx, const WV &a, const WV &b, const WV &c, GLuint enableBit) {
    if (!(cx.rc->Attrs.Enable.bits & enableBit)) return 0.0;
    const PolygonAttrs &po = cx.rc->Attrs.Polygon;
    return offsetSlope(a, b, c) * (double)po.Factor + (double)po.Bias;
}

/* The rates of s, t and r over the triangle a, b, c from the plane through
 * them: where the coordinates are linear in window space over it, the
 * exact rates for every fragment. */
__attribute__((always_inline)) inline void planeRates(const WV &a, const WV &b, const WV &c, TexDeriv &d) {
    const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - a.x, vy = c.y - a.y;
    const double det = ux * vy - vx * uy;
    auto rates = [&](double pa, double pb, double pc, double &ddx, double &ddy) {
        const double du = pb - pa, dv = pc - pa;
        ddx = det != 0.0 ? (du * vy - dv * uy) / det : 0.0;
        ddy = det != 0.0 ? (dv * ux - du * vx) / det : 0.0;
    };
    rates(a.s, b.s, c.s, d.dsdx, d.dsdy);
    rates(a.t, b.t, c.t, d.dtdx, d.dtdy);
    rates(a.r, b.r, c.r, d.drdx, d.drdy);
}

/* Everything a triangle's fill needs; false when it covers no pixel. */
__attribute__((always_inline)) inline bool setupTriangle(Ctx &cx, const WV *a, const WV *b, const WV *c,
                                                         const WV *prov, Tri &t) {
    const Fixed fa = toFixed(*a), f1 = toFixed(*b), f2 = toFixed(*c);
    const long long signedArea = edgeFn(fa, f1, f2.x, f2.y);
    if (signedArea == 0) return false;
    /* counter-clockwise: b and c change places in a clockwise one, chosen
     * without a branch (either order is as likely) */
    const bool cw = signedArea < 0;
    const long long area = cw ? -signedArea : signedArea;
    const WV *const b0 = b;
    b = cw ? c : b;
    c = cw ? b0 : c;
    const Fixed fb{cw ? f2.x : f1.x, cw ? f2.y : f1.y}, fc{cw ? f1.x : f2.x, cw ? f1.y : f2.y};
    const long long minx = minFixed(fa.x, minFixed(fb.x, fc.x)), maxx = maxFixed(fa.x, maxFixed(fb.x, fc.x));
    const long long miny = minFixed(fa.y, minFixed(fb.y, fc.y)), maxy = maxFixed(fa.y, maxFixed(fb.y, fc.y));
    const long long px0 = maxFixed(-floor16(-(minx - 8)), cx.fb.x0);
    const long long px1 = minFixed(floor16(maxx - 8), cx.fb.x1 - 1);
    const long long py0 = maxFixed(-floor16(-(miny - 8)), cx.fb.y0);
    const long long py1 = minFixed(floor16(maxy - 8), cx.fb.y1 - 1);
    /* one that covers no pixel centre needs nothing more */
    if (px0 > px1 || py0 > py1) return false;
    const double zoff = cx.offset ? polygonOffset(cx, *a, *b, *c, RENABLE_PolyOffset) : 0.0;
    if (cx.tex) {
        planeRates(*a, *b, *c, cx.td);
        t.td = cx.td;
    }
    t.a = a;
    t.b = b;
    t.c = c;
    t.prov = prov;
    t.persp = cx.persp && (a->oow != b->oow || b->oow != c->oow);
    t.proj = cx.tex && !(a->tc[3] == b->tc[3] && b->tc[3] == c->tc[3]);
    /* Every sample the fill tests lies within the vertices' box or at
     * most seven pixels past it, so an edge function there stays below
     * 2 * 1024 * 1136, far inside 32 bits. */
    t.small = maxx - minx <= 1024 && maxy - miny <= 1024;
    t.ties[0] = ownsTies(fb, fc);
    t.ties[1] = ownsTies(fc, fa);
    t.ties[2] = ownsTies(fa, fb);
    for (int k = 0; k < 3; ++k) t.need[k] = !t.ties[k];
    /* Each edge function falls by (q.y - p.y) sixteenths per sixteenth to the right. */
    t.step[0] = -(fc.y - fb.y) * 16;
    t.step[1] = -(fa.y - fc.y) * 16;
    t.step[2] = -(fb.y - fa.y) * 16;
    {
        const long long sx = px0 * 16 + 8, sy = py0 * 16 + 8;
        t.row0[0] = edgeFn(fb, fc, sx, sy);
        t.row0[1] = edgeFn(fc, fa, sx, sy);
        t.row0[2] = edgeFn(fa, fb, sx, sy);
        t.rowStep[0] = (fc.x - fb.x) * 16;
        t.rowStep[1] = (fa.x - fc.x) * 16;
        t.rowStep[2] = (fb.x - fa.x) * 16;
    }
    t.px0 = px0;
    t.px1 = px1;
    t.py0 = py0;
    t.py1 = py1;
    t.inv = 1.0 / (double)area;
    t.zoff = zoff;
    return true;
}

/* Twice the signed area of the triangle a, b, c in the sixteenths it is set
 * up in (positive: counter-clockwise), as setupTriangle finds it. */
long long fixedArea(const WV &a, const WV &b, const WV &c) { return edgeFn(toFixed(a), toFixed(b), c.qx, c.qy); }

/* Whether a triangle of a polygon's fan turns against the polygon, whose
 * own turn is the sign of total, the sum of its fan's areas. */
inline bool againstPolygon(long long area, __int128 total) { return total > 0 ? area < 0 : total < 0 && area > 0; }

/* The window-space copies of one call; kept per thread so that drawing
 * allocates only when a call brings more vertices than ever before. */
std::vector<WV> &scratch() {
    static thread_local std::vector<WV> v;
    return v;
}

void toWindowAll(Ctx &cx, GLint n, const __glVertexRec *first, WV *out) {
    const ViewMap vm(cx.rc->Attrs.Viewport);
    /* the least and the greatest 1/w (a NaN is passed over, or makes the
     * call linear where it comes first; a triangle with one gets weights
     * that are NaN, which every consumer takes as 0) */
    GLfloat lo = first->ndc.w, hi = lo;
    for (GLint i = 0; i < n; ++i) {
        const GLfloat w = first[i].ndc.w;
        lo = w < lo ? w : lo;
        hi = w > hi ? w : hi;
        toWindow(cx, vm, first + i, out[i]);
    }
    cx.persp = lo != hi && lo > 0.0f && hi < HUGE_VALF;
}

void toWindowAll(Ctx &cx, GLint n, const __glVertexRec *first, std::vector<WV> &out) {
    out.resize((size_t)n);
    toWindowAll(cx, n, first, out.data());
}

bool edgeFlag(const WV &v) { return v.src->state.Select.boundaryEdge != 0; }

/* Polygon kinds drawn as their edges (polygon mode GL_LINE). */
void polygonEdges(Ctx &cx, std::vector<WV> &v, GLint mode) {
    const size_t n = v.size();
    auto prov = [&](size_t i) -> const WV * { return cx.flat ? &v[i] : nullptr; };
    auto edge = [&](size_t i, size_t j, const WV *pv, double zoff) { drawLine(cx, v[i], v[j], pv, zoff); };
    switch (mode) {
    case GL_TRIANGLES:
        for (size_t i = 0; i + 2 < n; i += 3) {
            resetStipple(cx);
            double zo = polygonOffset(cx, v[i], v[i + 1], v[i + 2], RENABLE_LineOffset);
            const WV *pv = prov(i + 2);
            if (edgeFlag(v[i])) edge(i, i + 1, pv, zo);
            if (edgeFlag(v[i + 1])) edge(i + 1, i + 2, pv, zo);
            if (edgeFlag(v[i + 2])) edge(i + 2, i, pv, zo);
        }
        break;
    case GL_TRIANGLE_STRIP:
        if (n < 3) break;
        resetStipple(cx);
        for (size_t i = 2; i < n; ++i) {
            double zo = polygonOffset(cx, v[i - 2], v[i - 1], v[i], RENABLE_LineOffset);
            if (i == 2) edge(0, 1, prov(2), zo);
            edge(i - 1, i, prov(i), zo);
            edge(i, i - 2, prov(i), zo);
        }
        break;
    case GL_TRIANGLE_FAN:
        /* every edge of every triangle is a boundary edge: the spokes are
         * drawn as well as the rim, each edge once */
        if (n < 3) break;
        resetStipple(cx);
        for (size_t i = 2; i < n; ++i) {
            double zo = polygonOffset(cx, v[0], v[i - 1], v[i], RENABLE_LineOffset);
            if (i == 2) edge(0, 1, prov(2), zo);
            edge(i - 1, i, prov(i), zo);
            edge(i, 0, prov(i), zo);
        }
        break;
    case GL_QUADS:
        for (size_t i = 0; i + 3 < n; i += 4) {
            resetStipple(cx);
            double zo = polygonOffset(cx, v[i], v[i + 1], v[i + 2], RENABLE_LineOffset);
            const WV *pv = prov(i + 3);
            for (size_t k = 0; k < 4; ++k)
                if (edgeFlag(v[i + k])) edge(i + k, i + (k + 1) % 4, pv, zo);
        }
        break;
    case GL_QUAD_STRIP:
        if (n < 4) break;
        resetStipple(cx);
        for (size_t i = 0; i + 3 < n; i += 2) {
            double zo = polygonOffset(cx, v[i], v[i + 1], v[i + 3], RENABLE_LineOffset);
            const WV *pv = prov(i + 3);
            if (i == 0) edge(0, 1, pv, zo);
            edge(i + 1, i + 3, pv, zo);
            edge(i + 3, i + 2, pv, zo);
            edge(i + 2, i, pv, zo);
        }
        break;
    case GL_POLYGON: {
        if (n < 2) break;
        resetStipple(cx);
        double zo = n >= 3 ? polygonOffset(cx, v[0], v[1], v[2], RENABLE_LineOffset) : 0.0;
        const WV *pv = prov(0);
        for (size_t i = 0; i < n; ++i)
            if (edgeFlag(v[i])) edge(i, (i + 1) % n, pv, zo);
        break;
    }
    default: break;
    }
}

void drawPoints(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode) {
    if (n <= 0 || !first) return;
    Ctx cx;
    ctxInit(cx, rc);
    std::vector<WV> &v = scratch();
    toWindowAll(cx, n, first, v);
    bool flags = mode == GL_TRIANGLES || mode == GL_QUADS || mode == GL_POLYGON;
    double zo = 0.0;
    if (mode >= GL_TRIANGLES && mode <= GL_POLYGON && n >= 3) zo = polygonOffset(cx, v[0], v[1], v[2], RENABLE_PointOffset);
    if (rc->Attrs.Enable.bits & RENABLE_PointSmooth) {
        for (const WV &p : v)
            if (!flags || edgeFlag(p)) smoothPoint(cx, p, zo);
        return;
    }
    for (const WV &p : v) {
        if (flags && !edgeFlag(p)) continue;
        drawPoint(cx, p, zo);
    }
}

void drawLines(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode) {
    if (n <= 0 || !first) return;
    Ctx cx;
    ctxInit(cx, rc);
    if (rc->Misc.ResetStipple) {
        resetStipple(cx);
        rc->Misc.ResetStipple = 0;
    }
    std::vector<WV> &v = scratch();
    toWindowAll(cx, n, first, v);
    const size_t m = v.size();
    auto prov = [&](size_t i) -> const WV * { return cx.flat ? &v[i] : nullptr; };
    switch (mode) {
    case GL_LINES:
        for (size_t i = 0; i + 1 < m; i += 2) {
            resetStipple(cx);
            drawLine(cx, v[i], v[i + 1], prov(i + 1), 0.0);
        }
        break;
    case GL_LINE_LOOP:
        for (size_t i = 0; i + 1 < m; ++i) drawLine(cx, v[i], v[i + 1], prov(i + 1), 0.0);
        if (m >= 2) drawLine(cx, v[m - 1], v[0], prov(0), 0.0);
        break;
    case GL_LINE_STRIP:
        for (size_t i = 0; i + 1 < m; ++i) drawLine(cx, v[i], v[i + 1], prov(i + 1), 0.0);
        break;
    default:
        polygonEdges(cx, v, mode);
        break;
    }
}

/* The triangles of a hand-over of polygons, from their window-space
 * copies v (m of them), in out (never more than m); returns their count.
 * Drawn at once, each triangle's framebuffer lines are asked for as it is
 * made, so that the fill of one covers the wait for the next. */
template <bool Prefetch>
size_t setupPolygons(Ctx &cx, const WV *v, size_t m, GLint mode, Tri *out) {
    size_t ntris = 0;
    auto tri = [&](size_t a, size_t b, size_t c, size_t p) __attribute__((always_inline)) {
        if (setupTriangle(cx, &v[a], &v[b], &v[c], cx.flat ? &v[p] : nullptr, out[ntris])) {
            if (Prefetch) prefetchTriangle(cx.spans, out[ntris]);
            ++ntris;
        }
    };
    /* A polygon (a quad too) is the fan of triangles from its first vertex,
     * and each edge inside it is shared by two of them, one on either side.
     * A convex polygon whose vertices the sixteenths move can come out with
     * a vertex just within the line of its neighbours (a polygon that
     * clipping cut close to a corner has such a sliver): the thin triangle
     * there turns against the rest and lies on the same side of the edge it
     * shares as its neighbour, which covers its pixels already. It is left
     * out, so that no pixel of the polygon is drawn twice. */
    auto quad = [&](size_t a, size_t b, size_t c, size_t d, size_t p) __attribute__((always_inline)) {
        const long long a0 = fixedArea(v[a], v[b], v[c]), a1 = fixedArea(v[a], v[c], v[d]);
        /* the two turn alike (the sign bits agree), or one is left out */
        const bool alike = (a0 ^ a1) >= 0;
        const __int128 total = (__int128)a0 + a1;
        if (alike || !againstPolygon(a0, total)) tri(a, b, c, p);
        if (alike || !againstPolygon(a1, total)) tri(a, c, d, p);
    };
    switch (mode) {
    case GL_TRIANGLES:
        for (size_t i = 0; i + 2 < m; i += 3) tri(i, i + 1, i + 2, i + 2);
        break;
    case GL_TRIANGLE_STRIP:
        for (size_t i = 0; i + 2 < m; ++i) tri(i, i + 1, i + 2, i + 2);
        break;
    case GL_TRIANGLE_FAN:
        for (size_t i = 1; i + 1 < m; ++i) tri(0, i, i + 1, i + 1);
        break;
    case GL_QUADS:
        for (size_t i = 0; i + 3 < m; i += 4) quad(i, i + 1, i + 2, i + 3, i + 3);
        break;
    case GL_QUAD_STRIP:
        for (size_t i = 0; i + 3 < m; i += 2) quad(i, i + 1, i + 3, i + 2, i + 3);
        break;
    case GL_POLYGON: {
        /* the polygon's turn matters only when its fan's triangles do not
         * all turn alike */
        __int128 total = 0;
        bool ccw = false, cw = false;
        for (size_t i = 1; i + 1 < m; ++i) {
            const long long a = fixedArea(v[0], v[i], v[i + 1]);
            total += a;
            ccw |= a > 0;
            cw |= a < 0;
        }
        const bool alike = !(ccw && cw);
        for (size_t i = 1; i + 1 < m; ++i)
            if (alike || !againstPolygon(fixedArea(v[0], v[i], v[i + 1]), total)) tri(0, i, i + 1, 0);
        break;
    }
    default: break;
    }
    return ntris;
}

void drawPolygons(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode) {
    if (n < 3 || !first) return;
    Ctx cx;
    ctxInit(cx, rc);
    std::vector<WV> &v = scratch();
    toWindowAll(cx, n, first, v);
    if (rc->Attrs.Enable.bits & RENABLE_PolySmooth) return smoothPolygons(cx, v, mode);
    const size_t m = v.size();
    /* All triangles are set up first and then filled in order, so that the
     * fill of one can fetch the framebuffer lines of the next. */
    static thread_local std::vector<Tri> tris;
    /* never more triangles than vertices */
    if (tris.size() < m) tris.resize(m);
    const size_t ntris = setupPolygons<true>(cx, v.data(), m, mode, tris.data());
    fillTriangles(cx.spans, tris.data(), ntris);
}

/* ---- antialiased points, lines and polygons ---- */

/* Each walks the pixels of the drawable rectangle only, so its fragments
 * go to the writer without emit's test. */

/* A smooth point: one fragment shaded as an aliased point's, taken by every
 * pixel the disc of its size reaches with the share of it covered. The
 * size is not rounded to whole pixels. */
void smoothPoint(Ctx &cx, const WV &p, double zoff) {
    const RasterProperties &pr = cx.rc->Properties;
    const double d = smoothSize(cx.rc->Attrs.Point.Size, pr.PointSizeMin, pr.PointSizeMax, pr.PointSizeGranularity);
    const double px = std::clamp(p.x, -1e7, 1e7), py = std::clamp(p.y, -1e7, 1e7);
    if (!(px == px) || !(py == py)) return;
    const double r = d / 2.0;
    if (!(r > 0.0)) return;
    const long long x0 = satll(std::floor(px - r), cx.fb.x0, cx.fb.x1), x1 = satll(std::floor(px + r), -1, cx.fb.x1 - 1);
    const long long y0 = satll(std::floor(py - r), cx.fb.y0, cx.fb.y1), y1 = satll(std::floor(py + r), -1, cx.fb.y1 - 1);
    if (x0 > x1 || y0 > y1) return;
    Val v{p.z + zoff, {p.c[0], p.c[1], p.c[2], p.c[3]}, p.idx, p.fog, p.s, p.t, p.r};
    cx.td = TexDeriv{};
    Frag f;
    shade(cx, v, f);
    for (long long y = y0; y <= y1; ++y)
        for (long long x = x0; x <= x1; ++x) {
            const double cov = discCoverage(px, py, r, x, y);
            if (!(cov > 0.0)) continue;
            Frag g = f;
            applyCoverage(cx.fb, g, cov);
            cx.spans.put(cx.fb, (int)x, (int)y, g, FRAG_POINT);
        }
}

/* A smooth line: the rectangle of its width along the segment, each pixel
 * it reaches getting the data at the point of the segment nearest its
 * centre. The stipple keeps or drops pieces of it one pixel long. */
void smoothLine(Ctx &cx, const WV &p, const WV &q, const WV *flatColor, double zoff) {
    const double x0 = p.x, y0 = p.y, dx = q.x - p.x, dy = q.y - p.y;
    const double len = std::hypot(dx, dy);
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(len) || !(len > 0.0)) return;
    const RasterProperties &pr = cx.rc->Properties;
    const LineAttrs &la = cx.rc->Attrs.Line;
    RenPrivate *const rp = priv(cx.rc);
    LineRect r;
    r.x0 = x0;
    r.y0 = y0;
    r.ux = dx / len;
    r.uy = dy / len;
    r.len = len;
    r.half = smoothSize(la.Width, pr.LineWidthMin, pr.LineWidthMax, pr.LineWidthGranularity) / 2.0;
    r.stipple = (cx.rc->Attrs.Enable.bits & RENABLE_LineStipple) != 0;
    r.counter = rp->stippleCounter;
    r.factor = la.StippleFactor ? la.StippleFactor : 1;
    r.pattern = la.StipplePattern;
    /* texture rates along the major axis, as on an aliased line */
    const bool xmajor = std::fabs(dx) >= std::fabs(dy);
    const double da = xmajor ? dx : dy;
    const bool persp = cx.persp && p.oow != q.oow, proj = cx.tex && p.tc[3] != q.tc[3];
    const LineLod lod = lineRates(cx, p, q, xmajor, da, persp, proj);
    eachLinePixel(r, cx.fb.x0, cx.fb.y0, cx.fb.x1, cx.fb.y1, [&](int x, int y, double cov) {
        double t = (((double)x + 0.5 - x0) * r.ux + ((double)y + 0.5 - y0) * r.uy) / len;
        t = t < 0.0 ? 0.0 : (t > 1.0 ? 1.0 : t);
        const Val v = lineValue(cx, p, q, t, flatColor, persp, proj, zoff, lod);
        Frag f;
        shade(cx, v, f);
        applyCoverage(cx.fb, f, cov);
        cx.spans.put(cx.fb, x, y, f, FRAG_LINE);
    });
    /* one count of the stipple per piece, the last one too */
    if (r.stipple) rp->stippleCounter = (GLuint)((unsigned long long)r.counter + (unsigned long long)satll(std::ceil(len), 0, 1ll << 40));
}

/* Filled smooth polygons: each polygon's triangles (a strip's or fan's
 * each a polygon of its own) sampled together, so that the samples of a
 * pixel the polygon covers count once however its triangles cut it. */
void smoothPolygons(Ctx &cx, const std::vector<WV> &v, GLint mode) {
    const size_t m = v.size();
    static thread_local std::vector<CoverTri> tris;
    if (tris.size() < m) tris.resize(m);
    size_t k = 0;
    /* the triangle's place among its polygon's, -1 when it has no area */
    auto tri = [&](size_t a, size_t b, size_t c, size_t pv) -> int {
        CoverTri &t = tris[k];
        if (!coverTriSetup(&v[a], &v[b], &v[c], t)) return -1;
        t.prov = cx.flat ? &v[pv] : nullptr;
        t.zoff = cx.offset ? polygonOffset(cx, *t.a, *t.b, *t.c, RENABLE_PolyOffset) : 0.0;
        t.persp = cx.persp && (t.a->oow != t.b->oow || t.b->oow != t.c->oow);
        t.proj = cx.tex && !(t.a->tc[3] == t.b->tc[3] && t.b->tc[3] == t.c->tc[3]);
        t.td = TexDeriv{};
        t.lodVaries = false;
        if (cx.tex) {
            const WV &A = *t.a, &B = *t.b, &C = *t.c;
            planeRates(A, B, C, t.td);
            /* where 1/w or q differs between the vertices, each fragment's own */
            t.lodVaries = cx.lodMatters && (t.persp || t.proj);
            double gx[3], gy[3];
            if (t.lodVaries && weightRates(A, B, C, gx, gy)) texLodPlanes(A, B, C, gx, gy, t.persp, t.proj, t.lod);
            else t.lodVaries = false;
        }
        return (int)k++;
    };
    auto frag = [&](int x, int y, double cov, const CoverTri &t, double sx, double sy) {
        double l0, l1, l2;
        coverWeights(t, sx, sy, l0, l1, l2);
        const WV &A = *t.a, &B = *t.b, &C = *t.c;
        Val val{};
        val.z = l0 * A.z + l1 * B.z + l2 * C.z + t.zoff;
        if (t.persp) {
            const double a = l0 * A.oow, b = l1 * B.oow, c = l2 * C.oow, inv = 1.0 / (a + b + c);
            l0 = a * inv;
            l1 = b * inv;
            l2 = c * inv;
        }
        if (cx.fb.rgba)
            for (int c = 0; c < 4; ++c) val.c[c] = t.prov ? t.prov->c[c] : l0 * A.c[c] + l1 * B.c[c] + l2 * C.c[c];
        else
            val.idx = t.prov ? t.prov->idx : l0 * A.idx + l1 * B.idx + l2 * C.idx;
        if (cx.fog) val.fog = l0 * A.fog + l1 * B.fog + l2 * C.fog;
        if (cx.tex) {
            if (t.proj) {
                const double iq = 1.0 / (l0 * A.tc[3] + l1 * B.tc[3] + l2 * C.tc[3]);
                val.s = (l0 * A.tc[0] + l1 * B.tc[0] + l2 * C.tc[0]) * iq;
                val.t = (l0 * A.tc[1] + l1 * B.tc[1] + l2 * C.tc[1]) * iq;
                val.r = (l0 * A.tc[2] + l1 * B.tc[2] + l2 * C.tc[2]) * iq;
            } else {
                val.s = l0 * A.s + l1 * B.s + l2 * C.s;
                val.t = l0 * A.t + l1 * B.t + l2 * C.t;
                val.r = l0 * A.r + l1 * B.r + l2 * C.r;
            }
        }
        cx.lodVaries = t.lodVaries;
        cx.td = t.lodVaries ? texRatesAt(t.lod, l0, l1, l2, val.s, val.t, val.r) : t.td;
        Frag f;
        shade(cx, val, f);
        applyCoverage(cx.fb, f, cov);
        cx.spans.put(cx.fb, x, y, f, FRAG_POLYGON);
    };
    /* The open edges of a polygon with edge flags whose corners are
     * v[first..first + count), each from its corner to the next; along(i)
     * the triangle of edge i. */
    static thread_local std::vector<CoverEdge> edges;
    if (edges.size() < m) edges.resize(m);
    size_t ne = 0;
    auto openEdges = [&](size_t first, size_t count, auto along) {
        if (!k) return;
        double turn = 0.0;
        for (size_t i = 0; i < count; ++i) {
            const WV &p = v[first + i], &q = v[first + (i + 1) % count];
            turn += (double)p.qx * (double)q.qy - (double)q.qx * (double)p.qy;
        }
        if (turn == 0.0) return;
        for (size_t i = 0; i < count; ++i) {
            if (edgeFlag(v[first + i])) continue;
            const WV *p = &v[first + i], *q = &v[first + (i + 1) % count];
            if (turn < 0.0) std::swap(p, q);
            const int t = along(i);
            coverEdgeSetup(p->qx, p->qy, q->qx, q->qy, t >= 0 ? t : 0, edges[ne++]);
        }
    };
    auto polygon = [&] {
        eachPolygonPixel(tris.data(), k, edges.data(), ne, cx.fb.x0, cx.fb.y0, cx.fb.x1, cx.fb.y1, frag);
        k = 0;
        ne = 0;
    };
    switch (mode) {
    case GL_TRIANGLES:
        for (size_t i = 0; i + 2 < m; i += 3) {
            tri(i, i + 1, i + 2, i + 2);
            openEdges(i, 3, [](size_t) { return 0; });
            polygon();
        }
        break;
    case GL_TRIANGLE_STRIP:
        for (size_t i = 0; i + 2 < m; ++i) {
            tri(i, i + 1, i + 2, i + 2);
            polygon();
        }
        break;
    case GL_TRIANGLE_FAN:
        for (size_t i = 1; i + 1 < m; ++i) {
            tri(0, i, i + 1, i + 1);
            polygon();
        }
        break;
    case GL_QUADS:
        for (size_t i = 0; i + 3 < m; i += 4) {
            const int a = tri(i, i + 1, i + 2, i + 3), b = tri(i, i + 2, i + 3, i + 3);
            openEdges(i, 4, [&](size_t e) { return e < 2 ? a : b; });
            polygon();
        }
        break;
    case GL_QUAD_STRIP:
        for (size_t i = 0; i + 3 < m; i += 2) {
            tri(i, i + 1, i + 3, i + 3);
            tri(i, i + 3, i + 2, i + 3);
            polygon();
        }
        break;
    case GL_POLYGON: {
        static thread_local std::vector<int> fan;
        if (fan.size() < m) fan.resize(m);
        for (size_t i = 1; i + 1 < m; ++i) fan[i] = tri(0, i, i + 1, 0);
        openEdges(0, m, [&](size_t e) { return fan[std::clamp(e, (size_t)1, m - 2)]; });
        polygon();
        break;
    }
    default: break;
    }
}

} // namespace

bool polygonSpans(RasterContext *rc, FB &fb, TexSnap &snap, SpanSet &ss) {
    fbInit(fb, rc);
    const bool tex = fb.rgba && texActive(rc, snap);
    spanSetInit(ss, rc, fb, tex ? &snap : nullptr, (rc->Attrs.Enable.bits & RENABLE_Fog) != 0,
                rc->Attrs.Lighting.ShadeModel == GL_FLAT);
    return tex;
}

size_t polygonSetup(RasterContext *rc, GLint n, const __glVertexRec *first, GLint mode, WV *v, Tri *out) {
    Ctx cx;
    ctxInit(cx, rc);
    toWindowAll(cx, n, first, v);
    return setupPolygons<false>(cx, v, (size_t)n, mode, out);
}

void opPoints(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode) {
    if (recording()) recordOp("Points", rc, {n, mode}, {}, nullptr, first, n);
    if (queuePrims(rc, drawPoints, n, first, mode, false)) return;
    guarded(rc, [&] { drawPoints(rc, n, first, mode); });
}

void opPointsCC(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode) {
    if (recording()) recordOp("PointsCC", rc, {n, mode}, {}, nullptr, first, n);
    if (queuePrims(rc, drawPoints, n, first, mode, false)) return;
    guarded(rc, [&] { drawPoints(rc, n, first, mode); });
}

void opLines(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode) {
    if (recording()) recordOp("Lines", rc, {n, mode}, {}, nullptr, first, n);
    if (queuePrims(rc, drawLines, n, first, mode, true)) return;
    guarded(rc, [&] { drawLines(rc, n, first, mode); });
}

void opLinesCC(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode) {
    if (recording()) recordOp("LinesCC", rc, {n, mode}, {}, nullptr, first, n);
    if (queuePrims(rc, drawLines, n, first, mode, true)) return;
    guarded(rc, [&] { drawLines(rc, n, first, mode); });
}

void opPolygons(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode) {
    if (recording()) recordOp("Polygons", rc, {n, mode}, {}, nullptr, first, n);
    /* smooth polygons are drawn whole, as points and lines are */
    if (n >= 3 && first &&
        ((rc->Attrs.Enable.bits & RENABLE_PolySmooth) ? queuePrims(rc, drawPolygons, n, first, mode, false)
                                                       : queuePolygons(rc, n, first, mode)))
        return;
    guarded(rc, [&] { drawPolygons(rc, n, first, mode); });
}

} // namespace ras
