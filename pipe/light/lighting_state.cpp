// Light, light-model and material state: the GL commands that set it, the
// values lighting validation derives from it, the power tables, and the
// choice of the colour routines that the vertex validation calls.
#include "kelpan/context.h"
#include "core/entries.h"
#include "light/light.h"

#include <cmath>
#include <cstring>

namespace {

// Validation mask bits.
enum : GLuint {
    VAL_ENABLE = 0x1,      // the lighting enable changed
    VAL_LIGHTS = 0x2,      // lights changed
    VAL_MATERIAL = 0x4,    // material changed
    VAL_COLORMAT = 0x8,    // colour material changed
    VAL_NEEDS = 0x20,      // the vertex needs may have changed
};

inline void setColor(__glColor *c, GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    c->r = r;
    c->g = g;
    c->b = b;
    c->a = a;
}

inline void copyColor(__glColor *dst, const GLfloat *v) { setColor(dst, v[0], v[1], v[2], v[3]); }

// Unit vector by a true square root (validation time, not per vertex).
inline __glCoord3 unit(__glFloat x, __glFloat y, __glFloat z)
{
    const __glFloat v[3] = {x, y, z};
    __glFloat o[3];
    __glNormalize(v, o);
    return {o[0], o[1], o[2]};
}

// A shininess, spot exponent or attenuation must be a number inside its range.
inline bool inRange(GLfloat v, GLfloat lo, GLfloat hi) { return v >= lo && v <= hi; }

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

// --- entries: the common bodies take floats -----------------------------------

GLint lightValueCount(GLenum pname)
{
    switch (pname) {
    case GL_AMBIENT:
    case GL_DIFFUSE:
    case GL_SPECULAR:
    case GL_POSITION:
        return 4;
    case GL_SPOT_DIRECTION:
        return 3;
    case GL_SPOT_EXPONENT:
    case GL_SPOT_CUTOFF:
    case GL_CONSTANT_ATTENUATION:
    case GL_LINEAR_ATTENUATION:
    case GL_QUADRATIC_ATTENUATION:
        return 1;
    default:
        return -(GLint)GL_INVALID_ENUM;
    }
}

GLint lightModelValueCount(GLenum pname)
{
    switch (pname) {
    case GL_LIGHT_MODEL_AMBIENT:
        return 4;
    case GL_LIGHT_MODEL_LOCAL_VIEWER:
    case GL_LIGHT_MODEL_TWO_SIDE:
        return 1;
    default:
        return -(GLint)GL_INVALID_ENUM;
    }
}

GLint materialValueCount(GLenum pname)
{
    switch (pname) {
    case GL_AMBIENT:
    case GL_DIFFUSE:
    case GL_SPECULAR:
    case GL_EMISSION:
    case GL_AMBIENT_AND_DIFFUSE:
        return 4;
    case GL_COLOR_INDEXES:
        return 3;
    case GL_SHININESS:
        return 1;
    default:
        return -(GLint)GL_INVALID_ENUM;
    }
}

bool isColorPname(GLenum pname)
{
    return pname == GL_AMBIENT || pname == GL_DIFFUSE || pname == GL_SPECULAR || pname == GL_EMISSION ||
           pname == GL_AMBIENT_AND_DIFFUSE || pname == GL_LIGHT_MODEL_AMBIENT;
}

// Integer parameters as floats: colours mapped onto [-1, 1], everything
// else converted plainly.  Reads only as many values as the pname has.
void intParams(GLenum pname, GLint count, const GLint *in, GLfloat out[4])
{
    if (count <= 0)
        return;
    if (count == 4 && isColorPname(pname)) {
        __glColor c;
        __glScaleColori(in, &c);
        out[0] = c.r;
        out[1] = c.g;
        out[2] = c.b;
        out[3] = c.a;
        return;
    }
    for (GLint i = 0; i < count; i++)
        out[i] = (GLfloat)in[i];
}

void lightCommon(__glContextRec *gc, GLenum light, GLenum pname, const GLfloat *v)
{
    const GLuint i = light - GL_LIGHT0;
    if (i >= __GL_NUMBER_OF_LIGHTS) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    __glLightSourceState *s = &gc->state.light.source[i];
    switch (pname) {
    case GL_AMBIENT:
        copyColor(&s->ambient, v);
        break;
    case GL_DIFFUSE:
        copyColor(&s->diffuse, v);
        break;
    case GL_SPECULAR:
        copyColor(&s->specular, v);
        break;
    case GL_POSITION: {
        // Carried into eye coordinates by the modelview in force now.
        const __glCoord p = {v[0], v[1], v[2], v[3]};
        inlineTransform4(&s->positionEye, &p, &gc->transform.modelView->matrix);
        s->position = s->positionEye;
        break;
    }
    case GL_SPOT_DIRECTION:
        s->direction = {v[0], v[1], v[2], 0.0f};
        __glTransformLightDirection(gc, s);
        break;
    case GL_SPOT_EXPONENT:
        if (!inRange(v[0], 0.0f, 128.0f)) {
            __glSetError(gc, GL_INVALID_VALUE);
            return;
        }
        if (v[0] != s->spotLightExponent) {
            s->spotLightExponent = v[0];
            set_exponent_data(&s->ED, v[0]);
        }
        break;
    case GL_SPOT_CUTOFF:
        if (v[0] != 180.0f && !inRange(v[0], 0.0f, 90.0f)) {
            __glSetError(gc, GL_INVALID_VALUE);
            return;
        }
        s->spotLightCutOffAngle = v[0];
        break;
    case GL_CONSTANT_ATTENUATION:
    case GL_LINEAR_ATTENUATION:
    case GL_QUADRATIC_ATTENUATION:
        if (!(v[0] >= 0.0f)) {
            __glSetError(gc, GL_INVALID_VALUE);
            return;
        }
        if (pname == GL_CONSTANT_ATTENUATION)
            s->constantAttenuation = v[0];
        else if (pname == GL_LINEAR_ATTENUATION)
            s->linearAttenuation = v[0];
        else
            s->quadraticAttenuation = v[0];
        break;
    default:
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    __glValidateLighting(gc, VAL_LIGHTS | VAL_NEEDS);
}

bool isSingleLightPname(GLenum pname) { return pname >= GL_SPOT_EXPONENT && pname <= GL_QUADRATIC_ATTENUATION; }

void lightModelCommon(__glContextRec *gc, GLenum pname, const GLfloat *v)
{
    __glLightModelState *m = &gc->state.light.model;
    switch (pname) {
    case GL_LIGHT_MODEL_LOCAL_VIEWER:
        m->localViewer = v[0] != 0.0f ? GL_TRUE : GL_FALSE;
        break;
    case GL_LIGHT_MODEL_TWO_SIDE:
        m->twoSided = v[0] != 0.0f ? GL_TRUE : GL_FALSE;
        // Both faces now take colours, and triangles must be told apart.
        gc->methods.pickRenderModeProcs(gc);
        gc->methods.pickParameterClipProcs(gc);
        break;
    case GL_LIGHT_MODEL_AMBIENT:
        copyColor(&m->ambient, v);
        break;
    default:
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    __glValidateLighting(gc, VAL_LIGHTS | VAL_MATERIAL | VAL_NEEDS);
}

void materialCommon(__glContextRec *gc, GLenum face, GLenum pname, const GLfloat *v)
{
    bool front, back;
    switch (face) {
    case GL_FRONT:
        front = true, back = false;
        break;
    case GL_BACK:
        front = false, back = true;
        break;
    case GL_FRONT_AND_BACK:
        front = back = true;
        break;
    default:
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    if (materialValueCount(pname) < 0) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    if (pname == GL_SHININESS && !inRange(v[0], 0.0f, 128.0f)) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    __glMaterialState *faces[2] = {front ? &gc->state.light.front : nullptr,
                                   back ? &gc->state.light.back : nullptr};
    for (__glMaterialState *m : faces) {
        if (!m)
            continue;
        switch (pname) {
        case GL_AMBIENT:
            copyColor(&m->ambient, v);
            break;
        case GL_DIFFUSE:
            copyColor(&m->diffuse, v);
            break;
        case GL_SPECULAR:
            copyColor(&m->specular, v);
            break;
        case GL_EMISSION:
            copyColor(&m->emissive, v);
            break;
        case GL_AMBIENT_AND_DIFFUSE:
            copyColor(&m->ambient, v);
            copyColor(&m->diffuse, v);
            break;
        case GL_SHININESS:
            if (v[0] != m->specularExponent) {
                m->specularExponent = v[0];
                set_exponent_data(&m->ED, v[0]);
            }
            break;
        case GL_COLOR_INDEXES:
            m->cmapa = v[0];
            m->cmapd = v[1];
            m->cmaps = v[2];
            break;
        default:
            break;
        }
    }
    __glValidateLighting(gc, VAL_MATERIAL);
}

// Inside Begin/End the vertices already given keep the material they were
// given under: they are lit now, and the flush will not light them again.
void lightPendingVertices(__glContextRec *gc)
{
    __glVertexMachineRec *vm = &gc->vertex;
    if (!vm->needs)
        return;
    const GLint n = vm->nV;
    GLint first = 0;
    while (first < n && vm->vbuf[first].state.Select.validated)
        first++;
    if (first >= n)
        return;
    gc->methods.validateVertex[(vm->needs | vm->materialNeeds) & 0x7Fu](gc, &vm->vbuf[first], n - first);
    for (GLint i = first; i < n; i++)
        vm->vbuf[i].state.Select.validated = 1;
}

void materialfv(__glContextRec *gc, GLenum face, GLenum pname, const GLfloat *params)
{
    materialCommon(gc, face, pname, params);
}

void materialiv(__glContextRec *gc, GLenum face, GLenum pname, const GLint *params)
{
    GLfloat v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    intParams(pname, materialValueCount(pname), params, v);
    materialCommon(gc, face, pname, v);
}

void materialf(__glContextRec *gc, GLenum face, GLenum pname, GLfloat param)
{
    if (pname != GL_SHININESS) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    materialCommon(gc, face, pname, &param);
}

} // namespace

extern "C" {

// --- colour conversions --------------------------------------------------------

void __glScaleColorf(const GLfloat *in, __glColor *out) { copyColor(out, in); }

// An integer component c stands for (2c + 1) / (2^32 - 1).
void __glScaleColori(const GLint *in, __glColor *out)
{
    const double k = 1.0 / 4294967295.0;
    out->r = (GLfloat)((2.0 * in[0] + 1.0) * k);
    out->g = (GLfloat)((2.0 * in[1] + 1.0) * k);
    out->b = (GLfloat)((2.0 * in[2] + 1.0) * k);
    out->a = (GLfloat)((2.0 * in[3] + 1.0) * k);
}

void __glUnScaleColorf(const __glColor *in, GLfloat *out)
{
    out[0] = in->r;
    out[1] = in->g;
    out[2] = in->b;
    out[3] = in->a;
}

// The inverse mapping, rounded to nearest and saturated: 1.0 gives the
// largest integer, -1.0 the smallest, NaN 0.
void __glUnScaleColori(const __glColor *in, GLint *out)
{
    const GLfloat c[4] = {in->r, in->g, in->b, in->a};
    for (int i = 0; i < 4; i++) {
        double v = std::floor(((double)c[i] * 4294967295.0 - 1.0) * 0.5 + 0.5);
        if (!(v == v))
            v = 0.0;
        v = __glSelMin(__glSelMax(v, -2147483648.0), 2147483647.0);
        out[i] = (GLint)v;
    }
}

static inline GLfloat clamp01(GLfloat v) { return __glSelMin(__glSelMax(v, 0.0f), 1.0f); }

void __glClampAndScaleColorf(const GLfloat *in, __glColor *out)
{
    setColor(out, clamp01(in[0]), clamp01(in[1]), clamp01(in[2]), clamp01(in[3]));
}

void __glClampAndScaleColori(const GLint *in, __glColor *out)
{
    __glScaleColori(in, out);
    setColor(out, clamp01(out->r), clamp01(out->g), clamp01(out->b), clamp01(out->a));
}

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

void __glInitLightState(__glContextRec *gc)
{
    __glLightState *ls = &gc->state.light;
    setColor(&ls->model.ambient, 0.2f, 0.2f, 0.2f, 1.0f);
    ls->model.localViewer = GL_FALSE;
    ls->model.twoSided = GL_FALSE;
    __glMaterialState *f = &ls->front;
    setColor(&f->ambient, 0.2f, 0.2f, 0.2f, 1.0f);
    setColor(&f->diffuse, 0.8f, 0.8f, 0.8f, 1.0f);
    setColor(&f->specular, 0.0f, 0.0f, 0.0f, 1.0f);
    setColor(&f->emissive, 0.0f, 0.0f, 0.0f, 1.0f);
    f->specularExponent = 0.0f;
    set_exponent_data(&f->ED, 0.0f);
    f->cmapa = 0.0f;
    f->cmapd = 1.0f;
    f->cmaps = 1.0f;
    ls->back = *f;
    for (int i = 0; i < __GL_NUMBER_OF_LIGHTS; i++) {
        __glLightSourceState *s = &ls->source[i];
        const GLfloat c = i == 0 ? 1.0f : 0.0f;
        setColor(&s->ambient, 0.0f, 0.0f, 0.0f, 1.0f);
        setColor(&s->diffuse, c, c, c, 1.0f);
        setColor(&s->specular, c, c, c, 1.0f);
        s->position = s->positionEye = {0.0f, 0.0f, 1.0f, 0.0f};
        s->direction = {0.0f, 0.0f, -1.0f, 0.0f};
        s->spotLightExponent = 0.0f;
        set_exponent_data(&s->ED, 0.0f);
        s->spotLightCutOffAngle = 180.0f;
        s->constantAttenuation = 1.0f;
        s->linearAttenuation = 0.0f;
        s->quadraticAttenuation = 0.0f;
        __glLightSourceMachine *L = &gc->light.source[i];
        L->position = s->positionEye;
        L->direction = {0.0f, 0.0f, -1.0f};
        L->noSpot = GL_TRUE;
    }
    ls->colorMaterialFace = GL_FRONT_AND_BACK;
    ls->colorMaterialParam = GL_AMBIENT_AND_DIFFUSE;
    ls->shadingModel = GL_SMOOTH;
    ls->cmIndex = 88;
    __glGenericPickLightVertexProcs(gc);
}

// --- value counts for the list compiler ----------------------------------------

GLint __glLightfv_size(GLenum pname) { return lightValueCount(pname); }
GLint __glLightiv_size(GLenum pname) { return lightValueCount(pname); }
GLint __glLightModelfv_size(GLenum pname) { return lightModelValueCount(pname); }
GLint __glLightModeliv_size(GLenum pname) { return lightModelValueCount(pname); }
GLint __glMaterialfv_size(GLenum pname) { return materialValueCount(pname); }
GLint __glMaterialiv_size(GLenum pname) { return materialValueCount(pname); }

// --- GL entries ----------------------------------------------------------------

void _out_Lightfv(GLenum light, GLenum pname, const GLfloat *params)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    lightCommon(gc, light, pname, params);
}

void _out_Lightiv(GLenum light, GLenum pname, const GLint *params)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    GLfloat v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    intParams(pname, lightValueCount(pname), params, v);
    lightCommon(gc, light, pname, v);
}

void _out_Lightf(GLenum light, GLenum pname, GLfloat param)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    if (!isSingleLightPname(pname)) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    lightCommon(gc, light, pname, &param);
}

void _out_Lighti(GLenum light, GLenum pname, GLint param)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    if (!isSingleLightPname(pname)) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    const GLfloat v = (GLfloat)param;
    lightCommon(gc, light, pname, &v);
}

