/* Client images: layout under the pixel-store state, element conversion,
 * pixel transfer; and the pixel rectangle operations ReadPixels,
 * DrawPixels, CopyPixels and Bitmap. */
#include "rpriv.h"
#include "kelpan/imagelayout.h"

#include <cmath>
#include <cstring>

namespace ras {

namespace {

constexpr GLenum kABGR = 0x8000; /* GL_ABGR_EXT */

/* Where each row and pixel of a client image lies. base is null for a
 * null image: no offset is ever added to a null pointer. */
struct Layout {
    GLubyte *base = nullptr;
    size_t rowStride = 0;   /* bytes */
    size_t imageStride = 0; /* bytes, 3D images */
    int ncomp = 0, esize = 0;
    bool bitmap = false;
    size_t bitSkip = 0;     /* GL_BITMAP: first bit of a row */
    bool swap = false, lsb = false;
    GLenum type = 0;
};

/* The one layout of client images (kelpan/imagelayout.h). A null image
 * needs only a known format and type: its skips place nothing. GL_NO_ERROR,
 * GL_INVALID_ENUM for a format or type the rasterizer does not take, or
 * GL_OUT_OF_MEMORY for an image no address space could hold. */
GLenum makeLayout(const PixelStore &ps, GLsizei width, GLsizei height, GLsizei depth, bool is3D, GLenum format,
                  GLenum type, const void *pixels, Layout &L) {
    __glImageLayout il;
    if (!__glImageLayoutOf(ps, 0, 0, 0, format, type, is3D, &il)) return GL_INVALID_ENUM;
    if (il.bitmap && format != GL_COLOR_INDEX && format != GL_STENCIL_INDEX) return GL_INVALID_ENUM;
    __glImageLayout full;
    if (__glImageLayoutOf(ps, width, height, depth, format, type, is3D, &full)) il = full;
    else if (pixels) return GL_OUT_OF_MEMORY;
    L.ncomp = il.components;
    L.esize = il.elementBytes;
    L.bitmap = il.bitmap;
    L.type = type;
    L.swap = il.swap;
    L.lsb = il.lsbFirst;
    L.bitSkip = (size_t)il.bitOffset;
    L.rowStride = (size_t)il.stride;
    L.imageStride = (size_t)il.imageStride;
    L.base = pixels ? (GLubyte *)pixels + il.start : nullptr;
    return GL_NO_ERROR;
}

const GLubyte *elemPtr(const Layout &L, int row, int col, int comp) {
    return L.base + (size_t)row * L.rowStride + ((size_t)col * (size_t)L.ncomp + (size_t)comp) * (size_t)L.esize;
}

void loadSwapped(const GLubyte *p, int n, bool swap, void *out) {
    GLubyte b[4];
    std::memcpy(b, p, (size_t)n);
    if (swap) {
        for (int i = 0; i < n / 2; ++i) {
            GLubyte t = b[i];
            b[i] = b[n - 1 - i];
            b[n - 1 - i] = t;
        }
    }
    std::memcpy(out, b, (size_t)n);
}

void storeSwapped(GLubyte *p, int n, bool swap, const void *in) {
    GLubyte b[4];
    std::memcpy(b, in, (size_t)n);
    if (swap) {
        for (int i = 0; i < n / 2; ++i) {
            GLubyte t = b[i];
            b[i] = b[n - 1 - i];
            b[n - 1 - i] = t;
        }
    }
    std::memcpy(p, b, (size_t)n);
}

/* One element; normalized components map to [0,1] ([-1,1] signed),
 * otherwise the integer value (indices). */
double readElem(const Layout &L, int row, int col, int comp, bool normalize) {
    if (L.bitmap) {
        size_t bit = L.bitSkip + (size_t)col * (size_t)L.ncomp + (size_t)comp;
        GLubyte byte = L.base[(size_t)row * L.rowStride + bit / 8];
        unsigned sh = L.lsb ? (unsigned)(bit % 8) : 7u - (unsigned)(bit % 8);
        return (double)((byte >> sh) & 1u);
    }
    const GLubyte *p = elemPtr(L, row, col, comp);
    switch (L.type) {
    case GL_UNSIGNED_BYTE: return normalize ? p[0] / 255.0 : (double)p[0];
    case GL_BYTE: {
        GLbyte v = (GLbyte)p[0];
        return normalize ? (2.0 * v + 1.0) / 255.0 : (double)v;
    }
    case GL_UNSIGNED_SHORT: {
        GLushort v;
        loadSwapped(p, 2, L.swap, &v);
        return normalize ? v / 65535.0 : (double)v;
    }
    case GL_SHORT: {
        GLshort v;
        loadSwapped(p, 2, L.swap, &v);
        return normalize ? (2.0 * v + 1.0) / 65535.0 : (double)v;
    }
    case GL_UNSIGNED_INT: {
        GLuint v;
        loadSwapped(p, 4, L.swap, &v);
        return normalize ? v / 4294967295.0 : (double)v;
    }
    case GL_INT: {
        GLint v;
        loadSwapped(p, 4, L.swap, &v);
        return normalize ? (2.0 * v + 1.0) / 4294967295.0 : (double)v;
    }
    case GL_FLOAT: {
        GLfloat v;
        loadSwapped(p, 4, L.swap, &v);
        return (double)v;
    }
    default: return 0.0;
    }
}

void writeElem(const Layout &L, int row, int col, int comp, double v, bool normalized) {
    if (L.bitmap) {
        size_t bit = L.bitSkip + (size_t)col * (size_t)L.ncomp + (size_t)comp;
        GLubyte &byte = L.base[(size_t)row * L.rowStride + bit / 8];
        unsigned sh = L.lsb ? (unsigned)(bit % 8) : 7u - (unsigned)(bit % 8);
        long long iv = satll(std::floor(v), -(1ll << 40), 1ll << 40);
        if (iv & 1)
            byte = (GLubyte)(byte | (1u << sh));
        else
            byte = (GLubyte)(byte & ~(1u << sh));
        return;
    }
    GLubyte *p = (GLubyte *)elemPtr(L, row, col, comp);
    if (!normalized) {
        /* indices: the low bits of the integer value */
        long long iv = satll(std::floor(v), -(1ll << 40), 1ll << 40);
        switch (L.type) {
        case GL_UNSIGNED_BYTE: case GL_BYTE: p[0] = (GLubyte)(iv & 0xFF); return;
        case GL_UNSIGNED_SHORT: case GL_SHORT: {
            GLushort s = (GLushort)(iv & 0xFFFF);
            storeSwapped(p, 2, L.swap, &s);
            return;
        }
        case GL_UNSIGNED_INT: case GL_INT: {
            GLuint u = (GLuint)(iv & 0xFFFFFFFFll);
            storeSwapped(p, 4, L.swap, &u);
            return;
        }
        case GL_FLOAT: {
            GLfloat f = (GLfloat)v;
            storeSwapped(p, 4, L.swap, &f);
            return;
        }
        default: return;
        }
    }
    switch (L.type) {
    case GL_UNSIGNED_BYTE: p[0] = (GLubyte)satll(std::floor(v * 255.0 + 0.5), 0, 255); return;
    case GL_BYTE: p[0] = (GLubyte)(GLbyte)satll(std::floor((v * 255.0 - 1.0) / 2.0 + 0.5), -128, 127); return;
    case GL_UNSIGNED_SHORT: {
        GLushort s = (GLushort)satll(std::floor(v * 65535.0 + 0.5), 0, 65535);
        storeSwapped(p, 2, L.swap, &s);
        return;
    }
    case GL_SHORT: {
        GLshort s = (GLshort)satll(std::floor((v * 65535.0 - 1.0) / 2.0 + 0.5), -32768, 32767);
        storeSwapped(p, 2, L.swap, &s);
        return;
    }
    case GL_UNSIGNED_INT: {
        GLuint u = (GLuint)satll(std::floor(v * 4294967295.0 + 0.5), 0, 4294967295ll);
        storeSwapped(p, 4, L.swap, &u);
        return;
    }
    case GL_INT: {
        GLint i = (GLint)satll(std::floor((v * 4294967295.0 - 1.0) / 2.0 + 0.5), -2147483648ll, 2147483647ll);
        storeSwapped(p, 4, L.swap, &i);
        return;
    }
    case GL_FLOAT: {
        GLfloat f = (GLfloat)v;
        storeSwapped(p, 4, L.swap, &f);
        return;
    }
    default: return;
    }
}

double clamp01(double v) { return v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : (v == v ? v : 0.0)); }

double mapLookup(const GLfloat *map, GLuint size, double c) {
    if (!map || size == 0) return c;
    long long i = satll(std::floor(clamp01(c) * (double)(size - 1) + 0.5), 0, (long long)size - 1);
    return (double)map[i];
}

GLuint mapIndex(long long i, GLuint size) {
    if (size == 0) return 0;
    if ((size & (size - 1)) == 0) return (GLuint)((unsigned long long)i & (size - 1));
    long long m = i % (long long)size;
    return (GLuint)(m < 0 ? m + size : m);
}

long long shiftOffset(const RasterContext *rc, long long i) {
    GLint sh = rc->Attrs.Pixel.IndexShift;
    if (sh > 0) i = sh >= 40 ? 0 : (long long)((unsigned long long)i << sh);
    else if (sh < 0) i = -sh >= 63 ? (i < 0 ? -1 : 0) : (i >> -sh);
    return i + rc->Attrs.Pixel.IndexOffset;
}

/* Colour transfer: scale, bias, clamp, optional colour maps. */
void colorTransfer(const RasterContext *rc, double c[4]) {
    const PixelAttrs &P = rc->Attrs.Pixel;
    const RasterMisc &M = rc->Misc;
    c[0] = clamp01(c[0] * P.RedScale + P.RedBias);
    c[1] = clamp01(c[1] * P.GreenScale + P.GreenBias);
    c[2] = clamp01(c[2] * P.BlueScale + P.BlueBias);
    c[3] = clamp01(c[3] * P.AlphaScale + P.AlphaBias);
    if (P.MapColor) {
        c[0] = clamp01(mapLookup(M.PixmapRtoRp, M.PixmapRtoRsize, c[0]));
        c[1] = clamp01(mapLookup(M.PixmapGtoGp, M.PixmapGtoGsize, c[1]));
        c[2] = clamp01(mapLookup(M.PixmapBtoBp, M.PixmapBtoBsize, c[2]));
        c[3] = clamp01(mapLookup(M.PixmapAtoAp, M.PixmapAtoAsize, c[3]));
    }
}

/* Index to RGBA through the four index maps. */
void indexToRGBA(const RasterContext *rc, long long i, double c[4]) {
    const RasterMisc &M = rc->Misc;
    auto look = [&](const GLfloat *m, GLuint size) { return m && size ? clamp01(m[mapIndex(i, size)]) : 0.0; };
    c[0] = look(M.PixmapItoRp, M.PixmapItoRsize);
    c[1] = look(M.PixmapItoGp, M.PixmapItoGsize);
    c[2] = look(M.PixmapItoBp, M.PixmapItoBsize);
    c[3] = look(M.PixmapItoAp, M.PixmapItoAsize);
}

long long indexMap(const RasterContext *rc, long long i) {
    const RasterMisc &M = rc->Misc;
    if (rc->Attrs.Pixel.MapColor && M.PixmapItoIp && M.PixmapItoIsize)
        return satll(std::floor((double)M.PixmapItoIp[mapIndex(i, M.PixmapItoIsize)]), -(1ll << 40), 1ll << 40);
    return i;
}

long long stencilTransfer(const RasterContext *rc, long long s) {
    s = shiftOffset(rc, s);
    const RasterMisc &M = rc->Misc;
    if (rc->Attrs.Pixel.MapStencil && M.PixmapStoSp && M.PixmapStoSsize) s = M.PixmapStoSp[mapIndex(s, M.PixmapStoSsize)];
    return s;
}

/* The RGBA a client pixel of a colour format stands for. */
void formatToRGBA(GLenum format, const double *e, double c[4]) {
    c[0] = c[1] = c[2] = 0.0;
    c[3] = 1.0;
    switch (format) {
    case GL_RED: c[0] = e[0]; break;
    case GL_GREEN: c[1] = e[0]; break;
    case GL_BLUE: c[2] = e[0]; break;
    case GL_ALPHA: c[3] = e[0]; break;
    case GL_LUMINANCE: c[0] = c[1] = c[2] = e[0]; break;
    case GL_LUMINANCE_ALPHA: c[0] = c[1] = c[2] = e[0]; c[3] = e[1]; break;
    case GL_RGB: c[0] = e[0]; c[1] = e[1]; c[2] = e[2]; break;
    case GL_RGBA: c[0] = e[0]; c[1] = e[1]; c[2] = e[2]; c[3] = e[3]; break;
    case kABGR: c[3] = e[0]; c[2] = e[1]; c[1] = e[2]; c[0] = e[3]; break;
    default: break;
    }
}

bool isColorFormat(GLenum f) {
    switch (f) {
    case GL_RED: case GL_GREEN: case GL_BLUE: case GL_ALPHA: case GL_LUMINANCE: case GL_LUMINANCE_ALPHA:
    case GL_RGB: case GL_RGBA: case kABGR:
        return true;
    default: return false;
    }
}

/* Where the raster position lies in the window. */
void rasterWindow(RasterContext *rc, const __glVertexRec *R, const __glCoord *Rwin, double &x, double &y, double &z) {
    if (Rwin) {
        x = Rwin->x;
        y = Rwin->y;
        z = Rwin->z;
        return;
    }
    const ViewportAttrs &vp = rc->Attrs.Viewport;
    double nx = R ? R->ndc.x : 0.0, ny = R ? R->ndc.y : 0.0, nz = R ? R->ndc.z : 0.0;
    x = (double)vp.X + (nx + 1.0) * (double)vp.Width / 2.0;
    y = (double)vp.Y + (ny + 1.0) * (double)vp.Height / 2.0;
    z = (double)vp.Near + (nz + 1.0) * ((double)vp.Far - (double)vp.Near) / 2.0;
}

GLuint rasterColorWord(const __glVertexRec *R) {
    if (!R) return 0xFFFFFFFFu;
    return R->color ? R->color->Pack : R->frontColor.Pack;
}

/* Screen range [lo, hi] of the pixels that image column/row i covers at
 * zoom z from origin o; empty when hi < lo. */
void zoomSpan(double o, double z, long long i, long long &lo, long long &hi) {
    double a = o + z * (double)i, b = o + z * (double)(i + 1);
    if (a > b) std::swap(a, b);
    lo = (long long)std::ceil(std::fmax(std::fmin(a - 0.5, 1e9), -1e9));
    hi = (long long)std::ceil(std::fmax(std::fmin(b - 0.5, 1e9), -1e9)) - 1;
}

/* The image columns [lo, hi) of n whose zoomed spans can meet the screen
 * range [s0, s1): a column or two more than zoomSpan will accept, never
 * fewer. So a rectangle costs what meets the window, not what was asked. */
void visibleRange(double o, double z, int s0, int s1, long long n, long long &lo, long long &hi) {
    lo = hi = 0;
    if (n <= 0 || s1 <= s0 || !std::isfinite(o) || !(z == z) || z == 0.0) return;
    double t1 = ((double)s0 + 0.5 - o) / z - 1.0, t2 = ((double)s1 - 0.5 - o) / z;
    lo = satll(std::floor(std::fmin(t1, t2)) - 2.0, 0, n);
    hi = satll(std::ceil(std::fmax(t1, t2)) + 3.0, 0, n);
}

/* What a pixel rectangle writes, one value per image pixel. */
enum class PixKind { Color, Index, Depth, Stencil };

inline int perPixel(PixKind k) { return k == PixKind::Color ? 4 : 1; }

/* Pixel-rectangle and bitmap fragments are fogged like any other, with the
 * factor the raster position carries. */
void fogPixelFrag(const FB &fb, const __glVertexRec *R, Frag &f) {
    RasterContext *rc = fb.rc;
    if (!R || !(rc->Attrs.Enable.bits & RENABLE_Fog)) return;
    const FogAttrs &fa = rc->Attrs.Fog;
    double ff = R->fog < 0.0 ? 0.0 : (R->fog > 1.0 ? 1.0 : R->fog);
    if (!(ff == ff)) ff = 1.0;
    if (fb.rgba) {
        f.r = toByte(ff * f.r / 255.0 + (1.0 - ff) * fa.Red);
        f.g = toByte(ff * f.g / 255.0 + (1.0 - ff) * fa.Green);
        f.b = toByte(ff * f.b / 255.0 + (1.0 - ff) * fa.Blue);
    } else {
        f.index = (GLuint)satll(std::floor((double)f.index + (1.0 - ff) * fa.Index + 1.0 / 32.0), 0, 0xFFFFFFFFll);
    }
}

/* Image columns [i0, i1) and rows [j0, j1) of a w x h rectangle. */
struct Span {
    long long i0 = 0, i1 = 0, j0 = 0, j1 = 0;
    bool empty() const { return i1 <= i0 || j1 <= j0; }
};

/* Draws the rows of a w x h image at the raster position, one row at a
 * time: row(j, i0, i1, out) gives the values of columns [i0, i1) of row j.
 * Only the columns and rows within `limit` whose zoomed pixels can reach
 * the drawable rectangle are asked for. */
template <class RowFn>
void drawImage(RasterContext *rc, PixKind kind, GLsizei w, GLsizei h, Span limit, const __glVertexRec *R,
               const __glCoord *Rwin, RowFn &&row) {
    FB fb;
    fbInit(fb, rc);
    double rx, ry, rz;
    rasterWindow(rc, R, Rwin, rx, ry, rz);
    if (!(rx == rx) || !(ry == ry)) return;
    double zx = rc->Attrs.Pixel.ZoomX, zy = rc->Attrs.Pixel.ZoomY;
    Span v;
    visibleRange(rx, zx, fb.x0, fb.x1, w, v.i0, v.i1);
    visibleRange(ry, zy, fb.y0, fb.y1, h, v.j0, v.j1);
    v.i0 = std::max(v.i0, limit.i0);
    v.i1 = std::min(v.i1, limit.i1);
    v.j0 = std::max(v.j0, limit.j0);
    v.j1 = std::min(v.j1, limit.j1);
    if (v.empty()) return;
    GLuint rcw = rasterColorWord(R);
    const int per = perPixel(kind);
    std::vector<double> vals((size_t)(v.i1 - v.i0) * (size_t)per);
    for (long long j = v.j0; j < v.j1; ++j) {
        long long ylo, yhi;
        zoomSpan(ry, zy, j, ylo, yhi);
        if (yhi < fb.y0 || ylo >= fb.y1) continue;
        row(j, v.i0, v.i1, vals.data());
        for (long long i = v.i0; i < v.i1; ++i) {
            long long xlo, xhi;
            zoomSpan(rx, zx, i, xlo, xhi);
            if (xhi < fb.x0 || xlo >= fb.x1) continue;
            const double *e = &vals[(size_t)(i - v.i0) * (size_t)per];
            Frag f;
            f.z = rz;
            f.r = (int)((rcw >> 16) & 0xFF);
            f.g = (int)((rcw >> 8) & 0xFF);
            f.b = (int)(rcw & 0xFF);
            f.a = (int)(rcw >> 24);
            f.index = rcw >> 4;
            switch (kind) {
            case PixKind::Color:
                f.r = toByte(e[0]);
                f.g = toByte(e[1]);
                f.b = toByte(e[2]);
                f.a = toByte(e[3]);
                break;
            case PixKind::Index: f.index = (GLuint)satll(e[0], 0, 0xFFFFFFFFll); break;
            case PixKind::Depth: f.z = clamp01(e[0]); break;
            case PixKind::Stencil: break;
            }
            if (kind != PixKind::Stencil) fogPixelFrag(fb, R, f);
            for (long long y = std::max<long long>(ylo, fb.y0); y <= yhi && y < fb.y1; ++y)
                for (long long x = std::max<long long>(xlo, fb.x0); x <= xhi && x < fb.x1; ++x) {
                    if (kind == PixKind::Stencil) {
                        if (!fb.stencil) continue;
                        size_t idx = fbIndex(fb, (int)x, (int)y);
                        if (fb.wclip && !fb.wclip[idx]) continue;
                        GLuint max = rc->Properties.StencilMax;
                        GLuint wm = rc->Attrs.Stencil.WriteMask & max;
                        GLuint s = (GLuint)((unsigned long long)satll(e[0], -(1ll << 40), 1ll << 40) & max);
                        fb.stencil[idx] = (GLubyte)((fb.stencil[idx] & ~wm) | (s & wm));
                    } else {
                        writeFragment(fb, (int)x, (int)y, f, FRAG_PIXEL);
                    }
                }
        }
    }
}

/* n framebuffer pixels from (x, y) along a row, as values of the kind
 * asked for after the read-side transfer. Pixels outside the buffer read
 * as 0. */
void readRow(RasterContext *rc, const FB &fb, long long x, long long y, long long n, PixKind kind, bool indexAsRGBA,
             double *out) {
    for (long long i = 0; i < n; ++i) {
        long long px = x + i;
        bool in = px >= 0 && y >= 0 && px < fb.w && y < fb.h;
        size_t idx = in ? fbIndex(fb, (int)px, (int)y) : 0;
        switch (kind) {
        case PixKind::Color: {
            double c[4] = {0, 0, 0, 0};
            if (fb.rgba) {
                if (in && fb.read) {
                    int b[4];
                    unpackPixel(fb, fb.read[idx], b);
                    for (int q = 0; q < 4; ++q) c[q] = b[q] / 255.0;
                }
                colorTransfer(rc, c);
            } else if (indexAsRGBA) {
                /* The colour scale, bias and maps come before the index
                 * lookup, which makes a colour of what was no colour. */
                long long ix = (in && fb.read) ? (long long)(fb.read[idx] & fb.indexMask) : 0;
                indexToRGBA(rc, shiftOffset(rc, ix), c);
            }
            for (int q = 0; q < 4; ++q) out[i * 4 + q] = c[q];
            break;
        }
        case PixKind::Index: {
            long long ix = (in && fb.read) ? (long long)(fb.read[idx] & fb.indexMask) : 0;
            out[i] = (double)indexMap(rc, shiftOffset(rc, ix));
            break;
        }
        case PixKind::Depth: {
            double d = (in && fb.depth) ? fb.depth[idx] : 0.0;
            out[i] = clamp01(d * rc->Attrs.Pixel.DepthScale + rc->Attrs.Pixel.DepthBias);
            break;
        }
        case PixKind::Stencil: {
            long long s = (in && fb.stencil) ? fb.stencil[idx] : 0;
            out[i] = (double)stencilTransfer(rc, s);
            break;
        }
        }
    }
}

/* Columns [i0, i1) of row j of a client image of a colour format (or of
 * colour indices in an RGBA visual) as RGBA. */
void unpackColorRow(RasterContext *rc, const Layout &L, GLenum format, long long j, long long i0, long long i1,
                    bool transfer, double *out) {
    for (long long i = i0; i < i1; ++i) {
        double c[4];
        if (format == GL_COLOR_INDEX) {
            /* As on reading: the index lookup is the last colour step. */
            long long ix = satll(std::floor(readElem(L, (int)j, (int)i, 0, false)), -(1ll << 40), 1ll << 40);
            indexToRGBA(rc, shiftOffset(rc, ix), c);
        } else {
            double e[4] = {0, 0, 0, 0};
            for (int q = 0; q < L.ncomp; ++q) e[q] = readElem(L, (int)j, (int)i, q, true);
            formatToRGBA(format, e, c);
            if (transfer) colorTransfer(rc, c);
            else for (int q = 0; q < 4; ++q) c[q] = clamp01(c[q]);
        }
        for (int q = 0; q < 4; ++q) out[(i - i0) * 4 + q] = c[q];
    }
}

/* Columns [i0, i1) of row j of a client image of indices, depths or
 * stencil values, after the transfer of their kind. */
void unpackValueRow(RasterContext *rc, const Layout &L, PixKind kind, long long j, long long i0, long long i1,
                    double *out) {
    for (long long i = i0; i < i1; ++i) {
        double &o = out[i - i0];
        if (kind == PixKind::Depth) {
            o = clamp01(readElem(L, (int)j, (int)i, 0, true) * rc->Attrs.Pixel.DepthScale + rc->Attrs.Pixel.DepthBias);
        } else {
            long long ix = satll(std::floor(readElem(L, (int)j, (int)i, 0, false)), -(1ll << 40), 1ll << 40);
            o = (double)(kind == PixKind::Index ? indexMap(rc, shiftOffset(rc, ix)) : stencilTransfer(rc, ix));
        }
    }
}

/* Columns [lo, hi) of n that lie within [0, size) when column i sits at
 * origin + i. */
void insideRange(long long origin, long long n, long long size, long long &lo, long long &hi) {
    lo = std::max<long long>(0, -origin);
    hi = std::min<long long>(n, size - origin);
    if (hi < lo) hi = lo;
}

} // namespace

