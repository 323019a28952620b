/* Creation and destruction of rasterizer contexts, the context-level
 * operations, and the test controls that shape new contexts. */
#include "queue.h"
#include "rpriv.h"

#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace ras {

// Atomic because contexts can be created and destroyed on several threads, and these counts are
// not covered by gConfigLock.
std::atomic<long> gTexCreated{0}, gTexDestroyed{0}, gLiveContexts{0};

namespace {

// The two literals are joined into one string, so the space that ends the first is needed; without
// it the list would contain GL_EXT_blend_subtractGL_EXT_polygon_offset as a single name.
const char kDefaultExtensions[] =
    "GL_EXT_abgr GL_EXT_blend_logic_op GL_EXT_blend_minmax GL_EXT_blend_subtract "
    "GL_EXT_polygon_offset GL_EXT_subtexture GL_EXT_texture3D";
const char kRenderer[] = "kelpan software rasterizer";

/* What the next contexts are created with; guarded by gConfigLock. */
std::mutex gConfigLock;
// Number of creations still to be refused; RenCreateContext counts it down.
int gFailNext = 0;
// Kept apart from gExtensions so that a caller can ask for an empty list, which differs from
// asking for the default one.
bool gCustomExtensions = false;
std::string gExtensions;
bool gHaveNotifiers = false;
std::vector<GLuint> gNotifiers;

/* The OpenGL defaults, so that a record is drawable before (or without)
 * the pipeline's own initialisation, which writes the same values. */
void setDefaults(RasterContext *rc, const __glXVisualConfigRec *visual) {
    // Sets only what does not start at zero, so it relies on the record having been cleared by
    // calloc. A field missing here, such as a blend or depth test switch, is off.
    RasterAttrs &a = rc->Attrs;
    // Without a back buffer both drawing and reading go to the front one.
    GLushort buf = (GLushort)(visual->doubleBuffer ? GL_BACK : GL_FRONT);
    a.Color.AlphaFunc = GL_ALWAYS;
    a.Color.DrawBuffer = buf;
    a.Color.BlendSrcOp = GL_ONE;
    a.Color.BlendDstOp = GL_ZERO;
    a.Color.BlendEqu = 0x8006; /* GL_FUNC_ADD_EXT */
    a.Color.LogicOpFunc = GL_COPY;
    // Built from the visual's masks, which must be filled in before this runs. With alpha planes
    // the result is 0xFFFFFFFF, without them 0x00FFFFFF, and for a colour index visual 0, where
    // MaskI has the write mask instead.
    a.Color.MaskRGBA = rc->Visual.RedMask | rc->Visual.GreenMask | rc->Visual.BlueMask | rc->Visual.AlphaMask;
    a.Color.MaskI = 0xFFFFFFFFu;
    a.Depth.WriteEnable = 1;
    a.Depth.Func = GL_LESS;
    a.Depth.Clear = 1.0f;
    a.Enable.bits = RENABLE_Dither;
    a.Hint.PointSmooth = a.Hint.LineSmooth = a.Hint.PolygonSmooth = a.Hint.Fog = a.Hint.Perspective = GL_DONT_CARE;
    a.Lighting.ShadeModel = GL_SMOOTH;
    a.Line.StipplePattern = 0xFFFF;
    a.Line.StippleFactor = 1;
    a.Line.Width = 1.0f;
    a.Pixel.RedScale = a.Pixel.GreenScale = a.Pixel.BlueScale = a.Pixel.AlphaScale = a.Pixel.DepthScale = 1.0f;
    a.Pixel.ZoomX = a.Pixel.ZoomY = 1.0f;
    a.Pixel.ReadBuffer = buf;
    a.Point.Size = 1.0f;
    for (GLuint &w : a.PolyStipple.Pattern) w = 0xFFFFFFFFu;
    a.Stencil.Func = GL_ALWAYS;
    a.Stencil.Fail = a.Stencil.Pass = a.Stencil.ZPass = GL_KEEP;
    a.Stencil.CmpMask = 0xFFFFFFFFu;
    a.Stencil.WriteMask = 0xFFFFFFFFu;
    a.Texture.EnvMode = GL_MODULATE;
    a.Viewport.Far = 1.0f;
    // Rows in client memory start on multiples of four bytes: three RGB byte pixels take 9 bytes
    // and are padded to 12.
    rc->Client.Pixel.PackAlignment = 4;
    rc->Client.Pixel.UnpackAlignment = 4;
}

} // namespace

