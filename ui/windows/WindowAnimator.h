#pragma once
// WindowAnimator: the base of the window animators (animations/). On its own it plays the
// window's opening or closing sound and reports completion at once; the animators override
// Appear and Disappear with their tweens (see animations/WindowAnimations.h for their timing).
//
// | operation               | behaviour                                                          |
// |-------------------------|--------------------------------------------------------------------|
// | Appear(callback)        | PlayWindowOpenSound, then callback (when given)                    |
// | Disappear(callback)     | PlayWindowCloseSound, then callback                                |
// | PlayWindowOpenSound     | openWindowClip set: the audio manager plays it once as a Sound,    |
// |                         | without a callback; not set: nothing                               |
// | PlayWindowCloseSound    | the same with closeWindowClip                                      |
// The audio manager is reached through a lazy handle, resolved at the first clip played. Playing
// a clip before an audio manager is registered fails with the registry's KeyNotFoundError, which
// ends the opening or closing step that wanted the sound (the window then does not animate).
//
// The animators' sequences are tied to the animator: when its window is destroyed while they run
// (the manager closing it by name), they end quietly, and their callbacks never run.
#include "audio/AudioManager.h"
#include "core/managers/ManagerReference.h"
#include "platform/scene/Component.h"
#include "platform/tween/Sequence.h"
#include "ui/windows/UIWindow.h"

#include <memory>

namespace Engine {
class AudioClip;
}

namespace Core::UI::Windows {

class WindowAnimator : public Engine::Component, public IWindowAnimator {
public:
    // Editor fields: may be empty (no sound).
    std::shared_ptr<Engine::AudioClip> openWindowClip;
    std::shared_ptr<Engine::AudioClip> closeWindowClip;

    void Appear(WindowCallback callback) override;
    void Disappear(WindowCallback callback) override;

protected:
    virtual void PlayWindowOpenSound();
    virtual void PlayWindowCloseSound();

    // A new sequence that dies quietly with this animator.
    std::shared_ptr<Engine::Sequence> NewSequence();
    // `callback` as the sequence's completion, when there is one.
    static void CompleteWith(const std::shared_ptr<Engine::Sequence>& sequence, WindowCallback callback);

    ManagersSystem::ManagerReference<::Core::Audio::AudioManager> AudioManager;

private:
    void PlayClip(const std::shared_ptr<Engine::AudioClip>& clip);
};

}  // namespace Core::UI::Windows
