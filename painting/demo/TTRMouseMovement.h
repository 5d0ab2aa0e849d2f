#pragma once
// TTRMouseMovement: moves its object, and the pen on it, with the mouse, and shows the frame rate.
//
// | hook       | what                                                                           |
// |------------|--------------------------------------------------------------------------------|
// | first frame| finds the pen (TintoraPen) on its own object                                   |
// | fixed step | moves the object to the x and y of the world point under the mouse pointer as   |
// |            | the main camera sees it, keeping its z; the pen is down while the left or the   |
// |            | right button is held                                                           |
// | every frame| fps += (unscaled frame time - fps) * 0.03; the label, when set, reads          |
// |            | "FPS: " + floor(1 / fps)                                                       |
// The point under the pointer is where the pointer's ray meets the plane z = the object's z, so a
// perspective camera moves the object as an orthographic one does (its ray, not its near plane).
// Without a main camera, or with a ray parallel to that plane, the object stays where it is (said
// once in the log); without an input module the mouse reads as resting at the origin, released.
// The frame time is the unscaled one (the frame time over the time scale), which stays defined
// at a time scale of 0.
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

#include <memory>
#include <optional>
#include <string>

class TintoraPen;

namespace Engine {
class Camera;
class Text;
}  // namespace Engine

class TTRMouseMovement : public Engine::Component {
public:
    std::shared_ptr<Engine::Text> fpsTM;  // the frame-rate label (optional)
    std::shared_ptr<TintoraPen> pen;      // found on the object at the first frame
    float fps = 0.0f;                     // smoothed seconds per frame, despite the name

    void OnFirstFrame() override;
    void OnFixedStep() override;
    void OnUpdate() override;

    // The world point under screen pixel `screen` (lower-left origin) on the plane z = `planeZ`,
    // as `camera` sees it; none when its ray runs parallel to that plane.
    static std::optional<Engine::Vector3> PointUnder(const Engine::Camera& camera, const Engine::Vector2& screen,
                                                     float planeZ);
    // The label's text for a smoothed frame time: "FPS: " + floor(1 / fps); none while fps is
    // not a positive time.
    static std::optional<std::string> FpsText(float fps);

private:
    bool _toldNoCamera = false;
};
