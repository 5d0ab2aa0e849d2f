/*
 * Builds the stock shapes and a torus as ready meshes. The stock shapes go through Builder, which
 * collects vertices and then triangles by vertex id: flat faces come from Sheet(), round bodies
 * from RoundBody(), and the cylinder adds its own. Vertices must be added before the triangles
 * that use them, because Triangle() reads their positions to pick the winding. The torus fills its
 * arrays directly in a fixed winding. SharedPrimitiveMesh() keeps one mesh per type on top of
 * CreatePrimitiveMesh().
 */
#include "platform/geometry/Primitives.h"

#include "platform/base/Errors.h"

#include <cmath>
#include <map>

namespace Engine {
namespace {

constexpr float kPi = 3.14159265358979323846f;

// Collects vertices and triangles; every triangle is turned to face along its outward normal.
class Builder {
public:
    std::uint32_t Vertex(const Vector3& p, const Vector3& n, const Vector2& uv) {
        _p.push_back(p);
        _n.push_back(n);
        _uv.push_back(uv);
        return static_cast<std::uint32_t>(_p.size() - 1);
    }

    // Adds a, b, c with clockwise corners as seen from the side `outward` points to; degenerate
    // triangles (at poles) are dropped.
    void Triangle(std::uint32_t a, std::uint32_t b, std::uint32_t c, const Vector3& outward) {
        Vector3 n = glm::cross(_p[b] - _p[a], _p[c] - _p[a]);
        // The length of n is twice the triangle's area, so this drops areas under about 5e-8. At a
        // pole the cosine of a rounded pi / 2 is tiny rather than zero, so the corners nearly
        // coincide and an exact test for zero could miss them.
        if (glm::dot(n, n) < 1e-14f) return;
        // Swapping two corners reverses the winding, so callers may pass them in either direction
        // as long as `outward` points to the correct side.
        if (glm::dot(n, outward) < 0.0f) std::swap(b, c);
        _i.insert(_i.end(), {a, b, c});
    }

    // Two triangles over the quad a-b-c-d (corners in order around it).
    void Quad(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, const Vector3& outward) {
        Triangle(a, b, c, outward);
        Triangle(a, c, d, outward);
    }

    const Vector3& Position(std::uint32_t i) const { return _p[i]; }
    const Vector3& Normal(std::uint32_t i) const { return _n[i]; }

