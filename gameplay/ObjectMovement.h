#pragma once
// ObjectMovement: on the root of the level's object. While the player holds the touch it slides
// the object along world +x; it lowers the pen while the moving object presses against the
// grinder, and lifts it in every frame in which the object does not move. Its size is that of its
// collider's world bounds (ObjectSize.h); its speed comes from the size (SetSize).
#include "gameplay/ObjectPart.h"
#include "painting/TintoraPen.h"
#include "platform/math/Color.h"
#include "platform/scene/Component.h"

#include <memory>
#include <vector>

namespace Engine {
class MeshCollider;
}

using ObjectPartList = std::vector<std::shared_ptr<ObjectPart>>;

class ObjectMovement : public Engine::Component {
public:
    // Editor fields.
    ObjectPartList objectParts;                          // the grindable pieces
    std::shared_ptr<Engine::MeshCollider> objectCollider;  // the object's own collider
    float startSpeed = 0.5f;                             // world units per second

    // The pieces as one shared list: the touch panel and every remainder of a cut hold the same
    // list object, so a piece removed from it is gone for all of them.
    const std::shared_ptr<ObjectPartList>& ObjectParts();
    void SetObjectParts(std::shared_ptr<ObjectPartList> parts) { _objectParts = std::move(parts); }
    const std::shared_ptr<Engine::MeshCollider>& ObjectCollider() const { return objectCollider; }

    float Speed() const { return startSpeed; }
    void SetSpeed(float value) {
        startSpeed = value;
        _speed = value;
    }
    float CurrentSpeed() const { return _speed; }
    const Engine::Color& StartPaintColor() const { return _startPaintColor; }
    // Also sets the pen's colour; the pen must be assigned first.
    void SetStartPaintColor(const Engine::Color& color);
    const std::shared_ptr<TintoraPen>& Pen() const { return _pen; }
    void SetPen(std::shared_ptr<TintoraPen> pen) { _pen = std::move(pen); }
    float CurrentSize() const { return _currentSize; }
    bool IsMove() const { return _isMove; }
    void SetIsMove(bool value) { _isMove = value; }

    // CurrentSize := ObjectSize of the collider's world bounds; the speed factor is
    // CurrentSize * 100 / size when size is larger than CurrentSize, else 1.
    void SetSize(const Engine::MeshCollider& collider, float size);

    void OnFirstFrame() override;
    void OnUpdate() override;
    void OnCollisionStart(const Engine::Collision& collision) override { PressAgainstGrinder(collision); }
    void OnCollisionStay(const Engine::Collision& collision) override { PressAgainstGrinder(collision); }

private:
    void PressAgainstGrinder(const Engine::Collision& collision);

    float _speed = 5.0f;
    Engine::Color _startPaintColor{0.0f, 0.0f, 0.0f, 0.0f};
    std::shared_ptr<TintoraPen> _pen;
    float _currentSize = 0.0f;
    bool _isMove = false;
    std::shared_ptr<ObjectPartList> _objectParts;
};
