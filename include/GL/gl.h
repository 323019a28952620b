/* OpenGL 1.1: the types, enumerants and entry points that applications of
 * libOPENGL include, with the extensions this library offers. */
#ifndef __gl_h_
#define __gl_h_

/* Every entry point is exported from the library that defines it, even when
 * that library is built with -fvisibility=hidden. */
#ifndef GLAPI
#define GLAPI extern __attribute__((visibility("default")))
#endif
#ifndef APIENTRY
#define APIENTRY
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Programs test this macro with #ifdef before they use 1.1 names such as glBindTexture or
   glDrawElements, so it has to stay in step with the declarations below. */
#define GL_VERSION_1_1 1

/* ---- Types ------------------------------------------------------------ */

typedef unsigned int GLenum;
/* One byte wide, and callers rely on it: glAreTexturesResident writes an array of these and the
   edge flag arrays are read as such, so a wider type would change the layout of memory that
   belongs to the application. */
typedef unsigned char GLboolean;
typedef unsigned int GLbitfield;
/* Used below only behind a pointer, for data whose real type is told by a separate GLenum
   argument. The compiler therefore can't check that the two agree; the caller must. */
typedef void GLvoid;
/* Spelled signed because the signedness of plain char differs between platforms. With an unsigned
   char, a normal component of -127 would arrive as 129. */
typedef signed char GLbyte;
typedef short GLshort;
typedef int GLint;
/* Sizes and counts are signed, so a negative one reaches the library as such and can be answered
   with GL_INVALID_VALUE instead of being taken for a huge count. Callers that hold a size_t have
   to cast, and must check the range first. */
typedef int GLsizei;
typedef unsigned char GLubyte;
typedef unsigned short GLushort;
typedef unsigned int GLuint;
typedef float GLfloat;
/* The same type as GLfloat: the name says that the command clamps the value to 0..1, but the
   compiler enforces nothing. glClearColor with a red of 2.0 compiles and acts as 1.0. */
typedef float GLclampf;
typedef double GLdouble;
/* The double form serves depth values, in glClearDepth and glDepthRange, where a float's 24
   significant bits can be too few for a deep depth buffer. */
typedef double GLclampd;

/* ---- Boolean ---------------------------------------------------------- */
#define GL_FALSE                          0
/* Passing a masked integer as a GLboolean keeps only its low byte: glDepthMask(flags & 0x100)
   passes 0 even when the bit is set. Compare with zero first, which gives 0 or 1. */
#define GL_TRUE                           1

/* ---- Data types ------------------------------------------------------- */
#define GL_BYTE                           0x1400
/* For the six integer types an odd code is the unsigned twin of the even code before it. GL_FLOAT,
   0x1406, ends that pattern, so a test of the low bit is valid up to 0x1405 only. */
#define GL_UNSIGNED_BYTE                  0x1401
#define GL_SHORT                          0x1402
#define GL_UNSIGNED_SHORT                 0x1403
#define GL_INT                            0x1404
#define GL_UNSIGNED_INT                   0x1405
#define GL_FLOAT                          0x1406
/* These three are element types for glCallLists. The bytes of an element are joined with the most
   significant first, whatever the machine's byte order: with GL_2_BYTES the bytes 1, 2 give 1 *
   256 + 2 = 258, to which the list base is added. */
#define GL_2_BYTES                        0x1407
#define GL_3_BYTES                        0x1408
#define GL_4_BYTES                        0x1409
#define GL_DOUBLE                         0x140A

/* ---- Primitives ------------------------------------------------------- */
#define GL_POINTS                         0x0000
/* The ten modes run from 0 to 9 without a gap, so they can index a table and one comparison with
   GL_POLYGON checks the range. GL_POINTS is 0, hence a zeroed mode variable is a legal mode and
   can't mark "not set". */
#define GL_LINES                          0x0001
#define GL_LINE_LOOP                      0x0002
#define GL_LINE_STRIP                     0x0003
/* Separate triangles use three vertices each and leftovers are dropped: 7 vertices draw 2
   triangles. The strip and the fan share vertices, so 7 vertices draw 5. */
#define GL_TRIANGLES                      0x0004
/* Every second triangle of a strip has two of its vertices swapped, so that all of them face the
   same way. Changing the first vertex's place by one therefore turns the facing of the whole
   strip. */
#define GL_TRIANGLE_STRIP                 0x0005
#define GL_TRIANGLE_FAN                   0x0006
#define GL_QUADS                          0x0007
/* The vertices come in pairs across the strip, not round each quad as with GL_QUADS: the outline
   of the first quad is 0, 1, 3, 2. Data ordered for one mode gives crossed quads in the other. */
#define GL_QUAD_STRIP                     0x0008
/* The vertices have to outline a convex polygon. A concave one must be split up by the caller,
   since the result of drawing it whole is not defined. */
#define GL_POLYGON                        0x0009

/* ---- Accumulation buffer ---------------------------------------------- */
#define GL_ACCUM                          0x0100
/* GL_LOAD replaces the accumulated values, whereas GL_ACCUM adds to them. To average 4 frames,
   load the first with 0.25, accumulate the other three with 0.25 each, then use GL_RETURN with
   1.0. */
#define GL_LOAD                           0x0101
#define GL_RETURN                         0x0102
#define GL_MULT                           0x0103
#define GL_ADD                            0x0104

/* ---- Comparison functions --------------------------------------------- */
#define GL_NEVER                          0x0200
/* The low three bits spell the outcome that passes: 1 for less, 2 for equal, 4 for greater.
   GL_LEQUAL is 1 + 2 = 3, GL_NOTEQUAL 1 + 4 = 5 and GL_ALWAYS 7. The incoming value is the left
   side: with GL_LESS a fragment passes when its depth is less than the stored one. */
#define GL_LESS                           0x0201
#define GL_EQUAL                          0x0202
#define GL_LEQUAL                         0x0203
#define GL_GREATER                        0x0204
#define GL_NOTEQUAL                       0x0205
#define GL_GEQUAL                         0x0206
#define GL_ALWAYS                         0x0207

/* ---- Server attribute bits -------------------------------------------- */
#define GL_CURRENT_BIT                    0x00000001
/* Each group has a bit of its own, so masks for glPushAttrib are made by OR. Some of the same bits
   are also the buffer masks of glClear, which is why the BUFFER names stand among the attribute
   groups. */
#define GL_POINT_BIT                      0x00000002
#define GL_LINE_BIT                       0x00000004
#define GL_POLYGON_BIT                    0x00000008
#define GL_POLYGON_STIPPLE_BIT            0x00000010
#define GL_PIXEL_MODE_BIT                 0x00000020
#define GL_LIGHTING_BIT                   0x00000040
#define GL_FOG_BIT                        0x00000080
/* glClear takes this bit and those of the accumulation, stencil and colour buffers, 0x4700
   together. Any other bit in its mask is GL_INVALID_VALUE, so GL_ALL_ATTRIB_BITS is no shorthand
   for clearing everything. */
#define GL_DEPTH_BUFFER_BIT               0x00000100
#define GL_ACCUM_BUFFER_BIT               0x00000200
#define GL_STENCIL_BUFFER_BIT             0x00000400
#define GL_VIEWPORT_BIT                   0x00000800
#define GL_TRANSFORM_BIT                  0x00001000
/* Enable flags are saved by this group and also by the group they belong to: GL_LIGHTING_BIT, for
   example, covers the lighting enables as well. Pushing this bit alone saves the switches but not
   the values behind them. */
#define GL_ENABLE_BIT                     0x00002000
#define GL_COLOR_BUFFER_BIT               0x00004000
#define GL_HINT_BIT                       0x00008000
#define GL_EVAL_BIT                       0x00010000
#define GL_LIST_BIT                       0x00020000
#define GL_TEXTURE_BIT                    0x00040000
#define GL_SCISSOR_BIT                    0x00080000
/* Twenty ones, bits 0 to 19, which is just the groups above up to GL_SCISSOR_BIT at 0x00080000. A
   group added at a higher bit would not be covered until this mask grew too. */
#define GL_ALL_ATTRIB_BITS                0x000FFFFF

/* ---- Client attribute bits -------------------------------------------- */
#define GL_CLIENT_PIXEL_STORE_BIT         0x00000001
/* Client bits go to glPushClientAttrib and reuse the server bits' values. This one equals
   GL_POINT_BIT, so handing it to glPushAttrib raises no error and saves the point state instead of
   the arrays. */
#define GL_CLIENT_VERTEX_ARRAY_BIT        0x00000002
#define GL_CLIENT_ALL_ATTRIB_BITS         0xFFFFFFFF

/* ---- Blending factors ------------------------------------------------- */
#define GL_ZERO                           0
/* Also equal to GL_TRUE, GL_LINES and GL_CURRENT_BIT. Values are distinct only within one kind of
   argument, so a number without its context can't be turned back into a name. */
#define GL_ONE                            1
/* From here to 0x0307 an odd code is one minus the factor before it. In 1.1 the source colour
   factors are legal only as the destination factor of glBlendFunc, and the destination colour
   factors only as the source factor. */
#define GL_SRC_COLOR                      0x0300
#define GL_ONE_MINUS_SRC_COLOR            0x0301
#define GL_SRC_ALPHA                      0x0302
#define GL_ONE_MINUS_SRC_ALPHA            0x0303
#define GL_DST_ALPHA                      0x0304
#define GL_ONE_MINUS_DST_ALPHA            0x0305
#define GL_DST_COLOR                      0x0306
#define GL_ONE_MINUS_DST_COLOR            0x0307
/* Legal only as a source factor. It weighs colour by the smaller of source alpha and one minus
   destination alpha, and alpha by 1: with alphas 0.75 and 0.5 the weight is 0.5. It needs a buffer
   that stores alpha. */
#define GL_SRC_ALPHA_SATURATE             0x0308

/* ---- Clip planes ------------------------------------------------------ */
#define GL_CLIP_PLANE0                    0x3000
/* Consecutive, so plane i is GL_CLIP_PLANE0 + i for i below the value of GL_MAX_CLIP_PLANES. The
   same name serves as the plane argument of glClipPlane and as the capability for glEnable;
   setting an equation does not switch the plane on. */
#define GL_CLIP_PLANE1                    0x3001
#define GL_CLIP_PLANE2                    0x3002
#define GL_CLIP_PLANE3                    0x3003
#define GL_CLIP_PLANE4                    0x3004
#define GL_CLIP_PLANE5                    0x3005

/* ---- Colour buffers --------------------------------------------------- */
#define GL_NONE                           0
/* These four name a single buffer each, while the later names can stand for several. glDrawBuffer
   writes to every existing buffer of a set; glReadBuffer needs one source, so it reads the left
   one of a front or back pair. */
#define GL_FRONT_LEFT                     0x0400
#define GL_FRONT_RIGHT                    0x0401
#define GL_BACK_LEFT                      0x0402
#define GL_BACK_RIGHT                     0x0403
/* GL_FRONT, GL_BACK and GL_FRONT_AND_BACK have a second use as polygon faces, in glCullFace,
   glMaterial and glPolygonMode. There they have nothing to do with the colour buffers. */
#define GL_FRONT                          0x0404
#define GL_BACK                           0x0405
#define GL_LEFT                           0x0406
#define GL_RIGHT                          0x0407
#define GL_FRONT_AND_BACK                 0x0408
/* How many of these exist depends on the context and may be none; ask for GL_AUX_BUFFERS before
   selecting one. */
#define GL_AUX0                           0x0409
#define GL_AUX1                           0x040A
#define GL_AUX2                           0x040B
#define GL_AUX3                           0x040C

