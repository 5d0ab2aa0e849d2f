/*
 * Plays the sounds of a level by watching the touch panel. The cut arrives as an event, while
 * grinding, blood and the outcome are polled each frame, with a time stamp or a latch to keep them
 * from repeating every frame.
 */
#include "gameplay/GameSounds.h"

#include "audio/AudioSwitches.h"
#include "gameplay/GameController.h"
#include "gameplay/GrinderBehavior.h"
#include "gameplay/TouchPanel.h"
#include "platform/audio/AudioClip.h"
#include "platform/base/Log.h"
#include "platform/physics/Colliders.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneTypes.h"
#include "platform/scene/Time.h"

void GameSounds::OnWake() {
    // A missing reference is only a warning, because each later use tests for null and leaves out
    // its own sound.
    auto missing = [](const char* field) { Engine::Log::Warning("[GameSounds.OnWake] {} is NULL", field); };
    if (!gameController) missing("gameController");
    if (!audioController) missing("audioController");
    if (!grinder) missing("grinder");
    if (touchPanel)
        Keep(touchPanel->OnCut.Connect([this] { PlaySound(cutClip, true); }));
    else
        missing("touchPanel");
}

void GameSounds::OnFirstFrame() {
    if (audioController) audioController->PlayBackgroundClip();
}

// Compares only the right edge along x: with xOffset 2, bounds that reach x = 2.1 are at the
// grinder, whatever their height or depth.
bool GameSounds::AtTheGrinder(const Engine::Collider* collider) const {
    return collider && grinder && collider->WorldBounds().Max().x >= grinder->xOffset;
}

void GameSounds::OnUpdate() {
    if (!touchPanel) return;
    double now = Engine::Time::NowPrecise();
    // Pieces grind while the player pushes them into the grinder, not while the object only rests
    // against it after a release.
    const auto& object = touchPanel->CurrentObject();
    bool pushed = Engine::Exists(object) && object->IsMove();
    if (pushed && now >= _nextGrainAt && AtTheGrinder(object->ObjectCollider().get())) {
        // With an interval of 0.25, a grain at 10.0 allows the next from 10.25. The time moves on
        // even when the sound is muted or has no clip.
        _nextGrainAt = now + grainInterval;
        PlaySound(GrindClip(), false);
    }
    const auto& hand = touchPanel->CurrentHand();
    if (pushed && now >= _bloodAgainAt && Engine::Exists(hand) && AtTheGrinder(hand->GetComponent<Engine::Collider>().get())) {
        _bloodAgainAt = now + kBloodPause;
        PlaySound(bloodClip, false);
    }
    // Once decided, the outcome is not read again, so its sound plays once.
    if (_outcome != Outcome::Undecided) return;
    _outcome = touchPanel->GetOutcome();
    if (_outcome == Outcome::Win && audioController) audioController->PlayWinClip();
    if (_outcome == Outcome::Lose) PlaySound(loseClip, true);
}

std::shared_ptr<Engine::AudioClip> GameSounds::GrindClip() const {
    if (grindClips.empty()) return nullptr;
    int level = gameController ? gameController->CurrentLevelIndex() : 0;
    // Levels share the clips in turn: with three clips, level 4 gets clip 1. A negative level
    // counts as 0, since the cast would make it huge.
    size_t index = static_cast<size_t>(level < 0 ? 0 : level) % grindClips.size();
    return grindClips[index];
}

void GameSounds::PlaySound(const std::shared_ptr<Engine::AudioClip>& clip, bool evenWhenMuted) {
    if (!clip) return;
    auto& manager = _audioManager.Value();
    // Grinding and blood stop here when sound is muted; the cut and the loss pass true and skip
    // this test.
    if (!evenWhenMuted && manager->IsMuted(Core::Audio::AudioType::Sound)) return;
    manager->Play(clip, Core::Audio::AudioType::Sound, false);
}

// The range at the end belongs to grainInterval, the field just before it.
void RegisterGameSounds(Engine::TypeRegistry& r) {
    Engine::RegisterComponent<GameSounds>(r, "GameSounds")
        .Base<Engine::Component>()
        .Field("gameController", &GameSounds::gameController)
        .Field("touchPanel", &GameSounds::touchPanel)
        .Field("grinder", &GameSounds::grinder)
        .Field("audioController", &GameSounds::audioController)
        .Field("grindClips", &GameSounds::grindClips)
        .Field("cutClip", &GameSounds::cutClip)
        .Field("loseClip", &GameSounds::loseClip)
        .Field("bloodClip", &GameSounds::bloodClip)
        .Field("grainInterval", &GameSounds::grainInterval)
        .Range(0.05, 10);
}
