#pragma once
// Components of the physics and slicer demo scene (content/Scenes/PhysicsDemo.json): a box
// pushed into a turning cylinder with its contacts in the log, and an object sliced at its first
// frame so that its cap can be seen.
//
//   grinder --scene PhysicsDemo --headless --frames 120 --screenshot out.png
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

#include <memory>
#include <string>

namespace Engine {
class Material;
}

namespace Demo {

// Slides its object along world x at `speed` units per second from where it starts to `stopX`,
// holds it there for `holdSeconds`, slides it back, waits as long again, and starts over.
class Pusher : public Engine::Component {
public:
    float speed = 1.0f;
    float stopX = 0.0f;
    float holdSeconds = 1.0f;
    void OnWake() override;
    void OnUpdate() override;

private:
    float _startX = 0.0f;
    float _wait = 0.0f;
    bool _forward = true;
};

// Fills the MeshFilter of its object with a torus around the local y axis when it wakes
// (2 * around * tube triangles), so the demo needs no mesh file.
class TorusMesh : public Engine::Component {
public:
    float ringRadius = 0.65f;
    float tubeRadius = 0.3f;
    int around = 48;
    int tube = 24;
    void OnWake() override;
};

// Turns its object about world z by `degreesPerSecond` in every fixed step.
class Turner : public Engine::Component {
public:
    float degreesPerSecond = 90.0f;
    void OnFixedStep() override;
};

// Logs the contacts of its object: every start and end, and every `stayEvery`-th stay step of
// a contact (0: no stay lines).
//   "contact start: Box with Cylinder (tag Grinder), 2 points, first (0.48, 0.00, 0.00)"
//   "contact stay: Box with Cylinder, step 10, 2 points"
//   "contact end: Box with Cylinder after 57 steps"
class ContactLogger : public Engine::Component {
public:
    int stayEvery = 10;
    void OnCollisionStart(const Engine::Collision& collision) override;
    void OnCollisionStay(const Engine::Collision& collision) override;
    void OnCollisionEnd(const Engine::Collision& collision) override;

private:
    int _stays = 0;
};

// At its first frame, cuts its object by the plane through the object's position plus
// `planeOffset` with normal `planeNormal` (world space), puts the lower part where the object
// was, moves the upper part by `upperShift`, and hides the original. The cap is drawn with
// `crossSection`. Logs "sliced <name>: <lower vertices> + <upper vertices> vertices" or
// "nothing to slice on <name>".
class SliceOnStart : public Engine::Component {
public:
    Engine::Vector3 planeOffset{0.0f};
    Engine::Vector3 planeNormal{0.0f, 0.0f, -1.0f};
    Engine::Vector3 upperShift{0.0f, 0.0f, 1.5f};
    std::shared_ptr<Engine::Material> crossSection;
    void OnFirstFrame() override;
};

// Registers Demo.Pusher, Demo.TorusMesh, Demo.Turner, Demo.ContactLogger and Demo.SliceOnStart (and the physics
// and render types they use). The application calls it before it builds a scene, and installs
// the physics world with Engine::Physics::Install(runtime).
void RegisterPhysicsDemoTypes();

}  // namespace Demo
