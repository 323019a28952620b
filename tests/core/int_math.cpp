// Matrix, vector and colour routines, checked against independent formulas
// in double precision.
#include "kelpan/matrix_math.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <utility>

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

// Building floats from raw bits gives the tests exact NaN payloads and denormals, and lets sweeps
// step through neighbouring values; floatFromBits(1) is the smallest denormal.
float floatFromBits(std::uint32_t u) { return std::bit_cast<float>(u); }

using Mat = __glMatrixRec;
using DMat = double[4][4];

// Takes the 16 values row by row, so v[12..14] land in matrix[3][0..2], the translation row.
Mat makeMat(const float (&v)[16])
{
    Mat m{};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m.matrix[r][c] = v[4 * r + c];
    // The flag has to be recomputed after the entries are written, because the transforms trust it
    // and skip the w column when it is set.
    CalcWColFlag(&m);
    return m;
}

Mat randomMat(std::mt19937 &rng, float lo, float hi)
{
    std::uniform_real_distribution<float> d(lo, hi);
    Mat m{};
    for (auto &row : m.matrix)
        for (float &e : row)
            e = d(rng);
    CalcWColFlag(&m);
    return m;
}

// Diagonally dominant, hence well conditioned; rows optionally permuted so
// that the elimination has to pivot.
Mat wellConditioned(std::mt19937 &rng, bool permute)
{
    Mat m = randomMat(rng, -1.0f, 1.0f);
    // Moves each diagonal entry away from zero: 0.3 becomes 5.3 and -0.3 becomes -5.3. Its
    // magnitude is then at least 5, while the other three entries of the row add up to at most 3.
    for (int i = 0; i < 4; ++i)
        m.matrix[i][i] += (m.matrix[i][i] < 0 ? -5.0f : 5.0f);
    if (permute) {
        std::uniform_int_distribution<int> pick(1, 3);
        int j = pick(rng);
        for (int c = 0; c < 4; ++c)
            std::swap(m.matrix[0][c], m.matrix[j][c]);
    }
    // The diagonal shift and the row swap may both have changed column 3, so the flag set by
    // randomMat no longer counts.
    CalcWColFlag(&m);
    return m;
}

// Widening float to double is exact, so the references start from the same numbers the tested code
// sees.
void toDouble(const Mat &m, DMat out)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[r][c] = m.matrix[r][c];
}

// Determinant of the 3x3 matrix left when one row and one column are dropped. r and c walk the
// source while i and j walk the packed copy; with skipR = 1, rows 0, 2 and 3 land in s[0], s[1]
// and s[2].
double det3(const DMat a, int skipR, int skipC)
{
    double s[3][3];
    for (int r = 0, i = 0; r < 4; ++r) {
        if (r == skipR)
            continue;
        for (int c = 0, j = 0; c < 4; ++c) {
            if (c == skipC)
                continue;
            s[i][j++] = a[r][c];
        }
        // Reached only for kept rows, since the continue above jumps past it; otherwise a skipped
        // row would leave a gap in s.
        ++i;
    }
    return s[0][0] * (s[1][1] * s[2][2] - s[1][2] * s[2][1]) -
           s[0][1] * (s[1][0] * s[2][2] - s[1][2] * s[2][0]) +
           s[0][2] * (s[1][0] * s[2][1] - s[1][1] * s[2][0]);
}

// Inverse by the adjugate: a method independent of the elimination.
void invertDouble(const DMat a, DMat out)
{
    // Expands the determinant along row 0 with alternating signs. It is divided by below, so the
    // input must be invertible.
    double det = 0;
    for (int c = 0; c < 4; ++c)
        det += ((c & 1) ? -1.0 : 1.0) * a[0][c] * det3(a, 0, c);
    // The cofactor of (r, c) is stored at (c, r), which is the transpose the adjugate needs. a is
    // still read after out is first written, so the two must be different arrays.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[c][r] = (((r + c) & 1) ? -1.0 : 1.0) * det3(a, r, c) / det;
}

// Largest magnitude in the matrix, used to scale tolerances so that an entry near zero is not
// judged against its own tiny size. A NaN entry is passed over, because m < NaN is false.
double maxAbs(const DMat a)
{
    double m = 0;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m = std::max(m, std::fabs(a[r][c]));
    return m;
}

// --- Seed tables ---------------------------------------------------------

TEST(MathTables, SpotValues)
{
    // The shift rounds down, so neighbouring exponents can share an entry: (380 - 1) >> 1 and (380
    // - 2) >> 1 are both 189.
    EXPECT_EQ(ExponentTBL[0], 190);
    EXPECT_EQ(ExponentTBL[1], 189);
    EXPECT_EQ(ExponentTBL[2], 189);
    EXPECT_EQ(ExponentTBL[3], 188);
    EXPECT_EQ(ExponentTBL[255], (380 - 255) >> 1);
    EXPECT_EQ(MantissaTBL[0], 0x350000u);
    EXPECT_EQ(MantissaTBL[1], 0x348000u);
    EXPECT_EQ(MantissaTBL[2], 0x348000u);
    EXPECT_EQ(MantissaTBL[3], 0x340000u);
    EXPECT_EQ(MantissaTBL[256], 0x7FFFFFu);
    EXPECT_EQ(MantissaTBL[257], 0x7F8000u);
}

