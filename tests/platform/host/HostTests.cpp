// Hosts: the headless host on EGL without a display, screenshots, resizing, pointer events, and
// the window host where a display exists.
#include "platform/base/Log.h"
#include "platform/host/Host.h"
#include "platform/render/Device.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace Engine {
namespace {

// Reads raw bytes without skipping whitespace. A file that cannot be opened gives an empty vector,
// which LoadImage in the callers then has to turn down.
std::vector<std::uint8_t> ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(HeadlessHost, RunsWithoutADisplayAndSizesTheScreen) {
    // Nothing of X is needed: hide any display for this test.
    const char* display = std::getenv("DISPLAY");
    // A copy is needed: the pointer from getenv may no longer be valid once the variable is
    // removed.
    std::string saved = display ? display : "";
    unsetenv("DISPLAY");
    HostOptions options;
    options.width = 48;
    options.height = 80;
    // The second argument is false, so a window would be allowed; the missing display alone makes
    // the host headless. The other headless tests pass true to get that host even where a display
    // exists.
    auto host = Host::Create(options, false);
    // Restored before the first ASSERT, which would leave the function early and hide the display
    // from later tests.
    if (!saved.empty()) setenv("DISPLAY", saved.c_str(), 1);
    ASSERT_TRUE(host);
    EXPECT_EQ(host->Kind(), HostKind::Headless);
    EXPECT_EQ(Device::Current(), &host->GetDevice());
    EXPECT_EQ(host->Width(), 48);
    EXPECT_EQ(Screen::Height(), 80);
    // One resize has to reach both the device and the static Screen, which are separate ways to
    // ask for the same size.
    host->Resize(30, 20);
    EXPECT_EQ(host->GetDevice().ScreenWidth(), 30);
    EXPECT_EQ(Screen::Width(), 30);
    EXPECT_TRUE(host->BeginFrame());
    host->EndFrame();
}

// Pixel row 0 is the bottom row. Image and screen have the same size and the filter is Point, so
// each pixel arrives unblended and exact equality can be asked for. A flipped screenshot would
// swap red and green.
TEST(HeadlessHost, ScreenshotIsTheScreenUprightAndOpaque) {
    HostOptions options;
    options.width = 4;
    options.height = 2;
    auto host = Host::Create(options, true);
    EXPECT_EQ(host->Kind(), HostKind::Headless);
    // Bottom row red, top row half-transparent green, drawn to the screen.
    auto image = std::make_shared<Texture2D>(4, 2, PixelFormat::RGBA8, false);
    for (int x = 0; x < 4; ++x) {
        image->SetPixel(x, 0, Color(1, 0, 0, 1));
        image->SetPixel(x, 1, Color(0, 1, 0, 0.5f));
    }
    image->SetFilter(FilterMode::Point);
    image->Apply();
    Graphics::Blit(image, nullptr);
    const std::string path = ::testing::TempDir() + "host_shot.png";
    ASSERT_TRUE(host->SaveScreenshot(path));
    // The starting size of 1 by 1 does not matter: LoadImage takes the size of the picture, which
    // the next checks rely on.
    Texture2D shot(1, 1);
    ASSERT_TRUE(shot.LoadImage(ReadFile(path)));
    EXPECT_EQ(shot.Width(), 4);
    EXPECT_EQ(shot.Height(), 2);
    EXPECT_EQ(shot.GetPixel(0, 0), Color(1, 0, 0, 1));
    EXPECT_EQ(shot.GetPixel(3, 1), Color(0, 1, 0, 1)) << "alpha forced opaque";
    // Created after the successful screenshot, so the list below holds the errors of the failing
    // call alone and proves there is exactly one.
    LogCapture log;
    EXPECT_FALSE(host->SaveScreenshot("/nonexistent-dir/shot.png"));
    EXPECT_EQ(log.Texts(LogLevel::Error), std::vector<std::string>{"Cannot write the screenshot \"/nonexistent-dir/shot.png\""});
}

TEST(HeadlessHost, InjectedPointerEventsComeBackInOrderOnce) {
    auto host = Host::Create(HostOptions{}, true);
    host->Inject({PointerInput::Type::Down, 1, {10, 20}});
    host->Inject({PointerInput::Type::Move, 1, {12, 25}});
    host->Inject({PointerInput::Type::Up, 1, {12, 25}});
    // Taking the events also empties the queue, so the second call at the end finds nothing.
    auto events = host->TakePointerEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, PointerInput::Type::Down);
    EXPECT_EQ(events[1].position, Vector2(12, 25));
    EXPECT_EQ(events[2].type, PointerInput::Type::Up);
    EXPECT_TRUE(host->TakePointerEvents().empty());
}

