// The four-lane run transforms against the one-vertex steps they stand
// for: the same codes, the same projected bits and the same stored w for
// vertices on and just off the frustum's faces, signed zeros, NaN, infinity
// and w = 0, under a matrix whose last column is (0, 0, 0, 1) and one whose
// is not.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/context.h"
#include "geometry/assembly.h"
#include "gl_fixture.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

struct Fix : glfix::GLContext {
    Fix() : GLContext(OGL_RGBA | OGL_DEPTH, 32, 32) {}
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Object positions: faces, just inside and outside them, corners, signed
// zeros and values no comparison orders.
std::vector<__glCoord> positions()
{
    const float e = std::nextafter(1.0f, 2.0f), i = std::nextafter(1.0f, 0.0f);
    const float vals[] = {0.0f, -0.0f, 1.0f, -1.0f, e, -e, i, -i, 0.5f, 3.0f, kNaN, kInf, -kInf};
    std::vector<__glCoord> out;
    for (float x : vals)
        for (float y : {0.0f, 1.0f, -e, kNaN})
            for (float z : {-0.0f, -1.0f, i, e, -3.0f, kInf})
                out.push_back({x, y, z, 1.0f});
    return out;
}

// Identity (w stays 1) and a matrix that makes w = 1 - z, so z = 1 gives
// w = 0 and z past 1 a negative w.
__glMatrixRec matrixOf(bool w1)
{
    __glMatrixRec m{};
    for (int k = 0; k < 4; ++k)
        m.matrix[k][k] = 1.0f;
    m.wColIs0001 = w1 ? GL_TRUE : GL_FALSE;
    if (!w1) {
        m.matrix[2][3] = -1.0f;
        m.matrix[3][3] = 1.0f;
        m.matrix[0][1] = 0.25f; // x feeds y: sums in a fixed order matter
    }
    return m;
}

struct Result {
    GLuint code;
    __glCoord ndc, w, clip;
};

// Loads the run into the buffer, transforms it with `run` and reads what
// each entry got. Only fields either transform always writes are read.
template <class Run>
std::vector<Result> through(Fix &f, const std::vector<__glCoord> &p, size_t at, GLint n, Run run)
{
    __glVertexMachineRec *vx = &f.gc->vertex;
    for (GLint k = 0; k < n; ++k) {
        vx->obj[vx->vbuf[k].gindex] = p[at + k];
        vx->vbuf[k].clipCode = 0xDEAD;
    }
    run(vx->vbuf, n);
    std::vector<Result> r;
    for (GLint k = 0; k < n; ++k) {
        const __glVertexRec &v = vx->vbuf[k];
        Result x{v.clipCode, {}, vx->obj[v.gindex], {}};
        if (v.clipCode == 0) {
            x.ndc = v.ndc;
        } else {
            x.clip = vx->clip[v.gindex];
            x.clip.w = 0.0f; // the plain path keeps the clip w in the object slot
        }
        r.push_back(x);
    }
    return r;
}

// The same bits, except that any NaN matches any NaN (which NaN an
// operation hands on depends on its operand order, and none is drawn).
bool sameBits(const __glCoord &a, const __glCoord &b)
{
    const float x[4] = {a.x, a.y, a.z, a.w}, y[4] = {b.x, b.y, b.z, b.w};
    for (int k = 0; k < 4; ++k)
        if (!(std::isnan(x[k]) && std::isnan(y[k])) && std::memcmp(&x[k], &y[k], sizeof x[k]) != 0)
            return false;
    return true;
}

TEST(GeomRunTransform, FourLanesMatchOneByOne)
{
    Fix f;
    ASSERT_NE(f.gc, nullptr);
    const std::vector<__glCoord> p = positions();
    for (bool w1 : {true, false}) {
        const __glMatrixRec m = matrixOf(w1);
        const kgl_geom::RunMatrix rm(m);
        for (bool fresh : {true, false}) {
            for (size_t at = 0; at + 8 <= p.size(); at += 8) {
                const auto lanes = through(f, p, at, 8, [&](__glVertexRec *v, GLint n) {
                    kgl_geom::transformRun<true, false, false>(f.gc, v, n, rm, 0, fresh);
                });
                const auto one = through(f, p, at, 8, [&](__glVertexRec *v, GLint n) {
                    for (GLint k = 0; k < n; ++k)
                        kgl_geom::transformOne<true, false, false>(f.gc, v + k, m, 0);
                });
                for (int k = 0; k < 8; ++k) {
                    SCOPED_TRACE(::testing::Message() << "w1 " << w1 << " fresh " << fresh << " vertex " << at + k);
                    EXPECT_EQ(lanes[k].code, one[k].code);
                    EXPECT_TRUE(sameBits(lanes[k].ndc, one[k].ndc));
                    EXPECT_TRUE(sameBits(lanes[k].w, one[k].w));
                    EXPECT_TRUE(sameBits(lanes[k].clip, one[k].clip));
                }
            }
        }
    }
}

TEST(GeomRunTransform, InsideRunMatchesInsideStep)
{
    Fix f;
    ASSERT_NE(f.gc, nullptr);
    // Inside points only (the inside step is for boxes wholly inside),
    // w = 0 at the origin included.
    std::vector<__glCoord> p;
    for (float x : {0.0f, -0.0f, 0.5f, -0.25f, 0.125f})
        for (float y : {0.0f, 0.75f, -0.5f})
            for (float z : {0.0f, 0.5f, 1.0f, -0.5f})
                p.push_back({x, y, z, 1.0f});
    for (bool w1 : {true, false}) {
        const __glMatrixRec m = matrixOf(w1);
        const kgl_geom::RunMatrix rm(m);
        for (bool fresh : {true, false}) {
            for (size_t at = 0; at + 7 <= p.size(); at += 7) {
                const auto lanes = through(f, p, at, 7, [&](__glVertexRec *v, GLint n) {
                    kgl_geom::transformRunInside(f.gc, v, n, rm, fresh);
                });
                const auto one = through(f, p, at, 7, [&](__glVertexRec *v, GLint n) {
                    for (GLint k = 0; k < n; ++k)
                        kgl_geom::transformInside<true, false>(f.gc, v + k, m);
                });
                for (int k = 0; k < 7; ++k) {
                    SCOPED_TRACE(::testing::Message() << "w1 " << w1 << " vertex " << at + k);
                    EXPECT_EQ(lanes[k].code, 0u);
                    EXPECT_TRUE(sameBits(lanes[k].ndc, one[k].ndc));
                    EXPECT_TRUE(sameBits(lanes[k].w, one[k].w));
                }
            }
        }
    }
}

} // namespace
