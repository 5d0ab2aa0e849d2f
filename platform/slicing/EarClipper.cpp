#include "platform/slicing/EarClipper.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Engine {

namespace {

// Twice the signed area of (a, b, c): positive when c lies left of a->b.
double Cross(const RingNode& a, const RingNode& b, const RingNode& c) {
    return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
}

bool Same(const RingNode& a, const RingNode& b) { return a.x == b.x && a.y == b.y; }

Point2 At(const RingNode& n) { return {n.x, n.y}; }

// Inside or on the edges of the counter-clockwise triangle (a, b, c).
bool InTriangle(const RingNode& a, const RingNode& b, const RingNode& c, const RingNode& p) {
    return Cross(a, b, p) >= 0.0 && Cross(b, c, p) >= 0.0 && Cross(c, a, p) >= 0.0;
}

// Inside or on the edges of the triangle, whichever way it is wound.
bool InTriangleAnyWinding(const RingNode& a, const RingNode& b, const RingNode& c, const RingNode& p) {
    return Cross(a, b, c) >= 0.0 ? InTriangle(a, b, c, p) : InTriangle(a, c, b, p);
}

// Cells for about four nodes each, in a square arrangement whatever the box's shape (long thin
// sections still get rows to tell their points apart).
int GridSide(std::size_t nodes) { return std::max(1, static_cast<int>(std::sqrt(static_cast<double>(nodes) / 4.0))); }

}  // namespace

double EarClipper::Turn(int i) { return Cross(N(Prev(i)), N(i), N(Next(i))); }

