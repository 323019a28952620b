// Tracing through the public API: with KELPAN_TRACE set before a context is
// made, each command is printed with the values it reads, vectors
// included, so that a trace shows the data and can be replayed; a trace
// file that cannot be opened is reported once.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Runs commands through a real context with the trace sent to a file or to standard error, then
// compares the text with expected lines. In the first test the expected list follows the calls one
// for one, so a call added in the block needs its line at the same place; this helper builds the
// long line for the stipple mask, whose bytes are 0 to 127. The variable KELPAN_TRACE belongs to
// the whole process, so each test sets it before its contexts and unsets it after they have gone.
// The trace is read back only once the block that holds the contexts has closed.
std::string stipple()
{
    std::string s = "glPolygonStipple({";
    for (int i = 0; i < 128; i++)
        s += (i ? ", " : "") + std::to_string(i);
    return s + "})";
}

TEST(Trace, VectorArgumentsShowTheirValues)
{
    // The process id in the name keeps two runs of the suite at the same time from writing to one
    // file.
    const std::string path = "/tmp/kelpan_api_trace_" + std::to_string(getpid()) + ".txt";
    setenv("KELPAN_TRACE", path.c_str(), 1);
    GLubyte mask[128];
    // Each byte equals its index, which is the text stipple() produces; a byte dropped, repeated
    // or out of order changes the line.
    for (int i = 0; i < 128; i++)
        mask[i] = (GLubyte)i;
    {
        // The fixture lives only in this block, so its destructor has run before the file is read
        // back below.
        glfix::GLContext g(OGL_RGBA | OGL_DEPTH, 16, 16);
        ASSERT_NE(g.c, nullptr);
        const GLfloat v3[3] = {1.0f, 2.5f, -3.0f};
        const GLfloat amb[4] = {0.2f, 0.1f, 0.0f, 1.0f};
        const GLfloat dir[3] = {0.0f, 0.0f, -1.0f};
        // A single value passed by address: the commands that take it must print one element in
        // braces, {12.5}, and not read on past it.
        const GLfloat shine = 12.5f;
        const GLint idx[3] = {1, 2, 3};
        const GLdouble plane[4] = {1.0, 0.0, 0.0, 0.25};
        const GLshort r1[2] = {1, 2}, r2[2] = {3, 4};
        const GLubyte c4[4] = {255, 0, 128, 7};
        const GLboolean flag = GL_FALSE;
        const GLfloat map[4] = {0.0f, 0.25f, 0.5f, 1.0f};
        const GLuint tex[2] = {5, 6};
        const GLclampf prio[2] = {0.5f, 1.0f};
        const GLubyte lists[3] = {1, 2, 3};
        GLfloat m[16];
        for (int i = 0; i < 16; i++)
            m[i] = (GLfloat)i;
        const GLfloat border[4] = {0.1f, 0.2f, 0.3f, 0.4f};
        const GLdouble eye[4] = {0.0, 1.0, 0.0, -2.0};
        GLfloat out[4];

        glBegin(GL_POINTS);
        glVertex3fv(v3);
        glColor4ubv(c4);
        glEdgeFlagv(&flag);
        glEnd();
        glLightfv(GL_LIGHT0, GL_AMBIENT, amb);
        // How many values are read depends on the parameter name, not on the command: GL_AMBIENT
        // above takes four, GL_SPOT_DIRECTION three, from an array that holds no more.
        glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, dir);
        glMaterialfv(GL_FRONT, GL_SHININESS, &shine);
        glMaterialiv(GL_FRONT, GL_COLOR_INDEXES, idx);
        glLightModelfv(GL_LIGHT_MODEL_AMBIENT, amb);
        glFogfv(GL_FOG_COLOR, amb);
        glFogfv(GL_FOG_DENSITY, &shine);
        glLoadMatrixf(m);
        glClipPlane(GL_CLIP_PLANE0, plane);
        glRectsv(r1, r2);
        // Here the count comes from an argument, 4, instead of from the name.
        glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 4, map);
        glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
        glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, border);
        glTexGendv(GL_S, GL_EYE_PLANE, eye);
        glPolygonStipple(mask);
        // One count governs two arrays, and both must print two elements.
        glPrioritizeTextures(2, tex, prio);
        glDeleteTextures(2, tex);
        glCallLists(3, GL_UNSIGNED_BYTE, lists);
        // The array has no values yet when the command is called, so the trace can show no more
        // than where it is.
        glGetFloatv(GL_CURRENT_COLOR, out);
        glVertexPointer(3, GL_FLOAT, 0, v3);
        // The same constant stands in two places: as the type it prints by name, as the stride it
        // is a plain number, 0x1401 = 5121.
        glIndexPointer(GL_UNSIGNED_BYTE, GL_UNSIGNED_BYTE, c4);
        glMaterialfv(GL_FRONT, 0x1234, &shine); // refused: nothing read
        glGetError();
    }
    // Unset here so that contexts made by later tests in this process do not trace to this path.
    unsetenv("KELPAN_TRACE");
    const std::vector<std::string> got = glfix::fileLines(path);
    remove(path.c_str());
    const std::vector<std::string> want = {
        "glBegin(GL_POINTS)",
        "glVertex3fv({1, 2.5, -3})",
        "glColor4ubv({255, 0, 128, 7})",
        "glEdgeFlagv({GL_FALSE})",
        "glEnd()",
        "glLightfv(GL_LIGHT0, GL_AMBIENT, {0.2, 0.1, 0, 1})",
        "glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, {0, 0, -1})",
        "glMaterialfv(GL_FRONT, GL_SHININESS, {12.5})",
        "glMaterialiv(GL_FRONT, GL_COLOR_INDEXES, {1, 2, 3})",
        "glLightModelfv(GL_LIGHT_MODEL_AMBIENT, {0.2, 0.1, 0, 1})",
        "glFogfv(GL_FOG_COLOR, {0.2, 0.1, 0, 1})",
        "glFogfv(GL_FOG_DENSITY, {12.5})",
        "glLoadMatrixf({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})",
        "glClipPlane(GL_CLIP_PLANE0, {1, 0, 0, 0.25})",
        "glRectsv({1, 2}, {3, 4})",
        "glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 4, {0, 0.25, 0.5, 1})",
        "glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, {0.1, 0.2, 0.3, 0.4})",
        "glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, {0.1, 0.2, 0.3, 0.4})",
        "glTexGendv(GL_S, GL_EYE_PLANE, {0, 1, 0, -2})",
        stipple(),
        "glPrioritizeTextures(2, {5, 6}, {0.5, 1})",
        "glDeleteTextures(2, {5, 6})",
        "glCallLists(3, GL_UNSIGNED_BYTE, {1, 2, 3})",
        "glGetFloatv(GL_CURRENT_COLOR, 0x", // written by the command: its address
        "glVertexPointer(3, GL_FLOAT, 0, 0x", // read later: its address
        "glIndexPointer(GL_UNSIGNED_BYTE, 5121, 0x",
        "glMaterialfv(GL_FRONT, 0x1234, 0x",
        "glGetError()",
    };
    // Fatal on purpose: the loop below indexes got by the size of want, so a shorter trace would
    // be read past its end.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        // Complete lines end in ")", so a final x can only mean a line cut off after "0x", where
        // an address follows that differs from run to run.
        const bool prefix = want[i].back() == 'x';
        if (prefix)
            EXPECT_EQ(got[i].compare(0, want[i].size(), want[i]), 0) << got[i];
        else
            EXPECT_EQ(got[i], want[i]);
    }
}

// A trace file that cannot be created: the trace goes to standard error,
// and that is said there once, however many contexts ask for it.
TEST(Trace, UnopenablePathIsReportedOnce)
{
    setenv("KELPAN_TRACE", "/nonexistent-kelpan-dir/trace.txt", 1);
    // Capture starts before the first context is made, so that a report printed during creation is
    // caught as well.
    testing::internal::CaptureStderr();
    {
        glfix::GLContext a;
        // The second context is made while the first still exists, with the same path in force; it
        // must not repeat the report.
        glfix::GLContext b;
        ASSERT_NE(a.c, nullptr);
        ASSERT_NE(b.c, nullptr);
        glEnable(GL_LIGHTING);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    unsetenv("KELPAN_TRACE");
    const std::string what = "cannot open trace file /nonexistent-kelpan-dir/trace.txt";
    const size_t first = err.find(what);
    // Fatal because of the next search: with first at npos, first + 1 would wrap to 0 and the
    // search would start again from the beginning.
    ASSERT_NE(first, std::string::npos) << err;
    EXPECT_EQ(err.find(what, first + 1), std::string::npos) << err;
    EXPECT_NE(err.find("glEnable(GL_LIGHTING)"), std::string::npos) << err;
}

} // namespace
