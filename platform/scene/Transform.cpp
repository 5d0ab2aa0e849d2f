/*
 * Keeps local placement as the only stored state and derives world placement by walking the parent
 * links on every call. World setters convert their argument into the parent's space and go through
 * the local setters, which bump the change counter. SetParent moves an object between child lists
 * and the runtime's roots, then brings its liveness, placement and active state in line with the
 * new place, in that order.
 */
#include "platform/scene/Transform.h"

#include "platform/base/Errors.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

#include <glm/gtc/matrix_inverse.hpp>

#include <algorithm>

namespace Engine {

Transform::Transform() { }

void Transform::SetLocalPosition(const Vector3& p) {
    _localPosition = p;
    MarkChanged();
}
void Transform::SetLocalRotation(const Quaternion& r) {
    // Kept at unit length, so that repeated Rotate calls do not let rounding errors build up into
    // scaling.
    _localRotation = glm::normalize(r);
    MarkChanged();
}
void Transform::SetLocalScale(const Vector3& s) {
    _localScale = s;
    MarkChanged();
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    Matrix4x4 local = TRS(_localPosition, _localRotation, _localScale);
    // The parent matrix stands on the left, so a point passes through the local placement first
    // and then through each ancestor up to the root.
    return _parent ? _parent->LocalToWorldMatrix() * local : local;
}

Matrix4x4 Transform::WorldToLocalMatrix() const { return glm::inverse(LocalToWorldMatrix()); }

Vector3 Transform::Position() const {
    // The object's own rotation and scale do not move its origin, so only the parent's matrix is
    // needed.
    return _parent ? Vector3(_parent->LocalToWorldMatrix() * Vector4(_localPosition, 1.0f)) : _localPosition;
}

void Transform::SetPosition(const Vector3& p) {
    SetLocalPosition(_parent ? Vector3(_parent->WorldToLocalMatrix() * Vector4(p, 1.0f)) : p);
}

Quaternion Transform::Rotation() const { return _parent ? _parent->Rotation() * _localRotation : _localRotation; }

void Transform::SetRotation(const Quaternion& r) {
    // Solves parent * local = r for local; the inverse must be on the left because quaternion
    // products do not commute.
    SetLocalRotation(_parent ? glm::inverse(_parent->Rotation()) * r : r);
}

Vector3 Transform::LossyScale() const {
    // Remove the world rotation from the world matrix; what remains on the diagonal is the scale.
    glm::mat3 m = glm::mat3(LocalToWorldMatrix());
    glm::mat3 unrotated = glm::mat3_cast(glm::inverse(Rotation())) * m;
    return {unrotated[0][0], unrotated[1][1], unrotated[2][2]};
}

Vector3 Transform::TransformPoint(const Vector3& local) const {
    return Vector3(LocalToWorldMatrix() * Vector4(local, 1.0f));
}
Vector3 Transform::InverseTransformPoint(const Vector3& world) const {
    return Vector3(WorldToLocalMatrix() * Vector4(world, 1.0f));
}
Vector3 Transform::TransformDirection(const Vector3& local) const { return Rotation() * local; }
Vector3 Transform::InverseTransformDirection(const Vector3& world) const { return glm::inverse(Rotation()) * world; }
Vector3 Transform::TransformVector(const Vector3& local) const {
    // With w = 0 the translation drops out, unlike the w = 1 used for points.
    return Vector3(LocalToWorldMatrix() * Vector4(local, 0.0f));
}

Transform& Transform::Root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return *t;
}

Transform& Transform::GetChild(size_t index) const {
    if (index >= _children.size()) throw IndexError("child index out of range");
    return _children[index]->GetTransform();
}

std::shared_ptr<GameObject> Transform::GetChildObject(size_t index) const {
    if (index >= _children.size()) throw IndexError("child index out of range");
    return _children[index];
}

