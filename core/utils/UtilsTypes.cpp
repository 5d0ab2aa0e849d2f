/*
 * Registers the scene layer's types first, then the Core.Utils module, whose one component names
 * Engine::Component as its base.
 */
#include "core/utils/UtilsTypes.h"

#include "core/utils/DontDestroyOnLoad.h"

#include "platform/scene/SceneTypes.h"

namespace Core {

void RegisterUtilsTypes() {
    Engine::RegisterSceneTypes();
    Engine::TypeRegistry::Instance().RegisterModule("Core.Utils", [](Engine::TypeRegistry& r) {
        Engine::RegisterComponent<Utils::DontDestroyOnLoad>(r, "Core.Utils.DontDestroyOnLoad").Base<Engine::Component>();
    });
}

}  // namespace Core
