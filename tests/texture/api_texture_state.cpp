// Texture state as glGet reads it back: every error the image, parameter,
// object and coordinate-generation commands define, each leaving the state
// as it was, and the texture attribute group saving and restoring it.
#include "gl_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using glfix::getInt;
using glfix::GLContext;

// What a failed command must leave alone.
std::vector<GLint> textureState()
{
    // The result is a flat list whose order must stay the same between calls, because the tests
    // compare two of these vectors element by element. It holds 8 values for each of the two
    // targets, 5 single values and 16 texel bytes, 37 entries in all.
    std::vector<GLint> s;
    for (GLenum t : {GL_TEXTURE_1D, GL_TEXTURE_2D}) {
        // Four elements are more than these queries need, as each name asked for here yields one
        // value and only v[0] is kept.
        GLint v[4];
        for (GLenum p : {GL_TEXTURE_WIDTH, GL_TEXTURE_HEIGHT, GL_TEXTURE_BORDER, GL_TEXTURE_COMPONENTS}) {
            // Only level 0 is read, of whichever object is bound to the target, so a caller that
            // changes a binding also changes what this describes.
            glGetTexLevelParameteriv(t, 0, p, v);
            s.push_back(v[0]);
        }
        for (GLenum p : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER, GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T}) {
            glGetTexParameteriv(t, p, v);
            s.push_back(v[0]);
        }
    }
    GLint v[4];
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, v);
    s.push_back(v[0]);
    // S and Q stand for the four coordinates here, being the two whose modes the failing TexGen
    // calls below aim at. T and R are not recorded.
    glGetTexGeniv(GL_S, GL_TEXTURE_GEN_MODE, v);
    s.push_back(v[0]);
    glGetTexGeniv(GL_Q, GL_TEXTURE_GEN_MODE, v);
    s.push_back(v[0]);
    // The bindings are part of the state so that a refused glBindTexture which switched objects
    // anyway is noticed, even if both objects had equal parameters.
    s.push_back(getInt(GL_TEXTURE_BINDING_1D));
    s.push_back(getInt(GL_TEXTURE_BINDING_2D));
    // 64 bytes hold exactly a 4 by 4 RGBA image. glGetTexImage writes the whole level and knows no
    // buffer size, so the 2D texture bound by the caller must be no larger than that at level 0.
    GLubyte texel[4 * 16] = {};
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texel);
    // Only the first row of four texels, 16 bytes, goes into the result. A write to a texel in the
    // other three rows would not show in the comparison.
    s.insert(s.end(), texel, texel + 16);
    return s;
}

