// Evaluation: the Bernstein basis and its cache, one map at a parameter,
// the choice among the enabled maps, automatic normals, and glEvalCoord and
// glEvalPoint. The vertex goes through the inside-Begin table like any other.
#include "kelpan/context.h"
#include "core/entries.h"
#include "eval/eval.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {


// Target indices.
enum { T_COLOR, T_INDEX, T_NORMAL, T_TEX1, T_TEX2, T_TEX3, T_TEX4, T_VERTEX3, T_VERTEX4 };

enum : GLuint { P_COLOR = 1, P_NORMAL = 2, P_TEXTURE = 4, P_VERTEX3 = 8, P_VERTEX4 = 16 };

// The Bernstein polynomials of degree order - 1 at t, raised one degree at
// a time in place.
void raiseBasis(GLint from, GLint order, GLfloat t, GLfloat *basis)
{
    const GLfloat omt = 1.0f - t;
    for (GLint i = from; i < order; i++) {
        GLfloat carry = basis[0] * t;
        basis[0] = basis[0] * omt;
        for (GLint j = 1; j < i; j++) {
            const GLfloat b = basis[j];
            basis[j] = carry + b * omt;
            carry = b * t;
        }
        basis[i] = carry;
    }
}

void ComputeBernstein(GLint order, GLfloat t, GLfloat *basis)
{
    if (order == 1) {
        basis[0] = 1.0f;
        return;
    }
    basis[0] = 1.0f - t;
    basis[1] = t;
    raiseBasis(2, order, t, basis);
}

// The derivative coefficients are those of the basis divided by order - 1:
// only their direction matters to the automatic normal.
void ComputeBernsteinDerivs(GLint order, GLfloat t, GLfloat *basis, GLfloat *deriv)
{
    if (order == 1) {
        basis[0] = 1.0f;
        deriv[0] = 0.0f;
        return;
    }
    if (order == 2) {
        basis[0] = 1.0f - t;
        basis[1] = t;
        deriv[0] = -1.0f;
        deriv[1] = 1.0f;
        return;
    }
    ComputeBernstein(order - 1, t, basis);
    deriv[0] = -basis[0];
    for (GLint j = 1; j <= order - 2; j++)
        deriv[j] = basis[j - 1] - basis[j];
    deriv[order - 1] = basis[order - 2];
    raiseBasis(order - 1, order, t, basis);
}

// A plain evaluation may reuse a basis computed with derivatives, not the
// reverse.
const GLfloat *basisAt(__glEvalBasis *b, GLint order, GLfloat t)
{
    if (!(b->kind != 0 && b->param == t && b->order == order)) {
        ComputeBernstein(order, t, b->basis);
        b->param = t;
        b->order = order;
        b->kind = 2;
    }
    return b->basis;
}

void basisDerivsAt(__glEvalBasis *b, GLint order, GLfloat t)
{
    if (!(b->kind == 1 && b->param == t && b->order == order)) {
        ComputeBernsteinDerivs(order, t, b->basis, b->deriv);
        b->param = t;
        b->order = order;
        b->kind = 1;
    }
}

const GLfloat *points1(const __glContextRec *gc, int t)
{
    const GLfloat *d = gc->eval.eval1Data[t];
    return d ? d : __glEvalDefaultPoint(t);
}

const GLfloat *points2(const __glContextRec *gc, int t)
{
    const GLfloat *d = gc->eval.eval2Data[t];
    return d ? d : __glEvalDefaultPoint(t);
}

// The k components of a one-dimensional map at u. An empty domain writes
// nothing (glMap refuses one).
void EvaluateMap1(__glEvalBasis *ub, GLfloat u, const __glEval1Map *map, GLfloat *out, const GLfloat *data)
{
    if (map->u1 == map->u2)
        return;
    const GLfloat t = (u - map->u1) / (map->u2 - map->u1);
    const GLfloat *basis = basisAt(ub, map->order, t);
    const GLint k = map->k;
    for (GLint m = 0; m < k; m++) {
        GLfloat s = 0.0f;
        for (GLint i = 0; i < map->order; i++)
            s += basis[i] * data[i * k + m];
        out[m] = s;
    }
}

// The inner sums run along v at extended precision and are rounded once;
// the outer sum along u is rounded after every term.
void EvaluateMap2(__glEvalBasis *ub, __glEvalBasis *vb, GLfloat u, GLfloat v, const __glEval2Map *map,
                  GLfloat *out, const GLfloat *data)
{
    if (map->u1 == map->u2 || map->v1 == map->v2)
        return;
    const GLfloat s = (u - map->u1) / (map->u2 - map->u1);
    const GLfloat t = (v - map->v1) / (map->v2 - map->v1);
    const GLfloat *uB = basisAt(ub, map->majorOrder, s);
    const GLfloat *vB = basisAt(vb, map->minorOrder, t);
    const GLint k = map->k, minor = map->minorOrder;
    for (GLint m = 0; m < k; m++) {
        GLfloat acc = 0.0f;
        for (GLint i = 0; i < map->majorOrder; i++) {
            const GLfloat *row = data + (ptrdiff_t)i * minor * k + m;
            double inner = 0.0;
            for (GLint j = 0; j < minor; j++)
                inner += (double)vB[j] * (double)row[j * k];
            acc += uB[i] * (GLfloat)inner;
        }
        out[m] = acc;
    }
}

