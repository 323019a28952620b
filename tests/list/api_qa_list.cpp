// Display lists used as an OpenGL 1.1 programmer would: glCallLists with every
// name type and a list base, nesting, state queries while compiling, texture
// and attribute commands inside lists, and the errors of the list commands.
#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using glfix::GLContext;

// The pass-through values that reach the feedback buffer while draw runs.
std::vector<float> passThroughs(const std::function<void()> &draw)
{
    // The buffer has to be named before feedback mode is entered, or glRenderMode raises an error.
    // In that mode nothing is rasterized; glPassThrough writes its value to the buffer in the
    // order of execution, so the result shows which lists ran and in what order.
    static GLfloat buf[4096];
    glFeedbackBuffer(4096, GL_2D, buf);
    glRenderMode(GL_FEEDBACK);
    draw();
    // The count of values written, or a negative number on overflow; then the loop does not start
    // and the result is empty.
    GLint n = glRenderMode(GL_RENDER);
    std::vector<float> out;
    // A pass-through record is two values, the token and its argument. Stepping by two stays
    // aligned only while draw produces nothing else: a point in GL_2D feedback, for one, takes
    // three.
    for (GLint i = 0; i + 1 < n; i += 2)
        if (buf[i] == GL_PASS_THROUGH_TOKEN)
            out.push_back(buf[i + 1]);
    return out;
}

// Lists 1..count, each leaving its own name as a pass-through value.
void definePassLists(GLuint first, GLuint count)
{
    // first + count must not pass the top of GLuint, or the loop does not run. The names come back
    // as floats: above 2^24 not every integer is exact, but 0x1020304 is, being even.
    for (GLuint n = first; n < first + count; n++) {
        glNewList(n, GL_COMPILE);
        glPassThrough((GLfloat)n);
        glEndList();
    }
}

GLint getInt(GLenum pname)
{
    // No caller expects this value, so a query that fails and writes nothing shows up as a
    // mismatch.
    GLint v = -12345;
    glGetIntegerv(pname, &v);
    return v;
}

