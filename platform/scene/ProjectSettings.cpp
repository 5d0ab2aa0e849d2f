#include "platform/scene/ProjectSettings.h"

#include "platform/base/Errors.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace Engine {

ProjectSettings::ProjectSettings() {
    tags = {"Untagged", "Respawn", "Finish", "EditorOnly", "MainCamera", "Player", "GameController"};
    layers[0] = "Default";
    layers[1] = "TransparentFX";
    layers[2] = "Ignore Raycast";
    layers[4] = "Water";
    layers[5] = "UI";
}

ProjectSettings ProjectSettings::Load(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ContentError(path, "cannot open the project settings file");
    std::stringstream text;
    text << in.rdbuf();
    return FromJsonText(text.str(), path);
}

ProjectSettings ProjectSettings::FromJsonText(const std::string& text, const std::string& source) {
    nlohmann::json doc;
    try {
        doc = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw ContentError(source, std::string("not valid JSON: ") + e.what());
    }
    if (!doc.is_object()) throw ContentError(source, "expected an object");
    ProjectSettings s;
    try {
        if (doc.contains("tags")) {
            for (const auto& t : doc.at("tags")) {
                auto tag = t.get<std::string>();
                if (!s.HasTag(tag)) s.tags.push_back(tag);
            }
        }
        if (doc.contains("layers")) {
            for (auto it = doc.at("layers").begin(); it != doc.at("layers").end(); ++it) {
                int index = std::stoi(it.key());
                if (index < 0 || index > 31) throw ContentError(source + ": layers." + it.key(), "layer numbers run from 0 to 31");
                s.layers[static_cast<size_t>(index)] = it.value().get<std::string>();
            }
        }
        if (doc.contains("fixedTimestep")) s.fixedTimestep = doc.at("fixedTimestep").get<float>();
        if (doc.contains("maximumDeltaTime")) s.maximumDeltaTime = doc.at("maximumDeltaTime").get<float>();
        if (doc.contains("defaultScene")) s.defaultScene = doc.at("defaultScene").get<std::string>();
        if (doc.contains("scenes")) s.scenes = doc.at("scenes").get<std::vector<std::string>>();
    } catch (const nlohmann::json::exception& e) {
        throw ContentError(source, std::string("bad project settings: ") + e.what());
    } catch (const std::invalid_argument&) {
        throw ContentError(source + ": layers", "layer keys must be numbers");
    }
    if (s.fixedTimestep <= 0.0f) throw ContentError(source + ": fixedTimestep", "must be positive");
    return s;
}

bool ProjectSettings::HasTag(const std::string& tag) const {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

int ProjectSettings::LayerFromName(const std::string& name) const {
    if (name.empty()) return -1;
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == name) return static_cast<int>(i);
    return -1;
}

std::string ProjectSettings::LayerToName(int layer) const {
    if (layer < 0 || layer > 31) return "";
    return layers[static_cast<size_t>(layer)];
}

bool ProjectSettings::HasScene(const std::string& name) const {
    return std::find(scenes.begin(), scenes.end(), name) != scenes.end();
}

}  // namespace Engine
