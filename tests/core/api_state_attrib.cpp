// Enables, attribute stacks, context copy and hints through the public API.
// State whose setters belong to other modules is stored straight into the
// context (reached through the exported __gl), so that only the enables,
// the stacks and the copy are under test.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/context.h"
#include "kelpan/raster_test.h"
#include "gl_fixture.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Checks that capability enables, the server and client attribute stacks, context copies, hints,
// flushes and surface resizes change the state they name and leave the rest alone. Several stack
// and copy tests share one table of groups, in which a mask bit goes with closures that change and
// read that group's state on whichever context is current. Their path is to read the groups, push
// or copy a mask, change everything, pop, and compare each group with the earlier reading it must
// match. The Dirty and Validated words of the raster context show what the rasterizer is told of a
// restored group. The surface and flush tests go by pixels and by recorded rasterizer calls
// instead.
constexpr unsigned kMode = OGL_RGBA | OGL_DEPTH | OGL_STENCIL | OGL_ACCUM | OGL_ALPHA | OGL_DOUBLE;

// A context on a 16 x 16 surface with every buffer kind of kMode, current from construction unless
// false is passed. The tests that pass false need a context that has not yet been current, because
// the first surface size it sees sets its viewport and scissor box.
struct Ctx : glfix::GLContext {
    explicit Ctx(bool makeCurrent = true)
        : GLContext(kMode, 16, 16, makeCurrent ? glfix::Current::Yes : glfix::Current::No)
    {
    }
};

// Looks the context up anew at each call, so it follows every switch of the current context. A
// pointer kept from it goes on naming the old context after a switch, which the context copy test
// uses on purpose.
__glContextRec *gc() { return __gl.context; }
RasterContext *rc() { return __gl.context->rasterContext; }

// The query writes as many values as pname has, whatever n says, so pname may have at most 16, the
// size of a matrix. n only picks how many are returned, and must not exceed what the query wrote:
// the rest of v is uninitialised.
std::vector<double> getd(GLenum pname, int n)
{
    GLdouble v[16];
    glGetDoublev(pname, v);
    return std::vector<double>(v, v + n);
}

// Takes a by value, so the caller's vector stays as it was and nested calls simply append from
// left to right.
std::vector<double> cat(std::vector<double> a, const std::vector<double> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// --- every capability -----------------------------------------------------------
const std::vector<GLenum> &allCaps()
{
    // Built on the first call and shared afterwards. The tests match snapshots to this list by
    // index, so its order must not change while a test runs, and a capability listed twice would
    // break the check that enabling one entry leaves all the others alone.
    static const std::vector<GLenum> v = [] {
        std::vector<GLenum> c = {GL_POINT_SMOOTH, GL_LINE_SMOOTH, GL_LINE_STIPPLE, GL_POLYGON_SMOOTH,
                                 GL_POLYGON_STIPPLE, GL_CULL_FACE, GL_LIGHTING, GL_COLOR_MATERIAL, GL_FOG,
                                 GL_DEPTH_TEST, GL_STENCIL_TEST, GL_NORMALIZE, GL_ALPHA_TEST, GL_DITHER, GL_BLEND,
                                 GL_LOGIC_OP, GL_COLOR_LOGIC_OP, GL_SCISSOR_TEST, GL_AUTO_NORMAL, GL_TEXTURE_1D,
                                 GL_TEXTURE_2D, GL_TEXTURE_3D_EXT, GL_POLYGON_OFFSET_POINT, GL_POLYGON_OFFSET_LINE,
                                 GL_POLYGON_OFFSET_FILL, GL_RESCALE_NORMAL_EXT, 103010, GL_VERTEX_ARRAY,
                                 GL_NORMAL_ARRAY, GL_COLOR_ARRAY, GL_INDEX_ARRAY, GL_TEXTURE_COORD_ARRAY,
                                 GL_EDGE_FLAG_ARRAY};
        // The enums of the four texture coordinates S, T, R and Q are consecutive.
        for (GLenum i = 0; i < 4; i++)
            c.push_back(GL_TEXTURE_GEN_S + i);
        // Each evaluator dimension has nine consecutive map targets, from GL_MAP1_COLOR_4 to
        // GL_MAP1_VERTEX_4 and likewise for GL_MAP2.
        for (GLenum i = 0; i < 9; i++) {
            c.push_back(GL_MAP1_COLOR_4 + i);
            c.push_back(GL_MAP2_COLOR_4 + i);
        }
        for (GLenum i = 0; i < 6; i++)
            c.push_back(GL_CLIP_PLANE0 + i);
        for (GLenum i = 0; i < 8; i++)
            c.push_back(GL_LIGHT0 + i);
        return c;
    }();
    return v;
}

// Turns each capability on and then off, and after each step reads back the whole list. Entry i
// must follow the call while every other entry still has its fresh value, so a capability wired to
// its neighbour's bit shows up as two wrong entries.
TEST(Enables, IsEnabledAgreesWithEnableAndDisable)
{
    Ctx g;
    const auto &all = allCaps();
    auto snapshot = [&] {
        std::vector<GLboolean> s;
        for (GLenum c : all)
            s.push_back(glIsEnabled(c));
        return s;
    };
    // The baseline for every later comparison. It stays valid only because each round puts its own
    // capability back to the value recorded here.
    const std::vector<GLboolean> fresh = snapshot();
    for (size_t i = 0; i < all.size(); i++)
        EXPECT_EQ(fresh[i], all[i] == GL_DITHER ? GL_TRUE : GL_FALSE) << std::hex << all[i];
    for (size_t i = 0; i < all.size(); i++) {
        glEnable(all[i]);
        std::vector<GLboolean> on = snapshot();
        glDisable(all[i]);
        std::vector<GLboolean> off = snapshot();
        ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << std::hex << all[i];
        for (size_t k = 0; k < all.size(); k++) {
            GLboolean want = k == i ? GL_TRUE : fresh[k];
            EXPECT_EQ(on[k], want) << "enable " << std::hex << all[i] << " read " << all[k];
            want = k == i ? GL_FALSE : fresh[k];
            EXPECT_EQ(off[k], want) << "disable " << std::hex << all[i] << " read " << all[k];
        }
        // Dithering is the one capability that starts on, so the disable above left it different
        // from the baseline. Without this, each later round would find GL_DITHER off where fresh
        // says on.
        if (all[i] == GL_DITHER)
            glEnable(GL_DITHER);
        // The same answer through the state query.
        GLboolean b = 2;
        // b starts at 2, which is neither GL_TRUE nor GL_FALSE, so a query that writes nothing
        // cannot pass by luck.
        glGetBooleanv(all[i], &b);
        EXPECT_EQ(b, glIsEnabled(all[i])) << std::hex << all[i];
    }
}

TEST(Enables, UnknownCapabilities)
{
    Ctx g;
    // The sum GL_LIGHT0 + 8 is the first value past the eight lights and GL_CLIP_PLANE0 + 6 the
    // first past the six planes, so they catch a range check that is off by one. GL_VIEWPORT is a
    // valid enum for glGet but not a capability.
    for (GLenum cap : {0u, 0x1234u, (GLenum)GL_LIGHT0 + 8, (GLenum)GL_CLIP_PLANE0 + 6, (GLenum)GL_VIEWPORT}) {
        glEnable(cap);
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM) << cap;
        glDisable(cap);
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM) << cap;
        // The query has to fail in two ways at once: it answers GL_FALSE and also records the
        // error.
        EXPECT_EQ(glIsEnabled(cap), GL_FALSE) << cap;
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM) << cap;
    }
    // The client state calls take array names only, so a capability that glEnable accepts is still
    // refused here.
    glEnableClientState(GL_LIGHTING);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glEnableClientState(GL_NORMAL_ARRAY);
    EXPECT_EQ(glIsEnabled(GL_NORMAL_ARRAY), GL_TRUE);
    glDisableClientState(GL_NORMAL_ARRAY);
    EXPECT_EQ(glIsEnabled(GL_NORMAL_ARRAY), GL_FALSE);
    // Forbidden between Begin and End.
    glBegin(GL_POINTS);
    glEnable(GL_FOG);
    glEnd();
    // The error is read after glEnd because glGetError is itself not allowed between glBegin and
    // glEnd.
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    EXPECT_EQ(glIsEnabled(GL_FOG), GL_FALSE);
}

