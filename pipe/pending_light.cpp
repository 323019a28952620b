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
void __glGenericPickLightVertexProcs(__glContextRec *) {}
void __glInitFogState(__glContextRec *gc)
{
    gc->state.fog.mode = GL_EXP;
    gc->state.fog.density = 1.0f;
    gc->state.fog.end = 1.0f;
}

} // extern "C"
