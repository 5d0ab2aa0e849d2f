// Image quads (simple, sliced, preserved aspect) and host pointer events handed to the event
// system.
#include "tests/platform/ui/UIHarness.h"

#include "platform/render/Texture.h"
#include "platform/ui/Selectable.h"

namespace UITest {
namespace {

using Engine::Image;
using Engine::UIVertex;

// The 32 x 32 texture gives easy fractions: a texture coordinate is the pixel position divided by
// 32.
class ImageQuads : public UIFixture {
protected:
    std::shared_ptr<Image> ImageOf(Vector2 size) {
        return Box("Image", {0, 0}, size)->GetComponent<Image>();
    }
    std::shared_ptr<Engine::Texture2D> texture = std::make_shared<Engine::Texture2D>(32, 32);
};

// The region starts at pixel 8 and is 16 wide, so u runs from 8 / 32 = 0.25 to 24 / 32 = 0.75; it
// spans the full height, so v ends at 1. Vertices 0 and 2 are opposite corners of the quad, and
// positions are measured from the centre, hence -100 / 2 and 40 / 2.
TEST_F(ImageQuads, SpriteRegionGivesTheTextureCoordinates) {
    auto image = ImageOf({100, 40});
    image->SetSprite(std::make_shared<Engine::Sprite>(texture, Engine::Vector4(8, 0, 16, 32)));
    std::vector<UIVertex> v;
    image->PopulateQuads(v, 1.0f);
    ASSERT_EQ(v.size(), 4u);
    EXPECT_FLOAT_EQ(v[0].position.x, -50.0f);
    EXPECT_FLOAT_EQ(v[2].position.y, 20.0f);
    EXPECT_FLOAT_EQ(v[0].uv.x, 0.25f);
    EXPECT_FLOAT_EQ(v[2].uv.x, 0.75f);
    EXPECT_FLOAT_EQ(v[2].uv.y, 1.0f);
}

// Slicing cuts the image into 3 x 3 cells of 4 vertices, 36 in all. Cells run row by row, so the
// middle one is cell 4 and starts at vertex 16.
TEST_F(ImageQuads, SlicedKeepsTheBordersAndStretchesTheMiddle) {
    auto image = ImageOf({100, 40});
    auto sprite = std::make_shared<Engine::Sprite>(texture);
    sprite->border = {8, 8, 8, 8};
    image->SetSprite(sprite);
    image->type = Image::Type::Sliced;
    std::vector<UIVertex> v;
    image->PopulateQuads(v, 1.0f);
    ASSERT_EQ(v.size(), 36u);
    // The middle cell (row 1, column 1) runs from (-42, -12) to (42, 12) over uv 0.25..0.75.
    const UIVertex* middle = &v[4 * 4];
    EXPECT_FLOAT_EQ(middle[0].position.x, -42.0f);
    EXPECT_FLOAT_EQ(middle[0].position.y, -12.0f);
    EXPECT_FLOAT_EQ(middle[2].position.x, 42.0f);
    EXPECT_FLOAT_EQ(middle[0].uv.x, 0.25f);
    EXPECT_FLOAT_EQ(middle[2].uv.y, 0.75f);

    // The multiplier divides the border: 8 / 2 = 4, which moves the middle cell's left edge to -50
    // + 4 = -46.
    image->pixelsPerUnitMultiplier = 2.0f;  // borders of 4 units
    v.clear();
    image->PopulateQuads(v, 1.0f);
    EXPECT_FLOAT_EQ(v[4 * 4].position.x, -46.0f);
}

// Two borders of 8 need 16 units but the width is 10, so both shrink to 5 and meet at x = 0. The
// height of 40 still has room for its borders, which leaves 2 columns x 3 rows x 4 vertices = 24.
TEST_F(ImageQuads, SlicedBordersShrinkInANarrowRectangle) {
    auto image = ImageOf({10, 40});
    auto sprite = std::make_shared<Engine::Sprite>(texture);
    sprite->border = {8, 8, 8, 8};
    image->SetSprite(sprite);
    image->type = Image::Type::Sliced;
    std::vector<UIVertex> v;
    image->PopulateQuads(v, 1.0f);
    ASSERT_EQ(v.size(), 24u);  // the middle column has no width left
    EXPECT_FLOAT_EQ(v[0].position.x, -5.0f);
    EXPECT_FLOAT_EQ(v[1].position.x, 0.0f);
}

// A square has to fit the shorter side, so it becomes 40 x 40, centred in the 100 x 40 rectangle.
TEST_F(ImageQuads, PreserveAspectFitsInsideTheRectangle) {
    auto image = ImageOf({100, 40});
    image->texture = texture;  // square
    image->preserveAspect = true;
    std::vector<UIVertex> v;
    image->PopulateQuads(v, 1.0f);
    EXPECT_FLOAT_EQ(v[0].position.x, -20.0f);
    EXPECT_FLOAT_EQ(v[2].position.x, 20.0f);
    EXPECT_FLOAT_EQ(v[0].position.y, -20.0f);
}

using HostInput = UIFixture;

// The release at (5, 5) is still inside the 50 x 50 button, so the small move between down and up
// does not cancel the click.
TEST_F(HostInput, HostEventsBecomeClicks) {
    auto button = Box("Button", {0, 0}, {50, 50})->AddComponent<Engine::Button>();
    int clicks = 0;
    button->OnClick.Subscribe([&clicks] { ++clicks; });
    // What a host's TakePointerEvents hands over.
    std::vector<Engine::PointerInput> events = {{Engine::PointerInput::Type::Down, 0, Screen(0, 0)},
                                                {Engine::PointerInput::Type::Move, 0, Screen(5, 5)},
                                                {Engine::PointerInput::Type::Up, 0, Screen(5, 5)}};
    // InjectAll only queues the three events; the handlers run when Deliver is called.
    runtime->Get<Engine::EventSystem>().InjectAll(events);
    EXPECT_EQ(runtime->Get<Engine::EventSystem>().Pending(), 3u);
    runtime->Get<Engine::EventSystem>().Deliver();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace UITest