PixelStore unpackStore(RasterContext *rc) { return __glUnpackModes(&rc->Client.Pixel); }

PixelStore packStore(RasterContext *rc) { return __glPackModes(&rc->Client.Pixel); }

bool unpackColorImage(RasterContext *rc, const PixelStore &ps, GLsizei width, GLsizei height, GLenum format,
                      GLenum type, const void *pixels, bool transfer, std::vector<float> &rgba) {
    return unpackColorImage3D(rc, ps, width, height, 1, false, format, type, pixels, transfer, rgba);
}

bool unpackColorImage3D(RasterContext *rc, const PixelStore &ps, GLsizei width, GLsizei height, GLsizei depth,
                        bool is3D, GLenum format, GLenum type, const void *pixels, bool transfer,
                        std::vector<float> &rgba) {
    if (width < 0 || height < 0 || depth < 0) return false;
    rgba.assign((size_t)width * (size_t)height * (size_t)depth * 4, 0.0f);
    if (format != GL_COLOR_INDEX && !isColorFormat(format)) return false;
    Layout L;
    if (GLenum e = makeLayout(ps, width, height, depth, is3D, format, type, pixels, L)) {
        if (e == GL_OUT_OF_MEMORY) setError(rc, e);
        return false;
    }
    if (!pixels) return true;
    std::vector<double> row((size_t)width * 4);
    for (GLsizei k = 0; k < depth; ++k) {
        Layout slice = L;
        slice.base = L.base + (size_t)k * L.imageStride;
        for (GLsizei j = 0; j < height; ++j) {
            unpackColorRow(rc, slice, format, j, 0, width, transfer, row.data());
            float *o = &rgba[(((size_t)k * (size_t)height + (size_t)j) * (size_t)width) * 4];
            for (size_t q = 0; q < row.size(); ++q) o[q] = (float)row[q];
        }
    }
    return true;
}

