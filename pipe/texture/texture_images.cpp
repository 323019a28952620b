// Texture images: the eleven image commands check their arguments and hand
// them, unchanged, to the rasterizer, which unpacks, copies and keeps the
// images; glGetTexImage reads one back through it.
#include "kelpan/context.h"
#include "core/entries.h"
#include "texture/texture.h"
#include "core/share_group.h"
#include "pixel/image_call.h"

#include <cstdint>

namespace {

// The rasterizer's image operation on the bound object, which the other
// contexts of a share group may be drawing with or changing at once.
template <typename F>
void textureImageCall(__glContextRec *gc, F &&op)
{
    __glSharedObjectLock hold(gc);
    __glImageCall(gc, op);
}

// The copies read the framebuffer as well, which another thread may resize
// or destroy at any time: they hold the process lock even when no other
// context shares the object, as every other framebuffer read does.
template <typename F>
void framebufferImageCall(__glContextRec *gc, F &&op)
{
    __kglLock();
    __glImageCall(gc, op);
    __kglUnlock();
}

using Cmd = __glTexImageCmd;
constexpr Cmd TEX_IMAGE = __GL_TEX_IMAGE, TEX_SUB_IMAGE = __GL_TEX_SUB_IMAGE, COPY_TEX_IMAGE = __GL_COPY_TEX_IMAGE,
              COPY_TEX_SUB_IMAGE = __GL_COPY_TEX_SUB_IMAGE;

bool typeOk(GLenum type, GLenum format)
{
    if (type == GL_BITMAP)
        return format == GL_COLOR_INDEX;
    return type >= GL_BYTE && type <= GL_FLOAT;
}

bool formatOk(const __glContextRec *gc, GLenum format)
{
    if (format == GL_COLOR_INDEX)
        return true;
    if (format >= GL_RED && format <= GL_LUMINANCE_ALPHA)
        return true;
    return format == GL_ABGR_EXT && gc->extensionFlags.abgr;
}

bool imageInternalOk(GLint f)
{
    return (f >= 1 && f <= 4) || (f >= GL_ALPHA && f <= GL_LUMINANCE_ALPHA) || f == GL_R3_G3_B2 ||
           (f >= GL_ALPHA4 && f <= GL_INTENSITY16) || (f >= GL_RGB4 && f <= GL_RGBA16);
}

bool copyInternalOk(GLint f) { return f > 4 && imageInternalOk(f); }

// The size without its border must be a power of two (0 included) within
// the limit. The difference is formed in 64 bits, so no caller value can
// overflow it, and then judged as the 32-bit unsigned value it stands for.
bool sizeOk(GLsizei size, GLint border, GLuint max)
{
    const std::int64_t diff = (std::int64_t)size - 2 * (std::int64_t)border;
    const std::uint32_t d = (std::uint32_t)(std::uint64_t)diff;
    if ((d & (d - 1u)) != 0)
        return false;
    return d <= max;
}

using Args = __glTexImageArgs;

// The accepted targets of each command and dimension.
bool targetOk(Cmd cmd, int dims, GLenum target)
{
    const GLenum plain = dims == 1 ? GL_TEXTURE_1D : dims == 2 ? GL_TEXTURE_2D : GL_TEXTURE_3D_EXT;
    const GLenum proxy = dims == 1 ? GL_PROXY_TEXTURE_1D : dims == 2 ? GL_PROXY_TEXTURE_2D : GL_PROXY_TEXTURE_3D_EXT;
    return target == plain || (cmd == TEX_IMAGE && target == proxy);
}

// The table sets are shared by contexts of one visual kind, so a context
// without the 3D extension can reach the 3D entries: they refuse as the
// missing command would, and never call the rasterizer's empty slot.
bool have3D(__glContextRec *gc)
{
    if (gc->extensionFlags.texture3D)
        return true;
    __glSetError(gc, GL_INVALID_OPERATION);
    return false;
}

// Runs what the entry checks and, when that passes, draws what is
// buffered; true when the command may go to the rasterizer.
bool check(__glContextRec *gc, Cmd cmd, int dims, const Args &a)
{
    const GLenum code = __glTexImageArgsCode(gc, cmd, dims, &a);
    if (code != GL_NO_ERROR) {
        __glSetError(gc, code);
        return false;
    }
    __glDrawBuffered(gc);
    return true;
}

} // namespace

