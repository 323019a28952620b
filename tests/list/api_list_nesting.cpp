// Compiling and running lists: what is compiled and what is carried out at
// once, queries while compiling, compile-and-execute against the list's old
// definition, nested lists changing state in order, attribute pushes and
// pops inside lists, primitives spanning lists and immediate mode, errors
// of the list commands and of compiled commands (reported when the list
// runs), and lists deleted around a compilation.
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

TEST(ListCompile, QueriesWhileCompilingAndAfter)
{
    GLContext g;
    EXPECT_EQ(getInt(GL_LIST_INDEX), 0);
    EXPECT_EQ(getInt(GL_LIST_MODE), 0);
    EXPECT_GE(getInt(GL_MAX_LIST_NESTING), 64);
    for (GLenum mode : {GL_COMPILE, GL_COMPILE_AND_EXECUTE}) {
        glNewList(42, mode);
        EXPECT_EQ(getInt(GL_LIST_INDEX), 42);
        EXPECT_EQ(getInt(GL_LIST_MODE), (GLint)mode);
        EXPECT_FALSE(glIsList(42));  // not defined until EndList (first round)
        glEndList();
        EXPECT_TRUE(glIsList(42));
        EXPECT_EQ(getInt(GL_LIST_INDEX), 0);
        EXPECT_EQ(getInt(GL_LIST_MODE), 0);
        glDeleteLists(42, 1);
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Compile and execute runs each command once; a call of the list being
// defined runs its old definition, which is replaced only at EndList.
TEST(ListCompile, CompileAndExecuteRunsTheOldDefinitionOfItself)
{
    GLContext g;
    glNewList(7, GL_COMPILE);
    glPassThrough(1);
    glEndList();
    auto got = passThroughs([] {
        glNewList(7, GL_COMPILE_AND_EXECUTE);
        glPassThrough(2);
        glCallList(7);
        glEndList();
    });
    EXPECT_EQ(got, (std::vector<float>{2, 1}));
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    // Now 7 calls itself: nesting stops at the limit without a crash.
    got = passThroughs([] { glCallList(7); });
    ASSERT_FALSE(got.empty());
    EXPECT_EQ(got[0], 2);
    EXPECT_GE(got.size(), 64u);
    EXPECT_LE(got.size(), (size_t)getInt(GL_MAX_LIST_NESTING) + 1);
    glGetError();  // running into the nesting limit is reported as an invalid operation here
}

TEST(ListNesting, NestedListsChangeStateInOrder)
{
    GLContext g;
    glNewList(2, GL_COMPILE);
    glColor3f(0, 1, 0);
    glNormal3f(0, 1, 0);
    glEndList();
    glNewList(1, GL_COMPILE);
    glColor3f(1, 0, 0);
    glCallList(2);
    glTexCoord2f(0.25f, 0.5f);
    glEndList();
    glCallList(1);
    GLfloat c[4], n[3], t[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    glGetFloatv(GL_CURRENT_NORMAL, n);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, t);
    EXPECT_EQ(c[0], 0);
    EXPECT_EQ(c[1], 1);
    EXPECT_EQ(n[1], 1);
    EXPECT_EQ(t[0], 0.25f);
    EXPECT_EQ(t[1], 0.5f);
    // Redefining the inner list changes what the outer one does.
    glNewList(2, GL_COMPILE);
    glColor3f(0, 0, 1);
    glEndList();
    glCallList(1);
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_EQ(c[2], 1);
    EXPECT_EQ(c[0], 0);
}

TEST(ListNesting, PushAndPopAttribInsideLists)
{
    GLContext g;
    glNewList(1, GL_COMPILE);
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_LINE_BIT);
    glColor3f(0, 0, 1);
    glEnable(GL_CULL_FACE);
    glLineWidth(3);
    glPopAttrib();
    glEndList();
    glNewList(2, GL_COMPILE);
    glPushAttrib(GL_LINE_BIT);
    glLineWidth(5);
    glEndList();
    glNewList(3, GL_COMPILE);
    glPopAttrib();
    glEndList();
    glColor3f(1, 0, 0);
    glCallList(1);
    GLfloat c[4], w = 0;
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_EQ(c[0], 1);
    EXPECT_EQ(c[2], 0);
    EXPECT_FALSE(glIsEnabled(GL_CULL_FACE));
    glGetFloatv(GL_LINE_WIDTH, &w);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(getInt(GL_ATTRIB_STACK_DEPTH), 0);
    // A push in one list and its pop in another.
    glCallList(2);
    EXPECT_EQ(getInt(GL_ATTRIB_STACK_DEPTH), 1);
    glGetFloatv(GL_LINE_WIDTH, &w);
    EXPECT_EQ(w, 5);
    glCallList(3);
    glGetFloatv(GL_LINE_WIDTH, &w);
    EXPECT_EQ(w, 1);
    EXPECT_EQ(getInt(GL_ATTRIB_STACK_DEPTH), 0);
    // A pop from an empty stack in a list is an underflow when it runs.
    glCallList(3);
    EXPECT_EQ(glGetError(), (GLenum)GL_STACK_UNDERFLOW);
}

// Commands that are carried out at once even while compiling.
TEST(ListCompile, ImmediateCommandsAreNotCompiled)
{
    GLContext g;
    GLfloat va[6] = {};
    glNewList(1, GL_COMPILE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, va);
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    GLuint t;
    glGenTextures(1, &t);
    EXPECT_EQ(getInt(GL_UNPACK_ALIGNMENT), 2);
    EXPECT_EQ(getInt(GL_CLIENT_ATTRIB_STACK_DEPTH), 1);
    glPopClientAttrib();
    EXPECT_EQ(getInt(GL_PACK_ALIGNMENT), 4);
    glTexImage2D(GL_PROXY_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    GLint pw = 0;
    glGetTexLevelParameteriv(GL_PROXY_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &pw);
    EXPECT_EQ(pw, 4);
    glEndList();
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    GLvoid *p = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &p);
    EXPECT_EQ(p, (GLvoid *)va);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    // Running the list now changes none of that state.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
    glCallList(1);
    EXPECT_EQ(getInt(GL_UNPACK_ALIGNMENT), 4);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_EQ(getInt(GL_CLIENT_ATTRIB_STACK_DEPTH), 0);
}

TEST(ListErrors, OfTheListCommands)
{
    GLContext g;
    glNewList(0, GL_COMPILE);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    EXPECT_EQ(getInt(GL_LIST_INDEX), 0);
    glNewList(1, GL_COMPILE + 5);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    EXPECT_EQ(getInt(GL_LIST_MODE), 0);
    glEndList();
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    // NewList while compiling: the first definition goes on.
    glNewList(1, GL_COMPILE);
    glPassThrough(1);
    glNewList(2, GL_COMPILE);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    EXPECT_EQ(getInt(GL_LIST_INDEX), 1);
    glPassThrough(2);
    glEndList();
    EXPECT_FALSE(glIsList(2));
    EXPECT_EQ(passThroughs([] { glCallList(1); }), (std::vector<float>{1, 2}));
    // Between Begin and End.
    struct Case {
        const char *what;
        std::function<void()> call;
    } inside[] = {
        {"NewList", [] { glNewList(3, GL_COMPILE); }},
        {"EndList", [] { glEndList(); }},
        {"GenLists", [] { EXPECT_EQ(glGenLists(1), 0u); }},
        {"DeleteLists", [] { glDeleteLists(1, 1); }},
        {"IsList", [] { EXPECT_FALSE(glIsList(1)); }},
        {"ListBase", [] { glListBase(3); }},
    };
    for (const Case &k : inside) {
        glBegin(GL_POINTS);
        k.call();
        glEnd();
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION) << k.what;
    }
    EXPECT_TRUE(glIsList(1));
    EXPECT_FALSE(glIsList(3));
    EXPECT_EQ(getInt(GL_LIST_BASE), 0);
    EXPECT_EQ(getInt(GL_LIST_INDEX), 0);
    // CallList between Begin and End is allowed.
    glNewList(4, GL_COMPILE);
    glVertex2f(0, 0);
    glEndList();
    glBegin(GL_POINTS);
    glCallList(4);
    glEnd();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// A list compiled between Begin and End of the caller: Begin in one list,
// vertices in another, End immediately.
TEST(ListNesting, PrimitivesSpanningListsAndImmediateMode)
{
    GLContext g(OGL_RGBA, 16, 16);
    glfix::pixelSpace(16, 16);
    glNewList(1, GL_COMPILE);
    glBegin(GL_TRIANGLES);
    glVertex2f(1, 1);
    glEndList();
    glNewList(2, GL_COMPILE);
    glVertex2f(9, 1);
    glEndList();
    glfix::startRecording();
    glCallList(1);
    glCallList(2);
    glVertex2f(1, 9);
    glEnd();
    glFlush();
    RenRecordEnable(0);
    auto v = glfix::verticesOf("Polygons");
    ASSERT_EQ(v.size(), 3u);
    EXPECT_FLOAT_EQ(v[1].v.ndc.x, 9.0f / 8 - 1);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Errors of compiled commands are reported when the list runs, every time,
// and only then.
TEST(ListErrors, OfCompiledCommandsComeWhenTheListRuns)
{
    GLContext g;
    struct Case {
        const char *what;
        std::function<void()> call;
        GLenum err;
    } cases[] = {
        {"Enable", [] { glEnable(0x1234); }, GL_INVALID_ENUM},
        {"LineWidth", [] { glLineWidth(-1); }, GL_INVALID_VALUE},
        {"MatrixMode", [] { glMatrixMode(GL_TEXTURE_2D); }, GL_INVALID_ENUM},
        {"Begin", [] { glBegin(GL_POLYGON + 1); }, GL_INVALID_ENUM},
        {"TexImage2D", [] { glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 3, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr); },
         GL_INVALID_VALUE},
        {"Map1", [] { GLfloat p[6] = {}; glMap1f(GL_MAP1_VERTEX_3, 0, 0, 3, 2, p); }, GL_INVALID_VALUE},
        {"PixelMap", [] { GLfloat p[3] = {}; glPixelMapfv(GL_PIXEL_MAP_S_TO_S, 3, p); }, GL_INVALID_VALUE},
        {"PixelZoom inside Begin", [] { glBegin(GL_POINTS); glPixelZoom(2, 2); glEnd(); }, GL_INVALID_OPERATION},
        {"PopMatrix", [] { glPopMatrix(); }, GL_STACK_UNDERFLOW},
        {"TexParameter", [] { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_REPEAT); }, GL_INVALID_ENUM},
        {"BindTexture", [] { glBindTexture(GL_TEXTURE_2D + 5, 1); }, GL_INVALID_ENUM},
        {"CallLists type", [] { GLubyte n = 1; glCallLists(1, GL_DOUBLE, &n); }, GL_INVALID_ENUM},
    };
    for (const Case &k : cases) {
        glNewList(1, GL_COMPILE);
        k.call();
        glEndList();
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << k.what << " while compiling";
        glCallList(1);
        EXPECT_EQ(glGetError(), k.err) << k.what;
        glCallList(1);
        EXPECT_EQ(glGetError(), k.err) << k.what << ", again";
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << k.what;
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW) << k.what;
        GLfloat zx = 0;
        glGetFloatv(GL_ZOOM_X, &zx);
        EXPECT_EQ(zx, 1) << k.what;
    }
}

// Deleting while compiling: the list being made is defined at EndList all
// the same; a call of a deleted list does nothing.
TEST(ListCompile, DeletingListsAroundACompilation)
{
    GLContext g;
    definePassLists(1, 3);
    glNewList(2, GL_COMPILE);
    EXPECT_TRUE(glIsList(2));  // the old definition still stands
    glDeleteLists(1, 3);
    EXPECT_FALSE(glIsList(2));
    glCallList(3);  // compiled, runs later
    glPassThrough(20);
    glEndList();
    EXPECT_TRUE(glIsList(2));
    EXPECT_FALSE(glIsList(3));
    EXPECT_EQ(passThroughs([] { glCallList(2); }), std::vector<float>{20});
    definePassLists(3, 1);
    EXPECT_EQ(passThroughs([] { glCallList(2); }), (std::vector<float>{3, 20}));
    glDeleteLists(1, 0);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

} // namespace
