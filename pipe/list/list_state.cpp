// Display-list storage: the list machine's settings, the shared and
// reference-counted store of lists, the name hash and the reserved name
// ranges (glGenLists, glDeleteLists, glIsList, glListBase). The hash grows
// with the lists and the ranges are a balanced tree, so lookup, define and
// delete cost the same among a million lists as among ten.
//
// Names are 32-bit and unsigned; every sum of a name and a count is taken in
// 64 bits, so ranges reach 2^32 - 1 and never wrap.
#include "kelpan/context.h"
#include "core/entries.h"
#include "core/share_group.h"
#include "list/records.h"
#include "list/list.h"

#include <linux/membarrier.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void *(*gListAlloc)(size_t) = nullptr;

// The slots of a new store: 2^8 of them; twice as many whenever more than
// half would be taken.
constexpr GLuint kFirstSlotBits = 8;
constexpr GLuint kMaxSlotBits = 31;

inline uint64_t rangeEnd(const __glListAllocationRec *r) { return (uint64_t)r->start + r->number; }

__glListAllocationRec *newRange(GLuint start, GLuint number)
{
    auto *r = (__glListAllocationRec *)__glListAlloc(sizeof(__glListAllocationRec));
    if (!r)
        return nullptr;
    r->start = start;
    r->number = number;
    r->left = r->right = nullptr;
    r->priority = 0;
    return r;
}

// --- the reserved ranges: a treap ordered by start -------------------------------
// Ranges never overlap or touch (touching ones are merged), so "the range
// holding a name" is the one with the greatest start at or below it. The
// priorities, drawn from the store's own generator, keep the tree balanced
// whatever order the names come in.

GLuint nextPriority(__glListMachineSharedRec *s)
{
    GLuint x = s->rangeSeed ? s->rangeSeed : 0x9E3779B9u;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    s->rangeSeed = x;
    return x;
}

// The range with the greatest start at or below name, or null.
__glListAllocationRec *rangeAtOrBelow(__glListAllocationRec *t, uint64_t name)
{
    __glListAllocationRec *best = nullptr;
    while (t) {
        if (t->start <= name) {
            best = t;
            t = t->right;
        } else {
            t = t->left;
        }
    }
    return best;
}

// The range with the smallest start above name, or null.
__glListAllocationRec *rangeAbove(__glListAllocationRec *t, uint64_t name)
{
    __glListAllocationRec *best = nullptr;
    while (t) {
        if (t->start > name) {
            best = t;
            t = t->left;
        } else {
            t = t->right;
        }
    }
    return best;
}

// Splits t into the ranges starting below key and the rest.
void rangeSplit(__glListAllocationRec *t, GLuint key, __glListAllocationRec **lo, __glListAllocationRec **hi)
{
    if (!t) {
        *lo = *hi = nullptr;
    } else if (t->start < key) {
        rangeSplit(t->right, key, &t->right, hi);
        *lo = t;
    } else {
        rangeSplit(t->left, key, lo, &t->left);
        *hi = t;
    }
}

// Joins two trees, every start of lo below every start of hi.
__glListAllocationRec *rangeMerge(__glListAllocationRec *lo, __glListAllocationRec *hi)
{
    if (!lo || !hi)
        return lo ? lo : hi;
    if (lo->priority >= hi->priority) {
        lo->right = rangeMerge(lo->right, hi);
        return lo;
    }
    hi->left = rangeMerge(lo, hi->left);
    return hi;
}

void rangeInsert(__glListMachineSharedRec *s, __glListAllocationRec *r)
{
    r->priority = nextPriority(s);
    r->left = r->right = nullptr;
    __glListAllocationRec *lo, *hi;
    rangeSplit(s->allocated, r->start, &lo, &hi);
    s->allocated = rangeMerge(rangeMerge(lo, r), hi);
}

// Takes r out of the tree (r is not freed).
void rangeErase(__glListMachineSharedRec *s, const __glListAllocationRec *r)
{
    __glListAllocationRec **link = &s->allocated;
    while (*link != r)
        link = r->start < (*link)->start ? &(*link)->left : &(*link)->right;
    *link = rangeMerge(r->left, r->right);
}

