// Render textures: storage formats per colour space, the pool of temporaries, mip maps.
#include "platform/base/Log.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "tests/platform/render/GlHarness.h"

#include <gtest/gtest.h>

#include <cmath>

namespace Engine {
namespace {

using Testing::GlTest;

// One row of the storage table: a colour space, format and read/write mode, and the pixel format
// the texture must then report.
struct FormatCase {
    ColorSpace space;
    RenderTextureFormat format;
    RenderTextureReadWrite readWrite;
    PixelFormat storage;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter;
// without it the struct would be printed as raw bytes.
void PrintTo(const FormatCase& c, std::ostream* os) {
    *os << "colour space " << int(c.space) << ", format " << int(c.format) << ", read/write "
        << int(c.readWrite) << " -> storage " << int(c.storage);
}

// GlTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class RenderTextureFormatTest : public GlTest, public ::testing::WithParamInterface<FormatCase> {
protected:
    // The colour space is a global setting that GlTest::TearDown does not restore, so it is put
    // back here to keep a Linear case from changing later tests.
    void TearDown() override {
        RenderSettings::SetColorSpace(ColorSpace::Gamma);
        GlTest::TearDown();
    }
};

TEST_P(RenderTextureFormatTest, StorageFollowsFormatAndColourSpace) {
    const FormatCase& c = GetParam();
    // Set before the texture is constructed, because the expected storage depends on the colour
    // space and is checked even before Create.
    RenderSettings::SetColorSpace(c.space);
    RenderTexture rt(4, 4, 0, c.format, c.readWrite);
    EXPECT_EQ(rt.StorageFormat(), c.storage);
    EXPECT_TRUE(rt.Create());
    EXPECT_TRUE(rt.IsCreated());
}

// In the gamma space even an explicit sRGB request is stored as plain RGBA8. In the linear space
// Default means sRGB for byte formats, and Linear opts out. The float format stays as it is
// although sRGB is asked for.
INSTANTIATE_TEST_SUITE_P(
    Table, RenderTextureFormatTest,
    ::testing::Values(
        FormatCase{ColorSpace::Gamma, RenderTextureFormat::Default, RenderTextureReadWrite::Default, PixelFormat::RGBA8},
        FormatCase{ColorSpace::Gamma, RenderTextureFormat::RGBA8, RenderTextureReadWrite::sRGB, PixelFormat::RGBA8},
        FormatCase{ColorSpace::Linear, RenderTextureFormat::RGBA8, RenderTextureReadWrite::Default, PixelFormat::SRGBA8},
        FormatCase{ColorSpace::Linear, RenderTextureFormat::RGBA8, RenderTextureReadWrite::sRGB, PixelFormat::SRGBA8},
        FormatCase{ColorSpace::Linear, RenderTextureFormat::RGBA8, RenderTextureReadWrite::Linear, PixelFormat::RGBA8},
        FormatCase{ColorSpace::Linear, RenderTextureFormat::RGBAFloat, RenderTextureReadWrite::sRGB, PixelFormat::RGBA32F},
        FormatCase{ColorSpace::Gamma, RenderTextureFormat::RGHalf, RenderTextureReadWrite::Linear, PixelFormat::RG16F}));

class RenderTextureTest : public GlTest {
protected:
    // Clears the target to `value` and reads its one texel back as floats.
    static Color ClearAndRead(const std::shared_ptr<RenderTexture>& rt, const Color& value) {
        // The target stays active after the call, so a caller that draws elsewhere next must set
        // its own.
        RenderTexture::SetActive(rt);
        Graphics::ClearRenderTarget(false, true, value);
        // Reading into 32-bit floats keeps values outside [0, 1] and the rounding of half-float
        // targets visible; a byte texture would hide both.
        Texture2D out(1, 1, PixelFormat::RGBA32F, false);
        out.ReadPixels({0, 0, 1, 1}, 0, 0);
        return out.GetPixel(0, 0);
    }
    // Some tests here switch to the linear space, so the global setting is restored before the
    // common teardown.
    void TearDown() override {
        RenderSettings::SetColorSpace(ColorSpace::Gamma);
        GlTest::TearDown();
    }
};

TEST_F(RenderTextureTest, FourFloatTexturesReadExactlyThroughSamplersAndFetches) {
    // Position texels carry ids and coordinates beyond [0, 1]; a texture asked to filter still
    // reads exactly (its sampler never filters four floats, which not every GLES 3.0 device can).
    auto source = RenderTexture::GetTemporary(1, 1, 16, RenderTextureFormat::RGBAFloat, RenderTextureReadWrite::Linear);
    // A precondition of the test: if new textures did not ask for filtering, the exact read below
    // would show nothing about it.
    ASSERT_EQ(source->Filter(), FilterMode::Bilinear);
    // All four values are exact in binary, and 7 and -3 would expose clamping to [0, 1].
    const Color value(0.25f, 7.0f, -3.0f, 1.0f);
    ClearAndRead(source, value);
    auto shader = Shader::Parse("Test/ReadFloats", R"(@pass
@cull off
@ztest always
@vertex
void main() { gl_Position = vec4(inPosition, 1.0); }
@fragment
uniform sampler2D _P;
uniform float _Fetch;
out vec4 c;
void main() { c = _Fetch > 0.5 ? texelFetch(_P, ivec2(0), 0) : texture(_P, vec2(0.5)); }
)", "float reads");
    Material read(shader);
    read.SetTexture("_P", source);
    auto out = RenderTexture::GetTemporary(1, 1, 0, RenderTextureFormat::RGBAFloat, RenderTextureReadWrite::Linear);
    // 0 takes the filtered sampler path and 1 the texelFetch path; the shader switches at 0.5.
    for (float fetch : {0.0f, 1.0f}) {
        read.SetFloat("_Fetch", fetch);
        // There is no source texture to blit: the shader reads its input from _P, set on the
        // material above.
        Graphics::Blit(nullptr, out, read);
        Texture2D texel(1, 1, PixelFormat::RGBA32F, false);
        texel.ReadPixels({0, 0, 1, 1}, 0, 0);
        EXPECT_TRUE(texel.GetPixel(0, 0).Equals(value)) << (fetch > 0 ? "texelFetch" : "texture");
    }
    RenderTexture::ReleaseTemporary(source);
    RenderTexture::ReleaseTemporary(out);
}

TEST_F(RenderTextureTest, HalfFloatTargetsKeepTwoChannelsAtHalfPrecision) {
    auto rt = RenderTexture::GetTemporary(1, 1, 0, RenderTextureFormat::RGHalf, RenderTextureReadWrite::Linear);
    // Near 1/3 half floats are 1/4096 apart, so it is stored as 1365/4096 = 0.33325, off by about
    // 0.00008 and within the 0.0002 allowed. -250 is a multiple of the 0.125 step at its size and
    // survives exactly. The 0.7 and 0.3 have no channel to go to, so blue and alpha read back as 0
    // and 1.
    Color c = ClearAndRead(rt, Color(1.0f / 3.0f, -250.0f, 0.7f, 0.3f));
    EXPECT_NEAR(c.r, 1.0f / 3.0f, 2e-4f);
    EXPECT_NE(c.r, 1.0f / 3.0f) << "stored at half precision";
    EXPECT_FLOAT_EQ(c.g, -250.0f);
    EXPECT_FLOAT_EQ(c.b, 0.0f) << "no blue channel";
    EXPECT_FLOAT_EQ(c.a, 1.0f) << "no alpha channel";
}

TEST_F(RenderTextureTest, SrgbTargetsInTheLinearSpaceStoreEncodedBytes) {
    // Must come before the textures are made, since the Default read/write mode means sRGB only in
    // the linear space.
    RenderSettings::SetColorSpace(ColorSpace::Linear);
    // Byte 128 decodes to about 0.2158 in linear light. Clearing both targets to that value should
    // give 128 again where the target encodes, and the plain scaled value where it does not.
    const float linearOfHalfGrey = SrgbToLinear(128.0f / 255.0f);
    auto srgb = std::make_shared<RenderTexture>(1, 1, 0, RenderTextureFormat::RGBA8, RenderTextureReadWrite::Default);
    auto linear = std::make_shared<RenderTexture>(1, 1, 0, RenderTextureFormat::RGBA8, RenderTextureReadWrite::Linear);
    for (auto& rt : {srgb, linear}) {
        RenderTexture::SetActive(rt);
        Graphics::ClearRenderTarget(false, true, Color(linearOfHalfGrey, linearOfHalfGrey, linearOfHalfGrey, 1));
    }
    EXPECT_EQ(Testing::ReadBack(srgb)->RawData()[0], 128);
    EXPECT_EQ(Testing::ReadBack(linear)->RawData()[0], 55);  // round(0.2158 * 255)
}

TEST_F(RenderTextureTest, PoolReusesAReleasedTextureOfTheSameDescriptor) {
    auto a = RenderTexture::GetTemporary(32, 16);
    auto b = RenderTexture::GetTemporary(32, 16);
    EXPECT_NE(a, b) << "both in use";
    EXPECT_TRUE(a->IsTemporary());
    // Changed on purpose, so that the check after reuse can tell a reset texture from one handed
    // out as it was left.
    a->SetWrapMode(TextureWrapMode::Repeat);
    RenderTexture::ReleaseTemporary(a);
    EXPECT_EQ(RenderTexture::PoolFreeCount(), 1u);
    auto c = RenderTexture::GetTemporary(32, 16);
    EXPECT_EQ(c, a);
    EXPECT_EQ(c->WrapMode(), TextureWrapMode::Clamp) << "handed out with a new texture's settings";
    struct Other {
        int w, h, depth;
        RenderTextureFormat format;
        RenderTextureReadWrite rw;
    };
    // Back in the pool, so that it is free to be picked wrongly by each of the requests below.
    RenderTexture::ReleaseTemporary(c);
    // The first entry swaps width and height, which keeps the texel count equal; the others change
    // just depth, format or read/write mode.
    const Other others[] = {{16, 32, 0, RenderTextureFormat::Default, RenderTextureReadWrite::Default},
                            {32, 16, 16, RenderTextureFormat::Default, RenderTextureReadWrite::Default},
                            {32, 16, 0, RenderTextureFormat::RGBAFloat, RenderTextureReadWrite::Default},
                            {32, 16, 0, RenderTextureFormat::Default, RenderTextureReadWrite::Linear}};
    for (const Other& o : others) {
        auto d = RenderTexture::GetTemporary(o.w, o.h, o.depth, o.format, o.rw);
        EXPECT_NE(d, a);
        RenderTexture::ReleaseTemporary(d);
    }
    // The loop has released its own textures as well, so the right one has to be found among
    // several free entries.
    EXPECT_EQ(RenderTexture::GetTemporary(32, 16), a) << "still pooled";
    EXPECT_EQ(RenderTexture::GetTemporary(32, 16, 24).get()->DepthBits(), 24);
}

TEST_F(RenderTextureTest, PoolFreesTexturesUnusedForAFewFrames) {
    auto a = RenderTexture::GetTemporary(8, 8);
    RenderTexture::ReleaseTemporary(a);
    // Ticks one time fewer than the limit, so the texture must survive every pass of this loop.
    for (int frame = 1; frame < RenderTexture::kFramesBeforeFree; ++frame) {
        RenderTexture::TickPool();
        EXPECT_EQ(RenderTexture::PoolFreeCount(), 1u) << "frame " << frame;
    }
    auto again = RenderTexture::GetTemporary(8, 8);
    EXPECT_EQ(again, a) << "requested in time: kept and reused";
    RenderTexture::ReleaseTemporary(again);
    // Reuse restarts the count: after the new release it takes the full number of ticks again
    // before the texture is freed.
    for (int frame = 0; frame < RenderTexture::kFramesBeforeFree; ++frame) RenderTexture::TickPool();
    EXPECT_EQ(RenderTexture::PoolFreeCount(), 0u);
    // The test's own pointer keeps the object alive after the pool drops it. That makes this call
    // valid and also means the next request cannot get a new object at the same address.
    EXPECT_FALSE(a->IsCreated()) << "its GPU objects are gone";
    EXPECT_NE(RenderTexture::GetTemporary(8, 8), a);
}

TEST_F(RenderTextureTest, ReleasingTwiceOrANonTemporaryWarnsAndChangesNothing) {
    LogCapture log;
    // Made directly and not through the pool, so releasing it gives the first warning. The second
    // release of the temporary gives the other, and null is ignored silently.
    auto own = std::make_shared<RenderTexture>(4, 4);
    RenderTexture::ReleaseTemporary(own);
    auto temp = RenderTexture::GetTemporary(4, 4);
    RenderTexture::ReleaseTemporary(temp);
    RenderTexture::ReleaseTemporary(temp);
    RenderTexture::ReleaseTemporary(nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (std::vector<std::string>{"RenderTexture::ReleaseTemporary: not a temporary render texture",
                                        "RenderTexture::ReleaseTemporary: texture was already released"}));
    // A second entry for the same texture would let two later requests receive it at the same
    // time.
    EXPECT_EQ(RenderTexture::PoolFreeCount(), 1u);
}

TEST_F(RenderTextureTest, ADetachedTemporaryLeavesThePoolAndLivesWhileItIsHeld) {
    LogCapture log;
    // Taken as a baseline, so the check after detaching compares against the count before the
    // request.
    const size_t inUse = RenderTexture::PoolInUseCount();
    auto shown = RenderTexture::GetTemporary(8, 8);
    RenderTexture::SetActive(shown);
    Graphics::ClearRenderTarget(false, true, Color(0, 1, 0, 1));
    ASSERT_TRUE(RenderTexture::DetachTemporary(shown));
    EXPECT_FALSE(shown->IsTemporary());
    EXPECT_EQ(RenderTexture::PoolInUseCount(), inUse) << "no longer counted";
    RenderTexture::ReleaseTemporary(shown);  // nor taken back
    EXPECT_EQ(RenderTexture::PoolFreeCount(), 0u);
    // Runs one tick past the limit and then clears the pool, so both ways in which the pool frees
    // textures are tried on the detached one.
    for (int frame = 0; frame <= RenderTexture::kFramesBeforeFree; ++frame) RenderTexture::TickPool();
    RenderTexture::ClearPool();
    auto other = RenderTexture::GetTemporary(8, 8);
    EXPECT_NE(other, shown) << "never handed out again";
    RenderTexture::SetActive(other);
    // Fills the new texture with another colour: if the two shared storage, the detached one would
    // no longer read green.
    Graphics::ClearRenderTarget(false, true, Color(1, 0, 0, 1));
    EXPECT_TRUE(shown->IsCreated());
    EXPECT_EQ(Testing::ReadBack(shown)->GetPixel(4, 4), Color(0, 1, 0, 1)) << "its pixels stay as they were";
    RenderTexture::ReleaseTemporary(other);

    std::weak_ptr<RenderTexture> gone = shown;
    // The test's pointer must be the last one here. Making the other texture active replaced this
    // one as the target, and the pool gave up its hold when it was detached.
    shown.reset();
    EXPECT_TRUE(gone.expired()) << "freed with its last holder";

    // Only a temporary in use can be detached.
    auto released = RenderTexture::GetTemporary(8, 8);
    // Already back in the pool, so it is a temporary but not in use; the texture in the next check
    // was never a temporary. Each refusal logs one warning, hence the 2.
    RenderTexture::ReleaseTemporary(released);
    EXPECT_FALSE(RenderTexture::DetachTemporary(released));
    EXPECT_FALSE(RenderTexture::DetachTemporary(std::make_shared<RenderTexture>(4, 4)));
    EXPECT_EQ(log.Count(LogLevel::Warning, "RenderTexture::DetachTemporary: not a temporary render texture in use"), 2u);
    // The count is 1 and not 2 because the request above reused the 8 x 8 texture released earlier
    // in this test.
    EXPECT_EQ(RenderTexture::PoolFreeCount(), 1u) << "the released one stays pooled";
}

TEST_F(RenderTextureTest, ReleasingTheActiveTemporaryMakesTheScreenActive) {
    auto temp = RenderTexture::GetTemporary(4, 4);
    RenderTexture::SetActive(temp);
    // The released texture may be handed to someone else, so it must not stay the target of later
    // draws.
    RenderTexture::ReleaseTemporary(temp);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
}

TEST_F(RenderTextureTest, MipMapsSwitchOnlyWhileReleased) {
    LogCapture log;
    auto rt = RenderTexture::GetTemporary(16, 16);
    // The mip setting can change only while the GPU objects are gone, so the order is Release,
    // set, Create.
    rt->Release();
    rt->SetUseMipMap(true);
    ASSERT_TRUE(rt->Create());
    EXPECT_TRUE(rt->UseMipMap());
    rt->SetUseMipMap(false);
    EXPECT_TRUE(rt->UseMipMap()) << "ignored on a created texture";
    // The single error comes from the refused switch on the created texture; the settings made
    // after Release log none.
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    rt->Release();
    rt->SetUseMipMap(false);
    ASSERT_TRUE(rt->Create());
    EXPECT_FALSE(rt->UseMipMap());
    RenderTexture::ReleaseTemporary(rt);
}

TEST_F(RenderTextureTest, DiscardingKeepsTheActiveTarget) {
    auto a = RenderTexture::GetTemporary(2, 2);
    auto b = RenderTexture::GetTemporary(2, 2);
    RenderTexture::SetActive(a);
    Graphics::ClearRenderTarget(false, true, Color(0, 1, 0, 1));
    // If discarding b left it bound, the red clear below would land in b and a would still read
    // green.
    b->DiscardContents();
    // Drawing after the discard still lands in the active target, a.
    Graphics::ClearRenderTarget(false, true, Color(1, 0, 0, 1));
    EXPECT_EQ(Testing::ReadBack(a)->GetPixel(1, 1), Color(1, 0, 0, 1));
}

}  // namespace
}  // namespace Engine
