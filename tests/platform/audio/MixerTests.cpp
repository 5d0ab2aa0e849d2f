// The software mixer's output, sample by sample, on short synthetic clips. Expected values are
// worked out here from the clips (sums, products of gains, linear interpolation), not taken
// from the mixer.
#include "platform/audio/AudioClip.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/audio/WavFormat.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
namespace {

using Frames = std::vector<float>;  // interleaved stereo

// Drives a SoftwareMixer through commands, renders blocks of interleaved stereo and compares the
// output, or the slots reported as ended, with values worked out by hand. Rig appends each
// rendered block to out, so commands and Render calls can alternate and still be checked as one
// stream; a command takes effect in the next Render. Commands carry a clip's data as a raw
// pointer, so Rig keeps its clips in a list for its whole life. The capture test uses a mixer of
// its own, and the PCM test needs none.
struct Rig {
    explicit Rig(int rate) : mixer(rate) {}

    std::shared_ptr<AudioClip> Clip(int channels, int rate, std::vector<float> samples) {
        clips.push_back(AudioClip::Create("c" + std::to_string(clips.size()), channels, rate, std::move(samples)));
        return clips.back();
    }
    void Start(std::uint32_t slot, const std::shared_ptr<AudioClip>& clip, float volume = 1.0f, bool loop = false,
               std::uint32_t bus = kNoBus) {
        MixerCommand c;
        c.kind = MixerCommand::Kind::Start;
        c.slot = slot;
        c.clip = clip->Data().get();
        c.volume = volume;
        c.loop = loop;
        c.bus = bus;
        // A refused command fails the test, but ASSERT returns only from this helper; the caller
        // goes on.
        ASSERT_TRUE(mixer.Send(c));
    }
    // What the arguments mean depends on the kind: for SetBus, slot is the group being set and bus
    // the group it feeds into, with kNoBus for none; flag carries the paused or loop state.
    void Set(MixerCommand::Kind kind, std::uint32_t slot, bool flag = false, float volume = 1.0f, std::uint32_t bus = kNoBus) {
        MixerCommand c;
        c.kind = kind;
        c.slot = slot;
        c.flag = flag;
        c.volume = volume;
        c.bus = bus;
        ASSERT_TRUE(mixer.Send(c));
    }
    void Render(std::size_t frames) {
        std::vector<float> block(frames * 2, 99.0f);  // garbage: Render must overwrite all of it
        mixer.Render(block.data(), frames);
        out.insert(out.end(), block.begin(), block.end());
    }
    // Empties the mixer's queue of ended voices, so a second call returns only ends reported since
    // the first.
    std::vector<std::uint32_t> Ended() {
        std::vector<std::uint32_t> slots;
        std::uint32_t s;
        while (mixer.ReceiveEnded(s)) slots.push_back(s);
        return slots;
    }

