// Lists of Begin/End groups that the optimiser may store as vertex runs,
// against immediate mode and against the same lists without runs
// (_OGL_DL_OPT_LVL=4,3ff: boxes but no runs) and without any optimisation:
// every vertex that reached the rasterizer and the feedback buffer, the
// errors, and the current values (and material, under colour material)
// left, bit for bit. The caller draws after the list without attributes of
// its own, so what the list left shows in its vertices too.
#include "list/run_cases.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace arrtest;
using runcase::Case;

namespace {

enum class How { Immediate, List, CompileAndExecute, InsideCallersBegin, WhileCompiling };

// Lines after the drawing, from the current values alone.
void callerAfter()
{
    glPushMatrix();
    glLoadIdentity();
    glBegin(GL_LINE_STRIP);
    glVertex3f(-0.3f, -0.2f, 0);
    glVertex3f(0.4f, 0.1f, 0.5f);
    glVertex3f(0.1f, 0.5f, -0.5f);
    glEnd();
    glPopMatrix();
}

Result draw(const Case &c, How how, const char *level)
{
    const Data d = makeData(c.f, c.count, 7);
    if (level)
        setenv("_OGL_DL_OPT_LVL", level, 1);
    else
        unsetenv("_OGL_DL_OPT_LVL");
    auto compile = [&](GLenum mode) {
        glNewList(1, mode);
        runcase::group(c, d);
        glEndList();
    };
    auto prepare = [&] {
        unsetenv("_OGL_DL_OPT_LVL");
        if (how == How::List || how == How::InsideCallersBegin || how == How::WhileCompiling)
            compile(GL_COMPILE);
    };
    std::vector<GLfloat> material(8);
    Result r = runDraw(c.run, prepare, [&] {
        switch (how) {
        case How::Immediate: runcase::group(c, d); break;
        case How::List: glCallList(1); break;
        case How::CompileAndExecute:
            // Drawn while compiled, then by the list.
            compile(GL_COMPILE_AND_EXECUTE);
            glCallList(1);
            break;
        case How::InsideCallersBegin:
            // The list's glBegin is an error; its vertices are the caller's.
            glBegin(GL_LINE_STRIP);
            glVertex2f(1, 1);
            glCallList(1);
            glVertex2f(2, 3);
            glEnd();
            break;
        case How::WhileCompiling:
            glNewList(2, GL_COMPILE_AND_EXECUTE);
            glCallList(1);
            glEndList();
            glCallList(2);
            break;
        }
        callerAfter();
        // What colour material left of the material, once all is drawn.
        glFinish();
        glGetMaterialfv(GL_FRONT, GL_DIFFUSE, material.data());
        glGetMaterialfv(GL_FRONT, GL_AMBIENT, material.data() + 4);
    });
    r.current.insert(r.current.end(), material.begin(), material.end());
    return r;
}

TEST(ListRuns, GroupsDrawAsTheirRecordsDo)
{
    for (const Case &c : runcase::cases()) {
        SCOPED_TRACE(c.what);
        const Result immediate = draw(c, How::Immediate, nullptr);
        EXPECT_TRUE(!immediate.verts.empty() || !immediate.feedback.empty());
        for (const char *level : {(const char *)nullptr, "4,3ff", "0"}) {
            SCOPED_TRACE(level ? level : "default");
            const Result listed = draw(c, How::List, level);
            EXPECT_EQ(difference(listed, immediate, c.compare()), "");
            EXPECT_EQ(listed.current, immediate.current);
        }
    }
}

// The list compiled and executed at once, called inside the caller's
// primitive, and called while another list is compiled and executed: as
// the same list without runs.
TEST(ListRuns, CallsInEveryModeAsWithoutRuns)
{
    for (const Case &c : runcase::cases()) {
        SCOPED_TRACE(c.what);
        for (How how : {How::CompileAndExecute, How::InsideCallersBegin, How::WhileCompiling}) {
            SCOPED_TRACE((int)how);
            const Result plain = draw(c, how, "4,3ff");
            const Result runs = draw(c, how, nullptr);
            EXPECT_EQ(difference(runs, plain, c.compare()), "");
            EXPECT_EQ(runs.current, plain.current);
        }
    }
}

// Two runs under their own boxes, one in the view and one far outside it
// (the whole-list box straddles, so each group is tested alone): the one
// outside is stepped over and still leaves its last attributes.
TEST(ListRuns, GroupOutsideTheViewSteppedOver)
{
    const Format f = fmt({3, GL_FLOAT}, {4, GL_FLOAT}, {3, GL_FLOAT}, {2, GL_FLOAT});
    const Case in{"in", f, "TCNV", GL_TRIANGLE_STRIP, 700, {}, {}, true};
    const Case out{"out", f, "NCTV", GL_TRIANGLES, 900, {}, {}, true};
    const Data dIn = makeData(f, in.count, 11);
    Data dOut = makeData(f, out.count, 12);
    for (long i = 0; i < out.count; i++) {
        GLfloat x;
        std::memcpy(&x, dOut.vertex.at(i), 4);
        x += 800.0f;
        std::memcpy(dOut.vertex.bytes.data() + i * dOut.vertex.stride, &x, 4);
    }
    auto both = [&] {
        runcase::group(in, dIn);
        runcase::group(out, dOut);
    };
    const RunState lit{OGL_RGBA | OGL_DEPTH, false, [] {
                           lightOn();
                           glEnable(GL_TEXTURE_2D);
                       }};
    auto listed = [&](const char *level) {
        if (level)
            setenv("_OGL_DL_OPT_LVL", level, 1);
        return runDraw(
            lit,
            [&] {
                unsetenv("_OGL_DL_OPT_LVL");
                glNewList(1, GL_COMPILE);
                both();
                glEndList();
            },
            [&] {
                glCallList(1);
                callerAfter();
            });
    };
    const Result immediate = runDraw(lit, [] {}, [&] {
        both();
        callerAfter();
    });
    const Compare all{true, false, true, false};
    ASSERT_FALSE(immediate.verts.empty());
    for (const char *level : {(const char *)nullptr, "4,3ff"}) {
        const Result r = listed(level);
        EXPECT_EQ(difference(r, immediate, all), "");
        EXPECT_EQ(r.current, immediate.current);
    }
}

} // namespace
