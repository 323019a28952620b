/* Texture objects, images, parameters and coordinate generation: what
 * the other folders call of texture/. */
#ifndef KELPAN_PIPE_TEXTURE_TEXTURE_H
#define KELPAN_PIPE_TEXTURE_TEXTURE_H

#include "kelpan/context.h"

#include <cstddef>

extern "C" {

/* textures */
void __glInitTextureState(__glContextRec *gc);
void __glFreeTextureMachine(__glContextRec *gc);
void ValidateTextureMachine(__glTexObjectMachineRec *m);
void __glPickTexGenProcs(__glContextRec *gc);
void __glPickTexVertexNeeds(__glContextRec *gc);
/* The name store: a hash table of chains that doubles as it fills, so that
 * each look-up, insertion and removal takes constant time on average;
 * `current` is the object of the rasterizer the machine serves now (null:
 * only the other one has it). __glTexChain is the head of the chain that
 * holds (or would hold) a name; __glTexChainCount and __glTexChainAt walk
 * every chain. */
_TexObjHashElement **__glTexChain(__glTexObjectMachineRec *m, GLuint name);
GLuint __glTexChainCount(const __glTexObjectMachineRec *m);
_TexObjHashElement **__glTexChainAt(__glTexObjectMachineRec *m, GLuint i);
TexObject *FindTextureObject(__glTexObjectMachineRec *m, GLuint name);
/* GL_FALSE (and a message) when the entry cannot be allocated. */
GLboolean InsertTextureObject(__glTexObjectMachineRec *m, GLuint name, TexObject *obj);
_TexObjHashElement *RemoveTextureHashElement(__glTexObjectMachineRec *m, GLuint name);
void DestroyTextureHashElement(__glContextRec *gc, _TexObjHashElement *e);
TexObject *GetAndConvertTexObject(__glContextRec *gc, GLuint name);
/* Tests only: the allocator of store entries (null: the process heap). */
void __glSetTexEntryAllocator(void *(*alloc)(size_t));
/* Per-vertex texture-coordinate routines (methods.calcTexture). */
void __glCalcTexture(__glContextRec *gc, __glVertexRec *first, GLint n);
void __glCalcObjectLinear(__glContextRec *gc, __glVertexRec *first, GLint n);
void __glCalcEyeLinear(__glContextRec *gc, __glVertexRec *first, GLint n);
void __glCalcSphereMap(__glContextRec *gc, __glVertexRec *first, GLint n);
void __glCalcMixedTexture(__glContextRec *gc, __glVertexRec *first, GLint n);
void CalcSphereMapCoord(__glContextRec *gc, const __glVertexRec *v, __glFloat *s, __glFloat *t);
/* Value counts of a pname for the list compiler; -GL_INVALID_ENUM when unknown. */
GLint __glTexParameterfv_size(GLenum pname);
GLint __glTexParameteriv_size(GLenum pname);
GLint __glTexEnvfv_size(GLenum pname);
GLint __glTexEnviv_size(GLenum pname);
GLint __glTexGendv_size(GLenum pname);
GLint __glTexGenfv_size(GLenum pname);
GLint __glTexGeniv_size(GLenum pname);
/* A texture priority clamped to [0, 1]; NaN gives 0. */
inline GLfloat __glClampTexPriority(GLfloat p)
{
    if (!(p > 0.0f))
        return 0.0f;
    return p > 1.0f ? 1.0f : p;
}

/* The checks of the texture-image entries, for any caller: the code of the
 * last failing one, GL_NO_ERROR when all pass. dims is 1, 2 or 3; the
 * fields a command does not have are ignored. */
typedef enum __glTexImageCmd {
    __GL_TEX_IMAGE, __GL_TEX_SUB_IMAGE, __GL_COPY_TEX_IMAGE, __GL_COPY_TEX_SUB_IMAGE
} __glTexImageCmd;
typedef struct __glTexImageArgs {
    GLenum target;
    GLint level;
    GLint internalformat;
    GLsizei width, height, depth;
    GLint border;
    GLenum format, type;
} __glTexImageArgs;
GLenum __glTexImageArgsCode(__glContextRec *gc, __glTexImageCmd cmd, int dims, const __glTexImageArgs *args);

}

#endif
