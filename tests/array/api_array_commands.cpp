// The array commands' state as glGet and glGetPointerv read it back: what
// each glInterleavedArrays format enables, sizes, types, strides and
// pointers; the client attribute stack, which saves arrays and the pixel
// store (and glPushAttrib, which does not); and every error of the array
// commands, each drawing and changing nothing.
#include "eval_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using evalfix::Ctx;
using evalfix::feedback;
using glfix::getInt;
using glfix::getPtr;

// The table of interleaved formats: component counts, the colour type and
// each array's byte offset, and the whole stride.
struct Interleaved {
    GLenum format;
    int t, c, n, v;  // sizes; 0 = array disabled (n: 3 when enabled)
    // 0 for formats without a colour array. The test reads this field only when c is nonzero, so
    // the 0 is not compared with anything.
    GLenum ctype;
    // Byte offsets of colour, normal and vertex from the pointer given to the call, then the
    // stride expected when the call passes 0. Texture coordinates need no offset because they come
    // first in an element. For GL_T2F_C4F_N3F_V3F, 8 bytes of texture put colour at 8, 16 bytes of
    // colour put the normal at 24, 12 bytes of normal put the vertex at 36, and 12 more make 48.
    int pc, pn, pv, s;
};
// An offset of 0 in a row whose size is also 0 is a filler and is skipped by the checks. Four
// unsigned byte colours take 4 bytes in all, so GL_C4UB_V3F is 4 + 12 = 16 bytes long.
const Interleaved kFormats[] = {
    {GL_V2F, 0, 0, 0, 2, 0, 0, 0, 0, 8},
    {GL_V3F, 0, 0, 0, 3, 0, 0, 0, 0, 12},
    {GL_C4UB_V2F, 0, 4, 0, 2, GL_UNSIGNED_BYTE, 0, 0, 4, 12},
    {GL_C4UB_V3F, 0, 4, 0, 3, GL_UNSIGNED_BYTE, 0, 0, 4, 16},
    {GL_C3F_V3F, 0, 3, 0, 3, GL_FLOAT, 0, 0, 12, 24},
    {GL_N3F_V3F, 0, 0, 3, 3, 0, 0, 0, 12, 24},
    {GL_C4F_N3F_V3F, 0, 4, 3, 3, GL_FLOAT, 0, 16, 28, 40},
    {GL_T2F_V3F, 2, 0, 0, 3, 0, 0, 0, 8, 20},
    {GL_T4F_V4F, 4, 0, 0, 4, 0, 0, 0, 16, 32},
    {GL_T2F_C4UB_V3F, 2, 4, 0, 3, GL_UNSIGNED_BYTE, 8, 0, 12, 24},
    {GL_T2F_C3F_V3F, 2, 3, 0, 3, GL_FLOAT, 8, 0, 20, 32},
    {GL_T2F_N3F_V3F, 2, 0, 3, 3, 0, 0, 8, 20, 32},
    {GL_T2F_C4F_N3F_V3F, 2, 4, 3, 3, GL_FLOAT, 8, 24, 36, 48},
    {GL_T4F_C4F_N3F_V4F, 4, 4, 3, 4, GL_FLOAT, 16, 32, 44, 60},
};