size_t imageRowStride(const PixelStore &ps, GLsizei width, GLenum format, GLenum type) {
    Layout L;
    if (makeLayout(ps, width, 1, 1, false, format, type, nullptr, L)) return 0;
    return L.rowStride;
}

void readColorRect(RasterContext *rc, GLint x, GLint y, GLsizei width, GLsizei height, std::vector<float> &rgba) {
    FB fb;
    fbInit(fb, rc);
    rgba.assign((size_t)width * (size_t)height * 4, 0.0f);
    std::vector<double> row((size_t)width * 4);
    for (GLsizei j = 0; j < height; ++j) {
        readRow(rc, fb, x, (long long)y + j, width, PixKind::Color, true, row.data());
        for (size_t q = 0; q < row.size(); ++q) rgba[(size_t)j * (size_t)width * 4 + q] = (float)row[q];
    }
}

namespace {

/* One row of RGBA as the client's format asks for it. */
void packColorRow(const Layout &L, GLenum format, long long j, long long i0, long long i1, const double *rgba) {
    for (long long i = i0; i < i1; ++i) {
        const double *k = &rgba[(i - i0) * 4];
        double r = k[0], g = k[1], b = k[2], a = k[3];
        double e[4];
        switch (format) {
        case GL_RED: e[0] = r; break;
        case GL_GREEN: e[0] = g; break;
        case GL_BLUE: e[0] = b; break;
        case GL_ALPHA: e[0] = a; break;
        case GL_LUMINANCE: e[0] = clamp01(r + g + b); break;
        case GL_LUMINANCE_ALPHA: e[0] = clamp01(r + g + b); e[1] = a; break;
        case GL_RGB: e[0] = r; e[1] = g; e[2] = b; break;
        case GL_RGBA: e[0] = r; e[1] = g; e[2] = b; e[3] = a; break;
        default: e[0] = a; e[1] = b; e[2] = g; e[3] = r; break; /* ABGR */
        }
        for (int q = 0; q < L.ncomp; ++q) writeElem(L, (int)j, (int)i, q, e[q], true);
    }
}

} // namespace

