// Drawing from vertex arrays seen in feedback and selection, against the
// same vertices given one by one: every drawing path, every component type
// of every array, short components completed, edge flags, large indices,
// glArrayElement outside Begin/End, and the index array of a colour-index
// visual.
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
using glfix::getInt;
using glfix::getPtr;

// One T2F_C4F_N3F_V3F vertex.
struct Vtx {
    // The member order is the data layout: glInterleavedArrays reads 2 texture, 4 colour, 3 normal
    // and 3 position floats from each vertex. That is 12 floats, or 48 bytes, with no padding, so
    // the stride of 0 used below steps exactly one element.
    float t[2], c[4], n[3], v[3];
};
// The corners run counter-clockwise from the lower left. Colour, texture coordinate and position
// differ from vertex to vertex, so a path that fetches the wrong element changes the feedback
// stream. The normals are all the same.
const Vtx kQuad[4] = {
    {{0, 0}, {1, 0, 0, 1}, {0, 0, 1}, {-0.5f, -0.5f, 0}},
    {{1, 0}, {0, 1, 0, 1}, {0, 0, 1}, {0.5f, -0.5f, 0.25f}},
    {{1, 1}, {0, 0, 1, 0.5f}, {0, 0, 1}, {0.5f, 0.5f, -0.25f}},
    {{0, 1}, {1, 1, 1, 0}, {0, 0, 1}, {-0.5f, 0.5f, 0}},
};

// Builds the reference stream by sending kQuad's vertices in the given order; an index may repeat.
void immediate(GLenum mode, const std::vector<int> &order)
{
    glBegin(mode);
    for (int i : order) {
        // The attributes go first because glVertex3fv emits the vertex with whatever values are
        // current. An attribute sent after it would belong to the next vertex.
        glTexCoord2fv(kQuad[i].t);
        glColor4fv(kQuad[i].c);
        glNormal3fv(kQuad[i].n);
        glVertex3fv(kQuad[i].v);
    }
    glEnd();
}

