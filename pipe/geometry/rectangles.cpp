// glRect: a quad through the context's own tables, so the rectangle takes
// the ordinary vertex path of the current state (colour, normal, texture,
// lighting, clipping, display-list execution alike).
#include "kelpan/context.h"
#include "core/entries.h"
#include "geometry/geometry.h"

extern "C" {

void __glRect(__glContextRec *gc, const GLfloat p1[2], const GLfloat p2[2], const GLfloat p3[2],
              const GLfloat p4[2])
{
    gc->outProc->Begin(GL_QUADS);
    // Begin installed the quad entries in the inside table's End slot.
    __glProcTable *in = gc->inProc;
    in->Vertex2fv(p1);
    in->Vertex2fv(p2);
    in->Vertex2fv(p3);
    in->Vertex2fv(p4);
    in->End();
}

} // extern "C"

namespace {

template <class T>
void rect(T x1, T y1, T x2, T y2)
{
    const GLfloat a = (GLfloat)x1, b = (GLfloat)y1, c = (GLfloat)x2, d = (GLfloat)y2;
    const GLfloat p1[2] = {a, b}, p2[2] = {c, b}, p3[2] = {c, d}, p4[2] = {a, d};
    __glRect(__gl.context, p1, p2, p3, p4);
}

} // namespace

extern "C" {

void _out_Rectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2) { rect(x1, y1, x2, y2); }
void _out_Rectfv(const GLfloat *v1, const GLfloat *v2) { rect(v1[0], v1[1], v2[0], v2[1]); }
void _out_Rectd(GLdouble x1, GLdouble y1, GLdouble x2, GLdouble y2) { rect(x1, y1, x2, y2); }
void _out_Rectdv(const GLdouble *v1, const GLdouble *v2) { rect(v1[0], v1[1], v2[0], v2[1]); }
void _out_Recti(GLint x1, GLint y1, GLint x2, GLint y2) { rect(x1, y1, x2, y2); }
void _out_Rectiv(const GLint *v1, const GLint *v2) { rect(v1[0], v1[1], v2[0], v2[1]); }
void _out_Rects(GLshort x1, GLshort y1, GLshort x2, GLshort y2) { rect(x1, y1, x2, y2); }
void _out_Rectsv(const GLshort *v1, const GLshort *v2) { rect(v1[0], v1[1], v2[0], v2[1]); }

} // extern "C"
