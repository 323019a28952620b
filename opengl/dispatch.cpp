// Every gl entry point: one indirect call through the current table. The
// variable is read afresh on each call, because a command may switch
// tables under the caller (Begin, End, NewList, Enable ...). Each thread
// has its own pair of variables, as it has its own current context; a
// thread that never made a context current dispatches through the no-op
// table.
#include "kelpan/context.h"
#include "extension_aliases.h"
#include "opengl.h"

extern "C" {

KGL_THREAD_LOCAL __glProcTable *__oglGlobalTable = __oglNoContextTable;
KGL_THREAD_LOCAL __glProcTable *__oglVex7Table = __oglNoContextTable;

#define KGL_GL_ENTRY_(index, Name, glname, Ret, params, args, flags) \
    KGL_IF_API(flags, GLAPI Ret glname params { return __oglGlobalTable->Name args; })
KGL_SLOTS(KGL_GL_ENTRY_)
#undef KGL_GL_ENTRY_

#define KGL_EXTENSION_ALIAS_(ext, core) GLAPI decltype(core) ext __attribute__((alias(#core)));
KGL_EXTENSION_ALIASES(KGL_EXTENSION_ALIAS_)
#undef KGL_EXTENSION_ALIAS_

} // extern "C"
