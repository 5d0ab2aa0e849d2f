/*
 * Drives the demo's UI by turning control events into label texts and tweens. The panel slider,
 * language cycler, click counter, slider readout and switch subscribe in OnWake and hand the token
 * back in OnDestroy, since a callback holding the component must not outlive it. Components that
 * show a state also draw it once on waking, so the screen is right before the first event. The
 * press effect, corners and spinner need no subscription: they work from pointer callbacks, on
 * waking and per frame. RegisterUIDemoTypes makes them available by name.
 */
#include "app/demos/UIDemo.h"

#include "platform/render/RenderTypes.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/math/MathFields.h"
#include "platform/scene/SceneTypes.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"
#include "platform/tween/TweenManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Localization.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "platform/ui/UITweens.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace UIDemo {
namespace {

// The search resumes behind the inserted value, so a value that itself contains the key is not
// replaced again. The key must not be empty, since an empty one matches at every position.
std::string Replace(std::string text, const std::string& key, const std::string& value) {
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

// Whole values lose their decimals and others keep one: 3.0 gives "3", 2.46 gives "2.5".
std::string Number(float v) {
    if (v == std::floor(v)) return std::to_string(static_cast<long long>(v));
    return fmt::format("{:.1f}", v);
}

// A white rounded rectangle of (2r + 2) pixels a side with anti-aliased corners; its borders of
// r + 1 pixels keep the corners round when the picture is drawn sliced.
std::shared_ptr<Engine::Sprite> RoundedSprite(int radius) {
    // One sprite per radius is kept for the life of the process and shared by every image that
    // asks for it, so changing a returned sprite changes them all.
    static std::map<int, std::shared_ptr<Engine::Sprite>> cache;
    // Clamping comes before the lookup, so 0 and 1 share an entry, and no texture grows beyond 2 *
    // 256 + 2 = 514 pixels a side.
    radius = std::clamp(radius, 1, 256);
    auto& sprite = cache[radius];
    if (sprite) return sprite;
    const int size = 2 * radius + 2;
    auto texture = std::make_shared<Engine::Texture2D>(size, size, Engine::PixelFormat::RGBA8, false);
    texture->SetName(fmt::format("Rounded {}", radius));
    texture->SetWrapMode(Engine::TextureWrapMode::Clamp);
    const float centre = radius + 1.0f;  // corner circles are centred r + 1 from each edge
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float px = x + 0.5f, py = y + 0.5f;
            // Half the size equals the centre, so the subtracted part is zero and the distance
            // runs from the middle of the texture. With radius 4 the size is 10 and the centre 5:
            // pixel (4, 4) has d = 0.71 and is opaque, while pixel (0, 0) has d = 6.36 and is
            // clear.
            float dx = std::max(0.0f, std::abs(px - size * 0.5f) - (size * 0.5f - centre));
            float dy = std::max(0.0f, std::abs(py - size * 0.5f) - (size * 0.5f - centre));
            float d = std::sqrt(dx * dx + dy * dy);
            // Coverage falls from 1 to 0 over one pixel: d = radius - 0.5 gives 1, d = radius
            // gives 0.5, d = radius + 0.5 gives 0.
            float alpha = std::clamp(radius + 0.5f - d, 0.0f, 1.0f);
            texture->SetPixel(x, y, Engine::Color(1.0f, 1.0f, 1.0f, alpha));
        }
    texture->Apply(false);
    sprite = std::make_shared<Engine::Sprite>(texture);
    float b = static_cast<float>(radius + 1);
    sprite->border = Engine::Vector4(b, b, b, b);
    return sprite;
}

}  // namespace

// ---- PanelSlider ----

void PanelSlider::OnWake() {
    // Puts the panel in the closed state without a tween, matching _open = false. Only x is set; y
    // stays as laid out.
    if (panel) panel->SetAnchoredPosition({hiddenX, panel->AnchoredPosition().y});
    if (group) {
        group->SetAlpha(0.0f);
        // An invisible group would otherwise still catch the pointer meant for what lies behind
        // it.
        group->blocksRaycasts = false;
    }
    if (label) label->SetTerm(showTerm);
    if (button) _click = button->OnClick.Subscribe([this] { Switch(); });
}

void PanelSlider::OnDestroy() {
    if (button) button->OnClick.Unsubscribe(_click);
    // The completion callback captures this component, so a running sequence must not go on after
    // it.
    if (_sequence) _sequence->Kill();
}

