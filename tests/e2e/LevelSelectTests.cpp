// The level select in the side menu, played by touches: its locks follow the save file, an open
// level is played when pressed, a locked one changes nothing.
#include "gameplay/GameProgress.h"
#include "gameplay/LevelSelect.h"
#include "platform/ui/Text.h"
#include "ui/widgets/SideMenu.h"
#include "GameFixture.h"

#include <set>

namespace E2E {
namespace {

class LevelSelectFixture : public GameFixture {
protected:
    GameProgress& Progress() { return GameProgress::Of(game->GetRuntime()); }
    std::shared_ptr<LevelSelect> Select() {
        auto all = game->GetRuntime().FindComponents<LevelSelect>();
        return all.empty() ? nullptr : all.front();
    }
    void Tap(const Engine::Component& element) {
        auto at = ScreenCenterOf(element);
        game->Touch({Engine::PointerInput::Type::Down, 4, at});
        game->Touch({Engine::PointerInput::Type::Up, 4, at});
    }
    // Taps the ☰ toggle; the cells are refreshed at once, the panel is in place after the slide.
    void OpenMenu(int frames = 40) {
        auto toggle = Select()->menu->menuButton;
        ASSERT_FALSE(toggle->IsOn());
        Tap(*toggle);
        Frames(frames);
        ASSERT_TRUE(toggle->IsOn());
    }
    void Win(int level) { Progress().RecordWin(level, 2, 0.8f); }
};

TEST_F(LevelSelectFixture, TheLocksFollowTheSavedProgress) {
    StartGame();
    auto select = Select();
    ASSERT_TRUE(select);
    // One cell per level file, whatever their number.
    int count = Controller()->Levels().Last() + 1;
    ASSERT_GE(count, 8);
    ASSERT_EQ(select->Cells().size(), static_cast<size_t>(count));

    // Progress only grows, so the states are reached one after another in one game.
    struct Case {
        const char* state;
        std::vector<int> won;     // newly won before the menu opens again
        std::set<int> locked;     // among levels 0..7; every level from 8 on is locked unless said open
        std::set<int> openAbove;  // levels from 8 on that are open
    } cases[] = {
        {"nothing won", {}, {1, 2, 3, 4, 5, 6, 7}, {}},
        {"levels 0..2 won", {0, 1, 2}, {4, 5, 6, 7}, {}},
        {"level 5 won without 3 and 4", {5}, {4, 7}, {}},
        {"the first eight won", {3, 4, 6, 7}, {}, {8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        for (int level : c.won) Win(level);
        OpenMenu(2);
        for (int level = 0; level < count; ++level) {
            bool open = level < 8 ? !c.locked.contains(level) : c.openAbove.contains(level);
            const auto& cell = *select->Cells()[level];
            EXPECT_EQ(cell.IsOpen(), open) << "level " << level;
            EXPECT_EQ(cell.lock->Owner().ActiveSelf(), !open) << "level " << level;
            EXPECT_EQ(cell.number->text, std::to_string(level + 1));
        }
        EXPECT_EQ(select->Cells()[5]->stars->text, Progress().BestStars(5) ? "\u2605\u2605\u2606" : "\u2606\u2606\u2606");
        EXPECT_TRUE(select->Cells()[0]->IsCurrent());
        select->menu->Hide();
        Frames(2);
    }
}

TEST_F(LevelSelectFixture, PressingAnOpenLevelPlaysItAndALockedOneChangesNothing) {
    StartGame();
    Win(0);
    Win(1);
    OpenMenu();
    auto before = Controller();

    // Locked: no reload, nothing stored, the menu stays open.
    Tap(*Select()->Cells()[3]);
    Frames(5);
    EXPECT_EQ(Controller(), before);
    EXPECT_EQ(Engine::Preferences::GetInt("CurrentLevel", -1), -1);
    EXPECT_TRUE(Select()->menu->menuButton->IsOn());
    EXPECT_FALSE(before->SelectLevelAction(3));

    // Open: stored, and the reloaded scene plays it with its cell marked current.
    Tap(*Select()->Cells()[2]);
    ASSERT_TRUE(RunUntil([&] { return Controller() && Controller() != before; }, 10));
    EXPECT_EQ(Engine::Preferences::GetInt("CurrentLevel", -1), 2);
    EXPECT_EQ(Controller()->CurrentLevelIndex(), 2);
    ASSERT_TRUE(Controller()->CurrentLevel());
    EXPECT_EQ(Controller()->CurrentLevel()->LevelId(), 2);
    Frames(1);
    EXPECT_FALSE(Select()->menu->menuButton->IsOn());
    EXPECT_TRUE(Select()->Cells()[2]->IsCurrent());
    EXPECT_FALSE(Select()->Cells()[0]->IsCurrent());
}

}  // namespace
}  // namespace E2E
