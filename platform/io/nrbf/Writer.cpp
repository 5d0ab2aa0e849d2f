/*
 * Serialises a graph of nodes into one NRBF stream, numbering objects in the order the .NET
 * formatter would. Write runs a single-use StreamWriter, which sends the header, then takes nodes
 * from a queue until it is empty, and closes with the end record. Class instances and arrays met
 * in a slot are usually written as a reference and queued, while strings and unboxed value types
 * are written in place. One counter supplies the ids of objects, libraries and nested values, so
 * moving a call that requests an id changes the numbers in the output. Inconsistent nodes raise
 * NrbfWriteError partway through, and the partial stream is dropped.
 */
#include "platform/io/nrbf/Writer.h"

#include "platform/io/nrbf/Wire.h"

#include <fmt/format.h>

#include <deque>
#include <map>
#include <unordered_map>

namespace Engine::Nrbf {
namespace {

// These kinds promise an array by themselves, so WriteValueRecord can refuse anything else in such
// a slot without looking at a type name.
bool IsArrayKind(BinaryType kind) {
    return kind == BinaryType::ObjectArray || kind == BinaryType::StringArray || kind == BinaryType::PrimitiveArray;
}

// A shared static instance, because MemberTypeAt returns a reference that has to outlive the call.
const MemberType& ObjectType() {
    static const MemberType type = MemberType::Object();
    return type;
}

// A layout without member types treats each member as Object, so its primitives are written as
// tagged records and not as bare bytes.
const MemberType& MemberTypeAt(const ClassInfo& info, size_t index) {
    return info.hasMemberTypes ? info.members[index].type : ObjectType();
}

// The type a class record declares for a member. The formatter names the class of an object member's
// value when that value serialises itself (ISerializable), and of the primitives only DateTime does:
// the first record of a class whose object member holds a DateTime declares it System.DateTime. The
// value itself is still written as MemberPrimitiveTyped, and later records of the class reuse the
// declaration whatever they hold.
const MemberType& DeclaredType(const ClassNode& node, size_t index) {
    static const MemberType dateTime = MemberType::SystemClass("System.DateTime");
    const MemberType& type = node.Info().members[index].type;
    if (type.kind != BinaryType::Object) return type;
    // A null or a reference to another node gives no primitive here, so the member keeps its plain
    // Object declaration.
    const PrimitiveValue* value = node.members[index].Primitive();
    return value != nullptr && std::holds_alternative<DateTime>(*value) ? dateTime : type;
}

// Names a slot in error messages; formatted only when something fails.
struct SlotLabel {
    const ClassInfo* owner = nullptr;  // null for an array element
    size_t index = 0;

    std::string Text() const {
        return owner != nullptr ? fmt::format("member '{}' of '{}'", owner->members[index].name, owner->typeName)
                                : fmt::format("array element {}", index);
    }
};

// Holds the state of one stream. Ids, libraries and known layouts are not reset, so an instance
// serves a single Run, and the graph and the settings must stay alive until it returns.
class StreamWriter {
public:
    explicit StreamWriter(const WriterSettings& settings) : _settings(settings) {}

    std::vector<uint8_t> Run(const Node& root) {
        bool isNew;
        // The root asks first and so gets id 1, the initial value of the counter.
        const int32_t rootId = IdFor(&root, isNew);
        _out.U8(static_cast<uint8_t>(RecordType::SerializedStreamHeader));
        _out.I32(rootId);
        _out.I32(-1);  // no remoting headers
        // The format version, major 1 and minor 0.
        _out.I32(1);
        _out.I32(0);
        _queue.push_back(&root);
        // First in, first out: objects appear in the order they were first referenced. Writing a
        // node may queue more, and each is queued only when its id is new, so shared objects and
        // cycles still end.
        while (!_queue.empty()) {
            const Node* node = _queue.front();
            _queue.pop_front();
            WriteQueued(*node, _ids.at(node));
        }
        // Written without BeginRecord because WriteArray flushes its own trailing nulls, which
        // leaves no run pending here.
        _out.U8(static_cast<uint8_t>(RecordType::MessageEnd));
        return _out.Take();
    }

private:
    int32_t NextId() {
        if (_nextId == INT32_MAX) throw NrbfWriteError("the graph needs more than 2^31-1 ids");
        return _nextId++;
    }

