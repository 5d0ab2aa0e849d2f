// Render benchmarks on the headless host (EGL, llvmpipe):
//   BM_BlitCopy / BM_BlitMaterial     a full-target blit at 512 and 1024 squared, plain copy or
//                                     through a material (second argument: 0 = Unlit/Texture, one
//                                     sample like the copy; 1 = a painting-sized shader with three
//                                     samples and nine inputs)
//   BM_BlitMaterialVsCopy             both, interleaved; counter "ratio" = material / copy
//   BM_OnePixelDetect                 a replacement-shader render into a 1 x 1 float target and
//                                     the read-back of its texel
//   BM_RenderTestFrame                one frame of the RenderTest scene at 540 x 960
// Every iteration waits for the GPU (Device::Finish), so the times include the drawing itself.
#include "platform/host/Host.h"
#include "platform/geometry/Primitives.h"
#include "platform/render/Camera.h"
#include "platform/render/Device.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderResources.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneBuilder.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>

namespace Engine {
namespace {

// Shared by all the benchmarks here: main creates it before the first one runs and resets it after
// the last, so no GL work may run outside that span. BM_RenderTestFrame also resizes it.
std::unique_ptr<Host> g_host;

// As many inputs as a painting pass reads: three textures, floats, colours and vectors.
const char* const kPaintLike = R"(@property _MainTex texture white
@property _OrigTex texture white
@property _HistTex texture black
@property _Fade float 0
@property _Opacity float 1
@property _MaxDist float 0.1
@property _PenThickness float 0.01
@property _PenColor color 1 0 0 1
@property _StampSize vector 0.25 0.25 0 0
@pass
@cull off
@ztest always
@zwrite off
@vertex
out vec2 uv;
void main() { uv = inTexCoord; gl_Position = _MatrixMVP * vec4(inPosition, 1.0); }
@fragment
uniform sampler2D _MainTex;
uniform sampler2D _OrigTex;
uniform sampler2D _HistTex;
uniform float _Fade;
uniform float _Opacity;
uniform float _MaxDist;
uniform float _PenThickness;
uniform vec4 _PenColor;
uniform vec4 _StampSize;
in vec2 uv;
out vec4 c;
void main() {
    vec4 image = texture(_MainTex, uv);
    vec4 original = texture(_OrigTex, uv);
    float h = texture(_HistTex, uv).r;
    float d = length(uv - vec2(0.5)) - _PenThickness - _StampSize.x * _MaxDist;
    float paint = clamp(-d * 100.0, 0.0, 1.0) * _Opacity * (1.0 - h);
    c = mix(mix(image, original, _Fade), _PenColor, paint);
}
)";

// Holds the inputs of a blit. Each benchmark builds one before its timed loop, which keeps pixel
// filling and shader parsing out of the measured time.
struct BlitSetup {
    std::shared_ptr<Texture2D> source;
    std::shared_ptr<Material> material;
    BlitSetup(int size, bool paintLike) {
        source = std::make_shared<Texture2D>(size, size, PixelFormat::RGBA8, false);
        // Sets a sparse grid instead of every texel: at size 512 that is 74 rows of 103 columns,
        // 7622 texels.
        for (int y = 0; y < size; y += 7)
            for (int x = 0; x < size; x += 5) source->SetPixel(x, y, Color(0.5f, 0.25f, 1.0f, 1.0f));
        source->Apply();
        if (paintLike) {
            material = std::make_shared<Material>(Shader::Parse("Bench/PaintLike", kPaintLike, "bench"));
            // The source doubles as the original image, and _HistTex stays unset, leaving it to
            // the black default its property declares. The shader samples all three textures
            // either way, so the cost of the reads is kept.
            material->SetTexture("_OrigTex", source);
        } else {
            material = std::make_shared<Material>(Shader::Find("Unlit/Texture"));
            material->SetColor(Color(1.0f, 0.9f, 0.8f, 1.0f));
        }
    }
};

// Both paths use the same source, size and target format, so a difference in time comes from the
// blit itself. Taking and releasing the temporary target is part of the timed work.
void BlitOnce(BlitSetup& s, bool throughMaterial, int size) {
    auto target = RenderTexture::GetTemporary(size, size, 0, RenderTextureFormat::RGBA8, RenderTextureReadWrite::sRGB);
    if (throughMaterial) Graphics::Blit(s.source, target, *s.material);
    else Graphics::Blit(s.source, target);
    // GL calls may return before the drawing is done. Without this wait the timer would mostly see
    // commands being queued, and unfinished work could spill into the next measurement.
    Device::Current()->Finish();
    RenderTexture::ReleaseTemporary(target);
}

void BM_BlitCopy(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    BlitSetup s(size, false);
    for (auto _ : state) BlitOnce(s, false, size);
    // An item is one pixel, 262144 per iteration at size 512, so the reported rate reads as pixels
    // per second.
    state.SetItemsProcessed(state.iterations() * size * size);
}
BENCHMARK(BM_BlitCopy)->Arg(512)->Arg(1024)->Unit(benchmark::kMicrosecond);

void BM_BlitMaterial(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    BlitSetup s(size, state.range(1) != 0);
    for (auto _ : state) BlitOnce(s, true, size);
    state.SetItemsProcessed(state.iterations() * size * size);
}
BENCHMARK(BM_BlitMaterial)->ArgsProduct({{512, 1024}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_BlitMaterialVsCopy(benchmark::State& state) {
    const int size = static_cast<int>(state.range(0));
    BlitSetup s(size, state.range(1) != 0);
    using Clock = std::chrono::steady_clock;
    double copy = 0, material = 0;
    // Copy and material blits alternate, so a change in machine speed during the run affects both
    // about equally. The benchmark's own time covers the pair; the counters split it.
    for (auto _ : state) {
        auto t0 = Clock::now();
        BlitOnce(s, false, size);
        auto t1 = Clock::now();
        BlitOnce(s, true, size);
        auto t2 = Clock::now();
        copy += std::chrono::duration<double>(t1 - t0).count();
        material += std::chrono::duration<double>(t2 - t1).count();
    }
    // Seconds summed over the run become microseconds per blit: 0.5 s over 1000 iterations gives
    // 500.
    state.counters["copy_us"] = copy / static_cast<double>(state.iterations()) * 1e6;
    state.counters["material_us"] = material / static_cast<double>(state.iterations()) * 1e6;
    // A ratio of the two totals, not a mean of per-iteration ratios, so one odd iteration weighs
    // little. A zero copy time gives 0 instead of a division by zero.
    state.counters["ratio"] = copy > 0 ? material / copy : 0;
}
BENCHMARK(BM_BlitMaterialVsCopy)->ArgsProduct({{512, 1024}, {0, 1}})->Unit(benchmark::kMicrosecond);

void BM_OnePixelDetect(benchmark::State& state) {
    Runtime runtime;
    auto cameraObject = GameObject::Create("Detect Camera");
    cameraObject->GetTransform().SetPosition({0, 0, -2});
    auto camera = cameraObject->AddComponent<Camera>();
    // The loop renders this camera explicitly through RenderWithShader.
    camera->SetEnabled(false);
    // From 2 units away, one degree covers about 0.035 units, so the single pixel looks at a small
    // patch around the quad's centre.
    camera->fieldOfView = 1.0f;
    auto quad = GameObject::Create("Surface");
    quad->AddComponent<MeshFilter>()->mesh = SharedPrimitiveMesh(PrimitiveType::Quad);
    auto material = std::make_shared<Material>(Shader::Find("Unlit/Color"));
    // The id travels from the surface's material into the replacement shader's _SurfaceID, and
    // from there to the blue channel of the texel.
    material->SetFloat("_SurfaceID", 3.0f);
    quad->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    auto detect = Shader::Parse("Bench/Detect", R"(@property _SurfaceID float 0
@pass
@vertex
out vec2 uv;
void main() { uv = inTexCoord; gl_Position = _MatrixMVP * vec4(inPosition, 1.0); }
@fragment
uniform float _SurfaceID;
in vec2 uv;
out vec4 c;
void main() { c = vec4(uv, _SurfaceID, 1.0); }
)", "bench");
    Texture2D texel(1, 1, PixelFormat::RGBA32F, false);
    float sum = 0;
    for (auto _ : state) {
        // The float format lets the id 3 survive; a normalized 8-bit target would clamp it to 1.
        auto target = RenderTexture::GetTemporary(1, 1, 16, RenderTextureFormat::RGBAFloat, RenderTextureReadWrite::Linear);
        camera->targetTexture = target;
        camera->RenderWithShader(detect, "");
        // ReadPixels takes its data from the active target, so this must come first. The target is
        // deactivated again before it goes back to the pool.
        RenderTexture::SetActive(target);
        // Reading back to the CPU has to wait for the render, so this loop needs no Finish.
        texel.ReadPixels({0, 0, 1, 1}, 0, 0);
        RenderTexture::SetActive(nullptr);
        sum += texel.GetPixel(0, 0).b;
        RenderTexture::ReleaseTemporary(target);
    }
    benchmark::DoNotOptimize(sum);
    // Checks the last texel read, so a render that missed the quad is reported as an error instead
    // of passing as a fast result. The exact comparison works because 3 is exactly representable
    // as a float.
    if (texel.GetPixel(0, 0).b != 3.0f) state.SkipWithError("the detect render did not write the surface id");
}
BENCHMARK(BM_OnePixelDetect)->Unit(benchmark::kMicrosecond);

void BM_RenderTestFrame(benchmark::State& state) {
    g_host->Resize(540, 960);
    Runtime runtime;
    RenderSystem::Install(runtime);
    // Must be set before BuildScene, which needs it to turn the asset paths in the scene file into
    // loaded resources.
    SceneBuilder::SetAssetResolver(
        [](const std::string& path, const TypeInfo* expected) { return RenderResources::Load(path, expected); });
    const std::string file = std::string(GRINDER_CONTENT_DIR) + "/Scenes/RenderTest.json";
    for (auto& root : SceneBuilder::BuildScene(SceneBuilder::ReadFile(file), file, runtime.Settings()))
        runtime.AddLive(root);
    runtime.Step(1);  // first frame: shaders build, meshes upload
    for (auto _ : state) {
        runtime.Step(1);
        Device::Current()->Finish();
    }
}
BENCHMARK(BM_RenderTestFrame)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace Engine

int main(int argc, char** argv) {
    // The final 0 keeps a value already present in the environment. The call has to precede host
    // creation, since Mesa reads the variable when the context is set up.
    setenv("MESA_GLES_VERSION_OVERRIDE", "3.0", 0);
    Engine::RenderAssets::SetContentRoot(GRINDER_CONTENT_DIR);
    Engine::RegisterRenderTypes();
    Engine::HostOptions options;
    options.width = 540;
    options.height = 960;
    Engine::g_host = Engine::CreateHeadlessHost(options);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Destroys the host here, after the last benchmark, instead of leaving it to static
    // destruction.
    Engine::g_host.reset();
    return 0;
}