// The extension list is set before the context exists, and is reset only after the inner block has
// destroyed the context. The reset matters to the rest of the program:
// IsEnabledAgreesWithEnableAndDisable expects the same enable to succeed.
TEST(Enables, TextureThreeDNeedsItsExtension)
{
    RenTestSetExtensions("GL_EXT_abgr");
    {
        Ctx g;
        glEnable(GL_TEXTURE_3D_EXT);
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
        EXPECT_EQ(rc()->Attrs.Enable.bits & RENABLE_Texture3D, 0u);
    }
    RenTestSetExtensions(nullptr);
}

TEST(Enables, DisablingLightingRebuildsThePackedColour)
{
    Ctx g;
    // Stored straight into matcolor, so no colour call has packed it. The expected word has alpha
    // in the top byte, then red, green and blue: 1.0 gives 0xFF, 0.5 * 255 = 127.5 gives 0x80 and
    // 0.0 gives 0x00.
    gc()->vertex.matcolor[gc()->vertex.nC] = {2.0f, 0.5f, 0.0f, 1.0f};
    glEnable(GL_LIGHTING);
    glDisable(GL_LIGHTING);
    // 2.0 * 255 = 510 keeps its low byte: 254.
    EXPECT_EQ(gc()->state.current.color, 0xFFFE8000u);
}

// Comparing a masked value with the mask itself demands that all its bits are set, and comparing
// it with 0 demands that all are clear. Bits outside the mask are not looked at, so the tests
// leave other arrays free to set theirs.
TEST(Enables, ArrayFormatMasks)
{
    Ctx g;
    const __glVertArrayStateRec *va = &gc()->state.vertArray;
    glEnable(GL_VERTEX_ARRAY);
    EXPECT_EQ(va->vertexArrayEnables, 0x01u);
    EXPECT_EQ(va->fast_va_flags_mask & 0x103u, 0x103u);
    EXPECT_EQ(va->slow_va_flags_mask & 0x00Fu, 0x00Fu);
    glEnable(GL_COLOR_ARRAY);
    // The index array goes on and off while the colour array stays on. If the two shared format
    // bits and the disable cleared them, the colour array's checks below would fail.
    glEnable(GL_INDEX_ARRAY);
    glDisable(GL_INDEX_ARRAY);
    // The colour array of an RGBA context keeps its format bits.
    EXPECT_EQ(va->fast_va_flags_mask & 0x20Cu, 0x20Cu);
    EXPECT_EQ(va->slow_va_flags_mask & 0xF80u, 0xF80u);
    glDisable(GL_COLOR_ARRAY);
    EXPECT_EQ(va->fast_va_flags_mask & 0x20Cu, 0u);
    EXPECT_EQ(va->slow_va_flags_mask & 0xF80u, 0u);
    glDisable(GL_VERTEX_ARRAY);
    EXPECT_EQ(va->fast_va_flags_mask & 0x103u, 0u);
}

// --- attribute groups -------------------------------------------------------------------
struct Group {
    const char *name;
    GLbitfield bit;
    // Runs on the current context and must alter at least one value that state or enables reports,
    // since EachGroupRestoresItsStateAndOnlyIts asserts that every group changed. It must also
    // raise no GL error, because the tests check for errors after the pop.
    std::function<void()> change;              // gives the group's state other values
    // The values are compared exactly, with no tolerance. That works because both sides come from
    // the same query of the same stored value.
    std::function<std::vector<double>()> state; // what it holds besides enables
    std::vector<GLenum> enables;               // the capabilities it owns
};

