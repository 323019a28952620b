// A double-precision evaluation of the OpenGL 1.1 lighting equation (RGBA
// and colour index), shared by the lighting tests.
#ifndef KELPAN_TESTS_LIGHT_REFERENCE_H
#define KELPAN_TESTS_LIGHT_REFERENCE_H

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace lightref {

struct D3 {
    double x, y, z;
};
inline D3 operator+(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline D3 operator-(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline D3 operator*(D3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
inline double dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline D3 unit(D3 a)
{
    const double l = std::sqrt(dot(a, a));
    return l > 0 ? a * (1.0 / l) : a;
}

struct C4 {
    double r, g, b, a;
};

enum LightKind { DIRECTIONAL, POSITIONAL, SPOT, ATTENUATED, POSITIONAL_W2, SPOT_DIRECTIONAL };

struct RefLight {
    LightKind kind;
    C4 amb, dif, spe;
    double pos[4];      // as given, object coordinates
    double dir[3];      // spot direction as given
    double spotExp, cutoff;
    double k0, k1, k2;
};

struct RefMat {
    C4 amb, dif, spe, emi;
    double shin;
    double ca, cd, cs;
};

// Row-vector matrices, m[r][c], p' = p x M.
struct M4 {
    double m[4][4];
};

inline M4 identity()
{
    M4 r{};
    for (int i = 0; i < 4; i++)
        r.m[i][i] = 1;
    return r;
}

// A uniform scale s, a rotation about a tilted axis and a translation.
inline M4 modelview(double s, double angleDeg, D3 t)
{
    const D3 a = unit({1, 2, 3});
    const double c = std::cos(angleDeg * M_PI / 180), sn = std::sin(angleDeg * M_PI / 180), k = 1 - c;
    // Column-vector rotation R, stored transposed for row vectors.
    const double R[3][3] = {{c + a.x * a.x * k, a.x * a.y * k - a.z * sn, a.x * a.z * k + a.y * sn},
                            {a.y * a.x * k + a.z * sn, c + a.y * a.y * k, a.y * a.z * k - a.x * sn},
                            {a.z * a.x * k - a.y * sn, a.z * a.y * k + a.x * sn, c + a.z * a.z * k}};
    M4 r = identity();
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            r.m[i][j] = s * R[j][i];
    r.m[3][0] = t.x;
    r.m[3][1] = t.y;
    r.m[3][2] = t.z;
    return r;
}

inline void toFloat(const M4 &m, float out[16])
{
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            out[4 * r + c] = (float)m.m[r][c];
}

// p x M for a point with w.
inline void xform4(const M4 &m, const double p[4], double out[4])
{
    for (int j = 0; j < 4; j++)
        out[j] = p[0] * m.m[0][j] + p[1] * m.m[1][j] + p[2] * m.m[2][j] + p[3] * m.m[3][j];
}

inline D3 xform3(const M4 &m, D3 d)
{
    return {d.x * m.m[0][0] + d.y * m.m[1][0] + d.z * m.m[2][0], d.x * m.m[0][1] + d.y * m.m[1][1] + d.z * m.m[2][1],
            d.x * m.m[0][2] + d.y * m.m[1][2] + d.z * m.m[2][2]};
}

// Inverse of the upper 3x3.
inline void inverse3(const M4 &m, double inv[3][3])
{
    const double(*a)[4] = m.m;
    const double det = a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1]) -
                       a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0]) +
                       a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]);
    inv[0][0] = (a[1][1] * a[2][2] - a[1][2] * a[2][1]) / det;
    inv[0][1] = (a[0][2] * a[2][1] - a[0][1] * a[2][2]) / det;
    inv[0][2] = (a[0][1] * a[1][2] - a[0][2] * a[1][1]) / det;
    inv[1][0] = (a[1][2] * a[2][0] - a[1][0] * a[2][2]) / det;
    inv[1][1] = (a[0][0] * a[2][2] - a[0][2] * a[2][0]) / det;
    inv[1][2] = (a[0][2] * a[1][0] - a[0][0] * a[1][2]) / det;
    inv[2][0] = (a[1][0] * a[2][1] - a[1][1] * a[2][0]) / det;
    inv[2][1] = (a[0][1] * a[2][0] - a[0][0] * a[2][1]) / det;
    inv[2][2] = (a[0][0] * a[1][1] - a[0][1] * a[1][0]) / det;
}

