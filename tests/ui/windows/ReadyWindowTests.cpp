// The ready-made windows through the manager: the countdown's texts, the first argument's action,
// what each OK button does, a window that never appears, and the button that opens nothing.
#include "tests/ui/windows/WindowsHarness.h"

#include "core/save/DataSaver.h"
#include "platform/services/Clock.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/windows/WindowButtons.h"
#include "ui/windows/windows/ReadyWindows.h"

#include <gmock/gmock.h>

namespace WindowsTest {
namespace {

using Core::UI::Windows::Action;
using Core::UI::Windows::WindowArgs;
using ::testing::HasSubstr;

constexpr std::int64_t kSecond = Engine::TimeSpan::TicksPerSecond;
// The "id" in a fragment is what a window field's "ref" names: {"ref": "ok"} in okButton points at
// this object, so the two strings must stay equal.
const std::string kOk = R"({"name": "OK", "id": "ok", "components": [{"type": "Engine.RectTransform"},
    {"type": "Engine.Image"}, {"type": "Engine.Button"}]})";
const std::string kTimer = R"({"name": "Timer", "id": "timer", "components": [{"type": "Engine.RectTransform"},
    {"type": "Engine.Text", "fields": {"text": "--:--:--"}}]})";
// Holds two components, the animator and the CanvasGroup whose alpha the tests read, so it goes in
// as one piece wherever a window fades.
const std::string kFade = R"({"type": "UI.Windows.Animations.FadeWindowAnimation", "id": "fade",
    "fields": {"content": {"ref": "root"}, "fadeDuration": 0.2}}, {"type": "Engine.CanvasGroup"})";

class ReadyWindows : public WindowsFixture {
protected:
    // The clock source reads the member now at the moment it is asked, so a test moves wall time
    // by changing now, and running frames alone leaves it where it is.
    void SetUp() override {
        WindowsFixture::SetUp();
        Engine::Clock::SetSource([this] { return now; });
        saver = std::make_shared<Core::DataSaver>();
        ManagersHolder::AddManager(saver);
        // This window gets no windowAnimator, unlike the three below, which is why its OK button
        // can close it within the press itself.
        WriteWindow("DollarsEndWindow", "UI.Windows.DollarsEndWindow", "DollarsEndWindow",
                    R"("okButton": {"ref": "ok"}, "timer": {"ref": "timer"})", kOk + ", " + kTimer);
        WriteWindow("FailedConnectionWindow", "UI.Windows.FailedConnectionWindow", "FailedConnectionWindow",
                    R"("okButton": {"ref": "ok"}, "windowAnimator": {"ref": "fade"})", kOk, kFade);
        WriteWindow("FailedShowRewardWindow", "UI.Windows.FailedShowRewardWindow", "FailedShowRewardWindow",
                    R"("okButton": {"ref": "ok"}, "windowAnimator": {"ref": "fade"})", kOk, kFade);
        WriteWindow("RedeemWindow", "UI.Windows.RedeemWindow", "RedeemWindow", R"("windowAnimator": {"ref": "fade"})", "",
                    kFade);
    }
    // The clock source holds a pointer to this fixture, so it has to be dropped before the fixture
    // goes away; otherwise the next reading of the clock would go through a dead object.
    void TearDown() override {
        Engine::Clock::SetSource(nullptr);
        Unregister<Core::DataSaver>();
        WindowsFixture::TearDown();
    }
    // The offset counts from the replaced clock, not from real time, and a negative one gives a
    // moment already past. It needs the saver that SetUp makes, so a case that rebuilds the
    // fixture stores its moment afterwards.
    void StoreMomentIn(std::int64_t ticksFromNow) {
        saver->PutData(UI::Windows::DollarsEndWindow::DailyKingRewardDate,
                       Core::SaveValue(Engine::Nrbf::DateTime{Engine::Clock::NowLocal().ticks + ticksFromNow,
                                                              Engine::Nrbf::DateTimeKind::Local}));
    }
    // Neither the lookup nor the cast is checked, so the window must be open when this is called.
    std::string TimerText() {
        auto window = std::static_pointer_cast<UI::Windows::DollarsEndWindow>(manager->FindWindow("DollarsEndWindow"));
        return window->timer->GetText();
    }
    // Searching by type is enough because none of the windows written in SetUp has more than one
    // button.
    std::shared_ptr<Engine::Button> Ok(const std::string& window) {
        return manager->FindWindow(window)->GetGameObject()->GetComponentInChildren<Engine::Button>();
    }

