// The rasterizer driven directly: a context made with a visual, buffers
// handed over through the Buffers fields, hand-made vertices given to its
// operations, pixels checked in the buffers.
#include <GL/gl.h>
#include "kelpan/raster_ops.h"
#include "kelpan/raster_state.h"
#include "kelpan/raster_test.h"
#include "kelpan/vertex.h"
#include "kelpan/visual.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// The method slots the rasterizer fills, one per operation.
struct Slots {
// KGL_RASTER_OPS applies the macro it is given to each operation's name and pointer type, so here
// it expands to one member per operation. The same list drives opPtrsFor and the slot checks
// below, so they stay in step with it.
#define SLOT_MEMBER(name, type) type name = nullptr;
    KGL_RASTER_OPS(SLOT_MEMBER)
#undef SLOT_MEMBER
};

// The result holds addresses inside s, not copies. RenCreateContext writes the operations through
// them, so s has to stay where it is until creation is done, and the tests then call through s
// itself.
OpPtrs opPtrsFor(Slots &s) {
    OpPtrs p;
#define SLOT_ADDR(name, type) p.name = &s.name;
    KGL_RASTER_OPS(SLOT_ADDR)
#undef SLOT_ADDR
    return p;
}

// Value-initialised, so every field not set below is zero. The 8-bit channels and 32-bit pixel go
// with the 0xAARRGGBB masks that the creation test expects.
__glXVisualConfigRec rgbaVisual() {
    __glXVisualConfigRec v{};
    v.rgba = 1;
    v.redSize = v.greenSize = v.blueSize = v.alphaSize = 8;
    v.bufferSize = 32;
    v.depthSize = 24;
    v.stencilSize = 8;
    v.accumRedSize = v.accumGreenSize = v.accumBlueSize = v.accumAlphaSize = 16;
    return v;
}

// A power of two, so vtx divides by 8 and half- and quarter-pixel positions survive the trip to
// float exactly: x = 2.5 becomes -0.6875. The edge tie tests depend on that.
constexpr int W = 16, H = 16;

// A vertex at window position (x, y, z) for a 16x16 viewport at the origin
// with depth range [0, 1]; the colour pointer at the front colour.
__glVertexRec vtx(double x, double y, double z, GLuint color, bool edge = true) {
    __glVertexRec v{};
    v.state.Select.boundaryEdge = edge ? 1 : 0;
    v.ndc.x = (float)(x / (W / 2.0) - 1.0);
    v.ndc.y = (float)(y / (H / 2.0) - 1.0);
    // Undone by the default depth range: z = 0.25 is stored as -0.5 and comes back as 0.25 in the
    // depth buffer.
    v.ndc.z = (float)(z * 2.0 - 1.0);
    v.ndc.w = 1.0f;
    v.frontColor.Pack = color;
    v.backColor.Pack = 0xFF000000u;
    v.color = &v.frontColor;
    v.texture.w = 1.0f;
    v.fog = 1.0f;
    return v;
}

// Hand-made vertices live in a vector; the colour pointers must follow the
// final addresses.
void fixColors(std::vector<__glVertexRec> &vs) {
    // Sets the pointer to the front colour unconditionally. A test that wants the back colour has
    // to set v.color after this call, or hand its vertices to the operation without going through
    // draw() or lines().
    for (auto &v : vs) v.color = &v.frontColor;
}

// Gives each test a fresh context over buffers the fixture owns. The context only gets raw
// pointers to the vectors, so they must not be resized or reassigned while it lives; tests reset
// them in place with std::fill.
class Raster : public ::testing::Test {
protected:
    __glXVisualConfigRec visual = rgbaVisual();
    Slots ops;
    RasterContext *rc = nullptr;
    // One 0xAARRGGBB word per pixel in row order, with row 0 at window y = 0. It starts as zero so
    // that an untouched pixel can be told from a drawn one.
    std::vector<GLuint> color = std::vector<GLuint>(W * H, 0);
    std::vector<GLuint> back = std::vector<GLuint>(W * H, 0);
    // Starts at 1.0, the far end of the depth range, so the first nearer fragment passes.
    std::vector<float> depth = std::vector<float>(W * H, 1.0f);
    std::vector<GLubyte> stencil = std::vector<GLubyte>(W * H, 0);
    // Four shorts per pixel in R, G, B, A order, so the alpha of pixel i is at i * 4 + 3.
    std::vector<GLshort> accum = std::vector<GLshort>(W * H * 4, 0);

    // The buffers are read straight after each operation, with nothing
    // between that would drain the rasterizer's queue: every hand-over is
    // drained as it is queued.
    void SetUp() override {
        RenTestSetQueue(2);
        create();
    }
    void TearDown() override {
        // rc is still null if creation failed its assertion. The context goes first, while the
        // buffers it points to still exist.
        if (rc) ops.DestroyContext(rc);
        // The recorder and the queue setting take no context and so outlast this one. They are put
        // back here, or one test's setting would carry over into the next.
        RenRecordEnable(0);
        RenRecordClear();
        RenTestSetQueue(-1);
    }

    // Apart from SetUp so that a test can destroy the context, change the visual and create again.
    // The same slots are filled anew and the same buffers attached, with whatever they hold at
    // that time. A failed assertion returns from here only, not from the calling test.
    void create() {
        OpPtrs p = opPtrsFor(ops);
        rc = RenCreateContext(&visual, &p);
        ASSERT_NE(rc, nullptr);
        // Entry 0 is the shown buffer, while ColorBuffer is the one drawn into. They are the same
        // here; SwapBuffersShowsTheBackBuffer points ColorBuffer elsewhere.
        rc->Buffers.ColorBufferPtrs[0] = color.data();
        rc->Buffers.ColorBuffer = color.data();
        rc->Buffers.DepthBuffer = depth.data();
        rc->Buffers.StencilBuffer = stencil.data();
        rc->Buffers.AccumBuffer = accum.data();
        rc->Buffers.PixmapWidth = W;
        rc->Buffers.PixmapHeight = H;
        rc->Buffers.WindowWidth = W;
        rc->Attrs.Viewport.Width = W;
        rc->Attrs.Viewport.Height = H;
    }

    // No range check: x and y have to be within 0..15.
    GLuint px(int x, int y) const { return color[(size_t)y * W + (size_t)x]; }
    int blue(int x, int y) const { return (int)(px(x, y) & 0xFF); }

    // Additive drawing: every fragment adds 1 to blue, so blue counts hits.
    void countHits() {
        // With both factors GL_ONE the result is old plus new, so a missed pixel reads 0 and a
        // doubly covered one reads 2. The counts hold only if the colour buffer was zeroed first.
        // Calling this again changes nothing, so loops may repeat it.
        rc->Attrs.Enable.bits |= RENABLE_Blend;
        rc->Attrs.Color.BlendSrcOp = GL_ONE;
        rc->Attrs.Color.BlendDstOp = GL_ONE;
    }
    // Blue 1 with full alpha. Red and green are zero, so a hit shows in the low byte that blue()
    // reads.
    static constexpr GLuint kOne = 0xFF000001u;

