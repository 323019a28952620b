// Lighting, white-box: state is set through the gl entries, vertex records,
// normals and eye coordinates are filled by hand, and the colour routine
// the state selects, and the general routines, are run on them.  Every
// colour is checked against a double-precision evaluation of the OpenGL 1.1
// lighting equation, within 2 per colour byte.
#include "kelpan/context.h"
#include "geometry/geometry.h"
#include "light/light.h"
#include "light_reference.h"
#include "gl_fixture.h"

#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace lightref;

// --- the context and the state ------------------------------------------------

struct Context : glfix::GLContext {
    explicit Context(unsigned mode = OGL_RGBA | OGL_DEPTH) : GLContext(mode) {}
};

// Lighting's enables and the modelview go through the gl entries alone, and
// each is read back through glIsEnabled and glGetFloatv, so an entry that
// stores nothing, or stores without revalidating, fails the colours below.
void setEnable(__glContextRec *, GLenum cap, bool on)
{
    // A failed ASSERT in a void helper returns from the helper alone; the calling test carries on
    // and reports its own mismatches as well.
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << "cap 0x" << std::hex << cap;
    ASSERT_EQ(glIsEnabled(cap), on ? GL_TRUE : GL_FALSE) << "cap 0x" << std::hex << cap;
}

// Leaves the matrix mode at GL_MODELVIEW. The matrix is narrowed to float before loading, and the
// read-back must return those floats bit for bit.
void loadModelview(__glContextRec *, const M4 &m)
{
    float f[16];
    toFloat(m, f);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(f);
    float back[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, back);
    ASSERT_EQ(std::memcmp(back, f, sizeof f), 0);
}

// Sets a colour property of a material, not the current colour. The scene's doubles are narrowed
// to the floats the entry takes.
void glColor(const C4 &c, GLenum face, GLenum pname)
{
    const GLfloat v[4] = {(GLfloat)c.r, (GLfloat)c.g, (GLfloat)c.b, (GLfloat)c.a};
    glMaterialfv(face, pname, v);
}

// Brings a fresh context to the state a scene describes. Nothing is switched off for lights beyond
// the scene's list or for colour material, so a context that has already had another scene applied
// would keep leftovers from it.
void applyScene(__glContextRec *gc, const Scene &sc)
{
    // GL transforms light positions and spot directions by the modelview current at the moment
    // they are set, so the light matrix goes in first and the vertices' matrix replaces it only at
    // the end.
    loadModelview(gc, sc.lightMv);
    setEnable(gc, GL_LIGHTING, true);
    setEnable(gc, GL_NORMALIZE, sc.normalize);
    setEnable(gc, GL_RESCALE_NORMAL_EXT, sc.rescale);
    for (size_t i = 0; i < sc.lights.size(); i++) {
        const GLenum id = GL_LIGHT0 + (GLenum)i;
        loadLight(id, sc.lights[i]);
        setEnable(gc, id, true);
    }
    const GLfloat ma[4] = {(GLfloat)sc.modelAmb.r, (GLfloat)sc.modelAmb.g, (GLfloat)sc.modelAmb.b,
                           (GLfloat)sc.modelAmb.a};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ma);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, sc.local);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, sc.two);
    // Both faces are set even for one-sided scenes; the back values must then have no influence on
    // the front colours.
    const RefMat *mats[2] = {&sc.front, &sc.back};
    const GLenum faces[2] = {GL_FRONT, GL_BACK};
    for (int f = 0; f < 2; f++) {
        glColor(mats[f]->amb, faces[f], GL_AMBIENT);
        glColor(mats[f]->dif, faces[f], GL_DIFFUSE);
        glColor(mats[f]->spe, faces[f], GL_SPECULAR);
        glColor(mats[f]->emi, faces[f], GL_EMISSION);
        glMaterialf(faces[f], GL_SHININESS, (GLfloat)mats[f]->shin);
        // GL_COLOR_INDEXES takes its three values in the order ambient, diffuse, specular.
        const GLfloat idx[3] = {(GLfloat)mats[f]->ca, (GLfloat)mats[f]->cd, (GLfloat)mats[f]->cs};
        glMaterialfv(faces[f], GL_COLOR_INDEXES, idx);
    }
    // The order matters. While colour material is on, the tracked property follows the current
    // colour, so the materials are set before it is enabled; and the face and property are chosen
    // first, or the enable would overwrite the default ones, ambient and diffuse.
    if (sc.cm != CM_OFF) {
        glColorMaterial(kCmFace[sc.cmFace], kCmParam[sc.cm]);
        setEnable(gc, GL_COLOR_MATERIAL, true);
    }
    loadModelview(gc, sc.mv);
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// --- vertices ------------------------------------------------------------------

constexpr int kVerts = 24;

// One entry supplies a normal, a point and a colour, but not necessarily to the same vertex:
// fillVertices picks the three parts by different indices.
struct Vert {
    D3 objNormal;
    double obj[4];
    C4 color;
};

// Normals over the sphere (some facing away, some of length `len`),
// points in front of the eye; pairs of vertices share a normal and triples
// a colour, so the sharing variants have something to share.
std::vector<Vert> makeVerts(unsigned seed, double len)
{
    // The fixed seed repeats the same vertices on every run, so a failing vertex number can be
    // looked up again.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> u(-1, 1), c01(0, 1);
    std::vector<Vert> ring(kVerts);
    for (Vert &v : ring) {
        // Values inside braces are evaluated left to right, which keeps the order of the random
        // draws defined. Scaling after unit() gives every normal exactly the requested length, up
        // to rounding.
        v.objNormal = unit({u(rng), u(rng), u(rng)}) * len;
        v.obj[0] = u(rng) * 2;
        v.obj[1] = u(rng) * 2;
        v.obj[2] = u(rng) * 2 - 1;
        v.obj[3] = 1;
        v.color = {c01(rng), c01(rng), c01(rng), c01(rng)};
    }
    return ring;
}

// Over the 24 vertices the normal changes every 2 and the colour every 3, which yields each kind
// of step: vertex 1 repeats both, vertex 2 changes only the normal, vertex 3 only the colour,
// vertex 6 both. A sharing variant that reuses a result at the wrong step therefore shows up. The
// modulus keeps indices within 64 ring slots.
int normalIndex(int k) { return (k / 2) % 64; }
int colorIndex(int k) { return (k / 3) % 64; }

