/* The array records of display lists: glArrayElement, glDrawArrays and
 * glDrawElements compiled into a 72-byte description of the arrays and
 * packed copies of the elements they read, and the record source of the
 * array family that replays them.
 *
 * A record's payload is the description, then the blocks of the arrays
 * that were enabled, in the order normal, colour, index, texture
 * coordinate, edge flag, vertex. A block's place comes from the stored
 * sizes of the blocks before it (each a multiple of 4), never from a count
 * times a stride; its elements are packed (the skip is the element size),
 * and element 0 of a draw-arrays block is the application's element
 * `first`. */
#ifndef KELPAN_ARRAY_RECORDS_H
#define KELPAN_ARRAY_RECORDS_H

#include "array/array_frame.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

extern "C" {

struct __glBoxScan;

typedef struct __glVertexArraysRec {
    GLenum mode;
    GLint first;
    GLsizei count;
    GLuint vaEnables;
    GLuint fastIndex;
    GLuint slowIndex;
    GLsizei vertexBytesPerElt, normalBytesPerElt, colorBytesPerElt, indexBytesPerElt, texCoordBytesPerElt,
        edgeFlagBytesPerElt;
    GLint vertexArraySize, normalArraySize, colorArraySize, indexArraySize, texCoordArraySize,
        edgeFlagArraySize;
} __glVertexArraysRec;

/* Every replay routine of the three record families: the context, the
 * record's description and the record again (the blocks start 72 bytes
 * behind it). */
typedef void (*__glArrayRecordProc)(__glContextRec *gc, const __glVertexArraysRec *dlArrays, const GLubyte *pc);

extern const __glArrayRecordProc __glArrayElementDLISTTable[256];
extern const __glArrayRecordProc __glDrawArrayDLISTTable[256];
void __glArrayElementDLISTNoOp(__glContextRec *gc, const __glVertexArraysRec *dlArrays, const GLubyte *pc);
void __glArrayElementDLISTGeneral(__glContextRec *gc, const __glVertexArraysRec *dlArrays, const GLubyte *pc);
void __glDrawArrayDLISTNoOp(__glContextRec *gc, const __glVertexArraysRec *dlArrays, const GLubyte *pc);
void __glDrawArrayDLISTGeneral(__glContextRec *gc, const __glVertexArraysRec *dlArrays, const GLubyte *pc);
/* The draw records of a list replayed under its bounding boxes. */
extern const __glArrayRecordProc __glDrawArrayBBoxDLISTTable[256];
void __glDrawArrayBBoxDLISTNoOp(__glContextRec *gc, const __glVertexArraysRec *dlArrays, const GLubyte *pc);
void __glDrawArrayBBoxDLISTGeneral(__glContextRec *gc, const __glVertexArraysRec *dlArrays, const GLubyte *pc);
/* The routine name of a slot, for tracing and messages. */
const char *__glArrayElementDLISTRoutineName(unsigned slot);
const char *__glDrawArrayDLISTRoutineName(unsigned slot);
const char *__glDrawArrayBBoxDLISTRoutineName(unsigned slot);

/* The array-state services the compile functions use. */
/* Bytes of one packed element of an array (GL_VERTEX_ARRAY, ...), and of
 * count of them. */
GLint __glBytesPerArrayElt(__glContextRec *gc, GLenum array);
uint64_t __glArraySize(__glContextRec *gc, GLenum array, GLsizei count);
/* Copies count elements from element first of a client array into packed
 * bytes at dst; returns the bytes written. */
uint64_t __glFillArray(GLint first, GLint size, GLenum type, GLsizei stride, GLsizei count, const GLvoid *src,
                       GLubyte *dst);
}

static_assert(sizeof(__glVertexArraysRec) == 72, "the array description is 72 bytes");
static_assert(offsetof(__glVertexArraysRec, mode) == 0 && offsetof(__glVertexArraysRec, first) == 4 &&
                  offsetof(__glVertexArraysRec, count) == 8 && offsetof(__glVertexArraysRec, vaEnables) == 12 &&
                  offsetof(__glVertexArraysRec, fastIndex) == 16 && offsetof(__glVertexArraysRec, slowIndex) == 20,
              "the description's head");
