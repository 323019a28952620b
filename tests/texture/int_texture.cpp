// White-box checks of the texture state: the name store under failing
// allocations and rasterizers, the slot rule across a change of drawable
// type, residence answers, the size functions, the choice of the
// per-vertex routine and the needs it asks for.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/context.h"
#include "kelpan/raster_test.h"
#include "core/entries.h"
#include "texture/texture.h"
#include "gl_fixture.h"

#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace {

struct Fix : glfix::GLContext {
    explicit Fix(unsigned mode = OGL_RGBA) : GLContext(mode) {}
    ~Fix() { __glSetTexEntryAllocator(nullptr); }
};

long liveObjects() { return RenTestTexObjectsCreated() - RenTestTexObjectsDestroyed(); }

void *failingAlloc(size_t) { return nullptr; }
TexObject *failingCreate(RasterContext *) { return nullptr; }
GLuint notResident(RasterContext *, TexObject *o) { return o->Name == 2 ? GL_FALSE : GL_TRUE; }

TEST(TexStore, GenTexturesHandsOutOnlyNamesTheStoreHolds)
{
    const long live0 = liveObjects();
    {
        Fix f;
        ASSERT_NE(f.gc, nullptr);
        GLuint n[3] = {99, 99, 99};
        // The store cannot take the entries: no name, an error, no object left.
        __glSetTexEntryAllocator(failingAlloc);
        testing::internal::CaptureStderr();
        glGenTextures(3, n);
        const std::string out = testing::internal::GetCapturedStderr();
        __glSetTexEntryAllocator(nullptr);
        EXPECT_NE(out.find("InsertTextureObject GL_OUT_OF_MEMORY\n"), std::string::npos);
        EXPECT_EQ(glGetError(), (GLenum)GL_OUT_OF_MEMORY);
        for (GLuint x : n)
            EXPECT_EQ(x, 0u);
        EXPECT_EQ(liveObjects(), live0 + 3);

        // The rasterizer cannot make objects: the same.
        RenCreateTextureObjectFn create = f.gc->methods.CreateTextureObject;
        f.gc->methods.CreateTextureObject = failingCreate;
        glGenTextures(2, n);
        EXPECT_EQ(glGetError(), (GLenum)GL_OUT_OF_MEMORY);
        EXPECT_EQ(n[0], 0u);
        EXPECT_EQ(n[1], 0u);
        // Nor is a new name bound.
        glBindTexture(GL_TEXTURE_2D, 40);
        EXPECT_EQ(glGetError(), (GLenum)GL_OUT_OF_MEMORY);
        EXPECT_EQ(f.gc->rasterContext->Attrs.Texture.Object2D, f.gc->textureZero2D);
        f.gc->methods.CreateTextureObject = create;

        // Binding a new name whose entry cannot be made: refused, and its
        // object does not stay behind.
        __glSetTexEntryAllocator(failingAlloc);
        testing::internal::CaptureStderr();
        glBindTexture(GL_TEXTURE_2D, 41);
        testing::internal::GetCapturedStderr();
        __glSetTexEntryAllocator(nullptr);
        EXPECT_EQ(glGetError(), (GLenum)GL_OUT_OF_MEMORY);
        EXPECT_EQ(glIsTexture(41), GL_FALSE);
        EXPECT_EQ(f.gc->rasterContext->Attrs.Texture.Object2D, f.gc->textureZero2D);
        EXPECT_EQ(liveObjects(), live0 + 3);

        // Generation goes on after the names used up.
        glGenTextures(1, n);
        EXPECT_EQ(n[0], 6u);
        glBindTexture(GL_TEXTURE_2D, 6);
        EXPECT_EQ(glIsTexture(6), GL_TRUE);
    }
    EXPECT_EQ(liveObjects(), live0);
}

TEST(TexStore, GenerationWrapsAndSkipsNamesInUse)
{
    Fix f;
    ASSERT_NE(f.gc, nullptr);
    glBindTexture(GL_TEXTURE_2D, 1);
    f.gc->texture->lastGenerated = 0xFFFFFFFFu;
    GLuint n[2];
    glGenTextures(2, n);
    EXPECT_EQ(n[0], 2u);
    EXPECT_EQ(n[1], 3u);
    EXPECT_EQ(f.gc->texture->lastGenerated, 3u);
}

