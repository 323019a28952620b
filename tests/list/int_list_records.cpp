// The record of each state command as it lies in the list (opcode, length,
// payload bytes), and the state it leaves when replayed, compared with the
// same command called directly; list memory running out while compiling.
#include "gl_fixture.h"
#include "list_records.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

// Expected payload bytes; nullopt-like gaps (padding) are marked by -1.
struct Bytes {
    // Kept as int so that the marker -1 cannot be mistaken for a real byte 0xFF; the comparison
    // loop checks an entry when it is 0 or more.
    std::vector<int> b;
    // Low byte first, whatever the host's order: u(0x1234) appends 34 12 00 00. Returning *this
    // lets a row of the table chain its fields in record order.
    Bytes &u(GLuint v)
    {
        for (int i = 0; i < 4; i++)
            b.push_back((int)((v >> (8 * i)) & 0xFF));
        return *this;
    }
    Bytes &f(float v)
    {
        GLuint w;
        memcpy(&w, &v, 4);
        return u(w);
    }
    Bytes &d(double v)
    {
        unsigned char c[8];
        memcpy(c, &v, 8);
        for (unsigned char x : c)
            b.push_back(x);
        return *this;
    }
    Bytes &byte(int v)
    {
        b.push_back(v);
        return *this;
    }
    // Gaps still take up entries, because the test holds the record's length against b.size():
    // LineStipple is 4 + 2 + 2 = 8 bytes, though just 6 are compared.
    Bytes &pad(int n)
    {
        for (int i = 0; i < n; i++)
            b.push_back(-1);
        return *this;
    }
};

// The buffer has room for a whole matrix even when n is 1, since GL writes as many values as pname
// has. A value left unwritten shows up as -12345. n must not exceed 16, or resize() would append
// zeros that GL did not return.
std::vector<double> getd(GLenum pname, int n)
{
    std::vector<double> v(16, -12345.0);
    glGetDoublev(pname, v.data());
    v.resize(n);
    return v;
}

// The test issues cmd twice, directly and into a list, checks the record against header and
// payload, and compares the states after the call and after the replay.
struct Case {
    const char *what;
    std::function<void()> cmd;
    // The low 16 bits are the opcode, the bits above them the payload's length in bytes:
    // 0x002000B7 is opcode 0xB7 with 0x20 = 32 bytes, the four doubles of glRotated. Bit 31 marks
    // the long form, whose length is in a word of its own. 0 skips the record checks.
    GLuint header;     // the whole header word
    // For a long-form record this starts with the length word, which the record's own length does
    // not count: PrioritizeTextures lists 24 bytes for a length of 20.
    Bytes payload;
    // Null skips the comparison of states. Rows that expect an error return glGetError(), which
    // also clears it.
    std::function<std::vector<double>()> state;
};

