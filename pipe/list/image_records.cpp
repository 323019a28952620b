// Display-list records of the texture-image commands. A record is stored
// only when the command passes the checks of its immediate entry (the same
// limits, so no image larger than a texture can be is ever copied); a
// failing one leaves an error record. TexImage of a proxy target is run at
// once and leaves nothing. In GL_COMPILE_AND_EXECUTE mode the command also
// runs through its immediate entry, and every replay goes through that
// entry again, under the unpack state of the stored image.
#include "kelpan/context.h"
#include "core/entries.h"
#include "list/image_rows.h"
#include "list/records.h"
#include "list/state_rows.h"
#include "list/stored_image.h"
#include "texture/texture.h"

using namespace kgl_list;

namespace {

// The code the compile-time checks give; the 3D commands are refused, as
// their immediate entries are, by a context without the extension.
GLenum argsCode(__glContextRec *gc, __glTexImageCmd cmd, int dims, const __glTexImageArgs &a)
{
    // Tested before the arguments, so without the extension a 3D command gives
    // GL_INVALID_OPERATION even if its sizes or enums are wrong too. CopyTexSubImage3D also passes
    // dims 3 and is covered.
    if (dims == 3 && !gc->extensionFlags.texture3D)
        return GL_INVALID_OPERATION;
    GLenum code = __glTexImageArgsCode(gc, cmd, dims, &a);
    // A negative size takes precedence over whatever code the shared check returned: a
    // TexSubImage2D with width -1 and a bad format records GL_INVALID_VALUE. It also keeps
    // negative sizes of these commands from reaching storeImageRecord, which is given the sizes to
    // describe the image.
    if (cmd == __GL_TEX_SUB_IMAGE && (a.width < 0 || a.height < 0 || a.depth < 0))
        code = GL_INVALID_VALUE;
    return code;
}

// Stores the record, or the error record of what the checks found.
void storeChecked(__glContextRec *gc, GLuint op, __glTexImageCmd cmd, int dims, const __glTexImageArgs &a,
                  const GLuint *args, size_t n, const GLvoid *pixels)
{
    // GL_NO_ERROR is 0, so the branch is taken only for a real error code. The pixels have not
    // been touched at this point.
    if (GLenum code = argsCode(gc, cmd, dims, a)) {
        __glListError(gc, code);
        return;
    }
    // The n argument words are stored ahead of the image. The replay function of the same opcode
    // must pass the same count and build the same image description, including the flag that is
    // true only for 3D commands, or it would look for the pixels in the wrong place.
    storeImageRecord(gc, op, args, n, {a.width, a.height, a.depth, dims == 3, a.format, a.type}, pixels);
}

// A copy command's record is its arguments as they are.
template <auto M, GLuint Op, class... A>
void storeCopy(__glContextRec *gc, int dims, const __glTexImageArgs &a, __glTexImageCmd cmd, A... args)
{
    // The checks see only the values gathered in a; the arguments to be stored travel separately
    // in args, so the caller has to fill both from the same command.
    if (GLenum code = argsCode(gc, cmd, dims, a)) {
        __glListError(gc, code);
        return;
    }
    using R = PlainRecord<M, Op>;
    // The record's size comes from the type PlainRecord<M, Op>, which the replay function names
    // with the same two template arguments, so writer and reader agree on the layout. When no
    // record is obtained the pointer is null and nothing is written.
    if (GLubyte *p = __glListRecord(gc, Op, R::payload))
        R::store(p, std::index_sequence_for<A...>{}, args...);
}

inline bool isProxy(GLenum target)
{
    return target == GL_PROXY_TEXTURE_1D || target == GL_PROXY_TEXTURE_2D || target == GL_PROXY_TEXTURE_3D_EXT;
}

} // namespace

extern "C" {

void _com_TexImage1D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLint border, GLenum format,
                     GLenum type, const GLvoid *pixels)
{
    // Provides gc, which the rest of the function uses, so it has to come first.
    __GL_SETUP();
    // A proxy target only asks whether an image would be accepted, and the caller reads the answer
    // back right away, so it runs even in plain GL_COMPILE mode. Only the 1D proxy counts here;
    // another proxy target goes on to the checks like any other value.
    if (target == GL_PROXY_TEXTURE_1D || compileAndExecute(gc))
        gc->execProc->TexImage1D(target, level, internalformat, width, border, format, type, pixels);
    // Leaves before the checks, so a proxy request adds neither an image record nor an error
    // record to the list.
    if (target == GL_PROXY_TEXTURE_1D)
        return;
    // The order is the record's layout and is read back by index in __glle_TexImage1D: width is
    // word 3, border word 4, format word 5, type word 6. The casts keep the bits of signed values,
    // so a level of -1 comes back as -1 when read as a signed word.
    const GLuint args[] = {target, (GLuint)level, (GLuint)internalformat, (GLuint)width, (GLuint)border, format, type};
    // Height and depth are given as 1, so the checks and the image description treat a 1D image as
    // a single row.
    storeChecked(gc, 108, __GL_TEX_IMAGE, 1, {target, level, internalformat, width, 1, 1, border, format, type}, args,
                 7, pixels);
}

