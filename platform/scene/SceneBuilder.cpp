/*
 * Turns parsed content JSON into a hierarchy of template objects or a single asset. Each build
 * entry point checks the file's kind and makes one SceneBuilderDetail, which walks the document,
 * creates components and assets through the type registry and fills their fields through
 * reflection. One ReadContext carries the current JSON path, for error messages, and passes
 * references met in fields back to Defer. Assets are loaded there at once, while ids wait until
 * Finish, since an id may belong to something further down the file. Finish therefore has to run
 * after the whole document is read and before the result is handed out.
 */
#include "platform/scene/SceneBuilder.h"

#include "platform/base/Errors.h"
#include "platform/base/JsonText.h"
#include "platform/math/MathFields.h"
#include "platform/scene/Runtime.h"

#include <fmt/format.h>

#include <algorithm>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <unordered_map>

namespace Engine {
namespace {

// One resolver serves every build in the process. As a function-local static it is constructed on
// first use, so installing it during another file's static initialization also works. It stays
// empty until SetAssetResolver is called, and Defer tests for that.
SceneBuilder::AssetResolver& Resolver() {
    static SceneBuilder::AssetResolver resolver;
    return resolver;
}

// Returned by reference, so that Fields can choose between this and a member of the document
// without copying either.
const nlohmann::json& EmptyObject() {
    static const nlohmann::json empty = nlohmann::json::object();
    return empty;
}

}  // namespace

// One build: ids of the file, and the references waiting for them.
class SceneBuilderDetail {
public:
    SceneBuilderDetail(const std::string& source, const ProjectSettings& settings) : _ctx(source), _settings(settings) {
        // The handler captures this, so a copied or moved build would still send its references to
        // the original. Each entry point keeps its build in one local variable for that reason.
        _ctx.SetResolver([this](const nlohmann::json& ref, const TypeInfo* expected, ReadContext::Assign assign,
                                ReadContext& ctx) { Defer(ref, expected, std::move(assign), ctx); });
    }

