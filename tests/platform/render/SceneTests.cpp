// The RenderTest scene from content, and render assets loaded by resource path.
#include "platform/base/Errors.h"
#include "platform/geometry/Mesh.h"
#include "platform/render/Camera.h"
#include "platform/render/Graphics.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderResources.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneBuilder.h"
#include "tests/platform/render/GlHarness.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <fstream>

namespace Engine {
namespace {

// Draws a content scene through a Runtime and checks the picture against a stored image, then
// checks that resource paths load shared assets and that failures name what was missing. The
// fixture routes asset references met while building a scene to RenderResources::Load, so the
// scene test and the direct loads go through the same function. The resolver and RenderSystem have
// to be in place before LoadScene, and a Step has to follow it before there is a picture to read.
class RenderSceneTest : public Testing::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        RegisterRenderTypes();
        SceneBuilder::SetAssetResolver(
            [](const std::string& path, const TypeInfo* expected) { return RenderResources::Load(path, expected); });
        runtime = std::make_unique<Runtime>();
        RenderSystem::Install(*runtime);
    }
    void TearDown() override {
        // The runtime goes before the base fixture is torn down, the reverse of SetUp, so it is
        // released while what GlTest prepared still exists.
        runtime.reset();
        Testing::TestHost().Resize(64, 64);
        GlTest::TearDown();
    }
    // Takes a bare scene name: "RenderTest" becomes Scenes/RenderTest.json under the content
    // directory. The path is passed twice, once to read the file and once as the name to put in
    // errors. Building just returns the roots; AddLive is what hands them to the runtime.
    void LoadScene(const std::string& name) {
        std::string file = std::string(GRINDER_CONTENT_DIR) + "/Scenes/" + name + ".json";
        auto roots = SceneBuilder::BuildScene(SceneBuilder::ReadFile(file), file, runtime->Settings());
        for (auto& root : roots) runtime->AddLive(root);
    }
    std::unique_ptr<Runtime> runtime;
};

TEST_F(RenderSceneTest, TheRenderTestSceneMatchesItsGoldenImage) {
    Testing::TestHost().Resize(90, 160);
    LoadScene("RenderTest");
    runtime->Step(1);
    EXPECT_TRUE(Testing::MatchesGolden(*Testing::ReadBack(nullptr), "render_test_scene", 3, 4));
    // The top camera's picture shows on the monitor, so it rendered first into the shared texture.
    auto monitor = runtime->FindObject("Monitor")->GetComponent<MeshRenderer>();
    auto top = runtime->FindObject("Top Camera")->GetComponent<Camera>();
    EXPECT_EQ(monitor->SharedMaterial()->MainTexture(), top->targetTexture);
    // A full-size screenshot for people to look at (GRINDER_RENDER_TEST_SHOT=path).
    if (const char* shot = std::getenv("GRINDER_RENDER_TEST_SHOT")) {
        // The golden picture was drawn at 90 x 160, so another Step renders the scene at the
        // larger size. This comes last so that the comparison above keeps its own size.
        Testing::TestHost().Resize(540, 960);
        runtime->Step(1);
        EXPECT_TRUE(Testing::TestHost().SaveScreenshot(shot));
    }
}

TEST_F(RenderSceneTest, ResourcePathsLoadEachAssetOnce) {
    auto mesh = RenderResources::Load("RenderTest/Torus", &TypeOf<Mesh>());
    ASSERT_TRUE(std::dynamic_pointer_cast<Mesh>(mesh));
    // Compares pointers, so a second load that built an equal but separate mesh would fail.
    EXPECT_EQ(RenderResources::Load("RenderTest/Torus", &TypeOf<Mesh>()), mesh);
    auto material = std::dynamic_pointer_cast<Material>(RenderResources::Load("RenderTest/Textured", &TypeOf<Material>()));
    ASSERT_TRUE(material);
    EXPECT_EQ(material->GetShader()->Name(), "Lit/Diffuse");
    EXPECT_EQ(material->MainTexture(), RenderResources::Load("RenderTest/Checker", &TypeOf<Texture>()));
    // The checker's red cell is top left in the file, so it lands at the top of the texture.
    auto checker = std::dynamic_pointer_cast<Texture>(RenderResources::Load("RenderTest/Checker", &TypeOf<Texture>()));
    auto copy = RenderTexture::GetTemporary(64, 64);
    Graphics::Blit(checker, copy);
    auto pixels = Testing::ReadBack(copy);
    // Rows count up from the bottom: in a 64 x 64 copy, (3, 60) lies near the top left and (60, 3)
    // near the bottom right.
    EXPECT_EQ(pixels->GetPixel(3, 60), Color::FromBytes(220, 40, 40, 255));
    EXPECT_EQ(pixels->GetPixel(60, 3), Color::FromBytes(40, 70, 220, 255));
    RenderTexture::ReleaseTemporary(copy);
    auto rt = std::dynamic_pointer_cast<RenderTexture>(RenderResources::Load("RenderTest/MiniView", &TypeOf<Texture>()));
    ASSERT_TRUE(rt);
    EXPECT_EQ(rt->Width(), 256);
    EXPECT_EQ(rt->DepthBits(), 16);
    EXPECT_EQ(RenderResources::Load("Levels/Whatever", nullptr), nullptr) << "not a render asset";
}

TEST_F(RenderSceneTest, MissingFilesAreErrorsNamingThem) {
    struct Case {
        std::string path;
        const TypeInfo* type;
        std::string named;
    };
    // Meshes and textures are reported under Resources, shaders under shaders with the extension
    // added, while the Primitives path is reported as written.
    const Case cases[] = {{"RenderTest/NoMesh", &TypeOf<Mesh>(), "Resources/RenderTest/NoMesh"},
                          {"RenderTest/NoTexture", &TypeOf<Texture2D>(), "Resources/RenderTest/NoTexture"},
                          {"Nowhere/Shader", &TypeOf<Shader>(), "shaders/Nowhere/Shader.shader"},
                          {"Primitives/Torus", &TypeOf<Mesh>(), "Primitives/Torus"}};
    for (const Case& c : cases) {
        try {
            RenderResources::Load(c.path, c.type);
            ADD_FAILURE() << c.path << " loaded";
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
    }
    const std::string file = ::testing::TempDir() + "bad.material";
    // The unnamed stream closes at the end of the statement, so the text is on disk before the
    // material is read.
    std::ofstream(file) << R"({"shader": "Unlit/Texture", "textures": {"_MainTex": "RenderTest/Gone"}})";
    try {
        RenderResources::LoadMaterialFile(file);
        ADD_FAILURE() << "loaded";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("RenderTest/Gone"), std::string::npos) << e.what();
    }
    std::ofstream(file, std::ios::trunc) << R"({"shader": "Unlit/Texture", "colors": {"_Color": "red"}})";
    EXPECT_THROW(RenderResources::LoadMaterialFile(file), ContentError);
}

}  // namespace
}  // namespace Engine
