/* Record kinds of the texture-image commands (TexImage, TexSubImage,
 * CopyTexImage, CopyTexSubImage). Row format and how to add one: see
 * records.h. */
#ifndef KELPAN_LIST_IMAGE_ROWS_H
#define KELPAN_LIST_IMAGE_ROWS_H

#include "list/records.h"

#define KGL_IMAGE_RECORD_ROWS(R)

#endif
