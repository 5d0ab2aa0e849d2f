// Audio benchmarks on the offline device (no sound card, the same mixer the device thread runs):
//   BM_Mix10ms/n        one 10 ms block of 48 kHz stereo with n voices playing: half of them
//                       stereo clips at 44.1 kHz (resampled), half mono at 22.05 kHz, as the game's
//                       clips are. Counter "realtime%" = the block's cost in per cent of its 10 ms.
//   BM_DecodeTheme      decoding the game's theme (16 s of 44.1 kHz stereo Ogg Vorbis) from memory
//   BM_SourcePlayOneShot  the main thread's cost of AudioSource::PlayOneShot (a voice started: the
//                       command queued; the voices are stopped and reclaimed outside the timing)
//   BM_ManagerPlay      the main thread's cost of AudioManager::Play of a one-shot: the player
//                       copied from its template, wired and started (players are reclaimed, with
//                       their objects, outside the timing)
#include "audio/AudioFrameworkTypes.h"
#include "audio/AudioManager.h"
#include "audio/AudioPlayer.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDecode.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/base/Log.h"
#include "platform/io/DataFolders.h"
#include "platform/io/Files.h"
#include "platform/io/Resources.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>

namespace Engine {
namespace {

constexpr std::size_t kBlock = 480;  // 10 ms at 48 kHz

std::shared_ptr<AudioClip> Synth(int channels, int rate, double seconds) {
    std::vector<float> samples(static_cast<size_t>(seconds * rate) * channels);
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * std::sin(0.01f * static_cast<float>(i));
    return AudioClip::Create("Synth", channels, rate, std::move(samples));
}

void BM_Mix10ms(benchmark::State& state) {
    int voices = static_cast<int>(state.range(0));
    SoftwareMixer mixer(48000);
    auto music = Synth(2, 44100, 4.0);
    auto sound = Synth(1, 22050, 4.0);
    for (int v = 0; v < voices; ++v) {
        MixerCommand c;
        c.kind = MixerCommand::Kind::Start;
        c.slot = static_cast<std::uint32_t>(v);
        c.clip = (v % 2 ? sound : music)->Data().get();
        c.loop = true;
        c.volume = 0.5f;
        mixer.Send(c);
    }
    std::vector<float> out(kBlock * 2);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        mixer.Render(out.data(), kBlock);
        benchmark::DoNotOptimize(out.data());
    }
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["realtime%"] = 100.0 * seconds / static_cast<double>(state.iterations()) / 0.010;
}
BENCHMARK(BM_Mix10ms)->Arg(1)->Arg(8)->Arg(32)->Unit(benchmark::kMicrosecond);

void BM_DecodeTheme(benchmark::State& state) {
    std::string file = std::string(GRINDER_CONTENT_DIR) + "/Resources/Audio/MainTheme.ogg";
    auto bytes = Files::ReadBytes(file);
    if (!bytes) {
        state.SkipWithError("no theme in the content");
        return;
    }
    for (auto _ : state) {
        ClipData data = DecodeOggVorbis(*bytes, file);
        benchmark::DoNotOptimize(data.samples.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes->size());
}
BENCHMARK(BM_DecodeTheme)->Unit(benchmark::kMillisecond);

void BM_SourcePlayOneShot(benchmark::State& state) {
    RegisterAudioTypes();
    Runtime runtime;
    AudioSystem& system = AudioSystem::Install(runtime);
    auto source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    auto clip = Synth(1, 22050, 0.2);
    int started = 0;
    for (auto _ : state) {
        source->PlayOneShot(clip);
        if (++started == 64) {  // stay below the mixer's voices
            state.PauseTiming();
            source->Stop();
            system.RenderOffline(1);
            started = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_SourcePlayOneShot)->Unit(benchmark::kMicrosecond);

void BM_ManagerPlay(benchmark::State& state) {
    DataFolders::SetContentPath(GRINDER_CONTENT_DIR);
    Core::Audio::RegisterAudioFrameworkTypes();
    Runtime runtime;
    Resources::Install(runtime);
    AudioSystem::Install(runtime);
    Log::SetStderrEnabled(false);  // a "Play sound" line per call
    auto manager = GameObject::Create("Audio")->AddComponent<Core::Audio::AudioManager>();
    auto prefab = Resources::Load<GameObject>("Prefabs/AudioPlayer");
    if (!prefab) {
        state.SkipWithError("no player template in the content");
        return;
    }
    manager->audioPlayerPrefab = prefab->GetComponent<Core::Audio::AudioPlayer>();
    auto clip = Synth(1, 22050, 0.05);
    int played = 0;
    for (auto _ : state) {
        manager->Play(clip, Core::Audio::AudioType::Sound, false);
        if (++played == 64) {
            state.PauseTiming();
            runtime.Step(6);  // the one-shots complete and their objects go
            played = 0;
            state.ResumeTiming();
        }
    }
    Log::SetStderrEnabled(true);
}
BENCHMARK(BM_ManagerPlay)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace Engine
