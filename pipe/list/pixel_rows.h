/* Record kinds of the pixel-image commands (DrawPixels, PolygonStipple,
 * Bitmap). Row format and how to add one: see records.h. */
#ifndef KELPAN_LIST_PIXEL_ROWS_H
#define KELPAN_LIST_PIXEL_ROWS_H

#include "list/records.h"

#define KGL_PIXEL_RECORD_ROWS(R)

#endif
