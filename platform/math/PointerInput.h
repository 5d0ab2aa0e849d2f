#pragma once
// One pointer's input: what the host makes of the OS's mouse and touches, what the UI event
// system delivers, what tests, replays and the bot inject. One type for all of them, so nothing
// converts between a host's and the UI's idea of a touch.
//
// It lives with the vectors because its position is one: the host and the UI both sit above
// this module, and nothing below it knows a Vector2.
//
//   type       Down, Move or Up
//   pointerId  0 for the mouse's left button; touch fingers count from 1
//   position   screen pixels, (0,0) at the lower left
#include "platform/math/Math.h"

namespace Engine {

struct PointerInput {
    enum class Type { Down, Move, Up };
    Type type = Type::Down;
    int pointerId = 0;
    Vector2 position{0.0f};
};

}  // namespace Engine
