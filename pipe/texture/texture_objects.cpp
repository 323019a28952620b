// Texture objects: the name store that the contexts of a share group use
// together, the default objects of each context, and the six object
// commands. The rasterizer makes and frees the object records and keeps
// their images; this module names them, decides what is bound where, and
// keeps the use counts that decide when a deleted object really goes.
//
// A name becomes a texture object when it is first bound: until then the
// entry glGenTextures made only keeps the name from being handed out
// again (its object has no dimension yet). Deleting a name frees it at
// once; an object still bound in another context lives on there, outside
// the store (marked Deleted), until its last binding ends.
#include "kelpan/context.h"
#include "core/entries.h"
#include "core/core.h"
#include "texture/texture.h"
#include "core/share_group.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The chains inside the machine record: 2^7 of them.
constexpr GLuint kInlineBits = 7;

inline GLuint chainBits(const __glTexObjectMachineRec *m) { return m->chains ? m->chainBits : kInlineBits; }
inline _TexObjHashElement **chainArray(__glTexObjectMachineRec *m) { return m->chains ? m->chains : m->hashTable; }


// Twice as many chains once there are more names than chains. A failed
// allocation keeps the chains as they are: slower, never wrong.
void growChains(__glTexObjectMachineRec *m)
{
    const GLuint bits = chainBits(m);
    if (m->entries <= (1u << bits) || bits >= 30)
        return;
    const GLuint newBits = bits + 1;
    auto **fresh = (_TexObjHashElement **)std::calloc((size_t)1 << newBits, sizeof(_TexObjHashElement *));
    if (!fresh)
        return;
    _TexObjHashElement **old = chainArray(m);
    for (GLuint i = 0; i < (1u << bits); i++) {
        for (_TexObjHashElement *e = old[i], *next; e; e = next) {
            next = e->Next;
            _TexObjHashElement **head = &fresh[__glNameHash(e->Name, newBits)];
            e->Next = *head;
            *head = e;
        }
        old[i] = nullptr;
    }
    if (m->chains)
        std::free(m->chains);
    m->chains = fresh;
    m->chainBits = newBits;
}

// Entries come from the process heap directly, so a failure records no
// error by itself; tests may put a failing allocator in its place.
void *(*gEntryAlloc)(size_t) = std::malloc;

// The one slot rule of the store: a machine serving a pixmap rasterizer
// (type 0) keeps its objects under PixTexObj, any other type under
// WinTexObj. Insertion, conversion and ValidateTextureMachine all use it,
// so `current` never points into the slot of another rasterizer.
inline TexObject **slotFor(unsigned type, _TexObjHashElement *e)
{
    return type == 0 ? &e->PixTexObj : &e->WinTexObj;
}
inline TexObject **otherSlotFor(unsigned type, _TexObjHashElement *e)
{
    return type == 0 ? &e->WinTexObj : &e->PixTexObj;
}

void setObjectDefaults(TexObject *o, GLuint name, GLenum dimension)
{
    o->Name = name;
    o->Dimension = (GLushort)dimension;
    o->MinFilter = GL_NEAREST_MIPMAP_LINEAR;
    o->MagFilter = GL_LINEAR;
    o->WrapS = o->WrapT = o->WrapR = GL_REPEAT;
    o->Priority = 1.0f;
    o->Dirty = TEXOBJ_DIRTY_PARAMS | TEXOBJ_DIRTY_IMAGES;
}

TexObject *createObject(__glContextRec *gc)
{
    if (!gc->methods.CreateTextureObject)
        return nullptr;
    return gc->methods.CreateTextureObject(gc->rasterContext);
}

void destroyObject(__glContextRec *gc, TexObject *o)
{
    if (o && gc->methods.DestroyTextureObject)
        gc->methods.DestroyTextureObject(gc->rasterContext, o);
}

