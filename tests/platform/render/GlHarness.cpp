/*
 * Registers one headless 64 x 64 host for the test program and gives drawing tests their common
 * reset, pixel readback and image comparison. The host is registered during static initialization,
 * before the tests run, and GlTest::SetUp stops with a failure if it is absent. Active target,
 * texture pool and shader globals are shared by the whole process, so TearDown resets them between
 * tests. A typical test draws into a render texture, copies it with ReadBack and passes the copy
 * to MatchesGolden.
 */
#include "tests/platform/render/GlHarness.h"

#include "tests/support/HeadlessHostEnvironment.h"

#include "platform/render/RenderAssets.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/ShaderProperties.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace Engine::Testing {
namespace {

// The variable exists to make the registration run as a static initializer. GoogleTest takes
// ownership of the environment, so it must not be deleted here.
const ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new ::Testing::HeadlessHostEnvironment(64, 64));

std::string GoldenPath(const std::string& name) {
    return std::string(GRINDER_CONTENT_DIR) + "/../tests/platform/render/golden/" + name + ".png";
}

}  // namespace

// Dereferences the host pointer unchecked, so call it only once the environment is set up, as in a
// test whose GlTest::SetUp passed.
Host& TestHost() { return *::Testing::HeadlessHostEnvironment::Host(); }

void GlTest::SetUp() {
    ASSERT_TRUE(::Testing::HeadlessHostEnvironment::Host()) << "no headless host";
    RenderTexture::SetActive(nullptr);
}

void GlTest::TearDown() {
    // The target is unset before the pool is cleared, so no pooled texture is still the active one
    // when the pool lets go of it.
    RenderTexture::SetActive(nullptr);
    RenderTexture::ClearPool();
    ShaderGlobals::Clear();
}

std::shared_ptr<Texture2D> ReadBack(const std::shared_ptr<RenderTexture>& target) {
    auto previous = RenderTexture::GetActive();
    // ReadPixels reads from the active target, so the requested one is swapped in for the copy and
    // the caller's is put back afterwards.
    RenderTexture::SetActive(target);
    int w = target ? target->Width() : TestHost().Width();
    int h = target ? target->Height() : TestHost().Height();
    auto image = std::make_shared<Texture2D>(w, h, PixelFormat::RGBA8, false);
    image->ReadPixels({0, 0, w, h}, 0, 0);
    RenderTexture::SetActive(previous);
    return image;
}

::testing::AssertionResult MatchesGolden(const Texture2D& image, const std::string& name, int tolerance,
                                         int allowedOutliers) {
    const std::string path = GoldenPath(name);
    const char* update = std::getenv("GRINDER_UPDATE_GOLDEN");
    // Only the exact value 1 rewrites the file; unset, empty or any other value compares as usual.
    if (update && std::string(update) == "1") {
        auto png = image.EncodeToPNG();
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        return ::testing::AssertionSuccess() << "golden written: " << path;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) return ::testing::AssertionFailure() << "missing golden image " << path;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The 1 x 1 size is a placeholder that loading replaces, which is why the sizes are compared
    // only afterwards.
    Texture2D golden(1, 1);
    if (!golden.LoadImage(bytes)) return ::testing::AssertionFailure() << "unreadable golden image " << path;
    if (golden.Width() != image.Width() || golden.Height() != image.Height())
        return ::testing::AssertionFailure() << "size " << image.Width() << "x" << image.Height() << " differs from golden "
                                             << golden.Width() << "x" << golden.Height();
    const auto& a = image.RawData();
    const auto& b = golden.RawData();
    int outliers = 0, worst = 0;
    // Walks both buffers four bytes at a time up to the length of the first, so it relies on the
    // size check above and on both images having four one-byte channels.
    for (size_t p = 0; p < a.size(); p += 4) {
        int diff = 0;
        // A pixel counts once, by its worst channel: (10, 10, 10, 255) against (10, 14, 12, 255)
        // gives 4, an outlier at tolerance 3.
        for (size_t c = 0; c < 4; ++c) diff = std::max(diff, std::abs(int(a[p + c]) - int(b[p + c])));
        worst = std::max(worst, diff);
        if (diff > tolerance) ++outliers;
    }
    if (outliers > allowedOutliers) {
        auto png = image.EncodeToPNG();
        std::string actual = ::testing::TempDir() + name + ".actual.png";
        std::ofstream out(actual, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        return ::testing::AssertionFailure() << outliers << " pixels differ from " << path << " by more than "
                                             << tolerance << " (worst " << worst << "); actual image: " << actual;
    }
    return ::testing::AssertionSuccess();
}

}  // namespace Engine::Testing
