// Colliders and bodies written in scene JSON: fields are read, and the loaded objects collide.
#include "PhysicsHarness.h"

#include "platform/geometry/Mesh.h"
#include "platform/geometry/Primitives.h"
#include "platform/scene/SceneBuilder.h"

#include <nlohmann/json.hpp>

namespace PhysicsTest {
namespace {

using namespace Engine;

// Loads scenes from JSON text into the harness's runtime, with an asset resolver that knows only
// the built-in primitive meshes.
class PhysicsSceneTest : public PhysicsTestBase {
protected:
    PhysicsSceneTest() {
        SceneBuilder::SetAssetResolver([](const std::string& path, const TypeInfo*) -> std::shared_ptr<Object> {
            PrimitiveType type;
            // rfind with position 0 is a prefix test, and 11 is the length of "Primitives/", so
            // "Primitives/Cylinder" is looked up as "Cylinder". A different prefix or an unknown
            // primitive name resolves to null.
            if (path.rfind("Primitives/", 0) == 0 && PrimitiveTypeFromName(path.substr(11), type))
                return SharedPrimitiveMesh(type);
            return nullptr;
        });
    }
    // The resolver is set on SceneBuilder itself, not on this fixture, so it has to be removed or
    // it would stay in place for later tests.
    ~PhysicsSceneTest() override { SceneBuilder::SetAssetResolver(nullptr); }

    // Builds the scene under the file name "test.json", which the error test looks for, and adds
    // each root to the runtime so that it takes part in the steps. The tests index the returned
    // roots in the order of the JSON objects.
    std::vector<std::shared_ptr<GameObject>> Load(const std::string& text) {
        auto roots = SceneBuilder::BuildScene(nlohmann::json::parse(text), "test.json", runtime->Settings());
        for (auto& r : roots) runtime->AddLive(r);
        return roots;
    }
};

TEST_F(PhysicsSceneTest, FieldsOfEveryColliderAreRead) {
    auto roots = Load(R"({"kind": "scene", "objects": [
        {"name": "Box", "components": [{"type": "Engine.BoxCollider", "fields": {"center": [1, 2, 3], "size": [4, 5, 6]}}]},
        {"name": "Ball", "components": [{"type": "Engine.SphereCollider", "fields": {"center": [0, 1, 0], "radius": 2}}]},
        {"name": "Pill", "components": [{"type": "Engine.CapsuleCollider",
                                         "fields": {"radius": 0.25, "height": 3, "direction": 2}}]},
        {"name": "Mesh", "components": [{"type": "Engine.MeshCollider",
                                         "fields": {"sharedMesh": {"asset": "Primitives/Cylinder"}, "convex": true}},
                                        {"type": "Engine.Rigidbody"}]}]})");
    auto box = roots[0]->GetComponent<BoxCollider>();
    EXPECT_EQ(box->center, Vector3(1, 2, 3));
    EXPECT_EQ(box->size, Vector3(4, 5, 6));
    auto ball = roots[1]->GetComponent<SphereCollider>();
    EXPECT_EQ(ball->center, Vector3(0, 1, 0));
    EXPECT_EQ(ball->radius, 2.0f);
    auto pill = roots[2]->GetComponent<CapsuleCollider>();
    EXPECT_EQ(pill->radius, 0.25f);
    EXPECT_EQ(pill->height, 3.0f);
    EXPECT_EQ(pill->direction, 2);
    auto mesh = roots[3]->GetComponent<MeshCollider>();
    // Compares pointers: the loaded collider must hold the same shared mesh that the resolver
    // handed out, not an equal copy.
    EXPECT_EQ(mesh->sharedMesh, SharedPrimitiveMesh(PrimitiveType::Cylinder));
    EXPECT_TRUE(mesh->Convex());
    EXPECT_NE(roots[3]->GetComponent<Rigidbody>(), nullptr);
}

TEST_F(PhysicsSceneTest, BadFieldValuesNameTheFileAndField) {
    // Two numbers are too few for the three components of size.
    EXPECT_THROW(Load(R"({"kind": "scene", "objects": [
        {"name": "Box", "components": [{"type": "Engine.BoxCollider", "fields": {"size": [1, 2]}}]}]})"),
                 ContentError);
    try {
        Load(R"({"kind": "scene", "objects": [
            {"name": "Box", "components": [{"type": "Engine.BoxCollider", "fields": {"size": "big"}}]}]})");
        // Reached only if Load accepts the string. FAIL does not throw, so the handler below
        // cannot swallow it.
        FAIL() << "expected a content error";
    } catch (const ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("test.json"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("size"), std::string::npos) << e.what();
    }
}

TEST_F(PhysicsSceneTest, LoadedObjectsCollideWithTheirTags) {
    // Only Object has a Rigidbody; Grinder is a collider without one, yet both are expected to get
    // the start hook. The box is 0.5 wide and centred at x = 0.9, so it spans 0.65 to 1.15 beside
    // the tilted cylinder.
    auto roots = Load(R"({"kind": "scene", "objects": [
        {"name": "Grinder", "tag": "Grinder", "rotation": [0, 0, 30],
         "components": [{"type": "Engine.MeshCollider", "fields": {"sharedMesh": {"asset": "Primitives/Cylinder"}}}]},
        {"name": "Object", "tag": "PlayerTag", "position": [0.9, 0, 0],
         "components": [{"type": "Engine.Rigidbody"}, {"type": "Engine.BoxCollider", "fields": {"size": [0.5, 0.5, 0.5]}}]}]})");
    // The recorders must be attached before the first step, because the start hook comes in that
    // step.
    Record(roots[0]);
    Record(roots[1]);
    Step();
    // This is an ASSERT because the lines below index log[0] and log[1]. The comparison also fixes
    // the delivery order, with Grinder's record first.
    ASSERT_EQ(Summary(), (std::vector<std::string>{"Grinder:start:Object", "Object:start:Grinder"}));
    EXPECT_EQ(log[0].otherTag, "PlayerTag");
    EXPECT_EQ(log[1].otherTag, "Grinder");
}

}  // namespace
}  // namespace PhysicsTest
