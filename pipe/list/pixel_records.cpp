// Display-list records of the pixel-image commands: DrawPixels,
// PolygonStipple and Bitmap, and the stored-image helpers that the
// texture-image records share.
//
// In GL_COMPILE_AND_EXECUTE mode each command first runs through its
// immediate entry, so its errors arise at once and a bitmap draws what is
// buffered before it in every render mode. The record is then stored as
// the compile-time checks allow; what depends on the visual (a stencil
// buffer, colour-index or RGBA) is left to the replay, which goes through
// the immediate entry too, so that a list shared with a context of another
// visual is judged by that context.
#include "kelpan/context.h"
#include "kelpan/imagelayout.h"
#include "core/entries.h"
#include "list/pixel_rows.h"
#include "list/records.h"
#include "list/stored_image.h"
#include "pixel/pixel.h"

#include <cstring>

namespace kgl_list {

uint64_t storedImageBytes(const ImageShape &s)
{
    return s.is3D ? __glGetImageSize3D(s.width, s.height, s.depth, s.format, s.type)
                  : __glGetImageSize(s.width, s.height, s.format, s.type);
}

void storeImageRecord(__glContextRec *gc, GLuint op, const GLuint *args, size_t n, const ImageShape &s,
                      const GLvoid *pixels)
{
    const uint64_t image = storedImageBytes(s);
    const uint64_t argBytes = 4 * (uint64_t)n;
    // The record's own limit, with room for its header and padding: a
    // larger image is never copied, nor cut short.
    if (image > __GL_MAX_RECORD_BYTES - 16 - argBytes) {
        __glListError(gc, GL_OUT_OF_MEMORY);
        return;
    }
    RasterContext *rc = gc->rasterContext;
    if (pixels && image) {
        __glImageLayout L;
        if (!__glImageLayoutOf(__glUnpackModes(&rc->Client.Pixel), s.width, s.height, s.is3D ? s.depth : 1,
                               s.format, s.type, s.is3D, &L)) {
            __glListError(gc, GL_OUT_OF_MEMORY);
            return;
        }
    }
    GLubyte *p = __glListRecord(gc, op, argBytes + image);
    if (!p)
        return;
    for (size_t i = 0; i < n; i++)
        __glStore<GLuint>(p + 4 * i, args[i]);
    GLubyte *img = p + argBytes;
    // The padding to a whole word belongs to the record: cleared, so that
    // equal commands make equal records.
    memset(img + image, 0, (size_t)(((image + 3) & ~(uint64_t)3) - image));
    const GLboolean ok = s.is3D ? __glFillImage3D(rc, s.width, s.height, s.depth, s.format, s.type, pixels, img)
                                : __glFillImage(rc, s.width, s.height, s.format, s.type, pixels, img);
    if (!ok)
        memset(img, 0, (size_t)image);
}

bool holdsImage(GLuint length, size_t n, const ImageShape &s)
{
    const uint64_t image = storedImageBytes(s);
    return image != UINT64_MAX && 4 * (uint64_t)n + image <= length;
}

StoredUnpack::StoredUnpack(__glContextRec *gc) : rc_(gc->rasterContext), saved_(rc_->Client.Pixel)
{
    PixelClientAttrs &p = rc_->Client.Pixel;
    p.UnpackSwapBytes = 0;
    p.UnpackLsbFirst = 0;
    p.UnpackRowLength = 0;
    p.UnpackSkipRows = 0;
    p.UnpackSkipPixels = 0;
    p.UnpackAlignment = 1;
    p.UnpackSkipImages = 0;
    p.UnpackImageHeight = 0;
    rc_->Misc.DirtyPix |= RDIRTYPIX_Unpack;
}

StoredUnpack::~StoredUnpack()
{
    PixelClientAttrs &p = rc_->Client.Pixel;
    p.UnpackSwapBytes = saved_.UnpackSwapBytes;
    p.UnpackLsbFirst = saved_.UnpackLsbFirst;
    p.UnpackRowLength = saved_.UnpackRowLength;
    p.UnpackSkipRows = saved_.UnpackSkipRows;
    p.UnpackSkipPixels = saved_.UnpackSkipPixels;
    p.UnpackAlignment = saved_.UnpackAlignment;
    p.UnpackSkipImages = saved_.UnpackSkipImages;
    p.UnpackImageHeight = saved_.UnpackImageHeight;
    rc_->Misc.DirtyPix |= RDIRTYPIX_Unpack;
}

} // namespace kgl_list

