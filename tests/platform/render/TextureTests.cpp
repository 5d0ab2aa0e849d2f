// 2D textures: pixel access, PNG encoding and decoding, read-back orientation and formats.
#include "platform/base/Errors.h"
#include "platform/base/Log.h"
#include "platform/render/Graphics.h"
#include "platform/render/Png.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"
#include "tests/platform/render/GlHarness.h"
#include "tests/platform/render/PngSamples.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <fstream>

namespace Engine {
namespace {

using Testing::DeclaredPng;
using Testing::GlTest;

// A 2 x 2 texture: bottom row red, green; top row blue, white (half transparent).
std::shared_ptr<Texture2D> Corners() {
    auto t = std::make_shared<Texture2D>(2, 2, PixelFormat::RGBA8, false);
    t->SetPixel(0, 0, Color(1, 0, 0, 1));
    t->SetPixel(1, 0, Color(0, 1, 0, 1));
    t->SetPixel(0, 1, Color(0, 0, 1, 1));
    t->SetPixel(1, 1, Color::FromBytes(255, 255, 255, 128));
    // Point filtering keeps the four colours apart when the texture is blitted to a target;
    // blending between neighbours would change the values read back.
    t->SetFilter(FilterMode::Point);
    // Blit draws the GPU copy, which takes in SetPixel changes at this call. The helper also
    // serves a Png test that does not use GlTest, so it has to work without that fixture.
    t->Apply();
    return t;
}

TEST(Texture2DPixels, WrapModesResolveOutsideCoordinates) {
    Texture2D t(4, 1, PixelFormat::RGBA8, false);
    // Red holds ten times the column, so the colour that comes back tells which column was read.
    for (int x = 0; x < 4; ++x) t.SetPixel(x, 0, Color::FromBytes(static_cast<uint8_t>(x * 10), 0, 0));
    struct Case {
        TextureWrapMode mode;
        int x;
        int expected;
    };
    // Worked for width 4: Repeat takes 5 to 5 - 4 = 1 and -1 to 3, and Clamp stops at 0 and 3.
    // Mirror repeats the edge column, running 0 1 2 3 3 2 1 0, so 4 gives 3, 6 gives 1 and -1
    // gives 0.
    const Case cases[] = {{TextureWrapMode::Repeat, 5, 1}, {TextureWrapMode::Repeat, -1, 3},
                          {TextureWrapMode::Clamp, 9, 3},  {TextureWrapMode::Clamp, -4, 0},
                          {TextureWrapMode::Mirror, 4, 3}, {TextureWrapMode::Mirror, 6, 1},
                          {TextureWrapMode::Mirror, -1, 0}};
    for (const Case& c : cases) {
        t.SetWrapMode(c.mode);
        EXPECT_EQ(t.GetPixel(c.x, 0), Color::FromBytes(static_cast<uint8_t>(c.expected * 10), 0, 0)) << "x=" << c.x;
    }
}

TEST(Texture2DPixels, EightBitChannelsRoundAndFloatsAreKept) {
    Texture2D bytes(1, 1, PixelFormat::RGBA8, false);
    bytes.SetPixel(0, 0, Color(0.5f, 1.5f, -1.0f, 0.25f));
    // round(clamp01(c) * 255): 127.5 -> 128 (ties to even), 63.75 -> 64.
    EXPECT_TRUE(bytes.GetPixel(0, 0).Equals(Color::FromBytes(128, 255, 0, 64)));
    Texture2D floats(1, 1, PixelFormat::RGBA32F, false);
    floats.SetPixel(0, 0, Color(0.1f, -2.0f, 1000.0f, 0.5f));
    EXPECT_TRUE(floats.GetPixel(0, 0).Equals(Color(0.1f, -2.0f, 1000.0f, 0.5f)));
    // A list longer than the texture's one pixel is refused.
    EXPECT_THROW(bytes.SetPixels(std::vector<Color>(2)), IndexError);
}

// Decodes a PNG without any flip: rows as stored in the file, top row first.
std::vector<std::uint8_t> FileRows(const std::vector<std::uint8_t>& png, int& w, int& h) {
    // The simplified libpng reader wants the struct zeroed and its version set before the first
    // call.
    png_image image;
    std::memset(&image, 0, sizeof(image));
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, png.data(), png.size()));
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which works from it. RGBA is 4 bytes a pixel, so a 2 x 2 file needs 16
    // bytes.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> rows(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows from the top down, so the file's own row order
    // is kept.
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, rows.data(), 0, nullptr));
    w = static_cast<int>(image.width);
    h = static_cast<int>(image.height);
    return rows;
}

