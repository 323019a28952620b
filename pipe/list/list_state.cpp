// Display-list machine: settings and the shared, reference-counted store.
#include "kelpan/context.h"
#include "pipe.h"

#include <cstdlib>
#include <cstring>

#define __GL_LIST_HASH_BUCKETS 1021

extern "C" {

void __glInitListState(__glContextRec *gc)
{
    __glListMachineRec *l = &gc->list;
    __glListMachineSharedRec *keep = l->shared;
    memset(l, 0, sizeof *l);
    l->shared = keep;
    const char *opt = getenv("_OGL_DL_OPT_LVL");
    l->optFlags = opt ? (GLuint)strtoul(opt, nullptr, 0) : 0xFFFFu;
    const char *mb = getenv("_OGL_MAX_BBOX_VERTS");
    long v = mb ? strtol(mb, nullptr, 0) : 0;
    l->maxBBoxVerts = (v > 0 && v < 0x7FFFFFFF) ? (GLint)v : 576;
}

__glListMachineSharedRec *__glCreateListSharedState(__glContextRec *gc)
{
    __glListMachineSharedRec *s =
        (__glListMachineSharedRec *)__glCalloc(gc, 1, sizeof(__glListMachineSharedRec));
    if (!s)
        return nullptr;
    s->hashBuckets = (void **)__glCalloc(gc, __GL_LIST_HASH_BUCKETS, sizeof(void *));
    if (!s->hashBuckets) {
        __glFree(gc, s);
        return nullptr;
    }
    s->refcount = 1;
    return s;
}

__glListMachineSharedRec *__glShareListSharedState(__glContextRec *share)
{
    __glListMachineSharedRec *s = share->list.shared;
    if (s)
        s->refcount++;
    return s;
}

void __glFreeListState(__glContextRec *gc)
{
    __glListMachineSharedRec *s = gc->list.shared;
    gc->list.shared = nullptr;
    if (!s)
        return;
    if (--s->refcount > 0)
        return;
    __glFree(gc, s->hashBuckets);
    __glFree(gc, s);
}

} // extern "C"
