// Procedures of the lighting and fog that are not built yet. Each keeps the context
// consistent and does nothing else; the module that lands removes this file.
#include "kelpan/context.h"
#include "entries.h"
#include "pipe.h"

extern "C" {

// --- lighting and fog
void __glInitLightState(__glContextRec *gc)
{
    gc->state.light.shadingModel = GL_SMOOTH;
    gc->state.light.colorMaterialFace = GL_FRONT_AND_BACK;
    gc->state.light.colorMaterialParam = GL_AMBIENT_AND_DIFFUSE;
    gc->state.light.cmIndex = 88;
}
void __glValidateLighting(__glContextRec *, GLuint) {}
// Until lighting is built, every vertex that asks for a colour takes the
// current one, so validation always finds a colour routine to call.
static void constantFrontColors(__glContextRec *gc, __glVertexRec *v, GLint n)
{
    const GLuint c = gc->state.current.color;
    for (GLint i = 0; i < n; i++)
        v[i].frontColor.Pack = c;
}
static void constantBothColors(__glContextRec *gc, __glVertexRec *v, GLint n)
{
    const GLuint c = gc->state.current.color;
    for (GLint i = 0; i < n; i++)
        v[i].frontColor.Pack = v[i].backColor.Pack = c;
}
static __glColorProc constantFrontGroup[4] = {constantFrontColors, constantFrontColors, constantFrontColors,
                                              constantFrontColors};
static __glColorProc constantBothGroup[4] = {constantBothColors, constantBothColors, constantBothColors,
                                             constantBothColors};
void __glGenericPickLightVertexProcs(__glContextRec *gc)
{
    gc->methods.calcFrontColors = constantFrontGroup;
    gc->methods.calcBothColors = constantBothGroup;
}
void __glFogVertices(__glContextRec *, __glVertexRec *, GLint) {}
void TransformFastLights(__glContextRec *) {}
void __glInitFogState(__glContextRec *gc)
{
    gc->state.fog.mode = GL_EXP;
    gc->state.fog.density = 1.0f;
    gc->state.fog.end = 1.0f;
}

} // extern "C"
