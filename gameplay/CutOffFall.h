#pragma once
// CutOffFall: shows the part a cut takes off falling away, so the player sees the slice. On every
// cut of the touch panel (TouchPanel.OnCutOff; the object's and the hand's) it makes the cut's
// upper part (what passed the plane) into a FallingPiece: pushed out of the grinder towards the
// camera (which looks along +z, so by -z) and a little up, falling, spinning, fading out with the
// transparent variant of the lit shader (`fadeShader`) and destroyed after `lifetime`.
//
// The piece wears the remainder's materials where the remainder has as many as it (so a painted
// object's slice keeps the paint carried to the remainder, PaintCarry.h: the source's own images
// go with the source), else the source's. It is a root object of the scene: it has no collider
// and no tag, changes nothing of the play (remainder, size, outcome, sounds) and goes with the
// scene on a reload. Without `touchPanel` it says so once at wake
// ("[CutOffFall.OnWake] touchPanel is NULL") and shows nothing; without the fade shader the
// pieces shrink instead of fading.
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

#include <memory>
#include <string>

class FallingPiece;
class TouchPanel;
struct CutPieces;
namespace Engine {
class Shader;
class TypeRegistry;
}  // namespace Engine

class CutOffFall : public Engine::Component {
public:
    std::shared_ptr<TouchPanel> touchPanel;
    std::string fadeShader = "Lit/DiffuseFade";
    Engine::Vector3 push{0.5f, 1.2f, -4.0f};  // world units per second at the start
    Engine::Vector3 spin{-160.0f, 50.0f, 230.0f};  // degrees per second
    float gravity = 9.0f;
    float fadeStart = 0.35f;
    float lifetime = 1.0f;

    void OnWake() override;
    // Shaders are looked up by name on wake; a test (or a caller) may set one directly.
    void SetFadeShader(std::shared_ptr<Engine::Shader> shader) { _fadeShader = std::move(shader); }

private:
    void Drop(const CutPieces& cut);

    std::shared_ptr<Engine::Shader> _fadeShader;
};

void RegisterCutOffFall(Engine::TypeRegistry& registry);
