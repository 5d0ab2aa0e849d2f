#pragma once
// Where a new particle starts and which way it flies, in the system's local space.
#include "platform/particles/ParticleModules.h"
#include "platform/particles/ParticleRandom.h"

namespace Engine {

struct ShapeSample {
    Vector3 position{0.0f};
    Vector3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

// Draws a start point and direction from the shape (the local origin towards +z when the shape
// module is disabled), with the shape's own offset and rotation applied.
ShapeSample SampleShape(const ParticleShapeModule& shape, ParticleRandom& random);

}  // namespace Engine
