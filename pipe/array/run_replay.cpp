// Replaying vertex runs. A run's vertices go into the vertex buffer as
// its records would put them there, between the same Begin and End: the
// fetch of glArrayElement, a buffer's worth at a time, the buffer handed to
// the transformer in force each time it is full. So the batches, and what
// the rasterizer is handed, are those of the records, and the current
// values left are those of the last vertex. Where the records would not
// draw (inside a primitive, or in a colour-index context, where the
// attribute records do what the array fetch does not) the records are
// replayed one by one from the blocks.
#include "array/vertex_runs.h"
#include "core/entries.h"
#include "list/array_rows.h"
#include "list/records.h"

#include <array>
#include <utility>

using namespace kgl_array;

namespace {

struct Run {
    GLubyte order[4];
    int records;              // per vertex, the vertex record last
    __glVertexArraysRec d;    // copied out of the list
    const GLubyte *desc;      // the description in the list
    ArraySet a;
};

// The run whose payload is p (len bytes): a head a run can have, and a
// description whose format words are the head's, each block holding count
// elements. False for anything else, which is then not replayed.
bool readRun(const GLubyte *p, GLuint len, Run *r)
{
    if (len < __GL_VERTEX_RUN_HEAD_BYTES)
        return false;
    std::memcpy(r->order, p, sizeof r->order);
    r->records = runRecords(r->order);
    if (!r->records)
        return false;
    r->desc = p + __GL_VERTEX_RUN_HEAD_BYTES;
    if (!readRecord(r->desc, len - __GL_VERTEX_RUN_HEAD_BYTES, true, &r->d) || r->d.count <= 0)
        return false;
    GLuint fast, slow;
    runFormat(r->order, r->records, &fast, &slow);
    if (r->d.fastIndex != fast || r->d.slowIndex != slow)
        return false;
    r->a = recordArrays(r->d, r->desc + __GL_VA_DESC_BYTES);
    return true;
}

// Vertex k's element of the family of record kind op.
const GLubyte *elementOf(const Run &r, GLuint op, ptrdiff_t k)
{
    switch (runOp(op).family) {
    case RF_NORMAL: return elementAt(r.a.normal, r.a.normalSkip, k);
    case RF_COLOR: return elementAt(r.a.color, r.a.colorSkip, k);
    case RF_TEXTURE: return elementAt(r.a.texCoord, r.a.texCoordSkip, k);
    default: return elementAt(r.a.vertex, r.a.vertexSkip, k);
    }
}

// Record i of vertex k, replayed as the list's record was: an element is
// laid out as that record's payload.
inline void replayRecord(__glContextRec *gc, const Run &r, int i, ptrdiff_t k)
{
    const GLuint op = r.order[i];
    __glRecordReplay[op](gc, elementOf(r, op, k), runOp(op).payload);
}

// The vertices' records, one by one.
void replayVertices(__glContextRec *gc, const Run &r)
{
    for (ptrdiff_t k = 0; k < r.d.count; ++k)
        for (int i = 0; i < r.records; ++i)
            replayRecord(gc, r, i, k);
}

// n vertices of a run from vertex k, as the run's records would store
// them: glArrayElement's fetch for the slot, a buffer's fill at a time.
template <unsigned S>
void runVertices(__glContextRec *gc, const ArraySet &a, ptrdiff_t count)
{
    using Fetch = FastFetch<slotLit(S) != 0, (int)slotV(S), (int)slotC(S), (int)slotT(S), slotN(S) != 0>;
    const Fetch f(gc);
    __glVertexMachineRec *vx = &gc->vertex;
    for (ptrdiff_t k = 0; k < count;) {
        const ptrdiff_t room = kBufferSize - vx->nV;
        const GLint n = (GLint)(count - k < room ? count - k : room);
        __glVertexRec *const first = vx->v0;
        f.run(gc, vx, first, a, SequentialSource{0}, k, n);
        k += n;
        vx->v0 = first + n;
        vx->nV = (GLubyte)(vx->nV + n);
        if (vx->nV >= kBufferSize)
            gc->methods.transformBuffer(gc, vx->nV);
    }
}

using RunVerticesProc = void (*)(__glContextRec *, const ArraySet &, ptrdiff_t);

// The slots of the array-element rule (a normal is set with lighting off
// too); a slot without a vertex is no run's.
template <unsigned S>
constexpr RunVerticesProc runSlot()
{
    constexpr unsigned c = fastCanonical(S, true);
    if constexpr (slotV(c) == V_NONE)
        return nullptr;
    else
        return &runVertices<c>;
}

constexpr std::array<RunVerticesProc, 256> kRunVertices =
    slotTable<RunVerticesProc>([]<unsigned S>() { return runSlot<S>(); });
static_assert(followsCanonical(kRunVertices, true), "every slot holds the routine of its canonical slot");

} // namespace

extern "C" {

void __glle_VertexRun(__glContextRec *gc, const GLubyte *p, GLuint len)
{
    Run r;
    if (!readRun(p, len, &r))
        return;
    const bool arrays = __glExecTable(gc) == gc->outProc && gc->raster.rgbMode;
    GLubyte mode[4];
    std::memcpy(mode, &r.d.mode, sizeof mode);
    __glRecordReplay[kBeginOp](gc, mode, sizeof mode);
    const RunVerticesProc f = kRunVertices[replayFastIndex(gc, r.d.fastIndex) & 0xFF];
    if (arrays && f && insideBeginEnd(gc))
        f(gc, r.a, r.d.count);
    else
        replayVertices(gc, r);
    __glRecordReplay[kEndOp](gc, mode, 0);
}

// What a run stepped over in a group outside the view leaves: the
// attribute records of its last vertex.
void __glLeaveVertexRun(__glContextRec *gc, const GLubyte *p, GLuint len)
{
    Run r;
    if (!readRun(p, len, &r))
        return;
    for (int i = 0; i + 1 < r.records; ++i)
        replayRecord(gc, r, i, r.d.count - 1);
}

GLboolean __glBoundsVertexRun(__glBoxScan *s, const GLubyte *p, GLuint len)
{
    Run r;
    if (!readRun(p, len, &r))
        return GL_TRUE;
    return boundPositions(s, r.d.slowIndex, r.a.vertex, r.d.count);
}

} // extern "C"
