// The lock of a share group: the list names and store and the texture
// objects that several contexts use together. A group of one context is
// used from one thread only and takes no lock; while it has more, every
// define, delete, lookup and bind holds the group's lock.
#ifndef KELPAN_CORE_SHARE_GROUP_H
#define KELPAN_CORE_SHARE_GROUP_H

#include "kelpan/context.h"
#include "kelpan/os.h"

// The chain of a name among 2^bits (Fibonacci hashing): names handed out
// one after another and names picked with a stride both spread over every
// chain. The list and the texture-object stores both hash with it.
inline GLuint __glNameHash(GLuint name, GLuint bits) { return (GLuint)((name * 2654435761u) >> (32 - bits)); }

// Whether other contexts use the group now. The count changes under the
// lock; reading it acquires what a context leaving the group wrote.
inline bool __glGroupShared(const __glListMachineSharedRec *s)
{
    return s && __atomic_load_n(&s->refcount, __ATOMIC_ACQUIRE) > 1;
}

// Holds the group's lock for a scope, when the group is shared.
class __glGroupLock {
public:
    explicit __glGroupLock(__glContextRec *gc) : __glGroupLock(gc->list.shared) {}
    explicit __glGroupLock(__glListMachineSharedRec *s) : lock_(__glGroupShared(s) ? &s->lock : nullptr)
    {
        if (lock_)
            __kglLockSlot(lock_);
    }
    ~__glGroupLock()
    {
        if (lock_)
            __kglUnlockSlot(lock_);
    }
    __glGroupLock(const __glGroupLock &) = delete;
    __glGroupLock &operator=(const __glGroupLock &) = delete;

private:
    volatile KglSem *lock_;
};

// Holds the process lock for a scope, when the group is shared: the
// parameters and images of a shared texture object are changed and read
// under the lock that every hand-over of a primitive holds while it takes
// what it samples, so a primitive sees a change whole or not at all. Taken
// inside the group's lock where both are needed, never around it.
class __glSharedObjectLock {
public:
    explicit __glSharedObjectLock(__glContextRec *gc) : held_(__glGroupShared(gc->list.shared))
    {
        if (held_)
            __kglLock();
    }
    ~__glSharedObjectLock()
    {
        if (held_)
            __kglUnlock();
    }
    __glSharedObjectLock(const __glSharedObjectLock &) = delete;
    __glSharedObjectLock &operator=(const __glSharedObjectLock &) = delete;

private:
    bool held_;
};

#endif
