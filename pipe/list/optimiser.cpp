// The list optimiser: classifies a finished list's records and gives a
// large list of boxable geometry a copy in one block with a bounding-box
// record in front of each group of primitives, and a box of the whole list.
//
// Box records stand between primitives (in front of the Begin that opens a
// group's first primitive, or of a record that draws by itself), so the
// executor's flush at a box never cuts a primitive. Every vertex drawn
// under a valid box lies inside it: once the budget for box records is
// spent, a last box with flags 0 turns boxing off for the rest and the
// whole-list box is given up.
//
// With optFlags bit 0x400 the copy is made from the list's records with
// their Begin/End groups of plain vertex records turned into vertex runs
// (run_conversion.cpp); a list with runs and no boxes gets that copy alone.
#include "kelpan/context.h"
#include "list/core_rows.h"
#include "list/records.h"
#include "array/vertex_runs.h"

#include <cfloat>
#include <cmath>
#include <cstdlib>

struct __glBoxScan {
    GLubyte *out;            // next byte of the copy
    GLubyte *box;            // the open group's box record, or null
    GLint count;             // vertices in the open group
    GLfloat mn[3], mx[3];
    int64_t budget;          // bytes left for box records
    bool spent;              // the final flags-0 box has been written
    bool uncovered;          // a vertex was drawn outside any group
    bool anyGroup;           // a group with vertices has widened the global box
    bool unbounded;          // the open group holds a vertex no box holds (not finite)
    __glBoundingBoxRec *global;
    GLubyte *base;           // start of the copy
    __glBoxGroup *groups;    // what is known of each group; null when out of memory
    GLuint numGroups, capGroups;
};

