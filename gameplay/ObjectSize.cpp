#include "gameplay/ObjectSize.h"

#include "platform/geometry/Mesh.h"
#include "platform/scene/GameObject.h"
#include "platform/slicing/MeshSlicer.h"

#include <algorithm>

float ObjectSize(const Engine::Bounds& worldBounds) {
    const Engine::Vector3& e = worldBounds.extents;
    return e.x * e.y * e.z;
}

std::optional<float> SizeAfterCut(const Engine::GameObject& object, const Engine::Vector3& planePoint,
                                  const Engine::Vector3& planeNormal) {
    auto hull = Engine::MeshSlicer::Slice(object, planePoint, planeNormal);
    if (!hull || !hull->LowerHull() || hull->LowerHull()->VertexCount() == 0) return std::nullopt;
    // The kept part takes the object's transform (see SlicedHull::CreateLowerHull), so its
    // collider will see these vertices under this matrix. Min and max first, then one box: the
    // collider builds its box the same way, so both round alike.
    Engine::Matrix4x4 m = object.GetTransform().LocalToWorldMatrix();
    const auto& vertices = hull->LowerHull()->Vertices();
    Engine::Vector3 lo(m * Engine::Vector4(vertices.front(), 1.0f)), hi = lo;
    for (const auto& v : vertices) {
        Engine::Vector3 p(m * Engine::Vector4(v, 1.0f));
        for (int axis = 0; axis < 3; ++axis) {
            lo[axis] = std::min(lo[axis], p[axis]);
            hi[axis] = std::max(hi[axis], p[axis]);
        }
    }
    return ObjectSize(Engine::Bounds::FromMinMax(lo, hi));
}
