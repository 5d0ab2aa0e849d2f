// Rectangle layout from anchors, pivot, anchored position and size, worked out by hand for a
// 400 x 300 parent centred on its pivot (its rectangle runs from (-200, -150) to (200, 150)).
#include "tests/platform/ui/UIHarness.h"

#include "platform/base/Errors.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/Transform.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <ostream>

namespace UITest {
namespace {

// One row of the table: the inputs of a rectangle and the results expected from them. The own
// rectangle is measured from the element's pivot, while the local position is measured from the
// parent's pivot.
struct LayoutCase {
    // Also serves as the test's name suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* name;
    Vector2 anchorMin, anchorMax, position, sizeDelta, pivot;
    Engine::Rect rect;     // expected own rectangle
    Vector2 localPosition; // expected pivot place in the parent
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as the
// struct; without it, a failure would print the raw bytes of the case.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

class RectLayout : public UIFixture, public ::testing::WithParamInterface<LayoutCase> {};

// The size is the anchor span times the parent's size, plus sizeDelta; the rectangle starts at
// minus pivot times size. The place is the pivot's point within the anchor span, plus the
// position. For FillWithMargins the width is 400 - 20 = 380, so x is -0.5 x 380 = -190, and the
// place is the parent's centre moved by 5.
TEST_P(RectLayout, RectangleAndPlaceFollowFromAnchorsAndPivot) {
    const LayoutCase& c = GetParam();
    auto parent = Element("Parent", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 300.0f});
    auto child = Element("Child", c.anchorMin, c.anchorMax, c.position, c.sizeDelta, c.pivot, parent);
    Engine::Rect r = child->GetComponent<Engine::RectTransform>()->GetRect();
    EXPECT_NEAR(r.x, c.rect.x, 1e-4);
    EXPECT_NEAR(r.y, c.rect.y, 1e-4);
    EXPECT_NEAR(r.width, c.rect.width, 1e-4);
    EXPECT_NEAR(r.height, c.rect.height, 1e-4);
    const Engine::Vector3& p = child->GetTransform().LocalPosition();
    EXPECT_NEAR(p.x, c.localPosition.x, 1e-4);
    EXPECT_NEAR(p.y, c.localPosition.y, 1e-4);
}

// The rows cover point anchors, full stretch and stretch along one axis, with differing pivots. In
// MiddleBandLeftPivot the anchors span half the parent, so the width is 0.5 x 400 + 10 = 210, and
// the left pivot sits at -200 + 0.25 x 400 = -100. In BottomStripRaised the pivot is on the bottom
// edge, so y is -150 + 12 = -138.
INSTANTIATE_TEST_SUITE_P(
    AnchorPivotTable, RectLayout,
    ::testing::Values(
        LayoutCase{"CentredPoint", {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {0.5f, 0.5f}, {-50, -25, 100, 50}, {10, 20}},
        LayoutCase{"LowerLeftCorner", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {0, 0}, {0, 0, 100, 50}, {-200, -150}},
        LayoutCase{"FillParent", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}, {-200, -150, 400, 300}, {0, 0}},
        LayoutCase{"FillWithMargins", {0, 0}, {1, 1}, {5, 0}, {-20, -40}, {0.5f, 0.5f}, {-190, -130, 380, 260}, {5, 0}},
        LayoutCase{"TopRightInset", {1, 1}, {1, 1}, {-10, -10}, {80, 40}, {1, 1}, {-80, -40, 80, 40}, {190, 140}},
        LayoutCase{"TopBar", {0, 1}, {1, 1}, {0, 0}, {0, 60}, {0.5f, 1}, {-200, -60, 400, 60}, {0, 150}},
        LayoutCase{"MiddleBandLeftPivot", {0.25f, 0.5f}, {0.75f, 0.5f}, {0, 0}, {10, 30}, {0, 0.5f}, {0, -15, 210, 30}, {-100, 0}},
        LayoutCase{"BottomStripRaised", {0, 0}, {1, 0}, {0, 12}, {-100, 24}, {0.5f, 0}, {-150, 0, 300, 24}, {0, -138}}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

using RectLayoutFollow = UIFixture;

// The child hangs on the parent's right edge, at half its width: 100 for a width of 200, 150 for
// 300. Its height stretches with the parent, and sizeDelta adds nothing to it.
TEST_F(RectLayoutFollow, ChildrenFollowTheirParentsSize) {
    auto parent = Element("Parent", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 100.0f});
    auto child = Element("Child", {1, 0}, {1, 1}, {0, 0}, {20, 0}, {1, 0.5f}, parent);
    EXPECT_NEAR(child->GetTransform().LocalPosition().x, 100.0f, 1e-4);
    // No layout call follows; the child's values must be up to date at the next read.
    parent->GetComponent<Engine::RectTransform>()->SetSizeDelta({300.0f, 80.0f});
    EXPECT_NEAR(child->GetTransform().LocalPosition().x, 150.0f, 1e-4);
    EXPECT_NEAR(child->GetComponent<Engine::RectTransform>()->GetRect().height, 80.0f, 1e-4);
}

// An offset is the distance of a corner from its anchor. The lower left goes to (-200 + 10, -150 +
// 20) and the upper right to (200 - 30, 150 + 0). The second setter must leave the first corner
// where it was, although both change the same size and position.
TEST_F(RectLayoutFollow, OffsetsMoveOneCornerOnly) {
    auto parent = Element("Parent", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.0f, 0.0f}, {400.0f, 300.0f});
    auto child = Element("Child", {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0.5f, 0.5f}, parent);
    auto rect = child->GetComponent<Engine::RectTransform>();
    rect->SetOffsetMin({10.0f, 20.0f});
    rect->SetOffsetMax({-30.0f, 0.0f});
    // Corners in the parent: (-190, -130) and (170, 150).
    Engine::Rect r = rect->GetRect();
    Engine::Vector3 p = child->GetTransform().LocalPosition();
    // The rectangle is relative to the pivot, so adding the pivot's local position gives the
    // corner in the parent's space.
    EXPECT_NEAR(p.x + r.XMin(), -190.0f, 1e-4);
    EXPECT_NEAR(p.y + r.YMin(), -130.0f, 1e-4);
    EXPECT_NEAR(p.x + r.XMax(), 170.0f, 1e-4);
    EXPECT_NEAR(p.y + r.YMax(), 150.0f, 1e-4);
}

// Scale works about the pivot at (50, 0), not about the canvas centre: the half width 50 becomes
// 100 and the half height 20 becomes 10. Corner 0 is the lower left and corner 2 the upper right.
TEST_F(RectLayoutFollow, WorldCornersIncludeScale) {
    auto box = Element("Box", {0.5f, 0.5f}, {0.5f, 0.5f}, {50, 0}, {100, 40});
    box->GetTransform().SetLocalScale({2.0f, 0.5f, 1.0f});
    Engine::Vector3 corners[4];
    box->GetComponent<Engine::RectTransform>()->GetWorldCorners(corners);
    EXPECT_NEAR(corners[0].x, -50.0f, 1e-4);  // 50 - 2 x 50
    EXPECT_NEAR(corners[0].y, -10.0f, 1e-4);  // -0.5 x 20
    EXPECT_NEAR(corners[2].x, 150.0f, 1e-4);
    EXPECT_NEAR(corners[2].y, 10.0f, 1e-4);
}

// A screen size, a reference resolution and a match value, with the scale factor they should give.
struct ScalerCase {
    Vector2 screen, reference;
    float match;
    float factor;
};
void PrintTo(const ScalerCase& c, std::ostream* os) {
    *os << "screen " << c.screen.x << " x " << c.screen.y << ", reference " << c.reference.x << " x " << c.reference.y
        << ", match " << c.match << " -> factor " << c.factor;
}

class CanvasScaling : public UIFixture, public ::testing::WithParamInterface<ScalerCase> {};

// The factor is (width ratio)^(1 - match) x (height ratio)^match, so 0 follows the width alone and
// 1 the height alone. For 1000 x 1920 against 1080 x 1920 at 0.5, the ratios are 0.9259 and 1, and
// the factor is sqrt(0.9259) = 0.9623.
TEST_P(CanvasScaling, ScaleFactorBlendsWidthAndHeightInLogSpace) {
    const ScalerCase& c = GetParam();
    Engine::Screen::SetSize(static_cast<int>(c.screen.x), static_cast<int>(c.screen.y));
    auto scaler = canvasObject->AddComponent<Engine::CanvasScaler>();
    scaler->uiScaleMode = Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = c.reference;
    scaler->SetMatchWidthOrHeight(c.match);
    EXPECT_NEAR(canvas->ScaleFactor(), c.factor, 1e-4);
    // The canvas size is the screen in canvas units: 540 pixels at factor 0.5 are 1080 units.
    Engine::Vector2 size = canvas->Size();
    EXPECT_NEAR(size.x, c.screen.x / c.factor, 1e-2);
    EXPECT_NEAR(size.y, c.screen.y / c.factor, 1e-2);
    Engine::Rect root = canvasObject->GetComponent<Engine::RectTransform>()->GetRect();
    EXPECT_NEAR(root.x, -0.5f * size.x, 1e-2);
}

// The last row shows why the blend is logarithmic: ratios of 16/9 and 9/16 cancel to exactly 1,
// where a plain average would give about 1.17.
INSTANTIATE_TEST_SUITE_P(
    MatchTable, CanvasScaling,
    ::testing::Values(ScalerCase{{1080, 1920}, {1080, 1920}, 0.5f, 1.0f},
                      ScalerCase{{540, 960}, {1080, 1920}, 0.0f, 0.5f},
                      ScalerCase{{1000, 1920}, {1080, 1920}, 0.0f, 0.9259259f},  // 1000 / 1080
                      ScalerCase{{1000, 1920}, {1080, 1920}, 1.0f, 1.0f},        // 1920 / 1920
                      ScalerCase{{1000, 1920}, {1080, 1920}, 0.5f, 0.9622504f},  // sqrt(1000 / 1080)
                      ScalerCase{{1920, 1080}, {1080, 1920}, 0.5f, 1.0f}));      // sqrt(16/9 x 9/16)

// The same layout built from scene data. The canvas is 400 / 0.5 = 800 units wide, the bar
// stretches across it, and its top pivot lies on the upper edge at 800 / 2 = 400.
TEST_F(RectLayoutFollow, SceneFieldsLoadAndBadVectorsNameTheField) {
    auto doc = nlohmann::json::parse(R"({"kind": "scene", "objects": [{"name": "Root",
        "components": [{"type": "Engine.Canvas"}, {"type": "Engine.CanvasScaler",
          "fields": {"uiScaleMode": "ScaleWithScreenSize", "referenceResolution": [800, 800]}}],
        "children": [{"name": "Bar", "components": [{"type": "Engine.RectTransform",
          "fields": {"anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 40]}}]}]}]})");
    auto roots = Engine::SceneBuilder::BuildScene(doc, "ui scene", runtime->Settings());
    for (auto& root : roots) runtime->AddLive(root);
    auto bar = runtime->FindObject("Bar")->GetComponent<Engine::RectTransform>();
    EXPECT_FLOAT_EQ(bar->GetRect().width, 800.0f);  // a 400 px screen at half scale
    EXPECT_FLOAT_EQ(bar->GetTransform().LocalPosition().y, 400.0f);

    // One number in place of two. The rest of the document stays valid, so the error can only come
    // from this field.
    doc["objects"][0]["children"][0]["components"][0]["fields"]["anchorMin"] = {0.5};
    try {
        Engine::SceneBuilder::BuildScene(doc, "ui scene", runtime->Settings());
        FAIL() << "no error";
    } catch (const Engine::ContentError& e) {
        EXPECT_NE(std::string(e.what()).find("anchorMin"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("expected [x, y]"), std::string::npos) << e.what();
    }
}

// The mode is left at its default. The 400 pixel screen becomes 200 units, and the origin moves to
// the screen's centre: (300 - 200) / 2 = 50 and (100 - 200) / 2 = -50.
TEST_F(RectLayoutFollow, ConstantPixelSizeUsesItsFactor) {
    auto scaler = canvasObject->AddComponent<Engine::CanvasScaler>();
    scaler->scaleFactor = 2.0f;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
    EXPECT_FLOAT_EQ(canvas->Size().x, 200.0f);
    Engine::Vector2 c = canvas->ScreenToCanvas({300.0f, 100.0f});
    EXPECT_FLOAT_EQ(c.x, 50.0f);
    EXPECT_FLOAT_EQ(c.y, -50.0f);
}

}  // namespace
}  // namespace UITest