// The first entry with the name, whatever its objects.
_TexObjHashElement *findEntry(__glTexObjectMachineRec *m, GLuint name)
{
    for (_TexObjHashElement *e = *__glTexChain(m, name); e; e = e->Next)
        if (e->Name == name)
            return e;
    return nullptr;
}

// The bound-object slot of the rasterizer record for a target, and this
// context's default object of it; null for a target that is not accepted.
TexObject **boundSlot(__glContextRec *gc, GLenum target, TexObject **zero)
{
    TextureAttrs *t = &gc->rasterContext->Attrs.Texture;
    switch (target) {
    case GL_TEXTURE_1D:
        *zero = gc->textureZero1D;
        return &t->Object1D;
    case GL_TEXTURE_2D:
        *zero = gc->textureZero2D;
        return &t->Object2D;
    case GL_TEXTURE_3D_EXT:
        if (!gc->extensionFlags.texture3D)
            return nullptr;
        *zero = gc->textureZero3D;
        return &t->Object3D;
    default:
        return nullptr;
    }
}

// Removes the object from the store and destroys it.
void removeAndDestroy(__glContextRec *gc, TexObject *o)
{
    if (_TexObjHashElement *e = RemoveTextureHashElement(gc->texture, o->Name))
        DestroyTextureHashElement(gc, e);
    else
        destroyObject(gc, o);
}

// Whether the name's object is a texture object yet: bound at least once.
inline bool named(const TexObject *o) { return o && o->Dimension != 0; }

// A binding of the object ended in some context. Default objects (name 0)
// are never counted: they belong to one context and are never deleted. A
// deleted object has left the store already; its name may name another.
void releaseBinding(__glContextRec *gc, TexObject *o)
{
    if (!o || o->Name == 0)
        return;
    if (o->UseCount > 0)
        o->UseCount--;
    if (o->UseCount == 0 && o->Deleted)
        destroyObject(gc, o);
}

// The bindings of this context's rasterizer record end.
void releaseBound(__glContextRec *gc, RasterContext *rc)
{
    TexObject **bound[3] = {&rc->Attrs.Texture.Object1D, &rc->Attrs.Texture.Object2D, &rc->Attrs.Texture.Object3D};
    for (int i = 0; i < 3; i++) {
        TexObject *o = *bound[i];
        *bound[i] = nullptr;
        releaseBinding(gc, o);
    }
}

} // namespace

