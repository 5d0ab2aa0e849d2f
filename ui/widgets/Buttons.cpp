/*
 * Connects three kinds of button to their actions along one path: on wake, each component hands
 * ListenToOwnButton a lambda that calls its own action. The mail and URL actions end in
 * Engine::Links::Open, while the reload asks the runtime for the scene it already runs. Links are
 * built or read at the click, so a field changed after the wake still takes effect.
 */
#include "ui/widgets/Buttons.h"

#include "platform/base/Log.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneTypes.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/Links.h"
#include "platform/services/Url.h"
#include "platform/ui/Selectable.h"

#include <functional>

namespace {

// Runs `click` on each click of the Button on the component's own object, while the component lives.
void ListenToOwnButton(Engine::Component& component, const char* who, std::function<void()> click) {
    auto button = component.GetComponent<Engine::Button>();
    if (!button) {
        Engine::Log::Error("[OnWake] {}: the Button of {} is NULL", who, component.Name());
        return;
    }
    // The lambdas passed in hold a bare `this`, so the connection must not outlive the component;
    // Keep ties the two together.
    component.Keep(button->OnClick.Connect(std::move(click)));
}

}  // namespace

namespace UI {

void SupportButton::OnWake() {
    ListenToOwnButton(*this, "SupportButton", [this] { SendMessage(); });
}

std::string SupportButton::MyEscapeUrl(const std::string& url) {
    std::string escaped = Engine::Url::Escape(url);
    std::string out;
    out.reserve(escaped.size());
    for (char c : escaped) {
        // Escape has already turned a real plus into "%2b", so a '+' found here stands for a
        // space: "a+b c" is escaped to "a%2bb+c" and leaves as "a%2bb%20c". Replacing before the
        // escape would lose that difference.
        if (c == '+') out += "%20";
        else out += c;
    }
    return out;
}

std::string SupportButton::MailLink() const {
    std::string subject = MyEscapeUrl(subjectText);
    std::string body = MyEscapeUrl("\n\n\n\n\n\n__________\n\n Technical Information: \n\nDevice Model: " +
                                   Engine::DeviceInfo::Model() + "\n\nOS: " + Engine::DeviceInfo::OperatingSystem() +
                                   "\n\nUUID: " + Engine::DeviceInfo::UniqueIdentifier() + "\n\n__________");
    // Subject and body are escaped one by one before the join, so a '&' typed in the subject
    // cannot start a new parameter.
    return "mailto:" + supportEmail + "?subject=" + subject + "&body=" + body;
}

void SupportButton::SendMessage() {
    if (supportEmail.empty()) Engine::Log::Error("[SendMessage] supportEmail is NULL");
    Engine::Links::Open(MailLink());
}

}  // namespace UI

namespace Core::UI::Buttons {

void UrlButton::OnWake() {
    ListenToOwnButton(*this, "UrlButton", [this] { OpenUrl(); });
}

void UrlButton::OpenUrl() { Engine::Links::Open(url); }

void ReloadSceneButton::OnWake() {
    ListenToOwnButton(*this, "ReloadSceneButton", [this] { ReloadScene(); });
}

void ReloadSceneButton::ReloadScene() {
    // With no runtime the click does nothing.
    if (Engine::Runtime* runtime = GetRuntime()) runtime->LoadScene(runtime->SceneName());
}

}  // namespace Core::UI::Buttons

namespace UI {

void RegisterButtonTypes(Engine::TypeRegistry& r) {
    Engine::RegisterComponent<SupportButton>(r, "UI.SupportButton")
        .Base<Engine::Component>()
        .Field("supportEmail", &SupportButton::supportEmail)
        .Field("subjectText", &SupportButton::subjectText);
    Engine::RegisterComponent<Core::UI::Buttons::UrlButton>(r, "Core.UI.Buttons.UrlButton")
        .Base<Engine::Component>()
        .Field("url", &Core::UI::Buttons::UrlButton::url);
    Engine::RegisterComponent<Core::UI::Buttons::ReloadSceneButton>(r, "Core.UI.Buttons.ReloadSceneButton")
        .Base<Engine::Component>();
}

}  // namespace UI
