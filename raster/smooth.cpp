/* Coverage of antialiased primitives: exact areas for points (a disc) and
 * lines (a rectangle, or its kept pieces under a stipple), a 4 x 4 grid of
 * samples for polygons; and the one place a fragment takes its coverage. */
#include "smooth.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace ras {

void applyCoverage(const FB &fb, Frag &f, double coverage) {
    const double c = coverage > 0.0 ? (coverage < 1.0 ? coverage : 1.0) : 0.0;
    if (fb.rgba) {
        f.a = roundByte(f.a * c);
        return;
    }
    /* coverage k of 15 (or of fewer, with fewer index bits) in the low
     * bits; the bits above keep the index the primitive gave */
    const GLuint low = fb.indexMask & 15u;
    const GLuint v = (GLuint)std::floor(c * (double)low + 0.5);
    f.index = (f.index & ~low) | (v & low);
}

double smoothSize(double size, double lo, double hi, double step) {
    if (!(size > lo)) return lo;
    if (size >= hi) return hi;
    if (!(step > 0.0)) return size;
    const double s = lo + std::floor((size - lo) / step + 0.5) * step;
    return s < hi ? s : hi;
}

/* ---- points ---- */

namespace {

/* The integral of sqrt(r^2 - t^2) from 0 to x, x taken into [-r, r]. */
double halfChord(double x, double r) {
    x = x < -r ? -r : (x > r ? r : x);
    const double h2 = r * r - x * x;
    return 0.5 * (x * std::sqrt(h2 > 0.0 ? h2 : 0.0) + r * r * std::asin(x / r));
}

/* The area of the disc of radius r about the origin where X <= x and Y <=
 * y. A column of the disc at X holds the chord |Y| <= h(X); below y lies
 * all of it where h <= y, none where h <= -y, and y + h of it in between,
 * which is where |X| < s, s = sqrt(r^2 - y^2). */
double discBelow(double x, double y, double r) {
    if (x <= -r || y <= -r) return 0.0;
    x = x < r ? x : r;
    if (y >= r) return 2.0 * (halfChord(x, r) - halfChord(-r, r));
    const double s = std::sqrt(r * r - y * y);
    auto part = [&](double a, double b) { return b > a ? y * (b - a) + halfChord(b, r) - halfChord(a, r) : 0.0; };
    auto whole = [&](double a, double b) { return b > a ? 2.0 * (halfChord(b, r) - halfChord(a, r)) : 0.0; };
    double area = part(-s, std::min(x, s));
    if (y > 0.0) area += whole(-r, std::min(x, -s)) + whole(s, x);
    return area;
}

} // namespace

double discCoverage(double cx, double cy, double r, long long x, long long y) {
    if (!(r > 0.0)) return 0.0;
    const double x0 = (double)x - cx, x1 = x0 + 1.0, y0 = (double)y - cy, y1 = y0 + 1.0;
    /* the square's nearest and farthest points from the centre */
    const double nx = x0 > 0.0 ? x0 : (x1 < 0.0 ? x1 : 0.0), ny = y0 > 0.0 ? y0 : (y1 < 0.0 ? y1 : 0.0);
    if (nx * nx + ny * ny >= r * r) return 0.0;
    const double fx = std::max(std::fabs(x0), std::fabs(x1)), fy = std::max(std::fabs(y0), std::fabs(y1));
    if (fx * fx + fy * fy <= r * r) return 1.0;
    const double a = discBelow(x1, y1, r) - discBelow(x0, y1, r) - discBelow(x1, y0, r) + discBelow(x0, y0, r);
    return a > 0.0 ? (a < 1.0 ? a : 1.0) : 0.0;
}

/* ---- lines ---- */

