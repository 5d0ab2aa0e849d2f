/*
 * Lays out class records as bytes and checks whether a reader would take their names.
 * ClassMetadata and NamesReadable both accept a list of member types to declare in place of the
 * class's own; DateTimePairDeclaration makes such a list for the string pair, and DeclaredAt picks
 * between the two.
 */
#include "core/save/graph/SaveRecords.h"

#include "platform/io/nrbf/Wire.h"

namespace Core::SaveGraph {

using namespace Engine::Nrbf;

namespace {

// A list that isn't empty must have a type for each member, in member order, because it is indexed
// without a check.
const MemberType& DeclaredAt(const ClassInfo& info, const Declaration& declared, size_t index) {
    return declared.empty() ? info.members[index].type : declared[index];
}

}  // namespace

std::vector<uint8_t> ClassMetadata(const ClassInfo& info, int32_t library, const Declaration& declared) {
    ByteWriter out;
    out.Lps(info.typeName);
    out.I32(static_cast<int32_t>(info.members.size()));
    for (const MemberInfo& member : info.members) out.Lps(member.name);
    // The format wants the kinds of all members together before the details of the first, so one
    // loop can't write both.
    for (size_t i = 0; i < info.members.size(); ++i) out.U8(static_cast<uint8_t>(DeclaredAt(info, declared, i).kind));
    for (size_t i = 0; i < info.members.size(); ++i) {
        const MemberType& type = DeclaredAt(info, declared, i);
        switch (type.kind) {
            case BinaryType::Primitive:
            case BinaryType::PrimitiveArray: out.U8(static_cast<uint8_t>(type.primitive)); break;
            case BinaryType::SystemClass: out.Lps(type.typeName); break;
            case BinaryType::Class:
                out.Lps(type.typeName);
                out.I32(library);
                break;
            default: break;
        }
    }
    // This is the class's own library and closes the record; the ids written above belong to
    // single members.
    if (!info.IsSystem()) out.I32(library);
    return out.Take();
}

Declaration DateTimePairDeclaration(const ClassInfo& stringPair) {
    Declaration declared;
    for (const MemberInfo& member : stringPair.members)
        declared.push_back(member.type.kind == BinaryType::Object ? MemberType::SystemClass("System.DateTime") : member.type);
    return declared;
}

bool NamesReadable(const ClassInfo& info, const Declaration& declared, size_t maxBytes) {
    auto readable = [maxBytes](const std::string& name) { return name.size() <= maxBytes && IsValidUtf8(name); };
    bool ok = readable(info.typeName);
    for (size_t i = 0; i < info.members.size(); ++i) {
        const MemberType& type = DeclaredAt(info, declared, i);
        ok = ok && readable(info.members[i].name) &&
             (type.kind != BinaryType::SystemClass && type.kind != BinaryType::Class ? true : readable(type.typeName));
    }
    return ok;
}

}  // namespace Core::SaveGraph
