// Matrix stacks, viewport, depth range, scissor and clip planes, driven
// through the gl entry points and checked in the context record.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/context.h"
#include "gl_fixture.h"

#include <array>
#include <cmath>
#include <limits>

namespace {

// Each test makes a fresh 32 by 32 context, issues matrix, viewport, depth range, scissor or clip
// plane calls, and reads the outcome straight from the record behind g.gc. Expected matrices come
// from Ref, a small double-precision model whose products are written in the same order as the GL
// calls; expectNear compares the two element by element. bufferOnePoint leaves a vertex pending,
// so a test can tell whether a later call drew it even when that call fails. Since glGetError
// clears the error it returns, a check for an error has to come before the next call that could
// raise one.
struct Ctx : glfix::GLContext {
    explicit Ctx(unsigned mode = OGL_RGBA | OGL_DEPTH) : GLContext(mode, 32, 32) {}
};

// A double-precision reference in OpenGL's own column-major convention:
// a[col * 4 + row], commands multiplying on the right.
struct Ref {
    double a[16];
    static Ref identity()
    {
        Ref r{};
        // Element i * 5 is column i, row i: 0, 5, 10 and 15 form the diagonal.
        for (int i = 0; i < 4; i++)
            r.a[i * 5] = 1.0;
        return r;
    }
    // Takes the row first although storage runs by column, so formulas can be typed as they look
    // on paper. at(0, 3) is a[12], the x translation, which the context record holds in
    // matrix[3][0].
    double &at(int row, int col) { return a[col * 4 + row]; }
    // In A * B, B acts first on a column vector. A chain written left to right therefore matches
    // GL calls issued in that order, each multiplying on the right.
    Ref operator*(const Ref &b) const
    {
        Ref r{};
        for (int row = 0; row < 4; row++)
            for (int col = 0; col < 4; col++) {
                double s = 0;
                for (int k = 0; k < 4; k++)
                    s += a[k * 4 + row] * b.a[col * 4 + k];
                r.a[col * 4 + row] = s;
            }
        return r;
    }
};

Ref refTranslate(double x, double y, double z)
{
    Ref r = Ref::identity();
    r.at(0, 3) = x;
    r.at(1, 3) = y;
    r.at(2, 3) = z;
    return r;
}

Ref refScale(double x, double y, double z)
{
    Ref r = Ref::identity();
    r.at(0, 0) = x;
    r.at(1, 1) = y;
    r.at(2, 2) = z;
    return r;
}

// Rotates counterclockwise about the axis by an angle in degrees. With 90 about z, at(1, 0) is 1
// and at(0, 1) is -1, so x turns into y. The axis may have any length except zero, which would
// divide 0 by 0 and fill the matrix with NaN.
Ref refRotate(double deg, double x, double y, double z)
{
    const double l = std::sqrt(x * x + y * y + z * z);
    x /= l, y /= l, z /= l;
    const double a = deg * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    Ref r = Ref::identity();
    r.at(0, 0) = x * x * (1 - c) + c;
    r.at(0, 1) = x * y * (1 - c) - z * s;
    r.at(0, 2) = x * z * (1 - c) + y * s;
    r.at(1, 0) = y * x * (1 - c) + z * s;
    r.at(1, 1) = y * y * (1 - c) + c;
    r.at(1, 2) = y * z * (1 - c) - x * s;
    r.at(2, 0) = x * z * (1 - c) - y * s;
    r.at(2, 1) = y * z * (1 - c) + x * s;
    r.at(2, 2) = z * z * (1 - c) + c;
    return r;
}

// For (-1, 1, -1, 1, 1, 10) the depth row is -11/9 and -20/9. Eye z = -1 then gives clip z -1 over
// w 1, which is -1, and z = -10 gives 10 over 10, which is 1.
Ref refFrustum(double l, double r, double b, double t, double n, double f)
{
    // Starts from zeros, not the identity, because element (3, 3) has to stay 0: the bottom row
    // (0, 0, -1, 0) sets w to minus the eye z.
    Ref m{};
    m.at(0, 0) = 2 * n / (r - l);
    m.at(0, 2) = (r + l) / (r - l);
    m.at(1, 1) = 2 * n / (t - b);
    m.at(1, 2) = (t + b) / (t - b);
    m.at(2, 2) = -(f + n) / (f - n);
    m.at(2, 3) = -2 * f * n / (f - n);
    m.at(3, 2) = -1;
    return m;
}

// Starts from the identity so the bottom row stays (0, 0, 0, 1) and w is left alone. Nothing here
// depends on the sign of n or f, only on each pair being different.
Ref refOrtho(double l, double r, double b, double t, double n, double f)
{
    Ref m = Ref::identity();
    m.at(0, 0) = 2 / (r - l);
    m.at(0, 3) = -(r + l) / (r - l);
    m.at(1, 1) = 2 / (t - b);
    m.at(1, 3) = -(t + b) / (t - b);
    m.at(2, 2) = -2 / (f - n);
    m.at(2, 3) = -(f + n) / (f - n);
    return m;
}

// The pipeline keeps m[i][j] = the GL array's element i * 4 + j.
void expectNear(const __glMatrixRec &m, const Ref &r, double tol = 2e-6)
{
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            const double want = r.a[i * 4 + j];
            // The tolerance is absolute near zero and relative for large values: a wanted 3 with
            // tol 2e-6 allows 8e-6. A tol of 0 demands equality, so it suits only results that
            // float arithmetic gives exactly, such as small whole numbers.
            EXPECT_NEAR(m.matrix[i][j], want, tol * (1 + std::fabs(want))) << "element " << i << "," << j;
        }
}

