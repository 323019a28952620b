/* The per-context queue of rasterizer work and the threads that fill it.
 *
 * A queue is a row of batches. The calling thread appends to the open
 * batch, each hand-over with the state it was issued with; a full batch
 * is handed to the workers and a new one opened, from at most kBatches
 * per context, so that memory stays bounded and no frame waits long.
 *
 * A batch is filled in units. A banded batch (triangles and clears) has
 * set-up units, which make its triangles from the copied vertices as the
 * calling thread would have, and then one unit per band of rows, each
 * triangle cut to the band's rows. A whole batch (points, lines, smooth
 * polygons, whose walk does not split by rows) is one unit. The unit of
 * batch s on band u starts when batch s - 1 is done on u, and the whole
 * unit when every band is, so each pixel sees the work in its order while
 * the bands of one batch, and of the next, go on side by side. The drains
 * wait for the batches, and help fill them. */
#include "queue.h"

#include <algorithm>
#include <chrono>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <pthread.h>
#include <sched.h>
#include <thread>
#include <vector>

namespace ras {

namespace {
constexpr size_t kArena = 512 * 1024;    /* payload of one batch */
constexpr int kBatches = 8;              /* per context: 4 MB of payload at most */
constexpr size_t kItems = 1024;          /* hand-overs in one batch */
constexpr size_t kBlocks = 256;          /* states in one batch */
constexpr long long kClaim = 16384;      /* pixels of boxes that make a band's work light enough to go with others */
constexpr int kBandRows = 8;             /* rows of one band */
constexpr int kMaxThreads = 1024;        /* at most, the set-up pieces of one batch */
constexpr long kSetupHere = 512;         /* vertices a drain sets up itself rather than wake workers for */
constexpr int kSpin = 100;               /* pauses a worker looks for work before it sleeps */

enum Mode { kOff = 0, kOn = 1, kDrainEach = 2 };
} // namespace

/* The state a queued hand-over is filled with: a copy of the record, whose
 * texture bindings point at copies of the objects' parameters (holding
 * their images, which a change then leaves as they are), and the
 * framebuffer, texture snapshot and span routines made from it. */
struct QueueBlock {
    RasterContext rc;
    RasterAttrs live;          /* the record's attributes as copied, to tell a change */
    TexObject *liveObj[3] = {nullptr, nullptr, nullptr};
    TexObject tex[3] = {};
    FB fb;
    bool spans = false;
    TexSnap snap;
    SpanSet ss;
    QueueBlock() = default;
    QueueBlock(const QueueBlock &) = delete;
    QueueBlock &operator=(const QueueBlock &) = delete;
    ~QueueBlock() {
        for (int i = 0; i < 3; ++i)
            if (liveObj[i]) dropImages(tex[i].Images);
    }
};

struct QueueItem {
    enum Kind : unsigned char { Tris, Clear, Prims } kind;
    GLubyte resetStipple = 0;
    int y0 = 0, y1 = -1;       /* the rows a banded item touches */
    QueueBlock *block = nullptr;
    Tri *tris = nullptr;       /* set up by a worker (Tris) */
    WV *wv = nullptr;
    unsigned *ranges = nullptr; /* per triangle: first row | last row << 16 */
    size_t n = 0;              /* triangles (Tris); vertices (Prims) */
    GLint nverts = 0;
    GLbitfield mask = 0;
    PrimFn fn = nullptr;
    __glVertexRec *verts = nullptr;
    GLint mode = 0;
};

struct QueueBatch {
    Queue *q = nullptr;
    bool whole = false;
    int bands = 0;
    unsigned seq = 0;
    std::vector<QueueItem> items;
    std::vector<QueueBlock *> blocks;         /* the states, in the arena */
    char *arena = nullptr;
    size_t used = 0;
    QueueBlock *block = nullptr;              /* the latest state */
    int setups = 0;                           /* units that set the triangles up, before the bands */
    std::vector<int> setupFrom;               /* the first item of each, and the end */
    std::atomic<int> setupLeft{0};
    std::atomic<long long> area{0};           /* pixels of the triangles' boxes and the clears */
    int grain = 0;                            /* bands taken at once: set when the first is taken */
    int units = 0, left = 0, low = 0;         /* under the pool's lock (low: none taken below it): */
    std::vector<unsigned char> taken;         /* which units a thread has taken */
    std::atomic<int> remaining{0};
};

struct Queue {
    std::mutex m;                     /* the batches; held by a hand-over while it appends */
    std::condition_variable retired;
    QueueBatch *open = nullptr;
    std::vector<QueueBatch *> spare;
    std::vector<QueueBatch *> live;   /* handed to the workers, not yet done */
    int allocated = 0;
    int height = 0;                   /* rows of the buffers drawn into */
    int bands = 0;                    /* of kBandRows rows each */
    int threads = 1;                  /* the workers and the calling thread */
    std::unique_ptr<std::atomic<unsigned>[]> done; /* per band: the batches done on it */
    int doneCap = 0;
    unsigned nextSeq = 0;
    std::atomic<GLenum> error{GL_NO_ERROR};
};

namespace {

using Block = QueueBlock;
using Item = QueueItem;

std::atomic<int> gForced{-1};
std::atomic<long> gBytes{0}, gPeak{0};

/* Every queue, for a texture object's deletion to find the open batches
 * whose latest state names it (queuedDestroyTextureObject). Never
 * destroyed: a process may end while other threads still draw. */
std::mutex &registryLock() {
    static std::mutex *m = new std::mutex;
    return *m;
}
std::vector<Queue *> &registry() {
    static std::vector<Queue *> *v = new std::vector<Queue *>;
    return *v;
}

void runUnit(QueueBatch *b, int unit, int n);
bool ready(const QueueBatch *b, int unit);
void setGrain(QueueBatch &b);

/* The worker threads. One fewer than the processors the process may run
 * on: the calling thread makes the work, and helps at the drains. Never
 * destroyed, so that an exit while others draw waits for nothing. */
class Pool {
public:
    static Pool &get() {
        static Pool *p = new Pool;
        return *p;
    }

