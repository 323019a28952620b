/* The attribute state of a context (gc->state): the groups that the pipeline
 * keeps itself. State the rasterizer needs to draw lives in its own record. */
#ifndef KELPAN_STATE_H
#define KELPAN_STATE_H

#include <GL/gl.h>
#include "kelpan/matrix_math.h"
#include "kelpan/vertex.h"
#include "kelpan/lighting.h"
#include "kelpan/vertex_arrays.h"

typedef struct __glEnableStateRec {
    struct {
        GLubyte normalize, rescale_normal, rasterpos_unclipped;
        GLubyte clipPlanesMask;
    } transform;
    struct {
        GLubyte lighting, colorMaterial;
        GLubyte light[8];
    } lighting;
    struct {
        GLubyte map1[9], map2[9];
        GLubyte autonormal;
    } eval;
    struct {
        GLubyte map[2];
        GLubyte texGen[4];
    } texture;
    struct {
        GLubyte cullFace;
    } polygon;
} __glEnableStateRec;

typedef struct __glViewport {
    GLfloat x, y, width, height;
    GLdouble zNear, zFar;
    GLfloat xScale, xCenter, yScale, yCenter, zScale, zCenter;
} __glViewport;

typedef struct __glTransformState {
    GLenum matrixMode;
    __glCoord clipPlanes[6];      /* the six frustum planes, in clip space */
    __glCoord eyeClipPlanes[6];   /* in eye space, for the outcodes */
} __glTransformState;

typedef struct __glPolygonState {
    GLenum frontMode, backMode;
    GLenum cull;
    GLenum frontFaceDirection;
} __glPolygonState;

typedef struct __glTextureCoordState {
    GLenum mode;
    __glCoord eyePlaneEquation;
    __glCoord eyePlaneSet;        /* as given, before the modelview inverse */
    __glCoord objectPlaneEquation;
} __glTextureCoordState;

typedef struct __glTextureState {
    __glTextureCoordState s, t, r, q;
} __glTextureState;

typedef struct __glFogState {
    GLenum mode;
    __glColor color;
    GLfloat index;
    GLfloat density, start, end;
    GLfloat oneOverEMinusS;
} __glFogState;

typedef struct __glDepthState {
    GLenum testFunc;
    GLboolean writeEnable;
    GLdouble clear;
} __glDepthState;

typedef struct __glEvaluatorGrid {
    GLfloat start, finish;
    GLint n;
} __glEvaluatorGrid;

typedef struct __glEvaluatorState {
    __glEvaluatorGrid u1, u2, v2;
} __glEvaluatorState;

typedef struct __glListState {
    GLuint listBase;
} __glListState;

typedef struct __glCurrentState {
    __glVertexRec rasterPos;
    GLboolean validRasterPos;
    GLuint color;                 /* the current colour, packed */
    GLfloat userColorIndex;
    __glCoord texture;
    GLubyte edgeTag;
    /* Store fields: where an attribute push keeps the ring entries that
     * stand for the current values. */
    __glColor UnclampedColorStore;
    __glCoord3 CurrNormalStore;
    __glCoord RPwindowStore;
    __glColor RPmatcolorStore;
    __glCoord3 RPnormalStore;
    __glCoord RPeyeStore;
    GLfloat rasterDistance;
} __glCurrentState;

typedef struct __glAttribute {
    GLbitfield mask;
    GLuint dirty;
    GLuint validate;
    __glEnableStateRec enables;
    __glViewport viewport;
    __glTransformState transform;
    __glPolygonState polygon;
    __glTextureState texture;
    __glLightState light;
    __glFogState fog;
    __glDepthState depth;
    __glEvaluatorState evaluator;
    __glListState list;
    __glCurrentState current;
    __glVertArrayStateRec vertArray;
} __glAttribute;

#endif