extern "C" {

// --- the name store ------------------------------------------------------------
_TexObjHashElement **__glTexChain(__glTexObjectMachineRec *m, GLuint name)
{
    return &chainArray(m)[__glNameHash(name, chainBits(m))];
}

GLuint __glTexChainCount(const __glTexObjectMachineRec *m) { return 1u << chainBits(m); }

_TexObjHashElement **__glTexChainAt(__glTexObjectMachineRec *m, GLuint i) { return &chainArray(m)[i]; }

TexObject *FindTextureObject(__glTexObjectMachineRec *m, GLuint name)
{
    _TexObjHashElement *e = findEntry(m, name);
    return e ? e->current : nullptr;
}

GLboolean InsertTextureObject(__glTexObjectMachineRec *m, GLuint name, TexObject *obj)
{
    _TexObjHashElement *e = (_TexObjHashElement *)gEntryAlloc(sizeof(_TexObjHashElement));
    if (!e) {
        fprintf(stderr, "InsertTextureObject GL_OUT_OF_MEMORY\n");
        return GL_FALSE;
    }
    e->Name = name;
    e->current = obj;
    *slotFor(m->type, e) = obj;
    *otherSlotFor(m->type, e) = nullptr;
    _TexObjHashElement **head = __glTexChain(m, name);
    e->Next = *head;
    *head = e;
    m->entries++;
    growChains(m);
    return GL_TRUE;
}

_TexObjHashElement *RemoveTextureHashElement(__glTexObjectMachineRec *m, GLuint name)
{
    _TexObjHashElement **link = __glTexChain(m, name);
    for (_TexObjHashElement *e = *link; e; link = &e->Next, e = e->Next)
        if (e->Name == name) {
            *link = e->Next;
            e->Next = nullptr;
            if (m->entries > 0)
                m->entries--;
            return e;
        }
    return nullptr;
}

void DestroyTextureHashElement(__glContextRec *gc, _TexObjHashElement *e)
{
    if (e->current) {
        destroyObject(gc, e->current);
    } else {
        TexObject *o = e->PixTexObj ? e->PixTexObj : e->WinTexObj;
        if (o && gc->methods.Alt_DestroyTextureObject)
            gc->methods.Alt_DestroyTextureObject(gc->raster.AltRc, o);
    }
    std::free(e);
}

TexObject *GetAndConvertTexObject(__glContextRec *gc, GLuint name)
{
    __glTexObjectMachineRec *m = gc->texture;
    _TexObjHashElement *e = findEntry(m, name);
    if (!e)
        return nullptr;
    if (e->current)
        return e->current;
    TexObject **oldSlot = otherSlotFor(m->type, e);
    TexObject *old = *oldSlot;
    if (!old)
        return nullptr;
    TexObject *copy = __glConvertTextureObject(gc, old, old->Dimension);
    // A failed conversion keeps the old object where it is: the name stays
    // usable from the other rasterizer and nothing is lost.
    if (!copy)
        return nullptr;
    *oldSlot = nullptr;
    *slotFor(m->type, e) = copy;
    e->current = copy;
    if (gc->methods.Alt_DestroyTextureObject)
        gc->methods.Alt_DestroyTextureObject(gc->raster.AltRc, old);
    return copy;
}

void ValidateTextureMachine(__glTexObjectMachineRec *m)
{
    const GLuint chains = __glTexChainCount(m);
    for (GLuint i = 0; i < chains; i++)
        for (_TexObjHashElement *e = *__glTexChainAt(m, i); e; e = e->Next)
            e->current = *slotFor(m->type, e);
}

void __glSetTexEntryAllocator(void *(*alloc)(size_t))
{
    gEntryAlloc = alloc ? alloc : std::malloc;
}

// --- state initialisation and clean-up -------------------------------------------
void __glInitTextureState(__glContextRec *gc)
{
    __glTextureState *t = &gc->state.texture;
    __glTextureCoordState *c[4] = {&t->s, &t->t, &t->r, &t->q};
    for (int i = 0; i < 4; i++) {
        memset(c[i], 0, sizeof *c[i]);
        c[i]->mode = GL_EYE_LINEAR;
    }
    t->s.eyePlaneEquation.x = t->s.objectPlaneEquation.x = t->s.eyePlaneSet.x = 1.0f;
    t->t.eyePlaneEquation.y = t->t.objectPlaneEquation.y = t->t.eyePlaneSet.y = 1.0f;
    gc->state.current.texture.x = 0.0f;
    gc->state.current.texture.y = 0.0f;
    gc->state.current.texture.z = 0.0f;
    gc->state.current.texture.w = 1.0f;
    gc->methods.calcTexture = __glCalcTexture;

    RasterContext *rc = gc->rasterContext;
    static const GLenum targets[3] = {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D_EXT};
    TexObject **zero[3] = {&gc->textureZero1D, &gc->textureZero2D, &gc->textureZero3D};
    TexObject **bound[3] = {&rc->Attrs.Texture.Object1D, &rc->Attrs.Texture.Object2D,
                            &rc->Attrs.Texture.Object3D};
    for (int i = 0; i < 3; i++) {
        TexObject *o = createObject(gc);
        *zero[i] = o;
        if (o) {
            setObjectDefaults(o, 0, targets[i]);
            *bound[i] = o;
        }
    }
}

void __glFreeTextureMachine(__glContextRec *gc)
{
    RasterContext *rc = gc->rasterContext;
    __glTexObjectMachineRec *m = gc->texture;
    if (m) {
        // The group's lists go after its objects: its lock is theirs.
        __glGroupLock hold(gc);
        // Objects that were deleted while bound here go now.
        if (rc)
            releaseBound(gc, rc);
        if (--m->useCount <= 0) {
            const GLuint chains = __glTexChainCount(m);
            for (GLuint i = 0; i < chains; i++) {
                _TexObjHashElement **head = __glTexChainAt(m, i);
                _TexObjHashElement *e = *head;
                *head = nullptr;
                while (e) {
                    _TexObjHashElement *next = e->Next;
                    DestroyTextureHashElement(gc, e);
                    e = next;
                }
            }
            std::free(m->chains);
            m->chains = nullptr;
            m->entries = 0;
            __glFree(gc, m);
        }
        gc->texture = nullptr;
    }
    TexObject **z[3] = {&gc->textureZero1D, &gc->textureZero2D, &gc->textureZero3D};
    for (int i = 0; i < 3; i++) {
        destroyObject(gc, *z[i]);
        *z[i] = nullptr;
    }
    if (rc)
        rc->Attrs.Texture.Object1D = rc->Attrs.Texture.Object2D = rc->Attrs.Texture.Object3D = nullptr;
}

// --- the object commands ----------------------------------------------------------
void _out_GenTextures(GLsizei n, GLuint *textures)
{
    __GL_SETUP();
    if (n < 0 || (n > 0 && !textures)) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    __glGroupLock hold(gc);
    __glTexObjectMachineRec *m = gc->texture;
    GLuint name = m->lastGenerated;
    for (GLsizei i = 0; i < n; i++) {
        // A name with any entry is skipped, also one generated and not yet
        // bound, and one whose object lives only with the other
        // rasterizer: two entries of one name would hide each other.
        do {
            name++;
            if (name == 0)
                name = 1;
        } while (findEntry(m, name));
        textures[i] = 0;
        TexObject *o = createObject(gc);
        if (!o) {
            __glSetError(gc, GL_OUT_OF_MEMORY);
            continue;
        }
        setObjectDefaults(o, name, 0);
        if (!InsertTextureObject(m, name, o)) {
            // A name the store does not hold is not handed out, and its
            // object would have no owner.
            destroyObject(gc, o);
            __glSetError(gc, GL_OUT_OF_MEMORY);
            continue;
        }
        textures[i] = name;
    }
    m->lastGenerated = name;
}

void _out_BindTexture(GLenum target, GLuint texture)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    TexObject *zero = nullptr;
    TexObject **slot = boundSlot(gc, target, &zero);
    if (!slot) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    __glGroupLock hold(gc);
    TexObject *o;
    if (texture == 0) {
        o = zero;
    } else {
        __glTexObjectMachineRec *m = gc->texture;
        o = GetAndConvertTexObject(gc, texture);
        if (o) {
            if (o->Dimension == 0)
                o->Dimension = (GLushort)target;
            else if (o->Dimension != target) {
                __glSetError(gc, GL_INVALID_OPERATION);
                return;
            }
        } else {
            if (findEntry(m, texture)) {
                // The name is held by an object this rasterizer could not
                // take over.
                __glSetError(gc, GL_OUT_OF_MEMORY);
                return;
            }
            o = createObject(gc);
            if (!o) {
                __glSetError(gc, GL_OUT_OF_MEMORY);
                return;
            }
            setObjectDefaults(o, texture, target);
            if (!InsertTextureObject(m, texture, o)) {
                // An object outside the store could never be found, deleted
                // or destroyed again: refuse it.
                destroyObject(gc, o);
                __glSetError(gc, GL_OUT_OF_MEMORY);
                return;
            }
        }
    }
    TexObject *old = *slot;
    *slot = o;
    if (o && o->Name != 0)
        o->UseCount++;
    gc->rasterContext->Misc.Dirty |= RDIRTY_Texture;
    releaseBinding(gc, old);
}

