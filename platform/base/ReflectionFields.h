#pragma once
// Field access for the reflection registry: how each C++ field type is read from JSON and copied
// between instances. Included by Reflection.h; not meant to be included on its own.
//
// Reading, by field type (every failure is a ContentError "<file>: <path.to[2].field>: <what>"):
//   bool            true/false, or a whole number (0 is false)
//   integer types   a whole number within the type's range ("300 is out of range (-128 to 127)")
//   float, double   a number, finite and within the type's range (1e39 is no float)
//   string          a string, or null for ""
//   enum            a value's name, or a number that fits the enum's underlying type
//   references      {"ref": id}, {"asset": path} or null (resolved by the caller's resolver)
//   lists           a JSON list (null clears), each element read as above ("weights[1]")
//   registered structs   a JSON object of their fields
//
// What a valid value is can be declared where the field is registered; the checks run after all
// members are read, so an absent member's default is checked too:
//   .Field("target", &Level::target).Positive()        greater than 0
//   .Field("zone", &Level::zone).NonNegative()         0 or more
//   .Field("step", &Settings::step).Range(0.001, 1)    from min to max, both included
//   .Field("effects", &Level::effects).NonEmpty()      a list or string with at least one entry
//   .Field("object", &Level::object).Required()        the member is present and not null (nor
//                                                      any entry of a list)
#include "platform/base/Errors.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <unordered_map>

namespace Engine {

// Caller settings of the JSON reader.
struct JsonReaderSettings {
    bool errorOnUnknownMember = true;   // a JSON member that names no field is an error
    bool errorOnMissingMember = false;  // a field without a JSON member is an error
    bool caseInsensitive = false;       // match member names to fields ignoring case
};

// State of one read: where we are (for messages) and how references are resolved.
class ReadContext {
public:
    using Assign = std::function<void(std::shared_ptr<Object>)>;
    // Resolves a reference value ({"ref": id}, {"asset": path}) to an object of the expected type,
    // now or later (forward references); calls assign with the result.
    using Resolver = std::function<void(const nlohmann::json& ref, const TypeInfo* expected, Assign assign,
                                        ReadContext& ctx)>;

    explicit ReadContext(std::string source, JsonReaderSettings settings = {})
        : _source(std::move(source)), _settings(settings) {}

    const std::string& Source() const { return _source; }
    const JsonReaderSettings& Settings() const { return _settings; }
    void SetResolver(Resolver resolver) { _resolver = std::move(resolver); }

    void PushField(std::string name) { _path.push_back(std::move(name)); }
    void PopField() { _path.pop_back(); }
    // "file: a.b[2].c"
    std::string Where() const;
    [[noreturn]] void Fail(const std::string& what) const { throw ContentError(Where(), what); }

    void ResolveReference(const nlohmann::json& ref, const TypeInfo* expected, Assign assign);

private:
    std::string _source;
    JsonReaderSettings _settings;
    Resolver _resolver;
    std::vector<std::string> _path;
};

// Maps objects of a copied hierarchy to their copies; everything else maps to itself.
class CopyContext {
public:
    std::unordered_map<const Object*, std::shared_ptr<Object>> copies;

