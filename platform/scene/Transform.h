#pragma once
// Transform: every GameObject's placement and its place in the hierarchy. A transform owns its
// child objects; the parent link is a plain back-pointer that the hierarchy keeps valid (it is
// cleared when a child is detached or its parent destroyed).
//
// Placement: local position, rotation (quaternion) and scale relative to the parent; world values
// are derived. World axes are left-handed (x right, y up, z forward); Euler angles are degrees.
#include "platform/scene/Component.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Transform final : public Component {
public:
    Transform();

    // Local placement.
    const Vector3& LocalPosition() const { return _localPosition; }
    void SetLocalPosition(const Vector3& p);
    const Quaternion& LocalRotation() const { return _localRotation; }
    void SetLocalRotation(const Quaternion& r);
    Vector3 LocalEulerAngles() const { return QuaternionToEuler(_localRotation); }
    void SetLocalEulerAngles(const Vector3& degrees) { SetLocalRotation(EulerToQuaternion(degrees)); }
    const Vector3& LocalScale() const { return _localScale; }
    void SetLocalScale(const Vector3& s);

    // World placement.
    Vector3 Position() const;
    void SetPosition(const Vector3& p);
    Quaternion Rotation() const;
    void SetRotation(const Quaternion& r);
    Vector3 EulerAngles() const { return QuaternionToEuler(Rotation()); }
    void SetEulerAngles(const Vector3& degrees) { SetRotation(EulerToQuaternion(degrees)); }
    // The world scale as far as a vector can hold it (exact without skew).
    Vector3 LossyScale() const;

    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(const Vector3& local) const;
    Vector3 InverseTransformPoint(const Vector3& world) const;
    Vector3 TransformDirection(const Vector3& local) const;   // rotation only
    Vector3 InverseTransformDirection(const Vector3& world) const;
    Vector3 TransformVector(const Vector3& local) const;      // rotation and scale
    Vector3 Right() const { return TransformDirection(Vectors::Right); }
    Vector3 Up() const { return TransformDirection(Vectors::Up); }
    Vector3 Forward() const { return TransformDirection(Vectors::Forward); }
    void Translate(const Vector3& worldOffset) { SetPosition(Position() + worldOffset); }
    // Turns about the local axes by Euler angles in degrees.
    void Rotate(const Vector3& degrees) { SetLocalRotation(_localRotation * EulerToQuaternion(degrees)); }

    // Hierarchy.
    Transform* Parent() const { return _parent; }
    Transform& Root();
    // Re-parents (null: to the scene's roots). worldPositionStays keeps the world placement
    // (deriving new local values); otherwise the local values are kept.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    size_t ChildCount() const { return _children.size(); }
    Transform& GetChild(size_t index) const;
    std::shared_ptr<GameObject> GetChildObject(size_t index) const;
    // A direct child by name, or a path of names separated by '/'; null when absent.
    Transform* Find(const std::string& path) const;
    bool IsChildOf(const Transform& other) const;
    size_t SiblingIndex() const;

    // Bumped on every change of this transform or an ancestor's, so that caches (colliders,
    // bounds) can tell when to refresh.
    std::uint64_t Version() const;

private:
    friend class GameObject;
    friend class Runtime;
    friend class Copier;
    friend class SceneBuilderDetail;
    void MarkChanged() { ++_localVersion; }
    void AttachChild(std::shared_ptr<GameObject> child);
    std::shared_ptr<GameObject> DetachChild(GameObject& child);

    Vector3 _localPosition{0.0f};
    Quaternion _localRotation = IdentityRotation();
    Vector3 _localScale{1.0f};
    Transform* _parent = nullptr;
    std::vector<std::shared_ptr<GameObject>> _children;
    std::uint64_t _localVersion = 1;
};

}  // namespace Engine
