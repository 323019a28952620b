// The dispatch-table templates, the variant records the inside tables are
// assembled from, the process-wide table sets and the vertex-state picker.
#include "kelpan/context.h"
#include "core/entries.h"
#include "core/slot_rules.h"
#include "core/state_core.h"
#include "core/core.h"
#include "geometry/geometry.h"

#include <cstdio>
#include <cstring>

// --- rule tokens -> entries -------------------------------------------------
#define KGL_EAT_(...)
#define KGL_ENTRY(Name, tok) KGL_ENTRY_##tok(Name)
#define KGL_ENTRY_OUT(Name) _out_##Name
#define KGL_ENTRY_INV(Name) _inv_##Name
#define KGL_ENTRY_IN(Name) _in_##Name
#define KGL_ENTRY_COM(Name) _com_##Name
#define KGL_ENTRY_RGB(Name) _##Name##_RGB
#define KGL_ENTRY_IDXRGB(Name) _inv_##Name##_RGB
#define KGL_ENTRY_VCOLOR(Name) _in_##Name##_Color
#define KGL_ENTRY_E(f) f KGL_EAT_
#define KGL_ENTRY_NOP(Name) ::kgl::nop_for(decltype(__glProcTable::Name){})
#define KGL_ENTRY_INVALID(Name) ::kgl::invalid_for(decltype(__glProcTable::Name){})

#define KGL_OUT_INIT_(i, Name, o, in, c) .Name = KGL_ENTRY(Name, o),
#define KGL_IN_INIT_(i, Name, o, in, c) .Name = KGL_ENTRY(Name, in),
#define KGL_COM_INIT_(i, Name, o, in, c) .Name = KGL_ENTRY(Name, c),

