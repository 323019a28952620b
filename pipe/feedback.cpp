// Feedback mode.
#include "kelpan/context.h"
#include "pipe.h"

extern "C" {

void __glInitFeedback(__glContextRec *gc) { gc->feedback.overFlowed = GL_FALSE; }

} // extern "C"
