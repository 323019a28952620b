// Display-list storage: the list machine's settings, the shared and
// reference-counted store of lists, the name hash and the reserved name
// ranges (glGenLists, glDeleteLists, glIsList, glListBase).
//
// Names are 32-bit and unsigned; every sum of a name and a count is taken in
// 64 bits, so ranges reach 2^32 - 1 and never wrap.
#include "kelpan/context.h"
#include "core/entries.h"
#include "core/share_group.h"
#include "list/records.h"
#include "list/list.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void *(*gListAlloc)(size_t) = nullptr;

// Past this many names a deletion walks the lists rather than the names.
constexpr uint64_t kNameWalkLimit = 4096;

inline uint64_t rangeEnd(const __glListAllocationRec *r) { return (uint64_t)r->start + r->number; }

__glListAllocationRec *newRange(GLuint start, GLuint number, __glListAllocationRec *next)
{
    auto *r = (__glListAllocationRec *)__glListAlloc(sizeof(__glListAllocationRec));
    if (!r)
        return nullptr;
    r->start = start;
    r->number = number;
    r->next = next;
    return r;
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

} // namespace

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
    auto *s = (__glListMachineSharedRec *)__glCalloc(gc, 1, sizeof(__glListMachineSharedRec));
    if (!s)
        return nullptr;
    s->refcount = 1;
    return s;
}

