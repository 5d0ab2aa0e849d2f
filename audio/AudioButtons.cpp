/*
 * Plays a sound when the button or toggle on the same object is used. Each component looks up its
 * control in OnWake and connects PlayAudio to its event; without the control it logs a warning and
 * stays silent. The clip is chosen at the moment of the event, so a clip changed later is picked
 * up.
 */
#include "audio/AudioButtons.h"

#include "audio/AudioDefaultResources.h"
#include "core/utils/ListExtensions.h"
#include "platform/base/Log.h"
#include "platform/ui/Selectable.h"

namespace Core::Audio {
namespace {

// A clip of the default resources, or null when the asset is missing.
template <typename Member>
std::shared_ptr<Engine::AudioClip> Default(Member member) {
    // The member pointer selects which default clip to read, so one helper serves all the
    // fallbacks.
    auto resources = AudioDefaultResources::Instance();
    return resources ? (*resources).*member : nullptr;
}

}  // namespace

void AudioButton::OnWake() {
    auto button = GetComponent<Engine::Button>();
    if (!button) {
        Engine::Log::Warning("[AudioButton.OnWake] Button is NULL");
        return;
    }
    Keep(button->OnClick.Connect([this] { PlayAudio(); }));
}

void AudioButton::PlayAudio() {
    // A clip set on the component wins over the shared default.
    auto clip = buttonClip ? buttonClip : Default(&AudioDefaultResources::buttonClip);
    _audioManager->Play(clip, AudioType::Sound, false);
}

void RandomAudioButton::OnWake() {
    auto button = GetComponent<Engine::Button>();
    if (!button) {
        Engine::Log::Warning("[RandomAudioButton.OnWake] Button is NULL");
        return;
    }
    Keep(button->OnClick.Connect([this] { PlayAudio(); }));
}

void RandomAudioButton::PlayAudio() {
    // There is no default here: an empty list plays nothing, and Random is not asked to pick from
    // it.
    if (buttonClips.empty()) return;
    _audioManager->Play(Utils::ListExtensions::Random(buttonClips), AudioType::Sound, false);
}

void AudioToggle::OnWake() {
    auto toggle = GetComponent<Engine::Toggle>();
    if (!toggle) {
        Engine::Log::Warning("[AudioToggle.OnWake] Toggle is NULL");
        return;
    }
    Keep(toggle->OnValueChanged.Connect([this](bool isOn) { PlayAudio(isOn); }));
}

void AudioToggle::PlayAudio(bool isOn) {
    // Turning it on plays the off clip and the reverse, as authored content expects.
    std::shared_ptr<Engine::AudioClip> clip;
    // Each direction falls back separately, so a toggle may set one clip and take the other from
    // the defaults.
    if (isOn)
        clip = toggleOffClip ? toggleOffClip : Default(&AudioDefaultResources::toggleOffClip);
    else
        clip = toggleOnClip ? toggleOnClip : Default(&AudioDefaultResources::toggleOnClip);
    _audioManager->Play(clip, AudioType::Sound, false);
}

}  // namespace Core::Audio
