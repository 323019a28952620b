// The trace table: with KELPAN_TRACE naming a file, a context's commands are
// written there, one readable line each, and still take effect.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/context.h"
#include "gl_fixture.h"
#include "core/core.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct Fix : glfix::GLContext {
    Fix() : GLContext(OGL_RGBA | OGL_DEPTH, 32, 32) {}
};

TEST(Trace, OffUnlessAsked)
{
    // The variable may be inherited from the calling environment, so it is cleared before the
    // context exists.
    unsetenv("KELPAN_TRACE");
    Fix f;
    __glInitTrace(f.gc);
    EXPECT_FALSE(f.gc->tracing);
    // globalProcPtr points to the slot that holds the installed dispatch table. With tracing off,
    // that table is outProc.
    EXPECT_EQ(*f.gc->globalProcPtr, f.gc->outProc);
    // A value of "0" also means off and is not taken as a file name.
    setenv("KELPAN_TRACE", "0", 1);
    __glInitTrace(f.gc);
    EXPECT_FALSE(f.gc->tracing);
    unsetenv("KELPAN_TRACE");
}

TEST(Trace, ShortProgramIsPrintedAndRuns)
{
    // The process id keeps test processes running at the same time from sharing a file.
    std::string path = "/tmp/kelpan_trace_" + std::to_string(getpid()) + ".txt";
    setenv("KELPAN_TRACE", path.c_str(), 1);
    {
        // f lives only in this block, so its destructor has run before the file is read back.
        Fix f;
        __glContextRec *gc = f.gc;
        __glInitTrace(gc);
        ASSERT_TRUE(gc->tracing);
        EXPECT_EQ(*gc->globalProcPtr, gc->procTables.trace);

        glEnable(GL_LIGHTING);
        glHint(GL_FOG_HINT, GL_NICEST);
        glBegin(GL_TRIANGLES);
        glVertex3f(1.0f, 2.5f, -3.0f);
        glEdgeFlag(GL_FALSE);
        glEnd();
        // The installed table stays the trace table across Begin and End.
        EXPECT_EQ(*gc->globalProcPtr, gc->procTables.trace);
        // All 32 bits are set: the trace names the low 20 as GL_ALL_ATTRIB_BITS and prints the
        // rest as 0xFFF00000.
        glPushAttrib(0xFFFFFFFFu);
        glPopAttrib();
        glColor4ub(255, 0, 128, 7);
        glBindTexture(GL_TEXTURE_2D, 3);
        GLint binding = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &binding);
        EXPECT_EQ(binding, 3);  // passed on, not swallowed
        // Lighting was enabled before the push, so the pop leaves it on.
        EXPECT_EQ(glIsEnabled(GL_LIGHTING), GL_TRUE);
        glClearColor(0.5f, 0.25f, 0.0f, 1.0f);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        (*gc->globalProcPtr)->Move(0.5f, 0.0f, 0.0f);
        glBegin(GL_POINTS);
        glEnd();
        // This query is traced too, and gives the last expected line.
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
    unsetenv("KELPAN_TRACE");
    std::vector<std::string> got = glfix::fileLines(path);
    const std::vector<std::string> want = {
        "glEnable(GL_LIGHTING)",
        "glHint(GL_FOG_HINT, GL_NICEST)",
        "glBegin(GL_TRIANGLES)",
        "glVertex3f(1, 2.5, -3)",
        "glEdgeFlag(GL_FALSE)",
        "glEnd()",
        "glPushAttrib(GL_ALL_ATTRIB_BITS|0xFFF00000)",
        "glPopAttrib()",
        "glColor4ub(255, 0, 128, 7)",
        "glBindTexture(GL_TEXTURE_2D, 3)",
        "glGetIntegerv(GL_TEXTURE_BINDING_2D, 0x",
        "glIsEnabled(GL_LIGHTING)",
        "glClearColor(0.5, 0.25, 0, 1)",
        "glPixelStorei(GL_UNPACK_ALIGNMENT, 1)",
        "Move(0.5, 0, 0)",
        "glBegin(GL_POINTS)",
        "glEnd()",
        "glGetError()",
    };
    // Stopping here on a mismatch keeps got[i] below within range.
    ASSERT_EQ(got.size(), want.size());
    // Only the first want[i].size() characters are compared, because the pointer printed for
    // glGetIntegerv varies after "0x".
    for (size_t i = 0; i < want.size(); i++)
        EXPECT_EQ(got[i].compare(0, want[i].size(), want[i]), 0) << got[i] << " / " << want[i];
    remove(path.c_str());
}

} // namespace
