/* The fetches of the vertex-array family: the attribute steps as the
 * attribute commands do them, FastFetch for the fixed float formats and
 * GeneralFetch for every format. Each stores one element into a buffer
 * entry and updates the current values. */
#ifndef KELPAN_ARRAY_FETCH_H
#define KELPAN_ARRAY_FETCH_H

#include "kelpan/context.h"
#include "array/array_formats.h"
#include "geometry/assembly.h"
#include "geometry/conversions.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kgl_array {

/* --- the attribute steps, as the attribute commands do them ------------------- */

/* The edge flag a vertex takes without an edge-flag array: what the vertex
 * entry of the current vertex state stores. */
inline GLubyte edgeOfState(const __glContextRec *gc)
{
    return (gc->vertexstate & __GL_VS_EDGE) ? gc->state.current.edgeTag : 0;
}

/* The ring positions the attribute steps move: the vertex machine's own
 * (R is __glVertexMachineRec), or a copy that a batch keeps in registers
 * and puts back at its end (R is Rings), so that no vertex waits for the
 * store of the one before. */
struct Rings {
    GLuint nN, normaladj, nC, coloradj; /* words: no byte merges per vertex */
    explicit Rings(const __glVertexMachineRec *vx)
        : nN(vx->nN), normaladj(vx->normaladj), nC(vx->nC), coloradj(vx->coloradj)
    {
    }
    void put(__glVertexMachineRec *vx) const
    {
        vx->nN = (GLubyte)nN;
        vx->normaladj = (GLubyte)normaladj;
        vx->nC = (GLubyte)nC;
        vx->coloradj = (GLubyte)coloradj;
    }
};

/* An unlit RGBA colour: the float colour overwrites the current ring slot,
 * the packed word becomes the current colour (glColor's _RGB entries). */
template <class R>
[[gnu::always_inline]] inline GLuint unlitColor(__glContextRec *gc, __glVertexMachineRec *vx, const R &r,
                                                const __glColor &f, GLuint packed, bool four)
{
    vx->matcolor[r.nC] = f;
    gc->state.current.color = packed;
    gc->constcolor = GL_FALSE;
    if (four && (packed >> 24) != 255u)
        gc->useAlpha = GL_TRUE;
    return packed;
}

/* A lit colour: into the next ring slot unless the current one is free
 * (glColor's _RGB_lit entries). */
template <class R>
[[gnu::always_inline]] inline void litColor(__glContextRec *gc, __glVertexMachineRec *vx, R &r, const __glColor &f,
                                            bool opaque)
{
    const GLuint s = (GLuint)(r.nC + r.coloradj) & 63u;
    vx->matcolor[s] = f;
    r.coloradj = 0;
    r.nC = (GLubyte)s;
    if (!opaque)
        gc->useAlpha = GL_TRUE;
}

/* A normal into the next ring slot unless the current one is free
 * (glNormal). */
template <class R>
[[gnu::always_inline]] inline void setNormal(__glVertexMachineRec *vx, R &r, __glFloat x, __glFloat y, __glFloat z)
{
    const GLuint s = (GLuint)(r.nN + r.normaladj) & 63u;
    __glCoord3 *n = &vx->normal[s];
    n->x = x;
    n->y = y;
    n->z = z;
    r.normaladj = 0;
    r.nN = (GLubyte)s;
}

/* The same from three floats in client memory. */
template <class R>
[[gnu::always_inline]] inline void setNormal(__glVertexMachineRec *vx, R &r, const GLubyte *p)
{
    const GLuint s = (GLuint)(r.nN + r.normaladj) & 63u;
    std::memcpy(&vx->normal[s], p, sizeof(__glCoord3));
    r.normaladj = 0;
    r.nN = (GLubyte)s;
}

/* What every vertex takes of the current state once its own attributes
 * are in: the ring entries (a later colour or normal takes a fresh slot)
 * and, without lighting, the packed colour. */
template <class R>
[[gnu::always_inline]] inline void takeRings(R &r, __glVertexRec *v)
{
    v->nindex = (GLubyte)r.nN;
    r.normaladj = 1;
    v->cindex = (GLubyte)r.nC;
    r.coloradj = 1;
}

/* --- the fast fetch ------------------------------------------------------------ */

