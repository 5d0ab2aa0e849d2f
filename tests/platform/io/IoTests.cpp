#include "platform/base/JsonText.h"
#include "platform/base/Log.h"
#include "platform/io/DataFolders.h"
#include "platform/io/Files.h"
#include "platform/io/JsonReader.h"
#include "platform/io/Preferences.h"
#include "platform/io/Resources.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneTypes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

class TempDir {
public:
    TempDir() {
        path = fs::temp_directory_path() / ("grinder-io-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        fs::create_directories(path);
    }
    ~TempDir() { fs::remove_all(path); }
    std::string Str() const { return path.string(); }
    void Write(const std::string& rel, const std::string& text) const {
        fs::create_directories((path / rel).parent_path());
        std::ofstream(path / rel) << text;
    }
    fs::path path;
    static inline int counter = 0;
};

std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p) return out;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) out += buf;
    ::pclose(p);
    return out;
}

struct Settings {
    int volume = 0;
    std::string title;
    std::vector<int> levels;
};

// A component that names another template, as level assets and scene wiring do.
class Spawner : public Component {
public:
    std::shared_ptr<GameObject> prefab;
};

}  // namespace

TEST(Preferences, SurviveASecondProcessAndKeepKindsApart) {
    TempDir dir;
    ASSERT_EQ(std::system((std::string(PREFS_PROBE) + " " + dir.Str() + " set CurrentLevel 3").c_str()), 0);
    EXPECT_EQ(RunCommand(std::string(PREFS_PROBE) + " " + dir.Str() + " get CurrentLevel"), "3\n");
    EXPECT_EQ(RunCommand(std::string(PREFS_PROBE) + " " + dir.Str() + " get Missing"), "-1\n");

    DataFolders::SetDataDir(dir.Str());
    Preferences::Reload();
    EXPECT_EQ(Preferences::GetInt("CurrentLevel"), 3);
    Preferences::SetString("Name", "x");
    EXPECT_EQ(Preferences::GetInt("Name", 7), 7);  // stored as a string: the int getter says missing
    Preferences::SetInt("Sound", 1);
    EXPECT_EQ(RunCommand(std::string(PREFS_PROBE) + " " + dir.Str() + " get Sound"), "-1\n");  // not saved yet
    Preferences::Save();
    EXPECT_EQ(RunCommand(std::string(PREFS_PROBE) + " " + dir.Str() + " get Sound"), "1\n");
}

TEST(Files, ACrashBeforeTheRenameLeavesTheOldFile) {
    TempDir dir;
    std::string file = Files::Join(dir.Str(), "data");
    Files::WriteAtomic(file, std::string("old contents that are longer"));
    Files::SimulateCrashBeforeRename(true);
    EXPECT_THROW(Files::WriteAtomic(file, std::string("new")), Error);
    Files::SimulateCrashBeforeRename(false);
    EXPECT_EQ(*Files::ReadText(file), "old contents that are longer");
    Files::WriteAtomic(file, std::string("new"));
    EXPECT_EQ(*Files::ReadText(file), "new");  // the new length, nothing left over
    EXPECT_THROW(Files::WriteAtomic(Files::Join(dir.Str(), "no/such/folder/x"), std::string("y")), Error);
}

TEST(Resources, LoadsByPathSharesAssetsAndAnswersNullForMissingOrMistyped) {
    TempDir dir;
    dir.Write("Resources/Configs/greeting.txt", "hello");
    dir.Write("Resources/Configs/data.json", R"({"volume": 3})");
    DataFolders::SetContentPath(dir.Str());
    RegisterIoTypes();
    Resources::ClearCache();
    auto text = Resources::Load<TextAsset>("Configs/greeting");
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "hello");
    EXPECT_EQ(text->Name(), "greeting");
    EXPECT_EQ(Resources::Load<TextAsset>("Configs/greeting"), text);
    EXPECT_EQ(Resources::Load<TextAsset>("Configs/data")->text, R"({"volume": 3})");
    EXPECT_EQ(Resources::Load<TextAsset>("Configs/nothing"), nullptr);
    EXPECT_EQ(Resources::Load<GameObject>("Configs/greeting"), nullptr);
    EXPECT_EQ(Resources::Load<TextAsset>("../outside"), nullptr);
}

TEST(Resources, AsyncRequestsCompleteOnALaterFrame) {
    TempDir dir;
    dir.Write("Resources/Prefabs/Box.json", R"({"kind": "template", "object": {"name": "Box", "position": [1, 0, 0]}})");
    DataFolders::SetContentPath(dir.Str());
    Resources::ClearCache();
    Runtime rt;
    Resources::Install(rt);
    auto request = Resources::LoadAsync<GameObject>("Prefabs/Box");
    int completions = 0;
    request->Completed().Subscribe([&](ResourceRequest&) { ++completions; });
    EXPECT_FALSE(request->IsDone());  // never inside the call
    rt.Step();
    ASSERT_TRUE(request->IsDone());
    EXPECT_EQ(completions, 1);
    auto box = std::dynamic_pointer_cast<GameObject>(request->Asset());
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->IsTemplate());
    EXPECT_EQ(box->GetTransform().LocalPosition().x, 1.0f);

    auto missing = Resources::LoadAsync<GameObject>("Prefabs/Nothing");
    EXPECT_EQ(missing->Asset(), nullptr);  // forced: completes at once, with nothing
    EXPECT_TRUE(missing->IsDone());
}

