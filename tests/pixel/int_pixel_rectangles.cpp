// Pixel rectangles from the inside: which rasterizer operations run under
// the process lock, the bitmap header, and the colour mask of component
// values with shifts no pixel has.
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "core/entries.h"
#include "kelpan/os.h"
#include "pixel/pixel.h"

namespace {

// The lock is recursive: releasing it succeeds only for its owner, who then
// takes it back.
int gHeld = -1;
void noteLock()
{
    gHeld = __kglSemRelease(__kglSemaphore);
    if (gHeld)
        __kglSemRequest(__kglSemaphore);
}

void fakeBitmap(RasterContext *, GLsizei, GLsizei, GLfloat, GLfloat, const GLubyte *, __glVertexRec *,
                const __glCoord *)
{
    noteLock();
}
void fakeDraw(RasterContext *, GLsizei, GLsizei, GLenum, GLenum, const GLvoid *, __glVertexRec *, const __glCoord *)
{
    noteLock();
}
void fakeRead(RasterContext *, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, GLvoid *) { noteLock(); }
void fakeCopy(RasterContext *, GLint, GLint, GLsizei, GLsizei, GLenum, __glVertexRec *, const __glCoord *)
{
    noteLock();
}
void fakeAccum(RasterContext *, GLenum, GLfloat) { noteLock(); }

TEST(PixelRectangles, EveryFramebufferWriteHoldsTheLock)
{
    glfix::GLContext g(OGL_RGBA | OGL_ACCUM);
    ASSERT_TRUE(g.gc);
    __glMethodsRec saved = g.gc->methods;
    g.gc->methods.Bitmap = fakeBitmap;
    g.gc->methods.DrawPixels = fakeDraw;
    g.gc->methods.ReadPixels = fakeRead;
    g.gc->methods.CopyPixels = fakeCopy;
    g.gc->methods.Accum = fakeAccum;
    GLubyte px[4] = {};
    glRasterPos2f(0, 0);
    struct Step {
        const char *what;
        void (*run)(GLubyte *);
    } steps[] = {
        {"Bitmap", [](GLubyte *p) { glBitmap(1, 1, 0, 0, 0, 0, p); }},
        {"DrawPixels", [](GLubyte *p) { glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p); }},
        {"ReadPixels", [](GLubyte *p) { glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p); }},
        {"CopyPixels", [](GLubyte *) { glCopyPixels(0, 0, 1, 1, GL_COLOR); }},
        {"Accum", [](GLubyte *) { glAccum(GL_LOAD, 1.0f); }},
    };
    for (const Step &s : steps) {
        gHeld = -1;
        s.run(px);
        EXPECT_EQ(gHeld, 1) << s.what;
        // and gave it back
        EXPECT_EQ(__kglSemRelease(__kglSemaphore), 0) << s.what;
    }
    g.gc->methods = saved;
}

TEST(PixelRectangles, BitmapHeader)
{
    glfix::GLContext g;
    ASSERT_TRUE(g.gc);
    __glBitmap *b = __glAllocBitmap(g.gc, 9, 3, 0.5f, -1.0f, 10.0f, 2.5f);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->width, 9);
    EXPECT_EQ(b->height, 3);
    EXPECT_EQ(b->xorig, 0.5f);
    EXPECT_EQ(b->yorig, -1.0f);
    EXPECT_EQ(b->xmove, 10.0f);
    EXPECT_EQ(b->ymove, 2.5f);
    __glFree(g.gc, b);
}

// Component values land at their shifts inside their masks; a shift of a
// word's width or more, or a negative one, places nothing (and is no
// undefined shift under the sanitizer).
TEST(PixelRectangles, BitColorMaskShifts)
{
    glfix::GLContext g;
    ASSERT_TRUE(g.gc);
    RasterContext *rc = g.gc->rasterContext;
    _out_BitColorMask(0xFF, 0, 0xFF);
    EXPECT_EQ(rc->Attrs.Color.MaskRGBA, rc->Visual.RedMask | rc->Visual.BlueMask);
    __glRasterMachineRec keep = g.gc->raster;
    g.gc->raster.redShift = 32;
    g.gc->raster.greenShift = 40;
    g.gc->raster.blueShift = -1;
    _out_BitColorMask(-1, -1, -1);
    EXPECT_EQ(rc->Attrs.Color.MaskRGBA, 0u);
    g.gc->raster = keep;
}

} // namespace
