// Mip chains built on the CPU: level sizes, the area-weighted box filter per format, and the
// chain as the GPU samples it (every level present, in place, bottom row first).
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/MipChain.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "tests/platform/render/GlHarness.h"

#include <gtest/gtest.h>

#include <cstring>

namespace Engine {
namespace {

// Copies the floats' bit patterns, so the cases below compare float levels byte for byte, with no
// tolerance.
std::vector<std::uint8_t> FloatBytes(const std::vector<float>& values) {
    std::vector<std::uint8_t> bytes(values.size() * sizeof(float));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

TEST(MipChain, LevelsHalveRoundingDownToOneByOne) {
    struct Case {
        int width, height, levels;
    };
    // 96 goes 96, 48, 24, 12, 6, 3, 1, which is seven levels. A side that reaches 1 stays there
    // while the other shrinks: 3 x 5, 1 x 2, 1 x 1. Zero or negative sizes count as a single
    // level.
    const Case cases[] = {{1, 1, 1}, {256, 256, 9}, {96, 96, 7}, {128, 8, 8}, {3, 5, 3}, {0, -4, 1}};
    for (const Case& c : cases) EXPECT_EQ(MipLevelCount(c.width, c.height), c.levels) << c.width << "x" << c.height;
}

TEST(MipChain, EachLevelAveragesTheAreaItCovers) {
    struct Case {
        const char* what;
        PixelFormat format;
        int width, height;
        std::vector<std::uint8_t> pixels, expected;
    };
    // In the first case red is (0 + 255 + 255 + 0) / 4 = 127.5, rounded to 128. In the sRGB case
    // black and white average to 0.5 in light, which encodes to 188, while alpha is averaged
    // directly to 128. Five texels to two give each result 2.5 texels: (0 + 0 + 100 / 2) / 2.5 =
    // 20 and (100 / 2 + 200 + 200) / 2.5 = 180.
    const Case cases[] = {
        {"bytes round to nearest", PixelFormat::RGBA8, 2, 2,
         {0, 10, 255, 255, 255, 11, 0, 255, 255, 10, 0, 0, 0, 10, 255, 0},
         {128, 10, 128, 128}},
        {"sRGB colour averages as light, alpha as stored", PixelFormat::SRGBA8, 2, 1,
         {0, 0, 0, 0, 255, 255, 255, 255},
         {188, 188, 188, 128}},
        {"odd width: the middle texel is shared by its overlap", PixelFormat::RGB8, 5, 1,
         {0, 0, 0, 0, 0, 0, 100, 100, 100, 200, 200, 200, 200, 200, 200},
         {20, 20, 20, 180, 180, 180}},
        {"three texels to one weigh the same", PixelFormat::RGB8, 1, 3,
         {0, 3, 6, 90, 3, 6, 30, 3, 6},
         {40, 3, 6}},
        {"four floats are averaged unclamped", PixelFormat::RGBA32F, 2, 1,
         FloatBytes({-1.0f, 0.25f, 1000.0f, 1.0f, 3.0f, 0.75f, 0.0f, 0.0f}),
         FloatBytes({1.0f, 0.5f, 500.0f, 0.5f})},
        {"two floats of RG16F", PixelFormat::RG16F, 1, 2,
         FloatBytes({0.5f, 2.0f, 1.5f, 4.0f}),
         FloatBytes({1.0f, 3.0f})},
    };
    // Comparing whole vectors also checks the size of the returned level, not just its values.
    for (const Case& c : cases)
        EXPECT_EQ(NextMipLevel(c.pixels.data(), c.width, c.height, c.format), c.expected) << c.what;
}

// Reads texel (x, y) of mip level _Level into the fragment at (x, y).
const char* const kFetchLevel = R"(@property _MainTex texture black
@property _Level float 0
@pass
@cull off
@ztest always
@zwrite off
@vertex
void main() { gl_Position = vec4(inPosition, 1.0); }
@fragment
uniform sampler2D _MainTex;
uniform float _Level;
out vec4 c;
void main() { c = texelFetch(_MainTex, ivec2(gl_FragCoord.xy), int(_Level)); }
)";

using MipChainOnTheGpu = Testing::GlTest;

TEST_F(MipChainOnTheGpu, EveryLevelIsUploadedInPlace) {
    struct Case {
        int width, height;
        std::vector<int> red;                  // level 0, bottom row first
        std::vector<std::vector<int>> levels;  // the red channel expected in levels 1, 2, ...
    };
    // For 4 x 2, the left block gives (0 + 40 + 20 + 60) / 4 = 30 and the right one (80 + 120 +
    // 100 + 140) / 4 = 110, then (30 + 110) / 2 = 70. For 3 x 1, all three texels merge into (0 +
    // 90 + 30) / 3 = 40.
    const Case cases[] = {
        {4, 2, {0, 40, 80, 120, 20, 60, 100, 140}, {{30, 110}, {70}}},
        {3, 1, {0, 90, 30}, {{40}}},
    };
    // One material serves all cases; only its _Level and the blitted texture change between draws.
    Material material(Shader::Parse("Test/FetchLevel", kFetchLevel, "fetch-level"));
    for (const Case& c : cases) {
        auto texture = std::make_shared<Texture2D>(c.width, c.height, PixelFormat::RGBA8, true, true);
        // Index i runs along a row and then up, matching the bottom-row-first order of the red
        // values.
        for (int i = 0; i < c.width * c.height; ++i)
            texture->SetPixel(i % c.width, i / c.width, Color::FromBytes(static_cast<std::uint8_t>(c.red[static_cast<size_t>(i)]), 0, 0));
        texture->Apply();
        int w = c.width, h = c.height;
        for (size_t level = 0; level < c.levels.size(); ++level) {
            // These sizes must follow the same halving as the chain. The shader fetches the texel
            // at its own fragment position, so a target larger than the level would read outside
            // it.
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
            auto target = RenderTexture::GetTemporary(w, h);
            // Entry 0 of the expected levels is mip level 1, since level 0 is the input itself;
            // hence the + 1.
            material.SetFloat("_Level", static_cast<float>(level + 1));
            // Each fragment fetches exactly one texel without filtering, so a wrong value points
            // at the stored level and not at sampling.
            Graphics::Blit(texture, target, material);
            auto shot = Testing::ReadBack(target);
            for (int i = 0; i < w * h; ++i)
                EXPECT_EQ(shot->GetPixel(i % w, i / w),
                          Color::FromBytes(static_cast<std::uint8_t>(c.levels[level][static_cast<size_t>(i)]), 0, 0))
                    << c.width << "x" << c.height << " level " << level + 1 << " texel " << i;
            RenderTexture::ReleaseTemporary(target);
        }
    }
}

}  // namespace
}  // namespace Engine
