/*
 * Stores a material's input values by property id, over a shader that supplies the defaults.
 * Float, colour and vector values share one four-component slot, while a texture entry also
 * carries its scale and offset. The constructor and SetShader both refuse a null shader, because
 * the other methods use it unchecked.
 */
#include "platform/render/Material.h"

#include "platform/base/Errors.h"
#include "platform/base/Log.h"
#include "platform/render/Texture.h"

namespace Engine {

Material::Material(std::shared_ptr<Shader> shader) : _shader(std::move(shader)) {
    if (!_shader) throw MissingObjectError("Material: the shader is null");
    SetName(_shader->Name());
}

// The values are copied, so later changes to one material do not reach the other, but both point
// to the same shader and textures.
Material::Material(const Material& source, bool instance)
    : _shader(source._shader), _values(source._values), _renderQueue(source._renderQueue) {
    SetName(instance ? source.Name() + " (Instance)" : source.Name());
}

void Material::SetShader(std::shared_ptr<Shader> shader) {
    if (!shader) {
        Log::Error("Material \"{}\": cannot set a null shader", Name());
        return;
    }
    _shader = std::move(shader);
}

void Material::SetFloat(int id, float value) {
    _values.Set(id, PropertyType::Float).value = Vector4(value, 0.0f, 0.0f, 0.0f);
}

void Material::SetColor(int id, const Color& c) {
    _values.Set(id, PropertyType::Color).value = Vector4(c.r, c.g, c.b, c.a);
}

void Material::SetVector(int id, const Vector4& v) { _values.Set(id, PropertyType::Vector).value = v; }

void Material::SetTexture(int id, std::shared_ptr<Texture> texture) {
    // Keeps the scale and offset a texture input already had.
    const PropertyValue* old = _values.Find(id);
    // Copied out before Set, so nothing reads through old once the entry may have changed.
    Vector4 st = old && old->type == PropertyType::Texture ? old->scaleOffset : Vector4(1.0f, 1.0f, 0.0f, 0.0f);
    PropertyValue& v = _values.Set(id, PropertyType::Texture);
    v.texture = std::move(texture);
    v.scaleOffset = st;
}

void Material::SetTextureScale(const std::string& name, const Vector2& scale) {
    int id = PropertyToID(name);
    const PropertyValue* old = _values.Find(id);
    // Creates a texture entry with scale 1 and offset 0, replacing a value of another type. Even
    // with a null texture this entry hides a global of the same name when drawing, and the input
    // then samples its default texture.
    if (!old || old->type != PropertyType::Texture) SetTexture(id, nullptr);
    PropertyValue& v = _values.Set(id, PropertyType::Texture);
    v.scaleOffset.x = scale.x;
    v.scaleOffset.y = scale.y;
}

void Material::SetTextureOffset(const std::string& name, const Vector2& offset) {
    int id = PropertyToID(name);
    const PropertyValue* old = _values.Find(id);
    if (!old || old->type != PropertyType::Texture) SetTexture(id, nullptr);
    PropertyValue& v = _values.Set(id, PropertyType::Texture);
    v.scaleOffset.z = offset.x;
    v.scaleOffset.w = offset.y;
}

namespace {
// Ignores shader globals, so a getter can differ from what a draw uses. The type is not checked
// either: GetFloat on a colour returns its red, and GetColor returns the value as stored, with no
// linear conversion.
Vector4 ValueOf(const PropertyBlock& values, const Shader& shader, const std::string& name) {
    int id = PropertyToID(name);
    if (const PropertyValue* v = values.Find(id)) return v->value;
    if (const ShaderPropertyDecl* d = shader.FindProperty(id)) return d->defaultValue;
    return Vector4(0.0f);
}
}  // namespace

float Material::GetFloat(const std::string& name) const { return ValueOf(_values, *_shader, name).x; }

Color Material::GetColor(const std::string& name) const {
    Vector4 v = ValueOf(_values, *_shader, name);
    return {v.x, v.y, v.z, v.w};
}

Vector4 Material::GetVector(const std::string& name) const { return ValueOf(_values, *_shader, name); }

// Null covers no value, a value of another type and a texture set to none; the shader's default
// texture is not returned.
std::shared_ptr<Texture> Material::GetTexture(const std::string& name) const {
    const PropertyValue* v = _values.Find(PropertyToID(name));
    return v && v->type == PropertyType::Texture ? v->texture : nullptr;
}

Vector2 Material::GetTextureScale(const std::string& name) const {
    const PropertyValue* v = _values.Find(PropertyToID(name));
    return v ? Vector2(v->scaleOffset.x, v->scaleOffset.y) : Vector2(1.0f);
}

Vector2 Material::GetTextureOffset(const std::string& name) const {
    const PropertyValue* v = _values.Find(PropertyToID(name));
    return v ? Vector2(v->scaleOffset.z, v->scaleOffset.w) : Vector2(0.0f);
}

// Declarations are checked first, as they need no program. After that, a pass whose program is
// missing is skipped and cannot contribute a match.
bool Material::HasProperty(const std::string& name) const {
    int id = PropertyToID(name);
    if (_shader->FindProperty(id)) return true;
    for (int pass = 0; pass < _shader->PassCount(); ++pass) {
        const PassProgram* p = _shader->Program(pass);
        if (!p) continue;
        for (const UniformBinding& b : p->bindings)
            if (b.propertyId == id) return true;
    }
    return false;
}

// Replaces the whole block, so values set here that other lacks are dropped, not merged.
void Material::CopyPropertiesFrom(const Material& other) { _values = other._values; }

}  // namespace Engine
