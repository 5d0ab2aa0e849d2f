#include "audio/AudioFrameworkTypes.h"

#include "audio/AudioDefaultResources.h"
#include "audio/AudioManager.h"
#include "audio/AudioPlayer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioTypes.h"
#include "platform/scene/SceneTypes.h"

namespace Core::Audio {

void RegisterAudioFrameworkTypes() {
    Engine::RegisterAudioTypes();
    Engine::TypeRegistry::Instance().RegisterModule("Core.Audio", [](Engine::TypeRegistry& r) {
        using Engine::Component;
        r.RegisterEnum<AudioType>("Core.Audio.AudioType", {{"Sound", 0}, {"Music", 1}});
        r.Register<AudioDefaultResources>("Core.Audio.AudioDefaultResources")
            .Base<Engine::Object>()
            .Field("fxMixer", &AudioDefaultResources::fxMixer)
            .Field("backgroundMixer", &AudioDefaultResources::backgroundMixer)
            .Field("mainTheme", &AudioDefaultResources::mainTheme)
            .Field("buttonClip", &AudioDefaultResources::buttonClip)
            .Field("toggleOnClip", &AudioDefaultResources::toggleOnClip)
            .Field("toggleOffClip", &AudioDefaultResources::toggleOffClip)
            .Field("openWindowClip", &AudioDefaultResources::openWindowClip)
            .Field("closeWindowClip", &AudioDefaultResources::closeWindowClip);
        Engine::RegisterComponent<AudioPlayer>(r, "Core.Audio.AudioPlayer").Base<Component>();
        Engine::RegisterComponent<AudioManager>(r, "Core.Audio.AudioManager")
            .Base<Component>()
            .Field("audioPlayerPrefab", &AudioManager::audioPlayerPrefab);
    });
}

}  // namespace Core::Audio