// One row for each attribute bit under test; a new row is picked up by every test that walks the
// table. The closures capture nothing and find the context through gc() and rc() when they run, so
// one table can read several contexts in turn.
std::vector<Group> groups()
{
    return {
        {"current", GL_CURRENT_BIT,
         [] {
             __glVertexMachineRec *vx = &gc()->vertex;
             vx->matcolor[vx->nC] = {0.2f, 0.3f, 0.4f, 0.5f};
             vx->normal[vx->nN] = {1.0f, 0.0f, 0.0f};
             gc()->state.current.userColorIndex = 4.0f;
             gc()->state.current.texture = {1, 2, 3, 4};
             glEdgeFlag(GL_FALSE);
             vx->window[0] = {5, 6, 0.5f, 1};
             vx->clip[0].w = 2.0f;
             // The raster distance is kept apart from the raster position, so it needs a value and
             // a query of its own.
             gc()->state.current.rasterDistance = 3.0f;
         },
         [] {
             // The result holds colour at 0 to 3, normal at 4 to 6, index at 7, texture
             // coordinates at 8 to 11, edge flag at 12, raster position at 13 to 16 and raster
             // distance at 17. This helps to place a differing element in a failure message.
             return cat(cat(cat(getd(GL_CURRENT_COLOR, 4), getd(GL_CURRENT_NORMAL, 3)),
                            cat(getd(GL_CURRENT_INDEX, 1), getd(GL_CURRENT_TEXTURE_COORDS, 4))),
                        cat(cat(getd(GL_EDGE_FLAG, 1), getd(GL_CURRENT_RASTER_POSITION, 4)),
                            getd(GL_CURRENT_RASTER_DISTANCE, 1)));
         },
         {}},
        {"point", GL_POINT_BIT, [] { rc()->Attrs.Point.Size = 4.0f; glEnable(GL_POINT_SMOOTH); },
         [] { return getd(GL_POINT_SIZE, 1); }, {GL_POINT_SMOOTH}},
        {"line", GL_LINE_BIT,
         [] {
             rc()->Attrs.Line.Width = 3.0f;
             rc()->Attrs.Line.StipplePattern = 0x0F0F;
             rc()->Attrs.Line.StippleFactor = 2;
             glEnable(GL_LINE_STIPPLE);
             glEnable(GL_LINE_SMOOTH);
         },
         [] { return cat(getd(GL_LINE_WIDTH, 1), cat(getd(GL_LINE_STIPPLE_PATTERN, 1), getd(GL_LINE_STIPPLE_REPEAT, 1))); },
         {GL_LINE_STIPPLE, GL_LINE_SMOOTH}},
        {"polygon", GL_POLYGON_BIT,
         [] {
             // The group's state is split: mode, culling and facing live in the GL context, the
             // offset factor in the raster context. Both parts are changed and read, so a pop that
             // restores only one of them fails.
             gc()->state.polygon.frontMode = GL_LINE;
             gc()->state.polygon.cull = GL_FRONT;
             gc()->state.polygon.frontFaceDirection = GL_CW;
             rc()->Attrs.Polygon.Factor = 2.0f;
             for (GLenum c : {GL_CULL_FACE, GL_POLYGON_SMOOTH, GL_POLYGON_STIPPLE, GL_POLYGON_OFFSET_FILL,
                              GL_POLYGON_OFFSET_LINE, GL_POLYGON_OFFSET_POINT})
                 glEnable(c);
         },
         [] {
             return cat(cat(getd(GL_POLYGON_MODE, 2), getd(GL_CULL_FACE_MODE, 1)),
                        cat(getd(GL_FRONT_FACE, 1), getd(GL_POLYGON_OFFSET_FACTOR, 1)));
         },
         {GL_CULL_FACE, GL_POLYGON_SMOOTH, GL_POLYGON_STIPPLE, GL_POLYGON_OFFSET_FILL, GL_POLYGON_OFFSET_LINE,
          GL_POLYGON_OFFSET_POINT}},
        {"polygon stipple", GL_POLYGON_STIPPLE_BIT, [] { rc()->Attrs.PolyStipple.Pattern[5] = 0x1234u; },
         [] { return std::vector<double>{(double)rc()->Attrs.PolyStipple.Pattern[5]}; }, {}},
        {"pixel", GL_PIXEL_MODE_BIT,
         [] {
             rc()->Attrs.Pixel.RedScale = 2.0f;
             rc()->Attrs.Pixel.ZoomX = 3.0f;
             rc()->Attrs.Pixel.MapColor = 1;
             rc()->Attrs.Pixel.IndexShift = 2;
             rc()->Attrs.Pixel.ReadBuffer = GL_FRONT;
         },
         [] {
             return cat(cat(getd(GL_RED_SCALE, 1), getd(GL_ZOOM_X, 1)),
                        cat(getd(GL_MAP_COLOR, 1), cat(getd(GL_INDEX_SHIFT, 1), getd(GL_READ_BUFFER, 1))));
         },
         {}},
        {"lighting", GL_LIGHTING_BIT,
         [] {
             // The shade model is kept twice, in the GL context and in the raster context. glGet
             // is not relied on to show both, so the reading below also takes the raster copy
             // directly.
             gc()->state.light.shadingModel = GL_FLAT;
             rc()->Attrs.Lighting.ShadeModel = GL_FLAT;
             gc()->state.light.model.twoSided = 1;
             gc()->state.light.model.ambient.r = 0.875f;
             gc()->state.light.source[1].diffuse.r = 0.25f;
             glEnable(GL_LIGHTING);
             glEnable(GL_LIGHT1);
             glEnable(GL_COLOR_MATERIAL);
         },
         [] {
             GLfloat d[4];
             glGetLightfv(GL_LIGHT1, GL_DIFFUSE, d);
             // Only the red part of light 1's diffuse colour is read. Lights other than light 0
             // start with a black diffuse colour, so 0.25 is a change.
             return cat(cat(getd(GL_SHADE_MODEL, 1), getd(GL_LIGHT_MODEL_TWO_SIDE, 1)),
                        cat(getd(GL_LIGHT_MODEL_AMBIENT, 4),
                            std::vector<double>{d[0], (double)rc()->Attrs.Lighting.ShadeModel}));
         },
         {GL_LIGHTING, GL_LIGHT1, GL_COLOR_MATERIAL}},
        {"fog", GL_FOG_BIT,
         [] {
             gc()->state.fog.mode = GL_LINEAR;
             gc()->state.fog.density = 2.0f;
             gc()->state.fog.start = 1.0f;
             rc()->Attrs.Fog.Red = 0.5f;
             rc()->Attrs.Fog.Index = 2.0f;
             glEnable(GL_FOG);
         },
         [] {
             return cat(cat(getd(GL_FOG_MODE, 1), getd(GL_FOG_DENSITY, 1)),
                        cat(getd(GL_FOG_START, 1), cat(getd(GL_FOG_COLOR, 4), getd(GL_FOG_INDEX, 1))));
         },
         {GL_FOG}},
        {"depth", GL_DEPTH_BUFFER_BIT,
         [] {
             rc()->Attrs.Depth.Func = GL_GREATER;
             rc()->Attrs.Depth.Clear = 0.5f;
             rc()->Attrs.Depth.WriteEnable = 0;
             glEnable(GL_DEPTH_TEST);
         },
         [] { return cat(getd(GL_DEPTH_FUNC, 1), cat(getd(GL_DEPTH_CLEAR_VALUE, 1), getd(GL_DEPTH_WRITEMASK, 1))); },
         {GL_DEPTH_TEST}},
        {"accum", GL_ACCUM_BUFFER_BIT, [] { rc()->Attrs.Accum.ClearR = 0.5f; },
         [] { return getd(GL_ACCUM_CLEAR_VALUE, 4); }, {}},
        {"stencil", GL_STENCIL_BUFFER_BIT,
         [] {
             rc()->Attrs.Stencil.Func = GL_EQUAL;
             rc()->Attrs.Stencil.Reference = 3;
             rc()->Attrs.Stencil.WriteMask = 0xF;
             rc()->Attrs.Stencil.Clear = 2;
             glEnable(GL_STENCIL_TEST);
         },
         [] {
             return cat(cat(getd(GL_STENCIL_FUNC, 1), getd(GL_STENCIL_REF, 1)),
                        cat(getd(GL_STENCIL_WRITEMASK, 1), getd(GL_STENCIL_CLEAR_VALUE, 1)));
         },
         {GL_STENCIL_TEST}},
        {"viewport", GL_VIEWPORT_BIT,
         [] {
             // The viewport is held in both contexts as well, which is why the reading ends with
             // the raster copy of X next to the queried box and depth range.
             gc()->state.viewport.x = 3.0f;
             gc()->state.viewport.width = 7.0f;
             gc()->state.viewport.zNear = 0.25;
             rc()->Attrs.Viewport.X = 3;
         },
         [] {
             return cat(cat(getd(GL_VIEWPORT, 4), getd(GL_DEPTH_RANGE, 2)),
                        std::vector<double>{(double)rc()->Attrs.Viewport.X});
         },
         {}},
        {"transform", GL_TRANSFORM_BIT,
         [] {
             gc()->state.transform.matrixMode = GL_PROJECTION;
             // Stored as eye coordinates, which is the form glGetClipPlane returns. Going through
             // glClipPlane would transform the equation by the inverse of the modelview matrix
             // first.
             gc()->state.transform.eyeClipPlanes[2] = {1, 2, 3, 4};
             glEnable(GL_NORMALIZE);
             glEnable(GL_CLIP_PLANE2);
             glEnable(GL_RESCALE_NORMAL_EXT);
         },
         [] {
             GLdouble e[4];
             glGetClipPlane(GL_CLIP_PLANE2, e);
             return cat(getd(GL_MATRIX_MODE, 1), std::vector<double>(e, e + 4));
         },
         {GL_NORMALIZE, GL_CLIP_PLANE2, GL_RESCALE_NORMAL_EXT}},
        {"colour buffer", GL_COLOR_BUFFER_BIT,
         [] {
             ColorAttrs *c = &rc()->Attrs.Color;
             c->AlphaFunc = GL_LESS;
             c->AlphaRef = 0.5f;
             c->BlendSrcOp = GL_SRC_ALPHA;
             c->LogicOpFunc = GL_XOR;
             c->ClearR = 0.25f;
             c->ClearI = 3.0f;
             c->MaskI = 0xF;
             // A change only because kMode asks for a double-buffered surface, where the default
             // is GL_BACK. The same holds for the pixel group's ReadBuffer.
             c->DrawBuffer = GL_FRONT;
             glEnable(GL_ALPHA_TEST);
             glEnable(GL_BLEND);
             glEnable(GL_COLOR_LOGIC_OP);
             glEnable(GL_LOGIC_OP);
             // Switched off where the others are switched on, because dithering is on in a fresh
             // context and enabling it would change nothing.
             glDisable(GL_DITHER);
         },
         [] {
             return cat(cat(cat(getd(GL_ALPHA_TEST_FUNC, 1), getd(GL_ALPHA_TEST_REF, 1)),
                            cat(getd(GL_BLEND_SRC, 1), getd(GL_LOGIC_OP_MODE, 1))),
                        cat(cat(getd(GL_COLOR_CLEAR_VALUE, 4), getd(GL_INDEX_CLEAR_VALUE, 1)),
                            cat(getd(GL_INDEX_WRITEMASK, 1), getd(GL_DRAW_BUFFER, 1))));
         },
         {GL_ALPHA_TEST, GL_BLEND, GL_COLOR_LOGIC_OP, GL_LOGIC_OP, GL_DITHER}},
        {"hint", GL_HINT_BIT,
         [] {
             glHint(GL_FOG_HINT, GL_NICEST);
             glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_FASTEST);
             glHint(103001, GL_NICEST);
         },
         [] { return cat(cat(getd(GL_FOG_HINT, 1), getd(GL_PERSPECTIVE_CORRECTION_HINT, 1)), getd(103001, 1)); },
         {}},
        {"eval", GL_EVAL_BIT,
         [] {
             gc()->state.evaluator.u1.n = 7;
             gc()->state.evaluator.u1.start = 0.5f;
             gc()->state.evaluator.u2.n = 3;
             glEnable(GL_MAP2_COLOR_4);
             glEnable(GL_AUTO_NORMAL);
         },
         [] {
             return cat(cat(getd(GL_MAP1_GRID_SEGMENTS, 1), getd(GL_MAP1_GRID_DOMAIN, 2)),
                        getd(GL_MAP2_GRID_SEGMENTS, 2));
         },
         {GL_MAP2_COLOR_4, GL_AUTO_NORMAL}},
        {"list", GL_LIST_BIT, [] { gc()->state.list.listBase = 9; }, [] { return getd(GL_LIST_BASE, 1); }, {}},
        {"texture", GL_TEXTURE_BIT,
         [] {
             glEnable(GL_TEXTURE_2D);
             glEnable(GL_TEXTURE_GEN_T);
             gc()->state.texture.t.mode = GL_OBJECT_LINEAR;
             rc()->Attrs.Texture.EnvMode = GL_DECAL;
             rc()->Attrs.Texture.EnvRed = 0.5f;
             // The bind must come before the stores below, so that they land in object 3 and not
             // in the object that was bound at the push. After a pop the binding is the old one
             // again, and the filter, wrap, priority and border queries in the reading then look
             // at that object.
             glBindTexture(GL_TEXTURE_2D, 3);
             TexObject *o = rc()->Attrs.Texture.Object2D;
             o->MinFilter = GL_NEAREST;
             o->WrapS = GL_CLAMP;
             o->Priority = 0.5f;
             o->BorderRed = 1.0f;
         },
         [] {
             GLint mode, env, minf, wrap, binding;
             GLfloat envc[4], prio, border[4];
             glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &mode);
             glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
             glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, envc);
             glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minf);
             glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
             glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, &prio);
             glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
             glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
             return std::vector<double>{(double)mode, (double)env, envc[0], (double)minf, (double)wrap, prio,
                                        border[0], (double)binding};
         },
         {GL_TEXTURE_2D, GL_TEXTURE_GEN_T}},
        {"scissor", GL_SCISSOR_BIT,
         [] {
             ScissorAttrs *s = &rc()->Attrs.Scissor;
             s->X = 1;
             s->Y = 2;
             s->Width = 3;
             s->Height = 4;
             glEnable(GL_SCISSOR_TEST);
         },
         [] { return getd(GL_SCISSOR_BOX, 4); }, {GL_SCISSOR_TEST}},
    };
}