bool packColorImage(RasterContext *rc, const PixelStore &ps, GLsizei width, GLsizei height, GLenum format,
                    GLenum type, const std::vector<float> &rgba, void *pixels) {
    if (!pixels || !isColorFormat(format)) return false;
    Layout L;
    if (GLenum e = makeLayout(ps, width, height, 1, false, format, type, pixels, L)) {
        if (e == GL_OUT_OF_MEMORY) setError(rc, e);
        return false;
    }
    if (L.bitmap) return false;
    std::vector<double> row((size_t)width * 4);
    for (GLsizei j = 0; j < height; ++j) {
        for (size_t q = 0; q < row.size(); ++q) row[q] = rgba[(size_t)j * (size_t)width * 4 + q];
        packColorRow(L, format, j, 0, width, row.data());
    }
    return true;
}

void opReadPixels(RasterContext *rc, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  GLvoid *pixels) {
    if (recording()) recordOp("ReadPixels", rc, {x, y, width, height, (long)format, (long)type}, {}, pixels);
    if (!pixels || width <= 0 || height <= 0) return;
    PixelStore ps = packStore(rc);
    Layout L;
    if (GLenum e = makeLayout(ps, width, height, 1, false, format, type, pixels, L)) {
        setError(rc, e);
        return;
    }
    bool rgbaVisual = priv(rc)->rgba;
    PixKind kind;
    bool normalized = false;
    if (isColorFormat(format)) {
        if (L.bitmap) return;
        kind = PixKind::Color;
    } else {
        switch (format) {
        case GL_COLOR_INDEX:
            if (rgbaVisual) return;
            kind = PixKind::Index;
            break;
        case GL_DEPTH_COMPONENT:
            if (L.bitmap) return;
            kind = PixKind::Depth;
            normalized = true;
            break;
        case GL_STENCIL_INDEX: kind = PixKind::Stencil; break;
        default: return;
        }
    }
    /* Only the pixels that lie in the buffer are read and written; the
     * client's memory for the others is left as it was. */
    FB fb;
    fbInit(fb, rc);
    Span in;
    insideRange(x, width, fb.w, in.i0, in.i1);
    insideRange(y, height, fb.h, in.j0, in.j1);
    if (in.empty()) return;
    const int per = perPixel(kind);
    std::vector<double> row((size_t)(in.i1 - in.i0) * (size_t)per);
    for (long long j = in.j0; j < in.j1; ++j) {
        readRow(rc, fb, (long long)x + in.i0, (long long)y + j, in.i1 - in.i0, kind, true, row.data());
        if (kind == PixKind::Color)
            packColorRow(L, format, j, in.i0, in.i1, row.data());
        else
            for (long long i = in.i0; i < in.i1; ++i) writeElem(L, (int)j, (int)i, 0, row[(size_t)(i - in.i0)], normalized);
    }
}

