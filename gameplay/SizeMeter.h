#pragma once
// SizeMeter: the size a release would leave, against the level's winning band, every frame
// (late in the frame, so after the object has moved).
//
//   value     the touch panel's SizeIfCutNow (the very size the outcome is judged on), or the
//             current object's whole size while the plane does not cut it yet
//   fill      `fill`'s right anchor at value / the level object's first size (0..1), so the bar
//             shrinks as the object is pushed; `band` spans target - zone .. target + zone alike
//   colour    `fillImage` is `inBandColor` while JudgeCut would give a win for the value,
//             `aboveColor` above the band and `belowColor` below it
//   after a cut that leaves play undecided, `message` floats "<n>% left, keep going" (n the
//             remainder's share of the first size, rounded) in `term`'s text ("{}" stands for n)
// Missing `touchPanel` is said once in the log; the other fields are optional.
#include "platform/math/Color.h"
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
    Engine::Color inBandColor{0.25f, 0.85f, 0.4f, 1.0f};
    Engine::Color aboveColor{1.0f, 0.8f, 0.25f, 1.0f};
    Engine::Color belowColor{0.9f, 0.25f, 0.25f, 1.0f};

    void OnLateUpdate() override;  // after the object moved this frame

    // What the meter shows now (no value before a level is built).
    std::optional<float> Value() const { return _value; }
    bool InBand() const { return _inBand; }
    float FullSize() const { return _full; }
    int CutMessages() const { return _messages; }

    // The floating text after an undecided cut, for a remainder of `percent` of the first size.
    static std::string KeepGoingText(const std::string& format, int percent);

private:
    void Watch();
    void OnCut();

    bool _watching = false;
    bool _warned = false;
    std::optional<float> _value;
    bool _inBand = false;
    float _full = 0.0f;
    int _messages = 0;
};

void RegisterSizeMeter(Engine::TypeRegistry& registry);
