/*
 * Loads faces through FreeType, rasterises glyphs on demand and packs them into a texture. Find
 * keeps one Font per name, failures included. A face has one active pixel size, so metrics,
 * kerning and glyph requests select theirs through SetSize first. Glyph writes to the CPU copy of
 * the atlas and marks it dirty; Atlas uploads it, so call Atlas after the glyphs of a frame have
 * been requested.
 */
#include "platform/ui/Font.h"

#include "platform/base/Errors.h"
#include "platform/base/Log.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/Texture.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <fstream>
#include <mutex>
#include <unordered_map>

namespace Engine {
namespace {

constexpr const char* kSystemFontDir = "/usr/share/fonts/truetype/dejavu";

FT_Library Library() {
    // Created on the first call; if that throws, the next call tries again. The handle is not
    // closed here, so fonts destroyed with the static cache at exit can still release their faces.
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) throw Error("FreeType could not be initialised");
        return lib;
    }();
    return library;
}

std::unordered_map<std::string, std::shared_ptr<Font>>& Cache() {
    static std::unordered_map<std::string, std::shared_ptr<Font>> cache;
    return cache;
}

bool FileExists(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return static_cast<bool>(in);
}

}  // namespace

struct Font::Face {
    FT_Face face = nullptr;
    ~Face() {
        if (face) FT_Done_Face(face);
    }
};

// Defined here because unique_ptr needs the complete Face type to delete it, and the header only
// declares that type.
Font::~Font() = default;

std::shared_ptr<Font> Font::Find(const std::string& name) {
    auto it = Cache().find(name);
    // A cached null counts as found: a name that failed is neither searched nor logged again until
    // ClearCache.
    if (it != Cache().end()) return it->second;
    const std::string candidates[] = {RenderAssets::Resolve("Fonts/" + name + ".ttf"),
                                      std::string(kSystemFontDir) + "/" + name + ".ttf"};
    for (const auto& path : candidates) {
        if (!FileExists(path)) continue;
        try {
            auto font = LoadFile(path, name);
            Cache()[name] = font;
            return font;
        } catch (const std::exception& e) {
            // An existing but unreadable file ends the search, so a broken content font is not
            // replaced by the system font of the same name.
            Log::Error(e.what());
            Cache()[name] = nullptr;
            return nullptr;
        }
    }
    Log::Error("font \"{}\" not found (looked for {} and {})", name, candidates[0], candidates[1]);
    Cache()[name] = nullptr;
    return nullptr;
}

std::shared_ptr<Font> Font::LoadFile(const std::string& path, const std::string& name) {
    // The constructor is private, so make_shared cannot be used. If opening fails, the face is
    // still null and its destructor releases nothing.
    std::shared_ptr<Font> font(new Font());
    font->_face = std::make_unique<Face>();
    if (FT_New_Face(Library(), path.c_str(), 0, &font->_face->face) != 0)
        throw ContentError(path, "not a font FreeType can read");
    font->SetName(name);
    return font;
}

// Fonts held elsewhere stay alive; a later Find of the same name loads a separate Font with its
// own atlas.
void Font::ClearCache() { Cache().clear(); }

bool Font::SetSize(int pixelSize) {
    if (pixelSize < 1) pixelSize = 1;
    // _currentSize starts at 0 and sizes are at least 1, so the first call does reach FreeType.
    // After a failure it keeps its old value.
    if (_currentSize == pixelSize) return true;
    if (FT_Set_Pixel_Sizes(_face->face, 0, static_cast<FT_UInt>(pixelSize)) != 0) return false;
    _currentSize = pixelSize;
    return true;
}

