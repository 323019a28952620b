// Host services: pages, recursive semaphores and the process lock.
#include "kelpan/os.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <barrier>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// The death tests match what the child wrote on standard error, where the
// library's fatal messages go; its standard output is shut first, so that
// a message sent there could not be matched either.
void shutStdout()
{
    fflush(stdout);
    int devnull = open("/dev/null", O_WRONLY);
    if (devnull > 1) {
        dup2(devnull, 1);
        close(devnull);
    }
}

class OsDeathTest : public ::testing::Test {
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST(OsPages, ZeroFilledWritableAndReleased)
{
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    for (size_t bytes : {size_t{1}, page, 3 * page + 17, size_t{1} << 20}) {
        // The second round may get the heap block the first one dirtied: it
        // is zero-filled all the same.
        for (int round = 0; round < 2; ++round) {
            auto *p = static_cast<unsigned char *>(__kglAllocPages(bytes));
            ASSERT_NE(p, nullptr) << bytes;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % page, 0u);
            for (size_t i = 0; i < bytes; ++i)
                ASSERT_EQ(p[i], 0) << "byte " << i << " of " << bytes << ", round " << round;
            std::memset(p, 0xA5, bytes);
            __kglFreePages(p, bytes);
        }
    }
    EXPECT_EQ(__kglAllocPages(0), nullptr);
    __kglFreePages(nullptr, 4096); // ignored
}

TEST(OsPages, FailHookCountsDown)
{
    __kglFailNextPageAlloc(2);
    EXPECT_EQ(__kglAllocPages(4096), nullptr);
    EXPECT_EQ(__kglAllocPages(4096), nullptr);
    void *p = __kglAllocPages(4096);
    EXPECT_NE(p, nullptr);
    __kglFreePages(p, 4096);

    __kglFailNextPageAlloc(5);
    __kglFailNextPageAlloc(0); // cleared
    p = __kglAllocPages(4096);
    EXPECT_NE(p, nullptr);
    __kglFreePages(p, 4096);
}

TEST(OsSemaphore, PrimitivesReportFailure)
{
    EXPECT_EQ(__kglSemCreate(nullptr), 0);
    EXPECT_EQ(__kglSemRequest(0), 0);
    EXPECT_EQ(__kglSemRelease(0), 0);

    KglSem s = 0;
    ASSERT_EQ(__kglSemCreate(&s), 1);
    EXPECT_NE(s, 0u);
    EXPECT_EQ(__kglSemRelease(s), 0); // unowned
    __kglSemDestroy(s);

    __kglFailNextSemCreate(1);
    s = 123;
    EXPECT_EQ(__kglSemCreate(&s), 0);
    EXPECT_EQ(s, 0u);
}

// A semaphore taken k times by one thread stays closed to another thread
// until the k-th release, and a non-owner cannot release it.
TEST(OsSemaphore, RecursiveForOwnerAndCounted)
{
    KglSem s = 0;
    ASSERT_EQ(__kglSemCreate(&s), 1);
    constexpr int kDepth = 3;
    for (int i = 0; i < kDepth; ++i)
        ASSERT_EQ(__kglSemRequest(s), 1);

    std::atomic<bool> acquired{false};
    std::atomic<int> foreignRelease{-1};
    std::thread other([&] {
        foreignRelease = __kglSemRelease(s);
        ASSERT_EQ(__kglSemRequest(s), 1);
        acquired = true;
        EXPECT_EQ(__kglSemRelease(s), 1);
    });
    while (foreignRelease.load() < 0)
        std::this_thread::yield();
    EXPECT_EQ(foreignRelease.load(), 0);

    for (int i = 0; i < kDepth; ++i) {
        // Give the other thread a real chance to get in if it wrongly could.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(acquired.load()) << "after " << i << " releases";
        ASSERT_EQ(__kglSemRelease(s), 1);
    }
    other.join();
    EXPECT_TRUE(acquired.load());
    EXPECT_EQ(__kglSemRelease(s), 0); // nobody owns it now
    __kglSemDestroy(s);
}

