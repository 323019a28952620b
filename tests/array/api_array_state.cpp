// Array state through the public API: the pointer commands and their format
// words and errors, glInterleavedArrays, glArrayElement outside Begin/End and
// without a vertex array, and element addresses past 2^31 bytes.
#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

// The tests reach the library's internal array state through this wrapper as well as through
// glGet. Where a table of cases is run, a new one is built for each row, so pointers, enables and
// flag words set by one row cannot satisfy the checks of the next. The index tests pass OGL_INDEX,
// because an index pointer feeds nothing in the default RGBA visual.
struct Ctx : glfix::GLContext {
    explicit Ctx(unsigned mode = OGL_RGBA | OGL_DEPTH) : GLContext(mode, 32, 32) {}
    // Returns a reference to the live record, so a test that wants a snapshot must copy it by
    // value before the call it examines. A reference kept as the snapshot would compare the state
    // with itself.
    __glVertArrayStateRec &va() { return gc->state.vertArray; }
};

// Only the address matters: the tests that hand this block to a pointer command check what was
// stored and do not draw from it. That is why odd addresses such as gData + 1 can be used for
// shorts.
alignas(16) unsigned char gData[4096];

// One pointer command with its expected result. A row with a nonzero error leaves the four flag
// values at zero, and they are not looked at; such a row is judged by the state staying the same.
struct PointerCase {
    const char *name;
    std::function<void()> call;
    GLenum error;
    // The first number masks the whole field of one array, so the comparison also proves that the
    // field's other bits are clear. V2F expects 0x1 under mask 0x103, which means that 0x2 (V3F)
    // and 0x100 (formats without a fast code) must both be off.
    GLuint fastField, fast; // field of fast_va_flags and its value
    // The field holds a small format number, shifted to the array's place. The vertex rows fit 3 *
    // type + size - 1 with short 0, float 2 and double 3: 2S gives 1, 3F gives 8, 4D gives 12. In
    // the colour field, which starts at bit 7, four components lie 8 above three: C3F is 0x380 >>
    // 7 = 7 and C4F is 0x780 >> 7 = 15.
    GLuint slowField, slow;
};