namespace {

struct Pt {
    double x, y;
};

/* The part of convex polygon in[0..n) where x * dx + y * dy <= c. A
 * square cut by four lines keeps at most eight corners, one more per cut. */
int clipHalf(const Pt *in, int n, Pt *out, double dx, double dy, double c) {
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const Pt &p = in[i], &q = in[(i + 1) % n];
        const double fp = p.x * dx + p.y * dy - c, fq = q.x * dx + q.y * dy - c;
        if (fp <= 0.0) out[m++] = p;
        if ((fp < 0.0 && fq > 0.0) || (fp > 0.0 && fq < 0.0)) {
            const double t = fp / (fp - fq);
            out[m++] = Pt{p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
        }
    }
    return m;
}

double polygonArea(const Pt *p, int n) {
    double a = 0.0;
    for (int i = 0; i < n; ++i) {
        const Pt &u = p[i], &v = p[(i + 1) % n];
        a += u.x * v.y - v.x * u.y;
    }
    return 0.5 * std::fabs(a);
}

/* The rectangle's four corners. */
void rectCorners(const LineRect &r, Pt c[4]) {
    const double nx = -r.uy * r.half, ny = r.ux * r.half;
    const double ex = r.x0 + r.ux * r.len, ey = r.y0 + r.uy * r.len;
    c[0] = Pt{r.x0 - nx, r.y0 - ny};
    c[1] = Pt{ex - nx, ey - ny};
    c[2] = Pt{ex + nx, ey + ny};
    c[3] = Pt{r.x0 + nx, r.y0 + ny};
}

long long floorPixel(double v) { return satll(std::floor(v), -(1ll << 40), 1ll << 40); }

bool pieceKept(const LineRect &r, long long k) {
    const GLuint counter = (GLuint)((unsigned long long)r.counter + (unsigned long long)k);
    return (r.pattern >> ((counter / r.factor) & 15u)) & 1u;
}

} // namespace

