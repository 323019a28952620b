// Framebuffer, fragment and rasterization state through the public API: each
// setter's stored value in the rasterizer's record, the dirty bit it sets,
// the error a bad argument earns (and that such a call changes nothing),
// and whether it draws what is buffered first.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/raster_test.h"
#include "gl_fixture.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// Runs public GL calls and reads their effect straight out of the rasterizer's own state instead
// of out of pixels. A test makes a context, takes its RasterContext from currentRecord(), issues
// calls, and then compares fields, dirty bits, GL errors and the recorded operations. The first
// test is driven by the table from rows(), while the others script cases that need a special
// visual, notifier list, extension list or render mode. The recording functions take no context
// argument, and currentRecord() leaves recording off and the record empty, so a test fetches the
// pointer first and switches recording on afterwards.
struct Ctx : glfix::GLContext {
    explicit Ctx(unsigned mode = glfix::kAllBuffers, int w = 16, int h = 16) : GLContext(mode, w, h) {}
};

// The rasterizer's record of the current context, as its Clear operation
// sees it.
RasterContext *currentRecord()
{
    // A clear with no buffer bits touches no pixel but is still handed to the rasterizer, which
    // makes it a harmless way to get an operation recorded that carries the context pointer.
    glfix::startRecording();
    glClear(0);
    RenRecordEnable(0);
    const RenRecordEntry *clear = glfix::lastOp("Clear");
    // Null when no Clear was recorded, for example because the context was not made; callers
    // assert on it before using it. The pointer is taken out of the entry here because the next
    // call empties the record.
    RasterContext *rc = clear ? clear->rc : nullptr;
    RenRecordClear();
    return rc;
}

int countOps(const char *prefix) { return glfix::countOpsStartingWith(prefix); }

// NaN fails every ordered comparison, so a check written as "x <= 0 is bad" would let it by. The
// rows pin both outcomes: the clear colour keeps it, point size and line width refuse it.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// One call and what it must do. Rows are filled by position, so the order of the fields matters to
// the whole table.
struct Row {
    const char *what;
    std::function<void()> call;
    GLenum error;                                     // GL_NO_ERROR: the call is accepted
    // Compared with the entire dirty word, so an extra bit fails the row just as a missing one
    // does.
    GLuint dirty;                                     // the one dirty bit an accepted call sets (0: none)
    // Also true in the rows that expect an error: the buffered point is drawn even when the
    // argument is then refused.
    bool flushes;                                     // draws what is buffered first
    // Null in refused rows. The runner calls it when error is GL_NO_ERROR, so an accepted row
    // without a check would throw std::bad_function_call.
    std::function<bool(const RasterContext &)> check; // the stored value (accepted calls)
};

// Gives the same bytes at each call, so a row can pass the pattern to GL and its check can ask for
// it again to compare.
const GLubyte *stipplePattern()
{
    static GLubyte p[128];
    // Because 37 is odd, the 128 values are all different modulo 256 (5, 42, 79, ... and i = 7
    // gives 264, stored as 8), so swapped or shifted bytes show up in the comparison.
    for (int i = 0; i < 128; i++)
        p[i] = (GLubyte)(i * 37 + 5);
    return p;
}