/* ---- Errors ----------------------------------------------------------- */
#define GL_NO_ERROR                       0
/* A recorded error stays until glGetError returns it, and later errors do not replace it. Read
   until GL_NO_ERROR before a call that is to be checked, or an older error is blamed on it. */
#define GL_INVALID_ENUM                   0x0500
#define GL_INVALID_VALUE                  0x0501
#define GL_INVALID_OPERATION              0x0502
#define GL_STACK_OVERFLOW                 0x0503
#define GL_STACK_UNDERFLOW                0x0504
/* The other errors leave the failing command without effect. After this one the GL's state is
   undefined, so a program can't just go on as if the command had been skipped. */
#define GL_OUT_OF_MEMORY                  0x0505

/* ---- Feedback types --------------------------------------------------- */
#define GL_2D                             0x0600
/* The type settles how many floats each vertex takes. In RGBA mode: 2, 3, 3 + 4 = 7, 3 + 4 + 4 =
   11 and 4 + 4 + 4 = 12. A triangle in GL_3D_COLOR fills 1 token + 1 count + 3 * 7 = 23 floats. */
#define GL_3D                             0x0601
#define GL_3D_COLOR                       0x0602
#define GL_3D_COLOR_TEXTURE               0x0603
#define GL_4D_COLOR_TEXTURE               0x0604

/* ---- Feedback tokens -------------------------------------------------- */
#define GL_PASS_THROUGH_TOKEN             0x0700
/* Tokens are written to the feedback buffer as floats. Integers this small are exact in a float,
   so a reader can compare them directly. A polygon token is followed by its vertex count, whereas
   points and lines have fixed lengths. */
#define GL_POINT_TOKEN                    0x0701
#define GL_LINE_TOKEN                     0x0702
#define GL_POLYGON_TOKEN                  0x0703
#define GL_BITMAP_TOKEN                   0x0704
#define GL_DRAW_PIXEL_TOKEN               0x0705
#define GL_COPY_PIXEL_TOKEN               0x0706
/* Marks a line segment at which the stipple pattern starts afresh; its data is laid out like that
   of GL_LINE_TOKEN. */
#define GL_LINE_RESET_TOKEN               0x0707

/* ---- Fog modes -------------------------------------------------------- */
#define GL_EXP                            0x0800
/* The third fog mode is GL_LINEAR, defined with the texture filters. With density 0.5 at distance
   4, GL_EXP keeps exp(-2) = 0.135 of the fragment's colour, GL_EXP2 exp(-4) = 0.018. GL_FOG_START
   and GL_FOG_END matter to the linear mode alone. */
#define GL_EXP2                           0x0801

/* ---- Front face ------------------------------------------------------- */
#define GL_CW                             0x0900
#define GL_CCW                            0x0901

/* ---- Evaluator queries ------------------------------------------------ */
#define GL_COEFF                          0x0A00
/* Ask for the order before GL_COEFF, because it gives the size of the array the coefficients need:
   a GL_MAP2_VERTEX_3 map of order 4 by 4 returns 4 * 4 * 3 = 48 values. */
#define GL_ORDER                          0x0A01
#define GL_DOMAIN                         0x0A02

/* ---- State names (Get, Enable) ---------------------------------------- */
#define GL_CURRENT_COLOR                  0x0B00
/* A query writes as many values as the state holds and is not told the size of the caller's array:
   4 for the current colour, texture coordinates and raster position, 3 for the normal, 1 for an
   index. */
#define GL_CURRENT_INDEX                  0x0B01
#define GL_CURRENT_NORMAL                 0x0B02
#define GL_CURRENT_TEXTURE_COORDS         0x0B03
#define GL_CURRENT_RASTER_COLOR           0x0B04
#define GL_CURRENT_RASTER_INDEX           0x0B05
#define GL_CURRENT_RASTER_TEXTURE_COORDS  0x0B06
#define GL_CURRENT_RASTER_POSITION        0x0B07
/* False after a glRasterPos whose point was clipped. glDrawPixels, glCopyPixels and glBitmap then
   draw nothing and raise no error, so this is the state to check when an image fails to appear. */
#define GL_CURRENT_RASTER_POSITION_VALID  0x0B08
#define GL_CURRENT_RASTER_DISTANCE        0x0B09
#define GL_POINT_SMOOTH                   0x0B10
#define GL_POINT_SIZE                     0x0B11
/* Range queries return two values, the smallest and the largest supported size; the granularity
   query returns one, the step between sizes. */
#define GL_POINT_SIZE_RANGE               0x0B12
#define GL_POINT_SIZE_GRANULARITY         0x0B13
#define GL_LINE_SMOOTH                    0x0B20
#define GL_LINE_WIDTH                     0x0B21
#define GL_LINE_WIDTH_RANGE               0x0B22
#define GL_LINE_WIDTH_GRANULARITY         0x0B23
#define GL_LINE_STIPPLE                   0x0B24
/* Sixteen bits used from the lowest up, each repeated by the stipple factor. Pattern 0x00FF with
   factor 2 draws 16 pixels and then leaves out 16. */
#define GL_LINE_STIPPLE_PATTERN           0x0B25
#define GL_LINE_STIPPLE_REPEAT            0x0B26
#define GL_LIST_MODE                      0x0B30
#define GL_MAX_LIST_NESTING               0x0B31
/* Added to every name given to glCallLists but not to the one given to glCallList. Text drawing
   rests on this: with a base of 1000 the byte 'A', 65, calls list 1065. */
#define GL_LIST_BASE                      0x0B32
/* The list now being compiled, or 0 when there is none, which is possible because 0 is never a
   list's name. */
#define GL_LIST_INDEX                     0x0B33
/* Returns two values, front mode and then back mode, since glPolygonMode can set the faces apart. */
#define GL_POLYGON_MODE                   0x0B40
#define GL_POLYGON_SMOOTH                 0x0B41
#define GL_POLYGON_STIPPLE                0x0B42
#define GL_EDGE_FLAG                      0x0B43
/* This is the switch for glEnable. GL_CULL_FACE_MODE, next to it, is only a query for what
   glCullFace chose, and passing it to glEnable is an error. */
#define GL_CULL_FACE                      0x0B44
#define GL_CULL_FACE_MODE                 0x0B45
#define GL_FRONT_FACE                     0x0B46
#define GL_LIGHTING                       0x0B50
#define GL_LIGHT_MODEL_LOCAL_VIEWER       0x0B51
#define GL_LIGHT_MODEL_TWO_SIDE           0x0B52
#define GL_LIGHT_MODEL_AMBIENT            0x0B53
#define GL_SHADE_MODEL                    0x0B54
#define GL_COLOR_MATERIAL_FACE            0x0B55
#define GL_COLOR_MATERIAL_PARAMETER       0x0B56
/* Call glColorMaterial before enabling this. From that moment the chosen material values follow
   the current colour, so enabling first overwrites the default pair, ambient and diffuse. */
#define GL_COLOR_MATERIAL                 0x0B57
#define GL_FOG                            0x0B60
#define GL_FOG_INDEX                      0x0B61
#define GL_FOG_DENSITY                    0x0B62
#define GL_FOG_START                      0x0B63
#define GL_FOG_END                        0x0B64
#define GL_FOG_MODE                       0x0B65
#define GL_FOG_COLOR                      0x0B66
#define GL_DEPTH_RANGE                    0x0B70
#define GL_DEPTH_TEST                     0x0B71
#define GL_DEPTH_WRITEMASK                0x0B72
#define GL_DEPTH_CLEAR_VALUE              0x0B73
#define GL_DEPTH_FUNC                     0x0B74
#define GL_ACCUM_CLEAR_VALUE              0x0B80
#define GL_STENCIL_TEST                   0x0B90
#define GL_STENCIL_CLEAR_VALUE            0x0B91
#define GL_STENCIL_FUNC                   0x0B92
#define GL_STENCIL_VALUE_MASK             0x0B93
#define GL_STENCIL_FAIL                   0x0B94
#define GL_STENCIL_PASS_DEPTH_FAIL        0x0B95
#define GL_STENCIL_PASS_DEPTH_PASS        0x0B96
#define GL_STENCIL_REF                    0x0B97
#define GL_STENCIL_WRITEMASK              0x0B98
#define GL_MATRIX_MODE                    0x0BA0
/* Brings transformed normals back to unit length before lighting. A modelview matrix that scales
   needs it: under a uniform scale by 2 normals come out half as long and the diffuse light is
   halved. For uniform scales GL_RESCALE_NORMAL_EXT is enough. */
#define GL_NORMALIZE                      0x0BA1
#define GL_VIEWPORT                       0x0BA2
/* Matrix stack depths count the current matrix, so an untouched stack reports 1. The attribute
   stack depths below start at 0. */
#define GL_MODELVIEW_STACK_DEPTH          0x0BA3
#define GL_PROJECTION_STACK_DEPTH         0x0BA4
#define GL_TEXTURE_STACK_DEPTH            0x0BA5
/* Sixteen values column by column, in the order glLoadMatrixf takes them, so a saved matrix can be
   loaded back unchanged. A translation stands at elements 12, 13 and 14. */
#define GL_MODELVIEW_MATRIX               0x0BA6
#define GL_PROJECTION_MATRIX              0x0BA7
#define GL_TEXTURE_MATRIX                 0x0BA8
#define GL_ATTRIB_STACK_DEPTH             0x0BB0
#define GL_CLIENT_ATTRIB_STACK_DEPTH      0x0BB1
#define GL_ALPHA_TEST                     0x0BC0
#define GL_ALPHA_TEST_FUNC                0x0BC1
#define GL_ALPHA_TEST_REF                 0x0BC2
/* The one capability in 1.1 that starts enabled. Code that needs exact colours in a shallow buffer
   has to disable it. */
#define GL_DITHER                         0x0BD0
#define GL_BLEND_DST                      0x0BE0
#define GL_BLEND_SRC                      0x0BE1
#define GL_BLEND                          0x0BE2
#define GL_LOGIC_OP_MODE                  0x0BF0
#define GL_INDEX_LOGIC_OP                 0x0BF1
/* The 1.0 name for GL_INDEX_LOGIC_OP, with the same value. A switch can name only one of the two,
   as duplicate case labels do not compile. */
#define GL_LOGIC_OP                       0x0BF1
/* While this is enabled in RGBA mode the logic operation takes the place of blending, even if
   GL_BLEND is enabled too. */
#define GL_COLOR_LOGIC_OP                 0x0BF2
#define GL_AUX_BUFFERS                    0x0C00
#define GL_DRAW_BUFFER                    0x0C01
#define GL_READ_BUFFER                    0x0C02
#define GL_SCISSOR_BOX                    0x0C10
#define GL_SCISSOR_TEST                   0x0C11
#define GL_INDEX_CLEAR_VALUE              0x0C20
#define GL_INDEX_WRITEMASK                0x0C21
#define GL_COLOR_CLEAR_VALUE              0x0C22
#define GL_COLOR_WRITEMASK                0x0C23
#define GL_INDEX_MODE                     0x0C30
#define GL_RGBA_MODE                      0x0C31
#define GL_DOUBLEBUFFER                   0x0C32
#define GL_STEREO                         0x0C33
#define GL_RENDER_MODE                    0x0C40
#define GL_PERSPECTIVE_CORRECTION_HINT    0x0C50
#define GL_POINT_SMOOTH_HINT              0x0C51
#define GL_LINE_SMOOTH_HINT               0x0C52
#define GL_POLYGON_SMOOTH_HINT            0x0C53
#define GL_FOG_HINT                       0x0C54
/* These four are switches for glEnable. glTexGen names the same coordinates by GL_S to GL_Q, from
   0x2000, and the two sets can't be exchanged. */
