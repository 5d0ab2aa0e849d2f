#pragma once
// Buttons that leave the game or start it again. Each works on the Button of its own object and
// listens from its wake until it is destroyed; without a Button it logs an error and listens to
// nothing.
//
// SupportButton: a click opens a mail to `supportEmail` with subject `subjectText` and a body
// of technical information:
//   "mailto:" + supportEmail + "?subject=" + MyEscapeUrl(subjectText) + "&body=" + MyEscapeUrl(
//   "\n\n\n\n\n\n__________\n\n Technical Information: \n\nDevice Model: " + device model +
//   "\n\nOS: " + operating system + "\n\nUUID: " + the app's device identifier + "\n\n__________")
//   MyEscapeUrl is the URL escaping of platform/services/Url.h with every "+" then written as
//   "%20": spaces come out as "%20", a "+" of the text as "%2b", line feeds as "%0a". The subject
//   "Help me" gives "Help%20me". Without an address: error "[SendMessage] supportEmail is NULL",
//   and the link is opened all the same ("mailto:?subject=...").
// UrlButton: a click opens `url`.
// ReloadSceneButton: a click loads the running scene again (at the end of the frame), which
//   starts its level over.
// Links go through Engine::Links (the desktop's opener, never a shell; only logged in headless runs).
#include "platform/scene/Component.h"

#include <string>

namespace Engine {
class TypeRegistry;
}

namespace UI {

class SupportButton : public Engine::Component {
public:
    std::string supportEmail;
    std::string subjectText;

    void OnWake() override;
    void SendMessage();
    // The mail link SendMessage opens.
    std::string MailLink() const;
    static std::string MyEscapeUrl(const std::string& url);
};

}  // namespace UI

namespace Core::UI::Buttons {

class UrlButton : public Engine::Component {
public:
    std::string url;

    void OnWake() override;
    void OpenUrl();
};

class ReloadSceneButton : public Engine::Component {
public:
    void OnWake() override;
    void ReloadScene();
};

}  // namespace Core::UI::Buttons

namespace UI {
void RegisterButtonTypes(Engine::TypeRegistry& registry);
}
