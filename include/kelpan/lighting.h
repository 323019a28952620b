/* Light, light-model and material state, and the light machine. */
#ifndef KELPAN_LIGHTING_H
#define KELPAN_LIGHTING_H

#include <GL/gl.h>
#include "kelpan/xmath.h"

#define __GL_NUMBER_OF_LIGHTS 8

typedef struct __glExponentData {
    GLfloat exponent;
    GLfloat table[256];   /* power table over [0, 1] */
} __glExponentData;

typedef struct __glLightModelState {
    __glColor ambient;
    GLboolean localViewer, twoSided;
} __glLightModelState;

typedef struct __glMaterialState {
    __glColor ambient, diffuse, specular, emissive;
    GLfloat specularExponent;
    __glExponentData ED;
    GLfloat cmapa, cmaps, cmapd;
} __glMaterialState;

typedef struct __glLightSourceState {
    __glColor ambient, diffuse, specular;
    __glCoord position, positionEye;
    __glCoord direction;
    GLfloat spotLightExponent;
    __glExponentData ED;
    GLfloat spotLightCutOffAngle;
    GLfloat constantAttenuation, linearAttenuation, quadraticAttenuation;
} __glLightSourceState;

typedef struct __glLightState {
    GLenum colorMaterialFace, colorMaterialParam;
    GLenum shadingModel;
    __glLightModelState model;
    __glMaterialState front, back;
    GLboolean materialColorChanged;
    __glLightSourceState source[__GL_NUMBER_OF_LIGHTS];
    GLuint cmIndex;
    GLuint fastlighting;
} __glLightState;

/* Derived per-context lighting values; filled by lighting validation. */
typedef struct __glLightMachine {
    GLuint validated;
    GLint numLights;
} __glLightMachine;

#endif
