#pragma once
// Graphics: the drawn parts of the UI. A Graphic fills its object's RectTransform with a colour
// (alpha included), optionally through a material of its own; the canvas draws it tinted by the
// alpha of the canvas groups above it and by the state tint of a control that uses it.
//
// Pointer events hit a graphic when it is a raycast target, enabled, on an active object, not
// under a canvas group that lets events through, and the point lies inside its rectangle.
//
// Image draws a sprite (a region of a texture), or a whole texture, or plain colour without
// either. Sprites are assets: {"kind": "asset", "type": "Engine.Sprite", "fields": {"texture":
// {"asset": "UI/Icons"}, "rect": [x, y, width, height], "border": [left, bottom, right, top]}}
// with the rectangle in texture pixels (lower-left origin; all zero = the whole texture).
// A Sliced image keeps the sprite's borders at their size (one canvas unit per sprite pixel,
// divided by pixelsPerUnitMultiplier; shrunk together when the rectangle is too small) and
// stretches the middle: rounded buttons and panels of any size from one small picture.
#include "platform/math/Color.h"
#include "platform/math/Math.h"
#include "platform/scene/Component.h"
#include "platform/ui/RectTransform.h"

#include <memory>
#include <vector>

namespace Engine {

class Material;
class Texture;
class Texture2D;

// One corner of a drawn quad, in the graphic's local space.
struct UIVertex {
    Vector2 position;
    Vector2 uv;
    Color color;
};

class Sprite final : public Object {
public:
    std::shared_ptr<Texture2D> texture;
    Vector4 rect{0.0f};    // x, y, width, height in pixels; zero size = the whole texture
    Vector4 border{0.0f};  // left, bottom, right, top in pixels (for sliced drawing)

    Sprite() = default;
    explicit Sprite(std::shared_ptr<Texture2D> texture_, Vector4 rect_ = Vector4(0.0f))
        : texture(std::move(texture_)), rect(rect_) {}
    // Texture coordinates of the region: (u0, v0, u1, v1).
    Vector4 UVRect() const;
    // Size of the region in pixels.
    Vector2 PixelSize() const;
};

class Graphic : public Component {
public:
    Color color = Color::White();
    std::shared_ptr<Material> material;  // null: the UI's default material
    bool raycastTarget = true;

    const Color& GetColor() const { return color; }
    void SetColor(const Color& c) { color = c; }
    float Alpha() const { return color.a; }
    void SetAlpha(float a) { color.a = a; }
    const std::shared_ptr<Material>& GetMaterial() const { return material; }
    void SetMaterial(std::shared_ptr<Material> m) { material = std::move(m); }

    std::shared_ptr<RectTransform> GetRectTransform() const { return GetComponent<RectTransform>(); }

    // The multiplier a control puts on this graphic for its state (pressed, disabled, ...).
    // Run-time only; the authored colour stays as it is.
    const Color& StateTint() const { return _stateTint; }
    void SetStateTint(const Color& tint) { _stateTint = tint; }

    // The texture the quads sample (null: plain white).
    virtual std::shared_ptr<Texture> MainTexture() const { return nullptr; }
    // Appends this graphic's quads (4 vertices each, corners counter-clockwise from the lower
    // left) in local space. `pixelsPerUnit` is the canvas's scale factor.
    virtual void PopulateQuads(std::vector<UIVertex>& out, float pixelsPerUnit);

    // Whether the graphic takes a pointer event at `local` (its object's local space).
    virtual bool RaycastHit(const Vector2& local) const;

protected:
    // Adds one quad over `r` with texture coordinates `uv` (u0, v0, u1, v1).
    static void AddQuad(std::vector<UIVertex>& out, const Rect& r, const Vector4& uv, const Color& c);

private:
    Color _stateTint = Color::White();
};

class Image final : public Graphic {
public:
    enum class Type { Simple, Sliced };

    std::shared_ptr<Sprite> sprite;
    Type type = Type::Simple;
    float pixelsPerUnitMultiplier = 1.0f;
    std::shared_ptr<Texture> texture;  // drawn whole when there is no sprite
    bool preserveAspect = false;

    const std::shared_ptr<Sprite>& GetSprite() const { return sprite; }
    void SetSprite(std::shared_ptr<Sprite> s) { sprite = std::move(s); }

    std::shared_ptr<Texture> MainTexture() const override;
    void PopulateQuads(std::vector<UIVertex>& out, float pixelsPerUnit) override;

private:
    void AddSliced(std::vector<UIVertex>& out, const Rect& r) const;
};

}  // namespace Engine
