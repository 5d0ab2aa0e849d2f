#pragma once
// Text: a label drawn with a font inside its RectTransform.
//
// Layout: the text (UTF-8) is split at line feeds; with horizontalOverflow = Wrap a line that
// is wider than the rectangle breaks at its last space that fits (a single word wider than the
// rectangle breaks between characters). Lines are lineSpacing x the font's line height apart;
// the block of lines is placed by `alignment` (upper / middle / lower, left / center / right).
// With verticalOverflow = Truncate, lines that do not fit fully inside the rectangle are left
// out. Glyphs are rasterised at fontSize x the canvas's scale factor so they stay sharp.
#include "platform/ui/Graphic.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class Font;

enum class TextAnchor {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};
enum class HorizontalWrapMode { Wrap, Overflow };
enum class VerticalWrapMode { Truncate, Overflow };
enum class FontStyle { Normal, Bold };

// The laid-out lines of a text, in the element's local space (canvas units).
struct TextLine {
    std::vector<std::uint32_t> codePoints;
    float width = 0.0f;     // advance width of the line
    float baseline = 0.0f;  // local y of the baseline
    float x = 0.0f;         // local x where the line starts
};

class Text final : public Graphic {
public:
    std::string text;
    std::string font = "DejaVuSans";  // a font name (see Font.h); Bold style adds "-Bold"
    FontStyle fontStyle = FontStyle::Normal;
    int fontSize = 14;                 // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    HorizontalWrapMode horizontalOverflow = HorizontalWrapMode::Wrap;
    VerticalWrapMode verticalOverflow = VerticalWrapMode::Truncate;
    float lineSpacing = 1.0f;

    const std::string& GetText() const { return text; }
    void SetText(std::string value) { text = std::move(value); }

    // The font this label draws with (null when it cannot be found).
    std::shared_ptr<Font> ResolveFont() const;
    // Lays the text out in the current rectangle; `pixelsPerUnit` is the canvas scale factor
    // (0: the scale factor of the label's canvas).
    std::vector<TextLine> Layout(float pixelsPerUnit = 0.0f) const;
    // Width of the widest line and height of all lines without wrapping, canvas units.
    Vector2 PreferredSize(float pixelsPerUnit = 0.0f) const;

    std::shared_ptr<Texture> MainTexture() const override;
    void PopulateQuads(std::vector<UIVertex>& out, float pixelsPerUnit) override;

private:
    float PixelsPerUnit(float requested) const;
};

}  // namespace Engine