// Two tables of calls run against one context: first calls with a bad argument outside Begin and
// End, then valid commands issued between them. Since no call may alter anything, a single
// snapshot taken before the first table serves as the expected state for both, and the cases do
// not depend on their order.
TEST(TexErrors, ChangeNothing)
{
    GLContext g;
    // Much larger than the 64 bytes a 4 by 4 RGBA image takes. The lambdas hold it by reference,
    // and glGetTexImage cases name it as their destination too.
    GLubyte img[4 * 64 * 64] = {};
    // Fills one 4 by 4 RGBA image with distinct bytes, from 1 at i = 0 to 190 at i = 63, so the
    // cast drops nothing and a texel overwritten from another place in img is visible.
    for (size_t i = 0; i < 64; i++)
        img[i] = (GLubyte)(i * 3 + 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, img);
    // Eight RGB texels take 24 bytes, a multiple of the default unpack alignment of 4. The width
    // of 8 is what the 1D sub-image case oversteps with offset 7 and width 2, since 7 + 2 = 9.
    glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, 8, 0, GL_RGB, GL_UNSIGNED_BYTE, img);
    // The too-wide case doubles this limit, so its width breaks the size rule, and it passes a
    // null image so that no source buffer of that width is needed.
    GLint maxSize = getInt(GL_MAX_TEXTURE_SIZE);
    ASSERT_GE(maxSize, 64);
    GLuint obj1d = 0;
    glGenTextures(1, &obj1d);
    // A generated name becomes a texture object only when first bound, and that bind fixes its
    // dimension. Without it, binding obj1d to GL_TEXTURE_2D later would succeed instead of giving
    // GL_INVALID_OPERATION.
    glBindTexture(GL_TEXTURE_1D, obj1d);
    // Goes back to the default 1D object, which holds the 8-texel image loaded above. Otherwise
    // the snapshot would describe the empty obj1d.
    glBindTexture(GL_TEXTURE_1D, 0);
    // A name that was not generated or bound in this context, for the residence query to reject.
    GLuint bad = 4242;
    GLboolean res[2];
    const GLclampf pr[1] = {0.5f};
    struct Case {
        const char *what;
        // The lambdas capture locals by reference, so they may run only while this test body is
        // active.
        std::function<void()> call;
        // The code depends on which rule is broken. A sub-image at x = 2 with width 3 ends at 5 in
        // a 4-wide texture and is GL_INVALID_VALUE, while one aimed at level 1, which has no
        // image, is GL_INVALID_OPERATION. With a border of 1, width 5 leaves an interior of 3, not
        // a power of two, while height 6 leaves a valid 4.
        GLenum err;
    } cases[] = {
        {"TexImage2D bad target", [&] { glTexImage2D(GL_TEXTURE_1D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, img); }, GL_INVALID_ENUM},
        {"TexImage2D negative level", [&] { glTexImage2D(GL_TEXTURE_2D, -1, GL_RGBA, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, img); }, GL_INVALID_VALUE},
        {"TexImage2D internal format 5", [&] { glTexImage2D(GL_TEXTURE_2D, 0, 5, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, img); }, GL_INVALID_VALUE},
        {"TexImage2D internal format 0", [&] { glTexImage2D(GL_TEXTURE_2D, 0, 0, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, img); }, GL_INVALID_VALUE},
        {"TexImage2D width 3", [&] { glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 3, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, img); }, GL_INVALID_VALUE},
        {"TexImage2D height -2", [&] { glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, -2, 0, GL_RGBA, GL_UNSIGNED_BYTE, img); }, GL_INVALID_VALUE},
        {"TexImage2D border 2", [&] { glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 2, GL_RGBA, GL_UNSIGNED_BYTE, img); }, GL_INVALID_VALUE},
        {"TexImage2D border 1, width 5", [&] { glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 5, 6, 1, GL_RGBA, GL_UNSIGNED_BYTE, img); }, GL_INVALID_VALUE},
        {"TexImage2D too wide", [&] { glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, maxSize * 2, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr); }, GL_INVALID_VALUE},
        {"TexImage2D bad format", [&] { glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA + 100, GL_UNSIGNED_BYTE, img); }, GL_INVALID_ENUM},
        {"TexImage2D depth format", [&] { glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_DEPTH_COMPONENT, GL_FLOAT, img); }, GL_INVALID_ENUM},
        {"TexImage2D stencil format", [&] { glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, img); }, GL_INVALID_ENUM},
        {"TexImage2D bad type", [&] { glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_DOUBLE, img); }, GL_INVALID_ENUM},
        {"TexImage2D bitmap with RGBA", [&] { glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 4, 4, 0, GL_RGBA, GL_BITMAP, img); }, GL_INVALID_ENUM},
        {"TexImage1D bad target", [&] { glTexImage1D(GL_TEXTURE_2D, 0, GL_RGB, 8, 0, GL_RGB, GL_UNSIGNED_BYTE, img); }, GL_INVALID_ENUM},
        {"TexImage1D width 6", [&] { glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, 6, 0, GL_RGB, GL_UNSIGNED_BYTE, img); }, GL_INVALID_VALUE},
        {"TexSubImage2D outside", [&] { glTexSubImage2D(GL_TEXTURE_2D, 0, 2, 0, 3, 1, GL_RGBA, GL_UNSIGNED_BYTE, img); }, GL_INVALID_VALUE},
        {"TexSubImage2D negative offset", [&] { glTexSubImage2D(GL_TEXTURE_2D, 0, 0, -1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, img); }, GL_INVALID_VALUE},
        {"TexSubImage2D negative width", [&] { glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, -1, 1, GL_RGBA, GL_UNSIGNED_BYTE, img); }, GL_INVALID_VALUE},
        {"TexSubImage2D undefined level", [&] { glTexSubImage2D(GL_TEXTURE_2D, 1, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, img); }, GL_INVALID_OPERATION},
        {"TexSubImage2D bad format", [&] { glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_DEPTH_COMPONENT, GL_FLOAT, img); }, GL_INVALID_ENUM},
        {"TexSubImage1D outside", [&] { glTexSubImage1D(GL_TEXTURE_1D, 0, 7, 2, GL_RGB, GL_UNSIGNED_BYTE, img); }, GL_INVALID_VALUE},
        {"CopyTexImage2D format 3", [] { glCopyTexImage2D(GL_TEXTURE_2D, 0, 3, 0, 0, 4, 4, 0); }, GL_INVALID_VALUE},
        {"CopyTexImage2D width 5", [] { glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, 5, 4, 0); }, GL_INVALID_VALUE},
        {"CopyTexImage2D border 3", [] { glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, 4, 4, 3); }, GL_INVALID_VALUE},
        {"CopyTexImage1D bad target", [] { glCopyTexImage1D(GL_TEXTURE_2D, 0, GL_RGB, 0, 0, 4, 0); }, GL_INVALID_ENUM},
        {"CopyTexSubImage2D outside", [] { glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 3, 3, 0, 0, 2, 2); }, GL_INVALID_VALUE},
        {"CopyTexSubImage2D undefined level", [] { glCopyTexSubImage2D(GL_TEXTURE_2D, 2, 0, 0, 0, 0, 1, 1); }, GL_INVALID_OPERATION},
        {"TexParameter bad name", [] { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WIDTH, 2); }, GL_INVALID_ENUM},
        {"TexParameter bad target", [] { glTexParameteri(GL_TEXTURE_ENV, GL_TEXTURE_MIN_FILTER, GL_NEAREST); }, GL_INVALID_ENUM},
        {"TexParameter mag mipmap", [] { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR_MIPMAP_LINEAR); }, GL_INVALID_ENUM},
        {"TexParameter wrap linear", [] { glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (GLfloat)GL_LINEAR); }, GL_INVALID_ENUM},
        {"TexParameter border colour by value", [] { glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, 1); }, GL_INVALID_ENUM},
        {"TexEnv bad mode", [] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE + 100); }, GL_INVALID_ENUM},
        {"TexEnv bad target", [] { glTexEnvi(GL_TEXTURE_2D, GL_TEXTURE_ENV_MODE, GL_DECAL); }, GL_INVALID_ENUM},
        {"TexEnv bad name", [] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_WRAP_S, GL_DECAL); }, GL_INVALID_ENUM},
        {"TexGen sphere map for q", [] { glTexGeni(GL_Q, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP); }, GL_INVALID_ENUM},
        {"TexGen bad coordinate", [] { glTexGeni(GL_Q + 1, GL_TEXTURE_GEN_MODE, GL_OBJECT_LINEAR); }, GL_INVALID_ENUM},
        {"TexGen plane by value", [] { glTexGenf(GL_S, GL_OBJECT_PLANE, 1); }, GL_INVALID_ENUM},
        {"TexGen bad mode", [] { glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_LINEAR); }, GL_INVALID_ENUM},
        {"BindTexture other dimension", [&] { glBindTexture(GL_TEXTURE_2D, obj1d); }, GL_INVALID_OPERATION},
        {"BindTexture bad target", [] { glBindTexture(GL_TEXTURE_ENV, 3); }, GL_INVALID_ENUM},
        {"GenTextures negative", [] { GLuint n; glGenTextures(-1, &n); }, GL_INVALID_VALUE},
        {"DeleteTextures negative", [] { GLuint n = 1; glDeleteTextures(-1, &n); }, GL_INVALID_VALUE},
        {"AreTexturesResident unknown name", [&] { glAreTexturesResident(1, &bad, res); }, GL_INVALID_VALUE},
        {"AreTexturesResident zero", [&] { GLuint z = 0; glAreTexturesResident(1, &z, res); }, GL_INVALID_VALUE},
        {"AreTexturesResident negative", [&] { glAreTexturesResident(-1, &obj1d, res); }, GL_INVALID_VALUE},
        {"PrioritizeTextures negative", [&] { glPrioritizeTextures(-1, &obj1d, pr); }, GL_INVALID_VALUE},
        {"GetTexImage bad level", [&] { glGetTexImage(GL_TEXTURE_2D, -1, GL_RGBA, GL_UNSIGNED_BYTE, img); }, GL_INVALID_VALUE},
        {"GetTexImage index format", [&] { glGetTexImage(GL_TEXTURE_2D, 0, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, img); }, GL_INVALID_ENUM},
        {"GetTexImage bitmap type", [&] { glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_BITMAP, img); }, GL_INVALID_ENUM},
        {"GetTexLevelParameter bad level", [] { GLint v; glGetTexLevelParameteriv(GL_TEXTURE_2D, -1, GL_TEXTURE_WIDTH, &v); }, GL_INVALID_VALUE},
        {"GetTexLevelParameter bad name", [] { GLint v; glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_MIN_FILTER, &v); }, GL_INVALID_ENUM},
        {"GetTexParameter bad name", [] { GLint v; glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WIDTH, &v); }, GL_INVALID_ENUM},
        {"GetTexEnv bad name", [] { GLint v; glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_MIN_FILTER, &v); }, GL_INVALID_ENUM},
        {"GetTexGen bad name", [] { GLint v; glGetTexGeniv(GL_S, GL_TEXTURE_ENV_MODE, &v); }, GL_INVALID_ENUM},
    };
    const auto before = textureState();
    // Stops the test here if the setup or the snapshot queries raised an error, since a pending
    // flag would be taken for the result of the first case.
    ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    for (const Case &k : cases) {
        k.call();
        // glGetError returns the flag and clears it, so the second call shows that the command
        // left exactly one error behind.
        EXPECT_EQ(glGetError(), k.err) << k.what;
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << k.what;
        // Read after both error checks, because the snapshot makes GL queries of its own whose
        // errors would otherwise mix with those of the case.
        EXPECT_EQ(textureState(), before) << k.what;
    }
    // Between Begin and End every texture command but the coordinates is refused.
    struct Inside {
        const char *what;
        // No error code is stored, as each of these calls must give GL_INVALID_OPERATION. The
        // arguments are otherwise acceptable, so the refusal comes from the place of the call.
        std::function<void()> call;
    } inside[] = {
        {"TexImage2D", [&] { glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, img); }},
        {"TexSubImage2D", [&] { glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, img + 8); }},
        {"CopyTexImage2D", [] { glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 0, 0, 1, 1, 0); }},
        {"TexParameter", [] { glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST); }},
        {"TexEnv", [] { glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_DECAL); }},
        {"TexGen", [] { glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_EYE_LINEAR); }},
        {"BindTexture", [] { glBindTexture(GL_TEXTURE_2D, 9); }},
        {"GenTextures", [] { GLuint n = 0; glGenTextures(1, &n); EXPECT_EQ(n, 0u); }},
        {"DeleteTextures", [&] { glDeleteTextures(1, &obj1d); }},
        {"IsTexture", [&] { EXPECT_FALSE(glIsTexture(obj1d)); }},
        {"PrioritizeTextures", [&] { glPrioritizeTextures(1, &obj1d, pr); }},
        {"GetTexImage", [&] { glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, img); }},
        {"GetTexParameter", [] { GLint v; glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &v); }},
    };
    for (const Inside &k : inside) {
        // No vertex is sent, so the pair draws nothing and serves only to put the call inside a
        // primitive.
        glBegin(GL_POINTS);
        k.call();
        glEnd();
        // Asked after glEnd because glGetError is itself not allowed inside the pair. The same
        // holds for the queries in textureState.
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION) << k.what;
        // The calls use values that differ from the current ones. The sub-image, for example,
        // starts at img + 8, so its first byte would be 25 where the texture holds 1.
        EXPECT_EQ(textureState(), before) << k.what;
    }
    // The object outlived the refused glDeleteTextures, and the GL_FALSE that glIsTexture gave
    // inside the pair came from the refusal, not from a missing object.
    EXPECT_TRUE(glIsTexture(obj1d));
}

} // namespace