// What one group looked like at one moment. The two parts are kept apart because GL_ENABLE_BIT
// restores the enables of every group but none of the other state.
struct Reading {
    std::vector<double> state, enables;
    bool operator==(const Reading &o) const { return state == o.state && enables == o.enables; }
};

// Reads the current context, so the caller must have made the right one current first. The enables
// come out in the order of g.enables, which makes two readings of the same group comparable
// element by element.
Reading read(const Group &g)
{
    Reading r;
    r.state = g.state();
    for (GLenum c : g.enables)
        r.enables.push_back(glIsEnabled(c));
    return r;
}

// Every capability the groups own: what the enable group restores.
std::vector<double> allGroupCaps(const std::vector<Group> &gs)
{
    std::vector<double> out;
    for (const Group &g : gs)
        for (GLenum c : g.enables)
            out.push_back(glIsEnabled(c));
    return out;
}

// Many of the closures write fields directly and so bypass the setters and their checks. The tests
// that call this only read, pop or copy state afterwards and draw nothing with it.
void changeAll(const std::vector<Group> &gs)
{
    for (const Group &h : gs)
        h.change();
}

// For each group a fresh context pushes that group alone, then changes all of them and pops. The
// pushed group must equal its reading from before the push, and every other group its reading from
// after the change. This catches both a group that is not saved and one that is restored under a
// foreign bit.
TEST(AttribStack, EachGroupRestoresItsStateAndOnlyIts)
{
    const std::vector<Group> gs = groups();
    for (const Group &g : gs) {
        Ctx ctx;
        std::vector<Reading> before;
        for (const Group &h : gs)
            before.push_back(read(h));
        glPushAttrib(g.bit);
        changeAll(gs);
        std::vector<Reading> changed;
        for (const Group &h : gs)
            changed.push_back(read(h));
        glPopAttrib();
        ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << g.name;
        for (size_t k = 0; k < gs.size(); k++) {
            const Group &h = gs[k];
            // If a group had not changed, its old and new readings would be equal and the checks
            // below could not tell a restored group from an untouched one.
            ASSERT_FALSE(changed[k] == before[k]) << h.name << " did not change";
            Reading now = read(h);
            // Comparing addresses works because g and h both refer to elements of the same vector
            // gs.
            if (&h == &g) {
                EXPECT_EQ(now.state, before[k].state) << g.name << " state not restored";
                EXPECT_EQ(now.enables, before[k].enables) << g.name << " enables not restored";
            } else {
                EXPECT_EQ(now.state, changed[k].state) << h.name << " restored by " << g.name;
                EXPECT_EQ(now.enables, changed[k].enables) << h.name << " enables restored by " << g.name;
            }
        }
    }
    // The enable group restores every capability and nothing else.
    Ctx ctx;
    std::vector<Reading> before;
    for (const Group &h : gs)
        before.push_back(read(h));
    std::vector<double> capsBefore = allGroupCaps(gs);
    glPushAttrib(GL_ENABLE_BIT);
    changeAll(gs);
    std::vector<Reading> changed;
    for (const Group &h : gs)
        changed.push_back(read(h));
    glPopAttrib();
    // Here the enables of all groups must be back at once, while the loop below expects each
    // group's remaining state to keep its changed values.
    EXPECT_EQ(allGroupCaps(gs), capsBefore);
    for (size_t k = 0; k < gs.size(); k++)
        EXPECT_EQ(read(gs[k]).state, changed[k].state) << gs[k].name << " restored by the enable group";
}

