// Render assets that cannot be loaded, as a scene meets them: the error names the scene file and
// the field that asked, then the asset's own file and what is wrong with it.
#include "platform/base/Errors.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderResources.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/SceneBuilder.h"
#include "tests/platform/render/GlHarness.h"
#include "tests/platform/render/PngSamples.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>

namespace Engine {
namespace {

namespace fs = std::filesystem;

// Builds a temporary content tree with one broken asset per kind of failure and points the asset
// loader at it. The previous content root is restored afterwards, since both the root and the
// resolver outlive a single test.
class BrokenAssetTest : public Testing::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        RegisterRenderTypes();
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        root = fs::path(::testing::TempDir()) / ("broken-content-" + std::to_string(::getpid()));
        fs::create_directories(root / "shaders/Unlit");
        // The content root moves to the temporary tree, so the real Unlit/Texture shader has to be
        // copied there. Without it the materials below would fail on their shader before reaching
        // the texture or float under test.
        fs::copy_file(fs::path(GRINDER_CONTENT_DIR) / "shaders/Unlit/Texture.shader", root / "shaders/Unlit/Texture.shader",
                      fs::copy_options::overwrite_existing);
        Write("Empty.obj", "# nothing but a comment\n");
        Write("OutOfRange.obj", "v 0 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 9\n");
        Write("NanVertex.obj", "v nan 0 0\nv 1 0 0\nv 0 1 0\nf 1 2 3\n");
        Write("NoShader.material", R"({"shader": "Nowhere/Nothing"})");
        Write("NoTexture.material", R"({"shader": "Unlit/Texture", "textures": {"_MainTex": "Broken/Gone"}})");
        Write("Truncated.material", R"({"shader": "Unlit/Texture", "textures": {"_MainTex": "Broken/Truncated"}})");
        Write("Huge.material", R"({"shader": "Unlit/Texture", "textures": {"_MainTex": "Broken/Huge"}})");
        // 1e39 is a valid JSON number and fits a double, but the largest float is about 3.4e38.
        // The parser accepts it, so the material loader has to report it.
        Write("Infinite.material", R"({"shader": "Unlit/Texture", "floats": {"_Gain": 1e39}})");
        Write("Truncated.png", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10\0\0\0\x10\x08\x06\0\0\0");
        auto huge = Testing::DeclaredPng(16384, 16384);
        Write("Huge.png", std::string(huge.begin(), huge.end()));
        // Must be read before SetContentRoot replaces it, or TearDown would have nothing to go
        // back to.
        previousRoot = RenderAssets::ContentRoot();
        RenderAssets::SetContentRoot(root.string());
        SceneBuilder::SetAssetResolver(
            [](const std::string& path, const TypeInfo* expected) { return RenderResources::Load(path, expected); });
    }
    void TearDown() override {
        SceneBuilder::SetAssetResolver(nullptr);
        RenderAssets::SetContentRoot(previousRoot);
        // Deleted only after the content root points elsewhere again, so the loader is never left
        // with a root that no longer exists.
        fs::remove_all(root);
        GlTest::TearDown();
    }
    void Write(const std::string& name, const std::string& text) {
        fs::create_directories(root / "Resources/Broken");
        // Binary mode writes the bytes unchanged, with no newline translation. The temporary
        // stream closes at the end of the statement, so the file is complete before anything loads
        // it.
        std::ofstream(root / "Resources/Broken" / name, std::ios::binary) << text;
    }
    // For an asset that does not exist the tests pass the name without an extension, since that is
    // the path the error reports.
    std::string Resource(const std::string& name) const { return (root / "Resources/Broken" / name).string(); }

