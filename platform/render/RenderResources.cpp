/*
 * Turns resource paths into shared engine objects: primitive meshes, shaders, and assets read from
 * files under the content root. Load picks the candidate file types that suit the expected type,
 * looks each one up in the cache, and otherwise reads the first file that exists and caches the
 * result. Material files lead back into Load for their textures, so one call can add several cache
 * entries. Errors in the JSON files are thrown as ContentError with the file and key in the
 * message, and nested failures are rethrown with the place that referred to them.
 */
#include "platform/render/RenderResources.h"

#include "platform/base/Errors.h"
#include "platform/base/JsonText.h"
#include "platform/base/Reflection.h"
#include "platform/geometry/Mesh.h"
#include "platform/geometry/Primitives.h"
#include "platform/render/Material.h"
#include "platform/render/RenderAssets.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/RenderTypes.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/render/Shader.h"
#include "platform/render/Texture.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <sstream>

namespace Engine::RenderResources {
namespace {

// Keyed by the resolved file name including its extension, so the same resource path under another
// root or with another type is a separate entry. The shared pointers keep each asset alive until
// ClearCache.
std::map<std::string, std::shared_ptr<Object>>& Cache() {
    static std::map<std::string, std::shared_ptr<Object>> cache;
    return cache;
}

std::string ResourceFile(const std::string& path, const char* extension) {
    return RenderAssets::Resolve("Resources/" + path + extension);
}

bool Exists(const std::string& file) { return static_cast<bool>(std::ifstream(file)); }

nlohmann::json ReadJson(const std::string& file) {
    if (!Exists(file)) throw ContentError(file, "file not found");
    return SceneBuilder::ReadFile(file);
}

// A number of the type, finite and in range, or an error naming `where`.
template <typename T>
T Number(const nlohmann::json& j, const std::string& where) {
    ReadContext ctx(where);
    return ReadNumber<T>(j, ctx);
}

// Components the list leaves out keep the defaults 0, 0, 0, 1: [2] becomes (2, 0, 0, 1), and a
// colour of three numbers gets alpha 1. Callers set the minimum length; more than four is an error
// for all of them.
Vector4 Numbers(const nlohmann::json& j, size_t minimum, const std::string& where) {
    if (!j.is_array() || j.size() < minimum || j.size() > 4) throw ContentError(where, "expected a list of numbers");
    Vector4 v(0.0f, 0.0f, 0.0f, 1.0f);
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) throw ContentError(where, "expected a list of numbers");
        v[static_cast<int>(i)] = Number<float>(j[i], where + "[" + std::to_string(i) + "]");
    }
    return v;
}

// Calls f with the name, the value and a location such as "file: floats.name" for error messages.
// A missing section is allowed, but one that is present must be an object, so null is refused.
template <typename F>
void Each(const nlohmann::json& doc, const char* key, const std::string& file, F f) {
    if (!doc.contains(key)) return;
    const auto& section = doc.at(key);
    if (!section.is_object()) throw ContentError(file + ": " + key, "expected an object of properties");
    for (auto it = section.begin(); it != section.end(); ++it) f(it.key(), it.value(), file + ": " + key + "." + it.key());
}

// Passing the Texture base type lets a material name either an image or a render texture. At the
// same path the .png is found first, because Load tries it first.
std::shared_ptr<Texture> LoadTexture(const std::string& path) {
    auto object = Load(path, &TypeOf<Texture>());
    return std::dynamic_pointer_cast<Texture>(object);
}

// The fallback covers only a missing key. A value that is not a string, or a string not in names,
// throws, so a misspelt setting does not silently become the default.
template <typename E>
E Named(const nlohmann::json& doc, const char* key, const std::map<std::string, E>& names, E fallback,
        const std::string& file) {
    if (!doc.contains(key)) return fallback;
    const auto& v = doc.at(key);
    auto it = v.is_string() ? names.find(v.get<std::string>()) : names.end();
    if (it == names.end()) throw ContentError(file + ": " + key, "unknown value " + v.dump());
    return it->second;
}

}  // namespace

