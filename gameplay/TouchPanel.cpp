/*
 * Drives a level from the touch to its outcome. OnWake fixes the cutting plane, then SetObject
 * hands in the object, the hand and the target; both must come before the first release. While a
 * finger holds, the object moves itself and OnUpdate drags the hand after it; the last finger up
 * goes through Release to Sharp and then SharpHand. Each cut replaces the current object or hand
 * with its remainder, so the next hold pushes and cuts what was left. A decided outcome stops this
 * loop.
 */
#include "gameplay/TouchPanel.h"

#include "gameplay/ObjectSize.h"
#include "gameplay/PaintCarry.h"
#include "gameplay/Tags.h"
#include "platform/base/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/render/Material.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/slicing/MeshSlicer.h"

#include <algorithm>

namespace {
// The preview in SizeIfCutNow and the real cuts share this normal, so they measure the same side:
// the lower hull, at smaller x than the plane.
const Engine::Vector3 kCutNormal{1.0f, 0.0f, 0.0f};
const Engine::TextureRegion kFullRegion{0.0f, 0.0f, 1.0f, 1.0f};
}  // namespace

void TouchPanel::OnWake() {
    _outcome = Outcome::Undecided;
    if (!slicer) throw Engine::MissingReferenceError("TouchPanel: slicer is not set");
    // The plane is read once, here; moving the slicer later does not move the cut.
    _slicePosition = slicer->Position();
    slicer->Owner().SetActive(false);
}

void TouchPanel::SetObject(const std::shared_ptr<ObjectMovement>& obj, std::shared_ptr<Engine::Material> mat, float target,
                           float zone, std::shared_ptr<Engine::Transform> hand, float handOffset) {
    _objMovement = obj;
    obj->SetSize(*obj->ObjectCollider(), 0.0f);
    _material = std::move(mat);
    // Kept because every remainder gets a new ObjectMovement, which is given this speed again in
    // Sharp.
    _startSpeed = obj->Speed();
    _targetSize = target;
    _zonePercent = zone;
    _objectParts = obj->ObjectParts();
    _pen = obj->Pen();
    _hand = std::move(hand);
    _handOffset = handOffset;
    // Once per level: the pieces survive the cuts, so these stay valid. They end with the panel.
    for (const auto& part : *_objectParts) {
        Keep(part->OnCollision.Connect([this](const Engine::Color& c) { OnObjectPartGrind(c); }));
        Keep(part->OnDestroyObjectPart.Connect([this](ObjectPart* p) { OnObjectPartsUpdate(p); }));
    }
}

void TouchPanel::OnUpdate() {
    if (!Engine::Exists(_hand) || !Engine::Exists(_objMovement) || !_objMovement->IsMove()) return;
    Engine::Vector3 p = _hand->Position();
    // Set from the object's x each frame, not added up, so the hand cannot drift: object at 1.5
    // with offset -0.5 puts it at 1.0. Its y and z stay as they are.
    p.x = _objMovement->GetTransform().Position().x + _handOffset;
    _hand->SetPosition(p);
}

void TouchPanel::OnObjectPartGrind(const Engine::Color& color) {
    // The pen paints in the colour of the part being ground until that part is destroyed, when
    // OnObjectPartsUpdate puts the start colour back.
    if (_pen) _pen->color = color;
}

void TouchPanel::OnObjectPartsUpdate(ObjectPart* part) {
    std::erase_if(*_objectParts, [part](const auto& p) { return p.get() == part; });
    if (_pen) _pen->color = _startColor;
    Engine::Destroy(part->GetGameObject());
}

void TouchPanel::OnPointerDown(const Engine::PointerEventData& eventData) {
    bool first = _heldPointers.empty();
    // Recorded even after the outcome is decided, so the set stays true to the fingers on the
    // panel. A repeated down of one id counts once.
    _heldPointers.insert(eventData.pointerId);
    if (!first || _outcome != Outcome::Undecided) return;
    _particleManager->SetIsTouch(true);
    if (_objMovement) _objMovement->SetIsMove(true);
}

void TouchPanel::OnPointerUp(const Engine::PointerEventData& eventData) {
    // While another finger still holds, the hold goes on. (An up the panel never saw go down,
    // with no finger held, is a release as ever.)
    _heldPointers.erase(eventData.pointerId);
    if (_heldPointers.empty()) Release();
}

void TouchPanel::Release() {
    _particleManager->SetIsTouch(false);
    if (_objMovement) _objMovement->SetIsMove(false);
    // Tested once for both cuts: when Sharp decides the level, the hand is still cut in that same
    // release.
    if (_outcome != Outcome::Undecided) return;
    Sharp();
    SharpHand();
}