// Each call after glEnableClientState of every array, on a fresh context.
TEST(ArrayState, PointerCommandsSetFormatWordsOrFail)
{
    // Where two arguments are wrong at once the row fixes which error wins: size 7 with GL_BYTE
    // must report the size as GL_INVALID_VALUE, while size 3 with GL_BYTE reports GL_INVALID_ENUM.
    // The index pointer row succeeds yet expects an empty colour field, since the visual is RGBA.
    const PointerCase cases[] = {
        {"V2F", [] { glVertexPointer(2, GL_FLOAT, 0, gData); }, 0, 0x103, 0x1, 0xF, 7},
        {"V3F", [] { glVertexPointer(3, GL_FLOAT, 12, gData); }, 0, 0x103, 0x2, 0xF, 8},
        {"V4F", [] { glVertexPointer(4, GL_FLOAT, 0, gData); }, 0, 0x103, 0x100, 0xF, 9},
        {"V2S", [] { glVertexPointer(2, GL_SHORT, 0, gData); }, 0, 0x103, 0x100, 0xF, 1},
        {"V4D", [] { glVertexPointerEXT(4, GL_DOUBLE, 0, 5, gData); }, 0, 0x103, 0x100, 0xF, 12},
        {"V size 1", [] { glVertexPointer(1, GL_FLOAT, 0, gData); }, GL_INVALID_VALUE, 0, 0, 0, 0},
        {"V size 5", [] { glVertexPointer(5, GL_FLOAT, 0, gData); }, GL_INVALID_VALUE, 0, 0, 0, 0},
        {"V stride -1", [] { glVertexPointer(3, GL_FLOAT, -1, gData); }, GL_INVALID_VALUE, 0, 0, 0, 0},
        {"V count -1", [] { glVertexPointerEXT(3, GL_FLOAT, 0, -1, gData); }, GL_INVALID_VALUE, 0, 0, 0, 0},
        {"V byte", [] { glVertexPointer(3, GL_BYTE, 0, gData); }, GL_INVALID_ENUM, 0, 0, 0, 0},
        {"V bad size before bad type", [] { glVertexPointer(7, GL_BYTE, 0, gData); }, GL_INVALID_VALUE, 0, 0, 0,
         0},
        {"C4UB", [] { glColorPointer(4, GL_UNSIGNED_BYTE, 0, gData); }, 0, 0x20C, 0x4, 0xF80, 0x500},
        {"C3F", [] { glColorPointer(3, GL_FLOAT, 0, gData); }, 0, 0x20C, 0x8, 0xF80, 0x380},
        {"C4F", [] { glColorPointerEXT(4, GL_FLOAT, 0, 3, gData); }, 0, 0x20C, 0xC, 0xF80, 0x780},
        {"C3UB", [] { glColorPointer(3, GL_UNSIGNED_BYTE, 0, gData); }, 0, 0x20C, 0x200, 0xF80, 0x100},
        {"C4D", [] { glColorPointer(4, GL_DOUBLE, 0, gData); }, 0, 0x20C, 0x200, 0xF80, 0x800},
        {"C size 2", [] { glColorPointer(2, GL_FLOAT, 0, gData); }, GL_INVALID_VALUE, 0, 0, 0, 0},
        {"C bad type", [] { glColorPointer(4, GL_BITMAP, 0, gData); }, GL_INVALID_ENUM, 0, 0, 0, 0},
        {"N3F", [] { glNormalPointer(GL_FLOAT, 0, gData); }, 0, 0x410, 0x10, 0x70, 0x40},
        {"N3B", [] { glNormalPointerEXT(GL_BYTE, 0, 2, gData); }, 0, 0x410, 0x400, 0x70, 0x10},
        {"N unsigned", [] { glNormalPointer(GL_UNSIGNED_BYTE, 0, gData); }, GL_INVALID_ENUM, 0, 0, 0, 0},
        {"N stride -4", [] { glNormalPointer(GL_FLOAT, -4, gData); }, GL_INVALID_VALUE, 0, 0, 0, 0},
        {"T2F", [] { glTexCoordPointer(2, GL_FLOAT, 0, gData); }, 0, 0x860, 0x20, 0x1F000, 0x7000},
        {"T4F", [] { glTexCoordPointer(4, GL_FLOAT, 0, gData); }, 0, 0x860, 0x40, 0x1F000, 0xF000},
        {"T1S", [] { glTexCoordPointer(1, GL_SHORT, 0, gData); }, 0, 0x860, 0x800, 0x1F000, 0x1000},
        {"T4D", [] { glTexCoordPointerEXT(4, GL_DOUBLE, 0, 1, gData); }, 0, 0x860, 0x800, 0x1F000, 0x10000},
        {"T size 0", [] { glTexCoordPointer(0, GL_FLOAT, 0, gData); }, GL_INVALID_VALUE, 0, 0, 0, 0},
        {"E", [] { glEdgeFlagPointer(0, gData); }, 0, 0x1000, 0x1000, 0x20000, 0x20000},
        {"E stride -1", [] { glEdgeFlagPointerEXT(-1, 0, gData); }, GL_INVALID_VALUE, 0, 0, 0, 0},
        {"I in RGBA", [] { glIndexPointer(GL_SHORT, 0, gData); }, 0, 0x20C, 0, 0xF80, 0},
        {"I bad type", [] { glIndexPointerEXT(GL_UNSIGNED_SHORT, 0, 1, gData); }, GL_INVALID_ENUM, 0, 0, 0, 0},
    };
    for (const PointerCase &k : cases) {
        SCOPED_TRACE(k.name);
        Ctx c;
        ASSERT_NE(c.gc, nullptr);
        // Copied before the call so that a failing row can be compared byte for byte, which also
        // covers fields that no glGet query here asks for.
        const __glVertArrayStateRec before = c.va();
        k.call();
        EXPECT_EQ(glGetError(), k.error);
        // Error rows stop here. Their masks are zero, so the two flag checks below would pass
        // whatever the state was and prove nothing.
        if (k.error) {
            EXPECT_EQ(std::memcmp(&before, &c.va(), sizeof before), 0) << "a failed call changed the state";
            continue;
        }
        EXPECT_EQ(c.va().fast_va_flags & k.fastField, k.fast);
        EXPECT_EQ(c.va().slow_va_flags & k.slowField, k.slow);
    }
}

