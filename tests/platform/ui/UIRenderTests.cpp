// Drawing canvases on the GPU (headless EGL): colours, canvas-group alpha, draw order, text,
// and the UI over what the cameras drew. Read back pixel by pixel; expectations are the
// authored colours blended by hand (alpha over black).
#include "tests/platform/ui/GlHost.h"
#include "tests/support/ScreenPixels.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

#include <gtest/gtest.h>


namespace UITest {
namespace {

using Engine::Color;
using ::Testing::ExpectColor;
using Engine::Vector2;

// Draws small canvases on a 100 x 80 screen and compares single pixels with colours worked out by
// hand. SetUp resizes the host, installs rendering and UI in a new runtime and covers the canvas
// with black, so that anything translucent has a known colour below it. The tests add their
// objects after that backdrop, which puts them above it, and then call Frame once to step the
// runtime and read the screen back. Where there is no host, the tests are skipped.
class UIRendering : public ::testing::Test {
protected:
    void SetUp() override {
        // The skip leaves SetUp at once, so the test body does not run and runtime stays null.
        if (!TestHost()) GTEST_SKIP() << "no headless GL host";
        TestHost()->Resize(100, 80);
        Engine::RegisterUITypes();
        runtime = std::make_unique<Engine::Runtime>();
        Engine::RenderSystem::Install(*runtime);
        Engine::UISystem::Install(*runtime);
        canvasObject = Engine::GameObject::Create("Canvas");
        canvasObject->AddComponent<Engine::Canvas>();
        // A black backdrop over the whole screen.
        Box("Backdrop", {0, 0}, {0, 0}, {0, 0}, {1, 1}, Color(0, 0, 0, 1));
    }
    // Runs after a skipped SetUp too; resetting a null pointer then does nothing.
    void TearDown() override { runtime.reset(); }

    // The size is added to the span between the anchors. With equal anchors it is the whole size
    // of the box; with anchors from 0 to 1 a size of zero fills the parent, as for the backdrop. A
    // null parent means the canvas.
    std::shared_ptr<Engine::GameObject> Box(const std::string& name, Vector2 position, Vector2 size, Vector2 anchorMin,
                                            Vector2 anchorMax, Color color,
                                            std::shared_ptr<Engine::GameObject> parent = nullptr) {
        auto object = Engine::GameObject::Create(name);
        object->GetTransform().SetParent(&(parent ? parent : canvasObject)->GetTransform(), false);
        auto rect = object->AddComponent<Engine::RectTransform>();
        rect->SetAnchorMin(anchorMin);
        rect->SetAnchorMax(anchorMax);
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(position);
        object->AddComponent<Engine::Image>()->SetColor(color);
        return object;
    }
    // The pixel at screen (x, y), lower-left origin, after one frame.
    std::shared_ptr<Engine::Texture2D> Frame() {
        // The step has to come first: the read takes whatever the last drawn frame left on the
        // screen.
        runtime->Step(1);
        return ::Testing::ReadScreen(100, 80);
    }

