// The glVertex entries between Begin and End, in the twelve variants of the
// vertex state. A variant stores, besides the coordinates, exactly the
// attributes its state needs, so no entry tests state per vertex: the
// attribute set is a template parameter and each entry is one instance.
#include "kelpan/context.h"
#include "core/entries.h"
#include "geometry/assembly.h"

#include <type_traits>

namespace {

// What a variant takes into each vertex.
enum : unsigned {
    A_COLOR = 1,   // the packed current colour
    A_EDGE = 2,    // the current edge flag
    A_TEX = 4,     // the current texture coordinates
    A_NORMAL = 8,  // the normal-ring index
    A_MAT = 16,    // the material-colour-ring index
};

// The attribute sets, by variant name.
constexpr unsigned V_Color = A_COLOR;
constexpr unsigned V_Edge = A_COLOR | A_EDGE;
constexpr unsigned V_Lit = A_NORMAL;
constexpr unsigned V_EdgeLit = A_EDGE | A_NORMAL;
constexpr unsigned V_MatLit = A_NORMAL | A_MAT;
constexpr unsigned V_EdgeMatLit = A_EDGE | A_NORMAL | A_MAT;
constexpr unsigned V_Tex = A_COLOR | A_TEX | A_NORMAL;
constexpr unsigned V_EdgeTex = A_COLOR | A_EDGE | A_TEX | A_NORMAL;
constexpr unsigned V_LitTex = A_TEX | A_NORMAL;
constexpr unsigned V_EdgeLitTex = A_EDGE | A_TEX | A_NORMAL;
constexpr unsigned V_MatLitTex = A_TEX | A_NORMAL | A_MAT;
constexpr unsigned V_EdgeMatLitTex = A_EDGE | A_TEX | A_NORMAL | A_MAT;

// The z of a two-component vertex.
constexpr __glFloat kZero = 0.0f;


template <unsigned A>
[[gnu::always_inline]] inline void storeAttributes(__glContextRec *gc, __glVertexMachineRec *vx, __glVertexRec *v)
{
    if constexpr ((A & A_COLOR) != 0)
        v->frontColor.Pack = gc->state.current.color;
    if constexpr ((A & A_EDGE) != 0)
        v->state.Select.boundaryEdge = gc->state.current.edgeTag;
    if constexpr ((A & A_TEX) != 0)
        v->texture = gc->state.current.texture;
    if constexpr ((A & A_NORMAL) != 0) {
        // The vertex points at the current ring entry; the next normal must
        // take a fresh one instead of overwriting it.
        v->nindex = vx->nN;
        vx->normaladj = 1;
    }
    if constexpr ((A & A_MAT) != 0) {
        v->cindex = vx->nC;
        vx->coloradj = 1;
    }
}

// StoreVertex2/3/4 of the variant: N is the component count.
template <unsigned A, int N>
[[gnu::always_inline]] inline void StoreVertex(__glContextRec *gc, const __glFloat *c)
{
    static_assert(N >= 2 && N <= 4);
    __glVertexMachineRec *vx = &gc->vertex;
    __glVertexRec *v = vx->v0;
    vx->v0 = v + 1;
    const GLuint n = ++vx->nV;
    if constexpr (N == 4)
        kgl_geom::enterWPath(gc);
    __glCoord *o = &vx->obj[n];
    o->x = c[0];
    o->y = c[1];
    o->z = (N >= 3) ? c[2] : kZero;
    if constexpr (N == 4)
        o->w = c[3];
    // Two and three components leave w alone: the plain path takes object
    // w as 1, and on the w path the slot holds 1 from the fill above (a w
    // flush puts 1 back into the slots it frees).
    v->state.Clear = 0;
    storeAttributes<A>(gc, vx, v);
    if (n >= __GL_VERTEX_BUFFER_SIZE)
        gc->methods.transformBuffer(gc, (GLint)n);
}

// Float arrays go to the store as they are; other types are converted
// into a small local array: doubles rounded, integers converted as values
// (no scaling).
template <unsigned A, int N, class T>
[[gnu::always_inline]] inline void vertexv(const T *p)
{
    if constexpr (std::is_same_v<T, GLfloat>) {
        StoreVertex<A, N>(__gl.context, p);
    } else {
        __glFloat f[N];
        for (int i = 0; i < N; i++)
            f[i] = static_cast<__glFloat>(p[i]);
        StoreVertex<A, N>(__gl.context, f);
    }
}

template <unsigned A, class T, class... R>
[[gnu::always_inline]] inline void vertexArgs(T a, R... r)
{
    const T c[] = {a, static_cast<T>(r)...};
    vertexv<A, 1 + (int)sizeof...(R)>(c);
}

// Only the 3f forms look at the mode: an inside table still in force
// outside Begin/End must not store through them.
[[gnu::always_inline]] inline bool inside()
{
    return insideBeginEnd(__gl.context);
}

} // namespace