    // The formatter's id request: the same object as the previous request keeps its id without using one
    // up; any other request uses up the next id, which becomes the object's id if the object is new.
    int32_t IdFor(const Node* node, bool& isNew) {
        // For requests A, B, A, A, C the ids are 1, 2, 1, 1, 4: the second A uses up 3 without
        // keeping it, and the third repeats the previous request and uses nothing.
        if (node == _previous) {
            isNew = false;
            return _previousId;
        }
        const int32_t candidate = NextId();
        // emplace leaves an existing entry alone, so it->second is the old id for a known node and
        // the candidate for a new one.
        const auto [it, inserted] = _ids.emplace(node, candidate);
        isNew = inserted;
        _previous = node;
        _previousId = it->second;
        return it->second;
    }

    // Library ids come from the object counter; 0 stands for the core library, which is never written.
    int32_t LibraryId(const std::string& library) {
        // A library is announced by its own record the first time it is asked for. Callers must
        // therefore finish these calls before they begin a record that mentions the id, or the
        // library record would land in the middle of it.
        if (library.empty()) return 0;
        const auto it = _libraries.find(library);
        if (it != _libraries.end()) return it->second;
        const int32_t id = NextId();
        // Replacing the previous object also means that the next request for the node asked for
        // before this one uses up an id again.
        _previous = &_libraryMarker;  // the formatter asks for the id with a string of its own
        _previousId = id;
        _libraries.emplace(library, id);
        BeginRecord(RecordType::BinaryLibrary);
        _out.I32(id);
        _out.Lps(library);
        return id;
    }

    // Only the Class kind names a library; the other kinds have none to announce.
    void RegisterLibraryOf(const MemberType& type) {
        if (type.kind == BinaryType::Class) LibraryId(type.library);
    }

    // An array announces the library of its element type, and a string needs none.
    void RegisterLibraryOf(const Node& node) {
        if (node.GetKind() == Node::Kind::Class) LibraryId(static_cast<const ClassNode&>(node).Info().library);
        if (node.GetKind() == Node::Kind::Array) RegisterLibraryOf(static_cast<const ArrayNode&>(node).elementType);
    }

    // Every record starts here, so a pending run of null elements always goes out first.
    void BeginRecord(RecordType type) {
        FlushNulls();
        _out.U8(static_cast<uint8_t>(type));
    }

    void FlushNulls() {
        // Safe to call with nothing pending, so BeginRecord need not know whether an array is
        // being written.
        if (_pendingNulls == 0) return;
        _out.NullRun(_pendingNulls);
        _pendingNulls = 0;
    }

    // Queued nodes start at depth 0, since only values nested in place count towards the depth
    // limit.
    void WriteQueued(const Node& node, int32_t id) {
        RegisterLibraryOf(node);
        switch (node.GetKind()) {
            case Node::Kind::Class: WriteClass(static_cast<const ClassNode&>(node), id, 0); break;
            case Node::Kind::Array: WriteArray(static_cast<const ArrayNode&>(node), id, 0); break;
            case Node::Kind::String:
                BeginRecord(RecordType::BinaryObjectString);
                _out.I32(id);
                _out.Lps(static_cast<const StringNode&>(node).value);
                break;
        }
    }

    void WriteClass(const ClassNode& node, int32_t id, size_t depth) {
        const ClassInfo& info = node.Info();
        // Checked first, because the loops below index the node's values by the layout's member
        // count.
        if (node.members.size() != info.members.size())
            throw NrbfWriteError(fmt::format("'{}' has {} member values for {} members", info.typeName,
                                             node.members.size(), info.members.size()));
        // Announces the libraries the members need before the class record starts, in member
        // order. A member that refers to a node uses the library of that node, and a null uses the
        // library of its declared type. Primitive and String members need none.
        for (size_t i = 0; i < info.members.size(); ++i) {
            const MemberType& type = MemberTypeAt(info, i);
            if (type.kind == BinaryType::Primitive || type.kind == BinaryType::String) continue;
            const Value& value = node.members[i];
            if (const Node* target = value.NodeRef()) RegisterLibraryOf(*target);
            else if (value.IsNull()) RegisterLibraryOf(type);
        }
        WriteClassRecord(node, id);
        for (size_t i = 0; i < info.members.size(); ++i) {
            const MemberType& type = MemberTypeAt(info, i);
            const Value& value = node.members[i];
            // A declared primitive is written as bare bytes with no record, as the class record
            // already gives its type. A null is no exception: it reaches WriteBare and is refused
            // there.
            if (type.kind == BinaryType::Primitive) {
                WriteBare(type.primitive, value, SlotLabel{&info, i});
            } else if (value.IsNull()) {
                // Nulls among members are written one by one; only array elements are gathered
                // into runs.
                BeginRecord(RecordType::ObjectNull);
            } else {
                WriteValueRecord(type, value, depth, SlotLabel{&info, i});
            }
        }
    }

