// Broken content as a player meets it: the game says what is wrong, on screen and in the log,
// and plays on where it can.
#include "GameFixture.h"

#include "gameplay/OutcomeView.h"
#include "platform/ui/Text.h"

#include <nlohmann/json.hpp>

#include <fstream>

using namespace E2E;
using Engine::LogLevel;
namespace fs = std::filesystem;

namespace {

// The parser throws on invalid JSON, so this only suits files that are still intact.
nlohmann::json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}
// The temporary stream is closed at the end of the statement, so the file is complete before a
// game reads it.
void WriteJson(const fs::path& file, const nlohmann::json& doc) { std::ofstream(file) << doc.dump(1); }
void EditJson(const fs::path& file, const std::function<void(nlohmann::json&)>& edit) {
    auto doc = ReadJson(file);
    edit(doc);
    WriteJson(file, doc);
}
bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The events belong to the SDK and not to one game; the fixture's Launch resets the SDK before it
// starts a game, which lets a test count per start.
size_t CountEvents(const std::string& name) {
    size_t n = 0;
    for (const auto& e : Engine::GameAnalyticsSdk::Events()) n += e.name == name;
    return n;
}

// One way to break level 1 (the carrot) in a copy of the content, and what the report names.
struct BrokenLevel {
    const char* name;
    // Gets the Levels folder of the content copy, so the shipped content stays as it is.
    std::function<void(const fs::path& levels)> breakIt;
    std::vector<std::string> named;  // parts of the message: the file, the field
};

class BrokenContent : public GameFixture {
protected:
    // Meaningful only after CopyContent, because contentDir is empty until then.
    fs::path Levels() const { return contentDir / "Resources" / "Levels"; }
    // Gives the message only if its object is active in the hierarchy. Text left on a hidden
    // object counts as nothing shown, and so does a missing view or reference.
    std::string ShownMessage() {
        auto view = Controller()->GetComponent<OutcomeView>();
        if (!view || !view->messageText || !view->messageObject || !view->messageObject->ActiveInHierarchy()) return "";
        return view->messageText->text;
    }
};

}  // namespace

