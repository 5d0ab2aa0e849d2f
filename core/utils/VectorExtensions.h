#pragma once
#include "platform/math/Math.h"

namespace Core::Utils::VectorExtensions {

// The midpoint: each component is (a + b) * 0.5 in 32-bit floats.
inline Engine::Vector3 Average(const Engine::Vector3& a, const Engine::Vector3& b) { return (a + b) * 0.5f; }

}  // namespace Core::Utils::VectorExtensions
