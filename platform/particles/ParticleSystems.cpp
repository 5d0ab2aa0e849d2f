#include "platform/particles/ParticleSystems.h"

#include "platform/base/Log.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Device.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/RenderResources.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneTypes.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace Engine {
namespace {

constexpr const char* kDefaultShader = "Particles/AlphaBlended";
constexpr const char* kDefaultTexture = "Particles/Default";

// One quad to draw, in world space.
struct Quad {
    Vector3 centre;
    Vector2 axisX;  // view-space offset of the corner (+x, 0) of the unrotated quad, spin and size applied
    Color color;
    float distance = 0.0f;  // squared, to the sorting camera (distance-sorted batches only)
};

struct Batch {
    std::shared_ptr<Material> material;
    int layer = 0;
    int sortingOrder = 0;
    bool sortByDistance = false;
    size_t firstSeen = 0;  // order of first appearance this frame, for a stable draw order
    std::vector<Quad> quads;
    // Vertex streams, kept from frame to frame so their memory is reused; the mesh gets copies.
    std::vector<Vector3> positions, corners;
    std::vector<Vector4> colors;
    std::vector<Vector2> uv;
    std::shared_ptr<Mesh> mesh;
    size_t meshQuads = static_cast<size_t>(-1);  // quads in the mesh's index list
};

struct State {
    std::vector<Batch> batches;
    // Materials made for renderer.texture overrides, by (material, texture); the entries keep
    // both alive so the raw keys stay unique.
    struct Override {
        std::shared_ptr<Material> source;
        std::shared_ptr<Texture> texture;
        std::shared_ptr<Material> material;
    };
    std::map<std::pair<const Material*, const Texture*>, Override> overrides;
    std::shared_ptr<Material> defaultMaterial;
    bool defaultTried = false;
    ParticleRenderStats stats;
};

State& S() {
    static State s;
    return s;
}

std::shared_ptr<Material> DefaultMaterial() {
    State& s = S();
    if (s.defaultTried) return s.defaultMaterial;
    s.defaultTried = true;
    auto shader = Shader::Find(kDefaultShader);
    if (!shader) return nullptr;  // Find logged why
    s.defaultMaterial = std::make_shared<Material>(shader);
    s.defaultMaterial->SetName("Default-Particle");
    try {
        auto texture = std::dynamic_pointer_cast<Texture>(RenderResources::Load(kDefaultTexture, &TypeOf<Texture2D>()));
        if (texture) s.defaultMaterial->SetMainTexture(texture);
    } catch (const std::exception& e) {
        Log::Warning("the default particle texture is missing, particles draw as squares: {}", e.what());
    }
    return s.defaultMaterial;
}

std::shared_ptr<Material> MaterialFor(const ParticleRendererModule& r) {
    std::shared_ptr<Material> base = r.material ? r.material : DefaultMaterial();
    if (!base || !r.texture) return base;
    auto key = std::make_pair(base.get(), r.texture.get());
    auto& entry = S().overrides[key];
    if (!entry.material) {
        entry.source = base;
        entry.texture = r.texture;
        entry.material = std::make_shared<Material>(*base, true);
        entry.material->SetMainTexture(r.texture);
    }
    return entry.material;
}

Batch& BatchFor(const std::shared_ptr<Material>& material, int layer, const ParticleRendererModule& r, size_t& seen) {
    bool byDistance = r.sortMode == ParticleSortMode::Distance;
    for (Batch& b : S().batches)
        if (b.material == material && b.layer == layer && b.sortingOrder == r.sortingOrder &&
            b.sortByDistance == byDistance) {
            if (b.quads.empty()) b.firstSeen = seen++;
            return b;
        }
    Batch b;
    b.material = material;
    b.layer = layer;
    b.sortingOrder = r.sortingOrder;
    b.sortByDistance = byDistance;
    b.firstSeen = seen++;
    b.mesh = std::make_shared<Mesh>();
    b.mesh->SetName("Particle batch");
    S().batches.push_back(std::move(b));
    return S().batches.back();
}

float LargestScale(const Transform& t) {
    Vector3 s = glm::abs(t.LossyScale());
    return std::max(s.x, std::max(s.y, s.z));
}

// The position of the camera that distance sorting uses: the main camera, else the first one.
Vector3 SortingEye() {
    auto camera = Camera::Main();
    if (!camera) {
        auto all = Camera::AllCameras();
        if (!all.empty()) camera = all.front();
    }
    return camera ? camera->GetTransform().Position() : Vector3(0.0f);
}

void CollectQuads(const ParticleSystem& system, Batch& batch, const Vector3* eye) {
    const Transform& t = system.GetTransform();
    const bool local = system.main.simulationSpace == ParticleSimulationSpace::Local;
    const Matrix4x4 toWorld = local ? t.LocalToWorldMatrix() : Matrix4x4(1.0f);
    const float scale = LargestScale(t);
    const bool linear = RenderSettings::GetColorSpace() == ColorSpace::Linear;
    for (const Particle& p : system.Particles()) {
        float age = Clamp01(p.NormalizedAge());
        float size = p.size * scale * (system.sizeOverLifetime.enabled ? system.sizeOverLifetime.Evaluate(age) : 1.0f);
        Color c = p.color;
        if (system.colorOverLifetime.enabled) {
            Color m = system.colorOverLifetime.Evaluate(age);
            c = Color(c.r * m.r, c.g * m.g, c.b * m.b, c.a * m.a);
        }
        if (linear) c = Color(SrgbToLinear(c.r), SrgbToLinear(c.g), SrgbToLinear(c.b), c.a);
        Quad q;
        q.centre = local ? Vector3(toWorld * Vector4(p.position, 1.0f)) : p.position;
        if (p.rotation == 0.0f) {
            q.axisX = Vector2(0.5f * size, 0.0f);
        } else {
            float spin = glm::radians(p.rotation);
            q.axisX = Vector2(std::cos(spin), std::sin(spin)) * (0.5f * size);
        }
        q.color = c;
        if (eye) {
            Vector3 d = q.centre - *eye;
            q.distance = glm::dot(d, d);
        }
        batch.quads.push_back(q);
    }
}

void FillMesh(Batch& b) {
    if (b.sortByDistance)
        std::stable_sort(b.quads.begin(), b.quads.end(), [](const Quad& x, const Quad& y) { return x.distance > y.distance; });
    const size_t n = b.quads.size();
    auto& positions = b.positions;
    auto& corners = b.corners;
    auto& colors = b.colors;
    auto& uv = b.uv;
    positions.resize(n * 4);
    corners.resize(n * 4);
    colors.resize(n * 4);
    uv.resize(n * 4);
    static const Vector2 kCorner[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    static const Vector2 kUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (size_t i = 0; i < n; ++i) {
        const Quad& q = b.quads[i];
        Vector2 axisY(-q.axisX.y, q.axisX.x);
        for (size_t k = 0; k < 4; ++k) {
            size_t v = i * 4 + k;
            positions[v] = q.centre;
            Vector2 offset = q.axisX * kCorner[k].x + axisY * kCorner[k].y;
            corners[v] = Vector3(offset, 0.0f);
            colors[v] = Vector4(q.color.r, q.color.g, q.color.b, q.color.a);
            uv[v] = kUv[k];
        }
    }
    b.mesh->SetVertices(positions);
    b.mesh->SetNormals(corners);
    b.mesh->SetTangents(colors);
    b.mesh->SetUV(uv);
    if (b.meshQuads != n) {
        std::vector<std::uint32_t> indices(n * 6);
        for (size_t i = 0; i < n; ++i) {
            auto base = static_cast<std::uint32_t>(i * 4);
            const std::uint32_t quad[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
            std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(i * 6));
        }
        b.mesh->SetTriangles(std::move(indices));
        b.meshQuads = n;
    }
}

}  // namespace

void RegisterParticleTypes() {
    RegisterRenderTypes();
    TypeRegistry::Instance().RegisterModule("Engine.Particles", [](TypeRegistry& r) {
        RegisterParticleModuleTypes(r);
        RegisterComponent<ParticleSystem>(r, "Engine.ParticleSystem")
            .Base<Component>()
            .Field("main", &ParticleSystem::main)
            .Field("emission", &ParticleSystem::emission)
            .Field("shape", &ParticleSystem::shape)
            .Field("colorOverLifetime", &ParticleSystem::colorOverLifetime)
            .Field("sizeOverLifetime", &ParticleSystem::sizeOverLifetime)
            .Field("rotationOverLifetime", &ParticleSystem::rotationOverLifetime)
            .Field("renderer", &ParticleSystem::renderer)
            .Field("useAutoRandomSeed", &ParticleSystem::useAutoRandomSeed)
            .Field("randomSeed", &ParticleSystem::randomSeed);
    });
}

void ParticleSystems::Install(Runtime& runtime) {
    RegisterParticleTypes();
    if (runtime.FindSystem(FrameSlots::Particles)) return;
    runtime.AddSystem(FrameSlots::Particles, [&runtime] { Update(runtime.Time().deltaTime); });
    runtime.AddSystem(FrameSlots::ParticleDrawing, [] { Render(); });
}

void ParticleSystems::Update(float deltaSeconds) {
    // A stop action may disable other systems (a parent's Disable): those are skipped. Nothing
    // here frees a system, since destruction waits for the end of the frame.
    auto systems = ParticleSystem::ActiveSystems();
    for (ParticleSystem* system : systems) {
        if (!system->IsActiveAndEnabled()) continue;
        Runtime::Guard([&] { system->Advance(deltaSeconds); });
    }
}

void ParticleSystems::BuildBatches() {
    State& s = S();
    for (Batch& b : s.batches) b.quads.clear();
    s.stats = {};
    Vector3 eye(0.0f);
    bool eyeKnown = false;
    size_t seen = 0;
    for (ParticleSystem* system : ParticleSystem::ActiveSystems()) {
        if (!system->renderer.enabled || system->ParticleCount() == 0 || !system->IsActiveAndEnabled()) continue;
        auto material = MaterialFor(system->renderer);
        if (!material) continue;
        bool byDistance = system->renderer.sortMode == ParticleSortMode::Distance;
        if (byDistance && !eyeKnown) {
            eye = SortingEye();
            eyeKnown = true;
        }
        CollectQuads(*system, BatchFor(material, system->Owner().Layer(), system->renderer, seen),
                     byDistance ? &eye : nullptr);
    }
    // Batches unused this frame are dropped; the rest keep their meshes from frame to frame.
    std::erase_if(s.batches, [](const Batch& b) { return b.quads.empty(); });
    std::sort(s.batches.begin(), s.batches.end(), [](const Batch& a, const Batch& b) {
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        int qa = a.material->RenderQueue(), qb = b.material->RenderQueue();
        if (qa != qb) return qa < qb;
        return a.firstSeen < b.firstSeen;
    });
    for (Batch& b : s.batches) {
        FillMesh(b);
        s.stats.quads += b.quads.size();
    }
    s.stats.batches = s.batches.size();
}

void ParticleSystems::DrawForCamera(const Camera& camera) {
    State& s = S();
    if (!Device::Current() || s.batches.empty()) return;
    ActiveTarget target = RenderTexture::BindTarget(camera.targetTexture);
    if (!target.bound) return;
    DrawContext context;
    context.view = camera.WorldToCameraMatrix();
    context.projection = camera.ProjectionMatrix();
    context.cameraPosition = camera.GetTransform().Position();
    const std::uint32_t mask = camera.CullingMask();
    bool drew = false;
    for (Batch& b : s.batches) {
        if (b.layer < 0 || b.layer > 31 || !(mask & (1u << b.layer))) continue;
        Shader& shader = *b.material->GetShader();
        for (int pass = 0; pass < shader.PassCount(); ++pass)
            if (Graphics::DrawMesh(*b.mesh, 0, *b.material, shader, pass, Matrix4x4(1.0f), context)) {
                ++s.stats.drawCalls;
                drew = true;
            }
    }
    if (drew && camera.targetTexture) camera.targetTexture->OnRenderedInto();
}

void ParticleSystems::Render() {
    if (!Device::Current()) return;
    BuildBatches();
    if (S().batches.empty()) return;
    for (auto& camera : Camera::AllCameras()) DrawForCamera(*camera);
    RenderTexture::BindActiveTarget();
}

ParticleRenderStats ParticleSystems::LastStats() { return S().stats; }

void ParticleSystems::ReleaseResources() {
    State& s = S();
    s.batches.clear();
    s.overrides.clear();
    s.defaultMaterial.reset();
    s.defaultTried = false;
}

}  // namespace Engine
