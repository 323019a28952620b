// Texture-coordinate generation: the TexGen commands and their queries,
// the choice of the per-vertex routine, the texture part of the vertex
// needs, and the routines that generate coordinates (object-linear,
// eye-linear, sphere map, any mix of them) and apply the texture matrix.
#include "kelpan/context.h"
#include "core/entries.h"
#include "core/state_core.h"
#include "texture/texture.h"

#include <cstdint>
#include <type_traits>

namespace {

// --- the per-vertex routines ------------------------------------------------------
// Every routine is one generation kind times one texture-matrix case; the
// matrix case is decided once per call and each case has its own loop.

enum class Gen { None, Object, Eye, Sphere };
// Identity needs no arithmetic, Affine leaves q as it is, and Full computes all four coordinates.
enum class Mat { Identity, Affine, Full };

// The texture matrix in locals, for one call.
struct MatLocals {
    // Filled by dispatch for the Affine and Full cases. For Identity it stays uninitialised, which
    // is allowed because applyMatrix doesn't read it there.
    __glFloat m[4][4];
};

template <Mat M>
[[gnu::always_inline]] inline void applyMatrix(const MatLocals &L, __glCoord *c)
{
    if constexpr (M == Mat::Identity) {
        (void)L;
        (void)c;
    } else {
        // All four inputs are read before any result is stored, because the coordinate is
        // transformed in place. The first index of m goes with the input coordinate, the second
        // with the output.
        const __glFloat s = c->x, t = c->y, r = c->z, q = c->w;
        const __glFloat(*m)[4] = L.m;
        const __glFloat os = s * m[0][0] + t * m[1][0] + r * m[2][0] + q * m[3][0];
        const __glFloat ot = s * m[0][1] + t * m[1][1] + r * m[2][1] + q * m[3][1];
        const __glFloat orr = s * m[0][2] + t * m[1][2] + r * m[2][2] + q * m[3][2];
        c->x = os;
        c->y = ot;
        c->z = orr;
        if constexpr (M == Mat::Full)
            c->w = s * m[0][3] + t * m[1][3] + r * m[2][3] + q * m[3][3];
    }
}

inline __glFloat dot4(const __glCoord &p, __glFloat x, __glFloat y, __glFloat z, __glFloat w)
{
    return p.x * x + p.y * y + p.z * z + p.w * w;
}

template <Gen G, Mat M>
void genLoop(__glContextRec *gc, __glVertexRec *v, GLint n, const MatLocals &L)
{
    const __glTextureState &ts = gc->state.texture;
    const __glVertexMachineRec *vx = &gc->vertex;
    // The planes are copied once before the loop, so the writes to the vertices can't force them
    // to be loaded again.
    const __glCoord ps = G == Gen::Object ? ts.s.objectPlaneEquation : ts.s.eyePlaneEquation;
    const __glCoord pt = G == Gen::Object ? ts.t.objectPlaneEquation : ts.t.eyePlaneEquation;
    const bool useW = gc->useW;
    for (GLint i = 0; i < n; i++, v++) {
        if constexpr (G == Gen::Object) {
            const __glCoord &o = vx->obj[v->gindex];
            // Without useW the stored object w is not consulted and 1 stands in for it.
            const __glFloat w = useW ? o.w : 1.0f;
            // These routines generate S and T only. R and Q keep what the vertex already holds,
            // and then pass through the matrix with the others.
            v->texture.x = dot4(ps, o.x, o.y, o.z, w);
            v->texture.y = dot4(pt, o.x, o.y, o.z, w);
        } else if constexpr (G == Gen::Eye) {
            const __glCoord &e = vx->eye[v->gindex];
            v->texture.x = dot4(ps, e.x, e.y, e.z, e.w);
            v->texture.y = dot4(pt, e.x, e.y, e.z, e.w);
        } else if constexpr (G == Gen::Sphere) {
            CalcSphereMapCoord(gc, v, &v->texture.x, &v->texture.y);
        } else {
            (void)ps;
            (void)pt;
            (void)useW;
            (void)vx;
        }
        applyMatrix<M>(L, &v->texture);
    }
}

template <Gen G>
void dispatch(__glContextRec *gc, __glVertexRec *v, GLint n)
{
    if (n <= 0)
        return;
    const __glTransformTexRec *tt = gc->transform.texture;
    MatLocals L;
    // With an identity matrix and nothing to generate there is no work at all, so that combination
    // has no loop.
    if (tt->matrixType == 0) {
        if constexpr (G != Gen::None)
            genLoop<G, Mat::Identity>(gc, v, n, L);
        return;
    }
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            L.m[i][j] = tt->matrix.matrix[i][j];
    // When the matrix's w column is 0, 0, 0, 1, the new q equals the old one, and the Affine loop
    // saves computing it.
    if (tt->matrix.wColIs0001)
        genLoop<G, Mat::Affine>(gc, v, n, L);
    else
        genLoop<G, Mat::Full>(gc, v, n, L);
}

// One coordinate of the mixed routine over a whole run. `which` picks the
// coordinate of the vertex's texture (0 s .. 3 q).
void mixedPass(__glContextRec *gc, __glVertexRec *v, GLint n, const __glTextureCoordState &cs, int which)
{
    const __glVertexMachineRec *vx = &gc->vertex;
    const bool useW = gc->useW;
    __glFloat __glCoord::*const field[4] = {&__glCoord::x, &__glCoord::y, &__glCoord::z, &__glCoord::w};
    __glFloat __glCoord::*f = field[which];
    // Each pass writes one coordinate and reads object, eye or normal data, never another texture
    // coordinate. That is why the passes can run in any order, as long as the matrix comes after
    // all of them.
    switch (cs.mode) {
    case GL_EYE_LINEAR: {
        const __glCoord p = cs.eyePlaneEquation;
        for (GLint i = 0; i < n; i++) {
            const __glCoord &e = vx->eye[v[i].gindex];
            v[i].texture.*f = dot4(p, e.x, e.y, e.z, e.w);
        }
        break;
    }
    case GL_OBJECT_LINEAR: {
        const __glCoord p = cs.objectPlaneEquation;
        for (GLint i = 0; i < n; i++) {
            const __glCoord &o = vx->obj[v[i].gindex];
            v[i].texture.*f = dot4(p, o.x, o.y, o.z, useW ? o.w : 1.0f);
        }
        break;
    }
    case GL_SPHERE_MAP:
        for (GLint i = 0; i < n; i++) {
            __glFloat s, t;
            CalcSphereMapCoord(gc, &v[i], &s, &t);
            // The sphere map yields two values at once; this pass keeps the one for its
            // coordinate. texGenv refuses the mode for R and Q, so which is 0 or 1 here.
            v[i].texture.*f = which == 0 ? s : t;
        }
        break;
    default:
        break;
    }
}

// --- the commands ---------------------------------------------------------------

__glTextureCoordState *coordState(__glContextRec *gc, GLenum coord)
{
    // Null means an unknown coordinate name, which both callers turn into GL_INVALID_ENUM.
    switch (coord) {
    case GL_S: return &gc->state.texture.s;
    case GL_T: return &gc->state.texture.t;
    case GL_R: return &gc->state.texture.r;
    case GL_Q: return &gc->state.texture.q;
    default: return nullptr;
    }
}

// An enum given as a number: toward zero, saturating, NaN 0.
inline GLint enumOf(GLint v) { return v; }
inline GLint enumOf(double v) { return kgl_state::truncSat(v); }
inline GLint enumOf(GLfloat v) { return enumOf((double)v); }

template <class T>
void texGenv(GLenum coord, GLenum pname, const T *params)
{
    __GL_SETUP();
    // Buffered vertices must be drawn with the old generation state before it changes.
    __glDrawBuffered(gc);
    __glTextureCoordState *cs = coordState(gc, coord);
    if (!cs) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    switch (pname) {
    case GL_TEXTURE_GEN_MODE: {
        // A null array is ignored without an error, but only after the coordinate and parameter
        // names have been accepted.
        if (!params)
            return;
        GLint mode = enumOf(params[0]);
        switch (mode) {
        case GL_EYE_LINEAR:
        case GL_OBJECT_LINEAR:
            break;
        case GL_SPHERE_MAP:
            // A sphere map has just two coordinates, so for R and Q the mode falls through to the
            // error.
            if (coord == GL_S || coord == GL_T)
                break;
            [[fallthrough]];
        default:
            __glSetError(gc, GL_INVALID_ENUM);
            return;
        }
        cs->mode = (GLenum)mode;
        break;
    }
    case GL_OBJECT_PLANE:
        if (!params)
            return;
        cs->objectPlaneEquation = {(GLfloat)params[0], (GLfloat)params[1], (GLfloat)params[2], (GLfloat)params[3]};
        break;
    case GL_EYE_PLANE: {
        if (!params)
            return;
        // Fixed in eye space with the modelview of this moment.
        const __glCoord p = {(GLfloat)params[0], (GLfloat)params[1], (GLfloat)params[2], (GLfloat)params[3]};
        // A plane transforms by the inverse transpose of the matrix that transforms points. If the
        // modelview moves z by -5, the plane (0, 0, 1, 0) becomes (0, 0, 1, 5) in eye space. The
        // inverse transpose is computed on demand, hence the test before its use.
        __glTransformRec *mv = gc->transform.modelView;
        if (!mv->inverseTransposeDone)
            inlineCalcInverseTranspose(gc, mv);
        inlineTransform4(&cs->eyePlaneEquation, &p, &mv->inverseTranspose);
        // The plane is also kept as the client gave it, next to the transformed one that
        // generation reads.
        cs->eyePlaneSet = p;
        break;
    }
    default:
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    // The mode decides both the routine and the vertex data it needs, so the choice is made anew
    // after each successful change.
    __glPickTexGenProcs(gc);
}

template <class T>
void texGen(GLenum coord, GLenum pname, T param)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    // The planes need four values, and the address of a single parameter is passed on below.
    // Refusing all but the mode here keeps texGenv from reading past it.
    if (pname != GL_TEXTURE_GEN_MODE) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    texGenv(coord, pname, &param);
}

template <class T>
void getTexGen(GLenum coord, GLenum pname, T *params)
{
    __GL_SETUP();
    const __glTextureCoordState *cs = coordState(gc, coord);
    const __glCoord *plane = nullptr;
    if (!cs) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    switch (pname) {
    case GL_TEXTURE_GEN_MODE:
        if (params)
            params[0] = (T)cs->mode;
        return;
    case GL_OBJECT_PLANE:
        plane = &cs->objectPlaneEquation;
        break;
    case GL_EYE_PLANE:
        // The query returns the plane in eye space, so it can differ from the values the client
        // set.
        plane = &cs->eyePlaneEquation;
        break;
    default:
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    if (!params)
        return;
    const GLfloat v[4] = {plane->x, plane->y, plane->z, plane->w};
    for (int i = 0; i < 4; i++) {
        // Integer queries cut plane values toward zero and saturate: 2.9 gives 2 and -2.9 gives
        // -2.
        if constexpr (std::is_integral_v<T>)
            params[i] = (T)kgl_state::truncSat(v[i]);
        else
            params[i] = (T)v[i];
    }
}

inline GLint texGenSize(GLenum pname)
{
    switch (pname) {
    case GL_TEXTURE_GEN_MODE: return 1;
    case GL_OBJECT_PLANE:
    case GL_EYE_PLANE: return 4;
    // The error code is returned negated, so a caller can tell it from an element count by its
    // sign.
    default: return -GL_INVALID_ENUM;
    }
}

} // namespace

extern "C" {

// Reflects the unit vector from the eye to the vertex about the normal, which is used as it stands
// and so must have unit length. For an eye position (0, 0, -5) and a normal (0.6, 0, 0.8), d is
// -0.8 and the reflection is (0.96, 0, 0.28). Then m2 is 2.56, its reciprocal root 0.625, and the
// result is about s = 0.8, t = 0.5.
void CalcSphereMapCoord(__glContextRec *gc, const __glVertexRec *v, __glFloat *s, __glFloat *t)
{
    const __glVertexMachineRec *vx = &gc->vertex;
    const __glCoord &eye = vx->eye[v->gindex];
    const __glCoord3 &nrm = vx->transformed_normal[v->nindex];
    __glCoord3 u;
    inlineNormalize(&eye, &u);
    const __glFloat d = nrm.x * u.x + nrm.y * u.y + nrm.z * u.z;
    const __glFloat rx = u.x - 2.0f * d * nrm.x;
    const __glFloat ry = u.y - 2.0f * d * nrm.y;
    const __glFloat rz = u.z - 2.0f * d * nrm.z;
    const __glFloat m2 = rx * rx + ry * ry + (rz + 1.0f) * (rz + 1.0f);
    // The sum is zero when the reflection is (0, 0, -1). The direction has no defined place on the
    // map then, and the reciprocal root would divide by zero, so the centre is returned.
    if (m2 == 0.0f) {
        *s = 0.5f;
        *t = 0.5f;
        return;
    }
    const __glFloat y = __glRecipSqrtSeeded(m2);
    *s = 0.5f * rx * y + 0.5f;
    *t = 0.5f * ry * y + 0.5f;
}

void __glCalcTexture(__glContextRec *gc, __glVertexRec *v, GLint n) { dispatch<Gen::None>(gc, v, n); }
void __glCalcObjectLinear(__glContextRec *gc, __glVertexRec *v, GLint n) { dispatch<Gen::Object>(gc, v, n); }
void __glCalcEyeLinear(__glContextRec *gc, __glVertexRec *v, GLint n) { dispatch<Gen::Eye>(gc, v, n); }
void __glCalcSphereMap(__glContextRec *gc, __glVertexRec *v, GLint n) { dispatch<Gen::Sphere>(gc, v, n); }

void __glCalcMixedTexture(__glContextRec *gc, __glVertexRec *v, GLint n)
{
    if (n <= 0)
        return;
    const __glTextureState &ts = gc->state.texture;
    const GLubyte *en = gc->state.enables.texture.texGen;
    // The modes count only for enabled coordinates, so both enables are tested along with them.
    const bool bothSphere = en[0] && en[1] && ts.s.mode == GL_SPHERE_MAP && ts.t.mode == GL_SPHERE_MAP;
    if (bothSphere) {
        // One reflection per vertex gives both coordinates.
        for (GLint i = 0; i < n; i++)
            CalcSphereMapCoord(gc, &v[i], &v[i].texture.x, &v[i].texture.y);
    } else {
        if (en[0])
            mixedPass(gc, v, n, ts.s, 0);
        if (en[1])
            mixedPass(gc, v, n, ts.t, 1);
    }
    if (en[2])
        mixedPass(gc, v, n, ts.r, 2);
    if (en[3])
        mixedPass(gc, v, n, ts.q, 3);
    // The matrix mixes all four coordinates, so it is applied once, when every enabled one has
    // been generated.
    dispatch<Gen::None>(gc, v, n);
}

void __glPickTexGenProcs(__glContextRec *gc)
{
    const GLubyte *en = gc->state.enables.texture.texGen;
    const __glTextureState &ts = gc->state.texture;
    // The mixed routine can handle every combination and is the fallback. The special routines
    // require S and T on in the same mode, with R and Q off; S alone, for example, stays with the
    // mixed one.
    __glTexProc p = __glCalcMixedTexture;
    if (en[0] && en[1] && !en[2] && !en[3] && ts.s.mode == ts.t.mode) {
        switch (ts.s.mode) {
        case GL_EYE_LINEAR: p = __glCalcEyeLinear; break;
        case GL_OBJECT_LINEAR: p = __glCalcObjectLinear; break;
        case GL_SPHERE_MAP: p = __glCalcSphereMap; break;
        default: break;
        }
    } else if (!en[0] && !en[1] && !en[2] && !en[3]) {
        p = __glCalcTexture;
    }
    gc->methods.calcTexture = p;
    // The needs must follow the routine, or it would read eye positions or normals that were never
    // computed.
    __glPickTexVertexNeeds(gc);
}

void __glPickTexVertexNeeds(__glContextRec *gc)
{
    GLuint &needs = gc->vertex.needs;
    const GLuint en = gc->rasterContext->Attrs.Enable.bits;
    // Feedback reports texture coordinates whether or not a target is
    // enabled; computing them in the pipeline gives vertices made by
    // clipping theirs too (interpolated, not generated from eye
    // coordinates that such a vertex never had).
    const bool wanted = (en & (RENABLE_Texture1D | RENABLE_Texture2D | RENABLE_Texture3D)) ||
                        gc->renderMode == GL_FEEDBACK;
    if (wanted && gc->raster.rgbMode) {
        needs |= __GL_NEED_TEX;
        // Every generated coordinate asks for what its mode reads: R and Q
        // as much as S and T.
        const __glTextureState &ts = gc->state.texture;
        const __glTextureCoordState *cs[4] = {&ts.s, &ts.t, &ts.r, &ts.q};
        // Object-linear coordinates add no bit here, and a coordinate whose generation is off is
        // skipped whatever its mode. A sphere map needs the normal as well as the eye position,
        // because it reflects one about the other.
        for (int i = 0; i < 4; i++) {
            if (!gc->state.enables.texture.texGen[i])
                continue;
            if (cs[i]->mode == GL_EYE_LINEAR)
                needs |= __GL_NEED_EYE;
            else if (cs[i]->mode == GL_SPHERE_MAP)
                needs |= __GL_NEED_EYE | __GL_NEED_NORM;
        }
    } else {
        // Only the texture bit is taken back. The eye and normal bits are left as they are, as
        // this function can't tell who else asked for them.
        needs &= ~(GLuint)__GL_NEED_TEX;
    }
}

void _out_TexGeni(GLenum coord, GLenum pname, GLint param) { texGen(coord, pname, param); }
void _out_TexGenf(GLenum coord, GLenum pname, GLfloat param) { texGen(coord, pname, param); }
void _out_TexGend(GLenum coord, GLenum pname, GLdouble param) { texGen(coord, pname, param); }
void _out_TexGeniv(GLenum coord, GLenum pname, const GLint *params) { texGenv(coord, pname, params); }
void _out_TexGenfv(GLenum coord, GLenum pname, const GLfloat *params) { texGenv(coord, pname, params); }
void _out_TexGendv(GLenum coord, GLenum pname, const GLdouble *params) { texGenv(coord, pname, params); }

void _out_GetTexGeniv(GLenum coord, GLenum pname, GLint *params) { getTexGen(coord, pname, params); }
void _out_GetTexGenfv(GLenum coord, GLenum pname, GLfloat *params) { getTexGen(coord, pname, params); }
void _out_GetTexGendv(GLenum coord, GLenum pname, GLdouble *params) { getTexGen(coord, pname, params); }

GLint __glTexGendv_size(GLenum pname) { return texGenSize(pname); }
GLint __glTexGenfv_size(GLenum pname) { return texGenSize(pname); }
GLint __glTexGeniv_size(GLenum pname) { return texGenSize(pname); }

} // extern "C"
