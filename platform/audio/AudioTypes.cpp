/*
 * Describes the audio classes to the type registry field by field and hooks AudioClip's loading
 * into the resource folders. A mixer's data gets two checks of its own, each attached to the field
 * it judges; they look at the whole AudioMixer, and report through the ReadContext where the data
 * is wrong. RegisterAudioTypes is the one entry point, and it runs the scene and IO registrations
 * before its own.
 */
#include "platform/audio/AudioTypes.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/io/Resources.h"
#include "platform/scene/SceneTypes.h"

#include <fmt/format.h>

#include <set>

namespace Engine {
namespace {

// The whole tree of a mixer's groups, checked once all of its fields are read.
void CheckGroups(const void* instance, const nlohmann::json*, ReadContext& ctx) {
    const auto& mixer = *static_cast<const AudioMixer*>(instance);
    // Names of the groups already passed. An output must be among them, which rules out cycles and
    // a group feeding itself: Master, then Music with output Master passes, while the reverse
    // order fails at [0].output.
    std::set<std::string> earlier;
    auto fail = [&ctx](size_t index, const char* member, const std::string& what) {
        ctx.PushField(fmt::format("[{}]", index));
        ctx.PushField(member);
        ctx.Fail(what);
    };
    for (size_t i = 0; i < mixer.groups.size(); ++i) {
        const auto& g = mixer.groups[i];
        if (g.name.empty()) fail(i, "name", "must not be empty");
        if (earlier.count(g.name)) fail(i, "name", fmt::format("\"{}\" names two groups", g.name));
        // Written as a negated range so that NaN, which fails both comparisons, is refused too.
        if (!(g.volume >= 0.0f && g.volume <= 10.0f)) fail(i, "volume", fmt::format("must be from 0 to 10 (is {})", g.volume));
        if (!g.output.empty() && !earlier.count(g.output))
            fail(i, "output", fmt::format("\"{}\" is not a group listed before \"{}\"", g.output, g.name));
        earlier.insert(g.name);
    }
}

void CheckOutputGroup(const void* instance, const nlohmann::json*, ReadContext& ctx) {
    const auto& mixer = *static_cast<const AudioMixer*>(instance);
    // An empty name is accepted: the mixer then names no output group.
    if (mixer.outputGroup.empty()) return;
    for (const auto& g : mixer.groups)
        if (g.name == mixer.outputGroup) return;
    ctx.Fail(fmt::format("\"{}\" is not one of the mixer's groups", mixer.outputGroup));
}

}  // namespace

void RegisterAudioTypes() {
    RegisterSceneTypes();
    RegisterIoTypes();
    TypeRegistry::Instance().RegisterModule("Engine.Audio", [](TypeRegistry& r) {
        r.Register<AudioClip>("Engine.AudioClip").Base<Object>();
        r.Register<AudioMixerGroup>("Engine.AudioMixerGroup").Base<Object>();
        r.Register<AudioMixerGroupSettings>("Engine.AudioMixerGroupSettings")
            .Field("name", &AudioMixerGroupSettings::name)
            .Field("volume", &AudioMixerGroupSettings::volume)
            .Field("output", &AudioMixerGroupSettings::output);
        auto mixer = r.Register<AudioMixer>("Engine.AudioMixer").Base<Object>();
        mixer.Field("groups", &AudioMixer::groups).NonEmpty();
        // fields.back() is the field registered last, so each check must be pushed directly after
        // its own Field call; a field added in between would receive the check instead.
        mixer.Info().fields.back().checks.push_back(CheckGroups);
        mixer.Field("outputGroup", &AudioMixer::outputGroup);
        mixer.Info().fields.back().checks.push_back(CheckOutputGroup);
        RegisterComponent<AudioSource>(r, "Engine.AudioSource")
            .Base<Component>()
            .Field("clip", &AudioSource::clip)
            .Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup)
            .Field("loop", &AudioSource::loop)
            .Field("volume", &AudioSource::volume)
            .Range(0, 1);
    });
    // One loader serves both extensions; LoadFile has only the path and the name to go by.
    auto load = [](const std::string& file, const std::string& name) -> std::shared_ptr<Object> {
        return AudioClip::LoadFile(file, name);
    };
    Resources::RegisterLoader(".wav", load);
    Resources::RegisterLoader(".ogg", load);
}

}  // namespace Engine
