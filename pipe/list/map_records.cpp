// Display-list records of the evaluator maps (glMap1d, glMap1f, glMap2d,
// glMap2f). Compile stores the control points as the evaluator keeps them,
// dense floats without strides, converted once; replay loads them through
// the same set-up as the immediate commands and copies them in one block.
#include "kelpan/context.h"
#include "core/entries.h"
#include "list/eval_rows.h"
#include "list/records.h"
#include "eval/eval.h"

namespace {

constexpr GLint kMaxOrder = __GL_MAX_EVAL_ORDER;

// Payload offsets (the header and the length word come before them). The
// domain keeps the precision of the command: T is GLfloat or GLdouble.
template <class T>
struct Map1Layout {
    static constexpr GLuint target = 0, order = 4, u1 = 8, u2 = 8 + sizeof(T), points = 8 + 2 * sizeof(T);
};
template <class T>
struct Map2Layout {
    static constexpr GLuint target = 0, uorder = 4, vorder = 8, u1 = 12, u2 = 12 + sizeof(T),
                            v1 = 12 + 2 * sizeof(T), v2 = 12 + 3 * sizeof(T), points = 12 + 4 * sizeof(T);
};
static_assert(Map1Layout<GLdouble>::points == 24 && Map1Layout<GLfloat>::points == 16, "Map1 record layout");
static_assert(Map2Layout<GLdouble>::points == 44 && Map2Layout<GLfloat>::points == 28, "Map2 record layout");

// The fills of the immediate commands, by the command's number type.
void fill1(GLint k, GLint order, GLint stride, const GLfloat *points, GLfloat *data)
{
    __glFillMap1f(k, order, stride, points, data);
}
void fill1(GLint k, GLint order, GLint stride, const GLdouble *points, GLfloat *data)
{
    __glFillMap1d(k, order, stride, points, data);
}
void fill2(GLint k, GLint uorder, GLint vorder, GLint ustride, GLint vstride, const GLfloat *points, GLfloat *data)
{
    __glFillMap2f(k, uorder, vorder, ustride, vstride, points, data);
}
void fill2(GLint k, GLint uorder, GLint vorder, GLint ustride, GLint vstride, const GLdouble *points,
           GLfloat *data)
{
    __glFillMap2d(k, uorder, vorder, ustride, vstride, points, data);
}

bool orderOk(GLint order) { return order >= 1 && order <= kMaxOrder; }

// The compile step after any immediate execution: a bad target or value
// becomes an error record; the record is stored without a test that the
// target's dimension matches the command (replay finds that).
template <class T>
void compileMap1(__glContextRec *gc, GLuint op, GLenum target, T u1, T u2, GLint stride, GLint order,
                 const T *points)
{
    using L = Map1Layout<T>;
    const GLint k = __glEvalComputeK(target);
    if (k < 0) {
        __glListError(gc, GL_INVALID_ENUM);
        return;
    }
    if (!orderOk(order) || stride < k || u1 == u2) {
        __glListError(gc, GL_INVALID_VALUE);
        return;
    }
    if (!points)
        return;
    const GLint n = __glMap1f_size(k, order);
    GLubyte *p = __glListRecord(gc, op, L::points + 4 * (uint64_t)n);
    if (!p)
        return;
    __glStore<GLuint>(p + L::target, target);
    __glStore<GLint>(p + L::order, order);
    __glStore<T>(p + L::u1, u1);
    __glStore<T>(p + L::u2, u2);
    // The payload is 4-byte aligned and so are the points in it.
    fill1(k, order, stride, points, reinterpret_cast<GLfloat *>(p + L::points));
}

template <class T>
void compileMap2(__glContextRec *gc, GLuint op, GLenum target, T u1, T u2, GLint ustride, GLint uorder, T v1,
                 T v2, GLint vstride, GLint vorder, const T *points)
{
    using L = Map2Layout<T>;
    const GLint k = __glEvalComputeK(target);
    if (k < 0) {
        __glListError(gc, GL_INVALID_ENUM);
        return;
    }
    if (!orderOk(uorder) || ustride < k || u1 == u2 || vstride < k || !orderOk(vorder) || v1 == v2) {
        __glListError(gc, GL_INVALID_VALUE);
        return;
    }
    if (!points)
        return;
    const GLint n = __glMap2f_size(k, uorder, vorder);
    GLubyte *p = __glListRecord(gc, op, L::points + 4 * (uint64_t)n);
    if (!p)
        return;
    __glStore<GLuint>(p + L::target, target);
    __glStore<GLint>(p + L::uorder, uorder);
    __glStore<GLint>(p + L::vorder, vorder);
    __glStore<T>(p + L::u1, u1);
    __glStore<T>(p + L::u2, u2);
    __glStore<T>(p + L::v1, v1);
    __glStore<T>(p + L::v2, v2);
    fill2(k, uorder, vorder, ustride, vstride, points, reinterpret_cast<GLfloat *>(p + L::points));
}

} // namespace

