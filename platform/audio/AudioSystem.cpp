/*
 * Sits between the sources on the main thread and the software mixer, which a device's thread or
 * the offline step renders. Calls become commands to the mixer; those it cannot take yet wait in
 * order in a pending list. A voice is a slot with a record that holds its clip until the mixer
 * reports the slot ended, and only then is the slot free again. Step runs once per frame: it stops
 * voices whose source is gone, sends changed group volumes, and then either serves the device or
 * renders the frames that the clock has reached.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/scene/Runtime.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

constexpr std::size_t kCaptureSeconds = 2;
constexpr std::size_t kBlockFrames = 1024;
// A voice id is its generation shifted left by these bits, plus its slot: generation 3 in slot 5
// gives 3 * 128 + 5 = 389.
constexpr std::uint32_t kSlotBits = 7;  // kMaxVoices = 128
static_assert((std::size_t{1} << kSlotBits) == SoftwareMixer::kMaxVoices);

std::uint32_t SlotOf(std::uint32_t voice) { return voice & ((1u << kSlotBits) - 1); }

float SafeVolume(float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 1.0f; }

}  // namespace

AudioSystem::AudioSystem(int sampleRate)
    : _mixer(std::make_unique<SoftwareMixer>(sampleRate, kCaptureSeconds * static_cast<std::size_t>(sampleRate))) {
    _block.resize(kBlockFrames * SoftwareMixer::kChannels);
}

AudioSystem::~AudioSystem() {
    _device.reset();  // the device's thread has stopped pulling before the clips go
    StopCapture();
}

AudioSystem& AudioSystem::Install(Runtime& runtime, int sampleRate) {
    if (AudioSystem* found = runtime.Find<AudioSystem>()) return *found;
    AudioSystem& system = runtime.Add<AudioSystem>(sampleRate);
    Runtime* r = &runtime;
    // The system is looked up again on each frame, so the callback does nothing if the runtime no
    // longer has one.
    runtime.AddSystem(FrameSlots::Audio, [r] {
        if (AudioSystem* s = r->Find<AudioSystem>()) s->Step(r->Time().unscaledTime);
    });
    return system;
}

void AudioSystem::SetDevice(std::unique_ptr<AudioDevice> device) {
    bool newRate = device && device->SampleRate() != _mixer->SampleRate();
    // LiveVoices also counts stopped voices the mixer has not confirmed, since their end report
    // would be lost with the old mixer.
    if (newRate && (LiveVoices() > 0 || Capturing())) {
        Log::Warning("audio: the device plays at {} Hz, the mixer at {} Hz, and voices play already: staying offline",
                     device->SampleRate(), _mixer->SampleRate());
        return;
    }
    // While a device plays, _framesRendered stands still and time runs on. Without a new origin
    // the next offline step would render that whole gap at once.
    if (_device && !device) _resync = true;
    _device.reset();  // the old device has stopped pulling before its mixer may go
    if (newRate) {
        // A new mixer knows no buses, so the map is emptied and BusOf registers each group again
        // when a voice next uses it.
        _buses.clear();
        _pending.clear();
        _mixer = std::make_unique<SoftwareMixer>(device->SampleRate(), kCaptureSeconds * static_cast<std::size_t>(device->SampleRate()));
    }
    _device = std::move(device);
    if (_device) _device->Start(*_mixer);
}

bool AudioSystem::StartCapture(const std::string& wavFile) {
    // A running capture is finished first, so it ends even if the new file cannot be opened.
    StopCapture();
    if (!_capture.Open(wavFile, SoftwareMixer::kChannels, _mixer->SampleRate())) return false;
    _dropped = 0;
    _mixer->SetCapturing(true);
    return true;
}

bool AudioSystem::StopCapture() {
    if (!_capture.IsOpen()) return true;
    // Capturing is switched off before the drain, so that the frames still in the ring become the
    // end of the file.
    _mixer->SetCapturing(false);
    DrainCapture();
    _dropped += _mixer->TakeDroppedFrames();
    if (_dropped > 0)
        Log::Warning("{}: {} frames of audio ({:.2f} s) could not be written in time and are missing", _capture.Path(), _dropped,
                     static_cast<double>(_dropped) / _mixer->SampleRate());
    std::uint64_t frames = _capture.FramesWritten();
    std::string path = _capture.Path();
    bool ok = _capture.Close();
    if (ok) Log::Info("audio: {:.2f} s written to {}", static_cast<double>(frames) / _mixer->SampleRate(), path);
    return ok;
}

void AudioSystem::Send(const MixerCommand& c) {
    // Order matters (a start before its pause): once anything waits, everything waits behind it.
    if (!_pending.empty() || !_mixer->Send(c)) _pending.push_back(c);
}

void AudioSystem::FlushPending() {
    size_t sent = 0;
    while (sent < _pending.size() && _mixer->Send(_pending[sent])) ++sent;
    // Only the commands the mixer took are removed; the rest keep their order for the next flush.
    _pending.erase(_pending.begin(), _pending.begin() + static_cast<std::ptrdiff_t>(sent));
}

AudioSystem::VoiceRecord* AudioSystem::Find(std::uint32_t voice) {
    if (voice == 0) return nullptr;
    VoiceRecord& r = _voices[SlotOf(voice)];
    // Comparing the whole id rejects an old one whose slot now holds a newer voice. A stopped
    // voice counts as gone although its record remains.
    return r.id == voice && !r.stopped ? &r : nullptr;
}

const AudioSystem::VoiceRecord* AudioSystem::Find(std::uint32_t voice) const {
    return const_cast<AudioSystem*>(this)->Find(voice);
}

std::uint32_t AudioSystem::BusOf(AudioMixerGroup* group) {
    if (!group) return kNoBus;
    if (auto it = _buses.find(group); it != _buses.end()) {
        if (!it->second.group.expired()) return it->second.index;
        _buses.erase(it);  // a group freed and another made at its address: a new bus
    }
    // Its output first: a bus always sums into one of a lower index.
    std::uint32_t output = BusOf(group->Output().get());
    // Checked after the recursion, because registering the output may have taken the last free
    // bus.
    if (_buses.size() >= SoftwareMixer::kMaxBuses) {
        if (!_busesFullSaid) Log::Warning("audio: more than {} mixer groups; {} plays ungrouped", SoftwareMixer::kMaxBuses, group->Name());
        _busesFullSaid = true;
        return kNoBus;
    }
    std::uint32_t index = static_cast<std::uint32_t>(_buses.size());
    _buses[group] = {std::static_pointer_cast<AudioMixerGroup>(group->shared_from_this()), index, group->Revision()};
    MixerCommand c;
    c.kind = MixerCommand::Kind::SetBus;
    c.slot = index;
    c.bus = output;
    c.volume = group->Volume();
    Send(c);
    return index;
}

void AudioSystem::SyncBuses() {
    for (auto& [key, bus] : _buses) {
        auto group = bus.group.lock();
        // Several volume changes between two steps differ from the stored revision just once, so
        // they go out as one command with the latest volume.
        if (!group || group->Revision() == bus.revision) continue;
        bus.revision = group->Revision();
        MixerCommand c;
        c.kind = MixerCommand::Kind::SetBus;
        c.slot = bus.index;
        c.bus = BusOf(group->Output().get());
        c.volume = group->Volume();
        Send(c);
    }
}

std::uint32_t AudioSystem::StartVoice(AudioSource* owner, const std::shared_ptr<AudioClip>& clip, AudioMixerGroup* group,
                                      float volume, bool loop, bool paused) {
    if (!clip || !clip->Data() || clip->Data()->frames == 0) return 0;
    // A stopped voice still holds its slot here until TakeEnded clears the record.
    std::uint32_t slot = 0;
    while (slot < _voices.size() && _voices[slot].id != 0) ++slot;
    if (slot == _voices.size()) {
        if (!_voicesFullSaid) Log::Warning("audio: all {} voices are busy; {} is not played", SoftwareMixer::kMaxVoices, clip->Name());
        _voicesFullSaid = true;
        return 0;
    }
    std::uint32_t id = (_nextGeneration << kSlotBits) | slot;
    // With 7 slot bits, 25 remain for the generation. It restarts at 1 because generation 0 in
    // slot 0 would give id 0, which means no voice.
    if (++_nextGeneration >= (1u << (32 - kSlotBits))) _nextGeneration = 1;
    VoiceRecord& r = _voices[slot];
    r.id = id;
    r.owner = owner ? std::static_pointer_cast<AudioSource>(owner->shared_from_this()) : nullptr;
    // Tells a voice started without a source from one whose source was freed; both have an empty
    // owner, but Step stops only the second.
    r.owned = owner != nullptr;
    r.clip = clip->Data();
    r.stopped = false;
    MixerCommand c;
    c.kind = MixerCommand::Kind::Start;
    c.slot = slot;
    // The mixer gets a bare pointer, so the record's own reference must outlive the mixer's use of
    // the slot.
    c.clip = r.clip.get();
    c.bus = BusOf(group);
    c.volume = SafeVolume(volume);
    c.loop = loop;
    c.flag = paused;
    Send(c);
    return id;
}

void AudioSystem::StopVoice(std::uint32_t voice) {
    VoiceRecord* r = Find(voice);
    if (!r) return;
    // The record (and the clip) stays until the mixer confirms; the id is dead at once.
    r->stopped = true;
    r->owner.reset();
    MixerCommand c;
    c.kind = MixerCommand::Kind::Stop;
    c.slot = SlotOf(voice);
    Send(c);
}

void AudioSystem::SendToVoice(std::uint32_t voice, MixerCommand c) {
    // A stale id is dropped here, so a late call cannot change the voice that now uses the slot.
    if (!Find(voice)) return;
    c.slot = SlotOf(voice);
    Send(c);
}

void AudioSystem::SetVoicePaused(std::uint32_t voice, bool paused) {
    SendToVoice(voice, {.kind = MixerCommand::Kind::SetPaused, .flag = paused});
}

void AudioSystem::SetVoiceVolume(std::uint32_t voice, float volume) {
    SendToVoice(voice, {.kind = MixerCommand::Kind::SetVolume, .volume = SafeVolume(volume)});
}

void AudioSystem::SetVoiceLoop(std::uint32_t voice, bool loop) {
    SendToVoice(voice, {.kind = MixerCommand::Kind::SetLoop, .flag = loop});
}

bool AudioSystem::VoiceAlive(std::uint32_t voice) const { return Find(voice) != nullptr; }

void AudioSystem::Disown(AudioSource* owner) {
    for (auto& r : _voices) {
        if (r.id == 0 || r.stopped) continue;
        auto o = r.owner.lock();
        if (o.get() == owner) StopVoice(r.id);
    }
}

std::size_t AudioSystem::LiveVoices() const {
    return static_cast<std::size_t>(std::count_if(_voices.begin(), _voices.end(), [](const VoiceRecord& r) { return r.id != 0; }));
}

void AudioSystem::TakeEnded() {
    std::uint32_t slot;
    while (_mixer->ReceiveEnded(slot)) {
        if (slot >= _voices.size()) continue;
        VoiceRecord& r = _voices[slot];
        // The id and the owner are taken before the record is wiped. StopVoice has already reset
        // the owner, so only voices that ended by themselves are reported back to their source.
        std::uint32_t id = r.id;
        auto owner = r.owner.lock();
        r = VoiceRecord{};  // the clip reference goes here, on the main thread
        if (owner) owner->Forget(id);
        // A slot is free again, so the next time all are busy is worth a new warning.
        _voicesFullSaid = false;
    }
}

void AudioSystem::DrainCapture() {
    if (!_capture.IsOpen()) return;
    std::vector<float> frames;
    while (_mixer->TakeCapture(frames, kBlockFrames * 8) > 0) {
        _capture.Write(frames.data(), frames.size());
        frames.clear();
    }
}

void AudioSystem::RenderFrames(std::size_t frames, std::vector<float>* out) {
    // Waiting commands go first, so those the mixer accepts apply from the first block of this
    // call.
    FlushPending();
    while (frames > 0) {
        // 2500 frames are rendered as blocks of 1024, 1024 and 452.
        std::size_t n = std::min(frames, kBlockFrames);
        _mixer->Render(_block.data(), n);
        auto end = _block.begin() + static_cast<std::ptrdiff_t>(n * SoftwareMixer::kChannels);
        if (out) out->insert(out->end(), _block.begin(), end);
        if (_tap) _tap->insert(_tap->end(), _block.begin(), end);
        frames -= n;
        _framesRendered += n;
        // Offline the capture ring is emptied as it fills, so nothing is ever dropped.
        DrainCapture();
    }
    TakeEnded();
}

void AudioSystem::RenderOffline(std::size_t frames, std::vector<float>* out) {
    // With a device attached, its own thread pulls from the mixer, so nothing may be rendered
    // here.
    if (_device) return;
    SyncBuses();
    // These frames count in _framesRendered too, so Step renders nothing more until the clock has
    // passed them.
    RenderFrames(frames, out);
}

void AudioSystem::Step(double unscaledTime) {
    // Catches sources freed without OnDestroy, which would otherwise leave a looping voice playing
    // on.
    for (auto& r : _voices)
        if (r.id != 0 && !r.stopped && r.owned && r.owner.expired()) StopVoice(r.id);
    SyncBuses();
    if (_device) {
        FlushPending();
        TakeEnded();
        DrainCapture();
        return;
    }
    double rate = _mixer->SampleRate();
    if (_resync) {
        // Sets the origin so that the frames rendered so far match the present time. At 10 s with
        // 96000 frames at 48000 Hz it becomes 8 s; at 10.5 s the target is 120000, so 24000 frames
        // are rendered.
        _timeOrigin = unscaledTime - static_cast<double>(_framesRendered) / rate;
        _resync = false;
    }
    // The target is counted from the origin and not added up frame by frame, so rounding errors do
    // not pile up. Time before the origin gives 0.
    auto target = static_cast<std::uint64_t>(std::llround(std::max(0.0, unscaledTime - _timeOrigin) * rate));
    if (target > _framesRendered) RenderFrames(static_cast<std::size_t>(target - _framesRendered), nullptr);
    else TakeEnded();
}

}  // namespace Engine