#define GL_TEXTURE_GEN_S                  0x0C60
#define GL_TEXTURE_GEN_T                  0x0C61
#define GL_TEXTURE_GEN_R                  0x0C62
#define GL_TEXTURE_GEN_Q                  0x0C63
/* The ten maps and their ten size queries below have the same order, so the size of a map is its
   code + 0x40: GL_PIXEL_MAP_R_TO_R, 0x0C76, goes with 0x0CB6. Maps looked up by an index, I_TO and
   S_TO, must have a power of two as their size. */
#define GL_PIXEL_MAP_I_TO_I               0x0C70
#define GL_PIXEL_MAP_S_TO_S               0x0C71
#define GL_PIXEL_MAP_I_TO_R               0x0C72
#define GL_PIXEL_MAP_I_TO_G               0x0C73
#define GL_PIXEL_MAP_I_TO_B               0x0C74
#define GL_PIXEL_MAP_I_TO_A               0x0C75
#define GL_PIXEL_MAP_R_TO_R               0x0C76
#define GL_PIXEL_MAP_G_TO_G               0x0C77
#define GL_PIXEL_MAP_B_TO_B               0x0C78
#define GL_PIXEL_MAP_A_TO_A               0x0C79
#define GL_PIXEL_MAP_I_TO_I_SIZE          0x0CB0
#define GL_PIXEL_MAP_S_TO_S_SIZE          0x0CB1
#define GL_PIXEL_MAP_I_TO_R_SIZE          0x0CB2
#define GL_PIXEL_MAP_I_TO_G_SIZE          0x0CB3
#define GL_PIXEL_MAP_I_TO_B_SIZE          0x0CB4
#define GL_PIXEL_MAP_I_TO_A_SIZE          0x0CB5
#define GL_PIXEL_MAP_R_TO_R_SIZE          0x0CB6
#define GL_PIXEL_MAP_G_TO_G_SIZE          0x0CB7
#define GL_PIXEL_MAP_B_TO_B_SIZE          0x0CB8
#define GL_PIXEL_MAP_A_TO_A_SIZE          0x0CB9
/* Unpack state rules how the GL reads client memory, as in glDrawPixels and glTexImage2D; pack
   state rules how it writes there, as in glReadPixels. Each pack name is the unpack name + 0x10,
   so 0x0CF5 pairs with 0x0D05. */
#define GL_UNPACK_SWAP_BYTES              0x0CF0
#define GL_UNPACK_LSB_FIRST               0x0CF1
/* Zero, the default, means that a row is as long as the image is wide. Set to the width of a
   larger image, together with the skip values, it lets a rectangle be taken out of the middle of
   that image. */
#define GL_UNPACK_ROW_LENGTH              0x0CF2
#define GL_UNPACK_SKIP_ROWS               0x0CF3
#define GL_UNPACK_SKIP_PIXELS             0x0CF4
/* Each row starts at a multiple of this many bytes: 1, 2, 4 or 8, and 4 by default. A row of 3 RGB
   byte pixels is 9 bytes and is padded to 12, so tightly packed images of odd widths need 1. */
#define GL_UNPACK_ALIGNMENT               0x0CF5
#define GL_PACK_SWAP_BYTES                0x0D00
#define GL_PACK_LSB_FIRST                 0x0D01
#define GL_PACK_ROW_LENGTH                0x0D02
#define GL_PACK_SKIP_ROWS                 0x0D03
#define GL_PACK_SKIP_PIXELS               0x0D04
#define GL_PACK_ALIGNMENT                 0x0D05
#define GL_MAP_COLOR                      0x0D10
#define GL_MAP_STENCIL                    0x0D11
#define GL_INDEX_SHIFT                    0x0D12
#define GL_INDEX_OFFSET                   0x0D13
/* Each component becomes value * scale + bias, by default with 1 and 0. The codes are not evenly
   spaced: GL_RED_SCALE + 2 is GL_ZOOM_X and not the green scale, so a loop over the channels needs
   a table. */
#define GL_RED_SCALE                      0x0D14
#define GL_RED_BIAS                       0x0D15
#define GL_ZOOM_X                         0x0D16
#define GL_ZOOM_Y                         0x0D17
#define GL_GREEN_SCALE                    0x0D18
#define GL_GREEN_BIAS                     0x0D19
#define GL_BLUE_SCALE                     0x0D1A
#define GL_BLUE_BIAS                      0x0D1B
#define GL_ALPHA_SCALE                    0x0D1C
#define GL_ALPHA_BIAS                     0x0D1D
#define GL_DEPTH_SCALE                    0x0D1E
#define GL_DEPTH_BIAS                     0x0D1F
#define GL_MAX_EVAL_ORDER                 0x0D30
#define GL_MAX_LIGHTS                     0x0D31
#define GL_MAX_CLIP_PLANES                0x0D32
/* A single figure that can't account for format, border or mipmaps. Whether a particular image
   fits is answered by the proxy targets. */
#define GL_MAX_TEXTURE_SIZE               0x0D33
#define GL_MAX_PIXEL_MAP_TABLE            0x0D34
#define GL_MAX_ATTRIB_STACK_DEPTH         0x0D35
#define GL_MAX_MODELVIEW_STACK_DEPTH      0x0D36
#define GL_MAX_NAME_STACK_DEPTH           0x0D37
#define GL_MAX_PROJECTION_STACK_DEPTH     0x0D38
#define GL_MAX_TEXTURE_STACK_DEPTH        0x0D39
/* Two values, the largest width and the largest height. glViewport reduces larger sizes to them
   without an error. */
#define GL_MAX_VIEWPORT_DIMS              0x0D3A
#define GL_MAX_CLIENT_ATTRIB_STACK_DEPTH  0x0D3B
#define GL_SUBPIXEL_BITS                  0x0D50
#define GL_INDEX_BITS                     0x0D51
#define GL_RED_BITS                       0x0D52
#define GL_GREEN_BITS                     0x0D53
#define GL_BLUE_BITS                      0x0D54
#define GL_ALPHA_BITS                     0x0D55
#define GL_DEPTH_BITS                     0x0D56
#define GL_STENCIL_BITS                   0x0D57
#define GL_ACCUM_RED_BITS                 0x0D58
#define GL_ACCUM_GREEN_BITS               0x0D59
#define GL_ACCUM_BLUE_BITS                0x0D5A
#define GL_ACCUM_ALPHA_BITS               0x0D5B
#define GL_NAME_STACK_DEPTH               0x0D70
#define GL_AUTO_NORMAL                    0x0D80
/* Names both the target of glMap1 and the capability that switches the map on. The two-dimensional
   map of the same kind is at + 0x20: 0x0D90 and 0x0DB0. */
#define GL_MAP1_COLOR_4                   0x0D90
#define GL_MAP1_INDEX                     0x0D91
#define GL_MAP1_NORMAL                    0x0D92
#define GL_MAP1_TEXTURE_COORD_1           0x0D93
#define GL_MAP1_TEXTURE_COORD_2           0x0D94
#define GL_MAP1_TEXTURE_COORD_3           0x0D95
#define GL_MAP1_TEXTURE_COORD_4           0x0D96
/* When several maps of one kind are enabled, the one with most components wins: GL_MAP1_VERTEX_4
   over this one, and GL_MAP1_TEXTURE_COORD_4 over the smaller ones. Evaluating a coordinate makes
   a vertex only if a vertex map is enabled. */
#define GL_MAP1_VERTEX_3                  0x0D97
#define GL_MAP1_VERTEX_4                  0x0D98
#define GL_MAP2_COLOR_4                   0x0DB0
#define GL_MAP2_INDEX                     0x0DB1
#define GL_MAP2_NORMAL                    0x0DB2
#define GL_MAP2_TEXTURE_COORD_1           0x0DB3
#define GL_MAP2_TEXTURE_COORD_2           0x0DB4
#define GL_MAP2_TEXTURE_COORD_3           0x0DB5
#define GL_MAP2_TEXTURE_COORD_4           0x0DB6
#define GL_MAP2_VERTEX_3                  0x0DB7
#define GL_MAP2_VERTEX_4                  0x0DB8
#define GL_MAP1_GRID_DOMAIN               0x0DD0
#define GL_MAP1_GRID_SEGMENTS             0x0DD1
/* Four values, u1, u2, v1, v2, where the one-dimensional domain has two. */
#define GL_MAP2_GRID_DOMAIN               0x0DD2
#define GL_MAP2_GRID_SEGMENTS             0x0DD3
#define GL_TEXTURE_1D                     0x0DE0
/* Both a texture target and a capability. Binding a texture does not enable texturing, and if the
   1D and 2D capabilities are both on, the 2D texture is used. */
#define GL_TEXTURE_2D                     0x0DE1
/* Addresses such as this one are fetched with glGetPointerv, because the integer and float queries
   have no room for a pointer. */
#define GL_FEEDBACK_BUFFER_POINTER        0x0DF0
#define GL_FEEDBACK_BUFFER_SIZE           0x0DF1
#define GL_FEEDBACK_BUFFER_TYPE           0x0DF2
#define GL_SELECTION_BUFFER_POINTER       0x0DF3
#define GL_SELECTION_BUFFER_SIZE          0x0DF4
#define GL_POLYGON_OFFSET_UNITS           0x2A00
/* Three separate switches, for polygons rasterized as points, as lines and filled. They concern
   the polygon mode only: primitives drawn as GL_LINES are not offset by the line switch. */
#define GL_POLYGON_OFFSET_POINT           0x2A01
#define GL_POLYGON_OFFSET_LINE            0x2A02
#define GL_POLYGON_OFFSET_FILL            0x8037
#define GL_POLYGON_OFFSET_FACTOR          0x8038
#define GL_TEXTURE_BINDING_1D             0x8068
#define GL_TEXTURE_BINDING_2D             0x8069
/* The six core arrays run from 0x8074 to 0x8079 and are switched on by glEnableClientState. An
   array left enabled without a valid pointer is still read by the next glDrawArrays. */
#define GL_VERTEX_ARRAY                   0x8074
#define GL_NORMAL_ARRAY                   0x8075
#define GL_COLOR_ARRAY                    0x8076
#define GL_INDEX_ARRAY                    0x8077
#define GL_TEXTURE_COORD_ARRAY            0x8078
#define GL_EDGE_FLAG_ARRAY                0x8079
#define GL_VERTEX_ARRAY_SIZE              0x807A
#define GL_VERTEX_ARRAY_TYPE              0x807B
/* A stride of 0 stands for tightly packed elements and is reported back as 0. The number missing
   before the next group, 0x807D, is the count query of GL_EXT_vertex_array; the gaps after the
   later strides are filled the same way. */
#define GL_VERTEX_ARRAY_STRIDE            0x807C
#define GL_NORMAL_ARRAY_TYPE              0x807E
#define GL_NORMAL_ARRAY_STRIDE            0x807F
#define GL_COLOR_ARRAY_SIZE               0x8081
#define GL_COLOR_ARRAY_TYPE               0x8082
#define GL_COLOR_ARRAY_STRIDE             0x8083
#define GL_INDEX_ARRAY_TYPE               0x8085
#define GL_INDEX_ARRAY_STRIDE             0x8086
#define GL_TEXTURE_COORD_ARRAY_SIZE       0x8088
#define GL_TEXTURE_COORD_ARRAY_TYPE       0x8089
#define GL_TEXTURE_COORD_ARRAY_STRIDE     0x808A
#define GL_EDGE_FLAG_ARRAY_STRIDE         0x808C
#define GL_VERTEX_ARRAY_POINTER           0x808E
#define GL_NORMAL_ARRAY_POINTER           0x808F
#define GL_COLOR_ARRAY_POINTER            0x8090
#define GL_INDEX_ARRAY_POINTER            0x8091
#define GL_TEXTURE_COORD_ARRAY_POINTER    0x8092
#define GL_EDGE_FLAG_ARRAY_POINTER        0x8093