TEST(JsonReader, MapsTextOntoRegisteredTypesWithTheCallersSettings) {
    RegisterBaseTypes();
    TypeRegistry::Instance().RegisterModule("IoTests", [](TypeRegistry& r) {
        r.Register<Settings>("IoTests.Settings")
            .Field("volume", &Settings::volume)
            .Field("title", &Settings::title)
            .Field("levels", &Settings::levels);
    });
    auto s = JsonReader::Read<Settings>(R"({"volume": 7, "title": "T", "levels": [1, 2]})");
    EXPECT_EQ(s.volume, 7);
    EXPECT_EQ(s.levels, (std::vector<int>{1, 2}));
    EXPECT_THROW(JsonReader::Read<Settings>(R"({"volume": 7, "extra": 1})"), ContentError);
    JsonReaderSettings lenient;
    lenient.errorOnUnknownMember = false;
    EXPECT_EQ(JsonReader::Read<Settings>(R"({"volume": 7, "extra": 1})", lenient).volume, 7);
    JsonReaderSettings strict;
    strict.errorOnMissingMember = true;
    EXPECT_THROW(JsonReader::Read<Settings>(R"({"volume": 7})", strict), ContentError);
    try {
        JsonReader::Read<Settings>("{oops", {}, "config.json");
        ADD_FAILURE();
    } catch (const ContentError& e) {
        EXPECT_EQ(e.Where(), "config.json");
    }
    EXPECT_EQ(JsonReader::Read<std::vector<int>>("[3, 4]"), (std::vector<int>{3, 4}));
}

TEST(JsonText, BadTextNamesTheSourceAndTheLine) {
    auto nested = [](int depth, const char* open, const char* close) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += open;
        text += "1";
        for (int i = 0; i < depth; ++i) text += close;
        return text;
    };
    struct Case {
        std::string text;
        const char* message;
    } cases[] = {
        {"{\"a\": [1, 2,\n", "c.json: not valid JSON at line 2, column 1: syntax error while parsing value"},
        {"{\"a\": 1,}", "c.json: not valid JSON at line 1, column 9: syntax error while parsing object key"},
        {"", "c.json: not valid JSON at line 1, column 1: "},
        {"{\n\"a\": [1,\n 1e400]}", "c.json: line 3: the number 1e400 is out of range"},
        {"[-1e999]", "c.json: line 1: the number -1e999 is out of range"},
        {nested(100000, "[", "]"), "c.json: line 1: the JSON nests deeper than 1000 levels"},
        {"{\n" + nested(kMaxJsonDepth, "{\"a\": ", "}") + "}", "c.json: line 2: the JSON nests deeper than 1000 levels"},
    };
    for (const auto& c : cases) {
        try {
            JsonReader::Parse(c.text, "c.json");
            ADD_FAILURE() << "no error: " << c.text.substr(0, 40);
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
            EXPECT_EQ(std::string(e.what()).find("json.exception"), std::string::npos) << e.what();
        }
    }
    // The limit itself is fine, and brackets inside strings (escaped quotes too) do not count.
    EXPECT_NO_THROW(JsonReader::Parse(nested(kMaxJsonDepth, "[", "]"), "c.json"));
    std::string quoted = "[\"" + std::string(2000, '[') + "\\\"" + std::string(2000, '{') + "\"]";
    EXPECT_EQ(JsonReader::Parse(quoted, "c.json")[0].get<std::string>().size(), 4001u);
}

TEST(Resources, AnAssetThatCannotBeLoadedNamesTheFieldThatAskedAndItsOwnFile) {
    TempDir dir;
    RegisterSceneTypes();
    TypeRegistry::Instance().RegisterModule("IoTests.Spawner", [](TypeRegistry& r) {
        RegisterComponent<Spawner>(r, "IoTests.Spawner").Base<Component>().Field("prefab", &Spawner::prefab);
    });
    auto outer = [&](const std::string& name, const std::string& inner) {
        dir.Write("Resources/Prefabs/" + name + ".json",
                  R"({"kind": "template", "object": {"name": "Outer", "components": [{"type": "IoTests.Spawner", )"
                  R"("fields": {"prefab": {"asset": "Prefabs/)" + inner + R"("}}}]}})");
    };
    outer("NamesBroken", "Broken");
    dir.Write("Resources/Prefabs/Broken.json", R"({"kind": "template", "object": {"name": 5}})");
    outer("NamesMissing", "Nothing");
    outer("NamesDeep", "Deep");
    dir.Write("Resources/Prefabs/Deep.json", std::string(100000, '[') + std::string(100000, ']'));
    DataFolders::SetContentPath(dir.Str());
    Resources::ClearCache();
    Runtime rt;
    Resources::Install(rt);
    const std::string root = Resources::Root() + "/Prefabs/";
    const std::string field = ": object.components[0].fields.prefab: ";
    struct Case {
        const char* path;
        std::string message;
    } cases[] = {
        {"Prefabs/NamesBroken", root + "NamesBroken.json" + field + "cannot load \"Prefabs/Broken\": " + root +
                                    "Broken.json: object.name: expected a string"},
        {"Prefabs/NamesMissing", root + "NamesMissing.json" + field + "no asset at \"Prefabs/Nothing\" in the resource folders"},
        {"Prefabs/NamesDeep", root + "NamesDeep.json" + field + "cannot load \"Prefabs/Deep\": " + root +
                                  "Deep.json: line 1: the JSON nests deeper than 1000 levels"},
    };
    for (const auto& c : cases) {
        try {
            Resources::Load<GameObject>(c.path);
            ADD_FAILURE() << "no error: " << c.path;
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
        }
    }
}
