#pragma once
// Registers the utilities' component classes with the reflection registry as module "Core.Utils"
// (after the scene layer's own types). Safe to call more than once.
namespace Core {

void RegisterUtilsTypes();

}  // namespace Core