    // Picks between a short record that refers to an earlier one and a full record with names and
    // types. The first record of a type name becomes the one later instances refer to.
    void WriteClassRecord(const ClassNode& node, int32_t id) {
        const ClassInfo& info = node.Info();
        // Instances usually share their ClassInfo, so most lookups end at the pointer.
        if (const auto reuse = _reuse.find(&info); reuse != _reuse.end()) {
            BeginRecord(RecordType::ClassWithId);
            _out.I32(id);
            _out.I32(reuse->second);
            return;
        }
        const auto known = _metadata.find(info.typeName);
        // The name alone is not enough: an instance with the same type name but another layout
        // needs a full record, or its members would be read by the wrong description.
        if (known != _metadata.end() && known->second.layout->SameLayout(info)) {
            // Remembering the pointer spares later instances with this ClassInfo the name lookup
            // and the layout comparison.
            _reuse.emplace(&info, known->second.id);
            BeginRecord(RecordType::ClassWithId);
            _out.I32(id);
            _out.I32(known->second.id);
            return;
        }
        std::vector<int32_t> memberLibraries;
        // All ids are collected before BeginRecord, because a library seen for the first time
        // writes a record of its own.
        for (const MemberInfo& member : info.members) memberLibraries.push_back(LibraryId(member.type.library));
        const int32_t classLibrary = LibraryId(info.library);

        const bool system = info.IsSystem();
        BeginRecord(info.hasMemberTypes ? (system ? RecordType::SystemClassWithMembersAndTypes
                                                  : RecordType::ClassWithMembersAndTypes)
                                        : (system ? RecordType::SystemClassWithMembers : RecordType::ClassWithMembers));
        _out.I32(id);
        _out.Lps(info.typeName);
        _out.I32(static_cast<int32_t>(info.members.size()));
        for (const MemberInfo& member : info.members) _out.Lps(member.name);
        if (info.hasMemberTypes) {
            // All the kinds come first and then all the additional data, so the two loops cannot
            // be merged. Both go through DeclaredType so that they agree on a member declared as
            // System.DateTime.
            for (size_t i = 0; i < info.members.size(); ++i) _out.U8(static_cast<uint8_t>(DeclaredType(node, i).kind));
            for (size_t i = 0; i < info.members.size(); ++i) WriteAdditionalInfo(DeclaredType(node, i), memberLibraries[i]);
        }
        if (!system) _out.I32(classLibrary);
        // Only the first layout of a name is kept. Instances with a different layout get a full
        // record each time.
        if (known == _metadata.end()) _metadata.emplace(info.typeName, Metadata{id, &info});
    }

    // Writes what a kind needs to be complete: a primitive type, a type name, or a type name with
    // its library id. String, Object and their arrays need nothing further.
    void WriteAdditionalInfo(const MemberType& type, int32_t library) {
        switch (type.kind) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: _out.U8(static_cast<uint8_t>(type.primitive)); break;
            case BinaryType::SystemClass: _out.Lps(type.typeName); break;
            case BinaryType::Class:
                _out.Lps(type.typeName);
                _out.I32(library);
                break;
            default: break;
        }
    }

    void WriteBare(PrimitiveType type, const Value& value, const SlotLabel& slot) {
        const PrimitiveValue* primitive = value.Primitive();
        // The bytes carry no tag, so a value of another type would shift every field after it for
        // the reader; hence the exact match.
        if (primitive == nullptr || TypeOf(*primitive) != type)
            throw NrbfWriteError(fmt::format("{} is declared {} but holds something else", slot.Text(), ToString(type)));
        _out.Primitive(*primitive);
    }