// A skip is the distance in bytes from one element to the next: the stride as given or, for stride
// 0, the packed size of one element.
TEST(ArrayState, SkipsStridesAndPointersAsGiven)
{
    Ctx c;
    glVertexPointer(3, GL_SHORT, 0, gData + 1);
    glNormalPointer(GL_DOUBLE, 0, gData);
    glColorPointer(3, GL_UNSIGNED_BYTE, 7, gData);
    glTexCoordPointer(2, GL_INT, 0, gData);
    glEdgeFlagPointer(0, gData + 3);
    // Three shorts take 6 bytes, three doubles 24, two ints 8 and one edge flag 1. The colour
    // array was given stride 7, so its skip is 7 and not the packed 3.
    EXPECT_EQ(c.va().vertexSkip, 6);
    EXPECT_EQ(c.va().normalSkip, 24);
    EXPECT_EQ(c.va().colorSkip, 7);
    EXPECT_EQ(c.va().texCoordSkip, 8);
    EXPECT_EQ(c.va().edgeFlagSkip, 1);
    GLvoid *p = nullptr;
    glGetPointerv(GL_VERTEX_ARRAY_POINTER, &p);
    EXPECT_EQ(p, (GLvoid *)(gData + 1));
    glGetPointerv(GL_EDGE_FLAG_ARRAY_POINTER, &p);
    EXPECT_EQ(p, (GLvoid *)(gData + 3));
    GLint v = 0;
    glGetIntegerv(GL_COLOR_ARRAY_STRIDE, &v);
    EXPECT_EQ(v, 7);
    glGetIntegerv(GL_VERTEX_ARRAY_TYPE, &v);
    EXPECT_EQ(v, GL_SHORT);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// A colour pointer in colour-index mode is stored but feeds nothing; an
// index pointer feeds the colour field.
TEST(ArrayState, ColourAndIndexFollowTheVisual)
{
    Ctx c(OGL_INDEX | OGL_DEPTH);
    glColorPointer(4, GL_FLOAT, 0, gData);
    // Both colour fields stay empty although the call succeeds and the pointer is kept. Drawing
    // code that goes by the flag words therefore does not take colours from this array.
    EXPECT_EQ(c.va().fast_va_flags & 0x20Cu, 0u);
    EXPECT_EQ(c.va().slow_va_flags & 0xF80u, 0u);
    EXPECT_EQ(c.va().colorPtr, (const GLvoid *)gData);
    glIndexPointer(GL_FLOAT, 0, gData);
    // 0x200 is the same bit that colour formats without a fast code get, so a float index array
    // takes the general path. Its format number is 20, above those of the colour rows tested
    // earlier, which end at 16 for C4D.
    EXPECT_EQ(c.va().fast_va_flags & 0x20Cu, 0x200u);
    EXPECT_EQ(c.va().slow_va_flags & 0xF80u, 20u << 7);
}

// Expected result of one format with stride 0. A component count of 0 means the array must end up
// disabled, and its type and offset are then fillers that are not checked. Texture coordinates
// need no offset because they come first in each format that has them.
struct Interleaved {
    GLenum format;
    GLint tex, color, vertex, size;
    GLenum colorType;
    GLint colorOff, normalOff, vertexOff;
    bool normal;
};

TEST(ArrayState, InterleavedArraysAllFormats)
{
    // Sizes in bytes: f is one float and c is a whole colour of four unsigned bytes.
    // GL_T2F_C4UB_V3F thus has its colour at 2 * 4 = 8, its vertex at 4 + 8 = 12 and a size of 4 +
    // 5 * 4 = 24.
    const int f = 4, c = 4;
    const Interleaved cases[] = {
        {GL_V2F, 0, 0, 2, 2 * f, 0, 0, 0, 0, false},
        {GL_V3F, 0, 0, 3, 3 * f, 0, 0, 0, 0, false},
        {GL_C4UB_V2F, 0, 4, 2, c + 2 * f, GL_UNSIGNED_BYTE, 0, 0, c, false},
        {GL_C4UB_V3F, 0, 4, 3, c + 3 * f, GL_UNSIGNED_BYTE, 0, 0, c, false},
        {GL_C3F_V3F, 0, 3, 3, 6 * f, GL_FLOAT, 0, 0, 3 * f, false},
        {GL_N3F_V3F, 0, 0, 3, 6 * f, 0, 0, 0, 3 * f, true},
        {GL_C4F_N3F_V3F, 0, 4, 3, 10 * f, GL_FLOAT, 0, 4 * f, 7 * f, true},
        {GL_T2F_V3F, 2, 0, 3, 5 * f, 0, 0, 0, 2 * f, false},
        {GL_T4F_V4F, 4, 0, 4, 8 * f, 0, 0, 0, 4 * f, false},
        {GL_T2F_C4UB_V3F, 2, 4, 3, c + 5 * f, GL_UNSIGNED_BYTE, 2 * f, 0, c + 2 * f, false},
        {GL_T2F_C3F_V3F, 2, 3, 3, 8 * f, GL_FLOAT, 2 * f, 0, 5 * f, false},
        {GL_T2F_N3F_V3F, 2, 0, 3, 8 * f, 0, 0, 2 * f, 5 * f, true},
        {GL_T2F_C4F_N3F_V3F, 2, 4, 3, 12 * f, GL_FLOAT, 2 * f, 6 * f, 9 * f, true},
        {GL_T4F_C4F_N3F_V4F, 4, 4, 4, 15 * f, GL_FLOAT, 4 * f, 8 * f, 11 * f, true},
    };
    // A query that fails leaves v untouched, so -1 comes back, and no row expects that value.
    auto geti = [](GLenum p) {
        GLint v = -1;
        glGetIntegerv(p, &v);
        return v;
    };
    auto getp = [](GLenum p) {
        GLvoid *v = nullptr;
        glGetPointerv(p, &v);
        return (const unsigned char *)v;
    };
    for (GLint stride : {0, 100}) {
        for (const Interleaved &k : cases) {
            SCOPED_TRACE(testing::Message() << "format 0x" << std::hex << k.format << " stride " << std::dec
                                            << stride);
            Ctx ctx;
            // Enabled beforehand so that the arrays a format lacks must be switched off by the
            // command itself. The vertex array is left out, because there the command has to do
            // the enabling.
            glEnableClientState(GL_EDGE_FLAG_ARRAY);
            glEnableClientState(GL_INDEX_ARRAY);
            glEnableClientState(GL_COLOR_ARRAY);
            glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            glEnableClientState(GL_NORMAL_ARRAY);
            glInterleavedArrays(k.format, stride, gData);
            ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
            // With stride 0 the command reports the computed element size as the stride of each
            // array, not 0. GL_V3F reads back 12 for stride 0 and 100 for stride 100.
            const GLint s = stride ? stride : k.size;
            EXPECT_FALSE(glIsEnabled(GL_EDGE_FLAG_ARRAY));
            EXPECT_FALSE(glIsEnabled(GL_INDEX_ARRAY));
            EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
            EXPECT_EQ(glIsEnabled(GL_COLOR_ARRAY), k.color != 0);
            EXPECT_EQ(glIsEnabled(GL_NORMAL_ARRAY), k.normal);
            EXPECT_EQ(glIsEnabled(GL_TEXTURE_COORD_ARRAY), k.tex != 0);
            EXPECT_EQ(geti(GL_VERTEX_ARRAY_SIZE), k.vertex);
            EXPECT_EQ(geti(GL_VERTEX_ARRAY_TYPE), GL_FLOAT);
            EXPECT_EQ(geti(GL_VERTEX_ARRAY_STRIDE), s);
            EXPECT_EQ(getp(GL_VERTEX_ARRAY_POINTER), gData + k.vertexOff);
            if (k.color) {
                EXPECT_EQ(geti(GL_COLOR_ARRAY_SIZE), k.color);
                EXPECT_EQ(geti(GL_COLOR_ARRAY_TYPE), (GLint)k.colorType);
                EXPECT_EQ(geti(GL_COLOR_ARRAY_STRIDE), s);
                EXPECT_EQ(getp(GL_COLOR_ARRAY_POINTER), gData + k.colorOff);
            }
            if (k.normal) {
                EXPECT_EQ(geti(GL_NORMAL_ARRAY_STRIDE), s);
                EXPECT_EQ(getp(GL_NORMAL_ARRAY_POINTER), gData + k.normalOff);
            }
            if (k.tex) {
                EXPECT_EQ(geti(GL_TEXTURE_COORD_ARRAY_SIZE), k.tex);
                EXPECT_EQ(geti(GL_TEXTURE_COORD_ARRAY_STRIDE), s);
                EXPECT_EQ(getp(GL_TEXTURE_COORD_ARRAY_POINTER), gData);
            }
        }
    }
}

TEST(ArrayState, InterleavedArraysErrorsChangeNothing)
{
    Ctx c;
    // The bad calls below would clear this enable if they did part of their work before noticing
    // the error, and the byte comparison would show it.
    glEnableClientState(GL_EDGE_FLAG_ARRAY);
    const __glVertArrayStateRec before = c.va();
    glInterleavedArrays(GL_RGBA, 0, gData);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glInterleavedArrays(GL_V3F, -4, gData);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE);
    EXPECT_EQ(std::memcmp(&before, &c.va(), sizeof before), 0);
    // Executed at once while a list is being compiled.
    glNewList(1, GL_COMPILE);
    // Client state commands are not stored in display lists. List 1 is never called here, so the
    // colour array being on and the edge flag array being off afterwards can only come from this
    // call.
    glInterleavedArrays(GL_C3F_V3F, 0, gData);
    glEndList();
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    EXPECT_FALSE(glIsEnabled(GL_EDGE_FLAG_ARRAY));
}