static_assert(offsetof(__glVertexRec, state) == 0 && offsetof(__glVertexRec, nindex) == 2 &&
                  offsetof(__glVertexRec, cindex) == 3 && sizeof(PackedState) == 2,
              "the state word and the ring indices are the first four bytes of an entry");

/* When a call sets the current values: kFromLast once, from the last
 * element of the call (glDrawArrays and glDrawElements leave them so), or
 * kPerElement per element (glArrayElement). The lit rings take every
 * element either way. */
enum CurrentValues : bool { kPerElement = false, kFromLast = true };

template <bool Lit, int V, int C, int T, bool N, CurrentValues Defer = kPerElement>
struct FastFetch {
    static constexpr bool kW = false;
    GLubyte edge;
    GLubyte state; /* the vertex state: what the vertex entries would store */

    explicit FastFetch(const __glContextRec *gc) : edge(edgeOfState(gc)), state(gc->vertexstate) {}

    static constexpr bool hasVertex() { return V != V_NONE; }

    [[gnu::always_inline]] static __glCoord texCoord(const ArraySet &a, ptrdiff_t e)
    {
        const GLubyte *p = elementAt(a.texCoord, a.texCoordSkip, e);
        __glCoord t;
        if constexpr (T == T_2F) {
            GLfloat f[2];
            std::memcpy(f, p, sizeof f);
            t.x = f[0];
            t.y = f[1];
            t.z = 0.0f;
            t.w = 1.0f;
        } else {
            std::memcpy(&t, p, sizeof t);
        }
        return t;
    }

    /* The element's colour as floats and packed (the one packer), and
     * whether its alpha is full. */
    [[gnu::always_inline]] static void color(const ArraySet &a, ptrdiff_t e, __glColor *f, GLuint *packed,
                                             bool *opaque)
    {
        const GLubyte *p = elementAt(a.color, a.colorSkip, e);
        if constexpr (C == C_4UB) {
            GLubyte b[4];
            std::memcpy(b, p, 4);
            f->r = (__glFloat)b[0] * kgl_conv::kByteScale;
            f->g = (__glFloat)b[1] * kgl_conv::kByteScale;
            f->b = (__glFloat)b[2] * kgl_conv::kByteScale;
            f->a = (__glFloat)b[3] * kgl_conv::kByteScale;
            // Bytes r, g, b, a in memory; the packed word is a, r, g, b from
            // the top.
            *packed = std::rotr(__builtin_bswap32(load<GLuint>(p)), 8);
            *opaque = b[3] == 255;
        } else {
            constexpr int n = (C == C_3F) ? 3 : 4;
            GLfloat c[4] = {0, 0, 0, 1.0f};
            std::memcpy(c, p, n * sizeof(GLfloat));
            f->r = c[0];
            f->g = c[1];
            f->b = c[2];
            f->a = c[3];
            if constexpr (!Lit)
                *packed = (n == 4) ? ClampPackColor4_Sat(f->r, f->g, f->b, f->a)
                                   : ClampPackColor3MaxAlpha_Sat(f->r, f->g, f->b);
            *opaque = n == 3 || (Lit ? f->a == 1.0f : (*packed >> 24) == 255u);
        }
    }

    /* The current values from element e and, with v, the vertex's
     * attributes. */
    template <bool Store>
    [[gnu::always_inline]] void attributes(__glContextRec *gc, __glVertexMachineRec *vx, const ArraySet &a,
                                           ptrdiff_t e, __glVertexRec *v) const
    {
        attributesIn<Store>(gc, vx, *vx, a, e, v);
    }

    template <bool Store, class R>
    [[gnu::always_inline]] void attributesIn(__glContextRec *gc, __glVertexMachineRec *vx, R &r, const ArraySet &a,
                                             ptrdiff_t e, __glVertexRec *v) const
    {
        constexpr bool toCurrent = !(Store && Defer);
        if constexpr (T != T_NONE) {
            if constexpr (toCurrent)
                gc->state.current.texture = texCoord(a, e);
            else
                v->texture = texCoord(a, e);
        }
        // The current texture coordinates, as the vertex entries of a state
        // that uses them store them.
        if constexpr (Store && T != T_NONE && toCurrent)
            v->texture = gc->state.current.texture;
        if constexpr (Store && T == T_NONE)
            if (state & __GL_VS_TEX)
                v->texture = gc->state.current.texture;
        if constexpr (C != C_NONE) {
            __glColor f;
            GLuint packed = 0;
            bool opaque;
            color(a, e, &f, &packed, &opaque);
            if constexpr (Lit) {
                litColor(gc, vx, r, f, opaque);
            } else if constexpr (toCurrent) {
                const GLuint pc = unlitColor(gc, vx, r, f, packed, C != C_3F);
                if constexpr (Store)
                    v->frontColor.Pack = pc;
            } else {
                // constcolor is cleared once per run.
                v->frontColor.Pack = packed;
                if (!opaque)
                    gc->useAlpha = GL_TRUE;
            }
        } else if constexpr (Store && !Lit) {
            v->frontColor.Pack = gc->state.current.color;
        }
        if constexpr (N) {
            setNormal(vx, r, elementAt(a.normal, a.normalSkip, e));
        }
    }

