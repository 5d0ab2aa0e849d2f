/*
 * Turns a data folder's event log into readable text. EventsDumpCommand sorts out the arguments
 * and hands one folder to EventsDump, which finds the log with EventFileIn, has EventLog read it,
 * and prints the records through Line. Line builds its text from Time, Part and Safe, so the
 * strings of a record reach the output escaped. Problems go to the error stream and decide the
 * exit code.
 */
#include "app/EventsDump.h"

#include "platform/services/EventLog.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <ctime>
#include <filesystem>
#include <ostream>
#include <set>
#include <string_view>
#include <vector>

namespace App {
namespace {

constexpr const char* kUsage = R"(usage: grinder events-dump DIR

Prints the analytics events recorded in the data folder DIR (its analytics/events.jsonl, after the
rotated events.jsonl.1), one line per event: time (UTC), session, type, name, value or fields.
Exit codes: 0 every line a whole record; 1 no event file, or one that cannot be read; 2 a bad
command line; 3 some lines are not whole records (named on stderr; the rest is printed).
)";

// JSON text with nothing a terminal acts on: non-ASCII and control characters as \uXXXX (JSON
// leaves DEL alone, so it is escaped here), bad UTF-8 as U+FFFD.
std::string Safe(const nlohmann::json& value) {
    // The -1 keeps the JSON compact, so nested fields, or a newline inside a string, still take
    // one line of output. Without the replace handler, dump would throw on bad UTF-8.
    std::string text = value.dump(-1, ' ', true, nlohmann::json::error_handler_t::replace);
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '\x7f') out += "\\u007f";
        else out += c;
    }
    return out;
}

// A string without its quotes; anything else as JSON.
std::string Part(const nlohmann::json& record, const char* key) {
    auto found = record.find(key);
    if (found == record.end() || found->is_null()) return "-";
    std::string text = Safe(*found);
    // The quotes are the first and last characters of the dumped text, so cutting them leaves the
    // escapes inside alone.
    if (found->is_string()) text = text.substr(1, text.size() - 2);
    return text.empty() ? "\"\"" : text;
}

std::string Time(const nlohmann::json& record) {
    auto found = record.find("time");
    if (found == record.end() || !found->is_number()) return Part(record, "time");
    const double seconds = found->get<double>();
    // Within years 0001..9999, as the format can show.
    if (!std::isfinite(seconds) || seconds < -62135596800.0 || seconds >= 253402300800.0) return Safe(*found);
    // floor, not truncation, keeps the fraction from going negative before 1970: -0.25 gives whole
    // -1 and fraction 0.75, shown as 23:59:59.750 on 1969-12-31.
    const double whole = std::floor(seconds);
    const auto t = static_cast<std::time_t>(whole);
    std::tm utc{};
    if (!gmtime_r(&t, &utc)) return Safe(*found);
    // For a tiny negative time such as -1e-20 the subtraction rounds to exactly 1.0, which would
    // print 1000; the cap holds it at 999.
    const int millis = std::min(999, static_cast<int>((seconds - whole) * 1000.0));
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:03}Z", utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday,
                       utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
}

std::string Line(const nlohmann::json& record) {
    std::string line = Time(record) + "  " + Part(record, "session") + "  " + Part(record, "type") + "  " +
                       Part(record, "event");
    if (record.contains("value")) line += "  value " + Part(record, "value");
    if (record.contains("fields")) line += "  " + Safe(record["fields"]);
    nlohmann::json rest = nlohmann::json::object();
    for (const auto& [key, value] : record.items())
        if (key != "time" && key != "session" && key != "type" && key != "event" && key != "value" && key != "fields")
            rest[key] = value;
    if (!rest.empty()) line += "  " + Safe(rest);
    return line;
}

// The event file of DIR, or of DIR/analytics; empty when neither folder has one.
std::string EventFileIn(const std::filesystem::path& dir) {
    // The analytics subfolder is tried first, so it wins when both folders hold a log. A rotated
    // file on its own is enough, yet the path returned is still the unrotated name. A failed
    // lookup counts as not found instead of throwing.
    for (const auto& folder : {dir / "analytics", dir}) {
        const auto file = folder / "events.jsonl";
        std::error_code ec;
        if (std::filesystem::exists(file, ec) ||
            std::filesystem::exists(Engine::EventLog::RotatedPath(file.string()), ec))
            return file.string();
    }
    return {};
}

}  // namespace

int EventsDump(const std::string& dir, std::ostream& out, std::ostream& err) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        err << "events-dump: " << dir << ": not a folder\n";
        return 1;
    }
    const std::string path = EventFileIn(dir);
    if (path.empty()) {
        err << "events-dump: " << dir << ": no event file (analytics/events.jsonl)\n";
        return 1;
    }
    const Engine::EventLog::Contents contents = Engine::EventLog::ReadContents(path);
    for (const std::string& file : contents.unreadable) err << "events-dump: cannot read " << file << "\n";
    // Returning before the first write to out means an unreadable file gives no partial listing.
    if (!contents.unreadable.empty()) return 1;

    out << "events-dump: ";
    for (size_t i = 0; i < contents.filesRead.size(); ++i) out << (i ? ", " : "") << contents.filesRead[i];
    out << "\n";
    std::set<std::string> sessions;
    for (const nlohmann::json& record : contents.records) {
        out << Line(record) << "\n";
        // A record whose session is missing or not a string is still printed and counted as an
        // event, but adds no session to the total.
        if (auto s = record.find("session"); s != record.end() && s->is_string()) sessions.insert(s->get<std::string>());
    }
    out << contents.records.size() << (contents.records.size() == 1 ? " event" : " events") << " in "
        << sessions.size() << (sessions.size() == 1 ? " session" : " sessions") << "\n";
    for (const auto& skipped : contents.skipped)
        err << "events-dump: " << skipped.file << ":" << skipped.line
            << ": not a whole record (cut short when a write was stopped?); skipped\n";
    return contents.skipped.empty() ? 0 : 3;
}

int EventsDumpCommand(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    std::vector<std::string_view> args(argv, argv + argc);
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        out << kUsage;
        return 0;
    }
    if (args.size() == 2 && args[0] == "--") return EventsDump(std::string(args[1]), out, err);
    // The empty test guards the look at the first character. An empty argument, like an unknown
    // option, falls through to the usage and code 2; a folder starting with a dash needs the --
    // form above.
    if (args.size() == 1 && !args[0].empty() && args[0][0] != '-') return EventsDump(std::string(args[0]), out, err);
    err << kUsage;
    return 2;
}

}  // namespace App
