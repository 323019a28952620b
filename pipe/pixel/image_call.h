// One rasterizer image operation as a GL entry must make it: a memory
// shortage inside the rasterizer becomes GL_OUT_OF_MEMORY of the context,
// and no C++ exception travels back through the entry.
#ifndef KELPAN_PIXEL_IMAGE_CALL_H
#define KELPAN_PIXEL_IMAGE_CALL_H

#include "kelpan/context.h"

template <typename F>
inline void __glImageCall(__glContextRec *gc, F &&op)
{
    try {
        op();
    } catch (...) {
        __glSetError(gc, GL_OUT_OF_MEMORY);
    }
}

#endif
