#pragma once
// GameSounds: what the play sounds like, through the audio manager. Placed once in the game scene
// next to the AudioController that holds the theme and the win jingle.
//
// | when                                   | sound                                                |
// |----------------------------------------|------------------------------------------------------|
// | its first frame                        | audioController.PlayBackgroundClip: the theme, once  |
// |                                        | per run (the scene is loaded again on Next)          |
// | while the object grinds: it is pushed  | a grain of grindClips[level index mod their count]   |
// | (moves) and reaches the grinder's face | every grainInterval s; the grains overlap into a     |
// | (its bounds pass the grinder's xOffset)| steady sound                                         |
// | the hand, pushed, reaches the face too | bloodClip, at most once every 0.5 s                  |
// | a release cuts the object              | cutClip                                              |
// | the level is won / lost                | audioController.PlayWinClip ("WINN") / loseClip      |
// Everything but the cut (TouchPanel.OnCut) is read from the play each frame: the grinder's and
// the pieces' events keep the listeners of the controller and the panel only. Grains and
// splashes are skipped while sound is muted (so a long grind does not write a muted line every
// grain); the cut and the outcome go to the manager either way. Unset clips and wiring are
// skipped; a missing wiring is said once at wake ("[GameSounds.OnWake] <field> is NULL").
#include "audio/AudioManager.h"
#include "core/managers/ManagerReference.h"
#include "gameplay/Outcome.h"
#include "platform/scene/Component.h"

#include <memory>
#include <vector>

class GameController;
class GrinderBehavior;
class TouchPanel;
namespace Engine {
class AudioClip;
class Collider;
class TypeRegistry;
}  // namespace Engine
namespace Core::Audio {
class AudioController;
}

class GameSounds : public Engine::Component {
public:
    static constexpr float kBloodPause = 0.5f;

    // Editor fields.
    std::shared_ptr<GameController> gameController;
    std::shared_ptr<TouchPanel> touchPanel;
    std::shared_ptr<GrinderBehavior> grinder;
    std::shared_ptr<Core::Audio::AudioController> audioController;
    std::vector<std::shared_ptr<Engine::AudioClip>> grindClips;  // by level index
    std::shared_ptr<Engine::AudioClip> cutClip;
    std::shared_ptr<Engine::AudioClip> loseClip;
    std::shared_ptr<Engine::AudioClip> bloodClip;
    float grainInterval = 0.3f;

    void OnWake() override;
    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    void PlaySound(const std::shared_ptr<Engine::AudioClip>& clip, bool evenWhenMuted);
    std::shared_ptr<Engine::AudioClip> GrindClip() const;
    bool AtTheGrinder(const Engine::Collider* collider) const;

    double _nextGrainAt = 0.0;
    double _bloodAgainAt = 0.0;
    Outcome _outcome = Outcome::Undecided;
    Core::ManagersSystem::ManagerReference<Core::Audio::AudioManager> _audioManager;
};

void RegisterGameSounds(Engine::TypeRegistry& registry);