// Fills the rings, eye coordinates and vertex records; returns eye-space
// normals and points of each vertex for the reference.
void fillVertices(__glContextRec *gc, const Scene &sc, const std::vector<Vert> &ring, std::vector<D3> &en,
                  std::vector<D3> &ev)
{
    __glVertexMachineRec *vm = &gc->vertex;
    en.assign(kVerts, D3{});
    ev.assign(kVerts, D3{});
    for (int k = 0; k < kVerts; k++) {
        // The normal and colour come from the shared entries, the point from the vertex's own
        // entry. Vertices sharing a slot write the same values into it, so rewriting it does no
        // harm.
        const Vert &nv = ring[normalIndex(k)];
        const Vert &cv = ring[colorIndex(k)];
        const Vert &pv = ring[k];
        const int ni = normalIndex(k), ci = colorIndex(k);
        vm->normal[ni] = {(float)nv.objNormal.x, (float)nv.objNormal.y, (float)nv.objNormal.z};
        // The reference starts from the normal as stored in float, so it sees the same rounding as
        // the routines and the tolerance is left for their own arithmetic.
        const D3 e = eyeNormal(sc.mv, {vm->normal[ni].x, vm->normal[ni].y, vm->normal[ni].z}, sc.rescale,
                               sc.normalize);
        // Both spaces are filled because the fast path works with object-space light vectors while
        // the general lighting works in eye space.
        vm->transformed_normal[ni] = {(float)e.x, (float)e.y, (float)e.z};
        en[k] = e;
        vm->matcolor[ci] = {(float)cv.color.r, (float)cv.color.g, (float)cv.color.b, (float)cv.color.a};
        double eye[4];
        xform4(sc.mv, pv.obj, eye);
        // Eye slots are shifted by one against the vertex number, matching gindex below; a routine
        // that skipped gindex would light the wrong point.
        vm->eye[k + 1] = {(float)eye[0], (float)eye[1], (float)eye[2], (float)eye[3]};
        ev[k] = {vm->eye[k + 1].x / vm->eye[k + 1].w, vm->eye[k + 1].y / vm->eye[k + 1].w,
                 vm->eye[k + 1].z / vm->eye[k + 1].w};
        __glVertexRec &v = vm->vbuf[k];
        v.state.Clear = 0;
        v.nindex = (GLubyte)ni;
        v.cindex = (GLubyte)ci;
        v.gindex = (GLubyte)(k + 1);
        v.frontColor.Pack = v.backColor.Pack = 0xDEADBEEFu;
    }
}

// Reads the colour back from the ring, so fillVertices must have run; the reference thus gets the
// rounded float and not the original double.
C4 ringColor(__glContextRec *gc, int k)
{
    const __glColor &c = gc->vertex.matcolor[colorIndex(k)];
    return {c.r, c.g, c.b, c.a};
}

// Checks one packed colour against the reference: every byte within 2.
::testing::AssertionResult nearRGBA(GLuint got, const C4 &ref)
{
    // Alpha is the top byte, then red, green and blue, and both arrays follow that order.
    const int want[4] = {byteOf(ref.a), byteOf(ref.r), byteOf(ref.g), byteOf(ref.b)};
    const int have[4] = {(int)(got >> 24), (int)((got >> 16) & 0xFF), (int)((got >> 8) & 0xFF), (int)(got & 0xFF)};
    // Stops at the first byte that is out of tolerance, but the message lists all four, since the
    // pattern across channels often shows which term is wrong.
    for (int i = 0; i < 4; i++)
        if (std::abs(want[i] - have[i]) > 2) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "got a,r,g,b %d %d %d %d, want %d %d %d %d (ref %.4f %.4f %.4f %.4f)",
                          have[0], have[1], have[2], have[3], want[0], want[1], want[2], want[3], ref.a, ref.r, ref.g,
                          ref.b);
            return ::testing::AssertionFailure() << buf;
        }
    return ::testing::AssertionSuccess();
}


