// The audio controls and music starters on a live manager: which clip each plays, the one
// switch for all audio, and how often music is started.
#include "AudioHarness.h"

#include "audio/AudioButtons.h"
#include "audio/AudioSwitches.h"
#include "core/managers/ManagersHolder.h"
#include "platform/base/Log.h"
#include "platform/services/Random.h"
#include "platform/ui/Selectable.h"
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

// An inactive object to put components on; Wake makes it active (the components wake then).
std::shared_ptr<Engine::GameObject> Asleep(const char* name) {
    auto object = Engine::GameObject::Create(name);
    // Done before any component is added, so that OnWake waits until the caller sets the clips and
    // the control is on the object too.
    object->SetActive(false);
    return object;
}

// One row for ControlClips: act runs on a started manager while the log is captured, and lines
// must equal the captured info lines in full and in order.
struct ClipCase {
    const char* name;
    std::function<void(Process&)> act;
    std::vector<std::string> lines;  // info lines written by the act
};
// GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
// bytes of the struct.
void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }


const ClipCase kClipCases[] = {
    {"a button without its own clip clicks with the default one",
     [](Process&) {
         auto object = Asleep("Button");
         auto button = object->AddComponent<Engine::Button>();
         object->AddComponent<AudioButton>();
         object->SetActive(true);
         button->Press();
     },
     {"Play sound ButtonClick"}},
    {"a button with its own clip clicks with it",
     [](Process&) {
         auto object = Asleep("Button");
         auto button = object->AddComponent<Engine::Button>();
         object->AddComponent<AudioButton>()->buttonClip = Tone("Own", 0.1);
         object->SetActive(true);
         button->Press();
     },
     {"Play sound Own"}},
    {"a random button with an empty list stays silent",
     [](Process&) {
         auto object = Asleep("Button");
         auto button = object->AddComponent<Engine::Button>();
         object->AddComponent<RandomAudioButton>();
         object->SetActive(true);
         button->Press();
     },
     {}},
    {"a random button plays the clip its draw names",
     [](Process&) {
         auto object = Asleep("Button");
         auto button = object->AddComponent<Engine::Button>();
         object->AddComponent<RandomAudioButton>()->buttonClips = {Tone("A", 0.1), Tone("B", 0.1), Tone("C", 0.1)};
         object->SetActive(true);
         // Seeding with 7, drawing, and seeding with 7 again rewinds the generator, so the
         // button's draw repeats the one made here. This holds while the button's first draw is
         // also Range(0, 3), that is, with three clips in its list.
         Engine::Random::InitState(7);
         int pick = Engine::Random::Range(0, 3);
         Engine::Random::InitState(7);
         button->Press();
         // Tells the test which clip to expect: a pick of 1 logs "expected B", and the line before
         // it must be "Play sound B".
         Engine::Log::Info("expected {}", "ABC"[pick]);
     },
     {}},  // checked by the test below: the line names the drawn clip
    {"a toggle turned on plays the off clip, turned off the on clip (defaults)",
     [](Process&) {
         auto object = Asleep("Toggle");
         auto toggle = object->AddComponent<Engine::Toggle>();
         object->AddComponent<AudioToggle>();
         object->SetActive(true);
         toggle->SetIsOn(true);
         toggle->SetIsOn(false);
     },
     {"Play sound ToggleOff", "Play sound ToggleOn"}},
    {"a toggle's own clips swap the same way",
     [](Process&) {
         auto object = Asleep("Toggle");
         auto toggle = object->AddComponent<Engine::Toggle>();
         auto audio = object->AddComponent<AudioToggle>();
         audio->toggleOnClip = Tone("MyOn", 0.1);
         audio->toggleOffClip = Tone("MyOff", 0.1);
         object->SetActive(true);
         toggle->SetIsOn(true);
         toggle->SetIsOn(false);
     },
     {"Play sound MyOff", "Play sound MyOn"}},
    {"the win clip is announced even while sound is muted",
     [](Process& p) {
         // Muted before the clip is asked for, so the expected lines hold the announcement and the
         // mute report but no "Play sound Jingle".
         p.manager->Mute(AudioType::Sound, true);
         auto controller = Engine::GameObject::Create("Audio")->AddComponent<AudioController>();
         controller->winClip = Tone("Jingle", 0.1);
         controller->PlayWinClip();
     },
     {"WINN", "TrueAudioMuted Sound"}},
};

