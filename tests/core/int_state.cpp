// White-box checks of the state core: which table is in force after an
// enable, the vertex state, the procedures a change re-picks, the shared
// Begin and End slots, move-and-draw strips, and the drawable switch.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/context.h"
#include "kelpan/raster_test.h"
#include "core/entries.h"
#include "core/core.h"
#include "geometry/geometry.h"
#include "texture/texture.h"
#include "core/state_core.h"
#include "gl_fixture.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A 64x64 RGBA and depth context. Passing false leaves it released, so its gc can still be
// inspected while another context is the current one.
struct Fix : glfix::GLContext {
    explicit Fix(bool makeCurrent = true)
        : GLContext(OGL_RGBA | OGL_DEPTH, 64, 64, makeCurrent ? glfix::Current::Yes : glfix::Current::Released)
    {
    }
    // Reads through the slot at the time of the call, so the answer moves as Begin, End and
    // enables swap tables. A table kept in a local stays the one that was in force when it was
    // fetched.
    __glProcTable *api() const { return *gc->globalProcPtr; }
};

TEST(TableInForce, LightingSelectsTheLitOutsideTable)
{
    Fix f;
    __glContextRec *gc = f.gc;
    EXPECT_EQ(f.api(), gc->procTables.out[0]);
    glEnable(GL_LIGHTING);
    EXPECT_EQ(gc->outProc, gc->procTables.out[1]);
    EXPECT_EQ(*gc->globalProcPtr, gc->procTables.out[1]);
    EXPECT_EQ(*gc->vex7ProcPtr, gc->procTables.out[1]);
    EXPECT_EQ(gc->vertexstate, __GL_VS_LIT);
    glBegin(GL_TRIANGLES);
    // Inside a primitive an in table is in force, picked by number: lit vertices use 4. glEnd puts
    // the lit out table back, so both have to be chosen when lighting changes.
    EXPECT_EQ(f.api(), gc->procTables.in[4]);
    glEnd();
    EXPECT_EQ(f.api(), gc->procTables.out[1]);
    glDisable(GL_LIGHTING);
    EXPECT_EQ(f.api(), gc->procTables.out[0]);
    EXPECT_EQ(gc->vertexstate, 0);
}

TEST(TableInForce, LinePolygonModeWithLightingIsEdgeLit)
{
    Fix f;
    __glContextRec *gc = f.gc;
    glPolygonMode(GL_FRONT, GL_LINE);
    glEnable(GL_LIGHTING);
    // vertexstate is a sum that also indexes the in tables. Lighting gives 4 and the line polygon
    // mode 1, hence 5; colour material then adds 2 for 7, and 2D texturing adds 8 for 15. Setting
    // the front face's mode alone is enough for the 1.
    EXPECT_EQ(gc->vertexstate, 5);
    EXPECT_EQ(gc->inProc, gc->procTables.in[5]);
    glEnable(GL_COLOR_MATERIAL);
    EXPECT_EQ(gc->vertexstate, 7);
    glEnable(GL_TEXTURE_2D);
    EXPECT_EQ(gc->vertexstate, 15);
    EXPECT_EQ(gc->vertexcopystate & __GL_VC_T, __GL_VC_T);
    glBegin(GL_LINES);
    // The primitive here is GL_LINES, yet the polygon mode still counts: the table follows the
    // state, not the kind of primitive begun.
    EXPECT_EQ(f.api(), gc->procTables.in[15]);
    glEnd();
}

