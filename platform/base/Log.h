#pragma once
// The engine's log: plain lines at debug, info, warning or error level.
// Lines go to stderr and, once a file is opened, to a log file in the data folder; debug lines
// (written every frame by some components) go there only while SetDebugEnabled(true), but
// listeners and captures always get them. Tests capture lines with LogCapture and assert their
// exact texts.
#include <fmt/format.h>

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Debug, Info, Warning, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Debug(std::string_view text) { Write(LogLevel::Debug, text); }
    static void Info(std::string_view text) { Write(LogLevel::Info, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }

    template <typename... Args>
    static void Info(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Info, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Warning(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Warning, fmt::format(f, std::forward<Args>(args)...));
    }
    template <typename... Args>
    static void Error(fmt::format_string<Args...> f, Args&&... args) {
        Write(LogLevel::Error, fmt::format(f, std::forward<Args>(args)...));
    }

    // Thread-safe; any thread may log.
    static void Write(LogLevel level, std::string_view text);

    // Also write every line to this file (appending). Returns false when it cannot be opened.
    static bool OpenFile(const std::string& path);
    static void CloseFile();
    // Debug lines reach stderr and the file only while this is on (off by default).
    static void SetDebugEnabled(bool enabled);
    // Stderr output can be silenced (tests that expect many lines); the file and captures still get them.
    static void SetStderrEnabled(bool enabled);

    using Listener = std::function<void(const LogLine&)>;
    // Returns an id for RemoveListener. Listeners are called under the log's lock: keep them short.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
};

// Records every line written while it lives. Used by tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    std::vector<std::string> Texts(LogLevel level) const;
    bool Contains(LogLevel level, std::string_view text) const;
    size_t Count(LogLevel level, std::string_view text) const;
    void Clear();

private:
    int _id;
    mutable std::mutex _mutex;
    std::vector<LogLine> _lines;
};

const char* ToString(LogLevel level);

}  // namespace Engine
