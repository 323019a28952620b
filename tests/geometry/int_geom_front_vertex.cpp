// Vertex, colour, normal, texture-coordinate, index and rectangle entries:
// what each stores in the vertex machine and the current state, checked in
// the context record before the buffer is flushed.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/context.h"
#include "core/entries.h"
#include "geometry/geometry.h"
#include "gl_fixture.h"

#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// A 32 by 32 context for one test, in RGBA with depth unless the test asks for another mode; the
// colour-index tests pass OGL_INDEX. The tests look at g.gc before anything else, since they go on
// to read and write the record behind it directly.
struct Ctx : glfix::GLContext {
    explicit Ctx(unsigned mode = OGL_RGBA | OGL_DEPTH) : GLContext(mode, 32, 32) {}
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Starts a fresh points primitive: a Begin of another kind first, so the
// buffer is drawn and the w path is off again.
void freshPoints()
{
    // Two kinds are needed because the one left over is not known. If points were buffered, this
    // Begin is the change of kind; if lines were, the GL_POINTS Begin below is. A glEnd alone
    // would not do, as a finished primitive can stay buffered.
    glBegin(GL_LINES);
    glEnd();
    glBegin(GL_POINTS);
}

// --- vertex entries: coordinates per form --------------------------------------

struct Form {
    // One vertex entry behind a common signature. The callback gets four doubles, uses the first n
    // and narrows them to the entry's own type, so one loop can drive all the forms and work out
    // the stored value from the same doubles.
    const char *name;
    int n;           // components
    bool integer;    // integer arguments (values below are whole numbers)
    std::function<void(const double *)> call;
};

// The arguments travel as double because it holds each GLfloat, GLint and GLshort exactly: the
// only rounding is the cast in the lambda or, for the d forms, the one inside the entry. The dv
// forms hand the caller's array straight on.
std::vector<Form> vertexForms()
{
    return {
        {"2f", 2, false, [](const double *v) { glVertex2f((GLfloat)v[0], (GLfloat)v[1]); }},
        {"2fv", 2, false, [](const double *v) { GLfloat a[2] = {(GLfloat)v[0], (GLfloat)v[1]}; glVertex2fv(a); }},
        {"2d", 2, false, [](const double *v) { glVertex2d(v[0], v[1]); }},
        {"2dv", 2, false, [](const double *v) { glVertex2dv(v); }},
        {"2i", 2, true, [](const double *v) { glVertex2i((GLint)v[0], (GLint)v[1]); }},
        {"2iv", 2, true, [](const double *v) { GLint a[2] = {(GLint)v[0], (GLint)v[1]}; glVertex2iv(a); }},
        {"2s", 2, true, [](const double *v) { glVertex2s((GLshort)v[0], (GLshort)v[1]); }},
        {"2sv", 2, true, [](const double *v) { GLshort a[2] = {(GLshort)v[0], (GLshort)v[1]}; glVertex2sv(a); }},
        {"3f", 3, false, [](const double *v) { glVertex3f((GLfloat)v[0], (GLfloat)v[1], (GLfloat)v[2]); }},
        {"3fv", 3, false,
         [](const double *v) { GLfloat a[3] = {(GLfloat)v[0], (GLfloat)v[1], (GLfloat)v[2]}; glVertex3fv(a); }},
        {"3d", 3, false, [](const double *v) { glVertex3d(v[0], v[1], v[2]); }},
        {"3dv", 3, false, [](const double *v) { glVertex3dv(v); }},
        {"3i", 3, true, [](const double *v) { glVertex3i((GLint)v[0], (GLint)v[1], (GLint)v[2]); }},
        {"3iv", 3, true,
         [](const double *v) { GLint a[3] = {(GLint)v[0], (GLint)v[1], (GLint)v[2]}; glVertex3iv(a); }},
        {"3s", 3, true, [](const double *v) { glVertex3s((GLshort)v[0], (GLshort)v[1], (GLshort)v[2]); }},
        {"3sv", 3, true,
         [](const double *v) { GLshort a[3] = {(GLshort)v[0], (GLshort)v[1], (GLshort)v[2]}; glVertex3sv(a); }},
        {"4f", 4, false,
         [](const double *v) { glVertex4f((GLfloat)v[0], (GLfloat)v[1], (GLfloat)v[2], (GLfloat)v[3]); }},
        {"4fv", 4, false,
         [](const double *v) {
             // The pointer forms need an array of their own element type. It lives only until the
             // lambda returns, which is enough because these entries read their argument during
             // the call.
             GLfloat a[4] = {(GLfloat)v[0], (GLfloat)v[1], (GLfloat)v[2], (GLfloat)v[3]};
             glVertex4fv(a);
         }},
        {"4d", 4, false, [](const double *v) { glVertex4d(v[0], v[1], v[2], v[3]); }},
        {"4dv", 4, false, [](const double *v) { glVertex4dv(v); }},
        {"4i", 4, true, [](const double *v) { glVertex4i((GLint)v[0], (GLint)v[1], (GLint)v[2], (GLint)v[3]); }},
        {"4iv", 4, true,
         [](const double *v) {
             GLint a[4] = {(GLint)v[0], (GLint)v[1], (GLint)v[2], (GLint)v[3]};
             glVertex4iv(a);
         }},
        {"4s", 4, true,
         [](const double *v) { glVertex4s((GLshort)v[0], (GLshort)v[1], (GLshort)v[2], (GLshort)v[3]); }},
        {"4sv", 4, true,
         [](const double *v) {
             GLshort a[4] = {(GLshort)v[0], (GLshort)v[1], (GLshort)v[2], (GLshort)v[3]};
             glVertex4sv(a);
         }},
    };
}

TEST(GeomVertex, EachFormStoresItsCoordinates)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    __glVertexMachineRec &vx = g.gc->vertex;
    // The expected value is the same double cast to float, so inexact values such as 1e-3 may be
    // compared with EXPECT_EQ. The integer row stays within GLshort, -32768 to 32767, so it serves
    // both the s and the i forms.
    const double fv[4] = {-3.25, 7.5, 1e-3, 2.5};
    const double iv[4] = {-32768, 32767, -5, 3};
    const double dv[4] = {0.1, 1e30, -2.0 / 3.0, 0.3};  // doubles rounded to float
    for (const Form &f : vertexForms()) {
        SCOPED_TRACE(f.name);
        // A floating-point form runs twice, on fv and then on dv. An integer form gets iv both
        // times, because fractions and 1e30 have no place in a GLint or GLshort.
        for (const double *v : {f.integer ? iv : fv, f.integer ? iv : dv}) {
            freshPoints();
            ASSERT_EQ(vx.nV, 0);
            ASSERT_FALSE(g.gc->useW);
            // Marks in the slot about to be used and in the one after it. A two- or
            // three-component form must leave 42 and 43 standing; a four-component one, being the
            // first since freshPoints, fills the slots with 1 before it stores its own w.
            vx.obj[1].w = 42.0f;
            vx.obj[2].w = 43.0f;
            f.call(v);
            ASSERT_EQ(vx.nV, 1);
            // Vertex k has its record in vbuf[k] but its coordinates in obj[k + 1], so the first
            // vertex is read from obj[1]. After one store, v0 has moved on to vbuf[1], the record
            // the next vertex takes.
            EXPECT_EQ(vx.v0, &vx.vbuf[1]);
            const __glCoord &o = vx.obj[1];
            EXPECT_EQ(o.x, (float)v[0]);
            EXPECT_EQ(o.y, (float)v[1]);
            // A two-component form has to write z = 0 itself, because the slot may still hold the
            // z of an earlier vertex. The missing w is treated differently: it is left as found.
            EXPECT_EQ(o.z, f.n >= 3 ? (float)v[2] : 0.0f);
            if (f.n == 4) {
                EXPECT_EQ(o.w, (float)v[3]);
                EXPECT_EQ(vx.obj[2].w, 1.0f);  // every slot got w = 1
                EXPECT_TRUE(g.gc->useW);
                EXPECT_TRUE(vx.needs & __GL_NEED_W);
            } else {
                EXPECT_EQ(o.w, 42.0f);  // w is never written
                EXPECT_EQ(vx.obj[2].w, 43.0f);
                EXPECT_FALSE(g.gc->useW);
            }
            glEnd();
        }
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Follows the switch from the plain routines to the w routines and back. The first four-component
// vertex of a primitive sets w = 1 in the slots, then stores its own w, then exchanges the copy,
// transform and flush methods; a Begin of another kind undoes this.
TEST(GeomVertex, FourComponentsSwitchToTheWPath)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    __glVertexMachineRec &vx = g.gc->vertex;
    __glMethodsRec &m = g.gc->methods;
    // An empty strip first, so that the GL_TRIANGLES Begin is a change of kind and has to install
    // its methods afresh.
    glBegin(GL_LINE_STRIP);
    glEnd();
    glBegin(GL_TRIANGLES);
    // The method tables are indexed by the primitive's GL value: 4 is GL_TRIANGLES, and 0, used at
    // the end of the test, is GL_POINTS.
    EXPECT_EQ(m.transformBuffer, m.curr_transformers->transformPrim[4]);
    EXPECT_EQ(m.flushBuffer, m.flushers.flushPrim[4]);
    // Slots 1 to 60 are the coordinates of a full buffer. With -7 in all of them, the checks below
    // can tell a slot that was filled with 1 from one that was passed over.
    for (int k = 1; k <= 60; k++)
        vx.obj[k].w = -7.0f;
    glVertex3f(1, 2, 3);
    glVertex4f(4, 5, 6, 2);
    // The glVertex3f wrote no w, so slot 1 held -7 until the fill put it right after the fact. The
    // fill has to come before the new vertex's own store, or slot 2 would end up with 1 instead of
    // 2.
    EXPECT_EQ(vx.obj[1].w, 1.0f);  // the three-component vertex before it is w = 1
    EXPECT_EQ(vx.obj[2].w, 2.0f);
    EXPECT_EQ(vx.obj[60].w, 1.0f);
    EXPECT_TRUE(g.gc->useW);
    // The copy routine is picked by the current copy state with the W bit added, so the attributes
    // already being copied stay as they were and w joins them.
    EXPECT_EQ(m.qcopy, copyProcs[g.gc->vertexcopystate | __GL_VC_W]);
    EXPECT_EQ(m.transformBuffer, m.curr_transformers->transformPrimW[4]);
    EXPECT_EQ(m.flushBuffer, m.flushers.flushPrimW[4]);
    // Once on the w path there is no second fill: later slots keep what
    // they hold, and a two- or three-component vertex takes that w.
    vx.obj[4].w = 9.0f;
    glVertex4f(0, 0, 0, 3);
    glVertex2f(0, 0);
    EXPECT_EQ(vx.obj[3].w, 3.0f);
    EXPECT_EQ(vx.obj[4].w, 9.0f);
    glEnd();
    // The next Begin of another kind leaves the w path.
    glBegin(GL_POINTS);
    EXPECT_FALSE(g.gc->useW);
    EXPECT_EQ(m.transformBuffer, m.curr_transformers->transformPrim[0]);
    glEnd();
}

// The three-float entries called here check for Begin/End themselves and drop the vertex outside
// it. _in_Vertex2f_Color has no such check: it stores the vertex and nV goes to 1.
TEST(GeomVertex, ThreeFloatFormsStoreOnlyInsideBeginEnd)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    __glVertexMachineRec &vx = g.gc->vertex;
    // Begin and End of an empty primitive leave the buffer at nV = 0, so any count seen below
    // comes from the direct calls.
    glBegin(GL_POINTS);
    glEnd();
    ASSERT_EQ(vx.nV, 0);
    // An inside table still in force outside Begin/End.
    const GLfloat p[3] = {1, 2, 3};
    _in_Vertex3f_Color(1, 2, 3);
    _in_Vertex3fv_Color(p);
    _in_Vertex3f_EdgeMatLitTex(1, 2, 3);
    _in_Vertex3fv_Tex(p);
    EXPECT_EQ(vx.nV, 0);
    _in_Vertex2f_Color(5, 6);
    EXPECT_EQ(vx.nV, 1);
    EXPECT_EQ(vx.obj[1].x, 5.0f);
    EXPECT_EQ(vx.obj[1].z, 0.0f);
    // Throws away the vertex that was stored outside Begin/End, so that it does not stay in the
    // buffer without a primitive it belongs to.
    ResetVertexBuffer(g.gc, 0);
}