// Builds the material on its shader first, then applies the optional sections. An exception at any
// point abandons the half-filled material, and Load then caches nothing for it.
std::shared_ptr<Material> LoadMaterialFile(const std::string& file) {
    nlohmann::json doc = ReadJson(file);
    if (!doc.is_object() || !doc.contains("shader") || !doc.at("shader").is_string())
        throw ContentError(file + ": shader", "a material needs the name of its shader");
    const std::string shaderName = doc.at("shader").get<std::string>();
    std::shared_ptr<Shader> shader;
    try {
        shader = Shader::Load(shaderName);
    } catch (const ContentError& e) {
        // Rethrown so that the message names the material file as well as the shader's own
        // problem.
        throw ContentError(file + ": shader", "the shader \"" + shaderName + "\" cannot be used: " + e.what());
    }
    auto material = std::make_shared<Material>(shader);
    if (doc.contains("renderQueue")) material->SetRenderQueue(Number<int>(doc.at("renderQueue"), file + ": renderQueue"));
    Each(doc, "floats", file, [&](const std::string& name, const nlohmann::json& v, const std::string& where) {
        material->SetFloat(name, Number<float>(v, where));
    });
    Each(doc, "colors", file, [&](const std::string& name, const nlohmann::json& v, const std::string& where) {
        Vector4 c = Numbers(v, 3, where);
        material->SetColor(name, Color(c.x, c.y, c.z, c.w));
    });
    Each(doc, "vectors", file, [&](const std::string& name, const nlohmann::json& v, const std::string& where) {
        material->SetVector(name, Numbers(v, 1, where));
    });
    Each(doc, "textures", file, [&](const std::string& name, const nlohmann::json& v, const std::string& where) {
        // An explicit null sets the property to no texture, while leaving the name out makes no
        // call for it.
        if (v.is_null()) return material->SetTexture(name, nullptr);
        if (!v.is_string()) throw ContentError(where, "expected the resource path of a texture");
        std::shared_ptr<Texture> texture;
        try {
            texture = LoadTexture(v.get<std::string>());
        } catch (const ContentError& e) {
            throw ContentError(where, "cannot load \"" + v.get<std::string>() + "\": " + e.what());
        }
        material->SetTexture(name, texture);
    });
    Each(doc, "textureScale", file, [&](const std::string& name, const nlohmann::json& v, const std::string& where) {
        Vector4 s = Numbers(v, 2, where);
        material->SetTextureScale(name, Vector2(s.x, s.y));
    });
    Each(doc, "textureOffset", file, [&](const std::string& name, const nlohmann::json& v, const std::string& where) {
        Vector4 o = Numbers(v, 2, where);
        material->SetTextureOffset(name, Vector2(o.x, o.y));
    });
    return material;
}

std::shared_ptr<RenderTexture> LoadRenderTextureFile(const std::string& file) {
    nlohmann::json doc = ReadJson(file);
    if (!doc.is_object()) throw ContentError(file, "expected an object");
    // The JSON library keeps signed and unsigned integers apart, so each is tested in its own
    // 64-bit type before the narrowing to int. 512 passes; 0, -4, 8193 and 512.0 throw.
    auto size = [&](const char* key, int fallback) {
        if (!doc.contains(key)) return fallback;
        const auto& v = doc.at(key);
        bool fits = v.is_number_unsigned() ? v.get<std::uint64_t>() >= 1 && v.get<std::uint64_t>() <= 8192
                                           : v.is_number_integer() && v.get<std::int64_t>() >= 1 && v.get<std::int64_t>() <= 8192;
        if (!fits) throw ContentError(file + ": " + key, "expected a whole number from 1 to 8192");
        return v.get<int>();
    };
    RenderTextureDescriptor d;
    d.width = size("width", 256);
    d.height = size("height", 256);
    d.depthBufferBits = doc.contains("depth") ? size("depth", 0) : 0;
    d.colorFormat = Named<RenderTextureFormat>(
        doc, "format", {{"RGBA8", RenderTextureFormat::RGBA8}, {"RGBAFloat", RenderTextureFormat::RGBAFloat},
                        {"RGHalf", RenderTextureFormat::RGHalf}, {"Default", RenderTextureFormat::Default}},
        RenderTextureFormat::Default, file);
    d.readWrite = Named<RenderTextureReadWrite>(
        doc, "colorSpace", {{"Default", RenderTextureReadWrite::Default}, {"Linear", RenderTextureReadWrite::Linear},
                            {"sRGB", RenderTextureReadWrite::sRGB}},
        RenderTextureReadWrite::Default, file);
    auto rt = std::make_shared<RenderTexture>(d);
    rt->SetWrapMode(Named<TextureWrapMode>(doc, "wrapMode", {{"Clamp", TextureWrapMode::Clamp},
                                                             {"Repeat", TextureWrapMode::Repeat},
                                                             {"Mirror", TextureWrapMode::Mirror}},
                                           TextureWrapMode::Clamp, file));
    rt->SetFilter(Named<FilterMode>(doc, "filterMode", {{"Point", FilterMode::Point}, {"Bilinear", FilterMode::Bilinear},
                                                        {"Trilinear", FilterMode::Trilinear}},
                                    FilterMode::Bilinear, file));
    return rt;
}

