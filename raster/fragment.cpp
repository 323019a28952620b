/* The framebuffer view of one operation, the per-fragment operations
 * (ownership, scissor, stipple, alpha, stencil, depth, blend, logic op,
 * masks), Clear and Accum. */
#include "rpriv.h"
#include "queue.h"

#include <bit>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ras {

namespace {

// The pointer for slot i wins, and a null slot falls back to ColorBuffer. The result can still be
// null, which fbInit turns into "no draw buffer" for drawing and which readers of fb.read have to
// test for.
GLuint *frontOr(RasterContext *rc, int i) {
    void *p = rc->Buffers.ColorBufferPtrs[i];
    return (GLuint *)(p ? p : rc->Buffers.ColorBuffer);
}

// One comparison serves the alpha, stencil and depth tests: bytes, masked stencil values and
// floats all convert to double without loss, so GL_EQUAL is exact. An unlisted func passes, as
// GL_ALWAYS does.
bool compare(GLenum func, double a, double b) {
    switch (func) {
    case GL_NEVER: return false;
    case GL_LESS: return a < b;
    case GL_EQUAL: return a == b;
    case GL_LEQUAL: return a <= b;
    case GL_GREATER: return a > b;
    case GL_NOTEQUAL: return a != b;
    case GL_GEQUAL: return a >= b;
    default: return true; /* GL_ALWAYS */
    }
}

GLubyte stencilOp(GLenum op, GLuint s, GLuint ref, GLuint max) {
    switch (op) {
    case GL_ZERO: return 0;
    case GL_REPLACE: return (GLubyte)(ref & max);
    // Increment and decrement stop at the ends instead of wrapping: with max 255, 255 stays 255
    // under GL_INCR and 0 stays 0 under GL_DECR.
    case GL_INCR: return (GLubyte)(s < max ? s + 1 : max);
    case GL_DECR: return (GLubyte)(s > 0 ? s - 1 : 0);
    case GL_INVERT: return (GLubyte)(~s & max);
    default: return (GLubyte)s; /* GL_KEEP */
    }
}

// The operation runs on the whole stored value, and the write mask then picks which bits of the
// result land. With s = 0xA5, GL_INVERT, max 0xFF and a write mask of 0x0F, n is 0x5A and the cell
// becomes 0xAA.
void stencilWrite(FB &fb, size_t idx, GLenum op) {
    const StencilAttrs &st = fb.rc->Attrs.Stencil;
    GLuint max = fb.rc->Properties.StencilMax;
    GLuint s = fb.stencil[idx];
    GLuint n = stencilOp(op, s, st.Reference, max);
    GLuint wm = st.WriteMask & max;
    fb.stencil[idx] = (GLubyte)((s & ~wm) | (n & wm));
}

// The sixteen GL logic ops are consecutive from GL_CLEAR, and the low four bits of the offset are
// the op's truth table, one bit for each pairing of source and destination bits. GL_XOR gives k =
// 6, so the terms ~s & d and s & ~d are joined; GL_COPY gives k = 3, which reduces to s.
GLuint logicOp(GLenum func, GLuint s, GLuint d) {
    unsigned k = (unsigned)(func - GL_CLEAR) & 15u;
    GLuint r = 0;
    if (k & 8) r |= ~s & ~d;
    if (k & 4) r |= ~s & d;
    if (k & 2) r |= s & ~d;
    if (k & 1) r |= s & d;
    return r;
}

/* Blend factor for one component; src and dst colours in [0,1]. */
double factor(GLenum f, int comp, const double s[4], const double d[4]) {
    switch (f) {
    case GL_ZERO: return 0.0;
    case GL_ONE: return 1.0;
    case GL_SRC_COLOR: return s[comp];
    case GL_ONE_MINUS_SRC_COLOR: return 1.0 - s[comp];
    case GL_DST_COLOR: return d[comp];
    case GL_ONE_MINUS_DST_COLOR: return 1.0 - d[comp];
    case GL_SRC_ALPHA: return s[3];
    case GL_ONE_MINUS_SRC_ALPHA: return 1.0 - s[3];
    case GL_DST_ALPHA: return d[3];
    case GL_ONE_MINUS_DST_ALPHA: return 1.0 - d[3];
    // The saturate factor is min(source alpha, 1 - destination alpha) for the colour components
    // and 1 for alpha. With source alpha 0.75 and destination alpha 0.5 the colour factor is 0.5.
    case GL_SRC_ALPHA_SATURATE: {
        if (comp == 3) return 1.0;
        double m = 1.0 - d[3];
        return s[3] < m ? s[3] : m;
    }
    default: return 1.0;
    }
}

} // namespace

