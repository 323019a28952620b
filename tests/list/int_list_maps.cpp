// The evaluator map records as they lie in a list: long form, the length
// word, target, orders, the domain in the command's precision and the
// control points dense as floats, strides gone; and a replay whose map
// cannot grow.
#include "gl_fixture.h"
#include "list_records.h"
#include "eval/eval.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using listfix::firstRecord;
using listfix::recordBytes;

// Copies the floats out, so p needs no alignment; n must not run past the end of the record.
std::vector<float> floatsAt(const GLubyte *p, int n)
{
    std::vector<float> v((size_t)n);
    memcpy(v.data(), p, 4 * (size_t)n);
    return v;
}

TEST(ListMapRecords, Map1fStoresItsPointsDense)
{
    glfix::GLContext g;
    ASSERT_NE(g.c, nullptr);
    // Stride 5: two values between the points are skipped.
    std::vector<GLfloat> src(20);
    // Each value equals its index, so the expected list below reads directly as source positions.
    for (size_t i = 0; i < src.size(); i++)
        src[i] = (float)i;
    glNewList(1, GL_COMPILE);
    glMap1f(GL_MAP1_VERTEX_3, 0.5f, 2.0f, 5, 4, src.data());
    glEndList();
    const GLubyte *r = firstRecord(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(__glLoad<GLuint>(r), 0x8000008Eu);
    // 16 bytes of target, order and domain plus 12 floats make 64. The whole record is 72, with
    // the header and length words.
    EXPECT_EQ(__glLoad<GLuint>(r + 4), 64u);
    EXPECT_EQ(recordBytes(r), 72u);
    EXPECT_EQ(__glLoad<GLuint>(r + 8), (GLuint)GL_MAP1_VERTEX_3);
    EXPECT_EQ(__glLoad<GLint>(r + 12), 4);
    EXPECT_EQ(__glLoad<GLfloat>(r + 16), 0.5f);
    EXPECT_EQ(__glLoad<GLfloat>(r + 20), 2.0f);
    EXPECT_EQ(floatsAt(r + 24, 12), (std::vector<float>{0, 1, 2, 5, 6, 7, 10, 11, 12, 15, 16, 17}));
}

TEST(ListMapRecords, Map2dKeepsItsDomainInDoublePrecision)
{
    glfix::GLContext g;
    ASSERT_NE(g.c, nullptr);
    std::vector<GLdouble> src(64);
    // Halves are exact in both precisions, so narrowing the points to float cannot disturb the
    // comparison.
    for (size_t i = 0; i < src.size(); i++)
        src[i] = 0.5 * (double)i;
    // v-major client array: ustride 4, vstride 8; stored u-major.
    const double u1 = 0.1, v2 = 1.0 / 3.0;
    glNewList(1, GL_COMPILE);
    glMap2d(GL_MAP2_COLOR_4, u1, 1, 4, 2, 0, v2, 8, 3, src.data());
    glEndList();
    const GLubyte *r = firstRecord(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(__glLoad<GLuint>(r), 0x8000008Fu);
    // Three words, four doubles and 24 floats: 12 + 32 + 96 = 140.
    EXPECT_EQ(__glLoad<GLuint>(r + 4), 140u);
    EXPECT_EQ(recordBytes(r), 148u);
    EXPECT_EQ(__glLoad<GLuint>(r + 8), (GLuint)GL_MAP2_COLOR_4);
    EXPECT_EQ(__glLoad<GLint>(r + 12), 2);
    EXPECT_EQ(__glLoad<GLint>(r + 16), 3);
    // The doubles follow the three words without padding, at an offset that is no multiple of 8,
    // hence the loads through __glLoad.
    EXPECT_EQ(__glLoad<GLdouble>(r + 20), u1);
    EXPECT_EQ(__glLoad<GLdouble>(r + 28), 1.0);
    EXPECT_EQ(__glLoad<GLdouble>(r + 36), 0.0);
    EXPECT_EQ(__glLoad<GLdouble>(r + 44), v2);
    std::vector<float> want;
    // The u index is the outer one in the record. The point at i = 0, j = 1 starts at source value
    // 8 and is stored at 4; the one at i = 1, j = 0 starts at 4 and is stored at 12.
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 3; j++)
            for (int m = 0; m < 4; m++)
                want.push_back((float)src[(size_t)(i * 4 + j * 8 + m)]);
    EXPECT_EQ(floatsAt(r + 52, 24), want);
}

TEST(ListMapRecords, FloatFormsAndRefusedCommands)
{
    glfix::GLContext g;
    ASSERT_NE(g.c, nullptr);
    const GLfloat p[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    glNewList(1, GL_COMPILE);
    glMap2f(GL_MAP2_TEXTURE_COORD_2, 0, 1, 2, 2, 2, 3, 4, 2, p);
    glEndList();
    const GLubyte *r = firstRecord(1);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(__glLoad<GLuint>(r), 0x80000090u);
    // Here the domain takes four floats instead of doubles, so the fixed part is 28 bytes and the
    // points begin at r + 36.
    EXPECT_EQ(__glLoad<GLuint>(r + 4), 4u * 8u + 28u);
    EXPECT_EQ(__glLoad<GLfloat>(r + 28), 2.0f);
    EXPECT_EQ(__glLoad<GLfloat>(r + 32), 3.0f);
    EXPECT_EQ(floatsAt(r + 36, 8), (std::vector<float>{1, 2, 5, 6, 3, 4, 7, 8}));

    // A refused command leaves only its error record.
    glNewList(2, GL_COMPILE);
    // A stride of 2 is less than the three components of a vertex. The null pointer would show up
    // if the points were read before the refusal.
    glMap1d(GL_MAP1_VERTEX_3, 0, 1, 2, 4, nullptr);
    glEndList();
    r = firstRecord(2);
    ASSERT_NE(r, nullptr);
    // The error record is in the short form: its code sits at r + 4, where the long form has its
    // length word.
    EXPECT_EQ(__glRecordOpcode(r), 190u);
    EXPECT_EQ(__glLoad<GLuint>(r + 4), (GLuint)GL_INVALID_VALUE);
    EXPECT_EQ(recordBytes(r), 8u);
}

// Has realloc's signature and, like a failed realloc, leaves the old block alone.
void *failingRealloc(void *, size_t) { return nullptr; }

TEST(ListMapRecords, AReplayWhoseMapCannotGrowChangesNothing)
{
    glfix::GLContext g;
    ASSERT_NE(g.c, nullptr);
    // The 16 x 16 map reads up to index 15 * 64 + 15 * 4 + 3 = 1023, exactly the last element.
    std::vector<GLfloat> src(16 * 16 * 4, 0.5f);
    glNewList(1, GL_COMPILE);
    glMap2f(GL_MAP2_VERTEX_4, 0, 1, 64, 16, 0, 1, 4, 16, src.data());
    glMap1f(GL_MAP1_COLOR_4, 0, 1, 4, 16, src.data());
    glEndList();
    // Installed after compiling, so that it is the replay's growth of the maps that fails.
    __glSetEvalReallocator(failingRealloc);
    glCallList(1);
    __glSetEvalReallocator(nullptr);
    EXPECT_EQ(glGetError(), (GLenum)GL_OUT_OF_MEMORY);
    // Zeroed first, so that the orders of 1 below, GL's initial state, must come from the query.
    GLint order[2] = {0, 0};
    glGetMapiv(GL_MAP2_VERTEX_4, GL_ORDER, order);
    EXPECT_EQ(order[0], 1);
    EXPECT_EQ(order[1], 1);
    glGetMapiv(GL_MAP1_COLOR_4, GL_ORDER, order);
    EXPECT_EQ(order[0], 1);
    GLfloat p[4] = {0, 0, 0, 0};
    glGetMapfv(GL_MAP2_VERTEX_4, GL_COEFF, p);
    // The initial control point is (0, 0, 0, 1); a 0.5 here would mean that the failed replay had
    // already written its points.
    EXPECT_EQ(p[3], 1.0f);
    // With memory the same list loads both maps.
    glCallList(1);
    // The earlier glGetError cleared the flag, so this result belongs to the second replay alone.
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    glGetMapiv(GL_MAP2_VERTEX_4, GL_ORDER, order);
    EXPECT_EQ(order[0], 16);
    EXPECT_EQ(order[1], 16);
}

} // namespace
