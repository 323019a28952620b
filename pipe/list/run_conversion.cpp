// The optimiser's vertex runs: a finished list's Begin/End groups of plain
// vertex records, the same records before every vertex, copied as one
// vertex-run record each (array/vertex_runs.h), every other record copied
// as it is. The copy is one block; the list's own blocks stay as they are.
#include "kelpan/context.h"
#include "array/vertex_runs.h"
#include "list/records.h"

#include <cstdlib>
#include <new>
#include <vector>

using namespace kgl_array;

namespace {

// Shorter groups stay as they are: drawing a run costs a set-up that a
// few vertices do not pay back.
constexpr GLsizei kMinRunVertices = 32;

// A position in the records of a chain of blocks.
struct Cursor {
    const __glListItemRec *b;
    const GLubyte *p;

    explicit Cursor(const __glListItemRec *first) : b(first), p(first ? __glItemData(first) : nullptr) { settle(); }
    bool done() const { return b == nullptr; }
    const GLubyte *end() const { return __glItemData(b) + b->size; }
    GLuint op() const { return __glRecordOpcode(p); }
    // The record's payload and length, never past its block.
    const GLubyte *payload(GLuint *len) const
    {
        const GLubyte *q = __glRecordPayload(p, len);
        if (q > end() || *len > (GLuint)(end() - q)) {
            *len = 0;
            return end();
        }
        return q;
    }
    const GLubyte *next() const
    {
        GLuint len;
        const GLubyte *q = payload(&len);
        return q + len;
    }
    void step()
    {
        p = next();
        settle();
    }
    void settle()
    {
        while (b && p + 4 > end()) {
            b = b->nextitem;
            p = b ? __glItemData(b) : nullptr;
        }
    }
};

struct Run {
    GLenum mode;
    GLubyte order[4];
    int records;
    GLsizei count;
    GLint element[4];   // bytes of one element, by family in block order (0: none)
};

// The record at c is one of the run's, with its payload.
inline bool isRecord(const Cursor &c, GLuint op)
{
    if (c.done() || c.op() != op || (__glLoad32(c.p) & 0x80000000u))
        return false;
    GLuint len;
    c.payload(&len);
    return len == runOp(op).payload;
}

uint64_t runPayload(const Run &r)
{
    uint64_t n = __GL_VERTEX_RUN_HEAD_BYTES + __GL_VA_DESC_BYTES;
    for (GLint e : r.element)
        n += (uint64_t)r.count * (uint64_t)e;
    return n;
}

// Whether the records from the Begin at c are a run; c is then at its End.
bool scanRun(Cursor &c, Run *r)
{
    GLuint len;
    const GLubyte *p = c.payload(&len);
    if (len != 4)
        return false;
    *r = Run{};
    r->mode = __glLoad<GLenum>(p);
    if (r->mode > GL_POLYGON)
        return false;
    c.step();
    // The first vertex's records name the run's.
    int n = 0;
    while (n < 4 && !c.done()) {
        const GLuint op = c.op();
        if (runOp(op).family == RF_NONE || !isRecord(c, op))
            return false;
        r->order[n++] = (GLubyte)op;
        c.step();
        if (runOp(op).family == RF_VERTEX)
            break;
    }
    r->records = runRecords(r->order);
    if (!r->records)
        return false;
    for (int i = 0; i < n; ++i)
        r->element[runOp(r->order[i]).family - 1] = runOp(r->order[i]).element;
    uint64_t perVertex = 0;
    for (GLint e : r->element)
        perVertex += (uint64_t)e;
    const uint64_t maxCount = (__GL_MAX_RECORD_BYTES - 8 - runPayload(*r)) / perVertex;
    for (r->count = 1;; ++r->count) {
        if (c.done())
            return false;  // the list ends inside the primitive
        if (c.op() == kEndOp)
            break;
        if ((uint64_t)r->count >= maxCount)
            return false;
        for (int i = 0; i < n; ++i, c.step())
            if (!isRecord(c, r->order[i]))
                return false;
    }
    (void)c.payload(&len);
    return len == 0 && r->count >= kMinRunVertices;
}

// Writes the run whose records follow the Begin at c at out.
void writeRun(Cursor c, const Run &r, GLubyte *out)
{
    const uint64_t payload = runPayload(r);
    __glStore<GLuint>(out, __GL_OP_VERTEX_RUN | 0x80000000u);
    __glStore<GLuint>(out + 4, (GLuint)payload);
    std::memcpy(out + 8, r.order, sizeof r.order);
    __glVertexArraysRec d{};
    d.mode = r.mode;
    d.count = r.count;
    runFormat(r.order, r.records, &d.fastIndex, &d.slowIndex);
    const GLint *e = r.element;
    const GLuint none = 0;
    d.vaEnables = (e[RF_NORMAL - 1] ? (GLuint)__GL_VA_NORMAL : none) | (e[RF_COLOR - 1] ? (GLuint)__GL_VA_COLOR : none) |
                  (e[RF_TEXTURE - 1] ? (GLuint)__GL_VA_TEXCOORD : none) | (GLuint)__GL_VA_VERTEX;
    d.normalBytesPerElt = e[RF_NORMAL - 1];
    d.colorBytesPerElt = e[RF_COLOR - 1];
    d.texCoordBytesPerElt = e[RF_TEXTURE - 1];
    d.vertexBytesPerElt = e[RF_VERTEX - 1];
    d.normalArraySize = r.count * d.normalBytesPerElt;
    d.colorArraySize = r.count * d.colorBytesPerElt;
    d.texCoordArraySize = r.count * d.texCoordBytesPerElt;
    d.vertexArraySize = r.count * d.vertexBytesPerElt;
    GLubyte *desc = out + 8 + __GL_VERTEX_RUN_HEAD_BYTES;
    std::memcpy(desc, &d, sizeof d);
    // The blocks in their order: normal, colour, texture, vertex (no index
    // or edge-flag block).
    GLubyte *block[4] = {};
    GLubyte *q = desc + __GL_VA_DESC_BYTES;
    for (int f = 0; f < 4; ++f) {
        block[f] = q;
        q += (size_t)r.count * (size_t)e[f];
    }
    // Where each of a vertex's records goes, and how: its element copied,
    // three colour bytes with alpha 255, or fewer texture coordinates than
    // four with the rest 0 and then 1.
    enum Copy { WHOLE, BYTES3, TEXTURE };
    struct To {
        GLubyte *dst;
        GLuint element;
        Copy copy;
    } to[4];
    for (int i = 0; i < r.records; ++i) {
        const RunOp o = runOp(r.order[i]);
        to[i] = {block[o.family - 1], o.element,
                 r.order[i] == 10                                    ? BYTES3
                 : o.family == RF_TEXTURE && o.payload < o.element ? TEXTURE
                                                                     : WHOLE};
    }
    c.step();
    for (GLsizei k = 0; k < r.count; ++k)
        for (int i = 0; i < r.records; ++i, c.step()) {
            To &t = to[i];
            GLuint len;
            const GLubyte *src = c.payload(&len);
            if (t.copy == WHOLE) {
                std::memcpy(t.dst, src, t.element);
            } else if (t.copy == BYTES3) {
                std::memcpy(t.dst, src, 3);
                t.dst[3] = 255;
            } else {
                const GLfloat rest[4] = {0.0f, 0.0f, 0.0f, 1.0f};
                std::memcpy(t.dst, rest, sizeof rest);
                std::memcpy(t.dst, src, len);
            }
            t.dst += t.element;
        }
}

// A run found in the list: where its Begin and its End are.
struct Found {
    Cursor begin, end;
    Run r;
};

// The runs of the records from first, in order, and the bytes of the copy
// with them; false when there is no memory to note them.
bool findRuns(const __glListItemRec *first, std::vector<Found> *runs, uint64_t *size)
{
    *size = 0;
    for (Cursor c(first); !c.done();) {
        if (c.op() == kBeginOp && !(__glLoad32(c.p) & 0x80000000u)) {
            Found f{c, c, {}};
            if (scanRun(f.end, &f.r)) {
                try {
                    runs->push_back(f);
                } catch (const std::bad_alloc &) {
                    return false;
                }
                *size += 8 + runPayload(f.r);
                c = f.end;
                c.step();
                continue;
            }
        }
        *size += (uint64_t)(c.next() - c.p);
        c.step();
    }
    return true;
}

// The copy: every record as it is but the runs'.
void writeCopy(const __glListItemRec *first, const std::vector<Found> &runs, GLubyte *out)
{
    size_t next = 0;
    for (Cursor c(first); !c.done();) {
        if (next < runs.size() && c.p == runs[next].begin.p) {
            const Found &f = runs[next++];
            writeRun(c, f.r, out);
            out += 8 + runPayload(f.r);
            c = f.end;
            c.step();
            continue;
        }
        const GLubyte *end = c.next();
        std::memcpy(out, c.p, (size_t)(end - c.p));
        out += end - c.p;
        c.step();
    }
}

} // namespace

extern "C" {

// The list's records with their vertex runs, in one block; null when the
// list has no run or the block cannot be had.
__glListItemRec *__glConvertVertexRuns(__glContextRec *gc, const __glListRec *l)
{
    std::vector<Found> runs;
    uint64_t size;
    if (!findRuns(l->headdata, &runs, &size) || runs.empty() || size > __GL_MAX_RECORD_BYTES)
        return nullptr;
    __glListItemRec *b = __glNewItem(gc, size);
    if (!b)
        return nullptr;
    writeCopy(l->headdata, runs, __glItemData(b));
    b->size = (GLint)size;
    return b;
}

} // extern "C"