double lineCoverage(const LineRect &r, long long x, long long y) {
    /* in the square's own frame, so that its corners are exact */
    const double ox = r.x0 - (double)x, oy = r.y0 - (double)y;
    const double nx = -r.uy, ny = r.ux;
    const double on = ox * nx + oy * ny, ou = ox * r.ux + oy * r.uy;
    const Pt sq[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    /* each corner along the line and across it, from the start */
    double amin = HUGE_VAL, amax = -HUGE_VAL, bmin = HUGE_VAL, bmax = -HUGE_VAL;
    for (const Pt &p : sq) {
        const double a = p.x * r.ux + p.y * r.uy - ou, b = p.x * nx + p.y * ny - on;
        amin = std::min(amin, a);
        amax = std::max(amax, a);
        bmin = std::min(bmin, b);
        bmax = std::max(bmax, b);
    }
    if (!(bmin < r.half) || !(bmax > -r.half) || !(amin < r.len) || !(amax > 0.0)) return 0.0;
    if (!r.stipple && bmin >= -r.half && bmax <= r.half && amin >= 0.0 && amax <= r.len) return 1.0;
    Pt p0[12], p1[12];
    int n = clipHalf(sq, 4, p0, nx, ny, r.half + on);
    n = clipHalf(p0, n, p1, -nx, -ny, r.half - on);
    /* the kept stretch [a0, a1] along the line, cut from what is left */
    auto stretch = [&](double a0, double a1) {
        Pt q0[12], q1[12];
        int m = clipHalf(p1, n, q0, -r.ux, -r.uy, -a0 - ou);
        m = clipHalf(q0, m, q1, r.ux, r.uy, a1 + ou);
        return polygonArea(q1, m);
    };
    double area = 0.0;
    if (!r.stipple) {
        area = stretch(0.0, r.len);
    } else {
        const long long last = satll(std::ceil(r.len), 0, 1ll << 40) - 1;
        long long k0 = std::max(0ll, floorPixel(amin)), k1 = std::min(last, floorPixel(amax));
        for (long long k = k0; k <= k1; ++k) {
            if (!pieceKept(r, k)) continue;
            long long e = k;
            while (e < k1 && pieceKept(r, e + 1)) ++e;
            area += stretch((double)k, std::min((double)(e + 1), r.len));
            k = e;
        }
    }
    return area > 0.0 ? (area < 1.0 ? area : 1.0) : 0.0;
}

void lineColumns(const LineRect &r, bool xmajor, long long &lo, long long &hi) {
    Pt c[4];
    rectCorners(r, c);
    double mn = HUGE_VAL, mx = -HUGE_VAL;
    for (const Pt &p : c) {
        const double v = xmajor ? p.x : p.y;
        mn = std::min(mn, v);
        mx = std::max(mx, v);
    }
    lo = floorPixel(mn);
    hi = floorPixel(mx);
}

void lineColumn(const LineRect &r, bool xmajor, long long c, long long &lo, long long &hi) {
    Pt corners[4], a[8], b[8];
    rectCorners(r, corners);
    const double dx = xmajor ? 1.0 : 0.0, dy = xmajor ? 0.0 : 1.0;
    int n = clipHalf(corners, 4, a, -dx, -dy, -(double)c);
    n = clipHalf(a, n, b, dx, dy, (double)c + 1.0);
    lo = 0;
    hi = -1;
    if (!n) return;
    double mn = HUGE_VAL, mx = -HUGE_VAL;
    for (int i = 0; i < n; ++i) {
        const double v = xmajor ? b[i].y : b[i].x;
        mn = std::min(mn, v);
        mx = std::max(mx, v);
    }
    lo = floorPixel(mn);
    hi = floorPixel(mx);
}

/* ---- polygons ---- */

namespace {

long long edgeAt(long long px, long long py, long long qx, long long qy, long long x, long long y) {
    return (qx - px) * (y - py) - (qy - py) * (x - px);
}

/* The aliased fill's rule: a counter-clockwise triangle (y up) owns the
 * samples on its left and top edges. */
bool ownsTies(long long px, long long py, long long qx, long long qy) {
    const long long dy = qy - py, dx = qx - px;
    return dy < 0 || (dy == 0 && dx < 0);
}

} // namespace

bool coverTriSetup(const WV *a, const WV *b, const WV *c, CoverTri &t) {
    const long long area = edgeAt(a->qx, a->qy, b->qx, b->qy, c->qx, c->qy);
    if (area == 0) return false;
    if (area < 0) std::swap(b, c);
    t.a = a;
    t.b = b;
    t.c = c;
    const WV *v[3] = {a, b, c};
    for (int k = 0; k < 3; ++k) {
        t.x[k] = v[k]->qx;
        t.y[k] = v[k]->qy;
    }
    for (int k = 0; k < 3; ++k) {
        const int p = (k + 1) % 3, q = (k + 2) % 3;
        t.need[k] = ownsTies(t.x[p], t.y[p], t.x[q], t.y[q]) ? 0 : 1;
    }
    t.minx = std::min({t.x[0], t.x[1], t.x[2]});
    t.maxx = std::max({t.x[0], t.x[1], t.x[2]});
    t.miny = std::min({t.y[0], t.y[1], t.y[2]});
    t.maxy = std::max({t.y[0], t.y[1], t.y[2]});
    t.area = (double)(area < 0 ? -area : area);
    return true;
}

void coverWeights(const CoverTri &t, double sx, double sy, double &l0, double &l1, double &l2) {
    double l[3];
    for (int k = 0; k < 3; ++k) {
        const int p = (k + 1) % 3, q = (k + 2) % 3;
        const double e = (double)(t.x[q] - t.x[p]) * (sy - (double)t.y[p]) -
                         (double)(t.y[q] - t.y[p]) * (sx - (double)t.x[p]);
        l[k] = e / t.area;
    }
    l0 = l[0];
    l1 = l[1];
    l2 = l[2];
}

uint32_t coverMask(const CoverTri &t, long long px, long long py) {
    const long long sx = px * 16 + 2, sy = py * 16 + 2;
    long long e[3], dx[3], dy[3];
    bool full = true;
    for (int k = 0; k < 3; ++k) {
        const int p = (k + 1) % 3, q = (k + 2) % 3;
        e[k] = edgeAt(t.x[p], t.y[p], t.x[q], t.y[q], sx, sy) - t.need[k];
        dx[k] = -(t.y[q] - t.y[p]) * 4;
        dy[k] = (t.x[q] - t.x[p]) * 4;
        /* the grid's corners bound the edge function over all its samples */
        const long long c1 = e[k] + 3 * dx[k], c2 = e[k] + 3 * dy[k], c3 = c1 + 3 * dy[k];
        if (std::max({e[k], c1, c2, c3}) < 0) return 0;
        full = full && std::min({e[k], c1, c2, c3}) >= 0;
    }
    if (full) return 0xFFFFu;
    uint32_t m = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            bool in = true;
            for (int k = 0; k < 3; ++k) in = in && e[k] + i * dx[k] + j * dy[k] >= 0;
            m |= (uint32_t)in << (4 * j + i);
        }
    return m;
}

