/* Internals of the API library. */
#ifndef OPENGL_INTERNAL_H
#define OPENGL_INTERNAL_H

#include "kelpan/context.h"

extern "C" {
/* The two current-table variables that the pipeline rewrites: the calling
 * thread's. */
#define __oglNoContextTable const_cast<__glProcTable *>(&__glNoContextTable)
extern KGL_THREAD_LOCAL __glProcTable *__oglGlobalTable;
extern KGL_THREAD_LOCAL __glProcTable *__oglVex7Table;
}

#endif
