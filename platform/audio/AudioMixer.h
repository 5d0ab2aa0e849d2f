#pragma once
// AudioMixer: an asset holding a small tree of mixer groups. A source plays into one group; a
// group's signal is scaled by its volume and summed into the group it names as its output, up to
// a group without an output (the mixer's master), which goes to the device.
//
//   {"kind": "asset", "type": "Engine.AudioMixer",
//    "fields": {"groups": [{"name": "Master", "volume": 1},
//                          {"name": "Music", "volume": 0.8, "output": "Master"}],
//               "outputGroup": "Music"}}
//
// | field        | rule (a ContentError names the file and the field otherwise)           |
// |--------------|------------------------------------------------------------------------|
// | groups       | at least one; names non-empty and unique                              |
// | .volume      | 0 … 10 (a linear gain)                                                 |
// | .output      | empty (a master) or the name of a group listed before it, so a chain   |
// |              | always ends and never loops                                           |
// | outputGroup  | empty (the first group) or the name of a group: what OutputAudioMixer- |
// |              | Group gives, the group playback through this mixer goes to            |
//
// Volumes can change while playing (SetVolume on a group takes effect in the next mixed block).
#include "platform/base/Object.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioMixer;

class AudioMixerGroup : public Object {
public:
    float Volume() const { return _volume; }
    void SetVolume(float volume);
    // The group this one sums into; null for a master.
    const std::shared_ptr<AudioMixerGroup>& Output() const { return _output; }

    // Made by the mixer (or by code, for a group of its own).
    static std::shared_ptr<AudioMixerGroup> Create(std::string name, float volume,
                                                   std::shared_ptr<AudioMixerGroup> output = nullptr);

    // Bumped by every volume change, so the audio system sends a change once.
    unsigned Revision() const { return _revision; }

private:
    float _volume = 1.0f;
    std::shared_ptr<AudioMixerGroup> _output;
    unsigned _revision = 0;
};

// One group as content lists it.
struct AudioMixerGroupSettings {
    std::string name;
    float volume = 1.0f;
    std::string output;
};

class AudioMixer : public Object {
public:
    // Editor fields.
    std::vector<AudioMixerGroupSettings> groups;
    std::string outputGroup;

    // The group that playback through this mixer goes to (built from the fields on first use).
    std::shared_ptr<AudioMixerGroup> OutputAudioMixerGroup();
    // A group by name, or null.
    std::shared_ptr<AudioMixerGroup> FindGroup(const std::string& name);
    const std::vector<std::shared_ptr<AudioMixerGroup>>& Groups();

private:
    void Build();
    std::vector<std::shared_ptr<AudioMixerGroup>> _groups;
};

}  // namespace Engine