std::optional<float> TouchPanel::SizeIfCutNow() const {
    if (!Engine::Exists(_objMovement)) return std::nullopt;
    // An empty result has two meanings, no object or no cut; WhollyPastThePlane tells whether an
    // uncut object has already gone by.
    return SizeAfterCut(_objMovement->Owner(), _slicePosition, kCutNormal);
}

bool TouchPanel::WhollyPastThePlane() const {
    if (!Engine::Exists(_objMovement)) return false;
    auto collider = _objMovement->ObjectCollider();  // a remainder carries its own (see Sharp)
    // With the normal along x, the smallest x of the bounds is enough. For a plane at 2.0, a
    // minimum of 2.0 counts as past and 1.9 does not.
    return collider && collider->WorldBounds().Min().x >= _slicePosition.x;
}

void TouchPanel::Sharp() {
    if (!_objMovement) return;
    auto source = _objMovement->GetGameObject();
    auto hull = Engine::MeshSlicer::Slice(*source, _slicePosition, kCutNormal, kFullRegion, _material);
    if (!hull) {
        // Released before the object reached the plane: nothing to cut, play goes on. But an object
        // pushed wholly past the plane has been ground away entirely: nothing remains, which is
        // below any target, so the level is lost rather than left without a way to end.
        if (WhollyPastThePlane())
            Decide(Outcome::Lose);
        else
            OnNothingCut.Raise();
        return;
    }
    // The parts leave the old object before it is destroyed and join the remainder below, so the
    // same parts, with the listeners connected in SetObject, serve the whole level.
    _objectParts = _objMovement->ObjectParts();
    for (const auto& part : *_objectParts) part->GetTransform().SetParent(nullptr, true);

    auto remainder = hull->CreateLowerHull(*source);
    CarryPaint(*source, *remainder);
    Engine::Transform& rt = remainder->GetTransform();
    // The scale must be in place before the collider's world bounds are measured, since the size
    // that is judged comes from them. The position can wait: it shifts the bounds without changing
    // their extent.
    rt.SetLocalScale(source->GetTransform().LocalScale());
    remainder->SetTag(Tags::PlayerTag);
    auto collider = remainder->AddComponent<Engine::MeshCollider>();
    auto movement = remainder->AddComponent<ObjectMovement>();
    Engine::Vector3 size = collider->WorldBounds().Size();
    Engine::Log::Info("({:.2f}, {:.2f}, {:.2f})", size.x, size.y, size.z);
    movement->SetSpeed(_startSpeed);
    movement->SetSize(*collider, 0.0f);
    movement->SetPen(_pen);
    movement->SetStartPaintColor(_startColor);
    movement->SetObjectParts(_objectParts);
    movement->objectCollider = collider;  // the remainder's own collider, as the first object has one
    collider->SetConvex(true);
    rt.SetPosition(source->GetTransform().Position());
    // Attached only after the remainder has its position; moving it afterwards would carry the
    // parts along.
    for (const auto& part : *_objectParts) part->GetTransform().SetParent(&rt, true);
    OnCutOff.Raise(CutPieces{*source, *hull, *remainder, false});
    if (Engine::Exists(source)) Engine::Destroy(source);
    // Listeners of OnCutOff still find the old object as CurrentObject, while those of OnCut find
    // the remainder, with the outcome not yet decided.
    _objMovement = movement;
    OnCut.Raise();

    Decide(JudgeCut(_targetSize, movement->CurrentSize(), _zonePercent));
}

void TouchPanel::Decide(Outcome outcome) {
    // Undecided never overwrites anything, and Release stops before Sharp once a result is stored,
    // so the first Win or Lose stands until the next wake.
    if (outcome == Outcome::Undecided) return;
    Engine::Log::Info(OutcomeName(outcome));
    _outcome = outcome;
}

void TouchPanel::SharpHand() {
    if (!_hand) return;
    auto source = _hand->GetGameObject();
    auto hull = Engine::MeshSlicer::Slice(*source, _slicePosition, kCutNormal, kFullRegion, handMaterial);
    // A hand the plane misses stays whole, and the object's result does not depend on it.
    if (!hull) return;
    auto remainder = hull->CreateLowerHull(*source);
    Engine::Transform& rt = remainder->GetTransform();
    rt.SetLocalScale(_hand->LocalScale());
    remainder->SetTag(Tags::PlayerHand);
    auto collider = remainder->AddComponent<Engine::MeshCollider>();
    collider->SetConvex(true);
    rt.SetPosition(_hand->Position());
    OnCutOff.Raise(CutPieces{*source, *hull, *remainder, true});
    if (Engine::Exists(source)) Engine::Destroy(source);
    // OnUpdate moves whatever this points to, so the next hold pushes the remainder.
    _hand = remainder->TransformPtr();
}