void _com_TexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                     GLenum format, GLenum type, const GLvoid *pixels)
{
    __GL_SETUP();
    if (target == GL_PROXY_TEXTURE_2D || compileAndExecute(gc))
        gc->execProc->TexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
    if (target == GL_PROXY_TEXTURE_2D)
        return;
    // Eight words: height takes index 4, which moves border to 5, format to 6 and type to 7
    // compared with the 1D record.
    const GLuint args[] = {target, (GLuint)level, (GLuint)internalformat, (GLuint)width, (GLuint)height,
                           (GLuint)border, format, type};
    storeChecked(gc, 109, __GL_TEX_IMAGE, 2,
                 {target, level, internalformat, width, height, 1, border, format, type}, args, 8, pixels);
}

void _com_TexImage3D(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLsizei depth,
                     GLint border, GLenum format, GLenum type, const GLvoid *pixels)
{
    __GL_SETUP();
    if (target == GL_PROXY_TEXTURE_3D_EXT || compileAndExecute(gc))
        gc->execProc->TexImage3DEXT(target, level, internalformat, width, height, depth, border, format, type,
                                    pixels);
    if (target == GL_PROXY_TEXTURE_3D_EXT)
        return;
    // Nine words, with the three sizes at 3 to 5 and border at 6. The internal format is already
    // unsigned in this command and needs a cast only for the check structure below, where it is
    // signed.
    const GLuint args[] = {target,         (GLuint)level,  internalformat, (GLuint)width, (GLuint)height,
                           (GLuint)depth, (GLuint)border, format,         type};
    storeChecked(gc, 199, __GL_TEX_IMAGE, 3,
                 {target, level, (GLint)internalformat, width, height, depth, border, format, type}, args, 9,
                 pixels);
}

void _com_TexSubImage1D(GLenum target, GLint level, GLint xoffset, GLsizei width, GLenum format, GLenum type,
                        const GLvoid *pixels)
{
    __GL_SETUP();
    // There is no proxy case for sub-images: they change an existing texture, so the command runs
    // now only in GL_COMPILE_AND_EXECUTE mode and goes on to be recorded in either mode.
    if (compileAndExecute(gc))
        gc->execProc->TexSubImage1D(target, level, xoffset, width, format, type, pixels);
    const GLuint args[] = {target, (GLuint)level, (GLuint)xoffset, (GLuint)width, format, type};
    // The zeros stand for the internal format and border, which this command does not have. The x
    // offset is stored but is not among the checked values; the immediate entry receives it at
    // replay, when the texture it applies to is the one bound then.
    storeChecked(gc, 195, __GL_TEX_SUB_IMAGE, 1, {target, level, 0, width, 1, 1, 0, format, type}, args, 6, pixels);
}

void _com_TexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height,
                        GLenum format, GLenum type, const GLvoid *pixels)
{
    __GL_SETUP();
    if (compileAndExecute(gc))
        gc->execProc->TexSubImage2D(target, level, xoffset, yoffset, width, height, format, type, pixels);
    const GLuint args[] = {target, (GLuint)level, (GLuint)xoffset, (GLuint)yoffset, (GLuint)width, (GLuint)height,
                           format, type};
    storeChecked(gc, 196, __GL_TEX_SUB_IMAGE, 2, {target, level, 0, width, height, 1, 0, format, type}, args, 8,
                 pixels);
}

void _com_TexSubImage3D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width,
                        GLsizei height, GLsizei depth, GLenum format, GLenum type, const GLvoid *pixels)
{
    __GL_SETUP();
    if (compileAndExecute(gc))
        gc->execProc->TexSubImage3DEXT(target, level, xoffset, yoffset, zoffset, width, height, depth, format, type,
                                       pixels);
    // Ten words, the longest argument block of the image records: three offsets at 2 to 4, three
    // sizes at 5 to 7, then format and type at 8 and 9. The count passed below must follow this
    // array.
    const GLuint args[] = {target,         (GLuint)level, (GLuint)xoffset, (GLuint)yoffset, (GLuint)zoffset,
                           (GLuint)width, (GLuint)height, (GLuint)depth,  format,          type};
    storeChecked(gc, 200, __GL_TEX_SUB_IMAGE, 3, {target, level, 0, width, height, depth, 0, format, type}, args,
                 10, pixels);
}