/* ---- Texture level and object parameters ------------------------------ */
#define GL_TEXTURE_WIDTH                  0x1000
#define GL_TEXTURE_HEIGHT                 0x1001
#define GL_TEXTURE_INTERNAL_FORMAT        0x1003
/* Shares its value with GL_TEXTURE_INTERNAL_FORMAT: 1.0 gave a plain component count, 1 to 4,
   where 1.1 gives a format. The counts are still accepted by glTexImage1D and glTexImage2D. */
#define GL_TEXTURE_COMPONENTS             0x1003
#define GL_TEXTURE_BORDER_COLOR           0x1004
/* 0 or 1. A border adds a texel on both sides of the image, so a 64 texel level with a border is
   declared with width 66. */
#define GL_TEXTURE_BORDER                 0x1005
/* The bits per component that the library really stores, which may differ from the format asked
   for; components that the format lacks report 0. */
#define GL_TEXTURE_RED_SIZE               0x805C
#define GL_TEXTURE_GREEN_SIZE             0x805D
#define GL_TEXTURE_BLUE_SIZE              0x805E
#define GL_TEXTURE_ALPHA_SIZE             0x805F
#define GL_TEXTURE_LUMINANCE_SIZE         0x8060
#define GL_TEXTURE_INTENSITY_SIZE         0x8061
#define GL_TEXTURE_PRIORITY               0x8066
#define GL_TEXTURE_RESIDENT               0x8067

/* ---- Hints ------------------------------------------------------------ */
#define GL_DONT_CARE                      0x1100
#define GL_FASTEST                        0x1101
#define GL_NICEST                         0x1102

/* ---- Lights ----------------------------------------------------------- */
#define GL_LIGHT0                         0x4000
/* Lights are consecutive, so light i is GL_LIGHT0 + i. Only light 0 starts with white diffuse and
   specular colours; the others start black and add nothing until these are set. */
#define GL_LIGHT1                         0x4001
#define GL_LIGHT2                         0x4002
#define GL_LIGHT3                         0x4003
#define GL_LIGHT4                         0x4004
#define GL_LIGHT5                         0x4005
#define GL_LIGHT6                         0x4006
#define GL_LIGHT7                         0x4007

/* ---- Light parameters ------------------------------------------------- */
#define GL_AMBIENT                        0x1200
#define GL_DIFFUSE                        0x1201
#define GL_SPECULAR                       0x1202
/* Transformed by the modelview matrix in force when glLight is called, so the order of the two
   decides whether a light moves with the scene or the eye. A fourth value of 0, as the benchmarks
   pass, makes it a direction without a distance. */
#define GL_POSITION                       0x1203
#define GL_SPOT_DIRECTION                 0x1204
#define GL_SPOT_EXPONENT                  0x1205
/* Half the angle of the cone, from 0 to 90 degrees, or the special value 180, which means no cone
   at all and is the default. */
#define GL_SPOT_CUTOFF                    0x1206
/* The light is divided by constant + linear * d + quadratic * d * d. With 1, 0 and 0.25 at
   distance 2 that is 1 + 1 = 2, half the light. Directional lights are not attenuated. */
#define GL_CONSTANT_ATTENUATION           0x1207
#define GL_LINEAR_ATTENUATION             0x1208
#define GL_QUADRATIC_ATTENUATION          0x1209

/* ---- Display lists ---------------------------------------------------- */
#define GL_COMPILE                        0x1300
/* Runs each command as it is stored. With plain GL_COMPILE nothing is drawn until the list is
   called, and the current colour or matrix does not change meanwhile. */
#define GL_COMPILE_AND_EXECUTE            0x1301

/* ---- Logic operations ------------------------------------------------- */
#define GL_CLEAR                          0x1500
/* The low four bits are the truth table: 1 is set for source and destination both 1, 2 for source
   alone, 4 for destination alone, 8 for neither. GL_XOR is 2 + 4 = 6 and GL_COPY 1 + 2 = 3; a code
   and its inverse add up to 15 in those bits. */
#define GL_AND                            0x1501
#define GL_AND_REVERSE                    0x1502
#define GL_COPY                           0x1503
#define GL_AND_INVERTED                   0x1504
#define GL_NOOP                           0x1505
#define GL_XOR                            0x1506
#define GL_OR                             0x1507
#define GL_NOR                            0x1508
#define GL_EQUIV                          0x1509
#define GL_INVERT                         0x150A
#define GL_OR_REVERSE                     0x150B
#define GL_COPY_INVERTED                  0x150C
#define GL_OR_INVERTED                    0x150D
#define GL_NAND                           0x150E
#define GL_SET                            0x150F

/* ---- Material parameters ---------------------------------------------- */
#define GL_EMISSION                       0x1600
/* The specular exponent, limited to 0..128; a value outside is refused and not clamped. */
#define GL_SHININESS                      0x1601
#define GL_AMBIENT_AND_DIFFUSE            0x1602
/* Three values, the ambient, diffuse and specular indices, used for lighting in colour index mode. */
#define GL_COLOR_INDEXES                  0x1603

/* ---- Matrix modes ----------------------------------------------------- */
#define GL_MODELVIEW                      0x1700
/* The mode stays in force for the matrix commands that follow. Go back to GL_MODELVIEW after
   setting a projection, as the benchmarks do, or later transforms end up in the projection. */
#define GL_PROJECTION                     0x1701
#define GL_TEXTURE                        0x1702

/* ---- Pixel copy types ------------------------------------------------- */
#define GL_COLOR                          0x1800
/* Buffer kinds for glCopyPixels, which has no client memory and so needs no format. The client
   formats are the next group, and GL_DEPTH_COMPONENT can't stand in for this. */
#define GL_DEPTH                          0x1801
#define GL_STENCIL                        0x1802

/* ---- Pixel formats ---------------------------------------------------- */
#define GL_COLOR_INDEX                    0x1900
#define GL_STENCIL_INDEX                  0x1901
#define GL_DEPTH_COMPONENT                0x1902
#define GL_RED                            0x1903
#define GL_GREEN                          0x1904
#define GL_BLUE                           0x1905
#define GL_ALPHA                          0x1906
#define GL_RGB                            0x1907
#define GL_RGBA                           0x1908
/* Reading as luminance adds red, green and blue and clamps the sum: 0.25 + 0.5 + 0.5 gives 1.0.
   Drawing copies the one value to all three, so a grey pixel read and drawn again does not keep
   its value. */
#define GL_LUMINANCE                      0x1909
#define GL_LUMINANCE_ALPHA                0x190A

/* ---- Pixel types ------------------------------------------------------ */
#define GL_BITMAP                         0x1A00

/* ---- Polygon modes ---------------------------------------------------- */
#define GL_POINT                          0x1B00
/* Polygon modes, not primitives. GL_LINE is 0x1B01 and GL_LINES is 0x0001; swapping them compiles,
   since both are plain numbers, and ends in GL_INVALID_ENUM. */
#define GL_LINE                           0x1B01
#define GL_FILL                           0x1B02

/* ---- Render modes ----------------------------------------------------- */
#define GL_RENDER                         0x1C00
/* Feedback and selection draw nothing to the frame buffer. Their buffer must be given by
   glFeedbackBuffer or glSelectBuffer before the mode is entered. */
#define GL_FEEDBACK                       0x1C01
#define GL_SELECT                         0x1C02

/* ---- Shading models --------------------------------------------------- */
#define GL_FLAT                           0x1D00
/* With GL_FLAT the colour comes from the last vertex of each line, triangle or quad, but from the
   first vertex of a GL_POLYGON. */
#define GL_SMOOTH                         0x1D01

/* ---- Stencil operations ----------------------------------------------- */
#define GL_KEEP                           0x1E00
/* GL_ZERO and GL_INVERT, defined in other groups, are stencil operations too. Incrementing and
   decrementing stop at the ends: in 8 bits, 255 stays 255 and 0 stays 0. */
#define GL_REPLACE                        0x1E01
#define GL_INCR                           0x1E02
#define GL_DECR                           0x1E03

/* ---- Strings ---------------------------------------------------------- */
#define GL_VENDOR                         0x1F00
#define GL_RENDERER                       0x1F01
#define GL_VERSION                        0x1F02
/* Names separated by spaces. Compare whole words, because one name may begin another: searching
   for GL_EXT_texture would also hit GL_EXT_texture3D. */
#define GL_EXTENSIONS                     0x1F03

/* ---- Texture coordinates ---------------------------------------------- */
#define GL_S                              0x2000
#define GL_T                              0x2001
#define GL_R                              0x2002
#define GL_Q                              0x2003

/* ---- Texture environment ---------------------------------------------- */
#define GL_MODULATE                       0x2100
/* Defined for RGB and RGBA textures only. GL_BLEND and GL_REPLACE, found in other groups, are the
   remaining environment modes. */
#define GL_DECAL                          0x2101
#define GL_TEXTURE_ENV_MODE               0x2200
#define GL_TEXTURE_ENV_COLOR              0x2201
#define GL_TEXTURE_ENV                    0x2300

/* ---- Texture coordinate generation ------------------------------------ */
#define GL_EYE_LINEAR                     0x2400
#define GL_OBJECT_LINEAR                  0x2401
/* Meant for S and T; asking for it on R or Q is an error. */
#define GL_SPHERE_MAP                     0x2402
#define GL_TEXTURE_GEN_MODE               0x2500
#define GL_OBJECT_PLANE                   0x2501
/* Multiplied by the inverse of the modelview matrix at the moment it is set, and stored that way.
   Object planes are stored as given. */
#define GL_EYE_PLANE                      0x2502

/* ---- Texture filters, parameters and wrap modes ----------------------- */
#define GL_NEAREST                        0x2600
#define GL_LINEAR                         0x2601
/* In the low two bits, 1 stands for linear filtering within a level and 2 for blending two levels.
   GL_NEAREST_MIPMAP_LINEAR, the default, needs a full set of levels: a texture with level 0 alone
   acts as if texturing were off until the filter is changed, as the benchmarks do. */
#define GL_NEAREST_MIPMAP_NEAREST         0x2700
#define GL_LINEAR_MIPMAP_NEAREST          0x2701
#define GL_NEAREST_MIPMAP_LINEAR          0x2702
#define GL_LINEAR_MIPMAP_LINEAR           0x2703
/* Takes GL_NEAREST or GL_LINEAR only, as there is no finer level than 0 to choose from. */
#define GL_TEXTURE_MAG_FILTER             0x2800
#define GL_TEXTURE_MIN_FILTER             0x2801
#define GL_TEXTURE_WRAP_S                 0x2802
#define GL_TEXTURE_WRAP_T                 0x2803
#define GL_CLAMP                          0x2900
/* Uses the fractional part of the coordinate, so 4.25 samples at 0.25 and coordinates from 0 to 4
   show the image four times. GL_CLAMP limits the coordinate to 0..1, where linear filtering mixes
   in the border colour. */
#define GL_REPEAT                         0x2901

/* ---- Texture internal formats ----------------------------------------- */
#define GL_R3_G3_B2                       0x2A10
/* The digits are requested bits per component. They are a wish: the library may store another
   resolution, and GL_TEXTURE_ALPHA_SIZE and its kin tell which. */
