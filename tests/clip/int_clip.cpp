// White-box checks of the clippers: vertex records and clip coordinates are
// filled by hand, the clippers are called directly, and what they hand on
// (to the triangle path, or to the rasterizer's line operation) is compared
// with an independent double-precision clipper.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/context.h"
#include "kelpan/raster_test.h"
#include "clip/clip.h"
#include "light/light.h"

#include "clip_reference.h"
#include "gl_fixture.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// What reached the triangle path.

struct Captured {
    GLint mode = 0;
    // Address the clipper passed, kept only for comparison: it shows whether the buffered vertices
    // themselves were handed on or a copy. The records behind it may be overwritten by the next
    // call, so read `v` for contents.
    const __glVertexRec *first = nullptr;
    // Record copies. The `color` pointer in each copy still points into the original record, so
    // tests have to read frontColor and backColor here and not go through `color`.
    std::vector<__glVertexRec> v;
    std::vector<__glCoord> clip, eye; // the coordinate slots at the time of the call
};
// Global because the hook is a plain function pointer with nowhere to carry a test object. SetUp
// empties it, and a test that clips more than once has to clear it before the next call or the
// size checks count old polygons.
std::vector<Captured> gPolys;

// Stands in for the cullTriangle method, so a clipped polygon is recorded instead of drawn. It
// expects n consecutive records starting at `first`; each call adds one entry to gPolys, which
// lets tests check how many polygons came out as well as their contents.
void captureTriangles(__glContextRec *gc, GLint n, __glVertexRec *first, GLint mode)
{
    Captured c;
    c.mode = mode;
    c.first = first;
    for (GLint i = 0; i < n; i++) {
        c.v.push_back(first[i]);
        // Coordinates do not live in the vertex record but in per-context arrays picked by gindex.
        // Those slots are reused by later clipping, so they are copied now rather than looked up
        // when the test compares.
        c.clip.push_back(gc->vertex.clip[first[i].gindex]);
        c.eye.push_back(gc->vertex.eye[first[i].gindex]);
        // The copy must draw its own colour.
        EXPECT_TRUE(first[i].color == &first[i].frontColor) << "vertex " << i;
    }
    gPolys.push_back(std::move(c));
}

// Same order as the low six outcode bits, so kFrustum[i] belongs to bit 1 << i. A point is inside
// when the dot product is not negative: (2, 0, 0, 1) against entry 1 gives -2 + 1 = -1, outside,
// and put() sets 0x02 for it.
const __glCoord kFrustum[6] = {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}};

struct V4 {
    double x, y, z, w;
};

// One vertex as the test describes it.
struct In {
    // The tests fill these members by position, so their order matters. Leaving eye or tex out
    // gives the defaults below, but writing {} for one of them gives four zeros, w included; the
    // tests that do so set no user planes.
    V4 clip;
    V4 eye{0, 0, 0, 1};
    GLuint front = 0xFF000000u, back = 0xFF000000u;
    V4 tex{0, 0, 0, 1};
    GLubyte edge = 1;
};

// Common setup for all tests here: a 32 by 32 RGBA context with depth, whose frustum planes are
// set by hand and whose triangle path ends in captureTriangles. Tests change state, call pick(),
// fill vertices with put() and then call a clipper directly.
struct ClipFixture : ::testing::Test, glfix::GLContext {
    // Bit i set means user plane i takes part in the outcodes that put() computes. Planes left
    // over from an earlier setUserPlanes call stay in the context but are ignored once their bit
    // is gone.
    GLuint userMask = 0;

    ClipFixture() : GLContext(OGL_RGBA | OGL_DEPTH, 32, 32) {}
    void SetUp() override
    {
        ASSERT_NE(s, nullptr);
        ASSERT_NE(c, nullptr);
        ASSERT_NE(gc, nullptr);
        for (int i = 0; i < 6; i++)
            gc->state.transform.clipPlanes[i] = kFrustum[i];
        gc->state.light.shadingModel = GL_SMOOTH;
        gc->useW = GL_TRUE;
        gc->vertex.needs = 0;
        gc->methods.cullTriangle = captureTriangles;
        // Comes after the shading model is set, because the choice of interpolation procedure
        // depends on it.
        pick();
        gPolys.clear();
        glfix::startRecording();
    }
    // Chooses lineClipParam and polyClipParam from the current state and leaves them in
    // gc->methods. A test that changes shading, lighting, fog, texturing or the render mode has to
    // call this again, or the clippers go on with the previous procedures.
    void pick() { __glGenericPickParameterClipProcs(gc); }

    // Takes at most six planes in eye space, each keeping the side where the dot product is not
    // negative. Call it before put(), which reads both the planes and userMask to work out the
    // outcodes.
    void setUserPlanes(const std::vector<V4> &planes)
    {
        userMask = 0;
        for (size_t i = 0; i < planes.size(); i++) {
            gc->state.transform.eyeClipPlanes[i] = {(GLfloat)planes[i].x, (GLfloat)planes[i].y,
                                                    (GLfloat)planes[i].z, (GLfloat)planes[i].w};
            userMask |= 1u << i;
        }
    }

    // Fills buffer entry i the way the transform leaves it: outcode, ndc for
    // inside vertices, clip x, y, z only for outside ones, w where useW says.
    __glVertexRec *put(int i, const In &in)
    {
        // The slot number is read from the record, not assigned, so put() relies on the context
        // having numbered its buffer entries already.
        __glVertexMachineRec *vx = &gc->vertex;
        __glVertexRec *v = &vx->vbuf[i];
        GLubyte g = v->gindex;
        // Rounded to float before any comparison, so the outcode agrees with the values that are
        // stored. toRV() rounds the same way for the reference.
        __glCoord cc = {(GLfloat)in.clip.x, (GLfloat)in.clip.y, (GLfloat)in.clip.z, (GLfloat)in.clip.w};
        vx->eye[g] = {(GLfloat)in.eye.x, (GLfloat)in.eye.y, (GLfloat)in.eye.z, (GLfloat)in.eye.w};
        GLuint code = 0;
        // Strict comparisons: a vertex exactly on a plane counts as inside. With a negative w both
        // tests of an axis can hold: (0, 0, 0, -1) has 0 < 1 and 0 > -1 on each axis and gets all
        // six bits, 0x3F.
        if (cc.x < -cc.w) code |= 0x01;
        if (cc.x > cc.w) code |= 0x02;
        if (cc.y < -cc.w) code |= 0x04;
        if (cc.y > cc.w) code |= 0x08;
        if (cc.z < -cc.w) code |= 0x10;
        if (cc.z > cc.w) code |= 0x20;
        for (int p = 0; p < 6; p++) {
            if (!(userMask & (1u << p)))
                continue;
            const __glCoord &pl = gc->state.transform.eyeClipPlanes[p];
            const __glCoord &e = vx->eye[g];
            // User planes are tested against eye coordinates and use the six bits above the
            // frustum's: plane 0 is 0x40, plane 5 is 0x800, together 0xFC0.
            if (pl.x * e.x + pl.y * e.y + pl.z * e.z + pl.w * e.w < 0)
                code |= 0x40u << p;
        }
        v->clipCode = code;
        v->state.Clear = 0;
        v->state.Select.boundaryEdge = in.edge;
        v->state.Select.validated = 1;
        v->frontColor.Pack = in.front;
        v->backColor.Pack = in.back;
        v->color = &v->frontColor;
        v->texture = {(GLfloat)in.tex.x, (GLfloat)in.tex.y, (GLfloat)in.tex.z, (GLfloat)in.tex.w};
        v->fog = 1.0f;
        // Garbage where the transform leaves nothing: the clipper must not
        // read it.
        vx->clip[g] = {12345.0f, -777.0f, 999.0f, -31.0f};
        if (code) {
            vx->clip[g].x = cc.x;
            vx->clip[g].y = cc.y;
            vx->clip[g].z = cc.z;
            // Outside vertices get a huge projection, so a clipper that used it instead of the
            // clip coordinates would give visibly wrong output.
            v->ndc = {1e9f, 1e9f, 1e9f, 1e9f};
        } else {
            // ndc.w holds 1/w, not 1. For clip (0.5, 0.5, 0, 2) q is 0.5 and ndc becomes (0.25,
            // 0.25, 0, 0.5). The clip x, y and z of such a vertex keep the garbage values.
            GLfloat q = gc->fone / cc.w;
            v->ndc = {cc.x * q, cc.y * q, cc.z * q, q};
        }
        // useW decides where w lives. When it is off, w goes to the object coordinate slot and
        // clip w keeps its garbage value of -31, so reading the wrong slot shows up in the
        // results.
        if (gc->useW)
            vx->clip[g].w = cc.w;
        else
            vx->obj[g].w = cc.w;
        return v;
    }
};

