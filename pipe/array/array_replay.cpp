// Replaying the array records of display lists: the array-element table, the
// draw-arrays table (draw-elements records replay through it too) and their
// general routines. Every routine is an instance of the array family's fetch
// and frame over the record source; nothing here is a second copy of them.
#include "array/array_records.h"
#include "core/entries.h"
#include "list/array_rows.h"
#include "list/records.h"

#include <array>
#include <utility>

using namespace kgl_array;

extern "C" {
void __glArrayElementDLISTNoOp(__glContextRec *, const __glVertexArraysRec *, const GLubyte *) {}
void __glDrawArrayDLISTNoOp(__glContextRec *, const __glVertexArraysRec *, const GLubyte *) {}
}

namespace {

// A replayed element is a glArrayElement of the record's arrays: a normal
// array sets the current normal with lighting off too, and a record without
// a vertex array still sets the current values.
constexpr unsigned elementCanonical(unsigned s) { return fastCanonical(s, true); }
// A replayed draw reads what a glDrawArrays of the client arrays reads: no
// normals with lighting off (texture generation that needs them sends the
// record to the general routine).
constexpr unsigned drawCanonical(unsigned s) { return fastCanonical(s, false); }

constexpr bool setsNothing(unsigned s) { return slotV(s) == 0 && slotC(s) == 0 && slotN(s) == 0 && slotT(s) == 0; }

template <unsigned S>
using FastOf = FastFetchOf<S>;
// A draw record leaves the current values as glDrawArrays does, from its
// last element: the client draw's own fetch, so both share one instance.
template <unsigned S>
using DrawFetchOf = FastFetchOf<S, kFromLast>;

template <unsigned S>
void elementRecord(__glContextRec *gc, const __glVertexArraysRec *d, const GLubyte *pc)
{
    const FastOf<S> f(gc);
    const ArraySet a = recordArrays(*d, pc + __GL_VA_DESC_BYTES);
    if constexpr (slotV(S) == V_NONE)
        f.template attributes<false>(gc, &gc->vertex, a, 0, nullptr);
    else
        appendElement(gc, f, a, 0, false);
}

template <unsigned S>
void drawRecord(__glContextRec *gc, const __glVertexArraysRec *d, const GLubyte *pc)
{
    const DrawFetchOf<S> f(gc);
    drawFrame<DrawFetchOf<S>, TestXform<kW1, kNoUserPlanes>>(gc, d->mode, d->count, f,
                                                        recordArrays(*d, pc + __GL_VA_DESC_BYTES), SequentialSource{0});
}

template <unsigned S>
constexpr __glArrayRecordProc elementSlot()
{
    constexpr unsigned c = elementCanonical(S);
    if constexpr (setsNothing(c))
        return &__glArrayElementDLISTNoOp;
    else
        return &elementRecord<c>;
}

template <unsigned S>
constexpr __glArrayRecordProc drawSlot()
{
    constexpr unsigned c = drawCanonical(S);
    if constexpr (slotV(c) == V_NONE)
        return &__glDrawArrayDLISTNoOp;
    else
        return &drawRecord<c>;
}


constexpr std::array<__glArrayRecordProc, 256> kElement =
    slotTable<__glArrayRecordProc>([]<unsigned S>() { return elementSlot<S>(); });
constexpr std::array<__glArrayRecordProc, 256> kDraw =
    slotTable<__glArrayRecordProc>([]<unsigned S>() { return drawSlot<S>(); });

static_assert(followsCanonical(kElement, true) && followsCanonical(kDraw, false),
              "every slot holds the routine of its canonical slot");
static_assert(distinctSlots(false, true) == 72 + 1, "72 draw bodies and the NoOp");
static_assert(kElement[0] == &__glArrayElementDLISTNoOp && kElement[128] == &__glArrayElementDLISTNoOp &&
                  kElement[96] == &__glArrayElementDLISTNoOp && !setsNothing(elementCanonical(32)),
              "an element record without arrays does nothing; one without a vertex still sets what it has");
static_assert(kDraw[0] == &__glDrawArrayDLISTNoOp && kDraw[4 + 32] == &__glDrawArrayDLISTNoOp &&
                  kDraw[252] == &__glDrawArrayDLISTNoOp && kDraw[3] == kDraw[2] && kDraw[97] == kDraw[1],
              "a draw record without a vertex array draws nothing; V = 3 is V3F, T = 3 no texture");

// The names the slots hold, for tracing and messages.
constexpr NameTable makeElementNames()
{
    NameTable t = makeNameTable("__glArrayElementDLIST", "__glArrayElementDLISTAttrib", true, true);
    const NameTable none = makeNameTable("__glArrayElementDLISTNoOp", "__glArrayElementDLISTNoOp", false, true);
    for (unsigned s = 0; s < 256; ++s)
        if (setsNothing(elementCanonical(s)))
            t.n[s] = none.n[s];
    return t;
}
constexpr NameTable kElementNames = makeElementNames();
constexpr NameTable kDrawNames = makeNameTable("__glDrawArrayDLIST", "__glDrawArrayDLISTNoOp", false, true);
static_assert(kDraw[17] == kDraw[1] && drawCanonical(145) != drawCanonical(129),
              "unlit normal members are their twins");
static_assert(sameName(kElementNames.n[1], "__glArrayElementDLISTV2F") &&
                  sameName(kElementNames.n[34], "__glArrayElementDLISTV3FT2F") &&
                  sameName(kElementNames.n[255], "__glArrayElementDLISTLitV3FC4FN3F") &&
                  sameName(kElementNames.n[128], "__glArrayElementDLISTNoOp") &&
                  sameName(kDrawNames.n[14], "__glDrawArrayDLISTV3FC4F") &&
                  sameName(kDrawNames.n[226], "__glDrawArrayDLISTLitV3F") &&
                  sameName(kDrawNames.n[64], "__glDrawArrayDLISTNoOp"),
              "the names follow the slot rule");

template <ObjectW W, PlaneTest UserPlanes>
void drawGeneral(__glContextRec *gc, const __glVertexArraysRec *d, const GLubyte *pc, const GeneralFetch &f)
{
    drawFrame<GeneralFetch, TestXform<W, UserPlanes>>(gc, d->mode, d->count, f,
                                                        recordArrays(*d, pc + __GL_VA_DESC_BYTES), SequentialSource{0});
}

// The box in force is classified wholly outside the view, and no user clip
// plane is on (a box says nothing about those).
inline bool boxedOutside(const __glContextRec *gc)
{
    const __glBoundingBox &b = gc->localBBox;
    return gc->useBBox && (b.flags & 3) == 3 && b.reject != 0 && !gc->state.enables.transform.clipPlanesMask;
}

// A draw record under a box wholly outside: what the bounded family does
// with it, Begin and End of its mode once whatever was buffered is drawn.
// No array is read, so only the fields that choose that are checked; a
// record without a vertex array draws nothing, not even Begin and End.
void replayOutside(__glContextRec *gc, const GLubyte *p, GLuint len)
{
    if (len < __GL_VA_DESC_BYTES)
        return;
    const GLenum mode = load<GLenum>(p);
    if (load<GLsizei>(p + 8) < 0 || mode > GL_POLYGON)
        return;
    if (gc->vertex.nV)
        __glDrawBuffered(gc);
    const GLuint fast = replayFastIndex(gc, load<GLuint>(p + 16));
    const bool vertex =
        drawNeedsGeneral(gc, fast) ? positionFormat(load<GLuint>(p + 20)).size != 0 : (fast & F_V_MASK) != 0;
    if (vertex)
        drawNothing(gc, mode);
}

// A draw record: refused inside Begin/End, whatever was buffered drawn
// first, then the general routine or the fast slot of the moment, of the
// bounded family while a list with boxes runs.
void replayDraw(__glContextRec *gc, const GLubyte *p, GLuint len)
{
    if (__glExecTable(gc) != gc->outProc) {
        __glSetError(gc, GL_INVALID_OPERATION);
        return;
    }
    if (boxedOutside(gc)) {
        replayOutside(gc, p, len);
        return;
    }
    __glVertexArraysRec d;
    if (!readRecord(p, len, true, &d))
        return;
    __glDrawBuffered(gc);
    const GLuint fast = replayFastIndex(gc, d.fastIndex);
    const bool general = drawNeedsGeneral(gc, fast);
    // A list with boxes: the bounded family tests the box in force first.
    if (gc->useBBox)
        general ? __glDrawArrayBBoxDLISTGeneral(gc, &d, p) : __glDrawArrayBBoxDLISTTable[fast & 0xFF](gc, &d, p);
    else
        general ? __glDrawArrayDLISTGeneral(gc, &d, p) : __glDrawArrayDLISTTable[fast & 0xFF](gc, &d, p);
}

} // namespace

