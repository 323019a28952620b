// The rasterizer's pictures pinned down bit for bit: each scene draws
// through the public API into an off-screen surface, reads back colour,
// depth and stencil, and compares a checksum of the three with the one the
// straightforward rasterizer gave. A faster inner loop must give the same
// pixels, so any change in rounding, ownership of edges, level choice or
// operation order shows up here as a changed sum.
#include <GL/gl.h>
#include <GL/ogl.h>
#include <gtest/gtest.h>

#include "gl_fixture.h"
#include "picture.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace {

// Odd sizes, so rows and spans never line up with anything; a few scenes
// draw into a larger surface, where every fill path has room to run.
int W = 67, H = 53;

constexpr unsigned kRgba = OGL_RGBA | OGL_ALPHA | OGL_DEPTH | OGL_STENCIL;
// With no alpha planes asked for, destination alpha reads as 1, which is what blendNoAlphaPlanes
// exercises. Drawing and reading go to the back buffer unless a scene says otherwise.
constexpr unsigned kRgbDouble = OGL_RGBA | OGL_DOUBLE | OGL_DEPTH | OGL_STENCIL;
constexpr unsigned kIndex = OGL_INDEX | OGL_DEPTH | OGL_STENCIL;

// A small generator whose whole state is `s`, so a scene's pictures follow from its seed.
// Inserting or removing one draw shifts the numbers after it and with them the scene's sum.
struct Rng {
    uint32_t s;
    float next() // [0, 1)
    {
        // Unsigned arithmetic wraps modulo 2^32, and the sequence relies on that.
        s = s * 1664525u + 1013904223u;
        // Dropping the low 8 bits leaves 24, which a float holds exactly. The largest result is
        // 16777215/16777216, so 1 is not reached.
        return (float)(s >> 8) / 16777216.0f;
    }
    float in(float lo, float hi) { return lo + (hi - lo) * next(); }
};

// A random colour, or a random index in colour-index visuals.
void colourOrIndex(Rng &r, bool rgba)
{
    // Four numbers are drawn here in RGBA mode but one in index mode, so the same seed places its
    // vertices differently in the two.
    if (rgba)
        glColor4f(r.next(), r.next(), r.next(), r.next());
    else
        glIndexf(r.in(0.0f, 200.0f));
}

// A vertex anywhere on the surface or up to `margin` beyond its edges, at a
// random depth inside the depth range.
void scatteredVertex(Rng &r, float margin)
{
    glVertex3f(r.in(-margin, W + margin), r.in(-margin, H + margin), r.in(-0.9f, 0.9f));
}

// Takes the running sum and returns the new one, so buffers chained through `h` end in a single
// value. Swapping two buffers or two bytes changes it as well.
uint64_t fnv(uint64_t h, const void *p, size_t n)
{
    const unsigned char *b = (const unsigned char *)p;
    for (size_t i = 0; i < n; i++)
        h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

// Sums colour, then depth, then stencil of the current read buffer, over the W x H that the test
// has set for the scene. Depths and indices are hashed as they lie in memory, so a difference in
// the last bit of one float counts.
uint64_t picture(bool rgba)
{
    glFinish();
    // With the default alignment of 4, the 67-byte stencil rows would be padded to 68 bytes and
    // run past the end of `st`.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    uint64_t h = 1469598103934665603ull;
    std::vector<GLuint> col((size_t)W * H * 4);
    if (rgba)
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, col.data());
    else
        glReadPixels(0, 0, W, H, GL_COLOR_INDEX, GL_UNSIGNED_INT, col.data());
    // Both reads fill W * H * 4 bytes: four colour bytes a pixel, or one 32-bit index. The vector
    // is larger than that, and its unused tail stays out of the sum.
    h = fnv(h, col.data(), rgba ? (size_t)W * H * 4 : (size_t)W * H * 4);
    std::vector<GLfloat> z((size_t)W * H);
    glReadPixels(0, 0, W, H, GL_DEPTH_COMPONENT, GL_FLOAT, z.data());
    h = fnv(h, z.data(), z.size() * sizeof(GLfloat));
    std::vector<GLubyte> st((size_t)W * H);
    glReadPixels(0, 0, W, H, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, st.data());
    h = fnv(h, st.data(), st.size());
    return h;
}

// Triangles scattered over (and a little past) the surface, each vertex
// with its own colour (or index), depth and texture coordinates.
void triangles(int n, uint32_t seed, bool rgba = true, float texScale = 1.0f)
{
    // The generator restarts at the seed, so calling again with the same arguments replays the
    // same triangles; polygonOffsetAndModes draws its set twice this way.
    Rng r{seed};
    glBegin(GL_TRIANGLES);
    for (int i = 0; i < n * 3; i++) {
        colourOrIndex(r, rgba);
        glTexCoord2f(r.in(-0.2f, 1.2f) * texScale, r.in(-0.2f, 1.2f) * texScale);
        scatteredVertex(r, 6.0f);
    }
    glEnd();
}

