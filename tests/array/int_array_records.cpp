// The array records as they lie in a list: header, length, the 72-byte
// description and the packed blocks in their order; what the compile
// functions refuse; and a replay that never reads past its record.
#include "gl_fixture.h"
#include "array/array_records.h"
#include "list/records.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The description is a copy, but payload and blocks point into the list's own storage, so they
// must be read before list 1 is compiled again. Both stay null, and header and length zero, when
// no record is found.
struct Record {
    GLuint header = 0, length = 0;
    __glVertexArraysRec d{};
    const GLubyte *payload = nullptr;
    const GLubyte *blocks = nullptr;
};

// The first record of list 1.
Record firstRecord()
{
    Record r;
    __glListRec **s = __glLookupList(__gl.context, 1);
    // At least four bytes must be present before the header word can be loaded; a missing or empty
    // list gives back the default Record.
    if (!s || !(*s)->headdata || (*s)->headdata->size < 4)
        return r;
    const GLubyte *p = __glItemData((*s)->headdata);
    r.header = __glLoad32(p);
    r.payload = __glRecordPayload(p, &r.length);
    // A record too short for a description leaves d all zero. An error record, with its 4-byte
    // payload, takes this way.
    if (r.length >= sizeof r.d)
        memcpy(&r.d, r.payload, sizeof r.d);
    // This means something only for records that start with a description; the error rows look at
    // payload instead.
    r.blocks = r.payload + 72;
    return r;
}

// GL_COMPILE stores the commands without running them, and each call replaces list 1, so the
// record returned comes from these commands alone.
template <class F>
Record compile(F &&commands)
{
    glNewList(1, GL_COMPILE);
    commands();
    glEndList();
    return firstRecord();
}

struct Ctx : glfix::GLContext {
    Ctx() : GLContext(OGL_RGBA | OGL_DEPTH, 16, 16) {}
};

TEST(ArrayRecordLayout, DrawArraysPacksTheElementsFromFirst)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    // Three floats at a stride of 20 bytes, three unsigned bytes at stride 0.
    std::vector<GLubyte> v(20 * 9);
    for (int i = 0; i < 9; ++i) {
        const GLfloat xyz[3] = {(GLfloat)i, (GLfloat)i + 0.5f, -(GLfloat)i};
        memcpy(&v[20 * i], xyz, sizeof xyz);
    }
    GLubyte c[27];
    // Each byte differs from the others, so a block taken from the wrong element cannot match by
    // accident. Element 6 starts at c[18], which holds 28.
    for (int i = 0; i < 27; ++i)
        c[i] = (GLubyte)(10 + i);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_COLOR_ARRAY);
    glVertexPointer(3, GL_FLOAT, 20, v.data());
    glColorPointer(3, GL_UNSIGNED_BYTE, 0, c);
    const Record r = compile([] { glDrawArrays(GL_TRIANGLES, 6, 3); });
    // Unlike the glArrayElement header below, this one does not carry the length in its upper
    // half. The payload starts 8 bytes into the item, as the replay test relies on.
    EXPECT_EQ(r.header, 0x800000C5u);
    // Three colours of 3 bytes make 9, padded to 12; three vertices of 12 bytes make 36. With the
    // description that is 120.
    EXPECT_EQ(r.length, 72u + 12u + 36u);
    EXPECT_EQ(r.d.mode, (GLenum)GL_TRIANGLES);
    EXPECT_EQ(r.d.first, 6);
    EXPECT_EQ(r.d.count, 3);
    EXPECT_EQ(r.d.vaEnables, 0x11u);
    EXPECT_EQ(r.d.fastIndex, 0x2u | 0x200u);          // V3F; three-byte colours are general
    EXPECT_EQ(r.d.slowIndex, 8u | (2u << 7));          // three floats; three unsigned bytes
    EXPECT_EQ(r.d.vertexBytesPerElt, 12);
    EXPECT_EQ(r.d.colorBytesPerElt, 3);
    EXPECT_EQ(r.d.colorArraySize, 12);
    EXPECT_EQ(r.d.vertexArraySize, 36);
    EXPECT_EQ(r.d.normalArraySize + r.d.indexArraySize + r.d.texCoordArraySize + r.d.edgeFlagArraySize, 0);
    // Colours lie ahead of vertices, and the block begins at element first: 6 * 3 = 18 bytes into
    // the source.
    EXPECT_EQ(memcmp(r.blocks, c + 18, 9), 0);
    for (int k = 9; k < 12; ++k)
        EXPECT_EQ(r.blocks[k], 0) << "pad byte " << k;
    // The 20-byte source stride is gone from the record: vertex 1 is read from v[140] but stored
    // 12 bytes after vertex 0.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(memcmp(r.blocks + 12 + 12 * i, &v[20 * (6 + i)], 12), 0) << "vertex " << i;
}

