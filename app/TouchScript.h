#pragma once
// Touch events by frame: what --record writes and --replay plays. One event a line:
//   <frame> <down|move|up> <pointerId> <x> <y>
// with x, y in screen pixels (lower-left origin). Frames count from 1, the first frame the program
// runs, and never go backwards; pointer ids are 0 (the mouse) or more; x and y are finite. Exactly
// these five fields, separated by blanks: anything after them is an error, not ignored. Blank
// lines, and lines whose first non-blank character is '#', are skipped.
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

// Reads a touch file; throws Engine::ContentError naming the file and the line (or only the file,
// when it is not a regular file or cannot be read).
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
