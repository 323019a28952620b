// Seed tables of the reciprocal square root and the callable forms of the
// matrix and vector routines.
#include "kelpan/matrix_math.h"
#include "pipe.h"

#include <cmath>
#include <cstdint>

namespace {

// Exponent of the seed for biased exponent e: half the negated unbiased
// exponent, rebiased, (380 - e) >> 1.
constexpr GLubyte exponentEntry(unsigned e) { return static_cast<GLubyte>((380u - e) >> 1); }

// Mantissa of the seed for index i (bit 8: low exponent bit, bits 0-7: top
// mantissa bits).  With x = 1 + (i & 0xFF)/256, doubled when bit 8 is clear,
// the entry is round(frac(2/sqrt(x)) * 256) << 15.  2/sqrt(x) lies in [1, 2)
// for x in (1, 4], so the byte is round(512/sqrt(x)) - 256; with
// q = 256x = s(256 + j), 512/sqrt(x) = 8192/sqrt(q), and its rounding is the
// largest k with (2k - 1)^2 q <= 2^28, found in exact integer arithmetic (no
// tie can occur: 2^28 has no odd square factor above 1).  For x = 1 the
// byte would be 256, so entry 256 holds the largest mantissa instead.
constexpr GLuint mantissaEntry(unsigned i)
{
    if (i == 256)
        return 0x7FFFFFu;
    const std::uint64_t q = ((i & 0x100u) ? 1u : 2u) * (256u + (i & 0xFFu));
    std::uint64_t k = 512;
    while ((2 * k - 1) * (2 * k - 1) * q > (std::uint64_t{1} << 28))
        --k;
    return static_cast<GLuint>(k - 256) << 15;
}

} // namespace

extern "C" {

constinit const GLubyte ExponentTBL[256] = {KGL_UNROLL_256(exponentEntry, 0u)};

constinit const GLuint MantissaTBL[512] = {KGL_UNROLL_512(mantissaEntry, 0u)};

void __glMakeIdentity(__glMatrixRec *m) { inlineMakeIdentity(m); }

void __glCopyMatrix(const __glMatrixRec *src, __glMatrixRec *dst) { *dst = *src; }

void __glMultMatrix(const __glMatrixRec *a, const __glMatrixRec *b, __glMatrixRec *out)
{
    inlineMultMatrix(a, b, out);
}

GLboolean __glInvertMatrix(const __glMatrixRec *m, __glMatrixRec *out)
{
    return inlineInvertMatrix(m, out);
}

void __glTransposeMatrix(const __glMatrixRec *m, __glMatrixRec *out)
{
    inlineTransposeMatrix(m, out);
}

// The squared length is formed in double: in float it overflows for
// lengths above about 1.8e19 and underflows below about 1e-19, which would
// turn a perfectly usable vector (a rotation axis, say) into zeros or NaNs.
__glFloat __glNormalize(const __glFloat v[3], __glFloat out[3])
{
    const double x = v[0], y = v[1], z = v[2];
    const double d = x * x + y * y + z * z;
    if (d <= 0.0) {
        out[0] = out[1] = out[2] = 0.0f;
        return 0.0f;
    }
    if (d == 1.0) {
        out[0] = v[0];
        out[1] = v[1];
        out[2] = v[2];
        return 1.0f;
    }
    const double len = std::sqrt(d);
    out[0] = static_cast<__glFloat>(x / len);
    out[1] = static_cast<__glFloat>(y / len);
    out[2] = static_cast<__glFloat>(z / len);
    return static_cast<__glFloat>(1.0 / len);
}

} // extern "C"

static_assert(exponentEntry(0) == 190 && exponentEntry(1) == 189 && exponentEntry(2) == 189 &&
              exponentEntry(3) == 188);
static_assert(mantissaEntry(0) == 0x350000 && mantissaEntry(1) == 0x348000 &&
              mantissaEntry(2) == 0x348000 && mantissaEntry(3) == 0x340000);
static_assert(mantissaEntry(257) == 0x7F8000);
