/* Record kinds of the evaluator map commands (Map1d, Map1f, Map2d, Map2f).
 * Row format and how to add one: see records.h. */
#ifndef KELPAN_LIST_EVAL_ROWS_H
#define KELPAN_LIST_EVAL_ROWS_H

#include "list/records.h"

#define KGL_EVAL_RECORD_ROWS(R)

#endif