TEST(MathTables, EveryEntryMatchesDefinition)
{
    for (int e = 0; e < 256; ++e)
        EXPECT_EQ(ExponentTBL[e], (380 - e) >> 1) << e;
    for (int i = 0; i < 512; ++i) {
        // Here x is 1 and q is exactly 2, so the fraction would wrap to 0. The table holds
        // 0x7FFFFF instead, the largest fraction below 2, which SpotValues checks.
        if (i == 256)
            continue;
        // The low eight bits give x in [1, 2), and a clear bit 8 doubles it. Entry 0 has x = 2: 2
        // / sqrt(2) = 1.41421, and 0.41421 * 256 rounds to 106 = 0x6A, which shifted left by 15 is
        // 0x350000.
        double x = 1.0 + (i & 0xFF) / 256.0;
        if (!(i & 0x100))
            x *= 2.0;
        const double q = 2.0 / std::sqrt(x);
        const auto byte = static_cast<std::uint32_t>(std::round((q - std::floor(q)) * 256.0));
        EXPECT_EQ(MantissaTBL[i], byte << 15) << i;
        // Only the top eight of the 23 mantissa bits may be set; entry 256 is the one exception.
        EXPECT_EQ(MantissaTBL[i] & ~0x7F8000u, 0u) << i;
    }
}

// --- Colour packing ------------------------------------------------------

TEST(MathColor, PackedColorLayout)
{
    // Four different byte values are used so that any two swapped channels show up.
    PackedColorPipe p;
    p.Pack = 0xAABBCCDDu;
    EXPECT_EQ(p.Bands.Alpha, 0xAA);
    EXPECT_EQ(p.Bands.Red, 0xBB);
    EXPECT_EQ(p.Bands.Green, 0xCC);
    EXPECT_EQ(p.Bands.Blue, 0xDD);
}

// Packed words of the plain family for selected inputs, including the
// non-finite and huge ones that the bare clamp formula gets wrong.
TEST(MathColor, PlainPackerCases)
{
    // The low byte of this NaN is 0xFF, so a packer that lifted a byte straight from the bits
    // would give 255 rather than the expected 0.
    const float nanPayload = floatFromBits(0x7FC000FFu);
    const float negNan = floatFromBits(0xFFC00001u);
    struct Case {
        float c;
        GLuint byte;
    } cases[] = {
        {0.0f, 0},         {1.0f, 255},      {0.5f, 128} /* 127.5 ties to even */,
        {-0.0f, 0},        {1.5f, 255},      {-1.0f, 0},
        {2.0f, 255},       {-2.0f, 0},       {1e7f, 255},
        {16777218.0f, 255}, {1e30f, 255},     {-1e30f, 0},
        {kInf, 255},       {-kInf, 0},       {std::numeric_limits<float>::quiet_NaN(), 0},
        {nanPayload, 0},   {negNan, 0},      {floatFromBits(1), 0} /* denormal */,
        {std::numeric_limits<float>::max(), 255},
    };
    // Each value goes through one channel at a time with the others at zero. Comparing the whole
    // word therefore also catches a result that spills into a neighbouring byte.
    for (const Case &k : cases) {
        // The bits are printed as well because the NaN cases can look alike as decimal text.
        SCOPED_TRACE(testing::Message() << "c = " << k.c << " bits 0x" << std::hex
                                        << std::bit_cast<std::uint32_t>(k.c));
        EXPECT_EQ(ClampPackColor3(k.c, 0, 0), k.byte << 16);
        EXPECT_EQ(ClampPackColor3(0, k.c, 0), k.byte << 8);
        EXPECT_EQ(ClampPackColor3(0, 0, k.c), k.byte);
        EXPECT_EQ(ClampPackColor4(0, 0, 0, k.c), k.byte << 24);
        EXPECT_EQ(ClampPackColor3MaxAlpha(k.c, 0, 0), 0xFF000000u | k.byte << 16);
    }
    // Alpha is the last argument but the top byte: 1.5 clamps to FF in red, 0.5 gives 80 in green,
    // -1 gives 00 in blue and alpha 1 gives FF.
    EXPECT_EQ(ClampPackColor4(1.5f, 0.5f, -1.0f, 1.0f), 0xFFFF8000u);
    EXPECT_EQ(ClampPackColor3(1.0f, 0.0f, 0.0f), 0x00FF0000u);
    EXPECT_EQ(ClampPackColor3MaxAlpha(0.0f, 1.0f, 0.0f), 0xFF00FF00u);
}

