// Attribute stacks (glPushAttrib, glPopAttrib, glPushClientAttrib,
// glPopClientAttrib) and the window system's context copy.
//
// A group's state lies partly in the context and partly in the
// rasterizer's record; a saved record holds both. The rasterizer's dirty
// word gives each group the bit it has in the GL attribute mask, so a
// restored group is announced by its own bit.
#include "kelpan/context.h"
#include "kelpan/os.h"
#include "core/entries.h"
#include "geometry/geometry.h"
#include "light/light.h"
#include "texture/texture.h"
#include "core/state_core.h"
#include "core/share_group.h"

#include <cstring>

// One saved server record.
struct __glAttributeRec {
    GLbitfield mask;   // groups saved; 0 once popped
    GLuint dirty;      // the rasterizer's Dirty and Validated words at push time
    GLuint validate;

    __glEnableStateRec enables;
    __glViewport viewport;
    __glTransformState transform;
    __glPolygonState polygon;
    __glTextureState texture;
    __glLightState light;
    __glFogState fog;
    __glDepthState depth;
    __glEvaluatorState evaluator;
    __glListState list;
    __glCurrentState current;
    __glVertArrayStateRec vertArray;
    // The raster position's clip coordinates (its w answers queries).
    __glCoord rasterClip;

    AccumAttrs Accum;
    ColorAttrs Color;
    DepthAttrs Depth;
    EnableAttrs Enable;
    FogAttrs Fog;
    HintAttrs Hint;
    LightingAttrs Lighting;
    LineAttrs Line;
    PixelAttrs Pixel;
    PointAttrs Point;
    PolygonAttrs Polygon;
    PolyStippleAttrs PolyStipple;
    ScissorAttrs Scissor;
    StencilAttrs Stencil;
    TextureAttrs Texture;
    TexObject Texture1D, Texture2D, Texture3D; // the bound objects' names and parameters
    ViewportAttrs Viewport;
};

// One saved client record.
struct __glClientRec {
    GLbitfield mask;
    __glVertArrayStateRec vertArray;
    PixelClientAttrs pixelStore;
};

