// The glColor and glIndex entries. glColor comes in four variants: RGBA with
// lighting off (_RGB: float colour and packed current colour), RGBA with
// lighting on (_RGB_lit: float colour only, into the next ring slot),
// colour index (_cmap: the exact GL conversion, nothing packed) and the
// saturating packer (_RGB_Sat, float and double only). One template per
// variant serves every component type through the conversion table below.
#include "kelpan/context.h"
#include "core/entries.h"
#include "geometry/conversions.h"

#include <bit>
#include <cstdint>
#include <type_traits>

namespace {

using namespace kgl_conv;

enum Kind { K_RGB, K_LIT, K_SAT, K_CMAP };

// One colour, converted for the _RGB family: the float colour and, when
// Packed, the packed word (alpha byte 255 for three components).
template <Kind K, int N, class T>
[[gnu::always_inline]] inline void convertRGB(const T *c, __glColor *f, GLuint *packed)
{
    using C = Comp<T>;
    if constexpr (C::isFloat) {
        f->r = (__glFloat)c[0];
        f->g = (__glFloat)c[1];
        f->b = (__glFloat)c[2];
        f->a = (N == 4) ? (__glFloat)c[3] : 1.0f;
        if (packed) {
            if constexpr (K == K_SAT)
                *packed = (N == 4) ? ClampPackColor4_Sat(f->r, f->g, f->b, f->a)
                                   : ClampPackColor3MaxAlpha_Sat(f->r, f->g, f->b);
            else
                *packed = (N == 4) ? ClampPackColor4(f->r, f->g, f->b, f->a)
                                   : ClampPackColor3MaxAlpha(f->r, f->g, f->b);
        }
    } else {
        const GLuint r = C::byte(c[0]), g = C::byte(c[1]), b = C::byte(c[2]);
        const GLuint a = (N == 4) ? C::byte(c[3]) : 255u;
        f->r = (__glFloat)r * kByteScale;
        f->g = (__glFloat)g * kByteScale;
        f->b = (__glFloat)b * kByteScale;
        f->a = (N == 4) ? (__glFloat)a * kByteScale : 1.0f;
        if (packed)
            *packed = (a << 24) | (r << 16) | (g << 8) | b;
    }
}

template <Kind K, int N, class T>
[[gnu::always_inline]] inline void setColor(const T *c)
{
    __glContextRec *gc = __gl.context;
    __glVertexMachineRec *vx = &gc->vertex;
    if constexpr (K == K_RGB || K == K_SAT) {
        // Lighting off: the current slot is overwritten in place; the
        // vertices take the packed word.
        GLuint packed;
        convertRGB<K, N>(c, &vx->matcolor[vx->nC], &packed);
        gc->state.current.color = packed;
        gc->constcolor = GL_FALSE;
        if (N == 4 && (packed >> 24) != 255u)
            gc->useAlpha = GL_TRUE;
    } else if constexpr (K == K_LIT) {
        // Lighting on: a slot that a buffered vertex points at is kept, and
        // the colour goes into the next one.
        const GLubyte s = (GLubyte)((vx->nC + vx->coloradj) & 63);
        __glColor *f = &vx->matcolor[s];
        convertRGB<K, N>(c, f, nullptr);
        vx->coloradj = 0;
        vx->nC = s;
        if constexpr (N == 4) {
            bool opaque;
            if constexpr (Comp<T>::isFloat)
                opaque = f->a == 1.0f;  // NaN is not opaque
            else
                opaque = Comp<T>::byte(c[3]) == 255u;
            if (!opaque)
                gc->useAlpha = GL_TRUE;
        }
    } else {
        // Colour index: the float colour for lighting, exact and unclamped.
        __glColor *f = &vx->matcolor[vx->nC];
        f->r = Comp<T>::exact(c[0]);
        f->g = Comp<T>::exact(c[1]);
        f->b = Comp<T>::exact(c[2]);
        f->a = (N == 4) ? Comp<T>::exact(c[3]) : 1.0f;
        if constexpr (N == 4)
            gc->useAlpha = GL_TRUE;
    }
}

template <Kind K, class T, class... R>
[[gnu::always_inline]] inline void colorArgs(T a, R... r)
{
    const T c[] = {a, static_cast<T>(r)...};
    setColor<K, 1 + (int)sizeof...(R)>(c);
}

// --- index ----------------------------------------------------------------

template <class T>
[[gnu::always_inline]] inline void indexRGB(T v)
{
    __gl.context->state.current.userColorIndex = (__glFloat)v;
}

template <class T>
[[gnu::always_inline]] inline void indexCmap(T v)
{
    __glContextRec *gc = __gl.context;
    gc->state.current.userColorIndex = (__glFloat)v;
    gc->constcolor = GL_FALSE;
    gc->state.current.color = fixedIndex(v);
}

} // namespace

