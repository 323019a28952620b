/* What the fill routines of spans.cpp, span_plain_fill.cpp,
 * span_fixed_fill*.cpp and span_samplers*.cpp share: the chunk of fragments
 * between the stages, the walk over a triangle's covered runs, the colour
 * and depth steps of a fragment, and the tables of template instances each
 * unit makes for spanSetInit and fillTriangle. Everything a fill calls per
 * pixel or per run is here, inline, so that it compiles into the fill's
 * loops; only the tables (read once per operation or primitive) are shared
 * across units. Internal to raster/. */
#ifndef RASTER_SPAN_KIT_H
#define RASTER_SPAN_KIT_H

#include "spans.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <type_traits>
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

#if defined(__SSE2__)
/* chooseLevelFor<Mip>'s level (Mip 1 or 2) on both 64-bit lanes of the
 * bits of rho^2 clamped into [1, 4^last], where the bits give level 0 and
 * the last level alone (their mantissas 0). */
template <int Mip>
[[gnu::always_inline]] inline __m128i levelOfBits2(__m128i bits) {
    static_assert(Mip == 1 || Mip == 2);
    if constexpr (Mip == 1) /* a mantissa other than 0 carries into the exponent for the ceiling */
        bits = _mm_add_epi64(bits, _mm_set1_epi64x((1ll << 52) - 1));
    return _mm_srli_epi64(_mm_sub_epi64(_mm_srli_epi64(bits, 52), _mm_set1_epi64x(1023)), 1);
}

/* chooseLevelFor<2>'s blend with the next level on both lanes of the same
 * bits, from kLodFraction. */
[[gnu::always_inline]] inline void lodFractions2(__m128i bits, float &f0, float &f1) {
    const __m128i at = _mm_and_si128(_mm_srli_epi64(bits, 42), _mm_set1_epi64x(2047));
    f0 = kLodFraction.v[_mm_cvtsi128_si32(at)];
    f1 = kLodFraction.v[_mm_cvtsi128_si32(_mm_shuffle_epi32(at, 2))];
}
#endif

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

/* The smooth colour of a fragment, packed, from its weights each in both
 * lanes of a pair. */
inline GLuint smoothWordL(Pair L0, Pair L1, Pair L2, const WordColour &a, const WordColour &b, const WordColour &c) {
    return wordOf(L0 * a.bg + L1 * b.bg + L2 * c.bg, L0 * a.ra + L1 * b.ra + L2 * c.ra);
}

inline GLuint smoothWord(double l0, double l1, double l2, const WordColour &a, const WordColour &b,
                         const WordColour &c) {
    return smoothWordL(Pair{l0, l0}, Pair{l1, l1}, Pair{l2, l2}, a, b, c);
}

/* ---- the depth test ---- */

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

/* The depth functions in the order of the tables' entries (GL_ALWAYS last,
 * taking anything unknown). */
constexpr int kFuncs[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};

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

/* ---- the tables of the fill routines, by unit ---- */

using FillFn = std::remove_extent_t<decltype(SpanSet::fill)>;
using TexFillFn = std::remove_extent_t<decltype(SpanSet::texFill)>;
using TexFn = void (*)(const SpanSet &, const Tri &, const TexPrim &, Chunk &);

/* span_plain_fill.cpp: fillPlain by [flat][persp][function + 8 * write],
 * and without a depth test by [flat][persp]. */
extern const std::array<FillFn, 16> kPlain[2][2];
extern const FillFn kPlainNoDepth[2][2];

#if defined(__SSE2__)
/* span_fixed_fill.cpp and span_fixed_fill_persp.cpp: the linear-filtered
 * textured fill of triangles whose vertices share 1/w and of those that
 * do not, by [function + 8 * write], and without a depth test. */
extern const std::array<TexFillFn, 16> kTexFill, kTexFillPersp;
extern const TexFillFn kTexFillNoDepth, kTexFillPerspNoDepth;
#endif

/* span_samplers.cpp and span_samplers_varying_level.cpp: the span
 * samplers of a chunk (texFast, and texFastAt for a level of detail that
 * varies), and texGeneral for the rest. */
extern const std::array<TexFn, 192> kTexFast;
extern const std::array<TexFn, 96> kTexFastAt;
void texGeneral(const SpanSet &ss, const Tri &t, const TexPrim &tp, Chunk &ch);

} // namespace ras

#endif
