/*
 * Builds and tears down the world each painting test runs in. One host is registered for the whole
 * program, while SetUp gives each test its own runtime, and TearDown clears the static state that
 * a runtime does not carry away with it. The builders supply what a paint command consumes: a
 * material to paint on, and a one-texel position texture standing for what a pen's detection
 * camera would see. Read brings the painted result back to the CPU for comparison. SetUp has to
 * succeed before any builder or Step is used.
 */
#include "tests/painting/PaintingHarness.h"

#include "tests/support/HeadlessHostEnvironment.h"

#include "platform/geometry/MeshFilter.h"
#include "platform/geometry/Primitives.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Shader.h"
#include "platform/render/ShaderProperties.h"
#include "platform/services/Clock.h"

#include <chrono>

namespace PaintingTest {
namespace {

// Runs during static initialisation, before main, and GoogleTest takes ownership of the
// environment. The callback drops the pen class's static texture, which no test's runtime owns.
const ::testing::Environment* const g_environment = ::testing::AddGlobalTestEnvironment(
    new ::Testing::HeadlessHostEnvironment(64, 64, [] { TintoraPen::_MainTexture.reset(); }));

}  // namespace

void PaintingTest::SetUp() {
    ASSERT_TRUE(::Testing::HeadlessHostEnvironment::Host()) << "no headless host";
    RegisterPaintingTypes();
    // The runtime takes its settings on construction, so the layer is named first.
    Engine::ProjectSettings settings;
    settings.layers[kTintoraLayer] = "Tintora";
    runtime = std::make_unique<Engine::Runtime>(settings);
    Engine::RenderSystem::Install(*runtime);
    SetClock(kStartSeconds);
    Engine::RenderTexture::SetActive(nullptr);
    // Taken last, as the baseline a test can compare its pool use against.
    poolInUseAtStart = Engine::RenderTexture::PoolInUseCount();
}

void PaintingTest::TearDown() {
    // The runtime goes first. What follows is static state that would otherwise carry over into
    // the next test: the pen's texture, the clock source, the active target, the pool and the
    // shader globals.
    runtime.reset();
    TintoraPen::_MainTexture.reset();
    Engine::Clock::SetSource({});
    Engine::RenderTexture::SetActive(nullptr);
    Engine::RenderTexture::ClearPool();
    Engine::ShaderGlobals::Clear();
}

void PaintingTest::SetClock(double unixSeconds) {
    auto at = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(std::chrono::duration<double>(unixSeconds)));
    // The lambda captures the time by value, so the clock stands still until SetClock is called
    // again, however many frames are stepped.
    Engine::Clock::SetSource([at] { return at; });
}

std::shared_ptr<Engine::Texture2D> PaintingTest::Solid(int width, int height, const Color& color) {
    auto t = std::make_shared<Engine::Texture2D>(width, height, Engine::PixelFormat::RGBA8, false);
    // The cast comes before the multiplication, so the pixel count is computed in size_t and not
    // in int.
    std::vector<Color> pixels(static_cast<size_t>(width) * height, color);
    t->SetPixels(pixels);
    t->Apply();
    return t;
}

std::shared_ptr<Engine::Material> PaintingTest::TexturedMaterial(const std::shared_ptr<Engine::Texture>& texture,
                                                                 const std::string& name) {
    auto m = std::make_shared<Engine::Material>(Engine::Shader::Find("Unlit/Texture"));
    m->SetName(name);
    m->SetMainTexture(texture);
    return m;
}

// Position(0.25, 0.5, 3) stores (0.25, 0.5, 3, 1). The float format lets the id exceed 1 and keeps
// u and v from being rounded to 8 bits; the linear setting keeps them out of colour conversion. An
// id of zero or less writes four zeros whatever u and v are.
std::shared_ptr<Engine::RenderTexture> PaintingTest::Position(float u, float v, int id) {
    auto texel = std::make_shared<Engine::Texture2D>(1, 1, Engine::PixelFormat::RGBA32F, false, true);
    texel->SetPixel(0, 0, id > 0 ? Color(u, v, static_cast<float>(id), 1.0f) : Color(0, 0, 0, 0));
    texel->Apply();
    auto rt = std::make_shared<Engine::RenderTexture>(1, 1, 16, Engine::RenderTextureFormat::RGBAFloat,
                                                      Engine::RenderTextureReadWrite::Linear);
    // The active target is put back after the blit, so a test that sets its own target can build
    // positions in between.
    auto previous = Engine::RenderTexture::GetActive();
    Engine::Graphics::Blit(texel, rt);
    Engine::RenderTexture::SetActive(previous);
    return rt;
}

std::shared_ptr<Engine::RenderTexture> PaintingTest::Miss() { return Position(0, 0, 0); }

std::shared_ptr<Engine::Texture2D> PaintingTest::Read(const std::shared_ptr<Engine::RenderTexture>& rt) {
    auto previous = Engine::RenderTexture::GetActive();
    // ReadPixels copies from the active target, so `rt` is made active for the copy only. Values
    // are reduced to 8 bits a channel, which limits how exactly a test can compare them.
    Engine::RenderTexture::SetActive(rt);
    auto image = std::make_shared<Engine::Texture2D>(rt->Width(), rt->Height(), Engine::PixelFormat::RGBA8, false);
    image->ReadPixels({0, 0, rt->Width(), rt->Height()}, 0, 0);
    Engine::RenderTexture::SetActive(previous);
    return image;
}

std::shared_ptr<Engine::GameObject> PaintingTest::MakeQuad(const std::string& name, const Engine::Vector3& position,
                                                           std::vector<std::shared_ptr<Engine::Material>> materials) {
    auto go = Engine::GameObject::Create(name);
    go->GetTransform().SetPosition(position);
    go->AddComponent<Engine::MeshFilter>()->mesh = Engine::SharedPrimitiveMesh(Engine::PrimitiveType::Quad);
    go->AddComponent<Engine::MeshRenderer>()->SetSharedMaterials(std::move(materials));
    return go;
}

std::shared_ptr<Engine::Camera> PaintingTest::MakeDetectionCamera(Engine::GameObject& holder, float size) {
    auto cameraObject = Engine::GameObject::Create("UV Camera");
    cameraObject->GetTransform().SetParent(&holder.GetTransform(), false);
    auto camera = cameraObject->AddComponent<Engine::Camera>();
    camera->orthographic = true;
    camera->orthographicSize = size;
    // The pens and stamps built below sit at z = -2, so a surface at z = 0 is 2 units ahead,
    // inside the 0.1 to 10 range.
    camera->nearClipPlane = 0.1f;
    camera->farClipPlane = 10.0f;
    return camera;
}

std::shared_ptr<TintoraPen> PaintingTest::MakePen(float x, float y, float size) {
    auto go = Engine::GameObject::Create("Pen");
    go->GetTransform().SetPosition({x, y, -2.0f});
    auto camera = MakeDetectionCamera(*go, size);
    auto pen = go->AddComponent<TintoraPen>();
    // The camera is assigned before the pen is returned, so it is in place by the test's first
    // Step.
    pen->uvcam = camera;
    return pen;
}

std::shared_ptr<TintoraStamp> PaintingTest::MakeStamp(float x, float y, float size) {
    auto go = Engine::GameObject::Create("Stamp");
    go->GetTransform().SetPosition({x, y, -2.0f});
    auto camera = MakeDetectionCamera(*go, size);
    auto stamp = go->AddComponent<TintoraStamp>();
    stamp->uvcam = camera;
    return stamp;
}

}  // namespace PaintingTest
