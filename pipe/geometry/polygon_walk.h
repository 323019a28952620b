// The polygons of a run of one primitive kind, one at a time. Whatever
// draws a run polygon by polygon (its outlines in line mode, its vertices
// in point mode, its feedback records) walks it here, so that each kind is
// taken apart in one way only.
#ifndef KELPAN_GEOMETRY_POLYGON_WALK_H
#define KELPAN_GEOMETRY_POLYGON_WALK_H

#include <GL/gl.h>

namespace kgl_geom {

// Independent triangles, quads and polygons take their edge flags; in
// strips and fans every edge is a boundary edge.
inline bool takesEdgeFlags(GLint mode) { return mode == GL_TRIANGLES || mode == GL_QUADS || mode == GL_POLYGON; }

// f(p, count) for each polygon of a run of n vertices of `mode`: p its
// count (3 or 4) vertices in boundary order. A strip's odd triangles swap
// their first two vertices, so that each keeps the strip's winding and ends
// at its provoking vertex; a quad strip's quad j is v2j, v2j+1, v2j+3,
// v2j+2. A GL_POLYGON run is its own one polygon and is not walked here
// (the caller takes it whole); nor are points and lines.
template <class V, class F>
void forEachPolygon(GLint n, V *v, GLint mode, F &&f)
{
    V *p[4];
    switch (mode) {
    case GL_TRIANGLES:
        for (GLint i = 0; i + 2 < n; i += 3) {
            p[0] = &v[i], p[1] = &v[i + 1], p[2] = &v[i + 2];
            f(p, 3);
        }
        break;
    case GL_TRIANGLE_STRIP:
        for (GLint t = 0; t + 2 < n; t++) {
            p[0] = &v[t + (t & 1)], p[1] = &v[t + 1 - (t & 1)], p[2] = &v[t + 2];
            f(p, 3);
        }
        break;
    case GL_TRIANGLE_FAN:
        for (GLint i = 2; i < n; i++) {
            p[0] = &v[0], p[1] = &v[i - 1], p[2] = &v[i];
            f(p, 3);
        }
        break;
    case GL_QUADS:
        for (GLint j = 0; j + 3 < n; j += 4) {
            p[0] = &v[j], p[1] = &v[j + 1], p[2] = &v[j + 2], p[3] = &v[j + 3];
            f(p, 4);
        }
        break;
    case GL_QUAD_STRIP:
        for (GLint j = 0; j + 3 < n; j += 2) {
            p[0] = &v[j], p[1] = &v[j + 1], p[2] = &v[j + 3], p[3] = &v[j + 2];
            f(p, 4);
        }
        break;
    default:
        break;
    }
}

} // namespace kgl_geom

#endif