TEST(OsLock, ProcessLockIsCreatedOnceAndReentrant)
{
    __kglLock();
    const KglSem first = __kglSemaphore;
    EXPECT_NE(first, 0u);
    __kglLock();
    __kglUnlock();
    __kglUnlock();
    __kglLock();
    EXPECT_EQ(__kglSemaphore, first);
    __kglUnlock();

    std::atomic<bool> got{false};
    __kglLock();
    std::thread other([&] {
        __kglLock();
        got = true;
        __kglUnlock();
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(got.load());
    __kglUnlock();
    other.join();
    EXPECT_TRUE(got.load());
    EXPECT_EQ(__kglSemaphore, first);
}

// Many threads take a fresh slot's lock for the first time at the same
// moment: exactly one semaphore must survive, every thread must have used
// it, and the critical sections must not overlap. The threads live through
// every trial and wait for each start at a barrier (asleep, not spinning),
// then spin only the few microseconds until all of them are awake, so that
// they reach the empty slot together.
TEST(OsLock, RacingFirstUseCreatesExactlyOneSemaphore)
{
    constexpr int kTrials = 200;
    const int kThreads = (int)std::max(4u, std::min(16u, std::thread::hardware_concurrency()));
    volatile KglSem slot = 0;
    std::barrier start(kThreads + 1), finish(kThreads + 1);
    std::atomic<int> awake{0};
    std::atomic<int> inside{0};
    std::atomic<bool> overlap{false};
    int counter = 0;
    std::vector<KglSem> seen(static_cast<size_t>(kThreads), 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int trial = 0; trial < kTrials; ++trial) {
                start.arrive_and_wait();
                const int everyone = kThreads * (trial + 1);
                awake.fetch_add(1);
                for (int spin = 0; awake.load() < everyone; ++spin)
                    if (spin > 4096)
                        std::this_thread::yield(); // a racer is not running: do not hold its processor
                __kglLockSlot(&slot);
                if (inside.fetch_add(1) != 0)
                    overlap = true;
                seen[static_cast<size_t>(t)] = __atomic_load_n(&slot, __ATOMIC_RELAXED);
                ++counter;
                inside.fetch_sub(1);
                __kglUnlockSlot(&slot);
                finish.arrive_and_wait();
            }
        });
    }
    for (int trial = 0; trial < kTrials; ++trial) {
        const long liveBefore = __kglSemLiveCount();
        start.arrive_and_wait();
        finish.arrive_and_wait();
        EXPECT_NE(slot, 0u) << "trial " << trial;
        EXPECT_FALSE(overlap.load()) << "trial " << trial;
        EXPECT_EQ(counter, kThreads) << "trial " << trial;
        for (KglSem h : seen)
            EXPECT_EQ(h, slot) << "trial " << trial;
        EXPECT_EQ(__kglSemLiveCount(), liveBefore + 1) << "trial " << trial;
        // The threads are parked at the next start: the slot is free to reset.
        if (slot != 0)
            __kglSemDestroy(slot);
        slot = 0;
        counter = 0;
        overlap = false;
        std::fill(seen.begin(), seen.end(), KglSem{0});
    }
    for (auto &th : threads)
        th.join();
}

TEST_F(OsDeathTest, CreationFailureEndsProcess)
{
    EXPECT_EXIT(
        {
            shutStdout();
            __kglFailNextSemCreate(1);
            __kglLock();
        },
        ::testing::ExitedWithCode(1), "^Cannot create a Mutex semaphore\\.\n$");
}

TEST_F(OsDeathTest, FailedRequestEndsProcess)
{
    // Of an existing semaphore.
    EXPECT_EXIT(
        {
            shutStdout();
            __kglLock();
            __kglUnlock();
            __kglFailNextSemRequest(1);
            __kglLock();
        },
        ::testing::ExitedWithCode(1), "^Cannot lock a mutex semaphore\n$");
    // Of the semaphore just created on first use.
    EXPECT_EXIT(
        {
            shutStdout();
            volatile KglSem slot = 0;
            __kglFailNextSemRequest(1);
            __kglLockSlot(&slot);
        },
        ::testing::ExitedWithCode(1), "^Cannot lock a mutex semaphore\n$");
}

TEST_F(OsDeathTest, UnlockWithoutOwningEndsProcess)
{
    EXPECT_EXIT(
        {
            shutStdout();
            __kglLock();
            __kglUnlock();
            __kglUnlock();
        },
        ::testing::ExitedWithCode(1), "^Could not unlock a mutex semaphore\\.\n$");
    // Never created at all.
    EXPECT_EXIT(
        {
            shutStdout();
            volatile KglSem slot = 0;
            __kglUnlockSlot(&slot);
        },
        ::testing::ExitedWithCode(1), "^Could not unlock a mutex semaphore\\.\n$");
}

} // namespace