int transformCalls;
GLint transformN;
// Takes the place of the transform method and notes how often and with what count it was called.
// It must empty the buffer as the real one would: with nV left at 60, the next vertex would be
// stored past the last slot.
void countingTransform(__glContextRec *gc, GLint n)
{
    transformCalls++;
    transformN = n;
    ResetVertexBuffer(gc, 0);
}

TEST(GeomVertex, SixtiethVertexTransformsAtOnce)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    freshPoints();
    // The exchange has to follow freshPoints, because Begin installs the transform method for its
    // kind and would overwrite the spy. The saved pointer goes back after glEnd, when the spy has
    // done its work.
    __glTransformProc saved = g.gc->methods.transformBuffer;
    g.gc->methods.transformBuffer = countingTransform;
    transformCalls = 0;
    for (int i = 0; i < 59; i++)
        glVertex2i(i, 0);
    EXPECT_EQ(transformCalls, 0);
    EXPECT_EQ(g.gc->vertex.nV, 59);
    // The buffer is drained by the vertex that fills it, not by the one after: 59 vertices cause
    // no call, and the 60th calls the transform with n = 60 before glVertex2i returns.
    glVertex2i(59, 0);
    EXPECT_EQ(transformCalls, 1);
    EXPECT_EQ(transformN, 60);
    EXPECT_EQ(g.gc->vertex.nV, 0);
    glEnd();
    g.gc->methods.transformBuffer = saved;
}

