// Render mode and feedback: glRenderMode, glFeedbackBuffer, glPassThrough,
// the three feedback renderers that stand in for the rasterizer's point,
// line and triangle operations, and the records of the raster-position
// commands. The feedback buffer is application memory: a run of floats,
// each record a token followed by its data.
#include "kelpan/context.h"
#include "core/entries.h"
#include "geometry/geometry.h"
#include "clip/clip.h"
#include "feedback/feedback.h"

#include <cstddef>

using kgl_geom::forEachPolygon;
using kgl_geom::takesEdgeFlags;

namespace {


inline GLboolean edge(const __glVertexRec *v) { return v->state.Select.boundaryEdge; }

// The inside-Begin table follows the vertex state; the End entry that the
// last Begin installed has to stay in force in the new table.
void reselectInside(__glContextRec *gc)
{
    __glProcTable *in = gc->procTables.in[gc->vertexstate & 0xF];
    if (gc->inProc && in != gc->inProc)
        in->End = gc->inProc->End;
    gc->inProc = in;
    gc->methods.qcopy = copyProcs[gc->vertexcopystate & 7];
}

inline GLboolean texturing(const __glContextRec *gc)
{
    return (gc->rasterContext->Attrs.Enable.bits & (RENABLE_Texture1D | RENABLE_Texture2D | RENABLE_Texture3D)) !=
           0;
}

// Final texture coordinates of a buffered vertex. While texturing is on,
// the pipeline has computed them in place, once per vertex. Otherwise they
// are computed here from the vertex's own coordinates on a copy, so that
// the vertex keeps them as given: a vertex that several primitives share
// (strips, fans, polygon edges) gets the texture matrix exactly once each
// time it is written, and never on top of an earlier result.
__glCoord finalTexture(__glContextRec *gc, const __glVertexRec *v)
{
    const GLuint needs = gc->vertex.needs;
    if (needs & __GL_NEED_TEX)
        return v->texture;
    __glVertexRec tmp = *v;
    tmp.color = &tmp.frontColor;
    GLuint index = __GL_NEED_TEX | (needs & __GL_NEED_W);
    const GLubyte *gen = gc->state.enables.texture.texGen;
    if (gen[0] || gen[1] || gen[2] || gen[3])
        index |= __GL_NEED_EYE | __GL_NEED_NORM;
    __glValidateVertexTable[index & 0x7F](gc, &tmp, 1);
    return tmp.texture;
}

void writeColor(__glContextRec *gc, const __glVertexRec *v)
{
    const GLuint w = (v->color ? v->color : &v->frontColor)->Pack;
    if (gc->raster.colorIndexMode) {
        // The index is kept in 12.4 fixed point in the low half.
        __glFeedbackTag(gc, (GLfloat)(w & 0xFFFFu) / 16.0f);
        return;
    }
    const GLfloat k = 1.0f / 255.0f;
    __glFeedbackTag(gc, (GLfloat)((w >> 16) & 0xFFu) * k);
    __glFeedbackTag(gc, (GLfloat)((w >> 8) & 0xFFu) * k);
    __glFeedbackTag(gc, (GLfloat)(w & 0xFFu) * k);
    __glFeedbackTag(gc, (GLfloat)(w >> 24) * k);
}

// Clip w of a vertex that reached a renderer. Its device coordinates hold
// 1/w whichever transform or clipper made them, while the clip slot's w is
// filled only by some of them (points keep none, the plain path keeps it
// elsewhere), so w is taken back from them. The origin of clip space (w =
// 0) has device coordinates 0.
inline GLfloat clipW(const __glVertexRec *v) { return v->ndc.w != 0.0f ? 1.0f / v->ndc.w : 0.0f; }

// One vertex in the layout of the buffer's type. raster: the raster
// position, whose clip coordinates are kept in its slot and whose texture
// coordinates were made final when it was set.
void writeVertex(__glContextRec *gc, const __glVertexRec *v, bool raster)
{
    const __glVertexMachineRec *vx = &gc->vertex;
    const GLenum type = gc->feedback.type;
    const __glCoord &win = vx->window[v->gindex];
    __glFeedbackTag(gc, win.x);
    __glFeedbackTag(gc, win.y);
    if (type == GL_2D)
        return;
    __glFeedbackTag(gc, win.z);
    if (type == GL_4D_COLOR_TEXTURE)
        __glFeedbackTag(gc, raster ? vx->clip[v->gindex].w : clipW(v));
    if (type == GL_3D)
        return;
    writeColor(gc, v);
    if (type == GL_3D_COLOR)
        return;
    const __glCoord t = raster ? v->texture : finalTexture(gc, v);
    __glFeedbackTag(gc, t.x);
    __glFeedbackTag(gc, t.y);
    __glFeedbackTag(gc, t.z);
    __glFeedbackTag(gc, t.w);
}

void segment(__glContextRec *gc, RasterContext *rc, const __glVertexRec *a, const __glVertexRec *b,
             bool reset)
{
    // The pipeline marks where the line stipple restarts; the mark is
    // consumed by the segment that reports it.
    if (!reset && rc->Misc.ResetStipple) {
        reset = true;
        rc->Misc.ResetStipple = 0;
    }
    __glFeedbackTag(gc, reset ? (GLfloat)GL_LINE_RESET_TOKEN : (GLfloat)GL_LINE_TOKEN);
    FeedbackVertex(gc, a);
    FeedbackVertex(gc, b);
}

void polygon(__glContextRec *gc, GLint count, const __glVertexRec *const *v)
{
    __glFeedbackTag(gc, (GLfloat)GL_POLYGON_TOKEN);
    __glFeedbackTag(gc, (GLfloat)count);
    for (GLint i = 0; i < count; i++)
        FeedbackVertex(gc, v[i]);
}

void rasterRecord(__glContextRec *gc, GLenum token, const __glVertexRec *v)
{
    __glFeedbackTag(gc, (GLfloat)token);
    // The raster position's window coordinates are its own: glBitmap moves
    // them without touching its device coordinates, so they are written
    // as they stand, not recomputed. Its texture coordinates were made
    // final when it was set.
    writeVertex(gc, v, true);
}

} // namespace

