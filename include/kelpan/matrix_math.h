/* Matrix, vector and colour routines shared by the whole pipeline.
 *
 * Matrices are used with row vectors: a point v becomes v x M, so
 * component j of the result is sum_i v_i * m[i][j] and the translation lies
 * in row 3 (flat elements 12..14).  The summation order of each transform is
 * written once, here, and every path uses it, so immediate mode, arrays and
 * display lists give the same bits for the same vertex.
 *
 * The record types are plain C structs; the routines are C++ inline
 * functions (they are expanded in the per-vertex loops). */
#ifndef KELPAN_MATRIX_MATH_H
#define KELPAN_MATRIX_MATH_H

#include <GL/gl.h>

typedef GLfloat __glFloat;

typedef struct __glCoordRec {
    __glFloat x, y, z, w;
} __glCoord;

typedef struct __glCoord3Rec {
    __glFloat x, y, z;
} __glCoord3;

typedef struct __glColorRec {
    __glFloat r, g, b, a;
} __glColor;

/* A colour packed into one word: alpha in bits 24-31, red 16-23, green 8-15,
 * blue 0-7.  In colour-index mode the word holds the index times 16. */
typedef struct __glColorBands {
    GLubyte Blue, Green, Red, Alpha; /* memory order, lowest address first */
} __glColorBands;

typedef union PackedColorPipe {
    GLuint Pack;
    __glColorBands Bands;
} PackedColorPipe;

/* 4x4 matrix, m[row][column]; wColIs0001 is set exactly when the last column
 * is (0, 0, 0, 1), which lets the transforms skip computing w. */
typedef struct __glMatrixRec {
    __glFloat matrix[4][4];
    GLboolean wColIs0001;
} __glMatrixRec;

/* One modelview or projection stack entry. */
typedef struct __glTransformRec {
    __glMatrixRec matrix;
    __glMatrixRec inverseTranspose;
    __glMatrixRec mvp;               /* matrix x projection */
    GLubyte inverseTransposeNeeded;  /* 0 rotation+translation, 1 affine, 2 general */
    GLboolean inverseTransposeDone;  /* inverseTranspose is current */
    GLuint sequence;
    __glFloat Scale;                 /* length of row 0 of matrix */
} __glTransformRec;

#ifdef __cplusplus
extern "C" {
#endif

/* Reciprocal-square-root seed tables: exponent by biased exponent, mantissa
 * by (low exponent bit, top 8 mantissa bits). */
extern const GLubyte ExponentTBL[256];
extern const GLuint MantissaTBL[512];

/* Callable forms.  Sources come first, the destination last; the
 * destination may be one of the sources. */
void __glMakeIdentity(__glMatrixRec *m);
void __glCopyMatrix(const __glMatrixRec *src, __glMatrixRec *dst);
void __glMultMatrix(const __glMatrixRec *a, const __glMatrixRec *b, __glMatrixRec *out);
GLboolean __glInvertMatrix(const __glMatrixRec *m, __glMatrixRec *out);
void __glTransposeMatrix(const __glMatrixRec *m, __glMatrixRec *out);
/* out = v / |v| with a true square root; returns 1/|v|.  A zero (or
 * negative-squared) vector gives (0, 0, 0) and 0; a unit one is copied. */
__glFloat __glNormalize(const __glFloat v[3], __glFloat out[3]);

#ifdef __cplusplus
} /* extern "C" */

#include <bit>
#include <cmath>
#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

static_assert(sizeof(PackedColorPipe) == 4, "packed colour is one word");
static_assert(std::endian::native == std::endian::little,
              "PackedColorPipe's Bands assume a little-endian word");

/* --- Matrices ---------------------------------------------------------- */

inline void CalcWColFlag(__glMatrixRec *m)
{
    m->wColIs0001 = (m->matrix[0][3] == 0.0f && m->matrix[1][3] == 0.0f &&
                     m->matrix[2][3] == 0.0f && m->matrix[3][3] == 1.0f)
                        ? GL_TRUE
                        : GL_FALSE;
}

