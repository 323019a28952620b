// The pixel transfer and colour indices: scale, bias and the maps on the
// way in, depth scale and bias, colour indices drawn into RGBA through the
// index-to-colour maps, the integer forms of the maps, and colour-index
// visuals.
#include "pixel/pixel_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using pixfix::at;
using pixfix::Px;
using pixfix::readAll;

// Scale, bias and the colour maps on the way in.
TEST(PixelTransfer, TransferScaleBiasAndMaps)
{
    Px g;
    glPixelTransferf(GL_RED_SCALE, 0.5f);
    glPixelTransferf(GL_GREEN_BIAS, 0.25f);
    const GLubyte in[4] = {200, 0, 0, 255};
    glRasterPos2i(0, 0);
    glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, in);
    // Reading applies the transfer too: once more on the way out.
    GLubyte twice[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, twice);
    EXPECT_NEAR(twice[0], 50, 1);
    EXPECT_NEAR(twice[1], 128, 1);
    glPixelTransferf(GL_RED_SCALE, 1);
    glPixelTransferf(GL_GREEN_BIAS, 0);
    auto fb = readAll();
    EXPECT_NEAR(at(fb, 0, 0)[0], 100, 1);
    EXPECT_NEAR(at(fb, 0, 0)[1], 64, 1);
    const GLfloat inv[2] = {1.0f, 0.0f};
    glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 2, inv);
    glPixelTransferi(GL_MAP_COLOR, GL_TRUE);
    const GLubyte two[8] = {200, 10, 10, 10, 0, 10, 10, 10};
    glDrawPixels(2, 1, GL_RGBA, GL_UNSIGNED_BYTE, two);
    glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
    fb = readAll();
    EXPECT_EQ(at(fb, 0, 0)[0], 0);    // 200/255 picks entry 1 of 2
    EXPECT_EQ(at(fb, 1, 0)[0], 255);  // 0 picks entry 0
    for (int c = 1; c < 4; c++)
        EXPECT_EQ(at(fb, 0, 0)[c], 0) << c;  // the other maps are one entry of 0
    GLint size = 0;
    glGetIntegerv(GL_PIXEL_MAP_R_TO_R_SIZE, &size);
    EXPECT_EQ(size, 2);
    GLfloat m[2] = {};
    glGetPixelMapfv(GL_PIXEL_MAP_R_TO_R, m);
    EXPECT_EQ(m[0], 1.0f);
    EXPECT_EQ(m[1], 0.0f);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(PixelTransfer, DepthScaleBiasAndZoomedDepth)
{
    Px g;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glClear(GL_DEPTH_BUFFER_BIT);
    glPixelTransferf(GL_DEPTH_SCALE, 0.5f);
    glPixelTransferf(GL_DEPTH_BIAS, 0.25f);
    const GLfloat d[1] = {1.0f};
    glRasterPos2i(0, 0);
    glPixelZoom(2, 1);
    glDrawPixels(1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, d);
    glPixelTransferf(GL_DEPTH_SCALE, 1);
    glPixelTransferf(GL_DEPTH_BIAS, 0);
    GLfloat back[3] = {};
    glReadPixels(0, 0, 3, 1, GL_DEPTH_COMPONENT, GL_FLOAT, back);
    EXPECT_NEAR(back[0], 0.75f, 1e-5);
    EXPECT_NEAR(back[1], 0.75f, 1e-5);
    EXPECT_NEAR(back[2], 1.0f, 1e-5);  // the clear value
    glPixelTransferf(GL_DEPTH_BIAS, 0.5f);
    glReadPixels(0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, back);
    EXPECT_NEAR(back[0], 1.0f, 1e-5);  // clamped
}

// Colour indices drawn into RGBA go through the index-to-colour maps after
// the shift and offset; a GL_BITMAP image is indices 0 and 1.
TEST(PixelIndices, ColourIndicesIntoRgba)
{
    Px g;
    const GLfloat toR[4] = {0.0f, 1.0f, 0.5f, 0.25f};
    const GLfloat toA[4] = {1, 1, 1, 1};
    glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 4, toR);
    glPixelMapfv(GL_PIXEL_MAP_I_TO_A, 4, toA);
    const GLubyte idx[3] = {0, 1, 5};  // 5 + 1 wraps to entry 2 of a 4-entry map
    glPixelTransferi(GL_INDEX_OFFSET, 1);
    glRasterPos2i(0, 0);
    glDrawPixels(3, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, idx);
    glPixelTransferi(GL_INDEX_OFFSET, 0);
    auto fb = readAll();
    EXPECT_EQ(at(fb, 0, 0)[0], 255);
    EXPECT_EQ(at(fb, 1, 0)[0], 128);
    EXPECT_EQ(at(fb, 2, 0)[0], 128);
    EXPECT_EQ(at(fb, 2, 0)[3], 255);
    const GLubyte bm = 0xA0;  // 1 0 1
    glRasterPos2i(0, 1);
    glDrawPixels(3, 1, GL_COLOR_INDEX, GL_BITMAP, &bm);
    fb = readAll();
    EXPECT_EQ(at(fb, 0, 1)[0], 255);
    EXPECT_EQ(at(fb, 1, 1)[0], 0);
    EXPECT_EQ(at(fb, 2, 1)[0], 255);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Integer map values: colour maps scale them to [0, 1]; index maps keep them.
