#pragma once
// The resource folders: assets loaded by path relative to content/Resources, with forward slashes
// and without the file extension ("Levels/LevelWrap_0"). A missing path, or an asset of another
// type than asked for, gives null (no error); a broken file is an error that names it.
//
// Files by extension: .json holds a template ("kind": "template") or a data asset ("kind": "asset");
// .txt and, when a text asset is asked for, any file is a TextAsset; other modules add loaders
// (.png textures, .obj meshes, .wav/.ogg clips). Loaded assets are shared: loading a path twice
// gives the same object.
//
// Asynchronous requests complete in a later frame than the one that made them (never inside the
// call), when the frame polls them; reading Asset() before that completes the load at once.
#include "platform/base/Event.h"
#include "platform/base/Object.h"
#include "platform/base/Reflection.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Runtime;

// A text file as an asset; its name is the file's name without the extension.
class TextAsset : public Object {
public:
    std::string text;
};

class ResourceRequest {
public:
    bool IsDone() const { return _done; }
    float Progress() const { return _done ? 1.0f : 0.0f; }
    // The asset (null when nothing was loaded); completes the load first when it is not done.
    std::shared_ptr<Object> Asset();
    Event<ResourceRequest&>& Completed() { return _completed; }
    const std::string& Path() const { return _path; }

private:
    friend class Resources;
    std::string _path;
    const TypeInfo* _type = nullptr;
    std::uint64_t _frameMade = 0;
    bool _done = false;
    std::shared_ptr<Object> _asset;
    Event<ResourceRequest&> _completed;
    void Complete();
};

class Resources {
public:
    // Loads the file at `file` (full path); `name` is the asset's name.
    using Loader = std::function<std::shared_ptr<Object>(const std::string& file, const std::string& name)>;
    static void RegisterLoader(const std::string& extension, Loader loader);
    // A loader asked first, with the path and the expected type; it answers null for what it
    // does not serve (the render assets: meshes, textures, materials, shaders).
    using TypedLoader = std::function<std::shared_ptr<Object>(const std::string& path, const TypeInfo* expected)>;
    static void RegisterTypedLoader(TypedLoader loader);

    static std::shared_ptr<Object> Load(const std::string& path, const TypeInfo* type = nullptr);
    template <typename T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::dynamic_pointer_cast<T>(Load(path, FindTypeInfo(typeid(T))));
    }
    static std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path, const TypeInfo* type = nullptr);
    template <typename T>
    static std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path) {
        return LoadAsync(path, FindTypeInfo(typeid(T)));
    }

    // Completes the requests made before the current frame; the frame calls it once per frame.
    static void Poll();
    static size_t PendingRequests();
    static void ClearCache();
    static std::string Root();

    // Hooks the resource folders into a runtime (polling every frame at FrameSlots::ResourcePolling,
    // {"asset": path} references in scenes and templates) and registers the io types. Returns the
    // polling system's id (the same one when the runtime has it already).
    static int Install(Runtime& runtime);
};

void RegisterIoTypes();

}  // namespace Engine
