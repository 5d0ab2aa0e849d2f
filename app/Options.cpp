#include "app/Options.h"

#include <CLI/CLI.hpp>

namespace App {

std::optional<int> ParseOptions(int argc, char** argv, Options& o) {
    CLI::App cli{"Grinder: push the object into the grinder, cut it, and keep the right size."};
    cli.add_option("--scene", o.scene, "Scene to load (default: the project's default scene)");
    cli.add_option("--level", o.level, "Level index to start at (stored as the current level)");
    cli.add_flag("--headless", o.headless, "Render off screen, without a window (chosen anyway when there is no display)");
    cli.add_option("--frames", o.frames, "Quit after this many frames");
    std::string fixedDt;
    auto* fixed = cli.add_option("--fixed-dt", fixedDt, "Fixed frame delta in seconds; alone it means 1/60")
                      ->expected(0, 1);
    cli.add_option("--seed", o.seed, "Seed of the shared random generator");
    cli.add_option("--screenshot", o.screenshot, "Write the final frame as a PNG (a folder with --screenshot-every)");
    cli.add_option("--screenshot-every", o.screenshotEvery, "Write a PNG every N frames into the --screenshot folder");
    cli.add_flag("--autoplay", o.autoplay, "A bot plays: holds, releases to win, presses Next");
    cli.add_option("--record", o.record, "Record touch events by frame into this file");
    cli.add_option("--replay", o.replay, "Replay touch events from this file");
    cli.add_option("--data-dir", o.dataDir, "Folder for preferences, save file, paintings, analytics and logs");
    cli.add_option("--content", o.contentDir, "Folder of the game's content (default: the built-in content folder)");
    cli.add_option("--width", o.width, "Frame width in pixels")->check(CLI::Range(16, 8192));
    cli.add_option("--height", o.height, "Frame height in pixels")->check(CLI::Range(16, 8192));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return cli.exit(e);
    }
    if (fixed->count() > 0) {
        if (fixedDt.empty()) {
            o.fixedDt = 1.0 / 60.0;
        } else {
            try {
                o.fixedDt = std::stod(fixedDt);
            } catch (const std::exception&) {
                std::fprintf(stderr, "--fixed-dt: not a number: %s\n", fixedDt.c_str());
                return 2;
            }
            if (*o.fixedDt <= 0.0) {
                std::fprintf(stderr, "--fixed-dt: must be positive\n");
                return 2;
            }
        }
    }
    if (!o.record.empty() && !o.replay.empty()) {
        std::fprintf(stderr, "--record and --replay cannot be used together\n");
        return 2;
    }
    return std::nullopt;
}

}  // namespace App
