// AudioSource through the runtime's AudioSystem on the offline device: what each operation does
// to the voices (checked in the mixed output), the voices' life through frames of game time,
// and mixer assets as content gives them.
#include "AudioTestSupport.h"

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/SoftwareMixer.h"
#include "platform/base/Errors.h"
#include "platform/base/Log.h"
#include "platform/io/Files.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneBuilder.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <ostream>

namespace Engine {
namespace {

// Everything a case needs to play one source on the offline device. The clips are member
// initialisers, so they exist before the constructor body runs; the audio types are registered
// there before the component is added. Both clips are mono at 48000, the rate the system is
// installed with, so one sample gives one output frame and expected values can be read straight
// off the lists.
struct AudioRig {
    AudioRig() {
        RegisterAudioTypes();
        system = &AudioSystem::Install(runtime, 48000);
        object = GameObject::Create("Speaker");
        source = object->AddComponent<AudioSource>();
    }
    // The mix comes back interleaved, left and right in turn, so every second value is kept. Each
    // call goes on from the frame where the last one ended, which lets a case render a little,
    // change something and render on.
    std::vector<float> Left(std::size_t frames) {  // the mixed left channel
        std::vector<float> out, left;
        system->RenderOffline(frames, &out);
        for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
        return left;
    }

    // Declared first, so it is destroyed last, after the object and source below. The system
    // pointer is only borrowed from Install; the rig never deletes it.
    Runtime runtime;
    AudioSystem* system;
    std::shared_ptr<GameObject> object;
    std::shared_ptr<AudioSource> source;
    std::shared_ptr<AudioClip> a = AudioClip::Create("A", 1, 48000, {0.1f, 0.2f, 0.3f, 0.4f});
    std::shared_ptr<AudioClip> b = AudioClip::Create("B", 1, 48000, {0.5f, 0.5f});
};

// One row of the table: run drives a fresh rig and returns the left channel, and expected holds
// the same frames in order.
struct SourceCase {
    const char* name;
    std::function<std::vector<float>(AudioRig&)> run;
    std::vector<float> expected;
};
// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const SourceCase& c, std::ostream* os) { *os << c.name; }


// Joins two renders into one timeline; x is taken by value, so the caller's vector is untouched.
// Cases keep earlier renders in variables first, because C++ does not fix which operand of + is
// evaluated first, and rendering moves the voices on.
std::vector<float> operator+(std::vector<float> x, const std::vector<float>& y) {
    x.insert(x.end(), y.begin(), y.end());
    return x;
}

// Expected frames are the sum of the sounding samples, each times its volumes. Clip over one-shot
// gives 0.1 + 0.5 = 0.6 and 0.2 + 0.5 = 0.7, then 0.3 alone, as b has only two frames.
const SourceCase kSourceCases[] = {
    {"Play sounds the clip from its start, once",
     [](AudioRig& r) { r.source->SetClip(r.a); r.source->Play(); return r.Left(5); }, {0.1f, 0.2f, 0.3f, 0.4f, 0.0f}},
    {"Play again starts over",
     [](AudioRig& r) {
         r.source->SetClip(r.a);
         r.source->Play();
         auto first = r.Left(2);
         // The first voice stood at 0.3 here. Were it left running under the new one, the next
         // frame would be 0.1 + 0.3 = 0.4 and not 0.1.
         r.source->Play();
         return first + r.Left(3);
     },
     {0.1f, 0.2f, 0.1f, 0.2f, 0.3f}},
    {"one-shots sound on top of the clip",
     [](AudioRig& r) {
         r.source->SetClip(r.a);
         r.source->Play();
         r.source->PlayOneShot(r.b);
         return r.Left(3);
     },
     {0.6f, 0.7f, 0.3f}},
    {"a one-shot's volume scale multiplies the source's volume",
     [](AudioRig& r) {
         // Sample 0.5 times volume 0.5 times scale 0.5 makes 0.125.
         r.source->SetVolume(0.5f);
         r.source->PlayOneShot(r.b, 0.5f);
         return r.Left(2);
     },
     {0.125f, 0.125f}},
    {"the volume applies to every voice at once",
     [](AudioRig& r) {
         r.source->SetClip(r.a);
         r.source->Play();
         r.source->PlayOneShot(r.b);
         auto first = r.Left(1);
         // Both voices are one frame in when the volume halves: (0.2 + 0.5) * 0.5 = 0.35, then 0.3
         // * 0.5 = 0.15.
         r.source->SetVolume(0.5f);
         return first + r.Left(2);
     },
     {0.6f, 0.35f, 0.15f}},
    {"pause holds every voice where it is, unpause goes on",
     [](AudioRig& r) {
         r.source->SetClip(r.a);
         r.source->Play();
         r.source->PlayOneShot(r.b);
         auto first = r.Left(1);
         r.source->Pause();
         // Paused frames are silent but still rendered. Had the positions moved on during these
         // two, the first frame after UnPause would be 0.4; the 0.7 shows both voices resuming at
         // their second sample.
         auto held = r.Left(2);
         r.source->UnPause();
         return first + held + r.Left(3);
     },
     {0.6f, 0.0f, 0.0f, 0.7f, 0.3f, 0.4f}},
    {"stop ends every voice",
     [](AudioRig& r) {
         r.source->SetClip(r.a);
         r.source->Play();
         r.source->PlayOneShot(r.b);
         auto first = r.Left(1);
         // Without the stop, 0.7 and 0.3 would follow.
         r.source->Stop();
         return first + r.Left(2);
     },
     {0.6f, 0.0f, 0.0f}},
    {"a new clip stops the old clip's voice, not the one-shots",
     [](AudioRig& r) {
         r.source->SetClip(r.a);
         r.source->Play();
         r.source->PlayOneShot(r.b);
         auto first = r.Left(1);
         // The next frame tells three outcomes apart: 0.5 is the one-shot alone, 0.7 would mean
         // the old clip still sounds, and 1.0 that the new clip started by itself.
         r.source->SetClip(r.b);
         return first + r.Left(2);
     },
     {0.6f, 0.5f, 0.0f}},
    {"a looping clip plays on until the loop is switched off, then to its end",
     [](AudioRig& r) {
         r.source->SetClip(r.a);
         r.source->SetLoop(true);
         r.source->Play();
         // Six frames are one full pass and two frames of the second, so switching the loop off
         // falls in mid-clip: 0.3 and 0.4 still come, then silence.
         auto first = r.Left(6);
         r.source->SetLoop(false);
         return first + r.Left(4);
     },
     {0.1f, 0.2f, 0.3f, 0.4f, 0.1f, 0.2f, 0.3f, 0.4f, 0.0f, 0.0f}},
    {"a group and its master scale the source, also when changed while playing",
     [](AudioRig& r) {
         auto master = AudioMixerGroup::Create("Master", 0.5f);
         auto fx = AudioMixerGroup::Create("Fx", 0.5f, master);
         r.source->SetOutputAudioMixerGroup(fx);
         r.source->SetClip(r.a);
         r.source->Play();
         // Source volume 1 times 0.5 times 0.5 makes 0.25, so 0.1 gives 0.025. With the master at
         // 1 the factor is 0.5, and 0.3 gives 0.15.
         auto first = r.Left(2);
         master->SetVolume(1.0f);
         return first + r.Left(2);
     },
     {0.025f, 0.05f, 0.15f, 0.2f}},
};

class SourceOperations : public testing::TestWithParam<SourceCase> {};

TEST_P(SourceOperations, ShowInTheMixedOutput) {
    AudioRig rig;
    auto got = GetParam().run(rig);
    const auto& want = GetParam().expected;
    // Must stop the test on a mismatch, as the loop below indexes both vectors by the expected
    // size. The tolerance allows for rounding in the float sums.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1e-6f) << "frame " << i;
}

INSTANTIATE_TEST_SUITE_P(Cases, SourceOperations, testing::ValuesIn(kSourceCases), ::Testing::CaseName());

TEST(SourceLife, AOneShotPlaysForItsLengthOfGameTimeAndItsSamplesAreLetGoAfterIt) {
    AudioRig rig;
    std::vector<float> samples(4800, 0.5f);  // 0.1 s
    auto clip = AudioClip::Create("Blip", 1, 48000, samples);
    // Watches the sample data without keeping it alive, so expired() later tells whether the last
    // owner has let go.
    std::weak_ptr<const ClipData> data = clip->Data();
    rig.runtime.Step(1);  // the offline device starts counting at the first audio step
    rig.source->PlayOneShot(clip);
    clip.reset();  // the source does not keep a one-shot's clip: the playing voice does
    EXPECT_TRUE(rig.source->IsPlaying());
    EXPECT_EQ(rig.source->Clip(), nullptr);
    // 4800 frames over six steps is 800 a step, which is 1/60 s at 48000. The total also shows
    // that the step before the start rendered nothing.
    rig.runtime.Step(6);  // 0.1 s
    EXPECT_EQ(rig.system->FramesRendered(), 4800u);
    EXPECT_FALSE(rig.source->IsPlaying());
    EXPECT_TRUE(data.expired());
    EXPECT_EQ(rig.system->LiveVoices(), 0u);
}

TEST(SourceLife, DestroyingASourceEndsItsLoopEvenWhenItNeverWoke) {
    AudioRig rig;
    auto sleeper = GameObject::Create("Sleeper");
    // Switched off before the component is added, so the source is never woken, yet Play on it
    // must still give a voice that can be ended.
    sleeper->SetActive(false);
    auto unwoken = sleeper->AddComponent<AudioSource>();
    // The braces copy both pointers only for the length of the loop, so the copies do not keep the
    // sources alive afterwards.
    for (auto& source : {rig.source, unwoken}) {
        source->SetClip(rig.a);
        source->SetLoop(true);
        source->Play();
    }
    rig.runtime.Step(2);
    // The clip is four frames long, so only looping keeps both voices alive after two steps.
    EXPECT_EQ(rig.system->LiveVoices(), 2u);
    Destroy(rig.object);
    Destroy(sleeper);
    // The test's own handles go too, so that none of them keeps a source alive when the voices are
    // counted.
    unwoken.reset();
    sleeper.reset();
    rig.source.reset();
    rig.object.reset();
    rig.runtime.Step(2);
    EXPECT_EQ(rig.system->LiveVoices(), 0u);
}

TEST(SourceLife, BeyondTheMixersVoicesStartsAreRefusedWithOneWarning) {
    AudioRig rig;
    LogCapture log;
    // No step runs inside the loop, so no voice can end and make room. With 128 voices the last
    // five of 133 starts are refused, and together they may log just one line.
    for (size_t i = 0; i < SoftwareMixer::kMaxVoices + 5; ++i) rig.source->PlayOneShot(rig.a);
    EXPECT_EQ(rig.system->LiveVoices(), SoftwareMixer::kMaxVoices);
    auto warnings = log.Texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "audio: all 128 voices are busy; A is not played");
    rig.runtime.Step(2);  // all end: there is room again
    EXPECT_EQ(rig.system->LiveVoices(), 0u);
    rig.source->PlayOneShot(rig.a);
    EXPECT_EQ(rig.system->LiveVoices(), 1u);
}

TEST(SourceLife, WithoutAnAudioSystemNothingPlaysAndNothingFails) {
    // No AudioSystem::Install for this runtime: the calls below have to do nothing rather than
    // reach for a system.
    Runtime runtime;
    auto source = GameObject::Create("Mute")->AddComponent<AudioSource>();
    source->SetClip(AudioClip::Create("A", 1, 48000, {0.1f}));
    source->Play();
    source->PlayOneShot(source->Clip());
    source->Pause();
    source->UnPause();
    EXPECT_FALSE(source->IsPlaying());
    source->Stop();
}

TEST(Capture, TheFileHoldsExactlyWhatWasMixedAs16BitPcm) {
    AudioRig rig;
    AudioTest::TempDir dir;
    std::string file = (dir.path / "out.wav").string();
    ASSERT_TRUE(rig.system->StartCapture(file));
    // Three stereo frames, and one mono frame that goes to both channels. Frame 0 is therefore 0.5
    // + 0.75 = 1.25 on the left and -0.25 + 0.75 = 0.5 on the right; the fourth rendered frame is
    // silence.
    rig.source->PlayOneShot(AudioClip::Create("Loud", 2, 48000, {0.5f, -0.25f, 1.0f, -1.0f, 0.0f, 0.75f}));
    rig.source->PlayOneShot(AudioClip::Create("More", 1, 48000, {0.75f}));
    std::vector<float> mixed;
    rig.system->RenderOffline(4, &mixed);
    ASSERT_TRUE(rig.system->StopCapture());
    auto bytes = Files::ReadBytes(file);
    ASSERT_TRUE(bytes);
    // A 44-byte header, then 4 frames of 2 channels of 2 bytes: 60 bytes in all. StopCapture has
    // to come before the read, so that the file is finished.
    ASSERT_EQ(bytes->size(), 44u + 4 * 2 * 2);
    // Low byte first, as WAV stores it; the cast brings back the sign, so bytes 01 80 read as
    // -32767.
    auto i16 = [&](size_t at) { return static_cast<std::int16_t>((*bytes)[at] | ((*bytes)[at + 1] << 8)); };
    EXPECT_EQ(std::string(bytes->begin(), bytes->begin() + 4), "RIFF");
    EXPECT_EQ(i16(22), 2);                      // channels
    // 48000 does not fit a signed 16-bit value and reads as -17536; the mask turns it back into
    // 48000.
    EXPECT_EQ(i16(24) & 0xffff, 48000 & 0xffff);  // rate (low half)
    // Full scale is 32767 both ways: 0.5 gives 16383.5, rounded to 16384, and 0.75 gives 24575.25,
    // rounded to 24575.
    const std::int16_t want[] = {32767, 16384, 32767, -32767, 0, 24575, 0, 0};  // 1.25 and 1.0 saturate
    for (int k = 0; k < 8; ++k) EXPECT_EQ(i16(44 + 2 * k), want[k]) << "sample " << k;
}

TEST(Capture, AFileThatCannotBeOpenedIsAnErrorNamingItAndPlayGoesOn) {
    AudioRig rig;
    LogCapture log;
    EXPECT_FALSE(rig.system->StartCapture("/nonexistent-folder/out.wav"));
    EXPECT_FALSE(rig.system->Capturing());
    ASSERT_FALSE(log.Texts(LogLevel::Error).empty());
    EXPECT_NE(log.Texts(LogLevel::Error)[0].find("/nonexistent-folder/out.wav"), std::string::npos);
    // A failed capture must leave the system usable; getting through these steps is the check.
    rig.source->PlayOneShot(rig.a);
    rig.runtime.Step(3);
}

// The JSON text of a mixer's fields, with the exact message that loading it must give.
struct MixerCase {
    const char* name;
    const char* fields;
    const char* error;  // empty: loads
};

// A row that loads must have Fx at 0.5 going into Master, since the test checks those very values.
// Outputs may only name earlier groups, which rules out loops: A into B into A already fails at
// entry 0.
const MixerCase kMixerCases[] = {
    {"a master and a group into it",
     R"({"groups": [{"name": "Master"}, {"name": "Fx", "volume": 0.5, "output": "Master"}], "outputGroup": "Fx"})", ""},
    {"no groups", R"({"groups": []})", "mix.json: fields.groups: must hold at least one entry"},
    {"a group without a name", R"({"groups": [{"volume": 1}]})", "mix.json: fields.groups[0].name: must not be empty"},
    {"two groups of one name", R"({"groups": [{"name": "A"}, {"name": "A"}]})", "mix.json: fields.groups[1].name: \"A\" names two groups"},
    {"a loud volume", R"({"groups": [{"name": "A", "volume": 11}]})", "mix.json: fields.groups[0].volume: must be from 0 to 10 (is 11)"},
    {"an output listed later (a loop could follow)", R"({"groups": [{"name": "A", "output": "B"}, {"name": "B", "output": "A"}]})",
     "mix.json: fields.groups[0].output: \"B\" is not a group listed before \"A\""},
    {"an unknown output group", R"({"groups": [{"name": "A"}], "outputGroup": "Sfx"})",
     "mix.json: fields.outputGroup: \"Sfx\" is not one of the mixer's groups"},
};

TEST(MixerAssets, ContentIsCheckedAndBuildsItsGroupTree) {
    RegisterAudioTypes();
    for (const auto& c : kMixerCases) {
        nlohmann::json doc = {{"kind", "asset"}, {"type", "Engine.AudioMixer"}, {"fields", nlohmann::json::parse(c.fields)}};
        // Rows with a message must throw ContentError; reaching ADD_FAILURE means the bad content
        // was accepted.
        if (*c.error) {
            try {
                SceneBuilder::BuildAsset(doc, "mix.json");
                ADD_FAILURE() << c.name << ": loaded";
            } catch (const ContentError& e) {
                EXPECT_EQ(std::string(e.what()), c.error) << c.name;
            }
            continue;
        }
        auto mixer = std::dynamic_pointer_cast<AudioMixer>(SceneBuilder::BuildAsset(doc, "mix.json"));
        ASSERT_TRUE(mixer) << c.name;
        auto fx = mixer->OutputAudioMixerGroup();
        ASSERT_TRUE(fx);
        EXPECT_EQ(fx->Name(), "Fx");
        EXPECT_FLOAT_EQ(fx->Volume(), 0.5f);
        // Compares pointers: the output is the mixer's own Master group, not a second one of equal
        // name.
        EXPECT_EQ(fx->Output(), mixer->FindGroup("Master"));
        EXPECT_EQ(mixer->FindGroup("Master")->Output(), nullptr);
    }
}

}  // namespace
}  // namespace Engine
