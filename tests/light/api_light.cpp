// Lighting through the public API: lit triangles drawn with glBegin,
// glNormal, glColor and glVertex, their colours as they reach the
// rasterizer compared with a double-precision evaluation of the OpenGL 1.1
// lighting equation; materials changed between Begin and End; the raster
// colour under colour material.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/raster_test.h"
#include "light_reference.h"
#include "gl_fixture.h"

#include <cmath>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace lightref;

// A 64 x 64 context whose projection maps eye x and y of -10..10 and eye z of 100..-100 onto
// normalized device -1..1. One eye unit is thus 3.2 pixels from the centre at (32, 32), which is
// where the expected numbers in the tests come from. The base destructor stops and clears the
// recording that starts here.
struct Fix : glfix::GLContext {
    Fix() : GLContext(OGL_RGBA | OGL_DEPTH, 64, 64)
    {
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
        // glOrtho multiplies the current matrix; the projection of a new context is the identity,
        // so no load is needed first.
        glOrtho(-10, 10, -10, 10, -100, 100);
        glMatrixMode(GL_MODELVIEW);
        glfix::startRecording();
    }
};

void material(GLenum face, GLenum pname, const C4 &c)
{
    const GLfloat v[4] = {(GLfloat)c.r, (GLfloat)c.g, (GLfloat)c.b, (GLfloat)c.a};
    glMaterialfv(face, pname, v);
}

// Puts a Scene into the current context. It turns features on but not off, so it needs a fresh
// context; a second scene in the same one would inherit lights and modes from the first.
void apply(const Scene &sc)
{
    float m[16];
    toFloat(sc.lightMv, m);
    // glLight transforms positions and spot directions by the modelview in force at the call, so
    // the lights' own matrix has to be loaded before the loop below.
    glLoadMatrixf(m);
    glEnable(GL_LIGHTING);
    if (sc.normalize)
        glEnable(GL_NORMALIZE);
    if (sc.rescale)
        glEnable(GL_RESCALE_NORMAL_EXT);
    for (size_t i = 0; i < sc.lights.size(); i++) {
        const GLenum id = GL_LIGHT0 + (GLenum)i;
        loadLight(id, sc.lights[i]);
        glEnable(id);
    }
    const GLfloat ma[4] = {(GLfloat)sc.modelAmb.r, (GLfloat)sc.modelAmb.g, (GLfloat)sc.modelAmb.b,
                           (GLfloat)sc.modelAmb.a};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ma);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, sc.local);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, sc.two);
    const RefMat *mats[2] = {&sc.front, &sc.back};
    const GLenum faces[2] = {GL_FRONT, GL_BACK};
    for (int f = 0; f < 2; f++) {
        material(faces[f], GL_AMBIENT, mats[f]->amb);
        material(faces[f], GL_DIFFUSE, mats[f]->dif);
        material(faces[f], GL_SPECULAR, mats[f]->spe);
        material(faces[f], GL_EMISSION, mats[f]->emi);
        glMaterialf(faces[f], GL_SHININESS, (GLfloat)mats[f]->shin);
    }
    // The parameter is chosen before the enable because enabling copies the current colour into
    // the tracked material at once. The other way round, the default tracking would overwrite
    // ambient and diffuse of both faces. It also follows the material calls, so the tracked colour
    // replaces the value set there.
    if (sc.cm != CM_OFF) {
        glColorMaterial(kCmFace[sc.cmFace], kCmParam[sc.cm]);
        glEnable(GL_COLOR_MATERIAL);
    }
    // The modelview for the geometry comes last; the lights keep the eye coordinates they got
    // under lightMv.
    toFloat(sc.mv, m);
    glLoadMatrixf(m);
}

// One input vertex, kept in double. It is narrowed to float both when sent to GL and when handed
// to the reference, so the two work from the same rounded numbers.
struct In {
    double obj[4];
    D3 normal;
    C4 color;
};

using Drawn = glfix::RecordedVertex;

// Flushes so that batched triangles reach the recording, copies their vertices and empties the
// recording for the next draw. The clear ends the life of the colour pointers inside the copies,
// so callers may read just the fields held by value, such as ndc, frontColor and backColor.
std::vector<Drawn> takeVertices()
{
    glFlush();
    std::vector<Drawn> out = glfix::verticesOf("Polygons");
    RenRecordClear();
    return out;
}

