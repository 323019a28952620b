// White-box checks of the table sets, the table in force and the context
// lifecycle: what the public API cannot show directly.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/context.h"
#include "kelpan/os.h"
#include "kelpan/raster_test.h"
#include "core/entries.h"
#include "core/slot_rules.h"

#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Creates contexts directly with __glCreateContext and compares function pointers and record
// fields instead of drawn pixels. These two variables are handed to each creation as the places
// where dispatch tables are installed, so a test can read apiGlobal to see which table is in force
// and can call through it. Direct ties a context to a scope, and callback collects the error codes
// the contexts report. The variables here and __gl are shared by all the tests, so a test must
// make its own context current before it relies on apiGlobal, and clear the collected codes before
// it counts them.
__glProcTable *apiGlobal, *apiVex7;
// Codes in the order they were reported. Tests that provoke errors for other reasons add to it
// too, hence the clear() before each use.
std::vector<GLenum> seen;
void *seenBack;

void callback(void *back, GLenum code)
{
    seenBack = back;
    seen.push_back(code);
}

// Several expected values below follow from this visual: 16 depth bits give the maximum depth of
// 65536, and double buffering makes GL_BACK the default draw buffer. An index visual has no
// component sizes, just an 8-bit buffer.
__glXVisualConfigRec visual(bool rgba)
{
    __glXVisualConfigRec v;
    // Fields not set below read as zero, so the visual asks for no stencil, accumulation or other
    // extras.
    memset(&v, 0, sizeof v);
    v.rgba = rgba;
    v.redSize = v.greenSize = v.blueSize = rgba ? 8 : 0;
    v.bufferSize = rgba ? 32 : 8;
    v.depthSize = 16;
    v.doubleBuffer = GL_TRUE;
    return v;
}

// Owns one context for the length of a scope. Objects in one test are destroyed in reverse order,
// so a context that joins another's share group goes before the one it joined.
struct Direct {
    // Declared before gc and filled by the initialiser list, so it is complete when the
    // constructor body passes its address on.
    __glXVisualConfigRec v;
    __glContextRec *gc;
    explicit Direct(bool rgba = true, __glContextRec *share = nullptr) : v(visual(rgba))
    {
        // Creation can fail and leave gc null, which the constructor does not report; a test that
        // cares asserts on gc.
        gc = __glCreateContext(&v, share, &apiVex7, &apiGlobal, callback);
    }
    ~Direct()
    {
        // Released first, so that destruction does not meet a context still current here and
        // __gl.context is not left pointing at it.
        if (gc == __gl.context)
            __glMakeCurrent(nullptr, nullptr, nullptr, nullptr);
        __glDestroyContext(gc);
    }
    void current() { __glMakeCurrent(gc, nullptr, nullptr, nullptr); }
};

TEST(TableSets, FirstContextBuildsRgbaThenIndexSet)
{
    Direct a;
    ASSERT_NE(a.gc, nullptr);
    ASSERT_NE(__gl.procs, nullptr);
    ASSERT_NE(__gl.procs->next, nullptr);
    EXPECT_NE(__gl.procs->rgba, 0);
    EXPECT_EQ(__gl.procs->next->rgba, 0);
    // Remembered because the next context needs an index set: it must find the one already in the
    // list, and a set added in front would change the head.
    ___glProcTables *head = __gl.procs;
    Direct b(false);
    EXPECT_EQ(__gl.procs, head);  // nothing new built
    // Each context dispatches through its own copy of its kind's set: the
    // Begin and End slots it rewrites are its own.
    const ProcTables &set = __gl.procs->next->tables;
    // The pointers to the tables differ while the entries in them agree: what is copied is the
    // table, not the choice of functions.
    EXPECT_NE(b.gc->procTables.out[0], set.out[0]);
    EXPECT_NE(b.gc->procTables.in[0], a.gc->procTables.in[0]);
    EXPECT_EQ(b.gc->procTables.out[0]->Color3f, set.out[0]->Color3f);
    EXPECT_EQ(b.gc->procTables.in[1]->Vertex3f, set.in[1]->Vertex3f);
}

