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

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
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
    // Appending does not test the bound, so a reader has to stay within 100 values; the longest
    // answer in the table is the 16 floats of a matrix. Only the counts start out defined: the
    // arrays are left unset, and the converter is told to read no further than the count.
    GLint i[100];
    int ni = 0;
    GLfloat f[100];
    int nf = 0;
    GLubyte b[100];
    int nb = 0;
    GLfloat c[100];
    int nc = 0;
    // Four-component colours have their own buffer because the converter treats their class apart:
    // it fixes the number of values at four for every result type but boolean.
    GLfloat c4[4];
    int nc4 = 0;

    void I(GLint v) { i[ni++] = v; }
    void F(GLfloat v) { f[nf++] = v; }
    // The parameter is a bool so that a masked word collapses to 0 or 1 before it is stored. Were
    // it a GLubyte, a colour mask bit such as 0x00010000 would be cut to its low byte and read as
    // 0.
    void B(bool v) { b[nb++] = v ? 1 : 0; }
    void C(GLfloat v) { c[nc++] = v; }
    void C4(GLfloat r, GLfloat g, GLfloat bl, GLfloat a)
    {
        // Sets the whole colour and its count at once instead of appending, so a second call would
        // replace the first colour, not follow it.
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
    // The constant is chosen so that a full byte comes back as one: 255 times it is 1 + 127/2^31,
    // which is less than half a float step above 1 and so rounds to exactly 1.0f. A byte of 0
    // stays 0.
    GLuint bits = 0x3B808081u;
    GLfloat f;
    // Copying the bytes gives the float with exactly this bit pattern; reading the integer through
    // a float pointer would break the aliasing rules.
    memcpy(&f, &bits, sizeof f);
    return f;
}

// Where a reader finds a name's values: the context, and the parts of it and
// of the rasterizer's record that the names read.
struct Src {
    // The pointers are borrowed and aim at live state. collect builds a Src for one lookup and
    // drops it when the reader returns, so a reader must copy values out through Collected and
    // keep none of the pointers.
    __glContextRec *gc;
    RasterContext *rc;
    // These four point into *rc, while the four after them point into *gc. The last, va, is the
    // vertArray member of *st, given its own pointer to keep the array entries short.
    const RasterAttrs *ra;
    const PixelClientAttrs *ps;
    const RasterMisc *mi;
    const RasterProperties *pr;
    const __glAttribute *st;
    const __glVertexMachineRec *vx;
    const __glRasterMachineRec *rm;
    const __glVertArrayStateRec *va;
};

// The extension a name belongs to: while it is absent the name is unknown.
enum Need { kAlways, kBlendMinMax, kTexture3D };

// One name the collector answers, and how its values are read (pname is
// the name, for readers that serve several).
using Reader = void (*)(const Src &s, GLenum pname, Collected &o);
// Readers are plain function pointers, which lambdas without captures convert to; that is what
// lets the whole table be a constant. An entry that leaves out the third initialiser gets kAlways
// and is answered whatever extensions are present.
struct GetEntry {
    GLenum pname;
    Reader read;
    Need need = kAlways;
};

// The readers that serve several names.
void readMatrix(const Src &s, GLenum pname, Collected &o)
{
    // Each pointer leads to the current top of its stack, the same pointer the stack depth entries
    // subtract the base from: at the base the difference is 0 and the depth reported is 1. A name
    // that is neither modelview nor projection falls through to the texture matrix, so only the
    // three matrix names may be given this reader.
    const __glMatrixRec *m = pname == GL_MODELVIEW_MATRIX    ? &s.gc->transform.modelView->matrix
                             : pname == GL_PROJECTION_MATRIX ? &s.gc->transform.projection->matrix
                                                             : &s.gc->transform.texture->matrix;
    // Element [r][c] lands at place 4*r + c of the answer. matrix[3][0] becomes element 12, which
    // is where OpenGL's column order puts the x translation, so no transposing is needed.
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            o.F(m->matrix[r][c]);
}

// The last branch has no test of its own: any name other than the first three reads
// UnpackImageHeight. A new name given to this reader needs a branch before it. The table marks all
// four with kTexture3D, so they are unknown while that extension is absent.
void readImageStore3D(const Src &s, GLenum pname, Collected &o)
{
    o.I(pname == GL_PACK_SKIP_IMAGES_EXT     ? s.ps->PackSkipImages
        : pname == GL_PACK_IMAGE_HEIGHT_EXT ? s.ps->PackImageHeight
        : pname == GL_UNPACK_SKIP_IMAGES_EXT ? s.ps->UnpackSkipImages
                                              : s.ps->UnpackImageHeight);
}

