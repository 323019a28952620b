// Scaffolding shared by the tests and benchmarks: a surface with a context
// made current for the lifetime of one object, and readers of what the
// recording rasterizer was handed. Public headers only, so that api_ tests,
// int_ tests and benchmarks can all use it.
#ifndef KELPAN_TESTS_GL_FIXTURE_H
#define KELPAN_TESTS_GL_FIXTURE_H

#include <GL/gl.h>
#include <GL/ogl.h>

#include "kelpan/context.h"
#include "kelpan/raster_test.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace glfix {

// Every buffer a surface can have, colour with alpha.
constexpr unsigned kAllBuffers = OGL_RGBA | OGL_ALPHA | OGL_DEPTH | OGL_STENCIL | OGL_ACCUM;

// What the constructor leaves current.
enum class Current {
    Yes,      // the new context, on the new surface
    No,       // nothing: the context has never been current
    Released, // nothing, but the context was current once (so gc is known)
};

// A surface of w x h pixels with the given OGL_* buffers and a context on it.
// s, c and gc are null when creation (or making current) failed. The
// destructor also stops and clears the rasterizer's recording, so no test
// leaves entries behind that point into a destroyed context.
struct GLContext {
    OGLSurface *s = nullptr;
    OGLContext *c = nullptr;
    __glContextRec *gc = nullptr;

    explicit GLContext(unsigned mode = OGL_RGBA | OGL_DEPTH, int w = 16, int h = 16, Current cur = Current::Yes)
    {
        s = oglCreateSurface(w, h, mode);
        c = s ? oglCreateContext(s, nullptr) : nullptr;
        if (c && cur != Current::No && oglMakeCurrent(c, s))
            gc = __gl.context;
        if (cur == Current::Released)
            oglMakeCurrent(nullptr, nullptr);
    }
    ~GLContext()
    {
        RenRecordEnable(0);
        RenRecordClear();
        oglMakeCurrent(nullptr, nullptr);
        oglDestroyContext(c);
        oglDestroySurface(s);
    }
    GLContext(const GLContext &) = delete;
    GLContext &operator=(const GLContext &) = delete;

    bool current() { return oglMakeCurrent(c, s) != 0; }
};