#define GL_ALPHA4                         0x803B
#define GL_ALPHA8                         0x803C
#define GL_ALPHA12                        0x803D
#define GL_ALPHA16                        0x803E
#define GL_LUMINANCE4                     0x803F
#define GL_LUMINANCE8                     0x8040
#define GL_LUMINANCE12                    0x8041
#define GL_LUMINANCE16                    0x8042
#define GL_LUMINANCE4_ALPHA4              0x8043
#define GL_LUMINANCE6_ALPHA2              0x8044
#define GL_LUMINANCE8_ALPHA8              0x8045
#define GL_LUMINANCE12_ALPHA4             0x8046
#define GL_LUMINANCE12_ALPHA12            0x8047
#define GL_LUMINANCE16_ALPHA16            0x8048
/* One stored value that serves as red, green, blue and alpha alike. With luminance, alpha is 1
   instead. */
#define GL_INTENSITY                      0x8049
#define GL_INTENSITY4                     0x804A
#define GL_INTENSITY8                     0x804B
#define GL_INTENSITY12                    0x804C
#define GL_INTENSITY16                    0x804D
#define GL_RGB4                           0x804F
#define GL_RGB5                           0x8050
#define GL_RGB8                           0x8051
#define GL_RGB10                          0x8052
#define GL_RGB12                          0x8053
#define GL_RGB16                          0x8054
#define GL_RGBA2                          0x8055
#define GL_RGBA4                          0x8056
#define GL_RGB5_A1                        0x8057
#define GL_RGBA8                          0x8058
#define GL_RGB10_A2                       0x8059
#define GL_RGBA12                         0x805A
#define GL_RGBA16                         0x805B

/* ---- Proxy textures --------------------------------------------------- */
#define GL_PROXY_TEXTURE_1D               0x8063
/* An image sent here is checked and not stored. If it would not be accepted, the proxy's width
   reads back as 0 and no error is raised, so a size can be tried before the real upload. */
#define GL_PROXY_TEXTURE_2D               0x8064

/* ---- Interleaved array formats ---------------------------------------- */
#define GL_V2F                            0x2A20
#define GL_V3F                            0x2A21
/* The name gives the order in memory. Here 4 colour bytes are followed by 2 floats, 4 + 8 = 12
   bytes a vertex, with the position at offset 4. */
#define GL_C4UB_V2F                       0x2A22
#define GL_C4UB_V3F                       0x2A23
#define GL_C3F_V3F                        0x2A24
#define GL_N3F_V3F                        0x2A25
#define GL_C4F_N3F_V3F                    0x2A26
#define GL_T2F_V3F                        0x2A27
#define GL_T4F_V4F                        0x2A28
#define GL_T2F_C4UB_V3F                   0x2A29
#define GL_T2F_C3F_V3F                    0x2A2A
#define GL_T2F_N3F_V3F                    0x2A2B
#define GL_T2F_C4F_N3F_V3F                0x2A2C
/* The largest layout: 16 + 16 + 12 + 16 = 60 bytes. glInterleavedArrays enables the arrays its
   format names and disables the other core arrays, so earlier array settings do not survive the
   call. */
#define GL_T4F_C4F_N3F_V4F                0x2A2D

/* ---- Extensions ------------------------------------------------------- */
#define GL_EXT_abgr                       1
/* These macros say only what this header declares. A program that may run on another library still
   has to look the name up in the GL_EXTENSIONS string. */
#define GL_EXT_blend_minmax               1
#define GL_EXT_blend_subtract             1
/* Brings no names of its own: it lets glBlendEquationEXT take GL_LOGIC_OP. */
#define GL_EXT_blend_logic_op             1
#define GL_EXT_polygon_offset             1
#define GL_EXT_rescale_normal             1
#define GL_EXT_texture3D                  1
#define GL_EXT_texture_object             1
#define GL_EXT_vertex_array               1
#define GL_EXT_subtexture                 1

/* GL_EXT_abgr */
#define GL_ABGR_EXT                       0x8000

/* GL_EXT_blend_minmax */
#define GL_FUNC_ADD_EXT                   0x8006
/* Compares the colours as they are; the factors of glBlendFunc are ignored for minimum and
   maximum. */
#define GL_MIN_EXT                        0x8007
#define GL_MAX_EXT                        0x8008
#define GL_BLEND_EQUATION_EXT             0x8009

/* GL_EXT_blend_subtract */
#define GL_FUNC_SUBTRACT_EXT              0x800A
/* Destination minus source, the reverse of GL_FUNC_SUBTRACT_EXT, after the factors. With source
   0.25, destination 0.75 and both factors GL_ONE this gives 0.5, while the other gives -0.5,
   clamped to 0. */
#define GL_FUNC_REVERSE_SUBTRACT_EXT      0x800B

/* GL_EXT_polygon_offset */
#define GL_POLYGON_OFFSET_EXT             0x8037
#define GL_POLYGON_OFFSET_FACTOR_EXT      0x8038
/* Not an alias of GL_POLYGON_OFFSET_UNITS, unlike the two names above with their core twins. A
   bias is added to the depth in 0..1 as it is; units are multiplied by the smallest depth step of
   the buffer. */
#define GL_POLYGON_OFFSET_BIAS_EXT        0x8039

/* GL_EXT_rescale_normal (the plain name is a convenience alias) */
#define GL_RESCALE_NORMAL_EXT             0x803A
#define GL_RESCALE_NORMAL                 0x803A

/* GL_EXT_texture_object */
#define GL_TEXTURE_PRIORITY_EXT           0x8066
/* The extension names carry the core values, so state set through one set of names can be queried
   through the other. */
#define GL_TEXTURE_RESIDENT_EXT           0x8067
#define GL_TEXTURE_1D_BINDING_EXT         0x8068
#define GL_TEXTURE_2D_BINDING_EXT         0x8069
#define GL_TEXTURE_3D_BINDING_EXT         0x806A

/* GL_EXT_texture3D */
#define GL_PACK_SKIP_IMAGES_EXT           0x806B
/* Rows from one slice to the next in client memory; 0 means the height of the image itself. It
   does for slices what the row length does for rows. */
#define GL_PACK_IMAGE_HEIGHT_EXT          0x806C
#define GL_UNPACK_SKIP_IMAGES_EXT         0x806D
#define GL_UNPACK_IMAGE_HEIGHT_EXT        0x806E
#define GL_TEXTURE_3D_EXT                 0x806F
#define GL_PROXY_TEXTURE_3D_EXT           0x8070
#define GL_TEXTURE_DEPTH_EXT              0x8071
#define GL_TEXTURE_WRAP_R_EXT             0x8072
/* A limit of its own, usually lower than GL_MAX_TEXTURE_SIZE, as the texel count grows with the
   cube of the size. */
#define GL_MAX_3D_TEXTURE_SIZE_EXT        0x8073

/* GL_EXT_vertex_array */
#define GL_VERTEX_ARRAY_EXT               0x8074
#define GL_NORMAL_ARRAY_EXT               0x8075
#define GL_COLOR_ARRAY_EXT                0x8076
#define GL_INDEX_ARRAY_EXT                0x8077
#define GL_TEXTURE_COORD_ARRAY_EXT        0x8078
#define GL_EDGE_FLAG_ARRAY_EXT            0x8079
#define GL_VERTEX_ARRAY_SIZE_EXT          0x807A
#define GL_VERTEX_ARRAY_TYPE_EXT          0x807B
#define GL_VERTEX_ARRAY_STRIDE_EXT        0x807C
/* The number of elements promised by the count argument of the EXT pointer commands. The core
   pointer commands have no such argument. */
#define GL_VERTEX_ARRAY_COUNT_EXT         0x807D
#define GL_NORMAL_ARRAY_TYPE_EXT          0x807E
#define GL_NORMAL_ARRAY_STRIDE_EXT        0x807F
#define GL_NORMAL_ARRAY_COUNT_EXT         0x8080
#define GL_COLOR_ARRAY_SIZE_EXT           0x8081
#define GL_COLOR_ARRAY_TYPE_EXT           0x8082
#define GL_COLOR_ARRAY_STRIDE_EXT         0x8083
#define GL_COLOR_ARRAY_COUNT_EXT          0x8084
#define GL_INDEX_ARRAY_TYPE_EXT           0x8085
#define GL_INDEX_ARRAY_STRIDE_EXT         0x8086
#define GL_INDEX_ARRAY_COUNT_EXT          0x8087
#define GL_TEXTURE_COORD_ARRAY_SIZE_EXT   0x8088
#define GL_TEXTURE_COORD_ARRAY_TYPE_EXT   0x8089
#define GL_TEXTURE_COORD_ARRAY_STRIDE_EXT 0x808A
#define GL_TEXTURE_COORD_ARRAY_COUNT_EXT  0x808B
#define GL_EDGE_FLAG_ARRAY_STRIDE_EXT     0x808C
#define GL_EDGE_FLAG_ARRAY_COUNT_EXT      0x808D
#define GL_VERTEX_ARRAY_POINTER_EXT       0x808E
#define GL_NORMAL_ARRAY_POINTER_EXT       0x808F
#define GL_COLOR_ARRAY_POINTER_EXT        0x8090
#define GL_INDEX_ARRAY_POINTER_EXT        0x8091
#define GL_TEXTURE_COORD_ARRAY_POINTER_EXT 0x8092
#define GL_EDGE_FLAG_ARRAY_POINTER_EXT    0x8093

/* ---- OpenGL 1.0 and 1.1 commands -------------------------------------- */

GLAPI void APIENTRY glAccum(GLenum op, GLfloat value);
GLAPI void APIENTRY glAlphaFunc(GLenum func, GLclampf ref);
/* Returns GL_TRUE when all the named textures are resident, and then leaves the array untouched.
   Read residences only after GL_FALSE. */
GLAPI GLboolean APIENTRY glAreTexturesResident(GLsizei n, const GLuint *textures, GLboolean *residences);
GLAPI void APIENTRY glArrayElement(GLint i);
/* Until glEnd, only vertices, their attributes, material changes, evaluations, array elements and
   list calls are allowed. Other commands, even glGetError, are errors in between. */
GLAPI void APIENTRY glBegin(GLenum mode);
/* Binding a new name creates its texture object, and the first target fixes its dimension for
   good. Name 0 is the default texture, not "none". */
GLAPI void APIENTRY glBindTexture(GLenum target, GLuint texture);
/* Moves the raster position by xmove and ymove after drawing, which is how text advances. With a 0
   by 0 bitmap it only moves, and can take a valid position outside the window without making it
   invalid. */
GLAPI void APIENTRY glBitmap(GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove, GLfloat ymove, const GLubyte *bitmap);
GLAPI void APIENTRY glBlendFunc(GLenum sfactor, GLenum dfactor);
GLAPI void APIENTRY glCallList(GLuint list);
/* The type sets how the names are read, and the list base is added to each. A name without a list
   is skipped without an error. */
GLAPI void APIENTRY glCallLists(GLsizei n, GLenum type, const GLvoid *lists);
/* Obeys the scissor box and the write masks. With glDepthMask(GL_FALSE) in force the depth buffer
   is not cleared, a common reason for leftovers of the last frame. */
