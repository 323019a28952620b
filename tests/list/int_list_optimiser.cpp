// The optimiser's copy of a list: where its box records stand, what they
// hold, the whole-list box, and when no copy is made; the settings read
// from the environment.
#include "gl_fixture.h"
#include "list/core_rows.h"
#include "list/records.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <vector>

namespace {

// As a record this takes 32 bytes: a header word, the flags and six floats. The vertex count is
// not stored there; boxesOf works it out.
struct Box {
    GLuint flags;
    GLfloat mn[3], mx[3];
    int vertsAfter = 0;  // vertex records up to the next box
};

// Gives null for a name without a list.
__glListRec *listOf(GLuint name)
{
    __glListRec **s = __glLookupList(__gl.context, name);
    return s ? *s : nullptr;
}

// The box records of the copy, each with the vertex records it covers.
std::vector<Box> boxesOf(const __glListRec *l)
{
    std::vector<Box> r;
    // An empty result can mean either no copy or a copy without boxes, so tests that care check
    // headopt themselves.
    if (!l->headopt)
        return r;
    // The copy is read as one single item, unlike the chain of items in the list proper.
    const GLubyte *p = __glItemData(l->headopt), *end = p + l->headopt->size;
    while (p < end) {
        GLuint len;
        const GLubyte *payload = __glRecordPayload(p, &len);
        const GLuint op = __glRecordOpcode(p);
        // Opcode 202 is the box record: flags at payload offset 0, the minimum corner at 4 and the
        // maximum at 16.
        if (op == 202) {
            Box b;
            b.flags = __glLoad32(payload);
            for (int i = 0; i < 3; i++) {
                b.mn[i] = __glLoad<GLfloat>(payload + 4 + 4 * i);
                b.mx[i] = __glLoad<GLfloat>(payload + 16 + 4 * i);
            }
            r.push_back(b);
        } else if (op >= 64 && op <= 71 && !r.empty()) {
            r.back().vertsAfter++;
        }
        p = payload + len;
    }
    return r;
}

// Each triangle spans y from -0.5 to 0.5 and z from 0 to 0.25. Its last vertex stays at x0 while
// the others drift by 0.001 per triangle, so a group's minimum x is x0 and its maximum tells how
// far it reaches.
void triangles(int n, float x0 = 0)
{
    for (int i = 0; i < n; i++) {
        glBegin(GL_TRIANGLES);
        glVertex3f(x0 + 0.001f * i, 0, 0);
        glVertex3f(x0 + 0.001f * i + 0.01f, -0.5f, 0.25f);
        glVertex2f(x0, 0.5f);
        glEnd();
    }
}

TEST(ListOptimiser, GroupsCloseAtThePrimitiveEndThatReachesTheLimit)
{
    glfix::GLContext g;
    glNewList(1, GL_COMPILE);
    // 9000 vertices against a limit of 576, which is 192 whole triangles: 15 full groups hold 8640
    // and the sixteenth the remaining 360.
    triangles(3000);
    glEndList();
    const __glListRec *l = listOf(1);
    ASSERT_NE(l->headopt, nullptr);
    auto boxes = boxesOf(l);
    ASSERT_EQ(boxes.size(), 16u);
    for (size_t i = 0; i < 15; i++)
        EXPECT_EQ(boxes[i].vertsAfter, 576);
    EXPECT_EQ(boxes[15].vertsAfter, 360);
    for (const Box &b : boxes) {
        EXPECT_EQ(b.flags, 1u);
        EXPECT_EQ(b.mn[2], 0.0f);
        EXPECT_EQ(b.mx[2], 0.25f);
        EXPECT_EQ(b.mn[1], -0.5f);
    }
    EXPECT_EQ(l->globalBBox.flags, 1);
    EXPECT_EQ(l->globalBBox.x[0], 0.0f);
    // The far edge belongs to the second vertex of the last triangle, about 3.009; the sum is
    // rounded, hence the tolerant comparison.
    EXPECT_FLOAT_EQ(l->globalBBox.x[1], 0.001f * 2999 + 0.01f);
    // The copy holds every record of the list and the boxes.
    EXPECT_EQ((GLuint)l->headopt->size, l->listSize + 16 * 32);
}

TEST(ListOptimiser, SmallOrUnboxableListsGetNoCopy)
{
    glfix::GLContext g;
    // 136 triangles of 60 bytes and one glColor: 8176 bytes, under 8192.
    glNewList(1, GL_COMPILE);
    triangles(136);
    glColor3f(1, 1, 1);
    glEndList();
    EXPECT_LT(listOf(1)->listSize, 8192u);
    EXPECT_EQ(listOf(1)->headopt, nullptr);
    EXPECT_EQ(listOf(1)->optFlags & 0x200, 0);
    // Each extra command follows 300 triangles, about 18000 bytes, so the list's size cannot be
    // the reason that it gets no copy.
    struct {
        const char *what;
        void (*extra)();
    } rows[] = {
        {"list call", [] { glCallList(1); }},
        {"four-component vertex", [] { glBegin(GL_POINTS); glVertex4f(0, 0, 0, 2); glEnd(); }},
        {"evaluator", [] { glEvalCoord1f(0.5f); }},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.what);
        glNewList(2, GL_COMPILE);
        triangles(300);
        r.extra();
        glEndList();
        EXPECT_EQ(listOf(2)->headopt, nullptr);
    }
    // The counterpart: 200 plain triangles, about 12000 bytes, do get a copy.
    glNewList(3, GL_COMPILE);
    triangles(200);
    glEndList();
    EXPECT_NE(listOf(3)->headopt, nullptr);
}

