// Procedures of the fragment, feedback and selection state that are not built yet. Each keeps the context
// consistent and does nothing else; the module that lands removes this file.
#include "kelpan/context.h"
#include "entries.h"
#include "pipe.h"

extern "C" {

// --- feedback and selection renderers
void __glFeedbackPoint(RasterContext *, GLint, __glVertexRec *, GLint) {}
void __glFeedbackLine(RasterContext *, GLint, __glVertexRec *, GLint) {}
void __glFeedbackTriangle(RasterContext *, GLint, __glVertexRec *, GLint) {}
void __glSelectPoint(RasterContext *, GLint, __glVertexRec *, GLint) {}
void __glSelectLine(RasterContext *, GLint, __glVertexRec *, GLint) {}
void __glSelectTriangle(RasterContext *, GLint, __glVertexRec *, GLint) {}

// --- entries named outside the slot scheme
void _out_BlendEquation(GLenum) {}

} // extern "C"
