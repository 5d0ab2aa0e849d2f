/*
 * Builds the quads of UI elements and tests points against their rectangles. Image prefers its
 * sprite to its plain texture, may shrink the rectangle to keep the picture's proportions, and
 * then adds one quad, or up to nine for a sliced sprite. Vertices are written in white, so the
 * element's colour and state tint are not part of them. Without a RectTransform nothing is added
 * and nothing is hit.
 */
#include "platform/ui/Graphic.h"

#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"

namespace Engine {

Vector4 Sprite::UVRect() const {
    if (!texture || rect.z <= 0.0f || rect.w <= 0.0f) return {0.0f, 0.0f, 1.0f, 1.0f};
    float w = static_cast<float>(texture->Width());
    float h = static_cast<float>(texture->Height());
    // A rect of (64, 0, 32, 32) in a 128 by 64 texture gives (0.5, 0, 0.75, 0.5).
    return {rect.x / w, rect.y / h, (rect.x + rect.z) / w, (rect.y + rect.w) / h};
}

Vector2 Sprite::PixelSize() const {
    if (rect.z > 0.0f && rect.w > 0.0f) return {rect.z, rect.w};
    if (!texture) return Vector2(0.0f);
    return {static_cast<float>(texture->Width()), static_cast<float>(texture->Height())};
}

void Graphic::AddQuad(std::vector<UIVertex>& out, const Rect& r, const Vector4& uv, const Color& c) {
    out.push_back({{r.XMin(), r.YMin()}, {uv.x, uv.y}, c});
    out.push_back({{r.XMax(), r.YMin()}, {uv.z, uv.y}, c});
    out.push_back({{r.XMax(), r.YMax()}, {uv.z, uv.w}, c});
    out.push_back({{r.XMin(), r.YMax()}, {uv.x, uv.w}, c});
}

void Graphic::PopulateQuads(std::vector<UIVertex>& out, float) {
    auto rect = GetRectTransform();
    if (!rect) return;
    AddQuad(out, rect->GetRect(), {0.0f, 0.0f, 1.0f, 1.0f}, Color::White());
}

bool Graphic::RaycastHit(const Vector2& local) const {
    auto rect = GetRectTransform();
    // Tests the whole rectangle, so the empty margins left by preserveAspect also take events.
    return rect && rect->GetRect().Contains(local);
}

std::shared_ptr<Texture> Image::MainTexture() const {
    // Must choose as PopulateQuads does, or sprite coordinates would be applied to the other
    // texture.
    if (sprite && sprite->texture) return sprite->texture;
    return texture;
}

void Image::PopulateQuads(std::vector<UIVertex>& out, float) {
    auto rt = GetRectTransform();
    if (!rt) return;
    Rect r = rt->GetRect();
    Vector4 uv{0.0f, 0.0f, 1.0f, 1.0f};
    // Stays 0 when there is no picture or its height is 0, which turns the fitting below off.
    float aspect = 0.0f;  // width / height of the picture
    if (sprite && sprite->texture) {
        uv = sprite->UVRect();
        float w = sprite->rect.z > 0.0f ? sprite->rect.z : static_cast<float>(sprite->texture->Width());
        float h = sprite->rect.w > 0.0f ? sprite->rect.w : static_cast<float>(sprite->texture->Height());
        aspect = h > 0.0f ? w / h : 0.0f;
    } else if (texture && texture->Height() > 0) {
        aspect = static_cast<float>(texture->Width()) / static_cast<float>(texture->Height());
    }
    if (preserveAspect && aspect > 0.0f && r.width > 0.0f && r.height > 0.0f) {
        // Fit inside the rectangle, centred on the pivot's share of the free space.
        float rectAspect = r.width / r.height;
        Vector2 piv = rt->Pivot();
        // A square picture in a 200 by 100 rectangle has aspect 1 against 2, so its width becomes
        // 100; a pivot of 0.5 moves it right by half of the free 100.
        if (aspect > rectAspect) {
            float h = r.width / aspect;
            r.y += (r.height - h) * piv.y;
            r.height = h;
        } else {
            float w = r.height * aspect;
            r.x += (r.width - w) * piv.x;
            r.width = w;
        }
    }
    if (type == Type::Sliced && sprite && sprite->texture && sprite->border != Vector4(0.0f)) {
        // Slices the rectangle already fitted above, so preserveAspect applies to sliced images
        // too.
        AddSliced(out, r);
        return;
    }
    AddQuad(out, r, uv, Color::White());
}

void Image::AddSliced(std::vector<UIVertex>& out, const Rect& r) const {
    const Vector4 uv = sprite->UVRect();
    const Vector2 px = sprite->PixelSize();
    const Vector4& b = sprite->border;  // left, bottom, right, top
    float ppu = pixelsPerUnitMultiplier > 0.0f ? pixelsPerUnitMultiplier : 1.0f;
    Vector4 units = b / ppu;
    // Borders wider than the rectangle shrink together so that they meet in the middle.
    float sx = units.x + units.z > r.width && units.x + units.z > 0.0f ? r.width / (units.x + units.z) : 1.0f;
    // With left and right borders of 30 in a width of 40, sx is 40 / 60 and each border is drawn
    // 20 wide. The test for a positive sum avoids dividing by zero.
    float sy = units.y + units.w > r.height && units.y + units.w > 0.0f ? r.height / (units.y + units.w) : 1.0f;
    const float xs[4] = {r.XMin(), r.XMin() + units.x * sx, r.XMax() - units.z * sx, r.XMax()};
    const float ys[4] = {r.YMin(), r.YMin() + units.y * sy, r.YMax() - units.w * sy, r.YMax()};
    const float du = (uv.z - uv.x) / px.x, dv = (uv.w - uv.y) / px.y;
    // Uses the borders in texture pixels, without ppu or shrinking: those change how large a
    // border is drawn, not which part of the picture it shows.
    const float us[4] = {uv.x, uv.x + b.x * du, uv.z - b.z * du, uv.z};
    const float vs[4] = {uv.y, uv.y + b.y * dv, uv.w - b.w * dv, uv.w};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            Rect cell{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
            // A zero border leaves an empty row or column, so a sprite with only left and right
            // borders adds three quads. Borders that meet leave out the middle in the same way.
            if (cell.width <= 0.0f || cell.height <= 0.0f) continue;
            AddQuad(out, cell, {us[col], vs[row], us[col + 1], vs[row + 1]}, Color::White());
        }
}

}  // namespace Engine
