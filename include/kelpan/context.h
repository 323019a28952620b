/* The rendering context record and the process-wide record. Every module
 * reaches the current context through __gl.context. */
#ifndef KELPAN_CONTEXT_H
#define KELPAN_CONTEXT_H

#include <GL/gl.h>
#include "kelpan/export.h"
#include "kelpan/matrix_math.h"
#include "kelpan/vertex.h"
#include "kelpan/visual.h"
#include "kelpan/raster_state.h"
#include "kelpan/raster_ops.h"
#include "kelpan/slots.h"
#include "kelpan/methods.h"
#include "kelpan/state.h"

#define __GL_VERTEX_BUFFER_SIZE 60
#define __GL_NUM_COORD_SLOTS 85      /* 0 raster position, 1-60 buffer, 61-84 clip temporaries */
#define __GL_RING_SIZE 65            /* 64 ring entries + the raster position's */
#define __GL_CLIP_TEMPS 24
#define __GL_ATTRIB_STACK_DEPTH 16
#define __GL_MODELVIEW_STACK_DEPTH 32
#define __GL_PROJECTION_STACK_DEPTH 4
#define __GL_TEXTURE_STACK_DEPTH 4
#define __GL_NAME_STACK_DEPTH 128

/* Need bits of the vertex machine. */
enum {
    __GL_NEED_FRONT = 0x01, __GL_NEED_BOTH = 0x02, __GL_NEED_TEX = 0x04, __GL_NEED_NORM = 0x08,
    __GL_NEED_EYE = 0x10, __GL_NEED_FOG = 0x20, __GL_NEED_W = 0x40
};

/* Vertex state bits: index of the inside-Begin table. */
enum { __GL_VS_EDGE = 1, __GL_VS_MAT = 2, __GL_VS_LIT = 4, __GL_VS_TEX = 8 };
/* Vertex-copy state bits. */
enum { __GL_VC_W = 1, __GL_VC_T = 2, __GL_VC_F = 4 };

typedef struct __glVertexMachineRec {
    __glVertexRec *v0;
    GLubyte nV;
    GLubyte nN;
    GLubyte normaladj;
    GLubyte nC;
    GLubyte coloradj;
    GLubyte num_copied_back;
    GLubyte sparseIndex;
    __glVertexRec *provoking;
    GLuint needs;
    GLuint materialNeeds;
    __glVertexRec *PrimStart;
    __glVertexRec vbuf[__GL_VERTEX_BUFFER_SIZE];
    __glCoord obj[__GL_NUM_COORD_SLOTS];
    __glCoord clip[__GL_NUM_COORD_SLOTS];
    __glCoord window[__GL_NUM_COORD_SLOTS];
    __glCoord eye[__GL_NUM_COORD_SLOTS];
    __glColor matcolor[__GL_RING_SIZE];
    __glCoord3 normal[__GL_RING_SIZE];
    __glCoord3 transformed_normal[__GL_RING_SIZE];
} __glVertexMachineRec;

typedef struct __glTransformTexRec {
    __glMatrixRec matrix;
    GLint matrixType;
} __glTransformTexRec;

typedef struct __glTransformMachineRec {
    __glTransformRec modelViewStack[__GL_MODELVIEW_STACK_DEPTH];
    __glTransformRec *modelView;
    __glTransformRec projectionStack[__GL_PROJECTION_STACK_DEPTH];
    __glTransformRec *projection;
    GLuint projectionSequence;
    __glTransformTexRec textureStack[__GL_TEXTURE_STACK_DEPTH];
    __glTransformTexRec *texture;
    __glVertexRec clipTemp[__GL_CLIP_TEMPS];
    __glVertexRec *nextClipTemp;
} __glTransformMachineRec;

typedef struct __glEval1Map {
    GLint k, order;
    GLfloat u1, u2;
} __glEval1Map;

typedef struct __glEval2Map {
    GLint k, majorOrder, minorOrder;
    GLfloat u1, u2, v1, v2;
} __glEval2Map;

/* --- evaluators: the basis cache and the mesh row cache ------------------- */
#define __GL_MAX_EVAL_ORDER 16
#define __GL_EVAL_ROW_CACHE 1024

/* The Bernstein basis of one direction at one normalised parameter and
 * order, kept for the next evaluation at the same place. kind 1: with
 * derivative coefficients; 2: basis only; 0: nothing computed yet. */
typedef struct __glEvalBasis {
    GLfloat basis[__GL_MAX_EVAL_ORDER];
    GLfloat deriv[__GL_MAX_EVAL_ORDER];
    GLfloat param;
    GLint order;
    GLint kind;
} __glEvalBasis;

