// Raster position: a vertex of its own (state.current.rasterPos, coordinate
// slot 0, normal and colour ring entries 64), transformed, clip-tested,
// validated with colour, texture coordinates and fog forced on, and mapped
// to the window.  The entries neither draw the buffer nor take the lock.
#include "kelpan/context.h"
#include "core/entries.h"

#include <cmath>

namespace {

void rasterPosFrom4(__glContextRec *gc, GLfloat x, GLfloat y, GLfloat z, GLfloat w)
{
    __glVertexMachineRec *vm = &gc->vertex;
    __glVertexRec *rp = &gc->state.current.rasterPos;
    __glTransformRec *mv = gc->transform.modelView;

    vm->obj[0] = {x, y, z, w};

    // Clip coordinates, summed in double and rounded once.
    const __glFloat(*m)[4] = mv->mvp.matrix;
    double c[4];
    for (int j = 0; j < 4; j++)
        c[j] = (double)x * m[0][j] + (double)y * m[1][j] + (double)z * m[2][j] + (double)w * m[3][j];
    const __glFloat cx = (__glFloat)c[0], cy = (__glFloat)c[1], cz = (__glFloat)c[2], cw = (__glFloat)c[3];
    vm->clip[0] = {cx, cy, cz, cw};

    // Eye coordinates with the given w: the user clip planes, the raster
    // distance and fog read them.
    inlineTransform4(&vm->eye[0], &vm->obj[0], &mv->matrix);

    GLuint code = 0;
    if (!gc->state.enables.transform.rasterpos_unclipped) {
        if (cx > cw)
            code |= 0x02;
        if (cx < -cw)
            code |= 0x01;
        if (cy > cw)
            code |= 0x08;
        if (cy < -cw)
            code |= 0x04;
    }
    if (cz > cw)
        code |= 0x20;
    if (cz < -cw)
        code |= 0x10;
    const GLuint planes = gc->state.enables.transform.clipPlanesMask;
    if (planes) {
        const __glCoord &e = vm->eye[0];
        for (int i = 0; i < 6; i++) {
            if (!(planes & (1u << i)))
                continue;
            const __glCoord &p = gc->state.transform.eyeClipPlanes[i];
            if (p.x * e.x + p.y * e.y + p.z * e.z + p.w * e.w < 0.0f)
                code |= 0x40u << i;
        }
    }
    rp->clipCode = code;
    if (code) {
        // The previous position, colour and texture coordinates stay.
        gc->state.current.validRasterPos = GL_FALSE;
        return;
    }

    __glFloat nx = cx, ny = cy, nz = cz, nw = gc->fone;
    if (cw == 0.0f) {
        // Not clipped with w = 0: the clip-space origin (or, with x and y
        // unclipped, a point at infinity), which gets finite values as
        // every vertex there does.
        nx = ny = nz = nw = 0.0f;
    } else if (cw != gc->fone) {
        const __glFloat f = gc->fone / cw;
        nx *= f;
        ny *= f;
        nz *= f;
        nw = f;
    }
    rp->ndc = {nx, ny, nz, nw};
    gc->state.current.validRasterPos = GL_TRUE;

    // The raster position's own inputs: the current colour, texture
    // coordinates, normal and material colour (the lighting routines read
    // ring entry 64 under colour material).
    rp->gindex = 0;
    rp->nindex = 64;
    rp->cindex = 64;
    rp->color = &rp->frontColor;
    rp->frontColor.Pack = gc->state.current.color;
    rp->texture = gc->state.current.texture;
    vm->normal[64] = vm->normal[vm->nN & 0x3F];
    vm->matcolor[64] = vm->matcolor[vm->nC & 0x3F];

    const __glCoord &e = vm->eye[0];
    const __glFloat r = (e.w != 0.0f && e.w != 1.0f) ? 1.0f / e.w : 1.0f;
    gc->state.current.rasterDistance = std::sqrt((e.x * e.x + e.y * e.y + e.z * e.z) * (r * r));

    // Front colour, texture coordinates, normal and fog forced; W so that
    // an eye step, when the state asks for one, keeps the given w.
    const GLuint index = (vm->needs | 0x2Du | __GL_NEED_W) & 0x7Fu;
    gc->methods.validateVertex[index](gc, rp, 1);

    const __glViewport *vp = &gc->state.viewport;
    vm->window[0] = {vp->xCenter + vp->xScale * nx, vp->yCenter + vp->yScale * ny, vp->zCenter + vp->zScale * nz,
                     nw};

    if (gc->renderMode == GL_SELECT && gc->methods.SelectPoint)
        gc->methods.SelectPoint(gc->rasterContext, 1, rp, 0);
}

inline void rasterPosFrom3(__glContextRec *gc, GLfloat x, GLfloat y, GLfloat z)
{
    rasterPosFrom4(gc, x, y, z, 1.0f);
}

inline void rasterPosFrom2(__glContextRec *gc, GLfloat x, GLfloat y) { rasterPosFrom4(gc, x, y, 0.0f, 1.0f); }

} // namespace

