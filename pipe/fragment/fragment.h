/* Rasterization state: what the other folders call of fragment/. */
#ifndef KELPAN_PIPE_FRAGMENT_FRAGMENT_H
#define KELPAN_PIPE_FRAGMENT_FRAGMENT_H

#include "kelpan/context.h"

extern "C" {

/* polygon stipple between client memory (pixel-store state of rc) and the
 * rasterizer's pattern; reading marks the PolyStipple group dirty */
void __glPolygonStipple(RasterContext *rc, const GLubyte *mask);
void __glGetPolygonStipple(RasterContext *rc, GLubyte *mask);

}

#endif
