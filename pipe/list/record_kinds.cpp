// The table of record kinds, indexed by opcode: built from the row lists of
// every family, it is what the executor dispatches on and what the
// optimiser's scanner classifies by.
#include "pipe.h"
#include "list/records.h"
#include "list/core_rows.h"
#include "list/state_rows.h"
#include "list/vertex_rows.h"
#include "list/array_rows.h"
#include "list/image_rows.h"
#include "list/pixel_rows.h"
#include "list/eval_rows.h"
#include "array/vertex_runs.h"

namespace {

using namespace kgl_list;

constexpr GLuint hasFlagsOf(GLubyte learn)
{
    switch (learn) {
    case __GL_LEARN_END:
    case __GL_LEARN_VERTEX2: return 0x02;
    case __GL_LEARN_VERTEX3: return 0x04;
    case __GL_LEARN_VERTEX4: return 0x08;
    case __GL_LEARN_CALL: return 0x10;
    case __GL_LEARN_EVAL: return 0x20;
    case __GL_LEARN_ARRAY: return 0x40;
    default: return 0;
    }
}

#define KGL_BOUNDS_NONE(T, N) nullptr
#define KGL_BOUNDS_POINT(T, N) &boundsPoint<T, N>
#define KGL_BOUNDS_RECT(T, N) &boundsRect<T>

// The current attribute a vertex-family record sets, by opcode.
constexpr GLubyte attribOf(GLuint op)
{
    if (op >= 5 && op <= 20)
        return 1;  // colour
    if (op >= 27 && op <= 31)
        return 2;  // normal
    if (op >= 48 && op <= 63)
        return 3;  // texture coordinates
    if (op == 21)
        return 4;  // edge flag
    if (op >= 23 && op <= 26)
        return 5;  // colour index
    return 0;
}

void skipRecord(__glContextRec *, const GLubyte *, GLuint) {}

// The kinds, and their replay column as the executor's jump table (unknown
// opcodes skipped).
struct Tables {
    std::array<__glRecordKind, 256> kinds;
    std::array<__glReplayProc, 256> dispatch;
};

constexpr void put(Tables &t, GLuint op, const char *name, GLubyte form, GLubyte learn, __glReplayProc replay,
                   __glRecordBoundsProc bounds, GLubyte attrib = 0, bool drawsOnly = false)
{
    // Two rows for one opcode would make the table lie about one of them.
    if (t.kinds[op].name)
        throw "two record kinds share an opcode";
    t.kinds[op] = {name, form, learn, hasFlagsOf(learn), attrib, drawsOnly, replay, bounds, nullptr};
    t.dispatch[op] = replay;
}

constexpr Tables build()
{
    Tables t{};
    for (auto &d : t.dispatch)
        d = &skipRecord;
#define KGL_ROW_(op, Name, FORM, LEARN, replay, bounds) \
    put(t, op, #Name, __GL_FORM_##FORM, __GL_LEARN_##LEARN, replay, bounds);
    KGL_CORE_RECORD_ROWS(KGL_ROW_)
    KGL_ARRAY_RECORD_ROWS(KGL_ROW_)
#define KGL_DRAWS_ONLY_(op) t.kinds[op].drawsOnly = 1;
    KGL_ARRAY_DRAWS_ONLY(KGL_DRAWS_ONLY_)
#undef KGL_DRAWS_ONLY_
#define KGL_LEAVES_(op, fn) t.kinds[op].leave = fn;
    KGL_ARRAY_LEAVES(KGL_LEAVES_)
#undef KGL_LEAVES_
    KGL_IMAGE_RECORD_ROWS(KGL_ROW_)
    KGL_PIXEL_RECORD_ROWS(KGL_ROW_)
    KGL_EVAL_RECORD_ROWS(KGL_ROW_)
#define R KGL_ROW_
    KGL_PARAM_VECTOR_ROWS(KGL_VEC_ROW_)
#undef R
#define KGL_STATE_ROW_(op, Name, len, LEARN, params, args)                                                    \
    put(t, op, #Name, __GL_FORM_SHORT, __GL_LEARN_##LEARN, &PlainRecord<&__glProcTable::Name, op>::replay, nullptr, \
        0, __GL_LEARN_##LEARN == __GL_LEARN_BEGIN || __GL_LEARN_##LEARN == __GL_LEARN_END);
    KGL_STATE_RECORD_ROWS(KGL_STATE_ROW_)
#define KGL_VERTEX_ROW_(op, Slot, T, N, LEARN, BOUNDS)                                              \
    put(t, op, #Slot, __GL_FORM_SHORT, __GL_LEARN_##LEARN,                                        \
        &VectorReplay<decltype(&__glProcTable::Slot), &__glProcTable::Slot, T, N>::replay,       \
        KGL_BOUNDS_##BOUNDS(T, N), attribOf(op),                                                \
        __GL_LEARN_##LEARN == __GL_LEARN_VERTEX2 || __GL_LEARN_##LEARN == __GL_LEARN_VERTEX3 ||     \
            __GL_LEARN_##LEARN == __GL_LEARN_RECT);
    KGL_VERTEX_RECORD_ROWS(KGL_VERTEX_ROW_)
    return t;
}

// Every plain record's layout is the one its row states.
#define KGL_STATE_CHECK_(op, Name, len, LEARN, params, args)                          \
    static_assert(4 + PlainRecord<&__glProcTable::Name, op>::payload == (len),        \
                  "record layout of " #Name);
KGL_STATE_RECORD_ROWS(KGL_STATE_CHECK_)

constexpr Tables kTables = build();
constexpr const std::array<__glRecordKind, 256> &kKinds = kTables.kinds;

constexpr const std::array<__glReplayProc, 256> &kDispatch = kTables.dispatch;

} // namespace

extern "C" {
// The tables as C arrays, element by element from the constexpr ones.
#define KGL_DISPATCH_AT_(i) kDispatch[i]
#define KGL_KIND_AT_(i) kKinds[i]
// The executor's jump table: the replay column of the kinds, unknown
// opcodes skipped.
const __glReplayProc __glRecordReplay[256] = {KGL_UNROLL_256(KGL_DISPATCH_AT_, 0)};

const __glRecordKind __glRecordKinds[256] = {KGL_UNROLL_256(KGL_KIND_AT_, 0)};
#undef KGL_KIND_AT_
#undef KGL_DISPATCH_AT_
}

// The form each row promises is the one the records have.
// The opcodes of the long form are fixed; the other families' rows must agree.
constexpr bool longFormsAgree()
{
    constexpr GLuint longOps[] = {4, 108, 109, 141, 142, 143, 144, 171, 194, 195, 196, 197, 199, 200, 208, 209};
    for (GLuint op : longOps)
        if (kKinds[op].name && kKinds[op].form != __GL_FORM_LONG)
            return false;
    return true;
}
static_assert(longFormsAgree(), "a long-form record kind is declared short");
static_assert(kKinds[69].learn == __GL_LEARN_VERTEX3 && kKinds[202].learn == __GL_LEARN_BOX, "geometry rows");
// Only primitives and the vertices in them may be stepped over; a record
// of another family must say so itself.
static_assert(kKinds[3].drawsOnly && kKinds[22].drawsOnly && kKinds[69].drawsOnly && kKinds[45].drawsOnly &&
                  !kKinds[7].drawsOnly && !kKinds[188].drawsOnly && !kKinds[198].drawsOnly,
              "records a box group may skip");

// The records a vertex run takes are the vertex and attribute kinds of
// their family, and the group it stands for opens and closes as a list's.
constexpr bool runOpsAgree()
{
    using namespace kgl_array;
    constexpr GLubyte attribOfFamily[] = {0, 2, 1, 3, 0};
    for (GLuint op = 0; op < 256; ++op) {
        const RunOp o = runOp(op);
        if (o.family == RF_NONE)
            continue;
        const __glRecordKind &k = kKinds[op];
        if (!k.name || k.form != __GL_FORM_SHORT || k.attrib != attribOfFamily[o.family])
            return false;
        if ((o.family == RF_VERTEX) != (k.learn == __GL_LEARN_VERTEX2 || k.learn == __GL_LEARN_VERTEX3))
            return false;
    }
    return kKinds[kgl_array::kBeginOp].learn == __GL_LEARN_BEGIN && kKinds[kgl_array::kEndOp].learn == __GL_LEARN_END &&
           kKinds[__GL_OP_VERTEX_RUN].learn == __GL_LEARN_ARRAY && !kKinds[__GL_OP_VERTEX_RUN].drawsOnly &&
           kKinds[__GL_OP_VERTEX_RUN].leave == &__glLeaveVertexRun;
}
static_assert(runOpsAgree(), "the records of a vertex run");