// Over [0, 1] the plain packer is 255c rounded to nearest: exactly, except
// within a hair of a half, where the clamp's float arithmetic may round the
// other way; never by more than one.
TEST(MathColor, PlainPackerRoundsToNearest)
{
    // Positive floats sort in the same order as their bits, and 0x3F800000 is 1.0f, so this walks
    // up from 0 to 1. The step of 61 keeps it to about 17 million samples.
    for (std::uint32_t bits = 0; bits <= 0x3F800000u; bits += 61) {
        const float c = floatFromBits(bits);
        // Exact in double: a 24-bit mantissa times the 8-bit 255 needs at most 32 bits.
        const double exact = 255.0 * c;
        const double ref = std::nearbyint(exact);
        const auto got = static_cast<double>(ClampPackColor3(0, 0, c));
        // Distance of the fractional part from one half: 0 for 127.5 and 0.25 for 127.25.
        const double toHalf = std::fabs(exact - std::floor(exact) - 0.5);
        if (toHalf > 1e-5) {
            ASSERT_EQ(got, ref) << c;
        } else {
            ASSERT_LE(std::fabs(got - ref), 1.0) << c;
        }
    }
    // The float nearest n/255 packs to n for every byte.
    for (int n = 0; n < 256; ++n)
        EXPECT_EQ(ClampPackColor3(0, 0, static_cast<float>(n / 255.0)), static_cast<GLuint>(n));
}

TEST(MathColor, PreScaledPacker)
{
    struct Case {
        float c;
        GLuint plain, sat;
    } cases[] = {
        {0.0f, 0, 0},       {0.5f, 0, 1} /* ties: even vs up */,
        {1.5f, 2, 2},       {2.5f, 2, 3},
        {127.5f, 128, 128}, {254.5f, 254, 255},
        {255.0f, 255, 255}, {255.4f, 255, 255},
        {300.0f, 255, 255}, {1e30f, 255, 255},
        {-1.0f, 0, 0},      {-1e30f, 0, 0},
        {0.500001f, 1, 1},  {kInf, 255, 255},
        {-kInf, 0, 0},      {std::numeric_limits<float>::quiet_NaN(), 0, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "c = " << k.c);
        EXPECT_EQ(ClampPackColor3PreScaled(k.c, 0, 0), k.plain << 16);
        EXPECT_EQ(ClampPackColor3PreScaled(0, 0, k.c), k.plain);
        EXPECT_EQ(ClampPackColor3PreScaled_Sat(k.c, 0, 0), k.sat << 16);
        EXPECT_EQ(ClampPackColor3PreScaled_Sat(0, 0, k.c), k.sat);
    }
    // 0x437F0000 is 255.0f, so the sweep covers the range where no clamping takes place.
    for (std::uint32_t bits = 0; bits <= 0x437F0000u; bits += 4099) {
        const float c = floatFromBits(bits);
        ASSERT_EQ(ClampPackColor3PreScaled(c, 0, 0) >> 16, static_cast<GLuint>(std::nearbyint(c)))
            << c;
        // The half is added in double on purpose. For the float just below 0.5, a float addition
        // would round up to 1.0 and the reference would be 1 instead of 0.
        ASSERT_EQ(ClampPackColor3PreScaled_Sat(c, 0, 0) >> 16,
                  static_cast<GLuint>(std::floor(static_cast<double>(c) + 0.5)))
            << c;
    }
}

