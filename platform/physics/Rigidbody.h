#pragma once
// Rigidbody: groups the colliders of its object and of the object's descendants (down to the
// next Rigidbody) into one kinematic body. The body moves only by the transforms of its objects,
// as the game moves them in its hooks; nothing is simulated and no forces apply. Colliders of
// one body never touch each other, and contacts of any of them are also reported to the body's
// own object (see PhysicsWorld.h).
//
// Scene JSON: {"type": "Engine.Rigidbody"} (no fields). A Rigidbody counts while it exists,
// whether or not its enabled flag is set.
#include "platform/scene/Component.h"

#include <memory>
#include <vector>

namespace Engine {

class Collider;

class Rigidbody : public Component {
public:
    // The colliders that belong to this body now (enabled or not), in hierarchy order.
    std::vector<std::shared_ptr<Collider>> Colliders() const;
};

}  // namespace Engine
