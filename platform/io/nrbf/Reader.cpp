/*
 * Turns the bytes of an NRBF stream into a graph of class, array and string nodes in one forward
 * pass. After the header, the main loop reads a top-level record while no object is open, and
 * otherwise fills the next slot of the innermost open one. Each object enters an id table as soon
 * as its header is read. A reference to an id not yet in the table leaves a null and a fixup,
 * which is patched once the end record has been read. Class layouts are kept by object id so that
 * later ClassWithId records can reuse them.
 */
#include "platform/io/nrbf/Reader.h"

#include "platform/io/nrbf/KeyHash.h"

#include "platform/io/nrbf/Wire.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <unordered_map>

namespace Engine::Nrbf {
namespace {

constexpr int32_t MaxRank = 32;  // the runtime's own limit

// Ids are chosen by whoever wrote the stream; with a predictable hash they could all be made to land in
// one bucket (hash flooding). The ids are mixed with the process's secret seed (KeyHash.h).
struct SeededIdHash {
    uint64_t seed;
    size_t operator()(int32_t id) const {
        // The cast to uint32_t stops a negative id from sign-extending, so the id changes only the
        // low 32 bits of the seed before the finaliser spreads them.
        uint64_t x = static_cast<uint32_t>(id) ^ seed;  // splitmix64's finaliser
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return static_cast<size_t>(x ^ (x >> 31));
    }
};

// Construct these maps with an explicit SeededIdHash: a map made without one value-initialises the
// hash, which gives a seed of zero.
template <typename T>
using IdMap = std::unordered_map<int32_t, T, SeededIdHash>;

// A record whose slots are being filled: a class's members or an array's elements.
struct Frame {
    // The owner is a node of the graph, count its number of slots, and next the index of the slot
    // to fill. next never passes count, and the frame is closed when they are equal.
    Node* owner = nullptr;
    size_t count = 0;
    size_t next = 0;
};

// A MemberReference met before its target; patched once the whole stream is read.
struct Fixup {
    // Names the slot by owner and index because its frame is long gone when the fixup is applied.
    // The offset and declared type are kept so that a late failure is checked and reported as an
    // immediate one would be.
    Node* owner;
    size_t index;
    int32_t id;
    size_t offset;
    BinaryType slot;
};

const char* KindName(const Node& node) {
    switch (node.GetKind()) {
        case Node::Kind::Class: return "a class instance";
        case Node::Kind::Array: return "an array";
        case Node::Kind::String: return "a string";
    }
    return "a node";
}

bool IsArrayKind(BinaryType kind) {
    return kind == BinaryType::ObjectArray || kind == BinaryType::StringArray || kind == BinaryType::PrimitiveArray;
}

bool IsClassRecord(uint8_t code) { return code >= 1 && code <= 5; }

// BinaryArray lies apart from the three ArraySingle codes, which are tested as a range and so must
// stay consecutive in the enum.
bool IsArrayRecord(uint8_t code) {
    return code == static_cast<uint8_t>(RecordType::BinaryArray) ||
           (code >= static_cast<uint8_t>(RecordType::ArraySinglePrimitive) &&
            code <= static_cast<uint8_t>(RecordType::ArraySingleString));
}

// Which records may fill a slot of the given declared type (Primitive slots take no record at all).
bool SlotAccepts(BinaryType slot, uint8_t code) {
    const auto type = static_cast<RecordType>(code);
    const bool nulls = type == RecordType::ObjectNull || type == RecordType::ObjectNullMultiple ||
                       type == RecordType::ObjectNullMultiple256;
    // Accepted here for every slot, with the finer tests left to others: ReadSlotRecord refuses a
    // run of nulls in a class member, and Check compares a reference's target with the slot.
    if (nulls || type == RecordType::MemberReference) return true;
    if (slot == BinaryType::String) return type == RecordType::BinaryObjectString;
    if (IsArrayKind(slot)) return IsArrayRecord(code);
    // Object, SystemClass and Class slots end up here and are treated alike. MessageEnd is in none
    // of these lists, so a stream cannot end while an object still has open slots.
    return type == RecordType::BinaryObjectString || type == RecordType::MemberPrimitiveTyped ||
           IsClassRecord(code) || IsArrayRecord(code);
}

class StreamReader {
public:
    StreamReader(std::span<const uint8_t> bytes, const ReaderSettings& settings)
        : _in(bytes), _settings(settings) {
        // Sized from the input we hold, not from anything the stream declares: an object record takes
        // at least 6 bytes.
        _objects.reserve(std::min(bytes.size() / 6, settings.maxObjects));
    }

