/* Triangle fill: each row's covered run is solved exactly from the edge
 * functions, then walked in chunks through a few stages (depth, colour,
 * texture, fog, write), each a template instance picked before the first
 * fragment. Every value a fragment gets is computed with the same
 * expression, in the same order, as the one-fragment-at-a-time routine
 * (emit and writeFragment), so the pictures are the same bit for bit;
 * what goes is the work repeated per fragment: state tests, the level
 * choice of a primitive whose level of detail is the same throughout, the
 * coverage test of every pixel in the bounding box. (Where the level of
 * detail varies, its rates are stepped along the row, so a blend of two
 * levels may differ from texApplyAt's in its last bits.) */
#include "spans.h"

#include <atomic>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ras {

constexpr int kChunk = 64;

/* The fragments of one run of a row that are still alive: l0, l1, l2 are
 * the weights of the three vertices' colours, fog and texture coordinates
 * (depth's own window-space weights where the vertices share 1/w). */
struct Chunk {
    int n = 0;
    long long x[kChunk];
    double l0[kChunk], l1[kChunk], l2[kChunk];
    double z[kChunk];
    int r[kChunk], g[kChunk], b[kChunk], a[kChunk];
    GLuint index[kChunk];
};

/* The run of a row inside t, as offsets [lo, hi] from px0 (empty when
 * lo > hi), from the edge functions w at px0 of the row. A sample is
 * inside when every edge function is at least 0 (1 for an edge that does
 * not own ties). */
__attribute__((always_inline)) inline void rowRunWide(const Tri &t, const long long w[3], long long &lo, long long &hi) {
    const long long n = t.px1 - t.px0;
    const long long v[3] = {w[0] - t.need[0], w[1] - t.need[1], w[2] - t.need[2]};
    if (n < 64) {
        /* narrow: one bit per pixel, without a branch per pixel (the run
         * is one interval, so its bits are contiguous) */
        long long a0 = v[0], a1 = v[1], a2 = v[2];
        unsigned long long bits = 0;
        for (long long j = 0; j <= n; ++j) {
            bits |= (unsigned long long)((a0 | a1 | a2) >= 0) << j;
            a0 += t.step[0];
            a1 += t.step[1];
            a2 += t.step[2];
        }
        if (!bits) {
            lo = 0;
            hi = -1;
            return;
        }
        lo = __builtin_ctzll(bits);
        hi = 63 - __builtin_clzll(bits);
        return;
    }
    lo = 0;
    hi = n;
    for (int k = 0; k < 3; ++k) {
        /* v + st * j >= 0; a quotient in doubles gives the bound to within
         * a pixel or two, exact integer tests settle it */
        const long long vk = v[k], st = t.step[k];
        if (st > 0) {
            if (vk >= 0) continue;
            double e = std::ceil((double)(-vk) / (double)st);
            long long j = e > (double)(n + 1) ? n + 1 : (long long)e;
            while (j > 0 && vk + st * (j - 1) >= 0) --j;
            while (j <= n && vk + st * j < 0) ++j;
            lo = std::max(lo, j);
        } else if (st < 0) {
            if (vk < 0) {
                hi = -1;
                return;
            }
            double e = std::floor((double)vk / (double)(-st));
            long long j = e > (double)n ? n : (long long)e;
            while (j < n && vk + st * (j + 1) >= 0) ++j;
            while (j >= 0 && vk + st * j < 0) --j;
            hi = std::min(hi, j);
        } else if (vk < 0) {
            hi = -1;
            return;
        }
    }
}

/* The runs of one triangle's rows: a triangle of fewer than 16 columns
 * whose edge functions fit 32 bits (setupTriangle says which) tests a row
 * four samples at a time, with vectors of steps made once for all its
 * rows; any other takes rowRunWide. */
struct RowCover {
    const Tri &t;
#if defined(__SSE2__)
    bool vec = false;
    int groups = 0;
    unsigned keep = 0;              /* the bits of the n + 1 columns */
    __m128i s[3], d[3];             /* step * (0, 1, 2, 3) and step * 4 */
#endif
    explicit RowCover(const Tri &tri) : t(tri) {
#if defined(__SSE2__)
        const long long n = t.px1 - t.px0;
        if (!t.small || n >= 16) return;
        vec = true;
        groups = (int)(n / 4) + 1;
        keep = (unsigned)((1u << (n + 1)) - 1u);
        for (int k = 0; k < 3; ++k) {
            const int st = (int)t.step[k];
            s[k] = _mm_setr_epi32(0, st, 2 * st, 3 * st);
            d[k] = _mm_set1_epi32(4 * st);
        }
#endif
    }
    __attribute__((always_inline)) void run(const long long w[3], long long &lo, long long &hi) const {
#if defined(__SSE2__)
        if (vec) {
            /* a sign bit in any of the three marks a sample outside */
            __m128i a0 = _mm_add_epi32(_mm_set1_epi32((int)(w[0] - t.need[0])), s[0]);
            __m128i a1 = _mm_add_epi32(_mm_set1_epi32((int)(w[1] - t.need[1])), s[1]);
            __m128i a2 = _mm_add_epi32(_mm_set1_epi32((int)(w[2] - t.need[2])), s[2]);
            unsigned out = 0;
            for (int g = 0;;) {
                const __m128i o = _mm_or_si128(_mm_or_si128(a0, a1), a2);
                out |= (unsigned)_mm_movemask_ps(_mm_castsi128_ps(o)) << (4 * g);
                if (++g == groups) break;
                a0 = _mm_add_epi32(a0, d[0]);
                a1 = _mm_add_epi32(a1, d[1]);
                a2 = _mm_add_epi32(a2, d[2]);
            }
            const unsigned bits = ~out & keep;
            if (!bits) {
                lo = 0;
                hi = -1;
                return;
            }
            lo = __builtin_ctz(bits);
            hi = 31 - __builtin_clz(bits);
            return;
        }
#endif
        rowRunWide(t, w, lo, hi);
    }
};

/* Calls run(py, klo, khi, w) for every row of t in band band of bands
 * (bands of eight rows dealt out in turn) that has a covered run: klo and
 * khi its first and last offsets from px0, w the edge functions at px0 of
 * the row. */
template <class F>
[[gnu::always_inline]] inline void eachRun(const Tri &t, int band, int bands, F &&run) {
    const RowCover cover(t);
    /* the band's first group of eight rows at or after the first row, then
     * every bands-th: the rows of other bands are never visited */
    const long long g0 = t.py0 >> 3;
    for (long long g = g0 + ((band - g0 % bands) % bands + bands) % bands; g <= t.py1 >> 3; g += bands) {
        const long long lo = std::max(t.py0, g * 8), hi = std::min(t.py1, g * 8 + 7), k = lo - t.py0;
        long long w[3] = {t.row0[0] + t.rowStep[0] * k, t.row0[1] + t.rowStep[1] * k, t.row0[2] + t.rowStep[2] * k};
        for (long long py = lo; py <= hi; ++py, w[0] += t.rowStep[0], w[1] += t.rowStep[1], w[2] += t.rowStep[2]) {
            long long klo, khi;
            cover.run(w, klo, khi);
            if (klo > khi) continue;
            run(py, klo, khi, (const long long *)w);
        }
    }
}