::testing::AssertionResult nearIndex(GLuint got, double ref16)
{
    // Negative references clamp to 0 as an index cannot go below it. The word is widened to a
    // signed long before subtracting, because an unsigned difference would wrap for a result that
    // is too small.
    const long want = std::lround(std::max(ref16, 0.0));
    if (std::labs((long)got - want) > 2)
        return ::testing::AssertionFailure() << "got index word " << got << ", want " << want;
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult agree(GLuint a, GLuint b)
{
    // Each byte is compared by itself, as a difference of whole words misleads: 0x00FF and 0x0100
    // differ by 1, but their low bytes by 255.
    for (int sh = 0; sh < 32; sh += 8) {
        const int x = (int)((a >> sh) & 0xFF), y = (int)((b >> sh) & 0xFF);
        if (std::abs(x - y) > 2)
            return ::testing::AssertionFailure() << std::hex << a << " and " << b << " differ by more than 2";
    }
    return ::testing::AssertionSuccess();
}

// The reference colours of the buffer's vertices.
struct Expect {
    // All four lists are filled for every scene; run reads the ones that fit the mode and the
    // sides it checks.
    std::vector<C4> front, back;
    std::vector<double> ciFront, ciBack;
};

// Overwrites the rings, eye coordinates and vertex records and computes what they should light to.
// It must be called after the scene is applied, and again whenever sc changes, since the
// expectations are fixed at this point.
Expect prepare(__glContextRec *gc, const Scene &sc, double normalLen, unsigned seed = 1)
{
    const std::vector<Vert> ring = makeVerts(seed, normalLen);
    std::vector<D3> en, ev;
    fillVertices(gc, sc, ring, en, ev);
    const std::vector<EyeLight> els = eyeLights(sc);
    Expect ex;
    for (int k = 0; k < kVerts; k++) {
        const C4 m = ringColor(gc, k);
        ex.front.push_back(litRGBA(sc, els, false, en[k], ev[k], m));
        // The back side is lit with the reversed normal at the same point.
        ex.back.push_back(litRGBA(sc, els, true, en[k] * -1.0, ev[k], m));
        ex.ciFront.push_back(litCI(sc, els, false, en[k], ev[k]));
        ex.ciBack.push_back(litCI(sc, els, true, en[k] * -1.0, ev[k]));
    }
    return ex;
}

// Runs one colour routine over the buffer and checks it against the
// reference; returns the front and back words.
std::vector<GLuint> run(__glContextRec *gc, __glColorProc proc, bool both, bool ci, const Expect &ex,
                        const std::string &what)
{
    __glVertexRec *vb = gc->vertex.vbuf;
    // The marker is written again before each routine, as otherwise a routine that skipped a
    // vertex would pass on the colour left by the one before.
    for (int k = 0; k < kVerts; k++)
        vb[k].frontColor.Pack = vb[k].backColor.Pack = 0xDEADBEEFu;
    proc(gc, vb, kVerts);
    std::vector<GLuint> out;
    for (int k = 0; k < kVerts; k++) {
        if (ci) {
            EXPECT_TRUE(nearIndex(vb[k].frontColor.Pack, ex.ciFront[k])) << what << ", vertex " << k << " front";
        } else {
            EXPECT_TRUE(nearRGBA(vb[k].frontColor.Pack, ex.front[k])) << what << ", vertex " << k << " front";
        }
        // With both sides the result alternates, front of vertex k at 2k and back at 2k + 1; with
        // one side it is simply word k. Two results can be compared word by word only if they were
        // made with the same setting.
        out.push_back(vb[k].frontColor.Pack);
        if (both) {
            if (ci) {
                EXPECT_TRUE(nearIndex(vb[k].backColor.Pack, ex.ciBack[k])) << what << ", vertex " << k << " back";
            } else {
                EXPECT_TRUE(nearRGBA(vb[k].backColor.Pack, ex.back[k])) << what << ", vertex " << k << " back";
            }
            out.push_back(vb[k].backColor.Pack);
        }
    }
    return out;
}

std::string name(__glColorProc p)
{
    // Building a string from a null pointer is undefined, so a routine without a name becomes "?"
    // and fails the name comparison in the ordinary way.
    const char *n = __glLightRoutineName(p);
    return n ? n : "?";
}

// The fast routine the table must hold for a state.
std::string expectedFastName(const Scene &sc, int slot)
{
    // Zero lights count as several: the several-light routines walk the list and cope with an
    // empty one, while a single-light routine is chosen only when there is one light.
    const bool multi = sc.lights.size() != 1;
    std::string n = sc.two ? "__glLight2S" : "__glLight";
    if (multi)
        n += "Multi";
    static const char *const faceName[] = {"FF", "FB", "FFB"};
    // Face 1 is the back. Colour material on the back alone cannot affect one-sided lighting, so
    // the routine without colour material is expected.
    const bool cmOn = sc.cm != CM_OFF && (sc.two || sc.cmFace != 1);
    if (!cmOn) {
        // The slot's low bit stands for shared colours and the next for shared normals. Without
        // colour material the vertex colours do not matter, so slots 2 and 3 use the "Sn" variant
        // and slot 1 equals slot 0.
        n += "CmFF";
        if (slot >= 2)
            n += "Sn";
        return n;
    }
    // Here only single-light routines have sharing variants, in slots 1 and 3; slot 2 falls back
    // to the plain one. One light, ambient and diffuse, one-sided, slot 3 gives
    // "__glLightCmADCmFFSnSc". One-sided lighting reads "FF" whatever face is tracked.
    n += std::string("Cm") + kCmName[sc.cm] + "Cm" + (sc.two ? faceName[sc.cmFace] : "FF");
    if (!multi && slot == 1)
        n += "Sc";
    if (!multi && slot == 3)
        n += "SnSc";
    return n;
}

// fast is what the test expects of the path choice, not a request for it. normalLen is the length
// of the object-space normals before the modelview acts on them.
struct Case {
    std::string name;
    Scene sc;
    double normalLen = 1.0;
    bool fast = false;
    bool ci = false;
};

std::vector<Case> cases()
{
    std::vector<Case> v;
    auto add = [&](std::string n, Scene sc, bool fast, double len = 1.0) {
        Case c;
        c.name = std::move(n);
        c.sc = sc;
        c.fast = fast;
        c.normalLen = len;
        v.push_back(c);
    };
    for (bool two : {false, true}) {
        const std::string s = two ? " two-sided" : " one-sided";
        // Copies the scene and sets the sides, so one list of cases serves both passes of the
        // loop.
        auto S = [&](Scene sc) {
            sc.two = two;
            return sc;
        };
        // No light also belongs to the fast path. The shininess values cover the two ends of the
        // legal range and a middle one.
        for (int n : {0, 1, 2, 8})
            for (double shin : {0.0, 10.0, 128.0})
                add(std::to_string(n) + " directional, shininess " + std::to_string((int)shin) + s,
                    S(scene(n, DIRECTIONAL, shin)), true);
        add("1 positional" + s, S(scene(1, POSITIONAL, 10)), false);
        add("2 positional" + s, S(scene(2, POSITIONAL, 128)), false);
        add("1 spot" + s, S(scene(1, SPOT, 10)), false);
        add("2 spot" + s, S(scene(2, SPOT, 0)), false);
        add("1 attenuated" + s, S(scene(1, ATTENUATED, 10)), false);
        add("positional light with w 2" + s, S(scene(1, POSITIONAL_W2, 10)), false);
        add("spot on a directional light" + s, S(scene(1, SPOT_DIRECTIONAL, 10)), false);
        add("8 lights of every kind" + s, S(mixedScene(10)), false);
        add("shininess 0.5 (no table)" + s, S(scene(1, DIRECTIONAL, 0.5)), false);
        Scene lv = S(scene(1, DIRECTIONAL, 10));
        lv.local = true;
        add("local viewer, directional" + s, lv, false);
        Scene lv2 = S(mixedScene(128));
        lv2.local = true;
        add("local viewer, 8 lights" + s, lv2, false);
        // Normals of other lengths, with and without GL_NORMALIZE and
        // GL_RESCALE_NORMAL, under a modelview that scales by 2.
        for (int nz = 0; nz < 2; nz++)
            for (int rs = 0; rs < 2; rs++)
                for (double len : {0.5, 2.5})
                    for (bool fastCase : {true, false}) {
                        Scene sc = S(fastCase ? scene(2, DIRECTIONAL, 10) : scene(2, POSITIONAL, 10));
                        // Lights and vertices share the matrix here. Scaling by 2 halves
                        // transformed normals: length 2.5 becomes 1.25 and 0.5 becomes 0.25.
                        // GL_RESCALE_NORMAL undoes the halving, and GL_NORMALIZE brings the length
                        // to 1. Lengths above 1 also push the specular term past the end of the
                        // power table.
                        sc.mv = sc.lightMv = modelview(2, -40, {0, 0, -6});
                        sc.normalize = nz;
                        sc.rescale = rs;
                        add(std::string(fastCase ? "directional" : "positional") + ", normals of length " +
                                std::to_string(len) + (nz ? ", normalize" : "") + (rs ? ", rescale" : "") + s,
                            sc, fastCase, len);
                    }
        // Every colour-material mode and face, fast and general.
        for (int mode = CM_E; mode <= CM_AD; mode++)
            for (int face = 0; face < 3; face++)
                for (int nl : {0, 1, 2}) {
                    Scene sc = S(scene(nl, DIRECTIONAL, 10));
                    sc.cm = (CmMode)mode;
                    sc.cmFace = face;
                    add(std::string("colour material ") + kCmName[mode] + " on " +
                            (face == 0 ? "front" : face == 1 ? "back" : "both") + ", " + std::to_string(nl) +
                            " directional" + s,
                        sc, true);
                    // The same colour material over positional lights, which take the general
                    // path. With zero lights there is no positional light left to force it, so
                    // that one case is still expected to be fast.
                    Scene gs = S(scene(nl, POSITIONAL, 10));
                    gs.cm = (CmMode)mode;
                    gs.cmFace = face;
                    add(std::string("colour material ") + kCmName[mode] + " on " +
                            (face == 0 ? "front" : face == 1 ? "back" : "both") + ", " + std::to_string(nl) +
                            " positional" + s,
                        gs, nl == 0);
                }
    }
    // Colour index.
    auto addCI = [&](std::string n, Scene sc) {
        // fast stays false; in index mode the test does not look at the expected path, only at the
        // colours.
        Case c;
        c.name = "colour index, " + std::move(n);
        c.sc = sc;
        c.ci = true;
        v.push_back(c);
    };
    addCI("no light", scene(0, DIRECTIONAL, 10));
    addCI("1 directional", scene(1, DIRECTIONAL, 10));
    addCI("2 positional", scene(2, POSITIONAL, 128));
    addCI("spot and attenuation", scene(2, SPOT, 10));
    addCI("8 lights of every kind", mixedScene(10));
    Scene lv = scene(2, POSITIONAL, 10);
    lv.local = true;
    addCI("local viewer", lv);
    Scene two = mixedScene(10);
    two.two = true;
    addCI("two-sided", two);
    return v;
}

} // namespace

