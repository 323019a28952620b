/* Host operating-system services of the library: committed zero-filled
 * pages and the process-wide recursive mutex that serialises every
 * hand-over of work to the rasterizer.  Usable from C and C++. */
#ifndef KELPAN_OS_H
#define KELPAN_OS_H

#include <stddef.h>
#include <stdint.h>

#include "kelpan/export.h"

#ifdef __cplusplus
extern "C" {
#endif

/* --- Pages ------------------------------------------------------------ */

/* Committed, zero-filled read/write pages covering at least `bytes` bytes,
 * page-aligned, taken from the process heap (so that leak checkers see the
 * pointers they hold); null on failure (also for 0 bytes). */
KGL_EXPORT void *__kglAllocPages(size_t bytes);
/* Releases pages from __kglAllocPages; `bytes` is the size asked for.
 * A null pointer is ignored. */
KGL_EXPORT void __kglFreePages(void *p, size_t bytes);

/* --- Mutex semaphores ------------------------------------------------- */

/* Handle of a mutex semaphore; 0 is never a valid handle. */
typedef uintptr_t KglSem;

/* Each returns 1 on success, 0 on failure.
 * Create: unnamed, private to the process, initially unowned; recursive for
 * the owning thread.  Request: indefinite wait; a request by the owner
 * succeeds at once and counts.  Release: fails when the caller does not own
 * it; the semaphore is free for others after as many releases as requests.
 * Requesting or releasing handle 0 fails. */
KGL_EXPORT int __kglSemCreate(KglSem *out);
KGL_EXPORT int __kglSemRequest(KglSem s);
KGL_EXPORT int __kglSemRelease(KglSem s);
/* Destroys an unowned semaphore (0 is ignored).  The process lock is never
 * destroyed; this serves semaphores that lost the race to become it. */
KGL_EXPORT void __kglSemDestroy(KglSem s);

/* --- The process lock ------------------------------------------------- */

/* Handle of the process lock, shared with the API library; 0 until the
 * first __kglLock creates it.  Never closed. */
extern KGL_EXPORT volatile KglSem __kglSemaphore;

/* Take / give back the process lock.  Unrecoverable failures print their
 * message on standard output and end the process with exit code 1. */
KGL_EXPORT void __kglLock(void);
KGL_EXPORT void __kglUnlock(void);

/* The same sequences on another handle slot, so that tests can watch a
 * first use happen as often as they like. */
KGL_EXPORT void __kglLockSlot(volatile KglSem *slot);
KGL_EXPORT void __kglUnlockSlot(volatile KglSem *slot);

/* --- Test hooks ------------------------------------------------------- */

/* The next n page allocations fail (n <= 0 clears). */
KGL_EXPORT void __kglFailNextPageAlloc(int n);
/* The next n semaphore creations fail (n <= 0 clears). */
KGL_EXPORT void __kglFailNextSemCreate(int n);
/* The next n semaphore requests fail (n <= 0 clears). */
KGL_EXPORT void __kglFailNextSemRequest(int n);
/* Number of semaphores currently in existence (created, not destroyed). */
KGL_EXPORT long __kglSemLiveCount(void);

#ifdef __cplusplus
}
#endif

#endif /* KELPAN_OS_H */
