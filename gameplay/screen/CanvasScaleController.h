#pragma once
// Picks how a UI canvas scales with the screen for narrow or wide screens, once, when it wakes:
// the canvas scaler's width-or-height match becomes matchNarrowScreen when the camera's aspect
// (width / height) is at most keyAspectRatio, else matchWideScreen. A later change of the
// screen's shape is not followed.
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "platform/ui/Canvas.h"

#include <memory>

namespace Core::Utils {

class CanvasScaleController : public Engine::Component {
public:
    std::shared_ptr<Engine::CanvasScaler> canvasScaler;
    float keyAspectRatio = 0.0f;     // width / height separating narrow from wide screens
    float matchNarrowScreen = 0.0f;  // match for screens whose ratio is at most keyAspectRatio
    float matchWideScreen = 0.0f;    // match for wider screens
    std::shared_ptr<Engine::Camera> mCamera;

    void OnWake() override { ApplyMatch(); }

private:
    // Without a camera nothing changes; without a scaler (but with a camera) it fails with
    // MissingObjectError, which ends the wake hook.
    void ApplyMatch();
};

}  // namespace Core::Utils

namespace Gameplay {

// Registers Core.Utils.CanvasScaleController (once per process):
//   {"type": "Core.Utils.CanvasScaleController",
//    "fields": {"canvasScaler": {"ref": "canvas"}, "keyAspectRatio": 0.5, "matchNarrowScreen": 0,
//               "matchWideScreen": 1, "mCamera": {"ref": "camera"}}}
void RegisterCanvasScaleController();

}  // namespace Gameplay