TEST(PixelMaps, IntegerForms)
{
    Px g;
    const GLushort us[2] = {0, 65535};
    glPixelMapusv(GL_PIXEL_MAP_I_TO_G, 2, us);
    const GLuint ui[2] = {0xFFFFFFFFu, 0};
    glPixelMapuiv(GL_PIXEL_MAP_B_TO_B, 2, ui);
    const GLushort ius[2] = {3, 700};
    glPixelMapusv(GL_PIXEL_MAP_I_TO_I, 2, ius);
    GLfloat f[2] = {};
    glGetPixelMapfv(GL_PIXEL_MAP_I_TO_G, f);
    EXPECT_EQ(f[0], 0);
    EXPECT_EQ(f[1], 1);
    glGetPixelMapfv(GL_PIXEL_MAP_B_TO_B, f);
    EXPECT_EQ(f[0], 1);
    EXPECT_EQ(f[1], 0);
    glGetPixelMapfv(GL_PIXEL_MAP_I_TO_I, f);
    EXPECT_EQ(f[0], 3);
    EXPECT_EQ(f[1], 700);
    const GLfloat half[1] = {0.5f};
    glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 1, half);
    GLushort gus = 0;
    glGetPixelMapusv(GL_PIXEL_MAP_R_TO_R, &gus);
    EXPECT_NEAR(gus, 32767.5, 0.5);
    GLuint gui[2] = {};
    glGetPixelMapuiv(GL_PIXEL_MAP_I_TO_I, gui);
    EXPECT_EQ(gui[1], 700u);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Colour-index visuals: indices round trip with the shift, offset and map.