    // Takes the vertices by value: the copy lies at new addresses, which is why the colour
    // pointers are set again here, and the caller's vector stays as it was and can be drawn again.
    void draw(std::vector<__glVertexRec> vs, GLint mode) {
        fixColors(vs);
        ops.Polygons(rc, (GLint)vs.size(), vs.data(), mode);
    }
    void lines(std::vector<__glVertexRec> vs, GLint mode) {
        fixColors(vs);
        ops.Lines(rc, (GLint)vs.size(), vs.data(), mode);
    }
};

TEST_F(Raster, CreationFillsAllSlotsAndProperties) {
#define SLOT_SET(name, type) EXPECT_NE(ops.name, nullptr) << #name;
    KGL_RASTER_OPS(SLOT_SET)
#undef SLOT_SET
    EXPECT_EQ(rc->Visual.RedMask, 0x00FF0000u);
    EXPECT_EQ(rc->Visual.GreenMask, 0x0000FF00u);
    EXPECT_EQ(rc->Visual.BlueMask, 0x000000FFu);
    EXPECT_EQ(rc->Visual.AlphaMask, 0xFF000000u);
    // Compared by address: the context refers to the fixture's visual rather than to a copy, so
    // the visual has to outlive it.
    EXPECT_EQ(rc->Visual.Config, &visual);
    EXPECT_EQ(rc->Version.Major, 1);
    EXPECT_EQ(rc->Version.Minor, 1);
    EXPECT_STREQ(rc->Version.Renderer, "kelpan software rasterizer");
    EXPECT_STREQ(rc->Version.Extensions,
                 "GL_EXT_abgr GL_EXT_blend_logic_op GL_EXT_blend_minmax GL_EXT_blend_subtract "
                 "GL_EXT_polygon_offset GL_EXT_subtexture GL_EXT_texture3D");
    EXPECT_EQ(rc->Properties.TextureSizeMax, 1024u);
    // A 1024 texel side halves down to 1 in eleven levels: 1024 = 2^10, plus the base.
    EXPECT_EQ(rc->Properties.TextureLevelMax, 11u);
    EXPECT_EQ(rc->Properties.StencilMax, 255u);
    EXPECT_EQ(rc->Properties.ViewportWidthMax, 16384u);
    EXPECT_EQ(rc->Properties.ViewportHeightMax, 16384u);
    EXPECT_EQ(rc->Properties.Notifiers, nullptr);
    EXPECT_FLOAT_EQ(rc->Properties.ResolvableZ, 1.0f / 65536.0f);
    // Dithering is the only thing enabled in a new context. Depth test, blending, scissor, stencil
    // and texturing start off, so each test sets the bits it needs.
    EXPECT_EQ(rc->Attrs.Enable.bits, RENABLE_Dither);
    EXPECT_EQ(rc->Attrs.Color.DrawBuffer, GL_FRONT);
    EXPECT_EQ(ops.GetError(rc), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(ops.MakeCurrent(rc, nullptr, nullptr, nullptr, 0), 1);
}

TEST_F(Raster, VisualWithoutAlphaHasNoAlphaMask) {
    // Destroyed before the visual changes, because the context points at it. Without alpha bits
    // the top byte drops out of both the alpha mask and the default write mask.
    ops.DestroyContext(rc);
    visual.alphaSize = 0;
    create();
    EXPECT_EQ(rc->Visual.AlphaMask, 0u);
    EXPECT_EQ(rc->Attrs.Color.MaskRGBA, 0x00FFFFFFu);
}

// Two triangles sharing the diagonal of a square: every pixel of the
// square is hit exactly once and nothing outside it.
TEST_F(Raster, SharedEdgeCoversEachPixelOnce) {
    countHits();
    // The diagonal runs through the centres of the eight pixels (2,2) to (9,9), so both triangles
    // touch them. The tie rule has to give each one to a single triangle: both would read 2,
    // neither would read 0.
    draw({vtx(2, 2, 0, kOne), vtx(10, 2, 0, kOne), vtx(10, 10, 0, kOne)}, GL_TRIANGLES);
    draw({vtx(2, 2, 0, kOne), vtx(10, 10, 0, kOne), vtx(2, 10, 0, kOne)}, GL_TRIANGLES);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            bool inside = x >= 2 && x < 10 && y >= 2 && y < 10;
            EXPECT_EQ(blue(x, y), inside ? 1 : 0) << x << "," << y;
        }
}

// A convex polygon cut into a fan around an off-grid centre, drawn in both
// windings and as every polygon kind: no pixel is hit twice and exactly the
// pixels whose centres lie inside are hit.
TEST_F(Raster, FanAndMeshKindsHaveNoCracksOrDoubleHits) {
    const double cx = 7.3, cy = 8.1;
    std::vector<std::pair<double, double>> ring;
    for (int i = 0; i < 11; ++i) {
        double a = 2.0 * M_PI * i / 11.0;
        // The radii keep the ring between about 1.6 and 13.3 in both directions, well inside the
        // 16x16 window, so no clipping at the window's edge takes part in the result.
        ring.push_back({cx + 5.7 * std::cos(a), cy + 5.2 * std::sin(a)});
    }
    auto insidePoly = [&](double x, double y) {
        for (size_t i = 0; i < ring.size(); ++i) {
            auto [x0, y0] = ring[i];
            auto [x1, y1] = ring[(i + 1) % ring.size()];
            // The ring runs counter-clockwise, so its interior is to the left of every edge and
            // the cross product is positive there. For an edge from (0,0) to (4,0) the point (1,1)
            // gives 4 * 1 - 0 * 1 = 4, inside, and (1,-1) gives -4, outside.
            if ((x1 - x0) * (y - y0) - (y1 - y0) * (x - x0) < 0) return false;
        }
        return true;
    };
    for (int pass = 0; pass < 3; ++pass) {
        // Hits add up in the buffer, so each pass has to start from zero.
        std::fill(color.begin(), color.end(), 0u);
        countHits();
        if (pass == 0) { // independent triangles around the centre, clockwise
            std::vector<__glVertexRec> vs;
            for (size_t i = 0; i < ring.size(); ++i) {
                auto [x0, y0] = ring[i];
                auto [x1, y1] = ring[(i + 1) % ring.size()];
                vs.push_back(vtx(cx, cy, 0, kOne));
                // The next ring point comes before the current one, which turns the
                // counter-clockwise ring into clockwise triangles. The fan and polygon passes keep
                // the ring's own order, so both windings are covered.
                vs.push_back(vtx(x1, y1, 0, kOne));
                vs.push_back(vtx(x0, y0, 0, kOne));
            }
            draw(vs, GL_TRIANGLES);
        } else { // one fan (kind 6) or one polygon (kind 9)
            std::vector<__glVertexRec> vs{vtx(cx, cy, 0, kOne)};
            // The index runs one past the end and wraps, because closing a fan over 11 edges takes
            // 12 ring vertices. With the centre that makes 13.
            for (size_t i = 0; i <= ring.size(); ++i)
                vs.push_back(vtx(ring[i % ring.size()].first, ring[i % ring.size()].second, 0, kOne));
            // The 12 vertices left close the polygon with an edge of zero length, which must
            // neither add hits nor lose any.
            if (pass == 2) vs.erase(vs.begin()); // polygon: the ring itself (last vertex repeats the first)
            draw(vs, pass == 1 ? GL_TRIANGLE_FAN : GL_POLYGON);
        }
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                EXPECT_EQ(blue(x, y), insidePoly(x + 0.5, y + 0.5) ? 1 : 0) << "pass " << pass << " " << x << "," << y;
    }
}

