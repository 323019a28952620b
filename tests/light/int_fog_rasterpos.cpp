// Fog factors and the raster position, white-box: state through the gl
// entries, results read from the vertex records and the rasterizer's
// record.
#include "kelpan/context.h"
#include "light/light.h"

#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// The window and the viewport are both 100 by 80 with the viewport at the origin, so window x is
// 50 + 50 * ndc x and window y is 40 + 40 * ndc y; the raster position tests below rely on these
// numbers.
struct Context : glfix::GLContext {
    explicit Context(unsigned mode = OGL_RGBA | OGL_DEPTH) : GLContext(mode, 100, 80) { glViewport(0, 0, 100, 80); }
};

double clamp01(double v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// --- fog ---------------------------------------------------------------------------

struct FogCase {
    // The mode decides which of the other values count: density for GL_EXP and GL_EXP2, start and
    // end for GL_LINEAR.
    GLenum mode;
    float density, start, end;
};

double fogRef(const FogCase &f, double z)
{
    const double d = std::fabs(z);
    switch (f.mode) {
    case GL_EXP:
        return clamp01(std::exp(-f.density * d));
    case GL_EXP2:
        return clamp01(std::exp(-(f.density * d) * (f.density * d)));
    default:
        // Equal start and end would divide by zero, so the reference fixes the factor at 0 for
        // every z. A start beyond the end is legal and reverses the ramp: with 10 and 1, z -4
        // gives (1 - 4) / (1 - 10) = 0.333 and z -12 clamps to 1.
        return f.start == f.end ? 0.0 : clamp01((f.end - d) / (f.end - f.start));
    }
}

} // namespace

TEST(Fog, FactorsFollowTheFogEquations)
{
    Context ctx;
    __glContextRec *gc = ctx.gc;
    // The defaults have to be read before the loop, whose first case already overwrites them.
    EXPECT_EQ(gc->state.fog.mode, (GLenum)GL_EXP);
    EXPECT_EQ(gc->state.fog.density, 1.0f);
    EXPECT_EQ(gc->state.fog.start, 0.0f);
    EXPECT_EQ(gc->state.fog.end, 1.0f);
    // Besides ordinary values the cases hold density 0 (factor 1 at every z), a negative linear
    // start, a reversed range and an empty one.
    const FogCase cases[] = {
        {GL_EXP, 1.0f, 0, 1},    {GL_EXP, 0.35f, 0, 1},   {GL_EXP, 0.0f, 0, 1},     {GL_EXP2, 0.2f, 0, 1},
        {GL_EXP2, 0.0f, 0, 1},   {GL_EXP2, 1.5f, 0, 1},   {GL_LINEAR, 1, 2, 12},   {GL_LINEAR, 1, -3, 5},
        {GL_LINEAR, 1, 10, 1},   {GL_LINEAR, 1, 4, 4},
    };
    const float zs[] = {-20.0f, -12.0f, -7.5f, -4.0f, -2.0f, -1.0f, -0.25f, 0.0f, 0.5f, 3.0f};
    const int n = (int)(sizeof zs / sizeof zs[0]);
    for (const FogCase &f : cases) {
        SCOPED_TRACE("mode " + std::to_string(f.mode) + " density " + std::to_string(f.density) + " start " +
                     std::to_string(f.start) + " end " + std::to_string(f.end));
        // Mixed forms: the integer and float entries set the same state.
        glFogi(GL_FOG_MODE, (GLint)f.mode);
        glFogf(GL_FOG_DENSITY, f.density);
        // GL_FOG_START and GL_FOG_END each read a single float through the pointer, so each
        // element is passed by its own address.
        const GLfloat se[2] = {f.start, f.end};
        glFogfv(GL_FOG_START, &se[0]);
        glFogfv(GL_FOG_END, &se[1]);
        // A refused entry would leave the previous case's state in place and every factor below
        // would be judged against the wrong equation, so the test stops here.
        ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        for (int k = 0; k < n; k++) {
            // gindex is what ties a record to its eye coordinate. Record k points at slot k + 1,
            // so a routine that indexed the eye array by record number would pick up the
            // neighbour's z and fail.
            gc->vertex.vbuf[k].gindex = (GLubyte)(k + 1);
            gc->vertex.eye[k + 1] = {1.0f, -2.0f, zs[k], 1.0f};
            // Factors lie in 0..1, so -7 marks a record that was not written.
            gc->vertex.vbuf[k].fog = -7.0f;
        }
        // The routine is called directly and GL_FOG is not enabled in this test; the factors
        // depend on the fog parameters alone.
        __glFogVertices(gc, gc->vertex.vbuf, n);
        for (int k = 0; k < n; k++)
            EXPECT_NEAR(gc->vertex.vbuf[k].fog, fogRef(f, zs[k]), 2e-6) << "eye z " << zs[k];
    }
    // A count of 0 touches nothing.
    gc->vertex.vbuf[0].fog = -7.0f;
    __glFogVertices(gc, gc->vertex.vbuf, 0);
    EXPECT_EQ(gc->vertex.vbuf[0].fog, -7.0f);
}

