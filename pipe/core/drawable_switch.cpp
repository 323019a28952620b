// Moving a live context to a rasterizer record made for another kind of
// drawable (1 a window, 0 an off-screen pixmap) without losing its state.
// The old record becomes the alternate one; its texture operations stay
// reachable through the Alt_ method slots, and the texture objects the new
// rasterizer must know (the bound and the default 1D and 2D objects) are
// re-created there with their level images.
#include "kelpan/context.h"
#include "kelpan/os.h"
#include "core/entries.h"
#include "core/core.h"
#include "geometry/geometry.h"
#include "texture/texture.h"
#include "core/share_group.h"
#include "core/state_core.h"

#include <cstdio>
#include <cstring>

namespace {

// The pack state of the old record, saved across one conversion.
struct PackSave {
    GLubyte swapBytes;
    GLuint alignment;
    GLint rowLength, skipRows, skipPixels;
};

_TexObjHashElement *FindHashElement(__glContextRec *gc, GLuint name)
{
    if (!gc->texture)
        return nullptr;
    for (_TexObjHashElement *e = *__glTexChain(gc->texture, name); e; e = e->Next)
        if (e->Name == name)
            return e;
    return nullptr;
}

void copyObjectFields(TexObject *to, const TexObject *from)
{
    to->Name = from->Name;
    to->Dirty = from->Dirty;
    to->Deleted = from->Deleted;
    to->Dimension = from->Dimension;
    to->UseCount = from->UseCount;
    kgl_state::copyTexObjectParams(to, from);
}

TexObject *Convert3DTexture(__glContextRec *gc, TexObject *obj)
{
    _TexObjHashElement *e = FindHashElement(gc, obj->Name);
    if (!e) {
        fprintf(stderr, "Error: Can't find object element %d.\n", (int)obj->Name);
        return nullptr;
    }
    if (gc->texture->type == 0)
        return e->WinTexObj;
    TexObject *n = gc->methods.CreateTextureObject ? gc->methods.CreateTextureObject(gc->rasterContext) : nullptr;
    if (!n)
        return nullptr;
    copyObjectFields(n, obj);
    return n;
}

// Each record owns its pixel maps. The new record gets copies of the old
// one's (replacing the one-entry maps it was given); a map that cannot be
// copied keeps the new record's own.
template <typename T>
void copyMap(__glContextRec *gc, T **dst, GLuint *dstSize, const T *src, GLuint srcSize)
{
    if (!src || !srcSize)
        return;
    T *p = (T *)__glMalloc(gc, sizeof(T) * (size_t)srcSize);
    if (!p)
        return;
    memcpy(p, src, sizeof(T) * (size_t)srcSize);
    __glFree(gc, *dst);
    *dst = p;
    *dstSize = srcSize;
}

void copyPixelMaps(__glContextRec *gc, RasterMisc *to, const RasterMisc *from)
{
    copyMap(gc, &to->PixmapStoSp, &to->PixmapStoSsize, from->PixmapStoSp, from->PixmapStoSsize);
    copyMap(gc, &to->PixmapItoIp, &to->PixmapItoIsize, from->PixmapItoIp, from->PixmapItoIsize);
    copyMap(gc, &to->PixmapItoRp, &to->PixmapItoRsize, from->PixmapItoRp, from->PixmapItoRsize);
    copyMap(gc, &to->PixmapItoGp, &to->PixmapItoGsize, from->PixmapItoGp, from->PixmapItoGsize);
    copyMap(gc, &to->PixmapItoBp, &to->PixmapItoBsize, from->PixmapItoBp, from->PixmapItoBsize);
    copyMap(gc, &to->PixmapItoAp, &to->PixmapItoAsize, from->PixmapItoAp, from->PixmapItoAsize);
    copyMap(gc, &to->PixmapRtoRp, &to->PixmapRtoRsize, from->PixmapRtoRp, from->PixmapRtoRsize);
    copyMap(gc, &to->PixmapGtoGp, &to->PixmapGtoGsize, from->PixmapGtoGp, from->PixmapGtoGsize);
    copyMap(gc, &to->PixmapBtoBp, &to->PixmapBtoBsize, from->PixmapBtoBp, from->PixmapBtoBsize);
    copyMap(gc, &to->PixmapAtoAp, &to->PixmapAtoAsize, from->PixmapAtoAp, from->PixmapAtoAsize);
}

// The ten map pointers and lengths of `from`, written into `to`.
void setMapFields(RasterMisc *to, const RasterMisc *from)
{
    to->PixmapStoSp = from->PixmapStoSp;
    to->PixmapStoSsize = from->PixmapStoSsize;
    to->PixmapItoIp = from->PixmapItoIp;
    to->PixmapItoIsize = from->PixmapItoIsize;
    to->PixmapItoRp = from->PixmapItoRp;
    to->PixmapItoGp = from->PixmapItoGp;
    to->PixmapItoBp = from->PixmapItoBp;
    to->PixmapItoAp = from->PixmapItoAp;
    to->PixmapItoRsize = from->PixmapItoRsize;
    to->PixmapItoGsize = from->PixmapItoGsize;
    to->PixmapItoBsize = from->PixmapItoBsize;
    to->PixmapItoAsize = from->PixmapItoAsize;
    to->PixmapRtoRp = from->PixmapRtoRp;
    to->PixmapGtoGp = from->PixmapGtoGp;
    to->PixmapBtoBp = from->PixmapBtoBp;
    to->PixmapAtoAp = from->PixmapAtoAp;
    to->PixmapRtoRsize = from->PixmapRtoRsize;
    to->PixmapGtoGsize = from->PixmapGtoGsize;
    to->PixmapBtoBsize = from->PixmapBtoBsize;
    to->PixmapAtoAsize = from->PixmapAtoAsize;
}

// Bound objects of the alternate record move to the new one.
void convert_alt_bound_textures(__glContextRec *gc)
{
    RasterContext *alt = gc->raster.AltRc;
    RasterContext *rc = gc->rasterContext;
    TexObject **altSlot[2] = {&alt->Attrs.Texture.Object1D, &alt->Attrs.Texture.Object2D};
    TexObject **newSlot[2] = {&rc->Attrs.Texture.Object1D, &rc->Attrs.Texture.Object2D};
    for (int i = 0; i < 2; i++) {
        TexObject *obj = *altSlot[i];
        if (!obj || obj->Name == 0)
            continue;
        if (obj->Deleted) {
            // Deleted in another context: no entry names it any more, and
            // one of the same name is another object's.
            *newSlot[i] = __glConvertTextureObject(gc, obj, obj->Dimension);
            *altSlot[i] = nullptr;
            if (gc->methods.Alt_DestroyTextureObject)
                gc->methods.Alt_DestroyTextureObject(alt, obj);
            continue;
        }
        _TexObjHashElement *e = FindHashElement(gc, obj->Name);
        if (!e) {
            fprintf(stderr, "Error: Can't find object element %d.\n", (int)obj->Name);
            continue;
        }
        TexObject *n = __glConvertTextureObject(gc, obj, obj->Dimension);
        // The new object is the one of the drawable kind now in force,
        // whichever kind the old one served (a switch may repeat a kind).
        if (e->WinTexObj == obj)
            e->WinTexObj = nullptr;
        if (e->PixTexObj == obj)
            e->PixTexObj = nullptr;
        if (gc->texture->type == 0)
            e->PixTexObj = n;
        else
            e->WinTexObj = n;
        e->current = n;
        *newSlot[i] = n;
        // Nothing may point at the object once it is gone.
        *altSlot[i] = nullptr;
        if (gc->methods.Alt_DestroyTextureObject)
            gc->methods.Alt_DestroyTextureObject(alt, obj);
    }
}

void convert_alt_default_textures(__glContextRec *gc)
{
    RasterContext *alt = gc->raster.AltRc;
    RasterContext *rc = gc->rasterContext;
    TexObject **zero[2] = {&gc->textureZero1D, &gc->textureZero2D};
    TexObject **altSlot[2] = {&alt->Attrs.Texture.Object1D, &alt->Attrs.Texture.Object2D};
    TexObject **newSlot[2] = {&rc->Attrs.Texture.Object1D, &rc->Attrs.Texture.Object2D};
    const GLenum target[2] = {GL_TEXTURE_1D, GL_TEXTURE_2D};
    for (int i = 0; i < 2; i++) {
        TexObject *old = *zero[i];
        if (!old)
            continue;
        TexObject *n = __glConvertTextureObject(gc, old, target[i]);
        *zero[i] = n;
        if (*altSlot[i] == old) {
            *newSlot[i] = n;
            *altSlot[i] = nullptr;
        }
        if (gc->methods.Alt_DestroyTextureObject)
            gc->methods.Alt_DestroyTextureObject(alt, old);
        // A binding that could not be carried over falls back on the default.
        if (!*newSlot[i])
            *newSlot[i] = n;
    }
}

} // namespace

