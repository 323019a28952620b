/* Antialiasing: how much of each pixel square a smooth point, line or
 * filled polygon covers, and how a fragment takes that coverage. The
 * aliased routines never come here; prims.cpp turns to these only when the
 * primitive's smooth enable is on, and shades each fragment as it shades an
 * aliased one before the coverage is applied. */
#ifndef RASTER_SMOOTH_H
#define RASTER_SMOOTH_H

#include "spans.h"

#include <cstdint>

namespace ras {

/* The coverage of a fragment, applied last, after texturing and fog:
 * RGBA multiplies its alpha; colour index replaces the low min(4, index
 * bits) bits of its final integer index, all zero for no coverage and all
 * ones for full coverage. */
void applyCoverage(const FB &fb, Frag &f, double coverage);

/* The size a smooth point or line is drawn with: the nearest of lo, lo +
 * step, ... up to hi, the range and granularity the context reports. A
 * size that is not a number gets lo. */
double smoothSize(double size, double lo, double hi, double step);

/* ---- points ---- */

/* The area of the disc of radius r centred at (cx, cy) within the pixel
 * square [x, x + 1] x [y, y + 1]. */
double discCoverage(double cx, double cy, double r, long long x, long long y);

/* ---- lines ---- */

/* The rectangle of a smooth line: the segment from (x0, y0) of length len
 * along the unit vector (ux, uy), half its width either side. With a
 * stipple the rectangle is cut into pieces one pixel long, numbered from
 * the start, each kept or dropped by its bit of the pattern. */
struct LineRect {
    double x0, y0, ux, uy, len, half;
    bool stipple;
    GLuint counter;                 /* the stipple counter at the first piece */
    GLuint factor, pattern;
};

/* The part of pixel square (x, y) the kept pieces of the rectangle cover. */
double lineCoverage(const LineRect &r, long long x, long long y);

/* Calls f(x, y, coverage) for every pixel of the rectangle [bx0, bx1) x
 * [by0, by1) (the drawable one) that the line covers at all. */
template <class F>
void eachLinePixel(const LineRect &r, int bx0, int by0, int bx1, int by1, F &&f);

/* ---- polygons ---- */

/* A triangle of a smooth polygon, counter-clockwise, in the sixteenths of
 * a pixel its vertices are snapped to. Each pixel is sampled on a 4 x 4
 * grid; samples on an edge belong to one triangle of those sharing it, as
 * in the aliased fill, so a polygon's triangles never count a sample
 * twice. The data of the fragment come from its vertices a, b, c. */
struct CoverTri {
    const WV *a, *b, *c;
    const WV *prov;                 /* colour of a flat polygon; null when smooth */
    long long x[3], y[3];           /* a, b, c */
    long long need[3];              /* least edge function inside (edges b-c, c-a, a-b) */
    long long minx, maxx, miny, maxy;
    double area;                    /* twice the area, in sixteenths squared */
    double zoff;
    bool persp, proj;
    TexDeriv td;
    bool lodVaries;                 /* the level of detail is each fragment's, from lod */
    TexLod lod;
};

/* Fills t's geometry from three window vertices; false when it has no
 * area. */
bool coverTriSetup(const WV *a, const WV *b, const WV *c, CoverTri &t);

/* The weights of a, b and c at (sx, sy) in sixteenths. */
void coverWeights(const CoverTri &t, double sx, double sy, double &l0, double &l1, double &l2);

/* An edge of a polygon along which the same surface goes on in another
 * polygon: one the pipeline made by cutting a polygon in pieces (a long
 * polygon over several batches, the halves of a clipped quad), or one
 * the application marked with a false edge flag. A pixel it crosses is
 * drawn once, by the side holding the pixel's centre, with the samples
 * of both sides along it; so pieces of one surface leave no seam. From
 * (px, py) to (qx, qy) in sixteenths, its polygon on the left. */
struct CoverEdge {
    long long px, py, qx, qy;
    long long need;                 /* least edge function of a centre the polygon takes */
    int tri;                        /* the polygon's triangle along it */
};
void coverEdgeSetup(long long px, long long py, long long qx, long long qy, int tri, CoverEdge &e);

/* Calls f(x, y, coverage, tri, sx, sy) once for every pixel of [bx0, bx1)
 * x [by0, by1) the polygon made of triangles t[0..n) covers, ne of its
 * edges e open: coverage the share of its samples inside the polygon (or
 * along an open edge), tri the triangle holding most of them, (sx, sy)
 * the centre of that triangle's samples there, in sixteenths. */
template <class F>
void eachPolygonPixel(const CoverTri *t, size_t n, const CoverEdge *e, size_t ne, int bx0, int by0, int bx1,
                      int by1, F &&f);

/* ---- what the templates use ---- */

/* The minor-axis pixels a line's rectangle reaches in major column c: none
 * when lo > hi. xmajor false reads x for y and y for x throughout. */
void lineColumn(const LineRect &r, bool xmajor, long long c, long long &lo, long long &hi);
/* The major columns the rectangle reaches. */
void lineColumns(const LineRect &r, bool xmajor, long long &lo, long long &hi);

/* The samples of pixel (px, py) inside t, bit 4 * j + i for sample (i, j). */
uint32_t coverMask(const CoverTri &t, long long px, long long py);
/* The pixels of row py whose samples t may reach: none when lo > hi. */
void coverRow(const CoverTri &t, long long py, long long &lo, long long &hi);
/* The centre of the samples of mask in pixel (px, py), in sixteenths. */
void maskCentre(uint32_t mask, long long px, long long py, double &sx, double &sy);
/* The pixels of row py whose square open edge e crosses or touches. */
void edgeRow(const CoverEdge &e, long long py, long long &lo, long long &hi);
/* Whether pixel (px, py) is drawn on e's side. */
bool edgeOwns(const CoverEdge &e, long long px, long long py);
/* The samples of pixel (px, py) beyond e, alongside it. */
uint32_t edgeAcross(const CoverEdge &e, long long px, long long py);

/* One pixel of a polygon's row: the samples covered so far, which
 * triangle holds most of them, the samples beyond open edges and the
 * triangle along the first, and whether the pixel is left to the polygon
 * beyond one. */
struct CoverCell {
    uint16_t mask, bestMask, across;
    bool drop;
    int32_t best, acrossTri;
};
/* A row of n cells, kept per thread. */
CoverCell *coverCells(size_t n);

template <class F>
void eachLinePixel(const LineRect &r, int bx0, int by0, int bx1, int by1, F &&f) {
    if (bx0 >= bx1 || by0 >= by1) return;
    const bool xmajor = (r.ux < 0 ? -r.ux : r.ux) >= (r.uy < 0 ? -r.uy : r.uy);
    const long long cmin = xmajor ? bx0 : by0, cmax = (xmajor ? bx1 : by1) - 1;
    const long long mmin = xmajor ? by0 : bx0, mmax = (xmajor ? by1 : bx1) - 1;
    long long c0, c1;
    lineColumns(r, xmajor, c0, c1);
    c0 = c0 < cmin ? cmin : c0;
    c1 = c1 > cmax ? cmax : c1;
    for (long long c = c0; c <= c1; ++c) {
        long long m0, m1;
        lineColumn(r, xmajor, c, m0, m1);
        m0 = m0 < mmin ? mmin : m0;
        m1 = m1 > mmax ? mmax : m1;
        for (long long m = m0; m <= m1; ++m) {
            const long long x = xmajor ? c : m, y = xmajor ? m : c;
            const double cov = lineCoverage(r, x, y);
            if (cov > 0.0) f((int)x, (int)y, cov);
        }
    }
}

template <class F>
void eachPolygonPixel(const CoverTri *t, size_t n, const CoverEdge *e, size_t ne, int bx0, int by0, int bx1,
                      int by1, F &&f) {
    if (!n || bx0 >= bx1 || by0 >= by1) return;
    long long minx = t[0].minx, maxx = t[0].maxx, miny = t[0].miny, maxy = t[0].maxy;
    for (size_t i = 1; i < n; ++i) {
        minx = t[i].minx < minx ? t[i].minx : minx;
        maxx = t[i].maxx > maxx ? t[i].maxx : maxx;
        miny = t[i].miny < miny ? t[i].miny : miny;
        maxy = t[i].maxy > maxy ? t[i].maxy : maxy;
    }
    /* the pixels whose samples (2, 6, 10 and 14 sixteenths in) the box
     * can reach, and those along its open edges */
    const long long grow = ne ? 16 : 0;
    long long px0 = (minx - 14 - grow + 15) >> 4, px1 = (maxx - 2 + grow) >> 4;
    long long py0 = (miny - 14 - grow + 15) >> 4, py1 = (maxy - 2 + grow) >> 4;
    px0 = px0 < bx0 ? bx0 : px0;
    px1 = px1 > bx1 - 1 ? bx1 - 1 : px1;
    py0 = py0 < by0 ? by0 : py0;
    py1 = py1 > by1 - 1 ? by1 - 1 : py1;
    if (px0 > px1 || py0 > py1) return;
    CoverCell *const cells = coverCells((size_t)(px1 - px0 + 1));
    auto clampRow = [&](long long &a, long long &b) {
        a = a < px0 ? px0 : a;
        b = b > px1 ? px1 : b;
    };
    for (long long py = py0; py <= py1; ++py) {
        /* the cells any triangle or open edge reaches on the row, cleared
         * first */
        long long lo = px1 + 1, hi = px0 - 1;
        for (size_t i = 0; i < n + ne; ++i) {
            long long a, b;
            if (i < n)
                coverRow(t[i], py, a, b);
            else
                edgeRow(e[i - n], py, a, b);
            if (a > b) continue;
            lo = a < lo ? a : lo;
            hi = b > hi ? b : hi;
        }
        clampRow(lo, hi);
        if (lo > hi) continue;
        for (long long x = lo; x <= hi; ++x) cells[x - px0] = CoverCell{0, 0, 0, false, -1, -1};
        for (size_t i = 0; i < n; ++i) {
            long long a, b;
            coverRow(t[i], py, a, b);
            clampRow(a, b);
            for (long long x = a; x <= b; ++x) {
                const uint32_t m = coverMask(t[i], x, py);
                if (!m) continue;
                CoverCell &cell = cells[x - px0];
                cell.mask = (uint16_t)(cell.mask | m);
                if (__builtin_popcount(m) > __builtin_popcount(cell.bestMask)) {
                    cell.bestMask = (uint16_t)m;
                    cell.best = (int32_t)i;
                }
            }
        }
        for (size_t i = 0; i < ne; ++i) {
            long long a, b;
            edgeRow(e[i], py, a, b);
            clampRow(a, b);
            for (long long x = a; x <= b; ++x) {
                CoverCell &cell = cells[x - px0];
                if (!edgeOwns(e[i], x, py)) {
                    cell.drop = true;
                    continue;
                }
                cell.across = (uint16_t)(cell.across | edgeAcross(e[i], x, py));
                if (cell.acrossTri < 0) cell.acrossTri = e[i].tri;
            }
        }
        for (long long x = lo; x <= hi; ++x) {
            const CoverCell &cell = cells[x - px0];
            const uint32_t all = (uint32_t)(cell.mask | cell.across);
            if (cell.drop || !all) continue;
            const bool own = cell.best >= 0;
            double sx, sy;
            maskCentre(own ? cell.bestMask : cell.across, x, py, sx, sy);
            f((int)x, (int)py, __builtin_popcount(all) / 16.0, t[own ? cell.best : cell.acrossTri], sx, sy);
        }
    }
}

} // namespace ras

#endif