TEST(TableSets, SharedInsideTablesAndVariantAssembly)
{
    Direct a;
    const ProcTables &t = a.gc->procTables;
    // The index is a sum of bits: 1 edge, 2 material, 4 lit, 8 texture. Material means nothing
    // without lighting, so 2 and 3 share the tables of 0 and 1, and 10 = 8 + 2 shares that of 8.
    EXPECT_EQ(t.in[2], t.in[0]);
    EXPECT_EQ(t.in[3], t.in[1]);
    EXPECT_EQ(t.in[10], t.in[8]);
    EXPECT_EQ(t.in[11], t.in[9]);
    // Each inside table carries the vertex entries of its vertex state.
    for (int i = 1; i < 16; i++) {
        // These four states have no table of their own; the sharing is checked above.
        if (i == 2 || i == 3 || i == 10 || i == 11)
            continue;
        const _vertexProcedures *rec = _in_ProcTables_Vertex[i];
        ASSERT_NE(rec, nullptr) << i;
        EXPECT_EQ(t.in[i]->Vertex3f, rec->vertex3f) << i;
    }
    // Lit RGBA inside tables take the lit colour record, unlit the plain one.
    EXPECT_EQ(t.in[12]->Color3f, t.out[1]->Color3f);
    EXPECT_EQ(t.in[1]->Color3f, t.in[0]->Color3f);
}

TEST(TableSets, ColourIndexSetHasIndexColourEntries)
{
    Direct rgba;
    Direct ci(false);
    const ProcTables &t = ci.gc->procTables;
    // Lighting selects between the two outside tables, but in an index set it changes no entry, so
    // the two must match byte for byte.
    EXPECT_EQ(0, memcmp(t.out[0], t.out[1], sizeof(__glProcTable)));
    for (int i = 0; i < 16; i++)
        EXPECT_EQ(t.in[i]->Color3f, t.out[0]->Color3f) << i;
}

TEST(TableSets, ForbiddenSlotsRecordInvalidOperation)
{
    Direct a;
    a.current();
    // Views the table as a flat array of pointers so that a slot number can index it. This holds
    // as long as every member of the table is one function pointer.
    const void *const *in = reinterpret_cast<const void *const *>(a.gc->procTables.in[0]);
    // One row per slot rule, walked in a loop: expanding a check per slot
    // made this the slowest object of the suite to compile.
    struct Rule {
        int slot;
        const char *name;
        bool invalid;
    };
    // KGL_SLOT_RULES expands the macro once per slot. The macro turns the rule for use between
    // Begin and End into text and compares it through string_view, which works in a constant
    // expression.
    static constexpr Rule rules[] = {
#define RULE_ROW_(i, Name, o, inr, c) {i, #Name, std::string_view(#inr) == "INVALID"},
        KGL_SLOT_RULES(RULE_ROW_)
#undef RULE_ROW_
    };
    // Filled with the rejecting entry for every slot. That entry depends on the function type of
    // the slot, so each slot is compared with its own counterpart and not with one common pointer.
    static constexpr __glProcTable invalidTable = ::kgl::make_invalid_table();
    const void *const *want = reinterpret_cast<const void *const *>(&invalidTable);
    int invalid = 0;
    for (const Rule &r : rules) {
        if (!r.invalid)
            continue;
        invalid++;
        EXPECT_EQ(in[r.slot], want[r.slot]) << r.name;
    }
    // Pins the number of forbidden slots: a rule changed to or from INVALID in the slot list needs
    // this number changed as well, even if the tables agree with the list.
    EXPECT_EQ(invalid, 209);
    // Called straight through the inside table, with no Begin before it. The entry records the
    // error in the current context, which is why the context was made current above.
    a.gc->procTables.in[0]->Clear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(a.gc->error, GL_INVALID_OPERATION);
}