TEST(QaList, CallListsReadsEveryNameTypeAndAddsTheBase)
{
    GLContext g;
    definePassLists(1, 300);
    definePassLists(0x10203, 1);
    definePassLists(0x1020304, 1);
    const GLbyte sb[] = {5, -1, 3};
    const GLubyte ub[] = {5, 200, 3};
    const GLshort ss[] = {5, -1, 250};
    // 290 does not fit in a byte: a reader that took only its low eight bits would call list 34,
    // which is defined too and would leave 34.
    const GLushort us[] = {5, 290, 3};
    const GLint si[] = {5, -1, 250};
    const GLuint ui[] = {5, 290, 3};
    const GLfloat fl[] = {5.0f, 290.0f, 3.0f};
    // The byte forms put the high byte first, whatever the machine's order: 1, 2 is 1 * 256 + 2 =
    // 258. The count passed to glCallLists is in names, not bytes, so these six bytes are 3 names
    // here and 2 in the next array.
    const GLubyte b2[] = {0, 5, 1, 2, 0, 3};              // 5, 258, 3
    const GLubyte b3[] = {0, 0, 5, 1, 2, 3};              // 5, 0x10203
    const GLubyte b4[] = {0, 0, 0, 5, 1, 2, 3, 4};        // 5, 0x1020304
    struct Case {
        GLenum type;
        const void *names;
        GLsizei n;
        GLuint base;
        // What the lists called leave, name plus base: with base 10 the signed bytes 5, -1, 3 call
        // 15, 9, 13. In the last case the count is 0, which calls nothing and is no error.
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

TEST(QaList, CallListIgnoresTheBaseAndUndefinedNames)
{
    GLContext g;
    definePassLists(1, 5);
    glListBase(2);
    EXPECT_EQ(passThroughs([] { glCallList(1); }), std::vector<float>{1});
    // With base 2 these are 3, 9 and 4. The undefined 9 is passed over and the call goes on to 4.
    const GLuint names[] = {1, 7, 2};  // 9 is undefined
    EXPECT_EQ(passThroughs([&] { glCallLists(3, GL_UNSIGNED_INT, names); }), (std::vector<float>{3, 4}));
    EXPECT_EQ(passThroughs([] { glCallList(77); }), std::vector<float>{});
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(QaList, CallListsErrorsChangeNothing)
{
    GLContext g;
    definePassLists(1, 3);
    const GLubyte names[] = {1, 2};
    // GL_DOUBLE is not one of the name types. Both calls are refused before a list runs, so the
    // names, which are defined lists, leave no value.
    EXPECT_EQ(passThroughs([&] { glCallLists(2, GL_DOUBLE, names); }), std::vector<float>{});
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    EXPECT_EQ(passThroughs([&] { glCallLists(-1, GL_UNSIGNED_BYTE, names); }), std::vector<float>{});
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
}

// A list calling glCallLists sees the base in force when it runs, and a list
// that sets the base inside (ListBase is compiled) leaves it set.
TEST(QaList, NestedCallListsUseTheBaseAtRunTime)
{
    GLContext g;
    definePassLists(1, 20);
    const GLubyte names[] = {1, 2};
    // Run with base 4, the first call reaches 5 and 6; glListBase then takes effect inside the
    // list and the second reaches 11 and 12. Names fixed with the base of compile time would give
    // 1 and 2 instead.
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

TEST(QaList, QueriesWhileCompilingAndAfter)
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
        // Without this the second round would find 42 defined while it is being compiled, and
        // glIsList would be true.
        glDeleteLists(42, 1);
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Compile and execute runs each command once; a call of the list being
// defined runs its old definition, which is replaced only at EndList.
TEST(QaList, CompileAndExecuteRunsTheOldDefinitionOfItself)
{
    GLContext g;
    glNewList(7, GL_COMPILE);
    glPassThrough(1);
    glEndList();
    auto got = passThroughs([] {
        glNewList(7, GL_COMPILE_AND_EXECUTE);
        glPassThrough(2);
        // The new definition is not in place yet, so this runs the old one and leaves 1 after the
        // 2 above. It is also compiled, as a call by name, which makes the finished list
        // recursive.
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

TEST(QaList, NestedListsChangeStateInOrder)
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
    // List 1 stores the name 2, not the contents, so it now ends with blue without being compiled
    // again.
    glCallList(1);
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_EQ(c[2], 1);
    EXPECT_EQ(c[0], 0);
}

TEST(QaList, PushAndPopAttribInsideLists)
{
    GLContext g;
    glNewList(1, GL_COMPILE);
    // The three bits cover the three changes below: the colour, the cull enable and the line
    // width. Had one been left out, its change would outlast the list and fail the checks.
    glPushAttrib(GL_CURRENT_BIT | GL_ENABLE_BIT | GL_LINE_BIT);
    glColor3f(0, 0, 1);
    glEnable(GL_CULL_FACE);
    glLineWidth(3);
    glPopAttrib();
    glEndList();
    glNewList(2, GL_COMPILE);
    // Left open: the attribute stack belongs to the context, not to a list, so the saved width
    // waits there until list 3 pops it.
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

// Texture binding and images in lists: the image is taken at compile time
// with the unpack state of that moment; later changes to the client memory or
// the unpack state do not reach it.
TEST(QaList, TextureBindAndImageInsideAList)
{
    GLContext g;
    GLubyte img[2 * 2 * 4];
    // The values 1, 11, up to 151 are distinct and not zero, so a texel out of place differs, and
    // so does one read after the client memory is cleared below.
    for (int i = 0; i < 16; i++)
        img[i] = (GLubyte)(10 * i + 1);
    GLuint tex[2];
    glGenTextures(2, tex);
    glNewList(1, GL_COMPILE);
    glBindTexture(GL_TEXTURE_2D, tex[1]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, img);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glEndList();
    EXPECT_EQ(getInt(GL_TEXTURE_BINDING_2D), 0);  // nothing ran
    for (GLubyte &b : img)
        b = 0;
    // If the list used these settings when it runs, skipping one pixel would shift every texel.
    // Reading back is not affected, since glGetTexImage obeys the pack settings only.
    glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_TRUE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 1);
    glCallList(1);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(getInt(GL_TEXTURE_BINDING_2D), (GLint)tex[1]);
    GLint wdt = 0, minf = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &wdt);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &minf);
    EXPECT_EQ(wdt, 2);
    EXPECT_EQ(minf, GL_NEAREST);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    GLubyte back[16] = {};
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, back);
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(back[i], 10 * i + 1) << i;
    // The texture object tex[0] was never touched.
    glBindTexture(GL_TEXTURE_2D, tex[0]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &wdt);
    EXPECT_EQ(wdt, 0);
}

// Commands that are carried out at once even while compiling.
TEST(QaList, ImmediateCommandsAreNotCompiled)
{
    GLContext g;
    GLfloat va[6] = {};
    glNewList(1, GL_COMPILE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, va);
    // Saves the client's pixel settings, also at once: the pop below brings GL_PACK_ALIGNMENT back
    // from 1 to its default of 4 while the list is still open.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    GLuint t;
    glGenTextures(1, &t);
    EXPECT_EQ(getInt(GL_UNPACK_ALIGNMENT), 2);
    EXPECT_EQ(getInt(GL_CLIENT_ATTRIB_STACK_DEPTH), 1);
    glPopClientAttrib();
    EXPECT_EQ(getInt(GL_PACK_ALIGNMENT), 4);
    // A proxy request only asks whether such an image would fit. It is answered during
    // compilation, so the width can be read before glEndList.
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
    // The commands between glNewList and glEndList above ran then, so the list is empty. The
    // alignment of 4 and the disabled array set just now would be undone if they had been stored.
    glCallList(1);
    EXPECT_EQ(getInt(GL_UNPACK_ALIGNMENT), 4);
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_EQ(getInt(GL_CLIENT_ATTRIB_STACK_DEPTH), 0);
}

TEST(QaList, ErrorsOfTheListCommands)
{
    GLContext g;
    // Name 0 is reserved, so no list may have it; the refused call opens nothing. The same holds
    // for the bad mode below, so glEndList then finds no list to end.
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
    // Refused, so the commands after it still go to list 1, the one glEndList closes. List 1
    // therefore holds both 1 and 2.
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
        // Each call gets a primitive of its own, and the error is read after glEnd because
        // glGetError itself is not allowed inside one.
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
TEST(QaList, PrimitivesSpanningListsAndImmediateMode)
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
    // One triangle from list 1, list 2 and the caller, in the order issued; v[1] is the vertex of
    // list 2. In a view 16 pixels wide x = 9 maps to 2 * 9 / 16 - 1 = 0.125.
    ASSERT_EQ(v.size(), 3u);
    EXPECT_FLOAT_EQ(v[1].v.ndc.x, 9.0f / 8 - 1);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

} // namespace

namespace {

// Errors of compiled commands are reported when the list runs, every time,
// and only then.
TEST(QaList, ErrorsOfCompiledCommandsComeWhenTheListRuns)
{
    GLContext g;
    struct Case {
        const char *what;
        std::function<void()> call;
        // Some of the causes: glMap1f gets an interval of no length, 0 to 0; the size 3 of the
        // texture's width and of the S_TO_S pixel map is not a power of two; GL_REPEAT is a wrap
        // mode, not a filter.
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
        // A refused command changes nothing: the matrix mode and the zoom still have their
        // defaults after the cases that tried to set them.
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(mode, GL_MODELVIEW) << k.what;
        GLfloat zx = 0;
        glGetFloatv(GL_ZOOM_X, &zx);
        EXPECT_EQ(zx, 1) << k.what;
    }
}

// glReadPixels and the queries are carried out at once while compiling; the
// image commands take their pixels at compile time with the unpack state of
// that moment, and draw when run.
TEST(QaList, PixelCommandsWhileCompiling)
{
    GLContext g(OGL_RGBA | OGL_ALPHA, 8, 8);
    glViewport(0, 0, 8, 8);
    glfix::pixelSpace(8, 8);
    glClearColor(0.2f, 0.4f, 0.6f, 0.8f);
    glClear(GL_COLOR_BUFFER_BIT);
    GLubyte img[2 * 2 * 4];
    for (int i = 0; i < 16; i++)
        img[i] = (GLubyte)(i * 15 + 5);
    // Top bit first, bottom row first: 0xC0 starts with 11 and 0x40 with 01, so the bitmap at (5,
    // 5) sets (5, 5), (6, 5) and (6, 6) and leaves (5, 6).
    const GLubyte bits[4] = {0xC0, 0, 0x40, 0};  // 2 rows of 2 bits, rows 2 bytes apart
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glNewList(1, GL_COMPILE);
    GLubyte px[4] = {};
    // Runs during compilation and so sees the clear colour: 0.2 * 255 = 51 for red and 0.8 * 255 =
    // 204 for alpha.
    glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 51);
    EXPECT_EQ(px[3], 204);
    glRasterPos2i(1, 1);
    glDrawPixels(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, img);
    // The colour has to come before glRasterPos2i, which takes the current colour along with the
    // position; glBitmap draws in that colour.
    glColor3f(1, 1, 1);
    glRasterPos2i(5, 5);
    glBitmap(2, 2, 0, 0, 1, 0, bits);
    glEndList();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    std::memset(img, 0, sizeof img);
    GLubyte fb[8 * 8 * 4];
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, fb);
    EXPECT_EQ(fb[(1 * 8 + 1) * 4], 51);  // nothing drawn yet
    glCallList(1);
    glReadPixels(0, 0, 8, 8, GL_RGBA, GL_UNSIGNED_BYTE, fb);
    auto at = [&](int x, int y, int c) { return (int)fb[(y * 8 + x) * 4 + c]; };
    // i / 4 is the pixel and i % 4 the component. Byte 13, for example, is component 1 of pixel 3,
    // which lies at (2, 2), and holds 13 * 15 + 5 = 200.
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(at(1 + (i / 4) % 2, 1 + i / 8, i % 4), i * 15 + 5) << i;
    EXPECT_EQ(at(5, 5, 0), 255);
    EXPECT_EQ(at(6, 5, 0), 255);
    EXPECT_EQ(at(5, 6, 0), 51);
    EXPECT_EQ(at(6, 6, 0), 255);
    GLfloat rp[4];
    // glBitmap moves the raster position by its own offsets once drawn, here from 5 to 6 in x.
    glGetFloatv(GL_CURRENT_RASTER_POSITION, rp);
    EXPECT_EQ(rp[0], 6);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(QaList, ListBitSavesTheBase)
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

// Deleting and redefining lists, texture objects bound by lists.
TEST(QaList, ListsBindTexturesByName)
{
    GLContext g;
    glNewList(1, GL_COMPILE);
    glBindTexture(GL_TEXTURE_2D, 7);  // a name never generated
    glEndList();
    EXPECT_FALSE(glIsTexture(7));
    glCallList(1);
    EXPECT_TRUE(glIsTexture(7));
    EXPECT_EQ(getInt(GL_TEXTURE_BINDING_2D), 7);
    const GLuint seven = 7;
    // Deleting a bound texture puts the binding back to 0. The list keeps the number 7, not the
    // object, so it can be run again.
    glDeleteTextures(1, &seven);
    EXPECT_EQ(getInt(GL_TEXTURE_BINDING_2D), 0);
    glCallList(1);  // the name makes a fresh object again
    EXPECT_EQ(getInt(GL_TEXTURE_BINDING_2D), 7);
    GLint w = -1;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    EXPECT_EQ(w, 0);
    // Sub-images and copies in lists.
    GLubyte base[4 * 4 * 4] = {}, sub[2 * 2 * 4];
    for (int i = 0; i < 16; i++)
        sub[i] = (GLubyte)(200 + i);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, base);
    glNewList(2, GL_COMPILE);
    // Covers columns 1 and 2 of rows 2 and 3. The first byte, 200, lands at texel (1, 2) and the
    // last, 215, is the alpha of texel (2, 3), the offsets read back below.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 1, 2, 2, 2, GL_RGBA, GL_UNSIGNED_BYTE, sub);
    glEndList();
    std::memset(sub, 0, sizeof sub);
    glCallList(2);
    GLubyte back[64];
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, back);
    EXPECT_EQ(back[(2 * 4 + 1) * 4], 200);
    EXPECT_EQ(back[(3 * 4 + 2) * 4 + 3], 215);
    EXPECT_EQ(back[0], 0);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

} // namespace

namespace {

// Every image command compiled under an unusual unpack state and run under
// the default one gives what it gives when called at once under the unusual
// state.
TEST(QaList, StoredImagesMatchImmediateUnderEveryUnpackState)
{
    struct Store {
        const char *what;
        // The entries below are in this order. The first one has to stay the default state,
        // because stores[0] is what the lists are replayed under.
        GLint swap, lsb, rowLength, skipRows, skipPixels, alignment;
    } stores[] = {
        {"default", 0, 0, 0, 0, 0, 4},
        {"swap", 1, 0, 0, 0, 0, 4},
        {"lsb", 0, 1, 0, 0, 0, 4},
        {"skips", 0, 0, 7, 1, 2, 8},
        {"all", 1, 1, 9, 2, 3, 2},
        {"align 1", 0, 1, 5, 0, 1, 1},
    };
    static GLubyte src[4096];
    // 37 is odd, so the bytes of a block of 256 are all different, and the second term shifts the
    // pattern from block to block. A read from a wrong offset or in the wrong byte order thus
    // gives other bytes.
    for (size_t i = 0; i < sizeof src; i++)
        src[i] = (GLubyte)(i * 37 + (i >> 8) * 11 + 3);
    const int W = 8, H = 8;
    struct Cmd {
        const char *what;
        std::function<void()> run;                 // the command itself
        std::function<std::vector<GLubyte>()> out; // what it left behind
    };
    auto framebuffer = [] {
        std::vector<GLubyte> p(W * H * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    };
    auto texture = [](GLenum target) {
        return [target] {
            std::vector<GLubyte> p(4 * 4 * 4 + 16, 0);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(target, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
            return p;
        };
    };
    const Cmd cmds[] = {
        {"DrawPixels RGB ushort", [] { glRasterPos2i(1, 1); glDrawPixels(3, 2, GL_RGB, GL_UNSIGNED_SHORT, src); }, framebuffer},
        {"DrawPixels LA ubyte", [] { glRasterPos2i(0, 2); glDrawPixels(5, 3, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, src); }, framebuffer},
        {"DrawPixels RGBA float", [] { static GLfloat f[256]; for (int i = 0; i < 256; i++) f[i] = (float)(i % 17) / 16; glRasterPos2i(2, 0); glDrawPixels(2, 3, GL_RGBA, GL_FLOAT, f); }, framebuffer},
        {"DrawPixels index bitmap", [] { glRasterPos2i(0, 0); glDrawPixels(7, 3, GL_COLOR_INDEX, GL_BITMAP, src); }, framebuffer},
        {"Bitmap", [] { glRasterPos2i(1, 1); glBitmap(6, 5, 0, 0, 0, 0, src); }, framebuffer},
        {"PolygonStipple", [] { glPolygonStipple(src); },
         [] { std::vector<GLubyte> p(128); glPixelStorei(GL_PACK_ALIGNMENT, 4); glGetPolygonStipple(p.data()); return p; }},
        {"TexImage2D short", [] { glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 2, 0, GL_RGB, GL_SHORT, src); }, texture(GL_TEXTURE_2D)},
        {"TexImage1D ubyte", [] { glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, 4, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, src); }, texture(GL_TEXTURE_1D)},
    };
    // Maps colour index 0 to red 0.25 and index 1 to red 1, so the two values of the index bitmap
    // can be told apart.
    const GLfloat toR[2] = {0.25f, 1.0f};
    for (const Store &st : stores)
        for (size_t c = 0; c < std::size(cmds); c++) {
            const Cmd &k = cmds[c];
            auto setStore = [&](const Store &s) {
                glPixelStorei(GL_UNPACK_SWAP_BYTES, s.swap);
                glPixelStorei(GL_UNPACK_LSB_FIRST, s.lsb);
                glPixelStorei(GL_UNPACK_ROW_LENGTH, s.rowLength);
                glPixelStorei(GL_UNPACK_SKIP_ROWS, s.skipRows);
                glPixelStorei(GL_UNPACK_SKIP_PIXELS, s.skipPixels);
                glPixelStorei(GL_UNPACK_ALIGNMENT, s.alignment);
            };
            auto fresh = [&] {
                glViewport(0, 0, W, H);
                glfix::pixelSpace(W, H);
                glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 2, toR);
                glColor3f(0, 1, 0);
            };
            std::vector<GLubyte> want, got;
            {
                GLContext g(OGL_RGBA | OGL_ALPHA, W, H);
                fresh();
                setStore(st);
                k.run();
                EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << k.what << " / " << st.what;
                want = k.out();
            }
            {
                GLContext g(OGL_RGBA | OGL_ALPHA, W, H);
                fresh();
                setStore(st);
                glNewList(1, GL_COMPILE);
                k.run();
                glEndList();
                // Comes between compilation and call, so a list that applied the unpack state only
                // when run would unpack src differently from the direct run. Under the default
                // entry the two states are the same, which makes it the control.
                setStore(stores[0]);
                glCallList(1);
                EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << k.what << " / " << st.what;
                got = k.out();
            }
            EXPECT_EQ(got, want) << k.what << " / " << st.what;
        }
    // A sub-image replaces part of an image made before the list runs.
    for (const Store &st : stores) {
        std::vector<GLubyte> want, got;
        for (int listed = 0; listed < 2; listed++) {
            GLContext g(OGL_RGBA | OGL_ALPHA, W, H);
            static const GLubyte zero[64] = {};
            // Loaded before the unusual settings, which would otherwise apply to this small array
            // and read past its 64 bytes.
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, zero);
            glPixelStorei(GL_UNPACK_SWAP_BYTES, st.swap);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, st.rowLength);
            glPixelStorei(GL_UNPACK_SKIP_ROWS, st.skipRows);
            glPixelStorei(GL_UNPACK_SKIP_PIXELS, st.skipPixels);
            glPixelStorei(GL_UNPACK_ALIGNMENT, st.alignment);
            if (listed)
                glNewList(1, GL_COMPILE);
            // Four-byte components, so that GL_UNPACK_SWAP_BYTES matters. GL_UNPACK_LSB_FIRST
            // concerns bitmaps only and is not set here.
            glTexSubImage2D(GL_TEXTURE_2D, 0, 1, 1, 3, 2, GL_RGBA, GL_UNSIGNED_INT, src);
            glTexSubImage1D(GL_TEXTURE_1D, 0, 0, 1, GL_RGBA, GL_UNSIGNED_BYTE, src);  // no 1D image: an error
            if (listed) {
                glEndList();
                glPixelStorei(GL_UNPACK_SWAP_BYTES, 0);
                glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
                glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
                glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
                glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
                glCallList(1);
            }
            EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION) << st.what << " listed " << listed;
            std::vector<GLubyte> p(64);
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
            (listed ? got : want) = p;
        }
        EXPECT_EQ(got, want) << "TexSubImage2D / " << st.what;
    }
}

} // namespace

