/* The dispatch table's slots, in table order: the one list from which the
 * table type, the no-op and invalid-operation fillers, the gl entry points
 * and the trace forwarders are all generated, so that no entry can ever be
 * called through a type other than its own.
 *
 * Each slot is one line
 *   KGL_SLOT(index, Name, glname, RetType, (typed params), (arg names), flags)
 * where flags is KGL_API when an exported entry point `glname` exists and
 * KGL_GC for the graphics-context slots that have none (glname then repeats
 * Name, so that the argument is always an identifier). A slot without
 * arguments has the parameter list (void) and the argument list ().
 *
 * Use: define a macro X with the seven parameters and write KGL_SLOTS(X).
 * X sees flags already expanded (1 or 0); KGL_IF_API(flags, ...) and
 * KGL_IF_GC(flags, ...) keep their tail for one kind of slot only. */
#ifndef KELPAN_SLOTS_H
#define KELPAN_SLOTS_H

#include <GL/gl.h>
#include <stddef.h>

// Holds one ordered list of typed slots and expands it repeatedly through small generator macros,
// so that the dispatch table struct, the slot enum, the name and entry-point arrays and two
// ready-filled tables stay in step. Position in the struct comes from row order, while the enum
// takes the number written in the row, and compile-time checks tie the two together. In C++ the
// fillers then take their types from the finished struct, so the struct has to come before them. A
// change to the table starts with the list and this count; the generators follow from those.
#define KGL_SLOT_COUNT 368

// Has to stay the bare token 1, because KGL_IF_API and KGL_IF_GC paste it onto a macro name.
// Written as (1) or 1u it would still work as a number in kgl_slot_has_gl_entry, but the paste
// would be invalid or would form KGL_IF_API_1u, which is no macro here.
#define KGL_API 1
// The bare token 0, for the same pasting reason: it selects the _0 variant of the two KGL_IF_
// macros. Rows 306 to 322 and row 344 carry it, 18 slots in all.
#define KGL_GC 0

// Does the actual paste. Operands of ## are not macro-expanded first, so calling this one directly
// with KGL_API would form KGL_IF_API_KGL_API instead of KGL_IF_API_1. Go through KGL_SLOT_CAT
// instead.
#define KGL_SLOT_CAT_(a, b) a##b
// The extra level exists for expansion: a and b are not next to ## here, so the preprocessor
// expands them fully before handing them on. KGL_SLOT_CAT(KGL_IF_API_, KGL_API) thus reaches the
// paste as KGL_IF_API_ and 1, and yields KGL_IF_API_1.
#define KGL_SLOT_CAT(a, b) KGL_SLOT_CAT_(a, b)
// Picks one of the two macros below by pasting the flag, then applies it to the tail.
// KGL_IF_API(1, f();) becomes KGL_IF_API_1(f();) and so f();, while a flag of 0 makes the whole
// call vanish. The tail is variadic, so commas outside parentheses, as in a declaration of two
// variables, come through intact.
#define KGL_IF_API(flags, ...) KGL_SLOT_CAT(KGL_IF_API_, flags)(__VA_ARGS__)
// Chosen for flag 1: hands the tail back unchanged, commas included. The name is reached by
// pasting, so a text search for its uses finds nothing; it must keep the exact prefix that
// KGL_IF_API passes to KGL_SLOT_CAT.
#define KGL_IF_API_1(...) __VA_ARGS__
// Chosen for flag 0: the tail disappears before the compiler proper sees it, so it need not even
// be valid for that slot. This matters for rows such as 319, whose glname is just Move: a
// generator of exported functions that wraps its output in KGL_IF_API emits nothing called Move.
#define KGL_IF_API_0(...)
// The mirror image of KGL_IF_API, with the same paste but the roles of 1 and 0 exchanged. A
// generator that writes both calls for a row gets exactly one of the two tails, since the flag of
// a row is either 1 or 0.
#define KGL_IF_GC(flags, ...) KGL_SLOT_CAT(KGL_IF_GC_, flags)(__VA_ARGS__)
// Chosen for flag 1, where this pair drops the tail. Note that the digit is the value of the flag
// and not the answer to the question in the macro's name: 1 means an exported slot, so nothing is
// kept here.
#define KGL_IF_GC_1(...)
// Chosen for flag 0, the value of KGL_GC, so here the tail survives. KGL_IF_GC(KGL_GC, f();) goes
// through KGL_IF_GC_0(f();) to f();.
#define KGL_IF_GC_0(...) __VA_ARGS__

/* 0-305: the OpenGL 1.0 commands in this table's own order.
 * 306-322: the graphics-context layer (306-315 take nothing; OutEnable and
 *   OutDisable carry the enable entries; SwapTmesh, Move, Draw, BitColorMask
 *   and RasposColor are reached only through a table).
 * 323-367: the extension and OpenGL 1.1 commands, ReconfigureGC among them. */