void EvaluateMap2Partials(__glEvalBasis *ub, __glEvalBasis *vb, GLfloat u, GLfloat v, const __glEval2Map *map,
                          GLfloat *out, GLfloat *du, GLfloat *dv, const GLfloat *data)
{
    if (map->u1 == map->u2 || map->v1 == map->v2)
        return;
    const GLfloat s = (u - map->u1) / (map->u2 - map->u1);
    const GLfloat t = (v - map->v1) / (map->v2 - map->v1);
    basisDerivsAt(ub, map->majorOrder, s);
    basisDerivsAt(vb, map->minorOrder, t);
    const GLfloat *uB = ub->basis, *uD = ub->deriv, *vB = vb->basis, *vD = vb->deriv;
    const GLint k = map->k, minor = map->minorOrder;
    for (GLint m = 0; m < k; m++) {
        GLfloat acc = 0.0f, accU = 0.0f, accV = 0.0f;
        for (GLint i = 0; i < map->majorOrder; i++) {
            const GLfloat *row = data + (ptrdiff_t)i * minor * k + m;
            double inner = 0.0, innerD = 0.0;
            for (GLint j = 0; j < minor; j++) {
                inner += (double)vB[j] * (double)row[j * k];
                innerD += (double)vD[j] * (double)row[j * k];
            }
            acc += uB[i] * (GLfloat)inner;
            accU += uD[i] * (GLfloat)inner;
            accV += uB[i] * (GLfloat)innerD;
        }
        out[m] = acc;
        du[m] = accU;
        dv[m] = accV;
    }
}

// The partials of the projection of p = (x, y, z, w), up to a positive
// factor.
void ProjectPartials(const GLfloat *p, GLfloat *du, GLfloat *dv)
{
    for (int c = 0; c < 3; c++) {
        du[c] = p[3] * du[c] - du[3] * p[c];
        dv[c] = p[3] * dv[c] - dv[3] * p[c];
    }
}

// du x dv, normalised. A degenerate patch (a collapsed edge, a point) has
// no normal direction: it gets the zero normal, never NaN.
void NormalFromPartials(GLfloat *normal, const GLfloat *du, const GLfloat *dv)
{
    const GLfloat n[3] = {du[1] * dv[2] - du[2] * dv[1], du[2] * dv[0] - du[0] * dv[2],
                          du[0] * dv[1] - du[1] * dv[0]};
    if (!(std::isfinite(n[0]) && std::isfinite(n[1]) && std::isfinite(n[2]))) {
        normal[0] = normal[1] = normal[2] = 0.0f;
        return;
    }
    __glNormalize(n, normal);
}

// The index in 12.4 fixed point, as glIndexf stores it: 16i rounded to
// nearest, low 16 bits. NaN gives 0.
GLuint fixedIndex(GLfloat f)
{
    if (f != f)
        f = 0.0f;
    const GLfloat t = f * 16.0f + 10485760.0f;
    return std::bit_cast<std::uint32_t>(t) & 0xFFFFu;
}

