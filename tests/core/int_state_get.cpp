// State queries, white-box: glGetBooleanv, glGetIntegerv, glGetFloatv and
// glGetDoublev for every name whose state exists, after a non-default value
// was stored, in all four forms; the conversions at their landmarks; the
// raster position's colour and validity; the pixel maps.
//
// The values are stored straight into the context and the rasterizer's
// record, so that what is checked is the query path alone, whatever the
// setters do with their arguments (many stored values here are ones no
// setter would leave: a negative line width, a NaN bias, a colour above 1).
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/context.h"
#include "kelpan/raster_test.h"
#include "gl_fixture.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// A context with all buffers and double buffering by default, so that the bit-depth and
// double-buffer rows have something to report. Index mode is asked for explicitly where it is
// needed.
struct Ctx : glfix::GLContext {
    explicit Ctx(unsigned mode = glfix::kAllBuffers | OGL_DOUBLE) : GLContext(mode) {}
    // Looked up from whatever is current at the time of the call, as is rc(), and not remembered
    // from construction. With two of these alive, both would answer for the current one.
    __glContextRec *gc() const { return glfix::currentGc(); }
    RasterContext *rc() const { return glfix::currentRc(); }
};

// How a stored value reads in the four forms.
enum Kind {
    // For example 1.5 reads as 2, -2.5 as -3 and 1e20 as INT_MAX.
    F,  // a float: integers round to nearest and saturate
    I,  // an integer
    // The integer form gives plain 0 or 1, with no scaling.
    B,  // a boolean
    // On this scale 1.0 reads as 2147483647, where a plain float 1.0 would read as 1. Putting a
    // name under the wrong kind therefore fails in the integer form while the float forms still
    // agree.
    C,  // a colour, a normal or a depth value: integers on the colour scale
};

// The expected float to integer conversion, written out here apart from the code under test.
GLint roundNearest(double v)
{
    // Has to come first: NaN fails both range comparisons below, and converting it to an integer
    // is undefined.
    if (std::isnan(v))
        return 0;
    // The limits are checked before the cast, because converting a double that is out of range for
    // the integer is undefined. Both limits are exact in a double.
    if (v >= 2147483647.0)
        return INT_MAX;
    if (v <= -2147483648.0)
        return INT_MIN;
    // Halves go away from zero. The negative side is mirrored because floor alone would not do it:
    // -2.5 + 0.5 floors to -2, while -floor(2.5 + 0.5) gives -3.
    return (GLint)(v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5));
}

// One query name, how to put a known value behind it, and what should come back. Some rows store
// nothing and expect a default or a fixed limit instead.
struct Row {
    const char *name;
    GLenum pname;
    Kind kind;
    // Receives the context and the rasterizer's record of a context made for this row alone, so it
    // may leave either in a state that would upset later calls.
    std::function<void(__glContextRec *, RasterContext *)> store;
    // The length counts too: it is the number of values the query must write, and the entry after
    // the last is checked to be untouched.
    std::vector<double> values;  // as stored (for B: 0 or 1)
};

// Expands to two initializers, the text and the value. The # operator takes the argument before
// macro expansion, so the text is the GL name and not its number. Rows for bare numbers write out
// both parts by hand.
#define N(x) #x, x

