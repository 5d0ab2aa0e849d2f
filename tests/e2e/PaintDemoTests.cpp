// The painting demo end to end: a replay of strokes draws on the board and the vase while the
// stamp presses its image; the board is saved when the run ends and the next run starts from it.
#include "platform/render/Texture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The replay's strokes: the positions of each, from its down to its up (screen pixels).
std::vector<std::vector<Engine::Vector2>> Strokes(const fs::path& file) {
    std::vector<std::vector<Engine::Vector2>> strokes;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string frame, kind;
        int id = 0;
        float x = 0, y = 0;
        fields >> frame >> kind >> id >> x >> y;
        if (kind == "down") strokes.emplace_back();
        strokes.back().push_back({x, y});
    }
    return strokes;
}

struct Shot {
    Engine::Texture2D image{1, 1};
    explicit Shot(const fs::path& png) {
        std::string bytes = Slurp(png);
        EXPECT_TRUE(image.LoadImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()))) << png;
    }
    // Pixel bytes under a screen position (lower-left origin, as the touches are).
    std::array<int, 3> At(const Engine::Vector2& p) const {
        Engine::Color c = image.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
        return {static_cast<int>(c.r * 255 + 0.5f), static_cast<int>(c.g * 255 + 0.5f), static_cast<int>(c.b * 255 + 0.5f)};
    }
    // The red pen's paint, lit or not; nothing of the scene's own is this red.
    bool Red(const Engine::Vector2& p) const {
        auto c = At(p);
        return c[0] > 60 && c[0] > 3 * c[1] && c[0] > 2 * c[2];
    }
    // The stamp's purple petals.
    int Purple() const {
        int n = 0;
        for (const Engine::Color& c : image.GetPixels()) n += c.b > 0.6f && c.r > 0.35f && c.g < 0.43f;
        return n;
    }
};

class PaintDemo : public ::testing::Test {
protected:
    void SetUp() override {
        base = fs::temp_directory_path() / ("grinder-paintdemo-" + std::to_string(::getpid()));
        fs::remove_all(base);
        fs::create_directories(base);
    }
    void TearDown() override { fs::remove_all(base); }

    // Runs the demo headless at the replay's screen size; true when it ended with code 0.
    bool Run(const std::string& dataDir, const std::string& shot, const std::string& extra) {
        std::string command = std::string(GRINDER_EXE) + " --headless --scene PaintDemo --fixed-dt --data-dir " +
                              (base / dataDir).string() + " --screenshot " + (base / shot).string() + " " + extra + " > " +
                              (base / (shot + ".out")).string() + " 2>&1";
        return std::system(command.c_str()) == 0;
    }

    fs::path base;
    const fs::path replay = fs::path(GRINDER_CONTENT_DIR) / "Resources" / "PaintDemo" / "Strokes.txt";
};

TEST_F(PaintDemo, AReplayPaintsAndStampsAndTheNextRunStartsFromTheSavedBoard) {
    std::string strokes = "--frames 215 --replay " + replay.string();
    ASSERT_TRUE(Run("a", "painted.png", strokes)) << Slurp(base / "painted.png.out");
    ASSERT_TRUE(Run("a", "reloaded.png", "--frames 2")) << Slurp(base / "reloaded.png.out");
    ASSERT_TRUE(Run("c", "off.png", strokes + " --no-paint")) << Slurp(base / "off.png.out");

    // The board's files in the data folder: the image, the pointer naming it, the fade time.
    fs::path saved = base / "a" / "PaintDemo";
    EXPECT_TRUE(fs::is_regular_file(saved / "Board Board 0.png"));
    EXPECT_EQ(Slurp(saved / "Latest Board 0 Board.txt"), "Board Board 0.png");
    std::string time = Slurp(saved / "Latest time Board 0 Board.txt");
    EXPECT_FALSE(time.empty());
    EXPECT_EQ(time.find_first_not_of("0123456789"), std::string::npos) << time;
    EXPECT_FALSE(fs::exists(base / "c" / "PaintDemo")) << "nothing painted, nothing saved";

    Shot painted(base / "painted.png"), reloaded(base / "reloaded.png"), off(base / "off.png");
    auto lines = Strokes(replay);
    ASSERT_EQ(lines.size(), 3u);
    // The diagonal over the board (its ends aside, where the pen only arrives): red while painting,
    // red again from the saved board, never without painting.
    const auto& diagonal = lines[1];
    for (size_t i = 3; i + 3 < diagonal.size(); i += 4) {
        EXPECT_TRUE(painted.Red(diagonal[i])) << "diagonal point " << i;
        EXPECT_TRUE(reloaded.Red(diagonal[i])) << "diagonal point " << i;
        EXPECT_FALSE(off.Red(diagonal[i])) << "diagonal point " << i;
    }
    // Over the vase: its belly takes paint, its foot (outside the whitelist) does not.
    const auto& vase = lines[2];
    for (size_t i = 3; i < 24; i += 5) EXPECT_TRUE(painted.Red(vase[i])) << "belly point " << i;
    EXPECT_EQ(painted.At(vase.back()), off.At(vase.back())) << "the foot";
    EXPECT_FALSE(reloaded.Red(vase[10])) << "the vase is not persistent";
    // The stamp's image on the board (the stamp model shows it too, in both runs).
    EXPECT_GT(painted.Purple(), off.Purple() + 5000);
    EXPECT_GT(reloaded.Purple(), off.Purple() + 5000);
}

}  // namespace