FontMetrics Font::Metrics(int pixelSize) {
    auto it = _metrics.find(pixelSize);
    if (it != _metrics.end()) return it->second;
    FontMetrics m;
    if (SetSize(pixelSize)) {
        const FT_Size_Metrics& sm = _face->face->size->metrics;
        // FreeType gives these in 1/64 pixel: 832 becomes 13.0. If the size could not be set, the
        // zeros are cached as well.
        m.ascender = static_cast<float>(sm.ascender) / 64.0f;
        m.descender = static_cast<float>(sm.descender) / 64.0f;
        m.lineHeight = static_cast<float>(sm.height) / 64.0f;
    }
    _metrics[pixelSize] = m;
    return m;
}

float Font::Kerning(std::uint32_t left, std::uint32_t right, int pixelSize) {
    if (!FT_HAS_KERNING(_face->face) || !SetSize(pixelSize)) return 0.0f;
    FT_Vector k;
    FT_UInt a = FT_Get_Char_Index(_face->face, left);
    FT_UInt b = FT_Get_Char_Index(_face->face, right);
    if (FT_Get_Kerning(_face->face, a, b, FT_KERNING_DEFAULT, &k) != 0) return 0.0f;
    // Also in 1/64 pixel; a k.x of -64 pulls the pair together by one pixel.
    return static_cast<float>(k.x) / 64.0f;
}

Vector2 Font::AtlasSize() const { return {static_cast<float>(_atlasWidth), static_cast<float>(_atlasHeight)}; }

std::shared_ptr<Texture2D> Font::Atlas(bool apply) {
    if (_pixels.empty()) {
        // White everywhere, coverage in alpha: tinting by vertex colour gives the text colour.
        _pixels.assign(static_cast<size_t>(_atlasWidth) * _atlasHeight * 4, 255);
        for (size_t i = 3; i < _pixels.size(); i += 4) _pixels[i] = 0;
        _dirty = true;
    }
    // A grown atlas needs a new texture, since this one's height is fixed. Textures handed out
    // earlier keep the old height, so fetch the atlas again after requesting glyphs.
    if (!_atlas || _atlas->Height() != _atlasHeight) {
        _atlas = std::make_shared<Texture2D>(_atlasWidth, _atlasHeight, PixelFormat::RGBA8, false, true);
        _atlas->SetName(Name() + " atlas");
        _atlas->SetWrapMode(TextureWrapMode::Clamp);
        _dirty = true;
    }
    if (apply && _dirty) {
        _atlas->SetRawData(_pixels);
        _atlas->Apply(false);
        _dirty = false;
    }
    return _atlas;
}

void Font::GrowAtlas() {
    // Rows are stored bottom first at a fixed width, so the old pixels stay where they were.
    size_t oldSize = _pixels.size();
    // Doubling the bytes doubles the rows. Pixel positions stay valid but normalised coordinates
    // do not: row 256 is at v 0.5 in a height of 512 and at 0.25 in 1024.
    _pixels.resize(oldSize * 2, 255);
    for (size_t i = oldSize + 3; i < _pixels.size(); i += 4) _pixels[i] = 0;
    _atlasHeight *= 2;
    _dirty = true;
}

bool Font::Place(int width, int height, int& x, int& y) {
    // One pixel stays free on each side, so that neighbouring glyphs do not bleed into each other
    // when sampled. At width 512 the widest bitmap is 510.
    if (width + 2 > _atlasWidth) return false;
    // With _shelfX at 500, a 20 pixel glyph would need 521 columns, so a new shelf starts above
    // the tallest glyph of this one.
    if (_shelfX + width + 1 > _atlasWidth) {
        _shelfY += _shelfHeight + 1;
        _shelfX = 1;
        _shelfHeight = 0;
    }
    while (_shelfY + height + 1 > _atlasHeight) {
        if (_atlasHeight >= 8192) return false;
        GrowAtlas();
    }
    x = _shelfX;
    y = _shelfY;
    _shelfX += width + 1;
    // The open shelf may still get taller because nothing has been placed above it yet.
    if (height > _shelfHeight) _shelfHeight = height;
    return true;
}

