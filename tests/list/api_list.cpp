// Display lists through the public API: names, compiling, running, nesting,
// glCallLists name types, sharing between contexts.
#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

using glfix::GLContext;

GLfloat currentRed()
{
    GLfloat c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    return c[0];
}

// A red triangle of three vertices.
void redTriangle()
{
    glColor3f(1, 0, 0);
    glBegin(GL_TRIANGLES);
    glVertex2f(0, 0);
    glVertex2f(0.5f, 0);
    glVertex2f(0, 0.5f);
    glEnd();
}

// A list that sets the current colour's red to r.
void defineRed(GLuint name, GLfloat r)
{
    glNewList(name, GL_COMPILE);
    glColor3f(r, 0, 0);
    glEndList();
}

// --- names ----------------------------------------------------------------------------

TEST(ListNames, GenDeleteAndIsListFollowTheRanges)
{
    GLContext g;
    EXPECT_EQ(glGenLists(3), 1u);
    EXPECT_TRUE(glIsList(1) && glIsList(3));
    EXPECT_FALSE(glIsList(0));
    EXPECT_FALSE(glIsList(4));
    EXPECT_EQ(glGenLists(2), 4u);
    glDeleteLists(2, 1);
    EXPECT_FALSE(glIsList(2));
    EXPECT_TRUE(glIsList(3));
    EXPECT_EQ(glGenLists(1), 2u);  // the gap after the first range
    EXPECT_EQ(glGenLists(1), 6u);
    glDeleteLists(0, 10);
    for (GLuint n = 1; n <= 6; n++)
        EXPECT_FALSE(glIsList(n));
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    // Names defined in order form one range; GenLists takes the free names
    // below it first, and goes after it once they are too few.
    for (GLuint n = 10; n <= 14; n++)
        defineRed(n, 1);
    EXPECT_EQ(glGenLists(2), 1u);
    EXPECT_EQ(glGenLists(8), 15u);
    EXPECT_EQ(glGenLists(7), 3u);  // 3 to 9: all of 1 to 22 now
    EXPECT_EQ(glGenLists(1), 23u);
    glGenLists(-1);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    glDeleteLists(1, -1);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    EXPECT_EQ(glGenLists(0), 0u);
}

TEST(ListNames, NamesReachTheTopOfThe32BitRange)
{
    GLContext g;
    defineRed(0xFFFFFFFFu, 0.5f);
    EXPECT_TRUE(glIsList(0xFFFFFFFFu));
    defineRed(0xFFFFFFF5u, 0.25f);
    glCallList(0xFFFFFFFFu);
    EXPECT_EQ(currentRed(), 0.5f);
    // First fit from name 1: all the names below the two, then the gap
    // between them; then nothing fits any more, and a failing GenLists
    // changes nothing.
    EXPECT_EQ(glGenLists(0x7FFFFFFF), 1u);
    EXPECT_EQ(glGenLists(0x7FFFFFFF), 0u);
    EXPECT_EQ(glGenLists(0x7FFFFFF5), 0x80000000u);
    EXPECT_EQ(glGenLists(1), 0xFFFFFFF6u);
    EXPECT_EQ(glGenLists(9), 0u);
    EXPECT_FALSE(glIsList(0xFFFFFFF7u));
    EXPECT_TRUE(glIsList(1) && glIsList(0xFFFFFFF4u));
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    glDeleteLists(1, 0x7FFFFFFF);
    glDeleteLists(0x80000000u, 0x7FFFFFF5);
    // A span that runs past 2^32 deletes what exists in it.
    glDeleteLists(0xFFFFFFF0u, 100);
    EXPECT_FALSE(glIsList(0xFFFFFFFFu));
    EXPECT_FALSE(glIsList(0xFFFFFFF5u));
    EXPECT_FALSE(glIsList(0xFFFFFFF6u));
    glColor3f(0, 0, 0);
    glCallList(0xFFFFFFFFu);
    EXPECT_EQ(currentRed(), 0.0f);
    // A huge reserved range deletes quickly, and its lists go with it, the
    // one called last too.
    EXPECT_EQ(glGenLists(0x7FFFFFFF), 1u);
    defineRed(12345, 1);
    glCallList(12345);
    EXPECT_EQ(currentRed(), 1.0f);
    glColor3f(0, 0, 0);
    glDeleteLists(1, 0x7FFFFFFF);
    EXPECT_FALSE(glIsList(12345));
    glCallList(12345);
    EXPECT_EQ(currentRed(), 0.0f);
}