void rangeFreeAll(__glListAllocationRec *t)
{
    while (t) {
        rangeFreeAll(t->left);
        __glListAllocationRec *r = t->right;
        free(t);
        t = r;
    }
}

// Where a name stands among the ranges: inside one (held), or next to the
// range below (below) and/or the range above (above), which reserving it
// would extend.
struct NamePlace {
    __glListAllocationRec *held, *below, *above;
};

NamePlace placeOf(__glListMachineSharedRec *s, GLuint name)
{
    NamePlace p = {nullptr, nullptr, nullptr};
    __glListAllocationRec *lo = rangeAtOrBelow(s->allocated, name);
    if (lo && name < rangeEnd(lo)) {
        p.held = lo;
        return p;
    }
    if (lo && rangeEnd(lo) == name)
        p.below = lo;
    __glListAllocationRec *hi = rangeAbove(s->allocated, name);
    if (hi && hi->start == (uint64_t)name + 1)
        p.above = hi;
    return p;
}

// --- the table of lists ------------------------------------------------------------------
// Open addressing with linear probing: a slot holds a name beside its list,
// so a probe reads no list record but the one it finds, and the table is at
// most half full. A deletion shifts the entries after it back, so there are
// no tombstones and a probe ends at the first empty slot.

inline GLuint slotMask(const __glListMachineSharedRec *s) { return (1u << s->slotBits) - 1; }

// The home slot of a name: names come in runs (glGenLists, glCallLists
// over a range), so each aligned run of 16 names keeps 16 neighbouring
// slots, and the runs are spread over the table by the name hash. Calling
// lists in name order then walks the table in order.
constexpr GLuint kRunBits = 4;
inline GLuint homeSlot(GLuint name, GLuint bits)
{
    return (__glNameHash(name >> kRunBits, bits - kRunBits) << kRunBits) | (name & ((1u << kRunBits) - 1));
}

// The slot of the list of that name, or -1.
int64_t findSlot(const __glListMachineSharedRec *s, GLuint name)
{
    if (!s->slots)
        return -1;
    const GLuint mask = slotMask(s);
    for (GLuint i = homeSlot(name, s->slotBits);; i = (i + 1) & mask) {
        const __glListSlot &e = s->slots[i];
        if (!e.list)
            return -1;
        if (e.name == name)
            return i;
    }
}

void placeInto(__glListSlot *slots, GLuint bits, GLuint name, __glListRec *list)
{
    const GLuint mask = (1u << bits) - 1;
    GLuint i = homeSlot(name, bits);
    while (slots[i].list)
        i = (i + 1) & mask;
    slots[i].name = name;
    slots[i].list = list;
}

// A large table is probed all over: on huge pages, when the host has them,
// the probes do not each need a page-table walk.
void *slotAlloc(size_t bytes)
{
    constexpr size_t kHuge = (size_t)2 << 20;
    if (gListAlloc || bytes < kHuge)
        return __glListAlloc(bytes);
    void *p = std::aligned_alloc(kHuge, bytes);
    if (p)
        madvise(p, bytes, MADV_HUGEPAGE);
    return p;
}

// A table of 2^bits slots holding every list; false when it cannot be had.
bool rebuildSlots(__glListMachineSharedRec *s, GLuint bits)
{
    const size_t n = (size_t)1 << bits;
    auto *fresh = (__glListSlot *)slotAlloc(n * sizeof(__glListSlot));
    if (!fresh)
        return false;
    memset(fresh, 0, n * sizeof(__glListSlot));
    if (s->slots) {
        for (GLuint i = 0; i <= slotMask(s); i++)
            if (s->slots[i].list)
                placeInto(fresh, bits, s->slots[i].name, s->slots[i].list);
        free(s->slots);
    }
    s->slots = fresh;
    s->slotBits = bits;
    return true;
}