void _out_LightModelfv(GLenum pname, const GLfloat *params)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    lightModelCommon(gc, pname, params);
}

void _out_LightModeliv(GLenum pname, const GLint *params)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    GLfloat v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    intParams(pname, lightModelValueCount(pname), params, v);
    lightModelCommon(gc, pname, v);
}

void _out_LightModelf(GLenum pname, GLfloat param)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    if (pname != GL_LIGHT_MODEL_LOCAL_VIEWER && pname != GL_LIGHT_MODEL_TWO_SIDE) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    lightModelCommon(gc, pname, &param);
}

void _out_LightModeli(GLenum pname, GLint param)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    if (pname != GL_LIGHT_MODEL_LOCAL_VIEWER && pname != GL_LIGHT_MODEL_TWO_SIDE) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    const GLfloat v = (GLfloat)param;
    lightModelCommon(gc, pname, &v);
}

void _out_Materialfv(GLenum face, GLenum pname, const GLfloat *params)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    materialfv(gc, face, pname, params);
}

void _out_Materialiv(GLenum face, GLenum pname, const GLint *params)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    materialiv(gc, face, pname, params);
}

void _out_Materialf(GLenum face, GLenum pname, GLfloat param)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    materialf(gc, face, pname, param);
}

void _out_Materiali(GLenum face, GLenum pname, GLint param)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    materialf(gc, face, pname, (GLfloat)param);
}