namespace {

/* The weights of everything but depth at a fragment, from its window-space
 * weights: each times its vertex's 1/w, over their sum, so that the data
 * vary as they do on the primitive in eye space. The sum is positive: the
 * weights are at least 0 inside and add up to 1, the 1/w are positive. */
[[gnu::always_inline]] inline void perspWeights(double &l0, double &l1, double &l2, double wa, double wb, double wc) {
    const double a = l0 * wa, b = l1 * wb, c = l2 * wc;
    const double inv = 1.0 / (a + b + c);
    l0 = a * inv;
    l1 = b * inv;
    l2 = c * inv;
}

#if defined(__SSE2__)
/* perspWeights on two fragments, lane for lane. */
[[gnu::always_inline]] inline void perspWeights2(__m128d &L0, __m128d &L1, __m128d &L2, __m128d WA, __m128d WB,
                                                 __m128d WC) {
    const __m128d a = _mm_mul_pd(L0, WA), b = _mm_mul_pd(L1, WB), c = _mm_mul_pd(L2, WC);
    const __m128d inv = _mm_div_pd(_mm_set1_pd(1.0), _mm_add_pd(_mm_add_pd(a, b), c));
    L0 = _mm_mul_pd(a, inv);
    L1 = _mm_mul_pd(b, inv);
    L2 = _mm_mul_pd(c, inv);
}
#endif

/* k / 255.0 for every byte, the very quotient the per-fragment code
 * divides out. */
struct Inv255 {
    double v[256];
    Inv255() {
        for (int i = 0; i < 256; ++i) v[i] = i / 255.0;
    }
};
const Inv255 kInv;

inline GLuint pack(int r, int g, int b, int a) {
    return ((GLuint)a << 24) | ((GLuint)r << 16) | ((GLuint)g << 8) | (GLuint)b;
}

/* A vertex colour as two pairs of lanes (red, green) (blue, alpha); the
 * lanes compute exactly what the scalar expressions compute, two at a time. */
typedef double Pair __attribute__((vector_size(16)));
typedef int IntPair __attribute__((vector_size(8)));
struct Colour2 {
    Pair rg, ba;
    explicit Colour2(const double c[4]) : rg{c[0], c[1]}, ba{c[2], c[3]} {}
};

/* The lanes of max(x, lo) and min(x, hi) as the ternaries x > lo ? x : lo
 * and x < hi ? x : hi read (NaN gives the bound); the instructions where
 * there are some, so a clamp is two of them. */
#if defined(__SSE2__)
inline Pair maxPair(Pair x, Pair lo) { return (Pair)_mm_max_pd((__m128d)x, (__m128d)lo); }
inline Pair minPair(Pair x, Pair hi) { return (Pair)_mm_min_pd((__m128d)x, (__m128d)hi); }
#else
inline Pair maxPair(Pair x, Pair lo) { return x > lo ? x : lo; }
inline Pair minPair(Pair x, Pair hi) { return x < hi ? x : hi; }
#endif

/* roundByte on both lanes. */
inline IntPair roundPair(Pair v) {
    /* below 1 (and NaN) truncates to 0 just as 0 does */
    const Pair x = minPair(maxPair(v + 0.5, Pair{0.0, 0.0}), Pair{255.0, 255.0});
    return __builtin_convertvector(x, IntPair);
}

/* A vertex colour in the lane order of a colour word's bytes, (blue,
 * green) (red, alpha), for smoothWord. */
struct WordColour {
    Pair bg, ra;
    explicit WordColour(const double c[4]) : bg{c[2], c[1]}, ra{c[0], c[3]} {}
};

/* The smooth colour of a fragment, packed, from its weights each in both
 * lanes of a pair. */
/* The colour word of components in byte units, (blue, green) (red,
 * alpha), each rounded as roundByte rounds. */
inline GLuint wordOf(Pair bg, Pair ra) {
#if defined(__SSE2__)
    const Pair lo = {0.0, 0.0}, hi = {255.0, 255.0};
    bg = minPair(maxPair(bg + 0.5, lo), hi);
    ra = minPair(maxPair(ra + 0.5, lo), hi);
    /* four bytes in place: blue, green, red, alpha */
    const __m128i v = _mm_unpacklo_epi64(_mm_cvttpd_epi32((__m128d)bg), _mm_cvttpd_epi32((__m128d)ra));
    const __m128i w16 = _mm_packs_epi32(v, v);
    return (GLuint)_mm_cvtsi128_si32(_mm_packus_epi16(w16, w16));
#else
    const IntPair b = roundPair(bg), r = roundPair(ra);
    return ((GLuint)r[1] << 24) | ((GLuint)r[0] << 16) | ((GLuint)b[1] << 8) | (GLuint)b[0];
#endif
}

inline GLuint smoothWordL(Pair L0, Pair L1, Pair L2, const WordColour &a, const WordColour &b, const WordColour &c) {
    return wordOf(L0 * a.bg + L1 * b.bg + L2 * c.bg, L0 * a.ra + L1 * b.ra + L2 * c.ra);
}

inline GLuint smoothWord(double l0, double l1, double l2, const WordColour &a, const WordColour &b,
                         const WordColour &c) {
    return smoothWordL(Pair{l0, l0}, Pair{l1, l1}, Pair{l2, l2}, a, b, c);
}

/* toByte: satll(c * 255.0 + 0.5, 0, 255), NaN giving 0. */
inline int byteOf(double c) {
    double v = c * 255.0 + 0.5;
    if (!(v > 0.0)) return 0;
    if (v >= 255.0) return 255;
    return (int)v;
}

/* ---- depth: the fast path tests and writes depth first ---- */

template <int Func>
inline bool depthPass(float z, float d) {
    switch (Func) { /* resolved at compile time */
    case GL_NEVER: return false;
    case GL_LESS: return z < d;
    case GL_EQUAL: return z == d;
    case GL_LEQUAL: return z <= d;
    case GL_GREATER: return z > d;
    case GL_NOTEQUAL: return z != d;
    case GL_GEQUAL: return z >= d;
    default: return true;
    }
}

#if defined(__SSE2__)
/* depthPass on the float lanes of z and d: all ones where it passes. */
template <int Func>
inline __m128 depthPass4(__m128 z, __m128 d) {
    switch (Func) { /* resolved at compile time */
    case GL_NEVER: return _mm_setzero_ps();
    case GL_LESS: return _mm_cmplt_ps(z, d);
    case GL_EQUAL: return _mm_cmpeq_ps(z, d);
    case GL_LEQUAL: return _mm_cmple_ps(z, d);
    case GL_GREATER: return _mm_cmpgt_ps(z, d);
    case GL_NOTEQUAL: return _mm_cmpneq_ps(z, d);
    case GL_GEQUAL: return _mm_cmpge_ps(z, d);
    default: return _mm_castsi128_ps(_mm_set1_epi32(-1));
    }
}
#endif

/* Func 0: no depth test. Persp: the weights kept are corrected. */
template <int Func, bool Write, bool Persp>
void depthRun(const SpanSet &ss, Chunk &ch, const Tri &t, long long py, long long x0, long long x1, long long w0,
              long long w1, long long w2) {
    const double inv = t.inv, az = t.a->z, bz = t.b->z, cz = t.c->z, zoff = t.zoff;
    const double wa = t.a->oow, wb = t.b->oow, wc = t.c->oow;
    const long long s0 = t.step[0], s1 = t.step[1], s2 = t.step[2];
    /* no depth test: there may be no depth buffer to point into */
    GLfloat *zrow = Func != 0 ? ss.fb->depth + (size_t)py * (size_t)ss.fb->w : nullptr;
    int n = 0;
    for (long long x = x0; x <= x1; ++x, w0 += s0, w1 += s1, w2 += s2) {
        double l0 = (double)w0 * inv, l1 = (double)w1 * inv, l2 = (double)w2 * inv;
        if constexpr (Func != 0) {
            double zz = l0 * az + l1 * bz + l2 * cz + zoff;
            double zc = zz < 0.0 ? 0.0 : (zz > 1.0 ? 1.0 : zz);
            if (!(zc == zc)) zc = 0.0;
            float z = (float)zc;
            if (!depthPass<Func>(z, zrow[x])) continue;
            if (Write) zrow[x] = z;
        }
        if constexpr (Persp) perspWeights(l0, l1, l2, wa, wb, wc);
        ch.x[n] = x;
        ch.l0[n] = l0;
        ch.l1[n] = l1;
        ch.l2[n] = l2;
        ++n;
    }
    ch.n = n;
}

/* The general path keeps every covered fragment with its depth and leaves
 * the tests to writeFragment. */
template <bool Persp>
void coverRun(const Tri &t, Chunk &ch, long long x0, long long x1, long long w0, long long w1, long long w2) {
    const double inv = t.inv, az = t.a->z, bz = t.b->z, cz = t.c->z, zoff = t.zoff;
    const double wa = t.a->oow, wb = t.b->oow, wc = t.c->oow;
    int n = 0;
    for (long long x = x0; x <= x1; ++x, w0 += t.step[0], w1 += t.step[1], w2 += t.step[2]) {
        double l0 = (double)w0 * inv, l1 = (double)w1 * inv, l2 = (double)w2 * inv;
        ch.x[n] = x;
        ch.z[n] = l0 * az + l1 * bz + l2 * cz + zoff;
        if constexpr (Persp) perspWeights(l0, l1, l2, wa, wb, wc);
        ch.l0[n] = l0;
        ch.l1[n] = l1;
        ch.l2[n] = l2;
        ++n;
    }
    ch.n = n;
}

/* ---- colour ---- */

void colourRun(const Tri &t, Chunk &ch) {
    if (t.prov) {
        const int r = roundByte(t.prov->c[0]), g = roundByte(t.prov->c[1]), b = roundByte(t.prov->c[2]),
                  a = roundByte(t.prov->c[3]);
        for (int i = 0; i < ch.n; ++i) {
            ch.r[i] = r;
            ch.g[i] = g;
            ch.b[i] = b;
            ch.a[i] = a;
        }
        return;
    }
    const Colour2 ca(t.a->c), cb(t.b->c), cc(t.c->c);
    for (int i = 0; i < ch.n; ++i) {
        const Pair L0 = {ch.l0[i], ch.l0[i]}, L1 = {ch.l1[i], ch.l1[i]}, L2 = {ch.l2[i], ch.l2[i]};
        const IntPair rg = roundPair(L0 * ca.rg + L1 * cb.rg + L2 * cc.rg);
        const IntPair ba = roundPair(L0 * ca.ba + L1 * cb.ba + L2 * cc.ba);
        ch.r[i] = rg[0];
        ch.g[i] = rg[1];
        ch.b[i] = ba[0];
        ch.a[i] = ba[1];
    }
}

/* Colour index with its fog, as emit computes it. */
void indexRun(const SpanSet &ss, const Tri &t, Chunk &ch) {
    const double fogIndex = ss.rc->Attrs.Fog.Index;
    const bool dither = ss.fb->dither;
    for (int i = 0; i < ch.n; ++i) {
        const double l0 = ch.l0[i], l1 = ch.l1[i], l2 = ch.l2[i];
        double v = t.prov ? t.prov->idx : l0 * t.a->idx + l1 * t.b->idx + l2 * t.c->idx;
        if (ss.fog) {
            double fog = l0 * t.a->fog + l1 * t.b->fog + l2 * t.c->fog;
            double ff = fog < 0.0 ? 0.0 : (fog > 1.0 ? 1.0 : fog);
            if (!(ff == ff)) ff = 1.0;
            v += (1.0 - ff) * fogIndex;
        }
        ch.index[i] = fragmentIndex(v, dither);
    }
}

/* ---- texturing ---- */

using TexFn = void (*)(const SpanSet &, const Tri &, const TexPrim &, Chunk &);

/* s, t and r at a fragment of a triangle whose vertices differ in q: each
 * interpolated as given, then divided by the interpolated q. */
[[gnu::always_inline]] inline void projCoords(const Tri &t, double l0, double l1, double l2, double &s, double &tt,
                                              double &r) {
    const double *const a = t.a->tc, *const b = t.b->tc, *const c = t.c->tc;
    const double iq = 1.0 / (l0 * a[3] + l1 * b[3] + l2 * c[3]);
    s = (l0 * a[0] + l1 * b[0] + l2 * c[0]) * iq;
    tt = (l0 * a[1] + l1 * b[1] + l2 * c[1]) * iq;
    r = (l0 * a[2] + l1 * b[2] + l2 * c[2]) * iq;
}

/* Anything the span sampler does not take: texApply per fragment (texApplyAt
 * with each fragment's rates where they vary). */
void texGeneral(const SpanSet &ss, const Tri &t, const TexPrim &tp, Chunk &ch) {
    for (int i = 0; i < ch.n; ++i) {
        const double l0 = ch.l0[i], l1 = ch.l1[i], l2 = ch.l2[i];
        double s, tt, r;
        if (t.proj) {
            projCoords(t, l0, l1, l2, s, tt, r);
        } else {
            s = l0 * t.a->s + l1 * t.b->s + l2 * t.c->s;
            tt = l0 * t.a->t + l1 * t.b->t + l2 * t.c->t;
            r = l0 * t.a->r + l1 * t.b->r + l2 * t.c->r;
        }
        Frag f;
        f.r = ch.r[i];
        f.g = ch.g[i];
        f.b = ch.b[i];
        f.a = ch.a[i];
        if (tp.varies)
            texApplyAt(*ss.snap, s, tt, r, texRatesAt(tp.lod, l0, l1, l2, s, tt, r), f);
        else
            texApply(*ss.snap, s, tt, r, t.td, f);
        ch.r[i] = f.r;
        ch.g[i] = f.g;
        ch.b[i] = f.b;
        ch.a[i] = f.a;
    }
}

/* floor for a value well inside the range of long long, as an integer. */
inline long long floorInt(double x) {
    long long i = (long long)x;
    return (double)i > x ? i - 1 : i;
}

/* A coordinate scaled to texels, as sampleLevel does it for a repeating
 * axis: at most 1e6 times the size, so floorInt takes it. */
inline double texelCoord(double v, long long size) {
    if (!(v == v)) v = 0.0;
    /* fmin and fmax without their calls: v is a number here */
    v = v < 1e6 ? v : 1e6;
    v = v > -1e6 ? v : -1e6;
    return v * (double)size;
}

/* A texel's components as reals, in the two pairs of lanes. */
struct Texel2 {
    Pair rg, ba;
};
inline Texel2 texel2(const GLubyte *p) {
    return Texel2{Pair{kInv.v[p[0]], kInv.v[p[1]]}, Pair{kInv.v[p[2]], kInv.v[p[3]]}};
}

/* One level, nearest or linear, repeating both ways (sizes are powers of
 * two, so the wrap is a mask); the sums run in sampleLevel's order. */
template <bool Linear>
__attribute__((always_inline)) inline Texel2 sample2DTexels(const TexView &lv, double u, double v) {
    const long long mw = lv.w - 1, mh = lv.h - 1;
    if constexpr (!Linear) {
        long long i = floorInt(u) & mw, j = floorInt(v) & mh;
        return texel2(lv.texels + (size_t)(((j + lv.b) * lv.stride + i + lv.b) * 4));
    } else {
        double x = u - 0.5, y = v - 0.5;
        long long i0 = floorInt(x), j0 = floorInt(y);
        double fx = (double)i0, fy = (double)j0;
        double f0 = x - fx, f1 = y - fy;
        long long ia = i0 & mw, ib = (i0 + 1) & mw, ja = j0 & mh, jb = (j0 + 1) & mh;
        const GLubyte *base = lv.texels;
        const long long st = lv.stride, b = lv.b;
        const Texel2 t00 = texel2(base + (size_t)(((ja + b) * st + ia + b) * 4));
        const Texel2 t10 = texel2(base + (size_t)(((ja + b) * st + ib + b) * 4));
        const Texel2 t01 = texel2(base + (size_t)(((jb + b) * st + ia + b) * 4));
        const Texel2 t11 = texel2(base + (size_t)(((jb + b) * st + ib + b) * 4));
        const double w00 = (1.0 - f0) * (1.0 - f1), w10 = f0 * (1.0 - f1), w01 = (1.0 - f0) * f1, w11 = f0 * f1;
        const Pair W00 = {w00, w00}, W10 = {w10, w10}, W01 = {w01, w01}, W11 = {w11, w11};
        Pair rg = Pair{0.0, 0.0} + W00 * t00.rg;
        rg += W10 * t10.rg;
        rg += W01 * t01.rg;
        rg += W11 * t11.rg;
        Pair ba = Pair{0.0, 0.0} + W00 * t00.ba;
        ba += W10 * t10.ba;
        ba += W01 * t01.ba;
        ba += W11 * t11.ba;
        return Texel2{rg, ba};
    }
}
template <bool Linear>
__attribute__((always_inline)) inline Texel2 sample2D(const TexView &lv, double s, double t) {
    return sample2DTexels<Linear>(lv, texelCoord(s, lv.w), texelCoord(t, lv.h));
}

/* byteOf on both lanes. */
inline IntPair bytePair(Pair c) {
    const Pair v = minPair(maxPair(c * 255.0 + 0.5, Pair{0.0, 0.0}), Pair{255.0, 255.0});
    return __builtin_convertvector(v, IntPair);
}

/* The texture environment on one fragment, as texApply applies it: base 0
 * alpha, 1 luminance, 2 luminance-alpha, 3 intensity, 4 rgb, 5 rgba. */
template <int Env, int Base>
inline void envApply(const Texel2 &c, const double cc[4], int &r, int &g, int &b, int &a) {
    constexpr bool hasColor = Base != 0;
    constexpr bool hasAlpha = Base == 0 || Base == 2 || Base == 5 || Base == 3;
    const Pair frg = {kInv.v[r], kInv.v[g]}, fba = {kInv.v[b], kInv.v[a]};
    Pair org = frg, oba = fba;
    if constexpr (Env == 3) { /* replace */
        if (hasColor) {
            org = c.rg;
            oba[0] = c.ba[0];
        }
        if (hasAlpha) oba[1] = c.ba[1];
    } else if constexpr (Env == 1) { /* decal */
        if constexpr (Base == 4) {
            org = c.rg;
            oba[0] = c.ba[0];
        } else if constexpr (Base == 5) {
            const Pair A = {c.ba[1], c.ba[1]};
            const Pair one = {1.0, 1.0};
            org = frg * (one - A) + c.rg * A;
            oba[0] = fba[0] * (1.0 - c.ba[1]) + c.ba[0] * c.ba[1];
        }
    } else if constexpr (Env == 2) { /* blend */
        const Pair one = {1.0, 1.0};
        const Pair crg = {cc[0], cc[1]}, cba = {cc[2], cc[3]};
        const Pair mix = fba * (one - c.ba) + cba * c.ba;
        if (hasColor) {
            org = frg * (one - c.rg) + crg * c.rg;
            oba[0] = mix[0];
        }
        if (Base == 3) oba[1] = mix[1];
        else if (hasAlpha) oba[1] = fba[1] * c.ba[1];
    } else { /* modulate */
        const Pair m = fba * c.ba;
        if (hasColor) {
            org = frg * c.rg;
            oba[0] = m[0];
        }
        if (hasAlpha) oba[1] = m[1];
    }
    const IntPair irg = bytePair(org), iba = bytePair(oba);
    r = irg[0];
    g = irg[1];
    b = iba[0];
    a = iba[1];
}

template <bool Linear, bool Two, int Env, int Base, bool Proj>
void texFast(const SpanSet &, const Tri &t, const TexPrim &tp, Chunk &ch) {
    const double as = t.a->s, bs = t.b->s, cs = t.c->s, at = t.a->t, bt = t.b->t, ct = t.c->t;
    const Pair keep = {1.0 - tp.fr, 1.0 - tp.fr}, take = {tp.fr, tp.fr};
    for (int i = 0; i < ch.n; ++i) {
        const double l0 = ch.l0[i], l1 = ch.l1[i], l2 = ch.l2[i];
        double s, tt;
        if constexpr (Proj) {
            double r;
            projCoords(t, l0, l1, l2, s, tt, r);
        } else {
            s = l0 * as + l1 * bs + l2 * cs;
            tt = l0 * at + l1 * bt + l2 * ct;
        }
        Texel2 c = sample2D<Linear>(tp.lv[0], s, tt);
        if constexpr (Two) {
            const Texel2 c2 = sample2D<Linear>(tp.lv[1], s, tt);
            c.rg = keep * c.rg + take * c2.rg;
            c.ba = keep * c.ba + take * c2.ba;
        }
        envApply<Env, Base>(c, tp.cc, ch.r[i], ch.g[i], ch.b[i], ch.a[i]);
    }
}

/* The choices of a chunk of a triangle whose level of detail varies
 * (texFastAt): each fragment's level and filter from its own rates (see
 * texRatesAt), by the rule's mip (1 or 2: a rule without mipmaps has its
 * last level 0), and its coordinates, clamped as texelCoord clamps them.
 * Made for the whole chunk first, two fragments at a time, so that the
 * sampling of each fragment waits on nothing but its choice. */
struct ChunkChoice {
    __m128d cst[kChunk + 1];
    int key[kChunk + 1];           /* level * 2 + linear; -1 past the last fragment */
    double fr[kChunk + 1];         /* the blend with the next level, 0 for none */
};

template <bool Proj, int Mip>
__attribute__((noinline)) void chooseChunk(const Tri &t, const TexPrim &tp, Chunk &ch, ChunkChoice &cc) {
    const TexLod &g = tp.lod;
    const LodRule rule = tp.rule;
    __m128d *const cst = cc.cst;
    int *const key = cc.key;
    double *const fr = cc.fr;
    {
        auto both = [](double v) { return _mm_set1_pd(v); };
        const __m128d as = both(Proj ? t.a->tc[0] : t.a->s), bs = both(Proj ? t.b->tc[0] : t.b->s),
                      cs = both(Proj ? t.c->tc[0] : t.c->s), at = both(Proj ? t.a->tc[1] : t.a->t),
                      bt = both(Proj ? t.b->tc[1] : t.b->t), ct = both(Proj ? t.c->tc[1] : t.c->t);
        const __m128d aq = both(t.a->tc[3]), bq = both(t.b->tc[3]), cq = both(t.c->tc[3]);
        const __m128d w0 = both(g.w[0]), w1 = both(g.w[1]), w2 = both(g.w[2]);
        const __m128d q0 = both(g.q[0]), q1 = both(g.q[1]), q2 = both(g.q[2]);
        const __m128d big = both(1e6), small = both(-1e6);
        const __m128d cut2 = both(rule.cut2), one = both(1.0), top = both(rule.top);
        const __m128i bias = _mm_set1_epi64x(1023);
        const __m128i minLin = _mm_set1_epi64x(rule.minLinear), magLin = _mm_set1_epi64x(rule.magLinear);
        auto dot = [](__m128d l0, __m128d l1, __m128d l2, __m128d a, __m128d b, __m128d c) {
            return _mm_add_pd(_mm_add_pd(_mm_mul_pd(l0, a), _mm_mul_pd(l1, b)), _mm_mul_pd(l2, c));
        };
        auto sq = [](__m128d v) { return _mm_mul_pd(v, v); };
        auto weights = [&](int i, __m128d &l0, __m128d &l1, __m128d &l2) __attribute__((always_inline)) {
            l0 = _mm_loadu_pd(ch.l0 + i);
            l1 = _mm_loadu_pd(ch.l1 + i);
            l2 = _mm_loadu_pd(ch.l2 + i);
        };
        /* s and t at fragments i and i + 1, as projCoords divides them */
        auto coords = [&](int i, __m128d &s, __m128d &tt) __attribute__((always_inline)) {
            __m128d l0, l1, l2;
            weights(i, l0, l1, l2);
            s = dot(l0, l1, l2, as, bs, cs);
            tt = dot(l0, l1, l2, at, bt, ct);
            if constexpr (Proj) {
                const __m128d iq = _mm_div_pd(_mm_set1_pd(1.0), dot(l0, l1, l2, aq, bq, cq));
                s = _mm_mul_pd(s, iq);
                tt = _mm_mul_pd(tt, iq);
            }
        };
        /* 1 / D there */
        auto invDAt = [&](int i) __attribute__((always_inline)) {
            __m128d l0, l1, l2;
            weights(i, l0, l1, l2);
            const __m128d d = dot(l0, l1, l2, w0, w1, w2);
            if constexpr (Proj) return _mm_div_pd(d, dot(l0, l1, l2, q0, q1, q2));
            return d;
        };
        if (ch.n & 1) { /* the pair past an odd count reads a fragment of weights 0 */
            ch.l0[ch.n] = ch.l1[ch.n] = ch.l2[ch.n] = 0.0;
            ch.x[ch.n] = ch.x[ch.n - 1];
        }
        /* the coordinates, clamped as texelCoord clamps them */
        for (int i = 0; i < ch.n; i += 2) {
            __m128d s, tt;
            coords(i, s, tt);
            auto clamp = [&](__m128d v) { return _mm_max_pd(_mm_min_pd(_mm_andnot_pd(_mm_cmpunord_pd(v, v), v), big), small); };
            const __m128d sc = clamp(s), tc = clamp(tt);
            cst[i] = _mm_unpacklo_pd(sc, tc);
            cst[i + 1] = _mm_unpackhi_pd(sc, tc);
        }
        /* A chunk lies on one row, along which D and N (of s and t) go on
         * by their rates along x from the first fragment: the numerators
         * of the rates, dN/dx D - N dD/dx and dN/dy D - N dD/dy, are then
         * the first fragment's and, along y, that plus (dN/dy dD/dx -
         * dN/dx dD/dy) per pixel; each over D^2. */
        __m128d s0, t0;
        coords(0, s0, t0);
        const double d0 = 1.0 / _mm_cvtsd_f64(invDAt(0)), fs = _mm_cvtsd_f64(s0), ft = _mm_cvtsd_f64(t0);
        const double W = tp.size[0], H = tp.size[1];
        const double kxs = d0 * (g.nx[0] - fs * g.dx) * W, kxt = d0 * (g.nx[1] - ft * g.dx) * H;
        const __m128d rx = both(kxs * kxs + kxt * kxt);
        const __m128d kys = both(d0 * (g.ny[0] - fs * g.dy) * W), kyt = both(d0 * (g.ny[1] - ft * g.dy) * H);
        const __m128d dys = both((g.ny[0] * g.dx - g.nx[0] * g.dy) * W), dyt = both((g.ny[1] * g.dx - g.nx[1] * g.dy) * H);
        const __m128d x0 = both((double)ch.x[0]);
        for (int i = 0; i < ch.n; i += 2) {
            const __m128d invD = invDAt(i);
            /* the places, within 32 bits (they are pixels of the drawable) */
            const __m128d dx = _mm_sub_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(_mm_loadu_si128((const __m128i *)(ch.x + i)),
                                                                           _MM_SHUFFLE(3, 1, 2, 0))), x0);
            const __m128d ys = _mm_add_pd(kys, _mm_mul_pd(dx, dys)), yt = _mm_add_pd(kyt, _mm_mul_pd(dx, dyt));
            const __m128d ry = _mm_add_pd(sq(ys), sq(yt)), id2 = sq(invD);
            /* chooseLevelFor<Mip> on both: rho^2 (as rx > ry ? rx : ry
             * takes it) clamped into [1, 4^last], where the bits give level
             * 0 and the last level alone (their mantissas 0), and the
             * magnified (at most cut2 <= 2, so of level 0 too) blend nothing */
            const __m128d r2 = _mm_mul_pd(_mm_max_pd(ry, rx), sq(id2));
            const __m128d minified = _mm_cmpgt_pd(r2, cut2);
            const __m128i bits = _mm_castpd_si128(_mm_min_pd(_mm_max_pd(r2, one), top));
            __m128i lv = _mm_setzero_si128();
            if constexpr (Mip == 1) {
                const __m128i up = _mm_add_epi64(bits, _mm_set1_epi64x((1ll << 52) - 1));
                lv = _mm_srli_epi64(_mm_sub_epi64(_mm_srli_epi64(up, 52), bias), 1);
            } else if constexpr (Mip == 2) {
                lv = _mm_srli_epi64(_mm_sub_epi64(_mm_srli_epi64(bits, 52), bias), 1);
                const __m128i at = _mm_and_si128(_mm_srli_epi64(bits, 42), _mm_set1_epi64x(2047));
                const __m128d f = _mm_setr_pd(kLodFraction.v[_mm_cvtsi128_si32(at)],
                                              kLodFraction.v[_mm_cvtsi128_si32(_mm_shuffle_epi32(at, 2))]);
                _mm_storeu_pd(fr + i, _mm_and_pd(f, minified));
            }
            /* linear as the filter of each side has it, in bit 0 under the level */
            const __m128i lin = _mm_or_si128(_mm_and_si128(_mm_castpd_si128(minified), minLin),
                                             _mm_andnot_si128(_mm_castpd_si128(minified), magLin));
            const __m128i k = _mm_or_si128(_mm_slli_epi64(lv, 1), lin);
            _mm_storel_epi64((__m128i *)(key + i), _mm_shuffle_epi32(k, _MM_SHUFFLE(3, 1, 2, 0)));
        }
        key[ch.n] = -1;
    }
}

