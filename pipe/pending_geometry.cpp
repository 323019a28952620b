// Procedures of the geometry pipeline that are not built yet. Each keeps the context
// consistent and does nothing else; the module that lands removes this file.
#include "kelpan/context.h"
#include "entries.h"
#include "pipe.h"

extern "C" {

// --- buffer transformation and assembly: the buffered vertices are dropped
#define KGL_PLACEHOLDER_TRANSFORM_(name) \
    void name(__glContextRec *gc, GLint) { ResetVertexBuffer(gc, 0); }
// Each line defines one function under the given name, all with the same body: the GLint is
// ignored and the vertex buffer is reset with 0. Of these, only TransformVertex is installed by
// the init function below.
KGL_PLACEHOLDER_TRANSFORM_(TransformVertex)
KGL_PLACEHOLDER_TRANSFORM_(TransformBBoxVertex)
KGL_PLACEHOLDER_TRANSFORM_(TransformVertexW)
KGL_PLACEHOLDER_TRANSFORM_(TransformClipVertex)
KGL_PLACEHOLDER_TRANSFORM_(TransformBBoxClipVertex)
KGL_PLACEHOLDER_TRANSFORM_(TransformClipVertexW)
KGL_PLACEHOLDER_TRANSFORM_(TransformVertex_UDCP)
KGL_PLACEHOLDER_TRANSFORM_(TransformBBoxVertex_UDCP)
KGL_PLACEHOLDER_TRANSFORM_(TransformVertexW_UDCP)
KGL_PLACEHOLDER_TRANSFORM_(TransformClipVertex_UDCP)
KGL_PLACEHOLDER_TRANSFORM_(TransformBBoxClipVertex_UDCP)
KGL_PLACEHOLDER_TRANSFORM_(TransformClipVertexW_UDCP)

#define KGL_PLACEHOLDER_FLUSH_(name) \
    void name(__glContextRec *gc, GLint, GLint) { ResetVertexBuffer(gc, 0); }
KGL_PLACEHOLDER_FLUSH_(FlushPointVertex)
KGL_PLACEHOLDER_FLUSH_(FlushPointVertexW)
KGL_PLACEHOLDER_FLUSH_(FlushLinesVertex)
KGL_PLACEHOLDER_FLUSH_(FlushLinesVertexW)
KGL_PLACEHOLDER_FLUSH_(FlushLLoopVertex)
KGL_PLACEHOLDER_FLUSH_(FlushLLoopVertexW)
KGL_PLACEHOLDER_FLUSH_(FlushLStripVertex)
KGL_PLACEHOLDER_FLUSH_(FlushLStripVertexW)
KGL_PLACEHOLDER_FLUSH_(FlushStippleLLoopVertex)
KGL_PLACEHOLDER_FLUSH_(FlushStippleLLoopVertexW)
KGL_PLACEHOLDER_FLUSH_(FlushStippleLStripVertex)
KGL_PLACEHOLDER_FLUSH_(FlushStippleLStripVertexW)
KGL_PLACEHOLDER_FLUSH_(FlushTrianglesVertex)
KGL_PLACEHOLDER_FLUSH_(FlushTrianglesVertexW)
KGL_PLACEHOLDER_FLUSH_(FlushTStripVertex)
KGL_PLACEHOLDER_FLUSH_(FlushTStripVertexW)
KGL_PLACEHOLDER_FLUSH_(FlushTFanVertex)
KGL_PLACEHOLDER_FLUSH_(FlushTFanVertexW)
KGL_PLACEHOLDER_FLUSH_(FlushQuadsVertex)
KGL_PLACEHOLDER_FLUSH_(FlushQuadsVertexW)
KGL_PLACEHOLDER_FLUSH_(FlushQStripVertex)
KGL_PLACEHOLDER_FLUSH_(FlushQStripVertexW)
KGL_PLACEHOLDER_FLUSH_(FlushPolygonVertex)
KGL_PLACEHOLDER_FLUSH_(FlushPolygonVertexW)

void __glInitTransformersAndFlushers(__glContextRec *gc)
{
    __glMethodsRec *m = &gc->methods;
    // Fills indices 0 to 10 of each table, so a lookup by an index in that range finds a callable
    // procedure.
    for (int k = 0; k < 11; k++) {
        m->transformers.transformPrim[k] = m->transformers.transformBBoxPrim[k] =
            m->transformers.transformPrimW[k] = TransformVertex;
        // The user-clip table gets plain TransformVertex too, not a _UDCP form; as the bodies are
        // identical, the choice changes nothing while these placeholders stand.
        m->transformersUserClip.transformPrim[k] = m->transformersUserClip.transformBBoxPrim[k] =
            m->transformersUserClip.transformPrimW[k] = TransformVertex;
        // The point flusher serves every primitive kind, since no flusher here looks at the
        // vertices or at its two integers.
        m->flushers.flushPrim[k] = m->flushers.flushPrimW[k] = FlushPointVertex;
    }
    // This points into the same context's own methods record, so a bytewise copy of that record
    // would still refer to the first context's table.
    m->curr_transformers = &m->transformers;
    // The current procedures are set directly, not read from the tables, so they must be kept in
    // step with the entries above.
    m->transformBuffer = TransformVertex;
    m->flushBuffer = FlushPointVertex;
}

// Leaves the destination vertex as it was; a caller must not expect it to hold the source's data.
static void copyPlaceholder(__glContextRec *, const __glVertexRec *, __glVertexRec *) {}
// All eight entries are filled, so an index from 0 to 7 never yields a null procedure.
__glCopyVertexProc const copyProcs[8] = {copyPlaceholder, copyPlaceholder, copyPlaceholder, copyPlaceholder,
                                         copyPlaceholder, copyPlaceholder, copyPlaceholder, copyPlaceholder};

// Unlike the flushers above, these five triangle procedures do not reset the vertex buffer: they
// leave both context and vertices untouched.
void __glNopTriangles(__glContextRec *, GLint, __glVertexRec *, GLint) {}
void __glFlushFrontTriangles(__glContextRec *, GLint, __glVertexRec *, GLint) {}
void __glFlushBackTwoSidedTriangles(__glContextRec *, GLint, __glVertexRec *, GLint) {}
void __glFlushBackTriangles(__glContextRec *, GLint, __glVertexRec *, GLint) {}
void __glCullTriangles(__glContextRec *, GLint, __glVertexRec *, GLint) {}

} // extern "C"
