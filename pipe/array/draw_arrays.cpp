// glDrawArrays and glDrawElements: the entries, the general routines and the
// tables of the fast formats, all instances of the array family's one fetch
// and one batch frame; the two differ only in their source of elements.
#include "array/array_frame.h"
#include "array/array.h"

#include <array>
#include <utility>

using namespace kgl_array;

namespace {

// With lighting off a normal array is not read (the dispatcher sends the
// call to the general routine when texture generation needs normals).
constexpr unsigned canonical(unsigned s) { return fastCanonical(s, false); }

// Shared body of both fast families. Slot S fixes the fetch at compile time, and the transform is
// fixed to kW1 without user planes, so a call with user clip planes or four-component vertices
// must not come here. Only src differs between glDrawArrays and glDrawElements.
template <unsigned S, class Source>
[[gnu::always_inline]] inline void drawFast(__glContextRec *gc, GLenum mode, GLsizei count, Source src)
{
    using F = FastFetchOf<S, kFromLast>;
    const F f(gc);
    drawFrame<F, TestXform<kW1, kNoUserPlanes>>(gc, mode, count, f, clientArrays(&gc->state.vertArray), src);
}

template <unsigned S>
void drawArrayFast(__glContextRec *gc, GLenum mode, GLint first, GLsizei count)
{
    drawFast<S>(gc, mode, count, SequentialSource{first});
}

// The index width is settled once per call by picking an IndexSource type, so the element loop is
// instantiated per width. Any type other than the two tested is read as GLuint; the switch rejects
// nothing, which is why the entry passes type to drawArgumentError first.
template <unsigned S>
void drawElementsFast(__glContextRec *gc, GLenum mode, GLsizei count, GLenum type, const GLvoid *indices)
{
    const GLubyte *p = (const GLubyte *)indices;
    switch (type) {
    case GL_UNSIGNED_BYTE: drawFast<S>(gc, mode, count, IndexSource<GLubyte>{p}); break;
    case GL_UNSIGNED_SHORT: drawFast<S>(gc, mode, count, IndexSource<GLushort>{p}); break;
    default: drawFast<S>(gc, mode, count, IndexSource<GLuint>{p}); break;
    }
}

// S is expected to be canonical already. The if constexpr keeps drawArrayFast from being
// instantiated for a slot with no vertex format.
template <unsigned S>
constexpr __glDrawArrayProc drawArrayEntry()
{
    if constexpr (slotV(S) == V_NONE)
        return __glDrawArrayNoOp;
    else
        return &drawArrayFast<S>;
}

template <unsigned S>
constexpr __glDrawElementsProc drawElementsEntry()
{
    if constexpr (slotV(S) == V_NONE)
        return __glDrawElementsNoOp;
    else
        return &drawElementsFast<S>;
}

// Passing canonical(S) rather than S makes equivalent slots share one instantiation, and so one
// address: slots 1, 17 and 97 all hold drawArrayFast<1>. The assertions below compare these
// addresses.
constexpr std::array<__glDrawArrayProc, 256> kDA =
    slotTable<__glDrawArrayProc>([]<unsigned S>() { return drawArrayEntry<canonical(S)>(); });
constexpr std::array<__glDrawElementsProc, 256> kDE =
    slotTable<__glDrawElementsProc>([]<unsigned S>() { return drawElementsEntry<canonical(S)>(); });

// The vertex format is the low two bits of a slot, so this checks slots 0, 4, 8 and so on up to
// 252.
template <class Table, class NoOp>
constexpr bool noOpWithoutVertices(const Table &t, NoOp noop)
{
    for (unsigned s = 0; s < 256; ++s)
        if (slotV(s) == 0 && t[s] != noop)
            return false;
    return true;
}

static_assert(followsCanonical(kDA, false) && followsCanonical(kDE, false),
              "every slot holds the routine of its canonical slot");
// 24 unlit and 48 lit bodies, and the NoOp.
static_assert(distinctSlots(false, true) == 72 + 1, "72 bodies per family");
static_assert(noOpWithoutVertices(kDA, __glDrawArrayNoOp) && noOpWithoutVertices(kDE, __glDrawElementsNoOp),
              "V = 0 holds the NoOp");
// Slot 53 is slot 37 plus the normal bit (16), hence one routine while unlit. With the lighting
// bit (128) added they become 181 and 165, which must stay apart.
static_assert(kDA[3] == kDA[2] && kDA[97] == kDA[1] && kDA[17] == kDA[1] && kDE[53] == kDE[37] &&
                  canonical(145) != canonical(129) && canonical(181) != canonical(165),
              "V = 3 is V3F, T = 3 is no texture, the normal counts only when lit");

// Names follow the slot rather than the shared body: slot 53 keeps N3F in its name although it
// runs the routine of slot 37. A routine's address therefore does not identify a single name.
constexpr NameTable kDANames = makeNameTable("__glDrawArray", "__glDrawArrayNoOp", false, true);
constexpr NameTable kDENames = makeNameTable("__glDrawElements", "__glDrawElementsNoOp", false, true);
static_assert(sameName(kDANames.n[0], "__glDrawArrayNoOp") && sameName(kDANames.n[6], "__glDrawArrayV3FC4UB") &&
                  sameName(kDANames.n[149], "__glDrawArrayLitV2FC4UBN3F") &&
                  sameName(kDANames.n[53], "__glDrawArrayV2FC4UBT2FN3F") &&
                  sameName(kDENames.n[53], "__glDrawElementsV2FC4UBT2FN3F") &&
                  sameName(kDENames.n[3], "__glDrawElementsV3F") &&
                  sameName(kDENames.n[231], "__glDrawElementsLitV3FC4UB"),
              "the names follow the slot rule");

// Whether a call must take the general routine: a format or array no fast
// routine serves, a user clip plane, or normals that texture generation
// reads while lighting is off. Returns the table slot otherwise.
inline bool needsGeneral(const __glContextRec *gc, GLuint *slot)
{
    const __glVertArrayStateRec *va = &gc->state.vertArray;
    const bool lit = gc->state.enables.lighting.lighting != 0;
    // An array counts only if its bit is set in both the flags and their mask. F_LIT is stripped
    // from the stored word and taken from the lighting enable instead, so a stale bit cannot pick
    // the wrong half of the table. V3F with C4UB gives slot 6 unlit and 134 lit.
    const GLuint fast = (va->fast_va_flags & va->fast_va_flags_mask & ~(GLuint)F_LIT) | (lit ? (GLuint)F_LIT : 0u);
    *slot = fast & 0xFF;
    // F_GENERAL is tested on the whole word, since the slot keeps only the low eight bits. The
    // slot is written even when the answer is true, but the callers then ignore it.
    if (fast & F_GENERAL)
        return true;
    // The fast bodies are built with kNoUserPlanes and would skip these planes.
    if (gc->state.enables.transform.clipPlanesMask)
        return true;
    // An unlit slot with a normal shares the body that reads none, so the normal would be lost to
    // whatever needs it.
    return !lit && (fast & F_N) && (gc->vertex.needs & __GL_NEED_NORM);
}

// Works from the slow format word instead of a table slot. Component count and user planes are
// tested once per call, and each combination has its own instantiation of the frame.
template <class Source>
void drawGeneral(__glContextRec *gc, GLenum mode, GLsizei count, Source src)
{
    const __glVertArrayStateRec *va = &gc->state.vertArray;
    const GeneralFetch f(gc, va->slow_va_flags & va->slow_va_flags_mask);
    // Without a vertex array the call ends before drawFrame, matching the NoOp held by the fast
    // slots without vertices.
    if (!f.hasVertex())
        return;
    const ArraySet a = clientArrays(va);
    const bool user = gc->state.enables.transform.clipPlanesMask != 0;
    if (f.fourComponents()) {
        if (user)
            drawFrame<GeneralFetch, TestXform<kObjectW, kUserPlanes>>(gc, mode, count, f, a, src);
        else
            drawFrame<GeneralFetch, TestXform<kObjectW, kNoUserPlanes>>(gc, mode, count, f, a, src);
    } else {
        if (user)
            drawFrame<GeneralFetch, TestXform<kW1, kUserPlanes>>(gc, mode, count, f, a, src);
        else
            drawFrame<GeneralFetch, TestXform<kW1, kNoUserPlanes>>(gc, mode, count, f, a, src);
    }
}

} // namespace

