/* What every folder of the pipeline shares. Each folder's own interface
 * (core/core.h, geometry/geometry.h, light/light.h, ...) holds what the
 * other folders call of it. */
#ifndef KELPAN_PIPE_H
#define KELPAN_PIPE_H

#include "kelpan/context.h"

/* Whether f is one of the eight comparison functions of the depth,
 * stencil and alpha tests. */
inline bool __glIsCompareFunc(GLenum f) { return f >= GL_NEVER && f <= GL_ALWAYS; }

#endif