/* texFast for a triangle whose level of detail varies: the chunk's
 * choices (chooseChunk), then its sampling a stretch of one level and
 * filter at a time. */
template <int Env, int Base, int Mip>
__attribute__((noinline)) void sampleChunk(const TexPrim &tp, Chunk &ch, const ChunkChoice &cc) {
    const __m128d *const cst = cc.cst;
    const int *const key = cc.key;
    const double *const fr = cc.fr;
    const LodRule &rule = tp.rule;
    /* A stretch of one level and filter at a time: the last level (or
     * any, without a second) alone, any other blended with the next (by
     * a fraction 0 only where the level of detail is a whole level, which
     * the blend then leaves alone), but level 0, whose magnified fragments
     * take it alone. */
    const int last = rule.last;
    auto stretch = [&]<bool Lin, int Blend>(int &i, const TexView &v0, const TexView &v1) __attribute__((always_inline)) {
        const int k = key[i];
        for (; key[i] == k; ++i) {
            const double u = _mm_cvtsd_f64(cst[i]), v = _mm_cvtsd_f64(_mm_unpackhi_pd(cst[i], cst[i]));
            Texel2 tx = sample2DTexels<Lin>(v0, u * v0.ws, v * v0.hs);
            if (Blend == 2 || (Blend == 1 && fr[i] != 0.0)) {
                const Texel2 tx2 = sample2DTexels<Lin>(v1, u * v1.ws, v * v1.hs);
                const Pair keep = {1.0 - fr[i], 1.0 - fr[i]}, take = {fr[i], fr[i]};
                tx.rg = keep * tx.rg + take * tx2.rg;
                tx.ba = keep * tx.ba + take * tx2.ba;
            }
            envApply<Env, Base>(tx, tp.cc, ch.r[i], ch.g[i], ch.b[i], ch.a[i]);
        }
    };
    for (int i = 0; i < ch.n;) {
        const int level = key[i] >> 1;
        const bool lin = key[i] & 1;
        const TexView v0 = tp.levels[level], v1 = tp.levels[level < last ? level + 1 : level];
        if (Mip != 2 || level == last) {
            if (lin) stretch.template operator()<true, 0>(i, v0, v1);
            else stretch.template operator()<false, 0>(i, v0, v1);
        } else if (level == 0) {
            if (lin) stretch.template operator()<true, 1>(i, v0, v1);
            else stretch.template operator()<false, 1>(i, v0, v1);
        } else {
            if (lin) stretch.template operator()<true, 2>(i, v0, v1);
            else stretch.template operator()<false, 2>(i, v0, v1);
        }
    }
}

