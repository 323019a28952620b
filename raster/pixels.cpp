/* Client images: layout under the pixel-store state, element conversion,
 * pixel transfer; and the pixel rectangle operations ReadPixels,
 * DrawPixels, CopyPixels and Bitmap.
 *
 * A rectangle is moved a row at a time by a row routine picked once per
 * call from the format, type and transfer state. Where every component of
 * a pixel depends on one byte of the source alone (a framebuffer channel,
 * a stencil value, a small index, a one-byte client element), the call
 * first runs the general conversion on each of the 256 byte values and
 * keeps the results in tables, so the rows cost a look-up a component and
 * give the general path's bits by construction; a table that comes out as
 * the identity turns into a straight copy of the bytes. Everything else
 * takes the general conversion, element by element. */
#include "rpriv.h"
#include "kelpan/imagelayout.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#if defined(__x86_64__)
#include <immintrin.h>
#elif defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ras {

std::atomic<bool> gPixelRowsGeneral{false};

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

GLubyte *rowPtr(const Layout &L, long long row) { return L.base + (size_t)row * L.rowStride; }

const GLubyte *elemPtr(const Layout &L, long long row, long long col, int comp) {
    return rowPtr(L, row) + ((size_t)col * (size_t)L.ncomp + (size_t)comp) * (size_t)L.esize;
}

/* Elements of 2 and 4 bytes, loaded and stored with their bytes swapped
 * when the pixel store asks for it. */
template <class V>
inline V loadAs(const GLubyte *p, bool swap) {
    using U = std::conditional_t<sizeof(V) == 2, uint16_t, uint32_t>;
    U u;
    std::memcpy(&u, p, sizeof u);
    if (swap) u = sizeof(V) == 2 ? (U)__builtin_bswap16((uint16_t)u) : (U)__builtin_bswap32((uint32_t)u);
    return std::bit_cast<V>(u);
}

template <class V>
inline void storeElem(GLubyte *p, bool swap, V v) {
    using U = std::conditional_t<sizeof(V) == 2, uint16_t, uint32_t>;
    U u = std::bit_cast<U>(v);
    if (swap) u = sizeof(V) == 2 ? (U)__builtin_bswap16((uint16_t)u) : (U)__builtin_bswap32((uint32_t)u);
    std::memcpy(p, &u, sizeof u);
}

/* floor(x) for the arguments of the packers, which are mostly in range and
 * positive: truncation there, the library's floor elsewhere. */
inline double floorOf(double x) {
    if (x >= 0.0 && x < 9.0e15) return (double)(long long)x;
    return std::floor(x);
}

/* The bit of a GL_BITMAP image at (row, col, comp), and its byte. */
GLubyte &bitByte(const Layout &L, long long row, long long col, int comp, unsigned &shift) {
    size_t bit = L.bitSkip + (size_t)col * (size_t)L.ncomp + (size_t)comp;
    shift = L.lsb ? (unsigned)(bit % 8) : 7u - (unsigned)(bit % 8);
    return rowPtr(L, row)[bit / 8];
}

/* One element of a colour or depth image, normalized: [0,1] for unsigned
 * types, [-1,1] for signed ones, as it stands for floats. */
double loadNormalized(const GLubyte *p, GLenum type, bool swap) {
    switch (type) {
    case GL_UNSIGNED_BYTE: return p[0] / 255.0;
    case GL_BYTE: return (2.0 * (GLbyte)p[0] + 1.0) / 255.0;
    case GL_UNSIGNED_SHORT: {
        const GLushort v = loadAs<GLushort>(p, swap);
        return v / 65535.0;
    }
    case GL_SHORT: {
        const GLshort v = loadAs<GLshort>(p, swap);
        return (2.0 * v + 1.0) / 65535.0;
    }
    case GL_UNSIGNED_INT: {
        const GLuint v = loadAs<GLuint>(p, swap);
        return v / 4294967295.0;
    }
    case GL_INT: {
        const GLint v = loadAs<GLint>(p, swap);
        return (2.0 * v + 1.0) / 4294967295.0;
    }
    case GL_FLOAT: {
        const GLfloat v = loadAs<GLfloat>(p, swap);
        return (double)v;
    }
    default: return 0.0;
    }
}

/* One element of an index or stencil image as an integer; a float's
 * integer part, held within +-2^40. */
long long loadIndex(const GLubyte *p, GLenum type, bool swap) {
    switch (type) {
    case GL_UNSIGNED_BYTE: return p[0];
    case GL_BYTE: return (GLbyte)p[0];
    case GL_UNSIGNED_SHORT: {
        const GLushort v = loadAs<GLushort>(p, swap);
        return v;
    }
    case GL_SHORT: {
        const GLshort v = loadAs<GLshort>(p, swap);
        return v;
    }
    case GL_UNSIGNED_INT: {
        const GLuint v = loadAs<GLuint>(p, swap);
        return v;
    }
    case GL_INT: {
        const GLint v = loadAs<GLint>(p, swap);
        return v;
    }
    case GL_FLOAT: {
        const GLfloat v = loadAs<GLfloat>(p, swap);
        return satll(std::floor((double)v), -(1ll << 40), 1ll << 40);
    }
    default: return 0;
    }
}

double readElem(const Layout &L, long long row, long long col, int comp) {
    if (L.bitmap) {
        unsigned sh;
        const GLubyte byte = bitByte(L, row, col, comp, sh);
        return (double)((byte >> sh) & 1u);
    }
    return loadNormalized(elemPtr(L, row, col, comp), L.type, L.swap);
}

long long readIndex(const Layout &L, long long row, long long col) {
    if (L.bitmap) {
        unsigned sh;
        const GLubyte byte = bitByte(L, row, col, 0, sh);
        return (byte >> sh) & 1u;
    }
    return loadIndex(elemPtr(L, row, col, 0), L.type, L.swap);
}

/* A normalized value in the client's type T, rounded to nearest. */
template <GLenum T>
inline void storeAs(GLubyte *p, bool swap, double v) {
    if constexpr (T == GL_UNSIGNED_BYTE) {
        p[0] = (GLubyte)satll(floorOf(v * 255.0 + 0.5), 0, 255);
    } else if constexpr (T == GL_BYTE) {
        p[0] = (GLubyte)(GLbyte)satll(floorOf((v * 255.0 - 1.0) / 2.0 + 0.5), -128, 127);
    } else if constexpr (T == GL_UNSIGNED_SHORT) {
        GLushort s = (GLushort)satll(floorOf(v * 65535.0 + 0.5), 0, 65535);
        storeElem(p, swap, s);
    } else if constexpr (T == GL_SHORT) {
        GLshort s = (GLshort)satll(floorOf((v * 65535.0 - 1.0) / 2.0 + 0.5), -32768, 32767);
        storeElem(p, swap, s);
    } else if constexpr (T == GL_UNSIGNED_INT) {
        GLuint u = (GLuint)satll(floorOf(v * 4294967295.0 + 0.5), 0, 4294967295ll);
        storeElem(p, swap, u);
    } else if constexpr (T == GL_INT) {
        GLint i = (GLint)satll(floorOf((v * 4294967295.0 - 1.0) / 2.0 + 0.5), -2147483648ll, 2147483647ll);
        storeElem(p, swap, i);
    } else {
        GLfloat f = (GLfloat)v;
        storeElem(p, swap, f);
    }
}

/* Routines by element type, in order from GL_BYTE. */
inline int typeSlot(GLenum type) { return type >= GL_BYTE && type <= GL_FLOAT ? (int)(type - GL_BYTE) : -1; }