// Object coordinates in pixels: an orthographic projection of 0..w by
// 0..h and an identity modelview, so that with the viewport on the whole
// surface pixel (x, y) has its centre at x + 0.5, y + 0.5.
inline void pixelSpace(int w, int h)
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(0, w, 0, h, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

// The whole w x h surface as tightly packed RGBA bytes.
inline std::vector<GLubyte> readRGBA(int w, int h)
{
    std::vector<GLubyte> px((size_t)w * h * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

// How far two pictures of the same size lie apart: the largest difference
// of one component, and how many components differ at all.
struct ByteDifference {
    int most = 0;
    size_t changed = 0;
};
inline ByteDifference byteDifference(const std::vector<GLubyte> &a, const std::vector<GLubyte> &b)
{
    ByteDifference d;
    for (size_t i = 0; i < a.size() && i < b.size(); i++) {
        const int e = a[i] > b[i] ? a[i] - b[i] : b[i] - a[i];
        d.most = e > d.most ? e : d.most;
        d.changed += e != 0;
    }
    return d;
}

// One integer of glGetIntegerv, and one pointer of glGetPointerv; a query
// that writes nothing leaves -12345 and (void *)1, so a refused query shows.
inline GLint getInt(GLenum pname)
{
    GLint v = -12345;
    glGetIntegerv(pname, &v);
    return v;
}
inline const void *getPtr(GLenum pname)
{
    GLvoid *p = (GLvoid *)1;
    glGetPointerv(pname, &p);
    return p;
}

// OpenGL's integer scale of colours (and depth values): 1.0 is the largest
// integer, -1.0 the smallest; what glGet*iv answers for a stored colour.
inline GLint colorScale(double v)
{
    const double t = std::floor((4294967295.0 * v - 1.0) * 0.5 + 0.5);
    if (std::isnan(t))
        return 0;
    if (t >= 2147483647.0)
        return 2147483647;
    if (t <= -2147483648.0)
        return -2147483647 - 1;
    return (GLint)t;
}

// The lines of a text file (a trace, say); none when it cannot be read.
inline std::vector<std::string> fileLines(const std::string &path)
{
    std::ifstream in(path);
    std::vector<std::string> out;
    for (std::string l; std::getline(in, l);)
        out.push_back(l);
    return out;
}

// The current context's record, and its rasterizer's record (white-box
// tests and tests that store state straight into the context).
inline __glContextRec *currentGc() { return __gl.context; }
inline RasterContext *currentRc() { return __gl.context->rasterContext; }

// --- the recording -------------------------------------------------------------------

// Clears the recording and starts it.
inline void startRecording()
{
    RenRecordClear();
    RenRecordEnable(1);
}

inline bool opIs(const RenRecordEntry *e, const char *op) { return e && std::strcmp(e->op, op) == 0; }
inline bool opStartsWith(const RenRecordEntry *e, const char *prefix)
{
    return e && std::strncmp(e->op, prefix, std::strlen(prefix)) == 0;
}

// The drawing operations: points, lines (with or without clip checks) and polygons.
inline bool isDrawOp(const char *op)
{
    static const char *const ops[] = {"Points", "PointsCC", "Lines", "LinesCC", "Polygons"};
    for (const char *o : ops)
        if (std::strcmp(o, op) == 0)
            return true;
    return false;
}

// Recorded entries named op, in order.
inline std::vector<const RenRecordEntry *> opsNamed(const char *op)
{
    std::vector<const RenRecordEntry *> r;
    for (int i = 0; i < RenRecordCount(); i++)
        if (opIs(RenRecordGet(i), op))
            r.push_back(RenRecordGet(i));
    return r;
}

// Recorded line operations (Lines and LinesCC), in order.
inline std::vector<const RenRecordEntry *> lineOps()
{
    std::vector<const RenRecordEntry *> r;
    for (int i = 0; i < RenRecordCount(); i++) {
        const RenRecordEntry *e = RenRecordGet(i);
        if (opIs(e, "Lines") || opIs(e, "LinesCC"))
            r.push_back(e);
    }
    return r;
}

// How many entries are named op / have a name starting with prefix.
inline int countOps(const char *op)
{
    int n = 0;
    for (int i = 0; i < RenRecordCount(); i++)
        n += opIs(RenRecordGet(i), op);
    return n;
}
inline int countOpsStartingWith(const char *prefix)
{
    int n = 0;
    for (int i = 0; i < RenRecordCount(); i++)
        n += opStartsWith(RenRecordGet(i), prefix);
    return n;
}

// The last entry named op, or null.
inline const RenRecordEntry *lastOp(const char *op)
{
    for (int i = RenRecordCount() - 1; i >= 0; i--)
        if (opIs(RenRecordGet(i), op))
            return RenRecordGet(i);
    return nullptr;
}

// One recorded vertex with the side of the colour it was drawn with
// (RenRecordEntry::colorIsBack).
struct RecordedVertex {
    __glVertexRec v;
    int colorIsBack;
};

// Every vertex handed to the operations whose name starts with prefix
// ("Points" takes "PointsCC" too), in order. The copies' colour pointers
// point into the recording: valid until RenRecordClear.
inline std::vector<RecordedVertex> verticesOf(const char *prefix)
{
    std::vector<RecordedVertex> out;
    for (int i = 0; i < RenRecordCount(); i++) {
        const RenRecordEntry *e = RenRecordGet(i);
        if (!opStartsWith(e, prefix))
            continue;
        for (int k = 0; k < e->nverts; k++)
            out.push_back({e->verts[k], e->colorIsBack ? e->colorIsBack[k] : -1});
    }
    return out;
}

// Of every vertex handed to a drawing operation, in order: its normalized
// device x, y and z and its packed front colour.
inline std::vector<std::vector<float>> drawnVertices()
{
    std::vector<std::vector<float>> out;
    for (int i = 0; i < RenRecordCount(); i++) {
        const RenRecordEntry *e = RenRecordGet(i);
        if (!isDrawOp(e->op))
            continue;
        for (int k = 0; k < e->nverts; k++) {
            const __glVertexRec &v = e->verts[k];
            out.push_back({v.ndc.x, v.ndc.y, v.ndc.z, (float)v.frontColor.Pack});
        }
    }
    return out;
}

// One drawing operation: its name, its count and mode arguments, its vertices.
struct DrawCall {
    std::string op;
    int n = 0;
    int mode = 0;
    std::vector<__glVertexRec> v;
};

// Every recorded drawing operation, in order.
inline std::vector<DrawCall> drawCalls()
{
    std::vector<DrawCall> out;
    for (int i = 0; i < RenRecordCount(); ++i) {
        const RenRecordEntry *e = RenRecordGet(i);
        if (!e || !isDrawOp(e->op))
            continue;
        DrawCall c;
        c.op = e->op;
        c.n = (int)e->args[0];
        c.mode = (int)e->args[1];
        c.v.assign(e->verts, e->verts + e->nverts);
        out.push_back(std::move(c));
    }
    return out;
}

} // namespace glfix

#endif
