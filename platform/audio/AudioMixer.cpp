/*
 * Turns the group settings of a mixer asset into shared group objects on the first lookup, then
 * serves every later lookup from that same list. Each group holds a shared pointer to its output,
 * so a group kept by a source keeps its chain alive.
 */
#include "platform/audio/AudioMixer.h"

#include "platform/base/Errors.h"

#include <algorithm>

namespace Engine {

void AudioMixerGroup::SetVolume(float volume) {
    volume = std::clamp(volume, 0.0f, 10.0f);
    if (volume == _volume) return;
    _volume = volume;
    ++_revision;
}

std::shared_ptr<AudioMixerGroup> AudioMixerGroup::Create(std::string name, float volume, std::shared_ptr<AudioMixerGroup> output) {
    auto group = std::make_shared<AudioMixerGroup>();
    group->SetName(std::move(name));
    group->_volume = std::clamp(volume, 0.0f, 10.0f);
    group->_output = std::move(output);
    return group;
}

void AudioMixer::Build() {
    // A second call changes nothing: edits to the settings after the first lookup never reach the
    // groups already built.
    if (!_groups.empty()) return;
    // Content is checked at load (AudioTypes.cpp); a mixer made in code that breaks the rules
    // gets its unknown outputs treated as masters.
    for (const auto& settings : groups) {
        std::shared_ptr<AudioMixerGroup> output;
        if (!settings.output.empty()) {
            // Only groups built so far are searched, so an output listed later is not found and
            // stays null.
            for (const auto& g : _groups)
                if (g->Name() == settings.output) output = g;
        }
        _groups.push_back(AudioMixerGroup::Create(settings.name, settings.volume, output));
    }
}

const std::vector<std::shared_ptr<AudioMixerGroup>>& AudioMixer::Groups() {
    Build();
    return _groups;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::FindGroup(const std::string& name) {
    for (const auto& g : Groups())
        if (g->Name() == name) return g;
    return nullptr;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::OutputAudioMixerGroup() {
    const auto& all = Groups();
    if (all.empty()) return nullptr;
    if (outputGroup.empty()) return all.front();
    auto found = FindGroup(outputGroup);
    // An outputGroup that names no group falls back to the first one.
    return found ? found : all.front();
}

}  // namespace Engine
