// Enumerants in the trace: every GLenum argument prints as its name (the
// one that fits the argument, where a small value has several), integer
// arguments that carry an enumerant too, masks as their bits joined with |,
// and a number only where a value has no name.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

// Runs a table of calls through one traced context and checks the line each call leaves in the
// trace file. Every case is followed by glGetError, whose own line serves as a separator, so a
// case may issue further commands to close what it opened. After the context has gone, a cursor
// walks the file in table order: it compares the first line of a case, then skips to just behind
// the next separator. A new case therefore needs its checked command first, and none of its
// commands may be glGetError.
TEST(TraceEnums, ArgumentsPrintByName)
{
    struct Case {
        // The lambdas in the table capture nothing, so whatever arrays they use must have static
        // storage.
        std::function<void()> call;
        const char *want; // ending in "0x": the line starts so (an address follows)
    };
    // Static, because a lambda without captures can name a static local but not an automatic one.
    static const GLubyte idx[4] = {0, 1, 2, 3};
    static const GLubyte texel[4] = {1, 2, 3, 4};
    static GLint out[4];
    // A case that opens something closes it in the same lambda (Begin with End, NewList with
    // EndList), so that the next case starts outside it. Several values are wrong on purpose, to
    // show what prints when no name fits: 10 is one past GL_POLYGON, 1 is no stencil operation,
    // and GL_CURRENT_BIT, whose value is 1, is no buffer for glClear and so comes out as 0x1
    // beside the named bit. The resulting GL errors do not matter here; the text of the trace
    // does.
    const Case cases[] = {
        // Primitive kinds, also the small values 0 to 9.
        {[] { glDrawElements(GL_QUADS, 4, GL_UNSIGNED_BYTE, idx); }, "glDrawElements(GL_QUADS, 4, GL_UNSIGNED_BYTE, 0x"},
        {[] { glDrawArrays(GL_POINTS, 0, 0); }, "glDrawArrays(GL_POINTS, 0, 0)"},
        {[] { glDrawArraysEXT(GL_TRIANGLE_FAN, 0, 0); }, "glDrawArraysEXT(GL_TRIANGLE_FAN, 0, 0)"},
        {[] { glBegin(GL_QUAD_STRIP); glEnd(); }, "glBegin(GL_QUAD_STRIP)"},
        {[] { glBegin(10); }, "glBegin(10)"},
        // Query names, the implementation's bit counts among them.
        {[] { glGetIntegerv(GL_DEPTH_BITS, out); }, "glGetIntegerv(GL_DEPTH_BITS, 0x"},
        {[] { glGetIntegerv(GL_ACCUM_ALPHA_BITS, out); }, "glGetIntegerv(GL_ACCUM_ALPHA_BITS, 0x"},
        {[] { glGetIntegerv(GL_SUBPIXEL_BITS, out); }, "glGetIntegerv(GL_SUBPIXEL_BITS, 0x"},
        // 0 and 1 by what the argument is.
        {[] { glBlendFunc(GL_ZERO, GL_ONE); }, "glBlendFunc(GL_ZERO, GL_ONE)"},
        {[] { glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); }, "glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)"},
        {[] { glStencilOp(GL_ZERO, GL_KEEP, GL_INCR); }, "glStencilOp(GL_ZERO, GL_KEEP, GL_INCR)"},
        {[] { glStencilOp(1, GL_KEEP, GL_KEEP); }, "glStencilOp(1, GL_KEEP, GL_KEEP)"},
        {[] { glDrawBuffer(GL_NONE); }, "glDrawBuffer(GL_NONE)"},
        {[] { glReadBuffer(GL_BACK); }, "glReadBuffer(GL_BACK)"},
        {[] { glHint(GL_FOG_HINT, 7); }, "glHint(GL_FOG_HINT, 7)"},
        {[] { glEnable(0x1234); }, "glEnable(0x1234)"},
        {[] { glEnable(GL_POLYGON_OFFSET_FILL); }, "glEnable(GL_POLYGON_OFFSET_FILL)"},
        {[] { glMatrixMode(GL_TEXTURE); }, "glMatrixMode(GL_TEXTURE)"},
        {[] { glPolygonMode(GL_FRONT_AND_BACK, GL_POINT); }, "glPolygonMode(GL_FRONT_AND_BACK, GL_POINT)"},
        {[] { glNewList(1, GL_COMPILE); glEndList(); }, "glNewList(1, GL_COMPILE)"},
        // Integer arguments that are names, and those that are numbers.
        {[] { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR); },
         "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR)"},
        {[] { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, -1); },
         "glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, -1)"},
        {[] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE); },
         "glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE)"},
        {[] { glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP); }, "glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP)"},
        {[] { glFogi(GL_FOG_MODE, GL_EXP2); }, "glFogi(GL_FOG_MODE, GL_EXP2)"},
        {[] { glFogi(GL_FOG_START, 2); }, "glFogi(GL_FOG_START, 2)"},
        {[] { glPixelStorei(GL_UNPACK_ALIGNMENT, 1); }, "glPixelStorei(GL_UNPACK_ALIGNMENT, 1)"},
        {[] { glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel); },
         "glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0x"},
        {[] { glTexImage1D(GL_TEXTURE_1D, 0, 4, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel); },
         "glTexImage1D(GL_TEXTURE_1D, 0, 4, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, 0x"},
        // Masks.
        {[] { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }, "glClear(GL_DEPTH_BUFFER_BIT|GL_COLOR_BUFFER_BIT)"},
        {[] { glClear(GL_STENCIL_BUFFER_BIT | GL_ACCUM_BUFFER_BIT); },
         "glClear(GL_ACCUM_BUFFER_BIT|GL_STENCIL_BUFFER_BIT)"},
        {[] { glClear(0); }, "glClear(0)"},
        {[] { glClear(GL_COLOR_BUFFER_BIT | GL_CURRENT_BIT); }, "glClear(GL_COLOR_BUFFER_BIT|0x1)"},
        {[] { glPushAttrib(GL_LIGHTING_BIT | GL_TEXTURE_BIT); glPopAttrib(); }, "glPushAttrib(GL_LIGHTING_BIT|GL_TEXTURE_BIT)"},
        {[] { glPushAttrib(GL_ALL_ATTRIB_BITS); glPopAttrib(); }, "glPushAttrib(GL_ALL_ATTRIB_BITS)"},
        {[] { glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT); glPopClientAttrib(); },
         "glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT)"},
        {[] { glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS); glPopClientAttrib(); },
         "glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS)"},
        {[] { glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT | 0x10); glPopClientAttrib(); },
         "glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT|0x10)"},
    };

    const std::string path = "/tmp/kelpan_api_trace_enums_" + std::to_string(getpid()) + ".txt";
    // Must precede the context below, since tracing is taken up when a context is made.
    setenv("KELPAN_TRACE", path.c_str(), 1);
    {
        glfix::GLContext g(glfix::kAllBuffers, 8, 8);
        ASSERT_NE(g.c, nullptr);
        // glGetError after each case marks where its lines end.
        for (const Case &c : cases) {
            c.call();
            // This also fetches the error that a case such as glEnable(0x1234) provokes, so it
            // does not stay pending for the cases after it.
            glGetError();
        }
    }
    unsetenv("KELPAN_TRACE");
    const std::vector<std::string> got = glfix::fileLines(path);
    remove(path.c_str());
    size_t at = 0;
    for (const Case &c : cases) {
        const std::string want = c.want;
        // Guards got[at]: a trace that ends early stops the test here and names the first case
        // without a line.
        ASSERT_LT(at, got.size()) << want;
        // The size test comes first because size() - 2 would wrap round for a shorter string.
        // Complete lines end in ")", so none is taken for a prefix.
        const bool prefix = want.size() >= 2 && want.compare(want.size() - 2, 2, "0x") == 0;
        if (prefix)
            EXPECT_EQ(got[at].compare(0, want.size(), want), 0) << got[at];
        else
            EXPECT_EQ(got[at], want);
        // Passes over the rest of a case. For GL_QUAD_STRIP the lines are glBegin(GL_QUAD_STRIP),
        // glEnd() and glGetError(): the cursor goes from the first to the third.
        while (at < got.size() && got[at] != "glGetError()")
            at++;
        // Steps over the separator to the next case. If the separator was missing, the cursor ends
        // at size + 1, and either the ASSERT_LT of the next case or the final comparison fails.
        at++;
    }
    // Equality also catches lines left over after the last separator, which no case accounts for.
    EXPECT_EQ(at, got.size());
}
