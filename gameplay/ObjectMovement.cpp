/*
 * Slides the object along world x at a speed derived from its size and keeps the pen in step with
 * contact. Collision callbacks lower the pen and the frame update lifts it; both read the same
 * move flag, so touching the grinder counts only during a push.
 */
#include "gameplay/ObjectMovement.h"

#include "gameplay/ObjectSize.h"
#include "gameplay/Tags.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"

const std::shared_ptr<ObjectPartList>& ObjectMovement::ObjectParts() {
    if (!_objectParts) _objectParts = std::make_shared<ObjectPartList>(objectParts);
    return _objectParts;
}

void ObjectMovement::SetStartPaintColor(const Engine::Color& color) {
    _startPaintColor = color;
    if (!_pen) throw Engine::MissingReferenceError("ObjectMovement.StartPaintColor: the pen is not assigned");
    _pen->color = color;
}

void ObjectMovement::SetSize(const Engine::MeshCollider& collider, float size) {
    _currentSize = ObjectSize(collider.WorldBounds());
    // A current size of 0.25 against a size of 50 gives 0.25 * 100 / 50 = 0.5, so the object moves
    // at half of startSpeed.
    float factor = size > _currentSize ? _currentSize * 100.0f / size : 1.0f;
    _speed = startSpeed * factor;
}

void ObjectMovement::OnFirstFrame() {
    // Detached from its parent so that the pen does not travel with the sliding object.
    if (_pen) _pen->GetTransform().SetParent(nullptr, true);
}

void ObjectMovement::OnUpdate() {
    if (_isMove) {
        Engine::Transform& t = GetTransform();
        Engine::Vector3 p = t.Position();
        p.x += _speed * Engine::Time::DeltaTime();
        t.SetPosition(p);
    } else if (_pen) {
        _pen->penDown = false;
    }
}

void ObjectMovement::PressAgainstGrinder(const Engine::Collision& collision) {
    if (!collision.CompareTag(Tags::Grinder) || !_isMove) return;
    if (_pen) _pen->penDown = true;
}