void storeNormalized(GLubyte *p, GLenum type, bool swap, double v) {
    switch (type) {
    case GL_UNSIGNED_BYTE: storeAs<GL_UNSIGNED_BYTE>(p, swap, v); return;
    case GL_BYTE: storeAs<GL_BYTE>(p, swap, v); return;
    case GL_UNSIGNED_SHORT: storeAs<GL_UNSIGNED_SHORT>(p, swap, v); return;
    case GL_SHORT: storeAs<GL_SHORT>(p, swap, v); return;
    case GL_UNSIGNED_INT: storeAs<GL_UNSIGNED_INT>(p, swap, v); return;
    case GL_INT: storeAs<GL_INT>(p, swap, v); return;
    case GL_FLOAT: storeAs<GL_FLOAT>(p, swap, v); return;
    default: return;
    }
}

/* An index or stencil value in the client's type: its low bits, as many as
 * the type holds without a sign (2^7 - 1 for GL_BYTE, 2^8 - 1 for
 * GL_UNSIGNED_BYTE, ...); a float holds the value itself. */
void storeIndex(GLubyte *p, GLenum type, bool swap, long long iv) {
    const unsigned long long u = (unsigned long long)iv;
    switch (type) {
    case GL_UNSIGNED_BYTE: p[0] = (GLubyte)(u & 0xFFu); return;
    case GL_BYTE: p[0] = (GLubyte)(u & 0x7Fu); return;
    case GL_UNSIGNED_SHORT: case GL_SHORT: {
        GLushort s = (GLushort)(u & (type == GL_SHORT ? 0x7FFFu : 0xFFFFu));
        storeElem(p, swap, s);
        return;
    }
    case GL_UNSIGNED_INT: case GL_INT: {
        GLuint w = (GLuint)(u & (type == GL_INT ? 0x7FFFFFFFu : 0xFFFFFFFFu));
        storeElem(p, swap, w);
        return;
    }
    case GL_FLOAT: {
        GLfloat f = (GLfloat)iv;
        storeElem(p, swap, f);
        return;
    }
    default: return;
    }
}

void writeElem(const Layout &L, long long row, long long col, int comp, double v) {
    storeNormalized((GLubyte *)elemPtr(L, row, col, comp), L.type, L.swap, v);
}

