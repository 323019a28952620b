// Stand-in for the vertex validation table until its module lands: a weak
// table of no-ops, which the real definition replaces at link time. This
// file goes away with it.
#include "kelpan/context.h"
#include "pipe.h"

namespace {
void pendingValidate(__glContextRec *, __glVertexRec *, GLint) {}
} // namespace

extern "C" {
#define KGL_PV8_ pendingValidate, pendingValidate, pendingValidate, pendingValidate, \
                 pendingValidate, pendingValidate, pendingValidate, pendingValidate
__attribute__((weak)) extern const __glValidateProc __glValidateVertexTable[128] = {
    KGL_PV8_, KGL_PV8_, KGL_PV8_, KGL_PV8_, KGL_PV8_, KGL_PV8_, KGL_PV8_, KGL_PV8_,
    KGL_PV8_, KGL_PV8_, KGL_PV8_, KGL_PV8_, KGL_PV8_, KGL_PV8_, KGL_PV8_, KGL_PV8_};
#undef KGL_PV8_
}