TEST(Png, EncodingPutsTheBottomRowLastAndDecodingRestoresIt) {
    auto t = Corners();
    std::vector<std::uint8_t> png = t->EncodeToPNG();
    ASSERT_FALSE(png.empty());
    int w = 0, h = 0;
    std::vector<std::uint8_t> rows = FileRows(png, w, h);
    ASSERT_EQ(w, 2);
    ASSERT_EQ(h, 2);
    // File row 0 is the texture's top row (blue, half-transparent white).
    const std::uint8_t top[8] = {0, 0, 255, 255, 255, 255, 255, 128};
    const std::uint8_t bottom[8] = {255, 0, 0, 255, 0, 255, 0, 255};
    EXPECT_EQ(std::memcmp(rows.data(), top, 8), 0);
    EXPECT_EQ(std::memcmp(rows.data() + 8, bottom, 8), 0);

    Texture2D back(1, 1);
    ASSERT_TRUE(back.LoadImage(png));
    EXPECT_EQ(back.Width(), 2);
    EXPECT_EQ(back.Format(), PixelFormat::RGBA8);
    EXPECT_EQ(back.RawData(), t->RawData());
}

TEST(Png, RgbTexturesGiveRgbFilesAndBadDataChangesNothing) {
    Texture2D rgb(3, 1, PixelFormat::RGB8, false);
    rgb.SetPixel(2, 0, Color(0, 1, 0, 1));
    auto png = rgb.EncodeToPNG();
    ASSERT_GT(png.size(), 26u);
    // The 8-byte signature, 4-byte length and 4-byte chunk type put the header data at offset 16;
    // width, height and bit depth take 4 + 4 + 1 bytes, so the colour type is at 25.
    EXPECT_EQ(png[25], 2) << "colour type in the header: 2 = RGB";
    Texture2D t(5, 7);
    EXPECT_FALSE(t.LoadImage({1, 2, 3, 4}));
    EXPECT_FALSE(t.LoadImage({}));
    EXPECT_EQ(t.Width(), 5);
    EXPECT_EQ(t.Height(), 7);
    // Capturing starts after the failed loads, so the count is for the float texture alone: it
    // cannot be encoded and gives an empty result with one error.
    LogCapture log;
    Texture2D floats(1, 1, PixelFormat::RGBA32F, false);
    EXPECT_TRUE(floats.EncodeToPNG().empty());
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
}

TEST(Png, MissingAndBrokenFilesNameTheFile) {
    const std::string missing = ::testing::TempDir() + "no-such-texture.png";
    try {
        Texture2D::LoadFile(missing);
        FAIL() << "no exception";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find(missing), std::string::npos) << e.what();
    }
    const std::string broken = ::testing::TempDir() + "broken-texture.png";
    std::ofstream(broken) << "not a png";
    EXPECT_THROW(Texture2D::LoadFile(broken), ContentError);
}

TEST(Png, DeclaredSizesAreCheckedBeforeAnyPixelBufferExists) {
    struct Case {
        std::uint32_t width, height;
        const char* error;
    } cases[] = {
        {16384, 16384, "image too large: 16384 x 16384 pixels (the limit is 8192 on a side and 16777216 pixels in all)"},
        {8193, 1, "image too large: 8193 x 1 pixels"},
        {1, 8193, "image too large: 1 x 8193 pixels"},
        {4097, 4096, "image too large: 4097 x 4096 pixels"},
        {4096, 4096, "truncated PNG data: "},  // within the limits, but no file this short holds it
    };
    // 4097 x 4096 keeps each side under 8192 but comes to 16781312 pixels, 4096 over the limit,
    // while 4096 x 4096 is exactly 16777216 and gets past the size check. The empty rgba shows
    // that a refused image leaves no pixels behind.
    for (const auto& c : cases) {
        auto png = DeclaredPng(c.width, c.height);
        Png::Image image;
        std::string error;
        EXPECT_FALSE(Png::Decode(png.data(), png.size(), image, error)) << c.width << " x " << c.height;
        // rfind with position 0 can match only at the start, so this is a starts-with test.
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
        EXPECT_TRUE(image.rgba.empty());
    }
    // Small enough, and the header is honest about the data: it decodes.
    auto png = DeclaredPng(4, 4);
    Png::Image image;
    std::string error;
    EXPECT_TRUE(Png::Decode(png.data(), png.size(), image, error)) << error;
    EXPECT_EQ(image.width, 4);
}