TEST(TableSets, GraphicsContextSlotsComplain)
{
    Direct a;
    // On standard error, never mixed into the program's own output.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    a.gc->procTables.out[0]->InitializeGC();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "QAV_NOOP called, not good!.\n");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(Dispatch, CreatingAContextLeavesTheCurrentOneAlone)
{
    Direct a;
    a.current();
    // Creation receives the address of apiGlobal too, so it could overwrite the variable;
    // installing a table is left to making a context current.
    __glProcTable *before = apiGlobal;
    ASSERT_EQ(before, a.gc->outProc);
    Direct b(false);
    EXPECT_EQ(apiGlobal, before);
    EXPECT_EQ(__gl.context, a.gc);
    // Making the other current installs its own table, not a stale one.
    b.current();
    EXPECT_EQ(apiGlobal, b.gc->outProc);
    a.current();
    EXPECT_EQ(apiGlobal, a.gc->outProc);
}

TEST(Dispatch, BeginAndEndSwitchTables)
{
    Direct a;
    a.current();
    // Calls go through apiGlobal afresh each time, because Begin and End replace what it points
    // to. A copy of the pointer kept across Begin would still name the outside table.
    apiGlobal->Begin(GL_TRIANGLES);
    EXPECT_EQ(apiGlobal, a.gc->inProc);
    EXPECT_EQ(a.gc->lastmode.s.state, 11);
    apiGlobal->End();
    EXPECT_EQ(apiGlobal, a.gc->outProc);
    // The slot keeps the entry for triangles after End: the kind used last stays written in the
    // context's own copy of the table.
    EXPECT_EQ(a.gc->outProc->Begin, __glBeginTriangles);
}

TEST(Errors, FirstErrorSticksAndCallbackSeesAll)
{
    Direct a;
    a.current();
    seen.clear();
    __glSetError(a.gc, GL_INVALID_ENUM);
    __glSetError(a.gc, GL_INVALID_VALUE);
    EXPECT_EQ(a.gc->error, GL_INVALID_ENUM);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0], (GLenum)GL_INVALID_ENUM);
    EXPECT_EQ(seen[1], (GLenum)GL_INVALID_VALUE);
    // Reading hands out the stored error and resets it. The second read finds nothing, since
    // GL_INVALID_VALUE reached the callback but was not stored.
    EXPECT_EQ(apiGlobal->GetError(), (GLenum)GL_INVALID_ENUM);
    EXPECT_EQ(apiGlobal->GetError(), (GLenum)GL_NO_ERROR);
    seen.clear();
    // With no context there is nowhere to store an error and no callback to call, so the call must
    // simply do nothing.
    __glSetError(nullptr, GL_INVALID_ENUM);
    EXPECT_TRUE(seen.empty());
}

TEST(Heap, WrappersFollowTheirContract)
{
    Direct a;
    a.gc->error = 0;
    // A null result for zero bytes is not a failure and sets no error, so null alone does not tell
    // a caller that memory ran out.
    EXPECT_EQ(__glMalloc(a.gc, 0), nullptr);
    EXPECT_EQ(__glCalloc(a.gc, 0, 4), nullptr);
    EXPECT_EQ(a.gc->error, 0);
    void *p = __glMalloc(a.gc, 16);
    ASSERT_NE(p, nullptr);
    // After this p is gone and must not be freed again.
    EXPECT_EQ(__glRealloc(a.gc, p, 0), nullptr);  // frees
    EXPECT_EQ(a.gc->error, 0);
    EXPECT_EQ(__glCalloc(a.gc, SIZE_MAX / 2, 4), nullptr);  // count * size overflows
    EXPECT_EQ(a.gc->error, GL_OUT_OF_MEMORY);
}

