/* The fixed-point textured fill (a linear filter on a repeating 2D
 * texture, written plainly), shared by its two units: span_fixed_fill.cpp
 * makes the filters and the fill of triangles whose vertices share 1/w,
 * span_fixed_fill_persp.cpp the fill in perspective, where the level of
 * detail may also vary per fragment. Internal to raster/. */
#ifndef RASTER_SPAN_FIXED_FILL_H
#define RASTER_SPAN_FIXED_FILL_H

#include "span_kit.h"

#if defined(__SSE2__)

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
#include <emmintrin.h>

namespace ras {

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
    const int n = run.n; /* in a local: the stores of levels could be to it */
    for (int i = 0; i < n; i += 2) {
        const __m128d q = _mm_loadu_pd(run.q + i), q2 = _mm_mul_pd(q, q);
        /* max(rho^2, 1) takes NaN to 1, magnified */
        const __m128d r2 = _mm_min_pd(_mm_max_pd(_mm_mul_pd(_mm_max_pd(rx, ry), _mm_mul_pd(q2, q2)), one), hi);
        const __m128i bits = _mm_castpd_si128(r2);
        const __m128i level = levelOfBits2<Mip>(bits);
        if constexpr (Mip == 2) lodFractions2(bits, run.fr[i], run.fr[i + 1]);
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

using TexRunFn = void (*)(const TexPrim &, TexRun &);

/* span_fixed_fill.cpp: the filter and the environment over a run,
 * texLinearRun instances by [two][env][base], and texLinearRunAt's. */
extern const std::array<TexRunFn, 48> kTexLinear;
extern const std::array<TexRunFn, 48> kTexLinearAt;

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

template <bool Persp, size_t... I>
constexpr std::array<TexFillFn, 2 * sizeof...(I)> texFillTable(std::index_sequence<I...>) {
    return {{fillTex<kFuncs[I], false, Persp>..., fillTex<kFuncs[I], true, Persp>...}};
}

} // namespace ras

#endif

#endif