GLAPI void APIENTRY glClear(GLbitfield mask);
GLAPI void APIENTRY glClearAccum(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
GLAPI void APIENTRY glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
GLAPI void APIENTRY glClearDepth(GLclampd depth);
GLAPI void APIENTRY glClearIndex(GLfloat c);
GLAPI void APIENTRY glClearStencil(GLint s);
GLAPI void APIENTRY glClipPlane(GLenum plane, const GLdouble *equation);
/* Signed integers map by (2c + 1) / (2^b - 1), so the byte 127 gives 1.0 and -128 gives -1.0, but
   0 gives 1/255 and not 0. The three-component forms set alpha to 1. */
GLAPI void APIENTRY glColor3b(GLbyte red, GLbyte green, GLbyte blue);
GLAPI void APIENTRY glColor3bv(const GLbyte *v);
GLAPI void APIENTRY glColor3d(GLdouble red, GLdouble green, GLdouble blue);
GLAPI void APIENTRY glColor3dv(const GLdouble *v);
GLAPI void APIENTRY glColor3f(GLfloat red, GLfloat green, GLfloat blue);
GLAPI void APIENTRY glColor3fv(const GLfloat *v);
GLAPI void APIENTRY glColor3i(GLint red, GLint green, GLint blue);
GLAPI void APIENTRY glColor3iv(const GLint *v);
GLAPI void APIENTRY glColor3s(GLshort red, GLshort green, GLshort blue);
GLAPI void APIENTRY glColor3sv(const GLshort *v);
GLAPI void APIENTRY glColor3ub(GLubyte red, GLubyte green, GLubyte blue);
GLAPI void APIENTRY glColor3ubv(const GLubyte *v);
/* Full scale is 4294967295. Values meant for the unsigned byte form, such as 255, come out almost
   black here. */
GLAPI void APIENTRY glColor3ui(GLuint red, GLuint green, GLuint blue);
GLAPI void APIENTRY glColor3uiv(const GLuint *v);
GLAPI void APIENTRY glColor3us(GLushort red, GLushort green, GLushort blue);
GLAPI void APIENTRY glColor3usv(const GLushort *v);
GLAPI void APIENTRY glColor4b(GLbyte red, GLbyte green, GLbyte blue, GLbyte alpha);
GLAPI void APIENTRY glColor4bv(const GLbyte *v);
GLAPI void APIENTRY glColor4d(GLdouble red, GLdouble green, GLdouble blue, GLdouble alpha);
GLAPI void APIENTRY glColor4dv(const GLdouble *v);
GLAPI void APIENTRY glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
GLAPI void APIENTRY glColor4fv(const GLfloat *v);
GLAPI void APIENTRY glColor4i(GLint red, GLint green, GLint blue, GLint alpha);
GLAPI void APIENTRY glColor4iv(const GLint *v);
GLAPI void APIENTRY glColor4s(GLshort red, GLshort green, GLshort blue, GLshort alpha);
GLAPI void APIENTRY glColor4sv(const GLshort *v);
GLAPI void APIENTRY glColor4ub(GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha);
GLAPI void APIENTRY glColor4ubv(const GLubyte *v);
GLAPI void APIENTRY glColor4ui(GLuint red, GLuint green, GLuint blue, GLuint alpha);
GLAPI void APIENTRY glColor4uiv(const GLuint *v);
GLAPI void APIENTRY glColor4us(GLushort red, GLushort green, GLushort blue, GLushort alpha);
GLAPI void APIENTRY glColor4usv(const GLushort *v);
GLAPI void APIENTRY glColorMask(GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha);
GLAPI void APIENTRY glColorMaterial(GLenum face, GLenum mode);
/* Stores the address, not the data. The memory has to stay valid and unchanged until the arrays
   are drawn; stride is in bytes, from the start of one element to the next. */
GLAPI void APIENTRY glColorPointer(GLint size, GLenum type, GLsizei stride, const GLvoid *pointer);
GLAPI void APIENTRY glCopyPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum type);
GLAPI void APIENTRY glCopyTexImage1D(GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLint border);
/* The format must be a real internal format: the component counts 1 to 4 that glTexImage2D takes
   are refused here. */
GLAPI void APIENTRY glCopyTexImage2D(GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height, GLint border);
GLAPI void APIENTRY glCopyTexSubImage1D(GLenum target, GLint level, GLint xoffset, GLint x, GLint y, GLsizei width);
GLAPI void APIENTRY glCopyTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width, GLsizei height);
GLAPI void APIENTRY glCullFace(GLenum mode);
/* Takes a first name and a count, as the names of glGenLists form one block; names in it without a
   list are ignored. */
GLAPI void APIENTRY glDeleteLists(GLuint list, GLsizei range);
/* Name 0 and unknown names are ignored. A deleted texture that is bound is replaced by the default
   texture in the current context. */
GLAPI void APIENTRY glDeleteTextures(GLsizei n, const GLuint *textures);
GLAPI void APIENTRY glDepthFunc(GLenum func);
GLAPI void APIENTRY glDepthMask(GLboolean flag);
/* Mapping near to 1 and far to 0 is allowed and reverses the depths; the depth function must then
   be reversed as well. */
GLAPI void APIENTRY glDepthRange(GLclampd zNear, GLclampd zFar);
GLAPI void APIENTRY glDisable(GLenum cap);
GLAPI void APIENTRY glDisableClientState(GLenum array);
GLAPI void APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count);
GLAPI void APIENTRY glDrawBuffer(GLenum mode);
/* The indices are unsigned bytes, shorts or ints; a signed type is an error. The count is of
   indices, not of primitives. */
GLAPI void APIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const GLvoid *indices);
GLAPI void APIENTRY glDrawPixels(GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid *pixels);
GLAPI void APIENTRY glEdgeFlag(GLboolean flag);
GLAPI void APIENTRY glEdgeFlagPointer(GLsizei stride, const GLvoid *pointer);
GLAPI void APIENTRY glEdgeFlagv(const GLboolean *flag);
GLAPI void APIENTRY glEnable(GLenum cap);
GLAPI void APIENTRY glEnableClientState(GLenum array);
/* Written with void because empty parentheses would, in older C, declare a function with unchecked
   arguments. */
GLAPI void APIENTRY glEnd(void);
/* Only here does the new list take its name. Until then an existing list of that name remains and
   can be called. */
GLAPI void APIENTRY glEndList(void);
/* Evaluated colours, normals and texture coordinates go with the vertex they make; the current
   values are the same afterwards. */
GLAPI void APIENTRY glEvalCoord1d(GLdouble u);
GLAPI void APIENTRY glEvalCoord1dv(const GLdouble *u);
GLAPI void APIENTRY glEvalCoord1f(GLfloat u);
GLAPI void APIENTRY glEvalCoord1fv(const GLfloat *u);
GLAPI void APIENTRY glEvalCoord2d(GLdouble u, GLdouble v);
GLAPI void APIENTRY glEvalCoord2dv(const GLdouble *u);
GLAPI void APIENTRY glEvalCoord2f(GLfloat u, GLfloat v);
GLAPI void APIENTRY glEvalCoord2fv(const GLfloat *u);
GLAPI void APIENTRY glEvalMesh1(GLenum mode, GLint i1, GLint i2);
GLAPI void APIENTRY glEvalMesh2(GLenum mode, GLint i1, GLint i2, GLint j1, GLint j2);
GLAPI void APIENTRY glEvalPoint1(GLint i);
GLAPI void APIENTRY glEvalPoint2(GLint i, GLint j);
GLAPI void APIENTRY glFeedbackBuffer(GLsizei size, GLenum type, GLfloat *buffer);
/* Returns when all earlier commands are complete. glFlush promises only that they will complete in
   finite time, so timing by glFlush may leave work uncounted. */
GLAPI void APIENTRY glFinish(void);
GLAPI void APIENTRY glFlush(void);
GLAPI void APIENTRY glFogf(GLenum pname, GLfloat param);
GLAPI void APIENTRY glFogfv(GLenum pname, const GLfloat *params);
GLAPI void APIENTRY glFogi(GLenum pname, GLint param);
GLAPI void APIENTRY glFogiv(GLenum pname, const GLint *params);
GLAPI void APIENTRY glFrontFace(GLenum mode);
/* Both distances must be positive, though the eye looks along negative z: near 1 and far 10 show z
   from -1 to -10. The result multiplies the current matrix, hence the glLoadIdentity before it. */
GLAPI void APIENTRY glFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar);
/* Returns the first of a block of consecutive unused names, or 0 if there is no such block. The
   caller must test for 0 before adding offsets to it. */
GLAPI GLuint APIENTRY glGenLists(GLsizei range);
/* The names need not be consecutive, so keep the whole array. glIsTexture stays false for a name
   until it is first bound. */
GLAPI void APIENTRY glGenTextures(GLsizei n, GLuint *textures);
GLAPI void APIENTRY glGetBooleanv(GLenum pname, GLboolean *params);
GLAPI void APIENTRY glGetClipPlane(GLenum plane, GLdouble *equation);
GLAPI void APIENTRY glGetDoublev(GLenum pname, GLdouble *params);
GLAPI GLenum APIENTRY glGetError(void);
GLAPI void APIENTRY glGetFloatv(GLenum pname, GLfloat *params);
/* Colours, normals and depths are scaled to the integer range, so 1.0 reads as 2147483647. Other
   floats are rounded to the nearest integer. */
GLAPI void APIENTRY glGetIntegerv(GLenum pname, GLint *params);
GLAPI void APIENTRY glGetLightfv(GLenum light, GLenum pname, GLfloat *params);
GLAPI void APIENTRY glGetLightiv(GLenum light, GLenum pname, GLint *params);
GLAPI void APIENTRY glGetMapdv(GLenum target, GLenum query, GLdouble *v);
GLAPI void APIENTRY glGetMapfv(GLenum target, GLenum query, GLfloat *v);
GLAPI void APIENTRY glGetMapiv(GLenum target, GLenum query, GLint *v);
GLAPI void APIENTRY glGetMaterialfv(GLenum face, GLenum pname, GLfloat *params);
GLAPI void APIENTRY glGetMaterialiv(GLenum face, GLenum pname, GLint *params);
GLAPI void APIENTRY glGetPixelMapfv(GLenum map, GLfloat *values);
GLAPI void APIENTRY glGetPixelMapuiv(GLenum map, GLuint *values);
GLAPI void APIENTRY glGetPixelMapusv(GLenum map, GLushort *values);
GLAPI void APIENTRY glGetPointerv(GLenum pname, GLvoid **params);
/* 32 by 32 bits, 128 bytes with the default pack state. */
GLAPI void APIENTRY glGetPolygonStipple(GLubyte *mask);
/* The string belongs to the library: do not free or change it. An unknown name gives a null
   pointer. */
GLAPI const GLubyte *APIENTRY glGetString(GLenum name);
GLAPI void APIENTRY glGetTexEnvfv(GLenum target, GLenum pname, GLfloat *params);
GLAPI void APIENTRY glGetTexEnviv(GLenum target, GLenum pname, GLint *params);
GLAPI void APIENTRY glGetTexGendv(GLenum coord, GLenum pname, GLdouble *params);
GLAPI void APIENTRY glGetTexGenfv(GLenum coord, GLenum pname, GLfloat *params);
GLAPI void APIENTRY glGetTexGeniv(GLenum coord, GLenum pname, GLint *params);
GLAPI void APIENTRY glGetTexImage(GLenum target, GLint level, GLenum format, GLenum type, GLvoid *pixels);
GLAPI void APIENTRY glGetTexLevelParameterfv(GLenum target, GLint level, GLenum pname, GLfloat *params);
GLAPI void APIENTRY glGetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint *params);
GLAPI void APIENTRY glGetTexParameterfv(GLenum target, GLenum pname, GLfloat *params);
GLAPI void APIENTRY glGetTexParameteriv(GLenum target, GLenum pname, GLint *params);
GLAPI void APIENTRY glHint(GLenum target, GLenum mode);
GLAPI void APIENTRY glIndexMask(GLuint mask);
GLAPI void APIENTRY glIndexPointer(GLenum type, GLsizei stride, const GLvoid *pointer);
GLAPI void APIENTRY glIndexd(GLdouble c);
GLAPI void APIENTRY glIndexdv(const GLdouble *c);
GLAPI void APIENTRY glIndexf(GLfloat c);
GLAPI void APIENTRY glIndexfv(const GLfloat *c);
GLAPI void APIENTRY glIndexi(GLint c);
GLAPI void APIENTRY glIndexiv(const GLint *c);
GLAPI void APIENTRY glIndexs(GLshort c);
GLAPI void APIENTRY glIndexsv(const GLshort *c);
GLAPI void APIENTRY glIndexub(GLubyte c);
GLAPI void APIENTRY glIndexubv(const GLubyte *c);
GLAPI void APIENTRY glInitNames(void);
GLAPI void APIENTRY glInterleavedArrays(GLenum format, GLsizei stride, const GLvoid *pointer);
GLAPI GLboolean APIENTRY glIsEnabled(GLenum cap);
GLAPI GLboolean APIENTRY glIsList(GLuint list);
GLAPI GLboolean APIENTRY glIsTexture(GLuint texture);
/* The scalar form can't set GL_LIGHT_MODEL_AMBIENT, which has four values; use the v form for
   that. */
