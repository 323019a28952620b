/* Record kinds of the pixel-image commands (DrawPixels, PolygonStipple,
 * Bitmap). Row format and how to add one: see records.h. */
#ifndef KELPAN_LIST_PIXEL_ROWS_H
#define KELPAN_LIST_PIXEL_ROWS_H

#include "list/records.h"

extern "C" {
void __glle_DrawPixels(__glContextRec *gc, const GLubyte *payload, GLuint length);
void __glle_PolygonStipple(__glContextRec *gc, const GLubyte *payload, GLuint length);
void __glle_Bitmap(__glContextRec *gc, const GLubyte *payload, GLuint length);
}

#define KGL_PIXEL_RECORD_ROWS(R)                                       \
    R(171, DrawPixels, LONG, NONE, &__glle_DrawPixels, nullptr)         \
    R(101, PolygonStipple, SHORT, NONE, &__glle_PolygonStipple, nullptr) \
    R(4, Bitmap, LONG, NONE, &__glle_Bitmap, nullptr)

#endif