// The sixteen entries of one variant and one component count:
// prefix/suffix give the names (_Color3b_RGB, _inv_Color3b_cmap ...).
#define KGL_COLOR3_(pre, t, suf, K, T)                                                \
    void pre##3##t##suf(T r, T g, T b) { colorArgs<K>(r, g, b); }                     \
    void pre##3##t##v##suf(const T *v) { setColor<K, 3>(v); }
#define KGL_COLOR4_(pre, t, suf, K, T)                                                \
    void pre##4##t##suf(T r, T g, T b, T a) { colorArgs<K>(r, g, b, a); }             \
    void pre##4##t##v##suf(const T *v) { setColor<K, 4>(v); }
#define KGL_COLOR_TYPES_(X, pre, suf, K)                                              \
    X(pre, b, suf, K, GLbyte)                                                         \
    X(pre, d, suf, K, GLdouble)                                                       \
    X(pre, f, suf, K, GLfloat)                                                        \
    X(pre, i, suf, K, GLint)                                                          \
    X(pre, s, suf, K, GLshort)                                                        \
    X(pre, ub, suf, K, GLubyte)                                                       \
    X(pre, ui, suf, K, GLuint)                                                        \
    X(pre, us, suf, K, GLushort)
#define KGL_COLOR_VARIANT_(pre, suf, K)          \
    KGL_COLOR_TYPES_(KGL_COLOR3_, pre, suf, K)   \
    KGL_COLOR_TYPES_(KGL_COLOR4_, pre, suf, K)

#define KGL_INDEX_(pre, t, suf, F, T)              \
    void pre##t##suf(T c) { F(c); }                \
    void pre##t##v##suf(const T *c) { F(*c); }
#define KGL_INDEX_VARIANT_(suf, F)                 \
    KGL_INDEX_(_inv_Index, f, suf, F, GLfloat)     \
    KGL_INDEX_(_inv_Index, d, suf, F, GLdouble)    \
    KGL_INDEX_(_inv_Index, i, suf, F, GLint)       \
    KGL_INDEX_(_inv_Index, s, suf, F, GLshort)     \
    KGL_INDEX_(_inv_Index, ub, suf, F, GLubyte)

extern "C" {

KGL_COLOR_VARIANT_(_Color, _RGB, K_RGB)
KGL_COLOR_VARIANT_(_Color, _RGB_lit, K_LIT)
KGL_COLOR_VARIANT_(_inv_Color, _cmap, K_CMAP)

// The saturating packer exists for the float and double forms only.
KGL_COLOR3_(_Color, d, _RGB_Sat, K_SAT, GLdouble)
KGL_COLOR3_(_Color, f, _RGB_Sat, K_SAT, GLfloat)
KGL_COLOR4_(_Color, d, _RGB_Sat, K_SAT, GLdouble)
KGL_COLOR4_(_Color, f, _RGB_Sat, K_SAT, GLfloat)

KGL_INDEX_VARIANT_(_RGB, indexRGB)
KGL_INDEX_VARIANT_(_cmap, indexCmap)

} // extern "C"
