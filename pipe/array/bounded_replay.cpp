// Replaying draw records under the bounding boxes of an optimised list: the
// unbounded replay family with a box policy in front. Each routine takes
// the class of the box in force (classified once per box, the answer kept
// with it) and draws by one of three paths: a box wholly outside one plane
// draws nothing (Begin and End only), a box wholly inside draws through the
// frame without clip tests, anything else (no box, a straddling box, a user
// clip plane) through the frame's ordinary loop.
#include "array/array_records.h"
#include "core/entries.h"
#include "list/array_rows.h"
#include "list/records.h"

#include <array>
#include <utility>

using namespace kgl_array;

extern "C" {
void __glDrawArrayBBoxDLISTNoOp(__glContextRec *, const __glVertexArraysRec *, const GLubyte *) {}
}

namespace {

enum class BoxPath { Straddle, Inside, Outside };

// The class of the box in force; a box is classified by the first record
// (or batch of the box transformers) that meets it.
inline BoxPath boxPath(__glContextRec *gc)
{
    __glBoundingBox &b = gc->localBBox;
    if (!(b.flags & 1))
        return BoxPath::Straddle;
    if (!(b.flags & 2)) {
        kgl_geom::classifyBox(gc->transform.modelView->mvp, b.x, b.y, b.z, &b.accept, &b.reject);
        b.flags |= 2;
    }
    if (b.accept == 0)
        return BoxPath::Inside;
    return b.reject ? BoxPath::Outside : BoxPath::Straddle;
}

// The box policy over the frame. A user clip plane says nothing a box
// could know: such records come here only through the general routine, on
// the ordinary loop with user clip codes.
template <class Fetch, ObjectW W, PlaneTest UserPlanes>
inline void drawBounded(__glContextRec *gc, const __glVertexArraysRec *d, const GLubyte *pc, const Fetch &f)
{
    const BoxPath path = UserPlanes ? BoxPath::Straddle : boxPath(gc);
    if (path == BoxPath::Outside) {
        drawNothing(gc, d->mode);
        return;
    }
    const ArraySet a = recordArrays(*d, pc + __GL_VA_DESC_BYTES);
    if (path == BoxPath::Inside)
        drawFrame<Fetch, InsideXform<W>>(gc, d->mode, d->count, f, a, SequentialSource{0});
    else
        drawFrame<Fetch, TestXform<W, UserPlanes>>(gc, d->mode, d->count, f, a, SequentialSource{0});
}

// The draw records' table rule: no normals read with lighting off.
constexpr unsigned canonical(unsigned s) { return fastCanonical(s, false); }

// The current values left as glDrawArrays leaves them, from the last element.
template <unsigned S>
using FastOf = FastFetchOf<S, kFromLast>;

template <unsigned S>
void boundedRecord(__glContextRec *gc, const __glVertexArraysRec *d, const GLubyte *pc)
{
    const FastOf<S> f(gc);
    drawBounded<FastOf<S>, kW1, kNoUserPlanes>(gc, d, pc, f);
}

template <unsigned S>
constexpr __glArrayRecordProc boundedSlot()
{
    constexpr unsigned c = canonical(S);
    if constexpr (slotV(c) == V_NONE)
        return &__glDrawArrayBBoxDLISTNoOp;
    else
        return &boundedRecord<c>;
}

constexpr std::array<__glArrayRecordProc, 256> kBounded =
    slotTable<__glArrayRecordProc>([]<unsigned S>() { return boundedSlot<S>(); });

static_assert(followsCanonical(kBounded, false), "every slot holds the routine of its canonical slot");
// 96 fixed-format names on 72 bodies (the unlit normal members are their
// twins), and the NoOp.
static_assert(distinctSlots(false, true) == 72 + 1, "72 bodies and the NoOp");
static_assert(kBounded[0] == &__glDrawArrayBBoxDLISTNoOp && kBounded[252] == &__glDrawArrayBBoxDLISTNoOp &&
                  kBounded[3] == kBounded[2] && kBounded[96 + 1] == kBounded[1] && kBounded[17] == kBounded[1] &&
                  canonical(128 + 17) != canonical(128 + 1),
              "V = 0 draws nothing, V = 3 is V3F, T = 3 no texture, normals count only when lit");

constexpr NameTable kNames = makeNameTable("__glDrawArrayBBoxDLIST", "__glDrawArrayBBoxDLISTNoOp", false, true);
static_assert(sameName(kNames.n[1], "__glDrawArrayBBoxDLISTV2F") &&
                  sameName(kNames.n[54], "__glDrawArrayBBoxDLISTV3FC4UBT2FN3F") &&
                  sameName(kNames.n[70], "__glDrawArrayBBoxDLISTV3FC4UBT4F") &&
                  sameName(kNames.n[255], "__glDrawArrayBBoxDLISTLitV3FC4FN3F") &&
                  sameName(kNames.n[4], "__glDrawArrayBBoxDLISTNoOp"),
              "the names follow the slot rule");

} // namespace

#define KGL_T4(t, b) t[(b)], t[(b) + 1], t[(b) + 2], t[(b) + 3]
#define KGL_T16(t, b) KGL_T4(t, b), KGL_T4(t, (b) + 4), KGL_T4(t, (b) + 8), KGL_T4(t, (b) + 12)
#define KGL_T64(t, b) KGL_T16(t, b), KGL_T16(t, (b) + 16), KGL_T16(t, (b) + 32), KGL_T16(t, (b) + 48)

extern "C" {

const __glArrayRecordProc __glDrawArrayBBoxDLISTTable[256] = {KGL_T64(kBounded, 0), KGL_T64(kBounded, 64),
                                                               KGL_T64(kBounded, 128), KGL_T64(kBounded, 192)};

const char *__glDrawArrayBBoxDLISTRoutineName(unsigned slot) { return slot < 256 ? kNames.n[slot].s : nullptr; }

void __glDrawArrayBBoxDLISTGeneral(__glContextRec *gc, const __glVertexArraysRec *d, const GLubyte *pc)
{
    const GeneralFetch f(gc, replaySlowIndex(gc, d->slowIndex));
    // No vertex array: nothing drawn, the box not even classified.
    if (!f.hasVertex())
        return;
    const bool w = f.fourComponents(), planes = gc->state.enables.transform.clipPlanesMask != 0;
    if (w)
        planes ? drawBounded<GeneralFetch, kObjectW, kUserPlanes>(gc, d, pc, f)
               : drawBounded<GeneralFetch, kObjectW, kNoUserPlanes>(gc, d, pc, f);
    else
        planes ? drawBounded<GeneralFetch, kW1, kUserPlanes>(gc, d, pc, f)
               : drawBounded<GeneralFetch, kW1, kNoUserPlanes>(gc, d, pc, f);
}

} // extern "C"

#undef KGL_T64
#undef KGL_T16
#undef KGL_T4
