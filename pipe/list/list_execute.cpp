// Running display lists: glCallList and glCallLists, the record walk, the
// bounding-box set-up of optimised lists and the Begin that follows it.
#include "kelpan/context.h"
#include "kelpan/os.h"
#include "core/entries.h"
#include "core/share_group.h"
#include "geometry/assembly.h"
#include "list/core_rows.h"
#include "list/records.h"

#include <cmath>

extern "C" {
static void skipGroup(__glContextRec *gc, const __glListRec *l, const __glBoxGroup *g, bool run = false);
}

namespace {

inline unsigned currentPrim(const __glContextRec *gc)
{
    unsigned k = gc->lastmode.s.prim;
    return k > 10 ? 0 : k;
}

// The eight corners of a box of the list against the frustum of the
// current modelview-projection matrix, as the box transformers and the
// bounded array replay classify theirs.
inline void classifyList(__glContextRec *gc, const GLfloat x[2], const GLfloat y[2], const GLfloat z[2],
                         GLuint *accept, GLuint *reject)
{
    kgl_geom::classifyBox(gc->transform.modelView->mvp, x, y, z, accept, reject);
}

void runBlocks(__glContextRec *gc, const __glListItemRec *b)
{
    __glListMachineRec *lm = &gc->list;
    for (; b; b = b->nextitem) {
        const GLubyte *p = __glItemData(b);
        const GLubyte *end = p + b->size;
        while (p < end) {
            // Lists stream from memory; ask for what comes next early.
            __builtin_prefetch(p + 1024);
            const GLuint h = __glLoad32(p);
            GLuint len;
            const GLubyte *payload = __glRecordPayload(p, &len);
            if (__builtin_expect(payload > end || len > (GLuint)(end - payload), 0))
                break;
            const GLuint op = h & 0xFFFFu;
            // A long record (an array draw) ends beyond the stream's reach:
            // the next one is fetched while this one runs.
            __builtin_prefetch(payload + len);
            if (__builtin_expect(op < 256, 1))
                __glRecordReplay[op](gc, payload, len);
            p = payload + len;
            if (__builtin_expect(op == 202 && lm->skip != nullptr, 0)) {
                // The box record found its group outside the view.
                if (lm->skip > p && lm->skip <= end)
                    p = lm->skip;
                lm->skip = nullptr;
            }
        }
    }
}

// The run of groups that spans the whole optimised copy from its first
// record, when there is one: a list wholly outside the view steps over it
// at its first box record, which is all its walk would do.
inline const __glBoxGroup *wholeRun(const __glListRec *l)
{
    const __glListItemRec *copy = l->headopt;
    if (!l->groups || !l->numGroups || copy->nextitem)
        return nullptr;
    const __glBoxGroup *g = &l->groups[0];
    return g->box == 0 && g->skippable && g->runEnd == (GLuint)copy->size ? g : nullptr;
}

// A name of a glCallLists array, without the base.
inline GLuint nameAt(GLenum type, const GLubyte *p, GLsizei i)
{
    switch (type) {
    case GL_BYTE: return (GLuint)(GLint)((const GLbyte *)p)[i];
    case GL_UNSIGNED_BYTE: return p[i];
    case GL_SHORT: return (GLuint)(GLint)__glLoad<GLshort>(p + 2 * (size_t)i);
    case GL_UNSIGNED_SHORT: return __glLoad<GLushort>(p + 2 * (size_t)i);
    case GL_INT:
    case GL_UNSIGNED_INT: return __glLoad<GLuint>(p + 4 * (size_t)i);
    case GL_FLOAT: {
        // Through a 64-bit integer, modulo 2^32: no float-to-unsigned
        // conversion is left undefined. NaN is 0.
        const double f = __glLoad<GLfloat>(p + 4 * (size_t)i);
        if (!(f == f))
            return 0;
        int64_t v;
        if (f >= 9.2e18)
            v = INT64_MAX;
        else if (f <= -9.2e18)
            v = INT64_MIN;
        else
            v = (int64_t)f;
        return (GLuint)(uint64_t)v;
    }
    case GL_2_BYTES: {
        const GLubyte *q = p + 2 * (size_t)i;
        return ((GLuint)q[0] << 8) | q[1];
    }
    case GL_3_BYTES: {
        const GLubyte *q = p + 3 * (size_t)i;
        return ((GLuint)q[0] << 16) | ((GLuint)q[1] << 8) | q[2];
    }
    default: {
        const GLubyte *q = p + 4 * (size_t)i;
        return ((GLuint)q[0] << 24) | ((GLuint)q[1] << 16) | ((GLuint)q[2] << 8) | q[3];
    }
    }
}

// What a run of a list keeps until releaseList: nothing, the list itself
// (the group is shared: another context may delete or replace it
// meanwhile), or a section of the group's only context, which a context
// joining the group waits for (the walk reads the records unlocked).
enum class Hold : GLubyte { None, Held, Section };

inline __glListRec *findList(__glContextRec *gc, GLuint name, Hold *hold)
{
    *hold = Hold::None;
    __glListMachineSharedRec *s = gc->list.shared;
    if (__builtin_expect(!s, 0))
        return nullptr;
    switch (__glOpenSection(gc, s)) {
    case __glSection::Opened:
        *hold = Hold::Section;
        return __glFindList(s, name);
    case __glSection::Nested:
        return __glFindList(s, name);
    case __glSection::Shared:
        break;
    }
    __glListRec *l = __glHoldList(s, name);
    if (l)
        *hold = Hold::Held;
    return l;
}

// Every findList is paired with one, found or not.
inline void releaseList(__glContextRec *gc, __glListRec *list, Hold hold)
{
    if (hold == Hold::Section)
        __glCloseSection(gc->list.shared);
    else if (__builtin_expect(hold == Hold::Held, 0))
        __glDropList(gc, list);
}

} // namespace

