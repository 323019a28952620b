// Pixel rectangles, bitmaps and accumulation: argument checks, then the
// rasterizer does the pixel work.
#include "kelpan/context.h"
#include "kelpan/os.h"
#include "core/entries.h"
#include "feedback/feedback.h"
#include "pixel/pixel.h"
#include "pixel/image_call.h"

extern "C" {

// The format rules of drawing and reading differ only in a few cells.
static GLboolean checkFormat(__glContextRec *gc, GLenum format, bool reading)
{
    // One error slot serves all the format cases, so at most one error is recorded per call and
    // the single test at the end decides the result.
    GLenum err = GL_NO_ERROR;
    switch (format) {
    // Indices can't be read back from an RGB framebuffer, but drawing them passes in either kind
    // of visual.
    case GL_COLOR_INDEX:
        if (reading && gc->raster.rgbMode)
            err = GL_INVALID_OPERATION;
        break;
    // Stencil needs its buffer in both directions, while for depth a missing buffer is an error
    // here for reading alone.
    case GL_STENCIL_INDEX:
        if (!gc->raster.haveStencilBuffer)
            err = GL_INVALID_OPERATION;
        break;
    case GL_DEPTH_COMPONENT:
        if (reading && !gc->raster.haveDepthBuffer)
            err = GL_INVALID_OPERATION;
        break;
    // Without the extension this token counts as an unknown enum. With it, the format falls
    // through and obeys the same visual rule as the other colour formats.
    case GL_ABGR_EXT:
        if (!gc->extensionFlags.abgr) {
            err = GL_INVALID_ENUM;
            break;
        }
        [[fallthrough]];
    case GL_RED: case GL_GREEN: case GL_BLUE: case GL_ALPHA: case GL_RGB: case GL_RGBA: case GL_LUMINANCE:
    case GL_LUMINANCE_ALPHA:
        // A colour-index visual takes no colour components; it gives them
        // by looking its indices up in the index-to-colour maps.
        if (!reading && gc->raster.colorIndexMode)
            err = GL_INVALID_OPERATION;
        break;
    default:
        err = GL_INVALID_ENUM;
        break;
    }
    if (err != GL_NO_ERROR) {
        __glSetError(gc, err);
        return GL_FALSE;
    }
    return GL_TRUE;
}

// The tests run in a fixed order: sizes, then format, then type. The first that fails records its
// error and ends the call, so a negative width with an unknown format gives GL_INVALID_VALUE. A
// size of 0 passes.
static GLboolean checkPixelArgs(__glContextRec *gc, GLsizei width, GLsizei height, GLenum format, GLenum type,
                                bool reading)
{
    if (width < 0 || height < 0) {
        __glSetError(gc, GL_INVALID_VALUE);
        return GL_FALSE;
    }
    if (!checkFormat(gc, format, reading))
        return GL_FALSE;
    // GL_BYTE to GL_FLOAT are consecutive values, 0x1400 to 0x1406, so one range test accepts all
    // seven element types. GL_BITMAP lies outside the range and has its own test.
    if (type >= GL_BYTE && type <= GL_FLOAT)
        return GL_TRUE;
    // Bitmaps are single bits of an index, in either direction and visual.
    if (type == GL_BITMAP && (format == GL_COLOR_INDEX || format == GL_STENCIL_INDEX))
        return GL_TRUE;
    __glSetError(gc, GL_INVALID_ENUM);
    return GL_FALSE;
}

GLboolean __glCheckDrawPixelArgs(__glContextRec *gc, GLsizei width, GLsizei height, GLenum format, GLenum type)
{
    return checkPixelArgs(gc, width, height, format, type, false);
}

GLboolean __glCheckReadPixelArgs(__glContextRec *gc, GLsizei width, GLsizei height, GLenum format, GLenum type)
{
    return checkPixelArgs(gc, width, height, format, type, true);
}

void _out_ReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid *pixels)
{
    __glContextRec *gc = __gl.context;
    // Vertices still buffered are drawn first, so that the pixels read back include them.
    __glDrawBuffered(gc);
    if (!__glCheckReadPixelArgs(gc, width, height, format, type))
        return;
    // This comes after the checks, so a bad format or type is still reported for an empty
    // rectangle or a null pointer.
    if (!pixels || width == 0 || height == 0)
        return;
    __kglLock();
    __glImageCall(gc, [&] { gc->methods.ReadPixels(gc->rasterContext, x, y, width, height, format, type, pixels); });
    __kglUnlock();
}

