#pragma once
// MeshFilter: the component that holds an object's mesh. A MeshRenderer on the same object draws
// it, a MeshCollider without a mesh of its own collides with it, and the slicer cuts it.
#include "platform/scene/Component.h"

#include <memory>

namespace Engine {

class Mesh;

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;  // editor field "mesh"
};

}  // namespace Engine
