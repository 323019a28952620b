// Vertex validation: everything a drawn vertex needs beyond its clip and
// window coordinates, computed late and only for the vertices that are
// drawn. One routine per combination of steps, so that none tests the state
// per vertex; the table maps the need bits of the current state to it.
#include "kelpan/context.h"
#include "pipe.h"
#include "geometry/assembly.h"
#include "geometry/geometry.h"
#include "light/light.h"

namespace {

enum : unsigned {
    kFront = __GL_NEED_FRONT, kBoth = __GL_NEED_BOTH, kTex = __GL_NEED_TEX, kNorm = __GL_NEED_NORM,
    kEye = __GL_NEED_EYE, kFog = __GL_NEED_FOG, kW = __GL_NEED_W
};

// The normals of the run occupy the ring slots from the first vertex's to
// the last vertex's; each slot is transformed once, however many vertices
// share it. The first slot is taken as stored, so the raster position's
// slot 64 works; later ones wrap within 0-63.
[[gnu::always_inline]] inline void transformNormals(__glContextRec *gc, const __glVertexRec *v, GLint n)
{
    __glVertexMachineRec *vx = &gc->vertex;
    __glTransformRec *t = gc->transform.modelView;
    if (!t->inverseTransposeDone)
        inlineCalcInverseTranspose(gc, t);
    const __glFloat(*it)[4] = t->inverseTranspose.matrix;
    __glFloat m00 = it[0][0], m01 = it[0][1], m02 = it[0][2];
    __glFloat m10 = it[1][0], m11 = it[1][1], m12 = it[1][2];
    __glFloat m20 = it[2][0], m21 = it[2][1], m22 = it[2][2];
    if (gc->state.enables.transform.rescale_normal) {
        const __glFloat s = t->Scale;
        m00 *= s, m01 *= s, m02 *= s;
        m10 *= s, m11 *= s, m12 *= s;
        m20 *= s, m21 *= s, m22 *= s;
    }
    const GLint first = v[0].nindex;
    GLint span = (GLint)v[n - 1].nindex - first;
    if (span < 0)
        span += 64;
    const bool normalize = gc->state.enables.transform.normalize != 0;
    GLint s = first;
    for (GLint i = 0; i <= span; ++i) {
        const __glCoord3 &in = vx->normal[s];
        __glCoord3 &out = vx->transformed_normal[s];
        const __glFloat x = in.x, y = in.y, z = in.z;
        __glFloat ox = x * m00 + y * m10 + z * m20;
        __glFloat oy = x * m01 + y * m11 + z * m21;
        __glFloat oz = x * m02 + y * m12 + z * m22;
        if (normalize) {
            const __glFloat len2 = ox * ox + oy * oy + oz * oz;
            const __glFloat q = __glRecipSqrtSeeded(len2);
            ox *= q;
            oy *= q;
            oz *= q;
        }
        out.x = ox;
        out.y = oy;
        out.z = oz;
        s = (s + 1) & 63;
    }
}

template <unsigned Bits>
[[gnu::always_inline]] inline void valVert(__glContextRec *gc, __glVertexRec *v, GLint n)
{
    if (n <= 0)
        return;
    __glVertexMachineRec *vx = &gc->vertex;
    if constexpr ((Bits & kEye) != 0) {
        const __glMatrixRec m = gc->transform.modelView->matrix;
        const GLint g0 = v[0].gindex;
        for (GLint k = 0; k < n; ++k)
            kgl_geom::eyeTransform<(Bits & kW) != 0>(&vx->eye[g0 + k], &vx->obj[g0 + k], &m);
    }
    if constexpr ((Bits & kFog) != 0)
        __glFogVertices(gc, v, n);
    if constexpr ((Bits & kNorm) != 0)
        transformNormals(gc, v, n);
    if constexpr ((Bits & kTex) != 0) {
        if (gc->methods.calcTexture)
            gc->methods.calcTexture(gc, v, n);
    }
    if constexpr ((Bits & kBoth) != 0) {
        if (__glColorProc *group = gc->methods.calcBothColors)
            if (__glColorProc f = group[vx->sparseIndex & 3])
                f(gc, v, n);
    } else if constexpr ((Bits & kFront) != 0) {
        if (__glColorProc *group = gc->methods.calcFrontColors)
            if (__glColorProc f = group[vx->sparseIndex & 3])
                f(gc, v, n);
    }
}

} // namespace

// The 72 routines, under their names: a prefix for the eye and fog steps and
// an ending for normals, texture coordinates and colours.
#define KGL_VAL_FAMILY(X, P, b)                                                                          \
    X(P, b) X(P##Front, b | 1) X(P##Both, b | 2) X(P##Tex, b | 4) X(P##TexFront, b | 5)                  \
    X(P##TexBoth, b | 6) X(P##Norm, b | 8) X(P##NormFront, b | 9) X(P##NormBoth, b | 10)                \
    X(P##NormTex, b | 12) X(P##NormTexFront, b | 13) X(P##NormTexBoth, b | 14)
#define KGL_VAL_ROUTINES(X)                                                                               \
    KGL_VAL_FAMILY(X, __glValVert, 0) KGL_VAL_FAMILY(X, __glValVertEye, 16)                               \
    KGL_VAL_FAMILY(X, __glValVertEyeW, 80) KGL_VAL_FAMILY(X, __glValVertFog, 32)                          \
    KGL_VAL_FAMILY(X, __glValVertFogEye, 48) KGL_VAL_FAMILY(X, __glValVertFogEyeW, 112)

extern "C" {
#define KGL_VAL_DEFINE(name, bits) \
    void name(__glContextRec *gc, __glVertexRec *v, GLint n) { valVert<(bits)>(gc, v, n); }
KGL_VAL_ROUTINES(KGL_VAL_DEFINE)
#undef KGL_VAL_DEFINE
}

namespace {

// W means nothing without the eye step, and Both supersedes Front.
constexpr unsigned canonicalNeeds(unsigned i)
{
    if (!(i & kEye))
        i &= ~kW;
    if (i & kBoth)
        i &= ~kFront;
    return i;
}

struct ValTable {
    __glValidateProc t[128];
};

constexpr ValTable makeValTable()
{
    __glValidateProc direct[128] = {};
#define KGL_VAL_SLOT(name, bits) direct[(bits)] = name;
    KGL_VAL_ROUTINES(KGL_VAL_SLOT)
#undef KGL_VAL_SLOT
    ValTable out{};
    for (unsigned i = 0; i < 128; ++i)
        out.t[i] = direct[canonicalNeeds(i)];
    return out;
}

constexpr ValTable kValTable = makeValTable();

constexpr bool tableComplete()
{
    for (unsigned i = 0; i < 128; ++i)
        if (!kValTable.t[i])
            return false;
    return true;
}
static_assert(tableComplete(), "every need combination has its routine");
static_assert(kValTable.t[3] == __glValVertBoth && kValTable.t[64] == __glValVert &&
                  kValTable.t[96] == __glValVertFog && kValTable.t[127] == __glValVertFogEyeWNormTexBoth &&
                  kValTable.t[76] == __glValVertNormTex && kValTable.t[17] == __glValVertEyeFront,
              "the table follows the need bits");

} // namespace

#define KGL_VAL_AT_(i) kValTable.t[i]
extern "C" const __glValidateProc __glValidateVertexTable[128] = {KGL_UNROLL_128(KGL_VAL_AT_, 0)};
#undef KGL_VAL_AT_