    // 480000 hours are exactly 20000 days, a fixed start that makes the runs repeatable. It is set
    // when the fixture is constructed and not by SetUp, so calling SetUp again keeps the time
    // reached so far.
    std::chrono::system_clock::time_point now = std::chrono::system_clock::time_point(std::chrono::hours(480000));
    std::shared_ptr<Core::DataSaver> saver;
};

// Whole days are dropped and fractions cut off: 26 h 3 min 4.9 s shows 02:03:04, and a second
// later 3.9 s shows as 03. A countdown that runs out while shown stays at zeros (0.5 s becomes
// -0.5 s), whereas a moment already past at opening gives dashes.
TEST_F(ReadyWindows, TheCountdownShowsHoursMinutesAndSecondsOfTheDayLeft) {
    const struct {
        const char* situation;
        std::optional<std::int64_t> ahead;  // none: nothing stored
        const char* first;                 // the text after the first frame
        const char* later;                 // after another second has passed
    } cases[] = {
        {"1 d 2 h 3 min 4.9 s ahead", (((24 + 2) * 60 + 3) * 60 + 4) * kSecond + 9 * kSecond / 10, "02:03:04", "02:03:03"},
        {"0.5 s ahead", kSecond / 2, "00:00:00", "00:00:00"},
        {"in the past", -10 * kSecond, "--:--:--", "--:--:--"},
        {"nothing stored", std::nullopt, "--:--:--", "--:--:--"},
    };
    // A rebuilt fixture keeps a stored moment or an open window from reaching the next row. The
    // clock does run on by a second per row, which is harmless because the moments are stored
    // relative to it.
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        if (c.ahead) StoreMomentIn(*c.ahead);
        ASSERT_TRUE(OpenAndWait("DollarsEndWindow")) << c.situation;
        runtime->Step();
        EXPECT_EQ(TimerText(), c.first) << c.situation;
        now += std::chrono::seconds(1);
        runtime->Step();
        EXPECT_EQ(TimerText(), c.later) << c.situation;
    }
}

// The position decides: the same action in second place, behind a number, must not run, and an
// empty list is a valid argument that still lets the window open.
TEST_F(ReadyWindows, TheCountdownRunsAFirstArgumentThatIsAnActionOnce) {
    int calls = 0;
    const struct {
        const char* situation;
        WindowArgs args;
        int calls;
    } cases[] = {
        {"an action first", WindowArgs{Action([&calls] { ++calls; }), 7}, 1},
        {"a number first", WindowArgs{7, Action([&calls] { ++calls; })}, 0},
        {"an empty list", WindowArgs{}, 0},
    };
    for (const auto& c : cases) {
        // The actions in the table share this one counter by reference, so it has to start again
        // for each row.
        calls = 0;
        ASSERT_TRUE(OpenAndWait("DollarsEndWindow", c.args)) << c.situation;
        // Several frames, so that an action run once per frame would count 3 instead of 1.
        runtime->Step(3);
        EXPECT_EQ(calls, c.calls) << c.situation;
        Ok("DollarsEndWindow")->Press();  // no animator: closed at once
        EXPECT_FALSE(manager->IsAnyWindowOpened()) << c.situation;
    }
}

// A null list is not an empty one: WindowArgs{} opens the window in the test above, None() makes
// the opening fail.
TEST_F(ReadyWindows, TheCountdownCannotOpenWithoutAListOrAStore) {
    manager->Open("DollarsEndWindow", WindowArgs::None());
    runtime->Step(5);
    EXPECT_FALSE(manager->IsAnyWindowOpened());
    EXPECT_THAT(::testing::PrintToString(logs.Texts(Engine::LogLevel::Error)), HasSubstr("the argument list is null"));

    Unregister<Core::DataSaver>();
    // Cleared so that the count of one error below belongs to the second attempt alone.
    logs.Clear();
    manager->Open("DollarsEndWindow");
    runtime->Step(5);
    EXPECT_FALSE(manager->IsAnyWindowOpened());
    EXPECT_EQ(logs.Texts(Engine::LogLevel::Error).size(), 1u);
    // Destroyed objects go at the end of a frame, so the child count is read after one more.
    runtime->Step();
    EXPECT_EQ(manager->Owner().GetTransform().ChildCount(), 0u);  // the half-open copies are gone
    EXPECT_TRUE(events.empty());
}

