#pragma once
// The page's audio device: the software mixer becomes the source of the page's Web Audio output
// (platform/host/WebAudio.h), which pulls it on the main thread.
//
// | what                 | behaviour                                                           |
// |----------------------|---------------------------------------------------------------------|
// | before the first     | the page has no audio context yet (SampleRate 0): the AudioSystem   |
// | gesture              | stays offline, mixing as game time goes, heard by no one            |
// | the first frame with | the device is made at the context's rate and given to the           |
// | a rate               | AudioSystem; from then on the page pulls the mixer                  |
// | another rate than    | (the page asks for AudioSystem::kDefaultRate, so this is a browser  |
// | the mixer's          | that refused it) the AudioSystem takes it only while no voice plays:|
// | while voices play    | it is offered again at each frame with no live voice, quietly       |
// | destroyed            | the page's source is cleared: silence, the mixer is not read again  |
#include <memory>

namespace Engine {

class AudioDevice;
class Runtime;

// The device at the page's current rate, or null while the page has none (before a gesture).
std::unique_ptr<AudioDevice> OpenWebAudioDevice();

// Adds the frame system that connects the runtime's AudioSystem (installed already) to the page
// as soon as the page has sound; it runs in the audio slot, after the audio step.
void InstallWebAudio(Runtime& runtime);

}  // namespace Engine