// The table is built before a context exists, so GL calls must stay inside the lambdas, which run
// later. The rows that set clear values expect no drawing, since a clear value cannot affect
// waiting vertices; the other rows all expect it.
std::vector<Row> rows()
{
    using R = const RasterContext &;
    return {
        {"ClearIndex", [] { glClearIndex(3.5f); }, GL_NO_ERROR, 0, false,
         [](R r) { return r.Attrs.Color.ClearI == 3.5f; }},
        {"ClearColor clamps to [0,1]", [] { glClearColor(2, -2, 0.5f, 0); }, GL_NO_ERROR, 0, false,
         [](R r) {
             // 2 comes down to 1 and -2 up to 0, while 0.5 and 0 are stored as given. These values
             // are exact in a float, so plain equality is enough.
             const ColorAttrs &c = r.Attrs.Color;
             return c.ClearR == 1 && c.ClearG == 0 && c.ClearB == 0.5f && c.ClearA == 0;
         }},
        {"ClearColor lets NaN through", [] { glClearColor(kNaN, 0.25f, 0, 1); }, GL_NO_ERROR, 0, false,
         [](R r) { return std::isnan(r.Attrs.Color.ClearR) && r.Attrs.Color.ClearG == 0.25f; }},
        {"ClearDepth above 1", [] { glClearDepth(2.0); }, GL_NO_ERROR, 0, false,
         [](R r) { return r.Attrs.Depth.Clear == 1.0f; }},
        {"ClearDepth below 0", [] { glClearDepth(-1.0); }, GL_NO_ERROR, 0, false,
         [](R r) { return r.Attrs.Depth.Clear == 0.0f; }},
        {"ClearDepth inside", [] { glClearDepth(0.25); }, GL_NO_ERROR, 0, false,
         [](R r) { return r.Attrs.Depth.Clear == 0.25f; }},
        {"ClearStencil masked to the planes", [] { glClearStencil(0x1FF); }, GL_NO_ERROR, 0, false,
         [](R r) { return r.Attrs.Stencil.Clear == (0x1FFu & r.Properties.StencilMax); }},
        {"ClearAccum clamps to [-1,1]", [] { glClearAccum(2, -2, 0.5f, 0); }, GL_NO_ERROR, 0x200, false,
         [](R r) {
             // The lower bound is -1 here, not 0 as for the clear colour, so -2 becomes -1. Of the
             // clear values in this table, this is the one that marks a dirty bit.
             const AccumAttrs &a = r.Attrs.Accum;
             return a.ClearR == 1 && a.ClearG == -1 && a.ClearB == 0.5f && a.ClearA == 0;
         }},
        {"LogicOp", [] { glLogicOp(GL_XOR); }, GL_NO_ERROR, 0x4000, true,
         [](R r) { return r.Attrs.Color.LogicOpFunc == GL_XOR; }},
        {"LogicOp past GL_SET", [] { glLogicOp(GL_SET + 1); }, GL_INVALID_ENUM, 0, true, nullptr},
        {"LogicOp before GL_CLEAR", [] { glLogicOp(GL_CLEAR - 1); }, GL_INVALID_ENUM, 0, true, nullptr},
        {"IndexMask", [] { glIndexMask(0x0F); }, GL_NO_ERROR, 0x4000, true,
         [](R r) { return r.Attrs.Color.MaskI == 0x0Fu; }},
        {"ColorMask red and blue", [] { glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE); }, GL_NO_ERROR, 0x4000,
         true, [](R r) { return r.Attrs.Color.MaskRGBA == (r.Visual.RedMask | r.Visual.BlueMask); }},
        {"ColorMask alpha only", [] { glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_TRUE); }, GL_NO_ERROR, 0x4000,
         true, [](R r) { return r.Attrs.Color.MaskRGBA == r.Visual.AlphaMask && r.Visual.AlphaMask != 0; }},
        {"DepthMask", [] { glDepthMask(GL_FALSE); }, GL_NO_ERROR, 0x100, true,
         [](R r) { return r.Attrs.Depth.WriteEnable == 0; }},
        {"StencilMask masked to the planes", [] { glStencilMask(0x1F3); }, GL_NO_ERROR, 0x400, true,
         [](R r) { return r.Attrs.Stencil.WriteMask == (0x1F3u & r.Properties.StencilMax); }},
        {"DrawBuffer front and back without a back buffer", [] { glDrawBuffer(GL_FRONT_AND_BACK); }, GL_NO_ERROR,
         0x4000, true, [](R r) { return r.Attrs.Color.DrawBuffer == GL_FRONT_AND_BACK; }},
        {"DrawBuffer none", [] { glDrawBuffer(GL_NONE); }, GL_NO_ERROR, 0x4000, true,
         [](R r) { return r.Attrs.Color.DrawBuffer == GL_NONE; }},
        {"DrawBuffer left", [] { glDrawBuffer(GL_LEFT); }, GL_NO_ERROR, 0x4000, true,
         [](R r) { return r.Attrs.Color.DrawBuffer == GL_LEFT; }},
        {"DrawBuffer back without one", [] { glDrawBuffer(GL_BACK); }, GL_INVALID_OPERATION, 0, true, nullptr},
        {"DrawBuffer back left without one", [] { glDrawBuffer(GL_BACK_LEFT); }, GL_INVALID_OPERATION, 0, true,
         nullptr},
        {"DrawBuffer right", [] { glDrawBuffer(GL_RIGHT); }, GL_INVALID_OPERATION, 0, true, nullptr},
        {"DrawBuffer front right", [] { glDrawBuffer(GL_FRONT_RIGHT); }, GL_INVALID_OPERATION, 0, true, nullptr},
        {"DrawBuffer aux without one", [] { glDrawBuffer(GL_AUX0); }, GL_INVALID_OPERATION, 0, true, nullptr},
        {"DrawBuffer bad enum", [] { glDrawBuffer(GL_AUX3 + 1); }, GL_INVALID_ENUM, 0, true, nullptr},
        {"ReadBuffer front", [] { glReadBuffer(GL_FRONT_LEFT); }, GL_NO_ERROR, 0x20, true,
         [](R r) { return r.Attrs.Pixel.ReadBuffer == GL_FRONT_LEFT; }},
        {"ReadBuffer front and back", [] { glReadBuffer(GL_FRONT_AND_BACK); }, GL_INVALID_ENUM, 0, true, nullptr},
        {"ReadBuffer none", [] { glReadBuffer(GL_NONE); }, GL_INVALID_ENUM, 0, true, nullptr},
        {"ReadBuffer back without one", [] { glReadBuffer(GL_BACK); }, GL_INVALID_OPERATION, 0, true, nullptr},
        {"ReadBuffer aux without one", [] { glReadBuffer(GL_AUX1); }, GL_INVALID_OPERATION, 0, true, nullptr},
        {"DepthFunc", [] { glDepthFunc(GL_GEQUAL); }, GL_NO_ERROR, 0x100, true,
         [](R r) { return r.Attrs.Depth.Func == GL_GEQUAL; }},
        {"DepthFunc bad", [] { glDepthFunc(GL_ALWAYS + 1); }, GL_INVALID_ENUM, 0, true, nullptr},
        {"StencilFunc negative reference", [] { glStencilFunc(GL_EQUAL, -1, 0x1FF); }, GL_NO_ERROR, 0x400, true,
         [](R r) {
             // The reference is clamped but the mask is cut to the planes: -1 becomes 0, where
             // masking would have given StencilMax. With eight planes the mask 0x1FF becomes 0xFF,
             // and the reference 300 in the next row becomes 255.
             const StencilAttrs &s = r.Attrs.Stencil;
             return s.Func == GL_EQUAL && s.Reference == 0 && s.CmpMask == (0x1FFu & r.Properties.StencilMax);
         }},
        {"StencilFunc large reference", [] { glStencilFunc(GL_LESS, 300, 0xFFFFFFFFu); }, GL_NO_ERROR, 0x400, true,
         [](R r) { return r.Attrs.Stencil.Reference == r.Properties.StencilMax; }},
        {"StencilFunc reference inside", [] { glStencilFunc(GL_NEVER, 7, 3); }, GL_NO_ERROR, 0x400, true,
         [](R r) { return r.Attrs.Stencil.Reference == 7 && r.Attrs.Stencil.CmpMask == 3; }},
        {"StencilFunc bad", [] { glStencilFunc(GL_NEVER - 1, 0, 0); }, GL_INVALID_ENUM, 0, true, nullptr},
        {"StencilOp", [] { glStencilOp(GL_INCR, GL_DECR, GL_INVERT); }, GL_NO_ERROR, 0x400, true,
         [](R r) {
             // Pass holds the second argument, the operation for a passed stencil test with a
             // failed depth test; ZPass holds the third. Three different operations are used so
             // that a mix-up between the fields fails the row.
             const StencilAttrs &s = r.Attrs.Stencil;
             return s.Fail == GL_INCR && s.Pass == GL_DECR && s.ZPass == GL_INVERT;
         }},
        {"StencilOp zero and replace", [] { glStencilOp(GL_ZERO, GL_REPLACE, GL_KEEP); }, GL_NO_ERROR, 0x400, true,
         [](R r) { return r.Attrs.Stencil.Fail == GL_ZERO && r.Attrs.Stencil.Pass == GL_REPLACE; }},
        {"StencilOp bad zpass", [] { glStencilOp(GL_KEEP, GL_KEEP, GL_ONE); }, GL_INVALID_ENUM, 0, true, nullptr},
        {"StencilOp bad fail", [] { glStencilOp(GL_NEVER, GL_KEEP, GL_KEEP); }, GL_INVALID_ENUM, 0, true, nullptr},
        {"AlphaFunc clamps the reference", [] { glAlphaFunc(GL_GREATER, 2.0f); }, GL_NO_ERROR, 0x4000, true,
         [](R r) { return r.Attrs.Color.AlphaFunc == GL_GREATER && r.Attrs.Color.AlphaRef == 1.0f; }},
        {"AlphaFunc negative reference", [] { glAlphaFunc(GL_LESS, -0.5f); }, GL_NO_ERROR, 0x4000, true,
         [](R r) { return r.Attrs.Color.AlphaRef == 0.0f; }},
        {"AlphaFunc bad", [] { glAlphaFunc(GL_ZERO, 0.5f); }, GL_INVALID_ENUM, 0, true, nullptr},
        {"BlendFunc src colour as destination", [] { glBlendFunc(GL_ONE, GL_SRC_COLOR); }, GL_NO_ERROR, 0x4000,
         true, [](R r) { return r.Attrs.Color.BlendSrcOp == GL_ONE && r.Attrs.Color.BlendDstOp == GL_SRC_COLOR; }},
        {"BlendFunc saturate and one minus dst alpha",
         [] { glBlendFunc(GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_DST_ALPHA); }, GL_NO_ERROR, 0x4000, true,
         [](R r) {
             // Saturate is good as a source factor only; a later row gives it as the destination
             // and expects GL_INVALID_ENUM.
             return r.Attrs.Color.BlendSrcOp == GL_SRC_ALPHA_SATURATE &&
                    r.Attrs.Color.BlendDstOp == GL_ONE_MINUS_DST_ALPHA;
         }},
        {"BlendFunc src colour as source", [] { glBlendFunc(GL_SRC_COLOR, GL_ZERO); }, GL_INVALID_ENUM, 0, true,
         nullptr},
        {"BlendFunc saturate as destination", [] { glBlendFunc(GL_ONE, GL_SRC_ALPHA_SATURATE); }, GL_INVALID_ENUM,
         0, true, nullptr},
        {"BlendEquation subtract", [] { glBlendEquationEXT(GL_FUNC_SUBTRACT_EXT); }, GL_NO_ERROR, 0x4000, true,
         [](R r) { return r.Attrs.Color.BlendEqu == GL_FUNC_SUBTRACT_EXT; }},
        {"BlendEquation logic op", [] { glBlendEquationEXT(GL_LOGIC_OP); }, GL_NO_ERROR, 0x4000, true,
         [](R r) { return r.Attrs.Color.BlendEqu == GL_LOGIC_OP; }},
        {"BlendEquation bad", [] { glBlendEquationEXT(GL_FUNC_ADD_EXT + 3); }, GL_INVALID_ENUM, 0, true, nullptr},
        {"PolygonOffset scales units", [] { glPolygonOffset(1, 2); }, GL_NO_ERROR, 0x8, true,
         [](R r) {
             // Units count smallest resolvable depth steps, so 2 is stored as 2 * ResolvableZ. The
             // EXT call in the next row takes the same arguments but stores its bias unscaled, as
             // 2.
             return r.Attrs.Polygon.Factor == 1.0f && r.Attrs.Polygon.Bias == 2.0f * r.Properties.ResolvableZ;
         }},
        {"PolygonOffsetEXT keeps the bias", [] { glPolygonOffsetEXT(1, 2); }, GL_NO_ERROR, 0x8, true,
         [](R r) { return r.Attrs.Polygon.Factor == 1.0f && r.Attrs.Polygon.Bias == 2.0f; }},
        {"PointSize large", [] { glPointSize(1000); }, GL_NO_ERROR, 0x2, true,
         [](R r) { return r.Attrs.Point.Size == 1000.0f; }},
        {"PointSize NaN", [] { glPointSize(kNaN); }, GL_INVALID_VALUE, 0, true, nullptr},
        {"PointSize 0", [] { glPointSize(0); }, GL_INVALID_VALUE, 0, true, nullptr},
        {"LineWidth", [] { glLineWidth(3.5f); }, GL_NO_ERROR, 0x4, true,
         [](R r) { return r.Attrs.Line.Width == 3.5f; }},
        {"LineWidth negative", [] { glLineWidth(-1); }, GL_INVALID_VALUE, 0, true, nullptr},
        {"LineWidth NaN", [] { glLineWidth(kNaN); }, GL_INVALID_VALUE, 0, true, nullptr},
        {"LineStipple factor 0", [] { glLineStipple(0, 0x1234); }, GL_NO_ERROR, 0x4, true,
         [](R r) { return r.Attrs.Line.StippleFactor == 1 && r.Attrs.Line.StipplePattern == 0x1234; }},
        {"LineStipple factor 1000", [] { glLineStipple(1000, 0xF0F0); }, GL_NO_ERROR, 0x4, true,
         [](R r) { return r.Attrs.Line.StippleFactor == 256 && r.Attrs.Line.StipplePattern == 0xF0F0; }},
        {"LineStipple factor -5", [] { glLineStipple(-5, 1); }, GL_NO_ERROR, 0x4, true,
         [](R r) { return r.Attrs.Line.StippleFactor == 1; }},
        {"PolygonStipple", [] { glPolygonStipple(stipplePattern()); }, GL_NO_ERROR, 0x10, true,
         [](R r) { return memcmp(r.Attrs.PolyStipple.Pattern, stipplePattern(), 128) == 0; }},
        {"FrontFace bad", [] { glFrontFace(GL_FRONT); }, GL_INVALID_ENUM, 0, true, nullptr},
        {"CullFace bad", [] { glCullFace(GL_CW); }, GL_INVALID_ENUM, 0, true, nullptr},
        {"PolygonMode bad mode", [] { glPolygonMode(GL_FRONT, 0); }, GL_INVALID_ENUM, 0, true, nullptr},
        {"PolygonMode bad face", [] { glPolygonMode(GL_LEFT, GL_LINE); }, GL_INVALID_ENUM, 0, true, nullptr},
    };
}

