#pragma once
// ContactShake: shakes the camera (CameraShake) when the play hits the grinder, read from the
// play each frame (the grinder's and the pieces' events keep their listeners).
//
// | when (each frame, until the level is decided)                | shake            |
// |--------------------------------------------------------------|------------------|
// | the object meets the teeth: its bounds reach the grinder's   | teethAmplitude   |
// | face (x >= xOffset) and did not on the frame before          |                  |
// | the hand meets the teeth for the first time in the level     | bloodAmplitude   |
// | (the blood contact); with the object in the same frame       | (the stronger)   |
// | the object stays at the face, a cut remainder sitting on it  | nothing          |
// | after Win or Lose                                            | nothing          |
// A remainder is cut at the plane through the face, so it sits on the face: pushing it on is
// the same contact, not a new one. Missing wiring is said once at wake
// ("[ContactShake.OnWake] <field> is NULL") and the shake is skipped.
#include "platform/scene/Component.h"

#include <memory>

class CameraShake;
class GrinderBehavior;
class TouchPanel;
namespace Engine {
class TypeRegistry;
}

// The rules of the table above, one frame at a time.
class ContactShakeRules {
public:
    float teethAmplitude = 0.04f;
    float bloodAmplitude = 0.1f;
    // Returns the amplitude to shake with this frame, 0 for none.
    float Frame(bool objectAtTeeth, bool handAtTeeth, bool decided);

private:
    bool _objectWasAtTeeth = false;
    bool _handHasMet = false;
};

class ContactShake : public Engine::Component {
public:
    // A bound within this much of the face counts as at it (a remainder's cut face lies on it).
    static constexpr float kFaceSlack = 1e-3f;

    std::shared_ptr<TouchPanel> touchPanel;
    std::shared_ptr<GrinderBehavior> grinder;
    std::shared_ptr<CameraShake> cameraShake;
    float teethAmplitude = 0.04f;
    float bloodAmplitude = 0.1f;

    void OnWake() override;
    void OnUpdate() override;

private:
    ContactShakeRules _rules;
    bool _wired = false;
};

void RegisterContactShake(Engine::TypeRegistry& registry);
