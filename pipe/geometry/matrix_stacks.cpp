// The matrix stacks: modelview (32), projection (4) and texture (4). Every
// command first draws what is buffered, then changes the top of the stack
// that glMatrixMode selects, and keeps the modelview top's product with the
// projection (mvp) current. Sequence numbers tell which projection an mvp
// was formed with, so a pop recomputes it only when the projection differs.
#include "kelpan/context.h"
#include "core/entries.h"
#include "geometry/geometry.h"
#include "light/light.h"

#include <cmath>

namespace {

// Tells matrixChanged whether the rewritten top is known to be the identity. It matters for
// texture matrices alone; the modelview and projection branches ignore it.
enum MatrixKind { M_OTHER, M_IDENTITY };

__glTransformRec *modelViewBottom(__glContextRec *gc) { return &gc->transform.modelViewStack[0]; }

// Vertices are row vectors, so the modelview stands on the left: v x modelview x projection. The
// product uses the projection top, and callers store that top's sequence number in mv along with
// it.
void computeMvp(__glContextRec *gc, __glTransformRec *mv)
{
    inlineMultMatrix(&mv->matrix, &gc->transform.projection->matrix, &mv->mvp);
}

// Runs after the modelview top changes or is replaced by a pop. Projection changes skip it,
// because they leave the modelview matrix as it was.
void fastLightsHook(__glContextRec *gc)
{
    if (gc->state.enables.lighting.lighting && gc->state.light.fastlighting)
        TransformFastLights(gc);
}

// The modelview top changed; itCurrent when its inverse transpose was set
// along with it.
void modelViewChanged(__glContextRec *gc, bool itCurrent = false)
{
    __glTransformRec *mv = gc->transform.modelView;
    mv->sequence = gc->transform.projection->sequence;
    computeMvp(gc, mv);
    // Unless the caller has already set the inverse transpose, the stored one belongs to the old
    // matrix and is marked as not done. inverseTransposeNeeded stays as it is: it records the kind
    // of matrix, not whether the result is current.
    mv->inverseTransposeDone = itCurrent ? GL_TRUE : GL_FALSE;
    fastLightsHook(gc);
}

} // namespace

extern "C" {

// Sequence numbers ran out: the modelview entries take a number no
// projection has, the projection entries below the top are numbered afresh,
// and numbering goes on after them. The top is about to get a new number.
void __glInvalidateSequenceNumbers(__glContextRec *gc)
{
    __glTransformMachineRec *t = &gc->transform;
    for (int i = 0; i < __GL_MODELVIEW_STACK_DEPTH; i++)
        t->modelViewStack[i].sequence = 0;
    // With the projection top at index 2, entries 0 and 1 become 1 and 2 and projectionSequence
    // ends at 2, so projectionChanged then gives the top 3. Zero is not handed out here, so every
    // modelview entry below the top mismatches and gets its mvp recomputed when a pop reaches it.
    GLuint seq = 0;
    for (__glTransformRec *p = &t->projectionStack[0]; p < t->projection; p++)
        p->sequence = ++seq;
    t->projectionSequence = seq;
}

} // extern "C"

