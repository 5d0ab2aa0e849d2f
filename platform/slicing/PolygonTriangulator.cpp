/*
 * Splits closed loops into triangles after sorting them by the sign of their area: positive loops
 * are outlines, negative ones holes. Each hole is matched to an outline through a cell grid, box
 * and area comparisons, and finally a point-in-outline test. Every outline then goes through its
 * own EarClipper together with its holes, and all the triangles collect in one list.
 */
#include "platform/slicing/PolygonTriangulator.h"

#include "platform/slicing/CellGrid.h"
#include "platform/slicing/EarClipper.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

namespace Engine {

namespace {

// Bounds count as inside in Holds, so a hole touching its outline's box still passes.
struct Box2 {
    double x0, y0, x1, y1;
    bool Holds(const Box2& o) const { return o.x0 >= x0 && o.x1 <= x1 && o.y0 >= y0 && o.y1 <= y1; }
};

// The loop must not be empty, as its first point seeds the box.
Box2 BoxOf(const std::vector<Point2>& pts, const std::vector<std::uint32_t>& loop) {
    Box2 b{pts[loop[0]].x, pts[loop[0]].y, pts[loop[0]].x, pts[loop[0]].y};
    for (std::uint32_t i : loop) {
        b.x0 = std::min(b.x0, pts[i].x);
        b.y0 = std::min(b.y0, pts[i].y);
        b.x1 = std::max(b.x1, pts[i].x);
        b.y1 = std::max(b.y1, pts[i].y);
    }
    return b;
}

// Point-in-outline tests against one outline (even-odd rule, a ray to the right). Long outlines
// sort their edges into horizontal bands first, so that a test looks only at the edges that
// reach its band.
class OutlineTest {
public:
    // Keeps references to the points and the loop, so both must outlive the test. A loop of 40
    // points asks for 10 bands in a single column; an edge is listed in each band its height range
    // reaches.
    OutlineTest(const std::vector<Point2>& pts, const std::vector<std::uint32_t>& loop, const Box2& box)
        : _pts(pts), _loop(loop) {
        if (loop.size() < kBandedFrom) return;
        _bands.Cover(box.x0, box.y0, box.x1, box.y1, 1, static_cast<int>(loop.size() / 4));
        _edges.resize(static_cast<size_t>(_bands.Rows()));
        for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
            double y0 = std::min(pts[loop[i]].y, pts[loop[j]].y), y1 = std::max(pts[loop[i]].y, pts[loop[j]].y);
            _bands.ForEachCellInBox(box.x0, y0, box.x0, y1, [&](int band) {
                _edges[static_cast<size_t>(band)].push_back(static_cast<std::uint32_t>(i));
                return true;
            });
        }
    }

