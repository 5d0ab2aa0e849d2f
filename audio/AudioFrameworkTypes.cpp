/*
 * Describes the audio classes to the engine's type registry, pairing a text name with each C++
 * type and with each member that is exposed as a field. RegisterAudioFrameworkTypes first runs the
 * engine's own audio and UI registrations, then hands the registry one callback under the module
 * name Core.Audio. Members left out of the field lists are runtime state that the classes fill in
 * for themselves.
 */
#include "audio/AudioFrameworkTypes.h"

#include "audio/AudioButtons.h"
#include "audio/AudioDefaultResources.h"
#include "audio/AudioManager.h"
#include "audio/AudioPlayer.h"
#include "audio/AudioSwitches.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioTypes.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneTypes.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UISystem.h"

namespace Core::Audio {

void RegisterAudioFrameworkTypes() {
    // The engine registrations come first because the fields below refer to engine classes such as
    // AudioClip and Toggle.
    Engine::RegisterAudioTypes();
    Engine::RegisterUITypes();
    Engine::TypeRegistry::Instance().RegisterModule("Core.Audio", [](Engine::TypeRegistry& r) {
        using Engine::Component;
        // These numbers repeat the values of AudioType by hand, so a new or renumbered kind has to
        // be changed in both places.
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
        // No fields here: the player finds its AudioSource on its own object when it wakes.
        Engine::RegisterComponent<AudioPlayer>(r, "Core.Audio.AudioPlayer").Base<Component>();
        // Only the template is exposed; the player lists, mute flags and background flag are built
        // or read while running.
        Engine::RegisterComponent<AudioManager>(r, "Core.Audio.AudioManager")
            .Base<Component>()
            .Field("audioPlayerPrefab", &AudioManager::audioPlayerPrefab);
        Engine::RegisterComponent<AudioButton>(r, "Core.Audio.AudioButton").Base<Component>().Field("buttonClip", &AudioButton::buttonClip);
        Engine::RegisterComponent<RandomAudioButton>(r, "Core.Audio.RandomAudioButton")
            .Base<Component>()
            .Field("buttonClips", &RandomAudioButton::buttonClips);
        Engine::RegisterComponent<AudioToggle>(r, "Core.Audio.AudioToggle")
            .Base<Component>()
            .Field("toggleOnClip", &AudioToggle::toggleOnClip)
            .Field("toggleOffClip", &AudioToggle::toggleOffClip);
        Engine::RegisterComponent<AudioButtonToggle>(r, "Core.Audio.AudioButtonToggle")
            .Base<Component>()
            .Field("toggle", &AudioButtonToggle::toggle)
            .Field("indicator", &AudioButtonToggle::indicator);
        Engine::RegisterComponent<AudioController>(r, "Core.Audio.AudioController")
            .Base<Component>()
            .Field("backgroundClip", &AudioController::backgroundClip)
            .Field("winClip", &AudioController::winClip);
        Engine::RegisterComponent<BackgroundMusicController>(r, "Core.Audio.BackgroundMusicController")
            .Base<Component>()
            .Field("backgroundClip", &BackgroundMusicController::backgroundClip);
        // Nothing to configure, since its clip is the mainTheme of the default resources.
        Engine::RegisterComponent<BackgroundPlayer>(r, "Core.Audio.BackgroundPlayer").Base<Component>();
    });
}

}  // namespace Core::Audio