// The quit is only requested, so frames can still be run to show that the first window neither
// closes nor fades: 30 frames are 0.5 s, longer than its 0.2 s fade.
TEST_F(ReadyWindows, OkQuitsOnAFailedConnectionAndClosesAFailedRewardAfterItsAnimation) {
    ASSERT_TRUE(OpenAndWait("FailedConnectionWindow"));
    Ok("FailedConnectionWindow")->Press();
    EXPECT_TRUE(runtime->QuitRequested());
    runtime->Step(30);
    EXPECT_TRUE(manager->IsWindowOpened("FailedConnectionWindow"));
    EXPECT_FLOAT_EQ(manager->FindWindow("FailedConnectionWindow")->GetComponent<Engine::CanvasGroup>()->Alpha(), 1.0f);

    ASSERT_TRUE(OpenAndWait("FailedShowRewardWindow"));
    // 20 frames outlast the 0.2 s appearing fade, so the press meets a window at rest and the time
    // measured next belongs to the closing fade.
    runtime->Step(20);
    events.clear();
    Ok("FailedShowRewardWindow")->Press();
    runtime->Step(6);  // 0.1 s of the 0.2 s fade
    EXPECT_TRUE(manager->IsWindowOpened("FailedShowRewardWindow"));
    ASSERT_TRUE(RunUntil([&] { return !manager->IsWindowOpened("FailedShowRewardWindow"); }));
    EXPECT_EQ(events, std::vector<std::string>{"closed FailedShowRewardWindow"});
}

// Being open and being visible are separate here: the manager counts the window as open while its
// alpha stays 0. The window's own Close ends in a warning and changes nothing, while the manager's
// Close takes effect without a further frame.
TEST_F(ReadyWindows, ARedeemWindowNeverAppearsAndOnlyTheManagerClosesIt) {
    Unregister<Analytics::AnalyticsManager>();  // never read, so none is needed
    ASSERT_TRUE(OpenAndWait("RedeemWindow"));
    auto window = manager->FindWindow("RedeemWindow");
    // Well past the 0.2 s fade, so an alpha of 0 cannot be an appearance that is still under way.
    runtime->Step(30);
    EXPECT_FLOAT_EQ(window->GetComponent<Engine::CanvasGroup>()->Alpha(), 0.0f);  // hidden by its animator's wake
    window->Close();
    runtime->Step(30);
    EXPECT_TRUE(manager->IsWindowOpened("RedeemWindow"));
    EXPECT_TRUE(logs.Contains(Engine::LogLevel::Warning,
                              "[Close] window \"RedeemWindow\" was not opened by a windows manager, or its manager is gone"));
    manager->Close("RedeemWindow");
    EXPECT_FALSE(manager->IsAnyWindowOpened());
    EXPECT_TRUE(logs.Texts(Engine::LogLevel::Error).empty());
}

TEST_F(ReadyWindows, TheOpenWindowButtonOpensNothing) {
    auto object = Child(canvas, "Open");
    object->SetActive(false);
    object->AddComponent<Engine::Image>();
    auto button = object->AddComponent<Engine::Button>();
    // The name is that of a template SetUp has written, so a missing template cannot be the reason
    // that nothing opens.
    object->AddComponent<OpenWindowButton>()->windowName = "FailedShowRewardWindow";
    object->SetActive(true);
    button->Press();
    runtime->Step(5);
    EXPECT_FALSE(manager->IsAnyWindowOpened());
    // Not even a warning is logged, so the press leaves no trace at all.
    EXPECT_TRUE(logs.Lines().empty());
}

}  // namespace
}  // namespace WindowsTest
