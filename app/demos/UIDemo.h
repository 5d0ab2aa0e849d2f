#pragma once
// Components of the UI demo scene (content/Scenes/UIDemo.json): a panel that slides and fades in
// with a tween sequence, a language switcher, a click counter, a slider readout, a sliding
// on/off switch, a press-and-release scale effect for buttons, rounded corners for images and a
// spinning 3D object behind the UI.
#include "platform/base/Event.h"
#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Sequence.h"
#include "platform/ui/EventSystem.h"

#include <memory>
#include <string>

namespace Engine {
class Button;
class CanvasGroup;
class Image;
class LocalizedText;
class RectTransform;
class Slider;
class Text;
class Toggle;
}  // namespace Engine

namespace UIDemo {

// Slides `panel` between hiddenX and shownX (anchored x) and fades `group` with one sequence
// each time `button` is clicked; the running sequence is stopped and replaced, so the panel turns
// round from wherever it is. The button's label shows showTerm or hideTerm.
class PanelSlider : public Engine::Component {
public:
    std::shared_ptr<Engine::RectTransform> panel;
    std::shared_ptr<Engine::CanvasGroup> group;
    std::shared_ptr<Engine::Button> button;
    std::shared_ptr<Engine::LocalizedText> label;
    std::string showTerm = "Demo/Show";
    std::string hideTerm = "Demo/Hide";
    float shownX = 0.0f;
    float hiddenX = 1100.0f;
    float duration = 0.45f;
    float fadeDuration = 0.3f;
    float delay = 0.05f;
    Engine::Ease moveEase = Engine::Ease::OutBack;
    Engine::Ease fadeEase = Engine::Ease::Unset;

    bool IsOpen() const { return _open; }
    void Switch();

    void OnWake() override;
    void OnDestroy() override;

private:
    bool _open = false;
    std::shared_ptr<Engine::Sequence> _sequence;
    Engine::EventToken _click = 0;
};

// Cycles the localization's current language on each click of the button on its object.
class LanguageCycler : public Engine::Component {
public:
    void OnWake() override;
    void OnDestroy() override;

private:
    Engine::EventToken _click = 0;
};

// Counts clicks of `button` into `label`, as the text of `term` with {0} replaced by the count.
class ClickCounter : public Engine::Component {
public:
    std::shared_ptr<Engine::Button> button;
    std::shared_ptr<Engine::Text> label;
    std::string term = "Demo/Clicks";

    int Count() const { return _count; }
    void OnWake() override;
    void OnDestroy() override;

private:
    void Show();
    int _count = 0;
    Engine::EventToken _click = 0, _language = 0;
};

// Shows `slider`'s value in `label` as `format` with {0} = value and {1} = maximum.
class SliderReadout : public Engine::Component {
public:
    std::shared_ptr<Engine::Slider> slider;
    std::shared_ptr<Engine::Text> label;
    std::string format = "{0} / {1}";

    void OnWake() override;
    void OnDestroy() override;

private:
    void Show();
    Engine::EventToken _change = 0;
};

// A sliding switch: the handle covers the left half of its parent while `toggle` is off and the
// right half while on (a tween of its anchors), and the track's colour follows.
class SwitchVisual : public Engine::Component {
public:
    std::shared_ptr<Engine::Toggle> toggle;
    std::shared_ptr<Engine::RectTransform> handle;
    std::shared_ptr<Engine::Image> track;
    float duration = 0.25f;
    Engine::Color onColor{0.30f, 0.78f, 0.45f, 1.0f};
    Engine::Color offColor{0.45f, 0.47f, 0.55f, 1.0f};

    void OnWake() override;
    void OnDestroy() override;

private:
    void Show(bool on, float seconds);
    Engine::EventToken _change = 0;
};

// Shrinks its object while pressed and springs back on release.
class PressScale : public Engine::Component, public Engine::IPointerDownHandler, public Engine::IPointerUpHandler {
public:
    float pressedScale = 0.95f;
    float pressDuration = 0.1f;
    float releaseDuration = 0.3f;

    void OnPointerDown(const Engine::PointerEventData& eventData) override;
    void OnPointerUp(const Engine::PointerEventData& eventData) override;

private:
    std::shared_ptr<Engine::Tween> _tween;
};

// Gives the Image on its object a generated rounded-rectangle sprite (drawn sliced).
class RoundedCorners : public Engine::Component {
public:
    int radius = 24;  // corner radius in canvas units
    void OnWake() override;
};

// Turns its object by `degreesPerSecond` about `axis` every frame.
class Spinner : public Engine::Component {
public:
    float degreesPerSecond = 30.0f;
    Engine::Vector3 axis{0.0f, 1.0f, 0.0f};
    void OnUpdate() override;
};

// Registers the demo components as "UIDemo.<Name>" (and the UI types first).
void RegisterUIDemoTypes();

}  // namespace UIDemo