TEST(TableInForce, EnableBetweenBeginAndEndThroughTheContextSlot)
{
    Fix f;
    __glContextRec *gc = f.gc;
    glEnable(GL_FOG);  // so the vertex needs finishing
    glBegin(GL_TRIANGLES);
    glVertex3f(0, 0, 0);
    // Fog gives the buffered vertex pending work. Without a nonzero needs mask there would be
    // nothing to finish when lighting changes, and the validated check further down would prove
    // little.
    const GLuint needsBefore = gc->vertex.needs;
    ASSERT_NE(needsBefore, 0u);
    // Called through the table in force, so this runs the enable entry that applies inside a
    // primitive. The in table is swapped at once, while the lit out table chosen here shows only
    // after glEnd.
    f.api()->OutEnable(GL_LIGHTING);
    EXPECT_TRUE(gc->state.enables.lighting.lighting);
    EXPECT_EQ(gc->inProc, gc->procTables.in[4]);
    EXPECT_EQ(f.api(), gc->procTables.in[4]);
    // The vertex given before the change was finished under the old state.
    EXPECT_TRUE(gc->vertex.vbuf[0].state.Select.validated);
    // Anything else is left alone.
    f.api()->OutDisable(GL_FOG);
    // The disable is ignored without an error: the fog bit stays set in the rasterizer's record,
    // and glGetError at the end still reports nothing.
    EXPECT_EQ(gc->rasterContext->Attrs.Enable.bits & RENABLE_Fog, RENABLE_Fog);
    glEnd();
    EXPECT_EQ(f.api(), gc->procTables.out[1]);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// A context that is not current must not touch the tables shared with the
// current one: their End slot carries the current context's primitive.
TEST(TableInForce, CopyIntoANonCurrentContextKeepsTheCurrentEndSlot)
{
    Fix a, b(false), c(false);
    a.current();
    glBegin(GL_TRIANGLES);
    __glProcTable *in = a.gc->inProc;
    // glBegin has written the entry for primitive 4, GL_TRIANGLES, into the table's End slot. The
    // table is shared, so a re-pick done on behalf of another context would replace it in
    // mid-primitive.
    ASSERT_EQ(in->End, __gl.endPrim[4]);
    // Neither source nor destination is current, and a is between Begin and End. The copy must
    // succeed yet leave the context, the table in force and the End slot as they are.
    ASSERT_EQ(oglCopyContext(c.c, b.c, GL_ALL_ATTRIB_BITS), 1);
    EXPECT_EQ(__gl.context, a.gc);
    EXPECT_EQ(a.gc->inProc, in);
    EXPECT_EQ(in->End, __gl.endPrim[4]);
    EXPECT_EQ(a.api(), in);
    glEnd();
    // State 4 shows that the End entry for triangles was the one that ran.
    EXPECT_EQ(a.gc->lastmode.s.state, 4);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    // b takes its own Begin and End entries when it is made current.
    b.current();
    EXPECT_EQ(b.api(), b.gc->outProc);
    EXPECT_EQ(b.gc->outProc->Begin, __gl.beginPrim[b.gc->lastmode.s.prim]);
}

TEST(Repicks, LineStippleFlushers)
{
    Fix f;
    __glFlushers *fl = &f.gc->methods.flushers;
    glEnable(GL_LINE_STIPPLE);
    // The flusher arrays are indexed by primitive: 2 is GL_LINE_LOOP and 3 is GL_LINE_STRIP.
    EXPECT_EQ(fl->flushPrim[3], FlushStippleLStripVertex);
    EXPECT_EQ(fl->flushPrimW[2], FlushStippleLLoopVertexW);
    glPushAttrib(GL_LINE_BIT);
    glDisable(GL_LINE_STIPPLE);
    EXPECT_EQ(fl->flushPrim[3], FlushLStripVertex);
    glPopAttrib();
    // GL_LINE_BIT saves the stipple enable as well, so a pop has to re-pick the flushers and not
    // just restore the bit.
    EXPECT_EQ(fl->flushPrim[3], FlushStippleLStripVertex);
    glPushAttrib(GL_LINE_BIT);
    glDisable(GL_LINE_STIPPLE);
    glEnable(GL_LINE_STIPPLE);
    glDisable(GL_LINE_STIPPLE);
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_LINE_STIPPLE);
    glPopAttrib();
    // Nested pushes: the outer one saved stipple on, the inner one saved it off. The inner pop
    // therefore brings back the plain flusher and the outer pop the stippled one.
    EXPECT_EQ(fl->flushPrim[3], FlushLStripVertex);
    glPopAttrib();
    EXPECT_EQ(fl->flushPrim[2], FlushStippleLLoopVertex);
    // The current primitive's flusher follows.
    glBegin(GL_LINE_STRIP);
    glEnd();
    glDisable(GL_LINE_STIPPLE);
    // The disable comes after glEnd with no new glBegin, so the flusher already chosen for the
    // last strip must be replaced as well, not only the array entry.
    EXPECT_EQ(f.gc->methods.flushBuffer, FlushLStripVertex);
}