TEST(ArrayRecordLayout, DrawElementsStoresInIndexOrder)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    const GLshort v[8] = {0, 1, 10, 11, 20, 21, 30, 31};
    const GLboolean e[4] = {1, 0, 1, 1};
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_EDGE_FLAG_ARRAY);
    glVertexPointer(2, GL_SHORT, 0, v);
    glEdgeFlagPointer(0, e);
    // Index 3 comes twice, and its element is stored twice: the record keeps no indices, only the
    // elements they picked.
    const GLubyte idx[4] = {3, 1, 3, 0};
    const Record r = compile([&] { glDrawElements(GL_LINES, 4, GL_UNSIGNED_BYTE, idx); });
    EXPECT_EQ(r.header, 0x800000D0u);
    EXPECT_EQ(r.length, 72u + 4u + 16u);
    EXPECT_EQ(r.d.count, 4);
    EXPECT_EQ(r.d.edgeFlagArraySize, 4);
    EXPECT_EQ(r.d.edgeFlagBytesPerElt, 1);
    EXPECT_EQ(r.d.vertexArraySize, 16);
    // Elements 3, 1, 3, 0 of e. Four one-byte flags already fill a multiple of four, so the
    // vertices follow without padding.
    const GLubyte flags[4] = {1, 0, 1, 1};
    EXPECT_EQ(memcmp(r.blocks, flags, 4), 0);
    const GLshort want[8] = {30, 31, 10, 11, 30, 31, 0, 1};
    EXPECT_EQ(memcmp(r.blocks + 4, want, sizeof want), 0);
}

TEST(ArrayRecordLayout, ArrayElementHoldsOneElementPerBlock)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    GLshort v[12];
    for (int i = 0; i < 12; ++i)
        v[i] = (GLshort)(100 + i);
    const GLboolean e[6] = {0, 0, 0, 0, 0, 1};
    const GLdouble n[18] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0.25, 0.5, 0.75};
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_SHORT, 0, v);
    Record r = compile([] { glArrayElement(5); });
    // Here the opcode is in the low 16 bits and the payload size in the high ones: 72 for the
    // description plus 4 for two shorts.
    EXPECT_EQ(r.header, 198u | (76u << 16));
    EXPECT_EQ(r.d.vertexArraySize, 4);
    EXPECT_EQ(memcmp(r.blocks, v + 10, 4), 0);

    // The vertex array is still enabled and pointed at v from the first half, so three arrays go
    // into the next record.
    glEnableClientState(GL_EDGE_FLAG_ARRAY);
    glEnableClientState(GL_NORMAL_ARRAY);
    glEdgeFlagPointer(0, e);
    glNormalPointer(GL_DOUBLE, 0, n);
    r = compile([] { glArrayElement(5); });
    EXPECT_EQ(r.header, 198u | ((72u + 24u + 4u + 4u) << 16));
    EXPECT_EQ(r.d.normalArraySize, 24);
    EXPECT_EQ(r.d.edgeFlagArraySize, 4);
    EXPECT_EQ(r.d.vertexArraySize, 4);
    // Element 5 of the normals starts at n[15]. The normal takes bytes 0 to 23, the edge flag byte
    // 24 with padding up to 28, then the vertex.
    EXPECT_EQ(memcmp(r.blocks, n + 15, 24), 0);
    EXPECT_EQ(r.blocks[24], 1);
    EXPECT_EQ(memcmp(r.blocks + 28, v + 10, 4), 0);
}