// The chains of the name store stay short however many names it holds:
// names handed out in a row and names picked with a power-of-two stride
// alike. After the names go, every chain is empty.
TEST(TexStore, ChainsStayShortAsTheStoreGrows)
{
    Fix f;
    ASSERT_NE(f.gc, nullptr);
    __glTexObjectMachineRec *m = f.gc->texture;
    auto longest = [&] {
        GLuint most = 0, total = 0;
        for (GLuint i = 0; i < __glTexChainCount(m); i++) {
            GLuint len = 0;
            for (_TexObjHashElement *e = *__glTexChainAt(m, i); e; e = e->Next)
                len++;
            most = len > most ? len : most;
            total += len;
        }
        return std::make_pair(most, total);
    };
    const GLsizei n = 1 << 16;
    std::vector<GLuint> names((size_t)n);
    glGenTextures(n, names.data());
    for (GLuint k = 1; k <= 4096; k++)
        glBindTexture(GL_TEXTURE_2D, k << 19);
    auto [most, total] = longest();
    EXPECT_EQ(total, (GLuint)n + 4096);
    EXPECT_LE(most, 12u);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(n, names.data());
    for (GLuint k = 1; k <= 4096; k++) {
        const GLuint name = k << 19;
        glDeleteTextures(1, &name);
    }
    EXPECT_EQ(longest().second, 0u);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(TexStore, ObjectsFollowTheMachinesDrawableType)
{
    Fix f;
    ASSERT_NE(f.gc, nullptr);
    __glTexObjectMachineRec *m = f.gc->texture;
    glBindTexture(GL_TEXTURE_2D, 5);
    TexObject *o = FindTextureObject(m, 5);
    ASSERT_NE(o, nullptr);
    ASSERT_EQ(m->type, 1u);
    // A type change re-files `current` to the slot of the new type, and
    // changing back finds the object again.
    m->type = 0;
    ValidateTextureMachine(m);
    EXPECT_EQ(FindTextureObject(m, 5), nullptr);
    m->type = 1;
    ValidateTextureMachine(m);
    EXPECT_EQ(FindTextureObject(m, 5), o);
    // Objects entered under type 0 are found under type 0.
    m->type = 0;
    ValidateTextureMachine(m);
    TexObject *p = f.gc->methods.CreateTextureObject(f.gc->rasterContext);
    ASSERT_TRUE(InsertTextureObject(m, 300, p));
    EXPECT_EQ(FindTextureObject(m, 300), p);
    _TexObjHashElement *e = RemoveTextureHashElement(m, 300);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->PixTexObj, p);
    EXPECT_EQ(e->WinTexObj, nullptr);
    DestroyTextureHashElement(f.gc, e);
    m->type = 1;
    ValidateTextureMachine(m);
    EXPECT_EQ(FindTextureObject(m, 5), o);
}

