// The values lighting derives from its state, and their upkeep: the power
// tables, the light list with each light's machine values, the scene
// colours and light-material products, the choice of the fast model and of
// the colour routines, the fast path's light vectors, and colour-material
// tracking.
#include "kelpan/context.h"
#include "light/light.h"
#include "light/light_color.h"

#include <cmath>
#include <cstring>

namespace {

using kgl_light::setColor;

// Unit vector by a true square root (validation time, not per vertex).
inline __glCoord3 unit(__glFloat x, __glFloat y, __glFloat z)
{
    const __glFloat v[3] = {x, y, z};
    __glFloat o[3];
    __glNormalize(v, o);
    return {o[0], o[1], o[2]};
}

void updateScene(__glContextRec *gc, const __glMaterialState *m, __glMaterialMachine *mm)
{
    const __glColor &ma = gc->state.light.model.ambient;
    mm->sceneColor.r = m->ambient.r * ma.r + m->emissive.r;
    mm->sceneColor.g = m->ambient.g * ma.g + m->emissive.g;
    mm->sceneColor.b = m->ambient.b * ma.b + m->emissive.b;
    mm->sceneColor.a = 0.0f;
    mm->alpha = (GLubyte)__glClampPackByte(m->diffuse.a);
}

enum { PROD_AMBIENT = 1, PROD_DIFFUSE = 2, PROD_SPECULAR = 4, PROD_ALL = 7 };

// Light colour times front material colour, for every light of the list.
void updateProducts(__glContextRec *gc, unsigned which)
{
    const __glMaterialState *f = &gc->state.light.front;
    for (__glLightSourceMachine *L = gc->light.sources; L; L = L->next) {
        if (which & PROD_AMBIENT)
            setColor(&L->ambientLxM, L->ambient.r * f->ambient.r, L->ambient.g * f->ambient.g,
                     L->ambient.b * f->ambient.b, 0.0f);
        if (which & PROD_DIFFUSE)
            setColor(&L->diffuseLxM, L->diffuse.r * f->diffuse.r, L->diffuse.g * f->diffuse.g,
                     L->diffuse.b * f->diffuse.b, 0.0f);
        if (which & PROD_SPECULAR)
            setColor(&L->specularLxM, L->specular.r * f->specular.r, L->specular.g * f->specular.g,
                     L->specular.b * f->specular.b, 0.0f);
    }
}

// The fast model serves RGBA with every enabled light directional and
// without a spot cone, an infinite viewer, and power tables that are valid
// for the faces that are lit.
void decideFast(__glContextRec *gc)
{
    __glLightState *ls = &gc->state.light;
    bool fast = !gc->raster.colorIndexMode && !ls->model.localViewer && ls->front.ED.expvalid &&
                (!ls->model.twoSided || ls->back.ED.expvalid);
    for (const __glLightSourceMachine *L = gc->light.sources; L && fast; L = L->next)
        if (!L->noSpot || L->position.w != 0.0f)
            fast = false;
    ls->fastlighting = fast ? 1u : 0u;
}

// The light list, every enabled light's machine values and the fast-path
// decision.
void rebuildLights(__glContextRec *gc)
{
    __glLightState *ls = &gc->state.light;
    __glLightMachine *lm = &gc->light;
    GLint active = 0;
    __glLightSourceMachine *head = nullptr;
    for (int i = 0; i < __GL_NUMBER_OF_LIGHTS; i++) {
        if (!gc->state.enables.lighting.light[i])
            continue;
        const __glLightSourceState *s = &ls->source[i];
        __glLightSourceMachine *L = &lm->source[i];
        active++;
        L->next = head;
        head = L;

        // A positional light is a point: (2, 0, 0, 2) stands at (1, 0, 0).
        __glCoord p = s->positionEye;
        if (p.w != 0.0f && p.w != 1.0f) {
            const __glFloat r = 1.0f / p.w;
            p = {p.x * r, p.y * r, p.z * r, 1.0f};
        }
        L->position = p;

        L->noSpot = s->spotLightCutOffAngle == 180.0f;
        L->cosCutOffAngle = L->noSpot ? -1.0f : std::cos(s->spotLightCutOffAngle * 0.017453292f);
        L->spotLightExponent = s->spotLightExponent;
        L->ED = s->ED;
        L->direction = unit(s->direction.x, s->direction.y, s->direction.z);

        if (p.w == 0.0f) {
            L->attenuation = 1.0f;
        } else if (s->linearAttenuation == 0.0f && s->quadraticAttenuation == 0.0f) {
            __glFloat a = s->constantAttenuation == 0.0f ? 1.0f : 1.0f / s->constantAttenuation;
            if (gc->raster.isGL32 && a > 1.0f)
                a = 1.0f;
            L->attenuation = a;
        } else {
            L->attenuation = 0.0f;
        }
        L->constantAttenuation = s->constantAttenuation;
        L->linearAttenuation = s->linearAttenuation;
        L->quadraticAttenuation = s->quadraticAttenuation;
        L->ambient = s->ambient;
        L->diffuse = s->diffuse;
        L->specular = s->specular;
        L->sli = 0.3f * s->specular.r + 0.59f * s->specular.g + 0.11f * s->specular.b;
        L->dli = 0.3f * s->diffuse.r + 0.59f * s->diffuse.g + 0.11f * s->diffuse.b;

        // The eye-space unit vector of a directional light; the fast path's
        // copies are placed by TransformFastLights.
        L->unitVPpli = unit(p.x, p.y, p.z);
        L->vPpliHat = L->unitVPpli;
        L->hHat = unit(L->unitVPpli.x, L->unitVPpli.y, L->unitVPpli.z + 1.0f);

    }
    lm->sources = head;
    lm->activeLights = active;
    // The fast path's vectors are eye-space now: whatever placed them last
    // no longer holds.
    lm->fastNormalize = lm->fastRescale = 0xFF;
    decideFast(gc);
}

} // namespace