// glGenLists hands out the lowest run of free names long enough, wherever
// it lies: below the first reserved name too, and up to the last name.
TEST(ListNames, GenListsTakesTheFirstFreeRunAnywhere)
{
    struct Gen {
        GLsizei n;
        GLuint first;  // 0: nothing fits
    };
    struct Case {
        std::vector<GLuint> defined;
        std::vector<Gen> gens;
    };
    const Case cases[] = {
        {{0xFFFFFFF0u}, {{100, 1}, {0x7FFFFFFF, 101}}},
        {{0xFFFFFFF0u}, {{0x7FFFFFFF, 1}, {0x7FFFFFF0, 0x80000000u}, {15, 0xFFFFFFF1u}, {1, 0}}},
        {{5}, {{4, 1}, {1, 6}}},               // onto the range above
        {{3, 10}, {{5, 4}, {2, 1}, {1, 9}, {1, 11}}},
        {{0xFFFFFFFFu}, {{0x7FFFFFFF, 1}, {0x7FFFFFFF, 0x80000000u}, {1, 0}}},
    };
    for (const Case &c : cases) {
        GLContext g;
        for (GLuint name : c.defined)
            defineRed(name, 1);
        for (const Gen &gen : c.gens) {
            const GLuint got = glGenLists(gen.n);
            ASSERT_EQ(got, gen.first) << "glGenLists(" << gen.n << ") after " << c.defined[0];
            if (got) {
                EXPECT_TRUE(glIsList(got) && glIsList(got + (GLuint)gen.n - 1));
            }
        }
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
}

TEST(ListNames, EndListReservesItsNameAndMergesRanges)
{
    GLContext g;
    EXPECT_EQ(glGenLists(5), 1u);
    defineRed(7, 1);
    EXPECT_FALSE(glIsList(6));
    defineRed(6, 1);
    // {1, 7} now: the next free name is 8.
    EXPECT_EQ(glGenLists(1), 8u);
}

// --- compiling ------------------------------------------------------------------------

TEST(ListCompile, ModesErrorsAndRedefinition)
{
    GLContext g;
    glNewList(0, GL_COMPILE);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    glNewList(5, GL_RENDER);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glEndList();
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);

    glColor3f(0, 0, 0);
    glNewList(5, GL_COMPILE);
    glNewList(6, GL_COMPILE);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    GLint v;
    glGetIntegerv(GL_LIST_INDEX, &v);
    EXPECT_EQ(v, 5);
    glGetIntegerv(GL_LIST_MODE, &v);
    EXPECT_EQ(v, GL_COMPILE);
    glColor3f(1, 0, 0);
    glEndList();
    EXPECT_EQ(currentRed(), 0.0f);  // compiled, not run
    glCallList(5);
    EXPECT_EQ(currentRed(), 1.0f);

    glNewList(5, GL_COMPILE_AND_EXECUTE);
    glColor3f(0.5f, 0, 0);
    EXPECT_EQ(currentRed(), 0.5f);  // run at once too
    glEndList();
    glColor3f(0, 0, 0);
    glCallList(5);
    EXPECT_EQ(currentRed(), 0.5f);  // the new definition replaced the old

    glNewList(8, GL_COMPILE);
    glEndList();
    EXPECT_TRUE(glIsList(8));
    glCallList(8);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Errors of GL_COMPILE_AND_EXECUTE are raised at once, by the command itself.
TEST(ListCompile, CompileAndExecuteReportsErrorsAtOnce)
{
    GLContext g;
    static const GLfloat v[4] = {};
    glNewList(1, GL_COMPILE_AND_EXECUTE);
    glPixelMapfv(GL_PIXEL_MAP_I_TO_R, -1, v);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    glPrioritizeTextures(-1, nullptr, nullptr);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    glEndList();
    glCallList(1);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
}

// Client attribute stacks are not part of a list: they act at once.
TEST(ListCompile, ClientAttribStackActsWhileCompiling)
{
    GLContext g;
    glNewList(1, GL_COMPILE);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    GLint depth;
    glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glPopClientAttrib();
    glEndList();
    glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 0);
    GLint a;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &a);
    EXPECT_EQ(a, 4);
    glCallList(1);
    glGetIntegerv(GL_CLIENT_ATTRIB_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 0);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// With lighting on outside the list, the commands of GL_COMPILE_AND_EXECUTE
