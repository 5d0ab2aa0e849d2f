#pragma once
// Shaders: named programs of one or more passes, each with its fixed-function state, loaded from
// "<content>/shaders/<Name>.shader" (a shader named "Tintora/Render" lives in
// shaders/Tintora/Render.shader).
//
// File format: lines starting with '@' are directives, every other line is GLSL ES 3.00 of the
// section opened last.
//   @shader <Name>                    optional; must match the name it is found by
//   @queue <n> | Background | Geometry | AlphaTest | Transparent | Overlay [+/-n]
//   @tag <Key> <Value>                e.g. "@tag RenderType Opaque"
//   @property <name> float <v> | color <r g b a> | vector <x y z w> | texture <white|black|clear|gray|bump>
//   @common                           GLSL put before both stages of every pass
//   @pass [<Name>]                    starts a pass; state lines follow
//     @blend off | <src> <dst> [<srcAlpha> <dstAlpha>]   factors: Zero One SrcColor OneMinusSrcColor
//                                      SrcAlpha OneMinusSrcAlpha DstColor OneMinusDstColor DstAlpha OneMinusDstAlpha
//     @blendop Add | Subtract | ReverseSubtract | Min | Max
//     @zwrite on | off
//     @ztest Never | Less | Equal | LEqual | Greater | NotEqual | GEqual | Always
//     @cull back | front | off
//     @colormask <any of RGBA, or 0>
//     @vertex                          the pass's vertex stage follows
//     @fragment                        the pass's fragment stage follows
// The device adds the version line and default precisions. Both stages see the built-in inputs
// (uniforms) below; the vertex stage also gets the attributes inPosition (vec3), inNormal (vec3),
// inTangent (vec4) and inTexCoord (vec2). The fragment stage declares its own output.
#include "platform/base/Object.h"
#include "platform/render/GpuObject.h"
#include "platform/render/ShaderProperties.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// Render queue values.
namespace RenderQueue {
inline constexpr int Background = 1000;
inline constexpr int Geometry = 2000;
inline constexpr int AlphaTest = 2450;
inline constexpr int Transparent = 3000;
inline constexpr int Overlay = 4000;
// Queues above this are drawn back to front.
inline constexpr int LastOpaque = 2500;
}  // namespace RenderQueue

// Inputs the renderer fills for every draw.
enum class BuiltinUniform {
    ObjectToWorld,    // mat4 _ObjectToWorld
    WorldToObject,    // mat4 _WorldToObject
    MatrixV,          // mat4 _MatrixV
    MatrixP,          // mat4 _MatrixP
    MatrixVP,         // mat4 _MatrixVP
    MatrixMVP,        // mat4 _MatrixMVP
    CameraPosition,   // vec4 _WorldSpaceCameraPos (w = 1)
    LightDirection,   // vec4 _LightDirection: world direction towards the light (w = 0)
    LightColor,       // vec4 _LightColor: colour times intensity; zero without a light
    AmbientColor,     // vec4 _AmbientColor
    Time,             // vec4 _Time: (t / 20, t, 2t, 3t), t = seconds of game time
    Count
};
const char* BuiltinUniformName(BuiltinUniform u);

struct ShaderPropertyDecl {
    std::string name;
    int id = -1;
    PropertyType type = PropertyType::Float;
    Vector4 defaultValue{0.0f};
    std::string defaultTexture;  // for textures: white, black, clear, gray or bump
};

struct ShaderPass {
    std::string name;
    RenderState state;
    std::string vertexSource;    // with the common part and a line directive, no built-ins
    std::string fragmentSource;
};

// How one input of a built program is fed.
struct UniformBinding {
    enum class Source { Value, TexelSize, ScaleOffset };
    int propertyId = -1;
    UniformType type = UniformType::Float;
    int location = -1;
    int unit = -1;  // texture unit of a sampler
    int arraySize = 1;
    Source source = Source::Value;
};

struct PassProgram {
    OwnedProgram gpu;  // an empty handle when the build failed
    std::uint32_t Id() const { return gpu.Get(); }
    bool failed = false;
    std::vector<UniformBinding> bindings;
    int builtins[static_cast<int>(BuiltinUniform::Count)];
};

class Shader : public Object {
public:
    ~Shader() override;

    // The shader of that name, loaded once and cached. Returns null and logs an error naming the
    // shader and the file when it is missing, malformed, or does not build on the device.
    static std::shared_ptr<Shader> Find(const std::string& name);
    // As Find, but throws that error (a ContentError naming the file) instead of logging it.
    static std::shared_ptr<Shader> Load(const std::string& name);
    // Parses shader text; throws ContentError naming `origin` and the line on bad text.
    static std::shared_ptr<Shader> Parse(const std::string& name, const std::string& text, const std::string& origin);
    // Reads and parses a file; throws ContentError naming the file when it is missing or bad.
    static std::shared_ptr<Shader> LoadFile(const std::string& path, const std::string& name);
    // The file Find reads for a name.
    static std::string PathFor(const std::string& name);
    static void ClearCache();

    // Global inputs (see ShaderProperties.h).
    static void SetGlobalFloat(const std::string& name, float v) { ShaderGlobals::SetFloat(name, v); }
    static void SetGlobalColor(const std::string& name, const Color& c) { ShaderGlobals::SetColor(name, c); }
    static void SetGlobalVector(const std::string& name, const Vector4& v) { ShaderGlobals::SetVector(name, v); }
    static void SetGlobalTexture(const std::string& name, std::shared_ptr<Texture> t) {
        ShaderGlobals::SetTexture(name, std::move(t));
    }
    static int PropertyToID(const std::string& name) { return Engine::PropertyToID(name); }

    int PassCount() const { return static_cast<int>(_passes.size()); }
    const ShaderPass& Pass(int index) const { return _passes.at(static_cast<size_t>(index)); }
    int RenderQueue() const { return _renderQueue; }
    // The tag's value, or "" when the shader has no such tag.
    std::string Tag(const std::string& key) const;
    const std::vector<ShaderPropertyDecl>& Properties() const { return _properties; }
    const ShaderPropertyDecl* FindProperty(int id) const;

    // Builds every pass on the current device now. Returns false with the message in `error`.
    // Without a device there is nothing to build and it returns true.
    bool Build(std::string* error = nullptr);
    // The built program of a pass on the current device (built at first use); null when there
    // is no device or the pass failed to build (the failure is logged once).
    const PassProgram* Program(int pass);

private:
    Shader() = default;
    friend class ShaderParser;
    void DropPrograms();

    std::vector<ShaderPass> _passes;
    std::vector<ShaderPropertyDecl> _properties;
    std::map<std::string, std::string> _tags;
    int _renderQueue = RenderQueue::Geometry;
    std::string _origin;
    std::vector<PassProgram> _programs;
    std::string _buildError;  // first failure of the last build on the current device
    bool _reportedFailure = false;
};

}  // namespace Engine
