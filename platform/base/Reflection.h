#pragma once
// The reflection registry: every component, asset and data class the engine loads, copies or
// saves is registered here with its full name ("Core.DataSaver"), its module, its base class, its
// flags and attributes, and its fields (name, type, member). The registry drives JSON loading of
// scenes, templates and data assets, template copying with reference remapping, the type
// discovery utilities, and the save file's serializer.
//
// Registration is explicit: each module has one function that registers its types in declaration
// order (RegisterModule runs it once per process). Modules are listed in the order they register.
#include "platform/base/Object.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace Engine {

class TypeInfo;
class ReadContext;
class CopyContext;

// The broad kind of a field's value, for tools that walk fields generically.
enum class FieldKind { Bool, Int, Float, String, Enum, Vector, Color, Reference, Struct, List, Other };

struct FieldInfo {
    std::string name;
    std::string typeName;  // readable type: "int", "float", "string", "Engine.Material", "List<int>"
    FieldKind kind = FieldKind::Other;
    // Read the JSON value into the field of the instance (a pointer to the declaring class).
    std::function<void(void* instance, const nlohmann::json& value, ReadContext& ctx)> read;
    // Copy the field from one instance to another, remapping references through the context.
    std::function<void(const void* source, void* target, CopyContext& ctx)> copy;
    // What a valid value is, declared at registration (.Range, .Positive, .Required...). Run once
    // all members of the instance are read, absent ones too (`member` is then null), with the
    // field on the context's path; each fails through the context.
    using Check = std::function<void(const void* instance, const nlohmann::json* member, ReadContext& ctx)>;
    std::vector<Check> checks;
};

struct EnumValue {
    std::string name;
    std::int64_t value;
};

class TypeInfo {
public:
    std::type_index id{typeid(void)};
    std::string fullName;  // dotted namespace and name, as the save file and content name it
    std::string name;      // the part after the last dot
    std::string module;
    const TypeInfo* base = nullptr;
    std::vector<const TypeInfo*> interfaces;
    std::vector<const TypeInfo*> attributes;
    bool isAbstract = false;
    bool isInterface = false;
    bool isAttribute = false;
    bool isEnum = false;
    bool isObject = false;  // derives from Engine::Object
    std::vector<FieldInfo> fields;  // declared by this class only, in declaration order
    std::vector<EnumValue> enumValues;
    // Creates a new instance (Object types that can be instantiated); null otherwise.
    std::function<std::shared_ptr<Object>()> factory;
    // Turns an Object of this type (or a subclass) into a pointer to this class, for field access.
    std::function<void*(Object*)> cast;
    // Free bits for layers above (for example which hooks a component class overrides).
    std::uint32_t flags = 0;

    // True when this type is `other` or derives from it (through base classes or interfaces).
    bool IsA(const TypeInfo& other) const;
    // Strict subclass through base classes only (interfaces do not count).
    bool IsSubclassOf(const TypeInfo& other) const;
    // The attribute of type `attribute` (or a subclass of it) on this type or a base class.
    bool HasAttribute(const TypeInfo& attribute) const;
    const FieldInfo* FindField(const std::string& fieldName) const;
    // Fields of the base classes first, then this class's own.
    std::vector<std::pair<const TypeInfo*, const FieldInfo*>> AllFields() const;
};

template <typename T>
class TypeBuilderT;

class TypeRegistry {
public:
    static TypeRegistry& Instance();

    // Runs `registerTypes` once per process for the module name; later calls do nothing.
    void RegisterModule(const std::string& module, const std::function<void(TypeRegistry&)>& registerTypes);
    bool HasModule(const std::string& module) const;

    template <typename T>
    TypeBuilderT<T> Register(const std::string& fullName);
    template <typename E>
    void RegisterEnum(const std::string& fullName, std::vector<EnumValue> values);

    const TypeInfo* Find(std::type_index id) const;
    const TypeInfo& Get(std::type_index id) const;  // throws KeyNotFoundError when not registered
    // By full name, or by short name when it is unique.
    const TypeInfo* FindByName(const std::string& name) const;
    template <typename T>
    const TypeInfo* Find() const { return Find(typeid(T)); }
    template <typename T>
    const TypeInfo& Get() const { return Get(typeid(T)); }

    const std::vector<std::string>& Modules() const { return _modules; }
    // The module's types in declaration order.
    std::vector<const TypeInfo*> TypesOf(const std::string& module) const;

    // The module that Register calls are attributed to (set while a module registers).
    const std::string& CurrentModule() const { return _currentModule; }

    // Used by Register; adds the entry under the current module.
    TypeInfo& Add(std::type_index id, const std::string& fullName);

private:
    TypeRegistry() = default;

    std::vector<std::string> _modules;
    std::string _currentModule = "Engine";
    std::vector<std::unique_ptr<TypeInfo>> _types;  // registration order
    std::unordered_map<std::type_index, TypeInfo*> _byId;
    std::unordered_map<std::string, TypeInfo*> _byFullName;
    std::unordered_map<std::string, std::vector<TypeInfo*>> _byShortName;
};

// Registers Engine.Object, the root of every object type (once).
void RegisterBaseTypes();

template <typename T>
const TypeInfo& TypeOf() {
    return TypeRegistry::Instance().Get<T>();
}

}  // namespace Engine

#include "platform/base/ReflectionFields.h"
