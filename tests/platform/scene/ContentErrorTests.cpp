// Bad scene, template, asset and project files: every error names the file and the JSON path of
// the member, with what was expected; nothing else escapes.
#include "SceneHarness.h"

#include "platform/scene/ProjectSettings.h"
#include "platform/scene/SceneBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <ostream>

using namespace Engine;
using SceneTest::Harness;

namespace {

// Feeds faulty JSON to the scene, template, asset and project readers and checks the text of the
// ContentError that comes back. For scenes, a table of JSON and expected text goes through Cases()
// into BadSceneTest, which builds each document with SceneError and looks for the fragment. Other
// tests loop over small tables or write real files to the temporary directory. Just ContentError
// is caught, so another exception type fails the test. BadContent holds bare pointers, so the
// strings behind it have to outlive the tests that use it.
struct BadContent {
    const char* json;
    const char* message;  // a fragment of the error, from the file name on
};
void PrintTo(const BadContent& c, std::ostream* os) { *os << c.json; }

// Turns the outcome into text: the error's message, or "no error" when the scene builds. That
// phrase matches no entry in the table, so a document that wrongly builds fails its case too.
// Exceptions of other types pass through.
std::string SceneError(const nlohmann::json& doc, const ProjectSettings& settings) {
    try {
        SceneBuilder::BuildScene(doc, "s.json", settings);
    } catch (const ContentError& e) {
        return e.what();
    }
    return "no error";
}

// One object {"name": "X", ...} with the members given, in a scene.
std::string Scene(const char* objectMembers) {
    // The members go in after the name and need no comma at either end: "layer": 40 gives
    // objects[0] as {"name": "X", "layer": 40}.
    return std::string(R"({"kind": "scene", "objects": [{"name": "X", )") + objectMembers + "}]}";
}

class BadSceneTest : public ::testing::TestWithParam<BadContent> {
protected:
    // GoogleTest makes a new fixture object for each case, so no harness is shared between
    // documents. Its settings supply the tags and layers that names are checked against.
    Harness h;
};

TEST_P(BadSceneTest, NamesTheFileAndTheMember) {
    // The table text is parsed outside SceneError, so each entry must be well-formed JSON; the
    // faults are in the members and types.
    std::string error = SceneError(nlohmann::json::parse(GetParam().json), h.runtime->Settings());
    EXPECT_NE(error.find(GetParam().message), std::string::npos) << error;
    // nlohmann starts the messages of its own exceptions with this marker.
    EXPECT_EQ(error.find("json.exception"), std::string::npos) << "the library's message leaks: " << error;
}

// Held as std::string because Scene returns temporaries, and Cases() keeps pointers into this
// array. Paths count from 0, and a duplicate id is reported at its second use, objects[1]. Layers
// 40 and -1 lie on either side of the range, and 1e39 fits the double that JSON parsing yields but
// not a float, whose largest value is about 3.4e38.
const std::string kCases[][2] = {
    // Member types of an object description.
    {Scene(R"("tag": "Nope")"), R"(s.json: objects[0].tag: the tag "Nope" is not defined)"},
    {R"({"kind": "scene", "objects": [{"name": 5}]})", "s.json: objects[0].name: expected a string"},
    {Scene(R"("active": "yes")"), "s.json: objects[0].active: expected true or false"},
    {Scene(R"("tag": ["Grinder"])"), "s.json: objects[0].tag: expected a string"},
    {Scene(R"("components": {"type": "Recorder"})"), "s.json: objects[0].components: expected a list"},
    {Scene(R"("children": {"name": "Y"})"), "s.json: objects[0].children: expected a list"},
    {Scene(R"("children": [5])"), "s.json: objects[0].children[0]: expected an object description"},
    {Scene(R"("components": [5])"), "s.json: objects[0].components[0]: expected a component description"},
    {Scene(R"("postion": [0, 0, 0])"), "s.json: objects[0].postion: unknown member; an object description has name, id"},
    {Scene(R"("id": {"a": 1})"), "s.json: objects[0].id: expected a string or a whole number"},
    {R"({"kind": "scene", "objects": [{"id": "a"}, {"id": "a"}]})", R"(s.json: objects[1].id: the id "a" is used twice)"},
    // Layers and vectors.
    {Scene(R"("layer": 40)"), "s.json: objects[0].layer: layer numbers run from 0 to 31, not 40"},
    {Scene(R"("layer": -1)"), "s.json: objects[0].layer: layer numbers run from 0 to 31, not -1"},
    {Scene(R"("layer": "Nope")"), R"(s.json: objects[0].layer: no layer is named "Nope")"},
    {Scene(R"("layer": true)"), "s.json: objects[0].layer: expected a layer number (0 to 31) or a layer name"},
    {Scene(R"("position": [1, 2])"), "s.json: objects[0].position: expected [x, y, z]"},
    {Scene(R"("scale": "big")"), "s.json: objects[0].scale: expected [x, y, z]"},
    {Scene(R"("rotation": [0, 1e39, 0])"), "s.json: objects[0].rotation[1]: 1e+39 is out of range for a float"},
    // Components and their fields.
    {Scene(R"("components": [{"type": "NoSuchType"}])"), R"(s.json: objects[0].components[0].type: unknown type "NoSuchType")"},
    {Scene(R"("components": [{"fields": {}}])"), R"(s.json: objects[0].components[0]: the component needs a "type")"},
    {Scene(R"("components": [{"type": "Recorder", "enabled": "no"}])"), "s.json: objects[0].components[0].enabled: expected true or false"},
    {Scene(R"("components": [{"type": "Recorder", "fields": {"label": 5}}])"),
     "s.json: objects[0].components[0].fields.label: expected a string"},
    {Scene(R"("components": [{"type": "Recorder", "fields": {"colour": 1}}])"),
     "s.json: objects[0].components[0].fields.colour: SceneTest.Recorder has no field of this name"},
    {Scene(R"("components": [{"type": "Recorder", "fields": []}])"),
     "s.json: objects[0].components[0].fields: expected an object of fields for SceneTest.Recorder"},
    {Scene(R"("components": [{"type": "Recorder", "field": {}}])"), "s.json: objects[0].components[0].field: unknown member"},
    {Scene(R"("components": [{"type": "Recorder", "fields": {"target": {"ref": "gone"}}}])"),
     R"(s.json: objects[0].components[0].fields.target: no object or component with id "gone")"},
    {Scene(R"("components": [{"type": "Recorder", "fields": {"target": {"ref": [1]}}}])"),
     "s.json: objects[0].components[0].fields.target: the id of {\"ref\": id} must be a string or a whole number"},
    {Scene(R"("components": [{"type": "Recorder", "fields": {"target": {"asset": 5}}}])"),
     "s.json: objects[0].components[0].fields.target: the path of {\"asset\": path} must be a string"},
    {Scene(R"("components": [{"type": "Recorder", "fields": {"target": "A2"}}])"),
     "s.json: objects[0].components[0].fields.target: expected a reference"},
    // The path follows the hierarchy down.
    {Scene(R"("children": [{"name": "Y", "components": [{"type": "Recorder", "fields": {"label": false}}]}])"),
     "s.json: objects[0].children[0].components[0].fields.label: expected a string"},
    // The document itself.
    {R"({"kind": "template", "object": {}})", R"(s.json: expected a file of kind "scene")"},
    {R"({"kind": 5, "objects": []})", R"(s.json: expected a file of kind "scene")"},
    {R"({"kind": "scene", "objects": {"name": "X"}})", "s.json: objects: expected a list of object descriptions"},
    {R"({"kind": "scene", "object": []})", "s.json: object: unknown member"},
};

std::vector<BadContent> Cases() {
    std::vector<BadContent> cases;
    // Bound by reference: a copy of the row would be destroyed at the end of each pass and leave
    // the pointers dangling.
    for (const auto& c : kCases) cases.push_back({c[0].c_str(), c[1].c_str()});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Table, BadSceneTest, ::testing::ValuesIn(Cases()));

// {"name": "L1", "children": [{"name": "L2", ...}]}, `levels` deep.
nlohmann::json Nested(int levels) {
    // Built from the inside out: for 3 levels it starts with L3, wraps it as the child of L2, and
    // then wraps that as the child of L1. The braces around object make a one-element array. With
    // 1 level the loop does not run and no children member is added.
    nlohmann::json object = {{"name", "L" + std::to_string(levels)}};
    for (int i = levels - 1; i >= 1; --i) object = {{"name", "L" + std::to_string(i)}, {"children", {object}}};
    return object;
}

TEST(ContentLimits, ObjectsNestUpToTheLimitAndNoDeeper) {
    Harness h;
    auto doc = nlohmann::json{{"kind", "scene"}, {"objects", {Nested(SceneBuilder::kMaxObjectDepth)}}};
    auto roots = SceneBuilder::BuildScene(doc, "s.json", h.runtime->Settings());
    ASSERT_EQ(roots.size(), 1u);
    const Transform* t = &roots[0]->GetTransform();
    int depth = 1;
    while (t->ChildCount() > 0) {
        t = &t->GetChild(0);
        ++depth;
    }
    EXPECT_EQ(depth, SceneBuilder::kMaxObjectDepth);

    // One level past the limit, and through BuildTemplate, so the path starts at "object" instead
    // of "objects[0]".
    doc = nlohmann::json{{"kind", "template"}, {"object", Nested(SceneBuilder::kMaxObjectDepth + 1)}};
    try {
        SceneBuilder::BuildTemplate(doc, "t.json", h.runtime->Settings());
        FAIL() << "no error";
    } catch (const ContentError& e) {
        std::string m = e.what();
        EXPECT_EQ(m.rfind("t.json: object.children[0]", 0), 0u) << m;
        EXPECT_NE(m.find("more)"), std::string::npos) << "a long path is shortened: " << m;
        EXPECT_NE(m.find(": objects nest deeper than 256 levels"), std::string::npos) << m;
        // Written out in full, the path would repeat ".children[0]", 12 characters, some 256
        // times, about 3000 in all. The literal 256 above has to follow kMaxObjectDepth if that
        // changes.
        EXPECT_LT(m.size(), 400u);
    }
}

TEST(ContentLimits, AFileOfAHundredThousandNestedChildrenFailsBeforeItIsParsed) {
    const std::string file = ::testing::TempDir() + "deep-scene.json";
    {
        std::ofstream out(file);
        out << R"({"kind": "scene", "objects": [)";
        for (int i = 0; i < 100000; ++i) out << R"({"name": "N", "children": [)";
        for (int i = 0; i < 100000; ++i) out << "]}";
        out << "]}";
    }
    try {
        SceneBuilder::ReadFile(file);
        FAIL() << "no error";
    } catch (const ContentError& e) {
        EXPECT_EQ(std::string(e.what()), file + ": line 1: the JSON nests deeper than 1000 levels");
    }
    std::remove(file.c_str());
}

TEST(ContentFiles, ReadingNamesTheFileAndTheLine) {
    const std::string file = ::testing::TempDir() + "bad-scene.json";
    const BadContent cases[] = {
        {"{\"kind\": \"scene\",\n \"objects\": [1, 2,\n", ": not valid JSON at line 3, column 1: syntax error"},
        {"{\"kind\": \"scene\",\n \"objects\": [{\"position\": [1e400, 0, 0]}]}", ": line 2: the number 1e400 is out of range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        std::ofstream(file) << c.json;
        try {
            SceneBuilder::ReadFile(file);
            ADD_FAILURE() << "no error: " << c.json;
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(file + c.message, 0), 0u) << e.what();
        }
    }
    std::remove(file.c_str());
    // The file is gone by now, so this covers a missing file: it is a ContentError too.
    EXPECT_THROW(SceneBuilder::ReadFile(file), ContentError);
}

struct Note : Object {
    std::string text;
};

TEST(ContentFiles, AnAssetsDeclaredChecksRunEvenWithoutFields) {
    Harness h;
    TypeRegistry::Instance().RegisterModule("ContentErrorTests", [](TypeRegistry& r) {
        r.Register<Note>("ContentErrorTests.Note").Base<Object>().Field("text", &Note::text).Required();
    });
    // Leaving out "fields" and giving it empty must fail alike, with the path fields.text in both
    // cases.
    for (const char* json : {R"({"kind": "asset", "type": "ContentErrorTests.Note"})",
                             R"({"kind": "asset", "type": "ContentErrorTests.Note", "fields": {}})"}) {
        try {
            SceneBuilder::BuildAsset(nlohmann::json::parse(json), "a.json");
            ADD_FAILURE() << "no error: " << json;
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()), "a.json: fields.text: is required (the member is absent)");
        }
    }
    auto note = SceneBuilder::BuildAsset(
        nlohmann::json::parse(R"({"kind": "asset", "type": "ContentErrorTests.Note", "fields": {"text": "hi"}})"), "a.json");
    EXPECT_EQ(std::dynamic_pointer_cast<Note>(note)->text, "hi");
}