// Everything is rebuilt from the context's current state, so a view describes the buffers, scissor
// and enables as they were at this call. Code that changes that state needs a new fbInit before it
// draws.
void fbInit(FB &fb, RasterContext *rc) {
    fb = FB{};
    fb.rc = rc;
    RenPrivate *p = priv(rc);
    // The sizes are capped while still unsigned, so a huge value cannot turn negative in the cast
    // to int.
    fb.w = (int)(rc->Buffers.PixmapWidth > 65536u ? 65536u : rc->Buffers.PixmapWidth);
    fb.h = (int)(rc->Buffers.PixmapHeight > 65536u ? 65536u : rc->Buffers.PixmapHeight);
    switch (rc->Attrs.Color.DrawBuffer) {
    case GL_NONE: break;
    case GL_FRONT: case GL_FRONT_LEFT:
        fb.draw[fb.ndraw++] = frontOr(rc, 0);
        break;
    case GL_BACK: case GL_BACK_LEFT:
        fb.draw[fb.ndraw++] = frontOr(rc, 1);
        break;
    case GL_LEFT: /* the front-left and the back-left buffer: with no right buffers, both */
    case GL_FRONT_AND_BACK: {
        GLuint *f = (GLuint *)rc->Buffers.ColorBufferPtrs[0];
        GLuint *b = (GLuint *)rc->Buffers.ColorBufferPtrs[1];
        if (f) fb.draw[fb.ndraw++] = f;
        // When both slots point at the same memory it is entered once. Listed twice, it would be
        // blended twice per fragment, and an XOR logic op would undo itself.
        if (b && b != f) fb.draw[fb.ndraw++] = b;
        if (!fb.ndraw) fb.draw[fb.ndraw++] = (GLuint *)rc->Buffers.ColorBuffer;
        break;
    }
    default: /* auxiliary and right buffers: this rasterizer has none */
        break;
    }
    // The drawing loops index fb.draw[0] to fb.draw[ndraw - 1] without a null test, so a lone null
    // entry has to become a count of zero here. The two-buffer case adds its pointers after
    // testing them.
    if (fb.ndraw == 1 && !fb.draw[0]) fb.ndraw = 0;
    switch (rc->Attrs.Pixel.ReadBuffer) {
    case GL_BACK: case GL_BACK_LEFT: fb.read = frontOr(rc, 1); break;
    case GL_FRONT: case GL_FRONT_LEFT: case GL_LEFT: fb.read = frontOr(rc, 0); break;
    default: fb.read = (GLuint *)rc->Buffers.ColorBuffer; break;
    }
    fb.depth = rc->Buffers.DepthBuffer;
    fb.stencil = rc->Buffers.StencilBuffer;
    fb.accum = (GLshort *)rc->Buffers.AccumBuffer;
    fb.wclip = rc->Buffers.WindowClipEnable ? rc->Buffers.WindowClip : nullptr;
    fb.rgba = p->rgba;
    fb.hasAlpha = rc->Visual.AlphaMask != 0;
    fb.dither = (rc->Attrs.Enable.bits & RENABLE_Dither) != 0;
    // A shift by 32 is undefined for a 32-bit word, hence the separate case. With indexBits = 8
    // the mask is 0xFF.
    fb.indexMask = p->indexBits >= 32 ? 0xFFFFFFFFu : ((1u << p->indexBits) - 1u);
    fb.x0 = 0;
    fb.y0 = 0;
    fb.x1 = fb.w;
    fb.y1 = fb.h;
    if (rc->Attrs.Enable.bits & RENABLE_Scissor) {
        const ScissorAttrs &s = rc->Attrs.Scissor;
        // The far edges are summed in 64 bits, since X + Width can exceed an int. The rectangle is
        // half-open: X = 10 and Width = 5 keep columns 10 to 14. A scissor outside the buffer may
        // leave x0 >= x1 or y0 >= y1, which users of the rectangle must treat as empty.
        long long sx1 = (long long)s.X + (long long)s.Width;
        long long sy1 = (long long)s.Y + (long long)s.Height;
        if (s.X > fb.x0) fb.x0 = s.X;
        if (s.Y > fb.y0) fb.y0 = s.Y;
        if (sx1 < fb.x1) fb.x1 = (int)(sx1 < 0 ? 0 : sx1);
        if (sy1 < fb.y1) fb.y1 = (int)(sy1 < 0 ? 0 : sy1);
    }
}

