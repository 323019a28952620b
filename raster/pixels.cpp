/* Client images: layout under the pixel-store state, element conversion,
 * pixel transfer; and the pixel rectangle operations ReadPixels,
 * DrawPixels, CopyPixels and Bitmap. */
#include "rpriv.h"

#include <cmath>
#include <cstring>

namespace ras {

namespace {

constexpr GLenum kABGR = 0x8000; /* GL_ABGR_EXT */

int elemSize(GLenum type) {
    switch (type) {
    case GL_UNSIGNED_BYTE: case GL_BYTE: return 1;
    case GL_UNSIGNED_SHORT: case GL_SHORT: return 2;
    case GL_UNSIGNED_INT: case GL_INT: case GL_FLOAT: return 4;
    default: return 0; /* GL_BITMAP and unknown */
    }
}

int formatComponents(GLenum format) {
    switch (format) {
    case GL_COLOR_INDEX: case GL_STENCIL_INDEX: case GL_DEPTH_COMPONENT:
    case GL_RED: case GL_GREEN: case GL_BLUE: case GL_ALPHA: case GL_LUMINANCE:
        return 1;
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_RGB: return 3;
    case GL_RGBA: case kABGR: return 4;
    default: return 0;
    }
}

/* Where each row and pixel of a client image lies. */
struct Layout {
    GLubyte *base = nullptr;
    size_t rowStride = 0;   /* bytes */
    int ncomp = 0, esize = 0;
    bool bitmap = false;
    size_t bitSkip = 0;     /* GL_BITMAP: first bit of a row */
    bool swap = false, lsb = false;
    GLenum type = 0;
};

bool makeLayout(const PixelStore &ps, GLsizei width, GLenum format, GLenum type, const void *pixels, Layout &L) {
    L.ncomp = formatComponents(format);
    if (!L.ncomp) return false;
    L.type = type;
    L.swap = ps.swapBytes;
    L.lsb = ps.lsbFirst;
    size_t a = (ps.alignment == 1 || ps.alignment == 2 || ps.alignment == 4 || ps.alignment == 8) ? (size_t)ps.alignment
                                                                                                 : 4;
    size_t len = (size_t)(ps.rowLength > 0 ? ps.rowLength : (width > 0 ? width : 0));
    size_t skipRows = (size_t)(ps.skipRows > 0 ? ps.skipRows : 0);
    size_t skipPix = (size_t)(ps.skipPixels > 0 ? ps.skipPixels : 0);
    GLubyte *p = (GLubyte *)pixels;
    if (type == GL_BITMAP) {
        if (format != GL_COLOR_INDEX && format != GL_STENCIL_INDEX) return false;
        L.bitmap = true;
        size_t bits = (size_t)L.ncomp * len;
        L.rowStride = a * ((bits + 8 * a - 1) / (8 * a));
        L.bitSkip = skipPix * (size_t)L.ncomp;
        L.base = p + skipRows * L.rowStride;
        return true;
    }
    L.esize = elemSize(type);
    if (!L.esize) return false;
    size_t s = (size_t)L.esize, n = (size_t)L.ncomp;
    size_t k = s >= a ? n * len : (a / s) * ((s * n * len + a - 1) / a);
    L.rowStride = k * s;
    L.base = p + skipRows * L.rowStride + skipPix * n * s;
    return true;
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

/* What a pixel rectangle writes, one value per image pixel. */
enum class PixKind { Color, Index, Depth, Stencil };

struct PixImage {
    PixKind kind;
    GLsizei w, h;
    std::vector<double> v; /* 4 per pixel for Color, 1 otherwise */
};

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

void drawImage(RasterContext *rc, const PixImage &img, const __glVertexRec *R, const __glCoord *Rwin) {
    FB fb;
    fbInit(fb, rc);
    double rx, ry, rz;
    rasterWindow(rc, R, Rwin, rx, ry, rz);
    if (!(rx == rx) || !(ry == ry)) return;
    double zx = rc->Attrs.Pixel.ZoomX, zy = rc->Attrs.Pixel.ZoomY;
    GLuint rcw = rasterColorWord(R);
    for (GLsizei j = 0; j < img.h; ++j) {
        long long ylo, yhi;
        zoomSpan(ry, zy, j, ylo, yhi);
        if (yhi < fb.y0 || ylo >= fb.y1) continue;
        for (GLsizei i = 0; i < img.w; ++i) {
            long long xlo, xhi;
            zoomSpan(rx, zx, i, xlo, xhi);
            if (xhi < fb.x0 || xlo >= fb.x1) continue;
            size_t k = (size_t)j * (size_t)img.w + (size_t)i;
            Frag f;
            f.z = rz;
            f.r = (int)((rcw >> 16) & 0xFF);
            f.g = (int)((rcw >> 8) & 0xFF);
            f.b = (int)(rcw & 0xFF);
            f.a = (int)(rcw >> 24);
            f.index = rcw >> 4;
            switch (img.kind) {
            case PixKind::Color:
                f.r = toByte(img.v[k * 4 + 0]);
                f.g = toByte(img.v[k * 4 + 1]);
                f.b = toByte(img.v[k * 4 + 2]);
                f.a = toByte(img.v[k * 4 + 3]);
                break;
            case PixKind::Index: f.index = (GLuint)satll(img.v[k], 0, 0xFFFFFFFFll); break;
            case PixKind::Depth: f.z = clamp01(img.v[k]); break;
            case PixKind::Stencil: break;
            }
            if (img.kind != PixKind::Stencil) fogPixelFrag(fb, R, f);
            for (long long y = std::max<long long>(ylo, fb.y0); y <= yhi && y < fb.y1; ++y)
                for (long long x = std::max<long long>(xlo, fb.x0); x <= xhi && x < fb.x1; ++x) {
                    if (img.kind == PixKind::Stencil) {
                        if (!fb.stencil) continue;
                        size_t idx = fbIndex(fb, (int)x, (int)y);
                        if (fb.wclip && !fb.wclip[idx]) continue;
                        GLuint max = rc->Properties.StencilMax;
                        GLuint wm = rc->Attrs.Stencil.WriteMask & max;
                        GLuint s = (GLuint)((unsigned long long)satll(img.v[k], -(1ll << 40), 1ll << 40) & max);
                        fb.stencil[idx] = (GLubyte)((fb.stencil[idx] & ~wm) | (s & wm));
                    } else {
                        writeFragment(fb, (int)x, (int)y, f, FRAG_PIXEL);
                    }
                }
        }
    }
}

/* Reads a framebuffer rectangle as values of the kind asked for, after
 * the read-side transfer. Pixels outside the buffer read as 0. */
void readRect(RasterContext *rc, GLint x, GLint y, GLsizei w, GLsizei h, PixKind kind, bool indexAsRGBA,
              std::vector<double> &out) {
    FB fb;
    fbInit(fb, rc);
    int per = (kind == PixKind::Color) ? 4 : 1;
    out.assign((size_t)w * (size_t)h * (size_t)per, 0.0);
    for (GLsizei j = 0; j < h; ++j)
        for (GLsizei i = 0; i < w; ++i) {
            long long px = (long long)x + i, py = (long long)y + j;
            size_t k = ((size_t)j * (size_t)w + (size_t)i) * (size_t)per;
            bool in = px >= 0 && py >= 0 && px < fb.w && py < fb.h;
            size_t idx = in ? fbIndex(fb, (int)px, (int)py) : 0;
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
                    long long ix = (in && fb.read) ? (long long)(fb.read[idx] & fb.indexMask) : 0;
                    indexToRGBA(rc, shiftOffset(rc, ix), c);
                    colorTransfer(rc, c);
                }
                for (int q = 0; q < 4; ++q) out[k + (size_t)q] = c[q];
                break;
            }
            case PixKind::Index: {
                long long ix = (in && fb.read) ? (long long)(fb.read[idx] & fb.indexMask) : 0;
                out[k] = (double)indexMap(rc, shiftOffset(rc, ix));
                break;
            }
            case PixKind::Depth: {
                double d = (in && fb.depth) ? fb.depth[idx] : 0.0;
                out[k] = clamp01(d * rc->Attrs.Pixel.DepthScale + rc->Attrs.Pixel.DepthBias);
                break;
            }
            case PixKind::Stencil: {
                long long s = (in && fb.stencil) ? fb.stencil[idx] : 0;
                out[k] = (double)stencilTransfer(rc, s);
                break;
            }
            }
        }
}

} // namespace