// Colour or index of the enabled colour map of `map` (map1 or map2
// enables). Writes the record's colour fields when given.
template <class Eval>
void evalColor(__glContextRec *gc, const GLubyte *enabled, Eval eval, EvalPointRec *pt)
{
    __glVertexMachineRec *vx = &gc->vertex;
    if (gc->raster.colorIndexMode) {
        if (!enabled[T_INDEX])
            return;
        GLfloat index = 0.0f;
        eval(T_INDEX, &index);
        gc->state.current.color = fixedIndex(index);
        gc->constcolor = GL_FALSE;
        if (pt) {
            pt->flags |= P_COLOR;
            pt->packedColor.Pack = gc->state.current.color;
        }
        return;
    }
    if (!enabled[T_COLOR])
        return;
    GLfloat c[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    eval(T_COLOR, c);
    const GLubyte s = (GLubyte)((vx->nC + vx->coloradj) & 63);
    vx->matcolor[s] = {c[0], c[1], c[2], c[3]};
    vx->nC = s;
    vx->coloradj = 0;
    const GLuint packed = ClampPackColor4(c[0], c[1], c[2], c[3]);
    gc->state.current.color = packed;
    gc->constcolor = GL_FALSE;
    if ((packed >> 24) != 255u)
        gc->useAlpha = GL_TRUE;
    if (pt) {
        pt->flags |= P_COLOR;
        pt->packedColor.Pack = packed;
        for (int i = 0; i < 4; i++)
            pt->color[i] = c[i];
    }
}

// The highest enabled texture-coordinate map; missing t, r are 0 and q 1.
template <class Eval>
void evalTexture(__glContextRec *gc, const GLubyte *enabled, Eval eval, EvalPointRec *pt)
{
    for (int t = T_TEX4; t >= T_TEX1; t--) {
        if (!enabled[t])
            continue;
        GLfloat c[4] = {0.0f, 0.0f, 0.0f, 1.0f};
        eval(t, c);
        gc->state.current.texture = {c[0], c[1], c[2], c[3]};
        if (pt) {
            pt->flags |= P_TEXTURE;
            for (int i = 0; i < 4; i++)
                pt->texture[i] = c[i];
        }
        return;
    }
}

// A normal into the next normal-ring slot, which becomes current.
void setNormal(__glContextRec *gc, const GLfloat *n)
{
    __glVertexMachineRec *vx = &gc->vertex;
    const GLubyte s = (GLubyte)((vx->nN + vx->normaladj) & 63);
    vx->normal[s] = {n[0], n[1], n[2]};
    vx->nN = s;
    vx->normaladj = 0;
}

// Only between Begin and End does a vertex go anywhere: the inside table's
// four-component entries would otherwise append to the last primitive.
void issueVertex(__glContextRec *gc, const GLfloat *v, int size)
{
    if (!insideBeginEnd(gc))
        return;
    if (size == 4)
        gc->inProc->Vertex4fv(v);
    else
        gc->inProc->Vertex3fv(v);
}

} // namespace