// Compares exactly and also requires the wColIs0001 flag. A matrix with identity elements but a
// cleared flag counts as a failure, since the flag must agree with the elements.
bool isIdentity(const __glMatrixRec &m)
{
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++)
            if (m.matrix[i][j] != (i == j ? 1.0f : 0.0f))
                return false;
    return m.wColIs0001;
}

// The point stays in the vertex buffer after glEnd, with nV at 1, until a later call draws it and
// brings nV back to 0.
void bufferOnePoint()
{
    glBegin(GL_POINTS);
    glVertex3f(0, 0, 0);
    glEnd();
}

TEST(GeomXform, InitialState)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    __glTransformMachineRec &t = g.gc->transform;
    EXPECT_EQ(g.gc->state.transform.matrixMode, (GLenum)GL_MODELVIEW);
    EXPECT_EQ(t.modelView, &t.modelViewStack[0]);
    EXPECT_EQ(t.projection, &t.projectionStack[0]);
    EXPECT_EQ(t.texture, &t.textureStack[0]);
    EXPECT_EQ(t.nextClipTemp, &t.clipTemp[0]);
    EXPECT_TRUE(isIdentity(t.modelView->matrix));
    EXPECT_TRUE(isIdentity(t.modelView->mvp));
    EXPECT_TRUE(isIdentity(t.modelView->inverseTranspose));
    EXPECT_TRUE(isIdentity(t.projection->matrix));
    EXPECT_TRUE(isIdentity(t.texture->matrix));
    // Equal sequence numbers mean the modelview entry's mvp was built with the current projection.
    EXPECT_EQ(t.modelView->sequence, t.projection->sequence);
    // Dotted with (x, y, z, w), the rows give x + w, w - x, y + w, w - y, z + w and w - z, the six
    // sides of the clip volume.
    const float planes[6][4] = {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1},
                                {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}};
    for (int i = 0; i < 6; i++) {
        const __glCoord &p = g.gc->state.transform.clipPlanes[i];
        EXPECT_EQ(p.x, planes[i][0]);
        EXPECT_EQ(p.y, planes[i][1]);
        EXPECT_EQ(p.z, planes[i][2]);
        EXPECT_EQ(p.w, planes[i][3]);
    }
    const __glViewport &vp = g.gc->state.viewport;
    EXPECT_EQ(vp.zNear, 0.0);
    EXPECT_EQ(vp.zFar, 1.0);
    // Scale is (zFar - zNear) / 2 and centre is (zFar + zNear) / 2, so the range 0 to 1 gives 0.5
    // for both.
    EXPECT_EQ(vp.zScale, 0.5f);
    EXPECT_EQ(vp.zCenter, 0.5f);
    // The first resize set the viewport to the surface.
    EXPECT_EQ(vp.width, 32.0f);
    EXPECT_EQ(vp.xScale, 16.0f);
    EXPECT_EQ(vp.yCenter, 16.0f);
}

