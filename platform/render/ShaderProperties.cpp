/*
 * Turns property names into small integer ids and stores typed values in blocks sorted by id. The
 * ShaderGlobals calls intern the name first, then read or write one block shared by the whole
 * process. The name table and that block are function-local statics, so they exist from their
 * first use, even when that comes during static initialisation.
 */
#include "platform/render/ShaderProperties.h"

#include "platform/render/Texture.h"

#include <algorithm>
#include <unordered_map>

namespace Engine {
namespace {
// The two members mirror each other: names[ids[n]] == n. Entries are not removed, so an id stays
// valid once given.
struct Names {
    std::unordered_map<std::string, int> ids;
    std::vector<std::string> names;
};
Names& NameTable() {
    static Names table;
    return table;
}
PropertyBlock& Globals() {
    static PropertyBlock block;
    return block;
}
}  // namespace

int PropertyToID(const std::string& name) {
    Names& t = NameTable();
    auto it = t.ids.find(name);
    if (it != t.ids.end()) return it->second;
    // The id is the index the name is about to take, so it must be read before push_back: the
    // first name gets 0, the second 1.
    int id = static_cast<int>(t.names.size());
    t.names.push_back(name);
    t.ids.emplace(name, id);
    return id;
}

// An unknown id gives an empty string. The reference points into a growing vector, so copy the
// name before interning a new one.
const std::string& PropertyName(int id) {
    static const std::string empty;
    Names& t = NameTable();
    return id >= 0 && id < static_cast<int>(t.names.size()) ? t.names[static_cast<size_t>(id)] : empty;
}

const PropertyValue* PropertyBlock::Find(int id) const {
    auto it = std::lower_bound(_values.begin(), _values.end(), id,
                               [](const std::pair<int, PropertyValue>& e, int key) { return e.first < key; });
    // The search stops at the first id that is not smaller: with 2, 5 and 9 stored, looking for 6
    // lands on 9, hence the equality test.
    return it != _values.end() && it->first == id ? &it->second : nullptr;
}

// Inserting at the search position keeps the order Find depends on. An existing entry changes its
// type and keeps its other fields, such as scaleOffset. The reference is good until the block next
// gains or loses an entry.
PropertyValue& PropertyBlock::Set(int id, PropertyType type) {
    auto it = std::lower_bound(_values.begin(), _values.end(), id,
                               [](const std::pair<int, PropertyValue>& e, int key) { return e.first < key; });
    if (it == _values.end() || it->first != id) it = _values.insert(it, {id, PropertyValue{}});
    it->second.type = type;
    return it->second;
}

void PropertyBlock::Remove(int id) {
    _values.erase(std::remove_if(_values.begin(), _values.end(),
                                 [&](const std::pair<int, PropertyValue>& e) { return e.first == id; }),
                  _values.end());
}

void ShaderGlobals::SetFloat(const std::string& name, float value) {
    Globals().Set(PropertyToID(name), PropertyType::Float).value = Vector4(value, 0.0f, 0.0f, 0.0f);
}
void ShaderGlobals::SetColor(const std::string& name, const Color& c) {
    Globals().Set(PropertyToID(name), PropertyType::Color).value = Vector4(c.r, c.g, c.b, c.a);
}
void ShaderGlobals::SetVector(const std::string& name, const Vector4& v) {
    Globals().Set(PropertyToID(name), PropertyType::Vector).value = v;
}
// A null texture is stored as an entry of its own, which Find tells apart from a name that was not
// set.
void ShaderGlobals::SetTexture(const std::string& name, std::shared_ptr<Texture> texture) {
    Globals().Set(PropertyToID(name), PropertyType::Texture).texture = std::move(texture);
}
// The getters do not compare types: asking for the float of a colour gives its red part.
float ShaderGlobals::GetFloat(const std::string& name) {
    const PropertyValue* v = Globals().Find(PropertyToID(name));
    return v ? v->value.x : 0.0f;
}
Color ShaderGlobals::GetColor(const std::string& name) {
    const PropertyValue* v = Globals().Find(PropertyToID(name));
    return v ? Color(v->value.x, v->value.y, v->value.z, v->value.w) : Color(0, 0, 0, 0);
}
Vector4 ShaderGlobals::GetVector(const std::string& name) {
    const PropertyValue* v = Globals().Find(PropertyToID(name));
    return v ? v->value : Vector4(0.0f);
}
std::shared_ptr<Texture> ShaderGlobals::GetTexture(const std::string& name) {
    const PropertyValue* v = Globals().Find(PropertyToID(name));
    return v ? v->texture : nullptr;
}
const PropertyBlock& ShaderGlobals::Block() { return Globals(); }
// Drops the values but not the names, so ids held elsewhere stay valid.
void ShaderGlobals::Clear() { Globals().Clear(); }

}  // namespace Engine