    // A non-null value in a slot that takes records (every declared type but Primitive).
    void WriteValueRecord(const MemberType& type, const Value& value, size_t depth, const SlotLabel& slot) {
        const bool stringSlot = type.kind == BinaryType::String;
        const bool arraySlot = IsArrayKind(type.kind);
        // Builds the exception without throwing it, so the message is formatted only on failure.
        auto misfit = [&](const char* what) {
            return NrbfWriteError(fmt::format("{} is declared {} but holds {}", slot.Text(), Describe(type), what));
        };
        if (const PrimitiveValue* primitive = value.Primitive()) {
            if (stringSlot || arraySlot) throw misfit("a primitive");
            // The slot's declaration does not settle the type, so the value is preceded by its own
            // type tag.
            BeginRecord(RecordType::MemberPrimitiveTyped);
            _out.U8(static_cast<uint8_t>(TypeOf(*primitive)));
            _out.Primitive(*primitive);
        } else if (const StringNode* text = value.String()) {
            if (arraySlot) throw misfit("a string");
            bool isNew;
            // A string is written in full where it is first met and by reference afterwards.
            // Sharing goes by node, so two nodes with equal text give two strings.
            const int32_t id = IdFor(text, isNew);
            BeginRecord(isNew ? RecordType::BinaryObjectString : RecordType::MemberReference);
            _out.I32(id);
            if (isNew) _out.Lps(text->value);
        } else if (const ClassNode* object = value.Class()) {
            if (stringSlot || arraySlot) throw misfit("a class instance");
            // A value type sits inside its slot when the slot declares that type. In an Object
            // slot it is boxed, so it gets a reference and its own place in the queue like any
            // other object.
            if (object->valueType && type.kind != BinaryType::Object) WriteNested(*object, depth);
            else Schedule(*object);
        } else if (const ArrayNode* array = value.Array()) {
            if (stringSlot) throw misfit("an array");
            Schedule(*array);
        }
    }

    void WriteNested(const ClassNode& node, size_t depth) {
        // Nesting recurses through WriteClass, so a value that contains itself would never end
        // without this limit.
        if (depth + 1 > _settings.maxDepth)
            throw NrbfWriteError(fmt::format("values nest deeper than {} inside '{}' (does a value contain itself?)",
                                             _settings.maxDepth, node.Info().typeName));
        // Nested values take a negative id from the same counter. They bypass IdFor, so they are
        // not entered as referable objects and do not change which object was requested last.
        const int32_t id = -NextId();
        WriteClass(node, id, depth + 1);
    }

    void Schedule(const Node& node) {
        bool isNew;
        const int32_t id = IdFor(&node, isNew);
        // Only a new node is queued; a repeated one gets a reference to the id it already has.
        if (isNew) _queue.push_back(&node);
        BeginRecord(RecordType::MemberReference);
        _out.I32(id);
    }

    void CheckShape(const ArrayNode& array) const {
        const bool rectangular =
            array.shape == ArrayShape::Rectangular || array.shape == ArrayShape::RectangularOffset;
        const size_t rank = array.lengths.size();
        // One to 32 dimensions, more than one only for rectangular shapes, and one lower bound per
        // dimension only for shapes that carry bounds.
        bool ok = rank >= 1 && rank <= 32 && (rectangular || rank == 1) &&
                  array.lowerBounds.size() == (HasLowerBounds(array.shape) ? rank : 0);
        for (int32_t length : array.lengths) ok = ok && length >= 0;
        if (!ok) throw NrbfWriteError("array with lengths or lower bounds that do not suit its shape");
        // The header declares the lengths, so a different number of stored elements would make the
        // reader stop too early or run into the next record.
        if (array.ElementCount() != array.elements.size())
            throw NrbfWriteError(fmt::format("array of {} elements holds {}", array.ElementCount(),
                                             array.elements.size()));
    }

    void WriteArrayRecord(const ArrayNode& array, int32_t id) {
        const MemberType& element = array.elementType;
        // Simple arrays of primitives, strings or objects have compact records of their own.
        // Others, including simple arrays of a named class, take the general BinaryArray form with
        // shape, rank and element type.
        if (array.IsSimple() && element.kind == BinaryType::Primitive) {
            BeginRecord(RecordType::ArraySinglePrimitive);
            _out.I32(id);
            _out.I32(array.lengths[0]);
            _out.U8(static_cast<uint8_t>(element.primitive));
        } else if (array.IsSimple() && (element.kind == BinaryType::String || element.kind == BinaryType::Object)) {
            BeginRecord(element.kind == BinaryType::String ? RecordType::ArraySingleString
                                                            : RecordType::ArraySingleObject);
            _out.I32(id);
            _out.I32(array.lengths[0]);
        } else {
            // Fetched before BeginRecord for the same reason as in WriteClassRecord.
            const int32_t library = LibraryId(element.library);
            BeginRecord(RecordType::BinaryArray);
            _out.I32(id);
            _out.U8(static_cast<uint8_t>(array.shape));
            _out.I32(static_cast<int32_t>(array.lengths.size()));
            for (int32_t length : array.lengths) _out.I32(length);
            for (int32_t bound : array.lowerBounds) _out.I32(bound);
            _out.U8(static_cast<uint8_t>(element.kind));
            WriteAdditionalInfo(element, library);
        }
    }

