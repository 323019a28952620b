/* The worker threads that share a large fill. Each job is split into
 * bands that write disjoint pixels, every band is run to its end before
 * the job returns, so the framebuffer is finished whenever an operation
 * returns and nothing needs flushing later. */
#include "rpriv.h"

#include <condition_variable>
#include <mutex>
#include <sched.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ras {

/* The processors this process may run on, not all the machine has:
 * under taskset or a container's limit, more threads than those would
 * only take turns. */
unsigned allowedProcessors() {
    unsigned n = std::thread::hardware_concurrency();
#if defined(__linux__)
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) {
        const unsigned k = (unsigned)CPU_COUNT(&allowed);
        if (k > 0 && (n == 0 || k < n)) n = k;
    }
#endif
    return n;
}


namespace {


/* The pool lives as long as the process and is never taken down: at exit
 * other threads may still be drawing, and a pool stopped under a job in
 * flight would leave its drawer waiting for bands that never run (and
 * destroying the condition it waits on blocks the exit itself). The
 * workers simply end with the process. */
class Workers {
public:
    bool run(void (*fn)(void *, int, int), void *arg) {
        /* One job at a time; a second context drawing meanwhile, or a
         * child after fork (which has none of the threads), draws alone. */
        std::unique_lock<std::mutex> busy(use_, std::try_to_lock);
        if (!busy.owns_lock() || pid_ != getpid()) return false;
        if (!started_) start();
        const int bands = (int)threads_.size() + 1;
        if (bands < 2) return false;
        {
            std::lock_guard<std::mutex> g(m_);
            fn_ = fn;
            arg_ = arg;
            bands_ = bands;
            pending_ = bands - 1;
            ++generation_;
        }
        wake_.notify_all();
        fn(arg, 0, bands);
        std::unique_lock<std::mutex> g(m_);
        done_.wait(g, [&] { return pending_ == 0; });
        return true;
    }

private:
    void start() {
        started_ = true;
        const unsigned n = allowedProcessors();
        try {
            for (unsigned i = 1; i < n; ++i) threads_.emplace_back([this, i] { loop((int)i); });
        } catch (...) {
            /* fewer threads than hoped for: the ones there are still share the work */
        }
    }

    void loop(int band) {
        unsigned long seen = 0;
        std::unique_lock<std::mutex> g(m_);
        for (;;) {
            wake_.wait(g, [&] { return generation_ != seen; });
            seen = generation_;
            void (*fn)(void *, int, int) = fn_;
            void *arg = arg_;
            const int bands = bands_;
            g.unlock();
            fn(arg, band, bands);
            g.lock();
            if (--pending_ == 0) done_.notify_one();
        }
    }

    std::mutex use_;
    std::mutex m_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    bool started_ = false;
    pid_t pid_ = getpid();
    void (*fn_)(void *, int, int) = nullptr;
    void *arg_ = nullptr;
    int bands_ = 0, pending_ = 0;
    unsigned long generation_ = 0;
};

Workers &workers() {
    /* Reachable from here for as long as the process runs, so that a leak
     * checker at exit does not count it as lost. */
    static Workers *const w = new Workers;
    return *w;
}

} // namespace

bool runBands(void (*fn)(void *, int, int), void *arg) { return workers().run(fn, arg); }

} // namespace ras
