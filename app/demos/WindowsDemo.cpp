/*
 * Runs an endless show as a three-phase cycle: windows from a queue, the menu open, the menu
 * closing, then the next round. Events move it forward where the timing belongs to others: the
 * manager reports each opened window and the queue reports its end. OnUpdate handles the rest by
 * comparing the current time with stored moments, and moves the widgets on a timer of their own in
 * every phase. The optional _open links the two sides: the opened event fills it and OnUpdate
 * empties it when it starts the close.
 */
#include "app/demos/WindowsDemo.h"

#include "core/managers/ManagerReference.h"
#include "core/managers/ManagersHolder.h"
#include "core/save/DataSaver.h"
#include "platform/base/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneTypes.h"
#include "platform/scene/Time.h"
#include "platform/services/Clock.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Localization.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "ui/widgets/LuckyPrize.h"
#include "ui/widgets/Message.h"
#include "ui/widgets/SideMenu.h"
#include "ui/widgets/WidgetsTypes.h"
#include "ui/windows/UIWindow.h"
#include "ui/windows/WindowAnimator.h"
#include "ui/windows/WindowsTypes.h"
#include "ui/windows/windows/ReadyWindows.h"

namespace WindowsDemo {
namespace {

using Core::ManagersSystem::ManagersHolder;

// Time from showing the menu to hiding it, so its opening animation counts towards it.
constexpr float kMenuOpenSeconds = 2.2f;
// Pause after hiding the menu before the next round starts.
constexpr float kMenuCloseSeconds = 0.8f;
constexpr int kPressFrames = 6;

// A missing manager is reported by an exception, so the catch block is the normal path when no
// saver exists. A saver that is already registered keeps its data untouched.
void EnsureDataSaver() {
    try {
        ManagersHolder::GetManager<Core::DataSaver>();
    } catch (const Engine::KeyNotFoundError&) {
        auto saver = std::make_shared<Core::DataSaver>();
        // Hours, minutes and seconds are folded into seconds before the scaling to ticks: (2 * 60
        // + 34) * 60 + 56 = 9296.
        std::int64_t ahead = ((2 * 60 + 34) * 60 + 56) * Engine::TimeSpan::TicksPerSecond;
        saver->PutData(UI::Windows::DollarsEndWindow::DailyKingRewardDate,
                       Core::SaveValue(Engine::Nrbf::DateTime{Engine::Clock::NowLocal().ticks + ahead,
                                                              Engine::Nrbf::DateTimeKind::Local}));
        ManagersHolder::AddManager(saver);
    }
}

// Returns the first match among the children, or null, which sends the caller to the window's own
// Close.
std::shared_ptr<Engine::Button> OkButtonOf(const Engine::GameObject& window) {
    for (const auto& button : window.GetComponentsInChildren<Engine::Button>())
        if (button->Name() == "OK") return button;
    return nullptr;
}

}  // namespace

void WindowsGallery::OnFirstFrame() {
    // Has to precede StartRound, as the windows may look for the saver once they open.
    EnsureDataSaver();
    _manager = Core::ManagersSystem::ManagersHolder::GetManager<Core::UI::Windows::WindowsManager>();
    _queue = std::make_unique<Core::UI::Windows::WindowsQueue>(_manager);
    // The hold time counts from this event, not from when the window was queued. Both
    // subscriptions are made before StartRound, so an event raised during the start is not missed.
    Keep(_manager->WindowOpenedEvent().Connect([this](const std::string& name) {
        _open = name;
        _openedAt = Engine::Time::Now();
        _shown.push_back(name);
    }));
    _queue->OnComplete().Subscribe([this] {
        _phase = Phase::MenuOpen;
        _phaseAt = Engine::Time::Now();
        if (menu) menu->Show();
    });
    // The row is moved only if the menu exists, an option is named, AddOption returns a row and
    // that row has a RectTransform. Its x is kept.
    if (menu && !addedOption.empty())
        if (auto row = menu->AddOption(addedOption, addedIcon, [this] { ++_addedClicks; }))
            if (auto rect = row->GetComponent<Engine::RectTransform>())
                rect->SetAnchoredPosition({rect->AnchoredPosition().x, addedRowY});
    _widgetsAt = Engine::Time::Now();
    StartRound();
}

void WindowsGallery::StartRound() {
    ++_rounds;
    _phase = Phase::Windows;
    // The list is appended anew for each round, and the phase is set before Start so that events
    // raised by it find the right state.
    for (const auto& name : windows) _queue->Append(name);
    _queue->Start();
}

void WindowsGallery::CloseCurrent(const std::string& name) {
    auto window = std::dynamic_pointer_cast<Core::UI::Windows::UIWindow>(_manager->FindWindow(name));
    if (!window) {
        // Reached when the name finds no window or one that is not a UIWindow; the manager then
        // closes it by name.
        _manager->Close(name);
        return;
    }
    bool ownCloseLeaves = std::dynamic_pointer_cast<UI::Windows::FailedConnectionWindow>(window) ||
                          std::dynamic_pointer_cast<UI::Windows::RedeemWindow>(window);
    if (ownCloseLeaves && window->windowAnimator) {
        auto manager = _manager;
        // The callback runs when the animation ends, so it holds its own copies of the manager and
        // the name and does not depend on this component.
        window->windowAnimator->Disappear([manager, name] { manager->Close(name); });
    } else if (auto ok = OkButtonOf(window->Owner())) {
        // The point is stored because the release comes frames later and must land where the press
        // did.
        _touchAt = Engine::Canvas::ScreenCenterOf(*ok);
        GetRuntime()->Get<Engine::EventSystem>().Inject(Engine::PointerInput::Type::Down, _touchAt);
        _releaseIn = kPressFrames;
    } else {
        window->Close();
    }
}

void WindowsGallery::MoveWidgets() {
    if (message) message->AnimateMessage(Engine::Localization::GetText("Gallery/Message"));
    if (prize && prize->slider) {
        // Steps by one and starts over past the end: with a maximum of 5, 4 goes to 5 and 5 goes
        // to 0.
        float next = prize->slider->Value() + 1.0f;
        prize->slider->SetValue(next > prize->slider->MaxValue() ? 0.0f : next);
        prize->UpdateProgress();
    }
    if (demoSwitch) demoSwitch->SetIsOn(!demoSwitch->IsOn());
}

void WindowsGallery::OnUpdate() {
    if (!_queue) return;
    float now = Engine::Time::Now();
    // Counts down once per frame and rests at -1. A press sets 6 later in this method, so the next
    // six updates bring it to 0 and the seventh sends the release.
    if (_releaseIn >= 0 && _releaseIn-- == 0)
        GetRuntime()->Get<Engine::EventSystem>().Inject(Engine::PointerInput::Type::Up, _touchAt);
    if (now - _widgetsAt >= widgetInterval) {
        _widgetsAt = now;
        MoveWidgets();
    }
    switch (_phase) {
        case Phase::Windows:
            if (_open && now - _openedAt >= holdSeconds) {
                // The name is copied because reset destroys the original. Resetting before the
                // close ensures that it is started once, and that a window opened during the call
                // is not forgotten.
                std::string name = *_open;
                _open.reset();
                CloseCurrent(name);
            }
            break;
        case Phase::MenuOpen:
            if (now - _phaseAt >= kMenuOpenSeconds) {
                // The phases advance by time alone, so the cycle goes on even without a menu.
                if (menu) menu->Hide();
                _phase = Phase::MenuClosing;
                _phaseAt = now;
            }
            break;
        case Phase::MenuClosing:
            if (now - _phaseAt >= kMenuCloseSeconds) StartRound();
            break;
    }
}

void RegisterWindowsDemoTypes() {
    Core::UI::Windows::RegisterWindowsTypes();
    UI::RegisterWidgetsTypes();
    Engine::TypeRegistry::Instance().RegisterModule("WindowsDemo", [](Engine::TypeRegistry& r) {
        Engine::RegisterComponent<WindowsGallery>(r, "WindowsDemo.WindowsGallery")
            .Base<Engine::Component>()
            .Field("windows", &WindowsGallery::windows)
            .Field("holdSeconds", &WindowsGallery::holdSeconds)
            .Field("widgetInterval", &WindowsGallery::widgetInterval)
            .Field("menu", &WindowsGallery::menu)
            .Field("message", &WindowsGallery::message)
            .Field("prize", &WindowsGallery::prize)
            .Field("demoSwitch", &WindowsGallery::demoSwitch)
            .Field("addedOption", &WindowsGallery::addedOption)
            .Field("addedIcon", &WindowsGallery::addedIcon)
            .Field("addedRowY", &WindowsGallery::addedRowY);
    });
}

}  // namespace WindowsDemo