// ---------------------------------------------------------------------------
// The independent clipper (clip_reference.h) and the comparison.

using clipref::RV;
using RPlane = clipref::Plane;
using clipref::dist;
using clipref::lerp;

// Converts a test vertex for the reference clipper. The attributes go into one array: 0 to 3 are
// the front colour bytes from the lowest up, 4 to 7 the back colour, 8 to 11 the texture
// coordinates. expectMatches() unpacks captured vertices in the same layout.
RV toRV(const In &in)
{
    RV r;
    // Through float and back to double, so that both clippers start from identical numbers and
    // differences come only from the clipping arithmetic.
    double cv[4] = {(double)(GLfloat)in.clip.x, (double)(GLfloat)in.clip.y, (double)(GLfloat)in.clip.z,
                    (double)(GLfloat)in.clip.w};
    double ev[4] = {(double)(GLfloat)in.eye.x, (double)(GLfloat)in.eye.y, (double)(GLfloat)in.eye.z,
                    (double)(GLfloat)in.eye.w};
    for (int k = 0; k < 4; k++) {
        r.c[k] = cv[k];
        r.e[k] = ev[k];
        r.att[k] = (double)((in.front >> (8 * k)) & 0xFF);
        r.att[4 + k] = (double)((in.back >> (8 * k)) & 0xFF);
    }
    r.att[8] = (GLfloat)in.tex.x;
    r.att[9] = (GLfloat)in.tex.y;
    r.att[10] = (GLfloat)in.tex.z;
    r.att[11] = (GLfloat)in.tex.w;
    r.edge = in.edge;
    return r;
}

std::vector<RV> refClipPolygon(std::vector<RV> poly, const std::vector<RPlane> &planes)
{
    return clipref::clipPolygon(std::move(poly), planes);
}

// Turns outcode bits into reference planes, user planes first; 0xFFF selects all twelve. Given the
// OR of a polygon's outcodes it leaves out planes that no vertex is outside of, and such planes
// cannot cut the polygon. The flag is true for planes measured in eye coordinates and false for
// clip coordinates.
std::vector<RPlane> planesFor(const ClipFixture &f, GLuint codes)
{
    std::vector<RPlane> pl;
    for (int i = 0; i < 6; i++)
        if (codes & (0x40u << i)) {
            const __glCoord &p = f.gc->state.transform.eyeClipPlanes[i];
            pl.push_back({{p.x, p.y, p.z, p.w}, true});
        }
    for (int i = 0; i < 6; i++)
        if (codes & (1u << i))
            pl.push_back({{kFrustum[i].x, kFrustum[i].y, kFrustum[i].z, kFrustum[i].w}, false});
    return pl;
}

double projectedArea(const std::vector<std::array<double, 2>> &p) { return clipref::area(p); }

double clipDistance(const double *a, const double *b)
{
    double d = 0, s = 1;
    for (int k = 0; k < 4; k++) {
        d = std::max(d, std::fabs(a[k] - b[k]));
        s = std::max(s, std::fabs(a[k]));
    }
    return d / s;
}

// Compares one captured polygon with the reference result.
enum { kFront = 1, kBack = 2, kTex = 4 };

// Colours may drift by about one unit per interpolation: the byte
// arithmetic rounds down, and a vertex can be re-cut by several planes.
constexpr double kColourTolerance = 6.0;

// Checks one polygon for its vertex count, the side of every given plane, its projection, its
// vertices and attributes, and its area. `what` names the attributes the chosen interpolation
// procedure is expected to carry. A failed ASSERT leaves only this function; the calling test goes
// on.
void expectMatches(const Captured &got, const std::vector<RV> &ref, const std::vector<RPlane> &planes,
                   int what)
{
    SCOPED_TRACE(::testing::Message() << "output " << got.v.size() << " vertices, reference " << ref.size());
    ASSERT_EQ(got.mode, GL_POLYGON);
    ASSERT_GE(got.v.size(), 3u);
    // 72 is 60 buffered vertices plus one for each of twelve planes, since cutting a convex
    // polygon by a plane removes at least one vertex and adds at most two.
    ASSERT_LE(got.v.size(), 72u);
    std::vector<RV> out;
    for (size_t i = 0; i < got.v.size(); i++) {
        RV r;
        const __glCoord &c = got.clip[i], &e = got.eye[i];
        r.c[0] = c.x, r.c[1] = c.y, r.c[2] = c.z, r.c[3] = c.w;
        r.e[0] = e.x, r.e[1] = e.y, r.e[2] = e.z, r.e[3] = e.w;
        for (int k = 0; k < 4; k++) {
            r.att[k] = (double)((got.v[i].frontColor.Pack >> (8 * k)) & 0xFF);
            r.att[4 + k] = (double)((got.v[i].backColor.Pack >> (8 * k)) & 0xFF);
        }
        r.att[8] = got.v[i].texture.x, r.att[9] = got.v[i].texture.y;
        r.att[10] = got.v[i].texture.z, r.att[11] = got.v[i].texture.w;
        out.push_back(r);
        // Inside every active plane, within rounding.
        double scale = 1.0 + std::fabs(c.x) + std::fabs(c.y) + std::fabs(c.z) + std::fabs(c.w);
        // New vertices are computed in float and can land slightly outside the plane they were cut
        // by, so the allowance grows with the size of the coordinates.
        for (const RPlane &pl : planes)
            EXPECT_GE(dist(pl, r), -2e-6 * scale) << "vertex " << i;
        // Projection consistent with the clip coordinates.
        ASSERT_GT(c.w, 0.0f) << "vertex " << i;
        const __glCoord &n = got.v[i].ndc;
        EXPECT_NEAR(n.w, 1.0 / c.w, 1e-5 / c.w);
        EXPECT_NEAR(n.x, c.x / c.w, 1e-5 * (1 + std::fabs(c.x / c.w)));
        EXPECT_NEAR(n.y, c.y / c.w, 1e-5 * (1 + std::fabs(c.y / c.w)));
        EXPECT_NEAR(n.z, c.z / c.w, 1e-5 * (1 + std::fabs(c.z / c.w)));
    }
    // Same vertex set both ways; attributes of matched vertices agree.
    auto nearestIn = [](const RV &v, const std::vector<RV> &set) {
        size_t best = 0;
        double bd = 1e300;
        for (size_t j = 0; j < set.size(); j++) {
            double d = clipDistance(v.c, set[j].c);
            if (d < bd)
                bd = d, best = j;
        }
        return std::make_pair(best, bd);
    };
    for (size_t i = 0; i < out.size(); i++) {
        auto [j, d] = nearestIn(out[i], ref);
        EXPECT_LT(d, 2e-5) << "output vertex " << i << " has no reference counterpart";
        // Without a counterpart, j is only the least distant vertex, or no valid index at all if
        // the reference is empty, so attributes are not compared.
        if (d >= 2e-5)
            continue;
        for (int k = 0; k < 8; k++) {
            if (what & (k < 4 ? kFront : kBack)) {
                EXPECT_NEAR(out[i].att[k], ref[j].att[k], kColourTolerance) << "vertex " << i << " colour byte " << k;
            }
        }
        for (int k = 8; k < 12 && (what & kTex); k++)
            EXPECT_NEAR(out[i].att[k], ref[j].att[k], 1e-4 * (1 + std::fabs(ref[j].att[k])))
                << "vertex " << i << " texture " << k - 8;
    }
    // The reverse direction finds corners that the clipper lost; the loop above would accept an
    // output that is merely a subset of the reference.
    for (size_t j = 0; j < ref.size(); j++)
        EXPECT_LT(nearestIn(ref[j], out).second, 2e-5) << "reference vertex " << j << " missing";
    // Area of the projected polygon.
    std::vector<std::array<double, 2>> po, pr;
    for (const RV &v : out)
        po.push_back({v.c[0] / v.c[3], v.c[1] / v.c[3]});
    for (const RV &v : ref)
        pr.push_back({v.c[0] / v.c[3], v.c[1] / v.c[3]});
    // Matching by nearest vertex ignores the order of the vertices. The area depends on it, so a
    // polygon with the right corners in the wrong sequence is noticed here.
    double ao = projectedArea(po), ar = projectedArea(pr);
    EXPECT_NEAR(ao, ar, 1e-4 * (1 + std::fabs(ar)));
}

