// The trace table: every command is printed with its arguments on the
// trace stream, then goes on to the table that would have received it
// (the compile table while a list is open, else the context's inside or
// outside table), so one installed table serves across NewList and EndList
// and a program behaves exactly as without tracing.
//
// The stream is chosen by the environment variable KELPAN_TRACE: unset,
// empty or "0" leaves tracing off; "1" or "stderr" writes to standard error,
// "stdout" to standard output; anything else names a file, which is
// created (standard error if it cannot be, which is said once there).
#include "kelpan/context.h"
#include "kelpan/os.h"
#include "core/entries.h"
#include "core/state_core.h"
#include "core/trace_names.h"
#include "core/core.h"

#include <cerrno>
#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>
#include <utility>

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

bool gToldUnremembered; // a path that could not even be remembered was reported

FILE *openTraceStream(const char *v)
{
    if (!strcmp(v, "1") || !strcmp(v, "stderr"))
        return stderr;
    if (!strcmp(v, "stdout"))
        return stdout;
    // A path that failed is remembered with standard error as its stream,
    // so that the failure is reported once, not for every context.
    for (int i = 0; i < gNumOpened; i++)
        if (!strcmp(gOpened[i].path, v))
            return gOpened[i].f;
    if (strlen(v) >= sizeof gOpened[0].path || gNumOpened == (int)(sizeof gOpened / sizeof gOpened[0])) {
        if (!gToldUnremembered)
            fprintf(stderr, "kelpan: cannot trace to %s (%s); tracing to standard error\n", v,
                    strlen(v) >= sizeof gOpened[0].path ? "path too long" : "too many trace files");
        gToldUnremembered = true;
        return stderr;
    }
    FILE *f = fopen(v, "w");
    if (f) {
        setvbuf(f, nullptr, _IOLBF, 0);
    } else {
        fprintf(stderr, "kelpan: cannot open trace file %s (%s); tracing to standard error\n", v, strerror(errno));
        f = stderr;
    }
    snprintf(gOpened[gNumOpened].path, sizeof gOpened[0].path, "%s", v);
    gOpened[gNumOpened].f = f;
    gNumOpened++;
    return f;
}

// --- formatting --------------------------------------------------------------
// One output line. Vectors can make it long (a pixel map of thousands of
// entries): it grows on the heap, and is cut short only when the heap
// refuses.
struct Line {
    char small[1024];
    char *buf = small;
    size_t cap = sizeof small;
    size_t len = 0;
    Line() { small[0] = 0; }
    ~Line()
    {
        if (buf != small)
            free(buf);
    }
    Line(const Line &) = delete;
    Line &operator=(const Line &) = delete;
    bool reserve(size_t more)
    {
        if (len + more < cap)
            return true;
        size_t want = cap;
        while (len + more >= want)
            want *= 2;
        char *b = (char *)malloc(want);
        if (!b)
            return false;
        memcpy(b, buf, len + 1);
        if (buf != small)
            free(buf);
        buf = b;
        cap = want;
        return true;
    }
    void add(const char *fmt, ...) __attribute__((format(printf, 2, 3)))
    {
        va_list ap;
        va_start(ap, fmt);
        char piece[64];
        int n = vsnprintf(piece, sizeof piece, fmt, ap);
        va_end(ap);
        if (n <= 0)
            return;
        if ((size_t)n < sizeof piece) {
            append(piece, (size_t)n);
            return;
        }
        if (!reserve((size_t)n + 1))
            return;
        va_start(ap, fmt);
        vsnprintf(buf + len, cap - len, fmt, ap);
        va_end(ap);
        len += (size_t)n;
    }
    void append(const char *p, size_t n)
    {
        if (!reserve(n + 1))
            return;
        memcpy(buf + len, p, n);
        len += n;
        buf[len] = 0;
    }
};

// Floating-point values in the shortest form that reads back to the same
// value, so that a trace replays exactly.
template <typename F>
void addFloat(Line &l, F v)
{
    char b[64];
    std::to_chars_result r = std::to_chars(b, b + sizeof b, v);
    if (r.ec == std::errc())
        l.append(b, (size_t)(r.ptr - b));
}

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

bool startsWith(const char *s, const char *prefix) { return !strncmp(s, prefix, strlen(prefix)); }

// The digit after a prefix of the slot name ("Vertex3fv": 3), or 0.
int sizeAfter(const char *slot, const char *prefix)
{
    if (!startsWith(slot, prefix))
        return 0;
    const char c = slot[strlen(prefix)];
    return c >= '1' && c <= '4' ? c - '0' : 0;
}