// Just outside the range, 1.0001 and -0.0001 must clamp to 255 and 0, and a NaN of either sign
// must pack to 0.
TEST(MathColor, SatPackerCases)
{
    struct Case {
        float c;
        GLuint byte;
    } cases[] = {
        {0.0f, 0},   {1.0f, 255},  {0.5f, 128},  {-0.0f, 0},
        {1.5f, 255}, {-1.0f, 0},   {1.0001f, 255}, {-0.0001f, 0},
        {1e30f, 255}, {-1e30f, 0}, {kInf, 255},  {-kInf, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0}, {floatFromBits(0xFFC00001u), 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(testing::Message() << "c = " << k.c);
        EXPECT_EQ(ClampPackColor4_Sat(k.c, 0, 0, 0), k.byte << 16);
        EXPECT_EQ(ClampPackColor4_Sat(0, k.c, 0, 0), k.byte << 8);
        EXPECT_EQ(ClampPackColor4_Sat(0, 0, k.c, 0), k.byte);
        EXPECT_EQ(ClampPackColor4_Sat(0, 0, 0, k.c), k.byte << 24);
        EXPECT_EQ(ClampPackColor3_Sat(k.c, 0, 0), k.byte << 16);
        EXPECT_EQ(ClampPackColor3MaxAlpha_Sat(0, 0, k.c), 0xFF000000u | k.byte);
    }
    EXPECT_EQ(ClampPackColor4_Sat(1.5f, 0.5f, -1.0f, 1.0f), 0xFFFF8000u);
    EXPECT_EQ(ClampPackColor3_Sat(1.0f, 0.0f, 0.0f), 0x00FF0000u);
}

// The _Sat packer is the plain one: every path packs a colour to the same
// byte, ties of 255c included.
TEST(MathColor, SatPackerAgreesWithPlain)
{
    for (std::uint32_t bits = 0; bits <= 0x3F800000u; bits += 61) {
        const float c = floatFromBits(bits);
        // The three comparisons share out the channels: red here, then green with alpha, then
        // blue. In [0, 1] only c = 0.5 makes 255c an exact half, and both case tables expect 128
        // for it.
        ASSERT_EQ(ClampPackColor3MaxAlpha_Sat(c, 0, 0), ClampPackColor3MaxAlpha(c, 0, 0)) << c;
        ASSERT_EQ(ClampPackColor4_Sat(0, c, 0, c), ClampPackColor4(0, c, 0, c)) << c;
        ASSERT_EQ(ClampPackColor3_Sat(0, 0, c), ClampPackColor3(0, 0, c)) << c;
    }
}

// --- Normalisation -------------------------------------------------------

// One Newton step from a seed good to about 2^-8 leaves a relative error of
// about 1.5 * 2^-16; allow for the float arithmetic around it.
constexpr double kNewtonRel = 3e-5;

TEST(MathNormalize, ThreeFourZero)
{
    __glCoord3 v{3.0f, 4.0f, 0.0f}, out{};
    // inlineNormalize returns the length itself, here 5, whereas __glNormalize further down
    // returns its reciprocal.
    const float len = inlineNormalize(&v, &out);
    EXPECT_NEAR(len, 5.0, 5.0 * kNewtonRel);
    EXPECT_NEAR(out.x, 0.6, kNewtonRel);
    EXPECT_NEAR(out.y, 0.8, kNewtonRel);
    EXPECT_EQ(out.z, 0.0f);

    // In place, through the float-array and four-component forms.
    float a[3] = {3.0f, 4.0f, 0.0f};
    EXPECT_NEAR(inlineNormalize(a, a), 5.0, 5.0 * kNewtonRel);
    EXPECT_NEAR(a[0], 0.6, kNewtonRel);
    // w must stay out of the length: (0, -3, 4) has length 5, and counting the 7 would spoil both
    // expected components.
    __glCoord e{0.0f, -3.0f, 4.0f, 7.0f};
    inlineNormalize(&e, &e);
    EXPECT_NEAR(e.y, -0.6, kNewtonRel);
    EXPECT_NEAR(e.z, 0.8, kNewtonRel);
    EXPECT_EQ(e.w, 7.0f); // untouched
}

TEST(MathNormalize, RandomVectorsAgainstDouble)
{
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> comp(-1.0f, 1.0f);
    // Scales from 2^-60 to 2^60 keep the squared length below 3 * 2^120, so it cannot overflow a
    // float. Small components can still push it under the normal range, which the check below
    // filters out.
    std::uniform_int_distribution<int> expo(-60, 60);
    double worst = 0;
    for (int i = 0; i < 200000; ++i) {
        const float scale = std::ldexp(1.0f, expo(rng));
        __glCoord3 v{comp(rng) * scale, comp(rng) * scale, comp(rng) * scale}, out{};
        const double dx = v.x, dy = v.y, dz = v.z;
        const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
        // The seed tables serve normal squared lengths; denormal ones (a
        // length below about 1e-19) are outside the routine's domain.
        if (len * len < 4.0 * std::numeric_limits<float>::min())
            continue;
        const double got = inlineNormalize(&v, &out);
        worst = std::max(worst, std::fabs(got - len) / len);
        // The length is held to a relative error, but the components to an absolute one, since
        // those of a unit vector are at most 1 and may be close to zero.
        ASSERT_LE(std::fabs(got - len), kNewtonRel * len) << i;
        ASSERT_LE(std::fabs(out.x - dx / len), kNewtonRel) << i;
        ASSERT_LE(std::fabs(out.y - dy / len), kNewtonRel) << i;
        ASSERT_LE(std::fabs(out.z - dz / len), kNewtonRel) << i;
    }
    // std::to_string prints six decimals, so a worst error of 2.3e-5 is recorded as 0.000023.
    RecordProperty("worst_relative_error", std::to_string(worst));
}

// A NaN component with its sign bit set makes the squared length's top bits
// 0x1FF; the exponent lookup must stay inside its 256-entry table.
TEST(MathNormalize, NaNStaysInsideTables)
{
    __glCoord3 v{floatFromBits(0xFFC00000u), 1.0f, 0.0f}, out{};
    const float len = inlineNormalize(&v, &out);
    EXPECT_TRUE(std::isnan(len));
}

TEST(MathNormalize, CallableFormEdges)
{
    // Filled with 9 so that the zeros checked below prove that the zero-vector path writes its
    // output.
    float out[3] = {9, 9, 9};
    const float zero[3] = {0, 0, 0};
    EXPECT_EQ(__glNormalize(zero, out), 0.0f);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out[2], 0.0f);

    // Exactly unit: copied, result 1.
    const float units[][3] = {{0, 0, 1}, {-1, 0, 0}, {0, -1, 0}};
    for (const auto &u : units) {
        // The byte comparison asks for an untouched copy; a result that was merely scaled and
        // close to unit length would not pass.
        EXPECT_EQ(__glNormalize(u, out), 1.0f);
        EXPECT_EQ(std::memcmp(out, u, sizeof out), 0);
    }

    // General: a true square root, result 1/|v|.
    const float v[3] = {3, 4, 0};
    // The result is 1/5 = 0.2. EXPECT_FLOAT_EQ allows 4 units in the last place, far tighter than
    // kNewtonRel, so a single step from the seed tables would not be enough here.
    EXPECT_FLOAT_EQ(__glNormalize(v, out), 0.2f);
    EXPECT_FLOAT_EQ(out[0], 0.6f);
    EXPECT_FLOAT_EQ(out[1], 0.8f);
    EXPECT_EQ(out[2], 0.0f);

    // Lengths whose square leaves the float range still normalise.
    const float tiny[3] = {1e-25f, 0, 0};
    // 1e-25 squared is 1e-50, below the smallest float denormal, so a squared length kept in float
    // would become 0 and the vector would look empty.
    __glNormalize(tiny, out);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    const float huge[3] = {3e20f, -4e20f, 0};
    // 4e20 squared is 1.6e41, beyond the float maximum of about 3.4e38. The length is 5e20, hence
    // the result 2e-21.
    EXPECT_FLOAT_EQ(__glNormalize(huge, out), 2e-21f);
    EXPECT_FLOAT_EQ(out[0], 0.6f);
    EXPECT_FLOAT_EQ(out[1], -0.8f);

    // In place.
    float w[3] = {0, 0, -2};
    __glNormalize(w, w);
    EXPECT_EQ(w[2], -1.0f);
}