namespace {

// Large lists whose geometry lies outside the view, with commands between
// the primitives that draw nothing but change state or report something:
// with the optimiser's boxes (the default) and without, the same comes out.
TEST(QaList, BoxedListsKeepWhatLiesBetweenTheirPrimitives)
{
    struct Probe {
        const char *what;
        std::function<void(int)> cmd;  // placed after primitive group i
    } probes[] = {
        {"PassThrough", [](int i) { glPassThrough((GLfloat)i); }},
        {"LoadName", [](int i) { glLoadName((GLuint)i); }},
        {"RasterPos and Bitmap", [](int i) { glRasterPos2f(0.1f * (float)(i % 5), 0); glBitmap(0, 0, 0, 0, 1, (GLfloat)i, nullptr); }},
        {"Enable", [](int i) { if (i & 1) glEnable(GL_CULL_FACE); else glDisable(GL_CULL_FACE); }},
        {"LineWidth", [](int i) { glLineWidth((GLfloat)(i % 4 + 1)); }},
        {"Light", [](int i) { GLfloat d[4] = {(float)i / 10, 0, 0, 1}; glLightfv(GL_LIGHT0, GL_DIFFUSE, d); }},
        {"PushAttrib", [](int i) { if (i % 2 == 0) glPushAttrib(GL_CURRENT_BIT); else glPopAttrib(); glColor3f(0, (float)i / 10, 0); }},
        {"Rect", [](int i) { glRectf(4, 4, 5 + (float)i, 5); glColor3f((float)i / 10, 0, 1); }},
        {"Texture", [](int i) { glBindTexture(GL_TEXTURE_2D, (GLuint)(i + 1)); }},
        {"Error", [](int i) { if (i == 3) glEnable(0x1234); }},
    };
    auto outside = [](int g) {
        for (int t = 0; t < 100; t++) {
            // The default view ends at 1 and these start at 3 in x and y, so no triangle is
            // visible; each group holds 300 vertices.
            const float x = 3 + 0.01f * (float)t, y = 3 + 0.1f * (float)g;
            glBegin(GL_TRIANGLES);
            glVertex3f(x, y, 0);
            glVertex3f(x + 0.05f, y, 0);
            glVertex3f(x, y + 0.05f, 0);
            glEnd();
        }
    };
    auto run = [&](const Probe &p, const char *level) {
        // The variable is set before the context is made and removed right after, so it counts for
        // this context alone and the later run with a null level gets the default.
        if (level)
            setenv("_OGL_DL_OPT_LVL", level, 1);
        GLContext g(OGL_RGBA | OGL_DEPTH, 16, 16);
        unsetenv("_OGL_DL_OPT_LVL");
        glNewList(1, GL_COMPILE);
        for (int i = 0; i < 8; i++) {
            outside(i);
            p.cmd(i);
        }
        glEndList();
        std::vector<float> out;
        static GLfloat fb[4096];
        glFeedbackBuffer(4096, GL_3D, fb);
        glRenderMode(GL_FEEDBACK);
        glCallList(1);
        GLint n = glRenderMode(GL_RENDER);
        // An overflow gives a negative count, which adds nothing. The -1 and -2 pushed later
        // separate the three parts, so values cannot shift from one to the next unnoticed.
        out.insert(out.end(), fb, fb + std::max(n, 0));
        out.push_back(-1);
        static GLuint sel[256];
        glSelectBuffer(256, sel);
        glRenderMode(GL_SELECT);
        glInitNames();
        // glLoadName needs a name on the stack to replace; on an empty one it is an error, and the
        // LoadName probe would report that in place of its names.
        glPushName(99);
        glCallList(1);
        // Lies in view and so makes a hit, recorded with the name the list left on the stack: 7
        // after the LoadName probe, otherwise 99.
        glBegin(GL_POINTS);
        glVertex2f(0, 0);
        glEnd();
        GLint hits = glRenderMode(GL_RENDER);
        out.push_back((float)hits);
        // A hit record is the depth of the name stack, the least and greatest z and then the
        // names: four values while one name is on the stack.
        for (GLint i = 0; i < 4 * hits && i < 256; i++)
            out.push_back((float)sel[i]);
        out.push_back(-2);
        // The third call draws normally, on top of the state the first two left. The error flag is
        // read here for the first time, so it covers all three.
        glCallList(1);
        out.push_back((float)glGetError());
        GLfloat v[4];
        for (GLenum q : {GL_CURRENT_RASTER_POSITION, GL_CURRENT_COLOR, GL_LINE_WIDTH, GL_TEXTURE_BINDING_2D,
                         GL_ATTRIB_STACK_DEPTH}) {
            glGetFloatv(q, v);
            out.insert(out.end(), v, v + (q == GL_CURRENT_RASTER_POSITION || q == GL_CURRENT_COLOR ? 4 : 1));
        }
        glGetLightfv(GL_LIGHT0, GL_DIFFUSE, v);
        out.insert(out.end(), v, v + 4);
        out.push_back(glIsEnabled(GL_CULL_FACE));
        return out;
    };
    for (const Probe &p : probes) {
        const auto plain = run(p, "0");
        const auto boxed = run(p, nullptr);
        EXPECT_EQ(boxed, plain) << p.what;
    }
}

} // namespace

