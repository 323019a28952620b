// White-box checks of the polygon state kept in the context (modes, culling,
// front face, the edge bit of the vertex state and the inside table that
// follows it), the graphics-context colour entries, and the converters
// between a client stipple image and the rasterizer's pattern.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/context.h"
#include "core/entries.h"
#include "fragment/fragment.h"
#include "gl_fixture.h"

#include <cstring>

namespace {

// Each test builds its own context, so it starts from default state, and asserts that gc is not
// null before reading any of it.
struct Ctx : glfix::GLContext {
    explicit Ctx(unsigned mode = OGL_RGBA | OGL_DEPTH) : GLContext(mode, 8, 8) {}
};

TEST(PolygonState, ModeKeepsEdgeFlagsOnlyWhileAFaceIsNotFilled)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    __glContextRec *gc = g.gc;
    // A reference to the live state, so every later check sees what the latest call left there.
    const __glPolygonState &p = gc->state.polygon;
    EXPECT_EQ(p.frontMode, (GLenum)GL_FILL);
    EXPECT_EQ(p.backMode, (GLenum)GL_FILL);
    EXPECT_EQ(gc->vertexstate & __GL_VS_EDGE, 0);

    // The End of the last Begin stays in force across the table change.
    glBegin(GL_TRIANGLES);
    glEnd();
    auto end = gc->inProc->End;
    glPolygonMode(GL_FRONT, GL_LINE);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(p.frontMode, (GLenum)GL_LINE);
    EXPECT_EQ(p.backMode, (GLenum)GL_FILL);
    EXPECT_NE(gc->vertexstate & __GL_VS_EDGE, 0);
    // The low four bits of vertexstate pick the table, so when the edge bit changes, inProc has to
    // move with it.
    EXPECT_EQ(gc->inProc, gc->procTables.in[gc->vertexstate & 0xF]);
    EXPECT_EQ(gc->inProc->End, end);

    // Each face keeps its own mode: setting the back leaves the front at GL_LINE.
    glPolygonMode(GL_BACK, GL_POINT);
    EXPECT_EQ(p.frontMode, (GLenum)GL_LINE);
    EXPECT_EQ(p.backMode, (GLenum)GL_POINT);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    EXPECT_EQ(p.frontMode, (GLenum)GL_FILL);
    EXPECT_EQ(p.backMode, (GLenum)GL_FILL);
    EXPECT_EQ(gc->vertexstate & __GL_VS_EDGE, 0);
    EXPECT_EQ(gc->inProc, gc->procTables.in[gc->vertexstate & 0xF]);
    EXPECT_EQ(gc->inProc->End, end);

    // A bad mode is refused even with a good face, a bad face with a good
    // mode; neither changes anything.
    glPolygonMode(GL_FRONT, 0);
    // Reading the error also clears it, so the next check can only see an error from its own call.
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glPolygonMode(GL_LEFT, GL_POINT);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    EXPECT_EQ(p.frontMode, (GLenum)GL_FILL);
    EXPECT_EQ(p.backMode, (GLenum)GL_FILL);
    EXPECT_EQ(gc->vertexstate & __GL_VS_EDGE, 0);
}

TEST(PolygonState, ModeRepicksTheTrianglePath)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    __glMethodsRec *m = &g.gc->methods;
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    EXPECT_EQ((void *)m->PrenderFrontTriangle, (void *)m->PrenderLine[0]);
    glPolygonMode(GL_FRONT_AND_BACK, GL_POINT);
    // Points go polygon by polygon, through the splitter that hands each
    // one to the point renderer.
    EXPECT_EQ((void *)m->PrenderFrontTriangle, (void *)&m->PolygonPoints);
    // The check above compares with the address of the slot, not with its content, so the slot
    // itself must also be shown to hold something.
    EXPECT_NE(m->PolygonPoints, nullptr);
    // Only the back face changes, so the front stays in point mode and the two faces now need
    // different renderers.
    glPolygonMode(GL_BACK, GL_FILL);
    EXPECT_EQ(m->cullTriangle, m->CullTriangles) << "faces drawn differently need the facing test";
    EXPECT_EQ((void *)m->PrenderBackTriangle, (void *)m->PrenderTriangle);
}

TEST(PolygonState, CullFaceAndFrontFace)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    __glContextRec *gc = g.gc;
    EXPECT_EQ(gc->state.polygon.cull, (GLenum)GL_BACK);
    EXPECT_EQ(gc->state.polygon.frontFaceDirection, (GLenum)GL_CCW);
    // Culling is enabled first so that the face chosen below shows in the flush pointers.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT_AND_BACK);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    EXPECT_EQ(gc->state.polygon.cull, (GLenum)GL_FRONT_AND_BACK);
    EXPECT_EQ(gc->methods.flushFrontTriangle, gc->methods.NopTriangles);
    EXPECT_EQ(gc->methods.flushBackTriangle, gc->methods.NopTriangles);
    // Narrowing the choice to one face must also give the back its real flush procedure again, not
    // just leave the front on the no-op.
    glCullFace(GL_FRONT);
    EXPECT_EQ(gc->methods.flushFrontTriangle, gc->methods.NopTriangles);
    EXPECT_EQ(gc->methods.flushBackTriangle, gc->methods.FlushBackTriangles);
    // GL_LINE is a valid enum but not a face, so the call must fail and leave GL_FRONT in place.
    glCullFace(GL_LINE);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    EXPECT_EQ(gc->state.polygon.cull, (GLenum)GL_FRONT);

    glFrontFace(GL_CW);
    EXPECT_EQ(gc->state.polygon.frontFaceDirection, (GLenum)GL_CW);
    glFrontFace(GL_BACK);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    EXPECT_EQ(gc->state.polygon.frontFaceDirection, (GLenum)GL_CW);
}