template <size_t N>
constexpr std::pair<const char *const *, unsigned> names(const char *const (&t)[N])
{
    return {t, (unsigned)N};
}

// The names of the values below 0x0100 that argument i of the slot can
// take: they depend on what the argument is (0 is GL_POINTS to a drawing
// command, GL_ZERO to a blend factor, GL_NONE to a colour buffer).
std::pair<const char *const *, unsigned> smallEnumNames(const char *slot, int i)
{
    if (i == 0 && (!strcmp(slot, "Begin") || startsWith(slot, "DrawArrays") || !strcmp(slot, "DrawElements")))
        return names(kTracePrimitiveNames);
    if (!strcmp(slot, "BlendFunc"))
        return names(kTraceZeroOneNames);
    if (!strcmp(slot, "StencilOp"))
        return {kTraceZeroOneNames, 1};
    if (!strcmp(slot, "DrawBuffer") || !strcmp(slot, "ReadBuffer"))
        return names(kTraceNoneNames);
    return {nullptr, 0};
}

// An enumerant: its name, or its number where it has none.
void addEnum(Line &l, const char *slot, int i, unsigned long long v)
{
    if (v < 0x100) {
        const auto [small, count] = smallEnumNames(slot, i);
        if (v < count)
            l.add("%s", small[v]);
        else
            l.add("%u", (unsigned)v);
    } else if (const char *name = v <= 0xFFFFFFFFu ? enumName((unsigned)v) : nullptr) {
        l.add("%s", name);
    } else {
        l.add("0x%04llX", v);
    }
}

// Integer arguments that carry an enumerant: the value of a parameter
// whose values are names, and an internal format other than a count.
bool intIsEnum(const char *slot, int i, const long long *iv)
{
    if (i == 2 && (!strcmp(slot, "TexImage1D") || !strcmp(slot, "TexImage2D")))
        return iv[2] >= 0x100;
    if (!strcmp(slot, "TexParameteri") && i == 2)
        return iv[1] == GL_TEXTURE_MIN_FILTER || iv[1] == GL_TEXTURE_MAG_FILTER || iv[1] == GL_TEXTURE_WRAP_S ||
               iv[1] == GL_TEXTURE_WRAP_T || iv[1] == GL_TEXTURE_WRAP_R_EXT;
    if (!strcmp(slot, "TexEnvi") && i == 2)
        return iv[1] == GL_TEXTURE_ENV_MODE;
    if (!strcmp(slot, "TexGeni") && i == 2)
        return iv[1] == GL_TEXTURE_GEN_MODE;
    if (!strcmp(slot, "Fogi") && i == 1)
        return iv[0] == GL_FOG_MODE;
    return false;
}

// A mask: the names of its bits joined with |, what is left in hex. The
// bits glClear takes are the buffer bits alone; a mask holding all of
// glPushAttrib's bits shows as GL_ALL_ATTRIB_BITS.
void addMask(Line &l, const char *slot, unsigned v)
{
    const bool client = !strcmp(slot, "PushClientAttrib");
    const __glTraceEnumName *bits = client ? kTraceClientAttribBits : kTraceAttribBits;
    const size_t count = client ? sizeof kTraceClientAttribBits / sizeof kTraceClientAttribBits[0]
                                : sizeof kTraceAttribBits / sizeof kTraceAttribBits[0];
    const unsigned named = !strcmp(slot, "Clear")
                               ? (unsigned)(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT |
                                            GL_ACCUM_BUFFER_BIT)
                               : ~0u;
    if (!v) {
        l.add("0");
        return;
    }
    bool first = true;
    auto add = [&](const char *name) {
        l.add(first ? "%s" : "|%s", name);
        first = false;
    };
    if (!strcmp(slot, "PushAttrib") && (v & GL_ALL_ATTRIB_BITS) == GL_ALL_ATTRIB_BITS) {
        add("GL_ALL_ATTRIB_BITS");
        v &= ~(unsigned)GL_ALL_ATTRIB_BITS;
    } else if (client && v == GL_CLIENT_ALL_ATTRIB_BITS) {
        add("GL_CLIENT_ALL_ATTRIB_BITS");
        v = 0;
    }
    for (size_t k = 0; k < count; k++)
        if ((v & bits[k].value & named) == bits[k].value) {
            add(bits[k].name);
            v &= ~bits[k].value;
        }
    if (v)
        l.add(first ? "0x%X" : "|0x%X", v);
}

