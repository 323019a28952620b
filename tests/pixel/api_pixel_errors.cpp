// Pixel state and errors: every error of the pixel commands, each changing
// nothing, reads and copies of buffers the visual lacks, the float forms of
// the integer and boolean parameters, and the pixel-mode attribute group.
#include "pixel/pixel_fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using pixfix::getInt;
using pixfix::Px;
using pixfix::readAll;

// Two tables drive the test. The first holds calls with bad arguments, each with its own expected
// error; the second holds calls with valid arguments that fail only because they sit between
// glBegin and glEnd. State is compared after each row of the first table but only once after the
// whole second one.
TEST(PixelErrors, ChangeNothing)
{
    Px g;
    // The lambdas share this buffer by reference, as source and as destination. It is far shorter
    // than some rows claim: a map of 1 << 20 floats would need 4 MiB, so that size has to be
    // refused before any data is read.
    GLubyte buf[64] = {};
    struct Case {
        const char *what;
        // std::function lets one table hold both the lambdas that capture buf and those that
        // capture nothing.
        std::function<void()> call;
        GLenum err;
    } cases[] = {
        {"PixelStore bad name", [] { glPixelStorei(0x1234, 1); }, GL_INVALID_ENUM},
        {"PixelStore alignment 3", [] { glPixelStorei(GL_UNPACK_ALIGNMENT, 3); }, GL_INVALID_VALUE},
        {"PixelStore alignment 0", [] { glPixelStorei(GL_PACK_ALIGNMENT, 0); }, GL_INVALID_VALUE},
        {"PixelStore negative row length", [] { glPixelStorei(GL_UNPACK_ROW_LENGTH, -1); }, GL_INVALID_VALUE},
        {"PixelStore negative skip", [] { glPixelStoref(GL_PACK_SKIP_ROWS, -1.0f); }, GL_INVALID_VALUE},
        {"PixelTransfer bad name", [] { glPixelTransferf(0x1234, 1); }, GL_INVALID_ENUM},
        {"PixelMap size 0", [&] { glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 0, (GLfloat *)buf); }, GL_INVALID_VALUE},
        {"PixelMap I_TO_I size 3", [&] { glPixelMapuiv(GL_PIXEL_MAP_I_TO_I, 3, (GLuint *)buf); }, GL_INVALID_VALUE},
        {"PixelMap bad map", [&] { glPixelMapfv(0x1234, 1, (GLfloat *)buf); }, GL_INVALID_ENUM},
        {"PixelMap too big", [&] { glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 1 << 20, (GLfloat *)buf); }, GL_INVALID_VALUE},
        {"GetPixelMap bad map", [&] { glGetPixelMapfv(0x1234, (GLfloat *)buf); }, GL_INVALID_ENUM},
        {"DrawPixels negative height", [&] { glDrawPixels(1, -1, GL_RGBA, GL_UNSIGNED_BYTE, buf); }, GL_INVALID_VALUE},
        {"ReadPixels negative width", [&] { glReadPixels(0, 0, -1, 1, GL_RGBA, GL_UNSIGNED_BYTE, buf); }, GL_INVALID_VALUE},
        {"CopyPixels bad type", [] { glCopyPixels(0, 0, 1, 1, GL_RGBA); }, GL_INVALID_ENUM},
        {"CopyPixels negative width", [] { glCopyPixels(0, 0, -1, 1, GL_COLOR); }, GL_INVALID_VALUE},
        {"Bitmap negative width", [&] { glBitmap(-1, 1, 0, 0, 5, 5, buf); }, GL_INVALID_VALUE},
        {"DrawPixels bitmap type with RGBA", [&] { glDrawPixels(1, 1, GL_RGBA, GL_BITMAP, buf); }, GL_INVALID_ENUM},
        {"ReadPixels colour index in RGBA", [&] { glReadPixels(0, 0, 1, 1, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, buf); },
         GL_INVALID_OPERATION},
    };
    GLfloat rp0[4];
    // A known raster position gives the glBitmap rows something to disturb: the row with negative
    // width also asks for a move of (5, 5), which must not happen.
    glRasterPos2i(1, 1);
    glGetFloatv(GL_CURRENT_RASTER_POSITION, rp0);
    for (const Case &k : cases) {
        glPixelZoom(1, 1);
        k.call();
        // Reading the error also clears it, so each row starts with no error pending. A call that
        // is wrongly accepted shows up here as GL_NO_ERROR.
        EXPECT_EQ(glGetError(), k.err) << k.what;
        // These are the initial values of the state that the rows try to change. For instance,
        // alignments 3 and 0 must both leave 4, and map sizes 0, 3 and 1 << 20 must leave 1.
        EXPECT_EQ(getInt(GL_UNPACK_ALIGNMENT), 4) << k.what;
        EXPECT_EQ(getInt(GL_PACK_ALIGNMENT), 4) << k.what;
        EXPECT_EQ(getInt(GL_UNPACK_ROW_LENGTH), 0) << k.what;
        EXPECT_EQ(getInt(GL_PACK_SKIP_ROWS), 0) << k.what;
        EXPECT_EQ(getInt(GL_PIXEL_MAP_R_TO_R_SIZE), 1) << k.what;
        EXPECT_EQ(getInt(GL_PIXEL_MAP_I_TO_I_SIZE), 1) << k.what;
        GLfloat rp[4];
        glGetFloatv(GL_CURRENT_RASTER_POSITION, rp);
        EXPECT_EQ(rp[0], rp0[0]) << k.what;
    }
    // No refused draw or copy may have left a mark. ASSERT stops at the first nonzero byte instead
    // of reporting each one.
    for (GLubyte b : readAll())
        ASSERT_EQ(b, 0);
    // Inside Begin/End every pixel command is refused.
    struct Inside {
        // There is no error field here, since each row expects GL_INVALID_OPERATION.
        const char *what;
        std::function<void()> call;
    } inside[] = {
        {"PixelStore", [] { glPixelStorei(GL_UNPACK_ALIGNMENT, 1); }},
        {"PixelTransfer", [] { glPixelTransferf(GL_RED_SCALE, 2); }},
        {"PixelZoom", [] { glPixelZoom(2, 2); }},
        {"PixelMap", [] { GLfloat v = 0; glPixelMapfv(GL_PIXEL_MAP_R_TO_R, 1, &v); }},
        {"GetPixelMap", [] { GLfloat v[1]; glGetPixelMapfv(GL_PIXEL_MAP_R_TO_R, v); }},
        {"DrawPixels", [&] { glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, buf); }},
        {"ReadPixels", [&] { glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, buf); }},
        {"CopyPixels", [] { glCopyPixels(0, 0, 1, 1, GL_COLOR); }},
        {"Bitmap", [&] { glBitmap(1, 1, 0, 0, 1, 1, buf); }},
    };
    for (const Inside &k : inside) {
        glBegin(GL_POINTS);
        k.call();
        // The primitive has to be closed before the error is read, because glGetError is itself
        // not allowed between glBegin and glEnd. With no vertices given, the pair draws nothing.
        glEnd();
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION) << k.what;
    }
    // The refused calls asked for zoom 2, red scale 2, alignment 1 and a raster move of (1, 1).
    // Any of them taking effect would show in the values below.
    GLfloat zx = 0;
    glGetFloatv(GL_ZOOM_X, &zx);
    EXPECT_EQ(zx, 1);
    GLfloat scale = 0;
    glGetFloatv(GL_RED_SCALE, &scale);
    EXPECT_EQ(scale, 1);
    EXPECT_EQ(getInt(GL_UNPACK_ALIGNMENT), 4);
    GLfloat rp[4];
    glGetFloatv(GL_CURRENT_RASTER_POSITION, rp);
    EXPECT_EQ(rp[0], rp0[0]);
    EXPECT_EQ(rp[1], rp0[1]);
}

