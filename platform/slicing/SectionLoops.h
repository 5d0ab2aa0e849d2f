#pragma once
// Chains the directed segments where a mesh crosses a cutting plane into closed loops.
//
// Segments name welded section points (0 .. pointCount - 1). A segment and its reverse cancel
// each other (two faces of the lower part meeting in an edge that lies in the plane), and
// zero-length segments are ignored. Walking the rest gives simple loops in segment direction;
// where a point has several ways on (non-manifold input), the walk splits off every closed
// sub-loop it meets. Chains that do not close (a mesh with openings) are closed by joining
// their ends when they have at least three points; shorter ones are dropped. Loops keep every
// point, including points in the middle of straight runs.
//
// Linear in the number of segments (expected, with hashing).
#include <cstdint>
#include <utility>
#include <vector>

namespace Engine {

using Segment = std::pair<std::uint32_t, std::uint32_t>;

std::vector<std::vector<std::uint32_t>> ChainSegments(const std::vector<Segment>& segments, std::size_t pointCount);

}  // namespace Engine