// A null expected type, or Object itself, accepts any of the file types below. In that case a path
// without a file gives null, while a narrower type with matching candidates throws.
std::shared_ptr<Object> Load(const std::string& path, const TypeInfo* expected) {
    RegisterRenderTypes();
    auto is = [&](const TypeInfo& t) { return expected && expected->IsA(t); };
    const bool any = !expected || expected == &TypeOf<Object>();
    std::string kind;
    std::string file;
    // The prefix is 11 characters long, so "Primitives/Cube" looks up "Cube". These meshes come
    // from SharedPrimitiveMesh and bypass the cache here.
    if ((any || is(TypeOf<Mesh>())) && path.rfind("Primitives/", 0) == 0) {
        PrimitiveType type;
        if (!PrimitiveTypeFromName(path.substr(11), type)) throw ContentError(path, "no such primitive mesh");
        return SharedPrimitiveMesh(type);
    }
    // Shaders are loaded only when asked for by type; a request for any type does not reach them.
    if (is(TypeOf<Shader>())) return Shader::Load(path);
    struct Candidate {
        const TypeInfo& type;
        const char* extension;
    };
    // The order decides between files that share a path: with Rock.obj and Rock.png both present,
    // a request for any type gets the mesh.
    const Candidate candidates[] = {{TypeOf<Mesh>(), ".obj"},
                                    {TypeOf<Texture2D>(), ".png"},
                                    {TypeOf<RenderTexture>(), ".rendertexture"},
                                    {TypeOf<Material>(), ".material"}};
    std::string tried;
    for (const Candidate& c : candidates) {
        // A base type (Engine.Texture, Engine.Object) accepts any file of a type derived from it.
        bool fits = any || c.type.IsA(*expected);
        if (!fits) continue;
        tried += tried.empty() ? c.extension : std::string(" or ") + c.extension;
        std::string f = ResourceFile(path, c.extension);
        // Looked up before the file is tested, so a cached asset is still returned after its file
        // has changed or gone.
        auto cached = Cache().find(f);
        if (cached != Cache().end()) return cached->second;
        if (!Exists(f)) continue;
        std::shared_ptr<Object> asset;
        if (c.extension == std::string(".obj")) asset = Mesh::LoadObj(f);
        else if (c.extension == std::string(".png")) asset = Texture2D::LoadFile(f);
        else if (c.extension == std::string(".rendertexture")) asset = LoadRenderTextureFile(f);
        else asset = LoadMaterialFile(f);
        // The object is named after the last part of the path: "Props/Rock" gives "Rock", and a
        // path without a slash is used whole.
        asset->SetName(path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1));
        // Reached only after a complete load, so a file that failed is read again on the next
        // request.
        Cache().emplace(f, asset);
        return asset;
    }
    if (!tried.empty() && !any)
        throw ContentError(ResourceFile(path, ""), "no " + expected->fullName + " file (" + tried + ") at this path");
    return nullptr;
}

// Drops only the cache's own references: assets held elsewhere stay alive, and a later Load of the
// same file makes a second, separate object.
void ClearCache() { Cache().clear(); }

}  // namespace Engine::RenderResources
