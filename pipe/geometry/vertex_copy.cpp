// Vertex copies: the quick copies that carry the unfinished end of a
// primitive to the start of the buffer, one per kind of per-vertex data in
// use, and the full copy.
#include "kelpan/context.h"
#include "geometry/assembly.h"
#include "geometry/geometry.h"

namespace {

// The target keeps its own coordinate slot; what the next transform does
// not recompute travels with the record: colours, flags, ring indices, and
// the texture coordinates and fog factor when they are in use. The object w
// is always carried: the w path reads it, and the plain path keeps its clip
// w there. With fog the eye coordinates travel too: the carried vertex is
// validated and never gets them again, and a clipper that cuts an edge from
// it makes the new vertex's fog from them; the target slot's own are those
// of whatever vertex it held before.
// What a copy carries besides what every copy does.
enum CopyTexture : bool { kNoTexture = false, kTexture = true };
enum CopyFog : bool { kNoFog = false, kFog = true };

template <CopyTexture T, CopyFog F>
void quickCopy(__glContextRec *gc, const __glVertexRec *from, __glVertexRec *to)
{
    __glVertexMachineRec *vx = &gc->vertex;
    const GLubyte fg = from->gindex, tg = to->gindex;
    to->state = from->state;
    to->clipCode = from->clipCode;
    to->ndc = from->ndc;
    to->frontColor = from->frontColor;
    to->backColor = from->backColor;
    to->cindex = from->cindex;
    to->nindex = from->nindex;
    vx->obj[tg] = vx->obj[fg];
    vx->clip[tg] = vx->clip[fg];
    if constexpr (T)
        to->texture = from->texture;
    if constexpr (F) {
        to->fog = from->fog;
        vx->eye[tg] = vx->eye[fg];
    }
    to->color = &to->frontColor;
}

} // namespace

extern "C" {

void QuickCopyVertex(__glContextRec *gc, const __glVertexRec *from, __glVertexRec *to)
{
    quickCopy<kNoTexture, kNoFog>(gc, from, to);
}
static void QuickCopyVertexT(__glContextRec *gc, const __glVertexRec *from, __glVertexRec *to)
{
    quickCopy<kTexture, kNoFog>(gc, from, to);
}
static void QuickCopyVertexF(__glContextRec *gc, const __glVertexRec *from, __glVertexRec *to)
{
    quickCopy<kNoTexture, kFog>(gc, from, to);
}
static void QuickCopyVertexFT(__glContextRec *gc, const __glVertexRec *from, __glVertexRec *to)
{
    quickCopy<kTexture, kFog>(gc, from, to);
}

// Every copy carries the object w, so the w forms are the same routines.
static constexpr __glCopyVertexProc QuickCopyVertexW = QuickCopyVertex;
static constexpr __glCopyVertexProc QuickCopyVertexTW = QuickCopyVertexT;
static constexpr __glCopyVertexProc QuickCopyVertexFW = QuickCopyVertexF;
static constexpr __glCopyVertexProc QuickCopyVertexFTW = QuickCopyVertexFT;

// Indexed by the vertex-copy state: W 1, T 2, F 4.
__glCopyVertexProc const copyProcs[8] = {QuickCopyVertex,  QuickCopyVertexW,  QuickCopyVertexT,
                                         QuickCopyVertexTW, QuickCopyVertexF,  QuickCopyVertexFW,
                                         QuickCopyVertexFT, QuickCopyVertexFTW};

// The full copy: all four coordinate slots and every field of the record.
// The target keeps its coordinate slot and its count, which belongs to the
// primitive that starts there, not to the vertex.
void CopyVertex(__glContextRec *gc, const __glVertexRec *from, __glVertexRec *to)
{
    __glVertexMachineRec *vx = &gc->vertex;
    const GLubyte fg = from->gindex, tg = to->gindex;
    vx->obj[tg] = vx->obj[fg];
    vx->clip[tg] = vx->clip[fg];
    vx->window[tg] = vx->window[fg];
    vx->eye[tg] = vx->eye[fg];
    kgl_geom::copyVertexRecord(from, to);
}

} // extern "C"
