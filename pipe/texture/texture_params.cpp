// Texture parameters and environment: the TexParameter and TexEnv
// commands and their queries, and the level queries that the rasterizer
// answers. Parameters live in the object bound to the target, the
// environment in the rasterizer's record; both mark its Texture group.
// Another context of the share group may draw with the object, or change
// it, at the same time: parameters are written and read under the lock
// that every drawing holds while it takes what it samples.
#include "kelpan/context.h"
#include "core/entries.h"
#include "core/state_core.h"
#include "light/light.h"
#include "texture/texture.h"
#include "core/share_group.h"

#include <cstdint>
#include <type_traits>

namespace {

// An enum given as a number: toward zero, saturating, NaN 0.
inline GLint enumOf(GLint v) { return v; }
// Enum values survive the trip through a float exactly, so 9729.0f comes back as GL_LINEAR. A
// fraction is dropped before the value is compared, so 9729.7f selects GL_LINEAR too.
inline GLint enumOf(GLfloat f) { return kgl_state::truncSat(f); }

// The first test is negated on purpose: every comparison with NaN is false, so NaN lands in the
// zero branch. Written as v <= 0.0f it would let NaN pass both tests and end up stored as a
// colour.
inline GLfloat clamp01(GLfloat v)
{
    if (!(v > 0.0f))   // also NaN
        return 0.0f;
    return v > 1.0f ? 1.0f : v;
}

// Four colour components as GL takes them: integers on the signed scale,
// floats as given; each clamped to [0, 1].
void clampColor(const GLint *p, GLfloat out[4])
{
    // The helper's result is clamped once more component by component, so the range [0, 1] is
    // settled here and does not depend on what the helper leaves in c.
    __glColor c;
    __glClampAndScaleColori(p, &c);
    out[0] = clamp01(c.r);
    out[1] = clamp01(c.g);
    out[2] = clamp01(c.b);
    out[3] = clamp01(c.a);
}
// Overload chosen by the pointer type, so that texParameterv and texEnvv can hand their params on
// without asking whether they hold integers or floats.
void clampColor(const GLfloat *p, GLfloat out[4])
{
    __glColor c;
    __glClampAndScaleColorf(p, &c);
    out[0] = clamp01(c.r);
    out[1] = clamp01(c.g);
    out[2] = clamp01(c.b);
    out[3] = clamp01(c.a);
}

// The object a parameter command or query addresses; null with
// for a target that is not accepted.
TexObject **objectSlot(__glContextRec *gc, GLenum target)
{
    // The address of the slot is returned, not the object, so that callers can tell two failures
    // apart: a null slot is a refused target (GL_INVALID_ENUM), a slot holding null is a good
    // target without an object (GL_OUT_OF_MEMORY). Proxy targets fall to the default, as they have
    // no parameters to set or read.
    TextureAttrs *t = &gc->rasterContext->Attrs.Texture;
    switch (target) {
    case GL_TEXTURE_1D: return &t->Object1D;
    case GL_TEXTURE_2D: return &t->Object2D;
    case GL_TEXTURE_3D_EXT: return gc->extensionFlags.texture3D ? &t->Object3D : nullptr;
    default: return nullptr;
    }
}

// The mipmap filters are accepted for minification only; the magnification filter is checked
// separately against GL_NEAREST and GL_LINEAR.
bool isMinFilter(GLint v)
{
    switch (v) {
    case GL_NEAREST: case GL_LINEAR:
    case GL_NEAREST_MIPMAP_NEAREST: case GL_LINEAR_MIPMAP_NEAREST:
    case GL_NEAREST_MIPMAP_LINEAR: case GL_LINEAR_MIPMAP_LINEAR:
        return true;
    default:
        return false;
    }
}

// Works in two stages. The first switch checks the name and value and converts them into locals;
// only then is the lock taken and the object written. A refused call therefore leaves the object
// and the dirty marks as they were, and the caller's memory is not read under the lock.
template <class T>
void texParameterv(GLenum target, GLenum pname, const T *params)
{
    __GL_SETUP();
    // Runs ahead of the first store, in this and the other setters. The queries change nothing and
    // leave it out.
    __glDrawBuffered(gc);
    TexObject **slot = objectSlot(gc, target);
    if (!slot) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    // The two flags say which local the first switch has filled: color, priority, or value when
    // both are false. color has no initial value and may be read only when isColor is set.
    GLushort *field = nullptr;
    GLint value = 0;
    GLfloat color[4];
    bool isColor = false, isPriority = false;
    GLfloat priority = 0.0f;
    switch (pname) {
    case GL_TEXTURE_MAG_FILTER:
    case GL_TEXTURE_MIN_FILTER:
    case GL_TEXTURE_WRAP_S:
    case GL_TEXTURE_WRAP_T:
    case GL_TEXTURE_WRAP_R_EXT: {
        // Tested before the null check below, so without the 3D extension the name gives an error
        // even when params is null.
        if (pname == GL_TEXTURE_WRAP_R_EXT && !gc->extensionFlags.texture3D) {
            __glSetError(gc, GL_INVALID_ENUM);
            return;
        }
        // A null pointer is ignored without an error, but only after target and name have passed;
        // a bad name is still reported.
        if (!params)
            return;
        value = enumOf(params[0]);
        bool ok;
        if (pname == GL_TEXTURE_MAG_FILTER)
            ok = value == GL_NEAREST || value == GL_LINEAR;
        else if (pname == GL_TEXTURE_MIN_FILTER)
            ok = isMinFilter(value);
        else
            ok = value == GL_CLAMP || value == GL_REPEAT;
        // The comparison is made on the full GLint, before the value is narrowed to GLushort for
        // the object. Without it 0x12601 would be cut to 0x2601 and be stored as GL_LINEAR.
        if (!ok) {
            __glSetError(gc, GL_INVALID_ENUM);
            return;
        }
        break;
    }
    case GL_TEXTURE_PRIORITY:
        if (!params)
            return;
        isPriority = true;
        // An integer priority is converted by value, not on the signed scale used for colours: 1
        // means 1.0.
        priority = __glClampTexPriority((GLfloat)params[0]);
        break;
    case GL_TEXTURE_BORDER_COLOR:
        if (!params)
            return;
        isColor = true;
        // Reads four elements of params, unlike the other names, which read one.
        clampColor(params, color);
        break;
    default:
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    TexObject *o = *slot;
    if (!o) {
        // The rasterizer could not make this target's default object.
        __glSetError(gc, GL_OUT_OF_MEMORY);
        return;
    }
    // Held until the function returns, so another context sees the four border components change
    // together, and the object's own Dirty bits are updated under the same lock.
    __glSharedObjectLock hold(gc);
    if (isColor) {
        o->BorderRed = color[0];
        o->BorderGreen = color[1];
        o->BorderBlue = color[2];
        o->BorderAlpha = color[3];
    } else if (isPriority) {
        o->Priority = priority;
    } else {
        // The default case stands for GL_TEXTURE_WRAP_R_EXT, the one remaining name the first
        // switch lets through to this branch. A name added there needs its own case here, or its
        // value would be written to WrapR.
        switch (pname) {
        case GL_TEXTURE_MAG_FILTER: field = &o->MagFilter; break;
        case GL_TEXTURE_MIN_FILTER: field = &o->MinFilter; break;
        case GL_TEXTURE_WRAP_S: field = &o->WrapS; break;
        case GL_TEXTURE_WRAP_T: field = &o->WrapT; break;
        default: field = &o->WrapR; break;
        }
        *field = (GLushort)value;
    }
    o->Dirty |= TEXOBJ_DIRTY_PARAMS;
    // The two marks have different reach: the one on the object goes with it to whichever context
    // binds it, while this one tells only the calling context's rasterizer. Both are set even if
    // the new value equals the old.
    gc->rasterContext->Misc.Dirty |= RDIRTY_Texture;
}

template <class T>
void texParameter(GLenum target, GLenum pname, T param)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    // Lets through only names that take one value. GL_TEXTURE_BORDER_COLOR must be refused here:
    // texParameterv would read four elements from &param, which points at a single one. The target
    // and the value itself are left for texParameterv to check.
    switch (pname) {
    case GL_TEXTURE_MAG_FILTER:
    case GL_TEXTURE_MIN_FILTER:
    case GL_TEXTURE_WRAP_S:
    case GL_TEXTURE_WRAP_T:
    case GL_TEXTURE_PRIORITY:
    case GL_TEXTURE_WRAP_R_EXT:
        texParameterv(target, pname, &param);
        return;
    default:
        __glSetError(gc, GL_INVALID_ENUM);
    }
}

// Takes no shared lock, unlike texParameterv: the environment is stored in this context's own
// record and not in an object other contexts can reach.
template <class T>
void texEnvv(GLenum target, GLenum pname, const T *params)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    if (target != GL_TEXTURE_ENV) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    TextureAttrs *ta = &gc->rasterContext->Attrs.Texture;
    switch (pname) {
    case GL_TEXTURE_ENV_MODE: {
        if (!params)
            return;
        GLint mode = enumOf(params[0]);
        // Tested before the store, so a refused mode leaves EnvMode unchanged. GL_ADD is not in
        // the list and gives GL_INVALID_ENUM.
        if (mode != GL_MODULATE && mode != GL_DECAL && mode != GL_BLEND && mode != GL_REPLACE) {
            __glSetError(gc, GL_INVALID_ENUM);
            return;
        }
        ta->EnvMode = (GLushort)mode;
        break;
    }
    case GL_TEXTURE_ENV_COLOR: {
        if (!params)
            return;
        GLfloat c[4];
        clampColor(params, c);
        ta->EnvRed = c[0];
        ta->EnvGreen = c[1];
        ta->EnvBlue = c[2];
        ta->EnvAlpha = c[3];
        break;
    }
    default:
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    gc->rasterContext->Misc.Dirty |= RDIRTY_Texture;
}

template <class T>
void texEnv(GLenum target, GLenum pname, T param)
{
    __GL_SETUP();
    __glDrawBuffered(gc);
    // GL_TEXTURE_ENV_COLOR is refused for the same reason as the border colour in texParameter: it
    // needs four values and only one was passed.
    if (pname != GL_TEXTURE_ENV_MODE) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    texEnvv(target, pname, &param);
}

// --- queries ----------------------------------------------------------------------

template <class T>
void putColor(const GLfloat c[4], T *params)
{
    // Has to be decided at compile time: the integer helper takes a GLint pointer, so this branch
    // would not compile for T = GLfloat. It undoes the scaling that the integer clampColor applies
    // on the way in.
    if constexpr (std::is_integral_v<T>) {
        const __glColor col = {c[0], c[1], c[2], c[3]};
        __glUnScaleColori(&col, params);
    } else {
        for (int i = 0; i < 4; i++)
            params[i] = c[i];
    }
}

template <class T>
void getTexParameter(GLenum target, GLenum pname, T *params)
{
    __GL_SETUP();
    TexObject **slot = objectSlot(gc, target);
    if (!slot) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    // Name and object are checked before the null test on params, so errors are recorded even when
    // there is nowhere to put an answer. GL_TEXTURE_RESIDENT is accepted here although no setter
    // takes it.
    switch (pname) {
    case GL_TEXTURE_MAG_FILTER:
    case GL_TEXTURE_MIN_FILTER:
    case GL_TEXTURE_WRAP_S:
    case GL_TEXTURE_WRAP_T:
    case GL_TEXTURE_PRIORITY:
    case GL_TEXTURE_BORDER_COLOR:
    case GL_TEXTURE_RESIDENT:
        break;
    case GL_TEXTURE_WRAP_R_EXT:
        if (gc->extensionFlags.texture3D)
            break;
        // Without the extension the name joins the unknown ones and gives GL_INVALID_ENUM.
        [[fallthrough]];
    default:
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    const TexObject *o = *slot;
    if (!o) {
        __glSetError(gc, GL_OUT_OF_MEMORY);
        return;
    }
    if (!params)
        return;
    __glSharedObjectLock hold(gc);
    switch (pname) {
    case GL_TEXTURE_MAG_FILTER: params[0] = (T)o->MagFilter; break;
    case GL_TEXTURE_MIN_FILTER: params[0] = (T)o->MinFilter; break;
    case GL_TEXTURE_WRAP_S: params[0] = (T)o->WrapS; break;
    case GL_TEXTURE_WRAP_T: params[0] = (T)o->WrapT; break;
    case GL_TEXTURE_WRAP_R_EXT: params[0] = (T)o->WrapR; break;
    case GL_TEXTURE_PRIORITY:
        if constexpr (std::is_integral_v<T>)
            params[0] = kgl_state::truncSat(o->Priority);
        else
            params[0] = o->Priority;
        break;
    case GL_TEXTURE_RESIDENT:
        // A rasterizer that leaves this method out is taken to say no, and the answer is GL_FALSE.
        // The cast is needed because the method takes a pointer to a non-const object.
        params[0] = (T)((gc->methods.IsTextureResident &&
                         gc->methods.IsTextureResident(gc->rasterContext, const_cast<TexObject *>(o)))
                            ? GL_TRUE
                            : GL_FALSE);
        break;
    // Only GL_TEXTURE_BORDER_COLOR gets here, since the first switch has turned away every name
    // without a case above. Copying the components into c puts them in the array form putColor
    // wants.
    default: {
        const GLfloat c[4] = {o->BorderRed, o->BorderGreen, o->BorderBlue, o->BorderAlpha};
        putColor(c, params);
        break;
    }
    }
}

// Reads the calling context's own record, so no shared lock is taken. Null params is ignored once
// target and name are known to be good.
template <class T>
void getTexEnv(GLenum target, GLenum pname, T *params)
{
    __GL_SETUP();
    if (target != GL_TEXTURE_ENV) {
        __glSetError(gc, GL_INVALID_ENUM);
        return;
    }
    const TextureAttrs *ta = &gc->rasterContext->Attrs.Texture;
    switch (pname) {
    case GL_TEXTURE_ENV_MODE:
        if (params)
            params[0] = (T)ta->EnvMode;
        return;
    case GL_TEXTURE_ENV_COLOR: {
        if (!params)
            return;
        const GLfloat c[4] = {ta->EnvRed, ta->EnvGreen, ta->EnvBlue, ta->EnvAlpha};
        putColor(c, params);
        return;
    }
    default:
        __glSetError(gc, GL_INVALID_ENUM);
    }
}

// Whether a level query accepts the target.
bool isLevelTarget(__glContextRec *gc, GLenum target)
{
    // Proxies are accepted here, though objectSlot refuses them: a proxy has level properties to
    // ask about but no parameters.
    switch (target) {
    case GL_TEXTURE_1D: case GL_PROXY_TEXTURE_1D:
    case GL_TEXTURE_2D: case GL_PROXY_TEXTURE_2D: return true;
    case GL_TEXTURE_3D_EXT: case GL_PROXY_TEXTURE_3D_EXT: return gc->extensionFlags.texture3D;
    default: return false;
    }
}

// Checks a level query: true to ask the rasterizer, false when refused
// (error recorded). The rasterizer, which keeps the images, answers every
// name, the height of a 1D level and the depth of a 1D or 2D one among
// them: 1 once the level has an image, 0 before, as the width.
bool levelQuery(__glContextRec *gc, GLenum target, GLint level, GLenum pname)
{
    // The level is judged before the target and the name, so a call that is wrong in several ways
    // records GL_INVALID_VALUE.
    if (level < 0 || (GLuint)level > gc->rasterContext->Properties.TextureLevelMax) {
        __glSetError(gc, GL_INVALID_VALUE);
        return false;
    }
    if (!isLevelTarget(gc, target)) {
        __glSetError(gc, GL_INVALID_ENUM);
        return false;
    }
    switch (pname) {
    case GL_TEXTURE_WIDTH:
    case GL_TEXTURE_HEIGHT:
    case GL_TEXTURE_COMPONENTS:
    case GL_TEXTURE_BORDER:
    case GL_TEXTURE_RED_SIZE: case GL_TEXTURE_GREEN_SIZE: case GL_TEXTURE_BLUE_SIZE:
    case GL_TEXTURE_ALPHA_SIZE: case GL_TEXTURE_LUMINANCE_SIZE: case GL_TEXTURE_INTENSITY_SIZE:
        return true;
    case GL_TEXTURE_DEPTH_EXT:
        if (gc->extensionFlags.texture3D)
            return true;
        break;
    default:
        break;
    }
    __glSetError(gc, GL_INVALID_ENUM);
    return false;
}

// Counts values, not bytes. A refused name gives the negated error code, -1280 for
// GL_INVALID_ENUM, so a caller can tell it from a count by its sign. There is no context here to
// ask, so GL_TEXTURE_WRAP_R_EXT counts as one value with or without the extension; texParameterv
// makes that check.
inline GLint texParameterSize(GLenum pname)
{
    switch (pname) {
    case GL_TEXTURE_BORDER_COLOR: return 4;
    case GL_TEXTURE_MAG_FILTER: case GL_TEXTURE_MIN_FILTER: case GL_TEXTURE_WRAP_S: case GL_TEXTURE_WRAP_T:
    case GL_TEXTURE_PRIORITY: case GL_TEXTURE_WRAP_R_EXT:
        return 1;
    default:
        return -GL_INVALID_ENUM;
    }
}

inline GLint texEnvSize(GLenum pname)
{
    switch (pname) {
    case GL_TEXTURE_ENV_MODE: return 1;
    case GL_TEXTURE_ENV_COLOR: return 4;
    default: return -GL_INVALID_ENUM;
    }
}

// The level queries: the rasterizer answers those levelQuery accepts.
template <class T>
void getTexLevelParameter(GLenum target, GLint level, GLenum pname, T *params)
{
    __GL_SETUP();
    // The order of the two tests matters: levelQuery runs first and records its error even if
    // params is null.
    if (!levelQuery(gc, target, level, pname) || !params)
        return;
    // The images belong to objects the share group may be changing, so the lock spans the
    // rasterizer's whole answer. If the rasterizer lacks the method, params stays untouched and no
    // error is recorded.
    __glSharedObjectLock hold(gc);
    if constexpr (std::is_integral_v<T>) {
        if (gc->methods.GetTexLevelParameteriv)
            gc->methods.GetTexLevelParameteriv(gc->rasterContext, target, level, pname, params);
    } else {
        if (gc->methods.GetTexLevelParameterfv)
            gc->methods.GetTexLevelParameterfv(gc->rasterContext, target, level, pname, params);
    }
}

} // namespace

extern "C" {

// In these entry points the type of the last argument picks the template instance: GLint or
// GLfloat decides how enums are converted and whether colours are scaled.
void _out_TexParameteri(GLenum target, GLenum pname, GLint param) { texParameter(target, pname, param); }
void _out_TexParameterf(GLenum target, GLenum pname, GLfloat param) { texParameter(target, pname, param); }
void _out_TexParameteriv(GLenum target, GLenum pname, const GLint *params) { texParameterv(target, pname, params); }
void _out_TexParameterfv(GLenum target, GLenum pname, const GLfloat *params) { texParameterv(target, pname, params); }

void _out_TexEnvi(GLenum target, GLenum pname, GLint param) { texEnv(target, pname, param); }
void _out_TexEnvf(GLenum target, GLenum pname, GLfloat param) { texEnv(target, pname, param); }
void _out_TexEnviv(GLenum target, GLenum pname, const GLint *params) { texEnvv(target, pname, params); }
void _out_TexEnvfv(GLenum target, GLenum pname, const GLfloat *params) { texEnvv(target, pname, params); }

void _out_GetTexParameteriv(GLenum target, GLenum pname, GLint *params) { getTexParameter(target, pname, params); }
void _out_GetTexParameterfv(GLenum target, GLenum pname, GLfloat *params) { getTexParameter(target, pname, params); }
void _out_GetTexEnviv(GLenum target, GLenum pname, GLint *params) { getTexEnv(target, pname, params); }
void _out_GetTexEnvfv(GLenum target, GLenum pname, GLfloat *params) { getTexEnv(target, pname, params); }

void _out_GetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint *params)
{
    getTexLevelParameter(target, level, pname, params);
}

void _out_GetTexLevelParameterfv(GLenum target, GLint level, GLenum pname, GLfloat *params)
{
    getTexLevelParameter(target, level, pname, params);
}

// The integer and float forms share one answer because the result is a number of elements,
// whatever their type.
GLint __glTexParameterfv_size(GLenum pname) { return texParameterSize(pname); }
GLint __glTexParameteriv_size(GLenum pname) { return texParameterSize(pname); }
GLint __glTexEnvfv_size(GLenum pname) { return texEnvSize(pname); }
GLint __glTexEnviv_size(GLenum pname) { return texEnvSize(pname); }

} // extern "C"
