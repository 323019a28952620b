/* The vertex-array family's vocabulary: the fast format index and the
 * routine names it gives, where the elements of each array lie (ArraySet),
 * the source policies that say which element a vertex is, and the argument
 * checks of the draw commands. The fetches are in array_fetch.h, the batch
 * frame in array_frame.h. */
#ifndef KELPAN_ARRAY_FORMATS_H
#define KELPAN_ARRAY_FORMATS_H

#include "kelpan/context.h"
#include "geometry/conversions.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

namespace kgl_array {

using kgl_conv::Comp;

constexpr int kBufferSize = __GL_VERTEX_BUFFER_SIZE;

/* --- the fast format index ---------------------------------------------------- */

enum : unsigned {
    F_V_MASK = 0x03, F_C_MASK = 0x0C, F_N = 0x10, F_T_MASK = 0x60, F_LIT = 0x80,
    F_GENERAL = 0x1F00, F_G_VERTEX = 0x100, F_G_COLOR = 0x200, F_G_NORMAL = 0x400,
    F_G_TEXTURE = 0x800, F_G_EDGE = 0x1000
};
enum : int { V_NONE = 0, V_2F = 1, V_3F = 2 };
enum : int { C_NONE = 0, C_4UB = 1, C_3F = 2, C_4F = 3 };
enum : int { T_NONE = 0, T_2F = 1, T_4F = 2 };

constexpr unsigned slotV(unsigned s) { return s & 3u; }
constexpr unsigned slotC(unsigned s) { return (s >> 2) & 3u; }
constexpr unsigned slotN(unsigned s) { return (s >> 4) & 1u; }
constexpr unsigned slotT(unsigned s) { return (s >> 5) & 3u; }
constexpr unsigned slotLit(unsigned s) { return (s >> 7) & 1u; }
constexpr unsigned makeSlot(unsigned v, unsigned c, unsigned n, unsigned t, unsigned lit)
{
    return v + 4 * c + 16 * n + 32 * t + 128 * lit;
}

/* The slot whose routine serves slot s: V = 3 is served as V3F, T = 3 as no
 * texture; with keepUnlitNormal false a normal array is ignored while
 * lighting is off. V = 0 is kept: each family decides what it holds. */
constexpr unsigned fastCanonical(unsigned s, bool keepUnlitNormal)
{
    unsigned v = slotV(s), t = slotT(s), n = slotN(s);
    if (v == 3)
        v = 2;
    if (t == 3)
        t = 0;
    if (!slotLit(s) && !keepUnlitNormal)
        n = 0;
    return makeSlot(v, slotC(s), n, t, slotLit(s));
}

/* The routine name a slot holds: prefix + Lit + V2F/V3F + C4UB/C3F/C4F +
 * T2F/T4F + N3F, of the canonical slot; emptyName for V = 0 (followed by
 * the array parts when withParts). */
struct RoutineName {
    char s[64];
};

constexpr void appendName(RoutineName &r, int &k, const char *p)
{
    while (*p && k < (int)sizeof r.s - 1)
        r.s[k++] = *p++;
    r.s[k] = 0;
}

constexpr RoutineName makeRoutineName(const char *prefix, const char *emptyName, bool withParts, unsigned slot,
                                      bool keepUnlitNormal)
{
    RoutineName r{};
    int k = 0;
    const unsigned c = fastCanonical(slot, keepUnlitNormal);
    if (slotV(c) == 0) {
        appendName(r, k, emptyName);
        if (!withParts)
            return r;
    } else {
        appendName(r, k, prefix);
    }
    if (slotLit(c))
        appendName(r, k, "Lit");
    if (slotV(c) == 1)
        appendName(r, k, "V2F");
    else if (slotV(c) == 2)
        appendName(r, k, "V3F");
    const char *const colors[4] = {"", "C4UB", "C3F", "C4F"};
    appendName(r, k, colors[slotC(c)]);
    const char *const texs[3] = {"", "T2F", "T4F"};
    appendName(r, k, texs[slotT(c)]);
    if (slotN(c))
        appendName(r, k, "N3F");
    return r;
}

constexpr bool sameName(const RoutineName &a, const char *b)
{
    int k = 0;
    for (; a.s[k] && b[k]; ++k)
        if (a.s[k] != b[k])
            return false;
    return a.s[k] == b[k];
}

struct NameTable {
    RoutineName n[256];
};

constexpr NameTable makeNameTable(const char *prefix, const char *emptyName, bool withParts, bool keepUnlitNormal)
{
    NameTable t{};
    for (unsigned s = 0; s < 256; ++s)
        t.n[s] = makeRoutineName(prefix, emptyName, withParts, s, keepUnlitNormal);
    return t;
}

/* How many different routines a slot rule asks for: the slots that are
 * their own canonical slot (function addresses cannot be told apart in a
 * constant expression, slot numbers can). */
constexpr int distinctSlots(bool keepUnlitNormal, bool noOpWithoutVertex)
{
    int n = noOpWithoutVertex ? 1 : 0;
    for (unsigned s = 0; s < 256; ++s)
        n += fastCanonical(s, keepUnlitNormal) == s && !(noOpWithoutVertex && slotV(s) == 0);
    return n;
}

/* Every slot holds the routine of its canonical slot. */
template <class Table>
constexpr bool followsCanonical(const Table &t, bool keepUnlitNormal)
{
    for (unsigned s = 0; s < 256; ++s)
        if (t[s] != t[fastCanonical(s, keepUnlitNormal)])
            return false;
    return true;
}

/* The 256-slot table of a routine family: slot S holds what entry.template
 * operator()<S>() gives, so one call site states how a slot picks its
 * routine, e.g. slotTable<Proc>([]<unsigned S>() { return &routine<S>; }). */
template <class Proc, class Entry, std::size_t... S>
constexpr std::array<Proc, sizeof...(S)> slotTableOf(Entry entry, std::index_sequence<S...>)
{
    return {{entry.template operator()<(unsigned)S>()...}};
}
template <class Proc, class Entry>
constexpr std::array<Proc, 256> slotTable(Entry entry)
{
    return slotTableOf<Proc>(entry, std::make_index_sequence<256>{});
}

/* --- where the elements are --------------------------------------------------- */

struct ArraySet {
    const GLubyte *vertex, *normal, *color, *index, *texCoord, *edgeFlag;
    ptrdiff_t vertexSkip, normalSkip, colorSkip, indexSkip, texCoordSkip, edgeFlagSkip;
};

inline ArraySet clientArrays(const __glVertArrayStateRec *va)
{
    ArraySet a;
    a.vertex = (const GLubyte *)va->vertexPtr;
    a.normal = (const GLubyte *)va->normalPtr;
    a.color = (const GLubyte *)va->colorPtr;
    a.index = (const GLubyte *)va->indexPtr;
    a.texCoord = (const GLubyte *)va->texCoordPtr;
    a.edgeFlag = (const GLubyte *)va->edgeFlagPtr;
    a.vertexSkip = va->vertexSkip;
    a.normalSkip = va->normalSkip;
    a.colorSkip = va->colorSkip;
    a.indexSkip = va->indexSkip;
    a.texCoordSkip = va->texCoordSkip;
    a.edgeFlagSkip = va->edgeFlagSkip;
    return a;
}

/* The error glDrawArrays's arguments earn, or GL_NO_ERROR; glDrawElements
 * passes its index type too. Executed and compiled calls share it, each
 * recording the error its own way. */
inline GLenum drawArgumentError(GLenum mode, GLsizei count)
{
    if (mode > GL_POLYGON)
        return GL_INVALID_ENUM;
    return count < 0 ? GL_INVALID_VALUE : GL_NO_ERROR;
}

inline GLenum drawArgumentError(GLenum mode, GLsizei count, GLenum type)
{
    const GLenum e = drawArgumentError(mode, count);
    if (e == GL_NO_ERROR && type != GL_UNSIGNED_BYTE && type != GL_UNSIGNED_SHORT && type != GL_UNSIGNED_INT)
        return GL_INVALID_ENUM;
    return e;
}

/* Element e of one array. Only called for arrays that are read, so the
 * address of a disabled (possibly null) array is never formed. */
[[gnu::always_inline]] inline const GLubyte *elementAt(const GLubyte *base, ptrdiff_t skip, ptrdiff_t e)
{
    return base + e * skip;
}

template <class T>
[[gnu::always_inline]] inline T load(const GLubyte *p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

struct SequentialSource {
    ptrdiff_t first;
    [[gnu::always_inline]] ptrdiff_t operator()(ptrdiff_t k) const { return first + k; }
};

template <class T>
struct IndexSource {
    const GLubyte *indices;
    [[gnu::always_inline]] ptrdiff_t operator()(ptrdiff_t k) const
    {
        return (ptrdiff_t)load<T>(indices + k * (ptrdiff_t)sizeof(T));
    }
};

} // namespace kgl_array

#endif
