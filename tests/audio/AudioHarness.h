#pragma once
// A runtime with the audio framework over the real content (the default resources, the mixers,
// the player template), the offline audio device, and preferences in a fresh data folder. Each
// harness is one "process": a second one over the same folder sees what the first stored.
#include "audio/AudioFrameworkTypes.h"
#include "audio/AudioManager.h"
#include "audio/AudioPlayer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/io/DataFolders.h"
#include "platform/io/Preferences.h"
#include "platform/io/Resources.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace AudioTest {

class DataDir {
public:
    DataDir()
        : path(std::filesystem::temp_directory_path() /
               ("grinder-audiofw-" + std::to_string(::getpid()) + "-" + std::to_string(counter++))) {
        std::filesystem::create_directories(path);
    }
    ~DataDir() { std::filesystem::remove_all(path); }
    std::filesystem::path path;
    static inline int counter = 0;
};

// The player template of the content.
inline std::shared_ptr<Core::Audio::AudioPlayer> PlayerTemplate() {
    auto object = Engine::Resources::Load<Engine::GameObject>("Prefabs/AudioPlayer");
    return object ? object->GetComponent<Core::Audio::AudioPlayer>() : nullptr;
}

struct Process {
    // Prepares the folder and the runtime; the manager is made by Start (after the test stored
    // what it wants in the preferences).
    explicit Process(const DataDir& data) {
        Engine::DataFolders::SetDataDir(data.path.string());
        Engine::DataFolders::SetContentPath(GRINDER_CONTENT_DIR);
        Engine::Preferences::Reload();
        Core::Audio::RegisterAudioFrameworkTypes();
        Engine::Resources::Install(runtime);
        system = &Engine::AudioSystem::Install(runtime);
        system->SetTap(&heard);
    }
    ~Process() { system->SetTap(nullptr); }

    std::shared_ptr<Core::Audio::AudioManager> Start() {
        auto object = Engine::GameObject::Create("Audio Manager");
        manager = object->AddComponent<Core::Audio::AudioManager>();
        manager->audioPlayerPrefab = PlayerTemplate();
        return manager;
    }
    // Frames of 1/60 s.
    void Seconds(double s) { runtime.Step(static_cast<int>(std::lround(s * 60.0))); }
    // The loudest sample heard since the last call.
    float Peak() {
        float peak = 0.0f;
        for (float v : heard) peak = std::max(peak, std::abs(v));
        heard.clear();
        return peak;
    }

    Engine::Runtime runtime;
    Engine::AudioSystem* system = nullptr;
    std::shared_ptr<Core::Audio::AudioManager> manager;
    std::vector<float> heard;
};

// A steady clip of `seconds` at 48 kHz, loud enough to hear through any mixer.
inline std::shared_ptr<Engine::AudioClip> Tone(const char* name, double seconds) {
    return Engine::AudioClip::Create(name, 1, 48000, std::vector<float>(static_cast<size_t>(seconds * 48000), 0.5f));
}

}  // namespace AudioTest