    // An edge counts only when exactly one end lies strictly above q. A vertex level with q where
    // the outline passes upwards is therefore counted once, not twice, and horizontal edges drop
    // out before the division by b.y - a.y.
    bool Contains(const Point2& q) const {
        bool inside = false;
        auto cross = [&](size_t i) {
            size_t j = i == 0 ? _loop.size() - 1 : i - 1;
            const Point2 &a = _pts[_loop[i]], &b = _pts[_loop[j]];
            if ((a.y > q.y) != (b.y > q.y) && q.x < a.x + (q.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
        };
        // No bands means the constructor found a short loop, so all its edges are tried.
        if (_edges.empty()) {
            for (size_t i = 0; i < _loop.size(); ++i) cross(i);
        } else {
            for (std::uint32_t i : _edges[static_cast<size_t>(_bands.Row(q.y))]) cross(i);
        }
        return inside;
    }

private:
    static constexpr size_t kBandedFrom = 32;
    const std::vector<Point2>& _pts;
    const std::vector<std::uint32_t>& _loop;
    CellGrid _bands;
    std::vector<std::vector<std::uint32_t>> _edges;  // by band: edges (loop[i - 1], loop[i]) by i
};

}  // namespace

// Sums trapezoids, positive for counter-clockwise loops: the unit square (0,0), (1,0), (1,1),
// (0,1) gives 2. An empty loop gives 0.
double SignedArea2(const std::vector<Point2>& points, const std::vector<std::uint32_t>& loop) {
    double sum = 0.0;
    for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++)
        sum += (points[loop[j]].x - points[loop[i]].x) * (points[loop[j]].y + points[loop[i]].y);
    return sum;
}

std::vector<Triangle> TriangulatePolygons(const std::vector<Point2>& points,
                                          const std::vector<std::vector<std::uint32_t>>& loops) {
    struct LoopInfo {
        size_t loop;
        double area;  // twice the signed area
        Box2 box;
        bool reversed = false;
        std::vector<size_t> holes;
    };
    std::vector<LoopInfo> outers, holes;
    for (size_t i = 0; i < loops.size(); ++i) {
        if (loops[i].size() < 3) continue;
        double area = SignedArea2(points, loops[i]);
        // Loops without usable area have no winding to classify them by, so they yield no
        // triangles.
        if (area == 0.0 || !std::isfinite(area)) continue;
        LoopInfo info{i, area, BoxOf(points, loops[i]), false, {}};
        (area > 0.0 ? outers : holes).push_back(std::move(info));
    }
    // Each hole goes to the smallest outline around it; an orphan is an outline wound backwards.
    // The outlines that may hold a hole are found by cell (each outline is listed in the cells
    // its box covers); their point-in-outline tests are set up at first use.
    std::vector<LoopInfo> orphans;
    if (!holes.empty() && !outers.empty()) {
        Box2 all = outers[0].box;
        for (const auto* list : {&outers, &holes})
            for (const LoopInfo& info : *list)
                all = {std::min(all.x0, info.box.x0), std::min(all.y0, info.box.y0), std::max(all.x1, info.box.x1),
                       std::max(all.y1, info.box.y1)};
        CellGrid grid;
        // About as many cells as loops: 9 outlines and 7 holes give a 4 x 4 grid.
        int side = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(outers.size() + holes.size()))));
        grid.Cover(all.x0, all.y0, all.x1, all.y1, side, side);
        std::vector<std::vector<size_t>> byCell(static_cast<size_t>(grid.CellCount()));
        for (size_t o = 0; o < outers.size(); ++o) {
            const Box2& b = outers[o].box;
            grid.ForEachCellInBox(b.x0, b.y0, b.x1, b.y1, [&](int cell) {
                byCell[static_cast<size_t>(cell)].push_back(o);
                return true;
            });
        }
        std::vector<std::unique_ptr<OutlineTest>> tests(outers.size());
        for (size_t h = 0; h < holes.size(); ++h) {
            // One vertex stands for the whole hole, which holds as long as loops do not cross each
            // other.
            const Point2& probe = points[loops[holes[h].loop][0]];
            int owner = -1;
            for (size_t o : byCell[static_cast<size_t>(grid.CellOf(probe.x, probe.y))]) {
                // Hole areas are negative, hence the sign change. With nested loops of 200, -100,
                // 50 and -8, the -100 hole skips the 50 outline as too small and goes to 200,
                // while -8 ends up in 50.
                if (!outers[o].box.Holds(holes[h].box) || outers[o].area < -holes[h].area) continue;
                // Comparing areas first spares the costlier outline test for candidates that could
                // not replace the current owner.
                if (owner >= 0 && outers[o].area >= outers[static_cast<size_t>(owner)].area) continue;
                if (!tests[o]) tests[o] = std::make_unique<OutlineTest>(points, loops[outers[o].loop], outers[o].box);
                if (tests[o]->Contains(probe)) owner = static_cast<int>(o);
            }
            if (owner >= 0) {
                // Stored as an index into holes, so that list must keep its order until clipping
                // is done.
                outers[static_cast<size_t>(owner)].holes.push_back(h);
            } else {
                holes[h].reversed = true;
                orphans.push_back(holes[h]);
            }
        }
    } else {
        for (LoopInfo& hole : holes) {
            hole.reversed = true;
            orphans.push_back(hole);
        }
    }
    // Added only after the search, so an orphan never becomes the owner of a hole.
    for (auto& o : orphans) outers.push_back(o);

    std::vector<Triangle> out;
    for (const LoopInfo& outer : outers) {
        EarClipper clipper(points, out);
        int ring = clipper.AddRing(loops[outer.loop], outer.reversed);
        std::vector<int> holeRings;
        for (size_t h : outer.holes) holeRings.push_back(clipper.AddRing(loops[holes[h].loop], false));
        // Bridging has to come before Clip, which is handed the outer ring alone.
        clipper.BridgeHoles(ring, holeRings);
        clipper.Clip(ring);
    }
    return out;
}

}  // namespace Engine
