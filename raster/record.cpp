/* The recording mode: a log of every operation with deep copies of what
 * was handed over, for tests. One process-wide log for all contexts. */
#include "rpriv.h"

#include <memory>
#include <mutex>

namespace ras {

// Builds a log entry outside the lock, then appends it under the lock if recording is on; the
// exported functions switch recording, empty the log, count it and look entries up by index. An
// entry and the vertex copies it points to share one Owned block, so they are freed together.
std::atomic<bool> gRecording{false};

namespace {

struct Owned {
    RenRecordEntry entry{};
    std::vector<__glVertexRec> verts;
    // Per vertex: 0 front colour, 1 back colour, -1 when the colour pointer led elsewhere.
    std::vector<int> colorIsBack;
};

std::mutex gLogLock;
// Held by pointer, so entries already handed out stay put when the vector grows.
std::vector<std::unique_ptr<Owned>> gLog;

} // namespace

void recordOp(const char *op, RasterContext *rc, std::initializer_list<long> args,
              std::initializer_list<double> fargs, const void *ptr, const __glVertexRec *verts, int nverts) {
    auto o = std::make_unique<Owned>();
    RenRecordEntry &e = o->entry;
    e.op = op;
    e.rc = rc;
    for (long a : args) {
        // Arguments past the twelfth are dropped silently.
        if (e.nargs < 12) e.args[e.nargs++] = a;
    }
    for (double f : fargs) {
        if (e.nfargs < 8) e.fargs[e.nfargs++] = f;
    }
    e.ptr = ptr;
    if (verts && nverts > 0) {
        o->verts.assign(verts, verts + nverts);
        o->colorIsBack.resize((size_t)nverts);
        for (int i = 0; i < nverts; ++i) {
            const __glVertexRec &src = verts[i];
            __glVertexRec &dst = o->verts[(size_t)i];
            // The plain copy still points into the caller's vertex, so the pointer is moved to the
            // same member of the copy.
            if (src.color == &src.frontColor) {
                dst.color = &dst.frontColor;
                o->colorIsBack[(size_t)i] = 0;
            } else if (src.color == &src.backColor) {
                dst.color = &dst.backColor;
                o->colorIsBack[(size_t)i] = 1;
            } else {
                dst.color = nullptr;
                o->colorIsBack[(size_t)i] = -1;
            }
        }
        e.nverts = nverts;
        // These vectors must not be resized afterwards, or the entry's pointers would dangle.
        e.verts = o->verts.data();
        e.colorIsBack = o->colorIsBack.data();
    }
    std::lock_guard<std::mutex> g(gLogLock);
    if (gRecording.load(std::memory_order_relaxed)) gLog.push_back(std::move(o));
}

} // namespace ras

using namespace ras;

extern "C" {

KGL_EXPORT void RenRecordEnable(int on) { gRecording.store(on != 0); }

KGL_EXPORT void RenRecordClear(void) {
    std::lock_guard<std::mutex> g(gLogLock);
    gLog.clear();
}

KGL_EXPORT int RenRecordCount(void) {
    std::lock_guard<std::mutex> g(gLogLock);
    return (int)gLog.size();
}

// The result stays valid until RenRecordClear; an index out of range gives null.
KGL_EXPORT const RenRecordEntry *RenRecordGet(int i) {
    std::lock_guard<std::mutex> g(gLogLock);
    if (i < 0 || (size_t)i >= gLog.size()) return nullptr;
    return &gLog[(size_t)i]->entry;
}

} // extern "C"
