// Enables: glEnable, glDisable and glIsEnabled, the client-array switches,
// and the procedure re-picks that a capability change calls for.
//
// A capability lives in one of three places: the pipeline's own enable
// bytes (gc->state.enables), the rasterizer's enable word (Attrs.Enable),
// or the vertex-array enables (gc->state.vertArray).
#include "kelpan/context.h"
#include "kelpan/os.h"
#include "core/entries.h"
#include "geometry/geometry.h"
#include "light/light.h"
#include "texture/texture.h"
#include "core/state_core.h"

using kgl_state::roundSat;

extern "C" {

// --- shared re-picks ----------------------------------------------------------
void __glSetExecTables(__glContextRec *gc, __glProcTable *t)
{
    // A context that is not current may only write its own execProc (the
    // exec pointers aim at it while a list is open or tracing is on).
    bool current = gc == __gl.context;
    if (current || gc->execVex7ProcPtr == &gc->execProc)
        *gc->execVex7ProcPtr = t;
    if (current || gc->execGlobalProcPtr == &gc->execProc)
        *gc->execGlobalProcPtr = t;
}

static inline unsigned currentPrim(const __glContextRec *gc)
{
    unsigned k = gc->lastmode.s.prim;
    return k > 10 ? 0 : k;
}

void __glPickLineStippleFlushers(__glContextRec *gc)
{
    __glFlushers *f = &gc->methods.flushers;
    if (gc->rasterContext->Attrs.Enable.bits & RENABLE_LineStipple) {
        f->flushPrim[2] = FlushStippleLLoopVertex;
        f->flushPrimW[2] = FlushStippleLLoopVertexW;
        f->flushPrim[3] = FlushStippleLStripVertex;
        f->flushPrimW[3] = FlushStippleLStripVertexW;
    } else {
        f->flushPrim[2] = FlushLLoopVertex;
        f->flushPrimW[2] = FlushLLoopVertexW;
        f->flushPrim[3] = FlushLStripVertex;
        f->flushPrimW[3] = FlushLStripVertexW;
    }
    unsigned k = currentPrim(gc);
    gc->methods.flushBuffer = gc->useW ? f->flushPrimW[k] : f->flushPrim[k];
}

void __glPickUserClipTransformers(__glContextRec *gc)
{
    __glMethodsRec *m = &gc->methods;
    m->curr_transformers = gc->state.enables.transform.clipPlanesMask ? &m->transformersUserClip : &m->transformers;
    __glTransformers *t = m->curr_transformers;
    unsigned k = currentPrim(gc);
    // The same choice as Begin makes, so a switch in the middle of a run of
    // primitives keeps the run's variant.
    if (gc->useW)
        m->transformBuffer = t->transformPrimW[k];
    else if (gc->useBBox && (gc->localBBox.flags & 1))
        m->transformBuffer = t->transformBBoxPrim[k];
    else
        m->transformBuffer = t->transformPrim[k];
}

void __glRebuildCurrentColor(__glContextRec *gc)
{
    const __glColor *c = &gc->vertex.matcolor[gc->vertex.nC];
    if (gc->raster.rgbMode) {
        // Each component times 255, rounded, and only its low byte kept: a
        // colour of 2.0 becomes 510 and packs as 254.
        auto byte = [](GLfloat v) { return (GLuint)roundSat((double)v * 255.0) & 0xFFu; };
        gc->state.current.color = (byte(c->a) << 24) | (byte(c->r) << 16) | (byte(c->g) << 8) | byte(c->b);
    } else {
        gc->state.current.color = (GLuint)roundSat((double)gc->state.current.userColorIndex * 16.0) & 0xFFFFu;
    }
}

// --- where each capability lives ------------------------------------------------
enum CapKind { CAP_NONE, CAP_RASTER, CAP_BYTE, CAP_CLIP, CAP_ARRAY };

struct CapPlace {
    CapKind kind;
    GLuint bit;     // rasterizer enable bit, clip-plane bit or array bit
    GLubyte *byte;  // the pipeline's enable byte
};

static CapPlace findCap(__glContextRec *gc, GLenum cap)
{
    __glEnableStateRec *e = &gc->state.enables;
    auto R = [](GLuint bit) { return CapPlace{CAP_RASTER, bit, nullptr}; };
    auto B = [](GLubyte *p) { return CapPlace{CAP_BYTE, 0, p}; };
    auto A = [](GLuint bit) { return CapPlace{CAP_ARRAY, bit, nullptr}; };
    switch (cap) {
    case GL_POINT_SMOOTH: return R(RENABLE_PointSmooth);
    case GL_LINE_SMOOTH: return R(RENABLE_LineSmooth);
    case GL_LINE_STIPPLE: return R(RENABLE_LineStipple);
    case GL_POLYGON_SMOOTH: return R(RENABLE_PolySmooth);
    case GL_POLYGON_STIPPLE: return R(RENABLE_PolyStipple);
    case GL_CULL_FACE: return B(&e->polygon.cullFace);
    case GL_LIGHTING: return B(&e->lighting.lighting);
    case GL_COLOR_MATERIAL: return B(&e->lighting.colorMaterial);
    case GL_FOG: return R(RENABLE_Fog);
    case GL_DEPTH_TEST: return R(RENABLE_DepthTest);
    case GL_STENCIL_TEST: return R(RENABLE_Stencil);
    case GL_NORMALIZE: return B(&e->transform.normalize);
    case GL_ALPHA_TEST: return R(RENABLE_AlphaTest);
    case GL_DITHER: return R(RENABLE_Dither);
    case GL_BLEND: return R(RENABLE_Blend);
    case GL_LOGIC_OP: return R(RENABLE_LogicOp);
    case GL_COLOR_LOGIC_OP: return R(RENABLE_ColorLogicOp);
    case GL_SCISSOR_TEST: return R(RENABLE_Scissor);
    case GL_TEXTURE_GEN_S: case GL_TEXTURE_GEN_T: case GL_TEXTURE_GEN_R: case GL_TEXTURE_GEN_Q:
        return B(&e->texture.texGen[cap - GL_TEXTURE_GEN_S]);
    case GL_AUTO_NORMAL: return B(&e->eval.autonormal);
    case GL_TEXTURE_1D: return R(RENABLE_Texture1D);
    case GL_TEXTURE_2D: return R(RENABLE_Texture2D);
    case GL_TEXTURE_3D_EXT:
        if (!gc->extensionFlags.texture3D)
            return CapPlace{CAP_NONE, 0, nullptr};
        return R(RENABLE_Texture3D);
    case GL_POLYGON_OFFSET_POINT: return R(RENABLE_PointOffset);
    case GL_POLYGON_OFFSET_LINE: return R(RENABLE_LineOffset);
    case GL_POLYGON_OFFSET_FILL: return R(RENABLE_PolyOffset);
    case GL_RESCALE_NORMAL_EXT: return B(&e->transform.rescale_normal);
    case __GL_RASTERPOS_UNCLIPPED_ZOR: return B(&e->transform.rasterpos_unclipped);
    case GL_VERTEX_ARRAY: return A(0x01);
    case GL_EDGE_FLAG_ARRAY: return A(0x02);
    case GL_TEXTURE_COORD_ARRAY: return A(0x04);
    case GL_INDEX_ARRAY: return A(0x08);
    case GL_COLOR_ARRAY: return A(0x10);
    case GL_NORMAL_ARRAY: return A(0x20);
    default:
        break;
    }
    if (cap >= GL_MAP1_COLOR_4 && cap <= GL_MAP1_VERTEX_4)
        return B(&e->eval.map1[cap - GL_MAP1_COLOR_4]);
    if (cap >= GL_MAP2_COLOR_4 && cap <= GL_MAP2_VERTEX_4)
        return B(&e->eval.map2[cap - GL_MAP2_COLOR_4]);
    if (cap >= GL_CLIP_PLANE0 && cap < GL_CLIP_PLANE0 + 6)
        return CapPlace{CAP_CLIP, 1u << (cap - GL_CLIP_PLANE0), nullptr};
    if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + 8)
        return B(&e->lighting.light[cap - GL_LIGHT0]);
    return CapPlace{CAP_NONE, 0, nullptr};
}