void writeIndex(const Layout &L, long long row, long long col, long long iv) {
    if (L.bitmap) {
        unsigned sh;
        GLubyte &byte = bitByte(L, row, col, 0, sh);
        byte = (iv & 1) ? (GLubyte)(byte | (1u << sh)) : (GLubyte)(byte & ~(1u << sh));
        return;
    }
    storeIndex((GLubyte *)elemPtr(L, row, col, 0), L.type, L.swap, iv);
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

/* Index shift and offset in 64-bit two's complement: whatever the shift
 * and offset, the low bits that the masks and map look-ups keep are those
 * of the exact result, and nothing overflows. */
long long shiftOffset(const RasterContext *rc, long long i) {
    const GLint sh = rc->Attrs.Pixel.IndexShift;
    unsigned long long u = (unsigned long long)i;
    if (sh > 0) u = sh >= 64 ? 0 : u << sh;
    else if (sh < 0) u = sh <= -63 ? (i < 0 ? ~0ull : 0) : (unsigned long long)(i >> -sh);
    u += (unsigned long long)(long long)rc->Attrs.Pixel.IndexOffset;
    return (long long)u;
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

/* Scale 1, bias 0 and no maps: colour byte k stands for k / 255 and packs
 * back to k in a byte, so a straight copy gives the general path's bytes
 * without tables (the row tests compare the two). */
bool colorTransferIsIdentity(const RasterContext *rc) {
    const PixelAttrs &P = rc->Attrs.Pixel;
    return !P.MapColor && P.RedScale == 1.0f && P.GreenScale == 1.0f && P.BlueScale == 1.0f && P.AlphaScale == 1.0f &&
           P.RedBias == 0.0f && P.GreenBias == 0.0f && P.BlueBias == 0.0f && P.AlphaBias == 0.0f;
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

/* Shift, offset and the index-to-index map of a colour index. */
long long indexTransfer(const RasterContext *rc, long long i) { return indexMap(rc, shiftOffset(rc, i)); }

long long stencilTransfer(const RasterContext *rc, long long s) {
    s = shiftOffset(rc, s);
    const RasterMisc &M = rc->Misc;
    if (rc->Attrs.Pixel.MapStencil && M.PixmapStoSp && M.PixmapStoSsize) s = M.PixmapStoSp[mapIndex(s, M.PixmapStoSsize)];
    return s;
}

/* Which component of a client pixel of a colour format gives each of R, G,
 * B and A (-1: none; it takes 0, or 1 for alpha), and which channel each
 * component of the format stands for (4: luminance, the sum of R, G, B). */
struct FormatChannels {
    int from[4];
    int chan[4];
};

FormatChannels channelsOf(GLenum format) {
    switch (format) {
    case GL_RED: return {{0, -1, -1, -1}, {0}};
    case GL_GREEN: return {{-1, 0, -1, -1}, {1}};
    case GL_BLUE: return {{-1, -1, 0, -1}, {2}};
    case GL_ALPHA: return {{-1, -1, -1, 0}, {3}};
    case GL_LUMINANCE: return {{0, 0, 0, -1}, {4}};
    case GL_LUMINANCE_ALPHA: return {{0, 0, 0, 1}, {4, 3}};
    case GL_RGB: return {{0, 1, 2, -1}, {0, 1, 2}};
    case GL_RGBA: return {{0, 1, 2, 3}, {0, 1, 2, 3}};
    case kABGR: return {{3, 2, 1, 0}, {3, 2, 1, 0}};
    default: return {{-1, -1, -1, -1}, {0}};
    }
}

/* The RGBA a client pixel of a colour format stands for. */
void formatToRGBA(const FormatChannels &fc, const double *e, double c[4]) {
    for (int q = 0; q < 4; ++q) c[q] = fc.from[q] >= 0 ? e[fc.from[q]] : (q == 3 ? 1.0 : 0.0);
}

/* Component chan of an RGBA colour as a client format gives it. */
double channelValue(const double c[4], int chan) { return chan == 4 ? clamp01(c[0] + c[1] + c[2]) : c[chan]; }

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

/* Image columns [i0, i1) and rows [j0, j1) of a w x h rectangle. */
struct Span {
    long long i0 = 0, i1 = 0, j0 = 0, j1 = 0;
    bool empty() const { return i1 <= i0 || j1 <= j0; }
};

/* Columns [lo, hi) of n that lie within [0, size) when column i sits at
 * origin + i. */
void insideRange(long long origin, long long n, long long size, long long &lo, long long &hi) {
    lo = std::max<long long>(0, -origin);
    hi = std::min<long long>(n, size - origin);
    if (hi < lo) hi = lo;
}

/* What the fragments of a pixel rectangle or bitmap get besides their own
 * values, as any other fragment does: texturing, with the raster
 * position's coordinates, which are the same for all of them; fog, with
 * the factor the raster position carries; and the rounding of a colour
 * index. */
struct PixelShade {
    bool fog = false;
    double ff = 1.0;
    double color[3] = {0, 0, 0};
    double index = 0.0;
    bool dither = false;
    bool tex = false;
    GLubyte texel[4][256]; /* with tex: each channel's byte after texturing */
    PixelShade() {}
    /* true when a colour comes out as it went in */
    bool plainColour() const { return !fog && !tex; }
};

PixelShade pixelShade(const FB &fb, const __glVertexRec *R) {
    PixelShade sh;
    RasterContext *rc = fb.rc;
    sh.dither = fb.dither;
    if (fb.rgba) {
        TexSnap snap;
        if (texActive(rc, snap)) {
            double q = R ? R->texture.w : 1.0;
            if (q == 0.0 || !(q == q)) q = 1.0;
            const double s = R ? R->texture.x / q : 0.0, t = R ? R->texture.y / q : 0.0,
                         r = R ? R->texture.z / q : 0.0;
            texChannelTables(snap, s, t, r, sh.texel);
            sh.tex = true;
        }
    }
    if (!R || !(rc->Attrs.Enable.bits & RENABLE_Fog)) return sh;
    const FogAttrs &fa = rc->Attrs.Fog;
    sh.fog = true;
    sh.ff = R->fog < 0.0 ? 0.0 : (R->fog > 1.0 ? 1.0 : R->fog);
    if (!(sh.ff == sh.ff)) sh.ff = 1.0;
    sh.color[0] = fa.Red;
    sh.color[1] = fa.Green;
    sh.color[2] = fa.Blue;
    sh.index = fa.Index;
    return sh;
}

/* A colour byte of channel ch after texturing and the fog (alpha is not
 * fogged). */
int shadeByte(const PixelShade &sh, int ch, int v) {
    if (sh.tex) v = sh.texel[ch][v];
    if (!sh.fog || ch == 3) return v;
    return toByte(sh.ff * v / 255.0 + (1.0 - sh.ff) * sh.color[ch]);
}

/* The index written for a colour index i after the fog. */
GLuint shadeIndex(const PixelShade &sh, double i) {
    if (sh.fog) i += (1.0 - sh.ff) * sh.index;
    return fragmentIndex(i, sh.dither);
}

/* The fragment of the raster position: its colour (or index) shaded, at
 * depth z; a pixel's own value replaces the part it gives. */
Frag rasterFrag(const FB &fb, const PixelShade &sh, const __glVertexRec *R, double z) {
    const GLuint w = rasterColorWord(R);
    Frag f;
    f.z = z;
    if (fb.rgba) {
        f.r = shadeByte(sh, 0, (int)((w >> 16) & 0xFF));
        f.g = shadeByte(sh, 1, (int)((w >> 8) & 0xFF));
        f.b = shadeByte(sh, 2, (int)(w & 0xFF));
        f.a = shadeByte(sh, 3, (int)(w >> 24));
    } else {
        f.index = shadeIndex(sh, (double)w / 16.0); /* kept in sixteenths */
    }
    return f;
}

/* The buffer word of a colour in [0,1] (RGBA) after texturing and the fog. */
GLuint colorWord(const PixelShade &sh, const double c[4]) {
    return packPixel(shadeByte(sh, 0, toByte(c[0])), shadeByte(sh, 1, toByte(c[1])), shadeByte(sh, 2, toByte(c[2])),
                     shadeByte(sh, 3, toByte(c[3])));
}

/* Byte ch of a colour word (alpha 255 without alpha planes). */
inline int wordByte(const FB &fb, GLuint w, int ch) {
    switch (ch) {
    case 0: return (int)((w >> 16) & 0xFF);
    case 1: return (int)((w >> 8) & 0xFF);
    case 2: return (int)(w & 0xFF);
    default: return fb.hasAlpha ? (int)(w >> 24) : 255;
    }
}

/* The colour a framebuffer word stands for after the read-side transfer:
 * an RGBA visual's bytes through scale, bias and maps; a colour-index
 * visual's index after shift and offset through the index-to-colour maps
 * (the colour transfer comes before that look-up, which makes a colour of
 * what was no colour). */
void wordColor(RasterContext *rc, const FB &fb, GLuint w, double c[4]) {
    if (fb.rgba) {
        for (int q = 0; q < 4; ++q) c[q] = wordByte(fb, w, q) / 255.0;
        colorTransfer(rc, c);
    } else {
        indexToRGBA(rc, shiftOffset(rc, (long long)(w & fb.indexMask)), c);
    }
}

/* The values of a row of pixels, one slot per pixel of the kind. */
struct RowVals {
    double *color = nullptr;  /* four per pixel */
    long long *index = nullptr;
    double *depth = nullptr;
};

/* n framebuffer pixels from (x, y) along a row, as values of the kind
 * asked for after the read-side transfer. Pixels outside the buffer read
 * as 0. */
void readRow(RasterContext *rc, const FB &fb, long long x, long long y, long long n, PixKind kind, const RowVals &out) {
    for (long long i = 0; i < n; ++i) {
        long long px = x + i;
        bool in = px >= 0 && y >= 0 && px < fb.w && y < fb.h;
        size_t idx = in ? fbIndex(fb, (int)px, (int)y) : 0;
        switch (kind) {
        case PixKind::Color: {
            double *c = out.color + i * 4;
            if (in && fb.read) {
                wordColor(rc, fb, fb.read[idx], c);
            } else {
                c[0] = c[1] = c[2] = c[3] = 0.0;
                if (fb.rgba) colorTransfer(rc, c);
                else indexToRGBA(rc, shiftOffset(rc, 0), c);
            }
            break;
        }
        case PixKind::Index:
            out.index[i] = indexTransfer(rc, (in && fb.read) ? (long long)(fb.read[idx] & fb.indexMask) : 0);
            break;
        case PixKind::Depth: {
            double d = (in && fb.depth) ? fb.depth[idx] : 0.0;
            out.depth[i] = clamp01(d * rc->Attrs.Pixel.DepthScale + rc->Attrs.Pixel.DepthBias);
            break;
        }
        case PixKind::Stencil:
            out.index[i] = stencilTransfer(rc, (in && fb.stencil) ? fb.stencil[idx] : 0);
            break;
        }
    }
}

/* Room for one row of values of a kind, allocated once per call. */
struct RowStore {
    std::vector<double> d;
    std::vector<long long> n;
    RowVals vals(PixKind kind, size_t width) {
        RowVals v;
        if (kind == PixKind::Color) {
            d.resize(width * 4);
            v.color = d.data();
        } else if (kind == PixKind::Depth) {
            d.resize(width);
            v.depth = d.data();
        } else {
            n.resize(width);
            v.index = n.data();
        }
        return v;
    }
};

/* ---- tables of one-byte sources ---- */

/* For each of the four channels of a written colour word, the final byte
 * (after transfer, conversion and fog) for each of the 256 values of the
 * source byte that feeds it. */
struct ByteTables {
    GLubyte t[4][256];
    bool identity() const {
        for (int ch = 0; ch < 4; ++ch)
            for (int k = 0; k < 256; ++k)
                if (t[ch][k] != k) return false;
        return true;
    }
};

/* Tables of bytes of a client element: for each output component, its
 * bytes (swapped already) for each of the 256 values of its source byte. */
struct ElemTables {
    GLubyte t[4][256][4];
};

/* The colour word of four channel bytes. */
inline GLuint wordOf(const ByteTables &T, int r, int g, int b, int a) {
    return ((GLuint)T.t[3][a] << 24) | ((GLuint)T.t[0][r] << 16) | ((GLuint)T.t[1][g] << 8) | (GLuint)T.t[2][b];
}

/* Large enough that building the tables costs less than converting the
 * pixels one by one. */
bool worthTables(long long pixels) { return pixels >= 256 && !gPixelRowsGeneral.load(std::memory_order_relaxed); }

/* Client RGBA bytes to colour words and back: A R G B from the most
 * significant byte, so R and B change places in each little-endian word;
 * four pixels a step where the vector unit is there (the compiler leaves
 * such loops pixel by pixel at this optimisation level). Without alpha
 * planes alpha reads 255 (alphaFill). */
inline GLuint swapRB(GLuint w) { return (w & 0xFF00FF00u) | ((w >> 16) & 0xFFu) | ((w & 0xFFu) << 16); }

void swapRBPlain(const GLubyte *src, GLubyte *dst, size_t n, GLuint alphaFill) {
    size_t i = 0;
#if defined(__SSE2__)
    /* R and B sit in the two halves of each word's 0x00FF00FF part:
     * exchanging the halves exchanges them. */
    const __m128i ag = _mm_set1_epi32((int)0xFF00FF00u), rb = _mm_set1_epi32(0x00FF00FF);
    const __m128i fill = _mm_set1_epi32((int)alphaFill);
    for (; i + 4 <= n; i += 4) {
        const __m128i w = _mm_or_si128(_mm_loadu_si128((const __m128i *)(src + i * 4)), fill);
        __m128i x = _mm_and_si128(w, rb);
        x = _mm_shufflehi_epi16(_mm_shufflelo_epi16(x, 0xB1), 0xB1);
        _mm_storeu_si128((__m128i *)(dst + i * 4), _mm_or_si128(_mm_and_si128(w, ag), x));
    }
#endif
    for (; i < n; ++i) {
        GLuint w;
        std::memcpy(&w, src + i * 4, 4);
        w = swapRB(w | alphaFill);
        std::memcpy(dst + i * 4, &w, 4);
    }
}

#if defined(__x86_64__)
/* Eight pixels a step with one byte shuffle, where the processor has it. */
__attribute__((target("avx2"))) void swapRBWide(const GLubyte *src, GLubyte *dst, size_t n, GLuint alphaFill) {
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3, 6, 5, 4,
                                           7, 10, 9, 8, 11, 14, 13, 12, 15);
    const __m256i fill = _mm256_set1_epi32((int)alphaFill);
    size_t i = 0;
    /* 128 bytes a step, loads before stores, as the library's copy does. */
    for (; i + 32 <= n; i += 32) {
        const __m256i *s = (const __m256i *)(src + i * 4);
        const __m256i a = _mm256_loadu_si256(s), b = _mm256_loadu_si256(s + 1), c = _mm256_loadu_si256(s + 2),
                      d = _mm256_loadu_si256(s + 3);
        __m256i *o = (__m256i *)(dst + i * 4);
        _mm256_storeu_si256(o, _mm256_shuffle_epi8(_mm256_or_si256(a, fill), order));
        _mm256_storeu_si256(o + 1, _mm256_shuffle_epi8(_mm256_or_si256(b, fill), order));
        _mm256_storeu_si256(o + 2, _mm256_shuffle_epi8(_mm256_or_si256(c, fill), order));
        _mm256_storeu_si256(o + 3, _mm256_shuffle_epi8(_mm256_or_si256(d, fill), order));
    }
    for (; i + 8 <= n; i += 8) {
        const __m256i w = _mm256_or_si256(_mm256_loadu_si256((const __m256i *)(src + i * 4)), fill);
        _mm256_storeu_si256((__m256i *)(dst + i * 4), _mm256_shuffle_epi8(w, order));
    }
    _mm256_zeroupper(); /* the rest of the library is not built for the wide registers */
    swapRBPlain(src + i * 4, dst + i * 4, n - i, alphaFill);
}
#endif

using SwapRBFn = void (*)(const GLubyte *, GLubyte *, size_t, GLuint);

SwapRBFn pickSwapRB() {
#if defined(__x86_64__)
    if (__builtin_cpu_supports("avx2")) return swapRBWide;
#endif
    return swapRBPlain;
}

void swapRBWords(const GLubyte *src, GLubyte *dst, size_t n, GLuint alphaFill) {
    static const SwapRBFn f = pickSwapRB();
    f(src, dst, n, alphaFill);
}

void rgbaBytesToWords(const GLubyte *src, GLuint *dst, size_t n) { swapRBWords(src, (GLubyte *)dst, n, 0); }

void wordsToRGBABytes(const GLuint *src, GLubyte *dst, size_t n, GLuint alphaFill) {
    swapRBWords((const GLubyte *)src, dst, n, alphaFill);
}

/* ---- drawing rows into the framebuffer ---- */

/* One row of what is written, one slot per image column: colour words
 * (RGBA) or indices, after the transfer and the fog; depths; stencil
 * values. */
struct DrawRow {
    GLuint *word = nullptr;
    double *z = nullptr;
    long long *s = nullptr;
};

/* Finished values from transferred ones. */
void finishRow(PixKind kind, const PixelShade &sh, const RowVals &v, long long n, const DrawRow &out) {
    for (long long i = 0; i < n; ++i) {
        switch (kind) {
        case PixKind::Color: out.word[i] = colorWord(sh, v.color + i * 4); break;
        case PixKind::Index: out.word[i] = shadeIndex(sh, (double)(GLuint)(unsigned long long)v.index[i]); break;
        case PixKind::Depth: out.z[i] = clamp01(v.depth[i]); break;
        case PixKind::Stencil: out.s[i] = v.index[i]; break;
        }
    }
}

/* True when a fragment of a pixel rectangle goes to the colour buffers as
 * it is: no test, blend or logic operation can change or stop it. */
bool plainWrites(const FB &fb) {
    const GLuint en = fb.rc->Attrs.Enable.bits;
    if ((en & RENABLE_Stencil) && fb.stencil) return false;
    if ((en & RENABLE_DepthTest) && fb.depth) return false;
    if (fb.rgba) return !(en & (RENABLE_AlphaTest | RENABLE_Blend | RENABLE_ColorLogicOp));
    return !(en & RENABLE_LogicOp);
}

/* The screen columns [x0[k], x1[k]) that image column i0 + k covers inside
 * the drawable rectangle, worked out once per call. */
struct Columns {
    long long i0 = 0, i1 = 0;
    std::vector<int> x0, x1;
    bool straight = false; /* one pixel each, side by side from x0[0] */
};

Columns columnsOf(const FB &fb, double rx, double zx, long long i0, long long i1) {
    Columns c;
    while (i0 < i1) {
        long long lo, hi;
        zoomSpan(rx, zx, i0, lo, hi);
        if (hi >= fb.x0 && lo < fb.x1) break;
        ++i0;
    }
    while (i1 > i0) {
        long long lo, hi;
        zoomSpan(rx, zx, i1 - 1, lo, hi);
        if (hi >= fb.x0 && lo < fb.x1) break;
        --i1;
    }
    c.i0 = i0;
    c.i1 = i1;
    const size_t n = (size_t)(i1 - i0);
    c.x0.resize(n);
    c.x1.resize(n);
    c.straight = n > 0;
    for (size_t k = 0; k < n; ++k) {
        long long lo, hi;
        zoomSpan(rx, zx, i0 + (long long)k, lo, hi);
        lo = std::max<long long>(lo, fb.x0);
        hi = std::min<long long>(hi, (long long)fb.x1 - 1);
        if (hi < lo) hi = lo - 1;
        c.x0[k] = (int)lo;
        c.x1[k] = (int)(hi + 1);
        if (c.x1[k] != c.x0[k] + 1 || c.x0[k] != c.x0[0] + (int)k) c.straight = false;
    }
    return c;
}

/* Finished words of one row to screen row y of every colour buffer, under
 * the write mask and the window's ownership. */
void storeRow(const FB &fb, const Columns &cols, int y, const GLuint *words, GLuint mask) {
    const size_t n = cols.x0.size();
    for (int b = 0; b < fb.ndraw; ++b) {
        GLuint *row = fb.draw[b] + fbIndex(fb, 0, y);
        if (cols.straight && !fb.wclip) {
            GLuint *d = row + cols.x0[0];
            if (mask == ~0u) std::memcpy(d, words, n * sizeof(GLuint));
            else for (size_t k = 0; k < n; ++k) d[k] = (d[k] & ~mask) | (words[k] & mask);
            continue;
        }
        const GLubyte *own = fb.wclip ? fb.wclip + fbIndex(fb, 0, y) : nullptr;
        for (size_t k = 0; k < n; ++k)
            for (int x = cols.x0[k]; x < cols.x1[k]; ++x)
                if (!own || own[x]) row[x] = (row[x] & ~mask) | (words[k] & mask);
    }
}

/* Draws the rows of a w x h image at the raster position, one row at a
 * time: row(j, i0, i1, out) gives the finished values of columns [i0, i1)
 * of row j. Only the columns and rows within `limit` whose zoomed pixels
 * can reach the drawable rectangle are asked for. */
template <class RowFn>
void drawImage(RasterContext *rc, PixKind kind, GLsizei w, GLsizei h, Span limit, const __glVertexRec *R,
               const __glCoord *Rwin, const PixelShade &sh, RowFn &&row) {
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
    const Columns cols = columnsOf(fb, rx, zx, v.i0, v.i1);
    if (cols.i1 <= cols.i0) return;
    const size_t n = (size_t)(cols.i1 - cols.i0);

    /* The fragment a pixel starts from. */
    const Frag base = rasterFrag(fb, sh, R, rz);

    const bool plain = kind != PixKind::Stencil && plainWrites(fb);
    const GLuint mask = fb.rgba ? rc->Attrs.Color.MaskRGBA : rc->Attrs.Color.MaskI & fb.indexMask;
    std::vector<GLuint> words(n);
    std::vector<double> zs(kind == PixKind::Depth ? n : 0);
    std::vector<long long> ss(kind == PixKind::Stencil ? n : 0);
    const DrawRow out{words.data(), zs.data(), ss.data()};
    if (kind == PixKind::Depth) {
        /* Depth pixels write the raster position's colour where they pass. */
        GLuint bw = fb.rgba ? packPixel(base.r, base.g, base.b, base.a) : base.index & fb.indexMask;
        std::fill(words.begin(), words.end(), bw);
    }
    const bool direct = plain && (kind == PixKind::Color || kind == PixKind::Index) && cols.straight && !fb.wclip &&
                        mask == ~0u && fb.ndraw == 1;
    const GLuint smax = rc->Properties.StencilMax;
    const GLuint swm = rc->Attrs.Stencil.WriteMask & smax;
    for (long long j = v.j0; j < v.j1; ++j) {
        long long ylo, yhi;
        zoomSpan(ry, zy, j, ylo, yhi);
        ylo = std::max<long long>(ylo, fb.y0);
        yhi = std::min<long long>(yhi, (long long)fb.y1 - 1);
        if (yhi < ylo) continue;
        if (direct && ylo == yhi) {
            /* The row is finished where it is written. */
            DrawRow into = out;
            into.word = fb.draw[0] + fbIndex(fb, cols.x0[0], (int)ylo);
            row(j, cols.i0, cols.i1, into);
            continue;
        }
        row(j, cols.i0, cols.i1, out);
        for (long long y = ylo; y <= yhi; ++y) {
            if (kind == PixKind::Stencil) {
                if (!fb.stencil) continue;
                for (size_t k = 0; k < n; ++k) {
                    const GLuint s = (GLuint)((unsigned long long)ss[k] & smax);
                    for (int x = cols.x0[k]; x < cols.x1[k]; ++x) {
                        size_t idx = fbIndex(fb, x, (int)y);
                        if (fb.wclip && !fb.wclip[idx]) continue;
                        fb.stencil[idx] = (GLubyte)((fb.stencil[idx] & ~swm) | (s & swm));
                    }
                }
            } else if (plain) {
                storeRow(fb, cols, (int)y, words.data(), mask);
            } else {
                for (size_t k = 0; k < n; ++k) {
                    Frag f = base;
                    if (kind == PixKind::Color) {
                        const GLuint cw = words[k];
                        f.r = (int)((cw >> 16) & 0xFF);
                        f.g = (int)((cw >> 8) & 0xFF);
                        f.b = (int)(cw & 0xFF);
                        f.a = (int)(cw >> 24);
                    } else if (kind == PixKind::Index) {
                        f.index = words[k];
                    } else {
                        f.z = zs[k];
                    }
                    for (int x = cols.x0[k]; x < cols.x1[k]; ++x) writeFragment(fb, x, (int)y, f, FRAG_PIXEL);
                }
            }
        }
    }
}

/* Columns [i0, i1) of row j of a client image of a colour format (or of
 * colour indices in an RGBA visual) as RGBA. */
void unpackColorRow(RasterContext *rc, const Layout &L, GLenum format, long long j, long long i0, long long i1,
                    bool transfer, double *out) {
    const FormatChannels fc = channelsOf(format);
    for (long long i = i0; i < i1; ++i) {
        double *c = out + (i - i0) * 4;
        if (format == GL_COLOR_INDEX) {
            /* As on reading: the index lookup is the last colour step. */
            indexToRGBA(rc, shiftOffset(rc, readIndex(L, j, i)), c);
        } else {
            double e[4] = {0, 0, 0, 0};
            for (int q = 0; q < L.ncomp; ++q) e[q] = readElem(L, j, i, q);
            formatToRGBA(fc, e, c);
            if (transfer) colorTransfer(rc, c);
            else for (int q = 0; q < 4; ++q) c[q] = clamp01(c[q]);
        }
    }
}

/* Columns [i0, i1) of row j of a client image of indices, depths or
 * stencil values, after the transfer of their kind. */
void unpackValueRow(RasterContext *rc, const Layout &L, PixKind kind, long long j, long long i0, long long i1,
                    const RowVals &out) {
    for (long long i = i0; i < i1; ++i) {
        switch (kind) {
        case PixKind::Depth:
            out.depth[i - i0] =
                clamp01(readElem(L, j, i, 0) * rc->Attrs.Pixel.DepthScale + rc->Attrs.Pixel.DepthBias);
            break;
        case PixKind::Index: out.index[i - i0] = indexTransfer(rc, readIndex(L, j, i)); break;
        case PixKind::Stencil: out.index[i - i0] = stencilTransfer(rc, readIndex(L, j, i)); break;
        case PixKind::Color: break;
        }
    }
}

/* The final bytes of each channel of a colour drawn from one-byte client
 * elements (or one-byte indices in an RGBA visual), by element value. */
void clientByteTables(RasterContext *rc, GLenum format, GLenum type, const PixelShade &sh, ByteTables &T) {
    const FormatChannels fc = channelsOf(format);
    for (int k = 0; k < 256; ++k) {
        const GLubyte kb = (GLubyte)k;
        double c[4];
        if (format == GL_COLOR_INDEX) {
            indexToRGBA(rc, shiftOffset(rc, loadIndex(&kb, type, false)), c);
        } else {
            const double e = loadNormalized(&kb, type, false);
            const double ev[4] = {e, e, e, e};
            formatToRGBA(fc, ev, c);
            colorTransfer(rc, c);
        }
        for (int ch = 0; ch < 4; ++ch) T.t[ch][k] = (GLubyte)shadeByte(sh, ch, toByte(c[ch]));
    }
}

/* The same for colours copied from the framebuffer, by channel byte. */
void copyByteTables(RasterContext *rc, const PixelShade &sh, ByteTables &T) {
    for (int k = 0; k < 256; ++k) {
        double c[4] = {k / 255.0, k / 255.0, k / 255.0, k / 255.0};
        colorTransfer(rc, c);
        for (int ch = 0; ch < 4; ++ch) T.t[ch][k] = (GLubyte)shadeByte(sh, ch, toByte(c[ch]));
    }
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
    RowVals v;
    v.color = row.data();
    for (GLsizei j = 0; j < height; ++j) {
        readRow(rc, fb, x, (long long)y + j, width, PixKind::Color, v);
        for (size_t q = 0; q < row.size(); ++q) rgba[(size_t)j * (size_t)width * 4 + q] = (float)row[q];
    }
}

namespace {

/* One row of RGBA as the client's format asks for it. */
void packColorRow(const Layout &L, const FormatChannels &fc, long long j, long long i0, long long i1,
                  const double *rgba) {
    for (long long i = i0; i < i1; ++i) {
        const double *c = &rgba[(i - i0) * 4];
        for (int q = 0; q < L.ncomp; ++q) writeElem(L, j, i, q, channelValue(c, fc.chan[q]));
    }
}

/* ---- reading rows from the framebuffer ---- */

/* What one ReadPixels row routine needs, fixed for the call. */
struct ReadJob {
    RasterContext *rc;
    const FB *fb;
    const Layout *L;
    PixKind kind;
    FormatChannels fc;
    GLint x, y;
    long long i0, i1;     /* client columns read */
    /* tables: where each component's source byte lies in a source word */
    ElemTables *E = nullptr;
    double (*D)[256] = nullptr; /* transferred channel values, for luminance */
    RowStore *store = nullptr;
    unsigned shift[4] = {0, 0, 0, 0};
    GLuint byteMask = 0xFF;
    GLuint alphaFill = 0;
};

using ReadRowFn = void (*)(const ReadJob &, long long j);

void readGeneral(const ReadJob &r, long long j) {
    const long long n = r.i1 - r.i0;
    RowVals v = r.store->vals(r.kind, (size_t)n);
    readRow(r.rc, *r.fb, (long long)r.x + r.i0, (long long)r.y + j, n, r.kind, v);
    switch (r.kind) {
    case PixKind::Color: packColorRow(*r.L, r.fc, j, r.i0, r.i1, v.color); break;
    case PixKind::Depth:
        for (long long i = r.i0; i < r.i1; ++i) writeElem(*r.L, j, i, 0, v.depth[i - r.i0]);
        break;
    default:
        for (long long i = r.i0; i < r.i1; ++i) writeIndex(*r.L, j, i, v.index[i - r.i0]);
        break;
    }
}

/* The framebuffer row a read starts at: colour words, or stencil bytes. */
template <class Src>
const Src *sourceRow(const ReadJob &r, long long j) {
    const size_t at = fbIndex(*r.fb, (int)(r.x + r.i0), (int)(r.y + j));
    if constexpr (sizeof(Src) == 1) return r.fb->stencil + at;
    else return r.fb->read + at;
}

/* Each component a look-up of ES bytes by its source byte. */
template <class Src, int ES, int NC>
void readTables(const ReadJob &r, long long j) {
    const Src *src = sourceRow<Src>(r, j);
    GLubyte *dst = (GLubyte *)elemPtr(*r.L, j, r.i0, 0);
    const long long n = r.i1 - r.i0;
    const ElemTables &E = *r.E;
    for (long long i = 0; i < n; ++i) {
        const GLuint w = (GLuint)src[i] | r.alphaFill;
        for (int q = 0; q < NC; ++q) {
            std::memcpy(dst, E.t[q][(w >> r.shift[q]) & r.byteMask], ES);
            dst += ES;
        }
    }
}

/* Luminance of an RGBA visual: the sum of three transferred channels. */
template <GLenum T>
void readLuminance(const ReadJob &r, long long j) {
    const GLuint *src = sourceRow<GLuint>(r, j);
    const long long n = r.i1 - r.i0;
    const Layout &L = *r.L;
    GLubyte *dst = (GLubyte *)elemPtr(L, j, r.i0, 0);
    const size_t es = (size_t)L.esize;
    const bool swap = L.swap, alpha = L.ncomp == 2;
    for (long long i = 0; i < n; ++i) {
        const GLuint w = src[i] | r.alphaFill;
        storeAs<T>(dst, swap, clamp01(r.D[0][(w >> 16) & 0xFF] + r.D[1][(w >> 8) & 0xFF] + r.D[2][w & 0xFF]));
        dst += es;
        if (alpha) {
            storeAs<T>(dst, swap, r.D[3][w >> 24]);
            dst += es;
        }
    }
}

void readRGBABytes(const ReadJob &r, long long j) {
    wordsToRGBABytes(sourceRow<GLuint>(r, j), (GLubyte *)elemPtr(*r.L, j, r.i0, 0), (size_t)(r.i1 - r.i0),
                     r.alphaFill);
}

void readRGBBytes(const ReadJob &r, long long j) {
    const GLuint *src = sourceRow<GLuint>(r, j);
    GLubyte *dst = (GLubyte *)elemPtr(*r.L, j, r.i0, 0);
    const long long n = r.i1 - r.i0;
    for (long long i = 0; i < n; ++i) {
        const GLuint w = src[i];
        dst[0] = (GLubyte)(w >> 16);
        dst[1] = (GLubyte)(w >> 8);
        dst[2] = (GLubyte)w;
        dst += 3;
    }
}

void readStencilBytes(const ReadJob &r, long long j) {
    std::memcpy((GLubyte *)elemPtr(*r.L, j, r.i0, 0), sourceRow<GLubyte>(r, j), (size_t)(r.i1 - r.i0));
}

#if defined(__SSE2__)
/* clamp01 of two doubles, to the bit: below 0 and NaN give +0, above 1
 * gives 1, the rest (-0 included) stays. */
inline __m128d clamp01x2(__m128d v) {
    const __m128d zero = _mm_setzero_pd(), one = _mm_set1_pd(1.0);
    const __m128d big = _mm_cmpgt_pd(v, one);
    const __m128d out = _mm_or_pd(_mm_or_pd(_mm_cmplt_pd(v, zero), _mm_cmpunord_pd(v, v)), big);
    return _mm_or_pd(_mm_andnot_pd(out, v), _mm_and_pd(big, one));
}

/* Two depths of [0,1] as unsigned ints: floor(v * (2^32 - 1) + 0.5),
 * the floor of the nearest integer taken back by one where it lies above. */
inline __m128i depthToUint2(__m128d v) {
    const __m128d magic = _mm_set1_pd(4503599627370496.0); /* 2^52 */
    const __m128d x = _mm_add_pd(_mm_mul_pd(v, _mm_set1_pd(4294967295.0)), _mm_set1_pd(0.5));
    const __m128d t = _mm_add_pd(x, magic);
    const __m128i over = _mm_castpd_si128(_mm_cmpgt_pd(_mm_sub_pd(t, magic), x));
    return _mm_shuffle_epi32(_mm_add_epi64(_mm_castpd_si128(t), over), _MM_SHUFFLE(2, 0, 2, 0));
}
#endif

/* Depths: the transfer in doubles, no call per pixel; four at a time for
 * floats and unsigned ints in the machine's byte order. */
template <GLenum T>
void readDepth(const ReadJob &r, long long j) {
    const FB &fb = *r.fb;
    const GLfloat *src = fb.depth + fbIndex(fb, (int)(r.x + r.i0), (int)(r.y + j));
    const double scale = r.rc->Attrs.Pixel.DepthScale, bias = r.rc->Attrs.Pixel.DepthBias;
    GLubyte *dst = (GLubyte *)elemPtr(*r.L, j, r.i0, 0);
    const long long n = r.i1 - r.i0;
    const bool swap = r.L->swap;
    constexpr size_t es = T == GL_BYTE || T == GL_UNSIGNED_BYTE ? 1 : T == GL_SHORT || T == GL_UNSIGNED_SHORT ? 2 : 4;
    long long i = 0;
#if defined(__SSE2__)
    /* Scale 1 and bias +0 leave a depth as it is (-0 becomes +0), so only
     * the clamp is left; an unsigned int cannot tell -0 from +0, so its
     * clamp is a plain minimum and maximum (NaN giving 0 in both). */
    const bool plain = scale == 1.0 && bias == 0.0 && !std::signbit(bias);
    const __m128d S = _mm_set1_pd(scale), B = _mm_set1_pd(bias), zero = _mm_setzero_pd(), one = _mm_set1_pd(1.0);
    if constexpr (T == GL_FLOAT) {
        if (plain && !swap) {
            const __m128 zf = _mm_setzero_ps(), of = _mm_set1_ps(1.0f);
            for (; i + 4 <= n; i += 4)
                _mm_storeu_ps((float *)(dst + (size_t)i * 4), _mm_min_ps(_mm_max_ps(_mm_loadu_ps(src + i), zf), of));
        }
        for (; !swap && i + 4 <= n; i += 4) {
            const __m128 f = _mm_loadu_ps(src + i);
            const __m128d lo = clamp01x2(_mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(f), S), B));
            const __m128d hi = clamp01x2(_mm_add_pd(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(f, f)), S), B));
            _mm_storeu_ps((float *)(dst + (size_t)i * 4), _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi)));
        }
    }
    if constexpr (T == GL_UNSIGNED_INT) {
        for (; !swap && i + 4 <= n; i += 4) {
            const __m128 f = _mm_loadu_ps(src + i);
            __m128d lo = _mm_cvtps_pd(f), hi = _mm_cvtps_pd(_mm_movehl_ps(f, f));
            if (!plain) {
                lo = _mm_add_pd(_mm_mul_pd(lo, S), B);
                hi = _mm_add_pd(_mm_mul_pd(hi, S), B);
            }
            lo = _mm_min_pd(_mm_max_pd(lo, zero), one);
            hi = _mm_min_pd(_mm_max_pd(hi, zero), one);
            _mm_storeu_si128((__m128i *)(dst + (size_t)i * 4), _mm_unpacklo_epi64(depthToUint2(lo), depthToUint2(hi)));
        }
    }