TEST(Fog, ColourAndIndexReachTheRasterizer)
{
    Context ctx;
    RasterContext *rc = ctx.gc->rasterContext;
    // Clearing the dirty bits first means that a fog bit seen later was set by the entry under
    // test and not by the context's creation.
    rc->Misc.Dirty = 0;
    // Two components lie outside 0..1 to show that the rasterizer's copy is clamped: 2 becomes 1
    // and -1 becomes 0.
    const GLfloat c[4] = {2, -1, 0.5f, 1};
    glFogfv(GL_FOG_COLOR, c);
    EXPECT_EQ(rc->Attrs.Fog.Red, 1.0f);
    EXPECT_EQ(rc->Attrs.Fog.Green, 0.0f);
    EXPECT_EQ(rc->Attrs.Fog.Blue, 0.5f);
    EXPECT_EQ(rc->Attrs.Fog.Alpha, 1.0f);
    EXPECT_TRUE(rc->Misc.Dirty & RDIRTY_Fog);
    // Integer colours map as (2c + 1) / (2^32 - 1): 1073741823 gives 0.5, and 0 gives about
    // 2.3e-10, hence a tolerance on alpha. -5 maps to a tiny negative number, which the clamp
    // turns into exactly 0.
    const GLint ic[4] = {2147483647, -5, 1073741823, 0};
    glFogiv(GL_FOG_COLOR, ic);
    EXPECT_EQ(rc->Attrs.Fog.Red, 1.0f);
    EXPECT_EQ(rc->Attrs.Fog.Green, 0.0f);
    EXPECT_NEAR(rc->Attrs.Fog.Blue, 0.5, 1e-6);
    EXPECT_NEAR(rc->Attrs.Fog.Alpha, 0.0, 1e-9);
    rc->Misc.Dirty = 0;
    // The fog index is kept as a float without rounding, so 3.5 arrives unchanged.
    glFogf(GL_FOG_INDEX, 3.5f);
    EXPECT_EQ(rc->Attrs.Fog.Index, 3.5f);
    EXPECT_TRUE(rc->Misc.Dirty & RDIRTY_Fog);
    glFogi(GL_FOG_INDEX, 7);
    EXPECT_EQ(rc->Attrs.Fog.Index, 7.0f);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(Fog, BadArgumentsChangeNothing)
{
    Context ctx;
    __glContextRec *gc = ctx.gc;
    // Whole structures are copied and compared byte for byte, which also catches a refused call
    // that disturbs some field other than the one it names.
    const __glFogState before = gc->state.fog;
    const FogAttrs rbefore = gc->rasterContext->Attrs.Fog;
    static const GLfloat four[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    static const GLint ifour[4] = {1, 2, 3, 4};
    struct Bad {
        const char *what;
        std::function<void()> call;
        GLenum err;
    };
    // NaN needs a case of its own because a plain "less than 0" test is false for it. The NaN and
    // 1e30 modes matter because converting such floats to an integer enum is undefined in C++, so
    // they must be turned down before any conversion.
    const Bad bad[] = {
        {"negative density", [] { glFogf(GL_FOG_DENSITY, -0.5f); }, GL_INVALID_VALUE},
        {"negative density iv", [] {
             const GLint v = -1;
             glFogiv(GL_FOG_DENSITY, &v);
         },
         GL_INVALID_VALUE},
        {"NaN density", [] { glFogf(GL_FOG_DENSITY, std::nanf("")); }, GL_INVALID_VALUE},
        {"glFogi of the colour", [] { glFogi(GL_FOG_COLOR, 1); }, GL_INVALID_ENUM},
        {"glFogf of the colour", [] { glFogf(GL_FOG_COLOR, 1); }, GL_INVALID_ENUM},
        {"unknown pname", [] { glFogfv(GL_FOG_HINT, four); }, GL_INVALID_ENUM},
        {"unknown pname iv", [] { glFogiv(GL_FOG, ifour); }, GL_INVALID_ENUM},
        {"unknown pname f", [] { glFogf(GL_FOG_MODE + 2, 1); }, GL_INVALID_ENUM},
        {"bad mode", [] { glFogi(GL_FOG_MODE, GL_LINEAR + 1); }, GL_INVALID_ENUM},
        {"bad mode float", [] { glFogf(GL_FOG_MODE, 0.5f); }, GL_INVALID_ENUM},
        {"bad mode NaN", [] { glFogf(GL_FOG_MODE, std::nanf("")); }, GL_INVALID_ENUM},
        {"bad mode huge", [] { glFogf(GL_FOG_MODE, 1e30f); }, GL_INVALID_ENUM},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.what);
        b.call();
        // glGetError also clears the recorded error, so each case starts without the one before
        // it.
        EXPECT_EQ(glGetError(), b.err);
        EXPECT_EQ(std::memcmp(&before, &gc->state.fog, sizeof before), 0);
        EXPECT_EQ(std::memcmp(&rbefore, &gc->rasterContext->Attrs.Fog, sizeof rbefore), 0);
    }
    // Density 0 is the lowest legal value, and a mode passed as a float is accepted when it equals
    // one of the enums.
    glFogf(GL_FOG_DENSITY, 0.0f);
    glFogf(GL_FOG_MODE, (GLfloat)GL_EXP2);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(gc->state.fog.mode, (GLenum)GL_EXP2);
}

// --- raster position ---------------------------------------------------------------

namespace {

// Returns a reference to the live record, so each use shows the state after the latest command;
// values that must outlast the next command have to be copied.
const __glVertexRec &rp(__glContextRec *gc) { return gc->state.current.rasterPos; }

// Every form with the same values lands on the same position.
struct Form {
    const char *name;
    // The number of coordinates the form passes. call takes a pointer to four doubles whatever
    // this count is and reads the leading ones it needs.
    int comps;
    std::function<void(const double *)> call;
};

// The conversions to GLint and GLshort truncate, so the forms agree only for whole values within
// the range of a short. The helper lambdas are captured by copy because the returned functions
// outlive this call; capturing them by reference would leave them dangling.
std::vector<Form> forms()
{
    auto f = [](const double *v, int i) { return (GLfloat)v[i]; };
    auto i = [](const double *v, int k) { return (GLint)v[k]; };
    auto s = [](const double *v, int k) { return (GLshort)v[k]; };
    return {
        {"2f", 2, [=](const double *v) { glRasterPos2f(f(v, 0), f(v, 1)); }},
        {"2fv", 2, [=](const double *v) { const GLfloat a[2] = {f(v, 0), f(v, 1)}; glRasterPos2fv(a); }},
        {"2d", 2, [](const double *v) { glRasterPos2d(v[0], v[1]); }},
        {"2dv", 2, [](const double *v) { glRasterPos2dv(v); }},
        {"2i", 2, [=](const double *v) { glRasterPos2i(i(v, 0), i(v, 1)); }},
        {"2iv", 2, [=](const double *v) { const GLint a[2] = {i(v, 0), i(v, 1)}; glRasterPos2iv(a); }},
        {"2s", 2, [=](const double *v) { glRasterPos2s(s(v, 0), s(v, 1)); }},
        {"2sv", 2, [=](const double *v) { const GLshort a[2] = {s(v, 0), s(v, 1)}; glRasterPos2sv(a); }},
        {"3f", 3, [=](const double *v) { glRasterPos3f(f(v, 0), f(v, 1), f(v, 2)); }},
        {"3fv", 3, [=](const double *v) { const GLfloat a[3] = {f(v, 0), f(v, 1), f(v, 2)}; glRasterPos3fv(a); }},
        {"3d", 3, [](const double *v) { glRasterPos3d(v[0], v[1], v[2]); }},
        {"3dv", 3, [](const double *v) { glRasterPos3dv(v); }},
        {"3i", 3, [=](const double *v) { glRasterPos3i(i(v, 0), i(v, 1), i(v, 2)); }},
        {"3iv", 3, [=](const double *v) { const GLint a[3] = {i(v, 0), i(v, 1), i(v, 2)}; glRasterPos3iv(a); }},
        {"3s", 3, [=](const double *v) { glRasterPos3s(s(v, 0), s(v, 1), s(v, 2)); }},
        {"3sv", 3, [=](const double *v) { const GLshort a[3] = {s(v, 0), s(v, 1), s(v, 2)}; glRasterPos3sv(a); }},
        {"4f", 4, [=](const double *v) { glRasterPos4f(f(v, 0), f(v, 1), f(v, 2), f(v, 3)); }},
        {"4fv", 4,
         [=](const double *v) { const GLfloat a[4] = {f(v, 0), f(v, 1), f(v, 2), f(v, 3)}; glRasterPos4fv(a); }},
        {"4d", 4, [](const double *v) { glRasterPos4d(v[0], v[1], v[2], v[3]); }},
        {"4dv", 4, [](const double *v) { glRasterPos4dv(v); }},
        {"4i", 4, [=](const double *v) { glRasterPos4i(i(v, 0), i(v, 1), i(v, 2), i(v, 3)); }},
        {"4iv", 4,
         [=](const double *v) { const GLint a[4] = {i(v, 0), i(v, 1), i(v, 2), i(v, 3)}; glRasterPos4iv(a); }},
        {"4s", 4, [=](const double *v) { glRasterPos4s(s(v, 0), s(v, 1), s(v, 2), s(v, 3)); }},
        {"4sv", 4,
         [=](const double *v) { const GLshort a[4] = {s(v, 0), s(v, 1), s(v, 2), s(v, 3)}; glRasterPos4sv(a); }},
    };
}

} // namespace

TEST(RasterPos, EveryFormThroughTheTransform)
{
    Context ctx;
    __glContextRec *gc = ctx.gc;
    // Ortho over [-8, 8] x [-4, 4] x [-10, 10], then a translation: object
    // (x, y, z, w) reaches ndc ((x + 2w) / 8w, (y - w) / 4w, -z / 10w).
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-8, 8, -4, 4, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(2, -1, 0);
    // Whole numbers, inside the view volume with every form. The four-coordinate forms give ndc
    // (7/16, 0, -0.25), the three-coordinate ones (5/8, 0.25, -0.5).
    const double v[4] = {3, 2, 5, 2};
    const std::vector<Form> fs = forms();
    for (const Form &f : fs) {
        SCOPED_TRACE(f.name);
        f.call(v);
        // Coordinates a form leaves out take GL's defaults, z 0 and w 1.
        const double w = f.comps == 4 ? v[3] : 1, z = f.comps >= 3 ? v[2] : 0;
        const double nx = (v[0] + 2 * w) / (8 * w), ny = (v[1] - w) / (4 * w), nz = -z / (10 * w);
        // An invalid position keeps the old coordinates, so without this stop the checks below
        // could pass on the previous form's results.
        ASSERT_TRUE(gc->state.current.validRasterPos);
        EXPECT_NEAR(rp(gc).ndc.x, nx, 1e-6);
        EXPECT_NEAR(rp(gc).ndc.y, ny, 1e-6);
        EXPECT_NEAR(rp(gc).ndc.z, nz, 1e-6);
        // The w slot holds the reciprocal of the clip w. Neither the ortho matrix nor the
        // translation alters w, so that is 1 over the object w.
        EXPECT_NEAR(rp(gc).ndc.w, 1 / w, 1e-7);
        // Window: viewport 100 x 80 at the origin, depth range 0..1.
        EXPECT_NEAR(gc->vertex.window[0].x, 50 + 50 * nx, 1e-4);
        EXPECT_NEAR(gc->vertex.window[0].y, 40 + 40 * ny, 1e-4);
        EXPECT_NEAR(gc->vertex.window[0].w, 1 / w, 1e-7);
        // The distance is measured from the eye to the eye-space point after division by w. For
        // the four-coordinate forms the point is (3.5, 0, 2.5) in magnitude, so the distance is
        // sqrt(18.5), about 4.30.
        EXPECT_NEAR(gc->state.current.rasterDistance, std::sqrt(std::pow(v[0] / w + 2, 2) + std::pow(v[1] / w - 1, 2) +
                                                                std::pow(z / w, 2)),
                    1e-5);
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(RasterPos, ValidityAndWhatAnInvalidPositionKeeps)
{
    Context ctx;
    __glContextRec *gc = ctx.gc;
    EXPECT_TRUE(gc->state.current.validRasterPos);
    glRasterPos2f(0, 0);
    EXPECT_TRUE(gc->state.current.validRasterPos);
    EXPECT_EQ(rp(gc).ndc.x, 0.0f);
    EXPECT_EQ(rp(gc).ndc.w, 1.0f);
    EXPECT_FLOAT_EQ(gc->vertex.window[0].x, 50);
    EXPECT_FLOAT_EQ(gc->vertex.window[0].y, 40);
    // Clip x and y equal w here, which puts the point exactly on the boundary; the boundary counts
    // as inside.
    glRasterPos4f(2, 2, 0, 2);
    EXPECT_EQ(rp(gc).ndc.x, 1.0f);
    EXPECT_EQ(rp(gc).ndc.y, 1.0f);
    EXPECT_EQ(rp(gc).ndc.w, 0.5f);

    glColor4ub(10, 20, 30, 40);
    glRasterPos2f(0.5f, 0.25f);
    // Pack holds alpha in the top byte, then red, green and blue: 40, 10, 20, 30 is 28 0A 14 1E in
    // hex.
    const GLuint color = rp(gc).frontColor.Pack;
    EXPECT_EQ(color, 0x280A141Eu);
    const __glCoord ndc = rp(gc).ndc, win = gc->vertex.window[0];
    // A different current colour makes it visible if the invalid position below were to refresh
    // the stored one.
    glColor4ub(90, 90, 90, 90);
    glRasterPos2f(-1.5f, 0); // left of the view volume
    EXPECT_FALSE(gc->state.current.validRasterPos);
    EXPECT_EQ(rp(gc).clipCode, 0x01u);
    EXPECT_EQ(rp(gc).frontColor.Pack, color);
    EXPECT_EQ(std::memcmp(&rp(gc).ndc, &ndc, sizeof ndc), 0);
    EXPECT_EQ(std::memcmp(&gc->vertex.window[0], &win, sizeof win), 0);
    glRasterPos3f(0, 0, 1.5f); // beyond the far plane
    EXPECT_FALSE(gc->state.current.validRasterPos);
    EXPECT_EQ(rp(gc).clipCode, 0x20u);

    // The system's extension keeps positions left, right, above or below
    // the view volume, never beyond near or far.
    glEnable(103010);
    // Left of and above the volume at once, yet valid while the extension is on; the window x is
    // simply extrapolated to 50 + 50 * -1.5 = -25.
    glRasterPos2f(-1.5f, 3);
    EXPECT_TRUE(gc->state.current.validRasterPos);
    EXPECT_FLOAT_EQ(gc->vertex.window[0].x, 50 - 75);
    glRasterPos3f(0, 0, -1.5f); // nearer than the near plane
    EXPECT_FALSE(gc->state.current.validRasterPos);
    EXPECT_EQ(rp(gc).clipCode, 0x10u);
    glDisable(103010);

    // A user clip plane that excludes the point.
    const GLdouble plane[4] = {1, 0, 0, -0.5}; // keeps x >= 0.5
    // The plane is taken through the modelview in force at this call. That is the identity here,
    // so the plane tests object x directly.
    glClipPlane(GL_CLIP_PLANE2, plane);
    glEnable(GL_CLIP_PLANE2);
    // The point is inside the view volume, so the user plane alone can reject it: 0.25 - 0.5 is
    // negative. User plane n sets bit 0x40 << n, above the six view volume bits.
    glRasterPos2f(0.25f, 0);
    EXPECT_FALSE(gc->state.current.validRasterPos);
    EXPECT_EQ(rp(gc).clipCode, 0x40u << 2);
    glRasterPos2f(0.75f, 0);
    EXPECT_TRUE(gc->state.current.validRasterPos);
    glDisable(GL_CLIP_PLANE2);

    // Inside Begin/End the command is refused.
    glBegin(GL_POINTS);
    // The error is read after glEnd because glGetError is itself not allowed between glBegin and
    // glEnd.
    glRasterPos2f(0, 0);
    glEnd();
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
}

// The raster position's colour: the current colour unlit, the lit colour
// with lighting on, and under colour material the current colour as the
// material (ring entry 64 holds it).
TEST(RasterPos, Colour)
{
    Context ctx;
    __glContextRec *gc = ctx.gc;
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0); // directional, from +z, diffuse and specular white
    glNormal3f(0, 0, 1);
    // Without colour material the lit result ignores this colour: 0.84 * 255 rounds to 214, which
    // is D6, and alpha is the material's 1.
    glColor4f(0.5f, 0.25f, 0.1f, 0.6f);
    glRasterPos2f(0, 0);
    // Default material: ambient 0.2 * scene 0.2 + diffuse 0.8 = 0.84.
    EXPECT_EQ(rp(gc).frontColor.Pack, 0xFFD6D6D6u);

    glEnable(GL_COLOR_MATERIAL); // ambient and diffuse follow the colour
    glColor4f(0.5f, 0.3f, 0.1f, 0.6f);
    glRasterPos2f(0, 0);
    const __glColor &ring = gc->vertex.matcolor[64];
    EXPECT_EQ(ring.r, 0.5f);
    EXPECT_EQ(ring.a, 0.6f);
    // m * 0.2 + m * 1 = 1.2 m, alpha the colour's.
    const GLuint want = (153u << 24) | (153u << 16) | (92u << 8) | 31u;
    // With m = (0.5, 0.3, 0.1) the lit colour is (0.6, 0.36, 0.12), or 153, 92 and 31 as bytes;
    // alpha 0.6 is 153.
    EXPECT_EQ(rp(gc).frontColor.Pack, want);

    // The general path (a positional light) gives the same colour for a
    // light straight above.
    const GLfloat pos[4] = {0, 0, 5, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, pos);
    EXPECT_EQ(gc->state.light.fastlighting, 0u);
    glRasterPos2f(0, 0);
    EXPECT_EQ(rp(gc).frontColor.Pack, want);

    // Colour material stays enabled, but with lighting off the current colour goes through as it
    // is.
    glDisable(GL_LIGHTING);
    glColor4ub(1, 2, 3, 4);
    glRasterPos2f(0, 0);
    EXPECT_EQ(rp(gc).frontColor.Pack, 0x04010203u);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(RasterPos, ColourIndexAndTextureAndFog)
{
    Context ctx(OGL_INDEX | OGL_DEPTH);
    __glContextRec *gc = ctx.gc;
    glIndexf(5.25f);
    glRasterPos2f(0, 0);
    // In colour index mode the packed word is the index in sixteenths: 5.25 * 16 = 84.
    EXPECT_EQ(rp(gc).frontColor.Pack, 84u);
    glTexCoord4f(0.5f, 0.25f, 0.125f, 2);
    glRasterPos2f(0, 0);
    EXPECT_EQ(rp(gc).texture.x, 0.5f);
    EXPECT_EQ(rp(gc).texture.w, 2.0f);
    // Linear fog from 0 to 10: a position at eye z -5 is half fogged.
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, 0);
    glFogf(GL_FOG_END, 10);
    // The default projection would clip z -5, and an invalid position would not take the new fog
    // factor, so the volume is deepened first.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glRasterPos3f(0, 0, -5);
    ASSERT_TRUE(gc->state.current.validRasterPos);
    EXPECT_NEAR(rp(gc).fog, 0.5, 1e-6);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(RasterPos, SelectionRecordsAHit)
{
    Context ctx;
    GLuint buf[16] = {};
    // The buffer must be given before entering select mode, and the name stack commands take
    // effect only inside that mode.
    glSelectBuffer(16, buf);
    glRenderMode(GL_SELECT);
    glInitNames();
    glPushName(3);
    glRasterPos2f(0, 0);
    glRasterPos2f(5, 0); // invalid: no hit
    // Leaving select mode returns the number of hit records. A record is the name count, the
    // minimum and maximum depth, then the names, so the pushed 3 lands in word 3.
    EXPECT_EQ(glRenderMode(GL_RENDER), 1);
    EXPECT_EQ(buf[0], 1u);
    EXPECT_EQ(buf[3], 3u);
}