// --- vertex entries: the attributes of each variant ------------------------------

enum : unsigned { COLOR = 1, EDGE = 2, TEX = 4, NORMAL = 8, MAT = 16 };

// A set of vertex entries that differ only in the attributes they copy. The bits in takes say what
// is expected of all three, which cover a three-float, a four-float and a short-pointer store.
struct Variant {
    const char *name;
    unsigned takes;
    void (*v3f)(GLfloat, GLfloat, GLfloat);
    void (*v4f)(GLfloat, GLfloat, GLfloat, GLfloat);
    void (*v2sv)(const GLshort *);
};

// Builds the name and the three entry names from one word: KGL_V_(Lit, NORMAL) gives "Lit",
// NORMAL, _in_Vertex3f_Lit, _in_Vertex4f_Lit and _in_Vertex2sv_Lit.
#define KGL_V_(V, takes) {#V, takes, _in_Vertex3f_##V, _in_Vertex4f_##V, _in_Vertex2sv_##V}
// The packed colour goes with the variants without Lit in their name, and the colour ring index
// with those that have Mat. The normal is taken by the lit variants and by the textured ones too,
// so plain Tex takes it although it is not lit.
const Variant kVariants[] = {
    KGL_V_(Color, COLOR),
    KGL_V_(Edge, COLOR | EDGE),
    KGL_V_(Lit, NORMAL),
    KGL_V_(EdgeLit, EDGE | NORMAL),
    KGL_V_(MatLit, NORMAL | MAT),
    KGL_V_(EdgeMatLit, EDGE | NORMAL | MAT),
    KGL_V_(Tex, COLOR | TEX | NORMAL),
    KGL_V_(EdgeTex, COLOR | EDGE | TEX | NORMAL),
    KGL_V_(LitTex, TEX | NORMAL),
    KGL_V_(EdgeLitTex, EDGE | TEX | NORMAL),
    KGL_V_(MatLitTex, TEX | NORMAL | MAT),
    KGL_V_(EdgeMatLitTex, EDGE | TEX | NORMAL | MAT),
};
#undef KGL_V_

// The current state and the vertex record are given different values beforehand. Afterwards a
// field equal to the current value was copied and one with its old mark was left alone, so both a
// missing and a surplus copy show up.
TEST(GeomVertex, VariantsStoreTheirAttributes)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    __glContextRec *gc = g.gc;
    __glVertexMachineRec &vx = gc->vertex;
    for (const Variant &var : kVariants) {
        for (int store = 0; store < 3; store++) {
            SCOPED_TRACE(std::string(var.name) + " store " + std::to_string(store));
            freshPoints();
            gc->state.current.color = 0x11223344u;
            gc->state.current.edgeTag = 0x5A;
            gc->state.current.texture = {0.25f, 0.5f, 0.75f, 2.0f};
            vx.nN = 7;
            vx.normaladj = 0;
            vx.nC = 9;
            vx.coloradj = 0;
            __glVertexRec &v = vx.vbuf[0];
            // All bits set, because a store has to write the state word whole. A variant without
            // EDGE must leave boundaryEdge at 0, not at old bits, and validated must be 0 so that
            // nothing computed for the slot's previous vertex counts for the new one.
            v.state.Clear = 0xFFFF;
            v.frontColor.Pack = 0xDEADBEEFu;
            v.nindex = v.cindex = 0xEE;
            v.texture = {-1, -1, -1, -1};
            const GLshort s2[2] = {3, 4};
            if (store == 0)
                var.v3f(1, 2, 3);
            else if (store == 1)
                var.v4f(1, 2, 3, 4);
            else
                var.v2sv(s2);
            ASSERT_EQ(vx.nV, 1);
            EXPECT_EQ(v.frontColor.Pack, (var.takes & COLOR) ? 0x11223344u : 0xDEADBEEFu);
            EXPECT_EQ(v.state.Select.boundaryEdge, (var.takes & EDGE) ? 0x5A : 0);
            EXPECT_EQ(v.state.Select.validated, 0);
            EXPECT_EQ(v.texture.x, (var.takes & TEX) ? 0.25f : -1.0f);
            EXPECT_EQ(v.texture.w, (var.takes & TEX) ? 2.0f : -1.0f);
            EXPECT_EQ(v.nindex, (var.takes & NORMAL) ? 7 : 0xEE);
            // The store records the ring index nN in the vertex and sets normaladj to 1, meaning
            // that a vertex now refers to this slot. The next glNormal sees that and moves on;
            // coloradj does the same for nC.
            EXPECT_EQ(vx.normaladj, (var.takes & NORMAL) ? 1 : 0);
            EXPECT_EQ(v.cindex, (var.takes & MAT) ? 9 : 0xEE);
            EXPECT_EQ(vx.coloradj, (var.takes & MAT) ? 1 : 0);
            EXPECT_EQ(vx.nN, 7);  // stores never advance a ring
            EXPECT_EQ(vx.nC, 9);
            glEnd();
        }
    }
}

