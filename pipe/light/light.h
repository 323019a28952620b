/* Lighting, material and fog state and the colour routines: what the
 * other folders call of light/.
 *
 * The fast colour routines are named __glLight[2S][Multi]Cm[M]Cm<F>[Sn][Sc]:
 *   2S     two-sided lighting;
 *   Multi  the whole light list (the other forms light with its head only);
 *   Cm<M>  the colour-material mode: E emission, S specular, A ambient,
 *          D diffuse, AD ambient and diffuse (none: no colour material);
 *   Cm<F>  the face colour material follows: FF front, FB back, FFB both;
 *   Sn     a repeated normal copies the previous vertex's colours;
 *   Sc     the colour-dependent terms are recomputed only when the colour
 *          changes.
 * The general routines (__glCalc<Front|Both><RGB|CI>Colors...) say CM for
 * colour material, Slow for the general model and One for the head light
 * only. */
#ifndef KELPAN_PIPE_LIGHT_LIGHT_H
#define KELPAN_PIPE_LIGHT_LIGHT_H

#include "kelpan/context.h"

extern "C" {

/* lighting and fog */
void __glInitLightState(__glContextRec *gc);
/* What __glValidateLighting is told has changed. */
enum : GLuint {
    VAL_ENABLE = 0x1,      // the lighting enable changed
    VAL_LIGHTS = 0x2,      // lights changed
    VAL_MATERIAL = 0x4,    // material changed
    VAL_COLORMAT = 0x8,    // colour material changed
    VAL_NEEDS = 0x20,      // the vertex needs may have changed
    VAL_ALL = 0xFF,        // everything (a new context)
};
void __glValidateLighting(__glContextRec *gc, GLuint mask);
void __glGenericPickLightVertexProcs(__glContextRec *gc);
void __glInitFogState(__glContextRec *gc);
void __glFogVertices(__glContextRec *gc, __glVertexRec *first, GLint n);
/* Carries the fast path's light vectors along with a new modelview. */
void TransformFastLights(__glContextRec *gc);
/* Copies a colour into the material properties that colour material
 * tracks (colorMaterialFace, colorMaterialParam) and refreshes what they feed. */
void __glChangeMaterialColor(__glContextRec *gc, const __glColor *color);
/* Carries GL_SPOT_DIRECTION of a light into eye coordinates. */
void __glTransformLightDirection(__glContextRec *gc, __glLightSourceState *lss);
/* Builds the power table of exponent n. */
void set_exponent_data(__glExponentData *ed, GLfloat n);
/* Colour routines and their four-slot groups (slot = sparseIndex). */
extern __glColorProc const __glCalcColorsTable[512];
extern __glColorProc const __glNopTable[4];
extern __glColorProc const __glFrontCISlowTable[4];
extern __glColorProc const __glBothCISlowTable[4];
extern __glColorProc const __glFrontRGBSlowTable[4];
extern __glColorProc const __glBothRGBSlowTable[4];
extern __glColorProc const __glFrontRGBCMSlowOneTable[4];
extern __glColorProc const __glFrontRGBNoCMSlowOneTable[4];
void __glNopColors(__glContextRec *gc, __glVertexRec *vx, GLint n);
void __glCalcFrontRGBColorsSlow(__glContextRec *gc, __glVertexRec *vx, GLint n);
void __glCalcFrontRGBColorsCMSlowOne(__glContextRec *gc, __glVertexRec *vx, GLint n);
void __glCalcFrontRGBColorsNoCMSlowOne(__glContextRec *gc, __glVertexRec *vx, GLint n);
void __glCalcBothRGBColorsSlow(__glContextRec *gc, __glVertexRec *vx, GLint n);
void __glCalcFrontCIColors(__glContextRec *gc, __glVertexRec *vx, GLint n);
void __glCalcBothCIColors(__glContextRec *gc, __glVertexRec *vx, GLint n);
/* The name of a colour routine ("__glLightCmADCmFF", ...), or null. */
const char *__glLightRoutineName(__glColorProc p);
/* Value counts of a pname for the list compiler; -GL_INVALID_ENUM when unknown. */
GLint __glLightfv_size(GLenum pname);
GLint __glLightiv_size(GLenum pname);
GLint __glLightModelfv_size(GLenum pname);
GLint __glLightModeliv_size(GLenum pname);
GLint __glMaterialfv_size(GLenum pname);
GLint __glMaterialiv_size(GLenum pname);
GLint __glFogfv_size(GLenum pname);
GLint __glFogiv_size(GLenum pname);
/* Colour conversions of the light, material and fog entries and their
 * queries: integers map linearly onto [-1, 1] (GL's rule for colours),
 * floats are kept as given; the Clamp forms clamp each component to [0, 1]. */
void __glScaleColorf(const GLfloat *in, __glColor *out);
void __glScaleColori(const GLint *in, __glColor *out);
void __glUnScaleColorf(const __glColor *in, GLfloat *out);
void __glUnScaleColori(const __glColor *in, GLint *out);
void __glClampAndScaleColorf(const GLfloat *in, __glColor *out);
void __glClampAndScaleColori(const GLint *in, __glColor *out);

}

#endif
