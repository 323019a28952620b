/* The entry points of offered extensions that are core commands of
 * OpenGL 1.1 under their extension names: the same function as the core
 * entry (an alias, so the same dispatch slot and the same behaviour, and a
 * trace shows the core name). Extensions whose commands differ from the
 * core ones (GL_EXT_vertex_array's pointers with a count, say) have slots
 * of their own in the slot list instead. */
#ifndef OPENGL_EXTENSION_ALIASES_H
#define OPENGL_EXTENSION_ALIASES_H

/* X(extension entry, core entry) */
#define KGL_EXTENSION_ALIASES(X)                         \
    /* GL_EXT_texture_object */                          \
    X(glAreTexturesResidentEXT, glAreTexturesResident)   \
    X(glBindTextureEXT, glBindTexture)                   \
    X(glDeleteTexturesEXT, glDeleteTextures)             \
    X(glGenTexturesEXT, glGenTextures)                   \
    X(glIsTextureEXT, glIsTexture)                       \
    X(glPrioritizeTexturesEXT, glPrioritizeTextures)     \
    /* GL_EXT_subtexture */                              \
    X(glTexSubImage1DEXT, glTexSubImage1D)               \
    X(glTexSubImage2DEXT, glTexSubImage2D)

#endif
