// Cameras with renderers in a running scene: frustum planes, culling by layer, order of cameras
// and queues, replacement-shader renders into a float target, renderer materials and bounds.
#include "platform/base/Log.h"
#include "platform/geometry/Primitives.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "tests/platform/render/GlHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Engine {
namespace {

using Testing::ReadBack;

// Runs each test in a scene with the render system installed. Tests either step the runtime, which
// renders the enabled cameras, or disable a camera and render it by hand.
class CameraTest : public Testing::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        runtime = std::make_unique<Runtime>();
        RenderSystem::Install(*runtime);
        unlit = Shader::Find("Unlit/Color");
        // A fatal failure in SetUp makes the test framework skip the test body, so MakeObject can
        // rely on unlit being set.
        ASSERT_TRUE(unlit);
    }
    void TearDown() override {
        // The runtime is released before the GL harness shuts down, so the scene's objects and
        // their render resources go while the harness is still up.
        runtime.reset();
        GlTest::TearDown();
    }

    // The camera starts out enabled and without a target texture, so a runtime step draws it to
    // the screen unless the test changes that. With zero angles it looks along +z.
    std::shared_ptr<Camera> MakeCamera(const Vector3& position, const Vector3& euler = Vector3(0)) {
        auto go = GameObject::Create("Camera");
        go->GetTransform().SetPosition(position);
        go->GetTransform().SetEulerAngles(euler);
        return go->AddComponent<Camera>();
    }

    std::shared_ptr<MeshRenderer> MakeObject(PrimitiveType type, const Vector3& position, const Color& color,
                                             int layer = 0) {
        auto go = GameObject::Create("Object");
        go->GetTransform().SetPosition(position);
        go->SetLayer(layer);
        go->AddComponent<MeshFilter>()->mesh = SharedPrimitiveMesh(type);
        auto renderer = go->AddComponent<MeshRenderer>();
        // Each object gets its own material, so changing a colour, float, queue or shader through
        // SharedMaterial affects that object alone.
        auto m = std::make_shared<Material>(unlit);
        m->SetColor(color);
        renderer->SetSharedMaterial(m);
        return renderer;
    }

    std::unique_ptr<Runtime> runtime;
    std::shared_ptr<Shader> unlit;
};

TEST_F(CameraTest, FrustumPlanesOfATurnedCamera) {
    // Turned 90 degrees about y, the camera looks along +x; 90 degrees wide and high.
    auto camera = MakeCamera({0, 0, 0}, {0, 90, 0});
    // With 90 degrees of view each side plane is 45 degrees from the viewing direction, so its
    // normal has components of size 1/sqrt(2), about 0.707.
    camera->fieldOfView = 90.0f;
    camera->SetAspect(1.0f);
    camera->nearClipPlane = 1.0f;
    camera->farClipPlane = 10.0f;
    FrustumPlanes p = camera->CalculateFrustumPlanes();
    const float s = 1.0f / std::sqrt(2.0f);
    // Looking along +x with y up, the camera's right is -z.
    EXPECT_NEAR(p[FrustumLeft].normal.x, s, 1e-5f);
    EXPECT_NEAR(p[FrustumLeft].normal.z, -s, 1e-5f);
    EXPECT_NEAR(p[FrustumRight].normal.z, s, 1e-5f);
    EXPECT_NEAR(p[FrustumNear].normal.x, 1.0f, 1e-5f);
    // Normals point into the frustum, and a point on a plane satisfies dot(normal, point) +
    // distance = 0. For the near plane at x = 1 that is 1 * 1 - 1 = 0, and for the far plane at x
    // = 10 it is -1 * 10 + 10 = 0.
    EXPECT_NEAR(p[FrustumNear].distance, -1.0f, 1e-5f);
    EXPECT_NEAR(p[FrustumFar].normal.x, -1.0f, 1e-5f);
    EXPECT_NEAR(p[FrustumFar].distance, 10.0f, 1e-4f);
    // The inward normal of the top plane points down, hence the negative y.
    EXPECT_NEAR(p[FrustumTop].normal.y, -s, 1e-5f);
}

TEST_F(CameraTest, OnlyLayersOfTheCullingMaskAreDrawn) {
    auto camera = MakeCamera({0, 0, -5});
    camera->targetTexture = RenderTexture::GetTemporary(32, 32, 24);
    camera->backgroundColor = Color(0, 0, 0, 1);
    MakeObject(PrimitiveType::Cube, {-1, 0, 0}, Color(1, 0, 0, 1), 0);
    MakeObject(PrimitiveType::Cube, {1, 0, 0}, Color(0, 1, 0, 1), 8);
    // The mask has one bit per layer. Bit 8 alone admits the green cube and leaves out the red one
    // on layer 0.
    camera->SetCullingMask(1u << 8);
    camera->Render();
    auto image = ReadBack(camera->targetTexture);
    // Columns 8 and 23 mirror each other about the centre of the 32-pixel image, as the cubes do
    // about x = 0. The green hit at 23 shows that 8 would have hit the red cube had it been drawn.
    EXPECT_EQ(image->GetPixel(8, 16), Color(0, 0, 0, 1)) << "layer 0 left out";
    EXPECT_EQ(image->GetPixel(23, 16), Color(0, 1, 0, 1)) << "layer 8 drawn on the right";
}

