/* Where the bytes of a client image lie under a pixel-store state. One
 * definition serves the library's image copier (list records, the polygon
 * stipple) and the rasterizer's unpacker and packer, so that an image reads
 * the same whichever way it arrives. Every offset is computed in 64 bits
 * and checked: an image whose bytes could not lie in any address space is
 * refused instead of wrapping round. */
#ifndef KELPAN_IMAGELAYOUT_H
#define KELPAN_IMAGELAYOUT_H

#include <GL/gl.h>
#include "kelpan/raster_state.h"

#include <cstddef>
#include <cstdint>

/* The pixel-store values that place an image, for one direction. */
struct __glPixelStoreModes {
    GLint alignment, rowLength, skipRows, skipPixels, skipImages, imageHeight;
    bool swapBytes, lsbFirst;
};

inline __glPixelStoreModes __glUnpackModes(const PixelClientAttrs *p)
{
    return {(GLint)p->UnpackAlignment, p->UnpackRowLength, p->UnpackSkipRows, p->UnpackSkipPixels,
            p->UnpackSkipImages,        p->UnpackImageHeight, p->UnpackSwapBytes != 0, p->UnpackLsbFirst != 0};
}

inline __glPixelStoreModes __glPackModes(const PixelClientAttrs *p)
{
    return {(GLint)p->PackAlignment, p->PackRowLength, p->PackSkipRows, p->PackSkipPixels,
            p->PackSkipImages,        p->PackImageHeight, p->PackSwapBytes != 0, p->PackLsbFirst != 0};
}

/* Components of one pixel of a format; 0 when it is no pixel format. */
inline int __glFormatComponents(GLenum format)
{
    switch (format) {
    case GL_COLOR_INDEX: case GL_STENCIL_INDEX: case GL_DEPTH_COMPONENT: case GL_RED: case GL_GREEN:
    case GL_BLUE: case GL_ALPHA: case GL_LUMINANCE:
        return 1;
    case GL_LUMINANCE_ALPHA: return 2;
    case GL_RGB: return 3;
    case GL_RGBA: case GL_ABGR_EXT: return 4;
    default: return 0;
    }
}

/* Bytes of one element of a type; 0 for GL_BITMAP and unknown types. */
inline int __glTypeBytes(GLenum type)
{
    switch (type) {
    case GL_BYTE: case GL_UNSIGNED_BYTE: return 1;
    case GL_SHORT: case GL_UNSIGNED_SHORT: return 2;
    case GL_INT: case GL_UNSIGNED_INT: case GL_FLOAT: return 4;
    default: return 0;
    }
}

struct __glImageLayout {
    int components;      /* per pixel */
    int elementBytes;    /* 0 for GL_BITMAP */
    bool bitmap;
    bool swap;           /* swap the bytes of each element (never for 1-byte types) */
    bool lsbFirst;       /* GL_BITMAP: pixel 0 of a byte in its least significant bit */
    int bitOffset;       /* GL_BITMAP: bits of the first byte of a row before pixel 0 */
    uint64_t groupBytes; /* one pixel (0 for GL_BITMAP) */
    uint64_t rowBytes;   /* one row tightly packed: width groups, or (width + 7) / 8 bytes */
    uint64_t rowRead;    /* bytes a row occupies in client memory from its first byte */
    uint64_t stride;     /* client bytes from one row to the next */
    uint64_t imageStride;/* client bytes from one image to the next */
    uint64_t start;      /* offset of the first byte of row 0 from the client pointer */
    uint64_t extent;     /* offset one past the last byte read; 0 for an empty image */
};

namespace kgl_layout {
inline bool mul(uint64_t a, uint64_t b, uint64_t *r) { return !__builtin_mul_overflow(a, b, r); }
inline bool add(uint64_t a, uint64_t b, uint64_t *r) { return !__builtin_add_overflow(a, b, r); }
} // namespace kgl_layout

/* Lays out a width x height x depth image (depth 1 for 1D and 2D images;
 * skipImages and imageHeight count only when depth3D is set). False for an
 * unknown format or type, a negative size, or when the image's last byte
 * would lie beyond what any pointer can reach. An empty image has no
 * offsets at all, whatever the skips say. */
inline bool __glImageLayoutOf(const __glPixelStoreModes &m, GLsizei width, GLsizei height, GLsizei depth,
                              GLenum format, GLenum type, bool depth3D, __glImageLayout *out)
{
    using namespace kgl_layout;
    __glImageLayout L{};
    L.components = __glFormatComponents(format);
    L.bitmap = type == GL_BITMAP;
    L.elementBytes = __glTypeBytes(type);
    if (!L.components || (!L.bitmap && !L.elementBytes) || width < 0 || height < 0 || depth < 0)
        return false;
    L.lsbFirst = L.bitmap && m.lsbFirst;
    L.swap = !L.bitmap && L.elementBytes > 1 && m.swapBytes;
    /* The store accepts only 1, 2, 4 and 8; anything else is read as 1. */
    const uint64_t a = (m.alignment == 2 || m.alignment == 4 || m.alignment == 8) ? (uint64_t)m.alignment : 1;
    const uint64_t w = (uint64_t)width, h = (uint64_t)height, d = (uint64_t)depth;
    const uint64_t len = m.rowLength > 0 ? (uint64_t)m.rowLength : w;
    const uint64_t skipRows = m.skipRows > 0 ? (uint64_t)m.skipRows : 0;
    const uint64_t skipPixels = m.skipPixels > 0 ? (uint64_t)m.skipPixels : 0;
    const uint64_t imageRows = depth3D && m.imageHeight > 0 ? (uint64_t)m.imageHeight : h;
    const uint64_t skipImages = depth3D && m.skipImages > 0 ? (uint64_t)m.skipImages : 0;
    /* Every factor is below 2^35, so the row figures cannot overflow. */
    uint64_t first;
    if (L.bitmap) {
        L.rowBytes = (w + 7) / 8;
        L.stride = a * ((len + 8 * a - 1) / (8 * a));
        L.bitOffset = (int)(skipPixels & 7);
        L.rowRead = ((uint64_t)L.bitOffset + w + 7) / 8;
        first = skipPixels / 8;
    } else {
        L.groupBytes = (uint64_t)L.components * (uint64_t)L.elementBytes;
        L.rowBytes = w * L.groupBytes;
        L.stride = (len * L.groupBytes + a - 1) & ~(a - 1);
        L.rowRead = L.rowBytes;
        first = skipPixels * L.groupBytes;
    }
    if (w == 0 || h == 0 || d == 0) {
        L.rowRead = 0;
        *out = L;
        return true;
    }
    uint64_t t, u;
    if (!mul(imageRows, L.stride, &L.imageStride))
        return false;
    if (!mul(skipImages, L.imageStride, &t) || !mul(skipRows, L.stride, &u) || !add(t, u, &t) ||
        !add(t, first, &L.start))
        return false;
    /* The last row of the last image, and the bytes it reads. */
    if (!mul(d - 1, L.imageStride, &t) || !mul(h - 1, L.stride, &u) || !add(t, u, &t) || !add(t, L.start, &t) ||
        !add(t, L.rowRead, &L.extent) || L.extent > (uint64_t)PTRDIFF_MAX)
        return false;
    *out = L;
    return true;
}

#endif