// Vertices hold an index into a ring of 64 normals, not a copy. A slot may be overwritten while no
// vertex refers to it; after that a new normal takes the next slot, and vertices without a normal
// of their own share the last one.
TEST(GeomVertex, NormalRingSharing)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    __glVertexMachineRec &vx = g.gc->vertex;
    freshPoints();
    glNormal3f(1, 0, 0);
    glNormal3f(0, 1, 0);  // no vertex between: same slot
    // Read after the two glNormal3f calls, because the first of them may itself have moved to a
    // new slot. The second cannot, as no vertex came between.
    const GLubyte first = vx.nN;
    _in_Vertex3f_Lit(0, 0, 0);
    _in_Vertex3f_Lit(1, 0, 0);
    EXPECT_EQ(vx.vbuf[0].nindex, first);
    EXPECT_EQ(vx.vbuf[1].nindex, first);
    EXPECT_EQ(vx.normal[first].y, 1.0f);
    glNormal3f(0, 0, 1);
    _in_Vertex3f_Lit(2, 0, 0);
    EXPECT_EQ(vx.vbuf[2].nindex, (first + 1) & 63);
    EXPECT_EQ(vx.normal[first].y, 1.0f);  // the buffered vertex's normal is kept
    EXPECT_EQ(vx.normal[(first + 1) & 63].z, 1.0f);
    glEnd();
    // The ring wraps from 63 to 0.
    vx.nN = 63;
    // Put at the last slot and marked as used, the next normal goes to (63 + 1) & 63 = 0.
    vx.normaladj = 1;
    glNormal3f(0.5f, 0, 0);
    EXPECT_EQ(vx.nN, 0);
    EXPECT_EQ(vx.normal[0].x, 0.5f);
}

// --- normals and texture coordinates -------------------------------------------------

TEST(GeomNormal, Conversions)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    __glVertexMachineRec &vx = g.gc->vertex;
    // Signed integers map by (2c + 1) / (2^bits - 1), so both ends are reached exactly and 0 is
    // not: for bytes 127 gives 255/255 = 1, -128 gives -255/255 = -1 and 0 gives 1/255 =
    // 0.003921569. Floats and doubles are neither scaled nor clamped.
    struct Case {
        const char *name;
        std::function<void()> call;
        float x, y, z;
    } cases[] = {
        {"3b", [] { glNormal3b(127, -128, 0); }, 1.0f, -1.0f, 0.003921569f},
        {"3bv", [] { const GLbyte v[3] = {127, -128, 0}; glNormal3bv(v); }, 1.0f, -1.0f, 0.003921569f},
        {"3s", [] { glNormal3s(32767, -32768, 0); }, 1.0f, -1.0f, (float)(1.0 / 65535)},
        {"3sv", [] { const GLshort v[3] = {32767, -32768, 0}; glNormal3sv(v); }, 1.0f, -1.0f, (float)(1.0 / 65535)},
        {"3i", [] { glNormal3i(INT_MAX, INT_MIN, 0); }, 1.0f, -1.0f, (float)(1.0 / 4294967295.0)},
        {"3iv", [] { const GLint v[3] = {INT_MAX, INT_MIN, 0}; glNormal3iv(v); }, 1.0f, -1.0f,
         (float)(1.0 / 4294967295.0)},
        {"3f", [] { glNormal3f(0.1f, -2, 1e30f); }, 0.1f, -2.0f, 1e30f},
        {"3fv", [] { const GLfloat v[3] = {0.1f, -2, 1e30f}; glNormal3fv(v); }, 0.1f, -2.0f, 1e30f},
        {"3d", [] { glNormal3d(0.1, -2, 1e30); }, 0.1f, -2.0f, 1e30f},
        {"3dv", [] { const GLdouble v[3] = {0.1, -2, 1e30}; glNormal3dv(v); }, 0.1f, -2.0f, 1e30f},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.call();
        // nN is read after the call, since a normal entry may advance it. The entry leaves
        // normaladj at 0, so the following cases write over the same slot.
        const __glCoord3 &n = vx.normal[vx.nN];
        EXPECT_EQ(n.x, c.x);
        EXPECT_EQ(n.y, c.y);
        EXPECT_EQ(n.z, c.z);
        EXPECT_EQ(vx.normaladj, 0);
    }
}

