// What a primitive holds of its texture: the snapshot the rasterizer takes
// when a primitive is handed over keeps the parameters and level images as
// they were, whatever the object's commands do meanwhile (a sub-image, a
// new image, new parameters, deletion), while the object itself and the
// drawing after them see the change. An image nobody holds is changed in
// place.
#include "gl_fixture.h"
#include "../../raster/rpriv.h"

#include <gtest/gtest.h>

namespace {

struct Surface : glfix::GLContext {
    Surface() : GLContext(OGL_RGBA, 8, 8)
    {
        glViewport(0, 0, 8, 8);
        glDisable(GL_DITHER);
        glEnable(GL_TEXTURE_2D);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    }
};

// A 2x2 image whose texels have the given red components, row by row.
void image2x2(const GLubyte red[4])
{
    GLubyte px[16] = {};
    for (int i = 0; i < 4; i++)
        px[i * 4] = red[i], px[i * 4 + 3] = 255;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
}

// The red component the snapshot gives at (s, t).
int sampledRed(const ras::TexSnap &snap, double s, double t)
{
    ras::Frag f;
    ras::texApply(snap, s, t, 0.0, ras::TexDeriv{}, f);
    return f.r;
}

// The red component a full quad drawn now leaves at pixel (x, y).
int drawnRed(int x, int y)
{
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2f(-1, -1);
    glTexCoord2f(1, 0), glVertex2f(1, -1);
    glTexCoord2f(1, 1), glVertex2f(1, 1);
    glTexCoord2f(0, 1), glVertex2f(-1, 1);
    glEnd();
    GLubyte px[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return px[0];
}

TEST(TexSnapshot, HeldImagesAndParametersStayAsTheyWere)
{
    const long live0 = RenTestTexObjectsCreated() - RenTestTexObjectsDestroyed();
    {
        Surface g;
        ASSERT_NE(g.gc, nullptr);
        const GLuint name = 3;
        glBindTexture(GL_TEXTURE_2D, name);
        image2x2((const GLubyte[]){200, 201, 202, 203});
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

        ras::TexSnap snap;
        ASSERT_TRUE(ras::texActive(glfix::currentRc(), snap));
        EXPECT_EQ(snap.dims, 2);
        EXPECT_EQ(sampledRed(snap, 0.25, 0.25), 200);

        // A sub-image into held texels goes to a copy.
        const GLubyte ten[4] = {10, 0, 0, 255};
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, ten);
        EXPECT_EQ(sampledRed(snap, 0.25, 0.25), 200);
        EXPECT_EQ(sampledRed(snap, 0.75, 0.25), 201);
        EXPECT_EQ(drawnRed(1, 1), 10);
        EXPECT_EQ(drawnRed(6, 1), 201);

        // A new image and new parameters: the same.
        image2x2((const GLubyte[]){50, 51, 52, 53});
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
        EXPECT_EQ(sampledRed(snap, 0.25, 0.75), 202);
        EXPECT_EQ(sampledRed(snap, 1.25, 0.25), 200); // still repeating
        EXPECT_EQ(snap.obj.MinFilter, GL_NEAREST);
        EXPECT_EQ(drawnRed(1, 1), 255); // incomplete now: untextured white
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        EXPECT_EQ(drawnRed(1, 1), 50);

        // Deleted and unbound, the object goes; what the snapshot holds
        // stays until the snapshot goes.
        const long withObject = RenTestTexObjectsCreated() - RenTestTexObjectsDestroyed();
        glDeleteTextures(1, &name);
        EXPECT_EQ(RenTestTexObjectsCreated() - RenTestTexObjectsDestroyed(), withObject - 1);
        EXPECT_EQ(sampledRed(snap, 0.75, 0.75), 203);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
    EXPECT_EQ(RenTestTexObjectsCreated() - RenTestTexObjectsDestroyed(), live0);
}

TEST(TexSnapshot, ImagesNobodyHoldsChangeInPlace)
{
    Surface g;
    ASSERT_NE(g.gc, nullptr);
    glBindTexture(GL_TEXTURE_2D, 4);
    image2x2((const GLubyte[]){1, 2, 3, 4});
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    const TexObject *o = glfix::currentRc()->Attrs.Texture.Object2D;
    const RenTexImages *images = o->Images;
    const GLubyte *texels = images->level[0].texels.data();
    // Drawing takes and lets go of its snapshot.
    EXPECT_EQ(drawnRed(1, 1), 1);
    const GLubyte nine[4] = {9, 0, 0, 255};
    glTexSubImage2D(GL_TEXTURE_2D, 0, 1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, nine);
    EXPECT_EQ(o->Images, images);
    EXPECT_EQ(images->level[0].texels.data(), texels);
    EXPECT_EQ(images->level[0].texels[3 * 4], 9);
    // A second level leaves the first one's texels where they are.
    const GLubyte one[4] = {7, 0, 0, 255};
    glTexImage2D(GL_TEXTURE_2D, 1, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, one);
    EXPECT_EQ(o->Images, images);
    EXPECT_EQ(images->level[0].texels.data(), texels);
}

} // namespace
