// State queries through the public API: glGetIntegerv of colours and depths
// on one integer scale whatever command set them, the defaults of a fresh
// context, the raster distance, unknown and extension names, queries inside
// Begin/End, and the getters of single objects (evaluator maps, clip planes,
// pointers, lights and materials, strings), each after the setter stored a
// value.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "kelpan/raster_test.h"
#include "gl_fixture.h"

#include <algorithm>
#include <climits>
#include <functional>

namespace {

using glfix::colorScale;

// Checks what the GL getters hand back by setting state, reading it through one or more typed
// queries and comparing with a value worked out by the test. Each test builds its own Ctx on the
// stack, so it starts from default state and nothing it sets carries over to the next. Output
// variables are often preloaded with a marker such as 7 or -1, which tells a value the getter
// wrote from one it left alone. glGetError both reports and clears, so an error check also resets
// the ground for the next call.
struct Ctx : glfix::GLContext {
    explicit Ctx(unsigned mode = glfix::kAllBuffers | OGL_DOUBLE) : GLContext(mode) {}
};

// Every integer query of a colour or a depth value uses one scale: what
// glGetLightiv and glGetMaterialiv answer for a colour, glGetIntegerv
// answers for the light-model ambient, the clear colour, the fog colour,
// the current colour, the depth range and the depth clear value.
TEST(StateGet, IntegerColourQueriesShareOneScale)
{
    Ctx g;
    const GLfloat values[] = {1.0f, 0.0f, 0.5f, 0.25f, 0.75f, 1.0f / 3.0f, 0.999f, 0.001f};
    for (GLfloat v : values) {
        SCOPED_TRACE(v);
        // The components differ from each other for most values, so a getter that swaps or repeats
        // components is caught: v = 0.25 gives (0.25, 0.75, 0.125, 1).
        const GLfloat c[4] = {v, 1.0f - v, v * 0.5f, 1.0f};
        GLint want[4], light[4], mat[4], got[4];
        for (int k = 0; k < 4; k++)
            want[k] = colorScale(c[k]);
        glLightfv(GL_LIGHT0, GL_AMBIENT, c);
        glGetLightiv(GL_LIGHT0, GL_AMBIENT, light);
        glMaterialfv(GL_FRONT, GL_DIFFUSE, c);
        glGetMaterialiv(GL_FRONT, GL_DIFFUSE, mat);
        for (int k = 0; k < 4; k++) {
            EXPECT_EQ(light[k], want[k]);
            EXPECT_EQ(mat[k], want[k]);
        }
        // Each row pairs a query name with the command that sets it and the number of components
        // it returns. The lambdas capture c by reference and run inside the same pass of the outer
        // loop, while c still exists.
        struct {
            GLenum pname;
            std::function<void()> set;
            int n;
        } rows[] = {
            {GL_LIGHT_MODEL_AMBIENT, [&] { glLightModelfv(GL_LIGHT_MODEL_AMBIENT, c); }, 4},
            {GL_COLOR_CLEAR_VALUE, [&] { glClearColor(c[0], c[1], c[2], c[3]); }, 4},
            {GL_ACCUM_CLEAR_VALUE, [&] { glClearAccum(c[0], c[1], c[2], c[3]); }, 4},
            {GL_FOG_COLOR, [&] { glFogfv(GL_FOG_COLOR, c); }, 4},
            {GL_CURRENT_COLOR, [&] { glColor4fv(c); }, 4},
            {GL_DEPTH_RANGE, [&] { glDepthRange(c[0], c[1]); }, 2},
            {GL_DEPTH_CLEAR_VALUE, [&] { glClearDepth(c[0]); }, 1},
            {GL_ALPHA_TEST_REF, [&] { glAlphaFunc(GL_GREATER, c[0]); }, 1},
        };
        for (const auto &r : rows) {
            SCOPED_TRACE(::testing::Message() << "pname 0x" << std::hex << r.pname);
            r.set();
            // All rows expect the same numbers, so without this refill a query that wrote nothing
            // would pass on the values left by the row before it.
            std::fill(got, got + 4, 0x5A5A5A5A);
            glGetIntegerv(r.pname, got);
            // Only the first n components are compared. The depth range writes near and far, which
            // were set from c[0] and c[1] and so match want[0] and want[1]; at v = 1 the range is
            // reversed, near 1 and far 0.
            for (int k = 0; k < r.n; k++)
                EXPECT_EQ(got[k], want[k]) << "component " << k;
        }
        ASSERT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
}

// The matrix stack depth counts the current matrix and so starts at 1, while the attribute and
// name stacks start empty at 0. The polygon mode query fills two elements, front then back.
TEST(StateGet, DefaultsOfAFreshContext)
{
    Ctx g;
    GLint iv[4];
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, iv);
    EXPECT_EQ(iv[0], 1);
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, iv);
    EXPECT_EQ(iv[0], 0);
    glGetIntegerv(GL_NAME_STACK_DEPTH, iv);
    EXPECT_EQ(iv[0], 0);
    GLfloat f[4];
    glGetFloatv(GL_CURRENT_COLOR, f);
    EXPECT_EQ(f[0], 1.0f);
    EXPECT_EQ(f[3], 1.0f);
    glGetFloatv(GL_CURRENT_NORMAL, f);
    EXPECT_EQ(f[2], 1.0f);
    glGetFloatv(GL_CURRENT_RASTER_DISTANCE, f);
    EXPECT_EQ(f[0], 0.0f);
    glGetIntegerv(GL_POLYGON_MODE, iv);
    EXPECT_EQ(iv[0], GL_FILL);
    EXPECT_EQ(iv[1], GL_FILL);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// Values of the state tables that the surface or the commands not yet
// given decide: an RGBA surface has no index bits, a level never specified
// is 0 high and 0 deep whatever its target, feedback starts as GL_2D; and
// the alpha reference as an integer, on the colour scale.
TEST(StateGet, InitialValuesOfTheStateTables)
{
    {
        Ctx g;
        EXPECT_EQ(glfix::getInt(GL_INDEX_BITS), 0);
        EXPECT_EQ(glfix::getInt(GL_FEEDBACK_BUFFER_TYPE), GL_2D);
        const struct {
            GLenum target, pname;
        } never[] = {{GL_TEXTURE_1D, GL_TEXTURE_HEIGHT},       {GL_TEXTURE_1D, GL_TEXTURE_DEPTH_EXT},
                     {GL_TEXTURE_2D, GL_TEXTURE_DEPTH_EXT},    {GL_PROXY_TEXTURE_1D, GL_TEXTURE_HEIGHT},
                     {GL_TEXTURE_1D, GL_TEXTURE_WIDTH},        {GL_TEXTURE_2D, GL_TEXTURE_HEIGHT}};
        // This loop must run before the glTexImage calls below, since it relies on no level having
        // been specified. Starting from -1 shows that the 0 was really written.
        for (const auto &q : never) {
            SCOPED_TRACE(::testing::Message() << "target 0x" << std::hex << q.target << " pname 0x" << q.pname);
            GLint v = -1;
            glGetTexLevelParameteriv(q.target, 0, q.pname, &v);
            EXPECT_EQ(v, 0);
            GLfloat f = -1;
            glGetTexLevelParameterfv(q.target, 0, q.pname, &f);
            EXPECT_EQ(f, 0.0f);
        }
        // Eight bytes cover the larger upload: two RGB texels take 6 bytes, and the default unpack
        // alignment of 4 pads the row to 8.
        const GLubyte texel[8] = {};
        glTexImage1D(GL_TEXTURE_1D, 0, GL_RGB, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, texel);
        // Once level 0 exists, the dimensions its target lacks read as 1 instead of 0. Level 1 of
        // the 1D texture is still unspecified, so its height stays 0.
        GLint v = -1;
        glGetTexLevelParameteriv(GL_TEXTURE_1D, 0, GL_TEXTURE_HEIGHT, &v);
        EXPECT_EQ(v, 1);
        glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_DEPTH_EXT, &v);
        EXPECT_EQ(v, 1);
        glGetTexLevelParameteriv(GL_TEXTURE_1D, 1, GL_TEXTURE_HEIGHT, &v);
        EXPECT_EQ(v, 0);
        glAlphaFunc(GL_GREATER, 0.4f);
        EXPECT_EQ(glfix::getInt(GL_ALPHA_TEST_REF), colorScale(0.4f));
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    }
    // The braces above end the RGBA context before this colour-index one is made, so the two never
    // exist together.
    Ctx g(OGL_INDEX);
    EXPECT_EQ(glfix::getInt(GL_INDEX_BITS), 8);
}