double uni(std::mt19937 &rng, double lo, double hi)
{
    return std::uniform_real_distribution<double>(lo, hi)(rng);
}

// Coordinates reach 2.5 times w, so for w of 0.5 or more a vertex is beyond any one frustum plane
// with probability 1.5 / 5 = 0.3. Eye coordinates are drawn independently of the clip coordinates,
// which makes user planes cut at unrelated places.
In randomVertex(std::mt19937 &rng, double wlo, double whi)
{
    In v;
    double w = uni(rng, wlo, whi);
    // The lower bound of 0.5 keeps the range from shrinking to a point when w is close to zero.
    double r = 2.5 * std::max(std::fabs(w), 0.5);
    // Values in a braced list are evaluated from left to right, so a fixed seed gives the same
    // vertices on every run. Adding or moving a draw changes all later ones.
    v.clip = {uni(rng, -r, r), uni(rng, -r, r), uni(rng, -r, r), w};
    v.eye = {uni(rng, -2, 2), uni(rng, -2, 2), uni(rng, -2, 2), 1.0};
    v.front = (GLuint)rng();
    v.back = (GLuint)rng();
    v.tex = {uni(rng, -1, 1), uni(rng, -1, 1), uni(rng, -1, 1), uni(rng, 0.5, 1.5)};
    v.edge = (GLubyte)(rng() & 1);
    return v;
}

// ---------------------------------------------------------------------------
// Interpolation procedures.

TEST_F(ClipFixture, PickChoosesEntriesByShadingModeFogTextureAndTwoSidedLighting)
{
    // The expected index is a colour part of 0 to 4, plus 5 with fog, plus 10 with any texture.
    // Colour is 0 for flat, 1 for index and 2 for RGBA, and polygons with lit two-sided colours
    // use 3 or 4. Lit two-sided RGBA with fog and texture gives 2 + 5 + 10 = 17 for lines and 4 +
    // 5 + 10 = 19 for polygons.
    struct Case {
        GLenum shade;
        bool rgba, lit, twoSided;
        GLuint enables;
        int line, poly;
    } cases[] = {
        {GL_FLAT, true, false, false, 0, 0, 0},
        {GL_FLAT, true, true, true, 0, 0, 0}, // flat: no colour, whatever the lighting
        {GL_FLAT, true, false, false, RENABLE_Fog, 5, 5},
        {GL_FLAT, false, false, false, RENABLE_Texture2D, 10, 10},
        {GL_FLAT, true, false, false, RENABLE_Fog | RENABLE_Texture3D, 15, 15},
        {GL_SMOOTH, false, false, false, 0, 1, 1},
        {GL_SMOOTH, true, false, false, 0, 2, 2},
        {GL_SMOOTH, false, true, true, 0, 1, 3},
        {GL_SMOOTH, true, true, true, 0, 2, 4},
        {GL_SMOOTH, true, false, true, 0, 2, 2}, // two-sided without lighting
        {GL_SMOOTH, true, true, false, 0, 2, 2},
        {GL_SMOOTH, false, false, false, RENABLE_Fog, 6, 6},
        {GL_SMOOTH, true, true, true, RENABLE_Fog, 7, 9},
        {GL_SMOOTH, false, false, false, RENABLE_Texture1D, 11, 11},
        {GL_SMOOTH, true, true, true, RENABLE_Texture2D, 12, 14},
        {GL_SMOOTH, false, true, true, RENABLE_Fog | RENABLE_Texture1D, 16, 18},
        {GL_SMOOTH, true, true, true, RENABLE_Fog | RENABLE_Texture2D, 17, 19},
    };
    GLuint keep = gc->rasterContext->Attrs.Enable.bits;
    for (const Case &k : cases) {
        gc->state.light.shadingModel = k.shade;
        gc->raster.rgbMode = k.rgba;
        gc->state.enables.lighting.lighting = k.lit;
        gc->state.light.model.twoSided = k.twoSided;
        // Fog and all texture bits are removed before the case's own are added; otherwise the bits
        // of one case would carry over into the next.
        gc->rasterContext->Attrs.Enable.bits =
            (keep & ~(GLuint)(RENABLE_Fog | RENABLE_Texture1D | RENABLE_Texture2D | RENABLE_Texture3D)) | k.enables;
        pick();
        EXPECT_EQ(gc->methods.lineClipParam, __glParameterClipTable[k.line]) << "line " << k.line;
        EXPECT_EQ(gc->methods.polyClipParam, __glParameterClipTable[k.poly]) << "poly " << k.poly;
    }
    gc->raster.rgbMode = GL_TRUE;
    gc->state.enables.lighting.lighting = GL_FALSE;
    gc->state.light.model.twoSided = GL_FALSE;
    // Feedback reports texture coordinates with texturing off as well.
    gc->rasterContext->Attrs.Enable.bits = keep & ~(GLuint)(RENABLE_Fog | RENABLE_Texture1D | RENABLE_Texture2D |
                                                            RENABLE_Texture3D);
    gc->state.light.shadingModel = GL_SMOOTH;
    gc->raster.rgbMode = GL_TRUE;
    // Texturing is off here, yet the expected entry is 12, the smooth RGBA entry 2 plus 10 for
    // texture. Back in GL_RENDER it must be 2 again.
    gc->renderMode = GL_FEEDBACK;
    pick();
    EXPECT_EQ(gc->methods.lineClipParam, __glParameterClipTable[12]);
    gc->renderMode = GL_RENDER;
    pick();
    EXPECT_EQ(gc->methods.lineClipParam, __glParameterClipTable[2]);
    // Comparing procedure pointers proves something only if the twenty entries are different
    // functions.
    for (int i = 0; i < 20; i++)
        for (int j = 0; j < i; j++)
            EXPECT_NE(__glParameterClipTable[i], __glParameterClipTable[j]) << i << " " << j;
    gc->rasterContext->Attrs.Enable.bits = keep;
}

// One interpolation: table entry, colours of the two ends, fraction and expected result. `t` is
// the weight of `a`, so 0 gives `b` and 1 comes as close to `a` as a fraction of 65535 / 65536
// allows.
struct ParamCase {
    int entry;
    GLuint a, b;
    GLfloat t;
    GLuint front;
};

TEST_F(ClipFixture, ColoursUseTheSixteenBitFraction)
{
    const ParamCase cases[] = {
        {2, 0x00FF00FFu, 0x00000000u, 1.0f, 0x00FF00FFu},  // 255 * 65535 / 65536 rounds to 255
        {2, 0xFFFFFFFFu, 0x10203040u, 0.0f, 0x10203040u},  // t = 0 is exactly B
        {2, 0x00000000u, 0xFF804020u, 0.5f, 0x80402010u},  // to the nearest, halves up (255 - 127.5)
        {1, 1600u, 3200u, 0.5f, 2400u},                    // index 200 to 100: 150
        {1, 65520u, 0u, 1.0f, 65519u},                     // index 4095: the product needs 33 bits
        {1, 0u, 65520u, 1.0f, 1u},                         // 65520 / 65536 of a sixteenth left: rounds to 1
        {0, 0x11111111u, 0x22222222u, 0.5f, 0xDEADBEEFu},  // flat: no colour written
    };
    __glVertexRec *a = &gc->vertex.vbuf[0], *b = &gc->vertex.vbuf[1];
    __glVertexRec *dst = &gc->transform.clipTemp[0];
    // Both ends share one position with w = 1, so the coordinate part of the procedures has
    // nothing to change and only colours matter.
    gc->vertex.clip[a->gindex] = {0, 0, 0, 1};
    gc->vertex.clip[b->gindex] = {0, 0, 0, 1};
    for (const ParamCase &k : cases) {
        a->frontColor.Pack = k.a;
        b->frontColor.Pack = k.b;
        // A recognisable value goes in before each call, so a procedure that must not write the
        // colour, as entry 0, can be told from one that does.
        dst->frontColor.Pack = 0xDEADBEEFu;
        __glParameterClipTable[k.entry](gc, dst, a, b, k.t);
        EXPECT_EQ(dst->frontColor.Pack, k.front) << "entry " << k.entry << " t " << k.t;
    }
    // Two-sided entries do the same for the back colour; one-sided leave it.
    a->backColor.Pack = 0x000000FFu;
    b->backColor.Pack = 0x00000000u;
    dst->backColor.Pack = 0x12345678u;
    __glParameterClipTable[2](gc, dst, a, b, 1.0f);
    EXPECT_EQ(dst->backColor.Pack, 0x12345678u);
    __glParameterClipTable[4](gc, dst, a, b, 1.0f);
    EXPECT_EQ(dst->backColor.Pack, 0x000000FFu);
    __glParameterClipTable[3](gc, dst, a, b, 1.0f);
    EXPECT_EQ(dst->backColor.Pack, 0x000000FFu); // index arithmetic on the whole word
}

