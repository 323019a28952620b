// Shared scaffolding of the evaluator tests: a 100 x 100 context whose
// window coordinates are 50 * object + 50, and a reader of the feedback
// stream in GL_4D_COLOR_TEXTURE.
#ifndef KELPAN_TESTS_EVAL_FIXTURE_H
#define KELPAN_TESTS_EVAL_FIXTURE_H

#include <GL/gl.h>
#include <GL/ogl.h>

#include "gl_fixture.h"

#include <functional>
#include <vector>

namespace evalfix {

constexpr int kSize = 100;

struct Ctx : glfix::GLContext {
    explicit Ctx(unsigned mode = OGL_RGBA | OGL_DEPTH) : GLContext(mode, kSize, kSize)
    {
        glViewport(0, 0, kSize, kSize);
    }
};

// One feedback vertex: window x, y, z, clip w, colour (r, g, b, a; in
// colour-index mode the index in r) and s, t, r, q.
struct FbVertex {
    float x, y, z, w;
    float c[4];
    float tex[4];
    bool operator==(const FbVertex &o) const
    {
        for (int i = 0; i < 4; i++)
            if (c[i] != o.c[i] || tex[i] != o.tex[i])
                return false;
        return x == o.x && y == o.y && z == o.z && w == o.w;
    }
};

struct FbRecord {
    GLenum token;
    std::vector<FbVertex> v;
};

// Draws in feedback mode and parses what came back.
inline std::vector<FbRecord> feedback(const std::function<void()> &draw, bool colorIndex = false)
{
    static std::vector<GLfloat> buf(1 << 20);
    glFeedbackBuffer((GLsizei)buf.size(), GL_4D_COLOR_TEXTURE, buf.data());
    glRenderMode(GL_FEEDBACK);
    draw();
    const GLint n = glRenderMode(GL_RENDER);
    std::vector<FbRecord> out;
    GLint p = 0;
    auto vertex = [&]() {
        FbVertex v{};
        v.x = buf[(size_t)p++];
        v.y = buf[(size_t)p++];
        v.z = buf[(size_t)p++];
        v.w = buf[(size_t)p++];
        for (int i = 0; i < (colorIndex ? 1 : 4); i++)
            v.c[i] = buf[(size_t)p++];
        for (float &t : v.tex)
            t = buf[(size_t)p++];
        return v;
    };
    while (p < n) {
        FbRecord r{(GLenum)buf[(size_t)p++], {}};
        int count = 0;
        switch (r.token) {
        case GL_POINT_TOKEN: count = 1; break;
        case GL_LINE_TOKEN:
        case GL_LINE_RESET_TOKEN: count = 2; break;
        case GL_POLYGON_TOKEN: count = (int)buf[(size_t)p++]; break;
        default: p++; break; // pass-through value, bitmap and pixel records are not drawn here
        }
        for (int k = 0; k < count; k++)
            r.v.push_back(vertex());
        out.push_back(r);
    }
    return out;
}

// Every vertex of the stream, in order.
inline std::vector<FbVertex> allVertices(const std::vector<FbRecord> &rs)
{
    std::vector<FbVertex> v;
    for (const FbRecord &r : rs)
        v.insert(v.end(), r.v.begin(), r.v.end());
    return v;
}

// Every vertex a drawing sends to feedback, in order.
inline std::vector<FbVertex> points(const std::function<void()> &draw) { return allVertices(feedback(draw)); }

// Colours reach feedback with eight bits each: the tolerance of a colour
// component against a reference.
constexpr double kColour = 0.5 / 255 + 1e-6;

// Whether two streams hold the same records with the same vertices, to the
// bit.
inline bool sameStream(const std::vector<FbRecord> &a, const std::vector<FbRecord> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); i++)
        if (a[i].token != b[i].token || a[i].v != b[i].v)
            return false;
    return true;
}

inline int countToken(const std::vector<FbRecord> &rs, GLenum token)
{
    int n = 0;
    for (const FbRecord &r : rs)
        n += r.token == token;
    return n;
}

// Window coordinate of object coordinate c.
inline float win(float c) { return c * 50.0f + 50.0f; }

} // namespace evalfix

#endif