TEST(GeomXform, StackDepthsAndErrors)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    __glTransformMachineRec &t = g.gc->transform;
    struct Case {
        GLenum mode;
        // Counts the entry that is there from the start, so a depth of 32 leaves room for 31
        // pushes.
        int depth;
    } cases[] = {{GL_MODELVIEW, 32}, {GL_PROJECTION, 4}, {GL_TEXTURE, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mode);
        glMatrixMode(c.mode);
        for (int i = 1; i < c.depth; i++)
            glPushMatrix();
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        glTranslatef(5, 0, 0);  // the top, to see that an overflow keeps it
        glPushMatrix();
        EXPECT_EQ(glGetError(), (GLenum)GL_STACK_OVERFLOW);
        // Read after the pushes, because each push moves the pointer in the context to another
        // stack entry.
        const __glMatrixRec *top = c.mode == GL_MODELVIEW    ? &t.modelView->matrix
                                   : c.mode == GL_PROJECTION ? &t.projection->matrix
                                                             : &t.texture->matrix;
        EXPECT_EQ(top->matrix[3][0], 5.0f);
        // The refused push added no entry, so depth - 1 pops land exactly on the bottom one.
        for (int i = 1; i < c.depth; i++)
            glPopMatrix();
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        // The pops moved the stack pointer again, so the old address would still name the
        // translated top entry.
        top = c.mode == GL_MODELVIEW    ? &t.modelView->matrix
              : c.mode == GL_PROJECTION ? &t.projection->matrix
                                        : &t.texture->matrix;
        EXPECT_TRUE(isIdentity(*top));
        // Underflow at the bottom draws the buffered vertices first.
        bufferOnePoint();
        EXPECT_EQ(g.gc->vertex.nV, 1);
        glPopMatrix();
        EXPECT_EQ(glGetError(), (GLenum)GL_STACK_UNDERFLOW);
        EXPECT_EQ(g.gc->vertex.nV, 0);
    }
    EXPECT_EQ(t.modelView, &t.modelViewStack[0]);
    EXPECT_EQ(t.projection, &t.projectionStack[0]);
    EXPECT_EQ(t.texture, &t.textureStack[0]);
}

TEST(GeomXform, PushCopiesAndPopRestores)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    glTranslatef(1, 2, 3);
    glPushMatrix();
    glScalef(2, 2, 2);
    EXPECT_EQ(g.gc->transform.modelView->matrix.matrix[0][0], 2.0f);
    // Translation times scale leaves the translation column alone, so the 3 can only have come
    // from the entry that was copied by the push.
    EXPECT_EQ(g.gc->transform.modelView->matrix.matrix[3][2], 3.0f);
    glPopMatrix();
    expectNear(g.gc->transform.modelView->matrix, refTranslate(1, 2, 3), 0);
    // With an identity projection the mvp equals the modelview, and the pop has to bring back
    // both.
    expectNear(g.gc->transform.modelView->mvp, refTranslate(1, 2, 3), 0);
}

