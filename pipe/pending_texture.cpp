// Procedures of the texture state that are not built yet. Each keeps the context
// consistent and does nothing else; the module that lands removes this file.
#include "kelpan/context.h"
#include "entries.h"
#include "pipe.h"

extern "C" {

// --- textures
void __glCalcTexture(__glContextRec *, __glVertexRec *, GLint) {}
void __glPickTexGenProcs(__glContextRec *gc) { __glPickTexVertexNeeds(gc); }
void __glPickTexVertexNeeds(__glContextRec *) {}

void _out_TexImage3D(GLenum, GLint, GLenum, GLsizei, GLsizei, GLsizei, GLint, GLenum, GLenum, const GLvoid *) {}
void _out_TexSubImage3D(GLenum, GLint, GLint, GLint, GLint, GLsizei, GLsizei, GLsizei, GLenum, GLenum,
                        const GLvoid *)
{
}
void _out_CopyTexSubImage3D(GLenum, GLint, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei) {}

} // extern "C"