    /* After the last element of a deferring call: the current values it
     * leaves (the lit rings are current already). */
    void finish(__glContextRec *gc, const ArraySet &a, ptrdiff_t e) const
    {
        if constexpr (Defer) {
            if constexpr (T != T_NONE)
                gc->state.current.texture = texCoord(a, e);
            if constexpr (!Lit && C != C_NONE) {
                __glColor f;
                GLuint packed = 0;
                bool opaque;
                color(a, e, &f, &packed, &opaque);
                unlitColor(gc, &gc->vertex, gc->vertex, f, packed, C != C_3F);
            }
        }
    }

    [[gnu::always_inline]] void vertex(__glContextRec *gc, __glVertexMachineRec *vx, __glVertexRec *v,
                                       const ArraySet &a, ptrdiff_t e) const
    {
        clearConstColor(gc);
        vertexIn(gc, vx, *vx, v, a, e);
    }

    /* Vertices that take their colours from the array, unlit, and keep
     * them without setting the current colour: lines must draw them per
     * vertex. */
    static void clearConstColor(__glContextRec *gc)
    {
        if constexpr (!Lit && C != C_NONE && Defer)
            gc->constcolor = GL_FALSE;
    }

    template <class R>
    [[gnu::always_inline]] void vertexIn(__glContextRec *gc, __glVertexMachineRec *vx, R &r, __glVertexRec *v,
                                         const ArraySet &a, ptrdiff_t e) const
    {
        static_assert(V != V_NONE);
        // The slot in one store: (x, y, z or 0, 1).
        const GLubyte *p = elementAt(a.vertex, a.vertexSkip, e);
        const kgl_geom::LaneF c = {load<GLfloat>(p), load<GLfloat>(p + 4), V == V_3F ? load<GLfloat>(p + 8) : 0.0f,
                                   1.0f};
        std::memcpy(&vx->obj[v->gindex], &c, sizeof c);
        attributesIn<true>(gc, vx, r, a, e, v);
        // The edge flag is the low byte of the state word (the validated
        // flag cleared with it); with the ring indices after it, the first
        // four bytes of the entry are one store.
        if (Lit || (state & __GL_VS_TEX)) {
            const GLuint head = (GLuint)edge | ((GLuint)r.nN << 16) | ((GLuint)r.nC << 24);
            std::memcpy(v, &head, sizeof head);
            r.normaladj = 1;
            r.coloradj = 1;
        } else {
            v->state.Clear = edge;
        }
    }

    /* n vertices into the entries from v, elements src(k) on: the ring
     * positions stay in registers for the run. */
    template <class Source>
    [[gnu::always_inline]] void run(__glContextRec *gc, __glVertexMachineRec *vx, __glVertexRec *v,
                                    const ArraySet &a, Source src, ptrdiff_t k, GLint n) const
    {
        // Local copies: nothing the loop stores can then be taken to change
        // them, so they stay in registers.
        const FastFetch f = *this;
        const ArraySet b = a;
        clearConstColor(gc);
        Rings r(vx);
        for (GLint i = 0; i < n; ++i)
            f.vertexIn(gc, vx, r, v + i, b, src(k + i));
        r.put(vx);
    }
};

/* The fast fetch of slot S of the fast format index. */
template <unsigned S, CurrentValues Defer = kPerElement>
using FastFetchOf = FastFetch<slotLit(S) != 0, (int)slotV(S), (int)slotC(S), (int)slotT(S), slotN(S) != 0, Defer>;

/* --- the general fetch ---------------------------------------------------------- */

