// The 32x32 polygon stipple: glPolygonStipple and the two converters
// between a client image (under the pixel-store state) and the pattern the
// rasterizer keeps. Word i of the pattern is row i; in memory its byte k
// holds pixels 8k to 8k+7 with the leftmost in the most significant bit,
// which is the client's own byte sequence for an unskipped,
// most-significant-bit-first image.
#include "kelpan/context.h"
#include "kelpan/imagelayout.h"
#include "core/entries.h"
#include "fragment/fragment.h"
#include "pixel/pixel.h"

#include <cstddef>
#include <cstring>

extern "C" {

// A stipple is read as any other 32x32 bitmap.
void __glPolygonStipple(RasterContext *rc, const GLubyte *mask)
{
    rc->Misc.Dirty |= RDIRTY_PolyStipple;
    GLubyte pattern[128];
    if (mask && __glFillImage(rc, 32, 32, GL_COLOR_INDEX, GL_BITMAP, mask, pattern))
        memcpy(rc->Attrs.PolyStipple.Pattern, pattern, sizeof pattern);
}

void __glGetPolygonStipple(RasterContext *rc, GLubyte *mask)
{
    __glImageLayout L;
    if (!mask || !__glImageLayoutOf(__glPackModes(&rc->Client.Pixel), 32, 32, 1, GL_COLOR_INDEX, GL_BITMAP, false,
                                    &L))
        return;
    const bool lsb = L.lsbFirst;
    const int e = L.bitOffset;
    const GLuint *pattern = rc->Attrs.PolyStipple.Pattern;
    GLubyte *row = mask + L.start;
    for (int i = 0; i < 32; i++, row += L.stride) {
        GLubyte b[4];
        memcpy(b, &pattern[i], 4);
        if (lsb)
            for (int k = 0; k < 4; k++)
                b[k] = __glBitReverse[b[k]];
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
