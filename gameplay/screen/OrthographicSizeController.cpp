/*
 * Chooses one of two orthographic sizes by the camera's aspect; ApplyMatch checks the camera
 * first, so waking without one does not reach the throw in CameraSize.
 */
#include "gameplay/screen/OrthographicSizeController.h"

#include "platform/base/Errors.h"

namespace Utils {

float OrthographicSizeController::CameraSize() const {
    if (!mCamera) throw Engine::MissingObjectError("OrthographicSizeController: mCamera is not set");
    return mCamera->Aspect() <= keyAspectRatio ? narrowSize : wideSize;
}

void OrthographicSizeController::ApplyMatch() {
    if (!Engine::Exists(mCamera)) return;
    mCamera->orthographicSize = CameraSize();
}

}  // namespace Utils
