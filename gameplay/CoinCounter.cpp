/*
 * Polls the coin total each frame and moves the shown number towards it at an even pace, swelling
 * the text on the way. OnUpdate keeps the ends of the count in _from and _to and its clock in
 * _elapsed. Show records the unrounded value, so a change in mid-count carries on from there
 * without a jump.
 */
#include "gameplay/CoinCounter.h"

#include "gameplay/GameProgress.h"
#include "platform/base/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneTypes.h"
#include "platform/scene/Time.h"
#include "platform/ui/Text.h"

#include <algorithm>
#include <cmath>

void CoinCounter::OnUpdate() {
    if (!text) {
        if (!_warned) Engine::Log::Error("[CoinCounter] text is NULL: the coins are not shown");
        _warned = true;
        return;
    }
    float coins = GameProgress::Of(Engine::Runtime::Current()).Coins();
    // The first frame, and any change while countDuration is not positive, skips the count.
    // Setting _elapsed to countDuration marks it finished, so later frames return before the
    // division.
    if (!_started || (coins != _to && countDuration <= 0.0f)) {
        _started = true;
        _from = _to = coins;
        _elapsed = countDuration;
        Show(coins);
        return;
    }
    if (coins != _to) {  // a new amount: count from what is shown now
        _from = _shown;
        _to = coins;
        _elapsed = 0.0f;
    }
    if (_elapsed >= countDuration) return;
    _elapsed = std::min(countDuration, _elapsed + Engine::Time::DeltaTime());
    float t = _elapsed / countDuration;
    Show(_from + (_to - _from) * t);
    // Half a sine wave: the scale is 1 at both ends and punchScale at t = 0.5, so 1.25 gives 1,
    // 1.25, 1.
    float swell = 1.0f + (punchScale - 1.0f) * std::sin(t * 3.14159265f);
    text->GetTransform().SetLocalScale({swell, swell, 1.0f});
}

void CoinCounter::Show(float value) {
    _shown = value;
    std::string shown = std::to_string(static_cast<long long>(std::lround(value)));
    // Many frames round to the same number; the text is set only when the digits differ.
    if (text->text != shown) text->SetText(shown);
}

void RegisterCoinCounter(Engine::TypeRegistry& r) {
    Engine::RegisterComponent<CoinCounter>(r, "CoinCounter")
        .Base<Engine::Component>()
        .Field("text", &CoinCounter::text)
        .Field("countDuration", &CoinCounter::countDuration)
        .Field("punchScale", &CoinCounter::punchScale);
}
