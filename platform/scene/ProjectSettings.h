#pragma once
// Project settings from content/project.json: tags, render layers by number, the fixed step,
// the default scene and the scenes the build knows.
//
//   { "tags": ["Grinder", ...], "layers": {"0": "Default", "8": "Tintora"},
//     "fixedTimestep": 0.02, "maximumDeltaTime": 0.3333333, "defaultScene": "Game",
//     "scenes": ["Game", "HookDemo"] }
//
// The built-in tags ("Untagged", "MainCamera", "Player", ...) and layers 0-5 always exist.
// Reading is strict (a ContentError names the file and the member): members other than these
// are errors; layer keys are whole numbers from 0 to 31 and names are strings; fixedTimestep
// lies from 0.001 to 1 s (a step of 1e-9 s would run a billion physics steps per second of
// play) and maximumDeltaTime from 0.001 to 10 s.
#include <array>
#include <string>
#include <vector>

namespace Engine {

struct ProjectSettings {
    static constexpr float kMinFixedTimestep = 0.001f;
    static constexpr float kMaxFixedTimestep = 1.0f;
    static constexpr float kMaxMaximumDeltaTime = 10.0f;

    std::vector<std::string> tags;
    std::array<std::string, 32> layers;  // empty = unnamed
    float fixedTimestep = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    std::string defaultScene;
    std::vector<std::string> scenes;

    ProjectSettings();

    // Reads a project file; throws ContentError naming the file and field on bad content.
    static ProjectSettings Load(const std::string& path);
    static ProjectSettings FromJsonText(const std::string& text, const std::string& source);

    bool HasTag(const std::string& tag) const;
    // The layer's number, or -1 when no layer has this name.
    int LayerFromName(const std::string& name) const;
    // The layer's name, or "" for an unnamed or invalid number.
    std::string LayerToName(int layer) const;
    bool HasScene(const std::string& name) const;
};

}  // namespace Engine