// --- Matrices ------------------------------------------------------------

TEST(MathMatrix, WColumnFlagIsExact)
{
    // The test for the column (0, 0, 0, 1) has no tolerance: the floats next to 1 on either side
    // clear the flag, as does a single 1e-30, while -0.0 counts as zero.
    struct Case {
        float c0, c1, c2, c3;
        bool set;
    } cases[] = {
        {0, 0, 0, 1, true},
        {-0.0f, 0, -0.0f, 1, true},
        {0, 0, 0, 1.0000001f, false},
        {0, 0, 0, 0.99999994f, false},
        {1e-30f, 0, 0, 1, false},
        {0, 0, -1, 0, false},
        {0, 0, 0, std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const Case &k : cases) {
        Mat m;
        inlineMakeIdentity(&m);
        m.matrix[0][3] = k.c0;
        m.matrix[1][3] = k.c1;
        m.matrix[2][3] = k.c2;
        m.matrix[3][3] = k.c3;
        m.matrix[3][0] = 5; // other columns do not matter
        // Starts from the opposite of the expected answer, so a CalcWColFlag that left the field
        // alone would fail.
        m.wColIs0001 = !k.set;
        CalcWColFlag(&m);
        EXPECT_EQ(m.wColIs0001 != 0, k.set) << k.c0 << ' ' << k.c3;
    }
    Mat id;
    __glMakeIdentity(&id);
    EXPECT_TRUE(id.wColIs0001);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(id.matrix[r][c], r == c ? 1.0f : 0.0f);
}

TEST(MathMatrix, MultiplyAgainstDouble)
{
    std::mt19937 rng(7);
    for (int trial = 0; trial < 500; ++trial) {
        const Mat a = randomMat(rng, -4, 4), b = randomMat(rng, -4, 4);
        Mat out;
        inlineMultMatrix(&a, &b, &out);
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) {
                double ref = 0, mag = 0;
                for (int k = 0; k < 4; ++k) {
                    ref += double(a.matrix[i][k]) * b.matrix[k][j];
                    mag += std::fabs(double(a.matrix[i][k]) * b.matrix[k][j]);
                }
                // The bound grows with the sum of the magnitudes, not with the result: when terms
                // cancel, ref may be near zero while the rounding errors of the products remain.
                ASSERT_NEAR(out.matrix[i][j], ref, 4 * mag * 0x1p-24) << trial;
            }
        // The callable form and every aliasing give the same bits.
        Mat c1 = a, c2 = b, viaCall;
        __glMultMatrix(&a, &b, &viaCall);
        // The output overlaps the left operand here and the right one on the next line. Writing
        // entries before all their inputs have been read would change the later ones.
        inlineMultMatrix(&c1, &b, &c1);
        inlineMultMatrix(&a, &c2, &c2);
        EXPECT_EQ(std::memcmp(viaCall.matrix, out.matrix, sizeof out.matrix), 0);
        EXPECT_EQ(std::memcmp(c1.matrix, out.matrix, sizeof out.matrix), 0);
        EXPECT_EQ(std::memcmp(c2.matrix, out.matrix, sizeof out.matrix), 0);
    }
}

TEST(MathMatrix, ProductFlag)
{
    Mat affine = makeMat({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 10, 0, 1, 2, 3, 1});
    Mat persp = makeMat({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, -1, -1, 0, 0, -2, 0});
    ASSERT_TRUE(affine.wColIs0001);
    ASSERT_FALSE(persp.wColIs0001);
    Mat out;
    inlineMultMatrix(&affine, &affine, &out);
    EXPECT_TRUE(out.wColIs0001);
    // Row 0 of affine times the last column (0, 0, -1, 0) of persp gives 3 * -1 = -3, so the
    // product's w column is no longer (0, 0, 0, 1).
    inlineMultMatrix(&affine, &persp, &out);
    EXPECT_FALSE(out.wColIs0001);
}

