/* The plain state records: commands whose record holds their arguments in
 * the order of the call and is replayed by calling the same command with
 * them. One row per record kind:
 *   S(opcode, Name, length, LEARN, (params), (args))
 * generates the compile function _com_<Name>, the replay routine and the
 * row of the record-kind table; length (header included) is checked
 * against the layout that the argument types give. */
#ifndef KELPAN_LIST_STATE_ROWS_H
#define KELPAN_LIST_STATE_ROWS_H

#include "list/records.h"

#include <array>
#include <tuple>
#include <utility>

#define KGL_STATE_RECORD_ROWS(S) \
    S(  2, ListBase      ,  8, NONE, (GLuint base), (base)) \
    S(  3, Begin         ,  8, BEGIN, (GLenum mode), (mode)) \
    S( 22, End           ,  4, END, (void), ()) \
    S( 77, ColorMaterial , 12, NONE, (GLenum face, GLenum mode), (face, mode)) \
    S( 78, CullFace      ,  8, NONE, (GLenum mode), (mode)) \
    S( 79, Fogf          , 12, NONE, (GLenum pname, GLfloat param), (pname, param)) \
    S( 81, Fogi          , 12, NONE, (GLenum pname, GLint param), (pname, param)) \
    S( 83, FrontFace     ,  8, NONE, (GLenum mode), (mode)) \
    S( 84, Hint          , 12, NONE, (GLenum target, GLenum mode), (target, mode)) \
    S( 85, Lightf        , 16, NONE, (GLenum light, GLenum pname, GLfloat param), (light, pname, param)) \
    S( 87, Lighti        , 16, NONE, (GLenum light, GLenum pname, GLint param), (light, pname, param)) \
    S( 89, LightModelf   , 12, NONE, (GLenum pname, GLfloat param), (pname, param)) \
    S( 91, LightModeli   , 12, NONE, (GLenum pname, GLint param), (pname, param)) \
    S( 93, LineStipple   , 12, NONE, (GLint factor, GLushort pattern), (factor, pattern)) \
    S( 94, LineWidth     ,  8, NONE, (GLfloat width), (width)) \
    S( 95, Materialf     , 16, NONE, (GLenum face, GLenum pname, GLfloat param), (face, pname, param)) \
    S( 97, Materiali     , 16, NONE, (GLenum face, GLenum pname, GLint param), (face, pname, param)) \
    S( 99, PointSize     ,  8, NONE, (GLfloat size), (size)) \
    S(100, PolygonMode   , 12, NONE, (GLenum face, GLenum mode), (face, mode)) \
    S(102, Scissor       , 20, NONE, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height)) \
    S(103, ShadeModel    ,  8, NONE, (GLenum mode), (mode)) \
    S(104, TexParameterf , 16, NONE, (GLenum target, GLenum pname, GLfloat param), (target, pname, param)) \
    S(106, TexParameteri , 16, NONE, (GLenum target, GLenum pname, GLint param), (target, pname, param)) \
    S(110, TexEnvf       , 16, NONE, (GLenum target, GLenum pname, GLfloat param), (target, pname, param)) \
    S(112, TexEnvi       , 16, NONE, (GLenum target, GLenum pname, GLint param), (target, pname, param)) \
    S(114, TexGend       , 20, NONE, (GLenum coord, GLenum pname, GLdouble param), (coord, pname, param)) \
    S(116, TexGenf       , 16, NONE, (GLenum coord, GLenum pname, GLfloat param), (coord, pname, param)) \
    S(118, TexGeni       , 16, NONE, (GLenum coord, GLenum pname, GLint param), (coord, pname, param)) \
    S(120, InitNames     ,  4, NONE, (void), ()) \
    S(121, LoadName      ,  8, NONE, (GLuint name), (name)) \
    S(122, PassThrough   ,  8, NONE, (GLfloat token), (token)) \
    S(123, PopName       ,  4, NONE, (void), ()) \
    S(124, PushName      ,  8, NONE, (GLuint name), (name)) \
    S(125, DrawBuffer    ,  8, NONE, (GLenum mode), (mode)) \
    S(126, Clear         ,  8, NONE, (GLbitfield mask), (mask)) \
    S(127, ClearAccum    , 20, NONE, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha)) \
    S(128, ClearIndex    ,  8, NONE, (GLfloat c), (c)) \
    S(129, ClearColor    , 20, NONE, (GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha), (red, green, blue, alpha)) \
    S(130, ClearStencil  ,  8, NONE, (GLint s), (s)) \
    S(131, ClearDepth    , 12, NONE, (GLclampd depth), (depth)) \
    S(132, StencilMask   ,  8, NONE, (GLuint mask), (mask)) \
    S(133, ColorMask     ,  8, NONE, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha), (red, green, blue, alpha)) \
    S(134, DepthMask     ,  8, NONE, (GLboolean flag), (flag)) \
    S(135, IndexMask     ,  8, NONE, (GLuint mask), (mask)) \
    S(136, Accum         , 12, NONE, (GLenum op, GLfloat value), (op, value)) \
    S(139, PopAttrib     ,  4, NONE, (void), ()) \
    S(140, PushAttrib    ,  8, NONE, (GLbitfield mask), (mask)) \
    S(146, MapGrid1f     , 16, NONE, (GLint un, GLfloat u1, GLfloat u2), (un, u1, u2)) \
    S(148, MapGrid2f     , 28, NONE, (GLint un, GLfloat u1, GLfloat u2, GLint vn, GLfloat v1, GLfloat v2), (un, u1, u2, vn, v1, v2)) \
    S(153, EvalMesh1     , 16, EVAL, (GLenum mode, GLint i1, GLint i2), (mode, i1, i2)) \
    S(154, EvalPoint1    ,  8, EVAL, (GLint i), (i)) \
    S(155, EvalMesh2     , 24, EVAL, (GLenum mode, GLint i1, GLint i2, GLint j1, GLint j2), (mode, i1, i2, j1, j2)) \
    S(156, EvalPoint2    , 12, EVAL, (GLint i, GLint j), (i, j)) \
    S(157, AlphaFunc     , 12, NONE, (GLenum func, GLclampf ref), (func, ref)) \
    S(158, BlendFunc     , 12, NONE, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor)) \
    S(159, LogicOp       ,  8, NONE, (GLenum opcode), (opcode)) \
    S(160, StencilFunc   , 16, NONE, (GLenum func, GLint ref, GLuint mask), (func, ref, mask)) \
    S(161, StencilOp     , 16, NONE, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass)) \
    S(162, DepthFunc     ,  8, NONE, (GLenum func), (func)) \
    S(163, PixelZoom     , 12, NONE, (GLfloat xfactor, GLfloat yfactor), (xfactor, yfactor)) \
    S(164, PixelTransferf, 12, NONE, (GLenum pname, GLfloat param), (pname, param)) \
    S(165, PixelTransferi, 12, NONE, (GLenum pname, GLint param), (pname, param)) \
    S(169, ReadBuffer    ,  8, NONE, (GLenum mode), (mode)) \
    S(170, CopyPixels    , 24, NONE, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum type), (x, y, width, height, type)) \
    S(172, DepthRange    , 20, NONE, (GLclampd zNear, GLclampd zFar), (zNear, zFar)) \
    S(173, Frustum       , 52, TRANSFORM, (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar), (left, right, bottom, top, zNear, zFar)) \
    S(174, LoadIdentity  ,  4, TRANSFORM, (void), ()) \
    S(177, MatrixMode    ,  8, NONE, (GLenum mode), (mode)) \
    S(180, Ortho         , 52, TRANSFORM, (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar), (left, right, bottom, top, zNear, zFar)) \
    S(181, PopMatrix     ,  4, TRANSFORM, (void), ()) \
    S(182, PushMatrix    ,  4, NONE, (void), ()) \
    S(183, Rotated       , 36, TRANSFORM, (GLdouble angle, GLdouble x, GLdouble y, GLdouble z), (angle, x, y, z)) \
    S(184, Rotatef       , 20, TRANSFORM, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z), (angle, x, y, z)) \
    S(185, Scaled        , 28, TRANSFORM, (GLdouble x, GLdouble y, GLdouble z), (x, y, z)) \
    S(186, Scalef        , 16, TRANSFORM, (GLfloat x, GLfloat y, GLfloat z), (x, y, z)) \
    S(187, Translated    , 28, TRANSFORM, (GLdouble x, GLdouble y, GLdouble z), (x, y, z)) \
    S(188, Translatef    , 16, TRANSFORM, (GLfloat x, GLfloat y, GLfloat z), (x, y, z)) \
    S(189, Viewport      , 20, NONE, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height)) \
    S(191, BlendEquationEXT, 8, NONE, (GLenum mode), (mode)) \
    S(192, PolygonOffsetEXT, 12, NONE, (GLfloat factor, GLfloat bias), (factor, bias)) \
    S(193, BindTexture   , 12, NONE, (GLenum target, GLuint texture), (target, texture))

