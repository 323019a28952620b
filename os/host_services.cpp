// Host services: committed zero-filled pages and recursive mutex semaphores,
// plus the process-wide lock built on them.
#include "kelpan/os.h"

#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// A pending-failure counter for the test hooks: take() consumes one failure.
class FailCounter {
public:
    void set(int n) { count_.store(n > 0 ? n : 0, std::memory_order_relaxed); }
    bool take()
    {
        int n = count_.load(std::memory_order_relaxed);
        while (n > 0) {
            if (count_.compare_exchange_weak(n, n - 1, std::memory_order_relaxed))
                return true;
        }
        return false;
    }

private:
    std::atomic<int> count_{0};
};

FailCounter gFailPageAlloc;
FailCounter gFailSemCreate;
FailCounter gFailSemRequest;
std::atomic<long> gSemLive{0};

struct Semaphore {
    pthread_mutex_t mutex;
};

Semaphore *toSem(KglSem s) { return reinterpret_cast<Semaphore *>(s); }

[[noreturn]] void fatal(const char *message)
{
    std::fputs(message, stderr);
    std::exit(1);
}

KglSem loadSlot(volatile KglSem *slot) { return __atomic_load_n(slot, __ATOMIC_ACQUIRE); }

// Make sure *slot holds a semaphore and return it.  Several threads may get
// here at once on first use: each creates a candidate, exactly one is
// published by compare-and-swap, and the others destroy theirs and adopt the
// winner, so every thread ends up requesting the same semaphore.
KglSem ensureSlot(volatile KglSem *slot)
{
    KglSem current = loadSlot(slot);
    if (current != 0)
        return current;
    KglSem mine = 0;
    if (!__kglSemCreate(&mine)) {
        // Another thread may have succeeded meanwhile; only a slot that is
        // still empty is a real failure.
        current = loadSlot(slot);
        if (current != 0)
            return current;
        fatal("Cannot create a Mutex semaphore.\n");
    }
    KglSem expected = 0;
    if (__atomic_compare_exchange_n(slot, &expected, mine, false, __ATOMIC_ACQ_REL,
                                    __ATOMIC_ACQUIRE))
        return mine;
    __kglSemDestroy(mine);
    return expected;
}

} // namespace

extern "C" {

// --- Pages ---------------------------------------------------------------

KGL_EXPORT void *__kglAllocPages(size_t bytes)
{
    if (bytes == 0 || gFailPageAlloc.take())
        return nullptr;
    // Whole pages from the process heap, not a mapping of their own: a leak
    // checker scans heap blocks for the pointers they hold (a context record
    // points at everything else the library allocates), but not private
    // mappings. Clearing every byte commits the pages up front, so that
    // later touches cannot fail.
    const long pageSize = sysconf(_SC_PAGESIZE);
    const size_t page = pageSize > 0 ? (size_t)pageSize : 4096;
    if (bytes > SIZE_MAX - (page - 1))
        return nullptr;
    const size_t rounded = (bytes + page - 1) / page * page;
    void *p = std::aligned_alloc(page, rounded);
    if (p != nullptr)
        std::memset(p, 0, rounded);
    return p;
}

KGL_EXPORT void __kglFreePages(void *p, size_t bytes)
{
    if (p != nullptr && bytes != 0)
        std::free(p);
}

KGL_EXPORT void __kglFailNextPageAlloc(int n) { gFailPageAlloc.set(n); }

// --- Semaphores ----------------------------------------------------------

KGL_EXPORT int __kglSemCreate(KglSem *out)
{
    if (out == nullptr)
        return 0;
    *out = 0;
    if (gFailSemCreate.take())
        return 0;
    Semaphore *sem = new (std::nothrow) Semaphore;
    if (sem == nullptr)
        return 0;
    // Recursive mutexes count the owner's requests and refuse an unlock by a
    // thread that does not own them (EPERM), which is what release needs.
    pthread_mutexattr_t attr;
    if (pthread_mutexattr_init(&attr) != 0) {
        delete sem;
        return 0;
    }
    bool ok = pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE) == 0 &&
              pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_PRIVATE) == 0 &&
              pthread_mutex_init(&sem->mutex, &attr) == 0;
    pthread_mutexattr_destroy(&attr);
    if (!ok) {
        delete sem;
        return 0;
    }
    gSemLive.fetch_add(1, std::memory_order_relaxed);
    *out = reinterpret_cast<KglSem>(sem);
    return 1;
}

KGL_EXPORT int __kglSemRequest(KglSem s)
{
    if (s == 0 || gFailSemRequest.take())
        return 0;
    return pthread_mutex_lock(&toSem(s)->mutex) == 0 ? 1 : 0;
}

KGL_EXPORT int __kglSemRelease(KglSem s)
{
    if (s == 0)
        return 0;
    return pthread_mutex_unlock(&toSem(s)->mutex) == 0 ? 1 : 0;
}

KGL_EXPORT void __kglSemDestroy(KglSem s)
{
    if (s == 0)
        return;
    Semaphore *sem = toSem(s);
    pthread_mutex_destroy(&sem->mutex);
    delete sem;
    gSemLive.fetch_sub(1, std::memory_order_relaxed);
}

KGL_EXPORT void __kglFailNextSemCreate(int n) { gFailSemCreate.set(n); }
KGL_EXPORT void __kglFailNextSemRequest(int n) { gFailSemRequest.set(n); }
KGL_EXPORT long __kglSemLiveCount(void) { return gSemLive.load(std::memory_order_relaxed); }

// --- The process lock ----------------------------------------------------

KGL_EXPORT volatile KglSem __kglSemaphore = 0;

KGL_EXPORT void __kglLockSlot(volatile KglSem *slot)
{
    KglSem s = loadSlot(slot);
    if (__kglSemRequest(s))
        return;
    if (s == 0) {
        // First use: the request could not succeed without a semaphore.
        s = ensureSlot(slot);
        if (__kglSemRequest(s))
            return;
    }
    fatal("Cannot lock a mutex semaphore\n");
}

KGL_EXPORT void __kglUnlockSlot(volatile KglSem *slot)
{
    if (!__kglSemRelease(loadSlot(slot)))
        fatal("Could not unlock a mutex semaphore.\n");
}

KGL_EXPORT void __kglLock(void) { __kglLockSlot(&__kglSemaphore); }
KGL_EXPORT void __kglUnlock(void) { __kglUnlockSlot(&__kglSemaphore); }

} // extern "C"