extern "C" {

void DoEvalCoord1(__glContextRec *gc, GLfloat u)
{
    __glEvaluatorMachine *e = &gc->eval;
    const GLubyte *enabled = gc->state.enables.eval.map1;
    auto eval = [gc, e, u](int t, GLfloat *out) { EvaluateMap1(&e->u, u, &e->eval1[t], out, points1(gc, t)); };
    evalColor(gc, enabled, eval, nullptr);
    evalTexture(gc, enabled, eval, nullptr);
    if (enabled[T_NORMAL]) {
        GLfloat n[3] = {0.0f, 0.0f, 1.0f};
        eval(T_NORMAL, n);
        setNormal(gc, n);
    }
    GLfloat v[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    if (enabled[T_VERTEX4]) {
        eval(T_VERTEX4, v);
        issueVertex(gc, v, 4);
    } else if (enabled[T_VERTEX3]) {
        eval(T_VERTEX3, v);
        issueVertex(gc, v, 3);
    }
}

void DoEvalCoord2(__glContextRec *gc, GLfloat u, GLfloat v, EvalPointRec *pt)
{
    __glEvaluatorMachine *e = &gc->eval;
    const GLubyte *enabled = gc->state.enables.eval.map2;
    auto eval = [gc, e, u, v](int t, GLfloat *out) {
        EvaluateMap2(&e->u, &e->v, u, v, &e->eval2[t], out, points2(gc, t));
    };
    if (pt)
        pt->flags = 0;

    GLfloat vert[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    int size = enabled[T_VERTEX4] ? 4 : enabled[T_VERTEX3] ? 3 : 0;
    if (!gc->state.enables.eval.autonormal) {
        if (enabled[T_NORMAL]) {
            GLfloat n[3] = {0.0f, 0.0f, 1.0f};
            eval(T_NORMAL, n);
            setNormal(gc, n);
            if (pt) {
                pt->flags |= P_NORMAL;
                for (int i = 0; i < 3; i++)
                    pt->normal[i] = n[i];
            }
        }
        if (size)
            eval(size == 4 ? T_VERTEX4 : T_VERTEX3, vert);
    } else if (size) {
        const int t = size == 4 ? T_VERTEX4 : T_VERTEX3;
        GLfloat du[4] = {0.0f, 0.0f, 0.0f, 0.0f}, dv[4] = {0.0f, 0.0f, 0.0f, 0.0f};
        EvaluateMap2Partials(&e->u, &e->v, u, v, &e->eval2[t], vert, du, dv, points2(gc, t));
        if (size == 4)
            ProjectPartials(vert, du, dv);
        GLfloat n[3];
        NormalFromPartials(n, du, dv);
        setNormal(gc, n);
        if (pt) {
            pt->flags |= P_NORMAL;
            for (int i = 0; i < 3; i++)
                pt->normal[i] = n[i];
        }
    }
    evalColor(gc, enabled, eval, pt);
    evalTexture(gc, enabled, eval, pt);
    if (size) {
        if (pt) {
            pt->flags |= size == 4 ? P_VERTEX4 : P_VERTEX3;
            for (int i = 0; i < 4; i++)
                pt->vertex[i] = vert[i];
        }
        issueVertex(gc, vert, size);
    }
}

void EmitEvalVertex(__glContextRec *gc, const EvalPointRec *pt)
{
    __glVertexMachineRec *vx = &gc->vertex;
    if (pt->flags & P_COLOR) {
        gc->state.current.color = pt->packedColor.Pack;
        // In colour-index mode the record holds the index alone.
        if (!gc->raster.colorIndexMode) {
            const GLubyte s = (GLubyte)((vx->nC + vx->coloradj) & 63);
            vx->matcolor[s] = {pt->color[0], pt->color[1], pt->color[2], pt->color[3]};
            vx->nC = s;
            vx->coloradj = 0;
        }
    }
    if (pt->flags & P_TEXTURE)
        gc->state.current.texture = {pt->texture[0], pt->texture[1], pt->texture[2], pt->texture[3]};
    if (pt->flags & P_NORMAL)
        setNormal(gc, pt->normal);
    if (pt->flags & P_VERTEX3)
        issueVertex(gc, pt->vertex, 3);
    else if (pt->flags & P_VERTEX4)
        issueVertex(gc, pt->vertex, 4);
}

void __glEvalSaveCurrent(__glContextRec *gc, __glEvalSavedState *s)
{
    const __glVertexMachineRec *vx = &gc->vertex;
    s->color = gc->state.current.color;
    s->normal = vx->normal[vx->nN];
    s->matcolor = vx->matcolor[vx->nC];
    s->texture = gc->state.current.texture;
}

// Into fresh ring slots: the vertices just issued keep the evaluated values.
void __glEvalRestoreCurrent(__glContextRec *gc, const __glEvalSavedState *s)
{
    __glVertexMachineRec *vx = &gc->vertex;
    const GLubyte n = (GLubyte)((vx->nN + vx->normaladj) & 63);
    vx->normal[n] = s->normal;
    vx->nN = n;
    vx->normaladj = 0;
    const GLubyte c = (GLubyte)((vx->nC + vx->coloradj) & 63);
    vx->matcolor[c] = s->matcolor;
    vx->nC = c;
    vx->coloradj = 0;
    gc->state.current.color = s->color;
    gc->state.current.texture = s->texture;
}

void __glDoEvalCoord1(__glContextRec *gc, GLfloat u)
{
    __glEvalSavedState s;
    __glEvalSaveCurrent(gc, &s);
    DoEvalCoord1(gc, u);
    __glEvalRestoreCurrent(gc, &s);
}

void __glDoEvalCoord2(__glContextRec *gc, GLfloat u, GLfloat v)
{
    __glEvalSavedState s;
    __glEvalSaveCurrent(gc, &s);
    DoEvalCoord2(gc, u, v, nullptr);
    __glEvalRestoreCurrent(gc, &s);
}

void _inv_EvalCoord1f(GLfloat u) { __glDoEvalCoord1(__gl.context, u); }
void _inv_EvalCoord1d(GLdouble u) { __glDoEvalCoord1(__gl.context, (GLfloat)u); }
void _inv_EvalCoord1fv(const GLfloat *u) { __glDoEvalCoord1(__gl.context, u[0]); }
void _inv_EvalCoord1dv(const GLdouble *u) { __glDoEvalCoord1(__gl.context, (GLfloat)u[0]); }
void _inv_EvalCoord2f(GLfloat u, GLfloat v) { __glDoEvalCoord2(__gl.context, u, v); }
void _inv_EvalCoord2d(GLdouble u, GLdouble v) { __glDoEvalCoord2(__gl.context, (GLfloat)u, (GLfloat)v); }
void _inv_EvalCoord2fv(const GLfloat *u) { __glDoEvalCoord2(__gl.context, u[0], u[1]); }
void _inv_EvalCoord2dv(const GLdouble *u) { __glDoEvalCoord2(__gl.context, (GLfloat)u[0], (GLfloat)u[1]); }

// Indices outside 0 ... n extrapolate the grid.
GLfloat __glEvalGridParam(const __glEvaluatorGrid *g, long long i)
{
    const GLfloat d = (g->finish - g->start) / (GLfloat)g->n;
    return i == g->n ? g->finish : (GLfloat)i * d + g->start;
}

void _inv_EvalPoint1(GLint i)
{
    __glContextRec *gc = __gl.context;
    __glDoEvalCoord1(gc, __glEvalGridParam(&gc->state.evaluator.u1, i));
}

void _inv_EvalPoint2(GLint i, GLint j)
{
    __glContextRec *gc = __gl.context;
    __glDoEvalCoord2(gc, __glEvalGridParam(&gc->state.evaluator.u2, i),
                     __glEvalGridParam(&gc->state.evaluator.v2, j));
}

} // extern "C"
