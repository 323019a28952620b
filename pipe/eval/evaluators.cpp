// Evaluator maps and grids: the control points of the nine one- and nine
// two-dimensional maps, their set-up and fills (shared with the display-list
// map records), glMap1, glMap2 and glMapGrid.
#include "kelpan/context.h"
#include "core/entries.h"
#include "eval/eval.h"

#include <cstddef>

namespace {

// Keeps the evaluator control points as packed floats in the context, one block per target, beside
// each map's order and domain. glMap calls go through map1 or map2, which check the arguments,
// have __glSetUpMap1 or __glSetUpMap2 size the block and record the new order, then copy the
// points in with fill1 or fill2. Set-up has to come before the fill, since it may move the block.
// __glInitEvaluatorState must have run first, because set-up takes each map's k from the context.
// Grid calls only store a domain and a segment count.
struct DefaultMap {
    GLint index;
    GLint k;
    GLfloat value[4];
};

// One row per target index, in enum order: colour, index, normal, texture
// coordinates 1-4, vertex 3 and 4. k is fixed for both maps of a row.
constexpr DefaultMap defaultMaps[9] = {
    {0, 4, {1, 1, 1, 1}}, {1, 1, {1, 0, 0, 0}}, {2, 3, {0, 0, 1, 0}},
    {3, 1, {0, 0, 0, 0}}, {4, 2, {0, 0, 0, 0}}, {5, 3, {0, 0, 0, 0}},
    {6, 4, {0, 0, 0, 1}}, {7, 3, {0, 0, 0, 0}}, {8, 4, {0, 0, 0, 1}},
};

// Process-wide, not per context. While null, resizeData uses __glRealloc instead.
void *(*gRealloc)(void *, size_t) = nullptr;

// Takes one map's storage to its new size; false (with GL_OUT_OF_MEMORY
// recorded) leaves the old storage in place.
bool resizeData(__glContextRec *gc, GLfloat *&data, size_t count)
{
    const size_t bytes = count * sizeof(GLfloat);
    void *p;
    if (gRealloc) {
        // This callback gets no context and so cannot record an error itself; the failure is
        // recorded here.
        p = gRealloc(data, bytes);
        if (!p)
            __glSetError(gc, GL_OUT_OF_MEMORY);
    } else {
        p = __glRealloc(gc, data, bytes);
    }
    if (!p)
        return false;
    // data refers to the context's own pointer, so it is overwritten only after success; a failed
    // resize would otherwise lose the old block.
    data = static_cast<GLfloat *>(p);
    return true;
}

// The nine targets of each dimension are consecutive enums, so a range test is enough and target
// minus the first one is the array index.
bool isMap1(GLenum target) { return target >= GL_MAP1_COLOR_4 && target <= GL_MAP1_VERTEX_4; }
bool isMap2(GLenum target) { return target >= GL_MAP2_COLOR_4 && target <= GL_MAP2_VERTEX_4; }
bool orderOk(GLint order) { return order >= 1 && order <= __GL_MAX_EVAL_ORDER; }

// Packs the points tightly, dropping the gaps between them. stride counts elements of T, not
// bytes: with k 3, stride 5 and order 2 it reads elements 0-2 and 5-7 and writes six floats. data
// must have room for k * order floats.
template <class T>
void fill1(GLint k, GLint order, GLint stride, const T *points, GLfloat *data)
{
    for (GLint i = 0; i < order; i++) {
        const T *p = points + (ptrdiff_t)i * stride;
        for (GLint m = 0; m < k; m++)
            *data++ = (GLfloat)p[m];
    }
}

// The minor index runs fastest, so point (i, j) lands at data[(i * minorOrder + j) * k]; with k 3
// and minorOrder 4, point (1, 2) starts at float 18. Either stride may be the larger one, so
// row-wise and column-wise application arrays both end up in this one layout.
template <class T>
void fill2(GLint k, GLint majorOrder, GLint minorOrder, GLint majorStride, GLint minorStride, const T *points,
           GLfloat *data)
{
    for (GLint i = 0; i < majorOrder; i++) {
        for (GLint j = 0; j < minorOrder; j++) {
            // The offsets are widened before multiplying, so a large stride does not overflow
            // GLint where ptrdiff_t is wider.
            const T *p = points + (ptrdiff_t)i * majorStride + (ptrdiff_t)j * minorStride;
            for (GLint m = 0; m < k; m++)
                *data++ = (GLfloat)p[m];
        }
    }
}

// glMap1 in both forms: every argument is checked before anything changes,
// the domain as floats.
template <class T>
void map1(GLenum target, T u1, T u2, GLint stride, GLint order, const T *points)
{
    __glContextRec *gc = __gl.context;
    if (!isMap1(target)) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    const GLint k = __glEvalComputeK(target);
    // Two doubles can differ and still round to the same float, such as 1.0 and 1.0 + 1e-12.
    // Comparing after the conversion rejects a domain that would have zero width as stored.
    const GLfloat fu1 = (GLfloat)u1, fu2 = (GLfloat)u2;
    if (fu1 == fu2 || !orderOk(order) || stride < k) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    // A null array is ignored without an error, and the earlier map stays complete.
    if (!points)
        return;
    if (!__glSetUpMap1(gc, target, order, fu1, fu2))
        return;
    // The pointer is read from the context only now, because set-up may have replaced it.
    fill1(k, order, stride, points, gc->eval.eval1Data[target - GL_MAP1_COLOR_4]);
}

template <class T>
void map2(GLenum target, T u1, T u2, GLint ustride, GLint uorder, T v1, T v2, GLint vstride, GLint vorder,
          const T *points)
{
    __glContextRec *gc = __gl.context;
    if (!isMap2(target)) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    const GLint k = __glEvalComputeK(target);
    const GLfloat fu1 = (GLfloat)u1, fu2 = (GLfloat)u2, fv1 = (GLfloat)v1, fv2 = (GLfloat)v2;
    if (!orderOk(uorder) || !orderOk(vorder) || fu1 == fu2 || fv1 == fv2 || ustride < k || vstride < k) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    if (!points)
        return;
    if (!__glSetUpMap2(gc, target, uorder, vorder, fu1, fu2, fv1, fv2))
        return;
    // u is the major direction and v the minor one, matching the order in which set-up received
    // them.
    fill2(k, uorder, vorder, ustride, vstride, points, gc->eval.eval2Data[target - GL_MAP2_COLOR_4]);
}

template <class T>
void mapGrid1(GLint n, T u1, T u2)
{
    __glContextRec *gc = __gl.context;
    if (n <= 0) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    gc->state.evaluator.u1 = {(GLfloat)u1, (GLfloat)u2, n};
}

template <class T>
void mapGrid2(GLint un, T u1, T u2, GLint vn, T v1, T v2)
{
    __glContextRec *gc = __gl.context;
    // Both counts are checked before either grid is written, so a bad vn cannot leave a new u grid
    // beside an old v grid.
    if (un <= 0 || vn <= 0) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    gc->state.evaluator.u2 = {(GLfloat)u1, (GLfloat)u2, un};
    gc->state.evaluator.v2 = {(GLfloat)v1, (GLfloat)v2, vn};
}

} // namespace