template <int Env, int Base, bool Proj, int Mip>
void texFastAt(const SpanSet &, const Tri &t, const TexPrim &tp, Chunk &ch) {
    ChunkChoice cc;
    chooseChunk<Proj, Mip>(t, tp, ch, cc);
    sampleChunk<Env, Base, Mip>(tp, ch, cc);
}

/* texFast instances by [proj][linear][two][env][base]. */
template <size_t... I>
constexpr std::array<TexFn, sizeof...(I)> texTable(std::index_sequence<I...>) {
    return {{texFast<((I / 48) & 1) != 0, ((I / 24) & 1) != 0, (int)((I / 6) % 4), (int)(I % 6), (I >= 96)>...}};
}
constexpr auto kTexFast = texTable(std::make_index_sequence<192>{});

/* texFastAt instances by [two levels][proj][env][base]. */
template <size_t... I>
constexpr std::array<TexFn, sizeof...(I)> texAtTable(std::index_sequence<I...>) {
    return {{texFastAt<(int)((I / 6) % 4), (int)(I % 6), ((I / 24) & 1) != 0, 1 + (int)(I / 48)>...}};
}
constexpr auto kTexFastAt = texAtTable(std::make_index_sequence<96>{});

TexFn texPick(const TexPrim &tp, bool proj) {
    if (!tp.fast) return texGeneral;
    if (tp.varies)
        return kTexFastAt[(size_t)(tp.rule.mip == 2 ? 48 : 0) + (size_t)(proj ? 24 : 0) + (size_t)tp.env * 6 +
                          (size_t)tp.base];
    return kTexFast[(size_t)(proj ? 96 : 0) + (size_t)(tp.linear ? 48 : 0) + (size_t)(tp.two ? 24 : 0) +
                    (size_t)tp.env * 6 + (size_t)tp.base];
}

/* ---- fog ---- */

void fogRun(const SpanSet &ss, const Tri &t, Chunk &ch) {
    const FogAttrs &fa = ss.rc->Attrs.Fog;
    for (int i = 0; i < ch.n; ++i) {
        double fog = ch.l0[i] * t.a->fog + ch.l1[i] * t.b->fog + ch.l2[i] * t.c->fog;
        double ff = fog < 0.0 ? 0.0 : (fog > 1.0 ? 1.0 : fog);
        if (!(ff == ff)) ff = 1.0;
        ch.r[i] = byteOf(ff * ch.r[i] / 255.0 + (1.0 - ff) * fa.Red);
        ch.g[i] = byteOf(ff * ch.g[i] / 255.0 + (1.0 - ff) * fa.Green);
        ch.b[i] = byteOf(ff * ch.b[i] / 255.0 + (1.0 - ff) * fa.Blue);
    }
}

/* ---- writes ---- */

void writePlain(const SpanSet &ss, const Chunk &ch, long long py) {
    const FB &fb = *ss.fb;
    const GLuint mask = ss.rc->Attrs.Color.MaskRGBA;
    const size_t row = (size_t)py * (size_t)fb.w;
    for (int k = 0; k < fb.ndraw; ++k) {
        GLuint *buf = fb.draw[k] + row;
        for (int i = 0; i < ch.n; ++i) {
            GLuint nw = pack(ch.r[i], ch.g[i], ch.b[i], ch.a[i]);
            GLuint &px = buf[ch.x[i]];
            px = (px & ~mask) | (nw & mask);
        }
    }
}

/* Blending or a logic op: writeColor per fragment. */
void writeBlended(const SpanSet &ss, const Chunk &ch, long long py) {
    FB &fb = const_cast<FB &>(*ss.fb);
    const size_t row = (size_t)py * (size_t)fb.w;
    for (int i = 0; i < ch.n; ++i) {
        Frag f;
        f.r = ch.r[i];
        f.g = ch.g[i];
        f.b = ch.b[i];
        f.a = ch.a[i];
        writeColor(fb, row + (size_t)ch.x[i], f);
    }
}

/* Everything else: writeFragment, which runs every test in order. */
void writeGeneral(const SpanSet &ss, const Chunk &ch, long long py) {
    FB &fb = const_cast<FB &>(*ss.fb);
    for (int i = 0; i < ch.n; ++i) {
        Frag f;
        if (fb.rgba) {
            f.r = ch.r[i];
            f.g = ch.g[i];
            f.b = ch.b[i];
            f.a = ch.a[i];
        } else {
            f.index = ch.index[i];
        }
        f.z = ch.z[i];
        writeFragment(fb, (int)ch.x[i], (int)py, f, FRAG_POLYGON);
    }
}

using DepthFn = std::remove_extent_t<decltype(SpanSet::depth)>;

constexpr int kFuncs[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};

template <bool Persp, size_t... I>
constexpr std::array<DepthFn, 2 * sizeof...(I)> depthTable(std::index_sequence<I...>) {
    return {{depthRun<kFuncs[I], false, Persp>..., depthRun<kFuncs[I], true, Persp>...}};
}
constexpr std::array<DepthFn, 16> kDepth[2] = {depthTable<false>(std::make_index_sequence<8>{}),
                                                depthTable<true>(std::make_index_sequence<8>{})};

/* What one fragment of a plain fill needs besides its weights, taken
 * into locals by each fill (see fillPlain). */
struct PlainFragmentKit {
    GLuint mask;
    int ndraw;
    GLuint *draw0, *draw1;
    double az, bz, cz, zoff;
    WordColour ca, cb, cc;
    GLuint flatWord;
    double wa, wb, wc;   /* the vertices' 1/w */
};

template <bool Flat>
inline PlainFragmentKit plainKit(const SpanSet &ss, const Tri &t)
{
    GLuint flatWord = 0;
    if (Flat)
        flatWord = pack(roundByte(t.prov->c[0]), roundByte(t.prov->c[1]), roundByte(t.prov->c[2]),
                        roundByte(t.prov->c[3]));
    return {ss.rc->Attrs.Color.MaskRGBA, ss.fb->ndraw, ss.fb->draw[0], ss.fb->draw[1], t.a->z, t.b->z, t.c->z,
            t.zoff, WordColour(t.a->c), WordColour(t.b->c), WordColour(t.c->c), flatWord, t.a->oow, t.b->oow,
            t.c->oow};
}

/* One fragment of a plain fill, from its weights: its depth tested and
 * written by a mask, not a branch (random depths make the branch a coin
 * toss, and a failing fragment rewrites what is there), then its colour
 * word written through the colour mask. zp is its depth (null without a
 * depth test), at its index in the colour buffers. */
template <int Func, bool Write>
[[gnu::always_inline]] inline GLuint depthKeep(const PlainFragmentKit &k, double l0, double l1, double l2, GLfloat *zp)
{
    GLuint keep = k.mask;
    if constexpr (Func != 0) {
        double zz = l0 * k.az + l1 * k.bz + l2 * k.cz + k.zoff;
        double zc = zz < 0.0 ? 0.0 : (zz > 1.0 ? 1.0 : zz);
        if (!(zc == zc)) zc = 0.0;
        const float z = (float)zc;
        const float old = *zp;
        const GLuint pass = depthPass<Func>(z, old) ? ~0u : 0u;
        if (Write) {
            const uint32_t zb = std::bit_cast<uint32_t>(z), ob = std::bit_cast<uint32_t>(old);
            *zp = std::bit_cast<float>((zb & pass) | (ob & ~pass));
        }
        keep &= pass;
    }
    return keep;
}

/* The colour word of a fragment through the keep mask of depthKeep, into
 * every draw buffer at index at. */
[[gnu::always_inline]] inline void plainWrite(const PlainFragmentKit &k, GLuint nw, GLuint keep, size_t at)
{
    if (k.ndraw >= 1) {
        GLuint &px = k.draw0[at];
        px = (px & ~keep) | (nw & keep);
    }
    if (k.ndraw == 2) {
        GLuint &px = k.draw1[at];
        px = (px & ~keep) | (nw & keep);
    }
}

template <int Func, bool Write, bool Flat, bool Persp>
[[gnu::always_inline]] inline void plainFragment(const PlainFragmentKit &k, double l0, double l1, double l2,
                                                 GLfloat *zp, size_t at)
{
    const GLuint keep = depthKeep<Func, Write>(k, l0, l1, l2, zp);
    GLuint nw;
    if constexpr (Flat) {
        nw = k.flatWord;
    } else {
        if constexpr (Persp) perspWeights(l0, l1, l2, k.wa, k.wb, k.wc);
        nw = smoothWord(l0, l1, l2, k.ca, k.cb, k.cc);
    }
    plainWrite(k, nw, keep, at);
}

#if defined(__SSE2__)
/* A triangle of at most 8 x 8 pixel centres (and edge functions in 32
 * bits): its coverage is one 64-bit mask, row by row from py0, made
 * without a branch, then its fragments are visited bit by bit. A tiny
 * triangle's rows are short and of every length, so walking them run by
 * run costs more in mispredicted loop ends than the fragments do. Each
 * fragment is computed exactly as fillPlain's single step computes it. */