class ControlClips : public testing::TestWithParam<ClipCase> {};

TEST_P(ControlClips, PlayTheRightClip) {
    DataDir data;
    Process p(data);
    p.Start();
    // Created after Start, so that lines logged while the manager is made do not count towards the
    // case.
    Engine::LogCapture log;
    GetParam().act(p);
    auto lines = log.Texts(LogLevel::Info);
    // Handles the random case, whose expected line cannot stand in the table. substr(9) drops the
    // nine characters of "expected " and leaves the clip name; the return then skips the
    // comparison with the table's list.
    if (!lines.empty() && lines.back().rfind("expected ", 0) == 0) {
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[0], "Play sound " + lines[1].substr(9));
        return;
    }
    EXPECT_EQ(lines, GetParam().lines);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, ControlClips, testing::ValuesIn(kClipCases), ::Testing::CaseName());

TEST(ControlsWithoutTheirControl, SayWhatIsMissingAndStaySilent) {
    DataDir data;
    Process p(data);
    p.Start();
    Engine::LogCapture log;
    auto object = Engine::GameObject::Create("Bare");
    // This object is active from the start, so each component wakes as it is added and the
    // warnings come in the order of these four lines.
    object->AddComponent<AudioButton>();
    object->AddComponent<RandomAudioButton>();
    object->AddComponent<AudioToggle>();
    object->AddComponent<AudioButtonToggle>();
    EXPECT_EQ(log.Texts(LogLevel::Warning),
              (std::vector<std::string>{"[AudioButton.OnWake] Button is NULL", "[RandomAudioButton.OnWake] Button is NULL",
                                        "[AudioToggle.OnWake] Toggle is NULL", "[AudioButtonToggle.OnWake] toggle is NULL"}));
    // Six frames, to show that the components also run without their control and log no error.
    p.Seconds(0.1);
    EXPECT_TRUE(log.Texts(LogLevel::Error).empty());
}

struct Switch {
    // The parameter is unused, but it makes callers have a Process, with its runtime and
    // preferences, before the objects are created.
    explicit Switch(Process&) {
        auto object = Asleep("Sound Switch");
        toggle = object->AddComponent<Engine::Toggle>();
        indicator = Engine::GameObject::Create("Muted Mark");
        control = object->AddComponent<AudioButtonToggle>();
        control->toggle = toggle;
        control->indicator = indicator;
        // The counter is shared with the callback, which may live longer than this struct. The
        // subscription comes before SetActive(true), so an event raised while the control wakes
        // would be counted.
        events = std::make_shared<int>(0);
        toggle->OnValueChanged.Subscribe([n = events](bool) { ++*n; });
        object->SetActive(true);
    }
    std::shared_ptr<Engine::Toggle> toggle;
    std::shared_ptr<Engine::GameObject> indicator;
    std::shared_ptr<AudioButtonToggle> control;
    std::shared_ptr<int> events;
};

TEST(AudioSwitch, MutesAndUnmutesBothKindsByTheSoundFlag) {
    DataDir data;
    Process p(data);
    // Has to stand between the two calls around it: Process points the preferences at the fresh
    // folder, and Start makes the manager that reads them. A stored 1 means muted.
    Engine::Preferences::SetInt("Music", 1);  // sound on, music off
    p.Start();
    // Started while music is muted; it loops so that there is still something to hear after the
    // unmute at the end.
    p.manager->Play(Tone("Theme", 0.5), AudioType::Music, true);
    Switch s(p);
    // The toggle shows the sound flag alone: music is muted here, yet the toggle is off.
    EXPECT_FALSE(s.toggle->IsOn());
    EXPECT_FALSE(s.indicator->ActiveSelf());

    s.toggle->SetIsOn(true);  // the click
    EXPECT_TRUE(p.manager->IsMuted(AudioType::Sound));
    EXPECT_TRUE(p.manager->IsMuted(AudioType::Music));
    EXPECT_TRUE(s.indicator->ActiveSelf());
    p.Seconds(0.2);
    // Peak also clears the samples heard so far, so the last check of this test measures only what
    // is played after the unmute.
    EXPECT_LT(p.Peak(), 0.01f);

    // One click clears both flags, although music had been muted separately at the start.
    s.toggle->SetIsOn(false);
    EXPECT_FALSE(p.manager->IsMuted(AudioType::Sound));
    EXPECT_FALSE(p.manager->IsMuted(AudioType::Music));
    EXPECT_FALSE(s.indicator->ActiveSelf());
    EXPECT_EQ(Engine::Preferences::GetInt("Sound"), 0);
    EXPECT_EQ(Engine::Preferences::GetInt("Music"), 0);
    p.Seconds(0.2);
    EXPECT_GT(p.Peak(), 0.01f) << "the music that was held plays again";
}