/* One evaluated mesh point. flags: 1 colour, 2 normal, 4 texture,
 * 8 three-component vertex, 16 four-component vertex. */
typedef struct EvalPointRec {
    GLuint flags;
    PackedColorPipe packedColor;
    GLfloat color[4];
    GLfloat normal[3];
    GLfloat texture[4];
    GLfloat vertex[4];
} EvalPointRec;

typedef struct __glEvaluatorMachine {
    __glEval1Map eval1[9];
    __glEval2Map eval2[9];
    GLfloat *eval1Data[9];
    GLfloat *eval2Data[9];
    /* Per context, so that contexts on different threads never share a
     * basis; the one-dimensional maps use u. */
    __glEvalBasis u, v;
    /* The points of the next row of a fill mesh. Kept here rather than on
     * the caller's stack, which may be small. */
    EvalPointRec rowCache[__GL_EVAL_ROW_CACHE];
} __glEvaluatorMachine;

typedef struct __glRasterMachineRec {
    GLint width, height;
    GLboolean colorIndexMode, rgbMode, isGL32;
    GLint auxBuffers;
    GLboolean haveAccumBuffer, haveBackBuffer, haveDepthBuffer, haveStencilBuffer, haveAlphaPlanes;
    GLbitfield haveBufferMask;
    GLint colorIndexBits, redBits, greenBits, blueBits, alphaBits;
    GLint redShift, greenShift, blueShift;
    GLint redAccumBits, greenAccumBits, blueAccumBits, alphaAccumBits;
    GLint depthSize, stencilSize;
    GLfloat maxDepth;
    GLbitfield clearmask;
    __glFloat lastmovedraw[3];
    GLint movedrawstate;
    RasterContext *AltRc;
    unsigned drawable_type;   /* 1 a window, 0 a pixmap */
} __glRasterMachineRec;

typedef struct __glFeedbackMachine {
    GLboolean overFlowed;
    GLfloat *resultBase;
    GLfloat *result;
    GLint resultLength;
    GLenum type;
} __glFeedbackMachine;

typedef struct __glSelectMachineRec {
    GLboolean hit;                          /* a hit record is open for the current name stack */
    GLuint stack[__GL_NAME_STACK_DEPTH];    /* bottom first */
    GLuint *sp;                             /* next free entry */
    GLboolean overFlowed;                   /* nothing more is recorded in this pass */
    GLuint *resultBase;                     /* the application's buffer, or null */
    GLuint *result;                         /* next word to write */
    GLint resultLength;                     /* capacity in words */
    GLint hits;                             /* records opened in this pass */
    GLuint *z;                              /* the open record's minimum depth; its maximum follows */
} __glSelectMachineRec;

/* Display lists: the records themselves are described in pipe/list/records.h. */
struct __glListRec;
struct __glListAllocationRec;

/* What the contexts of one share group have in common: the list store, and
 * the lock of the group's names and objects (lists and texture objects).
 * refcount is the number of contexts in the group; the lock is taken only
 * while it is above 1 (share_group.h). */
/* A slot of the table of lists: empty while list is null. */
typedef struct __glListSlot {
    GLuint name;
    struct __glListRec *list;
} __glListSlot;

typedef struct __glListMachineSharedRec {
    __glListSlot *slots;                       /* 2^slotBits slots, null until the first list */
    struct __glListAllocationRec *allocated;   /* reserved names: the root of the tree of ranges */
    GLuint slotBits;
    GLuint lists;                              /* lists in the table */
    GLuint rangeSeed;                          /* the tree's priority generator */
    GLint refcount;
    struct __glListRec *lastFound;             /* the list glCallList found last, or null */
    volatile uintptr_t lock;                   /* a KglSem, made on first use */
    struct __glContextRec *soleUser;           /* the group's only context, while a command of it works
                                                  unlocked (pipe/core/share_group.h); else null */
} __glListMachineSharedRec;

typedef struct __glListMachineRec {
    __glListMachineSharedRec *shared;
    struct __glListRec *openList;
    GLubyte *pc;
    GLenum mode;
    GLint nesting;
    GLuint optFlags;
    GLint maxBBoxVerts;
    GLuint openListName;
    GLboolean failed;                  /* the open list ran out of memory: records are dropped */
    struct __glListRec *running;       /* the innermost list being executed */
    GLboolean decided;                 /* running list wholly inside or outside the view */
    GLuint decidedAccept, decidedReject; /* the class of its whole-list box, when decided */
    const GLubyte *skip;               /* where the walk goes on after a group stepped over */
    GLuint nextGroup;                  /* the group the running list's next box record likely opens */
} __glListMachineRec;