// Empties slot i and moves back the entries of its run that may now be
// found earlier.
void clearSlot(__glListMachineSharedRec *s, GLuint i)
{
    const GLuint mask = slotMask(s);
    GLuint hole = i;
    for (GLuint j = (i + 1) & mask; s->slots[j].list; j = (j + 1) & mask) {
        const GLuint home = homeSlot(s->slots[j].name, s->slotBits);
        // The entry stays when its home lies after the hole, up to j
        // (cyclically); else it moves into the hole.
        const bool stays = hole <= j ? (home > hole && home <= j) : (home > hole || home <= j);
        if (!stays) {
            s->slots[hole] = s->slots[j];
            hole = j;
        }
    }
    s->slots[hole].list = nullptr;
    s->slots[hole].name = 0;
}

// Level table of _OGL_DL_OPT_LVL.
GLuint optFlagsFromEnv(const char *v)
{
    int level;
    if (!v || sscanf(v, "%d", &level) != 1)
        return 0xFFFFu;
    switch (level) {
    case 0: return 0;
    case 1: return 0xF;
    case 2: return 0xFF;
    case 3: return 0xFFFF;
    case 4: {
        unsigned mask;
        int l2;
        if (sscanf(v, "%d,%x", &l2, &mask) == 2)
            return mask;
        return 0xFFFFu;
    }
    default: return 0;
    }
}

// The joining thread's half of the barrier between a join and a section
// being opened (share_group.h): every other thread of the process runs a
// full barrier before it returns, so a section opened before it is seen by
// the join, and one opened after it sees the join's count. Where the host
// has none, sections fence by themselves.
bool registerJoinBarrier()
{
    const long cmds = syscall(SYS_membarrier, MEMBARRIER_CMD_QUERY, 0, 0);
    const bool ok = cmds >= 0 && (cmds & MEMBARRIER_CMD_PRIVATE_EXPEDITED) &&
                    syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
    if (!ok)
        __atomic_store_n(&__glGroupSectionFence, true, __ATOMIC_RELAXED);
    return ok;
}

bool joinBarrierReady()
{
    static const bool ready = registerJoinBarrier();
    return ready;
}

// Without it, the count's store and soleUser's load are sequentially
// consistent, as are the section's (share_group.h).
void joinBarrier()
{
    if (joinBarrierReady())
        syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0);
}

} // namespace

bool __glGroupSectionFence = false;