namespace {

constexpr GLfloat kHuge = FLT_MAX;

void writeBox(GLubyte *at, GLuint flags, const GLfloat *mn, const GLfloat *mx)
{
    __glBoxRecord r;
    r.header = __GL_BOX_HEADER;
    r.flags = flags;
    for (int i = 0; i < 3; i++) {
        r.min[i] = mn ? mn[i] : 0.0f;
        r.max[i] = mx ? mx[i] : 0.0f;
    }
    memcpy(at, &r, sizeof r);
}

// Opens a group: its box record goes at the output position. When the
// budget cannot pay for it, one last box with flags 0 covers everything
// that follows, and the whole-list box no longer holds.
void openGroup(__glBoxScan *s)
{
    if (s->box || s->spent)
        return;
    // 64 bytes: this box and the final one that may have to follow.
    if (s->budget < 64) {
        writeBox(s->out, 0, nullptr, nullptr);
        s->out += sizeof(__glBoxRecord);
        s->spent = true;
        s->global->flags = 0;
        return;
    }
    s->box = s->out;
    if (s->groups && s->numGroups == s->capGroups) {
        const GLuint cap = s->capGroups ? 2 * s->capGroups : 16;
        auto *g = (__glBoxGroup *)realloc(s->groups, cap * sizeof(__glBoxGroup));
        if (!g) {
            free(s->groups);
            s->groups = nullptr;
        } else {
            s->groups = g;
            s->capGroups = cap;
        }
    }
    if (s->groups) {
        __glBoxGroup *g = &s->groups[s->numGroups++];
        memset(g, 0, sizeof *g);
        g->box = (GLuint)(s->box - s->base);
        g->skippable = GL_TRUE;
    }
    s->out += sizeof(__glBoxRecord);
    s->budget -= sizeof(__glBoxRecord);
    s->count = 0;
    s->unbounded = false;
    for (int i = 0; i < 3; i++) {
        s->mn[i] = kHuge;
        s->mx[i] = -kHuge;
    }
}

void closeGroup(__glBoxScan *s)
{
    if (!s->box)
        return;
    // Small groups are not worth a box test; a group with a vertex that is
    // not finite gets none, and the whole-list box cannot hold it either.
    writeBox(s->box, s->count >= 60 && !s->unbounded ? 1 : 0, s->mn, s->mx);
    if (s->groups)
        s->groups[s->numGroups - 1].end = (GLuint)(s->out - s->base);
    if (s->unbounded)
        s->global->flags = 0;
    if (s->count > 0 && s->global->flags) {
        __glBoundingBoxRec *g = s->global;
        GLfloat *gmn[3] = {&g->x[0], &g->y[0], &g->z[0]};
        GLfloat *gmx[3] = {&g->x[1], &g->y[1], &g->z[1]};
        for (int i = 0; i < 3; i++) {
            if (s->mn[i] < *gmn[i])
                *gmn[i] = s->mn[i];
            if (s->mx[i] > *gmx[i])
                *gmx[i] = s->mx[i];
        }
        s->anyGroup = true;
    }
    s->box = nullptr;
}

// The open group holds a record whose replay depends on a primitive it
// does not pair up itself (a glEnd without its Begin, a glBegin, rectangle
// or draw record inside a primitive, a primitive left open for the caller
// or the next list): stepping over it would lose that record's error, or
// the primitive the caller's vertices go on with.
void keepGroup(__glBoxScan *s)
{
    if (s->box && s->groups)
        s->groups[s->numGroups - 1].skippable = GL_FALSE;
}

void copyRecord(__glBoxScan *s, const GLubyte *rec, const GLubyte *next)
{
    if (s->box && s->groups) {
        // Whether the group could be stepped over without losing a state
        // change: only primitives and current attributes qualify.
        __glBoxGroup *g = &s->groups[s->numGroups - 1];
        const GLuint op = __glRecordOpcode(rec);
        const __glRecordKind &k = __glRecordKinds[op < 256 ? op : 201];
        const GLuint at = (GLuint)(s->out - s->base) + 1;
        if (k.attrib) {
            g->last[k.attrib - 1] = at;
        } else if (k.leave) {
            // A vertex run: the last record of every family its head names.
            const unsigned families = kgl_array::runAttribFamilies(rec + 8);
            for (int f = 1; f <= 3; f++)
                if (families & (1u << f))
                    g->last[f - 1] = at;
        } else if (!k.drawsOnly) {
            g->skippable = GL_FALSE;
        }
    }
    memcpy(s->out, rec, (size_t)(next - rec));
    s->out += next - rec;
}

// Builds the copy; false when the list turns out not to be boxable.
// The records come from src, the list's own blocks or its copy with vertex
// runs.
bool insertBoundingBoxes(__glContextRec *gc, __glListRec *l, const __glListItemRec *src)
{
    uint64_t srcSize = 0;
    for (const __glListItemRec *b = src; b; b = b->nextitem)
        srcSize += (uint64_t)b->size;
    const int64_t budget = (int64_t)l->listSize / 64 + 256;
    __glListItemRec *nb = __glNewItem(gc, srcSize + (uint64_t)budget + sizeof(__glBoxRecord));
    if (!nb)
        return false;
    __glBoundingBoxRec *g = &l->globalBBox;
    g->x[0] = g->y[0] = g->z[0] = kHuge;
    g->x[1] = g->y[1] = g->z[1] = -kHuge;
    g->flags = 1;

    __glBoxScan s{};
    s.out = s.base = __glItemData(nb);
    s.groups = (__glBoxGroup *)malloc(16 * sizeof(__glBoxGroup));
    s.capGroups = s.groups ? 16 : 0;
    s.budget = budget;
    s.global = g;
    const GLint maxVerts = gc->list.maxBBoxVerts > 0 ? gc->list.maxBBoxVerts : 576;
    bool inPrim = false;

    for (const __glListItemRec *b = src; b; b = b->nextitem) {
        const GLubyte *p = __glItemData(b), *end = p + b->size;
        while (p + 4 <= end) {
            GLuint len;
            const GLubyte *payload = __glRecordPayload(p, &len);
            const GLubyte *next = payload + len;
            const GLuint op = __glRecordOpcode(p);
            const __glRecordKind &k = __glRecordKinds[op < 256 ? op : 201];
            switch (k.learn) {
            case __GL_LEARN_BEGIN:
                if (!inPrim)
                    openGroup(&s);
                else
                    keepGroup(&s);
                inPrim = true;
                copyRecord(&s, p, next);
                break;
            case __GL_LEARN_END:
                if (!inPrim)
                    keepGroup(&s);
                copyRecord(&s, p, next);
                inPrim = false;
                if (s.box && s.count >= maxVerts)
                    closeGroup(&s);
                break;
            case __GL_LEARN_VERTEX2:
            case __GL_LEARN_VERTEX3:
                copyRecord(&s, p, next);
                if (inPrim && k.bounds && !k.bounds(&s, payload, len)) {
                    free(s.groups);
                    free(nb);
                    return false;
                }
                break;
            case __GL_LEARN_RECT:
            case __GL_LEARN_ARRAY:
                if (!inPrim)
                    openGroup(&s);
                else
                    keepGroup(&s);
                if (!k.bounds || !k.bounds(&s, payload, len)) {
                    free(s.groups);
                    free(nb);
                    return false;
                }
                copyRecord(&s, p, next);
                if (!inPrim && s.box && s.count >= maxVerts)
                    closeGroup(&s);
                break;
            case __GL_LEARN_TRANSFORM:
                // Between primitives a new matrix starts a new group; inside
                // one the command does nothing.
                if (!inPrim) {
                    closeGroup(&s);
                    g->flags = 0;
                }
                copyRecord(&s, p, next);
                break;
            case __GL_LEARN_VERTEX4:
            case __GL_LEARN_CALL:
            case __GL_LEARN_EVAL:
            case __GL_LEARN_BOX:
                free(s.groups);
                free(nb);
                return false;
            default:
                copyRecord(&s, p, next);
                break;
            }
            p = next;
        }
    }
    if (inPrim)
        keepGroup(&s);
    closeGroup(&s);
    if (s.uncovered || !s.anyGroup)
        g->flags = 0;
    // Runs of skippable groups, from the back: a group joins the run of the
    // one that starts where it ends.
    for (GLuint i = s.groups ? s.numGroups : 0; i-- > 0;) {
        __glBoxGroup &gr = s.groups[i];
        gr.runGroups = 1;
        gr.runEnd = gr.end;
        memcpy(gr.runLast, gr.last, sizeof gr.runLast);
        if (!gr.skippable || i + 1 == s.numGroups)
            continue;
        const __glBoxGroup &nx = s.groups[i + 1];
        if (!nx.skippable || nx.box != gr.end)
            continue;
        gr.runGroups = nx.runGroups + 1;
        gr.runEnd = nx.runEnd;
        for (int f = 0; f < __GL_ATTRIB_FAMILIES; f++)
            if (nx.runLast[f])
                gr.runLast[f] = nx.runLast[f];
    }
    nb->size = (GLint)(s.out - __glItemData(nb));
    free(l->headopt);
    l->headopt = nb;
    free(l->groups);
    l->groups = s.groups;
    l->numGroups = s.groups ? s.numGroups : 0;
    return true;
}

} // namespace

