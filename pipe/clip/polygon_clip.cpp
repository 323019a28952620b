// Polygon clipping: a triangle or polygon that crosses the view volume is cut
// by the enabled user planes, then by the frustum planes, one
// Sutherland-Hodgman pass per plane. Intersections come from the context's
// fixed pool of 24 temporaries; the result goes to the triangle path as one
// GL_POLYGON.
#include "kelpan/context.h"
#include "clip/clip_util.h"
#include "clip/clip.h"

using namespace kgl_clip;

namespace {

// 60 input vertices, and at most one more per plane: a pass that meets its
// plane twice removes at least one vertex, and a third crossing abandons
// the polygon.
constexpr int kMaxClipIn = __GL_VERTEX_BUFFER_SIZE;
constexpr int kMaxClipList = kMaxClipIn + 12;

// new = b + t (a - b): everything the state needs, and for user planes the
// eye coordinates the next plane measures.
template <bool User>
inline void makeIntersection(__glContextRec *gc, __glVertexRec *dst, const __glVertexRec *a,
                             const __glVertexRec *b, GLfloat t, GLubyte edge)
{
    gc->methods.polyClipParam(gc, dst, a, b, t);
    if constexpr (User) {
        __glVertexMachineRec *vx = &gc->vertex;
        lerpCoord(vx->eye[dst->gindex], vx->eye[b->gindex], vx->eye[a->gindex], t);
    }
    dst->state.Select.boundaryEdge = edge;
    dst->state.Select.validated = 1;
    dst->clipCode = 0;
    dst->color = &dst->frontColor;
}

// One pass against one plane, distances from eye (user planes) or clip
// coordinates (frustum). Returns the number of vertices written to out, or
// 0 when the polygon is abandoned.
//
// A vertex exactly on the plane is inside and is itself the point where
// its edge meets the plane: no copy of it is made on entering, and on
// leaving the new vertex (which then carries the boundary flag of the edge
// along the plane) takes its place. The output so never holds a vertex
// twice, which would give the triangle path zero-area pieces.
template <bool User>
GLint clipToPlane(__glContextRec *gc, __glVertexRec *const *in, GLint n, __glVertexRec **out,
                  const __glCoord &plane)
{
    __glVertexMachineRec *vx = &gc->vertex;
    const __glCoord *coords = User ? vx->eye : vx->clip;
    __glVertexRec *temp = gc->transform.nextClipTemp;
    __glVertexRec *const poolEnd = &gc->transform.clipTemp[__GL_CLIP_TEMPS];

    __glVertexRec *prev = in[n - 1];
    GLfloat dprev = planeDistance(plane, coords[prev->gindex]);
    GLint crossings = 0, m = 0;
    bool dropLast = false; // in[n-1] lies on the plane and was replaced at the start
    for (GLint i = 0; i < n; i++) {
        __glVertexRec *cur = in[i];
        GLfloat dcur = planeDistance(plane, coords[cur->gindex]);
        if (dcur >= 0.0f) {
            if (dprev < 0.0f) {
                // Entering: a convex polygon crosses a plane at most twice;
                // give up before the third crossing writes anything.
                if (++crossings == 3)
                    return 0;
                if (dcur != 0.0f) {
                    if (temp == poolEnd)
                        return 0;
                    GLfloat t = clampParam(dcur / (dcur - dprev));
                    makeIntersection<User>(gc, temp, prev, cur, t, prev->state.Select.boundaryEdge);
                    out[m++] = temp++;
                }
            }
            if (!(dropLast && i == n - 1))
                out[m++] = cur;
        } else if (dprev >= 0.0f) {
            // Leaving: the edge that follows lies along the plane.
            if (++crossings == 3)
                return 0;
            if (temp == poolEnd)
                return 0;
            GLfloat t = clampParam(dprev / (dprev - dcur));
            makeIntersection<User>(gc, temp, cur, prev, t, 1);
            if (dprev == 0.0f) {
                if (i == 0)
                    dropLast = true;
                else
                    m--; // prev was the last one written
            }
            out[m++] = temp++;
        }
        prev = cur;
        dprev = dcur;
    }
    gc->transform.nextClipTemp = temp;
    return m;
}

} // namespace

