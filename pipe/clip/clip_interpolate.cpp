// Clip parameter interpolation: the procedures that give a vertex created on
// a clip plane everything the rasterizer reads of it. One template serves the
// twenty combinations of colour, fog and texture, so that a clipped vertex
// costs no state test; the picker chooses two of them per state change.
#include <cstdint>
#include <cstring>

#include "kelpan/context.h"
#include "clip/clip.h"
#include "light/light.h"

namespace {

// Colour part of a table index.
enum ClipColor { kClipNoColor = 0, kClipIndex = 1, kClipRGBA = 2, kClipIndex2 = 3, kClipRGBA2 = 4 };

// t * 65535 rounded to an integer, without a conversion instruction: adding
// 1.25 * 2^23 leaves the rounded integer in the low mantissa bits.
inline GLuint clipFraction(GLfloat t)
{
    GLfloat s = t * 65535.0f + 10485760.0f;
    GLuint bits;
    std::memcpy(&bits, &s, sizeof bits);
    return bits & 0xFFFFu;
}

// Each byte becomes b + (a - b) * f / 65536 rounded to the nearest step,
// the difference signed: the shift floors, so half a step is added first.
inline GLuint lerpRGBA(GLuint a, GLuint b, GLint f)
{
    GLuint out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        GLint ca = (GLint)((a >> shift) & 0xFFu);
        GLint cb = (GLint)((b >> shift) & 0xFFu);
        GLint c = cb + (((ca - cb) * f + 0x8000) >> 16);
        out |= ((GLuint)c & 0xFFu) << shift;
    }
    return out;
}

// The whole index word, b + (a - b) * f / 65536 rounded like the colour
// bytes. The product is formed in 64 bits: indices far apart would
// overflow a 32-bit one.
inline GLuint lerpIndex(GLuint a, GLuint b, GLint f)
{
    int64_t d = (int64_t)(int32_t)a - (int64_t)(int32_t)b;
    int64_t c = (int64_t)(int32_t)b + ((d * f + 0x8000) >> 16);
    return (GLuint)(uint32_t)c;
}

// b + t (a - b); at t = 0 exactly b, also when a is infinite (0 times
// infinity would make it NaN): the clippers cut at t = 0 when a distance is
// infinite or not a number, and the inside vertex is then the cut point.
inline GLfloat lerp(GLfloat b, GLfloat a, GLfloat t) { return t == 0.0f ? b : b + t * (a - b); }

