// Procedures of the state core that are not built yet. Each keeps the context
// consistent and does nothing else; the module that lands removes this file.
#include "kelpan/context.h"
#include "entries.h"
#include "pipe.h"

extern "C" {

void __glBeginMoveDrawLStrip(GLenum) {}

// --- context copy
KGL_EXPORT int __glCopyContext(__glContextRec *, __glContextRec *, GLuint) { return 0; }

} // extern "C"