TEST(PolygonState, GraphicsContextColourEntries)
{
    Ctx g(OGL_RGBA | OGL_ALPHA);
    ASSERT_NE(g.gc, nullptr);
    __glContextRec *gc = g.gc;
    RasterContext *rc = gc->rasterContext;
    // Cleared so that the exact comparison below sees only the bits that the colour mask call
    // sets.
    rc->Misc.Dirty = 0;
    gc->outProc->BitColorMask(0xFF, 0x0F, 0x1FF);
    // Built from the visual's own shifts and masks, so it holds for any pixel layout. Blue is
    // passed nine bits wide; whatever falls outside BlueMask must be dropped and not spill into
    // another channel.
    const GLuint want = ((0xFFu << gc->raster.redShift) & rc->Visual.RedMask) |
                        ((0x0Fu << gc->raster.greenShift) & rc->Visual.GreenMask) |
                        ((0x1FFu << gc->raster.blueShift) & rc->Visual.BlueMask);
    EXPECT_EQ(rc->Attrs.Color.MaskRGBA, want);
    EXPECT_EQ(rc->Attrs.Color.MaskRGBA & rc->Visual.AlphaMask, 0u) << "the alpha bits end up cleared";
    EXPECT_EQ(rc->Misc.Dirty, (GLuint)RDIRTY_Color);

    glColor4ub(1, 2, 3, 4);
    const GLuint current = gc->state.current.color;
    gc->outProc->RasposColor();
    EXPECT_EQ(gc->state.current.rasterPos.frontColor.Pack, current);
}

// --- stipple converters ---------------------------------------------------------
struct Stipple {
    RasterContext rc;
    Stipple()
    {
        // Zero is the default for row length, skips and bit order; only the alignment needs a
        // value of its own.
        memset(&rc, 0, sizeof rc);
        rc.Client.Pixel.UnpackAlignment = rc.Client.Pixel.PackAlignment = 4;
    }
};

// Since 53 is odd, the 128 bytes all differ (11, 64, 117, ...), so a swapped or repeated byte
// cannot go unnoticed.
void pattern(GLubyte *p)
{
    for (int i = 0; i < 128; i++)
        p[i] = (GLubyte)(i * 53 + 11);
}

// Mirrors the bits of a byte: 0x0B (00001011) becomes 0xD0 (11010000).
GLubyte reverse(GLubyte b)
{
    GLubyte r = 0;
    for (int i = 0; i < 8; i++)
        if (b & (1 << i))
            r = (GLubyte)(r | (0x80 >> i));
    return r;
}

TEST(PolygonStipple, DefaultStoreRoundTrips)
{
    Stipple s;
    GLubyte in[128], out[128];
    pattern(in);
    __glPolygonStipple(&s.rc, in);
    EXPECT_EQ(s.rc.Misc.Dirty, (GLuint)RDIRTY_PolyStipple);
    EXPECT_EQ(memcmp(s.rc.Attrs.PolyStipple.Pattern, in, 128), 0) << "the client's own byte sequence";
    memset(out, 0, sizeof out);
    __glGetPolygonStipple(&s.rc, out);
    EXPECT_EQ(memcmp(out, in, 128), 0);
}