using namespace kgl_list;

namespace {

// The checks of glDrawPixels that hold whatever the visual.
GLenum drawArgsCode(const __glContextRec *gc, GLsizei width, GLsizei height, GLenum format, GLenum type)
{
    if (width < 0 || height < 0)
        return GL_INVALID_VALUE;
    bool index = false;
    switch (format) {
    case GL_COLOR_INDEX:
    case GL_STENCIL_INDEX: index = true; break;
    case GL_DEPTH_COMPONENT: case GL_RED: case GL_GREEN: case GL_BLUE: case GL_ALPHA: case GL_RGB: case GL_RGBA:
    case GL_LUMINANCE: case GL_LUMINANCE_ALPHA: break;
    case GL_ABGR_EXT:
        if (gc->extensionFlags.abgr)
            break;
        return GL_INVALID_ENUM;
    default: return GL_INVALID_ENUM;
    }
    if (type >= GL_BYTE && type <= GL_FLOAT)
        return GL_NO_ERROR;
    if (type == GL_BITMAP && index)
        return GL_NO_ERROR;
    return GL_INVALID_ENUM;
}

inline ImageShape stippleShape() { return {32, 32, 1, false, GL_COLOR_INDEX, GL_BITMAP}; }
inline ImageShape bitmapShape(GLsizei w, GLsizei h) { return {w, h, 1, false, GL_COLOR_INDEX, GL_BITMAP}; }

inline GLuint floatWord(GLfloat f)
{
    GLuint w;
    memcpy(&w, &f, 4);
    return w;
}

} // namespace

extern "C" {

void _com_DrawPixels(GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid *pixels)
{
    __GL_SETUP();
    if (compileAndExecute(gc))
        gc->execProc->DrawPixels(width, height, format, type, pixels);
    if (GLenum code = drawArgsCode(gc, width, height, format, type)) {
        __glListError(gc, code);
        return;
    }
    const GLuint args[] = {(GLuint)width, (GLuint)height, format, type};
    storeImageRecord(gc, 171, args, 4, {width, height, 1, false, format, type}, pixels);
}

void __glle_DrawPixels(__glContextRec *gc, const GLubyte *p, GLuint length)
{
    const GLsizei w = sword(p, 0), h = sword(p, 1);
    const GLenum format = word(p, 2), type = word(p, 3);
    replayImage(gc, p, length, 4, {w, h, 1, false, format, type}, [&](const GLubyte *image) {
        __glExecTable(gc)->DrawPixels(w, h, format, type, image);
    });
}

void _com_PolygonStipple(const GLubyte *mask)
{
    __GL_SETUP();
    if (compileAndExecute(gc))
        gc->execProc->PolygonStipple(mask);
    storeImageRecord(gc, 101, nullptr, 0, stippleShape(), mask);
}

void __glle_PolygonStipple(__glContextRec *gc, const GLubyte *p, GLuint length)
{
    replayImage(gc, p, length, 0, stippleShape(), [&](const GLubyte *image) {
        __glExecTable(gc)->PolygonStipple(image);
    });
}

// The six values before the image have the layout of the bitmap header.
void _com_Bitmap(GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove, GLfloat ymove,
                 const GLubyte *bitmap)
{
    __GL_SETUP();
    if (compileAndExecute(gc))
        gc->execProc->Bitmap(width, height, xorig, yorig, xmove, ymove, bitmap);
    if (width < 0 || height < 0) {
        __glListError(gc, GL_INVALID_VALUE);
        return;
    }
    const GLuint args[] = {(GLuint)width,    (GLuint)height,   floatWord(xorig),
                           floatWord(yorig), floatWord(xmove), floatWord(ymove)};
    static_assert(sizeof args == sizeof(__glBitmap), "the record holds a bitmap header");
    storeImageRecord(gc, 4, args, 6, bitmapShape(width, height), bitmap);
}

void __glle_Bitmap(__glContextRec *gc, const GLubyte *p, GLuint length)
{
    const __glBitmap b = __glLoad<__glBitmap>(p);
    replayImage(gc, p, length, 6, bitmapShape(b.width, b.height), [&](const GLubyte *image) {
        __glExecTable(gc)->Bitmap(b.width, b.height, b.xorig, b.yorig, b.xmove, b.ymove, image);
    });
}

} // extern "C"
