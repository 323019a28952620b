// Array commands in display lists: the compile functions, which copy every
// element a command reads out of the client arrays into the record (the
// application may change or free its arrays after glEndList), and what the
// optimiser learns from the records. Their replay belongs to the array
// family (array/array_replay.cpp).
#include "array/array_records.h"
#include "core/entries.h"
#include "list/array_rows.h"
#include "list/records.h"
#include "array/array.h"

#include <cmath>

using namespace kgl_array;

namespace {

// One client array as the compile functions copy it.
struct ClientArray {
    GLuint enable;  // its bit of vertexArrayEnables
    GLint size;     // components
    GLenum type;
    GLsizei stride;
    const GLvoid *pointer;
};

// The arrays in block order: normal, colour, index, texture, edge, vertex.
constexpr int kBlocks = 6;

ClientArray clientArray(const __glVertArrayStateRec *va, int k)
{
    switch (k) {
    case 0: return {__GL_VA_NORMAL, 3, va->normalType, va->normalStride, va->normalPtr};
    case 1: return {__GL_VA_COLOR, va->colorSize, va->colorType, va->colorStride, va->colorPtr};
    case 2: return {__GL_VA_INDEX, 1, va->indexType, va->indexStride, va->indexPtr};
    case 3: return {__GL_VA_TEXCOORD, va->texCoordSize, va->texCoordType, va->texCoordStride, va->texCoordPtr};
    case 4: return {__GL_VA_EDGEFLAG, 1, __GL_EDGEFLAG_TYPE, va->edgeFlagStride, va->edgeFlagPtr};
    default: return {__GL_VA_VERTEX, va->vertexSize, va->vertexType, va->vertexStride, va->vertexPtr};
    }
}

inline GLint elementBytes(const ClientArray &c) { return c.size * __glTypeSize(c.type); }
inline uint64_t round4(uint64_t n) { return (n + 3) & ~(uint64_t)3; }

// The fields of the two format words that belong to each array, in block
// order (the colour field is the colour array's in an RGBA context and the
// index array's in a colour-index one).
constexpr GLuint kFastField[kBlocks] = {0x410, 0x20C, 0x20C, 0x860, 0x1000, 0x103};
constexpr GLuint kSlowField[kBlocks] = {0x70, 0xF80, 0xF80, 0x1F000, 0x20000, 0xF};

// The element sizes and block sizes of the description
// (elements per block: 1 for glArrayElement, whose sizes are the rounded
// element size and whose element sizes stay 0).
struct Planned {
    __glVertexArraysRec d;
    uint64_t blocks;      // bytes of all blocks
    GLint elt[kBlocks];   // packed element sizes, 0 for an array not held
    uint64_t size[kBlocks];
};

// A record holds the enabled arrays the command reads in this visual: the
// colour array in an RGBA context, the index array in a colour-index one.
// An enabled array whose pointer was never given has nothing behind it to
// copy: it is left out as if disabled, never read through null.
Planned plan(__glContextRec *gc, GLenum mode, GLint first, uint64_t n, bool element)
{
    const __glVertArrayStateRec *va = &gc->state.vertArray;
    Planned p{};
    __glVertexArraysRec &d = p.d;
    GLuint held = va->vertexArrayEnables & (gc->raster.rgbMode ? ~(GLuint)__GL_VA_INDEX : ~(GLuint)__GL_VA_COLOR);
    GLuint fast = va->fast_va_flags & va->fast_va_flags_mask;
    GLuint slow = va->slow_va_flags & va->slow_va_flags_mask;
    for (int k = 0; k < kBlocks; ++k) {
        const ClientArray c = clientArray(va, k);
        if ((held & c.enable) && !c.pointer) {
            held &= ~c.enable;
            fast &= ~kFastField[k];
            slow &= ~kSlowField[k];
        }
    }
    d.vaEnables = held;
    d.fastIndex = fast;
    d.slowIndex = slow;
    if (!element) {
        d.mode = mode;
        d.first = first;
        d.count = (GLsizei)n;
    }
    for (int k = 0; k < kBlocks; ++k) {
        const ClientArray c = clientArray(va, k);
        if (!(held & c.enable))
            continue;
        p.elt[k] = elementBytes(c);
        p.size[k] = round4((element ? 1 : n) * (uint64_t)p.elt[k]);
        p.blocks += p.size[k];
    }
    return p;
}

// The record of a plan: header and description, the blocks filled by
// fill(k, destination) for each enabled array, the pad bytes zero. False
// when nothing was stored (an error record, or the list out of memory).
template <class Fill>
bool store(__glContextRec *gc, GLuint op, Planned &p, bool element, Fill &&fill)
{
    const uint64_t payload = __GL_VA_DESC_BYTES + p.blocks;
    // Too large for a record: the list reports it each time it runs, and
    // stays usable.
    if (payload + 8 > __GL_MAX_RECORD_BYTES) {
        __glListError(gc, GL_OUT_OF_MEMORY);
        return false;
    }
    __glVertexArraysRec &d = p.d;
    GLint *sizes[kBlocks] = {&d.normalArraySize, &d.colorArraySize, &d.indexArraySize, &d.texCoordArraySize,
                             &d.edgeFlagArraySize, &d.vertexArraySize};
    GLsizei *elts[kBlocks] = {&d.normalBytesPerElt, &d.colorBytesPerElt, &d.indexBytesPerElt,
                              &d.texCoordBytesPerElt, &d.edgeFlagBytesPerElt, &d.vertexBytesPerElt};
    for (int k = 0; k < kBlocks; ++k) {
        *sizes[k] = (GLint)p.size[k];
        if (!element)
            *elts[k] = p.elt[k];
    }
    GLubyte *out = __glListRecord(gc, op, payload);
    if (!out)
        return false;
    std::memcpy(out, &d, sizeof d);
    GLubyte *b = out + __GL_VA_DESC_BYTES;
    for (int k = 0; k < kBlocks; ++k) {
        if (!p.size[k])
            continue;
        const uint64_t used = fill(k, b);
        std::memset(b + used, 0, (size_t)(p.size[k] - used));
        b += p.size[k];
    }
    return true;
}

// An index of a glDrawElements list, whatever its alignment.
inline GLuint indexAt(GLenum type, const GLubyte *p, ptrdiff_t k)
{
    switch (type) {
    case GL_UNSIGNED_BYTE: return p[k];
    case GL_UNSIGNED_SHORT: return load<GLushort>(p + 2 * k);
    default: return load<GLuint>(p + 4 * k);
    }
}

} // namespace