extern "C" {

// Number of components per control point, or -1 for a target that is no evaluator map. The one-
// and two-dimensional maps of a kind share a table row.
GLint __glEvalComputeK(GLenum target)
{
    if (isMap1(target))
        return defaultMaps[target - GL_MAP1_COLOR_4].k;
    if (isMap2(target))
        return defaultMaps[target - GL_MAP2_COLOR_4].k;
    return -1;
}

// Sizes count floats, not bytes. The double variants give the same result because points are
// stored as GLfloat whatever type they came in.
GLint __glMap1f_size(GLint k, GLint order) { return k * order; }
GLint __glMap1d_size(GLint k, GLint order) { return k * order; }
GLint __glMap2f_size(GLint k, GLint majorOrder, GLint minorOrder) { return k * majorOrder * minorOrder; }
GLint __glMap2d_size(GLint k, GLint majorOrder, GLint minorOrder) { return k * majorOrder * minorOrder; }

// The exported fills check nothing: orders, strides and the room in data are the caller's
// responsibility.
void __glFillMap1f(GLint k, GLint order, GLint stride, const GLfloat *points, GLfloat *data)
{
    fill1(k, order, stride, points, data);
}

void __glFillMap1d(GLint k, GLint order, GLint stride, const GLdouble *points, GLfloat *data)
{
    fill1(k, order, stride, points, data);
}

void __glFillMap2f(GLint k, GLint majorOrder, GLint minorOrder, GLint majorStride, GLint minorStride,
                   const GLfloat *points, GLfloat *data)
{
    fill2(k, majorOrder, minorOrder, majorStride, minorStride, points, data);
}

void __glFillMap2d(GLint k, GLint majorOrder, GLint minorOrder, GLint majorStride, GLint minorStride,
                   const GLdouble *points, GLfloat *data)
{
    fill2(k, majorOrder, minorOrder, majorStride, minorStride, points, data);
}

// Checks target, domain and order itself, so callers that do not come through map1 get the same
// errors; stride and points are not its concern. On success the block has the right size but not
// yet the new points, so the caller must fill it before the map is evaluated. Null means an error
// and an unchanged map.
__glEval1Map *__glSetUpMap1(__glContextRec *gc, GLenum target, GLint order, GLfloat u1, GLfloat u2)
{
    if (!isMap1(target)) {
        __glSetError(gc, GL_INVALID_ENUM);
        return nullptr;
    }
    if (u1 == u2 || !orderOk(order)) {
        __glSetError(gc, GL_INVALID_VALUE);
        return nullptr;
    }
    const int t = (int)(target - GL_MAP1_COLOR_4);
    __glEval1Map *m = &gc->eval.eval1[t];
    GLfloat *&data = gc->eval.eval1Data[t];
    // Resize first: a map whose storage cannot grow keeps its order, domain
    // and points, so nothing is ever read or written past the storage.
    if ((!data || order != m->order) && !resizeData(gc, data, (size_t)__glMap1f_size(m->k, order)))
        return nullptr;
    m->order = order;
    m->u1 = u1;
    m->u2 = u2;
    return m;
}

__glEval2Map *__glSetUpMap2(__glContextRec *gc, GLenum target, GLint majorOrder, GLint minorOrder, GLfloat u1,
                            GLfloat u2, GLfloat v1, GLfloat v2)
{
    if (!isMap2(target)) {
        __glSetError(gc, GL_INVALID_ENUM);
        return nullptr;
    }
    if (!orderOk(majorOrder) || !orderOk(minorOrder) || u1 == u2 || v1 == v2) {
        __glSetError(gc, GL_INVALID_VALUE);
        return nullptr;
    }
    const int t = (int)(target - GL_MAP2_COLOR_4);
    __glEval2Map *m = &gc->eval.eval2[t];
    GLfloat *&data = gc->eval.eval2Data[t];
    const GLint n = __glMap2f_size(m->k, majorOrder, minorOrder);
    // Only the total size matters: going from 2 by 3 to 3 by 2 with k 3 needs 18 floats both times
    // and keeps the block. The null test is still needed, since a map whose first allocation
    // failed is recorded as order 1 by 1 and would match a request of that size.
    if ((!data || n != __glMap2f_size(m->k, m->majorOrder, m->minorOrder)) && !resizeData(gc, data, (size_t)n))
        return nullptr;
    m->majorOrder = majorOrder;
    m->minorOrder = minorOrder;
    m->u1 = u1;
    m->u2 = u2;
    m->v1 = v1;
    m->v2 = v2;
    return m;
}

// The function is handed blocks that came from __glMalloc and that __glFree later releases, so it
// must work with that same heap.
void __glSetEvalReallocator(void *(*realloc)(void *, size_t)) { gRealloc = realloc; }

// Overwrites the storage pointers without freeing them, so it is meant for a context that holds no
// map storage yet.
void __glInitEvaluatorState(__glContextRec *gc)
{
    __glEvaluatorMachine *e = &gc->eval;
    for (const DefaultMap &d : defaultMaps) {
        const int i = d.index;
        // Order 1 over the domain 0 to 1: a constant map, whose single point needs just k floats.
        e->eval1[i] = {d.k, 1, 0.0f, 1.0f};
        e->eval2[i] = {d.k, 1, 1, 0.0f, 1.0f, 0.0f, 1.0f};
        // A map left without storage evaluates as its default point.
        e->eval1Data[i] = (GLfloat *)__glMalloc(gc, sizeof(GLfloat) * (size_t)d.k);
        e->eval2Data[i] = (GLfloat *)__glMalloc(gc, sizeof(GLfloat) * (size_t)d.k);
        for (int j = 0; j < d.k; j++) {
            // Either allocation can fail on its own. The pointer then stays null, and the next
            // set-up of that map tries to allocate again.
            if (e->eval1Data[i])
                e->eval1Data[i][j] = d.value[j];
            if (e->eval2Data[i])
                e->eval2Data[i][j] = d.value[j];
        }
    }
    __glEvaluatorState *g = &gc->state.evaluator;
    // Each grid starts as a single segment from 0 to 1.
    g->u1 = g->u2 = g->v2 = {0.0f, 1.0f, 1};
}

void __glFreeEvaluatorState(__glContextRec *gc)
{
    __glEvaluatorMachine *e = &gc->eval;
    for (int i = 0; i < 9; i++) {
        __glFree(gc, e->eval1Data[i]);
        // Cleared so that a later set-up allocates afresh instead of resizing a freed block.
        e->eval1Data[i] = nullptr;
        __glFree(gc, e->eval2Data[i]);
        e->eval2Data[i] = nullptr;
    }
}

// A map with no storage (its first allocation failed) is still order 1:
// its default point stands in for it.
const GLfloat *__glEvalDefaultPoint(int index) { return defaultMaps[index].value; }

void _out_Map1f(GLenum target, GLfloat u1, GLfloat u2, GLint stride, GLint order, const GLfloat *points)
{
    map1(target, u1, u2, stride, order, points);
}

// Points stay double until the fill narrows them one by one; no pointer to the application's array
// is kept.
void _out_Map1d(GLenum target, GLdouble u1, GLdouble u2, GLint stride, GLint order, const GLdouble *points)
{
    map1(target, u1, u2, stride, order, points);
}

void _out_Map2f(GLenum target, GLfloat u1, GLfloat u2, GLint ustride, GLint uorder, GLfloat v1, GLfloat v2,
                GLint vstride, GLint vorder, const GLfloat *points)
{
    map2(target, u1, u2, ustride, uorder, v1, v2, vstride, vorder, points);
}

void _out_Map2d(GLenum target, GLdouble u1, GLdouble u2, GLint ustride, GLint uorder, GLdouble v1, GLdouble v2,
                GLint vstride, GLint vorder, const GLdouble *points)
{
    map2(target, u1, u2, ustride, uorder, v1, v2, vstride, vorder, points);
}

void _out_MapGrid1f(GLint n, GLfloat u1, GLfloat u2) { mapGrid1(n, u1, u2); }
void _out_MapGrid1d(GLint n, GLdouble u1, GLdouble u2) { mapGrid1(n, u1, u2); }
void _out_MapGrid2f(GLint un, GLfloat u1, GLfloat u2, GLint vn, GLfloat v1, GLfloat v2)
{
    mapGrid2(un, u1, u2, vn, v1, v2);
}
void _out_MapGrid2d(GLint un, GLdouble u1, GLdouble u2, GLint vn, GLdouble v1, GLdouble v2)
{
    mapGrid2(un, u1, u2, vn, v1, v2);
}

} // extern "C"
