/* Internal interfaces between the pipeline's modules. */
#ifndef KELPAN_PIPE_H
#define KELPAN_PIPE_H

#include "kelpan/context.h"

#include <cstddef>
#include <cstdint>

extern "C" {

/* context */
void __glInitAttributeState(__glContextRec *gc);
void __glFreeAttributeState(__glContextRec *gc);
void __glInitPolygonState(__glContextRec *gc);
__glProcTable *__glApiTable(__glContextRec *gc);
void __glFillOpPtrs(__glContextRec *gc, OpPtrs *o);
void __glMakeCmapProcTable(__glProcTable *t);
void ChangeColorProcTable(void);
void __glNopContextProc(__glContextRec *gc);
void __glFreePixelMaps(__glContextRec *gc, RasterMisc *m);

/* vertex machine, Begin/End, buffer transformation and assembly */
void __glInitVertexState(__glContextRec *gc);
void __glInitTransformersAndFlushers(__glContextRec *gc);
void ResetVertexBuffer(__glContextRec *gc, GLint n);
/* glBegin(mode) then glEnd(), nothing between: a primitive that draws nothing. */
void __glBeginEndNothing(__glContextRec *gc, GLenum mode);
void TransformVertex(__glContextRec *gc, GLint n);
void TransformBBoxVertex(__glContextRec *gc, GLint n);
void TransformVertexW(__glContextRec *gc, GLint n);
void TransformClipVertex(__glContextRec *gc, GLint n);
void TransformBBoxClipVertex(__glContextRec *gc, GLint n);
void TransformClipVertexW(__glContextRec *gc, GLint n);
void TransformMoveDrawVertex(__glContextRec *gc, GLint n);
void TransformVertex_UDCP(__glContextRec *gc, GLint n);
void TransformBBoxVertex_UDCP(__glContextRec *gc, GLint n);
void TransformVertexW_UDCP(__glContextRec *gc, GLint n);
void TransformClipVertex_UDCP(__glContextRec *gc, GLint n);
void TransformBBoxClipVertex_UDCP(__glContextRec *gc, GLint n);
void TransformClipVertexW_UDCP(__glContextRec *gc, GLint n);
void FlushPointVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushPointVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushLinesVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushLinesVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushLLoopVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushLLoopVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushLStripVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushLStripVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushStippleLLoopVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushStippleLLoopVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushStippleLStripVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushStippleLStripVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushTrianglesVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushTrianglesVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushTStripVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushTStripVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushTFanVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushTFanVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushQuadsVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushQuadsVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushQStripVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushQStripVertexW(__glContextRec *gc, GLint nInside, GLint n);
void FlushPolygonVertex(__glContextRec *gc, GLint nInside, GLint n);
void FlushPolygonVertexW(__glContextRec *gc, GLint nInside, GLint n);
extern __glCopyVertexProc const copyProcs[8];
void QuickCopyVertex(__glContextRec *gc, const __glVertexRec *from, __glVertexRec *to);
void CopyVertex(__glContextRec *gc, const __glVertexRec *from, __glVertexRec *to);
GLuint __glComputeUserClipCodes(__glContextRec *gc, __glVertexRec *v, GLuint mask);

/* vertex validation: slot i serves need bits i (Front 1, Both 2, Tex 4,
 * Norm 8, Eye 16, Fog 32, W 64); every routine takes a run of consecutive
 * buffer entries whose coordinate slots are consecutive */
typedef void (*__glValidateProc)(__glContextRec *gc, __glVertexRec *first, GLint n);
extern const __glValidateProc __glValidateVertexTable[128];

/* triangle path */
void __glNopTriangles(__glContextRec *gc, GLint n, __glVertexRec *first, GLint mode);
void __glFlushFrontTriangles(__glContextRec *gc, GLint n, __glVertexRec *first, GLint mode);
void __glFlushBackTwoSidedTriangles(__glContextRec *gc, GLint n, __glVertexRec *first, GLint mode);
void __glFlushBackTriangles(__glContextRec *gc, GLint n, __glVertexRec *first, GLint mode);
void __glCullTriangles(__glContextRec *gc, GLint n, __glVertexRec *first, GLint mode);

/* render-mode selection */
void __glGenericPickRenderModeProcs(__glContextRec *gc);
void __glGenericPickAllProcs(__glContextRec *gc);
void __glComputeNeeds(__glContextRec *gc);

/* matrices, viewport */
void __glInitTransformState(__glContextRec *gc);
void __glSetViewport(__glContextRec *gc, GLint x, GLint y, GLsizei w, GLsizei h);
void __glSetDepthRange(__glContextRec *gc, GLdouble zNear, GLdouble zFar);
void __glDoPushMatrix(__glContextRec *gc);
void __glDoPopMatrix(__glContextRec *gc);
void __glDoLoadMatrix(__glContextRec *gc, const __glMatrixRec *m);
void __glDoMultMatrix(__glContextRec *gc, const __glMatrixRec *m);
void __glDoTranslate(__glContextRec *gc, __glFloat x, __glFloat y, __glFloat z);
void __glDoScale(__glContextRec *gc, __glFloat x, __glFloat y, __glFloat z);
void __glDoRotate(__glContextRec *gc, __glFloat angle, __glFloat x, __glFloat y, __glFloat z);
void __glInvalidateSequenceNumbers(__glContextRec *gc);
/* Draws a rectangle through the context's own tables, as a quad. */
void __glRect(__glContextRec *gc, const GLfloat p1[2], const GLfloat p2[2], const GLfloat p3[2],
              const GLfloat p4[2]);

/* clipping */
void __glConfigureClipState(__glContextRec *gc);
void __glGenericPickParameterClipProcs(__glContextRec *gc);
void __glClipLine(__glContextRec *gc, __glVertexRec *a, __glVertexRec *b);
void __glClipTriangle(__glContextRec *gc, __glVertexRec *a, __glVertexRec *b, __glVertexRec *c);
void __glClipPolygon(__glContextRec *gc, __glVertexRec *vertices, GLint n);
void __glDoPolygonClip(__glContextRec *gc, __glVertexRec **list, GLint n, GLuint codes);
GLint ClipToUserPlane(__glContextRec *gc, __glVertexRec *const *in, GLint n, __glVertexRec **out,
                      const __glCoord *plane);
GLint ClipToFrustumPlane(__glContextRec *gc, __glVertexRec *const *in, GLint n, __glVertexRec **out,
                         const __glCoord *plane);
/* index: colour part (0 flat, 1 index, 2 RGBA, 3 and 4 the same with back
 * colours) + 5 with fog + 10 with texture */
extern const __glClipParamProc __glParameterClipTable[20];

/* lighting and fog */
void __glInitLightState(__glContextRec *gc);
void __glValidateLighting(__glContextRec *gc, GLuint mask);
void __glGenericPickLightVertexProcs(__glContextRec *gc);
void __glInitFogState(__glContextRec *gc);
void __glFogVertices(__glContextRec *gc, __glVertexRec *first, GLint n);
/* Carries the fast path's light vectors along with a new modelview. */
void TransformFastLights(__glContextRec *gc);
/* Copies a colour into the material properties that colour material
 * tracks (colorMaterialFace, colorMaterialParam) and refreshes what they feed. */
void __glChangeMaterialColor(__glContextRec *gc, const __glColor *color);
/* Carries GL_SPOT_DIRECTION of a light into eye coordinates. */
void __glTransformLightDirection(__glContextRec *gc, __glLightSourceState *lss);
/* Builds the power table of exponent n. */
void set_exponent_data(__glExponentData *ed, GLfloat n);
/* Colour routines and their four-slot groups (slot = sparseIndex). */
extern __glColorProc const __glCalcColorsTable[512];
extern __glColorProc const __glNopTable[4];
extern __glColorProc const __glFrontCISlowTable[4];
extern __glColorProc const __glBothCISlowTable[4];
extern __glColorProc const __glFrontRGBSlowTable[4];
extern __glColorProc const __glBothRGBSlowTable[4];
extern __glColorProc const __glFrontRGBCMSlowOneTable[4];
extern __glColorProc const __glFrontRGBNoCMSlowOneTable[4];
void __glNopColors(__glContextRec *gc, __glVertexRec *vx, GLint n);
void __glCalcFrontRGBColorsSlow(__glContextRec *gc, __glVertexRec *vx, GLint n);
void __glCalcFrontRGBColorsCMSlowOne(__glContextRec *gc, __glVertexRec *vx, GLint n);
void __glCalcFrontRGBColorsNoCMSlowOne(__glContextRec *gc, __glVertexRec *vx, GLint n);
void __glCalcBothRGBColorsSlow(__glContextRec *gc, __glVertexRec *vx, GLint n);
void __glCalcFrontCIColors(__glContextRec *gc, __glVertexRec *vx, GLint n);
void __glCalcBothCIColors(__glContextRec *gc, __glVertexRec *vx, GLint n);
/* The name of a colour routine ("__glLightCmADCmFF", ...), or null. */
const char *__glLightRoutineName(__glColorProc p);
/* Value counts of a pname for the list compiler; -GL_INVALID_ENUM when unknown. */
GLint __glLightfv_size(GLenum pname);
GLint __glLightiv_size(GLenum pname);
GLint __glLightModelfv_size(GLenum pname);
GLint __glLightModeliv_size(GLenum pname);
GLint __glMaterialfv_size(GLenum pname);
GLint __glMaterialiv_size(GLenum pname);
GLint __glFogfv_size(GLenum pname);
GLint __glFogiv_size(GLenum pname);
/* Colour conversions of the light, material and fog entries and their
 * queries: integers map linearly onto [-1, 1] (GL's rule for colours),
 * floats are kept as given; the Clamp forms clamp each component to [0, 1]. */
void __glScaleColorf(const GLfloat *in, __glColor *out);
void __glScaleColori(const GLint *in, __glColor *out);
void __glUnScaleColorf(const __glColor *in, GLfloat *out);
void __glUnScaleColori(const __glColor *in, GLint *out);
void __glClampAndScaleColorf(const GLfloat *in, __glColor *out);
void __glClampAndScaleColori(const GLint *in, __glColor *out);

/* textures */
void __glInitTextureState(__glContextRec *gc);
void __glFreeTextureMachine(__glContextRec *gc);
void ValidateTextureMachine(__glTexObjectMachineRec *m);
void __glPickTexGenProcs(__glContextRec *gc);
void __glPickTexVertexNeeds(__glContextRec *gc);
/* The name store: a hash table of chains that doubles as it fills, so that
 * each look-up, insertion and removal takes constant time on average;
 * `current` is the object of the rasterizer the machine serves now (null:
 * only the other one has it). __glTexChain is the head of the chain that
 * holds (or would hold) a name; __glTexChainCount and __glTexChainAt walk
 * every chain. */
_TexObjHashElement **__glTexChain(__glTexObjectMachineRec *m, GLuint name);
GLuint __glTexChainCount(const __glTexObjectMachineRec *m);
_TexObjHashElement **__glTexChainAt(__glTexObjectMachineRec *m, GLuint i);
TexObject *FindTextureObject(__glTexObjectMachineRec *m, GLuint name);
/* GL_FALSE (and a message) when the entry cannot be allocated. */
GLboolean InsertTextureObject(__glTexObjectMachineRec *m, GLuint name, TexObject *obj);
_TexObjHashElement *RemoveTextureHashElement(__glTexObjectMachineRec *m, GLuint name);
void DestroyTextureHashElement(__glContextRec *gc, _TexObjHashElement *e);
TexObject *GetAndConvertTexObject(__glContextRec *gc, GLuint name);
/* Tests only: the allocator of store entries (null: the process heap). */
void __glSetTexEntryAllocator(void *(*alloc)(size_t));
/* Per-vertex texture-coordinate routines (methods.calcTexture). */
void __glCalcTexture(__glContextRec *gc, __glVertexRec *first, GLint n);
void __glCalcObjectLinear(__glContextRec *gc, __glVertexRec *first, GLint n);
void __glCalcEyeLinear(__glContextRec *gc, __glVertexRec *first, GLint n);
void __glCalcSphereMap(__glContextRec *gc, __glVertexRec *first, GLint n);
void __glCalcMixedTexture(__glContextRec *gc, __glVertexRec *first, GLint n);
void CalcSphereMapCoord(__glContextRec *gc, const __glVertexRec *v, __glFloat *s, __glFloat *t);
/* Value counts of a pname for the list compiler; -GL_INVALID_ENUM when unknown. */
GLint __glTexParameterfv_size(GLenum pname);
GLint __glTexParameteriv_size(GLenum pname);
GLint __glTexEnvfv_size(GLenum pname);
GLint __glTexEnviv_size(GLenum pname);
GLint __glTexGendv_size(GLenum pname);
GLint __glTexGenfv_size(GLenum pname);
GLint __glTexGeniv_size(GLenum pname);
/* A texture priority clamped to [0, 1]; NaN gives 0. */
inline GLfloat __glClampTexPriority(GLfloat p)
{
    if (!(p > 0.0f))
        return 0.0f;
    return p > 1.0f ? 1.0f : p;
}

/* Whether f is one of the eight comparison functions of the depth,
 * stencil and alpha tests. */
inline bool __glIsCompareFunc(GLenum f) { return f >= GL_NEVER && f <= GL_ALWAYS; }

/* evaluators, feedback, selection */
void __glInitEvaluatorState(__glContextRec *gc);
void __glFreeEvaluatorState(__glContextRec *gc);
/* Components per control point of a GL_MAP1_ or GL_MAP2_ target; -1 for
 * anything else. */
GLint __glEvalComputeK(GLenum target);
/* Floats of a dense control-point array. */
GLint __glMap1f_size(GLint k, GLint order);
GLint __glMap1d_size(GLint k, GLint order);
GLint __glMap2f_size(GLint k, GLint majorOrder, GLint minorOrder);
GLint __glMap2d_size(GLint k, GLint majorOrder, GLint minorOrder);
/* Strided client control points into a dense float array, point (i, j)
 * of a 2D map at (i * minorOrder + j) * k. */
void __glFillMap1f(GLint k, GLint order, GLint stride, const GLfloat *points, GLfloat *data);
void __glFillMap1d(GLint k, GLint order, GLint stride, const GLdouble *points, GLfloat *data);
void __glFillMap2f(GLint k, GLint majorOrder, GLint minorOrder, GLint majorStride, GLint minorStride,
                   const GLfloat *points, GLfloat *data);
void __glFillMap2d(GLint k, GLint majorOrder, GLint minorOrder, GLint majorStride, GLint minorStride,
                   const GLdouble *points, GLfloat *data);
/* Checks target, orders and domain and gives the target's storage its new
 * size; only then stores orders and domain. Null after recording an error
 * (GL_INVALID_ENUM, GL_INVALID_VALUE or GL_OUT_OF_MEMORY), with the map as
 * it was. The caller fills eval1Data / eval2Data of the target. */
__glEval1Map *__glSetUpMap1(__glContextRec *gc, GLenum target, GLint order, GLfloat u1, GLfloat u2);
__glEval2Map *__glSetUpMap2(__glContextRec *gc, GLenum target, GLint majorOrder, GLint minorOrder, GLfloat u1,
                            GLfloat u2, GLfloat v1, GLfloat v2);
/* The default control point of target index t (0 colour ... 8 vertex 4). */
const GLfloat *__glEvalDefaultPoint(int t);
/* Tests only: the reallocator of control-point storage (null: the heap
 * wrappers). */
void __glSetEvalReallocator(void *(*realloc)(void *, size_t));
/* Evaluate the enabled maps at a parameter and issue the vertex, leaving
 * the current colour, normal and texture coordinates as they were. */
void __glDoEvalCoord1(__glContextRec *gc, GLfloat u);
void __glDoEvalCoord2(__glContextRec *gc, GLfloat u, GLfloat v);
/* The same without keeping the current values (the meshes keep them
 * around a whole primitive); DoEvalCoord2 also fills point when given. */
void DoEvalCoord1(__glContextRec *gc, GLfloat u);
void DoEvalCoord2(__glContextRec *gc, GLfloat u, GLfloat v, EvalPointRec *point);
/* The parameter of grid index i: finish at i = n, else i * (finish - start)
 * / n + start. */
GLfloat __glEvalGridParam(const __glEvaluatorGrid *g, long long i);
/* Issues a cached point again. */
void EmitEvalVertex(__glContextRec *gc, const EvalPointRec *point);
/* The meshes; the 2D ones take (i1, j1, i2, j2), unlike glEvalMesh2. */
void __glEvalMesh1Point(__glContextRec *gc, GLint i1, GLint i2);
void __glEvalMesh1Line(__glContextRec *gc, GLint i1, GLint i2);
void __glEvalMesh2Point(__glContextRec *gc, GLint i1, GLint j1, GLint i2, GLint j2);
void __glEvalMesh2Line(__glContextRec *gc, GLint i1, GLint j1, GLint i2, GLint j2);
void __glEvalMesh2Fill(__glContextRec *gc, GLint i1, GLint j1, GLint i2, GLint j2);
/* The current values an evaluation changes, and their restoration into
 * fresh ring slots. */
typedef struct __glEvalSavedState {
    GLuint color;
    __glCoord3 normal;
    __glColor matcolor;
    __glCoord texture;
} __glEvalSavedState;
void __glEvalSaveCurrent(__glContextRec *gc, __glEvalSavedState *s);
void __glEvalRestoreCurrent(__glContextRec *gc, const __glEvalSavedState *s);
void __glInitFeedback(__glContextRec *gc);
void __glInitSelect(__glContextRec *gc);
void __glFeedbackPoint(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);
void __glFeedbackLine(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);
void __glFeedbackTriangle(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);
void __glSelectPoint(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);
void __glSelectLine(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);
void __glSelectTriangle(RasterContext *rc, GLint n, __glVertexRec *first, GLint mode);
/* One float into the feedback buffer (dropped once it is full). */
void __glFeedbackTag(__glContextRec *gc, GLfloat value);
/* Window x, y, z of n consecutive vertices from their ndc, into their slots. */
void ValidateWindowAll(__glContextRec *gc, const __glVertexRec *v, GLint n);
/* One vertex in the feedback buffer's layout. */
void FeedbackVertex(__glContextRec *gc, const __glVertexRec *v);
/* The records of glBitmap, glDrawPixels and glCopyPixels in feedback mode:
 * the token and the raster position vertex as it stands. */
void __glFeedbackBitmap(__glContextRec *gc, const __glVertexRec *rasterPos);
void __glFeedbackDrawPixels(__glContextRec *gc, const __glVertexRec *rasterPos);
void __glFeedbackCopyPixels(__glContextRec *gc, const __glVertexRec *rasterPos);
/* One selection hit at window depth z; a new pass. */
void __glSelectHit(__glContextRec *gc, GLfloat z);
void __glStartSelect(__glContextRec *gc);

/* polygon stipple between client memory (pixel-store state of rc) and the
 * rasterizer's pattern; reading marks the PolyStipple group dirty */
void __glPolygonStipple(RasterContext *rc, const GLubyte *mask);
void __glGetPolygonStipple(RasterContext *rc, GLubyte *mask);

/* The checks of the texture-image entries, for any caller: the code of the
 * last failing one, GL_NO_ERROR when all pass. dims is 1, 2 or 3; the
 * fields a command does not have are ignored. */
typedef enum __glTexImageCmd {
    __GL_TEX_IMAGE, __GL_TEX_SUB_IMAGE, __GL_COPY_TEX_IMAGE, __GL_COPY_TEX_SUB_IMAGE
} __glTexImageCmd;
typedef struct __glTexImageArgs {
    GLenum target;
    GLint level;
    GLint internalformat;
    GLsizei width, height, depth;
    GLint border;
    GLenum format, type;
} __glTexImageArgs;
GLenum __glTexImageArgsCode(__glContextRec *gc, __glTexImageCmd cmd, int dims, const __glTexImageArgs *args);

/* pixel rectangles, bitmaps and client image packing */
GLboolean __glCheckDrawPixelArgs(__glContextRec *gc, GLsizei width, GLsizei height, GLenum format, GLenum type);
GLboolean __glCheckReadPixelArgs(__glContextRec *gc, GLsizei width, GLsizei height, GLenum format, GLenum type);
/* The header of a stored bitmap: the six arguments of glBitmap but the image. */
typedef struct __glBitmap {
    GLint width, height;
    GLfloat xorig, yorig, xmove, ymove;
} __glBitmap;
static_assert(sizeof(__glBitmap) == 24, "bitmap header layout");
/* A new header from the heap (free it with __glFree), or null after
 * GL_OUT_OF_MEMORY was recorded. */
__glBitmap *__glAllocBitmap(__glContextRec *gc, GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig,
                            GLfloat xmove, GLfloat ymove);
/* Entry i is i with its eight bits in reverse order. */
extern const GLubyte __glBitReverse[256];
/* Bytes of a tightly packed image (3D: depth such images), computed in 64
 * bits; UINT64_MAX when even that overflows. Negative sizes count as 0. */
uint64_t __glGetImageSize(GLsizei width, GLsizei height, GLenum format, GLenum type);
uint64_t __glGetImageSize3D(GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type);
/* Copies a client image, read under the unpack state of rc, tightly packed
 * into newimage, which holds __glGetImageSize bytes (3D: __glGetImageSize3D).
 * A null client image gives zeros; a size of 0 or less copies nothing. False
 * (nothing written) for an unknown format or type, or a client image whose
 * bytes could lie in no address space. */
GLboolean __glFillImage(RasterContext *rc, GLsizei width, GLsizei height, GLenum format, GLenum type,
                        const GLvoid *userdata, GLubyte *newimage);
GLboolean __glFillImage3D(RasterContext *rc, GLsizei width, GLsizei height, GLsizei depth, GLenum format,
                          GLenum type, const GLvoid *userdata, GLubyte *newimage);
/* rows of rowBytes from src to dst, swapping the bytes of each element of
 * elementSize (2, 4 or 8) when swap is set; any addresses. */
void __glblockcopy(GLubyte *dst, const GLubyte *src, size_t rowBytes, size_t rows, size_t srcStride,
                   size_t dstStride, GLboolean swap, size_t elementSize);

/* display lists */
void __glInitListState(__glContextRec *gc);
__glListMachineSharedRec *__glCreateListSharedState(__glContextRec *gc);
__glListMachineSharedRec *__glShareListSharedState(__glContextRec *share);
void __glFreeListState(__glContextRec *gc);

/* vertex arrays */
void __glInitVertexArrayState(__glContextRec *gc);
GLint __glTypeSize(GLenum type);
typedef void (*__glArrayElementProc)(__glContextRec *gc, GLint index);
typedef void (*__glDrawArrayProc)(__glContextRec *gc, GLenum mode, GLint first, GLsizei count);
typedef void (*__glDrawElementsProc)(__glContextRec *gc, GLenum mode, GLsizei count, GLenum type,
                                     const GLvoid *indices);
/* Slot = V + 4C + 16N + 32T + 128Lit of the fast format index. */
extern const __glArrayElementProc __glArrayElementTable[256];
extern const __glDrawArrayProc __glDrawArrayTable[256];
extern const __glDrawElementsProc __glDrawElementsTable[256];
void __glArrayElementGeneral(__glContextRec *gc, GLint index);
void __glDrawArrayGeneral(__glContextRec *gc, GLenum mode, GLint first, GLsizei count);
void __glDrawElementsGeneral(__glContextRec *gc, GLenum mode, GLsizei count, GLenum type, const GLvoid *indices);
void __glDrawArrayNoOp(__glContextRec *gc, GLenum mode, GLint first, GLsizei count);
void __glDrawElementsNoOp(__glContextRec *gc, GLenum mode, GLsizei count, GLenum type, const GLvoid *indices);
/* The routine name of a slot, for tracing and messages. */
const char *__glArrayElementRoutineName(unsigned slot);
const char *__glDrawArrayRoutineName(unsigned slot);
const char *__glDrawElementsRoutineName(unsigned slot);

/* state core: queries, move and draw, the rasterizer switch, tracing */
void __glDoGet(GLenum pname, void *params, GLint resultType);
void __glConvertResult(__glContextRec *gc, GLint srcClass, const void *values, GLint resultType, void *params,
                       GLint count);
int __glSwitchContext(__glContextRec *gc, __glXVisualConfigRec *drawable, RenCreateContextFn create,
                      unsigned type);
TexObject *__glConvertTextureObject(__glContextRec *gc, TexObject *obj, GLenum target);
void __glInitTrace(__glContextRec *gc);

}

#endif