const GLdouble kEq[4] = {1, -2, 0.5, 3};
// Column-major, as GL takes it: a scale by 2, 3, 4 with the translation 1, 2, 3 in the last
// column, so a transposed copy would differ.
const GLdouble kMd[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 1, 2, 3, 1};
const GLfloat kMf[16] = {1, 0, 0, 0, 0.5f, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
const GLfloat kDir[3] = {0, 0.6f, -0.8f};
const GLint kIdx[3] = {1, 5, 9};
const GLfloat kAmb[4] = {0.1f, 0.2f, 0.3f, 0.4f};
const GLdouble kPlane[4] = {1, 2, 3, 4};
const GLushort kMapUs[3] = {0, 0x8000, 0xFFFF};
const GLuint kTexNames[2] = {7, 9};
const GLclampf kPrios[2] = {0.25f, 2.0f};
// Three names of three bytes, high byte first: 1, 2 and 0 * 65536 + 1 * 256 + 0 = 256. The record
// keeps the nine bytes as given and pads them to 12.
const GLubyte kNames3[9] = {0, 0, 1, 0, 0, 2, 0, 1, 0};

Bytes matD()
{
    Bytes b;
    for (double x : kMd)
        b.d(x);
    return b;
}
Bytes matF()
{
    Bytes b;
    for (float x : kMf)
        b.f(x);
    return b;
}

// Building the table issues no GL command: the calls sit in lambdas, which need a current context
// when they run. In the rows with opcode 0xBE the arguments are bad, and the payload is the error
// code alone.
std::vector<Case> cases()
{
    auto mv = [] { return getd(GL_MODELVIEW_MATRIX, 16); };
    return {
        {"Rotated", [] { glRotated(30, 0, 0, 1); }, 0x002000B7, Bytes().d(30).d(0).d(0).d(1), mv},
        {"Translatef", [] { glTranslatef(1, 2, 3); }, 0x000C00BC, Bytes().f(1).f(2).f(3), mv},
        {"Scaled", [] { glScaled(2, 3, 4); }, 0x001800B9, Bytes().d(2).d(3).d(4), mv},
        {"LoadMatrixd", [] { glLoadMatrixd(kMd); }, 0x008000B0, matD(), mv},
        {"MultMatrixf", [] { glMultMatrixf(kMf); }, 0x004000B2, matF(), mv},
        {"Frustum", [] { glMatrixMode(GL_PROJECTION); glFrustum(-1, 1, -2, 2, 1, 10); }, 0, Bytes(),
         [] { return getd(GL_PROJECTION_MATRIX, 16); }},
        {"PushMatrix", [] { glPushMatrix(); }, 0x000000B6, Bytes(), [] { return getd(GL_MODELVIEW_STACK_DEPTH, 1); }},
        {"ClipPlane", [] { glClipPlane(GL_CLIP_PLANE2, kEq); }, 0x0024004C,
         Bytes().d(1).d(-2).d(0.5).d(3).u(GL_CLIP_PLANE2),
         [] {
             std::vector<double> e(4);
             glGetClipPlane(GL_CLIP_PLANE2, e.data());
             return e;
         }},
        {"LineStipple", [] { glLineStipple(3, 0xF0F1); }, 0x0008005D, Bytes().u(3).byte(0xF1).byte(0xF0).pad(2),
         [] {
             auto a = getd(GL_LINE_STIPPLE_PATTERN, 1), b = getd(GL_LINE_STIPPLE_REPEAT, 1);
             a.push_back(b[0]);
             return a;
         }},
        {"DepthMask", [] { glDepthMask(GL_FALSE); }, 0x00040086, Bytes().byte(0).pad(3),
         [] { return getd(GL_DEPTH_WRITEMASK, 1); }},
        {"ColorMask", [] { glColorMask(1, 0, 1, 0); }, 0x00040085, Bytes().byte(1).byte(0).byte(1).byte(0),
         [] { return getd(GL_COLOR_WRITEMASK, 4); }},
        {"ClearDepth", [] { glClearDepth(0.25); }, 0x00080083, Bytes().d(0.25),
         [] { return getd(GL_DEPTH_CLEAR_VALUE, 1); }},
        {"ClearColor", [] { glClearColor(0.1f, 0.2f, 0.3f, 0.4f); }, 0x00100081,
         Bytes().f(0.1f).f(0.2f).f(0.3f).f(0.4f), [] { return getd(GL_COLOR_CLEAR_VALUE, 4); }},
        {"Scissor", [] { glScissor(1, 2, 3, 4); }, 0x00100066, Bytes().u(1).u(2).u(3).u(4),
         [] { return getd(GL_SCISSOR_BOX, 4); }},
        {"Hint", [] { glHint(GL_FOG_HINT, GL_NICEST); }, 0x00080054, Bytes().u(GL_FOG_HINT).u(GL_NICEST),
         [] { return getd(GL_FOG_HINT, 1); }},
        {"Enable", [] { glEnable(GL_LIGHTING); }, 0x0004008A, Bytes().u(GL_LIGHTING),
         [] { return getd(GL_LIGHTING, 1); }},
        {"MapGrid1d", [] { glMapGrid1d(4, 0.0, 1.0); }, 0x00140091, Bytes().d(0).d(1).u(4), nullptr},
        {"MapGrid2f", [] { glMapGrid2f(3, 0, 1, 5, 2, 4); }, 0x00180094,
         Bytes().u(3).f(0).f(1).u(5).f(2).f(4), nullptr},
        {"EvalCoord2d", [] { glEvalCoord2d(0.5, 0.25); }, 0x00100097, Bytes().d(0.5).d(0.25), nullptr},
        {"Lightfv", [] { glLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, kDir); }, 0x00140056,
         Bytes().u(GL_LIGHT0).u(GL_SPOT_DIRECTION).f(0).f(0.6f).f(-0.8f),
         [] {
             std::vector<double> r;
             GLfloat v[4];
             glGetLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, v);
             r.assign(v, v + 3);
             return r;
         }},
        {"Materialiv", [] { glMaterialiv(GL_FRONT, GL_COLOR_INDEXES, kIdx); }, 0x00140062,
         Bytes().u(GL_FRONT).u(GL_COLOR_INDEXES).u(1).u(5).u(9),
         [] {
             GLint v[3];
             glGetMaterialiv(GL_FRONT, GL_COLOR_INDEXES, v);
             return std::vector<double>(v, v + 3);
         }},
        {"LightModelfv", [] { glLightModelfv(GL_LIGHT_MODEL_AMBIENT, kAmb); }, 0x0014005A,
         Bytes().u(GL_LIGHT_MODEL_AMBIENT).f(0.1f).f(0.2f).f(0.3f).f(0.4f),
         [] { return getd(GL_LIGHT_MODEL_AMBIENT, 4); }},
        {"TexGendv", [] { glTexGendv(GL_S, GL_OBJECT_PLANE, kPlane); }, 0x00280073,
         Bytes().u(GL_S).u(GL_OBJECT_PLANE).d(1).d(2).d(3).d(4),
         [] {
             std::vector<double> v(4);
             glGetTexGendv(GL_S, GL_OBJECT_PLANE, v.data());
             return v;
         }},
        {"Fogfv unknown pname", [] { glFogfv(0x1234, kAmb); }, 0x000400BE, Bytes().u(GL_INVALID_ENUM),
         [] { return std::vector<double>{(double)glGetError()}; }},
        {"Fogi", [] { glFogi(GL_FOG_MODE, GL_LINEAR); }, 0x00080051, Bytes().u(GL_FOG_MODE).u(GL_LINEAR),
         [] { return getd(GL_FOG_MODE, 1); }},
        {"PixelMapusv", [] { glPixelMapusv(GL_PIXEL_MAP_I_TO_R, 3, kMapUs); }, 0x001000A8,
         Bytes().u(GL_PIXEL_MAP_I_TO_R).u(3).byte(0).byte(0).byte(0).byte(0x80).byte(0xFF).byte(0xFF).pad(2),
         [] {
             // Before the command, v[1] and v[2] stay as initialised here; without the zeros the
             // two readings of the default state could differ.
             GLushort v[3] = {}; // a map of one entry writes one
             glGetPixelMapusv(GL_PIXEL_MAP_I_TO_R, v);
             auto r = getd(GL_PIXEL_MAP_I_TO_R_SIZE, 1);
             r.insert(r.end(), v, v + 3);
             return r;
         }},
        {"PixelMapfv negative", [] { glPixelMapfv(GL_PIXEL_MAP_I_TO_R, -1, kAmb); }, 0x000400BE,
         Bytes().u(GL_INVALID_VALUE), [] { return std::vector<double>{(double)glGetError()}; }},
        {"PrioritizeTextures", [] { glPrioritizeTextures(2, kTexNames, kPrios); }, 0x800000C2,
         Bytes().u(20).u(2).u(7).u(9).f(0.25f).f(2.0f), nullptr},
        {"BindTexture", [] { glBindTexture(GL_TEXTURE_2D, 5); }, 0x000800C1, Bytes().u(GL_TEXTURE_2D).u(5),
         [] { return getd(GL_TEXTURE_BINDING_2D, 1); }},
        {"TexEnvfv", [] { glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, kAmb); }, 0x0018006F,
         Bytes().u(GL_TEXTURE_ENV).u(GL_TEXTURE_ENV_COLOR).f(0.1f).f(0.2f).f(0.3f).f(0.4f),
         [] {
             std::vector<double> r;
             GLfloat v[4];
             glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, v);
             r.assign(v, v + 4);
             return r;
         }},
        {"StencilFunc", [] { glStencilFunc(GL_LESS, 3, 0xF0); }, 0x000C00A0, Bytes().u(GL_LESS).u(3).u(0xF0),
         [] { return getd(GL_STENCIL_FUNC, 1); }},
        {"Viewport", [] { glViewport(1, 2, 10, 12); }, 0x001000BD, Bytes().u(1).u(2).u(10).u(12),
         [] { return getd(GL_VIEWPORT, 4); }},
        {"ListBase", [] { glListBase(10); }, 0x00040002, Bytes().u(10), [] { return getd(GL_LIST_BASE, 1); }},
        {"Begin", [] { glBegin(42); }, 0x00040003, Bytes().u(42), [] { return std::vector<double>{(double)glGetError()}; }},
        {"End", [] { glEnd(); }, 0x00000016, Bytes(), nullptr},
        {"CallLists 3 bytes", [] { glCallLists(3, GL_3_BYTES, kNames3); }, 0x00140001,
         Bytes().u(3).u(GL_3_BYTES).byte(0).byte(0).byte(1).byte(0).byte(0).byte(2).byte(0).byte(1).byte(0).pad(3),
         nullptr},
        {"CallLists none", [] { glCallLists(0, GL_UNSIGNED_BYTE, nullptr); }, 0x00080001,
         Bytes().u(0).u(GL_UNSIGNED_BYTE), nullptr},
        {"CallLists bad type", [] { glCallLists(2, GL_DOUBLE, kNames3); }, 0x000400BE, Bytes().u(GL_INVALID_ENUM),
         [] { return std::vector<double>{(double)glGetError()}; }},
        {"CallLists negative", [] { glCallLists(-1, 0, kNames3); }, 0x000400BE, Bytes().u(GL_INVALID_VALUE),
         [] { return std::vector<double>{(double)glGetError()}; }},
    };
}