int EarClipper::AddRing(const std::vector<std::uint32_t>& loop, bool reverse) {
    int first = -1, last = -1;
    for (size_t k = 0; k < loop.size(); ++k) {
        std::uint32_t index = reverse ? loop[loop.size() - 1 - k] : loop[k];
        RingNode n;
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
    RingNode n = N(i);
    n.prev = n.next = -1;
    _nodes.push_back(n);
    return static_cast<int>(_nodes.size()) - 1;
}

void EarClipper::Unlink(int i) {
    GridRemove(i);
    N(Prev(i)).next = Next(i);
    N(Next(i)).prev = Prev(i);
    N(i).removed = true;
}

// ---------------------------------------------------------------- bridging holes

// Is the diagonal from a towards b inside the polygon's angle at a?
bool EarClipper::LocallyInside(int a, int b) {
    const RingNode &p = N(Prev(a)), &n = N(Next(a)), &A = N(a), &B = N(b);
    if (Cross(p, A, n) < 0.0) return Cross(A, p, B) <= 0.0 || Cross(A, B, n) <= 0.0;  // reflex
    return Cross(A, n, B) >= 0.0 && Cross(A, B, p) >= 0.0;
}

// Adds the node and its edge to the next node.
void EarClipper::Index(BridgeIndex& index, int node) {
    const int to = Next(node);
    index.nodes[static_cast<size_t>(index.grid.CellOf(N(node).x, N(node).y))].push_back(node);
    index.grid.ForEachCellOnSegment(At(N(node)), At(N(to)), [&](int cell) {
        index.edges[static_cast<size_t>(cell)].emplace_back(node, to);
        return true;
    });
}

// The node to connect with the hole's leftmost node: cast a ray to the left, take the nearest
// edge it hits, then prefer the node inside the triangle it spans that lies closest in angle to
// the ray (so the bridge crosses no edge). Ties go to the lower node, for a result that does not
// depend on the order of the index.
int EarClipper::FindBridge(int hole, const BridgeIndex& index) {
    const RingNode h = N(hole);
    const CellGrid& grid = index.grid;
    const int row = grid.Row(h.y);
    double qx = -std::numeric_limits<double>::infinity();
    int m = -1, mEdge = -1;
    for (int column = grid.Column(h.x); column >= 0; --column) {
        for (auto [from, to] : index.edges[static_cast<size_t>(grid.Cell(column, row))]) {
            if (Next(from) != to) continue;  // a bridge has replaced the edge since
            const RingNode &a = N(from), &b = N(to);
            double x;
            int candidate;
            if ((a.y > h.y) != (b.y > h.y)) {
                x = a.x + (h.y - a.y) * (b.x - a.x) / (b.y - a.y);
                candidate = a.x < b.x ? to : from;
            } else if (a.y == h.y && b.y == h.y) {
                candidate = a.x > b.x ? from : to;
                x = N(candidate).x;
            } else {
                continue;
            }
            if (x <= h.x && (x > qx || (x == qx && from < mEdge))) {
                qx = x;
                m = candidate;
                mEdge = from;
            }
        }
        // Edges indexed only in columns further left cross the row further left.
        if (m >= 0 && qx >= grid.Left(column)) break;
    }
    if (m < 0) return -1;

    RingNode hit;
    hit.x = qx;
    hit.y = h.y;
    const RingNode mNode = N(m);
    int best = -1;
    double bestTan = std::numeric_limits<double>::infinity();
    grid.ForEachCellInBox(mNode.x, std::min(h.y, mNode.y), h.x, std::max(h.y, mNode.y), [&](int cell) {
        for (int p : index.nodes[static_cast<size_t>(cell)]) {
            const RingNode& c = N(p);
            if (!(c.x <= h.x && c.x >= mNode.x && c.x != h.x) || !InTriangleAnyWinding(h, hit, mNode, c)) continue;
            double tan = std::fabs(h.y - c.y) / (h.x - c.x);
            bool better = tan < bestTan;
            if (tan == bestTan && best >= 0) {
                const RingNode& b = N(best);
                better = c.x > b.x || (c.x == b.x && (p == m || (best != m && p < best)));
            }
            if (better && LocallyInside(p, hole)) {
                best = p;
                bestTan = tan;
            }
        }
        return true;
    });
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
    if (holes.empty()) return;
    // Start each hole at its leftmost node (the lowest of equals).
    for (int& hole : holes) {
        int best = hole, p = hole;
        do {
            if (N(p).x < N(best).x || (N(p).x == N(best).x && N(p).y < N(best).y)) best = p;
            p = Next(p);
        } while (p != hole);
        hole = best;
    }
    std::sort(holes.begin(), holes.end(), [this](int a, int b) {
        if (N(a).x != N(b).x) return N(a).x < N(b).x;
        if (N(a).y != N(b).y) return N(a).y < N(b).y;
        return a < b;
    });

    // One grid over every ring; a hole's nodes and edges go in when it joins.
    double x0 = N(outer).x, y0 = N(outer).y, x1 = x0, y1 = y0;
    for (const RingNode& n : _nodes) {
        x0 = std::min(x0, n.x);
        y0 = std::min(y0, n.y);
        x1 = std::max(x1, n.x);
        y1 = std::max(y1, n.y);
    }
    BridgeIndex index;
    int side = GridSide(_nodes.size());
    index.grid.Cover(x0, y0, x1, y1, side, side);
    index.edges.resize(static_cast<size_t>(index.grid.CellCount()));
    index.nodes.resize(static_cast<size_t>(index.grid.CellCount()));
    int p = outer;
    do {
        Index(index, p);
        p = Next(p);
    } while (p != outer);

    for (int hole : holes) {
        int bridge = FindBridge(hole, index);
        if (bridge < 0) continue;  // a hole with nowhere to join is left out
        Split(bridge, hole);
        const int a2 = static_cast<int>(_nodes.size()) - 2, b2 = a2 + 1;
        // The hole's own edges (its last one now ends at the doubled node), the bridge back,
        // the outline edge that now starts at the doubled node, and the bridge.
        for (int q = hole; q != b2; q = Next(q)) Index(index, q);
        Index(index, b2);
        Index(index, a2);
        index.grid.ForEachCellOnSegment(At(N(bridge)), At(N(hole)), [&](int cell) {
            index.edges[static_cast<size_t>(cell)].emplace_back(bridge, hole);
            return true;
        });
    }
}

// ---------------------------------------------------------------- clipping

void EarClipper::BuildGrid(int start) {
    double x0 = N(start).x, y0 = N(start).y, x1 = x0, y1 = y0;
    int count = 0;
    int p = start;
    do {
        const RingNode& n = N(p);
        x0 = std::min(x0, n.x);
        y0 = std::min(y0, n.y);
        x1 = std::max(x1, n.x);
        y1 = std::max(y1, n.y);
        N(p).cell = -1;
        ++count;
        p = Next(p);
    } while (p != start);
    int side = GridSide(static_cast<size_t>(count));
    _grid.Cover(x0, y0, x1, y1, side, side);
    _cells.assign(static_cast<size_t>(_grid.CellCount()), {});
    _gridBuiltFor = count;
    p = start;
    do {
        Refresh(p);
        p = Next(p);
    } while (p != start);
}

// Keeps the grid to exactly the reflex and flat nodes: a node's turn changes only when a
// neighbour goes, and then this runs for it.
void EarClipper::Refresh(int i) {
    if (Turn(i) <= 0.0)
        GridInsert(i);
    else
        GridRemove(i);
}

void EarClipper::GridInsert(int i) {
    RingNode& n = N(i);
    if (n.cell >= 0) return;
    n.cell = _grid.CellOf(n.x, n.y);
    auto& list = _cells[static_cast<size_t>(n.cell)];
    n.slot = static_cast<int>(list.size());
    list.push_back(i);
}

void EarClipper::GridRemove(int i) {
    RingNode& n = N(i);
    if (n.cell < 0) return;
    auto& list = _cells[static_cast<size_t>(n.cell)];
    int last = list.back();
    list[static_cast<size_t>(n.slot)] = last;
    N(last).slot = n.slot;
    list.pop_back();
    n.cell = n.slot = -1;
}

void EarClipper::Queue(int i) {
    if (N(i).pending) return;
    N(i).pending = true;
    _pending.push_back(i);
}

// A convex corner whose triangle holds no reflex or flat node (points on its edges count: a
// point left on the new edge would leave a T-junction), other than at its corners.
bool EarClipper::IsEar(int p) {
    int a = Prev(p), c = Next(p);
    const RingNode &A = N(a), &B = N(p), &C = N(c);
    if (Cross(A, B, C) <= 0.0) return false;
    double x0 = std::min({A.x, B.x, C.x}), x1 = std::max({A.x, B.x, C.x});
    double y0 = std::min({A.y, B.y, C.y}), y1 = std::max({A.y, B.y, C.y});
    bool ear = true;
    _grid.ForEachCellUnderTriangle(At(A), At(B), At(C), [&](int cell) {
        for (int q : _cells[static_cast<size_t>(cell)]) {
            if (q == a || q == p || q == c) continue;
            const RingNode& Q = N(q);
            if (Q.x < x0 || Q.x > x1 || Q.y < y0 || Q.y > y1) continue;
            // A node where the ring passes a corner again (the doubled end of a bridge, a loop
            // touching itself) leaves no T-junction, and its edges cannot cross the triangle.
            if (Same(Q, A) || Same(Q, B) || Same(Q, C)) continue;
            if (InTriangle(A, B, C, Q)) {
                ear = false;
                return false;
            }
        }
        return true;
    });
    return ear;
}

// Cuts off the ear at p; returns where the walk goes on.
int EarClipper::ClipEar(int p, int& remaining) {
    int a = Prev(p), c = Next(p);
    Emit(a, p, c);
    Unlink(p);
    --remaining;
    Refresh(a);
    Refresh(c);
    Queue(a);
    Queue(c);
    if (remaining * 2 <= _gridBuiltFor && remaining > 8) BuildGrid(c);
    return Next(c);
}

// No ear in a whole round: the ring is degenerate here. Removes one node, the least harmful
// first: a repeated point, a flat or spike corner, a forced convex corner, any corner.
int EarClipper::Unblock(int p, int& remaining) {
    // The two nodes that met where one went.
    auto joined = [&](int a, int c) {
        --remaining;
        Refresh(a);
        Refresh(c);
        Queue(a);
        Queue(c);
    };
    int start = p;
    do {
        if (Same(N(p), N(Next(p)))) {
            int n = Next(p);
            if (N(p).index != N(n).index) Emit(p, n, Next(n));  // as in JoinRepeats
            Unlink(n);
            joined(p, Next(p));
            return p;
        }
        p = Next(p);
    } while (p != start);
    do {
        if (Turn(p) == 0.0) {
            int a = Prev(p), n = Next(p);
            Unlink(p);
            joined(a, n);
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
    joined(a, c);
    return c;
}

// Neighbours at one place are distinct points that rounding put together (two cut points a
// hair apart, projected onto the plane): both stay corners, joined by a triangle of no area,
// and one goes on in the ring. Repeats of one point simply go.
int EarClipper::JoinRepeats(int start) {
    int count = 0, p = start;
    do {
        ++count;
        p = Next(p);
    } while (p != start);
    for (int left = count; left > 0 && count > 3;) {
        int n = Next(p);
        if (!Same(N(p), N(n))) {
            p = n;
            --left;
            continue;
        }
        if (N(p).index != N(n).index) Emit(p, n, Next(n));
        if (n == start) start = p;
        Unlink(n);
        --count;
        --left;
    }
    return start;
}

void EarClipper::Clip(int start) {
    start = JoinRepeats(start);
    BuildGrid(start);
    int remaining = _gridBuiltFor;
    _pending.clear();
    int p = start, stop = p;
    while (remaining > 3) {
        if (IsEar(p)) {
            p = ClipEar(p, remaining);
            stop = p;
            continue;
        }
        int ear = -1;
        while (ear < 0 && !_pending.empty()) {
            int q = _pending.back();
            _pending.pop_back();
            N(q).pending = false;
            if (!N(q).removed && IsEar(q)) ear = q;
        }
        if (ear >= 0) {
            p = ClipEar(ear, remaining);
            stop = p;
            continue;
        }
        p = Next(p);
        if (p == stop) {
            p = Unblock(p, remaining);
            stop = p;
        }
    }
    if (remaining == 3 && Turn(p) > 0.0) Emit(Prev(p), p, Next(p));
}

}  // namespace Engine