::testing::AssertionResult near(GLuint got, const C4 &ref)
{
    // The packed word holds alpha in the top byte, then red, green and blue: 0xFFFF0A0A unpacks to
    // 255, 255, 10, 10. A difference of up to 2 in a component passes, which leaves room for float
    // arithmetic against the double reference.
    const int want[4] = {byteOf(ref.a), byteOf(ref.r), byteOf(ref.g), byteOf(ref.b)};
    const int have[4] = {(int)(got >> 24), (int)((got >> 16) & 0xFF), (int)((got >> 8) & 0xFF), (int)(got & 0xFF)};
    for (int i = 0; i < 4; i++)
        if (std::abs(want[i] - have[i]) > 2) {
            char buf[160];
            std::snprintf(buf, sizeof buf, "got a,r,g,b %d %d %d %d, want %d %d %d %d", have[0], have[1], have[2],
                          have[3], want[0], want[1], want[2], want[3]);
            return ::testing::AssertionFailure() << buf;
        }
    return ::testing::AssertionSuccess();
}

struct DrawCase {
    std::string name;
    Scene sc;
    // Length given to each normal before it is sent; a value other than 1 needs a scene that
    // normalizes.
    double normalLen = 1.0;
    // One normal for a whole triangle, sent before its first vertex, instead of one for each
    // vertex.
    bool sharedNormals = false;
    // Send a colour with each vertex. When false the current colour stays at its initial white,
    // which the reference is given too.
    bool colors = false;
};

// Draws eight triangles of both facings and checks every vertex that
// reaches the rasterizer: its face's colour, by the reference.
void drawAndCheck(const DrawCase &c)
{
    // The fixed seed gives each case the same positions and colours, so cases differ just in their
    // state and normals.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1, 1), c01(0, 1);
    std::vector<In> in(24);
    for (size_t k = 0; k < in.size(); k++) {
        In &v = in[k];
        v.obj[0] = u(rng) * 4;
        v.obj[1] = u(rng) * 4;
        v.obj[2] = u(rng) * 2;
        v.obj[3] = 1;
        // Braced lists are evaluated left to right, so the order of the random draws is fixed here
        // and in the colour below.
        v.normal = unit({u(rng), u(rng), u(rng)}) * c.normalLen;
        // Copies the normal of the triangle's first vertex: for k = 7, 7 - 7 % 3 = 6. The vertex's
        // own normal was still drawn from the generator, so sharing does not shift the later
        // positions.
        if (c.sharedNormals && k % 3)
            v.normal = in[k - k % 3].normal;
        v.color = {c01(rng), c01(rng), c01(rng), c01(rng)};
    }
    apply(c.sc);
    glBegin(GL_TRIANGLES);
    for (size_t k = 0; k < in.size(); k++) {
        const In &v = in[k];
        if (!c.sharedNormals || k % 3 == 0)
            glNormal3f((GLfloat)v.normal.x, (GLfloat)v.normal.y, (GLfloat)v.normal.z);
        if (c.colors)
            glColor4f((GLfloat)v.color.r, (GLfloat)v.color.g, (GLfloat)v.color.b, (GLfloat)v.color.a);
        glVertex3f((GLfloat)v.obj[0], (GLfloat)v.obj[1], (GLfloat)v.obj[2]);
    }
    glEnd();
    // The error is read after glEnd, since glGetError is itself not allowed between glBegin and
    // glEnd.
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    const std::vector<Drawn> got = takeVertices();
    // Each input vertex must come out once. A triangle cut by the view volume would produce other
    // vertices, so the coordinates above are kept small.
    ASSERT_EQ(got.size(), in.size());

    const std::vector<EyeLight> els = eyeLights(c.sc);
    std::vector<D3> ev(in.size()), ndc(in.size());
    for (size_t k = 0; k < in.size(); k++) {
        double e[4];
        const double o[4] = {(float)in[k].obj[0], (float)in[k].obj[1], (float)in[k].obj[2], 1};
        xform4(c.sc.mv, o, e);
        ev[k] = {e[0], e[1], e[2]};
        // The projection of Fix worked out by hand, with w staying 1: eye (5, -2, -50) becomes
        // (0.5, -0.2, 0.5).
        ndc[k] = {e[0] / 10, e[1] / 10, -e[2] / 100};
    }
    for (size_t i = 0; i < got.size(); i++) {
        // Finds the input vertex by position, so the check does not depend on the order in which
        // triangles reach the rasterizer. The distance is the sum of the x and y differences; z
        // takes no part.
        size_t k = 0;
        double best = 1e9;
        for (size_t j = 0; j < in.size(); j++) {
            const double d = std::fabs(got[i].v.ndc.x - ndc[j].x) + std::fabs(got[i].v.ndc.y - ndc[j].y);
            if (d < best)
                best = d, k = j;
        }
        ASSERT_LT(best, 1e-4) << "vertex " << i << " matches no input vertex";
        // First vertex of the triangle that k belongs to. The cross product that follows is twice
        // the signed area in device coordinates; negative means clockwise, which is a back face
        // under the default counter-clockwise front.
        const size_t t = k - k % 3;
        const double area = (ndc[t + 1].x - ndc[t].x) * (ndc[t + 2].y - ndc[t].y) -
                            (ndc[t + 2].x - ndc[t].x) * (ndc[t + 1].y - ndc[t].y);
        // Without two-sided lighting both facings take the front colour, so the sign of the area
        // matters just when it is on.
        const bool back = c.sc.two && area < 0;
        // A recorded operation without side information yields -1, which matches neither expected
        // value and so fails as well.
        EXPECT_EQ(got[i].colorIsBack, back ? 1 : 0) << "vertex " << k;
        const D3 n = eyeNormal(c.sc.mv, {(float)in[k].normal.x, (float)in[k].normal.y, (float)in[k].normal.z},
                               c.sc.rescale, c.sc.normalize);
        C4 m = c.colors ? C4{(float)in[k].color.r, (float)in[k].color.g, (float)in[k].color.b, (float)in[k].color.a}
                        : C4{1, 1, 1, 1};
        // OpenGL lights a back face with the reversed normal and the back material, hence the
        // factor -1.
        const C4 ref = litRGBA(c.sc, els, back, back ? n * -1.0 : n, ev[k], m);
        const GLuint word = back ? got[i].v.backColor.Pack : got[i].v.frontColor.Pack;
        EXPECT_TRUE(near(word, ref)) << "vertex " << k << (back ? " back" : " front");
    }
}

} // namespace