/* A component type of the arrays, for the per-vertex switches. */
enum CompType : GLubyte { CT_BYTE, CT_UBYTE, CT_SHORT, CT_USHORT, CT_INT, CT_UINT, CT_FLOAT, CT_DOUBLE };

template <class T>
[[gnu::always_inline]] inline void readFloats(const GLubyte *p, int n, __glFloat *out)
{
    for (int i = 0; i < n; ++i)
        out[i] = (__glFloat)load<T>(p + i * (ptrdiff_t)sizeof(T));
}

inline void readAsFloats(CompType t, const GLubyte *p, int n, __glFloat *out)
{
    switch (t) {
    case CT_BYTE: readFloats<GLbyte>(p, n, out); break;
    case CT_UBYTE: readFloats<GLubyte>(p, n, out); break;
    case CT_SHORT: readFloats<GLshort>(p, n, out); break;
    case CT_USHORT: readFloats<GLushort>(p, n, out); break;
    case CT_INT: readFloats<GLint>(p, n, out); break;
    case CT_UINT: readFloats<GLuint>(p, n, out); break;
    case CT_FLOAT: readFloats<GLfloat>(p, n, out); break;
    case CT_DOUBLE: readFloats<GLdouble>(p, n, out); break;
    }
}

/* The same, 1 to 4 components over the defaults in d, returned in
 * registers: a per-vertex read through a small array would have its wide
 * reload wait for the narrow stores that filled it. */
template <class T>
[[gnu::always_inline]] inline kgl_geom::LaneF readLanes(const GLubyte *p, int n, const kgl_geom::LaneF &d)
{
    constexpr ptrdiff_t s = sizeof(T);
    const __glFloat c0 = (__glFloat)load<T>(p);
    const __glFloat c1 = n > 1 ? (__glFloat)load<T>(p + s) : d[1];
    const __glFloat c2 = n > 2 ? (__glFloat)load<T>(p + 2 * s) : d[2];
    const __glFloat c3 = n > 3 ? (__glFloat)load<T>(p + 3 * s) : d[3];
    return kgl_geom::LaneF{c0, c1, c2, c3};
}

[[gnu::always_inline]] inline kgl_geom::LaneF readAsLanes(CompType t, const GLubyte *p, int n,
                                                          const kgl_geom::LaneF &d)
{
    switch (t) {
    case CT_BYTE: return readLanes<GLbyte>(p, n, d);
    case CT_UBYTE: return readLanes<GLubyte>(p, n, d);
    case CT_SHORT: return readLanes<GLshort>(p, n, d);
    case CT_USHORT: return readLanes<GLushort>(p, n, d);
    case CT_INT: return readLanes<GLint>(p, n, d);
    case CT_UINT: return readLanes<GLuint>(p, n, d);
    case CT_FLOAT: return readLanes<GLfloat>(p, n, d);
    default: return readLanes<GLdouble>(p, n, d);
    }
}

constexpr kgl_geom::LaneF kLanes0001 = {0.0f, 0.0f, 0.0f, 1.0f};

/* An integer colour: the bytes of glColor's integer entries, and their
 * floats. */
template <class T>
[[gnu::always_inline]] inline void colorBytes(const GLubyte *p, int n, GLuint *b)
{
    // Constant indices, so that b can live in registers.
    constexpr ptrdiff_t s = sizeof(T);
    b[0] = Comp<T>::byte(load<T>(p));
    b[1] = Comp<T>::byte(load<T>(p + s));
    b[2] = Comp<T>::byte(load<T>(p + 2 * s));
    b[3] = n == 4 ? Comp<T>::byte(load<T>(p + 3 * s)) : 255u;
}

template <class T>
[[gnu::always_inline]] inline __glFloat normalFrom(const GLubyte *p, int i)
{
    return kgl_conv::normalComp(load<T>(p + i * (ptrdiff_t)sizeof(T)));
}

struct GeneralFetch {
    static constexpr bool kW = false; /* decided per call: vertexSize */
    GLubyte vertexSize = 0, normalType = 0, colorSize = 0, texSize = 0;
    CompType vertexType = CT_FLOAT, colorType = CT_FLOAT, texType = CT_FLOAT, indexType = CT_FLOAT;
    bool hasNormal = false, hasColor = false, hasIndex = false, hasEdge = false, lit = false;
    GLubyte edge = 0;