void unpackPixel(const FB &fb, GLuint word, int c[4]) {
    c[0] = (int)((word >> 16) & 0xFF);
    c[1] = (int)((word >> 8) & 0xFF);
    c[2] = (int)(word & 0xFF);
    // Without alpha planes the stored top byte is ignored and alpha reads as 255, so a
    // destination-alpha blend factor comes out as 1.
    c[3] = fb.hasAlpha ? (int)(word >> 24) : 255;
}

// Components must already lie in 0 to 255, because nothing is masked here: a green of 256 would
// spill into red's lowest bit. As an example, r = 0x12, g = 0x34, b = 0x56, a = 0xFF pack to
// 0xFF123456.
GLuint packPixel(int r, int g, int b, int a) {
    return ((GLuint)a << 24) | ((GLuint)r << 16) | ((GLuint)g << 8) | (GLuint)b;
}

// Carries one fragment through the tests in a fixed order, where each failure ends it. Order
// matters because the stencil and depth tests have side effects: a fragment dropped by stipple or
// alpha must leave both buffers untouched. Survivors go on to writeColor.
void writeFragment(FB &fb, int x, int y, const Frag &f, FragKind kind) {
    if (!fbInside(fb, x, y)) return;
    RasterContext *rc = fb.rc;
    const RasterAttrs &A = rc->Attrs;
    const GLuint en = A.Enable.bits;
    size_t idx = fbIndex(fb, x, y);
    if (fb.wclip && !fb.wclip[idx]) return;

    if (kind == FRAG_POLYGON && (en & RENABLE_PolyStipple)) {
        GLuint word = A.PolyStipple.Pattern[y & 31];
        unsigned bx = (unsigned)x & 31u;
        // Within each byte of the pattern word the leftmost pixel is the highest bit, while the
        // bytes themselves run from the lowest up. So x = 0 tests bit 7, and x = 10 tests bit 8 +
        // (7 - 2) = 13. The pattern repeats every 32 pixels both ways.
        unsigned bit = (bx >> 3) * 8u + (7u - (bx & 7u));
        if (!((word >> bit) & 1u)) return;
    }
    if (fb.rgba && (en & RENABLE_AlphaTest)) {
        /* The reference in the alpha's own fixed point, so that an alpha
         * can equal it. */
        if (!compare(A.Color.AlphaFunc, (double)f.a, (double)toByte(A.Color.AlphaRef))) return;
    }
    if ((en & RENABLE_Stencil) && fb.stencil) {
        GLuint max = rc->Properties.StencilMax;
        GLuint m = A.Stencil.CmpMask & max;
        GLuint ref = A.Stencil.Reference & max;
        GLuint s = fb.stencil[idx];
        // Reference and stored value are both cut to the compare mask, with the reference on the
        // left: GL_LESS passes when the reference is below the stored value. A failure applies the
        // Fail operation and leaves depth and colour alone.
        if (!compare(A.Stencil.Func, (double)(ref & m), (double)(s & m))) {
            stencilWrite(fb, idx, A.Stencil.Fail);
            return;
        }
    }
    if ((en & RENABLE_DepthTest) && fb.depth) {
        double zc = f.z < 0.0 ? 0.0 : (f.z > 1.0 ? 1.0 : f.z);
        // A NaN fails both comparisons of the clamp and comes through unchanged, so it is caught
        // here and treated as depth 0.
        if (!(zc == zc)) zc = 0.0;
        // The depth is narrowed to float before the test, the same precision as the buffer.
        // Otherwise a surface drawn again at the same depth could fail GL_EQUAL against its own
        // stored value.
        float z = (float)zc;
        if (!compare(A.Depth.Func, (double)z, (double)fb.depth[idx])) {
            // Pass is the operation for a fragment that passed the stencil test but failed the
            // depth test; ZPass further down is the one for passing both, or when no depth test is
            // made.
            if ((en & RENABLE_Stencil) && fb.stencil) stencilWrite(fb, idx, A.Stencil.Pass);
            return;
        }
        // This sits inside the depth-test branch, so with the test disabled the depth buffer is
        // not written, whatever WriteEnable says.
        if (A.Depth.WriteEnable) fb.depth[idx] = z;
    }
    if ((en & RENABLE_Stencil) && fb.stencil) stencilWrite(fb, idx, A.Stencil.ZPass);

    writeColor(fb, idx, f);
}

