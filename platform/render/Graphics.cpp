/*
 * Draws at once with a shader pass: full-target blits, single sub-meshes and clears. Blit and
 * DrawMesh share one sequence: apply the pass state, make its program current, then set the
 * built-in uniforms and the material's inputs. Inputs are looked up in the material, then the
 * shader globals, then the shader's declared defaults. The shader time, the shared copy material
 * and the cached 1 x 1 textures last between calls.
 */
#include "platform/render/Graphics.h"

#include "platform/base/Log.h"
#include "platform/geometry/Mesh.h"
#include "platform/render/Device.h"
#include "platform/render/Material.h"
#include "platform/render/MeshGpu.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

#include <glm/gtc/type_ptr.hpp>

#include <map>
#include <vector>

namespace Engine::Graphics {
namespace {

float g_time = 0.0f;

// The plain copy: samples the source with its scale and offset, writes it unchanged.
const char* const kCopyShader = R"(@shader Hidden/BlitCopy
@property _MainTex texture white
@pass
@cull off
@ztest always
@zwrite off
@vertex
uniform vec4 _MainTex_ST;
out vec2 uv;
void main() {
    uv = inTexCoord * _MainTex_ST.xy + _MainTex_ST.zw;
    gl_Position = _MatrixMVP * vec4(inPosition, 1.0);
}
@fragment
uniform sampler2D _MainTex;
in vec2 uv;
out vec4 fragColor;
void main() { fragColor = texture(_MainTex, uv); }
)";

// Parsed on first use, then kept. Callers share the one material, so a scale, offset or texture
// left on it carries over to the next copy unless it is set again.
Material& CopyMaterial() {
    static std::shared_ptr<Material> material = [] {
        auto shader = Shader::Parse("Hidden/BlitCopy", kCopyShader, "built-in copy shader");
        return std::make_shared<Material>(shader);
    }();
    return *material;
}

// The first match wins. A declared default is built in scratch, so the result may point there and
// holds only until the next call with the same scratch. Null means the input is neither set nor
// declared.
const PropertyValue* Resolve(const Material& material, const Shader& shader, int id, PropertyValue& scratch) {
    if (const PropertyValue* v = material.Properties().Find(id)) return v;
    if (const PropertyValue* v = ShaderGlobals::Block().Find(id)) return v;
    if (const ShaderPropertyDecl* d = shader.FindProperty(id)) {
        scratch = PropertyValue{};
        scratch.type = d->type;
        scratch.value = d->defaultValue;
        return &scratch;
    }
    return nullptr;
}

// Falls back when the value is missing, of another type, or has a null texture. The shader's
// declaration then names the default: white for _MainTex of the copy shader. An input not declared
// as a texture gets transparent black.
std::shared_ptr<Texture> TextureFor(const PropertyValue* v, const Shader& shader, int id) {
    if (v && v->type == PropertyType::Texture && v->texture) return v->texture;
    const ShaderPropertyDecl* d = shader.FindProperty(id);
    return DefaultTexture(d && d->type == PropertyType::Texture ? d->defaultTexture : "clear");
}

// The stored type decides the conversion: outside gamma space a Color has x, y and z made linear
// and keeps its alpha in w, while a Vector or Float passes unchanged.
Vector4 AsShaderValue(const PropertyValue& v) {
    if (v.type != PropertyType::Color || RenderSettings::GetColorSpace() == ColorSpace::Gamma) return v.value;
    return {SrgbToLinear(v.value.x), SrgbToLinear(v.value.y), SrgbToLinear(v.value.z), v.value.w};
}

void BindInputs(Device& device, const PassProgram& program, const Material& material, const Shader& shader) {
    // One scratch is enough, as each resolved value is used up before the next Resolve call.
    PropertyValue scratch;
    // Bringing a texture up to date (upload, sampler state) binds it on the active unit, which
    // would replace what an earlier input bound there: every texture is made ready first.
    std::vector<std::uint32_t> textures;
    for (const UniformBinding& b : program.bindings)
        if (b.source == UniformBinding::Source::Value && b.type == UniformType::Sampler2D)
            textures.push_back(TextureFor(Resolve(material, shader, b.propertyId, scratch), shader, b.propertyId)->GpuTexture());
    // Steps through textures in the order the first loop filled it, so both loops must select
    // samplers by the same test. With bindings colour, sampler A, float, sampler B, A takes index
    // 0 and B index 1.
    size_t nextTexture = 0;
    for (const UniformBinding& b : program.bindings) {
        const PropertyValue* v = Resolve(material, shader, b.propertyId, scratch);
        switch (b.source) {
            case UniformBinding::Source::TexelSize: {
                Vector4 size = TextureFor(v, shader, b.propertyId)->TexelSize();
                device.SetUniformFloats(b.location, UniformType::Vec4, glm::value_ptr(size));
                break;
            }
            case UniformBinding::Source::ScaleOffset: {
                Vector4 st = v && v->type == PropertyType::Texture ? v->scaleOffset : Vector4(1, 1, 0, 0);
                device.SetUniformFloats(b.location, UniformType::Vec4, glm::value_ptr(st));
                break;
            }
            case UniformBinding::Source::Value:
                if (b.type == UniformType::Sampler2D) {
                    device.BindTexture(b.unit, textures[nextTexture++]);
                } else if (b.type != UniformType::Mat4) {
                    Vector4 value = v ? AsShaderValue(*v) : Vector4(0.0f);
                    device.SetUniformFloats(b.location, b.type, glm::value_ptr(value));
                }
                break;
        }
    }
}

// A negative location marks a built-in this program does not take, so SetBuiltins can offer the
// same full set to every program.
void SetMatrix(Device& device, const PassProgram& p, BuiltinUniform u, const Matrix4x4& m) {
    int location = p.builtins[static_cast<int>(u)];
    if (location >= 0) device.SetUniformFloats(location, UniformType::Mat4, glm::value_ptr(m));
}

void SetVector(Device& device, const PassProgram& p, BuiltinUniform u, const Vector4& v) {
    int location = p.builtins[static_cast<int>(u)];
    if (location >= 0) device.SetUniformFloats(location, UniformType::Vec4, glm::value_ptr(v));
}

// Products read right to left: object to world, then view, then projection. The camera position
// has w = 1 as a point; the light direction has w = 0, so a translation cannot shift it.
void SetBuiltins(Device& device, const PassProgram& p, const Matrix4x4& objectToWorld, const DrawContext& c) {
    Matrix4x4 vp = c.projection * c.view;
    SetMatrix(device, p, BuiltinUniform::ObjectToWorld, objectToWorld);
    SetMatrix(device, p, BuiltinUniform::WorldToObject, glm::inverse(objectToWorld));
    SetMatrix(device, p, BuiltinUniform::MatrixV, c.view);
    SetMatrix(device, p, BuiltinUniform::MatrixP, c.projection);
    SetMatrix(device, p, BuiltinUniform::MatrixVP, vp);
    SetMatrix(device, p, BuiltinUniform::MatrixMVP, vp * objectToWorld);
    SetVector(device, p, BuiltinUniform::CameraPosition, Vector4(c.cameraPosition, 1.0f));
    SetVector(device, p, BuiltinUniform::LightDirection, Vector4(c.lightDirection, 0.0f));
    SetVector(device, p, BuiltinUniform::LightColor, Vector4(c.lightColor.r, c.lightColor.g, c.lightColor.b, c.lightColor.a));
    SetVector(device, p, BuiltinUniform::AmbientColor, Vector4(c.ambient.r, c.ambient.g, c.ambient.b, c.ambient.a));
    // At 10 seconds the shader sees (0.5, 10, 20, 30).
    SetVector(device, p, BuiltinUniform::Time, Vector4(g_time / 20.0f, g_time, g_time * 2.0f, g_time * 3.0f));
}

// Identity matrices leave the quad's corners where they are, and the default context gives no
// light or ambient. A pass without a program is skipped, so later passes of the same blit still
// draw.
void DrawFullscreenPass(Device& device, Material& material, int pass) {
    Shader& shader = *material.GetShader();
    const PassProgram* program = shader.Program(pass);
    if (!program) return;
    device.ApplyState(shader.Pass(pass).state);
    device.UseProgram(program->Id());
    SetBuiltins(device, *program, Matrix4x4(1.0f), DrawContext{});
    BindInputs(device, *program, material, shader);
    device.DrawFullscreenQuad();
}

}  // namespace