// How many values a pointer argument of the slot points at, as the command
// itself reads them (the count follows from the command, an enumerant or a
// size argument; iv holds the integer arguments by position). -1: not a
// vector to show (client arrays, images, evaluator control points, and
// anything the command would not read).
long long vectorCount(const char *slot, const long long *iv)
{
    // The vector forms end in v; IndexPointer and the like hand over
    // client arrays, read later.
    const size_t len = strlen(slot);
    const bool vectorForm = len > 0 && slot[len - 1] == 'v';
    if (!strcmp(slot, "EdgeFlagv") || (vectorForm && startsWith(slot, "Index")))
        return 1;
    if (startsWith(slot, "Rect"))
        return 2;
    if (startsWith(slot, "Normal3"))
        return 3;
    static const char *const sized[] = {"Vertex", "Color", "TexCoord", "RasterPos", "EvalCoord"};
    for (const char *p : sized)
        if (int k = sizeAfter(slot, p))
            return k;
    if (startsWith(slot, "LoadMatrix") || startsWith(slot, "MultMatrix"))
        return 16;
    // A parameter that the command does not know is not read, by it or
    // here: only the names it takes have a count.
    if (!strcmp(slot, "ClipPlane"))
        return iv[0] >= GL_CLIP_PLANE0 && iv[0] <= GL_CLIP_PLANE5 ? 4 : -1;
    if (!strcmp(slot, "PolygonStipple"))
        return 128;
    if (startsWith(slot, "LightModel")) {
        if (iv[0] == GL_LIGHT_MODEL_AMBIENT)
            return 4;
        return iv[0] == GL_LIGHT_MODEL_LOCAL_VIEWER || iv[0] == GL_LIGHT_MODEL_TWO_SIDE ? 1 : -1;
    }
    if (startsWith(slot, "Light")) {
        if (iv[1] >= GL_AMBIENT && iv[1] <= GL_POSITION)
            return 4;
        if (iv[1] == GL_SPOT_DIRECTION)
            return 3;
        return iv[1] >= GL_SPOT_EXPONENT && iv[1] <= GL_QUADRATIC_ATTENUATION ? 1 : -1;
    }
    if (startsWith(slot, "Material")) {
        switch (iv[1]) {
        case GL_AMBIENT: case GL_DIFFUSE: case GL_SPECULAR: case GL_EMISSION: case GL_AMBIENT_AND_DIFFUSE:
            return 4;
        case GL_SHININESS:
            return 1;
        case GL_COLOR_INDEXES:
            return 3;
        default:
            return -1;
        }
    }
    if (startsWith(slot, "Fog")) {
        if (iv[0] == GL_FOG_COLOR)
            return 4;
        return iv[0] >= GL_FOG_INDEX && iv[0] <= GL_FOG_MODE ? 1 : -1;
    }
    if (startsWith(slot, "TexEnv")) {
        if (iv[1] == GL_TEXTURE_ENV_COLOR)
            return 4;
        return iv[1] == GL_TEXTURE_ENV_MODE ? 1 : -1;
    }
    if (startsWith(slot, "TexGen")) {
        if (iv[1] == GL_OBJECT_PLANE || iv[1] == GL_EYE_PLANE)
            return 4;
        return iv[1] == GL_TEXTURE_GEN_MODE ? 1 : -1;
    }
    if (startsWith(slot, "TexParameter")) {
        switch (iv[1]) {
        case GL_TEXTURE_BORDER_COLOR:
            return 4;
        case GL_TEXTURE_MIN_FILTER: case GL_TEXTURE_MAG_FILTER: case GL_TEXTURE_WRAP_S: case GL_TEXTURE_WRAP_T:
        case GL_TEXTURE_WRAP_R_EXT: case GL_TEXTURE_PRIORITY:
            return 1;
        default:
            return -1;
        }
    }
    if (startsWith(slot, "PixelMap")) {
        // Read only for a known map and an acceptable size.
        const long long map = iv[0], size = iv[1];
        if (map < GL_PIXEL_MAP_I_TO_I || map > GL_PIXEL_MAP_A_TO_A || size < 0)
            return -1;
        if (map <= GL_PIXEL_MAP_I_TO_A && (size & (size - 1)))
            return -1;
        return size;
    }
    if (!strcmp(slot, "DeleteTextures") || !strcmp(slot, "PrioritizeTextures") ||
        !strcmp(slot, "AreTexturesResident") || !strcmp(slot, "CallLists"))
        return iv[0] >= 0 ? iv[0] : -1;
    return -1;
}

