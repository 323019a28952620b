/* Texture objects, their level images, and texturing of fragments. */
#include "rpriv.h"

#include <cmath>
#include <cstdlib>
#include <new>

namespace ras {

namespace {

/* The base format an internal format stands for; 0 when unknown. */
GLenum baseFormat(GLint internal) {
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
    default: return 0;
    }
}

TexObject *boundObject(RasterContext *rc, GLenum target) {
    switch (target) {
    case GL_TEXTURE_1D: return rc->Attrs.Texture.Object1D;
    case GL_TEXTURE_2D: return rc->Attrs.Texture.Object2D;
    case GL_TEXTURE_3D_EXT: return rc->Attrs.Texture.Object3D;
    default: return nullptr;
    }
}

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

/* The level record a query or image command addresses; null (with the
 * error recorded) when there is none. */
TexLevel *levelFor(RasterContext *rc, GLenum target, GLint level, bool create, bool quiet = false) {
    if (level < 0 || level >= kMaxLevels || (GLuint)level > rc->Properties.TextureLevelMax) {
        if (!quiet) setError(rc, GL_INVALID_VALUE);
        return nullptr;
    }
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
    if (!obj->Images) {
        if (!create) return nullptr;
        obj->Images = new (std::nothrow) RenTexImages;
        if (!obj->Images) {
            setError(rc, GL_OUT_OF_MEMORY);
            return nullptr;
        }
    }
    return &obj->Images->level[level];
}

/* Stores RGBA floats as texels of the level's base format. */
void storeTexel(GLubyte *t, GLenum base, const float *c) {
    int r = toByte(c[0]), g = toByte(c[1]), b = toByte(c[2]), a = toByte(c[3]);
    switch (base) {
    case GL_LUMINANCE: t[0] = t[1] = t[2] = (GLubyte)r; t[3] = 255; break;
    case GL_LUMINANCE_ALPHA: t[0] = t[1] = t[2] = (GLubyte)r; t[3] = (GLubyte)a; break;
    case GL_INTENSITY: t[0] = t[1] = t[2] = t[3] = (GLubyte)r; break;
    case GL_ALPHA: t[0] = t[1] = t[2] = 0; t[3] = (GLubyte)a; break;
    case GL_RGB: t[0] = (GLubyte)r; t[1] = (GLubyte)g; t[2] = (GLubyte)b; t[3] = 255; break;
    default: t[0] = (GLubyte)r; t[1] = (GLubyte)g; t[2] = (GLubyte)b; t[3] = (GLubyte)a; break;
    }
}

/* Reads one slice (or the whole 1D/2D image) of client texels. */
bool unpackSlices(RasterContext *rc, GLsizei w, GLsizei h, GLsizei d, GLenum format, GLenum type, const void *pixels,
                  std::vector<float> &rgba) {
    PixelStore ps = unpackStore(rc);
    rgba.assign((size_t)w * (size_t)h * (size_t)d * 4, 0.0f);
    if (d == 1) return unpackColorImage(rc, ps, w, h, format, type, pixels, true, rgba);
    size_t row = imageRowStride(ps, w, format, type);
    if (!row) return false;
    const PixelClientAttrs &c = rc->Client.Pixel;
    size_t imgRows = (size_t)(c.UnpackImageHeight > 0 ? c.UnpackImageHeight : h);
    size_t skipImages = (size_t)(c.UnpackSkipImages > 0 ? c.UnpackSkipImages : 0);
    std::vector<float> slice;
    for (GLsizei k = 0; k < d; ++k) {
        const GLubyte *p = pixels ? (const GLubyte *)pixels + (skipImages + (size_t)k) * imgRows * row : nullptr;
        if (!unpackColorImage(rc, ps, w, h, format, type, p, true, slice)) return false;
        std::copy(slice.begin(), slice.end(), rgba.begin() + (ptrdiff_t)((size_t)k * (size_t)w * (size_t)h * 4));
    }
    return true;
}

bool sizeOk(RasterContext *rc, int dims, GLsizei w, GLsizei h, GLsizei d, GLint border) {
    GLuint max = dims == 3 ? rc->Properties.TextureSize3DMax : rc->Properties.TextureSizeMax;
    auto ok = [&](GLsizei s) {
        long long in = (long long)s - 2ll * border;
        return in >= 0 && in <= (long long)max && ((in & (in - 1)) == 0);
    };
    if (border < 0 || border > 1) return false;
    return ok(w) && (dims < 2 || ok(h)) && (dims < 3 || ok(d));
}

void texImage(RasterContext *rc, int dims, GLenum target, GLint level, GLint internalformat, GLsizei w, GLsizei h,
              GLsizei d, GLint border, GLenum format, GLenum type, const GLvoid *pixels) {
    GLenum base = baseFormat(internalformat);
    if (!base) {
        setError(rc, GL_INVALID_VALUE);
        return;
    }
    TexLevel *lv = levelFor(rc, target, level, true);
    if (!lv) return;
    bool proxy = proxyIndex(target) >= 0;
    if (!sizeOk(rc, dims, w, h, d, border)) {
        if (proxy) {
            *lv = TexLevel{};
            return;
        }
        setError(rc, GL_INVALID_VALUE);
        return;
    }
    std::vector<float> rgba;
    if (!proxy && !unpackSlices(rc, w, h, d, format, type, pixels, rgba)) {
        setError(rc, GL_INVALID_ENUM);
        return;
    }
    lv->width = w;
    lv->height = h;
    lv->depth = d;
    lv->border = border;
    lv->internalFormat = internalformat;
    lv->base = base;
    lv->texels.clear();
    if (proxy) return;
    size_t n = (size_t)w * (size_t)h * (size_t)d;
    lv->texels.resize(n * 4);
    for (size_t i = 0; i < n; ++i) storeTexel(&lv->texels[i * 4], base, &rgba[i * 4]);
    boundObject(rc, target)->Dirty |= TEXOBJ_DIRTY_IMAGES;
}

void texSubImage(RasterContext *rc, GLenum target, GLint level, GLint xo, GLint yo, GLint zo, GLsizei w, GLsizei h,
                 GLsizei d, const std::vector<float> *src, GLenum format, GLenum type, const GLvoid *pixels) {
    if (proxyIndex(target) >= 0) {
        setError(rc, GL_INVALID_ENUM);
        return;
    }
    TexLevel *lv = levelFor(rc, target, level, false);
    if (!lv) {
        setError(rc, GL_INVALID_OPERATION); /* no image yet (or the error already recorded) */
        return;
    }
    if (!lv->base) {
        setError(rc, GL_INVALID_OPERATION);
        return;
    }
    long long b = lv->border;
    auto fits = [&](long long off, long long size, long long full) {
        return size >= 0 && off >= -b && off + size <= full - b;
    };
    if (!fits(xo, w, lv->width) || !fits(yo, h, lv->height) || !fits(zo, d, lv->depth)) {
        setError(rc, GL_INVALID_VALUE);
        return;
    }
    if (w == 0 || h == 0 || d == 0) return;
    std::vector<float> rgba;
    if (src) {
        rgba = *src;
    } else if (!unpackSlices(rc, w, h, d, format, type, pixels, rgba)) {
        setError(rc, GL_INVALID_ENUM);
        return;
    }
    for (GLsizei k = 0; k < d; ++k)
        for (GLsizei j = 0; j < h; ++j)
            for (GLsizei i = 0; i < w; ++i) {
                size_t tx = (size_t)(xo + b + i), ty = (size_t)(yo + b + j), tz = (size_t)(zo + b + k);
                size_t t = ((tz * (size_t)lv->height + ty) * (size_t)lv->width + tx) * 4;
                size_t s = (((size_t)k * (size_t)h + (size_t)j) * (size_t)w + (size_t)i) * 4;
                storeTexel(&lv->texels[t], lv->base, &rgba[s]);
            }
    boundObject(rc, target)->Dirty |= TEXOBJ_DIRTY_IMAGES;
}

void copyTexImage(RasterContext *rc, int dims, GLenum target, GLint level, GLenum internalformat, GLint x, GLint y,
                  GLsizei w, GLsizei h, GLint border) {
    GLenum base = baseFormat((GLint)internalformat);
    if (!base || internalformat <= 4) {
        setError(rc, GL_INVALID_VALUE);
        return;
    }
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
    readColorRect(rc, x, y, w, h, rgba);
    lv->width = w;
    lv->height = h;
    lv->depth = 1;
    lv->border = border;
    lv->internalFormat = (GLint)internalformat;
    lv->base = base;
    size_t n = (size_t)w * (size_t)h;
    lv->texels.assign(n * 4, 0);
    for (size_t i = 0; i < n; ++i) storeTexel(&lv->texels[i * 4], base, &rgba[i * 4]);
    boundObject(rc, target)->Dirty |= TEXOBJ_DIRTY_IMAGES;
}

void copyTexSubImage(RasterContext *rc, GLenum target, GLint level, GLint xo, GLint yo, GLint zo, GLint x, GLint y,
                     GLsizei w, GLsizei h) {
    if (w < 0 || h < 0) {
        setError(rc, GL_INVALID_VALUE);
        return;
    }
    std::vector<float> rgba;
    readColorRect(rc, x, y, w, h, rgba);
    texSubImage(rc, target, level, xo, yo, zo, w, h, 1, &rgba, 0, 0, nullptr);
}

/* ---- sampling ---- */

const TexLevel *activeLevel(RasterContext *rc, TexObject **objOut, int *dims) {
    GLuint en = rc->Attrs.Enable.bits;
    TexObject *obj = nullptr;
    int d = 0;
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
    const TexLevel *lv = &obj->Images->level[0];
    if (!lv->base || lv->texels.empty()) return nullptr;
    if (objOut) *objOut = obj;
    if (dims) *dims = d;
    return lv;
}

bool mipmapped(GLenum minFilter) { return minFilter != GL_NEAREST && minFilter != GL_LINEAR; }

/* A mipmapped filter needs every level down to 1x1 with matching sizes
 * and format; without it texturing is off for the fragment. */
bool complete(const TexObject *obj, const TexLevel *l0, int dims) {
    if (!mipmapped(obj->MinFilter)) return true;
    long long w = l0->width - 2 * l0->border, h = l0->height - 2 * l0->border, d = l0->depth - 2 * l0->border;
    if (dims < 2) h = 1;
    if (dims < 3) d = 1;
    for (int i = 1; i < kMaxLevels; ++i) {
        if (w == 1 && h == 1 && d == 1) return true;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
        d = d > 1 ? d / 2 : 1;
        const TexLevel &l = obj->Images->level[i];
        long long lw = l.width - 2 * l.border, lh = dims >= 2 ? l.height - 2 * l.border : 1,
                  ld = dims >= 3 ? l.depth - 2 * l.border : 1;
        if (!l.base || l.internalFormat != l0->internalFormat || l.border != l0->border || lw != w || lh != h ||
            ld != d)
            return false;
    }
    return false;
}

long long wrapIndex(long long i, long long n, GLenum mode) {
    if (mode == GL_CLAMP) return i < 0 ? 0 : (i >= n ? n - 1 : i);
    long long m = i % n;
    return m < 0 ? m + n : m;
}

void fetch(const TexLevel &lv, long long i, long long j, long long k, double out[4]) {
    size_t b = (size_t)lv.border;
    size_t idx = (((size_t)k + (lv.depth > 1 || lv.border ? b : 0)) * (size_t)lv.height + ((size_t)j + b)) *
                     (size_t)lv.width +
                 ((size_t)i + b);
    const GLubyte *t = &lv.texels[idx * 4];
    for (int q = 0; q < 4; ++q) out[q] = t[q] / 255.0;
}

} // namespace