    std::shared_ptr<Object> Remap(const std::shared_ptr<Object>& original) const {
        if (!original) return nullptr;
        auto it = copies.find(original.get());
        return it == copies.end() ? original : it->second;
    }
};

// Reads the JSON object's members into the fields of `instance` (of registered type `type`).
void ReadStructFields(const TypeInfo& type, void* instance, const nlohmann::json& members, ReadContext& ctx);
// Reads members into an engine object's fields, across its base classes.
void ReadObjectFields(Object& object, const nlohmann::json& members, ReadContext& ctx);
void CopyStructFields(const TypeInfo& type, const void* source, void* target, CopyContext& ctx);
// Copies every registered field of the source object (all classes of its chain) into the target.
void CopyObjectFields(const Object& source, Object& target, CopyContext& ctx);
const TypeInfo* FindTypeInfo(std::type_index id);
const TypeInfo& GetTypeInfo(std::type_index id);
std::int64_t ParseEnumValue(const TypeInfo* type, const nlohmann::json& value, ReadContext& ctx);

template <typename T>
struct is_shared_ptr : std::false_type {};
template <typename T>
struct is_shared_ptr<std::shared_ptr<T>> : std::true_type {};

// How a field type reads and copies. The primary template serves registered struct types.
template <typename T, typename Enable = void>
struct FieldTraits {
    static constexpr FieldKind kind = FieldKind::Struct;
    static std::string TypeName() {
        const TypeInfo* t = FindTypeInfo(typeid(T));
        return t ? t->fullName : typeid(T).name();
    }
    static void Read(T& v, const nlohmann::json& j, ReadContext& ctx) {
        if (!j.is_object()) ctx.Fail("expected an object");
        ReadStructFields(GetTypeInfo(typeid(T)), &v, j, ctx);
    }
    static void Copy(const T& s, T& d, CopyContext& ctx) {
        const TypeInfo* t = FindTypeInfo(typeid(T));
        if (t && !t->fields.empty())
            CopyStructFields(*t, &s, &d, ctx);
        else
            d = s;
    }
};

template <>
struct FieldTraits<bool> {
    static constexpr FieldKind kind = FieldKind::Bool;
    static std::string TypeName() { return "bool"; }
    static void Read(bool& v, const nlohmann::json& j, ReadContext& ctx) {
        if (j.is_boolean()) v = j.get<bool>();
        else if (j.is_number_integer()) v = j.get<long long>() != 0;
        else ctx.Fail("expected true or false");
    }
    static void Copy(const bool& s, bool& d, CopyContext&) { d = s; }
};

// The JSON number as T: a whole number in T's range for integer types; a finite number in T's
// range for floating types. Fails through the context otherwise.
template <typename T>
T ReadNumber(const nlohmann::json& j, ReadContext& ctx) {
    static_assert(std::is_arithmetic_v<T> && !std::is_same_v<T, bool>);
    using Limits = std::numeric_limits<T>;
    if constexpr (std::is_integral_v<T>) {
        if (!j.is_number_integer()) ctx.Fail("expected a whole number");
        bool fits;
        if (j.is_number_unsigned()) {
            fits = j.get<std::uint64_t>() <= static_cast<std::uint64_t>(Limits::max());
        } else {
            auto raw = j.get<std::int64_t>();
            fits = raw >= 0 ? static_cast<std::uint64_t>(raw) <= static_cast<std::uint64_t>(Limits::max())
                            : std::is_signed_v<T> && raw >= static_cast<std::int64_t>(Limits::lowest());
        }
        if (!fits) ctx.Fail(fmt::format("{} is out of range ({} to {})", j.dump(), Limits::lowest(), Limits::max()));
        return j.is_number_unsigned() ? static_cast<T>(j.get<std::uint64_t>()) : static_cast<T>(j.get<std::int64_t>());
    } else {
        if (!j.is_number()) ctx.Fail("expected a number");
        double raw = j.get<double>();
        if (!std::isfinite(raw) || std::fabs(raw) > static_cast<double>(Limits::max()))
            ctx.Fail(fmt::format("{} is out of range for a {}", j.dump(), sizeof(T) == 4 ? "float" : "double"));
        return static_cast<T>(raw);
    }
}

template <typename T>
struct FieldTraits<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
    static constexpr FieldKind kind = std::is_integral_v<T> ? FieldKind::Int : FieldKind::Float;
    static std::string TypeName() { return std::is_integral_v<T> ? "int" : "float"; }
    static void Read(T& v, const nlohmann::json& j, ReadContext& ctx) { v = ReadNumber<T>(j, ctx); }
    static void Copy(const T& s, T& d, CopyContext&) { d = s; }
};

template <>
struct FieldTraits<std::string> {
    static constexpr FieldKind kind = FieldKind::String;
    static std::string TypeName() { return "string"; }
    static void Read(std::string& v, const nlohmann::json& j, ReadContext& ctx) {
        if (j.is_null()) v.clear();
        else if (j.is_string()) v = j.get<std::string>();
        else ctx.Fail("expected a string");
    }
    static void Copy(const std::string& s, std::string& d, CopyContext&) { d = s; }
};

template <typename E>
struct FieldTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
    static constexpr FieldKind kind = FieldKind::Enum;
    static std::string TypeName() {
        const TypeInfo* t = FindTypeInfo(typeid(E));
        return t ? t->fullName : "enum";
    }
    static void Read(E& v, const nlohmann::json& j, ReadContext& ctx) {
        using U = std::underlying_type_t<E>;
        std::int64_t raw = ParseEnumValue(FindTypeInfo(typeid(E)), j, ctx);
        // A number that does not fit the underlying type would change meaning in the cast.
        if (j.is_number() && static_cast<std::int64_t>(static_cast<U>(raw)) != raw) ctx.Fail(j.dump() + " is out of range");
        v = static_cast<E>(raw);
    }
    static void Copy(const E& s, E& d, CopyContext&) { d = s; }
};

