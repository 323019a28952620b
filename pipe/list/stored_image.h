/* The images that list records carry: copied at compile time, under the
 * client's unpack state, into the tightly packed form (rows without gaps,
 * host byte order, bitmaps most significant bit first), and handed back at
 * replay to the command's own entry under the unpack state that reads that
 * form. So a replayed image is checked, converted and drawn exactly as the
 * immediate command does it. */
#ifndef KELPAN_LIST_STORED_IMAGE_H
#define KELPAN_LIST_STORED_IMAGE_H

#include "list/records.h"

namespace kgl_list {

struct ImageShape {
    GLsizei width, height, depth;
    bool is3D;
    GLenum format, type;
};

/* Bytes of the stored image, computed in 64 bits (UINT64_MAX when even
 * that overflows). */
uint64_t storedImageBytes(const ImageShape &s);

/* Appends record op: n argument words, then the client's image packed. An
 * image no record can hold, or whose client bytes no address space could
 * hold, goes in as an error record of GL_OUT_OF_MEMORY instead; a null
 * image is stored as zeros. */
void storeImageRecord(__glContextRec *gc, GLuint op, const GLuint *args, size_t n, const ImageShape &s,
                      const GLvoid *pixels);

/* Whether a replayed payload of `length` bytes holds n argument words and
 * the image they describe. */
bool holdsImage(GLuint length, size_t n, const ImageShape &s);

/* For the life of one replayed call: the unpack state of the packed form,
 * then the application's again. Both changes mark the unpack state dirty,
 * so that the rasterizer takes each of them up. */
class StoredUnpack {
public:
    explicit StoredUnpack(__glContextRec *gc);
    ~StoredUnpack();
    StoredUnpack(const StoredUnpack &) = delete;
    StoredUnpack &operator=(const StoredUnpack &) = delete;

private:
    RasterContext *rc_;
    PixelClientAttrs saved_;
};

/* The replay of a stored image: when the payload p of `length` bytes holds
 * n argument words and the image s they describe, call(image) runs under
 * the unpack state of the packed form; otherwise nothing happens. */
template <class Call>
inline void replayImage(__glContextRec *gc, const GLubyte *p, GLuint length, size_t n, const ImageShape &s,
                        Call &&call)
{
    if (!holdsImage(length, n, s))
        return;
    StoredUnpack unpack(gc);
    call(p + 4 * n);
}

inline GLuint word(const GLubyte *p, size_t i) { return __glLoad<GLuint>(p + 4 * i); }
inline GLint sword(const GLubyte *p, size_t i) { return __glLoad<GLint>(p + 4 * i); }

inline bool compileAndExecute(const __glContextRec *gc) { return gc->list.mode == GL_COMPILE_AND_EXECUTE; }

} // namespace kgl_list

#endif
