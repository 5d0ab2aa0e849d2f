/*
 * Creates, tracks and removes the players behind all sounds and music. Play copies the template,
 * files the copy in the list of its kind and subscribes to its completion, which takes it out of
 * the list again and destroys its object. The mute flags, loaded from the preferences at wake,
 * decide whether Play starts a playback at all and whether Unpause may resume one. Calls that need
 * a list rely on OnWake having made them.
 */
#include "audio/AudioManager.h"

#include "audio/AudioDefaultResources.h"
#include "audio/AudioPlayer.h"
#include "core/managers/ManagersHolder.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/base/Errors.h"
#include "platform/base/Log.h"
#include "platform/io/Preferences.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Runtime.h"

namespace Core::Audio {
namespace {

// Players returns a reference, so a kind without a list needs an empty vector that outlives the
// call.
const std::vector<std::shared_ptr<AudioPlayer>> kNoPlayers;

}  // namespace

// Returns true when this copy has given way and its object is being destroyed, in which case the
// caller must not register it or touch shared state.
bool AudioManager::YieldToEarlierManager() {
    std::shared_ptr<AudioManager> earlier;
    try {
        earlier = ManagersSystem::ManagersHolder::GetManager<AudioManager>();
    } catch (const Engine::KeyNotFoundError&) {
        // An exception from the look-up means that no manager is registered yet, so this one takes
        // the role.
        return false;
    }
    // Three cases let this copy carry on: the registered manager is this one, it is no longer
    // alive, or it belongs to another runtime.
    if (earlier.get() == this || !Engine::Exists(earlier) || earlier->GetRuntime() != GetRuntime()) return false;
    // The scene that made this copy was loaded again (Next): the manager kept from before goes on
    // with its players, its music and its flags, and this copy leaves.
    Engine::Log::Info("AudioManager: the manager kept from an earlier scene plays on; {} is removed", Owner().Name());
    Engine::Destroy(GetGameObject());
    return true;
}

void AudioManager::OnWake() {
    // Must come before AddManager, or the look-up would no longer find the earlier manager.
    if (YieldToEarlierManager()) return;
    ManagersSystem::ManagersHolder::AddManager(*this);
    Engine::Runtime::Current().KeepAcrossLoads(Owner());
    // Flags already in memory win over the stored ones, so a filled map is not read again.
    if (_audioMute.empty()) {
        for (AudioType type : kAudioTypes) _audioMute[type] = Engine::Preferences::GetInt(AudioTypeName(type), 0) != 0;
    }
    // Indexing creates an empty list per kind; Mute, Pause and Unpause treat a kind without a list
    // as unknown.
    for (AudioType type : kAudioTypes) _pool[type];
}

void AudioManager::Play(const std::shared_ptr<Engine::AudioClip>& audioClip, AudioType audioType, bool loop,
                        std::function<void()> callback) {
    auto flag = _audioMute.find(audioType);
    bool muted = flag != _audioMute.end() && flag->second;
    // Only one-shots are dropped while muted. A loop still gets its player, so that a later unmute
    // has something to resume.
    if (muted && !loop) {
        Engine::Log::Info("TrueAudioMuted {}", AudioTypeName(audioType));
        return;
    }
    // Checked before a player exists, so a failed call leaves none behind that never completes.
    if (!audioClip) throw Engine::MissingReferenceError("AudioManager.Play: the audio clip is missing");
    if (!audioPlayerPrefab) throw Engine::MissingReferenceError("AudioManager.Play: audioPlayerPrefab is missing");
    auto mixer = GetMixer(audioType);

    auto& players = _pool[audioType];
    auto player = Engine::Instantiate(*audioPlayerPrefab, &GetTransform());
    if (!player) throw Engine::MissingReferenceError("AudioManager.Play: the player template has no AudioPlayer");
    players.push_back(player);
    // The player owns the event that holds this handler, so a shared pointer to the player in the
    // capture would keep it alive through itself. The manager is held weakly too, and the handler
    // copes with either being gone.
    std::weak_ptr<AudioPlayer> weakPlayer = player;
    auto self = std::static_pointer_cast<AudioManager>(shared_from_this());
    std::weak_ptr<AudioManager> weakSelf = self;
    player->OnComplete.Subscribe([weakSelf, weakPlayer, audioType, callback = std::move(callback)] {
        auto manager = weakSelf.lock();
        auto completed = weakPlayer.lock();
        // Removal comes before the callback, so a callback that starts another playback sees the
        // list without the finished player. The locked pointer keeps the player alive meanwhile.
        if (manager && completed) manager->RemoveAudioPlayer(audioType, completed);
        if (callback) callback();
    });
    if (loop) {
        player->PlayLoop(audioClip, mixer);
    } else {
        player->Play(audioClip, mixer);
        Engine::Log::Info("Play sound {}", audioClip->Name());
    }
    // Paused only after it was started: Mute(Music, false) then reaches this player through
    // Unpause and the loop is heard.
    if (muted) player->Pause();
}

void AudioManager::Mute(AudioType audioType, bool muted) {
    if (!_pool.count(audioType)) {
        Engine::Log::Info("not in pool");
        return;
    }
    // The flag is set before anything else because Unpause below returns early while IsMuted is
    // true, and listeners of the event already read the new value.
    _audioMute[audioType] = muted;
    Engine::Preferences::SetInt(AudioTypeName(audioType), muted ? 1 : 0);
    Engine::Preferences::Save();
    AudioMutedEvent.Raise(audioType, muted);
    if (muted)
        Pause(audioType);
    else
        Unpause(audioType);
}

// Indexing inserts false for a kind without a flag, which is why this method is not const.
bool AudioManager::IsMuted(AudioType audioType) { return _audioMute[audioType]; }

void AudioManager::SetVolume(float volume) {
    for (auto& [type, players] : _pool)
        for (auto& player : players) player->SetVolume(volume);
}

const std::vector<std::shared_ptr<AudioPlayer>>& AudioManager::ListOf(AudioType audioType, const char* operation) const {
    auto it = _pool.find(audioType);
    if (it == _pool.end())
        throw Engine::KeyNotFoundError(fmt::format("AudioManager.{}: no player list for {}", operation, AudioTypeName(audioType)));
    return it->second;
}

void AudioManager::Pause(AudioType audioType) {
    // A copy: a pause cannot complete a player, but the list must not change under the loop.
    auto players = ListOf(audioType, "Pause");
    for (auto& player : players) player->Pause();
}

void AudioManager::Unpause(AudioType audioType) {
    if (IsMuted(audioType)) return;
    auto players = ListOf(audioType, "Unpause");
    for (auto& player : players) player->Unpause();
}

void AudioManager::RemoveAudioPlayer(AudioType audioType, const std::shared_ptr<AudioPlayer>& audioPlayer) {
    auto it = _pool.find(audioType);
    if (it == _pool.end()) return;
    // Erases by pointer identity; a player that is not in the list leaves it unchanged, yet its
    // object is still destroyed.
    std::erase(it->second, audioPlayer);
    if (audioPlayer) Engine::Destroy(audioPlayer->GetGameObject());
}

std::shared_ptr<Engine::AudioMixer> AudioManager::GetMixer(AudioType audioType) {
    auto resources = AudioDefaultResources::Instance();
    if (!resources)
        throw Engine::MissingReferenceError(std::string("AudioManager.GetMixer: no AudioDefaultResources asset at \"") +
                                            AudioDefaultResources::kPath + "\"");
    return audioType == AudioType::Music ? resources->backgroundMixer : resources->fxMixer;
}

const std::vector<std::shared_ptr<AudioPlayer>>& AudioManager::Players(AudioType audioType) const {
    auto it = _pool.find(audioType);
    return it == _pool.end() ? kNoPlayers : it->second;
}

}  // namespace Core::Audio
