// Contexts through the public API: creation, strings, errors, the
// no-context state and clean failure.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/raster_test.h"
#include "gl_fixture.h"

#include <string>

namespace {

// Each test sets up its own context, through the fixture or with the ogl calls directly, sends a
// few gl commands and reads the outcome back with glGetError, glGetString or the rasterizer's test
// hooks. Reading the error flag clears it, so a second glGetError that expects GL_NO_ERROR shows
// that nothing more was waiting. The rasterizer's notifier list and recorder are set outside any
// context, so a test that changes them also puts them back.
const char *kPipeOnly = "GL_EXT_texture_object GL_EXT_vertex_array GL_EXT_rescale_normal GL_ZOR_rasterpos_clip";

using Ctx = glfix::GLContext;

std::string str(GLenum name)
{
    // A std::string must not be built from a null pointer, so a refused query becomes text that a
    // failed comparison can print.
    const GLubyte *p = glGetString(name);
    return p ? std::string((const char *)p) : std::string("<null>");
}

TEST(Context, StringsAnswer)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    EXPECT_EQ(str(GL_VENDOR), "ZOR");
    EXPECT_EQ(str(GL_VERSION), "1.1.0");
    EXPECT_FALSE(str(GL_RENDERER).empty());
    // The whole string is compared, so order and spacing count: the four names of kPipeOnly first,
    // then the other seven in alphabetical order.
    EXPECT_EQ(str(GL_EXTENSIONS),
              std::string(kPipeOnly) +
                  " GL_EXT_abgr GL_EXT_blend_logic_op GL_EXT_blend_minmax GL_EXT_blend_subtract"
                  " GL_EXT_polygon_offset GL_EXT_subtexture GL_EXT_texture3D");
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(glGetString(0x1234), nullptr);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
}