TEST(Png, ATruncatedFileIsAnErrorAtEveryLength) {
    // Noise, so that the compressed pixels fill most of the file.
    Texture2D noise(32, 32, PixelFormat::RGBA8, false);
    std::uint32_t seed = 1;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            // The multiplication wraps modulo 2^32, which is defined for unsigned values. With a
            // fixed first seed the noise is the same in every run.
            seed = seed * 1664525u + 1013904223u;
            noise.SetPixel(x, y, Color::FromBytes(seed >> 24, seed >> 16, seed >> 8, 255));
        }
    auto png = noise.EncodeToPNG();
    ASSERT_GT(png.size(), 1000u);
    // IEND takes 12 bytes (length, type and checksum, 4 each), so every cut here loses some data
    // before it. Adding 12 to length avoids an unsigned subtraction.
    for (size_t length = 0; length + 12 < png.size(); length += 7) {  // up to the IEND chunk
        Png::Image image;
        std::string error;
        ASSERT_FALSE(Png::Decode(png.data(), length, image, error)) << length;
        EXPECT_FALSE(error.empty());
    }
    const std::string file = ::testing::TempDir() + "truncated-texture.png";
    // Binary mode keeps the bytes from being translated as text, and the temporary stream closes
    // before LoadFile opens the path.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size() / 2));
    try {
        Texture2D::LoadFile(file);
        FAIL() << "loaded";
    } catch (const ContentError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(file + ": truncated or damaged PNG data", 0), 0u) << e.what();
    }
}

class ReadBackTest : public GlTest {};

