// Compile functions and replay routines of the state records: the plain
// ones from their rows, and those whose record is shaped differently from
// the call (vector parameters, counted arrays, matrices, clip planes, the
// double-precision grids, enables, polygon offset, texture priorities).
#include "kelpan/context.h"
#include "core/entries.h"
#include "list/core_rows.h"
#include "list/records.h"
#include "list/state_rows.h"
#include "light/light.h"
#include "texture/texture.h"

using namespace kgl_list;

namespace {

inline bool compileAndExecute(const __glContextRec *gc) { return gc->list.mode == GL_COMPILE_AND_EXECUTE; }

// Counts of the vector commands, by pname.
typedef GLint (*CountProc)(GLenum pname);

template <class T>
void compileVector(__glContextRec *gc, GLuint op, CountProc count, GLenum a, GLenum pname, const T *v, int lead)
{
    const GLint k = count(pname);
    if (k < 0) {
        __glListError(gc, (GLenum)-k);
        return;
    }
    const uint64_t words = 4 * (uint64_t)lead;
    GLubyte *p = __glListRecord(gc, op, words + (uint64_t)k * sizeof(T));
    if (!p)
        return;
    if (lead == 2) {
        __glStore<GLuint>(p, a);
        __glStore<GLuint>(p + 4, pname);
    } else {
        __glStore<GLuint>(p, pname);
    }
    // A record never holds bytes the caller did not give.
    if (k > 0)
        v ? (void)memcpy(p + words, v, (size_t)k * sizeof(T)) : (void)memset(p + words, 0, (size_t)k * sizeof(T));
}

// Replays a vector record: the stored values, padded to what the largest
// pname reads, since the entry derives the count again from pname.
template <class T, class Call>
void replayVector(const GLubyte *p, GLuint len, int lead, Call call)
{
    T v[4] = {};
    const size_t words = 4 * (size_t)lead;
    const size_t have = len > words ? len - words : 0;
    memcpy(v, p + words, have < sizeof v ? have : sizeof v);
    if (lead == 2)
        call(__glLoad<GLenum>(p), __glLoad<GLenum>(p + 4), v);
    else
        call(0u, __glLoad<GLenum>(p), v);
}

template <class T>
void compileMatrix(__glContextRec *gc, GLuint op, const T *m)
{
    GLubyte *p = __glListRecord(gc, op, 16 * sizeof(T));
    if (p)
        m ? (void)memcpy(p, m, 16 * sizeof(T)) : (void)memset(p, 0, 16 * sizeof(T));
}

template <class T>
void compilePixelMap(__glContextRec *gc, GLuint op, GLenum map, GLsizei n, const T *values)
{
    // A size the command itself refuses is its error at replay, not a
    // record of a table no map could hold.
    if (n <= 0 || (GLuint)n > gc->rasterContext->Properties.PixelMapTableMax) {
        __glListError(gc, GL_INVALID_VALUE);
        return;
    }
    GLubyte *p = __glListRecord(gc, op, 8 + (uint64_t)n * sizeof(T));
    if (!p)
        return;
    __glStore<GLuint>(p, map);
    __glStore<GLint>(p + 4, n);
    if (n > 0)
        values ? (void)memcpy(p + 8, values, (size_t)n * sizeof(T)) : (void)memset(p + 8, 0, (size_t)n * sizeof(T));
}

// The values of a pixel-map record, never more than the record holds.
template <class T>
const T *pixelMapValues(const GLubyte *p, GLuint len, GLsizei *n)
{
    GLsizei k = __glLoad<GLsizei>(p + 4);
    const uint64_t room = len >= 8 ? (len - 8) / sizeof(T) : 0;
    if (k > 0 && (uint64_t)k > room)
        k = (GLsizei)room;
    *n = k;
    return reinterpret_cast<const T *>(p + 8);
}

inline bool isClientCap(GLenum cap) { return cap >= GL_VERTEX_ARRAY && cap <= GL_EDGE_FLAG_ARRAY; }

} // namespace

