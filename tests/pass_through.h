// Lists that leave their own names in the feedback buffer, and the reader
// of those values: which lists ran, and in what order, as a user sees it.
#ifndef KELPAN_TESTS_PASS_THROUGH_H
#define KELPAN_TESTS_PASS_THROUGH_H

#include <GL/gl.h>

#include <functional>
#include <vector>

namespace glfix {

// The pass-through values that reach the feedback buffer while draw runs.
inline std::vector<float> passThroughs(const std::function<void()> &draw)
{
    static GLfloat buf[4096];
    glFeedbackBuffer(4096, GL_2D, buf);
    glRenderMode(GL_FEEDBACK);
    draw();
    GLint n = glRenderMode(GL_RENDER);
    std::vector<float> out;
    for (GLint i = 0; i + 1 < n; i += 2)
        if (buf[i] == GL_PASS_THROUGH_TOKEN)
            out.push_back(buf[i + 1]);
    return out;
}

// Lists first..first + count - 1, each leaving its own name as a
// pass-through value.
inline void definePassLists(GLuint first, GLuint count)
{
    for (GLuint n = first; n < first + count; n++) {
        glNewList(n, GL_COMPILE);
        glPassThrough((GLfloat)n);
        glEndList();
    }
}

} // namespace glfix

#endif
