#pragma once
// Keeps its scene object across scene loads: when the component wakes, it marks its own object
// (which must be a root object; the engine warns otherwise) to survive every later scene load.
#include "platform/scene/Component.h"

namespace Core::Utils {

class DontDestroyOnLoad : public Engine::Component {
public:
    void OnWake() override;
};

}  // namespace Core::Utils