#endif
    for (; i < n; ++i) storeAs<T>(dst + (size_t)i * es, swap, clamp01(src[i] * scale + bias));
}

constexpr ReadRowFn kDepthRows[] = {readDepth<GL_BYTE>,          readDepth<GL_UNSIGNED_BYTE>, readDepth<GL_SHORT>,
                                    readDepth<GL_UNSIGNED_SHORT>, readDepth<GL_INT>,           readDepth<GL_UNSIGNED_INT>,
                                    readDepth<GL_FLOAT>};
constexpr ReadRowFn kLuminanceRows[] = {readLuminance<GL_BYTE>,          readLuminance<GL_UNSIGNED_BYTE>,
                                        readLuminance<GL_SHORT>,         readLuminance<GL_UNSIGNED_SHORT>,
                                        readLuminance<GL_INT>,           readLuminance<GL_UNSIGNED_INT>,
                                        readLuminance<GL_FLOAT>};

template <class Src, int ES>
constexpr ReadRowFn kTableRows[5] = {nullptr, readTables<Src, ES, 1>, readTables<Src, ES, 2>, readTables<Src, ES, 3>,
                                     readTables<Src, ES, 4>};

ReadRowFn tableRow(bool bytes, int es, int nc) {
    if (bytes) return es == 1 ? kTableRows<GLubyte, 1>[nc] : es == 2 ? kTableRows<GLubyte, 2>[nc] : kTableRows<GLubyte, 4>[nc];
    return es == 1 ? kTableRows<GLuint, 1>[nc] : es == 2 ? kTableRows<GLuint, 2>[nc] : kTableRows<GLuint, 4>[nc];
}