void _in_Materialfv(GLenum face, GLenum pname, const GLfloat *params)
{
    __GL_SETUP();
    lightPendingVertices(gc);
    materialfv(gc, face, pname, params);
}

void _in_Materialiv(GLenum face, GLenum pname, const GLint *params)
{
    __GL_SETUP();
    lightPendingVertices(gc);
    materialiv(gc, face, pname, params);
}

void _in_Materialf(GLenum face, GLenum pname, GLfloat param)
{
    __GL_SETUP();
    lightPendingVertices(gc);
    materialf(gc, face, pname, param);
}

void _in_Materiali(GLenum face, GLenum pname, GLint param)
{
    __GL_SETUP();
    lightPendingVertices(gc);
    materialf(gc, face, pname, (GLfloat)param);
}

void _out_ColorMaterial(GLenum face, GLenum mode)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    GLuint faceCode, group;
    switch (face) {
    case GL_FRONT:
        faceCode = 0;
        break;
    case GL_BACK:
        faceCode = 1;
        break;
    case GL_FRONT_AND_BACK:
        faceCode = 2;
        break;
    default:
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    switch (mode) {
    case GL_EMISSION:
        group = 1;
        break;
    case GL_SPECULAR:
        group = 2;
        break;
    case GL_AMBIENT:
        group = 3;
        break;
    case GL_DIFFUSE:
        group = 4;
        break;
    case GL_AMBIENT_AND_DIFFUSE:
        group = 5;
        break;
    default:
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    __glLightState *ls = &gc->state.light;
    ls->cmIndex = 16 * group + 4 * faceCode;
    const bool on = gc->state.enables.lighting.colorMaterial;
    const __glColor *current = &gc->vertex.matcolor[gc->vertex.nC];
    // The properties that stop tracking keep the current colour; those that
    // start tracking take it.
    if (on)
        __glChangeMaterialColor(gc, current);
    ls->colorMaterialFace = face;
    ls->colorMaterialParam = mode;
    if (on)
        __glChangeMaterialColor(gc, current);
    __glGenericPickLightVertexProcs(gc);
}

void _out_ShadeModel(GLenum mode)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    if (mode != GL_FLAT && mode != GL_SMOOTH) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    gc->state.light.shadingModel = mode;
    gc->methods.pickParameterClipProcs(gc);
    RasterContext *rc = gc->rasterContext;
    rc->Attrs.Lighting.ShadeModel = (GLushort)mode;
    rc->Misc.Dirty |= RDIRTY_Lighting;
}

} // extern "C"
