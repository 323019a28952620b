// Selection mode.
#include "kelpan/context.h"
#include "pipe.h"

extern "C" {

// Puts selection into its empty state: no result buffer, no hits, and the name stack at its first
// slot.
void __glInitSelect(__glContextRec *gc)
{
    __glSelectMachineRec *s = &gc->select;
    s->hit = GL_FALSE;
    s->overFlowed = GL_FALSE;
    s->resultBase = s->result = nullptr;
    s->resultLength = 0;
    s->hits = 0;
    s->sp = &s->stack[0];
}

} // extern "C"