// Applies blend or logic op and then the write mask, with no tests or bounds check: idx must
// already be valid. Each draw buffer is combined with its own old word, so front and back can end
// up with different results from one fragment.
void writeColor(FB &fb, size_t idx, const Frag &f) {
    const RasterAttrs &A = fb.rc->Attrs;
    const GLuint en = A.Enable.bits;
    for (int i = 0; i < fb.ndraw; ++i) {
        GLuint *buf = fb.draw[i];
        GLuint old = buf[idx];
        GLuint nw;
        if (fb.rgba) {
            int s[4] = {f.r, f.g, f.b, f.a};
            if ((en & RENABLE_Blend) && A.Color.BlendEqu == GL_LOGIC_OP) {
                nw = logicOp(A.Color.LogicOpFunc, packPixel(s[0], s[1], s[2], s[3]), old);
            } else if (en & RENABLE_ColorLogicOp) {
                // A logic op takes the place of blending when both are enabled, and it works on
                // the packed word, alpha included.
                nw = logicOp(A.Color.LogicOpFunc, packPixel(s[0], s[1], s[2], s[3]), old);
            } else if (en & RENABLE_Blend) {
                int d[4];
                unpackPixel(fb, old, d);
                double sc[4], dc[4];
                for (int k = 0; k < 4; ++k) {
                    sc[k] = s[k] / 255.0;
                    dc[k] = d[k] / 255.0;
                }
                int out[4];
                for (int k = 0; k < 4; ++k) {
                    double v;
                    switch (A.Color.BlendEqu) {
                    // Minimum and maximum compare the plain colours and ignore the blend factors.
                    case 0x8007: v = sc[k] < dc[k] ? sc[k] : dc[k]; break; /* GL_MIN_EXT */
                    case 0x8008: v = sc[k] > dc[k] ? sc[k] : dc[k]; break; /* GL_MAX_EXT */
                    case 0x800A: /* GL_FUNC_SUBTRACT_EXT */
                        v = sc[k] * factor(A.Color.BlendSrcOp, k, sc, dc) - dc[k] * factor(A.Color.BlendDstOp, k, sc, dc);
                        break;
                    case 0x800B: /* GL_FUNC_REVERSE_SUBTRACT_EXT */
                        v = dc[k] * factor(A.Color.BlendDstOp, k, sc, dc) - sc[k] * factor(A.Color.BlendSrcOp, k, sc, dc);
                        break;
                    default:
                        // With GL_SRC_ALPHA and GL_ONE_MINUS_SRC_ALPHA, source red 200, source
                        // alpha 128 and destination red 100 give (200 * 128 + 100 * 127) / 65025,
                        // about 0.589, or roughly 150 of 255.
                        v = sc[k] * factor(A.Color.BlendSrcOp, k, sc, dc) + dc[k] * factor(A.Color.BlendDstOp, k, sc, dc);
                        break;
                    }
                    out[k] = toByte(v);
                }
                nw = packPixel(out[0], out[1], out[2], out[3]);
            } else {
                nw = packPixel(s[0], s[1], s[2], s[3]);
            }
            GLuint mask = A.Color.MaskRGBA;
            buf[idx] = (old & ~mask) | (nw & mask);
        } else {
            GLuint src = f.index & fb.indexMask;
            nw = (en & RENABLE_LogicOp) ? logicOp(A.Color.LogicOpFunc, src, old) : src;
            // The write mask is limited to the index planes, so bits of the word above them keep
            // their old value.
            GLuint mask = A.Color.MaskI & fb.indexMask;
            buf[idx] = (old & ~mask) | (nw & mask);
        }
    }
}