// Outside Begin/End glArrayElement sets the current values and adds no
// vertex; with the vertex array disabled it still sets them, on the fast
// and the general paths alike.
TEST(ArrayState, ArrayElementOutsideBeginAndWithoutVertices)
{
    // Each row picks whether a vertex array exists, which colour type chooses the path, and
    // whether lighting is on. All rows share the same expected values, so the paths are held to
    // one result.
    struct Case {
        const char *name;
        bool vertexArray;
        GLenum colorType; // GL_FLOAT: fast, GL_DOUBLE: general
        bool lit;
    } cases[] = {
        {"outside, fast", true, GL_FLOAT, false},  {"outside, general", true, GL_DOUBLE, false},
        {"no vertices, fast", false, GL_FLOAT, false}, {"no vertices, general", false, GL_DOUBLE, false},
        {"outside, lit", true, GL_FLOAT, true},    {"no vertices, lit general", false, GL_DOUBLE, true},
    };
    static const GLfloat vf[] = {0, 0, 0, 0.5f, 0.5f, 0};
    static const GLfloat cf[] = {0.1f, 0.2f, 0.3f, 0.4f, 0.25f, 0.5f, 0.75f, 1.0f};
    // The same numbers as cf in double precision. Element 1 is (0.25, 0.5, 0.75, 1) in both.
    static const GLdouble cd[] = {0.1, 0.2, 0.3, 0.4, 0.25, 0.5, 0.75, 1.0};
    static const GLfloat tf[] = {0, 0, 3, 4};
    static const GLfloat nf[] = {0, 0, 1, 0.6f, 0.8f, 0};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Ctx c;
        if (k.lit)
            glEnable(GL_LIGHTING);
        if (k.vertexArray) {
            glVertexPointer(3, GL_FLOAT, 0, vf);
            glEnableClientState(GL_VERTEX_ARRAY);
        }
        if (k.colorType == GL_FLOAT)
            glColorPointer(4, GL_FLOAT, 0, cf);
        else
            glColorPointer(4, GL_DOUBLE, 0, cd);
        glTexCoordPointer(2, GL_FLOAT, 0, tf);
        glNormalPointer(GL_FLOAT, 0, nf);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glEnableClientState(GL_NORMAL_ARRAY);
        // Recording covers the glArrayElement call too, so a vertex it left behind would turn up
        // beside the one drawn later.
        glfix::startRecording();
        glArrayElement(1);
        GLfloat col[4], tex[4], nrm[3];
        glGetFloatv(GL_CURRENT_COLOR, col);
        glGetFloatv(GL_CURRENT_TEXTURE_COORDS, tex);
        glGetFloatv(GL_CURRENT_NORMAL, nrm);
        EXPECT_FLOAT_EQ(col[0], 0.25f);
        EXPECT_FLOAT_EQ(col[3], 1.0f);
        EXPECT_EQ(tex[0], 3.0f);
        EXPECT_EQ(tex[1], 4.0f);
        // The array supplies only (3, 4); the missing fourth component must be completed to 1.
        EXPECT_EQ(tex[3], 1.0f);
        EXPECT_FLOAT_EQ(nrm[0], 0.6f);
        EXPECT_FLOAT_EQ(nrm[1], 0.8f);
        // The next primitive holds only its own vertex.
        glDisableClientState(GL_VERTEX_ARRAY);
        glBegin(GL_POINTS);
        glVertex3f(0, 0, 0);
        glEnd();
        // Drawn vertices can still be buffered at this point, so they have to be flushed before
        // the recorded points are counted.
        glFinish();
        EXPECT_EQ(glfix::verticesOf("Points").size(), 1u);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
}

