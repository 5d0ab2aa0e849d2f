/*
 * Casts the pointer's ray through the main camera onto the object's own z plane and moves the
 * object there in the fixed step, where the pen's state is set too. The frame update works apart
 * from this and feeds a smoothed frame time to the label.
 */
#include "painting/demo/TTRMouseMovement.h"

#include "painting/TintoraPen.h"
#include "platform/base/Log.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Time.h"
#include "platform/ui/Text.h"

#include <cmath>
#include <limits>

using Engine::Vector2;
using Engine::Vector3;

void TTRMouseMovement::OnFirstFrame() { pen = GetComponent<TintoraPen>(); }

std::optional<Vector3> TTRMouseMovement::PointUnder(const Engine::Camera& camera, const Vector2& screen, float planeZ) {
    float w = static_cast<float>(camera.PixelWidth()), h = static_cast<float>(camera.PixelHeight());
    if (w <= 0.0f || h <= 0.0f) return std::nullopt;
    // Maps pixels to -1 … 1: at a width of 800, x = 600 gives 2 * 600 / 800 - 1 = 0.5.
    Vector2 ndc(2.0f * screen.x / w - 1.0f, 2.0f * screen.y / h - 1.0f);
    Engine::Matrix4x4 toWorld = glm::inverse(camera.ProjectionMatrix() * camera.WorldToCameraMatrix());
    auto unproject = [&](float z) {
        Engine::Vector4 p = toWorld * Engine::Vector4(ndc.x, ndc.y, z, 1.0f);
        // A perspective projection leaves w different from 1, so the division is needed to get a
        // real point.
        return Vector3(p) / p.w;
    };
    Vector3 nearPoint = unproject(-1.0f), farPoint = unproject(1.0f);
    Vector3 along = farPoint - nearPoint;
    // The tolerance scales with the ray's length, so the test depends on its angle and not on the
    // clip distances.
    if (std::fabs(along.z) < 1e-6f * glm::length(along)) return std::nullopt;
    // With the near point at z = -9, the far one at 91 and the plane at 0, t is 9 / 100 = 0.09.
    float t = (planeZ - nearPoint.z) / along.z;
    Vector3 point = nearPoint + along * t;
    if (!std::isfinite(point.x) || !std::isfinite(point.y)) return std::nullopt;
    return point;
}

std::optional<std::string> TTRMouseMovement::FpsText(float fps) {
    // Written as a negated comparison so that NaN is turned away as well as zero and negatives.
    if (!(fps > 0.0f)) return std::nullopt;
    double rate = std::floor(1.0 / static_cast<double>(fps));
    // A tiny frame time gives a rate beyond int, and converting that would be undefined.
    if (rate > std::numeric_limits<int>::max()) rate = std::numeric_limits<int>::max();
    return "FPS: " + std::to_string(static_cast<int>(rate));
}

void TTRMouseMovement::OnFixedStep() {
    const Engine::Input* input = Engine::Input::Of(*this);
    Vector2 mouse = input ? input->MousePosition() : Vector2(0.0f);
    Engine::Transform& t = GetTransform();
    Vector3 p = t.Position();
    auto camera = Engine::Camera::Main();
    std::optional<Vector3> under = camera ? PointUnder(*camera, mouse, p.z) : std::nullopt;
    if (under) {
        t.SetPosition({under->x, under->y, p.z});
    } else if (!_toldNoCamera) {
        _toldNoCamera = true;
        const char* why = camera ? "the main camera looks along the object's plane"
                                 : "no main camera to turn the pointer into a world point";
        Engine::Log::Warning("TTRMouseMovement on \"{}\": {}; it stays put", Owner().Name(), why);
    }
    if (pen) pen->penDown = input && (input->GetMouseButton(0) || input->GetMouseButton(1));
}

void TTRMouseMovement::OnUpdate() {
    // Starting from 0, a first frame of 0.02 s gives 0.0006, so the label begins near 1666 and
    // settles over the following frames.
    fps += (Engine::Time::UnscaledDeltaTime() - fps) * 0.03f;
    if (!fpsTM) return;
    if (auto text = FpsText(fps)) fpsTM->SetText(*text);
}