    int workers() {
        std::call_once(once_, [this] { start(); });
        return ours() ? n_ : 0;
    }

    /* Whether this is the process that started the threads (not a child
     * after fork, which has none of them): asked at every hand-over, so
     * told by a flag the child sets, not by asking for the process id. */
    static bool ours() { return !forked_.load(std::memory_order_relaxed); }

    void push(QueueBatch *b) {
        int sleeping;
        {
            std::lock_guard<std::mutex> g(m_);
            b->left = b->units;
            b->low = 0;
            fifo_.push_back(b);
            sleeping = sleepers_;
        }
        pushed_.fetch_add(1, std::memory_order_release);
        if (sleeping) {
            std::unique_lock<std::mutex> g(m_);
            wakeFor(g);
        }
    }

    /* One unit of whatever is waiting, on the calling thread; false when
     * every unit is taken. */
    bool helpOne() {
        QueueBatch *b;
        int u, n;
        {
            std::unique_lock<std::mutex> g(m_);
            if (!take(b, u, n, -1)) return false;
            wakeFor(g);
        }
        runUnit(b, u, n);
        unitDone();
        return true;
    }


    /* A unit a drain did is done, and those waiting for it may start:
     * threads are woken for them (a worker looks again itself, and wakes
     * others as it takes). */
    void unitDone() {
        std::unique_lock<std::mutex> g(m_);
        if (!hold_) wakeFor(g);
    }

    void setHold(bool on) {
        {
            std::lock_guard<std::mutex> g(m_);
            hold_ = on;
        }
        cv_.notify_all();
    }

private:
    /* A unit of the oldest batch that has one whose band the batch before
     * it is done with: a thread never takes one it would have to wait in.
     * Of those, worker self takes the bands that are its own first (and
     * the whole units, for the first worker), so that the same rows, and
     * the lines of framebuffer they keep in its cache, come back to it
     * batch after batch. A drain (self -1) takes any. */
    bool take(QueueBatch *&b, int &u, int &n, int self) {
        for (auto it = fifo_.begin(); it != fifo_.end();) {
            QueueBatch *f = *it;
            if (!f->left) {
                it = fifo_.erase(it);
                continue;
            }
            int pick = -1;
            while (f->taken[(size_t)f->low]) ++f->low;
            for (int i = f->low; i < f->units; ++i)
                if (!f->taken[(size_t)i] && ready(f, i)) {
                    if (pick < 0) pick = i;
                    if (self < 0 || home(f, i) == self) {
                        pick = i;
                        break;
                    }
                }
            if (pick >= 0) {
                /* bands of light work go several at a time, the ready ones
                 * that follow */
                n = 1;
                if (!f->whole && pick >= f->setups) {
                    if (!f->grain) setGrain(*f);
                    while (n < f->grain && pick + n < f->units && !f->taken[(size_t)(pick + n)] &&
                           ready(f, pick + n))
                        ++n;
                }
                for (int k = 0; k < n; ++k) f->taken[(size_t)(pick + k)] = 1;
                f->left -= n;
                if (!f->left) fifo_.erase(it);
                b = f;
                u = pick;
                return true;
            }
            ++it;
        }
        return false;
    }

    /* The worker whose own a unit is: band by band in turn; set-ups are
     * nobody's. */
    int home(const QueueBatch *f, int i) const {
        if (f->whole) return 0;
        if (i < f->setups) return -2;
        return homes_ ? (i - f->setups) % homes_ : -2;
    }

