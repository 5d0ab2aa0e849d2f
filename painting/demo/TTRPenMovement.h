#pragma once
// TTRPenMovement: moves its object, and the pen on it, with the keyboard's axes, one step per
// fixed step, inside a box of local x and y; the "Jump" axis lifts and lowers the pen.
//
// Every fixed step (Step):
//   1. direction = (sx, sy, 0) with sx = +stepSize, -stepSize or 0 by the sign of "Horizontal",
//      sy likewise from "Vertical", normalised (zero stays zero); so a diagonal moves stepSize in
//      all, about 0.0707 along each axis at the default step;
//   2. local position += direction * stepSize, then x = max(min(x, maxPosition.x), minPosition.x)
//      and y likewise (bounds that cross pin the value to the minimum); z is kept;
//   3. "Jump" not 0: the first such step toggles the pen's penDown (lastJump remembers it), later
//      ones while it stays held do nothing; "Jump" 0 clears lastJump.
// The pen is found on the object at the first frame; without one the object still moves. Without
// an input module every axis reads 0.
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

#include <memory>

class TintoraPen;

class TTRPenMovement : public Engine::Component {
public:
    Engine::Vector2 minPosition{0.0f};
    Engine::Vector2 maxPosition{0.0f};
    float stepSize = 0.1f;
    bool lastJump = false;
    std::shared_ptr<TintoraPen> pen;

    void OnFirstFrame() override;
    void OnFixedStep() override;

    // One step with the axes' values; what OnFixedStep runs with the input's axes.
    void Step(float horizontal, float vertical, float jump);
};
