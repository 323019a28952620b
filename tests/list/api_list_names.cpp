// List names as the store grows and shrinks: many lists defined in runs and
// scattered, ranges deleted with holes in them, names handed out after
// deletions, huge reserved ranges. Every list sets the current colour from
// its own name, so a call shows which list (if any) it reached; glIsList
// and glGenLists are checked against a model of the reserved names.
#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <set>

namespace {

// The name's bytes as a colour, read back exactly.
void defineNamed(GLuint name)
{
    glNewList(name, GL_COMPILE);
    glColor4ub((GLubyte)name, (GLubyte)(name >> 8), (GLubyte)(name >> 16), (GLubyte)(name >> 24));
    glEndList();
}

uint64_t currentName()
{
    GLfloat c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    uint64_t n = 0;
    for (int i = 3; i >= 0; i--)
        n = n << 8 | (uint64_t)(c[i] * 255.0f + 0.5f);
    return n;
}

// What glCallList(name) reached: the list's name, or kNone.
constexpr uint64_t kNone = 0xFFFFFFFFull + 1;
uint64_t called(GLuint name)
{
    glColor4f(0, 0, 0, 0);  // name 0, which is never a list
    glCallList(name);
    const uint64_t n = currentName();
    return n == 0 ? kNone : n;
}

// Reserved names as disjoint ranges [start, end), merged when they touch,
// handed out first fit from name 1.
struct Names {
    std::map<uint64_t, uint64_t> r;
    std::set<GLuint> defined;

    void reserve(uint64_t lo, uint64_t hi)
    {
        auto it = r.upper_bound(lo);
        if (it != r.begin() && std::prev(it)->second >= lo) {
            --it;
            lo = it->first;
        }
        while (it != r.end() && it->first <= hi) {
            hi = std::max(hi, it->second);
            it = r.erase(it);
        }
        r[lo] = hi;
    }
    void unreserve(uint64_t lo, uint64_t hi)
    {
        auto it = r.upper_bound(lo);
        if (it != r.begin() && std::prev(it)->second > lo)
            --it;
        while (it != r.end() && it->first < hi) {
            const uint64_t a = it->first, b = it->second;
            it = r.erase(it);
            if (a < lo)
                r[a] = lo;
            if (b > hi)
                r[hi] = b;
        }
        defined.erase(defined.lower_bound((GLuint)lo), hi > 0xFFFFFFFFull ? defined.end()
                                                                          : defined.lower_bound((GLuint)hi));
    }
    bool reserved(uint64_t n) const
    {
        auto it = r.upper_bound(n);
        return it != r.begin() && std::prev(it)->second > n;
    }
    GLuint gen(uint64_t n)
    {
        uint64_t from = 1;  // where the free names before it start
        for (auto it = r.begin();; ++it) {
            const uint64_t to = it == r.end() ? 0xFFFFFFFFull + 1 : it->first;
            if (to >= from + n) {
                reserve(from, from + n);
                return (GLuint)from;
            }
            if (it == r.end())
                return 0;
            from = it->second;
        }
    }
};

class ListNames : public ::testing::Test {
protected:
    glfix::GLContext g{OGL_RGBA, 4, 4};
    Names model;

