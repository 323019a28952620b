// Client image packing: a client image read under the unpack state and
// written tightly packed (rows without gaps, host byte order, bitmaps most
// significant bit first), the form in which display-list records keep
// images and in which the polygon stipple is read.
#include "kelpan/context.h"
#include "kelpan/imagelayout.h"
#include "pipe.h"
#include "pixel/pixel.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr GLubyte reverse8(int i)
{
    int r = 0;
    for (int b = 0; b < 8; b++)
        if (i & (1 << b))
            r |= 0x80 >> b;
    return (GLubyte)r;
}

// One bitmap row: n output bytes from the row's source bytes, which start
// e bits before pixel 0 and occupy `have` bytes. The bits beyond the width
// are cleared so that equal images give equal bytes.
void bitmapRow(GLubyte *out, const GLubyte *s, size_t n, size_t have, int e, bool lsb, GLuint width)
{
    auto at = [&](size_t k) -> unsigned {
        if (k >= have)
            return 0;
        return lsb ? __glBitReverse[s[k]] : s[k];
    };
    if (e == 0) {
        if (lsb)
            for (size_t k = 0; k < n; k++)
                out[k] = __glBitReverse[s[k]];
        else
            memcpy(out, s, n);
    } else {
        unsigned cur = at(0);
        for (size_t k = 0; k < n; k++) {
            const unsigned next = at(k + 1);
            out[k] = (GLubyte)(((cur << e) | (next >> (8 - e))) & 0xFF);
            cur = next;
        }
    }
    if (width & 7)
        out[n - 1] &= (GLubyte)(0xFF00u >> (width & 7));
}

bool fill(RasterContext *rc, GLsizei width, GLsizei height, GLsizei depth, bool is3D, GLenum format, GLenum type,
          const GLvoid *userdata, GLubyte *newimage)
{
    if (width <= 0 || height <= 0 || depth <= 0)
        return true;
    const __glPixelStoreModes modes = __glUnpackModes(&rc->Client.Pixel);
    __glImageLayout L;
    if (!userdata) {
        // Nothing to read, so the skips place nothing: the stored image is
        // defined all the same.
        if (!__glImageLayoutOf(modes, 0, 0, 0, format, type, is3D, &L))
            return false;
        memset(newimage, 0, (size_t)__glGetImageSize3D(width, height, depth, format, type));
        return true;
    }
    if (!__glImageLayoutOf(modes, width, height, depth, format, type, is3D, &L))
        return false;
    const size_t rows = (size_t)height, images = (size_t)depth, rowBytes = (size_t)L.rowBytes;
    const GLubyte *src = (const GLubyte *)userdata + L.start;
    const size_t stride = (size_t)L.stride, imageStride = (size_t)L.imageStride;
    if (L.bitmap) {
        GLubyte *out = newimage;
        for (size_t k = 0; k < images; k++)
            for (size_t j = 0; j < rows; j++, out += rowBytes)
                bitmapRow(out, src + k * imageStride + j * stride, rowBytes, (size_t)L.rowRead, L.bitOffset,
                          L.lsbFirst, (GLuint)width);
        return true;
    }
    const size_t e = (size_t)L.elementBytes;
    if (imageStride == rows * stride || images == 1) {
        __glblockcopy(newimage, src, rowBytes, rows * images, stride, rowBytes, L.swap, e);
        return true;
    }
    for (size_t k = 0; k < images; k++)
        __glblockcopy(newimage + k * rows * rowBytes, src + k * imageStride, rowBytes, rows, stride, rowBytes,
                      L.swap, e);
    return true;
}

// n elements of one size, each loaded and stored by memcpy (they may sit at
// any address) with its bytes reversed.
template <class T>
void swapElements(GLubyte *d, const GLubyte *s, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        T v;
        memcpy(&v, s + sizeof(T) * i, sizeof(T));
        if constexpr (sizeof(T) == 2)
            v = __builtin_bswap16(v);
        else if constexpr (sizeof(T) == 4)
            v = __builtin_bswap32(v);
        else
            v = __builtin_bswap64(v);
        memcpy(d + sizeof(T) * i, &v, sizeof(T));
    }
}

} // namespace

extern "C" {

const GLubyte __glBitReverse[256] = {KGL_UNROLL_256(reverse8, 0)};

uint64_t __glGetImageSize(GLsizei width, GLsizei height, GLenum format, GLenum type)
{
    if (width <= 0 || height <= 0)
        return 0;
    const uint64_t w = (uint64_t)width, h = (uint64_t)height;
    const uint64_t c = (uint64_t)__glFormatComponents(format);
    uint64_t row;
    if (type == GL_BITMAP)
        row = c * ((w + 7) / 8);
    else
        row = c * (uint64_t)__glTypeBytes(type) * w;
    uint64_t size;
    if (__builtin_mul_overflow(row, h, &size))
        return UINT64_MAX;
    return size;
}

uint64_t __glGetImageSize3D(GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type)
{
    if (depth <= 0)
        return 0;
    uint64_t size;
    if (__builtin_mul_overflow(__glGetImageSize(width, height, format, type), (uint64_t)depth, &size))
        return UINT64_MAX;
    return size;
}

GLboolean __glFillImage(RasterContext *rc, GLsizei width, GLsizei height, GLenum format, GLenum type,
                        const GLvoid *userdata, GLubyte *newimage)
{
    return fill(rc, width, height, 1, false, format, type, userdata, newimage) ? GL_TRUE : GL_FALSE;
}

GLboolean __glFillImage3D(RasterContext *rc, GLsizei width, GLsizei height, GLsizei depth, GLenum format,
                          GLenum type, const GLvoid *userdata, GLubyte *newimage)
{
    return fill(rc, width, height, depth, true, format, type, userdata, newimage) ? GL_TRUE : GL_FALSE;
}

void __glblockcopy(GLubyte *dst, const GLubyte *src, size_t rowBytes, size_t rows, size_t srcStride,
                   size_t dstStride, GLboolean swap, size_t elementSize)
{
    // Swapping single bytes leaves them as they are, so only 2-, 4- and
    // 8-byte elements take the swapping loop.
    if (!swap || (elementSize != 2 && elementSize != 4 && elementSize != 8)) {
        if (srcStride == rowBytes && dstStride == rowBytes) {
            memcpy(dst, src, rowBytes * rows);
            return;
        }
        for (size_t j = 0; j < rows; j++)
            memcpy(dst + j * dstStride, src + j * srcStride, rowBytes);
        return;
    }
    const size_t n = rowBytes / elementSize;
    for (size_t j = 0; j < rows; j++) {
        const GLubyte *s = src + j * srcStride;
        GLubyte *d = dst + j * dstStride;
        switch (elementSize) {
        case 2: swapElements<uint16_t>(d, s, n); break;
        case 4: swapElements<uint32_t>(d, s, n); break;
        default: swapElements<uint64_t>(d, s, n); break;
        }
    }
}

} // extern "C"
