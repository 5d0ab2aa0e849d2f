/*
 * Turns the positions of the pieces in play into camera shakes. Each frame OnUpdate compares the
 * largest world x of the object's and the hand's colliders with the grinder's face and passes both
 * answers to ContactShakeRules, which remembers earlier frames and gives an amplitude only for a
 * new contact. OnWake has to run first: it checks the wiring and copies the amplitudes into the
 * rules.
 */
#include "gameplay/ContactShake.h"

#include "gameplay/CameraShake.h"
#include "gameplay/GrinderBehavior.h"
#include "gameplay/TouchPanel.h"
#include "platform/base/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneTypes.h"

#include <algorithm>

float ContactShakeRules::Frame(bool objectAtTeeth, bool handAtTeeth, bool decided) {
    if (decided) return 0.0f;
    float amplitude = 0.0f;
    if (objectAtTeeth && !_objectWasAtTeeth) amplitude = teethAmplitude;
    // Unlike the object's flag, the hand's is never cleared, so a hand that leaves and returns
    // gives no second shake.
    if (handAtTeeth && !_handHasMet) amplitude = std::max(amplitude, bloodAmplitude);
    _objectWasAtTeeth = objectAtTeeth;
    _handHasMet = _handHasMet || handAtTeeth;
    return amplitude;
}

void ContactShake::OnWake() {
    auto missing = [](const char* field) { Engine::Log::Warning("[ContactShake.OnWake] {} is NULL", field); };
    if (!touchPanel) missing("touchPanel");
    if (!grinder) missing("grinder");
    if (!cameraShake) missing("cameraShake");
    _wired = touchPanel && grinder && cameraShake;
    // Copied once, so a change to these fields after wake does not reach the rules.
    _rules.teethAmplitude = teethAmplitude;
    _rules.bloodAmplitude = bloodAmplitude;
}

void ContactShake::OnUpdate() {
    if (!_wired) return;
    // With xOffset at 2 the test is x >= 1.999, so a remainder whose cut face lands just short
    // through rounding still counts as touching.
    float face = grinder->xOffset - kFaceSlack;
    auto atTeeth = [face](const Engine::Collider* collider) {
        return collider && collider->WorldBounds().Max().x >= face;
    };
    const auto& object = touchPanel->CurrentObject();
    // A missing object counts as away from the teeth, so the next one to reach them is a new
    // contact.
    bool objectAt = Engine::Exists(object) && atTeeth(object->ObjectCollider().get());
    const auto& hand = touchPanel->CurrentHand();
    bool handAt = Engine::Exists(hand) && atTeeth(hand->GetComponent<Engine::Collider>().get());
    // Called even when nothing touches, because the rules must see the object leave before they
    // can report it again.
    float amplitude = _rules.Frame(objectAt, handAt, touchPanel->GetOutcome() != Outcome::Undecided);
    if (amplitude > 0.0f) cameraShake->Shake(amplitude);
}

void RegisterContactShake(Engine::TypeRegistry& r) {
    Engine::RegisterComponent<ContactShake>(r, "ContactShake")
        .Base<Engine::Component>()
        .Field("touchPanel", &ContactShake::touchPanel)
        .Field("grinder", &ContactShake::grinder)
        .Field("cameraShake", &ContactShake::cameraShake)
        .Field("teethAmplitude", &ContactShake::teethAmplitude)
        .Range(0.0, 1.0)
        .Field("bloodAmplitude", &ContactShake::bloodAmplitude)
        .Range(0.0, 1.0);
}