extern "C" {

void __glInitFeedback(__glContextRec *gc)
{
    gc->feedback.overFlowed = GL_FALSE;
    gc->feedback.type = GL_2D;
}

void __glFeedbackTag(__glContextRec *gc, GLfloat value)
{
    __glFeedbackMachine *fb = &gc->feedback;
    if (fb->overFlowed)
        return;
    // Never through a null buffer, never past the end.
    if (!fb->resultBase || fb->result - fb->resultBase >= (ptrdiff_t)fb->resultLength) {
        fb->overFlowed = GL_TRUE;
        return;
    }
    *fb->result++ = value;
}

void ValidateWindowAll(__glContextRec *gc, const __glVertexRec *v, GLint n)
{
    const __glViewport *vp = &gc->state.viewport;
    __glCoord *window = gc->vertex.window;
    for (GLint i = 0; i < n; i++) {
        __glCoord *w = &window[v[i].gindex];
        w->x = v[i].ndc.x * vp->xScale + vp->xCenter;
        w->y = v[i].ndc.y * vp->yScale + vp->yCenter;
        w->z = v[i].ndc.z * vp->zScale + vp->zCenter;
    }
}

void FeedbackVertex(__glContextRec *gc, const __glVertexRec *v) { writeVertex(gc, v, false); }

// --- renderers ----------------------------------------------------------------
void __glFeedbackPoint(RasterContext *, GLint n, __glVertexRec *v, GLint mode)
{
    __glContextRec *gc = __gl.context;
    ValidateWindowAll(gc, v, n);
    for (GLint i = 0; i < n; i++) {
        // A polygon drawn as points shows the vertices that start a
        // boundary edge.
        if (takesEdgeFlags(mode) && !edge(&v[i]))
            continue;
        __glFeedbackTag(gc, (GLfloat)GL_POINT_TOKEN);
        FeedbackVertex(gc, &v[i]);
    }
}

void __glFeedbackLine(RasterContext *rc, GLint n, __glVertexRec *v, GLint mode)
{
    __glContextRec *gc = __gl.context;
    if (!rc)
        rc = gc->rasterContext;
    ValidateWindowAll(gc, v, n);
    switch (mode) {
    case GL_LINES:
        // Independent segments each restart the stipple.
        for (GLint i = 0; i + 1 < n; i += 2)
            segment(gc, rc, &v[i], &v[i + 1], true);
        break;
    case GL_LINE_STRIP:
    case GL_LINE_LOOP:
        for (GLint i = 0; i + 1 < n; i++)
            segment(gc, rc, &v[i], &v[i + 1], false);
        if (mode == GL_LINE_LOOP && n >= 2)
            segment(gc, rc, &v[n - 1], &v[0], false);
        break;
    case GL_TRIANGLES:
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN:
    case GL_QUADS:
    case GL_QUAD_STRIP: {
        // The edges of each polygon in its own vertex order, as in fill
        // mode; a strip's or fan's every edge is drawn.
        const bool flags = takesEdgeFlags(mode);
        forEachPolygon(n, v, mode, [&](__glVertexRec *const *p, GLint count) {
            for (GLint k = 0; k < count; k++)
                if (!flags || edge(p[k]))
                    segment(gc, rc, p[k], p[(k + 1) % count], false);
        });
        break;
    }
    case GL_POLYGON:
        if (n < 2)
            break;
        for (GLint i = 0; i + 1 < n; i++)
            if (edge(&v[i]))
                segment(gc, rc, &v[i], &v[i + 1], false);
        if (edge(&v[n - 1]))
            segment(gc, rc, &v[n - 1], &v[0], false);
        break;
    default:
        break;
    }
}

void __glFeedbackTriangle(RasterContext *, GLint n, __glVertexRec *v, GLint mode)
{
    __glContextRec *gc = __gl.context;
    ValidateWindowAll(gc, v, n);
    switch (mode) {
    case GL_TRIANGLES:
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN:
    case GL_QUADS:
    case GL_QUAD_STRIP:
        forEachPolygon(n, v, mode, [&](__glVertexRec *const *p, GLint count) { polygon(gc, count, p); });
        break;
    case GL_POLYGON:
        __glFeedbackTag(gc, (GLfloat)GL_POLYGON_TOKEN);
        __glFeedbackTag(gc, (GLfloat)(n > 0 ? n : 0));
        for (GLint i = 0; i < n; i++)
            FeedbackVertex(gc, &v[i]);
        break;
    default:
        break;
    }
}

// --- raster-position records ------------------------------------------------
void __glFeedbackBitmap(__glContextRec *gc, const __glVertexRec *v) { rasterRecord(gc, GL_BITMAP_TOKEN, v); }
void __glFeedbackDrawPixels(__glContextRec *gc, const __glVertexRec *v)
{
    rasterRecord(gc, GL_DRAW_PIXEL_TOKEN, v);
}
void __glFeedbackCopyPixels(__glContextRec *gc, const __glVertexRec *v)
{
    rasterRecord(gc, GL_COPY_PIXEL_TOKEN, v);
}

// --- commands -------------------------------------------------------------------
void _out_PassThrough(GLfloat token)
{
    __GL_SETUP();
    if (gc->renderMode != GL_FEEDBACK)
        return;
    // The marker follows every primitive given before it.
    __glDrawBuffered(gc);
    __glFeedbackTag(gc, (GLfloat)GL_PASS_THROUGH_TOKEN);
    __glFeedbackTag(gc, token);
}

void _out_FeedbackBuffer(GLsizei size, GLenum type, GLfloat *buffer)
{
    __GL_SETUP();
    if (type < GL_2D || type > GL_4D_COLOR_TEXTURE) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    if (size < 0) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    if (gc->renderMode == GL_FEEDBACK) {
        __glSetError(gc, GL_INVALID_OPERATION);
        return;
    }
    __glFeedbackMachine *fb = &gc->feedback;
    fb->resultBase = fb->result = buffer;
    fb->resultLength = size;
    fb->overFlowed = GL_FALSE;
    fb->type = type;
}

GLint _out_RenderMode(GLenum mode)
{
    __GL_SETUP();
    // Whatever is buffered belongs to the mode still in force.
    __glDrawBuffered(gc);
    if (mode < GL_RENDER || mode > GL_SELECT) {
        __glSetError(gc, GL_INVALID_ENUM);
        return 0;
    }
    // A mode without its buffer is refused before anything of the current
    // mode is touched: the context stays wholly in it, pass and renderers
    // included, and the refused call reports 0 like any failing
    // glRenderMode.
    if ((mode == GL_FEEDBACK && !gc->feedback.resultBase) || (mode == GL_SELECT && !gc->select.resultBase)) {
        __glSetError(gc, GL_INVALID_OPERATION);
        return 0;
    }

    GLint result = 0;
    switch (gc->renderMode) {
    case GL_FEEDBACK: {
        const __glFeedbackMachine *fb = &gc->feedback;
        result = fb->overFlowed ? -1 : (GLint)(fb->result - fb->resultBase);
        // Texture coordinates were stored for the feedback records only.
        if (!texturing(gc)) {
            gc->vertexstate = (GLubyte)(gc->vertexstate & ~__GL_VS_TEX);
            gc->vertexcopystate = (GLubyte)(gc->vertexcopystate & ~__GL_VC_T);
            reselectInside(gc);
        }
        break;
    }
    case GL_SELECT:
        result = gc->select.overFlowed ? -1 : gc->select.hits;
        break;
    default:
        break;
    }

    gc->renderMode = mode;
    switch (mode) {
    case GL_FEEDBACK: {
        __glFeedbackMachine *fb = &gc->feedback;
        fb->result = fb->resultBase;
        fb->overFlowed = GL_FALSE;
        // Every vertex entry stores texture coordinates, and a vertex
        // carried into the next buffer takes them along, while feedback may
        // have to report them.
        gc->vertexstate = (GLubyte)(gc->vertexstate | __GL_VS_TEX);
        gc->vertexcopystate = (GLubyte)(gc->vertexcopystate | __GL_VC_T);
        reselectInside(gc);
        break;
    }
    case GL_SELECT:
        __glStartSelect(gc);
        break;
    default:
        break;
    }
    __glGenericPickRenderModeProcs(gc);
    // What a clipped vertex carries depends on whether feedback reports it.
    __glGenericPickParameterClipProcs(gc);
    return result;
}

} // extern "C"