    /* From the slow format word (already masked). */
    GeneralFetch(const __glContextRec *gc, GLuint word) : lit(gc->state.enables.lighting.lighting != 0)
    {
        edge = edgeOfState(gc);
        static constexpr CompType kVT[4] = {CT_SHORT, CT_INT, CT_FLOAT, CT_DOUBLE};
        static constexpr CompType kCT[8] = {CT_BYTE, CT_UBYTE, CT_SHORT, CT_USHORT,
                                            CT_INT,  CT_UINT,  CT_FLOAT, CT_DOUBLE};
        static constexpr CompType kIT[5] = {CT_UBYTE, CT_SHORT, CT_INT, CT_FLOAT, CT_DOUBLE};
        static constexpr CompType kNT[5] = {CT_BYTE, CT_SHORT, CT_INT, CT_FLOAT, CT_DOUBLE};
        const GLuint v = word & 0xF;
        if (v >= 1 && v <= 12) {
            vertexType = kVT[(v - 1) / 3];
            vertexSize = (GLubyte)((v - 1) % 3 + 2);
        }
        const GLuint n = (word >> 4) & 7;
        if (n >= 1 && n <= 5) {
            hasNormal = true;
            normalType = (GLubyte)kNT[n - 1];
        }
        const GLuint c = (word >> 7) & 0x1F;
        if (c >= 1 && c <= 16) {
            hasColor = true;
            colorType = kCT[(c - 1) % 8];
            colorSize = (GLubyte)((c - 1) / 8 + 3);
        } else if (c >= 17 && c <= 21) {
            hasIndex = true;
            indexType = kIT[c - 17];
        }
        const GLuint t = (word >> 12) & 0x1F;
        if (t >= 1 && t <= 16) {
            texType = kVT[(t - 1) % 4];
            texSize = (GLubyte)((t - 1) / 4 + 1);
        }
        hasEdge = (word & 0x20000) != 0;
    }

    bool hasVertex() const { return vertexSize != 0; }
    bool fourComponents() const { return vertexSize == 4; }
    void finish(__glContextRec *, const ArraySet &, ptrdiff_t) const {}

    [[gnu::always_inline]] void color(__glContextRec *gc, __glVertexMachineRec *vx, const GLubyte *p,
                                      __glVertexRec *v) const
    {
        const int n = colorSize;
        __glColor f;
        if (colorType == CT_FLOAT || colorType == CT_DOUBLE) {
            const kgl_geom::LaneF c = readAsLanes(colorType, p, n, kLanes0001);
            f = {c[0], c[1], c[2], c[3]};
            if (lit) {
                litColor(gc, vx, *vx, f, n == 3 || f.a == 1.0f);
            } else {
                const GLuint packed =
                    (n == 4) ? ClampPackColor4_Sat(f.r, f.g, f.b, f.a) : ClampPackColor3MaxAlpha_Sat(f.r, f.g, f.b);
                const GLuint pc = unlitColor(gc, vx, *vx, f, packed, n == 4);
                if (v)
                    v->frontColor.Pack = pc;
            }
            return;
        }
        GLuint b[4] = {0, 0, 0, 255};
        switch (colorType) {
        case CT_BYTE: colorBytes<GLbyte>(p, n, b); break;
        case CT_UBYTE: colorBytes<GLubyte>(p, n, b); break;
        case CT_SHORT: colorBytes<GLshort>(p, n, b); break;
        case CT_USHORT: colorBytes<GLushort>(p, n, b); break;
        case CT_INT: colorBytes<GLint>(p, n, b); break;
        default: colorBytes<GLuint>(p, n, b); break;
        }
        f.r = (__glFloat)b[0] * kgl_conv::kByteScale;
        f.g = (__glFloat)b[1] * kgl_conv::kByteScale;
        f.b = (__glFloat)b[2] * kgl_conv::kByteScale;
        f.a = (n == 4) ? (__glFloat)b[3] * kgl_conv::kByteScale : 1.0f;
        if (lit) {
            litColor(gc, vx, *vx, f, b[3] == 255u);
        } else {
            const GLuint packed = (b[3] << 24) | (b[0] << 16) | (b[1] << 8) | b[2];
            const GLuint pc = unlitColor(gc, vx, *vx, f, packed, n == 4);
            if (v)
                v->frontColor.Pack = pc;
        }
    }

