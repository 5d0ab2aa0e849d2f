#pragma once
// Test meshes for the slicer and the invariants a cut must keep.
#include "platform/geometry/Mesh.h"
#include "platform/math/Math.h"

#include <memory>
#include <utility>
#include <vector>

namespace SliceTest {

using Engine::Mesh;
using Engine::Vector3;

// A closed prism over grid cells: cell (x, z) fills [x, x+1] x [0, height] x [z, z+1]. Every
// face is its own quad (no shared vertices), with its normal and texture coordinates, wound to
// face outwards. Cells must not touch only along an edge.
std::shared_ptr<Mesh> Polycube(const std::vector<std::pair<int, int>>& cells, float height);

// Cells of a text picture: '#' filled, anything else empty; row 0 is z = 0.
std::vector<std::pair<int, int>> Cells(const std::vector<const char*>& rows);

// A closed torus around the y axis (ring in the x-z plane), with seam vertices doubled for
// texture coordinates; 2 * around * tube triangles.
std::shared_ptr<Mesh> Torus(float ringRadius, float tubeRadius, int around, int tube);

// A closed sphere of latitude rings with one vertex at each pole; no seam.
std::shared_ptr<Mesh> Globe(float radius, int around, int rings);

// Signed volume enclosed by the mesh's triangles (positive when they face outwards).
double Volume(const Mesh& mesh);

// Directed edges, welded by exact position, whose reverse does not occur as often as they do.
// Zero for a closed surface with consistent winding.
int UnmatchedEdges(const Mesh& mesh);

// Vertices farther than `tolerance` on the wrong side of normal . p + distance (`below`: the
// part must lie at or below the plane).
int VerticesOnWrongSide(const Mesh& mesh, const Vector3& normal, float distance, bool below, float tolerance);

struct CapStats {
    double area = 0.0;       // sum of triangle areas
    double wrongArea = 0.0;  // area of the triangles whose face looks against `outward`
    int normalsWrong = 0;  // vertex normals other than `outward`
    Engine::Vector2 uvMin{1e9f}, uvMax{-1e9f};
};
CapStats Cap(const Mesh& mesh, int subMesh, const Vector3& outward);

}  // namespace SliceTest