TEST(LightDraw, LitTrianglesReachTheRasterizerWithTheirColours)
{
    std::vector<DrawCase> cases;
    // Collects a case; the defaults stand for no vertex colours, a normal for each vertex and unit
    // length.
    auto add = [&](std::string n, Scene sc, bool colors = false, bool shared = false, double len = 1.0) {
        DrawCase d;
        d.name = std::move(n);
        d.sc = sc;
        d.colors = colors;
        d.sharedNormals = shared;
        d.normalLen = len;
        cases.push_back(d);
    };
    add("one directional light", scene(1, DIRECTIONAL, 10));
    add("two directional lights, shared normals", scene(2, DIRECTIONAL, 128), false, true);
    Scene cm = scene(1, DIRECTIONAL, 10);
    cm.cm = CM_AD;
    add("colour material, default mode", cm, true);
    Scene cm2 = scene(2, DIRECTIONAL, 10);
    cm2.cm = CM_D;
    // Index into kCmFace, which apply passes to glColorMaterial; the other face keeps its own
    // diffuse.
    cm2.cmFace = 1;
    cm2.two = true;
    add("colour material on the back face, two-sided", cm2, true);
    Scene cm3 = scene(1, POSITIONAL, 10);
    cm3.cm = CM_S;
    cm3.two = true;
    add("colour material specular, positional, two-sided", cm3, true, true);
    add("two positional lights", scene(2, POSITIONAL, 10));
    Scene all = mixedScene(10);
    all.two = true;
    all.local = true;
    add("eight lights of every kind, two-sided, local viewer", all);
    Scene nz = scene(2, DIRECTIONAL, 10);
    // Lights and geometry share the scaling modelview here, so both the light positions and the
    // normals pass through it.
    nz.mv = nz.lightMv = modelview(2, 25, {0, 0, -5});
    nz.normalize = true;
    add("normalised normals of length 2.5 under a scaling modelview", nz, false, false, 2.5);
    // Copied from the normalizing scene with the mode switched. Rescaling undoes just the scale of
    // the matrix, so this case sends normals of length 1; length 2.5 would survive it.
    Scene rs = nz;
    rs.normalize = false;
    rs.rescale = true;
    add("rescaled normals under a scaling modelview", rs);
    // With lighting on but no light, what remains is emission plus the ambient term of the light
    // model, and the emission comes from the vertex colours.
    Scene none = scene(0, DIRECTIONAL, 10);
    none.cm = CM_E;
    add("no light, colour material emission", none, true);
    for (const DrawCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new context for each case, because apply relies on default state.
        Fix f;
        drawAndCheck(c);
    }
}