// Every configuration through the routine the state selects (all four
// sharing slots) and through the general routines, against the reference.
TEST(Light, ColoursMatchTheLightingEquation)
{
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.name);
        // A new context per case, so no light, enable or material of an earlier scene can reach
        // this one.
        Context ctx(c.ci ? (unsigned)(OGL_INDEX | OGL_DEPTH) : (unsigned)(OGL_RGBA | OGL_DEPTH));
        __glContextRec *gc = ctx.gc;
        ASSERT_NE(gc, nullptr);
        applyScene(gc, c.sc);
        const Expect ex = prepare(gc, c.sc, c.normalLen);
        const bool both = c.sc.two;
        // Each group is a table of four routines, one per sharing slot.
        __glColorProc *group = both ? gc->methods.calcBothColors : gc->methods.calcFrontColors;
        if (!c.ci) {
            EXPECT_EQ(gc->state.light.fastlighting, c.fast ? 1u : 0u);
        }

        std::vector<GLuint> first;
        for (int slot = 0; slot < 4; slot++) {
            const std::string what = "slot " + std::to_string(slot) + " " + name(group[slot]);
            if (c.fast) {
                EXPECT_EQ(name(group[slot]), expectedFastName(c.sc, slot));
            }
            const std::vector<GLuint> got = run(gc, group[slot], both, c.ci, ex, what);
            if (slot == 0) {
                first = got;
            } else {
                // The slots must agree exactly, not merely within tolerance: sharing saves work
                // but may not change a result.
                EXPECT_EQ(got, first) << what << ": the sharing variants give other colours";
            }
        }
        // The routines below write RGBA words, so index cases end here.
        if (c.ci)
            continue;
        // The general routines serve every state; the fast one must agree.
        std::vector<__glColorProc> general = {__glCalcFrontRGBColorsSlow, __glCalcBothRGBColorsSlow};
        // The one-light routines are valid for a single light only, and the pair splits on whether
        // colour material is in use.
        if (c.sc.lights.size() == 1)
            general.push_back(c.sc.cm != CM_OFF ? __glCalcFrontRGBColorsCMSlowOne : __glCalcFrontRGBColorsNoCMSlowOne);
        for (__glColorProc g : general) {
            const bool gBoth = g == __glCalcBothRGBColorsSlow;
            const std::vector<GLuint> got = run(gc, g, gBoth, false, ex, name(g));
            // A front-only result has 24 words and a two-sided one 48 in another order, so the
            // comparison with the fast path is made only when the sides match. Every routine is
            // still checked against the reference inside run.
            if (gBoth == both) {
                for (size_t i = 0; i < got.size(); i++)
                    EXPECT_TRUE(agree(got[i], first[i])) << name(g) << " word " << i;
            }
        }
    }
}

