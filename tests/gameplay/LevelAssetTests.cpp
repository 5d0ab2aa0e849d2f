// Level assets: each shipped level reads, the shipped levels get harder in the way the game is
// tuned, and a level whose values make no sense is refused when it is read, naming the file and
// the field.
#include "gameplay/GameplayTypes.h"
#include "gameplay/LevelWrap.h"
#include "gameplay/ObjectSize.h"
#include "platform/geometry/ObjLoader.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

using nlohmann::json;

class LevelAssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterGameplayTypes();
        // Every reference resolves to a fresh object of the expected type: only the level's own
        // values are under test here.
        Engine::SceneBuilder::SetAssetResolver(
            [](const std::string&, const Engine::TypeInfo* expected) -> std::shared_ptr<Engine::Object> {
                // A material is built around a shader, so it does not go through its type's
                // factory. The stub is parsed once and shared by all the materials made here.
                if (expected == &Engine::TypeOf<Engine::Material>()) {
                    static auto shader = Engine::Shader::Parse(
                        "Stub", "@pass\n@vertex\nvoid main() {}\n@fragment\nvoid main() {}\n", "stub.shader");
                    return std::make_shared<Engine::Material>(shader);
                }
                // The path is ignored, so a reference to a file that does not exist resolves as
                // well; these tests do not show that the referenced assets are there. A type
                // without a factory gives null.
                return expected && expected->factory ? expected->factory() : nullptr;
            });
    }
    void TearDown() override { Engine::SceneBuilder::SetAssetResolver(nullptr); }

    static std::string LevelFile(int index) {
        return std::string(GRINDER_CONTENT_DIR) + "/Resources/Levels/LevelWrap_" + std::to_string(index) + ".json";
    }
    static json Level(int index) { return Engine::SceneBuilder::ReadFile(LevelFile(index)); }
    // Returns the message of the refusal, or a text that matches no expected message if the level
    // was accepted. An exception of another type is not caught and fails the test.
    static std::string Error(const json& doc) {
        try {
            Engine::SceneBuilder::BuildAsset(doc, "L.json");
        } catch (const Engine::ContentError& e) {
            return e.what();
        }
        return "no error";
    }
};

TEST_F(LevelAssetTest, EveryShippedLevelReads) {
    int count = 0;
    // Levels are found by counting up from 0 until a file is missing, so their numbers must have
    // no gaps.
    for (int i = 0; std::filesystem::exists(LevelFile(i)); ++i, ++count) {
        auto level = std::dynamic_pointer_cast<LevelWrap>(Engine::SceneBuilder::BuildAsset(Level(i), LevelFile(i)));
        ASSERT_NE(level, nullptr) << LevelFile(i);
        EXPECT_GT(level->TargetValue(), 0.0f);
        EXPECT_FALSE(level->Ps().empty());
    }
    // A wrong content directory would find no level and pass without checking anything.
    EXPECT_GT(count, 0);
}

