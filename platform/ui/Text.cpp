/*
 * Breaks a string into positioned lines and turns them into textured quads. The text is decoded to
 * code points, split at line feeds and optionally wrapped; Layout then aligns the lines in the
 * element's rectangle, and PopulateQuads walks a pen along each one. Glyphs are measured at a
 * whole pixel size and scaled back to canvas units, and layout, preferred size and drawing derive
 * that scale in the same way so their measurements agree.
 */
#include "platform/ui/Text.h"

#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

// Metrics of one layout run: pixel size and the scale from font pixels to canvas units.
struct Run {
    Font* font;
    int pixelSize;
    float unitsPerPixel;

    float Advance(std::uint32_t cp) const { return font->Glyph(cp, pixelSize).advance * unitsPerPixel; }
    float Width(const std::vector<std::uint32_t>& cps) const {
        float w = 0.0f;
        for (size_t i = 0; i < cps.size(); ++i) {
            w += Advance(cps[i]);
            // Kerning belongs to a pair, so the first character has none. PopulateQuads advances
            // its pen by the same sum, which keeps drawn text in line with the measured width.
            if (i > 0) w += font->Kerning(cps[i - 1], cps[i], pixelSize) * unitsPerPixel;
        }
        return w;
    }
};

// Breaks one paragraph into lines no wider than `maxWidth` (at spaces; inside words only when a
// word alone is too wide).
void WrapParagraph(const Run& run, const std::vector<std::uint32_t>& para, float maxWidth,
                   std::vector<std::vector<std::uint32_t>>& lines) {
    std::vector<std::uint32_t> line;
    size_t i = 0;
    while (i < para.size()) {
        // An empty word results where two spaces meet, and joining it with a space preserves the
        // extra space inside a line.
        size_t end = i;
        while (end < para.size() && para[end] != ' ') ++end;
        std::vector<std::uint32_t> word(para.begin() + static_cast<long>(i), para.begin() + static_cast<long>(end));
        std::vector<std::uint32_t> candidate = line;
        if (!candidate.empty()) candidate.push_back(' ');
        candidate.insert(candidate.end(), word.begin(), word.end());
        // The small tolerance keeps float rounding from breaking a line that fits exactly.
        if (run.Width(candidate) <= maxWidth + 1e-3f || (line.empty() && word.empty())) {
            line = std::move(candidate);
        } else if (!line.empty()) {
            lines.push_back(std::move(line));
            line.clear();
            // The index has not moved, so the same word is tried again on an empty line. With
            // characters 1 wide and a limit of 3, "aa bb" gives "aa" and then "bb".
            continue;  // the word starts the next line
        } else {
            // A word wider than the line: as many characters as fit (at least one) per line.
            size_t taken = 0;
            std::vector<std::uint32_t> part;
            while (taken < word.size()) {
                part.push_back(word[taken]);
                // The first character is taken even if it is too wide; otherwise nothing would be
                // consumed and the recursion would not end.
                if (part.size() > 1 && run.Width(part) > maxWidth + 1e-3f) {
                    part.pop_back();
                    break;
                }
                ++taken;
            }
            lines.push_back(part);
            word.erase(word.begin(), word.begin() + static_cast<long>(taken));
            std::vector<std::uint32_t> rest(word);
            rest.insert(rest.end(), para.begin() + static_cast<long>(end), para.end());
            // The rest of the word and the rest of the paragraph are wrapped as a new paragraph,
            // so this call has nothing left to add. With a limit of 3, "abcde fg" gives "abc",
            // then "de" and "fg" from the recursion.
            WrapParagraph(run, rest, maxWidth, lines);
            return;
        }
        // Steps over the space at which the word ended.
        i = end < para.size() ? end + 1 : end;
    }
    // Also adds a line for an empty paragraph, so blank lines in the text keep their height.
    lines.push_back(std::move(line));
}

std::vector<std::vector<std::uint32_t>> SplitParagraphs(const std::vector<std::uint32_t>& cps) {
    // There is at least one paragraph even for an empty text, so callers may subtract one from the
    // count. Carriage returns are dropped.
    std::vector<std::vector<std::uint32_t>> paras(1);
    for (std::uint32_t cp : cps) {
        if (cp == '\n') paras.emplace_back();
        else if (cp != '\r') paras.back().push_back(cp);
    }
    return paras;
}

}  // namespace

float Text::PixelsPerUnit(float requested) const {
    // A positive request wins over the canvas's scale; without a root canvas one unit is one
    // pixel.
    if (requested > 0.0f) return requested;
    auto canvas = Canvas::RootOf(*this);
    return canvas ? canvas->ScaleFactor() : 1.0f;
}

std::shared_ptr<Font> Text::ResolveFont() const {
    // A bold face is looked up as a separate font, by the name with "-Bold" added.
    return Font::Find(fontStyle == FontStyle::Bold ? font + "-Bold" : font);
}

