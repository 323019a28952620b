/* Internals of the API library. */
#ifndef OPENGL_INTERNAL_H
#define OPENGL_INTERNAL_H

#include "kelpan/context.h"

extern "C" {
/* The two current-table variables that the pipeline rewrites. */
extern __glProcTable *__oglGlobalTable;
extern __glProcTable *__oglVex7Table;
}

#endif