using listfix::firstRecord;

// Runs a row in two contexts. The first gives the state before and after the direct call; the
// second compiles the same command, checks the bytes of the record, then checks that compiling
// left the state alone and that replaying ends where the direct call did.
TEST(ListRecords, EachStateCommandCompilesItsRecordAndReplaysLikeTheCall)
{
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.what);
        std::vector<double> direct, fresh, replayed, untouched;
        {
            // This context ends with the block, so the one created below starts from default state
            // and not from what the command left behind.
            glfix::GLContext g(glfix::kAllBuffers);
            ASSERT_NE(g.gc, nullptr);
            if (c.state)
                fresh = c.state();
            glGetError();
            c.cmd();
            if (c.state)
                direct = c.state();
        }
        glfix::GLContext g(glfix::kAllBuffers);
        ASSERT_NE(g.gc, nullptr);
        glNewList(1, GL_COMPILE);
        c.cmd();
        glEndList();
        // Holds for the rows with bad arguments as well: their error is stored as a record and
        // raised when the list runs.
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        const GLubyte *r = firstRecord(1);
        ASSERT_NE(r, nullptr);
        // Frustum's row has header 0 because its command sets the matrix mode first, so the list
        // does not begin with the frustum; the row relies on the state comparison instead.
        if (c.header) {
            EXPECT_EQ(__glLoad32(r), c.header);
            GLuint len;
            const GLubyte *p = __glRecordPayload(r, &len);
            const bool longForm = c.header & 0x80000000u;
            const size_t given = c.payload.b.size() - (longForm ? 4 : 0);
            EXPECT_EQ(len, given);
            // Long form: start at the word after the header, so the length word is compared as
            // well.
            const GLubyte *from = longForm ? r + 4 : p;
            for (size_t i = 0; i < c.payload.b.size(); i++) {
                if (c.payload.b[i] >= 0) {
                    EXPECT_EQ(from[i], c.payload.b[i]) << "byte " << i;
                }
            }
        }
        if (c.state) {
            // Compiling changed nothing; running the list does what the call did.
            untouched = c.state();
            EXPECT_EQ(untouched, fresh);
            glCallList(1);
            replayed = c.state();
            EXPECT_EQ(replayed, direct);
        }
    }
}

