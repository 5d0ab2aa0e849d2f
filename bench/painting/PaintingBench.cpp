// Painting benchmarks on the headless host (EGL, llvmpipe):
//   BM_DrawCommandVsCopy  one pen command on an N x N image against a plain copy blit of the same
//                         image, interleaved in one run; second argument 0 = an opaque hard tip
//                         (the image pass only), 1 = a soft tip (the image pass and its stroke
//                         history pass). Counters copy_us, command_us and "ratio" = command / copy.
//                         Every blit waits for the GPU (Device::Finish).
//   BM_PenFrame           one frame of a scene with a paintable 512 x 512 quad and one pen (argument
//                         1 = pen down: detection render and command; 0 = pen up); the CPU time is
//                         the main thread's, frames end as the host ends them (EndFrame).
#include "painting/TextureProcessor.h"
#include "painting/TintoraPaintable.h"
#include "painting/TintoraPen.h"
#include "platform/geometry/MeshFilter.h"
#include "platform/geometry/Primitives.h"
#include "platform/host/Host.h"
#include "platform/render/Camera.h"
#include "platform/render/Device.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace {

using namespace Engine;

std::unique_ptr<Host> g_host;

ProjectSettings PaintingSettings() {
    ProjectSettings settings;
    settings.layers[8] = "Tintora";
    return settings;
}

std::shared_ptr<Texture2D> Image(int size) {
    auto image = std::make_shared<Texture2D>(size, size, PixelFormat::RGBA8, false);
    for (int y = 0; y < size; y += 7)
        for (int x = 0; x < size; x += 5) image->SetPixel(x, y, Color(0.5f, 0.25f, 1.0f, 1.0f));
    image->Apply();
    return image;
}

std::shared_ptr<Material> Showing(const std::shared_ptr<Texture>& texture) {
    auto material = std::make_shared<Material>(Shader::Find("Unlit/Texture"));
    material->SetMainTexture(texture);
    return material;
}

// A 1 x 1 position texel (u, v, id, 1).
std::shared_ptr<RenderTexture> Position(float u, float v, int id) {
    auto texel = std::make_shared<Texture2D>(1, 1, PixelFormat::RGBA32F, false, true);
    texel->SetPixel(0, 0, Color(u, v, static_cast<float>(id), 1.0f));
    texel->Apply();
    auto rt = std::make_shared<RenderTexture>(1, 1, 16, RenderTextureFormat::RGBAFloat, RenderTextureReadWrite::Linear);
    Graphics::Blit(texel, rt);
    return rt;
}

void BM_DrawCommandVsCopy(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    const bool soft = state.range(1) != 0;
    Runtime runtime(PaintingSettings());
    auto image = Image(size);
    TintoraPaintable::TextureProcessor tp(Showing(image), nullptr, false);
    auto a = Position(0.45f, 0.5f, tp.getID());
    auto b = Position(0.55f, 0.5f, tp.getID());
    using Clock = std::chrono::steady_clock;
    double copy = 0, command = 0;
    bool flip = false;
    for (auto _ : state) {
        auto t0 = Clock::now();
        auto target = RenderTexture::GetTemporary(size, size, 0, RenderTextureFormat::RGBA8, RenderTextureReadWrite::sRGB);
        Graphics::Blit(image, target);
        Device::Current()->Finish();
        RenderTexture::ReleaseTemporary(target);
        auto t1 = Clock::now();
        tp.draw(0, flip ? a : b, Color(1, 0, 0, 1), 48.0f, false, soft, 1.5f, 14.0f, soft ? 0.9f : 1.0f, 0.0f, true,
                false, 0.0f);
        Device::Current()->Finish();
        auto t2 = Clock::now();
        flip = !flip;
        copy += std::chrono::duration<double>(t1 - t0).count();
        command += std::chrono::duration<double>(t2 - t1).count();
        tp.maintainPens();
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["copy_us"] = copy / n * 1e6;
    state.counters["command_us"] = command / n * 1e6;
    state.counters["ratio"] = copy > 0 ? command / copy : 0;
}
BENCHMARK(BM_DrawCommandVsCopy)->ArgsProduct({{512, 1024}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_PenFrame(benchmark::State& state) {
    Runtime runtime(PaintingSettings());
    RenderSystem::Install(runtime);
    auto quad = GameObject::Create("Surface");
    quad->AddComponent<MeshFilter>()->mesh = SharedPrimitiveMesh(PrimitiveType::Quad);
    quad->AddComponent<MeshRenderer>()->SetSharedMaterial(Showing(Image(512)));
    quad->AddComponent<TintoraPaintable>();
    auto penObject = GameObject::Create("Pen");
    penObject->GetTransform().SetPosition({0, 0, -2});
    auto cameraObject = GameObject::Create("UV Camera");
    cameraObject->GetTransform().SetParent(&penObject->GetTransform(), false);
    auto camera = cameraObject->AddComponent<Camera>();
    camera->orthographic = true;
    camera->orthographicSize = 0.05f;
    auto pen = penObject->AddComponent<TintoraPen>();
    pen->uvcam = camera;
    pen->color = Color(1, 0, 0, 1);
    pen->SetPenData({.radius = 14.0f, .opacity = 0.9f, .smoothTip = true, .smoothTipExponent = 1.5f});
    pen->penDown = state.range(0) != 0;
    runtime.Step(2);  // set-up, shader builds
    float x = 0;
    for (auto _ : state) {
        x = x > 0.3f ? -0.3f : x + 0.01f;
        penObject->GetTransform().SetPosition({x, 0, -2});
        runtime.Step(1);
        Device::Current()->EndFrame();
    }
    Device::Current()->Finish();
}
BENCHMARK(BM_PenFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 0);
    Engine::RenderAssets::SetContentRoot(GRINDER_CONTENT_DIR);
    RegisterPaintingTypes();
    Engine::HostOptions options;
    options.width = 540;
    options.height = 960;
    g_host = Engine::CreateHeadlessHost(options);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    TintoraPen::_MainTexture.reset();
    g_host.reset();
    return 0;
}
