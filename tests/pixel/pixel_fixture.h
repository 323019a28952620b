// Shared scaffolding of the pixel-rectangle tests: an 8 x 8 surface with
// every buffer, one unit per pixel and a clear colour buffer, and readers
// of what it holds.
#ifndef KELPAN_TESTS_PIXEL_FIXTURE_H
#define KELPAN_TESTS_PIXEL_FIXTURE_H

#include "gl_fixture.h"

#include <vector>

namespace pixfix {

constexpr int W = 8, H = 8;

struct Px : glfix::GLContext {
    explicit Px(unsigned mode = OGL_RGBA | OGL_ALPHA | OGL_DEPTH | OGL_STENCIL) : GLContext(mode, W, H)
    {
        glViewport(0, 0, W, H);
        glfix::pixelSpace(W, H);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
};

// The whole colour buffer as RGBA bytes, tightly packed.
inline std::vector<GLubyte> readAll()
{
    std::vector<GLubyte> p(W * H * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return p;
}
inline const GLubyte *at(const std::vector<GLubyte> &p, int x, int y) { return &p[(size_t)(y * W + x) * 4]; }

using glfix::getInt;

} // namespace pixfix

#endif
