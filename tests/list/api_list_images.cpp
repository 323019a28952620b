// Pixel and texture commands in display lists: images taken at compile
// time under the unpack state of that moment (every image command, every
// unusual unpack state), reads and queries carried out at once, texture
// objects bound by name, framebuffer copies reading when the list runs, and
// compile-and-execute defining textures at once.
#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using glfix::getInt;
using glfix::GLContext;

// Texture binding and images in lists: the image is taken at compile time
// with the unpack state of that moment; later changes to the client memory or
// the unpack state do not reach it.
TEST(ListImages, TextureBindAndImageInsideAList)
{
    GLContext g;
    GLubyte img[2 * 2 * 4];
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

// glReadPixels and the queries are carried out at once while compiling; the
// image commands take their pixels at compile time with the unpack state of
// that moment, and draw when run.
TEST(ListImages, PixelCommandsWhileCompiling)
{
    GLContext g(OGL_RGBA | OGL_ALPHA, 8, 8);
    glViewport(0, 0, 8, 8);
    glfix::pixelSpace(8, 8);
    glClearColor(0.2f, 0.4f, 0.6f, 0.8f);
    glClear(GL_COLOR_BUFFER_BIT);
    GLubyte img[2 * 2 * 4];
    for (int i = 0; i < 16; i++)
        img[i] = (GLubyte)(i * 15 + 5);
    const GLubyte bits[4] = {0xC0, 0, 0x40, 0};  // 2 rows of 2 bits, rows 2 bytes apart
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    glNewList(1, GL_COMPILE);
    GLubyte px[4] = {};
    glReadPixels(3, 3, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 51);
    EXPECT_EQ(px[3], 204);
    glRasterPos2i(1, 1);
    glDrawPixels(2, 2, GL_RGBA, GL_UNSIGNED_BYTE, img);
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
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(at(1 + (i / 4) % 2, 1 + i / 8, i % 4), i * 15 + 5) << i;
    EXPECT_EQ(at(5, 5, 0), 255);
    EXPECT_EQ(at(6, 5, 0), 255);
    EXPECT_EQ(at(5, 6, 0), 51);
    EXPECT_EQ(at(6, 6, 0), 255);
    GLfloat rp[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, rp);
    EXPECT_EQ(rp[0], 6);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Deleting and redefining lists, texture objects bound by lists.
TEST(ListImages, ListsBindTexturesByName)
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

// Every image command compiled under an unusual unpack state and run under
// the default one gives what it gives when called at once under the unusual
// state.
TEST(ListImages, StoredImagesMatchImmediateUnderEveryUnpackState)
{
    struct Store {
        const char *what;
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
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, zero);
            glPixelStorei(GL_UNPACK_SWAP_BYTES, st.swap);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, st.rowLength);
            glPixelStorei(GL_UNPACK_SKIP_ROWS, st.skipRows);
            glPixelStorei(GL_UNPACK_SKIP_PIXELS, st.skipPixels);
            glPixelStorei(GL_UNPACK_ALIGNMENT, st.alignment);
            if (listed)
                glNewList(1, GL_COMPILE);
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

// Copies from the framebuffer in a list read it when the list runs; a list
// compiled and executed defines the texture at once and again on each call.
TEST(ListImages, TextureCopiesAndCompileAndExecute)
{
    GLContext g(OGL_RGBA | OGL_ALPHA, 8, 8);
    glViewport(0, 0, 8, 8);
    glNewList(1, GL_COMPILE);
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, 2, 2, 0);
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
    EXPECT_EQ(p, 1.0f);
    glCallList(3);
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_PRIORITY, &p);
    EXPECT_EQ(p, 0.75f);
}

} // namespace
