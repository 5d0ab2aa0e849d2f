#pragma once
// The record handed to OnCollisionStart / OnCollisionStay / OnCollisionEnd.
//
// One record describes one touching pair of colliders as seen by one receiver: "this" side is
// the receiving component's collider, the "other" side is the collider it touches. The other
// body's object is the object of the other collider's rigid body when it has one, else the
// collider's own object; its tag is what contact handlers usually test.
//
// Contact points are in world space, in the order the collision library's contact manifold keeps
// them (stable from step to step while the contact persists, otherwise unspecified): the first
// and the last point are both valid whenever the list is not empty. Start and stay records always
// carry at least one point; end records carry none.
#include "platform/base/Errors.h"
#include "platform/math/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Collider;
class GameObject;
class Rigidbody;

struct ContactPoint {
    Vector3 point{0.0f};   // world position, midway between the two surfaces
    Vector3 normal{0.0f};  // unit world direction from the other collider towards this one
    float separation = 0.0f;  // distance between the surfaces; negative while they overlap
};

struct Collision {
    // The other side. The pointers stay valid even when the other side has been destroyed since
    // (Exists() then reads false); an end record may name a collider that has left the world.
    std::shared_ptr<Collider> collider;      // the other collider
    std::shared_ptr<Rigidbody> rigidbody;    // its rigid body, or null for a static collider
    std::shared_ptr<GameObject> gameObject;  // the rigid body's object, else the collider's object
    // This side: the receiver's collider of the pair (a child's collider when the receiver is
    // the object of a rigid body that groups several colliders).
    std::shared_ptr<Collider> thisCollider;
    std::vector<ContactPoint> contacts;

    int ContactCount() const { return static_cast<int>(contacts.size()); }
    // Throws IndexError outside [0, ContactCount()).
    const ContactPoint& GetContact(int index) const;
    // The tag of the other body's object ("Untagged" when it has none).
    const std::string& Tag() const;
    bool CompareTag(const std::string& tag) const { return Tag() == tag; }
};

}  // namespace Engine