TEST(ListRecords, ClientArraySwitchesActAtOnceAndAreNotRecorded)
{
    glfix::GLContext g;
    glNewList(1, GL_COMPILE);
    // Under GL_COMPILE a recorded command would leave the state alone, so the array being on below
    // shows that the call ran at once.
    glEnable(GL_VERTEX_ARRAY);
    glEndList();
    EXPECT_TRUE(glIsEnabled(GL_VERTEX_ARRAY));
    __glListRec **s = __glLookupList(g.gc, 1);
    ASSERT_NE(s, nullptr);
    // An empty list still has its first block; size 0 means that no record was put in it.
    EXPECT_EQ((*s)->headdata->size, 0);
}

TEST(ListRecords, PolygonOffsetIsStoredWithItsScaledBias)
{
    glfix::GLContext g;
    // The units are multiplied by this value on their way into the record. It is read from the
    // context that compiles the list, so both sides use the same number.
    const GLfloat r = g.gc->rasterContext->Properties.ResolvableZ;
    glNewList(1, GL_COMPILE);
    glPolygonOffset(1.0f, 2.0f);
    glEndList();
    const GLubyte *p = firstRecord(1);
    EXPECT_EQ(__glLoad32(p), 0x000800C0u);
    EXPECT_EQ(__glLoad<GLfloat>(p + 4), 1.0f);
    EXPECT_EQ(__glLoad<GLfloat>(p + 8), 2.0f * r);
    glCallList(1);
    GLfloat units;
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    // Replay must not scale a second time, and the query must report the units as the caller gave
    // them. The comparison allows for rounding in the scaling.
    EXPECT_FLOAT_EQ(units, 2.0f);
}