void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& dest) {
    Blit(source, dest, Vector2(1.0f), Vector2(0.0f));
}

// Both values are set on each call because the copy material is shared. Blitting to another
// texture with scale (0.5, 1) and offset (0.5, 0) maps u from 0..1 to 0.5..1, half of the source.
void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& dest, const Vector2& scale,
          const Vector2& offset) {
    Material& copy = CopyMaterial();
    copy.SetTextureScale("_MainTex", scale);
    copy.SetTextureOffset("_MainTex", offset);
    Blit(source, dest, copy, -1);
    copy.SetMainTexture(nullptr);  // the shared copy material keeps no texture alive
}

// The material's _MainTex and the active target are set before the device and pass checks, so they
// stay changed even when nothing is drawn.
void Blit(const std::shared_ptr<Texture>& source, const std::shared_ptr<RenderTexture>& dest, Material& material,
          int pass) {
    Device* device = Device::Current();
    if (source && dest && source.get() == dest.get()) {
        // Reading and writing one texture in a draw is undefined; go through a copy.
        auto temp = RenderTexture::GetTemporary(dest->Descriptor());
        Blit(source, temp);
        Blit(temp, dest, material, pass);
        // Released only now: the second blit has read temp and made dest the active target in its
        // place.
        RenderTexture::ReleaseTemporary(temp);
        return;
    }
    material.SetMainTexture(source);
    RenderTexture::SetActive(dest);
    if (!device) return;
    Shader& shader = *material.GetShader();
    if (pass >= shader.PassCount()) {
        Log::Error("Graphics::Blit: material \"{}\" has no pass {}", material.Name(), pass);
        return;
    }
    if (pass >= 0) {
        DrawFullscreenPass(*device, material, pass);
    } else {
        for (int p = 0; p < shader.PassCount(); ++p) DrawFullscreenPass(*device, material, p);
    }
    if (dest) dest->OnRenderedInto();
}

