// Pixel rectangles far larger than the surface: they cost what meets the
// window, never what was asked for, and no allocation failure escapes a GL
// entry. Client buffers of huge images are reserved address space whose
// pages are touched only where the library reads or writes.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kSize = 64;

struct Small : glfix::GLContext {
    Small() : GLContext(OGL_RGBA | OGL_ALPHA | OGL_DEPTH | OGL_STENCIL, kSize, kSize)
    {
        glfix::pixelSpace(kSize, kSize);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
    }
};

// Reserved, lazily backed client memory.
struct Reserve {
    void *p = nullptr;
    size_t n = 0;
    explicit Reserve(size_t bytes) : n(bytes)
    {
        p = mmap(nullptr, n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED)
            p = nullptr;
    }
    ~Reserve()
    {
        if (p)
            munmap(p, n);
    }
    GLubyte *bytes() { return (GLubyte *)p; }
};

// The context still draws and reads after whatever came before.
void expectAlive()
{
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    GLubyte px[4] = {};
    glReadPixels(kSize - 1, kSize - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[1], 255);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(PixelBounds, HugeCopyPixels)
{
    Small g;
    struct Rect {
        GLint x, y;
        GLsizei w, h;
    } rects[] = {{0, 0, 65536, 65536},
                 {INT_MIN, INT_MIN, INT_MAX, INT_MAX},
                 {-65536, -65536, 65536 + kSize, 65536 + kSize},
                 {0, 0, INT_MAX, 1},
                 {kSize - 1, 0, INT_MAX, INT_MAX}};
    const GLfloat zooms[] = {1.0f, -1.0f, 1.0f / 65536, 65536.0f};
    for (GLenum type : {GL_COLOR, GL_DEPTH, GL_STENCIL})
        for (GLfloat z : zooms)
            for (const Rect &r : rects) {
                glPixelZoom(z, z);
                glRasterPos2i(kSize / 2, kSize / 2);
                glCopyPixels(r.x, r.y, r.w, r.h, type);
                EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << r.x << " " << r.w << " zoom " << z;
            }
    glPixelZoom(1, 1);
    expectAlive();
}

// Source pixels outside the buffer are not copied; those inside land where
// they should.
TEST(PixelBounds, CopyFromPartlyOutside)
{
    Small g;
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    const GLubyte red[4] = {255, 0, 0, 255};
    glRasterPos2i(0, 0);
    glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, red);
    glRasterPos2i(0, 0);
    glCopyPixels(-8, -8, 16, 16, GL_COLOR);
    GLubyte px[4];
    glReadPixels(8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 255);
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 0);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 255) << "a source pixel outside the buffer overwrote the target";
}

// A read writes the pixels that lie in the buffer and leaves the client's
// other bytes alone.
TEST(PixelBounds, ReadPixelsWritesOnlyWhatIsThere)
{
    Small g;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    std::vector<GLubyte> buf(16, 0xEE);
    glReadPixels(-2, kSize - 2, 4, 4, GL_ALPHA, GL_UNSIGNED_BYTE, buf.data());
    const std::vector<GLubyte> want = {0xEE, 0xEE, 255,  255,  0xEE, 0xEE, 255,  255,
                                       0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(buf, want);
}

// Images of 2^31 pixels a row and of 16384 x 16384: only the part that meets
// the window is read or written.
TEST(PixelBounds, HugeClientImages)
{
    Small g;
    Reserve wide((size_t)INT_MAX + 4096);
    Reserve square((size_t)16384 * 16384);
    ASSERT_TRUE(wide.p && square.p);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);

    memset(wide.bytes(), 200, kSize);
    glRasterPos2i(0, 0);
    glDrawPixels(INT_MAX, 1, GL_LUMINANCE, GL_UNSIGNED_BYTE, wide.bytes());
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    GLubyte px[4];
    glReadPixels(kSize - 1, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 200);

    // The window's one row sits at the far end of a read of INT_MAX pixels.
    glReadPixels(-(INT_MAX - kSize), 0, INT_MAX, 1, GL_RED, GL_UNSIGNED_BYTE, wide.bytes());
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(wide.bytes()[INT_MAX - 1], 200);
    EXPECT_EQ(wide.bytes()[INT_MAX - kSize - 1], 0);

    square.bytes()[0] = 90;
    square.bytes()[(size_t)(kSize - 1) * 16384 + kSize - 1] = 90;
    glRasterPos2i(0, 0);
    glDrawPixels(16384, 16384, GL_LUMINANCE, GL_UNSIGNED_BYTE, square.bytes());
    glReadPixels(0, 0, 16384, 16384, GL_BLUE, GL_UNSIGNED_BYTE, square.bytes());
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(square.bytes()[(size_t)(kSize - 1) * 16384 + kSize - 1], 90);
    EXPECT_EQ(square.bytes()[1], 0);

    // A bitmap a million pixels wide sets only the window's pixels.
    std::vector<GLubyte> bits(1 << 17, 0xFF);
    glColor3f(1, 0, 0);
    glRasterPos2i(0, 1);
    glBitmap(1 << 20, 1, 0, 0, 0, 0, bits.data());
    glReadPixels(kSize - 1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(px[0], 255);
    expectAlive();
}

// Skips and row lengths at their largest: a null image forms no pointer
// from null, and a real one whose pixels lie beyond what any pointer
// reaches is GL_OUT_OF_MEMORY, not a wrapped-round read.
TEST(PixelBounds, HugeSkips)
{
    Small g;
    glPixelStorei(GL_UNPACK_ROW_LENGTH, INT_MAX);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, INT_MAX);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, INT_MAX);
    glPixelStorei(GL_UNPACK_SKIP_IMAGES_EXT, INT_MAX);
    glPixelStorei(GL_UNPACK_IMAGE_HEIGHT_EXT, INT_MAX);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 64, 64, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, 64, 0, GL_RGBA, GL_FLOAT, nullptr);
    glTexImage3DEXT(GL_TEXTURE_3D_EXT, 0, GL_RGBA, 4, 4, 4, 0, GL_RGBA, GL_UNSIGNED_SHORT, nullptr);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    GLubyte one[16] = {};
    glRasterPos2i(0, 0);
    // Rows of INT_MAX float pixels, INT_MAX of them skipped: 2^66 bytes in.
    glDrawPixels(1, 1, GL_RGBA, GL_FLOAT, one);
    EXPECT_EQ(glGetError(), (GLenum)GL_OUT_OF_MEMORY);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_FLOAT, one);
    EXPECT_EQ(glGetError(), (GLenum)GL_OUT_OF_MEMORY);
    glPixelStorei(GL_PACK_ROW_LENGTH, INT_MAX);
    glPixelStorei(GL_PACK_SKIP_ROWS, INT_MAX);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_FLOAT, one);
    EXPECT_EQ(glGetError(), (GLenum)GL_OUT_OF_MEMORY);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    expectAlive();
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

