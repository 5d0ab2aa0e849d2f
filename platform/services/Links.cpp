#include "platform/services/Links.h"

#include "platform/base/Log.h"

#if defined(__EMSCRIPTEN__)
#include "platform/host/WebHost.h"
#endif

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <vector>

extern char** environ;

namespace Engine {
namespace {

struct LinkState {
    bool headless = false;
    Links::Handler handler;
};
LinkState& S() {
    static LinkState state;
    return state;
}

bool HasScheme(std::string_view url, std::string_view scheme) {
    if (url.size() <= scheme.size() || url[scheme.size()] != ':') return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    return true;
}

#if !defined(__EMSCRIPTEN__)
std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string_view rest = path ? path : "";
    while (!rest.empty()) {
        size_t end = rest.find(':');
        std::string dir(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (dir.empty()) continue;  // the current folder is never searched
        std::string file = dir + "/" + program;
        struct stat info {};
        if (stat(file.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(file.c_str(), X_OK) == 0) return file;
    }
    return "";
}

bool Spawn(const std::string& program, const std::string& url) {
    // Everything the children touch is made before forking: between fork and exec only
    // async-signal-safe calls are allowed in a process with threads.
    std::vector<char*> argv = {const_cast<char*>("xdg-open"), const_cast<char*>(url.c_str()), nullptr};
    pid_t child = fork();
    if (child < 0) return false;
    if (child == 0) {
        // The child forks the opener and ends at once, so the opener belongs to init and is
        // reaped there; this process waits only for the short-lived child.
        pid_t opener = fork();
        if (opener == 0) {
            execve(program.c_str(), argv.data(), environ);
            _exit(127);
        }
        _exit(opener < 0 ? 1 : 0);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
#endif

}  // namespace

bool Links::IsOpenable(const std::string& url) {
    if (!HasScheme(url, "http") && !HasScheme(url, "https") && !HasScheme(url, "mailto")) return false;
    return std::none_of(url.begin(), url.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

void Links::SetHeadless(bool headless) { S().headless = headless; }

void Links::SetHandler(Handler handler) { S().handler = std::move(handler); }

void Links::Open(const std::string& url) {
    if (S().handler) {
        S().handler(url);
        return;
    }
    if (!IsOpenable(url)) {
        Log::Error("link refused (only http:, https: and mailto: links without control characters are opened): {}", url);
        return;
    }
    if (S().headless) {
        Log::Info("link not opened (headless run): {}", url);
        return;
    }
#if defined(__EMSCRIPTEN__)
    // A page has no desktop opener to start: the browser opens the link in a new tab.
    Log::Info("opening link: {}", url);
    Web::OpenLink(url);
#else
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        Log::Info("link not opened (no display): {}", url);
        return;
    }
    std::string opener = FindOnPath("xdg-open");
    if (opener.empty()) {
        Log::Info("link not opened (no xdg-open on the PATH): {}", url);
        return;
    }
    Log::Info("opening link: {}", url);
    if (!Spawn(opener, url)) Log::Warning("could not start {} for the link", opener);
#endif
}

}  // namespace Engine