TEST_F(Raster, StripsAndQuadsTileARectangleExactly) {
    struct Case {
        GLint mode;
        std::vector<std::pair<double, double>> pts;
    };
    // A 12x6 rectangle at (1.5, 3.25) split into three columns. Its side
    // edges run through pixel centres: the left one owns them, the right
    // one does not.
    const std::vector<Case> cases = {
        {GL_TRIANGLE_STRIP, {{1.5, 3.25}, {1.5, 9.25}, {5.5, 3.25}, {5.5, 9.25}, {9.5, 3.25}, {9.5, 9.25},
                             {13.5, 3.25}, {13.5, 9.25}}},
        {GL_QUAD_STRIP, {{1.5, 3.25}, {1.5, 9.25}, {5.5, 3.25}, {5.5, 9.25}, {9.5, 3.25}, {9.5, 9.25},
                         {13.5, 3.25}, {13.5, 9.25}}},
        {GL_QUADS, {{1.5, 3.25}, {5.5, 3.25}, {5.5, 9.25}, {1.5, 9.25}, {5.5, 3.25}, {9.5, 3.25}, {9.5, 9.25},
                    {5.5, 9.25}, {9.5, 3.25}, {13.5, 3.25}, {13.5, 9.25}, {9.5, 9.25}}},
    };
    for (const Case &c : cases) {
        std::fill(color.begin(), color.end(), 0u);
        countHits();
        std::vector<__glVertexRec> vs;
        for (auto [x, y] : c.pts) vs.push_back(vtx(x, y, 0, kOne));
        // The inner columns at x = 5.5 and 9.5 also run through pixel centres, so neighbouring
        // pieces have to agree on who owns them, just as with the outer sides.
        draw(vs, c.mode);
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                // Columns 1 to 12 count: pixel 1 has its centre on the left edge and is in, pixel
                // 13 has its centre on the right edge and is out. The edges at y = 3.25 and 9.25
                // miss all centres and give rows 3 to 8, so 72 pixels in all.
                bool inside = x + 0.5 >= 1.5 && x + 0.5 < 13.5 && y + 0.5 > 3.25 && y + 0.5 < 9.25;
                EXPECT_EQ(blue(x, y), inside ? 1 : 0) << "mode " << c.mode << " " << x << "," << y;
            }
    }
}

TEST_F(Raster, DegenerateTriangleDrawsNothing) {
    // The three points are collinear and the line passes through pixel centres, so an edge test
    // that lets ties in on every side would draw it.
    draw({vtx(2, 2, 0, 0xFFFFFFFF), vtx(6, 6, 0, 0xFFFFFFFF), vtx(10, 10, 0, 0xFFFFFFFF)}, GL_TRIANGLES);
    for (GLuint p : color) EXPECT_EQ(p, 0u);
}

// Vertices far outside the window, infinite or NaN must neither write
// outside the buffers nor take long.
TEST_F(Raster, WildCoordinatesStayInsideTheBuffers) {
    const double big = 1e30, inf = INFINITY, nan = NAN;
    const GLuint c = 0xFFFFFFFFu;
    // 1e30 still fits in a float, but the product of two such coordinates does not, so edge
    // arithmetic done in float would overflow here.
    draw({vtx(-big, -big, 0, c), vtx(big, -big, 0, c), vtx(0, big, 0, c)}, GL_TRIANGLES);
    EXPECT_EQ(px(8, 8), c); // the huge triangle still covers the window
    // From here on no pixel is checked: what counts is that every call returns and leaves memory
    // outside the buffers alone.
    draw({vtx(nan, 1, 0, c), vtx(5, inf, 0, c), vtx(-inf, 3, nan, c)}, GL_TRIANGLES);
    lines({vtx(-big, 4.5, 0, c), vtx(big, 4.7, 0, c), vtx(nan, nan, 0, c), vtx(3, inf, 0, c)}, GL_LINE_STRIP);
    // The stipple pattern advances along the length of the line, which for this one must not mean
    // stepping through some 1e30 pixels.
    rc->Attrs.Enable.bits |= RENABLE_LineStipple;
    lines({vtx(-big, -big, 0, c), vtx(big, big, 0, c)}, GL_LINES);
    std::vector<__glVertexRec> pts{vtx(-big, 0, 0, c), vtx(nan, nan, nan, c), vtx(inf, 2, 0, c)};
    fixColors(pts);
    ops.Points(rc, 3, pts.data(), 0);
    rc->Attrs.Point.Size = 1e9f;
    ops.Points(rc, 3, pts.data(), 0);
    __glCoord win{(float)nan, 1.0f, 0.0f, 1.0f};
    GLubyte img[4] = {1, 2, 3, 4};
    ops.DrawPixels(rc, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, img, &pts[0], &win);
    // One image pixel now stretches from x = 4 to far beyond the left edge, so the span has to be
    // cut to the window before it is filled.
    rc->Attrs.Pixel.ZoomX = -1e20f;
    win.x = 4.0f;
    ops.DrawPixels(rc, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, img, &pts[0], &win);
}

TEST_F(Raster, DepthTestKeepsNearerFragmentAndWritesDepth) {
    rc->Attrs.Enable.bits |= RENABLE_DepthTest;
    // Covers the whole window at one depth, so any pixel can stand for the result; the tests below
    // look at (5,5).
    auto quad = [&](double z, GLuint c) {
        draw({vtx(0, 0, z, c), vtx(16, 0, z, c), vtx(16, 16, z, c), vtx(0, 16, z, c)}, GL_QUADS);
    };
    quad(0.25, 0xFFFF0000u);
    quad(0.75, 0xFF00FF00u);
    EXPECT_EQ(px(5, 5), 0xFFFF0000u);
    EXPECT_FLOAT_EQ(depth[5 * W + 5], 0.25f);
    // 0.75 lost against the stored 0.25 a moment ago; with the comparison reversed the same quad
    // wins and its depth replaces the old one.
    rc->Attrs.Depth.Func = GL_GREATER;
    quad(0.75, 0xFF00FF00u);
    EXPECT_EQ(px(5, 5), 0xFF00FF00u);
    EXPECT_FLOAT_EQ(depth[5 * W + 5], 0.75f);
    // depth writes off: colour still written, depth kept
    rc->Attrs.Depth.Func = GL_ALWAYS;
    rc->Attrs.Depth.WriteEnable = 0;
    quad(0.5, 0xFF0000FFu);
    EXPECT_EQ(px(5, 5), 0xFF0000FFu);
    EXPECT_FLOAT_EQ(depth[5 * W + 5], 0.75f);
    // depth range maps ndc z into [Near, Far]
    rc->Attrs.Depth.WriteEnable = 1;
    rc->Attrs.Viewport.Near = 0.5f;
    rc->Attrs.Viewport.Far = 1.0f;
    // The function is still GL_ALWAYS, so the quad passes. Its ndc z of -1 lands on Near, which is
    // why 0.5 is stored and not 0.
    quad(0.0, 0xFF0000FFu);
    EXPECT_FLOAT_EQ(depth[5 * W + 5], 0.5f);
}

