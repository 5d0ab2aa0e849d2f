/*
 * Builds closed test meshes and measures the properties a cut has to keep. Polycube gathers quads
 * in a Builder that turns them into one mesh, while Globe indexes shared vertices itself and calls
 * Volume to settle its winding. The measuring functions only read the mesh: Volume and
 * UnmatchedEdges walk every submesh, so a cap in a submesh of its own still counts towards a
 * closed surface, whereas Cap looks at one submesh. Nothing is kept between calls.
 */
#include "SliceSupport.h"

#include "platform/geometry/Primitives.h"

#include <array>
#include <cmath>
#include <cstring>
#include <set>
#include <unordered_map>

namespace SliceTest {

using Engine::Vector2;
using Engine::Vector4;

namespace {

// Parallel vertex arrays: Quad appends to all four for each corner, so one index fits them all.
struct Builder {
    std::vector<Vector3> positions, normals;
    std::vector<Vector4> tangents;
    std::vector<Vector2> uv;
    std::vector<std::uint32_t> indices;

    // A quad a-b-c-d (in order around it) facing `outward`.
    void Quad(Vector3 a, Vector3 b, Vector3 c, Vector3 d, Vector3 outward) {
        // The cross product tells which side the quad faces. Swapping b and d reverses the order
        // and keeps the diagonal a-c, so callers may list corners either way round. Polycube's top
        // has edges (1, 0, 0) and (1, 0, 1), whose cross product is (0, -1, 0), so it is swapped.
        if (glm::dot(glm::cross(b - a, c - a), outward) < 0.0f) std::swap(b, d);
        auto base = static_cast<std::uint32_t>(positions.size());
        Vector3 quad[4] = {a, b, c, d};
        Vector2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int i = 0; i < 4; ++i) {
            positions.push_back(quad[i]);
            normals.push_back(outward);
            // Taken after the possible swap, so the tangent runs from corner 0 to corner 1, the
            // way u grows.
            tangents.push_back(Vector4(glm::normalize(b - a), 1.0f));
            uv.push_back(corners[i]);
        }
        for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices.push_back(base + i);
    }

    std::shared_ptr<Mesh> Build() {
        auto mesh = std::make_shared<Mesh>();
        mesh->SetVertices(positions);
        mesh->SetNormals(normals);
        mesh->SetTangents(tangents);
        mesh->SetUV(uv);
        mesh->SetTriangles(indices);
        return mesh;
    }
};

}  // namespace

std::shared_ptr<Mesh> Polycube(const std::vector<std::pair<int, int>>& cells, float height) {
    // For neighbour look-ups only. The loop below runs over the list, so the cells must be
    // distinct or their faces would be made twice.
    std::set<std::pair<int, int>> filled(cells.begin(), cells.end());
    Builder b;
    for (auto [x, z] : cells) {
        float x0 = static_cast<float>(x), x1 = x0 + 1, z0 = static_cast<float>(z), z1 = z0 + 1;
        b.Quad({x0, height, z0}, {x1, height, z0}, {x1, height, z1}, {x0, height, z1}, {0, 1, 0});
        b.Quad({x0, 0, z0}, {x1, 0, z0}, {x1, 0, z1}, {x0, 0, z1}, {0, -1, 0});
        // Walls stand only where the neighbouring cell is empty, since one between filled cells
        // would lie inside the prism. Two adjacent cells give 2 tops, 2 bottoms and 6 walls.
        if (!filled.count({x - 1, z})) b.Quad({x0, 0, z0}, {x0, 0, z1}, {x0, height, z1}, {x0, height, z0}, {-1, 0, 0});
        if (!filled.count({x + 1, z})) b.Quad({x1, 0, z0}, {x1, 0, z1}, {x1, height, z1}, {x1, height, z0}, {1, 0, 0});
        if (!filled.count({x, z - 1})) b.Quad({x0, 0, z0}, {x1, 0, z0}, {x1, height, z0}, {x0, height, z0}, {0, 0, -1});
        if (!filled.count({x, z + 1})) b.Quad({x0, 0, z1}, {x1, 0, z1}, {x1, height, z1}, {x0, height, z1}, {0, 0, 1});
    }
    return b.Build();
}