void opDrawPixels(RasterContext *rc, GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid *pixels,
                  __glVertexRec *R, const __glCoord *Rwin) {
    if (recording()) {
        if (Rwin)
            recordOp("DrawPixels", rc, {width, height, (long)format, (long)type}, {Rwin->x, Rwin->y, Rwin->z, Rwin->w},
                     pixels, R, R ? 1 : 0);
        else
            recordOp("DrawPixels", rc, {width, height, (long)format, (long)type}, {}, pixels, R, R ? 1 : 0);
    }
    if (!pixels || width <= 0 || height <= 0) return;
    PixelStore ps = unpackStore(rc);
    bool rgbaVisual = priv(rc)->rgba;
    Layout L;
    if (GLenum e = makeLayout(ps, width, height, 1, false, format, type, pixels, L)) {
        if (e == GL_OUT_OF_MEMORY) setError(rc, e);
        return;
    }
    const Span all{0, width, 0, height};
    if (isColorFormat(format) || (format == GL_COLOR_INDEX && rgbaVisual)) {
        drawImage(rc, PixKind::Color, width, height, all, R, Rwin, [&](long long j, long long i0, long long i1, double *out) {
            unpackColorRow(rc, L, format, j, i0, i1, true, out);
        });
        return;
    }
    PixKind kind;
    switch (format) {
    case GL_COLOR_INDEX: kind = PixKind::Index; break;
    case GL_DEPTH_COMPONENT: kind = PixKind::Depth; break;
    case GL_STENCIL_INDEX: kind = PixKind::Stencil; break;
    default: return;
    }
    drawImage(rc, kind, width, height, all, R, Rwin, [&](long long j, long long i0, long long i1, double *out) {
        unpackValueRow(rc, L, kind, j, i0, i1, out);
    });
}

