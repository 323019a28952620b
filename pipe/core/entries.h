/* Declarations of every dispatch entry, by the naming scheme of the tables:
 * each name gets exactly the type of its slot. Declaring a name that no
 * module defines costs nothing; referencing it fails at link time.
 *
 * The prefixes say which table an entry serves:
 *   _out_    outside glBegin/glEnd only;
 *   _in_     between glBegin and glEnd (the vertex variants add a suffix:
 *            _Color, _Edge, _Lit, _MatLit, _Tex and their combinations);
 *   _inv_    the same entry inside and outside glBegin/glEnd;
 *   _com_    compiles the command into the list being built;
 *   _trace_  logs the command, then calls the table it stands in for.
 * The colour entries add _RGB (RGBA), _RGB_lit (with lighting), _RGB_Sat
 * (saturating) and _cmap (colour index). The display-list replays of the
 * records are __glle_<Name> (list execute; see list/records.h). */
#ifndef KELPAN_ENTRIES_H
#define KELPAN_ENTRIES_H

#include "kelpan/slots.h"
#include <type_traits>

#define KGL_DECL_ENTRIES_(index, Name, glname, Ret, params, args, flags) \
    Ret _out_##Name params;                                               \
    Ret _inv_##Name params;                                               \
    Ret _in_##Name params;                                                \
    Ret _com_##Name params;                                               \
    Ret _trace_##Name params;

extern "C" {
KGL_SLOTS(KGL_DECL_ENTRIES_)
}
#undef KGL_DECL_ENTRIES_

/* The 24 vertex entries in the order of a vertex-variant record. */
#define KGL_VERTEX_SLOTS(X)                                                                    \
    X(vertex3f, Vertex3f) X(vertex3fv, Vertex3fv) X(vertex3d, Vertex3d) X(vertex3dv, Vertex3dv) \
    X(vertex3i, Vertex3i) X(vertex3iv, Vertex3iv) X(vertex3s, Vertex3s) X(vertex3sv, Vertex3sv) \
    X(vertex4f, Vertex4f) X(vertex4fv, Vertex4fv) X(vertex4d, Vertex4d) X(vertex4dv, Vertex4dv) \
    X(vertex4i, Vertex4i) X(vertex4iv, Vertex4iv) X(vertex4s, Vertex4s) X(vertex4sv, Vertex4sv) \
    X(vertex2f, Vertex2f) X(vertex2fv, Vertex2fv) X(vertex2d, Vertex2d) X(vertex2dv, Vertex2dv) \
    X(vertex2i, Vertex2i) X(vertex2iv, Vertex2iv) X(vertex2s, Vertex2s) X(vertex2sv, Vertex2sv)

/* The same with the variant suffix handed through. */
#define KGL_VERTEX_SLOTS_V(X, V)                                                               \
    X(vertex3f, Vertex3f, V) X(vertex3fv, Vertex3fv, V) X(vertex3d, Vertex3d, V)               \
    X(vertex3dv, Vertex3dv, V) X(vertex3i, Vertex3i, V) X(vertex3iv, Vertex3iv, V)             \
    X(vertex3s, Vertex3s, V) X(vertex3sv, Vertex3sv, V) X(vertex4f, Vertex4f, V)               \
    X(vertex4fv, Vertex4fv, V) X(vertex4d, Vertex4d, V) X(vertex4dv, Vertex4dv, V)             \
    X(vertex4i, Vertex4i, V) X(vertex4iv, Vertex4iv, V) X(vertex4s, Vertex4s, V)               \
    X(vertex4sv, Vertex4sv, V) X(vertex2f, Vertex2f, V) X(vertex2fv, Vertex2fv, V)             \
    X(vertex2d, Vertex2d, V) X(vertex2dv, Vertex2dv, V) X(vertex2i, Vertex2i, V)               \
    X(vertex2iv, Vertex2iv, V) X(vertex2s, Vertex2s, V) X(vertex2sv, Vertex2sv, V)

/* The 32 colour entries in the order of a colour-variant record. */
#define KGL_COLOR_SLOTS(X)                                                                     \
    X(Color3b) X(Color3bv) X(Color3d) X(Color3dv) X(Color3f) X(Color3fv) X(Color3i) X(Color3iv) \
    X(Color3s) X(Color3sv) X(Color3ub) X(Color3ubv) X(Color3ui) X(Color3uiv) X(Color3us)        \
    X(Color3usv) X(Color4b) X(Color4bv) X(Color4d) X(Color4dv) X(Color4f) X(Color4fv) X(Color4i) \
    X(Color4iv) X(Color4s) X(Color4sv) X(Color4ub) X(Color4ubv) X(Color4ui) X(Color4uiv)         \
    X(Color4us) X(Color4usv)