extern "C" {

void __glBoxAddVertex(__glBoxScan *s, GLfloat x, GLfloat y, GLfloat z)
{
    if (!s->box) {
        // Drawn under the final flags-0 box: no box test applies to it.
        s->uncovered = true;
        return;
    }
    const GLfloat v[3] = {x, y, z};
    // A coordinate that is not finite leaves nothing a box could bound:
    // the group is drawn without a box test.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z)) {
        s->unbounded = true;
        s->count++;
        return;
    }
    for (int i = 0; i < 3; i++) {
        if (v[i] < s->mn[i])
            s->mn[i] = v[i];
        if (v[i] > s->mx[i])
            s->mx[i] = v[i];
    }
    s->count++;
}

void __glScanList(__glListRec *l)
{
    GLuint has = 0, size = 0;
    for (const __glListItemRec *b = l->headdata; b; b = b->nextitem) {
        const GLubyte *p = __glItemData(b), *end = p + b->size;
        while (p + 4 <= end) {
            GLuint len;
            const GLubyte *payload = __glRecordPayload(p, &len);
            const GLuint op = __glRecordOpcode(p);
            if (op < 256)
                has |= __glRecordKinds[op].hasFlags;
            p = payload + len;
        }
        size += (GLuint)b->size;
    }
    l->hasFlags = has;
    l->listSize = size;
}

void __glOptimizeList(__glContextRec *gc)
{
    __glListRec *l = gc->list.openList;
    if (!l)
        return;
    l->hasFlags = 0;
    free(l->headopt);
    l->headopt = nullptr;
    free(l->groups);
    l->groups = nullptr;
    l->numGroups = 0;
    l->globalBBox.flags = 0;
    __glScanList(l);
    // Vertex runs first: the boxes are then put in front of the runs.
    __glListItemRec *runs = (l->optFlags & 0x400) ? __glConvertVertexRuns(gc, l) : nullptr;
    if (l->listSize < 8192)
        l->optFlags &= ~0x200;
    else if (__glListBoxable(l) && !insertBoundingBoxes(gc, l, runs ? runs : l->headdata))
        l->optFlags &= ~0x200;
    if (l->headopt)
        free(runs);
    else
        l->headopt = runs;
}

} // extern "C"
