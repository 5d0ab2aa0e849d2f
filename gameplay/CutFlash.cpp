/*
 * Fades an image out after each cut. OnWake hides the image and connects Flash to the panel's cut
 * event; Flash restarts the clock, and OnUpdate sets the alpha each frame until it reaches zero.
 */
#include "gameplay/CutFlash.h"

#include "gameplay/TouchPanel.h"
#include "platform/base/Log.h"
#include "platform/scene/SceneTypes.h"
#include "platform/scene/Time.h"
#include "platform/ui/Graphic.h"

// With a peak of 0.6 and a duration of 0.2, half the time is left at 0.1, so the alpha is 0.6 *
// 0.25 = 0.15.
float CutFlash::AlphaAt(float time, float peakAlpha, float duration) {
    if (duration <= 0.0f || time < 0.0f || time >= duration) return 0.0f;
    float left = 1.0f - time / duration;
    return peakAlpha * left * left;
}

void CutFlash::OnWake() {
    auto missing = [](const char* field) { Engine::Log::Warning("[CutFlash.OnWake] {} is NULL", field); };
    if (!image) missing("image");
    if (!touchPanel) missing("touchPanel");
    // Flash is connected only when both are set, so Flash and OnUpdate use the image without
    // checking it.
    if (!image || !touchPanel) return;
    image->SetEnabled(false);
    Keep(touchPanel->OnCut.Connect([this] { Flash(); }));
}

void CutFlash::Flash() {
    _flashing = true;
    _time = 0.0f;
    image->SetAlpha(AlphaAt(0.0f, peakAlpha, duration));
    image->SetEnabled(true);
}

void CutFlash::OnUpdate() {
    if (!_flashing) return;
    _time += Engine::Time::DeltaTime();
    float alpha = AlphaAt(_time, peakAlpha, duration);
    image->SetAlpha(alpha);
    // Zero alpha is the end signal, so a duration or peak of 0 ends the flash on its first update.
    if (alpha > 0.0f) return;
    image->SetEnabled(false);
    _flashing = false;
}

void RegisterCutFlash(Engine::TypeRegistry& r) {
    Engine::RegisterComponent<CutFlash>(r, "CutFlash")
        .Base<Engine::Component>()
        .Field("touchPanel", &CutFlash::touchPanel)
        .Field("image", &CutFlash::image)
        .Field("peakAlpha", &CutFlash::peakAlpha)
        .Range(0.0, 1.0)
        .Field("duration", &CutFlash::duration)
        .Range(0.0, 5.0);
}