    // Moves the lists out, so a builder makes one mesh. Tangents come last because they are
    // derived from the data set before them.
    std::shared_ptr<Mesh> Finish(const std::string& name) {
        auto mesh = std::make_shared<Mesh>();
        mesh->SetName(name);
        mesh->SetVertices(std::move(_p));
        mesh->SetNormals(std::move(_n));
        mesh->SetUV(std::move(_uv));
        mesh->SetTriangles(std::move(_i), 0);
        mesh->RecalculateTangents();
        return mesh;
    }

private:
    std::vector<Vector3> _p, _n;
    std::vector<Vector2> _uv;
    std::vector<std::uint32_t> _i;
};

// One face of a box or a flat sheet: `cells` x `cells` quads centred at `center`, spanning
// `u` and `v` (full edge vectors; u is "right" and v "up" for a viewer facing the face).
void Sheet(Builder& b, const Vector3& center, const Vector3& normal, const Vector3& u, const Vector3& v, int cells) {
    std::vector<std::uint32_t> ids;
    for (int j = 0; j <= cells; ++j) {
        for (int i = 0; i <= cells; ++i) {
            float s = static_cast<float>(i) / cells, t = static_cast<float>(j) / cells;
            ids.push_back(b.Vertex(center + u * (s - 0.5f) + v * (t - 0.5f), normal, {s, t}));
        }
    }
    const int row = cells + 1;
    for (int j = 0; j < cells; ++j)
        for (int i = 0; i < cells; ++i) {
            auto at = [&](int x, int y) { return ids[static_cast<size_t>(y * row + x)]; };
            b.Quad(at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j), normal);
        }
}

std::shared_ptr<Mesh> Cube() {
    Builder b;
    struct Face {
        Vector3 n, up;
    };
    const Face faces[] = {{{0, 0, -1}, {0, 1, 0}}, {{0, 0, 1}, {0, 1, 0}},  {{1, 0, 0}, {0, 1, 0}},
                          {{-1, 0, 0}, {0, 1, 0}}, {{0, 1, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, -1}}};
    // For the -z face, up is +y and -n is +z, so right comes out as +x. Each face has its own four
    // vertices, 24 in all, which keeps the normals flat and the edges sharp.
    for (const Face& f : faces) {
        // Looking at the face means looking along -n; "right" in the left-handed world is
        // cross(up, forward) with the usual component formula.
        Vector3 right = glm::cross(f.up, -f.n);
        Sheet(b, f.n * 0.5f, f.n, right, f.up, 1);
    }
    return b.Finish("Cube");
}

// Rows of rings from the bottom pole to the top; `offsetFor(latitude)` shifts each ring along y
// (zero for a sphere, +-0.5 for the capsule's hemispheres). `vFor(y)` maps height to v.
template <typename Offset, typename V>
void RoundBody(Builder& b, int segments, int rings, Offset offsetFor, V vFor, bool splitEquator) {
    std::vector<std::vector<std::uint32_t>> grid;
    for (int i = 0; i <= rings; ++i) {
        // With 16 rings theta is exactly 0 at i = 8, since multiplying by 8 and dividing by 16
        // lose no bits; the capsule's test for theta == 0.0f relies on this.
        float theta = -kPi / 2 + kPi * static_cast<float>(i) / rings;
        int copies = (splitEquator && i == rings / 2) ? 2 : 1;
        for (int copy = 0; copy < copies; ++copy) {
            float shift = offsetFor(theta, copy);
            std::vector<std::uint32_t> ring;
            // The last vertex repeats the place of the first, up to rounding, but with u = 1
            // instead of 0; otherwise the last cell would run the texture backwards.
            for (int j = 0; j <= segments; ++j) {
                float phi = kPi + 2 * kPi * static_cast<float>(j) / segments;
                Vector3 n(std::cos(theta) * std::cos(phi), std::sin(theta), std::cos(theta) * std::sin(phi));
                Vector3 p = n * 0.5f + Vector3(0, shift, 0);
                ring.push_back(b.Vertex(p, n, {static_cast<float>(j) / segments, vFor(p.y)}));
            }
            grid.push_back(ring);
        }
    }
    for (size_t i = 0; i + 1 < grid.size(); ++i)
        for (int j = 0; j < segments; ++j) {
            std::uint32_t a = grid[i][j], c = grid[i + 1][j + 1];
            // The normals of two opposite corners add up to a direction out of the cell. In the
            // rows at the poles one triangle of each quad collapses and is dropped, so the sphere
            // has 16 * 32 * 2 - 64 = 960 triangles.
            Vector3 outward = b.Normal(a) + b.Normal(c);
            b.Quad(a, grid[i + 1][j], c, grid[i][j + 1], outward);
        }
}

std::shared_ptr<Mesh> Sphere() {
    Builder b;
    RoundBody(b, 32, 16, [](float, int) { return 0.0f; }, [](float y) { return y + 0.5f; }, false);
    return b.Finish("Sphere");
}

// The first copy of the equator sits at y = -0.5 and the second at 0.5; the quads between them
// form the straight wall, with v from 0.25 to 0.75.
std::shared_ptr<Mesh> Capsule() {
    Builder b;
    // Rings below the equator belong to the lower hemisphere; the equator ring is doubled so the
    // straight middle section joins the two halves.
    RoundBody(
        b, 32, 16, [](float theta, int copy) { return (theta < 0.0f || (theta == 0.0f && copy == 0)) ? -0.5f : 0.5f; },
        [](float y) { return (y + 1.0f) * 0.5f; }, true);
    return b.Finish("Capsule");
}

std::shared_ptr<Mesh> Cylinder() {
    Builder b;
    const int segments = 32;
    std::vector<std::uint32_t> bottom, top;
    for (int j = 0; j <= segments; ++j) {
        float phi = kPi + 2 * kPi * static_cast<float>(j) / segments;
        Vector3 n(std::cos(phi), 0, std::sin(phi));
        float u = static_cast<float>(j) / segments;
        bottom.push_back(b.Vertex(n * 0.5f + Vector3(0, -1, 0), n, {u, 0}));
        top.push_back(b.Vertex(n * 0.5f + Vector3(0, 1, 0), n, {u, 1}));
    }
    for (int j = 0; j < segments; ++j)
        b.Quad(bottom[j], top[j], top[j + 1], bottom[j + 1], b.Normal(bottom[j]) + b.Normal(bottom[j + 1]));
    // The caps need rim vertices of their own, since their normals point along y and those of the
    // side point outwards. One corner order serves both caps because Triangle() turns it to suit
    // n.
    for (float side : {-1.0f, 1.0f}) {
        Vector3 n(0, side, 0);
        std::uint32_t center = b.Vertex({0, side, 0}, n, {0.5f, 0.5f});
        std::vector<std::uint32_t> rim;
        for (int j = 0; j <= segments; ++j) {
            float phi = kPi + 2 * kPi * static_cast<float>(j) / segments;
            float x = 0.5f * std::cos(phi), z = 0.5f * std::sin(phi);
            rim.push_back(b.Vertex({x, side, z}, n, {0.5f + x, 0.5f + z}));
        }
        for (int j = 0; j < segments; ++j) b.Triangle(center, rim[j], rim[j + 1], n);
    }
    return b.Finish("Cylinder");
}

std::shared_ptr<Mesh> Plane() {
    Builder b;
    Sheet(b, {0, 0, 0}, {0, 1, 0}, {10, 0, 0}, {0, 0, 10}, 10);
    return b.Finish("Plane");
}

std::shared_ptr<Mesh> Quad() {
    Builder b;
    Sheet(b, {0, 0, 0}, {0, 0, -1}, {1, 0, 0}, {0, 1, 0}, 1);
    return b.Finish("Quad");
}

}  // namespace