namespace {

// Copies from the framebuffer in a list read it when the list runs; a list
// compiled and executed defines the texture at once and again on each call.
TEST(QaList, TextureCopiesAndCompileAndExecute)
{
    GLContext g(OGL_RGBA | OGL_ALPHA, 8, 8);
    glViewport(0, 0, 8, 8);
    glNewList(1, GL_COMPILE);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, 2, 2, 0);
    // Copies one pixel from (4, 4) of the framebuffer to texel (1, 1), over part of the 2 by 2
    // copy above. Neither is read yet: the clear and the green pixel come after compilation.
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 1, 1, 4, 4, 1, 1);
    glEndList();
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    const GLubyte green[4] = {0, 255, 0, 255};
    glfix::pixelSpace(8, 8);
    glRasterPos2i(4, 4);
    glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, green);
    glCallList(1);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    GLubyte t[16] = {};
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, t);
    EXPECT_EQ(t[0], 255);
    EXPECT_EQ(t[1], 0);
    EXPECT_EQ(t[12], 0);
    EXPECT_EQ(t[13], 255);
    // Compile and execute.
    const GLubyte img[4] = {10, 20, 30, 40};
    glNewList(2, GL_COMPILE_AND_EXECUTE);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, img);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glEndList();
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, t);
    EXPECT_EQ(t[0], 10);
    GLint wrap = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_CLAMP);
    // Overwrites both things the list sets, so the values found after the call can only come from
    // its replay.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, green);
    glCallList(2);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, t);
    EXPECT_EQ(t[3], 40);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
    EXPECT_EQ(wrap, GL_CLAMP);
    // Priorities are compiled; residency queries are not.
    GLuint names[2];
    glGenTextures(2, names);
    // Generated names become texture objects when first bound, and both commands below need
    // objects: the residency query raises an error for a name that is not one. names[1] stays
    // bound and is the one queried.
    glBindTexture(GL_TEXTURE_2D, names[0]);
    glBindTexture(GL_TEXTURE_2D, names[1]);
    const GLclampf pr[2] = {0.25f, 0.75f};
    glNewList(3, GL_COMPILE);
    glPrioritizeTextures(2, names, pr);
    GLboolean res[2];
    glAreTexturesResident(2, names, res);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    glEndList();
    GLfloat p = -1;
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, &p);
    // The default priority, since the compiled glPrioritizeTextures has not run; after the call it
    // is the second value, 0.75.
    EXPECT_EQ(p, 1.0f);
    glCallList(3);
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, &p);
    EXPECT_EQ(p, 0.75f);
}

} // namespace