// Lit colour arrays raise useAlpha as glColor does.
TEST(ArrayState, LitColourArraysRaiseUseAlpha)
{
    static const GLfloat v[] = {0, 0, 0};
    static const GLfloat cf[] = {1, 1, 1, 0.5f};
    static const GLubyte cb[] = {255, 255, 255, 7};
    // The two passes differ in colour type: float with alpha 0.5, then unsigned byte with alpha 7.
    // Neither is opaque.
    for (int fast = 0; fast < 2; fast++) {
        Ctx c;
        glEnable(GL_LIGHTING);
        glVertexPointer(3, GL_FLOAT, 0, v);
        if (fast)
            glColorPointer(4, GL_FLOAT, 0, cf);
        else
            glColorPointer(4, GL_UNSIGNED_BYTE, 0, cb);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        // Cleared after all set-up calls, so that only the element inside Begin/End can have
        // raised it again.
        c.gc->useAlpha = GL_FALSE;
        glBegin(GL_POINTS);
        glArrayElement(0);
        glEnd();
        EXPECT_TRUE(c.gc->useAlpha);
    }
}

// Element addresses are formed in 64 bits: an index times a stride past
// 2^31 bytes reaches its element.
TEST(ArrayState, ElementOffsetsPastTwoGigabytes)
{
    // The cast comes before the shift, since 3 << 30 does not fit in an int. The mapping reserves
    // no swap and pages get memory only when touched, so the test uses far less than 3 GiB.
    const size_t span = (size_t)3 << 30;
    void *m = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (m == MAP_FAILED)
        GTEST_SKIP() << "3 GiB of address space cannot be mapped here";
    const GLsizei stride = 1 << 16;
    // The offset is 2,621,440,000 bytes. In a signed 32-bit integer it would wrap to
    // -1,673,527,296 and point below the mapping. The element ends well inside the 3 GiB span.
    const GLint index = 40000; // 40000 * 65536 > 2^31
    unsigned char *base = (unsigned char *)m;
    const GLfloat xyz[3] = {0.25f, -0.5f, 0.0f};
    std::memcpy(base + (size_t)index * stride, xyz, sizeof xyz);
    {
        // The inner scope ends the context before the memory its vertex pointer refers to is
        // unmapped.
        Ctx c;
        glVertexPointer(3, GL_FLOAT, stride, base);
        glEnableClientState(GL_VERTEX_ARRAY);
        glfix::startRecording();
        glBegin(GL_POINTS);
        glArrayElement(index);
        glEnd();
        glFinish();
        const auto pts = glfix::verticesOf("Points");
        ASSERT_EQ(pts.size(), 1u);
        // Both coordinates are exact in binary, so plain equality works. Untouched pages read as
        // zero, so another element of the mapping would give 0 here.
        EXPECT_EQ(pts[0].v.ndc.x, 0.25f);
        EXPECT_EQ(pts[0].v.ndc.y, -0.5f);
    }
    munmap(m, span);
}

