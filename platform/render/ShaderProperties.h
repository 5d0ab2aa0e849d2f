#pragma once
// Shader inputs by name: interned property ids, typed values, blocks of values, and the global
// values every shader sees.
//
// When a pass is drawn, each of its inputs takes the material's value if the material has one,
// else the global value of that name, else the shader's declared default, else zero (textures:
// the declared default texture, else transparent black). A texture input "<name>" also feeds
// "<name>_TexelSize" (1/w, 1/h, w, h) and "<name>_ST" (scale x, y, offset x, y).
#include "platform/math/Color.h"
#include "platform/math/Math.h"

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Texture;

enum class PropertyType { Float, Color, Vector, Texture };

struct PropertyValue {
    PropertyType type = PropertyType::Float;
    Vector4 value{0.0f};               // float in x; colour as r, g, b, a
    std::shared_ptr<Texture> texture;  // may be null: "none"
    Vector4 scaleOffset{1.0f, 1.0f, 0.0f, 0.0f};
};

// Interned property names: equal names give equal ids for the life of the process.
int PropertyToID(const std::string& name);
const std::string& PropertyName(int id);

// A small map from property id to value, kept sorted by id.
class PropertyBlock {
public:
    const PropertyValue* Find(int id) const;
    PropertyValue& Set(int id, PropertyType type);
    void Remove(int id);
    void Clear() { _values.clear(); }
    bool Empty() const { return _values.empty(); }
    const std::vector<std::pair<int, PropertyValue>>& Values() const { return _values; }

private:
    std::vector<std::pair<int, PropertyValue>> _values;
};

// Global shader inputs, seen by every shader that does not get a value from its material.
class ShaderGlobals {
public:
    static void SetFloat(const std::string& name, float value);
    static void SetColor(const std::string& name, const Color& value);
    static void SetVector(const std::string& name, const Vector4& value);
    static void SetTexture(const std::string& name, std::shared_ptr<Texture> texture);
    static float GetFloat(const std::string& name);
    static Color GetColor(const std::string& name);
    static Vector4 GetVector(const std::string& name);
    static std::shared_ptr<Texture> GetTexture(const std::string& name);
    static const PropertyBlock& Block();
    static void Clear();
};

}  // namespace Engine
