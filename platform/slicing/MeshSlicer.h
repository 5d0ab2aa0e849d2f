#pragma once
// The mesh slicer for scene objects: cut an object's mesh by a world plane, then make scene
// objects of the parts. The geometry rules (sides, cap, attributes) are those of MeshCut.h.
//
// The cut reads the object's MeshFilter mesh and its MeshRenderer's materials (material i draws
// sub-mesh i). The cap's sub-mesh: when the cross-section material is one of the renderer's
// materials, the cap joins that material's sub-mesh; otherwise (a null material included) it
// is a sub-mesh of its own after the source's, drawn by the cross-section material.
#include "platform/math/Math.h"
#include "platform/slicing/MeshCut.h"

#include <memory>
#include <vector>

namespace Engine {

class GameObject;
class Material;
class Mesh;
class Transform;

class SlicedHull {
public:
    SlicedHull(MeshSlice slice, std::shared_ptr<Material> crossSectionMaterial);

    const std::shared_ptr<Mesh>& UpperHull() const { return _slice.upper; }
    const std::shared_ptr<Mesh>& LowerHull() const { return _slice.lower; }
    const std::shared_ptr<Material>& CrossSectionMaterial() const { return _crossSection; }
    // True when the cap is a sub-mesh of its own, after the source's.
    bool CapAppended() const { return _slice.capAppended; }

    // A new root object "Lower_Hull" holding the part on the side opposite to the plane's normal:
    // a MeshFilter with that mesh and a MeshRenderer with the source's current materials, plus,
    // when the cap is a sub-mesh of its own, `crossSectionMaterial` for it (or, when that is
    // null, the cross-section material the cut was given). It takes the source's local
    // position, rotation and scale, and carries no collider and no other component.
    std::shared_ptr<GameObject> CreateLowerHull(const GameObject& source,
                                                std::shared_ptr<Material> crossSectionMaterial = nullptr) const;
    // The same for the part on the normal's side, named "Upper_Hull".
    std::shared_ptr<GameObject> CreateUpperHull(const GameObject& source,
                                                std::shared_ptr<Material> crossSectionMaterial = nullptr) const;

private:
    std::shared_ptr<GameObject> CreateHull(const GameObject& source, const std::shared_ptr<Mesh>& mesh,
                                           const char* name, std::shared_ptr<Material> crossSectionMaterial) const;

    MeshSlice _slice;
    std::shared_ptr<Material> _crossSection;
};

class MeshSlicer {
public:
    // Cuts the object's mesh by the world plane through `point` with normal `normal` (mapped
    // into the object's space here). Null when the plane does not cut the mesh, and when the
    // object has no MeshFilter with a mesh, no MeshRenderer, or a material count other than its
    // mesh's sub-mesh count (those three are logged as warnings).
    static std::shared_ptr<SlicedHull> Slice(const GameObject& object, const Vector3& point, const Vector3& normal,
                                             const TextureRegion& region = {},
                                             std::shared_ptr<Material> crossSectionMaterial = nullptr);

    // The world plane through `point` with normal `normal` in the space of `transform`: the
    // point by the inverse transform, the normal as a normal (transpose of the local-to-world
    // matrix), normalised.
    static Plane ToLocalPlane(const Transform& transform, const Vector3& point, const Vector3& normal);
};

}  // namespace Engine