// A context joins the group under its lock, also while the group has one
// context: the count decides whether the others lock.
__glListMachineSharedRec *__glShareListSharedState(__glContextRec *share)
{
    __glListMachineSharedRec *s = share->list.shared;
    if (s) {
        __kglLockSlot(&s->lock);
        __atomic_store_n(&s->refcount, s->refcount + 1, __ATOMIC_RELEASE);
        __kglUnlockSlot(&s->lock);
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
    {
        __glGroupLock hold(s);
        const GLint left = s->refcount - 1;
        __atomic_store_n(&s->refcount, left, __ATOMIC_RELEASE);
        if (left > 0)
            return;
    }
    // The last context: nobody else can reach the store any more.
    if (s->hashBuckets) {
        for (int i = 0; i < __GL_LIST_HASH_BUCKETS; i++)
            for (__glListRec *x = s->hashBuckets[i]; x;) {
                __glListRec *n = x->next;
                __glFreeList(gc, x);
                x = n;
            }
        free(s->hashBuckets);
    }
    for (__glListAllocationRec *r = s->allocated; r;) {
        __glListAllocationRec *n = r->next;
        free(r);
        r = n;
    }
    __kglSemDestroy(s->lock);
    __glFree(gc, s);
}

__glListRec **__glLookupList(__glContextRec *gc, GLuint name)
{
    __glListMachineSharedRec *s = gc->list.shared;
    if (!s || !s->hashBuckets)
        return nullptr;
    __glListRec **head = &s->hashBuckets[name % __GL_LIST_HASH_BUCKETS];
    __glListRec *prev = nullptr;
    for (__glListRec *x = *head; x; prev = x, x = x->next) {
        if (x->index != name)
            continue;
        if (prev) {
            // Move to front: the lists called most often are found first.
            prev->next = x->next;
            x->next = *head;
            *head = x;
        }
        return head;
    }
    return nullptr;
}

// A program calls the same list again and again: the one found last is
// kept (until it is unlinked) and tried before the bucket.
static __glListRec *findList(__glListMachineSharedRec *s, __glContextRec *gc, GLuint name)
{
    if (__glListRec *c = s->lastFound; c && c->index == name)
        return c;
    __glListRec **slot = __glLookupList(gc, name);
    if (!slot)
        return nullptr;
    s->lastFound = *slot;
    return *slot;
}

__glListRec *__glFindList(__glContextRec *gc, GLuint name, GLboolean *held)
{
    *held = GL_FALSE;
    __glListMachineSharedRec *s = gc->list.shared;
    if (!s)
        return nullptr;
    if (!__glGroupShared(s))
        return findList(s, gc, name);
    // Another context may delete or replace the list while this one runs
    // it: the hold keeps it alive until then.
    __glGroupLock hold(s);
    __glListRec *l = findList(s, gc, name);
    if (l) {
        l->users++;
        *held = GL_TRUE;
    }
    return l;
}

void __glReleaseList(__glContextRec *gc, __glListRec *list, GLboolean held)
{
    if (!held)
        return;
    __glListMachineSharedRec *s = gc->list.shared;
    __kglLockSlot(&s->lock);
    const bool last = --list->users == 0 && list->deleted;
    __kglUnlockSlot(&s->lock);
    if (last)
        __glFreeList(gc, list);
}

// Unlinks the list at *slot from its bucket and frees it, unless another
// context runs it now (its last user frees it); the one found last is
// forgotten with it.
static void unlinkList(__glContextRec *gc, __glListRec **slot)
{
    __glListRec *x = *slot;
    if (gc->list.shared->lastFound == x)
        gc->list.shared->lastFound = nullptr;
    *slot = x->next;
    if (x->users > 0)
        x->deleted = GL_TRUE;
    else
        __glFreeList(gc, x);
}

// Unlinks and frees the list of that name; whether there was one.
GLboolean __glRemoveList(__glContextRec *gc, GLuint name)
{
    __glListRec **slot = __glLookupList(gc, name);
    if (!slot)
        return GL_FALSE;
    unlinkList(gc, slot);
    return GL_TRUE;
}

// Makes sure the bucket array exists; false when it cannot be had.
GLboolean __glListBucketsReady(__glContextRec *gc)
{
    __glListMachineSharedRec *s = gc->list.shared;
    if (!s)
        return GL_FALSE;
    if (!s->hashBuckets) {
        s->hashBuckets = (__glListRec **)__glListAlloc(sizeof(__glListRec *) * __GL_LIST_HASH_BUCKETS);
        if (!s->hashBuckets)
            return GL_FALSE;
        memset(s->hashBuckets, 0, sizeof(__glListRec *) * __GL_LIST_HASH_BUCKETS);
    }
    return GL_TRUE;
}

GLint __glAddItem(__glContextRec *gc, __glListRec *list)
{
    if (!__glListBucketsReady(gc))
        return 0;
    __glListRec **head = &gc->list.shared->hashBuckets[list->index % __GL_LIST_HASH_BUCKETS];
    list->next = *head;
    *head = list;
    return 1;
}

// Whether reserving `name` would need a new range record.
static bool markNeedsRecord(const __glListMachineSharedRec *s, GLuint name)
{
    for (const __glListAllocationRec *r = s->allocated; r; r = r->next) {
        if ((uint64_t)name + 1 >= r->start && name <= rangeEnd(r))
            return false;  // inside, or touching one end
        if (r->start > name)
            break;
    }
    return true;
}

// Reserves one name. `spare` is a range record the caller allocated ahead
// (so that this cannot fail); it is used or freed.
void __glMarkListUsed(__glContextRec *gc, GLuint name, __glListAllocationRec *spare)
{
    __glListMachineSharedRec *s = gc->list.shared;
    __glListAllocationRec **link = &s->allocated;
    __glListAllocationRec *r = *link;
    if (!r || (uint64_t)name + 1 < r->start) {
        if (spare) {
            spare->start = name;
            spare->number = 1;
            spare->next = r;
            *link = spare;
        }
        return;
    }
    while (r->next && rangeEnd(r) < name && (uint64_t)r->next->start <= (uint64_t)name + 1)
        r = r->next;
    const uint64_t e = rangeEnd(r);
    if (name >= r->start && name < e) {
        free(spare);
        return;
    }
    if ((uint64_t)name + 1 == r->start) {
        r->start--;
        r->number++;
        free(spare);
        return;
    }
    if (name == e) {
        r->number++;
        if (r->next && r->next->start == e + 1) {
            __glListAllocationRec *n = r->next;
            r->number += n->number;
            r->next = n->next;
            free(n);
        }
        free(spare);
        return;
    }
    if (spare) {
        spare->start = name;
        spare->number = 1;
        spare->next = r->next;
        r->next = spare;
    }
}

// Publishes a compiled list under its name: the old list of that name is
// replaced only once everything the new one needs has been obtained.
GLboolean __glPublishList(__glContextRec *gc, __glListRec *list)
{
    __glListMachineSharedRec *s = gc->list.shared;
    __glGroupLock hold(s);
    if (!s || !__glListBucketsReady(gc))
        return GL_FALSE;
    __glListAllocationRec *spare = nullptr;
    if (markNeedsRecord(s, list->index)) {
        spare = newRange(0, 0, nullptr);
        if (!spare)
            return GL_FALSE;
    }
    __glRemoveList(gc, list->index);
    __glAddItem(gc, list);
    __glMarkListUsed(gc, list->index, spare);
    return GL_TRUE;
}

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
    __glGroupLock hold(s);
    const uint64_t n = (uint64_t)range;
    if (!s->allocated) {
        s->allocated = newRange(1, (GLuint)range, nullptr);
        if (!s->allocated)
            __glSetError(gc, GL_OUT_OF_MEMORY);
        return s->allocated ? 1u : 0u;
    }
    for (__glListAllocationRec *r = s->allocated; r; r = r->next) {
        const uint64_t e = rangeEnd(r);
        // Name 2^32 - 1 is the last one; a gap that cannot hold the range
        // here cannot further up either.
        if (e + n - 1 > 0xFFFFFFFFull)
            return 0;
        if (!r->next || r->next->start > e + n) {
            r->number += (GLuint)range;
            return (GLuint)e;
        }
        if (r->next->start == e + n) {
            __glListAllocationRec *nx = r->next;
            r->number += (GLuint)range + nx->number;
            r->next = nx->next;
            free(nx);
            return (GLuint)e;
        }
    }
    return 0;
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
    __glGroupLock hold(s);
    const uint64_t end = (uint64_t)list + (uint64_t)range;
    __glListAllocationRec **link = &s->allocated;
    while (__glListAllocationRec *r = *link) {
        if (end <= r->start)
            break;
        const uint64_t rEnd = rangeEnd(r);
        if (rEnd <= list) {
            link = &r->next;
            continue;
        }
        const uint64_t lo = list > r->start ? list : r->start;
        const uint64_t hi = end < rEnd ? end : rEnd;
        // Cut first, so a failed split deletes nothing.
        if (lo > r->start && hi < rEnd) {
            __glListAllocationRec *tail = newRange((GLuint)hi, (GLuint)(rEnd - hi), r->next);
            if (!tail) {
                __glSetError(gc, GL_OUT_OF_MEMORY);
                return;
            }
            r->next = tail;
        }
        if (!s->hashBuckets) {
            // No list was ever defined: only names to free.
        } else if (hi - lo <= kNameWalkLimit) {
            for (uint64_t nm = lo; nm < hi; nm++)
                __glRemoveList(gc, (GLuint)nm);
        } else {
            for (int b = 0; b < __GL_LIST_HASH_BUCKETS; b++)
                for (__glListRec **p = &s->hashBuckets[b]; *p;) {
                    if ((*p)->index >= lo && (*p)->index < hi)
                        unlinkList(gc, p);
                    else
                        p = &(*p)->next;
                }
        }
        if (lo > r->start) {
            r->number = (GLuint)(lo - r->start);
            link = &r->next;
            if (hi < rEnd)
                link = &r->next->next;
        } else if (hi < rEnd) {
            r->start = (GLuint)hi;
            r->number = (GLuint)(rEnd - hi);
            link = &r->next;
        } else {
            *link = r->next;
            free(r);
        }
    }
}

GLboolean _out_IsList(GLuint list)
{
    __GL_SETUP();
    __glListMachineSharedRec *s = gc->list.shared;
    if (!s)
        return GL_FALSE;
    __glGroupLock hold(s);
    for (const __glListAllocationRec *r = s->allocated; r; r = r->next) {
        if (r->start > list)
            return GL_FALSE;
        if (list < rangeEnd(r))
            return GL_TRUE;
    }
    return GL_FALSE;
}

void _out_ListBase(GLuint base)
{
    __GL_SETUP();
    gc->state.list.listBase = base;
}

} // extern "C"