// The distance belongs to the raster position: vertices drawn since, whose
// eye coordinates were or were not computed, do not change it.
TEST(StateGet, RasterDistanceIsTheRasterPositions)
{
    Ctx g;
    // Under the identity modelview the distance is the length of the position: sqrt(0.09 + 0.16 +
    // 0) = 0.5.
    glRasterPos3f(0.3f, 0.4f, 0.0f);
    GLfloat d = -1;
    glGetFloatv(GL_CURRENT_RASTER_DISTANCE, &d);
    EXPECT_NEAR(d, 0.5f, 1e-6);
    // The triangle is drawn with fog off and the point with fog on. Their vertices lie 0.9 and
    // about 0.17 from the eye, so a distance taken from either would miss the expected 0.5.
    glBegin(GL_TRIANGLES);
    glVertex3f(0.9f, 0.0f, 0.0f);
    glVertex3f(0.0f, 0.9f, 0.0f);
    glVertex3f(0.0f, 0.0f, 0.9f);
    glEnd();
    glEnable(GL_FOG);
    glBegin(GL_POINTS);
    glVertex3f(0.1f, 0.1f, 0.1f);
    glEnd();
    // Flushing first makes sure the vertices have been handed on for drawing before the distance
    // is read again.
    glFlush();
    glGetFloatv(GL_CURRENT_RASTER_DISTANCE, &d);
    EXPECT_NEAR(d, 0.5f, 1e-6);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST(StateGet, UnknownNamesWriteNothing)
{
    Ctx g;
    // Some entries are real GL names that belong to other getters: GL_AMBIENT is a light or
    // material parameter and GL_TEXTURE_ENV_MODE a texture environment one, so being a known enum
    // is not enough.
    const GLenum unknown[] = {0, 0x0B0A, 0x1234, GL_AMBIENT, GL_TEXTURE_ENV_MODE, GL_TEXTURE_3D_EXT + 100,
                              0xFFFFFFFFu};
    for (GLenum p : unknown) {
        // 7 is neither GL_TRUE nor GL_FALSE, so even the boolean getter cannot store a converted
        // result without being noticed.
        GLboolean bv[4] = {7, 7, 7, 7};
        GLint iv[4] = {7, 7, 7, 7};
        GLfloat fv[4] = {7, 7, 7, 7};
        GLdouble dv[4] = {7, 7, 7, 7};
        glGetBooleanv(p, bv);
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM) << p;
        glGetIntegerv(p, iv);
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM) << p;
        glGetFloatv(p, fv);
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM) << p;
        glGetDoublev(p, dv);
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM) << p;
        for (int k = 0; k < 4; k++) {
            EXPECT_EQ(bv[k], 7);
            EXPECT_EQ(iv[k], 7);
            EXPECT_EQ(fv[k], 7.0f);
            EXPECT_EQ(dv[k], 7.0);
        }
    }
}

