// The demo's model controllers: the pen model coloured after its pen, the stamp fired once per
// interval with its image on the stamp model.
#include "painting/TintoraPen.h"
#include "painting/demo/PaintingDemoTypes.h"
#include "painting/demo/TTRPenController.h"
#include "platform/base/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"

#include <gtest/gtest.h>

namespace {

using Engine::Color;

// Frames of 1/8 s: an interval of 0.5 s is exactly four of them.
constexpr double kFrame = 0.125;

class ModelController : public ::testing::Test {
protected:
    void SetUp() override { RegisterPaintingDemoTypes(); }

    // A model with `slots` materials of a shader that needs no graphics device.
    std::shared_ptr<Engine::MeshRenderer> MakeModel(size_t slots) {
        auto shader = Engine::Shader::Parse("Test/Plain", "@pass\n@vertex\nvoid main(){}\n@fragment\nvoid main(){}\n", "test");
        std::vector<std::shared_ptr<Engine::Material>> materials;
        for (size_t i = 0; i < slots; ++i) materials.push_back(std::make_shared<Engine::Material>(shader));
        auto renderer = Engine::GameObject::Create("Model")->AddComponent<Engine::MeshRenderer>();
        renderer->SetSharedMaterials(materials);
        return renderer;
    }
    static Color ColorOf(const Engine::MeshRenderer& model, size_t slot) { return model.SharedMaterials()[slot]->GetColor(); }

    Engine::Runtime runtime;
};

TEST_F(ModelController, ColoursThePenModelAtOnceAndThenEveryInterval) {
    auto object = Engine::GameObject::Create("Pen");
    auto pen = object->AddComponent<TintoraPen>();
    pen->color = Color(0.9f, 0.6f, 0.3f, 1.0f);
    auto controller = object->AddComponent<TTRPenController>();
    controller->updateInterval = 0.5f;
    controller->penMesh = MakeModel(3);
    Color before = ColorOf(*controller->penMesh, 0);
    runtime.Step(1, kFrame);
    EXPECT_EQ(ColorOf(*controller->penMesh, 1), Color(0.3f, 0.2f, 0.1f, 1.0f / 3.0f));
    EXPECT_EQ(ColorOf(*controller->penMesh, 2), pen->color);
    EXPECT_EQ(ColorOf(*controller->penMesh, 0), before);

    pen->color = Color(0.0f, 0.0f, 1.0f, 1.0f);
    // The first frame coloured it in its first-frame hook and then counted the frame: two more
    // frames are 0.375 s, the next one completes the interval.
    runtime.Step(2, kFrame);
    EXPECT_EQ(ColorOf(*controller->penMesh, 2), Color(0.9f, 0.6f, 0.3f, 1.0f)) << "not before the interval";
    runtime.Step(1, kFrame);
    EXPECT_EQ(ColorOf(*controller->penMesh, 2), pen->color);
    EXPECT_EQ(ColorOf(*controller->penMesh, 1), Color(0.0f, 0.0f, 1.0f / 3.0f, 1.0f / 3.0f));
}

TEST_F(ModelController, APenModelWithTooFewMaterialsIsReportedOnceAndLeftAlone) {
    Engine::LogCapture logs;
    auto object = Engine::GameObject::Create("Pen");
    object->AddComponent<TintoraPen>()->color = Color(1, 0, 0, 1);
    auto controller = object->AddComponent<TTRPenController>();
    controller->updateInterval = 0.25f;
    controller->penMesh = MakeModel(2);
    runtime.Step(8, kFrame);
    EXPECT_NE(ColorOf(*controller->penMesh, 1), Color(1.0f / 3.0f, 0, 0, 1.0f / 3.0f));
    EXPECT_EQ(logs.Texts(Engine::LogLevel::Error).size(), 1u);
}

TEST_F(ModelController, WithoutAPenModelThePenControllerDoesNothing) {
    Engine::LogCapture logs;
    auto controller = Engine::GameObject::Create("Pen")->AddComponent<TTRPenController>();  // no pen either
    runtime.Step(8, kFrame);
    EXPECT_TRUE(logs.Lines().empty());
    EXPECT_EQ(controller->delta, 5.0f) << "the first frame's interval, never advanced";
}

}  // namespace