// The cases damage level index 1, which the player knows as level 2. The game has to report it
// under that number and play index 2 in its place.
TEST_F(BrokenContent, ALevelThatCannotBeBuiltIsShownAndLoggedAndTheNextOnePlays) {
    const BrokenLevel cases[] = {
        {"a field of the wrong type",
         [](const fs::path& levels) { EditJson(levels / "LevelWrap_1.json", [](auto& d) { d["fields"]["targetValue"] = "big"; }); },
         {"LevelWrap_1.json", "targetValue"}},
        {"no object template",
         [](const fs::path& levels) { EditJson(levels / "LevelWrap_1.json", [](auto& d) { d["fields"]["objectMove"] = nullptr; }); },
         {"LevelWrap_1.json", "objectMove"}},
        {"no effects",
         [](const fs::path& levels) { EditJson(levels / "LevelWrap_1.json", [](auto& d) { d["fields"]["psList"] = nlohmann::json::array(); }); },
         {"LevelWrap_1.json", "psList"}},
        {"an object without its collider",
         [](const fs::path& levels) {
             // The damage is in the object's own file, yet the report must name the level file
             // that uses it, along with the field.
             EditJson(levels / "Objects" / "Carrot.json", [](auto& d) {
                 for (auto& c : d["object"]["components"])
                     if (c["type"] == "ObjectMovement") c["fields"]["objectCollider"] = nullptr;
             });
         },
         {"LevelWrap_1.json", "objectCollider"}},
        {"invalid JSON", [](const fs::path& levels) { std::ofstream(levels / "LevelWrap_1.json") << R"({"kind": "asset", )"; },
         {"LevelWrap_1.json"}},
        {"a missing mesh", [](const fs::path& levels) { fs::remove(levels / "Meshes" / "Carrot.obj"); }, {"Meshes/Carrot"}},
        {"a missing texture", [](const fs::path& levels) { fs::remove(levels / "Textures" / "CarrotSkin.png"); }, {"CarrotSkin"}},
        {"its file missing, with levels after it", [](const fs::path& levels) { fs::remove(levels / "LevelWrap_1.json"); },
         {"LevelWrap_1.json", "no such file"}},
    };
    // A case gets a new content copy and a new game, so the damage of one cannot leak into the
    // next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CopyContent();
        c.breakIt(Levels());
        // The count of exactly one error below must cover this case alone.
        logs.Clear();
        StartGame(1);
        auto controller = Controller();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->CurrentLevelIndex(), 2);
        ASSERT_NE(controller->CurrentLevel(), nullptr);
        // Level ids start at 0 and the label at 1, so the level with id 2 reads "LEVEL 3".
        EXPECT_EQ(controller->levelText->text, "LEVEL " + std::to_string(controller->CurrentLevel()->LevelId() + 1));
        // In the log with the full path, on screen with the content-relative one.
        ASSERT_FALSE(controller->Problems().empty());
        const std::string& problem = controller->Problems().front();
        EXPECT_TRUE(problem.starts_with("Level 2 could not be loaded: ")) << problem;
        EXPECT_EQ(logs.Count(LogLevel::Error, problem), 1u) << problem;
        std::string shown = ShownMessage();
        EXPECT_TRUE(shown.starts_with("Level 2 could not be loaded: ")) << shown;
        for (const auto& part : c.named) {
            EXPECT_TRUE(Contains(problem, part)) << problem << "\nshould name " << part;
            EXPECT_TRUE(Contains(shown, part)) << shown << "\nshould name " << part;
        }
        EXPECT_FALSE(Contains(shown, contentDir.string())) << shown;
        // The skip is not stored: the broken level is the one to play once it is fixed.
        EXPECT_EQ(Engine::Preferences::GetInt("CurrentLevel", -1), 1);
        // And the level that plays is played: it starts, moves and cuts.
        EXPECT_EQ(CountEvents("level_start"), 1u);
        // The predicate accepts whatever size it gets, so the release comes on the first frame
        // where a cut would leave something.
        ASSERT_TRUE(HoldUntilCutSize([&](float) { return true; }));
        // After the cut the panel works on a new object, no longer the one the level was built
        // with.
        EXPECT_NE(Panel()->CurrentObject(), Controller()->LevelObject());
        // Cleans up by hand because the next round overwrites dataDir and contentDir, and the
        // framework's own TearDown would then remove only the last pair. That final call finds the
        // folders gone already, which remove_all does not treat as an error.
        game.reset();
        TearDown();
    }
}

// Level 1 is missing for the first start and back for the second. This works only because the skip
// to level 2 was never written to the preferences.
TEST_F(BrokenContent, AFixedLevelIsPlayedAgainAtTheNextStart) {
    CopyContent();
    fs::path file = Levels() / "LevelWrap_1.json";
    fs::path aside = contentDir / "LevelWrap_1.aside";
    fs::rename(file, aside);
    StartGame(1);
    EXPECT_EQ(Controller()->CurrentLevelIndex(), 2);
    fs::rename(aside, file);
    // Restart keeps the data folder and passes no level, so the stored index 1 decides what is
    // played.
    Restart();
    EXPECT_EQ(Controller()->CurrentLevelIndex(), 1);
    EXPECT_TRUE(Controller()->Problems().empty());
    EXPECT_EQ(ShownMessage(), "");
}

// Follows the stored and the played level separately. From 2, Next stores 3, but 4 is played
// because 3 is missing. The following Next counts on from the played level and stores 5, where
// counting from the stored one would give 4 again.
TEST_F(BrokenContent, AGapInTheLevelFilesLeavesTheLaterLevelsReachable) {
    CopyContent();
    fs::remove(Levels() / "LevelWrap_3.json");
    StartGame(2);
    PressNext();
    Frames(2);
    EXPECT_EQ(Engine::Preferences::GetInt("CurrentLevel", -1), 3);
    EXPECT_EQ(Controller()->CurrentLevelIndex(), 4);  // over the gap, not back to level 0
    ASSERT_FALSE(Controller()->Problems().empty());
    EXPECT_TRUE(Contains(Controller()->Problems().front(), "LevelWrap_3.json: no such file"));
    PressNext();
    Frames(2);
    EXPECT_EQ(Engine::Preferences::GetInt("CurrentLevel", -1), 5);
    EXPECT_EQ(Controller()->CurrentLevelIndex(), 5);
    EXPECT_TRUE(Controller()->Problems().empty());
}

