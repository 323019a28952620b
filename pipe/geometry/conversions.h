/* Conversions of attribute values shared by the immediate entries and the
 * vertex arrays, so that the same value gives the same bits on every path. */
#ifndef KELPAN_GEOMETRY_CONVERSIONS_H
#define KELPAN_GEOMETRY_CONVERSIONS_H

#include "kelpan/context.h"

#include <bit>
#include <cstdint>
#include <type_traits>

namespace kgl_conv {

// n / 255 for a byte n, as the pipeline computes it.
constexpr __glFloat kByteScale = 0.003921569f;
// 1 / (2^16 - 1) and 1 / (2^32 - 1): the largest value maps to exactly 1.
constexpr double kShortScale = 1.5259021893143654e-05;
constexpr double kIntScale = 1.0 / 4294967295.0;

// Per component type: whether it is a float type, its quantisation to a
// byte (the _RGB and _lit entries) and its exact conversion to float (the
// _cmap entries). Shifts are done on unsigned or non-negative values only.
template <class T>
struct Comp;

template <>
struct Comp<GLubyte> {
    static constexpr bool isFloat = false;
    static GLuint byte(GLubyte v) { return v; }
    static __glFloat exact(GLubyte v) { return (__glFloat)v / 255.0f; }
};
template <>
struct Comp<GLbyte> {
    static constexpr bool isFloat = false;
    static GLuint byte(GLbyte v) { return v < 0 ? 0u : 2u * (GLuint)v + 1u; }
    static __glFloat exact(GLbyte v) { return (__glFloat)(2 * (GLint)v + 1) / 255.0f; }
};
template <>
struct Comp<GLushort> {
    static constexpr bool isFloat = false;
    static GLuint byte(GLushort v) { return (GLuint)v >> 8; }
    static __glFloat exact(GLushort v) { return (__glFloat)((double)v * kShortScale); }
};
template <>
struct Comp<GLshort> {
    static constexpr bool isFloat = false;
    static GLuint byte(GLshort v) { return v < 0 ? 0u : (GLuint)v >> 7; }
    static __glFloat exact(GLshort v) { return (__glFloat)((2.0 * v + 1.0) * kShortScale); }
};
template <>
struct Comp<GLuint> {
    static constexpr bool isFloat = false;
    static GLuint byte(GLuint v) { return v >> 24; }
    static __glFloat exact(GLuint v) { return (__glFloat)((double)v * kIntScale); }
};
template <>
struct Comp<GLint> {
    static constexpr bool isFloat = false;
    static GLuint byte(GLint v) { return v < 0 ? 0u : (GLuint)v >> 23; }
    static __glFloat exact(GLint v) { return (__glFloat)((2.0 * v + 1.0) * kIntScale); }
};
template <>
struct Comp<GLfloat> {
    static constexpr bool isFloat = true;
    static __glFloat exact(GLfloat v) { return v; }
};
template <>
struct Comp<GLdouble> {
    static constexpr bool isFloat = true;
    static __glFloat exact(GLdouble v) { return (__glFloat)v; }
};

// The index in 12.4 fixed point. Integers shift the whole word; floats
// round 16v to nearest through the mantissa of 16v + 1.25 * 2^23 and keep
// its low 16 bits. NaN gives index 0.
template <class T>
[[gnu::always_inline]] inline GLuint fixedIndex(T v)
{
    if constexpr (std::is_floating_point_v<T>) {
        __glFloat f = (__glFloat)v;
        if (f != f)
            f = 0.0f;
        const __glFloat t = f * 16.0f + 10485760.0f;
        return std::bit_cast<std::uint32_t>(t) & 0xFFFFu;
    } else {
        return (GLuint)v << 4;
    }
}

// Normal components: floats as they are, signed integers by the GL 1.1
// mapping (2v + 1) / (2^b - 1), so the extremes map to exactly -1 and 1.
template <class T>
[[gnu::always_inline]] inline __glFloat normalComp(T v)
{
    if constexpr (std::is_same_v<T, GLbyte>)
        return (__glFloat)(2 * (GLint)v + 1) * 0.003921569f;
    else if constexpr (std::is_same_v<T, GLshort>)
        return (__glFloat)((2.0 * v + 1.0) * 1.5259021893143654e-05);
    else if constexpr (std::is_same_v<T, GLint>)
        return (__glFloat)((2.0L * v + 1.0L) / 4294967295.0L);
    else
        return (__glFloat)v;
}

} // namespace kgl_conv

#endif