    // Good for one call, since it moves the graph out at the end. Fixups and the root are resolved
    // before that move, and only after MessageEnd, because the objects they name may be defined
    // anywhere in the stream.
    ReadResult Run() {
        ReadHeader();
        for (;;) {
            if (_stack.empty()) {
                if (!ReadTopLevel()) break;
            } else {
                FillNext();
            }
        }
        ReadResult result;
        result.endOffset = _in.Offset();
        result.trailingBytes = _in.Remaining();
        ResolveFixups();
        // Offset 1 is where the root id stands, right after the header's one-byte record code. An
        // Object slot admits a node of any kind, but Check still refuses a nested value as root.
        _graph.root = Resolve(1, _rootId, BinaryType::Object, "the header's root id");
        result.graph = std::move(_graph);
        return result;
    }

private:
    template <typename... Args>
    [[noreturn]] void Fail(size_t offset, fmt::format_string<Args...> f, Args&&... args) const {
        _in.Fail(offset, fmt::format(f, std::forward<Args>(args)...));
    }

    uint8_t NextRecord() {
        const size_t at = _in.Offset();
        const uint8_t code = _in.U8("record type");
        // Every record code passes through here, so nulls, references and libraries count towards
        // the limit as well as objects. Bare primitive values have no code and are not counted.
        if (++_records > _settings.maxRecords) Fail(at, "more than {} records", _settings.maxRecords);
        return code;
    }

    std::string Name(const char* what) { return _in.Lps(_settings.maxNameBytes, what); }

    void ReadHeader() {
        const uint8_t code = NextRecord();
        if (code != static_cast<uint8_t>(RecordType::SerializedStreamHeader))
            Fail(0, "the stream starts with record type {} ({}), expected SerializedStreamHeader (0)", code,
                 RecordTypeName(code));
        _rootId = _in.I32("header RootId");
        _in.I32("header HeaderId");  // remoting headers only; BinaryFormatter writes -1
        const size_t versionAt = _in.Offset();
        const int32_t major = _in.I32("header MajorVersion");
        const int32_t minor = _in.I32("header MinorVersion");
        if (major != 1 || minor != 0) Fail(versionAt, "format version {}.{}, expected 1.0", major, minor);
    }

    // One record outside any object. False at MessageEnd.
    bool ReadTopLevel() {
        const size_t at = _in.Offset();
        const uint8_t code = NextRecord();
        if (code == static_cast<uint8_t>(RecordType::MessageEnd)) return false;
        if (code == static_cast<uint8_t>(RecordType::BinaryLibrary)) {
            ReadLibrary(at);
        } else if (IsClassRecord(code)) {
            // A record at the top level is not nested in a slot, hence false; ReadSlotRecord
            // passes true.
            OpenFrame(ReadClass(code, at, false), at);
        } else if (IsArrayRecord(code)) {
            OpenFrame(ReadArray(code, at), at);
        } else if (code == static_cast<uint8_t>(RecordType::BinaryObjectString)) {
            // A string has no slots, so no frame is opened and the returned node is not needed;
            // registering its id is enough for references to find it.
            ReadString();
        } else {
            Fail(at, "record type {} ({}) cannot stand at the top level of a stream", code, RecordTypeName(code));
        }
        return true;
    }

    // The frame must not be full, as next indexes the member list; FillNext tests that first.
    // Members of a class recorded without types are all read as Object slots, so their values must
    // come as records.
    const MemberType& SlotType(const Frame& frame) const {
        if (frame.owner->GetKind() == Node::Kind::Array) return static_cast<ArrayNode*>(frame.owner)->elementType;
        const auto& info = static_cast<ClassNode*>(frame.owner)->Info();
        return info.hasMemberTypes ? info.members[frame.next].type : _untyped;
    }

    // Array elements are appended while class members are assigned by index into a list that
    // already has its full size. For an array, elements.size() therefore equals next, which is
    // what lets a Fixup use next as the element's index.
    void Store(Value value) {
        Frame& frame = _stack.back();
        if (frame.owner->GetKind() == Node::Kind::Array)
            static_cast<ArrayNode*>(frame.owner)->elements.push_back(std::move(value));
        else
            static_cast<ClassNode*>(frame.owner)->members[frame.next] = std::move(value);
        ++frame.next;
    }

