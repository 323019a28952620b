// glCallList and glCallLists as a user sees them through pass-through
// values: every name type, the list base added at run time (also inside
// nested lists), undefined names skipped, names that wrap round, the list
// attribute group saving the base, and the errors of glCallLists.
#include "gl_fixture.h"
#include "pass_through.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using glfix::definePassLists;
using glfix::getInt;
using glfix::GLContext;
using glfix::passThroughs;

TEST(ListCallLists, ReadsEveryNameTypeAndAddsTheBase)
{
    GLContext g;
    definePassLists(1, 300);
    definePassLists(0x10203, 1);
    definePassLists(0x1020304, 1);
    const GLbyte sb[] = {5, -1, 3};
    const GLubyte ub[] = {5, 200, 3};
    const GLshort ss[] = {5, -1, 250};
    const GLushort us[] = {5, 290, 3};
    const GLint si[] = {5, -1, 250};
    const GLuint ui[] = {5, 290, 3};
    const GLfloat fl[] = {5.0f, 290.0f, 3.0f};
    const GLubyte b2[] = {0, 5, 1, 2, 0, 3};              // 5, 258, 3
    const GLubyte b3[] = {0, 0, 5, 1, 2, 3};              // 5, 0x10203
    const GLubyte b4[] = {0, 0, 0, 5, 1, 2, 3, 4};        // 5, 0x1020304
    struct Case {
        GLenum type;
        const void *names;
        GLsizei n;
        GLuint base;
        std::vector<float> want;
    } cases[] = {
        {GL_BYTE, sb, 3, 10, {15, 9, 13}},
        {GL_UNSIGNED_BYTE, ub, 3, 0, {5, 200, 3}},
        {GL_SHORT, ss, 3, 10, {15, 9, 260}},
        {GL_UNSIGNED_SHORT, us, 3, 0, {5, 290, 3}},
        {GL_INT, si, 3, 10, {15, 9, 260}},
        {GL_UNSIGNED_INT, ui, 3, 1, {6, 291, 4}},
        {GL_FLOAT, fl, 3, 0, {5, 290, 3}},
        {GL_2_BYTES, b2, 3, 0, {5, 258, 3}},
        {GL_3_BYTES, b3, 2, 0, {5, (float)0x10203}},
        {GL_4_BYTES, b4, 2, 0, {5, (float)0x1020304}},
        {GL_UNSIGNED_BYTE, ub, 0, 0, {}},
    };
    for (const Case &k : cases) {
        glListBase(k.base);
        EXPECT_EQ(getInt(GL_LIST_BASE), (GLint)k.base);
        auto got = passThroughs([&] { glCallLists(k.n, k.type, k.names); });
        EXPECT_EQ(got, k.want) << "type " << std::hex << k.type;
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << std::hex << k.type;
    }
}

TEST(ListCallList, IgnoresTheBaseAndUndefinedNames)
{
    GLContext g;
    definePassLists(1, 5);
    glListBase(2);
    EXPECT_EQ(passThroughs([] { glCallList(1); }), std::vector<float>{1});
    const GLuint names[] = {1, 7, 2};  // 9 is undefined
    EXPECT_EQ(passThroughs([&] { glCallLists(3, GL_UNSIGNED_INT, names); }), (std::vector<float>{3, 4}));
    EXPECT_EQ(passThroughs([] { glCallList(77); }), std::vector<float>{});
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(ListCallLists, ErrorsChangeNothing)
{
    GLContext g;
    definePassLists(1, 3);
    const GLubyte names[] = {1, 2};
    EXPECT_EQ(passThroughs([&] { glCallLists(2, GL_DOUBLE, names); }), std::vector<float>{});
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    EXPECT_EQ(passThroughs([&] { glCallLists(-1, GL_UNSIGNED_BYTE, names); }), std::vector<float>{});
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
}

// A list calling glCallLists sees the base in force when it runs, and a list
// that sets the base inside (ListBase is compiled) leaves it set.
TEST(ListCallLists, NestedCallsUseTheBaseAtRunTime)
{
    GLContext g;
    definePassLists(1, 20);
    const GLubyte names[] = {1, 2};
    glNewList(50, GL_COMPILE);
    glCallLists(2, GL_UNSIGNED_BYTE, names);
    glListBase(10);
    glCallLists(2, GL_UNSIGNED_BYTE, names);
    glEndList();
    EXPECT_EQ(getInt(GL_LIST_BASE), 0);  // compiling did not run it
    glListBase(4);
    EXPECT_EQ(passThroughs([] { glCallList(50); }), (std::vector<float>{5, 6, 11, 12}));
    EXPECT_EQ(getInt(GL_LIST_BASE), 10);
}

TEST(ListCallLists, ListBitSavesTheBase)
{
    GLContext g;
    glListBase(5);
    glPushAttrib(GL_LIST_BIT);
    glListBase(9);
    glPopAttrib();
    EXPECT_EQ(getInt(GL_LIST_BASE), 5);
    glPushAttrib(GL_ALL_ATTRIB_BITS & ~GL_LIST_BIT);
    glListBase(9);
    glPopAttrib();
    EXPECT_EQ(getInt(GL_LIST_BASE), 9);
}

// Names and base add as 32-bit unsigned numbers: signed names below zero and
// sums past the top wrap round.
TEST(ListCallLists, NamesWrapRound)
{
    GLContext g;
    for (GLuint n : {0xFFFFFFFFu, 0xFFFFFFFEu, 1u, 2u}) {
        glNewList(n, GL_COMPILE);
        glPassThrough((GLfloat)(n & 0xFF));
        glEndList();
    }
    const GLbyte minus[2] = {-1, -2};
    glListBase(0);
    EXPECT_EQ(passThroughs([&] { glCallLists(2, GL_BYTE, minus); }), (std::vector<float>{255, 254}));
    glListBase(0xFFFFFFFFu);
    const GLubyte two[2] = {2, 3};
    EXPECT_EQ(passThroughs([&] { glCallLists(2, GL_UNSIGNED_BYTE, two); }), (std::vector<float>{1, 2}));
    const GLint neg[1] = {-1};
    glListBase(3);
    EXPECT_EQ(passThroughs([&] { glCallLists(1, GL_INT, neg); }), (std::vector<float>{2}));
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

} // namespace
