#pragma once
// TTRStampController: fires the stamp on its object once every updateInterval seconds and shows
// the stamp's image on a stamp model.
//
// | hook        | what                                                                        |
// |-------------|-----------------------------------------------------------------------------|
// | first frame | finds the stamp, delta = updateInterval, then one frame step (so it stamps   |
// |             | at once)                                                                    |
// | every frame | without stampMesh nothing (the stamp is never activated); else delta +=      |
// |             | frame time; below updateInterval the stamp is inactive; at or above it the   |
// |             | stamp is active, the model's material 2 shows the stamp's image, coloured    |
// |             | with its tint colour when it tints (white otherwise), and delta = 0          |
// So the stamp is active in one frame per interval. The model needs at least three material
// slots; one with fewer, or a missing stamp, is reported once and the model is left as it is
// (the stamp still fires).
#include "platform/scene/Component.h"

#include <memory>

class TintoraStamp;

namespace Engine {
class MeshRenderer;
}

class TTRStampController : public Engine::Component {
public:
    std::shared_ptr<Engine::MeshRenderer> stampMesh;  // the stamp model (optional)
    float updateInterval = 5.0f;
    std::shared_ptr<TintoraStamp> stamp;
    float delta = 0.0f;

    void OnFirstFrame() override;
    void OnUpdate() override;
    // One frame step of `frameTime` seconds (what OnUpdate runs).
    void Step(float frameTime);

private:
    bool _told = false;
};
