#include "platform/slicing/PolygonTriangulator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

namespace {

struct Node {
    double x = 0.0, y = 0.0;
    std::uint32_t index = 0;  // the input point
    int prev = -1, next = -1;
    bool removed = false;
};

// Twice the signed area of (a, b, c): positive when c lies left of a->b.
double Cross(const Node& a, const Node& b, const Node& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool Same(const Node& a, const Node& b) { return a.x == b.x && a.y == b.y; }

// Inside or on the edges of the counter-clockwise triangle (a, b, c).
bool InTriangle(const Node& a, const Node& b, const Node& c, const Node& p) {
    return Cross(a, b, p) >= 0.0 && Cross(b, c, p) >= 0.0 && Cross(c, a, p) >= 0.0;
}

// Inside or on the edges of the triangle, whichever way it is wound.
bool InTriangleAnyWinding(const Node& a, const Node& b, const Node& c, const Node& p) {
    return Cross(a, b, c) >= 0.0 ? InTriangle(a, b, c, p) : InTriangle(a, c, b, p);
}

// The triangulation of one outline with its holes, as linked rings of nodes.
class EarClipper {
public:
    EarClipper(const std::vector<Point2>& points, std::vector<Triangle>& out) : _points(points), _out(out) {}

    // Links a loop as a ring wound counter-clockwise (reversed when `reverse`); returns a node.
    int AddRing(const std::vector<std::uint32_t>& loop, bool reverse);
    void BridgeHoles(int outer, std::vector<int> holes);
    void Clip(int start);

private:
    Node& N(int i) { return _nodes[static_cast<size_t>(i)]; }
    int Prev(int i) { return N(i).prev; }
    int Next(int i) { return N(i).next; }
    double Turn(int i) { return Cross(N(Prev(i)), N(i), N(Next(i))); }
    int Clone(int i);
    void Unlink(int i);
    void Emit(int a, int b, int c) { _out.push_back({N(a).index, N(b).index, N(c).index}); }

    int FindBridge(int hole, int outer);
    bool LocallyInside(int a, int b);
    void Split(int a, int b);

    void BuildGrid(int start);
    void GridInsert(int i);
    bool IsEar(int p);
    int Unblock(int p, int& remaining);

    const std::vector<Point2>& _points;
    std::vector<Triangle>& _out;
    std::vector<Node> _nodes;

    // Non-convex nodes by grid cell: the only nodes that can lie inside an ear.
    std::vector<std::vector<int>> _cells;
    int _gridW = 1, _gridH = 1;
    double _minX = 0.0, _minY = 0.0, _cellW = 1.0, _cellH = 1.0;
};

int EarClipper::AddRing(const std::vector<std::uint32_t>& loop, bool reverse) {
    int first = -1, last = -1;
    for (size_t k = 0; k < loop.size(); ++k) {
        std::uint32_t index = reverse ? loop[loop.size() - 1 - k] : loop[k];
        Node n;
        n.x = _points[index].x;
        n.y = _points[index].y;
        n.index = index;
        int id = static_cast<int>(_nodes.size());
        _nodes.push_back(n);
        if (first < 0) {
            first = id;
        } else {
            N(last).next = id;
            N(id).prev = last;
        }
        last = id;
    }
    N(first).prev = last;
    N(last).next = first;
    return first;
}

int EarClipper::Clone(int i) {
    Node n = N(i);
    n.prev = n.next = -1;
    _nodes.push_back(n);
    return static_cast<int>(_nodes.size()) - 1;
}

void EarClipper::Unlink(int i) {
    N(Prev(i)).next = Next(i);
    N(Next(i)).prev = Prev(i);
    N(i).removed = true;
}

// Is the diagonal from a towards b inside the polygon's angle at a?
bool EarClipper::LocallyInside(int a, int b) {
    const Node &p = N(Prev(a)), &n = N(Next(a)), &A = N(a), &B = N(b);
    if (Cross(p, A, n) < 0.0) return Cross(A, p, B) <= 0.0 || Cross(A, B, n) <= 0.0;  // reflex
    return Cross(A, n, B) >= 0.0 && Cross(A, B, p) >= 0.0;
}

// The outline node to connect with the hole's leftmost node: cast a ray to the left, take the
// nearest edge it hits, then prefer the node inside the triangle it spans that lies closest in
// angle to the ray (so the bridge crosses no edge).
int EarClipper::FindBridge(int hole, int outer) {
    const Node h = N(hole);
    double qx = -std::numeric_limits<double>::infinity();
    int m = -1;
    int p = outer;
    do {
        const Node &a = N(p), &b = N(Next(p));
        if ((a.y > h.y) != (b.y > h.y)) {
            double x = a.x + (h.y - a.y) * (b.x - a.x) / (b.y - a.y);
            if (x <= h.x && x > qx) {
                qx = x;
                m = a.x < b.x ? Next(p) : p;
            }
        } else if (a.y == h.y && b.y == h.y) {
            int right = a.x > b.x ? p : Next(p);
            if (N(right).x <= h.x && N(right).x > qx) {
                qx = N(right).x;
                m = right;
            }
        }
        p = Next(p);
    } while (p != outer);
    if (m < 0) return -1;

    Node hit;
    hit.x = qx;
    hit.y = h.y;
    const Node mNode = N(m);
    int best = -1;
    double bestTan = std::numeric_limits<double>::infinity();
    p = m;
    do {
        const Node& c = N(p);
        if (c.x <= h.x && c.x >= mNode.x && c.x != h.x && InTriangleAnyWinding(h, hit, mNode, c)) {
            double tan = std::fabs(h.y - c.y) / (h.x - c.x);
            if (LocallyInside(p, hole) && (tan < bestTan || (tan == bestTan && best >= 0 && c.x > N(best).x))) {
                best = p;
                bestTan = tan;
            }
        }
        p = Next(p);
    } while (p != m);
    return best >= 0 ? best : m;
}

// Joins the ring of b into the ring of a along the bridge a-b, doubling both ends.
void EarClipper::Split(int a, int b) {
    int a2 = Clone(a), b2 = Clone(b);
    int an = Next(a), bp = Prev(b);
    N(a).next = b;
    N(b).prev = a;
    N(a2).next = an;
    N(an).prev = a2;
    N(b2).next = a2;
    N(a2).prev = b2;
    N(bp).next = b2;
    N(b2).prev = bp;
}

void EarClipper::BridgeHoles(int outer, std::vector<int> holes) {
    // Start each hole at its leftmost node; join them from left to right, so a hole's ray may
    // end on a hole joined before it but never crosses one joined later.
    for (int& hole : holes) {
        int best = hole, p = hole;
        do {
            if (N(p).x < N(best).x || (N(p).x == N(best).x && N(p).y < N(best).y)) best = p;
            p = Next(p);
        } while (p != hole);
        hole = best;
    }
    std::sort(holes.begin(), holes.end(), [this](int a, int b) { return N(a).x < N(b).x; });
    for (int hole : holes) {
        int bridge = FindBridge(hole, outer);
        if (bridge >= 0) Split(bridge, hole);  // a hole with nowhere to join is left out
    }
}

void EarClipper::BuildGrid(int start) {
    double maxX = N(start).x, maxY = N(start).y;
    _minX = maxX;
    _minY = maxY;
    int count = 0;
    int p = start;
    do {
        _minX = std::min(_minX, N(p).x);
        _minY = std::min(_minY, N(p).y);
        maxX = std::max(maxX, N(p).x);
        maxY = std::max(maxY, N(p).y);
        ++count;
        p = Next(p);
    } while (p != start);
    int side = std::max(1, static_cast<int>(std::sqrt(count / 4.0)));
    _gridW = _gridH = side;
    _cellW = (maxX - _minX) / side;
    _cellH = (maxY - _minY) / side;
    if (!(_cellW > 0.0)) _cellW = 1.0;
    if (!(_cellH > 0.0)) _cellH = 1.0;
    _cells.assign(static_cast<size_t>(_gridW * _gridH), {});
    p = start;
    do {
        if (Turn(p) <= 0.0) GridInsert(p);
        p = Next(p);
    } while (p != start);
}

void EarClipper::GridInsert(int i) {
    int cx = std::clamp(static_cast<int>((N(i).x - _minX) / _cellW), 0, _gridW - 1);
    int cy = std::clamp(static_cast<int>((N(i).y - _minY) / _cellH), 0, _gridH - 1);
    _cells[static_cast<size_t>(cy * _gridW + cx)].push_back(i);
}

// A convex corner whose triangle holds no non-convex node (points on its edges count: a point
// left on the new edge would leave a T-junction).
bool EarClipper::IsEar(int p) {
    int a = Prev(p), c = Next(p);
    const Node &A = N(a), &B = N(p), &C = N(c);
    if (Cross(A, B, C) <= 0.0) return false;
    double x0 = std::min({A.x, B.x, C.x}), x1 = std::max({A.x, B.x, C.x});
    double y0 = std::min({A.y, B.y, C.y}), y1 = std::max({A.y, B.y, C.y});
    int cx0 = std::clamp(static_cast<int>((x0 - _minX) / _cellW), 0, _gridW - 1);
    int cx1 = std::clamp(static_cast<int>((x1 - _minX) / _cellW), 0, _gridW - 1);
    int cy0 = std::clamp(static_cast<int>((y0 - _minY) / _cellH), 0, _gridH - 1);
    int cy1 = std::clamp(static_cast<int>((y1 - _minY) / _cellH), 0, _gridH - 1);
    for (int cy = cy0; cy <= cy1; ++cy) {
        for (int cx = cx0; cx <= cx1; ++cx) {
            for (int q : _cells[static_cast<size_t>(cy * _gridW + cx)]) {
                if (q == a || q == p || q == c || N(q).removed) continue;
                const Node& Q = N(q);
                if (Q.x < x0 || Q.x > x1 || Q.y < y0 || Q.y > y1) continue;
                if (InTriangle(A, B, C, Q) && Turn(q) <= 0.0) return false;
            }
        }
    }
    return true;
}

// No ear in a whole round: the ring is degenerate here. Removes one node, the least harmful
// first: a repeated point, a flat or spike corner, a forced convex corner, any corner.
int EarClipper::Unblock(int p, int& remaining) {
    int start = p;
    do {
        if (Same(N(p), N(Next(p)))) {
            int n = Next(p);
            Unlink(n);
            --remaining;
            GridInsert(p);
            GridInsert(Next(p));
            return p;
        }
        p = Next(p);
    } while (p != start);
    do {
        if (Turn(p) == 0.0) {
            int n = Next(p);
            Unlink(p);
            --remaining;
            GridInsert(Prev(n));
            GridInsert(n);
            return n;
        }
        p = Next(p);
    } while (p != start);
    do {
        if (Turn(p) > 0.0) break;
        p = Next(p);
    } while (p != start);
    int a = Prev(p), c = Next(p);
    if (Turn(p) > 0.0) Emit(a, p, c);
    Unlink(p);
    --remaining;
    GridInsert(a);
    GridInsert(c);
    return c;
}

void EarClipper::Clip(int start) {
    BuildGrid(start);
    int remaining = 0;
    int p = start;
    do {
        ++remaining;
        p = Next(p);
    } while (p != start);

    int stop = p;
    while (remaining > 3) {
        int a = Prev(p), c = Next(p);
        if (IsEar(p)) {
            Emit(a, p, c);
            Unlink(p);
            --remaining;
            // Going on two nodes further keeps the triangles from fanning around one corner.
            p = Next(c);
            stop = p;
            continue;
        }
        p = c;
        if (p == stop) {
            p = Unblock(p, remaining);
            stop = p;
        }
    }
    if (remaining == 3 && Turn(p) > 0.0) Emit(Prev(p), p, Next(p));
}

bool Contains(const std::vector<Point2>& pts, const std::vector<std::uint32_t>& loop, const Point2& q) {
    bool inside = false;
    for (size_t i = 0, j = loop.size() - 1; i < loop.size(); j = i++) {
        const Point2 &a = pts[loop[i]], &b = pts[loop[j]];
        if ((a.y > q.y) != (b.y > q.y) && q.x < a.x + (q.y - a.y) * (b.x - a.x) / (b.y - a.y)) inside = !inside;
    }
    return inside;
}

struct Box2 {
    double x0, y0, x1, y1;
    bool Holds(const Box2& o) const { return o.x0 >= x0 && o.x1 <= x1 && o.y0 >= y0 && o.y1 <= y1; }
};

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

}  // namespace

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
        if (area == 0.0 || !std::isfinite(area)) continue;
        LoopInfo info{i, area, BoxOf(points, loops[i]), false, {}};
        (area > 0.0 ? outers : holes).push_back(std::move(info));
    }
    // Each hole goes to the smallest outline around it; an orphan is an outline wound backwards.
    std::vector<LoopInfo> orphans;
    for (size_t h = 0; h < holes.size(); ++h) {
        const Point2& probe = points[loops[holes[h].loop][0]];
        int owner = -1;
        for (size_t o = 0; o < outers.size(); ++o) {
            if (!outers[o].box.Holds(holes[h].box) || outers[o].area < -holes[h].area) continue;
            if (owner >= 0 && outers[o].area >= outers[static_cast<size_t>(owner)].area) continue;
            if (Contains(points, loops[outers[o].loop], probe)) owner = static_cast<int>(o);
        }
        if (owner >= 0) {
            outers[static_cast<size_t>(owner)].holes.push_back(h);
        } else {
            holes[h].reversed = true;
            orphans.push_back(holes[h]);
        }
    }
    for (auto& o : orphans) outers.push_back(o);

    std::vector<Triangle> out;
    for (const LoopInfo& outer : outers) {
        EarClipper clipper(points, out);
        int ring = clipper.AddRing(loops[outer.loop], outer.reversed);
        std::vector<int> holeRings;
        for (size_t h : outer.holes) holeRings.push_back(clipper.AddRing(loops[holes[h].loop], false));
        clipper.BridgeHoles(ring, holeRings);
        clipper.Clip(ring);
    }
    return out;
}

}  // namespace Engine
