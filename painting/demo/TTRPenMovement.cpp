/*
 * Turns axis values into a clamped move of fixed length and a press of "Jump" into one pen toggle.
 * OnFixedStep only reads the input; Step holds the logic and `lastJump` between calls.
 */
#include "painting/demo/TTRPenMovement.h"

#include "painting/TintoraPen.h"
#include "platform/input/Input.h"
#include "platform/scene/GameObject.h"

#include <algorithm>

namespace {
// Only the sign counts, so an axis at 0.2 moves as far as one at 1.
float Signed(float axis, float step) { return axis > 0.0f ? step : axis < 0.0f ? -step : 0.0f; }
}  // namespace

void TTRPenMovement::OnFirstFrame() { pen = GetComponent<TintoraPen>(); }

void TTRPenMovement::OnFixedStep() {
    const Engine::Input* input = Engine::Input::Of(*this);
    // The step still runs, so the clamp applies and `lastJump` is cleared.
    if (!input) return Step(0.0f, 0.0f, 0.0f);
    Step(input->GetAxis("Horizontal"), input->GetAxis("Vertical"), input->GetAxis("Jump"));
}

void TTRPenMovement::Step(float horizontal, float vertical, float jump) {
    Engine::Vector3 direction(Signed(horizontal, stepSize), Signed(vertical, stepSize), 0.0f);
    float length = glm::length(direction);
    if (length > 0.0f) direction /= length;
    Engine::Transform& t = GetTransform();
    Engine::Vector3 p = t.LocalPosition() + direction * stepSize;
    // With the default bounds, both 0, the object is pinned to x = 0 and y = 0.
    p.x = std::max(std::min(p.x, maxPosition.x), minPosition.x);
    p.y = std::max(std::min(p.y, maxPosition.y), minPosition.y);
    p.z = t.LocalPosition().z;
    t.SetLocalPosition(p);
    if (jump != 0.0f) {
        if (!lastJump && pen) pen->penDown = !pen->penDown;
        lastJump = true;
    } else {
        lastJump = false;
    }
}