namespace {

// Names and base add as 32-bit unsigned numbers: signed names below zero and
// sums past the top wrap round.
TEST(QaList, CallListsNamesWrapRound)
{
    GLContext g;
    for (GLuint n : {0xFFFFFFFFu, 0xFFFFFFFEu, 1u, 2u}) {
        glNewList(n, GL_COMPILE);
        // Names near 2^32 are not all exact as floats, so the low byte stands for the name:
        // 0xFFFFFFFF leaves 255 and 0xFFFFFFFE 254.
        glPassThrough((GLfloat)(n & 0xFF));
        glEndList();
    }
    const GLbyte minus[2] = {-1, -2};
    glListBase(0);
    EXPECT_EQ(passThroughs([&] { glCallLists(2, GL_BYTE, minus); }), (std::vector<float>{255, 254}));
    // Adding this is the same as subtracting 1: names 2 and 3 call lists 1 and 2.
    glListBase(0xFFFFFFFFu);
    const GLubyte two[2] = {2, 3};
    EXPECT_EQ(passThroughs([&] { glCallLists(2, GL_UNSIGNED_BYTE, two); }), (std::vector<float>{1, 2}));
    const GLint neg[1] = {-1};
    glListBase(3);
    EXPECT_EQ(passThroughs([&] { glCallLists(1, GL_INT, neg); }), (std::vector<float>{2}));
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

} // namespace

namespace {

// Deleting while compiling: the list being made is defined at EndList all
// the same; a call of a deleted list does nothing.
TEST(QaList, DeletingListsAroundACompilation)
{
    GLContext g;
    definePassLists(1, 3);
    glNewList(2, GL_COMPILE);
    EXPECT_TRUE(glIsList(2));  // the old definition still stands
    // Carried out at once, not compiled. It removes the old definition of 2, but not the one being
    // built.
    glDeleteLists(1, 3);
    EXPECT_FALSE(glIsList(2));
    glCallList(3);  // compiled, runs later
    glPassThrough(20);
    glEndList();
    EXPECT_TRUE(glIsList(2));
    EXPECT_FALSE(glIsList(3));
    // The stored call of 3 finds nothing and is passed over, so only 20 comes out. Once 3 is
    // defined again below, the same list leaves 3 first.
    EXPECT_EQ(passThroughs([] { glCallList(2); }), std::vector<float>{20});
    definePassLists(3, 1);
    EXPECT_EQ(passThroughs([] { glCallList(2); }), (std::vector<float>{3, 20}));
    glDeleteLists(1, 0);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

} // namespace
