/* The plain fill: untextured, unfogged triangles written plainly (the
 * commonest kind of small one), depth, colour and the write of each
 * fragment in one pass, a template instance by depth function, depth
 * write, flat or smooth colour and perspective correction. */
#include "span_kit.h"

#include <array>
#include <cstddef>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ras {

namespace {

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

/* A flat colour needs no correction: its corrected instance is the linear one. */
template <bool Flat, bool Persp, size_t... I>
constexpr std::array<FillFn, 2 * sizeof...(I)> plainTable(std::index_sequence<I...>) {
    return {{fillPlain<kFuncs[I], false, Flat, Persp && !Flat>..., fillPlain<kFuncs[I], true, Flat, Persp && !Flat>...}};
}

} // namespace

constexpr std::array<FillFn, 16> kPlain[2][2] = {
    {plainTable<false, false>(std::make_index_sequence<8>{}), plainTable<false, true>(std::make_index_sequence<8>{})},
    {plainTable<true, false>(std::make_index_sequence<8>{}), plainTable<true, true>(std::make_index_sequence<8>{})}};

constexpr FillFn kPlainNoDepth[2][2] = {{fillPlain<0, false, false, false>, fillPlain<0, false, false, true>},
                                        {fillPlain<0, false, true, false>, fillPlain<0, false, true, false>}};

} // namespace ras
