#pragma once
// FallingPiece: a part cut off that drops away and is gone, a show only. A kinematic fall: the
// piece's centre moves with `velocity`, which gravity pulls down (world -y) every frame; the piece
// turns about that centre by `spin`; it fades out and is destroyed after `lifetime`. It has no
// collider and no tag, so it touches nothing and nothing counts it.
//
// | age (game time since the piece was made) | the piece                                       |
// |------------------------------------------|-------------------------------------------------|
// | below fadeStart                          | opaque                                          |
// | fadeStart to lifetime                    | opacity 1 -> 0 (smoothly); with fade materials  |
// |                                          | (MakeFading) their alpha, else it shrinks to a  |
// |                                          | fifth of its size                               |
// | lifetime                                 | destroyed                                       |
#include "platform/math/Math.h"
#include "platform/scene/Component.h"

#include <memory>
#include <vector>

namespace Engine {
class Material;
class Shader;
}  // namespace Engine

class FallingPiece : public Engine::Component {
public:
    Engine::Vector3 velocity{0.0f};  // world units per second
    float gravity = 9.0f;            // world units per second squared, downwards
    Engine::Vector3 spin{0.0f};      // degrees per second about the world axes
    Engine::Vector3 centre{0.0f};    // the point it turns about, in its own space
    float fadeStart = 0.3f;          // seconds
    float lifetime = 1.0f;           // seconds

    // Draws the piece with copies of its materials on `fadeShader` (same values), whose alpha
    // the fade sets. Without a shader (or a renderer) the piece shrinks instead.
    void MakeFading(const std::shared_ptr<Engine::Shader>& fadeShader);

    // Opacity at an age: 1 before fadeStart, 0 from lifetime on.
    static float OpacityAt(float age, float fadeStart, float lifetime);
    float Age() const { return _age; }
    float Opacity() const { return OpacityAt(_age, fadeStart, lifetime); }
    bool Fades() const { return !_fading.empty(); }

    void OnFirstFrame() override;
    void OnUpdate() override;

private:
    struct Fading {
        std::shared_ptr<Engine::Material> material;
        float alpha;  // the colour's own alpha, scaled by the opacity
    };
    std::vector<Fading> _fading;
    Engine::Vector3 _scale{1.0f};
    float _age = 0.0f;
};