const GlyphInfo& Font::Glyph(std::uint32_t codePoint, int pixelSize) {
    auto key = std::make_pair(pixelSize, codePoint);
    auto it = _glyphs.find(key);
    if (it != _glyphs.end()) return it->second;
    // Entered before loading, so a glyph that fails is remembered as invalid and not tried again.
    // Map references survive insertion, which keeps `info` good across the nested call below and
    // lets callers hold the result.
    GlyphInfo& info = _glyphs[key];
    if (!SetSize(pixelSize)) return info;
    FT_Face face = _face->face;
    FT_UInt index = FT_Get_Char_Index(face, codePoint);
    // Excluding U+FFFD itself ends the recursion: a face without it renders its glyph 0 instead.
    // The copied entry shares the replacement's place in the atlas.
    if (index == 0 && codePoint != 0xFFFD) {
        info = Glyph(0xFFFD, pixelSize);  // the replacement character stands in
        SetSize(pixelSize);
        return info;
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_RENDER) != 0) return info;
    const FT_GlyphSlot g = face->glyph;
    info.advance = static_cast<float>(g->advance.x) / 64.0f;
    int w = static_cast<int>(g->bitmap.width);
    int h = static_cast<int>(g->bitmap.rows);
    info.size = Vector2(static_cast<float>(w), static_cast<float>(h));
    // bitmap_top is the height of the top edge above the baseline. A top of 10 with 13 rows puts
    // the lower edge at -3, as for a descender.
    info.bearing = Vector2(static_cast<float>(g->bitmap_left), static_cast<float>(g->bitmap_top - h));
    info.valid = true;
    // A space ends here: valid, with an advance, but using no atlas room.
    if (w == 0 || h == 0) return info;
    // The buffer must exist before Place, because GrowAtlas doubles its present size and an empty
    // one would stay empty.
    if (_pixels.empty()) Atlas(false);
    int x = 0, y = 0;
    if (!Place(w, h, x, y)) {
        Log::Warning("font \"{}\": the glyph atlas is full", Name());
        // The advance is kept and the glyph stays valid, so text keeps its spacing and only the
        // picture is absent.
        info.size = Vector2(0.0f);
        return info;
    }
    info.atlasX = x;
    info.atlasY = y;
    // FreeType's rows run top down; the atlas's rows bottom up.
    for (int row = 0; row < h; ++row) {
        const unsigned char* src = g->bitmap.buffer + row * g->bitmap.pitch;
        // For y = 1 and h = 10, source row 0 goes to atlas row 10 and source row 9 to row 1.
        // Computed after Place, which may have reallocated the pixels.
        size_t dst = (static_cast<size_t>(y + h - 1 - row) * _atlasWidth + x) * 4;
        for (int col = 0; col < w; ++col) _pixels[dst + col * 4 + 3] = src[col];
    }
    _dirty = true;
    return info;
}

std::vector<std::uint32_t> DecodeUtf8(const std::string& text) {
    std::vector<std::uint32_t> out;
    out.reserve(text.size());
    const auto* s = reinterpret_cast<const unsigned char*>(text.data());
    size_t n = text.size();
    for (size_t i = 0; i < n;) {
        unsigned char c = s[i];
        // The lead byte's high bits give the number of bytes to follow: 0xC3 has 1, 0xE2 has 2,
        // 0xF0 has 3. A continuation byte in lead position gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // Also catches a sequence cut off by the end of the text; each of its bytes then becomes
        // its own U+FFFD.
        if (extra < 0 || i + extra >= n) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // The mask keeps the lead byte's payload, 5, 4 or 3 bits. For C3 A9 that is 3, and adding
        // the low six bits of A9 gives 0xE9.
        std::uint32_t cp = extra == 0 ? c : (c & (0x3F >> extra));
        bool ok = true;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n || (s[i + k] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        if (!ok) {
            out.push_back(0xFFFD);
            // Skips the lead byte alone, so the byte that broke the sequence is read afresh: C3 41
            // gives U+FFFD and then "A".
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

}  // namespace Engine