GLAPI void APIENTRY glLightModelf(GLenum pname, GLfloat param);
GLAPI void APIENTRY glLightModelfv(GLenum pname, const GLfloat *params);
GLAPI void APIENTRY glLightModeli(GLenum pname, GLint param);
GLAPI void APIENTRY glLightModeliv(GLenum pname, const GLint *params);
GLAPI void APIENTRY glLightf(GLenum light, GLenum pname, GLfloat param);
GLAPI void APIENTRY glLightfv(GLenum light, GLenum pname, const GLfloat *params);
GLAPI void APIENTRY glLighti(GLenum light, GLenum pname, GLint param);
GLAPI void APIENTRY glLightiv(GLenum light, GLenum pname, const GLint *params);
GLAPI void APIENTRY glLineStipple(GLint factor, GLushort pattern);
GLAPI void APIENTRY glLineWidth(GLfloat width);
GLAPI void APIENTRY glListBase(GLuint base);
GLAPI void APIENTRY glLoadIdentity(void);
GLAPI void APIENTRY glLoadMatrixd(const GLdouble *m);
GLAPI void APIENTRY glLoadMatrixf(const GLfloat *m);
GLAPI void APIENTRY glLoadName(GLuint name);
GLAPI void APIENTRY glLogicOp(GLenum opcode);
/* Unlike vertex arrays, the stride counts doubles and not bytes: 3 for packed x, y, z points. The
   order is the degree plus one, so a cubic has order 4. */
GLAPI void APIENTRY glMap1d(GLenum target, GLdouble u1, GLdouble u2, GLint stride, GLint order, const GLdouble *points);
GLAPI void APIENTRY glMap1f(GLenum target, GLfloat u1, GLfloat u2, GLint stride, GLint order, const GLfloat *points);
/* For a packed 4 by 4 net of x, y, z points where v runs fastest, vstride is 3 and ustride 4 * 3 =
   12. */
GLAPI void APIENTRY glMap2d(GLenum target, GLdouble u1, GLdouble u2, GLint ustride, GLint uorder, GLdouble v1, GLdouble v2, GLint vstride, GLint vorder, const GLdouble *points);
GLAPI void APIENTRY glMap2f(GLenum target, GLfloat u1, GLfloat u2, GLint ustride, GLint uorder, GLfloat v1, GLfloat v2, GLint vstride, GLint vorder, const GLfloat *points);
/* un is the number of steps, which makes un + 1 grid points, 0 to un. */
GLAPI void APIENTRY glMapGrid1d(GLint un, GLdouble u1, GLdouble u2);
GLAPI void APIENTRY glMapGrid1f(GLint un, GLfloat u1, GLfloat u2);
GLAPI void APIENTRY glMapGrid2d(GLint un, GLdouble u1, GLdouble u2, GLint vn, GLdouble v1, GLdouble v2);
GLAPI void APIENTRY glMapGrid2f(GLint un, GLfloat u1, GLfloat u2, GLint vn, GLfloat v1, GLfloat v2);
GLAPI void APIENTRY glMaterialf(GLenum face, GLenum pname, GLfloat param);
GLAPI void APIENTRY glMaterialfv(GLenum face, GLenum pname, const GLfloat *params);
GLAPI void APIENTRY glMateriali(GLenum face, GLenum pname, GLint param);
GLAPI void APIENTRY glMaterialiv(GLenum face, GLenum pname, const GLint *params);
GLAPI void APIENTRY glMatrixMode(GLenum mode);
/* Multiplies on the right, so the transform given last is applied to a vertex first. */
GLAPI void APIENTRY glMultMatrixd(const GLdouble *m);
GLAPI void APIENTRY glMultMatrixf(const GLfloat *m);
/* Lists don't nest while being compiled: a second call before glEndList is an error, as is the
   name 0. */
GLAPI void APIENTRY glNewList(GLuint list, GLenum mode);
GLAPI void APIENTRY glNormal3b(GLbyte nx, GLbyte ny, GLbyte nz);
GLAPI void APIENTRY glNormal3bv(const GLbyte *v);
GLAPI void APIENTRY glNormal3d(GLdouble nx, GLdouble ny, GLdouble nz);
GLAPI void APIENTRY glNormal3dv(const GLdouble *v);
GLAPI void APIENTRY glNormal3f(GLfloat nx, GLfloat ny, GLfloat nz);
GLAPI void APIENTRY glNormal3fv(const GLfloat *v);
GLAPI void APIENTRY glNormal3i(GLint nx, GLint ny, GLint nz);
GLAPI void APIENTRY glNormal3iv(const GLint *v);
GLAPI void APIENTRY glNormal3s(GLshort nx, GLshort ny, GLshort nz);
GLAPI void APIENTRY glNormal3sv(const GLshort *v);
GLAPI void APIENTRY glNormalPointer(GLenum type, GLsizei stride, const GLvoid *pointer);
GLAPI void APIENTRY glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar);
GLAPI void APIENTRY glPassThrough(GLfloat token);
GLAPI void APIENTRY glPixelMapfv(GLenum map, GLsizei mapsize, const GLfloat *values);
GLAPI void APIENTRY glPixelMapuiv(GLenum map, GLsizei mapsize, const GLuint *values);
GLAPI void APIENTRY glPixelMapusv(GLenum map, GLsizei mapsize, const GLushort *values);
GLAPI void APIENTRY glPixelStoref(GLenum pname, GLfloat param);
GLAPI void APIENTRY glPixelStorei(GLenum pname, GLint param);
GLAPI void APIENTRY glPixelTransferf(GLenum pname, GLfloat param);
GLAPI void APIENTRY glPixelTransferi(GLenum pname, GLint param);
GLAPI void APIENTRY glPixelZoom(GLfloat xfactor, GLfloat yfactor);
GLAPI void APIENTRY glPointSize(GLfloat size);
GLAPI void APIENTRY glPolygonMode(GLenum face, GLenum mode);
GLAPI void APIENTRY glPolygonOffset(GLfloat factor, GLfloat units);
GLAPI void APIENTRY glPolygonStipple(const GLubyte *mask);
GLAPI void APIENTRY glPopAttrib(void);
GLAPI void APIENTRY glPopClientAttrib(void);
GLAPI void APIENTRY glPopMatrix(void);
GLAPI void APIENTRY glPopName(void);
GLAPI void APIENTRY glPrioritizeTextures(GLsizei n, const GLuint *textures, const GLclampf *priorities);
/* Each push needs its glPopAttrib. The stack is small, and a push on a full one fails with
   GL_STACK_OVERFLOW, so the matching pop then restores an older state. */
GLAPI void APIENTRY glPushAttrib(GLbitfield mask);
GLAPI void APIENTRY glPushClientAttrib(GLbitfield mask);
GLAPI void APIENTRY glPushMatrix(void);
GLAPI void APIENTRY glPushName(GLuint name);
/* Transformed by the modelview and projection matrices like a vertex. To place images by pixel,
   set up a projection that maps units to pixels first. */
GLAPI void APIENTRY glRasterPos2d(GLdouble x, GLdouble y);
GLAPI void APIENTRY glRasterPos2dv(const GLdouble *v);
GLAPI void APIENTRY glRasterPos2f(GLfloat x, GLfloat y);
GLAPI void APIENTRY glRasterPos2fv(const GLfloat *v);
GLAPI void APIENTRY glRasterPos2i(GLint x, GLint y);
GLAPI void APIENTRY glRasterPos2iv(const GLint *v);
GLAPI void APIENTRY glRasterPos2s(GLshort x, GLshort y);
GLAPI void APIENTRY glRasterPos2sv(const GLshort *v);
GLAPI void APIENTRY glRasterPos3d(GLdouble x, GLdouble y, GLdouble z);
GLAPI void APIENTRY glRasterPos3dv(const GLdouble *v);
GLAPI void APIENTRY glRasterPos3f(GLfloat x, GLfloat y, GLfloat z);
GLAPI void APIENTRY glRasterPos3fv(const GLfloat *v);
GLAPI void APIENTRY glRasterPos3i(GLint x, GLint y, GLint z);
GLAPI void APIENTRY glRasterPos3iv(const GLint *v);
GLAPI void APIENTRY glRasterPos3s(GLshort x, GLshort y, GLshort z);
GLAPI void APIENTRY glRasterPos3sv(const GLshort *v);
GLAPI void APIENTRY glRasterPos4d(GLdouble x, GLdouble y, GLdouble z, GLdouble w);
GLAPI void APIENTRY glRasterPos4dv(const GLdouble *v);
GLAPI void APIENTRY glRasterPos4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w);
GLAPI void APIENTRY glRasterPos4fv(const GLfloat *v);
GLAPI void APIENTRY glRasterPos4i(GLint x, GLint y, GLint z, GLint w);
GLAPI void APIENTRY glRasterPos4iv(const GLint *v);
GLAPI void APIENTRY glRasterPos4s(GLshort x, GLshort y, GLshort z, GLshort w);
GLAPI void APIENTRY glRasterPos4sv(const GLshort *v);
GLAPI void APIENTRY glReadBuffer(GLenum mode);
/* Writes rows from the bottom up, laid out by the pack state. The caller's memory must hold the
   padded rows, not just width * height pixels. */
GLAPI void APIENTRY glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid *pixels);
GLAPI void APIENTRY glRectd(GLdouble x1, GLdouble y1, GLdouble x2, GLdouble y2);
GLAPI void APIENTRY glRectdv(const GLdouble *v1, const GLdouble *v2);
GLAPI void APIENTRY glRectf(GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2);
GLAPI void APIENTRY glRectfv(const GLfloat *v1, const GLfloat *v2);
GLAPI void APIENTRY glRecti(GLint x1, GLint y1, GLint x2, GLint y2);
GLAPI void APIENTRY glRectiv(const GLint *v1, const GLint *v2);
GLAPI void APIENTRY glRects(GLshort x1, GLshort y1, GLshort x2, GLshort y2);
GLAPI void APIENTRY glRectsv(const GLshort *v1, const GLshort *v2);
/* Returns the result of the mode being left: hit records for selection, values for feedback, and
   -1 if the buffer overflowed. */