// run through the lit table, and a replayed Begin/End pair passes its tests.
TEST(ListCompile, CompileAndExecuteRunsThroughTheTableInForce)
{
    GLContext g;
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glFlush();
    glfix::startRecording();
    glNewList(1, GL_COMPILE_AND_EXECUTE);
    glBegin(GL_TRIANGLES);
    glNormal3f(0, 0, 1);
    glVertex3f(0, 0, 0);
    glVertex3f(0.5f, 0, 0);
    glVertex3f(0, 0.5f, 0);
    glEnd();
    glEndList();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    glFlush();
    const size_t once = glfix::verticesOf("Polygons").size();
    EXPECT_EQ(once, 3u);
    glCallList(1);
    glFlush();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    auto v = glfix::verticesOf("Polygons");
    ASSERT_EQ(v.size(), 6u);
    // Lit both times: the same colours.
    for (int i = 0; i < 3; i++)
        EXPECT_EQ(v[i].v.frontColor.Pack, v[i + 3].v.frontColor.Pack);
    // A colour given in the list goes through the lit colour entry: the
    // vertices still buffered keep the colour they were given.
    glEnable(GL_COLOR_MATERIAL);
    auto two = [](bool list) {
        glfix::startRecording();
        redTriangle();
        if (list)
            glNewList(2, GL_COMPILE_AND_EXECUTE);
        glColor3f(0, 1, 0);
        glBegin(GL_TRIANGLES);
        glVertex2f(0, 0);
        glVertex2f(-0.5f, 0);
        glVertex2f(0, -0.5f);
        glEnd();
        if (list)
            glEndList();
        glFlush();
        std::vector<GLuint> c;
        for (auto &v : glfix::verticesOf("Polygons"))
            c.push_back(v.v.frontColor.Pack);
        return c;
    };
    const auto direct = two(false), listed = two(true);
    ASSERT_EQ(direct.size(), 6u);
    EXPECT_NE(direct[0], direct[3]);
    EXPECT_EQ(listed, direct);
    glDisable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glColor3f(1, 0, 0);
    glfix::startRecording();
    glCallList(1);
    glFlush();
    auto u = glfix::verticesOf("Polygons");
    ASSERT_EQ(u.size(), 3u);
    EXPECT_NE(u[0].v.frontColor.Pack, v[0].v.frontColor.Pack);
}