// Project settings: the same messages as every other content file.
TEST(ProjectSettingsFile, BadMembersAndSenselessStepsAreErrors) {
    // 1e39 parses as a double and fails on conversion to float, when the member is known; 1e400
    // fails during parsing, so the error gives just a line. Layer keys are strings: "8x" has a
    // trailing letter and "99999999999" does not fit 32 bits, yet both get the same message as 40.
    // fixedTimeStep differs from fixedTimestep by one capital and counts as unknown.
    const BadContent cases[] = {
        {R"({"fixedTimestep": 1e-9})", "p.json: fixedTimestep: must be from 0.001 to 1 seconds (is 1e-09)"},
        {R"({"fixedTimestep": 0})", "p.json: fixedTimestep: must be from 0.001 to 1 seconds (is 0)"},
        {R"({"fixedTimestep": 2})", "p.json: fixedTimestep: must be from 0.001 to 1 seconds (is 2)"},
        {R"({"fixedTimestep": "fast"})", "p.json: fixedTimestep: expected a number"},
        {R"({"fixedTimestep": 1e39})", "p.json: fixedTimestep: 1e+39 is out of range for a float"},
        {R"({"fixedTimestep": 1e400})", "p.json: line 1: the number 1e400 is out of range"},
        {R"({"maximumDeltaTime": 100})", "p.json: maximumDeltaTime: must be from 0.001 to 10 seconds (is 100)"},
        {R"({"tags": "Grinder"})", "p.json: tags: expected a list"},
        {R"({"tags": ["Grinder", 5]})", "p.json: tags[1]: expected a string"},
        {R"({"layers": {"40": "Far"}})", "p.json: layers.40: layer numbers run from 0 to 31"},
        {R"({"layers": {"8x": "Far"}})", "p.json: layers.8x: layer numbers run from 0 to 31"},
        {R"({"layers": {"99999999999": "Far"}})", "p.json: layers.99999999999: layer numbers run from 0 to 31"},
        {R"({"layers": {"8": 5}})", "p.json: layers.8: expected a string"},
        {R"({"layers": ["Default"]})", "p.json: layers: expected an object of layer names by number"},
        {R"({"scenes": "Game"})", "p.json: scenes: expected a list"},
        {R"({"defaultScene": 1})", "p.json: defaultScene: expected a string"},
        {R"({"fixedTimeStep": 0.02})", "p.json: fixedTimeStep: unknown member"},
        {R"([1, 2])", "p.json: expected an object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        try {
            ProjectSettings::FromJsonText(c.json, "p.json");
            ADD_FAILURE() << "no error: " << c.json;
        } catch (const ContentError& e) {
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
    // 0.001, 10 and layer 31 are the ends of their ranges and are accepted, so the limits are
    // inclusive.
    auto s = ProjectSettings::FromJsonText(
        R"({"tags": ["Grinder"], "layers": {"8": "Tintora", "31": "Last"}, "fixedTimestep": 0.001, "maximumDeltaTime": 10})",
        "p.json");
    EXPECT_EQ(s.LayerFromName("Last"), 31);
    EXPECT_TRUE(s.HasTag("Grinder"));
    EXPECT_FLOAT_EQ(s.fixedTimestep, 0.001f);
}

TEST(ProjectSettingsFile, TheShippedProjectReads) {
    // Reads the real project file from the content directory, so a key or value there that the
    // reader refuses fails this test.
    auto s = ProjectSettings::Load(std::string(GRINDER_CONTENT_DIR) + "/project.json");
    EXPECT_EQ(s.defaultScene, "Game");
}

}  // namespace
