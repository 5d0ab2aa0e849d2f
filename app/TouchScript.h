#pragma once
// Touch events by frame: what --record writes and --replay plays. One event a line:
//   <frame> <down|move|up> <pointerId> <x> <y>
// with x, y in screen pixels (lower-left origin); lines starting with '#' are comments. Frames
// count from 1, the first frame the program runs.
#include "platform/ui/EventSystem.h"

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

namespace App {

struct ScriptedTouch {
    std::uint64_t frame = 0;
    Engine::PointerInput input;
};

// Reads a touch file; throws Engine::ContentError naming the file and the line.
std::vector<ScriptedTouch> ReadTouchScript(const std::string& path);

class TouchRecorder {
public:
    // Opens (truncates) the file; throws Engine::Error when it cannot.
    explicit TouchRecorder(const std::string& path);
    void Record(std::uint64_t frame, const Engine::PointerInput& input);

private:
    std::ofstream _out;
    std::string _path;
};

}  // namespace App