// Positions are interpolated as b + t * (a - b) and then projected. The second half runs the same
// cut twice, once into a separate vertex and once onto its own input, and expects equal results.
TEST_F(ClipFixture, CoordinatesProjectAndTheDestinationMayBeA)
{
    __glVertexMachineRec *vx = &gc->vertex;
    __glVertexRec *a = &vx->vbuf[0], *b = &vx->vbuf[1];
    __glVertexRec *dst = &gc->transform.clipTemp[0];
    // w lands on exactly 1: the values are the projected ones already.
    vx->clip[a->gindex] = {3, 2, 1, 1};
    vx->clip[b->gindex] = {1, 0, -1, 1};
    // Halfway between (3, 2, 1, 1) and (1, 0, -1, 1) is (2, 1, 0, 1).
    gc->methods.lineClipParam(gc, dst, a, b, 0.5f);
    EXPECT_EQ(dst->ndc.x, 2.0f);
    EXPECT_EQ(dst->ndc.y, 1.0f);
    EXPECT_EQ(dst->ndc.z, 0.0f);
    EXPECT_EQ(dst->ndc.w, 1.0f);
    // Otherwise x/w, y/w, z/w and 1/w.
    vx->clip[a->gindex] = {4, 2, 1, 4};
    // The midpoint is now (2.5, 1, 0, 2.5), which projects to (1, 0.4, 0) with 1/w = 0.4.
    gc->methods.lineClipParam(gc, dst, a, b, 0.5f);
    EXPECT_FLOAT_EQ(dst->ndc.w, 1.0f / 2.5f);
    EXPECT_FLOAT_EQ(dst->ndc.x, 2.5f / 2.5f);
    EXPECT_FLOAT_EQ(dst->ndc.y, 1.0f / 2.5f);
    EXPECT_FLOAT_EQ(dst->ndc.z, 0.0f);
    // A w that is not positive yet (an earlier plane's vertex behind the
    // eye) gives finite values, not a division by zero.
    vx->clip[a->gindex] = {1, 1, 1, -1};
    // w is -1 at one end and 1 at the other, so at t = 0.5 it is exactly zero.
    gc->methods.lineClipParam(gc, dst, a, b, 0.5f);
    EXPECT_TRUE(std::isfinite(dst->ndc.x) && std::isfinite(dst->ndc.w));
    // dst == a: every value of a is read before it is overwritten.
    GLuint keep = gc->rasterContext->Attrs.Enable.bits;
    gc->rasterContext->Attrs.Enable.bits |= RENABLE_Texture2D;
    pick();
    __glVertexRec *t = &gc->transform.clipTemp[1];
    vx->clip[t->gindex] = {2, 4, 6, 2};
    t->frontColor.Pack = 0xFF00FF00u;
    t->texture = {1, 2, 3, 4};
    b->frontColor.Pack = 0x00FF00FFu;
    b->texture = {0, 0, 0, 0};
    __glVertexRec sep = *t;
    // A separate slot number is needed because the record copy alone would still share its clip
    // coordinates with `t`, and the first call would then destroy the input of the second.
    sep.gindex = gc->transform.clipTemp[2].gindex;
    // The separate destination must be done first, as the call after it overwrites `t`. With t =
    // 0.25 the texture w becomes 0.25 * 4 + 0.75 * 0 = 1.
    gc->methods.polyClipParam(gc, &sep, t, b, 0.25f);
    gc->methods.polyClipParam(gc, t, t, b, 0.25f);
    const __glCoord &ct = vx->clip[t->gindex], &cs = vx->clip[sep.gindex];
    EXPECT_EQ(ct.x, cs.x);
    EXPECT_EQ(ct.y, cs.y);
    EXPECT_EQ(ct.z, cs.z);
    EXPECT_EQ(ct.w, cs.w);
    EXPECT_EQ(t->frontColor.Pack, sep.frontColor.Pack);
    EXPECT_EQ(t->texture.x, sep.texture.x);
    EXPECT_EQ(t->texture.w, 1.0f);
    gc->rasterContext->Attrs.Enable.bits = keep;
    pick();
}

// The procedure interpolates eye z and derives fog from it, rather than blending the fog values of
// the two ends. Here z is 0.25 * -8 + 0.75 * -2 = -3.5.
TEST_F(ClipFixture, FogGoesThroughInterpolatedEyeZ)
{
    GLuint keep = gc->rasterContext->Attrs.Enable.bits;
    gc->rasterContext->Attrs.Enable.bits |= RENABLE_Fog;
    gc->state.fog.mode = GL_LINEAR;
    gc->state.fog.start = 0.0f;
    gc->state.fog.end = 10.0f;
    pick();
    EXPECT_EQ(gc->methods.polyClipParam, __glParameterClipTable[7]);
    __glVertexMachineRec *vx = &gc->vertex;
    __glVertexRec *a = &vx->vbuf[0], *b = &vx->vbuf[1], *dst = &gc->transform.clipTemp[3];
    vx->clip[a->gindex] = {0, 0, 0, 1};
    vx->clip[b->gindex] = {0, 0, 0, 1};
    vx->eye[a->gindex] = {5, 5, -8, 1};
    vx->eye[b->gindex] = {-5, -5, -2, 1};
    // Filler values show which components of the destination's eye slot are written.
    vx->eye[dst->gindex] = {99, 99, 99, 99};
    dst->fog = -7.0f;
    gc->methods.polyClipParam(gc, dst, a, b, 0.25f);
    EXPECT_FLOAT_EQ(vx->eye[dst->gindex].z, -3.5f);
    EXPECT_EQ(vx->eye[dst->gindex].x, 99.0f); // only eye z is the interpolator's
    // The fog value is what the fog routine makes of that eye z.
    __glVertexRec &probe = vx->vbuf[5];
    probe.fog = -7.0f;
    vx->eye[probe.gindex] = {0, 0, -3.5f, 1};
    probe.ndc = dst->ndc;
    __glFogVertices(gc, &probe, 1);
    EXPECT_EQ(dst->fog, probe.fog);
    if (!gc->raster.isGL32) {
        EXPECT_FLOAT_EQ(dst->fog, 0.65f); // (end - |z|) / (end - start)
    }
    gc->rasterContext->Attrs.Enable.bits = keep;
}

// ---------------------------------------------------------------------------
// Polygons.

TEST_F(ClipFixture, RandomTrianglesMatchTheReference)
{
    GLuint keep = gc->rasterContext->Attrs.Enable.bits;
    gc->rasterContext->Attrs.Enable.bits |= RENABLE_Texture2D;
    gc->state.enables.lighting.lighting = GL_TRUE;
    gc->state.light.model.twoSided = GL_TRUE;
    pick();
    // Entry 14 is smooth, two-sided RGBA with texture, so one run covers both colours and the
    // texture coordinates.
    ASSERT_EQ(gc->methods.polyClipParam, __glParameterClipTable[14]);
    for (int useW = 0; useW < 2; useW++) {
        gc->useW = (GLboolean)useW;
        // Fixed seeds make a failure repeatable by its iteration number, which the trace prints.
        // The two settings of useW get different triangles.
        std::mt19937 rng(1234u + useW);
        int clipped = 0, empty = 0;
        for (int iter = 0; iter < 3000; iter++) {
            In in[3];
            for (In &v : in)
                v = randomVertex(rng, 0.2, 2.0);
            __glVertexRec *v[3];
            for (int k = 0; k < 3; k++)
                v[k] = put(k, in[k]);
            // The OR is zero when no vertex is outside any plane. The AND is nonzero when all
            // three are outside the same plane, which rules out any visible part.
            GLuint orc = v[0]->clipCode | v[1]->clipCode | v[2]->clipCode;
            GLuint andc = v[0]->clipCode & v[1]->clipCode & v[2]->clipCode;
            if (orc == 0 || andc != 0)
                continue; // the callers accept or reject these
            gPolys.clear();
            __glClipTriangle(gc, v[0], v[1], v[2]);
            std::vector<RPlane> planes = planesFor(*this, orc);
            std::vector<RV> ref = refClipPolygon({toRV(in[0]), toRV(in[1]), toRV(in[2])}, planes);
            std::vector<std::array<double, 2>> pr;
            for (const RV &r : ref)
                pr.push_back({r.c[0] / r.c[3], r.c[1] / r.c[3]});
            double area = ref.empty() ? 0.0 : std::fabs(projectedArea(pr));
            SCOPED_TRACE(::testing::Message() << "useW " << useW << " iteration " << iter);
            // For slivers, rounding decides whether anything is left, so float and double clippers
            // may disagree. An output is accepted as long as its own area is tiny too.
            if (area < 1e-6) {
                // Wholly outside (or touching): nothing, or nothing visible.
                for (const Captured &c : gPolys) {
                    std::vector<std::array<double, 2>> po;
                    for (size_t i = 0; i < c.v.size(); i++)
                        po.push_back({c.v[i].ndc.x, c.v[i].ndc.y});
                    EXPECT_LT(std::fabs(projectedArea(po)), 1e-4);
                }
                empty += gPolys.empty();
                continue;
            }
            ASSERT_EQ(gPolys.size(), 1u);
            expectMatches(gPolys[0], ref, planes, kFront | kBack | kTex);
            clipped++;
        }
        // Lower limits on both counters, so the test cannot pass by skipping nearly every
        // triangle.
        EXPECT_GT(clipped, 1000);
        EXPECT_GT(empty, 100);
    }
    gc->rasterContext->Attrs.Enable.bits = keep;
}

