/*
 * Polls the touch panel and the controller once per frame and turns their state into windows,
 * scene objects and one message text. The save notice and the level's problems share that text, so
 * both go through ShowMessage, which rebuilds it from the two sources. An outcome is handled once,
 * guarded by a flag, and the stars are filled in later, when the windows manager reports that the
 * win window has opened. The wake step must come first, as it hides the objects and finds the
 * controller.
 */
#include "gameplay/OutcomeView.h"

#include "gameplay/GameController.h"
#include "gameplay/GameProgress.h"
#include "gameplay/TouchPanel.h"
#include "platform/io/DataFolders.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneTypes.h"
#include "platform/scene/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Localization.h"
#include "platform/base/Log.h"
#include "platform/ui/Text.h"
#include "ui/windows/WindowsManager.h"

#include <algorithm>

namespace {
constexpr size_t kShownProblems = 2;
}

void OutcomeView::OnWake() {
    if (winObject) winObject->SetActive(false);
    if (loseObject) loseObject->SetActive(false);
    if (messageObject) messageObject->SetActive(false);
    if (retryObject) retryObject->SetActive(false);
    _controller = GetComponent<GameController>();
}

void OutcomeView::OnUpdate() {
    UpdateNotice();
    // The remembered count starts at SIZE_MAX, which no real list reaches, so the first pass runs
    // even with no problems and brings the text and its object into a known state.
    if (messageText && _controller && _controller->Problems().size() != _shownProblems) {
        // The controller reports while the scene wakes, so the first frame already shows it; the text
        // is rebuilt only when a problem was added.
        _shownProblems = _controller->Problems().size();
        ShowMessage();
    }
    if (!touchPanel || _outcomeShown) return;
    if (touchPanel->IsWin()) {
        ShowOutcome(winWindow, winObject);
    } else if (touchPanel->IsLose()) {
        ShowOutcome(loseWindow, loseObject);
        if (retryObject) retryObject->SetActive(true);
    }
}

void OutcomeView::UpdateNotice() {
    if (!_noticeTaken) {
        // The progress is loaded by the first scene that asks; the notice is said on that scene only.
        _noticeTaken = true;
        // Taken through the runtime's shared progress; the flag above is set first so that this
        // view asks only once.
        if (!GameProgress::Of(Engine::Runtime::Current()).TakeLoadProblem().empty()) {
            _notice = Engine::Localization::GetText(kSaveNoticeTerm);
            ShowMessage();
        }
    }
    if (_notice.empty()) return;
    float dt = Engine::Time::UnscaledDeltaTime();
    _noticeTime += dt;
    const auto& object = touchPanel ? touchPanel->CurrentObject() : nullptr;
    bool pushed = Engine::Exists(object) && object->IsMove();
    // A fade that has begun runs to its end: once _noticeFading has left 0, neither letting go nor
    // the remaining time holds it back.
    if (_noticeFading == 0.0f && !pushed && _noticeTime < noticeSeconds) return;
    auto group = messageObject ? messageObject->GetComponent<Engine::CanvasGroup>() : nullptr;
    // The alpha acts on the whole message object, so fading while problems are listed would fade
    // them too. In that case the notice is cut out at once.
    bool alone = !_controller || _controller->Problems().empty();
    if (group && alone && noticeFade > 0.0f) {
        // The lower bound on dt lets a frame of zero length still move the fade off 0. With a
        // noticeFade of 0.5 and frames of 0.02 s, each step adds 0.04, about 25 frames in all.
        _noticeFading = std::min(1.0f, _noticeFading + std::max(dt, 1e-4f) / noticeFade);
        group->SetAlpha(1.0f - _noticeFading);
        if (_noticeFading < 1.0f) return;
    }
    _notice.clear();
    ShowMessage();
    // Problems reported later appear through the same object, so it must not stay transparent.
    if (group) group->SetAlpha(1.0f);
}

void OutcomeView::ShowMessage() {
    if (!messageText) return;
    std::string message = _notice;
    if (_controller) {
        std::string problems = MessageFor(_controller->Problems());
        if (!message.empty() && !problems.empty()) message += '\n';
        message += problems;
    }
    // The object is in the wrong state exactly when being active equals having nothing to say;
    // SetActive is called only then.
    if (messageObject && messageObject->ActiveSelf() == message.empty()) messageObject->SetActive(!message.empty());
    if (messageText->text != message) messageText->SetText(std::move(message));
}

void OutcomeView::ShowOutcome(const std::string& window, const std::shared_ptr<Engine::GameObject>& object) {
    // Set before anything that can fail, so a missing windows manager is logged once and not again
    // in the next frame.
    _outcomeShown = true;
    if (object && !object->ActiveSelf()) object->SetActive(true);
    if (window.empty()) return;
    try {
        // Connected before Open, so the event is not missed if the window opens during that call.
        // The handler compares names because the event also carries other windows.
        if (window == winWindow && !winStars.empty())
            Keep(_windowsManager->WindowOpenedEvent().Connect([this](const std::string& name) {
                if (name == winWindow) FillWinStars();
            }));
        _windowsManager->Open(window);
    } catch (const Engine::KeyNotFoundError&) {
        Engine::Log::Error("[OutcomeView] the scene has no windows manager: the \"{}\" window is not shown", window);
    }
}

void OutcomeView::FillWinStars() {
    auto window = _windowsManager->FindWindow(winWindow);
    if (!window) return;
    auto* at = window->GetTransform().Find(winStars);
    auto text = at ? at->GetComponent<Engine::Text>() : nullptr;
    if (!text) {
        Engine::Log::Warning("[OutcomeView] the \"{}\" window has no Text at \"{}\": its stars are not shown", winWindow, winStars);
        return;
    }
    // Without a controller the count is 0, which gives three empty marks.
    text->SetText(StarMarks(_controller ? _controller->Stars() : 0));
    _winStarsText = text;
}

std::string OutcomeView::MessageFor(const std::vector<std::string>& problems) {
    // Full paths are for the log; on a phone-sized screen the content-relative part is what helps.
    std::string root = Engine::DataFolders::ContentPath();
    // The closing slash makes only a whole folder name match and is removed with it: with the root
    // "data/", "data/Levels/a" becomes "Levels/a".
    if (!root.empty() && root.back() != '/') root += '/';
    std::string out;
    for (size_t i = 0; i < problems.size() && i < kShownProblems; ++i) {
        std::string line = problems[i];
        // Removes all occurrences in the line. The test for an empty root must stay first: an
        // empty string is found at position 0 again and again, and the loop would not end.
        for (size_t at; !root.empty() && (at = line.find(root)) != std::string::npos;) line.erase(at, root.size());
        if (!out.empty()) out += '\n';
        out += line;
    }
    // Five problems give two lines followed by "(and 3 more in the log)".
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
        .Field("winWindow", &OutcomeView::winWindow)
        .Field("loseWindow", &OutcomeView::loseWindow)
        .Field("winStars", &OutcomeView::winStars)
        .Field("noticeSeconds", &OutcomeView::noticeSeconds)
        .Field("noticeFade", &OutcomeView::noticeFade);
}