extern "C" {

int64_t __glCallLists_size(GLsizei n, GLenum type)
{
    if (n < 0)
        return -(int64_t)GL_INVALID_VALUE;
    int64_t e;
    switch (type) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE: e = 1; break;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT:
    case GL_2_BYTES: e = 2; break;
    case GL_3_BYTES: e = 3; break;
    case GL_INT:
    case GL_UNSIGNED_INT:
    case GL_FLOAT:
    case GL_4_BYTES: e = 4; break;
    default: return -(int64_t)GL_INVALID_ENUM;
    }
    return (int64_t)n * e;
}

void __glExecuteList(__glContextRec *gc, GLuint name)
{
    __glListMachineRec *lm = &gc->list;
    Hold held;
    __glListRec *l = findList(gc, name, &held);
    if (++lm->nesting > __GL_MAX_LIST_NESTING) {
        lm->nesting--;
        releaseList(gc, l, held);
        __glSetError(gc, GL_INVALID_OPERATION);
        return;
    }
    if (!l) {
        lm->nesting--;
        releaseList(gc, l, held);
        return;
    }
    __glListRec *savedRunning = lm->running;
    const GLboolean savedDecided = lm->decided;
    const GLuint savedAccept = lm->decidedAccept, savedReject = lm->decidedReject;
    lm->running = l;
    lm->decided = GL_FALSE;
    lm->nextGroup = 0;
    // Nothing of an earlier list's box may stay in force.
    gc->localBBox.flags = 0;

    const __glListItemRec *first = l->headdata;
    bool boxes = false;
    if (l->headopt && (l->optFlags & 0x700)) {
        first = l->headopt;
        // Without its optimised copy a list has no box records to use.
        boxes = __glListBoxable(l);
    }
    if (boxes) {
        gc->useBBox = GL_TRUE;
        gc->outProc->Begin = __glBeginForceFlushChange;
        // A box says nothing about user clip planes, and an empty one (no
        // group closed) says nothing at all. The class is this context's
        // (a shared list may run in another under other matrices at once).
        if (l->globalBBox.flags && !gc->state.enables.transform.clipPlanesMask) {
            const __glBoundingBoxRec &g = l->globalBBox;
            classifyList(gc, g.x, g.y, g.z, &lm->decidedAccept, &lm->decidedReject);
            lm->decided = lm->decidedAccept == 0 || lm->decidedReject != 0;
        }
    } else {
        gc->useBBox = GL_FALSE;
    }

    const __glBoxGroup *run = nullptr;
    if (boxes && lm->decided && lm->decidedReject && !insideBeginEnd(gc))
        run = wholeRun(l);
    if (run) {
        // What the first box record does for such a list: what is buffered
        // belongs to the box before; then only the last attributes of the
        // run are set.
        __glDrawBuffered(gc);
        if (gc->useW) {
            run = nullptr;
        } else {
            skipGroup(gc, l, run, true);
            lm->skip = nullptr;
        }
    }
    if (!run)
        runBlocks(gc, first);

    lm->nesting--;
    if (gc->useBBox) {
        // Later drawing must not be tested against the list's last box; the
        // list's vertices still buffered are as well drawn without it. (No
        // flush here: the list may end inside a primitive.)
        gc->localBBox.flags = 0;
        __glTransformers *t = gc->methods.curr_transformers;
        if (!gc->useW)
            gc->methods.transformBuffer = t->transformPrim[currentPrim(gc)];
        gc->outProc->Begin = __glBeginForceFlushChange;
        gc->useBBox = GL_FALSE;
    }
    lm->running = savedRunning;
    lm->decided = savedDecided;
    lm->decidedAccept = savedAccept;
    lm->decidedReject = savedReject;
    releaseList(gc, l, held);
}