TEST(GeomXform, BadArgumentsChangeNothing)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    glMatrixMode(GL_PROJECTION);
    struct Case {
        double l, r, b, t, n, f;
    } frustums[] = {
        {-1, 1, -1, 1, 0, 10},   // near 0
        {-1, 1, -1, 1, -1, 10},  // near < 0
        {-1, 1, -1, 1, 1, 0},    // far 0
        {1, 1, -1, 1, 1, 10},    // no width
        {-1, 1, 2, 2, 1, 10},    // no height
        {-1, 1, -1, 1, 3, 3},    // no depth
    };
    for (const Case &c : frustums) {
        bufferOnePoint();
        glFrustum(c.l, c.r, c.b, c.t, c.n, c.f);
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE) << c.l << " " << c.n << " " << c.f;
        EXPECT_EQ(g.gc->vertex.nV, 0);  // drawn even though the call failed
    }
    // Ortho fails only on an equal pair of bounds; the last two rows use a near of 0, which is
    // allowed here but not for a frustum.
    const Case orthos[] = {{-1, 1, -1, 1, 2, 2}, {3, 3, -1, 1, 0, 1}, {-1, 1, 5, 5, 0, 1}};
    for (const Case &c : orthos) {
        glOrtho(c.l, c.r, c.b, c.t, c.n, c.f);
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    }
    // The matrix mode was projection throughout, so one rejected call that still multiplied would
    // show up here.
    EXPECT_TRUE(isIdentity(g.gc->transform.projection->matrix));
    glMatrixMode(GL_COLOR);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    EXPECT_EQ(g.gc->state.transform.matrixMode, (GLenum)GL_PROJECTION);
    // Ortho with near below zero is fine.
    glOrtho(-1, 1, -1, 1, -5, 5);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(GeomXform, CommandsAgainstDoubleReference)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    // Listed by column, so the 0.25 at index 3 sits in the bottom row. That is what makes the
    // product lose its (0, 0, 0, 1) row and wColIs0001 turn false.
    const GLdouble m[16] = {1, 0.5, 0, 0.25, -0.5, 2, 0.125, 0, 0, 0, 3, 0, 0.75, -1, 4, 1};
    Ref mm;
    for (int i = 0; i < 16; i++)
        mm.a[i] = m[i];

    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(1, -2, 3);
    glRotatef(30, 1, 1, 0);
    glScaled(2, 3, 0.5);
    // The axis has length 2 while the reference uses (0, 0, 1); they agree only if the command
    // normalises it.
    glRotated(-75, 0, 0, 2);
    glMultMatrixd(m);
    const Ref mv = refTranslate(1, -2, 3) * refRotate(30, 1, 1, 0) * refScale(2, 3, 0.5) *
                   refRotate(-75, 0, 0, 1) * mm;
    expectNear(g.gc->transform.modelView->matrix, mv);
    EXPECT_FALSE(g.gc->transform.modelView->matrix.wColIs0001);

    glMatrixMode(GL_PROJECTION);
    glFrustum(-1, 2, -0.5, 1.5, 0.5, 20);
    const Ref fr = refFrustum(-1, 2, -0.5, 1.5, 0.5, 20);
    expectNear(g.gc->transform.projection->matrix, fr);
    // The modelview's mvp follows the projection.
    expectNear(g.gc->transform.modelView->mvp, fr * mv, 1e-5);

    glLoadIdentity();
    glOrtho(-3, 5, -2, 7, -1, 9);
    const Ref orth = refOrtho(-3, 5, -2, 7, -1, 9);
    expectNear(g.gc->transform.projection->matrix, orth);
    // The frustum had a different last column, so the flag must be true again after the identity
    // load and stay true through the ortho product.
    EXPECT_TRUE(g.gc->transform.projection->matrix.wColIs0001);
    expectNear(g.gc->transform.modelView->mvp, orth * mv, 1e-5);

    glMatrixMode(GL_TEXTURE);
    // The last four values are the translation column. A scale with translation is expected to
    // give matrixType 1, and the identity 0.
    glLoadMatrixf(std::array<GLfloat, 16>{2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 1, 1, 1, 1}.data());
    EXPECT_EQ(g.gc->transform.texture->matrixType, 1);
    EXPECT_EQ(g.gc->transform.texture->matrix.matrix[3][0], 1.0f);
    glLoadIdentity();
    EXPECT_EQ(g.gc->transform.texture->matrixType, 0);
}

