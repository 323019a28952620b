// White-box checks of the geometry back half: the validation table and its
// routines, SwapTmesh, and the carry-over of w by the w flushers.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/context.h"
#include "kelpan/raster_test.h"
#include "core/entries.h"
#include "geometry/geometry.h"
#include "gl_fixture.h"

#include <cstring>
#include <vector>

namespace {

struct Fix : glfix::GLContext {
    Fix() : GLContext(OGL_RGBA | OGL_DEPTH, 32, 32) {}
};

TEST(GeomValidate, TableFollowsTheNeedBits)
{
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(__glValidateVertexTable[64 + i], __glValidateVertexTable[i]) << i;
        EXPECT_EQ(__glValidateVertexTable[96 + i], __glValidateVertexTable[32 + i]) << i;
    }
    for (int i = 0; i < 128; ++i) {
        if (i & __GL_NEED_BOTH) {
            EXPECT_EQ(__glValidateVertexTable[i], __glValidateVertexTable[i & ~__GL_NEED_FRONT]) << i;
        }
    }
    EXPECT_NE(__glValidateVertexTable[16], __glValidateVertexTable[80]); // Eye and EyeW differ
    EXPECT_NE(__glValidateVertexTable[1], __glValidateVertexTable[2]);
}

TEST(GeomValidate, EyeStepAndCountZero)
{
    Fix f;
    ASSERT_NE(f.gc, nullptr);
    __glVertexMachineRec *vx = &f.gc->vertex;
    __glVertexRec *v = &vx->vbuf[0];
    const GLubyte g = v->gindex;
    // A modelview that moves x by 1 and doubles y.
    __glMatrixRec &m = f.gc->transform.modelView->matrix;
    m.matrix[1][1] = 2.0f;
    m.matrix[3][0] = 1.0f;
    vx->obj[g] = {1.0f, 1.0f, 1.0f, 4.0f};
    vx->eye[g] = {-7.0f, -7.0f, -7.0f, -7.0f};
    for (int i = 0; i < 128; ++i)
        __glValidateVertexTable[i](f.gc, v, 0);
    EXPECT_EQ(vx->eye[g].x, -7.0f);
    __glValidateVertexTable[__GL_NEED_EYE](f.gc, v, 1);
    EXPECT_EQ(vx->eye[g].x, 2.0f); // w taken as 1
    EXPECT_EQ(vx->eye[g].y, 2.0f);
    EXPECT_EQ(vx->eye[g].w, 1.0f);
    __glValidateVertexTable[__GL_NEED_EYE | __GL_NEED_W](f.gc, v, 1);
    EXPECT_EQ(vx->eye[g].x, 5.0f); // 1 + 4 * 1
    EXPECT_EQ(vx->eye[g].w, 4.0f);
    // W without Eye is no step at all.
    vx->eye[g].x = -7.0f;
    __glValidateVertexTable[__GL_NEED_W](f.gc, v, 1);
    EXPECT_EQ(vx->eye[g].x, -7.0f);
}

TEST(GeomValidate, NormalRingWrapsAndNormalises)
{
    Fix f;
    ASSERT_NE(f.gc, nullptr);
    __glVertexMachineRec *vx = &f.gc->vertex;
    __glTransformRec *t = f.gc->transform.modelView;
    // A uniform scale by 2: the inverse transpose halves normals.
    for (int i = 0; i < 3; ++i)
        t->matrix.matrix[i][i] = 2.0f;
    t->inverseTransposeNeeded = 1;
    t->inverseTransposeDone = GL_FALSE;
    const GLubyte slots[4] = {62, 63, 0, 1};
    for (int i = 0; i < 4; ++i) {
        vx->vbuf[i].nindex = slots[i];
        vx->normal[slots[i]] = {0.0f, 0.0f, 1.0f};
    }
    vx->transformed_normal[2] = {9.0f, 9.0f, 9.0f};
    __glValidateVertexTable[__GL_NEED_NORM](f.gc, vx->vbuf, 4);
    for (GLubyte s : slots)
        EXPECT_FLOAT_EQ(vx->transformed_normal[s].z, 0.5f) << (int)s;
    EXPECT_EQ(vx->transformed_normal[2].x, 9.0f);
    f.gc->state.enables.transform.rescale_normal = GL_TRUE;
    __glValidateVertexTable[__GL_NEED_NORM](f.gc, vx->vbuf, 4);
    EXPECT_FLOAT_EQ(vx->transformed_normal[63].z, 1.0f);
    f.gc->state.enables.transform.rescale_normal = GL_FALSE;
    f.gc->state.enables.transform.normalize = GL_TRUE;
    vx->normal[0] = {0.0f, 0.0f, 0.0f};
    __glValidateVertexTable[__GL_NEED_NORM](f.gc, vx->vbuf, 4);
    EXPECT_NEAR(vx->transformed_normal[62].z, 1.0f, 1e-3);
    EXPECT_EQ(vx->transformed_normal[0].z, 0.0f); // a zero normal stays zero
}