void PanelSlider::Switch() {
    // Flipped first because everything below reads it as the target. IsOpen therefore reports
    // where the panel is heading, not whether it has arrived.
    _open = !_open;
    if (_sequence) _sequence->Kill();  // a new switch turns the panel round from where it is
    if (label) label->SetTerm(_open ? hideTerm : showTerm);
    // Takes effect at the click, not at the end of the fade, so a closing panel stops taking input
    // while still visible.
    if (group) group->blocksRaycasts = _open;
    _sequence = Engine::Tweens::NewSequence();
    _sequence->SetDelay(delay);
    _sequence->Append(Engine::Tweens::AnchorPosX(panel, _open ? shownX : hiddenX, duration)->SetEase(moveEase));
    // Join runs the fade beside the slide instead of after it. With the default times the fade
    // ends at 0.05 + 0.3 = 0.35 s and the slide at 0.05 + 0.45 = 0.5 s.
    _sequence->Join(Engine::Tweens::Fade(group, _open ? 1.0f : 0.0f, fadeDuration)->SetEase(fadeEase));
    // Dropping the finished sequence means a later Switch or OnDestroy has nothing to kill.
    _sequence->OnComplete([this] { _sequence.reset(); });
}

// ---- LanguageCycler ----

void LanguageCycler::OnWake() {
    auto button = GetComponent<Engine::Button>();
    if (!button) return;
    _click = button->OnClick.Subscribe([] {
        const auto& languages = Engine::Localization::Languages();
        // Without this check an empty list would lead to reading languages[0] below.
        if (languages.empty()) return;
        auto it = std::find(languages.begin(), languages.end(), Engine::Localization::CurrentLanguage());
        // A current language missing from the list leads to the first entry; the last one wraps
        // round. With three languages, index 2 gives (2 + 1) % 3 = 0.
        size_t next = it == languages.end() ? 0 : (static_cast<size_t>(it - languages.begin()) + 1) % languages.size();
        Engine::Localization::SetCurrentLanguage(languages[next]);
    });
}

void LanguageCycler::OnDestroy() {
    if (auto button = GetComponent<Engine::Button>()) button->OnClick.Unsubscribe(_click);
}

// ---- ClickCounter ----

void ClickCounter::OnWake() {
    if (button) _click = button->OnClick.Subscribe([this] {
        ++_count;
        Show();
    });
    // The text around the count is translated, so it has to be rebuilt when the language changes,
    // even without a click.
    _language = Engine::Localization::LanguageChanged().Subscribe([this] { Show(); });
    Show();
}

void ClickCounter::OnDestroy() {
    if (button) button->OnClick.Unsubscribe(_click);
    // This event belongs to the localization, not to a control in the scene, so it goes on firing
    // after the component is gone.
    Engine::Localization::LanguageChanged().Unsubscribe(_language);
}

void ClickCounter::Show() {
    if (label) label->SetText(Replace(Engine::Localization::GetText(term), "{0}", std::to_string(_count)));
}

// ---- SliderReadout ----

void SliderReadout::OnWake() {
    if (slider) _change = slider->OnValueChanged.Subscribe([this](float) { Show(); });
    Show();
}

void SliderReadout::OnDestroy() {
    if (slider) slider->OnValueChanged.Unsubscribe(_change);
}

void SliderReadout::Show() {
    if (!slider || !label) return;
    // The value goes in first, then the maximum: "{0} / {1}" with 3 and 10 becomes "3 / {1}" and
    // then "3 / 10". The maximum is read afresh on each call, but a call comes only on waking or
    // with a value event.
    label->SetText(Replace(Replace(format, "{0}", Number(slider->Value())), "{1}", Number(slider->MaxValue())));
}

// ---- SwitchVisual ----

void SwitchVisual::OnWake() {
    if (!toggle) return;
    // Zero seconds puts the switch in its starting state without a visible slide.
    Show(toggle->IsOn(), 0.0f);
    _change = toggle->OnValueChanged.Subscribe([this](bool on) { Show(on, duration); });
}

void SwitchVisual::OnDestroy() {
    if (toggle) toggle->OnValueChanged.Unsubscribe(_change);
}

void SwitchVisual::Show(bool on, float seconds) {
    if (handle) {
        // Both anchors move by half the parent's width with the same time and ease, so the handle
        // keeps its width on the way: x from 0..0.5 when off to 0.5..1 when on.
        Engine::Tweens::AnchorMin(handle, {on ? 0.5f : 0.0f, 0.0f}, seconds)->SetEase(Engine::Ease::OutCubic);
        Engine::Tweens::AnchorMax(handle, {on ? 1.0f : 0.5f, 1.0f}, seconds)->SetEase(Engine::Ease::OutCubic);
    }
    if (track) Engine::Tweens::ColorTo(track, on ? onColor : offColor, seconds);
}

// ---- PressScale ----

