/* Vertex runs: a Begin/End group of a list whose records are nothing but
 * vertices and the current attributes before each of them, the same
 * records for every vertex, stored by the optimiser as one record that the
 * array family draws.
 *
 * The record (opcode 209, long form) holds a head, then a draw-arrays
 * description (mode, count, format words, element and block sizes, first
 * 0) and its blocks, laid out as a glDrawArrays record's are. The head
 * names the records each vertex had, in their order, the vertex record
 * last: wherever the array fetch would not do what those records do
 * (inside a primitive, in a colour-index context), the run replays them
 * one by one from the blocks.
 *
 * The records a run takes, and where each of them goes:
 *   Color3fv (C3F), Color4fv (C4F), Color3ubv and Color4ubv (C4UB, the
 *   alpha of three bytes 255), Normal3fv (N3F), TexCoord2fv (T2F),
 *   TexCoord1fv, TexCoord3fv and TexCoord4fv (T4F, the missing components
 *   0 and 1 as the commands set them), Vertex2fv (V2F), Vertex3fv (V3F).
 * Edge flags, materials, colour indices, evaluator calls and
 * four-component vertices are none of these: a group holding one stays as
 * it is. */
#ifndef KELPAN_ARRAY_VERTEX_RUNS_H
#define KELPAN_ARRAY_VERTEX_RUNS_H

#include "array/array_records.h"

#include <cstddef>

extern "C" {

typedef struct __glVertexRunHead {
    GLubyte order[4];   /* opcodes of one vertex's records, in their order, the vertex last; 0 after it */
} __glVertexRunHead;
}

static_assert(sizeof(__glVertexRunHead) == 4 && offsetof(__glVertexRunHead, order) == 0, "the run head");

#define __GL_OP_VERTEX_RUN 209u
#define __GL_VERTEX_RUN_HEAD_BYTES 4u

namespace kgl_array {

/* The records that open and close the group a run stands for. */
constexpr GLuint kBeginOp = 3, kEndOp = 22;

/* The families a run holds, in block order. */
enum RunFamily : GLubyte { RF_NONE, RF_NORMAL, RF_COLOR, RF_TEXTURE, RF_VERTEX };

/* One record kind a run takes: its family, its payload bytes in a list,
 * the bytes of its element in the run's block, and its fields of the two
 * format words. */
struct RunOp {
    GLubyte family;
    GLubyte payload;
    GLubyte element;
    GLuint fast, slow;
};

constexpr RunOp runOpOf(GLuint op)
{
    switch (op) {
    case 7: return {RF_COLOR, 12, 12, C_3F << 2, 7u << 7};
    case 10: return {RF_COLOR, 4, 4, C_4UB << 2, 10u << 7};
    case 15: return {RF_COLOR, 16, 16, C_4F << 2, 15u << 7};
    case 18: return {RF_COLOR, 4, 4, C_4UB << 2, 10u << 7};
    case 29: return {RF_NORMAL, 12, 12, F_N, 4u << 4};
    case 49: return {RF_TEXTURE, 4, 16, T_4F << 5, 15u << 12};
    case 53: return {RF_TEXTURE, 8, 8, T_2F << 5, 7u << 12};
    case 57: return {RF_TEXTURE, 12, 16, T_4F << 5, 15u << 12};
    case 61: return {RF_TEXTURE, 16, 16, T_4F << 5, 15u << 12};
    case 65: return {RF_VERTEX, 8, 8, V_2F, 7u};
    case 69: return {RF_VERTEX, 12, 12, V_3F, 8u};
    default: return {RF_NONE, 0, 0, 0, 0};
    }
}

struct RunOpTable {
    RunOp op[256];
};

constexpr RunOpTable makeRunOps()
{
    RunOpTable t{};
    for (GLuint op = 0; op < 256; ++op)
        t.op[op] = runOpOf(op);
    return t;
}

inline constexpr RunOpTable kRunOps = makeRunOps();

/* By opcode (the optimiser asks it of every record of a list: a table);
 * none for an opcode of 256 or more. */
constexpr RunOp runOp(GLuint op) { return op < 256 ? kRunOps.op[op] : RunOp{RF_NONE, 0, 0, 0, 0}; }

/* The opcodes of a run's head: which records and how many per vertex;
 * 0 when the head is not one a run can have (each family at most once,
 * the vertex last). */
inline int runRecords(const GLubyte order[4])
{
    unsigned seen = 0;
    for (int i = 0; i < 4; ++i) {
        const RunOp o = runOp(order[i]);
        if (o.family == RF_NONE || (seen & (1u << o.family)))
            return 0;
        seen |= 1u << o.family;
        if (o.family == RF_VERTEX) {
            for (int j = i + 1; j < 4; ++j)
                if (order[j])
                    return 0;
            return i + 1;
        }
    }
    return 0;
}

/* The current-attribute families of the record kinds table (colour 1,
 * normal 2, texture 3) a head sets, as a mask of 1 << family. */
inline unsigned runAttribFamilies(const GLubyte order[4])
{
    constexpr unsigned of[5] = {0, 1u << 2, 1u << 1, 1u << 3, 0};
    unsigned m = 0;
    for (int i = 0; i < 4 && order[i]; ++i)
        m |= of[runOp(order[i]).family < 5 ? runOp(order[i]).family : 0];
    return m;
}

/* The format words of a head: what a draw record of the same blocks says. */
inline void runFormat(const GLubyte order[4], int n, GLuint *fast, GLuint *slow)
{
    *fast = *slow = 0;
    for (int i = 0; i < n; ++i) {
        *fast |= runOp(order[i]).fast;
        *slow |= runOp(order[i]).slow;
    }
}

} // namespace kgl_array

#endif