// Strong references to engine objects: {"ref": "id"} inside the file, {"asset": "path"} for
// resources, or null. Copies remap references that point inside the copied hierarchy.
template <typename T>
struct FieldTraits<std::shared_ptr<T>, std::enable_if_t<std::is_base_of_v<Object, T>>> {
    static constexpr FieldKind kind = FieldKind::Reference;
    static std::string TypeName() {
        const TypeInfo* t = FindTypeInfo(typeid(T));
        return t ? t->fullName : "Engine.Object";
    }
    static void Read(std::shared_ptr<T>& v, const nlohmann::json& j, ReadContext& ctx) {
        if (j.is_null()) {
            v.reset();
            return;
        }
        std::string where = ctx.Where();
        ctx.ResolveReference(j, FindTypeInfo(typeid(T)), [&v, where](std::shared_ptr<Object> o) {
            if (!o) {
                v.reset();
                return;
            }
            v = std::dynamic_pointer_cast<T>(o);
            if (!v) throw ContentError(where, "the reference names an object of another type than " + TypeName());
        });
    }
    static void Copy(const std::shared_ptr<T>& s, std::shared_ptr<T>& d, CopyContext& ctx) {
        d = std::dynamic_pointer_cast<T>(ctx.Remap(s));
    }
};

template <typename T>
struct FieldTraits<ObjectRef<T>> {
    static constexpr FieldKind kind = FieldKind::Reference;
    static std::string TypeName() { return FieldTraits<std::shared_ptr<T>>::TypeName(); }
    // The scene or the asset cache keeps what is resolved alive; a weak field only observes it.
    static void Read(ObjectRef<T>& v, const nlohmann::json& j, ReadContext& ctx) {
        if (j.is_null()) {
            v.Reset();
            return;
        }
        std::string where = ctx.Where();
        ctx.ResolveReference(j, FindTypeInfo(typeid(T)), [&v, where](std::shared_ptr<Object> o) {
            auto typed = std::dynamic_pointer_cast<T>(o);
            if (o && !typed) throw ContentError(where, "the reference names an object of another type than " + TypeName());
            v = typed;
        });
    }
    static void Copy(const ObjectRef<T>& s, ObjectRef<T>& d, CopyContext& ctx) {
        d = std::dynamic_pointer_cast<T>(ctx.Remap(s.Raw()));
    }
};

template <typename T>
struct FieldTraits<std::vector<T>> {
    static constexpr FieldKind kind = FieldKind::List;
    static std::string TypeName() { return "List<" + FieldTraits<T>::TypeName() + ">"; }
    static void Read(std::vector<T>& v, const nlohmann::json& j, ReadContext& ctx) {
        if (j.is_null()) {
            v.clear();
            return;
        }
        if (!j.is_array()) ctx.Fail("expected a list");
        // Elements must not move after a reference resolver captured their address.
        v.clear();
        v.resize(j.size());
        for (size_t i = 0; i < j.size(); ++i) {
            ctx.PushField(fmt::format("[{}]", i));
            FieldTraits<T>::Read(v[i], j[i], ctx);
            ctx.PopField();
        }
    }
    static void Copy(const std::vector<T>& s, std::vector<T>& d, CopyContext& ctx) {
        d.clear();
        d.resize(s.size());
        for (size_t i = 0; i < s.size(); ++i) FieldTraits<T>::Copy(s[i], d[i], ctx);
    }
};

template <typename T, typename M>
class FieldBuilderT;

template <typename T>
class TypeBuilderT {
public:
    TypeBuilderT(TypeRegistry& registry, TypeInfo& info) : _registry(registry), _info(info) {}

    template <typename B>
    TypeBuilderT& Base() {
        static_assert(std::is_base_of_v<B, T>, "Base must be a base class");
        _info.base = &_registry.template Get<B>();
        return *this;
    }
    template <typename I>
    TypeBuilderT& Implements() {
        static_assert(std::is_base_of_v<I, T>, "the class must derive from the interface");
        _info.interfaces.push_back(&_registry.template Get<I>());
        return *this;
    }
    template <typename A>
    TypeBuilderT& Attribute() {
        _info.attributes.push_back(&_registry.template Get<A>());
        return *this;
    }
    TypeBuilderT& Abstract() {
        _info.isAbstract = true;
        _info.factory = nullptr;
        return *this;
    }
    TypeBuilderT& Interface() {
        _info.isInterface = true;
        _info.isAbstract = true;
        _info.factory = nullptr;
        return *this;
    }
    TypeBuilderT& AttributeType() {
        _info.isAttribute = true;
        return *this;
    }
    TypeBuilderT& Flags(std::uint32_t flags) {
        _info.flags |= flags;
        return *this;
    }
    TypeBuilderT& Factory(std::function<std::shared_ptr<Object>()> factory) {
        _info.factory = std::move(factory);
        return *this;
    }