static_assert(offsetof(__glVertexArraysRec, vertexBytesPerElt) == 24 &&
                  offsetof(__glVertexArraysRec, normalBytesPerElt) == 28 &&
                  offsetof(__glVertexArraysRec, colorBytesPerElt) == 32 &&
                  offsetof(__glVertexArraysRec, indexBytesPerElt) == 36 &&
                  offsetof(__glVertexArraysRec, texCoordBytesPerElt) == 40 &&
                  offsetof(__glVertexArraysRec, edgeFlagBytesPerElt) == 44,
              "the element sizes");
static_assert(offsetof(__glVertexArraysRec, vertexArraySize) == 48 &&
                  offsetof(__glVertexArraysRec, normalArraySize) == 52 &&
                  offsetof(__glVertexArraysRec, colorArraySize) == 56 &&
                  offsetof(__glVertexArraysRec, indexArraySize) == 60 &&
                  offsetof(__glVertexArraysRec, texCoordArraySize) == 64 &&
                  offsetof(__glVertexArraysRec, edgeFlagArraySize) == 68,
              "the block sizes");

#define __GL_OP_DRAW_ARRAYS 197u
#define __GL_OP_ARRAY_ELEMENT 198u
#define __GL_OP_DRAW_ELEMENTS 208u
#define __GL_VA_DESC_BYTES 72u

