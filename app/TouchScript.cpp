/*
 * Reads and writes the text files of touch events. ReadTouchScript goes through a file line by
 * line, skips blanks and comments, and has ParseLine split and check each remaining line.
 * ParseLine's errors carry no location, so the reader catches them and adds the path and line
 * number. TouchRecorder writes lines in the same format, one for each event it is given.
 */
#include "app/TouchScript.h"

#include "platform/base/CharConv.h"
#include "platform/base/Errors.h"

#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <optional>
#include <string_view>
#include <type_traits>

namespace App {

namespace {

// The views point into the caller's text and are valid only as long as it is. The carriage return
// counts as a blank, so lines ending in CRLF parse too.
std::vector<std::string_view> Fields(std::string_view line) {
    std::vector<std::string_view> fields;
    size_t at = 0;
    while (true) {
        at = line.find_first_not_of(" \t\r\v\f", at);
        if (at == std::string_view::npos) return fields;
        size_t end = line.find_first_of(" \t\r\v\f", at);
        if (end == std::string_view::npos) end = line.size();
        fields.push_back(line.substr(at, end - at));
        at = end;
    }
}

// The whole field as a number, or nothing (a sign where T has none, trailing characters, out of range).
template <typename T>
std::optional<T> Number(std::string_view field) {
    T value{};
    auto [end, ec] = Engine::FromChars(field.data(), field.data() + field.size(), value);
    // Parsing stops at the first character that does not fit, so "12x" yields 12 with `end` at the
    // x and is rejected here.
    if (ec != std::errc() || end != field.data() + field.size()) return std::nullopt;
    if constexpr (std::is_floating_point_v<T>) {
        // Keeps infinity and NaN from passing as a coordinate.
        if (!std::isfinite(value)) return std::nullopt;
    }
    return value;
}

// The event of one line that is neither blank nor a comment; the error names no place.
ScriptedTouch ParseLine(std::string_view line) {
    auto fields = Fields(line);
    if (fields.size() < 5) throw Engine::Error("expected: frame down|move|up pointerId x y");
    if (fields.size() > 5) throw Engine::Error(fmt::format("unexpected \"{}\" after the event's five fields", fields[5]));
    ScriptedTouch t;
    auto frame = Number<std::uint64_t>(fields[0]);
    if (!frame || *frame == 0) throw Engine::Error(fmt::format("expected a frame number of 1 or more, not \"{}\"", fields[0]));
    t.frame = *frame;
    if (fields[1] == "down") t.input.type = Engine::PointerInput::Type::Down;
    else if (fields[1] == "move") t.input.type = Engine::PointerInput::Type::Move;
    else if (fields[1] == "up") t.input.type = Engine::PointerInput::Type::Up;
    else throw Engine::Error(fmt::format("unknown event \"{}\"", fields[1]));
    auto pointer = Number<int>(fields[2]);
    if (!pointer || *pointer < 0) throw Engine::Error(fmt::format("expected a pointer id of 0 or more, not \"{}\"", fields[2]));
    t.input.pointerId = *pointer;
    auto x = Number<float>(fields[3]), y = Number<float>(fields[4]);
    if (!x || !y) throw Engine::Error(fmt::format("expected a finite position, not \"{} {}\"", fields[3], fields[4]));
    t.input.position = {*x, *y};
    return t;
}

}  // namespace

std::vector<ScriptedTouch> ReadTouchScript(const std::string& path) {
    std::error_code ec;
    // With an error code the check returns false instead of throwing, so a missing file or a
    // folder ends in the same ContentError.
    if (!std::filesystem::is_regular_file(path, ec)) throw Engine::ContentError(path, "not a touch file (no such regular file)");
    std::ifstream in(path);
    if (!in) throw Engine::ContentError(path, "cannot open the touch file");
    std::vector<ScriptedTouch> touches;
    std::string line;
    // Skipped lines are counted too, so the number in an error matches the one an editor shows.
    for (int number = 1; std::getline(in, line); ++number) {
        size_t first = line.find_first_not_of(" \t\r\v\f");
        if (first == std::string::npos || line[first] == '#') continue;
        std::string where = fmt::format("{}: line {}", path, number);
        ScriptedTouch t;
        try {
            t = ParseLine(line);
        } catch (const Engine::Error& e) {
            throw Engine::ContentError(where, e.what());
        }
        // Equal frames are allowed, since several events can fall in one frame: 3, 3, 5 passes and
        // 3, 2 does not.
        if (!touches.empty() && t.frame < touches.back().frame) throw Engine::ContentError(where, "frames must not go backwards");
        touches.push_back(t);
    }
    // The loop ends at the end of the file and on a read failure alike; only the latter sets
    // bad().
    if (in.bad()) throw Engine::ContentError(path, "cannot read the touch file");
    return touches;
}

TouchRecorder::TouchRecorder(const std::string& path) : _out(path, std::ios::trunc), _path(path) {
    if (!_out) throw Engine::Error("cannot write the touch file " + path);
    // The leading '#' makes the reader skip this line.
    _out << "# grinder touches: frame down|move|up pointerId x y\n";
}

void TouchRecorder::Record(std::uint64_t frame, const Engine::PointerInput& input) {
    const char* type = input.type == Engine::PointerInput::Type::Down ? "down"
                       : input.type == Engine::PointerInput::Type::Up ? "up"
                                                                      : "move";
    // Positions keep one decimal, so 12.34 is replayed as 12.3.
    _out << fmt::format("{} {} {} {:.1f} {:.1f}\n", frame, type, input.pointerId, input.position.x, input.position.y);
    // Flushing after each event hands it to the system at once, so a crash later in the run does
    // not lose it.
    _out.flush();
}

}  // namespace App
