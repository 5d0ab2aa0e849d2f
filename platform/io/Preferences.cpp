/*
 * Holds the preferences as one JSON object in memory, guarded by one mutex that each public call
 * touching the store takes. The first read or change loads the file through Loaded(); getters then
 * check the entry they ask for with Inspect, while setters replace the entry and mark the store
 * dirty. Save writes only a dirty store, and first keeps aside a file that could not be read. Load
 * problems are logged and leave the defaults in force, so callers see no exception from a broken
 * file.
 */
#include "platform/io/Preferences.h"

#include "platform/base/Log.h"
#include "platform/io/DataFolders.h"
#include "platform/io/Files.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <variant>

namespace Engine {
namespace {

using Json = nlohmann::json;

// Writing the store walks it recursively, so a hand-made file nested without end must not get in.
constexpr int MaxDepth = 64;
// A file full of broken keys is reported in a few lines, not one per key.
constexpr size_t MaxReportedKeys = 20;

// The mutex is not recursive: code that holds it may call Loaded() and FilePath(), which do not
// lock, but not the other Preferences functions.
struct Store {
    std::mutex mutex;
    Json values = Json::object();  // key -> {"int": n} | {"float": x} | {"string": s}, kept as read
    bool loaded = false;
    bool dirty = false;
    // The file on disk could not be read: it is kept aside before the next save writes over it.
    bool unread = false;
};

Store& TheStore() {
    static Store s;
    return s;
}

// The value of one entry, or why it cannot be read.
struct Entry {
    std::string kind;  // "int", "float" or "string"; empty when the entry has another shape
    std::variant<std::monostate, int, float, std::string> value;
    std::string problem;
};

// A stored value as the messages show it, cut short when long.
std::string Shown(const Json& value) {
    std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    constexpr size_t MaxShown = 60;
    if (text.size() > MaxShown) text = text.substr(0, MaxShown) + "...";
    return text;
}

Entry Inspect(const Json& entry) {
    Entry result;
    if (!entry.is_object() || entry.size() != 1) {
        result.problem = "is " + Shown(entry) + ", not an object with one member \"int\", \"float\" or \"string\"";
        return result;
    }
    const std::string& kind = entry.begin().key();
    const Json& value = entry.begin().value();
    result.kind = kind;
    auto problem = [&](const char* what) {
        result.problem = "has the \"" + kind + "\" value " + Shown(value) + ", " + what;
    };
    constexpr const char* OutOfInt = "outside the range of an int";
    if (kind == "string") {
        if (value.is_string()) result.value = value.get<std::string>();
        else problem("which is not a string");
    } else if (kind == "int") {
        constexpr auto Low = std::numeric_limits<int>::min(), High = std::numeric_limits<int>::max();
        // The parser stores numbers without a minus sign as unsigned, and is_number_integer is
        // true for those too, so they are tested first; 4294967299 is compared in 64 bits and
        // refused instead of wrapping to 3.
        if (value.is_number_unsigned()) {
            const auto n = value.get<std::uint64_t>();
            if (n <= static_cast<std::uint64_t>(High)) result.value = static_cast<int>(n);
            else problem(OutOfInt);
        } else if (value.is_number_integer()) {
            const auto n = value.get<std::int64_t>();
            if (n >= Low && n <= High) result.value = static_cast<int>(n);
            else problem(OutOfInt);
        } else if (value.is_number_float()) {
            const double x = value.get<double>();
            // The range comes before the cast, which is undefined for a double that does not fit
            // an int, and the negated form refuses NaN as well. 3.0 is read as 3, 3.5 is refused
            // and 1e12 is out of range.
            if (!(x >= Low && x <= High)) problem(OutOfInt);
            else if (x != std::trunc(x)) problem("which is not a whole number");
            else result.value = static_cast<int>(x);
        } else {
            problem("which is not a number");
        }
    } else if (kind == "float") {
        const double x = value.is_number() ? value.get<double>() : 0.0;
        if (!value.is_number()) problem("which is not a number");
        else if (std::isfinite(x) && std::fabs(x) <= std::numeric_limits<float>::max()) result.value = static_cast<float>(x);
        else problem("outside the range of a float");
    } else {
        result.problem = "has the unknown kind \"" + kind + "\"";
    }
    return result;
}

void ReportBrokenKeys(const Json& values, const std::string& path) {
    size_t broken = 0;
    for (const auto& [key, entry] : values.items()) {
        const Entry e = Inspect(entry);
        if (e.problem.empty()) continue;
        // With 25 broken keys, 20 get a line each and the summary below counts the other 5.
        if (++broken <= MaxReportedKeys)
            Log::Error("{}: key \"{}\" {}; it reads as missing, and the file keeps it as it is", path, key, e.problem);
    }
    if (broken > MaxReportedKeys)
        Log::Error("{}: {} more keys cannot be read; they read as missing, and the file keeps them as they are", path,
                   broken - MaxReportedKeys);
}

Json Parse(const std::string& text) {
    const Json::parser_callback_t depthLimit = [](int depth, Json::parse_event_t event, Json&) {
        // The outermost object has depth 0, so 64 levels pass and the 65th throws. Returning false
        // would only drop the nested value, and a later save would then lose it.
        if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
            depth >= MaxDepth)
            throw std::length_error("values are nested deeper than " + std::to_string(MaxDepth));
        return true;
    };
    return Json::parse(text, depthLimit);
}

// Loads the file on first use. A file that cannot be read leaves the store empty and is kept aside
// at the next save; broken keys are kept as they are (see the table in Preferences.h).
Store& Loaded() {
    Store& s = TheStore();
    if (s.loaded) return s;
    // Set before reading, so a missing or broken file is tried and reported once, not on each
    // access; Reload clears it. The caller must hold the mutex.
    s.loaded = true;
    s.values = Json::object();
    const std::string path = Preferences::FilePath();
    auto text = Files::ReadText(path);
    if (!text) {
        if (Files::Exists(path)) {
            s.unread = true;
            Log::Error("{}: the preferences file cannot be read; the defaults are used", path);
        }
        return s;
    }
    try {
        Json doc = Parse(*text);
        if (!doc.is_object()) {
            s.unread = true;
            Log::Error("{}: the preferences file holds {} where an object of keys belongs; the defaults are used",
                       path, doc.type_name());
            return s;
        }
        s.values = std::move(doc);
        ReportBrokenKeys(s.values, path);
    } catch (const std::exception& e) {
        s.unread = true;
        Log::Error("{}: the preferences file is broken ({}); the defaults are used", path, e.what());
    }
    return s;
}

template <typename T>
T Get(const std::string& key, const char* kind, T fallback) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    Loaded();
    auto it = s.values.find(key);
    if (it == s.values.end()) return fallback;
    const Entry entry = Inspect(*it);
    // An entry of the right kind without a problem holds a T, provided callers pair T with its
    // kind as the getters below do; otherwise std::get would throw.
    if (entry.kind != kind || !entry.problem.empty()) return fallback;
    return std::get<T>(entry.value);
}

