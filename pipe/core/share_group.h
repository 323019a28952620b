// The lock of a share group: the list names and store and the texture
// objects that several contexts use together. A group of one context is
// used from one thread only and takes no lock; while it has more, every
// define, delete, lookup and bind holds the group's lock.
//
// A context may join the group (be created to share with it) while the
// group's only context is in the middle of a command on another thread,
// reaching the group's objects unlocked. So every stretch of a command that
// works on them unlocked is a section of the group's only context
// (__glGroupSection; the two locks below open one when the group has one
// context), and a join waits until the section running, if any, has ended
// (__glShareListSharedState). A command that opened its section alone runs
// it to its end as if still alone: the sections and locks nested in it hold
// nothing more, even once a join has begun. The joining context then finds
// the objects as that command left them. A section must therefore never
// wait for the group's lock or for another context of the group: the join
// waits for it holding neither.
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

// Whether opening a section must fence by itself: only where the host has
// no process-wide barrier for the joining thread to issue instead. Set
// before the first group is made, never changed afterwards.
extern bool __glGroupSectionFence;

// Opening a section: how the group stands for this context's command now.
enum class __glSection : unsigned char {
    Shared,  // the group is shared: nothing is open, the caller locks
    Nested,  // this context runs a section already: alone, nothing to close
    Opened,  // a section is open: alone until __glCloseSection
};

// Opening is a store of the context into soleUser and a look at the count;
// the join stores the count and then reads soleUser. The heavy side of the
// barrier between the two is the joining thread's (a rare event), so here
// they are plain stores and loads. In a shared group the store is undone at
// once; no section of another context can be open then.
inline __glSection __glOpenSection(__glContextRec *gc, __glListMachineSharedRec *s)
{
    if (__atomic_load_n(&s->soleUser, __ATOMIC_RELAXED) == gc)
        return __glSection::Nested;
    if (__builtin_expect(__atomic_load_n(&__glGroupSectionFence, __ATOMIC_RELAXED), 0)) {
        __atomic_store_n(&s->soleUser, gc, __ATOMIC_SEQ_CST);
    } else {
        __atomic_store_n(&s->soleUser, gc, __ATOMIC_RELAXED);
        __atomic_signal_fence(__ATOMIC_SEQ_CST);
    }
    if (__builtin_expect(__atomic_load_n(&s->refcount, __ATOMIC_SEQ_CST) <= 1, 1))
        return __glSection::Opened;
    __atomic_store_n(&s->soleUser, nullptr, __ATOMIC_RELEASE);
    return __glSection::Shared;
}

inline void __glCloseSection(__glListMachineSharedRec *s) { __atomic_store_n(&s->soleUser, nullptr, __ATOMIC_RELEASE); }

// A section of the group's only context for a scope, when the group has
// one context (or this context runs a section already); alone() says
// whether it does, and the scope may then use the group's objects unlocked.
// Otherwise the group is shared and nothing is held: the caller locks.
class __glGroupSection {
public:
    explicit __glGroupSection(__glContextRec *gc)
        : s_(gc->list.shared), state_(s_ ? __glOpenSection(gc, s_) : __glSection::Nested)
    {
    }
    ~__glGroupSection()
    {
        if (state_ == __glSection::Opened)
            __glCloseSection(s_);
    }
    bool alone() const { return state_ != __glSection::Shared; }
    __glGroupSection(const __glGroupSection &) = delete;
    __glGroupSection &operator=(const __glGroupSection &) = delete;

private:
    __glListMachineSharedRec *s_;
    __glSection state_;
};

// Holds the group's lock for a scope, when the group is shared; when it
// has one context, a section of it.
class __glGroupLock {
public:
    explicit __glGroupLock(__glContextRec *gc)
        : section_(gc), lock_(section_.alone() ? nullptr : &gc->list.shared->lock)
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
    __glGroupSection section_;
    volatile KglSem *lock_;
};

// Holds the process lock for a scope, when the group is shared (when it has
// one context, a section of it): the parameters and images of a shared
// texture object are changed and read under the lock that every hand-over
// of a primitive holds while it takes what it samples, so a primitive sees
// a change whole or not at all. Taken inside the group's lock where both
// are needed, never around it.
class __glSharedObjectLock {
public:
    explicit __glSharedObjectLock(__glContextRec *gc) : section_(gc), held_(!section_.alone())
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
    __glGroupSection section_;
    bool held_;
};

#endif
