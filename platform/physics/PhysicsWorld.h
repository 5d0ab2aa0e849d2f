#pragma once
// The physics world of a runtime: collision detection over the colliders of the running scene,
// reported to components as contact hooks. Nothing is simulated; objects move by their
// transforms, as the game moves them in its hooks, and the world only finds who touches whom.
//
// Installing: Physics::Install(runtime) makes the runtime's world (a subsystem of the runtime,
// runtime.Find<PhysicsWorld>()) and adds the physics step to every fixed step at
// FrameSlots::Physics, after the fixed-step hooks (a grinder turned in its fixed-step hook is
// seen turned in the same step). The step's delta time is the runtime's fixed delta; the world
// itself integrates nothing. Colliders join the world of their own object's runtime.
//
// One step:
//   1. every collider in the world takes its transform's current placement and its current
//      shape (changed sizes, meshes or the convex flag rebuild the shape) and its body;
//   2. the collision library finds the touching pairs: two colliders touch when their surfaces
//      are closer than ContactOffset() (0.01 world units by default) or overlap;
//   3. the touching pairs are compared with those of the previous step: a new pair starts, a
//      pair that goes on stays, a pair that is gone ends;
//   4. the hooks run, pair by pair in a fixed order (by the colliders' creation), first on the
//      side of the older collider, then on the other side.
//
// Which pairs produce contacts:
//   static collider (no Rigidbody above it)  x  static collider   -> never
//   static collider                          x  body collider     -> yes
//   body collider                            x  other body's one  -> yes
//   two colliders of the same body                                -> never
//   two non-convex mesh colliders                                 -> never (no test exists)
// Every Rigidbody is kinematic, and a kinematic body touching another kinematic body or a
// static collider reports contacts (there is no dynamic body to require).
//
// Who is told: for each side of a pair, every live component (enabled or disabled, as long as
// its object is active in the hierarchy) of the collider's object, and of the collider's
// rigid-body object when that is another object. Components override OnCollisionStart, Stay and
// End; an exception a hook throws is logged and the other hooks still run.
//
// Leaving the world: a collider leaves when it is disabled, its object is deactivated, or it is
// destroyed (its object included). Its touching pairs then end at the next step: the other
// side receives OnCollisionEnd with no contact points, naming the collider that left (safe to
// touch; it reads as destroyed when it was). On the side that left, only objects that are still
// alive and active hear the end: the collider's own object when just the collider was disabled,
// and its rigid body's object when that is another, still active object. A deactivated or
// destroyed object hears nothing.
#include <cstddef>
#include <memory>

namespace Engine {

class Collider;
class Runtime;

class PhysicsWorld : public std::enable_shared_from_this<PhysicsWorld> {
public:
    static constexpr float kDefaultContactOffset = 0.01f;

    PhysicsWorld();
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // Runs one physics step (see above). The fixed step calls it; tests and benchmarks may too.
    void Step();

    // Surfaces closer than this (world units) touch.
    float ContactOffset() const { return _contactOffset; }
    void SetContactOffset(float offset) { _contactOffset = offset < 0.0f ? 0.0f : offset; }

    // Colliders in the world (enabled, on active objects of the running scene).
    std::size_t ColliderCount() const;
    // Pairs found touching at the last step.
    std::size_t TouchingPairCount() const;
    bool AreTouching(const Collider& a, const Collider& b) const;

    // Called by colliders when they are enabled and disabled.
    void Add(const std::shared_ptr<Collider>& collider);
    void Remove(const Collider& collider);

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
    float _contactOffset = kDefaultContactOffset;
};

class Physics {
public:
    // Registers the physics types, creates the runtime's world (once; later calls return the
    // same world), takes in the colliders already enabled, and adds the step to the fixed steps.
    // The runtime owns the world: it ends with the runtime.
    static PhysicsWorld& Install(Runtime& runtime);
};

}  // namespace Engine
