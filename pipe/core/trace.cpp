// The trace table: every command is printed with its arguments on the
// trace stream, then goes on to the table that would have received it
// (the compile table while a list is open, else the context's inside or
// outside table), so one installed table serves across NewList and EndList
// and a program behaves exactly as without tracing.
//
// The stream is chosen by the environment variable KELPAN_TRACE: unset,
// empty or "0" leaves tracing off; "1" or "stderr" writes to standard error,
// "stdout" to standard output; anything else names a file, which is
// created (standard error if it cannot be).
#include "kelpan/context.h"
#include "kelpan/os.h"
#include "core/entries.h"
#include "pipe.h"
#include "core/state_core.h"
#include "core/trace_names.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

namespace {

FILE *gTraceStream;  // null until a traced context asked for one: standard error

struct OpenedStream {
    char path[256];
    FILE *f;
};
// Streams stay open for the life of the process: another context may still
// be writing to one.
OpenedStream gOpened[8];
int gNumOpened;

FILE *openTraceStream(const char *v)
{
    if (!strcmp(v, "1") || !strcmp(v, "stderr"))
        return stderr;
    if (!strcmp(v, "stdout"))
        return stdout;
    for (int i = 0; i < gNumOpened; i++)
        if (!strcmp(gOpened[i].path, v))
            return gOpened[i].f;
    if (strlen(v) >= sizeof gOpened[0].path || gNumOpened == (int)(sizeof gOpened / sizeof gOpened[0]))
        return stderr;
    FILE *f = fopen(v, "w");
    if (!f)
        return stderr;
    setvbuf(f, nullptr, _IOLBF, 0);
    snprintf(gOpened[gNumOpened].path, sizeof gOpened[0].path, "%s", v);
    gOpened[gNumOpened].f = f;
    gNumOpened++;
    return f;
}

// --- formatting --------------------------------------------------------------
struct Line {
    char buf[1024];
    size_t len = 0;
    void add(const char *fmt, ...) __attribute__((format(printf, 2, 3)))
    {
        if (len >= sizeof buf)
            return;
        va_list ap;
        va_start(ap, fmt);
        int n = vsnprintf(buf + len, sizeof buf - len, fmt, ap);
        va_end(ap);
        if (n > 0)
            len += (size_t)n < sizeof buf - len ? (size_t)n : sizeof buf - len - 1;
    }
};

const char *enumName(unsigned v)
{
    size_t lo = 0, hi = sizeof kTraceEnumNames / sizeof kTraceEnumNames[0];
    while (lo < hi) {
        size_t mid = (lo + hi) / 2;
        if (kTraceEnumNames[mid].value < v)
            lo = mid + 1;
        else
            hi = mid;
    }
    if (lo < sizeof kTraceEnumNames / sizeof kTraceEnumNames[0] && kTraceEnumNames[lo].value == v)
        return kTraceEnumNames[lo].name;
    return nullptr;
}

const char *const kPrimNames[] = {"GL_POINTS",         "GL_LINES",          "GL_LINE_LOOP",   "GL_LINE_STRIP",
                                  "GL_TRIANGLES",      "GL_TRIANGLE_STRIP", "GL_TRIANGLE_FAN", "GL_QUADS",
                                  "GL_QUAD_STRIP",     "GL_POLYGON"};

// The declared type of argument i in the slot's parameter text, such as
// "(GLenum target, const GLvoid *pixels)": its first word after "const".
void declaredType(const char *params, int i, char *out, size_t outSize)
{
    const char *p = params;
    if (*p == '(')
        p++;
    for (int k = 0; k < i && *p; p++)
        if (*p == ',')
            k++;
    while (*p == ' ')
        p++;
    if (!strncmp(p, "const ", 6))
        p += 6;
    size_t n = 0;
    while (p[n] && p[n] != ' ' && p[n] != '*' && p[n] != ',' && p[n] != ')' && n + 1 < outSize)
        n++;
    memcpy(out, p, n);
    out[n] = 0;
}

template <typename T>
void formatArg(Line &l, const char *slot, const char *params, int i, T v)
{
    if (i)
        l.add(", ");
    char type[32];
    declaredType(params, i, type, sizeof type);
    if constexpr (std::is_pointer_v<T>) {
        if (v)
            l.add("%p", (const void *)v);
        else
            l.add("NULL");
    } else if constexpr (std::is_floating_point_v<T>) {
        l.add("%g", (double)v);
    } else if constexpr (std::is_same_v<T, GLboolean>) {
        if (!strcmp(type, "GLboolean") && v <= 1)
            l.add("%s", v ? "GL_TRUE" : "GL_FALSE");
        else
            l.add("%u", (unsigned)v);
    } else if constexpr (std::is_unsigned_v<T>) {
        if (!strcmp(type, "GLenum")) {
            if (!strcmp(slot, "Begin") && v <= 9)
                l.add("%s", kPrimNames[v]);
            else if (const char *name = v >= 0x100 ? enumName((unsigned)v) : nullptr)
                l.add("%s", name);
            else if (v >= 0x100)
                l.add("0x%04X", (unsigned)v);
            else
                l.add("%u", (unsigned)v);
        } else if (!strcmp(type, "GLbitfield")) {
            l.add("0x%X", (unsigned)v);
        } else {
            l.add("%llu", (unsigned long long)v);
        }
    } else {
        l.add("%lld", (long long)v);
    }
}

template <typename... A>
void traceCall([[maybe_unused]] const char *slot, const char *glname, [[maybe_unused]] const char *params,
               A... args)
{
    Line l;
    l.add("%s(", glname);
    int i = 0;
    (formatArg(l, slot, params, i++, args), ...);
    l.add(")\n");
    FILE *f = gTraceStream ? gTraceStream : stderr;
    fputs(l.buf, f);
}

inline __glProcTable *traceTarget(__glContextRec *gc)
{
    if (gc->list.openList)
        return gc->procTables.com;
    // Outside a list the table in force is the context's own inside or
    // outside table, whichever the Begin state calls for.
    return gc->lastmode.s.state == 11 ? gc->inProc : gc->outProc;
}

} // namespace

