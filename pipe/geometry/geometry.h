/* The vertex machine, buffer transformation, primitive assembly, matrices,
 * the viewport and the pickers of the render-mode routines: what the other
 * folders call of geometry/.
 *
 * The routine names keep their short words:
 *   Transform[BBox][Clip]Vertex[W][_UDCP]  BBox: the bounding box is tested
 *       first; Clip: clip coordinates are kept for the clipper (lines and
 *       polygons; without it, points); W: the object's w is read (without
 *       it, w = 1); _UDCP: user-defined clip planes are tested.
 *   Flush<kind>Vertex[W]  the flush of a primitive kind: Point, Lines,
 *       LLoop (line loop), LStrip (line strip), Stipple... (the same with
 *       the line stipple running on), Triangles, TStrip (triangle strip),
 *       TFan (triangle fan), Quads, QStrip (quad strip), Polygon. */
#ifndef KELPAN_PIPE_GEOMETRY_GEOMETRY_H
#define KELPAN_PIPE_GEOMETRY_GEOMETRY_H

#include "kelpan/context.h"

extern "C" {

/* vertex machine, Begin/End, buffer transformation and assembly */
void __glInitVertexState(__glContextRec *gc);
void __glInitTransformersAndFlushers(__glContextRec *gc);
void ResetVertexBuffer(__glContextRec *gc, GLint n);
/* glBegin(mode) then glEnd(), nothing between: a primitive that draws nothing. */
void __glBeginEndNothing(__glContextRec *gc, GLenum mode);
void TransformVertex(__glContextRec *gc, GLint n);
void TransformBBoxVertex(__glContextRec *gc, GLint n);
void TransformVertexW(__glContextRec *gc, GLint n);
void TransformClipVertex(__glContextRec *gc, GLint n);
void TransformBBoxClipVertex(__glContextRec *gc, GLint n);
void TransformClipVertexW(__glContextRec *gc, GLint n);
void TransformMoveDrawVertex(__glContextRec *gc, GLint n);
void TransformVertex_UDCP(__glContextRec *gc, GLint n);
void TransformBBoxVertex_UDCP(__glContextRec *gc, GLint n);
void TransformVertexW_UDCP(__glContextRec *gc, GLint n);
void TransformClipVertex_UDCP(__glContextRec *gc, GLint n);
void TransformBBoxClipVertex_UDCP(__glContextRec *gc, GLint n);
void TransformClipVertexW_UDCP(__glContextRec *gc, GLint n);
void FlushPointVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushPointVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushLinesVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushLinesVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushLLoopVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushLLoopVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushLStripVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushLStripVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushStippleLLoopVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushStippleLLoopVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushStippleLStripVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushStippleLStripVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushTrianglesVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushTrianglesVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushTStripVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushTStripVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushTFanVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushTFanVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushQuadsVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushQuadsVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushQStripVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushQStripVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushPolygonVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushPolygonVertexW(__glContextRec *gc, GLint nInside, GLint n);
extern __glCopyVertexProc const copyProcs[8];
void QuickCopyVertex(__glContextRec *gc, const __glVertexRec *from, __glVertexRec *to);
void CopyVertex(__glContextRec *gc, const __glVertexRec *from, __glVertexRec *to);
GLuint __glComputeUserClipCodes(__glContextRec *gc, __glVertexRec *v, GLuint mask);

/* vertex validation: slot i serves need bits i (Front 1, Both 2, Tex 4,
 * Norm 8, Eye 16, Fog 32, W 64); every routine takes a run of consecutive
 * buffer entries whose coordinate slots are consecutive */
extern const __glValidateProc __glValidateVertexTable[128];

/* triangle path */
void __glNopTriangles(__glContextRec *gc, GLint n, __glVertexRec *first, GLint mode);
void __glFlushFrontTriangles(__glContextRec *gc, GLint n, __glVertexRec *first, GLint mode);
void __glFlushBackTwoSidedTriangles(__glContextRec *gc, GLint n, __glVertexRec *first, GLint mode);
void __glFlushBackTriangles(__glContextRec *gc, GLint n, __glVertexRec *first, GLint mode);
void __glCullTriangles(__glContextRec *gc, GLint n, __glVertexRec *first, GLint mode);

/* render-mode selection */
void __glGenericPickRenderModeProcs(__glContextRec *gc);
void __glGenericPickAllProcs(__glContextRec *gc);
void __glComputeNeeds(__glContextRec *gc);

/* matrices, viewport */
void __glInitTransformState(__glContextRec *gc);
void __glSetViewport(__glContextRec *gc, GLint x, GLint y, GLsizei w, GLsizei h);
void __glSetDepthRange(__glContextRec *gc, GLdouble zNear, GLdouble zFar);
void __glDoPushMatrix(__glContextRec *gc);
void __glDoPopMatrix(__glContextRec *gc);
void __glDoLoadMatrix(__glContextRec *gc, const __glMatrixRec *m);
void __glDoMultMatrix(__glContextRec *gc, const __glMatrixRec *m);
void __glDoTranslate(__glContextRec *gc, __glFloat x, __glFloat y, __glFloat z);
void __glDoScale(__glContextRec *gc, __glFloat x, __glFloat y, __glFloat z);
void __glDoRotate(__glContextRec *gc, __glFloat angle, __glFloat x, __glFloat y, __glFloat z);
void __glInvalidateSequenceNumbers(__glContextRec *gc);
/* Draws a rectangle through the context's own tables, as a quad. */
void __glRect(__glContextRec *gc, const GLfloat p1[2], const GLfloat p2[2], const GLfloat p3[2],
              const GLfloat p4[2]);

}

// The polygons of a run of one primitive kind, one at a time. Whatever
// draws a run polygon by polygon (its outlines in line mode, its vertices
// in point mode, its feedback records) walks it here, so that each kind is
// taken apart in one way only.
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
