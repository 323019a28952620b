// State queries. glGetBooleanv, glGetIntegerv, glGetFloatv and glGetDoublev
// share one collector, __glDoGet, which gathers a name's values in the form
// the system keeps them, and one converter, __glConvertResult, which writes
// them in the type the caller asked for. The getters of single objects
// (pixel maps, evaluator maps, clip planes, lights, materials, the polygon
// stipple), glGetString, glGetError and glGetPointerv stand alone; the
// texture getters live with the texture state.
//
// No getter takes the lock, draws what is buffered or changes state, apart
// from the error it records; nothing is written to the caller's memory when
// a getter reports an error.
#include "kelpan/context.h"
#include "core/entries.h"
#include "core/core.h"
#include "light/light.h"
#include "fragment/fragment.h"
#include "core/state_core.h"

#include <cstring>
#include <type_traits>

using kgl_state::colorToInt;
using kgl_state::roundSat;
using kgl_state::truncSat;

namespace {

// Source classes of the collector.
enum SourceClass { CLS_FLOAT = 0, CLS_INT = 3, CLS_BOOL = 4, CLS_COLOR = 5, CLS_COLOR4 = 6 };
// Result types of the four typed getters.
enum ResultType { RT_FLOAT = 1, RT_DOUBLE = 2, RT_INT = 3, RT_BOOL = 4 };

// One buffer per class; a name fills exactly one of them.
struct Collected {
    GLint i[100];
    int ni = 0;
    GLfloat f[100];
    int nf = 0;
    GLubyte b[100];
    int nb = 0;
    GLfloat c[100];
    int nc = 0;
    GLfloat c4[4];
    int nc4 = 0;