// A record that does not fit the rest of a block starts the next one; the
// walk never sees one split.
TEST(ListRecords, RecordsNeverStraddleBlocks)
{
    glfix::GLContext g;
    glNewList(1, GL_COMPILE);
    // 100 records of 4 + 128 = 132 bytes, 13200 in all, more than a single block is expected to
    // hold.
    for (int i = 0; i < 100; i++)
        glLoadMatrixd(kMd);
    glEndList();
    __glListRec *l = *__glLookupList(g.gc, 1);
    int blocks = 0, records = 0;
    for (const __glListItemRec *b = l->headdata; b; b = b->nextitem) {
        blocks++;
        // A split record would leave a block whose size is not a multiple of 132.
        EXPECT_EQ(b->size % 132, 0);
        records += b->size / 132;
    }
    EXPECT_EQ(records, 100);
    // With a single block no boundary would have been met, and the checks above would prove
    // nothing.
    EXPECT_GT(blocks, 1);
}

// CallLists with more name bytes than a short header describes goes into
// the long form and replays every name.
TEST(ListRecords, LargeCallListsTakesTheLongForm)
{
    glfix::GLContext g;
    glNewList(2, GL_COMPILE);
    glColor3f(0.5f, 0.25f, 1.0f);
    glEndList();
    // 10000 names of 4 bytes are 40000 bytes; the short header's length has 15 bits below the
    // long-form bit and ends at 32767.
    std::vector<GLuint> names(10000, 2);
    names.back() = 3;
    glNewList(3, GL_COMPILE);
    glEndList();
    glNewList(1, GL_COMPILE);
    glCallLists((GLsizei)names.size(), GL_UNSIGNED_INT, names.data());
    glEndList();
    const GLubyte *r = firstRecord(1);
    EXPECT_EQ(__glLoad32(r), 0x80000001u);
    EXPECT_EQ(__glLoad32(r + 4), 8u + 40000u);
    glCallList(1);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    GLfloat c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_FLOAT_EQ(c[1], 0.25f);
}

// Pixel maps too long for the short form take the long one.
// Larger than any map: the list keeps the command's error, not the table.
TEST(ListRecords, OversizedPixelMapReplaysTheCommandsError)
{
    std::vector<GLuint> v(9000, 7);
    GLenum direct;
    {
        glfix::GLContext g;
        glPixelMapuiv(GL_PIXEL_MAP_I_TO_I, (GLsizei)v.size(), v.data());
        direct = glGetError();
    }
    glfix::GLContext g;
    glNewList(1, GL_COMPILE);
    glPixelMapuiv(GL_PIXEL_MAP_I_TO_I, (GLsizei)v.size(), v.data());
    glEndList();
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    glCallList(1);
    // Without this line the next one would also pass if neither path raised an error.
    EXPECT_EQ(direct, (GLenum)GL_INVALID_VALUE);
    EXPECT_EQ(glGetError(), direct);
}

// --- list memory running out ------------------------------------------------------

int gAllowed = -1;  // allocations that still succeed; -1: all
// Fails once the budget is spent: with gAllowed = 2 two calls succeed, taking it to 1 and 0, and
// the third returns null. A negative value passes both tests unchanged, so nothing is limited.
void *limitedAlloc(size_t n)
{
    if (gAllowed == 0)
        return nullptr;
    if (gAllowed > 0)
        gAllowed--;
    return malloc(n);
}

// The destructor lifts the limit even when an ASSERT leaves the test early. Guards must not be
// nested: the budget is a global, so the end of the inner one would lift the outer limit.
struct AllocLimit {
    explicit AllocLimit(int n)
    {
        gAllowed = n;
        __glSetListAllocator(limitedAlloc);
    }
    ~AllocLimit()
    {
        __glSetListAllocator(nullptr);
        gAllowed = -1;
    }
};

