/*
 * Packs a mesh's vertices and triangle indices into two arrays, sends them to the current device
 * and keeps the resulting handles with the mesh. EnsureMeshGpu reuses the MeshBuffers found in the
 * mesh's GPU slot while its buffers are live and its revision equals the mesh's. Otherwise
 * Drawable checks the mesh, Interleaved packs it, and the data goes into the existing buffers or a
 * new MeshBuffers. The check has to come first, because the packing indexes the attribute lists
 * without testing their lengths.
 */
#include "platform/render/MeshGpu.h"

#include "platform/base/Log.h"
#include "platform/geometry/Mesh.h"
#include "platform/render/Device.h"
#include "platform/render/GpuObject.h"

namespace Engine {
namespace {

class MeshBuffers final : public MeshGpuData {
public:
    OwnedMesh owned;  // frees the buffers with the mesh
    MeshGpu gpu;
    std::uint64_t revision = 0;
};

// An empty attribute list passes because Interleaved leaves zeros for it: with 24 vertices, 0 or
// 24 normals are accepted and 23 are not. The first mismatch ends the check, so one call logs one
// error.
bool Drawable(const Mesh& mesh) {
    const size_t n = mesh.Vertices().size();
    auto sized = [&](size_t count, const char* what) {
        if (count == 0 || count == n) return true;
        Log::Error("Mesh \"{}\": {} {} for {} vertices; the mesh is not drawn", mesh.Name(), count, what, n);
        return false;
    };
    if (n == 0 || !sized(mesh.Normals().size(), "normals") || !sized(mesh.Tangents().size(), "tangents") ||
        !sized(mesh.UV().size(), "texture coordinates"))
        return false;
    for (int s = 0; s < mesh.SubMeshCount(); ++s)
        for (std::uint32_t i : mesh.GetTriangles(s))
            if (i >= n) {
                Log::Error("Mesh \"{}\": index {} past the {} vertices; the mesh is not drawn", mesh.Name(), i, n);
                return false;
            }
    return true;
}

std::vector<float> Interleaved(const Mesh& mesh) {
    const auto& positions = mesh.Vertices();
    const auto& normals = mesh.Normals();
    const auto& tangents = mesh.Tangents();
    const auto& uv = mesh.UV();
    const size_t n = positions.size();
    std::vector<float> vertices(n * VertexLayout::kFloatsPerVertex, 0.0f);
    for (size_t i = 0; i < n; ++i) {
        float* v = &vertices[i * VertexLayout::kFloatsPerVertex];
        v[0] = positions[i].x, v[1] = positions[i].y, v[2] = positions[i].z;
        if (!normals.empty()) v[3] = normals[i].x, v[4] = normals[i].y, v[5] = normals[i].z;
        if (!tangents.empty())
            v[6] = tangents[i].x, v[7] = tangents[i].y, v[8] = tangents[i].z, v[9] = tangents[i].w;
        if (!uv.empty()) v[10] = uv[i].x, v[11] = uv[i].y;
    }
    return vertices;
}

}  // namespace

const MeshGpu* EnsureMeshGpu(Mesh& mesh) {
    Device* device = Device::Current();
    if (!device) return nullptr;
    // An empty slot, or data of another type, gives null here and so leads to a new upload.
    auto* buffers = dynamic_cast<MeshBuffers*>(mesh.GpuData());
    const bool onThisDevice = buffers && buffers->owned.Live();
    if (onThisDevice && buffers->revision == mesh.Revision()) return &buffers->gpu;
    if (!Drawable(mesh)) return nullptr;

    std::vector<float> vertices = Interleaved(mesh);
    std::vector<std::uint32_t> indices;
    std::vector<std::uint32_t> starts;
    for (int s = 0; s < mesh.SubMeshCount(); ++s) {
        // Sub-meshes of 6 and 3 indices get starts 0 and 6. The indices are copied unchanged,
        // since all sub-meshes share one vertex array.
        starts.push_back(static_cast<std::uint32_t>(indices.size()));
        const auto& sub = mesh.GetTriangles(s);
        indices.insert(indices.end(), sub.begin(), sub.end());
    }
    const size_t n = mesh.Vertices().size();
    if (onThisDevice) {
        device->UpdateMesh(buffers->gpu.handles, vertices.data(), n, indices.data(), indices.size());
    } else {
        auto fresh = std::make_unique<MeshBuffers>();
        fresh->owned.Reset(device->CreateMesh(vertices.data(), n, indices.data(), indices.size()));
        fresh->gpu.handles = fresh->owned.Get();
        buffers = fresh.get();
        mesh.SetGpuData(std::move(fresh));  // frees the old copy while its device is current
    }
    buffers->gpu.subMeshStart = std::move(starts);
    // Stored only after the upload, so the next call with an unchanged mesh takes the early
    // return.
    buffers->revision = mesh.Revision();
    return &buffers->gpu;
}

}  // namespace Engine