TEST_F(Raster, DepthTestDisabledNeverTouchesDepth) {
    // Drawn at 0.2 over a buffer of 1.0, so that a depth write would show.
    draw({vtx(0, 0, 0.2, 0xFFFFFFFF), vtx(16, 0, 0.2, 0xFFFFFFFF), vtx(0, 16, 0.2, 0xFFFFFFFF)}, GL_TRIANGLES);
    EXPECT_EQ(px(1, 1), 0xFFFFFFFFu);
    for (float d : depth) EXPECT_EQ(d, 1.0f);
}

TEST_F(Raster, ScissorLimitsDrawingAndClearing) {
    rc->Attrs.Enable.bits |= RENABLE_Scissor;
    // Read as x, y, width, height: columns 4 to 6 and rows 5 to 6, six pixels.
    rc->Attrs.Scissor = ScissorAttrs{4, 5, 3, 2};
    rc->Attrs.Color.ClearR = 1.0f;
    ops.Clear(rc, GL_COLOR_BUFFER_BIT);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            // The clear leaves alpha at 0 because only ClearR was set. The quad drawn afterwards
            // has full alpha, so the two steps can't be taken for each other.
            bool in = x >= 4 && x < 7 && y >= 5 && y < 7;
            EXPECT_EQ(px(x, y), in ? 0x00FF0000u : 0u) << x << "," << y;
        }
    draw({vtx(0, 0, 0, 0xFF0000FFu), vtx(16, 0, 0, 0xFF0000FFu), vtx(16, 16, 0, 0xFF0000FFu), vtx(0, 16, 0, 0xFF0000FFu)},
         GL_QUADS);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            bool in = x >= 4 && x < 7 && y >= 5 && y < 7;
            EXPECT_EQ(px(x, y), in ? 0xFF0000FFu : 0u) << x << "," << y;
        }
}

TEST_F(Raster, ClearWritesEachBufferWithItsValueAndMask) {
    rc->Attrs.Color.ClearR = 1.0f;
    rc->Attrs.Color.ClearG = 0.5f;
    rc->Attrs.Color.ClearB = 0.0f;
    rc->Attrs.Color.ClearA = 1.0f;
    rc->Attrs.Depth.Clear = 0.25f;
    rc->Attrs.Stencil.Clear = 0xA5;
    rc->Attrs.Stencil.WriteMask = 0x0F;
    rc->Attrs.Accum.ClearR = -1.0f;
    rc->Attrs.Accum.ClearA = 0.5f;
    // The high four bits are set beforehand to show that they survive: the write mask lets through
    // only the low half of 0xA5, giving 0xF0 | 0x05 = 0xF5.
    std::fill(stencil.begin(), stencil.end(), (GLubyte)0xF0);
    ops.Clear(rc, GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT);
    // Half green is 0.5 * 255 = 127.5 and rounds up to 0x80.
    EXPECT_EQ(px(3, 3), 0xFFFF8000u);
    EXPECT_EQ(depth[40], 0.25f);
    EXPECT_EQ(stencil[40], 0xF5);
    // Accumulation values are scaled by 32767, so -1.0 gives -32767 and 0.5 gives 16383.5, rounded
    // to 16384.
    EXPECT_EQ(accum[40 * 4 + 0], -32767);
    EXPECT_EQ(accum[40 * 4 + 3], 16384);
    // only the buffers named; colour under the write mask
    rc->Attrs.Color.ClearR = 0.0f;
    rc->Attrs.Color.MaskRGBA = 0x00FF0000u;
    rc->Attrs.Depth.Clear = 1.0f;
    ops.Clear(rc, GL_COLOR_BUFFER_BIT);
    // Only red may be written and its clear value is now 0, so 0xFFFF8000 loses its red and keeps
    // the rest. Depth.Clear was changed to 1.0 as well, so a depth clear that was not asked for
    // would show in the next check.
    EXPECT_EQ(px(3, 3), 0xFF008000u);
    EXPECT_EQ(depth[40], 0.25f);
    // depth mask off keeps the depth buffer
    rc->Attrs.Depth.WriteEnable = 0;
    ops.Clear(rc, GL_DEPTH_BUFFER_BIT);
    EXPECT_EQ(depth[40], 0.25f);
}

TEST_F(Raster, FlatUsesProvokingVertexSmoothInterpolates) {
    const GLuint r = 0xFFFF0000u, g = 0xFF00FF00u, b = 0xFF0000FFu;
    rc->Attrs.Lighting.ShadeModel = GL_FLAT;
    struct Case {
        GLint mode;
        GLuint expect;
    };
    // independent triangles take the last vertex, polygons the first
    for (Case c : {Case{GL_TRIANGLES, b}, Case{GL_POLYGON, r}, Case{GL_TRIANGLE_FAN, b}}) {
        std::fill(color.begin(), color.end(), 0u);
        // The three pixels checked lie near the three differently coloured corners, so a colour
        // that varied over the triangle would fail at least one of them.
        draw({vtx(0, 0, 0, r), vtx(16, 0, 0, g), vtx(0, 16, 0, b)}, c.mode);
        EXPECT_EQ(px(1, 1), c.expect) << c.mode;
        EXPECT_EQ(px(10, 1), c.expect) << c.mode;
        EXPECT_EQ(px(1, 10), c.expect) << c.mode;
    }
    rc->Attrs.Lighting.ShadeModel = GL_SMOOTH;
    draw({vtx(0, 0, 0, r), vtx(16, 0, 0, g), vtx(0, 16, 0, b)}, GL_TRIANGLES);
    // pixel (4, 8): centre (4.5, 8.5): weights r = 3/16, g = 4.5/16, b = 8.5/16
    GLuint p = px(4, 8);
    // Green's weight grows with x and blue's with y, and red gets what is left. That gives about
    // 47.8, 71.7 and 135.5; the tolerance of one leaves room for rounding.
    EXPECT_NEAR((int)((p >> 16) & 0xFF), 255.0 * 3.0 / 16.0, 1.0);
    EXPECT_NEAR((int)((p >> 8) & 0xFF), 255.0 * 4.5 / 16.0, 1.0);
    EXPECT_NEAR((int)(p & 0xFF), 255.0 * 8.5 / 16.0, 1.0);
}

TEST_F(Raster, TwoSidedColourPointerIsUsed) {
    std::vector<__glVertexRec> vs{vtx(0, 0, 0, 0xFFFFFFFF), vtx(16, 0, 0, 0xFFFFFFFF), vtx(0, 16, 0, 0xFFFFFFFF)};
    for (auto &v : vs) {
        // The front colour stays white, so using it by mistake would show. The vertices go
        // straight to ops.Polygons because draw() would turn the pointers back to the front
        // colour.
        v.backColor.Pack = 0xFF123456u;
        v.color = &v.backColor;
    }
    ops.Polygons(rc, 3, vs.data(), GL_TRIANGLES);
    EXPECT_EQ(px(2, 2), 0xFF123456u);
}

