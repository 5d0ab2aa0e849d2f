#include "platform/particles/ParticleSystems.h"

#include "platform/base/Log.h"
#include "platform/geometry/Mesh.h"
#include "platform/particles/ParticleSystem.h"
#include "platform/render/Camera.h"
#include "platform/render/Device.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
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
#include <iterator>
#include <map>
#include <unordered_map>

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

// What makes systems share a batch.
struct BatchKey {
    const Material* material = nullptr;
    int layer = 0;
    int sortingOrder = 0;
    bool sortByDistance = false;
    bool operator==(const BatchKey&) const = default;
};

struct BatchKeyHash {
    std::size_t operator()(const BatchKey& k) const {
        std::size_t h = std::hash<const void*>()(k.material);
        h ^= (static_cast<std::size_t>(static_cast<unsigned>(k.layer)) + 0x9E3779B9u + (h << 6) + (h >> 2));
        h ^= (static_cast<std::size_t>(static_cast<unsigned>(k.sortingOrder)) + 0x9E3779B9u + (h << 6) + (h >> 2));
        return h ^ static_cast<std::size_t>(k.sortByDistance);
    }
};

struct Batch {
    std::shared_ptr<Material> material;
    BatchKey key;
    size_t firstSeen = 0;  // order of first appearance this frame, for a stable draw order
    // This frame's systems, in the order they were met, and their particles in all.
    std::vector<const ParticleSystem*> systems;
    size_t quads = 0;
    std::shared_ptr<Mesh> mesh;
    size_t meshQuads = static_cast<size_t>(-1);  // quads in the mesh's index list
};