TEST(AudioSwitch, TheNextProcessStartsWithTheStoredStateWithoutRaisingTheToggle) {
    DataDir data;
    {
        // The scope ends the first process, its runtime included, before the second one starts on
        // the same folder and reloads the preferences.
        Process first(data);
        first.Start();
        Switch s(first);
        s.toggle->SetIsOn(true);
    }
    Process second(data);
    second.Start();
    Switch s(second);
    EXPECT_TRUE(s.toggle->IsOn());
    EXPECT_TRUE(s.indicator->ActiveSelf());
    EXPECT_TRUE(s.control->Muted());
    // The toggle was set to the stored state without raising OnValueChanged; the counter was
    // subscribed before the wake and would otherwise read 1.
    EXPECT_EQ(*s.events, 0);
    second.manager->Play(Tone("Theme", 0.5), AudioType::Music, true);
    second.Seconds(0.2);
    EXPECT_LT(second.Peak(), 0.01f) << "music stays muted on the next start";
}

TEST(AudioSwitch, WokenBeforeTheManagerReadsTheFlagOnItsFirstFrame) {
    DataDir data;
    Process p(data);
    Engine::Preferences::SetInt("Sound", 1);
    // The manager passed in is a throwaway that lives until the end of the statement. It is not
    // the registered one, so the holder has to match on something other than the object itself.
    ManagersSystem::ManagersHolder::RemoveManager(*std::make_shared<AudioManager>());  // an earlier test's
    Switch s(p);  // no manager registered yet
    // The stored flag is 1, but with no manager to ask the toggle stays off until the frames after
    // Start.
    EXPECT_FALSE(s.toggle->IsOn());
    p.Start();
    p.Seconds(0.05);
    EXPECT_TRUE(s.toggle->IsOn());
    EXPECT_TRUE(s.indicator->ActiveSelf());
}

TEST(MusicStarters, TheControllerStartsMusicOnceTheOthersOnEveryEnable) {
    DataDir data;
    Process p(data);
    p.Start();
    auto controller = Engine::GameObject::Create("Audio")->AddComponent<AudioController>();
    controller->backgroundClip = Tone("Theme", 0.5);
    controller->PlayBackgroundClip();
    // The repeated call must not add a second player, so the count below stays 1.
    controller->PlayBackgroundClip();
    EXPECT_EQ(p.manager->Players(AudioType::Music).size(), 1u);
    EXPECT_TRUE(p.manager->IsBackGroundPlay());

    auto starters = Asleep("Starters");
    starters->AddComponent<BackgroundMusicController>()->backgroundClip = Tone("Other", 0.5);
    starters->AddComponent<BackgroundPlayer>();
    starters->SetActive(true);
    // The controller's one player plus one from each starter.
    EXPECT_EQ(p.manager->Players(AudioType::Music).size(), 3u);
    starters->SetActive(false);
    starters->SetActive(true);  // layers the music again
    auto players = p.manager->Players(AudioType::Music);
    // Stops the test before index 4 is read. The players are in the order they were started: 0
    // from the controller, 1 and 2 from the first enable, 3 and 4 from the second. Within an
    // enable the order follows that of AddComponent, which makes 2 and 4 those of
    // BackgroundPlayer.
    ASSERT_EQ(players.size(), 5u);
    EXPECT_EQ(players[2]->Source()->Clip()->Name(), "MainTheme") << "BackgroundPlayer plays the default theme";
    EXPECT_TRUE(players[4]->Source()->Loop());
}

}  // namespace
}  // namespace Core::Audio