// Integer colour indices keep 12.4 fixed point in the low 16 bits, as the
// float ones do.
TEST(ArrayState, IntegerIndexArraysAreMaskedLikeFloatOnes)
{
    Ctx c(OGL_INDEX | OGL_DEPTH);
    static const GLfloat v[] = {0, 0, 0, 0.1f, 0, 0, 0.2f, 0, 0};
    static const GLint ix[] = {-1, 70000, 5};
    static const GLfloat fx[] = {-1.0f, 70000.0f, 5.0f};
    glVertexPointer(3, GL_FLOAT, 0, v);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_INDEX_ARRAY);
    // The first pass reads ints and the second floats; both must meet the same three packed
    // values.
    for (int pass = 0; pass < 2; pass++) {
        if (pass == 0)
            glIndexPointer(GL_INT, 0, ix);
        else
            glIndexPointer(GL_FLOAT, 0, fx);
        glfix::startRecording();
        glDrawArrays(GL_POINTS, 0, 3);
        glFinish();
        const auto pts = glfix::verticesOf("Points");
        ASSERT_EQ(pts.size(), 3u);
        // An index is shifted left by 4 and cut to 16 bits. -1 becomes -16, or 0xFFF0; 70000
        // becomes 1120000, of which 5888 remains; 5 becomes 80.
        EXPECT_EQ(pts[0].v.frontColor.Pack, 0xFFF0u);
        EXPECT_EQ(pts[1].v.frontColor.Pack, (70000u << 4) & 0xFFFFu);
        EXPECT_EQ(pts[2].v.frontColor.Pack, 80u);
    }
}