std::shared_ptr<Mesh> CreatePrimitiveMesh(PrimitiveType type) {
    switch (type) {
        case PrimitiveType::Sphere: return Sphere();
        case PrimitiveType::Capsule: return Capsule();
        case PrimitiveType::Cylinder: return Cylinder();
        case PrimitiveType::Cube: return Cube();
        case PrimitiveType::Plane: return Plane();
        case PrimitiveType::Quad: return Quad();
    }
    // Reached only for a value outside the enumerators, which a cast can produce.
    return Cube();
}

// The map holds a reference to each mesh, so it stays alive after its users let go. There is no
// lock, so calls must not overlap between threads.
std::shared_ptr<Mesh> SharedPrimitiveMesh(PrimitiveType type) {
    static std::map<PrimitiveType, std::shared_ptr<Mesh>> shared;
    auto& mesh = shared[type];
    if (!mesh) mesh = CreatePrimitiveMesh(type);
    return mesh;
}

// Names must match exactly, including case; on a miss `type` is left unchanged.
bool PrimitiveTypeFromName(const std::string& name, PrimitiveType& type) {
    static const std::map<std::string, PrimitiveType> names = {
        {"Sphere", PrimitiveType::Sphere}, {"Capsule", PrimitiveType::Capsule}, {"Cylinder", PrimitiveType::Cylinder},
        {"Cube", PrimitiveType::Cube},     {"Plane", PrimitiveType::Plane},     {"Quad", PrimitiveType::Quad}};
    auto it = names.find(name);
    if (it == names.end()) return false;
    type = it->second;
    return true;
}

std::shared_ptr<Mesh> CreateTorusMesh(float ringRadius, float tubeRadius, int around, int tube) {
    if (around < 3 || tube < 3) throw Error("a torus needs at least 3 segments each way");
    const float twoPi = 6.28318530718f;
    std::vector<Vector3> positions, normals;
    std::vector<Vector2> uv;
    for (int i = 0; i <= around; ++i) {
        // The remainder brings the last column back to angle 0, so seam positions match the first
        // column exactly, while u is taken from i itself and still reaches 1.
        float a = twoPi * static_cast<float>(i % around) / static_cast<float>(around);
        Vector3 ring(std::cos(a), 0.0f, std::sin(a));
        for (int j = 0; j <= tube; ++j) {
            float b = twoPi * static_cast<float>(j % tube) / static_cast<float>(tube);
            Vector3 n = ring * std::cos(b) + Vector3(0.0f, std::sin(b), 0.0f);
            positions.push_back(ring * ringRadius + n * tubeRadius);
            normals.push_back(n);
            uv.emplace_back(static_cast<float>(i) / static_cast<float>(around), static_cast<float>(j) / static_cast<float>(tube));
        }
    }
    // Corners wound so that each face looks outwards (away from the tube's centre line).
    std::vector<std::uint32_t> indices;
    // Each step around adds tube + 1 vertices, hence the row length. With 3 segments each way
    // there are 16 vertices and 18 triangles.
    auto at = [tube](int i, int j) { return static_cast<std::uint32_t>(i * (tube + 1) + j); };
    for (int i = 0; i < around; ++i)
        for (int j = 0; j < tube; ++j)
            for (std::uint32_t k : {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i, j), at(i + 1, j + 1), at(i + 1, j)})
                indices.push_back(k);
    auto mesh = std::make_shared<Mesh>();
    mesh->SetName("Torus");
    mesh->SetVertices(std::move(positions));
    mesh->SetNormals(std::move(normals));
    mesh->SetUV(std::move(uv));
    mesh->SetTriangles(std::move(indices));
    mesh->RecalculateTangents();
    return mesh;
}

}  // namespace Engine