TEST(AttribStack, UndefinedMaskBitsAreIgnored)
{
    const std::vector<Group> gs = groups();
    {
        // All ones: every group is saved, and restored.
        Ctx ctx;
        std::vector<Reading> before;
        for (const Group &h : gs)
            before.push_back(read(h));
        glPushAttrib(0xFFFFFFFFu);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        changeAll(gs);
        glPopAttrib();
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        for (size_t k = 0; k < gs.size(); k++)
            EXPECT_TRUE(read(gs[k]) == before[k]) << gs[k].name;
    }
    {
        // Only undefined bits: a level is pushed with nothing in it.
        Ctx ctx;
        // GL_ALL_ATTRIB_BITS covers the low 20 bits, so this mask has none of them. The push still
        // counts as a level and needs its own pop, which then restores nothing.
        glPushAttrib(0xFFF00000u);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        GLint depth = 0;
        glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
        EXPECT_EQ(depth, 1);
        changeAll(gs);
        std::vector<Reading> changed;
        for (const Group &h : gs)
            changed.push_back(read(h));
        glPopAttrib();
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        for (size_t k = 0; k < gs.size(); k++)
            EXPECT_TRUE(read(gs[k]) == changed[k]) << gs[k].name;
    }
}

// The stack takes 16 levels. The seventeenth push and the seventeenth pop must each record an
// error and leave the depth at 16 and at 0.
TEST(AttribStack, OverflowAndUnderflow)
{
    Ctx ctx;
    for (int i = 0; i < 16; i++)
        glPushAttrib(GL_LINE_BIT);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    // Set once all 16 levels hold the default width 1.0. Had the refused push below overwritten a
    // saved record, the pops would bring back 5.0 instead of 1.0.
    rc()->Attrs.Line.Width = 5.0f;
    glPushAttrib(GL_LINE_BIT);
    EXPECT_EQ(glGetError(), (GLenum)GL_STACK_OVERFLOW);
    GLint depth = 0;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 16);
    for (int i = 0; i < 16; i++)
        glPopAttrib();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(rc()->Attrs.Line.Width, 1.0f);
    glPopAttrib();
    EXPECT_EQ(glGetError(), (GLenum)GL_STACK_UNDERFLOW);
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 0);
    // Records are reused: a second round works the same.
    glPushAttrib(GL_POINT_BIT);
    rc()->Attrs.Point.Size = 9.0f;
    glPopAttrib();
    EXPECT_EQ(rc()->Attrs.Point.Size, 1.0f);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(AttribStack, PoppedGroupsAreAnnouncedDirty)
{
    Ctx ctx;
    RasterMisc *m = &rc()->Misc;
    // Both words are cleared before the push, so that what they hold at the pop is known to come
    // from the steps of this test.
    m->Dirty = 0;
    m->Validated = 0;
    glPushAttrib(GL_LINE_BIT | GL_FOG_BIT);
    // The rasterizer validated the line group since the push.
    m->Validated |= GL_LINE_BIT;
    m->Dirty = 0;
    glPopAttrib();
    EXPECT_TRUE(m->Dirty & GL_LINE_BIT);
    // Fog was pushed and popped just like the line group, but its bit was not in Validated at the
    // pop, so it is not announced. The point group was not pushed at all.
    EXPECT_FALSE(m->Dirty & GL_FOG_BIT);
    EXPECT_FALSE(m->Dirty & GL_POINT_BIT);
}

// Every group, restored, is announced dirty to the rasterizer once it has
// validated the group since the push; so is the enable group, and every
// group of GL_ALL_ATTRIB_BITS at once.
TEST(AttribStack, EveryPoppedGroupIsAnnouncedDirty)
{
    const std::vector<Group> gs = groups();
    for (const Group &g : gs) {
        SCOPED_TRACE(g.name);
        Ctx ctx;
        RasterMisc *m = &rc()->Misc;
        glPushAttrib(g.bit);
        // Set after the push, since what counts at the pop is what was validated since then. With
        // every bit set, no group can be left out for not having been validated.
        m->Validated = RDIRTY_ALL;
        g.change();
        // Cleared after the change, because the enables made by the change may mark groups dirty
        // themselves. Whatever is set after the pop then comes from the pop.
        m->Dirty = 0;
        glPopAttrib();
        ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        EXPECT_EQ(m->Dirty & g.bit, g.bit);
        // Only the popped group (and the enables, when they moved).
        EXPECT_EQ(m->Dirty & ~(g.bit | RDIRTY_Enable), 0u);
    }
    {
        Ctx ctx;
        RasterMisc *m = &rc()->Misc;
        glPushAttrib(GL_ENABLE_BIT);
        m->Validated = RDIRTY_ALL;
        glEnable(GL_DEPTH_TEST);
        m->Dirty = 0;
        glPopAttrib();
        EXPECT_EQ(glIsEnabled(GL_DEPTH_TEST), GL_FALSE);
        EXPECT_TRUE(m->Dirty & RDIRTY_Enable);
    }
    {
        Ctx ctx;
        RasterMisc *m = &rc()->Misc;
        glPushAttrib(GL_ALL_ATTRIB_BITS);
        m->Validated = RDIRTY_ALL;
        changeAll(gs);
        m->Dirty = 0;
        glPopAttrib();
        for (const Group &g : gs)
            EXPECT_EQ(m->Dirty & g.bit, g.bit) << g.name;
        EXPECT_TRUE(m->Dirty & RDIRTY_Enable);
    }
}

// A refused push or pop changes no state, no stack depth and no dirty bit;
// the levels below a refused push are intact.
TEST(AttribStack, RefusedPushAndPopChangeNothing)
{
    const std::vector<Group> gs = groups();
    Ctx ctx;
    RasterMisc *m = &rc()->Misc;
    std::vector<Reading> initial;
    for (const Group &h : gs)
        initial.push_back(read(h));
    // A non-zero value, so that a refused pop which clears the word is noticed as well as one
    // which adds bits.
    m->Dirty = 0x5u;
    glPopAttrib();
    EXPECT_EQ(glGetError(), (GLenum)GL_STACK_UNDERFLOW);
    EXPECT_EQ(m->Dirty, 0x5u);
    for (size_t k = 0; k < gs.size(); k++)
        EXPECT_TRUE(read(gs[k]) == initial[k]) << gs[k].name << " changed by a refused pop";

    // All 16 levels save the initial state, because the changes come only afterwards. Popping them
    // all must therefore lead back to it, whatever the refused push in between did.
    for (int i = 0; i < 16; i++)
        glPushAttrib(GL_ALL_ATTRIB_BITS);
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    changeAll(gs);
    std::vector<Reading> changed;
    for (const Group &h : gs)
        changed.push_back(read(h));
    // Taken right before the refused push, after the readings, so the comparison covers that one
    // call alone.
    const GLuint dirty = m->Dirty, validated = m->Validated;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    EXPECT_EQ(glGetError(), (GLenum)GL_STACK_OVERFLOW);
    EXPECT_EQ(m->Dirty, dirty);
    EXPECT_EQ(m->Validated, validated);
    for (size_t k = 0; k < gs.size(); k++)
        EXPECT_TRUE(read(gs[k]) == changed[k]) << gs[k].name << " changed by a refused push";
    for (int i = 0; i < 16; i++)
        glPopAttrib();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    for (size_t k = 0; k < gs.size(); k++)
        EXPECT_TRUE(read(gs[k]) == initial[k]) << gs[k].name << " not restored after the refused push";
    GLint depth = -1;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 0);
}