    /* A colour index: glIndex of the colour-index visual. The packed word
     * keeps 12.4 fixed point in its low 16 bits for every type. */
    void colorIndex(__glContextRec *gc, const GLubyte *p) const
    {
        GLuint fixed;
        __glFloat value;
        switch (indexType) {
        case CT_UBYTE: {
            const GLubyte i = load<GLubyte>(p);
            fixed = kgl_conv::fixedIndex(i);
            value = i;
            break;
        }
        case CT_SHORT: {
            const GLshort i = load<GLshort>(p);
            fixed = kgl_conv::fixedIndex(i);
            value = i;
            break;
        }
        case CT_INT: {
            const GLint i = load<GLint>(p);
            fixed = kgl_conv::fixedIndex(i);
            value = (__glFloat)i;
            break;
        }
        case CT_FLOAT: {
            const GLfloat i = load<GLfloat>(p);
            fixed = kgl_conv::fixedIndex(i);
            value = i;
            break;
        }
        default: {
            const GLdouble i = load<GLdouble>(p);
            fixed = kgl_conv::fixedIndex(i);
            value = (__glFloat)i;
            break;
        }
        }
        gc->state.current.userColorIndex = value;
        gc->constcolor = GL_FALSE;
        gc->state.current.color = fixed & 0xFFFFu;
    }

    [[gnu::always_inline]] void normal(__glVertexMachineRec *vx, const GLubyte *p) const
    {
        switch (normalType) {
        case CT_BYTE: normalOf<GLbyte>(vx, p); break;
        case CT_SHORT: normalOf<GLshort>(vx, p); break;
        case CT_INT: normalOf<GLint>(vx, p); break;
        case CT_FLOAT: normalOf<GLfloat>(vx, p); break;
        default: normalOf<GLdouble>(vx, p); break;
        }
    }

    template <class T>
    [[gnu::always_inline]] static void normalOf(__glVertexMachineRec *vx, const GLubyte *p)
    {
        setNormal(vx, *vx, normalFrom<T>(p, 0), normalFrom<T>(p, 1), normalFrom<T>(p, 2));
    }

    template <bool Store>
    [[gnu::always_inline]] void attributes(__glContextRec *gc, __glVertexMachineRec *vx, const ArraySet &a,
                                           ptrdiff_t e, __glVertexRec *v) const
    {
        if (hasEdge)
            gc->state.current.edgeTag = load<GLubyte>(elementAt(a.edgeFlag, a.edgeFlagSkip, e));
        if (texSize) {
            const kgl_geom::LaneF t =
                readAsLanes(texType, elementAt(a.texCoord, a.texCoordSkip, e), texSize, kLanes0001);
            std::memcpy(&gc->state.current.texture, &t, sizeof t);
        }
        if (hasColor)
            color(gc, vx, elementAt(a.color, a.colorSkip, e), Store ? v : nullptr);
        else if (hasIndex)
            colorIndex(gc, elementAt(a.index, a.indexSkip, e));
        if (hasNormal)
            normal(vx, elementAt(a.normal, a.normalSkip, e));
        if constexpr (Store) {
            v->texture = gc->state.current.texture;
            if (!hasColor && !lit)
                v->frontColor.Pack = gc->state.current.color;
            if (hasIndex)
                v->frontColor.Pack = gc->state.current.color;
            takeRings(*vx, v);
        }
    }

    [[gnu::always_inline]] void vertex(__glContextRec *gc, __glVertexMachineRec *vx, __glVertexRec *v,
                                       const ArraySet &a, ptrdiff_t e) const
    {
        const kgl_geom::LaneF c =
            readAsLanes(vertexType, elementAt(a.vertex, a.vertexSkip, e), vertexSize, kLanes0001);
        std::memcpy(&vx->obj[v->gindex], &c, sizeof c);
        v->state.Clear = 0;
        attributes<true>(gc, vx, a, e, v);
        v->state.Select.boundaryEdge =
            (hasEdge && (gc->vertexstate & __GL_VS_EDGE)) ? gc->state.current.edgeTag : edge;
    }

    template <class Source>
    void run(__glContextRec *gc, __glVertexMachineRec *vx, __glVertexRec *v, const ArraySet &a, Source src,
             ptrdiff_t k, GLint n) const
    {
        // Local copies, kept in registers (see FastFetch::run).
        const GeneralFetch f = *this;
        const ArraySet b = a;
        for (GLint i = 0; i < n; ++i)
            f.vertex(gc, vx, v + i, b, src(k + i));
    }
};

} // namespace kgl_array

#endif