extern "C" {

// The loaders: set the map up, then copy the packed points into its
// storage, which the set-up has just sized for exactly k * order floats.
// The answer is the number of bytes copied, 0 when the set-up refused.
GLsizei __gllei_Map1f(__glContextRec *gc, GLenum target, GLint order, GLfloat u1, GLfloat u2, const GLubyte *points)
{
    const __glEval1Map *m = __glSetUpMap1(gc, target, order, u1, u2);
    if (!m)
        return 0;
    const size_t bytes = 4 * (size_t)__glMap1f_size(m->k, m->order);
    memcpy(gc->eval.eval1Data[target - GL_MAP1_COLOR_4], points, bytes);
    return (GLsizei)bytes;
}

GLsizei __gllei_Map1d(__glContextRec *gc, GLenum target, GLint order, GLdouble u1, GLdouble u2, const GLubyte *points)
{
    return __gllei_Map1f(gc, target, order, (GLfloat)u1, (GLfloat)u2, points);
}

GLsizei __gllei_Map2f(__glContextRec *gc, GLenum target, GLint uorder, GLint vorder, GLfloat u1, GLfloat u2,
                      GLfloat v1, GLfloat v2, const GLubyte *points)
{
    const __glEval2Map *m = __glSetUpMap2(gc, target, uorder, vorder, u1, u2, v1, v2);
    if (!m)
        return 0;
    const size_t bytes = 4 * (size_t)__glMap2f_size(m->k, m->majorOrder, m->minorOrder);
    memcpy(gc->eval.eval2Data[target - GL_MAP2_COLOR_4], points, bytes);
    return (GLsizei)bytes;
}

GLsizei __gllei_Map2d(__glContextRec *gc, GLenum target, GLint uorder, GLint vorder, GLdouble u1, GLdouble u2,
                      GLdouble v1, GLdouble v2, const GLubyte *points)
{
    return __gllei_Map2f(gc, target, uorder, vorder, (GLfloat)u1, (GLfloat)u2, (GLfloat)v1, (GLfloat)v2, points);
}

} // extern "C"