    // Fills the next slot of the innermost open record, or closes it when it is full.
    void FillNext() {
        const Frame& frame = _stack.back();
        if (frame.next == frame.count) {
            // Nothing has to be handed to the parent: its slot was given the node before this
            // frame was opened.
            _stack.pop_back();
            return;
        }
        const MemberType& type = SlotType(frame);
        // Only class members take this path. Primitive arrays are read whole by
        // ReadPrimitiveElements and never open a frame.
        if (type.kind == BinaryType::Primitive) {
            Store(Value::Of(_in.Primitive(type.primitive, _settings.maxStringBytes)));
            return;
        }
        ReadSlotRecord(type);
    }

    void ReadSlotRecord(const MemberType& type) {
        const size_t at = _in.Offset();
        const uint8_t code = NextRecord();
        if (code == static_cast<uint8_t>(RecordType::BinaryLibrary)) {
            ReadLibrary(at);  // may precede any value; the slot stays open
            return;
        }
        const bool inArray = _stack.back().owner->GetKind() == Node::Kind::Array;
        if (!SlotAccepts(type.kind, code))
            Fail(at, "record type {} ({}) cannot fill a slot declared {}", code, RecordTypeName(code), Describe(type));
        switch (static_cast<RecordType>(code)) {
            case RecordType::ObjectNull: Store(Value::Null()); return;
            case RecordType::ObjectNullMultiple256:
            case RecordType::ObjectNullMultiple: {
                const int64_t count = code == static_cast<uint8_t>(RecordType::ObjectNullMultiple256)
                                          ? _in.U8("null count")
                                          : _in.I32("null count");
                const Frame& frame = _stack.back();
                if (!inArray) Fail(at, "a run of nulls cannot fill a class member");
                // With 10 elements and next at 7, a run of 3 fits and a run of 4 fails. The test
                // for count < 1 comes first so that a negative count is never cast to a huge
                // unsigned one, and the subtraction cannot wrap because an open slot means next <
                // count.
                if (count < 1 || static_cast<uint64_t>(count) > frame.count - frame.next)
                    Fail(at, "a run of {} nulls does not fit the {} elements left in the array", count,
                         frame.count - frame.next);
                for (int64_t i = 0; i < count; ++i) Store(Value::Null());
                return;
            }
            case RecordType::MemberReference: StoreReference(at, _in.I32("MemberReference IdRef"), type.kind); return;
            case RecordType::BinaryObjectString: Store(Value::Ref(ReadString())); return;
            // A boxed primitive: its type code comes with the value, since the slot's declaration
            // does not give it.
            case RecordType::MemberPrimitiveTyped: {
                const PrimitiveType primitive = ReadPrimitiveCode("MemberPrimitiveTyped type");
                Store(Value::Of(_in.Primitive(primitive, _settings.maxStringBytes)));
                return;
            }
            default: break;
        }
        // SlotAccepts has already refused whatever the switch does not handle, apart from class
        // and array records, so the else branch is sure to hold an array.
        if (IsClassRecord(code)) {
            ClassNode* node = ReadClass(code, at, true);
            // Store must come before OpenFrame. It writes to the frame on top of the stack, which
            // is still the parent's here; after OpenFrame the node could be stored into itself.
            Store(Value::Ref(node));
            OpenFrame(node, at);
        } else {
            ArrayNode* node = ReadArray(code, at);
            Store(Value::Ref(node));
            OpenFrame(node, at);
        }
    }

    // An object without members is complete at once, so it opens no frame and does not count
    // towards the nesting depth.
    void OpenFrame(ClassNode* node, size_t at) {
        if (!node->members.empty()) Push({node, node->members.size()}, at);
    }

    void OpenFrame(ArrayNode* node, size_t at) {
        const size_t count = node->ElementCount();
        // The elements of a primitive array were already read in ReadArray; a frame would read
        // them a second time.
        if (node->elementType.kind != BinaryType::Primitive && count > 0) Push({node, count}, at);
    }

    void Push(Frame frame, size_t at) {
        // With maxDepth at 64, the 64th open frame is allowed and the 65th fails.
        if (_stack.size() >= _settings.maxDepth) Fail(at, "records nest deeper than {}", _settings.maxDepth);
        _stack.push_back(frame);
    }

