/* What the span samplers of span_samplers.cpp (a level, or two, chosen
 * per triangle) and span_samplers_varying_level.cpp (a level chosen per
 * fragment) share: the texels of one level of a repeating 2D texture and
 * the texture environment on a fragment, in double precision, as
 * sampleLevel and texApply compute them. Internal to raster/. */
#ifndef RASTER_SPAN_SAMPLERS_H
#define RASTER_SPAN_SAMPLERS_H

#include "span_kit.h"

#include <cstddef>

namespace ras {

/* k / 255.0 for every byte, the very quotient the per-fragment code
 * divides out. */
struct Inv255 {
    double v[256];
    Inv255() {
        for (int i = 0; i < 256; ++i) v[i] = i / 255.0;
    }
};
inline const Inv255 kInv;

/* floor for a value well inside the range of long long, as an integer. */
inline long long floorInt(double x) {
    long long i = (long long)x;
    return (double)i > x ? i - 1 : i;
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

} // namespace ras

#endif