// A textured floor seen in perspective, so the level of detail changes
// from fragment to fragment (its levels are checked against a model in
// api_texture_lod).
void floorGrid()
{
    // Both matrices are saved and restored, because scenes go on to call triangles(), which counts
    // on the one-unit-per-pixel projection.
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glFrustum(-1, 1, -0.8, 0.8, 1, 40);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    // Vertices are translated first and then rotated, so growing y runs away from the eye. At y =
    // 0 the floor is about 0.51 in front of the eye, nearer than the near plane at 1, so the first
    // row is clipped; at y = 24 it is about 23 away, inside the far plane at 40.
    glRotatef(-70.0f, 1, 0, 0);
    glTranslatef(0.3f, 0.0f, -1.5f);
    glBegin(GL_QUADS);
    for (int j = 0; j < 12; j++)
        for (int i = -6; i < 6; i++) {
            const float x0 = (float)i, x1 = (float)i + 1, y0 = (float)j * 2, y1 = (float)j * 2 + 2;
            glColor3f(0.9f, 0.8f - 0.05f * (float)j, 0.7f);
            // Texture coordinates are 1.5 times the position, so neighbouring quads agree along
            // shared edges and the coordinates reach 36 at the far end, well into repeating.
            glTexCoord2f(x0 * 1.5f, y0 * 1.5f);
            glVertex3f(x0, y0, 0);
            glTexCoord2f(x1 * 1.5f, y0 * 1.5f);
            glVertex3f(x1, y0, 0);
            glTexCoord2f(x1 * 1.5f, y1 * 1.5f);
            glVertex3f(x1, y1, 0);
            glTexCoord2f(x0 * 1.5f, y1 * 1.5f);
            glVertex3f(x0, y1, 0);
        }
    glEnd();
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

// A 2D texture of the given internal format: 16x16 at level 0 and, when
// asked, every level down to 1x1, each level tinted differently so that
// the choice of level shows.
void texture2D(GLint internal, bool mipmaps, GLenum minF, GLenum magF, GLenum wrap = GL_REPEAT)
{
    // The sizes run 16, 8, 4, 2, 1 for levels 0 to 4, and halving 1 gives 0, which ends the loop.
    // Without mipmaps it stops after level 0, so `minF` must then be a filter that needs no
    // further levels, or the texture is incomplete.
    for (int lv = 0, s = 16; s >= 1 && (lv == 0 || mipmaps); lv++, s /= 2) {
        std::vector<GLubyte> px((size_t)s * s * 4);
        for (int y = 0; y < s; y++)
            for (int x = 0; x < s; x++) {
                GLubyte *p = &px[((size_t)y * s + x) * 4];
                // The cast keeps the value modulo 256: at x = y = 15 on level 0, 555 + 165 = 720
                // becomes 208.
                p[0] = (GLubyte)(x * 37 + y * 11 + lv * 50);
                // The level's term belongs to the second arm alone, so odd texels of the
                // checkerboard are 230 on every level while even ones go from 20 at level 0 to 140
                // at level 4.
                p[1] = (GLubyte)(((x ^ y) & 1) ? 230 : 20 + lv * 30);
                p[2] = (GLubyte)(y * 29 + 7 * lv);
                p[3] = (GLubyte)(x * 13 + y * 17 + 40);
            }
        glTexImage2D(GL_TEXTURE_2D, lv, internal, s, s, 0, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, (GLint)minF);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, (GLint)magF);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, (GLint)wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, (GLint)wrap);
    // The constant colour takes part in the GL_BLEND environment mode; the other three modes used
    // here ignore it.
    const GLfloat env[4] = {0.2f, 0.7f, 0.4f, 0.6f};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, env);
    glEnable(GL_TEXTURE_2D);
}

// One entry of the table: `draw` runs on a cleared surface of w x h and may leave any GL state
// behind, since its context serves no other scene. `name` is a bare pointer, so its text must
// outlive the entry, and it is also the key to the expected sum.
struct Scene {
    const char *name;
    unsigned mode;
    std::function<void()> draw;
    int w = 67, h = 53;
};

// The first triangles go down unblended to give the blending varied destination colours. Blending
// stays on afterwards, and blendReverseMinMax builds on that.
void blendScene(GLenum src, GLenum dst, GLenum eq)
{
    triangles(6, 5);
    glEnable(GL_BLEND);
    glBlendFunc(src, dst);
    glBlendEquationEXT(eq);
    triangles(10, 6);
}

