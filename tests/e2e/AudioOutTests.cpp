// --audio-out of a bot's run: the file holds the run's mixed audio, and it sounds where the game
// played something — the theme from the start, the win jingle after the win — and is silent
// where nothing plays. And the game's audio wiring as a player meets it: Next clicks, the switch.
#include "GameFixture.h"
#include "app/Game.h"
#include "audio/AudioManager.h"
#include "audio/AudioPlayer.h"
#include "audio/AudioSwitches.h"
#include "core/managers/ManagersHolder.h"
#include "platform/audio/AudioSource.h"
#include "platform/base/Log.h"
#include "platform/io/Files.h"
#include "platform/io/Preferences.h"
#include "platform/scene/Runtime.h"
#include "platform/services/Analytics.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 48000;

struct Recording {
    std::vector<float> left;                               // the file's left channel
    std::vector<std::pair<std::string, double>> lines;     // info lines and the game time they came at
    double origin = 0;                                     // game time of the file's first sample

    double TimeOf(const std::string& prefix) const {
        for (const auto& [text, at] : lines)
            if (text.rfind(prefix, 0) == 0) return at;
        return -1.0;
    }
    // The loudest sample between two game times.
    float Peak(double from, double to) const {
        float peak = 0.0f;
        auto a = static_cast<size_t>(std::max(0.0, (from - origin) * kRate));
        auto b = std::min(left.size(), static_cast<size_t>(std::max(0.0, (to - origin) * kRate)));
        for (size_t i = a; i < b; ++i) peak = std::max(peak, std::abs(left[i]));
        return peak;
    }
};

Recording PlayAndRecord(bool musicMuted, int frames) {
    fs::path dir = fs::temp_directory_path() / ("grinder-audio-out-" + std::to_string(::getpid()) + (musicMuted ? "-m" : ""));
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    if (musicMuted) std::ofstream(dir / "config" / "preferences.json") << R"({"Music": {"int": 1}})";
    Recording run;
    {
        App::Options options;
        options.headless = true;
        options.autoplay = true;
        options.fixedDt = 1.0 / 60.0;
        options.frames = frames;
        options.width = 270;
        options.height = 480;
        options.dataDir = dir.string();
        options.audioOut = (dir / "run.wav").string();
        Engine::Preferences::Reload();
        Engine::GameAnalyticsSdk::Reset();
        Engine::Log::SetStderrEnabled(false);
        int listener = Engine::Log::AddListener([&run](const Engine::LogLine& line) {
            if (line.level == Engine::LogLevel::Info && Engine::Runtime::HasCurrent())
                run.lines.emplace_back(line.text, Engine::Runtime::Current().Time().unscaledTime);
        });
        App::Game game(options);
        // The offline device starts at the first frame's time: the file's sample 0 is then.
        run.origin = 1.0 / 60.0;
        EXPECT_EQ(game.Run(), 0);
        Engine::Log::RemoveListener(listener);
        Engine::Log::SetStderrEnabled(true);
    }
    auto bytes = Engine::Files::ReadBytes((dir / "run.wav").string());
    EXPECT_TRUE(bytes && bytes->size() > 44);
    if (bytes && bytes->size() > 44)
        for (size_t at = 44; at + 3 < bytes->size(); at += 4)
            run.left.push_back(static_cast<std::int16_t>((*bytes)[at] | ((*bytes)[at + 1] << 8)) / 32768.0f);
    fs::remove_all(dir);
    return run;
}

TEST(AudioOut, TheBotsRunSoundsWhereTheThemeAndTheJinglePlay) {
    constexpr int kFrames = 420;
    Recording run = PlayAndRecord(false, kFrames);
    EXPECT_NEAR(static_cast<double>(run.left.size()) / kRate, (kFrames - 1) / 60.0, 1.0 / 60.0) << "the whole run is in the file";
    double grind = run.TimeOf("Play sound Grind");
    ASSERT_GT(grind, 0.3) << "the bot grinds at once: nothing shows the theme alone";
    EXPECT_GT(run.Peak(0.05, grind - 0.05), 0.05f) << "the theme plays from the start";

    Recording quiet = PlayAndRecord(true, kFrames);  // music muted in the stored preferences
    double win = quiet.TimeOf("WINN");
    ASSERT_GT(win, 0.0) << "the bot did not win in time";
    EXPECT_LT(quiet.Peak(0.0, quiet.TimeOf("Play sound Grind") - 0.05), 0.002f) << "muted music is silent";
    // The cut sounds with the win; past the cut (0.32 s) only the jingle (1.14 s) is left.
    EXPECT_GT(quiet.Peak(win + 0.45, win + 1.05), 0.05f) << "the jingle plays after the win";
    EXPECT_LT(quiet.Peak(win + 1.25, win + 1.4), 0.002f) << "and nothing after it, until Next";

}

}  // namespace

// The game screen's switch, through the scene as a player finds it.

namespace E2E {

TEST_F(GameFixture, NextClicksAndTheSwitchMutesEverythingUntilTheNextStart) {
    using Core::Audio::AudioType;
    StartGame();
    PressNext();
    Frames(2);
    EXPECT_TRUE(logs.Contains(Engine::LogLevel::Info, "Play sound ButtonClick"));

    auto switches = game->GetRuntime().FindComponents<Core::Audio::AudioButtonToggle>();
    ASSERT_EQ(switches.size(), 1u);
    auto at = ScreenCenterOf(*switches[0]->toggle);
    game->Touch({Engine::PointerInput::Type::Down, 3, at});
    game->Touch({Engine::PointerInput::Type::Up, 3, at});
    Frames(1);
    auto manager = Core::ManagersSystem::ManagersHolder::GetManager<Core::Audio::AudioManager>();
    EXPECT_TRUE(manager->IsMuted(AudioType::Sound));
    EXPECT_TRUE(manager->IsMuted(AudioType::Music));
    EXPECT_TRUE(switches[0]->indicator->ActiveSelf());
    EXPECT_FALSE(Controller()->LevelObject()->IsMove()) << "the switch's touch is not the panel's";

    Restart();
    switches = game->GetRuntime().FindComponents<Core::Audio::AudioButtonToggle>();
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_TRUE(switches[0]->toggle->IsOn());
    EXPECT_TRUE(switches[0]->indicator->ActiveSelf());
    manager = Core::ManagersSystem::ManagersHolder::GetManager<Core::Audio::AudioManager>();
    EXPECT_TRUE(manager->IsMuted(AudioType::Sound));
    EXPECT_TRUE(manager->IsMuted(AudioType::Music));
    ASSERT_EQ(manager->Players(AudioType::Music).size(), 1u) << "the theme is started, held";
    EXPECT_FALSE(manager->Players(AudioType::Music)[0]->Source()->IsPlaying());
}

}  // namespace E2E
