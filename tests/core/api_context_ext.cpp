// The extension merge, in a process of its own: the table sets are built
// once per process, from the first context's rasterizer, so this context
// must be the first.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/raster_test.h"
#include "gl_fixture.h"

#include <string>

TEST(Context, ExtensionMergeKeepsOnlyWhatBothOffer)
{
    RenTestSetExtensions("GL_EXT_abgr GL_NOT_OURS");
    glfix::GLContext g(OGL_RGBA, 4, 4, glfix::Current::No);
    RenTestSetExtensions(nullptr);
    ASSERT_NE(g.c, nullptr);
    ASSERT_EQ(oglMakeCurrent(g.c, g.s), 1);
    EXPECT_EQ(std::string((const char *)glGetString(GL_EXTENSIONS)),
              "GL_EXT_texture_object GL_EXT_vertex_array GL_EXT_rescale_normal GL_ZOR_rasterpos_clip GL_EXT_abgr");
    // Without a blend extension the slot refuses the command; without the
    // 3D-texture extension so do the 3D slots.
    glBlendEquationEXT(GL_FUNC_ADD_EXT);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    glTexImage3DEXT(GL_TEXTURE_3D_EXT, 0, GL_RGBA, 1, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
}
