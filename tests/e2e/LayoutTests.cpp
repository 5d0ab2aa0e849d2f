// The game at the screen shapes it is played on, each at a fraction of its real size (the layout
// depends on the shape only): on landscape screens, where the drum's far side is in the picture,
// what has passed through the drum stays inside the machine's housing however long the screen is
// held; on the four shapes the game is checked at (9:16 and 9:19.5 phones, a 3:4 tablet, a 16:9
// screen), and a phone just wider than 1:2, the UI lies on the screen at the start and in both
// outcome windows, the top bar, the corner buttons, the coins, the meter and the buttons keep apart,
// and the size meter sits on the counter's front edge under the object.
#include "GameFixture.h"

#include "platform/physics/Colliders.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"

#include <algorithm>
#include <optional>
#include <utility>

using namespace E2E;

namespace {

struct ScreenShape {
    const char* name;
    int width, height;
};
void PrintTo(const ScreenShape& shape, std::ostream* out) { *out << shape.name; }
const ScreenShape kShapes[] = {
    {"Phone540x960", 270, 480},
    {"Phone1080x2340", 270, 585},
    {"Phone1080x2140", 270, 535},  // just wider than 1:2, where the canvas turns from width to height
    {"Tablet1536x2048", 384, 512},
    {"Landscape960x540", 480, 270},
};
// In portrait and on the upright tablet the drum's far side is off the screen's right edge.
const ScreenShape kLandscapes[] = {
    {"Landscape960x540", 480, 270},
    {"Landscape2520x1080", 504, 216},
};

// The main camera's picture alone (no UI), read back as RGBA bytes.
std::vector<std::uint8_t> RenderWorld() {
    auto camera = Engine::Camera::Main();
    auto target = Engine::RenderTexture::GetTemporary(Engine::Screen::Width(), Engine::Screen::Height(), 24);
    auto active = Engine::RenderTexture::GetActive();
    camera->targetTexture = target;
    camera->Render();
    camera->targetTexture = nullptr;
    Engine::RenderTexture::SetActive(target);
    Engine::Texture2D shot(target->Width(), target->Height(), Engine::PixelFormat::RGBA8, false);
    shot.ReadPixels({0, 0, shot.Width(), shot.Height()}, 0, 0, false);
    Engine::RenderTexture::SetActive(active);
    Engine::RenderTexture::ReleaseTemporary(target);
    return shot.RawData();
}

// The screen column right of which the drum's far side and everything beyond it is drawn.
int FarSideColumn(const Engine::Renderer& drum) {
    auto camera = Engine::Camera::Main();
    Engine::Matrix4x4 toClip = camera->ProjectionMatrix() * camera->WorldToCameraMatrix();
    Engine::Bounds b = drum.WorldBounds();
    float right = -1e9f;
    for (int corner = 0; corner < 8; ++corner) {
        Engine::Vector3 p(b.Max().x, corner & 2 ? b.Max().y : b.Min().y, corner & 4 ? b.Max().z : b.Min().z);
        Engine::Vector4 c = toClip * Engine::Vector4(p, 1.0f);
        right = std::max(right, (c.x / c.w + 1) / 2 * Engine::Screen::Width());
    }
    return static_cast<int>(right) + 1;
}

// The pixels right of `column` where two pictures of the same frame differ.
int DifferingRightOf(int column, const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    int width = Engine::Screen::Width(), n = 0;
    for (size_t i = 0; i + 3 < std::min(a.size(), b.size()); i += 4) {
        if (static_cast<int>(i / 4 % width) <= column) continue;
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(a[i + c]) - int(b[i + c])) > 8) {
                ++n;
                break;
            }
    }
    return n;
}

class ScreenFixture : public GameFixture, public ::testing::WithParamInterface<ScreenShape> {
protected:
    void SetUp() override {
        width = GetParam().width;
        height = GetParam().height;
        StartGame();
    }

