#pragma once
// Message: a floating text that fades in, drifts by `offset` while it fades out, then goes back to
// where it started (invisible) and says so. It is not destroyed by itself.
//
// AnimateMessage(text), with f = fadeAnimationDuration and p = positionAnimationDuration:
//   0 .. f                the alpha goes to 1
//   f .. f + 1.5 p        the anchored position goes from where it was at the call to there +
//                         offset
//   f .. f + 1.5 f + 0.1  the alpha goes to 0
//   the end               the position is set back to the start, then OnMessageDeleted is raised
// With the defaults (0.5 s each): in for 0.5 s, drifting 0.75 s while fading out 0.85 s, done
// 1.35 s after the call. Easing is the tween system's default. A new AnimateMessage stops the
// running one where it is, without its end (no OnMessageDeleted), and starts from the position of
// that moment, so the rest place moves by the part of the drift already made. The animation
// ends quietly with the message.
#include "platform/base/Event.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/tween/Sequence.h"

#include <memory>
#include <string>

namespace Engine {
class CanvasGroup;
class RectTransform;
class Text;
class TypeRegistry;
}  // namespace Engine

namespace Core::UI {

class Message : public Engine::Component {
public:
    Engine::Event<> OnMessageDeleted;

    std::shared_ptr<Engine::CanvasGroup> canvasGroup;
    std::shared_ptr<Engine::RectTransform> rectTransform;
    Engine::Vector2 offset{0.0f};
    std::shared_ptr<Engine::Text> text;
    float fadeAnimationDuration = 0.5f;
    float positionAnimationDuration = 0.5f;

    // Throws MissingReferenceError naming the field when canvasGroup, rectTransform or text is not set.
    void AnimateMessage(const std::string& message);
    bool IsAnimating() const { return _fadeSeq && _fadeSeq->IsActive(); }

private:
    std::shared_ptr<Engine::Sequence> _fadeSeq;
    std::shared_ptr<Engine::Sequence> _posSeq;
};

void RegisterMessageTypes(Engine::TypeRegistry& registry);

}  // namespace Core::UI