TEST(PixelErrors, MissingBuffersAreInvalidOperations)
{
    // The mode asks for no depth or stencil, which the three calls below need.
    Px g(OGL_RGBA);
    GLfloat buf[4];
    glCopyPixels(0, 0, 1, 1, GL_DEPTH);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    glCopyPixels(0, 0, 1, 1, GL_STENCIL);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    // GL_FLOAT is a legal type for stencil indices and the size is valid, so only the lack of a
    // stencil buffer can cause the error.
    glReadPixels(0, 0, 1, 1, GL_STENCIL_INDEX, GL_FLOAT, buf);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
}

// Float forms of the integer and boolean parameters: integers round to the
// nearest, booleans are true when not zero.
TEST(PixelStore, FloatFormsOfPixelParameters)
{
    Px g;
    // 2.6 must become 3, where truncation would give 2; 3.4 must become 3, where rounding up would
    // give 4. Together the two values pin down rounding to the nearest.
    glPixelStoref(GL_UNPACK_ROW_LENGTH, 2.6f);
    glPixelStoref(GL_PACK_SKIP_PIXELS, 3.4f);
    glPixelStoref(GL_UNPACK_SWAP_BYTES, 0.5f);
    glPixelStoref(GL_PACK_ALIGNMENT, 8.0f);
    EXPECT_EQ(getInt(GL_UNPACK_ROW_LENGTH), 3);
    EXPECT_EQ(getInt(GL_PACK_SKIP_PIXELS), 3);
    EXPECT_EQ(getInt(GL_UNPACK_SWAP_BYTES), 1);
    EXPECT_EQ(getInt(GL_PACK_ALIGNMENT), 8);
    glPixelTransferf(GL_INDEX_OFFSET, 2.7f);
    // 0.25 would round to 0, so reading back true shows that booleans are tested against zero and
    // not rounded first.
    glPixelTransferf(GL_MAP_STENCIL, 0.25f);
    // The opposite direction: an integer call sets a float parameter.
    glPixelTransferi(GL_RED_SCALE, 2);
    EXPECT_EQ(getInt(GL_INDEX_OFFSET), 3);
    GLboolean b = GL_FALSE;
    glGetBooleanv(GL_MAP_STENCIL, &b);
    EXPECT_TRUE(b);
    GLfloat f = 0;
    glGetFloatv(GL_RED_SCALE, &f);
    EXPECT_EQ(f, 2);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// The pixel-mode group holds the transfer values, the zoom and the read
// buffer; the pixel store is client state and stays out.
TEST(PixelModes, AttributeGroup)
{
    // A double-buffered surface starts with GL_BACK as its read buffer, so the switch to GL_FRONT
    // below is a real change for the pop to undo.
    Px g(OGL_RGBA | OGL_DOUBLE);
    glPushAttrib(GL_PIXEL_MODE_BIT);
    glPixelTransferf(GL_RED_SCALE, 2);
    glPixelTransferf(GL_ALPHA_BIAS, 0.5f);
    glPixelTransferf(GL_DEPTH_SCALE, 3);
    glPixelTransferi(GL_INDEX_SHIFT, 2);
    glPixelTransferi(GL_INDEX_OFFSET, 7);
    glPixelTransferi(GL_MAP_COLOR, GL_TRUE);
    glPixelTransferi(GL_MAP_STENCIL, GL_TRUE);
    glPixelZoom(2, -3);
    glReadBuffer(GL_FRONT);
    // Set between push and pop on purpose: the value 1 must still be there after glPopAttrib,
    // while everything changed above it goes back.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPopAttrib();
    GLfloat f[2];
    glGetFloatv(GL_RED_SCALE, f);
    EXPECT_EQ(f[0], 1);
    glGetFloatv(GL_ALPHA_BIAS, f);
    EXPECT_EQ(f[0], 0);
    glGetFloatv(GL_DEPTH_SCALE, f);
    EXPECT_EQ(f[0], 1);
    EXPECT_EQ(getInt(GL_INDEX_SHIFT), 0);
    EXPECT_EQ(getInt(GL_INDEX_OFFSET), 0);
    EXPECT_EQ(getInt(GL_MAP_COLOR), 0);
    EXPECT_EQ(getInt(GL_MAP_STENCIL), 0);
    glGetFloatv(GL_ZOOM_X, &f[0]);
    glGetFloatv(GL_ZOOM_Y, &f[1]);
    EXPECT_EQ(f[0], 1);
    EXPECT_EQ(f[1], 1);
    EXPECT_EQ(getInt(GL_READ_BUFFER), GL_BACK);
    EXPECT_EQ(getInt(GL_UNPACK_ALIGNMENT), 1);
    // The restored transfer is the one in force.
    const GLubyte in[4] = {100, 0, 0, 255};
    // A leftover zoom of (2, -3) would stretch the pixel downwards from y = 0, out of the window.
    glRasterPos2i(0, 0);
    glDrawPixels(1, 1, GL_RGBA, GL_UNSIGNED_BYTE, in);
    GLubyte out[4] = {};
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, out);
    // With a red scale of 2 still in force, 100 would be stored as 200 and then read back clamped
    // to 255, as the transfer applies to both the draw and the read.
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

} // namespace