PixelStore unpackStore(RasterContext *rc) {
    const PixelClientAttrs &c = rc->Client.Pixel;
    return PixelStore{(GLint)c.UnpackAlignment, c.UnpackRowLength, c.UnpackSkipRows, c.UnpackSkipPixels,
                      c.UnpackLsbFirst != 0, c.UnpackSwapBytes != 0};
}

PixelStore packStore(RasterContext *rc) {
    const PixelClientAttrs &c = rc->Client.Pixel;
    return PixelStore{(GLint)c.PackAlignment, c.PackRowLength, c.PackSkipRows, c.PackSkipPixels, c.PackLsbFirst != 0,
                      c.PackSwapBytes != 0};
}

bool unpackColorImage(RasterContext *rc, const PixelStore &ps, GLsizei width, GLsizei height, GLenum format,
                      GLenum type, const void *pixels, bool transfer, std::vector<float> &rgba) {
    if (width < 0 || height < 0) return false;
    rgba.assign((size_t)width * (size_t)height * 4, 0.0f);
    if (format != GL_COLOR_INDEX && !isColorFormat(format)) return false;
    Layout L;
    if (!makeLayout(ps, width, format, type, pixels, L)) return false;
    if (!pixels) return true;
    for (GLsizei j = 0; j < height; ++j)
        for (GLsizei i = 0; i < width; ++i) {
            double c[4];
            if (format == GL_COLOR_INDEX) {
                long long ix = satll(std::floor(readElem(L, j, i, 0, false)), -(1ll << 40), 1ll << 40);
                indexToRGBA(rc, shiftOffset(rc, ix), c);
                if (transfer) colorTransfer(rc, c);
            } else {
                double e[4] = {0, 0, 0, 0};
                for (int q = 0; q < L.ncomp; ++q) e[q] = readElem(L, j, i, q, true);
                formatToRGBA(format, e, c);
                if (transfer) colorTransfer(rc, c);
                else for (int q = 0; q < 4; ++q) c[q] = clamp01(c[q]);
            }
            size_t k = ((size_t)j * (size_t)width + (size_t)i) * 4;
            for (int q = 0; q < 4; ++q) rgba[k + (size_t)q] = (float)c[q];
        }
    return true;
}

