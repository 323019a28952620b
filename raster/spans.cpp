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
 * levels may differ from texApplyAt's in its last bits.) Here: the
 * set-up (spanSetInit) and the fill of a triangle by its stages
 * (fillTriangle) with the general ones; the whole-triangle fills and the
 * span samplers, the large template families, have units of their own
 * (span_plain_fill.cpp, span_fixed_fill*.cpp, span_samplers*.cpp) that
 * compile side by side, sharing span_kit.h. */
#include "span_kit.h"

#include <atomic>

#include <algorithm>
#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>

namespace ras {

namespace {

/* toByte: satll(c * 255.0 + 0.5, 0, 255), NaN giving 0. */
inline int byteOf(double c) {
    double v = c * 255.0 + 0.5;
    if (!(v > 0.0)) return 0;
    if (v >= 255.0) return 255;
    return (int)v;
}

/* ---- depth: the fast path tests and writes depth first ---- */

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

/* The sampler of a triangle's chunks (span_samplers*.cpp). */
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

template <bool Persp, size_t... I>
constexpr std::array<DepthFn, 2 * sizeof...(I)> depthTable(std::index_sequence<I...>) {
    return {{depthRun<kFuncs[I], false, Persp>..., depthRun<kFuncs[I], true, Persp>...}};
}
constexpr std::array<DepthFn, 16> kDepth[2] = {depthTable<false>(std::make_index_sequence<8>{}),
                                                depthTable<true>(std::make_index_sequence<8>{})};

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
        }
#if defined(__SSE2__)
        if (tex && !fog && !blended) {
            ss.texFill[0] = kTexFill[k];
            ss.texFill[1] = kTexFillPersp[k];
        }
#endif
        if (!blended) ss.put = kPut[k];
    } else {
        ss.depth[0] = depthRun<0, false, false>;
        ss.depth[1] = depthRun<0, false, true>;
        for (int p = 0; p < 2; ++p) ss.fill[p] = (tex || fog || blended) ? nullptr : kPlainNoDepth[flat][p];
#if defined(__SSE2__)
        if (tex && !fog && !blended) {
            ss.texFill[0] = kTexFillNoDepth;
            ss.texFill[1] = kTexFillPerspNoDepth;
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