#define KGL_SLOTS(KGL_SLOT) \
  KGL_SLOT(0, Begin, glBegin, void, (GLenum mode), (mode), KGL_API) \
  KGL_SLOT(1, End, glEnd, void, (void), (), KGL_API) \
  KGL_SLOT(2, Vertex3f, glVertex3f, void, (GLfloat x, GLfloat y, GLfloat z), (x, y, z), KGL_API) \
  KGL_SLOT(3, Vertex3fv, glVertex3fv, void, (const GLfloat *v), (v), KGL_API) \
  KGL_SLOT(4, Vertex3d, glVertex3d, void, (GLdouble x, GLdouble y, GLdouble z), (x, y, z), KGL_API) \
  KGL_SLOT(5, Vertex3dv, glVertex3dv, void, (const GLdouble *v), (v), KGL_API) \
  KGL_SLOT(6, Normal3f, glNormal3f, void, (GLfloat nx, GLfloat ny, GLfloat nz), (nx, ny, nz), KGL_API) \
  KGL_SLOT(7, Normal3fv, glNormal3fv, void, (const GLfloat *v), (v), KGL_API) \
  KGL_SLOT(8, Normal3d, glNormal3d, void, (GLdouble nx, GLdouble ny, GLdouble nz), (nx, ny, nz), KGL_API) \
  KGL_SLOT(9, Normal3dv, glNormal3dv, void, (const GLdouble *v), (v), KGL_API) \
  KGL_SLOT(10, Color3f, glColor3f, void, (GLfloat red, GLfloat green, GLfloat blue), (red, green, blue), KGL_API) \
  KGL_SLOT(11, Color3fv, glColor3fv, void, (const GLfloat *v), (v), KGL_API) \
  KGL_SLOT(12, Color3d, glColor3d, void, (GLdouble red, GLdouble green, GLdouble blue), (red, green, blue), KGL_API) \
  KGL_SLOT(13, Color3dv, glColor3dv, void, (const GLdouble *v), (v), KGL_API) \
  KGL_SLOT(14, Clear, glClear, void, (GLbitfield mask), (mask), KGL_API) \
  KGL_SLOT(15, Vertex4f, glVertex4f, void, (GLfloat x, GLfloat y, GLfloat z, GLfloat w), (x, y, z, w), KGL_API) \
  KGL_SLOT(16, Vertex4fv, glVertex4fv, void, (const GLfloat *v), (v), KGL_API) \
  KGL_SLOT(17, Vertex4d, glVertex4d, void, (GLdouble x, GLdouble y, GLdouble z, GLdouble w), (x, y, z, w), KGL_API) \
  KGL_SLOT(18, Vertex4dv, glVertex4dv, void, (const GLdouble *v), (v), KGL_API) \
  KGL_SLOT(19, Color4d, glColor4d, void, (GLdouble red, GLdouble green, GLdouble blue, GLdouble alpha), (red, green, blue, alpha), KGL_API) \
  KGL_SLOT(20, Color4dv, glColor4dv, void, (const GLdouble *v), (v), KGL_API) \
  KGL_SLOT(21, Color4f, glColor4f, void, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha), KGL_API) \
  KGL_SLOT(22, Color4fv, glColor4fv, void, (const GLfloat *v), (v), KGL_API) \
  KGL_SLOT(23, TexCoord3f, glTexCoord3f, void, (GLfloat s, GLfloat t, GLfloat r), (s, t, r), KGL_API) \
  KGL_SLOT(24, TexCoord3fv, glTexCoord3fv, void, (const GLfloat *v), (v), KGL_API) \
  KGL_SLOT(25, TexCoord3d, glTexCoord3d, void, (GLdouble s, GLdouble t, GLdouble r), (s, t, r), KGL_API) \
  KGL_SLOT(26, TexCoord3dv, glTexCoord3dv, void, (const GLdouble *v), (v), KGL_API) \
  KGL_SLOT(27, TexCoord4f, glTexCoord4f, void, (GLfloat s, GLfloat t, GLfloat r, GLfloat q), (s, t, r, q), KGL_API) \
  KGL_SLOT(28, TexCoord4fv, glTexCoord4fv, void, (const GLfloat *v), (v), KGL_API) \
  KGL_SLOT(29, TexCoord4d, glTexCoord4d, void, (GLdouble s, GLdouble t, GLdouble r, GLdouble q), (s, t, r, q), KGL_API) \
  KGL_SLOT(30, TexCoord4dv, glTexCoord4dv, void, (const GLdouble *v), (v), KGL_API) \
  KGL_SLOT(31, Materialf, glMaterialf, void, (GLenum face, GLenum pname, GLfloat param), (face, pname, param), KGL_API) \
  KGL_SLOT(32, Materiali, glMateriali, void, (GLenum face, GLenum pname, GLint param), (face, pname, param), KGL_API) \
  KGL_SLOT(33, Materialfv, glMaterialfv, void, (GLenum face, GLenum pname, const GLfloat *params), (face, pname, params), KGL_API) \
  KGL_SLOT(34, Materialiv, glMaterialiv, void, (GLenum face, GLenum pname, const GLint *params), (face, pname, params), KGL_API) \
  KGL_SLOT(35, TexCoord2f, glTexCoord2f, void, (GLfloat s, GLfloat t), (s, t), KGL_API) \
  KGL_SLOT(36, TexCoord2fv, glTexCoord2fv, void, (const GLfloat *v), (v), KGL_API) \
  KGL_SLOT(37, TexCoord2d, glTexCoord2d, void, (GLdouble s, GLdouble t), (s, t), KGL_API) \
  KGL_SLOT(38, TexCoord2dv, glTexCoord2dv, void, (const GLdouble *v), (v), KGL_API) \
  KGL_SLOT(39, CallList, glCallList, void, (GLuint list), (list), KGL_API) \
  KGL_SLOT(40, CallLists, glCallLists, void, (GLsizei n, GLenum type, const GLvoid *lists), (n, type, lists), KGL_API) \
  KGL_SLOT(41, Enable, glEnable, void, (GLenum cap), (cap), KGL_API) \
  KGL_SLOT(42, Disable, glDisable, void, (GLenum cap), (cap), KGL_API) \
  KGL_SLOT(43, MultMatrixf, glMultMatrixf, void, (const GLfloat *m), (m), KGL_API) \
  KGL_SLOT(44, MultMatrixd, glMultMatrixd, void, (const GLdouble *m), (m), KGL_API) \
  KGL_SLOT(45, Scaled, glScaled, void, (GLdouble x, GLdouble y, GLdouble z), (x, y, z), KGL_API) \
  KGL_SLOT(46, Scalef, glScalef, void, (GLfloat x, GLfloat y, GLfloat z), (x, y, z), KGL_API) \
  KGL_SLOT(47, Rotated, glRotated, void, (GLdouble angle, GLdouble x, GLdouble y, GLdouble z), (angle, x, y, z), KGL_API) \
  KGL_SLOT(48, Rotatef, glRotatef, void, (GLfloat angle, GLfloat x, GLfloat y, GLfloat z), (angle, x, y, z), KGL_API) \
  KGL_SLOT(49, Translated, glTranslated, void, (GLdouble x, GLdouble y, GLdouble z), (x, y, z), KGL_API) \
  KGL_SLOT(50, Translatef, glTranslatef, void, (GLfloat x, GLfloat y, GLfloat z), (x, y, z), KGL_API) \
  KGL_SLOT(51, PopMatrix, glPopMatrix, void, (void), (), KGL_API) \
  KGL_SLOT(52, PushMatrix, glPushMatrix, void, (void), (), KGL_API) \
  KGL_SLOT(53, LoadMatrixf, glLoadMatrixf, void, (const GLfloat *m), (m), KGL_API) \
  KGL_SLOT(54, LoadMatrixd, glLoadMatrixd, void, (const GLdouble *m), (m), KGL_API) \
  KGL_SLOT(55, LoadIdentity, glLoadIdentity, void, (void), (), KGL_API) \
  KGL_SLOT(56, MatrixMode, glMatrixMode, void, (GLenum mode), (mode), KGL_API) \
  KGL_SLOT(57, NewList, glNewList, void, (GLuint list, GLenum mode), (list, mode), KGL_API) \
  KGL_SLOT(58, EndList, glEndList, void, (void), (), KGL_API) \
  KGL_SLOT(59, Frustum, glFrustum, void, (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar), (left, right, bottom, top, zNear, zFar), KGL_API) \
  KGL_SLOT(60, Ortho, glOrtho, void, (GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar), (left, right, bottom, top, zNear, zFar), KGL_API) \
  KGL_SLOT(61, DepthRange, glDepthRange, void, (GLclampd zNear, GLclampd zFar), (zNear, zFar), KGL_API) \
  KGL_SLOT(62, ClipPlane, glClipPlane, void, (GLenum plane, const GLdouble *equation), (plane, equation), KGL_API) \
  KGL_SLOT(63, Viewport, glViewport, void, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height), KGL_API) \
  KGL_SLOT(64, Lightf, glLightf, void, (GLenum light, GLenum pname, GLfloat param), (light, pname, param), KGL_API) \
  KGL_SLOT(65, Lighti, glLighti, void, (GLenum light, GLenum pname, GLint param), (light, pname, param), KGL_API) \
  KGL_SLOT(66, Lightfv, glLightfv, void, (GLenum light, GLenum pname, const GLfloat *params), (light, pname, params), KGL_API) \
  KGL_SLOT(67, Lightiv, glLightiv, void, (GLenum light, GLenum pname, const GLint *params), (light, pname, params), KGL_API) \
  KGL_SLOT(68, LightModelf, glLightModelf, void, (GLenum pname, GLfloat param), (pname, param), KGL_API) \
  KGL_SLOT(69, LightModeli, glLightModeli, void, (GLenum pname, GLint param), (pname, param), KGL_API) \
  KGL_SLOT(70, LightModelfv, glLightModelfv, void, (GLenum pname, const GLfloat *params), (pname, params), KGL_API) \
  KGL_SLOT(71, LightModeliv, glLightModeliv, void, (GLenum pname, const GLint *params), (pname, params), KGL_API) \
  KGL_SLOT(72, ColorMaterial, glColorMaterial, void, (GLenum face, GLenum mode), (face, mode), KGL_API) \
  KGL_SLOT(73, ShadeModel, glShadeModel, void, (GLenum mode), (mode), KGL_API) \
  KGL_SLOT(74, FrontFace, glFrontFace, void, (GLenum mode), (mode), KGL_API) \
  KGL_SLOT(75, Vertex2f, glVertex2f, void, (GLfloat x, GLfloat y), (x, y), KGL_API) \
  KGL_SLOT(76, Vertex2fv, glVertex2fv, void, (const GLfloat *v), (v), KGL_API) \
  KGL_SLOT(77, Vertex2d, glVertex2d, void, (GLdouble x, GLdouble y), (x, y), KGL_API) \
  KGL_SLOT(78, Vertex2dv, glVertex2dv, void, (const GLdouble *v), (v), KGL_API) \
  KGL_SLOT(79, Vertex2i, glVertex2i, void, (GLint x, GLint y), (x, y), KGL_API) \
  KGL_SLOT(80, Vertex2iv, glVertex2iv, void, (const GLint *v), (v), KGL_API) \
  KGL_SLOT(81, Vertex2s, glVertex2s, void, (GLshort x, GLshort y), (x, y), KGL_API) \
  KGL_SLOT(82, Vertex2sv, glVertex2sv, void, (const GLshort *v), (v), KGL_API) \
  KGL_SLOT(83, Indexf, glIndexf, void, (GLfloat c), (c), KGL_API) \
  KGL_SLOT(84, Indexfv, glIndexfv, void, (const GLfloat *c), (c), KGL_API) \
  KGL_SLOT(85, Indexd, glIndexd, void, (GLdouble c), (c), KGL_API) \
  KGL_SLOT(86, Indexdv, glIndexdv, void, (const GLdouble *c), (c), KGL_API) \
  KGL_SLOT(87, Indexi, glIndexi, void, (GLint c), (c), KGL_API) \
  KGL_SLOT(88, Indexiv, glIndexiv, void, (const GLint *c), (c), KGL_API) \
  KGL_SLOT(89, Indexs, glIndexs, void, (GLshort c), (c), KGL_API) \
  KGL_SLOT(90, Indexsv, glIndexsv, void, (const GLshort *c), (c), KGL_API) \
  KGL_SLOT(91, Normal3i, glNormal3i, void, (GLint nx, GLint ny, GLint nz), (nx, ny, nz), KGL_API) \
  KGL_SLOT(92, Normal3iv, glNormal3iv, void, (const GLint *v), (v), KGL_API) \
  KGL_SLOT(93, Normal3s, glNormal3s, void, (GLshort nx, GLshort ny, GLshort nz), (nx, ny, nz), KGL_API) \
  KGL_SLOT(94, Normal3sv, glNormal3sv, void, (const GLshort *v), (v), KGL_API) \
  KGL_SLOT(95, Normal3b, glNormal3b, void, (GLbyte nx, GLbyte ny, GLbyte nz), (nx, ny, nz), KGL_API) \
  KGL_SLOT(96, Normal3bv, glNormal3bv, void, (const GLbyte *v), (v), KGL_API) \
  KGL_SLOT(97, Vertex3i, glVertex3i, void, (GLint x, GLint y, GLint z), (x, y, z), KGL_API) \
  KGL_SLOT(98, Vertex3iv, glVertex3iv, void, (const GLint *v), (v), KGL_API) \
  KGL_SLOT(99, Vertex3s, glVertex3s, void, (GLshort x, GLshort y, GLshort z), (x, y, z), KGL_API) \
  KGL_SLOT(100, Vertex3sv, glVertex3sv, void, (const GLshort *v), (v), KGL_API) \
  KGL_SLOT(101, Vertex4i, glVertex4i, void, (GLint x, GLint y, GLint z, GLint w), (x, y, z, w), KGL_API) \
  KGL_SLOT(102, Vertex4iv, glVertex4iv, void, (const GLint *v), (v), KGL_API) \
  KGL_SLOT(103, Vertex4s, glVertex4s, void, (GLshort x, GLshort y, GLshort z, GLshort w), (x, y, z, w), KGL_API) \
  KGL_SLOT(104, Vertex4sv, glVertex4sv, void, (const GLshort *v), (v), KGL_API) \
  KGL_SLOT(105, Color3i, glColor3i, void, (GLint red, GLint green, GLint blue), (red, green, blue), KGL_API) \
  KGL_SLOT(106, Color3iv, glColor3iv, void, (const GLint *v), (v), KGL_API) \
  KGL_SLOT(107, Color3s, glColor3s, void, (GLshort red, GLshort green, GLshort blue), (red, green, blue), KGL_API) \
  KGL_SLOT(108, Color3sv, glColor3sv, void, (const GLshort *v), (v), KGL_API) \
  KGL_SLOT(109, Color3b, glColor3b, void, (GLbyte red, GLbyte green, GLbyte blue), (red, green, blue), KGL_API) \
  KGL_SLOT(110, Color3bv, glColor3bv, void, (const GLbyte *v), (v), KGL_API) \
  KGL_SLOT(111, Color3ub, glColor3ub, void, (GLubyte red, GLubyte green, GLubyte blue), (red, green, blue), KGL_API) \
  KGL_SLOT(112, Color3ubv, glColor3ubv, void, (const GLubyte *v), (v), KGL_API) \
  KGL_SLOT(113, Color3ui, glColor3ui, void, (GLuint red, GLuint green, GLuint blue), (red, green, blue), KGL_API) \
  KGL_SLOT(114, Color3uiv, glColor3uiv, void, (const GLuint *v), (v), KGL_API) \
  KGL_SLOT(115, Color3us, glColor3us, void, (GLushort red, GLushort green, GLushort blue), (red, green, blue), KGL_API) \
  KGL_SLOT(116, Color3usv, glColor3usv, void, (const GLushort *v), (v), KGL_API) \
  KGL_SLOT(117, Color4b, glColor4b, void, (GLbyte red, GLbyte green, GLbyte blue, GLbyte alpha), (red, green, blue, alpha), KGL_API) \
  KGL_SLOT(118, Color4bv, glColor4bv, void, (const GLbyte *v), (v), KGL_API) \
  KGL_SLOT(119, Color4i, glColor4i, void, (GLint red, GLint green, GLint blue, GLint alpha), (red, green, blue, alpha), KGL_API) \
  KGL_SLOT(120, Color4iv, glColor4iv, void, (const GLint *v), (v), KGL_API) \
  KGL_SLOT(121, Color4s, glColor4s, void, (GLshort red, GLshort green, GLshort blue, GLshort alpha), (red, green, blue, alpha), KGL_API) \
  KGL_SLOT(122, Color4sv, glColor4sv, void, (const GLshort *v), (v), KGL_API) \
  KGL_SLOT(123, Color4ub, glColor4ub, void, (GLubyte red, GLubyte green, GLubyte blue, GLubyte alpha), (red, green, blue, alpha), KGL_API) \
  KGL_SLOT(124, Color4ubv, glColor4ubv, void, (const GLubyte *v), (v), KGL_API) \
  KGL_SLOT(125, Color4ui, glColor4ui, void, (GLuint red, GLuint green, GLuint blue, GLuint alpha), (red, green, blue, alpha), KGL_API) \
  KGL_SLOT(126, Color4uiv, glColor4uiv, void, (const GLuint *v), (v), KGL_API) \
  KGL_SLOT(127, Color4us, glColor4us, void, (GLushort red, GLushort green, GLushort blue, GLushort alpha), (red, green, blue, alpha), KGL_API) \
  KGL_SLOT(128, Color4usv, glColor4usv, void, (const GLushort *v), (v), KGL_API) \
  KGL_SLOT(129, TexCoord1f, glTexCoord1f, void, (GLfloat s), (s), KGL_API) \
  KGL_SLOT(130, TexCoord1fv, glTexCoord1fv, void, (const GLfloat *v), (v), KGL_API) \
  KGL_SLOT(131, TexCoord1d, glTexCoord1d, void, (GLdouble s), (s), KGL_API) \
  KGL_SLOT(132, TexCoord1dv, glTexCoord1dv, void, (const GLdouble *v), (v), KGL_API) \
  KGL_SLOT(133, TexCoord2s, glTexCoord2s, void, (GLshort s, GLshort t), (s, t), KGL_API) \
  KGL_SLOT(134, TexCoord2sv, glTexCoord2sv, void, (const GLshort *v), (v), KGL_API) \
  KGL_SLOT(135, TexCoord2i, glTexCoord2i, void, (GLint s, GLint t), (s, t), KGL_API) \
  KGL_SLOT(136, TexCoord2iv, glTexCoord2iv, void, (const GLint *v), (v), KGL_API) \
  KGL_SLOT(137, TexCoord1s, glTexCoord1s, void, (GLshort s), (s), KGL_API) \
  KGL_SLOT(138, TexCoord1sv, glTexCoord1sv, void, (const GLshort *v), (v), KGL_API) \
  KGL_SLOT(139, TexCoord1i, glTexCoord1i, void, (GLint s), (s), KGL_API) \
  KGL_SLOT(140, TexCoord1iv, glTexCoord1iv, void, (const GLint *v), (v), KGL_API) \
  KGL_SLOT(141, TexCoord3s, glTexCoord3s, void, (GLshort s, GLshort t, GLshort r), (s, t, r), KGL_API) \
  KGL_SLOT(142, TexCoord3sv, glTexCoord3sv, void, (const GLshort *v), (v), KGL_API) \
  KGL_SLOT(143, TexCoord3i, glTexCoord3i, void, (GLint s, GLint t, GLint r), (s, t, r), KGL_API) \
  KGL_SLOT(144, TexCoord3iv, glTexCoord3iv, void, (const GLint *v), (v), KGL_API) \
  KGL_SLOT(145, EdgeFlag, glEdgeFlag, void, (GLboolean flag), (flag), KGL_API) \
  KGL_SLOT(146, EdgeFlagv, glEdgeFlagv, void, (const GLboolean *flag), (flag), KGL_API) \
  KGL_SLOT(147, TexGend, glTexGend, void, (GLenum coord, GLenum pname, GLdouble param), (coord, pname, param), KGL_API) \
  KGL_SLOT(148, TexGenf, glTexGenf, void, (GLenum coord, GLenum pname, GLfloat param), (coord, pname, param), KGL_API) \
  KGL_SLOT(149, TexGeni, glTexGeni, void, (GLenum coord, GLenum pname, GLint param), (coord, pname, param), KGL_API) \
  KGL_SLOT(150, TexGendv, glTexGendv, void, (GLenum coord, GLenum pname, const GLdouble *params), (coord, pname, params), KGL_API) \
  KGL_SLOT(151, TexGenfv, glTexGenfv, void, (GLenum coord, GLenum pname, const GLfloat *params), (coord, pname, params), KGL_API) \
  KGL_SLOT(152, TexGeniv, glTexGeniv, void, (GLenum coord, GLenum pname, const GLint *params), (coord, pname, params), KGL_API) \
  KGL_SLOT(153, Map1f, glMap1f, void, (GLenum target, GLfloat u1, GLfloat u2, GLint stride, GLint order, const GLfloat *points), (target, u1, u2, stride, order, points), KGL_API) \
  KGL_SLOT(154, Map1d, glMap1d, void, (GLenum target, GLdouble u1, GLdouble u2, GLint stride, GLint order, const GLdouble *points), (target, u1, u2, stride, order, points), KGL_API) \
  KGL_SLOT(155, Map2f, glMap2f, void, (GLenum target, GLfloat u1, GLfloat u2, GLint ustride, GLint uorder, GLfloat v1, GLfloat v2, GLint vstride, GLint vorder, const GLfloat *points), (target, u1, u2, ustride, uorder, v1, v2, vstride, vorder, points), KGL_API) \
  KGL_SLOT(156, Map2d, glMap2d, void, (GLenum target, GLdouble u1, GLdouble u2, GLint ustride, GLint uorder, GLdouble v1, GLdouble v2, GLint vstride, GLint vorder, const GLdouble *points), (target, u1, u2, ustride, uorder, v1, v2, vstride, vorder, points), KGL_API) \
  KGL_SLOT(157, MapGrid1f, glMapGrid1f, void, (GLint un, GLfloat u1, GLfloat u2), (un, u1, u2), KGL_API) \
  KGL_SLOT(158, MapGrid1d, glMapGrid1d, void, (GLint un, GLdouble u1, GLdouble u2), (un, u1, u2), KGL_API) \
  KGL_SLOT(159, MapGrid2f, glMapGrid2f, void, (GLint un, GLfloat u1, GLfloat u2, GLint vn, GLfloat v1, GLfloat v2), (un, u1, u2, vn, v1, v2), KGL_API) \
  KGL_SLOT(160, MapGrid2d, glMapGrid2d, void, (GLint un, GLdouble u1, GLdouble u2, GLint vn, GLdouble v1, GLdouble v2), (un, u1, u2, vn, v1, v2), KGL_API) \
  KGL_SLOT(161, ClearDepth, glClearDepth, void, (GLclampd depth), (depth), KGL_API) \
  KGL_SLOT(162, ClearColor, glClearColor, void, (GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha), (red, green, blue, alpha), KGL_API) \
  KGL_SLOT(163, ClearIndex, glClearIndex, void, (GLfloat c), (c), KGL_API) \
  KGL_SLOT(164, ClearStencil, glClearStencil, void, (GLint s), (s), KGL_API) \
  KGL_SLOT(165, ClearAccum, glClearAccum, void, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha), (red, green, blue, alpha), KGL_API) \
  KGL_SLOT(166, DrawBuffer, glDrawBuffer, void, (GLenum mode), (mode), KGL_API) \
  KGL_SLOT(167, ReadBuffer, glReadBuffer, void, (GLenum mode), (mode), KGL_API) \
  KGL_SLOT(168, ColorMask, glColorMask, void, (GLboolean red, GLboolean green, GLboolean blue, GLboolean alpha), (red, green, blue, alpha), KGL_API) \
  KGL_SLOT(169, IndexMask, glIndexMask, void, (GLuint mask), (mask), KGL_API) \
  KGL_SLOT(170, DepthMask, glDepthMask, void, (GLboolean flag), (flag), KGL_API) \
  KGL_SLOT(171, StencilMask, glStencilMask, void, (GLuint mask), (mask), KGL_API) \
  KGL_SLOT(172, PointSize, glPointSize, void, (GLfloat size), (size), KGL_API) \
  KGL_SLOT(173, LineStipple, glLineStipple, void, (GLint factor, GLushort pattern), (factor, pattern), KGL_API) \
  KGL_SLOT(174, LineWidth, glLineWidth, void, (GLfloat width), (width), KGL_API) \
  KGL_SLOT(175, PolygonStipple, glPolygonStipple, void, (const GLubyte *mask), (mask), KGL_API) \
  KGL_SLOT(176, DepthFunc, glDepthFunc, void, (GLenum func), (func), KGL_API) \
  KGL_SLOT(177, CullFace, glCullFace, void, (GLenum mode), (mode), KGL_API) \
  KGL_SLOT(178, PolygonMode, glPolygonMode, void, (GLenum face, GLenum mode), (face, mode), KGL_API) \
  KGL_SLOT(179, Scissor, glScissor, void, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height), KGL_API) \
  KGL_SLOT(180, AlphaFunc, glAlphaFunc, void, (GLenum func, GLclampf ref), (func, ref), KGL_API) \
  KGL_SLOT(181, BlendFunc, glBlendFunc, void, (GLenum sfactor, GLenum dfactor), (sfactor, dfactor), KGL_API) \
  KGL_SLOT(182, StencilFunc, glStencilFunc, void, (GLenum func, GLint ref, GLuint mask), (func, ref, mask), KGL_API) \
  KGL_SLOT(183, StencilOp, glStencilOp, void, (GLenum fail, GLenum zfail, GLenum zpass), (fail, zfail, zpass), KGL_API) \
  KGL_SLOT(184, LogicOp, glLogicOp, void, (GLenum opcode), (opcode), KGL_API) \
  KGL_SLOT(185, PixelStorei, glPixelStorei, void, (GLenum pname, GLint param), (pname, param), KGL_API) \
  KGL_SLOT(186, PixelStoref, glPixelStoref, void, (GLenum pname, GLfloat param), (pname, param), KGL_API) \
  KGL_SLOT(187, PixelTransferi, glPixelTransferi, void, (GLenum pname, GLint param), (pname, param), KGL_API) \
  KGL_SLOT(188, PixelTransferf, glPixelTransferf, void, (GLenum pname, GLfloat param), (pname, param), KGL_API) \
  KGL_SLOT(189, PixelMapuiv, glPixelMapuiv, void, (GLenum map, GLsizei mapsize, const GLuint *values), (map, mapsize, values), KGL_API) \
  KGL_SLOT(190, PixelMapusv, glPixelMapusv, void, (GLenum map, GLsizei mapsize, const GLushort *values), (map, mapsize, values), KGL_API) \
  KGL_SLOT(191, PixelMapfv, glPixelMapfv, void, (GLenum map, GLsizei mapsize, const GLfloat *values), (map, mapsize, values), KGL_API) \
  KGL_SLOT(192, PixelZoom, glPixelZoom, void, (GLfloat xfactor, GLfloat yfactor), (xfactor, yfactor), KGL_API) \
  KGL_SLOT(193, CopyPixels, glCopyPixels, void, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum type), (x, y, width, height, type), KGL_API) \
  KGL_SLOT(194, Bitmap, glBitmap, void, (GLsizei width, GLsizei height, GLfloat xorig, GLfloat yorig, GLfloat xmove, GLfloat ymove, const GLubyte *bitmap), (width, height, xorig, yorig, xmove, ymove, bitmap), KGL_API) \
  KGL_SLOT(195, ReadPixels, glReadPixels, void, (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, GLvoid *pixels), (x, y, width, height, format, type, pixels), KGL_API) \
  KGL_SLOT(196, Accum, glAccum, void, (GLenum op, GLfloat value), (op, value), KGL_API) \
  KGL_SLOT(197, TexImage1D, glTexImage1D, void, (GLenum target, GLint level, GLint internalformat, GLsizei width, GLint border, GLenum format, GLenum type, const GLvoid *pixels), (target, level, internalformat, width, border, format, type, pixels), KGL_API) \
  KGL_SLOT(198, TexImage2D, glTexImage2D, void, (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border, GLenum format, GLenum type, const GLvoid *pixels), (target, level, internalformat, width, height, border, format, type, pixels), KGL_API) \
  KGL_SLOT(199, TexParameterf, glTexParameterf, void, (GLenum target, GLenum pname, GLfloat param), (target, pname, param), KGL_API) \
  KGL_SLOT(200, TexParameteri, glTexParameteri, void, (GLenum target, GLenum pname, GLint param), (target, pname, param), KGL_API) \
  KGL_SLOT(201, TexParameterfv, glTexParameterfv, void, (GLenum target, GLenum pname, const GLfloat *params), (target, pname, params), KGL_API) \
  KGL_SLOT(202, TexParameteriv, glTexParameteriv, void, (GLenum target, GLenum pname, const GLint *params), (target, pname, params), KGL_API) \
  KGL_SLOT(203, TexEnvi, glTexEnvi, void, (GLenum target, GLenum pname, GLint param), (target, pname, param), KGL_API) \
  KGL_SLOT(204, TexEnvf, glTexEnvf, void, (GLenum target, GLenum pname, GLfloat param), (target, pname, param), KGL_API) \
  KGL_SLOT(205, TexEnviv, glTexEnviv, void, (GLenum target, GLenum pname, const GLint *params), (target, pname, params), KGL_API) \
  KGL_SLOT(206, TexEnvfv, glTexEnvfv, void, (GLenum target, GLenum pname, const GLfloat *params), (target, pname, params), KGL_API) \
  KGL_SLOT(207, Rectf, glRectf, void, (GLfloat x1, GLfloat y1, GLfloat x2, GLfloat y2), (x1, y1, x2, y2), KGL_API) \
  KGL_SLOT(208, Rectfv, glRectfv, void, (const GLfloat *v1, const GLfloat *v2), (v1, v2), KGL_API) \
  KGL_SLOT(209, Rectd, glRectd, void, (GLdouble x1, GLdouble y1, GLdouble x2, GLdouble y2), (x1, y1, x2, y2), KGL_API) \
  KGL_SLOT(210, Rectdv, glRectdv, void, (const GLdouble *v1, const GLdouble *v2), (v1, v2), KGL_API) \
  KGL_SLOT(211, Recti, glRecti, void, (GLint x1, GLint y1, GLint x2, GLint y2), (x1, y1, x2, y2), KGL_API) \
  KGL_SLOT(212, Rectiv, glRectiv, void, (const GLint *v1, const GLint *v2), (v1, v2), KGL_API) \
  KGL_SLOT(213, Rects, glRects, void, (GLshort x1, GLshort y1, GLshort x2, GLshort y2), (x1, y1, x2, y2), KGL_API) \
  KGL_SLOT(214, Rectsv, glRectsv, void, (const GLshort *v1, const GLshort *v2), (v1, v2), KGL_API) \
  KGL_SLOT(215, RasterPos2f, glRasterPos2f, void, (GLfloat x, GLfloat y), (x, y), KGL_API) \
  KGL_SLOT(216, RasterPos2fv, glRasterPos2fv, void, (const GLfloat *v), (v), KGL_API) \
  KGL_SLOT(217, RasterPos2d, glRasterPos2d, void, (GLdouble x, GLdouble y), (x, y), KGL_API) \
  KGL_SLOT(218, RasterPos2dv, glRasterPos2dv, void, (const GLdouble *v), (v), KGL_API) \
  KGL_SLOT(219, RasterPos2i, glRasterPos2i, void, (GLint x, GLint y), (x, y), KGL_API) \
  KGL_SLOT(220, RasterPos2iv, glRasterPos2iv, void, (const GLint *v), (v), KGL_API) \
  KGL_SLOT(221, RasterPos2s, glRasterPos2s, void, (GLshort x, GLshort y), (x, y), KGL_API) \
  KGL_SLOT(222, RasterPos2sv, glRasterPos2sv, void, (const GLshort *v), (v), KGL_API) \
  KGL_SLOT(223, RasterPos3f, glRasterPos3f, void, (GLfloat x, GLfloat y, GLfloat z), (x, y, z), KGL_API) \
  KGL_SLOT(224, RasterPos3fv, glRasterPos3fv, void, (const GLfloat *v), (v), KGL_API) \
  KGL_SLOT(225, RasterPos3d, glRasterPos3d, void, (GLdouble x, GLdouble y, GLdouble z), (x, y, z), KGL_API) \
  KGL_SLOT(226, RasterPos3dv, glRasterPos3dv, void, (const GLdouble *v), (v), KGL_API) \
  KGL_SLOT(227, RasterPos4f, glRasterPos4f, void, (GLfloat x, GLfloat y, GLfloat z, GLfloat w), (x, y, z, w), KGL_API) \
  KGL_SLOT(228, RasterPos4fv, glRasterPos4fv, void, (const GLfloat *v), (v), KGL_API) \
  KGL_SLOT(229, RasterPos4d, glRasterPos4d, void, (GLdouble x, GLdouble y, GLdouble z, GLdouble w), (x, y, z, w), KGL_API) \
  KGL_SLOT(230, RasterPos4dv, glRasterPos4dv, void, (const GLdouble *v), (v), KGL_API) \
  KGL_SLOT(231, RasterPos3i, glRasterPos3i, void, (GLint x, GLint y, GLint z), (x, y, z), KGL_API) \
  KGL_SLOT(232, RasterPos3iv, glRasterPos3iv, void, (const GLint *v), (v), KGL_API) \
  KGL_SLOT(233, RasterPos3s, glRasterPos3s, void, (GLshort x, GLshort y, GLshort z), (x, y, z), KGL_API) \
  KGL_SLOT(234, RasterPos3sv, glRasterPos3sv, void, (const GLshort *v), (v), KGL_API) \
  KGL_SLOT(235, RasterPos4i, glRasterPos4i, void, (GLint x, GLint y, GLint z, GLint w), (x, y, z, w), KGL_API) \
  KGL_SLOT(236, RasterPos4iv, glRasterPos4iv, void, (const GLint *v), (v), KGL_API) \
  KGL_SLOT(237, RasterPos4s, glRasterPos4s, void, (GLshort x, GLshort y, GLshort z, GLshort w), (x, y, z, w), KGL_API) \
  KGL_SLOT(238, RasterPos4sv, glRasterPos4sv, void, (const GLshort *v), (v), KGL_API) \
  KGL_SLOT(239, EvalCoord2f, glEvalCoord2f, void, (GLfloat u, GLfloat v), (u, v), KGL_API) \
  KGL_SLOT(240, EvalCoord2d, glEvalCoord2d, void, (GLdouble u, GLdouble v), (u, v), KGL_API) \
  KGL_SLOT(241, EvalCoord2fv, glEvalCoord2fv, void, (const GLfloat *u), (u), KGL_API) \
  KGL_SLOT(242, EvalCoord2dv, glEvalCoord2dv, void, (const GLdouble *u), (u), KGL_API) \
  KGL_SLOT(243, EvalCoord1f, glEvalCoord1f, void, (GLfloat u), (u), KGL_API) \
  KGL_SLOT(244, EvalCoord1d, glEvalCoord1d, void, (GLdouble u), (u), KGL_API) \
  KGL_SLOT(245, EvalCoord1fv, glEvalCoord1fv, void, (const GLfloat *u), (u), KGL_API) \
  KGL_SLOT(246, EvalCoord1dv, glEvalCoord1dv, void, (const GLdouble *u), (u), KGL_API) \
  KGL_SLOT(247, EvalPoint1, glEvalPoint1, void, (GLint i), (i), KGL_API) \
  KGL_SLOT(248, EvalPoint2, glEvalPoint2, void, (GLint i, GLint j), (i, j), KGL_API) \
  KGL_SLOT(249, EvalMesh1, glEvalMesh1, void, (GLenum mode, GLint i1, GLint i2), (mode, i1, i2), KGL_API) \
  KGL_SLOT(250, EvalMesh2, glEvalMesh2, void, (GLenum mode, GLint i1, GLint i2, GLint j1, GLint j2), (mode, i1, i2, j1, j2), KGL_API) \
  KGL_SLOT(251, PushAttrib, glPushAttrib, void, (GLbitfield mask), (mask), KGL_API) \
  KGL_SLOT(252, PopAttrib, glPopAttrib, void, (void), (), KGL_API) \
  KGL_SLOT(253, PassThrough, glPassThrough, void, (GLfloat token), (token), KGL_API) \
  KGL_SLOT(254, FeedbackBuffer, glFeedbackBuffer, void, (GLsizei size, GLenum type, GLfloat *buffer), (size, type, buffer), KGL_API) \
  KGL_SLOT(255, InitNames, glInitNames, void, (void), (), KGL_API) \
  KGL_SLOT(256, PopName, glPopName, void, (void), (), KGL_API) \
  KGL_SLOT(257, PushName, glPushName, void, (GLuint name), (name), KGL_API) \
  KGL_SLOT(258, LoadName, glLoadName, void, (GLuint name), (name), KGL_API) \
  KGL_SLOT(259, SelectBuffer, glSelectBuffer, void, (GLsizei size, GLuint *buffer), (size, buffer), KGL_API) \
  KGL_SLOT(260, GenLists, glGenLists, GLuint, (GLsizei range), (range), KGL_API) \
  KGL_SLOT(261, IsList, glIsList, GLboolean, (GLuint list), (list), KGL_API) \
  KGL_SLOT(262, DeleteLists, glDeleteLists, void, (GLuint list, GLsizei range), (list, range), KGL_API) \
  KGL_SLOT(263, ListBase, glListBase, void, (GLuint base), (base), KGL_API) \
  KGL_SLOT(264, Flush, glFlush, void, (void), (), KGL_API) \
  KGL_SLOT(265, Finish, glFinish, void, (void), (), KGL_API) \
  KGL_SLOT(266, RenderMode, glRenderMode, GLint, (GLenum mode), (mode), KGL_API) \
  KGL_SLOT(267, IsEnabled, glIsEnabled, GLboolean, (GLenum cap), (cap), KGL_API) \
  KGL_SLOT(268, GetBooleanv, glGetBooleanv, void, (GLenum pname, GLboolean *params), (pname, params), KGL_API) \
  KGL_SLOT(269, GetIntegerv, glGetIntegerv, void, (GLenum pname, GLint *params), (pname, params), KGL_API) \
  KGL_SLOT(270, GetFloatv, glGetFloatv, void, (GLenum pname, GLfloat *params), (pname, params), KGL_API) \
  KGL_SLOT(271, GetDoublev, glGetDoublev, void, (GLenum pname, GLdouble *params), (pname, params), KGL_API) \
  KGL_SLOT(272, GetClipPlane, glGetClipPlane, void, (GLenum plane, GLdouble *equation), (plane, equation), KGL_API) \
  KGL_SLOT(273, GetLightiv, glGetLightiv, void, (GLenum light, GLenum pname, GLint *params), (light, pname, params), KGL_API) \
  KGL_SLOT(274, GetLightfv, glGetLightfv, void, (GLenum light, GLenum pname, GLfloat *params), (light, pname, params), KGL_API) \
  KGL_SLOT(275, GetMaterialiv, glGetMaterialiv, void, (GLenum face, GLenum pname, GLint *params), (face, pname, params), KGL_API) \
  KGL_SLOT(276, GetMaterialfv, glGetMaterialfv, void, (GLenum face, GLenum pname, GLfloat *params), (face, pname, params), KGL_API) \
  KGL_SLOT(277, GetTexEnviv, glGetTexEnviv, void, (GLenum target, GLenum pname, GLint *params), (target, pname, params), KGL_API) \
  KGL_SLOT(278, GetTexEnvfv, glGetTexEnvfv, void, (GLenum target, GLenum pname, GLfloat *params), (target, pname, params), KGL_API) \
  KGL_SLOT(279, GetTexGeniv, glGetTexGeniv, void, (GLenum coord, GLenum pname, GLint *params), (coord, pname, params), KGL_API) \
  KGL_SLOT(280, GetTexGenfv, glGetTexGenfv, void, (GLenum coord, GLenum pname, GLfloat *params), (coord, pname, params), KGL_API) \
  KGL_SLOT(281, GetTexGendv, glGetTexGendv, void, (GLenum coord, GLenum pname, GLdouble *params), (coord, pname, params), KGL_API) \
  KGL_SLOT(282, GetTexParameteriv, glGetTexParameteriv, void, (GLenum target, GLenum pname, GLint *params), (target, pname, params), KGL_API) \
  KGL_SLOT(283, GetTexParameterfv, glGetTexParameterfv, void, (GLenum target, GLenum pname, GLfloat *params), (target, pname, params), KGL_API) \
  KGL_SLOT(284, GetTexLevelParameteriv, glGetTexLevelParameteriv, void, (GLenum target, GLint level, GLenum pname, GLint *params), (target, level, pname, params), KGL_API) \
  KGL_SLOT(285, GetTexLevelParameterfv, glGetTexLevelParameterfv, void, (GLenum target, GLint level, GLenum pname, GLfloat *params), (target, level, pname, params), KGL_API) \
  KGL_SLOT(286, GetPixelMapuiv, glGetPixelMapuiv, void, (GLenum map, GLuint *values), (map, values), KGL_API) \
  KGL_SLOT(287, GetPixelMapusv, glGetPixelMapusv, void, (GLenum map, GLushort *values), (map, values), KGL_API) \
  KGL_SLOT(288, GetPixelMapfv, glGetPixelMapfv, void, (GLenum map, GLfloat *values), (map, values), KGL_API) \
  KGL_SLOT(289, GetMapiv, glGetMapiv, void, (GLenum target, GLenum query, GLint *v), (target, query, v), KGL_API) \
  KGL_SLOT(290, GetMapfv, glGetMapfv, void, (GLenum target, GLenum query, GLfloat *v), (target, query, v), KGL_API) \
  KGL_SLOT(291, GetMapdv, glGetMapdv, void, (GLenum target, GLenum query, GLdouble *v), (target, query, v), KGL_API) \
  KGL_SLOT(292, GetTexImage, glGetTexImage, void, (GLenum target, GLint level, GLenum format, GLenum type, GLvoid *pixels), (target, level, format, type, pixels), KGL_API) \
  KGL_SLOT(293, GetPolygonStipple, glGetPolygonStipple, void, (GLubyte *mask), (mask), KGL_API) \
  KGL_SLOT(294, GetString, glGetString, const GLubyte *, (GLenum name), (name), KGL_API) \
  KGL_SLOT(295, GetError, glGetError, GLenum, (void), (), KGL_API) \
  KGL_SLOT(296, Hint, glHint, void, (GLenum target, GLenum mode), (target, mode), KGL_API) \
  KGL_SLOT(297, TexCoord4i, glTexCoord4i, void, (GLint s, GLint t, GLint r, GLint q), (s, t, r, q), KGL_API) \
  KGL_SLOT(298, TexCoord4s, glTexCoord4s, void, (GLshort s, GLshort t, GLshort r, GLshort q), (s, t, r, q), KGL_API) \
  KGL_SLOT(299, TexCoord4iv, glTexCoord4iv, void, (const GLint *v), (v), KGL_API) \
  KGL_SLOT(300, TexCoord4sv, glTexCoord4sv, void, (const GLshort *v), (v), KGL_API) \
  KGL_SLOT(301, Fogf, glFogf, void, (GLenum pname, GLfloat param), (pname, param), KGL_API) \
  KGL_SLOT(302, Fogfv, glFogfv, void, (GLenum pname, const GLfloat *params), (pname, params), KGL_API) \
  KGL_SLOT(303, Fogi, glFogi, void, (GLenum pname, GLint param), (pname, param), KGL_API) \
  KGL_SLOT(304, Fogiv, glFogiv, void, (GLenum pname, const GLint *params), (pname, params), KGL_API) \
  KGL_SLOT(305, DrawPixels, glDrawPixels, void, (GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid *pixels), (width, height, format, type, pixels), KGL_API) \
  KGL_SLOT(306, InitializeGC, InitializeGC, void, (void), (), KGL_GC) \
  KGL_SLOT(307, DestroyGC, DestroyGC, void, (void), (), KGL_GC) \
  KGL_SLOT(308, Render, Render, void, (void), (), KGL_GC) \
  KGL_SLOT(309, RenderLarge, RenderLarge, void, (void), (), KGL_GC) \
  KGL_SLOT(310, SwapRender, SwapRender, void, (void), (), KGL_GC) \
  KGL_SLOT(311, SwapRenderLarge, SwapRenderLarge, void, (void), (), KGL_GC) \
  KGL_SLOT(312, EndGet, EndGet, void, (void), (), KGL_GC) \
  KGL_SLOT(313, dataReady, dataReady, void, (void), (), KGL_GC) \
  KGL_SLOT(314, Swapbuffers, Swapbuffers, void, (void), (), KGL_GC) \
  KGL_SLOT(315, DefFontList, DefFontList, void, (void), (), KGL_GC) \
  KGL_SLOT(316, OutEnable, OutEnable, void, (GLenum cap), (cap), KGL_GC) \
  KGL_SLOT(317, OutDisable, OutDisable, void, (GLenum cap), (cap), KGL_GC) \
  KGL_SLOT(318, SwapTmesh, SwapTmesh, void, (void), (), KGL_GC) \
  KGL_SLOT(319, Move, Move, void, (GLfloat x, GLfloat y, GLfloat z), (x, y, z), KGL_GC) \
  KGL_SLOT(320, Draw, Draw, void, (GLfloat x, GLfloat y, GLfloat z), (x, y, z), KGL_GC) \
  KGL_SLOT(321, BitColorMask, BitColorMask, void, (GLint red, GLint green, GLint blue), (red, green, blue), KGL_GC) \
  KGL_SLOT(322, RasposColor, RasposColor, void, (void), (), KGL_GC) \
  KGL_SLOT(323, BlendEquationEXT, glBlendEquationEXT, void, (GLenum mode), (mode), KGL_API) \
  KGL_SLOT(324, PolygonOffsetEXT, glPolygonOffsetEXT, void, (GLfloat factor, GLfloat bias), (factor, bias), KGL_API) \
  KGL_SLOT(325, TexSubImage1D, glTexSubImage1D, void, (GLenum target, GLint level, GLint xoffset, GLsizei width, GLenum format, GLenum type, const GLvoid *pixels), (target, level, xoffset, width, format, type, pixels), KGL_API) \
  KGL_SLOT(326, TexSubImage2D, glTexSubImage2D, void, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLsizei width, GLsizei height, GLenum format, GLenum type, const GLvoid *pixels), (target, level, xoffset, yoffset, width, height, format, type, pixels), KGL_API) \
  KGL_SLOT(327, AreTexturesResident, glAreTexturesResident, GLboolean, (GLsizei n, const GLuint *textures, GLboolean *residences), (n, textures, residences), KGL_API) \
  KGL_SLOT(328, BindTexture, glBindTexture, void, (GLenum target, GLuint texture), (target, texture), KGL_API) \
  KGL_SLOT(329, DeleteTextures, glDeleteTextures, void, (GLsizei n, const GLuint *textures), (n, textures), KGL_API) \
  KGL_SLOT(330, GenTextures, glGenTextures, void, (GLsizei n, GLuint *textures), (n, textures), KGL_API) \
  KGL_SLOT(331, IsTexture, glIsTexture, GLboolean, (GLuint texture), (texture), KGL_API) \
  KGL_SLOT(332, PrioritizeTextures, glPrioritizeTextures, void, (GLsizei n, const GLuint *textures, const GLclampf *priorities), (n, textures, priorities), KGL_API) \
  KGL_SLOT(333, ArrayElementEXT, glArrayElementEXT, void, (GLint i), (i), KGL_API) \
  KGL_SLOT(334, DrawArraysEXT, glDrawArraysEXT, void, (GLenum mode, GLint first, GLsizei count), (mode, first, count), KGL_API) \
  KGL_SLOT(335, VertexPointerEXT, glVertexPointerEXT, void, (GLint size, GLenum type, GLsizei stride, GLsizei count, const GLvoid *pointer), (size, type, stride, count, pointer), KGL_API) \
  KGL_SLOT(336, NormalPointerEXT, glNormalPointerEXT, void, (GLenum type, GLsizei stride, GLsizei count, const GLvoid *pointer), (type, stride, count, pointer), KGL_API) \
  KGL_SLOT(337, ColorPointerEXT, glColorPointerEXT, void, (GLint size, GLenum type, GLsizei stride, GLsizei count, const GLvoid *pointer), (size, type, stride, count, pointer), KGL_API) \
  KGL_SLOT(338, IndexPointerEXT, glIndexPointerEXT, void, (GLenum type, GLsizei stride, GLsizei count, const GLvoid *pointer), (type, stride, count, pointer), KGL_API) \
  KGL_SLOT(339, TexCoordPointerEXT, glTexCoordPointerEXT, void, (GLint size, GLenum type, GLsizei stride, GLsizei count, const GLvoid *pointer), (size, type, stride, count, pointer), KGL_API) \
  KGL_SLOT(340, EdgeFlagPointerEXT, glEdgeFlagPointerEXT, void, (GLsizei stride, GLsizei count, const GLboolean *pointer), (stride, count, pointer), KGL_API) \
  KGL_SLOT(341, GetPointervEXT, glGetPointervEXT, void, (GLenum pname, GLvoid **params), (pname, params), KGL_API) \
  KGL_SLOT(342, TexImage3DEXT, glTexImage3DEXT, void, (GLenum target, GLint level, GLenum internalformat, GLsizei width, GLsizei height, GLsizei depth, GLint border, GLenum format, GLenum type, const GLvoid *pixels), (target, level, internalformat, width, height, depth, border, format, type, pixels), KGL_API) \
  KGL_SLOT(343, TexSubImage3DEXT, glTexSubImage3DEXT, void, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width, GLsizei height, GLsizei depth, GLenum format, GLenum type, const GLvoid *pixels), (target, level, xoffset, yoffset, zoffset, width, height, depth, format, type, pixels), KGL_API) \
  KGL_SLOT(344, ReconfigureGC, ReconfigureGC, void, (void), (), KGL_GC) \
  KGL_SLOT(345, PolygonOffset, glPolygonOffset, void, (GLfloat factor, GLfloat units), (factor, units), KGL_API) \
  KGL_SLOT(346, ArrayElement, glArrayElement, void, (GLint i), (i), KGL_API) \
  KGL_SLOT(347, ColorPointer, glColorPointer, void, (GLint size, GLenum type, GLsizei stride, const GLvoid *pointer), (size, type, stride, pointer), KGL_API) \
  KGL_SLOT(348, DisableClientState, glDisableClientState, void, (GLenum array), (array), KGL_API) \
  KGL_SLOT(349, DrawArrays, glDrawArrays, void, (GLenum mode, GLint first, GLsizei count), (mode, first, count), KGL_API) \
  KGL_SLOT(350, DrawElements, glDrawElements, void, (GLenum mode, GLsizei count, GLenum type, const GLvoid *indices), (mode, count, type, indices), KGL_API) \
  KGL_SLOT(351, EdgeFlagPointer, glEdgeFlagPointer, void, (GLsizei stride, const GLvoid *pointer), (stride, pointer), KGL_API) \
  KGL_SLOT(352, EnableClientState, glEnableClientState, void, (GLenum array), (array), KGL_API) \
  KGL_SLOT(353, GetPointerv, glGetPointerv, void, (GLenum pname, GLvoid **params), (pname, params), KGL_API) \
  KGL_SLOT(354, IndexPointer, glIndexPointer, void, (GLenum type, GLsizei stride, const GLvoid *pointer), (type, stride, pointer), KGL_API) \
  KGL_SLOT(355, InterleavedArrays, glInterleavedArrays, void, (GLenum format, GLsizei stride, const GLvoid *pointer), (format, stride, pointer), KGL_API) \
  KGL_SLOT(356, NormalPointer, glNormalPointer, void, (GLenum type, GLsizei stride, const GLvoid *pointer), (type, stride, pointer), KGL_API) \
  KGL_SLOT(357, TexCoordPointer, glTexCoordPointer, void, (GLint size, GLenum type, GLsizei stride, const GLvoid *pointer), (size, type, stride, pointer), KGL_API) \
  KGL_SLOT(358, VertexPointer, glVertexPointer, void, (GLint size, GLenum type, GLsizei stride, const GLvoid *pointer), (size, type, stride, pointer), KGL_API) \
  KGL_SLOT(359, CopyTexImage1D, glCopyTexImage1D, void, (GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLint border), (target, level, internalformat, x, y, width, border), KGL_API) \
  KGL_SLOT(360, CopyTexImage2D, glCopyTexImage2D, void, (GLenum target, GLint level, GLenum internalformat, GLint x, GLint y, GLsizei width, GLsizei height, GLint border), (target, level, internalformat, x, y, width, height, border), KGL_API) \
  KGL_SLOT(361, CopyTexSubImage1D, glCopyTexSubImage1D, void, (GLenum target, GLint level, GLint xoffset, GLint x, GLint y, GLsizei width), (target, level, xoffset, x, y, width), KGL_API) \
  KGL_SLOT(362, CopyTexSubImage2D, glCopyTexSubImage2D, void, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint x, GLint y, GLsizei width, GLsizei height), (target, level, xoffset, yoffset, x, y, width, height), KGL_API) \
  KGL_SLOT(363, CopyTexSubImage3DEXT, glCopyTexSubImage3DEXT, void, (GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLint x, GLint y, GLsizei width, GLsizei height), (target, level, xoffset, yoffset, zoffset, x, y, width, height), KGL_API) \
  KGL_SLOT(364, PopClientAttrib, glPopClientAttrib, void, (void), (), KGL_API) \
  KGL_SLOT(365, PushClientAttrib, glPushClientAttrib, void, (GLbitfield mask), (mask), KGL_API) \
  KGL_SLOT(366, Indexub, glIndexub, void, (GLubyte c), (c), KGL_API) \
  KGL_SLOT(367, Indexubv, glIndexubv, void, (const GLubyte *c), (c), KGL_API)