template <int Func, bool Write, bool Flat, bool Persp>
void fillTiny(const SpanSet &ss, const Tri &t, int band, int bands) {
    const FB &fb = *ss.fb;
    const PlainFragmentKit k = plainKit<Flat>(ss, t);
    GLfloat *const depth = fb.depth;
    const size_t width = (size_t)fb.w;
    const double inv = t.inv;
    const long long s0 = t.step[0], s1 = t.step[1], s2 = t.step[2];
    const long long r0 = t.rowStep[0], r1 = t.rowStep[1], r2 = t.rowStep[2];
    const long long px0 = t.px0, py0 = t.py0;
    const int cols = (int)(t.px1 - px0) + 1, rows = (int)(t.py1 - py0) + 1;
    /* lanes j = 0..3 and 4..7 of each edge function along a row */
    const int st0 = (int)s0, st1 = (int)s1, st2 = (int)s2;
    const __m128i lo0 = _mm_setr_epi32(0, st0, 2 * st0, 3 * st0), hi0 = _mm_add_epi32(lo0, _mm_set1_epi32(4 * st0));
    const __m128i lo1 = _mm_setr_epi32(0, st1, 2 * st1, 3 * st1), hi1 = _mm_add_epi32(lo1, _mm_set1_epi32(4 * st1));
    const __m128i lo2 = _mm_setr_epi32(0, st2, 2 * st2, 3 * st2), hi2 = _mm_add_epi32(lo2, _mm_set1_epi32(4 * st2));
    const __m128i R0 = _mm_set1_epi32((int)r0), R1 = _mm_set1_epi32((int)r1), R2 = _mm_set1_epi32((int)r2);
    __m128i v0 = _mm_set1_epi32((int)(t.row0[0] - t.need[0]));
    __m128i v1 = _mm_set1_epi32((int)(t.row0[1] - t.need[1]));
    __m128i v2 = _mm_set1_epi32((int)(t.row0[2] - t.need[2]));
    unsigned long long out = 0; /* a set bit: a sample outside */
    for (int r = 0; r < 8; ++r) {
        const __m128i a = _mm_or_si128(_mm_or_si128(_mm_add_epi32(v0, lo0), _mm_add_epi32(v1, lo1)),
                                       _mm_add_epi32(v2, lo2));
        const __m128i b = _mm_or_si128(_mm_or_si128(_mm_add_epi32(v0, hi0), _mm_add_epi32(v1, hi1)),
                                       _mm_add_epi32(v2, hi2));
        const unsigned bits = (unsigned)_mm_movemask_ps(_mm_castsi128_ps(a)) |
                              ((unsigned)_mm_movemask_ps(_mm_castsi128_ps(b)) << 4);
        out |= (unsigned long long)bits << (8 * r);
        v0 = _mm_add_epi32(v0, R0);
        v1 = _mm_add_epi32(v1, R1);
        v2 = _mm_add_epi32(v2, R2);
    }
    /* the box's columns in every row, and its rows */
    unsigned long long keepBits = 0x0101010101010101ull * ((1u << cols) - 1u);
    if (rows < 8) keepBits &= (1ull << (8 * rows)) - 1ull;
    if (bands > 1)
        for (int r = 0; r < rows; ++r)
            if ((int)(((py0 + r) >> 3) % bands) != band) keepBits &= ~(0xFFull << (8 * r));
    unsigned long long cov = ~out & keepBits;
    while (cov) {
        const int i = __builtin_ctzll(cov);
        cov &= cov - 1;
        const long long r = i >> 3, j = i & 7;
        const long long w0 = t.row0[0] + r0 * r + s0 * j, w1 = t.row0[1] + r1 * r + s1 * j,
                        w2 = t.row0[2] + r2 * r + s2 * j;
        const long long x = px0 + j;
        const size_t row = (size_t)(py0 + r) * width;
        const double l0 = (double)w0 * inv, l1 = (double)w1 * inv, l2 = (double)w2 * inv;
        plainFragment<Func, Write, Flat, Persp>(k, l0, l1, l2, Func != 0 ? depth + row + (size_t)x : nullptr,
                                                row + (size_t)x);
    }
}
#endif

/* Untextured, unfogged, plainly written triangles (the commonest kind of
 * small one): depth, colour and the write in one pass over each run, with
 * no chunk in between. Persp: smooth colours with corrected weights. */
template <int Func, bool Write, bool Flat, bool Persp>
void fillPlain(const SpanSet &ss, const Tri &t, int band, int bands) {
#if defined(__SSE2__)
    if (t.small && t.px1 - t.px0 < 8 && t.py1 - t.py0 < 8) {
        fillTiny<Func, Write, Flat, Persp>(ss, t, band, bands);
        return;
    }
#endif
    /* Everything the loops read is taken into locals first: the writes
     * below go through pointers the compiler cannot tell apart from the
     * records, and would make it read them again for every fragment. */
    const FB &fb = *ss.fb;
    const PlainFragmentKit k = plainKit<Flat>(ss, t);
    const auto &[mask, ndraw, draw0, draw1, az, bz, cz, zoff, ca, cb, cc, flatWord, wa, wb, wc] = k;
    GLfloat *const depth = fb.depth;
    const size_t width = (size_t)fb.w;
    const double inv = t.inv;
    const long long s0 = t.step[0], s1 = t.step[1], s2 = t.step[2];
    const long long px0 = t.px0;
#if defined(__SSE2__)
    const bool pairs = t.small;
    const __m128d INV = _mm_set1_pd(inv), AZ = _mm_set1_pd(az), BZ = _mm_set1_pd(bz), CZ = _mm_set1_pd(cz),
                  ZOFF = _mm_set1_pd(zoff), ONE = _mm_set1_pd(1.0), WA = _mm_set1_pd(wa), WB = _mm_set1_pd(wb),
                  WC = _mm_set1_pd(wc);
    const __m128i D0 = _mm_set1_epi32((int)(2 * s0)), D1 = _mm_set1_epi32((int)(2 * s1)),
                  D2 = _mm_set1_epi32((int)(2 * s2));
#endif
    eachRun(t, band, bands, [&](long long py, long long klo, long long khi, const long long *w) __attribute__((always_inline)) {
        long long w0 = w[0] + s0 * klo, w1 = w[1] + s1 * klo, w2 = w[2] + s2 * klo;
        const size_t row = (size_t)py * width;
        GLfloat *zrow = Func != 0 ? depth + row : nullptr; /* without a depth test there may be no buffer */
        long long x = px0 + klo;
        const long long x1 = px0 + khi;
#if defined(__SSE2__)
        if (pairs && x < x1) {
            /* two fragments a step: the same expressions lane for lane,
             * the edge functions exact in 32 bits */
            __m128i V0 = _mm_setr_epi32((int)w0, (int)(w0 + s0), 0, 0);
            __m128i V1 = _mm_setr_epi32((int)w1, (int)(w1 + s1), 0, 0);
            __m128i V2 = _mm_setr_epi32((int)w2, (int)(w2 + s2), 0, 0);
            for (; x < x1; x += 2) {
                __m128d L0 = _mm_mul_pd(_mm_cvtepi32_pd(V0), INV), L1 = _mm_mul_pd(_mm_cvtepi32_pd(V1), INV),
                        L2 = _mm_mul_pd(_mm_cvtepi32_pd(V2), INV);
                V0 = _mm_add_epi32(V0, D0);
                V1 = _mm_add_epi32(V1, D1);
                V2 = _mm_add_epi32(V2, D2);
                GLuint keepA = mask, keepB = mask;
                if constexpr (Func != 0) {
                    const __m128d zz = _mm_add_pd(
                        _mm_add_pd(_mm_add_pd(_mm_mul_pd(L0, AZ), _mm_mul_pd(L1, BZ)), _mm_mul_pd(L2, CZ)), ZOFF);
                    const __m128d gt = _mm_cmpgt_pd(zz, ONE);
                    __m128d zc = _mm_or_pd(_mm_and_pd(gt, ONE), _mm_andnot_pd(gt, zz));
                    zc = _mm_andnot_pd(_mm_or_pd(_mm_cmplt_pd(zz, _mm_setzero_pd()), _mm_cmpunord_pd(zz, zz)), zc);
                    const __m128 z = _mm_cvtpd_ps(zc);
                    const __m128 old = _mm_castsi128_ps(_mm_loadl_epi64((const __m128i *)(zrow + x)));
                    const __m128 pass = depthPass4<Func>(z, old);
                    if (Write)
                        _mm_storel_epi64((__m128i *)(zrow + x),
                                         _mm_castps_si128(_mm_or_ps(_mm_and_ps(pass, z), _mm_andnot_ps(pass, old))));
                    const __m128i pm = _mm_castps_si128(pass);
                    keepA &= (GLuint)_mm_cvtsi128_si32(pm);
                    keepB &= (GLuint)_mm_cvtsi128_si32(_mm_shuffle_epi32(pm, 1));
                }
                GLuint nwA, nwB;
                if constexpr (Flat) {
                    nwA = nwB = flatWord;
                } else {
                    if constexpr (Persp) perspWeights2(L0, L1, L2, WA, WB, WC);
                    nwA = smoothWordL((Pair)_mm_unpacklo_pd(L0, L0), (Pair)_mm_unpacklo_pd(L1, L1),
                                      (Pair)_mm_unpacklo_pd(L2, L2), ca, cb, cc);
                    nwB = smoothWordL((Pair)_mm_unpackhi_pd(L0, L0), (Pair)_mm_unpackhi_pd(L1, L1),
                                      (Pair)_mm_unpackhi_pd(L2, L2), ca, cb, cc);
                }
                if (ndraw >= 1) {
                    GLuint *px = draw0 + row + (size_t)x;
                    px[0] = (px[0] & ~keepA) | (nwA & keepA);
                    px[1] = (px[1] & ~keepB) | (nwB & keepB);
                }
                if (ndraw == 2) {
                    GLuint *px = draw1 + row + (size_t)x;
                    px[0] = (px[0] & ~keepA) | (nwA & keepA);
                    px[1] = (px[1] & ~keepB) | (nwB & keepB);
                }
            }
            if (x > x1) return;
            const long long k = x - (px0 + klo);
            w0 += s0 * k;
            w1 += s1 * k;
            w2 += s2 * k;
        }
#endif
        for (; x <= x1; ++x, w0 += s0, w1 += s1, w2 += s2) {
            const double l0 = (double)w0 * inv, l1 = (double)w1 * inv, l2 = (double)w2 * inv;
            /* Depth decides by a mask, not a branch: random depths make the
             * branch a coin toss, and a failing fragment rewrites what is there. */
            plainFragment<Func, Write, Flat, Persp>(k, l0, l1, l2, Func != 0 ? zrow + x : nullptr, row + (size_t)x);
        }
    });
}


using FillFn = std::remove_extent_t<decltype(SpanSet::fill)>;

/* A flat colour needs no correction: its corrected instance is the linear one. */
template <bool Flat, bool Persp, size_t... I>
constexpr std::array<FillFn, 2 * sizeof...(I)> plainTable(std::index_sequence<I...>) {
    return {{fillPlain<kFuncs[I], false, Flat, Persp && !Flat>..., fillPlain<kFuncs[I], true, Flat, Persp && !Flat>...}};
}
constexpr std::array<FillFn, 16> kPlain[2][2] = {
    {plainTable<false, false>(std::make_index_sequence<8>{}), plainTable<false, true>(std::make_index_sequence<8>{})},
    {plainTable<true, false>(std::make_index_sequence<8>{}), plainTable<true, true>(std::make_index_sequence<8>{})}};

/* One point or line fragment, for the states the fast fill takes without
 * blending: writeFragment's depth test and plain write, with nothing
 * tested that cannot apply. */
template <int Func, bool Write>
void putFragment(FB &fb, int x, int y, const Frag &f, FragKind) {
    const size_t idx = fbIndex(fb, x, y);
    if constexpr (Func != 0) {
        double zc = f.z < 0.0 ? 0.0 : (f.z > 1.0 ? 1.0 : f.z);
        if (!(zc == zc)) zc = 0.0;
        const float z = (float)zc;
        if (!depthPass<Func>(z, fb.depth[idx])) return;
        if (Write) fb.depth[idx] = z;
    }
    const GLuint mask = fb.rc->Attrs.Color.MaskRGBA, nw = pack(f.r, f.g, f.b, f.a);
    for (int k = 0; k < fb.ndraw; ++k) {
        GLuint &px = fb.draw[k][idx];
        px = (px & ~mask) | (nw & mask);
    }
}

template <size_t... I>
constexpr std::array<PutFn, 2 * sizeof...(I)> putTable(std::index_sequence<I...>) {
    return {{putFragment<kFuncs[I], false>..., putFragment<kFuncs[I], true>...}};
}
constexpr auto kPut = putTable(std::make_index_sequence<8>{});

constexpr FillFn kPlainNoDepth[2][2] = {{fillPlain<0, false, false, false>, fillPlain<0, false, false, true>},
                                        {fillPlain<0, false, true, false>, fillPlain<0, false, true, false>}};

