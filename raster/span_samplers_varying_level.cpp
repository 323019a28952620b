/* The span samplers of a triangle whose level of detail varies from
 * fragment to fragment (in perspective, or with projective texture
 * coordinates): texFastAt chooses each fragment's level and filter for the
 * whole chunk, then samples it a stretch of one level and filter at a time,
 * a template instance by environment, base format, projection and
 * mipmapping. */
#include "span_samplers.h"

#include <array>
#include <cstddef>
#include <utility>
#include <emmintrin.h>

namespace ras {

namespace {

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
            const __m128i lv = levelOfBits2<Mip>(bits);
            if constexpr (Mip == 2) {
                float f0, f1;
                lodFractions2(bits, f0, f1);
                _mm_storeu_pd(fr + i, _mm_and_pd(_mm_setr_pd(f0, f1), minified));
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
constexpr std::array<TexFn, sizeof...(I)> texAtTable(std::index_sequence<I...>) {
    return {{texFastAt<(int)((I / 6) % 4), (int)(I % 6), ((I / 24) & 1) != 0, 1 + (int)(I / 48)>...}};
}

} // namespace

/* texFastAt instances by [two levels][proj][env][base]. */
constexpr std::array<TexFn, 96> kTexFastAt = texAtTable(std::make_index_sequence<96>{});

} // namespace ras