typedef struct _TexObjHashElement {
    GLuint Name;
    TexObject *current;
    TexObject *PixTexObj;
    TexObject *WinTexObj;
    struct _TexObjHashElement *Next;
} _TexObjHashElement;

typedef struct __glTexObjectMachineRec {
    GLuint lastGenerated;
    GLint useCount;
    unsigned type;
    _TexObjHashElement *hashTable[128];
    /* The chains in use: hashTable until the store outgrows it, then a
     * heap array of 2^chainBits chains (chains null: hashTable, 7 bits).
     * entries counts the names held, which decides when the array grows. */
    _TexObjHashElement **chains;
    GLuint chainBits;
    GLuint entries;
} __glTexObjectMachineRec;

typedef struct __glBoundingBox {
    GLfloat x[2], y[2], z[2];
    GLuint flags;          /* 1: the box holds; 2: accept and reject classify it */
    GLuint accept, reject; /* the OR and the AND of its corners' clip codes */
} __glBoundingBox;

struct __glAttributeRec;
struct __glClientRec;

typedef struct __glAttributeMachine {
    struct __glAttributeRec *stack[__GL_ATTRIB_STACK_DEPTH];
    struct __glAttributeRec **stackPointer;
    struct __glClientRec *clientStack[__GL_ATTRIB_STACK_DEPTH];
    struct __glClientRec **clientStackPointer;
    void *Rstack[__GL_ATTRIB_STACK_DEPTH];
    void **RstackPointer;
} __glAttributeMachine;

typedef struct ProcTables {
    __glProcTable *out[2];
    __glProcTable *in[16];
    __glProcTable *com;
    __glProcTable *trace;
} ProcTables;

typedef void (*__glInitProcTableCallback)(__glProcTable *table, int trace);

typedef struct ___glProcTables {
    void *model;
    long rgba;
    struct ___glProcTables *next;
    ProcTables tables;
} ___glProcTables;

typedef struct __glExtensions {
    GLubyte abgr : 1, blendSubtract : 1, blendLogicop : 1, blendMinMax : 1, texture3D : 1;
} __glExtensions;

typedef struct __glNotifiers {
    GLubyte drawBuffer : 1, viewportXY : 1;
} __glNotifiers;

typedef union __glLastMode {
    struct { GLubyte state, prim; } s;
    GLushort word;
} __glLastMode;

struct __glContextRec {
    GLenum renderMode;
    __glMethodsRec methods;
    GLint error;
    __glAttribute state;
    __glAttributeMachine attributes;
    __glVertexMachineRec vertex;
    __glLightMachine light;
    __glEvaluatorMachine eval;
    __glTransformMachineRec transform;
    __glRasterMachineRec raster;
    __glFeedbackMachine feedback;
    __glSelectMachineRec select;
    __glListMachineRec list;
    __glTexObjectMachineRec *texture;
    TexObject *textureZero1D, *textureZero2D, *textureZero3D;
    __glProcTable *inProc, *outProc, *execProc;
    __glProcTable **execGlobalProcPtr, **execVex7ProcPtr, **globalProcPtr, **vex7ProcPtr;
    void *model;
    ProcTables procTables;
    GLubyte *vendor, *version, *extensions;
    __glExtensions extensionFlags;
    __glNotifiers notifierFlags;
    __glFloat fone;
    GLboolean useW;
    GLboolean constcolor;
    GLboolean useAlpha;
    GLubyte vertexstate;
    GLubyte vertexcopystate;
    __glLastMode lastmode;
    GLboolean useBBox;
    __glBoundingBox localBBox;
    RasterContext *rasterContext;
    union { double d; GLuint w[2]; } cvt;
    GLboolean tracing;
    void *Q7GCbackptr;
};
/* lastmode.s.state between glBegin and glEnd; outside them it holds the
 * mode of the last primitive (0-9, 10 for move and draw). */
constexpr GLubyte __GL_INSIDE_BEGIN_END = 11;
inline bool insideBeginEnd(const __glContextRec *gc) { return gc->lastmode.s.state == __GL_INSIDE_BEGIN_END; }

/* Initial-exec thread-local storage: one load per access and no call
 * (__thread promises no dynamic initialisation, so no wrapper is called). */
#define KGL_THREAD_LOCAL __thread __attribute__((tls_model("initial-exec")))

typedef struct __glGlobal {
    /* The calling thread's current context: each thread has its own, as in
     * every window-system binding of OpenGL. The rest is process-wide. */
    KGL_EXPORT static KGL_THREAD_LOCAL __glContextRec *context;
    ___glProcTables *procs;
    void (*beginPrim[11])(GLenum mode);
    void (*endPrim[11])(void);
} __glGlobal;