// The eye-space normal as OpenGL defines it: n M^-T, then the rescale
// factor (the length of the inverse's third column, inverted), then
// normalisation.
inline D3 eyeNormal(const M4 &m, D3 n, bool rescale, bool normalize)
{
    double inv[3][3];
    inverse3(m, inv);
    // row vector n times (M^-1)^T: component j = sum_i n_i inv[j][i]
    D3 e = {n.x * inv[0][0] + n.y * inv[0][1] + n.z * inv[0][2], n.x * inv[1][0] + n.y * inv[1][1] + n.z * inv[1][2],
            n.x * inv[2][0] + n.y * inv[2][1] + n.z * inv[2][2]};
    if (rescale) {
        const double f = 1.0 / std::sqrt(inv[0][2] * inv[0][2] + inv[1][2] * inv[1][2] + inv[2][2] * inv[2][2]);
        e = e * f;
    }
    if (normalize)
        e = unit(e);
    return e;
}

enum CmMode { CM_OFF, CM_E, CM_S, CM_A, CM_D, CM_AD };
inline const GLenum kCmParam[] = {0, GL_EMISSION, GL_SPECULAR, GL_AMBIENT, GL_DIFFUSE, GL_AMBIENT_AND_DIFFUSE};
inline const GLenum kCmFace[] = {GL_FRONT, GL_BACK, GL_FRONT_AND_BACK};
inline const char *const kCmName[] = {"off", "E", "S", "A", "D", "AD"};

struct Scene {
    M4 mv;        // the modelview the vertices are drawn under
    M4 lightMv;   // the modelview the lights were given under
    std::vector<RefLight> lights;
    RefMat front, back;
    C4 modelAmb;
    bool local = false, two = false;
    CmMode cm = CM_OFF;
    int cmFace = 2;
    bool normalize = false, rescale = false;
};

// Per face: the eye-space light values of one light.
struct EyeLight {
    const RefLight *L;
    double P[4];   // eye position (w 0 directional)
    D3 s;          // unit spot direction in eye space
};

inline std::vector<EyeLight> eyeLights(const Scene &sc)
{
    std::vector<EyeLight> v;
    for (const RefLight &L : sc.lights) {
        EyeLight e;
        e.L = &L;
        xform4(sc.lightMv, L.pos, e.P);
        e.s = unit(xform3(sc.lightMv, {L.dir[0], L.dir[1], L.dir[2]}));
        v.push_back(e);
    }
    return v;
}

inline double pw(double x, double e) { return std::pow(x, e); }

// The unit vector VP from the eye-space vertex V toward light e, and (the
// result) the light's attenuation times its spotlight effect at V.
inline double towardLight(const EyeLight &e, D3 V, D3 &VP)
{
    const RefLight &L = *e.L;
    double att = 1;
    if (e.P[3] != 0) {
        const D3 P = {e.P[0] / e.P[3], e.P[1] / e.P[3], e.P[2] / e.P[3]};
        const D3 d = P - V;
        const double dist = std::sqrt(dot(d, d));
        VP = d * (1.0 / dist);
        att = 1.0 / (L.k0 + L.k1 * dist + L.k2 * dist * dist);
    } else {
        VP = unit({e.P[0], e.P[1], e.P[2]});
    }
    double spot = 1;
    if (L.cutoff != 180) {
        const double cs = -dot(VP, e.s);
        spot = cs >= std::cos(L.cutoff * M_PI / 180) ? pw(std::max(cs, 0.0), L.spotExp) : 0.0;
    }
    return att * spot;
}

