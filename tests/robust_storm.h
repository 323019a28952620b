// What the storms of odd arguments share: a generator of the values a
// careless or hostile program might send, each gl entry point called with
// them, and the resets that keep a storm inside its client buffer. Each
// storm names the values it draws from; the drawing is one code, so that
// a seed gives the same calls wherever it runs.
#ifndef KELPAN_TESTS_ROBUST_STORM_H
#define KELPAN_TESTS_ROBUST_STORM_H

#include <GL/gl.h>

#include "kelpan/slots.h"

#include <cstddef>
#include <initializer_list>
#include <limits>
#include <random>
#include <span>
#include <type_traits>

namespace robust {

// Big enough for any answer the small sizes below can produce; reads of
// client data stay inside it too.
alignas(16) inline unsigned char gClient[1 << 16];

// The values of one storm. Floats and doubles come from `reals`; enums,
// masks, names and counts all arrive as unsigned words, from `words`;
// shorts and bytes from `smalls`, then the largest and the smallest of
// their type.
struct Values {
    std::span<const double> reals;
    std::span<const GLuint> words;
    std::span<const int> smalls;
};

struct Gen {
    std::mt19937 rng;
    const Values &values;
    Gen(unsigned seed, const Values &v) : rng(seed), values(v) {}

    template <typename T>
    T pick(std::initializer_list<T> v)
    {
        return v.begin()[rng() % v.size()];
    }

    template <typename T>
    T get()
    {
        if constexpr (std::is_pointer_v<T>) {
            return reinterpret_cast<T>(gClient);
        } else if constexpr (std::is_same_v<T, GLfloat> || std::is_same_v<T, GLdouble>) {
            return (T)values.reals[rng() % values.reals.size()];
        } else if constexpr (std::is_same_v<T, GLuint>) {
            return values.words[rng() % values.words.size()];
        } else if constexpr (std::is_same_v<T, GLint>) {
            // GLint and GLsizei are one type: sizes stay small, so that a size the
            // library accepts never outgrows the client buffer.
            return pick<GLint>({-1, 0, 1, 2, 3, 7, std::numeric_limits<GLint>::min()});
        } else if constexpr (std::is_same_v<T, GLshort> || std::is_same_v<T, GLbyte>) {
            const size_t n = values.smalls.size();
            const size_t k = rng() % (n + 2);
            return k < n ? (T)values.smalls[k] : k == n ? std::numeric_limits<T>::max() : std::numeric_limits<T>::min();
        } else {
            return pick<T>({0, 1, 2, std::numeric_limits<T>::max()});
        }
    }

    template <typename R, typename... A>
    void call(R (*f)(A...))
    {
        f(get<A>()...);
    }
};

// Every entry point of the API, by its slot.
struct Entry {
    int slot;
    void (*run)(Gen &);
};

#define KGL_ROBUST_ENTRY_(index, Name, glname, Ret, params, args, flags) \
    KGL_IF_API(flags, Entry{index, [](Gen &g) { g.call(&glname); }},)
inline const Entry kEntries[] = {KGL_SLOTS(KGL_ROBUST_ENTRY_)};
#undef KGL_ROBUST_ENTRY_

// The array drawing entries read client memory at the element numbers they
// are given, which no library can check: the array tests storm them with
// numbers inside their arrays (tests/array/api_array_robust.cpp).
constexpr bool drawsArrays(int slot) { return slot == 333 || slot == 334 || slot == 346 || slot == 349 || slot == 350; }

// Keeps the pixel store sane: large row lengths or skips would make any
// later image larger than the client buffer.
inline void resetPixelStore()
{
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_PACK_SKIP_ROWS, 0);
    glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
    glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
    glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
}

} // namespace robust

#endif
