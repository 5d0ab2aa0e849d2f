#pragma once
// The object graph an NRBF stream holds, as plain data: class instances (type name, library, ordered
// members), arrays, strings, and member/element slots that hold null, a primitive or a node.
//
// Ownership: a Graph owns all its nodes; slots point at nodes without owning them, so shared objects and
// cycles through objects need no reference counting. Node addresses stay valid while the Graph lives,
// including across moves of the Graph. Nodes live in blocks (deques), not one allocation each: save
// graphs have tens of thousands of small nodes.
#include "platform/io/nrbf/Format.h"

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace Engine::Nrbf {

// The declared type of a member or of an array's elements.
struct MemberType {
    BinaryType kind = BinaryType::Object;
    PrimitiveType primitive = PrimitiveType::Int32;  // for Primitive and PrimitiveArray only
    std::string typeName;                            // for SystemClass and Class only
    std::string library;                             // for Class only: the library's full name

    // A kind without additional information.
    static MemberType Of(BinaryType kind) {
        MemberType type;
        type.kind = kind;
        return type;
    }
    static MemberType Primitive(PrimitiveType type) { return {BinaryType::Primitive, type, {}, {}}; }
    static MemberType String() { return {BinaryType::String, PrimitiveType::Int32, {}, {}}; }
    static MemberType Object() { return {BinaryType::Object, PrimitiveType::Int32, {}, {}}; }
    static MemberType SystemClass(std::string name) {
        return {BinaryType::SystemClass, PrimitiveType::Int32, std::move(name), {}};
    }
    static MemberType Class(std::string name, std::string library) {
        return {BinaryType::Class, PrimitiveType::Int32, std::move(name), std::move(library)};
    }
    static MemberType ObjectArray() { return {BinaryType::ObjectArray, PrimitiveType::Int32, {}, {}}; }
    static MemberType StringArray() { return {BinaryType::StringArray, PrimitiveType::Int32, {}, {}}; }
    static MemberType PrimitiveArray(PrimitiveType type) { return {BinaryType::PrimitiveArray, type, {}, {}}; }

    bool operator==(const MemberType& other) const;
};

// Readable form for messages: "Int32", "String", "SystemClass 'System.Decimal[]'", ...
std::string Describe(const MemberType& type);

struct MemberInfo {
    std::string name;
    MemberType type;
    bool operator==(const MemberInfo&) const = default;
};

// The metadata of a class record, shared by every instance with that layout.
struct ClassInfo {
    std::string typeName;  // full name, generic arguments assembly-qualified
    std::string library;   // full name of the library; empty for a class of the core library
    std::vector<MemberInfo> members;
    // False for the records without member types (ClassWithMembers, SystemClassWithMembers). Their members
    // are all read as Object: without loading types nothing else can be known about them.
    bool hasMemberTypes = true;

    bool IsSystem() const { return library.empty(); }
    std::optional<size_t> IndexOf(std::string_view member) const;
    bool SameLayout(const ClassInfo& other) const;
};

class Node;
class ClassNode;
class ArrayNode;
class StringNode;

// One member or element: null, a primitive, or a node of the graph.
class Value {
public:
    Value() = default;  // null
    static Value Null() { return {}; }
    static Value Of(PrimitiveValue primitive);
    static Value Ref(Node* node);  // a null pointer gives null

    bool IsNull() const { return std::holds_alternative<std::monostate>(_value); }
    const PrimitiveValue* Primitive() const { return std::get_if<PrimitiveValue>(&_value); }
    Node* NodeRef() const;
    ClassNode* Class() const;
    ArrayNode* Array() const;
    StringNode* String() const;

private:
    std::variant<std::monostate, PrimitiveValue, Node*> _value;
};

class Node {
public:
    enum class Kind { Class, Array, String };

    explicit Node(Kind kind) : _kind(kind) {}
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    Kind GetKind() const { return _kind; }

    int32_t id = 0;      // object id in the stream it was read from; 0 for nodes built in code
    size_t offset = 0;   // byte offset of its record in that stream

protected:
    ~Node() = default;  // nodes are destroyed as their own type, by the Graph

private:
    Kind _kind;
};

class ClassNode : public Node {
public:
    explicit ClassNode(std::shared_ptr<const ClassInfo> classInfo);

    const ClassInfo& Info() const { return *info; }
    // The slot of a member by name; null when the class has no such member.
    Value* Member(std::string_view name);
    const Value* Member(std::string_view name) const;

    std::shared_ptr<const ClassInfo> info;
    std::vector<Value> members;  // in the order of info->members
    // A struct written inline in the slot of a typed member or array (it has no identity of its own and
    // gets a negative id). A boxed value in an object slot is an ordinary object and has this false.
    bool valueType = false;
};

class ArrayNode : public Node {
public:
    ArrayNode() : Node(Kind::Array) {}

    // Elements in row-major order; their count is the product of lengths.
    size_t ElementCount() const;
    // Single dimension, lower bound 0: the arrays that get the short array records.
    bool IsSimple() const { return shape == ArrayShape::Single; }

    ArrayShape shape = ArrayShape::Single;
    std::vector<int32_t> lengths{0};
    std::vector<int32_t> lowerBounds;  // one per dimension for the *Offset shapes, else empty
    MemberType elementType;
    std::vector<Value> elements;
};

class StringNode : public Node {
public:
    explicit StringNode(std::string text) : Node(Kind::String), value(std::move(text)) {}
    std::string value;  // UTF-8
};

class Graph {
public:
    Graph() = default;
    Graph(Graph&&) noexcept = default;
    Graph& operator=(Graph&&) noexcept = default;

    // A new instance with every member null.
    ClassNode& AddClass(std::shared_ptr<const ClassInfo> info, bool valueType = false);
    // A single-dimension, zero-based array of the given length with every element null.
    ArrayNode& AddArray(MemberType elementType, size_t length);
    // An array of any shape; the caller sets lengths, bounds and elements.
    ArrayNode& AddArray();
    StringNode& AddString(std::string text);

    size_t NodeCount() const { return _classes.size() + _arrays.size() + _strings.size(); }

    Node* root = nullptr;

private:
    std::deque<ClassNode> _classes;
    std::deque<ArrayNode> _arrays;
    std::deque<StringNode> _strings;
};

}  // namespace Engine::Nrbf