#ifdef __cplusplus
extern "C" {
#endif

/* Exports to the API library. */
KGL_EXPORT extern __glGlobal __gl;
/* The calling thread's current table (the no-op table with nothing current). */
KGL_EXPORT extern KGL_THREAD_LOCAL __glProcTable *__GlobalProcTable;
KGL_EXPORT extern __glProcTable *__noopProcTable;
KGL_EXPORT extern const __glProcTable __glNoContextTable; /* the table __noopProcTable holds */
KGL_EXPORT extern __glProcTable *__vex7ProcTable;
KGL_EXPORT extern __glProcTable *__vex7ProcTable_cmap;
KGL_EXPORT extern const char hello[];

KGL_EXPORT __glContextRec *__glCreateContext(__glXVisualConfigRec *visual, __glContextRec *share_list,
                                             __glProcTable **vex7procTable, __glProcTable **globalProcTable,
                                             __glErrorCallback errorCallback);
KGL_EXPORT void __glDestroyContext(__glContextRec *gc);
KGL_EXPORT int __glMakeCurrent(__glContextRec *newc, __glContextRec *oldc, void *pDraw, void *error);
/* Points the context at the calling thread's current-table variables; made
 * before __glMakeCurrent on a thread other than the one it was created on. */
KGL_EXPORT void __glSetTableVariables(__glContextRec *gc, __glProcTable **vex7procTable,
                                      __glProcTable **globalProcTable);
KGL_EXPORT int __glCopyContext(__glContextRec *src, __glContextRec *dst, GLuint mask);
KGL_EXPORT void __glSwapBuffers(__glContextRec *gc, void *window);
/* Whatever gc's rasterizer was handed is in its buffers when this returns;
 * any thread may ask, for any context. */
KGL_EXPORT void __glDrainRasterizer(__glContextRec *gc);
KGL_EXPORT void __glResizeNotify(__glContextRec *gc, __glBufferInfoRec *info);
/* The buffers' record alone, every pointer replaced (null ones too), for a
 * context that may be current on another thread; the caller holds the
 * process lock. */
KGL_EXPORT void __glReplaceBuffers(__glContextRec *gc, const __glBufferInfoRec *info);
KGL_EXPORT int __glWaitWindow(void);
KGL_EXPORT int __glValidateRasterizer(__glContextRec *gc);
KGL_EXPORT int __glPassToRasterizer(__glContextRec *gc, int opcode, void *data);

/* Errors, heap and internal-error reports. */
void __glSetError(__glContextRec *gc, GLenum code);
void glSetError(GLenum code);
void InvalidOp(void);
void *__glMalloc(__glContextRec *gc, size_t size);
void *__glCalloc(__glContextRec *gc, size_t count, size_t size);
void *__glRealloc(__glContextRec *gc, void *old, size_t size);
void __glFree(__glContextRec *gc, void *p);
[[noreturn]] void __glImplementationError(__glContextRec *gc, const char *fmt, ...)
    __attribute__((format(printf, 2, 3)));
[[noreturn]] void __glError(__glContextRec *gc, const char *fmt, ...) __attribute__((format(printf, 2, 3)));
void __glNop(void);

/* Context internals shared between modules. */
void __glChangeContext(__glContextRec *newc, int mode);
void __glConfigureContext(__glContextRec *gc, __glXVisualConfigRec *visual);
void __glInitRasterContext(__glContextRec *gc, RasterContext *rc);
void __glInitNotifiers(__glContextRec *gc, RasterContext *rc);
void __glInitExtension(__glContextRec *gc, const char *pipeonly, const char *piperaster, const char *raster);
void __glPickProcTables(__glContextRec *gc);
___glProcTables *__glCreateProcTables(__glInitProcTableCallback cb, int rgba, __glContextRec *gc);
___glProcTables *__glFindProcTables(void *model, long rgba);
void __glFreeProcTables(___glProcTables *t);
GLboolean __glCopyTables(__glContextRec *gc, const ProcTables *from, ProcTables *to);
void __glFreeTables(ProcTables *p);
void dd_InitProcedureTables(__glProcTable *pProc, int trace);
extern const char __glExtensionsNeedingPipeOnly[];
extern const char __glExtensionsNeedingRasterSupport[];

/* Draws whatever is buffered, under the process lock; every state command
 * starts with it so that buffered vertices see the old state. */
void __glDrawBuffered(__glContextRec *gc);

#ifdef __cplusplus
}
#endif

/* The current context. */
#define __GL_SETUP() __glContextRec *gc = __gl.context

#endif
