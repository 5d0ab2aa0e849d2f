/*
 * Sets the canvas scaler's match from the camera's aspect, and registers the component so that
 * content can create it and fill its fields by name.
 */
#include "gameplay/screen/CanvasScaleController.h"

#include "platform/base/Errors.h"
#include "platform/scene/SceneTypes.h"
#include "platform/ui/UISystem.h"

namespace Core::Utils {

void CanvasScaleController::ApplyMatch() {
    if (!Engine::Exists(mCamera)) return;
    if (!canvasScaler) throw Engine::MissingObjectError("CanvasScaleController: canvasScaler is not set");
    // Equality counts as narrow: with a key of 0.5, aspects 0.45 and 0.5 take matchNarrowScreen
    // and 0.75 takes matchWideScreen.
    canvasScaler->SetMatchWidthOrHeight(mCamera->Aspect() <= keyAspectRatio ? matchNarrowScreen : matchWideScreen);
}

}  // namespace Core::Utils

namespace Gameplay {

void RegisterCanvasScaleController() {
    Engine::RegisterUITypes();
    Engine::TypeRegistry::Instance().RegisterModule("Gameplay.CanvasScale", [](Engine::TypeRegistry& r) {
        using Core::Utils::CanvasScaleController;
        // These strings are what content refers to; renaming one breaks the content that uses it,
        // even though the code still compiles.
        Engine::RegisterComponent<CanvasScaleController>(r, "Core.Utils.CanvasScaleController")
            .Base<Engine::Component>()
            .Field("canvasScaler", &CanvasScaleController::canvasScaler)
            .Field("keyAspectRatio", &CanvasScaleController::keyAspectRatio)
            .Field("matchNarrowScreen", &CanvasScaleController::matchNarrowScreen)
            .Field("matchWideScreen", &CanvasScaleController::matchWideScreen)
            .Field("mCamera", &CanvasScaleController::mCamera);
    });
}

}  // namespace Gameplay