void lines(uint32_t seed, float width, bool stipple, bool rgba = true)
{
    Rng r{seed};
    glLineWidth(width);
    if (stipple) {
        // Nothing here turns stippling off again, so a later call in the same scene is stippled
        // too, whatever its `stipple` says.
        glEnable(GL_LINE_STIPPLE);
        // With a factor of 2 each pattern bit covers two pixels, so the pattern repeats every 32.
        // It restarts at each separate segment below but runs on through the strip.
        glLineStipple(2, 0x39C7);
    }
    glBegin(GL_LINES);
    for (int i = 0; i < 24; i++) {
        colourOrIndex(r, rgba);
        glTexCoord2f(r.next(), r.next());
        scatteredVertex(r, 4.0f);
    }
    glEnd();
    glBegin(GL_LINE_STRIP);
    for (int i = 0; i < 9; i++) {
        // In index visuals glColor leaves the current index alone, so the strip there keeps the
        // last index set in the loop above.
        glColor3f(r.next(), r.next(), r.next());
        glVertex2f(r.in(0.0f, (float)W), r.in(0.0f, (float)H));
    }
    glEnd();
}

void points(uint32_t seed, bool rgba = true)
{
    Rng r{seed};
    for (int size = 1; size <= 7; size++) {
        // Odd sizes get a fraction (1.3, 3.3, 5.3, 7.3) and even ones stay whole, so the rounding
        // of sizes is covered. The size has to be set outside glBegin and glEnd.
        glPointSize((float)size + 0.3f * (float)(size & 1));
        glBegin(GL_POINTS);
        for (int i = 0; i < 8; i++) {
            colourOrIndex(r, rgba);
            glTexCoord2f(r.next(), r.next());
            scatteredVertex(r, 2.0f);
        }
        glEnd();
    }
}