// Missing components become t = 0, r = 0 and q = 1. Integers are converted by value and not scaled
// as normals are: -7 gives -7.0, and INT_MAX gives the nearest float, 2147483648.
TEST(GeomTexCoord, FormsFillMissingComponents)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    const __glCoord &t = g.gc->state.current.texture;
    struct Case {
        const char *name;
        std::function<void()> call;
        float s, t, r, q;
    } cases[] = {
        {"1f", [] { glTexCoord1f(0.5f); }, 0.5f, 0, 0, 1},
        {"1fv", [] { const GLfloat v[1] = {0.5f}; glTexCoord1fv(v); }, 0.5f, 0, 0, 1},
        {"1d", [] { glTexCoord1d(0.1); }, 0.1f, 0, 0, 1},
        {"1dv", [] { const GLdouble v[1] = {0.1}; glTexCoord1dv(v); }, 0.1f, 0, 0, 1},
        {"1i", [] { glTexCoord1i(-7); }, -7, 0, 0, 1},
        {"1iv", [] { const GLint v[1] = {-7}; glTexCoord1iv(v); }, -7, 0, 0, 1},
        {"1s", [] { glTexCoord1s(9); }, 9, 0, 0, 1},
        {"1sv", [] { const GLshort v[1] = {9}; glTexCoord1sv(v); }, 9, 0, 0, 1},
        {"2f", [] { glTexCoord2f(0.5f, 0.25f); }, 0.5f, 0.25f, 0, 1},
        {"2fv", [] { const GLfloat v[2] = {0.5f, 0.25f}; glTexCoord2fv(v); }, 0.5f, 0.25f, 0, 1},
        {"2d", [] { glTexCoord2d(0.5, 0.25); }, 0.5f, 0.25f, 0, 1},
        {"2dv", [] { const GLdouble v[2] = {0.5, 0.25}; glTexCoord2dv(v); }, 0.5f, 0.25f, 0, 1},
        {"2i", [] { glTexCoord2i(1, 2); }, 1, 2, 0, 1},
        {"2iv", [] { const GLint v[2] = {1, 2}; glTexCoord2iv(v); }, 1, 2, 0, 1},
        {"2s", [] { glTexCoord2s(1, 2); }, 1, 2, 0, 1},
        {"2sv", [] { const GLshort v[2] = {1, 2}; glTexCoord2sv(v); }, 1, 2, 0, 1},
        {"3f", [] { glTexCoord3f(1, 2, 3); }, 1, 2, 3, 1},
        {"3fv", [] { const GLfloat v[3] = {1, 2, 3}; glTexCoord3fv(v); }, 1, 2, 3, 1},
        {"3d", [] { glTexCoord3d(1, 2, 3); }, 1, 2, 3, 1},
        {"3dv", [] { const GLdouble v[3] = {1, 2, 3}; glTexCoord3dv(v); }, 1, 2, 3, 1},
        {"3i", [] { glTexCoord3i(1, 2, 3); }, 1, 2, 3, 1},
        {"3iv", [] { const GLint v[3] = {1, 2, 3}; glTexCoord3iv(v); }, 1, 2, 3, 1},
        {"3s", [] { glTexCoord3s(1, 2, 3); }, 1, 2, 3, 1},
        {"3sv", [] { const GLshort v[3] = {1, 2, 3}; glTexCoord3sv(v); }, 1, 2, 3, 1},
        {"4f", [] { glTexCoord4f(1, 2, 3, 4); }, 1, 2, 3, 4},
        {"4fv", [] { const GLfloat v[4] = {1, 2, 3, 4}; glTexCoord4fv(v); }, 1, 2, 3, 4},
        {"4d", [] { glTexCoord4d(1, 2, 3, 4); }, 1, 2, 3, 4},
        {"4dv", [] { const GLdouble v[4] = {1, 2, 3, 4}; glTexCoord4dv(v); }, 1, 2, 3, 4},
        {"4i", [] { glTexCoord4i(1, 2, 3, INT_MAX); }, 1, 2, 3, (float)INT_MAX},
        {"4iv", [] { const GLint v[4] = {1, 2, 3, INT_MAX}; glTexCoord4iv(v); }, 1, 2, 3, (float)INT_MAX},
        {"4s", [] { glTexCoord4s(1, 2, 3, -32768); }, 1, 2, 3, -32768},
        {"4sv", [] { const GLshort v[4] = {1, 2, 3, -32768}; glTexCoord4sv(v); }, 1, 2, 3, -32768},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No case expects -9, so a component that an entry forgot to write cannot pass for its
        // default.
        g.gc->state.current.texture = {-9, -9, -9, -9};
        c.call();
        EXPECT_EQ(t.x, c.s);
        EXPECT_EQ(t.y, c.t);
        EXPECT_EQ(t.z, c.r);
        EXPECT_EQ(t.w, c.q);
    }
    // Inside Begin/End too, and the Tex variant takes them into the vertex.
    freshPoints();
    glTexCoord2f(0.125f, 0.375f);
    // The coordinates reach a vertex only when it is stored, so glTexCoord2f has to come before
    // it.
    _in_Vertex3f_Tex(0, 0, 0);
    EXPECT_EQ(g.gc->vertex.vbuf[0].texture.y, 0.375f);
    glEnd();
}

// --- colour entries -------------------------------------------------------------------

GLubyte byteOf(GLuint packed, int i)  // 0 r, 1 g, 2 b, 3 a
{
    // The packed word is laid out as 0xAARRGGBB. For 0xFFFF0080 this gives r = 255, g = 0, b = 128
    // and a = 255.
    static const int shift[4] = {16, 8, 0, 24};
    return (GLubyte)(packed >> shift[i]);
}

TEST(GeomColor, RgbFloatClampAndPack)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    __glContextRec *gc = g.gc;
    // A reference to one ring slot, taken once. It stays the current colour throughout the test
    // because no vertex is stored, so nothing makes nC move.
    const __glColor &mc = gc->vertex.matcolor[gc->vertex.nC];
    gc->constcolor = GL_TRUE;
    glColor3f(2, -1, 0.5f);
    // Each component is clamped to 0..1, scaled by 255 and rounded: 2 gives FF, -1 gives 00, and
    // 0.5 gives 127.5 and so 80. Alpha is FF as none was given.
    EXPECT_EQ(gc->state.current.color, 0xFFFF0080u);
    EXPECT_EQ(mc.r, 2.0f);
    EXPECT_EQ(mc.g, -1.0f);
    EXPECT_EQ(mc.b, 0.5f);
    EXPECT_EQ(mc.a, 1.0f);
    EXPECT_FALSE(gc->constcolor);

    // NaN packs as 0 and the infinities as the ends of the range. The rounding is to the nearest:
    // 0.25 gives 63.75 and so 0x40, 254.4 / 255 gives 0xFE. 1e300 does not fit a float but still
    // has to come out as full intensity.
    struct Case {
        const char *name;
        std::function<void()> call;
        GLuint packed;
    } cases[] = {
        {"NaN and infinities", [] { glColor4f(kNaN, kInf, -kInf, 0.25f); }, 0x4000FF00u},
        {"4fv", [] { const GLfloat v[4] = {1.5f, 0, 1, -3}; glColor4fv(v); }, 0x00FF00FFu},
        {"huge doubles", [] { glColor3d(1e300, -1e300, 0.2); }, 0xFFFF0033u},
        {"3dv", [] { const GLdouble v[3] = {1.0 / 255, 254.4 / 255, 0}; glColor3dv(v); }, 0xFF01FE00u},
        {"4d", [] { glColor4d(0, 0, 0, kNaN); }, 0x00000000u},
        {"4dv", [] { const GLdouble v[4] = {0.5, 0.5, 0.5, 1}; glColor4dv(v); }, 0xFF808080u},
        {"3fv", [] { const GLfloat v[3] = {1, 1, 1}; glColor3fv(v); }, 0xFFFFFFFFu},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.call();
        EXPECT_EQ(gc->state.current.color, c.packed);
    }
    // The float colour keeps what was given, unclamped.
    glColor4f(kNaN, kInf, -kInf, 0.25f);
    EXPECT_TRUE(std::isnan(mc.r));
    EXPECT_EQ(mc.g, kInf);
    EXPECT_EQ(mc.b, -kInf);
}