// Each way of drawing from arrays gives, in feedback, the stream of the same
// vertices given one by one.
TEST(ArrayFeedback, EveryDrawingPathMatchesImmediateMode)
{
    Ctx g;
    glInterleavedArrays(GL_T2F_C4F_N3F_V3F, 0, kQuad);
    // The same five indices in each index type. They skip back and repeat element 2, so reading
    // the vertices in sequence would not give the same stream.
    const GLubyte ub[] = {0, 2, 3, 1, 2};
    const GLushort us[] = {0, 2, 3, 1, 2};
    const GLuint ui[] = {0, 2, 3, 1, 2};
    const std::vector<int> order = {0, 2, 3, 1, 2};
    // The mode and order drive the reference, while draw holds its own mode and range, so the two
    // must be kept in step. For example, glDrawArrays with first 1 and count 3 needs the order 1,
    // 2, 3.
    struct Case {
        const char *what;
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
             // Two vertices come from the arrays and the third is sent by hand within one
             // primitive. The third sets every attribute itself, since otherwise it would inherit
             // those that element 1 left current.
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
    // before it (see Feedback.LineStripStartsWithAResetTokenWhateverCameBefore).
    glEnable(GL_LINE_STIPPLE);
    // The unlit pass has to come first, because lighting is switched on for the second pass and
    // not switched off again.
    for (int lit = 0; lit < 2; lit++) {
        if (lit) {
            glEnable(GL_LIGHTING);
            glEnable(GL_LIGHT0);
            // With lighting on, vertex colours reach the result only through the material, so
            // without this the lit pass would not notice a wrong colour.
            glEnable(GL_COLOR_MATERIAL);
        }
        for (const Case &k : cases) {
            auto want = feedback([&] { immediate(k.mode, k.order); });
            auto got = feedback(k.draw);
            // Two empty streams would compare equal, so the reference must be shown to hold
            // something.
            EXPECT_FALSE(want.empty()) << k.what;
            EXPECT_TRUE(evalfix::sameStream(got, want)) << k.what << (lit ? " lit" : "");
            // and the same from a display list
            glNewList(1, GL_COMPILE);
            // The client arrays are read while the list is compiled, and GL_COMPILE draws nothing
            // at this point. The call after glEndList therefore replays the stored vertices. Each
            // case replaces list 1.
            k.draw();
            glEndList();
            auto listed = feedback([] { glCallList(1); });
            EXPECT_TRUE(evalfix::sameStream(listed, want)) << k.what << " in a list" << (lit ? " lit" : "");
        }
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Smaller sizes fill in the rest: texture (s, 0, 0, 1), colour alpha 1.
TEST(ArrayFeedback, ShortComponentsAreCompleted)
{
    Ctx g;
    const GLshort v[2] = {10, 20};  // scaled into view below
    const GLfloat s1[1] = {0.5f};
    // Unsigned bytes map to colour by dividing by 255, so these give 1, 0 and 51 / 255 = 0.2. The
    // missing alpha has to become 1.
    const GLubyte c3[3] = {255, 0, 51};
    glMatrixMode(GL_MODELVIEW);
    // Brings the shorts into the view volume: 10 becomes 0.1 and 20 becomes 0.2, the values
    // expected in window coordinates below.
    glScalef(0.01f, 0.01f, 1);
    glVertexPointer(2, GL_SHORT, 0, v);
    glTexCoordPointer(1, GL_FLOAT, 0, s1);
    glColorPointer(3, GL_UNSIGNED_BYTE, 0, c3);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    // These current values differ from the defaults that should fill the missing components. If
    // the draw left old values in place, a 9 would show in the texture coordinate or a 0 in alpha.
    glTexCoord4f(9, 9, 9, 9);
    glColor4f(0, 0, 0, 0);
    auto fb = feedback([] { glDrawArrays(GL_POINTS, 0, 1); });
    // The checks below index the first record, so a wrong count must end the test here.
    ASSERT_EQ(fb.size(), 1u);
    const auto &p = fb[0].v[0];
    EXPECT_NEAR(p.x, evalfix::win(0.1f), 1e-4);
    EXPECT_NEAR(p.y, evalfix::win(0.2f), 1e-4);
    EXPECT_EQ(p.tex[0], 0.5f);
    EXPECT_EQ(p.tex[1], 0);
    EXPECT_EQ(p.tex[2], 0);
    EXPECT_EQ(p.tex[3], 1);
    EXPECT_EQ(p.c[0], 1);
    EXPECT_NEAR(p.c[2], 0.2f, 1e-6);
    EXPECT_EQ(p.c[3], 1);
}

// Edge flags from an array hide the polygon edges they start.
TEST(ArrayFeedback, EdgeFlagArrayInLineMode)
{
    Ctx g;
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    const GLfloat v[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    // A flag belongs to the edge that starts at its vertex. Edges 0-1 and 2-3 are drawn, while 1-2
    // and 3-0 are hidden, which leaves the two lines counted below.
    const GLboolean e[4] = {GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE};
    glVertexPointer(2, GL_FLOAT, 0, v);
    glEdgeFlagPointer(0, e);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_EDGE_FLAG_ARRAY);
    auto got = feedback([] { glDrawArrays(GL_POLYGON, 0, 4); });
    auto want = feedback([&] {
        glBegin(GL_POLYGON);
        for (int i = 0; i < 4; i++) {
            glEdgeFlag(e[i]);
            glVertex2fv(v[i]);
        }
        glEnd();
    });
    EXPECT_TRUE(evalfix::sameStream(got, want));
    // A line may be reported with either token, the reset one marking where the stipple pattern
    // restarts, so both count as one line.
    int lines = 0;
    for (const FbRecord &r : got)
        lines += r.token == GL_LINE_TOKEN || r.token == GL_LINE_RESET_TOKEN;
    EXPECT_EQ(lines, 2);
    // The query returns the stride as it was given, 0, not the distance between elements that it
    // stands for.
    EXPECT_EQ(getInt(GL_EDGE_FLAG_ARRAY_STRIDE), 0);
    EXPECT_EQ(getPtr(GL_EDGE_FLAG_ARRAY_POINTER), (const void *)e);
}

// Drawing from arrays in selection mode hits like the same vertices given
// one by one.
TEST(ArraySelect, HitsLikeImmediateMode)
{
    Ctx g;
    glInterleavedArrays(GL_T2F_C4F_N3F_V3F, 0, kQuad);
    // Runs a draw in selection mode and returns the hit count followed by the hit buffer. The
    // buffer must be set before entering GL_SELECT, the name stack is filled only once in that
    // mode, and leaving the mode is what yields the count.
    auto select = [](const std::function<void()> &draw) {
        // The filler makes words that were not written equal between runs, so comparing whole
        // buffers also catches a path that writes more than the reference does.
        std::vector<GLuint> buf(64, 0xDEAD);
        glSelectBuffer(64, buf.data());
        glRenderMode(GL_SELECT);
        glInitNames();
        glPushName(7);
        draw();
        GLint hits = glRenderMode(GL_RENDER);
        // The count is 0 without hits and negative if the buffer overflowed. In both cases the
        // contents are dropped and the result is the count alone.
        buf.resize(hits > 0 ? 64 : 0);
        buf.insert(buf.begin(), (GLuint)hits);
        return buf;
    };
    const GLuint idx[] = {1, 2, 3};
    auto want = select([] { immediate(GL_TRIANGLES, {1, 2, 3}); });
    // The name stack does not change during the draw, so the triangle makes one hit record.
    // Requiring it keeps the comparisons below from passing because every path missed.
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

// Every component type of each array against the glColor/glNormal/glTexCoord
// /glVertex command of that type.
TEST(ArrayFeedback, EveryComponentTypeMatchesItsCommand)
{
    Ctx g;
    // Feedback carries no normals, so lighting is what turns a difference in normals into a
    // difference in colour. Colour material does the same for the colour array.
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glEnable(GL_LINE_STIPPLE);
    // Being static, the storage can be used by the lambdas below that capture nothing. The
    // alignment and the 64-byte rows keep every element aligned even for doubles. All cases share
    // it, so a case's setPointer must run before its immediate command reads the data.
    alignas(8) static unsigned char data[4][64];
    struct Case {
        const char *what;
        std::function<void()> setPointer;
        std::function<void(int)> immediate;  // the command for element i
    };
    // Element i of each array lives at data[i].
    auto fill = [](auto *dummy, std::initializer_list<double> base) {
        using T = std::remove_pointer_t<decltype(dummy)>;
        // Element i holds the base values times i + 1, so a base may be at most a quarter of its
        // type's limit. For GLbyte 30 becomes 120, for GLushort 16000 becomes 64000, and for
        // GLuint 1e9 becomes 4e9, all still in range.
        for (int i = 0; i < 4; i++) {
            T vals[4];
            int k = 0;
            for (double b : base)
                vals[k++] = (T)(b * (i + 1));
            // Copies only the components that were given; the rest of vals is never set.
            std::memcpy(data[i], vals, sizeof(T) * base.size());
        }
    };
    // The component count and type given to each pointer call must match the command beside it.
    // The first letter of the name also matters, as the loop below uses it to choose which array
    // to enable.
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
    for (const Case &k : cases) {
        // Leaves only the array under test enabled. The other attributes then come from the
        // current values, which are the same for the reference and the array draw.
        for (GLenum a : arrays)
            glDisableClientState(a);
        k.setPointer();
        std::string w = k.what;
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
            // A shuffled order shows that the indices are followed, which 0, 1, 2, 3 could not
            // tell apart from a plain sequential draw.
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
TEST(ArrayFeedback, LargeIndicesAndEmptyDraws)
{
    Ctx g;
    std::vector<GLfloat> v(70000 * 2, 0.0f);
    // Only two vertices leave the origin: 300 in x and 69999 in y. An index cut to a smaller type
    // would land on a zero vertex and fail the checks, since 300 in 8 bits is 44 and 69999 in 16
    // bits is 4463.
    v[300 * 2] = 0.25f;
    v[69999 * 2 + 1] = 0.5f;
    glVertexPointer(2, GL_FLOAT, 0, v.data());
    glEnableClientState(GL_VERTEX_ARRAY);
    const GLushort us[2] = {300, 0};
    const GLuint ui[2] = {69999, 300};
    auto p = evalfix::allVertices(feedback([&] { glDrawElements(GL_POINTS, 2, GL_UNSIGNED_SHORT, us); }));
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].x, evalfix::win(0.25f));
    EXPECT_EQ(p[1].x, evalfix::win(0));
    p = evalfix::allVertices(feedback([&] { glDrawElements(GL_POINTS, 2, GL_UNSIGNED_INT, ui); }));
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].y, evalfix::win(0.5f));
    EXPECT_EQ(p[1].x, evalfix::win(0.25f));
    p = evalfix::allVertices(feedback([] { glDrawArrays(GL_POINTS, 69999, 1); }));
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].y, evalfix::win(0.5f));
    // A count of zero is legal, so besides the empty stream no error may be left for the check at
    // the end.
    EXPECT_TRUE(feedback([] { glDrawArrays(GL_TRIANGLES, 0, 0); }).empty());
    EXPECT_TRUE(feedback([&] { glDrawElements(GL_TRIANGLES, 0, GL_UNSIGNED_INT, ui); }).empty());
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// glArrayElement outside Begin/End only sets the current values: nothing is
// drawn, and the vertex is dropped.
TEST(ArrayFeedback, ArrayElementsAndTheCurrentValues)
{
    Ctx g;
    const GLfloat c[2][4] = {{0.25f, 0.5f, 0.75f, 1}, {1, 0, 0, 1}};
    const GLfloat t[2][2] = {{0.5f, 0.25f}, {0, 0}};
    const GLfloat v[2][2] = {{0, 0}, {0.5f, 0.5f}};
    glColorPointer(4, GL_FLOAT, 0, c);
    glTexCoordPointer(2, GL_FLOAT, 0, t);
    glVertexPointer(2, GL_FLOAT, 0, v);
    // The vertex array has a pointer but is not enabled, so the glArrayElement calls below take
    // only a colour and a texture coordinate from the arrays.
    glEnableClientState(GL_COLOR_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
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
    // Current values can be queried only outside Begin/End, hence the read after the draw. Element
    // 1 moves red from 0.25 to 1 and green from 0.5 to 0, so values left from element 0 would
    // show.
    glGetFloatv(GL_CURRENT_COLOR, cur);
    EXPECT_EQ(cur[0], 1);
    EXPECT_EQ(cur[1], 0);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Colour-index visuals take the index array and ignore the colour array.
TEST(ArrayFeedback, IndexArrayInColourIndexMode)
{
    Ctx g(OGL_INDEX | OGL_DEPTH);
    const GLfloat v[2][2] = {{0, 0}, {0.5f, 0.5f}};
    const GLshort idx[2] = {5, 9};
    // The colours are all 1, unlike either index, so a draw that took its values from this array
    // would not give the 5 and 9 expected below.
    const GLfloat col[2][4] = {{1, 1, 1, 1}, {1, 1, 1, 1}};
    glVertexPointer(2, GL_FLOAT, 0, v);
    glIndexPointer(GL_SHORT, 0, idx);
    glColorPointer(4, GL_FLOAT, 0, col);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_INDEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    auto p = evalfix::allVertices(feedback([] { glDrawArrays(GL_POINTS, 0, 2); }, true));
    ASSERT_EQ(p.size(), 2u);
    // In a colour-index visual a feedback vertex carries its index in place of a colour, here in
    // the first component.
    EXPECT_EQ(p[0].c[0], 5);
    EXPECT_EQ(p[1].c[0], 9);
    EXPECT_EQ(getInt(GL_INDEX_ARRAY_TYPE), GL_SHORT);
    EXPECT_EQ(getPtr(GL_INDEX_ARRAY_POINTER), (const void *)idx);
}

} // namespace