size_t imageRowStride(const PixelStore &ps, GLsizei width, GLenum format, GLenum type) {
    Layout L;
    if (!makeLayout(ps, width, format, type, nullptr, L)) return 0;
    return L.rowStride;
}

void readColorRect(RasterContext *rc, GLint x, GLint y, GLsizei width, GLsizei height, std::vector<float> &rgba) {
    std::vector<double> v;
    readRect(rc, x, y, width, height, PixKind::Color, true, v);
    rgba.assign(v.begin(), v.end());
}

bool packColorImage(RasterContext *rc, const PixelStore &ps, GLsizei width, GLsizei height, GLenum format,
                    GLenum type, const std::vector<float> &rgba, void *pixels) {
    (void)rc;
    if (!pixels || !isColorFormat(format)) return false;
    Layout L;
    if (!makeLayout(ps, width, format, type, pixels, L) || L.bitmap) return false;
    for (GLsizei j = 0; j < height; ++j)
        for (GLsizei i = 0; i < width; ++i) {
            size_t k = ((size_t)j * (size_t)width + (size_t)i) * 4;
            double r = rgba[k], g = rgba[k + 1], b = rgba[k + 2], a = rgba[k + 3];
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
            for (int q = 0; q < L.ncomp; ++q) writeElem(L, j, i, q, e[q], true);
        }
    return true;
}