// Values that a float cannot hold exactly are written as (double)0.1f and the like. The integer
// form of a colour is computed from the stored float, and scaling the double 0.1 by about 2^31
// would give a different integer.
std::vector<Row> rows()
{
    // Captured by the one row that stores NaN.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Some expectations are derived from what is stored. A matrix stack pointer at element 2 means
    // depth 3, since the element pointed to is in use, whereas the name stack's sp at element 3
    // means depth 3, since it points past the last name. Polygon offset units are the bias divided
    // by the smallest resolvable depth: 0.75 / 0.25 = 3. A colour mask made of the red and blue
    // masks reads as 1, 0, 1, 0.
    return {
        // --- context state, integers
        {N(GL_LIST_BASE), I, [](auto gc, auto) { gc->state.list.listBase = 7; }, {7}},
        {N(GL_POLYGON_MODE), I,
         [](auto gc, auto) { gc->state.polygon.frontMode = GL_LINE; gc->state.polygon.backMode = GL_POINT; },
         {GL_LINE, GL_POINT}},
        {N(GL_CULL_FACE_MODE), I, [](auto gc, auto) { gc->state.polygon.cull = GL_FRONT; }, {GL_FRONT}},
        {N(GL_FRONT_FACE), I, [](auto gc, auto) { gc->state.polygon.frontFaceDirection = GL_CW; }, {GL_CW}},
        {N(GL_SHADE_MODEL), I, [](auto gc, auto) { gc->state.light.shadingModel = GL_FLAT; }, {GL_FLAT}},
        {N(GL_COLOR_MATERIAL_FACE), I, [](auto gc, auto) { gc->state.light.colorMaterialFace = GL_BACK; },
         {GL_BACK}},
        {N(GL_COLOR_MATERIAL_PARAMETER), I,
         [](auto gc, auto) { gc->state.light.colorMaterialParam = GL_EMISSION; }, {GL_EMISSION}},
        {N(GL_FOG_MODE), I, [](auto gc, auto) { gc->state.fog.mode = GL_LINEAR; }, {GL_LINEAR}},
        {N(GL_MATRIX_MODE), I, [](auto gc, auto) { gc->state.transform.matrixMode = GL_TEXTURE; }, {GL_TEXTURE}},
        {N(GL_MAP1_GRID_SEGMENTS), I, [](auto gc, auto) { gc->state.evaluator.u1.n = 5; }, {5}},
        {N(GL_MAP2_GRID_SEGMENTS), I,
         [](auto gc, auto) { gc->state.evaluator.u2.n = 3; gc->state.evaluator.v2.n = 4; }, {3, 4}},
        {N(GL_VERTEX_ARRAY_SIZE), I, [](auto gc, auto) { gc->state.vertArray.vertexSize = 3; }, {3}},
        {N(GL_VERTEX_ARRAY_TYPE), I, [](auto gc, auto) { gc->state.vertArray.vertexType = GL_SHORT; },
         {GL_SHORT}},
        {N(GL_VERTEX_ARRAY_STRIDE), I, [](auto gc, auto) { gc->state.vertArray.vertexStride = 12; }, {12}},
        {N(GL_VERTEX_ARRAY_COUNT_EXT), I, [](auto gc, auto) { gc->state.vertArray.vertexCount = 9; }, {9}},
        {N(GL_NORMAL_ARRAY_TYPE), I, [](auto gc, auto) { gc->state.vertArray.normalType = GL_BYTE; },
         {GL_BYTE}},
        {N(GL_NORMAL_ARRAY_STRIDE), I, [](auto gc, auto) { gc->state.vertArray.normalStride = 6; }, {6}},
        {N(GL_NORMAL_ARRAY_COUNT_EXT), I, [](auto gc, auto) { gc->state.vertArray.normalCount = 2; }, {2}},
        {N(GL_COLOR_ARRAY_SIZE), I, [](auto gc, auto) { gc->state.vertArray.colorSize = 3; }, {3}},
        {N(GL_COLOR_ARRAY_TYPE), I, [](auto gc, auto) { gc->state.vertArray.colorType = GL_UNSIGNED_BYTE; },
         {GL_UNSIGNED_BYTE}},
        {N(GL_COLOR_ARRAY_STRIDE), I, [](auto gc, auto) { gc->state.vertArray.colorStride = 4; }, {4}},
        {N(GL_COLOR_ARRAY_COUNT_EXT), I, [](auto gc, auto) { gc->state.vertArray.colorCount = 11; }, {11}},
        {N(GL_INDEX_ARRAY_TYPE), I, [](auto gc, auto) { gc->state.vertArray.indexType = GL_INT; }, {GL_INT}},
        {N(GL_INDEX_ARRAY_STRIDE), I, [](auto gc, auto) { gc->state.vertArray.indexStride = 8; }, {8}},
        {N(GL_INDEX_ARRAY_COUNT_EXT), I, [](auto gc, auto) { gc->state.vertArray.indexCount = 3; }, {3}},
        {N(GL_TEXTURE_COORD_ARRAY_SIZE), I, [](auto gc, auto) { gc->state.vertArray.texCoordSize = 2; }, {2}},
        {N(GL_TEXTURE_COORD_ARRAY_TYPE), I,
         [](auto gc, auto) { gc->state.vertArray.texCoordType = GL_DOUBLE; }, {GL_DOUBLE}},
        {N(GL_TEXTURE_COORD_ARRAY_STRIDE), I,
         [](auto gc, auto) { gc->state.vertArray.texCoordStride = 16; }, {16}},
        {N(GL_TEXTURE_COORD_ARRAY_COUNT_EXT), I,
         [](auto gc, auto) { gc->state.vertArray.texCoordCount = 5; }, {5}},
        {N(GL_EDGE_FLAG_ARRAY_STRIDE), I, [](auto gc, auto) { gc->state.vertArray.edgeFlagStride = 1; }, {1}},
        {N(GL_EDGE_FLAG_ARRAY_COUNT_EXT), I, [](auto gc, auto) { gc->state.vertArray.edgeFlagCount = 4; }, {4}},
        {N(GL_FEEDBACK_BUFFER_SIZE), I, [](auto gc, auto) { gc->feedback.resultLength = 64; }, {64}},
        {N(GL_FEEDBACK_BUFFER_TYPE), I, [](auto gc, auto) { gc->feedback.type = GL_3D_COLOR; }, {GL_3D_COLOR}},
        {N(GL_SELECTION_BUFFER_SIZE), I, [](auto gc, auto) { gc->select.resultLength = 32; }, {32}},
        // A viewport kept as (10.7, 20.2, 100.9, 50.0) reads as the integers.
        {N(GL_VIEWPORT), I,
         [](auto gc, auto) {
             // The fractions are cut off, not rounded: 10.7 reads as 10, where a row of kind F
             // would expect 11. The float and double forms must give the cut numbers as well.
             gc->state.viewport.x = 10.7f; gc->state.viewport.y = 20.2f;
             gc->state.viewport.width = 100.9f; gc->state.viewport.height = 50.0f;
         },
         {10, 20, 100, 50}},
        {N(GL_MODELVIEW_STACK_DEPTH), I,
         [](auto gc, auto) { gc->transform.modelView = &gc->transform.modelViewStack[2]; }, {3}},
        {N(GL_PROJECTION_STACK_DEPTH), I,
         [](auto gc, auto) { gc->transform.projection = &gc->transform.projectionStack[1]; }, {2}},
        {N(GL_TEXTURE_STACK_DEPTH), I,
         [](auto gc, auto) { gc->transform.texture = &gc->transform.textureStack[3]; }, {4}},
        {N(GL_ATTRIB_STACK_DEPTH), I, [](auto, auto) { glPushAttrib(GL_LIST_BIT); glPushAttrib(GL_HINT_BIT); }, {2}},
        {N(GL_CLIENT_ATTRIB_STACK_DEPTH), I, [](auto, auto) { glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT); },
         {1}},
        {N(GL_NAME_STACK_DEPTH), I, [](auto gc, auto) { gc->select.sp = &gc->select.stack[3]; }, {3}},

        // --- context state, floats
        {N(GL_CURRENT_INDEX), F, [](auto gc, auto) { gc->state.current.userColorIndex = 2.5f; }, {2.5}},
        // -1.0 reads as -1 and 0.5 as 1: both ways round to nearest.
        {N(GL_CURRENT_TEXTURE_COORDS), F,
         [](auto gc, auto) { gc->state.current.texture = {0.25f, -1.0f, 0.5f, -2.5f}; }, {0.25, -1.0, 0.5, -2.5}},
        {N(GL_CURRENT_RASTER_TEXTURE_COORDS), F,
         [](auto gc, auto) { gc->state.current.rasterPos.texture = {1.5f, 0.0f, -0.5f, 1.0f}; },
         {1.5, 0.0, -0.5, 1.0}},
        {N(GL_CURRENT_RASTER_POSITION), F,
         [](auto gc, auto) {
             // The position is read from the first vertex slot, x, y and z from window and w from
             // clip. The valid flag must be set, or the query answers zeros whatever those slots
             // hold.
             gc->state.current.validRasterPos = 1;
             gc->vertex.window[0].x = 3.5f; gc->vertex.window[0].y = 4.25f; gc->vertex.window[0].z = 0.5f;
             gc->vertex.clip[0].w = 2.0f;
         },
         {3.5, 4.25, 0.5, 2.0}},
        {N(GL_CURRENT_RASTER_DISTANCE), F, [](auto gc, auto) { gc->state.current.rasterDistance = 7.5f; }, {7.5}},
        {N(GL_FOG_DENSITY), F, [](auto gc, auto) { gc->state.fog.density = 0.0f; }, {0.0}},
        {N(GL_FOG_START), F, [](auto gc, auto) { gc->state.fog.start = -2.5f; }, {-2.5}},
        // Beyond the integer range an integer query saturates.
        {N(GL_FOG_END), F, [](auto gc, auto) { gc->state.fog.end = 1e20f; }, {(double)1e20f}},
        {N(GL_MAP1_GRID_DOMAIN), F,
         [](auto gc, auto) { gc->state.evaluator.u1.start = 0.5f; gc->state.evaluator.u1.finish = 2.5f; },
         {0.5, 2.5}},
        {N(GL_MAP2_GRID_DOMAIN), F,
         [](auto gc, auto) {
             // The answer runs u start, u finish, v start, v finish. Four different numbers show
             // up a swap of the two directions.
             gc->state.evaluator.u2.start = -1; gc->state.evaluator.u2.finish = 3;
             gc->state.evaluator.v2.start = 0.25f; gc->state.evaluator.v2.finish = 4;
         },
         {-1, 3, 0.25, 4}},
        {N(GL_MODELVIEW_MATRIX), F,
         [](auto gc, auto) {
             // Sixteen different values in half steps, exact in a float, from -2.5 at i = 0 to 5
             // at i = 15. They come back in storage order, matrix[0][0] to matrix[0][3] first, so
             // a transposed read would fail. By the same order matrix[3][2] in the projection row
             // is value number 14.
             for (int i = 0; i < 16; i++)
                 gc->transform.modelView->matrix.matrix[i / 4][i % 4] = (GLfloat)(i - 5) * 0.5f;
         },
         {-2.5, -2, -1.5, -1, -0.5, 0, 0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5}},
        {N(GL_PROJECTION_MATRIX), F,
         [](auto gc, auto) { gc->transform.projection->matrix.matrix[3][2] = -7.0f; },
         {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -7, 1}},
        {N(GL_TEXTURE_MATRIX), F, [](auto gc, auto) { gc->transform.texture->matrix.matrix[0][0] = 2.0f; },
         {2, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},

        // --- context state, booleans
        {N(GL_EDGE_FLAG), B, [](auto gc, auto) { gc->state.current.edgeTag = 0; }, {0}},
        {N(GL_CURRENT_RASTER_POSITION_VALID), B, [](auto gc, auto) { gc->state.current.validRasterPos = 0; }, {0}},
        {N(GL_LIGHT_MODEL_LOCAL_VIEWER), B, [](auto gc, auto) { gc->state.light.model.localViewer = 1; }, {1}},
        {N(GL_LIGHT_MODEL_TWO_SIDE), B, [](auto gc, auto) { gc->state.light.model.twoSided = 1; }, {1}},
        {N(GL_INDEX_MODE), B, [](auto, auto) {}, {0}},
        {N(GL_RGBA_MODE), B, [](auto, auto) {}, {1}},
        {N(GL_DOUBLEBUFFER), B, [](auto, auto) {}, {1}},
        {N(GL_STEREO), B, [](auto, auto) {}, {0}},

        // --- context state, colours (through the integer form on the colour scale)
        {N(GL_CURRENT_COLOR), C,
         [](auto gc, auto) { gc->vertex.matcolor[gc->vertex.nC] = {1.0f, 0.5f, 0.0f, -1.0f}; },
         {1.0, 0.5, 0.0, -1.0}},
        {N(GL_CURRENT_NORMAL), C,
         [](auto gc, auto) { gc->vertex.normal[gc->vertex.nN] = {0.5f, -0.25f, 2.0f}; }, {0.5, -0.25, 2.0}},
        {N(GL_LIGHT_MODEL_AMBIENT), C,
         [](auto gc, auto) { gc->state.light.model.ambient = {0.1f, 0.2f, 0.3f, 0.4f}; },
         {(double)0.1f, (double)0.2f, (double)0.3f, (double)0.4f}},

        // --- rasterizer record, integers
        {N(GL_LINE_STIPPLE_PATTERN), I, [](auto, auto rc) { rc->Attrs.Line.StipplePattern = 0xAAAA; }, {0xAAAA}},
        {N(GL_LINE_STIPPLE_REPEAT), I, [](auto, auto rc) { rc->Attrs.Line.StippleFactor = 3; }, {3}},
        {N(GL_DEPTH_FUNC), I, [](auto, auto rc) { rc->Attrs.Depth.Func = GL_GREATER; }, {GL_GREATER}},
        {N(GL_STENCIL_CLEAR_VALUE), I, [](auto, auto rc) { rc->Attrs.Stencil.Clear = 5; }, {5}},
        {N(GL_STENCIL_FUNC), I, [](auto, auto rc) { rc->Attrs.Stencil.Func = GL_EQUAL; }, {GL_EQUAL}},
        {N(GL_STENCIL_VALUE_MASK), I, [](auto, auto rc) { rc->Attrs.Stencil.CmpMask = 0x0F; }, {0x0F}},
        {N(GL_STENCIL_FAIL), I, [](auto, auto rc) { rc->Attrs.Stencil.Fail = GL_INCR; }, {GL_INCR}},
        {N(GL_STENCIL_PASS_DEPTH_FAIL), I, [](auto, auto rc) { rc->Attrs.Stencil.Pass = GL_DECR; }, {GL_DECR}},
        {N(GL_STENCIL_PASS_DEPTH_PASS), I, [](auto, auto rc) { rc->Attrs.Stencil.ZPass = GL_REPLACE; },
         {GL_REPLACE}},
        {N(GL_STENCIL_REF), I, [](auto, auto rc) { rc->Attrs.Stencil.Reference = 2; }, {2}},
        {N(GL_STENCIL_WRITEMASK), I, [](auto, auto rc) { rc->Attrs.Stencil.WriteMask = 0xF0; }, {0xF0}},
        {N(GL_ALPHA_TEST_FUNC), I, [](auto, auto rc) { rc->Attrs.Color.AlphaFunc = GL_LESS; }, {GL_LESS}},
        {N(GL_BLEND_DST), I, [](auto, auto rc) { rc->Attrs.Color.BlendDstOp = GL_ONE_MINUS_SRC_ALPHA; },
         {GL_ONE_MINUS_SRC_ALPHA}},
        {N(GL_BLEND_SRC), I, [](auto, auto rc) { rc->Attrs.Color.BlendSrcOp = GL_SRC_ALPHA; }, {GL_SRC_ALPHA}},
        {N(GL_LOGIC_OP_MODE), I, [](auto, auto rc) { rc->Attrs.Color.LogicOpFunc = GL_XOR; }, {GL_XOR}},
        {N(GL_DRAW_BUFFER), I, [](auto, auto rc) { rc->Attrs.Color.DrawBuffer = GL_FRONT_AND_BACK; },
         {GL_FRONT_AND_BACK}},
        {N(GL_INDEX_WRITEMASK), I, [](auto, auto rc) { rc->Attrs.Color.MaskI = 0x3; }, {3}},
        {N(GL_BLEND_EQUATION_EXT), I, [](auto, auto rc) { rc->Attrs.Color.BlendEqu = GL_MIN_EXT; }, {GL_MIN_EXT}},
        {N(GL_READ_BUFFER), I, [](auto, auto rc) { rc->Attrs.Pixel.ReadBuffer = GL_FRONT; }, {GL_FRONT}},
        {N(GL_SCISSOR_BOX), I,
         [](auto, auto rc) { rc->Attrs.Scissor.X = -1; rc->Attrs.Scissor.Y = 2; rc->Attrs.Scissor.Width = 3;
                             // The box reads as x, y, width, height. The negative x must survive
                             // as -1 in the integer and float forms and count as true in the
                             // boolean one.
                             rc->Attrs.Scissor.Height = 4; },
         {-1, 2, 3, 4}},
        {N(GL_PERSPECTIVE_CORRECTION_HINT), I, [](auto, auto) { glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST); },
         {GL_NICEST}},
        {N(GL_POINT_SMOOTH_HINT), I, [](auto, auto) { glHint(GL_POINT_SMOOTH_HINT, GL_FASTEST); }, {GL_FASTEST}},
        {N(GL_LINE_SMOOTH_HINT), I, [](auto, auto) { glHint(GL_LINE_SMOOTH_HINT, GL_NICEST); }, {GL_NICEST}},
        {N(GL_POLYGON_SMOOTH_HINT), I, [](auto, auto) { glHint(GL_POLYGON_SMOOTH_HINT, GL_FASTEST); },
         {GL_FASTEST}},
        {N(GL_FOG_HINT), I, [](auto, auto) { glHint(GL_FOG_HINT, GL_NICEST); }, {GL_NICEST}},
        {"subpixel hint 103001", 103001, I, [](auto, auto) { glHint(103001, GL_FASTEST); }, {GL_FASTEST}},
        {N(GL_INDEX_SHIFT), I, [](auto, auto rc) { rc->Attrs.Pixel.IndexShift = -2; }, {-2}},
        {N(GL_INDEX_OFFSET), I, [](auto, auto rc) { rc->Attrs.Pixel.IndexOffset = 4; }, {4}},
        {N(GL_UNPACK_ROW_LENGTH), I, [](auto, auto rc) { rc->Client.Pixel.UnpackRowLength = 10; }, {10}},
        {N(GL_UNPACK_SKIP_ROWS), I, [](auto, auto rc) { rc->Client.Pixel.UnpackSkipRows = 2; }, {2}},
        {N(GL_UNPACK_SKIP_PIXELS), I, [](auto, auto rc) { rc->Client.Pixel.UnpackSkipPixels = 3; }, {3}},
        {N(GL_UNPACK_ALIGNMENT), I, [](auto, auto rc) { rc->Client.Pixel.UnpackAlignment = 1; }, {1}},
        {N(GL_PACK_ROW_LENGTH), I, [](auto, auto rc) { rc->Client.Pixel.PackRowLength = 12; }, {12}},
        {N(GL_PACK_SKIP_ROWS), I, [](auto, auto rc) { rc->Client.Pixel.PackSkipRows = 1; }, {1}},
        {N(GL_PACK_SKIP_PIXELS), I, [](auto, auto rc) { rc->Client.Pixel.PackSkipPixels = 6; }, {6}},
        {N(GL_PACK_ALIGNMENT), I, [](auto, auto rc) { rc->Client.Pixel.PackAlignment = 8; }, {8}},
        {N(GL_PACK_SKIP_IMAGES_EXT), I, [](auto, auto rc) { rc->Client.Pixel.PackSkipImages = 2; }, {2}},
        {N(GL_PACK_IMAGE_HEIGHT_EXT), I, [](auto, auto rc) { rc->Client.Pixel.PackImageHeight = 9; }, {9}},
        {N(GL_UNPACK_SKIP_IMAGES_EXT), I, [](auto, auto rc) { rc->Client.Pixel.UnpackSkipImages = 1; }, {1}},
        {N(GL_UNPACK_IMAGE_HEIGHT_EXT), I, [](auto, auto rc) { rc->Client.Pixel.UnpackImageHeight = 7; }, {7}},
        {N(GL_PIXEL_MAP_I_TO_I_SIZE), I, [](auto, auto) {}, {1}},
        {N(GL_PIXEL_MAP_S_TO_S_SIZE), I, [](auto, auto) {}, {1}},
        {N(GL_PIXEL_MAP_I_TO_R_SIZE), I, [](auto, auto) {}, {1}},
        {N(GL_PIXEL_MAP_I_TO_G_SIZE), I, [](auto, auto) {}, {1}},
        {N(GL_PIXEL_MAP_I_TO_B_SIZE), I, [](auto, auto) {}, {1}},
        {N(GL_PIXEL_MAP_I_TO_A_SIZE), I, [](auto, auto) {}, {1}},
        {N(GL_PIXEL_MAP_R_TO_R_SIZE), I, [](auto, auto) {}, {1}},
        {N(GL_PIXEL_MAP_G_TO_G_SIZE), I, [](auto, auto) {}, {1}},
        {N(GL_PIXEL_MAP_B_TO_B_SIZE), I, [](auto, auto) {}, {1}},
        {N(GL_PIXEL_MAP_A_TO_A_SIZE), I, [](auto, auto) {}, {1}},
        {N(GL_TEXTURE_BINDING_1D), I, [](auto, auto) { glBindTexture(GL_TEXTURE_1D, 5); }, {5}},
        {N(GL_TEXTURE_BINDING_2D), I, [](auto, auto) { glBindTexture(GL_TEXTURE_2D, 6); }, {6}},
        {N(GL_TEXTURE_3D_BINDING_EXT), I, [](auto, auto) {}, {0}},
        {N(GL_MAX_TEXTURE_SIZE), I, [](auto, auto rc) { rc->Properties.TextureSizeMax = 512; }, {512}},
        {N(GL_MAX_PIXEL_MAP_TABLE), I, [](auto, auto rc) { rc->Properties.PixelMapTableMax = 128; }, {128}},
        {N(GL_MAX_VIEWPORT_DIMS), I,
         [](auto, auto rc) { rc->Properties.ViewportWidthMax = 2048; rc->Properties.ViewportHeightMax = 1024; },
         {2048, 1024}},
        {N(GL_SUBPIXEL_BITS), I, [](auto, auto rc) { rc->Properties.SubpixelBits = 3; }, {3}},
        {N(GL_MAX_3D_TEXTURE_SIZE_EXT), I, [](auto, auto rc) { rc->Properties.TextureSize3DMax = 64; }, {64}},
        {N(GL_MAX_LIST_NESTING), I, [](auto, auto) {}, {64}},
        {N(GL_MAX_EVAL_ORDER), I, [](auto, auto) {}, {16}},
        {N(GL_MAX_LIGHTS), I, [](auto, auto) {}, {8}},
        {N(GL_MAX_CLIP_PLANES), I, [](auto, auto) {}, {6}},
        {N(GL_MAX_ATTRIB_STACK_DEPTH), I, [](auto, auto) {}, {16}},
        {N(GL_MAX_CLIENT_ATTRIB_STACK_DEPTH), I, [](auto, auto) {}, {16}},
        {N(GL_MAX_MODELVIEW_STACK_DEPTH), I, [](auto, auto) {}, {32}},
        {N(GL_MAX_PROJECTION_STACK_DEPTH), I, [](auto, auto) {}, {4}},
        {N(GL_MAX_TEXTURE_STACK_DEPTH), I, [](auto, auto) {}, {4}},
        {N(GL_MAX_NAME_STACK_DEPTH), I, [](auto, auto) {}, {128}},
        {N(GL_RED_BITS), I, [](auto, auto) {}, {8}},
        {N(GL_ALPHA_BITS), I, [](auto, auto) {}, {8}},
        {N(GL_DEPTH_BITS), I, [](auto, auto) {}, {24}},
        {N(GL_STENCIL_BITS), I, [](auto, auto) {}, {8}},
        {N(GL_ACCUM_RED_BITS), I, [](auto, auto) {}, {16}},
        {N(GL_AUX_BUFFERS), I, [](auto, auto) {}, {0}},
        {N(GL_RENDER_MODE), I, [](auto gc, auto) { gc->renderMode = GL_SELECT; }, {GL_SELECT}},

        // --- rasterizer record, floats
        {N(GL_POINT_SIZE), F, [](auto, auto rc) { rc->Attrs.Point.Size = 1.5f; }, {1.5}},
        {N(GL_POINT_SIZE_RANGE), F,
         [](auto, auto rc) { rc->Properties.PointSizeMin = 0.5f; rc->Properties.PointSizeMax = 10.25f; },
         {0.5, 10.25}},
        {N(GL_POINT_SIZE_GRANULARITY), F, [](auto, auto rc) { rc->Properties.PointSizeGranularity = 0.25f; },
         {0.25}},
        {N(GL_LINE_WIDTH), F, [](auto, auto rc) { rc->Attrs.Line.Width = 1.5f; }, {1.5}},
        {N(GL_LINE_WIDTH_RANGE), F,
         [](auto, auto rc) { rc->Properties.LineWidthMin = 1.0f; rc->Properties.LineWidthMax = 8.5f; }, {1, 8.5}},
        {N(GL_LINE_WIDTH_GRANULARITY), F, [](auto, auto rc) { rc->Properties.LineWidthGranularity = 0.5f; },
         {0.5}},
        {N(GL_FOG_INDEX), F, [](auto, auto rc) { rc->Attrs.Fog.Index = 3.25f; }, {3.25}},
        {N(GL_INDEX_CLEAR_VALUE), F, [](auto, auto rc) { rc->Attrs.Color.ClearI = 2.5f; }, {2.5}},
        {N(GL_RED_SCALE), F, [](auto, auto rc) { rc->Attrs.Pixel.RedScale = -1e20f; }, {(double)-1e20f}},
        {N(GL_GREEN_SCALE), F, [](auto, auto rc) { rc->Attrs.Pixel.GreenScale = 0.5f; }, {0.5}},
        {N(GL_BLUE_SCALE), F, [](auto, auto rc) { rc->Attrs.Pixel.BlueScale = -0.5f; }, {-0.5}},
        {N(GL_ALPHA_SCALE), F, [](auto, auto rc) { rc->Attrs.Pixel.AlphaScale = 3.0f; }, {3.0}},
        {N(GL_DEPTH_SCALE), F, [](auto, auto rc) { rc->Attrs.Pixel.DepthScale = 2.0f; }, {2.0}},
        // NaN: 0 as an integer, true as a boolean.
        {N(GL_RED_BIAS), F, [nan](auto, auto rc) { rc->Attrs.Pixel.RedBias = (GLfloat)nan; }, {nan}},
        {N(GL_GREEN_BIAS), F, [](auto, auto rc) { rc->Attrs.Pixel.GreenBias = 0.75f; }, {0.75}},
        {N(GL_BLUE_BIAS), F, [](auto, auto rc) { rc->Attrs.Pixel.BlueBias = -0.25f; }, {-0.25}},
        {N(GL_ALPHA_BIAS), F, [](auto, auto rc) { rc->Attrs.Pixel.AlphaBias = 0.125f; }, {0.125}},
        {N(GL_DEPTH_BIAS), F, [](auto, auto rc) { rc->Attrs.Pixel.DepthBias = -4.5f; }, {-4.5}},
        {N(GL_ZOOM_X), F, [](auto, auto rc) { rc->Attrs.Pixel.ZoomX = 2.5f; }, {2.5}},
        {N(GL_ZOOM_Y), F, [](auto, auto rc) { rc->Attrs.Pixel.ZoomY = -1.0f; }, {-1.0}},
        {N(GL_POLYGON_OFFSET_FACTOR), F, [](auto, auto rc) { rc->Attrs.Polygon.Factor = 1.5f; }, {1.5}},
        {N(GL_POLYGON_OFFSET_BIAS_EXT), F, [](auto, auto rc) { rc->Attrs.Polygon.Bias = 0.5f; }, {0.5}},
        {N(GL_POLYGON_OFFSET_UNITS), F,
         [](auto, auto rc) { rc->Properties.ResolvableZ = 0.25f; rc->Attrs.Polygon.Bias = 0.75f; }, {3.0}},
        {N(GL_ALPHA_TEST_REF), C, [](auto, auto rc) { rc->Attrs.Color.AlphaRef = 0.25f; }, {0.25}},
        {N(GL_DEPTH_RANGE), C,
         [](auto gc, auto) { gc->state.viewport.zNear = 0.25; gc->state.viewport.zFar = 0.75; }, {0.25, 0.75}},
        {N(GL_DEPTH_CLEAR_VALUE), C, [](auto, auto rc) { rc->Attrs.Depth.Clear = 0.5f; }, {0.5}},

        // --- rasterizer record, booleans
        {N(GL_DEPTH_WRITEMASK), B, [](auto, auto rc) { rc->Attrs.Depth.WriteEnable = 0; }, {0}},
        {N(GL_UNPACK_SWAP_BYTES), B, [](auto, auto rc) { rc->Client.Pixel.UnpackSwapBytes = 1; }, {1}},
        {N(GL_UNPACK_LSB_FIRST), B, [](auto, auto rc) { rc->Client.Pixel.UnpackLsbFirst = 1; }, {1}},
        {N(GL_PACK_SWAP_BYTES), B, [](auto, auto rc) { rc->Client.Pixel.PackSwapBytes = 1; }, {1}},
        {N(GL_PACK_LSB_FIRST), B, [](auto, auto rc) { rc->Client.Pixel.PackLsbFirst = 1; }, {1}},
        {N(GL_MAP_COLOR), B, [](auto, auto rc) { rc->Attrs.Pixel.MapColor = 1; }, {1}},
        {N(GL_MAP_STENCIL), B, [](auto, auto rc) { rc->Attrs.Pixel.MapStencil = 1; }, {1}},
        {N(GL_COLOR_WRITEMASK), B,
         [](auto, auto rc) { rc->Attrs.Color.MaskRGBA = rc->Visual.RedMask | rc->Visual.BlueMask; }, {1, 0, 1, 0}},

        // --- rasterizer record, colours
        {N(GL_ACCUM_CLEAR_VALUE), C,
         [](auto, auto rc) { rc->Attrs.Accum.ClearR = -0.5f; rc->Attrs.Accum.ClearG = 0.25f;
                             // Accumulation clear values may be negative, so this row takes the
                             // colour scale below zero.
                             rc->Attrs.Accum.ClearB = 1.0f; rc->Attrs.Accum.ClearA = 0.0f; },
         {-0.5, 0.25, 1.0, 0.0}},
        {N(GL_FOG_COLOR), C,
         [](auto, auto rc) { rc->Attrs.Fog.Red = 1.0f; rc->Attrs.Fog.Green = 0.5f; rc->Attrs.Fog.Blue = 0.25f;
                             // These are sums of powers of two, exact in a float, so the expected
                             // values need no cast.
                             rc->Attrs.Fog.Alpha = 0.75f; },
         {1.0, 0.5, 0.25, 0.75}},
        {N(GL_COLOR_CLEAR_VALUE), C,
         [](auto, auto rc) { rc->Attrs.Color.ClearR = 0.125f; rc->Attrs.Color.ClearG = 0.0f;
                             // The blue of 2.0 is not clamped by the float forms, which must
                             // return 2.0, but the integer form stops at 2147483647 because 1.0
                             // already maps to the largest integer.
                             rc->Attrs.Color.ClearB = 2.0f; rc->Attrs.Color.ClearA = 1.0f; },
         {0.125, 0.0, 2.0, 1.0}},

        // --- capabilities answer as booleans
        {N(GL_LIGHTING), B, [](auto, auto) { glEnable(GL_LIGHTING); }, {1}},
        {N(GL_DITHER), B, [](auto, auto) { glDisable(GL_DITHER); }, {0}},
        {N(GL_CLIP_PLANE3), B, [](auto, auto) { glEnable(GL_CLIP_PLANE3); }, {1}},
        {N(GL_COLOR_ARRAY), B, [](auto, auto) { glEnableClientState(GL_COLOR_ARRAY); }, {1}},
        {"raster-position clipping 103010", 103010, B, [](auto, auto) { glEnable(103010); }, {1}},
    };
}

