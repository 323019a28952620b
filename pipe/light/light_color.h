/* A small helper the light folder's files share. */
#ifndef KELPAN_PIPE_LIGHT_LIGHT_COLOR_H
#define KELPAN_PIPE_LIGHT_LIGHT_COLOR_H

#include "kelpan/context.h"

namespace kgl_light {

inline void setColor(__glColor *c, GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    c->r = r;
    c->g = g;
    c->b = b;
    c->a = a;
}

} // namespace kgl_light

#endif