std::vector<std::pair<int, int>> Cells(const std::vector<const char*>& rows) {
    std::vector<std::pair<int, int>> cells;
    // Each row ends at its own terminating zero, so rows may differ in length.
    for (size_t z = 0; z < rows.size(); ++z)
        for (int x = 0; rows[z][x]; ++x)
            if (rows[z][x] == '#') cells.emplace_back(x, static_cast<int>(z));
    return cells;
}

std::shared_ptr<Mesh> Torus(float ringRadius, float tubeRadius, int around, int tube) {
    return Engine::CreateTorusMesh(ringRadius, tubeRadius, around, tube);
}

// Vertices run from the north pole through rings - 1 circles to the south pole: around 4 and rings
// 3 give 1 + 2 * 4 + 1 = 10. There must be at least 2 rings, because the pole fans need a circle
// to join.
std::shared_ptr<Mesh> Globe(float radius, int around, int rings) {
    const float pi = 3.14159265358979f;
    std::vector<Vector3> positions = {Vector3(0, radius, 0)};
    for (int r = 1; r < rings; ++r) {
        float theta = pi * static_cast<float>(r) / static_cast<float>(rings);
        for (int i = 0; i < around; ++i) {
            float phi = 2.0f * pi * static_cast<float>(i) / static_cast<float>(around);
            positions.emplace_back(radius * std::sin(theta) * std::cos(phi), radius * std::cos(theta),
                                   radius * std::sin(theta) * std::sin(phi));
        }
    }
    positions.emplace_back(0, -radius, 0);
    // Circles count from 1 and i wraps round: with around 8, ring(2, 8) is 9, the same vertex as
    // ring(2, 0). This closes the surface without a seam.
    auto ring = [around](int r, int i) { return static_cast<std::uint32_t>(1 + (r - 1) * around + (i % around)); };
    auto south = static_cast<std::uint32_t>(positions.size() - 1);
    std::vector<std::uint32_t> indices;
    for (int i = 0; i < around; ++i) {
        for (std::uint32_t k : {0u, ring(1, i + 1), ring(1, i)}) indices.push_back(k);
        for (std::uint32_t k : {south, ring(rings - 1, i), ring(rings - 1, i + 1)}) indices.push_back(k);
        // Bands between neighbouring circles; with rings 2 there are none and the two fans meet at
        // the single circle.
        for (int r = 1; r + 1 < rings; ++r)
            for (std::uint32_t k : {ring(r, i), ring(r, i + 1), ring(r + 1, i + 1), ring(r, i), ring(r + 1, i + 1), ring(r + 1, i)})
                indices.push_back(k);
    }
    auto mesh = std::make_shared<Mesh>();
    mesh->SetVertices(positions);
    mesh->SetTriangles(indices);
    // Fans and bands are wound consistently, so the sign of the volume speaks for all triangles
    // and one swap in each turns the whole surface. The triangles must already be set for Volume
    // to see them.
    if (Volume(*mesh) < 0.0) {
        for (size_t t = 0; t < indices.size(); t += 3) std::swap(indices[t + 1], indices[t + 2]);
        mesh->SetTriangles(indices);
    }
    std::vector<Vector3> normals;
    for (const Vector3& p : positions) normals.push_back(glm::normalize(p));
    mesh->SetNormals(normals);
    return mesh;
}

double Volume(const Mesh& mesh) {
    double sum = 0.0;
    const auto& p = mesh.Vertices();
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        const auto& t = mesh.GetTriangles(s);
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            glm::dvec3 a(p[t[i]]), b(p[t[i + 1]]), c(p[t[i + 2]]);
            // Signed volume of the tetrahedron between the triangle and the origin. Over a closed
            // mesh the parts outside it cancel, wherever the origin lies.
            sum += glm::dot(a, glm::cross(b, c)) / 6.0;
        }
    }
    return sum;
}

