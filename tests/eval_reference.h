// The reference the evaluator tests compare with: Bernstein polynomials
// evaluated in double precision, for curves and for tensor-product
// surfaces, and a cubic curve for the tests to share.
#ifndef KELPAN_TESTS_EVAL_REFERENCE_H
#define KELPAN_TESTS_EVAL_REFERENCE_H

#include <cmath>
#include <vector>

namespace evalref {

inline double binom(int n, int k)
{
    double r = 1;
    for (int i = 1; i <= k; i++)
        r = r * (n - k + i) / i;
    return r;
}
inline double bern(int n, int i, double t) { return binom(n, i) * std::pow(t, i) * std::pow(1 - t, n - i); }

// The curve of order `order` with k-component points at parameter t of [0, 1].
inline std::vector<double> curve(const float *pts, int order, int k, double t)
{
    std::vector<double> p((size_t)k, 0.0);
    for (int i = 0; i < order; i++)
        for (int c = 0; c < k; c++)
            p[(size_t)c] += bern(order - 1, i, t) * pts[i * k + c];
    return p;
}

// The surface with uorder x vorder points, point (i, j) at pts[(i * vorder + j) * k].
inline std::vector<double> surface(const float *pts, int uo, int vo, int k, double s, double t)
{
    std::vector<double> p((size_t)k, 0.0);
    for (int i = 0; i < uo; i++)
        for (int j = 0; j < vo; j++)
            for (int c = 0; c < k; c++)
                p[(size_t)c] += bern(uo - 1, i, s) * bern(vo - 1, j, t) * pts[(i * vo + j) * k + c];
    return p;
}

// A cubic curve of three-component points, all inside the view.
inline constexpr float kCubic[4][3] = {{-0.8f, -0.6f, 0.1f}, {-0.2f, 0.9f, -0.3f}, {0.4f, -0.7f, 0.5f}, {0.9f, 0.3f, 0.0f}};

} // namespace evalref

#endif