extern "C" {

GLint ClipToUserPlane(__glContextRec *gc, __glVertexRec *const *in, GLint n, __glVertexRec **out,
                      const __glCoord *plane)
{
    return clipToPlane<true>(gc, in, n, out, *plane);
}

GLint ClipToFrustumPlane(__glContextRec *gc, __glVertexRec *const *in, GLint n, __glVertexRec **out,
                         const __glCoord *plane)
{
    return clipToPlane<false>(gc, in, n, out, *plane);
}

void __glDoPolygonClip(__glContextRec *gc, __glVertexRec **list, GLint n, GLuint codes)
{
    if (n < 3 || n > kMaxClipIn)
        return;
    __glVertexMachineRec *vx = &gc->vertex;
    const bool flat = gc->state.light.shadingModel == GL_FLAT;
    const __glVertexRec *provoking = vx->provoking ? vx->provoking : list[0];

    for (GLint i = 0; i < n; i++)
        restoreClipCoords(gc, list[i]);
    // Every vertex is finished before any cut, so the interpolation reads
    // final colours, fog and texture coordinates.
    const GLuint vneeds = (vx->needs | vx->materialNeeds) & 0x7F;
    for (GLint i = 0; i < n; i++) {
        __glVertexRec *v = list[i];
        if (!v->state.Select.validated) {
            gc->methods.validateVertex[vneeds](gc, v, 1);
            v->state.Select.validated = 1;
        }
    }

    gc->transform.nextClipTemp = &gc->transform.clipTemp[0];
    __glVertexRec *lists[2][kMaxClipList];
    __glVertexRec *const *cur = list;
    int which = 0;
    const __glTransformState *ts = &gc->state.transform;
    for (int i = 0; i < 6; i++) {
        if (!(codes & (0x40u << i)))
            continue;
        n = ClipToUserPlane(gc, cur, n, lists[which], &ts->eyeClipPlanes[i]);
        if (n < 3)
            return;
        cur = lists[which];
        which ^= 1;
    }
    for (int i = 0; i < 6; i++) {
        if (!(codes & (1u << i)))
            continue;
        n = ClipToFrustumPlane(gc, cur, n, lists[which], &ts->clipPlanes[i]);
        if (n < 3)
            return;
        cur = lists[which];
        which ^= 1;
    }

    // Whole copies go to the triangle path. A buffered vertex that the
    // transform marked outside but that every plane kept gets its
    // projection here, once; after the frustum planes its w is >= |x|,
    // |y|, |z|, so only the clip-space origin has w = 0.
    __glVertexRec outv[kMaxClipList];
    for (GLint i = 0; i < n; i++) {
        __glVertexRec &o = outv[i];
        o = *cur[i];
        if (o.clipCode) {
            const __glCoord &c = vx->clip[o.gindex];
            if (c.w > 0.0f) {
                GLfloat q = gc->fone / c.w;
                o.ndc.x = c.x * q;
                o.ndc.y = c.y * q;
                o.ndc.z = c.z * q;
                o.ndc.w = q;
            } else {
                o.ndc.x = o.ndc.y = o.ndc.z = o.ndc.w = 0.0f;
            }
        }
        o.color = &o.frontColor;
        if (flat) {
            o.frontColor = provoking->frontColor;
            o.backColor = provoking->backColor;
        }
    }
    gc->methods.cullTriangle(gc, n, outv, GL_POLYGON);
}

void __glClipTriangle(__glContextRec *gc, __glVertexRec *a, __glVertexRec *b, __glVertexRec *c)
{
    gc->vertex.provoking = c;
    __glVertexRec *list[3] = {a, b, c};
    __glDoPolygonClip(gc, list, 3, a->clipCode | b->clipCode | c->clipCode);
}

void __glClipPolygon(__glContextRec *gc, __glVertexRec *vertices, GLint n)
{
    if (n < 3 || n > kMaxClipIn)
        return;
    gc->vertex.provoking = &vertices[0];
    __glVertexRec *list[kMaxClipIn];
    GLuint orCodes = 0, andCodes = ~0u;
    for (GLint i = 0; i < n; i++) {
        list[i] = &vertices[i];
        orCodes |= vertices[i].clipCode;
        andCodes &= vertices[i].clipCode;
    }
    if (orCodes == 0) {
        gc->methods.cullTriangle(gc, n, vertices, GL_POLYGON);
        return;
    }
    if (andCodes)
        return;
    __glDoPolygonClip(gc, list, n, orCodes);
}

} // extern "C"
