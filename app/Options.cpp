/*
 * Fills an Options from the command line and decides whether the game may start. ParseOptions lets
 * CLI11 write most values straight into the caller's struct, then has Check apply the rules CLI11
 * is not told about: limits, paths and options that depend on each other. An empty result means go
 * on; a number is the exit code to end with, 0 after --help and 2 for a bad command line.
 */
#include "app/Options.h"

#include "platform/base/CharConv.h"
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <charconv>
#include <cmath>
#include <filesystem>
#include <ostream>

namespace App {
namespace {

namespace fs = std::filesystem;

constexpr const char* kFooter = R"(Other commands:
  grinder save-dump FILE   Print a save file's objects as a tree; see `grinder save-dump --help`
  grinder events-dump DIR  Print the analytics events recorded in a data folder; see `grinder events-dump --help`

A headless run without --frames goes on until interrupted (Ctrl+C or SIGTERM end it after the frame,
with the screenshot and the preferences written, exit code 0); a --replay run without --frames ends
3 s of game time after the file's last touch. Exit codes: 0 done, 1 the game could not start or a
screenshot could not be written, 2 a bad command line.)";

bool IsFolder(const fs::path& path) {
    std::error_code ec;
    return fs::is_directory(path, ec);
}

// The first thing wrong with the parsed options, or an empty string.
std::string Check(const Options& o, const std::string& fixedDt, bool fixedDtGiven, std::optional<double>& parsedDt) {
    if (o.frames && *o.frames < 1) return fmt::format("--frames: {} is not a number of frames; give 1 or more", *o.frames);
    // The flag and the text together tell three cases apart: not given leaves parsedDt empty,
    // --fixed-dt alone means 1/60, and --fixed-dt 0.02 means 0.02 once it passes the range test.
    if (fixedDtGiven) {
        if (fixedDt.empty()) {
            parsedDt = 1.0 / 60.0;
        } else {
            double value = 0.0;
            // Reading stops at the first character that does not fit a number, so end must reach
            // the end of the text: 1/60 stops at the slash and is refused, not taken as one
            // second. NaN is refused here because both range comparisons below would be false for
            // it.
            auto [end, ec] = Engine::FromChars(fixedDt.data(), fixedDt.data() + fixedDt.size(), value);
            if (ec != std::errc() || end != fixedDt.data() + fixedDt.size() || !std::isfinite(value))
                return fmt::format("--fixed-dt: \"{}\" is not a number of seconds", fixedDt);
            if (value < kMinFixedDt || value > kMaxFixedDt)
                return fmt::format("--fixed-dt: {} s is outside {} to {} s (1/60 is 0.016667)", fixedDt, kMinFixedDt, kMaxFixedDt);
            parsedDt = value;
        }
    }
    if (o.level && *o.level < 0) return fmt::format("--level: {} is not a level index; give 0 or more", *o.level);
    // 0 passes: it stands for no series, and Game then writes just the final frame.
    if (o.screenshotEvery < 0) return fmt::format("--screenshot-every: {} is not a number of frames; give 1 or more", o.screenshotEvery);
    if (o.screenshotEvery > 0 && o.screenshot.empty())
        return "--screenshot-every needs --screenshot FOLDER: the folder the frames are written into";
    if (!o.screenshot.empty()) {
        // With an error code, status does not throw, and for a missing path both exists and
        // is_directory are false. So a new name passes in either mode; a missing series folder is
        // made by Game::Start.
        std::error_code ec;
        fs::file_status status = fs::status(o.screenshot, ec);
        if (o.screenshotEvery > 0) {
            if (fs::exists(status) && !fs::is_directory(status))
                return fmt::format("--screenshot: \"{}\" is a file; with --screenshot-every it names a folder", o.screenshot);
        } else {
            // Its folder may be one the game makes (inside --data-dir): Game::Start checks it.
            if (fs::is_directory(status))
                return fmt::format("--screenshot: \"{}\" is a folder; give a file name (or add --screenshot-every N)", o.screenshot);
        }
    }
    if (!o.replay.empty()) {
        std::error_code ec;
        fs::file_status status = fs::status(o.replay, ec);
        if (!fs::exists(status)) return fmt::format("--replay: \"{}\" does not exist", o.replay);
        if (!fs::is_regular_file(status)) return fmt::format("--replay: \"{}\" is not a regular file", o.replay);
    }
    if (!o.record.empty()) {
        if (!o.replay.empty()) return "--record and --replay cannot be used together";
        if (IsFolder(o.record)) return fmt::format("--record: \"{}\" is a folder; give a file name", o.record);
    }
    if (!o.audioOut.empty() && IsFolder(o.audioOut))
        return fmt::format("--audio-out: \"{}\" is a folder; give a file name (FILE.wav)", o.audioOut);
    // The data folder may still be missing at this point, but the content folder below must
    // already exist, as the game reads its project file from there.
    if (!o.dataDir.empty()) {
        std::error_code ec;
        if (fs::exists(o.dataDir, ec) && !IsFolder(o.dataDir)) return fmt::format("--data-dir: \"{}\" is not a folder", o.dataDir);
    }
    if (!o.contentDir.empty() && !IsFolder(o.contentDir))
        return fmt::format("--content: \"{}\" is not a folder", o.contentDir);
    return {};
}

}  // namespace