    // The object description `j`, at `path` in the file ("objects[2]", "children[0]").
    std::shared_ptr<GameObject> Object(const nlohmann::json& j, const std::string& path, int depth) {
        // Every push is matched by a pop on the successful path only. Fail does not return, so a
        // build that failed leaves its path as it was and is not used again.
        _ctx.PushField(path);
        // Roots come in at depth 1 and each child adds one, so level 256 is accepted and level 257
        // fails. The test runs before anything is created or recursed into, which bounds the stack
        // this function uses.
        if (depth > SceneBuilder::kMaxObjectDepth)
            _ctx.Fail(fmt::format("objects nest deeper than {} levels", SceneBuilder::kMaxObjectDepth));
        // Has to come before OnlyMembers, which asks for member keys and so needs a JSON object.
        if (!j.is_object()) _ctx.Fail("expected an object description {\"name\": ..., \"components\": [...]}");
        OnlyMembers(j, {"name", "id", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"},
                    "an object description");
        std::string name = "GameObject";
        if (j.contains("name")) Read(j, "name", name);
        auto go = GameObject::CreateTemplate(name);
        if (j.contains("id")) Remember(j, go);
        if (j.contains("tag")) {
            std::string tag;
            Read(j, "tag", tag);
            // Read has already popped "tag", so it is pushed again to make an undefined tag report
            // the path of the member and not that of the object.
            _ctx.PushField("tag");
            if (!_settings.HasTag(tag)) _ctx.Fail("the tag \"" + tag + "\" is not defined in the project settings");
            _ctx.PopField();
            go->_tag = tag;
        }
        if (j.contains("layer")) go->SetLayer(Layer(j.at("layer")));
        // Read writes straight into the member, so an object without "active" keeps the value
        // CreateTemplate gave it.
        if (j.contains("active")) Read(j, "active", go->_activeSelf);
        Transform& t = go->GetTransform();
        Vector3 v;
        if (j.contains("position")) t.SetLocalPosition(Read(j, "position", v));
        if (j.contains("rotation")) t.SetLocalEulerAngles(Read(j, "rotation", v));
        if (j.contains("scale")) t.SetLocalScale(Read(j, "scale", v));
        if (j.contains("components")) {
            const auto& list = List(j, "components");
            for (size_t i = 0; i < list.size(); ++i) Component(list[i], *go, fmt::format("components[{}]", i));
        }
        if (j.contains("children")) {
            const auto& list = List(j, "children");
            // The recursive call returns a finished subtree, which is then attached, so children
            // are attached in the order of the list.
            for (size_t i = 0; i < list.size(); ++i) t.AttachChild(Object(list[i], fmt::format("children[{}]", i), depth + 1));
        }
        _ctx.PopField();
        return go;
    }

    std::shared_ptr<Engine::Object> Asset(const nlohmann::json& j) {
        OnlyMembers(j, {"kind", "type", "name", "fields"}, "an asset file");
        const TypeInfo& type = TypeNamed(j, "asset");
        if (!type.factory) _ctx.Fail(type.fullName + " cannot be created");
        auto asset = type.factory();
        if (j.contains("name")) {
            std::string name;
            asset->SetName(Read(j, "name", name));
        }
        Fields(j, *asset);
        return asset;
    }

    // Resolves the references collected while reading, now that every id is known.
    void Finish() {
        // The reading path is gone by now, which is why errors here use the place stored with each
        // reference. The first id that cannot be found ends the build.
        for (auto& p : _pending) {
            auto found = _ids.find(p.id);
            if (found == _ids.end()) throw ContentError(p.where, "no object or component with id \"" + p.id + "\"");
            p.assign(Adapt(found->second, p.expected, p.where));
        }
        _pending.clear();
    }

private:
    // A {"ref": id} waiting for Finish: the id as IdKey wrote it, the type the field wants (null
    // accepts anything), the setter for the field and the JSON path for errors.
    struct Pending {
        std::string id;
        const TypeInfo* expected;
        ReadContext::Assign assign;
        std::string where;
    };

    void Component(const nlohmann::json& j, GameObject& go, const std::string& path) {
        _ctx.PushField(path);
        if (!j.is_object()) _ctx.Fail("expected a component description {\"type\": ..., \"fields\": {...}}");
        OnlyMembers(j, {"type", "id", "enabled", "fields"}, "a component description");
        const TypeInfo& type = TypeNamed(j, "component");
        std::shared_ptr<Engine::Component> c;
        // The object already has its transform, so a Transform entry configures that one and
        // nothing is created or attached. Its "id", "enabled" and "fields" are then handled as for
        // any other component.
        if (type.id == typeid(Transform)) {
            c = go.TransformPtr();
        } else {
            if (!type.factory) _ctx.Fail(type.fullName + " cannot be created");
            // The registry also holds types that are not components, such as assets. The cast
            // gives null for those, and they are refused before being attached.
            c = std::dynamic_pointer_cast<Engine::Component>(type.factory());
            if (!c) _ctx.Fail(type.fullName + " is not a component");
            go.AttachComponent(c);
        }
        if (j.contains("id")) Remember(j, c);
        if (j.contains("enabled")) {
            bool enabled = true;
            c->SetEnabled(Read(j, "enabled", enabled));
        }
        Fields(j, *c);
        _ctx.PopField();
    }

    // Always read, even without a "fields" member, so that the fields' declared checks run.
    void Fields(const nlohmann::json& j, Engine::Object& object) {
        _ctx.PushField("fields");
        ReadObjectFields(object, j.contains("fields") ? j.at("fields") : EmptyObject(), _ctx);
        _ctx.PopField();
    }

    // The key must be present, so callers test optional members first. Returning out lets a call
    // sit directly inside a setter's argument.
    template <typename V>
    V& Read(const nlohmann::json& j, const char* key, V& out) {
        _ctx.PushField(key);
        FieldTraits<V>::Read(out, j.at(key), _ctx);
        _ctx.PopField();
        return out;
    }

    const nlohmann::json& List(const nlohmann::json& j, const char* key) {
        const auto& list = j.at(key);
        if (!list.is_array()) {
            // The key is pushed only on failure, since callers put the index into the element's
            // own path, as in "components[2]".
            _ctx.PushField(key);
            _ctx.Fail("expected a list");
        }
        return list;
    }

    // A misspelt member would otherwise be dropped without a word.
    void OnlyMembers(const nlohmann::json& j, std::initializer_list<const char*> known, const char* what) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (std::any_of(known.begin(), known.end(), [&](const char* k) { return it.key() == k; })) continue;
            std::string names;
            for (const char* k : known) names += (names.empty() ? "" : ", ") + std::string(k);
            // Pushing the unknown key makes the path end in the misspelt member itself, for
            // example "objects[0].postion".
            _ctx.PushField(it.key());
            _ctx.Fail(std::string("unknown member; ") + what + " has " + names);
        }
    }