// Expands to the head of a lambda without captures, and the braces after it in an entry are its
// body. The bodies rely on the parameter names s, pname and o. A body may have several branches,
// but on any one call it must fill a single buffer, since __glDoGet converts only the first one
// that is not empty. Entries may stand in any order, because a sorted copy is what gets searched.
#define KGL_READ []([[maybe_unused]] const Src &s, [[maybe_unused]] GLenum pname, Collected &o)
// Every name of the rasterizer's record and of the context that __glDoGet
// answers, grouped by where it lives and the class it is kept in.
constexpr GetEntry kGetTable[] = {
    // --- context state, integer class
    {GL_LIST_MODE, KGL_READ { o.I(s.gc->list.openList ? (GLint)s.gc->list.mode : 0); }},
    {GL_LIST_BASE, KGL_READ { o.I((GLint)s.st->list.listBase); }},
    {GL_LIST_INDEX, KGL_READ { o.I(s.gc->list.openList ? (GLint)s.gc->list.openListName : 0); }},
    {GL_MAX_LIST_NESTING, KGL_READ { o.I(64); }},
    {GL_POLYGON_MODE, KGL_READ { o.I((GLint)s.st->polygon.frontMode); o.I((GLint)s.st->polygon.backMode); }},
    {GL_CULL_FACE_MODE, KGL_READ { o.I((GLint)s.st->polygon.cull); }},
    {GL_FRONT_FACE, KGL_READ { o.I((GLint)s.st->polygon.frontFaceDirection); }},
    {GL_SHADE_MODEL, KGL_READ { o.I((GLint)s.st->light.shadingModel); }},
    {GL_COLOR_MATERIAL_FACE, KGL_READ { o.I((GLint)s.st->light.colorMaterialFace); }},
    {GL_COLOR_MATERIAL_PARAMETER, KGL_READ { o.I((GLint)s.st->light.colorMaterialParam); }},
    {GL_FOG_MODE, KGL_READ { o.I((GLint)s.st->fog.mode); }},
    {GL_MATRIX_MODE, KGL_READ { o.I((GLint)s.st->transform.matrixMode); }},
    {GL_AUX_BUFFERS, KGL_READ { o.I(s.rm->auxBuffers); }},
    {GL_RENDER_MODE, KGL_READ { o.I((GLint)s.gc->renderMode); }},
    {GL_INDEX_BITS, KGL_READ { o.I(s.rm->colorIndexBits); }},
    {GL_RED_BITS, KGL_READ { o.I(s.rm->redBits); }},
    {GL_GREEN_BITS, KGL_READ { o.I(s.rm->greenBits); }},
    {GL_BLUE_BITS, KGL_READ { o.I(s.rm->blueBits); }},
    {GL_ALPHA_BITS, KGL_READ { o.I(s.rm->alphaBits); }},
    {GL_DEPTH_BITS, KGL_READ { o.I(s.rm->depthSize); }},
    {GL_STENCIL_BITS, KGL_READ { o.I(s.rm->stencilSize); }},
    {GL_ACCUM_RED_BITS, KGL_READ { o.I(s.rm->redAccumBits); }},
    {GL_ACCUM_GREEN_BITS, KGL_READ { o.I(s.rm->greenAccumBits); }},
    {GL_ACCUM_BLUE_BITS, KGL_READ { o.I(s.rm->blueAccumBits); }},
    {GL_ACCUM_ALPHA_BITS, KGL_READ { o.I(s.rm->alphaAccumBits); }},
    {GL_MAP1_GRID_SEGMENTS, KGL_READ { o.I(s.st->evaluator.u1.n); }},
    {GL_MAP2_GRID_SEGMENTS, KGL_READ { o.I(s.st->evaluator.u2.n); o.I(s.st->evaluator.v2.n); }},
    {GL_VERTEX_ARRAY_SIZE, KGL_READ { o.I(s.va->vertexSize); }},
    {GL_VERTEX_ARRAY_TYPE, KGL_READ { o.I((GLint)s.va->vertexType); }},
    {GL_VERTEX_ARRAY_STRIDE, KGL_READ { o.I(s.va->vertexStride); }},
    {GL_VERTEX_ARRAY_COUNT_EXT, KGL_READ { o.I(s.va->vertexCount); }},
    {GL_NORMAL_ARRAY_TYPE, KGL_READ { o.I((GLint)s.va->normalType); }},
    {GL_NORMAL_ARRAY_STRIDE, KGL_READ { o.I(s.va->normalStride); }},
    {GL_NORMAL_ARRAY_COUNT_EXT, KGL_READ { o.I(s.va->normalCount); }},
    {GL_COLOR_ARRAY_SIZE, KGL_READ { o.I(s.va->colorSize); }},
    {GL_COLOR_ARRAY_TYPE, KGL_READ { o.I((GLint)s.va->colorType); }},
    {GL_COLOR_ARRAY_STRIDE, KGL_READ { o.I(s.va->colorStride); }},
    {GL_COLOR_ARRAY_COUNT_EXT, KGL_READ { o.I(s.va->colorCount); }},
    {GL_INDEX_ARRAY_TYPE, KGL_READ { o.I((GLint)s.va->indexType); }},
    {GL_INDEX_ARRAY_STRIDE, KGL_READ { o.I(s.va->indexStride); }},
    {GL_INDEX_ARRAY_COUNT_EXT, KGL_READ { o.I(s.va->indexCount); }},
    {GL_TEXTURE_COORD_ARRAY_SIZE, KGL_READ { o.I(s.va->texCoordSize); }},
    {GL_TEXTURE_COORD_ARRAY_TYPE, KGL_READ { o.I((GLint)s.va->texCoordType); }},
    {GL_TEXTURE_COORD_ARRAY_STRIDE, KGL_READ { o.I(s.va->texCoordStride); }},
    {GL_TEXTURE_COORD_ARRAY_COUNT_EXT, KGL_READ { o.I(s.va->texCoordCount); }},
    {GL_EDGE_FLAG_ARRAY_STRIDE, KGL_READ { o.I(s.va->edgeFlagStride); }},
    {GL_EDGE_FLAG_ARRAY_COUNT_EXT, KGL_READ { o.I(s.va->edgeFlagCount); }},
    {GL_FEEDBACK_BUFFER_SIZE, KGL_READ { o.I(s.gc->feedback.resultLength); }},
    {GL_FEEDBACK_BUFFER_TYPE, KGL_READ { o.I((GLint)s.gc->feedback.type); }},
    {GL_SELECTION_BUFFER_SIZE, KGL_READ { o.I(s.gc->select.resultLength); }},
    {GL_VIEWPORT, KGL_READ {
        // Kept as floats; reported as the integers they stand for.
        o.I(truncSat(s.st->viewport.x));
        o.I(truncSat(s.st->viewport.y));
        o.I(truncSat(s.st->viewport.width));
        o.I(truncSat(s.st->viewport.height));
    }},
    {GL_MODELVIEW_STACK_DEPTH, KGL_READ {
        o.I((GLint)(s.gc->transform.modelView - s.gc->transform.modelViewStack) + 1);
    }},
    {GL_PROJECTION_STACK_DEPTH, KGL_READ {
        o.I((GLint)(s.gc->transform.projection - s.gc->transform.projectionStack) + 1);
    }},
    {GL_TEXTURE_STACK_DEPTH, KGL_READ {
        o.I((GLint)(s.gc->transform.texture - s.gc->transform.textureStack) + 1);
    }},
    {GL_ATTRIB_STACK_DEPTH, KGL_READ {
        o.I((GLint)(s.gc->attributes.stackPointer - s.gc->attributes.stack));
    }},
    {GL_CLIENT_ATTRIB_STACK_DEPTH, KGL_READ {
        o.I((GLint)(s.gc->attributes.clientStackPointer - s.gc->attributes.clientStack));
    }},
    {GL_NAME_STACK_DEPTH, KGL_READ {
        o.I(s.gc->select.sp ? (GLint)(s.gc->select.sp - s.gc->select.stack) : 0);
    }},
    {GL_MAX_EVAL_ORDER, KGL_READ { o.I(16); }},
    {GL_MAX_LIGHTS, KGL_READ { o.I(8); }},
    {GL_MAX_CLIP_PLANES, KGL_READ { o.I(6); }},
    {GL_MAX_ATTRIB_STACK_DEPTH, KGL_READ { o.I(__GL_ATTRIB_STACK_DEPTH); }},
    {GL_MAX_CLIENT_ATTRIB_STACK_DEPTH, KGL_READ { o.I(__GL_ATTRIB_STACK_DEPTH); }},
    {GL_MAX_MODELVIEW_STACK_DEPTH, KGL_READ { o.I(__GL_MODELVIEW_STACK_DEPTH); }},
    {GL_MAX_PROJECTION_STACK_DEPTH, KGL_READ { o.I(__GL_PROJECTION_STACK_DEPTH); }},
    {GL_MAX_TEXTURE_STACK_DEPTH, KGL_READ { o.I(__GL_TEXTURE_STACK_DEPTH); }},
    {GL_MAX_NAME_STACK_DEPTH, KGL_READ { o.I(__GL_NAME_STACK_DEPTH); }},

    // --- context state, float class
    {GL_CURRENT_INDEX, KGL_READ { o.F(s.st->current.userColorIndex); }},
    {GL_CURRENT_TEXTURE_COORDS, KGL_READ {
        o.F(s.st->current.texture.x); o.F(s.st->current.texture.y);
        o.F(s.st->current.texture.z); o.F(s.st->current.texture.w);
    }},
    {GL_CURRENT_RASTER_TEXTURE_COORDS, KGL_READ {
        const __glCoord &t = s.st->current.rasterPos.texture;
        o.F(t.x); o.F(t.y); o.F(t.z); o.F(t.w);
    }},
    {GL_CURRENT_RASTER_POSITION, KGL_READ {
        if (s.st->current.validRasterPos == 1) {
            // Slot 0 of the vertex machine holds the raster position. OpenGL defines the answer as
            // window x, y and z followed by the clip coordinate w, so the fourth value comes from
            // clip and not from window.
            o.F(s.vx->window[0].x); o.F(s.vx->window[0].y); o.F(s.vx->window[0].z); o.F(s.vx->clip[0].w);
        } else {
            // Without a valid raster position slot 0 is not read at all, and the answer still has
            // its four values, all zero.
            o.F(0); o.F(0); o.F(0); o.F(0);
        }
    }},
    {GL_CURRENT_RASTER_DISTANCE, KGL_READ {
        // Kept by the raster position itself: the eye coordinates of slot 0
        // are only computed when the state needs them.
        o.F(s.st->current.rasterDistance);
    }},
    {GL_CURRENT_RASTER_INDEX, KGL_READ {
        if (s.rm->rgbMode)
            o.F(1.0f);
        else
            o.F((GLfloat)(s.st->current.rasterPos.frontColor.Pack & 0xFFFFu) / 16.0f);
    }},
    {GL_FOG_DENSITY, KGL_READ { o.F(s.st->fog.density); }},
    {GL_FOG_START, KGL_READ { o.F(s.st->fog.start); }},
    {GL_FOG_END, KGL_READ { o.F(s.st->fog.end); }},
    {GL_MAP1_GRID_DOMAIN, KGL_READ { o.F(s.st->evaluator.u1.start); o.F(s.st->evaluator.u1.finish); }},
    {GL_MAP2_GRID_DOMAIN, KGL_READ {
        o.F(s.st->evaluator.u2.start); o.F(s.st->evaluator.u2.finish);
        o.F(s.st->evaluator.v2.start); o.F(s.st->evaluator.v2.finish);
    }},
    {GL_MODELVIEW_MATRIX, readMatrix},
    {GL_PROJECTION_MATRIX, readMatrix},
    {GL_TEXTURE_MATRIX, readMatrix},

    // --- context state, boolean class
    {GL_EDGE_FLAG, KGL_READ { o.B(s.st->current.edgeTag); }},
    {GL_CURRENT_RASTER_POSITION_VALID, KGL_READ { o.B(s.st->current.validRasterPos); }},
    {GL_LIGHT_MODEL_LOCAL_VIEWER, KGL_READ { o.B(s.st->light.model.localViewer); }},
    {GL_LIGHT_MODEL_TWO_SIDE, KGL_READ { o.B(s.st->light.model.twoSided); }},
    {GL_INDEX_MODE, KGL_READ { o.B(s.rm->colorIndexMode); }},
    {GL_RGBA_MODE, KGL_READ { o.B(s.rm->rgbMode); }},
    {GL_DOUBLEBUFFER, KGL_READ { o.B(s.rm->haveBackBuffer); }},
    {GL_STEREO, KGL_READ { o.B(false); }},

    // --- context state, colour classes
    {GL_CURRENT_COLOR, KGL_READ {
        const __glColor &c = s.vx->matcolor[s.vx->nC];
        o.C(c.r); o.C(c.g); o.C(c.b); o.C(c.a);
    }},
    {GL_CURRENT_NORMAL, KGL_READ {
        const __glCoord3 &n = s.vx->normal[s.vx->nN];
        o.C(n.x); o.C(n.y); o.C(n.z);
    }},
    {GL_LIGHT_MODEL_AMBIENT, KGL_READ {
        const __glColor &c = s.st->light.model.ambient;
        o.C4(c.r, c.g, c.b, c.a);
    }},
    {GL_CURRENT_RASTER_COLOR, KGL_READ {
        if (s.rm->colorIndexMode) {
            // Colour index mode has no RGBA raster colour to report, so four ones stand in. They
            // go into the float buffer, and their integer form therefore comes from roundSat and
            // not from the colour scale used in the other branch.
            o.F(1.0f); o.F(1.0f); o.F(1.0f); o.F(1.0f);
        } else {
            // The reference has to be taken before the next line, where the name s stops meaning
            // the reader's Src and becomes the scale.
            const __glColorBands &b = s.st->current.rasterPos.frontColor.Bands;
            const GLfloat s = byteScale();
            // Bytes become components in [0, 1]: 255 gives 1.0, 128 about 0.502. C4 keeps them in
            // the colour class, so glGetIntegerv spreads them over the integer range instead of
            // rounding them to 0 or 1.
            o.C4(b.Red * s, b.Green * s, b.Blue * s, b.Alpha * s);
        }
    }},

    // --- rasterizer record, integer class
    {GL_LINE_STIPPLE_PATTERN, KGL_READ { o.I(s.ra->Line.StipplePattern); }},
    {GL_LINE_STIPPLE_REPEAT, KGL_READ { o.I(s.ra->Line.StippleFactor); }},
    {GL_DEPTH_FUNC, KGL_READ { o.I(s.ra->Depth.Func); }},
    {GL_STENCIL_CLEAR_VALUE, KGL_READ { o.I((GLint)s.ra->Stencil.Clear); }},
    {GL_STENCIL_FUNC, KGL_READ { o.I(s.ra->Stencil.Func); }},
    {GL_STENCIL_VALUE_MASK, KGL_READ { o.I((GLint)s.ra->Stencil.CmpMask); }},
    {GL_STENCIL_FAIL, KGL_READ { o.I(s.ra->Stencil.Fail); }},
    {GL_STENCIL_PASS_DEPTH_FAIL, KGL_READ { o.I(s.ra->Stencil.Pass); }},
    {GL_STENCIL_PASS_DEPTH_PASS, KGL_READ { o.I(s.ra->Stencil.ZPass); }},
    {GL_STENCIL_REF, KGL_READ { o.I((GLint)s.ra->Stencil.Reference); }},
    {GL_STENCIL_WRITEMASK, KGL_READ { o.I((GLint)s.ra->Stencil.WriteMask); }},
    {GL_ALPHA_TEST_FUNC, KGL_READ { o.I(s.ra->Color.AlphaFunc); }},
    {GL_BLEND_DST, KGL_READ { o.I(s.ra->Color.BlendDstOp); }},
    {GL_BLEND_SRC, KGL_READ { o.I(s.ra->Color.BlendSrcOp); }},
    {GL_LOGIC_OP_MODE, KGL_READ { o.I(s.ra->Color.LogicOpFunc); }},
    {GL_DRAW_BUFFER, KGL_READ { o.I(s.ra->Color.DrawBuffer); }},
    {GL_INDEX_WRITEMASK, KGL_READ { o.I((GLint)s.ra->Color.MaskI); }},
    {GL_BLEND_EQUATION_EXT, KGL_READ {
        o.I(s.ra->Color.BlendEqu);
    }, kBlendMinMax},
    {GL_READ_BUFFER, KGL_READ { o.I(s.ra->Pixel.ReadBuffer); }},
    {GL_SCISSOR_BOX, KGL_READ {
        o.I(s.ra->Scissor.X); o.I(s.ra->Scissor.Y);
        o.I((GLint)s.ra->Scissor.Width); o.I((GLint)s.ra->Scissor.Height);
    }},
    {GL_PERSPECTIVE_CORRECTION_HINT, KGL_READ { o.I(s.ra->Hint.Perspective); }},
    {GL_POINT_SMOOTH_HINT, KGL_READ { o.I(s.ra->Hint.PointSmooth); }},
    {GL_LINE_SMOOTH_HINT, KGL_READ { o.I(s.ra->Hint.LineSmooth); }},
    {GL_POLYGON_SMOOTH_HINT, KGL_READ { o.I(s.ra->Hint.PolygonSmooth); }},
    {GL_FOG_HINT, KGL_READ { o.I(s.ra->Hint.Fog); }},
    {__GL_SUBPIXEL_HINT_ZOR, KGL_READ { o.I(s.ra->Hint.Subpixel); }},
    {GL_INDEX_SHIFT, KGL_READ { o.I(s.ra->Pixel.IndexShift); }},
    {GL_INDEX_OFFSET, KGL_READ { o.I(s.ra->Pixel.IndexOffset); }},
    {GL_UNPACK_ROW_LENGTH, KGL_READ { o.I(s.ps->UnpackRowLength); }},
    {GL_UNPACK_SKIP_ROWS, KGL_READ { o.I(s.ps->UnpackSkipRows); }},
    {GL_UNPACK_SKIP_PIXELS, KGL_READ { o.I(s.ps->UnpackSkipPixels); }},
    {GL_UNPACK_ALIGNMENT, KGL_READ { o.I((GLint)s.ps->UnpackAlignment); }},
    {GL_PACK_ROW_LENGTH, KGL_READ { o.I(s.ps->PackRowLength); }},
    {GL_PACK_SKIP_ROWS, KGL_READ { o.I(s.ps->PackSkipRows); }},
    {GL_PACK_SKIP_PIXELS, KGL_READ { o.I(s.ps->PackSkipPixels); }},
    {GL_PACK_ALIGNMENT, KGL_READ { o.I((GLint)s.ps->PackAlignment); }},
    {GL_PACK_SKIP_IMAGES_EXT, readImageStore3D, kTexture3D},
    {GL_PACK_IMAGE_HEIGHT_EXT, readImageStore3D, kTexture3D},
    {GL_UNPACK_SKIP_IMAGES_EXT, readImageStore3D, kTexture3D},
    {GL_UNPACK_IMAGE_HEIGHT_EXT, readImageStore3D, kTexture3D},
    {GL_PIXEL_MAP_I_TO_I_SIZE, KGL_READ { o.I((GLint)s.mi->PixmapItoIsize); }},
    {GL_PIXEL_MAP_S_TO_S_SIZE, KGL_READ { o.I((GLint)s.mi->PixmapStoSsize); }},
    {GL_PIXEL_MAP_I_TO_R_SIZE, KGL_READ { o.I((GLint)s.mi->PixmapItoRsize); }},
    {GL_PIXEL_MAP_I_TO_G_SIZE, KGL_READ { o.I((GLint)s.mi->PixmapItoGsize); }},
    {GL_PIXEL_MAP_I_TO_B_SIZE, KGL_READ { o.I((GLint)s.mi->PixmapItoBsize); }},
    {GL_PIXEL_MAP_I_TO_A_SIZE, KGL_READ { o.I((GLint)s.mi->PixmapItoAsize); }},
    {GL_PIXEL_MAP_R_TO_R_SIZE, KGL_READ { o.I((GLint)s.mi->PixmapRtoRsize); }},
    {GL_PIXEL_MAP_G_TO_G_SIZE, KGL_READ { o.I((GLint)s.mi->PixmapGtoGsize); }},
    {GL_PIXEL_MAP_B_TO_B_SIZE, KGL_READ { o.I((GLint)s.mi->PixmapBtoBsize); }},
    {GL_PIXEL_MAP_A_TO_A_SIZE, KGL_READ { o.I((GLint)s.mi->PixmapAtoAsize); }},
    {GL_TEXTURE_BINDING_1D, KGL_READ { o.I(s.ra->Texture.Object1D ? (GLint)s.ra->Texture.Object1D->Name : 0); }},
    {GL_TEXTURE_BINDING_2D, KGL_READ { o.I(s.ra->Texture.Object2D ? (GLint)s.ra->Texture.Object2D->Name : 0); }},
    {GL_TEXTURE_3D_BINDING_EXT, KGL_READ {
        o.I(s.ra->Texture.Object3D ? (GLint)s.ra->Texture.Object3D->Name : 0);
    }, kTexture3D},
    {GL_MAX_TEXTURE_SIZE, KGL_READ { o.I((GLint)s.pr->TextureSizeMax); }},
    {GL_MAX_PIXEL_MAP_TABLE, KGL_READ { o.I((GLint)s.pr->PixelMapTableMax); }},
    {GL_MAX_VIEWPORT_DIMS, KGL_READ { o.I((GLint)s.pr->ViewportWidthMax); o.I((GLint)s.pr->ViewportHeightMax); }},
    {GL_SUBPIXEL_BITS, KGL_READ { o.I((GLint)s.pr->SubpixelBits); }},
    {GL_MAX_3D_TEXTURE_SIZE_EXT, KGL_READ {
        o.I((GLint)s.pr->TextureSize3DMax);
    }, kTexture3D},

    // --- rasterizer record, float class
    {GL_POINT_SIZE, KGL_READ { o.F(s.ra->Point.Size); }},
    {GL_POINT_SIZE_RANGE, KGL_READ { o.F(s.pr->PointSizeMin); o.F(s.pr->PointSizeMax); }},
    {GL_POINT_SIZE_GRANULARITY, KGL_READ { o.F(s.pr->PointSizeGranularity); }},
    {GL_LINE_WIDTH, KGL_READ { o.F(s.ra->Line.Width); }},
    {GL_LINE_WIDTH_RANGE, KGL_READ { o.F(s.pr->LineWidthMin); o.F(s.pr->LineWidthMax); }},
    {GL_LINE_WIDTH_GRANULARITY, KGL_READ { o.F(s.pr->LineWidthGranularity); }},
    {GL_FOG_INDEX, KGL_READ { o.F(s.ra->Fog.Index); }},
    {GL_INDEX_CLEAR_VALUE, KGL_READ { o.F(s.ra->Color.ClearI); }},
    {GL_RED_SCALE, KGL_READ { o.F(s.ra->Pixel.RedScale); }},
    {GL_GREEN_SCALE, KGL_READ { o.F(s.ra->Pixel.GreenScale); }},
    {GL_BLUE_SCALE, KGL_READ { o.F(s.ra->Pixel.BlueScale); }},
    {GL_ALPHA_SCALE, KGL_READ { o.F(s.ra->Pixel.AlphaScale); }},
    {GL_DEPTH_SCALE, KGL_READ { o.F(s.ra->Pixel.DepthScale); }},
    {GL_RED_BIAS, KGL_READ { o.F(s.ra->Pixel.RedBias); }},
    {GL_GREEN_BIAS, KGL_READ { o.F(s.ra->Pixel.GreenBias); }},
    {GL_BLUE_BIAS, KGL_READ { o.F(s.ra->Pixel.BlueBias); }},
    {GL_ALPHA_BIAS, KGL_READ { o.F(s.ra->Pixel.AlphaBias); }},
    {GL_DEPTH_BIAS, KGL_READ { o.F(s.ra->Pixel.DepthBias); }},
    {GL_ZOOM_X, KGL_READ { o.F(s.ra->Pixel.ZoomX); }},
    {GL_ZOOM_Y, KGL_READ { o.F(s.ra->Pixel.ZoomY); }},
    {GL_POLYGON_OFFSET_FACTOR, KGL_READ { o.F(s.ra->Polygon.Factor); }},
    {GL_POLYGON_OFFSET_BIAS_EXT, KGL_READ { o.F(s.ra->Polygon.Bias); }},
    {GL_POLYGON_OFFSET_UNITS, KGL_READ {
        o.F(s.pr->ResolvableZ != 0.0f ? s.ra->Polygon.Bias / s.pr->ResolvableZ : 0.0f);
    }},
    // The alpha reference is a colour component, and depth values read as
    // integers on the colour scale too, as OpenGL asks.
    {GL_ALPHA_TEST_REF, KGL_READ { o.C(s.ra->Color.AlphaRef); }},
    {GL_DEPTH_RANGE, KGL_READ { o.C((GLfloat)s.st->viewport.zNear); o.C((GLfloat)s.st->viewport.zFar); }},
    {GL_DEPTH_CLEAR_VALUE, KGL_READ { o.C(s.ra->Depth.Clear); }},

    // --- rasterizer record, boolean class
    {GL_DEPTH_WRITEMASK, KGL_READ { o.B(s.ra->Depth.WriteEnable); }},
    {GL_UNPACK_SWAP_BYTES, KGL_READ { o.B(s.ps->UnpackSwapBytes); }},
    {GL_UNPACK_LSB_FIRST, KGL_READ { o.B(s.ps->UnpackLsbFirst); }},
    {GL_PACK_SWAP_BYTES, KGL_READ { o.B(s.ps->PackSwapBytes); }},
    {GL_PACK_LSB_FIRST, KGL_READ { o.B(s.ps->PackLsbFirst); }},
    {GL_MAP_COLOR, KGL_READ { o.B(s.ra->Pixel.MapColor); }},
    {GL_MAP_STENCIL, KGL_READ { o.B(s.ra->Pixel.MapStencil); }},
    {GL_COLOR_WRITEMASK, KGL_READ {
        GLuint m = s.ra->Color.MaskRGBA;
        o.B(m & s.rc->Visual.RedMask);
        o.B(m & s.rc->Visual.GreenMask);
        o.B(m & s.rc->Visual.BlueMask);
        o.B(m & s.rc->Visual.AlphaMask);
    }},

    // --- rasterizer record, colour classes
    {GL_ACCUM_CLEAR_VALUE, KGL_READ {
        o.C(s.ra->Accum.ClearR); o.C(s.ra->Accum.ClearG); o.C(s.ra->Accum.ClearB); o.C(s.ra->Accum.ClearA);
    }},
    {GL_FOG_COLOR, KGL_READ { o.C4(s.ra->Fog.Red, s.ra->Fog.Green, s.ra->Fog.Blue, s.ra->Fog.Alpha); }},
    {GL_COLOR_CLEAR_VALUE, KGL_READ {
        o.C4(s.ra->Color.ClearR, s.ra->Color.ClearG, s.ra->Color.ClearB, s.ra->Color.ClearA);
    }},
};
#undef KGL_READ