TEST(ListOptimiser, MatrixAndClipPlaneRecordsSplitGroupsAndVoidTheListBox)
{
    glfix::GLContext g;
    static const GLdouble eq[4] = {1, 0, 0, 0};
    for (int k = 0; k < 2; k++) {
        glNewList(1, GL_COMPILE);
        // 300 vertices stay below the limit of 576, so the split must come from the record in
        // between, while both halves together are large enough for a copy.
        triangles(100);
        if (k == 0)
            glTranslatef(5, 0, 0);
        else
            glClipPlane(GL_CLIP_PLANE0, eq);
        // Starting at x = 2 keeps the halves apart: the first ends near 0.109, so a box that mixed
        // them would fail one of the two checks below.
        triangles(100, 2.0f);
        glEndList();
        const __glListRec *l = listOf(1);
        auto boxes = boxesOf(l);
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].vertsAfter, 300);
        EXPECT_EQ(boxes[0].mx[0] < 2.0f, true);
        EXPECT_EQ(boxes[1].mn[0], 2.0f);
        // Boxes from before and after a translation are not in the same coordinates, so they
        // cannot be joined into one for the list.
        EXPECT_EQ(l->globalBBox.flags, 0);
    }
}

// Vertices drawn once the box budget is spent are covered by a final box
// with flags 0, and the whole-list box is given up.
TEST(ListOptimiser, SpentBudgetEndsWithABoxThatTurnsBoxingOff)
{
    glfix::GLContext g;
    // Set on the live context, after its settings were read. With a limit of 3 each triangle
    // closes a group, and 3000 boxes would need 96000 bytes.
    g.gc->list.maxBBoxVerts = 3;
    glNewList(1, GL_COMPILE);
    triangles(3000);
    glEndList();
    const __glListRec *l = listOf(1);
    auto boxes = boxesOf(l);
    // About 180000 bytes of list give 2812 + 256 = 3068 bytes for boxes, some 95 of them. The
    // extra 32 allowed below is for the closing box.
    const GLuint budget = l->listSize / 64 + 256;
    ASSERT_GT(boxes.size(), 2u);
    EXPECT_LE(boxes.size() * 32, budget + 32);
    EXPECT_EQ(boxes.back().flags, 0u);
    EXPECT_GT(boxes.back().vertsAfter, 3);
    int covered = 0;
    // Written as i + 1 < size because size() - 1 would wrap around for an empty vector.
    for (size_t i = 0; i + 1 < boxes.size(); i++)
        covered += boxes[i].vertsAfter;
    // The sum shows that no vertex was lost or left ahead of the first box when boxing stopped.
    EXPECT_EQ(covered + boxes.back().vertsAfter, 9000);
    EXPECT_EQ(l->globalBBox.flags, 0);
}

