// The player's progress in the save file: stars and coins after a win, kept over a restart and
// shown by save-dump; RETRY after a loss; a save file that cannot be read.
#include "app/SaveDump.h"
#include "gameplay/GameProgress.h"
#include "gameplay/Outcome.h"
#include "gameplay/OutcomeView.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Text.h"
#include "ui/windows/WindowsManager.h"
#include "GameFixture.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace E2E {
namespace {

using Engine::LogLevel;

// Plays levels through simulated holds and presses and checks what the save file in the data
// folder keeps of them. The size at which a hold is released decides between win and loss; stars,
// coins and open levels are then read through Progress(). That goes through the current game at
// each call, so the tests ask for it again after a Restart() instead of keeping the reference. The
// last test starts from a broken save and ends with a good one.
class ProgressFixture : public GameFixture {
protected:
    GameProgress& Progress() { return GameProgress::Of(game->GetRuntime()); }
    std::string SaveFile() const { return (dataDir / "data").string(); }
    std::shared_ptr<Engine::Button> RetryButton() { return Controller()->retryButton; }
    // Down and up share one pointer id and one position, with no frame run between them; the
    // caller runs frames afterwards until the effect shows.
    void Press(const Engine::Component& button) {
        auto at = ScreenCenterOf(button);
        game->Touch({Engine::PointerInput::Type::Down, 3, at});
        game->Touch({Engine::PointerInput::Type::Up, 3, at});
    }
};

TEST_F(ProgressFixture, AWinKeepsItsStarsAndCoinsOverARestartAndTheDumpShowsThem) {
    StartGame();
    auto panel = Panel();
    float target = panel->TargetSize(), zone = panel->Zone();
    // Level 1 must be locked beforehand, or finding it open after the restart would prove nothing
    // about this win.
    ASSERT_FALSE(Progress().IsOpen(1));
    // Releases within half a zone of the target: with a target of 2.0 and a zone of 0.4, between
    // 1.8 and 2.2.
    ASSERT_TRUE(HoldUntilCutSize([&](float s) { return std::fabs(s - target) <= zone * 0.5f; }));
    ASSERT_TRUE(panel->IsWin());
    Frames(1);
    int stars = Controller()->Stars();
    // The expected stars come from the object's size after the cut, not from the size that ended
    // the hold.
    EXPECT_EQ(stars, CutStars(target, panel->CurrentObject()->CurrentSize(), zone));
    EXPECT_GE(stars, 2);
    // The cut may earn two or three stars, so the expected payment follows the stars actually
    // given.
    int paid = stars == 3 ? GameProgress::kCoinsForThreeStars : GameProgress::kCoinsPerWin;
    EXPECT_EQ(Controller()->CoinsPaid(), paid);
    EXPECT_FALSE(RetryButton()->Owner().ActiveInHierarchy());
    // The stars are the Win window's: filled once it has opened, and scaled in with its banner.
    auto view = Controller()->GetComponent<OutcomeView>();
    // The text is null until the window has its stars, so it has to be waited for before it is
    // used.
    ASSERT_TRUE(RunUntil([&] { return view->WinStarsText() != nullptr; }, 30));
    auto starsText = view->WinStarsText();
    auto window = game->GetRuntime().FindComponents<Core::UI::Windows::WindowsManager>().front()->FindWindow("Win");
    ASSERT_TRUE(window);
    EXPECT_TRUE(starsText->GetTransform().IsChildOf(window->GetTransform()));
    EXPECT_EQ(starsText->text, OutcomeView::StarMarks(stars));
    // Checked without running another frame since the text appeared, while the scale inherited
    // from the window is still small.
    EXPECT_LT(starsText->GetTransform().LossyScale().x, 0.5f) << "the stars appear at full size before the window";

    Restart();
    EXPECT_EQ(Progress().BestStars(0), stars);
    EXPECT_GT(Progress().BestAccuracy(0), 0.0f);
    // Equal to this one payment, so the balance must have been zero before the win.
    EXPECT_EQ(Progress().Coins(), static_cast<float>(paid));
    EXPECT_TRUE(Progress().IsOpen(1));
    EXPECT_FALSE(Progress().IsOpen(2));

    std::ostringstream out, err;
    ASSERT_EQ(App::SaveDump(SaveFile(), out, err), 0) << err.str();
    // The texts may stand anywhere in the dump, but the last one fixes the container count: a save
    // with a third container needs this line changed.
    for (const char* shown : {"Level0.Stars", "Level0.Accuracy", "Grinder.Currency", "save graph: a DataStorage with 2 containers"})
        EXPECT_NE(out.str().find(shown), std::string::npos) << shown << " in\n" << out.str();
}

TEST_F(ProgressFixture, RetryAfterALossReplaysTheSameLevelAndPaysNothing) {
    // Level 2 rather than 0, so a reload that fell back to the first level would be noticed.
    StartGame(2);
    auto panel = Panel();
    float target = panel->TargetSize(), zone = panel->Zone();
    // Holds on past the target until the cut is too small: with a target of 2.0 and a zone of 0.4,
    // below 1.4.
    ASSERT_TRUE(HoldUntilCutSize([&](float s) { return s < target - zone * 1.5f; }));
    ASSERT_TRUE(panel->IsLose());
    Frames(1);
    ASSERT_TRUE(RetryButton()->Owner().ActiveInHierarchy());
    auto before = Controller();
    Press(*RetryButton());
    // A different controller is the sign that the scene was reloaded; the null check covers a
    // frame without one.
    ASSERT_TRUE(RunUntil([&] { return Controller() && Controller() != before; }, 10));
    EXPECT_EQ(Controller()->CurrentLevelIndex(), 2);
    // The default of -1 tells a missing entry from a stored level.
    EXPECT_EQ(Engine::Preferences::GetInt("CurrentLevel", -1), 2);
    EXPECT_FALSE(Panel()->IsLose());
    EXPECT_EQ(Progress().Coins(), 0.0f);
    EXPECT_EQ(Progress().BestStars(2), 0);
}

TEST_F(ProgressFixture, AnUnreadableSaveIsKeptAsideAndTheGameStartsFresh) {
    // The bad file must exist before the game reads its save, so the folder is prepared here and
    // Launch is called directly. The temporary stream closes the file at the end of its statement.
    dataDir = TempPath("grinder-e2e-");
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    std::ofstream(SaveFile(), std::ios::binary) << "not a save file";
    Launch(std::nullopt);
    EXPECT_EQ(Progress().Coins(), 0.0f);
    // The player reads plain words; the file, the reader's reason and the kept name are the log's.
    auto view = Controller()->GetComponent<OutcomeView>();
    EXPECT_TRUE(Controller()->Problems().empty());
    ASSERT_TRUE(view->messageObject->ActiveInHierarchy());
    EXPECT_EQ(view->messageText->text, Engine::Localization::GetText(OutcomeView::kSaveNoticeTerm));
    EXPECT_EQ(view->messageText->text.find(SaveFile()), std::string::npos) << view->messageText->text;
    auto errors = logs.Texts(LogLevel::Error);
    auto said = std::find_if(errors.begin(), errors.end(), [](const std::string& e) { return e.find("could not be read") != std::string::npos; });
    ASSERT_NE(said, errors.end());
    // All three parts must be in the same log entry, the first that says the file could not be
    // read.
    for (const std::string& part : {SaveFile() + " could not be read", std::string("SerializedStreamHeader"), SaveFile() + ".corrupt-"})
        EXPECT_NE(said->find(part), std::string::npos) << part << " in " << *said;

    Hold();
    EXPECT_TRUE(RunUntil([&] { return !view->messageObject->ActiveInHierarchy(); }, 60)) << "the notice stays after a push";
    EXPECT_FALSE(view->ShowsSaveNotice());
    Release();
    Frames(1);
    // The unreadable file now has another name, so this start shows no notice.
    Restart();
    EXPECT_FALSE(Controller()->GetComponent<OutcomeView>()->messageObject->ActiveInHierarchy());

    auto panel = Panel();
    float target = panel->TargetSize(), zone = panel->Zone();
    ASSERT_TRUE(HoldUntilCutSize([&](float s) { return std::fabs(s - target) <= zone * 0.5f; }));
    Frames(2);
    Restart();
    EXPECT_GT(Progress().Coins(), 0.0f);  // the new save is read back
    // Counted after two restarts: there must be exactly one copy set aside, with its bytes
    // unchanged. It is found by prefix, as the rest of its name is not fixed here.
    int kept = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dataDir))
        if (entry.path().filename().string().starts_with("data.corrupt-")) {
            ++kept;
            std::ifstream in(entry.path(), std::ios::binary);
            std::string bytes((std::istreambuf_iterator<char>(in)), {});
            EXPECT_EQ(bytes, "not a save file");
        }
    EXPECT_EQ(kept, 1);
}

}  // namespace
}  // namespace E2E