namespace {

// The projection top changed.
void projectionChanged(__glContextRec *gc)
{
    __glTransformMachineRec *t = &gc->transform;
    // Tested before the increment, since one more step would wrap to 0. That is the number of
    // modelview entries that must not match, and a later pop would then keep a stale mvp.
    if (t->projectionSequence == 0xFFFFFFFFu)
        __glInvalidateSequenceNumbers(gc);
    t->projection->sequence = ++t->projectionSequence;
    t->modelView->sequence = t->projection->sequence;
    // Just the modelview top gets its new product now. Entries further down keep their old number,
    // and __glDoPopMatrix brings them up to date when they surface.
    computeMvp(gc, t->modelView);
}

// After the top of the current stack was rewritten.
void matrixChanged(__glContextRec *gc, MatrixKind kind)
{
    switch (gc->state.transform.matrixMode) {
    case GL_MODELVIEW:
        modelViewChanged(gc);
        break;
    case GL_PROJECTION:
        projectionChanged(gc);
        break;
    default:
        // The type follows from the command, not from the values: an identity passed to
        // _out_LoadMatrixf still gets 1. The mvp does not depend on the texture matrix, so nothing
        // else needs updating.
        gc->transform.texture->matrixType = (kind == M_IDENTITY) ? 0 : 1;
        break;
    }
}

// Points straight into the top stack entry. Whoever writes through it must then call matrixChanged
// or modelViewChanged, or the mvp, the sequence number and the texture type go stale. A push or
// pop moves the top, so the pointer should not be kept across one.
__glMatrixRec *currentMatrix(__glContextRec *gc)
{
    switch (gc->state.transform.matrixMode) {
    case GL_MODELVIEW:
        return &gc->transform.modelView->matrix;
    case GL_PROJECTION:
        return &gc->transform.projection->matrix;
    default:
        return &gc->transform.texture->matrix;
    }
}

// A general matrix on the modelview: the inverse transpose needs inversion
// (1 when the matrix is still affine).
void markGeneral(__glContextRec *gc)
{
    // Reads wColIs0001, so that flag must be current before the call. Translations and rotations
    // do not come here, which lets a modelview built from these alone keep the value 0 that the
    // identity set.
    if (gc->state.transform.matrixMode == GL_MODELVIEW) {
        __glTransformRec *mv = gc->transform.modelView;
        mv->inverseTransposeNeeded = mv->matrix.wColIs0001 ? 1 : 2;
    }
}

void loadFloats(__glMatrixRec *m, const GLfloat *v)
{
    // GL passes matrices column by column for column vectors. Read in order into rows, the same 16
    // values give the row-vector form, with the translation, elements 12 to 14, in row 3.
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            m->matrix[r][c] = v[r * 4 + c];
    CalcWColFlag(m);
}

// As loadFloats, with each value narrowed to float before the flag is worked out, so the flag
// describes the matrix as stored.
void loadDoubles(__glMatrixRec *m, const GLdouble *v)
{
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            m->matrix[r][c] = (__glFloat)v[r * 4 + c];
    CalcWColFlag(m);
}

// Leaves wColIs0001 unset. The caller fills in its elements and then runs CalcWColFlag before
// handing the matrix on.
void zeroMatrix(__glMatrixRec *m)
{
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++)
            m->matrix[r][c] = 0.0f;
}

// new = m x old, on the current top.
void multiply(__glContextRec *gc, const __glMatrixRec *m)
{
    __glMatrixRec *cur = currentMatrix(gc);
    // The result overwrites the second operand, so inlineMultMatrix has to cope with its output
    // being that input. Putting m on the left makes the newest transformation the first one
    // applied to a vertex.
    inlineMultMatrix(m, cur, cur);
}

void initTransformRec(__glTransformRec *t)
{
    inlineMakeIdentity(&t->matrix);
    inlineMakeIdentity(&t->inverseTranspose);
    inlineMakeIdentity(&t->mvp);
    t->inverseTransposeNeeded = 0;
    // The identity is its own inverse transpose, so the entry starts out with a valid one.
    t->inverseTransposeDone = GL_TRUE;
    t->sequence = 0;
    t->Scale = 1.0f;
}

} // namespace