// A material change between Begin and End lights the vertices given
// before it with the old material and those after it with the new one.
TEST(LightDraw, MaterialBetweenBeginAndEnd)
{
    Fix f;
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat red[4] = {1, 0, 0, 1}, blue[4] = {0, 0, 1, 1};
    glMaterialfv(GL_FRONT, GL_DIFFUSE, red);
    // The default light 0 is directional along +z, so this normal makes the diffuse factor exactly
    // 1.
    glNormal3f(0, 0, 1);
    glBegin(GL_TRIANGLES);
    glVertex2f(0, 0);
    glVertex2f(1, 0);
    glVertex2f(0, 1);
    glMaterialfv(GL_FRONT, GL_DIFFUSE, blue);
    glVertex2f(2, 0);
    glVertex2f(3, 0);
    glVertex2f(2, 1);
    glEnd();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    const std::vector<Drawn> got = takeVertices();
    ASSERT_EQ(got.size(), 6u);
    // 0.2 * 0.2 ambient + diffuse.
    for (size_t i = 0; i < 6; i++) {
        // Device x is object x / 10: the first triangle spans 0 to 0.1 and the second 0.2 to 0.3,
        // so 0.15 tells them apart whatever their order.
        const bool first = got[i].v.ndc.x < 0.15f;
        // 0.04 * 255 = 10.2 gives 0x0A for the components with ambient alone, while 0.04 + 1
        // clamps to 0xFF. Alpha is that of the diffuse material.
        EXPECT_EQ(got[i].v.frontColor.Pack, first ? 0xFFFF0A0Au : 0xFF0A0AFFu) << i;
    }
    // Light commands stay outside Begin/End.
    glBegin(GL_POINTS);
    glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 2);
    glColorMaterial(GL_FRONT, GL_AMBIENT);
    glEnd();
    // The error flag keeps the first error until it is read, so it still shows here after glEnd.
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
}

// The raster colour under colour material is lit with the current colour.
TEST(LightDraw, RasterColourUnderColourMaterial)
{
    Fix f;
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glNormal3f(0, 0, 1);
    glColor4f(0.5f, 0.3f, 0.1f, 0.6f);
    glRasterPos2f(0, 0);
    GLfloat c[4];
    glGetFloatv(GL_CURRENT_RASTER_COLOR, c);
    // The default tracking feeds ambient and diffuse, so each component is colour * (0.2 + 1): 0.5
    // gives 0.6, or 153 of 255; 0.3 gives 91.8, rounded to 92; 0.1 gives 30.6, rounded to 31.
    // Alpha is the diffuse alpha, 0.6, and is not scaled.
    EXPECT_NEAR(c[0], 153 / 255.0, 1e-6);
    EXPECT_NEAR(c[1], 92 / 255.0, 1e-6);
    EXPECT_NEAR(c[2], 31 / 255.0, 1e-6);
    EXPECT_NEAR(c[3], 153 / 255.0, 1e-6);
}

// --- fog as it reaches the rasterizer ------------------------------------------------

namespace {

// The reference fog factor for a non-negative distance. Linear mode needs start and end to differ,
// as it divides by their difference. At distance 5, a range of 2 to 10 gives 5 / 8 = 0.625, and
// the reversed range 10 to 2 gives -3 / -8 = 0.375.
double fogFactor(GLenum mode, double density, double start, double end, double dist)
{
    double f;
    if (mode == GL_EXP)
        f = std::exp(-density * dist);
    else if (mode == GL_EXP2)
        f = std::exp(-(density * dist) * (density * dist));
    else
        f = (end - dist) / (end - start);
    // Linear fog leaves the range on both sides: at distance 15 the range 10 to 2 gives 1.625,
    // which becomes 1, and 2 to 10 gives -0.625, which becomes 0.
    return f < 0 ? 0 : f > 1 ? 1 : f;
}

} // namespace

