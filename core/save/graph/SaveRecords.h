#pragma once
// The class records of the save graph's classes as they stand in a stream, shared by the direct writer
// and the direct reader: what one writes is byte for byte what the other recognises. Internal to the
// save graph conversion.
#include "core/save/graph/SaveLayouts.h"

#include <cstdint>
#include <vector>

namespace Core::SaveGraph {

using Engine::Nrbf::MemberType;

// The objects of a save graph in the order a stream holds them; the direct writer queues them and the
// direct reader waits for them by these kinds.
enum class SaveObject : uint8_t {
    Storage,
    List,
    Items,
    Container,
    SaverDictionary,
    WalletDictionary,
    StringComparer,
    EnumComparer,
    SaverPairs,
    WalletPairs,
    BoxedEnum,
};

// The member types a record declares for a class: its own, or with an object member declared by the
// class of the value it holds in the first record (see platform/io/nrbf/Writer.h). Empty: the class's own.
using Declaration = std::vector<MemberType>;

// A class record's bytes after its object id, as Write lays them out: name, member names, member types,
// their additional information, and the library id (none for a class of the core library). `library`
// is the stream's id for the game's library, the only library the save graph's classes and member
// types name.
std::vector<uint8_t> ClassMetadata(const ClassInfo& info, int32_t library, const Declaration& declared = {});

// The string pair's declaration when its first record holds a DateTime: the value is declared
// System.DateTime.
Declaration DateTimePairDeclaration(const ClassInfo& stringPair);

// Whether the general reader takes every name of the record: valid UTF-8, none longer than maxBytes.
bool NamesReadable(const ClassInfo& info, const Declaration& declared, size_t maxBytes);

}  // namespace Core::SaveGraph