// Signed bytes become 2c + 1 with negatives cut to 0: 63 gives 127, 0 gives 1, -1 gives 0. Wider
// types keep their top bits without rounding: shorts shift by 7 (256 gives 2), ints by 23,
// unsigned shorts by 8 (0x00FF gives 0) and unsigned ints by 24.
TEST(GeomColor, RgbIntegerExtremes)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    __glContextRec *gc = g.gc;
    struct Case {
        const char *name;
        std::function<void()> call;
        GLubyte r, g, b, a;
    } cases[] = {
        {"4b", [] { glColor4b(-128, 127, 0, -1); }, 0, 255, 1, 0},
        {"4bv", [] { const GLbyte v[4] = {-128, 127, 0, 0}; glColor4bv(v); }, 0, 255, 1, 1},
        {"4ub", [] { glColor4ub(0, 255, 128, 255); }, 0, 255, 128, 255},
        {"4ubv", [] { const GLubyte v[4] = {0, 255, 128, 7}; glColor4ubv(v); }, 0, 255, 128, 7},
        {"4s", [] { glColor4s(-32768, 32767, 0, 256); }, 0, 255, 0, 2},
        {"4sv", [] { const GLshort v[4] = {-1, 32767, 128, 32767}; glColor4sv(v); }, 0, 255, 1, 255},
        {"4us", [] { glColor4us(0xFFFF, 0x00FF, 0, 0xFF00); }, 255, 0, 0, 255},
        {"4usv", [] { const GLushort v[4] = {0, 0xFFFF, 0x1234, 0x8000}; glColor4usv(v); }, 0, 255, 0x12, 0x80},
        {"4i", [] { glColor4i(INT_MIN, INT_MAX, 0, 1 << 23); }, 0, 255, 0, 1},
        {"4iv", [] { const GLint v[4] = {-1, INT_MAX, 0x7F800000, INT_MAX}; glColor4iv(v); }, 0, 255, 255, 255},
        {"4ui", [] { glColor4ui(0, 0xFFFFFFFFu, 0x00FFFFFFu, 0xFF000000u); }, 0, 255, 0, 255},
        {"4uiv", [] { const GLuint v[4] = {0x80000000u, 0xFFFFFFFFu, 0, 0x01000000u}; glColor4uiv(v); }, 128, 255, 0,
         1},
        {"3b", [] { glColor3b(-128, 127, 63); }, 0, 255, 127, 255},
        {"3bv", [] { const GLbyte v[3] = {1, 2, 3}; glColor3bv(v); }, 3, 5, 7, 255},
        {"3ub", [] { glColor3ub(1, 2, 3); }, 1, 2, 3, 255},
        {"3ubv", [] { const GLubyte v[3] = {255, 0, 255}; glColor3ubv(v); }, 255, 0, 255, 255},
        {"3s", [] { glColor3s(-32768, 32767, 128); }, 0, 255, 1, 255},
        {"3sv", [] { const GLshort v[3] = {0, 256, 32767}; glColor3sv(v); }, 0, 2, 255, 255},
        {"3us", [] { glColor3us(0xFFFF, 0x0100, 0x00FF); }, 255, 1, 0, 255},
        {"3usv", [] { const GLushort v[3] = {0, 0xFFFF, 0x8000}; glColor3usv(v); }, 0, 255, 128, 255},
        {"3i", [] { glColor3i(INT_MIN, INT_MAX, 1 << 23); }, 0, 255, 1, 255},
        {"3iv", [] { const GLint v[3] = {-5, 0, INT_MAX}; glColor3iv(v); }, 0, 0, 255, 255},
        {"3ui", [] { glColor3ui(0xFFFFFFFFu, 0, 0x01000000u); }, 255, 0, 1, 255},
        {"3uiv", [] { const GLuint v[3] = {0, 0x7FFFFFFFu, 0xFFFFFFFFu}; glColor3uiv(v); }, 0, 127, 255, 255},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Set back for each case, so that a GL_TRUE from the case before cannot be taken for this
        // one's result.
        gc->useAlpha = GL_FALSE;
        c.call();
        const GLuint p = gc->state.current.color;
        EXPECT_EQ(byteOf(p, 0), c.r);
        EXPECT_EQ(byteOf(p, 1), c.g);
        EXPECT_EQ(byteOf(p, 2), c.b);
        EXPECT_EQ(byteOf(p, 3), c.a);
        // The case's name is used as data here: its first character must be the number of
        // components.
        const bool four = c.name[0] == '4';
        EXPECT_EQ(gc->useAlpha, four && c.a != 255 ? GL_TRUE : GL_FALSE);
        const __glColor &mc = gc->vertex.matcolor[gc->vertex.nC];
        // The float colour is made from the packed byte, not from the argument. For glColor4usv,
        // 0x1234 becomes byte 0x12 and then 18 * 0.003921569, so the lower bits are lost here too.
        EXPECT_EQ(mc.r, (float)c.r * 0.003921569f);
        EXPECT_EQ(mc.g, (float)c.g * 0.003921569f);
        EXPECT_EQ(mc.b, (float)c.b * 0.003921569f);
        EXPECT_EQ(mc.a, four ? (float)c.a * 0.003921569f : 1.0f);
    }
    // The byte scale maps 255 to exactly 1.
    EXPECT_EQ(255.0f * 0.003921569f, 1.0f);
}

// The saturating entries and the plain ones pack alike: one rounding rule
// on every path, also next to the ties of 255v.
TEST(GeomColor, SaturatingEntriesPackAsThePlainOnes)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    __glContextRec *gc = g.gc;
    std::vector<float> vals = {0, 1, 1.5f, -1, kNaN, 0.7f, 0.2f, 0.5f, 1e30f, -0.2f};
    // For k = 0, 17, ... 238, (k + 0.5) / 255 lies where the scaled value is halfway between two
    // bytes. The first inner loop steps four floats down, the second stores eight going up, so
    // each tie is tried with four neighbours below it and three above.
    for (int k = 0; k < 255; k += 17) {
        float v = (k + 0.5f) / 255.0f;
        for (int i = 0; i < 4; i++, v = std::nextafter(v, -1.0f)) {}
        for (int i = 0; i < 8; i++, v = std::nextafter(v, 2.0f))
            vals.push_back(v);
    }
    for (float v : vals) {
        SCOPED_TRACE(v);
        EXPECT_EQ(ClampPackColor3MaxAlpha(v, 0, 0), ClampPackColor3MaxAlpha_Sat(v, 0, 0));
        EXPECT_EQ(ClampPackColor4(v, 0.5f, v, v), ClampPackColor4_Sat(v, 0.5f, v, v));
        _Color3f_RGB_Sat(v, 0.5f, 1);
        // Both entries write the same current colour, so the first result has to be saved before
        // glColor3f replaces it.
        const GLuint sat = gc->state.current.color;
        glColor3f(v, 0.5f, 1);
        EXPECT_EQ(gc->state.current.color, sat);
        const GLfloat fv[4] = {0.25f, v, 0, v};
        _Color4fv_RGB_Sat(fv);
        EXPECT_EQ(gc->state.current.color, ClampPackColor4(0.25f, v, 0, v));
        const GLdouble dv[3] = {v, 0, 0};
        _Color3dv_RGB_Sat(dv);
        EXPECT_EQ(gc->state.current.color, ClampPackColor3MaxAlpha(v, 0, 0));
    }
}

