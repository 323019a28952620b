/* The fixed-point textured fill, part one: the bilinear filter in fixed
 * point and the texture environment over a run (texLinearRun, and
 * texLinearRunAt where each fragment has its own level), a template
 * instance by levels, environment and base format; and the fill of
 * triangles whose vertices share 1/w (see span_fixed_fill.h), by depth
 * function and depth write. */
#include "span_fixed_fill.h"

#if defined(__SSE2__)

#include <array>
#include <cstddef>
#include <utility>
#include <emmintrin.h>

namespace ras {

namespace {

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

template <size_t... I>
constexpr std::array<TexRunFn, sizeof...(I)> texRunTable(std::index_sequence<I...>) {
    return {{texLinearRun<((I / 24) & 1) != 0, (int)((I / 6) % 4), (int)(I % 6)>...}};
}
template <size_t... I>
constexpr std::array<TexRunFn, sizeof...(I)> texRunAtTable(std::index_sequence<I...>) {
    return {{texLinearRunAt<((I / 24) & 1) != 0, (int)((I / 6) % 4), (int)(I % 6)>...}};
}

} // namespace

/* texLinearRun instances by [two][env][base], and texLinearRunAt's. */
constexpr std::array<TexRunFn, 48> kTexLinear = texRunTable(std::make_index_sequence<48>{});
constexpr std::array<TexRunFn, 48> kTexLinearAt = texRunAtTable(std::make_index_sequence<48>{});

constexpr std::array<TexFillFn, 16> kTexFill = texFillTable<false>(std::make_index_sequence<8>{});
constexpr TexFillFn kTexFillNoDepth = fillTex<0, false, false>;

} // namespace ras

#endif