TEST(GeomSwapTmesh, RepeatsTheVertexTwoBack)
{
    Fix f;
    ASSERT_NE(f.gc, nullptr);
    __glVertexMachineRec *vx = &f.gc->vertex;
    glBegin(GL_TRIANGLE_STRIP);
    glVertex2f(0.1f, 0.1f);
    _in_SwapTmesh(); // fewer than two: nothing
    EXPECT_EQ(vx->nV, 1);
    glVertex2f(0.2f, 0.3f);
    glVertex2f(0.4f, 0.5f);
    _in_SwapTmesh();
    ASSERT_EQ(vx->nV, 4);
    EXPECT_EQ(vx->obj[vx->vbuf[3].gindex].x, 0.2f);
    EXPECT_EQ(vx->obj[vx->vbuf[3].gindex].y, 0.3f);
    EXPECT_EQ(vx->vbuf[3].gindex, 4);
    EXPECT_EQ(vx->PrimStart->count, 0); // the strip's count is left to End
    // With 59 buffered, the repeat fills the buffer and drains it.
    while (vx->nV < 59)
        glVertex2f(0.0f, 0.0f);
    RenRecordClear();
    RenRecordEnable(1);
    _in_SwapTmesh();
    EXPECT_LT(vx->nV, 4);
    EXPECT_GT(RenRecordCount(), 0);
    RenRecordEnable(0);
    RenRecordClear();
    glEnd();
}

// The w flushers put w = 1 back in every slot they do not carry, and leave
// the carried vertices theirs.
TEST(GeomW, CarriedVerticesKeepTheirW)
{
    Fix f;
    ASSERT_NE(f.gc, nullptr);
    __glVertexMachineRec *vx = &f.gc->vertex;
    glBegin(GL_LINE_LOOP);
    for (int i = 0; i < 60; ++i)
        glVertex4f(0.01f * (float)i, 0.0f, 0.0f, i == 0 ? 3.0f : 2.0f);
    ASSERT_EQ(vx->nV, 2);
    EXPECT_EQ(vx->obj[vx->vbuf[0].gindex].w, 3.0f);
    EXPECT_EQ(vx->obj[vx->vbuf[1].gindex].w, 2.0f);
    for (int i = 2; i < 60; ++i)
        EXPECT_EQ(vx->obj[vx->vbuf[i].gindex].w, 1.0f) << i;
    glEnd();
}

// The stipple pattern restarts with each strip and loop, but goes on along
// one that the buffer end cut.
std::vector<int> gStippleResets;
void stippleSpy(RasterContext *rc, GLint, __glVertexRec *, GLint)
{
    gStippleResets.push_back(rc->Misc.ResetStipple);
    rc->Misc.ResetStipple = 0;
}

TEST(GeomStipple, RestartsPerStripNotPerBuffer)
{
    for (GLenum kind : {GL_LINE_STRIP, GL_LINE_LOOP}) {
        Fix f;
        ASSERT_NE(f.gc, nullptr);
        glEnable(GL_LINE_STIPPLE);
        f.gc->methods.renderLine = stippleSpy;
        f.gc->methods.renderLineCC = stippleSpy;
        gStippleResets.clear();
        glBegin(kind);
        for (int i = 0; i < 70; ++i)
            glVertex2f(-0.9f + 0.02f * (float)i, 0.0f);
        glEnd();
        glBegin(kind);
        for (int i = 0; i < 3; ++i)
            glVertex2f(0.1f * (float)i, 0.5f);
        glEnd();
        glFlush();
        // First strip: the piece in the first buffer, the rest (and a loop's
        // closing segment) in the second; then the second strip.
        std::vector<int> expected =
            kind == GL_LINE_STRIP ? std::vector<int>{1, 0, 1} : std::vector<int>{1, 0, 0, 1};
        EXPECT_EQ(gStippleResets, expected) << kind;
    }
}

} // namespace
