// The optimiser's vertex runs: which Begin/End groups it stores as one run
// record, and the layout of that record.
#include "list/run_cases.h"
#include "array/vertex_runs.h"
#include "list/records.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// The records of the list the executor runs, as (opcode, payload) pairs.
std::vector<std::pair<GLuint, const GLubyte *>> recordsRun(GLuint name)
{
    std::vector<std::pair<GLuint, const GLubyte *>> out;
    __glListRec **s = __glLookupList(__gl.context, name);
    // A name without a list gives an empty result, which runsIn() counts as no runs.
    if (!s)
        return out;
    const __glListRec *l = *s;
    // The optimised chain is walked when there is one, otherwise the list's own records.
    for (const __glListItemRec *b = l->headopt ? l->headopt : l->headdata; b; b = b->nextitem) {
        const GLubyte *p = __glItemData(b), *end = p + b->size;
        while (p < end) {
            GLuint len;
            const GLubyte *payload = __glRecordPayload(p, &len);
            // The payload pointers lead into the list's own blocks, so they are good only while
            // the list exists.
            out.push_back({__glRecordOpcode(p), payload});
            // len covers the payload alone; the payload pointer has already passed the header,
            // which is 4 bytes in the short form and 8 in the long.
            p = payload + len;
        }
    }
    return out;
}

int runsIn(GLuint name)
{
    int n = 0;
    for (auto &r : recordsRun(name))
        n += r.first == __GL_OP_VERTEX_RUN;
    return n;
}

TEST(ListRuns, WhichGroupsBecomeRuns)
{
    for (const runcase::Case &c : runcase::cases()) {
        SCOPED_TRACE(c.what);
        // Just the visual mode is taken from the run state; its set-up is not run here, so the
        // expected result has to hold without it.
        glfix::GLContext g(c.run.mode, 16, 16);
        const arrtest::Data d = arrtest::makeData(c.f, c.count, 3);
        glNewList(1, GL_COMPILE);
        runcase::group(c, d);
        glEndList();
        EXPECT_EQ(runsIn(1), c.converts ? 1 : 0);
    }
}

// Runs need the optimiser's runs bit; the list's own records stay.
TEST(ListRuns, OnlyWithTheRunsBit)
{
    // Relies on the table's first row being one that converts.
    const runcase::Case c = runcase::cases()[0];
    const arrtest::Data d = arrtest::makeData(c.f, c.count, 3);
    // A hex mask may follow the level: 4,3ff has the ten bits below 0x400 and gives no run, 4,400
    // has that bit alone and gives one.
    const struct {
        const char *level;
        bool runs;
    } levels[] = {{"0", false}, {"2", false}, {"4,3ff", false}, {"4,400", true}, {"3", true}};
    for (const auto &lv : levels) {
        SCOPED_TRACE(lv.level);
        // The level has to be in place while the context is created; it is removed right after,
        // before the list is compiled, so later tests do not inherit it.
        setenv("_OGL_DL_OPT_LVL", lv.level, 1);
        glfix::GLContext g;
        unsetenv("_OGL_DL_OPT_LVL");
        glNewList(1, GL_COMPILE);
        runcase::group(c, d);
        glEndList();
        EXPECT_EQ(runsIn(1), lv.runs ? 1 : 0);
        __glListRec **l = __glLookupList(__gl.context, 1);
        ASSERT_TRUE(l && *l);
        // The list's own records keep their Begin.
        EXPECT_EQ(__glRecordOpcode(__glItemData((*l)->headdata)), 3u);
    }
}

TEST(ListRuns, RecordLayout)
{
    glfix::GLContext g;
    glNewList(1, GL_COMPILE);
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < 40; i++) {
        glTexCoord1f(0.5f * (float)i);
        glColor3ub((GLubyte)i, 7, 200);
        glNormal3f(0, 0, (float)i);
        glVertex2f((float)i, 1.0f);
    }
    glEnd();
    glEndList();
    const auto recs = recordsRun(1);
    ASSERT_EQ(recs.size(), 1u);
    const GLubyte *p = recs[0].second;
    // The payload follows two words, the long-form header and the length.
    EXPECT_EQ(__glLoad32(p - 8), 0x800000D1u);
    // 4 bytes of order, 72 of descriptor, then 40 vertices of 40 bytes: 4 + 72 + 1600 = 1676.
    const GLuint bytes = 4 + 72 + 40 * (12 + 4 + 16 + 8);
    EXPECT_EQ(__glLoad32(p - 4), bytes);
    const GLubyte order[4] = {49, 10, 29, 65};
    EXPECT_EQ(std::memcmp(p, order, 4), 0);
    __glVertexArraysRec d;
    std::memcpy(&d, p + 4, sizeof d);
    EXPECT_EQ(d.mode, (GLenum)GL_LINE_STRIP);
    EXPECT_EQ(d.first, 0);
    EXPECT_EQ(d.count, 40);
    EXPECT_EQ(d.vaEnables, 0x35u);
    EXPECT_EQ(d.fastIndex, 0x10u | (1u << 2) | (2u << 5) | 1u);
    EXPECT_EQ(d.slowIndex, (4u << 4) | (10u << 7) | (15u << 12) | 7u);
    EXPECT_EQ(d.normalBytesPerElt, 12);
    EXPECT_EQ(d.colorBytesPerElt, 4);
    EXPECT_EQ(d.texCoordBytesPerElt, 16);
    EXPECT_EQ(d.vertexBytesPerElt, 8);
    EXPECT_EQ(d.normalArraySize + d.colorArraySize + d.texCoordArraySize + d.vertexArraySize, 40 * 40);
    EXPECT_EQ(d.indexArraySize + d.edgeFlagArraySize, 0);
    // Blocks: normal, colour, texture, vertex. Vertex 3 of each.
    const GLubyte *b = p + 4 + 72;
    const GLfloat n[3] = {0, 0, 3};
    EXPECT_EQ(std::memcmp(b + 3 * 12, n, 12), 0);
    b += 40 * 12;
    const GLubyte c[4] = {3, 7, 200, 255};
    EXPECT_EQ(std::memcmp(b + 3 * 4, c, 4), 0);
    b += 40 * 4;
    // Vertex 3 gives 0.5 * 3 = 1.5; the one coordinate sent is filled up to four with 0, 0, 1, as
    // the colour above is with alpha 255.
    const GLfloat t[4] = {1.5f, 0, 0, 1};
    EXPECT_EQ(std::memcmp(b + 3 * 16, t, 16), 0);
    b += 40 * 16;
    const GLfloat v[2] = {3, 1};
    EXPECT_EQ(std::memcmp(b + 3 * 8, v, 8), 0);
}

} // namespace