TEST_F(CameraTest, CamerasRenderByDepthAndQueuesOrderDraws) {
    // Second camera (depth 1) clears only depth and draws a red quad over the first's green one.
    auto back = MakeCamera({0, 0, -3});
    back->depth = 0;
    back->SetCullingMask(1u << 0);
    back->backgroundColor = Color(0, 0, 1, 1);
    auto front = MakeCamera({0, 0, -3});
    front->depth = 1;
    // Only depth is cleared, so the first camera's colours stay. Resetting depth is also what lets
    // the red quad at z = 1 show over the green one at z = 0.
    front->clearFlags = CameraClearFlags::Depth;
    front->SetCullingMask(1u << 9);
    MakeObject(PrimitiveType::Quad, {0, 0, 0}, Color(0, 1, 0, 1), 0);
    MakeObject(PrimitiveType::Quad, {0.25f, 0, 1}, Color(1, 0, 0, 1), 9);  // behind, but a later camera
    // Created first but queued later: the overlay quad is drawn last although it is farther.
    auto late = MakeObject(PrimitiveType::Quad, {-0.25f, 0, 2}, Color(1, 1, 0, 1), 0);
    late->SharedMaterial()->SetRenderQueue(RenderQueue::Overlay);
    auto ztestAlways = Shader::Parse("Test/Always", R"(@property _Color color 1 1 1 1
@pass
@ztest always
@vertex
void main() { gl_Position = _MatrixMVP * vec4(inPosition, 1.0); }
@fragment
uniform vec4 _Color;
out vec4 c;
void main() { c = _Color; }
)", "test");
    // The colour and the render queue were set under the old shader, so the yellow overlay is
    // drawn last only if both survive the change of shader. The new shader ignores depth because
    // the quad is 5 units from the camera and the green one only 3.
    late->SharedMaterial()->SetShader(ztestAlways);
    runtime->Step(1);
    auto screen = ReadBack(nullptr);
    const int w = screen->Width(), h = screen->Height();
    EXPECT_EQ(screen->GetPixel(w / 2 + 2, h / 2), Color(1, 0, 0, 1)) << "the depth-1 camera drew last";
    // Left of the red quad the green and yellow ones overlap, so this pixel shows which of those
    // two was drawn last.
    EXPECT_EQ(screen->GetPixel(w / 2 - 6, h / 2), Color(1, 1, 0, 1)) << "overlay queue drawn last";
    // A corner that no quad covers. It stays blue only if the second camera leaves the colour
    // alone.
    EXPECT_EQ(screen->GetPixel(1, 1), Color(0, 0, 1, 1)) << "background of the first camera";
}

// Writes the object's "_SurfaceID" and the texture coordinate into a float target.
const char* const kDetect = R"(@tag RenderType Opaque
@property _SurfaceID float -1
@pass
@cull off
@vertex
out vec2 uv;
void main() { uv = inTexCoord; gl_Position = _MatrixMVP * vec4(inPosition, 1.0); }
@fragment
uniform float _SurfaceID;
in vec2 uv;
out vec4 c;
void main() { c = vec4(uv, _SurfaceID, 1.0); }
)";

TEST_F(CameraTest, ReplacementShaderRenderReadsBackTheValueWrittenIntoAFloatTexel) {
    auto camera = MakeCamera({0, 0, -2});
    camera->SetEnabled(false);  // renders only when asked
    // At distance 2 the view is about 2 * 2 * tan(0.5 degrees) = 0.035 units high, so the texture
    // coordinate hardly varies across the pixel and reads as 0.5.
    camera->fieldOfView = 1.0f;  // a narrow view: the quad's centre fills the one pixel
    camera->backgroundColor = Color(0, 0, 0, 0);
    auto target = RenderTexture::GetTemporary(1, 1, 16, RenderTextureFormat::RGBAFloat, RenderTextureReadWrite::Linear);
    camera->targetTexture = target;
    auto quad = MakeObject(PrimitiveType::Quad, {0, 0, 0}, Color(1, 1, 1, 1));
    // The value is set on the object's own material, while the shader that reads it is the
    // replacement. Its default there is -1, so reading 7 proves that the object's value was used.
    quad->SharedMaterial()->SetFloat("_SurfaceID", 7.0f);
    auto detect = Shader::Parse("Test/Detect", kDetect, "detect");
    camera->RenderWithShader(detect, "");
    // ReadPixels copies from the active render target, so the target must be made active first.
    RenderTexture::SetActive(target);
    Texture2D texel(1, 1, PixelFormat::RGBA32F, false);
    texel.ReadPixels({0, 0, 1, 1}, 0, 0);
    Color c = texel.GetPixel(0, 0);
    EXPECT_NEAR(c.r, 0.5f, 0.01f);
    EXPECT_NEAR(c.g, 0.5f, 0.01f);
    // An 8-bit target would have clamped 7 to 1; the float format keeps it.
    EXPECT_FLOAT_EQ(c.b, 7.0f) << "the object's own material value, unclamped";
    EXPECT_FLOAT_EQ(c.a, 1.0f);
}

