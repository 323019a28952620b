// Vertex-array state: the pointer commands and their format words, and
// glInterleavedArrays.
#include "kelpan/context.h"
#include "core/entries.h"
#include "array/array.h"

#include <cstring>

namespace {

// Fields of the two format words, per array.
constexpr GLuint kFastVertex = 0x103, kFastColor = 0x20C, kFastNormal = 0x410, kFastTexture = 0x860,
                 kFastEdge = 0x1000;
// Slow word layout: bits 0-3 vertex, 4-6 normal, 7-11 colour or index, 12-16 texture, 17 edge
// flag. elementSizesOf and positionFormat decode these same positions, so a field that moves here
// must move there too; 0 in a field means no array.
constexpr GLuint kSlowVertex = 0xF, kSlowNormal = 0x70, kSlowColor = 0xF80, kSlowTexture = 0x1F000,
                 kSlowEdge = 0x20000;

// Replaces one array's field in both words and leaves the other arrays' bits alone. The new values
// are ORed in unmasked, so they must lie within their masks. Each fast mask but the edge flag's
// covers slot bits and one bit above the low eight (vertex: 0x3 and 0x100), so going from doubles
// to 3 floats clears 0x100 as it sets 2.
void setFields(__glVertArrayStateRec *va, GLuint fastMask, GLuint fast, GLuint slowMask, GLuint slow)
{
    va->fast_va_flags = (va->fast_va_flags & ~fastMask) | fast;
    va->slow_va_flags = (va->slow_va_flags & ~slowMask) | slow;
}

// A stride of 0 means packed elements in GL, so the step becomes the element size: 3 floats with
// stride 0 step 12 bytes, with stride 32 they step 32.
GLint skipOf(GLsizei stride, GLint elementSize) { return stride ? stride : elementSize; }

// Position of a type in the vertex and texture order (SHORT, INT, FLOAT,
// DOUBLE), 1-based; 0 when not one of them.
GLuint shortIntFloatDouble(GLenum type)
{
    switch (type) {
    case GL_SHORT: return 1;
    case GL_INT: return 2;
    case GL_FLOAT: return 3;
    case GL_DOUBLE: return 4;
    default: return 0;
    }
}

// Codes 1 to 5 follow the kNT table of elementSizesOf, which looks up code - 1. The 0 for other
// types, unsigned ones included, is what normalPointer turns into GL_INVALID_ENUM.
GLuint normalCode(GLenum type)
{
    switch (type) {
    case GL_BYTE: return 1;
    case GL_SHORT: return 2;
    case GL_INT: return 3;
    case GL_FLOAT: return 4;
    case GL_DOUBLE: return 5;
    default: return 0;
    }
}

// The order must match kCT in elementSizesOf. The codes run 1 to 8 so that colorPointer can add 8
// for four components and still stay below the index codes.
GLuint colorTypeCode(GLenum type)
{
    switch (type) {
    case GL_BYTE: return 1;
    case GL_UNSIGNED_BYTE: return 2;
    case GL_SHORT: return 3;
    case GL_UNSIGNED_SHORT: return 4;
    case GL_INT: return 5;
    case GL_UNSIGNED_INT: return 6;
    case GL_FLOAT: return 7;
    case GL_DOUBLE: return 8;
    default: return 0;
    }
}

// Index codes share the colour field of the slow word and start at 17, just past the last colour
// code (four doubles, 8 + 8 = 16). replaySlowIndex tells the two kinds apart by c >= 17.
GLuint indexCode(GLenum type)
{
    switch (type) {
    case GL_UNSIGNED_BYTE: return 17;
    case GL_SHORT: return 18;
    case GL_INT: return 19;
    case GL_FLOAT: return 20;
    case GL_DOUBLE: return 21;
    default: return 0;
    }
}

// The common checks: a bad size or a negative stride or count is
// GL_INVALID_VALUE, then a bad type GL_INVALID_ENUM. True when the call
// may go on.
bool checkPointer(__glContextRec *gc, bool sizeOk, GLsizei stride, GLsizei count, bool typeOk)
{
    // Value errors win over type errors: size 5 with an unknown type reports GL_INVALID_VALUE.
    // Callers run this before they store anything, so a refused call leaves the array state as it
    // was.
    if (!sizeOk || stride < 0 || count < 0) {
        __glSetError(gc, GL_INVALID_VALUE);
        return false;
    }
    if (!typeOk) {
        __glSetError(gc, GL_INVALID_ENUM);
        return false;
    }
    return true;
}

// Where one array's client state lives in the record; size and type are
// null for the arrays that have none.
using VA = __glVertArrayStateRec;
// Pointers to members let storeArray serve all six arrays with one body. A null size or type means
// the record has no such field, and storeArray tests for it before writing.
struct ArrayFields {
    const GLvoid *VA::*ptr;
    GLsizei VA::*stride;
    GLsizei VA::*count;
    GLint VA::*skip;
    GLint VA::*size;
    GLenum VA::*type;
};
constexpr ArrayFields kVertexFields{&VA::vertexPtr, &VA::vertexStride, &VA::vertexCount,
                                    &VA::vertexSkip, &VA::vertexSize, &VA::vertexType};
// Normals have three components by definition, so no size is kept; the 3 that normalPointer passes
// is dropped.
constexpr ArrayFields kNormalFields{&VA::normalPtr, &VA::normalStride, &VA::normalCount,
                                    &VA::normalSkip, nullptr,         &VA::normalType};
constexpr ArrayFields kColorFields{&VA::colorPtr, &VA::colorStride, &VA::colorCount,
                                   &VA::colorSkip, &VA::colorSize,  &VA::colorType};
constexpr ArrayFields kIndexFields{&VA::indexPtr, &VA::indexStride, &VA::indexCount,
                                   &VA::indexSkip, nullptr,         &VA::indexType};
constexpr ArrayFields kTexCoordFields{&VA::texCoordPtr,  &VA::texCoordStride, &VA::texCoordCount,
                                      &VA::texCoordSkip, &VA::texCoordSize,   &VA::texCoordType};
// Edge flags have neither size nor type; the 1 and 0 that edgeFlagPointer passes for them are not
// stored.
constexpr ArrayFields kEdgeFlagFields{&VA::edgeFlagPtr, &VA::edgeFlagStride, &VA::edgeFlagCount,
                                      &VA::edgeFlagSkip, nullptr,           nullptr};

// What every pointer command stores once its checks pass: the size and
// type, the stride, the count (EXT forms only), the pointer and the step
// between elements (elementBytes for a packed array).
void storeArray(VA *va, const ArrayFields &f, GLint size, GLenum type, GLsizei stride, GLsizei count,
                const GLvoid *p, bool ext, GLint elementBytes)
{
    if (f.size)
        va->*f.size = size;
    if (f.type)
        va->*f.type = type;
    // The stride is kept as the application gave it, 0 included, apart from the step actually
    // used, which goes into the skip.
    va->*f.stride = stride;
    // The plain commands pass a count of 0 just to satisfy checkPointer; writing it would wipe the
    // count an earlier EXT call stored.
    if (ext)
        va->*f.count = count;
    va->*f.ptr = p;
    va->*f.skip = skipOf(stride, elementBytes);
}

void vertexPointer(GLint size, GLenum type, GLsizei stride, GLsizei count, const GLvoid *p, bool ext)
{
    __glContextRec *gc = __gl.context;
    const GLuint t = shortIntFloatDouble(type);
    if (!checkPointer(gc, size >= 2 && size <= 4, stride, count, t != 0))
        return;
    __glVertArrayStateRec *va = &gc->state.vertArray;
    storeArray(va, kVertexFields, size, type, stride, count, p, ext, size * __glTypeSize(type));
    // 0x100 is the default for formats without a fast slot code, such as shorts, doubles or 4
    // floats. It lies above the eight bits that index the replay tables.
    GLuint fast = 0x100;
    if (type == GL_FLOAT && size == 2)
        fast = 1;
    else if (type == GL_FLOAT && size == 3)
        fast = 2;
    // t is at least 1 once the checks pass, so t - 1 can't wrap. Codes run 1 to 12: 3 floats give
    // 3 * 2 + 2 = 8, which elementSizesOf reads back as (7 % 3 + 2) * 4 = 12 bytes.
    setFields(va, kFastVertex, fast, kSlowVertex, 3 * (t - 1) + (GLuint)(size - 1));
}

void normalPointer(GLenum type, GLsizei stride, GLsizei count, const GLvoid *p, bool ext)
{
    __glContextRec *gc = __gl.context;
    const GLuint code = normalCode(type);
    if (!checkPointer(gc, true, stride, count, code != 0))
        return;
    __glVertArrayStateRec *va = &gc->state.vertArray;
    storeArray(va, kNormalFields, 3, type, stride, count, p, ext, 3 * __glTypeSize(type));
    // GL_FLOAT is the one normal type with a fast code. Its slow code 4 becomes 0x40 in bits 4-6.
    setFields(va, kFastNormal, type == GL_FLOAT ? 0x10u : 0x400u, kSlowNormal, code << 4);
}

void colorPointer(GLint size, GLenum type, GLsizei stride, GLsizei count, const GLvoid *p, bool ext)
{
    __glContextRec *gc = __gl.context;
    const GLuint t = colorTypeCode(type);
    if (!checkPointer(gc, size == 3 || size == 4, stride, count, t != 0))
        return;
    __glVertArrayStateRec *va = &gc->state.vertArray;
    // Stored before the mode test below, so the pointer, type and step are recorded even when the
    // format words are left alone.
    storeArray(va, kColorFields, size, type, stride, count, p, ext, size * __glTypeSize(type));
    // In colour-index mode the colour array is stored but feeds nothing.
    if (!gc->raster.rgbMode)
        return;
    GLuint fast = 0x200;
    if (type == GL_UNSIGNED_BYTE && size == 4)
        fast = 1u << 2;
    else if (type == GL_FLOAT && size == 3)
        fast = 2u << 2;
    else if (type == GL_FLOAT && size == 4)
        fast = 3u << 2;
    // Three components take codes 1 to 8, four take 9 to 16: 4 unsigned bytes give 8 + 2 = 10,
    // read back as (9 / 8 + 3) * 1 = 4 bytes.
    setFields(va, kFastColor, fast, kSlowColor, (8 * (GLuint)(size - 3) + t) << 7);
}

void indexPointer(GLenum type, GLsizei stride, GLsizei count, const GLvoid *p, bool ext)
{
    __glContextRec *gc = __gl.context;
    const GLuint code = indexCode(type);
    if (!checkPointer(gc, true, stride, count, code != 0))
        return;
    __glVertArrayStateRec *va = &gc->state.vertArray;
    storeArray(va, kIndexFields, 1, type, stride, count, p, ext, __glTypeSize(type));
    // The mirror of colorPointer's test: both arrays write the same field, so in RGBA mode an
    // index array must not overwrite the colour format.
    if (gc->raster.rgbMode)
        return;
    // No index type has a fast code, so the fast word gets 0x200 with the colour slot bits
    // cleared.
    setFields(va, kFastColor, 0x200, kSlowColor, code << 7);
}

void texCoordPointer(GLint size, GLenum type, GLsizei stride, GLsizei count, const GLvoid *p, bool ext)
{
    __glContextRec *gc = __gl.context;
    const GLuint t = shortIntFloatDouble(type);
    if (!checkPointer(gc, size >= 1 && size <= 4, stride, count, t != 0))
        return;
    __glVertArrayStateRec *va = &gc->state.vertArray;
    storeArray(va, kTexCoordFields, size, type, stride, count, p, ext, size * __glTypeSize(type));
    // Fast codes exist for 2 and 4 floats; 1 or 3 floats and every other type take 0x800.
    GLuint fast = 0x800;
    if (type == GL_FLOAT && size == 2)
        fast = 1u << 5;
    else if (type == GL_FLOAT && size == 4)
        fast = 2u << 5;
    // Here the size is the major part and the type the minor, the reverse of the vertex code: 2
    // floats give 4 * 1 + 3 = 7, read back as (6 / 4 + 1) * 4 = 8 bytes.
    setFields(va, kFastTexture, fast, kSlowTexture, (4 * (GLuint)(size - 1) + t) << 12);
}

void edgeFlagPointer(GLsizei stride, GLsizei count, const GLvoid *p, bool ext)
{
    __glContextRec *gc = __gl.context;
    if (!checkPointer(gc, true, stride, count, true))
        return;
    __glVertArrayStateRec *va = &gc->state.vertArray;
    storeArray(va, kEdgeFlagFields, 1, 0, stride, count, p, ext, 1);
    // There is one edge flag format and no slot bit for it, so field and mask are the same value
    // in both words.
    setFields(va, kFastEdge, kFastEdge, kSlowEdge, kSlowEdge);
}

// The interleaved formats: which arrays, their sizes, the colour type, the
// offsets of colour, normal and vertex, and the element size in bytes.
struct Interleaved {
    // A size of 0 or normal == false means the format lacks that array, and its offset and type
    // are then unused. Texture coordinates need no offset, since they come first wherever they are
    // present.
    GLenum format;
    GLint texSize, colorSize, vertexSize;
    GLenum colorType;
    GLint colorOffset, normalOffset, vertexOffset, size;
    bool normal;
};

constexpr GLint kF = sizeof(GLfloat);
// Four unsigned bytes fill 4 bytes, so the floats behind them stay aligned: GL_T2F_C4UB_V3F has
// colour at 8, vertex at 12 and a size of 24.
constexpr GLint kC = 4 * sizeof(GLubyte);
constexpr Interleaved kInterleaved[] = {
    {GL_V2F, 0, 0, 2, 0, 0, 0, 0, 2 * kF, false},
    {GL_V3F, 0, 0, 3, 0, 0, 0, 0, 3 * kF, false},
    {GL_C4UB_V2F, 0, 4, 2, GL_UNSIGNED_BYTE, 0, 0, kC, kC + 2 * kF, false},
    {GL_C4UB_V3F, 0, 4, 3, GL_UNSIGNED_BYTE, 0, 0, kC, kC + 3 * kF, false},
    {GL_C3F_V3F, 0, 3, 3, GL_FLOAT, 0, 0, 3 * kF, 6 * kF, false},
    {GL_N3F_V3F, 0, 0, 3, 0, 0, 0, 3 * kF, 6 * kF, true},
    {GL_C4F_N3F_V3F, 0, 4, 3, GL_FLOAT, 0, 4 * kF, 7 * kF, 10 * kF, true},
    {GL_T2F_V3F, 2, 0, 3, 0, 0, 0, 2 * kF, 5 * kF, false},
    {GL_T4F_V4F, 4, 0, 4, 0, 0, 0, 4 * kF, 8 * kF, false},
    {GL_T2F_C4UB_V3F, 2, 4, 3, GL_UNSIGNED_BYTE, 2 * kF, 0, kC + 2 * kF, kC + 5 * kF, false},
    {GL_T2F_C3F_V3F, 2, 3, 3, GL_FLOAT, 2 * kF, 0, 5 * kF, 8 * kF, false},
    {GL_T2F_N3F_V3F, 2, 0, 3, 0, 0, 2 * kF, 5 * kF, 8 * kF, true},
    {GL_T2F_C4F_N3F_V3F, 2, 4, 3, GL_FLOAT, 2 * kF, 6 * kF, 9 * kF, 12 * kF, true},
    {GL_T4F_C4F_N3F_V4F, 4, 4, 4, GL_FLOAT, 4 * kF, 8 * kF, 11 * kF, 15 * kF, true},
};
static_assert(sizeof kInterleaved / sizeof kInterleaved[0] == 14, "the fourteen interleaved formats");

} // namespace