/* The ten index entries. */
#define KGL_INDEX_SLOTS(X) \
    X(Indexf) X(Indexfv) X(Indexd) X(Indexdv) X(Indexi) X(Indexiv) X(Indexs) X(Indexsv) X(Indexub) X(Indexubv)

/* The vertex variants: suffix of the entry names. The plain variant is
 * _Color and lives in the inside template itself. */
#define KGL_VERTEX_VARIANTS(X) \
    X(Edge) X(Lit) X(EdgeLit) X(MatLit) X(EdgeMatLit) X(Tex) X(EdgeTex) X(LitTex) X(EdgeLitTex) X(MatLitTex) X(EdgeMatLitTex)

#define KGL_FNTYPE(Slot) std::remove_pointer_t<decltype(__glProcTable::Slot)>

extern "C" {
#define KGL_DV_(member, Slot)                                                   \
    KGL_FNTYPE(Slot) _in_##Slot##_Color, _in_##Slot##_Edge,       \
        _in_##Slot##_Lit, _in_##Slot##_EdgeLit, _in_##Slot##_MatLit,             \
        _in_##Slot##_EdgeMatLit, _in_##Slot##_Tex, _in_##Slot##_EdgeTex,         \
        _in_##Slot##_LitTex, _in_##Slot##_EdgeLitTex, _in_##Slot##_MatLitTex,    \
        _in_##Slot##_EdgeMatLitTex;
KGL_VERTEX_SLOTS(KGL_DV_)
#undef KGL_DV_
#define KGL_DC_(Slot) \
    KGL_FNTYPE(Slot) _##Slot##_RGB, _##Slot##_RGB_lit, _##Slot##_RGB_Sat, _inv_##Slot##_cmap;
KGL_COLOR_SLOTS(KGL_DC_)
#undef KGL_DC_
#define KGL_DI_(Slot) KGL_FNTYPE(Slot) _inv_##Slot##_RGB, _inv_##Slot##_cmap;
KGL_INDEX_SLOTS(KGL_DI_)
#undef KGL_DI_

/* Entries whose names do not follow the slot names. */
void __glBeginPoints(GLenum mode);
void __glBeginLines(GLenum mode);
void __glBeginLLoop(GLenum mode);
void __glBeginLStrip(GLenum mode);
void __glBeginTriangles(GLenum mode);
void __glBeginTStrip(GLenum mode);
void __glBeginTFan(GLenum mode);
void __glBeginQuads(GLenum mode);
void __glBeginQStrip(GLenum mode);
void __glBeginPolygon(GLenum mode);
void __glBeginMoveDrawLStrip(GLenum mode);
void __glEndPoints(void);
void __glEndLines(void);
void __glEndLLoop(void);
void __glEndLStrip(void);
void __glEndTriangles(void);
void __glEndTStrip(void);
void __glEndTFan(void);
void __glEndQuads(void);
void __glEndQStrip(void);
void __glEndPolygon(void);
void __glEndMoveDrawLStrip(void);
void _out_BlendEquation(GLenum mode);
void _out_TexImage3D(GLenum, GLint, GLenum, GLsizei, GLsizei, GLsizei, GLint, GLenum, GLenum, const GLvoid *);
void _out_TexSubImage3D(GLenum, GLint, GLint, GLint, GLint, GLsizei, GLsizei, GLsizei, GLenum, GLenum,
                        const GLvoid *);
void _out_CopyTexSubImage3D(GLenum, GLint, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei);
void _com_BlendEquation(GLenum mode);
void _com_TexImage3D(GLenum, GLint, GLenum, GLsizei, GLsizei, GLsizei, GLint, GLenum, GLenum, const GLvoid *);
void _com_TexSubImage3D(GLenum, GLint, GLint, GLint, GLint, GLsizei, GLsizei, GLsizei, GLenum, GLenum,
                        const GLvoid *);
void _com_CopyTexSubImage3D(GLenum, GLint, GLint, GLint, GLint, GLint, GLint, GLsizei, GLsizei);
void QAV_NOOP(void);
}

/* The variant records the inside tables are assembled from. */
#define KGL_VP_MEMBER_(member, Slot) decltype(__glProcTable::Slot) member;
struct _vertexProcedures {
    KGL_VERTEX_SLOTS(KGL_VP_MEMBER_)
};
#define KGL_CP_MEMBER_(Slot) decltype(__glProcTable::Slot) Slot;
struct _colorProcedures {
    KGL_COLOR_SLOTS(KGL_CP_MEMBER_)
};

extern "C" {
extern const _vertexProcedures *const _in_ProcTables_Vertex[16];
extern const _colorProcedures *const _ProcTables_Color[16];
}

#endif