// Both client groups restore what glGet reads back; the pixel store is
// announced to the rasterizer; refused pushes and pops change nothing.
TEST(ClientAttribStack, EveryGroupRestoresThroughGlGet)
{
    Ctx ctx;
    static const GLfloat data[8] = {};
    auto vertexArrays = [] {
        GLint v[6];
        glGetIntegerv(GL_VERTEX_ARRAY_SIZE, &v[0]);
        glGetIntegerv(GL_VERTEX_ARRAY_TYPE, &v[1]);
        glGetIntegerv(GL_VERTEX_ARRAY_STRIDE, &v[2]);
        glGetIntegerv(GL_NORMAL_ARRAY_STRIDE, &v[3]);
        v[4] = glIsEnabled(GL_VERTEX_ARRAY);
        v[5] = glIsEnabled(GL_NORMAL_ARRAY);
        GLvoid *p = nullptr;
        glGetPointerv(GL_VERTEX_ARRAY_POINTER, &p);
        std::vector<double> r(v, v + 6);
        // The address joins the other readings as its low 24 bits, which a double holds exactly.
        // Two addresses that agree in those bits would compare equal, but the array size and
        // enable readings differ here too.
        r.push_back((double)(reinterpret_cast<std::uintptr_t>(p) & 0xFFFFFFu));
        return r;
    };
    auto pixelStore = [] {
        return cat(cat(getd(GL_PACK_ALIGNMENT, 1), getd(GL_UNPACK_ROW_LENGTH, 1)),
                   cat(getd(GL_UNPACK_SKIP_PIXELS, 1), getd(GL_PACK_SWAP_BYTES, 1)));
    };
    const std::vector<double> va0 = vertexArrays(), ps0 = pixelStore();
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glVertexPointer(2, GL_FLOAT, 8, data);
    glNormalPointer(GL_FLOAT, 12, data);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glPixelStorei(GL_PACK_ALIGNMENT, 2);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 7);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 3);
    glPixelStorei(GL_PACK_SWAP_BYTES, 1);
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    const std::vector<double> va1 = vertexArrays(), ps1 = pixelStore();
    // Both groups must have moved before the pop, or finding the old values afterwards would prove
    // nothing.
    ASSERT_NE(va1, va0);
    ASSERT_NE(ps1, ps0);
    rc()->Misc.DirtyPix = 0;
    glPopClientAttrib();
    EXPECT_EQ(vertexArrays(), va0);
    EXPECT_EQ(pixelStore(), ps0);
    // Comparing with both bits together demands that packing and unpacking are each announced; a
    // plain truth test would accept either one.
    EXPECT_EQ(rc()->Misc.DirtyPix & (RDIRTYPIX_Pack | RDIRTYPIX_Unpack), RDIRTYPIX_Pack | RDIRTYPIX_Unpack);

    // A refused pop, then a refused push over a full stack.
    rc()->Misc.DirtyPix = 0;
    glPopClientAttrib();
    EXPECT_EQ(glGetError(), (GLenum)GL_STACK_UNDERFLOW);
    EXPECT_EQ(vertexArrays(), va0);
    EXPECT_EQ(pixelStore(), ps0);
    EXPECT_EQ(rc()->Misc.DirtyPix, 0u);
    for (int i = 0; i < 16; i++)
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    // Gives the live state values that differ from the 16 saved copies. The refused push must
    // leave these values in place, and the pops must still return to the values from the start of
    // the test.
    glVertexPointer(3, GL_FLOAT, 0, data);
    glPixelStorei(GL_PACK_ALIGNMENT, 8);
    const std::vector<double> va2 = vertexArrays(), ps2 = pixelStore();
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    EXPECT_EQ(glGetError(), (GLenum)GL_STACK_OVERFLOW);
    EXPECT_EQ(vertexArrays(), va2);
    EXPECT_EQ(pixelStore(), ps2);
    for (int i = 0; i < 16; i++)
        glPopClientAttrib();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(vertexArrays(), va0);
    EXPECT_EQ(pixelStore(), ps0);
}

TEST(ClientAttribStack, GroupsStacksAndErrors)
{
    Ctx ctx;
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    glEnableClientState(GL_VERTEX_ARRAY);
    // Only the vertex array group was pushed, so the size returns to its default 4, while the pack
    // alignment set on the next line survives the pop.
    gc()->state.vertArray.vertexSize = 2;
    rc()->Client.Pixel.PackAlignment = 1;
    glPopClientAttrib();
    EXPECT_EQ(glIsEnabled(GL_VERTEX_ARRAY), GL_FALSE);
    GLint v = 0;
    glGetIntegerv(GL_VERTEX_ARRAY_SIZE, &v);
    EXPECT_EQ(v, 4);
    glGetIntegerv(GL_PACK_ALIGNMENT, &v);
    EXPECT_EQ(v, 1);  // pixel store was not saved

    // The alignment saved here is the 1 left by the first half of the test, not the default 4. So
    // the pop must turn 8 back into 1, and the colour array enabled in between must stay on
    // because its group was not pushed.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    rc()->Client.Pixel.PackAlignment = 8;
    rc()->Client.Pixel.UnpackSwapBytes = 1;
    glEnableClientState(GL_COLOR_ARRAY);
    glPopClientAttrib();
    glGetIntegerv(GL_PACK_ALIGNMENT, &v);
    EXPECT_EQ(v, 1);
    EXPECT_EQ(glIsEnabled(GL_COLOR_ARRAY), GL_TRUE);
    EXPECT_EQ(rc()->Client.Pixel.UnpackSwapBytes, 0);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);

    for (int i = 0; i < 16; i++)
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    EXPECT_EQ(glGetError(), (GLenum)GL_STACK_OVERFLOW);
    glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &v);
    EXPECT_EQ(v, 16);
    for (int i = 0; i < 16; i++)
        glPopClientAttrib();
    // The seventeenth pop, on a stack the loop has just emptied.
    glPopClientAttrib();
    EXPECT_EQ(glGetError(), (GLenum)GL_STACK_UNDERFLOW);
    // The server stack is another stack.
    glPopAttrib();
    EXPECT_EQ(glGetError(), (GLenum)GL_STACK_UNDERFLOW);
    glBegin(GL_POINTS);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    glEnd();
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
}

