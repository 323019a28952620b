// The per-vertex colour routines of lighting: the 88 fast routines (one
// template over sides, light count, colour-material mode and face, and the
// sharing variants), the general RGBA and colour-index routines, and the
// four-slot groups through which validation reaches them.
//
// Every routine takes (gc, first vertex, count), writes frontColor (and
// backColor for the both-faces routines) of each vertex, and nothing else of
// the vertex.  A count of 0 or less lights nothing.
#include "kelpan/context.h"
#include "light/light.h"

#include <cmath>
#include <cstring>

namespace {

enum { CM_NONE = 0, CM_E = 1, CM_S = 2, CM_A = 3, CM_D = 4, CM_AD = 5 };
enum { FACE_F = 0, FACE_B = 1, FACE_FB = 2 };

struct Rgb {
    __glFloat r, g, b;
};

inline Rgb rgb(const __glColor &c) { return {c.r, c.g, c.b}; }
inline Rgb mul(const Rgb &a, const Rgb &b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb add(const Rgb &a, const Rgb &b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }

// --- fast routines -------------------------------------------------------------

// What one face adds per light, and what it starts from.
template <int MaxL>
struct FaceTerms {
    Rgb baseAmb;         // base colour plus every light's ambient term
    Rgb dif[MaxL];       // diffuse products
    Rgb spe[MaxL];       // specular products
    GLuint alpha;        // alpha byte
    GLuint offPacked;    // the colour of a vertex no light reaches
};

// The fixed (non-following) material of a face, and the light colours the
// following properties multiply.
template <int MaxL>
struct FaceFixed {
    Rgb scene;           // sceneColor of the face
    Rgb ambModel;        // material ambient x model ambient (emission mode)
    Rgb emission;        // material emission (ambient modes)
    Rgb amb[MaxL], dif[MaxL], spe[MaxL];
    GLuint alpha;
};

template <int Mode, int MaxL>
inline void faceTerms(FaceTerms<MaxL> &ft, const FaceFixed<MaxL> &fx, const __glColor *m, const Rgb &modelAmb,
                      const __glLightSourceMachine *const *src, int nl)
{
    Rgb base;
    if (Mode == CM_E)
        base = add(rgb(*m), fx.ambModel);
    else if (Mode == CM_A || Mode == CM_AD)
        base = add(fx.emission, mul(rgb(*m), modelAmb));
    else
        base = fx.scene;
    for (int i = 0; i < nl; i++) {
        if (Mode == CM_A || Mode == CM_AD)
            base = add(base, mul(rgb(*m), rgb(src[i]->ambient)));
        else
            base = add(base, fx.amb[i]);
        ft.dif[i] = (Mode == CM_D || Mode == CM_AD) ? mul(rgb(*m), rgb(src[i]->diffuse)) : fx.dif[i];
        ft.spe[i] = (Mode == CM_S) ? mul(rgb(*m), rgb(src[i]->specular)) : fx.spe[i];
    }
    ft.baseAmb = base;
    ft.alpha = (Mode == CM_D || Mode == CM_AD) ? __glClampPackByte(m->a) : fx.alpha;
    ft.offPacked = __glLightPack(base.r, base.g, base.b, ft.alpha);
}

// One face of one vertex; Back takes the reversed normal, whose dot
// products are exactly the negated ones.
template <bool Back, int MaxL>
inline GLuint litFace(const FaceTerms<MaxL> &ft, const __glFloat *nL, const __glFloat *nH, int nl,
                      const __glExponentData *ed)
{
    __glFloat r = ft.baseAmb.r, g = ft.baseAmb.g, b = ft.baseAmb.b;
    bool lit = false;
    const __glFloat thr = ed->threshhold;
    for (int i = 0; i < nl; i++) {
        const __glFloat d = Back ? -nL[i] : nL[i];
        if (!(d > 0.0f))
            continue;
        lit = true;
        r += d * ft.dif[i].r;
        g += d * ft.dif[i].g;
        b += d * ft.dif[i].b;
        const __glFloat h = Back ? -nH[i] : nH[i];
        if (h > thr) {
            const __glFloat s = __glLightPower(ed, h);
            r += s * ft.spe[i].r;
            g += s * ft.spe[i].g;
            b += s * ft.spe[i].b;
        }
    }
    return lit ? __glLightPack(r, g, b, ft.alpha) : ft.offPacked;
}

// The fast model: RGBA, every light directional without a spot cone, an
// infinite viewer, valid power tables.  Multi walks the whole light list
// (any length, none included); the single-light forms use the head only.
// Sn copies the previous vertex's colours for a repeated normal (with an
// unchanged colour when colour material is on); Sc recomputes the
// colour-dependent terms only when the colour index changes.  Every form
// gives the same colours for the same vertices.
template <bool TwoSided, bool Multi, int Mode, int Face, bool Sn, bool Sc>
void lightFast(__glContextRec *gc, __glVertexRec *vx, GLint n)
{
    if (n <= 0)
        return;
    constexpr int MaxL = Multi ? __GL_NUMBER_OF_LIGHTS : 1;
    constexpr bool cm = Mode != CM_NONE;
    constexpr bool frontFollows = cm && (!TwoSided || Face == FACE_F || Face == FACE_FB);
    constexpr bool backFollows = cm && TwoSided && (Face == FACE_B || Face == FACE_FB);

    // The light vectors belong to the space of the normals read below; a
    // normal enable switched since they were placed (by glEnable, or by an
    // attribute pop or context copy) places them again.
    const GLubyte normalize = gc->state.enables.transform.normalize;
    if (gc->light.fastNormalize != normalize ||
        gc->light.fastRescale != gc->state.enables.transform.rescale_normal)
        TransformFastLights(gc);

    const __glLightSourceMachine *src[MaxL] = {};
    __glFloat Lv[MaxL][3] = {}, Hv[MaxL][3] = {};
    int nl = 0;
    for (const __glLightSourceMachine *s = gc->light.sources; s && nl < MaxL; s = s->next) {
        src[nl] = s;
        Lv[nl][0] = s->vPpliHat.x;
        Lv[nl][1] = s->vPpliHat.y;
        Lv[nl][2] = s->vPpliHat.z;
        Hv[nl][0] = s->hHat.x;
        Hv[nl][1] = s->hHat.y;
        Hv[nl][2] = s->hHat.z;
        nl++;
    }

    const __glLightState *ls = &gc->state.light;
    const Rgb modelAmb = rgb(ls->model.ambient);

    FaceFixed<MaxL> ffx{};
    ffx.scene = rgb(gc->light.front.sceneColor);
    ffx.ambModel = mul(rgb(ls->front.ambient), modelAmb);
    ffx.emission = rgb(ls->front.emissive);
    ffx.alpha = gc->light.front.alpha;
    for (int i = 0; i < nl; i++) {
        ffx.amb[i] = rgb(src[i]->ambientLxM);
        ffx.dif[i] = rgb(src[i]->diffuseLxM);
        ffx.spe[i] = rgb(src[i]->specularLxM);
    }
    FaceTerms<MaxL> fft{};
    if (!frontFollows)
        faceTerms<CM_NONE>(fft, ffx, nullptr, modelAmb, src, nl);

    FaceFixed<MaxL> bfx{};
    FaceTerms<MaxL> bft{};
    if (TwoSided) {
        const __glMaterialState *bm = &ls->back;
        bfx.scene = rgb(gc->light.back.sceneColor);
        bfx.ambModel = mul(rgb(bm->ambient), modelAmb);
        bfx.emission = rgb(bm->emissive);
        bfx.alpha = gc->light.back.alpha;
        for (int i = 0; i < nl; i++) {
            bfx.amb[i] = mul(rgb(bm->ambient), rgb(src[i]->ambient));
            bfx.dif[i] = mul(rgb(bm->diffuse), rgb(src[i]->diffuse));
            bfx.spe[i] = mul(rgb(bm->specular), rgb(src[i]->specular));
        }
        if (!backFollows)
            faceTerms<CM_NONE>(bft, bfx, nullptr, modelAmb, src, nl);
    }

    const __glExponentData *fed = &ls->front.ED;
    const __glExponentData *bed = &ls->back.ED;
    const __glCoord3 *normals = normalize ? gc->vertex.transformed_normal : gc->vertex.normal;
    const __glColor *colors = gc->vertex.matcolor;

    int lastN = -1, lastC = -1;
    GLuint prevF = 0, prevB = 0;
    for (GLint k = 0; k < n; k++, vx++) {
        const int ni = vx->nindex, ci = vx->cindex;
        if (Sn && ni == lastN && (!cm || ci == lastC)) {
            vx->frontColor.Pack = prevF;
            if (TwoSided)
                vx->backColor.Pack = prevB;
            continue;
        }
        lastN = ni;
        if (cm && (!Sc || ci != lastC)) {
            if (frontFollows)
                faceTerms<Mode>(fft, ffx, &colors[ci], modelAmb, src, nl);
            if (backFollows)
                faceTerms<Mode>(bft, bfx, &colors[ci], modelAmb, src, nl);
        }
        lastC = ci;

        const __glCoord3 &nv = normals[ni];
        __glFloat nL[MaxL], nH[MaxL];
        for (int i = 0; i < nl; i++) {
            nL[i] = nv.x * Lv[i][0] + nv.y * Lv[i][1] + nv.z * Lv[i][2];
            nH[i] = nv.x * Hv[i][0] + nv.y * Hv[i][1] + nv.z * Hv[i][2];
        }
        prevF = litFace<false>(fft, nL, nH, nl, fed);
        vx->frontColor.Pack = prevF;
        if (TwoSided) {
            prevB = litFace<true>(bft, nL, nH, nl, bed);
            vx->backColor.Pack = prevB;
        }
    }
}

// --- general routines ----------------------------------------------------------

inline __glFloat dot3(const __glCoord3 &a, __glFloat x, __glFloat y, __glFloat z)
{
    return (a.x * x + a.y * y) + a.z * z;
}

// Every light configuration in RGBA: positional lights with attenuation,
// spot lights, a local viewer, power tables that are not valid.  OneLight
// serves only the head of the list; WithCM applies colour material per
// colour change when it is enabled.  The per-vertex light and half vectors
// stay in locals: the light machine keeps the vectors validation made.
enum Faces : bool { kFrontFace = false, kBothFaces = true };
enum LightList : bool { kEveryLight = false, kHeadLight = true };
enum ColorMaterialUse : bool { kNoColorMaterial = false, kWithColorMaterial = true };

template <Faces Both, LightList OneLight, ColorMaterialUse WithCM>
void calcRGBSlow(__glContextRec *gc, __glVertexRec *vx, GLint n)
{
    if (n <= 0)
        return;
    const __glLightState *ls = &gc->state.light;
    const bool cm = WithCM && gc->state.enables.lighting.colorMaterial;
    const bool local = ls->model.localViewer;
    const bool gl32 = gc->raster.isGL32;
    const __glExponentData *fed = &ls->front.ED;
    const __glExponentData *bed = &ls->back.ED;
    const __glCoord3 *normals = gc->vertex.transformed_normal;
    int lastC = -1;

    for (GLint k = 0; k < n; k++, vx++) {
        if (cm && vx->cindex != lastC) {
            lastC = vx->cindex;
            __glChangeMaterialColor(gc, &gc->vertex.matcolor[lastC]);
        }
        const __glCoord3 &nv = normals[vx->nindex];
        const __glCoord &e = gc->vertex.eye[vx->gindex];
        __glCoord3 ev = {e.x, e.y, e.z};
        if (e.w != 1.0f && e.w != 0.0f) {
            const __glFloat r = 1.0f / e.w;
            ev = {e.x * r, e.y * r, e.z * r};
        }
        __glCoord3 toEye = {0.0f, 0.0f, 1.0f};
        if (local) {
            inlineNormalize(&ev, &toEye);
            toEye = {-toEye.x, -toEye.y, -toEye.z};
        }

        const __glMaterialMachine *fm = &gc->light.front;
        const __glMaterialMachine *bm = &gc->light.back;
        __glFloat cfr = fm->sceneColor.r, cfg = fm->sceneColor.g, cfb = fm->sceneColor.b;
        __glFloat cbr = bm->sceneColor.r, cbg = bm->sceneColor.g, cbb = bm->sceneColor.b;

        for (const __glLightSourceMachine *L = gc->light.sources; L; L = OneLight ? nullptr : L->next) {
            __glCoord3 v;
            __glFloat F;
            if (L->position.w == 0.0f) {
                v = L->unitVPpli;
                F = 1.0f;
            } else {
                v = {L->position.x - ev.x, L->position.y - ev.y, L->position.z - ev.z};
                const __glFloat d = inlineNormalize(&v, &v);
                __glFloat a = L->attenuation;
                if (a == 0.0f) {
                    a = 1.0f / (L->constantAttenuation +
                                d * (L->linearAttenuation + L->quadraticAttenuation * d));
                    if (gl32 && a > 1.0f)
                        a = 1.0f;
                }
                F = a;
            }
            if (!L->noSpot) {
                __glFloat cs = -((v.x * L->direction.x + v.y * L->direction.y) + v.z * L->direction.z);
                if (cs < 0.0f)
                    cs = 0.0f;
                if (!(cs >= L->cosCutOffAngle))
                    F = 0.0f;
                else
                    F = F * __glLightPowerOrZero(&L->ED, cs);
            }
            if (F == 0.0f)
                continue;
            __glCoord3 h = {v.x + toEye.x, v.y + toEye.y, v.z + toEye.z};
            inlineNormalize(&h, &h);

            const __glFloat nL = dot3(nv, v.x, v.y, v.z);
            const __glFloat nH = dot3(nv, h.x, h.y, h.z);
            __glFloat tr = L->ambientLxM.r, tg = L->ambientLxM.g, tb = L->ambientLxM.b;
            if (nL > 0.0f) {
                tr += nL * L->diffuseLxM.r;
                tg += nL * L->diffuseLxM.g;
                tb += nL * L->diffuseLxM.b;
                if (nH > fed->threshhold) {
                    const __glFloat s = __glLightPower(fed, nH);
                    tr += s * L->specularLxM.r;
                    tg += s * L->specularLxM.g;
                    tb += s * L->specularLxM.b;
                }
            }
            cfr += F * tr;
            cfg += F * tg;
            cfb += F * tb;
            if (Both) {
                const __glMaterialState *b = &ls->back;
                __glFloat ur = b->ambient.r * L->ambient.r, ug = b->ambient.g * L->ambient.g,
                          ub = b->ambient.b * L->ambient.b;
                const __glFloat nLb = -nL, nHb = -nH;
                if (nLb > 0.0f) {
                    ur += (nLb * b->diffuse.r) * L->diffuse.r;
                    ug += (nLb * b->diffuse.g) * L->diffuse.g;
                    ub += (nLb * b->diffuse.b) * L->diffuse.b;
                    if (nHb > bed->threshhold) {
                        const __glFloat s = __glLightPower(bed, nHb);
                        ur += (s * b->specular.r) * L->specular.r;
                        ug += (s * b->specular.g) * L->specular.g;
                        ub += (s * b->specular.b) * L->specular.b;
                    }
                }
                cbr += F * ur;
                cbg += F * ug;
                cbb += F * ub;
            }
        }
        vx->frontColor.Pack = __glLightPack(cfr, cfg, cfb, fm->alpha);
        if (Both)
            vx->backColor.Pack = __glLightPack(cbr, cbg, cbb, bm->alpha);
    }
}

// --- colour index --------------------------------------------------------------

inline __glCoord3 homogeneousDiff(const __glCoord &p1, const __glCoord &p2)
{
    if (p1.w == 0.0f && p2.w == 0.0f)
        return {p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
    if (p2.w == 0.0f)
        return {p2.x, p2.y, p2.z};
    if (p1.w == 0.0f)
        return {-p1.x, -p1.y, -p1.z};
    const __glFloat r2 = 1.0f / p2.w, r1 = 1.0f / p1.w;
    return {p2.x * r2 - p1.x * r1, p2.y * r2 - p1.y * r1, p2.z * r2 - p1.z * r1};
}

inline __glFloat clampedDot(const __glCoord3 &a, const __glCoord3 &b)
{
    const __glFloat d = (a.x * b.x + a.y * b.y) + a.z * b.z;
    return (d + std::fabs(d)) * 0.5f;
}

// Colour index scales a power by the distance between two map entries,
// which can be thousands of indices: the tail below the table's threshold
// (under 1/512) is computed, not dropped.
inline __glFloat ciPower(const __glExponentData *ed, __glFloat x)
{
    if (x >= ed->threshhold)
        return __glLightPower(ed, x);
    return x > 0.0f ? std::pow(x, ed->expn) : 0.0f;
}

// Adds one light's specular and diffuse intensities (sums[0], sums[1]).
void addCILight(__glContextRec *gc, const __glVertexRec *vx, __glFloat sums[2], const __glLightSourceMachine *L,
                const __glMaterialState *m, const __glCoord3 &n)
{
    const __glCoord &e = gc->vertex.eye[vx->gindex];
    const __glCoord3 VP = homogeneousDiff(e, L->position);
    __glCoord3 u;
    inlineNormalize(&VP, &u);
    __glCoord3 H;
    if (gc->state.light.model.localViewer) {
        const __glCoord eyePoint = {0.0f, 0.0f, 0.0f, 1.0f};
        const __glCoord3 toEye = homogeneousDiff(e, eyePoint);
        __glCoord3 w;
        inlineNormalize(&toEye, &w);
        H = {u.x + w.x, u.y + w.y, u.z + w.z};
    } else {
        H = {u.x, u.y, u.z + 1.0f};
    }
    __glCoord3 Hn;
    inlineNormalize(&H, &Hn);

    __glFloat a;
    if (L->position.w == 0.0f)
        a = gc->fone;
    else if (L->linearAttenuation == 0.0f && L->quadraticAttenuation == 0.0f)
        a = L->attenuation;
    else {
        const __glFloat q = (VP.x * VP.x + VP.y * VP.y) + VP.z * VP.z;
        const __glFloat dist = std::sqrt(q);
        a = gc->fone / ((dist * L->linearAttenuation + L->constantAttenuation) + L->quadraticAttenuation * q);
    }
    __glFloat F = a;
    if (!L->noSpot) {
        const __glCoord3 mu = {-u.x, -u.y, -u.z};
        const __glFloat cs = clampedDot(mu, L->direction);
        if (!(cs >= L->cosCutOffAngle))
            F = 0.0f;
        else
            F = a * ciPower(&L->ED, cs);
    }
    if (F == 0.0f)
        return;
    const __glFloat nL = clampedDot(n, u);
    if (nL == 0.0f)
        return;
    const __glFloat nH = clampedDot(n, Hn);
    const __glFloat s = ciPower(&m->ED, nH);
    sums[0] += (F * s) * L->sli;
    sums[1] += (F * nL) * L->dli;
}

// The colour index of one face of one vertex, in 12.4 fixed point.
GLuint calcCIColorFace(__glContextRec *gc, bool back, const __glVertexRec *vx)
{
    const __glCoord3 &t = gc->vertex.transformed_normal[vx->nindex];
    const __glCoord3 n = back ? __glCoord3{-t.x, -t.y, -t.z} : t;
    const __glMaterialState *m = back ? &gc->state.light.back : &gc->state.light.front;
    __glFloat sums[2] = {0.0f, 0.0f};
    for (const __glLightSourceMachine *L = gc->light.sources; L; L = L->next)
        addCILight(gc, vx, sums, L, m, n);
    const double s = sums[0] > 1.0f ? 1.0 : (double)sums[0];
    const double d = sums[1];
    __glFloat ci = (__glFloat)((double)m->cmapa + ((1.0 - s) * d) * ((double)m->cmapd - (double)m->cmapa) +
                               s * ((double)m->cmaps - (double)m->cmapa));
    if (m->cmaps < ci)
        ci = m->cmaps;
    // Index x 16 in 16 bits, saturated (a NaN gives 0) before the rounding trick.
    const __glFloat f = __glSelMin(__glSelMax(ci * 16.0f, 0.0f), 65535.0f) + 10485760.0f;
    return std::bit_cast<std::uint32_t>(f) & 0xFFFFu;
}

// --- the table of fast routines -----------------------------------------------

struct FastEntry {
    const char *name;
    __glColorProc proc;
    bool two, multi;
    int mode, face;   // face: FACE_F, FACE_B, FACE_FB (one-sided routines: FACE_F)
    bool sn, sc;
};

#define KGL_FAST(name, two, multi, mode, face, sn, sc) \
    FastEntry{#name, &lightFast<two, multi, mode, face, sn, sc>, two, multi, mode, face, sn, sc}

// One-sided: 17 single-light and 7 several-light routines.
#define KGL_FAST1_MODE(M, CMM) \
    KGL_FAST(__glLightCm##M##CmFF, false, false, CMM, FACE_F, false, false), \
    KGL_FAST(__glLightCm##M##CmFFSc, false, false, CMM, FACE_F, false, true), \
    KGL_FAST(__glLightCm##M##CmFFSnSc, false, false, CMM, FACE_F, true, true)
// Two-sided: 47 single-light and 17 several-light routines.
#define KGL_FAST2_FACE(M, CMM, F, FACE) \
    KGL_FAST(__glLight2SCm##M##Cm##F, true, false, CMM, FACE, false, false), \
    KGL_FAST(__glLight2SCm##M##Cm##F##Sc, true, false, CMM, FACE, false, true), \
    KGL_FAST(__glLight2SCm##M##Cm##F##SnSc, true, false, CMM, FACE, true, true)
#define KGL_FAST2_MODE(M, CMM) \
    KGL_FAST2_FACE(M, CMM, FF, FACE_F), KGL_FAST2_FACE(M, CMM, FB, FACE_B), KGL_FAST2_FACE(M, CMM, FFB, FACE_FB)
#define KGL_FAST2_MULTI(M, CMM) \
    KGL_FAST(__glLight2SMultiCm##M##CmFF, true, true, CMM, FACE_F, false, false), \
    KGL_FAST(__glLight2SMultiCm##M##CmFB, true, true, CMM, FACE_B, false, false), \
    KGL_FAST(__glLight2SMultiCm##M##CmFFB, true, true, CMM, FACE_FB, false, false)

constexpr FastEntry fastRoutines[] = {
    KGL_FAST(__glLightCmFF, false, false, CM_NONE, FACE_F, false, false),
    KGL_FAST(__glLightCmFFSn, false, false, CM_NONE, FACE_F, true, false),
    KGL_FAST1_MODE(E, CM_E),
    KGL_FAST1_MODE(S, CM_S),
    KGL_FAST1_MODE(A, CM_A),
    KGL_FAST1_MODE(D, CM_D),
    KGL_FAST1_MODE(AD, CM_AD),
    KGL_FAST(__glLightMultiCmFF, false, true, CM_NONE, FACE_F, false, false),
    KGL_FAST(__glLightMultiCmFFSn, false, true, CM_NONE, FACE_F, true, false),
    KGL_FAST(__glLightMultiCmECmFF, false, true, CM_E, FACE_F, false, false),
    KGL_FAST(__glLightMultiCmSCmFF, false, true, CM_S, FACE_F, false, false),
    KGL_FAST(__glLightMultiCmACmFF, false, true, CM_A, FACE_F, false, false),
    KGL_FAST(__glLightMultiCmDCmFF, false, true, CM_D, FACE_F, false, false),
    KGL_FAST(__glLightMultiCmADCmFF, false, true, CM_AD, FACE_F, false, false),

    KGL_FAST(__glLight2SCmFF, true, false, CM_NONE, FACE_F, false, false),
    KGL_FAST(__glLight2SCmFFSn, true, false, CM_NONE, FACE_F, true, false),
    KGL_FAST2_MODE(E, CM_E),
    KGL_FAST2_MODE(S, CM_S),
    KGL_FAST2_MODE(A, CM_A),
    KGL_FAST2_MODE(D, CM_D),
    KGL_FAST2_MODE(AD, CM_AD),
    KGL_FAST(__glLight2SMultiCmFF, true, true, CM_NONE, FACE_F, false, false),
    KGL_FAST(__glLight2SMultiCmFFSn, true, true, CM_NONE, FACE_F, true, false),
    KGL_FAST2_MULTI(E, CM_E),
    KGL_FAST2_MULTI(S, CM_S),
    KGL_FAST2_MULTI(A, CM_A),
    KGL_FAST2_MULTI(D, CM_D),
    KGL_FAST2_MULTI(AD, CM_AD),
};
static_assert(sizeof(fastRoutines) / sizeof(fastRoutines[0]) == 88, "24 one-sided and 64 two-sided routines");

// Index of a routine in fastRoutines; -1 when there is none.
constexpr int findFast(bool two, bool multi, int mode, int face, bool sn, bool sc)
{
    int i = 0;
    for (const FastEntry &e : fastRoutines) {
        if (e.two == two && e.multi == multi && e.mode == mode && e.face == face && e.sn == sn && e.sc == sc)
            return i;
        i++;
    }
    return -1;
}

constexpr int kNopSlot = 1000;

// Slot placement. Index bits: 0x100 two-sided, 0x80 several lights (or
// none), 4-6 colour-material mode, 2-3 colour-material face, 0-1 the
// sparse index (bit 0 colours shared, bit 1 normals shared).  Without
// colour material, and for colour material on the back face alone in the
// one-sided half: plain, plain, Sn, Sn; with it: plain, Sc, plain, SnSc;
// the several-light colour-material routines fill all four slots.  Unused
// groups hold the do-nothing routine.
constexpr int placeFast(unsigned slot)
{
    const bool two = (slot & 0x100) != 0, multi = (slot & 0x80) != 0;
    int mode = (int)((slot >> 4) & 7);
    const int face = (int)((slot >> 2) & 3);
    const unsigned sparse = slot & 3;
    if (mode > CM_AD || face > FACE_FB)
        return kNopSlot;
    if (mode != CM_NONE && !two && face == FACE_B)
        mode = CM_NONE;
    const int f = (mode == CM_NONE || !two) ? FACE_F : face;
    if (mode == CM_NONE)
        return findFast(two, multi, CM_NONE, FACE_F, (sparse & 2) != 0, false);
    if (multi)
        return findFast(two, true, mode, f, false, false);
    switch (sparse) {
    case 1:
        return findFast(two, false, mode, f, false, true);
    case 3:
        return findFast(two, false, mode, f, true, true);
    default:
        return findFast(two, false, mode, f, false, false);
    }
}

constexpr bool tableComplete()
{
    for (unsigned i = 0; i < 512; i++)
        if (placeFast(i) < 0)
            return false;
    return true;
}
static_assert(tableComplete(), "every slot of the colour table holds a routine");

constexpr __glColorProc slotProc(unsigned slot)
{
    const int k = placeFast(slot);
    return k == kNopSlot ? __glNopColors : fastRoutines[k].proc;
}

struct NamedProc {
    const char *name;
    __glColorProc proc;
};

} // namespace

extern "C" {

void __glNopColors(__glContextRec *, __glVertexRec *, GLint) {}

void __glCalcFrontRGBColorsSlow(__glContextRec *gc, __glVertexRec *vx, GLint n)
{
    calcRGBSlow<kFrontFace, kEveryLight, kWithColorMaterial>(gc, vx, n);
}
void __glCalcFrontRGBColorsCMSlowOne(__glContextRec *gc, __glVertexRec *vx, GLint n)
{
    calcRGBSlow<kFrontFace, kHeadLight, kWithColorMaterial>(gc, vx, n);
}
void __glCalcFrontRGBColorsNoCMSlowOne(__glContextRec *gc, __glVertexRec *vx, GLint n)
{
    calcRGBSlow<kFrontFace, kHeadLight, kNoColorMaterial>(gc, vx, n);
}
void __glCalcBothRGBColorsSlow(__glContextRec *gc, __glVertexRec *vx, GLint n)
{
    calcRGBSlow<kBothFaces, kEveryLight, kWithColorMaterial>(gc, vx, n);
}

void __glCalcFrontCIColors(__glContextRec *gc, __glVertexRec *vx, GLint n)
{
    for (GLint k = 0; k < n; k++, vx++)
        vx->frontColor.Pack = calcCIColorFace(gc, false, vx);
}
void __glCalcBothCIColors(__glContextRec *gc, __glVertexRec *vx, GLint n)
{
    for (GLint k = 0; k < n; k++, vx++) {
        vx->frontColor.Pack = calcCIColorFace(gc, false, vx);
        vx->backColor.Pack = calcCIColorFace(gc, true, vx);
    }
}

// The tables are never written; methods.calcFrontColors and calcBothColors
// point into them through a pointer type without const.
constinit __glColorProc const __glCalcColorsTable[512] = {
#define KGL_T4(i) slotProc(i), slotProc(i + 1), slotProc(i + 2), slotProc(i + 3)
#define KGL_T16(i) KGL_T4(i), KGL_T4(i + 4), KGL_T4(i + 8), KGL_T4(i + 12)
#define KGL_T64(i) KGL_T16(i), KGL_T16(i + 16), KGL_T16(i + 32), KGL_T16(i + 48)
    KGL_T64(0), KGL_T64(64), KGL_T64(128), KGL_T64(192), KGL_T64(256), KGL_T64(320), KGL_T64(384), KGL_T64(448)
#undef KGL_T64
#undef KGL_T16
#undef KGL_T4
};

#define KGL_GROUP4(name, proc) constinit __glColorProc const name[4] = {proc, proc, proc, proc};
KGL_GROUP4(__glNopTable, __glNopColors)
KGL_GROUP4(__glFrontCISlowTable, __glCalcFrontCIColors)
KGL_GROUP4(__glBothCISlowTable, __glCalcBothCIColors)
KGL_GROUP4(__glFrontRGBSlowTable, __glCalcFrontRGBColorsSlow)
KGL_GROUP4(__glBothRGBSlowTable, __glCalcBothRGBColorsSlow)
KGL_GROUP4(__glFrontRGBCMSlowOneTable, __glCalcFrontRGBColorsCMSlowOne)
KGL_GROUP4(__glFrontRGBNoCMSlowOneTable, __glCalcFrontRGBColorsNoCMSlowOne)
#undef KGL_GROUP4

const char *__glLightRoutineName(__glColorProc p)
{
    for (const FastEntry &e : fastRoutines)
        if (e.proc == p)
            return e.name;
    static const NamedProc general[] = {
        {"__glNop", __glNopColors},
        {"__glCalcFrontRGBColorsSlow", __glCalcFrontRGBColorsSlow},
        {"__glCalcFrontRGBColorsCMSlowOne", __glCalcFrontRGBColorsCMSlowOne},
        {"__glCalcFrontRGBColorsNoCMSlowOne", __glCalcFrontRGBColorsNoCMSlowOne},
        {"__glCalcBothRGBColorsSlow", __glCalcBothRGBColorsSlow},
        {"__glCalcFrontCIColors", __glCalcFrontCIColors},
        {"__glCalcBothCIColors", __glCalcBothCIColors},
    };
    for (const NamedProc &g : general)
        if (g.proc == p)
            return g.name;
    return nullptr;
}

} // extern "C"