void __glExecuteLists(__glContextRec *gc, GLsizei n, GLenum type, const GLvoid *names)
{
    if (type < GL_BYTE || type > GL_4_BYTES) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    if (n <= 0 || !names)
        return;
    const GLuint base = gc->state.list.listBase;
    const GLubyte *p = (const GLubyte *)names;
    // One section for all the lists: each one's own is then nested in it.
    __glGroupSection section(gc);
    for (GLsizei i = 0; i < n; i++)
        __glExecuteList(gc, nameAt(type, p, i) + base);
}

void _inv_CallList(GLuint list)
{
    __GL_SETUP();
    gc->list.nesting = 0;
    __glExecuteList(gc, list);
}

void _inv_CallLists(GLsizei n, GLenum type, const GLvoid *lists)
{
    __GL_SETUP();
    if (n < 0) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    if (n == 0)
        return;
    gc->list.nesting = 0;
    __glExecuteLists(gc, n, type, lists);
}

void __glle_CallList(__glContextRec *gc, const GLubyte *p, GLuint)
{
    __glExecuteList(gc, __glLoad<GLuint>(p));
}

void __glle_CallLists(__glContextRec *gc, const GLubyte *p, GLuint len)
{
    if (len < 8)
        return;
    const GLsizei n = __glLoad<GLsizei>(p);
    const GLenum type = __glLoad<GLenum>(p + 4);
    // Never more names than the record holds.
    const int64_t size = __glCallLists_size(n, type);
    if (size < 0 || (uint64_t)size > (uint64_t)len - 8) {
        __glSetError(gc, size == -(int64_t)GL_INVALID_VALUE ? GL_INVALID_VALUE : GL_INVALID_ENUM);
        return;
    }
    __glExecuteLists(gc, n, type, p + 8);
}

// The group of the copy whose box record is at `box`, or null. The walk
// meets the groups in order, so the one after the last found is tried
// first.
static const __glBoxGroup *groupAt(__glContextRec *gc, const __glListRec *l, const GLubyte *box)
{
    if (!l || !l->groups || !l->headopt)
        return nullptr;
    const GLubyte *base = __glItemData(l->headopt);
    if (box < base || box >= base + l->headopt->size)
        return nullptr;
    const GLuint off = (GLuint)(box - base);
    GLuint &next = gc->list.nextGroup;
    if (next < l->numGroups && l->groups[next].box == off)
        return &l->groups[next++];
    GLuint lo = 0, hi = l->numGroups;
    while (lo < hi) {
        const GLuint mid = (lo + hi) / 2;
        if (l->groups[mid].box < off)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < l->numGroups && l->groups[lo].box == off) {
        next = lo + 1;
        return &l->groups[lo];
    }
    return nullptr;
}

