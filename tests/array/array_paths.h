// The differential harness of the array tests: the same elements drawn
// through the immediate commands (glEdgeFlag, glTexCoord, glColor or glIndex,
// glNormal, glVertex of the arrays' own types) and through the array
// commands, with what reached the rasterizer and the feedback buffer taken
// for comparison.
#ifndef KELPAN_TESTS_ARRAY_PATHS_H
#define KELPAN_TESTS_ARRAY_PATHS_H

#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace arrtest {

// The shape of one array as the gl*Pointer calls take it: components per element and their type. A
// size of 0 switches the attribute off everywhere: makeData leaves its bytes empty,
// immediateElement issues no command for it and setArrays disables its client state.
struct Attr {
    GLint size = 0; // 0: no array
    GLenum type = GL_FLOAT;
};

// Vertices default to three floats and the other attributes to absent. fmt() has no parameter for
// index, so a colour-index format sets that field itself, as forEachColourIndexCase does.
struct Format {
    Attr vertex{3, GL_FLOAT}, color, normal, tex, index;
    bool edge = false;
    // Added to the packed size in makeData: three floats with pad 1 give a stride of 13, so
    // element 1 starts at byte 13 and its floats are misaligned.
    GLint pad = 0; // bytes after each element: odd strides, unaligned data
};

// The elements first, first + 1, ... in order.
inline std::vector<GLuint> iota(long n, GLuint first = 0)
{
    // n must not be negative, since the cast would turn it into a huge size. iota(3, 5) gives 5,
    // 6, 7.
    std::vector<GLuint> v((size_t)n);
    std::iota(v.begin(), v.end(), first);
    return v;
}

inline Format fmt(Attr v, Attr c = {}, Attr n = {}, Attr t = {}, bool edge = false, GLint pad = 0)
{
    Format f;
    f.vertex = v;
    f.color = c;
    f.normal = n;
    f.tex = t;
    f.edge = edge;
    f.pad = pad;
    return f;
}

// The default covers GL_INT, GL_UNSIGNED_INT and GL_FLOAT. These sizes place the components in
// makeData and must agree with the types putValue writes and the *Call functions read.
inline GLint typeSize(GLenum t)
{
    switch (t) {
    case GL_BYTE:
    case GL_UNSIGNED_BYTE: return 1;
    case GL_SHORT:
    case GL_UNSIGNED_SHORT: return 2;
    case GL_DOUBLE: return 8;
    default: return 4;
    }
}

inline std::string typeName(GLenum t)
{
    switch (t) {
    case GL_BYTE: return "b";
    case GL_UNSIGNED_BYTE: return "ub";
    case GL_SHORT: return "s";
    case GL_UNSIGNED_SHORT: return "us";
    case GL_INT: return "i";
    case GL_UNSIGNED_INT: return "ui";
    case GL_DOUBLE: return "d";
    default: return "f";
    }
}

// Builds a short label for a format: three float coordinates, four unsigned byte colours and pad 1
// give "V3f C4ub pad1". Normals and indices show no size because theirs is fixed at 3 and 1.
inline std::string describe(const Format &f)
{
    std::string s = "V" + std::to_string(f.vertex.size) + typeName(f.vertex.type);
    if (f.color.size)
        s += " C" + std::to_string(f.color.size) + typeName(f.color.type);
    if (f.normal.size)
        s += " N" + typeName(f.normal.type);
    if (f.tex.size)
        s += " T" + std::to_string(f.tex.size) + typeName(f.tex.type);
    if (f.index.size)
        s += " I" + typeName(f.index.type);
    if (f.edge)
        s += " E";
    if (f.pad)
        s += " pad" + std::to_string(f.pad);
    return s;
}

// One client array: element i at data + i * stride.
struct Array {
    // setArrays hands GL a pointer into this buffer, so it must neither be resized nor destroyed
    // while a drawing may still read it.
    std::vector<unsigned char> bytes;
    GLint stride = 0;
    // No bounds check, and with an odd stride the address may be misaligned for the component
    // type, so multi-byte values are read through get() and not by a cast.
    const void *at(long i) const { return bytes.data() + i * stride; }
};

// Element i of the arrays together makes up one vertex; count applies to each array that is
// present.
struct Data {
    Array vertex, color, normal, tex, index, edge;
    long count = 0;
};