TEST(Lifecycle, DefaultsAfterCreation)
{
    Direct a;
    __glContextRec *gc = a.gc;
    // A negative width marks a viewport not set yet; the first resize replaces it, as the Resize
    // test shows.
    EXPECT_EQ(gc->state.viewport.width, -1.0f);
    EXPECT_EQ(gc->renderMode, (GLenum)GL_RENDER);
    EXPECT_EQ(gc->state.current.edgeTag, GL_TRUE);
    EXPECT_EQ(gc->state.polygon.frontMode, (GLenum)GL_FILL);
    EXPECT_EQ(gc->state.polygon.cull, (GLenum)GL_BACK);
    EXPECT_EQ(gc->state.polygon.frontFaceDirection, (GLenum)GL_CCW);
    EXPECT_EQ(gc->vertex.normal[gc->vertex.nN].z, 1.0f);
    EXPECT_EQ(gc->vertex.matcolor[gc->vertex.nC].g, 1.0f);
    EXPECT_EQ(gc->state.current.userColorIndex, 1.0f);
    EXPECT_EQ(gc->raster.maxDepth, 65536.0f);
    RasterContext *rc = gc->rasterContext;
    EXPECT_EQ(rc->Attrs.Color.DrawBuffer, GL_BACK);
    // Compared for equality, so any other enable bit set at creation fails as well.
    EXPECT_EQ(rc->Attrs.Enable.bits, (GLuint)RENABLE_Dither);
    // Row 31 is the last of the 32 rows; with all bits set, the default pattern masks nothing out.
    EXPECT_EQ(rc->Attrs.PolyStipple.Pattern[31], 0xFFFFFFFFu);
    EXPECT_EQ(rc->Attrs.Line.StipplePattern, 0xFFFF);
    EXPECT_EQ(rc->Misc.PixmapStoSsize, 1u);
    ASSERT_NE(rc->Misc.PixmapItoAp, nullptr);
    EXPECT_EQ(rc->Misc.PixmapItoAp[0], 0.0f);
}

TEST(Lifecycle, ShareGroupUsesOneTextureMachineAndListStore)
{
    Direct a;
    Direct b(true, a.gc);
    EXPECT_EQ(b.gc->texture, a.gc->texture);
    // One use for each context in the group.
    EXPECT_EQ(a.gc->texture->useCount, 2);
    EXPECT_EQ(b.gc->list.shared, a.gc->list.shared);
    EXPECT_EQ(a.gc->list.shared->refcount, 2);
}

TEST(Lifecycle, TextureObjectsGoBeforeTheRasterizerContext)
{
    RenRecordClear();
    RenRecordEnable(1);
    {
        // The empty block makes and destroys a context while recording is on, so that both ends of
        // its life are in the record.
        Direct a;
    }
    RenRecordEnable(0);
    int lastTex = -1, destroy = -1;
    for (int i = 0; i < RenRecordCount(); i++) {
        std::string op = RenRecordGet(i)->op;
        // Later matches overwrite earlier ones, so lastTex ends as the index of the last texture
        // destroyed; if that one precedes DestroyContext, they all do.
        if (op == "DestroyTextureObject")
            lastTex = i;
        if (op == "DestroyContext")
            destroy = i;
    }
    // Cleared before the assertions, so that a fatal one does not leave the record to later tests.
    // The indices are plain numbers and stay usable.
    RenRecordClear();
    ASSERT_GE(destroy, 0);
    EXPECT_GE(lastTex, 0);
    EXPECT_LT(lastTex, destroy);
}

TEST(Lifecycle, FailedAllocationsFailCreationCleanly)
{
    // Taken before the failures, so the comparison at the end shows whether either failed creation
    // left a context behind.
    long live = RenTestLiveContexts();
    __glXVisualConfigRec v = visual(true);
    // Each failure is armed just before the creation it is meant for, so the two attempts fail at
    // different points.
    __kglFailNextPageAlloc(1);
    EXPECT_EQ(__glCreateContext(&v, nullptr, &apiVex7, &apiGlobal, nullptr), nullptr);
    RenTestFailNextCreate(1);
    EXPECT_EQ(__glCreateContext(&v, nullptr, &apiVex7, &apiGlobal, nullptr), nullptr);
    EXPECT_EQ(RenTestLiveContexts(), live);
}