// The lit entries write the float colour ring and leave the packed colour alone. coloradj plays
// the part normaladj has for normals: while it is 0 the current slot is overwritten, and once it
// is 1 the next colour moves to a new slot and clears it.
TEST(GeomColor, LitEntriesUseTheRing)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    __glContextRec *gc = g.gc;
    __glVertexMachineRec &vx = gc->vertex;
    const GLuint packed = gc->state.current.color;
    gc->constcolor = GL_TRUE;
    vx.nC = 5;
    vx.coloradj = 0;
    _Color3f_RGB_lit(0.1f, 0.2f, 0.3f);
    _Color3f_RGB_lit(0.4f, 0.5f, 2.0f);  // no vertex between: same slot
    EXPECT_EQ(vx.nC, 5);
    EXPECT_EQ(vx.matcolor[5].b, 2.0f);
    EXPECT_EQ(vx.matcolor[5].a, 1.0f);
    vx.coloradj = 1;  // a vertex took the colour
    _Color4ub_RGB_lit(255, 0, 51, 255);
    EXPECT_EQ(vx.nC, 6);
    EXPECT_EQ(vx.coloradj, 0);
    EXPECT_EQ(vx.matcolor[6].r, 1.0f);
    EXPECT_EQ(vx.matcolor[6].b, 51 * 0.003921569f);
    // The older slot has to survive, because buffered vertices refer to their colour by index and
    // would otherwise change colour before they are drawn.
    EXPECT_EQ(vx.matcolor[5].b, 2.0f);
    vx.nC = 63;
    vx.coloradj = 1;
    _Color3d_RGB_lit(1, 1, 1);
    EXPECT_EQ(vx.nC, 0);
    // Nothing packed, constcolor left alone.
    EXPECT_EQ(gc->state.current.color, packed);
    EXPECT_TRUE(gc->constcolor);

    // Alpha is compared with 1 before any clamping, so 1.5 and NaN raise useAlpha as 0.5 does. The
    // largest integer of each type tested gives exactly 1 and does not, and a three-component
    // colour leaves the flag as it is.
    struct Case {
        const char *name;
        std::function<void()> call;
        bool alpha;
    } cases[] = {
        {"4f opaque", [] { _Color4f_RGB_lit(0, 0, 0, 1); }, false},
        {"4f half", [] { _Color4f_RGB_lit(0, 0, 0, 0.5f); }, true},
        {"4f NaN", [] { _Color4f_RGB_lit(0, 0, 0, kNaN); }, true},
        {"4d above", [] { _Color4d_RGB_lit(0, 0, 0, 1.5); }, true},
        {"4ub 255", [] { _Color4ub_RGB_lit(0, 0, 0, 255); }, false},
        {"4ub 254", [] { _Color4ub_RGB_lit(0, 0, 0, 254); }, true},
        {"4us max", [] { _Color4us_RGB_lit(0, 0, 0, 0xFFFF); }, false},
        {"4i max", [] { _Color4i_RGB_lit(0, 0, 0, INT_MAX); }, false},
        {"3f", [] { _Color3f_RGB_lit(0, 0, 0); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gc->useAlpha = GL_FALSE;
        c.call();
        EXPECT_EQ(gc->useAlpha, c.alpha ? GL_TRUE : GL_FALSE);
    }
}

// In colour-index mode the colour entries only feed the float colour. They keep the argument's
// full precision and sign: a short 0 gives 1/65535 where RGBA mode gives a whole byte step or 0,
// and -32768 gives -1 instead of 0.
TEST(GeomColor, ColorIndexModeEntries)
{
    Ctx g(OGL_INDEX | OGL_DEPTH);
    ASSERT_NE(g.gc, nullptr);
    __glContextRec *gc = g.gc;
    __glVertexMachineRec &vx = gc->vertex;
    const GLuint index = gc->state.current.color;
    struct Case {
        const char *name;
        std::function<void()> call;
        float r, g, b, a;
    } cases[] = {
        {"3ub", [] { glColor3ub(255, 0, 51); }, 1, 0, 51 / 255.0f, 1},
        {"3b", [] { glColor3b(127, -128, 0); }, 1, -1, 1 / 255.0f, 1},
        {"3us", [] { glColor3us(0xFFFF, 0, 1); }, 1, 0, (float)(1.0 / 65535), 1},
        {"3s", [] { glColor3s(32767, -32768, 0); }, 1, -1, (float)(1.0 / 65535), 1},
        {"3ui", [] { glColor3ui(0xFFFFFFFFu, 0, 1); }, 1, 0, (float)(1.0 / 4294967295.0), 1},
        {"3i", [] { glColor3i(INT_MAX, INT_MIN, 0); }, 1, -1, (float)(1.0 / 4294967295.0), 1},
        {"3f", [] { glColor3f(2, -1, 0.5f); }, 2, -1, 0.5f, 1},
        {"4d", [] { glColor4d(0.1, 0.2, 0.3, 0.4); }, 0.1f, 0.2f, 0.3f, 0.4f},
        {"4ubv", [] { const GLubyte v[4] = {0, 0, 0, 255}; glColor4ubv(v); }, 0, 0, 0, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.call();
        const __glColor &mc = vx.matcolor[vx.nC];
        EXPECT_EQ(mc.r, c.r);
        EXPECT_EQ(mc.g, c.g);
        EXPECT_EQ(mc.b, c.b);
        EXPECT_EQ(mc.a, c.a);
    }
    EXPECT_EQ(gc->state.current.color, index);  // colours pack nothing here
    gc->useAlpha = GL_FALSE;
    glColor3f(0, 0, 0);
    EXPECT_FALSE(gc->useAlpha);
    // Alpha is 1 here and the flag still goes up, unlike in the RGBA entries, where an opaque
    // colour leaves it down.
    glColor4f(0, 0, 0, 1);  // any four-component colour
    EXPECT_TRUE(gc->useAlpha);
}

// The index is kept twice: as given in userColorIndex, and in the colour word with four fraction
// bits, that is times 16. 2.53 gives 40.48 and so 40, and 300 gives 4800. For -1 the float entry
// keeps 16 bits, 0xFFF0, and the integer entries all 32.
TEST(GeomIndex, ColorIndexModeFixedPoint)
{
    Ctx g(OGL_INDEX | OGL_DEPTH);
    ASSERT_NE(g.gc, nullptr);
    __glContextRec *gc = g.gc;
    struct Case {
        const char *name;
        std::function<void()> call;
        GLuint word;
        float user;
    } cases[] = {
        {"f", [] { glIndexf(2.53f); }, 40, 2.53f},
        {"fv", [] { const GLfloat v = 2.53f; glIndexfv(&v); }, 40, 2.53f},
        {"d negative", [] { glIndexd(-1.0); }, 0xFFF0, -1.0f},
        {"dv", [] { const GLdouble v = 3.03125; glIndexdv(&v); }, 48, 3.03125f},
        {"f NaN", [] { glIndexf(kNaN); }, 0, kNaN},
        {"i", [] { glIndexi(5); }, 80, 5},
        {"iv", [] { const GLint v = -1; glIndexiv(&v); }, 0xFFFFFFF0u, -1},
        {"s", [] { glIndexs(-1); }, 0xFFFFFFF0u, -1},
        {"sv", [] { const GLshort v = 300; glIndexsv(&v); }, 4800, 300},
        {"ub", [] { glIndexub(255); }, 0xFF0, 255},
        {"ubv", [] { const GLubyte v = 1; glIndexubv(&v); }, 16, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gc->constcolor = GL_TRUE;
        c.call();
        EXPECT_EQ(gc->state.current.color, c.word);
        // NaN is not equal to itself, so EXPECT_EQ would fail on a correctly stored NaN.
        if (std::isnan(c.user))
            EXPECT_TRUE(std::isnan(gc->state.current.userColorIndex));
        else
            EXPECT_EQ(gc->state.current.userColorIndex, c.user);
        EXPECT_FALSE(gc->constcolor);
    }
}

// In RGBA mode the colour word holds a packed colour, so an index must not touch it, nor clear
// constcolor. The index is only remembered.
TEST(GeomIndex, RgbaModeKeepsOnlyTheIndex)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    __glContextRec *gc = g.gc;
    const GLuint color = gc->state.current.color;
    gc->constcolor = GL_TRUE;
    glIndexi(5);
    EXPECT_EQ(gc->state.current.userColorIndex, 5.0f);
    // The temporary array lives until the end of the full expression, so its pointer is good for
    // the whole call.
    glIndexdv(std::array<GLdouble, 1>{2.5}.data());
    EXPECT_EQ(gc->state.current.userColorIndex, 2.5f);
    glIndexub(200);
    EXPECT_EQ(gc->state.current.userColorIndex, 200.0f);
    EXPECT_EQ(gc->state.current.color, color);
    EXPECT_TRUE(gc->constcolor);
}

// --- rectangles -----------------------------------------------------------------------

TEST(GeomRect, FormsBufferOneQuad)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    __glContextRec *gc = g.gc;
    __glVertexMachineRec &vx = gc->vertex;
    struct Case {
        const char *name;
        std::function<void()> call;
        float x1, y1, x2, y2;
    } cases[] = {
        {"i", [] { glRecti(1, 2, 3, 4); }, 1, 2, 3, 4},
        {"iv", [] { const GLint a[2] = {1, 2}, b[2] = {3, 4}; glRectiv(a, b); }, 1, 2, 3, 4},
        {"f", [] { glRectf(0.5f, -1, 2, 8); }, 0.5f, -1, 2, 8},
        {"fv", [] { const GLfloat a[2] = {0.5f, -1}, b[2] = {2, 8}; glRectfv(a, b); }, 0.5f, -1, 2, 8},
        {"d", [] { glRectd(0.1, 0.2, 0.3, 0.4); }, 0.1f, 0.2f, 0.3f, 0.4f},
        {"dv", [] { const GLdouble a[2] = {0.1, 0.2}, b[2] = {0.3, 0.4}; glRectdv(a, b); }, 0.1f, 0.2f, 0.3f, 0.4f},
        {"s", [] { glRects(-5, 6, -5, 9); }, -5, 6, -5, 9},  // x1 = x2: passed on as it is
        {"sv", [] { const GLshort a[2] = {7, 7}, b[2] = {7, 7}; glRectsv(a, b); }, 7, 7, 7, 7},
    };
    glColor4ub(10, 20, 30, 40);
    const GLuint color = gc->state.current.color;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The rectangles pile up in one buffer, so each case is checked relative to where it
        // began. Eight cases make 32 vertices; a fifteenth would bring the count to 60, drain the
        // buffer and break the before + 4 check.
        const int before = vx.nV;
        c.call();
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        ASSERT_EQ(vx.nV, before + 4);
        EXPECT_EQ(gc->lastmode.s.state, GL_QUADS);  // ended, not drawn yet
        // The corners go round from the first point, x changing first: glRecti(1, 2, 3, 4) gives
        // (1, 2), (3, 2), (3, 4), (1, 4). The winding therefore depends on the order of the
        // arguments, and the entry does not sort them.
        const float want[4][2] = {{c.x1, c.y1}, {c.x2, c.y1}, {c.x2, c.y2}, {c.x1, c.y2}};
        for (int k = 0; k < 4; k++) {
            const __glCoord &o = vx.obj[before + 1 + k];
            EXPECT_EQ(o.x, want[k][0]) << k;
            EXPECT_EQ(o.y, want[k][1]) << k;
            EXPECT_EQ(o.z, 0.0f);
            EXPECT_EQ(vx.vbuf[before + k].frontColor.Pack, color);
        }
    }
    // Inside Begin/End glRect is an invalid operation.
    glBegin(GL_POINTS);
    // The error is read only after glEnd, because glGetError is itself not allowed between glBegin
    // and glEnd.
    glRecti(0, 0, 1, 1);
    glEnd();
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
}

} // namespace
