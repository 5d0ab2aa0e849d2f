/*
 * Finds, loads and caches content assets by a path without extension below the Resources folder.
 * Load looks in the cache, asks the typed loaders, then picks a file and the loader for its
 * extension. LoadAsync starts no thread: it queues a request that Poll finishes in a later frame,
 * or that Asset() finishes on the spot, both through Load. Install puts Poll into the runtime's
 * frame and lets SceneBuilder resolve asset references through the same Load, so they share one
 * cache.
 */
#include "platform/io/Resources.h"

#include "platform/base/Log.h"
#include "platform/io/DataFolders.h"
#include "platform/io/Files.h"
#include "platform/scene/Component.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneBuilder.h"
#include "platform/scene/SceneTypes.h"

#include <filesystem>
#include <map>
#include <unordered_map>

namespace Engine {
namespace {

struct State {
    std::map<std::string, Resources::Loader> loaders;  // by extension, ".png"
    std::unordered_map<std::string, std::shared_ptr<Object>> cache;
    std::vector<std::shared_ptr<ResourceRequest>> pending;
    std::vector<Resources::TypedLoader> typedLoaders;
};

State& S() {
    static State s;
    return s;
}

std::uint64_t CurrentFrame() { return Runtime::HasCurrent() ? Runtime::Current().Time().frameCount : 0; }

std::shared_ptr<Object> LoadText(const std::string& file, const std::string& name) {
    auto text = Files::ReadText(file);
    if (!text) throw ContentError(file, "cannot read the file");
    auto asset = std::make_shared<TextAsset>();
    asset->text = std::move(*text);
    asset->SetName(name);
    return asset;
}

std::shared_ptr<Object> LoadJson(const std::string& file, const std::string& name) {
    auto doc = SceneBuilder::ReadFile(file);
    std::string kind = doc.is_object() && doc.contains("kind") && doc.at("kind").is_string() ? doc.at("kind").get<std::string>() : "";
    std::shared_ptr<Object> asset;
    if (kind == "template") {
        ProjectSettings fallback;
        const ProjectSettings& settings = Runtime::HasCurrent() ? Runtime::Current().Settings() : fallback;
        asset = SceneBuilder::BuildTemplate(doc, file, settings);
    } else if (kind == "asset") {
        asset = SceneBuilder::BuildAsset(doc, file);
        if (asset->Name().empty()) asset->SetName(name);
        return asset;
    } else {
        return LoadText(file, name);  // plain JSON data is text
    }
    return asset;
}

// The file for a resource path: the first extension that exists, in a fixed order.
std::string FindFile(const std::string& path, std::string& extension) {
    // An absolute path would make Join drop the root. Any ".." is refused wherever it stands, so a
    // name like "a..b" finds nothing either.
    if (path.empty() || path.find("..") != std::string::npos || path[0] == '/') return "";
    std::string base = Files::Join(Resources::Root(), path);
    static const char* const known[] = {".json", ".txt", ".png", ".obj", ".wav", ".ogg", ".csv", ".bytes"};
    // With both logo.json and logo.png present, "logo" gives the JSON file.
    for (const char* ext : known) {
        if (Files::Exists(base + ext)) {
            extension = ext;
            return base + ext;
        }
    }
    for (const auto& [ext, loader] : S().loaders) {
        if (Files::Exists(base + ext)) {
            extension = ext;
            return base + ext;
        }
    }
    return "";
}

bool Fits(const std::shared_ptr<Object>& asset, const TypeInfo* type) {
    if (!asset) return false;
    if (!type) return true;
    const TypeInfo* actual = FindTypeInfo(typeid(*asset));
    return actual && actual->IsA(*type);
}

}  // namespace

std::string Resources::Root() { return Files::Join(DataFolders::ContentPath(), "Resources"); }

void Resources::RegisterLoader(const std::string& extension, Loader loader) { S().loaders[extension] = std::move(loader); }

void Resources::RegisterTypedLoader(TypedLoader loader) { S().typedLoaders.push_back(std::move(loader)); }

std::shared_ptr<Object> Resources::Load(const std::string& path, const TypeInfo* type) {
    bool wantText = type && type->id == typeid(TextAsset);
    // One JSON file can be cached twice, as raw text and as a built asset. The key leaves out the
    // type, so a hit is checked against the type asked for.
    std::string key = (wantText ? "text:" : "asset:") + path;
    if (auto it = S().cache.find(key); it != S().cache.end()) return Fits(it->second, type) ? it->second : nullptr;
    if (!wantText) {
        // The first typed loader that returns an asset ends the search, even when its type does
        // not fit; its result is not cached here.
        for (const auto& loader : S().typedLoaders)
            if (auto asset = loader(path, type)) return Fits(asset, type) ? asset : nullptr;
    }
    std::string extension;
    std::string file = FindFile(path, extension);
    if (file.empty()) return nullptr;
    std::string name = std::filesystem::path(path).filename().string();
    std::shared_ptr<Object> asset;
    if (wantText || extension == ".txt" || extension == ".csv" || extension == ".bytes") {
        asset = LoadText(file, name);
    } else if (extension == ".json") {
        asset = LoadJson(file, name);
    } else if (auto it = S().loaders.find(extension); it != S().loaders.end()) {
        asset = it->second(file, name);
    } else {
        return nullptr;  // a file kind nothing can load (its module is not linked in)
    }
    if (asset && asset->Name().empty()) asset->SetName(name);
    // Cached before the type check, so a request with the wrong type still saves the next load. A
    // null from a registered loader is stored too and lasts until ClearCache.
    S().cache[key] = asset;
    return Fits(asset, type) ? asset : nullptr;
}

std::shared_ptr<ResourceRequest> Resources::LoadAsync(const std::string& path, const TypeInfo* type) {
    auto request = std::make_shared<ResourceRequest>();
    request->_path = path;
    request->_type = type;
    request->_frameMade = CurrentFrame();
    S().pending.push_back(request);
    return request;
}

void ResourceRequest::Complete() {
    if (_done) return;
    // Load may throw ContentError; here a failure becomes a log line and a null asset, and the
    // request still counts as done.
    try {
        _asset = Resources::Load(_path, _type);
    } catch (const std::exception& e) {
        Log::Error(e.what());
        _asset = nullptr;
    }
    // Set before the event, so a handler that calls Asset() gets the result instead of raising the
    // event again.
    _done = true;
    _completed.Raise(*this);
}

std::shared_ptr<Object> ResourceRequest::Asset() {
    Complete();
    return _asset;
}

void Resources::Poll() {
    std::uint64_t frame = CurrentFrame();
    // Handlers may call LoadAsync while requests complete, so the loop runs over a list taken out
    // of the shared state.
    auto pending = std::move(S().pending);
    S().pending.clear();
    for (auto& r : pending) {
        if (r->_done) continue;
        // A request made in frame 10 waits until frame 11, which leaves its caller time to attach
        // a handler. Without a runtime no frames pass, so it completes at once.
        if (frame > r->_frameMade || !Runtime::HasCurrent())
            r->Complete();
        else
            S().pending.push_back(r);
    }
}

size_t Resources::PendingRequests() { return S().pending.size(); }

void Resources::ClearCache() { S().cache.clear(); }

int Resources::Install(Runtime& runtime) {
    RegisterIoTypes();
    SceneBuilder::SetAssetResolver([](const std::string& path, const TypeInfo* expected) {
        // A component-typed field names a template: the builder takes its component.
        const TypeInfo* component = FindTypeInfo(typeid(Component));
        if (expected && component && expected->IsA(*component)) return Resources::Load(path, nullptr);
        return Resources::Load(path, expected);
    });
    // A second Install for the same runtime returns the system already there, so Poll is not added
    // twice.
    if (int installed = runtime.FindSystem(FrameSlots::ResourcePolling)) return installed;
    return runtime.AddSystem(FrameSlots::ResourcePolling, [] { Resources::Poll(); });
}

void RegisterIoTypes() {
    RegisterSceneTypes();
    TypeRegistry::Instance().RegisterModule("Engine.IO", [](TypeRegistry& r) {
        r.Register<TextAsset>("Engine.TextAsset").Base<Object>().Field("text", &TextAsset::text);
    });
}

}  // namespace Engine