// The kind plays no part: both float forms return the stored number without scaling. The narrowing
// applies to the double query as well, so it is expected to carry float precision.
double expectFloat(Kind, double v) { return (double)(GLfloat)v; }

// The three rules for the integer form. Integers and booleans share the plain cast, which loses
// nothing because their expected values are whole numbers.
GLint expectInt(Kind k, double v)
{
    switch (k) {
    case F: return roundNearest(v);
    // Colours, normals and depths are spread over the full integer range instead of being rounded
    // to a whole number.
    case C: return glfix::colorScale(v);
    default: return (GLint)v;
    }
}

// Anything but zero is true, fractions and negative numbers included: a bias of 0.125 or a zoom of
// -1.0 reads as GL_TRUE. The conversion does not go through the integer form, where 0.125 would
// round to 0.
GLboolean expectBool(double v) { return (v != 0.0 || std::isnan(v)) ? GL_TRUE : GL_FALSE; }

// NaN is unequal to itself, so an equality check would fail even on a correct answer. Other values
// are compared exactly, since a query that only copies or widens a float has no rounding to allow
// for.
void expectSameFloat(double want, double got, const std::string &what)
{
    if (std::isnan(want))
        EXPECT_TRUE(std::isnan(got)) << what;
    else
        EXPECT_EQ(want, got) << what;
}