TEST(GeomXform, RotationWithoutAxisChangesNothing)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    glTranslatef(1, 2, 3);
    // A zero axis, like the NaN one below, has no direction to normalise. Both calls must leave
    // the matrix bit-for-bit usable and raise no error.
    glRotatef(45, 0, 0, 0);
    glRotatef(45, std::numeric_limits<float>::quiet_NaN(), 0, 1);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    expectNear(g.gc->transform.modelView->matrix, refTranslate(1, 2, 3), 0);
}

TEST(GeomXform, InverseTransposeKinds)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    // A reference to the pointer itself, so mv keeps naming the current top even if the stack
    // moves.
    __glTransformRec *&mv = g.gc->transform.modelView;
    glTranslatef(1, 2, 3);
    glRotatef(20, 0, 1, 0);
    EXPECT_EQ(mv->inverseTransposeNeeded, 0);  // rigid stays rigid
    EXPECT_FALSE(mv->inverseTransposeDone);
    glScalef(2, 2, 2);
    // The kind only climbs as calls are multiplied in: 0 for rigid motion, 1 once a scale has
    // entered, 2 for a matrix whose last column is not (0, 0, 0, 1). The translation below
    // therefore leaves it at 1.
    EXPECT_EQ(mv->inverseTransposeNeeded, 1);
    glTranslatef(1, 0, 0);
    EXPECT_EQ(mv->inverseTransposeNeeded, 1);
    // The 0.5 is element 3, so w depends on x.
    const GLfloat proj[16] = {1, 0, 0, 0.5, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    glLoadMatrixf(proj);
    EXPECT_EQ(mv->inverseTransposeNeeded, 2);
    glLoadIdentity();
    EXPECT_EQ(mv->inverseTransposeNeeded, 0);
    // Loading the identity fills in the inverse transpose at once, whereas the earlier translate
    // and rotate left it marked as not done.
    EXPECT_TRUE(mv->inverseTransposeDone);
    EXPECT_TRUE(isIdentity(mv->inverseTranspose));
    EXPECT_EQ(mv->Scale, 1.0f);
}

TEST(GeomXform, ProjectionPopRecomputesMvp)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    glTranslatef(0, 0, -5);
    glMatrixMode(GL_PROJECTION);
    glFrustum(-1, 1, -1, 1, 1, 10);
    const Ref fr = refFrustum(-1, 1, -1, 1, 1, 10), tr = refTranslate(0, 0, -5);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(-2, 2, -2, 2, -2, 2);
    // The matrix mode is still projection, yet the modelview's mvp must already hold the new
    // product.
    expectNear(g.gc->transform.modelView->mvp, refOrtho(-2, 2, -2, 2, -2, 2) * tr, 1e-6);
    glPopMatrix();
    expectNear(g.gc->transform.modelView->mvp, fr * tr, 1e-6);
    EXPECT_EQ(g.gc->transform.modelView->sequence, g.gc->transform.projection->sequence);

    // A modelview entry pushed before a projection change is refreshed
    // when it becomes the top again.
    glMatrixMode(GL_MODELVIEW);
    // The lower entry keeps an mvp made with the frustum. After the projection becomes the
    // identity, the pop has to rebuild it, giving just the translation.
    glPushMatrix();
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    expectNear(g.gc->transform.modelView->mvp, tr, 0);
}