void _out_DeleteTextures(GLsizei n, const GLuint *textures)
{
    __GL_SETUP();
    if (n < 0 || (n > 0 && !textures)) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    __glDrawBuffered(gc);
    __glGroupLock hold(gc);
    __glTexObjectMachineRec *m = gc->texture;
    TextureAttrs *ta = &gc->rasterContext->Attrs.Texture;
    TexObject **bound[3] = {&ta->Object1D, &ta->Object2D, &ta->Object3D};
    TexObject *zero[3] = {gc->textureZero1D, gc->textureZero2D, gc->textureZero3D};
    for (GLsizei i = 0; i < n; i++) {
        TexObject *o = FindTextureObject(m, textures[i]);
        if (!o)
            continue;
        int k = 0;
        while (k < 3 && *bound[k] != o)
            k++;
        if (k < 3) {
            if (o->UseCount > 0)
                o->UseCount--;
            *bound[k] = zero[k];
            gc->rasterContext->Misc.Dirty |= RDIRTY_Texture;
        }
        if (o->UseCount == 0) {
            removeAndDestroy(gc, o);
        } else {
            // Bound in another context, which goes on drawing with it: the
            // name is free now, and binding it again makes a new object.
            if (_TexObjHashElement *e = RemoveTextureHashElement(m, o->Name))
                std::free(e);
            o->Deleted = 1;
        }
    }
}