// The 24 entries of one variant.
#define KGL_VERTEX_VARIANT_(V)                                                                       \
    void _in_Vertex3f_##V(GLfloat x, GLfloat y, GLfloat z)                                           \
    {                                                                                               \
        if (inside())                                                                         \
            vertexArgs<V_##V>(x, y, z);                                                              \
    }                                                                                               \
    void _in_Vertex3fv_##V(const GLfloat *v)                                                         \
    {                                                                                               \
        if (inside())                                                                         \
            vertexv<V_##V, 3>(v);                                                                    \
    }                                                                                               \
    void _in_Vertex3d_##V(GLdouble x, GLdouble y, GLdouble z) { vertexArgs<V_##V>(x, y, z); }        \
    void _in_Vertex3dv_##V(const GLdouble *v) { vertexv<V_##V, 3>(v); }                              \
    void _in_Vertex3i_##V(GLint x, GLint y, GLint z) { vertexArgs<V_##V>(x, y, z); }                 \
    void _in_Vertex3iv_##V(const GLint *v) { vertexv<V_##V, 3>(v); }                                 \
    void _in_Vertex3s_##V(GLshort x, GLshort y, GLshort z) { vertexArgs<V_##V>(x, y, z); }           \
    void _in_Vertex3sv_##V(const GLshort *v) { vertexv<V_##V, 3>(v); }                               \
    void _in_Vertex4f_##V(GLfloat x, GLfloat y, GLfloat z, GLfloat w) { vertexArgs<V_##V>(x, y, z, w); } \
    void _in_Vertex4fv_##V(const GLfloat *v) { vertexv<V_##V, 4>(v); }                               \
    void _in_Vertex4d_##V(GLdouble x, GLdouble y, GLdouble z, GLdouble w)                            \
    {                                                                                               \
        vertexArgs<V_##V>(x, y, z, w);                                                               \
    }                                                                                               \
    void _in_Vertex4dv_##V(const GLdouble *v) { vertexv<V_##V, 4>(v); }                              \
    void _in_Vertex4i_##V(GLint x, GLint y, GLint z, GLint w) { vertexArgs<V_##V>(x, y, z, w); }     \
    void _in_Vertex4iv_##V(const GLint *v) { vertexv<V_##V, 4>(v); }                                 \
    void _in_Vertex4s_##V(GLshort x, GLshort y, GLshort z, GLshort w) { vertexArgs<V_##V>(x, y, z, w); } \
    void _in_Vertex4sv_##V(const GLshort *v) { vertexv<V_##V, 4>(v); }                               \
    void _in_Vertex2f_##V(GLfloat x, GLfloat y) { vertexArgs<V_##V>(x, y); }                         \
    void _in_Vertex2fv_##V(const GLfloat *v) { vertexv<V_##V, 2>(v); }                               \
    void _in_Vertex2d_##V(GLdouble x, GLdouble y) { vertexArgs<V_##V>(x, y); }                       \
    void _in_Vertex2dv_##V(const GLdouble *v) { vertexv<V_##V, 2>(v); }                              \
    void _in_Vertex2i_##V(GLint x, GLint y) { vertexArgs<V_##V>(x, y); }                             \
    void _in_Vertex2iv_##V(const GLint *v) { vertexv<V_##V, 2>(v); }                                 \
    void _in_Vertex2s_##V(GLshort x, GLshort y) { vertexArgs<V_##V>(x, y); }                         \
    void _in_Vertex2sv_##V(const GLshort *v) { vertexv<V_##V, 2>(v); }

extern "C" {
KGL_VERTEX_VARIANT_(Color)
KGL_VERTEX_VARIANTS(KGL_VERTEX_VARIANT_)
} // extern "C"

#undef KGL_VERTEX_VARIANT_
