// Colours made of a colour-index visual's indices: every path that reads
// colours from it (glReadPixels of a colour format, glCopyTexImage) looks
// each index up, after the shift and offset, in the index-to-colour maps.
#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace {

constexpr int W = 8, H = 4;

struct IndexSurface : glfix::GLContext {
    IndexSurface() : GLContext(OGL_INDEX, W, H)
    {
        glViewport(0, 0, W, H);
        glfix::pixelSpace(W, H);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        const GLubyte idx[4] = {0, 1, 2, 3};
        glRasterPos2i(0, 0);
        glDrawPixels(4, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, idx);
        glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 4, kR);
        glPixelMapfv(GL_PIXEL_MAP_I_TO_G, 4, kG);
        glPixelMapfv(GL_PIXEL_MAP_I_TO_B, 2, kB);
        glPixelMapfv(GL_PIXEL_MAP_I_TO_A, 4, kA);
    }
    static constexpr GLfloat kR[4] = {0.0f, 0.2f, 0.4f, 1.0f}, kG[4] = {1.0f, 0.6f, 0.0f, 0.8f};
    static constexpr GLfloat kB[2] = {0.1f, 0.9f}, kA[4] = {0.25f, 0.5f, 0.75f, 1.0f};
};

GLubyte byteOf(float c) { return (GLubyte)std::floor((double)c * 255.0 + 0.5); }

// Index i after an offset of `offset` as RGBA bytes, through the maps.
void expectColour(const GLubyte *px, int i, int offset)
{
    const int k = i + offset;
    EXPECT_EQ(px[0], byteOf(IndexSurface::kR[k & 3])) << i;
    EXPECT_EQ(px[1], byteOf(IndexSurface::kG[k & 3])) << i;
    EXPECT_EQ(px[2], byteOf(IndexSurface::kB[k & 1])) << i;
    EXPECT_EQ(px[3], byteOf(IndexSurface::kA[k & 3])) << i;
}

TEST(PixelIndexColours, ReadAndCopiedIntoTexturesThroughTheMaps)
{
    IndexSurface g;
    ASSERT_NE(g.gc, nullptr);
    for (int offset : {0, 1, -7}) {
        glPixelTransferi(GL_INDEX_OFFSET, offset);
        GLubyte rgba[16] = {};
        glReadPixels(0, 0, 4, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        for (int i = 0; i < 4; i++)
            expectColour(rgba + i * 4, i, offset);
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, 4, 1, 0);
        ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        GLubyte tex[16] = {};
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, tex);
        for (int i = 0; i < 4; i++)
            expectColour(tex + i * 4, i, offset);
    }
    // Luminance is the clamped sum of the three colours: 0.4 + 0.0 + 0.1.
    glPixelTransferi(GL_INDEX_OFFSET, 0);
    GLfloat lum[4] = {};
    glReadPixels(0, 0, 4, 1, GL_LUMINANCE, GL_FLOAT, lum);
    EXPECT_NEAR(lum[0], 1.0f, 1e-6);
    EXPECT_NEAR(lum[2], 0.5f, 1e-6);
    // Drawing a colour format there is still refused, and GL_BITMAP is for
    // indices alone.
    glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, lum);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_BITMAP, lum);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
}

} // namespace
