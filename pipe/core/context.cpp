// Rendering contexts: creation against a visual, configuration, the
// initialisation of every state group, making current and destruction.
#include "kelpan/context.h"
#include "kelpan/os.h"
#include "core/entries.h"
#include "core/core.h"
#include "geometry/geometry.h"
#include "clip/clip.h"
#include "light/light.h"
#include "texture/texture.h"
#include "eval/eval.h"
#include "feedback/feedback.h"
#include "list/list.h"
#include "array/array.h"
#include "core/share_group.h"
#include "core/state_core.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

extern "C" {

const char __glExtensionsNeedingPipeOnly[] =
    "GL_EXT_texture_object GL_EXT_vertex_array GL_EXT_rescale_normal GL_ZOR_rasterpos_clip";
const char __glExtensionsNeedingRasterSupport[] =
    "GL_EXT_abgr GL_EXT_blend_logic_op GL_EXT_blend_minmax GL_EXT_blend_subtract GL_EXT_polygon_offset "
    "GL_EXT_subtexture GL_EXT_texture3D";

// --- the small state groups of this module ------------------------------------
void __glInitAttributeState(__glContextRec *gc)
{
    gc->attributes.stackPointer = &gc->attributes.stack[0];
    gc->attributes.clientStackPointer = &gc->attributes.clientStack[0];
    gc->attributes.RstackPointer = &gc->attributes.Rstack[0];
}

void __glFreeAttributeState(__glContextRec *gc)
{
    for (int i = 0; i < __GL_ATTRIB_STACK_DEPTH && gc->attributes.stack[i]; i++) {
        __glFree(gc, gc->attributes.stack[i]);
        gc->attributes.stack[i] = nullptr;
    }
    for (int i = 0; i < __GL_ATTRIB_STACK_DEPTH && gc->attributes.clientStack[i]; i++) {
        __glFree(gc, gc->attributes.clientStack[i]);
        gc->attributes.clientStack[i] = nullptr;
    }
}

void __glInitPolygonState(__glContextRec *gc)
{
    gc->state.polygon.frontMode = GL_FILL;
    gc->state.polygon.backMode = GL_FILL;
    gc->state.polygon.cull = GL_BACK;
    gc->state.polygon.frontFaceDirection = GL_CCW;
    gc->state.current.edgeTag = GL_TRUE;
}

void __glConvertStipple(__glContextRec *) {}

void __glIsGL32(__glContextRec *gc) { gc->raster.isGL32 = GL_TRUE; }

void __glWaitGL(__glContextRec *)
{
    __glContextRec *cur = __gl.context;
    if (cur && cur->methods.WaitGL)
        cur->methods.WaitGL(cur->rasterContext, 3);
}

// --- extension string and notifiers ------------------------------------------
void __glInitExtension(__glContextRec *gc, const char *pipeonly, const char *piperaster, const char *raster)
{
    if (!raster)
        raster = "";
    size_t lp = strlen(pipeonly), lr = strlen(raster);
    // Every appended name costs at most its length plus one blank, so this
    // bound holds whatever the rasterizer's list looks like.
    char *s = (char *)__glMalloc(gc, lp + lr + 2);
    if (s) {
        memcpy(s, pipeonly, lp + 1);
        size_t len = lp;
        const char *p = raster;
        for (;;) {
            const char *e = strchr(p, ' ');
            size_t n = e ? (size_t)(e - p) : strlen(p);
            char name[255];
            if (n > 254)
                n = 254;
            memcpy(name, p, n);
            name[n] = 0;
            if (strstr(piperaster, name)) {
                s[len++] = ' ';
                memcpy(s + len, name, n);
                len += n;
                s[len] = 0;
            }
            if (!e)
                break;
            p = e + 1;
        }
    }
    gc->extensions = (GLubyte *)s;
    gc->extensionFlags.abgr = strstr(raster, "GL_EXT_abgr") != nullptr;
    gc->extensionFlags.blendSubtract = strstr(raster, "GL_EXT_blend_subtract") != nullptr;
    gc->extensionFlags.blendLogicop = strstr(raster, "GL_EXT_blend_logic_op") != nullptr;
    gc->extensionFlags.blendMinMax = strstr(raster, "GL_EXT_blend_minmax") != nullptr;
    gc->extensionFlags.texture3D = strstr(raster, "GL_EXT_texture3D") != nullptr;
}

void __glInitNotifiers(__glContextRec *gc, RasterContext *rc)
{
    gc->notifierFlags.drawBuffer = 0;
    if (const GLuint *n = rc->Properties.Notifiers)
        for (; *n; n++)
            if (*n == 1)
                gc->notifierFlags.drawBuffer = 1;
}

// --- configuration -----------------------------------------------------------
static int trailingZeros(GLuint m)
{
    if (!m)
        return 0;
    int n = 0;
    while (!(m & 1u)) {
        m >>= 1;
        n++;
    }
    return n;
}

// The table the API library should dispatch through for this context now.
__glProcTable *__glApiTable(__glContextRec *gc)
{
    if (gc->tracing)
        return gc->procTables.trace;
    if (gc->list.openList && !gc->tracing)
        return gc->procTables.com;
    return insideBeginEnd(gc) ? gc->inProc : gc->outProc;
}

void __glConfigureContext(__glContextRec *gc, __glXVisualConfigRec *visual)
{
    gc->raster.rgbMode = visual->rgba ? GL_TRUE : GL_FALSE;
    gc->raster.colorIndexMode = visual->rgba ? GL_FALSE : GL_TRUE;

    // The context dispatches through its own copy of its visual kind's set
    // (made once, at creation).
    ___glProcTables *set = __glFindProcTables(gc->model, visual->rgba);
    if (set && (gc->procTables.out[0] || __glCopyTables(gc, &set->tables, &gc->procTables))) {
        ProcTables *t = &gc->procTables;
        int lit = gc->state.enables.lighting.lighting ? 1 : 0;
        gc->execProc = t->out[lit];
        if (gc->inProc) {
            t->in[gc->vertexstate & 0xF]->End = gc->inProc->End;
            gc->inProc = t->in[gc->vertexstate & 0xF];
        }
        if (gc->outProc) {
            t->out[lit]->Begin = gc->outProc->Begin;
            gc->outProc = t->out[lit];
        }
        // Only the current context may steer the API library's tables; a
        // context configured while another one is current leaves them alone.
        if (gc == __gl.context) {
            *gc->execVex7ProcPtr = t->out[lit];
            *gc->vex7ProcPtr = t->out[lit];
        }
    }

    gc->state.current.color = visual->rgba ? 0xFFFFFFFFu : 16u;

    __glRasterMachineRec *r = &gc->raster;
    r->haveBufferMask = GL_COLOR_BUFFER_BIT;
    // Accumulation works on colour components: a colour-index visual has
    // no accumulation buffer, whatever its sizes say.
    const bool accum = visual->rgba && (visual->accumRedSize || visual->accumGreenSize || visual->accumBlueSize ||
                                        visual->accumAlphaSize);
    r->haveAccumBuffer = accum ? GL_TRUE : GL_FALSE;
    if (r->haveAccumBuffer)
        r->haveBufferMask |= GL_ACCUM_BUFFER_BIT;
    r->auxBuffers = visual->auxBuffers;
    r->haveBackBuffer = visual->doubleBuffer ? GL_TRUE : GL_FALSE;
    r->haveDepthBuffer = visual->depthSize ? GL_TRUE : GL_FALSE;
    if (r->haveDepthBuffer)
        r->haveBufferMask |= GL_DEPTH_BUFFER_BIT;
    r->haveStencilBuffer = visual->stencilSize ? GL_TRUE : GL_FALSE;
    if (r->haveStencilBuffer)
        r->haveBufferMask |= GL_STENCIL_BUFFER_BIT;
    // An RGBA visual's buffer holds no colour indices.
    r->colorIndexBits = visual->rgba ? 0 : visual->bufferSize;
    r->redBits = visual->redSize;
    r->greenBits = visual->greenSize;
    r->blueBits = visual->blueSize;
    r->alphaBits = visual->alphaSize;
    RasterContext *rc = gc->rasterContext;
    r->redShift = trailingZeros(rc->Visual.RedMask);
    r->greenShift = trailingZeros(rc->Visual.GreenMask);
    r->blueShift = trailingZeros(rc->Visual.BlueMask);
    r->clearmask = r->haveBufferMask;
    r->depthSize = visual->depthSize;
    // 2^depthSize, not minus one: window depth scales by it.
    r->maxDepth = visual->depthSize >= 0 && visual->depthSize < 64 ? (GLfloat)(1ull << visual->depthSize)
                                                                    : 0.0f;
    r->stencilSize = visual->stencilSize;
    r->redAccumBits = accum ? visual->accumRedSize : 0;
    r->greenAccumBits = accum ? visual->accumGreenSize : 0;
    r->blueAccumBits = accum ? visual->accumBlueSize : 0;
    r->alphaAccumBits = accum ? visual->accumAlphaSize : 0;

    __glConfigureClipState(gc);
    __glGenericPickLightVertexProcs(gc);
}

// --- initialisation ----------------------------------------------------------
static GLboolean __glInitializeContext(__glContextRec *gc, __glErrorCallback cb)
{
    gc->fone = 1.0f;
    gc->useW = GL_FALSE;
    gc->useAlpha = GL_FALSE;
    gc->methods.applyViewport = __glNopContextProc;

    __glInitTransformersAndFlushers(gc);

    gc->renderMode = GL_RENDER;
    gc->methods.error = cb;
    gc->methods.SelectPoint = __glSelectPoint;
    gc->methods.SelectLine = __glSelectLine;
    gc->methods.SelectTriangle = __glSelectTriangle;
    gc->methods.FeedbackPoint = __glFeedbackPoint;
    gc->methods.FeedbackLine = __glFeedbackLine;
    gc->methods.FeedbackTriangle = __glFeedbackTriangle;
    gc->methods.NopTriangles = __glNopTriangles;
    gc->methods.FlushFrontTriangles = __glFlushFrontTriangles;
    gc->methods.FlushBackTwoSidedTriangles = __glFlushBackTwoSidedTriangles;
    gc->methods.FlushBackTriangles = __glFlushBackTriangles;
    gc->methods.CullTriangles = __glCullTriangles;

    __glInitAttributeState(gc);
    __glInitVertexState(gc);
    __glInitLightState(gc);
    __glInitFogState(gc);
    __glInitTextureState(gc);
    __glInitTransformState(gc);
    __glInitPolygonState(gc);
    __glInitVertexArrayState(gc);
    __glInitEvaluatorState(gc);

    __glVertexMachineRec *vx = &gc->vertex;
    vx->normal[vx->nN].x = 0.0f;
    vx->normal[vx->nN].y = 0.0f;
    vx->normal[vx->nN].z = 1.0f;
    vx->matcolor[vx->nC].r = vx->matcolor[vx->nC].g = vx->matcolor[vx->nC].b = vx->matcolor[vx->nC].a = 1.0f;
    gc->state.current.userColorIndex = 1.0f;

    __glInitFeedback(gc);
    __glInitSelect(gc);
    __glInitListState(gc);

    gc->vendor = (GLubyte *)"ZOR";
    gc->version = (GLubyte *)"1.1.0";

    __glValidateLighting(gc, VAL_ALL);
    __glGenericPickAllProcs(gc);
    __glGenericPickRenderModeProcs(gc);

    // Coordinate slot 0 is the raster position, 1-60 the buffer, 61-84 the
    // clip temporaries.
    vx->obj[0].w = 1.0f;
    for (int i = 0; i < __GL_VERTEX_BUFFER_SIZE; i++) {
        vx->obj[i + 1].w = 1.0f;
        vx->vbuf[i].gindex = (GLubyte)(i + 1);
        vx->vbuf[i].nindex = 0;
        vx->vbuf[i].cindex = 0;
    }
    for (int i = 0; i < __GL_CLIP_TEMPS; i++) {
        vx->obj[61 + i].w = 1.0f;
        gc->transform.clipTemp[i].gindex = (GLubyte)(61 + i);
        gc->transform.clipTemp[i].nindex = 0;
        gc->transform.clipTemp[i].cindex = 0;
    }
    gc->lastmode.word = 0;
    gc->useBBox = GL_FALSE;
    return GL_TRUE;
}

// --- creation and destruction ------------------------------------------------
static void fillOpPtrs(__glContextRec *gc, OpPtrs *o)
{
    __glMethodsRec *m = &gc->methods;
    o->Accum = &m->Accum;
    o->Bitmap = &m->Bitmap;
    o->Clear = &m->Clear;
    o->CopyPixels = &m->CopyPixels;
    o->DestroyContext = &m->DestroyContext;
    o->DDPassToRasterizer = &m->DDPassToRasterizer;
    o->DrainThreads = &m->DrainThreads;
    o->DrawPixels = &m->DrawPixels;
    o->Finish = &m->Finish;
    o->Flush = &m->Flush;
    o->GetError = &m->GetError;
    o->GetTexImage = &m->GetTexImage;
    o->GetTexLevelParameterfv = &m->GetTexLevelParameterfv;
    o->GetTexLevelParameteriv = &m->GetTexLevelParameteriv;
    o->Lines = &m->renderLine;
    o->LinesCC = &m->renderLineCC;
    o->MakeCurrent = &m->MakeCurrent;
    o->Notify = &m->Notify;
    o->Points = &m->renderPoint;
    o->PointsCC = &m->renderPointCC;
    o->Polygons = &m->renderTriangle;
    o->ReadPixels = &m->ReadPixels;
    o->SwapBuffers = &m->SwapBuffers;
    o->TexImage1D = &m->TexImage1D;
    o->TexImage2D = &m->TexImage2D;
    o->TexImage3D = &m->TexImage3D;
    o->ValidateRasterizer = &m->ValidateRasterizer;
    o->WaitGL = &m->WaitGL;
    o->WaitWindow = &m->WaitWindow;
    o->CreateTextureObject = &m->CreateTextureObject;
    o->DestroyTextureObject = &m->DestroyTextureObject;
    o->IsTextureResident = &m->IsTextureResident;
    o->TexSubImage1D = &m->TexSubImage1D;
    o->TexSubImage2D = &m->TexSubImage2D;
    o->TexSubImage3D = &m->TexSubImage3D;
    o->CopyTexImage1D = &m->CopyTexImage1D;
    o->CopyTexImage2D = &m->CopyTexImage2D;
    o->CopyTexSubImage1D = &m->CopyTexSubImage1D;
    o->CopyTexSubImage2D = &m->CopyTexSubImage2D;
    o->CopyTexSubImage3D = &m->CopyTexSubImage3D;
}

void __glFillOpPtrs(__glContextRec *gc, OpPtrs *o) { fillOpPtrs(gc, o); }

static void releaseRecord(__glContextRec *gc)
{
    __glFreeTables(&gc->procTables);
    __kglFreePages(gc, sizeof(__glContextRec));
}

static void freePixelMaps(__glContextRec *gc)
{
    if (gc->rasterContext)
        __glFreePixelMaps(gc, &gc->rasterContext->Misc);
}

static void __glCleanContext(__glContextRec *gc)
{
    if (gc == __gl.context)
        __gl.context = nullptr;
    __glFreeEvaluatorState(gc);
    // The texture objects first: they are guarded by the lock of the share
    // group that the list store carries.
    __glFreeTextureMachine(gc);
    __glFreeListState(gc);
    __glFreeAttributeState(gc);
}

// The table sets are process-wide and built by the first context of the
// process; contexts may be created on several threads at once.
static volatile KglSem gTableSetsLock = 0;

static bool tableSetsReady(void *model, __glContextRec *gc)
{
    __kglLockSlot(&gTableSetsLock);
    bool ok = __glFindProcTables(model, 1) != nullptr;
    if (!ok) {
        ___glProcTables *ci = __glCreateProcTables(dd_InitProcedureTables, 0, gc);
        ___glProcTables *rgb = ci ? __glCreateProcTables(dd_InitProcedureTables, 1, gc) : nullptr;
        ok = ci && rgb;
        if (ok) {
            ci->next = __gl.procs;
            rgb->next = ci;
            __gl.procs = rgb;
        } else {
            __glFreeProcTables(ci);
            __glFreeProcTables(rgb);
        }
    }
    __kglUnlockSlot(&gTableSetsLock);
    return ok;
}

KGL_EXPORT __glContextRec *__glCreateContext(__glXVisualConfigRec *visual, __glContextRec *share_list,
                                             __glProcTable **vex7procTable, __glProcTable **globalProcTable,
                                             __glErrorCallback errorCallback)
{
    if (!visual || !vex7procTable || !globalProcTable)
        return nullptr;
    __glContextRec *gc = (__glContextRec *)__kglAllocPages(sizeof(__glContextRec));
    if (!gc)
        return nullptr;

    OpPtrs ops;
    fillOpPtrs(gc, &ops);
    RasterContext *rc = RenCreateContext(visual, &ops);
    gc->rasterContext = rc;
    if (!rc) {
        releaseRecord(gc);
        return nullptr;
    }

    __glInitRasterContext(gc, rc);
    __glInitNotifiers(gc, rc);
    if (gc->notifierFlags.drawBuffer && gc->methods.Notify)
        gc->methods.Notify(rc, 1);

    gc->execVex7ProcPtr = gc->vex7ProcPtr = vex7procTable;
    gc->execGlobalProcPtr = gc->globalProcPtr = globalProcTable;

    __glInitExtension(gc, __glExtensionsNeedingPipeOnly, __glExtensionsNeedingRasterSupport,
                      rc->Version.Extensions);

    void *model = (void *)dd_InitProcedureTables;
    if (tableSetsReady(model, gc)) {
        gc->model = model;
        __glConfigureContext(gc, visual);
    }
    if (!gc->procTables.out[0]) {
        freePixelMaps(gc);
        __glFree(gc, gc->extensions);
        gc->methods.DestroyContext(rc);
        releaseRecord(gc);
        return nullptr;
    }

    if (!__glInitializeContext(gc, errorCallback))
        goto fail;
    gc->state.viewport.width = -1.0f;

    // Every new context draws through a window rasterizer and has no
    // alternate one, whether it shares objects or not; a sharing context
    // left at type 0 would re-file the shared objects when made current.
    gc->raster.drawable_type = 1;
    gc->raster.AltRc = nullptr;
    if (share_list) {
        gc->list.shared = __glShareListSharedState(share_list);
        gc->texture = share_list->texture;
    } else {
        gc->list.shared = __glCreateListSharedState(gc);
        gc->texture = (__glTexObjectMachineRec *)__glCalloc(gc, 1, sizeof(__glTexObjectMachineRec));
        if (gc->texture)
            gc->texture->type = 1;
    }
    // A context without its list or texture store would fail later, at a
    // worse moment; refuse it now.
    if (!gc->list.shared || !gc->texture)
        goto fail;
    {
        __glGroupLock hold(gc);
        gc->texture->useCount++;
    }
    __glInitTrace(gc);
    // The new context begins with no error of its own making.
    gc->error = GL_NO_ERROR;
    return gc;

fail:
    freePixelMaps(gc);
    __glCleanContext(gc);
    gc->methods.DestroyContext(rc);
    __glFree(gc, gc->extensions);
    releaseRecord(gc);
    return nullptr;
}

KGL_EXPORT void __glDestroyContext(__glContextRec *gc)
{
    if (!gc)
        return;
    __glFreeAlternateRaster(gc);
    freePixelMaps(gc);
    // State groups first: cleaning the texture state asks the rasterizer to
    // destroy objects, so its context must still exist.
    __glCleanContext(gc);
    if (gc->rasterContext && gc->methods.DestroyContext)
        gc->methods.DestroyContext(gc->rasterContext);
    gc->rasterContext = nullptr;
    __glFree(gc, gc->extensions);
    releaseRecord(gc);
}

void __glChangeContext(__glContextRec *gc, int)
{
    __gl.context = gc;
    unsigned k = gc->lastmode.s.prim;
    if (k > 10)
        k = 0;
    gc->outProc->Begin = __gl.beginPrim[k];
    gc->inProc->End = __gl.endPrim[k];
    // Install this context's own table: the variable may still hold the
    // table of the context that was current before.
    __glProcTable *t = __glApiTable(gc);
    *gc->vex7ProcPtr = t;
    *gc->globalProcPtr = t;
    // The w need follows useW wherever useW is reset (here and at Begin):
    // the plain transformers keep clip w in object w, which a left-over w
    // need would make validation read as object w.
    gc->useW = GL_FALSE;
    gc->vertex.needs &= ~(GLuint)__GL_NEED_W;
    // The line-loop and line-strip flushers follow the stipple enable.
    __glPickLineStippleFlushers(gc);
    if (gc->texture) {
        __glGroupLock hold(gc);
        if (gc->texture->type != gc->raster.drawable_type) {
            gc->texture->type = gc->raster.drawable_type;
            ValidateTextureMachine(gc->texture);
        }
    }
}

// The API library's current-table variables are per thread: a context
// made current on a thread steers that thread's pair. Where the execute
// variables stood in for the API ones (not while a list is compiled into
// the context's own execProc) they follow.
KGL_EXPORT void __glSetTableVariables(__glContextRec *gc, __glProcTable **vex7procTable,
                                      __glProcTable **globalProcTable)
{
    if (!gc || !vex7procTable || !globalProcTable)
        return;
    if (gc->execVex7ProcPtr == gc->vex7ProcPtr)
        gc->execVex7ProcPtr = vex7procTable;
    if (gc->execGlobalProcPtr == gc->globalProcPtr)
        gc->execGlobalProcPtr = globalProcTable;
    gc->vex7ProcPtr = vex7procTable;
    gc->globalProcPtr = globalProcTable;
}

KGL_EXPORT int __glMakeCurrent(__glContextRec *newc, __glContextRec *oldc, void *pDraw, void *error)
{
    if (oldc && oldc != newc)
        __glFinishLetGo(oldc);
    if (!newc) {
        // Nothing is current: the commands of the no-context table (some
        // of which report errors) must find no context to report into.
        __gl.context = nullptr;
        __GlobalProcTable = __noopProcTable;
        return 1;
    }
    __glChangeContext(newc, 0);
    __GlobalProcTable = *newc->globalProcPtr;
    return newc->methods.MakeCurrent(newc->rasterContext, oldc ? oldc->rasterContext : nullptr, pDraw, error, 0);
}

} // extern "C"
