#pragma once
// SizeMeter: the size a release would leave, against the level's winning band, every frame
// (late in the frame, so after the object has moved).
//
//   value     the touch panel's SizeIfCutNow (the very size the outcome is judged on); while the
//             plane does not cut the object: 0 once it lies wholly past the plane (a release
//             loses, nothing would remain), else the object's whole size (it has not reached it)
//   fill      `fill`'s right anchor at value / the level object's first size (0..1), so the bar
//             shrinks as the object is pushed; `band` spans target - zone .. target + zone alike
//   colour    `fillImage` is `inBandColor` while JudgeCut would give a win for the value,
//             `aboveColor` above the band and `belowColor` below it
//   after a cut that leaves play undecided, `message` floats "<n>% left, keep going" (n the
//             remainder's share of the first size, rounded) in `term`'s text ("{}" stands for n)
//   after a release that cut nothing (short of the plane, play undecided), `message` floats
//             `missTerm`'s text ("Push it into the grinder")
//   place     with `counter` set, the meter follows the world on every screen shape: its top
//             centre sits `gap` canvas units below the screen point of the counter's front top
//             edge (bounds max y, min z: the side facing the camera) under the object's starting
//             place (its bounds' centre x when the meter first saw it), through the main camera;
//             then moved as little as needed to keep `edge` units off the canvas's sides (with
//             its children's widths, so the message over it stays on the screen too),
//             `clearBottom` off its bottom (NEXT, the coins) and `clearTop` off its top (the top
//             bar). Without `counter` or a camera it stays where the content put it.
// Missing `touchPanel` is said once in the log; the other fields are optional.
#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

#include <memory>
#include <optional>
#include <string>

class TouchPanel;
namespace Core::UI {
class Message;
}
namespace Engine {
class Image;
class RectTransform;
class Renderer;
class TypeRegistry;
}  // namespace Engine

class SizeMeter : public Engine::Component {
public:
    std::shared_ptr<TouchPanel> touchPanel;
    std::shared_ptr<Engine::RectTransform> fill;
    std::shared_ptr<Engine::Image> fillImage;
    std::shared_ptr<Engine::RectTransform> band;
    std::shared_ptr<Core::UI::Message> message;
    std::string term = "Game/KeepGoing";
    std::string missTerm = "Game/PushIn";
    std::shared_ptr<Engine::Renderer> counter;
    float gap = 0.0f;
    float edge = 20.0f;
    float clearBottom = 300.0f;
    float clearTop = 280.0f;
    Engine::Color inBandColor{0.25f, 0.85f, 0.4f, 1.0f};
    Engine::Color aboveColor{1.0f, 0.8f, 0.25f, 1.0f};
    Engine::Color belowColor{0.9f, 0.25f, 0.25f, 1.0f};

    void OnLateUpdate() override;  // after the object moved this frame

    // What the meter shows now (no value before a level is built).
    std::optional<float> Value() const { return _value; }
    bool InBand() const { return _inBand; }
    float FullSize() const { return _full; }
    int CutMessages() const { return _messages; }
    int MissMessages() const { return _misses; }

    // The centre a rectangle of `size` is moved to so that it lies inside `area` (lower-left and
    // upper-right corners), as near `centre` as it can; centred in the area along an axis where it
    // does not fit.
    static Engine::Vector2 KeepInside(Engine::Vector2 centre, Engine::Vector2 size, Engine::Vector2 lo, Engine::Vector2 hi);

    // The floating text after an undecided cut, for a remainder of `percent` of the first size.
    static std::string KeepGoingText(const std::string& format, int percent);

private:
    void Watch();
    void OnCut();
    void OnNothingCut();
    void Place();

    bool _watching = false;
    bool _warned = false;
    std::optional<float> _value;
    bool _inBand = false;
    float _full = 0.0f;
    int _messages = 0;
    int _misses = 0;
    std::optional<float> _startX;  // the object's bounds' centre x when first seen
};

void RegisterSizeMeter(Engine::TypeRegistry& registry);