// Points at eye distances in front of, at and behind the eye, for each mode:
// the fog field of every vertex handed to the rasterizer is the factor of its
// eye distance, clamped to [0, 1] (linear fog runs out of range on both sides,
// and in reverse when start lies beyond end).
TEST(FogDraw, EachModeAcrossEyeDistancesClamped)
{
    struct Case {
        GLenum mode;
        float density, start, end;
    };
    // Zero density must give factor 1 at each distance, and a start of -4 gives 0.6 already at
    // distance 0. Parameters that a mode does not use are set all the same.
    const Case cases[] = {
        {GL_EXP, 0.3f, 0, 1},     {GL_EXP, 2.0f, 0, 1},      {GL_EXP2, 0.15f, 0, 1}, {GL_EXP2, 0.0f, 0, 1},
        {GL_LINEAR, 1, 2, 10},    {GL_LINEAR, 1, 10, 2},     {GL_LINEAR, 1, -4, 6},
    };
    // Object z; a translation of -5 along z gives the eye z.
    const float zs[] = {5.0f, 4.0f, 2.5f, 0.0f, -1.0f, -5.0f, -15.0f, -40.0f};
    for (const Case &c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode) + " density " + std::to_string(c.density) + " start " +
                     std::to_string(c.start) + " end " + std::to_string(c.end));
        // A fresh context empties the recording, so the vertices counted below belong to this case
        // alone.
        Fix f;
        glLoadIdentity();
        glTranslatef(0, 0, -5);
        glEnable(GL_FOG);
        glFogi(GL_FOG_MODE, (GLint)c.mode);
        glFogf(GL_FOG_DENSITY, c.density);
        glFogf(GL_FOG_START, c.start);
        glFogf(GL_FOG_END, c.end);
        glBegin(GL_POINTS);
        // Each point gets its own x, from -4 to 3, and the eye distances run from 0 to 45, so the
        // whole row lies inside the view volume and none is clipped away.
        for (size_t k = 0; k < std::size(zs); k++)
            glVertex3f((float)k - 4.0f, 1.0f, zs[k]);
        glEnd();
        glFlush();
        ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        const std::vector<glfix::RecordedVertex> got = glfix::verticesOf("Points");
        ASSERT_EQ(got.size(), std::size(zs));
        // Points are compared by index, so this loop expects them in the order they were sent.
        for (size_t k = 0; k < got.size(); k++) {
            // Fog distance here is the depth along eye z, not the length of the eye vector; the x
            // and y offsets of the points do not count.
            const double dist = std::fabs(zs[k] - 5.0);
            const double want = fogFactor(c.mode, c.density, c.start, c.end, dist);
            EXPECT_NEAR(got[k].v.fog, want, 2e-6) << "eye distance " << dist;
            // The tolerance above would let a value just outside the range through, so the limits
            // are checked exactly.
            EXPECT_GE(got[k].v.fog, 0.0f);
            EXPECT_LE(got[k].v.fog, 1.0f);
        }
    }
}

// --- the raster position through glGet ------------------------------------------------

namespace {

// Reads n values, at most 4, of a state variable. The -9 filling stays visible where the query
// writes nothing.
std::vector<double> getv(GLenum pname, int n)
{
    GLdouble v[4] = {-9, -9, -9, -9};
    glGetDoublev(pname, v);
    return std::vector<double>(v, v + n);
}

// Starts from 2, which is neither GL_TRUE nor GL_FALSE, so a query that writes nothing fails both
// comparisons.
GLboolean rasterValid()
{
    GLboolean b = 2;
    glGetBooleanv(GL_CURRENT_RASTER_POSITION_VALID, &b);
    return b;
}

} // namespace