// The default colour-material state with one light picks the ambient and
// diffuse routine; two lights move to the several-light half, two-sided
// lighting to the two-sided half.
TEST(Light, RoutineChoice)
{
    Context ctx;
    __glContextRec *gc = ctx.gc;
    // With lighting off, both groups are the table that does nothing.
    EXPECT_EQ(gc->methods.calcFrontColors, __glNopTable);
    EXPECT_EQ(gc->methods.calcBothColors, __glNopTable);
    setEnable(gc, GL_LIGHTING, true);
    setEnable(gc, GL_LIGHT0, true);
    setEnable(gc, GL_COLOR_MATERIAL, true);
    // This is the index for GL's default colour material, ambient and diffuse on both faces: 5 *
    // 16 + 8.
    EXPECT_EQ(gc->state.light.cmIndex, 88u);
    EXPECT_EQ(name(gc->methods.calcFrontColors[0]), "__glLightCmADCmFF");
    EXPECT_EQ(name(gc->methods.calcFrontColors[1]), "__glLightCmADCmFFSc");
    EXPECT_EQ(name(gc->methods.calcFrontColors[3]), "__glLightCmADCmFFSnSc");
    // The default tracks both faces, so the two-sided name ends in "FFB" while the one-sided ones
    // above end in "FF".
    EXPECT_EQ(name(gc->methods.calcBothColors[0]), "__glLight2SCmADCmFFB");
    setEnable(gc, GL_LIGHT1, true);
    EXPECT_EQ(name(gc->methods.calcFrontColors[2]), "__glLightMultiCmADCmFF");
    // No light at all: never a routine that reads the head of the list.
    setEnable(gc, GL_LIGHT0, false);
    setEnable(gc, GL_LIGHT1, false);
    // sources is the head of the list of enabled lights and is null when there are none, which a
    // single-light routine could not start from.
    EXPECT_EQ(gc->light.sources, nullptr);
    EXPECT_EQ(name(gc->methods.calcFrontColors[0]), "__glLightMultiCmADCmFF");
    setEnable(gc, GL_COLOR_MATERIAL, false);
    EXPECT_EQ(name(gc->methods.calcFrontColors[3]), "__glLightMultiCmFFSn");
    // A positional light leaves the fast path: the general routines.
    const GLfloat p[4] = {0, 0, 5, 1};
    glLightfv(GL_LIGHT0, GL_POSITION, p);
    // The light was made positional while disabled; once it is enabled, the single positional
    // light is enough to end the fast path.
    setEnable(gc, GL_LIGHT0, true);
    EXPECT_EQ(gc->state.light.fastlighting, 0u);
    EXPECT_EQ(gc->methods.calcFrontColors, __glFrontRGBNoCMSlowOneTable);
    EXPECT_EQ(gc->methods.calcBothColors, __glBothRGBSlowTable);
    setEnable(gc, GL_COLOR_MATERIAL, true);
    EXPECT_EQ(gc->methods.calcFrontColors, __glFrontRGBCMSlowOneTable);
    // The second light is still a directional one. The count alone moves the choice from the
    // one-light table to the general one.
    setEnable(gc, GL_LIGHT1, true);
    EXPECT_EQ(gc->methods.calcFrontColors, __glFrontRGBSlowTable);
    setEnable(gc, GL_LIGHTING, false);
    EXPECT_EQ(gc->methods.calcFrontColors, __glNopTable);
}

TEST(Light, ColourIndexModePicksTheIndexRoutines)
{
    Context ctx(OGL_INDEX);
    __glContextRec *gc = ctx.gc;
    setEnable(gc, GL_LIGHTING, true);
    // Index mode has one general table per side, chosen even with no light on; enabling a
    // directional light below changes neither the table nor the path.
    EXPECT_EQ(gc->methods.calcFrontColors, __glFrontCISlowTable);
    EXPECT_EQ(gc->methods.calcBothColors, __glBothCISlowTable);
    setEnable(gc, GL_LIGHT0, true);
    EXPECT_EQ(gc->state.light.fastlighting, 0u);
    EXPECT_EQ(gc->methods.calcFrontColors, __glFrontCISlowTable);
}

// Lighting on with no light: every routine, fast or general, yields the
// scene colour and reads no light.
TEST(Light, NoLightGivesTheSceneColour)
{
    for (int mode = CM_OFF; mode <= CM_AD; mode++) {
        Context ctx;
        Scene sc = scene(0, DIRECTIONAL, 10);
        sc.cm = (CmMode)mode;
        applyScene(ctx.gc, sc);
        const Expect ex = prepare(ctx.gc, sc, 1.0);
        // The scene is one-sided, but the two-sided group is filled as well and must produce
        // correct back colours, so it is run with both sides checked.
        for (int slot = 0; slot < 4; slot++) {
            run(ctx.gc, ctx.gc->methods.calcFrontColors[slot], false, false, ex, "front");
            run(ctx.gc, ctx.gc->methods.calcBothColors[slot], true, false, ex, "both");
        }
        // Even the single-light routines, called out of turn, find no light.
        run(ctx.gc, __glCalcColorsTable[(GLuint)mode * 16], false, false, ex, "single-light routine");
        // The table entry above is the first of the 16 belonging to the mode. The general
        // one-light routine is picked by colour material in the same way, and it too must cope
        // with an empty list.
        run(ctx.gc, mode == CM_OFF ? __glCalcFrontRGBColorsNoCMSlowOne : __glCalcFrontRGBColorsCMSlowOne, false, false,
            ex, "general one-light routine");
    }
}

// The power tables: the threshold below which the power is under 1/512 and
// the segment count above it, values close to the power, and arguments
// beyond the table (above 1, from normals that are not unit) computed
// without leaving it.
TEST(Light, PowerTables)
{
    __glExponentData ed;
    set_exponent_data(&ed, 128);
    // The threshold is where x^128 drops to 1/512: 2^(-9/128), about 0.952. The 127 segments of
    // the table span only the rest up to 1, so multfac, about 2670, turns x - threshold into a
    // table position from 0 to 127.
    const double t = std::pow(1.0 / 512, 1.0 / 128);
    EXPECT_FLOAT_EQ(ed.threshhold, (float)t);
    EXPECT_FLOAT_EQ(ed.multfac, (float)(127 / (1 - t)));
    EXPECT_EQ(ed.expvalid, 1);
    for (double e : {1.0, 10.0, 128.0}) {
        set_exponent_data(&ed, (GLfloat)e);
        for (int i = 0; i <= 1000; i++) {
            // Samples run from the threshold to 1 inclusive, most of them falling between table
            // entries, so the error of the lookup itself is measured.
            const float x = ed.threshhold + (1.0f - ed.threshhold) * (float)i / 1000.0f;
            EXPECT_NEAR(__glLightPower(&ed, x), std::pow((double)x, e), 1e-3) << "exponent " << e << " at " << x;
        }
        // Above 1 the power grows without bound, 1.5^128 being about 3.5e22, so the ratio is
        // checked and not the difference.
        for (float x : {1.0000001f, 1.01f, 1.5f})
            EXPECT_NEAR(__glLightPower(&ed, x) / std::pow((double)x, e), 1.0, 1e-5) << "exponent " << e << " at " << x;
    }
    // Exponent 0 makes every power 1, and threshold 0 means no positive argument is cut off, not
    // even a small one.
    set_exponent_data(&ed, 0);
    EXPECT_EQ(ed.expvalid, 1);
    EXPECT_EQ(ed.threshhold, 0.0f);
    EXPECT_EQ(__glLightPower(&ed, 0.3f), 1.0f);
    EXPECT_EQ(__glLightPower(&ed, 7.0f), 1.0f);
    // Below 1 the data is marked as having no valid table, and the power is computed directly:
    // 0.25^0.5 = 0.5.
    set_exponent_data(&ed, 0.5f);
    EXPECT_EQ(ed.expvalid, 0);
    EXPECT_NEAR(__glLightPower(&ed, 0.25f), 0.5, 1e-6);
    // A NaN argument reads a table entry in range (and gives NaN).
    set_exponent_data(&ed, 10);
    EXPECT_TRUE(std::isnan(__glLightPower(&ed, std::nanf(""))));
}

