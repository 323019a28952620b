/* Display-list state: what the other folders call of list/. */
#ifndef KELPAN_PIPE_LIST_LIST_H
#define KELPAN_PIPE_LIST_LIST_H

#include "kelpan/context.h"

extern "C" {

/* display lists */
void __glInitListState(__glContextRec *gc);
__glListMachineSharedRec *__glCreateListSharedState(__glContextRec *gc);
__glListMachineSharedRec *__glShareListSharedState(__glContextRec *share);
void __glFreeListState(__glContextRec *gc);

}

#endif