extern "C" {

void __glSetListAllocator(void *(*alloc)(size_t)) { gListAlloc = alloc; }

// List memory never records an error by itself: the command that needed it
// decides what the failure means.
void *__glListAlloc(size_t n)
{
    if (n == 0)
        return nullptr;
    return gListAlloc ? gListAlloc(n) : malloc(n);
}

void __glInitListState(__glContextRec *gc)
{
    __glListMachineRec *l = &gc->list;
    __glListMachineSharedRec *keep = l->shared;
    memset(l, 0, sizeof *l);
    l->shared = keep;
    gc->state.list.listBase = 0;
    l->optFlags = optFlagsFromEnv(getenv("_OGL_DL_OPT_LVL"));
    l->maxBBoxVerts = 576;
    if (const char *mb = getenv("_OGL_MAX_BBOX_VERTS")) {
        int v;
        if (sscanf(mb, "%d", &v) == 1 && v > 0)
            l->maxBBoxVerts = v;
    }
}

__glListMachineSharedRec *__glCreateListSharedState(__glContextRec *gc)
{
    // Before any group exists: whether sections fence by themselves is
    // settled before the first one opens.
    joinBarrierReady();
    auto *s = (__glListMachineSharedRec *)__glCalloc(gc, 1, sizeof(__glListMachineSharedRec));
    if (!s)
        return nullptr;
    s->refcount = 1;
    return s;
}

// A context joins the group under its lock, also while the group has one
// context: the count decides whether the others lock. A command that the
// group's only context began alone may still be at work on the objects
// unlocked; the new context is handed out only once that has ended. The
// wait holds no lock (the command may take the group's lock or the process
// lock on its way), and the command is one already running: it ends.
__glListMachineSharedRec *__glShareListSharedState(__glContextRec *share)
{
    __glListMachineSharedRec *s = share->list.shared;
    if (s) {
        __kglLockSlot(&s->lock);
        __atomic_store_n(&s->refcount, s->refcount + 1, __ATOMIC_SEQ_CST);
        __kglUnlockSlot(&s->lock);
        joinBarrier();
        // A long command (a large list) is slept through, not spun on.
        for (int spins = 0; __atomic_load_n(&s->soleUser, __ATOMIC_SEQ_CST); spins++) {
            if (spins < 64)
                sched_yield();
            else
                usleep(50);
        }
    }
    return s;
}

__glListItemRec *__glNewItem(__glContextRec *, uint64_t n)
{
    uint64_t cap = n < __GL_LIST_BLOCK ? __GL_LIST_BLOCK : n;
    if (cap > __GL_MAX_RECORD_BYTES)
        return nullptr;
    auto *b = (__glListItemRec *)__glListAlloc(sizeof(__glListItemRec) + (size_t)cap);
    if (!b)
        return nullptr;
    b->nextitem = nullptr;
    b->size = 0;
    b->space = (GLint)cap;
    return b;
}

void __glFreeList(__glContextRec *, __glListRec *list)
{
    if (!list)
        return;
    for (__glListItemRec *b = list->headdata; b;) {
        __glListItemRec *n = b->nextitem;
        free(b);
        b = n;
    }
    free(list->headopt);
    free(list->groups);
    free(list);
}

void __glFreeListState(__glContextRec *gc)
{
    __glListMachineRec *l = &gc->list;
    // A list still being compiled belongs to this context alone.
    if (l->openList) {
        __glFreeList(gc, l->openList);
        l->openList = nullptr;
        l->pc = nullptr;
    }
    __glListMachineSharedRec *s = l->shared;
    l->shared = nullptr;
    if (!s)
        return;
    // The context leaves between commands: no section of its own is open.
    if (__glGroupShared(s)) {
        __kglLockSlot(&s->lock);
        const GLint left = s->refcount - 1;
        __atomic_store_n(&s->refcount, left, __ATOMIC_RELEASE);
        __kglUnlockSlot(&s->lock);
        if (left > 0)
            return;
    }
    // The last context: nobody else can reach the store any more.
    if (s->slots) {
        for (GLuint i = 0; i <= slotMask(s); i++)
            __glFreeList(gc, s->slots[i].list);
        free(s->slots);
    }
    rangeFreeAll(s->allocated);
    __kglSemDestroy(s->lock);
    __glFree(gc, s);
}

// The slot that holds the list of that name, or null; valid until the next
// list is added or removed. A lookup only reads: contexts of a shared group
// may look up under one lock at once.
__glListRec **__glLookupList(__glContextRec *gc, GLuint name)
{
    __glListMachineSharedRec *s = gc->list.shared;
    if (!s)
        return nullptr;
    const int64_t i = findSlot(s, name);
    return i < 0 ? nullptr : &s->slots[i].list;
}

__glListRec *__glFindList(__glListMachineSharedRec *s, GLuint name)
{
    if (__glListRec *c = s->lastFound; c && c->index == name)
        return c;
    const int64_t i = findSlot(s, name);
    if (i < 0)
        return nullptr;
    s->lastFound = s->slots[i].list;
    return s->lastFound;
}

__glListRec *__glHoldList(__glListMachineSharedRec *s, GLuint name)
{
    __kglLockSlot(&s->lock);
    __glListRec *l = __glFindList(s, name);
    if (l)
        l->users++;
    __kglUnlockSlot(&s->lock);
    return l;
}

void __glDropList(__glContextRec *gc, __glListRec *list)
{
    __glListMachineSharedRec *s = gc->list.shared;
    __kglLockSlot(&s->lock);
    const bool last = --list->users == 0 && list->deleted;
    __kglUnlockSlot(&s->lock);
    if (last)
        __glFreeList(gc, list);
}

// Takes the list in slot i out of the table and frees it, unless another
// context runs it now (its last user frees it); the one found last is
// forgotten with it.
static void unlinkList(__glContextRec *gc, GLuint i)
{
    __glListMachineSharedRec *s = gc->list.shared;
    __glListRec *x = s->slots[i].list;
    if (s->lastFound == x)
        s->lastFound = nullptr;
    clearSlot(s, i);
    s->lists--;
    if (x->users > 0)
        x->deleted = GL_TRUE;
    else
        __glFreeList(gc, x);
}

// Unlinks and frees the list of that name; whether there was one.
GLboolean __glRemoveList(__glContextRec *gc, GLuint name)
{
    __glListMachineSharedRec *s = gc->list.shared;
    const int64_t i = s ? findSlot(s, name) : -1;
    if (i < 0)
        return GL_FALSE;
    unlinkList(gc, (GLuint)i);
    return GL_TRUE;
}

// Makes sure the table has room for one more list; false when it cannot
// be had.
GLboolean __glListBucketsReady(__glContextRec *gc)
{
    __glListMachineSharedRec *s = gc->list.shared;
    if (!s)
        return GL_FALSE;
    if (!s->slots)
        return rebuildSlots(s, kFirstSlotBits) ? GL_TRUE : GL_FALSE;
    const uint64_t size = (uint64_t)1 << s->slotBits;
    if ((uint64_t)s->lists + 1 <= size / 2)
        return GL_TRUE;
    // Past half full the table doubles; when it cannot, it fills further
    // (slower, never wrong) while one slot stays empty to end every probe.
    if (s->slotBits < kMaxSlotBits && rebuildSlots(s, s->slotBits + 1))
        return GL_TRUE;
    return (uint64_t)s->lists + 2 <= size ? GL_TRUE : GL_FALSE;
}

GLint __glAddItem(__glContextRec *gc, __glListRec *list)
{
    if (!__glListBucketsReady(gc))
        return 0;
    __glListMachineSharedRec *s = gc->list.shared;
    placeInto(s->slots, s->slotBits, list->index, list);
    s->lists++;
    return 1;
}

// Whether reserving `name` would need a new range record.
static bool markNeedsRecord(__glListMachineSharedRec *s, GLuint name)
{
    const NamePlace p = placeOf(s, name);
    return !p.held && !p.below && !p.above;
}

// Reserves one name. `spare` is a range record the caller allocated ahead
// (so that this cannot fail); it is used or freed.
void __glMarkListUsed(__glContextRec *gc, GLuint name, __glListAllocationRec *spare)
{
    __glListMachineSharedRec *s = gc->list.shared;
    const NamePlace p = placeOf(s, name);
    if (p.below && p.above) {
        p.below->number += 1 + p.above->number;
        rangeErase(s, p.above);
        free(p.above);
    } else if (p.below) {
        p.below->number++;
    } else if (p.above) {
        // Still above every start below it: the order holds.
        p.above->start--;
        p.above->number++;
    } else if (!p.held && spare) {
        spare->start = name;
        spare->number = 1;
        rangeInsert(s, spare);
        return;
    }
    free(spare);
}

// Publishes a compiled list under its name: the old list of that name is
// replaced only once everything the new one needs has been obtained.
GLboolean __glPublishList(__glContextRec *gc, __glListRec *list)
{
    __glListMachineSharedRec *s = gc->list.shared;
    __glGroupLock hold(gc);
    if (!s || !__glListBucketsReady(gc))
        return GL_FALSE;
    __glListAllocationRec *spare = nullptr;
    if (markNeedsRecord(s, list->index)) {
        spare = newRange(0, 0);
        if (!spare)
            return GL_FALSE;
    }
    __glRemoveList(gc, list->index);
    __glAddItem(gc, list);
    __glMarkListUsed(gc, list->index, spare);
    return GL_TRUE;
}

// First fit: the lowest run of free names long enough, the names below
// the first range included; name 0 is never handed out.
GLuint _out_GenLists(GLsizei range)
{
    __GL_SETUP();
    if (range < 0) {
        __glSetError(gc, GL_INVALID_VALUE);
        return 0;
    }
    __glListMachineSharedRec *s = gc->list.shared;
    if (range == 0 || !s)
        return 0;
    __glGroupLock hold(gc);
    const uint64_t n = (uint64_t)range;
    __glListAllocationRec *first = rangeAbove(s->allocated, 0);
    if (!first || first->start - 1ull >= n) {
        // From name 1: onto the first range when they touch.
        if (first && first->start - 1ull == n) {
            first->start = 1;
            first->number += (GLuint)range;
            return 1;
        }
        __glListAllocationRec *r = newRange(1, (GLuint)range);
        if (!r) {
            __glSetError(gc, GL_OUT_OF_MEMORY);
            return 0;
        }
        rangeInsert(s, r);
        return 1;
    }
    for (__glListAllocationRec *r = first, *next; r; r = next) {
        const uint64_t e = rangeEnd(r);
        // Name 2^32 - 1 is the last one; a gap that cannot hold the range
        // here cannot further up either.
        if (e + n - 1 > 0xFFFFFFFFull)
            return 0;
        next = rangeAbove(s->allocated, r->start);
        if (!next || next->start > e + n) {
            r->number += (GLuint)range;
            return (GLuint)e;
        }
        if (next->start == e + n) {
            r->number += (GLuint)range + next->number;
            rangeErase(s, next);
            free(next);
            return (GLuint)e;
        }
    }
    return 0;
}

// Deletes the lists named in [lo, hi): name by name when the span is no
// longer than the store, else in one walk over the store, so that the work
// follows the lists that exist, not the span.
static void removeListsIn(__glContextRec *gc, uint64_t lo, uint64_t hi)
{
    __glListMachineSharedRec *s = gc->list.shared;
    if (!s->slots || s->lists == 0)
        return;
    const uint64_t size = (uint64_t)1 << s->slotBits;
    if (hi - lo <= size) {
        for (uint64_t nm = lo; nm < hi; nm++)
            __glRemoveList(gc, (GLuint)nm);
        return;
    }
    // A removal may move a later entry into the slot just emptied: the slot
    // is looked at again. (An entry moved there from the start of the table
    // was looked at already.)
    for (uint64_t i = 0; i < size;) {
        const __glListSlot &e = s->slots[i];
        if (e.list && e.name >= lo && e.name < hi)
            unlinkList(gc, (GLuint)i);
        else
            i++;
    }
}

void _out_DeleteLists(GLuint list, GLsizei range)
{
    __GL_SETUP();
    if (range < 0) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    __glListMachineSharedRec *s = gc->list.shared;
    if (range == 0 || !s)
        return;
    __glGroupLock hold(gc);
    const uint64_t end = (uint64_t)list + (uint64_t)range;
    __glListAllocationRec *r = rangeAtOrBelow(s->allocated, list);
    if (!r || rangeEnd(r) <= list)
        r = rangeAbove(s->allocated, list);
    // Only a span inside one range cuts it in two: the record of its upper
    // part is had first, so that a failure deletes nothing.
    __glListAllocationRec *tail = nullptr;
    if (r && r->start < list && end < rangeEnd(r)) {
        tail = newRange((GLuint)end, (GLuint)(rangeEnd(r) - end));
        if (!tail) {
            __glSetError(gc, GL_OUT_OF_MEMORY);
            return;
        }
    }
    // Every list has a reserved name: with no range in the span, no list.
    if (r && r->start < end)
        removeListsIn(gc, list, end);
    while (r && r->start < end) {
        __glListAllocationRec *next = rangeAbove(s->allocated, r->start);
        const uint64_t rEnd = rangeEnd(r);
        const uint64_t lo = list > r->start ? list : r->start;
        const uint64_t hi = end < rEnd ? end : rEnd;
        if (tail) {
            r->number = (GLuint)(lo - r->start);
            rangeInsert(s, tail);
        } else if (lo > r->start) {
            r->number = (GLuint)(lo - r->start);
        } else if (hi < rEnd) {
            // Still below the next range's start: the order holds.
            r->start = (GLuint)hi;
            r->number = (GLuint)(rEnd - hi);
        } else {
            rangeErase(s, r);
            free(r);
        }
        r = next;
    }
}

GLboolean _out_IsList(GLuint list)
{
    __GL_SETUP();
    __glListMachineSharedRec *s = gc->list.shared;
    if (!s)
        return GL_FALSE;
    __glGroupLock hold(gc);
    const __glListAllocationRec *r = rangeAtOrBelow(s->allocated, list);
    return r && list < rangeEnd(r) ? GL_TRUE : GL_FALSE;
}

void _out_ListBase(GLuint base)
{
    __GL_SETUP();
    gc->state.list.listBase = base;
}

} // extern "C"