GLint __glIsEnabledCap(__glContextRec *gc, GLenum cap)
{
    CapPlace p = findCap(gc, cap);
    switch (p.kind) {
    case CAP_RASTER: return (gc->rasterContext->Attrs.Enable.bits & p.bit) ? 1 : 0;
    case CAP_BYTE: return *p.byte ? 1 : 0;
    case CAP_CLIP: return (gc->state.enables.transform.clipPlanesMask & p.bit) ? 1 : 0;
    case CAP_ARRAY: return (gc->state.vertArray.vertexArrayEnables & p.bit) ? 1 : 0;
    default: return -1;
    }
}

// --- the array capabilities ------------------------------------------------------
// Format bits of the array paths, fast and slow, per array.
struct ArrayMaskBits {
    GLuint enableBit, fast, slow;
};
static const ArrayMaskBits kArrayMasks[] = {
    {0x01, 0x103, 0x00F},    // vertex
    {0x20, 0x410, 0x070},    // normal
    {0x04, 0x860, 0x1F000},  // texture coordinates
    {0x02, 0x1000, 0x20000}, // edge flag
};

// The colour and index arrays share their format bits; which of the two
// feeds them follows the visual, so switching the other array off never
// takes the bits away from the one in use.
static void recomputeArrayMasks(__glContextRec *gc)
{
    __glVertArrayStateRec *va = &gc->state.vertArray;
    GLuint on = va->vertexArrayEnables;
    GLuint fast = va->fast_va_flags_mask, slow = va->slow_va_flags_mask;
    for (const ArrayMaskBits &a : kArrayMasks) {
        if (on & a.enableBit) {
            fast |= a.fast;
            slow |= a.slow;
        } else {
            fast &= ~a.fast;
            slow &= ~a.slow;
        }
    }
    GLuint colorBit = gc->raster.colorIndexMode ? 0x08u : 0x10u;
    if (on & colorBit) {
        fast |= 0x20Cu;
        slow |= 0xF80u;
    } else {
        fast &= ~0x20Cu;
        slow &= ~0xF80u;
    }
    va->fast_va_flags_mask = fast;
    va->slow_va_flags_mask = slow;
}