TEST_F(Raster, LinesAreHalfOpenAndStripsShareEndpointsOnce) {
    countHits();
    // The pixel at the end point is left out, so the line from 2.5 to 8.5 hits columns 2 to 7.
    // That lets the next segment of a strip or loop start on that pixel without hitting it twice.
    lines({vtx(2.5, 5.5, 0, kOne), vtx(8.5, 5.5, 0, kOne)}, GL_LINES);
    for (int x = 0; x < W; ++x) EXPECT_EQ(blue(x, 5), (x >= 2 && x < 8) ? 1 : 0) << x;
    std::fill(color.begin(), color.end(), 0u);
    // a closed square loop: every corner pixel once
    lines({vtx(3.5, 3.5, 0, kOne), vtx(9.5, 3.5, 0, kOne), vtx(9.5, 9.5, 0, kOne), vtx(3.5, 9.5, 0, kOne)},
          GL_LINE_LOOP);
    int hits = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            EXPECT_LE(blue(x, y), 1) << x << "," << y;
            hits += blue(x, y);
        }
    // Four sides of six pixels each. Together with the limit of one hit per pixel this catches a
    // missing corner as well as a double one.
    EXPECT_EQ(hits, 24);
    EXPECT_EQ(blue(3, 3), 1);
    EXPECT_EQ(blue(9, 9), 1);
    // a strip of steep segments: y-major, one pixel per row
    std::fill(color.begin(), color.end(), 0u);
    // Row 11, where the segments meet, belongs to the second one alone, and row 14 with the final
    // end point is not drawn, which leaves rows 1 to 13.
    lines({vtx(4.5, 1.5, 0, kOne), vtx(6.5, 11.5, 0, kOne), vtx(4.5, 14.5, 0, kOne)}, GL_LINE_STRIP);
    for (int y = 0; y < H; ++y) {
        int row = 0;
        for (int x = 0; x < W; ++x) row += blue(x, y);
        EXPECT_EQ(row, (y >= 1 && y < 14) ? 1 : 0) << y;
    }
}

// A vertex's flag governs the edge that starts at it: the first owns the bottom, the second the
// hypotenuse, and the third the left side back to the first.
TEST_F(Raster, PolygonLineModeHonoursEdgeFlags) {
    // triangle (2,2) (12,2) (2,12); the edge from the second vertex is off
    lines({vtx(2.5, 2.5, 0, 0xFFFFFFFF), vtx(12.5, 2.5, 0, 0xFFFFFFFF, false), vtx(2.5, 12.5, 0, 0xFFFFFFFF)},
          GL_TRIANGLES);
    EXPECT_EQ(px(6, 2), 0xFFFFFFFFu); // bottom edge
    EXPECT_EQ(px(2, 6), 0xFFFFFFFFu); // left edge
    // The centre (7.5, 7.5) lies exactly on the line x + y = 15 between the two vertices, so this
    // pixel would be set if the edge were drawn.
    EXPECT_EQ(px(7, 7), 0u);          // the hypotenuse is not drawn
    // point mode: only the vertices that start a boundary edge
    std::fill(color.begin(), color.end(), 0u);
    std::vector<__glVertexRec> vs{vtx(2.5, 2.5, 0, 0xFFFFFFFF), vtx(12.5, 2.5, 0, 0xFFFFFFFF, false),
                                  vtx(2.5, 12.5, 0, 0xFFFFFFFF)};
    fixColors(vs);
    ops.Points(rc, 3, vs.data(), GL_TRIANGLES);
    EXPECT_EQ(px(2, 2), 0xFFFFFFFFu);
    EXPECT_EQ(px(12, 2), 0u);
    EXPECT_EQ(px(2, 12), 0xFFFFFFFFu);
}

TEST_F(Raster, PointsHitThePixelUnderThem) {
    // Positions are floored, so (3.9, 7.1) hits pixel (3,7). The x of -0.5 has to floor to -1 and
    // fall outside; truncating towards zero would put it in column 0 and make three pixels set.
    std::vector<__glVertexRec> vs{vtx(3.9, 7.1, 0, 0xFF00FF00u), vtx(15.99, 0.0, 0, 0xFF00FF00u),
                                  vtx(-0.5, 3, 0, 0xFF00FF00u)};
    fixColors(vs);
    ops.Points(rc, 3, vs.data(), 0);
    int set = 0;
    for (GLuint p : color) set += p != 0;
    EXPECT_EQ(set, 2);
    EXPECT_EQ(px(3, 7), 0xFF00FF00u);
    EXPECT_EQ(px(15, 0), 0xFF00FF00u);
}

TEST_F(Raster, StencilTestAndOperations) {
    rc->Attrs.Enable.bits |= RENABLE_Stencil;
    rc->Attrs.Stencil.Func = GL_EQUAL;
    rc->Attrs.Stencil.Reference = 1;
    rc->Attrs.Stencil.Fail = GL_INCR;
    rc->Attrs.Stencil.ZPass = GL_REPLACE;
    // The only pixel that matches the reference. The others hold 0 and fail the test.
    stencil[3 * W + 3] = 1;
    draw({vtx(0, 0, 0, 0xFFFFFFFF), vtx(16, 0, 0, 0xFFFFFFFF), vtx(0, 16, 0, 0xFFFFFFFF)}, GL_TRIANGLES);
    EXPECT_EQ(px(3, 3), 0xFFFFFFFFu);
    // Also shows that a pixel is tested once per triangle: after the increment it holds 1, so a
    // second visit would pass and paint it.
    EXPECT_EQ(px(2, 3), 0u);
    EXPECT_EQ(stencil[3 * W + 2], 1); // failed: incremented
    EXPECT_EQ(stencil[3 * W + 3], 1); // passed: replaced by the reference
}

