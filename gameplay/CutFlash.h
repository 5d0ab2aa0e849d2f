#pragma once
// CutFlash: a brief bright flash over the play when a release cuts the object (TouchPanel.OnCut),
// so the moment of the cut reads on screen. Sits on a full-screen UI image that takes no touches.
//
// | when                       | the image                                                   |
// |----------------------------|-------------------------------------------------------------|
// | wake                       | hidden (disabled: an idle flash costs no draw)              |
// | a cut                      | shown at peakAlpha, starting over if one is running         |
// | each frame after the cut   | alpha = peakAlpha * (1 - t / duration)^2, t in game time    |
// | t reaches duration         | alpha 0, hidden again                                       |
// Missing `touchPanel` or `image` is said once at wake ("[CutFlash.OnWake] <field> is NULL")
// and there is no flash.
#include "platform/scene/Component.h"

#include <memory>

class TouchPanel;
namespace Engine {
class Image;
class TypeRegistry;
}  // namespace Engine

class CutFlash : public Engine::Component {
public:
    std::shared_ptr<TouchPanel> touchPanel;
    std::shared_ptr<Engine::Image> image;
    float peakAlpha = 0.6f;
    float duration = 0.2f;  // seconds

    // The flash's alpha `time` seconds after the cut.
    static float AlphaAt(float time, float peakAlpha, float duration);

    void OnWake() override;
    void OnUpdate() override;
    bool Flashing() const { return _flashing; }

private:
    void Flash();

    bool _flashing = false;
    float _time = 0.0f;
};

void RegisterCutFlash(Engine::TypeRegistry& registry);
