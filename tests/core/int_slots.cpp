// The slot list is the single source of the dispatch table's layout, the
// fillers and the gl entry points; an entry out of place or of the wrong type
// would send a command to another command's handler, so it is checked here.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <type_traits>

#include "kelpan/slots.h"

namespace {

// Each list entry expands to its own index and a comma, so kIndices holds the written numbers in
// list order.
#define SLOT_INDEX(index, Name, glname, Ret, params, args, flags) index,
constexpr int kIndices[] = {KGL_SLOTS(SLOT_INDEX)};
#undef SLOT_INDEX

// Context slots have no gl name; their glname field repeats the slot name, which a test below
// relies on.
#define SLOT_GLNAME(index, Name, glname, Ret, params, args, flags) #glname,
constexpr const char *kGlNames[] = {KGL_SLOTS(SLOT_GLNAME)};
#undef SLOT_GLNAME

static_assert(sizeof(kIndices) / sizeof(kIndices[0]) == KGL_SLOT_COUNT);
// Pins the size, so adding or dropping a slot stops the build until this number is changed as
// well.
static_assert(KGL_SLOT_COUNT == 368);

// Every filler has exactly the type of the slot it is meant for.
#define SLOT_FILLER_TYPE(index, Name, glname, Ret, params, args, flags)                            \
    static_assert(std::is_same_v<decltype(kgl::nop_for(decltype(__glProcTable::Name){})),         \
                                 decltype(__glProcTable::Name)>);                                  \
    static_assert(std::is_same_v<decltype(kgl::invalid_for(decltype(__glProcTable::Name){})),     \
                                 decltype(__glProcTable::Name)>);                                  \
    static_assert(std::is_same_v<decltype(__glProcTable::Name), Ret(*) params>);
// Expands to three checks per slot. The last ties the member's type to the Ret and params written
// in the list, so a wrong signature fails at compile time.
KGL_SLOTS(SLOT_FILLER_TYPE)
#undef SLOT_FILLER_TYPE

// The exported prototypes that applications see agree with the table.
#define SLOT_MATCHES_GL_H(index, Name, glname, Ret, params, args, flags) \
    KGL_IF_API(flags, static_assert(std::is_same_v<decltype(&::glname), decltype(__glProcTable::Name)>);)
KGL_SLOTS(SLOT_MATCHES_GL_H)
#undef SLOT_MATCHES_GL_H

// The graphics-context slots' signatures, and the counted EXT forms.
static_assert(std::is_same_v<decltype(__glProcTable::Move), void (*)(GLfloat, GLfloat, GLfloat)>);
static_assert(std::is_same_v<decltype(__glProcTable::Draw), void (*)(GLfloat, GLfloat, GLfloat)>);
static_assert(std::is_same_v<decltype(__glProcTable::BitColorMask), void (*)(GLint, GLint, GLint)>);
static_assert(std::is_same_v<decltype(__glProcTable::RasposColor), void (*)(void)>);
static_assert(std::is_same_v<decltype(__glProcTable::OutEnable), void (*)(GLenum)>);
static_assert(std::is_same_v<decltype(__glProcTable::SwapTmesh), void (*)(void)>);
// The two GLsizei arguments are the stride and then the count; the types alone would not reveal a
// swap.
static_assert(std::is_same_v<decltype(__glProcTable::VertexPointerEXT),
                             void (*)(GLint, GLenum, GLsizei, GLsizei, const GLvoid *)>);
static_assert(std::is_same_v<decltype(__glProcTable::EdgeFlagPointerEXT),
                             void (*)(GLsizei, GLsizei, const GLboolean *)>);
static_assert(std::is_same_v<decltype(__glProcTable::GetString), const GLubyte *(*)(GLenum)>);
static_assert(std::is_same_v<decltype(__glProcTable::AreTexturesResident),
                             GLboolean (*)(GLsizei, const GLuint *, GLboolean *)>);

// Entries of the matching kind expand to +1 and the rest to nothing, so 0 followed by the list is
// a sum. The two totals, 350 and 18, add up to the 368 slots.
#define SLOT_IS_API(index, Name, glname, Ret, params, args, flags) KGL_IF_API(flags, +1)
#define SLOT_IS_GC(index, Name, glname, Ret, params, args, flags) KGL_IF_GC(flags, +1)
static_assert(0 KGL_SLOTS(SLOT_IS_API) == 350);
static_assert(0 KGL_SLOTS(SLOT_IS_GC) == 18);
#undef SLOT_IS_API
#undef SLOT_IS_GC

// Forwarders generated the way the API library generates its entry points:
// each reads the current table afresh on every call.
__glProcTable *current;
// The entry for Begin becomes fwd_glBegin, which returns current->Begin(mode); C++ allows this
// return for void functions too. current is not checked, so it must be set before any forwarder is
// called.
#define SLOT_FORWARD(index, Name, glname, Ret, params, args, flags) \
    KGL_IF_API(flags, [[maybe_unused]] Ret KGL_SLOT_CAT(fwd_, glname) params { return current->Name args; })
KGL_SLOTS(SLOT_FORWARD)
#undef SLOT_FORWARD

GLenum lastMode;
// The handlers are lambdas converted to plain function pointers, which cannot capture, so they
// report through these globals.
int whichTable;

TEST(Slots, GeneratedForwardersReachTheSlotOfTheCurrentTable)
{
    __glProcTable a = kgl::make_nop_table();
    __glProcTable b = a;
    a.Begin = [](GLenum mode) { lastMode = mode; whichTable = 1; };
    b.Begin = [](GLenum mode) { lastMode = mode; whichTable = 2; };
    a.GetString = [](GLenum) -> const GLubyte * { return reinterpret_cast<const GLubyte *>("a"); };

    current = &a;
    fwd_glBegin(4);
    EXPECT_EQ(lastMode, 4u);
    EXPECT_EQ(whichTable, 1);
    EXPECT_STREQ(reinterpret_cast<const char *>(fwd_glGetString(0x1F00)), "a");

    current = &b;
    fwd_glBegin(5);
    EXPECT_EQ(lastMode, 5u);
    EXPECT_EQ(whichTable, 2);
    // b overrides only Begin, so its GetString is still the no-op filler and returns null.
    EXPECT_EQ(fwd_glGetString(0x1F00), nullptr);
}

TEST(Slots, IndicesCountUpInTableOrder)
{
    // Equality at every position rules out gaps, duplicates and swapped entries at once.
    for (int i = 0; i < KGL_SLOT_COUNT; ++i)
        EXPECT_EQ(kIndices[i], i);
}

TEST(Slots, NamesAtKnownPositions)
{
    struct {
        int index;
        const char *name;
        int enumerator;
    } const cases[] = {
        {0, "Begin", KGL_SLOT_Begin},
        {14, "Clear", KGL_SLOT_Clear},
        {145, "EdgeFlag", KGL_SLOT_EdgeFlag},
        {264, "Flush", KGL_SLOT_Flush},
        {306, "InitializeGC", KGL_SLOT_InitializeGC},
        {319, "Move", KGL_SLOT_Move},
        {322, "RasposColor", KGL_SLOT_RasposColor},
        {333, "ArrayElementEXT", KGL_SLOT_ArrayElementEXT},
        {344, "ReconfigureGC", KGL_SLOT_ReconfigureGC},
        {345, "PolygonOffset", KGL_SLOT_PolygonOffset},
        {367, "Indexubv", KGL_SLOT_Indexubv},
    };
    // Each row compares the name array and the enumerator with one literal index, so the two
    // cannot drift apart at these positions.
    for (const auto &c : cases) {
        EXPECT_STREQ(kgl_slot_names[c.index], c.name) << c.index;
        EXPECT_EQ(c.enumerator, c.index) << c.name;
    }
}

TEST(Slots, NamesAreUnique)
{
    std::set<std::string> seen;
    for (const char *name : kgl_slot_names)
        EXPECT_TRUE(seen.insert(name).second) << name;
    EXPECT_EQ(seen.size(), size_t(KGL_SLOT_COUNT));
}

TEST(Slots, GlNamesFollowSlotNamesAndOnlyContextSlotsLackOne)
{
    int without = 0;
    for (int i = 0; i < KGL_SLOT_COUNT; ++i) {
        if (kgl_slot_has_gl_entry[i]) {
            EXPECT_EQ(std::string(kGlNames[i]), std::string("gl") + kgl_slot_names[i]) << i;
        } else {
            ++without;
            // Slots 306 to 322 are 17 entries, and 344 makes the 18 counted below.
            EXPECT_TRUE((i >= 306 && i <= 322) || i == 344) << kgl_slot_names[i];
            EXPECT_STREQ(kGlNames[i], kgl_slot_names[i]);
        }
    }
    EXPECT_EQ(without, 18);
}

// Table whose every slot returns a value, so the no-op fillers' results can be seen.
TEST(Slots, NopTableIsCompleteAndReturnsZero)
{
    constexpr __glProcTable t = kgl::make_nop_table();
    void *raw[KGL_SLOT_COUNT];
    // Views the table as an array of plain pointers. This relies on it holding nothing but
    // KGL_SLOT_COUNT function pointers, each the size of a void pointer.
    std::memcpy(raw, &t, sizeof raw);
    for (int i = 0; i < KGL_SLOT_COUNT; ++i)
        EXPECT_NE(raw[i], nullptr) << kgl_slot_names[i];

    GLuint tex = 1;
    GLboolean res = 7;
    EXPECT_EQ(t.GenLists(3), 0u);
    EXPECT_EQ(t.IsList(1), GL_FALSE);
    EXPECT_EQ(t.RenderMode(0x1C00), 0);
    EXPECT_EQ(t.IsEnabled(0x0B50), GL_FALSE);
    EXPECT_EQ(t.GetString(0x1F00), nullptr);
    EXPECT_EQ(t.GetError(), 0u);
    EXPECT_EQ(t.AreTexturesResident(1, &tex, &res), GL_FALSE);
    EXPECT_EQ(res, 7);  // a no-op writes nothing
    EXPECT_EQ(t.IsTexture(1), GL_FALSE);
    t.Vertex3f(1.0f, 2.0f, 3.0f);
    t.Frustum(-1, 1, -1, 1, 1, 10);
}

} // namespace