GLboolean _out_IsTexture(GLuint texture)
{
    __GL_SETUP();
    if (texture == 0)
        return GL_FALSE;
    __glGroupLock hold(gc);
    return named(FindTextureObject(gc->texture, texture)) ? GL_TRUE : GL_FALSE;
}

GLboolean _out_AreTexturesResident(GLsizei n, const GLuint *textures, GLboolean *residences)
{
    __GL_SETUP();
    if (n < 0 || (n > 0 && (!textures || !residences))) {
        __glSetError(gc, GL_INVALID_VALUE);
        return GL_FALSE;
    }
    // A first pass judges every name before anything is written: a bad
    // name changes nothing, and when all are resident the residences stay
    // as the caller left them.
    __glGroupLock hold(gc);
    __glTexObjectMachineRec *m = gc->texture;
    GLboolean all = GL_TRUE;
    for (GLsizei i = 0; i < n; i++) {
        TexObject *o = textures[i] ? FindTextureObject(m, textures[i]) : nullptr;
        if (!named(o)) {
            __glSetError(gc, GL_INVALID_VALUE);
            return GL_FALSE;
        }
        if (all && !(gc->methods.IsTextureResident && gc->methods.IsTextureResident(gc->rasterContext, o)))
            all = GL_FALSE;
    }
    if (all)
        return GL_TRUE;
    for (GLsizei i = 0; i < n; i++) {
        TexObject *o = FindTextureObject(m, textures[i]);
        residences[i] =
            (gc->methods.IsTextureResident && gc->methods.IsTextureResident(gc->rasterContext, o)) ? GL_TRUE
                                                                                                   : GL_FALSE;
    }
    return GL_FALSE;
}

void _out_PrioritizeTextures(GLsizei n, const GLuint *textures, const GLclampf *priorities)
{
    __GL_SETUP();
    if (n < 0 || (n > 0 && (!textures || !priorities))) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    __glGroupLock hold(gc);
    // The priority is the object's parameter, which drawing in other
    // contexts reads with the object's other parameters.
    __glSharedObjectLock params(gc);
    for (GLsizei i = 0; i < n; i++) {
        TexObject *o = textures[i] ? FindTextureObject(gc->texture, textures[i]) : nullptr;
        // A name not bound yet gets the default priority when it is.
        if (!named(o))
            continue;
        o->Priority = __glClampTexPriority(priorities[i]);
        o->Dirty |= TEXOBJ_DIRTY_PARAMS;
    }
}

} // extern "C"