TEST(HeadlessHost, ResourcesOutlivingTheDeviceAreSafe) {
    // Declared outside the block so that it outlives the host and its device. Once the device is
    // gone it must report itself as not created, and releasing it must not call into that device.
    std::shared_ptr<RenderTexture> kept;
    {
        auto host = Host::Create(HostOptions{}, true);
        kept = RenderTexture::GetTemporary(8, 8);
        EXPECT_TRUE(kept->IsCreated());
    }
    EXPECT_EQ(Device::Current(), nullptr);
    EXPECT_FALSE(kept->IsCreated());
    kept.reset();  // no device: nothing to free, no crash
    // A second host in the same process must work too: nothing left from the first device may be
    // handed out as a fresh render texture.
    auto host = Host::Create(HostOptions{}, true);
    auto fresh = RenderTexture::GetTemporary(8, 8);
    EXPECT_TRUE(fresh->IsCreated());
}

TEST(HeadlessHost, WithoutADeviceTheNullDeviceStandsInAndTexturesReportNoGpuObject) {
    auto texture = std::make_shared<Texture2D>(4, 4);
    {
        auto host = Host::Create(HostOptions{}, true);
        EXPECT_EQ(&Device::Active(), &host->GetDevice());
        texture->Apply();
        EXPECT_NE(texture->GpuTexture(), 0u);
    }
    ASSERT_EQ(Device::Current(), nullptr);
    // Current() is null without a host, but Active() still returns a device. Its calls give
    // harmless results: name 0 for a texture, an error text for a program, zeros for pixels.
    Device& none = Device::Active();
    EXPECT_TRUE(none.IsNull());
    EXPECT_EQ(texture->GpuTexture(), 0u) << "the name of a device that is gone is never handed out";
    texture->Apply();  // kept for the next device, nothing uploaded
    EXPECT_EQ(texture->GpuTexture(), 0u);
    EXPECT_EQ(none.CreateTexture(4, 4, PixelFormat::RGBA8, false), 0u);
    EXPECT_FALSE(none.CreateProgram("void main() {}", "void main() {}").error.empty());
    std::uint8_t pixels[2 * 2 * 4];
    // Filled with 7 first, so that zeros afterwards prove ReadPixels wrote all 16 bytes and did
    // not just leave the buffer alone.
    std::fill(std::begin(pixels), std::end(pixels), std::uint8_t{7});
    none.ReadPixels(0, 0, 2, 2, false, pixels);
    EXPECT_TRUE(std::all_of(std::begin(pixels), std::end(pixels), [](std::uint8_t v) { return v == 0; }));
    Graphics::ClearRenderTarget(true, true, Color(1, 0, 0, 1));  // nothing bound, nothing done

    // No Apply follows here. The texture has kept its pixels on the CPU side, and asking for its
    // GPU name on the new device is enough to upload them.
    auto host = Host::Create(HostOptions{}, true);
    EXPECT_NE(texture->GpuTexture(), 0u) << "uploaded again on the new device";
}

TEST(HeadlessHost, EndFrameLeavesAtMostOneFrameBeingDrawn) {
    // Frames far heavier to draw than to issue: unthrottled, they would queue up in the driver.
    HostOptions options;
    options.width = 540;
    options.height = 960;
    auto host = Host::Create(options, true);
    Device& device = host->GetDevice();
    auto image = std::make_shared<Texture2D>(256, 256, PixelFormat::RGBA8, false);
    image->Apply();
    // Only the difference is checked later, so frames ended while the host was being set up do not
    // count.
    const std::uint64_t ended = device.FramesEnded();
    for (int frame = 0; frame < 12; ++frame) {
        ASSERT_TRUE(host->BeginFrame());
        // Each blit covers the whole 540 by 960 screen, so a frame costs 40 full passes, and the
        // 12 frames together 480.
        for (int blit = 0; blit < 40; ++blit) Graphics::Blit(image, nullptr);
        host->EndFrame();
        EXPECT_LE(device.FramesInFlight(), 1) << "frame " << frame;
    }
    EXPECT_EQ(device.FramesEnded() - ended, 12u) << "every EndFrame of the host ends a device frame";
    // Finish waits for the GPU, so the one frame that EndFrame may leave running is done as well
    // and the count drops to 0.
    device.Finish();
    EXPECT_EQ(device.FramesInFlight(), 0);
}

// Runs only where a display exists (for example under xvfb-run).
TEST(WindowHost, OpensAWindowAndPresentsTheScreen) {
    if (!Host::DisplayAvailable()) GTEST_SKIP() << "no display";
    HostOptions options;
    options.width = 64;
    options.height = 48;
    options.vsync = false;
    auto host = Host::Create(options, false);
    ASSERT_EQ(host->Kind(), HostKind::Window);
    EXPECT_EQ(host->Width(), 64);
    ASSERT_TRUE(host->BeginFrame());
    // A null target means the screen itself, so the clear below paints the window's picture.
    RenderTexture::SetActive(nullptr);
    Graphics::ClearRenderTarget(true, true, Color(0, 0, 1, 1));
    host->EndFrame();
    const std::string path = ::testing::TempDir() + "window_shot.png";
    // Taken after EndFrame: the screen's contents must still be readable once they have been
    // presented.
    ASSERT_TRUE(host->SaveScreenshot(path));
    Texture2D shot(1, 1);
    ASSERT_TRUE(shot.LoadImage(ReadFile(path)));
    EXPECT_EQ(shot.GetPixel(10, 10), Color(0, 0, 1, 1));
}

}  // namespace
}  // namespace Engine