namespace {

// Whether a record of `len` payload bytes holds the k * orders points its
// target and orders call for; a record that does not is never read past.
bool holdsPoints(GLenum target, uint64_t orders, GLuint len, GLuint offset)
{
    const GLint k = __glEvalComputeK(target);
    const uint64_t need = offset + 4 * (uint64_t)(k > 0 ? k : 0) * orders;
    return len >= need;
}

// Whether a replayed map record is carried out: refused between Begin and
// End, as the command is, and passed over when too short to reach its points.
bool replayable(__glContextRec *gc, GLuint len, GLuint points)
{
    if (insideBeginEnd(gc)) {
        InvalidOp();
        return false;
    }
    return len >= points;
}

template <class T>
void replayMap1(__glContextRec *gc, const GLubyte *p, GLuint len,
                GLsizei (*load)(__glContextRec *, GLenum, GLint, T, T, const GLubyte *))
{
    using L = Map1Layout<T>;
    if (!replayable(gc, len, L::points))
        return;
    const GLenum target = __glLoad<GLenum>(p + L::target);
    const GLint order = __glLoad<GLint>(p + L::order);
    if (orderOk(order) && !holdsPoints(target, (uint64_t)order, len, L::points))
        return;
    load(gc, target, order, __glLoad<T>(p + L::u1), __glLoad<T>(p + L::u2), p + L::points);
}

template <class T>
void replayMap2(__glContextRec *gc, const GLubyte *p, GLuint len,
                GLsizei (*load)(__glContextRec *, GLenum, GLint, GLint, T, T, T, T, const GLubyte *))
{
    using L = Map2Layout<T>;
    if (!replayable(gc, len, L::points))
        return;
    const GLenum target = __glLoad<GLenum>(p + L::target);
    const GLint uorder = __glLoad<GLint>(p + L::uorder), vorder = __glLoad<GLint>(p + L::vorder);
    if (orderOk(uorder) && orderOk(vorder) && !holdsPoints(target, (uint64_t)uorder * (uint64_t)vorder, len, L::points))
        return;
    load(gc, target, uorder, vorder, __glLoad<T>(p + L::u1), __glLoad<T>(p + L::u2), __glLoad<T>(p + L::v1),
         __glLoad<T>(p + L::v2), p + L::points);
}

} // namespace

extern "C" {

void __glle_Map1d(__glContextRec *gc, const GLubyte *p, GLuint len) { replayMap1<GLdouble>(gc, p, len, __gllei_Map1d); }
void __glle_Map1f(__glContextRec *gc, const GLubyte *p, GLuint len) { replayMap1<GLfloat>(gc, p, len, __gllei_Map1f); }
void __glle_Map2d(__glContextRec *gc, const GLubyte *p, GLuint len) { replayMap2<GLdouble>(gc, p, len, __gllei_Map2d); }
void __glle_Map2f(__glContextRec *gc, const GLubyte *p, GLuint len) { replayMap2<GLfloat>(gc, p, len, __gllei_Map2f); }

// In GL_COMPILE_AND_EXECUTE the command runs first, as the immediate
// command would (its errors recorded at once), whatever it finds; then the
// record, or its error record, goes in.
void _com_Map1d(GLenum target, GLdouble u1, GLdouble u2, GLint stride, GLint order, const GLdouble *points)
{
    __GL_SETUP();
    if (gc->list.mode == GL_COMPILE_AND_EXECUTE)
        gc->execProc->Map1d(target, u1, u2, stride, order, points);
    compileMap1(gc, 141, target, u1, u2, stride, order, points);
}

void _com_Map1f(GLenum target, GLfloat u1, GLfloat u2, GLint stride, GLint order, const GLfloat *points)
{
    __GL_SETUP();
    if (gc->list.mode == GL_COMPILE_AND_EXECUTE)
        gc->execProc->Map1f(target, u1, u2, stride, order, points);
    compileMap1(gc, 142, target, u1, u2, stride, order, points);
}

void _com_Map2d(GLenum target, GLdouble u1, GLdouble u2, GLint ustride, GLint uorder, GLdouble v1, GLdouble v2,
                GLint vstride, GLint vorder, const GLdouble *points)
{
    __GL_SETUP();
    if (gc->list.mode == GL_COMPILE_AND_EXECUTE)
        gc->execProc->Map2d(target, u1, u2, ustride, uorder, v1, v2, vstride, vorder, points);
    compileMap2(gc, 143, target, u1, u2, ustride, uorder, v1, v2, vstride, vorder, points);
}

void _com_Map2f(GLenum target, GLfloat u1, GLfloat u2, GLint ustride, GLint uorder, GLfloat v1, GLfloat v2,
                GLint vstride, GLint vorder, const GLfloat *points)
{
    __GL_SETUP();
    if (gc->list.mode == GL_COMPILE_AND_EXECUTE)
        gc->execProc->Map2f(target, u1, u2, ustride, uorder, v1, v2, vstride, vorder, points);
    compileMap2(gc, 144, target, u1, u2, ustride, uorder, v1, v2, vstride, vorder, points);
}

} // extern "C"
