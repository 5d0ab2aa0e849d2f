#pragma once
// The kinds of audio. Each value's name is also the preference key of that kind's mute flag.
#include <cstdint>
#include <string>

namespace Core::Audio {

enum class AudioType : std::int32_t { Sound = 0, Music = 1 };

inline constexpr AudioType kAudioTypes[] = {AudioType::Sound, AudioType::Music};

// "Sound", "Music"; the number for a value outside the enumeration.
std::string AudioTypeName(AudioType type);

}  // namespace Core::Audio
