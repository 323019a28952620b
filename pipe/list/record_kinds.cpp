// The table of record kinds, indexed by opcode: built from the row lists of
// every family, it is what the executor dispatches on and what the
// optimiser's scanner classifies by.
#include "list/records.h"
#include "list/core_rows.h"
#include "list/state_rows.h"
#include "list/vertex_rows.h"
#include "list/array_rows.h"
#include "list/image_rows.h"
#include "list/pixel_rows.h"
#include "list/eval_rows.h"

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

constexpr void put(std::array<__glRecordKind, 256> &t, GLuint op, const char *name, GLubyte form, GLubyte learn,
                   __glReplayProc replay, __glRecordBoundsProc bounds)
{
    // Two rows for one opcode would make the table lie about one of them.
    if (t[op].name)
        throw "two record kinds share an opcode";
    t[op] = {name, form, learn, hasFlagsOf(learn), replay, bounds};
}

constexpr std::array<__glRecordKind, 256> build()
{
    std::array<__glRecordKind, 256> t{};
#define KGL_ROW_(op, Name, FORM, LEARN, replay, bounds) \
    put(t, op, #Name, __GL_FORM_##FORM, __GL_LEARN_##LEARN, replay, bounds);
    KGL_CORE_RECORD_ROWS(KGL_ROW_)
    KGL_ARRAY_RECORD_ROWS(KGL_ROW_)
    KGL_IMAGE_RECORD_ROWS(KGL_ROW_)
    KGL_PIXEL_RECORD_ROWS(KGL_ROW_)
    KGL_EVAL_RECORD_ROWS(KGL_ROW_)
#define R KGL_ROW_
    KGL_PARAM_VECTOR_ROWS(KGL_VEC_ROW_)
#undef R
#define KGL_STATE_ROW_(op, Name, len, LEARN, params, args) \
    put(t, op, #Name, __GL_FORM_SHORT, __GL_LEARN_##LEARN, &PlainRecord<&__glProcTable::Name, op>::replay, nullptr);
    KGL_STATE_RECORD_ROWS(KGL_STATE_ROW_)
#define KGL_VERTEX_ROW_(op, Slot, T, N, LEARN, BOUNDS)                                              \
    put(t, op, #Slot, __GL_FORM_SHORT, __GL_LEARN_##LEARN,                                        \
        &VectorReplay<decltype(&__glProcTable::Slot), &__glProcTable::Slot, T, N>::replay,       \
        KGL_BOUNDS_##BOUNDS(T, N));
    KGL_VERTEX_RECORD_ROWS(KGL_VERTEX_ROW_)
    return t;
}

// Every plain record's layout is the one its row states.
#define KGL_STATE_CHECK_(op, Name, len, LEARN, params, args)                          \
    static_assert(4 + PlainRecord<&__glProcTable::Name, op>::payload == (len),        \
                  "record layout of " #Name);
KGL_STATE_RECORD_ROWS(KGL_STATE_CHECK_)

constexpr std::array<__glRecordKind, 256> kKinds = build();

} // namespace

extern "C" {
const __glRecordKind __glRecordKinds[256] = {
#define KGL_COPY_(i) kKinds[i],
#define KGL_COPY16_(i) KGL_COPY_(i) KGL_COPY_(i + 1) KGL_COPY_(i + 2) KGL_COPY_(i + 3) KGL_COPY_(i + 4) \
    KGL_COPY_(i + 5) KGL_COPY_(i + 6) KGL_COPY_(i + 7) KGL_COPY_(i + 8) KGL_COPY_(i + 9) KGL_COPY_(i + 10) \
    KGL_COPY_(i + 11) KGL_COPY_(i + 12) KGL_COPY_(i + 13) KGL_COPY_(i + 14) KGL_COPY_(i + 15)
    KGL_COPY16_(0) KGL_COPY16_(16) KGL_COPY16_(32) KGL_COPY16_(48) KGL_COPY16_(64) KGL_COPY16_(80)
    KGL_COPY16_(96) KGL_COPY16_(112) KGL_COPY16_(128) KGL_COPY16_(144) KGL_COPY16_(160) KGL_COPY16_(176)
    KGL_COPY16_(192) KGL_COPY16_(208) KGL_COPY16_(224) KGL_COPY16_(240)
};
}

// The form each row promises is the one the records have.
// The opcodes of the long form are fixed; the other families' rows must agree.
constexpr bool longFormsAgree()
{
    constexpr GLuint longOps[] = {4, 108, 109, 141, 142, 143, 144, 171, 194, 195, 196, 197, 199, 200, 208};
    for (GLuint op : longOps)
        if (kKinds[op].name && kKinds[op].form != __GL_FORM_LONG)
            return false;
    return true;
}
static_assert(longFormsAgree(), "a long-form record kind is declared short");
static_assert(kKinds[69].learn == __GL_LEARN_VERTEX3 && kKinds[202].learn == __GL_LEARN_BOX, "geometry rows");