// dst = B + t (A - B) for every value the state needs. dst may be the same
// record as a: everything is read before anything is written.
template <int Col, bool Fog, bool Tex>
void clipParam(__glContextRec *gc, __glVertexRec *dst, const __glVertexRec *a, const __glVertexRec *b,
               GLfloat t)
{
    __glVertexMachineRec *vx = &gc->vertex;
    const __glCoord ca = vx->clip[a->gindex];
    const __glCoord cb = vx->clip[b->gindex];
    __glCoord c;
    c.x = lerp(cb.x, ca.x, t);
    c.y = lerp(cb.y, ca.y, t);
    c.z = lerp(cb.z, ca.z, t);
    c.w = lerp(cb.w, ca.w, t);

    GLuint front = 0, back = 0;
    if constexpr (Col != kClipNoColor) {
        GLint f = (GLint)clipFraction(t);
        if constexpr (Col == kClipRGBA || Col == kClipRGBA2)
            front = lerpRGBA(a->frontColor.Pack, b->frontColor.Pack, f);
        else
            front = lerpIndex(a->frontColor.Pack, b->frontColor.Pack, f);
        if constexpr (Col == kClipRGBA2)
            back = lerpRGBA(a->backColor.Pack, b->backColor.Pack, f);
        else if constexpr (Col == kClipIndex2)
            back = lerpIndex(a->backColor.Pack, b->backColor.Pack, f);
    }
    GLfloat ez = 0.0f;
    if constexpr (Fog) {
        GLfloat za = vx->eye[a->gindex].z, zb = vx->eye[b->gindex].z;
        ez = lerp(zb, za, t);
    }
    __glCoord tx{};
    if constexpr (Tex) {
        const __glCoord &ta = a->texture, &tb = b->texture;
        tx.x = lerp(tb.x, ta.x, t);
        tx.y = lerp(tb.y, ta.y, t);
        tx.z = lerp(tb.z, ta.z, t);
        tx.w = lerp(tb.w, ta.w, t);
    }

    vx->clip[dst->gindex] = c;
    // Projected coordinates. A w of exactly 1 needs no division. A vertex
    // made on an earlier plane may still lie behind the eye (w <= 0); the
    // frustum planes remove it before anything is drawn, so it gets finite
    // placeholder values instead of a division by zero.
    if (c.w == 1.0f) {
        dst->ndc = c;
    } else if (c.w > 0.0f) {
        GLfloat q = 1.0f / c.w;
        dst->ndc.x = c.x * q;
        dst->ndc.y = c.y * q;
        dst->ndc.z = c.z * q;
        dst->ndc.w = q;
    } else {
        dst->ndc.x = dst->ndc.y = dst->ndc.z = dst->ndc.w = 0.0f;
    }
    if constexpr (Col != kClipNoColor) {
        dst->frontColor.Pack = front;
        if constexpr (Col == kClipIndex2 || Col == kClipRGBA2)
            dst->backColor.Pack = back;
    }
    if constexpr (Fog) {
        vx->eye[dst->gindex].z = ez;
        __glFogVertices(gc, dst, 1);
    }
    if constexpr (Tex)
        dst->texture = tx;
}

template <int I>
constexpr __glClipParamProc clipParamEntry()
{
    return clipParam<I % 5, ((I / 5) & 1) != 0, (I / 10) != 0>;
}

} // namespace

extern "C" {

// Index = colour part (0 flat, 1 index, 2 RGBA, 3 index two-sided, 4 RGBA
// two-sided) + 5 with fog + 10 with texture.
const __glClipParamProc __glParameterClipTable[20] = {
    clipParamEntry<0>(),  clipParamEntry<1>(),  clipParamEntry<2>(),  clipParamEntry<3>(),
    clipParamEntry<4>(),  clipParamEntry<5>(),  clipParamEntry<6>(),  clipParamEntry<7>(),
    clipParamEntry<8>(),  clipParamEntry<9>(),  clipParamEntry<10>(), clipParamEntry<11>(),
    clipParamEntry<12>(), clipParamEntry<13>(), clipParamEntry<14>(), clipParamEntry<15>(),
    clipParamEntry<16>(), clipParamEntry<17>(), clipParamEntry<18>(), clipParamEntry<19>(),
};

void __glGenericPickParameterClipProcs(__glContextRec *gc)
{
    int c = kClipNoColor;
    if (gc->state.light.shadingModel != GL_FLAT)
        c = gc->raster.rgbMode ? kClipRGBA : kClipIndex;
    int p = c;
    if (c != kClipNoColor && gc->state.enables.lighting.lighting && gc->state.light.model.twoSided)
        p += 2;
    int extra = 0;
    if (const RasterContext *rc = gc->rasterContext) {
        GLuint en = rc->Attrs.Enable.bits;
        if (en & RENABLE_Fog)
            extra += 5;
        // Feedback reports texture coordinates whether texturing is on or
        // not, so a vertex made by clipping must carry them then too.
        if ((en & (RENABLE_Texture1D | RENABLE_Texture2D | RENABLE_Texture3D)) || gc->renderMode == GL_FEEDBACK)
            extra += 10;
    }
    gc->methods.lineClipParam = __glParameterClipTable[c + extra];
    gc->methods.polyClipParam = __glParameterClipTable[p + extra];
}

void __glConfigureClipState(__glContextRec *gc)
{
    __glGenericPickParameterClipProcs(gc);
}

} // extern "C"