namespace {

/* n words of a row set to value in the bits of keep, the other bits as
 * they were; four words a store where the vector unit is there (the
 * compiler leaves such loops word by word at this optimisation level). */
void clearWords(GLuint *p, size_t n, GLuint value, GLuint keep) {
    const GLuint v = value & keep;
    size_t i = 0;
#if defined(__SSE2__)
    const __m128i V = _mm_set1_epi32((int)v);
    if (keep == ~0u) {
        // With all bits replaced, the old words need not be loaded. Stores are unaligned because a
        // row may start at any column.
        for (; i + 4 <= n; i += 4) _mm_storeu_si128((__m128i *)(p + i), V);
    } else {
        const __m128i K = _mm_set1_epi32((int)keep);
        for (; i + 8 <= n; i += 8) {
            const __m128i a = _mm_loadu_si128((const __m128i *)(p + i));
            const __m128i b = _mm_loadu_si128((const __m128i *)(p + i + 4));
            // The and-not keeps the old bits outside keep, and V can be or-ed in directly since it
            // was already cut to keep.
            _mm_storeu_si128((__m128i *)(p + i), _mm_or_si128(_mm_andnot_si128(K, a), V));
            _mm_storeu_si128((__m128i *)(p + i + 4), _mm_or_si128(_mm_andnot_si128(K, b), V));
        }
        for (; i + 4 <= n; i += 4) {
            const __m128i old = _mm_loadu_si128((const __m128i *)(p + i));
            _mm_storeu_si128((__m128i *)(p + i), _mm_or_si128(_mm_andnot_si128(K, old), V));
        }
    }
#endif
    // Finishes the words left over by the vector loops, or does the whole row without them. A
    // masked row of 13 words goes as 8, then 4, then 1 here.
    for (; i < n; ++i) p[i] = (p[i] & ~keep) | v;
}

/* The drawable rectangle of a buffer of words (colour, or depth as its
 * bits), row by row. */
void clearRect(const FB &fb, GLuint *buf, GLuint value, GLuint keep) {
    // The width is turned into a size_t next, so a negative one would become an enormous count. An
    // empty row range needs no such guard, as the loop simply does not run.
    if (fb.x0 >= fb.x1) return;
    const size_t w = (size_t)fb.w, n = (size_t)(fb.x1 - fb.x0);
    for (int y = fb.y0; y < fb.y1; ++y) clearWords(buf + (size_t)y * w + (size_t)fb.x0, n, value, keep);
}

} // namespace

void opClear(RasterContext *rc, GLbitfield mask) {
    if (recording()) recordOp("Clear", rc, {(long)mask});
    // When queueClear returns true the call ends here; otherwise the buffers are cleared at once
    // through a fresh view.
    if (queueClear(rc, mask)) return;
    FB fb;
    fbInit(fb, rc);
    clearBuffers(fb, rc, mask);
}

