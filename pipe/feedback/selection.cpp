// Selection: the name stack, glSelectBuffer, the three selection renderers
// and the hit records they write into the application's buffer. A hit
// record is the name count, the minimum and maximum depth of the hits made
// while the stack stayed as it is, and the names bottom first.
#include "kelpan/context.h"
#include "core/entries.h"
#include "feedback/feedback.h"

#include <cstddef>
#include <cstdint>

namespace {

// Window depth to the unsigned scale of a hit record. The depth is clamped
// to [0, 1] first (a NaN counts as 0), so the scaled value never leaves the
// 32-bit range and never wraps; the product is formed in extended
// precision, where z * (2^32 - 1) is exact.
GLuint scaleDepth(GLfloat z)
{
    if (!(z > 0.0f))
        z = 0.0f;
    else if (z > 1.0f)
        z = 1.0f;
    long double d = (long double)z * 4294967295.0L + 0.5L;
    return (GLuint)(uint64_t)d;
}

// One word of a record; false once the buffer is full (the pass then
// records nothing more).
bool put(__glSelectMachineRec *s, GLuint word)
{
    if (!s->resultBase || s->result - s->resultBase >= (ptrdiff_t)s->resultLength) {
        s->overFlowed = GL_TRUE;
        return false;
    }
    *s->result++ = word;
    return true;
}

void selectHits(GLint n, const __glVertexRec *v)
{
    __glContextRec *gc = __gl.context;
    const __glViewport *vp = &gc->state.viewport;
    for (GLint i = 0; i < n; i++)
        __glSelectHit(gc, v[i].ndc.z * vp->zScale + vp->zCenter);
}

// The name-stack commands charge what is still buffered to the names in
// force when it was given, in every render mode; only selection keeps a
// stack.
bool nameCommand(__glContextRec *gc)
{
    __glDrawBuffered(gc);
    return gc->renderMode == GL_SELECT;
}

} // namespace

extern "C" {

void __glInitSelect(__glContextRec *gc)
{
    __glSelectMachineRec *s = &gc->select;
    s->hit = GL_FALSE;
    s->overFlowed = GL_FALSE;
    s->resultBase = s->result = nullptr;
    s->resultLength = 0;
    s->hits = 0;
    s->sp = &s->stack[0];
    s->z = nullptr;
}

// A new pass: an empty stack and an empty buffer, whatever the last pass
// left behind.
void __glStartSelect(__glContextRec *gc)
{
    __glSelectMachineRec *s = &gc->select;
    s->overFlowed = GL_FALSE;
    s->hit = GL_FALSE;
    s->result = s->resultBase;
    s->sp = &s->stack[0];
    s->hits = 0;
    s->z = nullptr;
}

void __glSelectHit(__glContextRec *gc, GLfloat z)
{
    __glSelectMachineRec *s = &gc->select;
    const GLuint d = scaleDepth(z);
    if (s->overFlowed)
        return;
    if (s->hit) {
        // The open record's minimum and maximum words were both written:
        // a record cut short sets overFlowed.
        if (d < s->z[0])
            s->z[0] = d;
        if (d > s->z[1])
            s->z[1] = d;
        return;
    }
    s->hit = GL_TRUE;
    const GLuint count = (GLuint)(s->sp - s->stack);
    if (!put(s, count))
        return;
    s->hits++;
    GLuint *minAt = s->result;
    if (!put(s, d) || !put(s, d))
        return;
    s->z = minAt;
    for (const GLuint *p = s->stack; p < s->sp; p++)
        if (!put(s, *p))
            return;
}

// The three renderers are one: every vertex that reaches them is a hit.
void __glSelectPoint(RasterContext *, GLint n, __glVertexRec *v, GLint) { selectHits(n, v); }
void __glSelectLine(RasterContext *, GLint n, __glVertexRec *v, GLint) { selectHits(n, v); }
void __glSelectTriangle(RasterContext *, GLint n, __glVertexRec *v, GLint) { selectHits(n, v); }

void _out_SelectBuffer(GLsizei size, GLuint *buffer)
{
    __GL_SETUP();
    if (size < 0) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    if (gc->renderMode == GL_SELECT) {
        __glSetError(gc, GL_INVALID_OPERATION);
        return;
    }
    __glSelectMachineRec *s = &gc->select;
    s->resultBase = s->result = buffer;
    s->resultLength = size;
    s->overFlowed = GL_FALSE;
}

void _out_InitNames(void)
{
    __GL_SETUP();
    if (!nameCommand(gc))
        return;
    __glSelectMachineRec *s = &gc->select;
    s->sp = &s->stack[0];
    s->hit = GL_FALSE;
}

void _out_PushName(GLuint name)
{
    __GL_SETUP();
    if (!nameCommand(gc))
        return;
    __glSelectMachineRec *s = &gc->select;
    if (s->sp >= &s->stack[__GL_NAME_STACK_DEPTH]) {
        __glSetError(gc, GL_STACK_OVERFLOW);
        return;
    }
    *s->sp++ = name;
    s->hit = GL_FALSE;
}

void _out_PopName(void)
{
    __GL_SETUP();
    if (!nameCommand(gc))
        return;
    __glSelectMachineRec *s = &gc->select;
    if (s->sp == &s->stack[0]) {
        __glSetError(gc, GL_STACK_UNDERFLOW);
        return;
    }
    s->sp--;
    s->hit = GL_FALSE;
}

void _out_LoadName(GLuint name)
{
    __GL_SETUP();
    if (!nameCommand(gc))
        return;
    __glSelectMachineRec *s = &gc->select;
    if (s->sp == &s->stack[0]) {
        __glSetError(gc, GL_INVALID_OPERATION);
        return;
    }
    s->sp[-1] = name;
    s->hit = GL_FALSE;
}

} // extern "C"