void _com_CopyTexImage1D(GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width,
                         GLint border)
{
    __GL_SETUP();
    if (compileAndExecute(gc))
        gc->execProc->CopyTexImage1D(target, level, internalformat, x, y, width, border);
    // Format and type are 0 because no client image is involved. The record holds no pixels
    // either: a copy command reads the framebuffer when it executes, so each replay takes what is
    // there at that time. The arguments after the command kind are stored in exactly this order,
    // which must be that of the table entry's parameters.
    storeCopy<&__glProcTable::CopyTexImage1D, 203>(
        gc, 1, {target, level, (GLint)internalformat, width, 1, 1, border, 0, 0}, __GL_COPY_TEX_IMAGE, target, level,
        internalformat, x, y, width, border);
}

void _com_CopyTexImage2D(GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width,
                         GLsizei height, GLint border)
{
    __GL_SETUP();
    if (compileAndExecute(gc))
        gc->execProc->CopyTexImage2D(target, level, internalformat, x, y, width, height, border);
    storeCopy<&__glProcTable::CopyTexImage2D, 204>(
        gc, 2, {target, level, (GLint)internalformat, width, height, 1, border, 0, 0}, __GL_COPY_TEX_IMAGE, target,
        level, internalformat, x, y, width, height, border);
}

void _com_CopyTexSubImage1D(GLenum target, GLint level, GLint xoffset, GLint x, GLint y, GLsizei width)
{
    __GL_SETUP();
    if (compileAndExecute(gc))
        gc->execProc->CopyTexSubImage1D(target, level, xoffset, x, y, width);
    // The leading values in braces serve only the checks, with 0 for the internal format and
    // border that the command lacks. The offset and the framebuffer position appear only in the
    // stored arguments.
    storeCopy<&__glProcTable::CopyTexSubImage1D, 205>(gc, 1, {target, level, 0, width, 1, 1, 0, 0, 0},
                                                      __GL_COPY_TEX_SUB_IMAGE, target, level, xoffset, x, y, width);
}

void _com_CopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width,
                            GLsizei height)
{
    __GL_SETUP();
    if (compileAndExecute(gc))
        gc->execProc->CopyTexSubImage2D(target, level, xoffset, yoffset, x, y, width, height);
    storeCopy<&__glProcTable::CopyTexSubImage2D, 206>(gc, 2, {target, level, 0, width, height, 1, 0, 0, 0},
                                                      __GL_COPY_TEX_SUB_IMAGE, target, level, xoffset, yoffset, x, y,
                                                      width, height);
}

void _com_CopyTexSubImage3D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLint x, GLint y,
                            GLsizei width, GLsizei height)
{
    __GL_SETUP();
    if (compileAndExecute(gc))
        gc->execProc->CopyTexSubImage3DEXT(target, level, xoffset, yoffset, zoffset, x, y, width, height);
    // Checked with dims 3, so it needs the 3D texture extension, but with depth 1: the command
    // copies one width by height rectangle into the slice chosen by zoffset.
    storeCopy<&__glProcTable::CopyTexSubImage3DEXT, 207>(gc, 3, {target, level, 0, width, height, 1, 0, 0, 0},
                                                         __GL_COPY_TEX_SUB_IMAGE, target, level, xoffset, yoffset,
                                                         zoffset, x, y, width, height);
}

// --- replay -------------------------------------------------------------------------

void __glle_TexImage1D(__glContextRec *gc, const GLubyte *p, GLuint length)
{
    // The indices are those of the args array in _com_TexImage1D. Sizes are read as signed words
    // because the entry takes signed values.
    const GLsizei w = sword(p, 3);
    const GLenum format = word(p, 5), type = word(p, 6);
    // 7 is the number of argument words before the image, the count given when the record was
    // stored. The callback gets the image pointer to hand to the entry; it captures locals by
    // reference, so it is usable only until this function returns.
    replayImage(gc, p, length, 7, {w, 1, 1, false, format, type}, [&](const GLubyte *image) {
        __glExecTable(gc)->TexImage1D(word(p, 0), sword(p, 1), sword(p, 2), w, sword(p, 4), format, type, image);
    });
}

