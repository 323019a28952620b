// Light, light-model and material state: the GL commands that set it, its
// initial values and the value counts of its commands. What lighting
// derives from it is in light_derived.cpp.
#include "kelpan/context.h"
#include "core/entries.h"
#include "core/state_core.h"
#include "light/light.h"
#include "light/light_color.h"

#include <cmath>
#include <cstring>

namespace {

using kgl_light::setColor;

// Reads four floats from v whatever the caller passed, so the entries that take a single value
// must turn colour names away before a colour can reach it.
inline void copyColor(__glColor *dst, const GLfloat *v) { setColor(dst, v[0], v[1], v[2], v[3]); }


// A shininess, spot exponent or attenuation must be a number inside its range.
inline bool inRange(GLfloat v, GLfloat lo, GLfloat hi) { return v >= lo && v <= hi; }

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
        // The error code is negated so that one integer can carry either a count or a failure:
        // GL_INVALID_ENUM is 1280, so an unknown name gives -1280. Callers test the sign before
        // they use the result as a count.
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

// Besides giving counts, this is the test materialCommon uses for a valid name. A name added here
// also needs a case in that function's switch, whose default does nothing and reports no error.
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

// GL_POSITION and GL_COLOR_INDEXES are absent on purpose: they are coordinates and table indices,
// which must not be scaled to [-1, 1].
bool isColorPname(GLenum pname)
{
    return pname == GL_AMBIENT || pname == GL_DIFFUSE || pname == GL_SPECULAR || pname == GL_EMISSION ||
           pname == GL_AMBIENT_AND_DIFFUSE || pname == GL_LIGHT_MODEL_AMBIENT;
}

// Integer parameters as floats: colours mapped onto [-1, 1], everything
// else converted plainly.  Reads only as many values as the pname has.
void intParams(GLenum pname, GLint count, const GLint *in, GLfloat out[4])
{
    // A negative count means an unknown name. Nothing is read from the caller's array, out keeps
    // the zeros it was given, and the common body called afterwards raises the error.
    if (count <= 0)
        return;
    // The count alone does not decide, because a light position also has four values. As a colour
    // component 2147483647 becomes 1.0, while a position component of 5 must stay 5.0.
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
    // The subtraction is unsigned, so a name below GL_LIGHT0 wraps to a huge index and the single
    // comparison below rejects names on both sides of the range.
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
        // The eye-space result is what is kept, so a later change of the modelview does not move
        // the light; the application must give the position again for that.
        inlineTransform4(&s->positionEye, &p, &gc->transform.modelView->matrix);
        s->position = s->positionEye;
        break;
    }
    case GL_SPOT_DIRECTION:
        // The direction is stored first because the call below is handed the light's state, not v.
        s->direction = {v[0], v[1], v[2], 0.0f};
        __glTransformLightDirection(gc, s);
        break;
    case GL_SPOT_EXPONENT:
        // A NaN fails both comparisons in inRange and is refused like 129 or -1. The return comes
        // before any write, so a refused value leaves the light as it was.
        if (!inRange(v[0], 0.0f, 128.0f)) {
            __glSetError(gc, GL_INVALID_VALUE);
            return;
        }
        // The power table ED must always belong to the stored exponent, so the two change
        // together; an unchanged exponent skips the rebuilding of the table.
        if (v[0] != s->spotLightExponent) {
            s->spotLightExponent = v[0];
            set_exponent_data(&s->ED, v[0]);
        }
        break;
    case GL_SPOT_CUTOFF:
        // 180 is accepted on its own as the value for a light without a cone. Otherwise the angle
        // must lie in 0 to 90, so 90 passes while 120 is an error.
        if (v[0] != 180.0f && !inRange(v[0], 0.0f, 90.0f)) {
            __glSetError(gc, GL_INVALID_VALUE);
            return;
        }
        s->spotLightCutOffAngle = v[0];
        break;
    case GL_CONSTANT_ATTENUATION:
    case GL_LINEAR_ATTENUATION:
    case GL_QUADRATIC_ATTENUATION:
        // Written as a negated >= so that a NaN is refused too; a plain v[0] < 0 would let it
        // through. There is no upper limit.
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
    // Reached only when a value was accepted, since the error paths above return first.
    __glValidateLighting(gc, VAL_LIGHTS | VAL_NEEDS);
}

