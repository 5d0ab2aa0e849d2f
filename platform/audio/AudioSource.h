#pragma once
// AudioSource: a component that plays clips into a mixer group through the runtime's
// AudioSystem. One source has at most one main voice (its clip, by Play) and any number of
// one-shot voices (PlayOneShot), which leave the source's clip setting alone.
//
// | operation           | behaviour                                                          |
// |---------------------|--------------------------------------------------------------------|
// | Play                | (re)starts the clip from its beginning on the main voice, looping  |
// |                     | when `loop` is set; nothing without a clip                         |
// | PlayOneShot(c, s)   | plays c once on a voice of its own at volume × s; null c: nothing  |
// | Pause / UnPause     | holds / resumes every voice of the source where it is              |
// | Stop                | ends every voice; a paused source is no longer paused              |
// | IsPlaying           | a voice is sounding (not paused, not ended)                        |
// | SetVolume           | applies to every voice at once (one-shots keep their scale)        |
// | SetLoop             | applies to the main voice at once                                  |
// | SetClip             | stops the main voice (as the next Play takes the new clip)         |
// | SetOutputAudio-     | applies to voices started afterwards                               |
// |   MixerGroup        |                                                                    |
// Volume is clamped to 0 … 1; a group of null plays straight to the device.
// Without an AudioSystem in the runtime (logic-only runs) everything is accepted and nothing
// sounds: IsPlaying is then false. Disabling the component or its object does not pause it;
// destroying it stops its voices (and a source freed without its destroy hook, one that never
// woke, has them stopped at the next audio step).
#include "platform/scene/Component.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

class AudioClip;
class AudioMixerGroup;
class AudioSystem;

class AudioSource : public Component {
public:
    // Editor fields (read at load and copied with templates; change them through the setters).
    std::shared_ptr<AudioClip> clip;
    std::shared_ptr<AudioMixerGroup> outputAudioMixerGroup;
    bool loop = false;
    float volume = 1.0f;

    const std::shared_ptr<AudioClip>& Clip() const { return clip; }
    void SetClip(std::shared_ptr<AudioClip> value);
    const std::shared_ptr<AudioMixerGroup>& OutputAudioMixerGroup() const { return outputAudioMixerGroup; }
    void SetOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);
    bool Loop() const { return loop; }
    void SetLoop(bool value);
    float Volume() const { return volume; }
    void SetVolume(float value);

    void Play();
    void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
    void Pause();
    void UnPause();
    void Stop();
    bool IsPlaying() const;
    bool IsPaused() const { return _paused; }

    void OnDestroy() override;

private:
    friend class AudioSystem;
    AudioSystem* System() const;
    void Forget(std::uint32_t voice);  // the system reports a voice that ended by itself
    void StopVoices(bool oneShotsToo);

    struct VoiceUse {
        std::uint32_t id;
        float scale;  // of the source's volume: 1 for the clip, the one-shot's scale otherwise
        bool main;
    };
    std::vector<VoiceUse> _voices;
    bool _paused = false;
};

}  // namespace Engine
