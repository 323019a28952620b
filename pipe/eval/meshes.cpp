// Evaluator meshes: glEvalMesh1 and glEvalMesh2 over the map grids, drawn as
// points, line strips or quad strips through the context's own tables, so
// the pipeline sees ordinary primitives.
#include "kelpan/context.h"
#include "core/entries.h"
#include "eval/eval.h"

namespace {

// Grid loops count in 64 bits: a range ending at INT_MAX must end.
using Index = long long;

// Without a vertex map a mesh draws nothing and leaves the current values
// as they were, so it need not evaluate anything either.
bool hasVertexMap(const GLubyte *enabled) { return enabled[7] || enabled[8]; }

void mesh1(__glContextRec *gc, GLenum prim, GLint i1, GLint i2)
{
    const __glEvaluatorGrid *g = &gc->state.evaluator.u1;
    if (g->n <= 0 || i1 > i2 || !hasVertexMap(gc->state.enables.eval.map1))
        return;
    __glEvalSavedState saved;
    __glEvalSaveCurrent(gc, &saved);
    gc->outProc->Begin(prim);
    for (Index i = i1; i <= i2; i++)
        DoEvalCoord1(gc, __glEvalGridParam(g, i));
    gc->inProc->End();
    __glEvalRestoreCurrent(gc, &saved);
}

// One line strip along v at U(i), or along u at V(j).
void lineAlongV(__glContextRec *gc, Index i, Index j1, Index j2)
{
    const __glEvaluatorGrid *gu = &gc->state.evaluator.u2, *gv = &gc->state.evaluator.v2;
    const GLfloat u = __glEvalGridParam(gu, i);
    gc->outProc->Begin(GL_LINE_STRIP);
    for (Index j = j1; j <= j2; j++)
        DoEvalCoord2(gc, u, __glEvalGridParam(gv, j), nullptr);
    gc->inProc->End();
}

void lineAlongU(__glContextRec *gc, Index j, Index i1, Index i2)
{
    const __glEvaluatorGrid *gu = &gc->state.evaluator.u2, *gv = &gc->state.evaluator.v2;
    const GLfloat v = __glEvalGridParam(gv, j);
    gc->outProc->Begin(GL_LINE_STRIP);
    for (Index i = i1; i <= i2; i++)
        DoEvalCoord2(gc, __glEvalGridParam(gu, i), v, nullptr);
    gc->inProc->End();
}

bool mesh2Drawable(const __glContextRec *gc, GLint i1, GLint j1, GLint i2, GLint j2)
{
    const __glEvaluatorState *g = &gc->state.evaluator;
    return g->u2.n > 0 && g->v2.n > 0 && i1 <= i2 && j1 <= j2 && hasVertexMap(gc->state.enables.eval.map2);
}

} // namespace

extern "C" {

void __glEvalMesh1Point(__glContextRec *gc, GLint i1, GLint i2) { mesh1(gc, GL_POINTS, i1, i2); }
void __glEvalMesh1Line(__glContextRec *gc, GLint i1, GLint i2) { mesh1(gc, GL_LINE_STRIP, i1, i2); }

// The internal routines take the first index of each direction before the
// last ones: (i1, j1, i2, j2).
void __glEvalMesh2Point(__glContextRec *gc, GLint i1, GLint j1, GLint i2, GLint j2)
{
    if (!mesh2Drawable(gc, i1, j1, i2, j2))
        return;
    const __glEvaluatorGrid *gu = &gc->state.evaluator.u2, *gv = &gc->state.evaluator.v2;
    __glEvalSavedState saved;
    __glEvalSaveCurrent(gc, &saved);
    gc->outProc->Begin(GL_POINTS);
    for (Index i = i1; i <= i2; i++) {
        const GLfloat u = __glEvalGridParam(gu, i);
        for (Index j = j1; j <= j2; j++)
            DoEvalCoord2(gc, u, __glEvalGridParam(gv, j), nullptr);
    }
    gc->inProc->End();
    __glEvalRestoreCurrent(gc, &saved);
}

// Every grid line is one strip, so a line stipple runs along the whole
// line: first the lines along v at each U(i), then those along u at each
// V(j). A strip of one point draws nothing and is left out.
void __glEvalMesh2Line(__glContextRec *gc, GLint i1, GLint j1, GLint i2, GLint j2)
{
    if (!mesh2Drawable(gc, i1, j1, i2, j2))
        return;
    __glEvalSavedState saved;
    __glEvalSaveCurrent(gc, &saved);
    if (j1 < j2)
        for (Index i = i1; i <= i2; i++)
            lineAlongV(gc, i, j1, j2);
    if (i1 < i2)
        for (Index j = j1; j <= j2; j++)
            lineAlongU(gc, j, i1, i2);
    __glEvalRestoreCurrent(gc, &saved);
}

// One quad strip per row, V descending: the quads then wind as OpenGL's
// own mesh (rows of v, u across, each pair v then v + dv) winds them, so a
// patch whose u and v run counterclockwise on screen faces back. Row i + 1's
// points computed for row i are replayed from the row cache instead of
// evaluated again.
void __glEvalMesh2Fill(__glContextRec *gc, GLint i1, GLint j1, GLint i2, GLint j2)
{
    if (i1 >= i2 || !mesh2Drawable(gc, i1, j1, i2, j2))
        return;
    const __glEvaluatorGrid *gu = &gc->state.evaluator.u2, *gv = &gc->state.evaluator.v2;
    EvalPointRec *cache = gc->eval.rowCache;
    __glEvalSavedState saved;
    __glEvalSaveCurrent(gc, &saved);
    for (Index i = i1; i < i2; i++) {
        const GLfloat u0 = __glEvalGridParam(gu, i), u1 = __glEvalGridParam(gu, i + 1);
        gc->outProc->Begin(GL_QUAD_STRIP);
        for (Index j = j2; j >= j1; j--) {
            const Index k = j2 - j;
            const GLfloat v = __glEvalGridParam(gv, j);
            const bool cached = k < __GL_EVAL_ROW_CACHE;
            if (i > i1 && cached)
                EmitEvalVertex(gc, &cache[k]);
            else
                DoEvalCoord2(gc, u0, v, nullptr);
            DoEvalCoord2(gc, u1, v, cached ? &cache[k] : nullptr);
        }
        gc->inProc->End();
    }
    __glEvalRestoreCurrent(gc, &saved);
}

void _out_EvalMesh1(GLenum mode, GLint i1, GLint i2)
{
    __glContextRec *gc = __gl.context;
    switch (mode) {
    case GL_POINT: __glEvalMesh1Point(gc, i1, i2); break;
    case GL_LINE: __glEvalMesh1Line(gc, i1, i2); break;
    default: __glSetError(gc, GL_INVALID_ENUM); break;
    }
}

void _out_EvalMesh2(GLenum mode, GLint i1, GLint i2, GLint j1, GLint j2)
{
    __glContextRec *gc = __gl.context;
    switch (mode) {
    case GL_POINT: __glEvalMesh2Point(gc, i1, j1, i2, j2); break;
    case GL_LINE: __glEvalMesh2Line(gc, i1, j1, i2, j2); break;
    case GL_FILL: __glEvalMesh2Fill(gc, i1, j1, i2, j2); break;
    default: __glSetError(gc, GL_INVALID_ENUM); break;
    }
}

} // extern "C"