// Transformed to window coordinates, its distance from the eye, its colour
// unlit and lit, its texture coordinates through the texture matrix; a
// position outside the view volume is invalid and reads as zeros, and the
// next valid one is read again.
TEST(RasterPosGet, TransformedLitAndClipped)
{
    Fix f; // viewport 64 x 64, ortho over 20 x 20 x 200
    glLoadIdentity();
    glTranslatef(1, 2, -3);
    glColor4f(0.25f, 0.5f, 0.75f, 1.0f);
    glTexCoord4f(0.5f, 0.25f, 2.0f, 1.0f);
    glMatrixMode(GL_TEXTURE);
    glTranslatef(0.25f, 0, 0);
    // Back to the modelview, or later glLoadIdentity calls would reset the texture matrix instead.
    glMatrixMode(GL_MODELVIEW);
    glRasterPos3f(1, 2, 3); // eye (2, 4, 0)
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(rasterValid(), GL_TRUE);
    const std::vector<double> p = getv(GL_CURRENT_RASTER_POSITION, 4);
    // Eye (2, 4, 0) is (0.2, 0.4, 0) in device coordinates, so the window position is (38.4, 44.8)
    // and the depth is halfway, 0.5.
    EXPECT_NEAR(p[0], 32 + 32 * 0.2, 1e-4);
    EXPECT_NEAR(p[1], 32 + 32 * 0.4, 1e-4);
    EXPECT_NEAR(p[2], 0.5, 1e-6);
    EXPECT_NEAR(p[3], 1.0, 1e-7);
    GLint ip[4];
    glGetIntegerv(GL_CURRENT_RASTER_POSITION, ip);
    // The integer query rounds to nearest: 38.4 reads 38 and 44.8 reads 45.
    EXPECT_EQ(ip[0], 38);
    EXPECT_EQ(ip[1], 45);
    // The raster distance is the full length of the eye vector, sqrt(2 * 2 + 4 * 4 + 0).
    EXPECT_NEAR(getv(GL_CURRENT_RASTER_DISTANCE, 1)[0], std::sqrt(20.0), 1e-5);
    const std::vector<double> col = getv(GL_CURRENT_RASTER_COLOR, 4);
    // The stored colour is rounded to bytes: 0.25 * 255 = 63.75 reads as 64 / 255, and 127.5 as
    // 128 / 255.
    EXPECT_NEAR(col[0], 64 / 255.0, 1e-6);
    EXPECT_NEAR(col[1], 128 / 255.0, 1e-6);
    EXPECT_NEAR(col[2], 191 / 255.0, 1e-6);
    EXPECT_NEAR(col[3], 1.0, 1e-6);
    EXPECT_EQ(getv(GL_CURRENT_RASTER_INDEX, 1)[0], 1.0); // RGBA: the index reads 1
    const std::vector<double> tc = getv(GL_CURRENT_RASTER_TEXTURE_COORDS, 4);
    // The texture matrix adds 0.25 * q to s, giving 0.5 + 0.25 = 0.75; the other coordinates pass
    // unchanged.
    EXPECT_EQ(tc, (std::vector<double>{0.75, 0.25, 2.0, 1.0}));

    // w other than 1: the window position divides by it, the fourth value
    // is the clip w.
    glLoadIdentity();
    glRasterPos4f(2, -4, 0, 2);
    const std::vector<double> p4 = getv(GL_CURRENT_RASTER_POSITION, 4);
    // (2, -4, 0, 2) divides to (1, -2, 0), so device x and y are 0.1 and -0.2. The distance below
    // uses the divided point too.
    EXPECT_NEAR(p4[0], 32 + 32 * 0.1, 1e-4);
    EXPECT_NEAR(p4[1], 32 - 32 * 0.2, 1e-4);
    EXPECT_NEAR(p4[3], 2.0, 1e-7);
    EXPECT_NEAR(getv(GL_CURRENT_RASTER_DISTANCE, 1)[0], std::sqrt(1.0 + 4.0), 1e-5);

    // Lit: the default light straight above a normal along +z, default
    // material: 0.2 * 0.2 + 0.8 = 0.84 in red, green and blue.
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glNormal3f(0, 0, 1);
    // Colour and position are latched by this call, so the lighting state and normal have to be
    // set before it.
    glRasterPos2f(1, 1);
    const std::vector<double> lit = getv(GL_CURRENT_RASTER_COLOR, 4);
    // 0.84 * 255 = 214.2, stored as 214.
    for (int i = 0; i < 3; i++)
        EXPECT_NEAR(lit[i], 214 / 255.0, 1e-6) << i;
    EXPECT_NEAR(lit[3], 1.0, 1e-6);
    glDisable(GL_LIGHTING);

    // Outside the view volume (right of it, then beyond the far plane).
    const GLfloat outside[2][3] = {{11, 0, 0}, {0, 0, -150}};
    for (const GLfloat *v : outside) {
        glRasterPos3fv(v);
        EXPECT_EQ(rasterValid(), GL_FALSE);
        EXPECT_EQ(getv(GL_CURRENT_RASTER_POSITION, 4), (std::vector<double>{0, 0, 0, 0}));
    }
    // Starts from 7 so that the 0 must have been written by the query.
    GLint iv = 7;
    glGetIntegerv(GL_CURRENT_RASTER_POSITION_VALID, &iv);
    EXPECT_EQ(iv, 0);
    glRasterPos2f(-5, 5);
    EXPECT_EQ(rasterValid(), GL_TRUE);
    const std::vector<double> back = getv(GL_CURRENT_RASTER_POSITION, 4);
    // Device (-0.5, 0.5) lands at 32 - 16 and 32 + 16.
    EXPECT_NEAR(back[0], 16, 1e-4);
    EXPECT_NEAR(back[1], 48, 1e-4);
    EXPECT_NEAR(getv(GL_CURRENT_RASTER_DISTANCE, 1)[0], std::sqrt(50.0), 1e-5);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(RasterPosGet, ColourIndexMode)
{
    // Built without Fix, which asks for RGBA. The matrices stay the identity, so the view volume
    // is -1..1 and x = 2 falls outside it.
    glfix::GLContext ctx(OGL_INDEX | OGL_DEPTH, 16, 16);
    ASSERT_NE(ctx.gc, nullptr);
    glIndexf(5.25f);
    glRasterPos2f(0, 0);
    // The index keeps its fraction in the raster state; the integer query below returns 5.
    EXPECT_EQ(getv(GL_CURRENT_RASTER_INDEX, 1)[0], 5.25);
    GLint i = 0;
    glGetIntegerv(GL_CURRENT_RASTER_INDEX, &i);
    EXPECT_EQ(i, 5);
    glIndexi(12);
    glRasterPos2f(2, 0); // invalid: the index is not taken
    EXPECT_EQ(rasterValid(), GL_FALSE);
    glRasterPos2f(0.5f, 0);
    EXPECT_EQ(getv(GL_CURRENT_RASTER_INDEX, 1)[0], 12.0);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// --- light and material queries -----------------------------------------------------------

// Every light parameter reads back what was set, positions and spot
// directions in eye coordinates (the modelview at the time of the call, not
// at the time of the query); every material parameter of each face reads
// back what was set for that face; the light model through glGet.
TEST(LightQuery, WhatWasSetReadsBack)
{
    Fix f;
    glLoadIdentity();
    glTranslatef(1, 2, 3);
    glRotatef(90, 0, 0, 1); // x -> y, y -> -x
    // The negative component shows that light colours are stored unclamped.
    const GLfloat amb[4] = {0.1f, 0.2f, 0.3f, 0.4f}, dif[4] = {0.5f, -0.25f, 0.75f, 1.0f},
                  spe[4] = {1.0f, 0.0f, 0.5f, 0.25f};
    const GLfloat pos[4] = {1, 0, 0, 1}, dir[3] = {0, 2, 1}, dpos[4] = {0, 1, 0, 0};
    glLightfv(GL_LIGHT3, GL_AMBIENT, amb);
    glLightfv(GL_LIGHT3, GL_DIFFUSE, dif);
    glLightfv(GL_LIGHT3, GL_SPECULAR, spe);
    glLightfv(GL_LIGHT3, GL_POSITION, pos);
    glLightfv(GL_LIGHT3, GL_SPOT_DIRECTION, dir);
    glLightfv(GL_LIGHT5, GL_POSITION, dpos);
    glLightf(GL_LIGHT3, GL_SPOT_EXPONENT, 12.5f);
    glLighti(GL_LIGHT3, GL_SPOT_CUTOFF, 30);
    glLightf(GL_LIGHT3, GL_CONSTANT_ATTENUATION, 2.0f);
    glLightf(GL_LIGHT3, GL_LINEAR_ATTENUATION, 0.5f);
    glLightf(GL_LIGHT3, GL_QUADRATIC_ATTENUATION, 0.125f);
    glLoadIdentity(); // the query does not transform again
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    // Reads n values, at most 4, of a light parameter; -9 marks what the query left unwritten.
    auto light = [](GLenum l, GLenum p, int n) {
        GLfloat v[4] = {-9, -9, -9, -9};
        glGetLightfv(l, p, v);
        return std::vector<float>(v, v + n);
    };
    using V = std::vector<float>;
    EXPECT_EQ(light(GL_LIGHT3, GL_AMBIENT, 4), V(amb, amb + 4));
    EXPECT_EQ(light(GL_LIGHT3, GL_DIFFUSE, 4), V(dif, dif + 4));
    EXPECT_EQ(light(GL_LIGHT3, GL_SPECULAR, 4), V(spe, spe + 4));
    const V p = light(GL_LIGHT3, GL_POSITION, 4), d = light(GL_LIGHT3, GL_SPOT_DIRECTION, 3),
            dp = light(GL_LIGHT5, GL_POSITION, 4);
    // The rotation applies before the translation: (1, 0, 0) turns to (0, 1, 0) and moves to (1,
    // 3, 3). The direction (0, 2, 1) turns to (-2, 0, 1) with no translation and keeps its length;
    // with w = 0 the position of light 5 just turns.
    const V wantP = {1, 3, 3, 1}, wantD = {-2, 0, 1}, wantDp = {-1, 0, 0, 0};
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(p[i], wantP[i], 1e-6) << "position " << i;
        EXPECT_NEAR(dp[i], wantDp[i], 1e-6) << "directional position " << i;
    }
    for (int i = 0; i < 3; i++)
        EXPECT_NEAR(d[i], wantD[i], 1e-6) << "spot direction " << i;
    EXPECT_EQ(light(GL_LIGHT3, GL_SPOT_EXPONENT, 1)[0], 12.5f);
    EXPECT_EQ(light(GL_LIGHT3, GL_SPOT_CUTOFF, 1)[0], 30.0f);
    EXPECT_EQ(light(GL_LIGHT3, GL_CONSTANT_ATTENUATION, 1)[0], 2.0f);
    EXPECT_EQ(light(GL_LIGHT3, GL_LINEAR_ATTENUATION, 1)[0], 0.5f);
    EXPECT_EQ(light(GL_LIGHT3, GL_QUADRATIC_ATTENUATION, 1)[0], 0.125f);
    GLint iv[4];
    glGetLightiv(GL_LIGHT3, GL_POSITION, iv);
    EXPECT_EQ(iv[0], 1);
    EXPECT_EQ(iv[1], 3);
    EXPECT_EQ(iv[3], 1);
    // Integer queries round positions but stretch colours over the integer range, so 1.0 reads as
    // the largest integer.
    glGetLightiv(GL_LIGHT3, GL_SPECULAR, iv);
    EXPECT_EQ(iv[0], 2147483647);
    EXPECT_EQ(iv[1], 0);
    // Untouched lights keep their defaults: light 0's diffuse is white,
    // the others' black.
    EXPECT_EQ(light(GL_LIGHT0, GL_DIFFUSE, 4), (V{1, 1, 1, 1}));
    EXPECT_EQ(light(GL_LIGHT1, GL_DIFFUSE, 4), (V{0, 0, 0, 1}));
    EXPECT_EQ(light(GL_LIGHT1, GL_SPOT_CUTOFF, 1)[0], 180.0f);

    // Materials, each face its own.
    const GLfloat fa[4] = {0.5f, 0.25f, 0.125f, 1}, ba[4] = {0.0f, 0.75f, 1.0f, 0.5f}, em[4] = {0.3f, 0, 0, 1};
    // Sets both faces at once; the calls after it name one face, and the other face must then
    // still read its default.
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, spe);
    glMaterialfv(GL_FRONT, GL_AMBIENT, fa);
    glMaterialfv(GL_BACK, GL_DIFFUSE, ba);
    glMaterialfv(GL_BACK, GL_EMISSION, em);
    glMaterialf(GL_FRONT, GL_SHININESS, 64.0f);
    glMateriali(GL_BACK, GL_SHININESS, 5);
    const GLfloat idx[3] = {1, 4, 9};
    glMaterialfv(GL_FRONT, GL_COLOR_INDEXES, idx);
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    auto mat = [](GLenum face, GLenum p, int n) {
        GLfloat v[4] = {-9, -9, -9, -9};
        glGetMaterialfv(face, p, v);
        return std::vector<float>(v, v + n);
    };
    EXPECT_EQ(mat(GL_FRONT, GL_SPECULAR, 4), V(spe, spe + 4));
    EXPECT_EQ(mat(GL_BACK, GL_SPECULAR, 4), V(spe, spe + 4));
    EXPECT_EQ(mat(GL_FRONT, GL_AMBIENT, 4), V(fa, fa + 4));
    EXPECT_EQ(mat(GL_BACK, GL_AMBIENT, 4), (V{0.2f, 0.2f, 0.2f, 1}));
    EXPECT_EQ(mat(GL_BACK, GL_DIFFUSE, 4), V(ba, ba + 4));
    EXPECT_EQ(mat(GL_FRONT, GL_DIFFUSE, 4), (V{0.8f, 0.8f, 0.8f, 1}));
    EXPECT_EQ(mat(GL_BACK, GL_EMISSION, 4), V(em, em + 4));
    EXPECT_EQ(mat(GL_FRONT, GL_EMISSION, 4), (V{0, 0, 0, 1}));
    EXPECT_EQ(mat(GL_FRONT, GL_SHININESS, 1)[0], 64.0f);
    EXPECT_EQ(mat(GL_BACK, GL_SHININESS, 1)[0], 5.0f);
    EXPECT_EQ(mat(GL_FRONT, GL_COLOR_INDEXES, 3), V(idx, idx + 3));
    // The defaults are ambient index 0, and 1 for diffuse and specular.
    EXPECT_EQ(mat(GL_BACK, GL_COLOR_INDEXES, 3), (V{0, 1, 1}));

    // Under colour material the tracked parameter follows the current colour.
    glColorMaterial(GL_BACK, GL_EMISSION);
    // Enabling already copies the current colour into the back emission; the glColor4f after it
    // must update it again.
    glEnable(GL_COLOR_MATERIAL);
    glColor4f(0.0f, 0.5f, 0.25f, 1.0f);
    EXPECT_EQ(mat(GL_BACK, GL_EMISSION, 4), (V{0.0f, 0.5f, 0.25f, 1.0f}));
    // Tracking is set for the back face, so the front emission must stay at its default.
    EXPECT_EQ(mat(GL_FRONT, GL_EMISSION, 4), (V{0, 0, 0, 1}));
    glDisable(GL_COLOR_MATERIAL);

    // The light model.
    const GLfloat ma[4] = {0.05f, 0.1f, 0.15f, 0.2f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ma);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    glLightModelf(GL_LIGHT_MODEL_TWO_SIDE, 1.0f);
    GLfloat got[4];
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, got);
    EXPECT_EQ(V(got, got + 4), V(ma, ma + 4));
    // Both start false, so reading true proves that each query wrote its answer.
    GLboolean b[2] = {0, 0};
    glGetBooleanv(GL_LIGHT_MODEL_LOCAL_VIEWER, &b[0]);
    glGetBooleanv(GL_LIGHT_MODEL_TWO_SIDE, &b[1]);
    EXPECT_EQ(b[0], GL_TRUE);
    EXPECT_EQ(b[1], GL_TRUE);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}
