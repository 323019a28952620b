// Procedures of the clippers that are not built yet. Each keeps the context
// consistent and does nothing else; the module that lands removes this file.
#include "kelpan/context.h"
#include "entries.h"
#include "pipe.h"

extern "C" {

// --- clipping
void __glConfigureClipState(__glContextRec *) {}
void __glGenericPickParameterClipProcs(__glContextRec *) {}
void __glClipLine(__glContextRec *, __glVertexRec *, __glVertexRec *) {}
void __glClipTriangle(__glContextRec *, __glVertexRec *, __glVertexRec *, __glVertexRec *) {}
void __glClipPolygon(__glContextRec *, __glVertexRec *, GLint) {}

} // extern "C"
