// The trace table: each wrapper decides per call whether the command is
// compiled into the open list or executed, so one installed table serves
// across NewList and EndList.
#include "kelpan/context.h"
#include "entries.h"

static inline __glProcTable *traceTarget(__glContextRec *gc)
{
    if (gc->list.openList)
        return gc->procTables.com;
    // Outside a list the table in force is the context's own inside or
    // outside table, whichever the Begin state calls for.
    return gc->lastmode.s.state == 11 ? gc->inProc : gc->outProc;
}

#define KGL_TRACE_FWD_(index, Name, glname, Ret, params, args, flags) \
    static Ret _trace_fwd_##Name params                                \
    {                                                                  \
        __glContextRec *gc = __gl.context;                             \
        if (!gc)                                                       \
            return (Ret)::kgl::kgl_nop<Ret>();                         \
        return traceTarget(gc)->Name args;                             \
    }
KGL_SLOTS(KGL_TRACE_FWD_)
#undef KGL_TRACE_FWD_

extern "C" {

void _trace_PolygonOffsetEXT(GLfloat, GLfloat) {}

static constexpr __glProcTable makeTraceTable()
{
    __glProcTable t = ::kgl::make_nop_table();
#define KGL_TRACE_SET_(index, Name, glname, Ret, params, args, flags) \
    if ((index) <= 305 || ((index) >= 316 && (index) <= 322))         \
        t.Name = _trace_fwd_##Name;
    KGL_SLOTS(KGL_TRACE_SET_)
#undef KGL_TRACE_SET_
    // 323-332 are left doing nothing (the no-op fillers already are), so the
    // texture-object and blend commands have no effect through this table.
    return t;
}

extern const __glProcTable _trace_ProcTable;
const __glProcTable _trace_ProcTable = makeTraceTable();

} // extern "C"