// Compares how often each directed edge and its reverse occur. Positions must agree to the bit, so
// cut points that differ by rounding show up as a gap. An edge found twice with its reverse found
// once adds 2, one for each direction.
int UnmatchedEdges(const Mesh& mesh) {
    // Weld by exact position (bit patterns; -0 and +0 alike).
    struct KeyHash {
        size_t operator()(const std::array<std::uint32_t, 3>& k) const {
            return (static_cast<size_t>(k[0]) * 73856093u) ^ (static_cast<size_t>(k[1]) * 19349663u) ^
                   (static_cast<size_t>(k[2]) * 83492791u);
        }
    };
    std::unordered_map<std::array<std::uint32_t, 3>, int, KeyHash> ids;
    auto id = [&](const Vector3& v) {
        std::array<std::uint32_t, 3> key;
        for (int i = 0; i < 3; ++i) {
            // Adding +0 turns -0 into +0; their bit patterns differ although the floats compare
            // equal.
            float f = v[i] + 0.0f;
            std::memcpy(&key[static_cast<size_t>(i)], &f, 4);
        }
        // A known position keeps its first id; a new one gets the number of positions seen so far.
        return ids.emplace(key, static_cast<int>(ids.size())).first->second;
    };
    std::unordered_map<std::uint64_t, int> edges;
    auto edgeKey = [](int a, int b) { return (static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint32_t>(b); };
    const auto& p = mesh.Vertices();
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        const auto& t = mesh.GetTriangles(s);
        for (size_t i = 0; i + 2 < t.size(); i += 3) {
            int v[3] = {id(p[t[i]]), id(p[t[i + 1]]), id(p[t[i + 2]])};
            // Edges without length are skipped. A triangle with two corners in one place then
            // leaves two edges that are each other's reverse, so it does not upset the count.
            for (int k = 0; k < 3; ++k)
                if (v[k] != v[(k + 1) % 3]) ++edges[edgeKey(v[k], v[(k + 1) % 3])];
        }
    }
    int unmatched = 0;
    for (const auto& [edge, count] : edges) {
        auto reverse = edges.find(edgeKey(static_cast<int>(edge & 0xffffffffu), static_cast<int>(edge >> 32)));
        if (reverse == edges.end() || reverse->second != count) ++unmatched;
    }
    return unmatched;
}

int VerticesOnWrongSide(const Mesh& mesh, const Vector3& normal, float distance, bool below, float tolerance) {
    int wrong = 0;
    for (const Vector3& v : mesh.Vertices()) {
        float s = glm::dot(normal, v) + distance;
        // Points within the tolerance pass for either part, as vertices on the cut lie on the
        // plane only up to rounding.
        if (below ? s > tolerance : s < -tolerance) ++wrong;
    }
    return wrong;
}

CapStats Cap(const Mesh& mesh, int subMesh, const Vector3& outward) {
    CapStats stats;
    const auto& p = mesh.Vertices();
    const auto& t = mesh.GetTriangles(subMesh);
    for (size_t i = 0; i + 2 < t.size(); i += 3) {
        Vector3 c = glm::cross(p[t[i + 1]] - p[t[i]], p[t[i + 2]] - p[t[i]]);
        double area = 0.5 * glm::length(glm::dvec3(c));
        stats.area += area;
        // A triangle seen exactly edge-on counts as wrong too.
        if (glm::dot(c, outward) <= 0.0f) stats.wrongArea += area;
        for (int k = 0; k < 3; ++k) {
            std::uint32_t v = t[i + k];
            // Counted per triangle corner, so a wrong normal on a vertex shared by three triangles
            // adds 3. A mesh without normals adds none.
            if (!mesh.Normals().empty() && glm::length(mesh.Normals()[v] - outward) > 1e-5f) ++stats.normalsWrong;
            // The mesh must have texture coordinates for the cap's vertices. An empty submesh
            // leaves the bounds at their inverted starting values.
            stats.uvMin = glm::min(stats.uvMin, mesh.UV()[v]);
            stats.uvMax = glm::max(stats.uvMax, mesh.UV()[v]);
        }
    }
    return stats;
}

}  // namespace SliceTest
