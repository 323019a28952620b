// glArrayElement: the dispatcher, the general routine and the table of the
// fast formats, all instances of the array family's fetch.
#include "array/array_frame.h"
#include "array/array.h"

#include <array>
#include <utility>

using namespace kgl_array;

namespace {

// A normal array sets the current normal with lighting off too, and V = 0
// still updates the current values: neither is ignored here.
constexpr unsigned canonical(unsigned s) { return fastCanonical(s, true); }

template <unsigned S>
void arrayElementFast(__glContextRec *gc, GLint index)
{
    using F = FastFetchOf<S>;
    const F f(gc);
    const ArraySet a = clientArrays(&gc->state.vertArray);
    if constexpr (slotV(S) == V_NONE)
        f.template attributes<false>(gc, &gc->vertex, a, index, nullptr);
    else
        appendElement(gc, f, a, index, false);
}

constexpr std::array<__glArrayElementProc, 256> kTable =
    slotTable<__glArrayElementProc>([]<unsigned S>() { return &arrayElementFast<canonical(S)>; });

static_assert(followsCanonical(kTable, true), "every slot holds the routine of its canonical slot");
// V2F/V3F/attributes only x four colours x three textures x normal x lit.
static_assert(distinctSlots(true, false) == 3 * 4 * 3 * 2 * 2, "one body per distinct format");
static_assert(kTable[3] == kTable[2] && kTable[99] == kTable[2] && kTable[96 + 1] == kTable[1] &&
                  canonical(17) != canonical(1) && canonical(128 + 17) != canonical(128 + 1) &&
                  canonical(0) != canonical(128),
              "V = 3 is V3F, T = 3 is no texture, the normal and the lighting bits count");

constexpr NameTable kNames = makeNameTable("__glArrayElement", "__glArrayElementAttrib", true, true);
static_assert(sameName(kNames.n[1], "__glArrayElementV2F") && sameName(kNames.n[3], "__glArrayElementV3F") &&
                  sameName(kNames.n[53], "__glArrayElementV2FC4UBT2FN3F") &&
                  sameName(kNames.n[255], "__glArrayElementLitV3FC4FN3F") &&
                  sameName(kNames.n[222], "__glArrayElementLitV3FC4FT4FN3F") &&
                  sameName(kNames.n[12], "__glArrayElementAttribC4F"),
              "the names follow the slot rule");

} // namespace

#define KGL_T4(b) kTable[(b)], kTable[(b) + 1], kTable[(b) + 2], kTable[(b) + 3]
#define KGL_T16(b) KGL_T4(b), KGL_T4((b) + 4), KGL_T4((b) + 8), KGL_T4((b) + 12)
#define KGL_T64(b) KGL_T16(b), KGL_T16((b) + 16), KGL_T16((b) + 32), KGL_T16((b) + 48)

extern "C" {

const __glArrayElementProc __glArrayElementTable[256] = {KGL_T64(0), KGL_T64(64), KGL_T64(128), KGL_T64(192)};

const char *__glArrayElementRoutineName(unsigned slot) { return slot < 256 ? kNames.n[slot].s : nullptr; }

void __glArrayElementGeneral(__glContextRec *gc, GLint index)
{
    const __glVertArrayStateRec *va = &gc->state.vertArray;
    const GeneralFetch f(gc, va->slow_va_flags & va->slow_va_flags_mask);
    const ArraySet a = clientArrays(va);
    if (!f.hasVertex())
        f.attributes<false>(gc, &gc->vertex, a, index, nullptr);
    else
        appendElement(gc, f, a, index, f.fourComponents());
}

void _inv_ArrayElement(GLint index)
{
    __glContextRec *gc = __gl.context;
    const __glVertArrayStateRec *va = &gc->state.vertArray;
    // The lighting bit is the enable as it stands, not a copy of it.
    const GLuint fast = (va->fast_va_flags & va->fast_va_flags_mask & ~(GLuint)F_LIT) |
                        (gc->state.enables.lighting.lighting ? (GLuint)F_LIT : 0u);
    if (fast & F_GENERAL)
        __glArrayElementGeneral(gc, index);
    else
        __glArrayElementTable[fast & 0xFF](gc, index);
}

} // extern "C"

#undef KGL_T64
#undef KGL_T16
#undef KGL_T4
