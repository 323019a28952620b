// Vertex-array state.
#include "kelpan/context.h"
#include "pipe.h"

#include <cstring>

extern "C" {

void __glInitVertexArrayState(__glContextRec *gc)
{
    __glVertArrayStateRec *va = &gc->state.vertArray;
    GLuint fast = va->fast_va_flags, fastMask = va->fast_va_flags_mask;
    memset(va, 0, sizeof *va);
    // The vertex machine's initialisation set the lighting bit of the
    // fast-path mask already; keep it.
    va->fast_va_flags = fast;
    va->fast_va_flags_mask = fastMask;
    va->vertexPtr.size = va->colorPtr.size = va->texCoordPtr.size = 4;
    va->vertexPtr.type = va->normalPtr.type = va->colorPtr.type = va->indexPtr.type = va->texCoordPtr.type =
        GL_FLOAT;
}

} // extern "C"