// --- context copy --------------------------------------------------------------------
TEST(ContextCopy, EachGroupCopiesItsState)
{
    const std::vector<Group> gs = groups();
    for (const Group &g : gs) {
        // b has been current once, so its buffers and their defaults are set.
        Ctx a, b;
        a.current();
        changeAll(gs);
        std::vector<Reading> fromA;
        for (const Group &h : gs)
            fromA.push_back(read(h));
        ASSERT_EQ(oglCopyContext(a.c, b.c, g.bit), 1) << g.name;
        b.current();
        std::vector<Reading> fresh;
        {
            // Creating ref makes it current, so these readings are its defaults and not b's. That
            // is also why b has to be made current again before it is read.
            Ctx ref;
            for (const Group &h : gs)
                fresh.push_back(read(h));
        }
        b.current();
        for (size_t k = 0; k < gs.size(); k++) {
            const Group &h = gs[k];
            Reading now = read(h);
            if (&h == &g) {
                EXPECT_EQ(now.state, fromA[k].state) << g.name << " not copied";
                EXPECT_EQ(now.enables, fromA[k].enables) << g.name << " enables not copied";
            } else {
                EXPECT_EQ(now.state, fresh[k].state) << h.name << " copied with " << g.name;
                EXPECT_EQ(now.enables, fresh[k].enables) << h.name << " enables copied with " << g.name;
            }
        }
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << g.name;
    }
}

TEST(ContextCopy, CopyIntoANonCurrentContextLeavesTheCurrentOneAlone)
{
    Ctx a, b(false), c(false);
    a.current();
    // Lighting is on in a only, so a and c call for different procedure tables. If the copy into b
    // installed the tables it picks for b, the current dispatch pointer would no longer equal lit.
    glEnable(GL_LIGHTING);
    __glContextRec *ga = gc();
    __glProcTable *lit = ga->procTables.out[1];
    // A precondition: the current table must be the lit one now, or the later comparisons with it
    // would say nothing.
    ASSERT_EQ(*ga->globalProcPtr, lit);
    // c has lighting off: copying its enables into b re-picks b's tables.
    ASSERT_EQ(oglCopyContext(c.c, b.c, GL_ENABLE_BIT | GL_LIGHTING_BIT), 1);
    EXPECT_EQ(gc(), ga);
    EXPECT_EQ(*ga->globalProcPtr, lit);
    EXPECT_EQ(ga->outProc, lit);
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_TRUE);
    // Nor does making (and destroying) another context.
    OGLContext *d = oglCreateContext(a.s, nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(*ga->globalProcPtr, lit);
    oglDestroyContext(d);
    EXPECT_EQ(*ga->globalProcPtr, lit);
    // Copying a context onto itself is refused, and the call reports that by returning 0.
    EXPECT_EQ(oglCopyContext(a.c, a.c, GL_ALL_ATTRIB_BITS), 0);
}

// --- hints -----------------------------------------------------------------------------
TEST(Hints, EveryTargetAndTheErrors)
{
    Ctx ctx;
    const GLenum targets[] = {GL_PERSPECTIVE_CORRECTION_HINT, GL_POINT_SMOOTH_HINT, GL_LINE_SMOOTH_HINT,
                              GL_POLYGON_SMOOTH_HINT, GL_FOG_HINT, 103001};
    for (GLenum t : targets)
        for (GLenum m : {GL_FASTEST, GL_NICEST, GL_DONT_CARE}) {
            // Cleared for each call, so that each glHint has to set the bit itself. The check
            // below is for equality, so marking anything besides the hint group fails too.
            rc()->Misc.Dirty = 0;
            glHint(t, m);
            GLint v = 0;
            glGetIntegerv(t, &v);
            EXPECT_EQ(v, (GLint)m) << t;
            EXPECT_EQ(rc()->Misc.Dirty, (GLuint)RDIRTY_Hint) << t;
        }
    // GL_DONT_CARE is the last mode the loop gave to the fog hint, and the target that came after
    // it must not have disturbed it.
    EXPECT_EQ(rc()->Attrs.Hint.Fog, GL_DONT_CARE);
    glHint(GL_FOG_HINT, GL_NICEST);
    EXPECT_EQ(rc()->Attrs.Hint.Fog, 0x1102);
    rc()->Misc.Dirty = 0;
    // The three bad calls have both arguments wrong, then only the target, then only the mode.
    // GL_NICEST + 1 is the first value past the three modes. None of them may mark anything dirty
    // or change the fog hint, which stays at 0x1102, the value of GL_NICEST.
    glHint(0, 0);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glHint(0, GL_FASTEST);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glHint(GL_FOG_HINT, GL_NICEST + 1);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    EXPECT_EQ(rc()->Misc.Dirty, 0u);
    EXPECT_EQ(rc()->Attrs.Hint.Fog, 0x1102);
    glBegin(GL_POINTS);
    glHint(GL_FOG_HINT, GL_FASTEST);
    glEnd();
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    EXPECT_EQ(rc()->Attrs.Hint.Fog, 0x1102);
}

// --- flush, finish, surfaces --------------------------------------------------------