// Each row gets a new context, so nothing a row sets can reach the next one. A failed ASSERT
// leaves the whole test, and the remaining rows are then not run.
TEST(FragmentState, EverySetterStoresMarksAndRefuses)
{
    for (const Row &row : rows()) {
        SCOPED_TRACE(row.what);
        Ctx g;
        ASSERT_NE(g.c, nullptr);
        RasterContext *rc = currentRecord();
        ASSERT_NE(rc, nullptr);
        // GL keeps an error until it is read, so one left over from the setup would be taken for
        // the row's own.
        ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);

        // One point waits in the vertex buffer.
        glBegin(GL_POINTS);
        glVertex2f(0, 0);
        glEnd();
        // Emptied after glEnd, so that the record holds nothing from before the call under test.
        RenRecordClear();
        RenRecordEnable(1);
        // A copy by value, taken once the point is waiting, so a later difference comes from the
        // call alone.
        RasterAttrs before = rc->Attrs;
        // Cleared by hand so that the bits found afterwards are those the call set.
        rc->Misc.Dirty = 0;

        row.call();

        // Stopped straight after the call, so the count covers what the call itself caused.
        RenRecordEnable(0);
        EXPECT_EQ(glGetError(), row.error);
        // A single point is waiting, so a command that draws first gives exactly one such
        // operation, and one that does not gives none.
        EXPECT_EQ(countOps("Points"), row.flushes ? 1 : 0) << "drawn before the command acts";
        if (row.error != GL_NO_ERROR) {
            // Comparing the bytes covers every attribute group, including ones the refused command
            // has no business with.
            EXPECT_EQ(memcmp(&before, &rc->Attrs, sizeof before), 0) << "a refused call changes nothing";
            EXPECT_EQ(rc->Misc.Dirty, 0u);
        } else {
            EXPECT_TRUE(row.check(*rc));
            EXPECT_EQ(rc->Misc.Dirty, row.dirty);
        }
    }
}