TEST(GeomXform, SequenceNumbersRenumberBeforeWrapping)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    __glTransformMachineRec &t = g.gc->transform;
    glMatrixMode(GL_PROJECTION);
    glScalef(2, 2, 2);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
    glTranslatef(1, 0, 0);
    glPushMatrix();
    glTranslatef(1, 0, 0);
    // Puts the counter at its largest value, so the next projection change would wrap to 0 and
    // could match stale entries by accident.
    t.projectionSequence = 0xFFFFFFFFu;
    glMatrixMode(GL_PROJECTION);
    glScalef(3, 3, 3);
    EXPECT_NE(t.projection->sequence, 0u);
    // A small number shows that numbering started over instead of carrying on from the top.
    EXPECT_LT(t.projection->sequence, 16u);
    EXPECT_EQ(t.modelView->sequence, t.projection->sequence);
    EXPECT_NE(t.projectionStack[0].sequence, t.projection->sequence);
    // The scales multiply to 2 * 3 = 6 and the translations add to 1 + 1 = 2.
    expectNear(t.modelView->mvp, refScale(6, 6, 6) * refTranslate(2, 0, 0), 0);
    // The entry below was numbered out of the way and is refreshed by a pop.
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    expectNear(t.modelView->mvp, refScale(6, 6, 6) * refTranslate(1, 0, 0), 0);
    glMatrixMode(GL_PROJECTION);
    // Drops the scale by 3, so the same modelview entry must now be combined with the scale by 2
    // alone.
    glPopMatrix();
    expectNear(t.modelView->mvp, refScale(2, 2, 2) * refTranslate(1, 0, 0), 0);
}

TEST(GeomViewport, ViewportClampsAndErrors)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    RasterContext *rc = g.gc->rasterContext;
    // Cleared so that the viewport bit tested below can only come from the next call.
    rc->Misc.Dirty = 0;
    // Half of 20 is 10 and 4 + 10 = 14; half of 10 is 5 and -6 + 5 = -1. A negative origin is
    // legal, unlike a negative size.
    glViewport(4, -6, 20, 10);
    const __glViewport &vp = g.gc->state.viewport;
    EXPECT_EQ(vp.x, 4.0f);
    EXPECT_EQ(vp.y, -6.0f);
    EXPECT_EQ(vp.xScale, 10.0f);
    EXPECT_EQ(vp.xCenter, 14.0f);
    EXPECT_EQ(vp.yScale, 5.0f);
    EXPECT_EQ(vp.yCenter, -1.0f);
    EXPECT_EQ(rc->Attrs.Viewport.X, 4);
    EXPECT_EQ(rc->Attrs.Viewport.Y, -6);
    EXPECT_EQ(rc->Attrs.Viewport.Width, 20u);
    EXPECT_EQ(rc->Attrs.Viewport.Height, 10u);
    EXPECT_TRUE(rc->Misc.Dirty & RDIRTY_Viewport);

    // Sizes above the limit are clamped, and the GL record and the raster attributes must agree on
    // the clamped width.
    glViewport(0, 0, 100000, 100000);
    EXPECT_EQ(rc->Attrs.Viewport.Width, rc->Properties.ViewportWidthMax);
    EXPECT_EQ(rc->Attrs.Viewport.Height, rc->Properties.ViewportHeightMax);
    EXPECT_EQ(vp.width, (float)rc->Properties.ViewportWidthMax);

    glViewport(1, 1, 8, 8);
    bufferOnePoint();
    glViewport(0, 0, -1, 5);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    glViewport(0, 0, 5, -1);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    EXPECT_EQ(g.gc->vertex.nV, 0);
    // The refused calls keep the 8 by 8 viewport in both places.
    EXPECT_EQ(vp.width, 8.0f);
    EXPECT_EQ(rc->Attrs.Viewport.Width, 8u);
}

TEST(GeomViewport, DepthRangeClamps)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    const __glViewport &vp = g.gc->state.viewport;
    RasterContext *rc = g.gc->rasterContext;
    struct Case {
        // n and f are passed in; wn and wf are the values expected after clamping to 0 to 1. NaN
        // is expected to become 0, and a reversed range stays reversed: 0.75 to 0.25 gives scale
        // -0.25 and centre 0.5.
        double n, f, wn, wf;
    } cases[] = {
        {-1, 2, 0, 1},
        {0.75, 0.25, 0.75, 0.25},
        {0.25, 0.5, 0.25, 0.5},
        {std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 0, 1},
        {-std::numeric_limits<double>::infinity(), 1e300, 0, 1},
    };
    for (const Case &c : cases) {
        glDepthRange(c.n, c.f);
        EXPECT_EQ(vp.zNear, c.wn);
        EXPECT_EQ(vp.zFar, c.wf);
        EXPECT_EQ(vp.zScale, (float)((c.wf - c.wn) / 2));
        EXPECT_EQ(vp.zCenter, (float)((c.wf + c.wn) / 2));
        EXPECT_EQ(rc->Attrs.Viewport.Near, (float)c.wn);
        EXPECT_EQ(rc->Attrs.Viewport.Far, (float)c.wf);
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    // The loop ended on the range 0 to 1, so the reversed range is set again before the sign
    // check.
    glDepthRange(0.75, 0.25);
    EXPECT_LT(vp.zScale, 0.0f);
}

