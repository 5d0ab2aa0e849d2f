/*
 * Turns the project's JSON text into a ProjectSettings value and answers lookups on it. Parsing
 * starts from the built-in tags, layers and timing defaults, rejects unknown members, overlays
 * what the document gives and finally checks the timing ranges. A ReadContext carries the path of
 * the member being read, so an error can name it.
 */
#include "platform/scene/ProjectSettings.h"

#include "platform/base/Errors.h"
#include "platform/base/JsonText.h"
#include "platform/base/Reflection.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>

namespace Engine {

// Layer 3 is left unnamed; a project file may name it.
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

namespace {

// Reads one member with the reflection readers, so messages match those of every other content
// file: "<file>: fixedTimestep: expected a number".
template <typename V>
void Member(const nlohmann::json& doc, const char* key, V& out, ReadContext& ctx) {
    // A missing member is no error: the caller's default stays.
    if (!doc.contains(key)) return;
    ctx.PushField(key);
    FieldTraits<V>::Read(out, doc.at(key), ctx);
    ctx.PopField();
}

void InRange(float value, float min, float max, const char* key, const char* why, ReadContext& ctx) {
    // Written as a positive test so that NaN, which fails both comparisons, is rejected too.
    if (value >= min && value <= max) return;
    // No PopField follows, because Fail does not return; the layer parsing below relies on that as
    // well.
    ctx.PushField(key);
    ctx.Fail(fmt::format("must be from {} to {} seconds (is {}); {}", min, max, value, why));
}

}  // namespace

ProjectSettings ProjectSettings::FromJsonText(const std::string& text, const std::string& source) {
    nlohmann::json doc = ParseJsonText(text, source);
    if (!doc.is_object()) throw ContentError(source, "expected an object");
    ReadContext ctx(source);
    ProjectSettings s;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        static const char* const known[] = {"tags", "layers", "fixedTimestep", "maximumDeltaTime", "defaultScene", "scenes"};
        if (std::find(std::begin(known), std::end(known), it.key()) == std::end(known)) {
            ctx.PushField(it.key());
            ctx.Fail("unknown member; the project settings have tags, layers, fixedTimestep, maximumDeltaTime, "
                     "defaultScene and scenes");
        }
    }
    // Tags are read into a separate list so that they add to the built-in ones. ["Player",
    // "Grinder", "Grinder"] adds just "Grinder".
    std::vector<std::string> tags;
    Member(doc, "tags", tags, ctx);
    for (auto& tag : tags)
        if (!s.HasTag(tag)) s.tags.push_back(std::move(tag));
    if (doc.contains("layers")) {
        const auto& layers = doc.at("layers");
        ctx.PushField("layers");
        if (!layers.is_object()) ctx.Fail("expected an object of layer names by number, {\"8\": \"Name\"}");
        for (auto it = layers.begin(); it != layers.end(); ++it) {
            ctx.PushField(it.key());
            const std::string& key = it.key();
            int index = -1;
            auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), index);
            // The whole key must be consumed: "8" passes, "8a" stops early, "-1" and "32" parse
            // but fall outside the array.
            if (ec != std::errc() || end != key.data() + key.size() || index < 0 || index > 31)
                ctx.Fail("layer numbers run from 0 to 31");
            // This overwrites the slot, so a project can rename a built-in layer.
            FieldTraits<std::string>::Read(s.layers[static_cast<size_t>(index)], it.value(), ctx);
            ctx.PopField();
        }
        ctx.PopField();
    }
    Member(doc, "fixedTimestep", s.fixedTimestep, ctx);
    Member(doc, "maximumDeltaTime", s.maximumDeltaTime, ctx);
    Member(doc, "defaultScene", s.defaultScene, ctx);
    Member(doc, "scenes", s.scenes, ctx);
    // The checks run on the final values, whether they came from the file or from the defaults.
    InRange(s.fixedTimestep, kMinFixedTimestep, kMaxFixedTimestep, "fixedTimestep",
            "a smaller step leaves no time to draw a frame", ctx);
    InRange(s.maximumDeltaTime, kMinFixedTimestep, kMaxMaximumDeltaTime, "maximumDeltaTime",
            "it caps the game time one frame may advance", ctx);
    return s;
}

bool ProjectSettings::HasTag(const std::string& tag) const {
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}

int ProjectSettings::LayerFromName(const std::string& name) const {
    // Unnamed layers hold empty strings, so an empty name would otherwise match the first of them.
    // When two layers share a name, the lower number wins.
    if (name.empty()) return -1;
    for (size_t i = 0; i < layers.size(); ++i)
        if (layers[i] == name) return static_cast<int>(i);
    return -1;
}

std::string ProjectSettings::LayerToName(int layer) const {
    // The check comes before the cast, which would turn -1 into a huge index.
    if (layer < 0 || layer > 31) return "";
    return layers[static_cast<size_t>(layer)];
}

bool ProjectSettings::HasScene(const std::string& name) const {
    return std::find(scenes.begin(), scenes.end(), name) != scenes.end();
}

}  // namespace Engine
