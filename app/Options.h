#pragma once
// The command line of `grinder`. Every value is checked before the game starts; a bad one prints
// what is wrong with which option to `err` and gives exit code 2 (CLI11's own parse errors too:
// an unknown option, a value that is not a number).
//
// | option                 | accepted                                                         |
// |------------------------|------------------------------------------------------------------|
// | --frames N             | 1 … 2^31-1                                                       |
// | --fixed-dt [S]         | no value (1/60), or seconds from 0.0001 to 1 (finite)             |
// | --seed N               | any 32-bit integer                                               |
// | --level N              | 0 or more (an index without a level plays level 0, with a warning) |
// | --width/--height N     | 16 … 8192                                                        |
// | --screenshot PATH      | alone: a file, not a folder (its folder is checked at the start, |
// |                        | after the data folder is made: it may be inside it)              |
// |                        | with --screenshot-every: a folder (made when missing), not a file |
// | --screenshot-every N   | 1 or more, and only with --screenshot                            |
// | --replay FILE          | an existing regular file (its lines are checked when it is read) |
// | --record FILE          | not a folder; not with --replay                                  |
// | --audio-out FILE       | not a folder (the file is opened at the start: a folder that does |
// |                        | not exist there is an error then)                                |
// | --data-dir DIR         | a folder, or a path to make one at                               |
// | --content DIR          | an existing folder                                               |
// | --no-paint             | a flag without a value                                           |
#include <iosfwd>
#include <optional>
#include <string>

namespace App {

inline constexpr double kMinFixedDt = 1e-4;  // 10 000 frames a second of game time
inline constexpr double kMaxFixedDt = 1.0;   // one frame a second; the runtime clamps larger steps anyway

struct Options {
    std::string scene;            // empty: the project's default scene
    std::optional<int> level;     // start at this level index
    bool headless = false;
    std::optional<int> frames;    // stop after this many frames; none: see Game::Run
    std::optional<double> fixedDt;  // fixed frame delta in seconds (headless default: 1/60)
    std::optional<int> seed;
    std::string screenshot;       // PNG of the final frame (a folder with --screenshot-every)
    int screenshotEvery = 0;
    bool autoplay = false;
    std::string record;
    std::string audioOut;         // the mixed audio of the run as a 16-bit WAV file
    std::string replay;
    std::string dataDir;
    std::string contentDir;
    int width = 540, height = 960;
    bool paint = true;            // --no-paint: every pen, stamp and paintable surface is switched off
};

// Parses argv; returns the exit code to end with when the program should stop at once: 0 after
// --help (printed to `out`), non-zero after an error (printed to `err`).
std::optional<int> ParseOptions(int argc, const char* const* argv, Options& options, std::ostream& out, std::ostream& err);

}  // namespace App
