// Blits: the plain copy, scale and offset, and blits through materials with several passes.
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "tests/platform/render/GlHarness.h"

#include <gtest/gtest.h>

namespace Engine {
namespace {

using Testing::GlTest;
using Testing::ReadBack;

// Pass 0 writes the red channel of _MainTex scaled by _Gain; pass 1 adds 0.5 green on top.
const char* const kTwoPass = R"(@property _MainTex texture black
@property _Gain float 1
@common
uniform sampler2D _MainTex;
uniform float _Gain;
@pass Base
@cull off
@ztest always
@vertex
out vec2 uv;
void main() { uv = inTexCoord; gl_Position = vec4(inPosition, 1.0); }
@fragment
in vec2 uv;
out vec4 c;
void main() { c = vec4(texture(_MainTex, uv).r * _Gain, 0.0, 0.0, 1.0); }
@pass Add
@cull off
@ztest always
@blend One One
@vertex
void main() { gl_Position = vec4(inPosition, 1.0); }
@fragment
out vec4 c;
void main() { c = vec4(0.0, 128.0 / 255.0, 0.0, 0.0); }
)";

// Makes a texture in which every texel has the same colour, so a test can sample it anywhere and
// expect one value. Mipmaps or filtering cannot change the result.
std::shared_ptr<Texture2D> Solid(const Color& c, int w = 2, int h = 2) {
    auto t = std::make_shared<Texture2D>(w, h, PixelFormat::RGBA8, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->SetPixel(x, y, c);
    t->Apply();
    return t;
}

// Gives each test a fresh two-pass material, with _Gain at its default of 1, and a 4 x 4 target.
class BlitTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        material = std::make_shared<Material>(Shader::Parse("Test/TwoPass", kTwoPass, "two-pass"));
        target = RenderTexture::GetTemporary(4, 4);
    }
    // Makes target active as a side effect, since the clear acts on the active target. Clearing
    // alpha to 0 as well lets a test tell pass 0, which writes alpha 1, from pass 1, which adds
    // none.
    void Clear() {
        RenderTexture::SetActive(target);
        Graphics::ClearRenderTarget(false, true, Color(0, 0, 0, 0));
    }
    std::shared_ptr<Material> material;
    std::shared_ptr<RenderTexture> target;
};

TEST_F(BlitTest, AllPassesDrawInOrderWithTheSourceAsMainTex) {
    auto previous = Solid(Color(0, 0, 0, 1));
    // The earlier texture is black, so if the blit kept using it the red channel would read 0
    // instead of 200.
    material->SetMainTexture(previous);
    auto source = Solid(Color::FromBytes(200, 0, 0, 255));
    Clear();
    Graphics::Blit(source, target, *material);
    EXPECT_EQ(material->MainTexture(), source) << "the source replaced the material's main texture";
    EXPECT_EQ(RenderTexture::GetActive(), target);
    // Pass 0 writes (200, 0, 0, 255), then pass 1 adds (0, 128, 0, 0) through its One One blend.
    // Without the blend, or with the passes swapped, one of the two colours would be lost.
    EXPECT_EQ(ReadBack(target)->GetPixel(3, 3), Color::FromBytes(200, 128, 0, 255));
}

TEST_F(BlitTest, APassIndexDrawsOnlyThatPass) {
    auto source = Solid(Color::FromBytes(200, 0, 0, 255));
    material->SetFloat("_Gain", 0.5f);
    Clear();
    Graphics::Blit(source, target, *material, 0);
    // 200 * 0.5 = 100, and green stays 0 because pass 1 did not run.
    EXPECT_EQ(ReadBack(target)->GetPixel(0, 0), Color::FromBytes(100, 0, 0, 255));
    Clear();
    Graphics::Blit(source, target, *material, 1);
    // Red and alpha of 0 show that pass 0 was left out: the additive pass ran alone on the cleared
    // target.
    EXPECT_EQ(ReadBack(target)->GetPixel(0, 0), Color::FromBytes(0, 128, 0, 0));
}