    fs::path root;
    std::string previousRoot;
};

// Builds a scene with one object and one component and returns the text of the content error it
// causes. The asset argument is raw JSON pasted in without quotes, so it can be an object for mesh
// or an array for materials.
std::string SceneError(const std::string& component, const std::string& field, const std::string& asset) {
    auto doc = nlohmann::json::parse(R"({"kind": "scene", "objects": [{"name": "Thing", "components": [{"type": ")" + component +
                                     R"(", "fields": {")" + field + R"(": )" + asset + "}}]}]}");
    try {
        SceneBuilder::BuildScene(doc, "s.json", ProjectSettings());
    } catch (const ContentError& e) {
        return e.what();
    }
    // Returned when the scene builds without complaint. It matches none of the expected messages,
    // so the caller's check fails and prints it.
    return "no error";
}

TEST_F(BrokenAssetTest, TheErrorNamesTheFieldThenTheAssetsFile) {
    // The expected text starts with the path inside the scene. A material's path also carries an
    // index, because that field is an array.
    const std::string mesh = "s.json: objects[0].components[0].fields.mesh: ";
    const std::string material = "s.json: objects[0].components[0].fields.materials[0]: ";
    // message holds only the start of the expected error. The truncated PNG's entry stops after
    // the file name, leaving the wording of the decoding problem open.
    struct Case {
        const char* field;
        const char* asset;
        std::string message;
    } cases[] = {
        {"mesh", R"({"asset": "Broken/Missing"})",
         mesh + "cannot load \"Broken/Missing\": " + Resource("Missing") + ": no Engine.Mesh file (.obj) at this path"},
        {"mesh", R"({"asset": "Broken/Empty"})",
         mesh + "cannot load \"Broken/Empty\": " + Resource("Empty.obj") + ":1: no faces: a mesh needs at least one triangle"},
        {"mesh", R"({"asset": "Broken/OutOfRange"})",
         mesh + "cannot load \"Broken/OutOfRange\": " + Resource("OutOfRange.obj") +
             ":4: position index 9 is out of range (3 defined)"},
        {"mesh", R"({"asset": "Broken/NanVertex"})",
         mesh + "cannot load \"Broken/NanVertex\": " + Resource("NanVertex.obj") + ":1: the number \"nan\" is not a finite float"},
        {"materials", R"([{"asset": "Broken/NoShader"}])",
         material + "cannot load \"Broken/NoShader\": " + Resource("NoShader.material") +
             ": shader: the shader \"Nowhere/Nothing\" cannot be used: " + (root / "shaders/Nowhere/Nothing.shader").string() +
             ": shader file not found"},
        {"materials", R"([{"asset": "Broken/NoTexture"}])",
         material + "cannot load \"Broken/NoTexture\": " + Resource("NoTexture.material") +
             ": textures._MainTex: cannot load \"Broken/Gone\": " + Resource("Gone") +
             ": no Engine.Texture file (.png or .rendertexture) at this path"},
        {"materials", R"([{"asset": "Broken/Truncated"}])",
         material + "cannot load \"Broken/Truncated\": " + Resource("Truncated.material") +
             ": textures._MainTex: cannot load \"Broken/Truncated\": " + Resource("Truncated.png") + ": "},
        {"materials", R"([{"asset": "Broken/Huge"}])",
         material + "cannot load \"Broken/Huge\": " + Resource("Huge.material") + ": textures._MainTex: cannot load \"Broken/Huge\": " +
             Resource("Huge.png") + ": image too large: 16384 x 16384 pixels"},
        {"materials", R"([{"asset": "Broken/Infinite"}])",
         material + "cannot load \"Broken/Infinite\": " + Resource("Infinite.material") +
             ": floats._Gain: 1e+39 is out of range for a float"},
    };
    for (const auto& c : cases) {
        // The two fields belong to different components. The std::string conversion makes this
        // compare text; two char pointers would compare addresses.
        const char* component = std::string(c.field) == "mesh" ? "Engine.MeshFilter" : "Engine.MeshRenderer";
        std::string error = SceneError(component, c.field, c.asset);
        // rfind with position 0 returns 0 only when the error begins with the message. EXPECT
        // rather than ASSERT lets the remaining cases run after a mismatch.
        EXPECT_EQ(error.rfind(c.message, 0), 0u) << "expected: " << c.message << "\n     got: " << error;
    }
}

}  // namespace
}  // namespace Engine
