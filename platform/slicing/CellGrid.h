#pragma once
// A uniform grid of cells over a box of the plane, for the triangulator's spatial look-ups.
//
// Cells are numbered row by row from the lower left. A point maps to the cell it lies in,
// clamped to the grid (points outside the box go to the nearest border cell), so a point and
// any box or shape holding it always agree on its cell. Shapes (segments, triangles) visit the
// cells they pass through, row by row, with a margin of a hundredth of a cell all round:
// rounding never hides a point that lies on the shape's edge.
#include "platform/slicing/PolygonTriangulator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

class CellGrid {
public:
    // columns x rows cells (at least one each) over [x0, x1] x [y0, y1].
    void Cover(double x0, double y0, double x1, double y1, int columns, int rows) {
        _x0 = x0;
        _y0 = y0;
        _columns = std::max(1, columns);
        _rows = std::max(1, rows);
        _w = (x1 - x0) / _columns;
        _h = (y1 - y0) / _rows;
        if (!(_w > 0.0) || !std::isfinite(_w)) _w = 1.0;  // a box of no width: one column does
        if (!(_h > 0.0) || !std::isfinite(_h)) _h = 1.0;
    }

    int Columns() const { return _columns; }
    int Rows() const { return _rows; }
    int CellCount() const { return _columns * _rows; }
    int Cell(int column, int row) const { return row * _columns + column; }
    int Column(double x) const { return Clamped((x - _x0) / _w, _columns); }
    int Row(double y) const { return Clamped((y - _y0) / _h, _rows); }
    int CellOf(double x, double y) const { return Cell(Column(x), Row(y)); }
    double Left(int column) const { return _x0 + column * _w; }

    // Each visitor f(cell) returns whether to go on (false stops the visit).
    //
    // f(cell) for every cell the segment a-b passes through.
    template <typename F>
    void ForEachCellOnSegment(const Point2& a, const Point2& b, F&& f) const {
        const Point2 corners[2] = {a, b};
        ForEachCellUnder(corners, 2, f);
    }
    // f(cell) for every cell the triangle a-b-c covers (either winding).
    template <typename F>
    void ForEachCellUnderTriangle(const Point2& a, const Point2& b, const Point2& c, F&& f) const {
        const Point2 corners[3] = {a, b, c};
        ForEachCellUnder(corners, 3, f);
    }
    // f(cell) for every cell that may hold a point of the box.
    template <typename F>
    void ForEachCellInBox(double x0, double y0, double x1, double y1, F&& f) const {
        for (int r = Row(y0), r1 = Row(y1); r <= r1; ++r)
            for (int c = Column(x0), c1 = Column(x1); c <= c1; ++c)
                if (!f(Cell(c, r))) return;
    }

private:
    static int Clamped(double cell, int count) {
        if (!(cell >= 0.0)) return 0;  // also NaN
        return cell >= count ? count - 1 : static_cast<int>(cell);
    }

    // The convex outline of n corners (n = 2: a segment), row by row.
    template <typename F>
    void ForEachCellUnder(const Point2* corners, int n, F&& f) const {
        double y0 = corners[0].y, y1 = corners[0].y;
        for (int i = 1; i < n; ++i) {
            y0 = std::min(y0, corners[i].y);
            y1 = std::max(y1, corners[i].y);
        }
        const double margin = _h / 100.0;
        for (int r = Row(y0), r1 = Row(y1); r <= r1; ++r) {
            double bottom = std::max(y0, _y0 + r * _h - margin), top = std::min(y1, _y0 + (r + 1) * _h + margin);
            double xlo = std::numeric_limits<double>::infinity(), xhi = -xlo;
            const int edges = n == 2 ? 1 : n;  // a segment has one edge
            for (int i = 0; i < edges; ++i) {
                const Point2 &p = corners[i], &q = corners[(i + 1) % n];
                double lo = std::max(bottom, std::min(p.y, q.y)), hi = std::min(top, std::max(p.y, q.y));
                if (lo > hi) continue;
                if (p.y == q.y) {
                    xlo = std::min({xlo, p.x, q.x});
                    xhi = std::max({xhi, p.x, q.x});
                    continue;
                }
                for (double y : {lo, hi}) {
                    double x = p.x + (y - p.y) * (q.x - p.x) / (q.y - p.y);
                    xlo = std::min(xlo, x);
                    xhi = std::max(xhi, x);
                }
            }
            if (xlo > xhi) continue;
            for (int c = Column(xlo - _w / 100.0), c1 = Column(xhi + _w / 100.0); c <= c1; ++c)
                if (!f(Cell(c, r))) return;
        }
    }

    double _x0 = 0.0, _y0 = 0.0, _w = 1.0, _h = 1.0;
    int _columns = 1, _rows = 1;
};

}  // namespace Engine