TEST(Repicks, ClipPlaneTransformers)
{
    Fix f;
    __glMethodsRec *m = &f.gc->methods;
    glEnable(GL_CLIP_PLANE0);
    glEnable(GL_CLIP_PLANE1);
    EXPECT_EQ(m->curr_transformers, &m->transformersUserClip);
    EXPECT_TRUE(f.gc->vertex.needs & __GL_NEED_EYE);
    glDisable(GL_CLIP_PLANE1);
    // Plane 0 is still on. The choice depends on whether some user plane is enabled, not on the
    // plane that just changed.
    EXPECT_EQ(m->curr_transformers, &m->transformersUserClip);
    glDisable(GL_CLIP_PLANE0);
    EXPECT_EQ(m->curr_transformers, &m->transformers);
    // User clip planes are tested in eye space, so the eye coordinate is computed just while one
    // is enabled.
    EXPECT_FALSE(f.gc->vertex.needs & __GL_NEED_EYE);
    glPushAttrib(GL_TRANSFORM_BIT);
    glEnable(GL_CLIP_PLANE5);
    glPopAttrib();
    EXPECT_EQ(m->curr_transformers, &m->transformers);
    glEnable(GL_CLIP_PLANE3);
    glBegin(GL_TRIANGLES);
    glEnd();
    // glBegin picks the buffer transformer out of the set in force; 4 is GL_TRIANGLES.
    EXPECT_EQ(m->transformBuffer, m->transformersUserClip.transformPrim[4]);
}

TEST(Repicks, EnablingWithVerticesBufferedDrawsThemFirst)
{
    Fix f;
    glBegin(GL_POINTS);
    glVertex2f(0, 0);
    glEnd();
    // glEnd leaves the point in the buffer. Enabling fog must then draw it before the state
    // changes, or it would be drawn under state set after it was given.
    ASSERT_EQ(f.gc->vertex.nV, 1);
    RenRecordClear();
    RenRecordEnable(1);
    glEnable(GL_FOG);
    RenRecordEnable(0);
    EXPECT_EQ(f.gc->vertex.nV, 0);
    EXPECT_EQ(glfix::countOpsStartingWith("Points"), 1);
    EXPECT_TRUE(f.gc->vertex.needs & __GL_NEED_FOG);
    // Array capabilities change no table and draw nothing.
    glBegin(GL_POINTS);
    glVertex2f(0, 0);
    glEnd();
    __glProcTable *before = f.api();
    glEnable(GL_VERTEX_ARRAY);
    EXPECT_EQ(f.api(), before);
}

// --- move and draw -------------------------------------------------------------------
struct Strip {
    // A recorded line call copied into plain values, so it does not depend on the recorder's
    // entries after they are cleared. mode is -1 when the entry has too few arguments to hold one.
    int n;
    int mode;
    std::vector<float> x, y;
};

std::vector<Strip> lineCalls()
{
    std::vector<Strip> out;
    for (const RenRecordEntry *e : glfix::lineOps()) {
        Strip s{e->nverts, e->nargs > 1 ? (int)e->args[1] : -1, {}, {}};
        for (int k = 0; k < e->nverts; k++) {
            s.x.push_back(e->verts[k].ndc.x);
            s.y.push_back(e->verts[k].ndc.y);
        }
        out.push_back(s);
    }
    return out;
}

