/*
 * Opens and closes the ready-made windows and registers their types. Most Open overrides run
 * UIWindow::Open first and then tie the OK button to the window's virtual Close, so a click
 * reaches whichever override the window has. The countdown window also fixes its end moment during
 * Open, and OnUpdate compares that moment with the local clock on each call.
 */
#include "ui/windows/windows/ReadyWindows.h"

#include "platform/base/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneTypes.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"

#include <cstdio>
#include <functional>

namespace UI::Windows {
namespace {

// The OK button's click runs the window's Close (its most-derived override) while the window lives.
void CloseOnClick(Core::UI::Windows::Window& window, const std::shared_ptr<Engine::Button>& okButton) {
    if (!okButton) throw Engine::MissingReferenceError("[Open] okButton is NULL");
    Core::UI::Windows::Window* self = &window;
    // The lambda holds a raw pointer, so the connection must not outlive the window; handing it to
    // Keep ties the two together.
    window.Keep(okButton->OnClick.Connect([self] { self->Close(); }));
}

}  // namespace

// ---- DollarsEndWindow ----

void DollarsEndWindow::Open(const std::shared_ptr<IWindowsManager>& windowsManager, const WindowArgs& args) {
    UIWindow::Open(windowsManager, args);
    CloseOnClick(*this, okButton);
    Engine::DateTime now = Engine::Clock::NowLocal();
    // With nothing stored the moment equals now, so later updates find no time left and the timer
    // text stays untouched.
    auto stored = _dataSaver.Value()->GetData<Engine::Nrbf::DateTime>(
        DailyKingRewardDate, Engine::Nrbf::DateTime{now.ticks, Engine::Nrbf::DateTimeKind::Local});
    // Only the ticks are carried over: the stored kind is dropped and no time zone conversion
    // takes place.
    _timerDate = Engine::DateTime{stored.ticks, Engine::DateTimeKind::Local};
    if (!timer) Engine::Log::Warning("[Open] timer is NULL: the countdown of \"{}\" is not shown", windowName);
    if (args.IsNone()) throw Engine::MissingObjectError("[Open] the argument list is null");
    // The pointer form of any_cast gives null on a type mismatch instead of throwing, and the
    // second test skips an empty Action.
    if (args.Size() > 0)
        if (const auto* action = std::any_cast<Core::UI::Windows::Action>(&args[0]); action && *action) (*action)();
}

void DollarsEndWindow::OnUpdate() {
    Engine::DateTime now = Engine::Clock::NowLocal();
    if (_timerDate > now && timer) timer->SetText(TimerText(_timerDate - now));
}

std::string DollarsEndWindow::TimerText(Engine::TimeSpan span) {
    // The sign goes first, so the remainders below cannot be negative. For example, 93784 seconds
    // is 26 hours, 3 minutes and 4 seconds, and 26 % 24 gives "02:03:04".
    std::int64_t seconds = (span.ticks < 0 ? -span.ticks : span.ticks) / Engine::TimeSpan::TicksPerSecond;
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(seconds / 3600 % 24),
                  static_cast<int>(seconds / 60 % 60), static_cast<int>(seconds % 60));
    return text;
}

// ---- FailedConnectionWindow, FailedShowRewardWindow, RedeemWindow ----

void FailedConnectionWindow::Open(const std::shared_ptr<IWindowsManager>& windowsManager, const WindowArgs& args) {
    UIWindow::Open(windowsManager, args);
    CloseOnClick(*this, okButton);
}

void FailedConnectionWindow::Close() {
    Engine::Log::Info("[Close] {}: quitting the application", windowName);
    // UIWindow::Close is not called here, and without a runtime the click only leaves the log
    // line.
    if (Engine::Runtime* runtime = GetRuntime()) runtime->Quit();
}

void FailedShowRewardWindow::Open(const std::shared_ptr<IWindowsManager>& windowsManager, const WindowArgs& args) {
    UIWindow::Open(windowsManager, args);
    CloseOnClick(*this, okButton);
}

void RedeemWindow::Open(const std::shared_ptr<IWindowsManager>&, const WindowArgs&) {}

// ---- Registration ----

void RegisterReadyWindowTypes(Engine::TypeRegistry& r) {
    using Core::UI::Windows::UIWindow;
    Engine::RegisterComponent<CommonWindow>(r, "UI.Windows.CommonWindow").Base<UIWindow>();
    Engine::RegisterComponent<DollarsEndWindow>(r, "UI.Windows.DollarsEndWindow")
        .Base<UIWindow>()
        .Field("okButton", &DollarsEndWindow::okButton)
        .Field("timer", &DollarsEndWindow::timer);
    Engine::RegisterComponent<FailedConnectionWindow>(r, "UI.Windows.FailedConnectionWindow")
        .Base<UIWindow>()
        .Field("okButton", &FailedConnectionWindow::okButton);
    Engine::RegisterComponent<FailedShowRewardWindow>(r, "UI.Windows.FailedShowRewardWindow")
        .Base<UIWindow>()
        .Field("okButton", &FailedShowRewardWindow::okButton);
    Engine::RegisterComponent<RedeemWindow>(r, "UI.Windows.RedeemWindow").Base<UIWindow>();
}

}  // namespace UI::Windows
