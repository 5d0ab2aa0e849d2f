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
    std::set<std::string> earlier;
    for (size_t i = 0; i < mixer.groups.size(); ++i) {
        const auto& g = mixer.groups[i];
        if (g.name.empty()) ctx.Fail(fmt::format("[{}].name must not be empty", i));
        if (earlier.count(g.name)) ctx.Fail(fmt::format("[{}].name: \"{}\" names two groups", i, g.name));
        if (!(g.volume >= 0.0f && g.volume <= 10.0f)) ctx.Fail(fmt::format("[{}].volume must be from 0 to 10 (is {})", i, g.volume));
        if (!g.output.empty() && !earlier.count(g.output))
            ctx.Fail(fmt::format("[{}].output: \"{}\" is not a group listed before \"{}\"", i, g.output, g.name));
        earlier.insert(g.name);
    }
}

void CheckOutputGroup(const void* instance, const nlohmann::json*, ReadContext& ctx) {
    const auto& mixer = *static_cast<const AudioMixer*>(instance);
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
    auto load = [](const std::string& file, const std::string& name) -> std::shared_ptr<Object> {
        return AudioClip::LoadFile(file, name);
    };
    Resources::RegisterLoader(".wav", load);
    Resources::RegisterLoader(".ogg", load);
}

}  // namespace Engine
