#pragma once
// The ready-made windows. Each is the root component of a template in
// content/Resources/Prefabs/UI/Windows/ and is opened by its template's name through the windows
// manager; the look, the animator and the buttons come from the template.
//
// | window                  | Open(manager, args)                     | Close()                          |
// |-------------------------|-----------------------------------------|----------------------------------|
// | CommonWindow            | UIWindow's                              | UIWindow's (animated)            |
// | DollarsEndWindow        | UIWindow's; OK closes; reads the moment | UIWindow's                       |
// |                         | to count down to; runs a first argument |                                  |
// |                         | that is an Action (see below)           |                                  |
// | FailedConnectionWindow  | UIWindow's; OK closes                   | quits the application: no        |
// |                         |                                         | animation, no WindowClosedEvent  |
// |                         |                                         | (the manager can still close it  |
// |                         |                                         | by name)                         |
// | FailedShowRewardWindow  | UIWindow's; OK closes                   | UIWindow's                       |
// | RedeemWindow            | nothing: it keeps no manager and never  | UIWindow's (asks no manager: only|
// |                         | appears; only the manager's Close(name) | a warning)                       |
// |                         | removes it                              |                                  |
// OK listeners are the window's own Close and end with the window. An okButton that is not set is
// an error of the opening step ("[Open] okButton is NULL").
//
// DollarsEndWindow:
//   Open    the moment is the date-time stored under "Zarvo_DailyKingRewardDate" in the key-value
//           store (DataSaver, through the manager registry), the local time now when absent. The
//           store must be registered before the window opens, and a value of another kind there
//           fails the read: either ends the opening step. Then, with a list whose first value is
//           an Action, that action runs once; any other first value, or an empty list, runs
//           nothing; no list at all is the caller's error and ends the step.
//   every frame  while the moment is later than the local time now, `timer` shows the time left
//           as "hh:mm:ss": hours of the day (whole days are not shown), minutes and seconds, two
//           digits each, the fraction of a second dropped. Once the moment has passed the text
//           is left as it is. A window without `timer` only counts (and says so once at Open).
#include "core/managers/ManagerReference.h"
#include "core/save/DataSaver.h"
#include "platform/services/Clock.h"
#include "ui/windows/UIWindow.h"

#include "analytics/AnalyticsManager.h"

#include <memory>
#include <string>

namespace Engine {
class Button;
class Text;
class TypeRegistry;
}  // namespace Engine

namespace UI::Windows {

using Core::UI::Windows::IWindowsManager;
using Core::UI::Windows::WindowArgs;

class CommonWindow : public Core::UI::Windows::UIWindow {};

class DollarsEndWindow : public Core::UI::Windows::UIWindow {
public:
    static constexpr const char* DailyKingRewardDate = "Zarvo_DailyKingRewardDate";

    std::shared_ptr<Engine::Button> okButton;
    std::shared_ptr<Engine::Text> timer;

    void Open(const std::shared_ptr<IWindowsManager>& windowsManager, const WindowArgs& args) override;
    void OnUpdate() override;

    // The "hh\:mm\:ss" text of a span: hours of the day, minutes, seconds; no sign, no days.
    static std::string TimerText(Engine::TimeSpan span);
    Engine::DateTime TimerDate() const { return _timerDate; }

private:
    Core::ManagersSystem::ManagerReference<Core::DataSaver> _dataSaver;
    Engine::DateTime _timerDate;  // the smallest date-time until opened
};

class FailedConnectionWindow : public Core::UI::Windows::UIWindow {
public:
    std::shared_ptr<Engine::Button> okButton;

    void Open(const std::shared_ptr<IWindowsManager>& windowsManager, const WindowArgs& args) override;
    void Close() override;
};

class FailedShowRewardWindow : public Core::UI::Windows::UIWindow {
public:
    std::shared_ptr<Engine::Button> okButton;

    void Open(const std::shared_ptr<IWindowsManager>& windowsManager, const WindowArgs& args) override;
};

class RedeemWindow : public Core::UI::Windows::UIWindow {
public:
    void Open(const std::shared_ptr<IWindowsManager>& windowsManager, const WindowArgs& args) override;

private:
    // Held for games that report redeeming; never read here, so no analytics manager is needed.
    Core::ManagersSystem::ManagerReference<Analytics::AnalyticsManager> _analyticsManager;
};

void RegisterReadyWindowTypes(Engine::TypeRegistry& registry);

}  // namespace UI::Windows
