// The 142 compile functions of the vertex and attribute commands: one
// template over (record kind, source type, component count, conversion);
// the scalar and vector form of each command are two thin entries on it.
//
// Records hold single-precision floats whatever the caller's type, except
// the unsigned-byte colours (their bytes), the integer colour indices (a
// 32-bit integer) and the edge flag (its byte).
#include "kelpan/context.h"
#include "core/entries.h"
#include "list/records.h"

#include <type_traits>

namespace {

enum Conv {
    PLAIN,   // the value rounded to float
    COLOR,   // integers as the colour entries take them
    NORMAL,  // integers normalised as the immediate normal entries do
    BYTES,   // unsigned bytes kept
    INDEXI,  // widened to a 32-bit signed integer
    EDGE,    // the flag byte kept
};

constexpr double kS = 1.5259021893143654e-05;  // 1/65535 in single precision
constexpr double kI = 1.0 / 4294967295.0;

// An integer colour component as the immediate colour entries make it, so
// that a replayed colour is the colour the call would have set: RGBA
// contexts keep a byte of it, colour-index contexts the exact value.
template <class T>
inline GLuint colorByte(T v)
{
    if constexpr (std::is_same_v<T, GLbyte>)
        return v < 0 ? 0u : 2u * (GLuint)v + 1u;
    else if constexpr (std::is_same_v<T, GLushort>)
        return (GLuint)v >> 8;
    else if constexpr (std::is_same_v<T, GLshort>)
        return v < 0 ? 0u : (GLuint)v >> 7;
    else if constexpr (std::is_same_v<T, GLuint>)
        return v >> 24;
    else
        return v < 0 ? 0u : (GLuint)v >> 23;
}

template <class T>
inline GLfloat colorExact(T v)
{
    if constexpr (std::is_same_v<T, GLbyte>)
        return (GLfloat)(2 * (GLint)v + 1) / 255.0f;
    else if constexpr (std::is_same_v<T, GLushort>)
        return (GLfloat)((double)v * kS);
    else if constexpr (std::is_same_v<T, GLshort>)
        return (GLfloat)((2.0 * v + 1.0) * kS);
    else if constexpr (std::is_same_v<T, GLuint>)
        return (GLfloat)((double)v * kI);
    else
        return (GLfloat)((2.0 * v + 1.0) * kI);
}

template <class T>
inline GLfloat colorComp(const __glContextRec *gc, T x)
{
    if constexpr (std::is_floating_point_v<T>)
        return (GLfloat)x;
    else if (gc->raster.rgbMode)
        return (GLfloat)colorByte(x) * 0.003921569f;
    else
        return colorExact(x);
}

// Exactly the immediate entries' conversion, so a compiled normal replays
// to the same bits.
template <class T>
inline GLfloat normalComp(T x)
{
    if constexpr (std::is_same_v<T, GLbyte>)
        return (GLfloat)(2 * (GLint)x + 1) * 0.003921569f;
    else if constexpr (std::is_same_v<T, GLshort>)
        return (GLfloat)((2.0 * x + 1.0) * kS);
    else if constexpr (std::is_same_v<T, GLint>)
        return (GLfloat)((2.0L * x + 1.0L) / 4294967295.0L);
    else
        return (GLfloat)x;
}

template <GLuint Op, int N, Conv C, class T>
[[gnu::always_inline]] inline void store(__glContextRec *gc, const T *v)
{
    if constexpr (C == BYTES || C == EDGE) {
        if (GLubyte *p = __glListRecord(gc, Op, 4))
            for (int i = 0; i < N; i++)
                p[i] = (GLubyte)v[i];
    } else if constexpr (C == INDEXI) {
        if (GLubyte *p = __glListRecord(gc, Op, 4))
            __glStore<GLint>(p, (GLint)v[0]);
    } else {
        GLfloat f[N];
        for (int i = 0; i < N; i++) {
            if constexpr (C == COLOR)
                f[i] = colorComp(gc, v[i]);
            else if constexpr (C == NORMAL)
                f[i] = normalComp(v[i]);
            else
                f[i] = (GLfloat)v[i];
        }
        if (GLubyte *p = __glListRecord(gc, Op, sizeof f))
            memcpy(p, f, sizeof f);
    }
}

inline bool compileAndExecute(const __glContextRec *gc) { return gc->list.mode == GL_COMPILE_AND_EXECUTE; }

} // namespace