extern "C" {

// The forwarders, one per slot, generated from the slot list.
#define KGL_TRACE_FWD_(index, Name, glname, Ret, params, args, flags) \
    Ret _trace_##Name params                                           \
    {                                                                  \
        __glContextRec *gc = __gl.context;                             \
        traceCall KGL_TRACE_ARGS_(#Name, #glname, #params, args);      \
        if (!gc)                                                       \
            return (Ret)::kgl::kgl_nop<Ret>();                         \
        return traceTarget(gc)->Name args;                             \
    }
// (slot, glname, params, a, b, c) from the argument list (a, b, c).
#define KGL_TRACE_ARGS_(slot, gl, params, args) KGL_TRACE_ARGS2_(slot, gl, params, KGL_TRACE_UNPAREN_ args)
#define KGL_TRACE_UNPAREN_(...) __VA_OPT__(, ) __VA_ARGS__
#define KGL_TRACE_ARGS2_(slot, gl, params, ...) (slot, gl, params __VA_ARGS__)
KGL_SLOTS(KGL_TRACE_FWD_)
#undef KGL_TRACE_FWD_

static constexpr __glProcTable makeTraceTable()
{
    __glProcTable t = ::kgl::make_nop_table();
    // Every command but the graphics-context entries 306-315 (which the
    // table builder fills itself) is printed and passed on.
#define KGL_TRACE_SET_(index, Name, glname, Ret, params, args, flags) \
    if ((index) < 306 || (index) > 315)                               \
        t.Name = _trace_##Name;
    KGL_SLOTS(KGL_TRACE_SET_)
#undef KGL_TRACE_SET_
    return t;
}

extern const __glProcTable _trace_ProcTable;
const __glProcTable _trace_ProcTable = makeTraceTable();

void __glInitTrace(__glContextRec *gc)
{
    const char *v = getenv("KELPAN_TRACE");
    if (!gc || !v || !*v || !strcmp(v, "0"))
        return;
    __kglLock();
    gTraceStream = openTraceStream(v);
    __kglUnlock();
    gc->tracing = GL_TRUE;
    // Every later switch of the execute table lands in the context's own
    // execProc; the API library keeps the trace table.
    gc->execProc = gc->lastmode.s.state == 11 ? gc->inProc : gc->outProc;
    gc->execVex7ProcPtr = &gc->execProc;
    gc->execGlobalProcPtr = &gc->execProc;
    if (gc == __gl.context) {
        *gc->vex7ProcPtr = gc->procTables.trace;
        *gc->globalProcPtr = gc->procTables.trace;
    }
}

} // extern "C"