/* ---- textured fill with a linear filter ---- */

#if defined(__SSE2__)
/* The fragments of one run of a textured fill between its stages: each
 * one's colour (its bytes as reals in [0, 255], in the lane order of a
 * colour word's bytes: blue, green, red, alpha), the mask it is written
 * through (its depth test's, where there is one), the fractions of s and t
 * past their floors, which is all a repeating texture needs of them, and
 * its textured colour word. A stepped run has no fractions per fragment:
 * each level's texel positions (as the filter takes them, in 32.32 fixed
 * point) at its first fragment and their change per fragment instead. */
struct LinearLevel;
struct TexRun {
    int n = 0;
    bool stepped = false;
    __m128i u0[2] = {}, du[2] = {};
    /* where the level of detail varies: every level, and each fragment's
     * level and blend with the next (0: that level alone) */
    const LinearLevel *levels = nullptr;
    int level[kChunk + 1];
    float fr[kChunk + 1];
    double q[kChunk + 1];            /* in perspective, 1 / (the interpolated 1/w) of each fragment */
    GLuint word[kChunk];
    GLuint keep[kChunk];
    __m128d st[kChunk];
    __m128 colour[kChunk];
};

/* v - floor(v) on both lanes of a coordinate pair clamped as texelCoord
 * clamps it (NaN giving 0), in [0, 1]. */
inline __m128d fracPair(__m128d v) {
    v = _mm_andnot_pd(_mm_cmpunord_pd(v, v), v);
    v = _mm_max_pd(_mm_min_pd(v, _mm_set1_pd(1e6)), _mm_set1_pd(-1e6));
    const __m128d i = _mm_cvtepi32_pd(_mm_cvttpd_epi32(v));
    /* truncation rounds a negative value up: one less there */
    const __m128d fl = _mm_sub_pd(i, _mm_and_pd(_mm_cmpgt_pd(i, v), _mm_set1_pd(1.0)));
    return _mm_sub_pd(v, fl);
}

/* One level of a repeating 2D texture as the fixed-point filter reads it. */
struct LinearLevel {
    const GLubyte *texels; /* texel (0, 0), past the border */
    size_t row;            /* bytes from one row to the next */
    __m128i mask;          /* size - 1 both ways (powers of two, at most 2^15) */
    __m128d scale;         /* the sizes in 16384ths of a texel */
    LinearLevel() = default;
    explicit LinearLevel(const TexView &v)
        : texels(v.texels + (size_t)((v.b * v.stride + v.b) * 4)), row((size_t)v.stride * 4),
          mask(_mm_setr_epi32((int)(v.w - 1), (int)(v.h - 1), 0, 0)),
          scale(_mm_setr_pd((double)v.w * 16384.0, (double)v.h * 16384.0)) {}
};

/* Weights are 14-bit fractions: a texel's component times its weight, and
 * a row's blend in 128ths of a step times a weight, fit the 16-bit lanes
 * and 32-bit sums of the multiply-add. */
constexpr int kWeightBits = 14;
constexpr int kWeightOne = 1 << kWeightBits;


/* A sample's place on each axis (s, t in lanes 0, 1) in 16384ths of a
 * texel, half a texel less and one texel more (so positive, and truncation
 * floors it), from its fractions. */
[[gnu::always_inline]] inline __m128d texelPlace(const LinearLevel &lv, __m128d st) {
    return _mm_add_pd(_mm_mul_pd(st, lv.scale), _mm_set1_pd((double)(kWeightOne / 2)));
}

/* The bilinear filter of one level at the place u (lanes 0, 1, as
 * texelPlace gives it, truncated), in fixed point: each row's two texels
 * weighed (to 128ths of a step), then the two rows; the four components in
 * steps times 128 * 16384, in the lane order of a colour word's bytes. */
[[gnu::always_inline]] inline __m128i bilinear8(const LinearLevel &lv, __m128i u) {
    /* the texel left of the place and the one right of it, both wrapped,
     * and the right one's weight */
    const __m128i one = _mm_set1_epi32(1), wone = _mm_set1_epi32(kWeightOne);
    const __m128i i = _mm_sub_epi32(_mm_srli_epi32(u, kWeightBits), one);
    /* i0, j0, i1, j1 */
    const __m128i at = _mm_unpacklo_epi64(_mm_and_si128(i, lv.mask), _mm_and_si128(_mm_add_epi32(i, one), lv.mask));
    const __m128i f = _mm_and_si128(u, _mm_sub_epi32(wone, one));
    /* the pairs (1 - f, f) of each axis, as 16-bit lanes */
    const __m128i wxy = _mm_or_si128(_mm_slli_epi32(f, 16), _mm_sub_epi32(wone, f));
    const __m128i wx = _mm_shuffle_epi32(wxy, 0x00), wy = _mm_shuffle_epi32(wxy, 0x55);
    const size_t i0 = (size_t)_mm_extract_epi16(at, 0), j0 = (size_t)_mm_extract_epi16(at, 2),
                 i1 = (size_t)_mm_extract_epi16(at, 4), j1 = (size_t)_mm_extract_epi16(at, 6);
    const GLubyte *r0 = lv.texels + j0 * lv.row, *r1 = lv.texels + j1 * lv.row;
    auto load = [](const GLubyte *p) {
        uint32_t v;
        std::memcpy(&v, p, 4);
        return _mm_cvtsi32_si128((int)v);
    };
    const __m128i zero = _mm_setzero_si128();
    /* r00 r10 g00 g10 b00 b10 a00 a10, as 16 bits each */
    const __m128i top = _mm_unpacklo_epi8(_mm_unpacklo_epi8(load(r0 + i0 * 4), load(r0 + i1 * 4)), zero);
    const __m128i bot = _mm_unpacklo_epi8(_mm_unpacklo_epi8(load(r1 + i0 * 4), load(r1 + i1 * 4)), zero);
    constexpr int down = kWeightBits - 7;
    /* each row's blend in 128ths of a step (truncated): at most 255 * 128 */
    const __m128i ht = _mm_srli_epi32(_mm_madd_epi16(top, wx), down);
    const __m128i hb = _mm_srli_epi32(_mm_madd_epi16(bot, wx), down);
    const __m128i v = _mm_madd_epi16(_mm_or_si128(ht, _mm_slli_epi32(hb, 16)), wy);
    return _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 0, 1, 2));
}

/* bilinear8's value as reals in [0, 1]. */
[[gnu::always_inline]] inline __m128 filteredReals(__m128i v) {
    return _mm_mul_ps(_mm_cvtepi32_ps(v), _mm_set1_ps((float)(1.0 / (128.0 * kWeightOne * 255.0))));
}

/* The place of 32.32 fixed-point positions (s, t in the two 64-bit lanes):
 * their whole parts, in lanes 0, 1. */
[[gnu::always_inline]] inline __m128i wholeParts(__m128i U) { return _mm_shuffle_epi32(U, _MM_SHUFFLE(3, 1, 3, 1)); }

/* The texture environment on a fragment's colour F (its bytes, in [0, 255])
 * with the filtered texel c and the environment colour cc (in [0, 1]), all
 * in the lanes of a colour word's bytes, as envApply applies it: the colour
 * word. */
template <int Env, int Base>
[[gnu::always_inline]] inline GLuint envWord(__m128 F, __m128 c, __m128 cc) {
    constexpr bool hc = Base != 0;
    constexpr bool ha = Base == 0 || Base == 2 || Base == 5 || Base == 3;
    const __m128 one = _mm_set1_ps(1.0f);
    /* in [0, 1] for the environments that blend; modulate works in steps */
    const __m128 f = Env == 0 ? F : _mm_mul_ps(F, _mm_set1_ps((float)(1.0 / 255.0)));
    __m128 o;
    bool m[4] = {hc, hc, hc, ha}; /* the lanes the environment changes */
    if constexpr (Env == 3) { /* replace */
        o = c;
    } else if constexpr (Env == 1) { /* decal */
        m[3] = false;
        if constexpr (Base == 4) {
            o = c;
        } else if constexpr (Base == 5) {
            const __m128 A = _mm_shuffle_ps(c, c, _MM_SHUFFLE(3, 3, 3, 3));
            o = _mm_add_ps(_mm_mul_ps(f, _mm_sub_ps(one, A)), _mm_mul_ps(c, A));
        } else {
            m[0] = m[1] = m[2] = false;
            o = f;
        }
    } else if constexpr (Env == 2) { /* blend */
        o = _mm_add_ps(_mm_mul_ps(f, _mm_sub_ps(one, c)), _mm_mul_ps(cc, c));
        if constexpr (Base != 3 && ha) {
            /* alpha other than intensity's is modulated */
            const __m128 mod = _mm_mul_ps(f, c);
            const __m128 last = _mm_castsi128_ps(_mm_setr_epi32(0, 0, 0, -1));
            o = _mm_or_ps(_mm_and_ps(last, mod), _mm_andnot_ps(last, o));
        }
    }
    const __m128 sel = _mm_castsi128_ps(_mm_setr_epi32(m[0] ? -1 : 0, m[1] ? -1 : 0, m[2] ? -1 : 0, m[3] ? -1 : 0));
    if constexpr (Env == 0) /* modulate, in steps: the lanes it leaves are times 1 */
        o = _mm_mul_ps(F, _mm_or_ps(_mm_and_ps(sel, c), _mm_andnot_ps(sel, one)));
    else
        o = _mm_mul_ps(_mm_or_ps(_mm_and_ps(sel, o), _mm_andnot_ps(sel, f)), _mm_set1_ps(255.0f));
    /* byteOf on every lane: o is in [0, 255], as everything it is made of;
     * the packs saturate what is not */
    const __m128i i = _mm_cvttps_epi32(_mm_add_ps(o, _mm_set1_ps(0.5f)));
    const __m128i w16 = _mm_packs_epi32(i, i);
    return (GLuint)_mm_cvtsi128_si32(_mm_packus_epi16(w16, w16));
}

/* The filter and the environment over one run: its words textured in place.
 * Instances that compile to the same code are kept apart: g++ 12 folds
 * them into one another and has left a folded one with an empty body,
 * which textured nothing. */
template <bool Two, int Env, int Base>
__attribute__((no_icf)) void texLinearRun(const TexPrim &tp, TexRun &run) {
    const LinearLevel l0(tp.lv[0]), l1(tp.lv[Two ? 1 : 0]);
    const __m128 cc = _mm_setr_ps((float)tp.cc[2], (float)tp.cc[1], (float)tp.cc[0], (float)tp.cc[3]);
    const __m128 keep = _mm_set1_ps((float)(1.0 - tp.fr)), take = _mm_set1_ps((float)tp.fr);
    auto texel = [&](int i, __m128i u, __m128i u1) __attribute__((always_inline)) {
        __m128 c = filteredReals(bilinear8(l0, u));
        if constexpr (Two) c = _mm_add_ps(_mm_mul_ps(keep, c), _mm_mul_ps(take, filteredReals(bilinear8(l1, u1))));
        run.word[i] = envWord<Env, Base>(run.colour[i], c, cc);
    };
    if (run.stepped) {
        /* the positions step on in fixed point */
        __m128i U = run.u0[0], U1 = run.u0[1];
        for (int i = 0; i < run.n; ++i) {
            texel(i, wholeParts(U), wholeParts(U1));
            U = _mm_add_epi64(U, run.du[0]);
            if constexpr (Two) U1 = _mm_add_epi64(U1, run.du[1]);
        }
        return;
    }
    for (int i = 0; i < run.n; ++i) {
        const __m128i u = _mm_cvttpd_epi32(texelPlace(l0, run.st[i]));
        texel(i, u, Two ? _mm_cvttpd_epi32(texelPlace(l1, run.st[i])) : u);
    }
}

/* The level (and for Mip 2 the blend with the next) of every fragment of
 * a run whose level of detail varies, two fragments at a time, as
 * chooseLevelFor<Mip> chooses them for a filter that is linear on both
 * sides of the switch-over (so at rho^2 = 1). The rates of fragment i in
 * texels are (kx + i dkx, ky + i dky) q^2 with q = run.q[i] = 1 / D (see
 * fillTexRuns), so the sums of their squares along x and along y are
 * quadratics in i, stepped on by their differences. rho^2 is clamped into
 * [1, top], top = 4^last: level 0 alone below, the last alone above, which
 * is what the bits of the two ends give (their mantissas 0, so their
 * blends 0). The level past the last fragment is -1, which no level is. */