// The scalar form (N components) and its v form. The executed command gets
// the caller's own arguments, unconverted.
#define KGL_V1_(Name, Op, C, T) KGL_VCOM_(Name, Op, 1, C, T, (T a), (a))
#define KGL_V2_(Name, Op, C, T) KGL_VCOM_(Name, Op, 2, C, T, (T a, T b), (a, b))
#define KGL_V3_(Name, Op, C, T) KGL_VCOM_(Name, Op, 3, C, T, (T a, T b, T c), (a, b, c))
#define KGL_V4_(Name, Op, C, T) KGL_VCOM_(Name, Op, 4, C, T, (T a, T b, T c, T d), (a, b, c, d))
#define KGL_UNPAREN_(...) __VA_ARGS__
#define KGL_VCOM_(Name, Op, N, C, T, params, args)          \
    void _com_##Name params                                 \
    {                                                       \
        __GL_SETUP();                                       \
        if (compileAndExecute(gc))                          \
            gc->execProc->Name args;                        \
        const T v[N] = {KGL_UNPAREN_ args};                 \
        store<Op, N, C>(gc, v);                             \
    }                                                       \
    void _com_##Name##v(const T *v)                         \
    {                                                       \
        __GL_SETUP();                                       \
        if (compileAndExecute(gc))                          \
            gc->execProc->Name##v(v);                       \
        store<Op, N, C>(gc, v);                             \
    }

// Coordinates: short, int, float and double.
#define KGL_COORDS_(Fam, V, Op) \
    V(Fam##s, Op, PLAIN, GLshort) V(Fam##i, Op, PLAIN, GLint) V(Fam##f, Op, PLAIN, GLfloat) V(Fam##d, Op, PLAIN, GLdouble)
// Colours with a float record.
#define KGL_COLORS_(Fam, V, Op)                                                                                  \
    V(Fam##b, Op, COLOR, GLbyte) V(Fam##s, Op, COLOR, GLshort) V(Fam##i, Op, COLOR, GLint)                       \
    V(Fam##f, Op, PLAIN, GLfloat) V(Fam##d, Op, PLAIN, GLdouble) V(Fam##us, Op, COLOR, GLushort)                 \
    V(Fam##ui, Op, COLOR, GLuint)

extern "C" {

KGL_COORDS_(Vertex4, KGL_V4_, 73)
KGL_COORDS_(Vertex3, KGL_V3_, 69)
KGL_COORDS_(Vertex2, KGL_V2_, 65)
KGL_COORDS_(TexCoord4, KGL_V4_, 61)
KGL_COORDS_(TexCoord3, KGL_V3_, 57)
KGL_COORDS_(TexCoord2, KGL_V2_, 53)
KGL_COORDS_(TexCoord1, KGL_V1_, 49)
KGL_COORDS_(RasterPos4, KGL_V4_, 41)
KGL_COORDS_(RasterPos3, KGL_V3_, 37)
KGL_COORDS_(RasterPos2, KGL_V2_, 33)
KGL_V3_(Normal3b, 29, NORMAL, GLbyte)
KGL_V3_(Normal3s, 29, NORMAL, GLshort)
KGL_V3_(Normal3i, 29, NORMAL, GLint)
KGL_V3_(Normal3f, 29, PLAIN, GLfloat)
KGL_V3_(Normal3d, 29, PLAIN, GLdouble)
KGL_V1_(Indexs, 25, INDEXI, GLshort)
KGL_V1_(Indexi, 25, INDEXI, GLint)
KGL_V1_(Indexub, 25, INDEXI, GLubyte)
KGL_V1_(Indexf, 24, PLAIN, GLfloat)
KGL_V1_(Indexd, 24, PLAIN, GLdouble)
KGL_COLORS_(Color4, KGL_V4_, 15)
KGL_V4_(Color4ub, 18, BYTES, GLubyte)
KGL_COLORS_(Color3, KGL_V3_, 7)
KGL_V3_(Color3ub, 10, BYTES, GLubyte)

void _com_EdgeFlag(GLboolean flag)
{
    __GL_SETUP();
    if (compileAndExecute(gc))
        gc->execProc->EdgeFlag(flag);
    store<21, 1, EDGE>(gc, &flag);
}

void _com_EdgeFlagv(const GLboolean *flag)
{
    __GL_SETUP();
    if (compileAndExecute(gc))
        gc->execProc->EdgeFlagv(flag);
    store<21, 1, EDGE>(gc, flag);
}

// Rectangles: the first corner, then the opposite one.
#define KGL_RECT_(S, T)                                      \
    void _com_Rect##S(T x1, T y1, T x2, T y2)                \
    {                                                        \
        __GL_SETUP();                                        \
        if (compileAndExecute(gc))                           \
            gc->execProc->Rect##S(x1, y1, x2, y2);           \
        const T v[4] = {x1, y1, x2, y2};                     \
        store<45, 4, PLAIN>(gc, v);                          \
    }                                                        \
    void _com_Rect##S##v(const T *a, const T *b)             \
    {                                                        \
        __GL_SETUP();                                        \
        if (compileAndExecute(gc))                           \
            gc->execProc->Rect##S##v(a, b);                  \
        const T v[4] = {a[0], a[1], b[0], b[1]};             \
        store<45, 4, PLAIN>(gc, v);                          \
    }
KGL_RECT_(s, GLshort)
KGL_RECT_(i, GLint)
KGL_RECT_(f, GLfloat)
KGL_RECT_(d, GLdouble)

} // extern "C"