/* ---- the table type ---------------------------------------------------- */

#define KGL_SLOT_MEMBER_(index, Name, glname, Ret, params, args, flags) Ret (*Name) params;
// The dispatch table: one function pointer member per row, with the row's own return and parameter
// types. The member generator ignores the index argument, so a member's offset depends purely on
// where its row stands in the list. Moving a row moves the member, whatever number the row
// carries; the checks further down turn such a mismatch into a build error. The struct has to
// remain a plain aggregate without constructors, because the table makers at the end fill it with
// designated initializers.
struct _gQ7GCProcedures {
    // Row 0 expands to void (*Begin) (GLenum mode); and row 294 to const GLubyte * (*GetString)
    // (GLenum name);. The generator supplies the closing semicolon itself, which is why the list
    // has no separators between its rows. Slots without arguments are written (void) because empty
    // parentheses in C before C23 would declare a pointer with unchecked parameters.
    KGL_SLOTS(KGL_SLOT_MEMBER_)
};
#undef KGL_SLOT_MEMBER_
// Gives C code a name usable without the struct keyword. It is the same type as the tag, so code
// that needs just a pointer to the table can forward-declare the struct instead of including the
// whole list.
typedef struct _gQ7GCProcedures __glProcTable;

/* ---- slot indices ------------------------------------------------------ */