TEST(Extensions, MergeOfOddLists)
{
    Direct a;
    __glContextRec *gc = a.gc;
    // Creation has already built a string here; it is freed first because the call below stores a
    // new one in the same field.
    __glFree(gc, gc->extensions);
    __glInitExtension(gc, __glExtensionsNeedingPipeOnly, __glExtensionsNeedingRasterSupport,
                      "GL_EXT_abgr GL_OTHER");
    // The lists are joined in order, pipe-only names first. GL_EXT_abgr appears in the list given
    // and is kept; GL_OTHER is not a known name and is dropped.
    EXPECT_EQ(std::string((const char *)gc->extensions), std::string(__glExtensionsNeedingPipeOnly) + " GL_EXT_abgr");
    EXPECT_TRUE(gc->extensionFlags.abgr);
    EXPECT_FALSE(gc->extensionFlags.blendMinMax || gc->extensionFlags.blendSubtract ||
                 gc->extensionFlags.blendLogicop || gc->extensionFlags.texture3D);
    __glFree(gc, gc->extensions);
    // A name longer than any buffer of the merge, and empty names.
    std::string longName(600, 'X');
    // The two spaces and the trailing one produce the empty names; the known name behind them must
    // still be found.
    __glInitExtension(gc, __glExtensionsNeedingPipeOnly, __glExtensionsNeedingRasterSupport,
                      (longName + "  GL_EXT_abgr ").c_str());
    ASSERT_NE(gc->extensions, nullptr);
    EXPECT_NE(std::string((const char *)gc->extensions).find("GL_EXT_abgr"), std::string::npos);
}

TEST(Resize, StippleDirtyOnlyOffTheThirtyTwoRowGrid)
{
    Direct a;
    RasterContext *rc = a.gc->rasterContext;
    __glBufferInfoRec bi;
    memset(&bi, 0, sizeof bi);
    bi.bufferWidth = 10;
    bi.bufferHeight = 32;
    // Zeroed by hand so that the bits seen afterwards come from this resize and not from creation.
    rc->Misc.Dirty = 0;
    __glResizeNotify(a.gc, &bi);
    EXPECT_FALSE(rc->Misc.Dirty & RDIRTY_PolyStipple);
    EXPECT_EQ(rc->Attrs.Scissor.Width, 10u);
    EXPECT_EQ(a.gc->state.viewport.width, 10.0f);
    rc->Misc.Dirty = 0;
    // 65 = 2 * 32 + 1, one row off the grid, where the height of 32 above lay on it.
    bi.bufferHeight = 65;
    bi.bufferWidth = 20;
    __glResizeNotify(a.gc, &bi);
    EXPECT_TRUE(rc->Misc.Dirty & RDIRTY_PolyStipple);
    EXPECT_TRUE(rc->Misc.Dirty & RDIRTY_Viewport);
    // The scissor and the dirty bits follow each resize, but a viewport that has a size is left to
    // the program: the width stays 10 although the buffer is now 20 wide.
    EXPECT_EQ(a.gc->state.viewport.width, 10.0f);  // set once, by the first resize
    // A front alpha buffer alone stands for the back one too.
    int alpha;
    bi.frontAlphaBuffer = &alpha;
    __glResizeNotify(a.gc, &bi);
    EXPECT_EQ(rc->Buffers.AlphaBufferPtrs[0], (void *)&alpha);
    EXPECT_EQ(rc->Buffers.AlphaBufferPtrs[1], (void *)&alpha);
    EXPECT_EQ(rc->Buffers.AlphaBuffer, (void *)&alpha);  // double-buffered: draws to the back
}

} // namespace