TEST_F(Raster, ReadPixelsHonoursPackAlignment) {
    color[1 * W + 2] = 0xFF102030u;
    color[1 * W + 3] = 0x80405060u;
    color[2 * W + 2] = 0xFF708090u;
    // The filler shows which bytes were left alone.
    std::vector<GLubyte> out(64, 0xEE);
    rc->Client.Pixel.PackAlignment = 4;
    // Three pixels wide and two rows high from (2,1), so the third pixel of each row comes from
    // column 4, which is still zero.
    ops.ReadPixels(rc, 2, 1, 3, 2, GL_RGB, GL_UNSIGNED_BYTE, out.data());
    // rows of 9 bytes padded to 12
    EXPECT_EQ(out[0], 0x10);
    EXPECT_EQ(out[1], 0x20);
    EXPECT_EQ(out[2], 0x30);
    EXPECT_EQ(out[3], 0x40);
    EXPECT_EQ(out[9], 0xEE);
    // The second row starts at byte 12, not 9. Its nine bytes end at 20, so byte 21 must still
    // hold the filler.
    EXPECT_EQ(out[12], 0x70);
    EXPECT_EQ(out[14], 0x90);
    EXPECT_EQ(out[21], 0xEE);
    std::vector<GLubyte> rgba(16, 0);
    rc->Client.Pixel.PackAlignment = 1;
    ops.ReadPixels(rc, 3, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    EXPECT_EQ(rgba[0], 0x40);
    // Alpha comes from the top byte of the stored word, 0x80, while red is read from its third
    // byte.
    EXPECT_EQ(rgba[3], 0x80);
    // depth back as floats
    depth[0] = 0.5f;
    float d = -1;
    ops.ReadPixels(rc, 0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, &d);
    EXPECT_EQ(d, 0.5f);
}

TEST_F(Raster, DrawPixelsAtTheRasterPositionsWindowCoordinates) {
    GLubyte img[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    __glVertexRec R = vtx(0, 0, 0, 0xFFFFFFFF);
    // The window position is passed apart from the vertex. The vertex itself lies at (0,0), so
    // pixels landing at (5,6) show that win decides the place.
    __glCoord win{5.0f, 6.0f, 0.0f, 1.0f};
    ops.DrawPixels(rc, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, img, &R, &win);
    EXPECT_EQ(px(5, 6), 0xFFFF0000u);
    EXPECT_EQ(px(6, 6), 0xFF00FF00u);
    // Image rows go upwards: the second row, blue and white, lands at y = 7.
    EXPECT_EQ(px(5, 7), 0xFF0000FFu);
    EXPECT_EQ(px(6, 7), 0xFFFFFFFFu);
    // a bitmap in the raster colour
    GLubyte bits[4] = {0xA0, 0, 0, 0}; // row 0: pixels 0 and 2
    R.frontColor.Pack = 0xFF00FFFFu;
    R.color = &R.frontColor;
    __glCoord bwin{1.0f, 1.0f, 0.0f, 1.0f};
    // Bits are taken from the most significant end: 0xA0 is 1010 0000, so pixels 0 and 2 are drawn
    // from x = 1 on, and the clear bit between them leaves its pixel untouched.
    ops.Bitmap(rc, 3, 1, 0.0f, 0.0f, bits, &R, &bwin);
    EXPECT_EQ(px(1, 1), 0xFF00FFFFu);
    EXPECT_EQ(px(2, 1), 0u);
    EXPECT_EQ(px(3, 1), 0xFF00FFFFu);
}

TEST_F(Raster, ColourIndexVisualStoresTheIndex) {
    ops.DestroyContext(rc);
    // Starts again from an all-zero record, so nothing of the RGBA setup is left over. The old
    // context has to be gone by then, as it pointed at this visual.
    visual = __glXVisualConfigRec{};
    visual.rgba = 0;
    visual.bufferSize = 8;
    create();
    EXPECT_EQ(rc->Visual.RedMask | rc->Visual.GreenMask | rc->Visual.BlueMask | rc->Visual.AlphaMask, 0u);
    rc->Attrs.Lighting.ShadeModel = GL_FLAT;
    // The index carries four fraction bits. Flat shading takes the last vertex, whose (7 << 4) |
    // 0xF is nearly 8, so the stored 7 shows that the fraction is cut off and not rounded.
    draw({vtx(0, 0, 0, 5u << 4), vtx(16, 0, 0, 6u << 4), vtx(0, 16, 0, (7u << 4) | 0xF)}, GL_TRIANGLES);
    EXPECT_EQ(px(1, 1), 7u);
    rc->Attrs.Color.ClearI = 300.0f; // masked to the 8 index bits
    ops.Clear(rc, GL_COLOR_BUFFER_BIT);
    // 300 & 0xFF is 44.
    EXPECT_EQ(px(1, 1), 300u & 0xFFu);
}

TEST_F(Raster, SwapBuffersShowsTheBackBuffer) {
    // Entry 1 is the back buffer. Drawing goes to whatever ColorBuffer points at, so both that and
    // the draw buffer attribute are moved to the back.
    rc->Buffers.ColorBufferPtrs[1] = back.data();
    rc->Buffers.ColorBuffer = back.data();
    rc->Attrs.Color.DrawBuffer = GL_BACK;
    draw({vtx(0, 0, 0, 0xFFFFFFFF), vtx(16, 0, 0, 0xFFFFFFFF), vtx(0, 16, 0, 0xFFFFFFFF)}, GL_TRIANGLES);
    EXPECT_EQ(px(1, 1), 0u);
    EXPECT_EQ(back[1 * W + 1], 0xFFFFFFFFu);
    ops.SwapBuffers(rc, nullptr);
    // px reads the fixture's color vector, so the swap has to bring the pixels there; exchanging
    // pointers inside the context would not be enough.
    EXPECT_EQ(px(1, 1), 0xFFFFFFFFu);
}

TEST_F(Raster, ValidateAcknowledgesTheGroups) {
    rc->Misc.Dirty = RDIRTY_Depth | RDIRTY_Color | RDIRTY_Texture;
    EXPECT_EQ(rc->Misc.ValidationMask, RDIRTY_ALL);
    // Acknowledges two of the three dirty groups. Only the bits named are cleared, so the texture
    // group stays dirty for a later call.
    ops.ValidateRasterizer(rc, RDIRTY_Depth | RDIRTY_Color);
    EXPECT_EQ(rc->Misc.Dirty, RDIRTY_Texture);
    EXPECT_EQ(rc->Misc.Validated & (RDIRTY_Depth | RDIRTY_Color), RDIRTY_Depth | RDIRTY_Color);
}

TEST_F(Raster, RecordingKeepsDeepCopiesOfWhatWasHandedOver) {
    RenRecordClear();
    RenRecordEnable(1);
    std::vector<__glVertexRec> vs{vtx(1, 1, 0, 0xFF010203u), vtx(9, 1, 0, 0xFF040506u), vtx(1, 9, 0, 0xFF070809u)};
    fixColors(vs);
    vs[1].backColor.Pack = 0xFFAABBCCu;
    // Has to follow fixColors, which would set it back to the front colour. With one vertex on
    // each colour, the record has to keep the choice per vertex.
    vs[1].color = &vs[1].backColor;
    ops.Polygons(rc, 3, vs.data(), GL_TRIANGLES);
    ops.Clear(rc, GL_DEPTH_BUFFER_BIT);
    ops.Flush(rc, 0);
    RenRecordEnable(0);
    ops.Finish(rc, 0); // not recorded
    // the pipeline may reuse its buffer at once
    vs[0].frontColor.Pack = 0;
    // Changed after the call and before the record is read: an entry that merely pointed at the
    // caller's vertices would now show 42 and a zero colour.
    vs[1].ndc.x = 42.0f;

    ASSERT_EQ(RenRecordCount(), 3);
    const RenRecordEntry *e = RenRecordGet(0);
    ASSERT_NE(e, nullptr);
    EXPECT_STREQ(e->op, "Polygons");
    EXPECT_EQ(e->rc, rc);
    // Only the count and the mode are kept as arguments; the context and the vertices have fields
    // of their own.
    ASSERT_EQ(e->nargs, 2);
    EXPECT_EQ(e->args[0], 3);
    EXPECT_EQ(e->args[1], GL_TRIANGLES);
    ASSERT_EQ(e->nverts, 3);
    EXPECT_EQ(e->verts[0].frontColor.Pack, 0xFF010203u);
    // The copied pointer has to lead into the record's own vertex. A plain copy of the struct
    // would still lead to the caller's.
    EXPECT_EQ(e->verts[0].color, &e->verts[0].frontColor);
    EXPECT_EQ(e->colorIsBack[0], 0);
    EXPECT_EQ(e->verts[1].color, &e->verts[1].backColor);
    EXPECT_EQ(e->verts[1].color->Pack, 0xFFAABBCCu);
    EXPECT_EQ(e->colorIsBack[1], 1);
    EXPECT_FLOAT_EQ(e->verts[1].ndc.x, vtx(9, 1, 0, 0).ndc.x);
    EXPECT_EQ(e->verts[2].state.Select.boundaryEdge, 1);

    e = RenRecordGet(1);
    EXPECT_STREQ(e->op, "Clear");
    EXPECT_EQ(e->args[0], (long)GL_DEPTH_BUFFER_BIT);
    EXPECT_EQ(e->nverts, 0);
    e = RenRecordGet(2);
    EXPECT_STREQ(e->op, "Flush");
    EXPECT_EQ(RenRecordGet(3), nullptr);
    EXPECT_EQ(RenRecordGet(-1), nullptr);
}

TEST_F(Raster, EveryOperationRecordsUnderItsSlotName) {
    RenRecordClear();
    RenRecordEnable(1);
    __glVertexRec v = vtx(1, 1, 0, 0xFFFFFFFF);
    GLubyte buf[64] = {};
    GLint iv = 0;
    GLfloat fv = 0;
    TexObject *t = ops.CreateTextureObject(rc);
    // Bound by writing the attribute directly, so the 2D texture calls below have an object to
    // work on. It is unbound again before being destroyed.
    rc->Attrs.Texture.Object2D = t;
    ops.Accum(rc, GL_LOAD, 1.0f);
    ops.Bitmap(rc, 0, 0, 0, 0, buf, &v, nullptr);
    ops.Clear(rc, 0);
    ops.CopyPixels(rc, 0, 0, 1, 1, GL_COLOR, &v, nullptr);
    ops.DDPassToRasterizer(rc, 7, nullptr);
    ops.DrainThreads(rc);
    ops.DrawPixels(rc, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, buf, &v, nullptr);
    ops.Finish(rc, 0);
    ops.Flush(rc, 0);
    ops.GetError(rc);
    ops.GetTexImage(rc, GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, buf);
    ops.GetTexLevelParameterfv(rc, GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &fv);
    ops.GetTexLevelParameteriv(rc, GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &iv);
    ops.Lines(rc, 1, &v, GL_LINES);
    ops.LinesCC(rc, 1, &v, GL_LINES);
    ops.MakeCurrent(rc, nullptr, nullptr, nullptr, 0);
    ops.Notify(rc, 1);
    ops.Points(rc, 1, &v, 0);
    ops.PointsCC(rc, 1, &v, 0);
    ops.Polygons(rc, 1, &v, GL_POLYGON);
    ops.ReadPixels(rc, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, buf);
    ops.SwapBuffers(rc, nullptr);
    ops.TexImage1D(rc, GL_PROXY_TEXTURE_1D, 0, GL_RGBA, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ops.TexImage2D(rc, GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, buf);
    ops.TexImage3D(rc, GL_PROXY_TEXTURE_3D_EXT, 0, GL_RGBA, 2, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ops.ValidateRasterizer(rc, 0);
    ops.WaitGL(rc, 3);
    ops.WaitWindow(rc);
    ops.IsTextureResident(rc, t);
    ops.TexSubImage1D(rc, GL_TEXTURE_1D, 0, 0, 1, GL_RGBA, GL_UNSIGNED_BYTE, buf);
    ops.TexSubImage2D(rc, GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, buf);
    ops.TexSubImage3D(rc, GL_TEXTURE_3D_EXT, 0, 0, 0, 0, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, buf);
    ops.CopyTexImage1D(rc, GL_TEXTURE_1D, 0, GL_RGBA, 0, 0, 2, 0);
    ops.CopyTexImage2D(rc, GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, 2, 2, 0);
    ops.CopyTexSubImage1D(rc, GL_TEXTURE_1D, 0, 0, 0, 0, 1);
    ops.CopyTexSubImage2D(rc, GL_TEXTURE_2D, 0, 0, 0, 0, 0, 1, 1);
    ops.CopyTexSubImage3D(rc, GL_TEXTURE_3D_EXT, 0, 0, 0, 0, 0, 0, 1, 1);
    rc->Attrs.Texture.Object2D = nullptr;
    ops.DestroyTextureObject(rc, t);
    // DestroyContext has to be recorded too, but rc is still needed and is destroyed by TearDown,
    // so a second context is made just for this.
    Slots other;
    OpPtrs p = opPtrsFor(other);
    RasterContext *otherRc = RenCreateContext(&visual, &p);
    other.DestroyContext(otherRc);
    RenRecordEnable(0);
    // Collects any error the loosely chosen arguments left behind. Recording is off by now, so the
    // call adds no entry.
    ops.GetError(rc);

    // The forty calls from CreateTextureObject to other.DestroyContext leave one entry each.
    // RenCreateContext adds none, and neither does an operation used inside another, or the total
    // below would be higher.
    std::vector<std::string> names;
    for (int i = 0; i < RenRecordCount(); ++i) names.push_back(RenRecordGet(i)->op);
#define SLOT_LOGGED(name, type)                                                              \
    EXPECT_NE(std::find(names.begin(), names.end(), std::string(#name)), names.end()) << #name;
    KGL_RASTER_OPS(SLOT_LOGGED)
#undef SLOT_LOGGED
    EXPECT_EQ(names.size(), 40u);
}

TEST_F(Raster, RecordingIsSafeWithSeveralContexts) {
    RenRecordClear();
    RenRecordEnable(1);
    Slots ops2;
    OpPtrs p2 = opPtrsFor(ops2);
    RasterContext *rc2 = RenCreateContext(&visual, &p2);
    ASSERT_NE(rc2, nullptr);
    // Each thread has its own context, slots and vertex; the record list is the one thing both
    // append to.
    auto run = [](Slots *s, RasterContext *r) {
        __glVertexRec v = vtx(1, 1, 0, 0xFFFFFFFF);
        for (int i = 0; i < 500; ++i) s->Points(r, 1, &v, 0);
    };
    std::thread a(run, &ops, rc), b(run, &ops2, rc2);
    a.join();
    b.join();
    RenRecordEnable(0);
    ASSERT_EQ(RenRecordCount(), 1000);
    int first = 0;
    for (int i = 0; i < 1000; ++i) {
        const RenRecordEntry *e = RenRecordGet(i);
        // The order in which the threads' entries mix is not fixed, so only the share of each
        // context is checked: 500 of 1000 means no entry was lost or credited to the other.
        first += e->rc == rc;
        EXPECT_EQ(e->verts[0].color, &e->verts[0].frontColor);
    }
    EXPECT_EQ(first, 500);
    ops2.DestroyContext(rc2);
}

TEST(RasterControls, FailNextCreateAndLiveContexts) {
    __glXVisualConfigRec v = rgbaVisual();
    Slots s;
    OpPtrs p = opPtrsFor(s);
    // The count covers the whole process, so the test compares against this starting value and not
    // against zero.
    long live = RenTestLiveContexts();
    RenTestFailNextCreate(2);
    EXPECT_EQ(RenCreateContext(&v, &p), nullptr);
    EXPECT_EQ(RenCreateContext(&v, &p), nullptr);
    EXPECT_EQ(s.Points, nullptr); // a failed creation fills nothing
    EXPECT_EQ(RenTestLiveContexts(), live);
    // The two failures asked for are used up, so this third attempt succeeds.
    RasterContext *rc = RenCreateContext(&v, &p);
    ASSERT_NE(rc, nullptr);
    EXPECT_EQ(RenTestLiveContexts(), live + 1);
    s.DestroyContext(rc);
    EXPECT_EQ(RenTestLiveContexts(), live);
}

TEST(RasterControls, ExtensionsAndNotifiersOfNewContexts) {
    __glXVisualConfigRec v = rgbaVisual();
    Slots s;
    OpPtrs p = opPtrsFor(s);
    RenTestSetExtensions("GL_EXT_abgr GL_FOO_bar");
    // The list ends with a zero.
    const unsigned list[] = {2, 1, 0};
    RenTestSetNotifiers(list);
    RasterContext *a = RenCreateContext(&v, &p);
    // Back to the defaults before the second context is made. Each context takes what is set when
    // it is created, so the first keeps its own list, and later tests are not affected.
    RenTestSetExtensions(nullptr);
    RenTestSetNotifiers(nullptr);
    RasterContext *b = RenCreateContext(&v, &p);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_STREQ(a->Version.Extensions, "GL_EXT_abgr GL_FOO_bar");
    ASSERT_NE(a->Properties.Notifiers, nullptr);
    EXPECT_EQ(a->Properties.Notifiers[0], 2u);
    EXPECT_EQ(a->Properties.Notifiers[1], 1u);
    EXPECT_EQ(a->Properties.Notifiers[2], 0u);
    EXPECT_STREQ(b->Version.Extensions,
                 "GL_EXT_abgr GL_EXT_blend_logic_op GL_EXT_blend_minmax GL_EXT_blend_subtract "
                 "GL_EXT_polygon_offset GL_EXT_subtexture GL_EXT_texture3D");
    EXPECT_EQ(b->Properties.Notifiers, nullptr);
    // Creating the second context filled the same slots again, so one set of operations serves
    // both.
    s.DestroyContext(a);
    s.DestroyContext(b);
}

TEST_F(Raster, TextureObjectsAreCountedAndCarryDefaults) {
    long created = RenTestTexObjectsCreated(), destroyed = RenTestTexObjectsDestroyed();
    TexObject *t = ops.CreateTextureObject(rc);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Name, 0u);
    EXPECT_EQ(t->Dimension, 0);
    EXPECT_EQ(t->UseCount, 0u);
    EXPECT_EQ(t->Deleted, 0);
    EXPECT_EQ(t->BorderAlpha, 0.0f);
    EXPECT_EQ(t->MinFilter, GL_NEAREST_MIPMAP_LINEAR);
    EXPECT_EQ(t->MagFilter, GL_LINEAR);
    EXPECT_EQ(t->WrapS, GL_REPEAT);
    EXPECT_EQ(t->WrapR, GL_REPEAT);
    EXPECT_EQ(t->Priority, 1.0f);
    EXPECT_EQ(RenTestTexObjectsCreated(), created + 1);
    EXPECT_EQ(ops.IsTextureResident(rc, t), (GLuint)GL_TRUE);

    // an image goes to the bound object and reads back
    t->Dimension = GL_TEXTURE_2D;
    rc->Attrs.Texture.Object2D = t;
    const GLubyte img[2 * 2 * 3] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // The image rows are 6 bytes long. Read with an alignment of 4, the second row would start at
    // byte 8 and run past the end of the 12-byte array.
    rc->Client.Pixel.UnpackAlignment = 1;
    ops.TexImage2D(rc, GL_TEXTURE_2D, 0, GL_RGB, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, img);
    EXPECT_EQ(ops.GetError(rc), (GLenum)GL_NO_ERROR);
    GLint w = 0, comps = 0;
    ops.GetTexLevelParameteriv(rc, GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    ops.GetTexLevelParameteriv(rc, GL_TEXTURE_2D, 0, GL_TEXTURE_COMPONENTS, &comps);
    EXPECT_EQ(w, 2);
    EXPECT_EQ(comps, GL_RGB);
    GLubyte out[16] = {};
    ops.GetTexImage(rc, GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out);
    EXPECT_EQ(out[0], 1);
    // The texture has no alpha of its own, so reading it back as RGBA fills in 255.
    EXPECT_EQ(out[3], 255);
    EXPECT_EQ(out[12], 10);
    // a sub-image outside the image is the rasterizer's error
    ops.TexSubImage2D(rc, GL_TEXTURE_2D, 0, 1, 1, 2, 2, GL_RGB, GL_UNSIGNED_BYTE, img);
    // Two texels from offset 1 reach to 3 in an image 2 wide. The first GetError hands the error
    // over and clears it, so the next one finds none.
    EXPECT_EQ(ops.GetError(rc), (GLenum)GL_INVALID_VALUE);
    EXPECT_EQ(ops.GetError(rc), (GLenum)GL_NO_ERROR);
    // a proxy too large answers zero width, a fitting one its size
    ops.TexImage2D(rc, GL_PROXY_TEXTURE_2D, 0, GL_RGBA, 2048, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ops.GetTexLevelParameteriv(rc, GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    // 2048 is above the 1024 limit. A proxy request that does not fit raises no error; zero width
    // is the answer.
    EXPECT_EQ(w, 0);
    ops.TexImage2D(rc, GL_PROXY_TEXTURE_2D, 0, GL_RGBA, 64, 32, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    ops.GetTexLevelParameteriv(rc, GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    EXPECT_EQ(w, 64);

    ops.DestroyTextureObject(rc, t);
    EXPECT_EQ(RenTestTexObjectsDestroyed(), destroyed + 1);
    // The object was still bound when it was destroyed, and destroying it clears the binding, so
    // no later draw can reach it.
    EXPECT_EQ(rc->Attrs.Texture.Object2D, nullptr);
}

TEST_F(Raster, TexturedTriangleModulatesItsColour) {
    TexObject *t = ops.CreateTextureObject(rc);
    t->Dimension = GL_TEXTURE_2D;
    // Filters without mipmaps make a single level a complete texture.
    t->MinFilter = GL_NEAREST;
    t->MagFilter = GL_NEAREST;
    rc->Attrs.Texture.Object2D = t;
    const GLubyte img[2 * 2 * 4] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
    ops.TexImage2D(rc, GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, img);
    rc->Attrs.Enable.bits |= RENABLE_Texture2D;
    std::vector<__glVertexRec> vs{vtx(0, 0, 0, 0xFFFFFFFF), vtx(16, 0, 0, 0xFFFFFFFF), vtx(16, 16, 0, 0xFFFFFFFF),
                                  vtx(0, 16, 0, 0xFFFFFFFF)};
    const float st[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        // The texture spans the window once, so each texel covers 8x8 pixels: the centre of pixel
        // 2 is at 2.5 / 16 = 0.16, texel 0, and that of pixel 13 at 0.84, texel 1.
        vs[(size_t)i].texture.x = st[i][0];
        vs[(size_t)i].texture.y = st[i][1];
    }
    draw(vs, GL_QUADS);
    // White vertices multiply by one, so the texel's colour arrives unchanged.
    EXPECT_EQ(px(2, 2), 0xFFFF0000u);
    EXPECT_EQ(px(13, 2), 0xFF00FF00u);
    EXPECT_EQ(px(2, 13), 0xFF0000FFu);
    // the default minification filter wants mipmaps: incomplete, so untextured
    t->MinFilter = GL_NEAREST_MIPMAP_LINEAR;
    draw(vs, GL_QUADS);
    // Plain vertex colour: with only level 0 present the texture is ignored, and the draw is not
    // dropped.
    EXPECT_EQ(px(2, 2), 0xFFFFFFFFu);
    rc->Attrs.Texture.Object2D = nullptr;
    ops.DestroyTextureObject(rc, t);
}

} // namespace
