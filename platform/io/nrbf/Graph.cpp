/*
 * Builds the nodes of an object graph and gives checked access to what their slots hold. Graph's
 * Add methods append nodes to its deques and return references that later additions leave valid,
 * so slots can point at them. A slot is read through Value, whose typed accessors test the node's
 * kind before casting. Class members are found by name in the shared ClassInfo, and the index
 * found there selects the slot in the instance.
 */
#include "platform/io/nrbf/Graph.h"

#include <fmt/format.h>

namespace Engine::Nrbf {

// Compares only the fields the kind uses, so a leftover primitive or name in another field does
// not make two types differ.
bool MemberType::operator==(const MemberType& other) const {
    if (kind != other.kind) return false;
    switch (kind) {
        case BinaryType::Primitive:
        case BinaryType::PrimitiveArray: return primitive == other.primitive;
        case BinaryType::SystemClass: return typeName == other.typeName;
        case BinaryType::Class: return typeName == other.typeName && library == other.library;
        default: return true;  // no additional information
    }
}

std::string Describe(const MemberType& type) {
    switch (type.kind) {
        case BinaryType::Primitive: return ToString(type.primitive);
        case BinaryType::String: return "String";
        case BinaryType::Object: return "Object";
        case BinaryType::SystemClass: return fmt::format("SystemClass '{}'", type.typeName);
        case BinaryType::Class: return fmt::format("Class '{}' of '{}'", type.typeName, type.library);
        case BinaryType::ObjectArray: return "ObjectArray";
        case BinaryType::StringArray: return "StringArray";
        case BinaryType::PrimitiveArray: return fmt::format("PrimitiveArray {}", ToString(type.primitive));
    }
    return "unknown";
}

// A linear scan for the exact name; if a name occurs twice, the first one wins.
std::optional<size_t> ClassInfo::IndexOf(std::string_view member) const {
    for (size_t i = 0; i < members.size(); ++i)
        if (members[i].name == member) return i;
    return std::nullopt;
}

// Member order counts, because instances store their values by position.
bool ClassInfo::SameLayout(const ClassInfo& other) const {
    return typeName == other.typeName && library == other.library && hasMemberTypes == other.hasMemberTypes &&
           members == other.members;
}

Value Value::Of(PrimitiveValue primitive) {
    Value v;
    v._value = std::move(primitive);
    return v;
}

Value Value::Ref(Node* node) {
    Value v;
    // A null pointer must leave the slot empty: stored as a Node*, it would make IsNull() false.
    if (node != nullptr) v._value = node;
    return v;
}

// Gives null for an empty slot and for a primitive alike; IsNull() tells them apart.
Node* Value::NodeRef() const {
    auto* node = std::get_if<Node*>(&_value);
    return node != nullptr ? *node : nullptr;
}

ClassNode* Value::Class() const {
    Node* node = NodeRef();
    // The kind tag is set by each node's constructor, which makes the static_cast valid. Node has
    // no virtual functions, so dynamic_cast is not available here.
    return node != nullptr && node->GetKind() == Node::Kind::Class ? static_cast<ClassNode*>(node) : nullptr;
}

ArrayNode* Value::Array() const {
    Node* node = NodeRef();
    return node != nullptr && node->GetKind() == Node::Kind::Array ? static_cast<ArrayNode*>(node) : nullptr;
}

StringNode* Value::String() const {
    Node* node = NodeRef();
    return node != nullptr && node->GetKind() == Node::Kind::String ? static_cast<StringNode*>(node) : nullptr;
}

// The size is read from the info member, which is declared before members and so already set;
// classInfo has been moved from by then. It must not be null.
ClassNode::ClassNode(std::shared_ptr<const ClassInfo> classInfo)
    : Node(Kind::Class), info(std::move(classInfo)), members(info->members.size()) {}

Value* ClassNode::Member(std::string_view name) {
    const auto index = info->IndexOf(name);
    // The pointer goes into the members vector, so resizing that vector invalidates it.
    return index ? &members[*index] : nullptr;
}

const Value* ClassNode::Member(std::string_view name) const {
    const auto index = info->IndexOf(name);
    return index ? &members[*index] : nullptr;
}

// Computed from lengths, not from the elements present: {2, 3} gives 6, and a zero or negative
// length gives 0.
size_t ArrayNode::ElementCount() const {
    size_t count = 1;
    for (int32_t length : lengths) count *= static_cast<size_t>(length < 0 ? 0 : length);
    return count;
}

ClassNode& Graph::AddClass(std::shared_ptr<const ClassInfo> info, bool valueType) {
    ClassNode& node = _classes.emplace_back(std::move(info));
    node.valueType = valueType;
    return node;
}

ArrayNode& Graph::AddArray(MemberType elementType, size_t length) {
    ArrayNode& array = AddArray();
    // Lengths are stored as int32_t, so length must not exceed 2147483647. The shape stays at its
    // default, Single, without lower bounds.
    array.lengths = {static_cast<int32_t>(length)};
    array.elementType = std::move(elementType);
    array.elements.resize(length);
    return array;
}

ArrayNode& Graph::AddArray() { return _arrays.emplace_back(); }

// Equal texts are not merged; to share a string, point several slots at one node.
StringNode& Graph::AddString(std::string text) { return _strings.emplace_back(std::move(text)); }

}  // namespace Engine::Nrbf