// Keeps the first error until opGetError clears it; later ones are dropped in the meantime. A
// context without its private part drops the error too.
void setError(RasterContext *rc, GLenum code) {
    RenPrivate *p = priv(rc);
    if (p && p->error == GL_NO_ERROR) p->error = code;
}

void opDestroyContext(RasterContext *rc) {
    if (!rc) return;
    if (recording()) recordOp("DestroyContext", rc, {});
    // Has to come while the record and its private part still exist, because it is given the
    // context itself.
    queueRelease(rc);
    // Version.Extensions and Properties.Notifiers point into storage owned by the private part, so
    // neither may be read after this. The private part came from new and the record from calloc,
    // hence delete for one and free for the other.
    delete priv(rc);
    rc->Privates.Impl = nullptr;
    std::free(rc);
    gLiveContexts.fetch_sub(1);
}

int opMakeCurrent(RasterContext *rc, RasterContext *old, void *pDraw, void *error, int unused) {
    if (recording()) recordOp("MakeCurrent", rc, {unused}, {}, pDraw);
    (void)old;
    (void)error;
    return 1;
}

int opValidateRasterizer(RasterContext *rc, GLuint flags) {
    if (recording()) recordOp("ValidateRasterizer", rc, {(long)flags});
    /* Every operation reads the record as it stands, so validating only
     * means acknowledging the groups. */
    rc->Misc.Dirty &= ~flags;
    // Validated gathers the groups of all calls, while lastValidated holds those of the latest
    // only: after calls with 1 and then 4, they are 5 and 4. Groups not named in flags stay dirty.
    rc->Misc.Validated |= flags;
    priv(rc)->lastValidated = flags;
    return 0;
}

// The waiting is not done here: the method table holds Drained<opFlush>::call, which empties the
// queue before this is entered. The same goes for opFinish, opSwapBuffers and opWaitGL; called
// directly, they would not wait.
void opFlush(RasterContext *rc, int unused) {
    if (recording()) recordOp("Flush", rc, {unused});
}

void opFinish(RasterContext *rc, int unused) {
    if (recording()) recordOp("Finish", rc, {unused});
}

void opSwapBuffers(RasterContext *rc, void *window) {
    if (recording()) recordOp("SwapBuffers", rc, {}, {}, window);
    /* The front buffer shows the finished frame; the back buffer keeps its
     * content (OpenGL leaves it undefined). */
    GLuint *front = (GLuint *)rc->Buffers.ColorBufferPtrs[0];
    GLuint *back = (GLuint *)rc->Buffers.ColorBufferPtrs[1];
    // Nothing is copied when either buffer is missing or both are the same memory, which memcpy
    // does not allow as source and target.
    if (front && back && front != back) {
        // Takes the rows as lying back to back, one GLuint per pixel: 640 by 480 gives 307200
        // pixels, or 1228800 bytes.
        size_t n = (size_t)rc->Buffers.PixmapWidth * (size_t)rc->Buffers.PixmapHeight;
        std::memcpy(front, back, n * sizeof(GLuint));
    }
}

GLenum opGetError(RasterContext *rc) {
    if (recording()) recordOp("GetError", rc, {});
    RenPrivate *p = priv(rc);
    GLenum e = p->error;
    // Reading clears the error, which lets setError record the next one.
    p->error = GL_NO_ERROR;
    return e;
}

void opNotify(RasterContext *rc, int kind) {
    if (recording()) recordOp("Notify", rc, {kind});
}

int opWaitGL(RasterContext *rc, int kind) {
    if (recording()) recordOp("WaitGL", rc, {kind});
    return 1;
}

int opWaitWindow(RasterContext *rc) {
    if (recording()) recordOp("WaitWindow", rc, {});
    return 1;
}

// Drains the queue itself, so it goes into the method table without the Drained wrapper. The log
// entry is written before the wait.
void opDrainThreads(RasterContext *rc) {
    if (recording()) recordOp("DrainThreads", rc, {});
    queueDrain(rc);
}