// All formats run in one context, so a pass starts with the sizes, strides and pointers left by
// the pass before it.
TEST(ArrayInterleaved, EachFormatSetsWhatItSays)
{
    Ctx g;
    // Nothing is drawn here, so only addresses inside the block matter and its contents are not
    // set up. The call gets block + 8 rather than the start, which makes the expected pointers
    // depend on the argument that was passed.
    alignas(8) static unsigned char block[4096];
    for (const Interleaved &f : kFormats)
        for (GLsizei stride : {0, 64}) {
            // Arrays the format does not use are disabled, index and edge flag included.
            glEnableClientState(GL_INDEX_ARRAY);
            // Switching these arrays on before the call means that a later "disabled" result can
            // only come from glInterleavedArrays itself.
            glEnableClientState(GL_EDGE_FLAG_ARRAY);
            glEnableClientState(GL_COLOR_ARRAY);
            glEnableClientState(GL_NORMAL_ARRAY);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glInterleavedArrays(f.format, stride, block + 8);
            // This asserts rather than expects: after a rejected call the checks below would read
            // the previous format's state and report a string of misleading mismatches.
            ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << std::hex << f.format;
            // A stride argument of 0 must read back as the packed size, not as 0. The other value,
            // 64, exceeds the longest packed element (60 bytes), so it differs from the packed
            // size in each row. The offsets added to base are the same for both strides.
            const GLint s = stride ? stride : f.s;
            const unsigned char *base = block + 8;
            EXPECT_FALSE(glIsEnabled(GL_INDEX_ARRAY)) << std::hex << f.format;
            EXPECT_FALSE(glIsEnabled(GL_EDGE_FLAG_ARRAY)) << std::hex << f.format;
            EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
            EXPECT_EQ(getInt(GL_VERTEX_ARRAY_SIZE), f.v) << std::hex << f.format;
            EXPECT_EQ(getInt(GL_VERTEX_ARRAY_TYPE), GL_FLOAT);
            EXPECT_EQ(getInt(GL_VERTEX_ARRAY_STRIDE), s) << std::hex << f.format << " " << stride;
            EXPECT_EQ(getPtr(GL_VERTEX_ARRAY_POINTER), base + f.pv) << std::hex << f.format;
            // glIsEnabled returns a GLboolean, so it is cast to bool to be compared with the bool
            // on the right.
            EXPECT_EQ((bool)glIsEnabled(GL_COLOR_ARRAY), f.c != 0) << std::hex << f.format;
            if (f.c) {
                EXPECT_EQ(getInt(GL_COLOR_ARRAY_SIZE), f.c) << std::hex << f.format;
                EXPECT_EQ(getInt(GL_COLOR_ARRAY_TYPE), (GLint)f.ctype) << std::hex << f.format;
                EXPECT_EQ(getInt(GL_COLOR_ARRAY_STRIDE), s) << std::hex << f.format;
                EXPECT_EQ(getPtr(GL_COLOR_ARRAY_POINTER), base + f.pc) << std::hex << f.format;
            }
            EXPECT_EQ((bool)glIsEnabled(GL_NORMAL_ARRAY), f.n != 0) << std::hex << f.format;
            if (f.n) {
                EXPECT_EQ(getInt(GL_NORMAL_ARRAY_TYPE), GL_FLOAT);
                EXPECT_EQ(getInt(GL_NORMAL_ARRAY_STRIDE), s) << std::hex << f.format;
                EXPECT_EQ(getPtr(GL_NORMAL_ARRAY_POINTER), base + f.pn) << std::hex << f.format;
            }
            EXPECT_EQ((bool)glIsEnabled(GL_TEXTURE_COORD_ARRAY), f.t != 0) << std::hex << f.format;
            if (f.t) {
                EXPECT_EQ(getInt(GL_TEXTURE_COORD_ARRAY_SIZE), f.t) << std::hex << f.format;
                EXPECT_EQ(getInt(GL_TEXTURE_COORD_ARRAY_STRIDE), s) << std::hex << f.format;
                // Compared with base itself, as texture coordinates sit at the start of the
                // element in the formats that have them.
                EXPECT_EQ(getPtr(GL_TEXTURE_COORD_ARRAY_POINTER), base) << std::hex << f.format;
            }
        }
}