// The fast path's object-space vectors follow the modelview, a re-enable
// of lighting after the modelview changed, and the normal enables.
TEST(Light, FastLightsFollowTheModelview)
{
    Context ctx;
    __glContextRec *gc = ctx.gc;
    // The light matrix of this scene stays as it is throughout. The lights keep the eye-space
    // directions they were given, and later steps change only the vertices' modelview.
    Scene sc = scene(2, DIRECTIONAL, 10);
    applyScene(gc, sc);
    ASSERT_EQ(gc->state.light.fastlighting, 1u);
    // sc is captured by reference, so each check sees the edits made just before it and derives
    // new expectations from them. The edits to sc and the gl calls have to be kept in step by
    // hand.
    auto check = [&](const char *what) {
        SCOPED_TRACE(what);
        const Expect ex = prepare(gc, sc, 1.0);
        run(gc, gc->methods.calcFrontColors[0], false, false, ex, what);
    };
    check("as given");
    sc.mv = modelview(1, 75, {1, 2, -3});
    loadModelview(gc, sc.mv);
    check("after a new modelview");
    setEnable(gc, GL_LIGHTING, false);
    // The matrix changes while lighting is off, when nothing forces the object-space vectors to be
    // renewed; enabling lighting has to catch up with it.
    sc.mv = modelview(1, -120, {0, 0, -3});
    loadModelview(gc, sc.mv);
    setEnable(gc, GL_LIGHTING, true);
    check("after lighting was switched on again");
    // Under a scale the object-space vectors depend on the normal enables as well, so the toggles
    // below change the colours even though the matrix stays the same.
    sc.mv = modelview(2, 20, {0, 0, -3});
    loadModelview(gc, sc.mv);
    check("under a scaling modelview");
    sc.rescale = true;
    setEnable(gc, GL_RESCALE_NORMAL_EXT, true);
    check("with GL_RESCALE_NORMAL on");
    sc.rescale = false;
    setEnable(gc, GL_RESCALE_NORMAL_EXT, false);
    check("with GL_RESCALE_NORMAL off again");
    sc.normalize = true;
    setEnable(gc, GL_NORMALIZE, true);
    check("with GL_NORMALIZE on");
    sc.normalize = false;
    setEnable(gc, GL_NORMALIZE, false);
    check("with GL_NORMALIZE off again");
    // An attribute pop switches the normal enables back behind lighting's
    // back; the vectors follow all the same.
    glPushAttrib(GL_TRANSFORM_BIT);
    glEnable(GL_NORMALIZE);
    glEnable(GL_RESCALE_NORMAL_EXT);
    sc.normalize = sc.rescale = true;
    check("both on");
    glPopAttrib();
    // The reference scene has to be set back by hand, as the pop only affects the context.
    sc.normalize = sc.rescale = false;
    ASSERT_FALSE(glIsEnabled(GL_NORMALIZE));
    check("after the pop");
}

// A shininess between 0 and 1 has no table: the general routines serve it,
// and a shininess with a table brings the fast path back.
TEST(Light, ShininessDecidesThePath)
{
    Context ctx;
    __glContextRec *gc = ctx.gc;
    Scene sc = scene(1, DIRECTIONAL, 10);
    applyScene(gc, sc);
    ASSERT_EQ(gc->state.light.fastlighting, 1u);
    sc.front.shin = 0.5;
    // The path is chosen again as soon as the material changes, without waiting for a vertex to be
    // drawn, so the state can be read straight away.
    glMaterialf(GL_FRONT, GL_SHININESS, 0.5f);
    EXPECT_EQ(gc->state.light.fastlighting, 0u);
    EXPECT_EQ(gc->methods.calcFrontColors, __glFrontRGBNoCMSlowOneTable);
    // The general routines light eye-space points, so the vertex stage has to be told to deliver
    // them; without the flag they would read stale coordinates.
    EXPECT_TRUE(gc->vertex.needs & __GL_NEED_EYE);
    Expect ex = prepare(gc, sc, 1.0);
    run(gc, gc->methods.calcFrontColors[0], false, false, ex, "general");
    sc.front.shin = 64;
    glMaterialf(GL_FRONT, GL_SHININESS, 64);
    EXPECT_EQ(gc->state.light.fastlighting, 1u);
    EXPECT_EQ(name(gc->methods.calcFrontColors[0]), "__glLightCmFF");
    // The expectations were made for shininess 0.5 and must be renewed for 64.
    ex = prepare(gc, sc, 1.0);
    run(gc, gc->methods.calcFrontColors[0], false, false, ex, "fast");
    // The back table counts only with two-sided lighting.
    glMaterialf(GL_BACK, GL_SHININESS, 0.25f);
    EXPECT_EQ(gc->state.light.fastlighting, 1u);
    // Switching to two sides brings the back material's 0.25 into play, although the material
    // itself was set earlier.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);
    EXPECT_EQ(gc->state.light.fastlighting, 0u);
    EXPECT_EQ(gc->methods.calcBothColors, __glBothRGBSlowTable);
}