void coverRow(const CoverTri &t, long long py, long long &lo, long long &hi) {
    lo = 0;
    hi = -1;
    const long long ylo = py * 16 + 2, yhi = py * 16 + 14;
    if (yhi < t.miny || ylo > t.maxy) return;
    double mn = HUGE_VAL, mx = -HUGE_VAL;
    for (int k = 0; k < 3; ++k) {
        if (t.y[k] >= ylo && t.y[k] <= yhi) {
            mn = std::min(mn, (double)t.x[k]);
            mx = std::max(mx, (double)t.x[k]);
        }
        const int q = (k + 1) % 3;
        const long long y0 = std::min(t.y[k], t.y[q]), y1 = std::max(t.y[k], t.y[q]);
        if (y0 == y1) continue;
        for (const long long y : {ylo, yhi}) {
            if (y < y0 || y > y1) continue;
            const double x = (double)t.x[k] + (double)(y - t.y[k]) * (double)(t.x[q] - t.x[k]) / (double)(t.y[q] - t.y[k]);
            mn = std::min(mn, x);
            mx = std::max(mx, x);
        }
    }
    if (!(mn <= mx)) return;
    /* a sixteenth to spare either way for the rounding of the crossings;
     * the samples themselves are tested exactly */
    lo = (long long)std::ceil((mn - 1.0 - 14.0) / 16.0);
    hi = (long long)std::floor((mx + 1.0 - 2.0) / 16.0);
}

void maskCentre(uint32_t mask, long long px, long long py, double &sx, double &sy) {
    int n = 0, ix = 0, iy = 0;
    for (int b = 0; b < 16; ++b)
        if (mask >> b & 1u) {
            ++n;
            ix += b & 3;
            iy += b >> 2;
        }
    n = n ? n : 1;
    sx = (double)(px * 16 + 2) + 4.0 * ix / n;
    sy = (double)(py * 16 + 2) + 4.0 * iy / n;
}

void coverEdgeSetup(long long px, long long py, long long qx, long long qy, int tri, CoverEdge &e) {
    e.px = px;
    e.py = py;
    e.qx = qx;
    e.qy = qy;
    e.need = ownsTies(px, py, qx, qy) ? 0 : 1;
    e.tri = tri;
}

void edgeRow(const CoverEdge &e, long long py, long long &lo, long long &hi) {
    lo = 0;
    hi = -1;
    /* the same pixels from either side's copy of the edge */
    long long ax = e.px, ay = e.py, bx = e.qx, by = e.qy;
    if (ay > by || (ay == by && ax > bx)) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    const long long ylo = py * 16, yhi = py * 16 + 16;
    if (by < ylo || ay > yhi) return;
    double x0 = (double)ax, x1 = (double)bx;
    if (ay != by) {
        const double k = (double)(bx - ax) / (double)(by - ay);
        if (ay < ylo) x0 = (double)ax + (double)(ylo - ay) * k;
        if (by > yhi) x1 = (double)ax + (double)(yhi - ay) * k;
    }
    const double mn = std::min(x0, x1) - 1.0, mx = std::max(x0, x1) + 1.0;
    lo = (long long)std::floor(mn / 16.0);
    hi = (long long)std::floor(mx / 16.0);
}

bool edgeOwns(const CoverEdge &e, long long px, long long py) {
    return edgeAt(e.px, e.py, e.qx, e.qy, px * 16 + 8, py * 16 + 8) >= e.need;
}

uint32_t edgeAcross(const CoverEdge &e, long long px, long long py) {
    const long long dx = e.qx - e.px, dy = e.qy - e.py;
    uint32_t m = 0;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) {
            const long long sx = px * 16 + 2 + 4 * i, sy = py * 16 + 2 + 4 * j;
            const long long along = (sx - e.px) * dx + (sy - e.py) * dy;
            const bool beside = along >= 0 && along <= dx * dx + dy * dy;
            m |= (uint32_t)(beside && edgeAt(e.px, e.py, e.qx, e.qy, sx, sy) < e.need) << (4 * j + i);
        }
    return m;
}

CoverCell *coverCells(size_t n) {
    static thread_local std::vector<CoverCell> cells;
    if (cells.size() < n) cells.resize(n);
    return cells.data();
}

} // namespace ras
