/*
 * Stores the registered types and uses their descriptions to read objects from JSON and to copy
 * them. Modules add entries through RegisterModule and Add; a base class has to be registered
 * before a type that names it, because the builder looks it up at once. Reading and copying then
 * walk the field lists and call the accessors stored with each field, while ReadContext tracks the
 * path for error messages. Failures leave by exception, so an instance whose read fails may be
 * partly filled.
 */
#include "platform/base/Reflection.h"

#include <algorithm>
#include <cctype>

namespace Engine {

bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        // Comparing addresses is enough, since the registry holds a single TypeInfo per type id.
        // Interfaces are searched recursively, so an interface's own bases and interfaces count
        // too.
        if (t == &other) return true;
        for (const TypeInfo* i : t->interfaces)
            if (i->IsA(other)) return true;
    }
    return false;
}

bool TypeInfo::IsSubclassOf(const TypeInfo& other) const {
    for (const TypeInfo* t = base; t; t = t->base)
        if (t == &other) return true;
    return false;
}

bool TypeInfo::HasAttribute(const TypeInfo& attribute) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (const TypeInfo* a : t->attributes)
            if (a == &attribute || a->IsSubclassOf(attribute)) return true;
    return false;
}

const FieldInfo* TypeInfo::FindField(const std::string& fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

std::vector<std::pair<const TypeInfo*, const FieldInfo*>> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    // The chain is gathered from this class up to the root, then walked in reverse: for C deriving
    // from B deriving from A, it holds C, B, A and the fields come out as A, B, C. The result
    // points into each type's field vector, so adding fields later can invalidate it.
    for (const TypeInfo* t = this; t; t = t->base) chain.push_back(t);
    std::vector<std::pair<const TypeInfo*, const FieldInfo*>> all;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const auto& f : (*it)->fields) all.emplace_back(*it, &f);
    return all;
}

TypeRegistry& TypeRegistry::Instance() {
    static TypeRegistry registry;
    return registry;
}

void TypeRegistry::RegisterModule(const std::string& module, const std::function<void(TypeRegistry&)>& registerTypes) {
    if (HasModule(module)) return;
    _modules.push_back(module);
    // Restored on both exits, so a module's function can register another module and then carry on
    // under its own name.
    std::string previous = _currentModule;
    _currentModule = module;
    try {
        registerTypes(*this);
    } catch (...) {
        _currentModule = previous;
        throw;
    }
    _currentModule = previous;
}

bool TypeRegistry::HasModule(const std::string& module) const {
    return std::find(_modules.begin(), _modules.end(), module) != _modules.end();
}

TypeInfo& TypeRegistry::Add(std::type_index id, const std::string& fullName) {
    // Both duplicate checks come before the first change, so a rejected type leaves the registry's
    // tables as they were.
    if (_byId.count(id)) throw Error("type registered twice: " + fullName);
    if (_byFullName.count(fullName)) throw Error("two types share the name " + fullName);
    auto info = std::make_unique<TypeInfo>();
    info->id = id;
    info->fullName = fullName;
    auto dot = fullName.rfind('.');
    info->name = dot == std::string::npos ? fullName : fullName.substr(dot + 1);
    info->module = _currentModule;
    // The maps and other types' base links keep this raw pointer; it stays valid as _types grows
    // because the vector moves only the unique_ptr, not the TypeInfo.
    TypeInfo* raw = info.get();
    _types.push_back(std::move(info));
    _byId[id] = raw;
    _byFullName[fullName] = raw;
    _byShortName[raw->name].push_back(raw);
    return *raw;
}

const TypeInfo* TypeRegistry::Find(std::type_index id) const {
    auto it = _byId.find(id);
    return it == _byId.end() ? nullptr : it->second;
}

const TypeInfo& TypeRegistry::Get(std::type_index id) const {
    const TypeInfo* t = Find(id);
    if (!t) throw KeyNotFoundError(std::string("type not registered: ") + id.name());
    return *t;
}

const TypeInfo* TypeRegistry::FindByName(const std::string& name) const {
    if (auto it = _byFullName.find(name); it != _byFullName.end()) return it->second;
    // An ambiguous short name gives null rather than a guess: with Core.Item and Shop.Item
    // registered, "Item" finds nothing while both full names still work.
    if (auto it = _byShortName.find(name); it != _byShortName.end() && it->second.size() == 1) return it->second[0];
    return nullptr;
}

std::vector<const TypeInfo*> TypeRegistry::TypesOf(const std::string& module) const {
    std::vector<const TypeInfo*> types;
    for (const auto& t : _types)
        if (t->module == module) types.push_back(t.get());
    return types;
}

void RegisterBaseTypes() {
    TypeRegistry::Instance().RegisterModule("Engine.Base", [](TypeRegistry& r) { r.Register<Object>("Engine.Object"); });
}

const TypeInfo* FindTypeInfo(std::type_index id) { return TypeRegistry::Instance().Find(id); }
const TypeInfo& GetTypeInfo(std::type_index id) { return TypeRegistry::Instance().Get(id); }