void opReadPixels(RasterContext *rc, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  GLvoid *pixels) {
    if (recording()) recordOp("ReadPixels", rc, {x, y, width, height, (long)format, (long)type}, {}, pixels);
    if (!pixels || width <= 0 || height <= 0) return;
    PixelStore ps = packStore(rc);
    Layout L;
    if (!makeLayout(ps, width, format, type, pixels, L)) {
        setError(rc, GL_INVALID_ENUM);
        return;
    }
    bool rgbaVisual = priv(rc)->rgba;
    std::vector<double> v;
    if (isColorFormat(format)) {
        if (L.bitmap) return;
        readRect(rc, x, y, width, height, PixKind::Color, true, v);
        std::vector<float> f(v.begin(), v.end());
        packColorImage(rc, ps, width, height, format, type, f, pixels);
        return;
    }
    PixKind kind;
    bool normalized = false;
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
    readRect(rc, x, y, width, height, kind, false, v);
    for (GLsizei j = 0; j < height; ++j)
        for (GLsizei i = 0; i < width; ++i) writeElem(L, j, i, 0, v[(size_t)j * (size_t)width + (size_t)i], normalized);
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
    PixImage img{PixKind::Color, width, height, {}};
    if (isColorFormat(format) || (format == GL_COLOR_INDEX && rgbaVisual)) {
        std::vector<float> f;
        if (!unpackColorImage(rc, ps, width, height, format, type, pixels, true, f)) return;
        img.v.assign(f.begin(), f.end());
        drawImage(rc, img, R, Rwin);
        return;
    }
    Layout L;
    if (!makeLayout(ps, width, format, type, pixels, L)) return;
    img.v.resize((size_t)width * (size_t)height);
    switch (format) {
    case GL_COLOR_INDEX: img.kind = PixKind::Index; break;
    case GL_DEPTH_COMPONENT: img.kind = PixKind::Depth; break;
    case GL_STENCIL_INDEX: img.kind = PixKind::Stencil; break;
    default: return;
    }
    for (GLsizei j = 0; j < height; ++j)
        for (GLsizei i = 0; i < width; ++i) {
            size_t k = (size_t)j * (size_t)width + (size_t)i;
            if (img.kind == PixKind::Depth) {
                img.v[k] = clamp01(readElem(L, j, i, 0, true) * rc->Attrs.Pixel.DepthScale + rc->Attrs.Pixel.DepthBias);
            } else {
                long long ix = satll(std::floor(readElem(L, j, i, 0, false)), -(1ll << 40), 1ll << 40);
                img.v[k] = (double)(img.kind == PixKind::Index ? indexMap(rc, shiftOffset(rc, ix)) : stencilTransfer(rc, ix));
            }
        }
    drawImage(rc, img, R, Rwin);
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
    PixImage img{PixKind::Color, width, height, {}};
    switch (type) {
    case GL_COLOR: img.kind = priv(rc)->rgba ? PixKind::Color : PixKind::Index; break;
    case GL_DEPTH: img.kind = PixKind::Depth; break;
    case GL_STENCIL: img.kind = PixKind::Stencil; break;
    default: return;
    }
    /* The whole source is read before anything is written, so overlapping
     * rectangles copy the original pixels. */
    readRect(rc, x, y, width, height, img.kind, false, img.v);
    drawImage(rc, img, R, Rwin);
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
    if (!makeLayout(ps, width, GL_COLOR_INDEX, GL_BITMAP, bitmap, L)) return;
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
    for (GLsizei j = 0; j < height; ++j) {
        long long py = y0 + j;
        if (py < fb.y0 || py >= fb.y1) continue;
        for (GLsizei i = 0; i < width; ++i) {
            long long px = x0 + i;
            if (px < fb.x0 || px >= fb.x1) continue;
            if (readElem(L, j, i, 0, false) != 0.0) writeFragment(fb, (int)px, (int)py, f, FRAG_PIXEL);
        }
    }
}

} // namespace ras
