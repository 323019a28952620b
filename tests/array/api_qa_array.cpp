// Vertex arrays used as an OpenGL 1.1 programmer would: glInterleavedArrays
// read back through glGet and glGetPointerv, drawing against the same
// vertices given one by one, every index type, edge flags, client attribute
// stacks, feedback and selection, and the errors of the array commands.
#include "eval_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace {

using evalfix::Ctx;
using evalfix::FbRecord;
using evalfix::feedback;

// The odd start value comes back when a query fails and leaves v alone, so a rejected name cannot
// pass for a real answer such as 0.
GLint getInt(GLenum pname)
{
    GLint v = -12345;
    glGetIntegerv(pname, &v);
    return v;
}
// Starts from a non-null dummy, because some tests expect a null pointer: a failed query must not
// look like one.
const void *getPtr(GLenum pname)
{
    GLvoid *p = (GLvoid *)1;
    glGetPointerv(pname, &p);
    return p;
}

// The table of interleaved formats: component counts, the colour type and
// each array's byte offset, and the whole stride.
struct Interleaved {
    GLenum format;
    int t, c, n, v;  // sizes; 0 = array disabled (n: 3 when enabled)
    GLenum ctype;
    // Offsets are in bytes from the start of an element, and 0 also fills the place of an array
    // the format lacks, so pc and pn mean something only when c or n is nonzero. Texture
    // coordinates start each element that has them and need no offset.
    int pc, pn, pv, s;
};
// The offsets are written out as numbers, not computed from sizes. For GL_T2F_C4F_N3F_V3F two
// floats put the colour at 8, four more put the normal at 24, three more put the vertex at 36, and
// the last three end the element at 48. An unsigned byte colour takes 4 bytes in all.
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

// One context serves all formats, so each round starts with the state the last one left. The
// enables at the top of the loop undo that for the optional arrays.
TEST(QaArray, InterleavedArraysSetWhatTheFormatSays)
{
    Ctx g;
    alignas(8) static unsigned char block[4096];
    for (const Interleaved &f : kFormats)
        for (GLsizei stride : {0, 64}) {
            // Arrays the format does not use are disabled, index and edge flag included.
            glEnableClientState(GL_INDEX_ARRAY);
            glEnableClientState(GL_EDGE_FLAG_ARRAY);
            glEnableClientState(GL_COLOR_ARRAY);
            glEnableClientState(GL_NORMAL_ARRAY);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            // The arrays start 8 bytes into the block, so a pointer taken from anywhere but the
            // given address shows up, while the floats stay aligned.
            glInterleavedArrays(f.format, stride, block + 8);
            ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << std::hex << f.format;
            // A zero stride must read back as the packed size of the format. The other value, 64,
            // is larger than the longest element, which has 60 bytes.
            const GLint s = stride ? stride : f.s;
            const unsigned char *base = block + 8;
            EXPECT_FALSE(glIsEnabled(GL_INDEX_ARRAY)) << std::hex << f.format;
            EXPECT_FALSE(glIsEnabled(GL_EDGE_FLAG_ARRAY)) << std::hex << f.format;
            EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
            EXPECT_EQ(getInt(GL_VERTEX_ARRAY_SIZE), f.v) << std::hex << f.format;
            EXPECT_EQ(getInt(GL_VERTEX_ARRAY_TYPE), GL_FLOAT);
            EXPECT_EQ(getInt(GL_VERTEX_ARRAY_STRIDE), s) << std::hex << f.format << " " << stride;
            EXPECT_EQ(getPtr(GL_VERTEX_ARRAY_POINTER), base + f.pv) << std::hex << f.format;
            EXPECT_EQ((bool)glIsEnabled(GL_COLOR_ARRAY), f.c != 0) << std::hex << f.format;
            // Size, type, stride and pointer are checked only for arrays the format contains; for
            // the others the test asks no more than that they are disabled.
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
                EXPECT_EQ(getPtr(GL_TEXTURE_COORD_ARRAY_POINTER), base) << std::hex << f.format;
            }
        }
}

