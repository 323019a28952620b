/* Record kinds of the vertex-array commands (ArrayElement, DrawArrays,
 * DrawElements). Row format and how to add one: see records.h. */
#ifndef KELPAN_LIST_ARRAY_ROWS_H
#define KELPAN_LIST_ARRAY_ROWS_H

#include "list/records.h"

#define KGL_ARRAY_RECORD_ROWS(R)

#endif
