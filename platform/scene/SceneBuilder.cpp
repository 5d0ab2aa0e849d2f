#include "platform/scene/SceneBuilder.h"

#include "platform/base/Errors.h"
#include "platform/scene/Runtime.h"

#include <fstream>
#include <sstream>
#include <unordered_map>

namespace Engine {
namespace {

SceneBuilder::AssetResolver& Resolver() {
    static SceneBuilder::AssetResolver resolver;
    return resolver;
}

}  // namespace

// One build: ids of the file, and the references waiting for them.
class SceneBuilderDetail {
public:
    SceneBuilderDetail(const std::string& source, const ProjectSettings& settings) : _ctx(source), _settings(settings) {
        _ctx.SetResolver([this](const nlohmann::json& ref, const TypeInfo* expected, ReadContext::Assign assign,
                                ReadContext& ctx) { Defer(ref, expected, std::move(assign), ctx); });
    }

    std::shared_ptr<GameObject> Object(const nlohmann::json& j) {
        if (!j.is_object()) _ctx.Fail("expected an object description");
        auto go = GameObject::CreateTemplate(j.value("name", std::string("GameObject")));
        if (j.contains("id")) Remember(j.at("id"), go);
        if (j.contains("tag")) {
            auto tag = j.at("tag").get<std::string>();
            if (!_settings.HasTag(tag)) Fail(go, "tag", "the tag \"" + tag + "\" is not defined in the project settings");
            go->_tag = tag;
        }
        if (j.contains("layer")) go->SetLayer(Layer(j.at("layer"), go));
        if (j.contains("active")) go->_activeSelf = j.at("active").get<bool>();
        Transform& t = go->GetTransform();
        if (j.contains("position")) t.SetLocalPosition(Vec3(j.at("position"), go, "position"));
        if (j.contains("rotation")) t.SetLocalEulerAngles(Vec3(j.at("rotation"), go, "rotation"));
        if (j.contains("scale")) t.SetLocalScale(Vec3(j.at("scale"), go, "scale"));
        if (j.contains("components")) {
            const auto& list = j.at("components");
            for (size_t i = 0; i < list.size(); ++i) Component(list[i], *go, i);
        }
        if (j.contains("children"))
            for (const auto& child : j.at("children")) t.AttachChild(Object(child));
        return go;
    }

    std::shared_ptr<Engine::Object> Asset(const nlohmann::json& j) {
        const TypeInfo& type = TypeNamed(j, "asset");
        if (!type.factory) _ctx.Fail(type.fullName + " cannot be created");
        auto asset = type.factory();
        if (j.contains("name")) asset->SetName(j.at("name").get<std::string>());
        if (j.contains("fields")) {
            _ctx.PushField("fields");
            ReadObjectFields(*asset, j.at("fields"), _ctx);
            _ctx.PopField();
        }
        return asset;
    }

    // Resolves the references collected while reading, now that every id is known.
    void Finish() {
        for (auto& p : _pending) {
            auto found = _ids.find(p.id);
            if (found == _ids.end()) throw ContentError(p.where, "no object or component with id \"" + p.id + "\"");
            p.assign(Adapt(found->second, p.expected, p.where));
        }
        _pending.clear();
    }

private:
    struct Pending {
        std::string id;
        const TypeInfo* expected;
        ReadContext::Assign assign;
        std::string where;
    };

    void Component(const nlohmann::json& j, GameObject& go, size_t index) {
        _ctx.PushField(go.Name() + ".components[" + std::to_string(index) + "]");
        const TypeInfo& type = TypeNamed(j, "component");
        std::shared_ptr<Engine::Component> c;
        if (type.id == typeid(Transform)) {
            c = go.TransformPtr();
        } else {
            if (!type.factory) _ctx.Fail(type.fullName + " cannot be created");
            c = std::dynamic_pointer_cast<Engine::Component>(type.factory());
            if (!c) _ctx.Fail(type.fullName + " is not a component");
            go.AttachComponent(c);
        }
        if (j.contains("id")) Remember(j.at("id"), c);
        if (j.contains("enabled")) c->SetEnabled(j.at("enabled").get<bool>());
        if (j.contains("fields")) {
            _ctx.PushField("fields");
            ReadObjectFields(*c, j.at("fields"), _ctx);
            _ctx.PopField();
        }
        _ctx.PopField();
    }

    const TypeInfo& TypeNamed(const nlohmann::json& j, const char* what) {
        if (!j.contains("type") || !j.at("type").is_string()) _ctx.Fail(std::string("the ") + what + " needs a \"type\"");
        auto name = j.at("type").get<std::string>();
        const TypeInfo* type = TypeRegistry::Instance().FindByName(name);
        if (!type) _ctx.Fail("unknown type \"" + name + "\"");
        return *type;
    }