TEST(PixelIndices, IndexVisualRoundTrip)
{
    Px g(OGL_INDEX);
    const GLubyte idx[4] = {1, 2, 3, 4};
    glRasterPos2i(0, 0);
    glDrawPixels(4, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, idx);
    GLubyte back[4] = {};
    glReadPixels(0, 0, 4, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, back);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(back[i], idx[i]) << i;
    glPixelTransferi(GL_INDEX_SHIFT, 1);
    glPixelTransferi(GL_INDEX_OFFSET, -1);
    glReadPixels(0, 0, 4, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, back);
    for (int i = 0; i < 4; i++)
        EXPECT_EQ(back[i], idx[i] * 2 - 1) << i;
    GLfloat fl[4] = {};
    glPixelTransferi(GL_INDEX_SHIFT, -1);
    glPixelTransferi(GL_INDEX_OFFSET, 0);
    glReadPixels(0, 0, 4, 1, GL_COLOR_INDEX, GL_FLOAT, fl);
    EXPECT_EQ(fl[0], 0);
    EXPECT_EQ(fl[3], 2);
    glPixelTransferi(GL_INDEX_SHIFT, 0);
    const GLuint map[4] = {10, 11, 12, 13};
    glPixelMapuiv(GL_PIXEL_MAP_I_TO_I, 4, map);
    glPixelTransferi(GL_MAP_COLOR, GL_TRUE);
    glReadPixels(0, 0, 4, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, back);
    EXPECT_EQ(back[0], 11);
    EXPECT_EQ(back[3], 10);  // 4 & 3 = 0
    // Bitmaps draw the raster index.
    glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
    glIndexi(9);
    glRasterPos2i(0, 2);
    const GLubyte one = 0x80;
    glBitmap(1, 1, 0, 0, 0, 0, &one);
    glReadPixels(0, 2, 1, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, back);
    EXPECT_EQ(back[0], 9);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Reading a colour format from a colour-index visual looks each index (after
// shift and offset) up in the index-to-colour maps.
TEST(PixelIndices, IndexVisualReadsColourFormatsThroughTheMaps)
{
    Px g(OGL_INDEX);
    const GLubyte idx[3] = {0, 1, 2};
    glRasterPos2i(0, 0);
    glDrawPixels(3, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, idx);
    const GLfloat toR[4] = {0.0f, 0.2f, 0.4f, 0.6f}, toG[4] = {1, 0, 0.5f, 0}, toB[4] = {0, 0, 0.8f, 0.2f};
    const GLfloat toA[4] = {0.25f, 0.5f, 0.75f, 1};
    glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 4, toR);
    glPixelMapfv(GL_PIXEL_MAP_I_TO_G, 4, toG);
    glPixelMapfv(GL_PIXEL_MAP_I_TO_B, 4, toB);
    glPixelMapfv(GL_PIXEL_MAP_I_TO_A, 4, toA);
    GLubyte rgba[12] = {};
    glReadPixels(0, 0, 3, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(rgba[i * 4 + 0], (GLubyte)std::lround(toR[i] * 255)) << i;
        EXPECT_EQ(rgba[i * 4 + 1], (GLubyte)std::lround(toG[i] * 255)) << i;
        EXPECT_EQ(rgba[i * 4 + 2], (GLubyte)std::lround(toB[i] * 255)) << i;
        EXPECT_EQ(rgba[i * 4 + 3], (GLubyte)std::lround(toA[i] * 255)) << i;
    }
    glPixelTransferi(GL_INDEX_OFFSET, 1);  // 0, 1, 2 -> 1, 2, 3
    GLfloat lum[3] = {};
    glReadPixels(0, 0, 3, 1, GL_LUMINANCE, GL_FLOAT, lum);
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_NEAR(lum[0], 0.2f, 1e-6);
    EXPECT_NEAR(lum[1], 1.0f, 1e-6);  // 0.4 + 0.5 + 0.8, clamped
    EXPECT_NEAR(lum[2], 0.8f, 1e-6);
    // Drawing a colour format there is still refused.
    glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
}

// An index turned into a colour by the index-to-colour maps has passed the
// colour scale, bias and colour-to-colour maps already: they do not touch it,
// whether it is drawn, read, or made into a texture.
TEST(PixelIndices, IndicesTurnedIntoColoursSkipTheColourTransfer)
{
    const GLfloat toR[2] = {0.2f, 0.6f}, toA[2] = {1, 1};
    const GLfloat zero[1] = {0};
    auto setTransfer = [&] {
        glPixelMapfv(GL_PIXEL_MAP_I_TO_R, 2, toR);
        glPixelMapfv(GL_PIXEL_MAP_I_TO_A, 2, toA);
        glPixelTransferf(GL_RED_SCALE, 0.5f);
        glPixelTransferf(GL_GREEN_BIAS, 0.5f);
        glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 1, zero);
        glPixelTransferi(GL_MAP_COLOR, GL_TRUE);
    };
    auto clearTransfer = [] {
        glPixelTransferf(GL_RED_SCALE, 1);
        glPixelTransferf(GL_GREEN_BIAS, 0);
        glPixelTransferi(GL_MAP_COLOR, GL_FALSE);
    };
    const GLubyte idx[2] = {0, 1};
    {
        Px g;
        setTransfer();
        glRasterPos2i(0, 0);
        glDrawPixels(2, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, idx);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 2, 1, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, idx);
        clearTransfer();
        auto fb = readAll();
        EXPECT_EQ(at(fb, 0, 0)[0], 51);
        EXPECT_EQ(at(fb, 1, 0)[0], 153);
        EXPECT_EQ(at(fb, 0, 0)[1], 0);
        GLubyte tex[8] = {};
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, tex);
        EXPECT_EQ(tex[0], 51);
        EXPECT_EQ(tex[4], 153);
        EXPECT_EQ(tex[1], 0);
    }
    {
        Px g(OGL_INDEX);
        glRasterPos2i(0, 0);
        glDrawPixels(2, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, idx);
        setTransfer();
        glPixelTransferi(GL_MAP_COLOR, GL_FALSE);  // the index-to-index map would apply to the indices
        GLubyte rgba[8] = {};
        glReadPixels(0, 0, 2, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
        EXPECT_EQ(rgba[0], 51);
        EXPECT_EQ(rgba[4], 153);
        EXPECT_EQ(rgba[1], 0);
        glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, 2, 1, 0);
        clearTransfer();
        GLubyte tex[8] = {};
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, tex);
        EXPECT_EQ(tex[0], 51);
        EXPECT_EQ(tex[4], 153);
        EXPECT_EQ(tex[1], 0);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
}

} // namespace
