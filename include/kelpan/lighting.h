/* Light, light-model and material state (gc->state.light), and the light
 * machine (gc->light): the values lighting validation derives from the
 * state for the per-vertex colour routines.
 *
 * Colours are kept as the application gave them (floats; integer forms are
 * mapped to [-1, 1] on the way in), so a query reads them back unchanged.
 * Positions and spot directions are kept in eye coordinates, as the
 * modelview matrix stood when they were given. */
#ifndef KELPAN_LIGHTING_H
#define KELPAN_LIGHTING_H

#include <GL/gl.h>
#include "kelpan/matrix_math.h"

#define __GL_NUMBER_OF_LIGHTS 8
#define __GL_POWER_TABLE_SIZE 128

/* One power table: x^expn approximated on [threshhold, 1] by 128 line
 * segments, segment k centred on threshhold + k / multfac.  Below the
 * threshold the power is under 1/512 and counts as 0. */
typedef struct __glExponentData {
    GLfloat expn;                          /* the exponent */
    GLfloat threshhold;                    /* smallest argument the table covers */
    GLfloat multfac;                       /* segments per unit of argument */
    GLfloat exp1[__GL_POWER_TABLE_SIZE];   /* slopes */
    GLfloat exp2[__GL_POWER_TABLE_SIZE];   /* intercepts */
    GLint expvalid;                        /* 0: exponent in (0, 1), use pow */
} __glExponentData;

typedef struct __glLightModelState {
    __glColor ambient;
    GLboolean localViewer, twoSided;
} __glLightModelState;

typedef struct __glMaterialState {
    __glColor ambient, diffuse, specular, emissive;
    GLfloat specularExponent;              /* GL_SHININESS */
    __glExponentData ED;                   /* its power table */
    GLfloat cmapa, cmaps, cmapd;           /* GL_COLOR_INDEXES: ambient, specular, diffuse */
} __glMaterialState;

typedef struct __glLightSourceState {
    __glColor ambient, diffuse, specular;
    /* GL_POSITION in eye coordinates (what glGetLight reports); positionEye
     * holds the same four values under the name the derived values read. */
    __glCoord position, positionEye;
    __glCoord direction;                   /* GL_SPOT_DIRECTION in eye coordinates (x, y, z; w 0) */
    GLfloat spotLightExponent;
    __glExponentData ED;                   /* power table of the spot exponent */
    GLfloat spotLightCutOffAngle;          /* degrees */
    GLfloat constantAttenuation, linearAttenuation, quadraticAttenuation;
} __glLightSourceState;

typedef struct __glLightState {
    GLenum colorMaterialFace, colorMaterialParam;
    GLenum shadingModel;
    __glLightModelState model;
    __glMaterialState front, back;
    GLboolean materialColorChanged;
    __glLightSourceState source[__GL_NUMBER_OF_LIGHTS];
    GLuint cmIndex;                        /* colour-material group of __glCalcColorsTable */
    GLuint fastlighting;                   /* nonzero: the fast routines serve this state */
} __glLightState;

/* Derived values of one light. */
typedef struct __glLightSourceMachine {
    __glColor ambient, diffuse, specular;  /* the light's colours */
    /* light colour times FRONT material colour (r, g, b) */
    __glColor ambientLxM, diffuseLxM, specularLxM;
    GLfloat constantAttenuation, linearAttenuation, quadraticAttenuation;
    GLfloat spotLightExponent;
    __glExponentData ED;                   /* spot power table */
    /* Eye coordinates; a positional light is stored divided by its w, so
     * its w is 1; a directional light has w 0. */
    __glCoord position;
    __glCoord3 direction;                  /* unit spot direction, eye coordinates */
    GLfloat cosCutOffAngle;
    GLfloat attenuation;                   /* precomputed factor; 0: per vertex */
    GLboolean noSpot;                      /* cutoff 180 */
    /* Unit vector to the light and unit half vector of the fast routines;
     * with GL_NORMALIZE off they are carried into the object space of the
     * current modelview (TransformFastLights). */
    __glCoord3 hHat, vPpliHat;
    /* Unit vector to a directional light in eye coordinates, for the
     * general routines (vPpliHat may be in object space). */
    __glCoord3 unitVPpli;
    GLfloat sli, dli;                      /* luminance of specular and diffuse (colour index) */
    struct __glLightSourceMachine *next;
} __glLightSourceMachine;

typedef struct __glMaterialMachine {
    __glColor sceneColor;                  /* emission + ambient x model ambient (r, g, b) */
    GLubyte alpha;                         /* diffuse alpha as a byte */
} __glMaterialMachine;

typedef struct __glLightMachine {
    __glLightSourceMachine source[__GL_NUMBER_OF_LIGHTS];
    __glMaterialMachine front, back;
    /* Enabled lights, from the highest-numbered down, linked by next. */
    __glLightSourceMachine *sources;
    GLint activeLights;
    /* GL_NORMALIZE and GL_RESCALE_NORMAL as they stood when the fast
     * path's vectors were last placed: a fast routine that finds them
     * changed places the vectors again before it lights anything. */
    GLubyte fastNormalize, fastRescale;
} __glLightMachine;

#ifdef __cplusplus
#include <bit>
#include <cmath>
#include <cstdint>

/* x^expn through the power table, for an argument the caller has found
 * above the table's threshold.  Arguments above 1 (non-unit normals without
 * GL_NORMALIZE) lie beyond the last segment, where a line no longer follows
 * the power, so they take pow; so does a table that is not valid.  The
 * segment number is formed with the rounding trick and then limited to the
 * table, so no argument reads outside it. */
inline __glFloat __glLightPower(const __glExponentData *ed, __glFloat x)
{
    if (!ed->expvalid || x > 1.0f)
        return std::pow(x, ed->expn);
    const __glFloat t = (x - ed->threshhold) * ed->multfac + 10485760.0f;
    std::uint32_t k = std::bit_cast<std::uint32_t>(t) & 0xFFFFu;
    if (k > __GL_POWER_TABLE_SIZE - 1)
        k = __GL_POWER_TABLE_SIZE - 1;
    return x * ed->exp1[k] + ed->exp2[k];
}

/* The table lookup P(x) of the general routines: 0 below the threshold and
 * for NaN. */
inline __glFloat __glLightPowerOrZero(const __glExponentData *ed, __glFloat x)
{
    if (!(x >= ed->threshhold))
        return 0.0f;
    return __glLightPower(ed, x);
}

/* Packs r, g, b with an alpha byte. */
inline GLuint __glLightPack(__glFloat r, __glFloat g, __glFloat b, GLuint alpha)
{
    return (alpha << 24) | ClampPackColor3(r, g, b);
}
#endif /* __cplusplus */

#endif
