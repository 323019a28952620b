// The same primitives through each path that puts vertices into the vertex
// buffer: glBegin/glEnd issued directly, glDrawArrays, and a display list
// of the glBegin/glEnd groups. Each path may merge consecutive primitives
// in its own way, so a test of what the primitives draw runs them all.
#ifndef KELPAN_TESTS_DRAW_PATHS_H
#define KELPAN_TESTS_DRAW_PATHS_H

#include <GL/gl.h>

#include <array>
#include <vector>

namespace drawpaths {

enum class Path { Immediate, Arrays, List };
constexpr Path kPaths[] = {Path::Immediate, Path::Arrays, Path::List};

inline const char *name(Path p)
{
    switch (p) {
    case Path::Immediate: return "immediate";
    case Path::Arrays: return "glDrawArrays";
    default: return "display list";
    }
}

// One primitive: its mode, its vertices (x, y, z) and, when given, each
// vertex's edge flag (the flag is left GL_TRUE after it).
struct Prim {
    GLenum mode;
    std::vector<std::array<GLfloat, 3>> v;
    std::vector<GLboolean> edge = {};
};

inline void begunAndEnded(const Prim &p)
{
    glBegin(p.mode);
    for (size_t i = 0; i < p.v.size(); i++) {
        if (!p.edge.empty())
            glEdgeFlag(p.edge[i]);
        glVertex3fv(p.v[i].data());
    }
    glEnd();
    if (!p.edge.empty())
        glEdgeFlag(GL_TRUE);
}

// Draws the primitives one after the other, each its own glBegin/glEnd
// group or glDrawArrays call, in the current state; draws nothing itself
// but what the primitives draw (the buffer is not flushed).
inline void draw(Path path, const std::vector<Prim> &prims)
{
    switch (path) {
    case Path::Immediate:
        for (const Prim &p : prims)
            begunAndEnded(p);
        break;
    case Path::Arrays:
        glEnableClientState(GL_VERTEX_ARRAY);
        for (const Prim &p : prims) {
            const bool flags = !p.edge.empty();
            glVertexPointer(3, GL_FLOAT, 0, p.v.data());
            if (flags) {
                glEdgeFlagPointer(0, p.edge.data());
                glEnableClientState(GL_EDGE_FLAG_ARRAY);
            }
            glDrawArrays(p.mode, 0, (GLsizei)p.v.size());
            if (flags)
                glDisableClientState(GL_EDGE_FLAG_ARRAY);
        }
        glDisableClientState(GL_VERTEX_ARRAY);
        break;
    case Path::List: {
        const GLuint list = glGenLists(1);
        glNewList(list, GL_COMPILE);
        for (const Prim &p : prims)
            begunAndEnded(p);
        glEndList();
        glCallList(list);
        glDeleteLists(list, 1);
        break;
    }
    }
}

} // namespace drawpaths

#endif