// One T2F_C4F_N3F_V3F vertex.
struct Vtx {
    // Twelve floats without padding, 48 bytes, which is the stride that glInterleavedArrays
    // assumes for this format when given 0. Adding or reordering a member would break the tests
    // that point GL at kQuad.
    float t[2], c[4], n[3], v[3];
};
// The corners differ in texture coordinate, colour and position, so a wrong or swapped element
// changes the feedback stream. The normal is the same for all four.
const Vtx kQuad[4] = {
    {{0, 0}, {1, 0, 0, 1}, {0, 0, 1}, {-0.5f, -0.5f, 0}},
    {{1, 0}, {0, 1, 0, 1}, {0, 0, 1}, {0.5f, -0.5f, 0.25f}},
    {{1, 1}, {0, 0, 1, 0.5f}, {0, 0, 1}, {0.5f, 0.5f, -0.25f}},
    {{0, 1}, {1, 1, 1, 0}, {0, 0, 1}, {-0.5f, 0.5f, 0}},
};

// Produces the reference stream for the array tests. The attributes go before glVertex, which
// takes the current values as they stand, so a later call would affect the next vertex only.
// Entries of order index kQuad and must lie in 0 to 3.
void immediate(GLenum mode, const std::vector<int> &order)
{
    glBegin(mode);
    for (int i : order) {
        glTexCoord2fv(kQuad[i].t);
        glColor4fv(kQuad[i].c);
        glNormal3fv(kQuad[i].n);
        glVertex3fv(kQuad[i].v);
    }
    glEnd();
}