    void I(GLint v) { i[ni++] = v; }
    void F(GLfloat v) { f[nf++] = v; }
    void B(bool v) { b[nb++] = v ? 1 : 0; }
    void C(GLfloat v) { c[nc++] = v; }
    void C4(GLfloat r, GLfloat g, GLfloat bl, GLfloat a)
    {
        c4[0] = r;
        c4[1] = g;
        c4[2] = bl;
        c4[3] = a;
        nc4 = 4;
    }
};

// 0x3B808081, a little above 1/255: a byte of the packed raster colour.
inline GLfloat byteScale()
{
    GLuint bits = 0x3B808081u;
    GLfloat f;
    memcpy(&f, &bits, sizeof f);
    return f;
}

// The names of the rasterizer's record and the context that __glDoGet
// answers; returns false for a name it does not know (or an extension name
// whose extension is absent).
bool collect(__glContextRec *gc, GLenum pname, Collected &o)
{
    RasterContext *rc = gc->rasterContext;
    const RasterAttrs *ra = &rc->Attrs;
    const PixelClientAttrs *ps = &rc->Client.Pixel;
    const RasterMisc *mi = &rc->Misc;
    const RasterProperties *pr = &rc->Properties;
    const __glAttribute *st = &gc->state;
    const __glVertexMachineRec *vx = &gc->vertex;
    const __glRasterMachineRec *rm = &gc->raster;
    const __glVertArrayStateRec *va = &st->vertArray;
    const __glExtensions ext = gc->extensionFlags;

    switch (pname) {
    // --- context state, integer class
    case GL_LIST_MODE: o.I(gc->list.openList ? (GLint)gc->list.mode : 0); break;
    case GL_LIST_BASE: o.I((GLint)st->list.listBase); break;
    case GL_LIST_INDEX: o.I(gc->list.openList ? (GLint)gc->list.openListName : 0); break;
    case GL_MAX_LIST_NESTING: o.I(64); break;
    case GL_POLYGON_MODE: o.I((GLint)st->polygon.frontMode); o.I((GLint)st->polygon.backMode); break;
    case GL_CULL_FACE_MODE: o.I((GLint)st->polygon.cull); break;
    case GL_FRONT_FACE: o.I((GLint)st->polygon.frontFaceDirection); break;
    case GL_SHADE_MODEL: o.I((GLint)st->light.shadingModel); break;
    case GL_COLOR_MATERIAL_FACE: o.I((GLint)st->light.colorMaterialFace); break;
    case GL_COLOR_MATERIAL_PARAMETER: o.I((GLint)st->light.colorMaterialParam); break;
    case GL_FOG_MODE: o.I((GLint)st->fog.mode); break;
    case GL_MATRIX_MODE: o.I((GLint)st->transform.matrixMode); break;
    case GL_AUX_BUFFERS: o.I(rm->auxBuffers); break;
    case GL_RENDER_MODE: o.I((GLint)gc->renderMode); break;
    case GL_INDEX_BITS: o.I(rm->colorIndexBits); break;
    case GL_RED_BITS: o.I(rm->redBits); break;
    case GL_GREEN_BITS: o.I(rm->greenBits); break;
    case GL_BLUE_BITS: o.I(rm->blueBits); break;
    case GL_ALPHA_BITS: o.I(rm->alphaBits); break;
    case GL_DEPTH_BITS: o.I(rm->depthSize); break;
    case GL_STENCIL_BITS: o.I(rm->stencilSize); break;
    case GL_ACCUM_RED_BITS: o.I(rm->redAccumBits); break;
    case GL_ACCUM_GREEN_BITS: o.I(rm->greenAccumBits); break;
    case GL_ACCUM_BLUE_BITS: o.I(rm->blueAccumBits); break;
    case GL_ACCUM_ALPHA_BITS: o.I(rm->alphaAccumBits); break;
    case GL_MAP1_GRID_SEGMENTS: o.I(st->evaluator.u1.n); break;
    case GL_MAP2_GRID_SEGMENTS: o.I(st->evaluator.u2.n); o.I(st->evaluator.v2.n); break;
    case GL_VERTEX_ARRAY_SIZE: o.I(va->vertexSize); break;
    case GL_VERTEX_ARRAY_TYPE: o.I((GLint)va->vertexType); break;
    case GL_VERTEX_ARRAY_STRIDE: o.I(va->vertexStride); break;
    case GL_VERTEX_ARRAY_COUNT_EXT: o.I(va->vertexCount); break;
    case GL_NORMAL_ARRAY_TYPE: o.I((GLint)va->normalType); break;
    case GL_NORMAL_ARRAY_STRIDE: o.I(va->normalStride); break;
    case GL_NORMAL_ARRAY_COUNT_EXT: o.I(va->normalCount); break;
    case GL_COLOR_ARRAY_SIZE: o.I(va->colorSize); break;
    case GL_COLOR_ARRAY_TYPE: o.I((GLint)va->colorType); break;
    case GL_COLOR_ARRAY_STRIDE: o.I(va->colorStride); break;
    case GL_COLOR_ARRAY_COUNT_EXT: o.I(va->colorCount); break;
    case GL_INDEX_ARRAY_TYPE: o.I((GLint)va->indexType); break;
    case GL_INDEX_ARRAY_STRIDE: o.I(va->indexStride); break;
    case GL_INDEX_ARRAY_COUNT_EXT: o.I(va->indexCount); break;
    case GL_TEXTURE_COORD_ARRAY_SIZE: o.I(va->texCoordSize); break;
    case GL_TEXTURE_COORD_ARRAY_TYPE: o.I((GLint)va->texCoordType); break;
    case GL_TEXTURE_COORD_ARRAY_STRIDE: o.I(va->texCoordStride); break;
    case GL_TEXTURE_COORD_ARRAY_COUNT_EXT: o.I(va->texCoordCount); break;
    case GL_EDGE_FLAG_ARRAY_STRIDE: o.I(va->edgeFlagStride); break;
    case GL_EDGE_FLAG_ARRAY_COUNT_EXT: o.I(va->edgeFlagCount); break;
    case GL_FEEDBACK_BUFFER_SIZE: o.I(gc->feedback.resultLength); break;
    case GL_FEEDBACK_BUFFER_TYPE: o.I((GLint)gc->feedback.type); break;
    case GL_SELECTION_BUFFER_SIZE: o.I(gc->select.resultLength); break;
    case GL_VIEWPORT:
        // Kept as floats; reported as the integers they stand for.
        o.I(truncSat(st->viewport.x));
        o.I(truncSat(st->viewport.y));
        o.I(truncSat(st->viewport.width));
        o.I(truncSat(st->viewport.height));
        break;
    case GL_MODELVIEW_STACK_DEPTH:
        o.I((GLint)(gc->transform.modelView - gc->transform.modelViewStack) + 1);
        break;
    case GL_PROJECTION_STACK_DEPTH:
        o.I((GLint)(gc->transform.projection - gc->transform.projectionStack) + 1);
        break;
    case GL_TEXTURE_STACK_DEPTH:
        o.I((GLint)(gc->transform.texture - gc->transform.textureStack) + 1);
        break;
    case GL_ATTRIB_STACK_DEPTH:
        o.I((GLint)(gc->attributes.stackPointer - gc->attributes.stack));
        break;
    case GL_CLIENT_ATTRIB_STACK_DEPTH:
        o.I((GLint)(gc->attributes.clientStackPointer - gc->attributes.clientStack));
        break;
    case GL_NAME_STACK_DEPTH:
        o.I(gc->select.sp ? (GLint)(gc->select.sp - gc->select.stack) : 0);
        break;
    case GL_MAX_EVAL_ORDER: o.I(16); break;
    case GL_MAX_LIGHTS: o.I(8); break;
    case GL_MAX_CLIP_PLANES: o.I(6); break;
    case GL_MAX_ATTRIB_STACK_DEPTH: o.I(__GL_ATTRIB_STACK_DEPTH); break;
    case GL_MAX_CLIENT_ATTRIB_STACK_DEPTH: o.I(__GL_ATTRIB_STACK_DEPTH); break;
    case GL_MAX_MODELVIEW_STACK_DEPTH: o.I(__GL_MODELVIEW_STACK_DEPTH); break;
    case GL_MAX_PROJECTION_STACK_DEPTH: o.I(__GL_PROJECTION_STACK_DEPTH); break;
    case GL_MAX_TEXTURE_STACK_DEPTH: o.I(__GL_TEXTURE_STACK_DEPTH); break;
    case GL_MAX_NAME_STACK_DEPTH: o.I(__GL_NAME_STACK_DEPTH); break;

    // --- context state, float class
    case GL_CURRENT_INDEX: o.F(st->current.userColorIndex); break;
    case GL_CURRENT_TEXTURE_COORDS:
        o.F(st->current.texture.x); o.F(st->current.texture.y);
        o.F(st->current.texture.z); o.F(st->current.texture.w);
        break;
    case GL_CURRENT_RASTER_TEXTURE_COORDS: {
        const __glCoord &t = st->current.rasterPos.texture;
        o.F(t.x); o.F(t.y); o.F(t.z); o.F(t.w);
        break;
    }
    case GL_CURRENT_RASTER_POSITION:
        if (st->current.validRasterPos == 1) {
            o.F(vx->window[0].x); o.F(vx->window[0].y); o.F(vx->window[0].z); o.F(vx->clip[0].w);
        } else {
            o.F(0); o.F(0); o.F(0); o.F(0);
        }
        break;
    case GL_CURRENT_RASTER_DISTANCE:
        // Kept by the raster position itself: the eye coordinates of slot 0
        // are only computed when the state needs them.
        o.F(st->current.rasterDistance);
        break;
    case GL_CURRENT_RASTER_INDEX:
        if (rm->rgbMode)
            o.F(1.0f);
        else
            o.F((GLfloat)(st->current.rasterPos.frontColor.Pack & 0xFFFFu) / 16.0f);
        break;
    case GL_FOG_DENSITY: o.F(st->fog.density); break;
    case GL_FOG_START: o.F(st->fog.start); break;
    case GL_FOG_END: o.F(st->fog.end); break;
    case GL_MAP1_GRID_DOMAIN: o.F(st->evaluator.u1.start); o.F(st->evaluator.u1.finish); break;
    case GL_MAP2_GRID_DOMAIN:
        o.F(st->evaluator.u2.start); o.F(st->evaluator.u2.finish);
        o.F(st->evaluator.v2.start); o.F(st->evaluator.v2.finish);
        break;
    case GL_MODELVIEW_MATRIX:
    case GL_PROJECTION_MATRIX:
    case GL_TEXTURE_MATRIX: {
        const __glMatrixRec *m = pname == GL_MODELVIEW_MATRIX    ? &gc->transform.modelView->matrix
                                 : pname == GL_PROJECTION_MATRIX ? &gc->transform.projection->matrix
                                                                 : &gc->transform.texture->matrix;
        for (int r = 0; r < 4; r++)
            for (int c = 0; c < 4; c++)
                o.F(m->matrix[r][c]);
        break;
    }

    // --- context state, boolean class
    case GL_EDGE_FLAG: o.B(st->current.edgeTag); break;
    case GL_CURRENT_RASTER_POSITION_VALID: o.B(st->current.validRasterPos); break;
    case GL_LIGHT_MODEL_LOCAL_VIEWER: o.B(st->light.model.localViewer); break;
    case GL_LIGHT_MODEL_TWO_SIDE: o.B(st->light.model.twoSided); break;
    case GL_INDEX_MODE: o.B(rm->colorIndexMode); break;
    case GL_RGBA_MODE: o.B(rm->rgbMode); break;
    case GL_DOUBLEBUFFER: o.B(rm->haveBackBuffer); break;
    case GL_STEREO: o.B(false); break;

    // --- context state, colour classes
    case GL_CURRENT_COLOR: {
        const __glColor &c = vx->matcolor[vx->nC];
        o.C(c.r); o.C(c.g); o.C(c.b); o.C(c.a);
        break;
    }
    case GL_CURRENT_NORMAL: {
        const __glCoord3 &n = vx->normal[vx->nN];
        o.C(n.x); o.C(n.y); o.C(n.z);
        break;
    }
    case GL_LIGHT_MODEL_AMBIENT: {
        const __glColor &c = st->light.model.ambient;
        o.C4(c.r, c.g, c.b, c.a);
        break;
    }
    case GL_CURRENT_RASTER_COLOR:
        if (rm->colorIndexMode) {
            o.F(1.0f); o.F(1.0f); o.F(1.0f); o.F(1.0f);
        } else {
            const __glColorBands &b = st->current.rasterPos.frontColor.Bands;
            const GLfloat s = byteScale();
            o.C4(b.Red * s, b.Green * s, b.Blue * s, b.Alpha * s);
        }
        break;

    // --- rasterizer record, integer class
    case GL_LINE_STIPPLE_PATTERN: o.I(ra->Line.StipplePattern); break;
    case GL_LINE_STIPPLE_REPEAT: o.I(ra->Line.StippleFactor); break;
    case GL_DEPTH_FUNC: o.I(ra->Depth.Func); break;
    case GL_STENCIL_CLEAR_VALUE: o.I((GLint)ra->Stencil.Clear); break;
    case GL_STENCIL_FUNC: o.I(ra->Stencil.Func); break;
    case GL_STENCIL_VALUE_MASK: o.I((GLint)ra->Stencil.CmpMask); break;
    case GL_STENCIL_FAIL: o.I(ra->Stencil.Fail); break;
    case GL_STENCIL_PASS_DEPTH_FAIL: o.I(ra->Stencil.Pass); break;
    case GL_STENCIL_PASS_DEPTH_PASS: o.I(ra->Stencil.ZPass); break;
    case GL_STENCIL_REF: o.I((GLint)ra->Stencil.Reference); break;
    case GL_STENCIL_WRITEMASK: o.I((GLint)ra->Stencil.WriteMask); break;
    case GL_ALPHA_TEST_FUNC: o.I(ra->Color.AlphaFunc); break;
    case GL_BLEND_DST: o.I(ra->Color.BlendDstOp); break;
    case GL_BLEND_SRC: o.I(ra->Color.BlendSrcOp); break;
    case GL_LOGIC_OP_MODE: o.I(ra->Color.LogicOpFunc); break;
    case GL_DRAW_BUFFER: o.I(ra->Color.DrawBuffer); break;
    case GL_INDEX_WRITEMASK: o.I((GLint)ra->Color.MaskI); break;
    case GL_BLEND_EQUATION_EXT:
        if (!ext.blendMinMax)
            return false;
        o.I(ra->Color.BlendEqu);
        break;
    case GL_READ_BUFFER: o.I(ra->Pixel.ReadBuffer); break;
    case GL_SCISSOR_BOX:
        o.I(ra->Scissor.X); o.I(ra->Scissor.Y);
        o.I((GLint)ra->Scissor.Width); o.I((GLint)ra->Scissor.Height);
        break;
    case GL_PERSPECTIVE_CORRECTION_HINT: o.I(ra->Hint.Perspective); break;
    case GL_POINT_SMOOTH_HINT: o.I(ra->Hint.PointSmooth); break;
    case GL_LINE_SMOOTH_HINT: o.I(ra->Hint.LineSmooth); break;
    case GL_POLYGON_SMOOTH_HINT: o.I(ra->Hint.PolygonSmooth); break;
    case GL_FOG_HINT: o.I(ra->Hint.Fog); break;
    case __GL_SUBPIXEL_HINT_ZOR: o.I(ra->Hint.Subpixel); break;
    case GL_INDEX_SHIFT: o.I(ra->Pixel.IndexShift); break;
    case GL_INDEX_OFFSET: o.I(ra->Pixel.IndexOffset); break;
    case GL_UNPACK_ROW_LENGTH: o.I(ps->UnpackRowLength); break;
    case GL_UNPACK_SKIP_ROWS: o.I(ps->UnpackSkipRows); break;
    case GL_UNPACK_SKIP_PIXELS: o.I(ps->UnpackSkipPixels); break;
    case GL_UNPACK_ALIGNMENT: o.I((GLint)ps->UnpackAlignment); break;
    case GL_PACK_ROW_LENGTH: o.I(ps->PackRowLength); break;
    case GL_PACK_SKIP_ROWS: o.I(ps->PackSkipRows); break;
    case GL_PACK_SKIP_PIXELS: o.I(ps->PackSkipPixels); break;
    case GL_PACK_ALIGNMENT: o.I((GLint)ps->PackAlignment); break;
    case GL_PACK_SKIP_IMAGES_EXT:
    case GL_PACK_IMAGE_HEIGHT_EXT:
    case GL_UNPACK_SKIP_IMAGES_EXT:
    case GL_UNPACK_IMAGE_HEIGHT_EXT:
        if (!ext.texture3D)
            return false;
        o.I(pname == GL_PACK_SKIP_IMAGES_EXT     ? ps->PackSkipImages
            : pname == GL_PACK_IMAGE_HEIGHT_EXT ? ps->PackImageHeight
            : pname == GL_UNPACK_SKIP_IMAGES_EXT ? ps->UnpackSkipImages
                                                  : ps->UnpackImageHeight);
        break;
    case GL_PIXEL_MAP_I_TO_I_SIZE: o.I((GLint)mi->PixmapItoIsize); break;
    case GL_PIXEL_MAP_S_TO_S_SIZE: o.I((GLint)mi->PixmapStoSsize); break;
    case GL_PIXEL_MAP_I_TO_R_SIZE: o.I((GLint)mi->PixmapItoRsize); break;
    case GL_PIXEL_MAP_I_TO_G_SIZE: o.I((GLint)mi->PixmapItoGsize); break;
    case GL_PIXEL_MAP_I_TO_B_SIZE: o.I((GLint)mi->PixmapItoBsize); break;
    case GL_PIXEL_MAP_I_TO_A_SIZE: o.I((GLint)mi->PixmapItoAsize); break;
    case GL_PIXEL_MAP_R_TO_R_SIZE: o.I((GLint)mi->PixmapRtoRsize); break;
    case GL_PIXEL_MAP_G_TO_G_SIZE: o.I((GLint)mi->PixmapGtoGsize); break;
    case GL_PIXEL_MAP_B_TO_B_SIZE: o.I((GLint)mi->PixmapBtoBsize); break;
    case GL_PIXEL_MAP_A_TO_A_SIZE: o.I((GLint)mi->PixmapAtoAsize); break;
    case GL_TEXTURE_BINDING_1D: o.I(ra->Texture.Object1D ? (GLint)ra->Texture.Object1D->Name : 0); break;
    case GL_TEXTURE_BINDING_2D: o.I(ra->Texture.Object2D ? (GLint)ra->Texture.Object2D->Name : 0); break;
    case GL_TEXTURE_3D_BINDING_EXT:
        if (!ext.texture3D)
            return false;
        o.I(ra->Texture.Object3D ? (GLint)ra->Texture.Object3D->Name : 0);
        break;
    case GL_MAX_TEXTURE_SIZE: o.I((GLint)pr->TextureSizeMax); break;
    case GL_MAX_PIXEL_MAP_TABLE: o.I((GLint)pr->PixelMapTableMax); break;
    case GL_MAX_VIEWPORT_DIMS: o.I((GLint)pr->ViewportWidthMax); o.I((GLint)pr->ViewportHeightMax); break;
    case GL_SUBPIXEL_BITS: o.I((GLint)pr->SubpixelBits); break;
    case GL_MAX_3D_TEXTURE_SIZE_EXT:
        if (!ext.texture3D)
            return false;
        o.I((GLint)pr->TextureSize3DMax);
        break;

    // --- rasterizer record, float class
    case GL_POINT_SIZE: o.F(ra->Point.Size); break;
    case GL_POINT_SIZE_RANGE: o.F(pr->PointSizeMin); o.F(pr->PointSizeMax); break;
    case GL_POINT_SIZE_GRANULARITY: o.F(pr->PointSizeGranularity); break;
    case GL_LINE_WIDTH: o.F(ra->Line.Width); break;
    case GL_LINE_WIDTH_RANGE: o.F(pr->LineWidthMin); o.F(pr->LineWidthMax); break;
    case GL_LINE_WIDTH_GRANULARITY: o.F(pr->LineWidthGranularity); break;
    case GL_FOG_INDEX: o.F(ra->Fog.Index); break;
    case GL_INDEX_CLEAR_VALUE: o.F(ra->Color.ClearI); break;
    case GL_RED_SCALE: o.F(ra->Pixel.RedScale); break;
    case GL_GREEN_SCALE: o.F(ra->Pixel.GreenScale); break;
    case GL_BLUE_SCALE: o.F(ra->Pixel.BlueScale); break;
    case GL_ALPHA_SCALE: o.F(ra->Pixel.AlphaScale); break;
    case GL_DEPTH_SCALE: o.F(ra->Pixel.DepthScale); break;
    case GL_RED_BIAS: o.F(ra->Pixel.RedBias); break;
    case GL_GREEN_BIAS: o.F(ra->Pixel.GreenBias); break;
    case GL_BLUE_BIAS: o.F(ra->Pixel.BlueBias); break;
    case GL_ALPHA_BIAS: o.F(ra->Pixel.AlphaBias); break;
    case GL_DEPTH_BIAS: o.F(ra->Pixel.DepthBias); break;
    case GL_ZOOM_X: o.F(ra->Pixel.ZoomX); break;
    case GL_ZOOM_Y: o.F(ra->Pixel.ZoomY); break;
    case GL_POLYGON_OFFSET_FACTOR: o.F(ra->Polygon.Factor); break;
    case GL_POLYGON_OFFSET_BIAS_EXT: o.F(ra->Polygon.Bias); break;
    case GL_POLYGON_OFFSET_UNITS:
        o.F(pr->ResolvableZ != 0.0f ? ra->Polygon.Bias / pr->ResolvableZ : 0.0f);
        break;
    case GL_ALPHA_TEST_REF: o.F(ra->Color.AlphaRef); break;

    // Depth values read as integers on the colour scale, as OpenGL asks.
    case GL_DEPTH_RANGE: o.C((GLfloat)st->viewport.zNear); o.C((GLfloat)st->viewport.zFar); break;
    case GL_DEPTH_CLEAR_VALUE: o.C(ra->Depth.Clear); break;

    // --- rasterizer record, boolean class
    case GL_DEPTH_WRITEMASK: o.B(ra->Depth.WriteEnable); break;
    case GL_UNPACK_SWAP_BYTES: o.B(ps->UnpackSwapBytes); break;
    case GL_UNPACK_LSB_FIRST: o.B(ps->UnpackLsbFirst); break;
    case GL_PACK_SWAP_BYTES: o.B(ps->PackSwapBytes); break;
    case GL_PACK_LSB_FIRST: o.B(ps->PackLsbFirst); break;
    case GL_MAP_COLOR: o.B(ra->Pixel.MapColor); break;
    case GL_MAP_STENCIL: o.B(ra->Pixel.MapStencil); break;
    case GL_COLOR_WRITEMASK: {
        GLuint m = ra->Color.MaskRGBA;
        o.B(m & rc->Visual.RedMask);
        o.B(m & rc->Visual.GreenMask);
        o.B(m & rc->Visual.BlueMask);
        o.B(m & rc->Visual.AlphaMask);
        break;
    }

    // --- rasterizer record, colour classes
    case GL_ACCUM_CLEAR_VALUE:
        o.C(ra->Accum.ClearR); o.C(ra->Accum.ClearG); o.C(ra->Accum.ClearB); o.C(ra->Accum.ClearA);
        break;
    case GL_FOG_COLOR: o.C4(ra->Fog.Red, ra->Fog.Green, ra->Fog.Blue, ra->Fog.Alpha); break;
    case GL_COLOR_CLEAR_VALUE: o.C4(ra->Color.ClearR, ra->Color.ClearG, ra->Color.ClearB, ra->Color.ClearA); break;

    default:
        return false;
    }
    return true;
}

} // namespace