void _out_DrawPixels(GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid *pixels)
{
    __glContextRec *gc = __gl.context;
    __glDrawBuffered(gc);
    if (!__glCheckDrawPixelArgs(gc, width, height, format, type))
        return;
    // An invalid raster position is no error: the command is dropped silently, though wrong
    // arguments have already been reported by then.
    if (!gc->state.current.validRasterPos)
        return;
    // Feedback gets its record of the command and then leaves at the next test. Selection mode
    // leaves there too, so pixels reach the rasterizer in GL_RENDER alone.
    if (gc->renderMode == GL_FEEDBACK)
        __glFeedbackDrawPixels(gc, &gc->state.current.rasterPos);
    if (gc->renderMode != GL_RENDER)
        return;
    __kglLock();
    __glImageCall(gc, [&] {
        // The rasterizer receives both the current raster position and window[0], the window
        // coordinates that _out_Bitmap moves along.
        gc->methods.DrawPixels(gc->rasterContext, width, height, format, type, pixels, &gc->state.current.rasterPos,
                               &gc->vertex.window[0]);
    });
    __kglUnlock();
}

void _out_CopyPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum type)
{
    __glContextRec *gc = __gl.context;
    __glDrawBuffered(gc);
    if (width < 0 || height < 0) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    // The missing-buffer tests name their type exactly, so an unknown type passes both and is
    // caught by the enum test below. GL_COLOR needs no buffer test.
    if (type == GL_DEPTH && !gc->raster.haveDepthBuffer) {
        __glSetError(gc, GL_INVALID_OPERATION);
        return;
    }
    if (type == GL_STENCIL && !gc->raster.haveStencilBuffer) {
        __glSetError(gc, GL_INVALID_OPERATION);
        return;
    }
    if (type != GL_COLOR && type != GL_DEPTH && type != GL_STENCIL) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    if (!gc->state.current.validRasterPos)
        return;
    if (gc->renderMode == GL_FEEDBACK)
        __glFeedbackCopyPixels(gc, &gc->state.current.rasterPos);
    if (gc->renderMode != GL_RENDER)
        return;
    __kglLock();
    __glImageCall(gc, [&] {
        gc->methods.CopyPixels(gc->rasterContext, x, y, width, height, type, &gc->state.current.rasterPos,
                               &gc->vertex.window[0]);
    });
    __kglUnlock();
}

void _out_Bitmap(GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove, GLfloat ymove,
                 const GLubyte *bitmap)
{
    __glContextRec *gc = __gl.context;
    __glDrawBuffered(gc);
    // A bitmap of 0 by 0 is valid. It goes through like any other and still moves the raster
    // position.
    if (width < 0 || height < 0) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    if (!gc->state.current.validRasterPos)
        return;
    if (gc->renderMode == GL_FEEDBACK)
        __glFeedbackBitmap(gc, &gc->state.current.rasterPos);
    else if (gc->renderMode == GL_RENDER) {
        // The rasterizer writes the framebuffer here as it does for any
        // rectangle, so it holds the lock as DrawPixels does.
        __kglLock();
        __glImageCall(gc, [&] {
            gc->methods.Bitmap(gc->rasterContext, width, height, xorig, yorig, bitmap, &gc->state.current.rasterPos,
                               &gc->vertex.window[0]);
        });
        __kglUnlock();
    }
    // The move happens in every render mode, after the bitmap has been placed at the old position:
    // an x of 10.5 with an xmove of 8 becomes 18.5. It is skipped after an error or when the
    // raster position is invalid.
    gc->vertex.window[0].x += xmove;
    gc->vertex.window[0].y += ymove;
}

__glBitmap *__glAllocBitmap(__glContextRec *gc, GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig,
                            GLfloat xmove, GLfloat ymove)
{
    __glBitmap *b = (__glBitmap *)__glMalloc(gc, sizeof(__glBitmap));
    if (!b)
        return nullptr;
    b->width = width;
    b->height = height;
    b->xorig = xorig;
    b->yorig = yorig;
    b->xmove = xmove;
    b->ymove = ymove;
    return b;
}

void _out_Accum(GLenum op, GLfloat value)
{
    __glContextRec *gc = __gl.context;
    // The missing buffer is tested before the operation, so a call that is wrong in both ways
    // records GL_INVALID_OPERATION.
    if (!gc->raster.haveAccumBuffer) {
        __glSetError(gc, GL_INVALID_OPERATION);
        return;
    }
    __glDrawBuffered(gc);
    // The five accumulation operations are consecutive values from GL_ACCUM (0x100) to GL_ADD
    // (0x104), which makes a range test enough.
    if (op < GL_ACCUM || op > GL_ADD) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    __kglLock();
    __glImageCall(gc, [&] { gc->methods.Accum(gc->rasterContext, op, value); });
    __kglUnlock();
}

} // extern "C"
