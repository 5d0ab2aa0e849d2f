#pragma once
// Renderers: components that draw a mesh with a list of materials (material i draws sub-mesh i;
// materials beyond the sub-mesh count draw the last sub-mesh again). A MeshRenderer draws the
// mesh of the MeshFilter (platform/geometry) on the same object.
#include "platform/geometry/MeshFilter.h"
#include "platform/math/Bounds.h"
#include "platform/scene/Component.h"

#include <memory>
#include <vector>

namespace Engine {

class Material;
class Mesh;

class Renderer : public Component {
public:
    // Editor field "materials": the shared materials, as assigned.
    std::vector<std::shared_ptr<Material>> sharedMaterials;

    const std::vector<std::shared_ptr<Material>>& SharedMaterials() const { return sharedMaterials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) { sharedMaterials = std::move(materials); }
    std::shared_ptr<Material> SharedMaterial() const;
    void SetSharedMaterial(std::shared_ptr<Material> material);

    // This renderer's own copies: the first call copies every shared material that is not yet
    // an instance of this renderer and puts the copies in the list; later calls return them.
    std::vector<std::shared_ptr<Material>> Materials();
    // Assigns a list (typically the instances, changed); same as SetSharedMaterials.
    void SetMaterials(std::vector<std::shared_ptr<Material>> materials) { SetSharedMaterials(std::move(materials)); }
    std::shared_ptr<Material> GetMaterial();

    // The mesh to draw, or null.
    virtual std::shared_ptr<Mesh> DrawnMesh() const = 0;
    // World-space box of what is drawn (the mesh's box moved by the transform); a point at the
    // object's position without a mesh.
    Bounds WorldBounds() const;
    int Layer() const;

private:
    std::vector<const Material*> _instances;  // copies this renderer made (identity only)
};

class MeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> DrawnMesh() const override;
};

}  // namespace Engine