extern "C" {

KGL_EXPORT extern const __glProcTable _out_ProcTable = {KGL_SLOT_RULES(KGL_OUT_INIT_)};
KGL_EXPORT extern const __glProcTable _in_ProcTable = {KGL_SLOT_RULES(KGL_IN_INIT_)};
KGL_EXPORT extern const __glProcTable _com_ProcTable = {KGL_SLOT_RULES(KGL_COM_INIT_)};

// --- the no-context tables ---------------------------------------------------
static constexpr __glProcTable make_dummy()
{
    __glProcTable t = ::kgl::make_nop_table();
    t.BlendEquationEXT = KGL_ENTRY_INVALID(BlendEquationEXT);
    t.TexImage3DEXT = KGL_ENTRY_INVALID(TexImage3DEXT);
    t.TexSubImage3DEXT = KGL_ENTRY_INVALID(TexSubImage3DEXT);
    t.CopyTexSubImage3DEXT = KGL_ENTRY_INVALID(CopyTexSubImage3DEXT);
    return t;
}
static const __glProcTable dummyProcTable = make_dummy();
static const __glProcTable dummyVex7ProcTable = make_dummy();
static const __glProcTable dummyVex7ProcTable_cmap = make_dummy();
// What a thread with nothing current dispatches through; exported whole so
// that the API library's per-thread variables can start out at it.
KGL_EXPORT extern const __glProcTable __glNoContextTable = make_dummy();

// The tables are never written through these variables' targets; the casts
// only give the exported variables their C type.
KGL_EXPORT KGL_THREAD_LOCAL __glProcTable *__GlobalProcTable = const_cast<__glProcTable *>(&dummyProcTable);
KGL_EXPORT __glProcTable *__vex7ProcTable = const_cast<__glProcTable *>(&dummyVex7ProcTable);
KGL_EXPORT __glProcTable *__vex7ProcTable_cmap = const_cast<__glProcTable *>(&dummyVex7ProcTable_cmap);
KGL_EXPORT __glProcTable *__noopProcTable = const_cast<__glProcTable *>(&__glNoContextTable);

// --- variant records ---------------------------------------------------------
#define KGL_VP_ONE_(member, Slot, V) _in_##Slot##_##V,
#define KGL_VARIANT_RECORD_(V) \
    static const _vertexProcedures V##_vertexProcs = {KGL_VERTEX_SLOTS_V(KGL_VP_ONE_, V)};
KGL_VERTEX_VARIANTS(KGL_VARIANT_RECORD_)

// Indexed by vertex state: __GL_VS_EDGE 1 + __GL_VS_MAT 2 + __GL_VS_LIT 4 +
// __GL_VS_TEX 8. Null (0 and 2): the inside table's own plain vertex
// entries. Colour material without lighting has no entries of its own
// (3 holds the Edge ones, 10 Tex, 11 EdgeTex).
KGL_EXPORT extern const _vertexProcedures *const _in_ProcTables_Vertex[16] = {
    nullptr,               &Edge_vertexProcs,    nullptr,              &Edge_vertexProcs,
    &Lit_vertexProcs,      &EdgeLit_vertexProcs, &MatLit_vertexProcs,  &EdgeMatLit_vertexProcs,
    &Tex_vertexProcs,      &EdgeTex_vertexProcs, &Tex_vertexProcs,     &EdgeTex_vertexProcs,
    &LitTex_vertexProcs,   &EdgeLitTex_vertexProcs, &MatLitTex_vertexProcs, &EdgeMatLitTex_vertexProcs,
};

#define KGL_CP_RGB_(Slot) _##Slot##_RGB,
#define KGL_CP_LIT_(Slot) _##Slot##_RGB_lit,
// Writable: ChangeColorProcTable may switch its float and double entries to
// the saturating forms before the first table set is built.
static _colorProcedures rgbColorProcs = {KGL_COLOR_SLOTS(KGL_CP_RGB_)};
static const _colorProcedures litColorProcs = {KGL_COLOR_SLOTS(KGL_CP_LIT_)};

// Indexed by vertex state, as above: the plain RGBA colour entries (0) and
// the lit ones (every state with __GL_VS_LIT). Null: the state keeps the
// plain entries its table was copied with (1, 8, 9; 2, 3, 10 and 11 share
// the tables of 0, 1, 8 and 9).
KGL_EXPORT extern const _colorProcedures *const _ProcTables_Color[16] = {
    &rgbColorProcs, nullptr,        nullptr,        nullptr,        &litColorProcs, &litColorProcs,
    &litColorProcs, &litColorProcs, nullptr,        nullptr,        nullptr,        nullptr,
    &litColorProcs, &litColorProcs, &litColorProcs, &litColorProcs,
};

void ChangeColorProcTable(void)
{
    rgbColorProcs.Color3d = _Color3d_RGB_Sat;
    rgbColorProcs.Color3dv = _Color3dv_RGB_Sat;
    rgbColorProcs.Color3f = _Color3f_RGB_Sat;
    rgbColorProcs.Color3fv = _Color3fv_RGB_Sat;
    rgbColorProcs.Color4d = _Color4d_RGB_Sat;
    rgbColorProcs.Color4dv = _Color4dv_RGB_Sat;
    rgbColorProcs.Color4f = _Color4f_RGB_Sat;
    rgbColorProcs.Color4fv = _Color4fv_RGB_Sat;
}

// --- builders ----------------------------------------------------------------
static void SetColorProcs(__glProcTable *t, const _colorProcedures *cp)
{
    if (!cp)
        return;
#define KGL_SET_COLOR_(Slot) t->Slot = cp->Slot;
    KGL_COLOR_SLOTS(KGL_SET_COLOR_)
#undef KGL_SET_COLOR_
}

static void SetVertexProcs(__glProcTable *t, const _vertexProcedures *vp)
{
    if (!vp)
        return;
#define KGL_SET_VERTEX_(member, Slot) t->Slot = vp->member;
    KGL_VERTEX_SLOTS(KGL_SET_VERTEX_)
#undef KGL_SET_VERTEX_
}

void __glMakeCmapProcTable(__glProcTable *t)
{
#define KGL_SET_CMAP_(Slot) t->Slot = _inv_##Slot##_cmap;
    KGL_COLOR_SLOTS(KGL_SET_CMAP_)
    KGL_INDEX_SLOTS(KGL_SET_CMAP_)
#undef KGL_SET_CMAP_
}

void QAV_NOOP(void)
{
    fprintf(stderr, "QAV_NOOP called, not good!.\n");
}

void dd_InitProcedureTables(__glProcTable *p, int)
{
    p->InitializeGC = QAV_NOOP;
    p->DestroyGC = QAV_NOOP;
    p->Render = QAV_NOOP;
    p->RenderLarge = QAV_NOOP;
    p->SwapRender = QAV_NOOP;
    p->SwapRenderLarge = QAV_NOOP;
    p->EndGet = QAV_NOOP;
    p->dataReady = QAV_NOOP;
    p->Swapbuffers = QAV_NOOP;
    p->DefFontList = QAV_NOOP;
}

extern const __glProcTable _trace_ProcTable;

static __glProcTable *copyTable(__glContextRec *gc, const __glProcTable *from)
{
    __glProcTable *t = (__glProcTable *)__glMalloc(gc, sizeof(__glProcTable));
    if (t)
        memcpy(t, from, sizeof *t);
    return t;
}

// Colour material without lighting has nothing of its own: these inside
// tables are the ones of the state without the material bit.
static bool aliasedInside(int i) { return i == 2 || i == 3 || i == 10 || i == 11; }
static void aliasInside(ProcTables *p)
{
    p->in[2] = p->in[0];
    p->in[3] = p->in[1];
    p->in[10] = p->in[8];
    p->in[11] = p->in[9];
}

void __glFreeTables(ProcTables *p)
{
    __glFree(nullptr, p->out[0]);
    __glFree(nullptr, p->out[1]);
    __glFree(nullptr, p->com);
    __glFree(nullptr, p->trace);
    for (int i = 0; i < 16; i++)
        if (!aliasedInside(i))
            __glFree(nullptr, p->in[i]);
    memset(p, 0, sizeof *p);
}

void __glFreeProcTables(___glProcTables *node)
{
    if (!node)
        return;
    __glFreeTables(&node->tables);
    __glFree(nullptr, node);
}

// A context's own copy of a table set. The tables carry per-context
// entries (the Begin and End of the last primitive kind, the list
// replay's Begin), so contexts current on different threads at once must
// not dispatch through the same ones.
GLboolean __glCopyTables(__glContextRec *gc, const ProcTables *from, ProcTables *to)
{
    memset(to, 0, sizeof *to);
    bool ok = (to->out[0] = copyTable(gc, from->out[0])) && (to->out[1] = copyTable(gc, from->out[1])) &&
              (to->com = copyTable(gc, from->com)) && (to->trace = copyTable(gc, from->trace));
    for (int i = 0; ok && i < 16; i++)
        if (!aliasedInside(i))
            ok = (to->in[i] = copyTable(gc, from->in[i])) != nullptr;
    if (!ok) {
        __glFreeTables(to);
        return GL_FALSE;
    }
    aliasInside(to);
    return GL_TRUE;
}

___glProcTables *__glCreateProcTables(__glInitProcTableCallback cb, int rgba, __glContextRec *gc)
{
    ___glProcTables *node = (___glProcTables *)__glCalloc(gc, 1, sizeof(___glProcTables));
    if (!node)
        return nullptr;
    node->model = (void *)cb;
    node->rgba = rgba;
    ProcTables *p = &node->tables;

    if (!(p->out[0] = copyTable(gc, &_out_ProcTable)))
        goto fail;
    if (!rgba)
        __glMakeCmapProcTable(p->out[0]);
    cb(p->out[0], 0);
    if (gc->extensionFlags.blendMinMax || gc->extensionFlags.blendSubtract || gc->extensionFlags.blendLogicop)
        p->out[0]->BlendEquationEXT = _out_BlendEquation;
    if (gc->extensionFlags.texture3D) {
        p->out[0]->TexImage3DEXT = _out_TexImage3D;
        p->out[0]->TexSubImage3DEXT = _out_TexSubImage3D;
        p->out[0]->CopyTexSubImage3DEXT = _out_CopyTexSubImage3D;
    }
    if (rgba)
        SetColorProcs(p->out[0], _ProcTables_Color[0]);

    if (!(p->out[1] = copyTable(gc, p->out[0])))
        goto fail;
    if (rgba)
        SetColorProcs(p->out[1], _ProcTables_Color[4]);

    if (!(p->com = copyTable(gc, &_com_ProcTable)))
        goto fail;
    cb(p->com, 0);
    if (!(p->trace = copyTable(gc, &_trace_ProcTable)))
        goto fail;
    cb(p->trace, 1);

    if (!(p->in[0] = copyTable(gc, &_in_ProcTable)))
        goto fail;
    if (rgba)
        SetColorProcs(p->in[0], _ProcTables_Color[0]);
    else
        __glMakeCmapProcTable(p->in[0]);
    cb(p->in[0], 0);
    for (int i = 1; i < 16; i++) {
        if (aliasedInside(i))
            continue;
        if (!(p->in[i] = copyTable(gc, p->in[0])))
            goto fail;
        SetVertexProcs(p->in[i], _in_ProcTables_Vertex[i]);
        if (rgba)
            SetColorProcs(p->in[i], _ProcTables_Color[i]);
    }
    aliasInside(p);
    return node;

fail:
    __glFreeProcTables(node);
    return nullptr;
}

___glProcTables *__glFindProcTables(void *model, long rgba)
{
    for (___glProcTables *n = __gl.procs; n; n = n->next)
        if (n->model == model && (n->rgba != 0) == (rgba != 0))
            return n;
    return nullptr;
}

// Vertex-copy routines by copy state (W 1, T 2, F 4).
extern __glCopyVertexProc const copyProcs[8];

void __glPickProcTables(__glContextRec *gc)
{
    GLuint vs = gc->vertexstate & ~0xFu;
    GLuint copy = 0;
    RasterContext *rc = gc->rasterContext;
    GLuint en = rc->Attrs.Enable.bits;

    if (__glKeepsEdgeFlags(gc))
        vs |= __GL_VS_EDGE;
    if (gc->state.enables.lighting.lighting) {
        vs |= __GL_VS_LIT;
        gc->state.vertArray.fast_va_flags |= 0x80;
    } else {
        gc->state.vertArray.fast_va_flags &= ~0x80u;
    }
    // Feedback reports texture coordinates whether texturing is on or not,
    // so its vertices keep taking them across every re-pick.
    if ((en & (RENABLE_Texture1D | RENABLE_Texture2D | RENABLE_Texture3D)) || gc->renderMode == GL_FEEDBACK) {
        vs |= __GL_VS_TEX;
        copy |= __GL_VC_T;
    }
    if (en & RENABLE_Fog)
        copy |= __GL_VC_F;
    if (gc->state.enables.lighting.colorMaterial)
        vs |= __GL_VS_MAT;
    if (gc->useW)
        copy |= __GL_VC_W;
    gc->methods.qcopy = copyProcs[copy];
    gc->vertexcopystate = (GLubyte)copy;
    gc->vertexstate = (GLubyte)vs;

    __glProcTable *in = gc->procTables.in[vs & 0xF];
    __glProcTable *out = gc->procTables.out[gc->state.enables.lighting.lighting ? 1 : 0];
    // The Begin and End slots carry the last primitive kind: the table
    // picked takes them over. A context that is not current leaves them and
    // the API library's variables alone: making it current re-installs its
    // own (__glChangeContext).
    if (gc == __gl.context) {
        if (gc->inProc)
            in->End = gc->inProc->End;
        if (gc->outProc)
            out->Begin = gc->outProc->Begin;
    }
    gc->inProc = in;
    gc->outProc = out;
    __glSetExecTables(gc, out);
}

} // extern "C"
