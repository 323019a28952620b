// Texture state: generation defaults, the default objects and the shared
// texture-object machine.
#include "kelpan/context.h"
#include "pipe.h"

#include <cstring>

extern "C" {

// Sets up and tears down a context's texture state. Initialisation gives the coordinate generators
// their defaults and asks the rasterizer for one default object per target, named 0, which is
// bound at once; when none can be made, that binding is left alone. Named objects live in a hash
// table of 128 chains that contexts share by a use count. Teardown drops this context's share,
// frees the table with the last one, and then destroys the default objects, which belong to the
// context alone.
static TexObject *makeDefault(__glContextRec *gc, GLenum target)
{
    if (!gc->methods.CreateTextureObject)
        return nullptr;
    TexObject *o = gc->methods.CreateTextureObject(gc->rasterContext);
    if (o) {
        o->Name = 0;
        o->Dimension = (GLushort)target;
    }
    return o;
}

void __glCalcTexture(__glContextRec *, __glVertexRec *, GLint);

void __glInitTextureState(__glContextRec *gc)
{
    __glTextureState *t = &gc->state.texture;
    __glTextureCoordState *c[4] = {&t->s, &t->t, &t->r, &t->q};
    for (int i = 0; i < 4; i++) {
        memset(c[i], 0, sizeof *c[i]);
        c[i]->mode = GL_EYE_LINEAR;
    }
    // After the clearing above, S generates from the plane (1, 0, 0, 0) and T from (0, 1, 0, 0). R
    // and Q keep planes of all zeros.
    t->s.eyePlaneEquation.x = t->s.objectPlaneEquation.x = 1.0f;
    t->s.eyePlaneSet.x = 1.0f;
    t->t.eyePlaneEquation.y = t->t.objectPlaneEquation.y = 1.0f;
    t->t.eyePlaneSet.y = 1.0f;
    gc->methods.calcTexture = __glCalcTexture;

    RasterContext *rc = gc->rasterContext;
    if ((gc->textureZero1D = makeDefault(gc, GL_TEXTURE_1D)))
        rc->Attrs.Texture.Object1D = gc->textureZero1D;
    if ((gc->textureZero2D = makeDefault(gc, GL_TEXTURE_2D)))
        rc->Attrs.Texture.Object2D = gc->textureZero2D;
    if ((gc->textureZero3D = makeDefault(gc, GL_TEXTURE_3D_EXT)))
        rc->Attrs.Texture.Object3D = gc->textureZero3D;
}

void __glFreeTextureMachine(__glContextRec *gc)
{
    __glTexObjectMachineRec *m = gc->texture;
    if (m) {
        gc->texture = nullptr;
        // While another context still counts as a user, the table and its objects stay alive and
        // only this context's pointer is gone.
        if (--m->useCount <= 0) {
            for (int i = 0; i < 128; i++) {
                _TexObjHashElement *e = m->hashTable[i];
                while (e) {
                    // The link is read before the element is freed, since it lives inside that
                    // element.
                    _TexObjHashElement *next = e->Next;
                    if (e->current && gc->methods.DestroyTextureObject)
                        gc->methods.DestroyTextureObject(gc->rasterContext, e->current);
                    __glFree(gc, e);
                    e = next;
                }
                m->hashTable[i] = nullptr;
            }
            __glFree(gc, m);
        }
    }
    RasterContext *rc = gc->rasterContext;
    TexObject **z[3] = {&gc->textureZero1D, &gc->textureZero2D, &gc->textureZero3D};
    for (int i = 0; i < 3; i++) {
        if (*z[i] && gc->methods.DestroyTextureObject)
            gc->methods.DestroyTextureObject(rc, *z[i]);
        *z[i] = nullptr;
    }
    // The rasterizer's bindings are cleared too, so they can't point at the default objects just
    // destroyed.
    if (rc)
        rc->Attrs.Texture.Object1D = rc->Attrs.Texture.Object2D = rc->Attrs.Texture.Object3D = nullptr;
}

// Makes every element's current object the one that fits the machine's type: the PixTexObj for 0,
// the WinTexObj for 1. With any other type the elements keep what they had.
void ValidateTextureMachine(__glTexObjectMachineRec *m)
{
    for (int i = 0; i < 128; i++)
        for (_TexObjHashElement *e = m->hashTable[i]; e; e = e->Next) {
            if (m->type == 0)
                e->current = e->PixTexObj;
            else if (m->type == 1)
                e->current = e->WinTexObj;
        }
}

} // extern "C"
