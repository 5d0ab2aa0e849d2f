/*
 * Registers the scene layer's types under their full names as one module, after the base types so
 * that Object exists as their base.
 */
#include "platform/scene/SceneTypes.h"

#include "platform/scene/GameObject.h"

namespace Engine {

void RegisterSceneTypes() {
    RegisterBaseTypes();
    TypeRegistry::Instance().RegisterModule("Engine", [](TypeRegistry& r) {
        r.Register<GameObject>("Engine.GameObject").Base<Object>().Factory(nullptr);
        r.Register<Component>("Engine.Component").Base<Object>().Abstract();
        // Passing nullptr replaces the factory RegisterComponent has just set; the hook flags
        // stay.
        RegisterComponent<Transform>(r, "Engine.Transform").Base<Component>().Factory(nullptr);
    });
}

}  // namespace Engine