// Here w runs from -2 to 2, so edges pass through w = 0, where the projection is undefined. With
// one-sided colours picked, only the front colour is compared.
TEST_F(ClipFixture, VerticesBehindTheEyeAndAtWZero)
{
    std::mt19937 rng(99u);
    int clipped = 0;
    for (int iter = 0; iter < 3000; iter++) {
        In in[3];
        for (In &v : in)
            v = randomVertex(rng, -2.0, 2.0);
        // Random draws practically never hit zero, so every seventh iteration forces one vertex
        // there, rotating through the three: iteration 7 changes vertex 1, iteration 14 vertex 2,
        // iteration 21 vertex 0.
        if (iter % 7 == 0)
            in[iter % 3].clip.w = 0.0; // exactly on w = 0
        __glVertexRec *v[3];
        for (int k = 0; k < 3; k++)
            v[k] = put(k, in[k]);
        GLuint orc = v[0]->clipCode | v[1]->clipCode | v[2]->clipCode;
        GLuint andc = v[0]->clipCode & v[1]->clipCode & v[2]->clipCode;
        if (orc == 0 || andc != 0)
            continue;
        gPolys.clear();
        __glClipTriangle(gc, v[0], v[1], v[2]);
        std::vector<RPlane> planes = planesFor(*this, orc);
        std::vector<RV> ref = refClipPolygon({toRV(in[0]), toRV(in[1]), toRV(in[2])}, planes);
        std::vector<std::array<double, 2>> pr;
        for (const RV &r : ref)
            pr.push_back({r.c[0] / r.c[3], r.c[1] / r.c[3]});
        SCOPED_TRACE(::testing::Message() << "iteration " << iter);
        // Runs before the degenerate cases are skipped, so even slivers must project to finite
        // numbers.
        for (const Captured &c : gPolys)
            for (const __glVertexRec &o : c.v)
                ASSERT_TRUE(std::isfinite(o.ndc.x) && std::isfinite(o.ndc.y) && std::isfinite(o.ndc.z) &&
                            std::isfinite(o.ndc.w));
        if (ref.empty() || std::fabs(projectedArea(pr)) < 1e-6)
            continue;
        ASSERT_EQ(gPolys.size(), 1u);
        expectMatches(gPolys[0], ref, planes, kFront);
        clipped++;
    }
    EXPECT_GT(clipped, 300);
}

TEST_F(ClipFixture, AllSixUserPlanesWithTheFrustum)
{
    // Eye coordinates equal to the clip coordinates, so that every output
    // vertex can be measured against the user planes: a frustum pass does
    // not carry eye coordinates along.
    std::mt19937 rng(7u);
    std::vector<V4> planes;
    for (int i = 0; i < 6; i++) {
        double a = uni(rng, -1, 1), b = uni(rng, -1, 1), c = uni(rng, -1, 1);
        double l = std::sqrt(a * a + b * b + c * c);
        // A unit normal with an offset of 0.9 puts each plane 0.9 away from the origin for w = 1,
        // with the origin inside. The six therefore always leave a common region.
        planes.push_back({a / l, b / l, c / l, 0.9});
    }
    setUserPlanes(planes);
    std::vector<RPlane> all = planesFor(*this, 0xFFFu);
    // Captured eye coordinates may be out of date after a frustum pass, so the user planes are
    // measured on clip coordinates. That is valid only because both start out equal and are
    // interpolated linearly.
    for (RPlane &p : all)
        p.eye = false;
    int withUser = 0;
    for (int iter = 0; iter < 3000; iter++) {
        In in[3];
        for (In &v : in) {
            v = randomVertex(rng, 0.2, 2.0);
            v.eye = v.clip;
        }
        __glVertexRec *v[3];
        for (int k = 0; k < 3; k++)
            v[k] = put(k, in[k]);
        GLuint orc = v[0]->clipCode | v[1]->clipCode | v[2]->clipCode;
        GLuint andc = v[0]->clipCode & v[1]->clipCode & v[2]->clipCode;
        if (orc == 0 || andc != 0)
            continue;
        gPolys.clear();
        __glClipTriangle(gc, v[0], v[1], v[2]);
        std::vector<RPlane> pl = planesFor(*this, orc);
        std::vector<RV> ref = refClipPolygon({toRV(in[0]), toRV(in[1]), toRV(in[2])}, pl);
        std::vector<std::array<double, 2>> pr;
        for (const RV &r : ref)
            pr.push_back({r.c[0] / r.c[3], r.c[1] / r.c[3]});
        if (ref.empty() || std::fabs(projectedArea(pr)) < 1e-6)
            continue;
        SCOPED_TRACE(::testing::Message() << "iteration " << iter);
        ASSERT_EQ(gPolys.size(), 1u);
        // Checked against all twelve planes, not only those in the outcodes: a plane with no
        // vertex outside must still hold for the result.
        expectMatches(gPolys[0], ref, all, kFront);
        // 0xFC0 covers the user plane bits; the counter makes sure enough of the polygons really
        // involved one.
        withUser += (orc & 0xFC0u) != 0;
    }
    EXPECT_GT(withUser, 300);
}

TEST_F(ClipFixture, SixtyVerticesThroughTwelvePlanesFillTheLists)
{
    // A 60-gon with one tip beyond each of the twelve planes: every pass
    // cuts one vertex and adds two, so 72 vertices and 24 temporaries.
    const double userAngles[6] = {48, 138, 228, 318, 18, 198};
    std::vector<V4> planes;
    for (double deg : userAngles) {
        double a = deg * M_PI / 180.0;
        // Keeps points that reach no further than 1 in direction a. A tip at radius 1.04 gives 1 -
        // 1.04 = -0.04 and is cut, while its neighbours at radius 0.9 stay inside.
        planes.push_back({-std::cos(a), -std::sin(a), 0.0, 1.0});
    }
    setUserPlanes(planes);
    std::vector<In> in(60);
    for (int i = 0; i < 60; i++) {
        int deg = i * 6;
        // The four multiples of 90 degrees poke through the x and y planes and the six user angles
        // through one user plane each; two more tips are made with z below. The closest tips are
        // 18 degrees apart, and 1.04 * cos 18° is about 0.99, so no tip crosses a neighbour's
        // plane.
        bool tip = deg % 90 == 0;
        for (double u : userAngles)
            tip = tip || deg == (int)u;
        double r = tip ? 1.04 : 0.9;
        double a = deg * M_PI / 180.0;
        double z = deg == 102 ? 1.2 : deg == 282 ? -1.2 : 0.0; // the near and far tips
        in[i].clip = {r * std::cos(a), r * std::sin(a), z, 1.0};
        in[i].eye = {in[i].clip.x, in[i].clip.y, 0.0, 1.0};
        in[i].front = 0xFF000000u | (GLuint)(i * 4);
    }
    std::vector<RV> rin;
    for (int i = 0; i < 60; i++) {
        put(i, in[i]);
        rin.push_back(toRV(in[i]));
    }
    __glClipPolygon(gc, &gc->vertex.vbuf[0], 60);
    std::vector<RPlane> pl = planesFor(*this, 0xFFFu);
    std::vector<RV> ref = refClipPolygon(rin, pl);
    ASSERT_EQ(ref.size(), 72u);
    ASSERT_EQ(gPolys.size(), 1u);
    EXPECT_EQ(gPolys[0].v.size(), 72u);
    expectMatches(gPolys[0], ref, pl, kFront);
    // The pool must be used up exactly, with the next free pointer just past its last entry.
    EXPECT_EQ(gc->transform.nextClipTemp, &gc->transform.clipTemp[__GL_CLIP_TEMPS]);
    // More than the buffer holds never arrives from the flushers; it is
    // refused rather than overrunning the lists.
    gPolys.clear();
    // Entry 60 was never filled by the test; the count alone has to cause the refusal.
    __glClipPolygon(gc, &gc->vertex.vbuf[0], 61);
    EXPECT_TRUE(gPolys.empty());
}