TEST_F(BlitTest, PlainCopyIsExactAndScaleOffsetMoveTheSource) {
    auto source = std::make_shared<Texture2D>(4, 1, PixelFormat::RGBA8, false);
    // The red values are 10, 70, 130 and 190, all different, so a shifted or mirrored texel shows
    // up.
    for (int x = 0; x < 4; ++x) source->SetPixel(x, 0, Color::FromBytes(static_cast<uint8_t>(10 + 60 * x), 7, 9, 255));
    // Point filtering keeps neighbouring texels from blending, which the byte-for-byte comparison
    // below depends on.
    source->SetFilter(FilterMode::Point);
    source->Apply();
    auto strip = RenderTexture::GetTemporary(4, 1);
    Graphics::Blit(source, strip);
    EXPECT_EQ(ReadBack(strip)->RawData(), source->RawData());
    // u' = -u + 1 mirrors the strip.
    Graphics::Blit(source, strip, Vector2(-1, 1), Vector2(1, 0));
    auto mirrored = ReadBack(strip);
    // The centre of pixel 0 has u = 0.125, which maps to 0.875, the centre of texel 3.
    for (int x = 0; x < 4; ++x) EXPECT_EQ(mirrored->GetPixel(x, 0), source->GetPixel(3 - x, 0)) << x;
}

TEST_F(BlitTest, BlittingATextureOntoItselfReadsTheOldContents) {
    auto source = Solid(Color::FromBytes(60, 0, 0, 255), 4, 4);
    Graphics::Blit(source, target);
    material->SetFloat("_Gain", 2.0f);
    // Source and destination are the same texture. OpenGL leaves sampling from the texture being
    // drawn into undefined, so the blit has to read the contents from before the draw: 60 * 2 =
    // 120.
    Graphics::Blit(target, target, *material, 0);
    EXPECT_EQ(ReadBack(target)->GetPixel(2, 2), Color::FromBytes(120, 0, 0, 255));
}

TEST_F(BlitTest, ANullDestinationIsTheScreen) {
    // Another target is made active first, so the null checked below must come from the blit
    // itself.
    RenderTexture::SetActive(target);
    Graphics::Blit(Solid(Color(0, 1, 0, 1)), nullptr);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
    EXPECT_EQ(ReadBack(nullptr)->GetPixel(20, 40), Color(0, 1, 0, 1));
}

TEST_F(BlitTest, EveryInputKeepsItsTextureWhenAnotherIsBroughtUpToDate) {
    // Several samplers in both stages; each texture's sampler or pixels changed since it was last
    // bound, so binding one brings it up to date while the others are bound.
    auto shader = Shader::Parse("Test/FourInputs", R"(@pass
@cull off
@ztest always
@vertex
uniform sampler2D _A;
uniform sampler2D _B;
flat out vec2 ab;
void main() {
    ab = vec2(texelFetch(_A, ivec2(0), 0).r, texelFetch(_B, ivec2(0), 0).g);
    gl_Position = vec4(inPosition, 1.0);
}
@fragment
uniform sampler2D _C;
uniform sampler2D _D;
flat in vec2 ab;
out vec4 c;
void main() { c = vec4(ab, texture(_C, vec2(0.5)).b, texture(_D, vec2(0.5)).a); }
)", "four inputs");
    Material four(shader);
    // Each input is 1 in just the channel the shader reads from it: a red, b green, and further
    // down c blue and d alpha. A texture bound to the wrong sampler therefore puts a 0 in one
    // channel. If _C sampled a, for instance, blue would be 0 instead of 1.
    auto a = Solid(Color(1, 0, 0, 0)), b = Solid(Color(0, 1, 0, 0));
    auto c = RenderTexture::GetTemporary(2, 2), d = RenderTexture::GetTemporary(2, 2);
    RenderTexture::SetActive(c);
    Graphics::ClearRenderTarget(false, true, Color(0, 0, 1, 0));
    RenderTexture::SetActive(d);
    Graphics::ClearRenderTarget(false, true, Color(0, 0, 0, 1));
    four.SetTexture("_A", a);
    four.SetTexture("_B", b);
    four.SetTexture("_C", c);
    four.SetTexture("_D", d);
    // The second round repeats the changes when all four textures have already been bound once by
    // a draw.
    for (int round = 0; round < 2; ++round) {
        a->SetWrapMode(TextureWrapMode::Repeat);
        b->Apply();
        c->SetFilter(FilterMode::Point);
        d->SetWrapMode(TextureWrapMode::Mirror);
        Clear();
        // No source is passed, so the inputs are the four textures set on the material.
        Graphics::Blit(nullptr, target, four);
        EXPECT_EQ(ReadBack(target)->GetPixel(1, 1), Color(1, 1, 1, 1)) << "round " << round;
    }
    RenderTexture::ReleaseTemporary(c);
    RenderTexture::ReleaseTemporary(d);
}

}  // namespace
}  // namespace Engine