extern "C" {

void __glDoLoadMatrix(__glContextRec *gc, const __glMatrixRec *m)
{
    __glMatrixRec *cur = currentMatrix(gc);
    *cur = *m;
    // The flag is recomputed on the stored copy, so m need not carry a valid one. This must come
    // before markGeneral, which reads it.
    CalcWColFlag(cur);
    markGeneral(gc);
    matrixChanged(gc, M_OTHER);
}

void __glDoMultMatrix(__glContextRec *gc, const __glMatrixRec *m)
{
    // Unlike the load, this does not recompute the flag of m, so callers pass a matrix whose
    // wColIs0001 is already set.
    multiply(gc, m);
    markGeneral(gc);
    matrixChanged(gc, M_OTHER);
}

void __glDoTranslate(__glContextRec *gc, __glFloat x, __glFloat y, __glFloat z)
{
    // Only row 3 changes: (x, y, z, 1) x old. A rigid matrix stays rigid.
    __glMatrixRec *cur = currentMatrix(gc);
    // The update can be done in place: each new element of row 3 reads rows 0 to 2, which do not
    // change, and its own old value. On an identity, a translation by (2, 0, 0) leaves row 3 as
    // (2, 0, 0, 1).
    __glFloat(*m)[4] = cur->matrix;
    for (int c = 0; c < 4; c++)
        m[3][c] = x * m[0][c] + y * m[1][c] + z * m[2][c] + m[3][c];
    CalcWColFlag(cur);
    matrixChanged(gc, M_OTHER);
}

void __glDoScale(__glContextRec *gc, __glFloat x, __glFloat y, __glFloat z)
{
    __glMatrixRec *cur = currentMatrix(gc);
    __glFloat(*m)[4] = cur->matrix;
    // The product diag(x, y, z, 1) x old just scales the first three rows. Row 3 stays, so a
    // translation already in the matrix is not scaled.
    for (int c = 0; c < 4; c++) {
        m[0][c] *= x;
        m[1][c] *= y;
        m[2][c] *= z;
    }
    CalcWColFlag(cur);
    // Equal factors are not singled out: any scale on the modelview makes the inverse transpose
    // need an inversion.
    markGeneral(gc);
    matrixChanged(gc, M_OTHER);
}

void __glDoRotate(__glContextRec *gc, __glFloat angle, __glFloat ax, __glFloat ay, __glFloat az)
{
    // The squares are summed in double, where those of finite floats neither overflow nor vanish:
    // 1e30 squared would be infinite in float. A non-finite length therefore means a non-finite
    // component.
    const double len = std::sqrt((double)ax * ax + (double)ay * ay + (double)az * az);
    // No axis, no rotation: the matrix stays as it is (a rotation about a
    // zero or non-finite axis would scale, and lighting takes the matrix
    // for a rigid one).
    if (!(len > 0.0) || !std::isfinite(len))
        return;
    // The formula below needs a unit axis. The angle is in degrees, and the work stays in double
    // until each element is stored.
    const double x = ax / len, y = ay / len, z = az / len;
    const double rad = (double)angle * (3.14159265358979323846 / 180.0);
    const double s = std::sin(rad), c = std::cos(rad), t = 1.0 - c;
    // Row-vector form: the transpose of the column-vector rotation.
    __glMatrixRec r;
    // For 90 degrees about z, s is 1, c about 0 and t about 1: row 0 becomes (0, 1, 0, 0) and row
    // 1 (-1, 0, 0, 0), so the point (1, 0, 0) turns to (0, 1, 0), counter-clockwise.
    r.matrix[0][0] = (__glFloat)(x * x * t + c);
    r.matrix[0][1] = (__glFloat)(x * y * t + z * s);
    r.matrix[0][2] = (__glFloat)(x * z * t - y * s);
    r.matrix[0][3] = 0.0f;
    r.matrix[1][0] = (__glFloat)(x * y * t - z * s);
    r.matrix[1][1] = (__glFloat)(y * y * t + c);
    r.matrix[1][2] = (__glFloat)(y * z * t + x * s);
    r.matrix[1][3] = 0.0f;
    r.matrix[2][0] = (__glFloat)(x * z * t + y * s);
    r.matrix[2][1] = (__glFloat)(y * z * t - x * s);
    r.matrix[2][2] = (__glFloat)(z * z * t + c);
    r.matrix[2][3] = 0.0f;
    r.matrix[3][0] = r.matrix[3][1] = r.matrix[3][2] = 0.0f;
    r.matrix[3][3] = 1.0f;
    r.wColIs0001 = GL_TRUE;
    // No markGeneral follows, because a rotation does not change how the inverse transpose can be
    // formed. matrixChanged still marks the old one as out of date.
    multiply(gc, &r);
    matrixChanged(gc, M_OTHER);
}

void __glDoPushMatrix(__glContextRec *gc)
{
    __glTransformMachineRec *t = &gc->transform;
    switch (gc->state.transform.matrixMode) {
    case GL_MODELVIEW:
        // The top already sits in the last entry, so a stack of 32 takes 31 pushes. The error
        // returns before anything is written.
        if (t->modelView == &t->modelViewStack[__GL_MODELVIEW_STACK_DEPTH - 1]) {
            __glSetError(gc, GL_STACK_OVERFLOW);
            return;
        }
        // The whole record is copied, with its mvp, inverse transpose state and sequence number.
        // The new top equals the old one, so nothing has to be recomputed.
        t->modelView[1] = t->modelView[0];
        t->modelView++;
        break;
    case GL_PROJECTION:
        if (t->projection == &t->projectionStack[__GL_PROJECTION_STACK_DEPTH - 1]) {
            __glSetError(gc, GL_STACK_OVERFLOW);
            return;
        }
        // The copy shares the old sequence number, as it is the same matrix. A push and pop with
        // no change between them therefore costs no new mvp.
        t->projection[1] = t->projection[0];
        t->projection++;
        break;
    default:
        if (t->texture == &t->textureStack[__GL_TEXTURE_STACK_DEPTH - 1]) {
            __glSetError(gc, GL_STACK_OVERFLOW);
            return;
        }
        t->texture[1] = t->texture[0];
        t->texture++;
        break;
    }
}

void __glDoPopMatrix(__glContextRec *gc)
{
    __glTransformMachineRec *t = &gc->transform;
    switch (gc->state.transform.matrixMode) {
    case GL_MODELVIEW:
        if (t->modelView == modelViewBottom(gc)) {
            __glSetError(gc, GL_STACK_UNDERFLOW);
            return;
        }
        t->modelView--;
        // If the entry was saved under projection 3 and the projection has since become 4, its mvp
        // is stale and is formed again. With equal numbers the saved product is still right.
        if (t->modelView->sequence != t->projection->sequence) {
            t->modelView->sequence = t->projection->sequence;
            computeMvp(gc, t->modelView);
        }
        // Needed even when the mvp was kept, since the modelview matrix itself may differ from the
        // one just popped.
        fastLightsHook(gc);
        break;
    case GL_PROJECTION:
        if (t->projection == &t->projectionStack[0]) {
            __glSetError(gc, GL_STACK_UNDERFLOW);
            return;
        }
        // projectionSequence is not wound back, so a later change cannot reuse the number of the
        // matrix just dropped while a modelview entry still carries it.
        t->projection--;
        if (t->projection->sequence != t->modelView->sequence) {
            t->modelView->sequence = t->projection->sequence;
            computeMvp(gc, t->modelView);
        }
        break;
    default:
        if (t->texture == &t->textureStack[0]) {
            __glSetError(gc, GL_STACK_UNDERFLOW);
            return;
        }
        t->texture--;
        break;
    }
}

void __glInitTransformState(__glContextRec *gc)
{
    __glTransformMachineRec *t = &gc->transform;
    gc->state.transform.matrixMode = GL_MODELVIEW;
    for (int i = 0; i < __GL_MODELVIEW_STACK_DEPTH; i++)
        initTransformRec(&t->modelViewStack[i]);
    for (int i = 0; i < __GL_PROJECTION_STACK_DEPTH; i++)
        initTransformRec(&t->projectionStack[i]);
    for (int i = 0; i < __GL_TEXTURE_STACK_DEPTH; i++) {
        inlineMakeIdentity(&t->textureStack[i].matrix);
        t->textureStack[i].matrixType = 0;
    }
    t->modelView = &t->modelViewStack[0];
    t->projection = &t->projectionStack[0];
    t->texture = &t->textureStack[0];
    // Every entry's mvp is the identity product, formed with projection
    // number 0; the next change gives out 1.
    t->projectionSequence = 0;
    t->nextClipTemp = &t->clipTemp[0];

    // The six frustum planes in clip space: x, -x, y, -y, z, -z against w.
    static const __glCoord frustum[6] = {
        {1.0f, 0.0f, 0.0f, 1.0f}, {-1.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f, 0.0f, 1.0f},
        {0.0f, -1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, 1.0f, 1.0f}, {0.0f, 0.0f, -1.0f, 1.0f},
    };
    // For a clip-space point the six dot products are w + x, w - x, w + y, w - y, w + z and w - z.
    // None is negative inside the view volume.
    for (int i = 0; i < 6; i++)
        gc->state.transform.clipPlanes[i] = frustum[i];

    __glSetDepthRange(gc, 0.0, 1.0);
    // Reads the lighting enable and the fastlighting flag, so both must hold their initial values
    // before this routine runs.
    fastLightsHook(gc);
}

// --- the commands ------------------------------------------------------------

void _out_MatrixMode(GLenum mode)
{
    __GL_SETUP();
    // Drawn even when the mode turns out to be invalid. In that case the error is recorded and the
    // old mode stays in force.
    __glDrawBuffered(gc);
    switch (mode) {
    case GL_MODELVIEW:
    case GL_PROJECTION:
    case GL_TEXTURE:
        gc->state.transform.matrixMode = mode;
        break;
    default:
        __glSetError(gc, GL_INVALID_ENUM);
        break;
    }
}

void _out_PushMatrix(void)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    __glDoPushMatrix(gc);
}

