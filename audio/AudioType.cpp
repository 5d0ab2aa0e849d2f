/*
 * Gives each audio kind the text used in log lines, errors and preference keys.
 */
#include "audio/AudioType.h"

namespace Core::Audio {

std::string AudioTypeName(AudioType type) {
    switch (type) {
    case AudioType::Sound: return "Sound";
    case AudioType::Music: return "Music";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

}  // namespace Core::Audio