template <int Mip>
[[gnu::always_inline]] inline void lodRun(TexRun &run, Pair kx, Pair dkx, Pair ky, Pair dky, double top) {
    /* a quadratic a + b i + c i^2 at i and i + 1 (the lanes), its change
     * to i + 2 and i + 3, and the change of that */
    auto quadratic = [](Pair k, Pair dk, __m128d &v, __m128d &dv, __m128d &ddv) {
        const Pair kk = k * k, kd = k * dk, dd = dk * dk;
        const double a = kk[0] + kk[1], b = 2.0 * (kd[0] + kd[1]), c = dd[0] + dd[1];
        v = _mm_setr_pd(a, a + b + c);
        /* f(i + 2) - f(i) = 2b + 4c (i + 1) */
        dv = _mm_setr_pd(2.0 * b + 4.0 * c, 2.0 * b + 8.0 * c);
        ddv = _mm_set1_pd(8.0 * c);
    };
    __m128d rx, drx, ddrx, ry, dry, ddry;
    quadratic(kx, dkx, rx, drx, ddrx);
    quadratic(ky, dky, ry, dry, ddry);
    const __m128d one = _mm_set1_pd(1.0), hi = _mm_set1_pd(top);
    const __m128i bias = _mm_set1_epi64x(1023);
    const int n = run.n; /* in a local: the stores of levels could be to it */
    for (int i = 0; i < n; i += 2) {
        const __m128d q = _mm_loadu_pd(run.q + i), q2 = _mm_mul_pd(q, q);
        /* max(rho^2, 1) takes NaN to 1, magnified */
        const __m128d r2 = _mm_min_pd(_mm_max_pd(_mm_mul_pd(_mm_max_pd(rx, ry), _mm_mul_pd(q2, q2)), one), hi);
        const __m128i bits = _mm_castpd_si128(r2);
        __m128i level;
        if constexpr (Mip == 1) {
            const __m128i up = _mm_add_epi64(bits, _mm_set1_epi64x((1ll << 52) - 1));
            level = _mm_srli_epi64(_mm_sub_epi64(_mm_srli_epi64(up, 52), bias), 1);
        } else {
            level = _mm_srli_epi64(_mm_sub_epi64(_mm_srli_epi64(bits, 52), bias), 1);
            const __m128i at = _mm_and_si128(_mm_srli_epi64(bits, 42), _mm_set1_epi64x(2047));
            run.fr[i] = kLodFraction.v[_mm_cvtsi128_si32(at)];
            run.fr[i + 1] = kLodFraction.v[_mm_cvtsi128_si32(_mm_shuffle_epi32(at, 2))];
        }
        /* the two lanes' levels as two ints (run.level has room for the
         * fragment past an odd count) */
        _mm_storel_epi64((__m128i *)(run.level + i), _mm_shuffle_epi32(level, _MM_SHUFFLE(3, 1, 2, 0)));
        rx = _mm_add_pd(rx, drx);
        drx = _mm_add_pd(drx, ddrx);
        ry = _mm_add_pd(ry, dry);
        dry = _mm_add_pd(dry, ddry);
    }
    run.level[n] = -1;
}

/* texLinearRun for a run whose fragments each have their own level and
 * blend (run.level, run.fr), taken a stretch of one level at a time: the
 * last level alone, any other blended with the next (by a fraction that
 * is 0 only where the level of detail is a whole level, which the blend
 * then leaves alone), but level 0, whose magnified fragments (fraction 0)
 * take it alone. */
template <bool Two, int Env, int Base>
__attribute__((no_icf)) void texLinearRunAt(const TexPrim &tp, TexRun &run) {
    const __m128 cc = _mm_setr_ps((float)tp.cc[2], (float)tp.cc[1], (float)tp.cc[0], (float)tp.cc[3]);
    const int last = tp.rule.last;
    for (int i = 0; i < run.n;) {
        const int level = run.level[i];
        const LinearLevel l0 = run.levels[level], l1 = run.levels[level + 1];
        auto one = [&](int i) __attribute__((always_inline)) {
            return filteredReals(bilinear8(l0, _mm_cvttpd_epi32(texelPlace(l0, run.st[i]))));
        };
        auto blend = [&](int i, __m128 c) __attribute__((always_inline)) {
            const __m128 c1 = filteredReals(bilinear8(l1, _mm_cvttpd_epi32(texelPlace(l1, run.st[i]))));
            return _mm_add_ps(c, _mm_mul_ps(_mm_load1_ps(run.fr + i), _mm_sub_ps(c1, c)));
        };
        if (!Two || level == last) {
            for (; run.level[i] == level; ++i) run.word[i] = envWord<Env, Base>(run.colour[i], one(i), cc);
        } else if (level == 0) {
            for (; run.level[i] == level; ++i) {
                __m128 c = one(i);
                if (run.fr[i] != 0.0f) c = blend(i, c);
                run.word[i] = envWord<Env, Base>(run.colour[i], c, cc);
            }
        } else {
            for (; run.level[i] == level; ++i) run.word[i] = envWord<Env, Base>(run.colour[i], blend(i, one(i)), cc);
        }
    }
}

using TexRunFn = void (*)(const TexPrim &, TexRun &);

/* texLinearRun instances by [two][env][base], and texLinearRunAt's. */
template <size_t... I>
constexpr std::array<TexRunFn, sizeof...(I)> texRunTable(std::index_sequence<I...>) {
    return {{texLinearRun<((I / 24) & 1) != 0, (int)((I / 6) % 4), (int)(I % 6)>...}};
}
constexpr auto kTexLinear = texRunTable(std::make_index_sequence<48>{});
template <size_t... I>
constexpr std::array<TexRunFn, sizeof...(I)> texRunAtTable(std::index_sequence<I...>) {
    return {{texLinearRunAt<((I / 24) & 1) != 0, (int)((I / 6) % 4), (int)(I % 6)>...}};
}
constexpr auto kTexLinearAt = texRunAtTable(std::make_index_sequence<48>{});

/* A run's words into every draw buffer from index at, four at a time:
 * through each one's mask (Keep), or through the colour mask alone. */
template <bool Keep>
inline void writeRun(const PlainFragmentKit &k, const TexRun &run, size_t at) {
    GLuint *const dst[2] = {k.draw0 + at, k.ndraw == 2 ? k.draw1 + at : nullptr};
    const GLuint *const keep = run.keep;
    const __m128i mask = _mm_set1_epi32((int)k.mask);
    for (int b = 0; b < k.ndraw && b < 2; ++b) {
        GLuint *const d = dst[b];
        if (!Keep && k.mask == ~0u) {
            std::memcpy(d, run.word, (size_t)run.n * sizeof(GLuint));
            continue;
        }
        int i = 0;
        for (; i + 4 <= run.n; i += 4) {
            const __m128i w = _mm_loadu_si128((const __m128i *)(run.word + i));
            const __m128i m = Keep ? _mm_loadu_si128((const __m128i *)(keep + i)) : mask;
            const __m128i p = _mm_loadu_si128((const __m128i *)(d + i));
            _mm_storeu_si128((__m128i *)(d + i), _mm_or_si128(_mm_and_si128(m, w), _mm_andnot_si128(m, p)));
        }
        for (; i < run.n; ++i) {
            const GLuint m = Keep ? keep[i] : k.mask;
            d[i] = (d[i] & ~m) | (run.word[i] & m);
        }
    }
}

/* A textured triangle with a linear filter on a repeating 2D texture,
 * written plainly: depth, colour word and texture coordinates in one pass
 * over each run of a row, the filter over the run, then the write. Depth
 * is computed per fragment as every fill computes it; colour and texture
 * coordinates step along the run from its first fragment (their sums over
 * the weights being affine in x, or their products with 1/w for Persp,
 * divided by the interpolated 1/w at each fragment). */
