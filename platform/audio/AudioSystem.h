#pragma once
// AudioSystem: the runtime's audio (the main thread's half; SoftwareMixer is the audio thread's).
// Sources start, change and stop voices through it; it turns those calls into mixer commands,
// gives mixer groups their buses, and keeps every playing clip's samples alive.
//
// | output               | who renders                       | when                              |
// |----------------------|-----------------------------------|-----------------------------------|
// | offline (default;    | the main thread, in the frame's   | up to the runtime's unscaled time |
// | headless, tests)     | audio step                        | × rate: game time drives it, so a |
// |                      |                                   | run sounds the same every time    |
// | a device (SetDevice) | the device's thread, as it pulls  | in real time                      |
// | no device could open | the main thread, as offline       | (silent: nothing is played out)   |
// Capture (StartCapture FILE.wav) writes what the mixer rendered, in either mode, as 16-bit PCM
// stereo at the mixer's rate; with a device, frames are handed over through a ring of 2 s and a
// frame that finds it full is counted and reported when the capture ends.
//
// The audio step (FrameSlots::Audio, at the end of the frame, after destructions): applies group
// volume changes, renders offline, takes the ended voices (their sources stop playing, their clip
// references are dropped here, on the main thread) and writes the captured frames.
//
// Voices: a source's Play or PlayOneShot starts one voice (an id, never 0, not reused before
// 2^25 further starts). All
// SoftwareMixer::kMaxVoices busy: the start is refused with a warning (said once until a voice
// frees) and the source plays nothing. Ids of ended voices are simply ignored. Commands the
// queue cannot take at once (a stalled device) wait here, in order, for the next step.
//
// Clip lifetime: a voice's command carries a raw pointer to the clip's immutable samples; the
// system holds the clip's shared_ptr from the start until the mixer reports the voice ended, so
// the audio thread never reads freed memory and memory is never freed on it.
#include "platform/audio/AudioClip.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/audio/WavFileWriter.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class AudioDevice;
class AudioMixerGroup;
class AudioSource;
class Runtime;

class AudioSystem {
public:
    static constexpr int kDefaultRate = 48000;

    explicit AudioSystem(int sampleRate = kDefaultRate);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Adds the runtime's AudioSystem (offline, at `sampleRate`) and its audio step; returns the
    // one there already if the runtime has it.
    static AudioSystem& Install(Runtime& runtime, int sampleRate = kDefaultRate);

    // Plays through `device` from now on (its rate must be the mixer's; a device at another rate
    // gets a new mixer, which is only possible while no voice plays). Null goes back to offline.
    void SetDevice(std::unique_ptr<AudioDevice> device);
    bool HasDevice() const { return _device != nullptr; }
    int SampleRate() const { return _mixer->SampleRate(); }

    // Capture of the mixed output to a WAV file; false (error logged) when it cannot be opened.
    bool StartCapture(const std::string& wavFile);
    // Writes what is left and closes; false when the file could not be written completely.
    bool StopCapture();
    bool Capturing() const { return _capture.IsOpen(); }

    // The audio step (see above), for the runtime's time `unscaledTime`.
    void Step(double unscaledTime);
    // Offline: renders `frames` more frames now (tests, tools); appends them to `out` when given.
    void RenderOffline(std::size_t frames, std::vector<float>* out = nullptr);
    std::uint64_t FramesRendered() const { return _framesRendered; }
    // Offline: every frame rendered from now on is also appended to `sink` (null stops it), so
    // tests and tools can inspect what a run of frames sounded like.
    void SetTap(std::vector<float>* sink) { _tap = sink; }

    // Voices, for AudioSource.
    std::uint32_t StartVoice(AudioSource* owner, const std::shared_ptr<AudioClip>& clip, AudioMixerGroup* group, float volume,
                             bool loop, bool paused);
    void StopVoice(std::uint32_t voice);
    void SetVoicePaused(std::uint32_t voice, bool paused);
    void SetVoiceVolume(std::uint32_t voice, float volume);
    void SetVoiceLoop(std::uint32_t voice, bool loop);
    // True from the start until the mixer reports the voice ended (or it was stopped).
    bool VoiceAlive(std::uint32_t voice) const;
    // The source no longer hears about its voices (it is being destroyed); they are stopped.
    void Disown(AudioSource* owner);

    std::size_t LiveVoices() const;

private:
    struct VoiceRecord {
        std::uint32_t id = 0;                    // 0: the slot is free
        std::weak_ptr<AudioSource> owner;       // a source freed without its destroy hook
                                                 // (never woken) has its voices stopped
        std::shared_ptr<const ClipData> clip;    // kept until the mixer's Ended
        bool owned = false;
        bool stopped = false;                    // stopped by the main thread, Ended pending
    };
    struct BusRecord {
        std::weak_ptr<AudioMixerGroup> group;
        std::uint32_t index;
        unsigned revision;
    };

    void Send(const MixerCommand& c);
    // Sends `c` to the voice's slot while the voice is alive; a dead id sends nothing.
    void SendToVoice(std::uint32_t voice, MixerCommand c);
    void FlushPending();
    VoiceRecord* Find(std::uint32_t voice);
    const VoiceRecord* Find(std::uint32_t voice) const;
    std::uint32_t BusOf(AudioMixerGroup* group);
    void SyncBuses();
    void TakeEnded();
    void DrainCapture();
    void RenderFrames(std::size_t frames, std::vector<float>* out);

    std::unique_ptr<SoftwareMixer> _mixer;
    std::unique_ptr<AudioDevice> _device;
    std::array<VoiceRecord, SoftwareMixer::kMaxVoices> _voices{};
    std::uint32_t _nextGeneration = 1;
    std::vector<MixerCommand> _pending;
    std::map<const AudioMixerGroup*, BusRecord> _buses;
    bool _busesFullSaid = false;
    bool _voicesFullSaid = false;
    std::uint64_t _framesRendered = 0;
    // Offline, frame n is rendered once the runtime's unscaled time reaches origin + n / rate; the
    // origin is set by the first step (and again after a device was given up), so a system
    // installed late, or one back from a device, does not render a burst to catch up.
    double _timeOrigin = 0.0;
    bool _resync = true;
    std::vector<float> _block;
    std::vector<float>* _tap = nullptr;
    WavFileWriter _capture;
    std::uint64_t _dropped = 0;
};

}  // namespace Engine