    void define(GLuint name)
    {
        defineNamed(name);
        model.reserve(name, (uint64_t)name + 1);
        model.defined.insert(name);
    }
    void erase(GLuint list, GLsizei range)
    {
        glDeleteLists(list, range);
        model.unreserve(list, (uint64_t)list + (uint64_t)range);
    }
    // A name against the model: glIsList and what a call reaches.
    void expectName(uint64_t n)
    {
        ASSERT_EQ(glIsList((GLuint)n), model.reserved(n) ? GL_TRUE : GL_FALSE) << "glIsList(" << n << ")";
        ASSERT_EQ(called((GLuint)n), model.defined.count((GLuint)n) ? n : kNone) << "glCallList(" << n << ")";
    }
    void expectSpan(uint64_t lo, uint64_t hi)
    {
        for (uint64_t n = lo; n < hi; n++)
            ASSERT_NO_FATAL_FAILURE(expectName(n));
    }
    // The scattered names of the first test and their neighbours.
    void expectScattered()
    {
        for (GLuint i = 0; i < 3000; i++)
            for (GLuint d = 0; d < 2; d++)
                ASSERT_NO_FATAL_FAILURE(expectName(100000 + i * 37u + d));
    }
};

// Thousands of lists in one run and scattered over the name space, through
// every growth of the store, each found as itself; deleting every other one
// and then whole spans leaves exactly the rest.
TEST_F(ListNames, ManyListsAcrossGrowthAndDeletion)
{
    const GLuint base = glGenLists(6000);
    ASSERT_EQ(base, model.gen(6000));
    for (GLuint i = 0; i < 6000; i++)
        define(base + i);
    // Scattered names, in an order that is neither ascending nor a run.
    for (GLuint i = 0; i < 3000; i++)
        define(100000 + (GLuint)((uint64_t)i * 7919u % 3000u) * 37u);
    define(0xFFFFFFFFu);
    expectSpan(0, 6100);
    expectScattered();
    EXPECT_EQ(called(0xFFFFFFFFu), 0xFFFFFFFFull);
    for (GLuint i = 0; i < 6000; i += 2)
        erase(base + i, 1);
    expectSpan(0, 6100);
    // Spans over holes, over names never reserved and past the last name.
    erase(base + 1000, 2001);
    erase(99000, 50000);
    erase(0xFFFFFFF0u, 16);
    expectSpan(0, 6100);
    expectScattered();
    expectSpan(0xFFFFFFF0u, 0xFFFFFFFFull + 1);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Names handed out after deletions fill the gaps first fit, as the model
// says, through many rounds of defining and deleting.
TEST_F(ListNames, GenAfterDeletesFillsTheGapsFirstFit)
{
    uint32_t seed = 12345;
    auto rnd = [&](uint32_t m) {
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % m;
    };
    for (int round = 0; round < 3000; round++) {
        switch (rnd(4)) {
        case 0: {
            const GLsizei n = (GLsizei)(1 + rnd(40));
            const GLuint got = glGenLists(n);
            ASSERT_EQ(got, model.gen((uint64_t)n)) << "round " << round;
            break;
        }
        case 1:
            define(1 + rnd(5000));
            break;
        case 2:
            erase(1 + rnd(5000), (GLsizei)rnd(60));
            break;
        case 3: {
            const GLuint n = 1 + rnd(5000);
            ASSERT_EQ(glIsList(n), model.reserved(n) ? GL_TRUE : GL_FALSE) << "round " << round;
            break;
        }
        }
    }
    expectSpan(0, 5100);
}

// Reserving and deleting huge ranges costs what the lists cost, and the
// answers at their edges are exact.
TEST_F(ListNames, HugeRangesAreExactAtTheirEdges)
{
    struct Case {
        GLsizei reserve;   // glGenLists first
        GLuint del;        // then glDeleteLists(del, count)
        GLsizei count;
    };
    const Case cases[] = {
        {0x40000000, 1, 0x40000000},           // the whole of it
        {0x40000000, 2, 0x3FFFFFFE},           // all but both ends
        {0x7FFFFFFF, 0x10000000, 0x7FFFFFFF},  // from inside to past its end
        {1000, 500, 0x7FFFFFFF},               // a small one, a huge span
    };
    for (const Case &c : cases) {
        glfix::GLContext fresh{OGL_RGBA, 4, 4};
        Names m;
        ASSERT_EQ(glGenLists(c.reserve), m.gen((uint64_t)c.reserve));
        // A few lists inside, one at each end.
        const GLuint last = (GLuint)c.reserve;
        for (GLuint n : {1u, 2u, last / 2, last - 1, last}) {
            defineNamed(n);
            m.defined.insert(n);
        }
        glDeleteLists(c.del, c.count);
        m.unreserve(c.del, (uint64_t)c.del + (uint64_t)c.count);
        for (uint64_t n : {(uint64_t)0, (uint64_t)1, (uint64_t)2, (uint64_t)3, (uint64_t)c.del - 1, (uint64_t)c.del, (uint64_t)last / 2,
                           (uint64_t)last - 1, (uint64_t)last, (uint64_t)last + 1}) {
            EXPECT_EQ(glIsList((GLuint)n), m.reserved(n) ? GL_TRUE : GL_FALSE) << c.reserve << " " << n;
            EXPECT_EQ(called((GLuint)n), m.defined.count((GLuint)n) ? n : kNone) << c.reserve << " " << n;
        }
        // What is handed out next agrees too.
        EXPECT_EQ(glGenLists(5), m.gen(5)) << c.reserve;
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
}

} // namespace
