// The 3D texture commands in a context whose rasterizer lacks the
// extension, after a context with it has built the shared tables: they are
// refused as a missing command, and never reach the rasterizer.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "kelpan/raster_test.h"

namespace {

TEST(Texture3DAbsent, CommandsAreRefused)
{
    glfix::GLContext with;  // the default rasterizer offers the extension
    ASSERT_TRUE(with.gc);
    RenTestSetExtensions("GL_EXT_abgr");
    glfix::GLContext without;
    RenTestSetExtensions(nullptr);
    ASSERT_TRUE(without.gc);
    ASSERT_FALSE(without.gc->extensionFlags.texture3D);
    glfix::startRecording();
    GLubyte texel[4] = {};
    glTexImage3DEXT(GL_TEXTURE_3D_EXT, 0, GL_RGBA, 1, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    glTexSubImage3DEXT(GL_TEXTURE_3D_EXT, 0, 0, 0, 0, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    glCopyTexSubImage3DEXT(GL_TEXTURE_3D_EXT, 0, 0, 0, 0, 0, 0, 1, 1);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    EXPECT_EQ(glfix::countOpsStartingWith("TexImage3D") + glfix::countOpsStartingWith("TexSubImage3D") +
                  glfix::countOpsStartingWith("CopyTexSubImage3D"),
              0);
}

} // namespace