TEST_F(ClipFixture, APassNeverWritesPastThePool)
{
    // A concave outline crossing x = w four times, with 22 temporaries in
    // use: the third crossing abandons the polygon before writing anything.
    const In shape[6] = {{{0, 0, 0, 1}}, {{2, 0.2, 0, 1}}, {{0.5, 0.4, 0, 1}},
                         {{2, 0.6, 0, 1}}, {{0, 0.8, 0, 1}}, {{-0.5, 0.4, 0, 1}}};
    // A pass reads whole clip coordinates; the clipper restores them before.
    auto putWhole = [&](int i, const In &in) {
        __glVertexRec *v = put(i, in);
        gc->vertex.clip[v->gindex] = {(GLfloat)in.clip.x, (GLfloat)in.clip.y, (GLfloat)in.clip.z,
                                      (GLfloat)in.clip.w};
        return v;
    };
    __glVertexRec *list[6];
    for (int i = 0; i < 6; i++)
        list[i] = putWhole(i, shape[i]);
    __glVertexRec *out[72];
    __glVertexRec *const start = &gc->transform.clipTemp[22];
    // Entries 22 and 23 are left. Measured by w - x the outline gives 1, -1, 0.5, -1, 1, 1.5,
    // which is four sign changes and would need four new vertices.
    gc->transform.nextClipTemp = start;
    // The entry just before the free ones gets a marker, so a write below the starting point is
    // noticed as well.
    GLuint guard = gc->transform.clipTemp[21].clipCode = 0x5A5A5A5Au;
    EXPECT_EQ(ClipToFrustumPlane(gc, list, 6, out, &kFrustum[1]), 0);
    EXPECT_EQ(gc->transform.nextClipTemp, start);
    EXPECT_EQ(gc->transform.clipTemp[21].clipCode, guard);
    // Through the whole clipper the polygon is dropped.
    gPolys.clear();
    __glClipPolygon(gc, &gc->vertex.vbuf[0], 6);
    EXPECT_TRUE(gPolys.empty());
    // A convex one that needs two temporaries with one left: refused, not
    // written past the end.
    const In tri[3] = {{{0, 0, 0, 1}}, {{2, 0.5, 0, 1}}, {{0, 1, 0, 1}}};
    for (int i = 0; i < 3; i++)
        list[i] = putWhole(i, tri[i]);
    gc->transform.nextClipTemp = &gc->transform.clipTemp[23];
    EXPECT_EQ(ClipToFrustumPlane(gc, list, 3, out, &kFrustum[1]), 0);
    // With exactly two left the cut fits: one of three vertices goes and two are added, giving
    // four, and the free pointer ends one past the last entry.
    gc->transform.nextClipTemp = &gc->transform.clipTemp[22];
    EXPECT_EQ(ClipToFrustumPlane(gc, list, 3, out, &kFrustum[1]), 4);
    EXPECT_EQ(gc->transform.nextClipTemp, &gc->transform.clipTemp[24]);
}

TEST_F(ClipFixture, VerticesOnAPlaneAreKeptOnce)
{
    // One vertex exactly on x = w, one inside, one outside.
    const In in[3] = {{{1, 0, 0, 1}}, {{0, 1, 0, 1}}, {{2, -0.5, 0, 1}}};
    __glVertexRec *v[3];
    for (int k = 0; k < 3; k++)
        v[k] = put(k, in[k]);
    // x equals w, and put() compares strictly, so the vertex carries no outcode bit although the
    // plane runs through it.
    EXPECT_EQ(v[0]->clipCode, 0u);
    // The edge from (0, 1) to (2, -0.5) meets x = 1 at y = 0.25. The edge back to (1, 0) meets the
    // plane at that vertex itself, which must not be added a second time.
    __glClipTriangle(gc, v[0], v[1], v[2]);
    ASSERT_EQ(gPolys.size(), 1u);
    const Captured &c = gPolys[0];
    ASSERT_EQ(c.v.size(), 3u); // (1,0), (0,1), and the crossing of the third edge
    for (size_t i = 0; i < c.v.size(); i++)
        for (size_t j = 0; j < i; j++)
            EXPECT_FALSE(c.v[i].ndc.x == c.v[j].ndc.x && c.v[i].ndc.y == c.v[j].ndc.y) << i << " " << j;
    EXPECT_EQ(c.v[0].ndc.x, 1.0f);
    EXPECT_EQ(c.v[0].ndc.y, 0.0f);

    // Leaving from a vertex on the plane: the new vertex takes its place and
    // carries the boundary flag of the edge along the plane.
    const In in2[3] = {{{0, 0, 0, 1}, {}, 0, 0, {}, 0}, {{1, 0.5, 0, 1}, {}, 0, 0, {}, 0},
                       {{2, 1.5, 0, 1}, {}, 0, 0, {}, 0}};
    // All three flags are 0 on input, so the 1 expected at (1, 0.5) can only come from the
    // clipper. The other vertex on the plane is where the edge from (2, 1.5) to (0, 0) reaches x =
    // 1, at y = 0.75.
    for (int k = 0; k < 3; k++)
        v[k] = put(k, in2[k]);
    gPolys.clear();
    __glClipTriangle(gc, v[0], v[1], v[2]);
    ASSERT_EQ(gPolys.size(), 1u);
    ASSERT_EQ(gPolys[0].v.size(), 3u); // no vertex twice
    int onPlane = 0;
    for (const __glVertexRec &o : gPolys[0].v) {
        if (o.ndc.x != 1.0f)
            continue;
        onPlane++;
        if (o.ndc.y == 0.5f)
            EXPECT_EQ(o.state.Select.boundaryEdge, 1);
        else
            EXPECT_FLOAT_EQ(o.ndc.y, 0.75f);
    }
    EXPECT_EQ(onPlane, 2);

    // A vertex that the outcode calls outside but the plane finds inside
    // stays, projected from its clip coordinates.
    const In in3[3] = {{{0.5, 0.5, 0, 2}}, {{-0.5, 0.5, 0, 1}}, {{0, 3, 0, 1}}};
    for (int k = 0; k < 3; k++)
        v[k] = put(k, in3[k]);
    v[0]->clipCode = 0x02; // x > w, wrongly
    // put() saw an inside vertex and left garbage in the clip slot. The forged outcode makes the
    // clipper treat it as an outside one, so the real clip coordinates have to be supplied.
    gc->vertex.clip[v[0]->gindex] = {0.5f, 0.5f, 0.0f, 2.0f};
    gPolys.clear();
    __glClipTriangle(gc, v[0], v[1], v[2]);
    ASSERT_EQ(gPolys.size(), 1u);
    int found = 0;
    for (const __glVertexRec &o : gPolys[0].v)
        if (o.gindex == v[0]->gindex) {
            found++;
            EXPECT_EQ(o.ndc.x, 0.25f);
            EXPECT_EQ(o.ndc.y, 0.25f);
            EXPECT_EQ(o.ndc.w, 0.5f);
        }
    EXPECT_EQ(found, 1);
}