// Each way of drawing from arrays gives, in feedback, the stream of the same
// vertices given one by one.
TEST(QaArray, EveryDrawingPathMatchesImmediateMode)
{
    Ctx g;
    glInterleavedArrays(GL_T2F_C4F_N3F_V3F, 0, kQuad);
    // The three index lists and the vector below must hold the same sequence, as the reference is
    // drawn from the vector. Index 2 appears twice, so a repeated element is covered too.
    const GLubyte ub[] = {0, 2, 3, 1, 2};
    const GLushort us[] = {0, 2, 3, 1, 2};
    const GLuint ui[] = {0, 2, 3, 1, 2};
    const std::vector<int> order = {0, 2, 3, 1, 2};
    struct Case {
        const char *what;
        // The mode and order given here drive only the reference; the draw function repeats the
        // mode itself, and the two must agree.
        GLenum mode;
        std::vector<int> order;
        std::function<void()> draw;
    } cases[] = {
        {"DrawArrays quads", GL_QUADS, {0, 1, 2, 3}, [] { glDrawArrays(GL_QUADS, 0, 4); }},
        {"DrawArrays from 1", GL_LINE_STRIP, {1, 2, 3}, [] { glDrawArrays(GL_LINE_STRIP, 1, 3); }},
        {"DrawArrays points", GL_POINTS, {0, 1, 2, 3}, [] { glDrawArrays(GL_POINTS, 0, 4); }},
        {"DrawElements ubyte", GL_TRIANGLE_STRIP, order, [&] { glDrawElements(GL_TRIANGLE_STRIP, 5, GL_UNSIGNED_BYTE, ub); }},
        {"DrawElements ushort", GL_LINE_LOOP, order, [&] { glDrawElements(GL_LINE_LOOP, 5, GL_UNSIGNED_SHORT, us); }},
        {"DrawElements uint", GL_TRIANGLE_FAN, order, [&] { glDrawElements(GL_TRIANGLE_FAN, 5, GL_UNSIGNED_INT, ui); }},
        {"ArrayElement", GL_POLYGON, {3, 2, 1, 0},
         [] {
             glBegin(GL_POLYGON);
             for (int i = 3; i >= 0; i--)
                 glArrayElement(i);
             glEnd();
         }},
        {"ArrayElement mixed with glVertex", GL_TRIANGLES, {0, 1, 2},
         [] {
             // The third vertex comes from ordinary commands, so array elements and single
             // vertices have to join in one triangle.
             glBegin(GL_TRIANGLES);
             glArrayElement(0);
             glArrayElement(1);
             glTexCoord2fv(kQuad[2].t);
             glColor4fv(kQuad[2].c);
             glNormal3fv(kQuad[2].n);
             glVertex3fv(kQuad[2].v);
             glEnd();
         }},
    };
    // With the stipple on, every strip starts with a reset token whatever came
    // before it (see QaFeedback.LineStripStartsWithAResetTokenWhateverCameBefore).
    glEnable(GL_LINE_STIPPLE);
    // The second pass repeats all cases with lighting. Colour material lets the array colours
    // reach the lit result; without it they would not affect the lighting.
    for (int lit = 0; lit < 2; lit++) {
        if (lit) {
            glEnable(GL_LIGHTING);
            glEnable(GL_LIGHT0);
            glEnable(GL_COLOR_MATERIAL);
        }
        for (const Case &k : cases) {
            auto want = feedback([&] { immediate(k.mode, k.order); });
            auto got = feedback(k.draw);
            // Two empty streams would compare equal, so the reference must contain something
            // before the comparison means anything.
            EXPECT_FALSE(want.empty()) << k.what;
            EXPECT_TRUE(evalfix::sameStream(got, want)) << k.what << (lit ? " lit" : "");
            // and the same from a display list
            glNewList(1, GL_COMPILE);
            // Array data are read while the list is compiled, so the list holds the vertices
            // themselves. List 1 is replaced for each case.
            k.draw();
            glEndList();
            auto listed = feedback([] { glCallList(1); });
            EXPECT_TRUE(evalfix::sameStream(listed, want)) << k.what << " in a list" << (lit ? " lit" : "");
        }
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Smaller sizes fill in the rest: texture (s, 0, 0, 1), colour alpha 1.
TEST(QaArray, ShortComponentsAreCompleted)
{
    Ctx g;
    const GLshort v[2] = {10, 20};  // scaled into view below
    const GLfloat s1[1] = {0.5f};
    const GLubyte c3[3] = {255, 0, 51};
    glMatrixMode(GL_MODELVIEW);
    // Brings the short coordinates into view: (10, 20) becomes (0.1, 0.2).
    glScalef(0.01f, 0.01f, 1);
    glVertexPointer(2, GL_SHORT, 0, v);
    glTexCoordPointer(1, GL_FLOAT, 0, s1);
    glColorPointer(3, GL_UNSIGNED_BYTE, 0, c3);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // These current values are deliberately wrong for the result. If the missing components were
    // left alone instead of completed, the texture coordinate would keep its 9s and alpha would
    // stay 0.
    glTexCoord4f(9, 9, 9, 9);
    glColor4f(0, 0, 0, 0);
    auto fb = feedback([] { glDrawArrays(GL_POINTS, 0, 1); });
    ASSERT_EQ(fb.size(), 1u);
    const auto &p = fb[0].v[0];
    EXPECT_NEAR(p.x, evalfix::win(0.1f), 1e-4);
    EXPECT_NEAR(p.y, evalfix::win(0.2f), 1e-4);
    EXPECT_EQ(p.tex[0], 0.5f);
    EXPECT_EQ(p.tex[1], 0);
    EXPECT_EQ(p.tex[2], 0);
    EXPECT_EQ(p.tex[3], 1);
    EXPECT_EQ(p.c[0], 1);
    // 51 / 255 is 0.2, with a small tolerance for the conversion. Alpha must be 1 as the array has
    // only three components.
    EXPECT_NEAR(p.c[2], 0.2f, 1e-6);
    EXPECT_EQ(p.c[3], 1);
}

// Edge flags from an array hide the polygon edges they start.
TEST(QaArray, EdgeFlagArrayInLineMode)
{
    Ctx g;
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    const GLfloat v[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    // A flag belongs to the edge that starts at its vertex. Here the edges 0-1 and 2-3 are drawn,
    // while 1-2 and 3-0 are hidden.
    const GLboolean e[4] = {GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE};
    glVertexPointer(2, GL_FLOAT, 0, v);
    glEdgeFlagPointer(0, e);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_EDGE_FLAG_ARRAY);
    auto got = feedback([] { glDrawArrays(GL_POLYGON, 0, 4); });
    auto want = feedback([&] {
        glBegin(GL_POLYGON);
        for (int i = 0; i < 4; i++) {
            // The flag is set before its vertex because glVertex picks up the flag current at that
            // moment.
            glEdgeFlag(e[i]);
            glVertex2fv(v[i]);
        }
        glEnd();
    });
    EXPECT_TRUE(evalfix::sameStream(got, want));
    // Feedback marks a line by one of two tokens, depending on whether the stipple was reset at
    // it, so both are counted. Two visible edges must give two lines.
    int lines = 0;
    for (const FbRecord &r : got)
        lines += r.token == GL_LINE_TOKEN || r.token == GL_LINE_RESET_TOKEN;
    EXPECT_EQ(lines, 2);
    // The stride reads back as the 0 that was given. This differs from glInterleavedArrays, where
    // a zero stride reads back as the packed size.
    EXPECT_EQ(getInt(GL_EDGE_FLAG_ARRAY_STRIDE), 0);
    EXPECT_EQ(getPtr(GL_EDGE_FLAG_ARRAY_POINTER), (const void *)e);
}

// Drawing from arrays in selection mode hits like the same vertices given
// one by one.
TEST(QaArray, SelectionOfArrayPrimitives)
{
    Ctx g;
    glInterleavedArrays(GL_T2F_C4F_N3F_V3F, 0, kQuad);
    // Runs one draw in selection mode and returns the hit count followed by the buffer, so a
    // single comparison covers the count, the names and the depth range of the hit.
    auto select = [](const std::function<void()> &draw) {
        // The known filler makes entries that GL did not write equal in every run, so whole
        // buffers can be compared.
        std::vector<GLuint> buf(64, 0xDEAD);
        // The buffer has to be set before selection mode is entered; GL rejects the mode change
        // without one.
        glSelectBuffer(64, buf.data());
        glRenderMode(GL_SELECT);
        // The name stack commands are ignored outside selection mode, so they come after the
        // switch. The pushed 7 is the name recorded with the hit.
        glInitNames();
        glPushName(7);
        draw();
        // Leaving selection mode returns the number of hits, or a negative number if the buffer
        // overflowed. In that case, or without hits, only the count is kept.
        GLint hits = glRenderMode(GL_RENDER);
        buf.resize(hits > 0 ? 64 : 0);
        buf.insert(buf.begin(), (GLuint)hits);
        return buf;
    };
    const GLuint idx[] = {1, 2, 3};
    auto want = select([] { immediate(GL_TRIANGLES, {1, 2, 3}); });
    // Fixes the reference at one hit, so the comparisons below cannot succeed on runs that all
    // missed.
    ASSERT_EQ(want[0], 1u);
    EXPECT_EQ(select([] { glDrawArrays(GL_TRIANGLES, 1, 3); }), want);
    EXPECT_EQ(select([&] { glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, idx); }), want);
    EXPECT_EQ(select([] {
                  glBegin(GL_TRIANGLES);
                  glArrayElement(1);
                  glArrayElement(2);
                  glArrayElement(3);
                  glEnd();
              }),
              want);
}

TEST(QaArray, ClientAttribStackSavesArraysAndPixelStore)
{
    Ctx g;
    GLfloat a[8] = {}, b[8] = {};
    glVertexPointer(2, GL_FLOAT, 8, a);
    glEnableClientState(GL_VERTEX_ARRAY);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 2);
    // Saves the array group only. The pixel store value changed before the pop must therefore
    // survive it, while pointer, size, type, stride and enables come back.
    glPushClientAttrib(GL_CLIENT_VERTEX_ARRAY_BIT);
    EXPECT_EQ(getInt(GL_CLIENT_ATTRIB_STACK_DEPTH), 1);
    // Each of these calls changes something the pop has to undo, including the enable of an array
    // that was off at the push.
    glVertexPointer(3, GL_SHORT, 0, b);
    glDisableClientState(GL_VERTEX_ARRAY);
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
    // The reverse of the first half: now pixel store is saved, and the vertex pointer set before
    // the pop must keep its size of 4.
    glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, 5);
    glPixelStorei(GL_UNPACK_LSB_FIRST, GL_TRUE);
    glVertexPointer(4, GL_FLOAT, 0, b);
    glPopClientAttrib();
    EXPECT_EQ(getInt(GL_UNPACK_ALIGNMENT), 8);
    // Row length and bit order were not touched before the push, so they return to their initial
    // zeros.
    EXPECT_EQ(getInt(GL_PACK_ROW_LENGTH), 0);
    EXPECT_EQ(getInt(GL_UNPACK_LSB_FIRST), 0);
    EXPECT_EQ(getInt(GL_VERTEX_ARRAY_SIZE), 4);  // not in this group
    // The attribute stack (glPushAttrib) does not save client state.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisableClientState(GL_VERTEX_ARRAY);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glPopAttrib();
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
    EXPECT_EQ(getInt(GL_UNPACK_ALIGNMENT), 4);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    // Overflow and underflow change nothing.
    const GLint maxDepth = getInt(GL_MAX_CLIENT_ATTRIB_STACK_DEPTH);
    // OpenGL guarantees a client attribute stack of at least 16 levels.
    EXPECT_GE(maxDepth, 16);
    // The stack is empty here, as both earlier pushes were popped, so exactly maxDepth pushes fit
    // and the next one must overflow.
    for (GLint i = 0; i < maxDepth; i++)
        glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    glPushClientAttrib(GL_CLIENT_ALL_ATTRIB_BITS);
    EXPECT_EQ(glGetError(), (GLenum)GL_STACK_OVERFLOW);
    EXPECT_EQ(getInt(GL_CLIENT_ATTRIB_STACK_DEPTH), maxDepth);
    // Empties the stack again, so that the single pop after the loop is the one that underflows.
    for (GLint i = 0; i < maxDepth; i++)
        glPopClientAttrib();
    glPopClientAttrib();
    EXPECT_EQ(glGetError(), (GLenum)GL_STACK_UNDERFLOW);
    EXPECT_EQ(getInt(GL_CLIENT_ATTRIB_STACK_DEPTH), 0);
    EXPECT_EQ(getInt(GL_UNPACK_ALIGNMENT), 4);
}