// Builds the whole table without drawing. The lambdas read W and H when they run, so the test must
// set both to the scene's size before calling `draw`.
std::vector<Scene> scenes()
{
    std::vector<Scene> s = {
        {"smooth", kRgba, [] { triangles(40, 1); }},
        {"flat", kRgba, [] { glShadeModel(GL_FLAT); triangles(40, 2); }},
        {"depthLess", kRgba, [] { glEnable(GL_DEPTH_TEST); triangles(60, 3); }},
        {"depthGequalNoWrite", kRgba,
         [] {
             glEnable(GL_DEPTH_TEST);
             triangles(20, 4);
             glDepthFunc(GL_GEQUAL);
             // With writes off, these thirty triangles are compared with the depths left by the
             // first twenty and by the clear, not with one another.
             glDepthMask(GL_FALSE);
             triangles(30, 5);
         }},
        {"depthAlwaysFlat", kRgbDouble,
         [] {
             // Although GL_ALWAYS rejects nothing, the test must be enabled, because depth is not
             // written while it is off.
             glEnable(GL_DEPTH_TEST);
             glDepthFunc(GL_ALWAYS);
             glShadeModel(GL_FLAT);
             triangles(30, 6);
         }},
        {"stripsFansPolygons", kRgba,
         [] {
             glEnable(GL_DEPTH_TEST);
             glBegin(GL_TRIANGLE_STRIP);
             for (int i = 0; i < 14; i++) {
                 glColor3f((float)i / 14, 1.0f - (float)i / 14, 0.5f);
                 glVertex3f(3.0f + (float)i * 4.7f, (i & 1) ? 40.3f : 8.1f, -0.3f + 0.05f * (float)i);
             }
             glEnd();
             glBegin(GL_POLYGON);
             for (int i = 0; i < 9; i++) {
                 // The step is close to a ninth of a turn, so the nine corners form a convex
                 // polygon, as GL_POLYGON requires. Their depths do not lie in one plane, so the
                 // depth picture also depends on how the polygon is cut into triangles.
                 const float a = (float)i * 0.698f;
                 glColor3f(0.5f + 0.5f * std::cos(a), 0.5f + 0.5f * std::sin(a), 0.2f);
                 glVertex3f(33.0f + 20.0f * std::cos(a), 26.0f + 20.0f * std::sin(a), 0.2f * std::sin(3 * a));
             }
             glEnd();
         }},
        {"scissorColorMask", kRgba,
         [] {
             glEnable(GL_SCISSOR_TEST);
             // The box covers x from 7 to 47 and y from 5 to 34. The test's clear has already run,
             // so it is limited by neither the box nor the colour mask.
             glScissor(7, 5, 41, 30);
             glColorMask(GL_TRUE, GL_FALSE, GL_TRUE, GL_FALSE);
             triangles(30, 7);
         }},
        {"alphaTest", kRgba,
         [] {
             glEnable(GL_ALPHA_TEST);
             glAlphaFunc(GL_GREATER, 0.4f);
             triangles(30, 8);
             glAlphaFunc(GL_LEQUAL, 0.2f);
             triangles(30, 9);
         }},
        {"stencil", kRgba,
         [] {
             glEnable(GL_STENCIL_TEST);
             glStencilFunc(GL_ALWAYS, 3, 0xFF);
             // Marks the pixels under eight triangles with 3, over the cleared value of 1, giving
             // the next test two kinds of pixel.
             glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
             triangles(8, 10);
             glEnable(GL_DEPTH_TEST);
             glStencilFunc(GL_EQUAL, 3, 0xFF);
             // A pixel still at 1 fails and is raised to 2, then to 3, and only a third triangle
             // is drawn there. Where the stencil test passes, a depth failure lowers the value and
             // a depth pass flips its bits.
             glStencilOp(GL_INCR, GL_DECR, GL_INVERT);
             triangles(30, 11);
             // Only the low two bits are compared, while the write mask lets only the low four
             // change. A stored 0x35 has low bits 1, so it fails, and GL_ZERO turns it into 0x30.
             glStencilFunc(GL_NOTEQUAL, 1, 0x3);
             glStencilMask(0x0F);
             glStencilOp(GL_ZERO, GL_INCR, GL_DECR);
             triangles(30, 12);
         }},
        {"polygonStipple", kRgba,
         [] {
             GLubyte pat[128];
             for (int i = 0; i < 128; i++)
                 pat[i] = (GLubyte)(i * 37 + (i >> 2));
             glPolygonStipple(pat);
             glEnable(GL_POLYGON_STIPPLE);
             triangles(30, 13);
         }},
        {"polygonOffsetAndModes", kRgba,
         [] {
             glEnable(GL_DEPTH_TEST);
             triangles(15, 14);
             glEnable(GL_POLYGON_OFFSET_FILL);
             glEnable(GL_POLYGON_OFFSET_LINE);
             // Positive offsets push the outlines of front faces farther away. Back faces drawn as
             // points are not moved, since the point offset is not enabled.
             glPolygonOffset(1.5f, 2.0f);
             glPolygonMode(GL_FRONT, GL_LINE);
             glPolygonMode(GL_BACK, GL_POINT);
             triangles(15, 14);
         }},
        {"fogLinear", kRgba,
         [] {
             glEnable(GL_FOG);
             glFogi(GL_FOG_MODE, GL_LINEAR);
             // The fog factor is (0.8 - c) / 1.3 for a fog distance c, so 0.15 gives an even mix
             // of fragment and fog colour.
             glFogf(GL_FOG_START, -0.5f);
             glFogf(GL_FOG_END, 0.8f);
             const GLfloat c[4] = {0.3f, 0.5f, 0.9f, 1.0f};
             glFogfv(GL_FOG_COLOR, c);
             triangles(30, 15);
         }},
        {"fogExpTextured", kRgba,
         [] {
             texture2D(GL_RGB, false, GL_LINEAR, GL_LINEAR);
             glEnable(GL_FOG);
             glFogi(GL_FOG_MODE, GL_EXP2);
             // The factor is exp(-(0.9c)^2): about 0.44 at distance 1 and 0.04 at distance 2, so
             // most of the floor's length fades into the default black fog.
             glFogf(GL_FOG_DENSITY, 0.9f);
             floorGrid();
         }},
        {"blendAlpha", kRgba, [] { blendScene(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_FUNC_ADD_EXT); }},
        {"blendColors", kRgba, [] { blendScene(GL_DST_COLOR, GL_ONE_MINUS_SRC_COLOR, GL_FUNC_ADD_EXT); }},
        {"blendSaturate", kRgba, [] { blendScene(GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_DST_ALPHA, GL_FUNC_SUBTRACT_EXT); }},
        {"blendReverseMinMax", kRgba,
         [] {
             blendScene(GL_ONE, GL_ONE, GL_FUNC_REVERSE_SUBTRACT_EXT);
             // Minimum and maximum ignore the blend factors, so those left by blendScene have no
             // effect from here on.
             glBlendEquationEXT(GL_MIN_EXT);
             triangles(8, 20);
             glBlendEquationEXT(GL_MAX_EXT);
             triangles(8, 21);
         }},
        {"blendNoAlphaPlanes", kRgbDouble, [] { blendScene(GL_DST_ALPHA, GL_SRC_ALPHA, GL_FUNC_ADD_EXT); }},
        {"logicOp", kRgba,
         [] {
             triangles(10, 22);
             glEnable(GL_COLOR_LOGIC_OP);
             glLogicOp(GL_XOR);
             triangles(20, 23);
         }},
        {"linesThin", kRgba, [] { lines(30, 1.0f, false); }},
        {"linesWideStippledDepth", kRgba,
         [] {
             glEnable(GL_DEPTH_TEST);
             lines(31, 3.0f, true);
             glShadeModel(GL_FLAT);
             lines(32, 6.0f, false);
         }},
        {"linesTexturedFog", kRgba,
         [] {
             texture2D(GL_RGBA, true, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR);
             glEnable(GL_FOG);
             lines(33, 2.0f, false);
         }},
        {"points", kRgba, [] { points(40); }},
        {"pointsTexturedDepthBlend", kRgba,
         [] {
             glEnable(GL_DEPTH_TEST);
             texture2D(GL_LUMINANCE_ALPHA, false, GL_NEAREST, GL_NEAREST);
             glEnable(GL_BLEND);
             glBlendFunc(GL_SRC_ALPHA, GL_ONE);
             points(41);
         }},
        {"frontAndBack", kRgbDouble,
         [] {
             glDrawBuffer(GL_FRONT_AND_BACK);
             triangles(20, 42);
             // The read buffer stays chosen after the scene returns, so picture() sums the front
             // copy instead of the default back one.
             glReadBuffer(GL_FRONT);
         }},
        {"drawPixelsBitmap", kRgba,
         [] {
             std::vector<GLubyte> img(23 * 17 * 4);
             for (size_t i = 0; i < img.size(); i++)
                 img[i] = (GLubyte)(i * 7 + 3);
             glEnable(GL_DEPTH_TEST);
             triangles(10, 43);
             // The image takes its depth from the raster position: z = 0.1 becomes 0.45, and the
             // pixels are tested at that depth against the triangles.
             glRasterPos3f(5.5f, 9.25f, 0.1f);
             // The 23 x 17 image covers 34.5 x 21.25 pixels, so source pixels repeat unevenly.
             glPixelZoom(1.5f, 1.25f);
             glDrawPixels(23, 17, GL_RGBA, GL_UNSIGNED_BYTE, img.data());
             glPixelZoom(1.0f, 1.0f);
             GLubyte bits[16 * 4]; // rows padded to the unpack alignment of 4
             for (int i = 0; i < 64; i++)
                 bits[i] = (GLubyte)(i * 53 + 1);
             // The colour must be set before glRasterPos, which latches it for the bitmap; a later
             // glColor would not change the bits drawn.
             glColor3f(1.0f, 0.5f, 0.25f);
             glRasterPos2f(40.0f, 30.0f);
             glBitmap(16, 16, 0, 0, 0, 0, bits);
         }},
        {"lit", kRgba,
         [] {
             glEnable(GL_DEPTH_TEST);
             glEnable(GL_LIGHTING);
             glEnable(GL_LIGHT0);
             const GLfloat p[4] = {0.3f, 0.5f, 1.0f, 0.0f};
             glLightfv(GL_LIGHT0, GL_POSITION, p);
             // With lighting on and no colour material, the colours triangles() sets are ignored.
             // One normal serves every vertex, and w = 0 makes the light directional.
             glNormal3f(0.2f, 0.1f, 0.97f);
             triangles(30, 44);
         }},
        {"texture1D3D", kRgba,
         [] {
             GLubyte t1[8 * 4], t3[4 * 4 * 4 * 4];
             for (int i = 0; i < 32; i++)
                 t1[i] = (GLubyte)(i * 31);
             for (int i = 0; i < 256; i++)
                 t3[i] = (GLubyte)(i * 13 + 5);
             glTexImage1D(GL_TEXTURE_1D, 0, GL_RGBA, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, t1);
             // The default minifying filter needs mipmaps; with level 0 alone the texture would be
             // incomplete and texturing would act as if disabled.
             glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
             glEnable(GL_TEXTURE_1D);
             triangles(10, 45);
             glDisable(GL_TEXTURE_1D);
             glTexImage3DEXT(GL_TEXTURE_3D_EXT, 0, GL_RGBA, 4, 4, 4, 0, GL_RGBA, GL_UNSIGNED_BYTE, t3);
             glTexParameteri(GL_TEXTURE_3D_EXT, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
             glEnable(GL_TEXTURE_3D_EXT);
             glTexCoord3f(0.3f, 0.6f, 0.45f);
             triangles(10, 46);
         }},
        {"textureBorderClamp", kRgba,
         [] {
             GLubyte t[10 * 10 * 4];
             for (int i = 0; i < 400; i++)
                 t[i] = (GLubyte)(i * 29 + 11);
             // The 10 x 10 texels include a border one texel wide, leaving 8 x 8 inside.
             // Coordinates scaled by 1.5 run from -0.3 to 1.8, so clamping reaches the border.
             glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 10, 10, 1, GL_RGBA, GL_UNSIGNED_BYTE, t);
             glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
             glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
             glEnable(GL_TEXTURE_2D);
             triangles(20, 47, true, 1.5f);
             glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
             glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
             // Redefined without a border from the first 256 bytes of `t`; linear filtering at a
             // clamped edge now mixes in the border colour set below.
             glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 8, 8, 0, GL_RGBA, GL_UNSIGNED_BYTE, t);
             const GLfloat bc[4] = {0.9f, 0.1f, 0.3f, 0.5f};
             glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, bc);
             glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
             triangles(20, 48, true, 1.5f);
         }},
        {"largeLitTexturedFill", kRgba,
         [] {
             texture2D(GL_RGB, false, GL_LINEAR, GL_LINEAR);
             glEnable(GL_LIGHTING);
             glEnable(GL_LIGHT0);
             glNormal3f(0.3f, 0.2f, 0.93f);
             // No depth test is on, so each quad overwrites the one before. The corners lie one
             // unit outside the surface, so every pixel is covered.
             for (int i = 0; i < 3; i++) {
                 glBegin(GL_QUADS);
                 glTexCoord2f(0.1f * (float)i, 0);
                 glVertex2f(-1.0f, -1.0f);
                 glTexCoord2f(2.3f, 0.2f);
                 glVertex2f((float)W + 1.0f, -1.0f);
                 glTexCoord2f(2.1f, 1.9f + 0.2f * (float)i);
                 glVertex2f((float)W + 1.0f, (float)H + 1.0f);
                 glTexCoord2f(0, 2.0f);
                 glVertex2f(-1.0f, (float)H + 1.0f);
                 glEnd();
             }
         },
         331, 257},
        {"largeStencilBlendFog", kRgba,
         [] {
             // the general path (stencil, alpha test) shared among threads
             glEnable(GL_DEPTH_TEST);
             glEnable(GL_STENCIL_TEST);
             glStencilFunc(GL_NOTEQUAL, 2, 0xFF);
             // From the cleared 1, the first layer that passes raises a pixel to 2; the next layer
             // then fails there and raises it to 3, after which layers can pass again. A depth
             // failure lowers the value instead.
             glStencilOp(GL_INCR, GL_DECR, GL_INCR);
             glEnable(GL_ALPHA_TEST);
             glAlphaFunc(GL_GREATER, 0.1f);
             glEnable(GL_BLEND);
             glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
             glEnable(GL_FOG);
             for (int i = 0; i < 4; i++) {
                 glBegin(GL_TRIANGLES);
                 glColor4f(0.9f, 0.2f * (float)i, 0.4f, 0.7f);
                 // The first corner comes nearer from layer to layer while the third recedes, so
                 // the layers cut through one another.
                 glVertex3f(-3.0f, -2.0f, -0.5f + 0.3f * (float)i);
                 glColor4f(0.1f, 0.8f, 0.3f * (float)i, 0.2f);
                 glVertex3f((float)W + 9.0f, (float)H * 0.3f, 0.4f);
                 glColor4f(0.5f, 0.5f, 0.9f, 1.0f);
                 glVertex3f((float)W * 0.4f, (float)H + 7.0f, 0.8f - 0.4f * (float)i);
                 glEnd();
             }
         },
         317, 263},
        {"largeIndexDepth", kIndex,
         [] {
             glEnable(GL_DEPTH_TEST);
             for (int i = 0; i < 3; i++) {
                 glBegin(GL_TRIANGLES);
                 glIndexf(10.0f + 30.0f * (float)i);
                 glVertex3f(-3.0f, (float)H * 0.1f * (float)i, -0.5f + 0.4f * (float)i);
                 glIndexf(200.0f);
                 glVertex3f((float)W + 4.0f, -4.0f, 0.6f);
                 glIndexf(90.0f);
                 glVertex3f((float)W * 0.6f, (float)H + 5.0f, 0.2f);
                 glEnd();
             }
         },
         299, 281},
        {"largeSmallTriangles", kRgba,
         [] {
             glEnable(GL_DEPTH_TEST);
             Rng r{70};
             glBegin(GL_TRIANGLES);
             for (int i = 0; i < 4000; i++) {
                 const float x = r.in(-2.0f, (float)W), y = r.in(-2.0f, (float)H), z = r.in(-0.9f, 0.9f);
                 for (int k = 0; k < 3; k++) {
                     glColor3f(r.next(), r.next(), r.next());
                     // z lies within 0.9 of zero and the shift within 0.1, so the corners stay
                     // inside the depth range.
                     glVertex3f(x + r.in(0.0f, 7.0f), y + r.in(0.0f, 7.0f), z + r.in(-0.1f, 0.1f));
                 }
             }
             glEnd();
         },
         301, 211},
        {"indexSmooth", kIndex, [] { glEnable(GL_DEPTH_TEST); triangles(40, 50, false); }},
        {"indexFogLogicMask", kIndex,
         [] {
             glEnable(GL_FOG);
             glFogi(GL_FOG_MODE, GL_LINEAR);
             glFogf(GL_FOG_START, -0.5f);
             glFogf(GL_FOG_END, 0.8f);
             // Index fog adds up to 40 to the fragment's index as the fog thickens, rather than
             // mixing colours.
             glFogf(GL_FOG_INDEX, 40.0f);
             triangles(20, 51, false);
             glShadeModel(GL_FLAT);
             glEnable(GL_INDEX_LOGIC_OP);
             glLogicOp(GL_OR_REVERSE);
             // Only bits 2 to 5 can change from here on; the others keep what the clear and the
             // first twenty triangles left.
             glIndexMask(0x3C);
             triangles(20, 52, false);
         }},
        {"indexLinesPoints", kIndex,
         [] {
             glEnable(GL_DEPTH_TEST);
             lines(53, 2.0f, true, false);
             points(54, false);
         }},
    };
    // Small triangles (the paired fill) under every depth function, with
    // and without depth writes, smooth and flat; half of them lie exactly
    // at the cleared depth, so ties decide, and a few reach across the
    // size where the paired fill gives way to the single one.
    static const GLenum funcs[] = {GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL, GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    // Must keep the order of `funcs`, as one index picks from both. The literals live for the
    // whole program, so a Scene can point at them.
    static const char *const funcNames[] = {"smallDepthNever", "smallDepthLess",     "smallDepthEqual",
                                            "smallDepthLequal", "smallDepthGreater", "smallDepthNotequal",
                                            "smallDepthGequal", "smallDepthAlways"};
    for (int f = 0; f < 8; f++) {
        const GLenum func = funcs[f];
        // Captured by value, because the lambda runs long after `f` and `func` are gone.
        s.push_back({funcNames[f], kRgba, [=] {
                         glEnable(GL_DEPTH_TEST);
                         glDepthFunc(func);
                         Rng r{90u + (uint32_t)f};
                         for (int pass = 0; pass < 4; pass++) {
                             glShadeModel((pass & 1) ? GL_FLAT : GL_SMOOTH);
                             // The passes are smooth and flat with writes, then smooth and flat
                             // without, so the last two are tested against the depths the first
                             // two left.
                             glDepthMask((pass & 2) ? GL_FALSE : GL_TRUE);
                             glBegin(GL_TRIANGLES);
                             for (int i = 0; i < 160; i++) {
                                 // Ten of the 160 are large. Their numbers are even, so none of
                                 // them is among the ties, which are the odd ones.
                                 const float size = i % 16 == 0 ? r.in(60.0f, 70.0f) : r.in(1.0f, 9.0f);
                                 const float x = r.in(-3.0f, (float)W), y = r.in(-3.0f, (float)H);
                                 const bool tie = (i & 1) != 0;
                                 const float z = tie ? -0.5f : r.in(-0.9f, 0.9f); // -0.5: the cleared 0.75
                                 for (int k = 0; k < 3; k++) {
                                     glColor4f(r.next(), r.next(), r.next(), r.next());
                                     glVertex3f(x + r.next() * size, y + r.next() * size,
                                                tie ? z : z + r.in(-0.2f, 0.2f));
                                 }
                             }
                             glEnd();
                         }
                     }});
    }
    // Every filter with every environment mode over the formats that
    // change what the environment does.
    static const GLint formats[] = {GL_RGB, GL_RGBA, GL_LUMINANCE, GL_LUMINANCE_ALPHA, GL_INTENSITY, GL_ALPHA};
    static const GLenum envs[] = {GL_MODULATE, GL_DECAL, GL_BLEND, GL_REPLACE};
    // Pairs of minifying and magnifying filter. The first two need no mipmaps, and `mip` below
    // relies on the mipmapped ones starting at index 2.
    static const GLenum filters[][2] = {{GL_NEAREST, GL_NEAREST},
                                        {GL_LINEAR, GL_LINEAR},
                                        {GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST},
                                        {GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR},
                                        {GL_NEAREST_MIPMAP_LINEAR, GL_LINEAR},
                                        {GL_LINEAR_MIPMAP_LINEAR, GL_NEAREST}};
    static const char *const filterNames[] = {"Nearest", "Linear", "NearMipNear", "LinMipNear", "NearMipLin",
                                              "LinMipLin"};
    static const char *const formatNames[] = {"Rgb", "Rgba", "Lum", "LumAlpha", "Int", "Alpha"};
    static const char *const envNames[] = {"Modulate", "Decal", "Blend", "Replace"};
    // Scenes keep pointers into these strings, so they must outlive this function.
    static std::vector<std::string> names;
    // Room for all 144 names up front: a reallocation would move the strings and could leave the
    // c_str() pointers already handed out dangling. A longer table needs a larger figure here.
    names.reserve(6 * 6 * 4);
    for (int f = 0; f < 6; f++)
        for (int k = 0; k < 6; k++)
            for (int e = 0; e < 4; e++) {
                names.push_back(std::string("tex") + filterNames[f] + formatNames[k] + envNames[e]);
                const GLint fmt = formats[k];
                const GLenum env = envs[e], minF = filters[f][0], magF = filters[f][1];
                const bool mip = f >= 2;
                s.push_back({names.back().c_str(), kRgba,
                             [=] {
                                 texture2D(fmt, mip, minF, magF);
                                 glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, (GLint)env);
                                 glEnable(GL_DEPTH_TEST);
                                 if (mip)
                                     floorGrid();
                                 // The seeds run from 60 to 203, a different one for each
                                 // combination. The larger scale under mipmaps packs more texels
                                 // into a pixel, so coarser levels come into use.
                                 triangles(12, 60u + (uint32_t)(f * 24 + k * 4 + e), true, mip ? 3.0f : 1.0f);
                             }});
            }
    return s;
}