// GL_SPOT_DIRECTION goes through the modelview's upper 3x3 (not its
// inverse transpose, not its translation); GL_POSITION through the whole
// matrix, w included.
TEST(Light, PositionAndSpotDirectionInEyeCoordinates)
{
    Context ctx;
    __glContextRec *gc = ctx.gc;
    // The first index of the matrix is the column, as in GL's own layout, so m[3] holds the
    // translation.
    M4 m = identity();
    m.m[1][1] = 4; // scale y by 4
    m.m[3][0] = 5; // translate x by 5
    loadModelview(gc, m);
    const GLfloat d[3] = {1, 1, 0};
    glLightfv(GL_LIGHT1, GL_SPOT_DIRECTION, d);
    // The y scale tells the transforms apart: the upper 3x3 turns (1, 1, 0) into (1, 4, 0), while
    // the inverse transpose would give (1, 0.25, 0). An x of 6 would show that the translation had
    // slipped in.
    const __glCoord &sd = gc->state.light.source[1].direction;
    EXPECT_FLOAT_EQ(sd.x, 1);
    EXPECT_FLOAT_EQ(sd.y, 4);
    EXPECT_FLOAT_EQ(sd.z, 0);
    const GLfloat p[4] = {2, 1, 0, 2};
    glLightfv(GL_LIGHT1, GL_POSITION, p);
    // The state keeps the eye position undivided; w stays 2 and the translation is multiplied by
    // it.
    const __glCoord &pe = gc->state.light.source[1].position;
    EXPECT_FLOAT_EQ(pe.x, 12); // 2 + 5 * 2
    EXPECT_FLOAT_EQ(pe.y, 4);
    EXPECT_FLOAT_EQ(pe.w, 2);
    setEnable(gc, GL_LIGHTING, true);
    setEnable(gc, GL_LIGHT1, true);
    // The working copy used for lighting is divided by w: (12, 4, 0, 2) becomes (6, 2, 0, 1). For
    // the direction only the ratio is checked, so its length may differ.
    const __glLightSourceMachine &L = gc->light.source[1];
    EXPECT_FLOAT_EQ(L.position.x, 6);
    EXPECT_FLOAT_EQ(L.position.y, 2);
    EXPECT_FLOAT_EQ(L.position.w, 1);
    EXPECT_NEAR(L.direction.y / L.direction.x, 4.0, 1e-6);
}