// A list whose groups never saw a vertex has no whole-list box to test.
TEST(ListOptimiser, EmptyGroupsLeaveNoListBox)
{
    glfix::GLContext g;
    glNewList(1, GL_COMPILE);
    // Enough pairs for the list to earn a copy, which the assertion confirms, though nothing ever
    // widens a box.
    for (int i = 0; i < 1000; i++) {
        glBegin(GL_TRIANGLES);
        glEnd();
    }
    glEndList();
    const __glListRec *l = listOf(1);
    ASSERT_NE(l->headopt, nullptr);
    EXPECT_EQ(l->globalBBox.flags, 0);
}

// Rectangles stand for their corners.
TEST(ListOptimiser, RectanglesWidenTheirGroup)
{
    glfix::GLContext g;
    glNewList(1, GL_COMPILE);
    // 600 vertices fill one group of 576 and leave 24 for a second, so the rectangle lands in the
    // last box.
    triangles(200);
    glRectf(-3, -4, 5, 6);
    glEndList();
    auto boxes = boxesOf(listOf(1));
    ASSERT_FALSE(boxes.empty());
    // The triangles reach neither x = -3 nor y = 6, so these bounds can only come from the
    // rectangle's corners.
    EXPECT_EQ(boxes.back().mn[0], -3.0f);
    EXPECT_EQ(boxes.back().mx[1], 6.0f);
    EXPECT_EQ(listOf(1)->globalBBox.y[0], -4.0f);
}

// --- settings ----------------------------------------------------------------

TEST(ListSettings, LevelTableAndBoxLimitFromTheEnvironment)
{
    // A number after the comma replaces the level's flags and is read as hexadecimal. Numbers
    // outside the table give 0, while text that is no number acts like an unset variable.
    struct {
        const char *level;
        GLuint flags;
    } levels[] = {{nullptr, 0xFFFF}, {"0", 0}, {"1", 0xF}, {"2", 0xFF}, {"3", 0xFFFF}, {"4,300", 0x300},
                  {"4", 0xFFFF}, {"7", 0}, {"-1", 0}, {"junk", 0xFFFF}};
    for (auto &r : levels) {
        SCOPED_TRACE(r.level ? r.level : "unset");
        if (r.level)
            setenv("_OGL_DL_OPT_LVL", r.level, 1);
        else
            unsetenv("_OGL_DL_OPT_LVL");
        // Created after the variable is set, and anew for each row, because the settings are taken
        // up when a context is made.
        glfix::GLContext g;
        EXPECT_EQ(g.gc->list.optFlags, r.flags);
    }
    // The environment belongs to the whole process, so a value left behind would change the
    // contexts of later tests.
    unsetenv("_OGL_DL_OPT_LVL");
    // Zero, negative numbers and text fall back to the default of 576, the limit that the grouping
    // tests above count on.
    struct {
        const char *v;
        GLint n;
    } limits[] = {{"0", 576}, {"-5", 576}, {"1000", 1000}, {"x", 576}};
    for (auto &r : limits) {
        setenv("_OGL_MAX_BBOX_VERTS", r.v, 1);
        glfix::GLContext g;
        EXPECT_EQ(g.gc->list.maxBBoxVerts, r.n) << r.v;
    }
    unsetenv("_OGL_MAX_BBOX_VERTS");
}

} // namespace