// Expected sums, by scene name, from the rasterizer as first written; those
// of the mipmapped floors since the level of detail is each fragment's.
struct Expect {
    const char *name;
    uint64_t sum;
};
const Expect kExpected[] = {
#include "raster_checksums.inc"
};

uint64_t expectedFor(const char *name)
{
    for (const Expect &e : kExpected)
        if (std::string(e.name) == name)
            return e.sum;
    // A scene with no entry therefore shows up as a mismatch against 0 instead of being skipped.
    return 0;
}

// The colour buffer of a scene whose sum changed, written for a reviewer to
// look at (colour indices as grey levels); the sentence names the file.
std::string actualPicture(const char *name, bool rgba)
{
    // Reads the buffers again, so it must run while the scene's context is still current and W and
    // H are still its size.
    if (rgba)
        return glfix::saveActual(name, glfix::readColour(W, H));
    glfix::Image img(W, H);
    std::vector<GLubyte> index((size_t)W * H);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, W, H, GL_COLOR_INDEX, GL_UNSIGNED_BYTE, index.data());
    for (size_t i = 0; i < index.size(); i++)
        for (int c = 0; c < 3; c++)
            img.rgba[i * 4 + (size_t)c] = index[i];
    return glfix::saveActual(name, img);
}

TEST(RasterChecksums, EveryScenePictureIsUnchanged)
{
    // The variable's presence is enough, whatever its value. The lines printed have the form of
    // the entries in `kExpected`.
    const bool print = std::getenv("KELPAN_PRINT_CHECKSUMS") != nullptr;
    for (const Scene &sc : scenes()) {
        // Set before anything else, because the context, the projection, the scene and the reading
        // back all use them.
        W = sc.w;
        H = sc.h;
        glfix::GLContext ctx(sc.mode, W, H);
        // Ends the whole test, so later scenes do not run; a wrong sum further down is reported
        // and the loop goes on.
        ASSERT_NE(ctx.gc, nullptr) << sc.name;
        const bool rgba = (sc.mode & OGL_RGBA) != 0;
        glViewport(0, 0, W, H);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        // One unit is one pixel, with the origin at the lower left. Depth comes out as (1 - z) /
        // 2, so larger z is nearer: 0.9 gives 0.05 and -0.9 gives 0.95.
        glOrtho(0, W, 0, H, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        if (rgba)
            glClearColor(0.1f, 0.2f, 0.3f, 0.4f);
        else
            glClearIndex(3.0f);
        // Not the usual 1: fragments with z below -0.5 lie behind the cleared depth and fail
        // GL_LESS even on untouched pixels.
        glClearDepth(0.75);
        glClearStencil(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        sc.draw();
        EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR) << sc.name;
        const uint64_t got = picture(rgba);
        if (print)
            std::printf("{\"%s\", 0x%016llxull},\n", sc.name, (unsigned long long)got);
        const uint64_t want = expectedFor(sc.name);
        // The picture is written only on a mismatch, as the conditional leaves actualPicture()
        // uncalled when the sums agree.
        EXPECT_EQ(got, want) << sc.name << (got != want ? "; " + actualPicture(sc.name, rgba) : std::string());
    }
}

} // namespace