TEST(StateGet, ExtensionNamesNeedTheirExtension)
{
    // The override is set before the context is created and lifted only after the inner block has
    // destroyed it, so the context lives wholly under it.
    RenTestSetExtensions("");
    {
        Ctx g;
        const GLenum names[] = {GL_BLEND_EQUATION_EXT, GL_MAX_3D_TEXTURE_SIZE_EXT, GL_TEXTURE_3D_BINDING_EXT,
                                GL_PACK_SKIP_IMAGES_EXT, GL_UNPACK_IMAGE_HEIGHT_EXT, GL_TEXTURE_3D_EXT};
        for (GLenum p : names) {
            GLint iv[2] = {7, 7};
            glGetIntegerv(p, iv);
            EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM) << p;
            EXPECT_EQ(iv[0], 7) << p;
        }
        // GL_FALSE is also the ordinary answer for a disabled capability, so the error checked
        // next is what shows the name was refused.
        EXPECT_EQ(glIsEnabled(GL_TEXTURE_3D_EXT), GL_FALSE);
        EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    }
    RenTestSetExtensions(nullptr);
}

// The error is read after glEnd because glGetError is itself not allowed between glBegin and
// glEnd. The default viewport starts at x = 0, so a 7 still in iv[0] means nothing was stored.
TEST(StateGet, QueriesInsideBeginEndAreRefused)
{
    Ctx g;
    GLint iv[4] = {7, 7, 7, 7};
    glBegin(GL_POINTS);
    glGetIntegerv(GL_VIEWPORT, iv);
    glEnd();
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_OPERATION);
    EXPECT_EQ(iv[0], 7);
}