template <class T>
void put(unsigned char *p, double v)
{
    // v must lie within the range of an integer T, as converting an out-of-range double is
    // undefined. The memcpy is needed because p may be misaligned.
    T t = (T)v;
    std::memcpy(p, &t, sizeof t);
}

// A double holds 32-bit integers exactly, so one parameter type serves the integer cases without
// loss; GL_FLOAT rounds.
inline void putValue(GLenum type, unsigned char *p, double v)
{
    switch (type) {
    case GL_BYTE: put<GLbyte>(p, v); break;
    case GL_UNSIGNED_BYTE: put<GLubyte>(p, v); break;
    case GL_SHORT: put<GLshort>(p, v); break;
    case GL_UNSIGNED_SHORT: put<GLushort>(p, v); break;
    case GL_INT: put<GLint>(p, v); break;
    case GL_UNSIGNED_INT: put<GLuint>(p, v); break;
    case GL_DOUBLE: put<GLdouble>(p, v); break;
    default: put<GLfloat>(p, v); break;
    }
}

inline bool isFloatType(GLenum t) { return t == GL_FLOAT || t == GL_DOUBLE; }

// Values that exercise each conversion: vertices over [-1.2, 1.2] once
// scaled by 1/20 (some outside the view volume), colours around and beyond
// [0, 1], integer components over their whole range.
inline Data makeData(const Format &f, long count, unsigned seed)
{
    // The generator's sequence is fixed by the standard, so the same format, count and seed give
    // the same data. The lambdas below share it by reference, so reordering the fills or adding a
    // draw changes the values that follow.
    std::mt19937 rng(seed);
    // A draw is at most 2^32 - 1, so the quotient stays below 1. A draw of 2^31 gives the
    // midpoint: uni(-24, 24) yields 0.
    auto uni = [&](double lo, double hi) { return lo + (hi - lo) * (rng() / 4294967296.0); };
    // Keeps the low bits of a 32-bit draw, so the whole range of the type can occur: 0x1FF becomes
    // 255 as GLubyte and -1 as GLbyte. Callers handle the floating types themselves.
    auto full = [&](GLenum t) -> double {
        switch (t) {
        case GL_BYTE: return (double)(GLbyte)rng();
        case GL_UNSIGNED_BYTE: return (double)(GLubyte)rng();
        case GL_SHORT: return (double)(GLshort)rng();
        case GL_UNSIGNED_SHORT: return (double)(GLushort)rng();
        case GL_INT: return (double)(GLint)rng();
        default: return (double)(GLuint)rng();
        }
    };
    Data d;
    d.count = count;
    // Lays out one array and asks value(k) for component k of each element. An absent array
    // returns before drawing a random number, so it does not shift the data of later ones.
    auto fill = [&](Array &a, const Attr &at, auto value) {
        if (!at.size)
            return;
        const GLint e = at.size * typeSize(at.type);
        a.stride = e + f.pad;
        // Padding stays zero, and 16 spare bytes follow the last element, so data() is a real
        // pointer even for count 0. Three floats, pad 1, 61 elements: 13 * 61 + 16 = 809 bytes.
        a.bytes.assign((size_t)(a.stride * count + 16), 0);
        for (long i = 0; i < count; i++)
            for (int k = 0; k < at.size; k++)
                putValue(at.type, a.bytes.data() + i * a.stride + k * typeSize(at.type), value(k));
    };
    // Component 3 is w. It stays positive, 0.5 to 2.0 or the integers 1 and 2, so the perspective
    // division neither divides by zero nor flips a sign.
    fill(d.vertex, f.vertex, [&](int k) {
        if (k == 3)
            return isFloatType(f.vertex.type) ? uni(0.5, 2.0) : (double)(1 + rng() % 2);
        // The cast to int must come before the subtraction: the draw is unsigned, and 0 - 24 would
        // wrap around instead of giving -24.
        return isFloatType(f.vertex.type) ? uni(-24, 24) : (double)((int)(rng() % 49) - 24);
    });
    // About a third of the floating components come from the table, which holds both ends of [0,
    // 1] and values outside it that need clamping. Integer types take the full range, since GL
    // maps that range onto colour intensities.
    fill(d.color, f.color, [&](int) {
        static const double special[] = {-0.2, 0, 0.5, 1, 1.5};
        if (!isFloatType(f.color.type))
            return full(f.color.type);
        return rng() % 3 == 0 ? special[rng() % 5] : uni(0, 1);
    });
    fill(d.normal, f.normal, [&](int) { return isFloatType(f.normal.type) ? uni(-1, 1) : full(f.normal.type); });
    fill(d.tex, f.tex, [&](int) { return isFloatType(f.tex.type) ? uni(-2, 2) : (double)((int)(rng() % 7) - 3); });
    // Integer indices stay below 4000 so that they fit a GLshort, and below 256 for unsigned
    // bytes. Floating ones may have a fraction.
    fill(d.index, f.index, [&](int) {
        if (f.index.type == GL_UNSIGNED_BYTE)
            return (double)(rng() % 256);
        return isFloatType(f.index.type) ? uni(0, 300) : (double)(rng() % 4000);
    });
    // Format holds just a flag for edges, so the one-byte shape is made here. The padding applies
    // as well: pad 3 gives a stride of 4.
    if (f.edge) {
        Attr e{1, GL_UNSIGNED_BYTE};
        fill(d.edge, e, [&](int) { return (double)(rng() % 2); });
    }
    return d;
}