std::string ReadContext::Where() const {
    // A path through deeply nested content keeps its ends: where it starts and the field itself.
    constexpr size_t kEnds = 8;
    std::string where = _source;
    if (!_path.empty()) {
        where += ": ";
        for (size_t i = 0; i < _path.size(); ++i) {
            // Paths of up to 24 entries are printed whole. With 30 entries, 0 to 7 are printed,
            // then ".(14 more)"; i becomes 21 and the loop's increment resumes at 22, leaving the
            // last 8.
            if (_path.size() > 3 * kEnds && i == kEnds) {
                where += fmt::format(".({} more)", _path.size() - 2 * kEnds);
                i = _path.size() - kEnds - 1;
                continue;
            }
            // List indices attach without a dot, so "items", "[2]", "name" becomes
            // "items[2].name".
            if (i > 0 && _path[i][0] != '[') where += '.';
            where += _path[i];
        }
    }
    return where;
}

void ReadContext::ResolveReference(const nlohmann::json& ref, const TypeInfo* expected, Assign assign) {
    // Fail throws, so the resolver below is never called while empty.
    if (!_resolver) Fail("references to other objects are not allowed here");
    _resolver(ref, expected, std::move(assign), *this);
}

namespace {

bool NamesMatch(const std::string& a, const std::string& b, bool caseInsensitive) {
    if (!caseInsensitive) return a == b;
    // The size test must come first, as std::equal reads b for the whole length of a. The casts
    // matter because tolower is undefined for negative char values.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Reads members into fields; `instanceOf` gives the pointer of the declaring class.
template <typename InstanceOf>
void ReadFieldsImpl(const TypeInfo& type, InstanceOf instanceOf, const nlohmann::json& members, ReadContext& ctx) {
    if (!members.is_object()) ctx.Fail("expected an object of fields for " + type.fullName);
    auto fields = type.AllFields();
    bool ci = ctx.Settings().caseInsensitive;
    for (auto it = members.begin(); it != members.end(); ++it) {
        // The first match wins and base fields come first, so a name declared in both a base and a
        // derived class reads into the base's field.
        auto found = std::find_if(fields.begin(), fields.end(),
                                  [&](const auto& f) { return NamesMatch(f.second->name, it.key(), ci); });
        if (found == fields.end()) {
            if (ctx.Settings().errorOnUnknownMember) {
                // Pushed before failing so that the reported path ends in the unknown member's
                // name.
                ctx.PushField(it.key());
                ctx.Fail(type.fullName + " has no field of this name");
            }
            continue;
        }
        ctx.PushField(found->second->name);
        // The accessor casts the void pointer straight to the declaring class, so it needs that
        // class's own address, which can differ from the object's under multiple inheritance.
        found->second->read(instanceOf(*found->first), it.value(), ctx);
        ctx.PopField();
    }
    auto memberOf = [&](const FieldInfo& field) -> const nlohmann::json* {
        for (auto it = members.begin(); it != members.end(); ++it)
            if (NamesMatch(field.name, it.key(), ci)) return &it.value();
        return nullptr;
    };
    if (ctx.Settings().errorOnMissingMember) {
        for (const auto& [decl, field] : fields)
            if (!memberOf(*field)) ctx.Fail("missing field " + field->name + " of " + type.fullName);
    }
    // Declared checks see the final values, so a default left by an absent member counts too.
    for (const auto& [decl, field] : fields) {
        if (field->checks.empty()) continue;
        const nlohmann::json* member = memberOf(*field);
        ctx.PushField(field->name);
        // A reference the resolver has put off may still be null in the instance here; Required is
        // unaffected, as it looks only at the JSON member.
        for (const auto& check : field->checks) check(instanceOf(*decl), member, ctx);
        ctx.PopField();
    }
}

}  // namespace

void ReadStructFields(const TypeInfo& type, void* instance, const nlohmann::json& members, ReadContext& ctx) {
    ReadFieldsImpl(type, [instance](const TypeInfo&) { return instance; }, members, ctx);
}

void ReadObjectFields(Object& object, const nlohmann::json& members, ReadContext& ctx) {
    const TypeInfo& type = object.Type();
    ReadFieldsImpl(type, [&object](const TypeInfo& decl) { return decl.cast(&object); }, members, ctx);
}

void CopyStructFields(const TypeInfo& type, const void* source, void* target, CopyContext& ctx) {
    for (const auto& f : type.fields) f.copy(source, target, ctx);
}

void CopyObjectFields(const Object& source, Object& target, CopyContext& ctx) {
    const TypeInfo& type = source.Type();
    // The cast function takes a mutable Object, but the source is only read. The target must be of
    // the source's class or derived from it, since cast gives null for a class it lacks.
    auto* src = const_cast<Object*>(&source);
    for (const auto& [decl, field] : type.AllFields()) field->copy(decl->cast(src), decl->cast(&target), ctx);
}

std::int64_t ParseEnumValue(const TypeInfo* type, const nlohmann::json& value, ReadContext& ctx) {
    // Numbers are not matched against the declared values, and they work even when the enum is
    // unregistered (type is null). Narrower underlying types are range-checked by the enum field's
    // reader.
    if (value.is_number_integer()) return ReadNumber<std::int64_t>(value, ctx);
    if (value.is_string() && type) {
        auto name = value.get<std::string>();
        // Names match by exact case, even when the caseInsensitive setting is on.
        for (const auto& e : type->enumValues)
            if (e.name == name) return e.value;
        ctx.Fail("no value named " + name + " in " + type->fullName);
    }
    ctx.Fail("expected an enumeration value (number or name)");
}

}  // namespace Engine