TEST(StateGet, EvaluatorMaps)
{
    Ctx g;
    GLfloat f[4] = {9, 9, 9, 9};
    // An undefined map still has one default control point, (0, 0, 0, 1) for four-component
    // vertices, which is why its order reads as 1. A two-dimensional map returns an order for u
    // and one for v.
    glGetMapfv(GL_MAP1_VERTEX_4, GL_COEFF, f);
    EXPECT_EQ(f[0], 0.0f);
    EXPECT_EQ(f[3], 1.0f);
    GLint iv[4];
    glGetMapiv(GL_MAP2_NORMAL, GL_ORDER, iv);
    EXPECT_EQ(iv[0], 1);
    EXPECT_EQ(iv[1], 1);
    static const GLfloat one[4] = {0.5f, 0.5f, 0.5f, 1.0f};
    // Order 1 needs just one control point. The domain ends sit on halves to pin the rounding of
    // integer queries: -0.5 becomes -1 and 2.5 becomes 3, away from zero, where rounding to even
    // would give 0 and 2.
    glMap1f(GL_MAP1_COLOR_4, -0.5f, 2.5f, 4, 1, one);
    glGetMapiv(GL_MAP1_COLOR_4, GL_DOMAIN, iv);
    EXPECT_EQ(iv[0], -1);
    EXPECT_EQ(iv[1], 3);
    GLdouble d[4];
    // A two-dimensional domain comes back as u1, u2, v1, v2, so elements 1 and 3 are the upper
    // ends.
    glGetMapdv(GL_MAP2_TEXTURE_COORD_2, GL_DOMAIN, d);
    EXPECT_EQ(d[1], 1.0);
    EXPECT_EQ(d[3], 1.0);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    iv[0] = 7;
    // Two refusals share one marker: first a valid map with a name that is no map query, then a
    // valid query on a target that is no map.
    glGetMapiv(GL_MAP1_COLOR_4, GL_TEXTURE_ENV, iv);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glGetMapiv(GL_TEXTURE_2D, GL_ORDER, iv);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    EXPECT_EQ(iv[0], 7);
}

TEST(StateGet, ClipPlanesAndPointers)
{
    Ctx g;
    const GLdouble plane[4] = {1.0, -2.0, 0.5, 3.0}; // the identity modelview keeps it as given
    glClipPlane(GL_CLIP_PLANE4, plane);
    GLdouble e[4];
    glGetClipPlane(GL_CLIP_PLANE4, e);
    EXPECT_EQ(e[0], 1.0);
    EXPECT_EQ(e[1], -2.0);
    EXPECT_EQ(e[3], 3.0);
    e[0] = 7;
    // Planes 0 to 5 are accepted, so this is the first name past the end; the stored 7 must
    // survive it.
    glGetClipPlane(GL_CLIP_PLANE0 + 6, e);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    EXPECT_EQ(e[0], 7.0);

    static GLfloat data[4];
    glNormalPointer(GL_FLOAT, 0, data);
    GLvoid *p = nullptr;
    glGetPointerv(GL_NORMAL_ARRAY_POINTER, &p);
    EXPECT_EQ(p, (GLvoid *)data);
    // Clearing p makes the EXT entry point deliver the address itself instead of passing on the
    // result of the call before.
    p = nullptr;
    glGetPointervEXT(GL_NORMAL_ARRAY_POINTER, &p);
    EXPECT_EQ(p, (GLvoid *)data);
    // The array size is an integer state and not a pointer, so the query fails and p keeps the
    // address from the last successful call.
    glGetPointerv(GL_VERTEX_ARRAY_SIZE, &p);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    EXPECT_EQ(p, (GLvoid *)data);
}