    const TypeInfo& TypeNamed(const nlohmann::json& j, const char* what) {
        if (!j.contains("type") || !j.at("type").is_string()) _ctx.Fail(std::string("the ") + what + " needs a \"type\"");
        auto name = j.at("type").get<std::string>();
        const TypeInfo* type = TypeRegistry::Instance().FindByName(name);
        if (!type) {
            _ctx.PushField("type");
            _ctx.Fail("unknown type \"" + name + "\"");
        }
        return *type;
    }

    // Ids are strings or whole numbers.
    static bool IdKey(const nlohmann::json& id, std::string& key) {
        // Numbers and strings share one key space: the id 7 becomes "7", so {"ref": "7"} finds it,
        // and using both 7 and "7" as ids in one file counts as a duplicate. Fractions, booleans
        // and null are refused.
        if (id.is_string()) key = id.get<std::string>();
        else if (id.is_number_integer()) key = id.dump();
        else return false;
        return true;
    }

    void Remember(const nlohmann::json& j, std::shared_ptr<Engine::Object> object) {
        _ctx.PushField("id");
        std::string key;
        if (!IdKey(j.at("id"), key)) _ctx.Fail("expected a string or a whole number");
        // Objects and components share this one map, so a component cannot reuse the id of an
        // object in the same file. emplace leaves an existing entry alone and reports false, which
        // is how the duplicate is noticed.
        if (!_ids.emplace(key, std::move(object)).second) _ctx.Fail("the id \"" + key + "\" is used twice");
        _ctx.PopField();
    }

    void Defer(const nlohmann::json& ref, const TypeInfo* expected, ReadContext::Assign assign, ReadContext& ctx) {
        // The size test keeps the two forms exact: {"ref": "a", "asset": "b"} matches neither and
        // falls through to the error at the end.
        if (ref.is_object() && ref.size() == 1 && ref.contains("ref")) {
            std::string key;
            if (!IdKey(ref.at("ref"), key)) ctx.Fail("the id of {\"ref\": id} must be a string or a whole number");
            // The path is saved as text now, because the context will have moved on by the time
            // Finish runs.
            _pending.push_back({key, expected, std::move(assign), ctx.Where()});
            return;
        }
        if (ref.is_object() && ref.size() == 1 && ref.contains("asset")) {
            if (!ref.at("asset").is_string()) ctx.Fail("the path of {\"asset\": path} must be a string");
            auto path = ref.at("asset").get<std::string>();
            if (!Resolver()) ctx.Fail("no resource folders to load \"" + path + "\" from");
            std::shared_ptr<Engine::Object> asset;
            // The asset's own error names its file; this one adds the field that asked for it.
            try {
                asset = Resolver()(path, expected);
            } catch (const std::exception& e) {
                ctx.Fail("cannot load \"" + path + "\": " + e.what());
            }
            if (!asset) ctx.Fail("no asset at \"" + path + "\" in the resource folders");
            assign(Adapt(asset, expected, ctx.Where()));
            return;
        }
        ctx.Fail("expected a reference: {\"ref\": id}, {\"asset\": path} or null");
    }

    // An object id on a component-typed field means that object's component of that type.
    static std::shared_ptr<Engine::Object> Adapt(const std::shared_ptr<Engine::Object>& o, const TypeInfo* expected,
                                                 const std::string& where) {
        // The match is tried from the most direct to the least: the referenced thing itself, then
        // a component's owning object when the field wants a GameObject, then an object's first
        // component of the wanted type. With {"ref": "grinder"} on a camera field, the object
        // "grinder" yields its camera. A component of the wrong type is an error; its sibling
        // components are not searched.
        if (!expected || !o) return o;
        if (o->Type().IsA(*expected)) return o;
        auto go = std::dynamic_pointer_cast<GameObject>(o);
        if (!go) {
            if (auto c = std::dynamic_pointer_cast<Engine::Component>(o); c && expected->id == typeid(GameObject))
                return c->GetGameObject();
            throw ContentError(where, "the reference is a " + o->Type().fullName + ", not a " + expected->fullName);
        }
        for (const auto& c : go->Components())
            if (c->Type().IsA(*expected)) return c;
        throw ContentError(where, "the object \"" + go->Name() + "\" has no " + expected->fullName);
    }

