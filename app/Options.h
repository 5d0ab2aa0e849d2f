#pragma once
// The command line of `grinder`.
#include <optional>
#include <string>

namespace App {

struct Options {
    std::string scene;            // empty: the project's default scene
    std::optional<int> level;     // start at this level index
    bool headless = false;
    int frames = -1;              // stop after this many frames; -1: run until quit
    std::optional<double> fixedDt;  // fixed frame delta in seconds (headless default: 1/60)
    std::optional<int> seed;
    std::string screenshot;       // PNG of the final frame (a folder with --screenshot-every)
    int screenshotEvery = 0;
    bool autoplay = false;
    std::string record;
    std::string replay;
    std::string dataDir;
    std::string contentDir;
    int width = 540, height = 960;
};

// Parses argv; returns the exit code to end with when the program should stop at once
// (--help, or an error, which it prints).
std::optional<int> ParseOptions(int argc, char** argv, Options& options);

}  // namespace App