TEST(MoveDraw, StripsWithoutBeginAndEnd)
{
    Fix f;
    __glContextRec *gc = f.gc;
    __glProcTable *t = f.api();
    RenRecordClear();
    RenRecordEnable(1);
    // Cleared first so that the 1 seen after Move can be told apart from a leftover value.
    gc->rasterContext->Misc.ResetStipple = 0;
    t->Move(0, 0, 0);
    // The GL primitives run from 0 to 9, GL_POLYGON, so 10 marks a move-and-draw strip. It also
    // selects the Begin entry, through which the next glBegin goes.
    EXPECT_EQ(gc->lastmode.s.prim, 10);
    EXPECT_EQ(gc->lastmode.s.state, 10);
    EXPECT_EQ(gc->outProc->Begin, __gl.beginPrim[10]);
    EXPECT_EQ(gc->rasterContext->Misc.ResetStipple, 1);
    t->Draw(0.5f, 0, 0);
    t->Draw(0.5f, 0.5f, 0);
    EXPECT_EQ(gc->raster.lastmovedraw[0], 0.5f);
    EXPECT_EQ(gc->raster.lastmovedraw[1], 0.5f);
    EXPECT_EQ(gc->vertex.nV, 3);
    glFlush();  // a state command ends the strip
    EXPECT_EQ(gc->raster.movedrawstate, 0);
    std::vector<Strip> s = lineCalls();
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].n, 3);
    EXPECT_EQ(s[0].mode, GL_LINE_STRIP);

    // Draw with no strip open starts at the last point given.
    RenRecordClear();
    // No Move came first, so the strip is given a start from lastmovedraw: one Draw yields two
    // vertices, (0.5, 0.5) and (-0.5, 0.5).
    t->Draw(-0.5f, 0.5f, 0);
    glFlush();
    s = lineCalls();
    ASSERT_EQ(s.size(), 1u);
    ASSERT_EQ(s[0].n, 2);
    EXPECT_FLOAT_EQ(s[0].x[0], 0.5f);
    EXPECT_FLOAT_EQ(s[0].y[0], 0.5f);
    EXPECT_FLOAT_EQ(s[0].x[1], -0.5f);

    // Two strips in one buffer.
    RenRecordClear();
    t->Move(0, 0, 0);
    t->Draw(0.25f, 0, 0);
    t->Move(0, 0.25f, 0);
    t->Draw(0, 0.5f, 0);
    t->Draw(0.5f, 0.5f, 0);
    glFlush();
    s = lineCalls();
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].n, 2);
    EXPECT_EQ(s[1].n, 3);
    // The second strip starts at its own Move point, with no segment joining it to the first.
    EXPECT_FLOAT_EQ(s[1].y[0], 0.25f);
}

TEST(MoveDraw, LongStripsContinueAcrossBuffers)
{
    Fix f;
    __glProcTable *t = f.api();
    RenRecordClear();
    RenRecordEnable(1);
    t->Move(-0.9f, 0, 0);
    // With the Move this makes 131 vertices. The last x is -0.9 + 1.3 = 0.4, still inside the view
    // volume, so clipping takes no segment away from the count.
    const int draws = 130;
    for (int i = 1; i <= draws; i++)
        t->Draw(-0.9f + 0.01f * (GLfloat)i, 0, 0);
    glFlush();
    std::vector<Strip> s = lineCalls();
    int segments = 0;
    for (size_t i = 0; i < s.size(); i++) {
        // A piece of n vertices holds n - 1 segments, so a vertex repeated at a join is not
        // counted twice: pieces of 100 and 32 vertices would give 99 + 31 = 130.
        segments += s[i].n - 1;
        if (i > 0) {  // each piece starts where the last one ended
            EXPECT_FLOAT_EQ(s[i].x[0], s[i - 1].x.back()) << i;
        }
    }
    EXPECT_EQ(segments, draws);
}

TEST(MoveDraw, BeginAfterDrawDrawsTheStripFirst)
{
    Fix f;
    __glContextRec *gc = f.gc;
    __glProcTable *t = f.api();
    RenRecordClear();
    RenRecordEnable(1);
    t->Move(0, 0, 0);
    t->Draw(0.5f, 0, 0);
    glBegin(GL_POINTS);
    EXPECT_EQ(gc->raster.movedrawstate, 0);
    // The strip is already recorded here, before the points primitive has received a vertex.
    EXPECT_EQ(lineCalls().size(), 1u);
    glVertex2f(0, 0);
    glEnd();
    EXPECT_EQ(gc->lastmode.s.prim, GL_POINTS);
    RenRecordClear();
    t->Draw(0.5f, 0.5f, 0);
    EXPECT_EQ(gc->lastmode.s.prim, 10);
    glFlush();
    std::vector<Strip> s = lineCalls();
    ASSERT_EQ(s.size(), 1u);
    // The point drawn at the origin did not replace lastmovedraw: the new strip still starts at
    // (0.5, 0).
    EXPECT_FLOAT_EQ(s[0].x[0], 0.5f);
    EXPECT_FLOAT_EQ(s[0].y[0], 0.0f);
    // A bad mode after Move and Draw.
    t->Move(0, 0, 0);
    // GL_POLYGON + 1 is 10, the very number kept for move-and-draw strips, and it must still be
    // refused as a mode from the caller.
    glBegin(GL_POLYGON + 1);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
}