// Options that are not given keep the values o came with. When a code is returned, o may be partly
// filled and is not ready for use.
std::optional<int> ParseOptions(int argc, const char* const* argv, Options& o, std::ostream& out, std::ostream& err) {
    CLI::App cli{"Grinder: push the object into the grinder, cut it, and keep the right size."};
    cli.footer(kFooter);
    cli.add_option("--scene", o.scene, "Scene to load (default: the project's default scene)")->type_name("NAME");
    cli.add_option("--level", o.level, "Level index to start at (stored as the current level)");
    cli.add_flag("--headless", o.headless, "Render off screen, without a window (chosen anyway when there is no display)");
    cli.add_option("--frames", o.frames, "Quit after this many frames");
    // Read as text, not as a number, because expected(0, 1) lets the option stand without a value,
    // and the empty text is how Check recognises that.
    std::string fixedDt;
    auto* fixed = cli.add_option("--fixed-dt", fixedDt, "Fixed frame delta in seconds; alone it means 1/60")
                      ->expected(0, 1)
                      ->type_name("[SECONDS]");
    cli.add_option("--seed", o.seed, "Seed of the shared random generator");
    cli.add_option("--screenshot", o.screenshot, "Write the final frame as a PNG (a folder with --screenshot-every)")
        ->type_name("FILE");
    cli.add_option("--screenshot-every", o.screenshotEvery, "Write a PNG every N frames into the --screenshot folder");
    cli.add_flag("--autoplay", o.autoplay, "A bot plays: holds, releases to win, presses Next");
    cli.add_option("--record", o.record, "Record touch events by frame into this file")->type_name("FILE");
    cli.add_option("--replay", o.replay, "Replay touch events from this file")->type_name("FILE");
    cli.add_option("--audio-out", o.audioOut, "Write the mixed audio of the run as a WAV file (in a window too)")
        ->type_name("FILE.wav");
    cli.add_option("--data-dir", o.dataDir, "Folder for preferences, save file, paintings, analytics and logs")
        ->type_name("DIR");
    cli.add_option("--content", o.contentDir, "Folder of the game's content (default: the built-in content folder)")
        ->type_name("DIR");
    // The switch is negative and the field positive, so a local takes it and is turned round after
    // the checks. With the override disabled, --no-paint=false is refused.
    bool noPaint = false;
    cli.add_flag("--no-paint", noPaint, "Switch painting off: pens, stamps and paintable surfaces do nothing (to compare)")
        ->disable_flag_override();
    // Both ends are allowed: 16 and 8192 pass, while 15 and 8193 throw a ParseError and end in
    // code 2.
    cli.add_option("--width", o.width, "Frame width in pixels")->check(CLI::Range(16, 8192));
    cli.add_option("--height", o.height, "Frame height in pixels")->check(CLI::Range(16, 8192));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        // --help comes here too, with code 0; every real parse error gets the one code for a bad
        // command line rather than CLI11's own numbers.
        return cli.exit(e, out, err) == 0 ? 0 : 2;
    }
    std::optional<double> parsedDt;
    std::string problem = Check(o, fixedDt, fixed->count() > 0, parsedDt);
    if (!problem.empty()) {
        err << "grinder: " << problem << "\n";
        return 2;
    }
    // Stays empty without --fixed-dt, which lets Game time a window's frames by the clock.
    o.fixedDt = parsedDt;
    o.paint = !noPaint;
    return std::nullopt;
}

}  // namespace App