GLAPI GLint APIENTRY glRenderMode(GLenum mode);
GLAPI void APIENTRY glRotated(GLdouble angle, GLdouble x, GLdouble y, GLdouble z);
GLAPI void APIENTRY glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z);
GLAPI void APIENTRY glScaled(GLdouble x, GLdouble y, GLdouble z);
GLAPI void APIENTRY glScalef(GLfloat x, GLfloat y, GLfloat z);
GLAPI void APIENTRY glScissor(GLint x, GLint y, GLsizei width, GLsizei height);
GLAPI void APIENTRY glSelectBuffer(GLsizei size, GLuint *buffer);
GLAPI void APIENTRY glShadeModel(GLenum mode);
/* Compares ref on the left with the stored value on the right, both masked. With ref 2, GL_LESS
   passes where the buffer holds more than 2. */
GLAPI void APIENTRY glStencilFunc(GLenum func, GLint ref, GLuint mask);
GLAPI void APIENTRY glStencilMask(GLuint mask);
GLAPI void APIENTRY glStencilOp(GLenum fail, GLenum zfail, GLenum zpass);
GLAPI void APIENTRY glTexCoord1d(GLdouble s);
GLAPI void APIENTRY glTexCoord1dv(const GLdouble *v);
GLAPI void APIENTRY glTexCoord1f(GLfloat s);
GLAPI void APIENTRY glTexCoord1fv(const GLfloat *v);
GLAPI void APIENTRY glTexCoord1i(GLint s);
GLAPI void APIENTRY glTexCoord1iv(const GLint *v);
GLAPI void APIENTRY glTexCoord1s(GLshort s);
GLAPI void APIENTRY glTexCoord1sv(const GLshort *v);
GLAPI void APIENTRY glTexCoord2d(GLdouble s, GLdouble t);
GLAPI void APIENTRY glTexCoord2dv(const GLdouble *v);
GLAPI void APIENTRY glTexCoord2f(GLfloat s, GLfloat t);
GLAPI void APIENTRY glTexCoord2fv(const GLfloat *v);
GLAPI void APIENTRY glTexCoord2i(GLint s, GLint t);
GLAPI void APIENTRY glTexCoord2iv(const GLint *v);
GLAPI void APIENTRY glTexCoord2s(GLshort s, GLshort t);
GLAPI void APIENTRY glTexCoord2sv(const GLshort *v);
GLAPI void APIENTRY glTexCoord3d(GLdouble s, GLdouble t, GLdouble r);
GLAPI void APIENTRY glTexCoord3dv(const GLdouble *v);
GLAPI void APIENTRY glTexCoord3f(GLfloat s, GLfloat t, GLfloat r);
GLAPI void APIENTRY glTexCoord3fv(const GLfloat *v);
GLAPI void APIENTRY glTexCoord3i(GLint s, GLint t, GLint r);
GLAPI void APIENTRY glTexCoord3iv(const GLint *v);
GLAPI void APIENTRY glTexCoord3s(GLshort s, GLshort t, GLshort r);
GLAPI void APIENTRY glTexCoord3sv(const GLshort *v);
GLAPI void APIENTRY glTexCoord4d(GLdouble s, GLdouble t, GLdouble r, GLdouble q);
GLAPI void APIENTRY glTexCoord4dv(const GLdouble *v);
GLAPI void APIENTRY glTexCoord4f(GLfloat s, GLfloat t, GLfloat r, GLfloat q);
GLAPI void APIENTRY glTexCoord4fv(const GLfloat *v);
GLAPI void APIENTRY glTexCoord4i(GLint s, GLint t, GLint r, GLint q);
GLAPI void APIENTRY glTexCoord4iv(const GLint *v);
GLAPI void APIENTRY glTexCoord4s(GLshort s, GLshort t, GLshort r, GLshort q);
GLAPI void APIENTRY glTexCoord4sv(const GLshort *v);
GLAPI void APIENTRY glTexCoordPointer(GLint size, GLenum type, GLsizei stride, const GLvoid *pointer);
GLAPI void APIENTRY glTexEnvf(GLenum target, GLenum pname, GLfloat param);
GLAPI void APIENTRY glTexEnvfv(GLenum target, GLenum pname, const GLfloat *params);
GLAPI void APIENTRY glTexEnvi(GLenum target, GLenum pname, GLint param);
GLAPI void APIENTRY glTexEnviv(GLenum target, GLenum pname, const GLint *params);
GLAPI void APIENTRY glTexGend(GLenum coord, GLenum pname, GLdouble param);
GLAPI void APIENTRY glTexGendv(GLenum coord, GLenum pname, const GLdouble *params);
GLAPI void APIENTRY glTexGenf(GLenum coord, GLenum pname, GLfloat param);
GLAPI void APIENTRY glTexGenfv(GLenum coord, GLenum pname, const GLfloat *params);
GLAPI void APIENTRY glTexGeni(GLenum coord, GLenum pname, GLint param);
GLAPI void APIENTRY glTexGeniv(GLenum coord, GLenum pname, const GLint *params);
GLAPI void APIENTRY glTexImage1D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLint border, GLenum format, GLenum type, const GLvoid *pixels);
/* The pixels are copied before the call returns, so the caller may free them at once. Sizes are
   powers of two, plus the border. */
GLAPI void APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const GLvoid *pixels);
GLAPI void APIENTRY glTexParameterf(GLenum target, GLenum pname, GLfloat param);
GLAPI void APIENTRY glTexParameterfv(GLenum target, GLenum pname, const GLfloat *params);
GLAPI void APIENTRY glTexParameteri(GLenum target, GLenum pname, GLint param);
GLAPI void APIENTRY glTexParameteriv(GLenum target, GLenum pname, const GLint *params);
GLAPI void APIENTRY glTexSubImage1D(GLenum target, GLint level, GLint xoffset, GLsizei width, GLenum format, GLenum type, const GLvoid *pixels);
GLAPI void APIENTRY glTexSubImage2D(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid *pixels);
GLAPI void APIENTRY glTranslated(GLdouble x, GLdouble y, GLdouble z);
GLAPI void APIENTRY glTranslatef(GLfloat x, GLfloat y, GLfloat z);
/* Sets z to 0 and w to 1. Each glVertex takes the current colour, normal and texture coordinates,
   so these must be set before it. */
GLAPI void APIENTRY glVertex2d(GLdouble x, GLdouble y);
GLAPI void APIENTRY glVertex2dv(const GLdouble *v);
GLAPI void APIENTRY glVertex2f(GLfloat x, GLfloat y);
GLAPI void APIENTRY glVertex2fv(const GLfloat *v);
GLAPI void APIENTRY glVertex2i(GLint x, GLint y);
GLAPI void APIENTRY glVertex2iv(const GLint *v);
GLAPI void APIENTRY glVertex2s(GLshort x, GLshort y);
GLAPI void APIENTRY glVertex2sv(const GLshort *v);
GLAPI void APIENTRY glVertex3d(GLdouble x, GLdouble y, GLdouble z);
GLAPI void APIENTRY glVertex3dv(const GLdouble *v);
GLAPI void APIENTRY glVertex3f(GLfloat x, GLfloat y, GLfloat z);
GLAPI void APIENTRY glVertex3fv(const GLfloat *v);
GLAPI void APIENTRY glVertex3i(GLint x, GLint y, GLint z);
GLAPI void APIENTRY glVertex3iv(const GLint *v);
GLAPI void APIENTRY glVertex3s(GLshort x, GLshort y, GLshort z);
GLAPI void APIENTRY glVertex3sv(const GLshort *v);
GLAPI void APIENTRY glVertex4d(GLdouble x, GLdouble y, GLdouble z, GLdouble w);
GLAPI void APIENTRY glVertex4dv(const GLdouble *v);
GLAPI void APIENTRY glVertex4f(GLfloat x, GLfloat y, GLfloat z, GLfloat w);
GLAPI void APIENTRY glVertex4fv(const GLfloat *v);
GLAPI void APIENTRY glVertex4i(GLint x, GLint y, GLint z, GLint w);
GLAPI void APIENTRY glVertex4iv(const GLint *v);
GLAPI void APIENTRY glVertex4s(GLshort x, GLshort y, GLshort z, GLshort w);
GLAPI void APIENTRY glVertex4sv(const GLshort *v);
GLAPI void APIENTRY glVertexPointer(GLint size, GLenum type, GLsizei stride, const GLvoid *pointer);
/* The x and y are the lower left corner. The viewport scales and does not clip wide points, lines
   or clears; the scissor does that. */
GLAPI void APIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height);

/* ---- Extension commands ----------------------------------------------- */

/* GL_EXT_blend_minmax */
GLAPI void APIENTRY glBlendEquationEXT(GLenum mode);

/* GL_EXT_polygon_offset */
GLAPI void APIENTRY glPolygonOffsetEXT(GLfloat factor, GLfloat bias);

/* GL_EXT_subtexture: the core commands under their extension names */
GLAPI void APIENTRY glTexSubImage1DEXT(GLenum target, GLint level, GLint xoffset, GLsizei width, GLenum format, GLenum type, const GLvoid *pixels);
GLAPI void APIENTRY glTexSubImage2DEXT(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid *pixels);

/* GL_EXT_texture3D */
GLAPI void APIENTRY glTexImage3DEXT(GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLsizei depth, GLint border, GLenum format, GLenum type, const GLvoid *pixels);
GLAPI void APIENTRY glTexSubImage3DEXT(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type, const GLvoid *pixels);
/* The source is a flat rectangle of the read buffer, so one call fills a single slice, the one at
   zoffset. */
GLAPI void APIENTRY glCopyTexSubImage3DEXT(GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLint x, GLint y, GLsizei width, GLsizei height);

/* GL_EXT_texture_object: the core commands under their extension names */
GLAPI GLboolean APIENTRY glAreTexturesResidentEXT(GLsizei n, const GLuint *textures, GLboolean *residences);
GLAPI void APIENTRY glBindTextureEXT(GLenum target, GLuint texture);
GLAPI void APIENTRY glDeleteTexturesEXT(GLsizei n, const GLuint *textures);
GLAPI void APIENTRY glGenTexturesEXT(GLsizei n, GLuint *textures);
GLAPI GLboolean APIENTRY glIsTextureEXT(GLuint texture);
GLAPI void APIENTRY glPrioritizeTexturesEXT(GLsizei n, const GLuint *textures, const GLclampf *priorities);

/* GL_EXT_vertex_array */
GLAPI void APIENTRY glArrayElementEXT(GLint i);
GLAPI void APIENTRY glDrawArraysEXT(GLenum mode, GLint first, GLsizei count);
/* The extra count stands before the pointer, so a core call can't be turned into this one by
   adding the suffix alone. */
GLAPI void APIENTRY glVertexPointerEXT(GLint size, GLenum type, GLsizei stride, GLsizei count, const GLvoid *pointer);
GLAPI void APIENTRY glNormalPointerEXT(GLenum type, GLsizei stride, GLsizei count, const GLvoid *pointer);
GLAPI void APIENTRY glColorPointerEXT(GLint size, GLenum type, GLsizei stride, GLsizei count, const GLvoid *pointer);
GLAPI void APIENTRY glIndexPointerEXT(GLenum type, GLsizei stride, GLsizei count, const GLvoid *pointer);
GLAPI void APIENTRY glTexCoordPointerEXT(GLint size, GLenum type, GLsizei stride, GLsizei count, const GLvoid *pointer);
/* Takes a GLboolean pointer where the core command takes an untyped one, so callers holding other
   data need a cast, above all in C++. */
GLAPI void APIENTRY glEdgeFlagPointerEXT(GLsizei stride, GLsizei count, const GLboolean *pointer);
GLAPI void APIENTRY glGetPointervEXT(GLenum pname, GLvoid **params);

#ifdef __cplusplus
}
#endif

#endif /* __gl_h_ */