template <typename T>
void Set(const std::string& key, const char* kind, const T& value) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    Loaded();
    // The inner braces make an object with one member, such as {"int": 5}, replacing whatever the
    // key held, a broken entry included.
    s.values[key] = Json{{kind, value}};
    s.dirty = true;
}

}  // namespace

// Worked out anew at each call: after SetDataDir, Save would write the values loaded from the old
// folder into the new one unless Reload comes first.
std::string Preferences::FilePath() { return Files::Join(DataFolders::ConfigPath(), "preferences.json"); }

int Preferences::GetInt(const std::string& key, int defaultValue) { return Get<int>(key, "int", defaultValue); }
void Preferences::SetInt(const std::string& key, int value) { Set(key, "int", value); }
float Preferences::GetFloat(const std::string& key, float defaultValue) { return Get<float>(key, "float", defaultValue); }
void Preferences::SetFloat(const std::string& key, float value) { Set(key, "float", value); }
std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
    return Get<std::string>(key, "string", defaultValue);
}
void Preferences::SetString(const std::string& key, const std::string& value) { Set(key, "string", value); }

bool Preferences::HasKey(const std::string& key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    return Loaded().values.contains(key);
}

void Preferences::DeleteKey(const std::string& key) {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    if (Loaded().values.erase(key)) s.dirty = true;
}

void Preferences::DeleteAll() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    // unread stays as it is, so a broken file is still kept aside before the empty store replaces
    // it.
    Loaded().values = Json::object();
    s.dirty = true;
}

void Preferences::Save() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    if (!s.loaded || !s.dirty) return;
    const std::string path = FilePath();
    try {
        // Text that is not UTF-8 cannot go into JSON; replacing its bytes beats failing every save.
        std::string text = s.values.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
        if (s.unread) {
            if (const auto copy = Files::KeepCopyAside(path))
                Log::Warning("{}: the preferences file could not be read, so it is kept as {} before new "
                             "preferences are written over it",
                             path, *copy);
            // Cleared only once the copy exists or the file has gone: if KeepCopyAside throws, the
            // flag and dirty stay set and the next Save tries again. If the write below fails
            // instead, no second copy is made.
            s.unread = false;
        }
        Files::WriteAtomic(path, text);
        s.dirty = false;
    } catch (const std::exception& e) {
        Log::Error(e.what());
    }
}

void Preferences::Reload() {
    Store& s = TheStore();
    std::lock_guard lock(s.mutex);
    // Changes not yet saved are dropped.
    s.loaded = false;
    s.dirty = false;
    s.unread = false;
    s.values = Json::object();
}

}  // namespace Engine
