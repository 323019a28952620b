// Texture-coordinate generation end to end: every generation mode under
// each kind of texture matrix (identity, affine, projective), read back
// through GL_4D_COLOR_TEXTURE feedback and compared with a reference
// computed in double precision from the same inputs.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

struct Ctx : glfix::GLContext {
    Ctx() : GLContext(OGL_RGBA, 64, 64) {}
};

struct Vtx {
    double o[4];   // object coordinates
    double n[3];   // normal
    double tc[4];  // the texture coordinate given with it
};

const Vtx kVerts[] = {
    {{0.1, 0.2, -0.3, 1.0}, {0.0, 0.0, 1.0}, {0.25, 0.75, 0.0, 1.0}},
    {{-0.4, 0.3, 0.2, 1.0}, {0.6, 0.0, 0.8}, {0.5, -1.0, 2.0, 1.0}},
    {{0.3, -0.5, 0.1, 2.0}, {0.0, -0.6, 0.8}, {1.5, 0.125, -0.5, 2.0}},
    {{-0.2, -0.1, -0.6, 1.0}, {0.48, 0.6, 0.64}, {0.0, 0.0, 1.0, 0.5}},
};

// Column-major, as glLoadMatrix takes them: a point p goes to M p.
typedef double Mat[16];

void matVec(const Mat m, const double v[4], double out[4])
{
    for (int r = 0; r < 4; r++)
        out[r] = m[r] * v[0] + m[4 + r] * v[1] + m[8 + r] * v[2] + m[12 + r] * v[3];
}

