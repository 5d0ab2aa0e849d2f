/*
 * Runs the hint as a small per-frame state machine: one decision at the start whether to show it,
 * then breathing or stillness, then a fade that cannot be undone once a push was seen.
 */
#include "gameplay/HintFade.h"

#include "gameplay/GameController.h"
#include "gameplay/GameProgress.h"
#include "gameplay/TouchPanel.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneTypes.h"
#include "platform/scene/Time.h"
#include "platform/ui/Canvas.h"

#include <algorithm>
#include <cmath>

void HintFade::OnUpdate() {
    if (!canvasGroup || !touchPanel) {
        if (!_warned) Engine::Log::Error("[HintFade] {} is NULL: the hint stays as it is", !canvasGroup ? "canvasGroup" : "touchPanel");
        _warned = true;
        return;
    }
    // Decided once, on the first frame with the wiring in place. Without a controller the hint
    // stays visible and does not breathe.
    if (!_placed) {
        _placed = true;
        if (controller && controller->CurrentLevelIndex() > 0 && HasWonALevel()) {
            canvasGroup->Owner().SetActive(false);
            return;
        }
    }
    float dt = Engine::Time::DeltaTime();
    _time += dt;
    const auto& object = touchPanel->CurrentObject();
    if (!_pushed && Engine::Exists(object) && object->IsMove()) _pushed = true;
    if (_pushed) {
        // With a duration of 0.4, a 0.02 s frame adds 0.05; a duration of zero finishes at once
        // instead of dividing by it.
        _fade = fadeDuration > 0.0f ? std::min(1.0f, _fade + dt / fadeDuration) : 1.0f;
        canvasGroup->SetAlpha(1.0f - _fade);
        if (_fade >= 1.0f) canvasGroup->Owner().SetActive(false);
        return;
    }
    if (controller && controller->CurrentLevelIndex() == 0 && period > 0.0f) {
        // With the defaults the scale peaks at 1.06 after 0.3 s and dips to 0.94 after 0.9 s.
        float s = 1.0f + pulse * std::sin(_time * 6.2831853f / period);
        canvasGroup->GetTransform().SetLocalScale({s, s, 1.0f});
    }
}

// Uses the controller unchecked, so the caller must test it first.
bool HintFade::HasWonALevel() const {
    auto& progress = GameProgress::Of(Engine::Runtime::Current());
    const int last = controller->Levels().Last();
    for (int level = 0; level <= last; ++level)
        if (progress.BestStars(level) > 0) return true;
    return false;
}

void RegisterHintFade(Engine::TypeRegistry& r) {
    Engine::RegisterComponent<HintFade>(r, "HintFade")
        .Base<Engine::Component>()
        .Field("touchPanel", &HintFade::touchPanel)
        .Field("controller", &HintFade::controller)
        .Field("canvasGroup", &HintFade::canvasGroup)
        .Field("fadeDuration", &HintFade::fadeDuration)
        .Field("pulse", &HintFade::pulse)
        .Field("period", &HintFade::period);
}