namespace {

// The texture group: enables, bindings, environment, generation, and the
// parameters of the bound objects.
TEST(TexAttrib, GroupSavesEnablesBindingsEnvironmentAndGeneration)
{
    GLContext g;
    GLuint t[2];
    glGenTextures(2, t);
    glBindTexture(GL_TEXTURE_2D, t[0]);
    // Set before the push and different from the default, so a pop that merely reset parameters to
    // their defaults would fail the check for GL_NEAREST.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glPushAttrib(GL_TEXTURE_BIT);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_TEXTURE_GEN_S);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    const GLfloat border[4] = {1, 0, 1, 0};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_BLEND);
    const GLfloat envc[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, envc);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    // The default S object plane is (1, 0, 0, 0). This one differs in its first and third terms,
    // which are the two compared after the pop.
    const GLfloat plane[4] = {0, 0, 2, 0};
    glTexGenfv(GL_S, GL_OBJECT_PLANE, plane);
    // Leaves another object bound at the time of the pop, which then has to rebind t[0] and give
    // the saved parameters back to it, not to t[1].
    glBindTexture(GL_TEXTURE_2D, t[1]);
    glPopAttrib();
    // Checked first because the glGetTexParameter calls below read the bound object, and their
    // values mean something only if that is t[0] again.
    EXPECT_EQ(getInt(GL_TEXTURE_BINDING_2D), (GLint)t[0]);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
    GLint v = 0;
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &v);
    EXPECT_EQ(v, GL_NEAREST);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &v);
    // From here on the expected values are the GL defaults, as nothing but the minification filter
    // and the binding was set before the push.
    EXPECT_EQ(v, GL_REPEAT);
    GLfloat f[4] = {};
    glGetTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, f);
    EXPECT_EQ(f[0], 0);
    glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &v);
    EXPECT_EQ(v, GL_MODULATE);
    glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, f);
    EXPECT_EQ(f[0], 0);
    glGetTexGeniv(GL_T, GL_TEXTURE_GEN_MODE, &v);
    EXPECT_EQ(v, GL_EYE_LINEAR);
    glGetTexGenfv(GL_S, GL_OBJECT_PLANE, f);
    EXPECT_EQ(f[0], 1);
    EXPECT_EQ(f[2], 0);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

} // namespace