// Runs body in a child process whose address space is limited to `limit`
// bytes; the child's exit code is the number of failed checks.
int inLimitedChild(size_t limit, int (*body)())
{
    fflush(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        struct rlimit rl = {limit, limit};
        if (setrlimit(RLIMIT_AS, &rl) != 0)
            _exit(100);
        _exit(body());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status))
        return 200 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    return WEXITSTATUS(status);
}

int hugeRectanglesIn300MB()
{
    int fails = 0;
    Small g;
    if (!g.gc)
        return 99;
    glRasterPos2i(0, 0);
    glCopyPixels(0, 0, 65536, 65536, GL_COLOR);
    glCopyPixels(INT_MIN, INT_MIN, INT_MAX, INT_MAX, GL_DEPTH);
    glCopyPixels(0, 0, 65536, 65536, GL_STENCIL);
    fails += glGetError() != GL_NO_ERROR;
    // 64 rows of a 65536-pixel image: all of it that meets the window.
    std::vector<GLubyte> rows((size_t)kSize * 65536, 77);
    glDrawPixels(65536, 65536, GL_LUMINANCE, GL_UNSIGNED_BYTE, rows.data());
    glReadPixels(0, 0, 65536, 65536, GL_ALPHA, GL_UNSIGNED_BYTE, rows.data());
    fails += glGetError() != GL_NO_ERROR;
    // No address space holds an image of INT_MAX x INT_MAX floats.
    glReadPixels(INT_MIN, INT_MIN, INT_MAX, INT_MAX, GL_DEPTH_COMPONENT, GL_FLOAT, rows.data());
    fails += glGetError() != GL_OUT_OF_MEMORY;
    fails += rows[0] != 255;
    return fails;
}

TEST(PixelBounds, HugeRectanglesWithin300MB)
{
    if (kSanitized)
        GTEST_SKIP() << "the sanitizer's shadow memory needs more address space than the limit";
    EXPECT_EQ(inLimitedChild(300u << 20, hugeRectanglesIn300MB), 0);
}

// With the heap exhausted, the pixel commands report GL_OUT_OF_MEMORY and
// lose nothing; once memory is back the context works as before.
int outOfMemory()
{
    int fails = 0;
    Small g;
    if (!g.gc)
        return 99;
    const GLfloat keep[2] = {0.25f, 0.75f};
    glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 2, keep);
    std::vector<GLfloat> big(256, 0.5f);
    std::vector<GLubyte> image((size_t)kSize * kSize * 4, 255);
    // The process lock is made on first use; it must exist before the heap
    // runs dry, as it does in any program that has drawn.
    glFinish();
    std::vector<void *> hog;
    hog.reserve(1 << 16);
    for (size_t chunk = (size_t)1 << 24; chunk >= 16; chunk /= 2)
        while (void *p = malloc(chunk))
            hog.push_back(p);
    glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 256, big.data());
    fails |= (glGetError() != GL_OUT_OF_MEMORY) << 0;
    glRasterPos2i(0, 0);
    glDrawPixels(kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    glCopyPixels(0, 0, kSize, kSize, GL_COLOR);
    GLenum e = glGetError();
    fails |= (e != GL_OUT_OF_MEMORY) << 1;
    for (void *p : hog)
        free(p);
    GLfloat got[2] = {};
    glGetPixelMapfv(GL_PIXEL_MAP_R_TO_R, got);
    fails |= (got[0] != 0.25f || got[1] != 0.75f) << 2;
    glDrawPixels(kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, image.data());
    GLubyte px[4] = {};
    glReadPixels(kSize - 1, kSize - 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    fails |= (px[2] != 255) << 3;
    fails |= (glGetError() != GL_NO_ERROR) << 4;
    return fails;
}

TEST(PixelBounds, OutOfMemoryLosesNothing)
{
    if (kSanitized)
        GTEST_SKIP() << "the sanitizer's allocator does not fail under an address-space limit";
    EXPECT_EQ(inLimitedChild(300u << 20, outOfMemory), 0);
}

} // namespace
