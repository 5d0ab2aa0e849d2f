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
// of neighbouring geometry without T-junctions, and neighbouring points at one place (distinct
// indices, such as two cut points a rounding step apart) are joined by a triangle of no area.
// Degenerate input (repeated points, zero-area spikes, self-touching loops) never loops forever
// or crashes; where no valid ear is left the remaining polygon is closed as well as it can be.
//
// Cost: about n log n in the number of points for the sections met in practice, plates of many
// holes included: hole owners are found by cell, each hole is bridged through a grid of the
// edges joined so far (the log is the sort of the holes), and each ear test looks only at the
// reflex and flat points in the cells under the ear. A long straight run of points that can
// only be fanned from one corner costs about n^1.5; degenerate rings are quadratic at worst.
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