extern "C" {

void __glConvertResult(__glContextRec *, GLint srcClass, const void *values, GLint resultType, void *params,
                       GLint count)
{
    if (resultType < RT_FLOAT || resultType > RT_BOOL)
        return;
    if (srcClass == CLS_COLOR4 && resultType != RT_BOOL)
        count = 4;
    for (GLint k = 0; k < count; k++) {
        double d;      // the value as a number
        bool nonzero;  // its boolean reading (an unordered float counts as not zero)
        GLint asInt;   // its integer reading
        switch (srcClass) {
        case CLS_FLOAT: {
            GLfloat f = static_cast<const GLfloat *>(values)[k];
            d = f;
            nonzero = !(f == 0.0f);
            asInt = roundSat(d);
            break;
        }
        case CLS_INT: {
            GLint i = static_cast<const GLint *>(values)[k];
            d = i;
            nonzero = i != 0;
            asInt = i;
            break;
        }
        case CLS_BOOL: {
            GLubyte b = static_cast<const GLubyte *>(values)[k];
            nonzero = b != 0;
            d = nonzero ? 1.0 : 0.0;
            asInt = nonzero ? 1 : 0;
            break;
        }
        case CLS_COLOR:
        case CLS_COLOR4: {
            GLfloat f = static_cast<const GLfloat *>(values)[k];
            d = f;
            nonzero = !(f == 0.0f);
            asInt = colorToInt(d);
            break;
        }
        default:
            return;
        }
        switch (resultType) {
        case RT_FLOAT: static_cast<GLfloat *>(params)[k] = (GLfloat)d; break;
        case RT_DOUBLE: static_cast<GLdouble *>(params)[k] = d; break;
        case RT_INT: static_cast<GLint *>(params)[k] = asInt; break;
        case RT_BOOL: static_cast<GLboolean *>(params)[k] = nonzero ? GL_TRUE : GL_FALSE; break;
        }
    }
}

void __glDoGet(GLenum pname, void *params, GLint resultType)
{
    __glContextRec *gc = __gl.context;
    GLint enabled = __glIsEnabledCap(gc, pname);
    if (enabled >= 0) {
        GLubyte b = (GLubyte)enabled;
        if (params)
            __glConvertResult(gc, CLS_BOOL, &b, resultType, params, 1);
        return;
    }
    Collected o;
    if (!collect(gc, pname, o)) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    if (!params)
        return;
    if (o.ni)
        __glConvertResult(gc, CLS_INT, o.i, resultType, params, o.ni);
    else if (o.nf)
        __glConvertResult(gc, CLS_FLOAT, o.f, resultType, params, o.nf);
    else if (o.nb)
        __glConvertResult(gc, CLS_BOOL, o.b, resultType, params, o.nb);
    else if (o.nc)
        __glConvertResult(gc, CLS_COLOR, o.c, resultType, params, o.nc);
    else if (o.nc4)
        __glConvertResult(gc, CLS_COLOR4, o.c4, resultType, params, o.nc4);
}

void _out_GetBooleanv(GLenum pname, GLboolean *params) { __glDoGet(pname, params, RT_BOOL); }
void _out_GetIntegerv(GLenum pname, GLint *params) { __glDoGet(pname, params, RT_INT); }
void _out_GetFloatv(GLenum pname, GLfloat *params) { __glDoGet(pname, params, RT_FLOAT); }
void _out_GetDoublev(GLenum pname, GLdouble *params) { __glDoGet(pname, params, RT_DOUBLE); }

// --- errors and strings -----------------------------------------------------------
GLenum _out_GetError(void)
{
    __glContextRec *gc = __gl.context;
    if (!gc)
        return GL_NO_ERROR;
    GLenum e = (GLenum)gc->error;
    if (e == GL_NO_ERROR && gc->methods.GetError)
        e = gc->methods.GetError(gc->rasterContext);
    gc->error = GL_NO_ERROR;
    return e;
}

GLenum _in_GetError(void)
{
    __glSetError(__gl.context, GL_INVALID_OPERATION);
    return 0;
}

const GLubyte *_out_GetString(GLenum name)
{
    __glContextRec *gc = __gl.context;
    if (!gc)
        return nullptr;
    switch (name) {
    case GL_VENDOR:
        return gc->vendor;
    case GL_RENDERER:
        return (const GLubyte *)gc->rasterContext->Version.Renderer;
    case GL_VERSION:
        return gc->version;
    case GL_EXTENSIONS:
        return gc->extensions;
    default:
        __glSetError(gc, GL_INVALID_ENUM);
        return nullptr;
    }
}

// --- pointers -----------------------------------------------------------------------
void _out_GetPointervEXT(GLenum pname, GLvoid **params)
{
    __glContextRec *gc = __gl.context;
    const __glVertArrayStateRec *va = &gc->state.vertArray;
    const void *p;
    switch (pname) {
    case GL_FEEDBACK_BUFFER_POINTER: p = gc->feedback.resultBase; break;
    case GL_SELECTION_BUFFER_POINTER: p = gc->select.resultBase; break;
    case GL_VERTEX_ARRAY_POINTER: p = va->vertexPtr; break;
    case GL_NORMAL_ARRAY_POINTER: p = va->normalPtr; break;
    case GL_COLOR_ARRAY_POINTER: p = va->colorPtr; break;
    case GL_INDEX_ARRAY_POINTER: p = va->indexPtr; break;
    case GL_TEXTURE_COORD_ARRAY_POINTER: p = va->texCoordPtr; break;
    case GL_EDGE_FLAG_ARRAY_POINTER: p = va->edgeFlagPtr; break;
    default:
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    if (params)
        *params = const_cast<void *>(p);
}

// --- clip planes --------------------------------------------------------------------
void _out_GetClipPlane(GLenum plane, GLdouble *equation)
{
    __glContextRec *gc = __gl.context;
    if (plane < GL_CLIP_PLANE0 || plane >= GL_CLIP_PLANE0 + 6) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    if (!equation)
        return;
    const __glCoord &e = gc->state.transform.eyeClipPlanes[plane - GL_CLIP_PLANE0];
    equation[0] = e.x;
    equation[1] = e.y;
    equation[2] = e.z;
    equation[3] = e.w;
}

} // extern "C"

// The entries below were declared extern "C" (entries.h) and keep that
// linkage; their helpers are templates.

// --- pixel maps -----------------------------------------------------------------------
// The stencil map holds integers, every other map floats.
struct PixelMapRef {
    const GLuint *ints;
    const GLfloat *floats;
    GLuint size;
    bool color;  // a colour map: entries in [0, 1]
};

static bool findPixelMap(__glContextRec *gc, GLenum map, PixelMapRef *r)
{
    const RasterMisc *m = &gc->rasterContext->Misc;
    switch (map) {
    case GL_PIXEL_MAP_S_TO_S: *r = {m->PixmapStoSp, nullptr, m->PixmapStoSsize, false}; return true;
    case GL_PIXEL_MAP_I_TO_I: *r = {nullptr, m->PixmapItoIp, m->PixmapItoIsize, false}; return true;
    case GL_PIXEL_MAP_I_TO_R: *r = {nullptr, m->PixmapItoRp, m->PixmapItoRsize, true}; return true;
    case GL_PIXEL_MAP_I_TO_G: *r = {nullptr, m->PixmapItoGp, m->PixmapItoGsize, true}; return true;
    case GL_PIXEL_MAP_I_TO_B: *r = {nullptr, m->PixmapItoBp, m->PixmapItoBsize, true}; return true;
    case GL_PIXEL_MAP_I_TO_A: *r = {nullptr, m->PixmapItoAp, m->PixmapItoAsize, true}; return true;
    case GL_PIXEL_MAP_R_TO_R: *r = {nullptr, m->PixmapRtoRp, m->PixmapRtoRsize, true}; return true;
    case GL_PIXEL_MAP_G_TO_G: *r = {nullptr, m->PixmapGtoGp, m->PixmapGtoGsize, true}; return true;
    case GL_PIXEL_MAP_B_TO_B: *r = {nullptr, m->PixmapBtoBp, m->PixmapBtoBsize, true}; return true;
    case GL_PIXEL_MAP_A_TO_A: *r = {nullptr, m->PixmapAtoAp, m->PixmapAtoAsize, true}; return true;
    default: return false;
    }
}

// A colour-map entry on an unsigned scale of `full` (0xFFFFFFFF or 0xFFFF).
static GLuint colorEntryToUnsigned(GLfloat v, double full)
{
    double c = v == v ? (v < 0.0f ? 0.0 : v > 1.0f ? 1.0 : (double)v) : 0.0;
    return (GLuint)std::floor(c * full + 0.5);
}

static GLuint indexEntryToUnsigned(GLfloat v)
{
    if (!(v == v) || v <= 0.0f)
        return 0;
    if (v >= 4294967295.0f)
        return 0xFFFFFFFFu;
    return (GLuint)std::lround((double)v);
}

template <typename T>
static void getPixelMap(GLenum map, T *values)
{
    __glContextRec *gc = __gl.context;
    PixelMapRef r;
    if (!findPixelMap(gc, map, &r)) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    if (!values)
        return;
    for (GLuint k = 0; k < r.size; k++) {
        if (r.ints) {
            GLuint v = r.ints[k];
            if constexpr (std::is_same_v<T, GLfloat>)
                values[k] = (GLfloat)v;
            else
                values[k] = (T)v;  // the unsigned-short form keeps the low 16 bits
        } else if (r.floats) {
            GLfloat v = r.floats[k];
            if constexpr (std::is_same_v<T, GLfloat>)
                values[k] = v;
            else if (r.color)
                values[k] = (T)colorEntryToUnsigned(v, std::is_same_v<T, GLushort> ? 65535.0 : 4294967295.0);
            else
                values[k] = (T)indexEntryToUnsigned(v);
        }
    }
}

void _out_GetPixelMapfv(GLenum map, GLfloat *values) { getPixelMap<GLfloat>(map, values); }
void _out_GetPixelMapuiv(GLenum map, GLuint *values) { getPixelMap<GLuint>(map, values); }
void _out_GetPixelMapusv(GLenum map, GLushort *values) { getPixelMap<GLushort>(map, values); }

// --- evaluator maps -------------------------------------------------------------------
template <typename T>
static void putFloat(T *out, GLfloat v)
{
    if constexpr (std::is_same_v<T, GLint>)
        *out = roundSat(v);
    else
        *out = (T)v;
}

template <typename T>
static void getMap(GLenum target, GLenum query, T *v)
{
    __glContextRec *gc = __gl.context;
    const __glEvaluatorMachine *e = &gc->eval;
    bool one = target >= GL_MAP1_COLOR_4 && target <= GL_MAP1_VERTEX_4;
    bool two = target >= GL_MAP2_COLOR_4 && target <= GL_MAP2_VERTEX_4;
    if ((!one && !two) || (query != GL_COEFF && query != GL_ORDER && query != GL_DOMAIN)) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    if (!v)
        return;
    if (one) {
        int i = (int)(target - GL_MAP1_COLOR_4);
        const __glEval1Map &m = e->eval1[i];
        if (query == GL_COEFF) {
            if (const GLfloat *d = e->eval1Data[i])
                for (size_t k = 0; k < (size_t)m.k * (size_t)m.order; k++)
                    putFloat(&v[k], d[k]);
        } else if (query == GL_ORDER) {
            v[0] = (T)m.order;
        } else {
            putFloat(&v[0], m.u1);
            putFloat(&v[1], m.u2);
        }
    } else {
        int i = (int)(target - GL_MAP2_COLOR_4);
        const __glEval2Map &m = e->eval2[i];
        if (query == GL_COEFF) {
            if (const GLfloat *d = e->eval2Data[i])
                for (size_t k = 0; k < (size_t)m.k * (size_t)m.majorOrder * (size_t)m.minorOrder; k++)
                    putFloat(&v[k], d[k]);
        } else if (query == GL_ORDER) {
            v[0] = (T)m.majorOrder;
            v[1] = (T)m.minorOrder;
        } else {
            putFloat(&v[0], m.u1);
            putFloat(&v[1], m.u2);
            putFloat(&v[2], m.v1);
            putFloat(&v[3], m.v2);
        }
    }
}

void _out_GetMapiv(GLenum target, GLenum query, GLint *v) { getMap<GLint>(target, query, v); }
void _out_GetMapfv(GLenum target, GLenum query, GLfloat *v) { getMap<GLfloat>(target, query, v); }
void _out_GetMapdv(GLenum target, GLenum query, GLdouble *v) { getMap<GLdouble>(target, query, v); }

// --- polygon stipple, lights and materials ----------------------------------------------
// A stored colour read back: the integer form on the colour scale of the
// unscale routines.
template <typename T>
static void putColor(T *out, const GLfloat c[4])
{
    const __glColor col = {c[0], c[1], c[2], c[3]};
    if constexpr (std::is_same_v<T, GLint>)
        __glUnScaleColori(&col, out);
    else
        __glUnScaleColorf(&col, out);
}

void _out_GetPolygonStipple(GLubyte *mask)
{
    __glContextRec *gc = __gl.context;
    if (mask)
        __glGetPolygonStipple(gc->rasterContext, mask);
}

// --- lights and materials ---------------------------------------------------------------------
template <typename T>
static void getLight(GLenum light, GLenum pname, T *params)
{
    __glContextRec *gc = __gl.context;
    if (light < GL_LIGHT0 || light >= GL_LIGHT0 + __GL_NUMBER_OF_LIGHTS) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    const __glLightSourceState *s = &gc->state.light.source[light - GL_LIGHT0];
    const __glColor *color = nullptr;
    GLfloat v[4];
    int n = 1;
    switch (pname) {
    case GL_AMBIENT: color = &s->ambient; break;
    case GL_DIFFUSE: color = &s->diffuse; break;
    case GL_SPECULAR: color = &s->specular; break;
    case GL_POSITION:
        v[0] = s->position.x; v[1] = s->position.y; v[2] = s->position.z; v[3] = s->position.w;
        n = 4;
        break;
    case GL_SPOT_DIRECTION:
        v[0] = s->direction.x; v[1] = s->direction.y; v[2] = s->direction.z;
        n = 3;
        break;
    case GL_SPOT_EXPONENT: v[0] = s->spotLightExponent; break;
    case GL_SPOT_CUTOFF: v[0] = s->spotLightCutOffAngle; break;
    case GL_CONSTANT_ATTENUATION: v[0] = s->constantAttenuation; break;
    case GL_LINEAR_ATTENUATION: v[0] = s->linearAttenuation; break;
    case GL_QUADRATIC_ATTENUATION: v[0] = s->quadraticAttenuation; break;
    default:
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    if (!params)
        return;
    if (color) {
        const GLfloat c[4] = {color->r, color->g, color->b, color->a};
        putColor(params, c);
        return;
    }
    for (int k = 0; k < n; k++)
        putFloat(&params[k], v[k]);
}

void _out_GetLightiv(GLenum light, GLenum pname, GLint *params) { getLight<GLint>(light, pname, params); }
void _out_GetLightfv(GLenum light, GLenum pname, GLfloat *params) { getLight<GLfloat>(light, pname, params); }

template <typename T>
static void getMaterial(GLenum face, GLenum pname, T *params)
{
    __glContextRec *gc = __gl.context;
    const __glMaterialState *m;
    switch (face) {
    case GL_FRONT: m = &gc->state.light.front; break;
    case GL_BACK: m = &gc->state.light.back; break;
    default:
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    const __glColor *color = nullptr;
    switch (pname) {
    case GL_AMBIENT: color = &m->ambient; break;
    case GL_DIFFUSE: color = &m->diffuse; break;
    case GL_SPECULAR: color = &m->specular; break;
    case GL_EMISSION: color = &m->emissive; break;
    case GL_SHININESS:
    case GL_COLOR_INDEXES:
        break;
    default:
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    if (!params)
        return;
    // A property under colour material follows the current (RGBA) colour;
    // the stored copy only catches up when a vertex is lit.
    const __glLightState *ls = &gc->state.light;
    if (color && gc->raster.rgbMode && gc->state.enables.lighting.colorMaterial &&
        (ls->colorMaterialFace == GL_FRONT_AND_BACK || ls->colorMaterialFace == face) &&
        (ls->colorMaterialParam == pname ||
         (ls->colorMaterialParam == GL_AMBIENT_AND_DIFFUSE && (pname == GL_AMBIENT || pname == GL_DIFFUSE))))
        color = &gc->vertex.matcolor[gc->vertex.nC];
    if (color) {
        const GLfloat c[4] = {color->r, color->g, color->b, color->a};
        putColor(params, c);
    } else if (pname == GL_SHININESS) {
        putFloat(&params[0], m->specularExponent);
    } else {
        putFloat(&params[0], m->cmapa);
        putFloat(&params[1], m->cmapd);
        putFloat(&params[2], m->cmaps);
    }
}

void _out_GetMaterialiv(GLenum face, GLenum pname, GLint *params) { getMaterial<GLint>(face, pname, params); }
void _out_GetMaterialfv(GLenum face, GLenum pname, GLfloat *params) { getMaterial<GLfloat>(face, pname, params); }