// What the optimiser learns of a record: the position of every vertex it
// draws, in object coordinates. A four-component position is bounded by
// where it lands, x/w, y/w, z/w; one with w <= 0 lands nowhere a box could
// hold, and is given as not finite, which leaves its group without a box.

GLboolean kgl_array::boundPositions(__glBoxScan *s, GLuint slow, const GLubyte *v, ptrdiff_t n)
{
    const PositionFormat c = positionFormat(slow);
    if (!c.size)
        return GL_TRUE; // draws nothing
    const ptrdiff_t skip = (ptrdiff_t)c.size * c.typeSize;
    for (ptrdiff_t k = 0; k < n; ++k) {
        __glFloat p[4] = {0, 0, 0, 1.0f};
        readAsFloats(c.type, v + k * skip, c.size, p);
        if (c.size == 4) {
            if (!(p[3] > 0.0f) || !std::isfinite(p[3])) {
                __glBoxAddVertex(s, NAN, NAN, NAN);
                continue;
            }
            p[0] /= p[3];
            p[1] /= p[3];
            p[2] /= p[3];
        }
        __glBoxAddVertex(s, p[0], p[1], p[2]);
    }
    return GL_TRUE;
}

extern "C" {

GLint __glBytesPerArrayElt(__glContextRec *gc, GLenum array)
{
    const __glVertArrayStateRec *va = &gc->state.vertArray;
    switch (array) {
    case GL_NORMAL_ARRAY: return elementBytes(clientArray(va, 0));
    case GL_COLOR_ARRAY: return elementBytes(clientArray(va, 1));
    case GL_INDEX_ARRAY: return elementBytes(clientArray(va, 2));
    case GL_TEXTURE_COORD_ARRAY: return elementBytes(clientArray(va, 3));
    case GL_EDGE_FLAG_ARRAY: return elementBytes(clientArray(va, 4));
    case GL_VERTEX_ARRAY: return elementBytes(clientArray(va, 5));
    default: return 0;
    }
}

uint64_t __glArraySize(__glContextRec *gc, GLenum array, GLsizei count)
{
    return count > 0 ? (uint64_t)count * (uint64_t)__glBytesPerArrayElt(gc, array) : 0;
}

uint64_t __glFillArray(GLint first, GLint size, GLenum type, GLsizei stride, GLsizei count, const GLvoid *src,
                       GLubyte *dst)
{
    if (count <= 0)
        return 0;
    const ptrdiff_t e = (ptrdiff_t)size * __glTypeSize(type);
    const ptrdiff_t step = stride ? stride : e;
    const GLubyte *s = (const GLubyte *)src + (ptrdiff_t)first * step;
    if (step == e) {
        std::memcpy(dst, s, (size_t)(e * count));
    } else {
        for (GLsizei k = 0; k < count; ++k, s += step)
            std::memcpy(dst + (ptrdiff_t)k * e, s, (size_t)e);
    }
    return (uint64_t)e * (uint64_t)count;
}

void _com_ArrayElement(GLint i)
{
    __GL_SETUP();
    if (gc->list.mode == GL_COMPILE_AND_EXECUTE)
        gc->execProc->ArrayElement(i);
    Planned p = plan(gc, 0, 0, 1, true);
    const __glVertArrayStateRec *va = &gc->state.vertArray;
    store(gc, __GL_OP_ARRAY_ELEMENT, p, true, [&](int k, GLubyte *b) {
        const ClientArray c = clientArray(va, k);
        return __glFillArray(i, c.size, c.type, c.stride, 1, c.pointer, b);
    });
}

void _com_DrawArrays(GLenum mode, GLint first, GLsizei count)
{
    __GL_SETUP();
    if (gc->list.mode == GL_COMPILE_AND_EXECUTE)
        gc->execProc->DrawArrays(mode, first, count);
    if (const GLenum e = drawArgumentError(mode, count)) {
        __glListError(gc, e);
        return;
    }
    Planned p = plan(gc, mode, first, (uint64_t)count, false);
    const __glVertArrayStateRec *va = &gc->state.vertArray;
    store(gc, __GL_OP_DRAW_ARRAYS, p, false, [&](int k, GLubyte *b) {
        const ClientArray c = clientArray(va, k);
        return __glFillArray(first, c.size, c.type, c.stride, count, c.pointer, b);
    });
}

void _com_DrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid *indices)
{
    __GL_SETUP();
    if (gc->list.mode == GL_COMPILE_AND_EXECUTE)
        gc->execProc->DrawElements(mode, count, type, indices);
    if (const GLenum e = drawArgumentError(mode, count, type)) {
        __glListError(gc, e);
        return;
    }
    // Stored in index order, so that the record replays as a draw-arrays
    // record of count elements.
    Planned p = plan(gc, mode, 0, (uint64_t)count, false);
    const __glVertArrayStateRec *va = &gc->state.vertArray;
    const GLubyte *ix = (const GLubyte *)indices;
    store(gc, __GL_OP_DRAW_ELEMENTS, p, false, [&](int k, GLubyte *b) {
        const ClientArray c = clientArray(va, k);
        const ptrdiff_t e = elementBytes(c);
        const ptrdiff_t step = c.stride ? c.stride : e;
        const GLubyte *src = (const GLubyte *)c.pointer;
        for (GLsizei j = 0; j < count; ++j)
            std::memcpy(b + (ptrdiff_t)j * e, src + (ptrdiff_t)indexAt(type, ix, j) * step, (size_t)e);
        return (uint64_t)e * (uint64_t)count;
    });
}

GLboolean __glBoundsArrayElement(__glBoxScan *s, const GLubyte *p, GLuint len)
{
    __glVertexArraysRec d;
    if (!readRecord(p, len, false, &d))
        return GL_TRUE;
    return boundPositions(s, d.slowIndex, recordArrays(d, p + __GL_VA_DESC_BYTES).vertex, 1);
}

GLboolean __glBoundsDrawArrays(__glBoxScan *s, const GLubyte *p, GLuint len)
{
    __glVertexArraysRec d;
    if (!readRecord(p, len, true, &d))
        return GL_TRUE;
    return boundPositions(s, d.slowIndex, recordArrays(d, p + __GL_VA_DESC_BYTES).vertex, d.count);
}

} // extern "C"
