/* Internals of the software rasterizer shared by its source files. */
#ifndef RASTER_RPRIV_H
#define RASTER_RPRIV_H

#include <GL/gl.h>
#include "kelpan/raster_ops.h"
#include "kelpan/raster_test.h"
#include "kelpan/imagelayout.h"

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ras {

constexpr int kMaxLevels = 16;   /* more than TextureLevelMax + 1 */

/* The texels of one level. Copies share one block, which never changes
 * while it is shared: a primitive keeps the images it samples by
 * reference, and a change made meanwhile goes to a copy of its own. */
class Texels {
public:
    Texels() = default;
    /* Takes the bytes over. */
    explicit Texels(std::vector<GLubyte> &&bytes) : b_(new Block{{1}, std::move(bytes)}) {}
    Texels(const Texels &o) noexcept : b_(o.b_) {
        if (b_) b_->refs.fetch_add(1, std::memory_order_relaxed);
    }
    Texels(Texels &&o) noexcept : b_(o.b_) { o.b_ = nullptr; }
    Texels &operator=(Texels o) noexcept {
        std::swap(b_, o.b_);
        return *this;
    }
    ~Texels() { drop(); }
    const GLubyte *data() const { return b_ ? b_->bytes.data() : nullptr; }
    size_t size() const { return b_ ? b_->bytes.size() : 0; }
    bool empty() const { return size() == 0; }
    const GLubyte &operator[](size_t i) const { return b_->bytes[i]; }
    /* The bytes to change in place, copied first while another holder
     * shares them (std::bad_alloc leaves them as they were). */
    GLubyte *writable() {
        if (b_ && b_->refs.load(std::memory_order_acquire) != 1) *this = Texels(std::vector<GLubyte>(b_->bytes));
        return b_ ? b_->bytes.data() : nullptr;
    }

private:
    struct Block {
        std::atomic<long> refs;
        std::vector<GLubyte> bytes;
    };
    void drop() {
        if (b_ && b_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete b_;
        b_ = nullptr;
    }
    Block *b_ = nullptr;
};

/* One mipmap level: texels as RGBA bytes, border included, row by row
 * (and image by image for 3D). */
struct TexLevel {
    GLint width = 0, height = 0, depth = 0, border = 0;
    GLint internalFormat = 0;
    GLenum base = 0;             /* GL_ALPHA, GL_LUMINANCE, ..., GL_RGBA; 0 = no image */
    Texels texels;
};

/* The level images of one object: the object holds one reference, and
 * every primitive that samples them one more while it is drawn. Held by
 * anyone else they are not changed: the object takes a copy (sharing the
 * texels) and changes that. */
struct TexImages {
    std::atomic<long> refs{1};
    TexLevel level[kMaxLevels];
};

} // namespace ras

struct RenTexImages : ras::TexImages {};

namespace ras {
struct Queue;
inline RenTexImages *holdImages(RenTexImages *i) {
    if (i) i->refs.fetch_add(1, std::memory_order_relaxed);
    return i;
}
inline void dropImages(RenTexImages *i) {
    if (i && i->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete i;
}
} // namespace ras

struct RenPrivate {
    GLenum error = GL_NO_ERROR;          /* sticky, read and cleared by GetError */
    std::string extensions;
    std::vector<GLuint> notifiers;       /* zero-terminated when present */
    bool rgba = true;
    int indexBits = 8;
    GLuint stippleCounter = 0;           /* line stipple position */
    ras::TexLevel proxy[3][ras::kMaxLevels]; /* answers of the proxy targets (no texels) */
    GLuint lastValidated = 0;
    ras::Queue *queue = nullptr;         /* the work handed over and not yet filled (queue.cpp) */
};

namespace ras {

inline RenPrivate *priv(RasterContext *rc) { return rc->Privates.Impl; }
void setError(RasterContext *rc, GLenum code);

/* Runs an operation whose storage grows with what it is given (a batch's
 * window-space copies, a texture image); true when the host could not
 * give it. That is GL_OUT_OF_MEMORY: the batch is dropped, the level left
 * as it was or emptied, never half written. guarded sets it as rc's error. */
template <class F>
bool outOfMemory(F &&f) {
    try {
        f();
        return false;
    } catch (const std::bad_alloc &) {
        return true;
    } catch (const std::length_error &) {
        return true;
    }
}
template <class F>
void guarded(RasterContext *rc, F &&f) {
    if (outOfMemory(f)) setError(rc, GL_OUT_OF_MEMORY);
}

/* ---- recording ---- */
extern std::atomic<bool> gRecording;
void recordOp(const char *op, RasterContext *rc, std::initializer_list<long> args,
              std::initializer_list<double> fargs = {}, const void *ptr = nullptr,
              const __glVertexRec *verts = nullptr, int nverts = 0);
inline bool recording() { return gRecording.load(std::memory_order_relaxed); }

/* ---- counters ---- */
extern std::atomic<long> gTexCreated, gTexDestroyed, gLiveContexts;

/* ---- conversions ---- */
inline int clampi(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
/* Saturating double -> int; NaN gives 0. */
inline long long satll(double v, long long lo, long long hi) {
    if (!(v == v)) return 0;
    if (v <= (double)lo) return lo;
    if (v >= (double)hi) return hi;
    return (long long)v;
}
/* [0,1] float to a byte, rounding to nearest; NaN gives 0. */
inline int toByte(double c) { return (int)satll(c * 255.0 + 0.5, 0, 255); }
/* A colour component in byte units to a byte: satll(floor(v + 0.5), 0,
 * 255), NaN giving 0, without the floor. */
inline int roundByte(double v) {
    const double x = v + 0.5;
    if (!(x >= 1.0)) return 0;
    if (x >= 255.0) return 255;
    return (int)x;
}

/* ---- the framebuffer as seen by one operation ---- */
struct FB {
    RasterContext *rc = nullptr;
    int w = 0, h = 0;
    GLuint *draw[2] = {nullptr, nullptr};
    int ndraw = 0;
    GLuint *read = nullptr;
    GLfloat *depth = nullptr;
    GLubyte *stencil = nullptr;
    GLshort *accum = nullptr;    /* four per pixel */
    GLubyte *wclip = nullptr;
    bool rgba = true;
    bool hasAlpha = false;
    bool dither = false;
    GLuint indexMask = 0xFF;
    /* drawable rectangle: buffer bounds intersected with the scissor */
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

void fbInit(FB &fb, RasterContext *rc);
inline bool fbInside(const FB &fb, int x, int y) { return x >= fb.x0 && x < fb.x1 && y >= fb.y0 && y < fb.y1; }
inline size_t fbIndex(const FB &fb, int x, int y) { return (size_t)y * (size_t)fb.w + (size_t)x; }

/* The integer a fragment's colour index (a real) is written as; the
 * buffer keeps its low bits. Without dithering it is the nearest integer;
 * with dithering the lower neighbour, where a value short of an integer by
 * no more than rounding in sixteenths counts as that integer. A negative
 * index wraps as the masks take it: -1 has every bit set. */
inline GLuint fragmentIndex(double v, bool dither) {
    const double i = std::floor(v + (dither ? 1.0 / 32.0 : 0.5));
    return (GLuint)(unsigned long long)satll(i, -(1ll << 62), 1ll << 62);
}

/* A fragment: colour bytes (or an index), depth in window space. */
struct Frag {
    int r = 0, g = 0, b = 0, a = 255;
    GLuint index = 0;
    double z = 0.0;
};

enum FragKind { FRAG_POINT, FRAG_LINE, FRAG_POLYGON, FRAG_PIXEL };

/* Runs one fragment through the per-fragment operations and writes it.
 * The caller has already applied texturing and fog. */
void writeFragment(FB &fb, int x, int y, const Frag &f, FragKind kind);
/* The colour part of writeFragment: blend or logic op, masks, every draw
 * buffer; for a fragment that has passed all the tests. */
void writeColor(FB &fb, size_t idx, const Frag &f);
/* Unpack a colour-buffer word to bytes; alpha 255 without alpha planes. */
void unpackPixel(const FB &fb, GLuint word, int c[4]);
/* Destination word for a colour, before masking. */
GLuint packPixel(int r, int g, int b, int a);

/* ---- texturing (texture.cpp) ---- */
/* What a primitive samples, taken when it is handed over: the parameters
 * of the enabled target's object, its level images (held, so that a change
 * another context makes meanwhile leaves them whole) and the environment.
 * A primitive reads nothing of the object itself, which may change or go
 * while it is drawn. */
struct TexSnap {
    int dims = 0;                /* 1, 2 or 3; 0: nothing to sample */
    TexObject obj{};             /* the parameters, and the held images */
    GLushort envMode = GL_MODULATE;
    double env[4] = {0, 0, 0, 0};
    TexSnap() = default;
    TexSnap(const TexSnap &) = delete;
    TexSnap &operator=(const TexSnap &) = delete;
    ~TexSnap();
};
/* Takes the snapshot; true when a texture target is enabled and its
 * object is complete, so that texApply textures the fragments. */
bool texActive(RasterContext *rc, TexSnap &snap);
/* Screen-space rates of change of (s, t, r), which pick the mipmap level:
 * of a whole primitive where they are the same at every fragment, else of
 * one fragment; all zero (magnification) where a primitive has none. */
struct TexDeriv {
    double dsdx = 0, dtdx = 0, drdx = 0, dsdy = 0, dtdy = 0, drdy = 0;
};
/* Applies the texture of a snapshot that texActive accepted to the
 * fragment colour, for a primitive whose rates are d at every fragment (w
 * and q the same at its vertices, or a point). */
void texApply(const TexSnap &snap, double s, double t, double r, const TexDeriv &d, Frag &f);
/* The same for fragments that share one set of coordinates and have no
 * rates of change (pixel rectangles and bitmaps at the raster position):
 * the texture is sampled once, and since each channel the environment
 * gives depends on that channel of the fragment alone, table[ch][v] is
 * channel ch of any fragment whose channel ch is v. */
void texChannelTables(const TexSnap &snap, double s, double t, double r, GLubyte table[4][256]);
/* Texturing of a fragment whose own rates are d, the level chosen as
 * chooseLevel chooses it. */
void texApplyAt(const TexSnap &snap, double s, double t, double r, const TexDeriv &d, Frag &f);
/* True when the level of detail can change what the active texture gives:
 * a mipmapped minification filter, or filters that differ between
 * magnification and minification. Only then do varying rates need to be
 * followed from fragment to fragment. */
bool texLodMatters(const TexSnap &snap);

/* What one fragment samples: a level with the nearest or the linear
 * filter, blended with the next level by fr when two. */
struct LevelChoice {
    int level = 0;
    bool linear = false;
    bool two = false;
    double fr = 0.0;
};

/* A texture's filters as the level of detail chooses among them. */
struct LodRule {
    double cut2 = 1.0;    /* minified where rho^2 exceeds it: 2^(2c) for the switch-over c (0 or 1/2) */
    int last = 0;         /* the last level */
    int mip = 0;          /* 0 level 0 only, 1 the nearest level, 2 the two levels around */
    bool magLinear = false, minLinear = false;
    double top = 1.0;      /* the least rho^2 whose level of detail reaches the last level, 4^last */
    uint64_t lastBits = 0; /* its bits */
};

/* The fraction of the level of detail past its whole part, by the last
 * bit of the exponent of rho^2 and the first ten bits of its mantissa
 * (bits 52 and 51 .. 42 of the double): entry (b << 10) + i is
 * (p + log2(1 + (i + 1/2) / 1024)) / 2 with p = 1 - b the parity of the
 * unbiased exponent, within 4e-4 of the fraction of every rho^2 it stands
 * for; for i = 0 it is p / 2, exact where the mantissa is 0 (a whole
 * level) and within 7e-4 elsewhere. */
struct LodFraction {
    float v[2048];
    LodFraction();
};
extern const LodFraction kLodFraction;

/* The choice at a fragment from rho^2, the square of the larger of its
 * two rates of change in texels (the level of detail being log2 rho =
 * log2(rho^2) / 2). Every boundary the choice depends on, the switch-over
 * and the halves and wholes of levels, lies where rho^2 is a power of
 * two, so the bits of rho^2 settle the level without a logarithm; only
 * the blend of two levels takes the logarithm of the mantissa, from a
 * table. NaN and 0 magnify, infinity takes the last level. */
template <int Mip> /* r.mip */
inline LevelChoice chooseLevelFor(const LodRule &r, double rho2) {
    LevelChoice c;
    if (!(rho2 > r.cut2)) {
        c.linear = r.magLinear;
        return c;
    }
    c.linear = r.minLinear;
    if constexpr (Mip == 0) return c;
    uint64_t bits; /* of a number above 1: its biased exponent 1023 + floor(log2 rho^2) */
    std::memcpy(&bits, &rho2, sizeof bits);
    if constexpr (Mip == 1) {
        /* the level nearest lambda, ceil(lambda + 1/2) - 1, is
         * floor(ceil(log2 rho^2) / 2); a mantissa other than 0 carries
         * into the exponent for the ceiling */
        const int d = (int)(((bits + ((1ull << 52) - 1)) >> 52) - 1023) >> 1;
        c.level = d < r.last ? d : r.last;
        return c;
    }
    if (bits >= r.lastBits) {
        c.level = r.last;
        return c;
    }
    c.level = (int)((bits >> 52) - 1023) >> 1; /* floor(lambda) */
    c.two = true;
    c.fr = kLodFraction.v[(bits >> 42) & 2047];
    return c;
}
inline LevelChoice chooseLevel(const LodRule &r, double rho2) {
    switch (r.mip) {
    case 0: return chooseLevelFor<0>(r, rho2);
    case 1: return chooseLevelFor<1>(r, rho2);
    default: return chooseLevelFor<2>(r, rho2);
    }
}

/* ---- threads (workers.cpp) ---- */
/* The processors this process may run on; 0 where that is not known. */
unsigned allowedProcessors();

/* ---- pixel transfer (pixels.cpp) ---- */
using PixelStore = __glPixelStoreModes;
PixelStore unpackStore(RasterContext *rc);
PixelStore packStore(RasterContext *rc);
/* Client image to float RGBA (colour formats, with transfer), count
 * width*height pixels row-major from the bottom row. Returns false for a
 * format/type the rasterizer does not take. */
bool unpackColorImage(RasterContext *rc, const PixelStore &ps, GLsizei width, GLsizei height, GLenum format,
                      GLenum type, const void *pixels, bool transfer, std::vector<float> &rgba);
/* The same for depth images of width x height; is3D applies the skip-images
 * and image-height values. */
bool unpackColorImage3D(RasterContext *rc, const PixelStore &ps, GLsizei width, GLsizei height, GLsizei depth,
                        bool is3D, GLenum format, GLenum type, const void *pixels, bool transfer,
                        std::vector<float> &rgba);
bool packColorImage(RasterContext *rc, const PixelStore &ps, GLsizei width, GLsizei height, GLenum format,
                    GLenum type, const std::vector<float> &rgba, void *pixels);
/* Bytes from one row of a client image to the next (0 for a bad format). */
size_t imageRowStride(const PixelStore &ps, GLsizei width, GLenum format, GLenum type);
/* A rectangle of the read buffer as RGBA floats after the colour
 * transfer; outside the buffer 0. */
void readColorRect(RasterContext *rc, GLint x, GLint y, GLsizei width, GLsizei height, std::vector<float> &rgba);
/* Tests: true sends every pixel rectangle through the general conversion,
 * element by element, so that the row routines can be compared with it. */
extern std::atomic<bool> gPixelRowsGeneral;

} // namespace ras

/* ---- the 40 operations (one definition each, in the file of its concern) ---- */
namespace ras {
void opAccum(RasterContext *rc, GLenum op, GLfloat value);
void opBitmap(RasterContext *rc, GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, const GLubyte *bitmap,
              __glVertexRec *R, const __glCoord *Rwin);
void opClear(RasterContext *rc, GLbitfield mask);
void opCopyPixels(RasterContext *rc, GLint x, GLint y, GLsizei width, GLsizei height, GLenum type, __glVertexRec *R,
                  const __glCoord *Rwin);
void opDestroyContext(RasterContext *rc);
int opDDPassToRasterizer(RasterContext *rc, int opcode, void *data);
void opDrainThreads(RasterContext *rc);
void opDrawPixels(RasterContext *rc, GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid *pixels,
                  __glVertexRec *R, const __glCoord *Rwin);
void opFinish(RasterContext *rc, int unused);
void opFlush(RasterContext *rc, int unused);
GLenum opGetError(RasterContext *rc);
void opGetTexImage(RasterContext *rc, GLenum target, GLint level, GLenum format, GLenum type, GLvoid *pixels);
void opGetTexLevelParameterfv(RasterContext *rc, GLenum target, GLint level, GLenum pname, GLfloat *params);
void opGetTexLevelParameteriv(RasterContext *rc, GLenum target, GLint level, GLenum pname, GLint *params);
void opLines(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);
void opLinesCC(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);
int opMakeCurrent(RasterContext *rc, RasterContext *old, void *pDraw, void *error, int unused);
void opNotify(RasterContext *rc, int kind);
void opPoints(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);
void opPointsCC(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);
void opPolygons(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);
void opReadPixels(RasterContext *rc, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  GLvoid *pixels);
void opSwapBuffers(RasterContext *rc, void *window);
void opTexImage1D(RasterContext *rc, GLenum target, GLint level, GLint internalformat, GLsizei width, GLint border,
                  GLenum format, GLenum type, const GLvoid *pixels);
void opTexImage2D(RasterContext *rc, GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const GLvoid *pixels);
void opTexImage3D(RasterContext *rc, GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                  GLsizei depth, GLint border, GLenum format, GLenum type, const GLvoid *pixels);
int opValidateRasterizer(RasterContext *rc, GLuint flags);
int opWaitGL(RasterContext *rc, int kind);
int opWaitWindow(RasterContext *rc);
TexObject *opCreateTextureObject(RasterContext *rc);
void opDestroyTextureObject(RasterContext *rc, TexObject *obj);
GLuint opIsTextureResident(RasterContext *rc, TexObject *obj);
void opTexSubImage1D(RasterContext *rc, GLenum target, GLint level, GLint xoffset, GLsizei width, GLenum format,
                     GLenum type, const GLvoid *pixels);
void opTexSubImage2D(RasterContext *rc, GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                     GLsizei height, GLenum format, GLenum type, const GLvoid *pixels);
void opTexSubImage3D(RasterContext *rc, GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset,
                     GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type, const GLvoid *pixels);
void opCopyTexImage1D(RasterContext *rc, GLenum target, GLint level, GLenum internalformat, GLint x, GLint y,
                      GLsizei width, GLint border);
void opCopyTexImage2D(RasterContext *rc, GLenum target, GLint level, GLenum internalformat, GLint x, GLint y,
                      GLsizei width, GLsizei height, GLint border);
void opCopyTexSubImage1D(RasterContext *rc, GLenum target, GLint level, GLint xoffset, GLint x, GLint y,
                         GLsizei width);
void opCopyTexSubImage2D(RasterContext *rc, GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x,
                         GLint y, GLsizei width, GLsizei height);
void opCopyTexSubImage3D(RasterContext *rc, GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset,
                         GLint x, GLint y, GLsizei width, GLsizei height);
} // namespace ras

#endif