    int Layer(const nlohmann::json& j) {
        _ctx.PushField("layer");
        int layer = -1;
        if (j.is_number_integer()) {
            // The range is tested at 64 bits before narrowing to int, because a value such as
            // 4294967296 could otherwise wrap to 0 and pass as a layer. Unsigned values are
            // compared as unsigned, so numbers too large for a signed 64-bit integer are refused
            // as well.
            bool inRange = j.is_number_unsigned() ? j.get<std::uint64_t>() <= 31 : j.get<std::int64_t>() >= 0 && j.get<std::int64_t>() <= 31;
            if (!inRange) _ctx.Fail("layer numbers run from 0 to 31, not " + j.dump());
            layer = j.get<int>();
        } else if (j.is_string()) {
            layer = _settings.LayerFromName(j.get<std::string>());
            if (layer < 0) _ctx.Fail("no layer is named \"" + j.get<std::string>() + "\"");
        } else {
            _ctx.Fail("expected a layer number (0 to 31) or a layer name");
        }
        _ctx.PopField();
        return layer;
    }

    ReadContext _ctx;
    // Only a reference, so the settings passed in must outlive the build.
    const ProjectSettings& _settings;
    // Holds shared ownership, so everything with an id stays alive at least until the build ends.
    std::unordered_map<std::string, std::shared_ptr<Engine::Object>> _ids;
    std::vector<Pending> _pending;
};

namespace {
// A document that is not an object, has no "kind" or has one that is not a string gives the same
// error as a wrong kind. Once this returns, the document is known to be an object, which OnlyKeys
// and the builders rely on.
void ExpectKind(const nlohmann::json& doc, const std::string& kind, const std::string& source) {
    const nlohmann::json* found = doc.is_object() && doc.contains("kind") ? &doc.at("kind") : nullptr;
    if (!found || !found->is_string() || found->get<std::string>() != kind)
        throw ContentError(source, "expected a file of kind \"" + kind + "\"");
}

void OnlyKeys(const nlohmann::json& doc, const char* a, const char* b, const std::string& source) {
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != a && it.key() != b)
            throw ContentError(source + ": " + it.key(), std::string("unknown member; the file has ") + a + " and " + b);
}

}  // namespace

void SceneBuilder::SetAssetResolver(AssetResolver resolver) { Resolver() = std::move(resolver); }

std::vector<std::shared_ptr<GameObject>> SceneBuilder::BuildScene(const nlohmann::json& doc, const std::string& source,
                                                                  const ProjectSettings& settings) {
    ExpectKind(doc, "scene", source);
    OnlyKeys(doc, "kind", "objects", source);
    SceneBuilderDetail build(source, settings);
    std::vector<std::shared_ptr<GameObject>> roots;
    if (doc.contains("objects")) {
        const auto& objects = doc.at("objects");
        if (!objects.is_array()) throw ContentError(source + ": objects", "expected a list of object descriptions");
        // A single build reads all roots, so ids are unique across the whole scene and objects[0]
        // may refer to something inside objects[5]. A scene without "objects" gives an empty list.
        for (size_t i = 0; i < objects.size(); ++i) roots.push_back(build.Object(objects[i], fmt::format("objects[{}]", i), 1));
    }
    build.Finish();
    return roots;
}

std::shared_ptr<GameObject> SceneBuilder::BuildTemplate(const nlohmann::json& doc, const std::string& source,
                                                        const ProjectSettings& settings) {
    ExpectKind(doc, "template", source);
    OnlyKeys(doc, "kind", "object", source);
    if (!doc.contains("object")) throw ContentError(source, "a template needs an \"object\"");
    SceneBuilderDetail build(source, settings);
    auto root = build.Object(doc.at("object"), "object", 1);
    build.Finish();
    return root;
}

std::shared_ptr<Object> SceneBuilder::BuildAsset(const nlohmann::json& doc, const std::string& source) {
    ExpectKind(doc, "asset", source);
    // Only object descriptions look up tags and layers, so an asset needs no real settings. It is
    // declared before the build that refers to it and so is destroyed after it.
    ProjectSettings none;
    SceneBuilderDetail build(source, none);
    auto asset = build.Asset(doc);
    // An asset file registers no ids, so a {"ref": id} in its fields fails here; its references
    // have to be {"asset": path}.
    build.Finish();
    return asset;
}

nlohmann::json SceneBuilder::ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw ContentError(path, "cannot open the file");
    std::stringstream text;
    text << in.rdbuf();
    // The stream is tested and not the text buffer, because copying an empty file sets the failure
    // flag on the buffer. An empty file thus goes on to the parser and is not reported as
    // unreadable.
    if (in.bad()) throw ContentError(path, "cannot read the file");
    return ParseJsonText(text.str(), path);
}

}  // namespace Engine