    void StoreReference(size_t at, int32_t id, BinaryType slot) {
        // Register refuses only id 0, so an object may carry a negative id, but no MemberReference
        // can name it.
        if (id <= 0) Fail(at, "MemberReference to id {}; only positive ids can be referred to", id);
        const Frame& frame = _stack.back();
        const auto known = _objects.find(id);
        // Objects are registered before their slots are filled, so a reference to the object
        // itself or to one that encloses it is found here, and such cycles need no fixup.
        if (known != _objects.end()) {
            Store(Value::Ref(Check(at, id, known->second, slot, "MemberReference")));
        } else {
            // The fixup must be recorded before Store, which advances next. If slot 3 of an array
            // names the unknown id 9, the fixup holds index 3, and the null keeps the later
            // elements at their right positions.
            _fixups.push_back({frame.owner, frame.next, id, at, slot});
            Store(Value::Null());
        }
    }

    // The object with this id, checked against what the slot can hold.
    Node* Resolve(size_t at, int32_t id, BinaryType slot, const char* what) {
        // Called only after MessageEnd, when an id that is still missing can no longer turn up.
        const auto it = _objects.find(id);
        if (it == _objects.end()) Fail(at, "{} names id {}, which the stream never defines", what, id);
        return Check(at, id, it->second, slot, what);
    }

    Node* Check(size_t at, int32_t id, Node* node, BinaryType slot, const char* what) {
        if (node->GetKind() == Node::Kind::Class && static_cast<ClassNode*>(node)->valueType)
            Fail(at, "{} names id {}, a value nested inline at byte {}; a nested value cannot be shared", what, id,
                 node->offset);
        // Only the kind of node is compared: a StringArray slot takes a reference to an array of
        // any element type. Slots that are neither strings nor arrays take every kind.
        const bool fits = slot == BinaryType::String  ? node->GetKind() == Node::Kind::String
                          : IsArrayKind(slot)         ? node->GetKind() == Node::Kind::Array
                                                      : true;
        if (!fits)
            Fail(at, "{} names id {}, {}, from a slot declared {}", what, id, KindName(*node), Describe(MemberType::Of(slot)));
        return node;
    }

    void ResolveFixups() {
        for (const Fixup& fixup : _fixups) {
            Node* target = Resolve(fixup.offset, fixup.id, fixup.slot, "MemberReference");
            // The index is in range because MessageEnd is accepted only with an empty stack, so by
            // now each array has all its elements.
            if (fixup.owner->GetKind() == Node::Kind::Array)
                static_cast<ArrayNode*>(fixup.owner)->elements[fixup.index] = Value::Ref(target);
            else
                static_cast<ClassNode*>(fixup.owner)->members[fixup.index] = Value::Ref(target);
        }
    }

    void Register(size_t at, int32_t id, Node& node) {
        node.id = id;
        node.offset = at;
        if (id == 0) Fail(at, "object id 0 is reserved");
        if (_objects.size() >= _settings.maxObjects) Fail(at, "more than {} objects", _settings.maxObjects);
        // emplace leaves an existing entry alone, so on a duplicate the iterator still points to
        // the first definition and the message can give its offset.
        const auto [it, inserted] = _objects.emplace(id, &node);
        if (!inserted) Fail(at, "object id {} is defined twice (first at byte {})", id, it->second->offset);
    }

    void ReadLibrary(size_t at) {
        const int32_t id = _in.I32("BinaryLibrary LibraryId");
        std::string name = Name("library name");
        if (name.empty()) Fail(at, "library {} has an empty name", id);
        if (!_libraries.emplace(id, std::move(name)).second) Fail(at, "library id {} is defined twice", id);
    }

    // Libraries get no fixups: the name is copied into the class or member type while that is
    // being read, so the library record has to come first.
    const std::string& Library(size_t at, int32_t id) const {
        const auto it = _libraries.find(id);
        if (it == _libraries.end()) Fail(at, "library id {} is not defined before its use", id);
        return it->second;
    }

    PrimitiveType ReadPrimitiveCode(const char* what) {
        const size_t at = _in.Offset();
        const uint8_t code = _in.U8(what);
        if (!IsPrimitiveCode(code)) Fail(at, "{} {} is not a primitive type code", what, code);
        return static_cast<PrimitiveType>(code);
    }