static void setArray(__glContextRec *gc, GLuint bit, bool on)
{
    __glVertArrayStateRec *va = &gc->state.vertArray;
    if (on)
        va->vertexArrayEnables |= bit;
    else
        va->vertexArrayEnables &= ~bit;
    recomputeArrayMasks(gc);
}

// --- glEnable / glDisable ------------------------------------------------------------
enum ApplyResult { APPLY_UNKNOWN, APPLY_DONE, APPLY_RETURN, APPLY_REFUSED_REPICK };

// Writes the capability and makes the change's own procedure switches; the
// caller runs the general re-picks.
static ApplyResult applyCap(__glContextRec *gc, GLenum cap, bool on)
{
    if (cap == GL_TEXTURE_3D_EXT && !gc->extensionFlags.texture3D)
        return APPLY_REFUSED_REPICK;
    CapPlace p = findCap(gc, cap);
    RasterContext *rc = gc->rasterContext;
    bool was = false;
    switch (p.kind) {
    case CAP_NONE:
        return APPLY_UNKNOWN;
    case CAP_ARRAY:
        setArray(gc, p.bit, on);
        return APPLY_RETURN;
    case CAP_RASTER:
        if (on)
            rc->Attrs.Enable.bits |= p.bit;
        else
            rc->Attrs.Enable.bits &= ~p.bit;
        rc->Misc.Dirty |= RDIRTY_Enable;
        break;
    case CAP_BYTE:
        was = *p.byte != 0;
        *p.byte = on ? 1 : 0;
        break;
    case CAP_CLIP: {
        GLubyte &mask = gc->state.enables.transform.clipPlanesMask;
        GLubyte before = mask;
        mask = on ? (GLubyte)(mask | p.bit) : (GLubyte)(mask & ~p.bit);
        if (on) {
            gc->vertex.needs |= __GL_NEED_EYE;
            __glPickUserClipTransformers(gc);
        } else if (before && !mask) {
            gc->vertex.needs &= ~(GLuint)__GL_NEED_EYE;
            __glPickUserClipTransformers(gc);
        }
        return APPLY_DONE;
    }
    }

    switch (cap) {
    case GL_LINE_STIPPLE:
        __glPickLineStippleFlushers(gc);
        break;
    case GL_CULL_FACE:
        __glGenericPickRenderModeProcs(gc);
        break;
    case GL_LIGHTING:
        if (on) {
            if (gc->state.light.model.twoSided)
                gc->vertex.materialNeeds |= __GL_NEED_BOTH;
        } else {
            __glRebuildCurrentColor(gc);
            gc->vertex.materialNeeds = __GL_NEED_FRONT;
        }
        __glGenericPickRenderModeProcs(gc);
        __glValidateLighting(gc, VAL_ENABLE);
        break;
    case GL_COLOR_MATERIAL:
        if (on || was)
            __glChangeMaterialColor(gc, &gc->vertex.matcolor[gc->vertex.nC]);
        __glValidateLighting(gc, VAL_COLORMAT);
        break;
    case GL_FOG:
        if (on)
            gc->vertex.needs |= __GL_NEED_EYE | __GL_NEED_FOG;
        else
            gc->vertex.needs &= ~(GLuint)(__GL_NEED_EYE | __GL_NEED_FOG);
        break;
    case GL_NORMALIZE:
        __glValidateLighting(gc, VAL_LIGHTS);
        break;
    case GL_TEXTURE_GEN_S: case GL_TEXTURE_GEN_T: case GL_TEXTURE_GEN_R: case GL_TEXTURE_GEN_Q:
        __glPickTexGenProcs(gc);
        break;
    case GL_TEXTURE_1D: case GL_TEXTURE_2D: case GL_TEXTURE_3D_EXT:
        __glPickTexVertexNeeds(gc);
        break;
    default:
        if (cap >= GL_LIGHT0 && cap < GL_LIGHT0 + 8)
            __glValidateLighting(gc, VAL_LIGHTS);
        break;
    }
    return APPLY_DONE;
}