void clearBuffers(const FB &fb, RasterContext *rc, GLbitfield mask) {
    const RasterAttrs &A = rc->Attrs;
    if (mask & GL_COLOR_BUFFER_BIT) {
        GLuint value, cmask;
        if (fb.rgba) {
            value = packPixel(toByte(A.Color.ClearR), toByte(A.Color.ClearG), toByte(A.Color.ClearB),
                              toByte(A.Color.ClearA));
            cmask = A.Color.MaskRGBA;
        } else {
            value = fragmentIndex(A.Color.ClearI, false) & fb.indexMask;
            cmask = A.Color.MaskI & fb.indexMask;
        }
        for (int i = 0; i < fb.ndraw; ++i) clearRect(fb, fb.draw[i], value, cmask);
    }
    if ((mask & GL_DEPTH_BUFFER_BIT) && fb.depth && A.Depth.WriteEnable) {
        double c = A.Depth.Clear;
        float z = (float)(c < 0.0 ? 0.0 : (c > 1.0 ? 1.0 : (c == c ? c : 0.0)));
        // A float depth is one 32-bit word, so its bit pattern can go through the same word fill
        // as colour: 1.0 is stored as 0x3F800000. The keep mask is all ones because a depth is
        // replaced whole.
        clearRect(fb, (GLuint *)fb.depth, std::bit_cast<GLuint>(z), ~0u);
    }
    if ((mask & GL_STENCIL_BUFFER_BIT) && fb.stencil) {
        GLuint max = rc->Properties.StencilMax;
        GLuint wm = A.Stencil.WriteMask & max;
        GLuint v = A.Stencil.Clear & max;
        for (int y = fb.y0; y < fb.y1; ++y)
            for (int x = fb.x0; x < fb.x1; ++x) {
                GLubyte &s = fb.stencil[fbIndex(fb, x, y)];
                // Bits outside the write mask survive the clear: with s = 0xF0, wm = 0x0F and v =
                // 0x05 the cell becomes 0xF5.
                s = (GLubyte)((s & ~wm) | (v & wm));
            }
    }
    if ((mask & GL_ACCUM_BUFFER_BIT) && fb.accum) {
        const float cv[4] = {A.Accum.ClearR, A.Accum.ClearG, A.Accum.ClearB, A.Accum.ClearA};
        GLshort cell[4];
        // Accumulation cells are signed 16-bit fixed point where 32767 stands for 1.0, rounded to
        // nearest and held to a symmetric range. A clear value of 0.5 is stored as 16384, and -1.0
        // as -32767.
        for (int k = 0; k < 4; ++k) cell[k] = (GLshort)satll(std::floor(cv[k] * 32767.0 + 0.5), -32767, 32767);
        for (int y = fb.y0; y < fb.y1; ++y)
            for (int x = fb.x0; x < fb.x1; ++x)
                for (int k = 0; k < 4; ++k) fb.accum[fbIndex(fb, x, y) * 4 + (size_t)k] = cell[k];
    }
}

void opAccum(RasterContext *rc, GLenum op, GLfloat value) {
    if (recording()) recordOp("Accum", rc, {(long)op}, {(double)value});
    FB fb;
    fbInit(fb, rc);
    // Needs an accumulation buffer and an RGBA visual; in colour-index mode the call changes
    // nothing.
    if (!fb.accum || !fb.rgba) return;
    const RasterAttrs &A = rc->Attrs;
    for (int y = fb.y0; y < fb.y1; ++y)
        for (int x = fb.x0; x < fb.x1; ++x) {
            size_t idx = fbIndex(fb, x, y);
            GLshort *cell = fb.accum + idx * 4;
            int c[4] = {0, 0, 0, 0};
            // The operations that do not use the read buffer skip it, and a null read buffer
            // leaves the colour at 0.
            if ((op == GL_ACCUM || op == GL_LOAD) && fb.read) unpackPixel(fb, fb.read[idx], c);
            double acc[4];
            for (int k = 0; k < 4; ++k) acc[k] = cell[k] / 32767.0;
            switch (op) {
            case GL_ACCUM: for (int k = 0; k < 4; ++k) acc[k] += value * (c[k] / 255.0); break;
            case GL_LOAD: for (int k = 0; k < 4; ++k) acc[k] = value * (c[k] / 255.0); break;
            case GL_ADD: for (int k = 0; k < 4; ++k) acc[k] += value; break;
            case GL_MULT: for (int k = 0; k < 4; ++k) acc[k] *= value; break;
            case GL_RETURN: {
                GLuint nw = packPixel(toByte(acc[0] * value), toByte(acc[1] * value), toByte(acc[2] * value),
                                      toByte(acc[3] * value));
                for (int i = 0; i < fb.ndraw; ++i) {
                    GLuint &px = fb.draw[i][idx];
                    px = (px & ~A.Color.MaskRGBA) | (nw & A.Color.MaskRGBA);
                }
                // GL_RETURN moves on to the next pixel here, past the store at the bottom of the
                // loop, so the accumulation buffer keeps its contents and can be returned again
                // with another scale.
                continue;
            }
            // An unknown op leaves at the first pixel, before anything has been written.
            default: return;
            }
            // Results saturate instead of wrapping: GL_LOAD of a 255 channel with value 0.5 stores
            // 16384, and a GL_ACCUM of the same reaches about 32768, which is held at 32767.
            for (int k = 0; k < 4; ++k) cell[k] = (GLshort)satll(std::floor(acc[k] * 32767.0 + 0.5), -32767, 32767);
        }
}

} // namespace ras