// glEndList inside a primitive that GL_COMPILE_AND_EXECUTE began is refused;
// the list goes on until the primitive has ended.
TEST(ListCompile, EndListWaitsForTheExecutedPrimitive)
{
    GLContext g;
    glfix::startRecording();
    glNewList(1, GL_COMPILE_AND_EXECUTE);
    glBegin(GL_TRIANGLES);
    glVertex2f(0, 0);
    glEndList();
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    glVertex2f(0.5f, 0);
    glVertex2f(0, 0.5f);
    glEnd();
    glEndList();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    glCallList(1);
    glFlush();
    EXPECT_EQ(glfix::verticesOf("Polygons").size(), 6u);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// With the trace table installed, lists compile and run the same.
TEST(ListCompile, ListsWorkUnderTheTraceTable)
{
    setenv("KELPAN_TRACE", "/dev/null", 1);
    GLContext g;
    unsetenv("KELPAN_TRACE");
    ASSERT_TRUE(g.gc->tracing);
    glEnable(GL_LIGHTING);
    glfix::startRecording();
    glNewList(1, GL_COMPILE_AND_EXECUTE);
    redTriangle();
    glEndList();
    glColor3f(0, 0, 0);
    glCallList(1);
    glFlush();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(glfix::verticesOf("Polygons").size(), 6u);
    EXPECT_EQ(currentRed(), 1.0f);
}

// A table left in execProc by an earlier list (lighting switched on while it
// was compiled) must not serve the next one after lighting went off again.
TEST(ListCompile, CompileAndExecuteDoesNotReuseAStaleTable)
{
    GLContext g;
    glNewList(1, GL_COMPILE_AND_EXECUTE);
    glEnable(GL_LIGHTING);
    glEndList();
    glDisable(GL_LIGHTING);
    glfix::startRecording();
    glNewList(2, GL_COMPILE_AND_EXECUTE);
    redTriangle();
    glEndList();
    glFlush();
    auto v = glfix::verticesOf("Polygons");
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(v[0].v.frontColor.Pack, 0xFFFF0000u);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// --- running ---------------------------------------------------------------------------

TEST(ListExecute, SelfCallStopsAtTheNestingLimit)
{
    GLContext g;
    glNewList(1, GL_COMPILE);
    glTranslatef(1, 0, 0);
    glCallList(1);
    glTranslatef(0, 1, 0);
    glEndList();
    glCallList(1);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    GLfloat m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[12], 64.0f);
    EXPECT_EQ(m[13], 64.0f);
    // Calls of names without a list do not count towards the depth.
    glLoadIdentity();
    glNewList(2, GL_COMPILE);
    for (int i = 0; i < 100; i++)
        glCallList(999);
    glTranslatef(1, 0, 0);
    glCallList(2);
    glEndList();
    glCallList(2);
    glGetError();
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    EXPECT_EQ(m[12], 64.0f);
}

TEST(ListExecute, SelfCallInsideAPrimitiveDoesNotCrash)
{
    GLContext g;
    glNewList(1, GL_COMPILE);
    glBegin(GL_TRIANGLES);
    glVertex3f(0, 0, 0);
    glCallList(1);
    glEnd();
    glEndList();
    glCallList(1);
    glFlush();
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    // The context still draws.
    glfix::startRecording();
    glBegin(GL_TRIANGLES);
    glVertex3f(0, 0, 0);
    glVertex3f(0.5f, 0, 0);
    glVertex3f(0, 0.5f, 0);
    glEnd();
    glFlush();
    EXPECT_EQ(glfix::verticesOf("Polygons").size(), 3u);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Every name type of glCallLists, with the list base added.
TEST(ListExecute, CallListsNameTypesAndBase)
{
    GLContext g;
    // List n adds n to the modelview's x translation, so the sum of the
    // names run is read back from the matrix.
    const GLuint names[] = {1, 2, 11, 12, 13, 266, 0x10203 + 10};
    for (GLuint n : names) {
        glNewList(n, GL_COMPILE);
        glTranslatef((GLfloat)n, 0, 0);
        glEndList();
    }
    const GLbyte b[] = {1, 2};
    const GLubyte ub[] = {1, 2};
    const GLshort s[] = {1, 2};
    const GLushort us[] = {1, 2};
    const GLint i[] = {1, 2};
    const GLuint ui[] = {1, 2};
    const GLfloat f[] = {1.9f, 2.2f};
    const GLubyte b2[] = {0, 1, 0, 2, 1, 0};
    const GLubyte b3[] = {1, 2, 3};
    const GLubyte b4[] = {0, 1, 2, 3};
    struct {
        GLenum type;
        GLsizei n;
        const void *p;
        GLuint base;
        double sum;
    } rows[] = {
        {GL_BYTE, 2, b, 10, 11 + 12},          {GL_UNSIGNED_BYTE, 2, ub, 0, 3},
        {GL_SHORT, 2, s, 0, 3},                {GL_UNSIGNED_SHORT, 2, us, 10, 23},
        {GL_INT, 2, i, 0, 3},                  {GL_UNSIGNED_INT, 2, ui, 0, 3},
        {GL_FLOAT, 2, f, 0, 3},                {GL_2_BYTES, 3, b2, 10, 11 + 12 + 266},
        {GL_3_BYTES, 1, b3, 10, 0x10203 + 10}, {GL_4_BYTES, 1, b4, 10, 0x10203 + 10},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.type);
        glLoadIdentity();
        glListBase(r.base);
        glCallLists(r.n, r.type, r.p);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        GLdouble m[16];
        glGetDoublev(GL_MODELVIEW_MATRIX, m);
        EXPECT_EQ(m[12], r.sum);
    }
    glListBase(0);
    glCallLists(1, GL_DOUBLE, f);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glCallLists(-1, GL_BYTE, b);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    glCallLists(0, GL_DOUBLE, nullptr);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Float names convert through a wide integer modulo 2^32; NaN is 0.
TEST(ListExecute, FloatNamesConvertSafely)
{
    GLContext g;
    defineRed(1, 1.0f);
    defineRed(0xFFFFFFFFu, 0.5f);
    const GLfloat f[] = {std::numeric_limits<float>::quiet_NaN(), -1.0f, 1e30f, -0.5f,
                         std::numeric_limits<float>::infinity()};
    glColor3f(0, 0, 0);
    glCallLists(1, GL_FLOAT, &f[0]);  // NaN: name 0, nothing
    EXPECT_EQ(currentRed(), 0.0f);
    glCallLists(1, GL_FLOAT, &f[1]);  // -1: 2^32 - 1
    EXPECT_EQ(currentRed(), 0.5f);
    glCallLists(3, GL_FLOAT, &f[2]);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    glColor3f(0, 0, 0);
    glListBase(1);
    glCallLists(1, GL_FLOAT, &f[3]);  // -0.5 truncates to 0, plus the base
    EXPECT_EQ(currentRed(), 1.0f);
}

// A compiled glListBase applies to the glCallLists that follow it.
TEST(ListExecute, ListBaseRecordAppliesToLaterCalls)
{
    GLContext g;
    defineRed(3, 0.25f);
    defineRed(13, 0.75f);
    const GLubyte three = 3;
    glNewList(1, GL_COMPILE);
    glListBase(10);
    glCallList(3);
    glEndList();
    glNewList(2, GL_COMPILE);
    glCallLists(1, GL_UNSIGNED_BYTE, &three);
    glEndList();
    glCallList(1);
    EXPECT_EQ(currentRed(), 0.25f);  // glCallList takes no base
    glCallList(2);
    EXPECT_EQ(currentRed(), 0.75f);
}

// --- sharing --------------------------------------------------------------------------

TEST(ListShare, ContextsOfAGroupSeeOneStore)
{
    OGLSurface *s = oglCreateSurface(16, 16, OGL_RGBA);
    OGLContext *a = oglCreateContext(s, nullptr);
    OGLContext *b = oglCreateContext(s, a);
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(oglMakeCurrent(a, s));
    defineRed(4, 0.5f);
    ASSERT_TRUE(oglMakeCurrent(b, s));
    EXPECT_TRUE(glIsList(4));
    glCallList(4);
    EXPECT_EQ(currentRed(), 0.5f);
    // A context destroyed with a list open frees it and leaves the rest.
    glNewList(9, GL_COMPILE);
    glColor3f(1, 1, 1);
    oglMakeCurrent(nullptr, nullptr);
    oglDestroyContext(b);
    ASSERT_TRUE(oglMakeCurrent(a, s));
    EXPECT_TRUE(glIsList(4));
    EXPECT_FALSE(glIsList(9));
    oglMakeCurrent(nullptr, nullptr);
    oglDestroyContext(a);
    oglDestroySurface(s);
}

} // namespace