TEST(StateGetStored, EveryNameInAllFourForms)
{
    for (const Row &r : rows()) {
        // A new context for each row. Some rows move stack pointers, change the render mode or
        // enable capabilities, and none of that may reach the next row.
        Ctx g;
        ASSERT_NE(g.c, nullptr);
        r.store(g.gc(), g.rc());
        // Catches a row whose own setup calls raised an error, which would otherwise be blamed on
        // the queries. Being an ASSERT, it ends the whole test, whereas the EXPECT checks below go
        // on to the next row.
        ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << r.name << " (storing)";
        const size_t n = r.values.size();
        // Must stay larger than the longest row, because entry n is read as a guard. The matrices
        // have 16 values, which leaves room to spare.
        constexpr size_t kRoom = 20;
        GLboolean bv[kRoom];
        GLint iv[kRoom];
        GLfloat fv[kRoom];
        GLdouble dv[kRoom];
        // A pattern that is neither GL_FALSE nor GL_TRUE, so an entry the query did not write
        // cannot pass for an answer. The other three arrays get unlikely numbers for the same
        // reason.
        memset(bv, 0xAB, sizeof bv);
        for (size_t k = 0; k < kRoom; k++) {
            iv[k] = 0x5A5A5A5A;
            fv[k] = -123.0f;
            dv[k] = -456.0;
        }
        // The four forms run one after another on the same stored value, so a query that disturbed
        // the state would show up in a later form.
        glGetBooleanv(r.pname, bv);
        glGetIntegerv(r.pname, iv);
        glGetFloatv(r.pname, fv);
        glGetDoublev(r.pname, dv);
        // One check serves all four calls, because GL keeps a recorded error until it is fetched.
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << r.name;
        for (size_t k = 0; k < n; k++) {
            std::string what = std::string(r.name) + "[" + std::to_string(k) + "]";
            double v = r.values[k];
            EXPECT_EQ(bv[k], expectBool(v)) << what << " boolean";
            // The one form whose expected value depends on the kind.
            EXPECT_EQ(iv[k], expectInt(r.kind, v)) << what << " integer";
            expectSameFloat(expectFloat(r.kind, v), fv[k], what + " float");
            expectSameFloat(expectFloat(r.kind, v), dv[k], what + " double");
        }
        // Exactly n values are written.
        EXPECT_EQ(bv[n], (GLboolean)0xAB) << r.name;
        EXPECT_EQ(iv[n], 0x5A5A5A5A) << r.name;
        EXPECT_EQ(fv[n], -123.0f) << r.name;
        EXPECT_EQ(dv[n], -456.0) << r.name;
    }
}

