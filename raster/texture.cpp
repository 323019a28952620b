/* Texture objects, their level images, and texturing of fragments. */
#include "rpriv.h"
#include "spans.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>

namespace ras {

namespace {

/* The base format an internal format stands for; 0 when unknown. */
GLenum baseFormat(GLint internal) {
    // The bare numbers 1 to 4 are component counts, which glTexImage accepts in place of a format
    // name. Sized formats fall to their base format because the storage is the same for all of
    // them: four bytes a texel, so GL_RGB4 is kept as finely as GL_RGB8.
    switch (internal) {
    case 1: case GL_LUMINANCE: case GL_LUMINANCE4: case GL_LUMINANCE8: case GL_LUMINANCE12: case GL_LUMINANCE16:
        return GL_LUMINANCE;
    case 2: case GL_LUMINANCE_ALPHA: case GL_LUMINANCE4_ALPHA4: case GL_LUMINANCE6_ALPHA2: case GL_LUMINANCE8_ALPHA8:
    case GL_LUMINANCE12_ALPHA4: case GL_LUMINANCE12_ALPHA12: case GL_LUMINANCE16_ALPHA16:
        return GL_LUMINANCE_ALPHA;
    case 3: case GL_RGB: case GL_R3_G3_B2: case GL_RGB4: case GL_RGB5: case GL_RGB8: case GL_RGB10: case GL_RGB12:
    case GL_RGB16:
        return GL_RGB;
    case 4: case GL_RGBA: case GL_RGBA2: case GL_RGBA4: case GL_RGB5_A1: case GL_RGBA8: case GL_RGB10_A2:
    case GL_RGBA12: case GL_RGBA16:
        return GL_RGBA;
    case GL_ALPHA: case GL_ALPHA4: case GL_ALPHA8: case GL_ALPHA12: case GL_ALPHA16:
        return GL_ALPHA;
    case GL_INTENSITY: case GL_INTENSITY4: case GL_INTENSITY8: case GL_INTENSITY12: case GL_INTENSITY16:
        return GL_INTENSITY;
    // Callers take 0 as "unknown" and record GL_INVALID_VALUE. A TexLevel whose base is 0 likewise
    // counts as having no image.
    default: return 0;
    }
}

// Null has two meanings here: a target that is not one of these three (the proxies included), or a
// target with no object bound. levelFor rules out the first before it calls, so that it can report
// the second as GL_INVALID_OPERATION.
TexObject *boundObject(RasterContext *rc, GLenum target) {
    switch (target) {
    case GL_TEXTURE_1D: return rc->Attrs.Texture.Object1D;
    case GL_TEXTURE_2D: return rc->Attrs.Texture.Object2D;
    case GL_TEXTURE_3D_EXT: return rc->Attrs.Texture.Object3D;
    default: return nullptr;
    }
}

// The result is the first index into the context's proxy levels, and -1 doubles as the test for
// "not a proxy" throughout.
int proxyIndex(GLenum target) {
    switch (target) {
    case GL_PROXY_TEXTURE_1D: return 0;
    case GL_PROXY_TEXTURE_2D: return 1;
    case GL_PROXY_TEXTURE_3D_EXT: return 2;
    default: return -1;
    }
}

bool isTarget(GLenum target) {
    return target == GL_TEXTURE_1D || target == GL_TEXTURE_2D || target == GL_TEXTURE_3D_EXT;
}

/* The object's images, to change: made when it has none, and copied
 * (sharing the texels) while anyone else holds them, so that no primitive
 * sees them change; null, with the error recorded, without the memory. */
TexImages *ownImages(RasterContext *rc, TexObject *obj) {
    RenTexImages *held = obj->Images;
    // A count of one means the object's own hold is the only one, so the levels may be changed in
    // place. While a snapshot from texActive also holds them the count is higher, and the code
    // below gives the object a copy of its own and leaves the old images to the snapshot.
    if (held && held->refs.load(std::memory_order_acquire) == 1) return held;
    RenTexImages *own = new (std::nothrow) RenTexImages;
    // Failing here leaves obj->Images as it was, so the object keeps its old images when memory
    // runs out.
    if (!own) {
        setError(rc, GL_OUT_OF_MEMORY);
        return nullptr;
    }
    if (held) {
        for (int i = 0; i < kMaxLevels; ++i) own->level[i] = held->level[i];
        // The old images are let go only after their levels are copied: another holder may have
        // dropped its hold meanwhile, and this could then be the last one.
        dropImages(held);
    }
    obj->Images = own;
    return own;
}

/* The level record a query or image command addresses (write: one the
 * command may change); null (with the error recorded) when there is none. */
TexLevel *levelFor(RasterContext *rc, GLenum target, GLint level, bool write, bool quiet = false) {
    // The range is tested first because level indexes fixed arrays of kMaxLevels below, for
    // proxies and objects alike. The sign test must come before the cast to GLuint.
    if (level < 0 || level >= kMaxLevels || (GLuint)level > rc->Properties.TextureLevelMax) {
        if (!quiet) setError(rc, GL_INVALID_VALUE);
        return nullptr;
    }
    // A proxy level lives in the context and not in a texture object, so it needs nothing bound
    // and no copy before a write.
    int p = proxyIndex(target);
    if (p >= 0) return &priv(rc)->proxy[p][level];
    if (!isTarget(target)) {
        if (!quiet) setError(rc, GL_INVALID_ENUM);
        return nullptr;
    }
    TexObject *obj = boundObject(rc, target);
    if (!obj) {
        if (!quiet) setError(rc, GL_INVALID_OPERATION);
        return nullptr;
    }
    // The pointer returned for a write points into the object's current images. It holds good
    // until those images are replaced, so callers use it at once and do not store it.
    if (write) {
        TexImages *own = ownImages(rc, obj);
        return own ? &own->level[level] : nullptr;
    }
    // An object that has no images yet gives null without an error. subImageLevel turns that into
    // GL_INVALID_OPERATION, while levelParameter answers as for an empty level.
    return obj->Images ? &obj->Images->level[level] : nullptr;
}

/* Stores RGBA floats as texels of the level's base format. */
void storeTexel(GLubyte *t, GLenum base, const float *c) {
    int r = toByte(c[0]), g = toByte(c[1]), b = toByte(c[2]), a = toByte(c[3]);
    // Every format is widened to RGBA as it is stored, so that the samplers read one layout.
    // Luminance 100 becomes 100, 100, 100, 255, and intensity 100 becomes 100 in all four bytes.
    // Code that must tell the formats apart, such as applyEnv and opGetTexImage, has to look at
    // the base and not at the bytes.
    switch (base) {
    case GL_LUMINANCE: t[0] = t[1] = t[2] = (GLubyte)r; t[3] = 255; break;
    case GL_LUMINANCE_ALPHA: t[0] = t[1] = t[2] = (GLubyte)r; t[3] = (GLubyte)a; break;
    case GL_INTENSITY: t[0] = t[1] = t[2] = t[3] = (GLubyte)r; break;
    case GL_ALPHA: t[0] = t[1] = t[2] = 0; t[3] = (GLubyte)a; break;
    case GL_RGB: t[0] = (GLubyte)r; t[1] = (GLubyte)g; t[2] = (GLubyte)b; t[3] = 255; break;
    default: t[0] = (GLubyte)r; t[1] = (GLubyte)g; t[2] = (GLubyte)b; t[3] = (GLubyte)a; break;
    }
}

/* Reads a 1D, 2D or 3D image of client texels. */
bool unpackSlices(RasterContext *rc, int dims, GLsizei w, GLsizei h, GLsizei d, GLenum format, GLenum type,
                  const void *pixels, std::vector<float> &rgba) {
    return unpackColorImage3D(rc, unpackStore(rc), w, h, d, dims == 3, format, type, pixels, true, rgba);
}

bool sizeOk(RasterContext *rc, int dims, GLsizei w, GLsizei h, GLsizei d, GLint border) {
    GLuint max = dims == 3 ? rc->Properties.TextureSize3DMax : rc->Properties.TextureSizeMax;
    auto ok = [&](GLsizei s) {
        // The sides given include the border, and the limits apply to what is left without it: 66
        // with a border of 1 gives 64, which passes, while 64 with a border of 1 gives 62, which
        // does not. The sum is made in 64 bits so that an extreme size cannot overflow.
        long long in = (long long)s - 2ll * border;
        // in & (in - 1) clears the lowest set bit, so it is 0 for powers of two and also for 0. An
        // empty image is therefore allowed; activeObject later finds that it has nothing to
        // sample.
        return in >= 0 && in <= (long long)max && ((in & (in - 1)) == 0);
    };
    if (border < 0 || border > 1) return false;
    // Only the axes the target has are checked. The 1 passed for a missing axis would fail with a
    // border of 1, since 1 - 2 is negative.
    return ok(w) && (dims < 2 || ok(h)) && (dims < 3 || ok(d));
}

void texImage(RasterContext *rc, int dims, GLenum target, GLint level, GLint internalformat, GLsizei w, GLsizei h,
              GLsizei d, GLint border, GLenum format, GLenum type, const GLvoid *pixels) {
    // The format is looked up before the level, so a bad internalformat is reported without
    // ownImages having copied shared images for nothing.
    GLenum base = baseFormat(internalformat);
    if (!base) {
        setError(rc, GL_INVALID_VALUE);
        return;
    }
    TexLevel *lv = levelFor(rc, target, level, true);
    if (!lv) return;
    bool proxy = proxyIndex(target) >= 0;
    if (!sizeOk(rc, dims, w, h, d, border)) {
        // A proxy asked about a size that cannot be had reports it by an emptied level and not by
        // an error: the application then reads back a width of 0.
        if (proxy) {
            *lv = TexLevel{};
            return;
        }
        setError(rc, GL_INVALID_VALUE);
        return;
    }
    /* Everything is unpacked and stored aside first: a failure leaves the
     * level as it was. */
    std::vector<float> rgba;
    std::vector<GLubyte> texels;
    // Client memory is not read for a proxy, whose purpose is only to be asked about, nor for an
    // image without texels. In both cases the level ends up with a size and format but an empty
    // texel store.
    if (!proxy && (size_t)w * (size_t)h * (size_t)d > 0) {
        if (!unpackSlices(rc, dims, w, h, d, format, type, pixels, rgba)) {
            setError(rc, GL_INVALID_ENUM);
            return;
        }
        size_t n = (size_t)w * (size_t)h * (size_t)d;
        texels.resize(n * 4);
        for (size_t i = 0; i < n; ++i) storeTexel(&texels[i * 4], base, &rgba[i * 4]);
    }
    // The texel store is built before the first field of the level is assigned. If building it
    // throws, the level still has its old size and old texels together, and fetch relies on those
    // two agreeing.
    Texels stored(std::move(texels));
    lv->width = w;
    lv->height = h;
    lv->depth = d;
    lv->border = border;
    lv->internalFormat = internalformat;
    lv->base = base;
    lv->texels = std::move(stored);
    // A proxy has no texture object, so boundObject would return null for it and the line below
    // must not be reached.
    if (proxy) return;
    boundObject(rc, target)->Dirty |= TEXOBJ_DIRTY_IMAGES;
}

int targetDims(GLenum target) {
    switch (target) {
    case GL_TEXTURE_1D: return 1;
    case GL_TEXTURE_2D: return 2;
    case GL_TEXTURE_3D_EXT: return 3;
    default: return 0;
    }
}

/* The level a sub-image goes to, once its place is checked against the
 * image (the border counts only along the target's own axes); null, with
 * the error recorded, when there is none. Nothing is read or allocated
 * before this answer. */
TexLevel *subImageLevel(RasterContext *rc, GLenum target, GLint level, const long long off[3],
                        const long long size[3]) {
    // Proxies are turned away here because levelFor would accept them, and their levels hold no
    // texels to write into.
    if (proxyIndex(target) >= 0) {
        setError(rc, GL_INVALID_ENUM);
        return nullptr;
    }
    // The first look-up asks only to read. Asking to write at once would make ownImages copy the
    // images even for a command that is then rejected.
    TexLevel *lv = levelFor(rc, target, level, false);
    if (!lv || !lv->base) {
        setError(rc, GL_INVALID_OPERATION); /* no image yet (or the error already recorded) */
        return nullptr;
    }
    int dims = targetDims(target);
    long long full[3] = {lv->width, lv->height, lv->depth};
    for (int a = 0; a < 3; ++a) {
        // Offsets count from the first texel inside the border, so the border lies at -b. For a
        // width of 66 with a border of 1, offset -1 and size 66 end at 65, which equals 66 - 1 and
        // is allowed. A missing axis has b = 0 and a full size of 1, so the offset 0 and size 1
        // given for it pass. The 64-bit operands keep off + size from overflowing.
        long long b = a < dims ? lv->border : 0;
        if (size[a] < 0 || off[a] < -b || off[a] + size[a] > full[a] - b) {
            setError(rc, GL_INVALID_VALUE);
            return nullptr;
        }
    }
    // This may be a different record from the one checked above, since ownImages can replace the
    // images, but its sizes are the same. It is null when memory for the copy runs out.
    return levelFor(rc, target, level, true);
}

void writeSubImage(RasterContext *rc, GLenum target, TexLevel *lv, const long long off[3], const long long size[3],
                   const std::vector<float> &rgba) {
    // The writable pointer is asked of the texel store because ownImages copies levels that still
    // share their texels with the images a snapshot holds. Writing through a read pointer would
    // change what the snapshot samples.
    GLubyte *const texels = lv->texels.writable();
    int dims = targetDims(target);
    // The border shifts only the axes the target has, in step with the check in subImageLevel.
    // Shifting a missing axis would index past the image.
    long long bx = lv->border, by = dims >= 2 ? lv->border : 0, bz = dims >= 3 ? lv->border : 0;
    for (long long k = 0; k < size[2]; ++k)
        for (long long j = 0; j < size[1]; ++j)
            for (long long i = 0; i < size[0]; ++i) {
                // Adding the border turns an offset of -1 into stored column 0. subImageLevel has
                // made sure that none of the three sums is negative or beyond the image.
                size_t tx = (size_t)(off[0] + bx + i), ty = (size_t)(off[1] + by + j), tz = (size_t)(off[2] + bz + k);
                // The destination steps by the level's full width and height, border included,
                // while the source rgba is packed tightly at the size of the sub-image. The two
                // strides differ unless the whole image is replaced.
                size_t t = ((tz * (size_t)lv->height + ty) * (size_t)lv->width + tx) * 4;
                size_t s = (((size_t)k * (size_t)size[1] + (size_t)j) * (size_t)size[0] + (size_t)i) * 4;
                storeTexel(&texels[t], lv->base, &rgba[s]);
            }
    boundObject(rc, target)->Dirty |= TEXOBJ_DIRTY_IMAGES;
}

void texSubImage(RasterContext *rc, GLenum target, GLint level, GLint xo, GLint yo, GLint zo, GLsizei w, GLsizei h,
                 GLsizei d, GLenum format, GLenum type, const GLvoid *pixels) {
    const long long off[3] = {xo, yo, zo}, size[3] = {w, h, d};
    TexLevel *lv = subImageLevel(rc, target, level, off, size);
    // An empty region returns only after the checks, so a bad offset is reported even with a size
    // of 0. The object is not marked dirty, as no texel changes.
    if (!lv || w == 0 || h == 0 || d == 0) return;
    std::vector<float> rgba;
    if (!unpackSlices(rc, targetDims(target), w, h, d, format, type, pixels, rgba)) {
        setError(rc, GL_INVALID_ENUM);
        return;
    }
    writeSubImage(rc, target, lv, off, size, rgba);
}

void copyTexImage(RasterContext *rc, int dims, GLenum target, GLint level, GLenum internalformat, GLint x, GLint y,
                  GLsizei w, GLsizei h, GLint border) {
    GLenum base = baseFormat((GLint)internalformat);
    // baseFormat takes the component counts 1 to 4, which glTexImage allows but glCopyTexImage
    // does not, so they are refused here.
    if (!base || internalformat <= 4) {
        setError(rc, GL_INVALID_VALUE);
        return;
    }
    // Proxies must be refused before levelFor, which would return a proxy level for them; the line
    // at the end that marks the bound object dirty would then have no object.
    if (!isTarget(target)) {
        setError(rc, GL_INVALID_ENUM);
        return;
    }
    TexLevel *lv = levelFor(rc, target, level, true);
    if (!lv) return;
    if (!sizeOk(rc, dims, w, h, 1, border)) {
        setError(rc, GL_INVALID_VALUE);
        return;
    }
    std::vector<float> rgba;
    // The rectangle read is w by h with the border counted in, so the border texels come from the
    // framebuffer as well.
    readColorRect(rc, x, y, w, h, rgba);
    size_t n = (size_t)w * (size_t)h;
    std::vector<GLubyte> texels(n * 4, 0);
    for (size_t i = 0; i < n; ++i) storeTexel(&texels[i * 4], base, &rgba[i * 4]);
    // As in texImage, the store is complete before the level is touched, so the new size and the
    // new texels arrive together.
    Texels stored(std::move(texels));
    lv->width = w;
    lv->height = h;
    lv->depth = 1;
    lv->border = border;
    lv->internalFormat = (GLint)internalformat;
    lv->base = base;
    lv->texels = std::move(stored);
    boundObject(rc, target)->Dirty |= TEXOBJ_DIRTY_IMAGES;
}

void copyTexSubImage(RasterContext *rc, GLenum target, GLint level, GLint xo, GLint yo, GLint zo, GLint x, GLint y,
                     GLsizei w, GLsizei h) {
    // The depth of 1 lets the 3D form write a single slice at zo through the same checks and the
    // same loop as texSubImage.
    const long long off[3] = {xo, yo, zo}, size[3] = {w, h, 1};
    TexLevel *lv = subImageLevel(rc, target, level, off, size);
    if (!lv || w == 0 || h == 0) return;
    std::vector<float> rgba;
    readColorRect(rc, x, y, w, h, rgba);
    writeSubImage(rc, target, lv, off, size, rgba);
}

/* ---- sampling ---- */

/* The enabled target's object and its dimensions; null when texturing
 * has nothing to sample (no object, or no level 0 image). */
TexObject *activeObject(RasterContext *rc, int *dims) {
    GLuint en = rc->Attrs.Enable.bits;
    TexObject *obj = nullptr;
    int d = 0;
    // The highest enabled dimension wins. 3D alone also requires an object here: with none bound,
    // the choice falls through to 2D, while an enabled 2D target without an object does not fall
    // through to 1D.
    if ((en & RENABLE_Texture3D) && rc->Attrs.Texture.Object3D) {
        obj = rc->Attrs.Texture.Object3D;
        d = 3;
    } else if (en & RENABLE_Texture2D) {
        obj = rc->Attrs.Texture.Object2D;
        d = 2;
    } else if (en & RENABLE_Texture1D) {
        obj = rc->Attrs.Texture.Object1D;
        d = 1;
    }
    if (!obj || !obj->Images) return nullptr;
    const TexLevel &l0 = obj->Images->level[0];
    // The second test catches an image defined with a side of 0, which has a base format but no
    // texels.
    if (!l0.base || l0.texels.empty()) return nullptr;
    *dims = d;
    return obj;
}

bool mipmapped(GLenum minFilter) { return minFilter != GL_NEAREST && minFilter != GL_LINEAR; }

/* The size of a level without its border along each axis the target has
 * (1 for the others). */
void innerSize(const TexLevel &l, int dims, long long out[3]) {
    // The missing axes come out as 1, so that products, halving and comparisons over all three
    // need no case for the dimension. Where 1 would be wrong, as in rho2Of, the caller puts 0 in
    // its place.
    out[0] = (long long)l.width - 2ll * l.border;
    out[1] = dims >= 2 ? (long long)l.height - 2ll * l.border : 1;
    out[2] = dims >= 3 ? (long long)l.depth - 2ll * l.border : 1;
}

/* The last level of the mipmap chain: log2 of the largest side of level 0. */
int lastLevel(const TexLevel &l0, int dims) {
    long long sz[3];
    innerSize(l0, dims, sz);
    // A level 0 of 64 by 16 gives 6, the chain being 64, 32, 16, 8, 4, 2, 1 along the longer side.
    // Missing axes count 1 and so do not affect the maximum.
    long long m = std::max({sz[0], sz[1], sz[2]});
    int q = 0;
    while (m > 1) {
        m >>= 1;
        ++q;
    }
    return q;
}

/* A mipmapped filter needs every level down to 1x1 with matching sizes,
 * format and border; without them texturing is off for the fragment. */
bool complete(const TexObject *obj, int dims) {
    const TexLevel &l0 = obj->Images->level[0];
    long long sz[3];
    innerSize(l0, dims, sz);
    // An image that is all border, such as width 2 with a border of 1, has texels but no inside.
    // Refusing it here keeps the % in sampleLevel from dividing by 0.
    if (sz[0] <= 0 || sz[1] <= 0 || sz[2] <= 0) return false;
    if (!mipmapped(obj->MinFilter)) return true;
    int q = lastLevel(l0, dims);
    // The levels are a fixed array, so a chain that would run past it counts as incomplete. This
    // also bounds lodRule's last level, which texPrepare uses to fill TexPrim::levels.
    if (q >= kMaxLevels) return false;
    for (int i = 1; i <= q; ++i) {
        // Each side halves until it reaches 1 and then stays: 64 by 16 goes 32x8, 16x4, 8x2, 4x1,
        // 2x1, 1x1. The sizes are changed in place, so each pass starts from the level before.
        for (long long &v : sz) v = v > 1 ? v / 2 : 1;
        const TexLevel &l = obj->Images->level[i];
        long long lz[3];
        innerSize(l, dims, lz);
        // The internal formats are compared as given, not by their base: a chain that mixes GL_RGB
        // with GL_RGB8 is incomplete. As a result level 0's base format speaks for the whole chain
        // in applyEnv and texPrepare.
        if (!l.base || l.texels.empty() || l.internalFormat != l0.internalFormat || l.border != l0.border ||
            lz[0] != sz[0] || lz[1] != sz[1] || lz[2] != sz[2])
            return false;
    }
    return true;
}

/* The border colour as a texel of the level's base format, as the texels
 * themselves are stored (storeTexel): luminance and intensity take red. */
void borderTexel(const TexObject *obj, GLenum base, double out[4]) {
    const double r = obj->BorderRed, g = obj->BorderGreen, b = obj->BorderBlue, a = obj->BorderAlpha;
    switch (base) {
    case GL_LUMINANCE: out[0] = out[1] = out[2] = r; out[3] = 1.0; break;
    case GL_LUMINANCE_ALPHA: out[0] = out[1] = out[2] = r; out[3] = a; break;
    case GL_INTENSITY: out[0] = out[1] = out[2] = out[3] = r; break;
    case GL_ALPHA: out[0] = out[1] = out[2] = 0.0; out[3] = a; break;
    case GL_RGB: out[0] = r; out[1] = g; out[2] = b; out[3] = 1.0; break;
    default: out[0] = r; out[1] = g; out[2] = b; out[3] = a; break;
    }
}

/* One texel by its indices counted without the border (-1 and the size
 * address the border); an index outside the stored image gives the border
 * colour, as GL_CLAMP asks of a linear filter at the edge. */
void fetch(const TexLevel &lv, int dims, const TexObject *obj, const long long idx[3], const long long sz[3],
           double out[4]) {
    const long long b = lv.border;
    // A repeating axis has been wrapped into 0 .. sz - 1 before this, so only a clamped axis under
    // the linear filter can fall outside. With a border of 1, index -1 is a stored texel; without
    // a border it gives the border colour.
    for (int a = 0; a < dims; ++a)
        if (idx[a] < -b || idx[a] >= sz[a] + b) {
            borderTexel(obj, lv.base, out);
            return;
        }
    size_t i = (size_t)(idx[0] + b);
    size_t j = dims >= 2 ? (size_t)(idx[1] + b) : 0;
    size_t k = dims >= 3 ? (size_t)(idx[2] + b) : 0;
    // lv.width and lv.height include the border, and so do i, j and k after the shift above. For a
    // missing axis the index is 0, which drops its term.
    size_t at = ((k * (size_t)lv.height + j) * (size_t)lv.width + i) * 4;
    const GLubyte *t = &lv.texels[at];
    for (int q = 0; q < 4; ++q) out[q] = t[q] / 255.0;
}

/* Samples one level with the nearest or the linear filter. */
void sampleLevel(const TexObject *obj, const TexLevel &lv, int dims, const double coord[3], bool linear,
                 double c[4]) {
    long long sz[3];
    innerSize(lv, dims, sz);
    const GLenum wrap[3] = {obj->WrapS, obj->WrapT, obj->WrapR};
    double u[3];
    for (int a = 0; a < 3; ++a) {
        double v = coord[a];
        // A NaN would pass through the clamping below and make the conversion to an integer
        // undefined, so it samples at 0.
        if (!(v == v)) v = 0.0;
        if (wrap[a] == GL_CLAMP) v = v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
        // The cap keeps the product with the size well inside long long, also for an infinite
        // coordinate. A repeating coordinate beyond a million stops repeating in exchange.
        v = std::fmax(std::fmin(v, 1e6), -1e6);
        u[a] = v * (double)sz[a];
    }
    auto wrapIndex = [&](int a, long long i) {
        if (wrap[a] == GL_CLAMP) return i; /* the border or the border colour beyond */
        // The remainder of a negative number is negative in C++: with 64 texels, -1 % 64 is -1,
        // and adding 64 gives texel 63.
        long long m = i % sz[a];
        return m < 0 ? m + sz[a] : m;
    };
    if (!linear) {
        long long idx[3] = {0, 0, 0};
        for (int a = 0; a < dims; ++a) {
            long long i = (long long)std::floor(u[a]);
            // A clamped coordinate of exactly 1 lands on index sz, for instance 64 of 64, and is
            // pulled back to 63. The nearest filter thus does not read the border, unlike the
            // linear one.
            if (wrap[a] == GL_CLAMP) i = i < 0 ? 0 : (i >= sz[a] ? sz[a] - 1 : i);
            idx[a] = wrapIndex(a, i);
        }
        fetch(lv, dims, obj, idx, sz, c);
        return;
    }
    long long i0[3] = {0, 0, 0};
    double f[3] = {0, 0, 0};
    for (int a = 0; a < dims; ++a) {
        // Texel centres lie at half-integers, so the half is taken off to find the texel to the
        // left and the distance from it. With 4 texels, coordinate 0.25 gives u = 1 and x = 0.5:
        // texels 0 and 1, half each. Coordinate 0 gives x = -0.5: texels -1 and 0, half each,
        // where -1 wraps to 3 or, clamped, means the border.
        double x = u[a] - 0.5;
        double fl = std::floor(x);
        i0[a] = (long long)fl;
        f[a] = x - fl;
    }
    for (int q = 0; q < 4; ++q) c[q] = 0.0;
    // Two, four or eight texels are blended for one, two or three dimensions. Each axis shares out
    // f and 1 - f, so the weights add up to 1.
    const int nk = dims >= 3 ? 2 : 1, nj = dims >= 2 ? 2 : 1;
    for (int dk = 0; dk < nk; ++dk)
        for (int dj = 0; dj < nj; ++dj)
            for (int di = 0; di < 2; ++di) {
                double wgt = (di ? f[0] : 1.0 - f[0]);
                if (dims >= 2) wgt *= (dj ? f[1] : 1.0 - f[1]);
                if (dims >= 3) wgt *= (dk ? f[2] : 1.0 - f[2]);
                // Both neighbours are wrapped one by one, since the right-hand one may cross the
                // edge while the left-hand one does not.
                long long idx[3] = {wrapIndex(0, i0[0] + di), dims >= 2 ? wrapIndex(1, i0[1] + dj) : 0,
                                    dims >= 3 ? wrapIndex(2, i0[2] + dk) : 0};
                double tx[4];
                fetch(lv, dims, obj, idx, sz, tx);
                for (int n = 0; n < 4; ++n) c[n] += wgt * tx[n];
            }
}

/* The square of the largest screen-space rate of change of the texel
 * coordinates of level l0. */
double rho2Of(const TexLevel &l0, int dims, const TexDeriv &d) {
    long long sz[3];
    innerSize(l0, dims, sz);
    // A missing axis is given size 0 in place of innerSize's 1, so that any rate of change left in
    // its coordinate adds nothing.
    double w = (double)sz[0], h = dims >= 2 ? (double)sz[1] : 0.0, dp = dims >= 3 ? (double)sz[2] : 0.0;
    double ux = d.dsdx * w, vx = d.dtdx * h, wx = d.drdx * dp;
    double uy = d.dsdy * w, vy = d.dtdy * h, wy = d.drdy * dp;
    // Along each window axis this is the squared length of the step in texels. A 64-texel side
    // with dsdx = 1/32 moves 2 texels a pixel: the square is 4 and the level of detail 1.
    double rx = ux * ux + vx * vx + wx * wx, ry = uy * uy + vy * vy + wy * wy;
    return rx > ry ? rx : ry;
}

/* The level of detail: log2 of the largest screen-space rate of change of
 * the texel coordinates; minus infinity for a primitive without one. */
double lodOf(const TexLevel &l0, int dims, const TexDeriv &d) {
    /* the root of the larger square is the larger root, NaN and all */
    const double rho = std::sqrt(rho2Of(l0, dims, d));
    if (!(rho > 0.0)) return -HUGE_VAL; /* also NaN */
    return std::log2(rho);
}

/* The level of detail above which a fragment is minified. With a linear
 * magnification and a nearest-within-level minification the switch-over
 * moves to 0.5, so that the two filters meet smoothly. */
inline double minifiedAbove(GLenum minF, GLenum magF) {
    return (magF == GL_LINEAR && (minF == GL_NEAREST_MIPMAP_NEAREST || minF == GL_NEAREST_MIPMAP_LINEAR)) ? 0.5 : 0.0;
}

bool linearWithin(GLenum minF) {
    // "Within" refers to the filter inside one level. GL_NEAREST_MIPMAP_LINEAR blends two levels
    // but takes the nearest texel of each, so it is not in the list.
    return minF == GL_LINEAR || minF == GL_LINEAR_MIPMAP_NEAREST || minF == GL_LINEAR_MIPMAP_LINEAR;
}

bool lodMatters(const TexObject *obj) {
    // Without mipmaps, and with the same kind of filter for magnification and minification, any
    // level of detail ends at level 0 with that filter. Callers can then skip the rates per
    // fragment.
    return mipmapped(obj->MinFilter) || linearWithin(obj->MinFilter) != (obj->MagFilter == GL_LINEAR);
}

LodRule lodRule(const TexObject *obj, int dims) {
    const GLenum minF = obj->MinFilter, magF = obj->MagFilter;
    LodRule r;
    // The rule compares the squared rate and not its logarithm: a level of detail above 0.5 is a
    // square above 2, and one above 0 is a square above 1.
    r.cut2 = minifiedAbove(minF, magF) > 0.0 ? 2.0 : 1.0;
    /* without mipmaps the only level is the last: the nearest-level rule
     * then chooses it everywhere */
    r.last = mipmapped(minF) ? lastLevel(obj->Images->level[0], dims) : 0;
    // The codes are 0 for no mipmaps, 1 for the single nearest level and 2 for a blend of two
    // levels.
    r.mip = !mipmapped(minF) ? 0 : (minF == GL_NEAREST_MIPMAP_NEAREST || minF == GL_LINEAR_MIPMAP_NEAREST) ? 1 : 2;
    r.magLinear = magF == GL_LINEAR;
    r.minLinear = linearWithin(minF);
    /* lambda >= last: rho^2 >= 4^last */
    r.lastBits = (uint64_t)(1023 + 2 * r.last) << 52;
    std::memcpy(&r.top, &r.lastBits, sizeof r.top);
    return r;
}

/* The choice at the level of detail lambda of a primitive whose rates are
 * the same at every fragment. */
LevelChoice choiceAt(const TexObject *obj, int dims, double lambda) {
    const TexLevel *lv = obj->Images->level;
    const GLenum minF = obj->MinFilter, magF = obj->MagFilter;
    LevelChoice c;
    // The comparison is negated so that a NaN, like the minus infinity of lodOf, counts as
    // magnified. Only the filter is set here; level, fr and two keep their defaults.
    if (!(lambda > minifiedAbove(minF, magF))) {
        c.linear = magF == GL_LINEAR;
        return c;
    }
    c.linear = linearWithin(minF);
    switch (minF) {
    case GL_NEAREST:
    case GL_LINEAR:
        return c;
    case GL_NEAREST_MIPMAP_NEAREST:
    case GL_LINEAR_MIPMAP_NEAREST: {
        int q = lastLevel(lv[0], dims);
        // This rounds to the nearest level with halves going down: 1.5 gives ceil(2.0) - 1 = 1 and
        // 1.6 gives ceil(2.1) - 1 = 2. The minimum is taken before the conversion, so an infinite
        // lambda ends at the last level and does not overflow the int.
        c.level = lambda <= 0.5 ? 0 : (int)std::min<double>(q, std::ceil(lambda + 0.5) - 1.0);
        return c;
    }
    default: { /* the two *_MIPMAP_LINEAR filters */
        int q = lastLevel(lv[0], dims);
        // At or past the last level there is nothing coarser to blend with. Returning one level
        // here guarantees that level + 1, which sampleTexture and texPrepare read when two is set,
        // is still in the chain.
        if (lambda >= (double)q) {
            c.level = q;
            return c;
        }
        // Lambda is above 0 by now, so the level cannot be negative. For 2.25 it is level 2 with
        // fr 0.25: three quarters of level 2 and one quarter of level 3.
        c.level = (int)std::floor(lambda);
        c.fr = lambda - (double)c.level;
        c.two = true;
        return c;
    }
    }
}

/* The filtered texture colour at one fragment. */
void sampleTexture(const TexObject *obj, int dims, const double coord[3], const LevelChoice &ch, double c[4]) {
    const TexLevel *lv = obj->Images->level;
    if (!ch.two) {
        sampleLevel(obj, lv[ch.level], dims, coord, ch.linear, c);
        return;
    }
    double c1[4], c2[4];
    sampleLevel(obj, lv[ch.level], dims, coord, ch.linear, c1);
    sampleLevel(obj, lv[ch.level + 1], dims, coord, ch.linear, c2);
    for (int n = 0; n < 4; ++n) c[n] = (1.0 - ch.fr) * c1[n] + ch.fr * c2[n];
}

} // namespace

// The snapshot has a hold of its own on the images, taken in texActive, which has to be given back
// here.
TexSnap::~TexSnap() { dropImages(obj.Images); }

bool texActive(RasterContext *rc, TexSnap &snap) {
    // A snapshot can be filled again and again. The old hold must go before the record is cleared
    // below, or the pointer would be lost with the hold still counted.
    dropImages(snap.obj.Images);
    snap.obj = TexObject{};
    // Zero dimensions mark a snapshot with nothing to sample. It stays so on the early return, and
    // the texApply functions, texPrepare and texLodMatters test it before they touch the images.
    snap.dims = 0;
    int dims = 0;
    const TexObject *obj = activeObject(rc, &dims);
    if (!obj || !complete(obj, dims)) return false;
    /* only what sampling reads: the rest of the record belongs to the
     * name store, which other contexts change under their own lock */
    TexObject &o = snap.obj;
    o.Name = obj->Name;
    o.BorderRed = obj->BorderRed;
    o.BorderGreen = obj->BorderGreen;
    o.BorderBlue = obj->BorderBlue;
    o.BorderAlpha = obj->BorderAlpha;
    o.MinFilter = obj->MinFilter;
    o.MagFilter = obj->MagFilter;
    o.WrapS = obj->WrapS;
    o.WrapT = obj->WrapT;
    o.WrapR = obj->WrapR;
    // Besides keeping the images alive, this hold raises the count, which makes ownImages copy
    // before a later texture command writes. What is drawn with the snapshot therefore keeps its
    // texels.
    o.Images = holdImages(obj->Images);
    const TextureAttrs &T = rc->Attrs.Texture;
    snap.envMode = T.EnvMode;
    snap.env[0] = T.EnvRed;
    snap.env[1] = T.EnvGreen;
    snap.env[2] = T.EnvBlue;
    snap.env[3] = T.EnvAlpha;
    // The rule reads the filters and level 0's size from the snapshot's own record, so the filters
    // and Images must be set before this line.
    snap.rule = lodRule(&o, dims);
    snap.dims = dims;
    return true;
}

bool weightRates(const WV &a, const WV &b, const WV &c, double gx[3], double gy[3]) {
    const double ux = b.x - a.x, uy = b.y - a.y, vx = c.x - a.x, vy = c.y - a.y;
    // The determinant is twice the signed area. The test below is worded to refuse NaN as well as
    // 0, before anything is divided or written.
    const double det = ux * vy - vx * uy;
    if (!(det != 0.0 && det == det)) return false;
    // For a = (0,0), b = (4,0), c = (0,2) the determinant is 8: b's weight changes by 2/8 = 0.25
    // along x and 0 along y, c's by 0 and 4/8 = 0.5.
    gx[1] = vy / det;
    gy[1] = -vx / det;
    gx[2] = -uy / det;
    gy[2] = ux / det;
    // The three weights add up to 1 everywhere, so their rates add up to 0 and a's follows from
    // the other two: -0.25 and -0.5 in the example above.
    gx[0] = -gx[1] - gx[2];
    gy[0] = -gy[1] - gy[2];
    return true;
}

void texLodPlanes(const WV &a, const WV &b, const WV &c, const double gx[3], const double gy[3], bool persp,
                  bool proj, TexLod &g) {
    /* each vertex's 1/w and q as N and D weigh them */
    const WV *const v[3] = {&a, &b, &c};
    double h[3];
    for (int i = 0; i < 3; ++i) {
        // With persp and proj both false the weights h and q are all 1, so D is constant, and the
        // plain coordinates are used.
        h[i] = persp ? v[i]->oow : 1.0;
        g.w[i] = persp ? 1.0 / v[i]->oow : 1.0;
        g.q[i] = proj ? v[i]->tc[3] : 1.0;
    }
    g.dx = g.dy = 0.0;
    for (int k = 0; k < 3; ++k) {
        g.nx[k] = g.ny[k] = 0.0;
        for (int i = 0; i < 3; ++i) {
            const double given = k == 0 ? v[i]->s : k == 1 ? v[i]->t : v[i]->r;
            // A projective triangle takes s, t, r as given, since q is divided out through D;
            // otherwise the coordinates already divided by q are used. Mixing the two would divide
            // by q twice or not at all.
            const double n = h[i] * (proj ? v[i]->tc[k] : given);
            g.nx[k] += gx[i] * n;
            g.ny[k] += gy[i] * n;
        }
    }
    for (int i = 0; i < 3; ++i) {
        // With the weight rates -0.25, 0.25, 0 along x, 1/w of 1, 0.5, 0.5 and q all 1, dx is
        // -0.25 + 0.125 = -0.125: D falls from 1 to 0.5 over the four pixels from a to b.
        g.dx += gx[i] * h[i] * g.q[i];
        g.dy += gy[i] * h[i] * g.q[i];
    }
}

/* The same choice of levels and filter as texApply, made once for a
 * primitive whose rates of change are the same at every fragment; for one
 * whose vertices differ in 1/w or q (and a texture whose level of detail
 * matters), the rates of its fragments and the rule to choose by. Only the
 * common case (2D, repeating both ways) gets the span sampler; the rest
 * samples through texApplyChoice, with that choice, or texApplyAt. */
void texPrepare(const TexSnap &snap, const Tri &t, TexPrim &p) {
    // The same TexPrim may have served another triangle, so every flag is reset before the first
    // return. A caller that finds fast false must not use the span sampler's fields.
    p.fast = p.linear = p.two = p.varies = false;
    p.fr = 0.0;
    const int dims = snap.dims;
    const TexObject *obj = &snap.obj;
    if (!dims) return;
    const TexLevel *lv = obj->Images->level;
    p.varies = (t.persp || t.proj) && lodMatters(obj);
    if (p.varies) {
        /* the rates of the weights from the vertices where they are: the
         * fill's grid would change them by much across a sliver */
        double gx[3], gy[3];
        if (!weightRates(*t.a, *t.b, *t.c, gx, gy))
            for (int i = 0; i < 3; ++i) {
                // The vertices can lie on a line while their positions on the sixteenth-pixel grid
                // do not. An edge function over twice the area is a weight, so its step times inv
                // is the weight's rate per pixel.
                gx[i] = (double)t.step[i] * t.inv;
                gy[i] = (double)t.rowStep[i] * t.inv;
            }
        texLodPlanes(*t.a, *t.b, *t.c, gx, gy, t.persp, t.proj, p.lod);
        p.rule = snap.rule;
        long long sz[3];
        innerSize(lv[0], dims, sz);
        for (int a = 0; a < 3; ++a) p.size[a] = a < dims ? (double)sz[a] : 0.0;
    } else {
        // Made before the return for the uncommon wrap modes and dimensions, as texApplyChoice
        // takes this choice there too. In the same way the branch above has set the planes by
        // then.
        p.choice = choiceAt(obj, dims, lodOf(lv[0], dims, t.td));
    }
    if (dims != 2 || obj->WrapS == GL_CLAMP || obj->WrapT == GL_CLAMP) return;
    auto view = [](const TexLevel *l, TexView &v) {
        // The views borrow the texels. They stay good only while the snapshot keeps its hold on
        // the images.
        v.texels = l->texels.data();
        v.b = l->border;
        v.w = (long long)l->width - 2ll * l->border;
        v.h = (long long)l->height - 2ll * l->border;
        v.stride = l->width;
        v.ws = (double)v.w;
        v.hs = (double)v.h;
    };
    if (p.varies) {
        // complete has checked each level up to the last one, so every view made here has texels.
        // Those beyond rule.last keep old values and must not be read.
        for (int i = 0; i <= p.rule.last; ++i) view(&lv[i], p.levels[i]);
        p.lv[0] = p.lv[1] = p.levels[0]; /* read, not used, by the fills' set-up */
        // Set only when both filters are linear, so that a sampler can rely on it at every
        // fragment. If just one of them is, the filter has to be chosen fragment by fragment from
        // the rule.
        p.linear = p.rule.magLinear && p.rule.minLinear;
        p.two = p.rule.mip == 2;
    } else {
        const LevelChoice &ch = p.choice;
        p.linear = ch.linear;
        p.two = ch.two;
        p.fr = ch.fr;
        view(&lv[ch.level], p.lv[0]);
        if (ch.two) view(&lv[ch.level + 1], p.lv[1]);
    }
    switch (snap.envMode) {
    case GL_DECAL: p.env = 1; break;
    case GL_BLEND: p.env = 2; break;
    case GL_REPLACE: p.env = 3; break;
    default: p.env = 0; break;
    }
    switch (lv[0].base) {
    case GL_ALPHA: p.base = 0; break;
    case GL_LUMINANCE: p.base = 1; break;
    case GL_LUMINANCE_ALPHA: p.base = 2; break;
    case GL_INTENSITY: p.base = 3; break;
    case GL_RGB: p.base = 4; break;
    default: p.base = 5; break;
    }
    for (int k = 0; k < 4; ++k) p.cc[k] = snap.env[k];
    // Set last, once all that the span sampler reads is in place.
    p.fast = true;
}

namespace {

/* The texture environment of a snapshot on a fragment, with the filtered
 * texel c. */
void applyEnv(const TexSnap &snap, const double c[4], Frag &f) {
    const GLenum base = snap.obj.Images->level[0].base;
    double cf[4] = {f.r / 255.0, f.g / 255.0, f.b / 255.0, f.a / 255.0};
    const double *const cc = snap.env;
    // The result starts as the incoming fragment, so a component that the mode and base format do
    // not touch passes through unchanged.
    double o[4] = {cf[0], cf[1], cf[2], cf[3]};
    bool hasColor = base != GL_ALPHA, hasAlpha = base == GL_ALPHA || base == GL_LUMINANCE_ALPHA || base == GL_RGBA ||
                                                 base == GL_INTENSITY;
    switch (snap.envMode) {
    case GL_REPLACE:
        if (hasColor) for (int k = 0; k < 3; ++k) o[k] = c[k];
        if (hasAlpha) o[3] = c[3];
        break;
    case GL_DECAL:
        // Decal is defined for RGB and RGBA only; with the other base formats the fragment is left
        // alone. RGBA mixes by the texel's alpha, and the fragment's own alpha is kept in both
        // cases.
        if (base == GL_RGB) for (int k = 0; k < 3; ++k) o[k] = c[k];
        else if (base == GL_RGBA) for (int k = 0; k < 3; ++k) o[k] = cf[k] * (1.0 - c[3]) + c[k] * c[3];
        break;
    case GL_BLEND:
        // The texel decides how much of the environment colour replaces the fragment's: 0.5 with a
        // texel of 0.25 and an environment of 1 gives 0.5 * 0.75 + 0.25 = 0.625.
        if (hasColor) for (int k = 0; k < 3; ++k) o[k] = cf[k] * (1.0 - c[k]) + cc[k] * c[k];
        // Intensity blends its alpha like the colours. The other formats with alpha multiply it,
        // as modulation does.
        if (base == GL_INTENSITY) o[3] = cf[3] * (1.0 - c[3]) + cc[3] * c[3];
        else if (hasAlpha) o[3] = cf[3] * c[3];
        break;
    default: /* GL_MODULATE */
        if (hasColor) for (int k = 0; k < 3; ++k) o[k] = cf[k] * c[k];
        if (hasAlpha) o[3] = cf[3] * c[3];
        break;
    }
    f.r = toByte(o[0]);
    f.g = toByte(o[1]);
    f.b = toByte(o[2]);
    f.a = toByte(o[3]);
}

} // namespace

void texApplyChoice(const TexSnap &snap, double s, double t, double r, const LevelChoice &ch, Frag &f) {
    const int dims = snap.dims;
    if (!dims) return;
    const double coord[3] = {s, dims >= 2 ? t : 0.0, dims >= 3 ? r : 0.0};
    double c[4];
    sampleTexture(&snap.obj, dims, coord, ch, c);
    applyEnv(snap, c, f);
}

void texApply(const TexSnap &snap, double s, double t, double r, const TexDeriv &deriv, Frag &f) {
    const int dims = snap.dims;
    if (!dims) return;
    const TexLevel &l0 = snap.obj.Images->level[0];
    // The level is worked out afresh from these rates on each call. Where many fragments share
    // their rates, texPrepare's choice with texApplyChoice avoids the root and the logarithm.
    texApplyChoice(snap, s, t, r, choiceAt(&snap.obj, dims, lodOf(l0, dims, deriv)), f);
}

void texApplyAt(const TexSnap &snap, double s, double t, double r, const TexDeriv &deriv, Frag &f) {
    const int dims = snap.dims;
    if (!dims) return;
    const TexLevel &l0 = snap.obj.Images->level[0];
    // The squared rate goes to the snapshot's rule as it is, so there is no root or logarithm at
    // this point.
    texApplyChoice(snap, s, t, r, chooseLevel(snap.rule, rho2Of(l0, dims, deriv)), f);
}

bool texLodMatters(const TexSnap &snap) { return snap.dims && lodMatters(&snap.obj); }

// Half the log2 of a squared rate is the level of detail, and the table holds its fraction by
// mantissa in 1024 steps. The half with b = 0 adds the 1 of an odd exponent: entry 0 is 0.5, as
// for a square of 2, while with b = 1 it is 0, as for a square of 4. The other entries take the
// middle of their step; entry 0 is exact, so that powers of two give exact fractions.
LodFraction::LodFraction() {
    for (int b = 0; b < 2; ++b)
        for (int i = 0; i < 1024; ++i)
            v[b * 1024 + i] = (float)((1 - b + (i ? std::log2(1.0 + (i + 0.5) / 1024.0) : 0.0)) * 0.5);
}
// Filled by a constructor while static objects are set up, so another static object's constructor
// that samples textures could run earlier and read zeros.
const LodFraction kLodFraction;

// When all fragments share one texture coordinate, the texel is a constant and texturing becomes a
// look-up per channel. With nothing to sample, each table maps a value to itself.
void texChannelTables(const TexSnap &snap, double s, double t, double r, GLubyte table[4][256]) {
    const int dims = snap.dims;
    const double coord[3] = {s, dims >= 2 ? t : 0.0, dims >= 3 ? r : 0.0};
    double c[4] = {0, 0, 0, 0};
    if (dims) {
        const TexObject *obj = &snap.obj;
        // A constant coordinate has no rate of change, so lodOf gives minus infinity and the
        // magnification filter samples level 0.
        sampleTexture(obj, dims, coord, choiceAt(obj, dims, lodOf(obj->Images->level[0], dims, TexDeriv{})), c);
    }
    for (int v = 0; v < 256; ++v) {
        Frag f;
        // One grey fragment fills all four tables at once. That works because applyEnv computes
        // each channel from the same channel of the fragment and the constant texel; a mode that
        // mixed fragment channels would break it.
        f.r = f.g = f.b = f.a = v;
        if (dims) applyEnv(snap, c, f);
        table[0][v] = (GLubyte)f.r;
        table[1][v] = (GLubyte)f.g;
        table[2][v] = (GLubyte)f.b;
        table[3][v] = (GLubyte)f.a;
    }
}

TexObject *opCreateTextureObject(RasterContext *rc) {
    // The record is zeroed, so it starts without images and with a black border colour. It comes
    // from calloc, so opDestroyTextureObject must release it with free and not delete.
    TexObject *obj = (TexObject *)std::calloc(1, sizeof(TexObject));
    if (obj) {
        // GL's default minification filter uses mipmaps. Until the filter is changed or the whole
        // chain is loaded, an object with just a level 0 larger than 1x1 fails complete and is not
        // textured.
        obj->MinFilter = GL_NEAREST_MIPMAP_LINEAR;
        obj->MagFilter = GL_LINEAR;
        obj->WrapS = obj->WrapT = obj->WrapR = GL_REPEAT;
        obj->Priority = 1.0f;
        gTexCreated.fetch_add(1);
    }
    if (recording()) recordOp("CreateTextureObject", rc, {}, {}, obj);
    return obj;
}

void opDestroyTextureObject(RasterContext *rc, TexObject *obj) {
    // Recorded before the null test and before the memory is released, so calls with a null object
    // are in the record too.
    if (recording()) recordOp("DestroyTextureObject", rc, {}, {}, obj);
    if (!obj) return;
    if (rc) {
        /* never leave the record pointing at freed memory */
        if (rc->Attrs.Texture.Object1D == obj) rc->Attrs.Texture.Object1D = nullptr;
        if (rc->Attrs.Texture.Object2D == obj) rc->Attrs.Texture.Object2D = nullptr;
        if (rc->Attrs.Texture.Object3D == obj) rc->Attrs.Texture.Object3D = nullptr;
    }
    // This gives up the object's own hold only. Images that a snapshot still holds live on until
    // the snapshot drops them, although the object itself is freed on the next line.
    dropImages(obj->Images);
    std::free(obj);
    gTexDestroyed.fetch_add(1);
}

GLuint opIsTextureResident(RasterContext *rc, TexObject *obj) {
    if (recording()) recordOp("IsTextureResident", rc, {}, {}, obj);
    return GL_TRUE; /* everything lives in host memory */
}

void opTexImage1D(RasterContext *rc, GLenum target, GLint level, GLint internalformat, GLsizei width, GLint border,
                  GLenum format, GLenum type, const GLvoid *pixels) {
    if (recording())
        recordOp("TexImage1D", rc, {(long)target, level, internalformat, width, border, (long)format, (long)type}, {},
                 pixels);
    // The missing axes are passed as 1, which keeps the texel count w * h * d right for every
    // dimension. The work runs inside guarded because the vectors it fills can throw when memory
    // runs out.
    guarded(rc, [&] { texImage(rc, 1, target, level, internalformat, width, 1, 1, border, format, type, pixels); });
}

void opTexImage2D(RasterContext *rc, GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const GLvoid *pixels) {
    if (recording())
        recordOp("TexImage2D", rc,
                 {(long)target, level, internalformat, width, height, border, (long)format, (long)type}, {}, pixels);
    guarded(rc, [&] { texImage(rc, 2, target, level, internalformat, width, height, 1, border, format, type, pixels); });
}

void opTexImage3D(RasterContext *rc, GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                  GLsizei depth, GLint border, GLenum format, GLenum type, const GLvoid *pixels) {
    if (recording())
        recordOp("TexImage3D", rc,
                 {(long)target, level, internalformat, width, height, depth, border, (long)format, (long)type}, {},
                 pixels);
    guarded(rc, [&] { texImage(rc, 3, target, level, internalformat, width, height, depth, border, format, type, pixels); });
}

void opTexSubImage1D(RasterContext *rc, GLenum target, GLint level, GLint xoffset, GLsizei width, GLenum format,
                     GLenum type, const GLvoid *pixels) {
    if (recording())
        recordOp("TexSubImage1D", rc, {(long)target, level, xoffset, width, (long)format, (long)type}, {}, pixels);
    // Offset 0 and size 1 cover the whole of a missing axis, which is what subImageLevel expects
    // there.
    guarded(rc, [&] { texSubImage(rc, target, level, xoffset, 0, 0, width, 1, 1, format, type, pixels); });
}

void opTexSubImage2D(RasterContext *rc, GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                     GLsizei height, GLenum format, GLenum type, const GLvoid *pixels) {
    if (recording())
        recordOp("TexSubImage2D", rc,
                 {(long)target, level, xoffset, yoffset, width, height, (long)format, (long)type}, {}, pixels);
    guarded(rc, [&] { texSubImage(rc, target, level, xoffset, yoffset, 0, width, height, 1, format, type, pixels); });
}

void opTexSubImage3D(RasterContext *rc, GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset,
                     GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type, const GLvoid *pixels) {
    if (recording())
        recordOp("TexSubImage3D", rc,
                 {(long)target, level, xoffset, yoffset, zoffset, width, height, depth, (long)format, (long)type}, {},
                 pixels);
    guarded(rc, [&] { texSubImage(rc, target, level, xoffset, yoffset, zoffset, width, height, depth, format, type, pixels); });
}

void opCopyTexImage1D(RasterContext *rc, GLenum target, GLint level, GLenum internalformat, GLint x, GLint y,
                      GLsizei width, GLint border) {
    if (recording()) recordOp("CopyTexImage1D", rc, {(long)target, level, (long)internalformat, x, y, width, border});
    guarded(rc, [&] { copyTexImage(rc, 1, target, level, internalformat, x, y, width, 1, border); });
}

void opCopyTexImage2D(RasterContext *rc, GLenum target, GLint level, GLenum internalformat, GLint x, GLint y,
                      GLsizei width, GLsizei height, GLint border) {
    if (recording())
        recordOp("CopyTexImage2D", rc, {(long)target, level, (long)internalformat, x, y, width, height, border});
    guarded(rc, [&] { copyTexImage(rc, 2, target, level, internalformat, x, y, width, height, border); });
}

void opCopyTexSubImage1D(RasterContext *rc, GLenum target, GLint level, GLint xoffset, GLint x, GLint y,
                         GLsizei width) {
    if (recording()) recordOp("CopyTexSubImage1D", rc, {(long)target, level, xoffset, x, y, width});
    guarded(rc, [&] { copyTexSubImage(rc, target, level, xoffset, 0, 0, x, y, width, 1); });
}

void opCopyTexSubImage2D(RasterContext *rc, GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x,
                         GLint y, GLsizei width, GLsizei height) {
    if (recording()) recordOp("CopyTexSubImage2D", rc, {(long)target, level, xoffset, yoffset, x, y, width, height});
    guarded(rc, [&] { copyTexSubImage(rc, target, level, xoffset, yoffset, 0, x, y, width, height); });
}

void opCopyTexSubImage3D(RasterContext *rc, GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset,
                         GLint x, GLint y, GLsizei width, GLsizei height) {
    if (recording())
        recordOp("CopyTexSubImage3D", rc, {(long)target, level, xoffset, yoffset, zoffset, x, y, width, height});
    // A framebuffer rectangle is flat, so this replaces part of one slice, the one at zoffset.
    guarded(rc, [&] { copyTexSubImage(rc, target, level, xoffset, yoffset, zoffset, x, y, width, height); });
}

void opGetTexImage(RasterContext *rc, GLenum target, GLint level, GLenum format, GLenum type, GLvoid *pixels) {
    if (recording()) recordOp("GetTexImage", rc, {(long)target, level, (long)format, (long)type}, {}, pixels);
    guarded(rc, [&] {
        // levelFor would accept a proxy, but its level has no texels to return.
        if (!isTarget(target)) {
            setError(rc, GL_INVALID_ENUM);
            return;
        }
        TexLevel *lv = levelFor(rc, target, level, false);
        // With no image at this level, or a null destination, nothing is written; for a missing
        // image that is not an error.
        if (!lv || !lv->base || !pixels) return;
        // The image goes back with its border, so the client's buffer must have room for the full
        // stored width, height and depth.
        size_t n = (size_t)lv->width * (size_t)lv->height * (size_t)lv->depth;
        std::vector<float> rgba(n * 4);
        for (size_t i = 0; i < n; ++i) {
            const GLubyte *t = &lv->texels[i * 4];
            float c[4] = {t[0] / 255.0f, t[1] / 255.0f, t[2] / 255.0f, t[3] / 255.0f};
            // Undoes the widening of storeTexel. GL forms luminance from a colour by adding red,
            // green and blue, so the copies in green and blue are cleared: otherwise a stored 100
            // would come back as 300, clamped to 255.
            switch (lv->base) {
            case GL_LUMINANCE: case GL_INTENSITY: c[1] = c[2] = 0.0f; c[3] = 1.0f; break;
            case GL_LUMINANCE_ALPHA: c[1] = c[2] = 0.0f; break;
            case GL_ALPHA: c[0] = c[1] = c[2] = 0.0f; break;
            case GL_RGB: c[3] = 1.0f; break;
            default: break;
            }
            for (int q = 0; q < 4; ++q) rgba[i * 4 + (size_t)q] = c[q];
        }
        PixelStore ps = packStore(rc);
        size_t row = imageRowStride(ps, lv->width, format, type);
        // A stride of 0 stands for a format and type that cannot be packed. It is caught before
        // the first byte is written to the client's memory.
        if (!row) {
            setError(rc, GL_INVALID_ENUM);
            return;
        }
        // A pack image height set by the client replaces the image's own as the distance between
        // slices: with 16 rows and a setting of 20, slice 1 starts 20 rows after slice 0.
        size_t imgRows = (size_t)(rc->Client.Pixel.PackImageHeight > 0 ? rc->Client.Pixel.PackImageHeight : lv->height);
        // Counted in floats of the tightly packed rgba, not in bytes of the client's layout, which
        // row and imgRows describe.
        size_t sliceSize = (size_t)lv->width * (size_t)lv->height * 4;
        for (GLint k = 0; k < lv->depth; ++k) {
            std::vector<float> slice(rgba.begin() + (ptrdiff_t)((size_t)k * sliceSize),
                                     rgba.begin() + (ptrdiff_t)((size_t)(k + 1) * sliceSize));
            GLubyte *dst = (GLubyte *)pixels + (size_t)k * imgRows * row;
            if (!packColorImage(rc, ps, lv->width, lv->height, format, type, slice, dst)) {
                setError(rc, GL_INVALID_ENUM);
                return;
            }
        }
    });
}

namespace {

bool levelParameter(RasterContext *rc, GLenum target, GLint level, GLenum pname, GLint *out) {
    if (!isTarget(target) && proxyIndex(target) < 0) {
        setError(rc, GL_INVALID_ENUM);
        return false;
    }
    // The quiet look-up keeps a target with no object from raising an error: the query then
    // answers as for an empty level. A bad level also gives null here, so the range is tested
    // again below to report it.
    TexLevel *lv = levelFor(rc, target, level, false, true);
    if (level < 0 || level >= kMaxLevels || (GLuint)level > rc->Properties.TextureLevelMax) {
        setError(rc, GL_INVALID_VALUE);
        return false;
    }
    TexLevel empty;
    // A level without a base format is answered from an empty record, which covers a missing image
    // and a proxy whose size was refused alike.
    const TexLevel &l = (lv && lv->base) ? *lv : empty;
    // Texels are stored as bytes whatever sized format was asked for, so a component has 8 bits if
    // the base format has it, and 0 otherwise. GL_RGB4 reports 8 and not 4.
    auto sized = [&](bool present) { return present ? 8 : 0; };
    GLenum b = l.base;
    switch (pname) {
    case GL_TEXTURE_WIDTH: *out = l.width; return true;
    case GL_TEXTURE_HEIGHT: *out = l.height; return true;
    case GL_TEXTURE_DEPTH_EXT: *out = l.depth; return true;
    case GL_TEXTURE_BORDER: *out = l.border; return true;
    // GL's initial value for this query is 1, which is what a level without an image reports.
    case GL_TEXTURE_COMPONENTS: *out = b ? l.internalFormat : 1; return true;
    case GL_TEXTURE_RED_SIZE: case GL_TEXTURE_GREEN_SIZE: case GL_TEXTURE_BLUE_SIZE:
        *out = sized(b == GL_RGB || b == GL_RGBA);
        return true;
    case GL_TEXTURE_ALPHA_SIZE: *out = sized(b == GL_ALPHA || b == GL_LUMINANCE_ALPHA || b == GL_RGBA); return true;
    case GL_TEXTURE_LUMINANCE_SIZE: *out = sized(b == GL_LUMINANCE || b == GL_LUMINANCE_ALPHA); return true;
    case GL_TEXTURE_INTENSITY_SIZE: *out = sized(b == GL_INTENSITY); return true;
    default: setError(rc, GL_INVALID_ENUM); return false;
    }
}

} // namespace

void opGetTexLevelParameterfv(RasterContext *rc, GLenum target, GLint level, GLenum pname, GLfloat *params) {
    if (recording()) recordOp("GetTexLevelParameterfv", rc, {(long)target, level, (long)pname}, {}, params);
    GLint v;
    // The result is written only on success, so an error leaves the caller's value alone. A null
    // params skips the query altogether, and with it any error it would have recorded.
    if (params && levelParameter(rc, target, level, pname, &v)) *params = (GLfloat)v;
}

void opGetTexLevelParameteriv(RasterContext *rc, GLenum target, GLint level, GLenum pname, GLint *params) {
    if (recording()) recordOp("GetTexLevelParameteriv", rc, {(long)target, level, (long)pname}, {}, params);
    GLint v;
    if (params && levelParameter(rc, target, level, pname, &v)) *params = v;
}

} // namespace ras
