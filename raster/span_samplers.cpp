/* The span samplers: the texture of a chunk of a triangle's fragments, in
 * double precision, sampled and applied as texApply samples and applies
 * one fragment. texFast takes a primitive whose level (or two
 * levels) was chosen once, texFastAt one whose level of detail varies
 * from fragment to fragment, each a template instance by filter, levels,
 * environment, base format and projection; texGeneral takes the rest.
 * fillTriangle picks one per triangle from the tables made here. */
#include "span_kit.h"

#include <array>
#include <cstddef>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ras {

namespace {

/* k / 255.0 for every byte, the very quotient the per-fragment code
 * divides out. */
struct Inv255 {
    double v[256];
    Inv255() {
        for (int i = 0; i < 256; ++i) v[i] = i / 255.0;
    }
};
const Inv255 kInv;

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

} // namespace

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

namespace {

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

template <size_t... I>
constexpr std::array<TexFn, sizeof...(I)> texTable(std::index_sequence<I...>) {
    return {{texFast<((I / 48) & 1) != 0, ((I / 24) & 1) != 0, (int)((I / 6) % 4), (int)(I % 6), (I >= 96)>...}};
}

template <size_t... I>
constexpr std::array<TexFn, sizeof...(I)> texAtTable(std::index_sequence<I...>) {
    return {{texFastAt<(int)((I / 6) % 4), (int)(I % 6), ((I / 24) & 1) != 0, 1 + (int)(I / 48)>...}};
}

} // namespace

/* texFast instances by [proj][linear][two][env][base]. */
constexpr std::array<TexFn, 192> kTexFast = texTable(std::make_index_sequence<192>{});

/* texFastAt instances by [two levels][proj][env][base]. */
constexpr std::array<TexFn, 96> kTexFastAt = texAtTable(std::make_index_sequence<96>{});

} // namespace ras