// Hands light L to light id through the gl entries (all but the enable).
inline void loadLight(GLenum id, const RefLight &L)
{
    const GLfloat a[4] = {(GLfloat)L.amb.r, (GLfloat)L.amb.g, (GLfloat)L.amb.b, (GLfloat)L.amb.a};
    const GLfloat d[4] = {(GLfloat)L.dif.r, (GLfloat)L.dif.g, (GLfloat)L.dif.b, (GLfloat)L.dif.a};
    const GLfloat s[4] = {(GLfloat)L.spe.r, (GLfloat)L.spe.g, (GLfloat)L.spe.b, (GLfloat)L.spe.a};
    const GLfloat p[4] = {(GLfloat)L.pos[0], (GLfloat)L.pos[1], (GLfloat)L.pos[2], (GLfloat)L.pos[3]};
    const GLfloat dir[3] = {(GLfloat)L.dir[0], (GLfloat)L.dir[1], (GLfloat)L.dir[2]};
    glLightfv(id, GL_AMBIENT, a);
    glLightfv(id, GL_DIFFUSE, d);
    glLightfv(id, GL_SPECULAR, s);
    glLightfv(id, GL_POSITION, p);
    glLightfv(id, GL_SPOT_DIRECTION, dir);
    glLightf(id, GL_SPOT_EXPONENT, (GLfloat)L.spotExp);
    glLightf(id, GL_SPOT_CUTOFF, (GLfloat)L.cutoff);
    glLightf(id, GL_CONSTANT_ATTENUATION, (GLfloat)L.k0);
    glLightf(id, GL_LINEAR_ATTENUATION, (GLfloat)L.k1);
    glLightf(id, GL_QUADRATIC_ATTENUATION, (GLfloat)L.k2);
}

// One face of one vertex, RGBA: n the face's normal (already reversed for
// the back), V the eye-space vertex, m the current colour.
inline C4 litRGBA(const Scene &sc, const std::vector<EyeLight> &els, bool backFace, D3 n, D3 V, C4 m)
{
    RefMat mat = backFace ? sc.back : sc.front;
    const bool follows = sc.cm != CM_OFF && (sc.cmFace == 2 || sc.cmFace == (backFace ? 1 : 0));
    if (follows) {
        if (sc.cm == CM_E)
            mat.emi = m;
        if (sc.cm == CM_S)
            mat.spe = m;
        if (sc.cm == CM_A || sc.cm == CM_AD)
            mat.amb = m;
        if (sc.cm == CM_D || sc.cm == CM_AD)
            mat.dif = m;
    }
    double c[3] = {mat.emi.r + mat.amb.r * sc.modelAmb.r, mat.emi.g + mat.amb.g * sc.modelAmb.g,
                   mat.emi.b + mat.amb.b * sc.modelAmb.b};
    for (const EyeLight &e : els) {
        const RefLight &L = *e.L;
        D3 VP;
        const double f = towardLight(e, V, VP);
        const D3 h = unit(sc.local ? VP + unit(V * -1.0) : VP + D3{0, 0, 1});
        const double nl = dot(n, VP), nh = dot(n, h);
        const double sp = nl > 0 ? (nh > 0 ? pw(nh, mat.shin) : 0.0) : 0.0;
        const double dl = std::max(nl, 0.0);
        c[0] += f * (mat.amb.r * L.amb.r + dl * mat.dif.r * L.dif.r + sp * mat.spe.r * L.spe.r);
        c[1] += f * (mat.amb.g * L.amb.g + dl * mat.dif.g * L.dif.g + sp * mat.spe.g * L.spe.g);
        c[2] += f * (mat.amb.b * L.amb.b + dl * mat.dif.b * L.dif.b + sp * mat.spe.b * L.spe.b);
    }
    return {c[0], c[1], c[2], mat.dif.a};
}

// Colour index of one face, 12.4 fixed point as a real.
inline double litCI(const Scene &sc, const std::vector<EyeLight> &els, bool backFace, D3 n, D3 V)
{
    const RefMat &mat = backFace ? sc.back : sc.front;
    double S = 0, Dsum = 0;
    for (const EyeLight &e : els) {
        const RefLight &L = *e.L;
        D3 VP;
        const double f = towardLight(e, V, VP);
        const D3 h = unit(sc.local ? VP + unit(V * -1.0) : VP + D3{0, 0, 1});
        const double nl = std::max(dot(n, VP), 0.0), nh = std::max(dot(n, h), 0.0);
        if (nl == 0)
            continue;
        const double sli = 0.3 * L.spe.r + 0.59 * L.spe.g + 0.11 * L.spe.b;
        const double dli = 0.3 * L.dif.r + 0.59 * L.dif.g + 0.11 * L.dif.b;
        S += f * (nh > 0 ? pw(nh, mat.shin) : 0.0) * sli;
        Dsum += f * nl * dli;
    }
    const double s = std::min(S, 1.0);
    double ci = mat.ca + Dsum * (1 - s) * (mat.cd - mat.ca) + s * (mat.cs - mat.ca);
    if (ci > mat.cs)
        ci = mat.cs;
    return ci * 16;
}