#define KGL_T4(t, b) t[(b)], t[(b) + 1], t[(b) + 2], t[(b) + 3]
#define KGL_T16(t, b) KGL_T4(t, b), KGL_T4(t, (b) + 4), KGL_T4(t, (b) + 8), KGL_T4(t, (b) + 12)
#define KGL_T64(t, b) KGL_T16(t, b), KGL_T16(t, (b) + 16), KGL_T16(t, (b) + 32), KGL_T16(t, (b) + 48)

extern "C" {

const __glArrayRecordProc __glArrayElementDLISTTable[256] = {KGL_T64(kElement, 0), KGL_T64(kElement, 64),
                                                              KGL_T64(kElement, 128), KGL_T64(kElement, 192)};
const __glArrayRecordProc __glDrawArrayDLISTTable[256] = {KGL_T64(kDraw, 0), KGL_T64(kDraw, 64),
                                                           KGL_T64(kDraw, 128), KGL_T64(kDraw, 192)};

const char *__glArrayElementDLISTRoutineName(unsigned slot) { return slot < 256 ? kElementNames.n[slot].s : nullptr; }
const char *__glDrawArrayDLISTRoutineName(unsigned slot) { return slot < 256 ? kDrawNames.n[slot].s : nullptr; }

void __glArrayElementDLISTGeneral(__glContextRec *gc, const __glVertexArraysRec *d, const GLubyte *pc)
{
    const GeneralFetch f(gc, replaySlowIndex(gc, d->slowIndex));
    const ArraySet a = recordArrays(*d, pc + __GL_VA_DESC_BYTES);
    if (!f.hasVertex())
        f.attributes<false>(gc, &gc->vertex, a, 0, nullptr);
    else
        appendElement(gc, f, a, 0, f.fourComponents());
}

void __glDrawArrayDLISTGeneral(__glContextRec *gc, const __glVertexArraysRec *d, const GLubyte *pc)
{
    const GeneralFetch f(gc, replaySlowIndex(gc, d->slowIndex));
    if (!f.hasVertex())
        return;
    const bool w = f.fourComponents(), planes = gc->state.enables.transform.clipPlanesMask != 0;
    if (w)
        planes ? drawGeneral<kObjectW, kUserPlanes>(gc, d, pc, f) : drawGeneral<kObjectW, kNoUserPlanes>(gc, d, pc, f);
    else
        planes ? drawGeneral<kW1, kUserPlanes>(gc, d, pc, f) : drawGeneral<kW1, kNoUserPlanes>(gc, d, pc, f);
}

// An element record is one vertex of the primitive it is replayed in (or,
// outside Begin/End, the current values alone).
void __glle_ArrayElement(__glContextRec *gc, const GLubyte *p, GLuint len)
{
    __glVertexArraysRec d;
    if (!readRecord(p, len, false, &d))
        return;
    const GLuint fast = replayFastIndex(gc, d.fastIndex);
    if (fast & F_GENERAL)
        __glArrayElementDLISTGeneral(gc, &d, p);
    else
        __glArrayElementDLISTTable[fast & 0xFF](gc, &d, p);
}

void __glle_DrawArrays(__glContextRec *gc, const GLubyte *p, GLuint len) { replayDraw(gc, p, len); }
void __glle_DrawElements(__glContextRec *gc, const GLubyte *p, GLuint len) { replayDraw(gc, p, len); }

} // extern "C"

#undef KGL_T64
#undef KGL_T16
#undef KGL_T4