namespace kgl_list {

/* Where each argument of a plain record lies: words and doubles on 4-byte
 * boundaries, 16-bit values on 2, booleans packed byte by byte. */
template <class T>
constexpr size_t fieldAlign()
{
    return sizeof(T) >= 4 ? 4 : sizeof(T);
}

template <class... A>
struct PlainLayout {
    static constexpr size_t count = sizeof...(A);
    static constexpr std::array<size_t, sizeof...(A) + 1> offsets()
    {
        std::array<size_t, sizeof...(A) + 1> o{};
        size_t at = 0, i = 0;
        ((at = (at + fieldAlign<A>() - 1) / fieldAlign<A>() * fieldAlign<A>(), o[i++] = at, at += sizeof(A)), ...);
        o[sizeof...(A)] = (at + 3) & ~(size_t)3;
        return o;
    }
    static constexpr auto off = offsets();
    static constexpr size_t payload = off[sizeof...(A)];
};

template <class MP, MP M, GLuint Op>
struct Plain;

template <class... A, void (*__glProcTable::*M)(A...), GLuint Op>
struct Plain<void (*__glProcTable::*)(A...), M, Op> {
    using L = PlainLayout<A...>;
    static constexpr size_t payload = L::payload;

    template <size_t... I>
    static void store([[maybe_unused]] GLubyte *p, std::index_sequence<I...>, A... a)
    {
        (__glStore<A>(p + L::off[I], a), ...);
    }
    template <size_t... I>
    static void call(__glProcTable *t, [[maybe_unused]] const GLubyte *p, std::index_sequence<I...>)
    {
        (t->*M)(__glLoad<A>(p + L::off[I])...);
    }

    static void compile(A... a)
    {
        __glContextRec *gc = __gl.context;
        if (gc->list.mode == GL_COMPILE_AND_EXECUTE)
            (gc->execProc->*M)(a...);
        GLubyte *p = __glListRecord(gc, Op, payload);
        if (p)
            store(p, std::index_sequence_for<A...>{}, a...);
    }
    static void replay(__glContextRec *gc, const GLubyte *p, GLuint)
    {
        call(__glExecTable(gc), p, std::index_sequence_for<A...>{});
    }
};

template <auto M, GLuint Op>
using PlainRecord = Plain<decltype(M), M, Op>;

} // namespace kgl_list

#endif