// After glDrawArrays and glDrawElements the current values are those of
// the last element drawn.
TEST(ArrayState, DrawingLeavesTheLastElementCurrent)
{
    static const GLfloat v[] = {0, 0, 0, 0.1f, 0, 0, 0.2f, 0, 0};
    static const GLfloat col[] = {0.1f, 0.1f, 0.1f, 0.1f, 0.2f, 0.2f, 0.2f, 0.2f, 0.25f, 0.5f, 0.75f, 1.0f};
    static const GLfloat tex[] = {0, 0, 1, 1, 5, 6};
    // The list is out of order but ends with 2, so both drawing commands finish on the same
    // element.
    static const GLubyte ix[] = {1, 0, 2};
    for (int elements = 0; elements < 2; elements++) {
        Ctx c;
        glVertexPointer(3, GL_FLOAT, 0, v);
        glColorPointer(4, GL_FLOAT, 0, col);
        glTexCoordPointer(2, GL_FLOAT, 0, tex);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        if (elements)
            glDrawElements(GL_POINTS, 3, GL_UNSIGNED_BYTE, ix);
        else
            glDrawArrays(GL_POINTS, 0, 3);
        // Read straight after the draw with no glFinish, so the current values must already be in
        // place when the command returns.
        GLfloat cur[4], t[4];
        glGetFloatv(GL_CURRENT_COLOR, cur);
        glGetFloatv(GL_CURRENT_TEXTURE_COORDS, t);
        EXPECT_FLOAT_EQ(cur[0], 0.25f);
        EXPECT_FLOAT_EQ(cur[2], 0.75f);
        EXPECT_EQ(t[0], 5.0f);
        EXPECT_EQ(t[1], 6.0f);
        // The context also keeps the current colour in packed form, which must agree with the
        // floats just read.
        EXPECT_EQ(c.gc->state.current.color, ClampPackColor4(0.25f, 0.5f, 0.75f, 1.0f));
    }
}

} // namespace