extern "C" {

// Returns 0 for an unknown type. The pointer commands reject such types before they multiply by
// this size, so no zero step comes from here.
GLint __glTypeSize(GLenum type)
{
    switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE:
    case __GL_EDGEFLAG_TYPE: return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT: return 2;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT: return 4;
    case GL_DOUBLE: return 8;
    default: return 0;
    }
}

void __glInitVertexArrayState(__glContextRec *gc)
{
    __glVertArrayStateRec *va = &gc->state.vertArray;
    // Both values are read before the memset, which would otherwise erase them. The slow word
    // isn't saved and restarts at 0, no format for any array.
    GLuint fast = va->fast_va_flags, fastMask = va->fast_va_flags_mask;
    memset(va, 0, sizeof *va);
    // The vertex machine's initialisation set the lighting bit of the
    // fast-path mask already; keep it.
    va->fast_va_flags = fast;
    va->fast_va_flags_mask = fastMask;
    // GL's initial array state is size 4 and GL_FLOAT; the zero that memset leaves already serves
    // for strides, counts and null pointers.
    va->vertexSize = va->colorSize = va->texCoordSize = 4;
    va->vertexType = va->normalType = va->colorType = va->indexType = va->texCoordType = GL_FLOAT;
}

void _inv_VertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid *p)
{
    vertexPointer(size, type, stride, 0, p, false);
}
void _inv_NormalPointer(GLenum type, GLsizei stride, const GLvoid *p) { normalPointer(type, stride, 0, p, false); }
void _inv_ColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid *p)
{
    colorPointer(size, type, stride, 0, p, false);
}
void _inv_IndexPointer(GLenum type, GLsizei stride, const GLvoid *p) { indexPointer(type, stride, 0, p, false); }
void _inv_TexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid *p)
{
    texCoordPointer(size, type, stride, 0, p, false);
}
void _inv_EdgeFlagPointer(GLsizei stride, const GLvoid *p) { edgeFlagPointer(stride, 0, p, false); }