int opDDPassToRasterizer(RasterContext *rc, int opcode, void *data) {
    if (recording()) recordOp("DDPassToRasterizer", rc, {opcode}, {}, data);
    return 0; /* no device-dependent escapes */
}

} // namespace ras

using namespace ras;

extern "C" {

KGL_EXPORT RasterContext *RenCreateContext(__glXVisualConfigRec *visual, OpPtrs *ops) {
    std::string ext;
    std::vector<GLuint> notifiers;
    {
        // The settings are copied inside this block so that the lock is released before anything
        // is allocated. A test control called later affects the next context, not this one.
        std::lock_guard<std::mutex> g(gConfigLock);
        // Comes before the argument check, so a call with a null visual or ops also uses up one of
        // the requested failures.
        if (gFailNext > 0) {
            --gFailNext;
            return nullptr;
        }
        ext = gCustomExtensions ? gExtensions : std::string(kDefaultExtensions);
        if (gHaveNotifiers) notifiers = gNotifiers;
    }
    if (!visual || !ops) return nullptr;

    // The zero fill is part of the contract: setDefaults and the colour masks below leave out
    // whatever should be 0.
    RasterContext *rc = (RasterContext *)std::calloc(1, sizeof(RasterContext));
    if (!rc) return nullptr;
    RenPrivate *p = new (std::nothrow) RenPrivate;
    if (!p) {
        std::free(rc);
        return nullptr;
    }
    rc->Privates.Impl = p;
    p->extensions = std::move(ext);
    p->notifiers = std::move(notifiers);
    p->rgba = visual->rgba != 0;
    p->indexBits = clampi(visual->bufferSize, 1, 32);

    RasterProperties &pr = rc->Properties;
    /* The sizes smooth points and lines are drawn with (the smooth paths
     * read them); aliased ones round to whole pixels up to the same
     * largest. */
    pr.PointSizeGranularity = 0.125f;
    pr.PointSizeMin = 1.0f;
    pr.PointSizeMax = 64.0f;
    pr.LineWidthGranularity = 0.125f;
    pr.LineWidthMin = 1.0f;
    pr.LineWidthMax = 64.0f;
    /* as large as the largest surface (oglCreateSurface takes up to
     * 16384 pixels a side), so that a viewport can cover any of them */
    pr.ViewportWidthMax = 16384;
    pr.ViewportHeightMax = 16384;
    pr.PixelMapTableMax = 256;
    pr.TextureSizeMax = 1024;
    pr.TextureLevelMax = 11;
    pr.TextureSize3DMax = 256;
    // Sizes 1 to 7 give the largest value that fits, 4 bits giving 15. Any other size, 0 included,
    // gives 255.
    pr.StencilMax = visual->stencilSize > 0 && visual->stencilSize < 8 ? (1u << visual->stencilSize) - 1 : 255;
    pr.SubpixelBits = 4;
    // Points into the private part's own vector, which must not change size from here on. A list
    // that was set is never empty, as it holds at least its closing zero, so null means that none
    // was set.
    pr.Notifiers = p->notifiers.empty() ? nullptr : p->notifiers.data();
    pr.ResolvableZ = 1.0f / 65536.0f;

    if (p->rgba) {
        rc->Visual.RedMask = 0x00FF0000u;
        rc->Visual.GreenMask = 0x0000FF00u;
        rc->Visual.BlueMask = 0x000000FFu;
        // A visual without alpha planes gets a zero mask, which also keeps alpha out of the
        // default colour write mask.
        rc->Visual.AlphaMask = visual->alphaSize > 0 ? 0xFF000000u : 0u;
    }
    // Only the pointer is kept, so the visual must stay valid for as long as the context may read
    // it.
    rc->Visual.Config = visual;

    rc->Version.Major = 1;
    rc->Version.Minor = 1;
    // Taken from the moved-in copy, not from ext, so the text lives as long as the private part.
    rc->Version.Extensions = p->extensions.c_str();
    rc->Version.Renderer = kRenderer;

    // Must follow the Visual masks above, since the default colour mask is computed from them.
    setDefaults(rc, visual);

    /* The rasterizer reads the record directly at every operation; it asks
     * to see every group change so that the pipeline's hand-overs show up
     * in the log. */
    rc->Misc.ValidationMask = RDIRTY_ALL;

    /* What reads the framebuffer, or whose caller waits for what was
     * drawn, drains the queue first (queue.h). */
    *ops->Accum = Drained<opAccum>::call;
    *ops->Bitmap = Drained<opBitmap>::call;
    *ops->Clear = opClear;
    *ops->CopyPixels = Drained<opCopyPixels>::call;
    *ops->DestroyContext = opDestroyContext;
    *ops->DDPassToRasterizer = opDDPassToRasterizer;
    *ops->DrainThreads = opDrainThreads;
    *ops->DrawPixels = Drained<opDrawPixels>::call;
    *ops->Finish = Drained<opFinish>::call;
    *ops->Flush = Drained<opFlush>::call;
    *ops->GetError = opGetError;
    *ops->GetTexImage = opGetTexImage;
    *ops->GetTexLevelParameterfv = opGetTexLevelParameterfv;
    *ops->GetTexLevelParameteriv = opGetTexLevelParameteriv;
    *ops->Lines = opLines;
    *ops->LinesCC = opLinesCC;
    *ops->MakeCurrent = opMakeCurrent;
    *ops->Notify = opNotify;
    *ops->Points = opPoints;
    *ops->PointsCC = opPointsCC;
    *ops->Polygons = opPolygons;
    *ops->ReadPixels = Drained<opReadPixels>::call;
    *ops->SwapBuffers = Drained<opSwapBuffers>::call;
    *ops->TexImage1D = opTexImage1D;
    *ops->TexImage2D = opTexImage2D;
    *ops->TexImage3D = opTexImage3D;
    *ops->ValidateRasterizer = opValidateRasterizer;
    *ops->WaitGL = Drained<opWaitGL>::call;
    *ops->WaitWindow = opWaitWindow;
    *ops->CreateTextureObject = opCreateTextureObject;
    *ops->DestroyTextureObject = queuedDestroyTextureObject;
    *ops->IsTextureResident = opIsTextureResident;
    *ops->TexSubImage1D = opTexSubImage1D;
    *ops->TexSubImage2D = opTexSubImage2D;
    *ops->TexSubImage3D = opTexSubImage3D;
    *ops->CopyTexImage1D = Drained<opCopyTexImage1D>::call;
    *ops->CopyTexImage2D = Drained<opCopyTexImage2D>::call;
    *ops->CopyTexSubImage1D = Drained<opCopyTexSubImage1D>::call;
    *ops->CopyTexSubImage2D = Drained<opCopyTexSubImage2D>::call;
    *ops->CopyTexSubImage3D = Drained<opCopyTexSubImage3D>::call;

    // Reached only after every failure return, so a refused creation is not counted and each count
    // here is matched by one in opDestroyContext.
    gLiveContexts.fetch_add(1);
    return rc;
}

// Replaces the count instead of adding to it: after a call with 2, two creations return null and
// the third goes ahead. Zero or less cancels failures still pending.
KGL_EXPORT void RenTestFailNextCreate(int n) {
    std::lock_guard<std::mutex> g(gConfigLock);
    gFailNext = n > 0 ? n : 0;
}

// The text is copied, so the caller may free it afterwards. Null goes back to the default list;
// contexts that already exist keep theirs.
KGL_EXPORT void RenTestSetExtensions(const char *ext) {
    std::lock_guard<std::mutex> g(gConfigLock);
    gCustomExtensions = ext != nullptr;
    gExtensions = ext ? ext : "";
}

KGL_EXPORT void RenTestSetNotifiers(const unsigned *list) {
    std::lock_guard<std::mutex> g(gConfigLock);
    // Cleared first, so each call replaces the previous list, and null leaves none.
    gNotifiers.clear();
    gHaveNotifiers = list != nullptr;
    if (list) {
        while (*list) gNotifiers.push_back(*list++);
        // The loop stops at the zero without storing it, so it is added back: the properties carry
        // only a pointer, and the zero marks the end. An input of 5, 7, 0 is kept as 5, 7, 0.
        gNotifiers.push_back(0);
    }
}

KGL_EXPORT long RenTestTexObjectsCreated(void) { return gTexCreated.load(); }
KGL_EXPORT long RenTestTexObjectsDestroyed(void) { return gTexDestroyed.load(); }
KGL_EXPORT long RenTestLiveContexts(void) { return gLiveContexts.load(); }

} // extern "C"
