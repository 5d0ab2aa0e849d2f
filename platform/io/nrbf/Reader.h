#pragma once
// Reads an NRBF stream into a Graph without loading or creating anything by the names it contains.
//
// Safety contract (the input is untrusted):
// - every length and count is checked against the bytes left before anything is sized from it;
// - input size, records, objects, array elements, string and name lengths, member counts and the nesting
//   of inline records are bounded by ReaderSettings;
// - no recursion: nested records are read with an explicit stack;
// - ids are looked up in hash maps with a secret seed, never used as indices; every MemberReference must
//   resolve to an object of a kind its slot can hold by the end of the stream;
// - a member's declared type decides whether its value is a bare primitive or a record, but a slot declared
//   as a class (SystemClass, Class) takes what an Object slot takes: the formatter declares an object
//   member by the class of the first instance's value (System.DateTime for a DateTime) and later instances
//   reuse that declaration with values of any kind; the graph keeps the declaration as it was read;
// - a value nested inline (a struct in a typed slot) cannot be the target of a reference, so no value can
//   contain itself; cycles through ordinary objects are legal and are kept as they are;
// - the first fault throws NrbfError with the byte offset of the record or field at fault; nothing is
//   returned in part.
#include "platform/io/nrbf/Graph.h"

#include <span>

namespace Engine::Nrbf {

struct ReaderSettings {
    size_t maxInputBytes = 8u << 20;
    size_t maxRecords = 1u << 20;
    // Ids defined (classes, arrays, strings), and array slots over the whole stream (null runs included,
    // which is how a few bytes can declare many slots). A save file of 10 000 entries needs ~30 000 ids
    // and ~10 000 slots; at these limits a hostile stream costs at most some tens of MB. The save graph's
    // writer checks its streams against these limits, so that it writes no file a load would refuse.
    size_t maxObjects = 1u << 19;
    size_t maxTotalElements = 1u << 19;
    size_t maxStringBytes = 1u << 20;    // one string's UTF-8 bytes
    size_t maxNameBytes = 4096;          // type, member and library names
    size_t maxMembers = 1024;            // members of one class
    size_t maxDepth = 64;                // records open inside each other (inline structs, arrays)
};

struct ReadResult {
    Graph graph;               // graph.root is the stream's root object
    size_t endOffset = 0;      // just past MessageEnd
    size_t trailingBytes = 0;  // bytes after MessageEnd, which are ignored (leftovers of a longer image)
};

ReadResult Read(std::span<const uint8_t> bytes, const ReaderSettings& settings = {});

}  // namespace Engine::Nrbf