TEST(ArrayRecordLayout, CompiledChecksStoreOnlyAnErrorRecord)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    // Static, so that the lambdas can name it without a capture and still convert to the plain
    // function pointer in Row.
    static GLfloat v[4096];
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(4, GL_DOUBLE, 0, v);
    struct Row {
        void (*cmd)();
        GLenum error;
    } rows[] = {
        {[] { glDrawArrays(42, 0, 3); }, GL_INVALID_ENUM},
        {[] { glDrawArrays(GL_POINTS, 0, -1); }, GL_INVALID_VALUE},
        {[] { glDrawElements(GL_POINTS, 3, GL_FLOAT, v); }, GL_INVALID_ENUM},
        // 2^28 vertices of 32 bytes: no record that large; nothing is read.
        {[] { glDrawArrays(GL_POINTS, 0, 1 << 28); }, GL_OUT_OF_MEMORY},
    };
    for (const Row &row : rows) {
        const Record r = compile(row.cmd);
        EXPECT_EQ(r.header, 190u | (4u << 16));
        EXPECT_EQ(__glLoad32(r.payload), row.error);
        // Compiling must leave the error state clear; the stored error is raised only when the
        // list is called. Reading it afterwards also clears it for the next row.
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        glCallList(1);
        EXPECT_EQ(glGetError(), row.error);
    }
}

// A record whose description claims more than its blocks hold is not
// replayed: nothing is read past the record.
TEST(ArrayRecordLayout, ReplayReadsOnlyWhatTheRecordHolds)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    const GLfloat v[9] = {0, 0, 0, 0.5f, 0, 0, 0, 0.5f, 0};
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, v);
    compile([] { glDrawArrays(GL_TRIANGLES, 0, 3); });
    __glListRec *l = *__glLookupList(g.gc, 1);
    // Skips the 8 bytes ahead of the payload, so the offsets below count from the start of the
    // description.
    GLubyte *payload = __glItemData(l->headdata) + 8;
    glfix::startRecording();
    glCallList(1);
    glFinish();
    // The untouched record draws once, so the zero counts below are due to the altered fields.
    EXPECT_EQ(glfix::countOps("Polygons"), 1);
    // Each row overwrites one 32-bit field of the description. Offset 8 is the count: 1000
    // vertices of 12 bytes would need 12000 bytes where 36 are stored. Offset 0 is the mode, and
    // 12 lies beyond GL_POLYGON, which is 9.
    struct Lie {
        size_t offset;
        GLint value;
    } lies[] = {{8, 1000}, {48, 4000}, {24, 4}, {60, 8}, {52, -4}, {0, 12}};
    for (const Lie &lie : lies) {
        GLint keep;
        memcpy(&keep, payload + lie.offset, 4);
        memcpy(payload + lie.offset, &lie.value, 4);
        glfix::startRecording();
        glCallList(1);
        glFinish();
        EXPECT_EQ(glfix::countOps("Polygons"), 0) << "field at " << lie.offset;
        // Put back so that the next row tests its own field alone.
        memcpy(payload + lie.offset, &keep, 4);
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// A draw record whose box is outside the view is decided from its mode and
// count alone: a record that lies about either is not replayed there
// either, and sets no error. (A glPassThrough between two draws keeps their
// group from being stepped over.)
TEST(ArrayRecordLayout, OutsideBoxReplayChecksModeAndCount)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    std::vector<GLfloat> v(3 * 2000);
    // Coordinates run from -1 to 0.99, so under identity matrices all the geometry is in view. For
    // i = 6, 222 % 200 = 22 gives -0.78.
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = (GLfloat)((i * 37) % 200) / 100.0f - 1.0f;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, v.data());
    compile([] {
        for (int k = 0; k < 4; ++k) {
            glDrawArrays(GL_TRIANGLES, 300 * k, 300);
            if (k % 2 == 0)
                glPassThrough(0);
        }
    });
    __glListRec *l = *__glLookupList(g.gc, 1);
    // The lies are written into the optimised copy, so the test needs the list to have one.
    ASSERT_NE(l->headopt, nullptr);
    std::vector<GLubyte *> draws;
    for (__glListItemRec *b = l->headopt; b; b = b->nextitem)
        for (GLubyte *p = __glItemData(b), *end = p + b->size; p < end;) {
            // Records vary in length, so the next one is found only by stepping over this payload.
            GLuint len;
            GLubyte *q = const_cast<GLubyte *>(__glRecordPayload(p, &len));
            if (__glRecordOpcode(p) == __GL_OP_DRAW_ARRAYS)
                draws.push_back(q);
            p = q + len;
        }
    ASSERT_EQ(draws.size(), 4u);
    struct Lie {
        size_t offset;
        GLint value;
    } lies[] = {{0, 12}, {0, -1}, {8, -3}};
    for (const Lie &lie : lies) {
        GLint keep[4];
        // All four draws are altered together, since one left intact would still draw at x 0.
        for (int k = 0; k < 4; ++k) {
            memcpy(&keep[k], draws[k] + lie.offset, 4);
            memcpy(draws[k] + lie.offset, &lie.value, 4);
        }
        // At 0 the geometry is in view; at 10 its x runs from 9 to 10.99, wholly outside, which
        // takes the path that decides from the box.
        for (GLfloat dx : {0.0f, 10.0f}) {
            glLoadIdentity();
            glTranslatef(dx, 0, 0);
            glfix::startRecording();
            glCallList(1);
            glFinish();
            EXPECT_EQ(glfix::drawCalls().size(), 0u) << "field at " << lie.offset << ", x " << dx;
            EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << "field at " << lie.offset << ", x " << dx;
        }
        for (int k = 0; k < 4; ++k)
            memcpy(draws[k] + lie.offset, &keep[k], 4);
    }
    // With the fields restored the same list draws again, so the edits did no lasting harm to the
    // records.
    glLoadIdentity();
    glfix::startRecording();
    glCallList(1);
    glFinish();
    EXPECT_NE(glfix::drawCalls().size(), 0u);
}

} // namespace

