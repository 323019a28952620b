/* Display-list records: the storage they live in, their header, the table
 * of record kinds and the helpers every compile function uses.
 *
 * A record is a run of 32-bit words in host byte order, 4-byte aligned,
 * never crossing a block. Its header holds the opcode in bits 0-15 and the
 * payload length in bits 16-30; bit 31 marks the long form, whose length is
 * the word after the header. The executor and the optimiser's scanner both
 * step over a record with __glRecordPayload, so they can never walk a list
 * differently.
 *
 * Adding a record kind (another module's command):
 *   1. Add a row to the row list of your family (array_rows.h, image_rows.h,
 *      pixel_rows.h or eval_rows.h):
 *        R(opcode, Name, FORM, LEARN, replay, bounds)
 *      FORM is SHORT, LONG (always the long form) or AUTO (long only when
 *      the payload does not fit the short form; a SHORT record of more than
 *      32767 bytes is refused as out of memory); LEARN is what the optimiser
 *      learns from it (__glRecordLearn below); replay, named __glle_<Name>
 *      (list execute), is
 *      void replay(__glContextRec *gc, const GLubyte *payload, GLuint length)
 *      and runs the record; bounds is null or, for records that draw outside
 *      Begin/End (LEARN_ARRAY), a __glRecordBoundsProc that feeds every
 *      vertex the record draws to __glBoxAddVertex, or answers false to keep
 *      the list from being boxed. Declare both in the row header.
 *   2. Write the compile function _com_<Name> in your own file:
 *        __GL_SETUP();
 *        if (gc->list.mode == GL_COMPILE_AND_EXECUTE) gc->execProc->Name(args);
 *        GLubyte *p = __glListRecord(gc, opcode, payloadBytes);
 *        if (!p) return;            // list out of memory: the record is dropped
 *        ... write the payload at p (memcpy for doubles) ...
 *      Sizes are uint64_t: multiply counts by element sizes in 64 bits and
 *      hand the product over unchecked; __glListRecord refuses what is too
 *      large. Errors found at compile time go in with __glListError(gc, code).
 *
 * Records replayed while a list with boxes runs see gc->useBBox set and, in
 * gc->localBBox (flags bit 0), the box of the group they belong to: a
 * record that draws by itself may test its vertices against it.
 */
#ifndef KELPAN_LIST_RECORDS_H
#define KELPAN_LIST_RECORDS_H

#include "kelpan/context.h"

#include <cstdint>
#include <cstring>

extern "C" {

/* --- storage -------------------------------------------------------------- */

/* One block of list memory; its record bytes follow the header. */
typedef struct __glListItemRec {
    struct __glListItemRec *nextitem;
    GLint size;    /* bytes of records stored */
    GLint space;   /* capacity in bytes */
} __glListItemRec;
static_assert(sizeof(__glListItemRec) % 8 == 0, "block data must start 8-byte aligned");
}

inline GLubyte *__glItemData(__glListItemRec *b) { return reinterpret_cast<GLubyte *>(b + 1); }
inline const GLubyte *__glItemData(const __glListItemRec *b) { return reinterpret_cast<const GLubyte *>(b + 1); }