// The EXT forms pass the application's count on, to be checked for a negative value and then
// stored.
void _inv_VertexPointerEXT(GLint size, GLenum type, GLsizei stride, GLsizei count, const GLvoid *p)
{
    vertexPointer(size, type, stride, count, p, true);
}
void _inv_NormalPointerEXT(GLenum type, GLsizei stride, GLsizei count, const GLvoid *p)
{
    normalPointer(type, stride, count, p, true);
}
void _inv_ColorPointerEXT(GLint size, GLenum type, GLsizei stride, GLsizei count, const GLvoid *p)
{
    colorPointer(size, type, stride, count, p, true);
}
void _inv_IndexPointerEXT(GLenum type, GLsizei stride, GLsizei count, const GLvoid *p)
{
    indexPointer(type, stride, count, p, true);
}
void _inv_TexCoordPointerEXT(GLint size, GLenum type, GLsizei stride, GLsizei count, const GLvoid *p)
{
    texCoordPointer(size, type, stride, count, p, true);
}
void _inv_EdgeFlagPointerEXT(GLsizei stride, GLsizei count, const GLboolean *p)
{
    edgeFlagPointer(stride, count, p, true);
}

void _inv_InterleavedArrays(GLenum format, GLsizei stride, const GLvoid *pointer)
{
    __glContextRec *gc = __gl.context;
    const Interleaved *f = nullptr;
    // Formats are unique in the table, so running on past the match changes nothing. Both error
    // checks come before the first client-state call, so a refused call changes no array.
    for (const Interleaved &k : kInterleaved)
        if (k.format == format)
            f = &k;
    if (!f) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    if (stride < 0) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    // The whole element's size must be filled in here: passed on as 0, each pointer command would
    // take its own array for packed. For GL_T2F_V3F the texture step would be 8 and the vertex
    // step 12 instead of 20 for both.
    if (stride == 0)
        stride = f->size;
    // Offsets are applied only to a pointer there is: a null base stays
    // without arithmetic on it.
    const GLubyte *base = (const GLubyte *)pointer;
    auto at = [base](GLint offset) -> const GLvoid * { return base ? base + offset : nullptr; };
    // No interleaved format holds edge flags or colour indices, so arrays left enabled from
    // earlier are switched off.
    _inv_DisableClientState(GL_EDGE_FLAG_ARRAY);
    _inv_DisableClientState(GL_INDEX_ARRAY);
    if (f->texSize) {
        _inv_EnableClientState(GL_TEXTURE_COORD_ARRAY);
        _inv_TexCoordPointer(f->texSize, GL_FLOAT, stride, at(0));
    } else {
        _inv_DisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    if (f->colorSize) {
        _inv_EnableClientState(GL_COLOR_ARRAY);
        // In a colour-index context this enables and stores the array, but colorPointer returns
        // before it touches the format words.
        _inv_ColorPointer(f->colorSize, f->colorType, stride, at(f->colorOffset));
    } else {
        _inv_DisableClientState(GL_COLOR_ARRAY);
    }
    if (f->normal) {
        _inv_EnableClientState(GL_NORMAL_ARRAY);
        _inv_NormalPointer(GL_FLOAT, stride, at(f->normalOffset));
    } else {
        _inv_DisableClientState(GL_NORMAL_ARRAY);
    }
    // Every format in the table has a vertex, so unlike the others this array needs no test and no
    // disable branch.
    _inv_EnableClientState(GL_VERTEX_ARRAY);
    _inv_VertexPointer(f->vertexSize, GL_FLOAT, stride, at(f->vertexOffset));
}

} // extern "C"
