// What the rasterizer draws per second, through the public API into a
// 512x512 off-screen surface: lit textured full-screen quads (the fill
// rate), mipmapped planes in perspective, many small smooth depth-tested
// triangles (the set-up rate), wide lines, points, glClear, glDrawPixels,
// and the whole frame of a lit, textured mesh in perspective. Every frame
// ends in glFinish, so any drawing still in flight is counted; rates are
// by the wall clock, since the rasterizer may share a large fill among
// threads.
#include "../tests/gl_fixture.h"

#include <GL/gl.h>
#include <GL/ogl.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace {

constexpr int S = 512;

struct Rng {
    uint32_t s;
    float next()
    {
        s = s * 1664525u + 1013904223u;
        return (float)(s >> 8) / 16777216.0f;
    }
};

struct Surface : glfix::GLContext {
    Surface() : GLContext(OGL_RGBA | OGL_DEPTH, S, S)
    {
        glViewport(0, 0, S, S);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, S, 0, S, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
};

// Where a vertex goes: at (x, y, z) of the surface, or in perspective at
// the point of depth -d (d from 1 up) that the eye sees at (x, y), so that
// the same pixels are covered with 1/w differing between the vertices.
struct Placement {
    bool perspective;
    explicit Placement(bool p) : perspective(p)
    {
        if (!p)
            return;
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glFrustum(-1, 1, -1, 1, 1, 10);
        glMatrixMode(GL_MODELVIEW);
    }
    void vertex(float x, float y, float z, float d) const
    {
        if (!perspective) {
            glVertex3f(x, y, z);
            return;
        }
        const float nx = x * (2.0f / S) - 1.0f, ny = y * (2.0f / S) - 1.0f;
        glVertex3f(nx * d, ny * d, -d);
    }
};

// Ten lit quads over the whole surface, textured with a linear filter
// and modulated; one item is one pixel. In perspective the quads lean
// back, from depth 1 at the bottom to 4 at the top.
void litTexturedFill(benchmark::State &state, bool perspective)
{
    Surface sf;
    const Placement at(perspective);
    std::vector<GLubyte> tex(64 * 64 * 3);
    for (size_t i = 0; i < tex.size(); i++)
        tex[i] = (GLubyte)(i * 7 + (i >> 6) * 3);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 64, 64, 0, GL_RGB, GL_UNSIGNED_BYTE, tex.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    for (auto _ : state) {
        for (int q = 0; q < 10; q++) {
            glBegin(GL_QUADS);
            glNormal3f(0.1f * (float)q, 0.2f, 1.0f);
            glTexCoord2f(0, 0);
            at.vertex(0, 0, 0, 1);
            glTexCoord2f(4, 0);
            at.vertex(S, 0, 0, 1);
            glTexCoord2f(4, 4);
            at.vertex(S, S, 0, 4);
            glTexCoord2f(0, 4);
            at.vertex(0, S, 0, 4);
            glEnd();
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * 10 * S * S);
}

void BM_LitTexturedFill(benchmark::State &state) { litTexturedFill(state, false); }
void BM_LitTexturedFillPerspective(benchmark::State &state) { litTexturedFill(state, true); }

// A plane receding from depth 1 at the bottom of the surface to 8 at the
// top, under a 64x64 texture with every level, repeated so that the level
// of detail runs from about half a level near to past the last level far;
// ten of them a frame, modulating a smooth colour. One item is one pixel. The argument
// is the minification filter: GL_LINEAR_MIPMAP_LINEAR takes the fill made
// for linear filters, GL_NEAREST_MIPMAP_LINEAR the general span sampler.
void BM_MipmappedFillPerspective(benchmark::State &state)
{
    Surface sf;
    const Placement at(true);
    for (int lv = 0, n = 64; n >= 1; lv++, n /= 2) {
        std::vector<GLubyte> tex((size_t)n * n * 3);
        for (size_t i = 0; i < tex.size(); i++)
            tex[i] = (GLubyte)(i * 7 + (i >> 6) * 3 + (size_t)lv * 40);
        glTexImage2D(GL_TEXTURE_2D, lv, GL_RGB, n, n, 0, GL_RGB, GL_UNSIGNED_BYTE, tex.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, (GLint)state.range(0));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    for (auto _ : state) {
        for (int q = 0; q < 10; q++) {
            glBegin(GL_QUADS);
            glColor3f(1.0f, 0.9f - 0.05f * (float)q, 0.8f);
            glTexCoord2f(0, 0);
            at.vertex(0, 0, 0, 1);
            glTexCoord2f(8, 0);
            at.vertex(S, 0, 0, 1);
            glColor3f(0.6f, 0.7f, 1.0f);
            glTexCoord2f(8, 96);
            at.vertex(S, S, 0, 8);
            glTexCoord2f(0, 96);
            at.vertex(0, S, 0, 8);
            glEnd();
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * 10 * S * S);
}

// 100,000 small smooth-shaded triangles, depth tested; one item is one
// triangle. In perspective each vertex has a depth of its own, between
// 1.1 and 4.35 (so 1/w differs across every triangle), the same pixels covered.
void smallTriangles(benchmark::State &state, bool perspective)
{
    Surface sf;
    const Placement at(perspective);
    glEnable(GL_DEPTH_TEST);
    struct V {
        float r, g, b, x, y, z, d;
    };
    constexpr int N = 100000;
    std::vector<V> v((size_t)N * 3);
    Rng r{1};
    for (int i = 0; i < N; i++) {
        const float x = r.next() * (S - 8), y = r.next() * (S - 8), z = r.next() * 1.8f - 0.9f, d = 2.0f + z;
        for (int k = 0; k < 3; k++)
            v[(size_t)i * 3 + k] = {r.next(), r.next(), r.next(), x + r.next() * 8, y + r.next() * 8, z,
                                    perspective ? d * (1.0f + 0.5f * r.next()) : d};
    }
    for (auto _ : state) {
        glClear(GL_DEPTH_BUFFER_BIT);
        glBegin(GL_TRIANGLES);
        for (const V &p : v) {
            glColor3f(p.r, p.g, p.b);
            at.vertex(p.x, p.y, p.z, p.d);
        }
        glEnd();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * N);
}

void BM_SmallTriangles(benchmark::State &state) { smallTriangles(state, false); }
void BM_SmallTrianglesPerspective(benchmark::State &state) { smallTriangles(state, true); }

// N primitives of the given kind, each of its vertices with a random
// colour and a random place on the surface; one item is one primitive.
void drawScattered(benchmark::State &state, GLenum mode, int N, int verticesEach, uint32_t seed)
{
    std::vector<float> v((size_t)N * verticesEach * 5);
    Rng r{seed};
    for (float &f : v)
        f = r.next();
    for (auto _ : state) {
        glBegin(mode);
        for (size_t i = 0; i < v.size(); i += 5) {
            glColor3f(v[i], v[i + 1], v[i + 2]);
            glVertex2f(v[i + 3] * S, v[i + 4] * S);
        }
        glEnd();
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * N);
}

// Smooth lines of the given width across the surface; one item is one line.
void BM_WideLines(benchmark::State &state)
{
    Surface sf;
    glLineWidth((float)state.range(0));
    drawScattered(state, GL_LINES, 2000, 2, 2);
}

// Points of the given size; one item is one point.
void BM_Points(benchmark::State &state)
{
    Surface sf;
    glPointSize((float)state.range(0));
    drawScattered(state, GL_POINTS, 20000, 1, 3);
}

// Colour and depth cleared; one item is one pixel.
void BM_Clear(benchmark::State &state)
{
    Surface sf;
    glClearColor(0.2f, 0.4f, 0.6f, 1.0f);
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * S * S);
}

// A 256x256 RGBA byte image; one item is one pixel.
void BM_DrawPixels(benchmark::State &state)
{
    Surface sf;
    std::vector<GLubyte> img(256 * 256 * 4);
    for (size_t i = 0; i < img.size(); i++)
        img[i] = (GLubyte)(i * 13);
    glRasterPos2i(100, 100);
    for (auto _ : state) {
        glDrawPixels(256, 256, GL_RGBA, GL_UNSIGNED_BYTE, img.data());
        glFinish();
    }
    state.SetItemsProcessed(state.iterations() * 256 * 256);
}

// The whole frame of the demo's kind of scene at size x size: clear, then
// a lit, textured, depth-tested mesh of 128 x 128 quads in perspective,
// sent as 128 triangle strips in immediate mode, then glFinish. The mesh
// is a gentle wave seen from above at an angle, filling most of the
// surface; one item is one frame.
void BM_WholeFrame(benchmark::State &state)
{
    const int size = (int)state.range(0);
    glfix::GLContext cx(OGL_RGBA | OGL_DEPTH, size, size);
    constexpr int N = 128;
    glViewport(0, 0, size, size);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glFrustum(-0.6, 0.6, -0.6, 0.6, 1, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -2.2f);
    glRotatef(-40.0f, 1.0f, 0.0f, 0.0f);
    const GLfloat position[] = {0.5f, 1.0f, 2.0f, 0.0f}, diffuse[] = {0.9f, 0.9f, 0.8f, 1.0f};
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_DEPTH_TEST);
    glShadeModel(GL_SMOOTH);
    std::vector<GLubyte> tex(64 * 64 * 3);
    for (int y = 0; y < 64; y++)
        for (int x = 0; x < 64; x++)
            for (int c = 0; c < 3; c++)
                tex[(size_t)(y * 64 + x) * 3 + c] = (GLubyte)((((x >> 3) ^ (y >> 3)) & 1) ? 230 - 40 * c : 40 + 60 * c);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 64, 64, 0, GL_RGB, GL_UNSIGNED_BYTE, tex.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
    // the heights and normals of the grid's (N + 1)^2 points, made once
    struct P {
        float x, y, z, nx, ny, nz, s, t;
    };
    std::vector<P> grid((size_t)(N + 1) * (N + 1));
    for (int j = 0; j <= N; j++)
        for (int i = 0; i <= N; i++) {
            const float x = (float)i / N * 2.0f - 1.0f, y = (float)j / N * 2.0f - 1.0f;
            const float z = 0.08f * std::sin(6.0f * x) * std::cos(5.0f * y);
            const float dzdx = 0.48f * std::cos(6.0f * x) * std::cos(5.0f * y);
            const float dzdy = -0.4f * std::sin(6.0f * x) * std::sin(5.0f * y);
            const float l = std::sqrt(dzdx * dzdx + dzdy * dzdy + 1.0f);
            grid[(size_t)j * (N + 1) + i] = {x, y, z, -dzdx / l, -dzdy / l, 1.0f / l, (float)i / 16, (float)j / 16};
        }
    for (auto _ : state) {
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        for (int j = 0; j < N; j++) {
            glBegin(GL_TRIANGLE_STRIP);
            for (int i = 0; i <= N; i++)
                for (int k = 1; k >= 0; k--) {
                    const P &p = grid[(size_t)(j + k) * (N + 1) + i];
                    glNormal3f(p.nx, p.ny, p.nz);
                    glTexCoord2f(p.s, p.t);
                    glVertex3f(p.x, p.y, p.z);
                }
            glEnd();
        }
        glFinish();
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_LitTexturedFill)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LitTexturedFillPerspective)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MipmappedFillPerspective)->Arg(GL_LINEAR_MIPMAP_LINEAR)->Arg(GL_NEAREST_MIPMAP_LINEAR)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmallTriangles)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SmallTrianglesPerspective)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WideLines)->Arg(5)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Points)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Clear)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawPixels)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WholeFrame)->Arg(512)->Arg(1024)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