// Each macro lists consecutive table elements, because a plain array cannot be initialised from a
// std::array. KGL_T64(t, 64) yields elements 64 to 127, so four uses with bases 0, 64, 128 and 192
// fill the 256 slots in order.
#define KGL_T4(t, b) t[(b)], t[(b) + 1], t[(b) + 2], t[(b) + 3]
#define KGL_T16(t, b) KGL_T4(t, b), KGL_T4(t, (b) + 4), KGL_T4(t, (b) + 8), KGL_T4(t, (b) + 12)
#define KGL_T64(t, b) KGL_T16(t, b), KGL_T16(t, (b) + 16), KGL_T16(t, (b) + 32), KGL_T16(t, (b) + 48)

extern "C" {

void __glDrawArrayNoOp(__glContextRec *, GLenum, GLint, GLsizei) {}
void __glDrawElementsNoOp(__glContextRec *, GLenum, GLsizei, GLenum, const GLvoid *) {}

const __glDrawArrayProc __glDrawArrayTable[256] = {KGL_T64(kDA, 0), KGL_T64(kDA, 64), KGL_T64(kDA, 128),
                                                   KGL_T64(kDA, 192)};
const __glDrawElementsProc __glDrawElementsTable[256] = {KGL_T64(kDE, 0), KGL_T64(kDE, 64), KGL_T64(kDE, 128),
                                                         KGL_T64(kDE, 192)};

// A slot past the table gives a null pointer, which the caller must allow for.
const char *__glDrawArrayRoutineName(unsigned slot) { return slot < 256 ? kDANames.n[slot].s : nullptr; }
const char *__glDrawElementsRoutineName(unsigned slot) { return slot < 256 ? kDENames.n[slot].s : nullptr; }

void __glDrawArrayGeneral(__glContextRec *gc, GLenum mode, GLint first, GLsizei count)
{
    drawGeneral(gc, mode, count, SequentialSource{first});
}

void __glDrawElementsGeneral(__glContextRec *gc, GLenum mode, GLsizei count, GLenum type, const GLvoid *indices)
{
    const GLubyte *p = (const GLubyte *)indices;
    switch (type) {
    case GL_UNSIGNED_BYTE: drawGeneral(gc, mode, count, IndexSource<GLubyte>{p}); break;
    case GL_UNSIGNED_SHORT: drawGeneral(gc, mode, count, IndexSource<GLushort>{p}); break;
    default: drawGeneral(gc, mode, count, IndexSource<GLuint>{p}); break;
    }
}

void _out_DrawArrays(GLenum mode, GLint first, GLsizei count)
{
    __glContextRec *gc = __gl.context;
    if (const GLenum e = drawArgumentError(mode, count)) {
        __glSetError(gc, e);
        return;
    }
    // Comes after the argument check, so a rejected call only records its error, and before
    // needsGeneral, so the routine is chosen from the state this call leaves behind.
    __glDrawBuffered(gc);
    GLuint slot;
    if (needsGeneral(gc, &slot))
        __glDrawArrayGeneral(gc, mode, first, count);
    else
        __glDrawArrayTable[slot](gc, mode, first, count);
}

void _out_DrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid *indices)
{
    __glContextRec *gc = __gl.context;
    if (const GLenum e = drawArgumentError(mode, count, type)) {
        __glSetError(gc, e);
        return;
    }
    __glDrawBuffered(gc);
    GLuint slot;
    if (needsGeneral(gc, &slot))
        __glDrawElementsGeneral(gc, mode, count, type, indices);
    else
        __glDrawElementsTable[slot](gc, mode, count, type, indices);
}

} // extern "C"

#undef KGL_T64
#undef KGL_T16
#undef KGL_T4
