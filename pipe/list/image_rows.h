/* Record kinds of the texture-image commands (TexImage, TexSubImage,
 * CopyTexImage, CopyTexSubImage). Row format and how to add one: see
 * records.h. */
#ifndef KELPAN_LIST_IMAGE_ROWS_H
#define KELPAN_LIST_IMAGE_ROWS_H

#include "list/records.h"

extern "C" {
/* Each function is the reading half of a _com_ function in image_records.cpp. The payload starts
   with that command's argument words, so a change to what is stored needs the matching change in
   the replay. */
void __glle_TexImage1D(__glContextRec *gc, const GLubyte *payload, GLuint length);
void __glle_TexImage2D(__glContextRec *gc, const GLubyte *payload, GLuint length);
void __glle_TexImage3D(__glContextRec *gc, const GLubyte *payload, GLuint length);
void __glle_TexSubImage1D(__glContextRec *gc, const GLubyte *payload, GLuint length);
void __glle_TexSubImage2D(__glContextRec *gc, const GLubyte *payload, GLuint length);
void __glle_TexSubImage3D(__glContextRec *gc, const GLubyte *payload, GLuint length);
void __glle_CopyTexImage1D(__glContextRec *gc, const GLubyte *payload, GLuint length);
void __glle_CopyTexImage2D(__glContextRec *gc, const GLubyte *payload, GLuint length);
void __glle_CopyTexSubImage1D(__glContextRec *gc, const GLubyte *payload, GLuint length);
void __glle_CopyTexSubImage2D(__glContextRec *gc, const GLubyte *payload, GLuint length);
void __glle_CopyTexSubImage3D(__glContextRec *gc, const GLubyte *payload, GLuint length);
}

/* The opcodes are repeated as plain numbers where image_records.cpp stores the records, such as
   108 for TexImage1D, so a number changed in one place only would pair a record with the wrong
   replay function. The six kinds that carry an image are LONG, as their size grows with it; the
   five copy kinds hold just seven to nine arguments and are SHORT. None draws anything, so the
   bounds column is null. */
#define KGL_IMAGE_RECORD_ROWS(R)                                                 \
    R(108, TexImage1D, LONG, NONE, &__glle_TexImage1D, nullptr)                   \
    R(109, TexImage2D, LONG, NONE, &__glle_TexImage2D, nullptr)                   \
    R(199, TexImage3DEXT, LONG, NONE, &__glle_TexImage3D, nullptr)                \
    R(195, TexSubImage1D, LONG, NONE, &__glle_TexSubImage1D, nullptr)             \
    R(196, TexSubImage2D, LONG, NONE, &__glle_TexSubImage2D, nullptr)             \
    R(200, TexSubImage3DEXT, LONG, NONE, &__glle_TexSubImage3D, nullptr)          \
    R(203, CopyTexImage1D, SHORT, NONE, &__glle_CopyTexImage1D, nullptr)          \
    R(204, CopyTexImage2D, SHORT, NONE, &__glle_CopyTexImage2D, nullptr)          \
    R(205, CopyTexSubImage1D, SHORT, NONE, &__glle_CopyTexSubImage1D, nullptr)    \
    R(206, CopyTexSubImage2D, SHORT, NONE, &__glle_CopyTexSubImage2D, nullptr)    \
    R(207, CopyTexSubImage3DEXT, SHORT, NONE, &__glle_CopyTexSubImage3D, nullptr)

#endif