// Inverse of a matrix whose last row is (0, 0, 0, 1): rotation-scale part
// inverted by cofactors, translation carried back.
void invertAffine(const Mat m, Mat out)
{
    const double a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], i = m[10];
    const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
    const double inv[9] = {(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det,
                           (f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det,
                           (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det};
    memset(out, 0, sizeof(Mat));
    for (int r = 0; r < 3; r++)
        for (int col = 0; col < 3; col++)
            out[4 * col + r] = inv[3 * r + col];
    for (int r = 0; r < 3; r++)
        out[12 + r] = -(out[r] * m[12] + out[4 + r] * m[13] + out[8 + r] * m[14]);
    out[15] = 1.0;
}

struct Coord {
    GLenum mode;
    bool on;
    double objPlane[4], eyePlane[4];
};

struct GenSetup {
    const char *name;
    Coord c[4];
};

const GenSetup kSetups[] = {
    {"no generation",
     {{GL_EYE_LINEAR, false, {}, {}}, {GL_EYE_LINEAR, false, {}, {}}, {GL_EYE_LINEAR, false, {}, {}},
      {GL_EYE_LINEAR, false, {}, {}}}},
    {"object-linear",
     {{GL_OBJECT_LINEAR, true, {1, 2, 0.5, 0.25}, {}}, {GL_OBJECT_LINEAR, true, {-0.5, 0, 1, 1}, {}},
      {GL_EYE_LINEAR, false, {}, {}}, {GL_EYE_LINEAR, false, {}, {}}}},
    {"eye-linear",
     {{GL_EYE_LINEAR, true, {}, {0.5, -1, 2, 0.125}}, {GL_EYE_LINEAR, true, {}, {0, 1, -1, 3}},
      {GL_EYE_LINEAR, false, {}, {}}, {GL_EYE_LINEAR, false, {}, {}}}},
    {"sphere map",
     {{GL_SPHERE_MAP, true, {}, {}}, {GL_SPHERE_MAP, true, {}, {}}, {GL_EYE_LINEAR, false, {}, {}},
      {GL_EYE_LINEAR, false, {}, {}}}},
    {"mixed",
     {{GL_EYE_LINEAR, true, {}, {1, 0.5, 0, -0.25}}, {GL_OBJECT_LINEAR, true, {0.25, -1, 0.5, 2}, {}},
      {GL_EYE_LINEAR, true, {}, {0, 0, 1, 1}}, {GL_OBJECT_LINEAR, true, {0, 1, 0, 0.5}, {}}}},
    {"sphere s, eye-linear q",
     {{GL_SPHERE_MAP, true, {}, {}}, {GL_OBJECT_LINEAR, false, {}, {}}, {GL_EYE_LINEAR, false, {}, {}},
      {GL_EYE_LINEAR, true, {}, {0.5, 0.5, 0.5, 1}}}},
    // R alone reads eye coordinates that nothing else asks for.
    {"eye-linear r only",
     {{GL_EYE_LINEAR, false, {}, {}}, {GL_EYE_LINEAR, false, {}, {}}, {GL_EYE_LINEAR, true, {}, {2, -1, 0.5, 0.75}},
      {GL_EYE_LINEAR, false, {}, {}}}},
};

struct TexMatrix {
    const char *name;
    Mat m;
};

const TexMatrix kMatrices[] = {
    {"identity", {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    {"affine", {0.5, 0.25, 0, 0, -0.25, 2, 0.5, 0, 0, 1, 1.5, 0, 0.125, -0.5, 3, 1}},
    {"projective", {1, 0.5, 0, 0.25, 0, 1, 0.25, -0.5, 0.5, 0, 1, 0.75, 0.1, 0.2, 0.3, 1.5}},
};

// The modelview of every case: a rotation about (1, 1, 0), a uniform scale
// and a translation.
void modelview(Mat m)
{
    const double ang = 30.0 * M_PI / 180.0, c = std::cos(ang), s = std::sin(ang);
    const double x = 1 / std::sqrt(2.0), y = x, z = 0.0;
    const double k = 0.9;
    const double r[9] = {x * x * (1 - c) + c,     x * y * (1 - c) - z * s, x * z * (1 - c) + y * s,
                         y * x * (1 - c) + z * s, y * y * (1 - c) + c,     y * z * (1 - c) - x * s,
                         x * z * (1 - c) - y * s, y * z * (1 - c) + x * s, z * z * (1 - c) + c};
    memset(m, 0, sizeof(Mat));
    for (int row = 0; row < 3; row++)
        for (int col = 0; col < 3; col++)
            m[4 * col + row] = k * r[3 * row + col];
    m[12] = 0.1;
    m[13] = -0.05;
    m[14] = 0.2;
    m[15] = 1.0;
}

void reference(const GenSetup &su, const Mat mv, const Mat tm, const Vtx &v, double out[4])
{
    Mat inv;
    invertAffine(mv, inv);
    double eye[4];
    matVec(mv, v.o, eye);
    // Normals go through the inverse transpose: n' = n^T M^-1 on the 3x3.
    double ne[3];
    for (int j = 0; j < 3; j++)
        ne[j] = v.n[0] * inv[4 * j + 0] + v.n[1] * inv[4 * j + 1] + v.n[2] * inv[4 * j + 2];
    double c[4] = {v.tc[0], v.tc[1], v.tc[2], v.tc[3]};
    // Sphere map: reflect the unit eye vector about the normal.
    double len = std::sqrt(eye[0] * eye[0] + eye[1] * eye[1] + eye[2] * eye[2]);
    double u[3] = {eye[0] / len, eye[1] / len, eye[2] / len};
    double d = ne[0] * u[0] + ne[1] * u[1] + ne[2] * u[2];
    double rf[3] = {u[0] - 2 * d * ne[0], u[1] - 2 * d * ne[1], u[2] - 2 * d * ne[2]};
    double mm = 2 * std::sqrt(rf[0] * rf[0] + rf[1] * rf[1] + (rf[2] + 1) * (rf[2] + 1));
    for (int i = 0; i < 4; i++) {
        const Coord &k = su.c[i];
        if (!k.on)
            continue;
        if (k.mode == GL_OBJECT_LINEAR) {
            c[i] = k.objPlane[0] * v.o[0] + k.objPlane[1] * v.o[1] + k.objPlane[2] * v.o[2] + k.objPlane[3] * v.o[3];
        } else if (k.mode == GL_EYE_LINEAR) {
            // The plane as given is carried into eye space with M^-1.
            double pe[4];
            for (int j = 0; j < 4; j++)
                pe[j] = k.eyePlane[0] * inv[4 * j + 0] + k.eyePlane[1] * inv[4 * j + 1] +
                        k.eyePlane[2] * inv[4 * j + 2] + k.eyePlane[3] * inv[4 * j + 3];
            c[i] = pe[0] * eye[0] + pe[1] * eye[1] + pe[2] * eye[2] + pe[3] * eye[3];
        } else {
            c[i] = rf[i] / mm + 0.5;
        }
    }
    matVec(tm, c, out);
}

// Sets the generation state of one case, draws the points in feedback mode
// and compares their texture coordinates with the reference.
void runCase(const GenSetup &su, const TexMatrix &tm)
{
    Mat mv;
    modelview(mv);
    GLfloat mvf[16];
    for (int i = 0; i < 16; i++)
        mvf[i] = (GLfloat)mv[i];
    const GLenum coords[4] = {GL_S, GL_T, GL_R, GL_Q};
    const GLenum caps[4] = {GL_TEXTURE_GEN_S, GL_TEXTURE_GEN_T, GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixf(mvf);
    for (int i = 0; i < 4; i++) {
        const Coord &k = su.c[i];
        glTexGeni(coords[i], GL_TEXTURE_GEN_MODE, (GLint)k.mode);
        glTexGendv(coords[i], GL_OBJECT_PLANE, k.objPlane);
        glTexGendv(coords[i], GL_EYE_PLANE, k.eyePlane); // with the modelview in force
        if (k.on)
            glEnable(caps[i]);
        else
            glDisable(caps[i]);
    }
    glMatrixMode(GL_TEXTURE);
    glLoadMatrixd(tm.m);
    glMatrixMode(GL_MODELVIEW);
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);

    const size_t nv = sizeof kVerts / sizeof kVerts[0];
    std::vector<float> buf(nv * 13 + 8, -12345.0f);
    glFeedbackBuffer((GLsizei)buf.size(), GL_4D_COLOR_TEXTURE, buf.data());
    glRenderMode(GL_FEEDBACK);
    glBegin(GL_POINTS);
    for (const Vtx &v : kVerts) {
        glNormal3dv(v.n);
        glTexCoord4dv(v.tc);
        glVertex4dv(v.o);
    }
    glEnd();
    GLint n = glRenderMode(GL_RENDER);
    ASSERT_EQ(n, (GLint)(nv * 13));
    for (size_t k = 0; k < nv; k++) {
        const float *f = &buf[k * 13];
        ASSERT_EQ(f[0], (float)GL_POINT_TOKEN);
        double want[4];
        reference(su, mv, tm.m, kVerts[k], want);
        for (int i = 0; i < 4; i++)
            EXPECT_NEAR(f[9 + i], want[i], 2e-5 * (1.0 + std::fabs(want[i]))) << "vertex " << k << " coordinate " << i;
    }
}

TEST(TexGenFeedback, EveryModeUnderEveryTextureMatrix)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    glEnable(GL_TEXTURE_2D);
    for (const GenSetup &su : kSetups)
        for (const TexMatrix &tm : kMatrices) {
            SCOPED_TRACE(::testing::Message() << su.name << ", " << tm.name);
            runCase(su, tm);
        }
}

// Each generated coordinate alone, in a fresh context with lighting, fog
// and clip planes off: nothing else has asked for eye coordinates or
// normals, so the coordinate's own mode must.
TEST(TexGenFeedback, EachCoordinateAloneGetsWhatItReads)
{
    for (int i = 0; i < 4; i++)
        for (GLenum mode : {GL_EYE_LINEAR, GL_SPHERE_MAP}) {
            if (mode == GL_SPHERE_MAP && i >= 2)
                continue;
            SCOPED_TRACE(::testing::Message() << "coordinate " << i << " mode 0x" << std::hex << mode);
            Ctx g;
            ASSERT_NE(g.c, nullptr);
            glEnable(GL_TEXTURE_2D);
            GenSetup su = kSetups[0];
            su.c[i] = {mode, true, {}, {0.5, -1.0, 2.0, 0.75}};
            runCase(su, kMatrices[0]);
        }
}

// Without generation the coordinate reaches the rasterizer as given.
TEST(TexGenFeedback, PlainCoordinatePassesThrough)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    glEnable(GL_TEXTURE_2D);
    std::vector<float> buf(32, 0.0f);
    glFeedbackBuffer(32, GL_4D_COLOR_TEXTURE, buf.data());
    glRenderMode(GL_FEEDBACK);
    glBegin(GL_POINTS);
    glTexCoord2f(0.25f, 0.75f);
    glVertex2f(0, 0);
    glEnd();
    ASSERT_EQ(glRenderMode(GL_RENDER), 13);
    EXPECT_EQ(buf[9], 0.25f);
    EXPECT_EQ(buf[10], 0.75f);
    EXPECT_EQ(buf[11], 0.0f);
    EXPECT_EQ(buf[12], 1.0f);
}

} // namespace