void opCopyPixels(RasterContext *rc, GLint x, GLint y, GLsizei width, GLsizei height, GLenum type, __glVertexRec *R,
                  const __glCoord *Rwin) {
    if (recording()) {
        if (Rwin)
            recordOp("CopyPixels", rc, {x, y, width, height, (long)type}, {Rwin->x, Rwin->y, Rwin->z, Rwin->w}, nullptr,
                     R, R ? 1 : 0);
        else
            recordOp("CopyPixels", rc, {x, y, width, height, (long)type}, {}, nullptr, R, R ? 1 : 0);
    }
    if (width <= 0 || height <= 0) return;
    PixKind kind;
    switch (type) {
    case GL_COLOR: kind = priv(rc)->rgba ? PixKind::Color : PixKind::Index; break;
    case GL_DEPTH: kind = PixKind::Depth; break;
    case GL_STENCIL: kind = PixKind::Stencil; break;
    default: return;
    }
    /* Only the source pixels inside the buffer are copied (the others have
     * no value), and only those whose zoomed pixels can reach the drawable
     * rectangle are read. The whole of that source is read before anything
     * is written, so overlapping rectangles copy the original pixels. */
    FB fb;
    fbInit(fb, rc);
    Span src;
    insideRange(x, width, fb.w, src.i0, src.i1);
    insideRange(y, height, fb.h, src.j0, src.j1);
    double rx, ry, rz;
    rasterWindow(rc, R, Rwin, rx, ry, rz);
    Span vis;
    visibleRange(rx, rc->Attrs.Pixel.ZoomX, fb.x0, fb.x1, width, vis.i0, vis.i1);
    visibleRange(ry, rc->Attrs.Pixel.ZoomY, fb.y0, fb.y1, height, vis.j0, vis.j1);
    src.i0 = std::max(src.i0, vis.i0);
    src.i1 = std::min(src.i1, vis.i1);
    src.j0 = std::max(src.j0, vis.j0);
    src.j1 = std::min(src.j1, vis.j1);
    if (src.empty()) return;
    /* The snapshot holds the buffer's own words, read later through a
     * framebuffer view of just that region. */
    const long long sx = (long long)x + src.i0, sy = (long long)y + src.j0;
    const size_t n = (size_t)(src.i1 - src.i0), rows = (size_t)(src.j1 - src.j0);
    FB snap = fb;
    snap.w = (int)n;
    snap.h = (int)rows;
    std::vector<GLuint> words;
    std::vector<GLfloat> depths;
    std::vector<GLubyte> stencils;
    auto grab = [&](auto *from, auto &to) {
        if (!from) return decltype(from)(nullptr);
        to.resize(n * rows);
        for (size_t j = 0; j < rows; ++j)
            std::copy(from + fbIndex(fb, (int)sx, (int)(sy + (long long)j)),
                      from + fbIndex(fb, (int)sx, (int)(sy + (long long)j)) + n, to.begin() + (ptrdiff_t)(j * n));
        return to.data();
    };
    snap.read = kind == PixKind::Color || kind == PixKind::Index ? grab(fb.read, words) : nullptr;
    snap.depth = kind == PixKind::Depth ? grab(fb.depth, depths) : nullptr;
    snap.stencil = kind == PixKind::Stencil ? grab(fb.stencil, stencils) : nullptr;
    drawImage(rc, kind, width, height, src, R, Rwin, [&](long long j, long long i0, long long i1, double *out) {
        readRow(rc, snap, i0 - src.i0, j - src.j0, i1 - i0, kind, false, out);
    });
}

