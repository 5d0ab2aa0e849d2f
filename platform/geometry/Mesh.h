#pragma once
// A triangle mesh: per-vertex positions, normals, tangents and texture coordinates, and one or
// more sub-meshes (index lists, each drawn with its own material).
//
// Front faces: seen from the side they face, a triangle's corners run clockwise, which in the
// left-handed world means cross(b - a, c - a) points the way the face looks.
//
// The mesh is CPU data only, so physics, slicing and particles use it without a renderer. A
// renderer keeps its GPU copy with the mesh through the opaque slot below:
//   Revision()        counts changes to what is drawn (vertices, attributes, sub-meshes); a copy
//                     made at revision r is current while Revision() == r
//   GpuData()         what the renderer attached, or null; the mesh never looks inside it
//   SetGpuData(d)     replaces it; the old one and, with the mesh, the last one are destroyed
//                     (which is where the renderer frees its buffers)
#include "platform/base/Object.h"
#include "platform/math/Bounds.h"
#include "platform/math/Math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// Base of what a renderer attaches to a mesh (see the table above).
class MeshGpuData {
public:
    virtual ~MeshGpuData() = default;
};

class Mesh : public Object {
public:
    Mesh() = default;

    const std::vector<Vector3>& Vertices() const { return _positions; }
    const std::vector<Vector3>& Normals() const { return _normals; }
    const std::vector<Vector4>& Tangents() const { return _tangents; }
    const std::vector<Vector2>& UV() const { return _uv; }
    int VertexCount() const { return static_cast<int>(_positions.size()); }

    // Setting positions recomputes the bounds. Normals, tangents and texture coordinates must be
    // empty or have one entry per vertex when the mesh is drawn.
    void SetVertices(std::vector<Vector3> positions);
    void SetNormals(std::vector<Vector3> normals);
    void SetTangents(std::vector<Vector4> tangents);
    void SetUV(std::vector<Vector2> uv);

    int SubMeshCount() const { return static_cast<int>(_subMeshes.size()); }
    // Grows or shrinks the list of sub-meshes (new ones are empty).
    void SetSubMeshCount(int count);
    // Indices of one sub-mesh, three per triangle; throws IndexError for a bad sub-mesh or an
    // index past the vertices.
    void SetTriangles(std::vector<std::uint32_t> indices, int subMesh = 0);
    const std::vector<std::uint32_t>& GetTriangles(int subMesh = 0) const;
    // All sub-meshes' indices, in order.
    std::vector<std::uint32_t> AllTriangles() const;

    // Removes all vertices and sub-meshes.
    void Clear();

    // Local-space box around the vertices.
    const Bounds& LocalBounds() const { return _bounds; }
    void RecalculateBounds();
    // Smooth normals: each vertex gets the normalised sum of its faces' normals, weighted by area.
    void RecalculateNormals();
    // Tangents along increasing u, w = handedness of (normal, tangent, bitangent along v).
    void RecalculateTangents();

    std::uint64_t Revision() const { return _revision; }
    MeshGpuData* GpuData() const { return _gpu.get(); }
    void SetGpuData(std::unique_ptr<MeshGpuData> data) { _gpu = std::move(data); }

    // Reads a Wavefront OBJ file (see ObjLoader.h); throws ContentError naming the file.
    static std::shared_ptr<Mesh> LoadObj(const std::string& path);

private:
    void Changed() { ++_revision; }

    std::vector<Vector3> _positions;
    std::vector<Vector3> _normals;
    std::vector<Vector4> _tangents;
    std::vector<Vector2> _uv;
    std::vector<std::vector<std::uint32_t>> _subMeshes{1};
    Bounds _bounds;
    std::uint64_t _revision = 1;
    std::unique_ptr<MeshGpuData> _gpu;
};

}  // namespace Engine
