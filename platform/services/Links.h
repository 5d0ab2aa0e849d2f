#pragma once
// Opening links: a page in the browser, a mail to write. The link goes to the desktop's opener
// ("xdg-open", found on the PATH) as one argument of its argument vector, never through a shell,
// so nothing in a link is ever run as a command. Open returns at once; nothing is reported back
// (whether a browser or mail program exists is the desktop's concern).
//
//   | situation                                       | Open(url)                                 |
//   |-------------------------------------------------|-------------------------------------------|
//   | a handler is set (tests, other hosts)           | calls the handler with the link, only     |
//   | the link has no http:, https: or mailto: scheme | error "link refused (...): <url>"         |
//   | or holds a control character                    |                                           |
//   | a headless run (SetHeadless)                    | info "link not opened (headless run):     |
//   |                                                 | <url>"                                    |
//   | in a page (the browser build)                   | info "opening link: <url>", then          |
//   |                                                 | Web::OpenLink: a new tab (window.open)    |
//   | no display                                      | info "link not opened (no display): <url>"|
//   | (DISPLAY and WAYLAND_DISPLAY unset)             |                                           |
//   | no opener on the PATH                           | info "link not opened (no xdg-open on the |
//   |                                                 | PATH): <url>"                             |
//   | otherwise                                       | info "opening link: <url>"; the opener    |
//   |                                                 | runs detached (the process never waits    |
//   |                                                 | for it and leaves no zombie behind)       |
// Main thread only.
#include <functional>
#include <string>

namespace Engine {

class Links {
public:
    using Handler = std::function<void(const std::string& url)>;

    static void Open(const std::string& url);

    // A headless run never starts programs of the desktop: links are only logged.
    static void SetHeadless(bool headless);
    // Takes every link instead of the desktop (an empty handler restores the desktop).
    static void SetHandler(Handler handler);

    // Whether Open would hand the link on at all (scheme and characters as the table says).
    static bool IsOpenable(const std::string& url);
};

}  // namespace Engine