TEST(FragmentState, DoubleBufferedVisualTakesTheBackBuffers)
{
    Ctx g(OGL_RGBA | OGL_DOUBLE);
    RasterContext *rc = currentRecord();
    ASSERT_NE(rc, nullptr);
    // With a back buffer in the visual, drawing and reading start out on it, before any call has
    // chosen a buffer.
    EXPECT_EQ(rc->Attrs.Color.DrawBuffer, GL_BACK);
    EXPECT_EQ(rc->Attrs.Pixel.ReadBuffer, GL_BACK);
    glDrawBuffer(GL_FRONT);
    glDrawBuffer(GL_BACK_LEFT);
    glReadBuffer(GL_BACK);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    // The enum is stored as given: GL_BACK_LEFT is not folded into GL_BACK, although both name the
    // same buffer here.
    EXPECT_EQ(rc->Attrs.Color.DrawBuffer, GL_BACK_LEFT);
    EXPECT_EQ(rc->Attrs.Pixel.ReadBuffer, GL_BACK);
}

TEST(FragmentState, DrawBufferNotifiesARasterizerThatAsks)
{
    const unsigned notifiers[] = {1, 0};
    // Set before the context is made and put back after the inner block has destroyed it, so the
    // context lives entirely under this list.
    RenTestSetNotifiers(notifiers);
    {
        Ctx g;
        RasterContext *rc = currentRecord();
        ASSERT_NE(rc, nullptr);
        rc->Misc.Dirty = 0;
        RenRecordEnable(1);
        glDrawBuffer(GL_FRONT_AND_BACK);
        RenRecordEnable(0);
        EXPECT_EQ(countOps("Notify"), 1);
        // The notification must be the last operation recorded, and its first argument is the 1
        // from the list above.
        const RenRecordEntry *e = RenRecordGet(RenRecordCount() - 1);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->args[0], 1);
        // The same call in the table above, without a notifier, expects exactly this bit. The
        // other bits are left unchecked.
        EXPECT_EQ(rc->Misc.Dirty & 0x4000u, 0u) << "a notified change sets no dirty bit";
        EXPECT_EQ(rc->Attrs.Color.DrawBuffer, GL_FRONT_AND_BACK);
    }
    RenTestSetNotifiers(nullptr);
}