inline int byteOf(double v) { return (int)std::lround(std::min(std::max(v, 0.0), 1.0) * 255); }

// Light i of a kind, at a place of its own.
inline RefLight light(LightKind kind, int i)
{
    RefLight L{};
    L.kind = kind;
    L.amb = {0.1 + 0.05 * i, 0.08, 0.05, 1};
    L.dif = {0.7, 0.6 - 0.05 * i, 0.5, 1};
    L.spe = {0.9, 0.8, 0.7 + 0.03 * i, 1};
    const double a = 0.7 * i;
    L.pos[0] = std::cos(a);
    L.pos[1] = std::sin(a) * 0.8;
    L.pos[2] = 1.5;
    L.pos[3] = 0;
    L.dir[0] = -L.pos[0];
    L.dir[1] = -L.pos[1];
    L.dir[2] = -1.5;
    L.spotExp = 0;
    L.cutoff = 180;
    L.k0 = 1;
    switch (kind) {
    case DIRECTIONAL:
        break;
    case POSITIONAL:
        L.pos[0] *= 4;
        L.pos[1] *= 4;
        L.pos[2] = 5;
        L.pos[3] = 1;
        break;
    case POSITIONAL_W2: // (2x, 2y, 2z, 2) stands at (x, y, z)
        L.pos[0] *= 8;
        L.pos[1] *= 8;
        L.pos[2] = 10;
        L.pos[3] = 2;
        break;
    case ATTENUATED:
        L.pos[0] *= 3;
        L.pos[1] *= 3;
        L.pos[2] = 4;
        L.pos[3] = 1;
        L.k0 = 0.25;
        L.k1 = 0.05;
        L.k2 = 0.01;
        break;
    case SPOT:
        L.pos[0] = 0.5 * i;
        L.pos[1] = 0.2;
        L.pos[2] = 6;
        L.pos[3] = 1;
        L.dir[0] = 0.1;
        L.dir[1] = -0.05;
        L.dir[2] = -1;
        L.spotExp = 10;
        L.cutoff = 30;
        break;
    case SPOT_DIRECTIONAL:
        L.cutoff = 60;
        L.spotExp = 2;
        L.dir[0] = -L.pos[0] * 0.8;
        break;
    }
    return L;
}

inline RefMat material(double shin, bool back)
{
    RefMat m{};
    m.amb = {0.2, 0.25, 0.3, 1};
    m.dif = back ? C4{0.3, 0.7, 0.4, 0.6} : C4{0.8, 0.5, 0.3, 0.75};
    m.spe = back ? C4{0.5, 0.5, 0.2, 1} : C4{0.6, 0.7, 0.8, 1};
    m.emi = back ? C4{0.0, 0.05, 0.1, 1} : C4{0.1, 0.0, 0.05, 1};
    m.shin = shin;
    m.ca = back ? 8 : 16;
    m.cd = back ? 60 : 100;
    m.cs = back ? 90 : 200;
    return m;
}

// n lights of a kind, materials with emission, a scene ambient.
inline Scene scene(int nLights, LightKind kind, double shin)
{
    Scene sc;
    sc.mv = sc.lightMv = modelview(1, 30, {0.5, -0.25, -4});
    for (int i = 0; i < nLights; i++)
        sc.lights.push_back(light(kind, i));
    sc.front = material(shin, false);
    sc.back = material(shin, true);
    sc.modelAmb = {0.2, 0.15, 0.1, 1};
    return sc;
}

// Eight lights of every kind.
inline Scene mixedScene(double shin)
{
    Scene sc = scene(0, DIRECTIONAL, shin);
    const LightKind kinds[8] = {DIRECTIONAL, POSITIONAL, SPOT, ATTENUATED,
                                POSITIONAL_W2, SPOT_DIRECTIONAL, DIRECTIONAL, POSITIONAL};
    for (int i = 0; i < 8; i++)
        sc.lights.push_back(light(kinds[i], i));
    return sc;
}

} // namespace lightref

#endif