TEST(GeomViewport, Scissor)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    RasterContext *rc = g.gc->rasterContext;
    rc->Misc.Dirty = 0;
    glScissor(2, 3, 4, 5);
    EXPECT_EQ(rc->Attrs.Scissor.X, 2);
    EXPECT_EQ(rc->Attrs.Scissor.Y, 3);
    EXPECT_EQ(rc->Attrs.Scissor.Width, 4u);
    EXPECT_EQ(rc->Attrs.Scissor.Height, 5u);
    EXPECT_TRUE(rc->Misc.Dirty & RDIRTY_Scissor);
    bufferOnePoint();
    glScissor(0, 0, -2, 1);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    EXPECT_EQ(g.gc->vertex.nV, 0);
    // The negative width must leave the earlier rectangle in force.
    EXPECT_EQ(rc->Attrs.Scissor.Width, 4u);
}

TEST(GeomViewport, ClipPlanesInEyeSpace)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    const GLdouble eq[4] = {1, 0, 0, 0};  // x >= 0 in object space
    glTranslatef(2, 0, 0);
    glClipPlane(GL_CLIP_PLANE0 + 2, eq);
    const __glCoord &p = g.gc->state.transform.eyeClipPlanes[2];
    // x_eye = x + 2, so the plane is x_eye - 2 >= 0.
    EXPECT_EQ(p.x, 1.0f);
    EXPECT_EQ(p.y, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_EQ(p.w, -2.0f);

    // A general matrix: the plane keeps its sign at every transformed point.
    glLoadIdentity();
    // Rotation, uneven scale and translation together make the inverse differ from the transpose,
    // so a plane carried over with the wrong one would fail below.
    glRotatef(40, 0, 0, 1);
    glScalef(2, 0.5f, 1);
    glTranslatef(0, 1, 0);
    const GLdouble eq2[4] = {0.5, 1, -1, 0.25};
    glClipPlane(GL_CLIP_PLANE5, eq2);
    const __glCoord &q = g.gc->state.transform.eyeClipPlanes[5];
    const __glMatrixRec &m = g.gc->transform.modelView->matrix;
    const float pts[3][3] = {{1, 2, 3}, {-4, 0.5f, 1}, {0, 0, 0}};
    for (const auto &o : pts) {
        __glCoord v = {o[0], o[1], o[2], 1}, e;
        inlineTransform4(&e, &v, &m);
        // The points give -0.25, -2.25 and 0.25, so both sides of the plane are covered. The
        // values themselves must match, not just the signs, which also rules out a rescaled plane.
        const double objSide = eq2[0] * o[0] + eq2[1] * o[1] + eq2[2] * o[2] + eq2[3];
        const double eyeSide = (double)q.x * e.x + (double)q.y * e.y + (double)q.z * e.z + (double)q.w * e.w;
        EXPECT_NEAR(eyeSide, objSide, 1e-5);
    }

    // A copy, not a reference, so it still holds the old plane after the calls below.
    const __glCoord before = g.gc->state.transform.eyeClipPlanes[0];
    // Plane numbers run from 0 to 5; 6 and -1 are the nearest bad ones at either end.
    glClipPlane(GL_CLIP_PLANE0 + 6, eq);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glClipPlane(GL_CLIP_PLANE0 - 1, eq);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    EXPECT_EQ(g.gc->state.transform.eyeClipPlanes[0].x, before.x);
}

} // namespace