extern "C" {

// --- the plain records ---------------------------------------------------------------
#define KGL_PLAIN_COMPILE_(op, Name, len, LEARN, params, args) \
    void _com_##Name params { PlainRecord<&__glProcTable::Name, op>::compile args; }
KGL_STATE_RECORD_ROWS(KGL_PLAIN_COMPILE_)
#undef KGL_PLAIN_COMPILE_

void _com_BlendEquation(GLenum mode) { _com_BlendEquationEXT(mode); }

// --- parameter vectors ----------------------------------------------------------------
#define KGL_VEC2_(op, Name, T, Count)                                                          \
    void _com_##Name(GLenum a, GLenum pname, const T *v)                                       \
    {                                                                                          \
        __GL_SETUP();                                                                          \
        if (compileAndExecute(gc))                                                             \
            gc->execProc->Name(a, pname, v);                                                   \
        compileVector<T>(gc, op, Count, a, pname, v, 2);                                       \
    }                                                                                          \
    void __glle_##Name(__glContextRec *gc, const GLubyte *p, GLuint len)                       \
    {                                                                                          \
        replayVector<T>(p, len, 2, [gc](GLenum a, GLenum pname, const T *v) { __glExecTable(gc)->Name(a, pname, v); }); \
    }
#define KGL_VEC1_(op, Name, T, Count)                                                          \
    void _com_##Name(GLenum pname, const T *v)                                                 \
    {                                                                                          \
        __GL_SETUP();                                                                          \
        if (compileAndExecute(gc))                                                             \
            gc->execProc->Name(pname, v);                                                      \
        compileVector<T>(gc, op, Count, 0, pname, v, 1);                                       \
    }                                                                                          \
    void __glle_##Name(__glContextRec *gc, const GLubyte *p, GLuint len)                       \
    {                                                                                          \
        replayVector<T>(p, len, 1, [gc](GLenum, GLenum pname, const T *v) { __glExecTable(gc)->Name(pname, v); }); \
    }
KGL_VEC1_(80, Fogfv, GLfloat, __glFogfv_size)
KGL_VEC1_(82, Fogiv, GLint, __glFogiv_size)
KGL_VEC2_(86, Lightfv, GLfloat, __glLightfv_size)
KGL_VEC2_(88, Lightiv, GLint, __glLightiv_size)
KGL_VEC1_(90, LightModelfv, GLfloat, __glLightModelfv_size)
KGL_VEC1_(92, LightModeliv, GLint, __glLightModeliv_size)
KGL_VEC2_(96, Materialfv, GLfloat, __glMaterialfv_size)
KGL_VEC2_(98, Materialiv, GLint, __glMaterialiv_size)
KGL_VEC2_(105, TexParameterfv, GLfloat, __glTexParameterfv_size)
KGL_VEC2_(107, TexParameteriv, GLint, __glTexParameteriv_size)
KGL_VEC2_(111, TexEnvfv, GLfloat, __glTexEnvfv_size)
KGL_VEC2_(113, TexEnviv, GLint, __glTexEnviv_size)
KGL_VEC2_(115, TexGendv, GLdouble, __glTexGendv_size)
KGL_VEC2_(117, TexGenfv, GLfloat, __glTexGenfv_size)
KGL_VEC2_(119, TexGeniv, GLint, __glTexGeniv_size)
#undef KGL_VEC1_
#undef KGL_VEC2_

// --- clip planes, matrices ------------------------------------------------------------
void _com_ClipPlane(GLenum plane, const GLdouble *equation)
{
    __GL_SETUP();
    if (compileAndExecute(gc))
        gc->execProc->ClipPlane(plane, equation);
    GLubyte *p = __glListRecord(gc, 76, 36);
    if (!p)
        return;
    if (equation)
        memcpy(p, equation, 32);
    else
        memset(p, 0, 32);
    __glStore<GLuint>(p + 32, plane);
}

void __glle_ClipPlane(__glContextRec *gc, const GLubyte *p, GLuint)
{
    GLdouble eq[4];
    memcpy(eq, p, sizeof eq);
    __glExecTable(gc)->ClipPlane(__glLoad<GLenum>(p + 32), eq);
}

#define KGL_MATRIX_(op, Name, T)                                          \
    void _com_##Name(const T *m)                                          \
    {                                                                     \
        __GL_SETUP();                                                     \
        if (compileAndExecute(gc))                                        \
            gc->execProc->Name(m);                                        \
        compileMatrix<T>(gc, op, m);                                      \
    }                                                                     \
    void __glle_##Name(__glContextRec *gc, const GLubyte *p, GLuint)      \
    {                                                                     \
        T m[16];                                                          \
        memcpy(m, p, sizeof m);                                           \
        __glExecTable(gc)->Name(m);                                       \
    }
KGL_MATRIX_(175, LoadMatrixf, GLfloat)
KGL_MATRIX_(176, LoadMatrixd, GLdouble)
KGL_MATRIX_(178, MultMatrixf, GLfloat)
KGL_MATRIX_(179, MultMatrixd, GLdouble)
#undef KGL_MATRIX_

// --- evaluator grids and coordinates -------------------------------------------------------
void _com_MapGrid1d(GLint un, GLdouble u1, GLdouble u2)
{
    __GL_SETUP();
    if (compileAndExecute(gc))
        gc->execProc->MapGrid1d(un, u1, u2);
    if (GLubyte *p = __glListRecord(gc, 145, 20)) {
        __glStore(p, u1);
        __glStore(p + 8, u2);
        __glStore(p + 16, un);
    }
}

void __glle_MapGrid1d(__glContextRec *gc, const GLubyte *p, GLuint)
{
    __glExecTable(gc)->MapGrid1d(__glLoad<GLint>(p + 16), __glLoad<GLdouble>(p), __glLoad<GLdouble>(p + 8));
}

void _com_MapGrid2d(GLint un, GLdouble u1, GLdouble u2, GLint vn, GLdouble v1, GLdouble v2)
{
    __GL_SETUP();
    if (compileAndExecute(gc))
        gc->execProc->MapGrid2d(un, u1, u2, vn, v1, v2);
    if (GLubyte *p = __glListRecord(gc, 147, 40)) {
        __glStore(p, u1);
        __glStore(p + 8, u2);
        __glStore(p + 16, v1);
        __glStore(p + 24, v2);
        __glStore(p + 32, un);
        __glStore(p + 36, vn);
    }
}

void __glle_MapGrid2d(__glContextRec *gc, const GLubyte *p, GLuint)
{
    __glExecTable(gc)->MapGrid2d(__glLoad<GLint>(p + 32), __glLoad<GLdouble>(p), __glLoad<GLdouble>(p + 8),
                                 __glLoad<GLint>(p + 36), __glLoad<GLdouble>(p + 16), __glLoad<GLdouble>(p + 24));
}

// Scalar and vector forms share one record.
#define KGL_EVALCOORD_(op, N, T, S)                                          \
    void _com_EvalCoord##N##S(KGL_EVAL_PARAMS_##N(T))                        \
    {                                                                        \
        __GL_SETUP();                                                        \
        if (compileAndExecute(gc))                                           \
            gc->execProc->EvalCoord##N##S(KGL_EVAL_ARGS_##N);                \
        const T vals[N] = {KGL_EVAL_ARGS_##N};                               \
        if (GLubyte *p = __glListRecord(gc, op, sizeof vals))                \
            memcpy(p, vals, sizeof vals);                                    \
    }                                                                        \
    void _com_EvalCoord##N##S##v(const T *u)                                 \
    {                                                                        \
        __GL_SETUP();                                                        \
        if (compileAndExecute(gc))                                           \
            gc->execProc->EvalCoord##N##S##v(u);                             \
        if (GLubyte *p = __glListRecord(gc, op, N * sizeof(T)))              \
            u ? (void)memcpy(p, u, N * sizeof(T)) : (void)memset(p, 0, N * sizeof(T)); \
    }                                                                        \
    void __glle_EvalCoord##N##S##v(__glContextRec *gc, const GLubyte *p, GLuint) \
    {                                                                        \
        T v[N];                                                              \
        memcpy(v, p, sizeof v);                                              \
        __glExecTable(gc)->EvalCoord##N##S##v(v);                            \
    }
#define KGL_EVAL_PARAMS_1(T) T u
#define KGL_EVAL_PARAMS_2(T) T u, T v
#define KGL_EVAL_ARGS_1 u
#define KGL_EVAL_ARGS_2 u, v
KGL_EVALCOORD_(149, 1, GLdouble, d)
KGL_EVALCOORD_(150, 1, GLfloat, f)
KGL_EVALCOORD_(151, 2, GLdouble, d)
KGL_EVALCOORD_(152, 2, GLfloat, f)
#undef KGL_EVALCOORD_

// --- pixel maps -------------------------------------------------------------------------------
#define KGL_PIXELMAP_(op, Name, T)                                                   \
    void _com_##Name(GLenum map, GLsizei mapsize, const T *values)                  \
    {                                                                                \
        __GL_SETUP();                                                                \
        if (compileAndExecute(gc))                                                   \
            gc->execProc->Name(map, mapsize, values);                                \
        compilePixelMap<T>(gc, op, map, mapsize, values);                            \
    }                                                                                \
    void __glle_##Name(__glContextRec *gc, const GLubyte *p, GLuint len)             \
    {                                                                                \
        GLsizei n;                                                                   \
        const T *v = pixelMapValues<T>(p, len, &n);                                  \
        __glExecTable(gc)->Name(__glLoad<GLenum>(p), n, v);                          \
    }
KGL_PIXELMAP_(166, PixelMapfv, GLfloat)
KGL_PIXELMAP_(167, PixelMapuiv, GLuint)
KGL_PIXELMAP_(168, PixelMapusv, GLushort)
#undef KGL_PIXELMAP_

// --- enables -----------------------------------------------------------------------------------
// The array switches are client state: they act at once and are never
// recorded.
#define KGL_SWITCH_(op, Name)                                                        \
    void _com_##Name(GLenum cap)                                                     \
    {                                                                                \
        __GL_SETUP();                                                                \
        if (isClientCap(cap)) {                                                      \
            gc->execProc->Name(cap);                                                 \
            return;                                                                  \
        }                                                                            \
        PlainRecord<&__glProcTable::Name, op>::compile(cap);                         \
    }                                                                                \
    void __glle_##Name(__glContextRec *gc, const GLubyte *p, GLuint len)             \
    {                                                                                \
        PlainRecord<&__glProcTable::Name, op>::replay(gc, p, len);                   \
    }
KGL_SWITCH_(138, Enable)
KGL_SWITCH_(137, Disable)
#undef KGL_SWITCH_

// --- polygon offset -------------------------------------------------------------------------------
// Stored as the extension's command, with the bias already scaled by the
// depth resolution.
void _com_PolygonOffset(GLfloat factor, GLfloat units)
{
    __GL_SETUP();
    const GLfloat bias = units * gc->rasterContext->Properties.ResolvableZ;
    if (compileAndExecute(gc))
        gc->execProc->PolygonOffsetEXT(factor, bias);
    if (GLubyte *p = __glListRecord(gc, 192, 8)) {
        __glStore(p, factor);
        __glStore(p + 4, bias);
    }
}

// --- texture priorities ------------------------------------------------------------------------------
void _com_PrioritizeTextures(GLsizei n, const GLuint *textures, const GLclampf *priorities)
{
    __GL_SETUP();
    // Executed first like every command, so a negative n is reported at once.
    if (compileAndExecute(gc))
        gc->execProc->PrioritizeTextures(n, textures, priorities);
    if (n < 0) {
        __glListError(gc, GL_INVALID_VALUE);
        return;
    }
    GLubyte *p = __glListRecord(gc, 194, 4 + 8 * (uint64_t)n);
    if (!p)
        return;
    __glStore<GLint>(p, n);
    if (n > 0) {
        if (textures)
            memcpy(p + 4, textures, 4 * (size_t)n);
        else
            memset(p + 4, 0, 4 * (size_t)n);
        if (priorities)
            memcpy(p + 4 + 4 * (size_t)n, priorities, 4 * (size_t)n);
        else
            memset(p + 4 + 4 * (size_t)n, 0, 4 * (size_t)n);
    }
}

void __glle_PrioritizeTextures(__glContextRec *gc, const GLubyte *p, GLuint len)
{
    if (len < 4)
        return;
    GLsizei n = __glLoad<GLsizei>(p);
    if (n < 0 || (uint64_t)n * 8 > (uint64_t)len - 4)
        return;
    __glExecTable(gc)->PrioritizeTextures(n, reinterpret_cast<const GLuint *>(p + 4),
                                          reinterpret_cast<const GLclampf *>(p + 4 + 4 * (size_t)n));
}

// --- list calls --------------------------------------------------------------------------------------
void _com_CallList(GLuint list)
{
    __GL_SETUP();
    if (compileAndExecute(gc))
        gc->execProc->CallList(list);
    if (GLubyte *p = __glListRecord(gc, 0, 4))
        __glStore(p, list);
}

void _com_CallLists(GLsizei n, GLenum type, const GLvoid *lists)
{
    __GL_SETUP();
    if (compileAndExecute(gc))
        gc->execProc->CallLists(n, type, lists);
    const int64_t size = __glCallLists_size(n, type);
    if (size < 0) {
        // glCallLists of no names reports nothing, whatever the type; the
        // list replays it the same way.
        if (n == 0)
            return;
        __glListError(gc, (GLenum)-size);
        return;
    }
    GLubyte *p = __glListRecord(gc, 1, 8 + (uint64_t)size);
    if (!p)
        return;
    __glStore<GLint>(p, n);
    __glStore<GLenum>(p + 4, type);
    if (size > 0)
        lists ? (void)memcpy(p + 8, lists, (size_t)size) : (void)memset(p + 8, 0, (size_t)size);
}

} // extern "C"
