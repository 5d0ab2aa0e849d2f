#pragma once
// AudioMuteSwitch: keeps a toggle in step with one kind of audio through the audio manager: the
// toggle is on while the kind plays and off while it is muted.
//
// | when                      | behaviour                                                       |
// |---------------------------|-----------------------------------------------------------------|
// | wake                      | listens to the toggle on its own object                         |
// | first frame               | reads IsMuted(kind); sets the toggle without raising its change |
// |                           | and shows it at once on a ToggleSwitch of the same object; then |
// |                           | follows the manager's AudioMutedEvent for the kind (another     |
// |                           | switch, a mute-all button), sliding the ToggleSwitch             |
// | the toggle changes        | Mute(kind, !on): the flag is stored at once                      |
// | no audio manager is       | the switch still moves; the first time, and on each change, an  |
// | registered                | info line says that nothing was muted                           |
// The first frame comes after every wake, so a manager that wakes later in the scene is found.
#include "audio/AudioManager.h"
#include "core/managers/ManagerReference.h"
#include "platform/scene/Component.h"

#include <memory>

namespace Engine {
class Toggle;
class TypeRegistry;
}  // namespace Engine

namespace UI {

class AudioMuteSwitch : public Engine::Component {
public:
    Core::Audio::AudioType kind = Core::Audio::AudioType::Sound;

    void OnWake() override;
    void OnFirstFrame() override;

private:
    void OnToggle(bool isOn);
    void Show(bool isOn, bool slide);
    Core::Audio::AudioManager* Manager();

    std::shared_ptr<Engine::Toggle> _toggle;
    Core::ManagersSystem::ManagerReference<Core::Audio::AudioManager> _audioManager;
};

void RegisterAudioMuteSwitchTypes(Engine::TypeRegistry& registry);

}  // namespace UI