namespace {

// The limit applies to each request by itself, not to the running total.
size_t gAllocLimit = 0;
void *limitedAlloc(size_t n) { return n > gAllocLimit ? nullptr : malloc(n); }

} // namespace

// The optimised copy cannot be made: the list keeps no copy, runs without
// boxes, and draws what it draws with the optimiser off.
TEST(ArrayRecordLayout, OutOfMemoryAtTheOptimisedCopy)
{
    Ctx g;
    ASSERT_NE(g.gc, nullptr);
    std::vector<GLfloat> v(3 * 2000);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = (GLfloat)((i * 37) % 200) / 100.0f - 1.0f;
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, v.data());
    // Flattens the positions of all drawn vertices in drawing order, so two replays can be
    // compared value for value.
    auto drawn = [] {
        glfix::startRecording();
        glCallList(1);
        glFinish();
        std::vector<GLfloat> out;
        for (const glfix::DrawCall &c : glfix::drawCalls())
            for (const __glVertexRec &w : c.v)
                out.insert(out.end(), {w.ndc.x, w.ndc.y, w.ndc.z});
        return out;
    };
    compile([] { glDrawArrays(GL_TRIANGLES, 0, 2000); });
    __glListRec *l = *__glLookupList(g.gc, 1);
    // The same commands do get a copy under the normal allocator; otherwise the null headopt
    // further down would prove nothing.
    ASSERT_NE(l->headopt, nullptr);
    const std::vector<GLfloat> want = drawn();
    ASSERT_FALSE(want.empty());
    // Room for the list's own blocks, not for a copy with boxes besides.
    gAllocLimit = sizeof(__glListItemRec) + 24480;
    __glSetListAllocator(limitedAlloc);
    compile([] { glDrawArrays(GL_TRIANGLES, 0, 2000); });
    __glSetListAllocator(nullptr);
    // Failing to make the copy is not reported as an error, since the list itself was stored.
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    l = *__glLookupList(g.gc, 1);
    EXPECT_EQ(l->headopt, nullptr);
    EXPECT_EQ(drawn(), want);
    // Moved out of view, the list must still send nothing to the rasterizer, though it has no
    // boxes to reject it early.
    glTranslatef(10, 0, 0);
    glfix::startRecording();
    glCallList(1);
    glFinish();
    EXPECT_EQ(glfix::drawCalls().size(), 0u);
}