void _out_PopMatrix(void)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    __glDoPopMatrix(gc);
}

void _out_LoadIdentity(void)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    inlineMakeIdentity(currentMatrix(gc));
    if (gc->state.transform.matrixMode == GL_MODELVIEW) {
        // The identity is its own inverse transpose.
        __glTransformRec *mv = gc->transform.modelView;
        // These fields are filled in before modelViewChanged, which takes true as a promise that
        // the inverse transpose is current and may go on to update the lights. This also clears
        // the mark left by an earlier general matrix.
        inlineMakeIdentity(&mv->inverseTranspose);
        mv->inverseTransposeNeeded = 0;
        mv->Scale = 1.0f;
        modelViewChanged(gc, true);
    } else {
        matrixChanged(gc, M_IDENTITY);
    }
}

void _out_LoadMatrixf(const GLfloat *m)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    __glMatrixRec r;
    loadFloats(&r, m);
    __glDoLoadMatrix(gc, &r);
}

void _out_LoadMatrixd(const GLdouble *m)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    __glMatrixRec r;
    loadDoubles(&r, m);
    __glDoLoadMatrix(gc, &r);
}

void _out_MultMatrixf(const GLfloat *m)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    __glMatrixRec r;
    loadFloats(&r, m);
    __glDoMultMatrix(gc, &r);
}

