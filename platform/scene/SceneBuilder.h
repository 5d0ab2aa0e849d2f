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
// {"asset": "path/in/Resources"}. Ids are strings or whole numbers.
//
// Reading is strict; every error is a ContentError naming the file and the JSON path of the
// member, "Scenes/Game.json: objects[3].children[0].components[1].fields.speed: expected a number":
//   - members not listed above are errors (a misspelt "postion" is not dropped silently);
//   - each member has the type shown: "name" a string, "active"/"enabled" true or false,
//     "components"/"children"/"objects" lists, vectors three finite numbers in float range;
//   - "layer" is a number from 0 to 31 or a layer name of the project settings, "tag" a tag
//     defined there;
//   - fields read as platform/base/ReflectionFields.h says, with the checks their type declares
//     at registration (a level's target must be positive...), even when "fields" is absent;
//   - an {"asset": path} that cannot be loaded fails with the field that names it, followed by
//     the asset's own error (which names its file: a missing mesh, a broken PNG...).
// Limits: objects nest at most kMaxObjectDepth (256) levels, a root being level 1; the text of a
// file nests at most kMaxJsonDepth (1000) arrays and objects (platform/base/JsonText.h), checked
// before anything is parsed, so a hostile file cannot exhaust the stack.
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
    static constexpr int kMaxObjectDepth = 256;

    // Resolves {"asset": path} references; installed by the resource folders.
    using AssetResolver = std::function<std::shared_ptr<Object>(const std::string& path, const TypeInfo* expected)>;
    static void SetAssetResolver(AssetResolver resolver);

    // The root objects of a scene, as templates (the runtime makes them live).
    static std::vector<std::shared_ptr<GameObject>> BuildScene(const nlohmann::json& doc, const std::string& source,
                                                               const ProjectSettings& settings);
    static std::shared_ptr<GameObject> BuildTemplate(const nlohmann::json& doc, const std::string& source,
                                                     const ProjectSettings& settings);
    static std::shared_ptr<Object> BuildAsset(const nlohmann::json& doc, const std::string& source);
    // Parses a content file; throws ContentError naming the file (and the line) for a missing
    // file, bad JSON or JSON nested too deep.
    static nlohmann::json ReadFile(const std::string& path);
};

}  // namespace Engine
