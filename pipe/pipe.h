/* What every folder of the pipeline shares. Each folder's own interface
 * (core/core.h, geometry/geometry.h, light/light.h, ...) holds what the
 * other folders call of it. */
#ifndef KELPAN_PIPE_H
#define KELPAN_PIPE_H

#include "kelpan/context.h"

/* Whether f is one of the eight comparison functions of the depth,
 * stencil and alpha tests. */
inline bool __glIsCompareFunc(GLenum f) { return f >= GL_NEVER && f <= GL_ALWAYS; }

/* The initialiser of a C array computed at compile time: KGL_UNROLL_<N>(F, i)
 * lists F(i), F(i + 1), ..., F(i + N - 1). The tables the C side sees are C
 * arrays, which no std::array can initialise, so a constexpr table or
 * function is listed into them element by element. */
#define KGL_UNROLL_4(F, i) F(i), F(i + 1), F(i + 2), F(i + 3)
#define KGL_UNROLL_16(F, i) KGL_UNROLL_4(F, i), KGL_UNROLL_4(F, i + 4), KGL_UNROLL_4(F, i + 8), KGL_UNROLL_4(F, i + 12)
#define KGL_UNROLL_64(F, i) \
    KGL_UNROLL_16(F, i), KGL_UNROLL_16(F, i + 16), KGL_UNROLL_16(F, i + 32), KGL_UNROLL_16(F, i + 48)
#define KGL_UNROLL_128(F, i) KGL_UNROLL_64(F, i), KGL_UNROLL_64(F, i + 64)
#define KGL_UNROLL_256(F, i) KGL_UNROLL_128(F, i), KGL_UNROLL_128(F, i + 128)
#define KGL_UNROLL_512(F, i) KGL_UNROLL_256(F, i), KGL_UNROLL_256(F, i + 256)

#endif