// The seconds of holding during which a release wins a shipped level, measured on the level's
// own files as the game measures a cut: the plane's positions at which the kept part's size
// reaches target + zone and target - zone, apart by the object's speed.
float WinningWindowSeconds(const json& level) {
    // For a box of 2 x 1 x 1 cut across its length, the size is an eighth of the kept length:
    // target 0.125 and zone 0.01 put the edges at lengths 1.08 and 0.92, and at a speed of 0.2 the
    // 0.16 between them lasts 0.8 s.
    const std::string resources = std::string(GRINDER_CONTENT_DIR) + "/Resources/";
    json object = Engine::SceneBuilder::ReadFile(resources + level["fields"]["objectMove"]["asset"].get<std::string>() + ".json");
    const json& root = object["object"];
    float speed = 0.0f;
    std::string mesh;
    for (const auto& component : root["components"]) {
        if (component["type"] == "ObjectMovement") speed = component["fields"]["startSpeed"].get<float>();
        if (component["type"] == "Engine.MeshFilter") mesh = component["fields"]["mesh"]["asset"].get<std::string>();
    }
    // The body keeps the default transform, so the mesh's local bounds serve directly as the
    // positions of the plane.
    auto body = Engine::GameObject::Create("Body");
    auto obj = Engine::LoadObjFile(resources + mesh + ".obj");
    body->AddComponent<Engine::MeshFilter>()->mesh = obj.mesh;
    // One empty material slot for each submesh; the measurement needs the geometry and not the
    // look.
    body->AddComponent<Engine::MeshRenderer>()->SetSharedMaterials(
        std::vector<std::shared_ptr<Engine::Material>>(obj.subMeshMaterials.size()));
    const Engine::Bounds& bounds = obj.mesh->LocalBounds();
    // The kept size grows as the plane moves forward through the body.
    auto planeFor = [&](float size) {
        float back = bounds.Min().x, front = bounds.Max().x;
        for (int step = 0; step < 40; ++step) {
            float mid = (back + front) / 2.0f;
            // No result counts as too small and moves the search forward, which is right near the
            // back, where the plane has nothing behind it yet.
            auto kept = SizeAfterCut(*body, {mid, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
            (kept && *kept >= size ? front : back) = mid;
        }
        return (back + front) / 2.0f;
    };
    float target = level["fields"]["targetValue"].get<float>(), zone = level["fields"]["zoneValue"].get<float>();
    return (planeFor(target + zone) - planeFor(target - zone)) / speed;
}

TEST_F(LevelAssetTest, TheWinningWindowNarrowsOverTheFirstEightLevelsAndStaysNarrowAfter) {
    Engine::Runtime runtime{Engine::ProjectSettings{}};  // scene objects are made in one
    std::vector<float> seconds;
    for (int i = 0; std::filesystem::exists(LevelFile(i)); ++i) seconds.push_back(WinningWindowSeconds(Level(i)));
    // The checks below read up to index 7 and then need levels after it; with fewer, the last loop
    // would prove little or nothing.
    ASSERT_GE(seconds.size(), 12u);
    EXPECT_NEAR(seconds[0], 0.8f, 0.05f) << "the first level";
    EXPECT_NEAR(seconds[7], 0.25f, 0.02f) << "the eighth level";
    // Each level may be as wide as the one before, with a millisecond allowed for rounding. From
    // index 8 on the order is free and the window has just to stay between 0.2 and 0.3 s.
    for (size_t i = 1; i <= 7; ++i) EXPECT_LE(seconds[i], seconds[i - 1] + 1e-3f) << "level " << i << " is easier than the one before";
    for (size_t i = 8; i < seconds.size(); ++i) {
        EXPECT_GE(seconds[i], 0.2f) << "level " << i;
        EXPECT_LE(seconds[i], 0.3f) << "level " << i;
    }
}

// Each case changes one member of the first shipped level, so that level must be valid itself, or
// its own error would be reported. Whole messages are compared, so a change of wording in the
// reader has to be made here too.
TEST_F(LevelAssetTest, SenselessValuesAreRefusedNamingTheField) {
    struct Case {
        const char* field;
        // A null pointer removes the member while the text "null" stores a JSON null; the two are
        // refused with different messages. 1e39 is above the largest float, about 3.4e38, and
        // 4294967299 is 2^32 + 3, which would turn into a plausible 3 if it were cut to 32 bits
        // unchecked.
        const char* value;  // JSON, or null to leave the member out
        const char* message;
    } cases[] = {
        {"targetValue", "0", "L.json: fields.targetValue: must be greater than 0 (is 0)"},
        {"targetValue", "-0.5", "L.json: fields.targetValue: must be greater than 0 (is -0.5)"},
        {"targetValue", nullptr, "L.json: fields.targetValue: must be greater than 0 (is 0, as the member is absent)"},
        {"targetValue", "1e39", "L.json: fields.targetValue: 1e+39 is out of range for a float"},
        {"targetValue", "\"big\"", "L.json: fields.targetValue: expected a number"},
        {"zoneValue", "-0.01", "L.json: fields.zoneValue: must not be negative (is -0.01)"},
        {"levelId", "-1", "L.json: fields.levelId: must be from 0 to 2147483646 (is -1)"},
        {"levelId", "2147483647", "L.json: fields.levelId: must be from 0 to 2147483646 (is 2147483647)"},
        {"levelId", "4294967299", "L.json: fields.levelId: 4294967299 is out of range (-2147483648 to 2147483647)"},
        {"objectMove", nullptr, "L.json: fields.objectMove: is required (the member is absent)"},
        {"objectMove", "null", "L.json: fields.objectMove: is required (it is null)"},
        {"objectMaterial", nullptr, "L.json: fields.objectMaterial: is required (the member is absent)"},
        {"psList", "[]", "L.json: fields.psList: must hold at least one entry"},
        {"psList", "[null]", "L.json: fields.psList: entry [0] is null; every entry is required"},
        {"psList", "{\"asset\": \"Levels/Effects/Bread_Grind\"}", "L.json: fields.psList: expected a list"},
        {"mainColor", "[1, 0]", "L.json: fields.mainColor: expected [r, g, b] or [r, g, b, a]"},
        {"handOffset", "[0, 1e39, 0]", "L.json: fields.handOffset[1]: 1e+39 is out of range for a float"},
        {"targetVolume", "0.1", "L.json: fields.targetVolume: LevelWrap has no field of this name"},
    };
    for (const auto& c : cases) {
        // Read anew for each case, so one case's change does not reach the next.
        json doc = Level(0);
        if (c.value) doc["fields"][c.field] = json::parse(c.value);
        else doc["fields"].erase(c.field);
        EXPECT_EQ(Error(doc), c.message) << c.field << " = " << (c.value ? c.value : "(absent)");
    }
    // Several required members are missing at once here, and the one reported is objectMove, so
    // the order of the checks is part of what is tested.
    json bare = {{"kind", "asset"}, {"type", "LevelWrap"}};
    EXPECT_EQ(Error(bare), "L.json: fields.objectMove: is required (the member is absent)") << "no fields at all";
}

}  // namespace