#define KGL_SLOT_ENUM_(index, Name, glname, Ret, params, args, flags) KGL_SLOT_##Name = index,
// Slot numbers as constants, for code that addresses a slot by number instead of by member name.
// The values are the numbers written in the rows, not a running count, so they do not depend on
// row order. The language accepts two enumerators with one value, hence a duplicated number
// compiles here and is caught only by the offset checks below. The names share their prefix with
// KGL_SLOT_COUNT and KGL_SLOT_CAT, so a slot must not be called COUNT or CAT.
enum kgl_slot_index {
    // Pastes the slot name onto the prefix and assigns the number: row 319 becomes KGL_SLOT_Move =
    // 319, with the comma included. The comma left after the last row is legal in an enum from C99
    // and C++11 on.
    KGL_SLOTS(KGL_SLOT_ENUM_)
};
#undef KGL_SLOT_ENUM_

/* ---- layout checks: the table leaves the library, its order is fixed --- */

#ifdef __cplusplus
#define KGL_SLOT_ASSERT_(cond, msg) static_assert(cond, msg)
#else
// The C spelling of the check, a keyword since C11; the branch above uses the C++ one, so the
// layout is verified in both languages. The macro adds no semicolon, so the place of use writes
// it. A condition may contain offsetof(type, member), since a comma inside parentheses does not
// split macro arguments.
#define KGL_SLOT_ASSERT_(cond, msg) _Static_assert(cond, msg)
#endif

