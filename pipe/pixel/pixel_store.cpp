// Pixel store, transfer, maps and zoom. All of this state is the
// rasterizer's; the commands validate, convert, store and mark. None draws
// the buffered vertices: it does not affect geometry.
#include "kelpan/context.h"
#include "core/entries.h"

#include <cmath>
#include <climits>
#include <cstring>

extern "C" {

// Halves away from zero, saturating: a client float never becomes an
// undefined conversion.
static GLint roundParam(GLfloat f)
{
    // NaN would pass both saturation tests below, since comparisons with it are false, and reach
    // the cast.
    if (std::isnan(f))
        return 0;
    // The sum is made in double, where adding 0.5 to a large float loses nothing that matters. 2.5
    // gives 3 and -2.5 gives -3; zero takes the ceil branch and stays 0.
    double r = f > 0 ? std::floor((double)f + 0.5) : std::ceil((double)f - 0.5);
    if (r >= (double)INT_MAX)
        return INT_MAX;
    if (r <= (double)INT_MIN)
        return INT_MIN;
    return (GLint)r;
}

// The switch only picks a target: a flag, an integer field or the alignment. Validation and the
// store follow in one place, so an error returns before anything is written or marked dirty.
void _out_PixelStorei(GLenum pname, GLint param)
{
    __glContextRec *gc = __gl.context;
    RasterContext *rc = gc->rasterContext;
    PixelClientAttrs *p = &rc->Client.Pixel;
    // Unpack is the default dirty bit; the cases for pack parameters replace it.
    GLuint bit = RDIRTYPIX_Unpack;
    GLint *field = nullptr;
    GLubyte *flag = nullptr;
    bool align = false;
    switch (pname) {
    case GL_UNPACK_SWAP_BYTES: flag = &p->UnpackSwapBytes; break;
    case GL_UNPACK_LSB_FIRST: flag = &p->UnpackLsbFirst; break;
    case GL_UNPACK_ROW_LENGTH: field = &p->UnpackRowLength; break;
    case GL_UNPACK_SKIP_ROWS: field = &p->UnpackSkipRows; break;
    case GL_UNPACK_SKIP_PIXELS: field = &p->UnpackSkipPixels; break;
    case GL_UNPACK_ALIGNMENT: align = true; break;
    case GL_PACK_SWAP_BYTES: flag = &p->PackSwapBytes; bit = RDIRTYPIX_Pack; break;
    case GL_PACK_LSB_FIRST: flag = &p->PackLsbFirst; bit = RDIRTYPIX_Pack; break;
    case GL_PACK_ROW_LENGTH: field = &p->PackRowLength; bit = RDIRTYPIX_Pack; break;
    case GL_PACK_SKIP_ROWS: field = &p->PackSkipRows; bit = RDIRTYPIX_Pack; break;
    case GL_PACK_SKIP_PIXELS: field = &p->PackSkipPixels; bit = RDIRTYPIX_Pack; break;
    case GL_PACK_ALIGNMENT: align = true; bit = RDIRTYPIX_Pack; break;
    case GL_PACK_SKIP_IMAGES_EXT:
    case GL_PACK_IMAGE_HEIGHT_EXT:
    case GL_UNPACK_SKIP_IMAGES_EXT:
    case GL_UNPACK_IMAGE_HEIGHT_EXT:
        // The image parameters exist only with the 3D texture extension; without it they are
        // reported as unknown names.
        if (!gc->extensionFlags.texture3D) {
            __glSetError(gc, GL_INVALID_ENUM);
            return;
        }
        if (pname == GL_PACK_SKIP_IMAGES_EXT) field = &p->PackSkipImages, bit = RDIRTYPIX_Pack;
        else if (pname == GL_PACK_IMAGE_HEIGHT_EXT) field = &p->PackImageHeight, bit = RDIRTYPIX_Pack;
        else if (pname == GL_UNPACK_SKIP_IMAGES_EXT) field = &p->UnpackSkipImages;
        else field = &p->UnpackImageHeight;
        break;
    default:
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    // Flags take any number and are stored as 0 or 1, so they can't fail.
    if (flag) {
        *flag = param != 0;
    } else if (align) {
        // Alignment is limited to 1, 2, 4 and 8 bytes. Zero is refused here, although the other
        // integer parameters accept it.
        if (param != 1 && param != 2 && param != 4 && param != 8) {
            __glSetError(gc, GL_INVALID_VALUE);
            return;
        }
        if (pname == GL_PACK_ALIGNMENT)
            p->PackAlignment = (GLuint)param;
        else
            p->UnpackAlignment = (GLuint)param;
    } else {
        if (param < 0) {
            __glSetError(gc, GL_INVALID_VALUE);
            return;
        }
        *field = param;
    }
    // Reached only after a successful store. The bit is set even when the new value equals the old
    // one.
    rc->Misc.DirtyPix |= bit;
}

void _out_PixelStoref(GLenum pname, GLfloat param) { _out_PixelStorei(pname, roundParam(param)); }

// Serves the integer and float commands: isFloat tells which of f and i holds the parameter, and
// the other is a dummy zero.
static void pixelTransfer(GLenum pname, GLfloat f, GLint i, bool isFloat)
{
    __glContextRec *gc = __gl.context;
    RasterContext *rc = gc->rasterContext;
    PixelAttrs *p = &rc->Attrs.Pixel;
    GLfloat *scale = nullptr;
    switch (pname) {
    // A float flag is compared with zero unrounded, so 0.25 turns the mapping on, where rounding
    // would have made it 0.
    case GL_MAP_COLOR: p->MapColor = isFloat ? f != 0.0f : i != 0; break;
    case GL_MAP_STENCIL: p->MapStencil = isFloat ? f != 0.0f : i != 0; break;
    // Shift and offset are integers in the state, so a float is rounded: 1.5 becomes a shift of 2.
    case GL_INDEX_SHIFT: p->IndexShift = isFloat ? roundParam(f) : i; break;
    case GL_INDEX_OFFSET: p->IndexOffset = isFloat ? roundParam(f) : i; break;
    case GL_RED_SCALE: scale = &p->RedScale; break;
    case GL_RED_BIAS: scale = &p->RedBias; break;
    case GL_GREEN_SCALE: scale = &p->GreenScale; break;
    case GL_GREEN_BIAS: scale = &p->GreenBias; break;
    case GL_BLUE_SCALE: scale = &p->BlueScale; break;
    case GL_BLUE_BIAS: scale = &p->BlueBias; break;
    case GL_ALPHA_SCALE: scale = &p->AlphaScale; break;
    case GL_ALPHA_BIAS: scale = &p->AlphaBias; break;
    case GL_DEPTH_SCALE: scale = &p->DepthScale; break;
    case GL_DEPTH_BIAS: scale = &p->DepthBias; break;
    default:
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    // Scales and biases share this store. The pointer stays null for the four parameters that were
    // written inside the switch.
    if (scale)
        *scale = isFloat ? f : (GLfloat)i;
    rc->Misc.Dirty |= RDIRTY_Pixel;
}

void _out_PixelTransferi(GLenum pname, GLint param) { pixelTransfer(pname, 0.0f, param, false); }
void _out_PixelTransferf(GLenum pname, GLfloat param) { pixelTransfer(pname, param, 0, true); }

// Any factors are accepted, negative and zero ones included; no error is possible here.
void _out_PixelZoom(GLfloat x, GLfloat y)
{
    __glContextRec *gc = __gl.context;
    gc->rasterContext->Attrs.Pixel.ZoomX = x;
    gc->rasterContext->Attrs.Pixel.ZoomY = y;
    gc->rasterContext->Misc.Dirty |= RDIRTY_Pixel;
}

// The element type of the client's array. It sets the stride of the reads in pixelMap and how
// integers become floats.
enum MapForm { MAP_F, MAP_UI, MAP_US };

static void pixelMap(GLenum map, GLsizei mapsize, const void *values, MapForm form)
{
    __glContextRec *gc = __gl.context;
    // The ten map names are consecutive, so the range test also guarantees that the default case
    // of the switch below can only be GL_PIXEL_MAP_A_TO_A.
    if (map < GL_PIXEL_MAP_I_TO_I || map > GL_PIXEL_MAP_A_TO_A) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    // Every map holds at least one entry and no more than the library
    // reports as its limit; the index maps need a power of two.
    const GLuint max = gc->rasterContext->Properties.PixelMapTableMax;
    // Testing for less than 1 first keeps a negative size from turning into a huge unsigned one.
    // The names up to GL_PIXEL_MAP_I_TO_A are the maps looked up by an index. For those, 8 & 7 is
    // 0 and passes, while 6 & 5 is 4 and is refused.
    if (mapsize < 1 || (GLuint)mapsize > max || (map <= GL_PIXEL_MAP_I_TO_A && (mapsize & (mapsize - 1)))) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    RasterMisc *m = &gc->rasterContext->Misc;
    // The tables have different pointer types, so the slot is handled as a void pointer. Slot,
    // size and dirty bit must belong to the same map.
    void **ptr;
    GLuint *size;
    GLuint bit;
    switch (map) {
    case GL_PIXEL_MAP_I_TO_I: ptr = (void **)&m->PixmapItoIp; size = &m->PixmapItoIsize; bit = RDIRTYPIX_MapItoI; break;
    case GL_PIXEL_MAP_S_TO_S: ptr = (void **)&m->PixmapStoSp; size = &m->PixmapStoSsize; bit = RDIRTYPIX_MapStoS; break;
    case GL_PIXEL_MAP_I_TO_R: ptr = (void **)&m->PixmapItoRp; size = &m->PixmapItoRsize; bit = RDIRTYPIX_MapItoR; break;
    case GL_PIXEL_MAP_I_TO_G: ptr = (void **)&m->PixmapItoGp; size = &m->PixmapItoGsize; bit = RDIRTYPIX_MapItoG; break;
    case GL_PIXEL_MAP_I_TO_B: ptr = (void **)&m->PixmapItoBp; size = &m->PixmapItoBsize; bit = RDIRTYPIX_MapItoB; break;
    case GL_PIXEL_MAP_I_TO_A: ptr = (void **)&m->PixmapItoAp; size = &m->PixmapItoAsize; bit = RDIRTYPIX_MapItoA; break;
    case GL_PIXEL_MAP_R_TO_R: ptr = (void **)&m->PixmapRtoRp; size = &m->PixmapRtoRsize; bit = RDIRTYPIX_MapRtoR; break;
    case GL_PIXEL_MAP_G_TO_G: ptr = (void **)&m->PixmapGtoGp; size = &m->PixmapGtoGsize; bit = RDIRTYPIX_MapGtoG; break;
    case GL_PIXEL_MAP_B_TO_B: ptr = (void **)&m->PixmapBtoBp; size = &m->PixmapBtoBsize; bit = RDIRTYPIX_MapBtoB; break;
    default: ptr = (void **)&m->PixmapAtoAp; size = &m->PixmapAtoAsize; bit = RDIRTYPIX_MapAtoA; break;
    }
    // The new table is complete before the old one goes, so running out of
    // memory loses nothing.
    void *table = __glMalloc(gc, (size_t)mapsize * 4);
    if (!table)
        return;
    // Each entry is worked out both as a float and as an integer, and the map decides at the end
    // which one is kept. Either takes four bytes, hence the common table size.
    for (GLsizei i = 0; i < mapsize; i++) {
        GLfloat f = 0.0f;
        GLuint u = 0;
        if (form == MAP_F) {
            GLfloat v;
            // Entries are read with memcpy, so the client array needs no particular alignment.
            memcpy(&v, (const char *)values + (size_t)i * 4, 4);
            f = v;
            u = (GLuint)roundParam(v);
        } else if (form == MAP_UI) {
            GLuint v;
            memcpy(&v, (const char *)values + (size_t)i * 4, 4);
            u = v;
            // Integers for a colour component are scaled so that the largest value gives 1.0,
            // while entries of the index-to-index map keep their value: 7 stays 7.0. The division
            // is in double because a float can't hold every 32-bit integer.
            f = map == GL_PIXEL_MAP_I_TO_I ? (GLfloat)v : (GLfloat)((double)v / 4294967295.0);
        } else {
            GLushort v;
            memcpy(&v, (const char *)values + (size_t)i * 2, 2);
            u = v;
            // The same rule for 16 bits: 65535 maps to about 1.0 and 32768 to about 0.5.
            f = map == GL_PIXEL_MAP_I_TO_I ? (GLfloat)v : (GLfloat)v * (1.0f / 65535.0f);
        }
        // The stencil map is stored as integers. All the others, index-to-index included, are
        // stored as floats.
        if (map == GL_PIXEL_MAP_S_TO_S)
            memcpy((GLubyte *)table + (size_t)i * 4, &u, 4);
        else
            memcpy((GLubyte *)table + (size_t)i * 4, &f, 4);
    }
    __glFree(gc, *ptr);
    *ptr = table;
    *size = (GLuint)mapsize;
    m->DirtyPix |= bit;
}

void _out_PixelMapfv(GLenum map, GLsizei mapsize, const GLfloat *values) { pixelMap(map, mapsize, values, MAP_F); }
void _out_PixelMapuiv(GLenum map, GLsizei mapsize, const GLuint *values) { pixelMap(map, mapsize, values, MAP_UI); }
void _out_PixelMapusv(GLenum map, GLsizei mapsize, const GLushort *values)
{
    pixelMap(map, mapsize, values, MAP_US);
}

} // extern "C"