// The sections below build on one another: the alignment, array size and enable state left by one
// are the starting values, and often the expected values, of the next.
TEST(ClientAttribStack, SavesArraysAndPixelStore)
{
    Ctx g;
    GLfloat a[8] = {}, b[8] = {};
    // Size 2 and stride 8 are not the GL defaults (4 and 0), so finding them after the pop shows
    // that they were restored and not merely reset.
    glVertexPointer(2, GL_FLOAT, 8, a);
    glEnableClientState(GL_VERTEX_ARRAY);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    // Only the vertex array group is pushed. The alignment of 2 set just above is therefore not
    // saved, and the 8 set later has to survive the pop.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    EXPECT_EQ(getInt(GL_CLIENT_ATTRIB_STACK_DEPTH), 1);
    glVertexPointer(3, GL_SHORT, 0, b);
    glDisableClientState(GL_VERTEX_ARRAY);
    // The normal array was off at the push, so the pop has to turn an array off as well as turn
    // the vertex array back on.
    glEnableClientState(GL_NORMAL_ARRAY);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    glPopClientAttrib();
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_NORMAL_ARRAY));
    EXPECT_EQ(getInt(GL_VERTEX_ARRAY_SIZE), 2);
    EXPECT_EQ(getInt(GL_VERTEX_ARRAY_TYPE), GL_FLOAT);
    EXPECT_EQ(getInt(GL_VERTEX_ARRAY_STRIDE), 8);
    EXPECT_EQ(getPtr(GL_VERTEX_ARRAY_POINTER), (const void *)a);
    EXPECT_EQ(getInt(GL_UNPACK_ALIGNMENT), 8);  // not in this group
    // Now only the pixel store group is saved, with alignment 8 and the default row length and bit
    // order. The size 4 given to glVertexPointer below belongs to the other group and stays.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 5);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_TRUE);
    glVertexPointer(4, GL_FLOAT, 0, b);
    glPopClientAttrib();
    EXPECT_EQ(getInt(GL_UNPACK_ALIGNMENT), 8);
    EXPECT_EQ(getInt(GL_PACK_ROW_LENGTH), 0);
    EXPECT_EQ(getInt(GL_UNPACK_LSB_FIRST), 0);
    EXPECT_EQ(getInt(GL_VERTEX_ARRAY_SIZE), 4);  // not in this group
    // The attribute stack (glPushAttrib) does not save client state.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    // The vertex array is still on here from the first pop, and the alignment is 8, so both calls
    // make a real change that glPopAttrib could undo if it covered client state.
    glDisableClientState(GL_VERTEX_ARRAY);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPopAttrib();
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_EQ(getInt(GL_UNPACK_ALIGNMENT), 4);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    // Overflow and underflow change nothing.
    const GLint maxDepth = getInt(GL_MAX_CLIENT_ATTRIB_STACK_DEPTH);
    // 16 is the smallest depth the GL specification allows an implementation to offer.
    EXPECT_GE(maxDepth, 16);
    // Both earlier pushes have been popped, so the depth is 0 and exactly maxDepth pushes fit
    // without an error.
    for (GLint i = 0; i < maxDepth; i++)
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    // Reading the error also clears it, which lets the underflow below be recorded as a new one.
    EXPECT_EQ(glGetError(), (GLenum)GL_STACK_OVERFLOW);
    EXPECT_EQ(getInt(GL_CLIENT_ATTRIB_STACK_DEPTH), maxDepth);
    for (GLint i = 0; i < maxDepth; i++)
        glPopClientAttrib();
    // One pop more than there were pushes: the loop has already emptied the stack.
    glPopClientAttrib();
    EXPECT_EQ(glGetError(), (GLenum)GL_STACK_UNDERFLOW);
    EXPECT_EQ(getInt(GL_CLIENT_ATTRIB_STACK_DEPTH), 0);
    // Alignment was 4 at each of the pushes, so neither the pops nor the two failed calls may
    // leave another value.
    EXPECT_EQ(getInt(GL_UNPACK_ALIGNMENT), 4);
}

