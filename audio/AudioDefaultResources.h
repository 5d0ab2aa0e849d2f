#pragma once
// AudioDefaultResources: the shared audio assets, a data asset at "AudioDefaultResources" in the
// resource folders.
//
// Instance() returns the cached asset while it is set and alive; otherwise it loads the asset
// again and caches what it got. A missing asset gives null and caches nothing usable, so the
// next call tries the load again; a broken one throws the ContentError that names its file.
#include "platform/base/Object.h"

#include <memory>

namespace Engine {
class AudioClip;
class AudioMixer;
}  // namespace Engine

namespace Core::Audio {

class AudioDefaultResources : public Engine::Object {
public:
    inline static constexpr const char* kPath = "AudioDefaultResources";

    // Editor fields.
    std::shared_ptr<Engine::AudioMixer> fxMixer;          // output of Sound
    std::shared_ptr<Engine::AudioMixer> backgroundMixer;  // output of Music
    std::shared_ptr<Engine::AudioClip> mainTheme;
    std::shared_ptr<Engine::AudioClip> buttonClip;
    std::shared_ptr<Engine::AudioClip> toggleOnClip;
    std::shared_ptr<Engine::AudioClip> toggleOffClip;
    std::shared_ptr<Engine::AudioClip> openWindowClip;
    std::shared_ptr<Engine::AudioClip> closeWindowClip;

    static std::shared_ptr<AudioDefaultResources> Instance();
};

}  // namespace Core::Audio
