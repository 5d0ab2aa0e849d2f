/*
 * Stores vertex attributes and per-sub-mesh index lists, and derives bounds, normals and tangents
 * from them. Each change to drawn data raises the revision, by which a renderer detects a stale
 * GPU copy. Data builds up in order: positions first, then triangles, which are checked against
 * them, then normals, and tangents last, since these need normals and texture coordinates.
 */
#include "platform/geometry/Mesh.h"

#include "platform/base/Errors.h"

#include <fmt/format.h>

#include <cmath>

namespace Engine {

void Mesh::SetVertices(std::vector<Vector3> positions) {
    _positions = std::move(positions);
    RecalculateBounds();
    Changed();
}

void Mesh::SetNormals(std::vector<Vector3> normals) {
    _normals = std::move(normals);
    Changed();
}

void Mesh::SetTangents(std::vector<Vector4> tangents) {
    _tangents = std::move(tangents);
    Changed();
}

void Mesh::SetUV(std::vector<Vector2> uv) {
    _uv = std::move(uv);
    Changed();
}

// A negative count acts as 0. Sub-meshes that remain keep their indices.
void Mesh::SetSubMeshCount(int count) {
    _subMeshes.resize(static_cast<size_t>(count < 0 ? 0 : count));
    Changed();
}

// All checks run before the move, so a throw leaves the mesh and its revision unchanged.
void Mesh::SetTriangles(std::vector<std::uint32_t> indices, int subMesh) {
    if (subMesh < 0 || subMesh >= SubMeshCount())
        throw IndexError(fmt::format("Mesh \"{}\": sub-mesh {} of {}", Name(), subMesh, SubMeshCount()));
    if (indices.size() % 3 != 0)
        throw IndexError(fmt::format("Mesh \"{}\": {} indices is not a whole number of triangles", Name(), indices.size()));
    for (std::uint32_t i : indices)
        if (i >= _positions.size())
            throw IndexError(fmt::format("Mesh \"{}\": index {} past the {} vertices", Name(), i, _positions.size()));
    _subMeshes[static_cast<size_t>(subMesh)] = std::move(indices);
    Changed();
}

const std::vector<std::uint32_t>& Mesh::GetTriangles(int subMesh) const {
    if (subMesh < 0 || subMesh >= SubMeshCount())
        throw IndexError(fmt::format("Mesh \"{}\": sub-mesh {} of {}", Name(), subMesh, SubMeshCount()));
    return _subMeshes[static_cast<size_t>(subMesh)];
}

// Sub-meshes index the same vertex arrays, so the lists join without any offset.
std::vector<std::uint32_t> Mesh::AllTriangles() const {
    std::vector<std::uint32_t> all;
    for (const auto& s : _subMeshes) all.insert(all.end(), s.begin(), s.end());
    return all;
}

void Mesh::Clear() {
    _positions.clear();
    _normals.clear();
    _tangents.clear();
    _uv.clear();
    // One empty sub-mesh stays, so SetTriangles with its default argument works right after a
    // clear.
    _subMeshes.assign(1, {});
    _bounds = Bounds();
    Changed();
}

void Mesh::RecalculateBounds() {
    if (_positions.empty()) {
        _bounds = Bounds();
        return;
    }
    Vector3 lo = _positions[0], hi = _positions[0];
    for (const Vector3& p : _positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    _bounds = Bounds::FromMinMax(lo, hi);
}

void Mesh::RecalculateNormals() {
    std::vector<Vector3> normals(_positions.size(), Vector3(0.0f));
    for (const auto& sub : _subMeshes) {
        for (size_t t = 0; t + 2 < sub.size(); t += 3) {
            const Vector3& a = _positions[sub[t]];
            const Vector3& b = _positions[sub[t + 1]];
            const Vector3& c = _positions[sub[t + 2]];
            // Corners (0,0,0), (0,0,2), (2,0,0) give (0,4,0): area 2, length 4.
            Vector3 n = glm::cross(b - a, c - a);  // length = twice the area: area weighting
            normals[sub[t]] += n;
            normals[sub[t + 1]] += n;
            normals[sub[t + 2]] += n;
        }
    }
    for (Vector3& n : normals) {
        float len = glm::length(n);
        // A vertex without any triangle, or whose face normals cancel out, gets the up vector
        // instead of a division by zero.
        n = len > 0.0f ? n / len : Vector3(0.0f, 1.0f, 0.0f);
    }
    SetNormals(std::move(normals));
}

void Mesh::RecalculateTangents() {
    // Without a normal and a texture coordinate for every vertex, the existing tangents and the
    // revision stay as they are.
    if (_uv.size() != _positions.size() || _normals.size() != _positions.size()) return;
    std::vector<Vector3> tan(_positions.size(), Vector3(0.0f)), bitan(_positions.size(), Vector3(0.0f));
    for (const auto& sub : _subMeshes) {
        for (size_t t = 0; t + 2 < sub.size(); t += 3) {
            std::uint32_t i0 = sub[t], i1 = sub[t + 1], i2 = sub[t + 2];
            Vector3 e1 = _positions[i1] - _positions[i0], e2 = _positions[i2] - _positions[i0];
            Vector2 d1 = _uv[i1] - _uv[i0], d2 = _uv[i2] - _uv[i0];
            float det = d1.x * d2.y - d2.x * d1.y;
            // The triangle covers no area in texture space, so it has no u or v direction to
            // contribute.
            if (std::fabs(det) < 1e-12f) continue;
            float r = 1.0f / det;
            // Solves e1 = d1.x * s + d1.y * u and e2 = d2.x * s + d2.y * u, where s and u are the
            // position change per unit of each texture axis. With d1 = (0.5, 0) and d2 = (0, 1),
            // det is 0.5 and s is 2 * e1.
            Vector3 s = (e1 * d2.y - e2 * d1.y) * r;
            Vector3 u = (e2 * d1.x - e1 * d2.x) * r;
            for (std::uint32_t i : {i0, i1, i2}) {
                tan[i] += s;
                bitan[i] += u;
            }
        }
    }
    std::vector<Vector4> tangents(_positions.size());
    for (size_t i = 0; i < _positions.size(); ++i) {
        const Vector3& n = _normals[i];
        Vector3 t = tan[i] - n * glm::dot(n, tan[i]);  // Gram-Schmidt against the normal
        float len = glm::length(t);
        if (len < 1e-12f) {
            // No usable tangent was summed, so any direction perpendicular to the normal serves.
            // The y axis replaces x when the normal lies close to x, where the cross product would
            // shrink towards zero.
            Vector3 axis = std::fabs(n.x) < 0.9f ? Vector3(1, 0, 0) : Vector3(0, 1, 0);
            t = glm::normalize(glm::cross(axis, n));
        } else {
            t /= len;
        }
        // Mirrored texture coordinates give -1: with n = (0,0,1) and t = (1,0,0) the cross product
        // is (0,1,0), opposed to a bitangent sum of (0,-1,0). A zero sum gives +1.
        float w = glm::dot(glm::cross(n, t), bitan[i]) < 0.0f ? -1.0f : 1.0f;
        tangents[i] = Vector4(t, w);
    }
    SetTangents(std::move(tangents));
}

}  // namespace Engine