    std::unique_ptr<Engine::Runtime> runtime;
    std::shared_ptr<Engine::GameObject> canvasObject;
};

TEST_F(UIRendering, BoxesDrawWhereTheirRectanglesAre) {
    // Canvas units are pixels here; the centre of the screen is (50, 40).
    Box("Red", {-20, 0}, {20, 20}, {0.5f, 0.5f}, {0.5f, 0.5f}, Color(1, 0, 0, 1));
    // Both the anchor and the pivot are the upper-right corner, so the box covers x 90..100 and y
    // 70..80. With a centred pivot it would hang half outside the screen.
    Box("Corner", {0, 0}, {10, 10}, {1, 1}, {1, 1}, Color(0, 0, 1, 1))
        ->GetComponent<Engine::RectTransform>()
        ->SetPivot({1, 1});
    auto image = Frame();
    ExpectColor(*image, 30, 40, Color(1, 0, 0));  // the red box spans x 20..40, y 30..50
    ExpectColor(*image, 21, 31, Color(1, 0, 0));
    ExpectColor(*image, 18, 40, Color(0, 0, 0));
    ExpectColor(*image, 42, 40, Color(0, 0, 0));
    ExpectColor(*image, 95, 75, Color(0, 0, 1));  // upper-right 10 x 10
    ExpectColor(*image, 88, 75, Color(0, 0, 0));
}

TEST_F(UIRendering, GroupAlphaAndColourAlphaBlendOverWhatIsBelow) {
    // The group draws nothing itself; it only scales the alpha of the boxes below it.
    auto group = Engine::GameObject::Create("Group");
    group->GetTransform().SetParent(&canvasObject->GetTransform(), false);
    auto rect = group->AddComponent<Engine::RectTransform>();
    // Stretched over the whole canvas, so that the children's centre anchors still mean the
    // screen's centre: 50 - 25 = 25 and 50 + 25 = 75.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    group->AddComponent<Engine::CanvasGroup>()->SetAlpha(0.5f);
    Box("HalfGreen", {-25, 0}, {20, 20}, {0.5f, 0.5f}, {0.5f, 0.5f}, Color(0, 1, 0, 1), group);
    Box("QuarterWhite", {25, 0}, {20, 20}, {0.5f, 0.5f}, {0.5f, 0.5f}, Color(1, 1, 1, 0.5f), group);
    auto image = Frame();
    // Alpha 1 x 0.5 over black leaves half of the green.
    ExpectColor(*image, 25, 40, Color(0, 0.5f, 0));
    // The two alphas multiply: 0.5 x 0.5 = 0.25 of white over black.
    ExpectColor(*image, 75, 40, Color(0.25f, 0.25f, 0.25f));
}

TEST_F(UIRendering, LaterSiblingsAndChildrenDrawOnTop) {
    // The parent covers x 30..70, the child 45..55 and the sibling 60..70, so each pixel read
    // below has a different box on top.
    auto parent = Box("Parent", {0, 0}, {40, 40}, {0.5f, 0.5f}, {0.5f, 0.5f}, Color(1, 0, 0, 1));
    Box("Child", {0, 0}, {10, 10}, {0.5f, 0.5f}, {0.5f, 0.5f}, Color(0, 1, 0, 1), parent);
    Box("Sibling", {15, 0}, {10, 40}, {0.5f, 0.5f}, {0.5f, 0.5f}, Color(0, 0, 1, 1));
    auto image = Frame();
    ExpectColor(*image, 50, 40, Color(0, 1, 0));
    ExpectColor(*image, 40, 40, Color(1, 0, 0));
    ExpectColor(*image, 65, 40, Color(0, 0, 1));
}

TEST_F(UIRendering, HiddenObjectsAndClearColoursDrawNothing) {
    // Both white boxes lie over the pixel that is read, so either would show there if the inactive
    // flag or the zero alpha were ignored.
    Box("Hidden", {0, 0}, {40, 40}, {0.5f, 0.5f}, {0.5f, 0.5f}, Color(1, 1, 1, 1))->SetActive(false);
    Box("Clear", {0, 0}, {40, 40}, {0.5f, 0.5f}, {0.5f, 0.5f}, Color(1, 1, 1, 0));
    auto image = Frame();
    ExpectColor(*image, 50, 40, Color(0, 0, 0));
}

TEST_F(UIRendering, TextDrawsGlyphsInItsColour) {
    auto label = Engine::GameObject::Create("Label");
    label->GetTransform().SetParent(&canvasObject->GetTransform(), false);
    auto rect = label->AddComponent<Engine::RectTransform>();
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    rect->SetSizeDelta({0, 0});
    auto text = label->AddComponent<Engine::Text>();
    text->SetText("IIII");
    text->fontSize = 40;
    text->alignment = Engine::TextAnchor::MiddleCenter;
    text->SetColor(Color(1, 1, 0, 1));
    auto image = Frame();
    int lit = 0, yellowish = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x) {
            Color c = image->GetPixel(x, y);
            // Red alone tells glyph from backdrop. Edge pixels that the glyph covers by more than
            // about half count as lit, but not as yellowish.
            if (c.r > 0.5f) ++lit;
            if (c.r > 0.9f && c.g > 0.9f && c.b < 0.1f) ++yellowish;
            // Neither the label's colour nor the backdrop has any blue, so no blend of the two can
            // have it.
            EXPECT_LT(c.b, 0.05f);
        }
    EXPECT_GT(lit, 100);       // four vertical bars about 4 x 29 pixels each
    // The upper bound of 4000 pixels would catch glyph quads filled solid over most of the screen.
    EXPECT_LT(lit, 100 * 80 / 2);
    EXPECT_GT(yellowish, 50);  // solid glyph interiors take the label's colour exactly
}

}  // namespace
}  // namespace UITest
