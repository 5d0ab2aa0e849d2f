/*
 * Plays a floating text by nesting two tween sequences: the outer one holds both fades and
 * contains the drift, so it alone decides when the animation stops or completes. A listener of
 * OnMessageDeleted finds the message already back at its start, ready to be animated again or
 * destroyed.
 */
#include "ui/widgets/Message.h"

#include "platform/math/MathFields.h"
#include "platform/scene/SceneTypes.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"

namespace Core::UI {

void Message::AnimateMessage(const std::string& message) {
    // Checked before anything changes, so a throw leaves the old text and a running animation
    // alone.
    if (!canvasGroup || !rectTransform || !text)
        throw Engine::MissingReferenceError(std::string("[AnimateMessage] ") +
                                            (!canvasGroup ? "canvasGroup" : !rectTransform ? "rectTransform" : "text") +
                                            " is NULL");
    text->SetText(message);
    if (_fadeSeq) _fadeSeq->Kill();  // the drift is part of it and stops with it
    auto self = shared_from_this();
    // The target ties the sequence to this message, which matters because the completion callback
    // below holds a bare `this`.
    _fadeSeq = Engine::Tweens::NewSequence()->SetTarget(self);
    _posSeq = Engine::Tweens::NewSequence()->SetTarget(self);
    _fadeSeq->Append(Engine::Tweens::Fade(canvasGroup, 1.0f, fadeAnimationDuration));
    Engine::Vector2 start = rectTransform->AnchoredPosition();
    _posSeq->Append(Engine::Tweens::AnchorPos(rectTransform, start + offset, positionAnimationDuration * 1.5f));
    _fadeSeq->Append(_posSeq);
    // Join starts this fade together with the drift, and completion waits for the longer one: with
    // f = 0.5 and p = 1 the drift takes 1.5 s against 0.85 s, so the end comes at 2 s.
    _fadeSeq->Join(Engine::Tweens::Fade(canvasGroup, 0.0f, fadeAnimationDuration * 1.5f + 0.1f));
    _fadeSeq->OnComplete([this, start] {
        if (Engine::Exists(rectTransform)) rectTransform->SetAnchoredPosition(start);
        OnMessageDeleted.Raise();
    });
}

void RegisterMessageTypes(Engine::TypeRegistry& r) {
    Engine::RegisterComponent<Message>(r, "Core.UI.Message")
        .Base<Engine::Component>()
        .Field("canvasGroup", &Message::canvasGroup)
        .Field("rectTransform", &Message::rectTransform)
        .Field("offset", &Message::offset)
        .Field("text", &Message::text)
        .Field("fadeAnimationDuration", &Message::fadeAnimationDuration)
        .Field("positionAnimationDuration", &Message::positionAnimationDuration);
}

}  // namespace Core::UI