void __glle_TexImage2D(__glContextRec *gc, const GLubyte *p, GLuint length)
{
    const GLsizei w = sword(p, 3), h = sword(p, 4);
    const GLenum format = word(p, 6), type = word(p, 7);
    // Height comes from word 4, so border is word 5 here and not 4 as in the 1D record. The count
    // of 8 matches _com_TexImage2D.
    replayImage(gc, p, length, 8, {w, h, 1, false, format, type}, [&](const GLubyte *image) {
        __glExecTable(gc)->TexImage2D(word(p, 0), sword(p, 1), sword(p, 2), w, h, sword(p, 5), format, type, image);
    });
}

void __glle_TexImage3D(__glContextRec *gc, const GLubyte *p, GLuint length)
{
    const GLsizei w = sword(p, 3), h = sword(p, 4), d = sword(p, 5);
    const GLenum format = word(p, 7), type = word(p, 8);
    // The true flag marks a 3D image, as dims == 3 did when the record was stored, so that both
    // sides describe the same pixel layout even when the depth is 1.
    replayImage(gc, p, length, 9, {w, h, d, true, format, type}, [&](const GLubyte *image) {
        __glExecTable(gc)->TexImage3DEXT(word(p, 0), sword(p, 1), word(p, 2), w, h, d, sword(p, 6), format, type,
                                         image);
    });
}

void __glle_TexSubImage1D(__glContextRec *gc, const GLubyte *p, GLuint length)
{
    // With no internal format or border in the record, word 2 is the x offset, and format and type
    // follow the width directly at 4 and 5.
    const GLsizei w = sword(p, 3);
    const GLenum format = word(p, 4), type = word(p, 5);
    replayImage(gc, p, length, 6, {w, 1, 1, false, format, type}, [&](const GLubyte *image) {
        __glExecTable(gc)->TexSubImage1D(word(p, 0), sword(p, 1), sword(p, 2), w, format, type, image);
    });
}

void __glle_TexSubImage2D(__glContextRec *gc, const GLubyte *p, GLuint length)
{
    // The two offsets take words 2 and 3, so the sizes start at 4, one later than in the
    // TexImage2D record.
    const GLsizei w = sword(p, 4), h = sword(p, 5);
    const GLenum format = word(p, 6), type = word(p, 7);
    replayImage(gc, p, length, 8, {w, h, 1, false, format, type}, [&](const GLubyte *image) {
        __glExecTable(gc)->TexSubImage2D(word(p, 0), sword(p, 1), sword(p, 2), sword(p, 3), w, h, format, type, image);
    });
}

void __glle_TexSubImage3D(__glContextRec *gc, const GLubyte *p, GLuint length)
{
    // Three offsets at words 2 to 4 push the sizes to 5 to 7. These indices and the count of 10
    // have to change together with the args array in _com_TexSubImage3D.
    const GLsizei w = sword(p, 5), h = sword(p, 6), d = sword(p, 7);
    const GLenum format = word(p, 8), type = word(p, 9);
    replayImage(gc, p, length, 10, {w, h, d, true, format, type}, [&](const GLubyte *image) {
        __glExecTable(gc)->TexSubImage3DEXT(word(p, 0), sword(p, 1), sword(p, 2), sword(p, 3), sword(p, 4), w, h, d,
                                            format, type, image);
    });
}

void __glle_CopyTexImage1D(__glContextRec *gc, const GLubyte *p, GLuint length)
{
    // Both template arguments must equal those in _com_CopyTexImage1D: the entry's signature gives
    // the layout of the arguments and 203 is the opcode they were stored under. The other copy
    // replays below are paired with their _com_ functions in the same way.
    PlainRecord<&__glProcTable::CopyTexImage1D, 203>::replay(gc, p, length);
}

void __glle_CopyTexImage2D(__glContextRec *gc, const GLubyte *p, GLuint length)
{
    PlainRecord<&__glProcTable::CopyTexImage2D, 204>::replay(gc, p, length);
}

void __glle_CopyTexSubImage1D(__glContextRec *gc, const GLubyte *p, GLuint length)
{
    PlainRecord<&__glProcTable::CopyTexSubImage1D, 205>::replay(gc, p, length);
}

void __glle_CopyTexSubImage2D(__glContextRec *gc, const GLubyte *p, GLuint length)
{
    PlainRecord<&__glProcTable::CopyTexSubImage2D, 206>::replay(gc, p, length);
}

void __glle_CopyTexSubImage3D(__glContextRec *gc, const GLubyte *p, GLuint length)
{
    PlainRecord<&__glProcTable::CopyTexSubImage3DEXT, 207>::replay(gc, p, length);
}

} // extern "C"
