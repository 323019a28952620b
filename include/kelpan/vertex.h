/* One buffered vertex, as the pipeline hands it to the rasterizer. The same
 * record serves the raster position and the clip temporaries. */
#ifndef KELPAN_VERTEX_H
#define KELPAN_VERTEX_H

#include <GL/gl.h>
#include "kelpan/matrix_math.h"

/* The vertex's state word: reset as a whole, read as two flags. */
typedef union PackedState {
    GLushort Clear;
    struct {
        GLubyte boundaryEdge; /* edge flag of the edge that starts here */
        GLubyte validated;    /* nonzero once the validation procedures ran */
    } Select;
} PackedState;

typedef struct __glVertexRec {
    PackedState state;
    GLubyte nindex;            /* normal ring entry (64: raster position) */
    GLubyte cindex;            /* material-colour ring entry (64: raster position) */
    GLubyte gindex;            /* slot in the obj/clip/window/eye arrays */
    GLbyte count;              /* first vertex of a strip/fan/loop/polygon: its vertex count */
    GLuint clipCode;           /* outcode; 0 = inside */
    __glCoord ndc;             /* x/w, y/w, z/w, 1/w; what the rasterizer is handed has them all, and
                                * weighs its data across a primitive by the 1/w */
    PackedColorPipe frontColor;
    PackedColorPipe *color;    /* what the renderer uses: &frontColor or &backColor */
    PackedColorPipe backColor;
    __glFloat fog;
    __glCoord texture;         /* s, t, r, q */
} __glVertexRec;

#endif
