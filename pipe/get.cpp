// Queries that stand alone: errors and strings.
#include "kelpan/context.h"
#include "entries.h"

extern "C" {

GLenum _out_GetError(void)
{
    __glContextRec *gc = __gl.context;
    if (!gc)
        return GL_NO_ERROR;
    GLenum e = (GLenum)gc->error;
    // The rasterizer is asked only when the pipeline holds no error of its own. If both hold one,
    // this call returns the pipeline's and clears it, and the next call reaches the rasterizer's.
    if (e == GL_NO_ERROR && gc->methods.GetError)
        e = gc->methods.GetError(gc->rasterContext);
    gc->error = GL_NO_ERROR;
    return e;
}

GLenum _in_GetError(void)
{
    // The 0 returned equals GL_NO_ERROR, so the return value alone does not tell the caller that
    // the call was refused.
    __glSetError(__gl.context, GL_INVALID_OPERATION);
    return 0;
}

const GLubyte *_out_GetString(GLenum name)
{
    __glContextRec *gc = __gl.context;
    if (!gc)
        return nullptr;
    switch (name) {
    case GL_VENDOR:
        return gc->vendor;
    case GL_RENDERER:
        return (const GLubyte *)gc->rasterContext->Version.Renderer;
    case GL_VERSION:
        return gc->version;
    case GL_EXTENSIONS:
        return gc->extensions;
    default:
        __glSetError(gc, GL_INVALID_ENUM);
        return nullptr;
    }
}

} // extern "C"