    SoftwareMixer mixer;
    std::vector<std::shared_ptr<AudioClip>> clips;
    Frames out;
};

Frames Mono(std::vector<float> v) {  // a mono signal as the stereo frames it plays as
    Frames f;
    for (float s : v) f.insert(f.end(), {s, s});
    return f;
}

struct MixCase {
    const char* name;
    // The mixer's output rate; each clip brings its own, and a difference makes the mixer
    // resample.
    int rate;
    std::function<void(Rig&)> run;
    Frames expected;
};
// GoogleTest finds this by argument lookup and prints the case's name instead of its raw bytes.
void PrintTo(const MixCase& c, std::ostream* os) { *os << c.name; }


const MixCase kMixCases[] = {
    {"two voices sum, a mono one on both sides", 48000,
     [](Rig& r) {
         // The first frame is 0.1 + 0.05 on the left and 0.1 - 0.05 on the right. The stereo clip
         // ends after two frames and the mono one after three, so the fourth frame is silent.
         r.Start(0, r.Clip(1, 48000, {0.1f, 0.2f, 0.3f}));
         r.Start(5, r.Clip(2, 48000, {0.05f, -0.05f, 0.25f, -0.25f}));
         r.Render(4);
     },
     {0.15f, 0.05f, 0.45f, -0.05f, 0.3f, 0.3f, 0.0f, 0.0f}},
    {"voice volume times group volume times its master's", 48000,
     [](Rig& r) {
         r.Set(MixerCommand::Kind::SetBus, 0, false, 0.5f);        // master
         r.Set(MixerCommand::Kind::SetBus, 1, false, 0.5f, 0);     // a group into it
         r.Start(0, r.Clip(1, 48000, {0.8f, 0.4f}), 0.8f, false, 1);  // 0.8 × 0.5 × 0.5 = 0.2
         // Feeds the master directly and so skips the group's 0.5: the first frame is 0.8 × 0.2 +
         // 0.2 × 0.5 = 0.26.
         r.Start(1, r.Clip(1, 48000, {0.2f, 0.2f}), 1.0f, false, 0);  // × 0.5
         r.Render(2);
     },
     Mono({0.8f * 0.2f + 0.1f, 0.4f * 0.2f + 0.1f})},
    {"a group's volume changed while playing applies from the next block", 48000,
     [](Rig& r) {
         r.Set(MixerCommand::Kind::SetBus, 0, false, 1.0f);
         r.Start(0, r.Clip(1, 48000, {0.5f, 0.5f, 0.5f}), 1.0f, false, 0);
         r.Render(1);
         // The frame already rendered stays at 0.5; the two after it are 0.5 × 0.25 = 0.125.
         r.Set(MixerCommand::Kind::SetBus, 0, false, 0.25f);
         r.Render(2);
     },
     Mono({0.5f, 0.125f, 0.125f})},
    {"pause holds the position, resume goes on from it", 48000,
     [](Rig& r) {
         r.Start(0, r.Clip(1, 48000, {0.1f, 0.2f, 0.3f, 0.4f}));
         r.Render(2);
         r.Set(MixerCommand::Kind::SetPaused, 0, true);
         // Two silent frames while paused; the voice must not move on, or 0.3 would be lost after
         // the resume.
         r.Render(2);
         r.Set(MixerCommand::Kind::SetPaused, 0, false);
         r.Render(3);
     },
     Mono({0.1f, 0.2f, 0, 0, 0.3f, 0.4f, 0})},
    {"a loop wraps to its first sample at the boundary", 48000,
     [](Rig& r) {
         r.Start(0, r.Clip(1, 48000, {0.1f, 0.2f, 0.3f}), 1.0f, true);
         // Stops after 0.2 in the second pass, so the next block has to start with 0.3 and then
         // wrap.
         r.Render(5);  // across a block boundary too
         r.Render(3);
     },
     Mono({0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.1f, 0.2f})},
    {"a loop at half the rate interpolates from its last sample to its first", 44100,
     [](Rig& r) {
         // Each output frame advances half a sample. The sixth lies midway between the last sample
         // 0.8 and the first 0.0, hence 0.4.
         r.Start(0, r.Clip(1, 22050, {0.0f, 0.4f, 0.8f}), 1.0f, true);
         r.Render(8);
     },
     Mono({0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 0.4f, 0.0f, 0.2f})},
    {"a 22.05 kHz clip on a 44.1 kHz mixer: samples and midpoints, the last held", 44100,
     [](Rig& r) {
         // The eighth frame is at position 3.5, past the last sample with no next one to blend
         // with, so 0.2 is held. Position 4 is the end, and silence follows.
         r.Start(0, r.Clip(1, 22050, {0.0f, 0.4f, 0.8f, 0.2f}));
         r.Render(10);
     },
     Mono({0.0f, 0.2f, 0.4f, 0.6f, 0.8f, 0.5f, 0.2f, 0.2f, 0.0f, 0.0f})},
    {"sums beyond full scale clip at +1 and -1 instead of wrapping", 48000,
     [](Rig& r) {
         // The first frame sums to 1.6 and is cut to 1, while -0.3 - 0.3 = -0.6 is within range
         // and passes unchanged.
         r.Start(0, r.Clip(2, 48000, {0.8f, -0.8f, 0.6f, -0.3f}));
         r.Start(1, r.Clip(2, 48000, {0.8f, -0.8f, 0.6f, -0.3f}));
         r.Render(2);
     },
     {1.0f, -1.0f, 1.0f, -0.6f}},
};

class MixerOutput : public testing::TestWithParam<MixCase> {};

TEST_P(MixerOutput, MatchesTheWorkedOutSamples) {
    const MixCase& c = GetParam();
    Rig rig(c.rate);
    c.run(rig);
    // Fatal, because the loop below indexes both lists by the expected size.
    ASSERT_EQ(rig.out.size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i)
        EXPECT_NEAR(rig.out[i], c.expected[i], 1e-6f) << "frame " << i / 2 << (i % 2 ? " right" : " left");
}

INSTANTIATE_TEST_SUITE_P(Cases, MixerOutput, testing::ValuesIn(kMixCases), ::Testing::CaseName());

TEST(MixerResampling, A22kClipOn48kFollowsTheLineBetweenItsSamples) {
    Rig rig(48000);
    std::vector<float> clip(64);
    for (size_t i = 0; i < clip.size(); ++i) clip[i] = std::sin(0.3f * static_cast<float>(i)) * 0.9f;
    rig.Start(0, rig.Clip(1, 22050, clip));
    // The last frame reads at 119 × 22050 / 48000 = 54.7, well inside the 64 samples, so every
    // frame has a neighbour on both sides.
    rig.Render(120);
    for (size_t k = 0; k < 120; ++k) {
        // Computed anew from k, so rounding that built up in a running position would show as a
        // growing difference.
        double at = static_cast<double>(k) * 22050.0 / 48000.0;
        size_t i = static_cast<size_t>(at);
        if (i + 1 >= clip.size()) break;
        double t = at - static_cast<double>(i);
        double want = clip[i] + (clip[i + 1] - clip[i]) * t;
        ASSERT_NEAR(rig.out[2 * k], want, 1e-5) << "frame " << k;
        // Exactly equal, since a mono clip plays the same on both sides.
        ASSERT_EQ(rig.out[2 * k], rig.out[2 * k + 1]);
    }
}

TEST(MixerVoices, EveryStartEndsExactlyOnceWhetherItRunsOutOrIsStopped) {
    Rig rig(48000);
    auto clip = rig.Clip(1, 48000, {0.5f, 0.5f});
    rig.Start(0, clip);
    // The only looping voice: it reaches its clip's end in the same block as the others but must
    // not report an end.
    rig.Start(1, clip, 1.0f, true);
    rig.Start(2, clip);
    rig.Render(2);  // the one-shots end exactly at the block's end
    EXPECT_EQ(rig.Ended(), (std::vector<std::uint32_t>{0, 2}));
    rig.Set(MixerCommand::Kind::Stop, 0);  // already over: nothing more
    rig.Set(MixerCommand::Kind::Stop, 1);
    // The repeated stop must not produce a second report for slot 1.
    rig.Set(MixerCommand::Kind::Stop, 1);
    rig.Render(1);
    EXPECT_EQ(rig.Ended(), (std::vector<std::uint32_t>{1}));
    EXPECT_EQ(rig.mixer.ActiveVoices(), 0u);
}

TEST(MixerVoices, ALoopingVoiceTurnedIntoAOneShotEndsAtItsClipsEnd) {
    Rig rig(48000);
    rig.Start(0, rig.Clip(1, 48000, {0.1f, 0.2f, 0.3f}), 1.0f, true);
    rig.Render(4);
    // Four frames in, the voice has played 0.1 of its second pass. It still plays 0.2 and 0.3,
    // then ends, leaving two silent frames.
    rig.Set(MixerCommand::Kind::SetLoop, 0, false);
    rig.Render(4);
    EXPECT_EQ(rig.out, Mono({0.1f, 0.2f, 0.3f, 0.1f, 0.2f, 0.3f, 0.0f, 0.0f}));
    EXPECT_EQ(rig.Ended(), (std::vector<std::uint32_t>{0}));
}

TEST(MixerCapture, CopiesEachBlockAndCountsWhatDoesNotFit) {
    // The second argument limits the capture to 4 frames, so a block of 6 leaves 2 that do not
    // fit.
    SoftwareMixer mixer(48000, 4);
    auto clip = AudioClip::Create("c", 1, 48000, {0.25f, 0.5f, 0.75f});
    MixerCommand start;
    start.kind = MixerCommand::Kind::Start;
    start.clip = clip->Data().get();
    ASSERT_TRUE(mixer.Send(start));
    mixer.SetCapturing(true);
    std::vector<float> block(6 * 2);
    mixer.Render(block.data(), 6);
    std::vector<float> captured;
    EXPECT_EQ(mixer.TakeCapture(captured, 100), 4u);
    // The earliest frames are the ones kept: the three samples of the clip and one frame of
    // silence.
    EXPECT_EQ(captured, Mono({0.25f, 0.5f, 0.75f, 0.0f}));
    EXPECT_EQ(mixer.TakeDroppedFrames(), 2u);
    // Taking the count also resets it, so the same loss is not reported twice.
    EXPECT_EQ(mixer.TakeDroppedFrames(), 0u);
}

TEST(PcmConversion, SaturatesAtFullScaleAndRounds) {
    struct Case {
        float in;
        std::int16_t out;
    };
    // The scale is 32767 on both sides, so -1 gives -32767 and -32768 never appears here. 0.5 ×
    // 32767 = 16383.5 rounds away from zero to 16384. NaN has to give a fixed value too, the
    // lowest one.
    for (Case c : {Case{0.0f, 0}, Case{0.5f, 16384}, Case{-0.5f, -16384}, Case{1.0f, 32767}, Case{1.7f, 32767},
                   Case{-1.0f, -32767}, Case{-3.0f, -32767}, Case{std::nanf(""), -32767}})
        EXPECT_EQ(FloatToPcm16(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace Engine