TEST(ArrayErrors, ChangeNothing)
{
    Ctx g;
    // The first nine floats form a real triangle, and the array is enabled. A bad draw that went
    // ahead would therefore leave something in the feedback buffer instead of passing unnoticed.
    GLfloat v[12] = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0, 0.5f, 0};
    glVertexPointer(3, GL_FLOAT, 0, v);
    glEnableClientState(GL_VERTEX_ARRAY);
    // Doubles as the pointer argument of the bad gl*Pointer calls. Its address differs from v, so
    // a pointer stored by a rejected call shows up when it is read back.
    const GLuint idx[3] = {0, 1, 2};
    const GLint sidx[3] = {0, 1, 2};
    // Target of the glGetPointerv case. It has to be null still after the loop, since a rejected
    // query writes nothing.
    GLvoid *p = nullptr;
    struct Case {
        const char *what;
        // The lambdas capture the test's locals by reference, so the table may not outlive this
        // function.
        std::function<void()> call;
        GLenum err;
    } cases[] = {
        {"DrawArrays bad mode", [] { glDrawArrays(GL_POLYGON + 1, 0, 3); }, GL_INVALID_ENUM},
        {"DrawArrays negative count", [] { glDrawArrays(GL_TRIANGLES, 0, -1); }, GL_INVALID_VALUE},
        {"DrawElements bad mode", [&] { glDrawElements(0x20, 3, GL_UNSIGNED_INT, idx); }, GL_INVALID_ENUM},
        {"DrawElements negative count", [&] { glDrawElements(GL_TRIANGLES, -3, GL_UNSIGNED_INT, idx); },
         GL_INVALID_VALUE},
        {"DrawElements signed int indices", [&] { glDrawElements(GL_TRIANGLES, 3, GL_INT, sidx); }, GL_INVALID_ENUM},
        {"DrawElements float indices", [&] { glDrawElements(GL_TRIANGLES, 3, GL_FLOAT, sidx); }, GL_INVALID_ENUM},
        {"VertexPointer size 1", [&] { glVertexPointer(1, GL_FLOAT, 0, idx); }, GL_INVALID_VALUE},
        {"VertexPointer byte", [&] { glVertexPointer(3, GL_UNSIGNED_BYTE, 0, idx); }, GL_INVALID_ENUM},
        {"NormalPointer bad type", [&] { glNormalPointer(GL_UNSIGNED_BYTE, 0, idx); }, GL_INVALID_ENUM},
        {"NormalPointer negative stride", [&] { glNormalPointer(GL_FLOAT, -4, idx); }, GL_INVALID_VALUE},
        {"ColorPointer size 2", [&] { glColorPointer(2, GL_FLOAT, 0, idx); }, GL_INVALID_VALUE},
        {"ColorPointer bad type", [&] { glColorPointer(4, GL_BITMAP, 0, idx); }, GL_INVALID_ENUM},
        {"IndexPointer bad type", [&] { glIndexPointer(GL_BYTE, 0, idx); }, GL_INVALID_ENUM},
        {"TexCoordPointer size 5", [&] { glTexCoordPointer(5, GL_FLOAT, 0, idx); }, GL_INVALID_VALUE},
        {"TexCoordPointer byte", [&] { glTexCoordPointer(2, GL_BYTE, 0, idx); }, GL_INVALID_ENUM},
        {"EdgeFlagPointer negative stride", [&] { glEdgeFlagPointer(-1, idx); }, GL_INVALID_VALUE},
        {"InterleavedArrays bad format", [&] { glInterleavedArrays(GL_RGBA, 0, idx); }, GL_INVALID_ENUM},
        {"InterleavedArrays negative stride", [&] { glInterleavedArrays(GL_V2F, -8, idx); }, GL_INVALID_VALUE},
        {"EnableClientState bad array", [] { glEnableClientState(GL_LIGHTING); }, GL_INVALID_ENUM},
        {"DisableClientState bad array", [] { glDisableClientState(GL_TEXTURE_2D); }, GL_INVALID_ENUM},
        {"GetPointerv bad name", [&] { glGetPointerv(GL_VERTEX_ARRAY_SIZE, &p); }, GL_INVALID_ENUM},
    };
    // The state is checked after each case and not once at the end, so a failure names the command
    // that caused the change. glGetError clears the flag, which gives the next case a clean start.
    for (const Case &k : cases) {
        auto drawn = feedback(k.call);
        EXPECT_EQ(glGetError(), k.err) << k.what;
        EXPECT_TRUE(drawn.empty()) << k.what;
        EXPECT_EQ(getInt(GL_VERTEX_ARRAY_SIZE), 3) << k.what;
        EXPECT_EQ(getInt(GL_VERTEX_ARRAY_TYPE), GL_FLOAT) << k.what;
        EXPECT_EQ(getPtr(GL_VERTEX_ARRAY_POINTER), (const void *)v) << k.what;
        EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY)) << k.what;
        EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY)) << k.what;
        // None of the cases is a valid call for the normal, colour or edge flag array, so their
        // pointers keep the initial null and the normal stride stays 0, not -4.
        EXPECT_EQ(getPtr(GL_NORMAL_ARRAY_POINTER), nullptr) << k.what;
        EXPECT_EQ(getPtr(GL_COLOR_ARRAY_POINTER), nullptr) << k.what;
        EXPECT_EQ(getPtr(GL_EDGE_FLAG_ARRAY_POINTER), nullptr) << k.what;
        EXPECT_EQ(getInt(GL_NORMAL_ARRAY_STRIDE), 0) << k.what;
    }
    EXPECT_EQ(p, nullptr);
    // Drawing commands between Begin and End.
    for (int which = 0; which < 2; which++) {
        // The open primitive is GL_POINTS, so a single element that slipped through as a vertex
        // could already show in the feedback. glEnd is legal here, and the one error expected
        // comes from the draw.
        auto drawn = feedback([&] {
            glBegin(GL_POINTS);
            if (which == 0)
                glDrawArrays(GL_TRIANGLES, 0, 3);
            else
                glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, idx);
            glEnd();
        });
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION) << which;
        EXPECT_TRUE(drawn.empty()) << which;
    }
    // A disabled vertex array draws nothing and is no error.
    glDisableClientState(GL_VERTEX_ARRAY);
    // The same arguments drew legally until the vertex array was switched off. The error check
    // after both draws covers the two of them.
    EXPECT_TRUE(feedback([] { glDrawArrays(GL_TRIANGLES, 0, 3); }).empty());
    EXPECT_TRUE(feedback([&] { glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, idx); }).empty());
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

} // namespace
