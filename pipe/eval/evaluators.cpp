// Evaluator maps: defaults and their control-point buffers.
#include "kelpan/context.h"
#include "pipe.h"

extern "C" {

// Components and default value of the nine targets, in enum order:
// colour 4, index, normal, texture 1-4, vertex 3, vertex 4.
static const GLint mapK[9] = {4, 1, 3, 1, 2, 3, 4, 3, 4};
static const GLfloat mapDefault[9][4] = {
    {1, 1, 1, 1}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 0}, {0, 0, 0, 0},
    {0, 0, 0, 0}, {0, 0, 0, 1}, {0, 0, 0, 0}, {0, 0, 0, 1},
};

void __glInitEvaluatorState(__glContextRec *gc)
{
    __glEvaluatorMachine *e = &gc->eval;
    for (int i = 0; i < 9; i++) {
        e->eval1[i].k = mapK[i];
        e->eval1[i].order = 1;
        e->eval1[i].u1 = 0.0f;
        e->eval1[i].u2 = 1.0f;
        e->eval2[i].k = mapK[i];
        e->eval2[i].majorOrder = e->eval2[i].minorOrder = 1;
        e->eval2[i].u1 = e->eval2[i].v1 = 0.0f;
        e->eval2[i].u2 = e->eval2[i].v2 = 1.0f;
        e->eval1Data[i] = (GLfloat *)__glMalloc(gc, sizeof(GLfloat) * (size_t)mapK[i]);
        e->eval2Data[i] = (GLfloat *)__glMalloc(gc, sizeof(GLfloat) * (size_t)mapK[i]);
        for (int j = 0; j < mapK[i]; j++) {
            if (e->eval1Data[i])
                e->eval1Data[i][j] = mapDefault[i][j];
            if (e->eval2Data[i])
                e->eval2Data[i][j] = mapDefault[i][j];
        }
    }
    __glEvaluatorState *g = &gc->state.evaluator;
    g->u1.start = g->u2.start = g->v2.start = 0.0f;
    g->u1.finish = g->u2.finish = g->v2.finish = 1.0f;
    g->u1.n = g->u2.n = g->v2.n = 1;
}

void __glFreeEvaluatorState(__glContextRec *gc)
{
    __glEvaluatorMachine *e = &gc->eval;
    for (int i = 0; i < 9; i++) {
        __glFree(gc, e->eval1Data[i]);
        e->eval1Data[i] = nullptr;
        __glFree(gc, e->eval2Data[i]);
        e->eval2Data[i] = nullptr;
    }
}

} // extern "C"
