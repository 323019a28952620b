// Compiling a display list: glNewList and glEndList, the blocks records are
// appended to, and the helpers every compile function writes through.
//
// A list that runs out of memory while it is compiled stays open but is
// marked failed: later records are dropped (a GL_COMPILE list never lets a
// command through to execution), and glEndList reports GL_OUT_OF_MEMORY and
// keeps whatever list had that name before.
#include "kelpan/context.h"
#include "core/entries.h"
#include "core/state_core.h"
#include "list/records.h"

#include <cstdlib>
#include <cstring>

extern "C" {
GLboolean __glPublishList(__glContextRec *gc, __glListRec *list);
}

namespace {

inline __glListItemRec *lastBlock(__glContextRec *gc) { return gc->list.openList->taildata; }

void failList(__glContextRec *gc) { gc->list.failed = GL_TRUE; }

// Gives every block exactly the room its records take.
void reclaimListSpace(__glContextRec *gc)
{
    __glListRec *l = gc->list.openList;
    __glListItemRec **link = &l->headdata;
    __glListItemRec *prev = nullptr;
    while (__glListItemRec *b = *link) {
        if (b->size < b->space) {
            auto *nb = (__glListItemRec *)realloc(b, sizeof(__glListItemRec) + (size_t)b->size);
            // A block that cannot shrink keeps its room.
            if (nb) {
                nb->space = nb->size;
                *link = nb;
                b = nb;
            }
        }
        if (!b->nextitem)
            l->taildata = b;
        prev = b;
        link = &b->nextitem;
    }
    (void)prev;
    gc->list.pc = nullptr;
}

} // namespace

extern "C" {

bool __glMakeSpaceInList(__glContextRec *gc, uint64_t n)
{
    __glListMachineRec *lm = &gc->list;
    if (!lm->openList || lm->failed)
        return false;
    __glListItemRec *b = lastBlock(gc);
    if ((uint64_t)(b->space - b->size) >= n) {
        lm->pc = __glItemData(b) + b->size;
        return true;
    }
    if (n > __GL_MAX_RECORD_BYTES) {
        failList(gc);
        return false;
    }
    const uint64_t cap = (n + __GL_LIST_BLOCK - 1) / __GL_LIST_BLOCK * __GL_LIST_BLOCK;
    __glListItemRec *nb = __glNewItem(gc, cap);
    if (!nb) {
        failList(gc);
        return false;
    }
    b->nextitem = nb;
    lm->openList->taildata = nb;
    lm->pc = __glItemData(nb);
    return true;
}

void __glTakeSpaceInList(__glContextRec *gc, GLuint n)
{
    __glListItemRec *b = lastBlock(gc);
    if ((GLuint)(b->space - b->size) < n)
        __glImplementationError(gc, "__glTakeSpaceInList: too much space taken");
    b->size += (GLint)n;
    gc->list.pc = __glItemData(b) + b->size;
}

GLubyte *__glListRecord(__glContextRec *gc, GLuint op, uint64_t payload)
{
    __glListMachineRec *lm = &gc->list;
    if (!lm->openList || lm->failed)
        return nullptr;
    payload = (payload + 3) & ~(uint64_t)3;
    const GLubyte form = __glRecordKinds[op & 0xFF].form;
    const bool isLong = form == __GL_FORM_LONG || (form == __GL_FORM_AUTO && payload > __GL_MAX_SHORT_PAYLOAD);
    const uint64_t total = payload + (isLong ? 8 : 4);
    // A short header cannot say more than 32767 bytes: such a record is
    // refused like one too large for memory.
    if (total > __GL_MAX_RECORD_BYTES || (!isLong && payload > __GL_MAX_SHORT_PAYLOAD)) {
        failList(gc);
        return nullptr;
    }
    if (!__glMakeSpaceInList(gc, total))
        return nullptr;
    GLubyte *p = lm->pc;
    if (isLong) {
        __glStore<GLuint>(p, op | 0x80000000u);
        __glStore<GLuint>(p + 4, (GLuint)payload);
    } else {
        __glStore<GLuint>(p, op | ((GLuint)payload << 16));
    }
    __glTakeSpaceInList(gc, (GLuint)total);
    return p + (isLong ? 8 : 4);
}

void __glListError(__glContextRec *gc, GLenum code)
{
    if (GLubyte *p = __glListRecord(gc, 190, 4))
        __glStore<GLuint>(p, code);
}

void _com_Error(GLenum code) { __glListError(__gl.context, code); }

void __glle_Error(__glContextRec *gc, const GLubyte *p, GLuint)
{
    __glSetError(gc, __glLoad<GLuint>(p));
}

void _out_NewList(GLuint list, GLenum mode)
{
    __GL_SETUP();
    __glListMachineRec *lm = &gc->list;
    if (lm->openList) {
        __glSetError(gc, GL_INVALID_OPERATION);
        return;
    }
    if (list == 0) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    if (mode != GL_COMPILE && mode != GL_COMPILE_AND_EXECUTE) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    auto *l = (__glListRec *)__glListAlloc(sizeof(__glListRec));
    __glListItemRec *b = l ? __glNewItem(gc, 0) : nullptr;
    if (!b) {
        free(l);
        __glSetError(gc, GL_OUT_OF_MEMORY);
        return;
    }
    memset(l, 0, sizeof *l);
    l->index = list;
    l->headdata = l->taildata = b;
    l->optFlags = (GLint)lm->optFlags;
    lm->mode = mode;
    lm->openList = l;
    lm->openListName = list;
    lm->failed = GL_FALSE;
    lm->pc = __glItemData(b);
    // Commands of GL_COMPILE_AND_EXECUTE run through execProc: it must be
    // the table in force now, whatever was last selected into it.
    gc->execProc = gc->outProc;
    if (!gc->tracing) {
        *gc->vex7ProcPtr = gc->procTables.com;
        *gc->globalProcPtr = gc->procTables.com;
        gc->execGlobalProcPtr = &gc->execProc;
        gc->execVex7ProcPtr = &gc->execProc;
    }
}

void _out_EndList(void)
{
    __GL_SETUP();
    __glListMachineRec *lm = &gc->list;
    __glListRec *l = lm->openList;
    // Without a list, or inside a primitive that GL_COMPILE_AND_EXECUTE
    // began: the list stays open until its glEnd has come.
    if (!l || insideBeginEnd(gc)) {
        __glSetError(gc, GL_INVALID_OPERATION);
        return;
    }
    GLboolean ok = !lm->failed;
    if (ok) {
        reclaimListSpace(gc);
        __glOptimizeList(gc);
        ok = __glPublishList(gc, l);
    }
    if (!ok) {
        __glFreeList(gc, l);
        __glSetError(gc, GL_OUT_OF_MEMORY);
    }
    lm->openList = nullptr;
    lm->pc = nullptr;
    lm->failed = GL_FALSE;
    if (!gc->tracing) {
        // Whatever GL_COMPILE_AND_EXECUTE selected is in outProc by now.
        *gc->vex7ProcPtr = gc->outProc;
        *gc->globalProcPtr = gc->outProc;
        gc->execGlobalProcPtr = gc->globalProcPtr;
        gc->execVex7ProcPtr = gc->vex7ProcPtr;
    }
}

} // extern "C"