// The table sorted by name, for a binary search; each name appears once.
constexpr auto kGets = [] {
    // The array takes its size from the table, so adding an entry needs no count to be changed.
    // Copy and sort run while compiling, which leaves no start-up step and no order of
    // initialisation to care about.
    std::array<GetEntry, std::size(kGetTable)> t{};
    std::copy(std::begin(kGetTable), std::end(kGetTable), t.begin());
    // The order here must be the one collect's search uses, ascending by pname; changing one
    // without the other would make the search miss names that are present.
    std::sort(t.begin(), t.end(), [](const GetEntry &a, const GetEntry &b) { return a.pname < b.pname; });
    return t;
}();

// Comparing neighbours is enough, because sorting has brought equal names together. A repeated
// name would otherwise go unnoticed: the search stops at the first of two equal entries, and the
// sort does not promise which one that is.
constexpr bool eachNameOnce()
{
    for (size_t i = 1; i < kGets.size(); ++i)
        if (kGets[i - 1].pname == kGets[i].pname)
            return false;
    return true;
}
static_assert(eachNameOnce(), "a name appears once in the query table");

// Gathers the values of pname; false for a name the table does not hold
// (or an extension name whose extension is absent).
bool collect(__glContextRec *gc, GLenum pname, Collected &o)
{
    // Finds the first entry whose name is not below pname. A name that lies between two entries
    // lands on the larger one, and a name above them all gives end(), so a result alone does not
    // mean a match.
    const auto it = std::lower_bound(kGets.begin(), kGets.end(), pname,
                                     [](const GetEntry &e, GLenum p) { return e.pname < p; });
    // The test for end() has to come first, since end() must not be dereferenced.
    if (it == kGets.end() || it->pname != pname)
        return false;
    // A known name whose extension is missing gives the same false as an unknown one, so the
    // caller records GL_INVALID_ENUM for both. This is settled before the reader runs, and o is
    // still empty then.
    const __glExtensions ext = gc->extensionFlags;
    if ((it->need == kBlendMinMax && !ext.blendMinMax) || (it->need == kTexture3D && !ext.texture3D))
        return false;
    RasterContext *rc = gc->rasterContext;
    // The initialisers are matched to Src's fields by position, so the two lists have to change
    // together.
    const Src s{gc, rc, &rc->Attrs, &rc->Client.Pixel, &rc->Misc, &rc->Properties,
                &gc->state, &gc->vertex, &gc->raster, &gc->state.vertArray};
    it->read(s, pname, o);
    return true;
}

} // namespace

