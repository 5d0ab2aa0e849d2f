#pragma once
// TouchPanel: turns the player's touch into play. A UI element over the screen: while the touch
// is held the object (and the hand with it) is pushed into the grinder and the particle manager
// may spawn effects; on release the object and the hand are cut at the slicer plane (normal +x)
// and only what has not passed the plane stays. The remainder's size against the level's target
// and tolerance decides: Win, Lose, or play on (JudgeCut in Outcome.h; sizes as ObjectSize.h
// measures them). Win and Lose are final:
// touches after them move nothing and cut nothing.
//
// Touches: the hold starts with the first finger down on the panel and ends when the last finger
// that went down on it lifts; fingers added or lifted in between change nothing. So a second
// finger lifted while the first still holds does not cut.
//
// The remainder keeps the paint it had and goes on taking paint (PaintCarry.h).
//
// Every cut (the object's and the hand's) raises OnCutOff with the cut object, the cut and the
// remainder, before the cut object is destroyed, so that the part cut off can be shown leaving
// (CutOffFall.h). Listeners only read them: the remainder, its size and the outcome are the
// panel's alone.
//
// A release whose cut finds nothing of the current object (the first one or a remainder) below
// the plane: when the object lies wholly past the plane it has been ground away entirely, which
// is below any target, so the level is lost; otherwise (released before the plane) play goes on
// and OnNothingCut is raised, so the player can be told why nothing happened.
#include "core/managers/ManagerReference.h"
#include "gameplay/ObjectMovement.h"
#include "gameplay/Outcome.h"
#include "gameplay/ParticleManager.h"
#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/ui/EventSystem.h"

#include <optional>
#include <set>

namespace Engine {
class Material;
class SlicedHull;
}  // namespace Engine

// The pieces of one cut, valid only while OnCutOff is raised.
struct CutPieces {
    const Engine::GameObject& source;     // what was cut: the object or the hand, destroyed next
    const Engine::SlicedHull& hull;       // the cut; its upper part is what passed the plane
    const Engine::GameObject& remainder;  // what stays (with the paint carried over)
    bool hand = false;                    // the hand's cut
};

class TouchPanel : public Engine::Component, public Engine::IPointerDownHandler, public Engine::IPointerUpHandler {
public:
    // Editor fields.
    std::shared_ptr<Engine::Transform> slicer;  // a point of the cutting plane; hidden on wake
    std::shared_ptr<Engine::Material> handMaterial;  // the hand's cut face

    // Raised when a release cut the object (its remainder is CurrentObject), before the outcome
    // is decided; for the game's sounds.
    Engine::Event<> OnCut;
    // Raised in every cut of the object and of the hand (see above).
    Engine::Event<const CutPieces&> OnCutOff;
    // Raised when a release in undecided play found the object short of the plane: nothing was
    // cut and play goes on.
    Engine::Event<> OnNothingCut;

    void SetObject(const std::shared_ptr<ObjectMovement>& obj, std::shared_ptr<Engine::Material> mat, float target,
                   float zone, std::shared_ptr<Engine::Transform> hand, float handOffset);
    void SetStartColor(const Engine::Color& color) { _startColor = color; }

    void OnPointerDown(const Engine::PointerEventData& eventData) override;
    void OnPointerUp(const Engine::PointerEventData& eventData) override;
    void OnWake() override;
    void OnUpdate() override;

    // The state of the level, for the bot and the outcome display.
    Outcome GetOutcome() const { return _outcome; }
    bool IsWin() const { return _outcome == Outcome::Win; }
    bool IsLose() const { return _outcome == Outcome::Lose; }
    const std::shared_ptr<ObjectMovement>& CurrentObject() const { return _objMovement; }
    const std::shared_ptr<Engine::Transform>& CurrentHand() const { return _hand; }
    const Engine::Vector3& SlicePosition() const { return _slicePosition; }
    float TargetSize() const { return _targetSize; }
    float Zone() const { return _zonePercent; }
    // The size a release now would leave the current object with (SizeAfterCut at the slicer
    // plane); no value when the plane does not cut it yet, or there is no object.
    std::optional<float> SizeIfCutNow() const;
    // True when the current object lies wholly past the plane: a release now loses, as nothing
    // would remain (false without an object).
    bool WhollyPastThePlane() const;

private:
    void OnObjectPartGrind(const Engine::Color& color);
    void OnObjectPartsUpdate(ObjectPart* part);
    void Release();
    void Sharp();
    void SharpHand();
    void Decide(Outcome outcome);

    Engine::Vector3 _slicePosition{0.0f};
    std::shared_ptr<Engine::Material> _material;
    std::shared_ptr<ObjectMovement> _objMovement;
    std::shared_ptr<ObjectPartList> _objectParts;
    std::shared_ptr<TintoraPen> _pen;
    std::shared_ptr<Engine::Transform> _hand;
    Engine::Color _startColor;
    float _targetSize = 0.0f;
    float _zonePercent = 0.0f;
    float _startSpeed = 0.0f;
    float _handOffset = 0.0f;
    Outcome _outcome = Outcome::Undecided;
    std::set<int> _heldPointers;  // the fingers down on the panel now
    Core::ManagersSystem::ManagerReference<ParticleManager> _particleManager;
};