// Steps over a group that lies wholly outside the view, or over the run of
// skippable groups it starts (when the whole list is outside): only the
// last record of each current attribute they set is run.
static void skipGroup(__glContextRec *gc, const __glListRec *l, const __glBoxGroup *g, bool run)
{
    const GLubyte *base = __glItemData(l->headopt);
    GLuint order[__GL_ATTRIB_FAMILIES];
    int n = 0;
    for (GLuint off : run ? g->runLast : g->last)
        if (off) {
            int i = n++;
            for (; i > 0 && order[i - 1] > off; i--)
                order[i] = order[i - 1];
            order[i] = off;
        }
    for (int i = 0; i < n; i++) {
        // A vertex run may be the last of several families: it leaves
        // them all at once.
        if (i > 0 && order[i] == order[i - 1])
            continue;
        const GLubyte *r = base + order[i] - 1;
        GLuint len;
        const GLubyte *payload = __glRecordPayload(r, &len);
        const __glRecordKind &k = __glRecordKinds[__glRecordOpcode(r) & 0xFF];
        if (__glReplayProc f = k.leave ? k.leave : k.replay)
            f(gc, payload, len);
    }
    gc->list.skip = base + (run ? g->runEnd : g->end);
    if (run)
        gc->list.nextGroup += g->runGroups - 1;
    // The walk jumps: the stream prefetch cannot see the box record after
    // the next, which a run of groups outside the view reads soon.
    if (gc->list.nextGroup < l->numGroups)
        __builtin_prefetch(base + l->groups[gc->list.nextGroup].end);
}

void __glle_BoundingBox(__glContextRec *gc, const GLubyte *p, GLuint)
{
    // Box records stand between primitives; one met inside a primitive (a
    // list called between the caller's Begin and End) has nothing to say.
    if (!gc->useBBox || insideBeginEnd(gc))
        return;
    // What is buffered belongs to the box before.
    __glDrawBuffered(gc);
    const __glListRec *l = gc->list.running;
    const bool stepOver = !gc->useW && !gc->state.enables.transform.clipPlanesMask;
    // The whole list is outside: a group that only draws is stepped over
    // before anything of its box is loaded (nothing in it would read it).
    const __glBoxGroup *group = nullptr;
    bool found = false;
    if (gc->list.decided && gc->list.decidedReject && stepOver && l) {
        group = groupAt(gc, l, p - 4);
        found = true;
        if (group && group->skippable) {
            skipGroup(gc, l, group, true);
            return;
        }
    }
    const unsigned k = currentPrim(gc);
    __glTransformers *t = gc->methods.curr_transformers;
    bool outside = false;
    if (gc->list.decided && l) {
        gc->localBBox.flags = 3;
        for (int i = 0; i < 2; i++) {
            gc->localBBox.x[i] = l->globalBBox.x[i];
            gc->localBBox.y[i] = l->globalBBox.y[i];
            gc->localBBox.z[i] = l->globalBBox.z[i];
        }
        // Classified already: the whole-list test's answer holds for it.
        gc->localBBox.accept = gc->list.decidedAccept;
        gc->localBBox.reject = gc->list.decidedReject;
        gc->methods.transformBuffer = t->transformBBoxPrim[k];
        outside = gc->list.decidedReject != 0;
    } else {
        __glBoundingBox &b = gc->localBBox;
        b.flags = p[0];
        if (p[0] & 1) {
            b.x[0] = __glLoad<GLfloat>(p + 4);
            b.y[0] = __glLoad<GLfloat>(p + 8);
            b.z[0] = __glLoad<GLfloat>(p + 12);
            b.x[1] = __glLoad<GLfloat>(p + 16);
            b.y[1] = __glLoad<GLfloat>(p + 20);
            b.z[1] = __glLoad<GLfloat>(p + 24);
            gc->methods.transformBuffer = t->transformBBoxPrim[k];
            if (!gc->state.enables.transform.clipPlanesMask) {
                // Classified once here; the group's draw records keep the class.
                classifyList(gc, b.x, b.y, b.z, &b.accept, &b.reject);
                b.flags |= 2;
                outside = b.reject != 0;
            }
        } else {
            gc->methods.transformBuffer = t->transformPrim[k];
        }
    }
    gc->methods.flushBuffer = gc->methods.flushers.flushPrim[k];
    if (outside && stepOver) {
        if (!found)
            group = groupAt(gc, l, p - 4);
        if (group && group->skippable)
            skipGroup(gc, l, group);
    }
}

void __glBeginForceFlushChange(GLenum mode)
{
    __GL_SETUP();
    if (mode > GL_POLYGON) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    __glDrawBuffered(gc);
    kgl_geom::beginNewKind(gc, mode);
}

} // extern "C"