extern "C" {

// Works out three readings of each value, as a number, a boolean and an integer, and then stores
// the one the result type calls for. Each reading is taken from the source and not from another
// reading: a float 0.25 is GL_TRUE because it is not zero, whatever its integer form is. The
// params buffer must have room for count values of the result type.
void __glConvertResult(__glContextRec *, GLint srcClass, const void *values, GLint resultType, void *params,
                       GLint count)
{
    // The range test covers the four result types because their values run from 1 to 4 without a
    // gap. A type outside it writes nothing and records no error.
    if (resultType < RT_FLOAT || resultType > RT_BOOL)
        return;
    // For the numeric result types a CLS_COLOR4 source is taken to hold four values whatever count
    // was passed, so values must really have four and params room for four. Only the boolean form
    // goes by the caller's count.
    if (srcClass == CLS_COLOR4 && resultType != RT_BOOL)
        count = 4;
    for (GLint k = 0; k < count; k++) {
        double d;      // the value as a number
        bool nonzero;  // its boolean reading (an unordered float counts as not zero)
        GLint asInt;   // its integer reading
        switch (srcClass) {
        case CLS_FLOAT: {
            GLfloat f = static_cast<const GLfloat *>(values)[k];
            // Widening a float to double loses nothing, so a float read back as a float or a
            // double is the stored value exactly.
            d = f;
            nonzero = !(f == 0.0f);
            asInt = roundSat(d);
            break;
        }
        case CLS_INT: {
            // The integer goes to asInt directly, without a detour through floating point. A
            // double also holds every 32-bit integer exactly, but the float result may round:
            // 16777217 comes back from glGetFloatv as 16777216.
            GLint i = static_cast<const GLint *>(values)[k];
            d = i;
            nonzero = i != 0;
            asInt = i;
            break;
        }
        case CLS_BOOL: {
            // Any byte other than 0 counts as true and is brought to 1, so a stored 0xFF reads as
            // 1 and not as 255 in the numeric forms.
            GLubyte b = static_cast<const GLubyte *>(values)[k];
            nonzero = b != 0;
            d = nonzero ? 1.0 : 0.0;
            asInt = nonzero ? 1 : 0;
            break;
        }
        case CLS_COLOR:
        case CLS_COLOR4: {
            // Differs from the plain float class only in the integer reading. OpenGL has a colour
            // component of 1.0 read as the largest GLint, where an ordinary float of 1.0 reads as
            // 1; the value alone cannot tell the two apart, which is why the class travels with
            // it.
            GLfloat f = static_cast<const GLfloat *>(values)[k];
            d = f;
            nonzero = !(f == 0.0f);
            asInt = colorToInt(d);
            break;
        }
        // The class is checked before anything is stored, so an unknown class leaves params as it
        // was.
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

// Answers a name in three steps: ask whether it is a capability, otherwise look it up with
// collect, then hand the one filled buffer to __glConvertResult. params is untyped here, so
// resultType must describe what the pointer really leads to.
void __glDoGet(GLenum pname, void *params, GLint resultType)
{
    __glContextRec *gc = __gl.context;
    // The result has three meanings: a negative one says that pname is no capability and the
    // search goes on, while 0 and above is the state of a capability. Capabilities are asked
    // first, so a name known there never reaches the table.
    GLint enabled = __glIsEnabledCap(gc, pname);
    if (enabled >= 0) {
        // A capability is a single value of the boolean class, so glGetIntegerv and glGetFloatv
        // give 0 or 1 for it.
        GLubyte b = (GLubyte)enabled;
        if (params)
            __glConvertResult(gc, CLS_BOOL, &b, resultType, params, 1);
        return;
    }
    Collected o;
    // The lookup runs even when params is null, so an unknown name is still reported as
    // GL_INVALID_ENUM; the null test after it only holds back the writing.
    if (!collect(gc, pname, o)) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    if (!params)
        return;
    // The order of these tests does not matter as long as a reader fills one buffer per call. If
    // one filled two, the later one in this chain would be dropped without a sign.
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

// The result type is the only thing that tells the converter how wide the caller's elements are.
// Pairing a pointer with the wrong one would write past the buffer, for instance eight bytes for
// each GLfloat.
void _out_GetBooleanv(GLenum pname, GLboolean *params) { __glDoGet(pname, params, RT_BOOL); }
void _out_GetIntegerv(GLenum pname, GLint *params) { __glDoGet(pname, params, RT_INT); }
void _out_GetFloatv(GLenum pname, GLfloat *params) { __glDoGet(pname, params, RT_FLOAT); }
void _out_GetDoublev(GLenum pname, GLdouble *params) { __glDoGet(pname, params, RT_DOUBLE); }

// --- errors and strings -----------------------------------------------------------
GLenum _out_GetError(void)
{
    __glContextRec *gc = __gl.context;
    // With no current context there is nowhere an error could have been kept, so the answer is
    // GL_NO_ERROR.
    if (!gc)
        return GL_NO_ERROR;
    GLenum e = (GLenum)gc->error;
    // The context's own error goes first, and the rasterizer is asked only when there is none.
    // When the context does hold an error, that call returns it and leaves the rasterizer unasked
    // until the next glGetError. The method is optional, hence the test before the call.
    if (e == GL_NO_ERROR && gc->methods.GetError)
        e = gc->methods.GetError(gc->rasterContext);
    // Reading an error clears it, so a second call with nothing new in between does not report the
    // context's error again.
    gc->error = GL_NO_ERROR;
    return e;
}

GLenum _in_GetError(void)
{
    // This follows what OpenGL lays down for glGetError between glBegin and glEnd: the call is
    // itself an error and returns 0. An error already pending is not handed out here.
    __glSetError(__gl.context, GL_INVALID_OPERATION);
    return 0;
}

// The strings are returned where the context and the rasterizer keep them, without a copy, so the
// caller must neither free nor change them. Without a context, and for an unknown name, the result
// is null; only the unknown name records an error, since an error needs a context to be kept in.
const GLubyte *_out_GetString(GLenum name)
{
    __glContextRec *gc = __gl.context;
    if (!gc)
        return nullptr;
    switch (name) {
    case GL_VENDOR:
        return gc->vendor;
    case GL_RENDERER:
        // The renderer string comes from the rasterizer's version record, while the other three
        // are the context's own.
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
    // Left unset on purpose: every case assigns it, and the default returns before it is used.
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
    // As in the other getters, the name has been checked by now, so a null params still lets a bad
    // name be reported. The cast drops const only because the OpenGL signature hands out a plain
    // pointer; nothing is written through it here.
    if (params)
        *params = const_cast<void *>(p);
}

// --- clip planes --------------------------------------------------------------------
void _out_GetClipPlane(GLenum plane, GLdouble *equation)
{
    __glContextRec *gc = __gl.context;
    // Valid names are GL_CLIP_PLANE0 to GL_CLIP_PLANE0 + 5, the six planes reported for
    // GL_MAX_CLIP_PLANES. The lower bound has to be tested before the subtraction below, because
    // the names are unsigned and a smaller one would wrap to a huge index.
    if (plane < GL_CLIP_PLANE0 || plane >= GL_CLIP_PLANE0 + 6) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    if (!equation)
        return;
    // OpenGL reports a clip plane in eye coordinates, so the caller gets the plane as it is kept
    // and not necessarily the numbers that were passed to glClipPlane.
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
    // At most one of the two pointers is set, and which one it is tells getPixelMap the type of
    // the entries. They point into the rasterizer's tables, which this record does not own.
    const GLuint *ints;
    const GLfloat *floats;
    // The number of entries, not of bytes; it is also how many values the getter writes.
    GLuint size;
    bool color;  // a colour map: entries in [0, 1]
};

// Turns a map name into its table, its length and how its entries are to be scaled. On false *r
// has not been touched and must not be read, which is why getPixelMap leaves at once in that case.
static bool findPixelMap(__glContextRec *gc, GLenum map, PixelMapRef *r)
{
    const RasterMisc *m = &gc->rasterContext->Misc;
    switch (map) {
    case GL_PIXEL_MAP_S_TO_S: *r = {m->PixmapStoSp, nullptr, m->PixmapStoSsize, false}; return true;
    // This map yields indices, so although its entries are floats like those of the colour maps,
    // it is marked as no colour map and gets rounded instead of scaled.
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
    // The comparison of v with itself fails only for a NaN, which becomes 0. Everything else is
    // clamped to [0, 1], so the scaled result fits the target and the cast to unsigned is well
    // defined.
    double c = v == v ? (v < 0.0f ? 0.0 : v > 1.0f ? 1.0 : (double)v) : 0.0;
    // Adding a half before the floor rounds to the nearest step: 0.5 on the 16-bit scale is
    // 32767.5, and with the half 32768. The sum is done in double because a float cannot hold
    // 4294967295 exactly; an entry of 1.0 gives 4294967295.5, and the floor brings it back to the
    // full scale.
    return (GLuint)std::floor(c * full + 0.5);
}

static GLuint indexEntryToUnsigned(GLfloat v)
{
    // Catches NaN, zero and negative entries in one go, since none of them has an unsigned index
    // to round to.
    if (!(v == v) || v <= 0.0f)
        return 0;
    // As a float the limit rounds up to 2^32, so this catches exactly the values that would not
    // fit. The largest float below it is 4294967040.
    if (v >= 4294967295.0f)
        return 0xFFFFFFFFu;
    return (GLuint)std::lround((double)v);
}

// Serves the three pixel map getters. The caller's array must have room for the map's size, which
// glGetIntegerv reports under the matching size name; there is no length to check against here.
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
        // The pointers are tested for each entry, so a map with a size but no table writes
        // nothing.
        if (r.ints) {
            GLuint v = r.ints[k];
            if constexpr (std::is_same_v<T, GLfloat>)
                values[k] = (GLfloat)v;
            else
                values[k] = (T)v;  // the unsigned-short form keeps the low 16 bits
        } else if (r.floats) {
            // The float form returns the entry as stored, without clamping, so a value outside [0,
            // 1] shows there but not in the integer forms. For unsigned shorts a colour is scaled
            // to 65535 and fits, while an index loses its high bits: 65537.0 comes out as 1.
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
    // Only the integer form needs roundSat: a plain cast would drop the fraction, and its result
    // is undefined for a float outside the range of GLint. The other two types hold every float
    // exactly.
    if constexpr (std::is_same_v<T, GLint>)
        *out = roundSat(v);
    else
        *out = (T)v;
}

// Serves the three glGetMap forms. Target and query are both checked before v is looked at, so a
// bad name is reported even when v is null.
template <typename T>
static void getMap(GLenum target, GLenum query, T *v)
{
    __glContextRec *gc = __gl.context;
    const __glEvaluatorMachine *e = &gc->eval;
    // The nine one-dimensional targets have consecutive values from GL_MAP1_COLOR_4 to
    // GL_MAP1_VERTEX_4, and so do the nine two-dimensional ones. Both the range test here and the
    // array index below rest on that: GL_MAP1_VERTEX_3 is 7 above the first and selects entry 7.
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
            // Writes k components for each of the order control points: a map with k = 3 and order
            // 4 gives 12 values. The data pointer may be null, and then nothing is written and no
            // error is recorded.
            if (const GLfloat *d = e->eval1Data[i])
                for (size_t k = 0; k < (size_t)m.k * (size_t)m.order; k++)
                    putFloat(&v[k], d[k]);
        } else if (query == GL_ORDER) {
            v[0] = (T)m.order;
        } else {
            // The domain is the pair of u limits, first u1 and then u2, so v needs room for two
            // values here but for only one with GL_ORDER.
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
            // The u order comes first and the v order second, as OpenGL lays them out; the major
            // order is the one for u.
            v[0] = (T)m.majorOrder;
            v[1] = (T)m.minorOrder;
        } else {
            // Four limits in the order u1, u2, v1, v2.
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
    // Repacked because the unscale routines take a __glColor. Only GLint and GLfloat are used for
    // T; any other type would go to the float routine and fail to compile on the pointer.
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
    // Also guards the array index below: both ends are tested on the unsigned name, so the
    // subtraction cannot wrap and stays under __GL_NUMBER_OF_LIGHTS.
    if (light < GL_LIGHT0 || light >= GL_LIGHT0 + __GL_NUMBER_OF_LIGHTS) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    const __glLightSourceState *s = &gc->state.light.source[light - GL_LIGHT0];
    // Chooses between two ways out. A property that sets color leaves through putColor, on the
    // colour scale; one that leaves it null sends the first n entries of v through putFloat, which
    // rounds for integers. A position must not be scaled like a colour, so the two are kept apart.
    const __glColor *color = nullptr;
    GLfloat v[4];
    // One value is the usual case, so the scalar properties below set only v[0]. A property with
    // more values has to raise n as well, and none may raise it beyond what it stored, because v
    // starts out unset.
    int n = 1;
    switch (pname) {
    case GL_AMBIENT: color = &s->ambient; break;
    case GL_DIFFUSE: color = &s->diffuse; break;
    case GL_SPECULAR: color = &s->specular; break;
    case GL_POSITION:
        v[0] = s->position.x; v[1] = s->position.y; v[2] = s->position.z; v[3] = s->position.w;
        n = 4;
        break;
    // The direction has three values and no w, so the caller's array may be shorter than the one
    // for a position.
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
    // Just the two single faces are accepted. GL_FRONT_AND_BACK, which is valid when a material is
    // set, ends in the default here, since the faces may differ and there is room for one answer.
    switch (face) {
    case GL_FRONT: m = &gc->state.light.front; break;
    case GL_BACK: m = &gc->state.light.back; break;
    default:
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    // Stays null for shininess and the colour indexes. The colour material test and the choice of
    // output further down both use that to tell them from the four colours.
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
    // With colour material tracking GL_AMBIENT_AND_DIFFUSE on GL_FRONT, a query for the front
    // diffuse colour returns the current colour, while front specular and everything about the
    // back still come from the stored material. The colour used is the same slot that
    // GL_CURRENT_COLOR reads, so the two queries agree.
    if (color && gc->raster.rgbMode && gc->state.enables.lighting.colorMaterial &&
        (ls->colorMaterialFace == GL_FRONT_AND_BACK || ls->colorMaterialFace == face) &&
        (ls->colorMaterialParam == pname ||
         (ls->colorMaterialParam == GL_AMBIENT_AND_DIFFUSE && (pname == GL_AMBIENT || pname == GL_DIFFUSE))))
        color = &gc->vertex.matcolor[gc->vertex.nC];
    if (color) {
        // By now color leads either to the stored property or to the current colour, and both
        // leave in the same form.
        const GLfloat c[4] = {color->r, color->g, color->b, color->a};
        putColor(params, c);
    } else if (pname == GL_SHININESS) {
        putFloat(&params[0], m->specularExponent);
    } else {
        // What remains is GL_COLOR_INDEXES, as the switch has turned every other name away.
        // OpenGL's order is ambient, diffuse, specular, and the caller needs room for three
        // values.
        putFloat(&params[0], m->cmapa);
        putFloat(&params[1], m->cmapd);
        putFloat(&params[2], m->cmaps);
    }
}

void _out_GetMaterialiv(GLenum face, GLenum pname, GLint *params) { getMaterial<GLint>(face, pname, params); }
void _out_GetMaterialfv(GLenum face, GLenum pname, GLfloat *params) { getMaterial<GLfloat>(face, pname, params); }
