// Text labels: font lookup, wrapping at spaces, alignment of lines, truncation of lines that do
// not fit, UTF-8 decoding.
#include "tests/platform/ui/UIHarness.h"

#include "platform/base/Log.h"
#include "platform/ui/Font.h"
#include "platform/ui/Text.h"

namespace UITest {
namespace {

// Lays out small labels and checks the lines, baselines and quads that come back, then decodes raw
// byte strings. Text widths are measured first through an overflowing probe label, and the
// rectangles that must wrap are sized from those results, so no font width is written down as a
// number. Layout gives each line's code points, x, width and baseline in the label's own
// rectangle, with zero at its centre and y upwards. It works from the fields as they are at the
// call, so a test changes alignment or overflow on one label and lays it out again.
std::string Utf8(const std::vector<std::uint32_t>& cps) {
    std::string s;
    for (auto c : cps) s += static_cast<char>(c);  // the tests use ASCII lines
    return s;
}

class TextLayout : public UIFixture {
protected:
    std::shared_ptr<Engine::Text> Label(const std::string& s, Vector2 size) {
        auto object = Element("Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, size);
        auto text = object->AddComponent<Engine::Text>();
        text->fontSize = 20;
        text->SetText(s);
        return text;
    }
    // Width of the string on one line at the font size 20 that Label sets. Overflow keeps the
    // probe's own 1000-unit rectangle from wrapping a long string and giving a shorter width.
    float WidthOf(const std::string& s) {
        auto probe = Label(s, {1000, 100});
        probe->horizontalOverflow = Engine::HorizontalWrapMode::Overflow;
        return probe->PreferredSize().x;
    }
};

TEST_F(TextLayout, DejaVuIsFound) {
    ASSERT_TRUE(Engine::Font::Find("DejaVuSans"));
    ASSERT_TRUE(Engine::Font::Find("DejaVuSans-Bold"));
    Engine::LogCapture capture;
    EXPECT_FALSE(Engine::Font::Find("NoSuchFont"));
    EXPECT_EQ(capture.Texts(Engine::LogLevel::Error).size(), 1u);
}

TEST_F(TextLayout, WrapsAtTheLastSpaceThatFits) {
    float twoWords = WidthOf("alpha beta");
    float threeWords = WidthOf("alpha beta gamma");
    ASSERT_LT(twoWords, threeWords);
    // Halfway between the two widths, so two words fit and the third cannot. The space at the
    // break belongs to neither line.
    auto text = Label("alpha beta gamma delta", {(twoWords + threeWords) * 0.5f, 200});
    auto lines = text->Layout();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Utf8(lines[0].codePoints), "alpha beta");
    EXPECT_EQ(Utf8(lines[1].codePoints), "gamma delta");
    EXPECT_GT(lines[0].baseline, lines[1].baseline);
}

TEST_F(TextLayout, LineFeedsStartNewLinesAndOverflowDoesNotWrap) {
    auto text = Label("one two three\nfour", {10, 400});
    text->horizontalOverflow = Engine::HorizontalWrapMode::Overflow;
    auto lines = text->Layout();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(Utf8(lines[0].codePoints), "one two three");
}

TEST_F(TextLayout, WordWiderThanTheLineBreaksBetweenCharacters) {
    float w = WidthOf("abc");
    // Half a unit of slack keeps rounding from pushing the third letter out: nine letters give
    // three lines of three.
    auto text = Label("abcabcabc", {w + 0.5f, 400});
    auto lines = text->Layout();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(Utf8(lines[2].codePoints), "abc");
}

TEST_F(TextLayout, AlignmentPlacesTheBlock) {
    auto text = Label("Hi", {200, 100});  // rectangle x -100..100, y -50..50
    text->alignment = Engine::TextAnchor::MiddleCenter;
    auto centred = text->Layout();
    ASSERT_EQ(centred.size(), 1u);
    EXPECT_NEAR(centred[0].x + centred[0].width * 0.5f, 0.0f, 1e-3);
    text->alignment = Engine::TextAnchor::UpperRight;
    auto right = text->Layout();
    EXPECT_NEAR(right[0].x + right[0].width, 100.0f, 1e-3);
    EXPECT_LT(right[0].baseline, 50.0f);
    EXPECT_GT(right[0].baseline, centred[0].baseline);
    text->alignment = Engine::TextAnchor::LowerLeft;
    auto lower = text->Layout();
    EXPECT_NEAR(lower[0].x, -100.0f, 1e-3);
    EXPECT_GT(lower[0].baseline, -50.0f);
    EXPECT_LT(lower[0].baseline, centred[0].baseline);
}

TEST_F(TextLayout, TruncateDropsLinesThatDoNotFit) {
    auto text = Label("a\nb\nc\nd", {100, 50});  // at 20 units, two lines fit in 50
    auto lines = text->Layout();
    EXPECT_EQ(lines.size(), 2u);
    text->verticalOverflow = Engine::VerticalWrapMode::Overflow;
    EXPECT_EQ(text->Layout().size(), 4u);
}

TEST_F(TextLayout, QuadsOnePerVisibleGlyph) {
    auto text = Label("A B", {200, 50});
    std::vector<Engine::UIVertex> quads;
    text->PopulateQuads(quads, 1.0f);
    // Four vertices for each of the two visible letters: 2 x 4 = 8.
    EXPECT_EQ(quads.size(), 8u);  // the space has no bitmap
    EXPECT_TRUE(text->MainTexture());
}

TEST(Utf8, DecodesMultiByteAndReplacesBadBytes) {
    // One character each of 1, 2, 3 and 4 bytes, then a byte that can start none. D0 98, for
    // example, gives 0x10 << 6 | 0x18 = 0x418.
    auto cps = Engine::DecodeUtf8("A\xD0\x98\xE2\x82\xAC\xF0\x9F\x98\x80\xFF");
    EXPECT_EQ(cps, (std::vector<std::uint32_t>{0x41, 0x418, 0x20AC, 0x1F600, 0xFFFD}));
    // A sequence cut short yields one replacement character per byte, not one for the whole.
    EXPECT_EQ(Engine::DecodeUtf8("\xE2\x82"), (std::vector<std::uint32_t>{0xFFFD, 0xFFFD}));
}

}  // namespace
}  // namespace UITest
