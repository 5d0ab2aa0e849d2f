// The painting components as content names them: fields by their editor names, the pen's camera
// as a reference that a copy of the template points at its own camera, and clear errors for bad
// values.
#include "tests/painting/PaintingHarness.h"

#include "platform/base/Errors.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/SceneBuilder.h"

#include <nlohmann/json.hpp>

namespace PaintingTest {
namespace {

// The reference "cam" names an id that is declared further down, in a child, so references can be
// resolved only once the whole tree has been read.
const char* const kPenTemplate = R"({"kind": "template", "object": {
  "name": "Pen",
  "components": [{"type": "TintoraPen", "fields": {"color": [1, 0, 0, 1], "uvcam": {"ref": "cam"}}}],
  "children": [{"name": "UV Camera", "id": "cam",
                "components": [{"type": "Engine.Camera", "fields": {"orthographic": true}}]}]}})";

// The bad-value test searches this text for "[0, 2]" exactly as spelled. If the spelling changes,
// find gives npos and replace throws before anything is tested.
const char* const kSurfaceTemplate = R"({"kind": "template", "object": {
  "name": "Board",
  "components": [{"type": "TintoraPaintable", "fields": {
      "radiusFactor": 2, "stampScaleFactor": [2, 3], "fadeFactor": 0.5, "uniqueName": "Left",
      "persistent": true, "keepOld": false, "prependAppDir": false, "savePath": "Paintings",
      "deferTextureAllocation": true, "maxDistance": 12, "materialIndexWhitelist": [0, 2]}},
    {"type": "TintoraStamp", "fields": {"stampPixelSize": [64, 32], "stampAngle": 45,
      "tintStrength": [1, 0, 0, 1], "stampActive": true, "deactiveStampAfterAttempt": false}}]}})";

class ContentTest : public PaintingTest {
protected:
    // The text is parsed from memory. "Test.json" is no file on disk but the name that error
    // messages give as the source.
    std::shared_ptr<Engine::GameObject> Build(const std::string& text) {
        return Engine::SceneBuilder::BuildTemplate(nlohmann::json::parse(text), "Test.json", runtime->Settings());
    }
};

TEST_F(ContentTest, APenTemplatesCopyUsesItsOwnCamera) {
    auto pen = Build(kPenTemplate);
    // The template object itself is copied while it stays alive, so a reference that still pointed
    // at the template's camera would look valid. Only the comparison with the copy's own child
    // below tells the two apart.
    auto copy = Engine::Instantiate(*pen);
    auto component = copy->GetComponent<TintoraPen>();
    // Fatal, because the lines after it go through both pointers.
    ASSERT_TRUE(component && component->uvcam);
    EXPECT_EQ(component->color, Color(1, 0, 0, 1));
    EXPECT_EQ(component->uvcam->GetGameObject(), copy->GetTransform().GetChildObject(0));
}

TEST_F(ContentTest, SurfaceAndStampSettingsReadByTheirEditorNames) {
    auto board = Build(kSurfaceTemplate);
    auto surface = board->GetComponent<TintoraPaintable>();
    ASSERT_TRUE(surface);
    // Small whole numbers have an exact float form, so plain equality is enough here and below.
    EXPECT_EQ(surface->radiusFactor, 2.0f);
    EXPECT_EQ(surface->stampScaleFactor, Engine::Vector2(2, 3));
    EXPECT_EQ(surface->uniqueName, "Left");
    // Two flags set to true and two set to false: a reader that ignored the values and used one
    // constant for all would fail one of these lines.
    EXPECT_TRUE(surface->persistent && surface->deferTextureAllocation);
    EXPECT_FALSE(surface->keepOld || surface->prependAppDir);
    EXPECT_EQ(surface->savePath, "Paintings");
    EXPECT_EQ(surface->maxDistance, 12.0f);
    EXPECT_EQ(surface->materialIndexWhitelist, (std::vector<int>{0, 2}));
    auto stamp = board->GetComponent<TintoraStamp>();
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->stampPixelSize, Engine::Vector2(64, 32));
    EXPECT_EQ(stamp->tintStrength, Engine::Vector4(1, 0, 0, 1));
    EXPECT_TRUE(stamp->stampActive);
    EXPECT_FALSE(stamp->deactiveStampAfterAttempt);
}

TEST_F(ContentTest, BadValuesNameTheFileAndTheField) {
    std::string text = kSurfaceTemplate;
    // 6 is the length of "[0, 2]". Only the second element turns bad, so the error has to count
    // from zero and say [1], not just name the list.
    text.replace(text.find("[0, 2]"), 6, "[0, \"two\"]");
    // FAIL leaves the test when nothing is thrown. An exception of another type passes the handler
    // by and is reported by the test library as a failure.
    try {
        Build(text);
        FAIL() << "no error";
    } catch (const Engine::ContentError& e) {
        // Both parts are looked for separately, so the wording around them may change but neither
        // may be dropped.
        EXPECT_NE(std::string(e.what()).find("Test.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("materialIndexWhitelist[1]"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace PaintingTest