extern "C" {

// --- power tables --------------------------------------------------------------

void set_exponent_data(__glExponentData *ed, GLfloat n)
{
    ed->expn = n;
    if (n == 0.0f) {
        ed->threshhold = 0.0f;
        ed->multfac = (GLfloat)__GL_POWER_TABLE_SIZE - 1.0f;
        ed->expvalid = 1;
        for (int i = 0; i < __GL_POWER_TABLE_SIZE; i++) {
            ed->exp1[i] = 0.0f;
            ed->exp2[i] = 1.0f;
        }
        return;
    }
    if (!(n >= 1.0f)) {
        // An exponent in (0, 1) is too steep near 0 for lines: pow serves it.
        ed->threshhold = 0.0f;
        ed->multfac = 0.0f;
        ed->expvalid = 0;
        memset(ed->exp1, 0, sizeof ed->exp1);
        memset(ed->exp2, 0, sizeof ed->exp2);
        return;
    }
    const double e = n;
    const double t = std::pow(0.001953125, 1.0 / e);   // (1/512)^(1/n): below it x^n < 1/512
    const double m = 127.0 / (1.0 - t);
    const double g = 1.0 / m;
    // Segment k runs from t + (k - 1/2) g to t + (k + 1/2) g, the first and
    // the last only half as long, so that rounding (x - t) m picks the
    // segment centred on x.
    double x[__GL_POWER_TABLE_SIZE + 1];
    x[0] = t;
    for (int i = 1; i < __GL_POWER_TABLE_SIZE; i++)
        x[i] = t + g * 0.5 + (i - 1) * g;
    x[__GL_POWER_TABLE_SIZE] = 1.0;
    for (int i = 0; i < __GL_POWER_TABLE_SIZE; i++) {
        const double x0 = x[i], x1 = x[i + 1];
        const double y0 = std::exp(e * std::log(x0)), y1 = std::exp(e * std::log(x1));
        ed->exp1[i] = (GLfloat)((y1 - y0) / (x1 - x0));
        ed->exp2[i] = (GLfloat)((y0 * x1 - x0 * y1) / (x1 - x0));
    }
    ed->threshhold = (GLfloat)t;
    ed->multfac = (GLfloat)m;
    ed->expvalid = 1;
}

// --- derived values ------------------------------------------------------------

// Places the fast path's light and half vectors for the current normal
// enables: in eye space while GL_NORMALIZE is on (the fast routines then
// read the eye-space normals), else in the object space of the current
// modelview, so the routines can use the normals as given:
// n_eye . l = (n_obj IT) . l = n_obj . (IT l), with IT the inverse transpose,
// times Scale under GL_RESCALE_NORMAL.
void TransformFastLights(__glContextRec *gc)
{
    __glLightMachine *lm = &gc->light;
    const GLubyte normalize = gc->state.enables.transform.normalize;
    const GLubyte rescale = gc->state.enables.transform.rescale_normal;
    __glTransformRec *T = gc->transform.modelView;
    if (!lm->sources || (!normalize && !T))
        return;
    lm->fastNormalize = normalize;
    lm->fastRescale = rescale;
    __glFloat it[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    if (!normalize) {
        if (!T->inverseTransposeDone)
            inlineCalcInverseTranspose(gc, T);
        const __glFloat s = rescale ? T->Scale : 1.0f;
        for (int r = 0; r < 3; r++)
            for (int c = 0; c < 3; c++)
                it[r][c] = T->inverseTranspose.matrix[r][c] * s;
    }
    for (__glLightSourceMachine *L = lm->sources; L; L = L->next) {
        const __glCoord3 l = unit(L->position.x, L->position.y, L->position.z);
        const __glCoord3 h = unit(l.x, l.y, l.z + 1.0f);
        if (normalize) {
            L->vPpliHat = l;
            L->hHat = h;
            continue;
        }
        L->vPpliHat = {it[0][0] * l.x + it[0][1] * l.y + it[0][2] * l.z,
                       it[1][0] * l.x + it[1][1] * l.y + it[1][2] * l.z,
                       it[2][0] * l.x + it[2][1] * l.y + it[2][2] * l.z};
        L->hHat = {it[0][0] * h.x + it[0][1] * h.y + it[0][2] * h.z, it[1][0] * h.x + it[1][1] * h.y + it[1][2] * h.z,
                   it[2][0] * h.x + it[2][1] * h.y + it[2][2] * h.z};
    }
}

void __glChangeMaterialColor(__glContextRec *gc, const __glColor *color)
{
    __glLightState *ls = &gc->state.light;
    const bool front = ls->colorMaterialFace != GL_BACK;
    const bool back = ls->colorMaterialFace != GL_FRONT;
    unsigned prod = 0;
    switch (ls->colorMaterialParam) {
    case GL_AMBIENT:
        prod = PROD_AMBIENT;
        break;
    case GL_DIFFUSE:
        prod = PROD_DIFFUSE;
        break;
    case GL_SPECULAR:
        prod = PROD_SPECULAR;
        break;
    case GL_AMBIENT_AND_DIFFUSE:
        prod = PROD_AMBIENT | PROD_DIFFUSE;
        break;
    default:
        break;
    }
    __glMaterialState *mats[2] = {front ? &ls->front : nullptr, back ? &ls->back : nullptr};
    __glMaterialMachine *mms[2] = {&gc->light.front, &gc->light.back};
    for (int f = 0; f < 2; f++) {
        __glMaterialState *m = mats[f];
        if (!m)
            continue;
        switch (ls->colorMaterialParam) {
        case GL_EMISSION:
            m->emissive = *color;
            break;
        case GL_AMBIENT:
            m->ambient = *color;
            break;
        case GL_DIFFUSE:
            m->diffuse = *color;
            break;
        case GL_SPECULAR:
            m->specular = *color;
            break;
        case GL_AMBIENT_AND_DIFFUSE:
            m->ambient = *color;
            m->diffuse = *color;
            break;
        default:
            break;
        }
        updateScene(gc, m, mms[f]);
    }
    if (front && prod)
        updateProducts(gc, prod);
}

// GL_SPOT_DIRECTION is a direction: the modelview's upper 3x3 carries it
// into eye coordinates (row vectors: d' = d x M).
void __glTransformLightDirection(__glContextRec *gc, __glLightSourceState *lss)
{
    const __glFloat(*m)[4] = gc->transform.modelView->matrix.matrix;
    const __glFloat x = lss->direction.x, y = lss->direction.y, z = lss->direction.z;
    lss->direction.x = x * m[0][0] + y * m[1][0] + z * m[2][0];
    lss->direction.y = x * m[0][1] + y * m[1][1] + z * m[2][1];
    lss->direction.z = x * m[0][2] + y * m[1][2] + z * m[2][2];
    lss->direction.w = 0.0f;
    const ptrdiff_t i = lss - gc->state.light.source;
    if (i >= 0 && i < __GL_NUMBER_OF_LIGHTS)
        gc->light.source[i].direction = unit(lss->direction.x, lss->direction.y, lss->direction.z);
}

void __glGenericPickLightVertexProcs(__glContextRec *gc)
{
    __glMethodsRec *mt = &gc->methods;
    const __glLightState *ls = &gc->state.light;
    __glColorProc *front, *both;
    if (!gc->state.enables.lighting.lighting) {
        front = both = const_cast<__glColorProc *>(__glNopTable);
    } else if (gc->raster.colorIndexMode) {
        front = const_cast<__glColorProc *>(__glFrontCISlowTable);
        both = const_cast<__glColorProc *>(__glBothCISlowTable);
    } else if (ls->fastlighting) {
        // The single-light routines read the head of the light list; with
        // no light at all the several-light routines serve, whose list walk
        // simply finds nothing.
        GLuint index = gc->state.enables.lighting.colorMaterial ? (ls->cmIndex & 0x7Cu) : 0u;
        if (gc->light.activeLights != 1)
            index |= 0x80u;
        front = const_cast<__glColorProc *>(&__glCalcColorsTable[index]);
        both = const_cast<__glColorProc *>(&__glCalcColorsTable[index | 0x100u]);
    } else {
        const bool one = gc->light.activeLights == 1;
        if (one && gc->state.enables.lighting.colorMaterial)
            front = const_cast<__glColorProc *>(__glFrontRGBCMSlowOneTable);
        else if (one)
            front = const_cast<__glColorProc *>(__glFrontRGBNoCMSlowOneTable);
        else
            front = const_cast<__glColorProc *>(__glFrontRGBSlowTable);
        both = const_cast<__glColorProc *>(__glBothRGBSlowTable);
    }
    mt->calcFrontColors = front;
    mt->calcBothColors = both;
}

void __glValidateLighting(__glContextRec *gc, GLuint mask)
{
    __glLightState *ls = &gc->state.light;
    const GLuint wasFast = ls->fastlighting;
    if (mask & VAL_LIGHTS)
        rebuildLights(gc);
    else if (mask & VAL_MATERIAL)
        decideFast(gc); // a shininess can make its table valid or not
    if (mask & VAL_MATERIAL) {
        updateScene(gc, &ls->front, &gc->light.front);
        updateScene(gc, &ls->back, &gc->light.back);
    }
    const bool fastChanged = ls->fastlighting != wasFast;
    if ((mask & (VAL_ENABLE | VAL_LIGHTS | VAL_COLORMAT)) || fastChanged)
        __glGenericPickLightVertexProcs(gc);
    if (mask & (VAL_LIGHTS | VAL_MATERIAL))
        updateProducts(gc, PROD_ALL);
    if ((mask & VAL_NEEDS) || fastChanged)
        gc->methods.computeNeeds(gc);
    // The fast path's object-space vectors follow the modelview only while
    // lighting is on; whenever lighting is switched on or the lights are
    // rebuilt they are formed afresh from the current modelview.
    if ((mask & (VAL_ENABLE | VAL_LIGHTS)) && ls->fastlighting)
        TransformFastLights(gc);
    else if (fastChanged && ls->fastlighting)
        TransformFastLights(gc);
}

}
