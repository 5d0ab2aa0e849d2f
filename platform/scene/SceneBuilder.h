#pragma once
// Builds objects from content JSON. Three kinds of file, told apart by "kind":
//
//   {"kind": "scene", "objects": [OBJECT, ...]}
//   {"kind": "template", "object": OBJECT}
//   {"kind": "asset", "type": "Game.LevelWrap", "fields": {...}}
//
//   OBJECT = {"name": "Grinder", "id": "grinder", "tag": "Grinder", "layer": "Default" | 0,
//             "active": true, "position": [x, y, z], "rotation": [x, y, z] (Euler degrees),
//             "scale": [x, y, z],
//             "components": [{"type": "Engine.Camera", "id": "cam", "enabled": true,
//                             "fields": {"fieldName": VALUE, ...}}, ...],
//             "children": [OBJECT, ...]}
//
// A reference VALUE is {"ref": "id"} for an object or component of the same file ({"ref": id}
// on a component-typed field names an object and takes its component of that type), or
// {"asset": "path/in/Resources"}. Every error names the file and the field.
#include "platform/base/Reflection.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/ProjectSettings.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class SceneBuilder {
public:
    // Resolves {"asset": path} references; installed by the resource folders.
    using AssetResolver = std::function<std::shared_ptr<Object>(const std::string& path, const TypeInfo* expected)>;
    static void SetAssetResolver(AssetResolver resolver);

    // The root objects of a scene, as templates (the runtime makes them live).
    static std::vector<std::shared_ptr<GameObject>> BuildScene(const nlohmann::json& doc, const std::string& source,
                                                               const ProjectSettings& settings);
    static std::shared_ptr<GameObject> BuildTemplate(const nlohmann::json& doc, const std::string& source,
                                                     const ProjectSettings& settings);
    static std::shared_ptr<Object> BuildAsset(const nlohmann::json& doc, const std::string& source);
    // Parses a content file; throws ContentError naming the file for a missing file or bad JSON.
    static nlohmann::json ReadFile(const std::string& path);
};

}  // namespace Engine
