/*
 * Each update ages the piece, moves and turns it, then puts one opacity either on the materials
 * MakeFading copied or, when there are none, on the scale taken at the first frame.
 */
#include "gameplay/FallingPiece.h"

#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Time.h"

#include <algorithm>

float FallingPiece::OpacityAt(float age, float fadeStart, float lifetime) {
    if (age < fadeStart) return 1.0f;
    if (age >= lifetime || lifetime <= fadeStart) return 0.0f;
    float s = (age - fadeStart) / (lifetime - fadeStart);
    // Smoothstep, flat at both ends: with fadeStart 0.3 and lifetime 1, age 0.65 gives s = 0.5 and
    // opacity 0.5.
    return 1.0f - s * s * (3.0f - 2.0f * s);
}

void FallingPiece::MakeFading(const std::shared_ptr<Engine::Shader>& fadeShader) {
    _fading.clear();
    auto renderer = GetComponent<Engine::Renderer>();
    if (!fadeShader || !renderer) return;
    std::vector<std::shared_ptr<Engine::Material>> materials = renderer->SharedMaterials();
    for (auto& material : materials) {
        if (!material) continue;
        // The originals may be shared with other renderers, which would fade too if they were
        // changed.
        auto copy = std::make_shared<Engine::Material>(*material, true);
        copy->SetShader(fadeShader);
        copy->SetRenderQueue(-1);  // the fade shader's transparent queue
        _fading.push_back({copy, copy->GetColor().a});
        material = copy;
    }
    renderer->SetSharedMaterials(std::move(materials));
}

void FallingPiece::OnFirstFrame() { _scale = GetTransform().LocalScale(); }

void FallingPiece::OnUpdate() {
    float dt = Engine::Time::DeltaTime();
    _age += dt;
    if (_age >= lifetime) {
        Engine::Destroy(GetGameObject());
        return;
    }
    Engine::Transform& t = GetTransform();
    // Taken before the turn and the shrink, which both shift the centre; the last line moves the
    // piece back onto this point.
    Engine::Vector3 at = t.TransformPoint(centre);
    velocity.y -= gravity * dt;
    at += velocity * dt;
    t.SetRotation(Engine::EulerToQuaternion(spin * dt) * t.Rotation());
    float opacity = Opacity();
    if (Fades()) {
        for (const auto& f : _fading) {
            Engine::Color c = f.material->GetColor();
            // Starts from the stored alpha, so the fade does not compound over frames.
            c.a = f.alpha * opacity;
            f.material->SetColor(c);
        }
    } else {
        t.SetLocalScale(_scale * (0.2f + 0.8f * opacity));
    }
    t.SetPosition(t.Position() + (at - t.TransformPoint(centre)));  // turned and shrunk about the centre
}