    /* After a take (g held): as many sleeping threads are woken as there
     * are units ready for them, so that threads come as the work does,
     * not all of them for every unit. */
    void wakeFor(std::unique_lock<std::mutex> &g) {
        if (!sleepers_) return;
        int n = 0;
        for (QueueBatch *f : fifo_)
            for (int i = f->low; i < f->units && n < sleepers_; ++i)
                if (!f->taken[(size_t)i] && ready(f, i)) ++n;
        if (!n) return;
        const bool all = n >= sleepers_;
        g.unlock();
        if (all)
            cv_.notify_all();
        else
            while (n--) cv_.notify_one();
        g.lock();
    }

    void start() {
        pthread_atfork(nullptr, nullptr, [] { forked_.store(true, std::memory_order_relaxed); });
        const unsigned n = allowedProcessors();
        homes_ = n > 1 ? (int)n - 1 : 0;
        for (unsigned i = 1; i < n; ++i) {
            try {
                const int self = (int)i - 1;
                std::thread([this, self] { loop(self); }).detach();
                ++n_;
            } catch (...) {
                break; /* fewer threads than hoped for: the calling thread still helps */
            }
        }
    }

    void loop(int self) {
        std::unique_lock<std::mutex> g(m_);
        for (bool looked = false;;) {
            QueueBatch *b;
            int u, n;
            if (!hold_ && take(b, u, n, self)) {
                wakeFor(g);
                g.unlock();
                runUnit(b, u, n);
                g.lock();
                looked = false;
                continue;
            }
            if (looked) {
                ++sleepers_;
                cv_.wait(g);
                --sleepers_;
                looked = false;
                continue;
            }
            /* The next batch usually follows within a few microseconds
             * while a frame is drawn: looked for a little while before
             * sleeping, which costs the calling thread a wake-up. */
            const unsigned long seen = pushed_.load(std::memory_order_acquire);
            g.unlock();
            bool more = false;
            for (int i = 0; i < kSpin && !more; ++i) {
#if defined(__x86_64__) || defined(__i386__)
                __builtin_ia32_pause();
#endif
                more = pushed_.load(std::memory_order_acquire) != seen;
            }
            g.lock();
            looked = !more;
        }
    }