    void WriteArray(const ArrayNode& array, int32_t id, size_t depth) {
        CheckShape(array);
        const MemberType& element = array.elementType;
        if (element.kind != BinaryType::Primitive) RegisterLibraryOf(element);
        WriteArrayRecord(array, id);
        if (element.kind == BinaryType::Primitive) {
            WritePrimitiveElements(array);
            return;
        }
        for (size_t i = 0; i < array.elements.size(); ++i) {
            const Value& value = array.elements[i];
            // Nulls are only counted here. Null, null, null, X, null becomes a run of 3, the
            // record of X, then a single null.
            if (value.IsNull()) ++_pendingNulls;
            else WriteValueRecord(element, value, depth, SlotLabel{nullptr, i});
        }
        // A run at the end of the array has no later record to push it out.
        FlushNulls();
    }

    // Elements follow the array record as bare values, so each must have the declared type, and a
    // null is refused.
    void WritePrimitiveElements(const ArrayNode& array) {
        const PrimitiveType type = array.elementType.primitive;
        for (size_t i = 0; i < array.elements.size(); ++i) {
            const Value& value = array.elements[i];
            const PrimitiveValue* primitive = value.Primitive();
            if (primitive == nullptr || TypeOf(*primitive) != type)
                throw NrbfWriteError(fmt::format("element {} of a {} array holds something else", i, ToString(type)));
            if (type != PrimitiveType::Char) {
                _out.Primitive(*primitive);
                continue;
            }
            // char[] is written as one UTF-8 run, where a surrogate pair is one 4-byte sequence.
            const char16_t high = std::get<char16_t>(*primitive);
            const PrimitiveValue* next = i + 1 < array.elements.size() ? array.elements[i + 1].Primitive() : nullptr;
            const char16_t* low = next != nullptr ? std::get_if<char16_t>(next) : nullptr;
            // Only a high surrogate directly followed by a low one is joined. A surrogate without
            // its partner goes to Char, which throws.
            if (high >= 0xD800 && high <= 0xDBFF && low != nullptr && *low >= 0xDC00 && *low <= 0xDFFF) {
                // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600, written as F0 9F 98
                // 80.
                const uint32_t codePoint = 0x10000 + ((uint32_t(high) - 0xD800) << 10) + (uint32_t(*low) - 0xDC00);
                _out.U8(static_cast<uint8_t>(0xF0 | (codePoint >> 18)));
                _out.U8(static_cast<uint8_t>(0x80 | ((codePoint >> 12) & 0x3F)));
                _out.U8(static_cast<uint8_t>(0x80 | ((codePoint >> 6) & 0x3F)));
                _out.U8(static_cast<uint8_t>(0x80 | (codePoint & 0x3F)));
                // The low half has been written with the high one, so it is skipped.
                ++i;
            } else {
                _out.Char(high);
            }
        }
    }

    struct Metadata {
        int32_t id;
        const ClassInfo* layout;
    };

    const WriterSettings& _settings;
    ByteWriter _out;
    int32_t _nextId = 1;
    // Keyed by node address, so identity and not equal content decides whether two slots share an
    // object.
    std::unordered_map<const Node*, int32_t> _ids;
    // Compared by address only. It is a void pointer because it may also point at _libraryMarker,
    // which is not a node.
    const void* _previous = nullptr;
    int32_t _previousId = 0;
    const char _libraryMarker = 0;
    std::map<std::string, int32_t> _libraries;
    std::map<std::string, Metadata> _metadata;          // first record of each type name
    std::unordered_map<const ClassInfo*, int32_t> _reuse;  // layouts known to match one of those
    std::deque<const Node*> _queue;
    // Nulls counted in the current array but not yet written; any record that starts writes them
    // first.
    size_t _pendingNulls = 0;
};

}  // namespace

// Each call gets a new writer, so ids start again at 1 and nothing carries over between streams.
std::vector<uint8_t> Write(const Node& root, const WriterSettings& settings) {
    return StreamWriter(settings).Run(root);
}

}  // namespace Engine::Nrbf