namespace kgl_array {

/* The packed size of one element of each array of a slow format word (0
 * for an array it has not), in block order: normal, colour, index,
 * texture, edge flag, vertex. */
struct RecordElementSizes {
    GLint normal, color, index, texCoord, edgeFlag, vertex;
};

inline RecordElementSizes elementSizesOf(GLuint slow)
{
    static constexpr GLint kVT[4] = {2, 4, 4, 8};                 /* short, int, float, double */
    static constexpr GLint kCT[8] = {1, 1, 2, 2, 4, 4, 4, 8};     /* b, ub, s, us, i, ui, f, d */
    static constexpr GLint kIT[5] = {1, 2, 4, 4, 8};              /* ub, s, i, f, d */
    static constexpr GLint kNT[5] = {1, 2, 4, 4, 8};              /* b, s, i, f, d */
    RecordElementSizes s{};
    const GLuint v = slow & 0xF, n = (slow >> 4) & 7, c = (slow >> 7) & 0x1F, t = (slow >> 12) & 0x1F;
    if (v >= 1 && v <= 12)
        s.vertex = ((GLint)(v - 1) % 3 + 2) * kVT[(v - 1) / 3];
    if (n >= 1 && n <= 5)
        s.normal = 3 * kNT[n - 1];
    if (c >= 1 && c <= 16)
        s.color = ((GLint)(c - 1) / 8 + 3) * kCT[(c - 1) % 8];
    else if (c >= 17 && c <= 21)
        s.index = kIT[c - 17];
    if (t >= 1 && t <= 16)
        s.texCoord = ((GLint)(t - 1) / 4 + 1) * kVT[(t - 1) % 4];
    if (slow & 0x20000)
        s.edgeFlag = 1;
    return s;
}

/* The description of the record whose payload is p (len bytes), copied
 * out of list memory, when the record holds every element its format words
 * say it reads: count elements of each block (one for an array-element
 * record) within the block's stored size, the blocks within the payload.
 * False for anything else, which is then not replayed. */
inline bool readRecord(const GLubyte *p, GLuint len, bool draw, __glVertexArraysRec *out)
{
    if (len < __GL_VA_DESC_BYTES)
        return false;
    // The checks read the list itself, in straight lines; the copy is made
    // once they pass (a read of the copy just written would wait for its
    // stores).
    auto field = [p](size_t off) { return load<GLint>(p + off); };
    const GLint sN = field(52), sC = field(56), sI = field(60), sT = field(64), sE = field(68), sV = field(48);
    // A size that is negative or not a multiple of 4 is no block size.
    if (((GLuint)sN | (GLuint)sC | (GLuint)sI | (GLuint)sT | (GLuint)sE | (GLuint)sV) & 0x80000003u)
        return false;
    const uint64_t total = (uint64_t)sN + (uint64_t)sC + (uint64_t)sI + (uint64_t)sT + (uint64_t)sE + (uint64_t)sV;
    if (total > (uint64_t)len - __GL_VA_DESC_BYTES)
        return false;
    const GLsizei count = field(8);
    if (draw && (count < 0 || (GLuint)field(0) > GL_POLYGON))
        return false;
    const RecordElementSizes e = elementSizesOf((GLuint)field(20));
    const uint64_t n = draw ? (uint64_t)count : 1;
    // Each array the format words read: its elements packed (a draw
    // record's skip is the element size) and all of them in its block.
    auto holds = [&](GLint need, size_t skipAt, GLint size) {
        return !need || ((!draw || field(skipAt) == need) && n * (uint64_t)need <= (uint64_t)size);
    };
    if (!holds(e.normal, 28, sN) || !holds(e.color, 32, sC) || !holds(e.index, 36, sI) ||
        !holds(e.texCoord, 40, sT) || !holds(e.edgeFlag, 44, sE) || !holds(e.vertex, 24, sV))
        return false;
    std::memcpy(out, p, sizeof *out);
    return true;
}

/* The record source: the blocks behind a description as an ArraySet whose
 * skips are the packed element sizes; vertex k of the record is element k. */
inline ArraySet recordArrays(const __glVertexArraysRec &d, const GLubyte *blocks)
{
    ArraySet a;
    const GLubyte *p = blocks;
    a.normal = p;
    p += d.normalArraySize;
    a.color = p;
    p += d.colorArraySize;
    a.index = p;
    p += d.indexArraySize;
    a.texCoord = p;
    p += d.texCoordArraySize;
    a.edgeFlag = p;
    p += d.edgeFlagArraySize;
    a.vertex = p;
    a.normalSkip = d.normalBytesPerElt;
    a.colorSkip = d.colorBytesPerElt;
    a.indexSkip = d.indexBytesPerElt;
    a.texCoordSkip = d.texCoordBytesPerElt;
    a.edgeFlagSkip = d.edgeFlagBytesPerElt;
    a.vertexSkip = d.vertexBytesPerElt;
    return a;
}

/* The position format of a slow format word: components (0: none) and
 * their type. */
struct PositionFormat {
    int size;
    CompType type;
    int typeSize;
};

inline PositionFormat positionFormat(GLuint slow)
{
    static constexpr CompType kT[4] = {CT_SHORT, CT_INT, CT_FLOAT, CT_DOUBLE};
    static constexpr int kS[4] = {2, 4, 4, 8};
    const GLuint v = slow & 0xF;
    if (v < 1 || v > 12)
        return {0, CT_FLOAT, 4};
    return {(int)(v - 1) % 3 + 2, kT[(v - 1) / 3], kS[(v - 1) / 3]};
}

/* The colours of a record follow the visual of the context that replays
 * it: the colour field of the other kind (a list shared between an RGBA
 * and a colour-index context) is dropped, so the vertices take the current
 * colour or index, as they would without that array. */
inline GLuint replaySlowIndex(const __glContextRec *gc, GLuint slow)
{
    const GLuint c = (slow >> 7) & 0x1F;
    const bool index = c >= 17;
    if (c != 0 && index == (gc->raster.rgbMode != 0))
        slow &= ~0xF80u;
    return slow;
}

/* The fast slot a record replays through: the lighting bit of the moment,
 * and no colour field in a colour-index context. */
inline GLuint replayFastIndex(const __glContextRec *gc, GLuint fast)
{
    fast &= ~(GLuint)F_LIT;
    if (gc->state.enables.lighting.lighting)
        fast |= F_LIT;
    if (!gc->raster.rgbMode)
        fast &= ~(GLuint)F_C_MASK;
    return fast;
}

/* Whether a draw record must take the general routine: a format no fast
 * routine serves, a user clip plane (each vertex's eye coordinates are
 * needed), or normals that texture generation reads with lighting off
 * (the unlit fast members read none). */
inline bool drawNeedsGeneral(const __glContextRec *gc, GLuint fast)
{
    if (fast & F_GENERAL)
        return true;
    if (gc->state.enables.transform.clipPlanesMask)
        return true;
    return !(fast & F_LIT) && (fast & F_N) && (gc->vertex.needs & __GL_NEED_NORM);
}

/* What the optimiser learns of n packed positions of a record of slow
 * format word `slow`: each one in object coordinates. */
GLboolean boundPositions(struct __glBoxScan *s, GLuint slow, const GLubyte *v, ptrdiff_t n);

} // namespace kgl_array

#endif
