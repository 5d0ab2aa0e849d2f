#pragma once
// Picks an orthographic camera size for narrow or wide screens, once, when it wakes; later changes
// of the screen's shape are not followed.
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"

#include <memory>

namespace Utils {

class OrthographicSizeController : public Engine::Component {
public:
    float keyAspectRatio = 0.0f;  // width / height separating narrow from wide screens
    float narrowSize = 0.0f;      // for screens whose ratio is at most keyAspectRatio
    float wideSize = 0.0f;        // for wider screens
    std::shared_ptr<Engine::Camera> mCamera;

    // narrowSize when the camera's aspect (width / height) is at most keyAspectRatio, else
    // wideSize. Needs mCamera.
    float CameraSize() const;

    void OnWake() override { ApplyMatch(); }

private:
    // Without a camera nothing changes.
    void ApplyMatch();
};

}  // namespace Utils