    // The object and the hand (with the pieces and the cut remainders under them) shown or not.
    void ShowPlayer(bool shown) {
        for (const auto& root : {Panel()->CurrentObject()->GetGameObject(), Panel()->CurrentHand()->GetGameObject()})
            for (const auto& renderer : root->GetComponentsInChildren<Engine::Renderer>()) renderer->SetEnabled(shown);
    }

    struct ScreenRect {
        Engine::Vector2 lo, hi;
    };
    // The screen rectangle of a named UI object ("Root/Child/..." for one below a named object), or
    // nothing when the scene has no such object.
    std::optional<ScreenRect> RectOf(const std::string& name) {
        auto slash = name.find('/');
        auto object = game->GetRuntime().FindObject(name.substr(0, slash));
        if (object && slash != std::string::npos) {
            auto* below = object->GetTransform().Find(name.substr(slash + 1));
            object = below ? below->GetGameObject() : nullptr;
        }
        if (!object) return std::nullopt;
        auto rect = object->GetComponent<Engine::RectTransform>();
        auto canvas = Engine::Canvas::RootOf(*rect);
        Engine::Vector3 corners[4];
        rect->GetWorldCorners(corners);
        return ScreenRect{canvas->CanvasToScreen({corners[0].x, corners[0].y}), canvas->CanvasToScreen({corners[2].x, corners[2].y})};
    }
    static std::string Describe(const ScreenRect& r) {
        return std::to_string(r.lo.x) + "," + std::to_string(r.lo.y) + " .. " + std::to_string(r.hi.x) + "," + std::to_string(r.hi.y);
    }

    // Where any of the named objects' rectangles reach past the screen's edge, a line each.
    std::string OffScreen(std::initializer_list<const char*> names) {
        std::string out;
        const float slack = 0.5f;
        for (const char* name : names) {
            auto r = RectOf(name);
            if (!r)
                out += std::string(name) + ": missing\n";
            else if (r->lo.x < -slack || r->lo.y < -slack || r->hi.x > width + slack || r->hi.y > height + slack)
                out += std::string(name) + ": " + Describe(*r) + "\n";
        }
        return out;
    }

    // Where the inner object's rectangle reaches out of the outer one's ("" when it lies inside).
    std::string Outside(const std::string& inner, const std::string& outer) {
        auto a = RectOf(inner), b = RectOf(outer);
        if (!a || !b) return inner + " / " + outer + ": missing";
        const float slack = 0.5f;
        bool inside = a->lo.x >= b->lo.x - slack && a->lo.y >= b->lo.y - slack && a->hi.x <= b->hi.x + slack &&
                      a->hi.y <= b->hi.y + slack;
        return inside ? "" : inner + " " + Describe(*a) + " / " + outer + " " + Describe(*b);
    }

    // The pairs of named objects whose rectangles overlap, a line each.
    std::string Overlapping(std::initializer_list<std::pair<const char*, const char*>> pairs) {
        std::string out;
        for (const auto& [first, second] : pairs) {
            auto a = RectOf(first), b = RectOf(second);
            if (!a || !b) {
                out += std::string(first) + " / " + second + ": missing\n";
                continue;
            }
            const float slack = 0.5f;
            bool apart = a->hi.x <= b->lo.x + slack || b->hi.x <= a->lo.x + slack || a->hi.y <= b->lo.y + slack ||
                         b->hi.y <= a->lo.y + slack;
            if (!apart) out += std::string(first) + " " + Describe(*a) + " / " + second + " " + Describe(*b) + "\n";
        }
        return out;
    }
};

class Layout : public ScreenFixture {};
class Housing : public ScreenFixture {};

