#pragma once
// A material: a shader plus values for its inputs by name, and a render queue.
//
// Values set on a material win over global values of the same name (see ShaderProperties.h).
// Getters return the material's value, else the shader's declared default, else zero / none.
#include "platform/base/Object.h"
#include "platform/render/Shader.h"
#include "platform/render/ShaderProperties.h"

#include <memory>
#include <string>

namespace Engine {

class Texture;

class Material : public Object {
public:
    // Throws MissingObjectError when `shader` is null.
    explicit Material(std::shared_ptr<Shader> shader);
    // A copy of another material: same shader, values and render queue; named "<name> (Instance)".
    explicit Material(const Material& source, bool instance);

    const std::shared_ptr<Shader>& GetShader() const { return _shader; }
    // Keeps the values; a null shader logs an error and is ignored.
    void SetShader(std::shared_ptr<Shader> shader);
    int PassCount() const { return _shader->PassCount(); }

    // The render queue: the one set here, else the shader's. Setting -1 goes back to the shader's.
    int RenderQueue() const { return _renderQueue >= 0 ? _renderQueue : _shader->RenderQueue(); }
    void SetRenderQueue(int queue) { _renderQueue = queue < 0 ? -1 : queue; }

    void SetFloat(const std::string& name, float value) { SetFloat(PropertyToID(name), value); }
    void SetFloat(int id, float value);
    void SetInt(const std::string& name, int value) { SetFloat(name, static_cast<float>(value)); }
    void SetColor(const std::string& name, const Color& value) { SetColor(PropertyToID(name), value); }
    void SetColor(int id, const Color& value);
    void SetVector(const std::string& name, const Vector4& value) { SetVector(PropertyToID(name), value); }
    void SetVector(int id, const Vector4& value);
    // Null is a valid value ("none"): the input then samples its default texture.
    void SetTexture(const std::string& name, std::shared_ptr<Texture> texture) {
        SetTexture(PropertyToID(name), std::move(texture));
    }
    void SetTexture(int id, std::shared_ptr<Texture> texture);
    void SetTextureScale(const std::string& name, const Vector2& scale);
    void SetTextureOffset(const std::string& name, const Vector2& offset);

    float GetFloat(const std::string& name) const;
    int GetInt(const std::string& name) const { return static_cast<int>(GetFloat(name)); }
    Color GetColor(const std::string& name) const;
    Vector4 GetVector(const std::string& name) const;
    std::shared_ptr<Texture> GetTexture(const std::string& name) const;
    Vector2 GetTextureScale(const std::string& name) const;
    Vector2 GetTextureOffset(const std::string& name) const;
    // True when the shader declares the input or one of its passes reads it.
    bool HasProperty(const std::string& name) const;

    // "_MainTex" and "_Color".
    std::shared_ptr<Texture> MainTexture() const { return GetTexture("_MainTex"); }
    void SetMainTexture(std::shared_ptr<Texture> texture) { SetTexture("_MainTex", std::move(texture)); }
    Color GetColor() const { return GetColor("_Color"); }
    void SetColor(const Color& c) { SetColor("_Color", c); }

    // Takes every value of `other` (shader and queue are kept).
    void CopyPropertiesFrom(const Material& other);
    const PropertyBlock& Properties() const { return _values; }

private:
    std::shared_ptr<Shader> _shader;
    PropertyBlock _values;
    int _renderQueue = -1;
};

}  // namespace Engine