// --- the drawable switch ----------------------------------------------------------------
_TexObjHashElement *addNamedTexture(__glContextRec *gc, GLuint name, TexObject *obj)
{
    // calloc leaves the fields not set here zero, PixTexObj among them. The entry goes in at the
    // head of its chain without a search for the same name, and the chain keeps it after the
    // return.
    _TexObjHashElement *e = (_TexObjHashElement *)calloc(1, sizeof(_TexObjHashElement));
    e->Name = name;
    e->current = obj;
    e->WinTexObj = obj;
    _TexObjHashElement **head = __glTexChain(gc->texture, name);
    e->Next = *head;
    *head = e;
    return e;
}

TEST(DrawableSwitch, StateTexturesAndPixelMapsMoveOver)
{
    // Taken before the context exists, so the closing checks compare differences and do not depend
    // on what earlier tests created.
    long live = RenTestLiveContexts();
    long made = RenTestTexObjectsCreated(), gone = RenTestTexObjectsDestroyed();
    {
        Fix f;
        __glContextRec *gc = f.gc;
        RasterContext *old = gc->rasterContext;
        __glXVisualConfigRec *visual = old->Visual.Config;
        // A named 2D texture bound, with only its last level defined: a 4x4
        // image at level TextureLevelMax.
        TexObject *obj = gc->methods.CreateTextureObject(old);
        obj->Name = 7;
        obj->Dimension = GL_TEXTURE_2D;
        obj->MinFilter = GL_NEAREST;
        obj->WrapS = GL_CLAMP;
        obj->Priority = 0.25f;
        _TexObjHashElement *e = addNamedTexture(gc, 7, obj);
        old->Attrs.Texture.Object2D = obj;
        const GLint top = (GLint)old->Properties.TextureLevelMax;
        // 4x4 texels of four bytes. The values i * 3 reach 189, so they fit a byte and are all
        // different, which exposes misplaced texels.
        GLubyte texels[4 * 4 * 4];
        for (int i = 0; i < 64; i++)
            texels[i] = (GLubyte)(i * 3);
        gc->methods.TexImage2D(old, GL_TEXTURE_2D, top, 4, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
        // A pixel map of four entries and some other state.
        __glFree(gc, old->Misc.PixmapItoRp);
        // The record owns its map, so the old array is freed first and the new one comes from
        // __glMalloc. The size field has to change along with it.
        old->Misc.PixmapItoRp = (GLfloat *)__glMalloc(gc, 4 * sizeof(GLfloat));
        for (int i = 0; i < 4; i++)
            old->Misc.PixmapItoRp[i] = 0.25f * (GLfloat)i;
        old->Misc.PixmapItoRsize = 4;
        old->Attrs.Line.Width = 3.0f;
        old->Client.Pixel.PackAlignment = 2;
        __glTexObjectMachineRec *tm = gc->texture;

        // The last argument becomes drawable_type. For 0 the texture entry's live object sits in
        // PixTexObj and WinTexObj is empty.
        ASSERT_EQ(__glSwitchContext(gc, visual, RenCreateContext, 0), 1);
        RasterContext *nrc = gc->rasterContext;
        ASSERT_NE(nrc, old);
        EXPECT_EQ(gc->raster.AltRc, old);
        EXPECT_EQ(gc->raster.drawable_type, 0u);
        EXPECT_EQ(tm->type, 0u);
        EXPECT_EQ(nrc->Attrs.Line.Width, 3.0f);
        // Every dirty bit is set, so nothing validated for the old record is taken as valid in the
        // new one.
        EXPECT_EQ(nrc->Misc.Dirty, 0xFFFFFFFFu);
        // Each record owns its maps; the new one holds a copy.
        ASSERT_NE(nrc->Misc.PixmapItoRp, old->Misc.PixmapItoRp);
        ASSERT_EQ(nrc->Misc.PixmapItoRsize, 4u);
        EXPECT_EQ(nrc->Misc.PixmapItoRp[3], 0.75f);
        EXPECT_NE(nrc->Misc.PixmapStoSp, old->Misc.PixmapStoSp);
        // The old record's pack state is back as it was.
        EXPECT_EQ(old->Client.Pixel.PackAlignment, 2u);
        // The bound object was re-created by the new rasterizer.
        TexObject *n = nrc->Attrs.Texture.Object2D;
        ASSERT_NE(n, nullptr);
        ASSERT_NE(n, obj);
        EXPECT_EQ(n->Name, 7u);
        EXPECT_EQ(n->MinFilter, GL_NEAREST);
        EXPECT_EQ(n->WrapS, GL_CLAMP);
        EXPECT_EQ(n->Priority, 0.25f);
        EXPECT_EQ(e->PixTexObj, n);
        EXPECT_EQ(e->WinTexObj, nullptr);
        EXPECT_EQ(e->current, n);
        EXPECT_EQ(old->Attrs.Texture.Object2D, nullptr);
        GLint w = 0, h = 0;
        gc->methods.GetTexLevelParameteriv(nrc, GL_TEXTURE_2D, top, GL_TEXTURE_WIDTH, &w);
        gc->methods.GetTexLevelParameteriv(nrc, GL_TEXTURE_2D, top, GL_TEXTURE_HEIGHT, &h);
        EXPECT_EQ(w, 4);
        EXPECT_EQ(h, 4);
        // Level 0 was not defined before the switch and must stay empty. An empty base level must
        // not keep the last level from being carried over.
        gc->methods.GetTexLevelParameteriv(nrc, GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
        EXPECT_EQ(w, 0);
        GLubyte back[64];
        memset(back, 0, sizeof back);
        gc->methods.GetTexImage(nrc, GL_TEXTURE_2D, top, GL_RGBA, GL_UNSIGNED_BYTE, back);
        EXPECT_EQ(memcmp(back, texels, sizeof back), 0);
        // The default 1D object is bound in the new record.
        ASSERT_NE(gc->textureZero1D, nullptr);
        EXPECT_EQ(nrc->Attrs.Texture.Object1D, gc->textureZero1D);

        // A second switch of the same kind: the first alternate goes, the
        // record now current becomes the alternate, and nothing it still
        // uses is freed.
        ASSERT_EQ(__glSwitchContext(gc, visual, RenCreateContext, 0), 1);
        EXPECT_EQ(gc->raster.AltRc, nrc);
        EXPECT_EQ(nrc->Misc.PixmapItoRp[2], 0.5f);
        EXPECT_EQ(gc->rasterContext->Misc.PixmapItoRp[1], 0.25f);
        EXPECT_EQ(e->current, gc->rasterContext->Attrs.Texture.Object2D);
        EXPECT_EQ(e->PixTexObj, e->current);
        // Two records remain, the current one and its alternate; the one from the beginning was
        // destroyed by the second switch.
        EXPECT_EQ(RenTestLiveContexts(), live + 2);

        // A rasterizer that cannot create leaves the context as it was.
        RasterContext *cur = gc->rasterContext;
        RenTestFailNextCreate(1);
        // On failure the result is 0 and the old record stays in use, shown by a query and a draw
        // that still work.
        EXPECT_EQ(__glSwitchContext(gc, visual, RenCreateContext, 1), 0);
        EXPECT_EQ(gc->rasterContext, cur);
        EXPECT_NE(glGetString(GL_EXTENSIONS), nullptr);
        glBegin(GL_POINTS);
        glVertex2f(0, 0);
        glEnd();
        glFinish();
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
        __glFreeAlternateRaster(gc);
    }
    EXPECT_EQ(RenTestLiveContexts(), live);
    // The balance holds only if objects re-created by the switches are destroyed along with the
    // ones they replaced.
    EXPECT_EQ(RenTestTexObjectsCreated() - made, RenTestTexObjectsDestroyed() - gone);
}

} // namespace