TEST(ListRecords, OutOfMemoryWhileCompilingKeepsTheOldListAndRunsNothing)
{
    glfix::GLContext g;
    glNewList(1, GL_COMPILE);
    glColor3f(0, 1, 0);
    glEndList();
    {
        // The list record and its first block, then nothing more.
        AllocLimit lim(2);
        glNewList(1, GL_COMPILE);
        // Far more records than the first block holds, so the compile has to ask for a third
        // allocation and is refused partway.
        for (int i = 0; i < 2000; i++)
            glColor3f(1, 0, 0);
        glColor3f(0, 0, 1);
        // glGetError is executed at once even while a list is open; the failure is not reported
        // until glEndList.
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        glEndList();
        EXPECT_EQ(glGetError(), (GLenum)GL_OUT_OF_MEMORY);
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
    // Nothing of the failed list ran, and the old list is still list 1.
    GLfloat c[4];
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_EQ(c[2], 1.0f);
    glCallList(1);
    glGetFloatv(GL_CURRENT_COLOR, c);
    EXPECT_EQ(c[0], 0.0f);
    EXPECT_EQ(c[1], 1.0f);
    EXPECT_EQ(c[2], 0.0f);
    EXPECT_TRUE(glIsList(1));
}

TEST(ListRecords, OutOfMemoryAtEndListLosesNothing)
{
    glfix::GLContext g;
    glNewList(5, GL_COMPILE);
    glColor3f(0, 1, 0);
    glEndList();
    // The bucket array exists now; a new name needs a range record.
    {
        AllocLimit lim(2);
        // The list record and its block use up the two allowed allocations, so entering name 9 at
        // glEndList is what fails.
        glNewList(9, GL_COMPILE);
        glColor3f(1, 0, 0);
        glEndList();
        EXPECT_EQ(glGetError(), (GLenum)GL_OUT_OF_MEMORY);
    }
    EXPECT_FALSE(glIsList(9));
    EXPECT_TRUE(glIsList(5));
    // Opening a list without memory opens nothing.
    {
        AllocLimit lim(0);
        glNewList(6, GL_COMPILE);
        EXPECT_EQ(glGetError(), (GLenum)GL_OUT_OF_MEMORY);
        GLint idx = -1;
        glGetIntegerv(GL_LIST_INDEX, &idx);
        EXPECT_EQ(idx, 0);
    }
}

TEST(ListRecords, RecordsTooLargeAreOutOfMemoryNotOverflow)
{
    glfix::GLContext g;
    // 0x7FFFFFFF names of 4 bytes are 0x1FFFFFFFC bytes, which cut to 32 bits would be 0xFFFFFFFC.
    // The array has four elements, so copying by the count would read far past its end.
    static const GLuint v[4] = {};
    glNewList(1, GL_COMPILE);
    // A count whose byte size does not fit 32 bits, with a tiny array: the
    // size is refused before anything is copied.
    glCallLists(0x7FFFFFFF, GL_UNSIGNED_INT, v);
    glEndList();
    EXPECT_EQ(glGetError(), (GLenum)GL_OUT_OF_MEMORY);
    // Refusing one record gives up the whole list, so name 1 stays undefined.
    EXPECT_FALSE(glIsList(1));
}

// A pixel map larger than any map can be (or empty) is the command's own
// GL_INVALID_VALUE when the list runs, and nothing of the values is read.
TEST(ListRecords, PixelMapSizesTheCommandRefusesAreErrorRecords)
{
    glfix::GLContext g;
    static const GLfloat v[4] = {};
    GLint max = 0;
    glGetIntegerv(GL_MAX_PIXEL_MAP_TABLE, &max);
    // Empty, one more than the largest map, and a count whose byte size does not fit 32 bits; v
    // itself has just four values.
    for (GLsizei n : {(GLsizei)0, (GLsizei)(max + 1), (GLsizei)0x7FFFFFFF}) {
        glNewList(1, GL_COMPILE);
        glPixelMapfv(GL_PIXEL_MAP_I_TO_R, n, v);
        glEndList();
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << n;
        EXPECT_TRUE(glIsList(1)) << n;
        glCallList(1);
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_VALUE) << n;
        GLint size = -1;
        glGetIntegerv(GL_PIXEL_MAP_I_TO_R_SIZE, &size);
        EXPECT_EQ(size, 1) << n;
    }
}

} // namespace