TEST_F(ReadBackTest, RowZeroIsTheBottomRowAllTheWay) {
    auto target = RenderTexture::GetTemporary(2, 2);
    Graphics::Blit(Corners(), target);
    // Blit leaves its destination active, and ReadPixels reads the active target, so no SetActive
    // is needed before the read.
    ASSERT_EQ(RenderTexture::GetActive(), target);
    Texture2D out(2, 2, PixelFormat::RGBA8, false);
    out.ReadPixels({0, 0, 2, 2}, 0, 0);
    EXPECT_EQ(out.GetPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(out.GetPixel(1, 0), Color(0, 1, 0, 1));
    EXPECT_EQ(out.GetPixel(0, 1), Color(0, 0, 1, 1));
    EXPECT_EQ(out.GetPixel(1, 1), Color::FromBytes(255, 255, 255, 128));
    RenderTexture::ReleaseTemporary(target);
}

TEST_F(ReadBackTest, SourceAndDestinationRectanglesAreFromTheLowerLeft) {
    auto target = RenderTexture::GetTemporary(2, 2);
    Graphics::Blit(Corners(), target);
    Texture2D out(3, 3, PixelFormat::RGBA8, false);
    // Rectangles are x, y, width, height. Source (1, 0), green, lands at (2, 1) and source (1, 1),
    // half-transparent white, at (2, 2).
    out.ReadPixels({1, 0, 1, 2}, 2, 1);  // the right column, into the top-right corner
    EXPECT_EQ(out.GetPixel(2, 1), Color(0, 1, 0, 1));
    EXPECT_EQ(out.GetPixel(2, 2), Color::FromBytes(255, 255, 255, 128));
    EXPECT_EQ(out.GetPixel(0, 0), Color(0, 0, 0, 0)) << "untouched";
    LogCapture log;
    // Pixels that fall outside the 3 x 3 destination are dropped with one error logged; the one
    // that fits is still copied.
    out.ReadPixels({0, 0, 2, 2}, 2, 2);  // only (0,0) fits
    EXPECT_EQ(out.GetPixel(2, 2), Color(1, 0, 0, 1));
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    RenderTexture::ReleaseTemporary(target);
}

TEST_F(ReadBackTest, FloatTargetsReadIntoFloatAndByteTextures) {
    auto target = RenderTexture::GetTemporary(1, 1, 16, RenderTextureFormat::RGBAFloat, RenderTextureReadWrite::Linear);
    // ClearRenderTarget works on the active target, so this comes first. With a float format and
    // linear values, negatives and values above 1 can be stored as given.
    RenderTexture::SetActive(target);
    Graphics::ClearRenderTarget(true, true, Color(0.25f, -3.5f, 1000.0f, 0.125f));
    Texture2D f(1, 1, PixelFormat::RGBA32F, false);
    f.ReadPixels({0, 0, 1, 1}, 0, 0);
    EXPECT_TRUE(f.GetPixel(0, 0).Equals(Color(0.25f, -3.5f, 1000.0f, 0.125f)));
    Texture2D b(1, 1, PixelFormat::RGBA8, false);
    b.ReadPixels({0, 0, 1, 1}, 0, 0);
    // Clamped and rounded to bytes: 0.25 x 255 = 63.75 gives 64, -3.5 gives 0, 1000 gives 255 and
    // 0.125 x 255 = 31.875 gives 32.
    EXPECT_TRUE(b.GetPixel(0, 0).Equals(Color::FromBytes(64, 0, 255, 32)));
    RenderTexture::ReleaseTemporary(target);
}

TEST_F(ReadBackTest, TheScreenIsReadWhenNoTargetIsActive) {
    RenderTexture::SetActive(nullptr);
    Graphics::ClearRenderTarget(true, true, Color::FromBytes(10, 20, 30, 255));
    auto shot = Testing::ReadBack(nullptr);
    EXPECT_EQ(shot->Width(), Testing::TestHost().Width());
    EXPECT_EQ(shot->GetPixel(5, 5), Color::FromBytes(10, 20, 30, 255));
}

TEST_F(ReadBackTest, TheGpuCopyChangesOnlyOnApply) {
    auto tex = std::make_shared<Texture2D>(1, 1, PixelFormat::RGBA8, false);
    tex->SetPixel(0, 0, Color(1, 0, 0, 1));
    tex->Apply();
    // Changes the pixels held by the texture object; the GPU copy stays red until the next Apply.
    tex->SetPixel(0, 0, Color(0, 0, 1, 1));
    auto target = RenderTexture::GetTemporary(1, 1);
    Graphics::Blit(tex, target);
    EXPECT_EQ(Testing::ReadBack(target)->GetPixel(0, 0), Color(1, 0, 0, 1));
    tex->Apply();
    Graphics::Blit(tex, target);
    EXPECT_EQ(Testing::ReadBack(target)->GetPixel(0, 0), Color(0, 0, 1, 1));
    RenderTexture::ReleaseTemporary(target);
}

TEST_F(ReadBackTest, DrawsQueuedBeforeAnApplyKeepThePixelsTheyWereGiven) {
    // Nothing is read back in between, so the first blit may still be waiting to be drawn when
    // the texture gets its new pixels.
    auto tex = std::make_shared<Texture2D>(64, 64, PixelFormat::RGBA8, true);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) tex->SetPixel(x, y, Color(1, 0, 0, 1));
    tex->Apply();
    auto before = RenderTexture::GetTemporary(64, 64);
    auto after = RenderTexture::GetTemporary(64, 64);
    Graphics::Blit(tex, before);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) tex->SetPixel(x, y, Color(0, 0, 1, 1));
    tex->Apply();
    Graphics::Blit(tex, after);
    // Two targets keep the results apart, and reading waits until both blits are issued, because a
    // read forces pending draws to finish.
    EXPECT_EQ(Testing::ReadBack(before)->GetPixel(30, 30), Color(1, 0, 0, 1));
    EXPECT_EQ(Testing::ReadBack(after)->GetPixel(30, 30), Color(0, 0, 1, 1));
    RenderTexture::ReleaseTemporary(before);
    RenderTexture::ReleaseTemporary(after);
}

}  // namespace
}  // namespace Engine
