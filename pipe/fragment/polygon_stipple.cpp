// The 32x32 polygon stipple: glPolygonStipple and the two converters
// between a client image (under the pixel-store state) and the pattern the
// rasterizer keeps. Word i of the pattern is row i; in memory its byte k
// holds pixels 8k to 8k+7 with the leftmost in the most significant bit,
// which is the client's own byte sequence for an unskipped,
// most-significant-bit-first image.
#include "kelpan/context.h"
#include "core/entries.h"
#include "pipe.h"

#include <cstddef>
#include <cstring>

namespace {

// Entry i is i with its eight bits in reverse order.
struct BitReverse {
    GLubyte t[256];
    constexpr BitReverse() : t()
    {
        for (int i = 0; i < 256; i++) {
            int r = 0;
            for (int b = 0; b < 8; b++)
                if (i & (1 << b))
                    r |= 0x80 >> b;
            t[i] = (GLubyte)r;
        }
    }
};
constexpr BitReverse kReverse;

// Where a 32x32 bitmap begins in client memory and how its rows step.
struct StippleLayout {
    ptrdiff_t start; // byte offset of row 0's first byte
    ptrdiff_t stride;
    int e;           // bit offset of pixel 0 in that byte
};

StippleLayout layout(GLint rowLength, GLuint alignment, GLint skipRows, GLint skipPixels)
{
    // The pixel store accepts only 1, 2, 4 and 8; anything else would be a
    // corrupt record, read as byte alignment.
    ptrdiff_t a = (alignment == 2 || alignment == 4 || alignment == 8) ? (ptrdiff_t)alignment : 1;
    ptrdiff_t L = rowLength > 0 ? (ptrdiff_t)rowLength : 32;
    ptrdiff_t bits = 8 * a;
    StippleLayout s;
    s.stride = ((L + bits - 1) & ~(bits - 1)) / 8;
    ptrdiff_t rows = skipRows > 0 ? (ptrdiff_t)skipRows : 0;
    ptrdiff_t pix = skipPixels > 0 ? (ptrdiff_t)skipPixels : 0;
    s.start = rows * s.stride + pix / 8;
    s.e = (int)(pix & 7);
    return s;
}

} // namespace

extern "C" {

void __glPolygonStipple(RasterContext *rc, const GLubyte *mask)
{
    rc->Misc.Dirty |= RDIRTY_PolyStipple;
    const PixelClientAttrs *ps = &rc->Client.Pixel;
    const StippleLayout s = layout(ps->UnpackRowLength, ps->UnpackAlignment, ps->UnpackSkipRows,
                                   ps->UnpackSkipPixels);
    const bool lsb = ps->UnpackLsbFirst != 0;
    const int e = s.e;
    GLuint *pattern = rc->Attrs.PolyStipple.Pattern;
    if (e == 0 && !lsb && s.stride == 4) {
        memcpy(pattern, mask + s.start, 128);
        return;
    }
    const GLubyte *row = mask + s.start;
    for (int i = 0; i < 32; i++, row += s.stride) {
        GLubyte b[5];
        const int nb = e ? 5 : 4;
        for (int k = 0; k < nb; k++)
            b[k] = lsb ? kReverse.t[row[k]] : row[k];
        GLubyte out[4];
        for (int k = 0; k < 4; k++)
            out[k] = e ? (GLubyte)(((b[k] << e) | (b[k + 1] >> (8 - e))) & 0xFF) : b[k];
        memcpy(&pattern[i], out, 4);
    }
}

void __glGetPolygonStipple(RasterContext *rc, GLubyte *mask)
{
    const PixelClientAttrs *ps = &rc->Client.Pixel;
    const StippleLayout s = layout(ps->PackRowLength, ps->PackAlignment, ps->PackSkipRows, ps->PackSkipPixels);
    const bool lsb = ps->PackLsbFirst != 0;
    const int e = s.e;
    const GLuint *pattern = rc->Attrs.PolyStipple.Pattern;
    GLubyte *row = mask + s.start;
    for (int i = 0; i < 32; i++, row += s.stride) {
        GLubyte b[4];
        memcpy(b, &pattern[i], 4);
        if (lsb)
            for (int k = 0; k < 4; k++)
                b[k] = kReverse.t[b[k]];
        if (e == 0) {
            memcpy(row, b, 4);
            continue;
        }
        // The row's 32 bits start e bits into its first byte; the bits
        // before them and after them belong to the client.
        const GLubyte keepFirst = lsb ? (GLubyte)((1u << e) - 1u) : (GLubyte)(0xFFu << (8 - e));
        const GLubyte keepLast = lsb ? (GLubyte)(0xFFu << e) : (GLubyte)((1u << (8 - e)) - 1u);
        if (!lsb) {
            row[0] = (GLubyte)((row[0] & keepFirst) | (b[0] >> e));
            for (int k = 1; k < 4; k++)
                row[k] = (GLubyte)(((b[k - 1] << (8 - e)) | (b[k] >> e)) & 0xFF);
            row[4] = (GLubyte)((row[4] & keepLast) | ((b[3] << (8 - e)) & 0xFF));
        } else {
            row[0] = (GLubyte)((row[0] & keepFirst) | ((b[0] << e) & 0xFF));
            for (int k = 1; k < 4; k++)
                row[k] = (GLubyte)(((b[k] << e) | (b[k - 1] >> (8 - e))) & 0xFF);
            row[4] = (GLubyte)((row[4] & keepLast) | (b[3] >> (8 - e)));
        }
    }
}

void _out_PolygonStipple(const GLubyte *mask)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    __glPolygonStipple(gc->rasterContext, mask);
}

} // extern "C"