// The values the conversions are known by.
TEST(StateGetStored, ConversionLandmarks)
{
    // Unlike the table test, one context serves all the checks here, and each stored value simply
    // replaces the last.
    Ctx g;
    GLint iv[4];
    // The current colour lives in the vertex buffer's colour array at index nC, not among the
    // other current values, so the test has to store it there.
    g.gc()->vertex.matcolor[g.gc()->vertex.nC] = {1.0f, 0.5f, 0.0f, -1.0f};
    glGetIntegerv(GL_CURRENT_COLOR, iv);
    EXPECT_EQ(iv[0], 2147483647);
    // The four results fit ((2^32 - 1) * c - 1) / 2 with the fraction dropped: 0.5 gives
    // 1073741823.25, so 1073741823; 0.0 gives -0.5, so 0; 1.0 and -1.0 land exactly on the two
    // ends of the range.
    EXPECT_EQ(iv[1], 1073741823);
    EXPECT_EQ(iv[2], 0);
    // The smallest integer, written as a difference because 2147483648 does not fit an int before
    // the minus sign is applied.
    EXPECT_EQ(iv[3], -2147483647 - 1);

    // The line width stands for the ordinary floats, which are rounded and not scaled: -1.0 reads
    // as -1 here but as INT_MIN when it is a colour.
    g.rc()->Attrs.Line.Width = 1.5f;
    glGetIntegerv(GL_LINE_WIDTH, iv);
    EXPECT_EQ(iv[0], 2);
    g.rc()->Attrs.Line.Width = -1.0f;
    glGetIntegerv(GL_LINE_WIDTH, iv);
    EXPECT_EQ(iv[0], -1);
    g.rc()->Attrs.Line.Width = -2.5f;
    glGetIntegerv(GL_LINE_WIDTH, iv);
    // A half goes away from zero, so -2.5 becomes -3. Adding 0.5 and taking the floor would give
    // -2.
    EXPECT_EQ(iv[0], -3);
    // Above 2147483647 but still below 2^32, so a conversion that went through an unsigned integer
    // would wrap to a negative number and not stop at the limit.
    g.rc()->Attrs.Line.Width = 3e9f;
    glGetIntegerv(GL_LINE_WIDTH, iv);
    EXPECT_EQ(iv[0], INT_MAX);
    // Infinity takes the same path as a large finite number and stops at the limit.
    g.rc()->Attrs.Line.Width = -std::numeric_limits<float>::infinity();
    glGetIntegerv(GL_LINE_WIDTH, iv);
    EXPECT_EQ(iv[0], INT_MIN);

    // A colour far out of range saturates too.
    g.rc()->Attrs.Fog.Red = 5.0f;
    g.rc()->Attrs.Fog.Green = -5.0f;
    // The fog colour has four components, so iv must have room for four although two are checked.
    glGetIntegerv(GL_FOG_COLOR, iv);
    EXPECT_EQ(iv[0], INT_MAX);
    EXPECT_EQ(iv[1], INT_MIN);

    // Preset to a number that is neither answer, so a query that writes nothing fails. The edge
    // flag is on by default, hence 1.0 before the setter is called.
    GLfloat f = -1;
    glGetFloatv(GL_EDGE_FLAG, &f);
    EXPECT_EQ(f, 1.0f);
    glEdgeFlag(GL_FALSE);
    glGetFloatv(GL_EDGE_FLAG, &f);
    EXPECT_EQ(f, 0.0f);

    // Starts as true so that the false expected for a density of 0.0 must come from the query.
    GLboolean b = GL_TRUE;
    g.gc()->state.fog.density = 0.0f;
    glGetBooleanv(GL_FOG_DENSITY, &b);
    EXPECT_EQ(b, GL_FALSE);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(StateGetStored, RasterPositionThatWasClippedAwayReadsZeros)
{
    Ctx g;
    // Nonzero values are left in the slots a valid raster position is read from. The zeros
    // expected below can then come only from the valid flag being off.
    g.gc()->vertex.window[0].x = 5.0f;
    g.gc()->vertex.clip[0].w = 3.0f;
    g.gc()->state.current.validRasterPos = 0;
    // Filled with nines so that a query that returns early without writing does not look like
    // zeros.
    GLfloat f[4] = {9, 9, 9, 9};
    glGetFloatv(GL_CURRENT_RASTER_POSITION, f);
    for (GLfloat v : f)
        EXPECT_EQ(v, 0.0f);
}

// The raster colour is kept packed in one word whose meaning depends on the context's mode, so
// each mode is tried in a context of its own.
TEST(StateGetStored, RasterColourAndIndex)
{
    {
        Ctx g;
        g.gc()->state.current.rasterPos.frontColor.Pack = 0x80FF4000u;  // a 0x80, r 0xFF, g 0x40, b 0
        GLfloat f[4];
        glGetFloatv(GL_CURRENT_RASTER_COLOR, f);
        // A byte divided by 255 is mostly not exact in binary, and the result depends on how the
        // division is done, so a small tolerance is allowed. The zero component is exact and is
        // compared as such.
        EXPECT_NEAR(f[0], 1.0f, 1e-6);
        EXPECT_NEAR(f[1], 64.0f / 255.0f, 1e-6);
        EXPECT_EQ(f[2], 0.0f);
        EXPECT_NEAR(f[3], 128.0f / 255.0f, 1e-6);
        // In an RGBA context there is no index to report, and the query answers 1 whatever the
        // packed colour holds.
        glGetFloatv(GL_CURRENT_RASTER_INDEX, f);
        EXPECT_EQ(f[0], 1.0f);
    }
    {
        // An index context, where the same word holds a fixed-point index in place of four colour
        // bytes.
        Ctx g(OGL_INDEX);
        ASSERT_NE(g.c, nullptr);
        // 0x38 is 56, and with four fraction bits 56 / 16 = 3.5. A whole number would not show
        // whether the fraction bits are kept.
        g.gc()->state.current.rasterPos.frontColor.Pack = 0x0038u;  // 3.5 in 12.4
        GLfloat f[4];
        glGetFloatv(GL_CURRENT_RASTER_INDEX, f);
        EXPECT_EQ(f[0], 3.5f);
        // The mirror of the case above: with no RGBA colour to report, the red component reads 1.
        glGetFloatv(GL_CURRENT_RASTER_COLOR, f);
        EXPECT_EQ(f[0], 1.0f);
        GLboolean b[2];
        glGetBooleanv(GL_INDEX_MODE, b);
        EXPECT_EQ(b[0], GL_TRUE);
    }
}

TEST(StateGetStored, PixelMaps)
{
    Ctx g;
    // Points into the live record, so the writes below change the maps the queries read. Only
    // entry 0 may be written, as each map of a fresh context has just one.
    RasterMisc *m = &g.rc()->Misc;
    // The stencil map holds integers, the others floats; every map of a
    // fresh context has one entry 0.
    GLuint ui[4] = {9, 9, 9, 9};
    glGetPixelMapuiv(GL_PIXEL_MAP_S_TO_S, ui);
    EXPECT_EQ(ui[0], 0u);
    // One entry is written because the map's size is one; the nines after it must stay.
    EXPECT_EQ(ui[1], 9u);
    // Needs more than 16 bits, which sets the forms apart: the float form holds 74565 exactly,
    // while the short form keeps the low 16 bits, 0x2345.
    m->PixmapStoSp[0] = 0x12345;
    m->PixmapItoIp[0] = 6.6f;
    m->PixmapItoRp[0] = 0.5f;
    GLfloat f = 0;
    glGetPixelMapfv(GL_PIXEL_MAP_S_TO_S, &f);
    EXPECT_EQ(f, (GLfloat)0x12345);
    GLushort us = 0;
    glGetPixelMapusv(GL_PIXEL_MAP_S_TO_S, &us);
    EXPECT_EQ(us, 0x2345);
    glGetPixelMapuiv(GL_PIXEL_MAP_I_TO_I, ui);
    // An index map holds indices, not colours: 6.6 is rounded to 7, neither cut to 6 nor scaled to
    // the integer range.
    EXPECT_EQ(ui[0], 7u);
    glGetPixelMapfv(GL_PIXEL_MAP_I_TO_R, &f);
    EXPECT_EQ(f, 0.5f);
    glGetPixelMapusv(GL_PIXEL_MAP_I_TO_R, &us);
    // A colour map is scaled to the full range of the result type and rounded: 0.5 * 65535 =
    // 32767.5, which becomes 32768.
    EXPECT_EQ(us, 32768);
    glGetPixelMapuiv(GL_PIXEL_MAP_I_TO_R, ui);
    // The same rule for 32 bits: 0.5 * 4294967295 = 2147483647.5, which becomes 2147483648. That
    // is above INT_MAX, so a conversion that passed through a signed integer would not reach it.
    EXPECT_EQ(ui[0], 2147483648u);
    // Shows that the valid queries raised nothing, so the error read after the next call belongs
    // to that call.
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    ui[0] = 9;
    // A size name is accepted by glGetIntegerv but is not the name of a map. It must be refused,
    // and the caller's array must be left as it was.
    glGetPixelMapuiv(GL_PIXEL_MAP_I_TO_I_SIZE, ui);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    EXPECT_EQ(ui[0], 9u);
}

} // namespace
