// Draw records of lists with bounding boxes against the same lists with the
// optimiser off (_OGL_DL_OPT_LVL=0), side by side: a record wholly outside
// the view (time per call, next to an empty glBegin/glEnd pair), wholly
// inside and across it (items are vertices). Both faces are culled, so the
// pipeline alone is measured. A group of draw records whose box is outside
// is stepped over; one that also holds a record of another kind (here a
// glPassThrough, which does nothing outside feedback) is walked, and each
// of its draw records takes the outside path (Begin and End only); in
// groups of two records and of sixteen.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <benchmark/benchmark.h>

#include "../tests/gl_fixture.h"

#include <cstdlib>
#include <vector>

namespace {

constexpr int kTriangles = 3000;
constexpr int kVertices = 3 * kTriangles;
constexpr int kRecords = 64; // records of the second and third lists

struct Scene : glfix::GLContext {
    std::vector<GLfloat> v;
    GLuint list = 0;

    static const char *level(bool boxes)
    {
        if (boxes)
            unsetenv("_OGL_DL_OPT_LVL");
        else
            setenv("_OGL_DL_OPT_LVL", "0", 1);
        return "";
    }

    // Triangles over [-0.9, 0.9] in x and y.
    explicit Scene(bool boxes) : GLContext((level(boxes), OGL_RGBA | OGL_DEPTH), 256, 256), v(3 * kVertices)
    {
        unsetenv("_OGL_DL_OPT_LVL");
        if (!c)
            return;
        for (int i = 0; i < kTriangles; ++i) {
            const float x = -0.9f + 1.8f * (float)(i % 60) / 60.0f;
            const float y = -0.9f + 1.8f * (float)(i / 60) / 50.0f;
            const float p[9] = {x, y, 0, x + 0.02f, y, 0, x, y + 0.02f, 0};
            for (int k = 0; k < 9; ++k)
                v[9 * i + k] = p[k];
        }
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT_AND_BACK);
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(3, GL_FLOAT, 0, v.data());
        list = glGenLists(4);
        glNewList(list, GL_COMPILE);
        glDrawArrays(GL_TRIANGLES, 0, kVertices);
        glEndList();
        glNewList(list + 1, GL_COMPILE);
        for (int k = 0; k < kRecords; ++k)
            glDrawArrays(GL_TRIANGLES, 0, kVertices);
        glEndList();
        // Groups of two records of 300 vertices with a glPassThrough between.
        glNewList(list + 2, GL_COMPILE);
        for (int k = 0; k < kRecords; ++k) {
            glDrawArrays(GL_TRIANGLES, 0, 300);
            if (k % 2 == 0)
                glPassThrough(0);
        }
        glEndList();
        // Groups of sixteen such records with one glPassThrough: the walk's
        // cost per record with little of the group's own around it.
        glNewList(list + 3, GL_COMPILE);
        for (int k = 0; k < kRecords; ++k) {
            glDrawArrays(GL_TRIANGLES, 0, 300);
            if (k % 16 == 0)
                glPassThrough(0);
        }
        glEndList();
    }
};

void BM_EmptyBeginEnd(benchmark::State &state)
{
    glfix::GLContext ctx(OGL_RGBA | OGL_DEPTH, 256, 256);
    if (!ctx.c) {
        state.SkipWithError("no context");
        return;
    }
    for (auto _ : state) {
        glBegin(GL_TRIANGLES);
        glEnd();
    }
}
BENCHMARK(BM_EmptyBeginEnd);

// What a call of a list costs by itself: a list of one glPassThrough.
void BM_CallListOfOneRecord(benchmark::State &state)
{
    glfix::GLContext ctx(OGL_RGBA | OGL_DEPTH, 256, 256);
    if (!ctx.c) {
        state.SkipWithError("no context");
        return;
    }
    const GLuint list = glGenLists(1);
    glNewList(list, GL_COMPILE);
    glPassThrough(0);
    glEndList();
    for (auto _ : state)
        glCallList(list);
}
BENCHMARK(BM_CallListOfOneRecord);

// Where the list is called: its box outside the view, inside, across.
enum Where { Outside, Inside, Across };

void place(Where w)
{
    glLoadIdentity();
    if (w == Outside)
        glTranslatef(5, 0, 0);
    else if (w == Across)
        glTranslatef(0.5f, 0, 0);
}

void run(benchmark::State &state, bool boxes, Where where)
{
    Scene s(boxes);
    if (!s.c) {
        state.SkipWithError("no context");
        return;
    }
    place(where);
    for (auto _ : state) {
        glCallList(s.list);
        if (where != Outside)
            glFlush();
    }
    if (where != Outside)
        state.SetItemsProcessed(state.iterations() * kVertices);
}

// Per record of a list of 64 such records: each its own group (list 1),
// or two to a group that cannot be stepped over (list 2).
void outsideRecords(benchmark::State &state, bool boxes, GLuint which = 1)
{
    Scene s(boxes);
    if (!s.c) {
        state.SkipWithError("no context");
        return;
    }
    place(Outside);
    for (auto _ : state)
        glCallList(s.list + which);
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void BM_OutsideBounded(benchmark::State &state) { run(state, true, Outside); }
void BM_OutsideUnbounded(benchmark::State &state) { run(state, false, Outside); }
void BM_OutsideBoundedPerRecord(benchmark::State &state) { outsideRecords(state, true); }
void BM_OutsideUnboundedPerRecord(benchmark::State &state) { outsideRecords(state, false); }
void BM_OutsideWalkedPerRecord(benchmark::State &state) { outsideRecords(state, true, 2); }
void BM_OutsideWalkedLongGroupsPerRecord(benchmark::State &state) { outsideRecords(state, true, 3); }
BENCHMARK(BM_OutsideBoundedPerRecord);
BENCHMARK(BM_OutsideWalkedPerRecord);
BENCHMARK(BM_OutsideWalkedLongGroupsPerRecord);
BENCHMARK(BM_OutsideUnboundedPerRecord)->Unit(benchmark::kMillisecond);
void BM_InsideBounded(benchmark::State &state) { run(state, true, Inside); }
void BM_InsideUnbounded(benchmark::State &state) { run(state, false, Inside); }
void BM_AcrossBounded(benchmark::State &state) { run(state, true, Across); }
void BM_AcrossUnbounded(benchmark::State &state) { run(state, false, Across); }
BENCHMARK(BM_OutsideBounded);
BENCHMARK(BM_OutsideUnbounded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsideBounded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InsideUnbounded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AcrossBounded)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AcrossUnbounded)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