// Relies on the GL values of these five names being consecutive, 0x1205 to 0x1209, with
// GL_SPOT_DIRECTION just below at 0x1204. It keeps the one-value entries from passing the address
// of a single float to a case that reads three or four.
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
    // The material is included here, unlike in lightCommon, because the model's ambient colour is
    // multiplied by the material's ambient colour, so products of the two go stale when it
    // changes.
    __glValidateLighting(gc, VAL_LIGHTS | VAL_MATERIAL | VAL_NEEDS);
}

// Checks face, name and shininess range before it touches either face, so a refused call never
// leaves one face changed and the other not.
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
    // After this check the default case of the switch below cannot be reached.
    if (materialValueCount(pname) < 0) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    if (pname == GL_SHININESS && !inRange(v[0], 0.0f, 128.0f)) {
        __glSetError(gc, GL_INVALID_VALUE);
        return;
    }
    // A face that was not named becomes a null entry, which the loop skips.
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
            // Compared per face, because front and back may hold different exponents: with
            // GL_FRONT_AND_BACK one table may need rebuilding while the other is already right.
            if (v[0] != m->specularExponent) {
                m->specularExponent = v[0];
                set_exponent_data(&m->ED, v[0]);
            }
            break;
        // The order of the three values is ambient, diffuse, specular. They stay floats because
        // calcCIColorFace interpolates between them.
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
    // Skips the run of vertices already lit at the start of the buffer and takes everything after
    // it, so lit vertices must come before unlit ones. With n at 5 and the first three marked,
    // first ends at 3 and two vertices are lit.
    while (first < n && vm->vbuf[first].state.Select.validated)
        first++;
    if (first >= n)
        return;
    // The needs of the primitive and of the material are combined, and the mask keeps the index
    // within 128 entries. This must run while the old material is still in place.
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
    // Zeroed so that an unknown name, for which intParams writes nothing, still hands defined
    // values to materialCommon.
    GLfloat v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    intParams(pname, materialValueCount(pname), params, v);
    materialCommon(gc, face, pname, v);
}