TEST(MathMatrix, InvertAgainstDouble)
{
    std::mt19937 rng(99);
    for (int trial = 0; trial < 500; ++trial) {
        // Odd trials swap rows and even ones do not, so both kinds of elimination are covered.
        const Mat m = wellConditioned(rng, trial & 1);
        DMat md, ref;
        toDouble(m, md);
        invertDouble(md, ref);
        Mat inv;
        ASSERT_TRUE(inlineInvertMatrix(&m, &inv));
        const double tol = 1e-5 * maxAbs(ref);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                ASSERT_NEAR(inv.matrix[r][c], ref[r][c], tol) << trial;
        Mat viaCall, inPlace = m;
        EXPECT_TRUE(__glInvertMatrix(&m, &viaCall));
        inlineInvertMatrix(&inPlace, &inPlace);
        EXPECT_EQ(std::memcmp(viaCall.matrix, inv.matrix, sizeof inv.matrix), 0);
        EXPECT_EQ(std::memcmp(inPlace.matrix, inv.matrix, sizeof inv.matrix), 0);
    }
    // A permutation needs the row swaps and inverts exactly.
    const Mat perm = makeMat({0, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 1, 0});
    Mat inv;
    // The inverse of a permutation is its transpose, and zeros and ones reduce without rounding,
    // so exact equality can be asked for.
    ASSERT_TRUE(inlineInvertMatrix(&perm, &inv));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(inv.matrix[r][c], perm.matrix[c][r]);
    // The inverse's last column is the permutation's last row, (0, 0, 1, 0), which leaves the flag
    // clear.
    EXPECT_FALSE(inv.wColIs0001);
    // An affine matrix's inverse is affine, and the flag says so.
    const Mat affine = makeMat({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 1, 2, 3, 1});
    ASSERT_TRUE(inlineInvertMatrix(&affine, &inv));
    EXPECT_TRUE(inv.wColIs0001);
    // With a diagonal upper part, each translation entry becomes -t / d: -1 / 2 = -0.5 and -3 / 8
    // = -0.375, both exact because the divisors are powers of two.
    EXPECT_EQ(inv.matrix[3][0], -0.5f);
    EXPECT_EQ(inv.matrix[3][2], -0.375f);
}

// An exactly zero pivot stops the elimination: the result reports failure
// and the output holds the columns reduced so far.
TEST(MathMatrix, InvertSingularLeavesPartialResult)
{
    const Mat diag = makeMat({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8});
    Mat out;
    EXPECT_FALSE(inlineInvertMatrix(&diag, &out));
    // Columns 0 and 1 are reduced to 1/2 and 1/4. The zero pivot in column 2 ends the work, so
    // columns 2 and 3 are still those of the identity, and the 8 never becomes 1/8.
    const float expect[16] = {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(out.matrix[r][c], expect[4 * r + c]);
    // The flag is valid on failure too: it describes the partial output, whose last column is (0,
    // 0, 0, 1).
    EXPECT_TRUE(out.wColIs0001);

    // The first pivot is already zero, so out must be a plain identity. It still holds the
    // previous partial result at this point, so the call has to reset it.
    Mat zero{};
    EXPECT_FALSE(__glInvertMatrix(&zero, &out));
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(out.matrix[r][c], r == c ? 1.0f : 0.0f);

    // Rank 2 with small integers: the elimination is exact, so the third
    // pivot is exactly zero.
    const Mat rank2 = makeMat({1, 2, 3, 4, 2, 4, 6, 8, 0, 1, 1, 1, 3, 6, 9, 12});
    EXPECT_FALSE(inlineInvertMatrix(&rank2, &out));
    // Only finiteness is checked; an infinity or NaN would mean that the zero pivot had been
    // divided by.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_TRUE(std::isfinite(out.matrix[r][c]));
}

TEST(MathMatrix, TransposeAndCopy)
{
    std::mt19937 rng(3);
    const Mat m = randomMat(rng, -1, 1);
    Mat t, tt = m, copy;
    inlineTransposeMatrix(&m, &t);
    __glTransposeMatrix(&tt, &tt);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(t.matrix[r][c], m.matrix[c][r]);
            EXPECT_EQ(tt.matrix[r][c], m.matrix[c][r]);
        }
    // The flag follows the new last column.
    const Mat affine = makeMat({1, 2, 3, 0, 4, 5, 6, 0, 7, 8, 9, 0, 1, 2, 3, 1});
    // The translation row (1, 2, 3, 1) becomes the last column, so the flag clears; transposing
    // back restores (0, 0, 0, 1) and sets it again.
    inlineTransposeMatrix(&affine, &t);
    EXPECT_FALSE(t.wColIs0001);
    inlineTransposeMatrix(&t, &t);
    EXPECT_TRUE(t.wColIs0001);
    __glCopyMatrix(&affine, &copy);
    EXPECT_EQ(std::memcmp(&copy.matrix, &affine.matrix, sizeof copy.matrix), 0);
    EXPECT_EQ(copy.wColIs0001, affine.wColIs0001);
}

// --- Inverse transpose ---------------------------------------------------