bool texActive(RasterContext *rc) {
    TexObject *obj = nullptr;
    int dims = 0;
    const TexLevel *lv = activeLevel(rc, &obj, &dims);
    return lv && complete(obj, lv, dims);
}

void texApply(RasterContext *rc, double s, double t, double r, Frag &f) {
    TexObject *obj = nullptr;
    int dims = 0;
    const TexLevel *lvp = activeLevel(rc, &obj, &dims);
    if (!lvp) return;
    const TexLevel &lv = *lvp;
    long long w = lv.width - 2 * lv.border, h = lv.height - 2 * lv.border, d = lv.depth - 2 * lv.border;
    if (dims < 2) { h = 1; t = 0.0; }
    if (dims < 3) { d = 1; r = 0.0; }
    if (w <= 0 || h <= 0 || d <= 0) return;
    double c[4] = {0, 0, 0, 0};
    auto coord = [](double v, GLenum wrap) {
        if (!(v == v)) v = 0.0;
        if (wrap == GL_CLAMP) v = v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v);
        return std::fmax(std::fmin(v, 1e6), -1e6);
    };
    double u = coord(s, obj->WrapS) * (double)w, v = coord(t, obj->WrapT) * (double)h,
           q = coord(r, obj->WrapR) * (double)d;
    if (obj->MagFilter == GL_LINEAR) {
        double fu = u - 0.5, fv = dims >= 2 ? v - 0.5 : 0.0, fq = dims >= 3 ? q - 0.5 : 0.0;
        long long i0 = (long long)std::floor(fu), j0 = (long long)std::floor(fv), k0 = (long long)std::floor(fq);
        double a = fu - (double)i0, b = fv - (double)j0, g = fq - (double)k0;
        for (int dk = 0; dk < (dims >= 3 ? 2 : 1); ++dk)
            for (int dj = 0; dj < (dims >= 2 ? 2 : 1); ++dj)
                for (int di = 0; di < 2; ++di) {
                    double wgt = (di ? a : 1.0 - a) * (dims >= 2 ? (dj ? b : 1.0 - b) : 1.0) *
                                 (dims >= 3 ? (dk ? g : 1.0 - g) : 1.0);
                    double tx[4];
                    fetch(lv, wrapIndex(i0 + di, w, obj->WrapS), wrapIndex(j0 + dj, h, obj->WrapT),
                          wrapIndex(k0 + dk, d, obj->WrapR), tx);
                    for (int n = 0; n < 4; ++n) c[n] += wgt * tx[n];
                }
    } else {
        fetch(lv, wrapIndex((long long)std::floor(u), w, obj->WrapS), wrapIndex((long long)std::floor(v), h, obj->WrapT),
              wrapIndex((long long)std::floor(q), d, obj->WrapR), c);
    }
    const TextureAttrs &T = rc->Attrs.Texture;
    double cf[4] = {f.r / 255.0, f.g / 255.0, f.b / 255.0, f.a / 255.0};
    double cc[4] = {T.EnvRed, T.EnvGreen, T.EnvBlue, T.EnvAlpha};
    double o[4] = {cf[0], cf[1], cf[2], cf[3]};
    GLenum base = lv.base;
    bool hasColor = base != GL_ALPHA, hasAlpha = base == GL_ALPHA || base == GL_LUMINANCE_ALPHA || base == GL_RGBA ||
                                                 base == GL_INTENSITY;
    switch (T.EnvMode) {
    case GL_REPLACE:
        if (hasColor) for (int k = 0; k < 3; ++k) o[k] = c[k];
        if (hasAlpha) o[3] = c[3];
        break;
    case GL_DECAL:
        if (base == GL_RGB) for (int k = 0; k < 3; ++k) o[k] = c[k];
        else if (base == GL_RGBA) for (int k = 0; k < 3; ++k) o[k] = cf[k] * (1.0 - c[3]) + c[k] * c[3];
        break;
    case GL_BLEND:
        if (hasColor) for (int k = 0; k < 3; ++k) o[k] = cf[k] * (1.0 - c[k]) + cc[k] * c[k];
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

TexObject *opCreateTextureObject(RasterContext *rc) {
    TexObject *obj = (TexObject *)std::calloc(1, sizeof(TexObject));
    if (obj) {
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
    if (recording()) recordOp("DestroyTextureObject", rc, {}, {}, obj);
    if (!obj) return;
    if (rc) {
        /* never leave the record pointing at freed memory */
        if (rc->Attrs.Texture.Object1D == obj) rc->Attrs.Texture.Object1D = nullptr;
        if (rc->Attrs.Texture.Object2D == obj) rc->Attrs.Texture.Object2D = nullptr;
        if (rc->Attrs.Texture.Object3D == obj) rc->Attrs.Texture.Object3D = nullptr;
    }
    delete obj->Images;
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
    texImage(rc, 1, target, level, internalformat, width, 1, 1, border, format, type, pixels);
}

void opTexImage2D(RasterContext *rc, GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const GLvoid *pixels) {
    if (recording())
        recordOp("TexImage2D", rc,
                 {(long)target, level, internalformat, width, height, border, (long)format, (long)type}, {}, pixels);
    texImage(rc, 2, target, level, internalformat, width, height, 1, border, format, type, pixels);
}

void opTexImage3D(RasterContext *rc, GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                  GLsizei depth, GLint border, GLenum format, GLenum type, const GLvoid *pixels) {
    if (recording())
        recordOp("TexImage3D", rc,
                 {(long)target, level, internalformat, width, height, depth, border, (long)format, (long)type}, {},
                 pixels);
    texImage(rc, 3, target, level, internalformat, width, height, depth, border, format, type, pixels);
}

void opTexSubImage1D(RasterContext *rc, GLenum target, GLint level, GLint xoffset, GLsizei width, GLenum format,
                     GLenum type, const GLvoid *pixels) {
    if (recording())
        recordOp("TexSubImage1D", rc, {(long)target, level, xoffset, width, (long)format, (long)type}, {}, pixels);
    texSubImage(rc, target, level, xoffset, 0, 0, width, 1, 1, nullptr, format, type, pixels);
}

void opTexSubImage2D(RasterContext *rc, GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width,
                     GLsizei height, GLenum format, GLenum type, const GLvoid *pixels) {
    if (recording())
        recordOp("TexSubImage2D", rc,
                 {(long)target, level, xoffset, yoffset, width, height, (long)format, (long)type}, {}, pixels);
    texSubImage(rc, target, level, xoffset, yoffset, 0, width, height, 1, nullptr, format, type, pixels);
}

void opTexSubImage3D(RasterContext *rc, GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset,
                     GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type, const GLvoid *pixels) {
    if (recording())
        recordOp("TexSubImage3D", rc,
                 {(long)target, level, xoffset, yoffset, zoffset, width, height, depth, (long)format, (long)type}, {},
                 pixels);
    texSubImage(rc, target, level, xoffset, yoffset, zoffset, width, height, depth, nullptr, format, type, pixels);
}

void opCopyTexImage1D(RasterContext *rc, GLenum target, GLint level, GLenum internalformat, GLint x, GLint y,
                      GLsizei width, GLint border) {
    if (recording()) recordOp("CopyTexImage1D", rc, {(long)target, level, (long)internalformat, x, y, width, border});
    copyTexImage(rc, 1, target, level, internalformat, x, y, width, 1, border);
}

void opCopyTexImage2D(RasterContext *rc, GLenum target, GLint level, GLenum internalformat, GLint x, GLint y,
                      GLsizei width, GLsizei height, GLint border) {
    if (recording())
        recordOp("CopyTexImage2D", rc, {(long)target, level, (long)internalformat, x, y, width, height, border});
    copyTexImage(rc, 2, target, level, internalformat, x, y, width, height, border);
}

void opCopyTexSubImage1D(RasterContext *rc, GLenum target, GLint level, GLint xoffset, GLint x, GLint y,
                         GLsizei width) {
    if (recording()) recordOp("CopyTexSubImage1D", rc, {(long)target, level, xoffset, x, y, width});
    copyTexSubImage(rc, target, level, xoffset, 0, 0, x, y, width, 1);
}

void opCopyTexSubImage2D(RasterContext *rc, GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x,
                         GLint y, GLsizei width, GLsizei height) {
    if (recording()) recordOp("CopyTexSubImage2D", rc, {(long)target, level, xoffset, yoffset, x, y, width, height});
    copyTexSubImage(rc, target, level, xoffset, yoffset, 0, x, y, width, height);
}

void opCopyTexSubImage3D(RasterContext *rc, GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset,
                         GLint x, GLint y, GLsizei width, GLsizei height) {
    if (recording())
        recordOp("CopyTexSubImage3D", rc, {(long)target, level, xoffset, yoffset, zoffset, x, y, width, height});
    copyTexSubImage(rc, target, level, xoffset, yoffset, zoffset, x, y, width, height);
}

void opGetTexImage(RasterContext *rc, GLenum target, GLint level, GLenum format, GLenum type, GLvoid *pixels) {
    if (recording()) recordOp("GetTexImage", rc, {(long)target, level, (long)format, (long)type}, {}, pixels);
    if (!isTarget(target)) {
        setError(rc, GL_INVALID_ENUM);
        return;
    }
    TexLevel *lv = levelFor(rc, target, level, false);
    if (!lv || !lv->base || !pixels) return;
    size_t n = (size_t)lv->width * (size_t)lv->height * (size_t)lv->depth;
    std::vector<float> rgba(n * 4);
    for (size_t i = 0; i < n; ++i) {
        const GLubyte *t = &lv->texels[i * 4];
        float c[4] = {t[0] / 255.0f, t[1] / 255.0f, t[2] / 255.0f, t[3] / 255.0f};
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
    if (!row) {
        setError(rc, GL_INVALID_ENUM);
        return;
    }
    size_t imgRows = (size_t)(rc->Client.Pixel.PackImageHeight > 0 ? rc->Client.Pixel.PackImageHeight : lv->height);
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
}

namespace {

bool levelParameter(RasterContext *rc, GLenum target, GLint level, GLenum pname, GLint *out) {
    if (!isTarget(target) && proxyIndex(target) < 0) {
        setError(rc, GL_INVALID_ENUM);
        return false;
    }
    TexLevel *lv = levelFor(rc, target, level, false, true);
    if (level < 0 || level >= kMaxLevels || (GLuint)level > rc->Properties.TextureLevelMax) {
        setError(rc, GL_INVALID_VALUE);
        return false;
    }
    TexLevel empty;
    const TexLevel &l = (lv && lv->base) ? *lv : empty;
    auto sized = [&](bool present) { return present ? 8 : 0; };
    GLenum b = l.base;
    switch (pname) {
    case GL_TEXTURE_WIDTH: *out = l.width; return true;
    case GL_TEXTURE_HEIGHT: *out = l.height; return true;
    case GL_TEXTURE_DEPTH_EXT: *out = l.depth; return true;
    case GL_TEXTURE_BORDER: *out = l.border; return true;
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
    if (params && levelParameter(rc, target, level, pname, &v)) *params = (GLfloat)v;
}

void opGetTexLevelParameteriv(RasterContext *rc, GLenum target, GLint level, GLenum pname, GLint *params) {
    if (recording()) recordOp("GetTexLevelParameteriv", rc, {(long)target, level, (long)pname}, {}, params);
    GLint v;
    if (params && levelParameter(rc, target, level, pname, &v)) *params = v;
}

} // namespace ras
