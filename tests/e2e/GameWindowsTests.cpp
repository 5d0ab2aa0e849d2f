// The windows and widgets in the game: the side menu opened and closed by touches (and what it
// keeps from the play), its rows, the outcome windows, the message of a ground piece.
#include "GameFixture.h"

#include "gameplay/GroundMessage.h"
#include "platform/ui/Text.h"
#include "ui/widgets/Message.h"
#include "ui/widgets/SideMenu.h"
#include "ui/windows/WindowsManager.h"

#include <gmock/gmock.h>

using namespace E2E;
using Engine::LogLevel;

namespace {

// Adds lookups by component type and quick taps to the game fixture. The lookups search the
// running scene on each call, so they stay right after a level has been loaded again.
class GameWindows : public GameFixture {
protected:
    // Gives the first match, or null when the scene has none. Callers that use the result directly
    // rely on the component being there.
    template <typename T>
    std::shared_ptr<T> Find() {
        auto all = game->GetRuntime().FindComponents<T>();
        return all.empty() ? nullptr : all.front();
    }
    // Sends the press and the lift with no frame between, so the caller must step frames before
    // checking the effect.
    void Tap(const Engine::Vector2& at) {
        game->Touch({Engine::PointerInput::Type::Down, 3, at});
        game->Touch({Engine::PointerInput::Type::Up, 3, at});
    }
    void TapOn(const Engine::Component& element) { Tap(ScreenCenterOf(element)); }
    float PanelX() { return Find<UI::UIMenuController>()->GetComponent<Engine::RectTransform>()->AnchoredPosition().x; }
    // Returns null for an unknown name, and the tests dereference the result, so the name must
    // match a row's object exactly.
    std::shared_ptr<UI::MenuOptionView> Row(const std::string& name) {
        for (const auto& row : Find<UI::UIMenuController>()->Options())
            if (row->Owner().Name() == name) return row;
        return nullptr;
    }
};

TEST_F(GameWindows, TheMenuOpensAndClosesByTouchesAndKeepsThemFromThePlay) {
    StartGame();
    auto menu = Find<UI::UIMenuController>();
    ASSERT_NE(menu, nullptr);
    // The panel rests at plus this value when closed and at minus it when open: 200 would mean a
    // slide from 200 to -200.
    float half = menu->AbsolutePosition();
    EXPECT_FLOAT_EQ(PanelX(), half);
    EXPECT_FALSE(menu->back->GetGameObject()->ActiveSelf());

    TapOn(*menu->menuButton);
    // At 60 frames a second this is about 0.67 s, longer than the 0.4 s that the delay and slide
    // take together.
    Frames(40);  // 0.05 s delay, 0.35 s slide
    EXPECT_TRUE(menu->menuButton->IsOn());
    EXPECT_FLOAT_EQ(PanelX(), -half);
    EXPECT_TRUE(menu->back->GetGameObject()->ActiveSelf());

    // A hold on the dimmed play closes the menu and moves nothing.
    auto object = Panel()->CurrentObject();
    float x = object->GetTransform().Position().x;
    // Scales each axis separately: a screen of 480 by 270 gives the point (48, 135).
    Engine::Vector2 leftOfPanel = Engine::Canvas::ScreenSize() * Engine::Vector2(0.1f, 0.5f);
    game->Touch({Engine::PointerInput::Type::Down, 1, leftOfPanel});
    // Held long enough for a push to show in the object's position, if the touch got through to
    // the play.
    Frames(20);
    game->Touch({Engine::PointerInput::Type::Up, 1, leftOfPanel});
    Frames(40);
    EXPECT_FLOAT_EQ(object->GetTransform().Position().x, x);
    EXPECT_FALSE(menu->menuButton->IsOn());
    EXPECT_FLOAT_EQ(PanelX(), half);
    EXPECT_FALSE(menu->back->GetGameObject()->ActiveSelf());

    // Closed again, the play takes the touches.
    Hold();
    // The same object must move now, which shows that it stood still before because of the menu.
    Frames(10);
    Release();
    Frames(1);
    EXPECT_GT(object->GetTransform().Position().x, x);
}

TEST_F(GameWindows, TheMenuRowsRestartTheLevelAndOpenTheSupportMail) {
    StartGame(2);
    auto menu = Find<UI::UIMenuController>();
    EXPECT_THAT(menu->Options().size(), 3u);
    TapOn(*menu->menuButton);
    // The slide must be over before the row is tapped, because the tap goes to where the row is at
    // that moment.
    Frames(40);
    TapOn(*Row("Support"));
    Frames(2);
    auto links = logs.Texts(LogLevel::Info);
    // A reverse search limited to position 0 succeeds only when the line begins with the prefix.
    auto mail = std::find_if(links.begin(), links.end(), [](const std::string& l) { return l.rfind("link not opened (headless run): mailto:", 0) == 0; });
    ASSERT_NE(mail, links.end());
    // Percent-encoded, the subject reads "Grinder: help". The match ends at the body's key, so the
    // body's text may vary.
    EXPECT_THAT(*mail, ::testing::HasSubstr("mailto:support@example.com?subject=Grinder%3a%20help&body="));
    EXPECT_FALSE(menu->menuButton->IsOn());  // a chosen row closes the menu

    // Kept from before the restart, to tell the reloaded scene's controller from this one.
    auto controller = Controller();
    TapOn(*menu->menuButton);
    Frames(40);
    TapOn(*Row("Restart"));
    Frames(3);
    EXPECT_NE(Controller(), controller);  // the scene was loaded again
    EXPECT_EQ(Controller()->CurrentLevelIndex(), 2);
    EXPECT_EQ(Engine::Preferences::GetInt("CurrentLevel", -1), 2);
}

TEST_F(GameWindows, TheOutcomeOpensItsWindowAndNextStaysInReach) {
    // The conditions take target and zone as arguments because both are known only once a level
    // runs. With a target of 2 and a zone of 0.2, the win needs 1.9 to 2.1 and the loss less than
    // 1.7.
    const struct {
        const char* outcome;
        const char* window;
        std::function<bool(float size, float target, float zone)> cut;
    } cases[] = {
        {"win", "Win", [](float s, float t, float z) { return std::fabs(s - t) <= z * 0.5f; }},
        {"loss", "Lose", [](float s, float t, float z) { return s < t - z * 1.5f; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.outcome);
        StartGame();
        auto windows = Find<Core::UI::Windows::WindowsManager>();
        float target = Panel()->TargetSize(), zone = Panel()->Zone();
        ASSERT_TRUE(HoldUntilCutSize([&](float s) { return c.cut(s, target, zone); }));
        // The window may open some frames after the cut, so up to 30 frames are allowed.
        ASSERT_TRUE(RunUntil([&] { return windows->IsWindowOpened(c.window); }, 30));
        EXPECT_FALSE(windows->IsWindowOpened(std::string(c.window) == "Win" ? "Lose" : "Win"));
        // Lets the window stay up for a second, so Next is pressed with it on the screen.
        Frames(60);
        int level = Controller()->CurrentLevelIndex();
        PressNext();
        Frames(2);
        EXPECT_EQ(Controller()->CurrentLevelIndex(), level + 1);
        // Looks the manager up again, so the answer comes from the scene that is running after
        // Next.
        EXPECT_FALSE(Find<Core::UI::Windows::WindowsManager>()->IsAnyWindowOpened());
        // Ends this case's game so that the next one starts afresh. The framework runs TearDown
        // again after the last case.
        TearDown();
    }
}

TEST_F(GameWindows, AGroundPieceFloatsAMessage) {
    StartGame();
    auto announcer = Find<GroundMessage>();
    ASSERT_NE(announcer, nullptr);
    auto object = Controller()->LevelObject();
    size_t pieces = object->ObjectParts()->size();
    Hold();
    ASSERT_TRUE(RunUntil([&] { return object->ObjectParts()->size() < pieces; }, 3000));
    Frames(1);
    // More than one piece may be ground in the same frames, so the count is only a lower bound.
    EXPECT_GE(announcer->Shown(), 1);
    EXPECT_TRUE(announcer->message->IsAnimating());
    EXPECT_EQ(announcer->message->text->GetText(), "Crunch!");
}

}  // namespace
