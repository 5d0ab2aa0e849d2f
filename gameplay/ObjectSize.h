#pragma once
// The size of the level's object, measured in this one place for the object's speed, the touch
// panel's judgement of a cut, the bot's choice of when to release, and the tests.
//
//   ObjectSize    the product of the world bounds' extents (half the width, height and depth):
//                 a 2 x 1 x 1 box has size 1 * 0.5 * 0.5 = 0.25; a flat object has size 0
//   SizeAfterCut  the size of the part a cut would keep (the side opposite the plane's normal),
//                 measured as that part's mesh collider will measure it: the box of its
//                 vertices in world space under the object's transform. No value when the plane
//                 does not cut the object's mesh (or the object cannot be cut; the slicer warns).
#include "platform/math/Bounds.h"
#include "platform/math/Math.h"

#include <optional>

namespace Engine {
class GameObject;
}

float ObjectSize(const Engine::Bounds& worldBounds);

std::optional<float> SizeAfterCut(const Engine::GameObject& object, const Engine::Vector3& planePoint,
                                  const Engine::Vector3& planeNormal);