TEST(QaArray, ErrorsChangeNothing)
{
    Ctx g;
    GLfloat v[12] = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0, 0, 0.5f, 0};
    // The baseline that the loop checks after each failing call. The bad pointer calls pass idx or
    // another address, so a pointer stored in spite of the error would no longer equal v.
    glVertexPointer(3, GL_FLOAT, 0, v);
    glEnableClientState(GL_VERTEX_ARRAY);
    const GLuint idx[3] = {0, 1, 2};
    // The values are valid indices in range; only the type passed with them is wrong.
    const GLint sidx[3] = {0, 1, 2};
    GLvoid *p = nullptr;
    struct Case {
        const char *what;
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
    // The rows share one context without a reset, so a change made by one failing call would also
    // show in the rows after it. Running the call through feedback shows that it drew nothing.
    for (const Case &k : cases) {
        auto drawn = feedback(k.call);
        EXPECT_EQ(glGetError(), k.err) << k.what;
        EXPECT_TRUE(drawn.empty()) << k.what;
        EXPECT_EQ(getInt(GL_VERTEX_ARRAY_SIZE), 3) << k.what;
        EXPECT_EQ(getInt(GL_VERTEX_ARRAY_TYPE), GL_FLOAT) << k.what;
        EXPECT_EQ(getPtr(GL_VERTEX_ARRAY_POINTER), (const void *)v) << k.what;
        EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY)) << k.what;
        EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY)) << k.what;
        // These pointers are not set to anything in this test, so they stay null as long as each
        // failing call leaves them alone.
        EXPECT_EQ(getPtr(GL_NORMAL_ARRAY_POINTER), nullptr) << k.what;
        EXPECT_EQ(getPtr(GL_COLOR_ARRAY_POINTER), nullptr) << k.what;
        EXPECT_EQ(getPtr(GL_EDGE_FLAG_ARRAY_POINTER), nullptr) << k.what;
        EXPECT_EQ(getInt(GL_NORMAL_ARRAY_STRIDE), 0) << k.what;
    }
    // GL_VERTEX_ARRAY_SIZE is a valid name for glGetIntegerv but not for glGetPointerv, so the
    // failed query must leave p as it was.
    EXPECT_EQ(p, nullptr);
    // Drawing commands between Begin and End.
    for (int which = 0; which < 2; which++) {
        // Begin/End holds no vertex of its own, so a point in the stream could only come from the
        // rejected draw. The arrays and arguments are valid here; the place of the call is the
        // only error.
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
    EXPECT_TRUE(feedback([] { glDrawArrays(GL_TRIANGLES, 0, 3); }).empty());
    EXPECT_TRUE(feedback([&] { glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_INT, idx); }).empty());
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

} // namespace