extern "C" {

TexObject *__glConvertTextureObject(__glContextRec *gc, TexObject *obj, GLenum target)
{
    if (!obj)
        return nullptr;
    if (target == GL_TEXTURE_3D_EXT)
        return Convert3DTexture(gc, obj);
    RasterContext *rc = gc->rasterContext;
    RasterContext *alt = gc->raster.AltRc;
    TexObject *n = gc->methods.CreateTextureObject ? gc->methods.CreateTextureObject(rc) : nullptr;
    if (!n)
        return nullptr;
    copyObjectFields(n, obj);
    rc->Misc.Dirty |= RDIRTY_Texture;

    bool two = target == GL_TEXTURE_2D;
    TexObject **altSlot = two ? &alt->Attrs.Texture.Object2D : &alt->Attrs.Texture.Object1D;
    TexObject **newSlot = two ? &rc->Attrs.Texture.Object2D : &rc->Attrs.Texture.Object1D;
    TexObject *altSaved = *altSlot, *newSaved = *newSlot;
    *altSlot = obj;
    *newSlot = n;

    GLuint count = rc->Properties.TextureLevelMax;
    if (alt->Properties.TextureLevelMax < count)
        count = alt->Properties.TextureLevelMax;
    auto levelSize = [&](GLuint level, GLint *w, GLint *h) {
        *w = *h = 0;
        if (gc->methods.Alt_GetTexLevelParameteriv) {
            gc->methods.Alt_GetTexLevelParameteriv(alt, target, (GLint)level, GL_TEXTURE_WIDTH, w);
            gc->methods.Alt_GetTexLevelParameteriv(alt, target, (GLint)level, GL_TEXTURE_HEIGHT, h);
        }
    };
    GLuint first = count + 1;
    size_t most = 0;  // texels of the largest defined level
    for (GLuint i = 0; i <= count; i++) {
        GLint w, h;
        levelSize(i, &w, &h);
        if (w > 0 && h > 0) {
            if (first > count)
                first = i;
            size_t texels = (size_t)w * (size_t)h;
            if (texels > most)
                most = texels;
        }
    }

    if (first <= count) {
        PixelClientAttrs *ap = &alt->Client.Pixel;
        PixelClientAttrs *np = &rc->Client.Pixel;
        PixelAttrs *nx = &rc->Attrs.Pixel;
        const PixelAttrs *ax = &alt->Attrs.Pixel;
        PackSave saved = {ap->PackSwapBytes, ap->PackAlignment, ap->PackRowLength, ap->PackSkipRows,
                          ap->PackSkipPixels};
        ap->PackSwapBytes = 0;
        ap->PackAlignment = 4;
        ap->PackRowLength = ap->PackSkipRows = ap->PackSkipPixels = 0;
        alt->Misc.DirtyPix |= RDIRTYPIX_Pack;
        np->UnpackLsbFirst = np->UnpackSwapBytes = 0;
        np->UnpackAlignment = 4;
        np->UnpackRowLength = np->UnpackSkipRows = np->UnpackSkipPixels = 0;
        nx->MapColor = 0;
        nx->RedScale = nx->GreenScale = nx->BlueScale = nx->AlphaScale = 1.0f;
        nx->RedBias = nx->GreenBias = nx->BlueBias = nx->AlphaBias = 0.0f;
        rc->Misc.DirtyPix |= RDIRTYPIX_Unpack;
        rc->Misc.Dirty |= RDIRTY_Pixel;

        // Big enough for the largest level actually defined: RGBA bytes,
        // rows already 4-aligned.
        GLubyte *buf = (GLubyte *)__glMalloc(gc, most * 4);
        if (!buf) {
            __glSetError(gc, GL_OUT_OF_MEMORY);
        } else {
            for (GLuint i = first; i <= count; i++) {
                GLint w, h;
                levelSize(i, &w, &h);
                if (w <= 0 || h <= 0 || (size_t)w * (size_t)h > most)
                    continue;
                GLint comps = 0, border = 0;
                gc->methods.Alt_GetTexLevelParameteriv(alt, target, (GLint)i, GL_TEXTURE_COMPONENTS, &comps);
                gc->methods.Alt_GetTexLevelParameteriv(alt, target, (GLint)i, GL_TEXTURE_BORDER, &border);
                if (gc->methods.Alt_GetTexImage)
                    gc->methods.Alt_GetTexImage(alt, target, (GLint)i, GL_RGBA, GL_UNSIGNED_BYTE, buf);
                if (two) {
                    if (gc->methods.TexImage2D)
                        gc->methods.TexImage2D(rc, target, (GLint)i, comps, w, h, border, GL_RGBA, GL_UNSIGNED_BYTE,
                                               buf);
                } else if (gc->methods.TexImage1D) {
                    gc->methods.TexImage1D(rc, target, (GLint)i, comps, w, border, GL_RGBA, GL_UNSIGNED_BYTE, buf);
                }
            }
            n->Dirty |= TEXOBJ_DIRTY_PARAMS | TEXOBJ_DIRTY_IMAGES;
            __glFree(gc, buf);
        }

        ap->PackSwapBytes = saved.swapBytes;
        ap->PackAlignment = saved.alignment;
        ap->PackRowLength = saved.rowLength;
        ap->PackSkipRows = saved.skipRows;
        ap->PackSkipPixels = saved.skipPixels;
        alt->Misc.DirtyPix |= RDIRTYPIX_Pack;
        np->UnpackLsbFirst = alt->Client.Pixel.UnpackLsbFirst;
        np->UnpackSwapBytes = alt->Client.Pixel.UnpackSwapBytes;
        np->UnpackAlignment = alt->Client.Pixel.UnpackAlignment;
        np->UnpackRowLength = alt->Client.Pixel.UnpackRowLength;
        np->UnpackSkipRows = alt->Client.Pixel.UnpackSkipRows;
        np->UnpackSkipPixels = alt->Client.Pixel.UnpackSkipPixels;
        nx->MapColor = ax->MapColor;
        nx->RedScale = ax->RedScale;
        nx->GreenScale = ax->GreenScale;
        nx->BlueScale = ax->BlueScale;
        nx->AlphaScale = ax->AlphaScale;
        nx->RedBias = ax->RedBias;
        nx->GreenBias = ax->GreenBias;
        nx->BlueBias = ax->BlueBias;
        nx->AlphaBias = ax->AlphaBias;
        rc->Misc.DirtyPix |= RDIRTYPIX_Unpack;
        rc->Misc.Dirty |= RDIRTY_Pixel;
    }

    *altSlot = altSaved;
    *newSlot = newSaved;
    return n;
}

void __glFreeAlternateRaster(__glContextRec *gc)
{
    RasterContext *alt = gc->raster.AltRc;
    if (!alt)
        return;
    gc->raster.AltRc = nullptr;
    __glFreePixelMaps(gc, &alt->Misc);
    if (gc->methods.Alt_DestroyContext)
        gc->methods.Alt_DestroyContext(alt);
}

int __glSwitchContext(__glContextRec *gc, __glXVisualConfigRec *drawable, RenCreateContextFn create, unsigned type)
{
    if (!gc || !create)
        return 0;
    __glMethodsRec *m = &gc->methods;
    // What is buffered is drawn, and a pixmap's rendering finished, by the
    // rasterizer that owns the record, before its operations are replaced.
    __glDrawBuffered(gc);
    if (gc->raster.drawable_type != 1 && m->Flush) {
        __kglLock();
        m->Flush(gc->rasterContext, 0);
        __kglUnlock();
    }

    // The record that was alternate goes, with every map it owns.
    __glFreeAlternateRaster(gc);

    m->Alt_TexImage1D = m->TexImage1D;
    m->Alt_TexImage2D = m->TexImage2D;
    m->Alt_TexImage3D = m->TexImage3D;
    m->Alt_GetTexImage = m->GetTexImage;
    m->Alt_GetTexLevelParameteriv = m->GetTexLevelParameteriv;
    m->Alt_GetTexLevelParameterfv = m->GetTexLevelParameterfv;
    m->Alt_CreateTextureObject = m->CreateTextureObject;
    m->Alt_DestroyTextureObject = m->DestroyTextureObject;
    m->Alt_DestroyContext = m->DestroyContext;

    // The new rasterizer fills the same 40 slots; the old operations live
    // on in the Alt_ slots above.
    const __glMethodsRec before = *m;
    OpPtrs ops;
    __glFillOpPtrs(gc, &ops);
    if (type == 1) {
        m->TexImage3D = [](RasterContext *, GLenum, GLint, GLint, GLsizei, GLsizei, GLsizei, GLint, GLenum, GLenum,
                           const GLvoid *) {};
        m->TexSubImage3D = [](RasterContext *, GLenum, GLint, GLint, GLint, GLint, GLsizei, GLsizei, GLsizei, GLenum,
                              GLenum, const GLvoid *) {};
    }
    RasterContext *old = gc->rasterContext;
    RasterContext *nrc = create(drawable, &ops);
    if (!nrc) {
        // The context keeps drawing through its current record and its
        // rasterizer's operations.
        *m = before;
        fprintf(stderr, "Error, Can't create newRState!\n");
        return 0;
    }
    __glInitRasterContext(gc, nrc);

    gc->raster.AltRc = old;
    gc->rasterContext = nrc;

    // State carries over; the new record keeps its own validation mask and
    // its own pixel maps, filled with copies of the old ones.
    const RasterMisc own = nrc->Misc;
    nrc->Attrs = old->Attrs;
    nrc->Misc = old->Misc;
    nrc->Misc.ValidationMask = own.ValidationMask;
    setMapFields(&nrc->Misc, &own);
    copyPixelMaps(gc, &nrc->Misc, &old->Misc);
    // The bound objects are the old rasterizer's until converted below.
    nrc->Attrs.Texture.Object1D = nrc->Attrs.Texture.Object2D = nullptr;
    nrc->Attrs.Texture.Object3D = old->Attrs.Texture.Object3D;
    nrc->Misc.Dirty = 0xFFFFFFFFu;
    nrc->Misc.DirtyPix = 0xFFFFFFFFu;

    __glInitNotifiers(gc, nrc);
    __glFree(gc, gc->extensions);
    gc->extensions = nullptr;
    __glInitExtension(gc, __glExtensionsNeedingPipeOnly, __glExtensionsNeedingRasterSupport,
                      nrc->Version.Extensions);

    {
        // The objects are the share group's: other contexts may use them
        // now, and draw with them or change their parameters and images.
        __glGroupLock hold(gc);
        __glSharedObjectLock objects(gc);
        if (gc->texture) {
            gc->texture->type = type;
            ValidateTextureMachine(gc->texture);
        }
        convert_alt_bound_textures(gc);
        convert_alt_default_textures(gc);
    }
    __glGenericPickRenderModeProcs(gc);

    gc->raster.drawable_type = type;
    if (gc->notifierFlags.drawBuffer && m->Notify)
        m->Notify(gc->rasterContext, 1);
    return 1;
}

} // extern "C"
