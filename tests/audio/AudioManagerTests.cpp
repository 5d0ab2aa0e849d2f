// The audio manager through the offline device: the edge cases of muting, completion, volume
// and routing, heard in the mixed output and seen in its players, log lines and callbacks.
#include "AudioHarness.h"

#include "audio/AudioDefaultResources.h"
#include "core/managers/ManagersHolder.h"
#include "platform/audio/AudioMixer.h"
#include "platform/base/Log.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

namespace Core::Audio {
namespace {

using AudioTest::DataDir;
using AudioTest::Process;
using AudioTest::Tone;
using Engine::LogLevel;

// One row of the table. The act gets a started process, and log capture opens only after start-up,
// so lines holds just what the act wrote, in order and with nothing extra.
struct ManagerCase {
    const char* name;
    bool soundMuted, musicMuted;  // stored before the manager wakes
    std::function<void(Process&, int& callbacks)> act;
    size_t soundPlayers, musicPlayers;  // alive after the act
    std::vector<std::string> lines;     // info lines the act wrote
    int callbacks;
    bool audible;                       // heard since the act last listened
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// ManagerCase. Failures then show the row's name instead of its raw bytes.
void PrintTo(const ManagerCase& c, std::ostream* os) { *os << c.name; }


const ManagerCase kCases[] = {
    {"a muted one-shot makes no player, says so and never calls back", true, false,
     [](Process& p, int& n) {
         // The clip would end at 0.2 s, so running 0.5 s leaves room for a late callback to show
         // itself.
         p.manager->Play(Tone("Blip", 0.2), AudioType::Sound, false, [&n] { ++n; });
         p.Seconds(0.5);
     },
     0, 0, {"TrueAudioMuted Sound"}, 0, false},
    {"a one-shot plays, says so, completes and calls back", false, false,
     [](Process& p, int& n) {
         // Half a second outlasts the 0.2 s clip: the player is already gone when players are
         // counted, while the sound it made is still there for the peak check.
         p.manager->Play(Tone("Blip", 0.2), AudioType::Sound, false, [&n] { ++n; });
         p.Seconds(0.5);
     },
     0, 0, {"Play sound Blip"}, 1, true},
    {"muted looping music is made, started and held at once", false, true,
     [](Process& p, int&) {
         p.manager->Play(Tone("Theme", 0.2), AudioType::Music, true);
         p.Seconds(0.5);
     },
     0, 1, {}, 0, false},
    {"unmuting music resumes it", false, true,
     [](Process& p, int&) {
         // The muted player must already exist here, because unmuting resumes a held player and
         // does not start a new one.
         p.manager->Play(Tone("Theme", 0.2), AudioType::Music, true);
         p.Seconds(0.2);
         p.Peak();
         p.manager->Mute(AudioType::Music, false);
         p.Seconds(0.5);  // more than the clip: it loops
     },
     0, 1, {}, 0, true},
    {"Unpause of muted music resumes nothing", false, true,
     [](Process& p, int&) {
         // Unpause must respect the mute flag: the player stays in the list but remains silent.
         p.manager->Play(Tone("Theme", 0.2), AudioType::Music, true);
         p.manager->Unpause(AudioType::Music);
         p.Seconds(0.3);
     },
     0, 1, {}, 0, false},
    {"muting sound holds the one-shots that play", false, false,
     [](Process& p, int& n) {
         // Two seconds of clip against 0.4 s of run time: the one-shot cannot have completed, so
         // one player remains and the callback count stays 0.
         p.manager->Play(Tone("Long", 2.0), AudioType::Sound, false, [&n] { ++n; });
         p.Seconds(0.1);
         // Listening here discards the 0.1 s already heard. Without it the case would count as
         // audible even if muting worked.
         p.Peak();
         p.manager->Mute(AudioType::Sound, true);
         p.Seconds(0.3);
     },
     1, 0, {"Play sound Long"}, 0, false},
    {"muting sound leaves music playing", false, false,
     [](Process& p, int&) {
         p.manager->Play(Tone("Theme", 0.2), AudioType::Music, true);
         p.manager->Mute(AudioType::Sound, true);
         p.Seconds(0.3);
     },
     0, 1, {}, 0, true},
    {"Mute of a kind without a player list changes nothing", false, false,
     [](Process& p, int&) {
         // The value 7 has no player list: Mute only logs "not in pool", yet Play with the same
         // value is still heard and logs as a sound. The 0.3 s run outlasts the 0.2 s clip, so
         // that player must also have left the manager's children.
         p.manager->Mute(static_cast<AudioType>(7), true);
         p.manager->Play(Tone("Blip", 0.2), static_cast<AudioType>(7), false);
         p.Seconds(0.3);
     },
     0, 0, {"not in pool", "Play sound Blip"}, 0, true},
};

class ManagerEdgeCases : public testing::TestWithParam<ManagerCase> {};

// Runs one row in a fixed order: store flags, start, open the log, act, then compare. Moving the
// flags after Start or the log before it would change what the rows mean.
TEST_P(ManagerEdgeCases, PlayAsTheManagerPromises) {
    const ManagerCase& c = GetParam();
    // Declared before the process that uses it, so it is destroyed after that process.
    DataDir data;
    Process p(data);
    Engine::Preferences::SetInt("Sound", c.soundMuted ? 1 : 0);
    Engine::Preferences::SetInt("Music", c.musicMuted ? 1 : 0);
    p.Start();
    p.Seconds(0.05);
    Engine::LogCapture log;
    int callbacks = 0;
    c.act(p, callbacks);
    EXPECT_EQ(p.manager->Players(AudioType::Sound).size(), c.soundPlayers);
    EXPECT_EQ(p.manager->Players(AudioType::Music).size(), c.musicPlayers);
    EXPECT_EQ(log.Texts(LogLevel::Info), c.lines);
    EXPECT_EQ(callbacks, c.callbacks);
    // Peak is read after the act, and 0.01 is the line between silence and sound. The comparison
    // is with a bool, so unexpected sound fails just as missing sound does.
    EXPECT_EQ(p.Peak() > 0.01f, c.audible);
    EXPECT_EQ(static_cast<size_t>(p.manager->GetTransform().ChildCount()), c.soundPlayers + c.musicPlayers)
        << "every live player is a child of the manager, and only they";
}

INSTANTIATE_TEST_SUITE_P(Cases, ManagerEdgeCases, testing::ValuesIn(kCases), ::Testing::CaseName());

TEST(ManagerCompletion, EachOneShotCompletesAtItsClipsLengthEvenWhilePaused) {
    DataDir data;
    Process p(data);
    p.Start();
    p.Seconds(0.05);
    // Entry i of both lists belongs to the same one-shot only because the clips are equally long
    // and so end in the order they started. Clips of different lengths would need another pairing.
    std::vector<double> started, completed;
    auto play = [&](double seconds) {
        started.push_back(p.runtime.Time().time);
        p.manager->Play(Tone("Blip", seconds), AudioType::Sound, false, [&] { completed.push_back(p.runtime.Time().time); });
    };
    play(0.5);
    p.Seconds(0.25);
    play(0.5);
    p.Seconds(0.05);
    p.manager->Mute(AudioType::Sound, true);  // both are held from here on
    EXPECT_EQ(p.manager->Players(AudioType::Sound).size(), 2u);
    p.Seconds(1.0);
    ASSERT_EQ(completed.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_GE(completed[i] - started[i], 0.5 - 1e-6) << "one-shot " << i;
        // Completion is noticed on a frame, so it may come up to one frame of 1/60 s late. The
        // 1e-6 absorbs rounding in the clock.
        EXPECT_LT(completed[i] - started[i], 0.5 + 1.0 / 60 + 1e-6) << "one-shot " << i;
    }
    EXPECT_TRUE(p.manager->Players(AudioType::Sound).empty());
}

// No frames run between the calls, so the one-second clips are all still in the lists when their
// volumes are read.
TEST(ManagerVolume, SetVolumeReachesThePlayersThatExistOnly) {
    DataDir data;
    Process p(data);
    p.Start();
    p.manager->Play(Tone("Theme", 1.0), AudioType::Music, true);
    p.manager->Play(Tone("Blip", 1.0), AudioType::Sound, false);
    p.manager->SetVolume(0.25f);
    p.manager->Play(Tone("Later", 1.0), AudioType::Sound, false);
    EXPECT_FLOAT_EQ(p.manager->Players(AudioType::Music)[0]->Source()->Volume(), 0.25f);
    EXPECT_FLOAT_EQ(p.manager->Players(AudioType::Sound)[0]->Source()->Volume(), 0.25f);
    // Players are listed in the order they were played, so index 1 is "Later", which started after
    // SetVolume and keeps full volume.
    EXPECT_FLOAT_EQ(p.manager->Players(AudioType::Sound)[1]->Source()->Volume(), 1.0f);
}

TEST(ManagerRouting, EachKindPlaysThroughItsOwnMixer) {
    DataDir data;
    Process p(data);
    p.Start();
    p.manager->Play(Tone("Blip", 1.0), AudioType::Sound, false);
    p.manager->Play(Tone("Theme", 1.0), AudioType::Music, true);
    auto resources = AudioDefaultResources::Instance();
    ASSERT_TRUE(resources);
    auto fx = resources->fxMixer->OutputAudioMixerGroup();
    auto music = resources->backgroundMixer->OutputAudioMixerGroup();
    // If both mixers shared one group, the two routing checks below would pass whichever mixer was
    // used.
    ASSERT_NE(fx, music);
    EXPECT_EQ(p.manager->Players(AudioType::Sound)[0]->Source()->OutputAudioMixerGroup(), fx);
    EXPECT_EQ(p.manager->Players(AudioType::Music)[0]->Source()->OutputAudioMixerGroup(), music);
    EXPECT_EQ(p.manager->GetMixer(static_cast<AudioType>(7)), resources->fxMixer) << "any other kind goes to the fx mixer";
}

// The two processes share one data folder and run one after the other, so the flag can reach the
// second only through what the first stored.
TEST(ManagerMuteFlags, AreStoredAtOnceAndReadByTheNextProcess) {
    DataDir data;
    {
        Process first(data);
        first.Start();
        EXPECT_FALSE(first.manager->IsMuted(AudioType::Music));
        first.manager->Mute(AudioType::Music, true);
        EXPECT_FALSE(first.manager->IsMuted(static_cast<AudioType>(9))) << "a kind without a flag reads as unmuted";
        // On the disk already: nothing else saves the preferences in between.
        Engine::Preferences::Reload();
        EXPECT_EQ(Engine::Preferences::GetInt("Music"), 1);
        // Muting music must leave the flag of the other kind alone.
        EXPECT_EQ(Engine::Preferences::GetInt("Sound"), 0);
    }
    // No preference is set before this start, unlike in the table cases: the muted flag has to
    // come from the first process.
    Process second(data);
    second.Start();
    EXPECT_TRUE(second.manager->IsMuted(AudioType::Music));
    EXPECT_FALSE(second.manager->IsMuted(AudioType::Sound));
}

TEST(ManagerFailures, AMissingClipOrTemplateFailsWithoutLeavingAPlayer) {
    DataDir data;
    Process p(data);
    p.Start();
    EXPECT_THROW(p.manager->Play(nullptr, AudioType::Sound, false), Engine::MissingReferenceError);
    // The first call failed on its clip with the template in place. This one has a valid clip and
    // no template, so each throw has a single cause.
    p.manager->audioPlayerPrefab = nullptr;
    EXPECT_THROW(p.manager->Play(Tone("Blip", 0.1), AudioType::Music, true), Engine::MissingReferenceError);
    EXPECT_TRUE(p.manager->Players(AudioType::Sound).empty());
    EXPECT_TRUE(p.manager->Players(AudioType::Music).empty());
}

// Each scene load builds another manager, and the holder must keep the first one, along with its
// players and its background flag.
TEST(ManagerLifetime, OneManagerServesTheRunThroughSceneLoads) {
    DataDir data;
    Process p(data);
    // Called for scene loads, this returns a fresh manager object each time, so the second load
    // brings a rival to the one already running.
    p.runtime.SetSceneSource([](const std::string&) {
        auto object = Engine::GameObject::CreateTemplate("Audio Manager");
        object->AddComponent<AudioManager>()->audioPlayerPrefab =
            AudioTest::PlayerTemplate();
        return std::vector<std::shared_ptr<Engine::GameObject>>{object};
    });
    p.runtime.LoadSceneNow("Game");
    // This test never calls Start, so the manager comes from the holder after the scene load.
    auto first = ManagersSystem::ManagersHolder::GetManager<AudioManager>();
    first->Play(Tone("Theme", 1.0), AudioType::Music, true);
    first->SetIsBackGroundPlay(true);
    // The frames run after this request give the load time to happen before the checks.
    p.runtime.LoadScene("Game");  // as Next does
    p.Seconds(0.1);
    EXPECT_EQ(ManagersSystem::ManagersHolder::GetManager<AudioManager>(), first);
    EXPECT_TRUE(first->IsAlive());
    EXPECT_TRUE(first->IsBackGroundPlay());
    EXPECT_EQ(first->Players(AudioType::Music).size(), 1u);
    EXPECT_EQ(p.runtime.FindComponents<AudioManager>().size(), 1u) << "the scene's new copy left";
    EXPECT_GT(p.Peak(), 0.01f) << "the music plays on through the load";
}

}  // namespace
}  // namespace Core::Audio
