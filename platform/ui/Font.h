#pragma once
// Fonts: TrueType faces rendered by FreeType into one glyph atlas per font.
//
// A font is found by name ("DejaVuSans", "DejaVuSans-Bold", ...): first as
// "<content>/Fonts/<name>.ttf", then in the system's DejaVu folder
// (/usr/share/fonts/truetype/dejavu). Glyphs are rasterised on first use at each pixel size and
// packed in shelves into an RGBA texture (white, coverage in alpha) that grows in height when
// full. Metrics are in pixels with y up; the baseline is at y = 0.
#include "platform/base/Object.h"
#include "platform/math/Math.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace Engine {

class Texture2D;

struct GlyphInfo {
    float advance = 0.0f;       // pen movement in pixels
    Vector2 bearing{0.0f};      // from the pen on the baseline to the bitmap's lower-left corner
    Vector2 size{0.0f};         // bitmap size in pixels
    int atlasX = 0, atlasY = 0; // bitmap's lower-left corner in the atlas
    bool valid = false;         // false: the face has no glyph (drawn as nothing)
};

struct FontMetrics {
    float ascender = 0.0f;   // above the baseline, pixels
    float descender = 0.0f;  // below the baseline (negative)
    float lineHeight = 0.0f; // baseline to baseline
};

class Font final : public Object {
public:
    ~Font() override;

    // The named font, loaded once; null (with an error logged naming the files tried) when no
    // file exists or FreeType cannot read it.
    static std::shared_ptr<Font> Find(const std::string& name);
    // Loads a font file; throws ContentError naming the file when it cannot be read.
    static std::shared_ptr<Font> LoadFile(const std::string& path, const std::string& name);
    static void ClearCache();

    FontMetrics Metrics(int pixelSize);
    // The glyph of a code point at a pixel size, rasterised into the atlas on first use.
    const GlyphInfo& Glyph(std::uint32_t codePoint, int pixelSize);
    // Extra advance between two code points (kerning), pixels.
    float Kerning(std::uint32_t left, std::uint32_t right, int pixelSize);

    // The atlas (created on first use); uploads pending glyphs when `apply`.
    std::shared_ptr<Texture2D> Atlas(bool apply = true);
    Vector2 AtlasSize() const;

private:
    Font() = default;
    struct Face;
    bool SetSize(int pixelSize);
    bool Place(int width, int height, int& x, int& y);
    void GrowAtlas();

    std::unique_ptr<Face> _face;
    std::map<std::pair<int, std::uint32_t>, GlyphInfo> _glyphs;
    std::unordered_map<int, FontMetrics> _metrics;
    std::shared_ptr<Texture2D> _atlas;
    std::vector<std::uint8_t> _pixels;  // the atlas's CPU copy, bottom row first
    int _atlasWidth = 512, _atlasHeight = 512;
    int _shelfX = 1, _shelfY = 1, _shelfHeight = 0;
    int _currentSize = 0;
    bool _dirty = false;
};

// Splits UTF-8 text into code points; bad bytes become U+FFFD.
std::vector<std::uint32_t> DecodeUtf8(const std::string& text);

}  // namespace Engine
