#pragma once
// Light: a directional light shines along its object's forward axis. The lit shaders receive the
// first enabled light's colour times intensity and the direction towards it.
#include "platform/math/Color.h"
#include "platform/scene/Component.h"

#include <memory>

namespace Engine {

enum class LightType { Directional };

class Light : public Component {
public:
    LightType type = LightType::Directional;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    float intensity = 1.0f;

    // World direction from the lit point towards the light (opposite of the forward axis).
    Vector3 DirectionToLight() const;
    // The first enabled light on an active object, or null.
    static std::shared_ptr<Light> MainLight();
};

}  // namespace Engine
