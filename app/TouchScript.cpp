#include "app/TouchScript.h"

#include "platform/base/Errors.h"

#include <fmt/format.h>

#include <sstream>

namespace App {

std::vector<ScriptedTouch> ReadTouchScript(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw Engine::ContentError(path, "cannot open the touch file");
    std::vector<ScriptedTouch> touches;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        ScriptedTouch t;
        std::string type;
        if (!(fields >> t.frame >> type >> t.input.pointerId >> t.input.position.x >> t.input.position.y) || t.frame == 0)
            throw Engine::ContentError(fmt::format("{}: line {}", path, number), "expected: frame down|move|up pointerId x y");
        if (type == "down") t.input.type = Engine::PointerInput::Type::Down;
        else if (type == "move") t.input.type = Engine::PointerInput::Type::Move;
        else if (type == "up") t.input.type = Engine::PointerInput::Type::Up;
        else throw Engine::ContentError(fmt::format("{}: line {}", path, number), "unknown event \"" + type + "\"");
        if (!touches.empty() && t.frame < touches.back().frame)
            throw Engine::ContentError(fmt::format("{}: line {}", path, number), "frames must not go backwards");
        touches.push_back(t);
    }
    return touches;
}

TouchRecorder::TouchRecorder(const std::string& path) : _out(path, std::ios::trunc), _path(path) {
    if (!_out) throw Engine::Error("cannot write the touch file " + path);
    _out << "# grinder touches: frame down|move|up pointerId x y\n";
}

void TouchRecorder::Record(std::uint64_t frame, const Engine::PointerInput& input) {
    const char* type = input.type == Engine::PointerInput::Type::Down ? "down"
                       : input.type == Engine::PointerInput::Type::Up ? "up"
                                                                      : "move";
    _out << fmt::format("{} {} {} {:.1f} {:.1f}\n", frame, type, input.pointerId, input.position.x, input.position.y);
    _out.flush();
}

}  // namespace App