    // Adds a field; the result also declares what a valid value is (see the top of this file).
    template <typename M>
    FieldBuilderT<T, M> Field(const std::string& name, M T::*member);

    TypeInfo& Info() { return _info; }

private:
    TypeRegistry& _registry;
    TypeInfo& _info;
};

// The type builder right after Field(): the checks below apply to that field.
template <typename T, typename M>
class FieldBuilderT : public TypeBuilderT<T> {
public:
    FieldBuilderT(TypeBuilderT<T> type, M T::*member, size_t index)
        : TypeBuilderT<T>(type), _member(member), _index(index) {}

    FieldBuilderT& Range(double min, double max)
        requires std::is_arithmetic_v<M>
    {
        return Expect([min, max](double v) { return v >= min && v <= max; }, fmt::format("must be from {} to {}", min, max));
    }
    FieldBuilderT& Positive()
        requires std::is_arithmetic_v<M>
    {
        return Expect([](double v) { return v > 0; }, "must be greater than 0");
    }
    FieldBuilderT& NonNegative()
        requires std::is_arithmetic_v<M>
    {
        return Expect([](double v) { return v >= 0; }, "must not be negative");
    }
    FieldBuilderT& NonEmpty()
        requires requires(const M& m) { m.empty(); }
    {
        M T::*member = _member;
        return Add([member](const void* instance, const nlohmann::json* json, ReadContext& ctx) {
            if ((static_cast<const T*>(instance)->*member).empty())
                ctx.Fail(json ? "must hold at least one entry" : "must hold at least one entry (the member is absent)");
        });
    }
    FieldBuilderT& Required() {
        return Add([](const void*, const nlohmann::json* json, ReadContext& ctx) {
            if (!json) ctx.Fail("is required (the member is absent)");
            if (json->is_null()) ctx.Fail("is required (it is null)");
            if (json->is_array())
                for (size_t i = 0; i < json->size(); ++i)
                    if ((*json)[i].is_null()) ctx.Fail(fmt::format("entry [{}] is null; every entry is required", i));
        });
    }

private:
    FieldBuilderT& Add(FieldInfo::Check check) {
        this->Info().fields[_index].checks.push_back(std::move(check));
        return *this;
    }
    template <typename Test>
    FieldBuilderT& Expect(Test test, std::string rule) {
        M T::*member = _member;
        return Add([member, test, rule](const void* instance, const nlohmann::json* json, ReadContext& ctx) {
            const M& v = static_cast<const T*>(instance)->*member;
            if (!test(static_cast<double>(v)))
                ctx.Fail(fmt::format("{} (is {}{})", rule, v, json ? "" : ", as the member is absent"));
        });
    }

    M T::*_member;
    size_t _index;
};

template <typename T>
template <typename M>
FieldBuilderT<T, M> TypeBuilderT<T>::Field(const std::string& name, M T::*member) {
    FieldInfo f;
    f.name = name;
    f.typeName = FieldTraits<M>::TypeName();
    f.kind = FieldTraits<M>::kind;
    f.read = [member](void* instance, const nlohmann::json& value, ReadContext& ctx) {
        FieldTraits<M>::Read(static_cast<T*>(instance)->*member, value, ctx);
    };
    f.copy = [member](const void* source, void* target, CopyContext& ctx) {
        FieldTraits<M>::Copy(static_cast<const T*>(source)->*member, static_cast<T*>(target)->*member, ctx);
    };
    _info.fields.push_back(std::move(f));
    return FieldBuilderT<T, M>(*this, member, _info.fields.size() - 1);
}

template <typename T>
TypeBuilderT<T> TypeRegistry::Register(const std::string& fullName) {
    TypeInfo& info = Add(typeid(T), fullName);
    if constexpr (std::is_base_of_v<Object, T>) {
        info.isObject = true;
        info.cast = [](Object* o) -> void* { return dynamic_cast<T*>(o); };
        if constexpr (std::is_abstract_v<T>) {
            info.isAbstract = true;
        } else if constexpr (std::is_default_constructible_v<T>) {
            info.factory = [] { return std::static_pointer_cast<Object>(std::make_shared<T>()); };
        }
    } else if constexpr (std::is_abstract_v<T>) {
        info.isAbstract = true;
    }
    return TypeBuilderT<T>(*this, info);
}

template <typename E>
void TypeRegistry::RegisterEnum(const std::string& fullName, std::vector<EnumValue> values) {
    static_assert(std::is_enum_v<E>);
    TypeInfo& info = Add(typeid(E), fullName);
    info.isEnum = true;
    info.enumValues = std::move(values);
}

}  // namespace Engine