TEST_F(ClipFixture, WhollyInsideIsUnchangedAndWhollyOutsideIsDropped)
{
    const In inside[4] = {{{-0.5, -0.5, 0, 1}, {}, 0xFF102030u}, {{0.5, -0.5, 0.2, 2}, {}, 0xFF405060u},
                          {{0.5, 0.5, -0.2, 1}, {}, 0xFF708090u}, {{-0.5, 0.5, 0, 1}, {}, 0xFFA0B0C0u}};
    __glVertexRec *v[4];
    for (int k = 0; k < 4; k++)
        v[k] = put(k, inside[k]);
    __glClipPolygon(gc, &gc->vertex.vbuf[0], 4);
    ASSERT_EQ(gPolys.size(), 1u);
    EXPECT_EQ(gPolys[0].first, &gc->vertex.vbuf[0]); // no copy
    gPolys.clear();
    __glClipTriangle(gc, v[0], v[1], v[2]);
    ASSERT_EQ(gPolys.size(), 1u);
    ASSERT_EQ(gPolys[0].v.size(), 3u);
    for (int k = 0; k < 3; k++) {
        // Compared byte for byte: an untouched vertex must keep its projection exactly, not be
        // projected again with a slightly different rounding.
        EXPECT_EQ(std::memcmp(&gPolys[0].v[k].ndc, &v[k]->ndc, sizeof(__glCoord)), 0);
        EXPECT_EQ(gPolys[0].v[k].frontColor.Pack, v[k]->frontColor.Pack);
    }
    // Wholly outside one plane, and outside through different planes.
    const In out1[3] = {{{2, 0, 0, 1}}, {{3, 1, 0, 1}}, {{2, 1, 0, 1}}};
    const In out2[3] = {{{1.2, 0.9, 0, 1}}, {{0.9, 1.2, 0, 1}}, {{1.5, 1.5, 0, 1}}};
    // The first triangle shares the x > w bit on all vertices. In the second the codes are 0x02,
    // 0x08 and 0x0A with no common bit, though every vertex has x + y of at least 2.1 and so lies
    // beyond the corner (1, 1). Only the cutting itself can find that nothing is left.
    for (const In *o : {out1, out2}) {
        for (int k = 0; k < 3; k++)
            v[k] = put(k, o[k]);
        gPolys.clear();
        __glClipPolygon(gc, &gc->vertex.vbuf[0], 3);
        __glClipTriangle(gc, v[0], v[1], v[2]);
        EXPECT_TRUE(gPolys.empty());
    }
}

TEST_F(ClipFixture, EdgeFlagsOfCutEdgesAndOfTheEdgeAlongThePlane)
{
    // Flags (1, 0, 1); the plane x = w separates the second vertex.
    const In in[3] = {{{0, 0, 0, 1}, {}, 0, 0, {}, 1}, {{2, 0.5, 0, 1}, {}, 0, 0, {}, 0},
                      {{0, 1, 0, 1}, {}, 0, 0, {}, 1}};
    __glVertexRec *v[3];
    for (int k = 0; k < 3; k++)
        v[k] = put(k, in[k]);
    // A vertex's flag describes the edge that starts at it. The cuts fall at (1, 0.25) and (1,
    // 0.75), and the expected flags are 1, 1, 0, 1: the new edge along the plane counts as a
    // boundary, while the rest of the second edge stays hidden.
    __glClipTriangle(gc, v[0], v[1], v[2]);
    ASSERT_EQ(gPolys.size(), 1u);
    const Captured &c = gPolys[0];
    ASSERT_EQ(c.v.size(), 4u);
    // v0, leaving vertex (edge along the plane), entering vertex (rest of
    // the second vertex's edge), v2.
    EXPECT_EQ(c.v[0].ndc.x, 0.0f);
    EXPECT_EQ(c.v[0].state.Select.boundaryEdge, 1);
    EXPECT_EQ(c.v[1].ndc.x, 1.0f);
    EXPECT_EQ(c.v[1].state.Select.boundaryEdge, 1);
    EXPECT_EQ(c.v[2].ndc.x, 1.0f);
    EXPECT_EQ(c.v[2].state.Select.boundaryEdge, 0);
    EXPECT_EQ(c.v[3].state.Select.boundaryEdge, 1);
    for (const __glVertexRec &o : c.v)
        EXPECT_NE(o.state.Select.validated, 0);
}

// The flat procedure writes no colour, so the clipper itself has to give every output vertex the
// provoking colour. The same three vertices are clipped as a triangle and as a polygon, because
// the two take it from different ends.
TEST_F(ClipFixture, FlatShadingTakesTheProvokingVertexColours)
{
    gc->state.light.shadingModel = GL_FLAT;
    pick();
    const In in[3] = {{{0, 0, 0, 1}, {}, 0xFF0000FFu, 0xFF000001u}, {{2, 0.5, 0, 1}, {}, 0xFF00FF00u, 0xFF000002u},
                      {{0, 1, 0, 1}, {}, 0xFFFF0000u, 0xFF000003u}};
    __glVertexRec *v[3];
    for (int k = 0; k < 3; k++)
        v[k] = put(k, in[k]);
    __glClipTriangle(gc, v[0], v[1], v[2]);
    ASSERT_EQ(gPolys.size(), 1u);
    for (const __glVertexRec &o : gPolys[0].v) {
        EXPECT_EQ(o.frontColor.Pack, 0xFFFF0000u); // the third vertex of a triangle
        EXPECT_EQ(o.backColor.Pack, 0xFF000003u);
    }
    gPolys.clear();
    __glClipPolygon(gc, &gc->vertex.vbuf[0], 3);
    ASSERT_EQ(gPolys.size(), 1u);
    for (const __glVertexRec &o : gPolys[0].v) {
        EXPECT_EQ(o.frontColor.Pack, 0xFF0000FFu); // the first of a polygon
        EXPECT_EQ(o.backColor.Pack, 0xFF000001u);
    }
    // The buffered vertices keep their own colours.
    EXPECT_EQ(v[1]->frontColor.Pack, 0xFF00FF00u);
    EXPECT_EQ(v[1]->color, &v[1]->frontColor);
}

// ---------------------------------------------------------------------------
// Lines.

using glfix::lineOps;

// Compares a drawn end point with the reference after projection and checks that it lies in the
// view volume. The colour limit is 3, tighter than the 6 used for polygons.
void expectEndpoint(const __glVertexRec &got, const RV &ref)
{
    double w = ref.c[3];
    ASSERT_GT(w, 0.0);
    double tol = 2e-5 * (1 + std::fabs(ref.c[0] / w) + std::fabs(ref.c[1] / w) + std::fabs(ref.c[2] / w));
    EXPECT_NEAR(got.ndc.x, ref.c[0] / w, tol);
    EXPECT_NEAR(got.ndc.y, ref.c[1] / w, tol);
    EXPECT_NEAR(got.ndc.z, ref.c[2] / w, tol);
    EXPECT_NEAR(got.ndc.w, 1.0 / w, 2e-5 / w);
    EXPECT_LE(std::fabs(got.ndc.x), 1.0f + 1e-5f);
    EXPECT_LE(std::fabs(got.ndc.y), 1.0f + 1e-5f);
    EXPECT_LE(std::fabs(got.ndc.z), 1.0f + 1e-5f);
    for (int k = 0; k < 4; k++)
        EXPECT_NEAR((double)((got.frontColor.Pack >> (8 * k)) & 0xFF), ref.att[k], 3.0) << "byte " << k;
}

TEST_F(ClipFixture, RandomSegmentsMatchTheReference)
{
    std::vector<V4> planes = {{0.6, 0.8, 0, 0.9}, {-1, 0.2, 0.1, 1.1}};
    setUserPlanes(planes);
    for (int useW = 0; useW < 2; useW++) {
        gc->useW = (GLboolean)useW;
        std::mt19937 rng(4321u + useW);
        int drawn = 0, dropped = 0;
        for (int iter = 0; iter < 4000; iter++) {
            // One end may lie behind the eye while the other is always in front, so w can change
            // sign along the segment in only one direction.
            In a = randomVertex(rng, -1.5, 2.0), b = randomVertex(rng, 0.2, 2.0);
            __glVertexRec *va = put(0, a), *vb = put(1, b);
            if ((va->clipCode | vb->clipCode) == 0 || (va->clipCode & vb->clipCode))
                continue;
            RenRecordClear();
            __glClipLine(gc, va, vb);
            std::vector<RPlane> pl = planesFor(*this, va->clipCode | vb->clipCode);
            clipref::Segment ref = clipref::clipSegment(toRV(a), toRV(b), pl);
            auto ops = lineOps();
            SCOPED_TRACE(::testing::Message() << "useW " << useW << " iteration " << iter);
            // A segment that only touches the volume may go either way.
            double len = 0;
            // Length is the largest difference in projected x, y or z. Segments shorter than 1e-5
            // are counted as dropped, as rounding can decide whether they are drawn.
            if (ref.drawn)
                for (int k = 0; k < 3; k++)
                    len = std::max(len, std::fabs(ref.a.c[k] / ref.a.c[3] - ref.b.c[k] / ref.b.c[3]));
            if (!ref.drawn || len < 1e-5) {
                if (!ref.drawn) {
                    EXPECT_LE(ops.size(), 1u);
                }
                dropped++;
                continue;
            }
            ASSERT_EQ(ops.size(), 1u);
            ASSERT_EQ(ops[0]->nverts, 2);
            EXPECT_EQ(ops[0]->args[1], GL_LINE_STRIP);
            // The name of the recorded operation depends on whether the context currently uses a
            // constant colour.
            EXPECT_EQ(std::strcmp(ops[0]->op, gc->constcolor ? "LinesCC" : "Lines"), 0);
            expectEndpoint(ops[0]->verts[0], ref.a);
            expectEndpoint(ops[0]->verts[1], ref.b);
            drawn++;
        }
        EXPECT_GT(drawn, 500);
        EXPECT_GT(dropped, 300);
    }
}