std::vector<TextLine> Text::Layout(float pixelsPerUnit) const {
    std::vector<TextLine> out;
    auto f = ResolveFont();
    if (!f || fontSize <= 0) return out;
    const float ppu = PixelsPerUnit(pixelsPerUnit);
    const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * ppu)));
    // The scale undoes the rounding of the pixel size: size 15 at 1.5 pixels per unit is 22.5,
    // rounded to 23, and 15 / 23 brings measurements back to a size of 15 units.
    const Run run{f.get(), pixelSize, static_cast<float>(fontSize) / pixelSize};
    auto rt = GetRectTransform();
    const Rect rect = rt ? rt->GetRect() : Rect{};
    // Without a positive width there is nothing to wrap to, so each paragraph stays one line.
    const bool wrap = horizontalOverflow == HorizontalWrapMode::Wrap && rect.width > 0.0f;

    std::vector<std::vector<std::uint32_t>> lines;
    for (auto& para : SplitParagraphs(DecodeUtf8(text))) {
        if (wrap) WrapParagraph(run, para, rect.width, lines);
        else lines.push_back(std::move(para));
    }

    const FontMetrics m = f->Metrics(pixelSize);
    const float ascender = m.ascender * run.unitsPerPixel;
    const float descender = m.descender * run.unitsPerPixel;
    const float lineHeight = m.lineHeight * run.unitsPerPixel * lineSpacing;
    const float glyphHeight = ascender - descender;
    if (verticalOverflow == VerticalWrapMode::Truncate && rt) {
        // The first line needs only the glyph height and each further one a full line height: a
        // height of 50 with glyphs of 20 and lines of 24 fits 1 + floor(30 / 24) = 2 lines. A
        // rectangle lower than one glyph height shows none.
        size_t fit = rect.height + 1e-3f < glyphHeight
                         ? 0
                         : 1 + static_cast<size_t>(std::floor((rect.height - glyphHeight + 1e-3f) / lineHeight));
        if (lines.size() > fit) lines.resize(fit);
    }
    // Must come before the block height, where subtracting one from an unsigned zero would wrap
    // around.
    if (lines.empty()) return out;

    const float block = glyphHeight + lineHeight * static_cast<float>(lines.size() - 1);
    // Alignment values run row by row, three columns each, from the top: 5 is row 1, column 2, so
    // middle right.
    const int column = static_cast<int>(alignment) % 3;
    const int row = static_cast<int>(alignment) / 3;
    float top = row == 0 ? rect.YMax() : row == 1 ? rect.Center().y + block * 0.5f : rect.YMin() + block;
    for (size_t i = 0; i < lines.size(); ++i) {
        TextLine line;
        line.width = run.Width(lines[i]);
        // y points up, so later lines go down. Two such lines make a block of 44; centred on 0 the
        // top is 22, and an ascender of 16 puts the baselines at 6 and -18.
        line.baseline = top - ascender - lineHeight * static_cast<float>(i);
        line.x = column == 0 ? rect.XMin() : column == 1 ? rect.Center().x - line.width * 0.5f : rect.XMax() - line.width;
        // Moves the characters out, so the width has to be measured before this.
        line.codePoints = std::move(lines[i]);
        out.push_back(std::move(line));
    }
    return out;
}

Vector2 Text::PreferredSize(float pixelsPerUnit) const {
    auto f = ResolveFont();
    if (!f || fontSize <= 0) return Vector2(0.0f);
    const float ppu = PixelsPerUnit(pixelsPerUnit);
    const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * ppu)));
    const Run run{f.get(), pixelSize, static_cast<float>(fontSize) / pixelSize};
    float width = 0.0f;
    auto paras = SplitParagraphs(DecodeUtf8(text));
    // The rectangle plays no part: the width is that of the longest paragraph unwrapped, and the
    // height counts every paragraph.
    for (auto& p : paras) width = std::max(width, run.Width(p));
    const FontMetrics m = f->Metrics(pixelSize);
    float height = (m.ascender - m.descender) * run.unitsPerPixel +
                   m.lineHeight * run.unitsPerPixel * lineSpacing * static_cast<float>(paras.size() - 1);
    return {width, height};
}

std::shared_ptr<Texture> Text::MainTexture() const {
    auto f = ResolveFont();
    return f ? f->Atlas(true) : nullptr;
}

void Text::PopulateQuads(std::vector<UIVertex>& out, float pixelsPerUnit) {
    auto f = ResolveFont();
    if (!f) return;
    const float ppu = PixelsPerUnit(pixelsPerUnit);
    const int pixelSize = std::max(1, static_cast<int>(std::lround(fontSize * ppu)));
    const float k = static_cast<float>(fontSize) / pixelSize;
    std::vector<TextLine> lines = Layout(ppu);  // rasterises every glyph first
    // Read after Layout, because texture coordinates are atlas pixels divided by this size and
    // must use the size that holds once the glyphs are in place.
    const Vector2 atlas = f->AtlasSize();
    // Rounds to whole screen pixels: at 2 pixels per unit, 3.3 becomes 7 pixels, or 3.5 units. The
    // pen itself stays unrounded, so errors do not add up along a line.
    auto snap = [ppu](float v) { return std::round(v * ppu) / ppu; };
    for (const auto& line : lines) {
        float pen = line.x;
        for (size_t i = 0; i < line.codePoints.size(); ++i) {
            std::uint32_t cp = line.codePoints[i];
            if (i > 0) pen += f->Kerning(line.codePoints[i - 1], cp, pixelSize) * k;
            const GlyphInfo& g = f->Glyph(cp, pixelSize);
            // Glyphs without an area, such as a space, get no quad but still advance the pen
            // below.
            if (g.size.x > 0.0f && g.size.y > 0.0f) {
                Rect r{snap(pen) + g.bearing.x * k, snap(line.baseline) + g.bearing.y * k, g.size.x * k, g.size.y * k};
                Vector4 uv{g.atlasX / atlas.x, g.atlasY / atlas.y, (g.atlasX + g.size.x) / atlas.x,
                           (g.atlasY + g.size.y) / atlas.y};
                AddQuad(out, r, uv, Color::White());
            }
            pen += g.advance * k;
        }
    }
}

}  // namespace Engine