extern "C" {

// Runs every check of the command; the last failing one decides the code.
GLenum __glTexImageArgsCode(__glContextRec *gc, __glTexImageCmd cmd, int dims, const __glTexImageArgs *args)
{
    const Args &a = *args;
    GLenum code = GL_NO_ERROR;
    const RasterProperties &pr = gc->rasterContext->Properties;
    const bool withPixels = cmd == TEX_IMAGE || cmd == TEX_SUB_IMAGE;
    const bool defines = cmd == TEX_IMAGE || cmd == COPY_TEX_IMAGE;
    if (!targetOk(cmd, dims, a.target))
        code = GL_INVALID_ENUM;
    if (withPixels && !typeOk(a.type, a.format))
        code = GL_INVALID_ENUM;
    if (withPixels && !formatOk(gc, a.format))
        code = GL_INVALID_ENUM;
    if ((GLuint)a.level > pr.TextureLevelMax)
        code = GL_INVALID_VALUE;
    if (defines) {
        const bool ok = cmd == TEX_IMAGE ? imageInternalOk(a.internalformat) : copyInternalOk(a.internalformat);
        if (!ok)
            code = GL_INVALID_VALUE;
        if ((GLuint)a.border > 1u)
            code = GL_INVALID_VALUE;
        const GLuint max = dims == 3 ? pr.TextureSize3DMax : pr.TextureSizeMax;
        if (!sizeOk(a.width, a.border, max))
            code = GL_INVALID_VALUE;
        if (dims >= 2 && !sizeOk(a.height, a.border, max))
            code = GL_INVALID_VALUE;
        if (dims == 3 && cmd == TEX_IMAGE && !sizeOk(a.depth, a.border, max))
            code = GL_INVALID_VALUE;
    }
    return code;
}

void _out_TexImage1D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLint border, GLenum format,
                     GLenum type, const GLvoid *pixels)
{
    __GL_SETUP();
    if (check(gc, TEX_IMAGE, 1, {target, level, internalformat, width, 1, 1, border, format, type}))
        textureImageCall(gc, [&] {
            gc->methods.TexImage1D(gc->rasterContext, target, level, internalformat, width, border, format, type,
                                   pixels);
        });
}

void _out_TexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                     GLenum format, GLenum type, const GLvoid *pixels)
{
    __GL_SETUP();
    if (check(gc, TEX_IMAGE, 2, {target, level, internalformat, width, height, 1, border, format, type}))
        textureImageCall(gc, [&] {
            gc->methods.TexImage2D(gc->rasterContext, target, level, internalformat, width, height, border, format,
                                   type, pixels);
        });
}

void _out_TexImage3D(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLsizei depth,
                     GLint border, GLenum format, GLenum type, const GLvoid *pixels)
{
    __GL_SETUP();
    if (!have3D(gc))
        return;
    if (check(gc, TEX_IMAGE, 3, {target, level, (GLint)internalformat, width, height, depth, border, format, type}) &&
        gc->methods.TexImage3D)
        textureImageCall(gc, [&] {
            gc->methods.TexImage3D(gc->rasterContext, target, level, (GLint)internalformat, width, height, depth,
                                   border, format, type, pixels);
        });
}

void _out_TexSubImage1D(GLenum target, GLint level, GLint xoffset, GLsizei width, GLenum format, GLenum type,
                        const GLvoid *pixels)
{
    __GL_SETUP();
    if (check(gc, TEX_SUB_IMAGE, 1, {target, level, 0, width, 1, 1, 0, format, type}))
        textureImageCall(gc, [&] {
            gc->methods.TexSubImage1D(gc->rasterContext, target, level, xoffset, width, format, type, pixels);
        });
}