// The checks come before ApplyState, so a false return has set no pass state. Values come from the
// material but declared defaults from the shader argument, which need not be the material's own.
// Binding the target and calling OnRenderedInto are left to the caller.
bool DrawMesh(Mesh& mesh, int subMesh, const Material& material, Shader& shader, int pass,
              const Matrix4x4& objectToWorld, const DrawContext& context) {
    if (subMesh < 0 || subMesh >= mesh.SubMeshCount()) return false;
    const MeshGpu* gpu = EnsureMeshGpu(mesh);  // null without a device
    if (!gpu) return false;
    Device& device = Device::Active();
    const PassProgram* program = shader.Program(pass);
    if (!program) return false;
    std::uint32_t count = static_cast<std::uint32_t>(mesh.GetTriangles(subMesh).size());
    if (count == 0) return false;
    device.ApplyState(shader.Pass(pass).state);
    device.UseProgram(program->Id());
    SetBuiltins(device, *program, objectToWorld, context);
    BindInputs(device, *program, material, shader);
    device.DrawTriangles(gpu->handles, gpu->subMeshStart[static_cast<size_t>(subMesh)], count);
    return true;
}

// Binds the active target first so that the clear lands there; a render texture is told of its new
// contents only after the clear.
void ClearRenderTarget(bool clearDepth, bool clearColor, const Color& color, float depth) {
    ActiveTarget target = RenderTexture::BindActiveTarget();
    if (!target.bound) return;  // also without a device
    Device::Active().Clear(clearColor, color, clearDepth, depth);
    if (auto active = RenderTexture::GetActive()) active->OnRenderedInto();
}

// Built once per name and shared by all callers, so a change to the returned texture shows
// everywhere. "clear" has no branch of its own: it and unknown names keep the transparent black
// set first.
std::shared_ptr<Texture2D> DefaultTexture(const std::string& name) {
    static std::map<std::string, std::shared_ptr<Texture2D>> textures;
    auto& texture = textures[name];
    if (texture) return texture;
    Color c(0, 0, 0, 0);
    if (name == "white") c = Color(1, 1, 1, 1);
    else if (name == "black") c = Color(0, 0, 0, 1);
    else if (name == "gray") c = Color(0.5f, 0.5f, 0.5f, 1);
    else if (name == "bump") c = Color(0.5f, 0.5f, 1, 1);
    texture = std::make_shared<Texture2D>(1, 1, PixelFormat::RGBA8, false, true);
    texture->SetName(name);
    texture->SetPixel(0, 0, c);
    texture->SetFilter(FilterMode::Point);
    texture->Apply();
    return texture;
}

void SetShaderTime(float seconds) { g_time = seconds; }
float ShaderTime() { return g_time; }

}  // namespace Engine::Graphics