TEST(FragmentState, BlendEquationNeedsItsExtension)
{
    // Limits the extensions before the context is made. GL_MIN_EXT and GL_LOGIC_OP come from other
    // blend extensions, so they are refused here although the table accepts GL_LOGIC_OP under the
    // default list.
    RenTestSetExtensions("GL_EXT_blend_subtract");
    {
        Ctx g;
        RasterContext *rc = currentRecord();
        ASSERT_NE(rc, nullptr);
        glBlendEquationEXT(GL_MIN_EXT);
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
        glBlendEquationEXT(GL_LOGIC_OP);
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
        // Still the initial equation, so neither refused call stored anything.
        EXPECT_EQ(rc->Attrs.Color.BlendEqu, GL_FUNC_ADD_EXT);
        // The accepted case shows that the refusals above depend on the enum and not on the entry
        // point as a whole.
        glBlendEquationEXT(GL_FUNC_REVERSE_SUBTRACT_EXT);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        EXPECT_EQ(rc->Attrs.Color.BlendEqu, GL_FUNC_REVERSE_SUBTRACT_EXT);
    }
    RenTestSetExtensions(nullptr);
}

TEST(FragmentState, ClearChecksOnlyWhenRendering)
{
    // Colour and depth only, so the stencil and accumulation bits used below have no buffer behind
    // them.
    Ctx g(OGL_RGBA | OGL_DEPTH);
    ASSERT_NE(currentRecord(), nullptr);
    RenRecordEnable(1);
    glClear(0x1); // not a buffer bit
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    EXPECT_EQ(countOps("Clear"), 0);

    // Reduced to the buffers the visual has, and handed over even when
    // nothing is left.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
    glClear(GL_ACCUM_BUFFER_BIT);
    RenRecordEnable(0);
    // An ASSERT, because the next two lines index entries 0 and 1.
    ASSERT_EQ(countOps("Clear"), 2);
    EXPECT_EQ(RenRecordGet(0)->args[0], (long)(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
    EXPECT_EQ(RenRecordGet(1)->args[0], 0);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);

    GLfloat fb[4];
    // GL needs the feedback buffer before the mode is entered; without it glRenderMode would
    // itself raise GL_INVALID_OPERATION and stay in render mode.
    glFeedbackBuffer(4, GL_2D, fb);
    glRenderMode(GL_FEEDBACK);
    // Drops the two Clear entries from above, which would otherwise spoil the count of zero below.
    RenRecordClear();
    RenRecordEnable(1);
    // The same mask that earned GL_INVALID_VALUE in render mode.
    glClear(0x1);
    glClear(GL_COLOR_BUFFER_BIT);
    RenRecordEnable(0);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << "feedback mode neither checks nor clears";
    EXPECT_EQ(countOps("Clear"), 0);
    // Leaves feedback mode while fb still exists, since the context is declared earlier and so
    // outlives it.
    glRenderMode(GL_RENDER);
}

TEST(FragmentState, CommandsAreRefusedBetweenBeginAndEnd)
{
    Ctx g;
    RasterContext *rc = currentRecord();
    ASSERT_NE(rc, nullptr);
    RasterAttrs before = rc->Attrs;
    // A sample across the kinds of command: fragment and rasterization setters, a clear value, the
    // clear itself, the render mode and the name stack.
    const std::function<void()> calls[] = {
        [] { glDepthFunc(GL_EQUAL); },         [] { glPointSize(3); },
        [] { glLineStipple(2, 7); },           [] { glPolygonMode(GL_FRONT_AND_BACK, GL_LINE); },
        [] { glClear(GL_COLOR_BUFFER_BIT); },  [] { glRenderMode(GL_SELECT); },
        [] { glStencilFunc(GL_EQUAL, 1, 1); }, [] { glBlendFunc(GL_ONE, GL_ONE); },
        [] { glClearColor(1, 1, 1, 1); },      [] { glPushName(3); },
    };
    for (const auto &call : calls) {
        // Each call gets its own pair, so its error is read and cleared before the next call is
        // tried.
        glBegin(GL_TRIANGLES);
        call();
        glEnd();
        // Read after glEnd because glGetError is itself not allowed between glBegin and glEnd; the
        // error waits until then.
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    }
    // Checked once for all the calls together. Values such as point size 3 and GL_EQUAL differ
    // from the GL defaults, so a setter that stored before refusing would show.
    EXPECT_EQ(memcmp(&before, &rc->Attrs, sizeof before), 0);
}

} // namespace