TEST_F(BrokenContent, WithNoLevelThatCanBeBuiltTheSceneRunsAndSaysSo) {
    CopyContent();
    // The level files themselves stay, so the levels are found and then fail while being built.
    fs::remove_all(Levels() / "Objects");  // every level's object template is gone
    StartGame(3);
    // Holding this pointer keeps the old controller alive, so its address cannot be reused and the
    // comparison after the reload is reliable.
    auto controller = Controller();
    EXPECT_EQ(controller->CurrentLevel(), nullptr);
    EXPECT_EQ(controller->levelText->text, "NO LEVEL");
    EXPECT_TRUE(ShownMessage().starts_with("No level could be loaded")) << ShownMessage();
    EXPECT_EQ(CountEvents("level_start"), 0u);
    // A push and release with no level on the panel must pass without ending the run or, as
    // checked below, sending a level_end.
    Hold();
    Frames(30);
    Release();
    Frames(2);
    // Next tries again, without moving the stored level on and without ending a level.
    PressNext();
    PressNext();
    Frames(2);
    EXPECT_NE(Controller(), controller);  // the scene was reloaded
    EXPECT_EQ(Controller()->CurrentLevel(), nullptr);
    // Still the level asked for at the start: Next moves the stored index on only from a level
    // that was built.
    EXPECT_EQ(Engine::Preferences::GetInt("CurrentLevel", -1), 3);
    EXPECT_EQ(CountEvents("level_end"), 0u);
}

// Takes one reference at a time out of the GameController in the scene file. The log must name the
// full path of the scene, the screen the path relative to the content, and the level plays or not
// depending on the field.
TEST_F(BrokenContent, MissingSceneWiringNamesTheSceneFileAndTheField) {
    struct Wiring {
        const char* field;
        bool levelPlays;  // the level can do without it
    } cases[] = {{"touchPanel", false}, {"hand", false}, {"levelText", true}, {"bloodPs", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        CopyContent();
        fs::path scene = contentDir / "Scenes" / "Game.json";
        EditJson(scene, [&](auto& d) {
            for (auto& object : d["objects"])
                if (object.contains("components"))  // operator[] would add a null member
                    for (auto& component : object["components"])
                        if (component["type"] == "GameController") component["fields"].erase(c.field);
        });
        logs.Clear();
        StartGame();
        auto controller = Controller();
        ASSERT_NE(controller, nullptr);
        // Exactly one: a missing reference must not set off further reports that hide the cause.
        ASSERT_EQ(controller->Problems().size(), 1u);
        const std::string& problem = controller->Problems().front();
        EXPECT_EQ(problem, scene.string() + ": Game Controller.GameController." + c.field +
                               ": references nothing (the scene wiring is incomplete)");
        EXPECT_EQ(logs.Count(LogLevel::Error, problem), 1u);
        EXPECT_TRUE(Contains(ShownMessage(), std::string("Scenes/Game.json: Game Controller.GameController.") + c.field));
        // Compares two booleans: without "hand" there must be no level, without "bloodPs" there
        // must be one.
        EXPECT_EQ(controller->CurrentLevel() != nullptr, c.levelPlays);
        Frames(20);  // the frames after a half-built start
        game.reset();
        TearDown();
    }
}

// The program itself: with no level that can be built it runs its frames and ends as usual.
TEST_F(BrokenContent, TheProgramEndsNormallyWithoutAnyLevel) {
    CopyContent();
    fs::remove_all(Levels() / "Objects");
    // The fixture's game is not started here, so nothing else sets dataDir. Inside the content
    // copy it is removed along with it.
    dataDir = contentDir / "data";
    std::string out = (contentDir / "out.txt").string();
    // The game runs as its own process, out of reach of the fixture's log capture, so its messages
    // are read from the redirected output.
    std::string command = std::string(GRINDER_EXE) + " --headless --fixed-dt --width 270 --height 480 --frames 30 --content " +
                          contentDir.string() + " --data-dir " + dataDir.string() + " > " + out + " 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    std::ifstream in(out);
    // The extra parentheses keep this from being parsed as a function declaration.
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Level 1 is index 0, where a run without a stored level begins.
    EXPECT_TRUE(Contains(text, "Level 1 could not be loaded: ")) << text;
    EXPECT_TRUE(Contains(text, "No level could be loaded")) << text;
}