extern "C" {

typedef struct __glBoundingBoxRec {
    GLfloat x[2], y[2], z[2];   /* [0] minimum, [1] maximum */
    GLshort accept, reject;     /* clip-code masks of the whole-list test */
    GLubyte flags;              /* 1: the box is valid for the whole list */
} __glBoundingBoxRec;

/* What the optimiser knows of one group of its copy: where its box record
 * stands and where its records end, and, when the group holds nothing but
 * primitives and current-attribute records, the last record of each
 * attribute family, so that a group wholly outside the view can be stepped
 * over and still leave the attributes it sets. */
#define __GL_ATTRIB_FAMILIES 5
typedef struct __glBoxGroup {
    GLuint box;                          /* offset of the box record in the copy */
    GLuint end;                          /* offset just past the group's records */
    GLuint last[__GL_ATTRIB_FAMILIES];   /* offset + 1 of the family's last record; 0: none */
    GLboolean skippable;
    /* The run of skippable groups that follow one another directly from
     * this one (a list wholly outside the view steps over it at once): how
     * many, where it ends, and the last record of each family in it. */
    GLuint runGroups, runEnd;
    GLuint runLast[__GL_ATTRIB_FAMILIES];
} __glBoxGroup;

typedef struct __glListRec {
    __glListItemRec *headdata;
    __glListItemRec *taildata;
    __glListItemRec *headopt;   /* optimised copy with box records, or null */
    GLuint index;
    GLuint hasFlags;            /* record classes found by the scan */
    GLint optFlags;
    GLuint listSize;
    __glBoundingBoxRec globalBBox;
    __glBoxGroup *groups;       /* the copy's groups in order, or null */
    GLuint numGroups;
    /* Executions that hold the list while its group is shared; one deleted
     * or replaced meanwhile is unlinked at once and freed by the last. */
    GLuint users;
    GLboolean deleted;
} __glListRec;

/* One range of reserved names, a node of the store's tree of ranges
 * (ordered by start; ranges never overlap or touch). */
typedef struct __glListAllocationRec {
    struct __glListAllocationRec *left, *right;  /* ranges below and above */
    GLuint start;
    GLuint number;              /* at least 1; start + number never exceeds 2^32 */
    GLuint priority;            /* at least that of either child */
} __glListAllocationRec;
#define __GL_LIST_BLOCK 4080
#define __GL_MAX_LIST_NESTING 64
/* Largest record a list takes (header included); larger ones are refused as
 * out of memory. */
#define __GL_MAX_RECORD_BYTES ((uint64_t)1 << 30)
#define __GL_MAX_SHORT_PAYLOAD 0x7FFFu

/* --- the header ----------------------------------------------------------- */

inline GLuint __glLoad32(const GLubyte *p)
{
    GLuint w;
    memcpy(&w, p, 4);
    return w;
}

/* The payload of the record at p and its length; the next record starts at
 * payload + length. The one rule for the form: bit 31 of the header. */
inline const GLubyte *__glRecordPayload(const GLubyte *p, GLuint *length)
{
    const GLuint h = __glLoad32(p);
    if (h & 0x80000000u) {
        *length = __glLoad32(p + 4);
        return p + 8;
    }
    *length = (h >> 16) & 0x7FFFu;
    return p + 4;
}

inline GLuint __glRecordOpcode(const GLubyte *p) { return __glLoad32(p) & 0xFFFFu; }

/* --- record kinds ------------------------------------------------------------ */

enum __glRecordForm : GLubyte { __GL_FORM_SHORT, __GL_FORM_LONG, __GL_FORM_AUTO };

/* What the optimiser learns from a record. */
enum __glRecordLearn : GLubyte {
    __GL_LEARN_NONE,        /* state: copied as it is */
    __GL_LEARN_BEGIN,       /* opens a primitive */
    __GL_LEARN_END,         /* closes one */
    __GL_LEARN_VERTEX2,     /* x, y of its payload (z 0), by the record's number type */
    __GL_LEARN_VERTEX3,     /* x, y, z */
    __GL_LEARN_VERTEX4,     /* homogeneous: the list is not boxed */
    __GL_LEARN_RECT,        /* a whole rectangle: its two corners, z 0 */
    __GL_LEARN_ARRAY,       /* draws by itself: its bounds proc gives the vertices */
    __GL_LEARN_TRANSFORM,   /* changes what the boxes mean (matrices, clip planes) */
    __GL_LEARN_CALL,        /* runs other lists: the list is not boxed */
    __GL_LEARN_EVAL,        /* evaluator geometry: the list is not boxed */
    __GL_LEARN_BOX,         /* a box record */
};

typedef void (*__glReplayProc)(__glContextRec *gc, const GLubyte *payload, GLuint length);

struct __glBoxScan;
typedef GLboolean (*__glRecordBoundsProc)(struct __glBoxScan *scan, const GLubyte *payload, GLuint length);

typedef struct __glRecordKind {
    const char *name;           /* null: no such record */
    GLubyte form;
    GLubyte learn;
    GLuint hasFlags;            /* bits of __glListRec::hasFlags */
    GLubyte attrib;             /* current-attribute family + 1 (colour, normal, texture, edge, index); 0 none */
    GLubyte drawsOnly;          /* changes no state: a group outside the view may skip it */
    __glReplayProc replay;
    __glRecordBoundsProc bounds;
    /* Null, or (a vertex run) what is run instead of replay when the
     * record's group is stepped over: the current attributes it leaves. */
    __glReplayProc leave;
} __glRecordKind;

/* Indexed by opcode. */
extern const __glRecordKind __glRecordKinds[256];
/* Their replay column, what the executor jumps through; never null. */
extern const __glReplayProc __glRecordReplay[256];

/* Adds one vertex, in object coordinates, to the group being bounded. */
void __glBoxAddVertex(struct __glBoxScan *scan, GLfloat x, GLfloat y, GLfloat z);

/* --- compile helpers ------------------------------------------------------------ */

/* Reserves a record of opcode op with `payload` bytes in the open list,
 * writes its header (and the length word of the long form), commits it and
 * returns where the payload goes (4-byte aligned, `payload` rounded up to 4
 * bytes are the record's). Null when the list has run out of memory or the
 * record is too large: the list is then marked failed, this and every later
 * record are dropped, and glEndList reports GL_OUT_OF_MEMORY. */
GLubyte *__glListRecord(__glContextRec *gc, GLuint op, uint64_t payload);

/* Appends an error record: replaying the list records the code. */
void __glListError(__glContextRec *gc, GLenum code);

/* Makes n contiguous bytes free at pc, chaining a new block when needed;
 * false (and the list marked failed) when that is impossible. */
bool __glMakeSpaceInList(__glContextRec *gc, uint64_t n);
/* Commits n bytes at pc. */
void __glTakeSpaceInList(__glContextRec *gc, GLuint n);

/* Tests only: the allocator of list memory (null: the process heap). */
void __glSetListAllocator(void *(*alloc)(size_t));

/* --- the list store, execution and the optimiser ------------------------------ */

__glListRec **__glLookupList(__glContextRec *gc, GLuint name);
/* The list of that name, or null; the one found last is tried first. The
 * caller holds the group's lock or runs a section of the group's only
 * context (pipe/core/share_group.h). */
__glListRec *__glFindList(__glListMachineSharedRec *s, GLuint name);
/* The same under the group's lock, and the list is held until __glDropList:
 * another context of the group may delete or replace it meanwhile. */
__glListRec *__glHoldList(__glListMachineSharedRec *s, GLuint name);
void __glDropList(__glContextRec *gc, __glListRec *list);
void __glFreeList(__glContextRec *gc, __glListRec *list);
__glListItemRec *__glNewItem(__glContextRec *gc, uint64_t n);
void *__glListAlloc(size_t n);
void __glExecuteList(__glContextRec *gc, GLuint name);
void __glExecuteLists(__glContextRec *gc, GLsizei n, GLenum type, const GLvoid *names);
/* Byte size of a name array; -GL_INVALID_VALUE for negative n (tested
 * first), -GL_INVALID_ENUM for an unknown type. 64-bit: n times 4 always fits. */
int64_t __glCallLists_size(GLsizei n, GLenum type);
void __glOptimizeList(__glContextRec *gc);
/* The list's records in one block with its Begin/End groups of plain
 * vertex records turned into vertex runs; null when it has none (or no
 * memory for the block). */
__glListItemRec *__glConvertVertexRuns(__glContextRec *gc, const __glListRec *list);
void __glScanList(__glListRec *list);
/* Whether a list's classes and flags let it be boxed. */
inline bool __glListBoxable(const __glListRec *l)
{
    return (l->optFlags & 0x200) && (l->hasFlags & 0x46) && !(l->hasFlags & 0x38);
}
void __glBeginForceFlushChange(GLenum mode);

}

/* Unaligned loads and stores of payload values. */
template <class T>
inline T __glLoad(const GLubyte *p)
{
    T v;
    memcpy(&v, p, sizeof v);
    return v;
}
template <class T>
inline void __glStore(GLubyte *p, T v)
{
    memcpy(p, &v, sizeof v);
}

/* The table a replayed record runs through: read afresh for every record,
 * so a replayed Begin switches the records after it to the inside table. */
inline __glProcTable *__glExecTable(__glContextRec *gc) { return *gc->execVex7ProcPtr; }

#endif
