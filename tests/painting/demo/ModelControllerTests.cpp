// The demo's model controllers: the pen model coloured after its pen, the stamp fired once per
// interval with its image on the stamp model.
#include "painting/TintoraPen.h"
#include "painting/TintoraStamp.h"
#include "painting/demo/PaintingDemoTypes.h"
#include "painting/demo/TTRPenController.h"
#include "painting/demo/TTRStampController.h"
#include "platform/base/Log.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"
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
    // Errors that name `who` (a pen or stamp without a detection camera reports itself too).
    static size_t ErrorsOf(const Engine::LogCapture& logs, const std::string& who) {
        size_t n = 0;
        for (const auto& text : logs.Texts(Engine::LogLevel::Error)) n += text.find(who) != std::string::npos;
        return n;
    }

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
    EXPECT_EQ(ErrorsOf(logs, "TTRPenController"), 1u);
}

TEST_F(ModelController, WithoutAPenModelThePenControllerDoesNothing) {
    Engine::LogCapture logs;
    auto controller = Engine::GameObject::Create("Pen")->AddComponent<TTRPenController>();  // no pen either
    runtime.Step(8, kFrame);
    EXPECT_EQ(ErrorsOf(logs, "TTRPenController"), 0u);
    EXPECT_EQ(controller->delta, 5.0f) << "the first frame's interval, never advanced";
}

struct StampCase {
    const char* what;
    bool enableTint;
    Color expected;  // the face's colour
};

class StampController : public ModelController, public ::testing::WithParamInterface<StampCase> {};

TEST_P(StampController, FiresOncePerIntervalAndShowsTheImageOnTheFace) {
    const StampCase& c = GetParam();
    auto object = Engine::GameObject::Create("Stamp");
    auto stamp = object->AddComponent<TintoraStamp>();
    stamp->stampTexture = std::make_shared<Engine::Texture2D>(4, 4);
    stamp->enableTint = c.enableTint;
    stamp->tintColor = Color(0.2f, 0.4f, 0.6f, 1.0f);
    auto controller = object->AddComponent<TTRStampController>();
    controller->updateInterval = 0.5f;
    controller->stampMesh = MakeModel(3);
    // It fires in the first frame (the stamp runs before the controller, which switches it off
    // again in that frame's step), then once in every four frames of 1/8 s.
    std::vector<bool> active;
    for (int frame = 0; frame < 8; ++frame) {
        runtime.Step(1, kFrame);
        active.push_back(stamp->stampActive);
    }
    EXPECT_EQ(active, (std::vector<bool>{false, false, false, true, false, false, false, true})) << c.what;
    auto face = controller->stampMesh->SharedMaterials()[2];
    EXPECT_EQ(face->MainTexture(), stamp->stampTexture) << c.what;
    EXPECT_EQ(face->GetColor(), c.expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Table, StampController,
                         ::testing::Values(StampCase{"untinted: white", false, Color(1, 1, 1, 1)},
                                           StampCase{"tinted: the tint colour", true, Color(0.2f, 0.4f, 0.6f, 1.0f)}));

TEST_F(ModelController, WithoutAStampModelTheStampIsNeverActivated) {
    auto object = Engine::GameObject::Create("Stamp");
    auto stamp = object->AddComponent<TintoraStamp>();
    object->AddComponent<TTRStampController>()->updateInterval = 0.25f;
    for (int frame = 0; frame < 12; ++frame) {
        runtime.Step(1, kFrame);
        EXPECT_FALSE(stamp->stampActive) << "frame " << frame;
    }
}

}  // namespace