bool tablesAreIdentity(const ElemTables &E, int nc) {
    for (int q = 0; q < nc; ++q)
        for (int k = 0; k < 256; ++k)
            if (E.t[q][k][0] != k) return false;
    return true;
}

/* The row routine of a read, and the tables it uses filled in. */
ReadRowFn pickReadRow(ReadJob &r, long long rows, ElemTables &E, double (&D)[4][256]) {
    const FB &fb = *r.fb;
    const Layout &L = *r.L;
    RasterContext *rc = r.rc;
    if (L.bitmap) return readGeneral;
    if (r.kind == PixKind::Depth)
        return gPixelRowsGeneral.load(std::memory_order_relaxed) ? readGeneral : kDepthRows[typeSlot(L.type)];
    if (!worthTables((r.i1 - r.i0) * rows)) return readGeneral;
    const bool index8 = !fb.rgba && fb.indexMask <= 0xFF;
    r.E = &E;
    r.D = D;
    const int nc = L.ncomp;
    auto fill = [&](int q, int k, auto &&store) { store(E.t[q][k]); };
    switch (r.kind) {
    case PixKind::Stencil:
        for (int k = 0; k < 256; ++k)
            fill(0, k, [&](GLubyte *p) { storeIndex(p, L.type, L.swap, stencilTransfer(rc, k)); });
        if (L.type == GL_UNSIGNED_BYTE && tablesAreIdentity(E, 1)) return readStencilBytes;
        return tableRow(true, L.esize, 1);
    case PixKind::Index:
        if (!index8) return readGeneral;
        r.byteMask = fb.indexMask;
        for (int k = 0; k < 256; ++k)
            fill(0, k, [&](GLubyte *p) { storeIndex(p, L.type, L.swap, indexTransfer(rc, k)); });
        return tableRow(false, L.esize, 1);
    case PixKind::Color: break;
    default: return readGeneral;
    }
    if (!fb.rgba) {
        if (!index8) return readGeneral;
        r.byteMask = fb.indexMask;
        for (int k = 0; k < 256; ++k) {
            double c[4];
            wordColor(rc, fb, (GLuint)k, c);
            for (int q = 0; q < nc; ++q)
                fill(q, k, [&](GLubyte *p) { storeNormalized(p, L.type, L.swap, channelValue(c, r.fc.chan[q])); });
        }
        return tableRow(false, L.esize, nc);
    }
    static constexpr unsigned kShift[4] = {16, 8, 0, 24};
    r.alphaFill = fb.hasAlpha ? 0u : 0xFF000000u;
    const int *chan = r.fc.chan;
    const bool rgbOrder = chan[0] == 0 && chan[1] == 1 && chan[2] == 2 && (nc == 3 || chan[3] == 3);
    if (L.type == GL_UNSIGNED_BYTE && rgbOrder && colorTransferIsIdentity(rc))
        return nc == 4 ? readRGBABytes : readRGBBytes;
    for (int k = 0; k < 256; ++k) {
        double c[4] = {k / 255.0, k / 255.0, k / 255.0, k / 255.0};
        colorTransfer(rc, c);
        for (int ch = 0; ch < 4; ++ch) D[ch][k] = c[ch];
    }
    bool luminance = false;
    for (int q = 0; q < nc; ++q) {
        const int ch = r.fc.chan[q];
        if (ch == 4) {
            luminance = true;
            continue;
        }
        r.shift[q] = kShift[ch];
        for (int k = 0; k < 256; ++k)
            fill(q, k, [&](GLubyte *p) { storeNormalized(p, L.type, L.swap, D[ch][k]); });
    }
    if (luminance) return kLuminanceRows[typeSlot(L.type)];
    if (L.type == GL_UNSIGNED_BYTE && rgbOrder && nc >= 3 && tablesAreIdentity(E, nc))
        return nc == 4 ? readRGBABytes : readRGBBytes;
    return tableRow(false, L.esize, nc);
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
    const FormatChannels fc = channelsOf(format);
    std::vector<double> row((size_t)width * 4);
    for (GLsizei j = 0; j < height; ++j) {
        for (size_t q = 0; q < row.size(); ++q) row[q] = rgba[(size_t)j * (size_t)width * 4 + q];
        packColorRow(L, fc, j, 0, width, row.data());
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
    ReadJob r{rc, &fb, &L, kind, channelsOf(format), x, y, in.i0, in.i1};
    /* A source the buffer does not have reads as 0: the general rows know. */
    const bool haveSource = kind == PixKind::Color || kind == PixKind::Index ? fb.read != nullptr
                            : kind == PixKind::Depth                        ? fb.depth != nullptr
                                                                            : fb.stencil != nullptr;
    RowStore store;
    r.store = &store;
    ElemTables E;
    double D[4][256];
    ReadRowFn row = haveSource ? pickReadRow(r, in.j1 - in.j0, E, D) : readGeneral;
    for (long long j = in.j0; j < in.j1; ++j) row(r, j);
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
    PixKind kind;
    if (isColorFormat(format) || (format == GL_COLOR_INDEX && rgbaVisual)) kind = PixKind::Color;
    else if (format == GL_COLOR_INDEX) kind = PixKind::Index;
    else if (format == GL_DEPTH_COMPONENT) kind = PixKind::Depth;
    else if (format == GL_STENCIL_INDEX) kind = PixKind::Stencil;
    else return;
    FB fb;
    fbInit(fb, rc);
    const PixelShade sh = kind == PixKind::Stencil ? PixelShade{} : pixelShade(fb, R);
    const Span all{0, width, 0, height};
    const bool straight = format == GL_RGBA && type == GL_UNSIGNED_BYTE && sh.plainColour() && colorTransferIsIdentity(rc);
    if (straight && !gPixelRowsGeneral.load(std::memory_order_relaxed)) {
        drawImage(rc, kind, width, height, all, R, Rwin, sh, [&](long long j, long long i0, long long i1, const DrawRow &out) {
            rgbaBytesToWords(elemPtr(L, j, i0, 0), out.word, (size_t)(i1 - i0));
        });
        return;
    }
    if (kind == PixKind::Color && !L.bitmap && L.esize == 1 && worthTables((long long)width * height)) {
        ByteTables T;
        clientByteTables(rc, format, type, sh, T);
        const FormatChannels fc = channelsOf(format);
        int src[4];
        for (int ch = 0; ch < 4; ++ch) src[ch] = format == GL_COLOR_INDEX || fc.from[ch] < 0 ? 0 : fc.from[ch];
        const int nc = L.ncomp;
        if (format == GL_RGBA && T.identity()) {
            drawImage(rc, kind, width, height, all, R, Rwin, sh, [&](long long j, long long i0, long long i1, const DrawRow &out) {
                rgbaBytesToWords(elemPtr(L, j, i0, 0), out.word, (size_t)(i1 - i0));
            });
            return;
        }
        drawImage(rc, kind, width, height, all, R, Rwin, sh, [&](long long j, long long i0, long long i1, const DrawRow &out) {
            const GLubyte *p = elemPtr(L, j, i0, 0);
            for (long long i = 0; i < i1 - i0; ++i, p += nc) out.word[i] = wordOf(T, p[src[0]], p[src[1]], p[src[2]], p[src[3]]);
        });
        return;
    }
    RowStore store;
    drawImage(rc, kind, width, height, all, R, Rwin, sh, [&](long long j, long long i0, long long i1, const DrawRow &out) {
        RowVals v = store.vals(kind, (size_t)(i1 - i0));
        if (kind == PixKind::Color) unpackColorRow(rc, L, format, j, i0, i1, true, v.color);
        else unpackValueRow(rc, L, kind, j, i0, i1, v);
        finishRow(kind, sh, v, i1 - i0, out);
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
    const PixelShade sh = kind == PixKind::Stencil ? PixelShade{} : pixelShade(fb, R);
    if (kind == PixKind::Color && snap.read && worthTables((long long)(n * rows))) {
        ByteTables T;
        copyByteTables(rc, sh, T);
        const GLuint alphaFill = fb.hasAlpha ? 0u : 0xFF000000u;
        const bool same = T.identity();
        drawImage(rc, kind, width, height, src, R, Rwin, sh, [&](long long j, long long i0, long long i1, const DrawRow &out) {
            const GLuint *s = snap.read + fbIndex(snap, (int)(i0 - src.i0), (int)(j - src.j0));
            /* the choice made once a row, and the invariants in locals, so
             * that the loops keep them in registers */
            const GLuint fill = alphaFill;
            GLuint *const o = out.word;
            const long long n = i1 - i0;
            if (same) {
                for (long long i = 0; i < n; ++i) o[i] = s[i] | fill;
                return;
            }
            for (long long i = 0; i < n; ++i) {
                const GLuint w = s[i] | fill;
                o[i] = wordOf(T, (int)((w >> 16) & 0xFF), (int)((w >> 8) & 0xFF), (int)(w & 0xFF), (int)(w >> 24));
            }
        });
        return;
    }
    RowStore store;
    drawImage(rc, kind, width, height, src, R, Rwin, sh, [&](long long j, long long i0, long long i1, const DrawRow &out) {
        RowVals v = store.vals(kind, (size_t)(i1 - i0));
        readRow(rc, snap, i0 - src.i0, j - src.j0, i1 - i0, kind, v);
        finishRow(kind, sh, v, i1 - i0, out);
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
    const Frag f = rasterFrag(fb, pixelShade(fb, R), R, rz);
    /* Only the bits that land in the drawable rectangle are looked at. */
    Span v;
    insideRange(x0 - fb.x0, width, fb.x1 - fb.x0, v.i0, v.i1);
    insideRange(y0 - fb.y0, height, fb.y1 - fb.y0, v.j0, v.j1);
    for (long long j = v.j0; j < v.j1; ++j)
        for (long long i = v.i0; i < v.i1; ++i)
            if (readIndex(L, j, i) != 0) writeFragment(fb, (int)(x0 + i), (int)(y0 + j), f, FRAG_PIXEL);
}

} // namespace ras