// Ties three things together: the number of rows equals KGL_SLOT_COUNT, a function pointer is as
// large as void *, and the struct has no padding. With 8-byte pointers the size must be 368 * 8 =
// 2944 bytes, with 4-byte pointers 1472. A row added or removed without adjusting the count
// changes the left side alone and fails here. The message spells the number out, so it needs
// editing along with the count.
KGL_SLOT_ASSERT_(sizeof(__glProcTable) == KGL_SLOT_COUNT * sizeof(void *),
                 "the dispatch table is 368 pointers");
// The first of four anchors whose numbers are written out by hand instead of being taken from the
// index column. That is their point: the per-row checks below compare the list with itself, so
// inserting a row and neatly renumbering the rest would satisfy them. Such a shift fails against
// these fixed numbers. This one catches a row put in front of Begin.
KGL_SLOT_ASSERT_(offsetof(__glProcTable, Begin) == 0 * sizeof(void *), "Begin is slot 0");
// Guards the start of the list. If a row were inserted somewhere before Clear and all later rows
// renumbered, Clear would sit at 15 * 8 = 120 bytes with 8-byte pointers, while this line demands
// 14 * 8 = 112.
KGL_SLOT_ASSERT_(offsetof(__glProcTable, Clear) == 14 * sizeof(void *), "Clear is slot 14");
// Guards the long middle part, from Clear up into the graphics-context slots. Move has no exported
// entry point and is reached through a table alone, so a shifted position would go unnoticed by
// code that calls the gl functions. With 8-byte pointers its offset is 319 * 8 = 2552.
KGL_SLOT_ASSERT_(offsetof(__glProcTable, Move) == 319 * sizeof(void *), "Move is slot 319");
// Pins the last row. With 8-byte pointers it starts at 367 * 8 = 2936 and ends at 2944, which is
// the full table size checked above. New slots therefore belong after this one: appending leaves
// all four anchors true, and only the count and its message have to follow.
KGL_SLOT_ASSERT_(offsetof(__glProcTable, Indexubv) == 367 * sizeof(void *), "Indexubv is slot 367");