extern "C" {

void _out_RasterPos2f(GLfloat x, GLfloat y) { rasterPosFrom2(__gl.context, x, y); }
void _out_RasterPos2fv(const GLfloat *v) { rasterPosFrom2(__gl.context, v[0], v[1]); }
void _out_RasterPos2d(GLdouble x, GLdouble y) { rasterPosFrom2(__gl.context, (GLfloat)x, (GLfloat)y); }
void _out_RasterPos2dv(const GLdouble *v) { rasterPosFrom2(__gl.context, (GLfloat)v[0], (GLfloat)v[1]); }
void _out_RasterPos2i(GLint x, GLint y) { rasterPosFrom2(__gl.context, (GLfloat)x, (GLfloat)y); }
void _out_RasterPos2iv(const GLint *v) { rasterPosFrom2(__gl.context, (GLfloat)v[0], (GLfloat)v[1]); }
void _out_RasterPos2s(GLshort x, GLshort y) { rasterPosFrom2(__gl.context, (GLfloat)x, (GLfloat)y); }
void _out_RasterPos2sv(const GLshort *v) { rasterPosFrom2(__gl.context, (GLfloat)v[0], (GLfloat)v[1]); }

void _out_RasterPos3f(GLfloat x, GLfloat y, GLfloat z) { rasterPosFrom3(__gl.context, x, y, z); }
void _out_RasterPos3fv(const GLfloat *v) { rasterPosFrom3(__gl.context, v[0], v[1], v[2]); }
void _out_RasterPos3d(GLdouble x, GLdouble y, GLdouble z)
{
    rasterPosFrom3(__gl.context, (GLfloat)x, (GLfloat)y, (GLfloat)z);
}
void _out_RasterPos3dv(const GLdouble *v)
{
    rasterPosFrom3(__gl.context, (GLfloat)v[0], (GLfloat)v[1], (GLfloat)v[2]);
}
void _out_RasterPos3i(GLint x, GLint y, GLint z) { rasterPosFrom3(__gl.context, (GLfloat)x, (GLfloat)y, (GLfloat)z); }
void _out_RasterPos3iv(const GLint *v)
{
    rasterPosFrom3(__gl.context, (GLfloat)v[0], (GLfloat)v[1], (GLfloat)v[2]);
}
void _out_RasterPos3s(GLshort x, GLshort y, GLshort z)
{
    rasterPosFrom3(__gl.context, (GLfloat)x, (GLfloat)y, (GLfloat)z);
}
void _out_RasterPos3sv(const GLshort *v)
{
    rasterPosFrom3(__gl.context, (GLfloat)v[0], (GLfloat)v[1], (GLfloat)v[2]);
}

void _out_RasterPos4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w) { rasterPosFrom4(__gl.context, x, y, z, w); }
void _out_RasterPos4fv(const GLfloat *v) { rasterPosFrom4(__gl.context, v[0], v[1], v[2], v[3]); }
void _out_RasterPos4d(GLdouble x, GLdouble y, GLdouble z, GLdouble w)
{
    rasterPosFrom4(__gl.context, (GLfloat)x, (GLfloat)y, (GLfloat)z, (GLfloat)w);
}
void _out_RasterPos4dv(const GLdouble *v)
{
    rasterPosFrom4(__gl.context, (GLfloat)v[0], (GLfloat)v[1], (GLfloat)v[2], (GLfloat)v[3]);
}
void _out_RasterPos4i(GLint x, GLint y, GLint z, GLint w)
{
    rasterPosFrom4(__gl.context, (GLfloat)x, (GLfloat)y, (GLfloat)z, (GLfloat)w);
}
void _out_RasterPos4iv(const GLint *v)
{
    rasterPosFrom4(__gl.context, (GLfloat)v[0], (GLfloat)v[1], (GLfloat)v[2], (GLfloat)v[3]);
}
void _out_RasterPos4s(GLshort x, GLshort y, GLshort z, GLshort w)
{
    rasterPosFrom4(__gl.context, (GLfloat)x, (GLfloat)y, (GLfloat)z, (GLfloat)w);
}
void _out_RasterPos4sv(const GLshort *v)
{
    rasterPosFrom4(__gl.context, (GLfloat)v[0], (GLfloat)v[1], (GLfloat)v[2], (GLfloat)v[3]);
}

} // extern "C"