TEST_F(CameraTest, ATaggedReplacementSkipsObjectsWithoutTheTagValue) {
    auto camera = MakeCamera({0, 0, -2});
    camera->SetEnabled(false);
    camera->fieldOfView = 1.0f;
    // The background has alpha 0 and the replacement writes alpha 1, so alpha alone tells whether
    // the quad was drawn.
    camera->backgroundColor = Color(0, 0, 0, 0);
    camera->targetTexture = RenderTexture::GetTemporary(1, 1, 16, RenderTextureFormat::RGBAFloat, RenderTextureReadWrite::Linear);
    auto quad = MakeObject(PrimitiveType::Quad, {0, 0, 0}, Color(1, 1, 1, 1));
    auto detect = Shader::Parse("Test/Detect", kDetect, "detect");
    // Renders again on each call, so the second reading starts from a cleared target and cannot
    // show the first one's result. The active target is put back afterwards.
    auto read = [&] {
        camera->RenderWithShader(detect, "RenderType");
        auto previous = RenderTexture::GetActive();
        RenderTexture::SetActive(camera->targetTexture);
        Texture2D t(1, 1, PixelFormat::RGBA32F, false);
        t.ReadPixels({0, 0, 1, 1}, 0, 0);
        RenderTexture::SetActive(previous);
        return t.GetPixel(0, 0);
    };
    EXPECT_FLOAT_EQ(read().a, 1.0f) << "Unlit/Color is RenderType Opaque, as is the replacement";
    // In a replacement render this shader's own output does not matter. It is here for its missing
    // RenderType tag, which leaves nothing to match against the replacement's Opaque.
    auto untagged = Shader::Parse("Test/Untagged", "@pass\n@vertex\nvoid main() { gl_Position = vec4(0.0); }\n"
                                                   "@fragment\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n", "t");
    quad->SharedMaterial()->SetShader(untagged);
    EXPECT_FLOAT_EQ(read().a, 0.0f) << "no RenderType tag: skipped";
}

TEST_F(CameraTest, RendererMaterialsAreCopiedOnceAndBoundsFollowTheTransform) {
    auto renderer = MakeObject(PrimitiveType::Cube, {1, 2, 3}, Color(1, 0, 0, 1));
    // Fetched before Materials makes its copies, so this is the material assigned in MakeObject.
    auto shared = renderer->SharedMaterial();
    auto instances = renderer->Materials();
    ASSERT_EQ(instances.size(), 1u);
    EXPECT_NE(instances[0], shared);
    EXPECT_EQ(renderer->Materials()[0], instances[0]) << "copied once";
    instances[0]->SetColor(Color(0, 1, 0, 1));
    // The shared material stays red although the renderer's copy was turned green, so other users
    // of it would not change colour.
    EXPECT_EQ(shared->GetColor(), Color(1, 0, 0, 1));
    renderer->GetTransform().SetLocalScale({2, 1, 4});
    Bounds b = renderer->WorldBounds();
    EXPECT_EQ(b.center, Vector3(1, 2, 3));
    // The unit cube's half size of 0.5 is multiplied by the scale (2, 1, 4), giving (1, 0.5, 2).
    // The centre stays at the object's position.
    EXPECT_EQ(b.extents, Vector3(1, 0.5f, 2));
}

TEST_F(CameraTest, TheFramePassesTimeForThePool) {
    auto temp = RenderTexture::GetTemporary(4, 4);
    RenderTexture::ReleaseTemporary(temp);
    // Checks both sides of the limit: one frame short of it the released texture is still in the
    // pool, and the next frame frees it. The test never advances the pool itself, so the runtime's
    // steps must do it.
    runtime->Step(RenderTexture::kFramesBeforeFree - 1);
    EXPECT_EQ(RenderTexture::PoolFreeCount(), 1u);
    runtime->Step(1);
    EXPECT_EQ(RenderTexture::PoolFreeCount(), 0u);
}

TEST_F(CameraTest, MainIsTheFirstEnabledCameraTaggedMainCamera) {
    auto a = MakeCamera({0, 0, 0});
    auto b = MakeCamera({0, 0, 0});
    EXPECT_EQ(Camera::Main(), nullptr);
    // The second camera gets the tag, so returning the first one created would not pass.
    b->Owner().SetTag("MainCamera");
    EXPECT_EQ(Camera::Main(), b);
    b->SetEnabled(false);
    EXPECT_EQ(Camera::Main(), nullptr);
    // Two cameras exist and b is disabled, so the list counts enabled cameras only.
    EXPECT_EQ(Camera::AllCameras().size(), 1u);
}

}  // namespace
}  // namespace Engine
