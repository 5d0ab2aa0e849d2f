// The real-time path: the lock-free queue between two threads, and the SDL device pulling from
// the mixer on SDL's audio thread (with SDL's dummy or disk driver, so no sound card is needed).
// Nothing here measures time; the device tests wait for the device thread to have pulled,
// with a generous bound so a slow machine does not fail them.
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/SpscQueue.h"
#include "platform/audio/sdl/SdlAudioDevice.h"
#include "platform/base/Errors.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace Engine {
namespace {

TEST(SpscQueue, CarriesEveryItemInOrderBetweenTwoThreads) {
    SpscQueue<std::uint32_t> queue(64);
    constexpr std::uint32_t kItems = 200000;
    std::thread producer([&] {
        for (std::uint32_t i = 0; i < kItems;)
            if (queue.Push(i)) ++i;
            else std::this_thread::yield();
    });
    std::uint32_t expected = 0, item = 0;
    bool inOrder = true;
    while (expected < kItems) {
        if (!queue.Pop(item)) {
            std::this_thread::yield();
            continue;
        }
        inOrder = inOrder && item == expected;
        ++expected;
    }
    producer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_FALSE(queue.Pop(item));
}

TEST(SpscQueue, RefusesWhenFullAndTakesPartsInBulk) {
    SpscQueue<int> queue(3);  // rounded up to 4
    ASSERT_EQ(queue.Capacity(), 4u);
    int items[] = {1, 2, 3, 4, 5};
    EXPECT_EQ(queue.PushSome(items, 5), 4u);
    EXPECT_FALSE(queue.Push(6));
    int out[8] = {};
    EXPECT_EQ(queue.PopSome(out, 3), 3u);
    EXPECT_EQ(out[2], 3);
    EXPECT_TRUE(queue.Push(7));
    EXPECT_EQ(queue.PopSome(out, 8), 2u);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(out[1], 7);
}

class SdlDevice : public testing::Test {
protected:
    void SetUp() override {
        const char* driver = std::getenv("SDL_AUDIODRIVER");
        _restore = driver ? driver : "";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    }
    void TearDown() override {
        if (_restore.empty()) unsetenv("SDL_AUDIODRIVER");
        else setenv("SDL_AUDIODRIVER", _restore.c_str(), 1);
    }

private:
    std::string _restore;
};

TEST_F(SdlDevice, AnUnknownDriverIsAnErrorNotACrash) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_THROW(OpenSdlAudioDevice(48000), Error);
}

TEST_F(SdlDevice, PlaysVoicesOnItsOwnThreadAndReportsTheirEnd) {
    RegisterAudioTypes();
    Runtime runtime;
    AudioSystem& system = AudioSystem::Install(runtime, 48000);
    std::unique_ptr<AudioDevice> device;
    try {
        device = OpenSdlAudioDevice(48000, 512);
    } catch (const Error& e) {
        GTEST_SKIP() << e.what();
    }
    EXPECT_NE(device->Describe().find("SDL disk"), std::string::npos) << device->Describe();
    system.SetDevice(std::move(device));
    auto source = GameObject::Create("Speaker")->AddComponent<AudioSource>();
    auto clip = AudioClip::Create("Tone", 1, 48000, std::vector<float>(2400, 0.25f));
    std::weak_ptr<const ClipData> data = clip->Data();
    source->PlayOneShot(clip);
    clip.reset();
    // The device thread plays the 50 ms clip and reports its end; each frame takes the report.
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (source->IsPlaying() && std::chrono::steady_clock::now() < giveUp) {
        runtime.Step(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(source->IsPlaying());
    EXPECT_TRUE(data.expired()) << "the clip is let go once the device thread is done with it";
    system.SetDevice(nullptr);  // back to offline, without a burst of catching up
    runtime.Step(1);
    EXPECT_EQ(system.FramesRendered(), 0u);
}

}  // namespace
}  // namespace Engine
