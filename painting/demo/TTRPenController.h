#pragma once
// TTRPenController: colours a pen model after the colour of the pen on its object, every
// updateInterval seconds.
//
// | hook        | what                                                                        |
// |-------------|-----------------------------------------------------------------------------|
// | first frame | finds the pen, delta = updateInterval, then one frame step (so it colours at |
// |             | once)                                                                       |
// | every frame | without penMesh nothing; else delta += frame time, and once delta has        |
// |             | reached updateInterval: the model's material 1 takes the pen's colour / 3    |
// |             | (all four channels), material 2 the pen's colour, and delta = 0              |
// The model needs at least three material slots; one with fewer, or a missing pen, is reported
// once and left as it is (delta still restarts, so the report is not repeated every frame).
#include "platform/scene/Component.h"

#include <memory>

class TintoraPen;

namespace Engine {
class MeshRenderer;
}

class TTRPenController : public Engine::Component {
public:
    std::shared_ptr<Engine::MeshRenderer> penMesh;  // the pen model (optional)
    float updateInterval = 5.0f;
    std::shared_ptr<TintoraPen> pen;
    float delta = 0.0f;

    void OnFirstFrame() override;
    void OnUpdate() override;
    // One frame step of `frameTime` seconds (what OnUpdate runs).
    void Step(float frameTime);

private:
    bool _told = false;
};