TEST(StateGet, LightsAndMaterials)
{
    Ctx g;
    const GLfloat diffuse[4] = {1.0f, 0.5f, 0.0f, -1.0f};
    glLightfv(GL_LIGHT2, GL_DIFFUSE, diffuse);
    // A cutoff is no colour, so its integer query rounds: 44.5 gives 45. The diffuse colour is
    // scaled instead, taking 1 to INT_MAX, 0 to 0 and -1 to INT_MIN, which also shows that setting
    // it does not clamp negatives.
    glLightf(GL_LIGHT2, GL_SPOT_CUTOFF, 44.5f);
    const GLfloat position[4] = {1.0f, 2.0f, 3.0f, 0.0f}; // under the identity modelview
    glLightfv(GL_LIGHT2, GL_POSITION, position);
    GLfloat f[4];
    glGetLightfv(GL_LIGHT2, GL_DIFFUSE, f);
    EXPECT_EQ(f[1], 0.5f);
    glGetLightfv(GL_LIGHT2, GL_POSITION, f);
    EXPECT_EQ(f[2], 3.0f);
    GLint iv[4];
    glGetLightiv(GL_LIGHT2, GL_SPOT_CUTOFF, iv);
    EXPECT_EQ(iv[0], 45);
    glGetLightiv(GL_LIGHT2, GL_DIFFUSE, iv);
    EXPECT_EQ(iv[0], INT_MAX);
    EXPECT_EQ(iv[2], 0);
    EXPECT_EQ(iv[3], INT_MIN);
    glMaterialf(GL_FRONT, GL_SHININESS, 12.5f);
    const GLfloat indexes[3] = {1.0f, 2.0f, 3.0f};
    // Colour indexes convert as plain numbers: 1.0 reads back as 1, where the colour scale would
    // give INT_MAX.
    glMaterialfv(GL_BACK, GL_COLOR_INDEXES, indexes);
    glGetMaterialfv(GL_FRONT, GL_SHININESS, f);
    EXPECT_EQ(f[0], 12.5f);
    glGetMaterialiv(GL_BACK, GL_COLOR_INDEXES, iv);
    EXPECT_EQ(iv[0], 1);
    EXPECT_EQ(iv[1], 2);
    EXPECT_EQ(iv[2], 3);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    iv[0] = 7;
    // Setters accept both faces at once, but a getter must name a single one. The next two calls
    // fail for a light number past the last of eight and for a material parameter asked of a
    // light; iv[0] must outlast all three.
    glGetMaterialiv(GL_FRONT_AND_BACK, GL_SHININESS, iv);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glGetLightiv(GL_LIGHT0 + 8, GL_DIFFUSE, iv);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    glGetLightiv(GL_LIGHT0, GL_SHININESS, iv);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
    EXPECT_EQ(iv[0], 7);
}

// The vendor and version texts are compared whole, so changing either string in the library means
// changing it here. An unknown name yields a null pointer as well as the error.
TEST(StateGet, Strings)
{
    Ctx g;
    EXPECT_STREQ((const char *)glGetString(GL_VENDOR), "ZOR");
    EXPECT_STREQ((const char *)glGetString(GL_VERSION), "1.1.0");
    EXPECT_EQ(glGetString(0), nullptr);
    EXPECT_EQ(glGetError(), (GLenum)GL_INVALID_ENUM);
}

} // namespace