    MemberType ReadAdditionalInfo(BinaryType kind) {
        switch (kind) {
            case BinaryType::Primitive: return MemberType::Primitive(ReadPrimitiveCode("member primitive type"));
            case BinaryType::PrimitiveArray:
                return MemberType::PrimitiveArray(ReadPrimitiveCode("member array primitive type"));
            case BinaryType::SystemClass: return MemberType::SystemClass(Name("member class name"));
            case BinaryType::Class: {
                std::string name = Name("member class name");
                // Taken after the name, so that an error points to the library id and not to the
                // start of the name.
                const size_t at = _in.Offset();
                return MemberType::Class(std::move(name), Library(at, _in.I32("member class LibraryId")));
            }
            // The remaining kinds (Object, String, ObjectArray, StringArray) have no extra
            // information in the stream, so no bytes are read for them.
            default: return MemberType::Of(kind);
        }
    }

    BinaryType ReadBinaryType(const char* what) {
        const size_t at = _in.Offset();
        const uint8_t code = _in.U8(what);
        // Relies on PrimitiveArray being the highest code; the test must precede the cast, as
        // later switches trust the value to be a known kind.
        if (code > static_cast<uint8_t>(BinaryType::PrimitiveArray))
            Fail(at, "{} {} is not a binary type code", what, code);
        return static_cast<BinaryType>(code);
    }

    std::shared_ptr<const ClassInfo> ReadClassInfo(uint8_t code, size_t at) {
        auto info = std::make_shared<ClassInfo>();
        info->typeName = Name("class name");
        const size_t countAt = _in.Offset();
        const int32_t count = _in.I32("MemberCount");
        if (count < 0 || static_cast<size_t>(count) > _settings.maxMembers)
            Fail(countAt, "member count {} outside 0..{}", count, _settings.maxMembers);
        // Each member name takes at least its length byte, so a count of 1000 with 200 bytes left
        // cannot be true and is refused before the resize allocates for it.
        if (static_cast<size_t>(count) > _in.Remaining())
            Fail(countAt, "member count {} exceeds the {} bytes left", count, _in.Remaining());
        info->members.resize(static_cast<size_t>(count));
        for (auto& member : info->members) member.name = Name("member name");

        // Sorting brings equal names together, which avoids comparing every pair. The views point
        // into info->members, so that list must not be resized or its names changed while they are
        // in use.
        std::vector<std::string_view> sorted;
        for (const auto& member : info->members) sorted.push_back(member.name);
        std::sort(sorted.begin(), sorted.end());
        const auto dup = std::adjacent_find(sorted.begin(), sorted.end());
        if (dup != sorted.end()) Fail(at, "class '{}' names member '{}' twice", info->typeName, *dup);

        const auto type = static_cast<RecordType>(code);
        info->hasMemberTypes =
            type == RecordType::ClassWithMembersAndTypes || type == RecordType::SystemClassWithMembersAndTypes;
        if (info->hasMemberTypes) {
            // Two passes, because the stream lists the kinds of all members before the extra
            // information of the first. For an int and a string member it holds Primitive, String,
            // and then one primitive code for the int.
            std::vector<BinaryType> kinds;
            for (int32_t i = 0; i < count; ++i) kinds.push_back(ReadBinaryType("member binary type"));
            for (int32_t i = 0; i < count; ++i) info->members[i].type = ReadAdditionalInfo(kinds[i]);
        }
        if (type == RecordType::ClassWithMembersAndTypes || type == RecordType::ClassWithMembers) {
            // Read in a statement of its own because C++ does not fix the order in which arguments
            // are evaluated; inside the call, the offset might be taken after the id.
            const size_t libraryAt = _in.Offset();
            info->library = Library(libraryAt, _in.I32("class LibraryId"));
        }
        return info;
    }