// The elements of a vector, in braces.
template <typename E>
void addElements(Line &l, const E *p, long long n, bool boolean)
{
    l.append("{", 1);
    for (long long k = 0; k < n; k++) {
        if (k)
            l.append(", ", 2);
        E e;
        memcpy(&e, p + k, sizeof e); // client data may be unaligned
        if constexpr (std::is_floating_point_v<E>) {
            addFloat(l, e);
        } else if constexpr (std::is_signed_v<E>) {
            l.add("%lld", (long long)e);
        } else {
            if (boolean && e <= 1)
                l.add("%s", e ? "GL_TRUE" : "GL_FALSE");
            else
                l.add("%llu", (unsigned long long)e);
        }
    }
    l.append("}", 1);
}

// The names of glCallLists, in the type its second argument gives.
void addListNames(Line &l, const void *p, long long n, long long type)
{
    switch (type) {
    case GL_BYTE: addElements(l, (const GLbyte *)p, n, false); return;
    case GL_UNSIGNED_BYTE: addElements(l, (const GLubyte *)p, n, false); return;
    case GL_SHORT: addElements(l, (const GLshort *)p, n, false); return;
    case GL_UNSIGNED_SHORT: addElements(l, (const GLushort *)p, n, false); return;
    case GL_INT: addElements(l, (const GLint *)p, n, false); return;
    case GL_UNSIGNED_INT: addElements(l, (const GLuint *)p, n, false); return;
    case GL_FLOAT: addElements(l, (const GLfloat *)p, n, false); return;
    case GL_2_BYTES: addElements(l, (const GLubyte *)p, 2 * n, false); return;
    case GL_3_BYTES: addElements(l, (const GLubyte *)p, 3 * n, false); return;
    case GL_4_BYTES: addElements(l, (const GLubyte *)p, 4 * n, false); return;
    default: l.add("%p", p); return;
    }
}

template <typename T>
void formatArg(Line &l, const char *slot, const char *params, int i, T v, const long long *iv)
{
    if (i)
        l.add(", ");
    char type[32];
    declaredType(params, i, type, sizeof type);
    if constexpr (std::is_pointer_v<T>) {
        using E = std::remove_pointer_t<T>;
        // What the command reads is shown as values; what it writes, or
        // keeps to read later, as the address.
        long long n = std::is_const_v<E> && v ? vectorCount(slot, iv) : -1;
        if (!v) {
            l.add("NULL");
        } else if (n < 0) {
            l.add("%p", (const void *)v);
        } else if constexpr (std::is_void_v<E>) {
            addListNames(l, v, n, iv[1]);
        } else if constexpr (std::is_arithmetic_v<std::remove_const_t<E>>) {
            addElements(l, v, n, !strcmp(type, "GLboolean"));
        } else {
            l.add("%p", (const void *)v);
        }
    } else if constexpr (std::is_floating_point_v<T>) {
        addFloat(l, v);
    } else if constexpr (std::is_same_v<T, GLboolean>) {
        if (!strcmp(type, "GLboolean") && v <= 1)
            l.add("%s", v ? "GL_TRUE" : "GL_FALSE");
        else
            l.add("%u", (unsigned)v);
    } else if constexpr (std::is_unsigned_v<T>) {
        if (!strcmp(type, "GLenum"))
            addEnum(l, slot, i, (unsigned long long)v);
        else if (!strcmp(type, "GLbitfield"))
            addMask(l, slot, (unsigned)v);
        else
            l.add("%llu", (unsigned long long)v);
    } else if (v >= 0 && intIsEnum(slot, i, iv)) {
        addEnum(l, slot, i, (unsigned long long)v);
    } else {
        l.add("%lld", (long long)v);
    }
}

template <typename T>
long long integerValue(T v)
{
    if constexpr (std::is_integral_v<T>)
        return (long long)v;
    else
        return 0;
}

template <typename... A>
void traceCall([[maybe_unused]] const char *slot, const char *glname, [[maybe_unused]] const char *params,
               A... args)
{
    Line l;
    l.add("%s(", glname);
    // The integer arguments by position: vector lengths follow from them.
    [[maybe_unused]] long long iv[sizeof...(A) + 2] = {integerValue(args)..., 0, 0};
    int i = 0;
    (formatArg(l, slot, params, i++, args, iv), ...);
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
    return insideBeginEnd(gc) ? gc->inProc : gc->outProc;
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
    gc->execProc = insideBeginEnd(gc) ? gc->inProc : gc->outProc;
    gc->execVex7ProcPtr = &gc->execProc;
    gc->execGlobalProcPtr = &gc->execProc;
    if (gc == __gl.context) {
        *gc->vex7ProcPtr = gc->procTables.trace;
        *gc->globalProcPtr = gc->procTables.trace;
    }
}

} // extern "C"
