// Point assembly: runs of inside points go to the rasterizer, points outside
// are dropped. Points never continue into the next buffer.
#include "kelpan/context.h"
#include "geometry/assembly.h"
#include "geometry/geometry.h"

using namespace kgl_geom;

namespace {

template <bool W>
void flushPoints(__glContextRec *gc, GLint nInside, GLint n)
{
    __glVertexRec *vbuf = gc->vertex.vbuf;
    setSparseIndex(gc);
    if (nInside == n) {
        renderPointRun(gc, vbuf, n);
    } else if (nInside > 0) {
        // nInside -1: a bounding box rejected the whole batch.
        GLint start = -1;
        for (GLint i = 0; i < n; ++i) {
            if (vbuf[i].clipCode == 0) {
                if (start < 0)
                    start = i;
            } else if (start >= 0) {
                renderPointRun(gc, vbuf + start, i - start);
                start = -1;
            }
        }
        if (start >= 0)
            renderPointRun(gc, vbuf + start, n - start);
    }
    finishBuffer<W>(gc, 0);
}

} // namespace

extern "C" {
void FlushPointVertex(__glContextRec *gc, GLint nInside, GLint n) { flushPoints<false>(gc, nInside, n); }
void FlushPointVertexW(__glContextRec *gc, GLint nInside, GLint n) { flushPoints<true>(gc, nInside, n); }
}