    ClassNode* ReadClass(uint8_t code, size_t at, bool nested) {
        const int32_t id = _in.I32("class ObjectId");
        std::shared_ptr<const ClassInfo> info;
        if (code == static_cast<uint8_t>(RecordType::ClassWithId)) {
            const int32_t metadataId = _in.I32("ClassWithId MetadataId");
            const auto it = _metadata.find(metadataId);
            if (it == _metadata.end())
                Fail(at, "ClassWithId refers to metadata of id {}, which no earlier class record defines", metadataId);
            info = it->second;
            // A ClassWithId record takes 9 bytes however many members its layout has, so the count
            // is tested again here. Each member value needs at least one byte, as null runs cannot
            // fill class members.
            if (info->members.size() > _in.Remaining())
                Fail(at, "class '{}' needs {} member values but only {} bytes are left", info->typeName,
                     info->members.size(), _in.Remaining());
        } else {
            info = ReadClassInfo(code, at);
        }
        ClassNode& node = _graph.AddClass(info, nested);
        Register(at, id, node);
        // Keyed by the object that brought the layout, so a later MetadataId must name that object
        // and not another ClassWithId. Adding it before the members are filled lets an instance
        // nested in the first one reuse the layout.
        if (code != static_cast<uint8_t>(RecordType::ClassWithId)) _metadata.emplace(id, info);
        return &node;
    }

    StringNode* ReadString() {
        // The record code has already been consumed, so the record starts one byte back.
        const size_t at = _in.Offset() - 1;
        const int32_t id = _in.I32("BinaryObjectString ObjectId");
        StringNode& node = _graph.AddString(_in.Lps(_settings.maxStringBytes, "string"));
        Register(at, id, node);
        return &node;
    }

    // Checks the sign only. The upper limit is applied in ReadArray, once the lengths of all
    // dimensions can be multiplied.
    int32_t ReadLength(const char* what) {
        const size_t at = _in.Offset();
        const int32_t length = _in.I32(what);
        if (length < 0) Fail(at, "{} {} is negative", what, length);
        return length;
    }

    void ReadBinaryArrayHeader(ArrayNode& array) {
        const size_t shapeAt = _in.Offset();
        const uint8_t shape = _in.U8("BinaryArray type");
        if (shape > static_cast<uint8_t>(ArrayShape::RectangularOffset))
            Fail(shapeAt, "BinaryArray type {} is not an array type code", shape);
        array.shape = static_cast<ArrayShape>(shape);
        const size_t rankAt = _in.Offset();
        const int32_t rank = _in.I32("BinaryArray rank");
        const bool rectangular =
            array.shape == ArrayShape::Rectangular || array.shape == ArrayShape::RectangularOffset;
        // Only rectangular shapes may have more than one dimension. This bounds the loops below to
        // MaxRank turns.
        if (rank < 1 || rank > MaxRank || (!rectangular && rank != 1))
            Fail(rankAt, "BinaryArray rank {} does not suit array type {}", rank, shape);
        array.lengths.clear();
        for (int32_t i = 0; i < rank; ++i) array.lengths.push_back(ReadLength("BinaryArray length"));
        if (HasLowerBounds(array.shape)) {
            for (int32_t i = 0; i < rank; ++i) {
                const size_t boundAt = _in.Offset();
                const int32_t bound = _in.I32("BinaryArray lower bound");
                // The sum is taken in 64 bits, and the last index, bound + length - 1, must fit an
                // int32. A bound of 2147483647 with length 1 passes; with length 2 it fails.
                if (static_cast<int64_t>(bound) + array.lengths[i] > int64_t{INT32_MAX} + 1)
                    Fail(boundAt, "BinaryArray lower bound {} with length {} overflows", bound, array.lengths[i]);
                array.lowerBounds.push_back(bound);
            }
        }
        const BinaryType kind = ReadBinaryType("BinaryArray element type");
        array.elementType = ReadAdditionalInfo(kind);
    }