template <int Func, bool Write, bool Persp, bool Lod>
void fillTexRuns(const SpanSet &ss, const Tri &t, const TexPrim &tp, int band, int bands) {
    const TexRunFn sample = (Lod ? kTexLinearAt : kTexLinear)[(size_t)(tp.two ? 24 : 0) + (size_t)tp.env * 6 +
                                                             (size_t)tp.base];
    const FB &fb = *ss.fb;
    const bool flat = t.prov != nullptr;
    const PlainFragmentKit k = flat ? plainKit<true>(ss, t) : plainKit<false>(ss, t);
    GLfloat *const depth = fb.depth;
    const size_t width = (size_t)fb.w;
    const double inv = t.inv;
    const long long s0 = t.step[0], s1 = t.step[1], s2 = t.step[2];
    /* each vertex's data (times its 1/w for Persp): colour (blue, green)
     * (red, alpha) and (s, t); flat colours are not interpolated */
    const WV *const v[3] = {t.a, t.b, t.c};
    Pair vbg[3], vra[3], vst[3];
    const double wv[3] = {Persp ? t.a->oow : 1.0, Persp ? t.b->oow : 1.0, Persp ? t.c->oow : 1.0};
    for (int i = 0; i < 3; ++i) {
        const Pair h = {wv[i], wv[i]};
        vbg[i] = Pair{v[i]->c[2], v[i]->c[1]} * h;
        vra[i] = Pair{v[i]->c[0], v[i]->c[3]} * h;
        vst[i] = Pair{v[i]->s, v[i]->t} * h;
    }
    /* a sum over the weights at weights l, and its change per pixel */
    const double d0 = (double)s0 * inv, d1 = (double)s1 * inv, d2 = (double)s2 * inv;
    auto sum = [](const Pair p[3], double l0, double l1, double l2) {
        return Pair{l0, l0} * p[0] + Pair{l1, l1} * p[1] + Pair{l2, l2} * p[2];
    };
    auto lanes4 = [](Pair bg, Pair ra) { return _mm_movelh_ps(_mm_cvtpd_ps((__m128d)bg), _mm_cvtpd_ps((__m128d)ra)); };
    const __m128 dc = lanes4(sum(vbg, d0, d1, d2), sum(vra, d0, d1, d2));
    const __m128i fw = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128((int)k.flatWord), _mm_setzero_si128()),
                                          _mm_setzero_si128());
    const __m128 flatColour = _mm_cvtepi32_ps(fw);
    const Pair dst = sum(vst, d0, d1, d2);
    /* Without the correction the coordinates are affine along a run: its
     * fragments take the first one's fractions plus whole repeats enough
     * that none goes below 0, plus their steps, where that stays well
     * inside the filter's 32-bit texel positions (else each fragment
     * takes its own fractions). */
    const double as = std::fabs(dst[0]) * kChunk, at = std::fabs(dst[1]) * kChunk;
    const bool stepped = !Persp && (2.0 * as + 3.0) * (double)tp.lv[0].w < 65536.0 &&
                         (2.0 * at + 3.0) * (double)tp.lv[0].h < 65536.0;
    const Pair reach = {std::floor(as) + 1.0, std::floor(at) + 1.0};
    /* Stepped, each level's texel positions go on in 32.32 fixed point
     * from the run's first: its place as the filter takes it, and the
     * change of that per fragment, both times 2^32. */
    const int levels = tp.two ? 2 : 1;
    Pair scale[2], dplace[2];
    for (int l = 0; l < levels; ++l) {
        scale[l] = Pair{(double)tp.lv[l].w * kWeightOne, (double)tp.lv[l].h * kWeightOne};
        dplace[l] = dst * scale[l] * Pair{0x1p32, 0x1p32};
    }
    auto fixed = [](Pair p) { return _mm_set_epi64x((long long)p[1], (long long)p[0]); };
    TexRun run;
    if (stepped)
        for (int l = 0; l < levels; ++l)
            run.du[l] = fixed(Pair{std::nearbyint(dplace[l][0]), std::nearbyint(dplace[l][1])});
    run.stepped = stepped;
    const double dh = d0 * wv[0] + d1 * wv[1] + d2 * wv[2];
    /* Lod: every level as the filter reads it (the last twice, so that a
     * level and the next are always two), and the rates of the sums (N of
     * s and t, and D, which is the sum of the weights times 1/w) as
     * texPrepare has them */
    LinearLevel lodLevels[Lod ? kMaxLevels + 1 : 1];
    const TexLod &g = tp.lod;
    const Pair nx = {g.nx[0], g.nx[1]}, ny = {g.ny[0], g.ny[1]}, size = {tp.size[0], tp.size[1]};
    const int last = tp.rule.last;
    const double top = tp.rule.top;
    if constexpr (Lod) {
        for (int l = 0; l <= last; ++l) lodLevels[l] = LinearLevel(tp.levels[l]);
        lodLevels[last + 1] = lodLevels[last];
        run.levels = lodLevels;
    }
    eachRun(t, band, bands, [&](long long py, long long klo, long long khi, const long long *w) __attribute__((always_inline)) {
        long long w0 = w[0] + s0 * klo, w1 = w[1] + s1 * klo, w2 = w[2] + s2 * klo;
        const size_t row = (size_t)py * width;
        GLfloat *zrow = Func != 0 ? depth + row : nullptr; /* without a depth test there may be no buffer */
        for (long long x0 = t.px0 + klo, hi = t.px0 + khi; x0 <= hi; x0 += kChunk) {
            const int n = (int)(std::min(hi, x0 + kChunk - 1) - x0 + 1);
            const double l0 = (double)w0 * inv, l1 = (double)w1 * inv, l2 = (double)w2 * inv;
            const Pair st0 = sum(vst, l0, l1, l2);
            /* linear coordinates step on from the run's first fractions */
            if (stepped) {
                const Pair fr0 = (Pair)fracPair((__m128d)st0) + reach;
                for (int l = 0; l < levels; ++l)
                    run.u0[l] = fixed((fr0 * scale[l] + Pair{kWeightOne / 2, kWeightOne / 2}) * Pair{0x1p32, 0x1p32});
            }
            const double h0 = l0 * wv[0] + l1 * wv[1] + l2 * wv[2];
            /* the colour (blue, green, red, alpha) in float lanes: within a
             * step of the exact sums, and textured after all */
            const __m128 c0 = lanes4(sum(vbg, l0, l1, l2), sum(vra, l0, l1, l2));
            __m128 fi = _mm_setzero_ps();
            if constexpr (Persp) {
                /* the quotients two at a time, each lane as 1.0 / (h0 + di * dh) */
                const __m128d H0 = _mm_set1_pd(h0), DH = _mm_set1_pd(dh), one = _mm_set1_pd(1.0);
                for (int i = 0; i < n; i += 2) {
                    const __m128d di = _mm_setr_pd((double)i, (double)(i + 1));
                    _mm_storeu_pd(run.q + i, _mm_div_pd(one, _mm_add_pd(H0, _mm_mul_pd(di, DH))));
                }
            }
            for (int i = 0; i < n; ++i, w0 += s0, w1 += s1, w2 += s2) {
                if constexpr (Func != 0)
                    run.keep[i] = depthKeep<Func, Write>(k, (double)w0 * inv, (double)w1 * inv, (double)w2 * inv,
                                                         zrow + x0 + i);
                const double di = (double)i;
                const Pair I = {di, di};
                __m128 f = flatColour;
                __m128 c = _mm_add_ps(c0, _mm_mul_ps(fi, dc));
                fi = _mm_add_ps(fi, _mm_set1_ps(1.0f));
                if constexpr (Persp) {
                    const double q = run.q[i];
                    const Pair Q = {q, q};
                    const Pair st = (st0 + I * dst) * Q;
                    run.st[i] = fracPair((__m128d)st);
                    c = _mm_mul_ps(c, _mm_set1_ps((float)q));
                } else if (!stepped) {
                    run.st[i] = fracPair((__m128d)(st0 + I * dst));
                }
                if (!flat) {
                    /* rounded as roundByte rounds (NaN truncating to the
                     * least integer, which the bound takes to 0) */
                    const __m128 b = _mm_cvtepi32_ps(_mm_cvttps_epi32(_mm_add_ps(c, _mm_set1_ps(0.5f))));
                    f = _mm_min_ps(_mm_max_ps(b, _mm_setzero_ps()), _mm_set1_ps(255.0f));
                }
                run.colour[i] = f;
            }
            run.n = n;
            if constexpr (Lod) {
                /* The rates of s and t in texels at fragment i, (dN - st dD)
                 * / D with st = N / D, are (dN D - N dD) / D^2, and with N
                 * and D affine along the run so is the numerator: kx + i dkx
                 * and ky + i dky, each way. */
                const Pair kx = (nx * h0 - st0 * g.dx) * size, dkx = (nx * dh - dst * g.dx) * size;
                const Pair ky = (ny * h0 - st0 * g.dy) * size, dky = (ny * dh - dst * g.dy) * size;
                if (tp.two)
                    lodRun<2>(run, kx, dkx, ky, dky, top);
                else
                    lodRun<1>(run, kx, dkx, ky, dky, top);
            }
            sample(tp, run);
            writeRun<Func != 0>(k, run, row + (size_t)x0);
        }
    });
}

/* A triangle whose level of detail varies (in perspective only, the
 * coordinates here never being projective) chooses per fragment. */
template <int Func, bool Write, bool Persp>
void fillTex(const SpanSet &ss, const Tri &t, const TexPrim &tp, int band, int bands) {
    if constexpr (Persp) {
        if (tp.varies) {
            fillTexRuns<Func, Write, true, true>(ss, t, tp, band, bands);
            return;
        }
    }
    fillTexRuns<Func, Write, Persp, false>(ss, t, tp, band, bands);
}

using TexFillFn = std::remove_extent_t<decltype(SpanSet::texFill)>;

template <bool Persp, size_t... I>
constexpr std::array<TexFillFn, 2 * sizeof...(I)> texFillTable(std::index_sequence<I...>) {
    return {{fillTex<kFuncs[I], false, Persp>..., fillTex<kFuncs[I], true, Persp>...}};
}
constexpr std::array<TexFillFn, 16> kTexFill[2] = {texFillTable<false>(std::make_index_sequence<8>{}),
                                                    texFillTable<true>(std::make_index_sequence<8>{})};
#endif

} // namespace

void spanSetInit(SpanSet &ss, RasterContext *rc, const FB &fb, const TexSnap *snap, bool fog, bool flat) {
    const bool tex = snap != nullptr;
    ss.rc = rc;
    ss.fb = &fb;
    ss.snap = snap;
    ss.tex = tex;
    ss.fog = fog;
    ss.flat = flat;
    const RasterAttrs &A = rc->Attrs;
    const GLuint en = A.Enable.bits;
    /* Depth can go first only when nothing before it in writeFragment can
     * drop the fragment or leave a trace. */
    ss.fast = fb.rgba && !fb.wclip && !(en & (RENABLE_PolyStipple | RENABLE_AlphaTest)) &&
              !((en & RENABLE_Stencil) && fb.stencil);
    ss.put = writeFragment;
    ss.texFill[0] = ss.texFill[1] = nullptr;
    if (!ss.fast) {
        ss.depth[0] = ss.depth[1] = nullptr;
        ss.fill[0] = ss.fill[1] = nullptr;
        ss.write = writeGeneral;
        return;
    }
    const bool blended = (en & (RENABLE_Blend | RENABLE_ColorLogicOp)) != 0;
    ss.write = blended ? writeBlended : writePlain;
    if ((en & RENABLE_DepthTest) && fb.depth) {
        int f = 7; /* anything unknown compares as GL_ALWAYS */
        for (int i = 0; i < 8; ++i)
            if ((int)A.Depth.Func == kFuncs[i]) f = i;
        const size_t k = (size_t)f + (A.Depth.WriteEnable ? 8 : 0);
        for (int p = 0; p < 2; ++p) {
            ss.depth[p] = kDepth[p][k];
            ss.fill[p] = (tex || fog || blended) ? nullptr : kPlain[flat][p][k];
#if defined(__SSE2__)
            if (tex && !fog && !blended) ss.texFill[p] = kTexFill[p][k];
#endif
        }
        if (!blended) ss.put = kPut[k];
    } else {
        ss.depth[0] = depthRun<0, false, false>;
        ss.depth[1] = depthRun<0, false, true>;
        for (int p = 0; p < 2; ++p) ss.fill[p] = (tex || fog || blended) ? nullptr : kPlainNoDepth[flat][p];
#if defined(__SSE2__)
        if (tex && !fog && !blended) {
            ss.texFill[0] = fillTex<0, false, false>;
            ss.texFill[1] = fillTex<0, false, true>;
        }
#endif
        if (!blended) ss.put = putFragment<0, false>;
    }
}

void fillTriangle(const SpanSet &ss, const Tri &t, int band, int bands) {
    if (const FillFn fill = ss.fill[t.persp]) {
        fill(ss, t, band, bands);
        return;
    }
    TexPrim tp;
    TexFn texFn = nullptr;
    if (ss.tex) {
        texPrepare(*ss.snap, t, tp);
        /* a linear filter on a repeating 2D texture, written plainly,
         * takes the fixed-point filter; every other filter stays exact */
        if (const auto fill = ss.texFill[t.persp]; fill && tp.fast && tp.linear && !t.proj) {
            fill(ss, t, tp, band, bands);
            return;
        }
        texFn = texPick(tp, t.proj);
    }
    const DepthFn depth = ss.depth[t.persp];
    const auto cover = t.persp ? coverRun<true> : coverRun<false>;
    Chunk ch;
    eachRun(t, band, bands, [&](long long py, long long klo, long long khi, const long long *wr) {
        const long long lo = t.px0 + klo, hi = t.px0 + khi;
        long long w[3];
        for (int k = 0; k < 3; ++k) w[k] = wr[k] + t.step[k] * klo;
        for (long long x0 = lo; x0 <= hi; x0 += kChunk) {
            const long long x1 = std::min(hi, x0 + kChunk - 1);
            if (ss.fast)
                depth(ss, ch, t, py, x0, x1, w[0], w[1], w[2]);
            else
                cover(t, ch, x0, x1, w[0], w[1], w[2]);
            for (int k = 0; k < 3; ++k) w[k] += t.step[k] * (x1 - x0 + 1);
            if (!ch.n) continue;
            if (ss.fb->rgba) {
                colourRun(t, ch);
                if (texFn) texFn(ss, t, tp, ch);
                if (ss.fog) fogRun(ss, t, ch);
            } else {
                indexRun(ss, t, ch);
            }
            ss.write(ss, ch, py);
        }
    });
}

namespace {

/* The batch and its groups of eight rows (every one the batch touches),
 * each taken by the first thread to ask for it. */
struct BandJob {
    const SpanSet *ss;
    const Tri *t;
    size_t n;
    long long groups;
    std::atomic<long long> next{0};
};

/* Group after group, each of every triangle in order: the pixels of a
 * group belong to one thread, so each pixel still sees the triangles in
 * their order. The groups are asked for rather than dealt out, so that a
 * thread the system holds back (the machine busy with other work) leaves
 * its share to the others instead of holding up the whole job. */
void fillBand(void *arg, int, int) {
    BandJob &j = *(BandJob *)arg;
    for (long long g; (g = j.next.fetch_add(1, std::memory_order_relaxed)) < j.groups;)
        for (size_t i = 0; i < j.n; ++i) {
            const Tri &t = j.t[i];
            if (t.py0 <= t.py1 && t.py0 >> 3 <= g && g <= t.py1 >> 3) fillTriangle(*j.ss, t, (int)g, (int)j.groups);
        }
}

} // namespace

void fillTriangles(const SpanSet &ss, const Tri *t, size_t n) {
    /* Below this many pixels of bounding boxes, waking the workers costs
     * more than it brings. */
    constexpr long long kShared = 1 << 16;
    long long area = 0;
    for (size_t i = 0; i < n && area < kShared; ++i) area += (t[i].px1 - t[i].px0 + 1) * (t[i].py1 - t[i].py0 + 1);
    if (area >= kShared) {
        long long last = 0;
        for (size_t i = 0; i < n; ++i) last = std::max(last, t[i].py1);
        BandJob job{&ss, t, n, (last >> 3) + 1};
        if (runBands(fillBand, &job)) return;
    }
    for (size_t i = 0; i < n; ++i) fillTriangle(ss, t[i]);
}

} // namespace ras