static void enableOutside(GLenum cap, bool on)
{
    __glContextRec *gc = __gl.context;
    __glDrawBuffered(gc);
    switch (applyCap(gc, cap, on)) {
    case APPLY_UNKNOWN:
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    case APPLY_RETURN:
        return;
    case APPLY_REFUSED_REPICK:
        __glSetError(gc, GL_INVALID_ENUM);
        break;
    case APPLY_DONE:
        break;
    }
    __glPickProcTables(gc);
    __glGenericPickAllProcs(gc);
}

void _out_Enable(GLenum cap) { enableOutside(cap, true); }
void _out_Disable(GLenum cap) { enableOutside(cap, false); }

GLboolean _out_IsEnabled(GLenum cap)
{
    __glContextRec *gc = __gl.context;
    GLint v = __glIsEnabledCap(gc, cap);
    if (v < 0) {
        __glSetError(gc, GL_INVALID_ENUM);
        return GL_FALSE;
    }
    return v ? GL_TRUE : GL_FALSE;
}

// Between Begin and End (the graphics-context slots OutEnable/OutDisable of
// the inside tables): only lighting and colour material are honoured. The
// vertices already given keep the colours of the state they were given in.
static void enableInside(GLenum cap, bool on)
{
    __glContextRec *gc = __gl.context;
    __glVertexMachineRec *vx = &gc->vertex;
    if (vx->needs) {
        GLint first = 0;
        while (first < vx->nV && vx->vbuf[first].state.Select.validated)
            first++;
        if (first < vx->nV) {
            __glValidateVertexTable[(vx->needs | vx->materialNeeds) & 0x7F](gc, &vx->vbuf[first], vx->nV - first);
            for (GLint i = first; i < vx->nV; i++)
                vx->vbuf[i].state.Select.validated = 1;
        }
    }
    if (cap == GL_LIGHTING || cap == GL_COLOR_MATERIAL) {
        applyCap(gc, cap, on);
        // Lit vertices follow: their colours are no longer constant.
        if (cap == GL_LIGHTING && on)
            gc->constcolor = GL_FALSE;
    }
    __glPickProcTables(gc);
    __glGenericPickAllProcs(gc);
    __glSetExecTables(gc, gc->inProc);
}

void _in_Enable(GLenum cap) { enableInside(cap, true); }
void _in_Disable(GLenum cap) { enableInside(cap, false); }

// glEnableClientState / glDisableClientState: the six arrays only.
static void clientState(GLenum array, bool on)
{
    __glContextRec *gc = __gl.context;
    CapPlace p = findCap(gc, array);
    if (p.kind != CAP_ARRAY) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    setArray(gc, p.bit, on);
}

void _inv_EnableClientState(GLenum array) { clientState(array, true); }
void _inv_DisableClientState(GLenum array) { clientState(array, false); }

} // extern "C"
