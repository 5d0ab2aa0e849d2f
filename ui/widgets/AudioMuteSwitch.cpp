/*
 * Ties a toggle to the mute flag of one audio kind, with opposite senses: on means not muted.
 * Changes of the toggle go through OnToggle to the manager, and the manager's state comes back
 * through Show. Show sets the toggle without notifying, which keeps the two directions from
 * calling each other in a loop. The manager is looked up at each use and may be absent.
 */
#include "ui/widgets/AudioMuteSwitch.h"

#include "platform/base/Log.h"
#include "platform/scene/SceneTypes.h"
#include "platform/ui/Selectable.h"
#include "ui/widgets/ToggleSwitch.h"

namespace UI {

void AudioMuteSwitch::OnWake() {
    _toggle = GetComponent<Engine::Toggle>();
    if (!_toggle) {
        Engine::Log::Error("[OnWake] AudioMuteSwitch: the Toggle of {} is NULL", Name());
        return;
    }
    Keep(_toggle->OnValueChanged.Connect([this](bool isOn) { OnToggle(isOn); }));
}

Core::Audio::AudioManager* AudioMuteSwitch::Manager() {
    try {
        return _audioManager.Value().get();
    } catch (const Engine::KeyNotFoundError&) {
        return nullptr;
    }
}

void AudioMuteSwitch::OnFirstFrame() {
    if (!_toggle) return;
    auto* manager = Manager();
    if (!manager) {
        Engine::Log::Info("[AudioMuteSwitch] no audio manager: the {} switch mutes nothing",
                          Core::Audio::AudioTypeName(kind));
        return;
    }
    Show(!manager->IsMuted(kind), false);
    Keep(manager->AudioMutedEvent.Connect([this](Core::Audio::AudioType type, bool muted) {
        // Equal values mean the two disagree. Switching the toggle off mutes the kind, so the
        // event arrives with muted true and IsOn false, and nothing is redrawn; a mute from
        // elsewhere finds IsOn true and slides the switch off.
        if (type == kind && _toggle->IsOn() == muted) Show(!muted, true);
    }));
}

void AudioMuteSwitch::OnToggle(bool isOn) {
    if (auto* manager = Manager()) {
        manager->Mute(kind, !isOn);
        return;
    }
    Engine::Log::Info("[AudioMuteSwitch] {} switched {} (no audio manager: nothing muted)", Core::Audio::AudioTypeName(kind),
                      isOn ? "on" : "off");
}

void AudioMuteSwitch::Show(bool isOn, bool slide) {
    _toggle->SetIsOnWithoutNotify(isOn);
    if (auto visual = GetComponent<Core::UI::ToggleSwitch>())
        visual->UpdateVisual(isOn, slide ? visual->transitionDuration : 0.0f);
}

void RegisterAudioMuteSwitchTypes(Engine::TypeRegistry& r) {
    Engine::RegisterComponent<AudioMuteSwitch>(r, "UI.AudioMuteSwitch")
        .Base<Engine::Component>()
        .Field("kind", &AudioMuteSwitch::kind);
}

}  // namespace UI
