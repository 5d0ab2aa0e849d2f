#include "gameplay/OutcomeView.h"

#include "gameplay/GameController.h"
#include "gameplay/TouchPanel.h"
#include "platform/io/DataFolders.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneTypes.h"
#include "platform/base/Log.h"
#include "platform/ui/Text.h"
#include "ui/windows/WindowsManager.h"

namespace {
constexpr size_t kShownProblems = 2;
}

void OutcomeView::OnWake() {
    if (winObject) winObject->SetActive(false);
    if (loseObject) loseObject->SetActive(false);
    if (messageObject) messageObject->SetActive(false);
    if (retryObject) retryObject->SetActive(false);
    if (starsText) starsText->Owner().SetActive(false);
    _controller = GetComponent<GameController>();
}

void OutcomeView::OnUpdate() {
    if (messageText && _controller && _controller->Problems().size() != _shownProblems) {
        // The controller reports while the scene wakes, so the first frame already shows it; the text
        // is rebuilt only when a problem was added.
        _shownProblems = _controller->Problems().size();
        std::string message = MessageFor(_controller->Problems());
        if (messageObject && messageObject->ActiveSelf() == message.empty()) messageObject->SetActive(!message.empty());
        if (messageText->text != message) messageText->SetText(std::move(message));
    }
    if (!touchPanel || _outcomeShown) return;
    if (touchPanel->IsWin()) {
        ShowOutcome(winWindow, winObject);
        if (starsText && _controller) {
            starsText->SetText(StarMarks(_controller->Stars()));
            starsText->Owner().SetActive(true);
        }
    } else if (touchPanel->IsLose()) {
        ShowOutcome(loseWindow, loseObject);
        if (retryObject) retryObject->SetActive(true);
    }
}

void OutcomeView::ShowOutcome(const std::string& window, const std::shared_ptr<Engine::GameObject>& object) {
    _outcomeShown = true;
    if (object && !object->ActiveSelf()) object->SetActive(true);
    if (window.empty()) return;
    try {
        _windowsManager->Open(window);
    } catch (const Engine::KeyNotFoundError&) {
        Engine::Log::Error("[OutcomeView] the scene has no windows manager: the \"{}\" window is not shown", window);
    }
}

std::string OutcomeView::MessageFor(const std::vector<std::string>& problems) {
    // Full paths are for the log; on a phone-sized screen the content-relative part is what helps.
    std::string root = Engine::DataFolders::ContentPath();
    if (!root.empty() && root.back() != '/') root += '/';
    std::string out;
    for (size_t i = 0; i < problems.size() && i < kShownProblems; ++i) {
        std::string line = problems[i];
        for (size_t at; !root.empty() && (at = line.find(root)) != std::string::npos;) line.erase(at, root.size());
        if (!out.empty()) out += '\n';
        out += line;
    }
    if (problems.size() > kShownProblems)
        out += "\n(and " + std::to_string(problems.size() - kShownProblems) + " more in the log)";
    return out;
}

std::string OutcomeView::StarMarks(int stars) {
    std::string out;
    for (int i = 0; i < 3; ++i) out += i < stars ? "\u2605" : "\u2606";
    return out;
}

void RegisterOutcomeView(Engine::TypeRegistry& r) {
    Engine::RegisterComponent<OutcomeView>(r, "OutcomeView")
        .Base<Engine::Component>()
        .Field("touchPanel", &OutcomeView::touchPanel)
        .Field("winObject", &OutcomeView::winObject)
        .Field("loseObject", &OutcomeView::loseObject)
        .Field("messageObject", &OutcomeView::messageObject)
        .Field("messageText", &OutcomeView::messageText)
        .Field("retryObject", &OutcomeView::retryObject)
        .Field("starsText", &OutcomeView::starsText)
        .Field("winWindow", &OutcomeView::winWindow)
        .Field("loseWindow", &OutcomeView::loseWindow);
}
