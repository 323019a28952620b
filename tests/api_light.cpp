// Lighting through the public API: lit triangles drawn with glBegin,
// glNormal, glColor and glVertex, their colours as they reach the
// rasterizer compared with a double-precision evaluation of the OpenGL 1.1
// lighting equation; materials changed between Begin and End; the raster
// colour under colour material.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/rtest.h"
#include "light_reference.h"
#include "gl_fixture.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace lightref;

// A fresh context whose projection maps x and y from [-10, 10] to [-1, 1] and eye z to -z/100, the
// factors drawAndCheck repeats by hand. The modelview stack is left selected because apply loads
// its matrices without choosing a mode.
struct Fix : glfix::GLContext {
    Fix() : GLContext(OGL_RGBA | OGL_DEPTH, 64, 64)
    {
        glViewport(0, 0, 64, 64);
        glMatrixMode(GL_PROJECTION);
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

// Sets the whole scene in an order that matters. It only turns switches on and never off, so it
// needs a context still in its initial state.
void apply(const Scene &sc)
{
    // GL transforms a light's position and direction by the modelview current when they are set,
    // so the lights' matrix goes in first and the vertices' own matrix replaces it at the end.
    float m[16];
    toFloat(sc.lightMv, m);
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
    // This comes after the materials, since enabling colour material overwrites the tracked ones
    // with the current colour. The mode is chosen before the enable; otherwise the default,
    // ambient and diffuse of both faces, would take that colour first.
    if (sc.cm != CM_OFF) {
        glColorMaterial(kCmFace[sc.cmFace], kCmParam[sc.cm]);
        glEnable(GL_COLOR_MATERIAL);
    }
    toFloat(sc.mv, m);
    glLoadMatrixf(m);
}

struct In {
    double obj[4];
    D3 normal;
    C4 color;
};

using Drawn = glfix::RecordedVertex;

// Flushes so that pending triangles reach the record, then empties it, so a later call returns
// only what was drawn since.
std::vector<Drawn> takeVertices()
{
    glFlush();
    std::vector<Drawn> out = glfix::verticesOf("Polygons");
    RenRecordClear();
    return out;
}

::testing::AssertionResult near(GLuint got, const C4 &ref)
{
    // The packed word holds alpha in its top byte, then red, green and blue: 0xFFFF0A0A splits
    // into 255, 255, 10, 10.
    const int want[4] = {byteOf(ref.a), byteOf(ref.r), byteOf(ref.g), byteOf(ref.b)};
    const int have[4] = {(int)(got >> 24), (int)((got >> 16) & 0xFF), (int)((got >> 8) & 0xFF), (int)(got & 0xFF)};
    // Each channel may differ by up to 2 steps of 255, room for single-precision arithmetic
    // against the double-precision reference.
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
    double normalLen = 1.0;
    // One normal per triangle, sent before its first vertex only. Without colors no glColor is
    // issued and the current colour stays white.
    bool sharedNormals = false;
    bool colors = false;
};

// Draws eight triangles of both facings and checks every vertex that
// reaches the rasterizer: its face's colour, by the reference.
void drawAndCheck(const DrawCase &c)
{
    // The fixed seed gives each case the same vertices, so a failure can be repeated.
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> u(-1, 1), c01(0, 1);
    std::vector<In> in(24);
    for (size_t k = 0; k < in.size(); k++) {
        In &v = in[k];
        // The positions stay well within the view volume: a clipped triangle would change the
        // vertex count asserted after the draw.
        v.obj[0] = u(rng) * 4;
        v.obj[1] = u(rng) * 4;
        v.obj[2] = u(rng) * 2;
        v.obj[3] = 1;
        v.normal = unit({u(rng), u(rng), u(rng)}) * c.normalLen;
        // The second and third vertices copy the first one's normal: k = 5 takes it from 5 - 2 =
        // 3.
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
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    const std::vector<Drawn> got = takeVertices();
    ASSERT_EQ(got.size(), in.size());

    const std::vector<EyeLight> els = eyeLights(c.sc);
    std::vector<D3> ev(in.size()), ndc(in.size());
    for (size_t k = 0; k < in.size(); k++) {
        double e[4];
        // The reference starts from the values rounded to float, as GL received them.
        const double o[4] = {(float)in[k].obj[0], (float)in[k].obj[1], (float)in[k].obj[2], 1};
        xform4(c.sc.mv, o, e);
        ev[k] = {e[0], e[1], e[2]};
        // The fixture's projection by hand: eye (5, -2, 10) becomes (0.5, -0.2, -0.1).
        ndc[k] = {e[0] / 10, e[1] / 10, -e[2] / 100};
    }
    for (size_t i = 0; i < got.size(); i++) {
        // Matches a recorded vertex to the nearest input in x and y, so the check does not depend
        // on the order in which triangles reach the rasterizer.
        size_t k = 0;
        double best = 1e9;
        for (size_t j = 0; j < in.size(); j++) {
            const double d = std::fabs(got[i].v.ndc.x - ndc[j].x) + std::fabs(got[i].v.ndc.y - ndc[j].y);
            if (d < best)
                best = d, k = j;
        }
        ASSERT_LT(best, 1e-4) << "vertex " << i << " matches no input vertex";
        // First vertex of the triangle k belongs to: k = 7 gives 6.
        const size_t t = k - k % 3;
        // Twice the signed area; negative means clockwise, which is back-facing under GL's default
        // winding. With one-sided lighting such a triangle still uses the front colour.
        const double area = (ndc[t + 1].x - ndc[t].x) * (ndc[t + 2].y - ndc[t].y) -
                            (ndc[t + 2].x - ndc[t].x) * (ndc[t + 1].y - ndc[t].y);
        const bool back = c.sc.two && area < 0;
        EXPECT_EQ(got[i].colorIsBack, back ? 1 : 0) << "vertex " << k;
        const D3 n = eyeNormal(c.sc.mv, {(float)in[k].normal.x, (float)in[k].normal.y, (float)in[k].normal.z},
                               c.sc.rescale, c.sc.normalize);
        C4 m = c.colors ? C4{(float)in[k].color.r, (float)in[k].color.g, (float)in[k].color.b, (float)in[k].color.a}
                        : C4{1, 1, 1, 1};
        // A back face is lit with its normal reversed, as two-sided lighting requires.
        const C4 ref = litRGBA(c.sc, els, back, back ? n * -1.0 : n, ev[k], m);
        const GLuint word = back ? got[i].v.backColor.Pack : got[i].v.frontColor.Pack;
        EXPECT_TRUE(near(word, ref)) << "vertex " << k << (back ? " back" : " front");
    }
}

} // namespace

TEST(LightDraw, LitTrianglesReachTheRasterizerWithTheirColours)
{
    std::vector<DrawCase> cases;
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
    // Lights and vertices share this matrix, so the lights are transformed by the scale as well.
    nz.mv = nz.lightMv = modelview(2, 25, {0, 0, -5});
    nz.normalize = true;
    add("normalised normals of length 2.5 under a scaling modelview", nz, false, false, 2.5);
    // Keeps the scaling modelview of nz, but with normals of length one: rescaling undoes the
    // matrix's scale and does not normalise the length given.
    Scene rs = nz;
    rs.normalize = false;
    rs.rescale = true;
    add("rescaled normals under a scaling modelview", rs);
    Scene none = scene(0, DIRECTIONAL, 10);
    none.cm = CM_E;
    add("no light, colour material emission", none, true);
    for (const DrawCase &c : cases) {
        SCOPED_TRACE(c.name);
        // A new context for each case, so no light, switch or material carries over from the one
        // before.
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
    // Light 0 starts with white diffuse light shining along the z axis, so a normal of (0, 0, 1)
    // receives the full diffuse colour.
    glMaterialfv(GL_FRONT, GL_DIFFUSE, red);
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
        // The projection divides x by 10: the first triangle lies at 0 and 0.1, the second at 0.2
        // and 0.3.
        const bool first = got[i].v.ndc.x < 0.15f;
        // 0.04 * 255 rounds to 10, or 0x0A, in the channels without diffuse; the lit channel
        // reaches 1.04 and is clamped to 0xFF.
        EXPECT_EQ(got[i].v.frontColor.Pack, first ? 0xFFFF0A0Au : 0xFF0A0AFFu) << i;
    }
    // Light commands stay outside Begin/End.
    glBegin(GL_POINTS);
    // glGetError is not allowed between Begin and End either, so the error is read after glEnd.
    glLightf(GL_LIGHT0, GL_SPOT_EXPONENT, 2);
    glColorMaterial(GL_FRONT, GL_AMBIENT);
    glEnd();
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
    // The colour must be set before glRasterPos, which lights and stores the raster colour at that
    // moment. By default it feeds both ambient and diffuse.
    glColor4f(0.5f, 0.3f, 0.1f, 0.6f);
    glRasterPos2f(0, 0);
    GLfloat c[4];
    glGetFloatv(GL_CURRENT_RASTER_COLOR, c);
    // Diffuse plus 0.2 ambient gives 1.2 times the colour: 0.5 becomes 0.6, or 153; 0.3 becomes
    // 0.36, or 91.8 rounded to 92; 0.1 becomes 0.12, or 30.6 rounded to 31. Alpha is the diffuse
    // alpha alone, 0.6. The tight tolerance expects a colour held in whole steps of 255.
    EXPECT_NEAR(c[0], 153 / 255.0, 1e-6);
    EXPECT_NEAR(c[1], 92 / 255.0, 1e-6);
    EXPECT_NEAR(c[2], 31 / 255.0, 1e-6);
    EXPECT_NEAR(c[3], 153 / 255.0, 1e-6);
}
