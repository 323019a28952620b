/* The span samplers: the texture of a chunk of a triangle's fragments, in
 * double precision, sampled and applied as texApply samples and applies
 * one fragment. texFast takes a primitive whose level (or two levels) was
 * chosen once, a template instance by filter, levels, environment, base
 * format and projection; texGeneral takes what no span sampler takes. Those
 * whose level of detail varies from fragment to fragment are in
 * span_samplers_varying_level.cpp. fillTriangle picks one per triangle from
 * the tables. */
#include "span_samplers.h"

#include <array>
#include <cstddef>
#include <utility>

namespace ras {

namespace {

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

/* Anything the span sampler does not take: texApplyChoice per fragment
 * (texApplyAt with each fragment's rates where they vary). */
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
            texApplyChoice(*ss.snap, s, tt, r, tp.choice, f);
        ch.r[i] = f.r;
        ch.g[i] = f.g;
        ch.b[i] = f.b;
        ch.a[i] = f.a;
    }
}

namespace {

/* A coordinate scaled to texels, as sampleLevel does it for a repeating
 * axis: at most 1e6 times the size, so floorInt takes it. */
inline double texelCoord(double v, long long size) {
    if (!(v == v)) v = 0.0;
    /* fmin and fmax without their calls: v is a number here */
    v = v < 1e6 ? v : 1e6;
    v = v > -1e6 ? v : -1e6;
    return v * (double)size;
}

template <bool Linear>
__attribute__((always_inline)) inline Texel2 sample2D(const TexView &lv, double s, double t) {
    return sample2DTexels<Linear>(lv, texelCoord(s, lv.w), texelCoord(t, lv.h));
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

template <size_t... I>
constexpr std::array<TexFn, sizeof...(I)> texTable(std::index_sequence<I...>) {
    return {{texFast<((I / 48) & 1) != 0, ((I / 24) & 1) != 0, (int)((I / 6) % 4), (int)(I % 6), (I >= 96)>...}};
}

} // namespace

/* texFast instances by [proj][linear][two][env][base]. */
constexpr std::array<TexFn, 192> kTexFast = texTable(std::make_index_sequence<192>{});

} // namespace ras