    ArrayNode* ReadArray(uint8_t code, size_t at) {
        ArrayNode& array = _graph.AddArray();
        const int32_t id = _in.I32("array ObjectId");
        switch (static_cast<RecordType>(code)) {
            case RecordType::ArraySingleObject:
                array.lengths = {ReadLength("array length")};
                array.elementType = MemberType::Object();
                break;
            case RecordType::ArraySingleString:
                array.lengths = {ReadLength("array length")};
                array.elementType = MemberType::String();
                break;
            case RecordType::ArraySinglePrimitive:
                array.lengths = {ReadLength("array length")};
                array.elementType = MemberType::Primitive(ReadPrimitiveCode("array primitive type"));
                break;
            default: ReadBinaryArrayHeader(array); break;
        }
        // Comes before any element is read, so that elements can refer back to their own array.
        Register(at, id, array);

        // Multiplies without overflow by dividing first. With a limit of 524288, lengths 1000 and
        // 1000 give 1000 > 524, so the total becomes 524289 and is refused below. A zero length in
        // any position still makes the total 0.
        size_t total = 1;
        for (int32_t length : array.lengths) {
            const auto n = static_cast<size_t>(length);
            if (n != 0 && total > _settings.maxTotalElements / n) total = _settings.maxTotalElements + 1;
            else total *= n;
        }
        // The subtraction cannot wrap, since _elements is raised only after this test and so never
        // exceeds the limit.
        if (total > _settings.maxTotalElements - _elements)
            Fail(at, "the arrays hold more than {} elements in all", _settings.maxTotalElements);
        _elements += total;

        // For other arrays, more elements than bytes left is legal, as a five-byte null run can
        // fill thousands. The reserve is therefore capped by the bytes left, and the vector grows
        // if needed.
        if (array.elementType.kind == BinaryType::Primitive)
            ReadPrimitiveElements(array, total, at);
        else
            array.elements.reserve(std::min(total, _in.Remaining()));
        return &array;
    }

    void ReadPrimitiveElements(ArrayNode& array, size_t total, size_t at) {
        const PrimitiveType type = array.elementType.primitive;
        // Dividing avoids an overflow in total times size. With 100 bytes left and 4-byte values,
        // 25 elements pass and 26 fail, before reserve allocates for them.
        if (total > _in.Remaining() / MinWireSize(type))
            Fail(at, "an array of {} {} values needs more than the {} bytes left", total, ToString(type),
                 _in.Remaining());
        array.elements.reserve(total);
        if (type != PrimitiveType::Char) {
            for (size_t i = 0; i < total; ++i)
                array.elements.push_back(Value::Of(_in.Primitive(type, _settings.maxStringBytes)));
            return;
        }
        // char[] is one UTF-8 run: characters outside the BMP take 4 bytes and fill two elements.
        while (array.elements.size() < total) {
            const size_t charAt = _in.Offset();
            const uint32_t codePoint = _in.CodePoint("Char");
            if (codePoint <= 0xFFFF) {
                array.elements.push_back(Value::Of(static_cast<char16_t>(codePoint)));
                continue;
            }
            // The array's length counts UTF-16 units, so a pair needs two free elements; with 2 of
            // 3 filled it fails here instead of making the array longer than declared.
            if (total - array.elements.size() < 2) Fail(charAt, "a surrogate pair overruns the char array");
            // U+1F600 gives v = 0xF600; its upper bits 0x3D make 0xD83D and its lower ten bits
            // 0x200 make 0xDE00.
            const uint32_t v = codePoint - 0x10000;
            array.elements.push_back(Value::Of(static_cast<char16_t>(0xD800 + (v >> 10))));
            array.elements.push_back(Value::Of(static_cast<char16_t>(0xDC00 + (v & 0x3FF))));
        }
    }

    ByteReader _in;
    // Held by reference, so the settings must outlive the reader; Read builds and runs it within
    // one expression.
    const ReaderSettings& _settings;
    // A member rather than a temporary because SlotType returns a reference to it.
    const MemberType _untyped = MemberType::Object();
    // The frames, the fixups and _objects hold plain pointers to its nodes, so nodes must stay
    // where they are while more are added.
    Graph _graph;
    int32_t _rootId = 0;
    IdMap<Node*> _objects{64, SeededIdHash{ProcessHashSeed()}};
    IdMap<std::shared_ptr<const ClassInfo>> _metadata{64, SeededIdHash{ProcessHashSeed()}};
    // An ordered map needs no seed: its lookups stay logarithmic whatever ids the stream picks.
    std::map<int32_t, std::string> _libraries;
    std::vector<Frame> _stack;
    std::vector<Fixup> _fixups;
    size_t _records = 0;
    size_t _elements = 0;
};

}  // namespace

ReadResult Read(std::span<const uint8_t> bytes, const ReaderSettings& settings) {
    // Tested before the reader is built, because its constructor already reserves memory in
    // proportion to the input.
    if (bytes.size() > settings.maxInputBytes)
        throw NrbfError(0, fmt::format("the stream has {} bytes, more than the limit of {}", bytes.size(),
                                       settings.maxInputBytes));
    return StreamReader(bytes, settings).Run();
}

}  // namespace Engine::Nrbf