void _out_MultMatrixd(const GLdouble *m)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    __glMatrixRec r;
    loadDoubles(&r, m);
    __glDoMultMatrix(gc, &r);
}

void _out_Translatef(GLfloat x, GLfloat y, GLfloat z)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    __glDoTranslate(gc, x, y, z);
}

void _out_Translated(GLdouble x, GLdouble y, GLdouble z)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    __glDoTranslate(gc, (__glFloat)x, (__glFloat)y, (__glFloat)z);
}

void _out_Scalef(GLfloat x, GLfloat y, GLfloat z)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    __glDoScale(gc, x, y, z);
}

void _out_Scaled(GLdouble x, GLdouble y, GLdouble z)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    __glDoScale(gc, (__glFloat)x, (__glFloat)y, (__glFloat)z);
}

void _out_Rotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    __glDoRotate(gc, angle, x, y, z);
}

void _out_Rotated(GLdouble angle, GLdouble x, GLdouble y, GLdouble z)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    __glDoRotate(gc, (__glFloat)angle, (__glFloat)x, (__glFloat)y, (__glFloat)z);
}

void _out_Ortho(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    const double dx = r - l, dy = t - b, dz = f - n;
    // Only empty ranges are refused. Reversed ones mirror the axis, and near and far may be zero
    // or negative.
    if (dx == 0.0 || dy == 0.0 || dz == 0.0) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    __glMatrixRec m;
    zeroMatrix(&m);
    // With l = 0 and r = 640 the scale is 0.003125 and the offset in row 3 is -1, so x = 0 maps to
    // -1 and x = 640 to 1. The z scale is negative because the eye looks down the negative z axis.
    m.matrix[0][0] = (__glFloat)(2.0 / dx);
    m.matrix[1][1] = (__glFloat)(2.0 / dy);
    m.matrix[2][2] = (__glFloat)(-2.0 / dz);
    m.matrix[3][0] = (__glFloat)(-(r + l) / dx);
    m.matrix[3][1] = (__glFloat)(-(t + b) / dy);
    m.matrix[3][2] = (__glFloat)(-(f + n) / dz);
    m.matrix[3][3] = 1.0f;
    CalcWColFlag(&m);
    __glDoMultMatrix(gc, &m);
}

void _out_Frustum(GLdouble l, GLdouble r, GLdouble b, GLdouble t, GLdouble n, GLdouble f)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    if (n <= 0.0 || f <= 0.0) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    const __glFloat fl = (__glFloat)l, fr = (__glFloat)r, fb = (__glFloat)b, ft = (__glFloat)t;
    const __glFloat fn = (__glFloat)n, ff = (__glFloat)f;
    const __glFloat dx = fr - fl, dy = ft - fb, dz = ff - fn;
    // Tested after narrowing to float, because distinct doubles can become equal: 1.0 and 1.0 +
    // 1e-9 both give 1.0f, and the divisions below would then be by zero.
    if (dx == 0.0f || dy == 0.0f || dz == 0.0f) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    __glMatrixRec m;
    zeroMatrix(&m);
    m.matrix[0][0] = 2.0f * fn / dx;
    m.matrix[1][1] = 2.0f * fn / dy;
    m.matrix[2][0] = (fr + fl) / dx;
    m.matrix[2][1] = (ft + fb) / dy;
    m.matrix[2][2] = -(ff + fn) / dz;
    // Makes the clip w equal to -z of the eye, which gives the perspective division. With n = 1
    // and f = 3, [2][2] is -2 and [3][2] is -3: z = -1 gives -1 / 1 = -1, and z = -3 gives 3 / 3 =
    // 1.
    m.matrix[2][3] = -1.0f;
    m.matrix[3][2] = -2.0f * ff * fn / dz;
    m.matrix[3][3] = 0.0f;
    // The last column is now (0, 0, -1, 0), so the matrix is not affine. If the modelview is
    // selected, markGeneral goes by the flag of the product.
    CalcWColFlag(&m);
    __glDoMultMatrix(gc, &m);
}

} // extern "C"