void expectInverseTranspose(const __glTransformRec &t, double relTol)
{
    DMat md, inv;
    toDouble(t.matrix, md);
    invertDouble(md, inv);
    const double tol = relTol * maxAbs(inv);
    // inv is the plain inverse, so reading it as inv[c][r] supplies the transpose.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(t.inverseTranspose.matrix[r][c], inv[c][r], tol) << r << ',' << c;
    EXPECT_TRUE(t.inverseTransposeDone);
    // The expected Scale is the length of the first row of the upper 3x3 part, so a rotation
    // scaled by 3 gives 3. The other rows are not consulted.
    const double scale = std::sqrt(md[0][0] * md[0][0] + md[0][1] * md[0][1] + md[0][2] * md[0][2]);
    EXPECT_NEAR(t.Scale, scale, 1e-6 * scale);
    // The flag describes the matrix it sits in.
    Mat check = t.inverseTranspose;
    // Recomputed on a copy, so that the stored flag is still there to compare with.
    CalcWColFlag(&check);
    EXPECT_EQ(check.wColIs0001, t.inverseTranspose.wColIs0001);
}

// needed selects the kind of matrix: 0 for rotation and translation only, 1 for affine, 2 for
// general. The done mark starts clear, so finding it set later shows that the routine did it.
__glTransformRec transformOf(const Mat &m, GLubyte needed)
{
    __glTransformRec t{};
    t.matrix = m;
    t.inverseTransposeNeeded = needed;
    t.inverseTransposeDone = GL_FALSE;
    return t;
}

// Rotation about a random axis by a random angle, then a translation.
Mat rigid(std::mt19937 &rng, float tx, float ty, float tz, float scale = 1.0f)
{
    std::uniform_real_distribution<double> d(-1.0, 1.0);
    double ax = d(rng), ay = d(rng), az = d(rng);
    const double n = std::sqrt(ax * ax + ay * ay + az * az);
    ax /= n, ay /= n, az /= n;
    // Angles lie within 3 radians either way. The rows below are the axis-angle formula; about the
    // z axis they reduce to (c, s, 0) and (-s, c, 0).
    const double ang = 3.0 * d(rng), c = std::cos(ang), s = std::sin(ang), k = 1 - c;
    // Row-vector form: rows are the images of the basis vectors.
    const double r[3][3] = {{c + ax * ax * k, ax * ay * k + az * s, ax * az * k - ay * s},
                            {ay * ax * k - az * s, c + ay * ay * k, ay * az * k + ax * s},
                            {az * ax * k + ay * s, az * ay * k - ax * s, c + az * az * k}};
    Mat m{};
    // scale applies to the rotation part alone; the translation is stored as given.
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            m.matrix[i][j] = static_cast<float>(scale * r[i][j]);
    m.matrix[3][0] = tx, m.matrix[3][1] = ty, m.matrix[3][2] = tz, m.matrix[3][3] = 1;
    CalcWColFlag(&m);
    return m;
}

TEST(MathInverseTranspose, GeneralMatrices)
{
    std::mt19937 rng(2024);
    for (int trial = 0; trial < 200; ++trial) {
        Mat m = wellConditioned(rng, trial & 1);
        GLubyte needed = 2;
        // Multiples of three and odd trials overlap, so affine matrices occur both with swapped
        // rows (trial 3) and without (trial 0).
        if (trial % 3 == 0) { // affine
            m.matrix[0][3] = m.matrix[1][3] = m.matrix[2][3] = 0;
            m.matrix[3][3] = 1;
            CalcWColFlag(&m);
            needed = 1;
        }
        __glTransformRec t = transformOf(m, needed);
        inlineCalcInverseTranspose(&t);
        SCOPED_TRACE(trial);
        expectInverseTranspose(t, 1e-5);
        EXPECT_EQ(std::memcmp(&t.matrix, &m, sizeof m), 0); // the matrix itself is untouched
    }
    // A scaled rotation reports its scale.
    __glTransformRec t = transformOf(rigid(rng, 1, 2, 3, 3.0f), 1);
    inlineCalcInverseTranspose(&t);
    EXPECT_NEAR(t.Scale, 3.0f, 3e-6);
    expectInverseTranspose(t, 1e-5);
}