TEST(Context, ErrorsStickUntilRead)
{
    Ctx g;
    glGetString(0x9999);         // GL_INVALID_ENUM first
    // The flag already holds the first error, so this one is dropped, not queued: the second read
    // finds nothing.
    glEnd();                     // then GL_INVALID_OPERATION
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(Context, ForbiddenInsideBeginEnd)
{
    Ctx g;
    // A spread of commands that OpenGL forbids between Begin and End.
    void (*calls[])() = {
        [] { glClear(GL_COLOR_BUFFER_BIT); },  [] { glEnable(GL_LIGHTING); },
        [] { glMatrixMode(GL_PROJECTION); },   [] { glLoadIdentity(); },
        [] { glViewport(0, 0, 1, 1); },        [] { glFlush(); },
        [] { glFinish(); },                    [] { glGetString(GL_VENDOR); },
        [] { glBegin(GL_POINTS); },            [] { glPushAttrib(GL_ALL_ATTRIB_BITS); },
        [] { glBindTexture(GL_TEXTURE_2D, 1); }, [] { glDrawArrays(GL_POINTS, 0, 1); },
        [] { glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS); }, [] { GLfloat f; glGetFloatv(GL_LINE_WIDTH, &f); },
        [] { glNewList(1, GL_COMPILE); },      [] { glRenderMode(GL_SELECT); },
        [] { glGetError(); },
    };
    // glEnd has to come before the check, because glGetError is itself forbidden inside the pair,
    // as the last entry of the list shows. The nested glBegin needs no glEnd of its own: it is
    // refused, and the one glEnd closes the outer primitive.
    for (size_t i = 0; i < sizeof calls / sizeof calls[0]; i++) {
        glBegin(GL_TRIANGLES);
        calls[i]();
        glEnd();
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION) << "call " << i;
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << "call " << i;
    }
    // What is allowed inside stays silent.
    glBegin(GL_TRIANGLES);
    glEdgeFlag(GL_FALSE);
    glEnd();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(Context, BeginEndErrors)
{
    Ctx g;
    // GL_POLYGON is the highest primitive mode, so one more is the first invalid value. The
    // refused glBegin opens nothing, which is why the glEnd after it is an error too.
    glBegin(GL_POLYGON + 1);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glEnd();
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    glBegin(GL_LINES);
    glEnd();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(Context, NoCurrentContextDoesNothing)
{
    {
        // The fixture's destructor runs at the closing brace, and the rest of the test relies on
        // it leaving no context current.
        Ctx g;
    }
    // Nothing current: every command is a no-op and errors go nowhere.
    glEnd();
    glClear(GL_COLOR_BUFFER_BIT);
    glBegin(GL_TRIANGLES);
    glVertex3f(0, 0, 0);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(glGetString(GL_VENDOR), nullptr);
    EXPECT_EQ(glIsEnabled(GL_LIGHTING), (GLboolean)GL_FALSE);
}

// Released, a context hears nothing of the commands sent while no context
// is current, the extension commands of the no-context table included.
TEST(Context, ReleasedContextKeepsNoErrorOfCommandsSentWithoutOne)
{
    Ctx g;
    ASSERT_NE(g.c, nullptr);
    ASSERT_EQ(oglMakeCurrent(nullptr, nullptr), 1);
    const GLubyte px[4] = {0, 0, 0, 0};
    glBlendEquationEXT(GL_FUNC_ADD_EXT);
    glTexImage3DEXT(GL_TEXTURE_3D_EXT, 0, GL_RGBA, 1, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexSubImage3DEXT(GL_TEXTURE_3D_EXT, 0, 0, 0, 0, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glCopyTexSubImage3DEXT(GL_TEXTURE_3D_EXT, 0, 0, 0, 0, 0, 0, 1, 1);
    // With a context current, this enum and the stray glEnd would each raise an error, so the
    // silence below means something.
    glEnable(0x1234);
    glEnd();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    // The read above ran without a context and could not see this one's flag; only the read after
    // this line can.
    ASSERT_TRUE(g.current());
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(Context, RasterizerFailureFailsCleanly)
{
    // The counters cover the whole process, so the test compares differences, not absolute values.
    long live = RenTestLiveContexts();
    long made = RenTestTexObjectsCreated(), gone = RenTestTexObjectsDestroyed();
    OGLSurface *s = oglCreateSurface(8, 8, OGL_RGBA);
    // The failure is used up by one creation: the first attempt returns null, and the second, with
    // the same arguments, succeeds.
    RenTestFailNextCreate(1);
    EXPECT_EQ(oglCreateContext(s, nullptr), nullptr);
    EXPECT_EQ(RenTestLiveContexts(), live);
    OGLContext *c = oglCreateContext(s, nullptr);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(RenTestLiveContexts(), live + 1);
    oglDestroyContext(c);
    oglDestroySurface(s);
    EXPECT_EQ(RenTestLiveContexts(), live);
    EXPECT_EQ(RenTestTexObjectsCreated() - made, RenTestTexObjectsDestroyed() - gone);
}

TEST(Context, ColourIndexAndRgbaLiveSideBySide)
{
    OGLSurface *rs = oglCreateSurface(8, 8, OGL_RGBA);
    OGLSurface *is = oglCreateSurface(8, 8, OGL_INDEX);
    OGLContext *rc = oglCreateContext(rs, nullptr);
    OGLContext *ic = oglCreateContext(is, rc);
    ASSERT_NE(rc, nullptr);
    ASSERT_NE(ic, nullptr);
    EXPECT_EQ(oglMakeCurrent(ic, rs), 0);  // visual kinds must match
    ASSERT_EQ(oglMakeCurrent(ic, is), 1);
    EXPECT_EQ(str(GL_VERSION), "1.1.0");
    // A stray glEnd leaves GL_INVALID_OPERATION in ic, which must still be there after rc has been
    // current in between.
    glEnd();
    ASSERT_EQ(oglMakeCurrent(rc, rs), 1);
    // The error stayed with the colour-index context.
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    ASSERT_EQ(oglMakeCurrent(ic, is), 1);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    oglMakeCurrent(nullptr, nullptr);
    oglDestroyContext(ic);
    oglDestroyContext(rc);
    oglDestroySurface(is);
    oglDestroySurface(rs);
}

TEST(Context, NotifierAskedForAtCreation)
{
    // The list puts 2 before 1, yet the recorded Notify must carry 1, so the first entry is not
    // simply taken.
    static const unsigned notifiers[] = {2, 1, 0};
    RenTestSetNotifiers(notifiers);
    RenRecordClear();
    // Recording has to be on before the context exists, since the Notify is sent while it is being
    // created.
    RenRecordEnable(1);
    OGLSurface *s = oglCreateSurface(4, 4, OGL_RGBA);
    OGLContext *c = oglCreateContext(s, nullptr);
    RenRecordEnable(0);
    // Put back before the first assertion that can end the test, so that a failure does not leave
    // the list to later tests.
    RenTestSetNotifiers(nullptr);
    ASSERT_NE(c, nullptr);
    int notifies = 0;
    for (int i = 0; i < RenRecordCount(); i++) {
        const RenRecordEntry *e = RenRecordGet(i);
        if (std::string(e->op) == "Notify") {
            notifies++;
            ASSERT_GE(e->nargs, 1);
            EXPECT_EQ(e->args[0], 1);
        }
    }
    EXPECT_EQ(notifies, 1);
    RenRecordClear();
    oglDestroyContext(c);
    oglDestroySurface(s);
}

TEST(Context, FlushWithEmptyBufferOnlyFlushesTheRasterizer)
{
    Ctx g;
    // Clearing after the fixture is built keeps the calls of context creation out of the count.
    RenRecordClear();
    RenRecordEnable(1);
    glFlush();
    RenRecordEnable(0);
    // An assertion that stops the test, because entry 0 is read next. One entry in all means that
    // no drawing went along with the flush.
    ASSERT_EQ(RenRecordCount(), 1);
    EXPECT_STREQ(RenRecordGet(0)->op, "Flush");
    EXPECT_EQ(RenRecordGet(0)->args[0], 0);
    RenRecordClear();
}

} // namespace