// Argument checks of the light, light-model, material and colour-material
// entries: the error, and nothing changed.
TEST(Light, BadArgumentsChangeNothing)
{
    Context ctx;
    __glContextRec *gc = ctx.gc;
    const __glLightState before = gc->state.light;
    // The call is a plain function pointer, so the lambdas cannot capture anything; the arrays
    // they pass are static for that reason.
    struct Bad {
        const char *what;
        void (*call)();
        GLenum err;
    };
    static const GLfloat four[4] = {1, 2, 3, 4};
    static const GLint ifour[4] = {1, 2, 3, 4};
    // Three kinds of refusal: an unknown enum, a real enum in the wrong place, and a value out of
    // range. Scalar entries must turn down colours and positions, since one number cannot supply
    // four components. NaN is listed because it slips through checks written as "below the minimum
    // or above the maximum".
    const Bad bad[] = {
        {"light 8", [] { glLightf(GL_LIGHT0 + 8, GL_SPOT_EXPONENT, 1); }, GL_INVALID_ENUM},
        {"light below 0", [] { glLightfv(GL_LIGHT0 - 1, GL_AMBIENT, four); }, GL_INVALID_ENUM},
        {"light pname", [] { glLightfv(GL_LIGHT0, GL_EMISSION, four); }, GL_INVALID_ENUM},
        {"glLightf of a colour", [] { glLightf(GL_LIGHT0, GL_AMBIENT, 1); }, GL_INVALID_ENUM},
        {"glLighti of a position", [] { glLighti(GL_LIGHT0, GL_POSITION, 1); }, GL_INVALID_ENUM},
        {"spot exponent -1", [] { glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, -1); }, GL_INVALID_VALUE},
        {"spot exponent 129", [] { glLighti(GL_LIGHT0, GL_SPOT_EXPONENT, 129); }, GL_INVALID_VALUE},
        {"spot exponent NaN", [] { glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, std::nanf("")); }, GL_INVALID_VALUE},
        {"cutoff 90.5", [] { glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 90.5f); }, GL_INVALID_VALUE},
        {"cutoff -1", [] { glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, -1); }, GL_INVALID_VALUE},
        {"cutoff 179", [] { glLighti(GL_LIGHT0, GL_SPOT_CUTOFF, 179); }, GL_INVALID_VALUE},
        {"negative attenuation", [] { glLightf(GL_LIGHT0, GL_LINEAR_ATTENUATION, -0.5f); }, GL_INVALID_VALUE},
        {"negative attenuation iv", [] {
             const GLint v = -1;
             glLightiv(GL_LIGHT0, GL_QUADRATIC_ATTENUATION, &v);
         },
         GL_INVALID_VALUE},
        {"light model pname", [] { glLightModelfv(GL_AMBIENT, four); }, GL_INVALID_ENUM},
        {"glLightModelf of the ambient", [] { glLightModelf(GL_LIGHT_MODEL_AMBIENT, 1); }, GL_INVALID_ENUM},
        {"glLightModeli of the ambient", [] { glLightModeli(GL_LIGHT_MODEL_AMBIENT, 1); }, GL_INVALID_ENUM},
        {"material face", [] { glMaterialfv(GL_FRONT_LEFT, GL_AMBIENT, four); }, GL_INVALID_ENUM},
        {"material pname", [] { glMaterialfv(GL_FRONT, GL_POSITION, four); }, GL_INVALID_ENUM},
        {"glMaterialf of a colour", [] { glMaterialf(GL_FRONT, GL_AMBIENT, 1); }, GL_INVALID_ENUM},
        {"shininess 128.5", [] { glMaterialf(GL_FRONT, GL_SHININESS, 128.5f); }, GL_INVALID_VALUE},
        {"shininess 129", [] { glMateriali(GL_FRONT_AND_BACK, GL_SHININESS, 129); }, GL_INVALID_VALUE},
        {"shininess -1", [] {
             static const GLint v = -1;
             glMaterialiv(GL_BACK, GL_SHININESS, &v);
         },
         GL_INVALID_VALUE},
        {"integer colour of a bad face", [] { glMaterialiv(GL_NONE, GL_DIFFUSE, ifour); }, GL_INVALID_ENUM},
        {"colour material face", [] { glColorMaterial(GL_LEFT, GL_DIFFUSE); }, GL_INVALID_ENUM},
        {"colour material mode", [] { glColorMaterial(GL_FRONT, GL_SHININESS); }, GL_INVALID_ENUM},
        {"shade model", [] { glShadeModel(GL_LINE); }, GL_INVALID_ENUM},
    };
    for (const Bad &b : bad) {
        SCOPED_TRACE(b.what);
        b.call();
        EXPECT_EQ(glGetError(), b.err);
        // The materials, the light model, the colour material settings and the shade model all
        // live in this one structure, so a single comparison covers every entry in the table.
        EXPECT_EQ(std::memcmp(&before, &gc->state.light, sizeof before), 0);
    }
    // The limits themselves are accepted.
    glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 90);
    // A spot cutoff may be 0 to 90, or exactly 180 for a light that is no spot; the table above
    // therefore refuses both 90.5 and 179.
    glLightf(GL_LIGHT0, GL_SPOT_CUTOFF, 180);
    glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 128);
    glMaterialf(GL_FRONT, GL_SHININESS, 128);
    glMateriali(GL_BACK, GL_SHININESS, 0);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(Light, ColorMaterialIndexAndTracking)
{
    Context ctx;
    __glContextRec *gc = ctx.gc;
    glColorMaterial(GL_FRONT, GL_SPECULAR);
    // The index is 16 times the property plus 4 times the face. Emission is 1, specular 2, diffuse
    // 4, and front, back and both are 0, 1 and 2. So specular on the front is 32, diffuse on the
    // back 64 + 4 = 68, and emission on both 16 + 8 = 24.
    EXPECT_EQ(gc->state.light.cmIndex, 32u);
    glColorMaterial(GL_BACK, GL_DIFFUSE);
    EXPECT_EQ(gc->state.light.cmIndex, 68u);
    glColorMaterial(GL_FRONT_AND_BACK, GL_EMISSION);
    EXPECT_EQ(gc->state.light.cmIndex, 24u);
    // With colour material on, the tracked property takes the current
    // colour; switching the property leaves the old one at that colour.
    glColor4f(0.25f, 0.5f, 0.75f, 0.5f);
    glColorMaterial(GL_FRONT, GL_AMBIENT);
    // Enabling copies the current colour into the tracked property at once, with no further colour
    // call. Only the front is tracked, so the back keeps the default ambient of 0.2.
    setEnable(gc, GL_COLOR_MATERIAL, true);
    EXPECT_FLOAT_EQ(gc->state.light.front.ambient.g, 0.5f);
    EXPECT_FLOAT_EQ(gc->state.light.back.ambient.g, 0.2f);
    glColor4f(0.1f, 0.2f, 0.3f, 0.4f);
    // The new property picks up the current colour immediately. The old ambient is not restored
    // but stays at the last colour it followed, whose green is 0.2.
    glColorMaterial(GL_FRONT, GL_DIFFUSE);
    EXPECT_FLOAT_EQ(gc->state.light.front.ambient.g, 0.2f);
    EXPECT_FLOAT_EQ(gc->state.light.front.diffuse.a, 0.4f);
    // The material's alpha is kept as a byte taken from the diffuse alpha: 0.4 * 255 = 102.
    EXPECT_EQ(gc->light.front.alpha, 102);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// The integer forms map colours onto [-1, 1] and convert the rest plainly.
TEST(Light, IntegerForms)
{
    Context ctx;
    __glContextRec *gc = ctx.gc;
    // The smallest int is written as a subtraction because 2147483648 does not fit an int before
    // the minus sign is applied. The mapping is (2c + 1) / (2^32 - 1), and light colours are not
    // clamped, so -1 survives.
    const GLint c[4] = {2147483647, 0, -2147483647 - 1, 1073741823};
    glLightiv(GL_LIGHT2, GL_DIFFUSE, c);
    const __glColor &d = gc->state.light.source[2].diffuse;
    EXPECT_FLOAT_EQ(d.r, 1.0f);
    EXPECT_NEAR(d.g, 0.0, 1e-9);
    EXPECT_FLOAT_EQ(d.b, -1.0f);
    EXPECT_NEAR(d.a, 0.5, 1e-6);
    // Positions, angles, exponents and index values are converted by value: a z of 3 becomes 3.0
    // and is not scaled like a colour.
    const GLint p[4] = {1, 2, 3, 1};
    glLightiv(GL_LIGHT2, GL_POSITION, p);
    EXPECT_FLOAT_EQ(gc->state.light.source[2].position.z, 3.0f);
    glLighti(GL_LIGHT2, GL_SPOT_CUTOFF, 45);
    EXPECT_FLOAT_EQ(gc->state.light.source[2].spotLightCutOffAngle, 45.0f);
    glMateriali(GL_FRONT, GL_SHININESS, 7);
    EXPECT_FLOAT_EQ(gc->state.light.front.specularExponent, 7.0f);
    const GLint idx[3] = {3, 5, 9};
    glMaterialiv(GL_BACK, GL_COLOR_INDEXES, idx);
    EXPECT_FLOAT_EQ(gc->state.light.back.cmapd, 5.0f);
    glLightModeliv(GL_LIGHT_MODEL_AMBIENT, c);
    EXPECT_FLOAT_EQ(gc->state.light.model.ambient.r, 1.0f);
    // Any nonzero value is stored as GL_TRUE, so the field can be compared with it directly.
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 3);
    EXPECT_EQ(gc->state.light.model.twoSided, GL_TRUE);
    GLint back[4];
    // The way back has to reach both ends of the int range exactly. A float cannot hold
    // 2147483647, whose nearest float is 2147483648, so scaling 1.0 carelessly would overflow.
    __glUnScaleColori(&d, back);
    EXPECT_EQ(back[0], 2147483647);
    EXPECT_EQ(back[2], -2147483647 - 1);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(Light, ShadeModelReachesTheRasterizer)
{
    Context ctx;
    __glContextRec *gc = ctx.gc;
    // Cleared so that the lighting bit checked below can only come from glShadeModel.
    gc->rasterContext->Misc.Dirty = 0;
    glShadeModel(GL_FLAT);
    EXPECT_EQ(gc->state.light.shadingModel, (GLenum)GL_FLAT);
    // The rasterizer works from its own copy of the shade model; the dirty bit is what marks that
    // copy as changed.
    EXPECT_EQ(gc->rasterContext->Attrs.Lighting.ShadeModel, GL_FLAT);
    EXPECT_TRUE(gc->rasterContext->Misc.Dirty & RDIRTY_Lighting);
}