void _out_TexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                        GLenum format, GLenum type, const GLvoid *pixels)
{
    __GL_SETUP();
    if (check(gc, TEX_SUB_IMAGE, 2, {target, level, 0, width, height, 1, 0, format, type}))
        textureImageCall(gc, [&] {
            gc->methods.TexSubImage2D(gc->rasterContext, target, level, xoffset, yoffset, width, height, format,
                                      type, pixels);
        });
}

void _out_TexSubImage3D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width,
                        GLsizei height, GLsizei depth, GLenum format, GLenum type, const GLvoid *pixels)
{
    __GL_SETUP();
    if (!have3D(gc))
        return;
    if (check(gc, TEX_SUB_IMAGE, 3, {target, level, 0, width, height, depth, 0, format, type}) &&
        gc->methods.TexSubImage3D)
        textureImageCall(gc, [&] {
            gc->methods.TexSubImage3D(gc->rasterContext, target, level, xoffset, yoffset, zoffset, width, height,
                                      depth, format, type, pixels);
        });
}

void _out_CopyTexImage1D(GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width,
                         GLint border)
{
    __GL_SETUP();
    if (check(gc, COPY_TEX_IMAGE, 1, {target, level, (GLint)internalformat, width, 1, 1, border, 0, 0}))
        framebufferImageCall(gc, [&] {
            gc->methods.CopyTexImage1D(gc->rasterContext, target, level, internalformat, x, y, width, border);
        });
}

void _out_CopyTexImage2D(GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width,
                         GLsizei height, GLint border)
{
    __GL_SETUP();
    if (check(gc, COPY_TEX_IMAGE, 2, {target, level, (GLint)internalformat, width, height, 1, border, 0, 0}))
        framebufferImageCall(gc, [&] {
            gc->methods.CopyTexImage2D(gc->rasterContext, target, level, internalformat, x, y, width, height, border);
        });
}

void _out_CopyTexSubImage1D(GLenum target, GLint level, GLint xoffset, GLint x, GLint y, GLsizei width)
{
    __GL_SETUP();
    if (check(gc, COPY_TEX_SUB_IMAGE, 1, {target, level, 0, width, 1, 1, 0, 0, 0}))
        framebufferImageCall(gc, [&] {
            gc->methods.CopyTexSubImage1D(gc->rasterContext, target, level, xoffset, x, y, width);
        });
}

void _out_CopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width,
                            GLsizei height)
{
    __GL_SETUP();
    if (check(gc, COPY_TEX_SUB_IMAGE, 2, {target, level, 0, width, height, 1, 0, 0, 0}))
        framebufferImageCall(gc, [&] {
            gc->methods.CopyTexSubImage2D(gc->rasterContext, target, level, xoffset, yoffset, x, y, width, height);
        });
}

void _out_CopyTexSubImage3D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLint x, GLint y,
                            GLsizei width, GLsizei height)
{
    __GL_SETUP();
    if (!have3D(gc))
        return;
    if (check(gc, COPY_TEX_SUB_IMAGE, 3, {target, level, 0, width, height, 1, 0, 0, 0}) &&
        gc->methods.CopyTexSubImage3D)
        framebufferImageCall(gc, [&] {
            gc->methods.CopyTexSubImage3D(gc->rasterContext, target, level, xoffset, yoffset, zoffset, x, y, width,
                                          height);
        });
}

void _out_GetTexImage(GLenum target, GLint level, GLenum format, GLenum type, GLvoid *pixels)
{
    __GL_SETUP();
    if (target != GL_TEXTURE_1D && target != GL_TEXTURE_2D &&
        !(target == GL_TEXTURE_3D_EXT && gc->extensionFlags.texture3D)) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    if (level < 0 || (GLuint)level > gc->rasterContext->Properties.TextureLevelMax) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    const bool formatGood = (format >= GL_RED && format <= GL_LUMINANCE_ALPHA) ||
                            (format == GL_ABGR_EXT && gc->extensionFlags.abgr);
    if (!formatGood || type < GL_BYTE || type > GL_FLOAT) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    if (!pixels) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    textureImageCall(gc, [&] { gc->methods.GetTexImage(gc->rasterContext, target, level, format, type, pixels); });
}

} // extern "C"
