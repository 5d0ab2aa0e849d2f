#pragma once
// Registration of the scene layer's own types, and the helper every module uses to register
// its component classes.
#include "platform/base/Reflection.h"
#include "platform/scene/Component.h"

namespace Engine {

// Registers Engine.Object, Engine.GameObject, Engine.Component, Engine.Transform (once).
void RegisterSceneTypes();

// Registers a component class: its factory sets the hook mask, its flags record it.
template <typename T>
TypeBuilderT<T> RegisterComponent(TypeRegistry& registry, const std::string& fullName) {
    static_assert(std::is_base_of_v<Component, T>);
    auto builder = registry.Register<T>(fullName);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        builder.Factory([] { return std::static_pointer_cast<Object>(MakeComponent<T>()); });
        builder.Flags(HookMaskOf<T>());
    }
    return builder;
}

}  // namespace Engine