    std::mutex m_;
    std::condition_variable cv_;
    std::deque<QueueBatch *> fifo_;
    bool hold_ = false;
    int sleepers_ = 0;
    std::atomic<unsigned long> pushed_{0};
    std::once_flag once_;
    int n_ = 0;
    int homes_ = 0;                 /* the workers asked for, set before any starts */
    static inline std::atomic<bool> forked_{false};
};

int envMode() {
    static const int mode = [] {
        const char *e = std::getenv("KELPAN_RASTER_QUEUE");
        if (e && (!std::strcmp(e, "0") || !std::strcmp(e, "off"))) return (int)kOff;
        if (e && !std::strcmp(e, "drain")) return (int)kDrainEach;
        if (e && (!std::strcmp(e, "1") || !std::strcmp(e, "on"))) return (int)kOn;
        /* with one processor the work is done at once: nobody would fill
         * the queue beside the calling thread */
        return Pool::get().workers() > 0 ? (int)kOn : (int)kOff;
    }();
    return mode;
}

int queueMode() {
    const int f = gForced.load(std::memory_order_relaxed);
    const int m = f >= 0 ? f : envMode();
    /* a child after fork has none of the threads: it draws at once */
    return m != kOff && !Pool::ours() ? (int)kOff : m;
}

void noteBytes(long delta) {
    const long now = gBytes.fetch_add(delta) + delta;
    long peak = gPeak.load();
    while (now > peak && !gPeak.compare_exchange_weak(peak, now)) {
    }
}

int heightOf(const RasterContext *rc) { return (int)std::min(rc->Buffers.PixmapHeight, 65535u); }

/* ---- filling ---- */

/* The rows [y0, y1] of every item of b, in order. A triangle reaching
 * past them is filled as the same triangle with fewer rows: its edge
 * functions at the first row are stepped there exactly, so each fragment
 * is the one a whole fill makes. */
void runBand(const QueueBatch &b, int y0, int y1) {
    for (const Item &it : b.items) {
        if (y1 < it.y0 || it.y1 < y0) continue;
        const Block &k = *it.block;
        if (it.kind == Item::Tris) {
            for (size_t i = 0; i < it.n; ++i) {
                const int lo = (int)(it.ranges[i] & 0xFFFF), hi = (int)(it.ranges[i] >> 16);
                if (hi < y0 || y1 < lo) continue;
                const Tri &t = it.tris[i];
                if (y0 <= lo && hi <= y1) {
                    fillTriangle(k.ss, t);
                    continue;
                }
                Tri c = t;
                if (lo < y0) {
                    const long long d = y0 - lo;
                    for (int e = 0; e < 3; ++e) c.row0[e] += c.rowStep[e] * d;
                    c.py0 = y0;
                }
                c.py1 = std::min<long long>(c.py1, y1);
                fillTriangle(k.ss, c);
            }
        } else {
            FB fb = k.fb;
            fb.y0 = std::max(fb.y0, y0);
            fb.y1 = std::min(fb.y1, y1 + 1);
            if (fb.y0 < fb.y1) clearBuffers(fb, const_cast<RasterContext *>(&k.rc), it.mask);
        }
    }
}

/* The triangles of items [from, to): what the calling thread does before
 * a fill at once, done here beside it. */
void runSetup(QueueBatch &b, int from, int to) {
    for (int i = from; i < to; ++i) {
        Item &it = b.items[(size_t)i];
        if (it.kind != Item::Tris) continue;
        it.n = polygonSetup(&it.block->rc, it.nverts, it.verts, it.mode, it.wv, it.tris);
        int lo = 1 << 30, hi = -1;
        long long area = 0;
        for (size_t k = 0; k < it.n; ++k) {
            const Tri &t = it.tris[k];
            const int y0 = (int)t.py0, y1 = (int)t.py1;
            it.ranges[k] = (unsigned)y0 | (unsigned)y1 << 16;
            lo = std::min(lo, y0);
            hi = std::max(hi, y1);
            area += (t.px1 - t.px0 + 1) * (t.py1 - t.py0 + 1);
        }
        it.y0 = lo;
        it.y1 = hi;
        b.area.fetch_add(area, std::memory_order_relaxed);
    }
}

void runWhole(QueueBatch &b) {
    for (Item &it : b.items) {
        Block &k = *it.block;
        switch (it.kind) {
        case Item::Tris:
            for (size_t i = 0; i < it.n; ++i) fillTriangle(k.ss, it.tris[i]);
            break;
        case Item::Clear: clearBuffers(k.fb, &k.rc, it.mask); break;
        case Item::Prims:
            k.rc.Misc.ResetStipple = it.resetStipple;
            /* the error waits in the queue for the context's own thread
             * (takeError): the record it would go into is that thread's */
            if (outOfMemory([&] { it.fn(&k.rc, (GLint)it.n, it.verts, it.mode); })) {
                GLenum none = GL_NO_ERROR;
                b.q->error.compare_exchange_strong(none, GL_OUT_OF_MEMORY);
            }
            break;
        }
    }
}

bool ready(const QueueBatch *b, int unit) {
    const Queue &q = *b->q;
    if (!b->whole) {
        if (unit < b->setups) return true;
        return b->setupLeft.load(std::memory_order_acquire) == 0 &&
               q.done[unit - b->setups].load(std::memory_order_acquire) == b->seq;
    }
    for (int u = 0; u < b->bands; ++u)
        if (q.done[u].load(std::memory_order_acquire) != b->seq) return false;
    return true;
}

/* Empties a batch for its next use; the images its states held go. */
void recycle(QueueBatch *b) {
    for (QueueBlock *k : b->blocks) k->~QueueBlock();
    b->blocks.clear();
    b->items.clear();
    b->used = 0;
    b->block = nullptr;
}

void retire(QueueBatch *b) {
    Queue &q = *b->q;
    std::lock_guard<std::mutex> g(q.m);
    q.live.erase(std::find(q.live.begin(), q.live.end(), b));
    recycle(b);
    q.spare.push_back(b);
    q.retired.notify_all();
}

/* The bands' light work is shared out a few bands at a time: enough of
 * them for about kClaim pixels, but never so many that a batch goes to
 * fewer pieces than there are threads. */
void setGrain(QueueBatch &b) {
    const long long area = std::max<long long>(1, b.area.load(std::memory_order_relaxed));
    const int most = std::max(1, b.bands / b.q->threads);
    b.grain = (int)std::clamp<long long>((long long)b.bands * kClaim / area, 1, most);
}

/* Units [unit, unit + n) of b: set-ups, bands next to each other, or the
 * whole batch. */
void runUnit(QueueBatch *b, int unit, int n) {
    Queue &q = *b->q;
    if (b->whole) {
        runWhole(*b);
        for (int u = 0; u < b->bands; ++u) q.done[u].store(b->seq + 1, std::memory_order_release);
    } else if (unit < b->setups) {
        runSetup(*b, b->setupFrom[(size_t)unit], b->setupFrom[(size_t)unit + 1]);
        b->setupLeft.fetch_sub(1, std::memory_order_acq_rel);
    } else {
        const int band = unit - b->setups;
        runBand(*b, band * kBandRows, std::min((band + n) * kBandRows, q.height) - 1);
        for (int k = 0; k < n; ++k) q.done[band + k].store(b->seq + 1, std::memory_order_release);
    }
    const bool last = b->remaining.fetch_sub(n, std::memory_order_acq_rel) == n;
    if (last) retire(b);
}

/* ---- the calling side ---- */

Queue *queueOf(RasterContext *rc) { return priv(rc)->queue; }

/* Hands a batch to the workers. The set-up is cut into about as many
 * pieces as there are threads, of about as many vertices each; a thread
 * that is about to wait for the batch anyway (here) sets a small one up
 * itself, so that its bands can start at once. */
void submitLocked(Queue &q, QueueBatch *b, bool here = false) {
    b->seq = q.nextSeq++;
    b->bands = q.bands;
    b->setups = 0;
    b->setupFrom.clear();
    long long cleared = 0;
    for (const Item &it : b->items)
        if (it.kind == Item::Clear) cleared += (long long)it.block->fb.w * q.height;
    b->area.store(cleared, std::memory_order_relaxed);
    if (!b->whole) {
        long total = 0;
        for (const Item &it : b->items) total += it.kind == Item::Tris ? it.nverts : 0;
        if (here && total <= kSetupHere) {
            runSetup(*b, 0, (int)b->items.size());
            total = 0;
        }
        const long pieces = std::min<long>({(long)q.threads, (long)kMaxThreads, (long)b->items.size()});
        long acc = 0, cut = 0;
        for (size_t i = 0; i < b->items.size() && total; ++i) {
            if (acc >= cut) {
                b->setupFrom.push_back((int)i);
                cut = total * (long)b->setupFrom.size() / pieces;
            }
            if (b->items[i].kind == Item::Tris) acc += b->items[i].nverts;
        }
        b->setups = (int)b->setupFrom.size();
        b->setupFrom.push_back((int)b->items.size());
    }
    b->setupLeft.store(b->setups, std::memory_order_relaxed);
    b->grain = 0;
    b->units = b->whole ? 1 : b->setups + q.bands;
    b->taken.assign((size_t)b->units, 0);
    b->remaining.store(b->units, std::memory_order_relaxed);
    q.live.push_back(b);
    Pool::get().push(b);
}

bool pendingBelow(const Queue &q, unsigned seq) {
    for (const QueueBatch *b : q.live)
        if ((int)(b->seq - seq) < 0) return true;
    return false;
}

/* Whether all that is queued is clears in the open batch, none in flight
 * (under the queue's lock). */
bool onlyClears(const Queue &q) {
    return q.live.empty() && q.open && std::all_of(q.open->items.begin(), q.open->items.end(),
                                                   [](const Item &it) { return it.kind == Item::Clear; });
}

/* Fills what has been handed over so far; the caller holds q.m in lk. */
void drainLocked(Queue &q, std::unique_lock<std::mutex> &lk) {
    if (q.open && !q.open->items.empty()) {
        /* clears alone, with nothing before them in flight, are done here:
         * waking the workers for them costs more than they take */
        if (onlyClears(q)) {
            runWhole(*q.open);
            recycle(q.open);
            q.spare.push_back(q.open);
        } else {
            submitLocked(q, q.open, true);
        }
        q.open = nullptr;
    }
    const unsigned target = q.nextSeq;
    while (pendingBelow(q, target)) {
        lk.unlock();
        const bool helped = Pool::get().helpOne();
        lk.lock();
        /* woken by a batch done, or after a while to help again: a unit
         * done may have let others start */
        if (!helped) q.retired.wait_for(lk, std::chrono::microseconds(200), [&] { return !pendingBelow(q, target); });
    }
}

void drain(Queue &q) {
    std::unique_lock<std::mutex> lk(q.m);
    drainLocked(q, lk);
}

/* After a drain on the context's own thread: an error met while filling
 * shows up as the context's. */
void takeError(RasterContext *rc, Queue &q) {
    const GLenum e = q.error.exchange(GL_NO_ERROR);
    if (e != GL_NO_ERROR) setError(rc, e);
}

Queue *create(RasterContext *rc) {
    Queue *q = new (std::nothrow) Queue;
    if (!q) return nullptr;
    priv(rc)->queue = q;
    std::lock_guard<std::mutex> g(registryLock());
    try {
        registry().push_back(q);
    } catch (...) {
        priv(rc)->queue = nullptr;
        delete q;
        return nullptr;
    }
    return q;
}

QueueBatch *newBatch(Queue &q) {
    QueueBatch *b = new (std::nothrow) QueueBatch;
    if (!b) return nullptr;
    b->arena = (char *)std::malloc(kArena);
    try {
        b->items.reserve(kItems);
        b->blocks.reserve(kBlocks);
        /* nothing grows while a batch is handed over */
        b->setupFrom.reserve(kMaxThreads + 2);
        b->taken.reserve(65536 / kBandRows + kMaxThreads + 2);
    } catch (...) {
        std::free(b->arena);
        b->arena = nullptr;
    }
    if (!b->arena) {
        delete b;
        return nullptr;
    }
    b->q = &q;
    ++q.allocated;
    noteBytes((long)(kArena + kItems * sizeof(Item)));
    return b;
}

/* A batch to append to, waiting (and helping) while all kBatches are in
 * the workers' hands; null when none can be had. */
QueueBatch *obtain(Queue &q, std::unique_lock<std::mutex> &lk) {
    for (;;) {
        if (!q.spare.empty()) {
            QueueBatch *b = q.spare.back();
            q.spare.pop_back();
            return b;
        }
        if (q.allocated < kBatches) {
            if (QueueBatch *b = newBatch(q)) return b;
            if (q.live.empty()) return nullptr;
        }
        lk.unlock();
        const bool helped = Pool::get().helpOne();
        lk.lock();
        if (!helped) q.retired.wait_for(lk, std::chrono::microseconds(200), [&] { return !q.spare.empty() || q.live.empty(); });
    }
}

void *carve(QueueBatch &b, size_t size, size_t align) {
    size_t at = (b.used + align - 1) & ~(align - 1);
    if (at + size > kArena) return nullptr;
    b.used = at + size;
    return b.arena + at;
}

/* What sampling reads of a texture object: the rest of the record belongs
 * to the name store, which other contexts change under their own lock. */
void copyParams(TexObject &to, const TexObject &from) {
    to.Name = from.Name;
    to.BorderRed = from.BorderRed;
    to.BorderGreen = from.BorderGreen;
    to.BorderBlue = from.BorderBlue;
    to.BorderAlpha = from.BorderAlpha;
    to.MinFilter = from.MinFilter;
    to.MagFilter = from.MagFilter;
    to.WrapS = from.WrapS;
    to.WrapT = from.WrapT;
    to.WrapR = from.WrapR;
    to.Images = from.Images;
}

bool sameParams(const TexObject &a, const TexObject &b) {
    return a.Name == b.Name && a.BorderRed == b.BorderRed && a.BorderGreen == b.BorderGreen &&
           a.BorderBlue == b.BorderBlue && a.BorderAlpha == b.BorderAlpha && a.MinFilter == b.MinFilter &&
           a.MagFilter == b.MagFilter && a.WrapS == b.WrapS && a.WrapT == b.WrapT && a.WrapR == b.WrapR &&
           a.Images == b.Images;
}

bool sameState(const Block &k, const RasterContext *rc) {
    if (std::memcmp(&k.live, &rc->Attrs, sizeof k.live) != 0) return false;
    if (std::memcmp(&k.rc.Buffers, &rc->Buffers, sizeof k.rc.Buffers) != 0) return false;
    for (int i = 0; i < 3; ++i)
        if (k.liveObj[i] && !sameParams(k.tex[i], *k.liveObj[i])) return false;
    return true;
}

/* The state of the record as a block of the batch: the latest one while
 * nothing has changed; null when the batch has no room. */
Block *blockFor(QueueBatch &b, RasterContext *rc) {
    if (b.block && sameState(*b.block, rc)) return b.block;
    if (b.blocks.size() == b.blocks.capacity()) return nullptr;
    void *at = carve(b, sizeof(Block), alignof(Block));
    if (!at) return nullptr;
    Block *k = new (at) Block;
    b.blocks.push_back(k);
    std::memcpy((void *)&k->rc, (const void *)rc, sizeof(RasterContext));
    std::memcpy((void *)&k->live, (const void *)&rc->Attrs, sizeof(RasterAttrs));
    TexObject **slot[3] = {&k->rc.Attrs.Texture.Object1D, &k->rc.Attrs.Texture.Object2D,
                           &k->rc.Attrs.Texture.Object3D};
    for (int i = 0; i < 3; ++i) {
        k->liveObj[i] = *slot[i];
        if (!*slot[i]) continue;
        copyParams(k->tex[i], **slot[i]);
        holdImages(k->tex[i].Images);
        *slot[i] = &k->tex[i];
    }
    fbInit(k->fb, &k->rc);
    b.block = k;
    return k;
}

/* The open batch, with room for need bytes (a new block's included) and
 * of the kind asked for; false when the hand-over is to be drawn at once.
 * Holds q.m on success. */
bool reserve(Queue &q, RasterContext *rc, size_t need, bool whole, std::unique_lock<std::mutex> &lk) {
    need += sizeof(Block) + 2 * alignof(Block) + 64;
    if (need > kArena) return false;
    lk = std::unique_lock<std::mutex>(q.m);
    /* the bands are cut anew for a new height, once the work for the old
     * one is all filled: narrow, so that heavy work spreads evenly (and a
     * thread held back leaves its share to the others); light work goes a
     * few bands at a time (setGrain) */
    const int height = heightOf(rc);
    if (height != q.height) {
        drainLocked(q, lk);
        const int threads = Pool::get().workers() + 1;
        const int bands = height ? (height + kBandRows - 1) / kBandRows : 0;
        if (bands > q.doneCap) {
            std::unique_ptr<std::atomic<unsigned>[]> d(new (std::nothrow) std::atomic<unsigned>[(size_t)bands]);
            if (!d) {
                lk.unlock();
                return false;
            }
            q.done = std::move(d);
            q.doneCap = bands;
        }
        for (int u = 0; u < bands; ++u) q.done[u].store(q.nextSeq, std::memory_order_relaxed);
        q.height = height;
        q.bands = bands;
        q.threads = threads;
    }
    if (!q.bands) {
        lk.unlock();
        return false;
    }
    QueueBatch *b = q.open;
    if (b && (b->items.size() >= kItems || b->blocks.size() >= kBlocks || kArena - b->used < need ||
              (!b->items.empty() && b->whole != whole))) {
        submitLocked(q, b);
        q.open = b = nullptr;
    }
    if (!b) {
        b = obtain(q, lk);
        if (!b) {
            drainLocked(q, lk);
            lk.unlock();
            return false;
        }
        q.open = b;
    }
    b->whole = whole;
    return true;
}

/* Whether a hand-over goes to the queue; when not, whatever is queued is
 * filled first. */
Queue *queueFor(RasterContext *rc) {
    Queue *q = queueOf(rc);
    if (queueMode() == kOff) {
        if (q) {
            drain(*q);
            takeError(rc, *q);
        }
        return nullptr;
    }
    return q ? q : create(rc);
}

void afterHandOver(RasterContext *rc, Queue &q, std::unique_lock<std::mutex> &lk) {
    if (queueMode() == kDrainEach) drainLocked(q, lk);
    lk.unlock();
    takeError(rc, q);
}

} // namespace

/* The copies of the vertices, with their colours pointing into the copies. */
void copyVertices(const __glVertexRec *first, GLint n, __glVertexRec *v) {
    for (GLint i = 0; i < n; ++i) {
        const __glVertexRec &s = first[i];
        __glVertexRec &d = v[i];
        d = s;
        if (s.color == &s.backColor) {
            d.color = &d.backColor;
        } else if (s.color) {
            d.frontColor = *s.color;
            d.color = &d.frontColor;
        }
    }
}

/* The most triangles a hand-over of m vertices can make. */
size_t maxTriangles(GLint mode, size_t m) {
    switch (mode) {
    case GL_TRIANGLES: return m / 3;
    case GL_QUADS: return m / 4 * 2;
    case GL_TRIANGLE_STRIP: case GL_TRIANGLE_FAN: case GL_QUAD_STRIP: case GL_POLYGON: return m >= 3 ? m - 2 : 0;
    default: return 0;
    }
}

bool queuePolygons(RasterContext *rc, GLint n, const __glVertexRec *first, GLint mode) {
    Queue *q = queueFor(rc);
    if (!q) return false;
    const size_t m = (size_t)n, mt = maxTriangles(mode, m);
    const size_t need = m * (sizeof(__glVertexRec) + sizeof(WV)) + mt * (sizeof(Tri) + sizeof(unsigned)) +
                        alignof(__glVertexRec) + alignof(WV) + alignof(Tri) + alignof(unsigned);
    std::unique_lock<std::mutex> lk;
    if (!reserve(*q, rc, need, false, lk)) return false;
    QueueBatch &b = *q->open;
    Block *k = blockFor(b, rc);
    __glVertexRec *v = (__glVertexRec *)carve(b, m * sizeof(__glVertexRec), alignof(__glVertexRec));
    WV *wv = (WV *)carve(b, m * sizeof(WV), alignof(WV));
    Tri *t = (Tri *)carve(b, mt * sizeof(Tri), alignof(Tri));
    unsigned *ranges = (unsigned *)carve(b, mt * sizeof(unsigned), alignof(unsigned));
    if (!k || !v || !wv || !t || !ranges) { /* cannot happen: reserve left room */
        drainLocked(*q, lk);
        return false;
    }
    if (!k->spans) {
        polygonSpans(&k->rc, k->fb, k->snap, k->ss);
        k->spans = true;
    }
    copyVertices(first, n, v);
    Item it{};
    it.kind = Item::Tris;
    it.block = k;
    it.verts = v;
    it.nverts = n;
    it.mode = mode;
    it.wv = wv;
    it.tris = t;
    it.ranges = ranges;
    b.items.push_back(it);
    afterHandOver(rc, *q, lk);
    return true;
}

bool queuePrims(RasterContext *rc, PrimFn fn, GLint n, const __glVertexRec *first, GLint mode, bool lines) {
    if (n <= 0 || !first) return false;
    Queue *q = queueFor(rc);
    if (!q) return false;
    /* Work that one thread does whole is drawn at once while nothing is
     * queued before it: queued, it would only move to another thread.
     * (Drained after every hand-over, it is queued, so that the tests see
     * it filled as queued work.) */
    if (queueMode() != kDrainEach) {
        std::unique_lock<std::mutex> g(q->m);
        if ((!q->open || q->open->items.empty()) && q->live.empty()) return false;
        /* Behind clears alone (a frame's first points or lines), the
         * clears are done now and the work drawn at once: queued, it
         * would wait for them on one thread and then run on one thread. */
        if (onlyClears(*q)) {
            drainLocked(*q, g);
            return false;
        }
    }
    std::unique_lock<std::mutex> lk;
    if (!reserve(*q, rc, (size_t)n * sizeof(__glVertexRec) + alignof(__glVertexRec), true, lk)) return false;
    QueueBatch &b = *q->open;
    Block *k = blockFor(b, rc);
    __glVertexRec *v = (__glVertexRec *)carve(b, (size_t)n * sizeof(__glVertexRec), alignof(__glVertexRec));
    if (!k || !v) {
        drainLocked(*q, lk);
        return false;
    }
    copyVertices(first, n, v);
    Item it{};
    it.kind = Item::Prims;
    it.block = k;
    it.fn = fn;
    it.verts = v;
    it.n = (size_t)n;
    it.mode = mode;
    if (lines) {
        it.resetStipple = rc->Misc.ResetStipple;
        rc->Misc.ResetStipple = 0;
    }
    b.items.push_back(it);
    afterHandOver(rc, *q, lk);
    return true;
}

bool queueClear(RasterContext *rc, GLbitfield mask) {
    Queue *q = queueFor(rc);
    if (!q) return false;
    std::unique_lock<std::mutex> lk;
    if (!reserve(*q, rc, 0, false, lk)) return false;
    QueueBatch &b = *q->open;
    Block *k = blockFor(b, rc);
    if (!k) {
        drainLocked(*q, lk);
        return false;
    }
    Item it{};
    it.kind = Item::Clear;
    it.block = k;
    it.mask = mask;
    it.y0 = 0;
    it.y1 = q->height - 1;
    b.items.push_back(it);
    afterHandOver(rc, *q, lk);
    return true;
}

void queueDrain(RasterContext *rc) {
    if (!rc || !priv(rc)) return;
    if (Queue *q = queueOf(rc)) {
        drain(*q);
        takeError(rc, *q);
    }
}

void queueRelease(RasterContext *rc) {
    Queue *q = rc && priv(rc) ? queueOf(rc) : nullptr;
    if (!q) return;
    {
        std::lock_guard<std::mutex> g(registryLock());
        std::vector<Queue *> &r = registry();
        r.erase(std::remove(r.begin(), r.end(), q), r.end());
    }
    {
        std::unique_lock<std::mutex> lk(q->m);
        drainLocked(*q, lk);
        if (q->open) {
            recycle(q->open);
            q->spare.push_back(q->open);
        }
        q->open = nullptr;
        for (QueueBatch *b : q->spare) {
            std::free(b->arena);
            delete b;
            noteBytes(-(long)(kArena + kItems * sizeof(Item)));
        }
        q->spare.clear();
    }
    priv(rc)->queue = nullptr;
    delete q;
}

void queuedDestroyTextureObject(RasterContext *rc, TexObject *obj) {
    if (obj) {
        /* a new object made at the same address must not pass for this one */
        std::lock_guard<std::mutex> g(registryLock());
        for (Queue *q : registry()) {
            std::lock_guard<std::mutex> lk(q->m);
            if (q->open && q->open->block)
                for (TexObject *o : q->open->block->liveObj)
                    if (o == obj) q->open->block = nullptr;
        }
    }
    opDestroyTextureObject(rc, obj);
}

} // namespace ras

using namespace ras;

extern "C" {

KGL_EXPORT void RenTestSetQueue(int mode) { gForced.store(mode >= kOff && mode <= kDrainEach ? mode : -1); }

KGL_EXPORT void RenTestQueueHold(int on) { Pool::get().setHold(on != 0); }

KGL_EXPORT long RenTestQueuePeakBytes(int reset) {
    const long peak = gPeak.load();
    if (reset) gPeak.store(gBytes.load());
    return peak;
}

} // extern "C"
