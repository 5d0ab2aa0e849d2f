#pragma once
// A mesh's copy on the GPU, kept in the mesh's GPU slot (platform/geometry/Mesh.h):
//   first draw            the buffers are made from the mesh's vertices (VertexLayout) and its
//                         sub-meshes' indices, one after the other
//   draw after a change   the same GL objects are refilled in fresh storage, so draws already
//                         queued keep the old contents and nothing waits for them
//   bad mesh              no vertices, an attribute list of a length other than 0 or the vertex
//                         count, or an index past the vertices: logged, not drawn, and tried
//                         again after the next change
//   another device        a copy made by a device that is gone is dropped (its context took the
//                         objects along) and made again on the current one
//   mesh destroyed        the buffers are freed while their device is current
#include "platform/render/GpuTypes.h"

#include <cstdint>
#include <vector>

namespace Engine {

class Mesh;

struct MeshGpu {
    MeshHandles handles;
    std::vector<std::uint32_t> subMeshStart;  // first index of each sub-mesh in the index buffer
};

// The mesh's current GPU copy, uploading it when needed; null without a device and for a bad mesh.
const MeshGpu* EnsureMeshGpu(Mesh& mesh);

}  // namespace Engine
