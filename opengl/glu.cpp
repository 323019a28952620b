// The one GLU function the demo needs.
#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>

extern "C" {
GLAPI void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar)
{
    GLdouble ymax = zNear * tan(fovy * M_PI / 360.0);
    GLdouble ymin = -ymax;
    glFrustum(ymin * aspect, ymax * aspect, ymin, ymax, zNear, zFar);
}
}