namespace {

// Every component type of each array against the glColor/glNormal/glTexCoord
// /glVertex command of that type.
TEST(QaArray, EveryComponentTypeMatchesItsCommand)
{
    Ctx g;
    // Lighting with colour material makes both normals and colours show in the feedback stream.
    // Feedback does not report normals, so without light a wrong normal would go unseen.
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_LINE_STIPPLE);
    alignas(8) static unsigned char data[4][64];
    struct Case {
        const char *what;
        // Fills data as well as setting the pointer, so it must run before immediate, which reads
        // the same bytes through the matching command.
        std::function<void()> setPointer;
        std::function<void(int)> immediate;  // the command for element i
    };
    // Element i of each array lives at data[i].
    auto fill = [](auto *dummy, std::initializer_list<double> base) {
        using T = std::remove_pointer_t<decltype(dummy)>;
        // Element i is the base scaled by i + 1, so the four elements differ. The bases must still
        // fit after scaling by 4: 30 becomes 120 in a signed byte, 16000 becomes 64000 in an
        // unsigned short, 4e8 becomes 1.6e9 in an int and 1e9 becomes 4e9 in an unsigned int.
        for (int i = 0; i < 4; i++) {
            T vals[4];
            int k = 0;
            for (double b : base)
                vals[k++] = (T)(b * (i + 1));
            // Copies only the components given, at most four. The largest element, four 8-byte
            // values, fits in the 64 bytes between elements.
            std::memcpy(data[i], vals, sizeof(T) * base.size());
        }
    };
    const Case cases[] = {
        {"colour b", [&] { fill((GLbyte *)0, {20, 7, 30}); glColorPointer(3, GL_BYTE, 64, data); },
         [](int i) { glColor3bv((const GLbyte *)data[i]); }},
        {"colour us", [&] { fill((GLushort *)0, {9000, 100, 16000, 3000}); glColorPointer(4, GL_UNSIGNED_SHORT, 64, data); },
         [](int i) { glColor4usv((const GLushort *)data[i]); }},
        {"colour i", [&] { fill((GLint *)0, {4e8, -1e8, 2e8}); glColorPointer(3, GL_INT, 64, data); },
         [](int i) { glColor3iv((const GLint *)data[i]); }},
        {"colour ui", [&] { fill((GLuint *)0, {9e8, 1e8, 5e8, 1e9}); glColorPointer(4, GL_UNSIGNED_INT, 64, data); },
         [](int i) { glColor4uiv((const GLuint *)data[i]); }},
        {"colour d", [&] { fill((GLdouble *)0, {0.2, 0.1, 0.05}); glColorPointer(3, GL_DOUBLE, 64, data); },
         [](int i) { glColor3dv((const GLdouble *)data[i]); }},
        {"normal b", [&] { fill((GLbyte *)0, {10, -20, 30}); glNormalPointer(GL_BYTE, 64, data); },
         [](int i) { glNormal3bv((const GLbyte *)data[i]); }},
        {"normal s", [&] { fill((GLshort *)0, {1000, 3000, -2000}); glNormalPointer(GL_SHORT, 64, data); },
         [](int i) { glNormal3sv((const GLshort *)data[i]); }},
        {"normal i", [&] { fill((GLint *)0, {1e8, 3e8, 2e8}); glNormalPointer(GL_INT, 64, data); },
         [](int i) { glNormal3iv((const GLint *)data[i]); }},
        {"normal d", [&] { fill((GLdouble *)0, {0.1, 0.2, 0.2}); glNormalPointer(GL_DOUBLE, 64, data); },
         [](int i) { glNormal3dv((const GLdouble *)data[i]); }},
        {"texcoord s4", [&] { fill((GLshort *)0, {1, 2, 3, 2}); glTexCoordPointer(4, GL_SHORT, 64, data); },
         [](int i) { glTexCoord4sv((const GLshort *)data[i]); }},
        {"texcoord i3", [&] { fill((GLint *)0, {1, 2, 3}); glTexCoordPointer(3, GL_INT, 64, data); },
         [](int i) { glTexCoord3iv((const GLint *)data[i]); }},
        {"texcoord d1", [&] { fill((GLdouble *)0, {0.3}); glTexCoordPointer(1, GL_DOUBLE, 64, data); },
         [](int i) { glTexCoord1dv((const GLdouble *)data[i]); }},
    };
    const GLfloat pos[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    glVertexPointer(2, GL_FLOAT, 0, pos);
    glEnableClientState(GL_VERTEX_ARRAY);
    const GLenum arrays[] = {GL_COLOR_ARRAY, GL_NORMAL_ARRAY, GL_TEXTURE_COORD_ARRAY};
    // The vertex array stays enabled throughout, while the three attribute arrays are switched off
    // for each case so that only the one under test supplies data.
    for (const Case &k : cases) {
        for (GLenum a : arrays)
            glDisableClientState(a);
        k.setPointer();
        std::string w = k.what;
        // The first letter of the case name selects the array: c for colour, n for normal,
        // anything else for texture coordinates. A new case has to follow this naming.
        glEnableClientState(w[0] == 'c' ? GL_COLOR_ARRAY : w[0] == 'n' ? GL_NORMAL_ARRAY : GL_TEXTURE_COORD_ARRAY);
        for (GLenum mode : {GL_LINE_LOOP, GL_TRIANGLE_FAN}) {
            auto want = feedback([&] {
                glBegin(mode);
                for (int i = 0; i < 4; i++) {
                    k.immediate(i);
                    glVertex2fv(pos[i]);
                }
                glEnd();
            });
            auto got = feedback([&] { glDrawArrays(mode, 0, 4); });
            EXPECT_TRUE(evalfix::sameStream(got, want)) << k.what << " mode " << mode;
            // An order that is neither rising nor falling, so elements fetched by position instead
            // of by index would give a different stream.
            const GLubyte order[4] = {3, 0, 2, 1};
            want = feedback([&] {
                glBegin(mode);
                for (GLubyte i : order) {
                    k.immediate(i);
                    glVertex2fv(pos[i]);
                }
                glEnd();
            });
            got = feedback([&] { glDrawElements(mode, 4, GL_UNSIGNED_BYTE, order); });
            EXPECT_TRUE(evalfix::sameStream(got, want)) << k.what << " elements, mode " << mode;
        }
    }
}

// Indices beyond the range of the smaller index types reach the right
// elements; a zero count draws nothing.
TEST(QaArray, LargeIndicesAndEmptyDraws)
{
    Ctx g;
    std::vector<GLfloat> v(70000 * 2, 0.0f);
    // Only two of the 70000 vertices are away from the origin: number 300 in x and number 69999 in
    // y. A wrongly fetched element almost surely lands on the origin and fails the check.
    v[300 * 2] = 0.25f;
    v[69999 * 2 + 1] = 0.5f;
    glVertexPointer(2, GL_FLOAT, 0, v.data());
    glEnableClientState(GL_VERTEX_ARRAY);
    // Cut to a byte, 300 would become 44, whose vertex is at the origin.
    const GLushort us[2] = {300, 0};
    // Cut to 16 bits, 69999 would become 4463, also at the origin.
    const GLuint ui[2] = {69999, 300};
    auto p = evalfix::allVertices(feedback([&] { glDrawElements(GL_POINTS, 2, GL_UNSIGNED_SHORT, us); }));
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].x, evalfix::win(0.25f));
    EXPECT_EQ(p[1].x, evalfix::win(0));
    p = evalfix::allVertices(feedback([&] { glDrawElements(GL_POINTS, 2, GL_UNSIGNED_INT, ui); }));
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].y, evalfix::win(0.5f));
    EXPECT_EQ(p[1].x, evalfix::win(0.25f));
    // The start element of glDrawArrays has to reach just as far as an index does; this is the
    // last vertex of the array.
    p = evalfix::allVertices(feedback([] { glDrawArrays(GL_POINTS, 69999, 1); }));
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].y, evalfix::win(0.5f));
    EXPECT_TRUE(feedback([] { glDrawArrays(GL_TRIANGLES, 0, 0); }).empty());
    EXPECT_TRUE(feedback([&] { glDrawElements(GL_TRIANGLES, 0, GL_UNSIGNED_INT, ui); }).empty());
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// glArrayElement outside Begin/End only sets the current values: nothing is
// drawn, and the vertex is dropped.
TEST(QaArray, ArrayElementsAndTheCurrentValues)
{
    Ctx g;
    const GLfloat c[2][4] = {{0.25f, 0.5f, 0.75f, 1}, {1, 0, 0, 1}};
    const GLfloat t[2][2] = {{0.5f, 0.25f}, {0, 0}};
    const GLfloat v[2][2] = {{0, 0}, {0.5f, 0.5f}};
    glColorPointer(4, GL_FLOAT, 0, c);
    glTexCoordPointer(2, GL_FLOAT, 0, t);
    // The pointer is set but GL_VERTEX_ARRAY is not enabled in this test, so neither
    // glArrayElement call supplies a position.
    glVertexPointer(2, GL_FLOAT, 0, v);
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    // Element 0 carries colour (0.25, 0.5, 0.75, 1) and texture coordinate (0.5, 0.25), which the
    // queries below must return.
    auto drawn = feedback([] { glArrayElement(0); });
    EXPECT_TRUE(drawn.empty());
    GLfloat cur[4];
    glGetFloatv(GL_CURRENT_COLOR, cur);
    EXPECT_EQ(cur[1], 0.5f);
    glGetFloatv(GL_CURRENT_TEXTURE_COORDS, cur);
    EXPECT_EQ(cur[0], 0.5f);
    EXPECT_EQ(cur[1], 0.25f);
    // Inside Begin/End without a vertex array, only the current values change.
    drawn = feedback([] {
        glBegin(GL_POINTS);
        glArrayElement(1);
        glEnd();
    });
    EXPECT_TRUE(drawn.empty());
    glGetFloatv(GL_CURRENT_COLOR, cur);
    // Element 1 is red, so the first two components change from 0.25 and 0.5 to 1 and 0, which
    // proves that the second call took effect.
    EXPECT_EQ(cur[0], 1);
    EXPECT_EQ(cur[1], 0);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Colour-index visuals take the index array and ignore the colour array.
TEST(QaArray, IndexArrayInColourIndexMode)
{
    Ctx g(OGL_INDEX | OGL_DEPTH);
    const GLfloat v[2][2] = {{0, 0}, {0.5f, 0.5f}};
    const GLshort idx[2] = {5, 9};
    // All ones, so a colour array used by mistake would give 1 where 5 and 9 are expected.
    const GLfloat col[2][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}};
    glVertexPointer(2, GL_FLOAT, 0, v);
    glIndexPointer(GL_SHORT, 0, idx);
    glColorPointer(4, GL_FLOAT, 0, col);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_INDEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // In a colour-index visual feedback returns one index per vertex in place of four colour
    // components, and the checks below read it from c[0].
    auto p = evalfix::allVertices(feedback([] { glDrawArrays(GL_POINTS, 0, 2); }, true));
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].c[0], 5);
    EXPECT_EQ(p[1].c[0], 9);
    EXPECT_EQ(getInt(GL_INDEX_ARRAY_TYPE), GL_SHORT);
    EXPECT_EQ(getPtr(GL_INDEX_ARRAY_POINTER), (const void *)idx);
}

} // namespace