inline void inlineMakeIdentity(__glMatrixRec *m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m->matrix[r][c] = (r == c) ? 1.0f : 0.0f;
    m->wColIs0001 = GL_TRUE;
}

/* out = a x b.  Element (i, j) sums a[i][k] * b[k][j] for k = 0..3 in that
 * order. */
inline void inlineMultMatrix(const __glMatrixRec *a, const __glMatrixRec *b, __glMatrixRec *out)
{
    __glFloat t[4][4];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            t[i][j] = a->matrix[i][0] * b->matrix[0][j] + a->matrix[i][1] * b->matrix[1][j] +
                      a->matrix[i][2] * b->matrix[2][j] + a->matrix[i][3] * b->matrix[3][j];
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            out->matrix[i][j] = t[i][j];
    CalcWColFlag(out);
}

/* out = m^-1 by Gauss-Jordan elimination with partial pivoting.  A singular
 * matrix (an exactly zero pivot) stops the elimination: out keeps what was
 * reached and the result is GL_FALSE. */
inline GLboolean inlineInvertMatrix(const __glMatrixRec *m, __glMatrixRec *out)
{
    __glFloat a[4][4], inv[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            a[r][c] = m->matrix[r][c];
            inv[r][c] = (r == c) ? 1.0f : 0.0f;
        }
    GLboolean ok = GL_TRUE;
    for (int p = 0; p < 4; ++p) {
        int best = p;
        for (int r = p + 1; r < 4; ++r)
            if (std::fabs(a[r][p]) > std::fabs(a[best][p]))
                best = r;
        if (best != p)
            for (int c = 0; c < 4; ++c) {
                __glFloat s = a[p][c];
                a[p][c] = a[best][c];
                a[best][c] = s;
                s = inv[p][c];
                inv[p][c] = inv[best][c];
                inv[best][c] = s;
            }
        const __glFloat pivot = a[p][p];
        if (pivot == 0.0f) {
            ok = GL_FALSE;
            break;
        }
        for (int c = 0; c < 4; ++c) {
            a[p][c] /= pivot;
            inv[p][c] /= pivot;
        }
        for (int r = 0; r < 4; ++r) {
            if (r == p)
                continue;
            const __glFloat f = a[r][p];
            for (int c = 0; c < 4; ++c) {
                a[r][c] -= f * a[p][c];
                inv[r][c] -= f * inv[p][c];
            }
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out->matrix[r][c] = inv[r][c];
    CalcWColFlag(out);
    return ok;
}

/* out = m^T, with out's w-column flag recomputed for its new last column. */
inline void inlineTransposeMatrix(const __glMatrixRec *m, __glMatrixRec *out)
{
    __glFloat t[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            t[c][r] = m->matrix[r][c];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out->matrix[r][c] = t[r][c];
    CalcWColFlag(out);
}

/* Refreshes t->inverseTranspose and t->Scale and marks them current.  A
 * rotation-and-translation matrix (inverseTransposeNeeded 0) needs no
 * inversion: its rotation part is its own inverse transpose, and the
 * translation turns into the rotated, negated column 3. */
inline void inlineCalcInverseTranspose(__glTransformRec *t)
{
    const __glFloat(*m)[4] = t->matrix.matrix;
    t->inverseTransposeDone = GL_TRUE;
    if (t->inverseTransposeNeeded != 0) {
        __glMatrixRec inv;
        inlineInvertMatrix(&t->matrix, &inv);
        inlineTransposeMatrix(&inv, &t->inverseTranspose);
    } else {
        __glMatrixRec it = t->matrix;
        if (m[3][0] != 0.0f || m[3][1] != 0.0f || m[3][2] != 0.0f) {
            for (int r = 0; r < 3; ++r)
                it.matrix[r][3] = -(m[3][0] * m[r][0] + m[3][1] * m[r][1] + m[3][2] * m[r][2]);
            it.matrix[3][0] = 0.0f;
            it.matrix[3][1] = 0.0f;
            it.matrix[3][2] = 0.0f;
        }
        CalcWColFlag(&it);
        t->inverseTranspose = it;
    }
    t->Scale = std::sqrt(m[0][0] * m[0][0] + m[0][1] * m[0][1] + m[0][2] * m[0][2]);
}

/* The form the validation code calls, with its context. */
template <class Context>
inline void inlineCalcInverseTranspose(Context *, __glTransformRec *t)
{
    inlineCalcInverseTranspose(t);
}

/* --- Point transforms ---------------------------------------------------
 * out = (x, y[, z[, w]]) x m, each component summed x, y, z, w in that
 * order.  With m's wColIs0001 set, w is not computed: it is 1 for the two-
 * and three-component forms and the input w for the four-component form.
 * out may be v. */

inline void inlineTransform2(__glCoord *out, const __glCoord *v, const __glMatrixRec *m)
{
    const __glFloat(*a)[4] = m->matrix;
    const __glFloat x = v->x, y = v->y;
    const __glFloat ox = x * a[0][0] + y * a[1][0] + a[3][0];
    const __glFloat oy = x * a[0][1] + y * a[1][1] + a[3][1];
    const __glFloat oz = x * a[0][2] + y * a[1][2] + a[3][2];
    const __glFloat ow = m->wColIs0001 ? 1.0f : x * a[0][3] + y * a[1][3] + a[3][3];
    out->x = ox;
    out->y = oy;
    out->z = oz;
    out->w = ow;
}

/* The three-component sum of one point (F and M floats) or of one point
 * per lane (F and M vectors of floats, the matrix elements repeated in
 * every lane, for the batch transforms): one order for both, so a point
 * gets the same bits either way. */
template <class F, class M>
inline void transformLanes3(const F &x, const F &y, const F &z, const M (&a)[4][4], bool wColIs0001, F &ox, F &oy,
                            F &oz, F &ow)
{
    ox = x * a[0][0] + y * a[1][0] + z * a[2][0] + a[3][0];
    oy = x * a[0][1] + y * a[1][1] + z * a[2][1] + a[3][1];
    oz = x * a[0][2] + y * a[1][2] + z * a[2][2] + a[3][2];
    if (wColIs0001)
        ow = F{} + 1.0f;
    else
        ow = x * a[0][3] + y * a[1][3] + z * a[2][3] + a[3][3];
}

inline void inlineTransform3(__glCoord *out, const __glCoord *v, const __glMatrixRec *m)
{
    __glFloat ox, oy, oz, ow;
    transformLanes3(v->x, v->y, v->z, m->matrix, m->wColIs0001 != 0, ox, oy, oz, ow);
    out->x = ox;
    out->y = oy;
    out->z = oz;
    out->w = ow;
}

inline void inlineTransform4(__glCoord *out, const __glCoord *v, const __glMatrixRec *m)
{
    const __glFloat(*a)[4] = m->matrix;
    const __glFloat x = v->x, y = v->y, z = v->z, w = v->w;
    const __glFloat ox = x * a[0][0] + y * a[1][0] + z * a[2][0] + w * a[3][0];
    const __glFloat oy = x * a[0][1] + y * a[1][1] + z * a[2][1] + w * a[3][1];
    const __glFloat oz = x * a[0][2] + y * a[1][2] + z * a[2][2] + w * a[3][2];
    const __glFloat ow =
        m->wColIs0001 ? w : x * a[0][3] + y * a[1][3] + z * a[2][3] + w * a[3][3];
    out->x = ox;
    out->y = oy;
    out->z = oz;
    out->w = ow;
}

/* --- Normalisation ------------------------------------------------------ */

/* Reciprocal square root of d: an 8-bit table seed refined by one Newton
 * step.  The exponent index is masked to the table, so a NaN with its sign
 * bit set cannot read past it. */
inline __glFloat __glRecipSqrtSeeded(__glFloat d)
{
    const std::uint32_t D = std::bit_cast<std::uint32_t>(d);
    const std::uint32_t seed = (static_cast<std::uint32_t>(ExponentTBL[(D >> 23) & 0xFFu]) << 23) |
                               MantissaTBL[(D >> 15) & 0x1FFu];
    const __glFloat s = std::bit_cast<__glFloat>(seed);
    return s * 0.5f * (3.0f - d * (s * s));
}

/* out = v / |v|; returns |v|.  Callers pass nonzero vectors (a zero vector
 * gives zeros).  V and W are any records with x, y, z; out may be v. */
template <class V, class W>
inline __glFloat inlineNormalize(const V *v, W *out)
{
    const __glFloat x = v->x, y = v->y, z = v->z;
    const __glFloat d = x * x + y * y + z * z;
    const __glFloat s = __glRecipSqrtSeeded(d);
    out->x = x * s;
    out->y = y * s;
    out->z = z * s;
    return d * s;
}

inline __glFloat inlineNormalize(const __glFloat *v, __glFloat *out)
{
    const __glFloat x = v[0], y = v[1], z = v[2];
    const __glFloat d = x * x + y * y + z * z;
    const __glFloat s = __glRecipSqrtSeeded(d);
    out[0] = x * s;
    out[1] = y * s;
    out[2] = z * s;
    return d * s;
}

/* --- Colour clamp and pack ----------------------------------------------
 * Plain family: clamp without branches, |(|c| - |c - 1|) * 0.5 + 0.5|, scale
 * by 255 and round to nearest (ties to even) by adding 1.25 * 2^23, whose
 * low 8 mantissa bits are then the byte.
 *
 * The clamp formula alone turns NaN, the infinities and |c| >= 2^24 into
 * wrong bytes (c - 1 rounds back to c, or inf - inf is NaN, and a NaN's
 * payload bits would be taken as the byte).  So the component is first
 * limited to [-2, 2] with two compare-selects (minss/maxss, no branch), the
 * lower one written so that NaN selects -2: NaN and -inf give 0, +inf and
 * every large value 255, and finite components give exactly what the
 * formula gives. */

/* Branch-free selects: __glSelMax(c, lo) is c > lo ? c : lo and
 * __glSelMin(c, hi) is c < hi ? c : hi, so a NaN c selects the bound.  The
 * compiler keeps such ternaries as branches without -ffinite-math-only, so
 * the x86 forms use the min/max instructions, whose NaN rule is exactly
 * this one (the second operand is returned). */
#if defined(__SSE2__)
inline float __glSelMax(float c, float lo)
{
    return _mm_cvtss_f32(_mm_max_ss(_mm_set_ss(c), _mm_set_ss(lo)));
}
inline float __glSelMin(float c, float hi)
{
    return _mm_cvtss_f32(_mm_min_ss(_mm_set_ss(c), _mm_set_ss(hi)));
}
inline double __glSelMax(double c, double lo)
{
    return _mm_cvtsd_f64(_mm_max_sd(_mm_set_sd(c), _mm_set_sd(lo)));
}
inline double __glSelMin(double c, double hi)
{
    return _mm_cvtsd_f64(_mm_min_sd(_mm_set_sd(c), _mm_set_sd(hi)));
}
#else
inline float __glSelMax(float c, float lo) { return (c > lo) ? c : lo; }
inline float __glSelMin(float c, float hi) { return (c < hi) ? c : hi; }
inline double __glSelMax(double c, double lo) { return (c > lo) ? c : lo; }
inline double __glSelMin(double c, double hi) { return (c < hi) ? c : hi; }
#endif

inline GLuint __glClampPackByte(__glFloat c)
{
    c = __glSelMin(__glSelMax(c, -2.0f), 2.0f); /* NaN selects -2 */
    const __glFloat k = std::fabs((std::fabs(c) - std::fabs(c - 1.0f)) * 0.5f + 0.5f);
    const __glFloat t = k * 255.0f + 10485760.0f;
    return std::bit_cast<std::uint32_t>(t) & 0xFFu;
}

/* Components already scaled to 0..255 are clamped to [0, 255] by the same
 * two compare-selects alone (NaN selects 0): the absolute-value formula,
 * widened to that range, would round 255 - c and lose up to half a unit of
 * 255's last place, enough to move values just above a half down.  The
 * rounding is the plain family's. */
inline GLuint __glClampPackBytePreScaled(__glFloat c)
{
    c = __glSelMin(__glSelMax(c, 0.0f), 255.0f); /* NaN selects 0 */
    const __glFloat t = c + 10485760.0f;
    return std::bit_cast<std::uint32_t>(t) & 0xFFu;
}

inline GLuint ClampPackColor3(__glFloat r, __glFloat g, __glFloat b)
{
    return (__glClampPackByte(r) << 16) | (__glClampPackByte(g) << 8) | __glClampPackByte(b);
}

inline GLuint ClampPackColor3PreScaled(__glFloat r, __glFloat g, __glFloat b)
{
    return (__glClampPackBytePreScaled(r) << 16) | (__glClampPackBytePreScaled(g) << 8) |
           __glClampPackBytePreScaled(b);
}

inline GLuint ClampPackColor3MaxAlpha(__glFloat r, __glFloat g, __glFloat b)
{
    return 0xFF000000u | ClampPackColor3(r, g, b);
}

inline GLuint ClampPackColor4(__glFloat r, __glFloat g, __glFloat b, __glFloat a)
{
    return (__glClampPackByte(a) << 24) | ClampPackColor3(r, g, b);
}

/* _Sat family: the entries that use it are the saturating variants of the
 * colour commands, and the vertex arrays pack with it. Every path must give
 * the same byte for the same colour, so it is the plain family: one
 * clamp, one rounding rule (nearest, ties to even), NaN to 0. */
inline GLuint ClampPackColor3_Sat(__glFloat r, __glFloat g, __glFloat b) { return ClampPackColor3(r, g, b); }

/* Components already scaled to 0..255, for the lighting code: t = c * 2^24
 * - 127.5 * 2^24, exact in double, truncated to a 32-bit signed integer that
 * saturates at its limits (NaN taken as the lower limit); the top byte with
 * its top bit inverted is floor(c + 0.5) clamped to [0, 255]. */
inline std::uint32_t __glSatTopByte(double t)
{
    t = __glSelMin(__glSelMax(t, -2147483648.0), 2147483647.0); /* NaN selects the lower limit */
    const std::int32_t i = static_cast<std::int32_t>(t);
    return static_cast<std::uint32_t>(i) >> 24;
}

inline std::uint32_t __glSatByteBitsPreScaled(__glFloat c)
{
    return __glSatTopByte(static_cast<double>(c) * 16777216.0 - 2139095040.0);
}

inline GLuint ClampPackColor3PreScaled_Sat(__glFloat r, __glFloat g, __glFloat b)
{
    return ((__glSatByteBitsPreScaled(r) << 16) | (__glSatByteBitsPreScaled(g) << 8) |
            __glSatByteBitsPreScaled(b)) ^
           0x00808080u;
}

inline GLuint ClampPackColor3MaxAlpha_Sat(__glFloat r, __glFloat g, __glFloat b)
{
    return ClampPackColor3MaxAlpha(r, g, b);
}

inline GLuint ClampPackColor4_Sat(__glFloat r, __glFloat g, __glFloat b, __glFloat a)
{
    return ClampPackColor4(r, g, b, a);
}

#endif /* __cplusplus */

#endif /* KELPAN_MATRIX_MATH_H */