TEST(PolygonStipple, SkippedPixelsAndLsbFirstReadTheSamePattern)
{
    GLubyte base[128];
    pattern(base);
    // Skips 1 to 7 make every pattern byte straddle two image bytes.
    for (int skip = 1; skip < 8; skip++) {
        SCOPED_TRACE(skip);
        // Each row shifted right by skip bits inside a 5-byte row (stride 8
        // under alignment 4 with row length 40).
        GLubyte img[32 * 8];
        // The filler has set bits around the 32 pixels, so a converter that reads outside them
        // spoils the pattern.
        memset(img, 0xA5, sizeof img);
        for (int r = 0; r < 32; r++) {
            GLubyte *row = img + r * 8;
            // The top skip bits stay filler and the first 8 - skip pixels follow. With skip 3 and
            // base byte 0x0B, 0xA5 gives 0xA0, and 0x0B >> 3 adds 0x01, making 0xA1.
            row[0] = (GLubyte)((row[0] & (0xFF << (8 - skip))) | (base[r * 4] >> skip));
            for (int k = 1; k < 4; k++)
                row[k] = (GLubyte)((base[r * 4 + k - 1] << (8 - skip)) | (base[r * 4 + k] >> skip));
            // The last skip pixels go on top, with filler kept in the 8 - skip bits below them.
            row[4] = (GLubyte)((base[r * 4 + 3] << (8 - skip)) | (row[4] & ((1 << (8 - skip)) - 1)));
        }
        Stipple s;
        s.rc.Client.Pixel.UnpackRowLength = 40;
        s.rc.Client.Pixel.UnpackSkipPixels = skip;
        __glPolygonStipple(&s.rc, img);
        EXPECT_EQ(memcmp(s.rc.Attrs.PolyStipple.Pattern, base, 128), 0);

        // The same image with every byte bit-reversed, read LSB first.
        GLubyte rev[sizeof img];
        // Reversing within bytes keeps the pixel order under LSB-first reading, so the same skip
        // count applies.
        for (size_t i = 0; i < sizeof img; i++)
            rev[i] = reverse(img[i]);
        Stipple l;
        l.rc.Client.Pixel.UnpackRowLength = 40;
        l.rc.Client.Pixel.UnpackSkipPixels = skip;
        l.rc.Client.Pixel.UnpackLsbFirst = 1;
        __glPolygonStipple(&l.rc, rev);
        EXPECT_EQ(memcmp(l.rc.Attrs.PolyStipple.Pattern, base, 128), 0);
    }
}

TEST(PolygonStipple, SkipRowsAndStrides)
{
    GLubyte base[128];
    pattern(base);
    // The stride is the row length in whole bytes, rounded up to the alignment: 33 pixels need 5
    // bytes, which alignment 2 makes 6. A row length of 0 means the image width, 32 pixels or 4
    // bytes.
    struct Case {
        GLint rowLength;
        GLuint alignment;
        int stride;
    } cases[] = {{64, 4, 8}, {32, 8, 8}, {33, 1, 5}, {33, 2, 6}, {0, 1, 4}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stride);
        GLubyte img[40 * 8];
        memset(img, 0, sizeof img);
        // Three rows and one byte (8 pixels) are skipped. At stride 4 a row's last byte lands in
        // the first byte of the next row, which that row skips, so nothing is overwritten.
        for (int r = 0; r < 32; r++)
            memcpy(img + (r + 3) * c.stride + 1, base + r * 4, 4);
        Stipple s;
        s.rc.Client.Pixel.UnpackRowLength = c.rowLength;
        s.rc.Client.Pixel.UnpackAlignment = c.alignment;
        s.rc.Client.Pixel.UnpackSkipRows = 3;
        s.rc.Client.Pixel.UnpackSkipPixels = 8;
        __glPolygonStipple(&s.rc, img);
        EXPECT_EQ(memcmp(s.rc.Attrs.PolyStipple.Pattern, base, 128), 0);
    }
}

TEST(PolygonStipple, WritingWithSkipKeepsTheClientBits)
{
    GLubyte base[128];
    pattern(base);
    for (int lsb = 0; lsb < 2; lsb++) {
        SCOPED_TRACE(lsb);
        Stipple s;
        // The pattern is stored directly, so only the writing converter is under test.
        memcpy(s.rc.Attrs.PolyStipple.Pattern, base, 128);
        s.rc.Client.Pixel.PackRowLength = 40;
        s.rc.Client.Pixel.PackSkipPixels = 3;
        s.rc.Client.Pixel.PackLsbFirst = (GLubyte)lsb;
        GLubyte out[32 * 8];
        memset(out, 0x5A, sizeof out);
        __glGetPolygonStipple(&s.rc, out);
        for (int r = 0; r < 32; r++) {
            const GLubyte *row = out + r * 8;
            // Pixel j of the row sits at bit position 3 + j of the row's
            // bit stream, in the byte order the pack state names.
            for (int j = 0; j < 32; j++) {
                int bitpos = 3 + j;
                // Pixel 6 has bitpos 9, so byte 1, bit 1: a shift of 6 when the high bit comes
                // first, of 1 when the low bit does.
                int byte = bitpos / 8, bit = bitpos % 8;
                int got = lsb ? (row[byte] >> bit) & 1 : (row[byte] >> (7 - bit)) & 1;
                // The stored pattern has its high bit first whatever the pack order is.
                int want = (base[r * 4 + j / 8] >> (7 - j % 8)) & 1;
                ASSERT_EQ(got, want) << "row " << r << " pixel " << j;
            }
            // The row covers bits 3 to 34, so three bits of byte 0 and five of byte 4 belong to
            // the client. Which end of the byte they occupy depends on the bit order.
            const GLubyte keep0 = lsb ? 0x07 : 0xE0, keep4 = lsb ? 0xF8 : 0x1F;
            EXPECT_EQ(row[0] & keep0, 0x5A & keep0) << "bits before the row";
            EXPECT_EQ(row[4] & keep4, 0x5A & keep4) << "bits after the row";
            // Byte 5 is alignment padding beyond the 40-pixel row and must stay untouched.
            EXPECT_EQ(row[5], 0x5A);
        }
    }
}

} // namespace
