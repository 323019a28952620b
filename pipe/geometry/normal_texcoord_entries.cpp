// glNormal3 and glTexCoord1-4: the same entries serve inside and outside
// Begin/End, check nothing and record no error.
#include "kelpan/context.h"
#include "core/entries.h"
#include "geometry/conversions.h"

#include <type_traits>

namespace {

using namespace kgl_conv;

template <class T>
[[gnu::always_inline]] inline void setNormal(const T *c)
{
    __glVertexMachineRec *vx = &__gl.context->vertex;
    // A normal after a vertex takes the next ring slot; consecutive normals
    // without a vertex between them overwrite one slot.
    const GLubyte s = (GLubyte)((vx->nN + vx->normaladj) & 63);
    __glCoord3 *n = &vx->normal[s];
    n->x = normalComp(c[0]);
    n->y = normalComp(c[1]);
    n->z = normalComp(c[2]);
    vx->normaladj = 0;
    vx->nN = s;
}

// Texture coordinates by plain conversion; missing t, r are 0 and q is 1.
template <int N, class T>
[[gnu::always_inline]] inline void setTexCoord(const T *c)
{
    __glCoord *t = &__gl.context->state.current.texture;
    t->x = (__glFloat)c[0];
    t->y = (N >= 2) ? (__glFloat)c[1] : 0.0f;
    t->z = (N >= 3) ? (__glFloat)c[2] : 0.0f;
    t->w = (N >= 4) ? (__glFloat)c[3] : 1.0f;
}

template <class T, class... R>
[[gnu::always_inline]] inline void texCoordArgs(T a, R... r)
{
    const T c[] = {a, static_cast<T>(r)...};
    setTexCoord<1 + (int)sizeof...(R)>(c);
}

} // namespace

#define KGL_NORMAL_(t, T)                                                 \
    void _inv_Normal3##t(T x, T y, T z)                                   \
    {                                                                     \
        const T c[3] = {x, y, z};                                         \
        setNormal(c);                                                     \
    }                                                                     \
    void _inv_Normal3##t##v(const T *v) { setNormal(v); }

#define KGL_TEXCOORD_(t, T)                                                          \
    void _inv_TexCoord1##t(T s) { texCoordArgs(s); }                                 \
    void _inv_TexCoord1##t##v(const T *v) { setTexCoord<1>(v); }                     \
    void _inv_TexCoord2##t(T s, T t_) { texCoordArgs(s, t_); }                       \
    void _inv_TexCoord2##t##v(const T *v) { setTexCoord<2>(v); }                     \
    void _inv_TexCoord3##t(T s, T t_, T r) { texCoordArgs(s, t_, r); }               \
    void _inv_TexCoord3##t##v(const T *v) { setTexCoord<3>(v); }                     \
    void _inv_TexCoord4##t(T s, T t_, T r, T q) { texCoordArgs(s, t_, r, q); }       \
    void _inv_TexCoord4##t##v(const T *v) { setTexCoord<4>(v); }

extern "C" {

KGL_NORMAL_(b, GLbyte)
KGL_NORMAL_(d, GLdouble)
KGL_NORMAL_(f, GLfloat)
KGL_NORMAL_(i, GLint)
KGL_NORMAL_(s, GLshort)

KGL_TEXCOORD_(d, GLdouble)
KGL_TEXCOORD_(f, GLfloat)
KGL_TEXCOORD_(i, GLint)
KGL_TEXCOORD_(s, GLshort)

} // extern "C"