struct State {
    std::vector<Batch> batches;
    std::unordered_map<BatchKey, size_t, BatchKeyHash> batchIndex;  // into batches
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
    // Scratch kept from frame to frame so its memory is reused: the quads of the batch being
    // filled, and the index pattern of consecutive quads (0 1 2 0 2 3, 4 5 6 4 6 7, ...).
    std::vector<Quad> quads;
    std::vector<std::uint32_t> quadIndices;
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

// The batch of this frame for the key, found through the index (a scan over the batches would
// make a frame of many materials quadratic).
Batch& BatchFor(const std::shared_ptr<Material>& material, const BatchKey& key, size_t& seen) {
    State& s = S();
    auto [it, added] = s.batchIndex.try_emplace(key, s.batches.size());
    if (!added) {
        Batch& b = s.batches[it->second];
        if (b.systems.empty()) b.firstSeen = seen++;
        return b;
    }
    Batch b;
    b.material = material;
    b.key = key;
    b.firstSeen = seen++;
    b.mesh = std::make_shared<Mesh>();
    b.mesh->SetName("Particle batch");
    s.batches.push_back(std::move(b));
    return s.batches.back();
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

// Calls emit(quad) for every particle of the system, in list order.
template <typename F>
void ForEachQuad(const ParticleSystem& system, const Vector3* eye, F&& emit) {
    const Transform& t = system.GetTransform();
    const bool local = system.main.simulationSpace == ParticleSimulationSpace::Local;
    const Matrix4x4 toWorld = local ? t.LocalToWorldMatrix() : Matrix4x4(1.0f);
    const float scale = LargestScale(t);
    const bool linear = RenderSettings::GetColorSpace() == ColorSpace::Linear;
    const bool sizeCurve = system.sizeOverLifetime.enabled, colorCurve = system.colorOverLifetime.enabled;
    for (const Particle& p : system.Particles()) {
        float age = Clamp01(p.NormalizedAge());
        float size = p.size * scale * (sizeCurve ? system.sizeOverLifetime.Evaluate(age) : 1.0f);
        Color c = p.color;
        if (colorCurve) {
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
        emit(q);
    }
}

// The vertices of consecutive quads as a forward range: corner(quad, k) gives corner k of a
// quad. A vector built from it is written once, straight in its final size (a sized vector
// would be filled with zeros first: a second pass over memory the size of the stream).
template <typename T, typename F>
class CornerRange {
public:
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = T;

        Iterator() = default;
        Iterator(const CornerRange* range, size_t vertex) : _range(range), _vertex(vertex) {}
        T operator*() const { return _range->_corner(_range->_quads[_vertex >> 2], static_cast<int>(_vertex & 3)); }
        Iterator& operator++() {
            ++_vertex;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++_vertex;
            return before;
        }
        bool operator==(const Iterator& o) const { return _vertex == o._vertex; }

    private:
        const CornerRange* _range = nullptr;
        size_t _vertex = 0;
    };

    CornerRange(const std::vector<Quad>& quads, F corner) : _quads(quads), _corner(corner) {}
    Iterator begin() const { return {this, 0}; }
    Iterator end() const { return {this, _quads.size() * 4}; }

private:
    const std::vector<Quad>& _quads;
    F _corner;
};

// Builds one vertex stream. Streams are made one at a time, each handed to the mesh before the
// next: at most one new buffer is alive beside the mesh's old ones, so the allocator reuses the
// memory it just got back instead of asking the system for fresh pages every frame.
template <typename T, typename F>
std::vector<T> Stream(const std::vector<Quad>& quads, F corner) {
    CornerRange<T, F> range(quads, corner);
    return std::vector<T>(range.begin(), range.end());
}

void FillMesh(Batch& b, const Vector3* eye) {
    State& s = S();
    std::vector<Quad>& quads = s.quads;
    quads.clear();
    quads.reserve(b.quads);
    for (const ParticleSystem* system : b.systems)
        ForEachQuad(*system, b.key.sortByDistance ? eye : nullptr, [&](const Quad& q) { quads.push_back(q); });
    // Farthest first; particles at equal distance keep the order they were met in.
    if (b.key.sortByDistance)
        std::stable_sort(quads.begin(), quads.end(), [](const Quad& x, const Quad& y) { return x.distance > y.distance; });

    static const Vector2 kCorner[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    static const Vector2 kUv[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    Mesh& mesh = *b.mesh;
    mesh.SetVertices(Stream<Vector3>(quads, [](const Quad& q, int) { return q.centre; }));
    mesh.SetNormals(Stream<Vector3>(quads, [](const Quad& q, int k) {
        const Vector2 axisY(-q.axisX.y, q.axisX.x);
        return Vector3(q.axisX * kCorner[k].x + axisY * kCorner[k].y, 0.0f);
    }));
    mesh.SetTangents(Stream<Vector4>(quads, [](const Quad& q, int) { return Vector4(q.color.r, q.color.g, q.color.b, q.color.a); }));
    mesh.SetUV(Stream<Vector2>(quads, [](const Quad&, int k) { return kUv[k]; }));
    const size_t n = quads.size();
    if (b.meshQuads != n) {
        for (size_t i = s.quadIndices.size() / 6; i < n; ++i) {
            auto base = static_cast<std::uint32_t>(i * 4);
            for (std::uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) s.quadIndices.push_back(base + k);
        }
        mesh.SetTriangles(std::vector<std::uint32_t>(s.quadIndices.begin(),
                                                     s.quadIndices.begin() + static_cast<std::ptrdiff_t>(n * 6)));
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
    // Linear in the particles: one pass over the systems groups them (through a hash index),
    // then each batch's streams are written once, straight in their final size.
    State& s = S();
    for (Batch& b : s.batches) {
        b.systems.clear();
        b.quads = 0;
    }
    s.stats = {};
    Vector3 eye(0.0f);
    bool eyeKnown = false;
    size_t seen = 0;
    for (ParticleSystem* system : ParticleSystem::ActiveSystems()) {
        if (!system->renderer.enabled || system->ParticleCount() == 0 || !system->IsActiveAndEnabled()) continue;
        auto material = MaterialFor(system->renderer);
        if (!material) continue;
        BatchKey key{material.get(), system->Owner().Layer(), system->renderer.sortingOrder,
                     system->renderer.sortMode == ParticleSortMode::Distance};
        if (key.sortByDistance && !eyeKnown) {
            eye = SortingEye();
            eyeKnown = true;
        }
        Batch& batch = BatchFor(material, key, seen);
        batch.systems.push_back(system);
        batch.quads += static_cast<size_t>(system->ParticleCount());
    }
    // Batches unused this frame are dropped; the rest keep their meshes from frame to frame.
    std::erase_if(s.batches, [](const Batch& b) { return b.systems.empty(); });
    std::sort(s.batches.begin(), s.batches.end(), [](const Batch& a, const Batch& b) {
        if (a.key.sortingOrder != b.key.sortingOrder) return a.key.sortingOrder < b.key.sortingOrder;
        int qa = a.material->RenderQueue(), qb = b.material->RenderQueue();
        if (qa != qb) return qa < qb;
        return a.firstSeen < b.firstSeen;
    });
    s.batchIndex.clear();
    for (size_t i = 0; i < s.batches.size(); ++i) s.batchIndex.emplace(s.batches[i].key, i);
    for (Batch& b : s.batches) {
        FillMesh(b, eyeKnown ? &eye : nullptr);
        s.stats.quads += b.quads;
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
        const int layer = b.key.layer;
        if (layer < 0 || layer > 31 || !(mask & (1u << layer))) continue;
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
    s.batchIndex.clear();
    s.quads = {};
    s.quadIndices = {};
    s.overrides.clear();
    s.defaultMaterial.reset();
    s.defaultTried = false;
}

}  // namespace Engine
