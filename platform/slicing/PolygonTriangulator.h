#pragma once
// Triangulation of plane polygons with holes: ear clipping after bridging every hole into the
// outline that contains it.
//
// Input: points in the plane and closed loops over them (index lists, no repeated closing
// point). The sign of a loop's area says what it is: counter-clockwise loops (positive area,
// with x right and y up) are outlines, clockwise loops are holes. A hole belongs to the smallest
// outline around it; a "hole" that no outline contains is taken as an outline of its own (the
// input was wound the wrong way). Loops of zero area add nothing.
//
// Output: counter-clockwise triangles over the input indices. Every loop vertex is kept: points
// in the middle of a straight edge become triangle corners too, so the triangles meet the edges
// of neighbouring geometry without T-junctions. Degenerate input (repeated points, zero-area
// spikes, self-touching loops) never loops forever or crashes; where no valid ear is left the
// remaining polygon is closed as well as it can be.
//
// Cost: about linear in the number of points for the outlines met in practice (each ear test
// looks only at the non-convex points in a grid around the ear); quadratic at worst.
#include <array>
#include <cstdint>
#include <vector>

namespace Engine {

struct Point2 {
    double x = 0.0;
    double y = 0.0;
};

using Triangle = std::array<std::uint32_t, 3>;

// Twice the signed area of a loop (positive: counter-clockwise).
double SignedArea2(const std::vector<Point2>& points, const std::vector<std::uint32_t>& loop);

std::vector<Triangle> TriangulatePolygons(const std::vector<Point2>& points,
                                          const std::vector<std::vector<std::uint32_t>>& loops);

}  // namespace Engine