void opBitmap(RasterContext *rc, GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, const GLubyte *bitmap,
              __glVertexRec *R, const __glCoord *Rwin) {
    if (recording()) {
        if (Rwin)
            recordOp("Bitmap", rc, {width, height}, {xorig, yorig, Rwin->x, Rwin->y, Rwin->z, Rwin->w}, bitmap, R,
                     R ? 1 : 0);
        else
            recordOp("Bitmap", rc, {width, height}, {xorig, yorig}, bitmap, R, R ? 1 : 0);
    }
    if (!bitmap || width <= 0 || height <= 0) return;
    PixelStore ps = unpackStore(rc);
    Layout L;
    if (GLenum e = makeLayout(ps, width, height, 1, false, GL_COLOR_INDEX, GL_BITMAP, bitmap, L)) {
        if (e == GL_OUT_OF_MEMORY) setError(rc, e);
        return;
    }
    FB fb;
    fbInit(fb, rc);
    double rx, ry, rz;
    rasterWindow(rc, R, Rwin, rx, ry, rz);
    if (!(rx == rx) || !(ry == ry)) return;
    long long x0 = (long long)std::floor(std::fmax(std::fmin(rx - xorig, 1e9), -1e9));
    long long y0 = (long long)std::floor(std::fmax(std::fmin(ry - yorig, 1e9), -1e9));
    GLuint w = rasterColorWord(R);
    Frag f;
    f.z = rz;
    f.r = (int)((w >> 16) & 0xFF);
    f.g = (int)((w >> 8) & 0xFF);
    f.b = (int)(w & 0xFF);
    f.a = (int)(w >> 24);
    f.index = w >> 4;
    fogPixelFrag(fb, R, f);
    /* Only the bits that land in the drawable rectangle are looked at. */
    Span v;
    insideRange(x0 - fb.x0, width, fb.x1 - fb.x0, v.i0, v.i1);
    insideRange(y0 - fb.y0, height, fb.y1 - fb.y0, v.j0, v.j1);
    for (long long j = v.j0; j < v.j1; ++j)
        for (long long i = v.i0; i < v.i1; ++i)
            if (readElem(L, (int)j, (int)i, 0, false) != 0.0) writeFragment(fb, (int)(x0 + i), (int)(y0 + j), f, FRAG_PIXEL);
}

} // namespace ras
