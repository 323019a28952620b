// Pixel rectangles against the memory: glReadPixels, glDrawPixels and
// glCopyPixels of a 1024x1024 surface in the common formats, beside a
// memcpy of the same bytes as the yardstick. One item is one pixel, one
// byte is one byte of the client's image, so the byte rates of a rectangle
// and of the memcpy compare directly.
#include "../tests/gl_fixture.h"

#include <GL/gl.h>
#include <GL/ogl.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

constexpr int S = 1024;
// The cast makes the product, and the byte counts built on it, size_t arithmetic: 1024 * 1024 =
// 1,048,576 pixels.
constexpr size_t kPixels = (size_t)S * S;

// A full surface with every buffer, filled with varied colours, depths
// and stencil values so that no conversion meets only zeros.
struct Surface : glfix::GLContext {
    // The context must be made before any GL call here, which the base class initialiser ensures.
    // The raster position and the fill depend on the projection set just before them, so keep this
    // order.
    Surface() : GLContext(OGL_RGBA | OGL_ALPHA | OGL_DEPTH | OGL_STENCIL, S, S)
    {
        glViewport(0, 0, S, S);
        glfix::pixelSpace(S, S);
        std::vector<GLubyte> img(kPixels * 4);
        // A row is 1024 * 4 = 4096 bytes, so i >> 12 is the row number. Without that term all rows
        // would be alike, because 4096 * 13 is a multiple of 256.
        for (size_t i = 0; i < img.size(); i++)
            img[i] = (GLubyte)(i * 13 + (i >> 12));
        // glDrawPixels leaves the raster position where it is, so setting it once serves the three
        // images below.
        glRasterPos2i(0, 0);
        glDrawPixels(S, S, GL_RGBA, GL_UNSIGNED_BYTE, img.data());
        std::vector<GLuint> depth(kPixels);
        // The product is cut to 32 bits. The odd multiplier makes the depths all different: pixel
        // 1 gets 2654435761, pixel 2 wraps round to 1013904226.
        for (size_t i = 0; i < kPixels; i++)
            depth[i] = (GLuint)(i * 2654435761u);
        glDrawPixels(S, S, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, depth.data());
        glDrawPixels(S, S, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, img.data());
        // Waits for the fill, so that none of it is counted in a benchmark's first iteration.
        glFinish();
    }
};

size_t bytesOf(GLenum format, GLenum type)
{
    // Anything but RGB and RGBA counts as one component, and any type but byte and short as four
    // bytes; a two-component format needs a case here first. GL_RGBA with GL_FLOAT gives 4 * 4 =
    // 16.
    size_t comps = format == GL_RGBA ? 4 : format == GL_RGB ? 3 : 1;
    size_t elem = type == GL_UNSIGNED_BYTE ? 1 : type == GL_UNSIGNED_SHORT ? 2 : 4;
    return comps * elem;
}

// The yardstick: a memcpy of a 1024x1024 RGBA byte image.
void BM_Memcpy(benchmark::State &state)
{
    std::vector<GLubyte> a(kPixels * 4, 1), b(kPixels * 4, 2);
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        // Together with the clobber this makes the copy observable; otherwise the compiler could
        // drop it, since b is never read.
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed((int64_t)(state.iterations() * kPixels));
    state.SetBytesProcessed((int64_t)(state.iterations() * a.size()));
}

void readPixels(benchmark::State &state, GLenum format, GLenum type, bool scaleBias)
{
    Surface sf;
    // Set after the Surface has drawn its contents, because pixel transfer applies to drawing as
    // well as reading.
    if (scaleBias) {
        glPixelTransferf(GL_RED_SCALE, 0.5f);
        glPixelTransferf(GL_GREEN_BIAS, 0.25f);
        glPixelTransferf(GL_ALPHA_SCALE, 2.0f);
    }
    const size_t bytes = kPixels * bytesOf(format, type);
    std::vector<GLubyte> out(bytes);
    // Rows are packed without padding, which is the size that out was given.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (auto _ : state) {
        glReadPixels(0, 0, S, S, format, type, out.data());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed((int64_t)(state.iterations() * kPixels));
    state.SetBytesProcessed((int64_t)(state.iterations() * bytes));
}

void drawPixels(benchmark::State &state, GLenum format, GLenum type)
{
    Surface sf;
    const size_t bytes = kPixels * bytesOf(format, type);
    std::vector<GLubyte> img(bytes);
    for (size_t i = 0; i < bytes; i++)
        img[i] = (GLubyte)(i * 7);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glRasterPos2i(0, 0);
    for (auto _ : state) {
        glDrawPixels(S, S, format, type, img.data());
        // Drawing may still be in flight when glDrawPixels returns, so the wait belongs inside the
        // timed loop. readPixels needs none: its data must have arrived on return.
        glFinish();
    }
    state.SetItemsProcessed((int64_t)(state.iterations() * kPixels));
    state.SetBytesProcessed((int64_t)(state.iterations() * bytes));
}

void BM_ReadRGBA(benchmark::State &s) { readPixels(s, GL_RGBA, GL_UNSIGNED_BYTE, false); }
void BM_ReadRGB(benchmark::State &s) { readPixels(s, GL_RGB, GL_UNSIGNED_BYTE, false); }
void BM_ReadLuminance(benchmark::State &s) { readPixels(s, GL_LUMINANCE, GL_UNSIGNED_BYTE, false); }
void BM_ReadDepthFloat(benchmark::State &s) { readPixels(s, GL_DEPTH_COMPONENT, GL_FLOAT, false); }
void BM_ReadDepthUint(benchmark::State &s) { readPixels(s, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, false); }
void BM_ReadStencil(benchmark::State &s) { readPixels(s, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, false); }
void BM_ReadRGBAScaleBias(benchmark::State &s) { readPixels(s, GL_RGBA, GL_UNSIGNED_BYTE, true); }
void BM_ReadRGBAFloat(benchmark::State &s) { readPixels(s, GL_RGBA, GL_FLOAT, false); }
void BM_DrawRGBA(benchmark::State &s) { drawPixels(s, GL_RGBA, GL_UNSIGNED_BYTE); }
void BM_DrawRGB(benchmark::State &s) { drawPixels(s, GL_RGB, GL_UNSIGNED_BYTE); }
void BM_DrawDepthUint(benchmark::State &s) { drawPixels(s, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT); }

// A copy of the lower half of the surface onto the upper half.
void BM_CopyColor(benchmark::State &state)
{
    Surface sf;
    // The copy lands on rows 512 to 1023 and reads rows 0 to 511. The two never overlap, so each
    // iteration copies the same pixels.
    glRasterPos2i(0, S / 2);
    for (auto _ : state) {
        glCopyPixels(0, 0, S, S / 2, GL_COLOR);
        glFinish();
    }
    state.SetItemsProcessed((int64_t)(state.iterations() * kPixels / 2));
    // Half the surface at four bytes a pixel: kPixels / 2 * 4 = kPixels * 2.
    state.SetBytesProcessed((int64_t)(state.iterations() * kPixels * 2));
}

// Rates are taken from elapsed time, so work done on other threads, or time spent waiting, is not
// left out.
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadRGBA)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadRGB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadLuminance)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadDepthFloat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadDepthUint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadStencil)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadRGBAScaleBias)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadRGBAFloat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawRGBA)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawRGB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawDepthUint)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyColor)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