TEST(TexStore, ResidencesAreWrittenWhenOneIsNot)
{
    Fix f;
    ASSERT_NE(f.gc, nullptr);
    GLuint n[3];
    glGenTextures(3, n);
    for (GLuint x : n)
        glBindTexture(GL_TEXTURE_2D, x);
    RenIsTextureResidentFn was = f.gc->methods.IsTextureResident;
    f.gc->methods.IsTextureResident = notResident;
    GLboolean res[3] = {9, 9, 9};
    EXPECT_EQ(glAreTexturesResident(3, n, res), GL_FALSE);
    EXPECT_EQ(res[0], GL_TRUE);
    EXPECT_EQ(res[1], GL_FALSE);
    EXPECT_EQ(res[2], GL_TRUE);
    f.gc->methods.IsTextureResident = was;
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(TexState, SizeFunctions)
{
    EXPECT_EQ(__glTexParameterfv_size(GL_TEXTURE_BORDER_COLOR), 4);
    EXPECT_EQ(__glTexParameteriv_size(GL_TEXTURE_WRAP_R_EXT), 1);
    EXPECT_EQ(__glTexParameterfv_size(GL_TEXTURE_PRIORITY), 1);
    EXPECT_EQ(__glTexParameterfv_size(GL_TEXTURE_ENV_MODE), -1280);
    EXPECT_EQ(__glTexEnvfv_size(GL_TEXTURE_ENV_COLOR), 4);
    EXPECT_EQ(__glTexEnviv_size(GL_TEXTURE_ENV_MODE), 1);
    EXPECT_EQ(__glTexEnvfv_size(GL_TEXTURE_MIN_FILTER), -1280);
    EXPECT_EQ(__glTexGendv_size(GL_TEXTURE_GEN_MODE), 1);
    EXPECT_EQ(__glTexGenfv_size(GL_EYE_PLANE), 4);
    EXPECT_EQ(__glTexGeniv_size(GL_OBJECT_PLANE), 4);
    EXPECT_EQ(__glTexGeniv_size(GL_S), -1280);
}

TEST(TexGen, RoutineChoice)
{
    Fix f;
    ASSERT_NE(f.gc, nullptr);
    __glMethodsRec &m = f.gc->methods;
    EXPECT_EQ(m.calcTexture, __glCalcTexture);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    EXPECT_EQ(m.calcTexture, __glCalcEyeLinear);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    EXPECT_EQ(m.calcTexture, __glCalcMixedTexture);
    glTexGenf(GL_T, GL_TEXTURE_GEN_MODE, 9217.7f); // truncated: GL_OBJECT_LINEAR
    EXPECT_EQ(m.calcTexture, __glCalcObjectLinear);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    EXPECT_EQ(m.calcTexture, __glCalcSphereMap);
    glEnable(GL_TEXTURE_GEN_R);
    EXPECT_EQ(m.calcTexture, __glCalcMixedTexture);
    glDisable(GL_TEXTURE_GEN_R);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    EXPECT_EQ(m.calcTexture, __glCalcTexture);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(TexGen, EveryGeneratedCoordinateAsksForWhatItReads)
{
    Fix f;
    ASSERT_NE(f.gc, nullptr);
    GLuint &needs = f.gc->vertex.needs;
    glEnable(GL_TEXTURE_2D);
    EXPECT_NE(needs & __GL_NEED_TEX, 0u);
    EXPECT_EQ(needs & (__GL_NEED_EYE | __GL_NEED_NORM), 0u);
    // R eye-linear alone, Q eye-linear alone: eye coordinates are needed.
    const GLenum caps[2] = {GL_TEXTURE_GEN_R, GL_TEXTURE_GEN_Q};
    for (GLenum cap : caps) {
        glEnable(cap);
        EXPECT_NE(needs & __GL_NEED_EYE, 0u) << cap;
        glDisable(cap);
        EXPECT_EQ(needs & __GL_NEED_EYE, 0u) << cap;
    }
    // Object-linear reads only object coordinates.
    glTexGeni(GL_R, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glEnable(GL_TEXTURE_GEN_R);
    EXPECT_EQ(needs & __GL_NEED_EYE, 0u);
    // The sphere map needs normals as well.
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_T);
    EXPECT_EQ(needs & (__GL_NEED_EYE | __GL_NEED_NORM), (GLuint)(__GL_NEED_EYE | __GL_NEED_NORM));
    glDisable(GL_TEXTURE_2D);
    EXPECT_EQ(needs & __GL_NEED_TEX, 0u);
}

TEST(TexGen, ColourIndexModeNeedsNoTexture)
{
    Fix f(OGL_INDEX);
    ASSERT_NE(f.gc, nullptr);
    glEnable(GL_TEXTURE_2D);
    EXPECT_EQ(f.gc->vertex.needs & __GL_NEED_TEX, 0u);
}

TEST(TexGen, SphereMapCoordinates)
{
    Fix f;
    ASSERT_NE(f.gc, nullptr);
    __glVertexMachineRec *vx = &f.gc->vertex;
    __glVertexRec &v = vx->vbuf[0];
    // Straight ahead with the normal facing back: r = (0, 0, 1), m2 = 4.
    vx->eye[v.gindex] = {0.0f, 0.0f, -1.0f, 1.0f};
    vx->transformed_normal[v.nindex] = {0.0f, 0.0f, 1.0f};
    GLfloat s = -1, t = -1;
    CalcSphereMapCoord(f.gc, &v, &s, &t);
    EXPECT_FLOAT_EQ(s, 0.5f);
    EXPECT_FLOAT_EQ(t, 0.5f);
    // A reflection of (0, 0, -1): m2 is exactly 0.
    vx->transformed_normal[v.nindex] = {1.0f, 0.0f, 0.0f};
    CalcSphereMapCoord(f.gc, &v, &s, &t);
    EXPECT_EQ(s, 0.5f);
    EXPECT_EQ(t, 0.5f);
    // An oblique view: against the exact formula.
    vx->eye[v.gindex] = {1.0f, 2.0f, -3.0f, 1.0f};
    vx->transformed_normal[v.nindex] = {0.0f, 0.6f, 0.8f};
    CalcSphereMapCoord(f.gc, &v, &s, &t);
    double u[3] = {1, 2, -3}, l = std::sqrt(14.0), nn[3] = {0, 0.6, 0.8};
    for (double &c : u)
        c /= l;
    double d = u[0] * nn[0] + u[1] * nn[1] + u[2] * nn[2];
    double r[3] = {u[0] - 2 * d * nn[0], u[1] - 2 * d * nn[1], u[2] - 2 * d * nn[2]};
    double mm = 2 * std::sqrt(r[0] * r[0] + r[1] * r[1] + (r[2] + 1) * (r[2] + 1));
    EXPECT_NEAR(s, r[0] / mm + 0.5, 1e-5);
    EXPECT_NEAR(t, r[1] / mm + 0.5, 1e-5);
}

TEST(TexGen, MixedKeepsWhatIsNotGenerated)
{
    Fix f;
    ASSERT_NE(f.gc, nullptr);
    __glContextRec *gc = f.gc;
    __glVertexMachineRec *vx = &gc->vertex;
    __glVertexRec &v = vx->vbuf[0];
    vx->obj[v.gindex] = {3.0f, 4.0f, 5.0f, 2.0f};
    vx->eye[v.gindex] = {0.0f, 0.0f, -1.0f, 1.0f};
    vx->transformed_normal[v.nindex] = {0.0f, 0.0f, 1.0f};
    // S sphere map on, T off with its mode also the sphere map: only s.
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glEnable(GL_TEXTURE_GEN_S);
    ASSERT_EQ(gc->methods.calcTexture, __glCalcMixedTexture);
    v.texture = {-7.0f, -8.0f, -9.0f, 1.0f};
    gc->methods.calcTexture(gc, &v, 1);
    EXPECT_FLOAT_EQ(v.texture.x, 0.5f);
    EXPECT_EQ(v.texture.y, -8.0f);
    // S off, T on: only t.
    glDisable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    v.texture = {-7.0f, -8.0f, -9.0f, 1.0f};
    gc->methods.calcTexture(gc, &v, 1);
    EXPECT_EQ(v.texture.x, -7.0f);
    EXPECT_FLOAT_EQ(v.texture.y, 0.5f);
    // Object-linear with w: the plane's fourth term takes the object w.
    glDisable(GL_TEXTURE_GEN_T);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR);
    const GLfloat wplane[4] = {0, 0, 0, 1};
    glTexGenfv(GL_S, GL_OBJECT_PLANE, wplane);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    ASSERT_EQ(gc->methods.calcTexture, __glCalcObjectLinear);
    gc->useW = GL_TRUE;
    gc->methods.calcTexture(gc, &v, 1);
    EXPECT_EQ(v.texture.x, 2.0f);
    EXPECT_EQ(v.texture.y, 4.0f);
    gc->useW = GL_FALSE;
    gc->methods.calcTexture(gc, &v, 1);
    EXPECT_EQ(v.texture.x, 1.0f);
    EXPECT_EQ(v.texture.z, -9.0f); // R and Q stay as stored
}

} // namespace
