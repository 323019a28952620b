// An independent clipper for the clipping tests: Sutherland-Hodgman and
// parametric segment clipping in double precision, carrying colours and
// texture coordinates as reals, with the same plane order as the library
// (user planes 0-5 in eye coordinates, then the frustum planes in clip
// coordinates).
#ifndef KELPAN_TESTS_CLIP_REFERENCE_H
#define KELPAN_TESTS_CLIP_REFERENCE_H

#include <array>
#include <cstddef>
#include <vector>

namespace clipref {

struct RV {
    double c[4] = {0, 0, 0, 1}; // clip coordinates
    double e[4] = {0, 0, 0, 1}; // eye coordinates
    double att[12] = {};        // front b, g, r, a bytes; back bytes; s, t, r, q
    int edge = 1;
};

// b + t (a - b)
inline RV lerp(const RV &a, const RV &b, double t)
{
    RV r;
    for (int k = 0; k < 4; k++) {
        r.c[k] = b.c[k] + t * (a.c[k] - b.c[k]);
        r.e[k] = b.e[k] + t * (a.e[k] - b.e[k]);
    }
    for (int k = 0; k < 12; k++)
        r.att[k] = b.att[k] + t * (a.att[k] - b.att[k]);
    return r;
}

struct Plane {
    double p[4];
    bool eye; // measured on eye coordinates (user planes) or clip coordinates
};

inline double dist(const Plane &pl, const RV &v)
{
    const double *x = pl.eye ? v.e : v.c;
    return pl.p[0] * x[0] + pl.p[1] * x[1] + pl.p[2] * x[2] + pl.p[3] * x[3];
}

inline const Plane *frustumPlanes()
{
    static const Plane f[6] = {{{1, 0, 0, 1}, false},  {{-1, 0, 0, 1}, false}, {{0, 1, 0, 1}, false},
                               {{0, -1, 0, 1}, false}, {{0, 0, 1, 1}, false},  {{0, 0, -1, 1}, false}};
    return f;
}

// Edge flags as the GL wants them: a new vertex where the polygon comes
// back in keeps the flag of the edge it cuts; the edge along the plane is a
// boundary edge.
inline std::vector<RV> clipPolygon(std::vector<RV> poly, const std::vector<Plane> &planes)
{
    for (const Plane &pl : planes) {
        std::vector<RV> out;
        const size_t n = poly.size();
        for (size_t i = 0; i < n; i++) {
            const RV &prev = poly[(i + n - 1) % n];
            const RV &cur = poly[i];
            const double dp = dist(pl, prev), dc = dist(pl, cur);
            if (dc >= 0) {
                if (dp < 0) {
                    RV nv = lerp(prev, cur, dc / (dc - dp));
                    nv.edge = prev.edge;
                    out.push_back(nv);
                }
                out.push_back(cur);
            } else if (dp >= 0) {
                RV nv = lerp(cur, prev, dp / (dp - dc));
                nv.edge = 1;
                out.push_back(nv);
            }
        }
        poly = out;
        if (poly.size() < 3)
            return {};
    }
    return poly;
}

struct Segment {
    bool drawn;
    RV a, b;
};

inline Segment clipSegment(RV a, RV b, const std::vector<Plane> &planes)
{
    for (const Plane &pl : planes) {
        const double d0 = dist(pl, a), d1 = dist(pl, b);
        if (d0 < 0 && d1 < 0)
            return {false, a, b};
        if (d0 < 0)
            a = lerp(a, b, d1 / (d1 - d0));
        else if (d1 < 0)
            b = lerp(b, a, d0 / (d0 - d1));
    }
    return {true, a, b};
}

// Signed area of a polygon in the plane.
inline double area(const std::vector<std::array<double, 2>> &p)
{
    double a = 0;
    for (size_t i = 0; i < p.size(); i++) {
        const auto &u = p[i], &v = p[(i + 1) % p.size()];
        a += u[0] * v[1] - v[0] * u[1];
    }
    return 0.5 * a;
}

// Projected (x/w, y/w) outline.
inline std::vector<std::array<double, 2>> projected(const std::vector<RV> &poly)
{
    std::vector<std::array<double, 2>> p;
    for (const RV &v : poly)
        p.push_back({v.c[0] / v.c[3], v.c[1] / v.c[3]});
    return p;
}

} // namespace clipref

#endif