TEST_F(ClipFixture, SegmentCases)
{
    // Both left of x = -w: nothing, and not even validated.
    __glVertexRec *a = put(0, {{-2, 0, 0, 1}}), *b = put(1, {{-3, 0.5, 0, 1}});
    // Cleared by hand, since put() sets the flag; finding it still 0 afterwards shows that the
    // early rejection came before validation.
    a->state.Select.validated = b->state.Select.validated = 0;
    __glClipLine(gc, a, b);
    EXPECT_TRUE(lineOps().empty());
    EXPECT_EQ(a->state.Select.validated, 0);

    // Crossing x = w once: the outside end moves to the plane, the inside
    // end is untouched, colours follow t.
    a = put(0, {{0, 0, 0, 1}, {}, 0xFF000000u});
    b = put(1, {{3, 0, 0, 1}, {}, 0xFF0000F0u});
    RenRecordClear();
    __glClipLine(gc, a, b);
    auto ops = lineOps();
    ASSERT_EQ(ops.size(), 1u);
    ASSERT_EQ(ops[0]->nverts, 2);
    EXPECT_EQ(ops[0]->args[0], 2);
    EXPECT_EQ(ops[0]->args[1], GL_LINE_STRIP);
    EXPECT_EQ(std::memcmp(&ops[0]->verts[0].ndc, &a->ndc, sizeof(__glCoord)), 0);
    EXPECT_FLOAT_EQ(ops[0]->verts[1].ndc.x, 1.0f);
    EXPECT_EQ(ops[0]->verts[1].frontColor.Pack, 0xFF000050u); // 240 * 21845 / 65536 = 79.99: 80

    // Two planes at the same end: the temporary is clipped again, from
    // itself.
    a = put(0, {{0, 0, 0, 1}});
    b = put(1, {{3, 6, 0, 1}});
    RenRecordClear();
    // The cut at x = w leaves (1, 2), still above y = w. The second cut, from that point towards
    // the origin, ends at (0.5, 1).
    __glClipLine(gc, a, b);
    ops = lineOps();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_FLOAT_EQ(ops[0]->verts[1].ndc.x, 0.5f);
    EXPECT_FLOAT_EQ(ops[0]->verts[1].ndc.y, 1.0f);

    // Outside different planes and missing the volume.
    a = put(0, {{1.5, 0.9, 0, 1}});
    b = put(1, {{0.9, 1.5, 0, 1}});
    RenRecordClear();
    // Both ends have x + y = 2.4, past the corner where the sum is 2. Their outcodes, 0x02 and
    // 0x08, share no bit, so the quick rejection does not apply.
    __glClipLine(gc, a, b);
    EXPECT_TRUE(lineOps().empty());

    // Behind the eye: only the part in front of it is drawn.
    a = put(0, {{0.5, 0, 0, 1}});
    b = put(1, {{0.5, 0, 0, -1}});
    RenRecordClear();
    // x stays at 0.5 while w falls from 1 to -1, so x = w is reached at w = 0.5. There the
    // projected x is 1 and 1/w is 2.
    __glClipLine(gc, a, b);
    ops = lineOps();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_FLOAT_EQ(ops[0]->verts[0].ndc.x, 0.5f);
    EXPECT_FLOAT_EQ(ops[0]->verts[1].ndc.x, 1.0f);
    EXPECT_FLOAT_EQ(ops[0]->verts[1].ndc.w, 2.0f);

    // Along the eye ray into w = 0: the far end is the clip-space origin,
    // which projects to the centre without a division by zero.
    a = put(0, {{0, 0, 0, 1}});
    b = put(1, {{0, 0, 0, -1}});
    RenRecordClear();
    __glClipLine(gc, a, b);
    ops = lineOps();
    ASSERT_EQ(ops.size(), 1u);
    for (int i = 0; i < 2; i++) {
        EXPECT_EQ(ops[0]->verts[i].ndc.x, 0.0f);
        EXPECT_TRUE(std::isfinite(ops[0]->verts[i].ndc.w));
    }
}

// The provoking vertex of a segment is its second one, so both drawn ends must be green although
// the first end was cut and began red. Afterwards the buffered vertices must still have their own
// colours and `color` pointers.
TEST_F(ClipFixture, FlatSegmentsTakeTheSecondVertexColour)
{
    gc->state.light.shadingModel = GL_FLAT;
    pick();
    __glVertexRec *a = put(0, {{-3, 0, 0, 1}, {}, 0xFF0000FFu}), *b = put(1, {{0.5, 0, 0, 1}, {}, 0xFF00FF00u});
    __glClipLine(gc, a, b);
    auto ops = lineOps();
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0]->verts[0].frontColor.Pack, 0xFF00FF00u);
    EXPECT_EQ(ops[0]->verts[1].frontColor.Pack, 0xFF00FF00u);
    EXPECT_EQ(ops[0]->colorIsBack[0], 0);
    EXPECT_EQ(a->frontColor.Pack, 0xFF0000FFu);
    EXPECT_EQ(a->color, &a->frontColor);
    EXPECT_EQ(b->color, &b->frontColor);
}

// -1 means the hook was not called, which differs from both flag values a test may expect.
int gStippleSeen = -1;
// Replaces the line drawing and notes the restart flag as it stands at that moment, then clears it
// so that it does not carry over to a later line.
void captureStipple(RasterContext *rc, GLint, __glVertexRec *, GLint)
{
    gStippleSeen = rc->Misc.ResetStipple;
    rc->Misc.ResetStipple = 0;
}

TEST_F(ClipFixture, ClippedSeparateLinesRestartTheStipple)
{
    // Drawn as a one-segment strip, a cut segment of GL_LINES must still
    // restart the pattern; one of a strip goes on with it.
    gc->methods.renderLine = gc->methods.renderLineCC = captureStipple;
    const GLubyte kinds[] = {1, 3, 2};
    const int want[] = {1, 0, 0};
    for (int k = 0; k < 3; k++) {
        // The clipper learns the kind of primitive from this field, not from an argument. Only the
        // first kind, GL_LINES, is expected to set the restart flag.
        gc->lastmode.s.prim = kinds[k];
        gc->rasterContext->Misc.ResetStipple = 0;
        gStippleSeen = -1;
        __glClipLine(gc, put(0, {{0, 0, 0, 1}}), put(1, {{3, 0, 0, 1}}));
        EXPECT_EQ(gStippleSeen, want[k]) << "kind " << (int)kinds[k];
    }
}

TEST_F(ClipFixture, UserPlaneInterpolatesTheSegmentsEyeCoordinates)
{
    setUserPlanes({{0, 0, -1, -5}}); // keep eye z <= -5
    __glVertexRec *a = put(0, {{0, 0, 0, 1}, {0, 0, -2, 1}}), *b = put(1, {{0.5, 0.5, 0, 1}, {4, 2, -10, 1}});
    ASSERT_EQ(a->clipCode, 0x40u);
    ASSERT_EQ(b->clipCode, 0u);
    // The plane gives -3 at the first end and 5 at the second, so the cut lies 3/8 of the way
    // along. Eye z becomes -2 - 8 * 0.375 = -5, eye x 4 * 0.375 = 1.5, eye y 0.75, and the
    // projected x 0.5 * 0.375 = 0.1875.
    __glClipLine(gc, a, b);
    auto ops = lineOps();
    ASSERT_EQ(ops.size(), 1u);
    const __glCoord &e = gc->vertex.eye[ops[0]->verts[0].gindex];
    // The cut end has to be a temporary with its own coordinate slot, not buffer entry 0 altered
    // in place.
    EXPECT_EQ(ops[0]->verts[0].gindex, 61);
    EXPECT_FLOAT_EQ(e.z, -5.0f);
    EXPECT_FLOAT_EQ(e.x, 1.5f);
    EXPECT_FLOAT_EQ(e.y, 0.75f);
    EXPECT_FLOAT_EQ(ops[0]->verts[0].ndc.x, 0.1875f);
}

} // namespace
