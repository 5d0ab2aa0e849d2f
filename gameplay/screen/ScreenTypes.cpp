/*
 * Makes the screen components known to the type registry under the names content uses, after
 * asking for the render types to be registered.
 */
#include "gameplay/screen/ScreenTypes.h"

#include "gameplay/screen/EmptyComponents.h"
#include "gameplay/screen/OrthographicSizeController.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/SceneTypes.h"

namespace Gameplay {

void RegisterScreenTypes() {
    Engine::RegisterRenderTypes();
    Engine::TypeRegistry::Instance().RegisterModule("Gameplay.Screen", [](Engine::TypeRegistry& r) {
        using Utils::OrthographicSizeController;
        // The base is named so the component is known as an Engine::Component; a member left out
        // of this list, such as a newly added one, cannot be set from content by name.
        Engine::RegisterComponent<OrthographicSizeController>(r, "Utils.OrthographicSizeController")
            .Base<Engine::Component>()
            .Field("keyAspectRatio", &OrthographicSizeController::keyAspectRatio)
            .Field("narrowSize", &OrthographicSizeController::narrowSize)
            .Field("wideSize", &OrthographicSizeController::wideSize)
            .Field("mCamera", &OrthographicSizeController::mCamera);
        // No fields are listed because these two classes declare none.
        Engine::RegisterComponent<CameraScript>(r, "CameraScript").Base<Engine::Component>();
        Engine::RegisterComponent<TestCompression>(r, "TestCompression").Base<Engine::Component>();
    });
}

}  // namespace Gameplay