extern "C" {

// Rasterizer enable bits that each group owns on restore.
static GLuint ownedEnables(GLbitfield mask, const __glContextRec *gc)
{
    GLuint b = 0;
    if (mask & GL_POINT_BIT)
        b |= RENABLE_PointSmooth;
    if (mask & GL_LINE_BIT)
        b |= RENABLE_LineStipple | RENABLE_LineSmooth;
    if (mask & GL_POLYGON_BIT)
        b |= RENABLE_PolyStipple | RENABLE_PolySmooth | RENABLE_PolyOffset | RENABLE_PointOffset |
             RENABLE_LineOffset;
    if (mask & GL_FOG_BIT)
        b |= RENABLE_Fog;
    if (mask & GL_DEPTH_BUFFER_BIT)
        b |= RENABLE_DepthTest;
    if (mask & GL_STENCIL_BUFFER_BIT)
        b |= RENABLE_Stencil;
    if (mask & GL_COLOR_BUFFER_BIT)
        b |= RENABLE_AlphaTest | RENABLE_Blend | RENABLE_LogicOp | RENABLE_Dither | RENABLE_ColorLogicOp;
    if (mask & GL_TEXTURE_BIT)
        b |= RENABLE_Texture1D | RENABLE_Texture2D | (gc->extensionFlags.texture3D ? RENABLE_Texture3D : 0);
    if (mask & GL_SCISSOR_BIT)
        b |= RENABLE_Scissor;
    if (mask & GL_ENABLE_BIT)
        b = 0xFFFFFFFFu;
    return b;
}

// A vertex record's colour pointer points into the record itself; a copy
// must point into the copy.
static void fixColorPointer(__glVertexRec *to, const __glVertexRec *from)
{
    if (from->color == &from->backColor)
        to->color = &to->backColor;
    else
        to->color = &to->frontColor;
}

static void copyCurrentState(__glCurrentState *to, const __glCurrentState *from)
{
    *to = *from;
    fixColorPointer(&to->rasterPos, &from->rasterPos);
}

static void copyTexParams(TexObject *to, const TexObject *from)
{
    kgl_state::copyTexObjectParams(to, from);
    to->Dirty |= TEXOBJ_DIRTY_PARAMS;
}

static TexObject **boundSlot(RasterContext *rc, int i)
{
    TextureAttrs *t = &rc->Attrs.Texture;
    return i == 0 ? &t->Object1D : i == 1 ? &t->Object2D : &t->Object3D;
}

static const GLenum kTexTargets[3] = {GL_TEXTURE_1D, GL_TEXTURE_2D, GL_TEXTURE_3D_EXT};

// Binds `name` to the target in gc, which need not be the current context.
static void bindIn(__glContextRec *gc, GLenum target, GLuint name)
{
    __glContextRec *cur = __gl.context;
    __gl.context = gc;
    _out_BindTexture(target, name);
    __gl.context = cur;
}

// The names and parameters of gc's bound objects, zero where none is
// bound; the rest of an object's record belongs to the name store.
static void saveTextureObjects(__glContextRec *gc, TexObject *const out[3])
{
    // Other contexts of the group may change the parameters meanwhile.
    __glSharedObjectLock hold(gc);
    for (int i = 0; i < 3; i++) {
        const TexObject *o = *boundSlot(gc->rasterContext, i);
        memset(out[i], 0, sizeof(TexObject));
        if (o) {
            out[i]->Name = o->Name;
            out[i]->Dimension = o->Dimension;
            kgl_state::copyTexObjectParams(out[i], o);
        }
    }
}

// Gives gc's bound objects the names and parameters of `saved` (a saved
// record's copies, or another context's bound objects); null ones are
// left as they are.
static void restoreTextureObjects(__glContextRec *gc, const TexObject *const saved[3])
{
    RasterContext *rc = gc->rasterContext;
    int n = gc->extensionFlags.texture3D ? 3 : 2;
    for (int i = 0; i < n; i++) {
        if (!saved[i])
            continue;
        TexObject *now = *boundSlot(rc, i);
        if (!now || now->Name != saved[i]->Name) {
            bindIn(gc, kTexTargets[i], saved[i]->Name);
            now = *boundSlot(rc, i);
        }
        // Parameters belong to the object of the saved name only, which
        // other contexts of the group may be drawing with.
        if (now && now->Name == saved[i]->Name) {
            __glSharedObjectLock hold(gc);
            copyTexParams(now, saved[i]);
        }
    }
    rc->Misc.Dirty |= RDIRTY_Texture;
}

// The procedure re-picks that restored or copied groups call for; gc need
// not be current.
static void repickAfterRestore(__glContextRec *gc, GLbitfield m)
{
    if (m & (GL_ENABLE_BIT | GL_TRANSFORM_BIT)) {
        if (gc->state.enables.transform.clipPlanesMask)
            gc->vertex.needs |= __GL_NEED_EYE;
        __glPickUserClipTransformers(gc);
    }
    GLuint lightMask = 0;
    if (m & GL_ENABLE_BIT)
        lightMask |= VAL_ENABLE | VAL_LIGHTS;
    if (m & GL_LIGHTING_BIT)
        lightMask |= VAL_ENABLE | VAL_LIGHTS | VAL_MATERIAL;
    if (m & GL_TRANSFORM_BIT)
        lightMask |= VAL_LIGHTS;
    if (m & (GL_ENABLE_BIT | GL_LIGHTING_BIT | GL_POLYGON_BIT))
        __glGenericPickRenderModeProcs(gc);
    if (lightMask)
        __glValidateLighting(gc, lightMask);
    if (m & (GL_ENABLE_BIT | GL_TEXTURE_BIT))
        __glPickTexGenProcs(gc);
    if ((m & GL_COLOR_BUFFER_BIT) && gc->notifierFlags.drawBuffer && gc->methods.Notify)
        gc->methods.Notify(gc->rasterContext, 1);
    __glPickLineStippleFlushers(gc);
    __glPickProcTables(gc);
    __glGenericPickAllProcs(gc);
}

// --- glPushAttrib / glPopAttrib --------------------------------------------------
void _out_PushAttrib(GLbitfield mask)
{
    __glContextRec *gc = __gl.context;
    __glAttributeMachine *am = &gc->attributes;
    // Bits that name no group are ignored, as OpenGL 1.1 asks: a mask of
    // all ones saves every group.
    mask &= __GL_ATTRIB_GROUPS;
    if (am->stackPointer >= &am->stack[__GL_ATTRIB_STACK_DEPTH]) {
        __glSetError(gc, GL_STACK_OVERFLOW);
        return;
    }
    __glAttributeRec *sp = *am->stackPointer;
    if (!sp) {
        sp = (__glAttributeRec *)__glCalloc(gc, 1, sizeof(__glAttributeRec));
        if (!sp)
            return;
        *am->stackPointer = sp;
    }
    RasterContext *rc = gc->rasterContext;
    RasterAttrs *ra = &rc->Attrs;
    __glAttribute *st = &gc->state;
    __glVertexMachineRec *vx = &gc->vertex;

    sp->mask = mask;
    sp->dirty = rc->Misc.Dirty;
    sp->validate = rc->Misc.Validated;
    rc->Misc.Validated &= ~mask;
    am->stackPointer++;

    sp->Enable = ra->Enable;
    if (mask & GL_CURRENT_BIT) {
        st->current.UnclampedColorStore = vx->matcolor[vx->nC];
        st->current.CurrNormalStore = vx->normal[vx->nN];
        st->current.RPwindowStore = vx->window[0];
        st->current.RPmatcolorStore = vx->matcolor[64];
        st->current.RPnormalStore = vx->normal[64];
        st->current.RPeyeStore = vx->eye[0];
        copyCurrentState(&sp->current, &st->current);
        sp->rasterClip = vx->clip[0];
    }
    if (mask & GL_POINT_BIT)
        sp->Point = ra->Point;
    if (mask & GL_LINE_BIT)
        sp->Line = ra->Line;
    if (mask & GL_POLYGON_BIT) {
        sp->polygon = st->polygon;
        sp->enables.polygon = st->enables.polygon;
        sp->Polygon = ra->Polygon;
    }
    if (mask & GL_POLYGON_STIPPLE_BIT)
        sp->PolyStipple = ra->PolyStipple;
    if (mask & GL_PIXEL_MODE_BIT)
        sp->Pixel = ra->Pixel;
    if (mask & GL_LIGHTING_BIT) {
        sp->light = st->light;
        sp->enables.lighting = st->enables.lighting;
        sp->Lighting = ra->Lighting;
    }
    if (mask & GL_FOG_BIT) {
        sp->fog = st->fog;
        sp->Fog = ra->Fog;
    }
    if (mask & GL_DEPTH_BUFFER_BIT) {
        sp->depth = st->depth;
        sp->Depth = ra->Depth;
    }
    if (mask & GL_ACCUM_BUFFER_BIT)
        sp->Accum = ra->Accum;
    if (mask & GL_STENCIL_BUFFER_BIT)
        sp->Stencil = ra->Stencil;
    if (mask & GL_VIEWPORT_BIT) {
        sp->viewport = st->viewport;
        sp->Viewport = ra->Viewport;
    }
    if (mask & GL_TRANSFORM_BIT) {
        sp->transform = st->transform;
        sp->enables.transform = st->enables.transform;
    }
    if (mask & GL_ENABLE_BIT)
        sp->enables = st->enables;
    if (mask & GL_COLOR_BUFFER_BIT)
        sp->Color = ra->Color;
    if (mask & GL_HINT_BIT)
        sp->Hint = ra->Hint;
    if (mask & GL_EVAL_BIT) {
        sp->evaluator = st->evaluator;
        sp->enables.eval = st->enables.eval;
    }
    if (mask & GL_LIST_BIT)
        sp->list = st->list;
    if (mask & GL_TEXTURE_BIT) {
        sp->texture = st->texture;
        sp->enables.texture = st->enables.texture;
        sp->Texture = ra->Texture;
        TexObject *const copies[3] = {&sp->Texture1D, &sp->Texture2D, &sp->Texture3D};
        saveTextureObjects(gc, copies);
    }
    if (mask & GL_SCISSOR_BIT)
        sp->Scissor = ra->Scissor;
}

void _out_PopAttrib(void)
{
    __glContextRec *gc = __gl.context;
    __glDrawBuffered(gc);
    __glAttributeMachine *am = &gc->attributes;
    if (am->stackPointer <= &am->stack[0]) {
        __glSetError(gc, GL_STACK_UNDERFLOW);
        return;
    }
    __glAttributeRec *sp = am->stackPointer[-1];
    if (!sp)
        __glImplementationError(gc, "__glPopAttrib: no record at the top of the stack");
    am->stackPointer--;

    RasterContext *rc = gc->rasterContext;
    RasterAttrs *ra = &rc->Attrs;
    __glAttribute *st = &gc->state;
    __glVertexMachineRec *vx = &gc->vertex;
    GLbitfield m = sp->mask;
    GLuint oldEnable = ra->Enable.bits;

    if (m & GL_CURRENT_BIT) {
        copyCurrentState(&st->current, &sp->current);
        vx->matcolor[vx->nC] = st->current.UnclampedColorStore;
        vx->normal[vx->nN] = st->current.CurrNormalStore;
        vx->window[0] = st->current.RPwindowStore;
        vx->matcolor[64] = st->current.RPmatcolorStore;
        vx->normal[64] = st->current.RPnormalStore;
        vx->eye[0] = st->current.RPeyeStore;
        vx->clip[0] = sp->rasterClip;
    }
    if (m & GL_POINT_BIT)
        ra->Point = sp->Point;
    if (m & GL_LINE_BIT)
        ra->Line = sp->Line;
    if (m & GL_POLYGON_BIT) {
        st->polygon = sp->polygon;
        st->enables.polygon = sp->enables.polygon;
        ra->Polygon = sp->Polygon;
    }
    if (m & GL_POLYGON_STIPPLE_BIT)
        ra->PolyStipple = sp->PolyStipple;
    if (m & GL_PIXEL_MODE_BIT)
        ra->Pixel = sp->Pixel;
    if (m & GL_LIGHTING_BIT) {
        st->light = sp->light;
        st->enables.lighting = sp->enables.lighting;
        ra->Lighting = sp->Lighting;
    }
    if (m & GL_FOG_BIT) {
        st->fog = sp->fog;
        ra->Fog = sp->Fog;
    }
    if (m & GL_DEPTH_BUFFER_BIT) {
        st->depth = sp->depth;
        ra->Depth = sp->Depth;
    }
    if (m & GL_ACCUM_BUFFER_BIT)
        ra->Accum = sp->Accum;
    if (m & GL_STENCIL_BUFFER_BIT)
        ra->Stencil = sp->Stencil;
    if (m & GL_VIEWPORT_BIT) {
        st->viewport = sp->viewport;
        ra->Viewport = sp->Viewport;
    }
    if (m & GL_TRANSFORM_BIT) {
        st->transform = sp->transform;
        st->enables.transform = sp->enables.transform;
    }
    if (m & GL_ENABLE_BIT)
        st->enables = sp->enables;
    if (m & GL_COLOR_BUFFER_BIT)
        ra->Color = sp->Color;
    if (m & GL_HINT_BIT)
        ra->Hint = sp->Hint;
    if (m & GL_EVAL_BIT) {
        st->evaluator = sp->evaluator;
        st->enables.eval = sp->enables.eval;
    }
    if (m & GL_LIST_BIT)
        st->list = sp->list;
    if (m & GL_TEXTURE_BIT) {
        st->texture = sp->texture;
        st->enables.texture = sp->enables.texture;
        // The environment only: the object pointers are the binding's,
        // which the objects' names restore below.
        ra->Texture.EnvRed = sp->Texture.EnvRed;
        ra->Texture.EnvGreen = sp->Texture.EnvGreen;
        ra->Texture.EnvBlue = sp->Texture.EnvBlue;
        ra->Texture.EnvAlpha = sp->Texture.EnvAlpha;
        ra->Texture.EnvMode = sp->Texture.EnvMode;
        const TexObject *saved[3] = {&sp->Texture1D, &sp->Texture2D, &sp->Texture3D};
        restoreTextureObjects(gc, saved);
    }
    if (m & GL_SCISSOR_BIT)
        ra->Scissor = sp->Scissor;

    GLuint b = ownedEnables(m, gc);
    ra->Enable.bits = (b & sp->Enable.bits) | (~b & ra->Enable.bits);
    if (ra->Enable.bits != oldEnable)
        rc->Misc.Dirty |= RDIRTY_Enable;

    // A restored group is dirty when the rasterizer validated it since the
    // push, or when it was dirty at push time.
    GLuint V = rc->Misc.Validated;
    rc->Misc.Dirty = (rc->Misc.Dirty & ~m) | (m & (V | sp->dirty));
    rc->Misc.Validated = (m & sp->validate) | V;

    sp->mask = 0;
    repickAfterRestore(gc, m);
}

// --- glPushClientAttrib / glPopClientAttrib ---------------------------------------
void _out_PushClientAttrib(GLbitfield mask)
{
    __glContextRec *gc = __gl.context;
    __glAttributeMachine *am = &gc->attributes;
    if (am->clientStackPointer >= &am->clientStack[__GL_ATTRIB_STACK_DEPTH]) {
        __glSetError(gc, GL_STACK_OVERFLOW);
        return;
    }
    __glClientRec *sp = *am->clientStackPointer;
    if (!sp) {
        sp = (__glClientRec *)__glCalloc(gc, 1, sizeof(__glClientRec));
        if (!sp)
            return;
        *am->clientStackPointer = sp;
    }
    am->clientStackPointer++;
    sp->mask = mask;
    if (mask & GL_CLIENT_VERTEX_ARRAY_BIT)
        sp->vertArray = gc->state.vertArray;
    if (mask & GL_CLIENT_PIXEL_STORE_BIT)
        sp->pixelStore = gc->rasterContext->Client.Pixel;
}

void _out_PopClientAttrib(void)
{
    __glContextRec *gc = __gl.context;
    __glDrawBuffered(gc);
    __glAttributeMachine *am = &gc->attributes;
    if (am->clientStackPointer <= &am->clientStack[0]) {
        __glSetError(gc, GL_STACK_UNDERFLOW);
        return;
    }
    __glClientRec *sp = am->clientStackPointer[-1];
    if (!sp)
        __glImplementationError(gc, "__glPopClientAttrib: no record at the top of the stack");
    am->clientStackPointer--;
    if (sp->mask & GL_CLIENT_VERTEX_ARRAY_BIT) {
        // The lighting bit of the array routine index follows the lighting
        // enable, which is not client state.
        GLuint lit = gc->state.vertArray.fast_va_flags & 0x80u;
        gc->state.vertArray = sp->vertArray;
        gc->state.vertArray.fast_va_flags = (gc->state.vertArray.fast_va_flags & ~0x80u) | lit;
    }
    if (sp->mask & GL_CLIENT_PIXEL_STORE_BIT) {
        gc->rasterContext->Client.Pixel = sp->pixelStore;
        gc->rasterContext->Misc.DirtyPix |= RDIRTYPIX_Pack | RDIRTYPIX_Unpack;
    }
    sp->mask = 0;
}

// --- context copy -------------------------------------------------------------------
KGL_EXPORT int __glCopyContext(__glContextRec *src, __glContextRec *dst, GLuint mask)
{
    if (!src || !dst || src == dst)
        return 0;
    // As glPushAttrib: bits that name no group are ignored.
    mask &= __GL_ATTRIB_GROUPS;

    // What dst has buffered is drawn with dst's old state; dst need not be
    // current, so it stands in as the current context for the hand-over.
    {
        __glContextRec *cur = __gl.context;
        __gl.context = dst;
        __glDrawBuffered(dst);
        __gl.context = cur;
    }

    RasterContext *sr = src->rasterContext, *dr = dst->rasterContext;
    RasterAttrs *sa = &sr->Attrs, *da = &dr->Attrs;
    __glAttribute *ss = &src->state, *ds = &dst->state;
    __glVertexMachineRec *sv = &src->vertex, *dv = &dst->vertex;

    if (mask & GL_CURRENT_BIT) {
        copyCurrentState(&ds->current, &ss->current);
        dv->matcolor[dv->nC] = sv->matcolor[sv->nC];
        dv->normal[dv->nN] = sv->normal[sv->nN];
        // The raster position, so that its window coordinates, colour,
        // normal and eye coordinates stay one position.
        dv->window[0] = sv->window[0];
        dv->clip[0] = sv->clip[0];
        dv->eye[0] = sv->eye[0];
        dv->matcolor[64] = sv->matcolor[64];
        dv->normal[64] = sv->normal[64];
    }
    if (mask & GL_POINT_BIT)
        da->Point = sa->Point;
    if (mask & GL_LINE_BIT)
        da->Line = sa->Line;
    if (mask & GL_POLYGON_BIT) {
        ds->polygon = ss->polygon;
        ds->enables.polygon = ss->enables.polygon;
        da->Polygon = sa->Polygon;
    }
    if (mask & GL_POLYGON_STIPPLE_BIT)
        da->PolyStipple = sa->PolyStipple;
    if (mask & GL_PIXEL_MODE_BIT)
        da->Pixel = sa->Pixel;
    if (mask & GL_LIGHTING_BIT) {
        ds->light = ss->light;
        ds->enables.lighting = ss->enables.lighting;
        da->Lighting = sa->Lighting;
    }
    if (mask & GL_FOG_BIT) {
        ds->fog = ss->fog;
        da->Fog = sa->Fog;
    }
    if (mask & GL_DEPTH_BUFFER_BIT) {
        ds->depth = ss->depth;
        da->Depth = sa->Depth;
    }
    if (mask & GL_ACCUM_BUFFER_BIT)
        da->Accum = sa->Accum;
    if (mask & GL_STENCIL_BUFFER_BIT)
        da->Stencil = sa->Stencil;
    if (mask & GL_VIEWPORT_BIT) {
        ds->viewport = ss->viewport;
        da->Viewport = sa->Viewport;
    }
    if (mask & GL_TRANSFORM_BIT) {
        ds->transform = ss->transform;
        ds->enables.transform = ss->enables.transform;
    }
    if (mask & GL_ENABLE_BIT)
        ds->enables = ss->enables;
    if (mask & GL_COLOR_BUFFER_BIT)
        da->Color = sa->Color;
    if (mask & GL_HINT_BIT)
        da->Hint = sa->Hint;
    if (mask & GL_EVAL_BIT) {
        ds->evaluator = ss->evaluator;
        ds->enables.eval = ss->enables.eval;
    }
    if (mask & GL_LIST_BIT)
        ds->list = ss->list;
    if (mask & GL_TEXTURE_BIT) {
        ds->texture = ss->texture;
        ds->enables.texture = ss->enables.texture;
        da->Texture.EnvRed = sa->Texture.EnvRed;
        da->Texture.EnvGreen = sa->Texture.EnvGreen;
        da->Texture.EnvBlue = sa->Texture.EnvBlue;
        da->Texture.EnvAlpha = sa->Texture.EnvAlpha;
        da->Texture.EnvMode = sa->Texture.EnvMode;
        TexObject copies[3];
        TexObject *const to[3] = {&copies[0], &copies[1], &copies[2]};
        saveTextureObjects(src, to);
        const TexObject *from[3] = {sa->Texture.Object1D ? to[0] : nullptr, sa->Texture.Object2D ? to[1] : nullptr,
                                    sa->Texture.Object3D ? to[2] : nullptr};
        restoreTextureObjects(dst, from);
    }
    if (mask & GL_SCISSOR_BIT)
        da->Scissor = sa->Scissor;

    GLuint b = ownedEnables(mask, dst);
    if (b) {
        da->Enable.bits = (b & sa->Enable.bits) | (~b & da->Enable.bits);
        dr->Misc.Dirty |= RDIRTY_Enable;
    }
    // The groups the rasterizer keeps a copy of (shade model included).
    dr->Misc.Dirty |= mask & (0xCEFBEu | GL_LIGHTING_BIT);
    repickAfterRestore(dst, mask);
    return 1;
}

} // extern "C"