void PressScale::OnPointerDown(const Engine::PointerEventData&) {
    if (_tween) _tween->Kill();
    // A press that interrupts a release starts from full size again, which assumes that the
    // object's resting scale is 1.
    GetTransform().SetLocalScale(Engine::Vector3(1.0f));
    _tween = Engine::Tweens::Scale(GetGameObject()->TransformPtr(), pressedScale, pressDuration)
                 ->SetEase(Engine::Ease::InOutSine);
}

void PressScale::OnPointerUp(const Engine::PointerEventData&) {
    // Unlike a press, the release starts from the scale reached so far, so a quick tap does not
    // jump to pressedScale first.
    if (_tween) _tween->Kill();
    _tween = Engine::Tweens::Scale(GetGameObject()->TransformPtr(), 1.0f, releaseDuration)
                 ->SetEase(Engine::Ease::InOutSine);
}

// ---- RoundedCorners, Spinner ----

void RoundedCorners::OnWake() {
    auto image = GetComponent<Engine::Image>();
    if (!image) return;
    image->SetSprite(RoundedSprite(radius));
    // Slicing keeps the corners at their own size while the image stretches; a plain stretch would
    // distort them.
    image->type = Engine::Image::Type::Sliced;
}

void Spinner::OnUpdate() {
    // Scaling by the frame time keeps the speed independent of the frame rate: 30 degrees per
    // second over 0.02 s is 0.6 degrees. The axis is not normalized, so a longer one turns faster.
    GetTransform().Rotate(axis * (degreesPerSecond * Engine::Time::DeltaTime()));
}

// ---- Registration ----

void RegisterUIDemoTypes() {
    Engine::RegisterUITypes();
    // Each Field ties a quoted name to a member, and the two are independent: a renamed member can
    // keep its old name here, and a new setting needs its own entry.
    Engine::TypeRegistry::Instance().RegisterModule("UIDemo", [](Engine::TypeRegistry& r) {
        using Engine::RegisterComponent;
        RegisterComponent<PanelSlider>(r, "UIDemo.PanelSlider")
            .Base<Engine::Component>()
            .Field("panel", &PanelSlider::panel)
            .Field("group", &PanelSlider::group)
            .Field("button", &PanelSlider::button)
            .Field("label", &PanelSlider::label)
            .Field("showTerm", &PanelSlider::showTerm)
            .Field("hideTerm", &PanelSlider::hideTerm)
            .Field("shownX", &PanelSlider::shownX)
            .Field("hiddenX", &PanelSlider::hiddenX)
            .Field("duration", &PanelSlider::duration)
            .Field("fadeDuration", &PanelSlider::fadeDuration)
            .Field("delay", &PanelSlider::delay)
            .Field("moveEase", &PanelSlider::moveEase)
            .Field("fadeEase", &PanelSlider::fadeEase);
        RegisterComponent<LanguageCycler>(r, "UIDemo.LanguageCycler").Base<Engine::Component>();
        RegisterComponent<ClickCounter>(r, "UIDemo.ClickCounter")
            .Base<Engine::Component>()
            .Field("button", &ClickCounter::button)
            .Field("label", &ClickCounter::label)
            .Field("term", &ClickCounter::term);
        RegisterComponent<SliderReadout>(r, "UIDemo.SliderReadout")
            .Base<Engine::Component>()
            .Field("slider", &SliderReadout::slider)
            .Field("label", &SliderReadout::label)
            .Field("format", &SliderReadout::format);
        auto sw = RegisterComponent<SwitchVisual>(r, "UIDemo.SwitchVisual").Base<Engine::Component>();
        sw.Field("toggle", &SwitchVisual::toggle)
            .Field("handle", &SwitchVisual::handle)
            .Field("track", &SwitchVisual::track)
            .Field("duration", &SwitchVisual::duration);
        sw.Field("onColor", &SwitchVisual::onColor);
        sw.Field("offColor", &SwitchVisual::offColor);
        RegisterComponent<PressScale>(r, "UIDemo.PressScale")
            .Base<Engine::Component>()
            .Field("pressedScale", &PressScale::pressedScale)
            .Field("pressDuration", &PressScale::pressDuration)
            .Field("releaseDuration", &PressScale::releaseDuration);
        RegisterComponent<RoundedCorners>(r, "UIDemo.RoundedCorners")
            .Base<Engine::Component>()
            .Field("radius", &RoundedCorners::radius);
        auto spinner = RegisterComponent<Spinner>(r, "UIDemo.Spinner").Base<Engine::Component>();
        spinner.Field("degreesPerSecond", &Spinner::degreesPerSecond);
        spinner.Field("axis", &Spinner::axis);
    });
}

}  // namespace UIDemo