namespace {

// The table in force: visual kind x vertex state x slot -> the entry the
// inside and outside tables must hold.
TEST(TableSets, EntryByVisualVertexStateAndSlot)
{
    Direct rgba(true);
    Direct ci(false);
    using V = decltype(__glProcTable::Vertex3f);
    // Indexed by the same bits as the inside tables: 13 = 8 + 4 + 1 is texture, lit and edge,
    // hence _in_Vertex3f_EdgeLitTex. States 2, 3, 10 and 11 repeat the entries of 0, 1, 8 and 9.
    const V vertexBy[16] = {_in_Vertex3f_Color,  _in_Vertex3f_Edge,       _in_Vertex3f_Color,
                            _in_Vertex3f_Edge,   _in_Vertex3f_Lit,        _in_Vertex3f_EdgeLit,
                            _in_Vertex3f_MatLit, _in_Vertex3f_EdgeMatLit, _in_Vertex3f_Tex,
                            _in_Vertex3f_EdgeTex, _in_Vertex3f_Tex,       _in_Vertex3f_EdgeTex,
                            _in_Vertex3f_LitTex, _in_Vertex3f_EdgeLitTex, _in_Vertex3f_MatLitTex,
                            _in_Vertex3f_EdgeMatLitTex};
    for (int kind = 0; kind < 2; kind++) {
        const ProcTables &t = (kind ? rgba : ci).gc->procTables;
        for (int vs = 0; vs < 16; vs++) {
            const __glProcTable *in = t.in[vs];
            EXPECT_EQ(in->Vertex3f, vertexBy[vs]) << kind << " " << vs;
            EXPECT_EQ(in->Vertex2sv, vs == 12 ? _in_Vertex2sv_LitTex : in->Vertex2sv);
            bool lit = vs & __GL_VS_LIT;
            // Only colour entries depend on lighting, and only in RGBA; the index entry is
            // rejected there, as the RGB colour entries are in an index set.
            if (kind) {
                EXPECT_EQ(in->Color3f, lit ? _Color3f_RGB_lit : _Color3f_RGB) << vs;
                EXPECT_EQ(in->Color4ubv, lit ? _Color4ubv_RGB_lit : _Color4ubv_RGB) << vs;
                EXPECT_EQ(in->Indexf, _inv_Indexf_RGB) << vs;
            } else {
                EXPECT_EQ(in->Color3f, _inv_Color3f_cmap) << vs;
                EXPECT_EQ(in->Indexf, _inv_Indexf_cmap) << vs;
            }
            EXPECT_EQ(in->Normal3f, _inv_Normal3f);
            EXPECT_EQ(in->GetError, _in_GetError);
            // The braces make a null pointer of the slot's function type; it serves to pick the
            // matching rejecting entry.
            EXPECT_EQ(in->Clear, ::kgl::invalid_for(decltype(__glProcTable::Clear){}));
            EXPECT_EQ(in->OutEnable, _in_Enable);
        }
        // Outside Begin and End just the lighting bit selects a table, so there are two of them
        // against sixteen inside.
        for (int lit = 0; lit < 2; lit++) {
            const __glProcTable *out = t.out[lit];
            EXPECT_EQ(out->Vertex3f, ::kgl::nop_for(decltype(__glProcTable::Vertex3f){}));
            EXPECT_EQ(out->Clear, _out_Clear);
            EXPECT_EQ(out->GetError, _out_GetError);
            EXPECT_EQ(out->OutEnable, _out_Enable);
            if (kind)
                EXPECT_EQ(out->Color3f, lit ? _Color3f_RGB_lit : _Color3f_RGB);
            else
                EXPECT_EQ(out->Color3f, _inv_Color3f_cmap);
        }
    }
}

TEST(Dispatch, LightingAndPolygonModePickTheirTables)
{
    Direct a;
    a.current();
    // The switch takes effect at once, without waiting for the next Begin.
    apiGlobal->Enable(GL_LIGHTING);
    EXPECT_EQ(apiGlobal, a.gc->procTables.out[1]);
    // Line mode on one face is enough to require edge flags, which adds the edge bit to the vertex
    // state.
    apiGlobal->PolygonMode(GL_FRONT, GL_LINE);
    EXPECT_EQ(a.gc->vertexstate & 0xF, __GL_VS_EDGE | __GL_VS_LIT);
    apiGlobal->Begin(GL_TRIANGLES);
    // Edge is 1 and lit is 4, so Begin installs inside table 5.
    EXPECT_EQ(apiGlobal, a.gc->procTables.in[5]);
    EXPECT_EQ(apiGlobal->Vertex3f, _in_Vertex3f_EdgeLit);
    apiGlobal->End();
    apiGlobal->Disable(GL_LIGHTING);
    // Polygon mode is still GL_LINE here, yet table 0 is back in force: the edge bit plays no part
    // in choosing the outside table.
    EXPECT_EQ(apiGlobal, a.gc->procTables.out[0]);
}

} // namespace