    void Remember(const nlohmann::json& id, std::shared_ptr<Engine::Object> object) {
        auto key = id.is_string() ? id.get<std::string>() : id.dump();
        if (!_ids.emplace(key, std::move(object)).second) _ctx.Fail("the id \"" + key + "\" is used twice");
    }

    void Defer(const nlohmann::json& ref, const TypeInfo* expected, ReadContext::Assign assign, ReadContext& ctx) {
        if (ref.is_object() && ref.contains("ref")) {
            const auto& id = ref.at("ref");
            _pending.push_back({id.is_string() ? id.get<std::string>() : id.dump(), expected, std::move(assign), ctx.Where()});
            return;
        }
        if (ref.is_object() && ref.contains("asset")) {
            auto path = ref.at("asset").get<std::string>();
            if (!Resolver()) ctx.Fail("no resource folders to load \"" + path + "\" from");
            auto asset = Resolver()(path, expected);
            if (!asset) ctx.Fail("no asset at \"" + path + "\"");
            assign(Adapt(asset, expected, ctx.Where()));
            return;
        }
        ctx.Fail("expected a reference: {\"ref\": id}, {\"asset\": path} or null");
    }

    // An object id on a component-typed field means that object's component of that type.
    static std::shared_ptr<Engine::Object> Adapt(const std::shared_ptr<Engine::Object>& o, const TypeInfo* expected,
                                                 const std::string& where) {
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

    int Layer(const nlohmann::json& j, const std::shared_ptr<GameObject>& go) {
        if (j.is_number_integer()) return j.get<int>();
        int layer = _settings.LayerFromName(j.get<std::string>());
        if (layer < 0) Fail(go, "layer", "no layer is named \"" + j.get<std::string>() + "\"");
        return layer;
    }

    Vector3 Vec3(const nlohmann::json& j, const std::shared_ptr<GameObject>& go, const char* field) {
        if (!j.is_array() || j.size() != 3 || !j[0].is_number() || !j[1].is_number() || !j[2].is_number())
            Fail(go, field, "expected [x, y, z]");
        return {j[0].get<float>(), j[1].get<float>(), j[2].get<float>()};
    }

    [[noreturn]] void Fail(const std::shared_ptr<GameObject>& go, const std::string& field, const std::string& what) {
        _ctx.PushField(go->Name() + "." + field);
        _ctx.Fail(what);
    }

    ReadContext _ctx;
    const ProjectSettings& _settings;
    std::unordered_map<std::string, std::shared_ptr<Engine::Object>> _ids;
    std::vector<Pending> _pending;
};

namespace {
void ExpectKind(const nlohmann::json& doc, const std::string& kind, const std::string& source) {
    if (!doc.is_object() || doc.value("kind", std::string()) != kind)
        throw ContentError(source, "expected a file of kind \"" + kind + "\"");
}

}  // namespace

void SceneBuilder::SetAssetResolver(AssetResolver resolver) { Resolver() = std::move(resolver); }

std::vector<std::shared_ptr<GameObject>> SceneBuilder::BuildScene(const nlohmann::json& doc, const std::string& source,
                                                                  const ProjectSettings& settings) {
    ExpectKind(doc, "scene", source);
    SceneBuilderDetail build(source, settings);
    std::vector<std::shared_ptr<GameObject>> roots;
    if (doc.contains("objects"))
        for (const auto& o : doc.at("objects")) roots.push_back(build.Object(o));
    build.Finish();
    return roots;
}

std::shared_ptr<GameObject> SceneBuilder::BuildTemplate(const nlohmann::json& doc, const std::string& source,
                                                        const ProjectSettings& settings) {
    ExpectKind(doc, "template", source);
    if (!doc.contains("object")) throw ContentError(source, "a template needs an \"object\"");
    SceneBuilderDetail build(source, settings);
    auto root = build.Object(doc.at("object"));
    build.Finish();
    return root;
}

std::shared_ptr<Object> SceneBuilder::BuildAsset(const nlohmann::json& doc, const std::string& source) {
    ExpectKind(doc, "asset", source);
    ProjectSettings none;
    SceneBuilderDetail build(source, none);
    auto asset = build.Asset(doc);
    build.Finish();
    return asset;
}

nlohmann::json SceneBuilder::ReadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) throw ContentError(path, "cannot open the file");
    std::stringstream text;
    text << in.rdbuf();
    try {
        return nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        throw ContentError(path, std::string("not valid JSON: ") + e.what());
    }
}

}  // namespace Engine