// Generates two checks per row. The first compares where the member really landed, which follows
// row order, with the number written in the row. If rows 2 and 3 changed places but kept their
// numbers, Vertex3f would lie at 3 * 8 = 24 bytes while its index 2 requires 16. The second holds
// as long as the enum takes its values from the same index column. #Name joins with the literal
// after it, giving messages such as "Vertex3f sits at its index".
#define KGL_SLOT_CHECK_(index, Name, glname, Ret, params, args, flags)                          \
    KGL_SLOT_ASSERT_(offsetof(__glProcTable, Name) == (size_t)(index) * sizeof(void *),        \
                     #Name " sits at its index");                                               \
    KGL_SLOT_ASSERT_(KGL_SLOT_##Name == (index), #Name " has its index");
// Produces 2 * 368 = 736 checks and no code or data. The whole list is joined by backslashes and
// expands at this one place, so the source position of a failure says little; the slot name in the
// message is what identifies the bad row. When one row is missing or out of place, the rows after
// it fail too, so look at the first name reported.
KGL_SLOTS(KGL_SLOT_CHECK_)
#undef KGL_SLOT_CHECK_
#undef KGL_SLOT_ASSERT_

/* ---- C++ helpers ------------------------------------------------------- */

#ifdef __cplusplus
#include <type_traits>

extern "C" void InvalidOp(void);

/* The slot names, by index. */
#define KGL_SLOT_NAME_(index, Name, glname, Ret, params, args, flags) #Name,
// Maps a slot number to its name without the gl prefix: entry 14 is "Clear" and entry 319 is
// "Move". The strings are laid down in row order and the number is not consulted, so the lookup by
// index is right only because the checks above prove that order and number agree. Being inline,
// the array is one object shared by all translation units that include the header. A lookup has no
// bounds check, so the index must be below KGL_SLOT_COUNT.
inline constexpr const char *kgl_slot_names[KGL_SLOT_COUNT] = {KGL_SLOTS(KGL_SLOT_NAME_)};
#undef KGL_SLOT_NAME_

/* Whether the slot has an exported gl entry point, by index. */
#define KGL_SLOT_HASGL_(index, Name, glname, Ret, params, args, flags) (flags) != 0,
// Turns the flag into a bool, 1 != 0 giving true and 0 != 0 giving false. Use this array instead
// of a range test on the index: 306 to 322 are false, but so is 344, ReconfigureGC, which stands
// among exported slots with 343 and 345 both true. Like the names, it is filled in row order.
inline constexpr bool kgl_slot_has_gl_entry[KGL_SLOT_COUNT] = {KGL_SLOTS(KGL_SLOT_HASGL_)};
#undef KGL_SLOT_HASGL_

namespace kgl {

/* Typed fillers. Each instance has exactly the type of the slot it fills:
 * a shared untyped filler called through another type would be undefined. */
template <typename R, typename... A>
R kgl_nop(A...)
{
    // The branch is chosen at compile time, so a void slot does not instantiate the value return.
    // For the other types R{} is zero: GenLists gives 0, IsList GL_FALSE, GetString a null pointer
    // and GetError 0, which is GL_NO_ERROR. The parameters are unnamed and unread, so pointers
    // passed in are not followed, and a query such as GetIntegerv leaves the caller's array as it
    // was.
    if constexpr (std::is_void_v<R>)
        return;
    else
        return R{};
}

// The rejecting counterpart of kgl_nop: it reports the call and then behaves like the no-op.
// Because it is a template, an instance exists only for signatures that are asked for, so code
// that uses the no-op fillers alone creates no reference to InvalidOp, while using this one
// requires InvalidOp at link time.
template <typename R, typename... A>
R kgl_invalid(A...)
{
    // Runs on each call through the slot, before the return is chosen, so slots with and without a
    // result report alike. InvalidOp takes no arguments, so it is not told which slot was called
    // or with what values.
    InvalidOp();
    // Eight slots return something and take the second branch: GenLists, IsList, RenderMode,
    // IsEnabled, GetString, GetError, AreTexturesResident and IsTexture. Their callers receive
    // zero, which for GetString is a null pointer, so a caller must be ready for that before it
    // reads the string. For GenLists, 0 is the value OpenGL defines for a failed allocation of
    // names.
    if constexpr (std::is_void_v<R>)
        return;
    else
        return R{};
}

/* nop_for(decltype(__glProcTable::Begin){}) is the no-op of Begin's type;
 * invalid_for likewise gives the filler that records GL_INVALID_OPERATION. */
template <typename R, typename... A>
constexpr auto nop_for(R (*)(A...)) -> R (*)(A...)
{
    // The argument serves type deduction alone: it is unnamed, is not called, and may therefore be
    // null. From void (*)(GLenum) the compiler deduces R = void and A = GLenum, and from a (void)
    // slot an empty A. Slots with equal signatures receive the same function: Vertex3f, Normal3f
    // and Color3f all get kgl_nop<void, GLfloat, GLfloat, GLfloat>. So comparing against a
    // filler's address tells whether a slot is still unfilled, but not which slot it is.
    return &kgl_nop<R, A...>;
}

// Works like nop_for, taking a function pointer purely for its type and returning a pointer of
// exactly that type. The trailing return type spells the match out, so assigning the result to a
// slot needs no cast, and a filler of a different signature would be refused by the compiler.
template <typename R, typename... A>
constexpr auto invalid_for(R (*)(A...)) -> R (*)(A...)
{
    // Takes the address without calling the function. That keeps invalid_for usable in constant
    // expressions although InvalidOp is not constexpr: building a table reports nothing, and the
    // first report comes when someone calls through the slot.
    return &kgl_invalid<R, A...>;
}

/* Whole tables of one filler, to start a template from. */
#define KGL_SLOT_NOP_INIT_(index, Name, glname, Ret, params, args, flags) \
    .Name = ::kgl::nop_for(decltype(__glProcTable::Name){}),
// Returns a complete table by value, so each caller owns its copy and can overwrite single slots
// without affecting another. Since it is constexpr, a static table can be initialized from it at
// compile time and is then ready before any dynamic initialization runs. No slot is left null, so
// code can call through the table without testing the pointer first.
constexpr __glProcTable make_nop_table()
{
    // Row 0 expands to .Begin = ::kgl::nop_for(decltype(__glProcTable::Begin){}), and the other
    // rows likewise. C++20 requires designated initializers in the order of declaration; that
    // holds because members and initializers are expanded from the same list. A member added to
    // the struct by hand, outside the list, would silently start as null here.
    return __glProcTable{KGL_SLOTS(KGL_SLOT_NOP_INIT_)};
}
#undef KGL_SLOT_NOP_INIT_

// Names a member without an object, which is allowed because decltype does not evaluate its
// operand. The braces after it create a null pointer of the member's type to feed the deduction.
// The type is read back from the struct rather than rebuilt from Ret and params, so the filler
// cannot drift from the slot it goes into. The leading :: makes the name resolve from the global
// namespace wherever the macro is expanded.
#define KGL_SLOT_INVALID_INIT_(index, Name, glname, Ret, params, args, flags) \
    .Name = ::kgl::invalid_for(decltype(__glProcTable::Name){}),
// The starting point for a table in which most commands are to be rejected: take the copy and then
// store real functions in the slots that remain legal. A slot forgotten in that second step
// reports an invalid operation when called, whereas in a table from make_nop_table the same
// omission would pass without a trace. The graphics-context slots are filled as well, so a user of
// those has to set them too.
constexpr __glProcTable make_invalid_table()
{
    // Expands like the no-op table, with one initializer per row in declaration order. Slots of
    // equal signature again share one function, so these 368 entries hold far fewer distinct
    // addresses.
    return __glProcTable{KGL_SLOTS(KGL_SLOT_INVALID_INIT_)};
}
#undef KGL_SLOT_INVALID_INIT_

} // namespace kgl
#endif /* __cplusplus */

#endif /* KELPAN_SLOTS_H */