Transform* Transform::Find(const std::string& path) const {
    auto slash = path.find('/');
    std::string head = path.substr(0, slash);
    for (const auto& child : _children) {
        if (child->Name() != head) continue;
        if (slash == std::string::npos) return &child->GetTransform();
        // Siblings may share a name, so a failed search below one match goes on to the next: "A/B"
        // finds B under a second A when the first has none.
        if (Transform* found = child->GetTransform().Find(path.substr(slash + 1))) return found;
    }
    return nullptr;
}

bool Transform::IsChildOf(const Transform& other) const {
    // The walk starts at this transform, so a transform counts as a child of itself; SetParent
    // relies on that.
    for (const Transform* t = this; t; t = t->_parent)
        if (t == &other) return true;
    return false;
}

size_t Transform::SiblingIndex() const {
    const auto& siblings = _parent ? _parent->_children : std::vector<std::shared_ptr<GameObject>>{};
    for (size_t i = 0; i < siblings.size(); ++i)
        if (&siblings[i]->GetTransform() == this) return i;
    return 0;
}

std::uint64_t Transform::Version() const {
    std::uint64_t v = 0;
    // With the chain unchanged, a bump anywhere in it raises the sum: own 3 plus parent 2 gives 5,
    // and moving the parent gives 6.
    for (const Transform* t = this; t; t = t->_parent) v += t->_localVersion;
    return v;
}

void Transform::AttachChild(std::shared_ptr<GameObject> child) {
    child->GetTransform()._parent = this;
    _children.push_back(std::move(child));
}

std::shared_ptr<GameObject> Transform::DetachChild(GameObject& child) {
    auto it = std::find_if(_children.begin(), _children.end(), [&](const auto& c) { return c.get() == &child; });
    if (it == _children.end()) return nullptr;
    // Copied before the erase, which drops the list's own reference and could otherwise destroy
    // the child.
    auto held = *it;
    _children.erase(it);
    held->GetTransform()._parent = nullptr;
    return held;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    // Rejects the object itself as well as its descendants, before anything is modified, so a
    // throw leaves the hierarchy intact.
    if (parent && parent->IsChildOf(*this)) throw Error("cannot parent an object to its own descendant");
    GameObject& self = Owner();
    // World values and the active state depend on the old ancestors, so they are read before the
    // link is cut.
    Vector3 worldPos = Position();
    Quaternion worldRot = Rotation();
    Vector3 worldScale = LossyScale();
    bool wasActive = self.IsLive() && self.ActiveInHierarchy();

    // Holds ownership while the object is in neither the old list nor the new one.
    std::shared_ptr<GameObject> held;
    if (_parent) {
        held = _parent->DetachChild(self);
    } else if (self.IsLive() && Runtime::HasCurrent()) {
        held = std::static_pointer_cast<GameObject>(self.shared_from_this());
        Runtime::Current().RemoveRoot(self);
    } else {
        held = std::static_pointer_cast<GameObject>(self.shared_from_this());
    }

    if (parent) {
        parent->AttachChild(held);
        // The subtree takes on the new parent's liveness before the active check below, which
        // looks only at live objects.
        if (parent->Owner().IsLive() != self.IsLive()) self.SetLiveRecursive(parent->Owner().IsLive());
    } else if (self.IsLive() && Runtime::HasCurrent()) {
        Runtime::Current()._roots.push_back(held);
    }

    if (worldPositionStays) {
        SetPosition(worldPos);
        SetRotation(worldRot);
        Vector3 parentScale = parent ? parent->LossyScale() : Vector3(1.0f);
        // Divides out the parent's scale per axis: world scale 6 under a parent scaled 2 gives
        // local 3.
        SetLocalScale(worldScale / parentScale);
    }
    // Needed when the local values are kept: no setter has run, yet the world placement may
    // differ.
    MarkChanged();

    if (self.IsLive() && Runtime::HasCurrent()) {
        bool nowActive = self.ActiveInHierarchy();
        // Only a transition is reported. An object that was not live counted as inactive, so
        // joining a live, active parent can trigger this.
        if (nowActive && !wasActive) Runtime::Current().OnBecameActive(self);
        if (!nowActive && wasActive) Runtime::Current().OnBecameInactive(self);
    }
}

}  // namespace Engine