// Rotation and translation only (kind 0): formed without inversion, and
// still equal to the inverse transpose.
TEST(MathInverseTranspose, RigidShortcut)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> tr(-10, 10);
    for (int trial = 0; trial < 200; ++trial) {
        // The order in which the three tr(rng) arguments are evaluated is unspecified, so
        // translations may differ between compilers. That does no harm, as each check uses the
        // matrix actually built.
        const Mat m = rigid(rng, tr(rng), tr(rng), tr(rng));
        __glTransformRec t = transformOf(m, 0);
        inlineCalcInverseTranspose(&t);
        SCOPED_TRACE(trial);
        expectInverseTranspose(t, 2e-6);
        const float(*it)[4] = t.inverseTranspose.matrix;
        EXPECT_EQ(it[3][0], 0.0f);
        EXPECT_EQ(it[3][1], 0.0f);
        EXPECT_EQ(it[3][2], 0.0f);
        EXPECT_EQ(it[3][3], 1.0f);
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                EXPECT_EQ(it[r][c], m.matrix[r][c]);
        // Inverting and transposing moves the translation into the last column, as minus each
        // rotation row dotted with it. With no rotation, (1, 2, 3) would give (-1, -2, -3, 1)
        // there, hence the clear flag.
        EXPECT_FALSE(t.inverseTranspose.wColIs0001);
        EXPECT_NEAR(t.Scale, 1.0f, 1e-6);
    }
    // Without translation the matrix is its own inverse transpose.
    const Mat rot = rigid(rng, 0, 0, 0);
    __glTransformRec t = transformOf(rot, 0);
    inlineCalcInverseTranspose(&t);
    // memcmp tells -0.0 from 0.0, so the last column must hold positive zeros, not negated ones.
    EXPECT_EQ(std::memcmp(t.inverseTranspose.matrix, rot.matrix, sizeof rot.matrix), 0);
    EXPECT_TRUE(t.inverseTranspose.wColIs0001);
    // The form with a context argument does the same.
    __glTransformRec t2 = transformOf(rot, 0);
    int fakeContext = 0;
    inlineCalcInverseTranspose(&fakeContext, &t2);
    EXPECT_EQ(std::memcmp(&t2.inverseTranspose, &t.inverseTranspose, sizeof t.inverseTranspose), 0);
    EXPECT_TRUE(t2.inverseTransposeDone);
}

// --- Point transforms ----------------------------------------------------

TEST(MathTransform, AgainstDouble)
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<float> d(-10, 10);
    for (int trial = 0; trial < 1000; ++trial) {
        Mat m = randomMat(rng, -2, 2);
        // Half the matrices get an affine w column, so the transforms run with the flag both set
        // and clear.
        if (trial & 1) {
            m.matrix[0][3] = m.matrix[1][3] = m.matrix[2][3] = 0;
            m.matrix[3][3] = 1;
        }
        CalcWColFlag(&m);
        const __glCoord v{d(rng), d(rng), d(rng), d(rng)};
        // The full point each form stands for: the two-component one takes z = 0 and w = 1, the
        // three-component one takes w = 1, and the last uses all four inputs.
        const double in[3][4] = {{v.x, v.y, 0, 1}, {v.x, v.y, v.z, 1}, {v.x, v.y, v.z, v.w}};
        __glCoord out[3];
        inlineTransform2(&out[0], &v, &m);
        inlineTransform3(&out[1], &v, &m);
        inlineTransform4(&out[2], &v, &m);
        for (int f = 0; f < 3; ++f) {
            const float got[4] = {out[f].x, out[f].y, out[f].z, out[f].w};
            for (int j = 0; j < 4; ++j) {
                double ref = 0, mag = 0;
                for (int i = 0; i < 4; ++i) {
                    ref += in[f][i] * m.matrix[i][j];
                    mag += std::fabs(in[f][i] * m.matrix[i][j]);
                }
                ASSERT_NEAR(got[j], ref, 4 * mag * 0x1p-24) << trial << " form " << f << " j " << j;
            }
        }
        // In place gives the same bits.
        __glCoord w = v;
        // Every output component depends on all the inputs, so the routine must read the whole
        // point before it stores anything.
        inlineTransform4(&w, &w, &m);
        EXPECT_EQ(std::memcmp(&w, &out[2], sizeof w), 0);
    }
}

// With the flag set the w column is not read: w is 1, or the input w.
TEST(MathTransform, FlagSkipsWColumn)
{
    Mat m;
    inlineMakeIdentity(&m);
    m.matrix[3][0] = 5;
    // NaN spreads through sums and products, so any read of this column would show in w. The flag
    // is then set by hand, because CalcWColFlag would clear it.
    for (int r = 0; r < 4; ++r)
        m.matrix[r][3] = std::numeric_limits<float>::quiet_NaN();
    m.wColIs0001 = GL_TRUE;
    const __glCoord v{1, 2, 3, 4};
    __glCoord o2, o3, o4;
    inlineTransform2(&o2, &v, &m);
    inlineTransform3(&o3, &v, &m);
    inlineTransform4(&o4, &v, &m);
    EXPECT_EQ(o2.x, 6.0f);
    EXPECT_EQ(o2.z, 0.0f);
    EXPECT_EQ(o2.w, 1.0f);
    EXPECT_EQ(o3.x, 6.0f);
    EXPECT_EQ(o3.z, 3.0f);
    EXPECT_EQ(o3.w, 1.0f);
    // The translation is weighted by the input w: 1 + 5 * 4 = 21, against 1 + 5 * 1 = 6 in the
    // forms that assume w = 1.
    EXPECT_EQ(o4.x, 1.0f + 20.0f);
    EXPECT_EQ(o4.w, 4.0f);
    // Clear flag: w computed from the column.
    m.matrix[0][3] = m.matrix[1][3] = m.matrix[2][3] = 0;
    m.matrix[3][3] = 2;
    CalcWColFlag(&m);
    inlineTransform4(&o4, &v, &m);
    // w is 4 * 2 = 8 here, while the three-component form below assumes an input w of 1 and gets
    // 2.
    EXPECT_EQ(o4.w, 8.0f);
    inlineTransform3(&o3, &v, &m);
    EXPECT_EQ(o3.w, 2.0f);
}

} // namespace
