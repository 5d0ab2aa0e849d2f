/*
 * Sends each log line to stderr, an optional file and the registered listeners, all from one
 * shared state guarded by one mutex. Log::Write holds that mutex from the filter to the last
 * listener, so lines reach every output in the same order. LogCapture is a listener that stores
 * lines under its own mutex, which lets its readers work without taking the log's lock.
 */
#include "platform/base/Log.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <memory>

namespace Engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> console;
    std::shared_ptr<spdlog::logger> file;
    bool stderrEnabled = true;
    bool debugEnabled = false;
    int nextId = 1;
    std::vector<std::pair<int, Log::Listener>> listeners;

    LogState() {
        auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        console = std::make_shared<spdlog::logger>("grinder", sink);
        console->set_pattern("[%l] %v");
        // spdlog loggers start at info level, which would drop debug lines even after Write lets
        // them through.
        console->set_level(spdlog::level::debug);
    }
};

// Built on first use, so code that logs during static initialization finds it ready.
LogState& State() {
    static LogState state;
    return state;
}

spdlog::level::level_enum ToSpd(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return spdlog::level::debug;
        case LogLevel::Info: return spdlog::level::info;
        case LogLevel::Warning: return spdlog::level::warn;
        case LogLevel::Error: return spdlog::level::err;
    }
    return spdlog::level::info;
}

}  // namespace

const char* ToString(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

void Log::Write(LogLevel level, std::string_view text) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Filters the two outputs only; listeners below receive debug lines regardless.
    const bool toOutputs = level != LogLevel::Debug || s.debugEnabled;
    // The text is passed as an argument, not as the format, so braces in it are printed as they
    // are.
    if (toOutputs && s.stderrEnabled) s.console->log(ToSpd(level), "{}", text);
    if (toOutputs && s.file) {
        s.file->log(ToSpd(level), "{}", text);
        // Flushed after each line so that the file is up to date if the program then aborts.
        s.file->flush();
    }
    if (!s.listeners.empty()) {
        LogLine line{level, std::string(text)};
        // The mutex is not recursive, so a listener that logs or adds or removes listeners would
        // deadlock here.
        for (auto& [id, listener] : s.listeners) listener(line);
    }
}

bool Log::OpenFile(const std::string& path) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    try {
        // False means append rather than truncate; the sink's constructor throws when the file
        // cannot be opened.
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, false);
        s.file = std::make_shared<spdlog::logger>("grinder-file", sink);
        s.file->set_pattern("%Y-%m-%d %H:%M:%S.%e [%l] %v");
        s.file->set_level(spdlog::level::debug);
        return true;
    } catch (const spdlog::spdlog_ex&) {
        // A failed open also drops a file opened earlier, so file output stops until another
        // OpenFile succeeds.
        s.file.reset();
        return false;
    }
}

void Log::CloseFile() {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.file.reset();
}

void Log::SetDebugEnabled(bool enabled) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.debugEnabled = enabled;
}

void Log::SetStderrEnabled(bool enabled) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.stderrEnabled = enabled;
}

int Log::AddListener(Listener listener) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Ids count up and are not reused after a removal, so a stale id does not remove a newer
    // listener.
    int id = s.nextId++;
    s.listeners.emplace_back(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.listeners, [id](const auto& entry) { return entry.first == id; });
}

LogCapture::LogCapture() {
    // Runs under the log's lock and then takes _mutex; code holding _mutex must therefore not call
    // Log, or the two locks could be taken in opposite orders.
    _id = Log::AddListener([this](const LogLine& line) {
        std::lock_guard lock(_mutex);
        _lines.push_back(line);
    });
}

// RemoveListener waits for a Write in progress, so no callback can touch the members once they are
// being destroyed.
LogCapture::~LogCapture() { Log::RemoveListener(_id); }

std::vector<LogLine> LogCapture::Lines() const {
    // Returns a copy made under the lock, as other threads may be appending.
    std::lock_guard lock(_mutex);
    return _lines;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> texts;
    for (const auto& line : _lines)
        if (line.level == level) texts.push_back(line.text);
    return texts;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const { return Count(level, text) > 0; }

size_t LogCapture::Count(LogLevel level, std::string_view text) const {
    std::lock_guard lock(_mutex);
    return static_cast<size_t>(std::count_if(_lines.begin(), _lines.end(), [&](const LogLine& line) {
        // Matches the whole text exactly, not a part of it.
        return line.level == level && line.text == text;
    }));
}

void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
}

}  // namespace Engine