void materialf(__glContextRec *gc, GLenum face, GLenum pname, GLfloat param)
{
    // Shininess is the only material property with one value. Any other valid name would make
    // materialCommon read past the single float behind &param.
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
    // Worked in double because 2c + 1 overflows a 32-bit integer and has more digits than a float
    // holds. The largest integer gives exactly 1.0 and the smallest exactly -1.0, but 0 gives
    // about 2.3e-10 rather than 0.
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

// The inverse mapping, the one colour scale of every integer query: 1.0
// gives the largest integer, -1.0 the smallest, NaN 0.
void __glUnScaleColori(const __glColor *in, GLint *out)
{
    out[0] = kgl_state::colorToInt(in->r);
    out[1] = kgl_state::colorToInt(in->g);
    out[2] = kgl_state::colorToInt(in->b);
    out[3] = kgl_state::colorToInt(in->a);
}

static inline GLfloat clamp01(GLfloat v) { return __glSelMin(__glSelMax(v, 0.0f), 1.0f); }

void __glClampAndScaleColorf(const GLfloat *in, __glColor *out)
{
    setColor(out, clamp01(in[0]), clamp01(in[1]), clamp01(in[2]), clamp01(in[3]));
}

void __glClampAndScaleColori(const GLint *in, __glColor *out)
{
    __glScaleColori(in, out);
    // Clamping follows scaling, so negative integers end at 0. Reading and writing the same colour
    // works because the four clamped values are computed before setColor is entered.
    setColor(out, clamp01(out->r), clamp01(out->g), clamp01(out->b), clamp01(out->a));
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
    // Copied only once the front is complete, so the back also receives the exponent table and
    // needs no set_exponent_data of its own.
    ls->back = *f;
    for (int i = 0; i < __GL_NUMBER_OF_LIGHTS; i++) {
        __glLightSourceState *s = &ls->source[i];
        // Light 0 starts with white diffuse and specular colours, the others with black, so
        // enabling another light adds nothing until its colours are set.
        const GLfloat c = i == 0 ? 1.0f : 0.0f;
        setColor(&s->ambient, 0.0f, 0.0f, 0.0f, 1.0f);
        setColor(&s->diffuse, c, c, c, 1.0f);
        setColor(&s->specular, c, c, c, 1.0f);
        // With w at 0 the light is directional, shining from +z towards the scene.
        s->position = s->positionEye = {0.0f, 0.0f, 1.0f, 0.0f};
        s->direction = {0.0f, 0.0f, -1.0f, 0.0f};
        s->spotLightExponent = 0.0f;
        set_exponent_data(&s->ED, 0.0f);
        s->spotLightCutOffAngle = 180.0f;
        s->constantAttenuation = 1.0f;
        s->linearAttenuation = 0.0f;
        s->quadraticAttenuation = 0.0f;
        // The derived record of the light is seeded with the same position, direction and missing
        // cone as the state above, so the two agree from the start.
        __glLightSourceMachine *L = &gc->light.source[i];
        L->position = s->positionEye;
        L->direction = {0.0f, 0.0f, -1.0f};
        L->noSpot = GL_TRUE;
    }
    ls->colorMaterialFace = GL_FRONT_AND_BACK;
    ls->colorMaterialParam = GL_AMBIENT_AND_DIFFUSE;
    ls->shadingModel = GL_SMOOTH;
    // Must match the face and parameter set above: 16 * 5 for ambient and diffuse plus 4 * 2 for
    // both faces, the formula _out_ColorMaterial uses.
    ls->cmIndex = 88;
    // Comes last because the choice of routines depends on the state filled in above.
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
    // Must precede the change of state, so that vertices given earlier are not lit with the new
    // values. The other _out_ entries keep the same order.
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
    // A plain conversion is enough, since the check above lets no colour name through.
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
    // GL_LIGHT_MODEL_AMBIENT is refused here because lightModelCommon would read four floats from
    // the address of one.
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
    // The integer is not scaled: 64 means a shininess of 64.0, and 200 is refused by the range
    // check in materialCommon.
    materialf(gc, face, pname, (GLfloat)param);
}

void _in_Materialfv(GLenum face, GLenum pname, const GLfloat *params)
{
    __GL_SETUP();
    // Takes the place of __glDrawBuffered in the _in_ entries, because the primitive is still
    // open. It has to come before the material changes; if the call then fails, the vertices were
    // merely lit early with the same material.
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
    // Both switches have succeeded by now, so an error leaves the state untouched. The face goes
    // to bits 2-3 and the mode to bits 4-6, as placeFast decodes them: GL_BACK with GL_DIFFUSE
    // gives 16 * 4 + 4 * 1 = 68, which is mode 4 and face 1.
    ls->cmIndex = 16 * group + 4 * faceCode;
    const bool on = gc->state.enables.lighting.colorMaterial;
    const __glColor *current = &gc->vertex.matcolor[gc->vertex.nC];
    // The properties that stop tracking keep the current colour; those that
    // start tracking take it.
    if (on)
        __glChangeMaterialColor(gc, current);
    // These two writes must stay between the two calls: the first call works on the old face and
    // parameter, the second on the new ones.
    ls->colorMaterialFace = face;
    ls->colorMaterialParam = mode;
    if (on)
        __glChangeMaterialColor(gc, current);
    // Runs even while colour material is disabled, because cmIndex has changed either way.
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
    // Called after the new mode is stored, so that the choice can depend on it.
    gc->methods.pickParameterClipProcs(gc);
    RasterContext *rc = gc->rasterContext;
    // The rasteriser keeps its own copy of the mode, which must follow the GL state. GL_FLAT and
    // GL_SMOOTH, 0x1D00 and 0x1D01, fit in its 16 bits.
    rc->Attrs.Lighting.ShadeModel = (GLushort)mode;
    // The flag is added with OR so that other changes still waiting to be picked up are not lost.
    rc->Misc.Dirty |= RDIRTY_Lighting;
}

} // extern "C"