// --- the immediate reference ------------------------------------------------------

template <class T>
T get(const void *p, int k)
{
    T t;
    // k counts components of T, not bytes. Copying avoids a misaligned read when the format has
    // padding.
    std::memcpy(&t, (const unsigned char *)p + k * sizeof(T), sizeof t);
    return t;
}

// An aligned copy of N components for the pointer forms of the immediate commands. As a temporary
// it lives until the end of the full expression, so until the GL call has returned.
template <class T, int N>
struct Loaded {
    T v[N];
    explicit Loaded(const void *p)
    {
        for (int k = 0; k < N; k++)
            v[k] = get<T>(p, k);
    }
};

// Expands to one case of a switch over the component count and reads a variable p from the
// function that uses it. Its break leaves that inner switch alone.
#define ARRTEST_TYPED_(size, T, fn) \
    case size: fn(Loaded<T, size>(p).v); break;

inline void vertexCall(const Attr &a, const void *p)
{
// Pastes the type letter into the command name: GL_SHORT with size 2 ends up in glVertex2sv. The
// break after the inner switch leaves the switch over types; without it a short vertex would also
// be issued as the next type. A size with no case issues nothing.
#define ARRTEST_V_(T, s)                                                      \
    switch (a.size) {                                                         \
        ARRTEST_TYPED_(2, T, glVertex2##s##v)                                 \
        ARRTEST_TYPED_(3, T, glVertex3##s##v)                                 \
        ARRTEST_TYPED_(4, T, glVertex4##s##v)                                 \
    }                                                                         \
    break;
    switch (a.type) {
    case GL_SHORT: ARRTEST_V_(GLshort, s)
    case GL_INT: ARRTEST_V_(GLint, i)
    case GL_DOUBLE: ARRTEST_V_(GLdouble, d)
    default: ARRTEST_V_(GLfloat, f)
    }
#undef ARRTEST_V_
}

// Sizes 1 to 4 are possible here; GL fills in what is not given, with 0 for t and r and 1 for q.
inline void texCall(const Attr &a, const void *p)
{
#define ARRTEST_T_(T, s)                                                      \
    switch (a.size) {                                                         \
        ARRTEST_TYPED_(1, T, glTexCoord1##s##v)                               \
        ARRTEST_TYPED_(2, T, glTexCoord2##s##v)                               \
        ARRTEST_TYPED_(3, T, glTexCoord3##s##v)                               \
        ARRTEST_TYPED_(4, T, glTexCoord4##s##v)                               \
    }                                                                         \
    break;
    switch (a.type) {
    case GL_SHORT: ARRTEST_T_(GLshort, s)
    case GL_INT: ARRTEST_T_(GLint, i)
    case GL_DOUBLE: ARRTEST_T_(GLdouble, d)
    default: ARRTEST_T_(GLfloat, f)
    }
#undef ARRTEST_T_
}

// Colours take eight types, the unsigned ones included. With three components GL sets alpha to 1.
inline void colorCall(const Attr &a, const void *p)
{
#define ARRTEST_C_(T, s)                                                      \
    switch (a.size) {                                                         \
        ARRTEST_TYPED_(3, T, glColor3##s##v)                                  \
        ARRTEST_TYPED_(4, T, glColor4##s##v)                                  \
    }                                                                         \
    break;
    switch (a.type) {
    case GL_BYTE: ARRTEST_C_(GLbyte, b)
    case GL_UNSIGNED_BYTE: ARRTEST_C_(GLubyte, ub)
    case GL_SHORT: ARRTEST_C_(GLshort, s)
    case GL_UNSIGNED_SHORT: ARRTEST_C_(GLushort, us)
    case GL_INT: ARRTEST_C_(GLint, i)
    case GL_UNSIGNED_INT: ARRTEST_C_(GLuint, ui)
    case GL_DOUBLE: ARRTEST_C_(GLdouble, d)
    default: ARRTEST_C_(GLfloat, f)
    }
#undef ARRTEST_C_
}

// Reads three components whatever a.size says, while makeData lays out a.size of them, so a format
// with normals must give size 3.
inline void normalCall(const Attr &a, const void *p)
{
    switch (a.type) {
    case GL_BYTE: glNormal3bv(Loaded<GLbyte, 3>(p).v); break;
    case GL_SHORT: glNormal3sv(Loaded<GLshort, 3>(p).v); break;
    case GL_INT: glNormal3iv(Loaded<GLint, 3>(p).v); break;
    case GL_DOUBLE: glNormal3dv(Loaded<GLdouble, 3>(p).v); break;
    default: glNormal3fv(Loaded<GLfloat, 3>(p).v); break;
    }
}

// Likewise reads one component, so a format with indices must give size 1.
inline void indexCall(const Attr &a, const void *p)
{
    switch (a.type) {
    case GL_UNSIGNED_BYTE: glIndexubv(Loaded<GLubyte, 1>(p).v); break;
    case GL_SHORT: glIndexsv(Loaded<GLshort, 1>(p).v); break;
    case GL_INT: glIndexiv(Loaded<GLint, 1>(p).v); break;
    case GL_DOUBLE: glIndexdv(Loaded<GLdouble, 1>(p).v); break;
    default: glIndexfv(Loaded<GLfloat, 1>(p).v); break;
    }
}
#undef ARRTEST_TYPED_

// Element i through the immediate commands, in the order glArrayElement
// issues them.
inline void immediateElement(const Format &f, const Data &d, long i)
{
    // A flag is a single byte, so a direct pointer is fine at any stride.
    if (f.edge)
        glEdgeFlagv((const GLboolean *)d.edge.at(i));
    if (f.tex.size)
        texCall(f.tex, d.tex.at(i));
    if (f.color.size)
        colorCall(f.color, d.color.at(i));
    if (f.index.size)
        indexCall(f.index, d.index.at(i));
    if (f.normal.size)
        normalCall(f.normal, d.normal.at(i));
    // The vertex has to come last: glVertex emits a vertex with the attributes current at that
    // moment, so one set after it would go to the next vertex.
    if (f.vertex.size)
        vertexCall(f.vertex, d.vertex.at(i));
}

// Each of the six arrays is either enabled with its pointer or disabled, so nothing set for an
// earlier format in the same context carries over. GL keeps the pointers, so d must outlive the
// drawing.
inline void setArrays(const Format &f, const Data &d)
{
    auto en = [](GLenum a, bool on) { on ? glEnableClientState(a) : glDisableClientState(a); };
    en(GL_VERTEX_ARRAY, f.vertex.size != 0);
    if (f.vertex.size)
        glVertexPointer(f.vertex.size, f.vertex.type, d.vertex.stride, d.vertex.bytes.data());
    en(GL_COLOR_ARRAY, f.color.size != 0);
    if (f.color.size)
        glColorPointer(f.color.size, f.color.type, d.color.stride, d.color.bytes.data());
    en(GL_NORMAL_ARRAY, f.normal.size != 0);
    if (f.normal.size)
        glNormalPointer(f.normal.type, d.normal.stride, d.normal.bytes.data());
    en(GL_TEXTURE_COORD_ARRAY, f.tex.size != 0);
    if (f.tex.size)
        glTexCoordPointer(f.tex.size, f.tex.type, d.tex.stride, d.tex.bytes.data());
    en(GL_INDEX_ARRAY, f.index.size != 0);
    if (f.index.size)
        glIndexPointer(f.index.type, d.index.stride, d.index.bytes.data());
    en(GL_EDGE_FLAG_ARRAY, f.edge);
    if (f.edge)
        glEdgeFlagPointer(d.edge.stride, d.edge.bytes.data());
}

// --- the paths -----------------------------------------------------------------

enum class Path { Immediate, ArrayElement, DrawArrays, Elements8, Elements16, Elements32 };

inline const char *pathName(Path p)
{
    switch (p) {
    case Path::Immediate: return "immediate";
    case Path::ArrayElement: return "glArrayElement";
    case Path::DrawArrays: return "glDrawArrays";
    case Path::Elements8: return "glDrawElements u8";
    case Path::Elements16: return "glDrawElements u16";
    default: return "glDrawElements u32";
    }
}

// Draws the elements named by order (glDrawArrays: first..first+n-1, with
// order the identity from first).
inline void drawPath(Path p, const Format &f, const Data &d, GLenum mode, const std::vector<GLuint> &order)
{
    // Done on the immediate path too, though that path does not read the arrays, so the client
    // state is the same whichever path draws.
    setArrays(f, d);
    switch (p) {
    case Path::Immediate:
        glBegin(mode);
        for (GLuint i : order)
            immediateElement(f, d, i);
        glEnd();
        break;
    case Path::ArrayElement:
        glBegin(mode);
        for (GLuint i : order)
            glArrayElement((GLint)i);
        glEnd();
        break;
    case Path::DrawArrays:
        // Just the first index and the count are passed: 5, 6, 7 becomes first 5, count 3, but 5,
        // 7 would draw 5 and 6. An empty order gives a count of 0.
        glDrawArrays(mode, order.empty() ? 0 : (GLint)order[0], (GLsizei)order.size());
        break;
    case Path::Elements8: {
        // Indices are narrowed without a check, so they must stay below 256; 300 would become 44.
        std::vector<GLubyte> ix(order.begin(), order.end());
        glDrawElements(mode, (GLsizei)ix.size(), GL_UNSIGNED_BYTE, ix.data());
        break;
    }
    case Path::Elements16: {
        // The same narrowing applies here, with 65535 as the largest index.
        std::vector<GLushort> ix(order.begin(), order.end());
        glDrawElements(mode, (GLsizei)ix.size(), GL_UNSIGNED_SHORT, ix.data());
        break;
    }
    case Path::Elements32:
        glDrawElements(mode, (GLsizei)order.size(), GL_UNSIGNED_INT, order.data());
        break;
    }
}

// What the fields of a vertex mean under the state of a run.
struct Compare {
    // Switches on the comparisons that difference() leaves out by default. A flag stays off when
    // the state gives that field no meaning, so its contents cannot cause a mismatch.
    bool texture = false, fog = false, edge = false, back = false;
};

// What one run handed over: per vertex the draw operation (without its
// clip-check suffix) and the vertex; and the feedback buffer.
struct Result {
    // ops, verts and sides run in parallel, with one entry per recorded vertex.
    std::vector<std::string> ops;
    std::vector<__glVertexRec> verts;
    std::vector<int> sides;
    std::vector<GLfloat> feedback;
    GLenum error = GL_NO_ERROR;
    // Thirteen values: 4 + 1 + 3 + 4 + 1. difference() does not look at them, and GL leaves the
    // current values of enabled arrays undefined after glDrawArrays and glDrawElements.
    std::vector<GLfloat> current; // colour, index, normal, texture coordinates, edge flag afterwards
};

// Drops a trailing "CC" so that the clip-checked and unchecked forms of an operation compare
// equal. A name that is just "CC" stays whole.
inline std::string baseOp(const std::string &op)
{
    return op.size() > 2 && op.compare(op.size() - 2, 2, "CC") == 0 ? op.substr(0, op.size() - 2) : op;
}

using StateSetup = std::function<void()>;

struct RunState {
    unsigned mode = OGL_RGBA | OGL_DEPTH;
    bool feedback = false;
    // May be empty. It runs after the modelview scale is set, so positions and planes given in it
    // are transformed by that scale.
    StateSetup setup;
};

// States that read what a vertex carries, shared by the tables that draw
// through each path under them.
inline void lightOn()
{
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    const GLfloat diffuse[] = {0.8f, 0.6f, 0.4f, 0.7f};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
}

// The factor is (1 - c) / 2 for eye distance c: 0.5 at distance 0, and 0 from distance 1 on. The
// negative start keeps vertices close to the eye plane from all saturating at 1.
inline void linearFog()
{
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_START, -1.0f);
    glFogf(GL_FOG_END, 1.0f);
}

// Sphere map on s; t by the mode given.
inline void textureGeneration(GLint tMode)
{
    // Sphere mapping reads the normal and the eye position, so normals matter here even without
    // lighting.
    glEnable(GL_TEXTURE_2D);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, tMode);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
}

// Lit, with a positional light and a local viewer.
inline void positionalLight()
{
    lightOn();
    // GL transforms the position by the modelview matrix of this moment, so under runDraw's scale
    // the light sits at (0.01, 0.015, 0.05) in eye space. The last component, 1, makes it
    // positional.
    const GLfloat pos[] = {0.2f, 0.3f, 1.0f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, pos);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
}

// Does not enable GL_LIGHTING, so the two-sided part shows only together with lightOn or
// positionalLight.
inline void twoSidedCulled()
{
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, GL_TRUE);
    glEnable(GL_CULL_FACE);
}

// A user clip plane that cuts the drawings the frustum holds whole.
inline void clipPlaneOn()
{
    // Given in object coordinates and keeps x + 0.5y + 0.1 >= 0: the origin stays, while (-1, 0,
    // 0) gives -0.9 and is cut away.
    const GLdouble plane[] = {1.0, 0.5, 0.0, 0.1};
    glClipPlane(GL_CLIP_PLANE0, plane);
    glEnable(GL_CLIP_PLANE0);
}

// The current edge flag applies to formats without an edge array, and hides the outlines of
// separate triangles, quads and polygons. An edge array replaces it element by element.
inline void outlinedNoEdges()
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    glEdgeFlag(GL_FALSE);
}

// Colour-index visuals: index arrays of every type (one with an edge-flag
// array), lit and unlit, unlit ones in feedback; 61 elements each, data
// seeded from `seed` on.
template <class Check>
void forEachColourIndexCase(unsigned seed, Check &&check)
{
    // Five types, unlit then lit, make ten calls of check, using seeds from seed to seed + 9. The
    // vertices keep the default three floats.
    for (GLenum t : {GL_UNSIGNED_BYTE, GL_SHORT, GL_INT, GL_FLOAT, GL_DOUBLE})
        for (int lit = 0; lit < 2; lit++) {
            Format f;
            f.index = {1, t};
            f.normal = {3, GL_FLOAT};
            f.edge = t == GL_SHORT;
            const Data d = makeData(f, 61, seed++);
            const RunState run{OGL_INDEX | OGL_DEPTH, lit == 0, lit ? StateSetup(lightOn) : StateSetup()};
            check(f, d, run);
        }
}

// Runs one drawing in a fresh context under the run's state: prepare()
// before anything is recorded (a list compiled, say), then draw() recorded.
template <class Prepare, class Draw>
Result runDraw(const RunState &r, Prepare &&prepare, Draw &&draw)
{
    Result out;
    glfix::GLContext g(r.mode, 64, 64);
    // Without a context the result comes back empty and with GL_NO_ERROR. A completed run can be
    // told apart by current, which then holds 13 values.
    if (!g.gc)
        return out;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Brings makeData's coordinates of up to 24 down to 1.2. It must precede setup(), whose light
    // position and clip plane depend on this matrix.
    glScalef(0.05f, 0.05f, 0.05f);
    if (r.setup)
        r.setup();
    prepare();
    std::vector<GLfloat> fb(1 << 16);
    if (r.feedback) {
        // The buffer has to be named before feedback mode is entered, or GL raises an error. GL
        // writes to fb until the mode is left, so fb must live that long.
        glFeedbackBuffer((GLsizei)fb.size(), GL_4D_COLOR_TEXTURE, fb.data());
        glRenderMode(GL_FEEDBACK);
    }
    glfix::startRecording();
    draw();
    // Finishing before recording stops brings commands still held back by GL into the record.
    glFinish();
    RenRecordEnable(0);
    if (r.feedback) {
        // Leaving feedback mode returns the number of values written, or a negative number if the
        // buffer overflowed; the overflow case leaves out.feedback empty.
        const GLint n = glRenderMode(GL_RENDER);
        if (n > 0)
            out.feedback.assign(fb.begin(), fb.begin() + n);
    }
    // Flattens the entries into one vertex stream and drops their boundaries, so two paths that
    // split the same drawing into different batches still compare equal.
    for (int i = 0; i < RenRecordCount(); i++) {
        const RenRecordEntry *e = RenRecordGet(i);
        if (!glfix::isDrawOp(e->op))
            continue;
        for (int k = 0; k < e->nverts; k++) {
            out.ops.push_back(baseOp(e->op));
            out.verts.push_back(e->verts[k]);
            // -1 marks an entry that carries no side information, so it differs from both recorded
            // sides.
            out.sides.push_back(e->colorIsBack ? e->colorIsBack[k] : -1);
        }
    }
    // Read before the state queries below, so an error here comes from the setup, the preparation
    // or the drawing.
    out.error = glGetError();
    GLfloat v[4];
    const GLenum current[] = {GL_CURRENT_COLOR, GL_CURRENT_INDEX, GL_CURRENT_NORMAL, GL_CURRENT_TEXTURE_COORDS};
    for (GLenum q : current) {
        glGetFloatv(q, v);
        // Copies as many values as the query fills: 1 for the index, 3 for the normal and 4 for
        // the other two.
        out.current.insert(out.current.end(), v, v + (q == GL_CURRENT_INDEX ? 1 : q == GL_CURRENT_NORMAL ? 3 : 4));
    }
    GLboolean edge = GL_FALSE;
    glGetBooleanv(GL_EDGE_FLAG, &edge);
    out.current.push_back(edge ? 1.0f : 0.0f);
    return out;
}

inline Result runPath(const RunState &r, Path p, const Format &f, const Data &d, GLenum mode,
                      const std::vector<GLuint> &order)
{
    // Nothing to prepare; each call gets its own context, so two paths share no GL state.
    return runDraw(r, [] {}, [&] { drawPath(p, f, d, mode, order); });
}

// Stricter than ==: 0.0 and -0.0 differ, while two NaNs with the same bits are equal.
inline bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The first difference between two runs, or "".
inline std::string difference(const Result &a, const Result &b, const Compare &c)
{
    if (a.error != b.error)
        return "GL errors differ";
    // Must come before the loop, which indexes b by the size of a.
    if (a.verts.size() != b.verts.size())
        return "vertex counts differ: " + std::to_string(a.verts.size()) + " vs " + std::to_string(b.verts.size());
    for (size_t i = 0; i < a.verts.size(); i++) {
        const __glVertexRec &x = a.verts[i], &y = b.verts[i];
        const std::string at = " at vertex " + std::to_string(i);
        if (a.ops[i] != b.ops[i])
            return "operation " + a.ops[i] + " vs " + b.ops[i] + at;
        if (!sameBits(x.ndc.x, y.ndc.x) || !sameBits(x.ndc.y, y.ndc.y) || !sameBits(x.ndc.z, y.ndc.z) ||
            !sameBits(x.ndc.w, y.ndc.w))
            return "coordinates" + at;
        if (x.frontColor.Pack != y.frontColor.Pack)
            return "front colour" + at;
        // The recorded side is compared whatever the flags say; the back colour itself needs
        // c.back.
        if (a.sides[i] != b.sides[i] || (c.back && x.backColor.Pack != y.backColor.Pack))
            return "back colour" + at;
        if (c.texture && (!sameBits(x.texture.x, y.texture.x) || !sameBits(x.texture.y, y.texture.y) ||
                          !sameBits(x.texture.z, y.texture.z) || !sameBits(x.texture.w, y.texture.w)))
            return "texture coordinates" + at;
        if (c.fog && !sameBits(x.fog, y.fog))
            return "fog" + at;
        if (c.edge && x.state.Select.boundaryEdge != y.state.Select.boundaryEdge)
            return "edge flag" + at;
    }
    if (a.feedback.size() != b.feedback.size())
        return "feedback sizes differ";
    // The sizes are equal by now. The emptiness test keeps memcmp from being given the possibly
    // null data() of an empty vector.
    if (!a.feedback.empty() && std::memcmp(a.feedback.data(), b.feedback.data(), a.feedback.size() * 4) != 0)
        return "feedback differs";
    return "";
}

} // namespace arrtest

#endif
