#pragma once
// The triangulation of one outline with its holes (see PolygonTriangulator.h for the contract).
//
// Rings: every loop becomes a ring of nodes linked both ways, the outline counter-clockwise,
// holes clockwise. Holes join the outline one at a time, in order of their leftmost node (left
// to right, so a hole's ray may end on a hole joined before it but never crosses one joined
// later), by a bridge from that node to an outline node it can see: a ray to the left finds the
// nearest edge, then of the nodes in the triangle between the ray and that edge the one closest
// in angle to the ray wins, so the bridge crosses no edge. Both ends of a bridge are doubled,
// which makes the outline and the hole one ring.
//
// Clipping cuts off ears: convex corners whose triangle holds no reflex or flat node (points on
// its edges count: a point left on the new edge would leave a T-junction; nodes where the ring
// passes one of its corners again do not, such as the doubled ends of bridges). After an ear the walk
// goes on two nodes further, which keeps the triangles from fanning around one corner; where
// that node is no ear, the neighbours of the last ears are tried before the walk moves on, so
// that a long run of nodes that can be no ear (a straight edge of many points) is crossed once
// rather than once per ear. A whole round without an ear means the ring is degenerate there:
// one node is removed, the least harmful first (see Unblock). Neighbours at one place that are
// different points are joined by a triangle of no area first, so both stay corners.
//
// Cost: the look-ups use uniform grids. Bridging indexes the edges and nodes joined so far: a ray
// scans its row of cells only up to the nearest edge, and the triangle it spans is searched by
// cell. Clipping keeps exactly the reflex and flat nodes left in a grid, visits only the cells
// under an ear's triangle, and rebuilds the grid over what is left each time the ring halves.
#include "platform/slicing/CellGrid.h"
#include "platform/slicing/PolygonTriangulator.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace Engine {

struct RingNode {
    double x = 0.0, y = 0.0;
    std::uint32_t index = 0;  // the input point
    int prev = -1, next = -1;
    bool removed = false;
    bool pending = false;        // queued to be tried as an ear again
    int cell = -1, slot = -1;    // place in the clipping grid; -1 when not in it
};

class EarClipper {
public:
    EarClipper(const std::vector<Point2>& points, std::vector<Triangle>& out) : _points(points), _out(out) {}

    // Links a loop as a ring in its own order (reversed when `reverse`); returns one of its nodes.
    int AddRing(const std::vector<std::uint32_t>& loop, bool reverse);
    // Joins the hole rings into the outline ring.
    void BridgeHoles(int outer, std::vector<int> holes);
    // Triangulates the ring through `start`.
    void Clip(int start);

private:
    // The outline and the holes joined so far, by cell: edges (from, to) as they were when
    // indexed (an edge a bridge has replaced since is skipped), and nodes.
    struct BridgeIndex {
        CellGrid grid;
        std::vector<std::vector<std::pair<int, int>>> edges;
        std::vector<std::vector<int>> nodes;
    };

    RingNode& N(int i) { return _nodes[static_cast<size_t>(i)]; }
    int Prev(int i) { return N(i).prev; }
    int Next(int i) { return N(i).next; }
    double Turn(int i);
    int Clone(int i);
    void Unlink(int i);
    void Emit(int a, int b, int c) { _out.push_back({N(a).index, N(b).index, N(c).index}); }

    void Index(BridgeIndex& index, int node);
    int FindBridge(int hole, const BridgeIndex& index);
    bool LocallyInside(int a, int b);
    void Split(int a, int b);

    int JoinRepeats(int start);
    void BuildGrid(int start);
    void Refresh(int i);
    void GridInsert(int i);
    void GridRemove(int i);
    void Queue(int i);
    bool IsEar(int p);
    int ClipEar(int p, int& remaining);
    int Unblock(int p, int& remaining);

    const std::vector<Point2>& _points;
    std::vector<Triangle>& _out;
    std::vector<RingNode> _nodes;

    // Reflex and flat nodes by cell: the only nodes that can lie inside an ear.
    CellGrid _grid;
    std::vector<std::vector<int>> _cells;
    int _gridBuiltFor = 0;  // ring size when the grid was built
    std::vector<int> _pending;  // neighbours of the last ears, most recent last
};

}  // namespace Engine