// Both draw the primitive still buffered, before the rasterizer's own
// flush or finish.
TEST(FlushFinish, DrawWhatIsBuffered)
{
    for (const bool finish : {false, true}) {
        SCOPED_TRACE(finish ? "glFinish" : "glFlush");
        Ctx ctx;
        glfix::startRecording();
        glBegin(GL_TRIANGLES);
        glVertex2f(-0.5f, -0.5f);
        glVertex2f(0.5f, -0.5f);
        glVertex2f(0.0f, 0.5f);
        glEnd();
        glBegin(GL_LINES);
        glVertex2f(-0.5f, 0.0f);
        glVertex2f(0.5f, 0.0f);
        glEnd();
        // Beginning the lines drew the triangle; the lines are still buffered.
        ASSERT_GT(gc()->vertex.nV, 0) << "the lines are buffered";
        EXPECT_EQ(glfix::lineOps().size(), 0u);
        finish ? glFinish() : glFlush();
        // Recording stops before the entries are walked, so the list no longer grows and the order
        // found is that of the calls above.
        RenRecordEnable(0);
        EXPECT_EQ(gc()->vertex.nV, 0);
        int polys = -1, lines = -1, done = -1;
        for (int i = 0; i < RenRecordCount(); i++) {
            const RenRecordEntry *e = RenRecordGet(i);
            // polys and lines keep the first matching entry, while done keeps the last. An index
            // still at -1 means the operation never happened, which the assertions below report
            // before any order is compared.
            if (glfix::opIs(e, "Polygons") && polys < 0)
                polys = i;
            if ((glfix::opIs(e, "Lines") || glfix::opIs(e, "LinesCC")) && lines < 0)
                lines = i;
            if (glfix::opIs(e, finish ? "Finish" : "Flush"))
                done = i;
        }
        ASSERT_GE(polys, 0);
        ASSERT_GE(lines, 0);
        ASSERT_GE(done, 0);
        EXPECT_LT(polys, lines);
        EXPECT_LT(lines, done);
        EXPECT_EQ(glfix::lastOp("Polygons")->nverts, 3);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
}

// The viewport and scissor box take the surface's size the first time the
// context sees it; later sizes leave them alone (the program owns them),
// while drawing goes to the new buffers.
TEST(Surface, ResizeSetsViewportAndScissorOnlyTheFirstTime)
{
    {
        Ctx ctx;
        EXPECT_EQ(getd(GL_VIEWPORT, 4), (std::vector<double>{0, 0, 16, 16}));
        EXPECT_EQ(getd(GL_SCISSOR_BOX, 4), (std::vector<double>{0, 0, 16, 16}));
        oglResizeSurface(ctx.s, 40, 24);
        EXPECT_EQ(getd(GL_VIEWPORT, 4), (std::vector<double>{0, 0, 16, 16}));
        EXPECT_EQ(getd(GL_SCISSOR_BOX, 4), (std::vector<double>{0, 0, 16, 16}));
        int w = 0, h = 0;
        ASSERT_NE(oglSurfacePixels(ctx.s, &w, &h), nullptr);
        EXPECT_EQ(w, 40);
        EXPECT_EQ(h, 24);
        // The clear must reach the whole 40 x 24 buffer even though viewport and scissor box still
        // say 16 x 16: the viewport does not limit glClear, and the scissor box does so only with
        // GL_SCISSOR_TEST on. Pixel (39, 23) is the far corner, well outside the old size.
        glClearColor(0, 1, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        GLubyte px[4] = {};
        glReadPixels(39, 23, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        EXPECT_EQ(px[1], 255);
        EXPECT_EQ(px[0], 0);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
    {
        // Resized before it was ever current: the first size it sees is
        // the resized one.
        Ctx ctx(false);
        oglResizeSurface(ctx.s, 20, 12);
        ASSERT_TRUE(ctx.current());
        EXPECT_EQ(getd(GL_VIEWPORT, 4), (std::vector<double>{0, 0, 20, 12}));
        EXPECT_EQ(getd(GL_SCISSOR_BOX, 4), (std::vector<double>{0, 0, 20, 12}));
        // From here the two boxes differ in origin: the program set the viewport, while the
        // scissor box still has the 20 x 12 of the first size seen. The next resize must leave
        // both alone.
        glViewport(1, 2, 3, 4);
        oglResizeSurface(ctx.s, 30, 30);
        EXPECT_EQ(getd(GL_VIEWPORT, 4), (std::vector<double>{1, 2, 3, 4}));
        EXPECT_EQ(getd(GL_SCISSOR_BOX, 4), (std::vector<double>{0, 0, 20, 12}));
    }
}

// A 16 x 16 surface cleared to blue with a red triangle over its lower
// left half, the triangle left in the pipeline.
void redCornerOnBlue()
{
    glViewport(0, 0, 16, 16);
    glClearColor(0.0f, 0.0f, 1.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glColor3f(1, 0, 0);
    glBegin(GL_TRIANGLES);
    // The long edge runs from the lower right corner to the upper left, so the triangle covers the
    // points where x + y is below 0.
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glVertex2f(-1, 1);
    glEnd();
}

// No alpha buffer: the colour is in the low 24 bits.
void expectRedCornerOnBlue(const unsigned *px)
{
    // Assumes 16 pixels a row with the bottom row first. Pixel (1, 1) has its centre at 1.5 / 8 -
    // 1 = -0.8125 on both axes, so x + y = -1.625 is inside; pixel (14, 14) gives +1.625 and is
    // outside. The mask drops the top byte, where alpha would be.
    EXPECT_EQ(px[1 * 16 + 1] & 0xFFFFFFu, 0xFF0000u) << "inside the triangle";
    EXPECT_EQ(px[14 * 16 + 14] & 0xFFFFFFu, 0x0000FFu) << "outside it";
}

// The pixels of a surface show every command the current context gave,
// without a glFinish first; between glBegin and glEnd they are read
// without an error.
TEST(Surface, PixelsShowTheDrawingSoFar)
{
    glfix::GLContext ctx(OGL_RGBA, 16, 16);
    ASSERT_NE(ctx.c, nullptr);
    redCornerOnBlue();
    int w = 0, h = 0;
    const unsigned *px = oglSurfacePixels(ctx.s, &w, &h);
    ASSERT_NE(px, nullptr);
    ASSERT_EQ(w, 16);
    expectRedCornerOnBlue(px);
    glBegin(GL_POINTS);
    glVertex2f(0, 0);
    // Both size pointers may be null when the caller does not need the size.
    EXPECT_NE(oglSurfacePixels(ctx.s, nullptr, nullptr), nullptr);
    glEnd();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// A swap without a glFlush before it shows the primitives still buffered
// in the pipeline too.
TEST(Surface, SwapShowsWhatWasStillBuffered)
{
    glfix::GLContext ctx(OGL_RGBA | OGL_DOUBLE, 16, 16);
    ASSERT_NE(ctx.c, nullptr);
    redCornerOnBlue();
    // No glFlush or glFinish comes between the drawing and this call, so the swap itself has to
    // push the triangle through before the buffers change roles.
    oglSwapBuffers(ctx.s);
    const unsigned *px = oglSurfacePixels(ctx.s, nullptr, nullptr);
    ASSERT_NE(px, nullptr);
    expectRedCornerOnBlue(px);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// A swap of a double-buffered surface shows what was drawn into the back
// buffer; before it the displayed buffer is untouched.
TEST(Surface, SwapShowsTheBackBuffer)
{
    Ctx ctx; // double-buffered: drawing goes to the back buffer
    GLint db = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &db);
    EXPECT_EQ(db, GL_BACK);
    int w = 0, h = 0;
    const unsigned *front = oglSurfacePixels(ctx.s, &w, &h);
    ASSERT_NE(front, nullptr);
    ASSERT_EQ(w, 16);
    ASSERT_EQ(h, 16);
    // A copy, not the pointer, because the comparisons after the drawing need the old contents.
    const std::vector<unsigned> shownBefore(front, front + w * h);
    redCornerOnBlue();
    // Makes sure the drawing has reached a buffer. Without it, an unchanged front buffer could
    // just mean that the triangle was still waiting in the pipeline.
    glFinish();
    front = oglSurfacePixels(ctx.s, nullptr, nullptr);
    EXPECT_EQ(std::vector<unsigned>(front, front + w * h), shownBefore) << "drawn into the displayed buffer";
    std::vector<GLubyte> back((size_t)(w * h * 4));
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, back.data());
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    int red = 0, blue = 0;
    std::vector<unsigned> drawn((size_t)(w * h));
    for (int i = 0; i < w * h; i++) {
        const GLubyte *p = &back[(size_t)i * 4];
        // Packs the bytes read as red, green, blue, alpha into the surface's own word layout, with
        // alpha on top and blue lowest. Opaque red, 255 0 0 255, becomes 0xFFFF0000. Both sides
        // run from the bottom row up, so the vectors can be compared whole after the swap.
        drawn[(size_t)i] = ((unsigned)p[3] << 24) | ((unsigned)p[0] << 16) | ((unsigned)p[1] << 8) | p[2];
        red += drawn[(size_t)i] == 0xFFFF0000u;
        blue += drawn[(size_t)i] == 0xFF0000FFu;
    }
    // Both colours must occur in the picture; a buffer of a single colour would make the
    // comparison after the swap much weaker.
    ASSERT_GT(red, 0);
    ASSERT_GT(blue, 0);
    oglSwapBuffers(ctx.s);
    front = oglSurfacePixels(ctx.s, nullptr, nullptr);
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(std::vector<unsigned>(front, front + w * h), drawn);
}

TEST(Hints, DrawNothingFirst)
{
    Ctx ctx;
    glBegin(GL_POINTS);
    glVertex2f(0, 0);
    glEnd();
    // Kept to show that glHint leaves nV as it was, in contrast to glFlush and glFinish, after
    // which DrawWhatIsBuffered expects it to be 0.
    GLubyte nV = gc()->vertex.nV;
    glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
    // The ended primitive is still buffered: it reaches the rasterizer
    // later, under the new hint.
    EXPECT_EQ(gc()->vertex.nV, nV);
}

} // namespace