TEST_P(Housing, NothingThatPassedTheDrumIsSeenBeyondItsFarSide) {
    auto drum = game->GetRuntime().FindObject("Drum");
    ASSERT_TRUE(drum);
    int column = FarSideColumn(*drum->GetComponent<Engine::Renderer>());
    ASSERT_LT(column, width - 20) << "the drum's far side is not on the screen";
    Hold();
    // Until the whole object has gone through the drum, and well on: the hand follows it in.
    float farX = drum->GetComponent<Engine::Renderer>()->WorldBounds().Max().x;
    int beyond = 0;
    for (int step = 0; step < 100 && beyond < 4; ++step) {
        Frames(15);
        auto body = Panel()->CurrentObject()->GetComponent<Engine::Renderer>();
        if (body->WorldBounds().Min().x > farX) ++beyond;
        auto seen = RenderWorld();
        ShowPlayer(false);
        auto without = RenderWorld();
        ShowPlayer(true);
        ASSERT_EQ(DifferingRightOf(column, seen, without), 0) << "frame " << (step + 1) * 15 << ", column " << column;
    }
    EXPECT_EQ(beyond, 4) << "the object never passed the drum's far side";
}

TEST_P(Layout, TheUiLiesOnTheScreenInPlayAndInBothOutcomes) {
    const auto play = {"Top Bar", "Menu Toggle", "Sound Switch", "Hint", "Size Meter", "Cut Message", "Ground Message",
                       "Message Panel", "Next Button", "Retry Button", "Coins"};
    EXPECT_EQ(OffScreen(play), "");
    EXPECT_EQ(Overlapping({{"Top Bar", "Menu Toggle"}, {"Top Bar", "Sound Switch"}, {"Coins", "Next Button"},
                           {"Coins", "Retry Button"}, {"Hint", "Next Button"}, {"Size Meter", "Next Button"},
                           {"Size Meter", "Coins"}, {"Size Meter", "Top Bar"}}),
              "");
    // The meter's top on the counter's front edge, under the object, whatever the shape.
    auto counterTop = game->GetRuntime().FindObject("Counter Top");
    ASSERT_TRUE(counterTop);
    auto counter = counterTop->GetComponent<Engine::Renderer>()->WorldBounds();
    auto start = Panel()->CurrentObject()->ObjectCollider()->WorldBounds().center;
    auto camera = Engine::Camera::Main();
    Engine::Vector4 clip = camera->ProjectionMatrix() * camera->WorldToCameraMatrix() *
                           Engine::Vector4(start.x, counter.Max().y, counter.Min().z, 1.0f);
    Engine::Vector2 edge((clip.x / clip.w + 1) / 2 * width, (clip.y / clip.w + 1) / 2 * height);
    auto meter = RectOf("Size Meter");
    EXPECT_NEAR(meter->hi.y, edge.y, 1.0f);
    EXPECT_TRUE(meter->lo.x < edge.x && edge.x < meter->hi.x) << Describe(*meter) << " / " << edge.x;

    auto panel = Panel();
    ASSERT_TRUE(HoldUntilCutSize([&](float size) { return std::abs(size - panel->TargetSize()) < panel->Zone() * 0.5f; }));
    Frames(90);  // the window has come in
    EXPECT_EQ(OffScreen({"Banner", "Win(Clone)/Banner/Stars", "Next Button"}), "") << "the Win window";
    EXPECT_EQ(Outside("Win(Clone)/Banner/Stars", "Win(Clone)/Banner"), "") << "the stars are the Win window's";

    PressNext();
    Frames(3);
    panel = Panel();
    ASSERT_TRUE(HoldUntilCutSize([&](float size) { return size < panel->TargetSize() - panel->Zone() * 2; }));
    Frames(90);
    EXPECT_EQ(OffScreen({"Banner", "Retry Button", "Next Button"}), "") << "the Lose window";
}

std::string ShapeName(const ::testing::TestParamInfo<ScreenShape>& info) { return info.param.name; }
INSTANTIATE_TEST_SUITE_P(Shapes, Layout, ::testing::ValuesIn(kShapes), ShapeName);
INSTANTIATE_TEST_SUITE_P(Shapes, Housing, ::testing::ValuesIn(kLandscapes), ShapeName);

}  // namespace
